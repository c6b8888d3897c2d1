// SPDX-License-Identifier: MIT
// Command kinds' names and the commands that copy what they are given.
#include <vantrel/pages/commands.h>

#include <QCoreApplication>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace vantrel {

// Gives each command kind its name, and builds the commands that copy or check what they are
// given. A picture command copies sizes and flags, then copies the picture only when it is a
// bitmap or an icon. A text command packs its characters as Latin-1 when all fit, else as UTF-16,
// into a buffer it allocates and frees or into one the caller supplies. Point, arc and polygon
// commands reject a kind outside their class by throwing.
const char* CommandName(CommandSet kind) {
    switch (kind) {
#define VANTREL_NAME_CASE(ord, name, cls)                                                                    \
    case name:                                                                                               \
        return #name;
        // The macro expands to one case per listed kind; any other value leaves the switch and
        // gets "?".
        VANTREL_COMMAND_KINDS(VANTREL_NAME_CASE)
#undef VANTREL_NAME_CASE
    }
    return "?";
}

TKpGraphic::TKpGraphic(float x, float y, float x1, float y1, const TImage& bitmap, int ofType,
                       const std::function<void(const QString&)>& report)
    : TKpPrintCommand(commGraphic), xTop(x), yTop(y), xHeight(x1), yWidth(y1) {
    try {
        image.AutoSize = bitmap.AutoSize;
        image.Stretch = bitmap.Stretch;
        image.Height = bitmap.Height;
        image.Width = bitmap.Width;
        // The sizes are copied before this check, so a missing or other-kind picture still keeps
        // them, with an empty Graphic and iType 0.
        if (!bitmap.Graphic) return;
        const TGraphicKind kind = bitmap.Graphic->Kind();
        if (kind != TGraphicKind::Bitmap && kind != TGraphicKind::Icon) return;
        image.Graphic = bitmap.Graphic->Clone();
        iType = ofType;
    } catch (const std::exception& e) {
        // The command is kept with whatever it holds; the run goes on.
        if (report)
            report(QCoreApplication::translate("vantrel::PrintObject", "Error in TKpGrphic: ") +
                   QString::fromUtf8(e.what()));
    }
}

namespace {
bool FitsLatin1(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}
} // namespace

std::size_t TKpText::CharBytes(QStringView text) {
    // The length is kept in 32 bits; no page holds a text of four thousand million characters.
    if (text.size() > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        throw std::length_error("TKpText: text too long");
    // For example, "abc" takes 3 bytes; "aβ" takes 4, because β is above 0xFF and forces two bytes
    // for each character.
    return std::size_t(text.size()) * (FitsLatin1(text) ? 1 : 2);
}

TKpText::TKpText(TCharsElsewhere, float x, float y, QStringView text, TColor brushColor, TTextAlign align,
                 float anchor, char* chars)
    : TKpPrintCommand(commText), fLatin1(FitsLatin1(text)), fAlign(align), xTop(x), yTop(y),
      bColor(brushColor), fLength(std::uint32_t(text.size())), fAnchor(anchor), fChars(chars) {
    // Each UTF-16 unit is narrowed to one byte; no terminator is written here.
    if (fLatin1) {
        for (qsizetype i = 0; i < text.size(); ++i)
            chars[i] = char(text[i].unicode());
    } else if (!text.isEmpty()) {
        std::memcpy(chars, text.data(), std::size_t(text.size()) * sizeof(QChar));
    }
}

TKpText::TKpText(float x, float y, QStringView text, TColor brushColor, TTextAlign align, float anchor)
    : TKpText(TCharsElsewhere{}, x, y, text, brushColor, align, anchor, new char[CharBytes(text) + 1]) {
    fOwnsChars = true;
}

TKpText::~TKpText() {
    if (fOwnsChars) delete[] fChars;
}

QString TKpText::Text() const {
    // fLatin1 must match how the constructor packed fChars, since it alone decides how the bytes
    // are read back.
    if (fLatin1) return QString::fromLatin1(fChars, qsizetype(fLength));
    QString text(qsizetype(fLength), Qt::Uninitialized);
    std::memcpy(text.data(), fChars, std::size_t(fLength) * sizeof(QChar));
    return text;
}

CommandSet TKpGraphicPoint::CheckKind(CommandSet kind) {
    // This runs in the base initializer, so a wrong kind throws before any member is built.
    if (kind != commMoveTo && kind != commLineTo)
        throw std::invalid_argument("TKpGraphicPoint: not a point kind");
    return kind;
}

CommandSet TKpPieArc::CheckKind(CommandSet kind) {
    if (kind != commArc && kind != commPie) throw std::invalid_argument("TKpPieArc: not an arc kind");
    return kind;
}

TKpPolygon::TKpPolygon(std::span<const float> iPoints, CommandSet gType) : TKpPrintCommand(gType) {
    if (gType != commPolyLine && gType != commPolygon)
        throw std::invalid_argument("TKpPolygon: not a polygon kind");
    // The check comes before copying, so nothing is kept: 101 values throw, while 100 values fill
    // Points with Num set to 100.
    if (iPoints.size() > std::size_t(Capacity)) throw std::out_of_range("Range check error");
    for (const float v : iPoints)
        Points[std::size_t(Num++)] = v;
}

} // namespace vantrel
