// SPDX-License-Identifier: MIT
// Links, outline entries and the structure of tagged output. The engine decides what each text is as it
// is written (a paragraph, a heading, a table cell, page furniture) and tells its output: the recorder
// keeps it as commands, which the player hands to the canvas as they come; a run drawn on a caller's
// canvas hands it over at once. Nothing of it is told in a run that did not ask for tagged output, so
// such a run records and draws exactly what it did before.
#include "print/arith.h"
#include "print/layout.h"

#include <algorithm>

namespace vantrel {

void TKpLayout::AddLink(float x, float y, float width, float height, const QString& url) {
    if (!state_.Going || !Canvas()) return;
    x = XToInches(x);
    y = YToInches(y);
    width = XToInches(width);
    height = YToInches(height);
    const int left = InchesToPixelsHorizontal(x);
    const int top = InchesToPixelsVertical(y);
    const int right = InchesToPixelsHorizontal(float(ext::Sum(x, width)));
    const int bottom = InchesToPixelsVertical(float(ext::Sum(y, height)));
    const TRect device{SaturatingAdd(left, -gutterLeft_), SaturatingAdd(top, -gutterTop_),
                       SaturatingAdd(right, -gutterLeft_), SaturatingAdd(bottom, -gutterTop_)};
    Out().Link(Canvas(), TLinkOut{x, y, width, height, device, url});
}

void TKpLayout::AddBookmark(const QString& title, int level) {
    if (!state_.Going || !Canvas()) return;
    ReplayBookmark(title, level, lastY_);
}

void TKpLayout::ReplayBookmark(const QString& title, int level, float y) {
    if (!Canvas()) return;
    const int deviceY = std::max(0, SaturatingAdd(InchesToPixelsVertical(y), -gutterTop_));
    Out().Bookmark(Canvas(), TBookmarkOut{title, std::max(0, level), y, deviceY});
}

void TKpLayout::SetHeadingLevel(int level) {
    structure_.HeadingLevel = std::clamp(level, 0, 6);
}

void TKpLayout::OpenTag(const TStructTag& tag) {
    Out().BeginTag(Canvas(), tag);
}

void TKpLayout::CloseTag() {
    Out().EndTag(Canvas());
}

// A table made of column texts ends where anything else is written: a line of text, a picture, the end
// of the run.
void TKpLayout::CloseImplicitTable() {
    TStructure& s = structure_;
    if (s.RowOpen && !s.RowExplicit) {
        CloseTag();
        s.RowOpen = false;
    }
    if (s.TableOpen && !s.TableExplicit) {
        CloseTag();
        s.TableOpen = false;
    }
}

TKpLayout::TTextTag TKpLayout::TextTagBegins(float y) {
    if (!Tagging() || !state_.Going) return TTextTag::None;
    TStructure& s = structure_;
    if (s.Furniture > 0) return TTextTag::None; // inside the artifact its scope opened
    if (s.CellOpen) return TTextTag::None;      // the caller's cell holds it
    const bool inCallersTable = s.TableOpen && s.TableExplicit;
    if (s.ColumnText > 0 || inCallersTable || (s.RowOpen && s.RowExplicit)) {
        if (!s.RowOpen || !s.RowExplicit) {
            if (!s.TableOpen) {
                OpenTag({TStructRole::Table, TThScope::None, {}});
                s.TableOpen = true;
                s.TableExplicit = false;
                s.TableRows = 0;
            }
            // A row is the texts written on one line of one page.
            if (s.RowOpen && (s.RowY != y || s.RowPage != prn_.PageCount)) {
                CloseTag();
                s.RowOpen = false;
            }
            if (!s.RowOpen) {
                OpenTag({TStructRole::TR, TThScope::None, {}});
                s.RowOpen = true;
                s.RowExplicit = false;
                s.RowY = y;
                s.RowPage = prn_.PageCount;
                s.RowHeading = s.HeadingRow || (!s.TableExplicit && s.TableRows == 0);
                ++s.TableRows;
            }
        }
        OpenTag(s.RowHeading ? TStructTag{TStructRole::TH, TThScope::Column, {}}
                             : TStructTag{TStructRole::TD, TThScope::None, {}});
        return TTextTag::Element;
    }
    CloseImplicitTable();
    OpenTag(s.HeadingLevel > 0 ? TStructTag::Heading(s.HeadingLevel)
                               : TStructTag{TStructRole::P, TThScope::None, {}});
    return TTextTag::Element;
}

void TKpLayout::TextTagEnds(TTextTag tag) {
    if (tag == TTextTag::Element)
        CloseTag();
    else if (tag == TTextTag::Artifact)
        Out().EndArtifact(Canvas());
}

void TKpLayout::BeginTable() {
    if (!Tagging() || !state_.Going) return;
    CloseImplicitTable();
    if (structure_.TableOpen) EndTable();
    OpenTag({TStructRole::Table, TThScope::None, {}});
    structure_.TableOpen = true;
    structure_.TableExplicit = true;
    structure_.TableRows = 0;
}

void TKpLayout::EndTable() {
    if (!Tagging() || !structure_.TableOpen) return;
    if (structure_.RowOpen) {
        structure_.RowExplicit = true;
        EndTableRow();
    }
    CloseTag();
    structure_.TableOpen = false;
    structure_.TableExplicit = false;
}

void TKpLayout::BeginTableRow(bool heading) {
    if (!Tagging() || !state_.Going) return;
    if (!structure_.TableOpen) BeginTable();
    if (structure_.RowOpen) {
        structure_.RowExplicit = true;
        EndTableRow();
    }
    OpenTag({TStructRole::TR, TThScope::None, {}});
    structure_.RowOpen = true;
    structure_.RowExplicit = true;
    structure_.RowHeading = heading;
    ++structure_.TableRows;
}

void TKpLayout::EndTableRow() {
    if (!Tagging() || !structure_.RowOpen) return;
    if (structure_.CellOpen) EndTableCell();
    CloseTag();
    structure_.RowOpen = false;
    structure_.RowExplicit = false;
}

void TKpLayout::BeginTableCell() {
    if (!Tagging() || !state_.Going) return;
    if (!structure_.RowOpen || !structure_.RowExplicit) BeginTableRow(false);
    if (structure_.CellOpen) EndTableCell();
    OpenTag(structure_.RowHeading ? TStructTag{TStructRole::TH, TThScope::Column, {}}
                                  : TStructTag{TStructRole::TD, TThScope::None, {}});
    structure_.CellOpen = true;
}

void TKpLayout::EndTableCell() {
    if (!Tagging() || !structure_.CellOpen) return;
    CloseTag();
    structure_.CellOpen = false;
}

void TKpLayout::BeginFurniture() {
    if (!Tagging() || !state_.Going || structure_.CallerFurniture) return;
    structure_.CallerFurniture = true;
    if (structure_.Furniture++ == 0) Out().BeginArtifact(Canvas(), TArtifactKind::Pagination);
}

void TKpLayout::EndFurniture() {
    if (!Tagging() || !structure_.CallerFurniture) return;
    structure_.CallerFurniture = false;
    if (--structure_.Furniture == 0) Out().EndArtifact(Canvas());
}

void TKpLayout::CloseStructure() {
    if (!Tagging()) return;
    EndFurniture();
    if (structure_.CellOpen) EndTableCell();
    if (structure_.RowOpen) {
        structure_.RowExplicit = true;
        EndTableRow();
    }
    if (structure_.TableOpen) {
        structure_.TableExplicit = true;
        EndTable();
    }
}

TKpLayout::TLayoutArtifact::TLayoutArtifact(TKpLayout& layout)
    : layout_(layout), on_(layout.Tagging() && layout.state_.Going && layout.structure_.Furniture == 0) {
    if (on_) layout_.Out().BeginArtifact(layout_.Canvas(), TArtifactKind::Layout);
}

TKpLayout::TLayoutArtifact::~TLayoutArtifact() {
    if (on_) layout_.Out().EndArtifact(layout_.Canvas());
}

TKpLayout::TFurniture::TFurniture(TKpLayout& layout, bool draws)
    : layout_(layout),
      on_(draws && layout.Tagging() && layout.state_.Going && layout.structure_.Furniture == 0) {
    if (on_) layout_.Out().BeginArtifact(layout_.Canvas(), TArtifactKind::Pagination);
    ++layout_.structure_.Furniture;
}

TKpLayout::TFurniture::~TFurniture() {
    --layout_.structure_.Furniture;
    if (on_) layout_.Out().EndArtifact(layout_.Canvas());
}

} // namespace vantrel
