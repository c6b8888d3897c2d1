// SPDX-License-Identifier: MIT
// Small drawn glyphs the windows share.
#pragma once

#include <vantrel/preview/printer_glyph.h>

#include <QIcon>

namespace vantrel {

// PrinterGlyph(), for the buttons that print or run a report, is public: a program's buttons show it too.

// A sheet with a coloured band, for Save PDF.
QIcon SaveGlyph();
// Two page miniatures, for the miniatures' switch when it has no room for its text.
QIcon PagesGlyph();

} // namespace vantrel
