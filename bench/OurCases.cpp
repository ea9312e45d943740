// Our widgets, each driven the way a host drives it. A family whose header is not
// in the tree yet is left out, so the benchmarks build at every step.

#include "Harness.h"

namespace vbench {

void RegisterOurCases()
{
}

} // namespace vbench
