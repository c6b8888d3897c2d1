// SPDX-License-Identifier: MIT
// Loading and copying pictures for the Qt canvas.
#include <vantrel/platform/qt/qt_graphic.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TGraphicTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TQtGraphic)
};

// Larger picture files are refused before they are read into memory.
constexpr qint64 kMaxPictureBytes = qint64(256) * 1024 * 1024;
// Pixels decoded for one picture at most, over all the frames it keeps. Every frame is held as 32-bit
// pixels, so a picture holds at most 256 MB however its file is made: a small file can promise a huge
// image (a PNG of 5000 x 5000 compresses to a few kilobytes) or the same image thousands of times.
constexpr qint64 kMaxPicturePixels = qint64(64) * 1000 * 1000;
// Qt's readers refuse an image whose decoded pixels take more than their allocation limit (128 MiB by
// default, which a 34-megapixel colour logo passes). The bound above is ours, so the limit follows it:
// Qt decodes into at most 8 bytes a pixel (16-bit channels), and the limit is in MiB.
constexpr int kReaderAllocationLimitMiB = int((kMaxPicturePixels * 8 + (1 << 20) - 1) >> 20);

// The limit is process-wide in Qt; it is raised once, never lowered below what a program chose.
void RaiseReaderAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < kReaderAllocationLimitMiB)
            QImageReader::setAllocationLimit(kReaderAllocationLimitMiB);
    });
}

quint32 U32At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(data.constData()) + at);
}
qint32 I32At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(data.constData()) + at);
}
quint16 U16At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()) + at);
}

// Qt's BMP reader accepts a file cut short in its pixel rows and returns a partly blank image, so the
// length the headers promise is checked first. Returns an error text, or nothing when the data is whole.
QString CheckBitmapLength(const QByteArray& data) {
    constexpr qsizetype kFileHeader = 14;
    if (data.size() < kFileHeader + 12)
        return TGraphicTexts::tr("The bitmap is truncated: its headers are incomplete.");
    const quint64 pixelOffset = U32At(data, 10);
    const quint32 infoSize = U32At(data, 14);
    quint64 width = 0, height = 0, bitCount = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) {
        width = U16At(data, 18);
        height = U16At(data, 20);
        bitCount = U16At(data, 24);
    } else {
        if (data.size() < kFileHeader + 40)
            return TGraphicTexts::tr("The bitmap is truncated: its headers are incomplete.");
        width = quint64(std::abs(qint64(I32At(data, 18))));
        height = quint64(std::abs(qint64(I32At(data, 22))));
        bitCount = U16At(data, 28);
        compression = U32At(data, 30);
        imageSize = U32At(data, 34);
    }
    // Uncompressed rows (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS) are padded to four bytes; compressed
    // data states its own size.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    const quint64 pixelBytes = uncompressed ? (width * bitCount + 31) / 32 * 4 * height : imageSize;
    const quint64 needed = pixelOffset + pixelBytes;
    if (quint64(data.size()) < needed)
        return TGraphicTexts::tr("The bitmap is truncated: %1 of %2 bytes present.")
            .arg(data.size())
            .arg(needed);
    return {};
}

quint32 U32BigAt(const QByteArray& data, qsizetype at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData()) + at);
}

// An image's size in pixels, wide enough for any header's values.
struct TPixelSize {
    qint64 Width = 0;
    qint64 Height = 0;
    // Saturated: two 32-bit header values multiply past what a qint64 holds.
    qint64 Pixels() const {
        if (Width <= 0 || Height <= 0) return 0;
        return Height > std::numeric_limits<qint64>::max() / Width ? std::numeric_limits<qint64>::max()
                                                                   : Width * Height;
    }
};

QString TooLarge(const TPixelSize& size) {
    return TGraphicTexts::tr("The picture is too large: an image of %1 x %2 pixels; pictures of up to %3 "
                             "megapixels are read.")
        .arg(size.Width)
        .arg(size.Height)
        .arg(kMaxPicturePixels / 1000000);
}

// The size each image of an icon (or cursor) file decodes to, in directory order, as Qt's icon reader
// takes it: a PNG image's size from its own header (the directory's bytes hold only up to 256), a
// bitmap's from the directory, or from its header where the directory says 0. An entry that points
// outside the data gets no size. Nothing is decoded.
std::vector<std::optional<TPixelSize>> IconImageSizes(const QByteArray& data) {
    constexpr qsizetype kDirectory = 6, kEntry = 16;
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    std::vector<std::optional<TPixelSize>> sizes;
    if (data.size() < kDirectory) return sizes;
    const int count = U16At(data, 4);
    sizes.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const qsizetype at = kDirectory + qsizetype(i) * kEntry;
        if (at + kEntry > data.size()) {
            sizes.emplace_back();
            continue;
        }
        const quint8 entryWidth = quint8(data[at]);
        const quint8 entryHeight = quint8(data[at + 1]);
        const qsizetype offset = U32At(data, at + 12);
        if (offset <= data.size() - 24 && data.mid(offset, 8) == pngSignature &&
            data.mid(offset + 12, 4) == "IHDR") {
            sizes.push_back(TPixelSize{U32BigAt(data, offset + 16), U32BigAt(data, offset + 20)});
        } else if (offset <= data.size() - 12) {
            const TPixelSize header{U32At(data, offset + 4), U32At(data, offset + 8) / 2};
            sizes.push_back(TPixelSize{entryWidth ? entryWidth : header.Width,
                                       entryHeight ? entryHeight : header.Height});
        } else {
            sizes.emplace_back();
        }
    }
    return sizes;
}

// The icon images worth decoding: the first (it gives the natural size, and suits small targets) and the
// largest (it suits large ones), the first again on a tie. The others are never decoded, so a file that
// repeats one image thousands of times costs what the image costs.
QString ChooseIconImages(const QByteArray& data, std::vector<int>& chosen) {
    const std::vector<std::optional<TPixelSize>> sizes = IconImageSizes(data);
    if (sizes.empty() || !sizes.front())
        return TGraphicTexts::tr("The picture cannot be read: its first image is missing.");
    std::size_t largest = 0;
    for (std::size_t i = 1; i < sizes.size(); ++i)
        if (sizes[i] && sizes[i]->Pixels() > sizes[largest]->Pixels()) largest = i;
    chosen = {0};
    if (largest != 0) chosen.push_back(int(largest));
    qint64 total = 0;
    for (const int index : chosen) {
        total += sizes[std::size_t(index)]->Pixels();
        if (total > kMaxPicturePixels) return TooLarge(*sizes[std::size_t(index)]);
    }
    return {};
}

TGraphicKind KindOfFormat(const QByteArray& format) {
    if (format == "bmp" || format == "dib") return TGraphicKind::Bitmap;
    if (format == "ico" || format == "cur") return TGraphicKind::Icon;
    return TGraphicKind::Other;
}

} // namespace

TQtGraphic::TQtGraphic(TGraphicKind kind, std::vector<QImage> frames)
    : kind_(kind), frames_(std::move(frames)) {
    if (frames_.empty() || frames_.front().isNull()) throw std::invalid_argument("a graphic needs an image");
}

std::unique_ptr<TQtGraphic> TQtGraphic::FromImage(const QImage& image, TGraphicKind kind) {
    // A bitmap is sent to the device as plain colour, without transparency.
    QImage frame = kind == TGraphicKind::Bitmap ? image.convertToFormat(QImage::Format_RGB32)
                                                : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<QImage> frames;
    frames.push_back(std::move(frame));
    return std::make_unique<TQtGraphic>(kind, std::move(frames));
}

std::unique_ptr<TGraphic> TQtGraphic::Clone() const {
    // QImage copies share their pixels until one is changed (and nothing changes a graphic's frames), so
    // a recorded picture costs no second copy of a large logo; the clone still outlives the original.
    return std::make_unique<TQtGraphic>(kind_, frames_);
}

const QImage& TQtGraphic::FrameFor(QSize target) const {
    const QImage* best = &frames_.front();
    const QImage* largest = &frames_.front();
    bool covered = false;
    for (const QImage& frame : frames_) {
        if (qint64(frame.width()) * frame.height() > qint64(largest->width()) * largest->height())
            largest = &frame;
        if (frame.width() >= target.width() && frame.height() >= target.height()) {
            if (!covered || qint64(frame.width()) * frame.height() < qint64(best->width()) * best->height())
                best = &frame;
            covered = true;
        }
    }
    return covered ? *best : *largest;
}

TGraphicLoad LoadGraphicFromBytes(const QByteArray& bytes, const QByteArray& format) {
    TGraphicLoad result;
    if (bytes.isEmpty()) {
        result.Error = TGraphicTexts::tr("The picture is empty.");
        return result;
    }
    RaiseReaderAllocationLimit();
    QByteArray data = bytes; // the reader's buffer needs a device of its own
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The content decides; the hint only serves data whose format cannot be told from its bytes.
    QByteArray detected = QImageReader::imageFormat(&buffer).toLower();
    if (detected.isEmpty()) detected = format.toLower();
    QImageReader reader(&buffer, detected);
    if (detected.isEmpty() || !reader.canRead()) {
        result.Error = TGraphicTexts::tr("The picture's format is not recognised.");
        return result;
    }
    const TGraphicKind kind = KindOfFormat(detected);
    if (kind == TGraphicKind::Bitmap) {
        result.Error = CheckBitmapLength(data);
        if (!result.Error.isEmpty()) return result;
    }

    std::vector<int> chosen{0};
    if (kind == TGraphicKind::Icon) {
        result.Error = ChooseIconImages(data, chosen);
        if (!result.Error.isEmpty()) return result;
    } else if (const QSize size = reader.size(); size.isValid()) {
        const TPixelSize pixels{size.width(), size.height()};
        if (pixels.Pixels() > kMaxPicturePixels) {
            result.Error = TooLarge(pixels);
            return result;
        }
    }

    std::vector<QImage> frames;
    for (const int index : chosen) {
        QImage frame;
        if ((index > 0 && !reader.jumpToImage(index)) || !reader.read(&frame) || frame.isNull()) {
            result.Error = TGraphicTexts::tr("The picture cannot be read: %1.").arg(reader.errorString());
            return result;
        }
        frames.push_back(kind == TGraphicKind::Bitmap
                             ? std::move(frame).convertToFormat(QImage::Format_RGB32)
                             : std::move(frame).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    result.Graphic = std::make_unique<TQtGraphic>(kind, std::move(frames));
    return result;
}

TGraphicLoad LoadGraphicFromFile(const QString& path) {
    TGraphicLoad result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Error =
            TGraphicTexts::tr("Cannot open the picture file \"%1\": %2.").arg(path, file.errorString());
        return result;
    }
    if (file.size() > kMaxPictureBytes) {
        result.Error = TGraphicTexts::tr("The picture file \"%1\" is too large.").arg(path);
        return result;
    }
    const QByteArray data = file.readAll();
    result = LoadGraphicFromBytes(data, QFileInfo(path).suffix().toLatin1());
    if (!result) result.Error = QStringLiteral("\"%1\": %2").arg(path, result.Error);
    return result;
}

} // namespace vantrel
