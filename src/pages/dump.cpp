// SPDX-License-Identifier: MIT
#include <vantrel/pages/dump.h>

#include <array>
#include <charconv>
#include <exception>

namespace vantrel {

namespace {

// The shortest text that reads back as the same float, so a dump shows what was stored, not a rounding.
QString Num(float value) {
    // to_chars fails only when the text does not fit the buffer; the dump then shows "?" rather
    // than a cut-off number.
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc()) return QStringLiteral("?");
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

QString Color(TColor color) {
    // Six hexadecimal digits, zero-padded and lowercase: 255 gives "#0000ff" and 0x123456 gives
    // "#123456".
    return QStringLiteral("#%1").arg(color, 6, 16, QLatin1Char('0'));
}

// A quoted text with quotes, backslashes and control characters escaped, so every command stays on its
// line whatever the report wrote.
QString Quoted(const QString& text) {
    // Room for the text and its two quotes; each escape grows it further as it is written.
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Format ||
                c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The font's fields as one run of name=value pairs, added after a command's own with Raw. The name
// is quoted, since a font name may hold spaces or quotes.
QString FontFields(const TFont& font) {
    return QStringLiteral("font=%1 size=%2 style=%3 color=%4")
        .arg(Quoted(font.Name))
        .arg(font.Size)
        .arg(int(font.Style))
        .arg(Color(font.Color));
}

// Builds "name=value" fields after the kind's name.
class TFields {
public:
    // Holds a reference to the string, so a TFields must not outlive it. Each call appends one
    // field and returns the builder for chaining.
    explicit TFields(QString& out) : out_(out) {}
    // Every field starts with a space, so a line reads "Name x=1 y=2" after the kind's name.
    TFields& operator()(const char* name, const QString& value) {
        out_ += QLatin1Char(' ');
        out_ += QLatin1String(name);
        out_ += QLatin1Char('=');
        out_ += value;
        return *this;
    }
    // Floats go through Num, so 0.1f prints as "0.1" rather than a long rounding.
    TFields& operator()(const char* name, float value) { return (*this)(name, Num(value)); }
    TFields& operator()(const char* name, int value) { return (*this)(name, QString::number(value)); }
    // Appends ready-made text, such as FontFields, with only the separating space before it.
    TFields& Raw(const QString& text) {
        out_ += QLatin1Char(' ');
        out_ += text;
        return *this;
    }

private:
    QString& out_;
};

// Has one overload per command class. VisitCommand calls the one matching the command's kind,
// passing a kind tag first. The auto overloads ignore the tag; the templates use it to take the
// classes shared by several kinds (box dimensions, line information, colours and two-point
// shapes).
struct TDumper {
    QString& out;

    // A command of the base class has no fields of its own: its line is its kind's name alone.
    void operator()(auto, const TKpPrintCommand&) {}
    void operator()(auto, const TKpLine& c) {
        // The width is cast to int so the int overload is chosen and it prints as a whole number.
        TFields{out}("x1", c.X1())("y1", c.Y1())("x2", c.X2())("y2", c.Y2())("width", int(c.LineWidth()));
    }
    void operator()(auto, const TKpGraphic& c) {
        const TImage& image = c.BitMap();
        // The picture is shown only by its Width()xHeight(), or "none" when the image holds no
        // graphic; none of its data is written.
        TFields{out}("x", c.X())("y", c.Y())("w", c.Height())("h", c.Width())(
            "picture", image.Graphic
                           ? QStringLiteral("%1x%2").arg(image.Graphic->Width()).arg(image.Graphic->Height())
                           : QStringLiteral("none"));
    }
    void operator()(auto, const TKpDetail& c) { TFields{out}("top", c.X())("bottom", c.Y()); }
    void operator()(auto, const TKpFont& c) { TFields{out}.Raw(FontFields(c.Font())); }
    template <CommandSet K> void operator()(KindTag<K>, const TKpBoxDim<K>& c) {
        TFields{out}("x1", c.X1())("y1", c.Y1())("x2", c.X2())("y2", c.Y2())("boxed", int(c.Boxed()))(
            "width", int(c.LineWidth()))("shading", Color(c.Shading()));
    }
    template <CommandSet K> void operator()(KindTag<K>, const TKpLineInf<K>& c) {
        TFields{out}("line", c.Line())("y", c.yPosition())("align", int(c.Alignment()))("text",
                                                                                        Quoted(c.Text()))
            .Raw(FontFields(c.Font()));
    }
    void operator()(auto, const TKpLineWidth& c) { TFields{out}("width", int(c.LineWidth())); }
    void operator()(auto, const TKpMargins& c) {
        TFields{out}("top", c.X1())("bottom", c.Y1())("left", c.X2())("right", c.Y2());
    }
    void operator()(auto, const TKpOrient& c) { TFields{out}("orientation", int(c.Orientation())); }
    void operator()(auto, const TKpPageNumber& c) {
        TFields{out}("y", c.yPosition())("align", int(c.Alignment()))("total", int(c.IncludeTotal()))(
            "text", Quoted(c.Text()))
            .Raw(FontFields(c.Font()));
    }
    void operator()(auto, const TKpTab& c) { TFields{out}("tab", c.Tab()); }
    void operator()(auto, const TKpSetY& c) { TFields{out}("y", c.yPosition()); }
    void operator()(auto, const TKpText& c) {
        TFields fields{out};
        fields("x", c.X())("y", c.Y());
        // A centred or right-aligned text is placed on its anchor at replay; a left one at its X.
        if (c.Alignment() != taLeft) fields("align", int(c.Alignment()))("anchor", c.Anchor());
        fields("brush", Color(c.BrushColor()))("text", Quoted(c.Text()));
    }
    void operator()(auto, const TKpColumn& c) {
        TFields{out}("number", int(c.Number()))("x", c.XPosition())("length", c.Length());
    }
    template <CommandSet K> void operator()(KindTag<K>, const TKpColorCommand<K>& c) {
        TFields{out}("color", Color(c.Color()));
    }
    void operator()(auto, const TKpGraphicPoint& c) { TFields{out}("x", c.X1())("y", c.Y1()); }
    template <CommandSet K> void operator()(KindTag<K>, const TKpTwoPoints<K>& c) {
        TFields{out}("x1", c.X1())("y1", c.Y1())("x2", c.X2())("y2", c.Y2());
    }
    void operator()(auto, const TKpBrushStyle& c) { TFields{out}("style", int(c.Style())); }
    void operator()(auto, const TKpFloodFill& c) {
        TFields{out}("x", c.X())("y", c.Y())("color", Color(c.Color()))("fill", int(c.FillStyle()));
    }
    void operator()(auto, const TKpPieArc& c) {
        TFields{out}("x1", c.X1())("y1", c.Y1())("x2", c.X2())("y2", c.Y2())("x3", c.X3())("y3", c.Y3())(
            "x4", c.X4())("y4", c.Y4());
    }
    void operator()(auto, const TKpPolygon& c) {
        QStringList values;
        for (const float v : c.Values())
            values += Num(v);
        // Points is half the value count, since the values come in x,y pairs: six values
        // 0,0,1,0,1,1 give points=3 values=0,0,1,0,1,1.
        TFields{out}("points", c.Count() / 2)("values", values.join(QLatin1Char(',')));
    }
    void operator()(auto, const TKpMeasure& c) { TFields{out}("measure", c.Meas()); }
    void operator()(auto, const TKpPStyle& c) { TFields{out}("style", int(c.Style())); }
    void operator()(auto, const TKpPMode& c) { TFields{out}("mode", int(c.Mode())); }
    void operator()(auto, const TKpLink& c) {
        TFields{out}("x", c.X())("y", c.Y())("w", c.Width())("h", c.Height())("url", Quoted(c.Url()));
    }
    void operator()(auto, const TKpBookmark& c) {
        TFields{out}("level", c.Level())("y", c.Y())("title", Quoted(c.Title()));
    }
    void operator()(auto, const TKpBeginTag& c) {
        const TStructTag& tag = c.Tag();
        TFields fields{out};
        fields("role", QString::fromLatin1(StructRoleName(tag.Role)));
        // Scope is printed only for a TH tag, and alt only when the tag has one.
        if (tag.Role == TStructRole::TH) fields("scope", int(tag.Scope));
        if (!tag.Alt.isEmpty()) fields("alt", Quoted(tag.Alt));
    }
    void operator()(auto, const TKpBeginArtifact& c) {
        // Any kind other than Pagination prints as "layout".
        TFields{out}("kind",
                     QString::fromLatin1(c.Kind() == TArtifactKind::Pagination ? "pagination" : "layout"));
    }
};

} // namespace

QString DumpCommand(const TKpPrintCommand& command) {
    // The kind's name comes first; the visitor then appends the fields after it.
    QString out = QString::fromLatin1(CommandName(command.Command()));
    try {
        VisitCommand(command, TDumper{out});
    } catch (const std::exception& e) {
        // A command whose class does not carry its kind: say so instead of reading fields it lacks.
        out += QStringLiteral(" <malformed: %1>").arg(QString::fromUtf8(e.what()));
    }
    return out;
}

void DumpPages(const TKpPages& pages, QTextStream& out) {
    for (int number = 1; number <= pages.Count(); ++number) {
        const TKpPageList* page = pages.Get(number);
        const int count = page ? page->Count() : 0;
        // A page that is missing still gets its line, with 0 commands. One command reads "1
        // command", and every other count is plural, as in "page 3: 0 commands".
        out << "page " << number << ": " << count << (count == 1 ? " command\n" : " commands\n");
        if (!page) continue;
        // Read in order: looking commands up by position would keep every text of the report built.
        TKpPageReader reader(*page);
        while (const TKpPrintCommand* command = reader.Next())
            out << "  " << DumpCommand(*command) << '\n';
    }
}

} // namespace vantrel
