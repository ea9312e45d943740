#pragma once

// Internal: not installed, not part of the API.
//
// The widgets the library makes on its own (the shared dialogs, bulletins, balloons)
// carry its code: a virtual table, event handlers, connected lambdas. None of them
// may outlive the library, nor the QApplication, whose destruction leaves widgets
// that Qt's own code can no longer delete. They are kept in one set and destroyed
// when the library is unloaded or the application is destroyed, whichever comes
// first; a host's QPointer to one then reads null.

class QWidget;

namespace vantorix::detail {

/// Destroys @p widget at the latest when the library unloads or the application
/// is destroyed. GUI thread only.
void KeepUntilUnload(QWidget* widget);

/// Takes @p widget out of the set; its destructor calls this. A widget never kept
/// is ignored.
void ForgetAtDestruction(QWidget* widget);

} // namespace vantorix::detail
