// SPDX-License-Identifier: MIT
/// @file
/// Pictures for the Qt canvas: bitmaps, icons (the first and the largest of the sizes an .ico file holds)
/// and other images, loaded from files or bytes with a clear error for damaged or oversized data.
#pragma once

#include <vantrel/export.h>

#include <vantrel/platform/picture.h>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

namespace vantrel {

/// A picture held as QImage frames: one for a bitmap or another image, one or more sizes for an icon.
class VANTREL_EXPORT TQtGraphic : public TGraphic {
public:
    /// frames must hold at least one image; an icon's first frame gives its size.
    TQtGraphic(TGraphicKind kind, std::vector<QImage> frames);
    /// A one-frame graphic of `image`; a bitmap loses its transparency, as the device draws it plain.
    static std::unique_ptr<TQtGraphic> FromImage(const QImage& image,
                                                 TGraphicKind kind = TGraphicKind::Bitmap);

    TGraphicKind Kind() const override { return kind_; }
    int Width() const override { return frames_.front().width(); }
    int Height() const override { return frames_.front().height(); }
    std::unique_ptr<TGraphic> Clone() const override;

    /// The first frame: for an icon, the size it reports.
    const QImage& Image() const { return frames_.front(); }
    /// The frame to scale into a target of this size: the smallest that covers it, else the largest.
    const QImage& FrameFor(QSize target) const;
    /// How many frames it holds: 1, or the sizes decoded of an icon.
    int FrameCount() const { return int(frames_.size()); }

private:
    TGraphicKind kind_;
    std::vector<QImage> frames_;
};

/// What loading a picture gives: the graphic, or why there is none.
struct VANTREL_EXPORT TGraphicLoad {
    std::unique_ptr<TQtGraphic> Graphic; ///< set on success
    QString Error;                       ///< set on failure
    /// True when the picture was loaded.
    explicit operator bool() const { return Graphic != nullptr; }
};

/// The kind follows the data, not the name: BMP data is a bitmap, ICO or CUR data an icon, anything else
/// Qt can read is Other. Of an icon only the first and the largest image are decoded; a picture whose
/// decoded images would exceed 64 megapixels in all is refused before anything is decoded. The first load
/// raises Qt's process-wide image allocation limit (QImageReader::setAllocationLimit) to what 64
/// megapixels take, unless a program set it higher or switched it off.
VANTREL_EXPORT TGraphicLoad LoadGraphicFromFile(const QString& path);
/// format is a hint ("bmp", "ico") used only when the content does not tell.
VANTREL_EXPORT TGraphicLoad LoadGraphicFromBytes(const QByteArray& bytes, const QByteArray& format = {});

} // namespace vantrel
