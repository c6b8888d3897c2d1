// SPDX-License-Identifier: MIT
// Numbered columns: the column table, text placed in a column (left, centred, right, wrapped, rows of
// cells) and the shaded heading box around a column's current line.
#include "print/arith.h"
#include "print/print_run.h"
#include <vantrel/print/print_object.h>

#include <QCoreApplication>
#include <algorithm>
#include <climits>
#include <vector>

namespace vantrel {

namespace {

constexpr int kColumnCount = 20;
// Left-aligned text starts this far inside a column, right-aligned text ends this far inside it.
constexpr long double kColumnInset = 0.02L;

bool IsColumnNumber(long long number) {
    return number >= 1 && number <= kColumnCount;
}

QString ColumnRangeMessage() {
    return QCoreApplication::translate("vantrel::PrintObject", "Column value must be between 1 and %1.")
        .arg(kColumnCount);
}

int ClampToInt(long long value) {
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The grey whose red, green and blue are the low eight bits of a grey level.
TColor GreyOf(Word shading) {
    const TColor s = shading & 0xFFu;
    return s + 256u * s + 65536u * s;
}

// A cell's justification code; a value without an integer form writes nothing.
int JustificationOf(const QVariant& value) {
    bool ok = false;
    const int code = value.toInt(&ok);
    return ok ? code : -1;
}

// A cell's column number; 0 (never a column) when the value has no integer form.
long long ColumnOf(const QVariant& value) {
    bool ok = false;
    const long long number = value.toLongLong(&ok);
    return ok ? number : 0;
}

// An X position in inches expressed in the caller's current unit, as the line writers read it.
float InchesToCallerX(const TKpPrintObject& prn, float inches) {
    switch (prn.Measurement) {
    case mtMM:
        return TKpPrintObject::InchesToMM(inches);
    case mtPixels:
        return float(prn.InchesToPixelsHorizontal(inches));
    case mtInches:
        break;
    }
    return inches;
}

// The right edge of a column, in inches.
float RightEdgeOf(const TColumnInfo& column) {
    return float(ext::Sum(column.Position, column.Length));
}

} // namespace

void TKpPrintObject::CreateColumn(Word number, float xPosition, float length) {
    if (!State().Going) return;
    if (!IsColumnNumber(number)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    xPosition = XToInches(xPosition);
    length = XToInches(length);
    ColumnInformation[number - 1] = TColumnInfo{xPosition, length};
    if (State().Recording() && reportPages_) reportPages_->StoreColumn(number, xPosition, length);
}

// Queries answer 0 for a number outside the table, as for a column never set.
float TKpPrintObject::GetColumnLeft(Word number) const {
    if (!IsColumnNumber(number)) return 0.0f;
    return ColumnInformation[number - 1].Position;
}

float TKpPrintObject::GetColumnRight(Word number) const {
    if (!IsColumnNumber(number)) return 0.0f;
    return RightEdgeOf(ColumnInformation[number - 1]);
}

int TKpPrintObject::GetColumnsPerLine() const {
    if (!TheCanvas) return 0;
    const int charWidth = TheCanvas->TextWidth(QStringLiteral("B"));
    // A font without width fits no count of characters; answer 0 rather than divide by it.
    if (charWidth <= 0) return 0;
    const long long printable = (long long)TotalPageWidthPixels - GutterLeft - GutterRight;
    return ClampToInt(printable / charWidth);
}

void TKpPrintObject::WriteLineColumn(Word columnNumber, float y, const QString& text) {
    if (!State().Going) return;
    if (!IsColumnNumber(columnNumber)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    const float x = float(ext::Sum(ColumnInformation[columnNumber - 1].Position, kColumnInset));
    WriteLine(InchesToCallerX(*this, x), y, text);
}

void TKpPrintObject::WriteLineColumnCenter(Word columnNumber, float y, const QString& text) {
    if (!State().Going || !TheCanvas) return;
    if (!IsColumnNumber(columnNumber)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    const TColumnInfo& column = ColumnInformation[columnNumber - 1];
    const long long w = TheCanvas->TextWidth(text);
    // A text wider than the space left of the column's middle starts at the sheet's edge: a negative
    // position would read as a marker in WriteLine.
    const int p = ClampToInt(std::max<long long>(0, (long long)InchesToPixelsHorizontal(column.Length) / 2 +
                                                        InchesToPixelsHorizontal(column.Position) - w / 2));
    WriteLineAtPixel(p, y, text, taCenter);
}

void TKpPrintObject::WriteLineColumnRight(Word columnNumber, float y, const QString& text) {
    if (!State().Going || !TheCanvas) return;
    if (!IsColumnNumber(columnNumber)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    const TColumnInfo& column = ColumnInformation[columnNumber - 1];
    const long long w = TheCanvas->TextWidth(text);
    const float rightEdge = RightEdgeOf(column);
    // A text wider than the column's right edge starts at the sheet's edge instead of wrapping around.
    const int p = ClampToInt(std::max<long long>(0, (long long)InchesToPixelsHorizontal(rightEdge) - w));

    const float tab = CurrentTab;
    SetTab(0);
    float x = float(ext::Difference(PixelsToInchesHorizontal(p), kColumnInset));
    if (State().Recording() || State().OnCallerCanvas()) {
        switch (Measurement) {
        case mtMM:
            x = float(ext::Difference(PixelsToMMHorizontal(p), InchesToMM(float(kColumnInset))));
            break;
        // Pixel positions are whole device pixels; the text ends on the edge itself.
        case mtPixels:
            x = float(p);
            break;
        case mtInches:
            break;
        }
    }
    WriteLineAligned(x, y, text, taRight);
    SetTab(tab);
}

void TKpPrintObject::WriteLineColumnWrap(Word columnNumber, float y, const QString& text, bool keepY,
                                         bool samePage) {
    if (!State().Going) return;
    if (!IsColumnNumber(columnNumber)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    const TColumnInfo& column = ColumnInformation[columnNumber - 1];
    WriteLineWrap(InchesToCallerX(*this, column.Position), InchesToCallerX(*this, RightEdgeOf(column)), y,
                  text, keepY, samePage);
}

void TKpPrintObject::WriteLineColumnArray(float y, const QVariantList& cols, const QVariantList& justif,
                                          const QVariantList& strings, bool keepY, bool samePage) {
    if (justif.size() != cols.size() || strings.size() != cols.size()) {
        platform_.ShowMessage(QCoreApplication::translate("vantrel::PrintObject",
                                                          "TKpPrintObject Error: array sizes different."));
        return;
    }
    if (!TheCanvas) return;
    // Every cell names a real column before anything is written, so a bad cell never leaves half a row.
    for (const QVariant& value : cols) {
        if (!IsColumnNumber(ColumnOf(value))) {
            platform_.ShowMessage(ColumnRangeMessage());
            return;
        }
    }

    struct Cell {
        Word Column;
        int Justification;
        QStringList Lines;
    };
    std::vector<Cell> cells;
    cells.reserve(std::size_t(cols.size()));
    qsizetype rows = 0;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        Cell cell{Word(ColumnOf(cols[i])), JustificationOf(justif[i]), {}};
        const TColumnInfo& column = ColumnInformation[cell.Column - 1];
        BreakTextIntoLines(strings[i].toString(), cell.Lines, InchesToCallerX(*this, column.Position),
                           InchesToCallerX(*this, RightEdgeOf(column)));
        rows = std::max(rows, cell.Lines.size());
        cells.push_back(std::move(cell));
    }

    if (y == -1.0f)
        NextLine();
    else if (y != -2.0f)
        SetYPosition(y);

    if (samePage && GetLinesLeft() < rows) NewPage();

    int pageAtStart = 0;
    if (keepY) {
        SaveCurrentY();
        pageAtStart = PageCount;
    }

    for (qsizetype row = 0; row < rows; ++row) {
        for (const Cell& cell : cells) {
            if (row >= cell.Lines.size()) continue;
            const QString& line = cell.Lines[row];
            switch (cell.Justification) {
            case 0:
                WriteLineColumn(cell.Column, -2.0f, line);
                break;
            case 1:
                WriteLineColumnCenter(cell.Column, -2.0f, line);
                break;
            case 2:
                WriteLineColumnRight(cell.Column, -2.0f, line);
                break;
            default:
                break;
            }
        }
        NextLine();
        if (!AutomaticPaging && LineEndsBelow(LastYPosition, GetLineHeightInches(), DetailBottom)) NewPage();
    }

    if (keepY) {
        if (PageCount == pageAtStart)
            RestoreCurrentY();
        else
            SetTopOfPage();
    }
}

void TKpPrintObject::DrawTextBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                 Word shading, const QString& text, int column, Word alignment) {
    TextColumnBox(xTop, yTop, xBottom, yBottom, lineWidth, GreyOf(shading), text, column, alignment);
}

void TKpPrintObject::TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                   TColor shading, const QString& text, int column, Word alignment) {
    if (!State().Going || !TheCanvas) return;
    const int oldWidth = TheCanvas->Pen.Width;
    const TColor oldColor = TheCanvas->Brush.Color;

    SetPenWidth(lineWidth);
    SetBrushColor(shading);
    FillRect(xTop, yTop, xBottom, yBottom);
    SetPenWidth(oldWidth);
    SetBrushColor(clBlack);
    FrameRect(xTop, yTop, xBottom, yBottom);
    SetBrushColor(oldColor);

    if (alignment > 2) return;
    if (!IsColumnNumber(column)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    switch (alignment) {
    case 0:
        WriteLineColumn(Word(column), -2.0f, text);
        break;
    case 1:
        WriteLineColumnCenter(Word(column), -2.0f, text);
        break;
    case 2:
        WriteLineColumnRight(Word(column), -2.0f, text);
        break;
    default:
        break;
    }
}

} // namespace vantrel
