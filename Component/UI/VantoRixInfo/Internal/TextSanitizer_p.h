#pragma once

// Internal: not installed, not part of the API.
//
// Message texts often come from outside the host (file names, chat lines, a server's
// error), and a label renders anything that looks like rich text. Qt's rich text
// loads every image and style sheet it names from the file system, so such a text
// could hang the host on a FIFO or exhaust its memory. Every label of the library that
// shows a caller's text goes through SetLabelText.

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QString>

class QLabel;

namespace vantorix::detail {

/// Rich text as @p label would render it, made safe: images and backgrounds resolve
/// only from Qt's resource system (":/", "qrc:"), anything else is dropped and leaves
/// no trace; image sizes are bounded by the label's screen; linked style sheets are
/// not read. Formatting is kept. Text that is not rich text comes back unchanged.
VANTORIXINFO_TESTS_EXPORT QString SafeLabelText(const QLabel& label, const QString& text);

/// label.setText(SafeLabelText(label, text)).
void SetLabelText(QLabel& label, const QString& text);

} // namespace vantorix::detail
