// SPDX-License-Identifier: MIT
// The demonstration and test reports and the printing-event handlers of the main form.
#include "app/demos.h"

#include <vantrel/platform/qt/qt_graphic.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TDemoTexts {
    // Looks texts up under the main form's context, so these texts and the form's come from one
    // set of translation entries.
    Q_DECLARE_TR_FUNCTIONS(vantrel::TMainForm)
};

// Narrows the settings' long double values to the float the print object's methods take; digits
// beyond float's precision are lost.
float Single(long double v) {
    return static_cast<float>(v);
}
// The settings hold their edges in inches, so after SetMeasure(mtMM) each edge goes through here
// before being handed to the print object.
float MM(long double inches) {
    return TKpPrintObject::InchesToMM(Single(inches));
}

} // namespace

// Every write follows the print object's current tab, font and colour, so each change here is
// undone before the next part that should not have it.
void AutoPagingDemo(TKpPrintObject& prn, const TAppSettings& settings) {
    const float left = Single(settings.LeftEdge);
    const QString tabbed = QStringLiteral("Text printed using a 0.25\" tab setting...");

    prn.AutomaticPaging = true;
    prn.SetYPosition(6.0f);
    prn.WriteLine(left, -1, QStringLiteral("Text printed without a tab set..."));
    // A 0.25 tab indents the next WriteLine; SetTab(0) takes it off again before the second page.
    prn.SetTab(0.25f);
    prn.WriteLine(left, -1, tabbed);
    prn.SetTab(0);
    prn.NextLine();
    prn.NewPage();

    prn.WriteLine(left, -1, tabbed);
    prn.WriteLineCenter(-1, tabbed);
    prn.NewPage();

    // Save and Restore bracket the 8-point bold underlined font, so the lines after the
    // right-justified one are back in the earlier font.
    prn.SaveCurrentFont();
    prn.SetFontInformation(QStringLiteral("Arial"), 8, fsBold | fsUnderline);
    prn.WriteLineRight(-2, QStringLiteral("Right Justified Text [fsBold,fsUnderline]"));
    prn.RestoreCurrentFont();
    prn.NextLine();

    // The font colour stays set across writes, hence the switch back to black for the next line.
    prn.SetFontColor(clBlue);
    prn.WriteLineCenter(-2, QStringLiteral("Left justified column Blue text..."));
    prn.NextLine();
    prn.SetFontColor(clBlack);
    prn.WriteLineCenter(-2, QStringLiteral("Left justified column Black text..."));
    prn.NextLine();
}

void MillimetrePage(TKpPrintObject& prn, const TAppSettings& settings) {
    // Set first, so every position, margin and dimension after it is read in millimetres.
    prn.SetMeasure(mtMM);

    TFont font = MakeFont(QStringLiteral("Times New Roman"), 10, 0, clBlack);
    prn.SetFontInfo(font);
    prn.SetMargins(MM(settings.TopEdge), MM(settings.BottomEdge), MM(settings.LeftEdge),
                   MM(settings.RightEdge));

    // One TFont is reused: header 1 is blue bold 12-point, header 2 keeps that size and style but
    // turns red.
    font.Color = clBlue;
    font.Size = 12;
    font.Style = fsBold;
    prn.SetHeaderInfo(1, 14.7f, QStringLiteral("Brennix"), 1, font);
    font.Color = clRed;
    prn.SetHeaderInfo(2, 18.375f, QStringLiteral("Tolvane"), 2, font);

    // The 16-point bold font is set only so GetLineHeightInches measures that line: with a 0.25 in
    // line the header band is 1.5 × 0.25 + 0.625 = 1.0 in high and the detail starts at 2 × 0.25 +
    // 0.625 = 1.125 in.
    prn.SaveCurrentFont();
    font.Size = 16;
    font.Style = fsBold;
    prn.SetFontInfo(font);
    const long double lh = prn.GetLineHeightInches();
    prn.SetHeaderDim(MM(settings.LeftEdge), 12.25f, MM(settings.RightEdge - 2.0L), MM(1.5L * lh + 0.625L),
                     true, 0, 0x00E6FFFF);
    prn.SetDetailTopBottom(MM(2.0L * lh + 0.625L), MM(settings.BottomEdge - 0.5L));
    prn.RestoreCurrentFont();

    font = MakeFont(QStringLiteral("Arial"), 10, 0, clBlue);
    prn.SetFooterDim(MM(settings.LeftEdge), MM(settings.BottomEdge - 0.4L), MM(settings.RightEdge - 1.5L),
                     MM(settings.BottomEdge), true, 0, 0x00FFFFE6);
    prn.SetFooterInfo(1, MM(settings.BottomEdge - 0.25L), FooterMottoAccented(), 1, font);

    // The test line is written at the Y position SetTopOfPage leaves.
    prn.SetTopOfPage();
    prn.WriteLine(MM(settings.LeftEdge), prn.GetYPosition(),
                  QStringLiteral("This is just a test for the header and footer in MM mode."));
}

QString BeforePrintText() {
    return TDemoTexts::tr("The BeforePrint event executes just before outputting to the printer.");
}

QString AfterPrintText() {
    return TDemoTexts::tr("The AfterPrint event executes just after issuing an EndDoc.\n"
                          "It does not execute if a print job is aborted.");
}

// A null sender is ignored, so no message is shown.
void PrnBeforePrint(TKpPrintObject* sender) {
    if (sender) sender->Platform().ShowMessage(BeforePrintText());
}

void PrnAfterPrint(TKpPrintObject* sender) {
    if (sender) sender->Platform().ShowMessage(AfterPrintText());
}

void PrnNewPage(TKpPrintObject& prn, const TImage& image) {
    prn.PrintGraphic(0.25f, 0.25f, -1, -1, image);
}

TImage DemoImage1() {
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 128));
    QPainter painter(&image);
    painter.setPen(QColor(255, 255, 0));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Vantrel"));
    // The painter is ended before the image is wrapped, so the picture is finished when it is
    // handed to TQtGraphic.
    painter.end();
    TImage holder = TImage::FromGraphic(TQtGraphic::FromImage(image));
    holder.AutoSize = true;
    return holder;
}

void LegalSizeClick(TKpPrintObject& prn, bool checked) {
    prn.PaperSize = checked ? PAPER_LEGAL : PAPER_LETTER;
}

} // namespace vantrel
