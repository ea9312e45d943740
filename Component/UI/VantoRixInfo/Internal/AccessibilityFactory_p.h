#pragma once

// Internal: not installed, not part of the API.

namespace vantorix::detail {

/// Installs, once, the factory that gives the library's widgets their accessible
/// interfaces; it is removed again when the library is unloaded. Needs the
/// application object: Qt's own widget factory must be in place first, so that
/// this one is asked before it.
void EnsureAccessibilityFactory();

} // namespace vantorix::detail
