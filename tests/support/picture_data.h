// SPDX-License-Identifier: MIT
// Picture files made in memory for the picture tests: PNG and icon images, and icon files whose
// directory points any number of entries at them (the icon bombs of the bad-input table).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

namespace vantrel::testing {

// A white one-bit PNG: a few kilobytes even at thousands of pixels across, as a bomb's image is.
inline QByteArray MonoPng(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// A colour PNG that Qt decodes into 32-bit pixels, of one colour so it compresses to little.
inline QByteArray ColourPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(1); // fast: the test reads it, size does not matter
    writer.write(image);
    return bytes;
}

// An icon's 32-bit bitmap image (header, pixels bottom-up, one-bit mask), all of one colour.
inline QByteArray IconBitmap(int side, QRgb colour) {
    QByteArray bytes(40, '\0');
    uchar* header = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(40, header);
    qToLittleEndian<qint32>(side, header + 4);
    qToLittleEndian<qint32>(side * 2, header + 8); // the colour rows and the mask rows
    qToLittleEndian<quint16>(1, header + 12);
    qToLittleEndian<quint16>(32, header + 14);
    QByteArray pixel(4, '\0');
    pixel[0] = char(qBlue(colour));
    pixel[1] = char(qGreen(colour));
    pixel[2] = char(qRed(colour));
    pixel[3] = char(0xFF);
    bytes += pixel.repeated(side * side);
    bytes += QByteArray(((side + 31) / 32) * 4 * side, '\0'); // mask: every pixel shown
    return bytes;
}

// An icon file with one directory entry per element of `entries`, each pointing at images[element].
// The directory's own size bytes are 0 ("256, or see the image"), as a bomb's are.
inline QByteArray IconFile(const QList<QByteArray>& images, const QList<int>& entries) {
    constexpr int kDirectory = 6, kEntry = 16;
    QByteArray file(kDirectory, '\0');
    qToLittleEndian<quint16>(1, reinterpret_cast<uchar*>(file.data()) + 2);
    qToLittleEndian<quint16>(quint16(entries.size()), reinterpret_cast<uchar*>(file.data()) + 4);
    QList<quint32> offsets;
    quint32 offset = quint32(kDirectory + kEntry * entries.size());
    for (const QByteArray& image : images) {
        offsets << offset;
        offset += quint32(image.size());
    }
    for (const int index : entries) {
        QByteArray entry(kEntry, '\0');
        uchar* e = reinterpret_cast<uchar*>(entry.data());
        qToLittleEndian<quint16>(1, e + 4);
        qToLittleEndian<quint16>(32, e + 6);
        qToLittleEndian<quint32>(quint32(images[index].size()), e + 8);
        qToLittleEndian<quint32>(offsets[index], e + 12);
        file += entry;
    }
    for (const QByteArray& image : images)
        file += image;
    return file;
}

// The crafted logo the picture bound was made for, kept in tests/data: an icon directory of 20 entries,
// all pointing at one 5000 x 5000 PNG of 9 KB. Every entry used to be decoded: a minute and 4 GB.
inline QByteArray CraftedLogo() {
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/tests/data/icon-bomb.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vantrel::testing
