#include "preview/glyphs.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace vantrel {

QIcon PrinterGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 1, 7, 5); // paper in
    painter.setBrush(QColor(128, 128, 128));
    painter.drawRect(1, 6, 13, 6); // body
    painter.setBrush(Qt::white);
    painter.drawRect(4, 10, 7, 5); // paper out
    painter.setPen(QColor(0, 160, 0));
    painter.drawPoint(12, 8); // power light
    painter.end();
    return QIcon(pixmap);
}

QIcon SaveGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    const QPoint sheet[] = {{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}};
    painter.drawPolygon(sheet, 5); // a sheet with a folded corner
    painter.drawLine(10, 1, 10, 4);
    painter.drawLine(10, 4, 13, 4);
    painter.fillRect(1, 8, 11, 4, QColor(200, 30, 30)); // the file type's band
    painter.end();
    return QIcon(pixmap);
}

QIcon PagesGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    for (const int top : {1, 9}) { // two miniatures in a column, each with a line of text
        painter.drawRect(3, top, 9, 5);
        painter.drawLine(5, top + 2, 10, top + 2);
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace vantrel
