#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QTemporaryFile>
#include <QVector>
#include <memory>

#include "platform/report/document.h"

namespace report {

// Pages kept in a temporary file in a compact form and read back one at a time, so a report of
// any length needs memory for a page or two: element names, fonts and colours are kept once in
// memory, each picture once in the file, and pages are compressed a few at a time (a listing's
// page takes a few kilobytes). What is read back equals what was written.
class PageSpool {
  public:
    PageSpool();  // throws Error when no temporary file can be made
    ~PageSpool();
    PageSpool(const PageSpool&) = delete;
    PageSpool& operator=(const PageSpool&) = delete;

    void append(const Page& page);  // throws Error
    int size() const { return static_cast<int>(pages_.size()); }
    qint64 bytes() const { return end_ + pending_.size(); }  // what it takes on disk
    Page at(int index);                                      // throws Error

    struct Style {
        QString element;
        Font font;
        Align align = Align::Left;
        QColor color, fill;
        double pen = 0;
        bool operator==(const Style&) const = default;
    };

  private:
    int styleId(const Primitive& p);
    int imageId(const QImage& image);
    QImage image(int id);
    void write(const QByteArray& bytes);
    QByteArray read(qint64 offset, qint64 length);

    QTemporaryFile file_;
    qint64 end_ = 0;  // where the next record goes
    struct Span {
        qint64 offset, length;
    };
    // A page is a run of bytes in a chunk: the pages of a chunk are compressed together, so the
    // compressor starts once for many pages.
    struct PageRef {
        int chunk;
        qsizetype offset, length;
    };
    void flushChunk();
    QVector<PageRef> pages_;
    QVector<Span> chunks_, images_;
    QByteArray pending_;  // pages of the chunk not written yet
    int cachedChunk_ = -1;
    QByteArray chunkCache_;  // the chunk read last, uncompressed
    QVector<Style> styles_;
    QHash<Style, int> styleIds_;
    QHash<qint64, int> imageIds_;  // by the picture's cache key
    QCache<int, QImage> imageCache_;
    QByteArray buffer_;
};

// A sink that keeps every page in a spool: what the preview pages through.
class SpoolSink : public PageSink {
  public:
    void start(const PageFormat& format) override { this->format = format; }
    void page(Page&& page, int index) override;
    void finish(int pageCount) override { count = pageCount; }

    PageFormat format;
    PageSpool spool;
    int count = 0;
};

}  // namespace report
