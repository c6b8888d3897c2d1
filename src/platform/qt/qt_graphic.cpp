// Loading and copying pictures for the Qt canvas.
#include "platform/qt/qt_graphic.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>
#include <stdexcept>

namespace vantrel {

namespace {

// Larger picture files are refused before they are read into memory.
constexpr qint64 kMaxPictureBytes = qint64(256) * 1024 * 1024;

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
        return QStringLiteral("The bitmap is truncated: its headers are incomplete.");
    const quint64 pixelOffset = U32At(data, 10);
    const quint32 infoSize = U32At(data, 14);
    quint64 width = 0, height = 0, bitCount = 0, compression = 0, imageSize = 0;
    if (infoSize == 12) {
        width = U16At(data, 18);
        height = U16At(data, 20);
        bitCount = U16At(data, 24);
    } else {
        if (data.size() < kFileHeader + 40)
            return QStringLiteral("The bitmap is truncated: its headers are incomplete.");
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
        return QStringLiteral("The bitmap is truncated: %1 of %2 bytes present.")
            .arg(data.size())
            .arg(needed);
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
    std::vector<QImage> copies;
    copies.reserve(frames_.size());
    for (const QImage& frame : frames_)
        copies.push_back(frame.copy());
    return std::make_unique<TQtGraphic>(kind_, std::move(copies));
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
        result.Error = QStringLiteral("The picture is empty.");
        return result;
    }
    QByteArray data = bytes; // the reader's buffer needs a device of its own
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The content decides; the hint only serves data whose format cannot be told from its bytes.
    QByteArray detected = QImageReader::imageFormat(&buffer).toLower();
    if (detected.isEmpty()) detected = format.toLower();
    QImageReader reader(&buffer, detected);
    if (detected.isEmpty() || !reader.canRead()) {
        result.Error = QStringLiteral("The picture's format is not recognised.");
        return result;
    }
    const TGraphicKind kind = KindOfFormat(detected);
    if (kind == TGraphicKind::Bitmap) {
        result.Error = CheckBitmapLength(data);
        if (!result.Error.isEmpty()) return result;
    }

    std::vector<QImage> frames;
    const int count = kind == TGraphicKind::Icon ? std::max(1, reader.imageCount()) : 1;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage()) break;
        QImage frame;
        if (!reader.read(&frame) || frame.isNull()) {
            result.Error = QStringLiteral("The picture cannot be read: %1.").arg(reader.errorString());
            return result;
        }
        frames.push_back(kind == TGraphicKind::Bitmap
                             ? frame.convertToFormat(QImage::Format_RGB32)
                             : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    result.Graphic = std::make_unique<TQtGraphic>(kind, std::move(frames));
    return result;
}

TGraphicLoad LoadGraphicFromFile(const QString& path) {
    TGraphicLoad result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.Error =
            QStringLiteral("Cannot open the picture file \"%1\": %2.").arg(path, file.errorString());
        return result;
    }
    if (file.size() > kMaxPictureBytes) {
        result.Error = QStringLiteral("The picture file \"%1\" is too large.").arg(path);
        return result;
    }
    const QByteArray data = file.readAll();
    result = LoadGraphicFromBytes(data, QFileInfo(path).suffix().toLatin1());
    if (!result) result.Error = QStringLiteral("\"%1\": %2").arg(path, result.Error);
    return result;
}

} // namespace vantrel
