// SPDX-License-Identifier: MIT
// Links, bookmarks and tagged output as a caller asks for them from the print object: what a run records,
// what the files it prints hold (read with qpdf, poppler, the PDF/UA checker and PDFBox), and that a run
// that asks for none of it records and prints what it did before.
#include "support/fixtures.h"
#include "support/pdf_tools.h"
#include <vantrel/pages/dump.h>
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/table.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

QStringList Dumped(const TKpPageList& page) {
    QStringList lines;
    for (const TKpPrintCommand* c : page.Commands())
        lines << DumpCommand(*c);
    return lines;
}

// A print object that prints its run into `file` through the PDF writer, with no window or dialog.
struct TPdfRun {
    explicit TPdfRun(const QString& file) : prn(&platform) {
        platform.SetInteractive(false);
        platform.QtPrinter().SelectPdfOutput();
        platform.QtPrinter().SetPdfFile(file);
        prn.ShowProgress = false;
        prn.ShowPrintDialog = false;
        prn.Preview = false;
        prn.Title = QStringLiteral("Pr\u00E9stamo");
    }
    // The Qt platform with its messages kept for the test instead of shown.
    struct TPlatform : TQtPlatform {
        void ShowMessage(const QString& text) override { Messages << text; }
        QStringList Messages;
    } platform;
    TKpPrintObject prn;
};

QJsonObject QpdfJson(const QString& file) {
    return QJsonDocument::fromJson(
               RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), file}).value_or(""))
        .object();
}

QJsonValue QpdfObject(const QJsonObject& json, const QString& reference) {
    const QJsonArray sections = json.value(QStringLiteral("qpdf")).toArray();
    if (sections.size() < 2) return {};
    return sections[1]
        .toObject()
        .value(QStringLiteral("obj:") + reference)
        .toObject()
        .value(QStringLiteral("value"));
}

// The outline as "Title@page[kids],..." from qpdf.
QString OutlineTree(const QJsonArray& entries) {
    QStringList parts;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        QString part = entry.value(QStringLiteral("title")).toString() + QLatin1Char('@') +
                       QString::number(entry.value(QStringLiteral("destpageposfrom1")).toInt());
        const QJsonArray kids = entry.value(QStringLiteral("kids")).toArray();
        if (!kids.isEmpty()) part += QLatin1Char('[') + OutlineTree(kids) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// The link annotations' addresses on each page, "page:uri".
QStringList LinkUris(const QJsonObject& json) {
    QStringList uris;
    const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QJsonObject page =
            QpdfObject(json, pages[i].toObject().value(QStringLiteral("object")).toString()).toObject();
        for (const QJsonValue& annot : page.value(QStringLiteral("/Annots")).toArray()) {
            const QJsonObject a = QpdfObject(json, annot.toString()).toObject();
            uris << QStringLiteral("%1:%2").arg(i + 1).arg(
                a.value(QStringLiteral("/A")).toObject().value(QStringLiteral("/URI")).toString());
        }
    }
    return uris;
}

QString StructureText(const QString& file) {
    return QString::fromUtf8(
        RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-struct-text"), file}).value_or(""));
}

int Count(const QString& text, const QString& pattern) {
    return int(text.count(QRegularExpression(pattern)));
}

// A small report with page furniture, a heading, paragraphs, a table of column texts over two pages, a
// described and an undescribed picture, a link and bookmarks.
void WriteSampleReport(TKpPrintObject& prn) {
    prn.Start();
    prn.PrintPageNumbers = true;
    prn.SetHeaderDim(0.5f, 0.5f, 8.0f, 0.9f, true, 1, 0x00E6FFFF);
    prn.SetHeaderInfo(1, 0.6f, QStringLiteral("Cabecera"), 1,
                      TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack});
    prn.SetFooterInfo(1, 10.2f, QStringLiteral("Pie de pagina"), 1,
                      TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack});
    prn.SetPageNumberInfo(10.5f, QStringLiteral("Pagina %d"), 2, true,
                          TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack});
    prn.SetDetailTopBottom(1.0f, 10.0f);
    prn.SetTopOfPage();
    prn.AddBookmark(QStringLiteral("Resumen"));
    prn.SetHeadingLevel(1);
    prn.WriteLineCenter(-1, QStringLiteral("Resumen del prestamo"));
    prn.SetHeadingLevel(0);
    prn.WriteLine(1.0f, -1, QStringLiteral("Importe 1000"));
    prn.WriteLine(1.0f, -1, QStringLiteral("Sitio del banco"));
    EXPECT_TRUE(
        prn.AddLink(1.0f, prn.GetYPosition(), 1.5f, 0.2f, QStringLiteral("https://vantrel.example/")));
    prn.DrawLine(1.0f, 2.0f, 7.0f, 2.0f, 1);
    prn.NextLine();
    prn.CreateColumn(1, 1.0f, 2.0f);
    prn.CreateColumn(2, 3.0f, 2.0f);
    prn.AddBookmark(QStringLiteral("Cuotas"), 1);
    prn.WriteLineColumn(1, -1, QStringLiteral("Fecha"));
    prn.WriteLineColumnRight(2, -2, QStringLiteral("Cuota"));
    for (int row = 1; row <= 3; ++row) {
        prn.WriteLineColumn(1, -1, QStringLiteral("2024-0%1-01").arg(row));
        prn.WriteLineColumnRight(2, -2, QStringLiteral("%1.00").arg(row * 100));
        if (row == 2) {
            prn.NewPage();
            prn.AddBookmark(QStringLiteral("Continua"), 2);
        }
    }
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const TImage picture = TImage::FromGraphic(TQtGraphic::FromImage(image, TGraphicKind::Bitmap));
    prn.SetGraphicAltText(QStringLiteral("Logotipo del banco"));
    prn.PrintGraphic(1.0f, 6.0f, 0.5f, 0.5f, picture);
    prn.PrintGraphic(2.0f, 6.0f, 0.5f, 0.5f, picture);
    prn.Quit();
}

} // namespace

// The new kinds come after the old ones, whose codes stay; each has a dump form.
TEST(LinksAndTags, NewKindsFollowTheOldOnesAndDump) {
    EXPECT_EQ(commLink, 46);
    EXPECT_EQ(commEndArtifact, 51);
    TKpPages store;
    store.NewPage();
    store.StoreLink(1, 2.5f, 1.5f, 0.25f, QStringLiteral("mailto:info@vantrel.example"));
    store.StoreBookmark(QStringLiteral("Cuotas \"2024\""), 1, 3.0f);
    store.StoreBeginTag({TStructRole::TH, TThScope::Column, {}});
    store.StoreGeneral(commEndTag);
    store.StoreBeginTag({TStructRole::Figure, TThScope::None, QStringLiteral("Logo")});
    store.StoreBeginArtifact(TArtifactKind::Pagination);
    store.StoreGeneral(commEndArtifact);
    EXPECT_EQ(
        Dumped(*store.Get(1)),
        QStringList({"commLink x=1 y=2.5 w=1.5 h=0.25 url=\"mailto:info@vantrel.example\"",
                     "commBookmark level=1 y=3 title=\"Cuotas \\\"2024\\\"\"", "commBeginTag role=TH scope=1",
                     "commEndTag", "commBeginTag role=Figure alt=\"Logo\"",
                     "commBeginArtifact kind=pagination", "commEndArtifact"}));
}

class LinksAndTagsRun : public PrintFixture {};

// Links and bookmarks are recorded in inches at the current line; addresses that could run or open
// something on the reader's machine, and areas without size, are refused with a message.
TEST_F(LinksAndTagsRun, LinksAndBookmarksAreRecordedAndBadOnesRefused) {
    prn->Measurement = mtMM;
    StartRecording();
    prn->SetYPosition(50.8f);
    EXPECT_TRUE(prn->AddLink(25.4f, 50.8f, 50.8f, 6.35f, QStringLiteral(" https://vantrel.example/a ")));
    EXPECT_TRUE(prn->AddBookmark(QStringLiteral("Uno"), 2));
    const QStringList dumped = Dumped(Page(1));
    EXPECT_TRUE(
        dumped.contains(QStringLiteral("commLink x=1 y=2 w=2 h=0.25 url=\"https://vantrel.example/a\"")))
        << dumped.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dumped.contains(QStringLiteral("commBookmark level=2 y=2 title=\"Uno\"")));

    const int before = Page(1).Count();
    struct Bad {
        const char* Url;
        float Width;
    };
    for (const Bad& bad :
         {Bad{"javascript:alert(1)", 10}, Bad{"file:///etc/passwd", 10},
          Bad{"https://bank.example@evil.example/", 10}, Bad{"", 10}, Bad{"ftp://x.example/", 10},
          Bad{"https://vantrel.example/", 0}, Bad{"https://vantrel.example/", -3}}) {
        SCOPED_TRACE(bad.Url);
        Platform().Messages.clear();
        EXPECT_FALSE(prn->AddLink(10, 10, bad.Width, 5, QString::fromLatin1(bad.Url)));
        ASSERT_EQ(Platform().Messages.size(), 1);
        EXPECT_TRUE(Platform().Messages[0].startsWith(QStringLiteral("AddLink: ")));
    }
    Platform().Messages.clear();
    EXPECT_FALSE(prn->AddBookmark(QStringLiteral("  ")));
    EXPECT_EQ(Platform().Messages, QStringList({"AddBookmark: a bookmark needs a title."}));
    EXPECT_EQ(Page(1).Count(), before) << "nothing refused is recorded";
    prn->Abort();
}

// A run that did not ask for tagged output records no structure, whatever structure calls it makes; one
// that did records it, with page furniture marked as such.
TEST_F(LinksAndTagsRun, StructureIsRecordedOnlyWhenAsked) {
    for (const bool tagged : {false, true}) {
        SCOPED_TRACE(tagged);
        prn->PdfUa = tagged;
        StartRecording();
        prn->PrintPageNumbers = true;
        prn->SetPageNumberInformation(10.5f, QStringLiteral("Page %d"), 1, true, QStringLiteral("Arial"), 9,
                                      0);
        prn->SetHeadingLevel(2);
        prn->WriteLine(1, -1, QStringLiteral("Title"));
        prn->SetHeadingLevel(0);
        prn->CreateColumn(1, 1, 2);
        prn->WriteLineColumn(1, -1, QStringLiteral("Head"));
        prn->WriteLineColumn(1, -1, QStringLiteral("Cell"));
        prn->BeginTable();
        prn->BeginTableRow(true);
        prn->BeginTableCell();
        prn->WriteLine(1, -1, QStringLiteral("Own"));
        prn->EndTableCell();
        prn->BeginPageFurniture();
        prn->WriteLine(1, -1, QStringLiteral("Repeated heading"));
        prn->EndPageFurniture();
        prn->EndTable();
        prn->DrawBox(1, 1, 2, 2, 1);
        prn->NewPage();
        const QStringList kinds =
            KindNames(Page(1)).filter(QRegularExpression(QStringLiteral("Tag|Artifact")));
        if (!tagged) {
            EXPECT_TRUE(kinds.isEmpty()) << kinds.join(QLatin1Char(' ')).toStdString();
        } else {
            QStringList roles;
            for (const QString& line : Dumped(Page(1)))
                if (line.startsWith(QStringLiteral("commBeginTag")) ||
                    line.startsWith(QStringLiteral("commBeginArtifact")))
                    roles << line.section(QLatin1Char('='), 1, 1).section(QLatin1Char(' '), 0, 0);
            EXPECT_EQ(roles.join(QLatin1Char(' ')).toStdString(),
                      "H2 Table TR TH TR TD Table TR TH pagination layout pagination");
            EXPECT_EQ(kinds.count(QStringLiteral("commBeginTag")), kinds.count(QStringLiteral("commEndTag")));
        }
        prn->Abort();
    }
}

// Through the print object into a PDF file: links with their addresses on their pages and the outline
// nested by level, in untagged and tagged files; the untagged one has no structure.
TEST(LinksAndTagsPdf, LinksAndOutlineLeadWhereTheyShould) {
    QTemporaryDir dir;
    for (const bool tagged : {false, true}) {
        SCOPED_TRACE(tagged);
        const QString file =
            dir.filePath(tagged ? QStringLiteral("tagged.pdf") : QStringLiteral("plain.pdf"));
        {
            TPdfRun run(file);
            run.prn.PdfTagged = tagged;
            WriteSampleReport(run.prn);
            EXPECT_TRUE(run.platform.Messages.isEmpty()) << run.platform.Messages.join(u'\n').toStdString();
        }
        EXPECT_QPDF_PASSES(file);
        const QJsonObject json = QpdfJson(file);
        EXPECT_EQ(OutlineTree(json.value(QStringLiteral("outlines")).toArray()).toStdString(),
                  "Resumen@1[Cuotas@1[Continua@2]]");
        EXPECT_EQ(LinkUris(json), QStringList({"1:u:https://vantrel.example/"}));
        const QJsonObject catalog = QpdfObject(json, QStringLiteral("1 0 R")).toObject();
        EXPECT_EQ(catalog.contains(QStringLiteral("/StructTreeRoot")), tagged);
    }
}

// Tagged, the structure follows what was written: a heading, paragraphs, one table over two pages whose
// first row is the heading row, the described picture as a figure; the header, footer, page numbers,
// rule, boxes and the undescribed picture are not in it. It passes the PDF/UA checks, and asked for with
// PDF/A-1b, Preflight too.
TEST(LinksAndTagsPdf, TaggedRunReadsAsItsStructure) {
    REQUIRE_PIKEPDF();
    QTemporaryDir dir;
    for (const bool pdfa : {false, true}) {
        SCOPED_TRACE(pdfa);
        const QString file = dir.filePath(pdfa ? QStringLiteral("both.pdf") : QStringLiteral("ua.pdf"));
        {
            TPdfRun run(file);
            run.prn.PdfUa = true;
            run.prn.PdfLanguage = QStringLiteral("es-ES");
            if (pdfa) run.platform.QtPrinter().QtPrinter().setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
            WriteSampleReport(run.prn);
            EXPECT_TRUE(run.platform.Messages.isEmpty()) << run.platform.Messages.join(u'\n').toStdString();
        }
        EXPECT_QPDF_PASSES(file);
        EXPECT_PDFUA_PASSES(file);
        if (pdfa && !PdfBoxClassPath().isEmpty()) EXPECT_PREFLIGHT_PASSES(file);
        const QString structure = StructureText(file);
        EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*H1\\b")), 1) << structure.toStdString();
        EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*Table\\b")), 1);
        EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*TR\\b")), 4);
        EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*TH\\b")), 2);
        EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*TD\\b")), 6);
        EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*Figure\\b")), 1);
        EXPECT_TRUE(structure.contains(QStringLiteral("300.00")));
        for (const char* furniture : {"Cabecera", "Pie de pagina", "Pagina"})
            EXPECT_FALSE(structure.contains(QLatin1String(furniture))) << furniture;
    }
}

// The library's table, tagged: a Table of one heading row and a row a call, every row a cell a column
// (the empty one too), a wrapped cell read whole in its cell, the heading repeated on later pages and
// the shading and rule left out of the structure; the pages read as the untagged ones do.
TEST(LinksAndTagsPdf, TheLibrarysTableIsATableOfItsRows) {
    REQUIRE_PIKEPDF();
    QTemporaryDir dir;
    const auto print = [&](const QString& name, bool tagged) {
        const QString file = dir.filePath(name);
        TPdfRun run(file);
        run.prn.PdfUa = tagged;
        run.prn.PdfLanguage = QStringLiteral("es-ES");
        run.prn.Start();
        run.prn.SetDetailTopBottom(1.0f, 4.0f);
        run.prn.SetTopOfPage();
        TKpTable table(run.prn);
        table.AddColumn(QStringLiteral("Fecha"), 1.2f, 0);
        table.AddColumn(QStringLiteral("Concepto"), 2.0f, 0);
        table.AddColumn(QStringLiteral("Importe"), 1.2f, 2);
        table.SetAlternateShading(0xEEEEEE);
        table.SetHeadingRule(2);
        for (int i = 1; i <= 30; ++i) {
            const QString item = i == 9 ? QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve")
                                        : QStringLiteral("item %1").arg(i);
            table.AddRow({QStringLiteral("d%1").arg(i), item, i == 5 ? QString() : QString::number(i)});
        }
        table.End();
        const int pages = run.prn.PageCount;
        EXPECT_TRUE(run.prn.Quit()) << run.prn.LastError().toStdString();
        EXPECT_TRUE(run.platform.Messages.isEmpty()) << run.platform.Messages.join(u'\n').toStdString();
        EXPECT_GE(pages, 2);
        return file;
    };
    const QString tagged = print(QStringLiteral("tagged.pdf"), true);
    const QString plain = print(QStringLiteral("plain.pdf"), false);
    EXPECT_QPDF_PASSES(tagged);
    EXPECT_PDFUA_PASSES(tagged);

    const QString structure = StructureText(tagged);
    EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*Table\\b")), 1) << structure.toStdString();
    EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*TR\\b")), 31);
    EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*TH\\b")), 3) << "the repeated headings are furniture";
    EXPECT_EQ(Count(structure, QStringLiteral("(?m)^\\s*TD\\b")), 90) << "the empty cell is a cell";
    // The wrapped cell's lines are one cell's text, in order (poppler joins a cell's lines without a
    // space; a reader that places them, as a screen reader's host does, breaks the line there).
    const QString flat = QString(structure).remove(QRegularExpression(QStringLiteral("\\s+")));
    EXPECT_TRUE(flat.contains(QStringLiteral("TD\"d9\"TD\"unodostrescuatrocincoseissieteochonueve\"TD\"9\"")))
        << structure.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("TD\"d5\"TD\"item5\"TDTR"))) << "the empty cell";

    // The same pages as without tags.
    const auto text = [](const QString& file) {
        return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    };
    const auto taggedText = text(tagged);
    ASSERT_TRUE(taggedText.has_value());
    EXPECT_EQ(*taggedText, text(plain).value_or(""));
}
