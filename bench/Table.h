#pragma once

// The tables bench/run prints: each figure beside its peer and the floor, with
// the targets the library has to meet.

#include "Harness.h"

#include <map>
#include <string>

namespace vbench {

/// Median figure per case id: microseconds, or instructions per operation.
using Figures = std::map<std::string, double>;

enum class Metric { WallMicroseconds, Instructions, Count };

/// @p how says how the figures were taken (for the heading).
void PrintTimeTable(const Figures& figures, Metric metric, const char* how);
void PrintScalingTable(const Figures& figures, Metric metric);
void PrintHeapTable(const std::map<std::string, HeapResult>& heap);

/// The sizes of every scaling series.
const std::vector<int>& ScalingSizes();

} // namespace vbench
