/*
 * Turns laid-out pages, lists of primitives in millimetres, into painted output on a QPainter, in
 * an image, on a paged device or in a PDF file. paintPage does the drawing for all of these and
 * takes its scale from the device. A streamed report reaches DeviceWriter page by page: it paints
 * a page at once or spools it, and finish then paints what waited. A PDF file is complete once its
 * painter has ended and PdfFile::commit has run after that, in this order. The count of live pages
 * is kept in two atomics shared by the whole process.
 */
#include "platform/report/document.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <atomic>

#include "platform/report/metrics.h"
#include "platform/report/spool.h"

namespace report {

QPageLayout pageLayoutFor(const QSizeF& paperMm, bool landscape)
{
    // ExactMatch keeps the size as given; Qt's default fuzzy match could turn it into a standard
    // paper of nearly the same size.
    const QPageSize size(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

PageFormat formatOf(const Report& report)
{
    const PageSetup& p = report.page();
    PageFormat f;
    f.pageSize = QSizeF(p.width(), p.height());
    f.paperSize = QSizeF(p.paperWidth, p.paperHeight);
    f.landscape = p.landscape;
    f.title = report.documentName();
    f.copies = report.copies();
    return f;
}

// ---------------------------------------------------------------- pages

namespace {
std::atomic<int> pagesAlive{0};
std::atomic<int> pagesPeak{0};

void countPage()
{
    const int now = ++pagesAlive;
    int peak = pagesPeak.load();
    // A failed exchange reloads peak, so the loop also ends when another thread has meanwhile
    // recorded a peak at least as high as now.
    while (now > peak && !pagesPeak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

Page::Page()
{
    countPage();
}

Page::Page(const Page& other) : items(other.items)
{
    countPage();
}

Page::Page(Page&& other) noexcept : items(std::move(other.items))
{
    // The page moved from is still an object whose destructor will run, so the new one counts as
    // one more; without this the count would sink below the pages that exist.
    countPage();
}

Page::~Page()
{
    --pagesAlive;
}

int Page::alive()
{
    return pagesAlive.load();
}

int Page::peakAlive()
{
    return pagesPeak.load();
}

void Page::resetPeak()
{
    // The peak restarts from the pages alive now, not from zero, as those still exist.
    pagesPeak.store(pagesAlive.load());
}

QString pageText(const Primitive& p, int page, int pageCount)
{
    // Text not flagged as page text is returned untouched, so a "%1" that comes from report data
    // prints literally.
    if (!p.pageText) return p.text;
    QString t = p.text;
    // The page index is 0-based: index 4 of 12 turns "%1/%2" into "5/12".
    t.replace(QStringLiteral("%1"), QString::number(page + 1));
    t.replace(QStringLiteral("%2"), QString::number(pageCount));
    return t;
}

bool needsPageCount(const Page& page)
{
    for (const Primitive& p : page.items)
        if (p.pageText && p.text.contains(QStringLiteral("%2"))) return true;
    return false;
}

// ---------------------------------------------------------------- painting

namespace {

Qt::Alignment qtAlign(Align a)
{
    // Justify falls to the default: the last line of a justified paragraph is drawn through here
    // and stays at the left.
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
    // With no word or a single one there is no gap to widen, and the division by size() - 1 below
    // would fail.
    if (words.size() < 2) {
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        return;
    }
    // The metrics are made for the painter's device, so that word widths come in the same units as
    // the already scaled rectangle.
    const QFontMetricsF fm(painter.font(), painter.device());
    double used = 0;
    for (const QString& w : words) used += fm.horizontalAdvance(w);
    // Shares the free width among the gaps: four words using 70 of 100 units leave 30 / 3 = 10 for
    // each. The gap is at least a normal space, so a line too wide for the rectangle runs past its
    // right edge instead of pressing its words together.
    const double gap = std::max(fm.horizontalAdvance(' '), (r.width() - used) / (words.size() - 1));
    double x = r.left();
    // drawText takes the baseline when given a point, so the ascent is added to hang the line from
    // the rectangle's top.
    const double baseline = r.top() + fm.ascent();
    for (const QString& w : words) {
        painter.drawText(QPointF(x, baseline), w);
        x += fm.horizontalAdvance(w) + gap;
    }
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, int index, int pageCount)
{
    QPaintDevice* dev = painter.device();
    // Device units per millimetre: at 600 dpi, 600 / 25.4 is about 23.6. Horizontal and vertical
    // resolution may differ, hence two factors.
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
    // False once a line or box has put its own pen on the painter: the next text must then set its
    // pen again even if its colour equals lastColor.
    bool penSet = false;
    for (const Primitive& p : page.items) {
        switch (p.kind) {
            case Primitive::Kind::Text: {
                // Fonts are compared by value, as each primitive holds its own copy. The pointer
                // kept stays valid because the page does not change while it is painted.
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
                const QString t = pageText(p, index, pageCount);
                // Rich-text runs already have their horizontal place from the layout, so they
                // start at a point on the shared baseline and neither alignment nor justification
                // is applied again.
                if (p.baseline > 0)
                    painter.drawText(QPointF(r.left(), r.top() + p.baseline * ky), t);
                else if (p.align == Align::Justify && !p.lastLine)
                    drawJustified(painter, r, t);
                else
                    painter.drawText(r, qtAlign(p.align) | Qt::AlignTop | Qt::TextSingleLine, t);
                break;
            }
            case Primitive::Kind::Line: {
                QPen pen(p.color);
                // At least one device unit wide, so that thin lines survive low resolutions: 0.1
                // mm at 96 dpi would be 0.38 units and becomes 1.
                pen.setWidthF(std::max(p.pen * kx, 1.0));
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                penSet = false;
                painter.drawLine(
                    QLineF(p.line.x1() * kx, p.line.y1() * ky, p.line.x2() * kx, p.line.y2() * ky));
                break;
            }
            case Primitive::Kind::Box: {
                // A pen of zero means no outline; the backgrounds made by Generator::addFill rely
                // on it.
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
                // The save and restore confine the clip to this image. They also bring back the
                // font and pen, so lastFont and penSet remain true.
                painter.save();
                painter.setClipRect(px(p.clip));
                painter.drawImage(px(p.rect), p.image);
                painter.restore();
                break;
            }
            case Primitive::Kind::Bars: {
                // Bars are filled without antialiasing, so that their edges stay sharp instead of
                // blurring into grey pixels.
                painter.setRenderHint(QPainter::Antialiasing, false);
                for (const QRectF& b : p.bars) painter.fillRect(px(b), p.color);
                painter.setRenderHint(QPainter::Antialiasing, true);
                break;
            }
        }
    }
    painter.restore();
}

QImage renderPage(const Page& page, int index, int pageCount, const QSizeF& pageSizeMm, double dpi)
{
    // Millimetres to pixels: 210 mm at 96 dpi is 793.7, rounded to 794.
    const QSize size(qRound(pageSizeMm.width() / 25.4 * dpi),
                     qRound(pageSizeMm.height() / 25.4 * dpi));
    QImage img(size, QImage::Format_RGB32);
    // paintPage takes its scale from the image's resolution, so this must be set before painting,
    // or the drawing would not match the bitmap's size. 96 dpi gives 3780 dots per metre.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage has undefined pixels, and pages do not paint their own background.
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, page, index, pageCount);
    return img;
}

// ---------------------------------------------------------------- paged devices

PagePainter::PagePainter(QPagedPaintDevice& device) : device_(device) {}

PagePainter::~PagePainter()
{
    // Ends the painter if a failure left it active; after a normal end() this does nothing.
    abandon();
}

void PagePainter::abandon()
{
    if (painter_ && painter_->isActive()) painter_->end();
}

void PagePainter::paint(const Page& page, int index, int pageCount)
{
    // The first call begins the painter, which opens the device's first page, so newPage is asked
    // for from the second call on. Once the painter has ended or failed to begin, further calls
    // throw.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&device_)) throw DeviceFailed();
        started_ = true;
    } else if (!painter_->isActive() || !device_.newPage()) {
        throw DeviceFailed();
    }
    paintPage(*painter_, page, index, pageCount);
}

void PagePainter::end()
{
    if (painter_ && painter_->isActive() && !painter_->end()) throw DeviceFailed();
}

DeviceWriter::DeviceWriter(QPagedPaintDevice& device, int copies, bool holdUntilEnd)
    : painter_(device), copies_(std::max(1, copies)), holding_(holdUntilEnd)
{
}

// Defined here, where PageSpool is a complete type, as its unique_ptr needs to delete it.
DeviceWriter::~DeviceWriter() = default;

void DeviceWriter::page(Page&& page, int index)
{
    // Once set, holding_ stays set: a device takes its pages in order, so none may overtake the
    // one that waits.
    if (!holding_ && needsPageCount(page)) holding_ = true;
    // Pages painted now are spooled too when more copies are to follow.
    if (holding_ || copies_ > 1) {
        if (!spool_) {
            spool_ = std::make_unique<PageSpool>();
            // The index in the report of the spool's first page. With one copy and page 2 printing
            // the count, pages 0 and 1 are painted, and page 2 becomes spool entry 0. With more
            // copies the spool starts at page 0.
            firstSpooled_ = index;
        }
        spool_->append(page);
    }
    if (holding_) return;
    // The count is still unknown, and -1 is harmless: a page that prints it set holding_ above and
    // returned.
    painter_.paint(page, index, -1);
    painted_ = index + 1;
}

void DeviceWriter::finish(int pageCount)
{
    // Completes the first copy with the pages that waited. In the example of five pages with
    // painted_ and firstSpooled_ at 2, it reads entries 0 to 2 as pages 2 to 4.
    for (int i = painted_; i < pageCount; ++i)
        painter_.paint(spool_->at(i - firstSpooled_), i, pageCount);
    // Further copies come whole, one after the other. They need the spool to hold the report from
    // page 0, which page() ensures when copies_ is above 1.
    for (int c = 1; c < copies_; ++c)
        for (int i = 0; i < pageCount; ++i)
            painter_.paint(spool_->at(i - firstSpooled_), i, pageCount);
    painter_.end();
}

PdfFile::PdfFile(const QString& path, const PageFormat& format)
    : path_(path), file_(std::make_unique<QSaveFile>(path))
{
    // Where no file can be made beside it (a folder only the file itself may be written in),
    // the file is written in place, as before.
    file_->setDirectWriteFallback(true);
    if (!file_->open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("No se pudo escribir el archivo ") + path +
                    QStringLiteral(": ") + file_->errorString());
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(600);
    // A paper size with a side of zero or less counts as empty and gives way to the page size.
    writer_->setPageLayout(pageLayoutFor(
        format.paperSize.isEmpty() ? format.pageSize : format.paperSize, format.landscape));
    writer_->setTitle(format.title);
    writer_->setCreator(QStringLiteral("quimbo"));
}

PdfFile::~PdfFile() = default;

Error PdfFile::writeError() const
{
    return Error(QStringLiteral("No se pudo escribir el archivo ") + path_ + '.');
}

void PdfFile::commit()
{
    // Puts the finished file in the place of the old one. The painter must have ended before, as
    // the PDF's closing part is written then.
    if (!file_->commit())
        throw Error(QStringLiteral("No se pudo escribir el archivo ") + path_ +
                    QStringLiteral(": ") + file_->errorString());
}

// ---------------------------------------------------------------- the document in memory

QString Document::textOf(const Primitive& p, int page) const
{
    return pageText(p, page, pageCount());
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
    const Primitive* last = nullptr;
    for (const Primitive* p : items) {
        // Runs of one rich-text line share their line's top; words spread by justification
        // stand apart.
        if (last && p->baseline > 0 && last->baseline > 0 && !p->element.isEmpty() &&
            p->element == last->element && std::abs(p->rect.top() - last->rect.top()) < 0.01) {
            // A gap of more than 0.2 mm between runs reads as a space: a run ending at 30 mm
            // followed by one at 31.5 gets one, at 30.1 it is joined directly.
            if (p->rect.left() - last->rect.right() > 0.2) out.last() += ' ';
            out.last() += textOf(*p, page);
        } else {
            out << textOf(*p, page);
        }
        last = p;
    }
    return out;
}

QList<Primitive> Document::find(int page, const QString& element) const
{
    QList<Primitive> out;
    // The copies keep their %1 and %2 placeholders; textOf fills them in.
    for (const Primitive& p : pages[page].items)
        if (p.element.compare(element, Qt::CaseInsensitive) == 0) out.append(p);
    return out;
}

void Document::paint(QPainter& painter, int page) const
{
    paintPage(painter, pages[page], page, pageCount());
}

QImage Document::render(int page, double dpi) const
{
    return renderPage(pages[page], page, pageCount(), pageSize, dpi);
}

bool Document::paintAll(QPagedPaintDevice& device, int copies) const
{
    // Declared outside the try block, so that on a failure its destructor still closes the device.
    // Without pages nothing is begun, and the result is true.
    PagePainter out(device);
    try {
        for (int c = 0; c < std::max(1, copies); ++c)
            for (int i = 0; i < pageCount(); ++i) out.paint(pages[i], i, pageCount());
        out.end();
    } catch (const DeviceFailed&) {
        return false;
    }
    return true;
}

void Document::writePdf(const QString& path) const
{
    PdfFile file(path, *this);
    // paintAll has ended its painter when it returns, so the commit below sees the whole PDF. On
    // failure the throw skips the commit.
    if (!paintAll(file.writer(), 1)) throw file.writeError();
    file.commit();
}

void DocumentSink::start(const PageFormat& format)
{
    // Assigns just the format part of the document; its pages are left as they are.
    static_cast<PageFormat&>(document) = format;
}

void DocumentSink::page(Page&& page, int)
{
    document.pages.append(std::move(page));
}

}  // namespace report
