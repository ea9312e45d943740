#pragma once

// Internal: not installed, not part of the API.
//
// The process-wide registry from a balloon's key to the balloon. CustomBallon
// enters itself on construction and leaves on destruction; tests read it to prove
// that no entry outlives its balloon.

#include <VantoRixInfo/VantoRixInfoExport.h>

#include <QString>

#include <map>

namespace vantorix {
class CustomBallon;
}

namespace vantorix::detail {

using BallonMap = std::map<QString, CustomBallon*>;

/// The registry, or null once the library's exit routine has torn it down.
/// Usable from any static initialiser: it is built on first use at the latest.
VANTORIXINFO_TESTS_EXPORT BallonMap* BallonRegistry();

} // namespace vantorix::detail
