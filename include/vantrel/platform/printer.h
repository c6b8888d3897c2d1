// SPDX-License-Identifier: MIT
/// @file
/// The printer: a job (title, begin, new page, end, abort), its canvas, its printable size, and a settings
/// record of paper code, orientation and colour that a run saves, changes and gives back.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/canvas.h>

#include <QString>
#include <cstdint>

namespace vantrel {

/// Bits of TDevMode::Fields: which settings the record carries.
///@{
constexpr std::uint32_t DM_ORIENTATION = 0x1; ///< TDevMode::Orientation is set
constexpr std::uint32_t DM_PAPERSIZE = 0x2;   ///< TDevMode::PaperSize is set
constexpr std::uint32_t DM_COLOR = 0x800;     ///< the printer prints in colour
///@}
/// Values of TDevMode::Orientation.
///@{
constexpr std::int16_t DMORIENT_PORTRAIT = 1;  ///< upright sheet
constexpr std::int16_t DMORIENT_LANDSCAPE = 2; ///< sheet on its side
///@}

/// A printer's settings: paper code, orientation and colour. A run reads it, changes it and gives the
/// saved one back at its end.
struct VANTREL_EXPORT TDevMode {
    std::uint32_t Fields = DM_ORIENTATION | DM_PAPERSIZE; ///< DM_ bits: which settings are set
    std::int16_t PaperSize = 1;                           ///< a paper code, 1 = Letter
    std::int16_t Orientation = DMORIENT_PORTRAIT;         ///< DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
    /// Equal in every field.
    friend bool operator==(const TDevMode&, const TDevMode&) = default;
};

/// What a print run asks of a printer that writes tagged output (accessible PDF): structure, the
/// language, and whether the file declares itself PDF/UA-1.
struct VANTREL_EXPORT TTaggedOutput {
    bool Tagged = false; ///< structure and artifacts from what the canvas is told (TCanvas::BeginTag)
    bool Ua = false;     ///< declared PDF/UA-1, which tags too
    QString Language;    ///< a BCP 47 tag ("es-ES"); empty: the locale's
    /// Equal in every field.
    friend bool operator==(const TTaggedOutput&, const TTaggedOutput&) = default;
};

/// A printer as a print run uses it: one job at a time, drawn on its canvas page by page.
class VANTREL_EXPORT TPrinter {
public:
    /// Ends nothing: a job still open is the subclass's to close.
    virtual ~TPrinter() = default;

    QString Title; ///< the job's title, taken at BeginDoc

    /// Starts a job; false when the job could not be opened (the reason in LastError()).
    virtual bool BeginDoc() = 0;
    /// Ends the current page and starts the next; nothing outside a job.
    virtual void NewPage() = 0;
    /// Ends the job and sends it; false when it could not be finished (the reason in LastError()).
    virtual bool EndDoc() = 0;
    /// Abandons the job: a file it was writing is left as it was before the job; a queue that cannot
    /// take a job back receives the pages drawn so far.
    virtual void Abort() = 0;
    /// True between BeginDoc() and EndDoc() or Abort().
    virtual bool Printing() const = 0;
    virtual int PageNumber() const = 0; ///< 1 on the first page of a job
    /// Why the last BeginDoc() or EndDoc() failed, in the user's language; empty when it did not say.
    virtual QString LastError() const { return {}; }

    /// The page's canvas; valid while printing and, for measuring, outside a job as well.
    virtual TCanvas& Canvas() = 0;
    /// Printable width and height in device pixels.
    ///@{
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;
    ///@}

    /// The live settings record. SetDevMode takes the whole record over.
    ///@{
    virtual TDevMode GetDevMode() const = 0;
    virtual void SetDevMode(const TDevMode& mode) = 0;
    ///@}

    /// Tagged output for the next jobs, on printers that write it (the PDF writer's); others ignore it
    /// and report nothing set. False, and nothing changed, when the language is no language tag.
    ///@{
    virtual bool SetTaggedOutput(const TTaggedOutput& /*tagged*/) { return true; }
    virtual TTaggedOutput TaggedOutput() const { return {}; }
    ///@}

    /// Name of the destination (queue name, or the PDF file when no printer is installed).
    virtual QString Name() const = 0;

    /// For a printer that prints into a file: the file a job with this title writes (empty for a
    /// queue), and the file the last job that ended well wrote, with a count of such jobs and of jobs
    /// abandoned once begun (Abort), so that whoever starts a job can tell afterwards whether it ended
    /// and where it went, or that it was stopped.
    ///@{
    virtual QString OutputFileFor(const QString& /*title*/) const { return {}; }
    virtual QString LastJobFile() const { return {}; }
    virtual int EndedJobs() const { return 0; }
    virtual int AbortedJobs() const { return 0; }
    ///@}
};

} // namespace vantrel
