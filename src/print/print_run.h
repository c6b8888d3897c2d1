// SPDX-License-Identifier: MIT
// What a print object keeps behind its public face: the state of its run.
#pragma once

#include "print/run_state.h"
#include <vantrel/print/print_object.h>

namespace vantrel {

class TKpPrintRun {
public:
    TRunState State;
};

inline TRunState& TKpPrintObject::State() {
    return run_->State;
}
inline const TRunState& TKpPrintObject::State() const {
    return run_->State;
}

} // namespace vantrel
