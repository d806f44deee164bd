/*
 * Stores report pages as compact binary records in a temporary file and rebuilds them by index.
 * append() writes pictures straight to the file, encodes the page with Writer and adds the record
 * to pending_, which flushChunk() compresses and writes once it is large enough. at() finds the
 * page through pages_, takes its bytes from pending_ or from the one decompressed chunk it keeps,
 * and decodes them with Reader. Styles stay in memory and records hold their index. The field
 * order of both sides must match.
 */
#include "platform/report/spool.h"

#include <QColorSpace>
#include <QDir>
#include <cstring>

namespace report {

// Styles that compare equal must hash alike, so what goes in here may be part of what operator==
// compares but nothing beyond it. The three font flags share one int: bold and underlined gives 1
// | 4 = 5.
size_t qHash(const PageSpool::Style& s, size_t seed = 0)
{
    return qHashMulti(seed, s.element, s.font.family, s.font.size,
                      int(s.font.bold) | int(s.font.italic) << 1 | int(s.font.underline) << 2,
                      int(s.align), s.color.rgba64(), s.fill.rgba64(), s.pen);
}

namespace {

// Which optional parts a primitive record holds, and its two flags.
enum : quint32 {
    kText = 1,
    kRect = 2,
    kClip = 4,
    kLine = 8,
    kImage = 16,
    kBars = 32,
    kLastLine = 64,
    // Flags from here up push the mask past 127, so its varint takes two bytes instead of one:
    // kText | kPageText is 129, written as 0x81 0x01.
    kPageText = 128,
    kBaseline = 256,
};

bool isDefault(const QRectF& r)
{
    // The position counts too: an empty rectangle at (5, 5) has to be stored, though
    // QRectF::isNull() would call it null.
    return r.x() == 0 && r.y() == 0 && r.width() == 0 && r.height() == 0;
}

bool isDefault(const QLineF& l)
{
    return l.x1() == 0 && l.y1() == 0 && l.x2() == 0 && l.y2() == 0;
}

class Writer {
  public:
    explicit Writer(QByteArray& out) : out_(out) { out_.resize(0); }
    void raw(const void* p, qsizetype n) { out_.append(static_cast<const char*>(p), n); }
    void u8(quint8 v) { out_.append(char(v)); }
    void varint(quint64 v)
    {
        // Seven bits go out at a time, lowest first, with the top bit set while more follow: 300
        // becomes 0xAC 0x02, and values under 128 take a single byte.
        while (v >= 0x80) {
            u8(quint8(v) | 0x80);
            v >>= 7;
        }
        u8(quint8(v));
    }
    void f64(double v) { raw(&v, sizeof v); }
    void rect(const QRectF& r)
    {
        const double v[4] = {r.x(), r.y(), r.width(), r.height()};
        raw(v, sizeof v);
    }
    void text(const QString& s)
    {
        varint(quint64(s.size()));
        raw(s.constData(), s.size() * qsizetype(sizeof(QChar)));
    }
    void bytes(const QByteArray& b)
    {
        varint(quint64(b.size()));
        raw(b.constData(), b.size());
    }

  private:
    QByteArray& out_;
};

// Decodes what Writer wrote. A failure is remembered in ok_ and later reads cannot clear it, so
// callers may read several fields and check ok() once before they rely on them.
class Reader {
  public:
    // Reads the bytes in place: they must outlive the reader.
    explicit Reader(const QByteArray& in) : p_(in.constData()), end_(p_ + in.size()) {}
    explicit Reader(QByteArray&&) = delete;
    bool ok() const { return ok_; }
    void raw(void* dst, qsizetype n)
    {
        if (end_ - p_ < n) {
            ok_ = false;
            std::memset(dst, 0, size_t(n));
            return;
        }
        std::memcpy(dst, p_, size_t(n));
        p_ += n;
    }
    quint8 u8()
    {
        quint8 v = 0;
        raw(&v, 1);
        return v;
    }
    quint64 varint()
    {
        quint64 v = 0;
        // Ten groups at most (shifts 0 to 63) cover 64 bits; a tenth byte that still asks for more
        // is a failure. 0xAC 0x02 gives 44 + (2 << 7) = 300.
        for (int shift = 0; shift < 64 && ok_; shift += 7) {
            const quint8 b = u8();
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok_ = false;
        return 0;
    }
    // A count of items of a given size that the rest of the record can hold.
    qsizetype count(qsizetype itemSize)
    {
        const quint64 n = varint();
        // Checked before the caller allocates: with 100 bytes left and 32-byte items, a count
        // above 3 is refused, so a damaged number cannot ask for gigabytes.
        if (n > quint64((end_ - p_) / itemSize)) {
            ok_ = false;
            return 0;
        }
        return qsizetype(n);
    }
    double f64()
    {
        double v = 0;
        raw(&v, sizeof v);
        return v;
    }
    QRectF rect()
    {
        double v[4];
        raw(v, sizeof v);
        return QRectF(v[0], v[1], v[2], v[3]);
    }
    QString text()
    {
        const qsizetype n = count(sizeof(QChar));
        QString s(n, Qt::Uninitialized);
        raw(s.data(), n * qsizetype(sizeof(QChar)));
        return s;
    }
    QByteArray bytes()
    {
        const qsizetype n = count(1);
        QByteArray b(n, Qt::Uninitialized);
        raw(b.data(), n);
        return b;
    }

  private:
    const char* p_;
    const char* end_;
    bool ok_ = true;
};

// Raw bytes compressed together; a listing's page takes ten to fifteen.
constexpr qsizetype kChunkBytes = 256 * 1024;

Error spoolError(const QString& why)
{
    return Error(QStringLiteral("No se pudo usar el archivo temporal del reporte: ") + why);
}

}  // namespace

PageSpool::PageSpool() : file_(QDir::tempPath() + QStringLiteral("/quimbo-reporte-XXXXXX"))
{
    if (!file_.open()) throw spoolError(file_.errorString());
    // Pictures read back are kept while they fit: a logo on every page is read once.
    imageCache_.setMaxCost(64 * 1024 * 1024);
}

PageSpool::~PageSpool() = default;

void PageSpool::write(const QByteArray& bytes)
{
    // read() leaves the position elsewhere, so it goes back to the end first. end_ moves on after
    // a complete write alone, and later spans are taken from it.
    if (file_.pos() != end_ && !file_.seek(end_)) throw spoolError(file_.errorString());
    if (file_.write(bytes) != bytes.size()) throw spoolError(file_.errorString());
    end_ += bytes.size();
}

QByteArray PageSpool::read(qint64 offset, qint64 length)
{
    // What is still in the file's write buffer must reach the file before it is read back.
    if (!file_.flush() || !file_.seek(offset)) throw spoolError(file_.errorString());
    QByteArray bytes = file_.read(length);
    if (bytes.size() != length) throw spoolError(file_.errorString());
    return bytes;
}

int PageSpool::styleId(const Primitive& p)
{
    Style s{p.element, p.font, p.align, p.color, p.fill, p.pen};
    auto it = styleIds_.constFind(s);
    if (it != styleIds_.constEnd()) return *it;
    const int id = static_cast<int>(styles_.size());
    styles_.append(s);
    styleIds_.insert(std::move(s), id);
    return id;
}

int PageSpool::imageId(const QImage& img)
{
    // Copies that share their pixels have the same cache key, so a logo repeated on many pages is
    // stored once. The same picture loaded twice has two keys and is stored twice.
    auto it = imageIds_.constFind(img.cacheKey());
    if (it != imageIds_.constEnd()) return *it;
    QByteArray rec;
    Writer w(rec);
    w.varint(quint64(img.width()));
    w.varint(quint64(img.height()));
    w.varint(quint64(img.format()));
    w.varint(quint64(img.bytesPerLine()));
    w.f64(img.dotsPerMeterX());
    w.f64(img.dotsPerMeterY());
    w.f64(img.devicePixelRatio());
    w.f64(img.offset().x());
    w.f64(img.offset().y());
    const QList<QRgb> table = img.colorTable();
    w.varint(quint64(table.size()));
    w.raw(table.constData(), table.size() * qsizetype(sizeof(QRgb)));
    w.bytes(img.colorSpace().isValid() ? img.colorSpace().iccProfile() : QByteArray());
    w.raw(img.constBits(), img.sizeInBytes());
    const QByteArray packed = qCompress(rec, 1);
    const int id = static_cast<int>(images_.size());
    images_.append({end_, packed.size()});
    write(packed);
    imageIds_.insert(img.cacheKey(), id);
    return id;
}

QImage PageSpool::image(int id)
{
    if (const QImage* cached = imageCache_.object(id)) return *cached;
    const Span s = images_.value(id, Span{0, 0});
    const QByteArray rec = qUncompress(read(s.offset, s.length));
    Reader r(rec);
    const int w = int(r.varint()), h = int(r.varint());
    const auto format = QImage::Format(r.varint());
    const qsizetype bpl = qsizetype(r.varint());
    const double dpmX = r.f64(), dpmY = r.f64(), dpr = r.f64();
    const double ox = r.f64(), oy = r.f64();
    QList<QRgb> table(r.count(sizeof(QRgb)));
    r.raw(table.data(), table.size() * qsizetype(sizeof(QRgb)));
    const QByteArray icc = r.bytes();
    QImage img(w, h, format);
    // Rows must have the stored size, padding included, before the pixels are copied as one block:
    // 10 pixels of 24 bits take 30 bytes, padded to 32.
    if (!r.ok() || img.isNull() || img.bytesPerLine() != bpl)
        throw spoolError(QStringLiteral("una imagen guardada está dañada"));
    r.raw(img.bits(), img.sizeInBytes());
    if (!r.ok()) throw spoolError(QStringLiteral("una imagen guardada está dañada"));
    img.setColorTable(table);
    img.setDotsPerMeterX(qRound(dpmX));
    img.setDotsPerMeterY(qRound(dpmY));
    img.setDevicePixelRatio(dpr);
    img.setOffset(QPoint(qRound(ox), qRound(oy)));
    if (!icc.isEmpty()) img.setColorSpace(QColorSpace::fromIccProfile(icc));
    // The cost is in bytes, against the 64 MiB limit set in the constructor. The cache owns the
    // copy and deletes it at once when it is too large, so the function returns img and not the
    // cached pointer.
    imageCache_.insert(id, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes()));
    return img;
}

void PageSpool::append(const Page& page)
{
    // Pictures go to the file first, outside the page's record.
    QVector<int> imageIds;
    for (const Primitive& p : page.items)
        if (!p.image.isNull()) imageIds.append(imageId(p.image));
    Writer w(buffer_);
    w.varint(quint64(page.items.size()));
    int nextImage = 0;
    for (const Primitive& p : page.items) {
        quint32 mask = 0;
        if (!p.text.isEmpty()) mask |= kText;
        if (!isDefault(p.rect)) mask |= kRect;
        if (!isDefault(p.clip)) mask |= kClip;
        if (!isDefault(p.line)) mask |= kLine;
        if (!p.image.isNull()) mask |= kImage;
        if (!p.bars.isEmpty()) mask |= kBars;
        if (p.lastLine) mask |= kLastLine;
        if (p.pageText) mask |= kPageText;
        if (p.baseline != 0) mask |= kBaseline;
        w.u8(quint8(p.kind));
        w.varint(mask);
        w.varint(quint64(styleId(p)));
        if (mask & kText) w.text(p.text);
        if (mask & kRect) w.rect(p.rect);
        if (mask & kClip) w.rect(p.clip);
        if (mask & kLine) {
            const double v[4] = {p.line.x1(), p.line.y1(), p.line.x2(), p.line.y2()};
            w.raw(v, sizeof v);
        }
        // Ids were collected in item order with the same isNull() test, so the next one belongs to
        // this item.
        if (mask & kImage) w.varint(quint64(imageIds[nextImage++]));
        if (mask & kBars) {
            w.varint(quint64(p.bars.size()));
            for (const QRectF& b : p.bars) w.rect(b);
        }
        if (mask & kBaseline) w.f64(p.baseline);
    }
    // chunks_.size() is the index the pending chunk will get, and the offset is taken before the
    // page is added. With 2 chunks written and 1000 bytes pending, a 300-byte page becomes {2,
    // 1000, 300}.
    pages_.append({static_cast<int>(chunks_.size()), pending_.size(), buffer_.size()});
    pending_.append(buffer_);
    if (pending_.size() >= kChunkBytes) flushChunk();
}

void PageSpool::flushChunk()
{
    if (pending_.isEmpty()) return;
    const QByteArray packed = qCompress(pending_, 1);
    chunks_.append({end_, packed.size()});
    write(packed);
    pending_.resize(0);
}

Page PageSpool::at(int index)
{
    if (index < 0 || index >= size())
        throw spoolError(QStringLiteral("no hay página ") + QString::number(index + 1));
    const PageRef ref = pages_[index];
    QByteArray chunk;
    if (ref.chunk == chunks_.size()) {
        chunk = pending_;
    } else {
        // Pages of one chunk read in a row are decompressed once. The number is set after the
        // bytes arrive, so a failed read leaves the old pair in agreement.
        if (cachedChunk_ != ref.chunk) {
            const Span s = chunks_[ref.chunk];
            chunkCache_ = qUncompress(read(s.offset, s.length));
            cachedChunk_ = ref.chunk;
        }
        chunk = chunkCache_;
    }
    if (ref.offset + ref.length > chunk.size())
        throw spoolError(QStringLiteral("una página guardada está dañada"));
    // No copy: the record points into chunk, which has to live until decoding ends.
    const QByteArray rec = QByteArray::fromRawData(chunk.constData() + ref.offset, ref.length);
    Reader r(rec);
    Page page;
    bool bad = false;
    const qsizetype n = r.count(3);  // kind, mask and style take three bytes at least
    page.items.resize(n);
    for (Primitive& p : page.items) {
        p.kind = Primitive::Kind(r.u8());
        const quint64 mask = r.varint();
        const quint64 style = r.varint();
        if (style >= quint64(styles_.size())) {
            bad = true;
            break;
        }
        const Style& st = styles_[qsizetype(style)];
        p.element = st.element;
        p.font = st.font;
        p.align = st.align;
        p.color = st.color;
        p.fill = st.fill;
        p.pen = st.pen;
        p.lastLine = mask & kLastLine;
        p.pageText = mask & kPageText;
        // Fields are read in the order append() wrote them; a part without its bit keeps the value
        // of a new Primitive.
        if (mask & kText) p.text = r.text();
        if (mask & kRect) p.rect = r.rect();
        if (mask & kClip) p.clip = r.rect();
        if (mask & kLine) {
            double v[4];
            r.raw(v, sizeof v);
            p.line = QLineF(v[0], v[1], v[2], v[3]);
        }
        if (mask & kImage) p.image = image(int(r.varint()));
        if (mask & kBars) {
            p.bars.resize(r.count(4 * sizeof(double)));
            for (QRectF& b : p.bars) b = r.rect();
        }
        if (mask & kBaseline) p.baseline = r.f64();
        if (!r.ok()) break;
    }
    if (bad || !r.ok()) throw spoolError(QStringLiteral("una página guardada está dañada"));
    return page;
}

void SpoolSink::page(Page&& page, int)
{
    // The page's index is not used: at() numbers pages in the order they arrive here.
    spool.append(page);
}

}  // namespace report
