// Holder of the process's platform.
#include <vantrel/platform/platform.h>

#include <stdexcept>

namespace vantrel {

namespace {
TPlatform* g_platform = nullptr;
}

// Throws std::logic_error until SetCurrentPlatform is given a platform; passing nullptr later
// brings that state back.
TPlatform& CurrentPlatform() {
    if (!g_platform) throw std::logic_error("no platform installed: call SetCurrentPlatform first");
    return *g_platform;
}

void SetCurrentPlatform(TPlatform* platform) {
    g_platform = platform;
}

} // namespace vantrel
