// SPDX-License-Identifier: MIT
/// @file
/// The printer the preview's Print button shows, for a program's own buttons that print or run a report,
/// so that they look like the preview's.
#pragma once

#include <vantrel/export.h>

#include <QIcon>

namespace vantrel {

/// A small printer, 16 by 16 pixels, drawn as the preview's Print button shows it.
VANTREL_EXPORT QIcon PrinterGlyph();

} // namespace vantrel
