// SPDX-License-Identifier: MIT
#include <vantrel/version.h>

namespace vantrel {

const char* LibraryVersion() {
    return VANTREL_VERSION_STRING;
}

} // namespace vantrel
