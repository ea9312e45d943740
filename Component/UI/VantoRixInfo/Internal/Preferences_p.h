#pragma once

// Internal: not installed, not part of the API.
//
// What the widgets read of the host's process-wide choices (Preferences.h). Each
// animation asks here for its duration when it starts, so a change reaches the next
// animation and never one already running.

#include <VantoRixInfo/VantoRixInfoExport.h>

namespace vantorix::detail {

/// The fade-out of a notice, in milliseconds, at the motion level in force: @p fullMs
/// under Full, at most 150 under Reduced, 0 under Off (0: no fade at all, close at
/// once). A negative @p fullMs counts as 0.
VANTORIXINFO_TESTS_EXPORT int FadeDuration(int fullMs = 500);

/// A slide (a notice moving in or out of place), in milliseconds: @p fullMs under
/// Full, 0 (no slide: put it in place at once) under Reduced and Off.
VANTORIXINFO_TESTS_EXPORT int SlideDuration(int fullMs);

/// Back to no SetMotion() made and no warning about the environment given yet, so a
/// test can look at the default again.
VANTORIXINFO_TESTS_EXPORT void ForgetMotionChoice();

} // namespace vantorix::detail
