#pragma once

#include <QDateTime>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/report/report.h"

class QPainter;
class QPagedPaintDevice;
class QPageLayout;
class QPdfWriter;
class QSaveFile;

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
    // Rich text: the baseline's distance below the rect's top, shared by the runs of one line in
    // different sizes, the rect being the line's. 0: the text hangs from the rect's top.
    double baseline = 0;
    QColor color = Qt::black;
    QColor fill = Qt::transparent;
    double pen = 0;  // mm
    QLineF line;
    QImage image;
    QRectF clip;           // images: what of the element's box may be painted
    QVector<QRectF> bars;  // barcodes

    bool operator==(const Primitive&) const = default;
};

// What is drawn on one page. The pages alive are counted: a report streamed to its device holds
// only a few at any time, whatever its length, and tests check it.
struct Page {
    Page();
    Page(const Page& other);
    Page(Page&& other) noexcept;
    Page& operator=(const Page&) = default;
    Page& operator=(Page&&) noexcept = default;
    ~Page();

    QVector<Primitive> items;

    static int alive();
    static int peakAlive();  // the most alive at once since the last reset
    static void resetPeak();
};

// The sheet the pages of a generation are laid on.
struct PageFormat {
    QSizeF pageSize;   // mm, as printed
    QSizeF paperSize;  // mm, as fed
    bool landscape = false;
    QString title;
    int copies = 1;
};

// Receives the pages of a generation one at a time, in order, each as soon as it is laid out;
// the page count is known only at the end.
class PageSink {
  public:
    virtual ~PageSink() = default;
    virtual void start(const PageFormat& format) = 0;
    virtual void page(Page&& page, int index) = 0;  // index 0-based
    virtual void finish(int pageCount) = 0;
};

// Text of a primitive as printed on a page (page number and count filled in).
QString pageText(const Primitive& p, int page, int pageCount);
// Whether a page prints the page count, so that it cannot be painted before the end.
bool needsPageCount(const Page& page);
// Paints one page; the painter's device resolution gives the scale.
void paintPage(QPainter& painter, const Page& page, int index, int pageCount);
QImage renderPage(const Page& page, int index, int pageCount, const QSizeF& pageSizeMm, double dpi);

// A paged device (a PDF writer or a printer) did not take a page.
struct DeviceFailed : std::runtime_error {
    DeviceFailed() : std::runtime_error("paged device failed") {}
};

// Paints pages on a paged device, starting it with the first page.
class PagePainter {
  public:
    explicit PagePainter(QPagedPaintDevice& device);
    ~PagePainter();
    void paint(const Page& page, int index, int pageCount);  // throws DeviceFailed
    void end();                                              // throws DeviceFailed
    // Closes the device after a failure, with what it got.
    void abandon();
    // Whether the device took its first page.
    bool started() const { return started_; }

  private:
    QPagedPaintDevice& device_;
    std::unique_ptr<QPainter> painter_;
    bool started_ = false;
};

// Writes a generation to a paged device as it comes: each page is painted as soon as it is laid
// out. A page that prints the page count waits for the end, with the pages after it, in a spool;
// so do all pages when more copies are to follow or when the device must get nothing until the
// whole report is laid out.
class PageSpool;
class DeviceWriter : public PageSink {
  public:
    DeviceWriter(QPagedPaintDevice& device, int copies, bool holdUntilEnd = false);
    ~DeviceWriter() override;
    void start(const PageFormat&) override {}
    void page(Page&& page, int index) override;  // throws DeviceFailed, Error
    void finish(int pageCount) override;         // throws DeviceFailed, Error
    bool started() const { return painter_.started(); }
    void abandon() { painter_.abandon(); }

  private:
    PagePainter painter_;
    int copies_;
    bool holding_;
    int painted_ = 0;
    int firstSpooled_ = -1;
    std::unique_ptr<PageSpool> spool_;
};

// A PDF file written page by page; the file is replaced only when the whole of it is written, so
// a failure leaves what was there before.
class PdfFile {
  public:
    PdfFile(const QString& path, const PageFormat& format);  // throws Error
    ~PdfFile();
    QPdfWriter& writer() { return *writer_; }
    void commit();             // throws Error
    Error writeError() const;  // what a failure to write it says

  private:
    QString path_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
};

// The generated pages of a report, all in memory: for short reports and for reading what a
// report printed. Long reports go to their device through a PageSink instead.
class Document : public PageFormat {
  public:
    QList<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Text of a primitive as printed on the given page (page numbers filled in).
    QString textOf(const Primitive& p, int page) const;
    // Printed texts of a page, top to bottom and left to right; the runs of one line of rich
    // text come as the line's one text.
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

// The sheet a report's pages are laid on.
PageFormat formatOf(const Report& report);

// A sink that keeps every page in memory.
class DocumentSink : public PageSink {
  public:
    void start(const PageFormat& format) override;
    void page(Page&& page, int index) override;
    void finish(int) override {}
    Document document;
};

// Paper of that size in millimetres, without margins (the layout places everything itself).
QPageLayout pageLayoutFor(const QSizeF& paperMm, bool landscape);

}  // namespace report
