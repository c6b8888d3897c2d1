// SPDX-License-Identifier: MIT
// A batch of PDF files from a CSV file: one payment receipt for each row. The first line names the
// columns (cliente, importe, vencimiento, in any order); fields may be quoted ("Ruiz, Ana"), with ""
// for a quote inside. Receipt N (the N-th row) goes into OUTDIR/recibo-N.pdf: file names never come
// from the file's contents. A row that cannot be read (a missing field, an amount that is not a number)
// is reported with its line number and skipped; the others are still written, and the program exits 1.
// The PDF files are tagged and accessible (PDF/UA-1, in Spanish).
// Usage: csv_batch FILE.csv OUTDIR
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/print_object.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>
#include <cstdio>
#include <optional>

using namespace vantrel;

namespace {

// The fields of one CSV record; nothing when a quote is left open. A record's quoted field may hold line
// breaks, so more lines are read from `in` while a quote is open; `lineNumber` counts them.
std::optional<QStringList> ReadRecord(QTextStream& in, QString line, int& lineNumber) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (;;) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted) {
                if (c != u'"')
                    field += c;
                else if (i + 1 < line.size() && line[i + 1] == u'"')
                    field += line[++i];
                else
                    quoted = false;
            } else if (c == u'"') {
                quoted = true;
            } else if (c == u',') {
                fields << field;
                field.clear();
            } else if (c != u'\r') {
                field += c;
            }
        }
        if (!quoted) break;
        if (in.atEnd()) return std::nullopt;
        field += u'\n';
        line = in.readLine();
        ++lineNumber;
    }
    fields << field;
    return fields;
}

struct TReceipt {
    QString Customer;
    double Amount = 0;
    QString Due;
};

bool WriteReceipt(TKpPrintObject& prn, int number, const TReceipt& receipt) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    prn.Title = QStringLiteral("Recibo %1").arg(number);
    prn.Start();
    prn.SetMargins(0.75f, 10.25f, 0.75f, 7.75f);
    prn.SetDetailTopBottom(1.0f, 10.0f);
    prn.SetTopOfPage();
    prn.SetFontInformation(QStringLiteral("Arial"), 16, fsBold);
    prn.SetHeadingLevel(1);
    prn.WriteLineCenter(-1, QStringLiteral("Recibo n.º %1").arg(number));
    prn.SetHeadingLevel(0);
    prn.SetFontInformation(QStringLiteral("Times New Roman"), 12, 0);
    prn.NextLine();
    prn.CreateColumn(1, 0.75f, 1.8f);
    prn.CreateColumn(2, 2.55f, 5.0f);
    const QString fields[][2] = {
        {QStringLiteral("Cliente:"), receipt.Customer},
        {QStringLiteral("Importe:"), spanish.toString(receipt.Amount, 'f', 2) + " EUR"},
        {QStringLiteral("Vencimiento:"), receipt.Due}};
    for (const auto& field : fields) {
        prn.WriteLineColumn(1, -1, field[0]);
        prn.WriteLineColumnWrap(2, -2, field[1], false, true);
    }
    return prn.Quit();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: csv_batch FILE.csv OUTDIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile csv(QString::fromLocal8Bit(argv[1]));
    if (!csv.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "csv_batch: %s: %s\n", argv[1], qPrintable(csv.errorString()));
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "csv_batch: cannot make the folder %s\n", argv[2]);
        return 2;
    }

    QTextStream in(&csv); // UTF-8
    int lineNumber = 1;
    const auto heading = ReadRecord(in, in.readLine(), lineNumber);
    const qsizetype customerAt = heading ? heading->indexOf(QStringLiteral("cliente")) : -1;
    const qsizetype amountAt = heading ? heading->indexOf(QStringLiteral("importe")) : -1;
    const qsizetype dueAt = heading ? heading->indexOf(QStringLiteral("vencimiento")) : -1;
    if (customerAt < 0 || amountAt < 0 || dueAt < 0) {
        std::fprintf(stderr,
                     "csv_batch: %s: the first line must name the columns cliente, importe and vencimiento\n",
                     argv[1]);
        return 2;
    }

    TQtPlatform platform;
    platform.SetInteractive(false);
    SetCurrentPlatform(&platform);
    platform.QtPrinter().SelectPdfOutput();
    int written = 0, failed = 0, number = 0;
    {
        TKpPrintObject prn;
        prn.Preview = false;
        prn.ShowPrintDialog = false;
        prn.ShowProgress = false;
        prn.PdfUa = true;
        prn.PdfLanguage = QStringLiteral("es-ES");
        prn.SetErrorHandler(
            [](const QString& text) { std::fprintf(stderr, "csv_batch: %s\n", qPrintable(text)); });
        while (!in.atEnd()) {
            const int firstLine = ++lineNumber;
            const QString line = in.readLine();
            if (line.trimmed().isEmpty()) continue;
            ++number;
            const auto record = ReadRecord(in, line, lineNumber);
            const auto bad = [&](const char* why) {
                std::fprintf(stderr, "csv_batch: %s, line %d: %s; receipt %d not written\n", argv[1],
                             firstLine, why, number);
                ++failed;
            };
            if (!record) {
                bad("a quote is not closed");
                break;
            }
            if (record->size() != heading->size()) {
                bad("another number of fields than the first line");
                continue;
            }
            TReceipt receipt;
            receipt.Customer = record->at(customerAt).trimmed();
            receipt.Due = record->at(dueAt).trimmed();
            bool isNumber = false;
            receipt.Amount = record->at(amountAt).trimmed().toDouble(&isNumber); // a dot for decimals
            if (!isNumber || receipt.Customer.isEmpty()) {
                bad(isNumber ? "no customer" : "the amount is not a number");
                continue;
            }
            const QString file = out.absoluteFilePath(QStringLiteral("recibo-%1.pdf").arg(number));
            platform.QtPrinter().SetPdfFile(file);
            if (WriteReceipt(prn, number, receipt)) {
                std::printf("csv_batch: wrote %s\n", qPrintable(file));
                ++written;
            } else {
                std::fprintf(stderr, "csv_batch: %s was not written: %s\n", qPrintable(file),
                             qPrintable(prn.LastError()));
                ++failed;
            }
        }
    }
    SetCurrentPlatform(nullptr);
    std::printf("csv_batch: %d written, %d failed\n", written, failed);
    return failed == 0 ? 0 : 1;
}
