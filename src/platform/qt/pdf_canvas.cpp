// SPDX-License-Identifier: MIT
// PDF operators for every drawing operation of the canvas.
#include "platform/qt/pdf_canvas.h"

#include "platform/qt/canvas_shared.h"
#include "platform/qt/pdf_document.h"
#include <vantrel/platform/qt/qt_graphic.h>

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainterPath>
#include <QPrinter>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace vantrel {

namespace {

// As on the Qt canvas: fonts kept at once.
constexpr std::size_t kFontsKept = 32;
// Faces kept from one job to the next.
constexpr qsizetype kFacesKept = 16;
// Coordinates are cut to a band far outside any sheet, as the Qt canvas cuts its fills.
qint64 Cut(qint64 v) {
    return std::clamp(v, -kFarEdge, kFarEdge);
}

// Characters the face's own shaping sets as Qt's would: scripts without joining, left to right, no
// marks or direction changes, nothing invisible. Everything else is laid out by Qt, which also picks
// other faces for characters this one lacks.
bool IsSimple(char16_t u) {
    if (u < 0x20 || (u >= 0x7F && u <= 0xA0) || u == 0xAD) return u == 0xA0;
    if (u < 0x0300) return true;
    if (u < 0x0370) return false; // combining marks
    if (u < 0x0483) return true;  // Greek, Cyrillic
    if (u < 0x048A) return false; // Cyrillic marks
    if (u < 0x0590) return true;  // Cyrillic, Armenian
    if (u < 0x1E00) return false; // right-to-left and shaped scripts
    if (u < 0x2000) return true;  // Latin and Greek extended
    if (u < 0x2010) return u == 0x2002 || u == 0x2003 || u == 0x2009;
    if (u < 0x2028) return true;  // dashes, quotes, bullets
    if (u < 0x2030) return false; // separators and direction marks
    if (u < 0x2060) return true;
    if (u < 0x2070) return false;                    // invisible operators
    if (u < 0x2E00) return u < 0x20D0 || u > 0x20FF; // symbols, but not the combining ones
    return false;
}

// What Qt makes up for a face drawn in a style it lacks: bolder unless already heavy or fixed-pitch,
// slanted unless italic. Only faces that are embedded need to know; the rest are drawn as Qt's outlines.
void SyntheticStyle(const TPdfFace* face, TFontStyles asked, bool& bold, bool& italic) {
    bold = face && (asked & fsBold) && !face->Bold() && !face->Heavy() && !face->FixedPitch();
    italic = face && (asked & fsItalic) && !face->Italic();
}

void AppendColour(QByteArray& out, TColor color, const char* rgbOp, const char* grayOp) {
    const int r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
    if (r == g && g == b) {
        PdfAppendReal(out, r / 255.0);
        out += grayOp;
        return;
    }
    PdfAppendReal(out, r / 255.0);
    out += ' ';
    PdfAppendReal(out, g / 255.0);
    out += ' ';
    PdfAppendReal(out, b / 255.0);
    out += rgbOp;
}

// A value in hundredths as a plain decimal.
void AppendHundredths(QByteArray& out, qint64 value) {
    if (value % 100 == 0) {
        PdfAppendInt(out, value / 100);
        return;
    }
    if (value < 0) {
        out += '-';
        value = -value;
    }
    PdfAppendInt(out, value / 100);
    const int fraction = int(value % 100);
    out += '.';
    out += char('0' + fraction / 10);
    if (fraction % 10) out += char('0' + fraction % 10);
}

// A coordinate of a glyph origin in hundredths of a pixel, cut to the far band.
qint64 Hundredths(qreal v) {
    if (!std::isfinite(v)) v = 0;
    return std::llround(std::clamp<qreal>(v, -kFarEdge, kFarEdge) * 100);
}

void AppendPoint(QByteArray& out, qint64 x, qint64 y) {
    PdfAppendInt(out, Cut(x));
    out += ' ';
    PdfAppendInt(out, Cut(y));
}

void AppendRect(QByteArray& out, qint64 left, qint64 top, qint64 right, qint64 bottom) {
    left = Cut(left), top = Cut(top), right = Cut(right), bottom = Cut(bottom);
    AppendPoint(out, left, top);
    out += ' ';
    AppendPoint(out, right - left, bottom - top);
    out += " re\n";
}

} // namespace

TPdfCanvas::TPdfCanvas(const QPrinter* printer) : printer_(printer) {}

TPdfCanvas::~TPdfCanvas() = default;

void TPdfCanvas::SetDocument(TPdfDocument* document, bool gray) {
    if (document_) EndMark();
    document_ = document;
    tagged_ = document && document->Tagged();
    markOpen_ = false;
    textOpen_ = false;
    gray_ = gray;
    ++documentSerial_;
    pagePpi_ = 0;
    state_ = {};
    rooms_.clear();
    roomStates_.clear();
    if (!document) {
        // Font entries hold Qt font engines, which must not outlive the application (a printer kept in
        // a static would free them after Qt's teardown); the next job finds them again. Faces hold
        // HarfBuzz's copies of the tables only, so they stay for the next job, which then neither
        // reads the tables nor learns the faces' glyphs again (a batch prints thousands of files on
        // one printer); a printer that met many faces lets them go.
        measured_ = {};
        fonts_.clear();
        if (faces_.size() > kFacesKept) faces_.clear();
    }
}

TPdfCanvas::TRoomState TPdfCanvas::CurrentRoomState() const {
    TState state = state_;
    // The text position is not kept across text objects: rooms differing in it only are alike.
    state.LineKnown = false;
    state.LineItalic = false;
    state.LineX = state.LineY = 0;
    return {Font, Pen, Brush, state, markOpen_, sheet_, pageLeft_, pageTop_, pageScale_, pagePpi_};
}

void TPdfCanvas::SetRoomState(const TRoomState& room) {
    Font = room.Font;
    Pen = room.Pen;
    Brush = room.Brush;
    state_ = room.State;
    markOpen_ = room.MarkOpen;
    textOpen_ = false;
    sheet_ = room.Sheet;
    pageLeft_ = room.PageLeft;
    pageTop_ = room.PageTop;
    pageScale_ = room.PageScale;
    pagePpi_ = room.PagePpi;
}

int TPdfCanvas::LeaveRoom() {
    if (!document_ || !pagePpi_) return -1;
    // The room is drawn inside what is marked here, as the drawing would have been now.
    EndText();
    Mark();
    TRoomState state = CurrentRoomState();
    if (roomStates_.empty() || !(roomStates_.back() == state)) roomStates_.push_back(std::move(state));
    rooms_.push_back({document_->SplitContent(), std::uint32_t(roomStates_.size() - 1)});
    return int(rooms_.size() - 1);
}

bool TPdfCanvas::DrawInRoom(int room, const std::function<void()>& draw) {
    if (!document_ || room < 0 || std::size_t(room) >= rooms_.size() || !rooms_[std::size_t(room)].Part)
        return false;
    TRoom& into = rooms_[std::size_t(room)];
    EndText();
    // The canvas as the open page has it, given back afterwards.
    const TRoomState live = CurrentRoomState();
    const TState liveState = state_;
    const TPointI livePen = penPos_;
    QByteArray page;
    std::swap(page, document_->Content());
    SetRoomState(roomStates_[into.State]);
    // q and Q keep the graphics state of the page's next part as the room left it.
    document_->Content() = "q\n";
    if (draw) draw();
    EndText();
    document_->Content() += "Q\n";
    document_->WriteLaterPart(into.Part, std::move(document_->Content()));
    into.Part = 0;
    document_->Content() = std::move(page);
    SetRoomState(live);
    state_ = liveState;
    penPos_ = livePen;
    return true;
}

void TPdfCanvas::BeginPage() {
    if (!document_) return;
    const QPageLayout layout = printer_->pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const int ppi = printer_->resolution();
    pagePpi_ = ppi;
    const QRect paint = layout.paintRectPixels(ppi);
    sheet_ = layout.fullRectPixels(ppi).translated(-paint.topLeft());
    // Marked content and text objects end with their page.
    EndMark();
    document_->BeginPage(full.width(), full.height());
    state_ = {};
    // Device pixels from the printable area's corner, y downwards, onto the sheet in points.
    const double scale = 72.0 / ppi;
    pageScale_ = scale;
    pageLeft_ = paint.left() * scale;
    pageTop_ = full.height() - paint.top() * scale;
    QByteArray& out = document_->Content();
    PdfAppendReal(out, scale, 6);
    out += " 0 0 ";
    PdfAppendReal(out, -scale, 6);
    out += ' ';
    PdfAppendReal(out, paint.left() * scale, 4);
    out += ' ';
    PdfAppendReal(out, full.height() - paint.top() * scale, 4);
    out += " cm /GS0 gs\n";
}

int TPdfCanvas::PixelsPerInchX() const {
    return pagePpi_ ? pagePpi_ : printer_->resolution();
}
int TPdfCanvas::PixelsPerInchY() const {
    return pagePpi_ ? pagePpi_ : printer_->resolution();
}

std::optional<TPointI> TPdfCanvas::PrintingOffset() const {
    const QRect paint = printer_->pageLayout().paintRectPixels(printer_->resolution());
    return TPointI{paint.left(), paint.top()};
}

std::optional<TPointI> TPdfCanvas::PhysicalPageSize() const {
    const QRect full = printer_->pageLayout().fullRectPixels(printer_->resolution());
    return TPointI{full.width(), full.height()};
}

QByteArray& TPdfCanvas::Raw() {
    return document_->Content();
}

void TPdfCanvas::EndText() {
    if (!textOpen_) return;
    textOpen_ = false;
    document_->Content() += "ET\n";
}

void TPdfCanvas::EndMark() {
    EndText();
    if (!markOpen_) return;
    markOpen_ = false;
    document_->Content() += "EMC\n";
}

void TPdfCanvas::OpenMark() {
    markOpen_ = true;
    document_->OpenMark(document_->Content());
}

QByteArray& TPdfCanvas::Out() {
    EndText();
    Mark();
    return document_->Content();
}

QByteArray& TPdfCanvas::OpenText() {
    QByteArray& out = document_->Content();
    // Consecutive texts share one text object, and a font setting until the font changes.
    if (!textOpen_) {
        Mark();
        textOpen_ = true;
        state_.LineKnown = false;
        out += "BT\n";
    }
    return out;
}

QByteArray& TPdfCanvas::Text(int slot, double size) {
    QByteArray& out = OpenText();
    if (state_.TextFont != slot || state_.TextSize != size) {
        state_.TextFont = slot;
        state_.TextSize = size;
        out += "/F";
        PdfAppendInt(out, slot);
        out += ' ';
        PdfAppendReal(out, size);
        out += " Tf\n";
    }
    return out;
}

void TPdfCanvas::MoveText(QByteArray& out, bool italic, qreal x, qreal y) {
    const qint64 hx = Hundredths(x), hy = Hundredths(y);
    if (state_.LineKnown && !italic && !state_.LineItalic) {
        // Td moves the line's origin in text space, whose y runs up the page.
        AppendHundredths(out, hx - state_.LineX);
        out += ' ';
        AppendHundredths(out, state_.LineY - hy);
        out += " Td ";
    } else {
        out += italic ? "1 0 0.3 -1 " : "1 0 0 -1 ";
        AppendHundredths(out, hx);
        out += ' ';
        AppendHundredths(out, hy);
        out += " Tm ";
    }
    state_.LineKnown = true;
    state_.LineItalic = italic;
    state_.LineX = hx;
    state_.LineY = hy;
}

void TPdfCanvas::ShowGlyph(QByteArray& out, int font, quint32 glyph, QStringView text, double size) {
    const TPdfDocument::TGlyphCode code = document_->Encode(font, glyph, text);
    Text(code.Slot, size);
    out += '(';
    out += code.Code;
    out += ") Tj\n";
}

// ---- structure, links and outlines ----

void TPdfCanvas::BeginTag(const TStructTag& tag) {
    if (!tagged_) return;
    EndMark();
    document_->BeginElement(tag);
}

void TPdfCanvas::EndTag() {
    if (!tagged_) return;
    EndMark();
    document_->EndElement();
}

void TPdfCanvas::BeginArtifact(TArtifactKind kind) {
    if (!tagged_) return;
    EndMark();
    document_->BeginArtifact(kind);
}

void TPdfCanvas::EndArtifact() {
    if (!tagged_) return;
    EndMark();
    document_->EndArtifact();
}

bool TPdfCanvas::AddLink(const TRect& area, const QString& url) {
    if (!document_ || !pagePpi_) return false;
    const QUrl address = SafeLinkUrl(url);
    if (!address.isValid()) return false;
    // The part of the area on the sheet, whichever way round its corners were given.
    const qint64 left = std::max<qint64>(std::min(area.Left, area.Right), sheet_.left());
    const qint64 right = std::min<qint64>(std::max(area.Left, area.Right), qint64(sheet_.right()) + 1);
    const qint64 top = std::max<qint64>(std::min(area.Top, area.Bottom), sheet_.top());
    const qint64 bottom = std::min<qint64>(std::max(area.Top, area.Bottom), qint64(sheet_.bottom()) + 1);
    if (right <= left || bottom <= top) return false;
    const QRectF rect(QPointF(pageLeft_ + double(left) * pageScale_, pageTop_ - double(bottom) * pageScale_),
                      QPointF(pageLeft_ + double(right) * pageScale_, pageTop_ - double(top) * pageScale_));
    document_->AddLink(rect, address.toEncoded(QUrl::FullyEncoded), address.toDisplayString());
    return true;
}

void TPdfCanvas::AddBookmark(const QString& title, int level, int y) {
    if (!document_ || !pagePpi_) return;
    const qint64 onSheet = std::clamp<qint64>(y, sheet_.top(), qint64(sheet_.bottom()) + 1);
    document_->AddOutline(title, level, pageTop_ - double(onSheet) * pageScale_);
}

// ---- fonts and text ----

std::shared_ptr<const TPdfFace> TPdfCanvas::FaceOf(const QRawFont& raw) {
    if (!raw.isValid()) return nullptr;
    // A face is known by its header and OS/2 tables (checksum, dates, weight, widths), so the faces of
    // one collection file stay apart and a face drawn at several made-up styles is embedded once. Not by
    // its family name: Qt's stand-in for characters no face has has none, and asking for it crashes.
    // A face without tables (a Type 1 one) is known by its names and glyph numbers instead, once it is
    // sure not to be that stand-in.
    const QByteArray head = raw.fontTable("head");
    const QString key = head.isEmpty() ? TPdfFace::KeyWithoutTables(raw)
                                       : QString::fromLatin1(head.toHex()) + QLatin1Char('|') +
                                             QString::fromLatin1(raw.fontTable("OS/2").toHex());
    if (key.isEmpty()) return nullptr;
    auto found = faces_.constFind(key);
    if (found == faces_.constEnd()) found = faces_.insert(key, TPdfFace::Load(raw));
    return *found;
}

TPdfCanvas::TFontEntry& TPdfCanvas::CurrentFont() {
    const int ppi = FontPixelsPerInch();
    if (TFontEntry* kept = FindFontEntry(fonts_, currentFont_, Font, ppi)) return *kept;
    if (fonts_.size() >= kFontsKept) {
        fonts_.clear();
        measured_ = {};
    }
    // Entries are handed out by reference; the vector never grows past what it reserved.
    fonts_.reserve(kFontsKept);

    TFontEntry entry;
    const QFont font = MakeQtFont(Font, ppi);
    entry.Font = Font;
    entry.Ppi = ppi;
    entry.QtFont = font;
    entry.PixelSize = font.pixelSize();
    const QFontMetrics metrics(font, printer_);
    entry.Ascent = metrics.ascent();
    entry.Height = metrics.height();
    entry.UnderlinePos = metrics.underlinePos();
    entry.StrikeOutPos = metrics.strikeOutPos();
    entry.LineWidth = std::max(1, metrics.lineWidth());
    entry.Raw = QRawFont::fromFont(font);
    if (entry.Raw.isValid()) {
        entry.Face = FaceOf(entry.Raw);
        // The face found may lack the weight or slant asked for; Qt then makes them up, and so do we.
        SyntheticStyle(entry.Face.get(), Font.Style, entry.SyntheticBold, entry.SyntheticItalic);
        entry.BoldOffset = 0.5 * entry.Raw.lineThickness();
    }
    fonts_.push_back(std::move(entry));
    currentFont_ = fonts_.size() - 1;
    return fonts_.back();
}

namespace {

// Qt hands a layout's glyph runs out of a hash keyed by font engine, so their order changes from one
// process to the next. Glyphs that stand at one place (a bidirectional mark beside a digit) are drawn
// in the runs' order, so the runs are put in an order of their own first: the same text gives the same
// file every time.
void SortGlyphRuns(QList<QGlyphRun>& runs) {
    const auto key = [](const QGlyphRun& run) {
        const QList<QPointF> positions = run.positions();
        qreal left = positions.isEmpty() ? 0 : positions.front().x();
        for (const QPointF& at : positions)
            left = std::min(left, at.x());
        // Not the face's names: a run of characters no face has carries a font without families, whose
        // name Qt reads without a guard.
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        return std::tuple(left, raw.pixelSize(), raw.weight(), int(raw.style()), run.isRightToLeft(),
                          run.overline(), run.underline(), run.strikeOut(), glyphs);
    };
    std::stable_sort(runs.begin(), runs.end(),
                     [&](const QGlyphRun& a, const QGlyphRun& b) { return key(a) < key(b); });
}

} // namespace

const TPdfCanvas::TMeasured& TPdfCanvas::Measure(const QString& text) {
    TFontEntry& font = CurrentFont();
    if (measured_.Font == &font && measured_.Text == text) return measured_;
    measured_.Font = &font;
    measured_.Text = text;
    measured_.Runs.clear();
    measured_.Layout.reset();
    measured_.Simple =
        font.Face != nullptr &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return IsSimple(c.unicode()); }) &&
        font.Face->Shape(text, measured_.Glyphs);
    if (measured_.Simple) {
        qint64 units = 0;
        for (const TPdfFace::TGlyph& glyph : measured_.Glyphs)
            units += glyph.Advance;
        measured_.Width = int(std::clamp<qint64>(
            qRound64(double(units) * font.PixelSize / font.Face->UnitsPerEm()), 0, INT_MAX));
        return measured_;
    }
    measured_.Glyphs.clear();
    // A text is one line, as the screen canvas draws it. The layout breaks a line at a line separator,
    // and not at a paragraph separator, which is measured and drawn alike (as nothing); should it
    // break one elsewhere, the next part goes on where the last ended.
    QString laidOut = text;
    if (text.contains(QChar::LineSeparator)) laidOut.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    // Laid out for the printer, whose resolution sets the tab stops as Qt's painter sets them on it
    // (and on the preview's page image): every 80 pixels of the screen's resolution.
    measured_.Layout = std::make_unique<QTextLayout>(laidOut, font.QtFont, printer_);
    QTextLayout& layout = *measured_.Layout;
    // Keeps the shaped glyphs, which finding the characters of each glyph asks for again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal end = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setPosition(QPointF(end, 0));
        line.setNumColumns(INT_MAX);
        end = line.x() + line.horizontalAdvance();
    }
    layout.endLayout();
    if (layout.lineCount() > 0) {
        measured_.Width = int(std::clamp<qint64>(qRound64(end), 0, INT_MAX));
        measured_.Ascent = layout.lineAt(0).ascent();
        measured_.Runs = layout.glyphRuns();
        SortGlyphRuns(measured_.Runs);
    } else {
        measured_.Width = QFontMetrics(font.QtFont, printer_).horizontalAdvance(text);
        measured_.Ascent = 0;
    }
    return measured_;
}

int TPdfCanvas::TextWidth(const QString& text) {
    return Measure(text).Width;
}

int TPdfCanvas::TextHeight(const QString&) {
    return CurrentFont().Height;
}

void TPdfCanvas::TextOut(int x, int y, const QString& text) {
    if (!document_) return;
    TFontEntry& font = CurrentFont();
    const TMeasured& measured = Measure(text);
    // Any brush but a clear one makes the text opaque: its cell is filled with the brush colour first.
    if (Brush.Style != bsClear) {
        QByteArray& out = Out();
        SetFill(Brush.Color);
        AppendRect(out, x, y, qint64(x) + measured.Width, qint64(y) + font.Height);
        out += "f\n";
    }
    if (text.isEmpty()) return;
    SetFill(Font.Color);
    const qint64 baseline = qint64(y) + font.Ascent;
    if (measured.Simple)
        DrawShaped(x, qreal(baseline), measured, font);
    else
        DrawLaidOut(x, qreal(baseline), measured, font);
    // Lines under and through the text, in its colour, across its measured width.
    if (font.Font.Style & (fsUnderline | fsStrikeOut)) {
        QByteArray& out = Out();
        if (font.Font.Style & fsUnderline)
            AppendRect(out, x, baseline + font.UnderlinePos, qint64(x) + measured.Width,
                       baseline + font.UnderlinePos + font.LineWidth);
        if (font.Font.Style & fsStrikeOut)
            AppendRect(out, x, baseline - font.StrikeOutPos, qint64(x) + measured.Width,
                       baseline - font.StrikeOutPos + font.LineWidth);
        out += "f\n";
    }
}

void TPdfCanvas::DrawShaped(int x, qreal baseline, const TMeasured& measured, TFontEntry& font) {
    if (font.DocumentSerial != documentSerial_) {
        font.DocumentFont = document_->FontFor(font.Face);
        font.DocumentSerial = documentSerial_;
    }
    const int resource = font.DocumentFont;
    const TPdfFace& face = *font.Face;
    const std::vector<TPdfFace::TGlyph>& glyphs = measured.Glyphs;
    // Each glyph copies out as the characters of its cluster, the first glyph of a cluster for all.
    const QStringView text = measured.Text;
    const auto textOf = [&](std::size_t i) {
        const int from = glyphs[i].Cluster;
        if (i > 0 && glyphs[i - 1].Cluster == from) return QStringView();
        int to = int(text.size());
        for (std::size_t k = i + 1; k < glyphs.size(); ++k)
            if (glyphs[k].Cluster != from) {
                to = std::max(from, glyphs[k].Cluster);
                break;
            }
        return text.mid(from, to - from);
    };
    const double toThousandths = 1000.0 / face.UnitsPerEm();
    const bool raised = std::any_of(glyphs.cbegin(), glyphs.cend(),
                                    [](const TPdfFace::TGlyph& glyph) { return glyph.OffsetY != 0; });
    const double size = font.PixelSize;
    // The operators are put together in a plain string first: a report draws hundreds of thousands of
    // glyphs, and appending to a QByteArray byte by byte costs several times more.
    std::string& show = show_;
    show.clear();
    int firstSlot = -1, slot = -1;
    if (!raised && !glyphs.empty()) {
        // One string of codes, or an array where the shaping puts a glyph (its pen position and
        // offset) elsewhere than the reader would (after the widths of those before): the number
        // between them moves it, in thousandths of the font size, the other way round. A glyph under
        // another font resource ends the string and sets that font.
        std::string& run = run_;
        bool moved = false;
        const auto endRun = [&] {
            if (moved) {
                show += '[';
                show += run;
                show += ")] TJ\n";
            } else {
                show += run;
                show += ") Tj\n";
            }
            run.clear();
            moved = false;
        };
        qint64 pen = 0, reader = 0;
        run.clear();
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const TPdfFace::TGlyph& glyph = glyphs[i];
            const TPdfDocument::TGlyphCode code = document_->Encode(resource, glyph.Glyph, textOf(i));
            if (code.Slot != slot) {
                if (slot >= 0) {
                    endRun();
                    scratch_ = "/F";
                    PdfAppendInt(scratch_, code.Slot);
                    scratch_ += ' ';
                    PdfAppendReal(scratch_, size);
                    scratch_ += " Tf\n";
                    show.append(scratch_.constData(), std::size_t(scratch_.size()));
                } else {
                    firstSlot = code.Slot;
                }
                slot = code.Slot;
                run += '(';
            }
            const qint64 target = pen + glyph.OffsetX;
            if (target != reader) {
                scratch_.clear();
                PdfAppendReal(scratch_, -double(target - reader) * toThousandths, 4);
                run += ") ";
                run.append(scratch_.constData(), std::size_t(scratch_.size()));
                run += " (";
                moved = true;
            }
            run += code.Code;
            reader = target + face.Advance(glyph.Glyph);
            pen += glyph.Advance;
        }
        endRun();
    }
    const double scale = double(font.PixelSize) / face.UnitsPerEm();
    for (const int pass : {0, 1}) {
        if (pass == 1 && !font.SyntheticBold) break;
        // Made-up bold, as Qt makes it: the glyphs again, half a line width to the left, in a span
        // that copies out as nothing.
        if (pass == 1) Raw() += "/Span <</ActualText <>>> BDC\n";
        const qreal left = x - pass * font.BoldOffset;
        if (!raised) {
            if (firstSlot < 0) break;
            QByteArray& out = Text(firstSlot, size);
            MoveText(out, font.SyntheticItalic, left, baseline);
            out.append(show.data(), qsizetype(show.size()));
            // The string leaves the last resource it set in force.
            state_.TextFont = slot;
        } else {
            // Marks moved up or down: each glyph placed by itself.
            qint64 pen = 0;
            QByteArray& out = OpenText();
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                const TPdfFace::TGlyph& glyph = glyphs[i];
                MoveText(out, font.SyntheticItalic, left + (pen + glyph.OffsetX) * scale,
                         baseline - glyph.OffsetY * scale);
                ShowGlyph(out, resource, glyph.Glyph, textOf(i), size);
                pen += glyph.Advance;
            }
        }
        if (pass == 1) Raw() += "EMC\n";
    }
}

namespace {

// Texts up to this many UTF-16 units find the characters of each glyph from Qt's layout, one
// character at a time: each asking walks the whole line, so the work grows with the square of the
// length. Longer texts map their glyphs through the faces' character maps instead.
constexpr qsizetype kClusterSearchLength = 2000;

// The length of the character at i: two for a surrogate pair.
qsizetype CharLength(QStringView text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

std::vector<QStringView> TPdfCanvas::GlyphTexts(const TMeasured& measured) {
    const QStringView text = measured.Text;
    const QList<QGlyphRun>& runs = measured.Runs;
    // The glyphs of all runs one after another; where each run's glyphs start.
    std::vector<qsizetype> firsts;
    qsizetype count = 0;
    for (const QGlyphRun& run : runs) {
        firsts.push_back(count);
        count += run.glyphIndexes().size();
    }
    std::vector<QStringView> texts(static_cast<std::size_t>(count));
    // Most such texts (a tab, a separator, an unjoined right-to-left script) are set character by
    // character: the runs' glyphs, in their order, are each the next drawn character's glyph in its
    // face's map. Then each glyph stands for its character, with no search.
    if (const bool surrogates =
            std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
        !surrogates && count <= text.size()) {
        std::vector<quint32> mapped(std::size_t(text.size()));
        qsizetype next = 0;
        bool plain = true;
        for (qsizetype r = 0; r < runs.size() && plain; ++r) {
            const QRawFont raw = runs[r].rawFont();
            int n = int(mapped.size());
            plain = raw.isValid() &&
                    raw.glyphIndexesForChars(text.constData(), int(text.size()), mapped.data(), &n) &&
                    n == text.size();
            const QList<quint32> glyphs = runs[r].glyphIndexes();
            for (qsizetype k = 0; k < glyphs.size() && plain; ++k) {
                // Characters that draw nothing: a tab, a separator.
                while (next < text.size() && (text[next] == u'\t' || text[next] == QChar::LineSeparator ||
                                              text[next] == QChar::ParagraphSeparator))
                    ++next;
                plain = next < text.size() && glyphs[k] != 0 && mapped[std::size_t(next)] == glyphs[k];
                if (plain) texts[std::size_t(firsts[std::size_t(r)] + k)] = text.mid(next++, 1);
            }
        }
        if (plain) return texts;
        std::fill(texts.begin(), texts.end(), QStringView());
    }
    if (text.size() > kClusterSearchLength || !measured.Layout) {
        // Each glyph as the first character of the text that its face maps to it; shaped glyphs
        // (ligatures, joined forms) that no character maps to copy out as nothing.
        for (qsizetype r = 0; r < runs.size(); ++r) {
            const QRawFont raw = runs[r].rawFont();
            if (!raw.isValid()) continue;
            QHash<quint32, QStringView> characters;
            for (qsizetype i = 0; i < text.size();) {
                const qsizetype length = CharLength(text, i);
                quint32 glyph[2] = {};
                int n = 2;
                if (raw.glyphIndexesForChars(text.constData() + i, int(length), glyph, &n) && n == 1 &&
                    glyph[0] && !characters.contains(glyph[0]))
                    characters.insert(glyph[0], text.mid(i, length));
                i += length;
            }
            const QList<quint32> glyphs = runs[r].glyphIndexes();
            for (qsizetype k = 0; k < glyphs.size(); ++k)
                texts[std::size_t(firsts[std::size_t(r)] + k)] = characters.value(glyphs[k]);
        }
        return texts;
    }
    // Each glyph's run, number and place, and where each glyph is by its number and place in 64ths of a
    // pixel, to find the glyphs Qt's layout gives for one character among all.
    const auto key = [](quint32 glyph, QPointF at) {
        return std::tuple(glyph, qRound64(at.x() * 64), qRound64(at.y() * 64));
    };
    std::vector<QRawFont> fonts;
    std::vector<qsizetype> runOf;
    std::vector<quint32> numbers;
    std::vector<QPointF> places;
    std::map<std::tuple<quint32, qint64, qint64>, std::vector<qsizetype>> where;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        fonts.push_back(runs[r].rawFont());
        const QList<quint32> glyphs = runs[r].glyphIndexes();
        const QList<QPointF> positions = runs[r].positions();
        for (qsizetype k = 0; k < glyphs.size(); ++k) {
            const QPointF at = positions.value(k);
            where[key(glyphs[k], at)].push_back(qsizetype(numbers.size()));
            runOf.push_back(r);
            numbers.push_back(glyphs[k]);
            places.push_back(at);
        }
    }
    // Qt places the glyphs it gives for part of a text further along than the whole text's, past
    // characters it draws as nothing but still counts (a soft hyphen, a form feed): such a glyph is
    // the run's next one of that number after the last found, the run's glyphs standing in the order
    // of the characters, else the nearest one before where Qt placed it.
    std::vector<qsizetype> lastFound(std::size_t(runs.size()), -1);
    const auto find = [&](const QRawFont& font, quint32 glyph, QPointF at, std::vector<qsizetype>& out) {
        bool any = false;
        if (const auto found = where.find(key(glyph, at)); found != where.end())
            for (const qsizetype id : found->second)
                if (fonts[std::size_t(runOf[std::size_t(id)])] == font) {
                    out.push_back(id);
                    lastFound[std::size_t(runOf[std::size_t(id)])] = id;
                    any = true;
                }
        if (any) return;
        qsizetype best = -1;
        for (qsizetype r = 0; r < runs.size() && best < 0; ++r) {
            if (!(fonts[std::size_t(r)] == font)) continue;
            const qsizetype end = firsts[std::size_t(r)] + runs[r].glyphIndexes().size();
            for (qsizetype id = std::max(lastFound[std::size_t(r)] + 1, firsts[std::size_t(r)]); id < end;
                 ++id)
                if (numbers[std::size_t(id)] == glyph && places[std::size_t(id)].y() == at.y()) {
                    best = id;
                    break;
                }
        }
        for (qsizetype id = 0; id < qsizetype(numbers.size()) && best < 0; ++id) {
            if (numbers[std::size_t(id)] != glyph || places[std::size_t(id)].y() != at.y() ||
                !(fonts[std::size_t(runOf[std::size_t(id)])] == font) || places[std::size_t(id)].x() > at.x())
                continue;
            if (best < 0 || places[std::size_t(id)].x() > places[std::size_t(best)].x()) best = id;
        }
        if (best < 0) return;
        out.push_back(best);
        lastFound[std::size_t(runOf[std::size_t(best)])] = best;
    };
    // Characters that share a glyph make one cluster (a ligature, a letter and its marks); its text
    // goes to its first glyph, the others stand for none. A character that draws nothing (a tab, a
    // separator, one no face has) copies out as nothing.
    std::vector<qsizetype> cluster; // its glyphs, in no order
    qsizetype clusterFrom = 0, clusterTo = 0;
    const auto close = [&] {
        if (cluster.empty()) return;
        texts[std::size_t(*std::min_element(cluster.cbegin(), cluster.cend()))] =
            text.mid(clusterFrom, clusterTo - clusterFrom);
        cluster.clear();
    };
    std::vector<qsizetype> own;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = CharLength(text, i);
        own.clear();
        for (const QGlyphRun& run : measured.Layout->glyphRuns(int(i), int(length))) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            const QRawFont font = run.rawFont();
            for (qsizetype k = 0; k < glyphs.size() && k < positions.size(); ++k) {
                // A character no face has is set as the face's missing glyph, which draws nothing.
                if (glyphs[k] != 0) find(font, glyphs[k], positions[k], own);
            }
        }
        if (own.empty()) {
            close();
        } else {
            const bool shared = std::any_of(own.cbegin(), own.cend(), [&](qsizetype glyph) {
                return std::find(cluster.cbegin(), cluster.cend(), glyph) != cluster.cend();
            });
            if (!shared) {
                close();
                clusterFrom = i;
            }
            cluster.insert(cluster.end(), own.cbegin(), own.cend());
            clusterTo = i + length;
        }
        i += length;
    }
    close();
    return texts;
}

void TPdfCanvas::DrawLaidOut(int x, qreal baseline, const TMeasured& measured, const TFontEntry& font) {
    const qreal originX = x;
    const qreal originY = baseline - measured.Ascent;
    const QList<QGlyphRun>& runs = measured.Runs;
    // What each run is drawn with: its face's resource and the embedded program's numbers for Qt's
    // glyphs (a Type 1 face's twin numbers them otherwise), and the style that face lacks and Qt makes
    // up. A run without a font stands for characters no installed face has: there is nothing to draw.
    // A run with a glyph the program lacks is drawn as Qt's outlines.
    struct TRun {
        int Resource = -1; // -1: drawn as outlines, or not at all
        QList<quint32> Own;
        QList<QPointF> Positions;
        double Size = 0;
        bool Bold = false, Italic = false;
        qreal BoldOffset = 0;
    };
    std::vector<TRun> drawn(std::size_t(runs.size()));
    // The glyphs in the order they stand from left to right, so that readers that take a line's text
    // in the order it is drawn, and put right-to-left text in reading order themselves, find it.
    struct TPlaced {
        qreal X;
        std::size_t Run;
        qsizetype Glyph;
        qsizetype Index; // among all runs' glyphs
    };
    std::vector<TPlaced> order;
    qsizetype index = 0;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QGlyphRun& run = runs[r];
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        TRun& out = drawn[std::size_t(r)];
        out.Positions = run.positions();
        const qsizetype first = index;
        index += glyphs.size();
        if (!raw.isValid()) continue;
        const std::shared_ptr<const TPdfFace> face = FaceOf(raw);
        out.Own.resize(glyphs.size());
        bool complete = face != nullptr;
        for (qsizetype i = 0; i < glyphs.size() && complete; ++i) {
            out.Own[i] = face->FromQtGlyph(glyphs[i]);
            complete = out.Own[i] != 0 || glyphs[i] == 0;
        }
        if (!complete) {
            DrawGlyphOutlines(raw, glyphs.constData(), out.Positions.constData(),
                              std::min(glyphs.size(), out.Positions.size()), originX, originY);
            continue;
        }
        out.Resource = document_->FontFor(face);
        out.Size = raw.pixelSize();
        SyntheticStyle(face.get(), font.Font.Style, out.Bold, out.Italic);
        out.BoldOffset = 0.5 * raw.lineThickness();
        for (qsizetype i = 0; i < glyphs.size() && i < out.Positions.size(); ++i)
            order.push_back(TPlaced{out.Positions[i].x(), std::size_t(r), i, first + i});
    }
    if (order.empty()) return;
    std::stable_sort(order.begin(), order.end(),
                     [](const TPlaced& a, const TPlaced& b) { return a.X < b.X; });
    const std::vector<QStringView> texts = GlyphTexts(measured);
    const bool anyBold = std::any_of(drawn.cbegin(), drawn.cend(), [](const TRun& run) { return run.Bold; });
    QByteArray& out = OpenText();
    for (const int pass : {0, 1}) {
        if (pass == 1 && !anyBold) break;
        // Made-up bold: the glyphs again, in a span that copies out as nothing.
        if (pass == 1) Raw() += "/Span <</ActualText <>>> BDC\n";
        for (const TPlaced& placed : order) {
            const TRun& run = drawn[placed.Run];
            if (pass == 1 && !run.Bold) continue;
            const QPointF at = run.Positions[placed.Glyph];
            MoveText(out, run.Italic, originX + at.x() - pass * run.BoldOffset, originY + at.y());
            ShowGlyph(out, run.Resource, run.Own[placed.Glyph], texts[std::size_t(placed.Index)], run.Size);
        }
        if (pass == 1) Raw() += "EMC\n";
    }
}

void TPdfCanvas::DrawGlyphOutlines(const QRawFont& raw, const quint32* glyphs, const QPointF* positions,
                                   qsizetype count, qreal x, qreal y) {
    QByteArray& out = Out();
    for (qsizetype i = 0; i < count; ++i) {
        QPainterPath path = raw.pathForGlyph(glyphs[i]);
        if (path.isEmpty()) continue;
        path.translate(x + positions[i].x(), y + positions[i].y());
        AppendPath(out, path);
        out += "f\n";
    }
}

// ---- colours, pen and brush ----

TColor TPdfCanvas::Colour(TColor color) const {
    if (!gray_) return color & 0xFFFFFF;
    const int level = qGray(RedOf(color), GreenOf(color), BlueOf(color));
    return RGBColor(level, level, level);
}

void TPdfCanvas::SetFill(TColor color) {
    color = Colour(color);
    if (state_.Fill == qint64(color)) return;
    state_.Fill = color;
    AppendColour(Raw(), color, " rg\n", " g\n");
}

void TPdfCanvas::SetStroke(TColor color) {
    color = Colour(color);
    if (state_.Stroke == qint64(color)) return;
    state_.Stroke = color;
    AppendColour(Raw(), color, " RG\n", " G\n");
}

bool TPdfCanvas::PenModeColours(TColor& pen, TColor& brush) const {
    pen = Pen.Color;
    brush = Brush.Color;
    switch (Pen.Mode) {
    case pmNop:
        return false;
    case pmBlack:
        pen = brush = clBlack;
        break;
    case pmWhite:
        pen = brush = clWhite;
        break;
    case pmNotCopy:
        pen = ~Pen.Color & 0xFFFFFF;
        brush = ~Brush.Color & 0xFFFFFF;
        break;
    default:
        // Raster operations need pixels to combine with; a PDF page draws them as copies, as Qt's does.
        break;
    }
    return true;
}

bool TPdfCanvas::ApplyPen() {
    if (Pen.Style == psClear) return false;
    QByteArray& out = Out();
    const bool thin = Pen.Width <= 1;
    const int width = std::max(1, Pen.Width);
    if (state_.LineWidth != width) {
        state_.LineWidth = width;
        PdfAppendInt(out, width);
        out += " w\n";
    }
    // Thin pens have flat ends and mitred corners, wide ones round ends and corners, as on the Qt canvas.
    const int cap = thin ? 0 : 1;
    if (state_.Cap != cap) {
        state_.Cap = cap;
        out += thin ? "0 J 0 j\n" : "1 J 1 j\n";
    }
    const int dash = thin ? int(Pen.Style) : int(psSolid);
    if (state_.Dash != dash) {
        state_.Dash = dash;
        switch (dash) {
        case psDash:
            out += "[18 6] 0 d\n";
            break;
        case psDot:
            out += "[3 3] 0 d\n";
            break;
        case psDashDot:
            out += "[9 6 3 6] 0 d\n";
            break;
        case psDashDotDot:
            out += "[9 3 3 3 3 3] 0 d\n";
            break;
        default:
            out += "[] 0 d\n";
            break;
        }
    }
    return true;
}

void TPdfCanvas::AppendPath(QByteArray& out, const QPainterPath& path) const {
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const auto point = [&](const QPainterPath::Element& p) {
            PdfAppendReal(out, std::clamp<qreal>(p.x, -kFarEdge, kFarEdge), 2);
            out += ' ';
            PdfAppendReal(out, std::clamp<qreal>(p.y, -kFarEdge, kFarEdge), 2);
        };
        if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            point(e);
            out += ' ';
            point(path.elementAt(i + 1));
            out += ' ';
            point(path.elementAt(i + 2));
            out += " c\n";
            i += 2;
            continue;
        }
        point(e);
        out += e.type == QPainterPath::MoveToElement ? " m\n" : " l\n";
    }
}

void TPdfCanvas::Hatch(const QRectF& bounds, TColor color) {
    // Only the part on the sheet is hatched: the lines of a huge shape would never end.
    const std::optional<TPointI> offset = PrintingOffset();
    const std::optional<TPointI> sheet = PhysicalPageSize();
    const QRectF visible(-offset->X, -offset->Y, sheet->X, sheet->Y);
    const QRectF area = bounds.intersected(visible);
    if (area.isEmpty()) return;
    // The screen's eight-pixel hatch, at the printer's resolution.
    const double step = std::max(1.0, std::round(8.0 * printer_->resolution() / 96.0));
    const int lineWidth = std::max(1, int(std::lround(printer_->resolution() / 96.0)));
    QByteArray& out = Out();
    out += "q ";
    AppendColour(out, Colour(color), " RG ", " G ");
    PdfAppendInt(out, lineWidth);
    out += " w 0 J [] 0 d\n";
    const double left = area.left(), top = area.top(), right = area.right(), bottom = area.bottom();
    const auto line = [&](double x1, double y1, double x2, double y2) {
        PdfAppendReal(out, x1, 1);
        out += ' ';
        PdfAppendReal(out, y1, 1);
        out += " m ";
        PdfAppendReal(out, x2, 1);
        out += ' ';
        PdfAppendReal(out, y2, 1);
        out += " l\n";
    };
    const bool horizontal = Brush.Style == bsHorizontal || Brush.Style == bsCross;
    const bool vertical = Brush.Style == bsVertical || Brush.Style == bsCross;
    const bool forward = Brush.Style == bsFDiagonal || Brush.Style == bsDiagCross;
    const bool backward = Brush.Style == bsBDiagonal || Brush.Style == bsDiagCross;
    if (horizontal)
        for (double y = std::ceil(top / step) * step; y <= bottom; y += step)
            line(left, y, right, y);
    if (vertical)
        for (double x = std::ceil(left / step) * step; x <= right; x += step)
            line(x, top, x, bottom);
    // Diagonals: y = x + c falling to the right, y = -x + c rising to the right.
    if (forward)
        for (double c = std::ceil((top - right) / step) * step; c <= bottom - left; c += step)
            line(left, left + c, right, right + c);
    if (backward)
        for (double c = std::ceil((top + left) / step) * step; c <= bottom + right; c += step)
            line(left, c - left, right, c - right);
    out += "S Q\n";
}

void TPdfCanvas::FillAndStroke(const QByteArray& path, const QRectF& bounds, bool fill, bool stroke,
                               bool evenOdd) {
    TColor penColour, brushColour;
    if (!PenModeColours(penColour, brushColour)) return;
    fill = fill && Brush.Style != bsClear;
    stroke = stroke && Pen.Style != psClear;
    if (!fill && !stroke) return;
    QByteArray& out = Out();
    if (fill && Brush.Style != bsSolid) {
        out += "q\n";
        out += path;
        out += evenOdd ? "W* n\n" : "W n\n";
        Hatch(bounds, brushColour);
        out += "Q\n";
        fill = false;
    }
    if (fill) SetFill(brushColour);
    if (stroke) {
        SetStroke(penColour);
        ApplyPen();
    }
    out += path;
    if (fill && stroke)
        out += evenOdd ? "B*\n" : "B\n";
    else if (fill)
        out += evenOdd ? "f*\n" : "f\n";
    else
        out += "S\n";
}

// ---- shapes ----

void TPdfCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
}

void TPdfCanvas::LineTo(int x, int y) {
    const TPointI from = penPos_;
    penPos_ = {x, y};
    if (!document_) return;
    scratch_.clear();
    AppendPoint(scratch_, from.X, from.Y);
    scratch_ += " m ";
    AppendPoint(scratch_, x, y);
    scratch_ += " l\n";
    FillAndStroke(scratch_, {}, false, true, false);
}

void TPdfCanvas::FillRect(const TRect& rect) {
    if (!document_ || rect.Right <= rect.Left || rect.Bottom <= rect.Top || Brush.Style == bsClear) return;
    QByteArray& out = Out();
    if (Brush.Style == bsSolid) {
        SetFill(Brush.Color);
        AppendRect(out, rect.Left, rect.Top, rect.Right, rect.Bottom);
        out += "f\n";
        return;
    }
    out += "q\n";
    AppendRect(out, rect.Left, rect.Top, rect.Right, rect.Bottom);
    out += "W n\n";
    Hatch(QRectF(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom)), Brush.Color);
    out += "Q\n";
}

void TPdfCanvas::FrameRect(const TRect& rect) {
    if (!document_ || rect.Right <= rect.Left || rect.Bottom <= rect.Top || Brush.Style == bsClear) return;
    // A one-pixel border made of four bars, as the Qt canvas fills it.
    // Each bar is filled by itself: viewers widen a one-pixel bar to a screen pixel only when it is a
    // path of its own.
    const qint64 left = rect.Left, top = rect.Top, right = rect.Right, bottom = rect.Bottom;
    const bool solid = Brush.Style == bsSolid;
    scratch_.clear();
    const auto bar = [&](qint64 l, qint64 t, qint64 r, qint64 b) {
        AppendRect(scratch_, l, t, r, b);
        if (solid) scratch_ += "f\n";
    };
    bar(left, top, right, top + 1);
    if (bottom - top > 1) bar(left, bottom - 1, right, bottom);
    if (bottom - top > 2) {
        bar(left, top + 1, left + 1, bottom - 1);
        if (right - left > 1) bar(right - 1, top + 1, right, bottom - 1);
    }
    QByteArray& out = Out();
    if (solid) {
        SetFill(Brush.Color);
        out += scratch_;
        return;
    }
    out += "q\n";
    out += scratch_;
    out += "W n\n";
    Hatch(QRectF(QPointF(left, top), QPointF(right, bottom)), Brush.Color);
    out += "Q\n";
}

void TPdfCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const TBox box = Normalized(x1, y1, x2, y2);
    if (!document_ || box.Width() < 1 || box.Height() < 1) return;
    QPainterPath path;
    const QRectF rect = ShapeRect(box, Pen);
    path.addEllipse(rect);
    scratch_.clear();
    AppendPath(scratch_, path);
    scratch_ += "h\n";
    FillAndStroke(scratch_, rect, true, true, false);
}

void TPdfCanvas::ArcOrPie(bool pie, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const TBox box = Normalized(x1, y1, x2, y2);
    if (!document_ || box.Width() < 1 || box.Height() < 1) return;
    // The same angles and rectangle the Qt canvas draws with.
    const TArcAngles arc = ArcAngles(box, x3, y3, x4, y4);
    const QRectF rect = ShapeRect(box, Pen);
    QPainterPath path;
    if (pie)
        path.moveTo(rect.center());
    else
        path.arcMoveTo(rect, arc.Start16 / 16.0);
    path.arcTo(rect, arc.Start16 / 16.0, arc.Span16 / 16.0);
    if (pie) path.closeSubpath();
    scratch_.clear();
    AppendPath(scratch_, path);
    if (pie) scratch_ += "h\n";
    FillAndStroke(scratch_, rect, pie, true, false);
}

void TPdfCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ArcOrPie(false, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TPdfCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ArcOrPie(true, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TPdfCanvas::Polyline(std::span<const TPointI> points) {
    if (!document_ || points.size() < 2) return;
    scratch_.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        AppendPoint(scratch_, points[i].X, points[i].Y);
        scratch_ += i == 0 ? " m\n" : " l\n";
    }
    FillAndStroke(scratch_, {}, false, true, false);
}

void TPdfCanvas::Polygon(std::span<const TPointI> points) {
    if (!document_ || points.size() < 2) return;
    scratch_.clear();
    qint64 left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    for (std::size_t i = 0; i < points.size(); ++i) {
        AppendPoint(scratch_, points[i].X, points[i].Y);
        scratch_ += i == 0 ? " m\n" : " l\n";
        left = std::min<qint64>(left, points[i].X);
        right = std::max<qint64>(right, points[i].X);
        top = std::min<qint64>(top, points[i].Y);
        bottom = std::max<qint64>(bottom, points[i].Y);
    }
    scratch_ += "h\n";
    FillAndStroke(scratch_, QRectF(QPointF(Cut(left), Cut(top)), QPointF(Cut(right), Cut(bottom))), true,
                  true, true);
}

void TPdfCanvas::FloodFill(int, int, TColor, TFillStyle) {
    // A printer page has no pixels to read back; the Qt printer canvas does nothing here either.
}

void TPdfCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    const auto* qtGraphic = dynamic_cast<const TQtGraphic*>(&graphic);
    if (!document_ || !qtGraphic || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    const qint64 width = qint64(rect.Right) - rect.Left;
    const qint64 height = qint64(rect.Bottom) - rect.Top;
    const QSize size(int(std::min<qint64>(width, INT_MAX)), int(std::min<qint64>(height, INT_MAX)));
    const QImage& frame = qtGraphic->FrameFor(size);
    if (frame.isNull()) return;
    // Placed by its corners cut to the far band, as every other shape is: a size taken from the
    // uncut corners would stretch the picture across the page.
    const qint64 left = Cut(rect.Left), top = Cut(rect.Top), right = Cut(rect.Right),
                 bottom = Cut(rect.Bottom);
    if (right <= left || bottom <= top) return;

    // Only the picture's pixels that fall on the sheet go into the file, and no more of them than the
    // printer has there: a picture placed mostly off the page, or far finer than the printer prints,
    // would otherwise be embedded whole (a crafted logo took hundreds of megabytes).
    const qint64 visibleLeft = std::max<qint64>(left, sheet_.left());
    const qint64 visibleTop = std::max<qint64>(top, sheet_.top());
    const qint64 visibleRight = std::min<qint64>(right, qint64(sheet_.right()) + 1);
    const qint64 visibleBottom = std::min<qint64>(bottom, qint64(sheet_.bottom()) + 1);
    if (visibleRight <= visibleLeft || visibleBottom <= visibleTop) return; // nothing of it on the sheet
    const double perX = double(frame.width()) / double(right - left);       // picture pixels a device pixel
    const double perY = double(frame.height()) / double(bottom - top);
    const auto from = [](qint64 offset, double per, int count) {
        return int(std::clamp<double>(std::floor(double(offset) * per), 0, count));
    };
    const auto to = [](qint64 offset, double per, int count) {
        return int(std::clamp<double>(std::ceil(double(offset) * per), 0, count));
    };
    const int x0 = from(visibleLeft - left, perX, frame.width());
    const int x1 = std::max(x0 + 1, to(visibleRight - left, perX, frame.width()));
    const int y0 = from(visibleTop - top, perY, frame.height());
    const int y1 = std::max(y0 + 1, to(visibleBottom - top, perY, frame.height()));
    // Where those pixels' edges lie on the page; the picture's own corners where they are its edges.
    const double partLeft = x0 == 0 ? double(left) : double(left) + x0 / perX;
    const double partRight = x1 == frame.width() ? double(right) : double(left) + x1 / perX;
    const double partTop = y0 == 0 ? double(top) : double(top) + y0 / perY;
    const double partBottom = y1 == frame.height() ? double(bottom) : double(top) + y1 / perY;
    const QRect part(x0, y0, x1 - x0, y1 - y0);
    const QSize pixels(std::min(part.width(), std::max(1, int(std::ceil(partRight - partLeft)))),
                       std::min(part.height(), std::max(1, int(std::ceil(partBottom - partTop)))));
    const int resource = document_->ImageFor(frame, gray_, part, pixels);
    QByteArray& out = Out();
    out += "q ";
    PdfAppendReal(out, partRight - partLeft, 4);
    out += " 0 0 ";
    PdfAppendReal(out, partTop - partBottom, 4);
    out += ' ';
    PdfAppendReal(out, partLeft, 4);
    out += ' ';
    PdfAppendReal(out, partBottom, 4);
    out += " cm /Im";
    PdfAppendInt(out, resource);
    out += " Do Q\n";
}

} // namespace vantrel
