// SPDX-License-Identifier: MIT
// Reading back PDF files the printer wrote, with poppler's command-line tools.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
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

} // namespace vantrel::testing
