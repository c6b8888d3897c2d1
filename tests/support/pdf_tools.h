// SPDX-License-Identifier: MIT
// Reading back PDF files the printer wrote, with poppler's command-line tools, qpdf, Debian's PDFBox
// (its PDF/A-1b validator and its text extraction) and the PDF/UA-1 checker of the test scripts.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vantrel::testing {

// A tool's standard output; nothing when the tool is not installed or does not finish.
inline std::optional<QByteArray> RunTool(const QString& tool, const QStringList& arguments,
                                         QByteArray* errors = nullptr) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(60000)) return std::nullopt;
    if (errors) *errors = process.readAllStandardError();
    return process.readAllStandardOutput();
}

#define REQUIRE_POPPLER()                                                                                    \
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())                                \
    GTEST_SKIP() << "poppler-utils is not installed"

// Page 1 of a PDF file as pixels at this resolution.
inline QImage Render(const QString& pdf, int dpi) {
    const QString stem = pdf + QStringLiteral(".render");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Pixels of two renderings of the same size that differ clearly (by more than 96 in any channel), not
// just at a glyph edge's shade.
inline qint64 DifferingPixels(const QImage& a, const QImage& b) {
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d =
                std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                          std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (d > 96) ++differing;
        }
    }
    return differing;
}

// What qpdf --check finds wrong with a PDF file: nothing when it passes (qpdf's warnings count as
// faults too), else its report.
inline QString QpdfProblems(const QString& pdf) {
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty()) return QStringLiteral("qpdf is not installed (scripts/setup.sh installs it)");
    QProcess process;
    process.start(qpdf, {QStringLiteral("--check"), pdf});
    if (!process.waitForFinished(120000)) return QStringLiteral("qpdf --check did not finish");
    const QString report =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? QString() : report;
}

#define EXPECT_QPDF_PASSES(pdf)                                                                              \
    do {                                                                                                     \
        const QString problems = vantrel::testing::QpdfProblems(pdf);                                        \
        EXPECT_TRUE(problems.isEmpty()) << "qpdf --check " << (pdf).toStdString() << ":\n"                   \
                                        << problems.toStdString();                                           \
    } while (false)

// The words of a PDF file's first page with their boxes in points, as pdftotext -bbox finds them.
struct TWordBox {
    QString Text;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};
inline std::vector<TWordBox> PageWords(const QString& pdf) {
    std::vector<TWordBox> words;
    const auto out = RunTool(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                              QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!out) return words;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    for (auto match = word.globalMatch(QString::fromUtf8(*out)); match.hasNext();) {
        const auto m = match.next();
        words.push_back(TWordBox{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// The text of a PDF file as pdftotext lays it out.
inline QString PageText(const QString& pdf) {
    const auto out =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return out ? QString::fromUtf8(*out) : QString();
}

// The class path of Debian's PDFBox 2 with its validator (Preflight) and tools, and what they need on a
// current Java (javax.activation, javax.xml.bind); empty when java or one of them is not installed.
inline QString PdfBoxClassPath() {
    static const QString path = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty()) return QString();
        QStringList jars;
        for (const char* jar :
             {"preflight.jar", "pdfbox2.jar", "fontbox2.jar", "xmpbox.jar", "commons-logging.jar",
              "javax.activation.jar", "jaxb-api.jar", "pdfbox2-tools.jar"}) {
            const QString file = QStringLiteral("/usr/share/java/") + QLatin1String(jar);
            if (!QFileInfo::exists(file)) return QString();
            jars << file;
        }
        return jars.join(QLatin1Char(':'));
    }();
    return path;
}

#define REQUIRE_PDFBOX()                                                                                     \
    if (vantrel::testing::PdfBoxClassPath().isEmpty())                                                       \
    GTEST_SKIP() << "java or Debian's PDFBox is not installed (scripts/setup.sh installs them)"

// Runs a PDFBox class; its exit code, and its output and errors together in report.
inline int RunPdfBox(const QStringList& arguments, QString* report) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStandardPaths::findExecutable(QStringLiteral("java")),
                  QStringList{QStringLiteral("-cp"), PdfBoxClassPath()} + arguments);
    const bool finished = process.waitForFinished(180000);
    if (report) *report = QString::fromUtf8(process.readAll());
    if (!finished) {
        process.kill();
        process.waitForFinished();
        if (report) *report += QStringLiteral("\n(did not finish)");
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// What PDFBox's PDF/A-1b validator finds wrong with a file: nothing when it is valid, else its report.
inline QString PreflightProblems(const QString& pdf) {
    QString report;
    const int code = RunPdfBox({QStringLiteral("org.apache.pdfbox.preflight.Validator_A1b"), pdf}, &report);
    return code == 0 && report.contains(QStringLiteral("is a valid PDF/A-1b file")) ? QString() : report;
}

#define EXPECT_PREFLIGHT_PASSES(pdf)                                                                         \
    do {                                                                                                     \
        const QString problems = vantrel::testing::PreflightProblems(pdf);                                   \
        EXPECT_TRUE(problems.isEmpty()) << "Preflight " << (pdf).toStdString() << ":\n"                      \
                                        << problems.toStdString();                                           \
    } while (false)

// The text of a PDF file as PDFBox extracts it (in the order of the page's content, as its ExtractText
// does by default); empty when it fails.
inline QString PdfBoxText(const QString& pdf) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("text.txt"));
    QString report;
    if (RunPdfBox({QStringLiteral("org.apache.pdfbox.tools.ExtractText"), QStringLiteral("-encoding"),
                   QStringLiteral("UTF-8"), pdf, out},
                  &report) != 0)
        return {};
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The PDF/UA-1 checker of the test scripts (tests/scripts/lib/pdfua_check.py, on Debian's pikepdf): its
// exit code (0 passes, 1 rules broken, 2 unreadable; -1 when it cannot run) and its report.
inline QString PdfUaChecker() {
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/tests/scripts/lib/pdfua_check.py");
}
inline bool PikepdfInstalled() {
    static const bool installed = [] {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"), QStringLiteral("import pikepdf")});
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }();
    return installed;
}
inline int RunPdfUaCheck(const QString& pdf, QString* report) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/python3"), {PdfUaChecker(), pdf});
    const bool finished = process.waitForFinished(180000);
    if (report) *report = QString::fromUtf8(process.readAll());
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

#define REQUIRE_PIKEPDF()                                                                                    \
    if (!vantrel::testing::PikepdfInstalled())                                                               \
    GTEST_SKIP() << "Debian's python3-pikepdf is not installed (scripts/setup.sh installs it)"

#define EXPECT_PDFUA_PASSES(pdf)                                                                             \
    do {                                                                                                     \
        QString report;                                                                                      \
        EXPECT_EQ(vantrel::testing::RunPdfUaCheck(pdf, &report), 0)                                          \
            << "pdfua_check.py " << (pdf).toStdString() << ":\n"                                             \
            << report.toStdString();                                                                         \
    } while (false)

} // namespace vantrel::testing
