// SPDX-License-Identifier: MIT
// The tabular report recorded through the print object, page by page, as a caller would write it.
#include "tabular_report.h"

#include <array>
#include <cstdio>

namespace vantrel::bench {

namespace {

constexpr std::array<float, kTabularColumns> kColumnX{0.5f, 2.5f, 4.5f, 6.5f, 8.5f};
constexpr float kColumnWidth = 1.5f;
const std::array<QString, kTabularColumns> kHeadings{QStringLiteral("Date"), QStringLiteral("Opening"),
                                                     QStringLiteral("Debit"), QStringLiteral("Credit"),
                                                     QStringLiteral("Closing")};

// Ascent plus descent of the sans and serif faces in ems: the workload places every line with these
// same numbers in all of its implementations, so the pages line up.
constexpr double kSansHeightEm = 0.905 + 0.212;
constexpr double kSerifHeightEm = 0.891 + 0.216;

// Height in inches of a line of `points` in a face of the given height in ems.
float LineInches(double heightEm, int points) {
    return float(heightEm * points / 72.0);
}

} // namespace

QString TabularCell(int page, int row, int column) {
    const long long k = (long long)(page - 1) * kTabularRows + row;
    char text[64];
    if (column == 0) {
        std::snprintf(text, sizeof text, "%02lld/%02lld/%04lld", k % 28 + 1, (k / 28) % 12 + 1,
                      2000 + (k / 336) % 25);
    } else {
        const long long whole = (k * 7919 + column * 104729LL) % 100000;
        const long long fraction = (k * 2654435761LL + column * 40503LL) % 100000000000LL;
        std::snprintf(text, sizeof text, "%lld.%011lld", whole, fraction);
    }
    return QString::fromLatin1(text);
}

void ConfigureTabular(TKpPrintObject& prn) {
    prn.Title = QStringLiteral("Tabular report");
    prn.PaperSize = PAPER_LETTER;
    prn.Orientation = poLandscape;
    prn.Measurement = mtInches;
    prn.AutomaticPaging = false;
    prn.PrintPageNumbers = true;
    prn.ShowProgress = false;
    prn.ShowPrintDialog = false;
    // The headings sit in grey boxes: text must not paint its own background over them.
    prn.Transparent = true;
}

void RecordTabular(TKpPrintObject& prn, int pages) {
    prn.Start();

    prn.SetHeaderDim(0.5f, 0.5f, 10.5f, 1.4f, true, 1, RGBColor(255, 255, 230));
    const TFont bold{QStringLiteral("Arial"), 12, fsBold, clGreen};
    prn.SetHeaderInfo(1, 0.95f - LineInches(kSansHeightEm, 12), QStringLiteral("Brennix"), 1, bold);
    prn.SetHeaderInfo(2, 0.95f, QStringLiteral("Tolvane"), 1, TFont{bold.Name, 12, fsBold, clRed});

    prn.SetFooterDim(0.5f, 7.6f, 10.5f, 8.0f, true, 1, RGBColor(240, 185, 155));
    prn.SetFooterInfo(1, 7.8f - LineInches(kSansHeightEm, 10) / 2,
                      QStringLiteral("Brennix & Tolvane Ltd - confidential quarterly ledger"), 1,
                      TFont{QStringLiteral("Arial"), 10, 0, clBlue});
    prn.SetPageNumberInfo(8.2f, QStringLiteral("Page %d"), 1, true,
                          TFont{QStringLiteral("Arial"), 8, 0, clBlack});

    for (int column = 0; column < kTabularColumns; ++column)
        prn.CreateColumn(Word(column + 1), kColumnX[std::size_t(column)], kColumnWidth);
    prn.SetFontInformation(QStringLiteral("Times New Roman"), 10, 0);
    prn.SetDetailTopBottom(1.8f, 7.5f);

    const float headingTop = 1.625f - LineInches(kSerifHeightEm, 10) / 2;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) prn.NewPage();

        prn.SetYPosition(headingTop);
        for (int column = 0; column < kTabularColumns; ++column) {
            const float x = kColumnX[std::size_t(column)];
            prn.DrawTextBox(x, 1.5f, x + kColumnWidth, 1.75f, 1, 235, kHeadings[std::size_t(column)],
                            column + 1, 1);
        }

        prn.SetYPosition(1.8f);
        for (int row = 0; row < kTabularRows; ++row) {
            for (int column = 0; column < kTabularColumns; ++column)
                prn.WriteLineColumnRight(Word(column + 1), -2.0f, TabularCell(page, row, column));
            prn.NextLine();
        }
    }
}

} // namespace vantrel::bench
