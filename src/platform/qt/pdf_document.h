// A PDF file written page by page: each page's content stream goes to the file as soon as the page is
// done, so a long job holds one page in memory; fonts (cut down to the glyphs used), the page tree and
// the cross-reference table follow at the end.
#pragma once

#include "platform/qt/pdf_font.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <map>
#include <memory>
#include <vector>

struct z_stream_s;

namespace vantrel {

// Number formatting for content streams: plain decimals, never exponents or locale separators.
void PdfAppendInt(QByteArray& out, qint64 value);
void PdfAppendReal(QByteArray& out, double value, int decimals = 3);
// The low 16 bits as four upper-case hex digits: glyph numbers and UTF-16 units.
void PdfAppendHex4(QByteArray& out, quint32 value);
// A text string in UTF-16 with its byte order mark, as hex: any text is safe in it.
QByteArray PdfTextString(const QString& text);

class TPdfDocument {
public:
    TPdfDocument();
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    // Creates (or truncates) the file; false with the reason in Error(). level: zlib's 0-9. The default
    // compresses a report page in about a third of the time zlib's own default takes, for files about
    // 7 % larger.
    bool Open(const QString& path, const QString& title, int level = 4);
    bool IsOpen() const { return file_.isOpen(); }
    // Starts a page of this size in points; drawing appends operators to Content() until EndPage.
    void BeginPage(double widthPoints, double heightPoints);
    QByteArray& Content() { return content_; }
    void EndPage();
    int PageCount() const { return int(pages_.size()); }
    // Ends the open page and finishes the file; false with the reason in Error() when anything
    // could not be written (the file is then removed).
    bool Close();
    // Stops writing and removes the file.
    void Abort();
    const QString& Error() const { return error_; }

    // A font's resource number (its name in content streams is /F<n>), made on its first use.
    int FontFor(const std::shared_ptr<const TTrueTypeFace>& face);
    // Notes that a glyph of the font is drawn, and the text it stands for (for copying text out).
    void UseGlyph(int font, quint32 glyph, char32_t unicode) {
        TFontUse& use = fonts_[std::size_t(font)];
        if (glyph >= use.Used.size()) return;
        if (!use.Used[glyph]) {
            use.Used[glyph] = true;
            use.Unicode[glyph] = unicode;
        }
    }
    // An image's resource number (/Im<n>), written to the file on its first use; grey when gray is set.
    int ImageFor(const QImage& image, bool gray);

private:
    struct TFontUse {
        std::shared_ptr<const TTrueTypeFace> Face;
        int Object = 0;
        std::vector<bool> Used;
        std::vector<char32_t> Unicode;
    };
    int NewObject();
    // Records where the object starts and writes its header.
    void StartObject(int object);
    void Write(const QByteArray& bytes);
    void Write(const char* bytes, qsizetype size);
    void WriteStream(int object, const QByteArray& dictionary, const QByteArray& data, bool compress);
    void WriteFont(const TFontUse& font);
    void Fail(const QString& reason);
    void RemovePartialFile();
    // Compresses data into packed_ with the job's deflate stream; false when zlib fails.
    bool Deflate(const QByteArray& data);
    void EndDeflate();

    QFile file_;
    QString title_;
    QString error_;
    int level_ = 4;
    qint64 written_ = 0;
    std::vector<qint64> offsets_{0}; // by object number; object 0 is the free list's head
    std::vector<int> pages_;         // page objects
    bool pageOpen_ = false;
    double pageWidth_ = 0, pageHeight_ = 0;
    QByteArray content_;
    QByteArray packed_;
    std::unique_ptr<z_stream_s> zlib_; // set up at Open, reset for every stream
    std::vector<TFontUse> fonts_;
    std::map<const TTrueTypeFace*, int> fontIndex_;
    std::vector<int> images_;                           // image objects by resource number
    std::map<std::pair<qint64, bool>, int> imageIndex_; // by image cache key and colour mode
};

} // namespace vantrel
