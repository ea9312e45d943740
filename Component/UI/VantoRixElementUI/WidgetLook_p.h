#pragma once

// Internal: not installed, not part of the API.
//
// What every widget of the product family sets up the same way: its text font and
// the property that keeps a host's widget recorder away from it.

#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace vantorix::detail {

/// Widgets carrying this property set to true are skipped by a host's recorder.
inline constexpr char kIgnoreRecordProperty[] = "RIXShouldIgnoreRecordQWidget";

/// Marks @p widget for the host's recorder to skip.
inline void MarkIgnoredByRecorder(QWidget& widget)
{
    widget.setProperty(kIgnoreRecordProperty, QVariant(true));
}

// The family's text face: the one table that fonts set in code and the font part of
// every style sheet are made from.
#define VANTORIX_FONT_FAMILY "Microsoft YaHei"
#define VANTORIX_FONT_PIXEL_SIZE 12
#define VANTORIX_STRINGIFY_(x) #x
#define VANTORIX_STRINGIFY(x) VANTORIX_STRINGIFY_(x)

/// The font declarations of a style sheet, as a literal to splice into one:
/// font-family:"Microsoft YaHei";font-size:12px;
#define VANTORIX_FONT_CSS                                                                          \
    "font-family:\"" VANTORIX_FONT_FAMILY                                                          \
    "\";font-size:" VANTORIX_STRINGIFY(VANTORIX_FONT_PIXEL_SIZE) "px;"

/// @p base with the family's text face, 12 pixels high.
inline QFont TextFont(QFont base)
{
    // Not a literal: Qt's font cache keeps the name after a library that loaded it
    // at run time is unloaded, and a literal's text goes with that library.
    base.setFamily(QString::fromLatin1(VANTORIX_FONT_FAMILY));
    base.setPixelSize(VANTORIX_FONT_PIXEL_SIZE);
    return base;
}

/// Gives @p widget the family's text font, keeping the rest of its font.
inline void ApplyTextFont(QWidget& widget)
{
    widget.setFont(TextFont(widget.font()));
}

} // namespace vantorix::detail
