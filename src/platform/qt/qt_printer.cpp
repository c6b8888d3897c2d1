// SPDX-License-Identifier: MIT
// The Qt printer: destination, jobs, printable area and the paper-code settings record.
#include <vantrel/platform/qt/qt_printer.h>

#include "platform/output_file.h"
#include "platform/qt/pdf_canvas.h"
#include "platform/qt/pdf_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TPrinterTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TQtPrinter)
};

constexpr std::int16_t kCustomPaperCode = 256;
// Codes whose sheet in the paper table is not the one Qt's own code mapping gives: code 12 is
// 250 x 354 mm (Qt maps it to JIS B4, 257 x 364 mm) and code 14, Folio, is 8.5 x 13 in (Qt has no
// page size for it but the German legal fanfold of that size).
constexpr int kCodeB4 = 12;
constexpr int kCodeFolio = 14;

// The longest name offered, in characters and in bytes (the ".pdf" added keeps it within the 255 bytes
// a file name may have).
constexpr qsizetype kMaxTitleChars = 120;
constexpr qsizetype kMaxTitleBytes = 251;

// Marks that change the order in which a name is shown (U+202E shows "report.pdf" as "fdp.troper"):
// a name offered must read as it is.
bool IsBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// A file name made from a job title: no path separators, control or reserved characters, no
// bidirectional controls, no leading dot, no trailing blank or dot; cut between characters as the
// reader sees them, so no pair of surrogates (or accent and letter) is cut in two.
QString FileNameFromTitle(const QString& title) {
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title[i];
        if (c.isHighSurrogate() && i + 1 < title.size() && title[i + 1].isLowSurrogate()) {
            name += c;
            name += title[++i];
        } else if (IsBidiControl(c.unicode())) {
            continue;
        } else {
            name += (c.unicode() < 32 || c.isSurrogate() || reserved.contains(c)) ? QLatin1Char('_') : c;
        }
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.size() > kMaxTitleChars || name.toUtf8().size() > kMaxTitleBytes) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
        qsizetype cut = 0;
        for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
            if (next > kMaxTitleChars || QStringView(name).left(next).toUtf8().size() > kMaxTitleBytes) break;
            cut = next;
        }
        name.truncate(cut);
    }
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == QLatin1Char('.')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("report") : name;
}

// The file a job with this title writes when no file was chosen: in the documents folder (the current
// one when there is none), named after the title.
QString DefaultPdfFile(const QString& title) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::currentPath();
    return QDir(folder).filePath(FileNameFromTitle(title) + QStringLiteral(".pdf"));
}

// Qt hands a finished job to CUPS and drops the scheduler's answer, so a job the scheduler never got
// (it stopped while the job was drawn) would vanish unnoticed. libcups, loaded by Qt's print plugin,
// keeps the last answer for this thread: empty when the job was accepted, else the reason.
QString CupsSubmitError() {
#if __has_include(<dlfcn.h>)
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!cups) return {};
    const auto lastError = reinterpret_cast<int (*)()>(dlsym(cups, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<const char* (*)()>(dlsym(cups, "cupsLastErrorString"));
    QString error;
    // IPP status codes up to 0xFF are successes.
    if (lastError && lastError() > 0xFF) {
        const char* text = lastErrorString ? lastErrorString() : nullptr;
        error = text && *text ? QString::fromLocal8Bit(text) : TPrinterTexts::tr("the job was refused");
    }
    dlclose(cups);
    return error;
#else
    return {};
#endif
}

// The version the printer's own writer gives a file asked for in this one; nothing for a version it
// does not write (newer Qt versions know more), whose jobs Qt's engine takes.
std::optional<TPdfVersion> OwnPdfVersion(QPagedPaintDevice::PdfVersion version) {
    switch (version) {
    case QPagedPaintDevice::PdfVersion_1_4:
        return TPdfVersion::V1_4;
    case QPagedPaintDevice::PdfVersion_A1b:
        return TPdfVersion::A1b;
    case QPagedPaintDevice::PdfVersion_1_6:
        return TPdfVersion::V1_6;
    default:
        return std::nullopt;
    }
}

} // namespace

TQtPrinter::TQtPrinter()
    : printer_(QPrinter::HighResolution), canvas_(&printer_),
      pdfCanvas_(std::make_unique<TPdfCanvas>(&printer_)) {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull() || !SelectPrinter(defaultPrinter.printerName())) SelectPdfOutput();
    UsePrintableArea();
}

TQtPrinter::~TQtPrinter() {
    if (Printing()) Abort();
}

bool TQtPrinter::SelectPrinter(const QString& name) {
    if (Printing() || name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name)) return false;
    // An empty output file turns file output off and goes back to the native (CUPS) engine.
    printer_.setOutputFileName(QString());
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(name);
    UsePrintableArea();
    return printer_.outputFormat() == QPrinter::NativeFormat && printer_.printerName() == name;
}

void TQtPrinter::SelectPdfOutput() {
    if (Printing()) return;
    printer_.setOutputFormat(QPrinter::PdfFormat);
    UsePrintableArea();
}

bool TQtPrinter::PrintsToPdf() const {
    return printer_.outputFormat() == QPrinter::PdfFormat;
}

void TQtPrinter::SetPdfFile(const QString& path) {
    pdfFile_ = path;
    pdfWorkFile_.clear();
}

void TQtPrinter::SetPdfWorkFile(const QString& path) {
    pdfWorkFile_ = path;
}

QString TQtPrinter::PdfFile() const {
    return pdfFile_.isEmpty() ? DefaultPdfFile(Title) : pdfFile_;
}

QString TQtPrinter::OutputFileFor(const QString& title) const {
    if (!PrintsToPdf()) return {};
    return pdfFile_.isEmpty() ? DefaultPdfFile(title) : pdfFile_;
}

void TQtPrinter::UsePrintableArea() {
    if (Printing()) return;
    // Qt's default margins (10 pt) are not the device's; the minimum margins are its unprintable area.
    printer_.setFullPage(false);
    const QPageLayout layout = printer_.pageLayout();
    if (layout.margins() != layout.minimumMargins())
        printer_.setPageMargins(layout.minimumMargins(), layout.units());
}

bool TQtPrinter::Printing() const {
    return pdf_ || (painter_ && painter_->isActive());
}

bool TQtPrinter::WritesOwnPdf() const {
    return pdf_ || (!Printing() && PrintsToPdf() && pdfWriter_ == TPdfWriter::Own &&
                    OwnPdfVersion(printer_.pdfVersion()));
}

TCanvas& TQtPrinter::Canvas() {
    // Outside a job too, so what is measured before a job is measured as the job draws it.
    if (WritesOwnPdf()) return *pdfCanvas_;
    return canvas_;
}

bool TQtPrinter::BeginDoc() {
    lastError_.clear();
    if (Printing()) {
        lastError_ = TPrinterTexts::tr("A print job is already running.");
        return false;
    }
    UsePrintableArea();
    printer_.setDocName(Title);
    jobPdfFile_.clear();
    jobWritePath_.clear();
    jobFile_.reset();
    if (PrintsToPdf()) {
        jobPdfFile_ = PdfFile();
        jobWritePath_ = pdfWorkFile_;
        if (jobWritePath_.isEmpty()) {
            // Written beside the file and put in its place at the end: a job that fails or is stopped
            // leaves the file as it was.
            auto file = std::make_unique<TOutputFile>(jobPdfFile_);
            if (!file->Open(TOutputFile::TFill::ByPath)) {
                lastError_ = TPrinterTexts::tr("Cannot write the PDF file \"%1\" (%2).")
                                 .arg(ShownPath(jobPdfFile_), file->Reason());
                jobPdfFile_.clear();
                return false;
            }
            jobWritePath_ = file->WritePath();
            jobFile_ = std::move(file);
        }
        printer_.setOutputFileName(jobWritePath_);
    }
    if (WritesOwnPdf()) {
        auto document = std::make_unique<TPdfDocument>();
        if (pdfWorker_) document->SetWorkerThread(*pdfWorker_);
        // A tagged file shows its title in place of its name, so one without a title takes the name of
        // the file it becomes, not of the temporary one it is written into.
        QString title = Title;
        if (PdfTagged()) {
            document->SetTagging(TPdfTagging{true, pdfUa_, PdfLanguage()});
            if (title.trimmed().isEmpty()) title = QFileInfo(jobPdfFile_).completeBaseName();
        }
        if (!document->Open(jobWritePath_, title, TPdfDocument::kDefaultLevel,
                            *OwnPdfVersion(printer_.pdfVersion()))) {
            lastError_ = TPrinterTexts::tr("Cannot write the PDF file \"%1\" (%2).")
                             .arg(ShownPath(jobPdfFile_), document->Error());
            jobPdfFile_.clear();
            jobWritePath_.clear();
            jobFile_.reset();
            return false;
        }
        pdf_ = std::move(document);
        pdfCanvas_->SetDocument(pdf_.get(), printer_.colorMode() == QPrinter::GrayScale);
        pdfCanvas_->BeginPage();
        page_ = 1;
        return true;
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer_)) {
        lastError_ =
            PrintsToPdf()
                ? TPrinterTexts::tr("Cannot write the PDF file \"%1\".").arg(ShownPath(jobPdfFile_))
                : TPrinterTexts::tr("Cannot start a print job on \"%1\".").arg(printer_.printerName());
        jobPdfFile_.clear();
        jobWritePath_.clear();
        jobFile_.reset();
        return false;
    }
    painter_ = std::move(painter);
    canvas_.SetPainter(painter_.get());
    page_ = 1;
    return true;
}

void TQtPrinter::NewPage() {
    if (!Printing()) return;
    if (pdf_) {
        pdfCanvas_->BeginPage();
        ++page_;
        return;
    }
    printer_.newPage();
    ++page_;
}

bool TQtPrinter::EndDoc() {
    if (pdf_) {
        pdfCanvas_->SetDocument(nullptr, false);
        bool ok = pdf_->Close();
        if (!ok)
            lastError_ = TPrinterTexts::tr("The PDF file \"%1\" could not be written (%2).")
                             .arg(ShownPath(jobPdfFile_), pdf_->Error());
        pdf_.reset();
        ok = ok && CommitJobFile();
        JobEnded(ok);
        return ok;
    }
    if (!painter_) return false;
    canvas_.SetPainter(nullptr);
    bool ok = painter_->end();
    painter_.reset();
    if (ok && !jobWritePath_.isEmpty() && QFileInfo(jobWritePath_).size() == 0) ok = false;
    const QString refused = ok && !PrintsToPdf() ? CupsSubmitError() : QString();
    if (!refused.isEmpty()) {
        ok = false;
        lastError_ = TPrinterTexts::tr("The printing system did not take the job (%1).").arg(refused);
    } else if (!ok) {
        lastError_ =
            jobPdfFile_.isEmpty()
                ? TPrinterTexts::tr("The print job could not be finished.")
                : TPrinterTexts::tr("The PDF file \"%1\" could not be written.").arg(ShownPath(jobPdfFile_));
    } else {
        ok = CommitJobFile();
    }
    JobEnded(ok);
    return ok;
}

bool TQtPrinter::CommitJobFile() {
    if (!jobFile_) return true;
    const bool ok = jobFile_->Commit();
    if (!ok)
        lastError_ = TPrinterTexts::tr("The PDF file \"%1\" could not be written (%2).")
                         .arg(ShownPath(jobPdfFile_), jobFile_->Reason());
    jobFile_.reset();
    return ok;
}

void TQtPrinter::JobEnded(bool ok) {
    if (ok) {
        lastJobFile_ = jobPdfFile_;
        ++endedJobs_;
    }
    // A job that failed leaves the file as it was: what it wrote goes.
    jobFile_.reset();
    jobPdfFile_.clear();
    jobWritePath_.clear();
}

void TQtPrinter::Abort() {
    if (pdf_) {
        pdfCanvas_->SetDocument(nullptr, false);
        pdf_->Abort();
        pdf_.reset();
    } else if (painter_) {
        canvas_.SetPainter(nullptr);
        // Qt's PDF and CUPS engines cannot abort a job: it is ended here. What it wrote into a file is
        // removed; a CUPS queue receives the pages drawn so far.
        printer_.abort();
        painter_->end();
        painter_.reset();
        // Only a file of its own: the path may name a device or a pipe.
        if (!jobWritePath_.isEmpty() && QFileInfo(jobWritePath_).isFile() &&
            !QFileInfo(jobWritePath_).isSymLink())
            QFile::remove(jobWritePath_);
    } else {
        return;
    }
    ++abortedJobs_;
    jobFile_.reset();
    jobPdfFile_.clear();
    jobWritePath_.clear();
}

bool TQtPrinter::SetPdfLanguage(const QString& tag) {
    if (!tag.isEmpty() && !IsPdfLanguageTag(tag)) return false;
    pdfLanguage_ = tag;
    return true;
}

bool TQtPrinter::SetTaggedOutput(const TTaggedOutput& tagged) {
    if (!SetPdfLanguage(tagged.Language)) return false;
    pdfTagged_ = tagged.Tagged;
    pdfUa_ = tagged.Ua;
    return true;
}

QString TQtPrinter::PdfLanguage() const {
    if (!pdfLanguage_.isEmpty()) return pdfLanguage_;
    // "es_ES" as "es-ES"; the C locale's texts are American English.
    const QLocale locale;
    if (locale.language() == QLocale::C) return QStringLiteral("en-US");
    QString tag = locale.name();
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    return IsPdfLanguageTag(tag) ? tag : QStringLiteral("en-US");
}

QRect TQtPrinter::PaintRect() const {
    return printer_.pageLayout().paintRectPixels(printer_.resolution());
}

int TQtPrinter::PageWidth() {
    UsePrintableArea();
    return PaintRect().width();
}

int TQtPrinter::PageHeight() {
    UsePrintableArea();
    return PaintRect().height();
}

std::int16_t TQtPrinter::PaperCodeOf(const QPageSize& size) {
    if (!size.isValid()) return kCustomPaperCode;
    switch (size.id()) {
    case QPageSize::B4:
        return kCodeB4;
    case QPageSize::FanFoldGermanLegal:
        return kCodeFolio;
    case QPageSize::Custom:
        return kCustomPaperCode;
    default:
        break;
    }
    const int code = size.windowsId();
    return code > 0 && code <= INT16_MAX ? std::int16_t(code) : kCustomPaperCode;
}

std::optional<QPageSize> TQtPrinter::PageSizeOfCode(int code) {
    if (code == kCodeB4) return QPageSize(QPageSize::B4);
    if (code == kCodeFolio) return QPageSize(QPageSize::FanFoldGermanLegal);
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom) return std::nullopt;
    return QPageSize(id);
}

TDevMode TQtPrinter::GetDevMode() const {
    TDevMode mode;
    mode.Fields = DM_ORIENTATION | DM_PAPERSIZE;
    const QPageLayout layout = printer_.pageLayout();
    mode.PaperSize = PaperCodeOf(layout.pageSize());
    mode.Orientation =
        layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    bool colourDevice = true;
    if (!PrintsToPdf()) {
        const QList<QPrinter::ColorMode> modes =
            QPrinterInfo::printerInfo(printer_.printerName()).supportedColorModes();
        colourDevice = modes.isEmpty() || modes.contains(QPrinter::Color);
    }
    if (colourDevice && printer_.colorMode() == QPrinter::Color) mode.Fields |= DM_COLOR;
    return mode;
}

void TQtPrinter::SetDevMode(const TDevMode& mode) {
    if (mode.Fields & DM_PAPERSIZE) {
        if (const auto size = PageSizeOfCode(mode.PaperSize)) printer_.setPageSize(*size);
    }
    if (mode.Fields & DM_ORIENTATION)
        printer_.setPageOrientation(mode.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    UsePrintableArea();
}

QString TQtPrinter::Name() const {
    return PrintsToPdf() ? PdfFile() : printer_.printerName();
}

} // namespace vantrel
