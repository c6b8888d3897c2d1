// SPDX-License-Identifier: MIT
// Tables over pages: cells wrapped in their columns, rows kept whole on a page, the heading row again at
// the top of every page the table continues on. Written through the layout engine with the run's own
// commands, so a table is recorded, replayed and dumped like any other output.
#include "print/print_run.h"
#include <vantrel/print/table.h>

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <exception>

namespace vantrel {

namespace {

// Text stands this far inside its column's edges, so neighbouring cells never touch.
constexpr long double kCellInset = 0.04L;
// Slack in comparing line positions, which are floats of inches.
constexpr long double kSlack = 0.0001L;

// Puts the run's automatic paging back as it was when the table's call began: the table pages itself,
// so a row is never cut by a line that passes the detail area.
struct TPagingOff {
    explicit TPagingOff(TKpPrintObject& prn) : prn_(prn), paging_(prn.AutomaticPaging) {
        prn_.AutomaticPaging = false;
    }
    ~TPagingOff() { prn_.AutomaticPaging = paging_; }
    TPagingOff(const TPagingOff&) = delete;
    TPagingOff& operator=(const TPagingOff&) = delete;

private:
    TKpPrintObject& prn_;
    bool paging_;
};

} // namespace

TKpTable::TKpTable(TKpPrintObject& prn) : prn_(prn) {}

bool TKpTable::Fail(const QString& text) const {
    prn_.run_->Failures.Report(text);
    return false;
}

bool TKpTable::Usable(bool& cancelled) {
    cancelled = false;
    if (ended_)
        return Fail(QCoreApplication::translate(
            "vantrel::PrintObject", "The table was ended already; nothing more can be added to it."));
    if (!prn_.State().Open() || prn_.State().Stage == TRunStage::Presenting)
        return Fail(QCoreApplication::translate(
            "vantrel::PrintObject", "The table cannot be written: no print run is open (call Start first)."));
    if (started_ && prn_.run_->RunSerial != run_)
        return Fail(QCoreApplication::translate(
            "vantrel::PrintObject", "The table cannot be written: the print run it was begun in has ended."));
    if (!prn_.State().Going || !prn_.TheCanvas) {
        cancelled = true;
        return false;
    }
    return true;
}

void TKpTable::AddColumn(const QString& heading, float width, int alignment) {
    bool cancelled = false;
    if (!Usable(cancelled)) return;
    if (started_) {
        Fail(QCoreApplication::translate("vantrel::PrintObject",
                                         "A column cannot be added to a table whose rows have begun."));
        return;
    }
    if (!std::isfinite(width) || !(width > 0.0f)) {
        Fail(QCoreApplication::translate("vantrel::PrintObject",
                                         "A table column's width must be a positive number; %1 was given.")
                 .arg(double(width)));
        return;
    }
    if (alignment < 0 || alignment > 2) {
        Fail(QCoreApplication::translate(
                 "vantrel::PrintObject",
                 "A table column's alignment must be 0 (left), 1 (centre) or 2 (right); %1 was given.")
                 .arg(alignment));
        return;
    }
    long double inches = width;
    if (prn_.Measurement == mtMM)
        inches = TKpPrintObject::MMToInches(width);
    else if (prn_.Measurement == mtPixels)
        inches = prn_.PixelsToInchesHorizontal(int(std::min(width, 1.0e9f)));
    if (!(inches > 0) || !std::isfinite(inches)) {
        Fail(QCoreApplication::translate("vantrel::PrintObject",
                                         "A table column's width must be a positive number; %1 was given.")
                 .arg(double(width)));
        return;
    }
    columns_.push_back({heading, inches, alignment});
}

void TKpTable::SetRepeatHeader(bool repeat) {
    repeatHeader_ = repeat;
}

void TKpTable::SetLeft(float x) {
    bool cancelled = false;
    if (!Usable(cancelled)) return;
    if (started_) {
        Fail(QCoreApplication::translate("vantrel::PrintObject",
                                         "A table's left edge cannot move once its rows have begun."));
        return;
    }
    long double inches = x;
    if (prn_.Measurement == mtMM)
        inches = TKpPrintObject::MMToInches(x);
    else if (prn_.Measurement == mtPixels)
        inches = prn_.PixelsToInchesHorizontal(int(std::clamp(x, -1.0e9f, 1.0e9f)));
    if (!std::isfinite(inches) || inches < 0) {
        Fail(QCoreApplication::translate("vantrel::PrintObject",
                                         "A table's left edge must be a position on the sheet; %1 was given.")
                 .arg(double(x)));
        return;
    }
    left_ = inches;
}

void TKpTable::SetAlternateShading(TColor color) {
    shading_ = color;
}

void TKpTable::SetHeadingRule(Word lineWidth) {
    rule_ = lineWidth;
}

// Breaks each cell's text into the lines that fit its column in the current font: at the line-break
// opportunities of Unicode's rules, and a word wider than the column between graphemes. A line break in
// the text starts a new line.
std::vector<QStringList> TKpTable::Wrap(const QStringList& cells) const {
    TKpLayout& layout = prn_.Layout();
    const auto width = [&](const QString& text) { return (long double)layout.GetTextWidthInches(text); };
    std::vector<QStringList> wrapped;
    wrapped.reserve(cells.size());
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const long double band = std::max(0.0L, columns_[std::size_t(c)].Width - 2 * kCellInset);
        QStringList lines;
        QString text = cells[c];
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QString line;
            QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
            qsizetype from = 0;
            while (from < paragraph.size()) {
                qsizetype to = finder.toNextBoundary();
                if (to < 0) to = paragraph.size();
                const QString piece = paragraph.mid(from, to - from);
                from = to;
                const QString joined = line + piece;
                if (width(joined.trimmed()) <= band) {
                    line = joined;
                    continue;
                }
                if (!line.trimmed().isEmpty()) {
                    lines << line.trimmed();
                    line.clear();
                }
                if (width(piece.trimmed()) <= band) {
                    line = piece;
                    continue;
                }
                // A word wider than the column: cut between graphemes.
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece);
                qsizetype g = 0;
                while (g < piece.size()) {
                    qsizetype next = graphemes.toNextBoundary();
                    if (next < 0) next = piece.size();
                    const QString grapheme = piece.mid(g, next - g);
                    g = next;
                    if (!line.isEmpty() && !(width(line + grapheme) <= band)) {
                        lines << line;
                        line.clear();
                    }
                    line += grapheme;
                }
            }
            lines << line.trimmed();
        }
        wrapped.push_back(lines);
    }
    return wrapped;
}

bool TKpTable::Fits(qsizetype lines) const {
    const long double height = prn_.Layout().GetLineHeightInches();
    const long double bottom = (long double)prn_.LastY() + (lines + 1) * height;
    return bottom <= (long double)prn_.DetailAreaBottom() + kSlack;
}

void TKpTable::Band(long double topInches, long double bottomInches, TColor color) {
    TKpLayout& layout = prn_.Layout();
    long double width = 0;
    for (const Column& column : columns_)
        width += column.Width;
    const long double x1 = *left_ + prn_.Tab();
    const auto unitX = [&](long double inches) -> float {
        switch (prn_.Measurement) {
        case mtMM:
            return TKpPrintObject::InchesToMM(float(inches));
        case mtPixels:
            return float(layout.InchesToPixelsHorizontal(float(inches)));
        case mtInches:
            break;
        }
        return float(inches);
    };
    const auto unitY = [&](long double inches) -> float {
        switch (prn_.Measurement) {
        case mtMM:
            return TKpPrintObject::InchesToMM(float(inches));
        case mtPixels:
            return float(layout.InchesToPixelsVertical(float(inches)));
        case mtInches:
            break;
        }
        return float(inches);
    };
    if (bottomInches > topInches) {
        // A filled band under the row's text.
        layout.SetBrushColor(color);
        layout.FillRect(unitX(x1), unitY(topInches), unitX(x1 + width), unitY(bottomInches));
    } else {
        // A rule: the band's top edge.
        layout.DrawLine(unitX(x1), unitY(topInches), unitX(x1 + width), unitY(topInches), rule_);
    }
}

// Writes `text` at the current line in column `c`, as the column aligns it.
void TKpTable::WriteCellText(std::size_t c, const QString& text) {
    TKpLayout& layout = prn_.Layout();
    long double columnLeft = *left_;
    for (std::size_t i = 0; i < c; ++i)
        columnLeft += columns_[i].Width;
    const Column& column = columns_[c];
    const long double columnRight = columnLeft + column.Width;
    const long double textWidth = layout.GetTextWidthInches(text);
    long double at = columnLeft + kCellInset;
    TTextAlign align = taLeft;
    if (column.Alignment == 1) {
        at = std::max(columnLeft, columnLeft + (column.Width - textWidth) / 2);
        align = taCenter;
    } else if (column.Alignment == 2) {
        at = std::max(columnLeft, columnRight - kCellInset - textWidth);
        align = taRight;
    }
    float unitX = float(at);
    if (prn_.Measurement == mtMM)
        unitX = TKpPrintObject::InchesToMM(float(at));
    else if (prn_.Measurement == mtPixels)
        unitX = float(layout.InchesToPixelsHorizontal(float(at)));
    layout.WriteText(unitX, -2.0f, text, align);
}

void TKpTable::WriteLineOfCells(const std::vector<QStringList>& lines, qsizetype index) {
    prn_.Layout().NextLine();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (c >= lines.size() || index >= lines[c].size() || lines[c][index].isEmpty()) continue;
        WriteCellText(c, lines[c][index]);
        if (!prn_.PrintingStatus()) return;
    }
}

// Tagged output reads a cell whole: lines [from, to) of each cell are written one cell after another,
// each from the row's top line and as its own table cell (an empty cell too, so every row has a cell
// for every column). The current line ends on the last of them, as when the lines are written across.
void TKpTable::WriteCellsOfLines(const std::vector<QStringList>& lines, qsizetype from, qsizetype to) {
    TKpLayout& layout = prn_.Layout();
    const float top = layout.LastY();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        prn_.BeginTableCell();
        if (c > 0) layout.SetLineTopInches(top);
        for (qsizetype i = from; i < to; ++i) {
            layout.NextLine();
            if (c < lines.size() && i < lines[c].size() && !lines[c][i].isEmpty())
                WriteCellText(c, lines[c][i]);
            if (!prn_.PrintingStatus()) return;
        }
        prn_.EndTableCell();
    }
}

qsizetype TKpTable::RowLines(const std::vector<QStringList>& lines) {
    qsizetype count = 1;
    for (const QStringList& cell : lines)
        count = std::max(count, cell.size());
    return count;
}

bool TKpTable::Tagged() const {
    return prn_.Layout().Tagging();
}

void TKpTable::TurnPage() {
    DrawPendingRule();
    prn_.NewPage();
    rowsOnPage_ = 0;
    page_ = prn_.PageCount;
    if (repeatHeader_ && prn_.PrintingStatus()) WriteRepeatedHeading();
}

void TKpTable::WriteRow(const std::vector<QStringList>& lines, bool shaded, bool heading) {
    const qsizetype count = RowLines(lines);
    const bool paging = !prn_.State().OnCallerCanvas();
    // A row goes whole to the next page; one taller than a page is written a line at a time below.
    if (!heading && paging && !Fits(count) && rowsOnPage_ > 0) TurnPage();
    if (!prn_.PrintingStatus()) return;
    // A heading is never paged by itself: one taller than a page would page without end.
    const bool whole = heading || !paging || Fits(count);

    TKpLayout& layout = prn_.Layout();
    const TColor brush = layout.GetBrushColor();
    const long double height = layout.GetLineHeightInches();
    if (shaded && whole) Band(prn_.LastY() + height, prn_.LastY() + (count + 1) * height, *shading_);
    if (tagCells_) {
        // The lines that fit on each page are written cell by cell; a row split over pages is a row
        // on each of them.
        prn_.BeginTableRow(heading);
        for (qsizetype i = 0; i < count;) {
            if (i > 0) {
                prn_.EndTableRow();
                if (shaded) layout.SetBrushColor(brush);
                TurnPage();
                if (!prn_.PrintingStatus()) return;
                prn_.BeginTableRow(heading);
            }
            qsizetype n = 1;
            while (i + n < count && (whole || Fits(n + 1)))
                ++n;
            if (shaded && !whole) Band(prn_.LastY() + height, prn_.LastY() + (n + 1) * height, *shading_);
            WriteCellsOfLines(lines, i, i + n);
            if (!heading) DrawPendingRule();
            if (!prn_.PrintingStatus()) return;
            i += n;
        }
        prn_.EndTableRow();
    } else {
        for (qsizetype i = 0; i < count; ++i) {
            if (!whole && !Fits(1) && (i > 0 || rowsOnPage_ > 0)) {
                if (shaded) layout.SetBrushColor(brush);
                TurnPage();
                if (!prn_.PrintingStatus()) return;
            }
            if (shaded && !whole) Band(prn_.LastY() + height, prn_.LastY() + 2 * height, *shading_);
            WriteLineOfCells(lines, i);
            if (!heading) DrawPendingRule();
            if (!prn_.PrintingStatus()) return;
        }
    }
    if (shaded) layout.SetBrushColor(brush);
    if (!heading) ++rowsOnPage_;
}

void TKpTable::WriteHeading() {
    // The heading stands out in the run's font made bold; the rows go on in the run's font.
    prn_.SaveCurrentFont();
    prn_.SetFontInformation(prn_.GetFontName(), prn_.GetFontSize(),
                            TFontStyles(prn_.GetFontStyle() | fsBold));
    QStringList headings;
    for (const Column& column : columns_)
        headings << column.Heading;
    WriteRow(Wrap(headings), false, true);
    prn_.RestoreCurrentFont();
    // The rule is drawn once the first row under it is written: a text's background would cover it.
    if (rule_ > 0 && prn_.PrintingStatus()) ruleAt_ = prn_.LastY() + prn_.Layout().GetLineHeightInches();
}

// The heading again on a page the table continues on. In tagged output the table has its heading row
// once: a repeat is page furniture, which a reader skips.
void TKpTable::WriteRepeatedHeading() {
    const bool tagged = tagCells_;
    if (tagged) {
        tagCells_ = false;
        prn_.BeginPageFurniture();
    }
    WriteHeading();
    if (tagged) {
        prn_.EndPageFurniture();
        tagCells_ = true;
    }
}

void TKpTable::DrawPendingRule() {
    if (!ruleAt_) return;
    const long double at = *ruleAt_;
    ruleAt_.reset();
    if (prn_.PrintingStatus()) Band(at, at, 0);
}

void TKpTable::AddRow(const QStringList& cells) {
    bool cancelled = false;
    if (!Usable(cancelled)) return;
    if (columns_.empty()) {
        Fail(QCoreApplication::translate("vantrel::PrintObject",
                                         "A table needs at least one column before its rows (AddColumn)."));
        return;
    }
    if (std::size_t(cells.size()) != columns_.size()) {
        Fail(QCoreApplication::translate("vantrel::PrintObject",
                                         "A table row has %1 cells; the table has %2 columns.")
                 .arg(cells.size())
                 .arg(columns_.size()));
        return;
    }
    const TPagingOff pagingOff(prn_);
    try {
        const std::vector<QStringList> lines = Wrap(cells);
        if (!started_) {
            started_ = true;
            run_ = prn_.run_->RunSerial;
            if (!left_) left_ = prn_.PixelsToInchesHorizontal(prn_.MarginLeft());
            // The heading is not left alone at the foot of a page: with no room for it and the first
            // row, the table begins on the next page (unless this one is still empty).
            if (!prn_.State().OnCallerCanvas() && !Fits(1 + RowLines(lines)) &&
                prn_.LastY() > prn_.DetailAreaTop() + kSlack)
                prn_.NewPage();
            page_ = prn_.PageCount;
            BeginStructure();
            if (prn_.PrintingStatus()) WriteHeading();
        } else if (prn_.PageCount != page_) {
            // The caller began a page between rows: the table goes on there under its heading.
            page_ = prn_.PageCount;
            rowsOnPage_ = 0;
            if (repeatHeader_) WriteRepeatedHeading();
        }
        if (!prn_.PrintingStatus()) return;
        const bool shaded = shading_ && rows_ % 2 == 1;
        WriteRow(lines, shaded, false);
        ++rows_;
        page_ = prn_.PageCount;
    } catch (const std::exception& e) {
        prn_.run_->Failures.Report(
            QCoreApplication::translate("vantrel::PrintObject", "A table row could not be written."),
            QString::fromUtf8(e.what()));
    }
}

void TKpTable::End() {
    bool cancelled = false;
    if (!Usable(cancelled)) {
        ended_ = true;
        return;
    }
    if (columns_.empty()) {
        ended_ = true;
        Fail(QCoreApplication::translate("vantrel::PrintObject",
                                         "A table needs at least one column before its rows (AddColumn)."));
        return;
    }
    if (!started_) {
        const TPagingOff pagingOff(prn_);
        started_ = true;
        run_ = prn_.run_->RunSerial;
        if (!left_) left_ = prn_.PixelsToInchesHorizontal(prn_.MarginLeft());
        BeginStructure();
        try {
            WriteHeading();
        } catch (const std::exception& e) {
            prn_.run_->Failures.Report(
                QCoreApplication::translate("vantrel::PrintObject", "A table row could not be written."),
                QString::fromUtf8(e.what()));
        }
    }
    DrawPendingRule();
    if (tagCells_) prn_.EndTable();
    tagCells_ = false;
    ended_ = true;
}

void TKpTable::BeginStructure() {
    tagCells_ = Tagged();
    if (tagCells_) prn_.BeginTable();
}

} // namespace vantrel
