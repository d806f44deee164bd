#include "platform/report/metrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

namespace report::detail {

namespace {

QPaintDevice* measureDevice()
{
    static QImage* device = [] {
        auto* img = new QImage(1, 1, QImage::Format_ARGB32);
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

QString key(const Font& f)
{
    return f.family + '|' + QString::number(f.size) + '|' + QString::number(int(f.bold)) +
           QString::number(int(f.italic)) + QString::number(int(f.underline));
}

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
    normal.replace("\r\n", "\n").replace('\r', '\n');
    const QStringList paragraphs = normal.split('\n');
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            out.append({QString(), true});
            continue;
        }
        QTextLayout layout(para, qfont(f), measureDevice());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        QList<WrappedLine> lines;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(widthPx > 1 ? widthPx : 1);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            lines.append({piece, false});
        }
        layout.endLayout();
        if (lines.isEmpty()) lines.append({QString(), false});
        lines.back().endsParagraph = true;
        out += lines;
    }
    return out;
}

}  // namespace report::detail
