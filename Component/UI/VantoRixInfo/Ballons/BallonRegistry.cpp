#include "BallonRegistry_p.h"

namespace vantorix::detail {

namespace {

// Zero-initialised before any code of the process runs, so it can be read at any
// time, even after the registry itself has been destroyed.
bool s_bRegistryTornDown = false;

struct RegistryHolder
{
    BallonMap map;
    // Runs while the library unloads. Balloons that still exist are not deleted (they
    // belong to their roots); they merely find no registry any more.
    ~RegistryHolder()
    {
        map.clear();
        s_bRegistryTornDown = true;
    }
};

} // namespace

BallonMap* BallonRegistry()
{
    if (s_bRegistryTornDown)
        return nullptr;
    // Function-local: built on first use, whichever static initialiser comes first.
    static RegistryHolder s_mpBallons;
    return &s_mpBallons.map;
}

namespace {
// Creates the empty registry while the library loads, before any balloon exists.
const bool s_bRegistryCreated = BallonRegistry() != nullptr;
} // namespace

} // namespace vantorix::detail
