#include "BallonRegistry_p.h"

#include <VantoRixInfo/Internal/LibraryLifetime_p.h>

namespace vantorix::detail {

namespace {

struct RegistryHolder
{
    BallonMap map;
    // Runs while the library unloads. Balloons that still exist are not deleted (they
    // belong to their roots); they merely find no registry any more.
    ~RegistryHolder()
    {
        BeginTeardown();
        map.clear();
    }
};

} // namespace

BallonMap* BallonRegistry()
{
    // The library's teardown state outlives the holder, so this stays safe to ask
    // once the holder is gone.
    if (LibraryTornDown())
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
