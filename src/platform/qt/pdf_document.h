// SPDX-License-Identifier: MIT
// A PDF file written page by page: each page's content stream goes to the file as soon as the page is
// done, so a long job holds one page in memory; fonts (cut down to the glyphs used), the page objects
// in a balanced tree and the cross-reference table follow at the end. Plain PDF 1.4 or 1.6, or PDF/A-1b
// (metadata that declares it, an sRGB output intent, no soft masks, each cut-down font's glyphs listed;
// every font is embedded anyway). Tagged on request: the structure tree's elements are written as they
// close and each page's marked-content index with the page, so a tagged job too holds little more than
// a page; link annotations and outline entries in any file.
#pragma once

#include "platform/qt/pdf_font.h"
#include <vantrel/platform/tagging.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

struct libdeflate_compressor;

namespace vantrel {

// Number formatting for content streams: plain decimals, never exponents or locale separators.
void PdfAppendInt(QByteArray& out, qint64 value);
void PdfAppendReal(QByteArray& out, double value, int decimals = 3);
// The low 16 bits as four upper-case hex digits: glyph numbers and UTF-16 units.
void PdfAppendHex4(QByteArray& out, quint32 value);
// A text string in UTF-16 with its byte order mark, as hex: any text is safe in it.
QByteArray PdfTextString(const QString& text);

// Whether the text has the shape of a BCP 47 language tag ("es-ES"), as a file's language is written.
bool IsPdfLanguageTag(const QString& text);
// A text string as short as it can be written: a literal for printable ASCII, else UTF-16 as PdfTextString.
QByteArray PdfCompactTextString(const QString& text);

// What the file declares itself to be.
enum class TPdfVersion { V1_4, V1_6, A1b };

// Tagged output: what is asked, and the document's language.
struct TPdfTagging {
    // A structure tree with each page's content marked as belonging to its elements or as artifacts,
    // the language, the title shown by readers (and kept in the metadata).
    bool Tagged = false;
    // The metadata says the file is PDF/UA-1, which only a tagged file can be (the printer tags every
    // file it claims so; here the claim is left to the caller, so that tests can make a false one).
    bool ClaimUa = false;
    // A BCP 47 language tag ("es-ES"): letters, digits and hyphens; "en-US" when it is not one.
    QString Language;
};

class TPdfDocument {
public:
    TPdfDocument();
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    // The deflate level streams are written at unless asked otherwise: libdeflate's level 6 packs a
    // report page smaller than zlib's level 6 in less time than zlib's level 4 takes.
    static constexpr int kDefaultLevel = 6;
    // Creates (or truncates) the file; false with the reason in Error(). level: 0 (stored) to 12.
    bool Open(const QString& path, const QString& title, int level = kDefaultLevel,
              TPdfVersion version = TPdfVersion::V1_4);
    bool IsOpen() const { return file_.isOpen(); }
    // Whether finished pages are compressed and written by a second thread while the next page is
    // drawn (the default where the machine has two cores or more). The file is the same either way.
    // Set before Open.
    void SetWorkerThread(bool on) { useWorker_ = on; }
    // Tagged output, set before Open; a file asks for none unless told.
    void SetTagging(const TPdfTagging& tagging) { tagging_ = tagging; }
    bool Tagged() const { return tagging_.Tagged; }
    // Starts a page of this size in points; drawing appends operators to Content() until EndPage.
    void BeginPage(double widthPoints, double heightPoints);
    QByteArray& Content() { return content_; }
    // Ends the open page's content so far as a stream of its own and makes room after it for a part
    // written later (WriteLaterPart); drawing goes on into the part after that. The page's content is
    // then the array of its parts, which every reader reads as one stream. The later part's number.
    int SplitContent();
    // The content of a part SplitContent made room for; a part left unwritten is written empty when
    // the file is closed.
    void WriteLaterPart(int part, QByteArray data);
    void EndPage();
    int PageCount() const { return int(pages_.size()); }
    // Ends the open page and finishes the file; false with the reason in Error() when anything
    // could not be written (the file is then removed).
    bool Close();
    // Stops writing and removes the file.
    void Abort();
    const QString& Error() const { return error_; }

    // A face's number in this document, made on its first use.
    int FontFor(const std::shared_ptr<const TPdfFace>& face);
    // Where content streams find a glyph of a font drawn for a text: the font resource (/F<Slot>) and
    // the one-byte code it has there. Each pair of glyph and text has a code of its own, so a glyph
    // copies out as the text it was drawn for every time it is drawn: the characters of its cluster
    // (several for a ligature), or none for a glyph that stands for no text of its own (a mark
    // shaping added, the second glyph of a cluster). Codes are given out in the order pairs are first
    // drawn, up to kCodesPerSlot a resource, so a text takes a byte a glyph; a face that draws more
    // pairs has further resources over the same embedded program. No code needs escaping in a
    // literal string.
    struct TGlyphCode {
        int Slot = 0;
        char Code = 0;
    };
    TGlyphCode Encode(int font, quint32 glyph, QStringView text) {
        TFontUse& use = fonts_[std::size_t(font)];
        if (glyph >= use.CodeOf.size()) glyph = 0;
        // Nearly every glyph is drawn for one text only: its first code, found without a search.
        const qint32 known = use.CodeOf[glyph];
        if (known >= 0 && QStringView(use.Text[glyph]) == text) return {known >> 8, char(known & 0xFF)};
        return NewCode(use, glyph, text);
    }
    static constexpr int kCodesPerSlot = 251;
    // An image's resource number (/Im<n>), written to the file on its first use; grey when gray is set.
    // Only its pixels in part go to the file, scaled to size pixels (the whole image and its own size by
    // default).
    int ImageFor(const QImage& image, bool gray, QRect part = {}, QSize size = {});

    // The structure of a tagged file (untagged files ignore it), as TCanvas describes it: elements
    // nest in the order they are opened; a mismatched end is ignored.
    void BeginElement(const TStructTag& tag);
    void EndElement();
    void BeginArtifact(TArtifactKind kind);
    void EndArtifact();
    // Appends the operator that opens the marked-content sequence of what is drawn from now on, until
    // the caller ends it with EMC: the innermost element's (with the page's next MCID), or an
    // artifact's.
    void OpenMark(QByteArray& out);
    // A link annotation over rect on the open page, leading to uri (ASCII, as SafeLinkUrl encodes it);
    // text is what it reads as when no open Link element gives one. rect is in points of PDF's user
    // space, y upwards: its left(), top() are the lower left corner.
    void AddLink(const QRectF& rect, const QByteArray& uri, const QString& text);
    // An outline entry leading to the open page at this height (points from the bottom).
    void AddOutline(const QString& title, int level, double top);

private:
    struct TFontUse {
        std::shared_ptr<const TPdfFace> Face;
        std::vector<bool> Used;
        // By glyph: the code of the first text it was drawn for (slot << 8 | code, -1 while it has
        // none), and that text.
        std::vector<qint32> CodeOf;
        std::vector<QString> Text;
        // The codes of glyphs drawn for other texts as well.
        std::map<std::pair<quint32, QString>, qint32> OtherCodes;
        std::vector<int> Slots;
    };
    // One font resource: a face's glyphs under one-byte codes, in the order the codes were given, and
    // the text each code copies out as.
    struct TSlot {
        int Font = 0;
        int Object = 0;
        std::vector<quint32> Glyphs;
        std::vector<QString> Texts;
    };
    TGlyphCode NewCode(TFontUse& use, quint32 glyph, QStringView text);
    // A finished page: its content stream's object and its size in points. The page objects are
    // written at the end, once the tree they hang in is known.
    struct TPage {
        int Contents = 0;
        double Width = 0, Height = 0;
        int Object = 0;          // made early by tagged files, whose structure refers to it; else at the end
        int StructParents = -1;  // its key in the parent tree, when it has marked content
        std::vector<int> Annots; // its link annotations
        // Its content in parts (parts_[FirstPart] on, Contents last); none: Contents alone.
        int FirstPart = 0, PartCount = 0;
    };
    // Queues a stream the worker writes, or writes it now without a worker; a spare buffer comes back.
    QByteArray QueueStream(int object, QByteArray data);
    int NewObject();
    // Records where the object starts and writes its header.
    void StartObject(int object);
    void Write(const QByteArray& bytes);
    void Write(const char* bytes, qsizetype size);
    void WriteStream(int object, const QByteArray& dictionary, const QByteArray& data, bool compress);
    void WriteFont(const TFontUse& font);
    void WriteSlot(const TSlot& slot, const QByteArray& name, int descendant);
    // The page objects under a tree of at most kPageTreeFanOut kids a node, rooted at the catalog's.
    void WritePageTree();
    // The XMP metadata (PDF/A and tagged files) and the output intent (PDF/A); their objects for the
    // catalog.
    int WriteMetadata();
    int WriteOutputIntent();
    void Fail(const QString& reason);

    // Structure elements: the open ones, the Document first and the innermost last. Each is written as
    // it closes; its kids are kept until then, in the order they came.
    struct TKid {
        enum TType : quint8 { kElement, kMcid, kAnnotation };
        TType Type = kElement;
        int Object = 0; // the element or annotation
        int Page = 0;   // the page object of a marked-content sequence or annotation
        int Mcid = 0;
    };
    struct TElement {
        int Object = 0;
        int Parent = 0;
        TStructTag Tag;
        int Page = 0; // the page of its first marked content: its kids there are bare MCIDs
        std::vector<TKid> Kids;
    };
    // What the content drawn now is marked as.
    enum class TMark : quint8 { Unlabelled, Element, Pagination, Layout };
    // One Begin call: whether an EndElement (else an EndArtifact) closes it, whether it opened an
    // element, and what content in it is marked as.
    struct TScope {
        bool ByTag = false;
        bool OpensElement = false;
        TMark Mark = TMark::Unlabelled;
    };
    int NextKey() const; // the parent tree's next key
    TMark CurrentMark() const { return scopes_.empty() ? TMark::Unlabelled : scopes_.back().Mark; }
    // A new element under the innermost open one, which holds it as its next kid.
    TElement NewElement(const TStructTag& tag);
    void WriteElement(const TElement& element);
    int CurrentPageObject();
    // An object written with the next page (or at the end): dictionary or array text, without its header.
    void AddPlainObject(int object, const QByteArray& body);
    // Writes the objects AddPlainObject kept.
    void FlushPlainObjects();
    // The number tree of the marked content's parents: each page's MCIDs to their elements, each
    // annotation to its element. Its root object.
    int WriteParentTree();
    int WriteOutlines();
    void RemovePartialFile();
    // What compressing a stream takes; the main thread and the worker have one each.
    struct TPacker {
        libdeflate_compressor* Deflater = nullptr;
        QByteArray Packed;
        ~TPacker();
        void Reset();
    };
    // The stream's bytes as written: compressed into the packer's buffer when asked and possible, else
    // the data as it is; the Length and Filter that say which.
    struct TPacked {
        const char* Bytes;
        qsizetype Size;
        bool Compressed;
    };
    TPacked Pack(TPacker& packer, const QByteArray& data, bool compress) const;
    static QByteArray ObjectHead(int object);
    static QByteArray StreamHead(const TPacked& packed, const QByteArray& dictionary);
    static constexpr char kStreamTail[] = "\nendstream\nendobj\n";

    // The worker: finished pages' content streams waiting to be written, in order, at most
    // kQueuedPages at a time (drawing waits when the queue is full). The worker owns the file while
    // it has work; the main thread waits for it (Drain) before writing anything itself.
    struct TJob {
        int Object = 0; // 0: no stream, only the plain objects
        QByteArray Data;
        // Objects written after the stream (a tagged page's elements, its annotations), with their
        // headers, and where each starts in Plain.
        QByteArray Plain;
        std::vector<std::pair<int, qsizetype>> PlainObjects;
        bool Compress = true;
    };
    // Streams shorter than this are written as they are: compressing them saves nothing.
    static constexpr qsizetype kSmallestPacked = 160;
    static constexpr std::size_t kQueuedPages = 4;
    // Hands a job to the worker once its queue has room; a buffer the worker is done with comes back
    // (empty when there is none).
    QByteArray Queue(TJob job);
    void StartWorker();
    void StopWorker();
    void WorkerLoop();
    // Waits until the worker has written every queued page; takes over where it placed their objects
    // and any failure.
    void Drain();

    QFile file_;
    QString title_;
    TPdfVersion version_ = TPdfVersion::V1_4;
    QDateTime created_;
    QString error_;
    int level_ = kDefaultLevel;
    qint64 written_ = 0;
    std::vector<qint64> offsets_{0}; // by object number; object 0 is the free list's head
    std::vector<TPage> pages_;
    bool pageOpen_ = false;
    TPdfTagging tagging_;
    std::vector<TElement> elements_; // open elements; [0] is the Document while a tagged file is open
    std::vector<TScope> scopes_;
    int structRoot_ = 0;
    int pageObject_ = 0;                          // the open page's object, when made early
    std::vector<int> pageMcids_;                  // the open page's MCIDs' elements
    std::vector<int> pageAnnots_;                 // the open page's annotations
    std::vector<int> pageParts_;                  // the open page's parts so far, when it is split
    std::vector<int> parts_;                      // the split pages' parts, page after page
    std::vector<int> laterParts_;                 // parts made room for, in the order made (rising)
    std::vector<bool> laterWritten_;              // by laterParts_: written already
    std::vector<std::pair<int, int>> parentTree_; // keys in order, and the array or element each leads to
    QByteArray plain_;
    std::vector<std::pair<int, qsizetype>> plainObjects_;
    struct TOutline {
        QString Title;
        int Level = 0;
        std::size_t Page = 0;
        double Top = 0;
        int Element = 0; // the structure element it leads to, in tagged files
    };
    std::vector<TOutline> outlines_;
    std::vector<std::size_t> waitingOutlines_; // entries that lead to the next element opened on their page
    double pageWidth_ = 0, pageHeight_ = 0;
    QByteArray content_;
    TPacker packer_;
    bool useWorker_ = std::thread::hardware_concurrency() > 1;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;               // work or a stop for the worker
    std::condition_variable done_;               // room in the queue, or an idle worker, for the main thread
    std::deque<TJob> queue_;                     // under mutex_
    bool busy_ = false;                          // under mutex_: the worker is writing a job it took
    bool stop_ = false;                          // under mutex_
    QString workerError_;                        // under mutex_
    std::vector<std::pair<int, qint64>> placed_; // under mutex_: objects the worker wrote, and where
    std::vector<QByteArray> spare_;              // under mutex_: written pages' buffers, for reuse
    TPacker workerPacker_;
    std::vector<TFontUse> fonts_;
    std::vector<TSlot> slots_;
    std::map<const TPdfFace*, int> fontIndex_;
    std::vector<int> images_; // image objects by resource number
    // By image cache key, colour mode, part and size.
    std::map<std::tuple<qint64, bool, int, int, int, int, int, int>, int> imageIndex_;
};

} // namespace vantrel
