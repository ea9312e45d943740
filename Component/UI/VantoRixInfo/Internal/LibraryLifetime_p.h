#pragma once

// Internal: not installed, not part of the API.
//
// The widgets the library makes on its own (the shared dialogs, bulletins, balloons)
// carry its code: a virtual table, event handlers, connected lambdas. None of them
// may outlive the library, nor the QApplication, whose destruction leaves widgets
// that Qt's own code can no longer delete. They are kept in one set and destroyed
// when the library is unloaded or the application is destroyed, whichever comes
// first; a host's QPointer to one then reads null.
//
// The same file keeps the one teardown state of the library. Its statics (this set,
// the shared instances' StaticPointers, the balloon registry) live in several files,
// and C++ leaves their destruction order across files open: it is the reverse of the
// order their constructors finished in, which depends on link order and first use.
// So no static waits for another: each one, as the first step of its destructor,
// calls BeginTeardown(), and from then on every one of them reads as empty. The
// state is constant-initialised data, set before any constructor runs and never
// destroyed, so it can be read at any time, also from a host's exit routine that
// runs after all the library's statics are gone.

class QObject;

namespace vantorix::detail {

/// Destroys @p object (a widget, or a helper that holds the library's code) at the
/// latest when the library unloads or the application is destroyed. GUI thread only.
void KeepUntilUnload(QObject* object);

/// Takes @p object out of the set; its destructor calls this. An object never kept
/// is ignored.
void ForgetAtDestruction(QObject* object);

/// Whether the kept objects are being destroyed right now (the application or the
/// library ends) or the library is torn down: no event loop is to be counted on.
bool Ending();

/// Whether the library's statics are being torn down or are gone; then every
/// shared instance, the registry and the kept set read as empty.
bool LibraryTornDown();

/// Marks the start of the teardown; the destructor of each of the library's
/// statics calls it before it lets go of anything. Idempotent.
void BeginTeardown();

} // namespace vantorix::detail
