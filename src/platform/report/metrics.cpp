/*
 * Measures and lays out text for reports, taking widths and giving results in millimetres. Both
 * plain and rich text are measured against one shared image whose resolution is kMeasureDpi, and
 * qfont builds the fonts for both, so their figures agree. Single measurements go through a cache
 * of font metrics; wrapText breaks plain text into lines, while layoutRichText lets a
 * QTextDocument lay out HTML and then reads back each line and its positioned runs.
 */
#include "platform/report/metrics.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace report::detail {

namespace {

// The single pixel is never drawn on here; the image only carries the resolution that fonts are
// measured at. It is created on the first call and never deleted, so the pointer stays valid.
QPaintDevice* measureDevice()
{
    static QImage* device = [] {
        auto* img = new QImage(1, 1, QImage::Format_ARGB32);
        // QImage takes whole dots per metre, and an inch is 0.0254 m: 254 dpi, for instance, would
        // be 10000.
        const int dpm = qRound(kMeasureDpi / 0.0254);
        img->setDotsPerMeterX(dpm);
        img->setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

constexpr double pxToMm(double px)
{
    return px * 25.4 / kMeasureDpi;
}

// Must cover each Font field that qfont uses, or two different fonts would share one cache entry.
// Bold 10 point "Sans" gives "Sans|10|100".
QString key(const Font& f)
{
    return f.family + '|' + QString::number(f.size) + '|' + QString::number(int(f.bold)) +
           QString::number(int(f.italic)) + QString::number(int(f.underline));
}

// The hash holds pointers, so a returned reference stays valid when later insertions move the
// entries. Entries are not removed.
const QFontMetricsF& metrics(const Font& f)
{
    static QHash<QString, QFontMetricsF*> cache;
    const QString k = key(f);
    auto it = cache.find(k);
    if (it == cache.end()) it = cache.insert(k, new QFontMetricsF(qfont(f), measureDevice()));
    return **it;
}

}  // namespace

QFont qfont(const Font& f)
{
    QFont q(f.family);
    // A missing or negative size falls back to 10 points, since Qt rejects point sizes of zero or
    // less.
    q.setPointSizeF(f.size > 0 ? f.size : 10);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    // Unhinted outlines scale linearly, so what was measured at one resolution fits at another.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::ForceOutline);
    return q;
}

double lineHeightMm(const Font& f)
{
    // Line spacing includes the leading, so this is the distance from one baseline to the next.
    return pxToMm(metrics(f).lineSpacing());
}

double ascentMm(const Font& f)
{
    return pxToMm(metrics(f).ascent());
}

double textWidthMm(const Font& f, const QString& text)
{
    return pxToMm(metrics(f).horizontalAdvance(text));
}

QList<WrappedLine> wrapText(const Font& f, const QString& text, double widthMm)
{
    QList<WrappedLine> out;
    const double widthPx = widthMm * kMeasureDpi / 25.4;
    QString normal = text;
    // The pair must be replaced first; otherwise "\r\n" would turn into two breaks and add an
    // empty line.
    normal.replace("\r\n", "\n").replace('\r', '\n');
    const QStringList paragraphs = normal.split('\n');
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            // Blank paragraphs keep their line. Empty text splits into one empty paragraph, so the
            // result has at least one line.
            out.append({QString(), true});
            continue;
        }
        QTextLayout layout(para, qfont(f), measureDevice());
        QTextOption opt;
        // Breaks between words where possible, and inside a word only when it does not fit on a
        // line by itself.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        QList<WrappedLine> lines;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // Setting the width is what fills the line, so textStart and textLength are read only
            // afterwards. The minimum of one pixel covers zero or negative widths.
            line.setLineWidth(widthPx > 1 ? widthPx : 1);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            lines.append({piece, false});
        }
        layout.endLayout();
        // Keeps back() valid below, where the paragraph's last line is marked.
        if (lines.isEmpty()) lines.append({QString(), false});
        lines.back().endsParagraph = true;
        out += lines;
    }
    return out;
}

}  // namespace report::detail

namespace report::detail {

namespace {

// What a run's format says, the base font for what it leaves unsaid.
Font fontOf(const QTextCharFormat& fmt, const Font& base)
{
    Font f = base;
    if (fmt.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = fmt.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty()) f.family = families.first();
    }
    // Point sizes win over pixel sizes. CSS counts 96 pixels to the inch and type 72 points, so 16
    // pixels become 12 points.
    if (fmt.hasProperty(QTextFormat::FontPointSize) && fmt.fontPointSize() > 0)
        f.size = fmt.fontPointSize();
    else if (fmt.hasProperty(QTextFormat::FontPixelSize) &&
             fmt.intProperty(QTextFormat::FontPixelSize) > 0)
        f.size = fmt.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0;  // CSS pixels
    // Font knows only bold or not, so weights from DemiBold upwards count as bold.
    if (fmt.hasProperty(QTextFormat::FontWeight)) f.bold = fmt.fontWeight() >= QFont::DemiBold;
    if (fmt.hasProperty(QTextFormat::FontItalic)) f.italic = fmt.fontItalic();
    if (fmt.hasProperty(QTextFormat::TextUnderlineStyle) ||
        fmt.hasProperty(QTextFormat::FontUnderline))
        f.underline = fmt.fontUnderline();
    return f;
}

Qt::Alignment qtAlignment(Align a)
{
    switch (a) {
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        case Align::Justify:
            return Qt::AlignJustify;
        default:
            return Qt::AlignLeft;
    }
}

}  // namespace

QList<RichLine> layoutRichText(const QString& html, const Font& base, Align align,
                               const QColor& color, double widthMm)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    // Uses the same device as the plain text measurements, so pxToMm holds for the positions read
    // back below.
    doc.documentLayout()->setPaintDevice(measureDevice());
    // The document's default margin would shift the lines and narrow the text.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(qfont(base));
    QTextOption opt(qtAlignment(align));
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(opt);
    doc.setHtml(html);

    // Every run is laid out in the engine's own fonts, the ones it paints with, so what is
    // measured here is what prints.
    struct Span {
        int from, length;
        Font font;
        QColor color;
    };
    // Collected before anything is changed, because setting formats rebuilds the fragments being
    // walked. The positions stay good since the text itself is not altered.
    QList<Span> spans;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat fmt = frag.charFormat();
            const QBrush fg = fmt.foreground();
            spans.append({frag.position(), frag.length(), fontOf(fmt, base),
                          fg.style() == Qt::NoBrush ? color : fg.color()});
        }
    QTextCursor cursor(&doc);
    for (const Span& s : std::as_const(spans)) {
        cursor.setPosition(s.from);
        cursor.setPosition(s.from + s.length, QTextCursor::KeepAnchor);
        // Starting from an empty format leaves just font and colour on the run; setCharFormat
        // replaces the old format instead of merging with it.
        QTextCharFormat fmt;
        fmt.setFont(qfont(s.font), QTextCharFormat::FontPropertiesAll);
        fmt.setForeground(s.color);
        cursor.setCharFormat(fmt);
    }
    const double widthPx = widthMm * kMeasureDpi / 25.4;
    // The width is set after the fonts are replaced, so the line breaks read below come from the
    // final fonts.
    doc.setTextWidth(widthPx > 1 ? widthPx : 1);

    QList<RichLine> out;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* tl = b.layout();
        if (!tl) continue;
        const QRectF box = layout->blockBoundingRect(b);
        const QString text = b.text();
        // alignment() reports left for a block that sets none, so the caller's align has to be
        // checked separately for those blocks.
        const bool justified =
            (b.blockFormat().alignment() & Qt::AlignJustify) ||
            (!b.blockFormat().hasProperty(QTextFormat::BlockAlignment) && align == Align::Justify);
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            RichLine rl;
            // line.y() counts from the top of its block, so the block's own top is added to get
            // the distance from the top of the text.
            rl.top = pxToMm(box.top() + line.y());
            rl.height = pxToMm(line.height());
            rl.ascent = pxToMm(line.ascent());
            const int lineFrom = line.textStart();
            const int lineTo = lineFrom + line.textLength();
            // The last line of a justified paragraph is not stretched, so its runs can stay whole.
            const bool spread = justified && i + 1 < tl->lineCount();
            // Takes positions within the block, which serve both for cutting the text and for
            // cursorToX. A run left empty after trimming is dropped.
            auto addRun = [&](int from, int to, const Font& f, const QColor& c) {
                QString t = text.mid(from, to - from);
                // Trailing blanks of a line print nothing and would only widen it.
                if (to == lineTo)
                    while (!t.isEmpty() && t.back().isSpace()) {
                        t.chop(1);
                        --to;
                    }
                if (t.isEmpty()) return;
                const double x0 = line.cursorToX(from);
                // Uses the shortened end, so the width leaves out the trimmed blanks.
                const double x1 = line.cursorToX(to);
                rl.runs.append({t, f, c, pxToMm(box.left() + x0), pxToMm(x1 - x0)});
            };
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (!frag.isValid()) continue;
                // Fragment positions count from the start of the document, so the block's position
                // is subtracted before clipping to the line. A fragment at 5 with length 8, on a
                // line covering 10 to 20, yields 10 to 13.
                const int from = std::max(lineFrom, frag.position() - b.position());
                const int to = std::min(lineTo, frag.position() - b.position() + frag.length());
                if (from >= to) continue;
                const QTextCharFormat fmt = frag.charFormat();
                const Font f = fontOf(fmt, base);
                const QColor c =
                    fmt.foreground().style() == Qt::NoBrush ? color : fmt.foreground().color();
                if (!spread) {
                    addRun(from, to, f, c);
                    continue;
                }
                // Justification widens the blanks: each word goes where the line puts it.
                int w = from;
                // Skips blanks, then takes characters up to the next blank or the end of the
                // clipped fragment, so a word with two formats gives two runs.
                while (w < to) {
                    while (w < to && text.at(w).isSpace()) ++w;
                    int e = w;
                    while (e < to && !text.at(e).isSpace()) ++e;
                    if (e > w) addRun(w, e, f, c);
                    w = e;
                }
            }
            // A line without runs is added as well, so blank lines keep their height.
            out.append(std::move(rl));
        }
    }
    return out;
}

}  // namespace report::detail
