// The "tabular report" benchmark workload written with the print object: its geometry, fonts, texts
// and cell values, shared by bench-tabular and the micro-benchmarks.
#pragma once

#include <vantrel/print/print_object.h>

namespace vantrel::bench {

inline constexpr int kTabularRows = 30;
inline constexpr int kTabularColumns = 5;

// The text of one table cell: page from 1, row 0..29, column 0..4. Column 0 is a date dd/mm/yyyy, the
// others a number with eleven decimals.
QString TabularCell(int page, int row, int column);

// Sets the run's published properties: Letter landscape in inches, page numbers with the total,
// transparent text, no progress window and no print dialog. Preview is left to the caller.
void ConfigureTabular(TKpPrintObject& prn);

// Starts a run and records `pages` pages of the report; the caller ends the run.
void RecordTabular(TKpPrintObject& prn, int pages);

} // namespace vantrel::bench
