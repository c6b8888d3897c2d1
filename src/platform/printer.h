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
constexpr std::uint32_t DM_ORIENTATION = 0x1;
constexpr std::uint32_t DM_PAPERSIZE = 0x2;
constexpr std::uint32_t DM_COLOR = 0x800;
constexpr std::int16_t DMORIENT_PORTRAIT = 1;
constexpr std::int16_t DMORIENT_LANDSCAPE = 2;

struct VANTREL_EXPORT TDevMode {
    std::uint32_t Fields = DM_ORIENTATION | DM_PAPERSIZE;
    std::int16_t PaperSize = 1; ///< a paper code, 1 = Letter
    std::int16_t Orientation = DMORIENT_PORTRAIT;
    friend bool operator==(const TDevMode&, const TDevMode&) = default;
};

class VANTREL_EXPORT TPrinter {
public:
    virtual ~TPrinter() = default;

    QString Title; ///< the job's title, taken at BeginDoc

    /// Starts a job; false when the job could not be opened (the reason in LastError()).
    virtual bool BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual bool EndDoc() = 0;
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    virtual int PageNumber() const = 0; ///< 1 on the first page of a job
    virtual QString LastError() const { return {}; }

    /// The page's canvas; valid while printing and, for measuring, outside a job as well.
    virtual TCanvas& Canvas() = 0;
    /// Printable width and height in device pixels.
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;

    /// The live settings record. SetDevMode takes the whole record over.
    virtual TDevMode GetDevMode() const = 0;
    virtual void SetDevMode(const TDevMode& mode) = 0;

    /// Name of the destination (queue name, or the PDF file when no printer is installed).
    virtual QString Name() const = 0;

    // For a printer that prints into a file: the file a job with this title writes (empty for a
    // queue), and the file the last job that ended well wrote, with a count of such jobs, so that
    // whoever starts a job can tell afterwards whether it ended and where it went.
    virtual QString OutputFileFor(const QString& /*title*/) const { return {}; }
    virtual QString LastJobFile() const { return {}; }
    virtual int EndedJobs() const { return 0; }
};

} // namespace vantrel
