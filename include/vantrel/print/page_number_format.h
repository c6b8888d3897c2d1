// SPDX-License-Identifier: MIT
/// @file
/// The page-number formatter: user text with one integer argument, formatted without printf.
#pragma once

#include <vantrel/export.h>

#include <QString>
#include <optional>

namespace vantrel {

/// Formats `format` with `number` as its one integer argument. A directive is `%`, then any of the
/// flags `-` (pad on the right), `0` (pad with zeros), `+` (always a sign), space (a space for a
/// non-negative number), then an optional width, an optional precision `.N` (minimum digit count),
/// then `d`; `%%` writes a percent sign. Any other directive, a lone `%` at the end, a second `%d`
/// (it would need a second argument) or a width or precision above kMaxPageNumberWidth gives
/// nullopt: the caller reports it. The text is never handed to printf, so user text cannot read
/// or write memory through it.
VANTREL_EXPORT std::optional<QString> FormatPageNumber(const QString& format, int number);

/// Widths above this are refused rather than padding a page-number line with megabytes of blanks.
inline constexpr int kMaxPageNumberWidth = 1024;

} // namespace vantrel
