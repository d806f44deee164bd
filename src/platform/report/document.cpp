#include "platform/report/document.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "platform/report/metrics.h"

namespace report {

QPageLayout pageLayoutFor(const QSizeF& paperMm, bool landscape)
{
    const QPageSize size(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString Document::textOf(const Primitive& p, int page) const
{
    if (!p.pageText) return p.text;
    QString t = p.text;
    t.replace(QStringLiteral("%1"), QString::number(page + 1));
    t.replace(QStringLiteral("%2"), QString::number(pageCount()));
    return t;
}

QStringList Document::texts(int page) const
{
    QList<const Primitive*> items;
    for (const Primitive& p : pages[page].items)
        if (p.kind == Primitive::Kind::Text) items.append(&p);
    // Reading order: lines within half a millimetre count as one line.
    std::stable_sort(items.begin(), items.end(), [](const Primitive* a, const Primitive* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.5) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const Primitive* p : items) out << textOf(*p, page);
    return out;
}

QList<Primitive> Document::find(int page, const QString& element) const
{
    QList<Primitive> out;
    for (const Primitive& p : pages[page].items)
        if (p.element.compare(element, Qt::CaseInsensitive) == 0) out.append(p);
    return out;
}

namespace {

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

void drawJustified(QPainter& painter, const QRectF& r, const QString& text)
{
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    if (words.size() < 2) {
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        return;
    }
    const QFontMetricsF fm(painter.font(), painter.device());
    double used = 0;
    for (const QString& w : words) used += fm.horizontalAdvance(w);
    const double gap = std::max(fm.horizontalAdvance(' '), (r.width() - used) / (words.size() - 1));
    double x = r.left();
    const double baseline = r.top() + fm.ascent();
    for (const QString& w : words) {
        painter.drawText(QPointF(x, baseline), w);
        x += fm.horizontalAdvance(w) + gap;
    }
}

}  // namespace

void Document::paint(QPainter& painter, int page) const
{
    QPaintDevice* dev = painter.device();
    const double kx = dev->logicalDpiX() / 25.4;
    const double ky = dev->logicalDpiY() / 25.4;
    auto px = [&](const QRectF& r) {
        return QRectF(r.x() * kx, r.y() * ky, r.width() * kx, r.height() * ky);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Fonts and pens change seldom between items; setting them only on change saves most of the
    // painting time of long reports.
    const Font* lastFont = nullptr;
    QColor lastColor;
    bool penSet = false;
    for (const Primitive& p : pages[page].items) {
        switch (p.kind) {
            case Primitive::Kind::Text: {
                if (!lastFont || !(*lastFont == p.font)) {
                    painter.setFont(detail::qfont(p.font));
                    lastFont = &p.font;
                }
                if (!penSet || lastColor != p.color) {
                    painter.setPen(p.color);
                    lastColor = p.color;
                    penSet = true;
                }
                const QRectF r = px(p.rect);
                const QString t = textOf(p, page);
                if (p.align == Align::Justify && !p.lastLine)
                    drawJustified(painter, r, t);
                else
                    painter.drawText(r, qtAlign(p.align) | Qt::AlignTop | Qt::TextSingleLine, t);
                break;
            }
            case Primitive::Kind::Line: {
                QPen pen(p.color);
                pen.setWidthF(std::max(p.pen * kx, 1.0));
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                penSet = false;
                painter.drawLine(
                    QLineF(p.line.x1() * kx, p.line.y1() * ky, p.line.x2() * kx, p.line.y2() * ky));
                break;
            }
            case Primitive::Kind::Box: {
                if (p.pen > 0) {
                    QPen pen(p.color);
                    pen.setWidthF(std::max(p.pen * kx, 1.0));
                    pen.setJoinStyle(Qt::MiterJoin);
                    painter.setPen(pen);
                } else {
                    painter.setPen(Qt::NoPen);
                }
                penSet = false;
                painter.setBrush(p.fill.alpha() != 0 ? QBrush(p.fill) : QBrush(Qt::NoBrush));
                painter.drawRect(px(p.rect));
                painter.setBrush(Qt::NoBrush);
                break;
            }
            case Primitive::Kind::Image: {
                painter.save();
                painter.setClipRect(px(p.clip));
                painter.drawImage(px(p.rect), p.image);
                painter.restore();
                break;
            }
            case Primitive::Kind::Bars: {
                painter.setRenderHint(QPainter::Antialiasing, false);
                for (const QRectF& b : p.bars) painter.fillRect(px(b), p.color);
                painter.setRenderHint(QPainter::Antialiasing, true);
                break;
            }
        }
    }
    painter.restore();
}

QImage Document::render(int page, double dpi) const
{
    const QSize size(qRound(pageSize.width() / 25.4 * dpi), qRound(pageSize.height() / 25.4 * dpi));
    QImage img(size, QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter painter(&img);
    paint(painter, page);
    return img;
}

bool Document::paintAll(QPagedPaintDevice& device, int copies) const
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    bool first = true;
    for (int c = 0; c < std::max(1, copies); ++c) {
        for (int i = 0; i < pageCount(); ++i) {
            if (!first && !device.newPage()) {
                painter.end();
                return false;
            }
            first = false;
            paint(painter, i);
        }
    }
    return painter.end();
}

void Document::writePdf(const QString& path) const
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("No se pudo escribir el archivo ") + path +
                        QStringLiteral(": ") + probe.errorString());
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(pageLayoutFor(paperSize.isEmpty() ? pageSize : paperSize, landscape));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("quimbo"));
    if (!paintAll(writer, 1))
        throw Error(QStringLiteral("No se pudo escribir el archivo ") + path + '.');
}

}  // namespace report
