#pragma once

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QLocale>

/**
 * @file
 * Process-wide choices a host makes once for every widget of the library: how much
 * the notices move, the language of their captions and whether they take their
 * colours from the application palette. A host that calls none of these gets the
 * library's fixed look and timeline, unchanged. All of them may be called before or
 * after widgets exist; changes reach the widgets as described at each call.
 */

namespace vantorix {

/**
 * How much the notices animate.
 * @since 1.1
 */
enum class Motion : int {
    Full = 0, ///< The bulletin's 500 ms fade-out, as always.
    Reduced = 1, ///< No slides; fades take 150 ms.
    Off = 2, ///< No fade and no slide: a bulletin closes when its fade would begin.
};

/**
 * Sets the motion level of every notice from now on. A fade already running ends as
 * it began. Values outside the enumeration are ignored (the level stays as it was).
 * Safe from any thread.
 * @since 1.1
 */
VANTORIXINFO_EXPORT void SetMotion(Motion motion);

/**
 * The motion level in force: the one set with SetMotion(); before any such call, the
 * environment variable VANTORIX_MOTION ("full", "reduced" or "off", in any case; any
 * other value is ignored with one warning), else Off when the application's style says
 * widgets are not animated (QStyle::SH_Widget_Animate), else Full.
 * @since 1.1
 */
VANTORIXINFO_EXPORT Motion CurrentMotion();

/**
 * Installs on the application the library's catalogue for @p locale, so that its
 * captions (the buttons' "确定", "取消" and so on) and spoken texts read in that
 * language. English (any country) and Traditional Chinese (script, or Taiwan, Hong Kong,
 * Macao) have catalogues; they are built into the library, nothing is read from disk.
 *
 * Returns true when the captions now read in @p locale's language: a catalogue was
 * installed, or @p locale is Simplified Chinese, the library's own language, which
 * needs none. Returns false, and leaves no catalogue of the library installed, for any
 * other language (the captions then read in Simplified Chinese), without a
 * QCoreApplication, or off the thread of the application.
 *
 * A second call replaces the catalogue of the first. Widgets of the library that exist
 * change their captions at once (on QEvent::LanguageChange, so a catalogue the host
 * installs itself is followed as well), except captions the host set with
 * LumoMessageDialog::SetButtonText(), which are never translated. The catalogue is
 * removed from the application before the library unloads. Debug-check messages are
 * never translated.
 * @since 1.1
 */
VANTORIXINFO_EXPORT bool InstallTranslations(const QLocale& locale = QLocale());

/**
 * Where the notices' colours come from.
 * @since 1.1
 */
enum class Appearance : int {
    Fixed = 0, ///< The library's own white card, dark text and blue buttons, as always.
    /// The card, text, border, button and shadow colours made from the application
    /// palette (window, window text, button, highlight, mid): a dark card on a dark
    /// palette, and text that keeps a contrast of at least 4.5:1 on the card.
    FollowPalette = 1,
};

/**
 * Sets where the colours of the styled dialog (LumoMessageDialog) and of bulletins come
 * from. Widgets that exist take the new colours at once; under FollowPalette they
 * follow each later change of the application palette
 * (QEvent::ApplicationPaletteChange) as well. Whether a palette is dark is read from
 * the style hints' colour scheme on Qt 6.5 and later (when it is known), else from the
 * lightness of the palette's window colour. Object names and the style sheets' text
 * stay as they are, only their colour values change; going back to Fixed restores
 * the exact look. The simple dialog, the dialog frame and balloons keep their fixed
 * colours. Values outside the enumeration are ignored. Called off the application's
 * thread, the choice holds for what is drawn from then on, but existing widgets are
 * not told.
 * @since 1.1
 */
VANTORIXINFO_EXPORT void SetAppearance(Appearance appearance);

/**
 * The appearance in force: Fixed until SetAppearance() chooses another.
 * @since 1.1
 */
VANTORIXINFO_EXPORT Appearance CurrentAppearance();

} // namespace vantorix
