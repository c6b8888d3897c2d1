// Reading back PDF files the printer wrote, with poppler's command-line tools.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <optional>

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

// The text of a PDF file as pdftotext lays it out.
inline QString PageText(const QString& pdf) {
    const auto out =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return out ? QString::fromUtf8(*out) : QString();
}

} // namespace vantrel::testing
