// SPDX-License-Identifier: MIT
/// @file
/// The Qt printer: jobs on a CUPS queue (the system's default or a chosen one) or, with no printer
/// installed, into a PDF file; its canvas, printable area and paper-code settings record.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/printer.h>
#include <vantrel/platform/qt/qt_canvas.h>

#include <QPageSize>
#include <QPrinter>
#include <memory>
#include <optional>

namespace vantrel {

class TPdfCanvas;
class TPdfDocument;
class TOutputFile;

/// A printer on Qt's QPrinter: a CUPS queue, or a PDF file that it writes itself or through Qt.
class VANTREL_EXPORT TQtPrinter : public TPrinter {
public:
    /// Starts on the system's default queue, or on PDF output when there is none.
    TQtPrinter();
    ~TQtPrinter() override;
    TQtPrinter(const TQtPrinter&) = delete;
    TQtPrinter& operator=(const TQtPrinter&) = delete;

    /// Prints on the named CUPS queue; false (and nothing changed) when there is no such queue.
    bool SelectPrinter(const QString& name);
    /// Prints into the PDF file PdfFile().
    void SelectPdfOutput();
    /// True when jobs go into a PDF file rather than to a queue.
    bool PrintsToPdf() const;
    /// The PDF file's path; empty brings back the default: the documents folder (or the current one
    /// when there is none) and the job's title, or "report", as the file name. A job writes beside the
    /// file and puts it in the file's place only when it ends well: a job that fails or is aborted
    /// leaves the file as it was. A device, FIFO or descriptor (/dev/stdout) is written into as it
    /// stands.
    ///@{
    void SetPdfFile(const QString& path);
    QString PdfFile() const;
    ///@}
    /// The next jobs write into this file as it stands: a file of the caller's own making, which the
    /// caller puts in place itself (a temporary file committed together with other outputs). The file
    /// the jobs are named after stays PdfFile(). SetPdfFile() goes back to writing beside the file.
    void SetPdfWorkFile(const QString& path);
    /// Who writes PDF files: the printer itself (the default), or Qt's PDF engine. Takes effect at the
    /// next job. The printer writes the PDF versions Qt's printer is asked for (QPrinter::setPdfVersion:
    /// 1.4, 1.6 and PDF/A-1b); a version it does not know goes to Qt's engine.
    enum class TPdfWriter {
        Own, ///< the printer's own writer: compressed text with embedded font subsets
        Qt   ///< Qt's PDF engine
    };
    /// Chooses the PDF writer, and says which one is chosen.
    ///@{
    void SetPdfWriter(TPdfWriter writer) { pdfWriter_ = writer; }
    TPdfWriter PdfWriter() const { return pdfWriter_; }
    ///@}
    /// Whether the own writer compresses and writes finished pages on a second thread (by default where
    /// there are two cores or more); the file is the same either way. Taken at the next job.
    void SetPdfWorkerThread(bool on) { pdfWorker_ = on; }

    /// Tagged PDF from the own writer (off by default; off, files are as they always were): a
    /// structure tree from what the canvas is told (TCanvas::BeginTag and after), every page's content
    /// marked as the structure's or as artifacts, the document's language, the title shown by readers.
    /// Qt's PDF engine and print queues ignore it, as they ignore links and outline entries. Taken at
    /// the next job.
    ///@{
    void SetPdfTagged(bool on) { pdfTagged_ = on; }
    bool PdfTagged() const { return pdfTagged_ || pdfUa_; }
    ///@}
    /// Declares the own writer's files PDF/UA-1 (accessible PDF), which also tags them; with PDF/A-1b
    /// asked of the QPrinter (QPrinter::setPdfVersion) a file is both.
    ///@{
    void SetPdfUa(bool on) { pdfUa_ = on; }
    bool PdfUa() const { return pdfUa_; }
    ///@}
    /// The language tagged files declare, as a BCP 47 tag ("es-ES"); by default the locale's
    /// (QLocale()). False, and nothing changed, for a text that is no language tag; empty brings back
    /// the default.
    ///@{
    bool SetPdfLanguage(const QString& tag);
    QString PdfLanguage() const;
    ///@}
    /// The three settings above as one (what a print run asks for); the language as set (empty: the
    /// default).
    ///@{
    bool SetTaggedOutput(const TTaggedOutput& tagged) override;
    TTaggedOutput TaggedOutput() const override { return {pdfTagged_, pdfUa_, pdfLanguage_}; }
    ///@}

    /// Makes the printer's unprintable area the page margins, so the painter's origin is the printable
    /// area's corner. Called after every settings change made outside this class (the print dialog).
    void UsePrintableArea();
    /// The QPrinter underneath, for settings this class does not carry.
    QPrinter& QtPrinter() { return printer_; }

    bool BeginDoc() override;
    void NewPage() override;
    bool EndDoc() override;
    void Abort() override;
    bool Printing() const override;
    int PageNumber() const override { return page_; }
    QString LastError() const override { return lastError_; }

    TCanvas& Canvas() override;
    int PageWidth() override;
    int PageHeight() override;

    TDevMode GetDevMode() const override;
    void SetDevMode(const TDevMode& mode) override;

    QString Name() const override;
    QString OutputFileFor(const QString& title) const override;
    QString LastJobFile() const override { return lastJobFile_; }
    int EndedJobs() const override { return endedJobs_; }
    int AbortedJobs() const override { return abortedJobs_; }

    /// Paper codes and Qt page sizes: the code of a page size (256, custom, when it has none) and the
    /// page size of a code (nothing for an unknown code).
    ///@{
    static std::int16_t PaperCodeOf(const QPageSize& size);
    static std::optional<QPageSize> PageSizeOfCode(int code);
    ///@}

private:
    QRect PaintRect() const;
    bool WritesOwnPdf() const;
    // Puts the job's file in place; false with LastError() when that fails.
    bool CommitJobFile();
    // Counts a job that ended well and keeps its file; the running job has none after this.
    void JobEnded(bool ok);

    QPrinter printer_; ///< declared before the canvas and painter, which use it
    TQtCanvas canvas_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TPdfCanvas> pdfCanvas_; // kept out of this header: it brings HarfBuzz along
    std::unique_ptr<TPdfDocument> pdf_;     ///< the running job, when the printer writes the file itself
    TPdfWriter pdfWriter_ = TPdfWriter::Own;
    std::optional<bool> pdfWorker_;
    bool pdfTagged_ = false;
    bool pdfUa_ = false;
    QString pdfLanguage_; ///< empty: the locale's
    QString pdfFile_;
    QString pdfWorkFile_;                  ///< written as it stands, when the caller made it
    QString jobPdfFile_;                   ///< the file the running job is for
    QString jobWritePath_;                 ///< the file it writes into, removed when it is aborted
    std::unique_ptr<TOutputFile> jobFile_; ///< beside jobPdfFile_, put in its place at the job's end
    QString lastError_;
    int page_ = 0;
    QString lastJobFile_;
    int endedJobs_ = 0;
    int abortedJobs_ = 0;
};

} // namespace vantrel
