// SPDX-License-Identifier: MIT
/// @file
/// TKpTable: a table of rows written into a running print object, flowing over as many pages as it needs.
#pragma once

#include <vantrel/export.h>
#include <vantrel/platform/types.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vantrel {

class TKpPrintObject;

/// A table written into the run of a print object: a heading row, then rows of cells, from the current
/// line down.
///
/// Columns are laid side by side from the left margin (or SetLeft()), each as wide as AddColumn() says
/// in the run's unit (vantrel::TKpPrintObject::Measurement), its text aligned 0 left, 1 centred, 2 right. A
/// cell longer than its column wraps at word boundaries inside it (a word longer than the column is cut), and
/// the row grows to its tallest cell. A row that does not fit below the current line goes whole to a new
/// page, through the run's own NewPage() (headers, footers and page numbers as usual), and the heading
/// row is written again at the top of each page the table continues on (SetRepeatHeader()). Only a row
/// taller than a whole page is split, line by line.
///
/// The heading is written in the run's font made bold, the rows in the run's font. Everything is
/// recorded as the print object's usual commands (texts, lines, filled rectangles), so the preview,
/// printing, PDF files and the command dump see it as any other output.
///
/// In tagged output (TKpPrintObject::PdfTagged, PdfUa) the table is a Table: its heading row a row of
/// column headings, each row a row with one cell per column (an empty cell too), a wrapped cell read
/// whole; the heading repeated on later pages, the shading and the rule are page furniture. A row
/// taller than a page is a row on each page it is written on.
///
/// Misuse (no run open, no columns, a width that is not positive, an alignment outside 0..2, a row with
/// another number of cells than there are columns, a call after End()) writes nothing and is reported as
/// every failure of the print object is: a message box, or its error handler, and its LastError().
///
/// @code
/// TKpTable table(prn);
/// table.AddColumn("Date", 1.2f, 0);
/// table.AddColumn("Description", 4.0f, 0);
/// table.AddColumn("Amount", 1.3f, 2);
/// table.SetAlternateShading(0xF0F0F0);
/// table.SetHeadingRule(2);
/// for (const Item& item : items)
///     table.AddRow({item.Date, item.Text, item.Amount});
/// table.End(); // the current line is the table's last
/// @endcode
class VANTREL_EXPORT TKpTable {
public:
    /// A table written into `prn`'s run. The print object must outlive the table.
    explicit TKpTable(TKpPrintObject& prn);
    TKpTable(const TKpTable&) = delete;
    TKpTable& operator=(const TKpTable&) = delete;

    /// Adds a column at the right of the others: its heading text, its width (positive, in the run's
    /// unit) and its alignment (0 left, 1 centred, 2 right). Only before the first row.
    void AddColumn(const QString& heading, float width, int alignment);
    /// Whether the heading row is written again at the top of each page the table continues on; on by
    /// default.
    void SetRepeatHeader(bool repeat);
    /// The table's left edge, in the run's unit; the left margin unless set. Only before the first row.
    void SetLeft(float x);
    /// Every second row (the 2nd, 4th, ...) is laid on a band of `color`.
    void SetAlternateShading(TColor color);
    /// A line `lineWidth` printer pixels wide is drawn under the heading row (0, the default: none).
    void SetHeadingRule(Word lineWidth);
    /// Writes one row: `cells[i]` in column i. The first row writes the heading row first.
    void AddRow(const QStringList& cells);
    /// Ends the table: a table with no rows writes its heading row now. Later calls are refused.
    void End();
    /// True once End() was called.
    bool Ended() const { return ended_; }

private:
    struct Column {
        QString Heading;
        long double Width; // inches
        int Alignment;
    };
    // Reports `text` as a failure of the run; false.
    bool Fail(const QString& text) const;
    // Whether the table may write now: a run open (the one the table began in), not ended; otherwise
    // reports why. A cancelled run writes nothing and reports nothing, as its output calls do.
    bool Usable(bool& cancelled);
    std::vector<QStringList> Wrap(const QStringList& cells) const;
    void WriteHeading();
    void WriteRepeatedHeading();
    // Opens the table's structure in tagged output.
    void BeginStructure();
    bool Tagged() const;
    // The run's next page, the heading on it when it repeats.
    void TurnPage();
    // Draws the rule under the heading row, when one waits for the first row below it.
    void DrawPendingRule();
    // Writes `lines` (the cells' lines, column by column) as one row; `shaded` lays it on the band.
    void WriteRow(const std::vector<QStringList>& lines, bool shaded, bool heading);
    // Writes line `index` of every cell at the current line.
    void WriteLineOfCells(const std::vector<QStringList>& lines, qsizetype index);
    void WriteCellsOfLines(const std::vector<QStringList>& lines, qsizetype from, qsizetype to);
    void WriteCellText(std::size_t column, const QString& text);
    bool Fits(qsizetype lines) const;
    // The lines of the tallest cell of a wrapped row.
    static qsizetype RowLines(const std::vector<QStringList>& lines);
    void Band(long double topInches, long double bottomInches, TColor color);

    TKpPrintObject& prn_;
    std::vector<Column> columns_;
    std::optional<long double> left_; // inches
    std::optional<TColor> shading_;
    std::optional<long double> ruleAt_; // inches from the sheet's top: the rule still to draw
    Word rule_ = 0;
    bool repeatHeader_ = true;
    bool started_ = false;
    bool ended_ = false;
    bool tagCells_ = false; // tagged output: rows and cells are told to the run's structure
    unsigned run_ = 0;      // the run the first row was written in
    long long rows_ = 0;    // rows written
    int rowsOnPage_ = 0;    // rows written on the current page since its heading
    int page_ = 0;          // the page the last line was written on
};

} // namespace vantrel
