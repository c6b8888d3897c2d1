// Small drawn glyphs the windows share.
#pragma once

#include <vantrel/export.h>

#include <QIcon>

namespace vantrel {

// A small printer, for the buttons that print or run a report. Exported although private: the program's
// main form shows it too.
VANTREL_EXPORT QIcon PrinterGlyph();
// A sheet with a coloured band, for Save PDF.
QIcon SaveGlyph();
// Two page miniatures, for the miniatures' switch when it has no room for its text.
QIcon PagesGlyph();

} // namespace vantrel
