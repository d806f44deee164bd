#pragma once

#include <QDateTime>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVector>

#include "platform/report/report.h"

class QPainter;
class QPagedPaintDevice;
class QPageLayout;

namespace report {

// One thing drawn on a page, in millimetres from the paper's top-left corner.
struct Primitive {
    enum class Kind { Text, Line, Box, Image, Bars };
    Kind kind = Kind::Text;
    QString element;  // name of the element that made it
    QRectF rect;
    QString text;
    Font font;
    Align align = Align::Left;
    bool lastLine = true;   // justified text: the last line of a paragraph is not spread
    bool pageText = false;  // text holds %1 (page) and %2 (page count), filled when painted
    QColor color = Qt::black;
    QColor fill = Qt::transparent;
    double pen = 0;  // mm
    QLineF line;
    QImage image;
    QRectF clip;           // images: what of the element's box may be painted
    QVector<QRectF> bars;  // barcodes
};

struct Page {
    QVector<Primitive> items;
};

// The generated pages of a report, ready to paint on any device.
class Document {
  public:
    QSizeF pageSize;   // mm, as printed
    QSizeF paperSize;  // mm, as fed
    bool landscape = false;
    QList<Page> pages;
    QString title;
    int copies = 1;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Text of a primitive as printed on the given page (page numbers filled in).
    QString textOf(const Primitive& p, int page) const;
    // Printed texts of a page, top to bottom and left to right.
    QStringList texts(int page) const;
    // Primitives an element printed on a page.
    QList<Primitive> find(int page, const QString& element) const;

    // Paints one page; the painter's device resolution gives the scale.
    void paint(QPainter& painter, int page) const;
    QImage render(int page, double dpi) const;
    // Every page (times the copies when asked) on a paged device: a PDF writer or a printer.
    bool paintAll(QPagedPaintDevice& device, int copies) const;
    void writePdf(const QString& path) const;  // throws Error
};

// Paper of that size in millimetres, without margins (the layout places everything itself).
QPageLayout pageLayoutFor(const QSizeF& paperMm, bool landscape);

}  // namespace report
