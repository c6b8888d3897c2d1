// SPDX-License-Identifier: MIT
/// @file
/// The Qt canvas: every drawing operation through a QPainter on a QImage page or a QPrinter job, and the
/// page image (a QImage with its canvas) that the preview and image runs draw on.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/canvas.h>

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class QPrinter;

namespace vantrel {

/// A canvas drawing through a QPainter: on a page image, a QPrinter job or any other paint device.
class VANTREL_EXPORT TQtCanvas : public TCanvas {
public:
    /// Draws on device, which must outlive the canvas. A printer is drawn on only through the painter its
    /// job lends (SetPainter), since opening one would start a job; any other device gets a painter of the
    /// canvas's own at the first drawing call.
    explicit TQtCanvas(QPaintDevice* device);
    ~TQtCanvas() override;
    TQtCanvas(const TQtCanvas&) = delete;
    TQtCanvas& operator=(const TQtCanvas&) = delete;

    /// An active painter on the device that the canvas draws with until it is taken back (nullptr).
    void SetPainter(QPainter* painter);
    /// Ends the canvas's own painter; the next drawing call opens a new one.
    void EndPainting();
    /// The device drawn on.
    QPaintDevice* Device() const { return device_; }

    int PixelsPerInchX() const override;
    int PixelsPerInchY() const override;

    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void TextOut(int x, int y, const QString& text) override;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Polyline(std::span<const TPointI> points) override;
    void Polygon(std::span<const TPointI> points) override;
    void FloodFill(int x, int y, TColor color, TFillStyle style) override;
    void StretchDraw(const TRect& rect, const TGraphic& graphic) override;

    std::optional<TPointI> PrintingOffset() const override;
    std::optional<TPointI> PhysicalPageSize() const override;

    /// A link drawn on the canvas: its area, in the canvas's coordinates, and its address.
    struct TLink {
        TRect Area; ///< corners in order, Right and Bottom exclusive
        QUrl Url;   ///< an address SafeLinkUrl() takes
    };
    /// Links are kept only by canvases asked to (the preview's page, where they are clicked); the
    /// others make none. Only addresses SafeLinkUrl() takes are kept.
    ///@{
    void SetKeepsLinks(bool keeps) { keepsLinks_ = keeps; }
    bool AddLink(const TRect& area, const QString& url) override;
    const std::vector<TLink>& Links() const { return links_; }
    void ClearLinks() { links_.clear(); }
    ///@}

    /// The font as drawn: the TFont at FontPixelsPerInch(). Fonts are kept while the canvas switches
    /// between them, so their metrics and the texts shaped in them are not worked out again.
    ///@{
    const QFont& QtFont();
    const QFontMetrics& Metrics();
    ///@}

private:
    enum class TPaintKind { Pen, Shape, Plain };
    /// The painter with its state reset for one operation; nullptr when nothing may be drawn.
    QPainter* Prepare(TPaintKind kind);
    QPen MakePen() const;
    QBrush MakeBrush() const;
    bool RasterOpsWork(QPainter& painter) const;
    void ArcOrPie(bool pie, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    QPaintDevice* device_;
    QPrinter* printer_; ///< the device when it is a printer
    QPainter* lent_ = nullptr;
    std::unique_ptr<QPainter> own_;
    TPointI penPos_;

    struct TFontEntry {
        TFont Font;
        int Ppi = -1;
        int Id = 0;
        QFont QtFont;
        std::optional<QFontMetrics> Metrics;
        int Ascent = 0;
        int Height = 0;
        /// Numbers, dates and amounts are measured from the advances of their characters, in 64ths
        /// of a pixel (-1: not yet asked), and what each pair of neighbours adds to them set together
        /// (its kerning; kUnknownPair: not yet asked): the same width shaping gives, without shaping.
        /// Kerned pairs are summed so only where the face's kerning adds up pair by pair.
        std::array<qint32, 17> NumberAdvances;
        std::array<qint32, 17 * 17> NumberPairs;
        bool KerningAddsUp = false;
    };
    /// A text measured once in one font and, once drawn on a page image, the glyphs that draw it: a
    /// text measured and then drawn, or drawn again at the next replay, is not shaped again.
    struct TShapedText {
        int Width = 0;
        /// Drawn from a one-line layout; otherwise (tabs, control characters) drawn as a string.
        bool LaysOut = false;
        bool HasRuns = false;
        qreal LineAscent = 0; ///< where the runs' glyphs put the baseline below the line's top
        QList<QGlyphRun> Runs;
    };
    struct TTextKey {
        int FontId = 0;
        QString Text;
        friend bool operator==(const TTextKey&, const TTextKey&) = default;
        friend size_t qHash(const TTextKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.FontId, key.Text);
        }
    };
    TFontEntry& CurrentFont();
    /// The width the font metrics give a text, worked out from the kept advances when the text is made
    /// of the characters numbers are written with.
    int MetricsWidth(TFontEntry& font, const QString& text);
    /// That width for a text of those characters set as the kept advances and pairs allow; nothing
    /// for any other text.
    std::optional<int> NumberWidth(TFontEntry& font, QStringView text) const;
    TShapedText& Shape(const QString& text);
    /// The glyphs of a text that lays out, taken from its layout; nothing when it does not lay out.
    const QList<QGlyphRun>* GlyphRuns(TShapedText& shaped, const QString& text);
    std::unique_ptr<QTextLayout> LayOut(const QString& text, const QFont& font) const;
    /// The layout of the text just measured in the current font, or a new one.
    std::unique_ptr<QTextLayout> TakeLayout(const QString& text);

    std::vector<TFontEntry> fonts_;
    std::size_t currentFont_ = 0;
    int nextFontId_ = 0;
    /// Two generations of shaped texts: the recent one fills up to its capacity, then becomes the older
    /// one, whose texts move back to the recent one when they are used again.
    QHash<TTextKey, TShapedText> recentTexts_;
    QHash<TTextKey, TShapedText> olderTexts_;
    /// The layout of the text a printer measured last, kept until it is drawn or another text is measured.
    std::unique_ptr<QTextLayout> lastLayout_;
    TTextKey lastLayoutKey_;
    bool keepsLinks_ = false;
    std::vector<TLink> links_;
};

/// A page image and its canvas: a white QImage whose logical resolution is ppi.
class VANTREL_EXPORT TQtImagePage {
public:
    /// A white image of `width` x `height` pixels (at least 1 x 1) at `ppi` pixels per inch.
    TQtImagePage(int width, int height, int ppi);
    TQtImagePage(const TQtImagePage&) = delete;
    TQtImagePage& operator=(const TQtImagePage&) = delete;

    /// The canvas that draws on the image.
    TQtCanvas& Canvas() { return canvas_; }
    /// The pixels drawn so far.
    const QImage& Image() const { return image_; }
    /// Fills the whole image with `color`.
    void Clear(TColor color = clWhite);

private:
    QImage image_; ///< declared before the canvas, which paints on it until it is destroyed
    TQtCanvas canvas_;
};

/// 0x00BBGGRR to a Qt colour and back.
///@{
VANTREL_EXPORT QColor ToQColor(TColor color);
VANTREL_EXPORT TColor FromQRgb(QRgb rgb);
///@}

} // namespace vantrel
