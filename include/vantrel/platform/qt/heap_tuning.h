// SPDX-License-Identifier: MIT
/// @file
/// Process-wide heap settings for programs that print long reports.
#pragma once

#include <vantrel/export.h>

namespace vantrel {

/// Qt's PDF writer compresses each page through buffers of a megabyte and more and frees them again;
/// by default glibc hands that memory back to the kernel after every page and faults it in afresh for
/// the next one, which costs long print runs about a sixth of their CPU. This keeps freed heap for
/// reuse instead (up to 64 MiB of it). A process-wide setting, so programs call it, not the library.
VANTREL_EXPORT void KeepFreedHeapForReuse();

} // namespace vantrel
