// Generation: walks the data, runs the band handlers, lays the bands out and cuts pages.
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "platform/report/barcode.h"
#include "platform/report/document.h"
#include "platform/report/format.h"
#include "platform/report/metrics.h"
#include "platform/report/report.h"

namespace report {

namespace {
// Tolerance in millimetres for comparing heights and positions, so that rounding in long sums does
// not push a band that just fits to the next page.
constexpr double kEps = 1e-6;

bool sameKey(const QVariant& a, const QVariant& b)
{
    // Null and an empty string are different keys, though both convert to the same text.
    if (a.isNull() != b.isNull()) return false;
    return a.toString() == b.toString();
}

// Moves what a primitive draws; the geometry its kind does not draw stays as it is.
void translate(Primitive& p, double dx, double dy)
{
    switch (p.kind) {
        case Primitive::Kind::Line:
            p.line.translate(dx, dy);
            break;
        case Primitive::Kind::Image:
            // The clip is in page coordinates too and must move with the image, or the image would
            // be cut at the place it came from.
            p.rect.translate(dx, dy);
            p.clip.translate(dx, dy);
            break;
        case Primitive::Kind::Bars:
            p.rect.translate(dx, dy);
            for (QRectF& b : p.bars) b.translate(dx, dy);
            break;
        case Primitive::Kind::Text:
        case Primitive::Kind::Box:
            p.rect.translate(dx, dy);
            break;
    }
}
}  // namespace

// Makes one run of a report, either into pages through run or as one stack through runEmbedded;
// walk drives both. renderBand turns a band into a Block, emitBlock holds it while a keep-together
// group is open, and place decides where it goes and when a page is cut. Row, page number and
// calculated values are written into the Report as the run advances, so the order in which bands
// are rendered decides what they print.
class Generator {
  public:
    Generator(Report& r, Device device, int parentPage = 0)
        : r_(r), device_(device), parentPage_(parentPage)
    {
    }

    // Lays the pages out one after the other and hands each to the sink once it is complete.
    void run(PageSink& sink);
    // A sub-report: its bands stacked one under the other at a given width, without pages;
    // `cuts` receives where one band ends and the next begins, from the top.
    QVector<Primitive> runEmbedded(double width, double& height, std::vector<double>* cuts = nullptr);

  private:
    // A rendered band not yet placed. Its items have their final horizontal position, but their
    // vertical one counts from the band's top until putAt moves them.
    struct Block {
        double height = 0;
        QVector<Primitive> items;
        bool skip = false;
        bool isDetail = false;
        bool breakBefore = false;
        // Index of the group whose header this is, or -1. A page begun for that header reprints
        // just the headers of the groups outside it.
        int headerOfGroup = -1;
        // Where the block may be cut to continue on the next page (below a line of stretching
        // rich text), from its top, ascending.
        std::vector<double> cuts;
        // What elements printed only where the band is placed drew: items [from, to).
        struct Placed {
            const Element* el;
            // Positions instead of pointers, as items may move in memory while the vector grows.
            qsizetype from, to;
        };
        QVector<Placed> placed;
    };
    struct Calc {
        Element* el;
        double sum = 0, count = 0, min = 0, max = 0;
        // False until the first row after a reset; min and max then take that row's value instead
        // of comparing with 0.
        bool any = false;
        // Value of the latest row. It survives a reset, so that startPage can count the row that
        // opens a page again.
        double last = 0;
    };

    void prepare();
    void walk();
    void openGroup(int g, bool first);
    void closeGroup(int g);
    void accumulate();
    void resetCalcs(ResetOn on, const QString& group);
    double calcValue(const Calc& c) const;
    void publish(const Calc& c);

    Block renderBand(Band& band);
    void renderElement(Element& e, Block& blk, double& bottom);
    QString textOf(const Element& e, bool& pageText);
    void addText(Element& e, Block& blk, double& bottom, const QString& text, bool pageText);
    void addFill(const Element& e, Block& blk, const QRectF& r);
    void addImage(Element& e, Block& blk);
    void addBarcode(Element& e, Block& blk);
    void addSubReport(Element& e, Block& blk, double& bottom);
    void addRichText(Element& e, Block& blk, double& bottom);
    QImage loadImage(const Element& e);

    void emitBlock(Block blk);
    void place(Block blk);
    double lastCutWithin(const Block& blk, double room) const;
    Block splitAt(Block& blk, double cut);
    void breakPage(const Block& blk);
    void putAt(Block& blk, double y);
    void dropUnplaced(Block& blk) const;
    void startPage(int skipReprintFrom);
    void endPage(bool last);
    void flushBuffer();

    Report& r_;
    Device device_;
    int parentPage_;
    // Set by runEmbedded. sink_ is null then, so place returns before reaching the code that ends
    // pages.
    bool embedded_ = false;
    PageSink* sink_ = nullptr;
    Page page_;         // the page being laid out
    int pages_ = 0;     // pages begun
    double width_ = 0;  // body width
    double left_ = 0;   // x of the band origin on the page
    double y_ = 0;      // where the next band goes
    double bodyTop_ = 0, bodyBottom_ = 0;
    // Whether a body block was placed on this page; headers do not count. It prevents empty pages
    // and endless breaks for a block taller than a page.
    bool pageHasContent_ = false;
    // True just while breakPage moves a detail row, to tell startPage to count that row in the new
    // page's calculations.
    bool placingDetail_ = false;
    int pageRows_ = 0;  // detail rows placed on the page being laid out
    std::vector<Calc> calcs_;
    std::vector<Calc> beforeRow_;  // the calculations as they stood before the last row
    std::vector<bool> groupOpen_, groupBuffered_, groupSeen_;
    // How many open groups keep together; nested ones share one buffer, which is flushed when the
    // outermost closes.
    int bufferDepth_ = 0;
    std::vector<Block> buffer_;
    bool pendingBreak_ = false;
    QVector<Primitive> flat_;  // embedded output
    std::vector<double>* embeddedCuts_ = nullptr;
    QHash<QString, QImage> images_;
};

// ---------------------------------------------------------------- walking the data

void Generator::prepare()
{
    r_.device_ = device_;
    r_.printTime_ = QDateTime::currentDateTime();
    r_.row_ = -1;
    r_.lastPage_ = false;
    // A sub-report keeps its parent's page number for the whole run; with run, startPage replaces
    // this at once.
    r_.page_no_ = parentPage_;
    r_.variables_.clear();
    calcs_.clear();
    for (Band* b : r_.bands())
        for (const auto& e : b->elements())
            if (e->kind() == ElementKind::Calc) calcs_.push_back(Calc{e.get()});
    // Publishes the starting zeros, so that bands printed before the first row already find the
    // variables.
    for (const Calc& c : calcs_) publish(c);
    const size_t g = r_.groups().size();
    groupOpen_.assign(g, false);
    groupBuffered_.assign(g, false);
    groupSeen_.assign(g, false);
}

void Generator::run(PageSink& sink)
{
    prepare();
    sink_ = &sink;
    sink.start(formatOf(r_));
    const PageSetup& p = r_.page();
    width_ = p.bodyWidth();
    left_ = p.left;
    const Band* footer = r_.bandOfKind(BandKind::PageFooter);
    // The footer's declared height is kept free on each page, and endPage puts the footer at this
    // same position. A height of 297 with a bottom margin of 10 and a footer of 15 leaves the body
    // down to 272.
    bodyBottom_ = p.height() - p.bottom - (footer ? footer->height() : 0);
    // The first row is made current before startPage, so that the page header and title can read
    // its fields.
    if (r_.hasData() && r_.data().rowCount() > 0) r_.row_ = 0;
    startPage(-1);
    walk();
    // Called even when there were no rows, so a report has at least one page.
    endPage(true);
    sink.finish(pages_);
}

QVector<Primitive> Generator::runEmbedded(double width, double& height, std::vector<double>* cuts)
{
    embedded_ = true;
    embeddedCuts_ = cuts;
    prepare();
    width_ = width;
    left_ = 0;
    y_ = 0;
    if (r_.hasData() && r_.data().rowCount() > 0) r_.row_ = 0;
    // A sub-report prints its title and column header once at the top; its page header and footer
    // have no place without pages.
    if (Band* t = r_.bandOfKind(BandKind::Title)) emitBlock(renderBand(*t));
    if (Band* c = r_.bandOfKind(BandKind::ColumnHeader)) emitBlock(renderBand(*c));
    walk();
    height = y_;
    return flat_;
}

void Generator::walk()
{
    const auto& groups = r_.groups();
    const int G = static_cast<int>(groups.size());
    // Without data the body runs once, which prints the detail band a single time. Data with no
    // rows skips the loop, and just the summary is left.
    const int n = r_.hasData() ? r_.data().rowCount() : 1;
    std::vector<QVariant> keys(G);
    Band* detail = r_.bandOfKind(BandKind::Detail);
    for (int i = 0; i < n; ++i) {
        r_.row_ = i;
        std::vector<QVariant> now(G);
        for (int g = 0; g < G; ++g) now[g] = groups[g]->key();
        // The outermost group whose key changed; G means none did. The groups inside it start
        // again too, even with equal keys. With country and city, a new city gives 1 and restarts
        // the city alone, while a new country gives 0 and restarts both.
        int changed = G;
        if (i == 0) {
            changed = 0;
        } else {
            for (int g = 0; g < G; ++g)
                if (!sameKey(now[g], keys[g])) {
                    changed = g;
                    break;
                }
        }
        if (i > 0 && changed < G) {
            // Footers read the last row of the group they close.
            r_.row_ = i - 1;
            // Footers close from the innermost group outwards, while the headers below open from
            // the outermost inwards.
            for (int g = G - 1; g >= changed; --g) closeGroup(g);
            r_.row_ = i;
        }
        for (int g = changed; g < G; ++g) {
            keys[g] = now[g];
            openGroup(g, i == 0);
        }
        // After openGroup, so that its reset does not wipe this row, and before the detail band,
        // so that running totals printed there include it.
        accumulate();
        if (detail) {
            Block b = renderBand(*detail);
            b.isDetail = true;
            emitBlock(std::move(b));
        }
    }
    // The last row has no successor to reveal a key change, so the groups still open are closed
    // here, with that row current for their footers.
    if (n > 0) {
        r_.row_ = n - 1;
        for (int g = G - 1; g >= 0; --g)
            if (groupOpen_[g]) closeGroup(g);
    }
    if (Band* s = r_.bandOfKind(BandKind::Summary)) emitBlock(renderBand(*s));
}

void Generator::openGroup(int g, bool first)
{
    Group& grp = *r_.groups()[g];
    // The break is just noted here; emitBlock gives it to the next block that is printed. If this
    // header is hidden, the group's next visible band therefore starts the page.
    if (grp.newPage() && !first && groupSeen_[g] && !embedded_) pendingBreak_ = true;
    groupSeen_[g] = true;
    // Reset before the header is rendered, so that it does not show the previous group's totals.
    resetCalcs(ResetOn::Group, grp.name());
    groupOpen_[g] = true;
    // Buffering starts before the header is emitted, so that the header moves together with its
    // rows.
    if (grp.keepTogether() && !embedded_) {
        groupBuffered_[g] = true;
        ++bufferDepth_;
    }
    Block b = renderBand(grp.header());
    b.headerOfGroup = g;
    emitBlock(std::move(b));
}

void Generator::closeGroup(int g)
{
    Group& grp = *r_.groups()[g];
    // Emitted while the group still counts as open: a keep-together group thus includes its
    // footer, and a page begun for the footer can reprint the group's header.
    emitBlock(renderBand(grp.footer()));
    groupOpen_[g] = false;
    if (groupBuffered_[g]) {
        groupBuffered_[g] = false;
        if (--bufferDepth_ == 0) flushBuffer();
    }
}

// ---------------------------------------------------------------- calculations

void Generator::accumulate()
{
    // Kept for breakPage: if this row's band moves to the next page, the footer of the page it
    // leaves must show the state before it.
    beforeRow_ = calcs_;
    for (Calc& c : calcs_) {
        Element& e = *c.el;
        // With neither a callback nor a field the value stays 0, but the row is still counted.
        double v = 0;
        if (e.hasCalcValue())
            v = e.computedCalcValue();
        else if (!e.field().isEmpty())
            v = r_.value(e.field()).toDouble();
        c.last = v;
        c.sum += v;
        c.count += 1;
        if (!c.any || v < c.min) c.min = v;
        if (!c.any || v > c.max) c.max = v;
        c.any = true;
        publish(c);
    }
}

void Generator::resetCalcs(ResetOn on, const QString& group)
{
    for (Calc& c : calcs_) {
        if (c.el->resetOn() != on) continue;
        if (on == ResetOn::Group && c.el->resetGroup().compare(group, Qt::CaseInsensitive) != 0)
            continue;
        const double last = c.last;
        // Starts again from zeros with any false, so the next row sets min and max.
        c = Calc{c.el};
        c.last = last;
        publish(c);
    }
}

double Generator::calcValue(const Calc& c) const
{
    switch (c.el->calcKind()) {
        case CalcKind::Sum:
            return c.sum;
        case CalcKind::Count:
            return c.count;
        case CalcKind::Min:
            return c.min;
        case CalcKind::Max:
            return c.max;
        case CalcKind::Average:
            // Before the first row after a reset the average is 0 instead of a division by zero.
            return c.count > 0 ? c.sum / c.count : 0;
    }
    return 0;
}

void Generator::publish(const Calc& c)
{
    // Keys are lower case, so lookups must lower the name as well. A calculation without a name is
    // not published, though textOf still finds it by its element.
    if (!c.el->name().isEmpty()) r_.variables_.insert(c.el->name().toLower(), calcValue(c));
}

// ---------------------------------------------------------------- bands and elements

Generator::Block Generator::renderBand(Band& band)
{
    Block blk;
    // Runs first because the handler may hide the band or change its elements. A header reprinted
    // on a new page comes through here again, and so does its handler.
    band.runBeforePrint();
    if (!band.isVisible()) {
        blk.skip = true;
        return blk;
    }
    // The declared height is the minimum; elements that stretch can push the bottom further down
    // but not up.
    double bottom = band.height();
    for (const auto& e : band.elements()) {
        if (!e->isVisible()) continue;
        const qsizetype from = blk.items.size();
        renderElement(*e, blk, bottom);
        // Remembers which items the element drew, as its rule depends on page and row and can be
        // judged only once the band is placed.
        if (e->hasPlacementRule()) blk.placed.append({e.get(), from, blk.items.size()});
    }
    blk.height = bottom;
    return blk;
}

QString Generator::textOf(const Element& e, bool& pageText)
{
    pageText = false;
    switch (e.kind()) {
        case ElementKind::Label:
            return e.text();
        case ElementKind::Field:
        case ElementKind::Memo:
        case ElementKind::Barcode:
            // A callback comes before the field, and the field before the fixed text.
            if (e.hasValueCallback()) return formatValue(e.computedValue(), e.format());
            if (!e.field().isEmpty()) return formatValue(r_.value(e.field()), e.format());
            return e.text();
        case ElementKind::Calc: {
            const QString name = e.name().toLower();
            for (const Calc& c : calcs_)
                if (c.el == &e) return formatValue(calcValue(c), e.format());
            return formatValue(r_.variables_.value(name), e.format());
        }
        case ElementKind::System: {
            const QString tmpl = e.text();
            switch (e.systemValue()) {
                case SystemValue::PageNumber:
                    // The placeholders stay in the text and are filled in when the page is
                    // painted, as the page count is not known while bands are laid out.
                    pageText = true;
                    return tmpl.isEmpty() ? QStringLiteral("%1") : tmpl;
                case SystemValue::PageCount:
                    pageText = true;
                    return tmpl.isEmpty() ? QStringLiteral("%2") : tmpl;
                case SystemValue::PageOfPages:
                    pageText = true;
                    return tmpl.isEmpty() ? QStringLiteral("Página %1 de %2") : tmpl;
                case SystemValue::PrintDate:
                case SystemValue::PrintTime:
                case SystemValue::PrintDateTime: {
                    QString mask = e.format();
                    if (mask.isEmpty())
                        mask = e.systemValue() == SystemValue::PrintDate
                                   ? QStringLiteral("dd/mm/yyyy")
                               : e.systemValue() == SystemValue::PrintTime
                                   ? QStringLiteral("hh:nn:ss")
                                   : QStringLiteral("dd/mm/yyyy hh:nn:ss");
                    const QString v = formatDateTime(r_.printDateTime(), mask);
                    // Here %1 in the template stands for the date or time and is replaced at once.
                    // pageText stays false, so painting does not take it for the page number.
                    if (tmpl.isEmpty()) return v;
                    QString t = tmpl;
                    return t.replace(QStringLiteral("%1"), v);
                }
            }
            return {};
        }
        default:
            return {};
    }
}

void Generator::renderElement(Element& e, Block& blk, double& bottom)
{
    const double x = left_ + e.x();
    // An element without a width reaches to the right edge of the body: at x 150 in a body of 190
    // it gets 40. One that begins beyond the edge gets 0.
    const double w = e.width() > 0 ? e.width() : std::max(0.0, width_ - e.x());
    // Items are painted in the order appended, so later elements cover earlier ones. Kinds that
    // are not given bottom cannot make the band taller.
    switch (e.kind()) {
        case ElementKind::Label:
        case ElementKind::Field:
        case ElementKind::Memo:
        case ElementKind::Calc:
        case ElementKind::System: {
            bool pageText = false;
            const QString text = textOf(e, pageText);
            addText(e, blk, bottom, text, pageText);
            break;
        }
        case ElementKind::Line: {
            Primitive p;
            p.kind = Primitive::Kind::Line;
            p.element = e.name();
            // Uses the raw width and height instead of w, as a width of zero is a valid vertical
            // line.
            p.line = QLineF(x, e.y(), x + e.width(), e.y() + e.height());
            p.pen = e.pen();
            p.color = e.color();
            blk.items.append(std::move(p));
            break;
        }
        case ElementKind::Box: {
            Primitive p;
            p.kind = Primitive::Kind::Box;
            p.element = e.name();
            p.rect = QRectF(x, e.y(), w, e.height());
            p.pen = e.pen();
            p.color = e.color();
            p.fill = e.fill();
            blk.items.append(std::move(p));
            break;
        }
        case ElementKind::Image:
            addImage(e, blk);
            break;
        case ElementKind::Barcode:
            addBarcode(e, blk);
            break;
        case ElementKind::SubReport:
            addSubReport(e, blk, bottom);
            break;
        case ElementKind::RichText:
            addRichText(e, blk, bottom);
            break;
    }
}

void Generator::addFill(const Element& e, Block& blk, const QRectF& r)
{
    if (e.fill().alpha() == 0) return;
    // Its pen stays 0, so the box has no outline. Callers add it before the text, or it would
    // cover it.
    Primitive bg;
    bg.kind = Primitive::Kind::Box;
    bg.element = e.name();
    bg.rect = r;
    bg.fill = e.fill();
    blk.items.append(std::move(bg));
}

void Generator::addText(Element& e, Block& blk, double& bottom, const QString& text, bool pageText)
{
    const double x = left_ + e.x();
    const double w = e.width() > 0 ? e.width() : std::max(0.0, width_ - e.x());
    const double lh = detail::lineHeightMm(e.font());
    const double h = e.height() > 0 ? e.height() : lh;
    Primitive base;
    base.kind = Primitive::Kind::Text;
    base.element = e.name();
    base.font = e.font();
    base.align = e.alignment();
    base.color = e.color();
    base.pageText = pageText;

    // Without word wrap the text is one line and leaves the band's height alone.
    if (!e.wordWrap()) {
        double height = h;
        addFill(e, blk, QRectF(x, e.y(), w, height));
        if (text.isEmpty()) return;
        Primitive p = base;
        QString one = text;
        // The pair is replaced first, so that a Windows line break gives one space and not two.
        one.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace('\n', ' ')
            .replace('\r', ' ');
        p.text = one;
        // At least one line high even in a lower element; the background keeps the element's own
        // height.
        p.rect = QRectF(x, e.y(), w, std::max(h, lh));
        blk.items.append(std::move(p));
        return;
    }
    const QList<detail::WrappedLine> lines =
        text.isEmpty() ? QList<detail::WrappedLine>() : detail::wrapText(e.font(), text, w);
    int shown = static_cast<int>(lines.size());
    double height = h;
    if (e.stretches()) {
        height = std::max(h, shown * lh);
    } else {
        // Counts the whole lines that fit, but at least one. The 0.001 saves a line lost to
        // rounding: 11.9999 / 4 is just under 3 and still gives 3.
        const int fit = std::max(1, static_cast<int>(std::floor(h / lh + 0.001)));
        shown = std::min(shown, fit);
    }
    addFill(e, blk, QRectF(x, e.y(), w, height));
    for (int i = 0; i < shown; ++i) {
        Primitive p = base;
        p.text = lines[i].text;
        // The last line shown is not spread either, even where the paragraph would go on beyond
        // the element.
        p.lastLine = lines[i].endsParagraph || i == shown - 1;
        p.rect = QRectF(x, e.y() + i * lh, w, lh);
        blk.items.append(std::move(p));
    }
    // Applies without stretching as well: a wrapped element that reaches below the band's declared
    // height makes the band taller.
    bottom = std::max(bottom, e.y() + height);
}

QImage Generator::loadImage(const Element& e)
{
    QVariant source;
    if (e.hasValueCallback())
        source = e.computedValue();
    else if (!e.field().isEmpty())
        source = r_.value(e.field());
    QByteArray bytes;
    QString path;
    // A byte array is taken as encoded image data and any other value as a file path. With a null
    // value the element's fixed image data is used, or else its file.
    if (source.isValid() && !source.isNull()) {
        if (source.typeId() == QMetaType::QByteArray)
            bytes = source.toByteArray();
        else
            path = source.toString().trimmed();
    } else if (!e.imageData().isEmpty()) {
        bytes = e.imageData();
    } else {
        path = e.imageFile().trimmed();
    }
    if (!bytes.isEmpty()) {
        QImage img;
        if (!img.loadFromData(bytes))
            throw Error(QStringLiteral("La imagen de ") + e.name() +
                        QStringLiteral(" no se puede leer."));
        return img;
    }
    if (path.isEmpty()) return {};
    // Files are read once per run, so a logo repeated on many pages is decoded a single time.
    // Images given as bytes are not cached.
    auto it = images_.find(path);
    if (it != images_.end()) return *it;
    QImageReader reader(path);
    // Applies the orientation stored in the file, and must be set before read.
    reader.setAutoTransform(true);
    QImage img = reader.read();
    // An image that cannot be read stops the generation with an error, while an empty path above
    // simply draws nothing.
    if (img.isNull()) {
        const QString why =
            QFileInfo::exists(path) ? reader.errorString() : QStringLiteral("el archivo no existe");
        throw Error(QStringLiteral("No se puede abrir la imagen ") + path + QStringLiteral(": ") +
                    why);
    }
    images_.insert(path, img);
    return img;
}

void Generator::addImage(Element& e, Block& blk)
{
    const QImage img = loadImage(e);
    if (img.isNull()) return;
    const double x = left_ + e.x();
    const double w = e.width() > 0 ? e.width() : std::max(0.0, width_ - e.x());
    const QRectF box(x, e.y(), w, e.height());
    QRectF target = box;
    if (e.fit() == ImageFit::Proportional && img.width() > 0 && img.height() > 0) {
        // The smaller factor keeps the whole image inside the box: 800 x 400 pixels in 40 x 30 mm
        // gives min(0.05, 0.075), thus 40 x 20 mm, centred with 5 mm free above and below.
        const double s = std::min(box.width() / img.width(), box.height() / img.height());
        const QSizeF sz(img.width() * s, img.height() * s);
        target = QRectF(box.center().x() - sz.width() / 2, box.center().y() - sz.height() / 2,
                        sz.width(), sz.height());
    } else if (e.fit() == ImageFit::Natural) {
        // An image that states no resolution is taken as 96 dpi. Pixels divided by dots per metre
        // are metres, hence the factor 1000 below.
        const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 96 / 0.0254;
        target = QRectF(x, e.y(), img.width() / dpmX * 1000.0, img.height() / dpmY * 1000.0);
    }
    Primitive p;
    p.kind = Primitive::Kind::Image;
    p.element = e.name();
    p.rect = target;
    // An image in its natural size may be larger than the box; the clip cuts off what sticks out.
    p.clip = box;
    p.image = img;
    blk.items.append(std::move(p));
}

void Generator::addBarcode(Element& e, Block& blk)
{
    bool pageText = false;
    const QString data = textOf(e, pageText).trimmed();
    if (data.isEmpty()) return;
    const Bars bars = encodeBarcode(e.symbology(), data);
    const double x = left_ + e.x();
    const double w = e.width() > 0 ? e.width() : std::max(0.0, width_ - e.x());
    const double lh = detail::lineHeightMm(e.font());
    const double h = e.height() > 0 ? e.height() : 10;
    const double textH = e.showText() ? lh : 0;
    // The caption takes its line from the element's height, and the bars keep at least 1 mm of it.
    const double barsH = std::max(1.0, h - textH);
    // A given module width fixes the size of the code: 95 modules of 0.33 mm make 31.35 mm,
    // whatever the element's width. Otherwise the bars fill the width.
    const double total = e.module() > 0 && bars.modules > 0 ? bars.modules * e.module() : w;
    double x0 = x;
    if (e.alignment() == Align::Center) x0 = x + (w - total) / 2;
    if (e.alignment() == Align::Right) x0 = x + w - total;
    Primitive p;
    p.kind = Primitive::Kind::Bars;
    p.element = e.name();
    p.rect = QRectF(x0, e.y(), total, barsH);
    p.color = e.color();
    // The encoder's bars are fractions of the whole code: x 0.25 in a total of 40 mm lies 10 mm
    // from x0.
    for (const QRectF& b : bars.bars)
        p.bars.append(QRectF(x0 + b.x() * total, e.y() + b.y() * barsH, b.width() * total,
                             b.height() * barsH));
    blk.items.append(std::move(p));
    if (e.showText()) {
        Primitive t;
        t.kind = Primitive::Kind::Text;
        t.element = e.name();
        t.font = e.font();
        t.align = Align::Center;
        t.color = e.color();
        t.text = bars.text;
        t.rect = QRectF(x0, e.y() + barsH, total, lh);
        blk.items.append(std::move(t));
    }
}

void Generator::addSubReport(Element& e, Block& blk, double& bottom)
{
    const double x = left_ + e.x();
    const double w = e.width() > 0 ? e.width() : std::max(0.0, width_ - e.x());
    Generator child(e.subReport(), device_, r_.page_no_);
    double height = 0;
    std::vector<double> cuts;
    const QVector<Primitive> items = child.runEmbedded(w, height, &cuts);
    for (Primitive p : items) {
        // The child laid its items out from 0, 0; this moves them to the element's corner within
        // the band.
        translate(p, x, e.y());
        blk.items.append(std::move(p));
    }
    // A sub-report longer than what is left of the page continues on the next one, between two
    // of its bands.
    for (double cut : cuts) blk.cuts.push_back(e.y() + cut);
    // Several elements of a band may add cuts, and lastCutWithin needs them ascending to find the
    // lowest one first.
    std::sort(blk.cuts.begin(), blk.cuts.end());
    bottom = std::max(bottom, e.y() + std::max(e.height(), height));
}

void Generator::addRichText(Element& e, Block& blk, double& bottom)
{
    QString html = e.text();
    if (e.hasValueCallback())
        html = e.computedValue().toString();
    else if (!e.field().isEmpty())
        html = r_.value(e.field()).toString();
    const double x = left_ + e.x();
    const double w = e.width() > 0 ? e.width() : std::max(0.0, width_ - e.x());
    const QList<detail::RichLine> lines =
        html.isEmpty() ? QList<detail::RichLine>()
                       : detail::layoutRichText(html, e.font(), e.alignment(), e.color(), w);
    double height = e.height();
    // A stretching text may be cut between pages: no background that would run past one.
    if (!e.stretches()) addFill(e, blk, QRectF(x, e.y(), w, height));
    for (const detail::RichLine& line : lines) {
        const double lineBottom = line.top + line.height;
        // Without stretching, the lines that fit the element's height.
        if (!e.stretches() && lineBottom > e.height() + kEps) break;
        for (const detail::RichRun& run : line.runs) {
            Primitive p;
            p.kind = Primitive::Kind::Text;
            p.element = e.name();
            p.font = run.font;
            p.color = run.color;
            p.text = run.text;
            p.rect = QRectF(x + run.x, e.y() + line.top, run.width, line.height);
            // paintPage takes a baseline of 0 as text that is not rich, so a line without ascent
            // gets a tiny positive one.
            p.baseline = line.ascent > 0 ? line.ascent : kEps;
            blk.items.append(std::move(p));
        }
        if (e.stretches()) {
            height = std::max(height, lineBottom);
            blk.cuts.push_back(e.y() + lineBottom);
        }
    }
    std::sort(blk.cuts.begin(), blk.cuts.end());
    bottom = std::max(bottom, e.y() + height);
}

// ---------------------------------------------------------------- pages

void Generator::emitBlock(Block blk)
{
    // Returns before the pending break is used up, so that the break waits for a band that is
    // printed.
    if (blk.skip) return;
    if (pendingBreak_) {
        blk.breakBefore = true;
        pendingBreak_ = false;
    }
    if (bufferDepth_ > 0)
        buffer_.push_back(std::move(blk));
    else
        place(std::move(blk));
}

void Generator::flushBuffer()
{
    std::vector<Block> blocks;
    // The buffer is emptied before anything is placed, ready for the next group.
    blocks.swap(buffer_);
    if (blocks.empty()) return;
    double total = 0;
    for (const Block& b : blocks) total += b.height;
    // A group that fits on an empty page but not in what is left of this one moves whole.
    const bool breakFirst = blocks.front().breakBefore;
    // With a body from 40 to 270 and y_ at 200, a group of 90 would end at 290 but fits in 230, so
    // it moves whole. One of 250 fits no page and starts where it is, to be divided by place. A
    // group that brings its own break is left to place as well.
    if (!breakFirst && pageHasContent_ && y_ + total > bodyBottom_ + kEps &&
        total <= bodyBottom_ - bodyTop_ + kEps) {
        endPage(false);
        startPage(blocks.front().headerOfGroup);
    }
    for (Block& b : blocks) place(std::move(b));
}

// Elements printed only where they land are kept or dropped now that the page is known.
void Generator::dropUnplaced(Block& blk) const
{
    if (blk.placed.isEmpty()) return;
    // place counts a detail row before putting it down, so the first row on a page sees 1 here,
    // not 0.
    const Placement at{embedded_ ? parentPage_ : r_.page_no_, pageRows_};
    QVector<Primitive> kept;
    kept.reserve(blk.items.size());
    qsizetype i = 0;
    // The ranges ascend without overlapping, as renderBand adds them. With ten items and one range
    // [2, 4), items 0, 1 and 4 to 9 stay in any case, and 2 and 3 stay if the rule allows them.
    for (const Block::Placed& p : blk.placed) {
        for (; i < p.from; ++i) kept.append(std::move(blk.items[i]));
        if (p.el->printsWhenPlaced(at))
            for (; i < p.to; ++i) kept.append(std::move(blk.items[i]));
        i = p.to;
    }
    for (; i < blk.items.size(); ++i) kept.append(std::move(blk.items[i]));
    blk.items = std::move(kept);
    // Cleared because the positions no longer match the items; a later call for the same block
    // then leaves them alone.
    blk.placed.clear();
}

void Generator::putAt(Block& blk, double y)
{
    dropUnplaced(blk);
    QVector<Primitive>& out = embedded_ ? flat_ : page_.items;
    // Grows at least to double. Reserving the exact size for each band would reallocate and move
    // all the items every time.
    if (out.capacity() < out.size() + blk.items.size())
        out.reserve(std::max<qsizetype>(out.size() * 2, out.size() + blk.items.size()));
    for (Primitive& p : blk.items) {
        translate(p, 0, y);
        out.append(std::move(p));
    }
    blk.items.clear();
}

void Generator::place(Block blk)
{
    // Without pages, blocks are simply stacked. The cuts handed to the parent count from the top
    // of the sub-report: a block of 10 placed at 20 with a cut at 4 gives 24 and then its end at
    // 30.
    if (embedded_) {
        if (blk.isDetail) ++pageRows_;
        if (embeddedCuts_)
            for (double cut : blk.cuts) embeddedCuts_->push_back(y_ + cut);
        putAt(blk, y_);
        y_ += blk.height;
        if (embeddedCuts_ && blk.height > kEps) embeddedCuts_->push_back(y_);
        return;
    }
    // Each turn leaves the loop, cuts the block shorter or moves it to a new page. A moved block
    // comes round again if it can be cut.
    for (;;) {
        // A requested break is already met on a page without body content, so it does not produce
        // an empty one.
        const bool forced = blk.breakBefore && pageHasContent_;
        const bool over = y_ + blk.height > bodyBottom_ + kEps;
        if (!forced && over && !blk.cuts.empty()) {
            // Rich text longer than what is left: the lines that fit stay on this page, the rest
            // continues on the next one.
            const double cut = lastCutWithin(blk, bodyBottom_ - y_);
            if (cut > kEps) {
                // Counted before splitAt, which applies the placement rules. The rest stays a
                // detail block, so it counts as a row on its own page too.
                if (blk.isDetail) ++pageRows_;
                Block rest = splitAt(blk, cut);
                putAt(blk, y_);
                y_ += cut;
                pageHasContent_ = true;
                endPage(false);
                startPage(-1);
                blk = std::move(rest);
                continue;
            }
        }
        // A block too tall for a page that is still empty is placed anyway, as a further page
        // would offer no more room.
        if (!forced && !(over && pageHasContent_)) break;
        breakPage(blk);
        blk.breakBefore = false;
        // A block taller than the page may still be cut on the page it moved to.
        if (blk.cuts.empty()) break;
    }
    if (blk.isDetail) ++pageRows_;
    putAt(blk, y_);
    y_ += blk.height;
    pageHasContent_ = true;
}

void Generator::breakPage(const Block& blk)
{
    placingDetail_ = blk.isDetail;
    if (blk.isDetail && beforeRow_.size() == calcs_.size()) {
        // The row that moves to the next page does not count in this page's footer.
        std::vector<Calc> now = calcs_;
        calcs_ = beforeRow_;
        for (const Calc& c : calcs_) publish(c);
        endPage(false);
        // Restores the totals with the row before the next page begins. If the page total was 100
        // and the row adds 7, the footer shows 100, and startPage resets the total and begins the
        // new page with 7.
        calcs_ = std::move(now);
        for (const Calc& c : calcs_) publish(c);
    } else {
        endPage(false);
    }
    startPage(blk.headerOfGroup);
    placingDetail_ = false;
}

double Generator::lastCutWithin(const Block& blk, double room) const
{
    // Searches from the lowest cut upwards, so the first that passes keeps the most on this page.
    // The result is 0 when none does.
    for (auto it = blk.cuts.rbegin(); it != blk.cuts.rend(); ++it) {
        const double cut = *it;
        // A cut at the very end of the block is passed over as well, as it would leave nothing for
        // the next page.
        if (cut > room + kEps || cut >= blk.height - kEps) continue;
        // No line of any text of the band may be cut in two.
        bool clean = true;
        for (const Primitive& p : blk.items)
            if (p.kind == Primitive::Kind::Text && p.rect.top() < cut - kEps &&
                p.rect.bottom() > cut + kEps) {
                clean = false;
                break;
            }
        if (clean) return cut;
    }
    return 0;
}

Generator::Block Generator::splitAt(Block& blk, double cut)
{
    // Placement rules are decided on the page where the block starts, before its items part.
    dropUnplaced(blk);
    Block rest;
    rest.isDetail = blk.isDetail;
    // A block of 50 cut at 30 leaves 30 on this page and 20 for the next.
    rest.height = blk.height - cut;
    QVector<Primitive> head;
    for (Primitive& p : blk.items) {
        // A line may be drawn upwards, so its higher end counts; its rect is not used.
        const double top =
            p.kind == Primitive::Kind::Line ? std::min(p.line.y1(), p.line.y2()) : p.rect.top();
        // An item goes whole to the side on which its top lies. Those that move on are measured
        // from the cut, now the top of the rest.
        if (top < cut - kEps) {
            head.append(std::move(p));
        } else {
            translate(p, 0, -cut);
            rest.items.append(std::move(p));
        }
    }
    // Cuts further down serve the next page, measured from its part's top: with a cut at 30, one
    // at 34 becomes 4.
    for (double c : blk.cuts)
        if (c > cut + kEps) rest.cuts.push_back(c - cut);
    blk.items = std::move(head);
    blk.height = cut;
    blk.cuts.clear();
    return rest;
}

void Generator::startPage(int skipReprintFrom)
{
    const bool first = pages_ == 0;
    page_.items.clear();
    r_.page_no_ = ++pages_;
    r_.lastPage_ = false;
    y_ = r_.page().top;
    pageHasContent_ = false;
    pageRows_ = 0;
    // Page calculations restart before the headers are rendered, so that none of the last page's
    // totals shows in them.
    resetCalcs(ResetOn::Page, {});
    if (placingDetail_) {
        // The row that opened this page counts in this page's totals.
        for (Calc& c : calcs_)
            if (c.el->resetOn() == ResetOn::Page) {
                c.sum += c.last;
                c.count += 1;
                c.min = c.max = c.last;
                c.any = true;
                publish(c);
            }
    }
    // Puts the band directly instead of through place, which could begin another page from within
    // this one and would mark the page as having content.
    auto fixedBand = [&](BandKind k) {
        if (Band* b = r_.bandOfKind(k)) {
            Block blk = renderBand(*b);
            if (!blk.skip) {
                putAt(blk, y_);
                y_ += blk.height;
            }
        }
    };
    fixedBand(BandKind::PageHeader);
    if (first) fixedBand(BandKind::Title);
    fixedBand(BandKind::ColumnHeader);
    if (!first) {
        const auto& groups = r_.groups();
        // A negative value reprints the header of each open group that asks for it. Otherwise the
        // list stops before the group whose own header comes next, which would else appear twice.
        const int limit = skipReprintFrom < 0 ? static_cast<int>(groups.size()) : skipReprintFrom;
        for (int g = 0; g < limit; ++g) {
            if (!groupOpen_[g] || !groups[g]->reprintHeader()) continue;
            Block blk = renderBand(groups[g]->header());
            if (!blk.skip) {
                putAt(blk, y_);
                y_ += blk.height;
            }
        }
    }
    // Taken after the headers; flushBuffer uses it to judge whether a group fits in the body.
    bodyTop_ = y_;
}

void Generator::endPage(bool last)
{
    // Set before the footer is rendered, so that it can differ on the last page.
    r_.lastPage_ = last;
    if (Band* footer = r_.bandOfKind(BandKind::PageFooter)) {
        Block blk = renderBand(*footer);
        if (!blk.skip) putAt(blk, r_.page().height() - r_.page().bottom - footer->height());
    }
    // The page is complete: it goes to its device now and is not kept.
    sink_->page(std::move(page_), pages_ - 1);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    page_.items.clear();
}

// ---------------------------------------------------------------- Report entry point

Document Report::generate(Device device)
{
    DocumentSink sink;
    generate(device, sink);
    // The document is a member of the sink, which return would copy; the move avoids copying all
    // its pages.
    return std::move(sink.document);
}

void Report::generate(Device device, PageSink& sink)
{
    // A new Generator for each run, so that no open groups, buffers or page counts carry over.
    Generator g(*this, device);
    g.run(sink);
    lastPage_ = false;
}

}  // namespace report
