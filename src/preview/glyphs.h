// Small drawn glyphs the windows share.
#pragma once

#include <QIcon>

namespace vantrel {

// A small printer, for the buttons that print or run a report.
QIcon PrinterGlyph();
// A sheet with a coloured band, for Save PDF.
QIcon SaveGlyph();

} // namespace vantrel
