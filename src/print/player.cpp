// SPDX-License-Identifier: MIT
// The player: replays a recorded page by driving the layout engine onto the current canvas, as the page's
// commands say, in order. It reads the page store and the engine only: it never calls the print object's
// output calls, and never records (the engine's output is the canvas while it replays).
#include "print/piped_job.h"
#include "print/print_run.h"
#include <vantrel/print/page_number_format.h>
#include <vantrel/print/print_object.h>

#include <QCoreApplication>
#include <array>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace vantrel {

namespace {

// What a failing command does to the replay of its page.
enum class TOnFailure {
    Show,   // its message is shown and replay goes on with the next position
    PassOn, // the page's replay ends and the failure reaches the caller
    Ignore, // the kind does nothing at replay, so a malformed one changes nothing either
};

struct TFailurePolicy {
    TOnFailure What;
    const char* Message = nullptr;
};

constexpr TFailurePolicy Shows(const char* message) {
    return {TOnFailure::Show, message};
}

// One row per kind and no default: a kind added to the list without a row does not compile
// (-Werror=switch). The texts are the program's own, capitals and all; they are translated when shown.
constexpr TFailurePolicy FailurePolicy(CommandSet kind) {
    switch (kind) {
    case commLine:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Line Drawing command."));
    case commNewLine:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Next Line command."));
    case commGraphic:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Graphics Drawing routine."));
    case commWritePage:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error writing page number information."));
    case commDetailArea:
        return Shows(
            QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Detail Top/Bottom settings."));
    case commFont:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Changing Font information"));
    case commFooterDim:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Footer Dimensions."));
    case commFooterInf:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Footer Information."));
    case commHeaderDim:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Header Dimensions."));
    case commHeaderInf:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Header Information."));
    case commLineWidth:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Line Width."));
    case commMargins:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Margins."));
    case commOrient:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Setting Page Orientation."));
    case commPageNumber:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Page Number Information."));
    case commTab:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Tab."));
    case commTopOfPage:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Top of Page."));
    case commSetY:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Vertical Position."));
    case commText:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Writing Line of Text."));
    case commColumn:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Creating Column Setting."));
    case commFColor:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Font Color change."));
    case commBColor:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Brush Color change."));
    case commPColor:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Pen Color change."));
    case commMoveTo:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in MoveTo command."));
    case commLineTo:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in LineTo command."));
    case commEllipse:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Ellipse command."));
    case commBrushStyle:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error Setting Brush Style."));
    case commFloodFill:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in FloodFill command."));
    case commFillRect:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in FillRect command."));
    case commFrameRect:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in FrameRect command."));
    case commArc:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Arc command."));
    case commPie:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Pie command."));
    case commPolyLine:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in PolyLine command."));
    case commPolygon:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error in Polygon command."));
    case commPStyle:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error setting pen style."));
    case commPMode:
        return Shows(QT_TRANSLATE_NOOP("vantrel::PrintObject", "Error setting pen mode."));
    case commAutoPageTrue:
    case commAutoPageFalse:
    case commSaveY:
    case commRestoreY:
        return {TOnFailure::PassOn};
    case commNewPage:
    case commGraphicFile:
    case commSetPrint:
    case commGetPrint:
    case commSizeLetter:
    case commSizeLegal:
    case commMeasure:
    // Links, outline entries and structure draw nothing: one that fails leaves the page as it is.
    case commLink:
    case commBookmark:
    case commBeginTag:
    case commEndTag:
    case commBeginArtifact:
    case commEndArtifact:
        return {TOnFailure::Ignore};
    }
    return {TOnFailure::Ignore}; // a value outside the list of kinds is never acted on
}

// The command as the class its kind requires; the page-number group reads commands the visitor did not
// dispatch, so it checks the class itself.
template <class C> const C& As(const TKpPrintCommand& command) {
    if (typeid(command) != typeid(C)) throw CommandClassError(command.Command());
    return static_cast<const C&>(command);
}

class TPageNumberGroupError : public std::runtime_error {
public:
    TPageNumberGroupError(int page, const char* what)
        : std::runtime_error(
              QCoreApplication::translate("vantrel::PrintObject", "page-number group on page %1: %2")
                  .arg(page)
                  .arg(QCoreApplication::translate("vantrel::PrintObject", what))
                  .toStdString()) {}
};

// The commands that wrote a page number while recording follow a commWritePage: [commTab] commMeasure
// commSetY commMeasure commText. Each but the text may be missing; they come in this order.
constexpr std::array<CommandSet, 4> kGroupSteps{commTab, commMeasure, commSetY, commMeasure};

} // namespace

// Replays the commands of one page: one overload per stored kind and no catch-all, so VisitCommand does
// not compile for a kind that has none. Each drives the engine as the call that recorded the command did.
class TKpPlayer {
public:
    // `laterTotal`: the page count is not known yet; page numbers with a total are left to the canvas to
    // draw when the job ends, reading the count and separator there.
    TKpPlayer(TKpLayout& layout, TPlatform& platform, int page, int pageCount,
              TKpLaterTotals* laterTotal = nullptr)
        : layout_(layout), platform_(platform), page_(page), pageCount_(pageCount), laterTotal_(laterTotal) {}

    void Play(const TKpPageList& page) {
        // Nothing is recorded while a page is replayed, also when a recording run replays one of its own.
        const bool replaying = layout_.Replaying();
        layout_.SetReplaying(true);
        struct TRestore {
            TKpLayout& layout;
            bool replaying;
            ~TRestore() { layout.SetReplaying(replaying); }
        } restore{layout_, replaying};

        layout_.SetTopOfPage();
        TKpPageReader reader(page);
        while (const TKpPrintCommand* command = reader.Next()) {
            if (inGroup_) {
                bool taken = false;
                Guarded(commWritePage, [&] { OfferToGroup(*command, taken); });
                if (taken) continue;
            }
            Guarded(command->Command(), [&] { VisitCommand(*command, *this); });
        }
        if (inGroup_)
            Guarded(commWritePage, [&] {
                inGroup_ = false;
                throw TPageNumberGroupError(
                    page_,
                    QT_TRANSLATE_NOOP("vantrel::PrintObject", "the page ends before the page-number text"));
            });
    }

    void operator()(KindTag<commLine>, const TKpLine& c) {
        layout_.DrawLine(c.X1(), c.Y1(), c.X2(), c.Y2(), c.LineWidth());
    }
    void operator()(KindTag<commNewLine>, const TKpPrintCommand&) { layout_.NextLine(); }
    void operator()(KindTag<commGraphic>, const TKpGraphic& c) {
        // The command's Height carries the width and its Width the height, as PrintGraphic stored them.
        layout_.PrintGraphic(c.X(), c.Y(), c.Height(), c.Width(), c.BitMap());
    }
    void operator()(KindTag<commWritePage>, const TKpPrintCommand&) {
        inGroup_ = true;
        groupStep_ = 0;
    }
    void operator()(KindTag<commDetailArea>, const TKpDetail& c) { layout_.SetDetailTopBottom(c.X(), c.Y()); }
    void operator()(KindTag<commFont>, const TKpFont& c) { layout_.SetFontInfo(c.Font()); }
    void operator()(KindTag<commFooterDim>, const TKpFooterDim& c) {
        layout_.SetFooterDim(c.X1(), c.Y1(), c.X2(), c.Y2(), c.Boxed(), c.LineWidth(), c.Shading());
    }
    void operator()(KindTag<commFooterInf>, const TKpFooterInf& c) {
        layout_.SetFooterInfo(c.Line(), c.yPosition(), c.Text(), c.Alignment(), c.Font());
    }
    void operator()(KindTag<commHeaderDim>, const TKpHeaderDim& c) {
        layout_.SetHeaderDim(c.X1(), c.Y1(), c.X2(), c.Y2(), c.Boxed(), c.LineWidth(), c.Shading());
    }
    void operator()(KindTag<commHeaderInf>, const TKpHeaderInf& c) {
        layout_.SetHeaderInfo(c.Line(), c.yPosition(), c.Text(), c.Alignment(), c.Font());
    }
    void operator()(KindTag<commLineWidth>, const TKpLineWidth& c) { layout_.SetLineWidth(c.LineWidth()); }
    void operator()(KindTag<commMargins>, const TKpMargins& c) {
        layout_.SetMargins(c.X1(), c.Y1(), c.X2(), c.Y2());
    }
    void operator()(KindTag<commOrient>, const TKpOrient& c) { layout_.SetOrientation(c.Orientation()); }
    void operator()(KindTag<commPageNumber>, const TKpPageNumber& c) {
        layout_.SetPageNumberInfo(c.yPosition(), c.Text(), c.Alignment(), c.IncludeTotal(), c.Font());
    }
    void operator()(KindTag<commTab>, const TKpTab& c) { layout_.SetTab(c.Tab()); }
    void operator()(KindTag<commTopOfPage>, const TKpPrintCommand&) { layout_.SetTopOfPage(); }
    void operator()(KindTag<commSetY>, const TKpSetY& c) { layout_.SetYPosition(c.yPosition()); }
    void operator()(KindTag<commText>, const TKpText& c) {
        // The text is drawn on the brush colour it was recorded with; the canvas keeps its own afterwards.
        // A failing write leaves the recorded colour in place. A centred or right-aligned text is placed
        // by its width on this canvas.
        TCanvas* const canvas = layout_.CurrentCanvas();
        const TColor saved = canvas ? canvas->Brush.Color : TColor{};
        if (canvas) canvas->Brush.Color = c.BrushColor();
        const QString text = c.Text();
        layout_.WriteText(layout_.ReplayTextX(c, text), c.Y(), text, taLeft);
        if (canvas) canvas->Brush.Color = saved;
    }
    void operator()(KindTag<commColumn>, const TKpColumn& c) {
        layout_.CreateColumn(c.Number(), c.XPosition(), c.Length());
    }
    void operator()(KindTag<commAutoPageTrue>, const TKpPrintCommand&) { layout_.SetAutoPaging(true); }
    void operator()(KindTag<commAutoPageFalse>, const TKpPrintCommand&) { layout_.SetAutoPaging(false); }
    void operator()(KindTag<commSaveY>, const TKpPrintCommand&) { layout_.SaveCurrentY(); }
    void operator()(KindTag<commRestoreY>, const TKpPrintCommand&) { layout_.RestoreCurrentY(); }
    void operator()(KindTag<commFColor>, const TKpFColor& c) { layout_.SetFontColor(c.Color()); }
    void operator()(KindTag<commBColor>, const TKpBColor& c) { layout_.SetBrushColor(c.Color()); }
    void operator()(KindTag<commPColor>, const TKpPColor& c) { layout_.SetPenColor(c.Color()); }
    void operator()(KindTag<commMoveTo>, const TKpGraphicPoint& c) { layout_.MoveTo(c.X1(), c.Y1()); }
    void operator()(KindTag<commLineTo>, const TKpGraphicPoint& c) { layout_.LineTo(c.X1(), c.Y1()); }
    void operator()(KindTag<commEllipse>, const TKpEllipse& c) {
        layout_.Ellipse(c.X1(), c.Y1(), c.X2(), c.Y2());
    }
    void operator()(KindTag<commBrushStyle>, const TKpBrushStyle& c) { layout_.SetBrushStyle(c.Style()); }
    void operator()(KindTag<commFloodFill>, const TKpFloodFill& c) {
        layout_.FloodFill(c.X(), c.Y(), c.Color(), c.FillStyle());
    }
    void operator()(KindTag<commFillRect>, const TKpFillRect& c) {
        layout_.FillRect(c.X1(), c.Y1(), c.X2(), c.Y2());
    }
    void operator()(KindTag<commFrameRect>, const TKpFrameRect& c) {
        layout_.FrameRect(c.X1(), c.Y1(), c.X2(), c.Y2());
    }
    void operator()(KindTag<commArc>, const TKpPieArc& c) {
        layout_.Arc(c.X1(), c.Y1(), c.X2(), c.Y2(), c.X3(), c.Y3(), c.X4(), c.Y4());
    }
    void operator()(KindTag<commPie>, const TKpPieArc& c) {
        layout_.Pie(c.X1(), c.Y1(), c.X2(), c.Y2(), c.X3(), c.Y3(), c.X4(), c.Y4());
    }
    void operator()(KindTag<commPolyLine>, const TKpPolygon& c) { layout_.PolyLine(c.Values()); }
    void operator()(KindTag<commPolygon>, const TKpPolygon& c) { layout_.Polygon(c.Values()); }
    // Acted on only inside a page-number group.
    void operator()(KindTag<commMeasure>, const TKpMeasure&) {}
    void operator()(KindTag<commPStyle>, const TKpPStyle& c) { layout_.SetPenStyle(c.Style()); }
    void operator()(KindTag<commPMode>, const TKpPMode& c) { layout_.SetPenMode(c.Mode()); }
    void operator()(KindTag<commLink>, const TKpLink& c) {
        layout_.AddLink(c.X(), c.Y(), c.Width(), c.Height(), c.Url());
    }
    void operator()(KindTag<commBookmark>, const TKpBookmark& c) {
        layout_.ReplayBookmark(c.Title(), c.Level(), c.Y());
    }
    // The structure recorded with the page goes to the canvas as it comes; canvases that keep none
    // (the screen, print queues) ignore it.
    void operator()(KindTag<commBeginTag>, const TKpBeginTag& c) {
        if (TCanvas* canvas = layout_.CurrentCanvas()) canvas->BeginTag(c.Tag());
    }
    void operator()(KindTag<commEndTag>, const TKpPrintCommand&) {
        if (TCanvas* canvas = layout_.CurrentCanvas()) canvas->EndTag();
    }
    void operator()(KindTag<commBeginArtifact>, const TKpBeginArtifact& c) {
        if (TCanvas* canvas = layout_.CurrentCanvas()) canvas->BeginArtifact(c.Kind());
    }
    void operator()(KindTag<commEndArtifact>, const TKpPrintCommand&) {
        if (TCanvas* canvas = layout_.CurrentCanvas()) canvas->EndArtifact();
    }

private:
    // Runs one step of the replay under the failure policy of `kind`.
    template <class Step> void Guarded(CommandSet kind, Step&& step) {
        const TFailurePolicy policy = FailurePolicy(kind);
        try {
            step();
        } catch (...) {
            if (policy.What == TOnFailure::PassOn) throw;
            if (policy.What == TOnFailure::Show)
                platform_.ShowMessage(QCoreApplication::translate("vantrel::PrintObject", policy.Message));
        }
    }

    // A command read inside a page-number group. The group's own commands are taken (`taken`) before they
    // are applied, so one that fails is not replayed a second time; the recorded text reads as the page
    // number did while recording, and the page's own number and the final page count are written
    // instead. Any other command ends the group, which fails, and is replayed as usual.
    void OfferToGroup(const TKpPrintCommand& command, bool& taken) {
        const CommandSet kind = command.Command();
        while (groupStep_ < kGroupSteps.size()) {
            if (kGroupSteps[groupStep_++] != kind) continue;
            taken = true;
            try {
                ApplyGroupStep(command);
            } catch (...) {
                inGroup_ = false;
                throw;
            }
            return;
        }
        inGroup_ = false;
        if (kind != commText)
            throw TPageNumberGroupError(
                page_,
                QT_TRANSLATE_NOOP("vantrel::PrintObject", "no page-number text where one was recorded"));
        taken = true;
        const TKpText& text = As<TKpText>(command);
        const std::optional<QString> number = FormatPageNumber(layout_.PageNumber().Text, page_);
        if (!number)
            throw TPageNumberGroupError(
                page_, QT_TRANSLATE_NOOP("vantrel::PrintObject", "the page-number text cannot be formatted"));
        QString line = *number;
        if (layout_.PageNumber().ShowTotalPages && laterTotal_) {
            LeaveRoom(text);
            return;
        }
        if (layout_.PageNumber().ShowTotalPages)
            line += layout_.PageTotalSeparator() + QString::number(pageCount_);
        // A centred or right-aligned number is placed by the width of the text written now.
        layout_.WriteText(layout_.ReplayTextX(text, line), text.Y(), line, taLeft);
    }

    // The page number's line is written when the job ends, with the total, from this page's placement,
    // into the room the canvas leaves here in the page's content.
    void LeaveRoom(const TKpText& text) {
        TCanvas* const canvas = layout_.CurrentCanvas();
        if (!canvas) return;
        const int room = canvas->LeaveRoom();
        if (room < 0)
            throw TPageNumberGroupError(
                page_, QT_TRANSLATE_NOOP("vantrel::PrintObject", "the page total cannot be written later"));
        TKpLaterTotals::TShape shape{layout_.Placement(), text.X(),         text.Y(),
                                     text.Anchor(),       text.Alignment(), layout_.PageNumber().Text};
        std::vector<TKpLaterTotals::TShape>& shapes = laterTotal_->Shapes;
        if (shapes.empty() || !(shapes.back() == shape)) shapes.push_back(std::move(shape));
        laterTotal_->Rooms.push_back({room, page_, std::uint32_t(shapes.size() - 1)});
    }

    void ApplyGroupStep(const TKpPrintCommand& command) {
        switch (command.Command()) {
        case commTab:
            layout_.SetTab(As<TKpTab>(command).Tab());
            break;
        case commSetY:
            layout_.SetYPosition(As<TKpSetY>(command).yPosition());
            break;
        default: {
            const TKpMeasure& c = As<TKpMeasure>(command);
            if (c.Meas() < mtInches || c.Meas() > mtPixels)
                throw TPageNumberGroupError(
                    page_, QT_TRANSLATE_NOOP("vantrel::PrintObject",
                                             "a recorded unit is not one of inches, millimetres, pixels"));
            layout_.SetMeasure(MeasureType(c.Meas()));
            break;
        }
        }
    }

    TKpLayout& layout_;
    TPlatform& platform_;
    int page_;
    int pageCount_;
    TKpLaterTotals* laterTotal_;
    bool inGroup_ = false;
    std::size_t groupStep_ = 0;
};

void TKpPrintObject::PrintPage(const TKpPageList& page, int iPage) {
    TKpPlayer(Layout(), run_->Failures, iPage, PageCount).Play(page);
}

void PlayPageTotalLater(TKpLayout& layout, TPlatform& failures, const TKpPageList& page, int iPage,
                        TKpLaterTotals& totals) {
    TKpPlayer(layout, failures, iPage, 0, &totals).Play(page);
}

void DrawPageTotals(TKpLayout& layout, TPlatform& failures, TCanvas& canvas, const TKpLaterTotals& totals) {
    const QString total = totals.Separator + QString::number(totals.Count);
    for (const TKpLaterTotals::TRoom& room : totals.Rooms) {
        const TKpLaterTotals::TShape& shape = totals.Shapes[room.Shape];
        // Formatted once already, when the page was played.
        const QString line = FormatPageNumber(shape.Format, room.Page).value_or(QString()) + total;
        canvas.DrawInRoom(room.Room, [&] {
            const TKpLayout::TPlacement now = layout.Placement();
            layout.SetPlacement(shape.Placement);
            try {
                layout.WriteText(layout.ReplayTextX(shape.X, shape.Align, shape.Anchor, line), shape.Y, line,
                                 taLeft);
            } catch (...) {
                failures.ShowMessage(QCoreApplication::translate("vantrel::PrintObject",
                                                                 FailurePolicy(commWritePage).Message));
            }
            layout.SetPlacement(now);
        });
    }
}

} // namespace vantrel
