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

/// @p base with the family's text face, 12 pixels high.
inline QFont TextFont(QFont base)
{
    // Not a literal: Qt's font cache keeps the name after a library that loaded it
    // at run time is unloaded, and a literal's text goes with that library.
    base.setFamily(QString::fromLatin1("Microsoft YaHei"));
    base.setPixelSize(12);
    return base;
}

/// Gives @p widget the family's text font, keeping the rest of its font.
inline void ApplyTextFont(QWidget& widget)
{
    widget.setFont(TextFont(widget.font()));
}

} // namespace vantorix::detail
