#pragma once

// Internal: not installed, not part of the API.
//
// The one place where the notices' colours are decided. Every colour the widgets set
// (style sheets, painted surfaces, shadows) passes through here: under the fixed
// appearance it comes back exactly as given, so the widgets look as they always did;
// when the host asked to follow the palette, each of the library's own colours is
// replaced by the colour of the same role made from the application palette. Style
// sheets keep their text, only the colour values change.

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QColor>
#include <QString>

namespace vantorix::detail {

/// The colours of one palette, for widgets that follow it.
struct NoticeColours
{
    bool dark = false; ///< a dark card: light text on it
    QColor card; ///< the card's and the bulletin panel's surface (from Window)
    QColor text; ///< text on the card (from WindowText)
    QColor border; ///< outlines (from Mid)
    QColor accent; ///< the primary buttons (from Highlight)
    QColor accentText; ///< text on them (from HighlightedText)
    QColor accentHover;
    QColor link; ///< accent-coloured text on the card
    QColor linkHover;
    QColor plain; ///< the secondary buttons (from Button)
    QColor plainText; ///< text on them (from ButtonText)
    QColor disabled; ///< a disabled button's surface (from Mid)
    QColor disabledText;
    QColor shadow; ///< the drop shadows (from Mid; black on a dark card)
    QColor track; ///< the progress bar's empty part
};

/// Whether the host chose to follow the palette (SetAppearance()).
VANTORIXINFO_TESTS_EXPORT bool FollowsPalette();

/// The colours made from the application palette as it is now. Whether the card is
/// dark comes from the style hints' colour scheme where Qt has one (6.5 and later,
/// unless it is unknown), else from the lightness of the palette's window colour.
VANTORIXINFO_TESTS_EXPORT NoticeColours PaletteColours();

/// @p sheet as the widgets set it: the very text under the fixed appearance; under
/// FollowPalette, each colour the library uses replaced by its role's colour.
QString Themed(const char* sheet);

/// @p fixed, or under FollowPalette the colour of the role it plays: white is the
/// card, the bulletin's grey shadow and the card's blue-grey one the shadow, the
/// progress bar's track and fill the track and accent.
QColor Themed(const QColor& fixed);

/// The contrast of two opaque colours, as accessibility guidelines define it: from 1
/// (the same) to 21 (black on white).
VANTORIXINFO_TESTS_EXPORT double ContrastRatio(const QColor& a, const QColor& b);

/// Tells every widget of the library on screen or off to take its colours again
/// (after the appearance changed), and from then on after every change of the
/// application palette. GUI thread only.
void RefreshAllLooks();

/// What RefreshAllLooks() hands the widgets' refresh functions.
inline constexpr int kAppearanceChanged = -1;

} // namespace vantorix::detail
