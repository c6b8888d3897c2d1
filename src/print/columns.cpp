// SPDX-License-Identifier: MIT
// Numbered columns: the column table, text placed in a column (left, centred, right, wrapped, rows of
// cells) and the shaded heading box around a column's current line.
#include "print/arith.h"
#include "print/layout.h"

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

// The right edge of a column, in inches.
float RightEdgeOf(const TColumnInfo& column) {
    return float(ext::Sum(column.Position, column.Length));
}

} // namespace

float TKpLayout::InchesToCallerX(float inches) const {
    switch (prn_.Measurement) {
    case mtMM:
        return InchesToMillimetres(inches);
    case mtPixels:
        return float(InchesToPixelsHorizontal(inches));
    case mtInches:
        break;
    }
    return inches;
}

void TKpLayout::CreateColumn(Word number, float xPosition, float length) {
    if (!state_.Going) return;
    if (!IsColumnNumber(number)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    xPosition = XToInches(xPosition);
    length = XToInches(length);
    columns_[number - 1] = TColumnInfo{xPosition, length};
    Out().Column(number, xPosition, length);
}

// Queries answer 0 for a number outside the table, as for a column never set.
float TKpLayout::GetColumnLeft(Word number) const {
    if (!IsColumnNumber(number)) return 0.0f;
    return columns_[number - 1].Position;
}

float TKpLayout::GetColumnRight(Word number) const {
    if (!IsColumnNumber(number)) return 0.0f;
    return RightEdgeOf(columns_[number - 1]);
}

int TKpLayout::GetColumnsPerLine() const {
    if (!Canvas()) return 0;
    const int charWidth = Canvas()->TextWidth(QStringLiteral("B"));
    // A font without width fits no count of characters; answer 0 rather than divide by it.
    if (charWidth <= 0) return 0;
    const long long printable = (long long)pageWidthPixels_ - gutterLeft_ - gutterRight_;
    return ClampToInt(printable / charWidth);
}

void TKpLayout::WriteLineColumn(Word columnNumber, float y, const QString& text) {
    if (!state_.Going) return;
    if (!IsColumnNumber(columnNumber)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    const float x = float(ext::Sum(columns_[columnNumber - 1].Position, kColumnInset));
    const TColumnText cell(*this);
    WriteText(InchesToCallerX(x), y, text, taLeft);
}

void TKpLayout::WriteLineColumnCenter(Word columnNumber, float y, const QString& text) {
    if (!state_.Going || !Canvas()) return;
    if (!IsColumnNumber(columnNumber)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    const TColumnInfo& column = columns_[columnNumber - 1];
    const long long w = Canvas()->TextWidth(text);
    // A text wider than the space left of the column's middle starts at the sheet's edge: a negative
    // position would read as a marker in WriteLine.
    const int p = ClampToInt(std::max<long long>(0, (long long)InchesToPixelsHorizontal(column.Length) / 2 +
                                                        InchesToPixelsHorizontal(column.Position) - w / 2));
    const TColumnText cell(*this);
    WriteTextAtPixel(p, y, text, taCenter);
}

void TKpLayout::WriteLineColumnRight(Word columnNumber, float y, const QString& text) {
    if (!state_.Going || !Canvas()) return;
    if (!IsColumnNumber(columnNumber)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    const TColumnInfo& column = columns_[columnNumber - 1];
    const long long w = Canvas()->TextWidth(text);
    const float rightEdge = RightEdgeOf(column);
    // A text wider than the column's right edge starts at the sheet's edge instead of wrapping around.
    const int p = ClampToInt(std::max<long long>(0, (long long)InchesToPixelsHorizontal(rightEdge) - w));

    float x = float(ext::Difference(PixelsToInchesHorizontal(p), kColumnInset));
    if (CallerUnits()) {
        switch (prn_.Measurement) {
        case mtMM:
            x = float(ext::Difference(PixelsToMMHorizontal(p), InchesToMillimetres(float(kColumnInset))));
            break;
        // Pixel positions are whole device pixels; the text ends on the edge itself.
        case mtPixels:
            x = float(p);
            break;
        case mtInches:
            break;
        }
    }
    const TColumnText cell(*this);
    WritePlacedText(x, y, text, taRight);
}

void TKpLayout::WriteLineColumnWrap(Word columnNumber, float y, const QString& text, bool keepY,
                                    bool samePage) {
    if (!state_.Going) return;
    if (!IsColumnNumber(columnNumber)) {
        platform_.ShowMessage(ColumnRangeMessage());
        return;
    }
    const TColumnInfo& column = columns_[columnNumber - 1];
    WriteLineWrap(InchesToCallerX(column.Position), InchesToCallerX(RightEdgeOf(column)), y, text, keepY,
                  samePage);
}

void TKpLayout::WriteLineColumnArray(float y, const QVariantList& cols, const QVariantList& justif,
                                     const QVariantList& strings, bool keepY, bool samePage) {
    if (justif.size() != cols.size() || strings.size() != cols.size()) {
        platform_.ShowMessage(QCoreApplication::translate("vantrel::PrintObject",
                                                          "TKpPrintObject Error: array sizes different."));
        return;
    }
    if (!Canvas()) return;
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
        const TColumnInfo& column = columns_[cell.Column - 1];
        BreakTextIntoLines(strings[i].toString(), cell.Lines, InchesToCallerX(column.Position),
                           InchesToCallerX(RightEdgeOf(column)));
        rows = std::max(rows, cell.Lines.size());
        cells.push_back(std::move(cell));
    }

    if (y == -1.0f)
        NextLine();
    else if (y != -2.0f)
        SetYPosition(y);

    if (samePage && GetLinesLeft() < rows) prn_.NewPage();

    int pageAtStart = 0;
    if (keepY) {
        SaveCurrentY();
        pageAtStart = prn_.PageCount;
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
        if (!prn_.AutomaticPaging && LineEndsBelow(lastY_, GetLineHeightInches(), detailBottom_))
            prn_.NewPage();
    }

    if (keepY) {
        if (prn_.PageCount == pageAtStart)
            RestoreCurrentY();
        else
            SetTopOfPage();
    }
}

void TKpLayout::DrawTextBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                            Word shading, const QString& text, int column, Word alignment) {
    TextColumnBox(xTop, yTop, xBottom, yBottom, lineWidth, GreyOf(shading), text, column, alignment);
}

void TKpLayout::TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                              TColor shading, const QString& text, int column, Word alignment) {
    if (!state_.Going || !Canvas()) return;
    const int oldWidth = Canvas()->Pen.Width;
    const TColor oldColor = Canvas()->Brush.Color;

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
