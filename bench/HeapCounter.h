#pragma once

// Counts the heap of the whole process: malloc, calloc, realloc, the aligned
// variants and free are replaced (operator new and delete end up there too), and
// every block is weighed by malloc_usable_size. Counting is off unless a
// HeapWindow is open, so the rest of the run pays only one branch per call.

#include <cstdint>

namespace vbench {

struct HeapSnapshot
{
    std::int64_t liveBytes = 0; ///< net bytes allocated while counting
    std::int64_t allocations = 0; ///< blocks handed out while counting
    std::int64_t liveBlocks = 0; ///< net blocks (handed out minus freed)
};

/// Opens the counting window on construction and closes it on destruction.
class HeapWindow
{
public:
    HeapWindow();
    ~HeapWindow();
    HeapWindow(const HeapWindow&) = delete;
    HeapWindow& operator=(const HeapWindow&) = delete;

    /// Net change since the window was opened.
    HeapSnapshot Now() const;

private:
    HeapSnapshot m_start;
};

} // namespace vbench
