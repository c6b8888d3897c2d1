// The Qt canvas: every drawing operation through a QPainter on a QImage page or a QPrinter job, and the
// page image (a QImage with its canvas) that the preview and image runs draw on.
#pragma once

#include "platform/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

class QPaintDevice;
class QPrinter;

namespace vantrel {

class TQtCanvas : public TCanvas {
  public:
    // Draws on device, which must outlive the canvas. A printer is drawn on only through the painter its
    // job lends (SetPainter), since opening one would start a job; any other device gets a painter of the
    // canvas's own at the first drawing call.
    explicit TQtCanvas(QPaintDevice* device);
    ~TQtCanvas() override;
    TQtCanvas(const TQtCanvas&) = delete;
    TQtCanvas& operator=(const TQtCanvas&) = delete;

    // An active painter on the device that the canvas draws with until it is taken back (nullptr).
    void SetPainter(QPainter* painter);
    // Ends the canvas's own painter; the next drawing call opens a new one.
    void EndPainting();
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

    // The font as drawn: the TFont at FontPixelsPerInch(), cached while neither changes.
    const QFont& QtFont();
    const QFontMetrics& Metrics();

  private:
    enum class TPaintKind { Pen, Shape, Plain };
    // The painter with its state reset for one operation; nullptr when nothing may be drawn.
    QPainter* Prepare(TPaintKind kind);
    QPen MakePen() const;
    QBrush MakeBrush() const;
    bool RasterOpsWork(QPainter& painter) const;
    void ArcOrPie(bool pie, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    QPaintDevice* device_;
    QPrinter* printer_; // the device when it is a printer
    QPainter* lent_ = nullptr;
    std::unique_ptr<QPainter> own_;
    TPointI penPos_;

    struct TFontCache {
        TFont Font;
        int Ppi = -1;
        QFont QtFont;
        std::optional<QFontMetrics> Metrics;
    } fontCache_;
};

// A page image and its canvas: a white QImage whose logical resolution is ppi.
class TQtImagePage {
  public:
    TQtImagePage(int width, int height, int ppi);
    TQtImagePage(const TQtImagePage&) = delete;
    TQtImagePage& operator=(const TQtImagePage&) = delete;

    TQtCanvas& Canvas() { return canvas_; }
    // The pixels drawn so far.
    const QImage& Image() const { return image_; }
    void Clear(TColor color = clWhite);

  private:
    QImage image_; // declared before the canvas, which paints on it until it is destroyed
    TQtCanvas canvas_;
};

// 0x00BBGGRR to a Qt colour and back.
QColor ToQColor(TColor color);
TColor FromQRgb(QRgb rgb);

} // namespace vantrel
