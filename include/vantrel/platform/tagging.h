// SPDX-License-Identifier: MIT
/// @file
/// What a canvas can be told about what it draws, beyond the drawing itself: the logical structure
/// (paragraphs, headings, tables, figures, links) and the artifacts (page furniture) of tagged output,
/// clickable areas and outline entries. Canvases whose output has no such thing (the screen, a print
/// queue, Qt's PDF engine) ignore it; the PDF writer's canvas keeps it (TCanvas::BeginTag and after).
#pragma once

#include <vantrel/export.h>

#include <QString>
#include <QUrl>
#include <cstdint>

namespace vantrel {

/// The role of a structure element, named as tagged PDF names its standard structure types.
enum class TStructRole : std::uint8_t {
    Document, ///< the whole document: the root, always there (a Document tag opens nothing more)
    P,        ///< a paragraph: a line or block of text
    H1,       ///< headings, from the top level down
    H2,
    H3,
    H4,
    H5,
    H6,
    Table,  ///< holds TR elements
    TR,     ///< a table row: holds TH and TD elements
    TH,     ///< a heading cell (see TThScope)
    TD,     ///< a data cell
    Figure, ///< a picture or drawing with an alternative text
    Link    ///< a link: its text, and the clickable area of TCanvas::AddLink made while it is open
};

/// The role's name as tagged PDF spells it ("P", "H1", "TD", ...); "?" for a value outside the list.
VANTREL_EXPORT const char* StructRoleName(TStructRole role);

/// What a heading cell (TStructRole::TH) heads.
enum class TThScope : std::uint8_t { None, Column, Row, Both };

/// A structure element to open, as TCanvas::BeginTag takes it.
struct VANTREL_EXPORT TStructTag {
    TStructRole Role = TStructRole::P; ///< what the element is
    TThScope Scope = TThScope::None;   ///< heading cells only
    /// The alternative text: what a Figure reads as (a Figure without one is drawn as an artifact, as
    /// a picture nobody described says nothing to a reader), or what a Link's area reads as (its URL
    /// when empty). Other roles ignore it.
    QString Alt;

    /// A heading of this level, 1 (H1) to 6 (H6); levels outside are taken as the nearest.
    static TStructTag Heading(int level);
};

/// What an artifact is: page furniture that is drawn but not read.
enum class TArtifactKind : std::uint8_t {
    Pagination, ///< headers, footers, page numbers
    Layout      ///< rules, boxes, shadings, backgrounds
};

/// The address a link may lead to, from a caller's text: http and https addresses with a host and no
/// user name or password in them, and mailto addresses. Anything else gives an invalid QUrl: other
/// schemes (javascript:, file:, data: run or open things on the reader's machine; ftp: is left to
/// whatever program a system has for it), malformed or over-long addresses, control characters.
VANTREL_EXPORT QUrl SafeLinkUrl(const QString& text);

} // namespace vantrel
