// SPDX-License-Identifier: MIT
// A PDF file written page by page: each page's content stream goes to the file as soon as the page is
// done, so a long job holds one page in memory; fonts (cut down to the glyphs used), the page objects
// in a balanced tree and the cross-reference table follow at the end. Plain PDF 1.4 or 1.6, or PDF/A-1b
// (metadata that declares it, an sRGB output intent, no soft masks; every font is embedded anyway).
#pragma once

#include "platform/qt/pdf_font.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringView>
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

// What the file declares itself to be.
enum class TPdfVersion { V1_4, V1_6, A1b };

class TPdfDocument {
public:
    TPdfDocument();
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    // Creates (or truncates) the file; false with the reason in Error(). level: zlib's 0-9. The default
    // compresses a report page in about a third of the time zlib's own default takes, for files about
    // 7 % larger.
    bool Open(const QString& path, const QString& title, int level = 4,
              TPdfVersion version = TPdfVersion::V1_4);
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
    int FontFor(const std::shared_ptr<const TPdfFace>& face);
    // Notes that a glyph of the font is drawn, and the text it stands for (for copying text out: one
    // character, several for a ligature, none for a glyph that stands for no text of its own). The
    // first text a glyph is drawn for is the one it copies out as.
    void UseGlyph(int font, quint32 glyph, QStringView text) {
        TFontUse& use = fonts_[std::size_t(font)];
        if (glyph >= use.Used.size()) return;
        if (!use.Used[glyph]) {
            use.Used[glyph] = true;
            if (!text.isEmpty()) use.Text[glyph] = text.toString();
        } else if (use.Text[glyph].isEmpty() && !text.isEmpty()) {
            use.Text[glyph] = text.toString();
        }
    }
    // An image's resource number (/Im<n>), written to the file on its first use; grey when gray is set.
    int ImageFor(const QImage& image, bool gray);

private:
    struct TFontUse {
        std::shared_ptr<const TPdfFace> Face;
        int Object = 0;
        std::vector<bool> Used;
        std::vector<QString> Text;
    };
    // A finished page: its content stream's object and its size in points. The page objects are
    // written at the end, once the tree they hang in is known.
    struct TPage {
        int Contents = 0;
        double Width = 0, Height = 0;
    };
    int NewObject();
    // Records where the object starts and writes its header.
    void StartObject(int object);
    void Write(const QByteArray& bytes);
    void Write(const char* bytes, qsizetype size);
    void WriteStream(int object, const QByteArray& dictionary, const QByteArray& data, bool compress);
    void WriteFont(const TFontUse& font);
    // The page objects under a tree of at most kPageTreeFanOut kids a node, rooted at the catalog's.
    void WritePageTree();
    // The PDF/A parts: the XMP metadata and the output intent; their objects for the catalog.
    int WriteMetadata();
    int WriteOutputIntent();
    void Fail(const QString& reason);
    void RemovePartialFile();
    // Compresses data into packed_ with the job's deflate stream; false when zlib fails.
    bool Deflate(const QByteArray& data);
    void EndDeflate();

    QFile file_;
    QString title_;
    TPdfVersion version_ = TPdfVersion::V1_4;
    QDateTime created_;
    QString error_;
    int level_ = 4;
    qint64 written_ = 0;
    std::vector<qint64> offsets_{0}; // by object number; object 0 is the free list's head
    std::vector<TPage> pages_;
    bool pageOpen_ = false;
    double pageWidth_ = 0, pageHeight_ = 0;
    QByteArray content_;
    QByteArray packed_;
    std::unique_ptr<z_stream_s> zlib_; // set up at Open, reset for every stream
    std::vector<TFontUse> fonts_;
    std::map<const TPdfFace*, int> fontIndex_;
    std::vector<int> images_;                           // image objects by resource number
    std::map<std::pair<qint64, bool>, int> imageIndex_; // by image cache key and colour mode
};

} // namespace vantrel
