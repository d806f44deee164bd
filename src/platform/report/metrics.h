#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include "platform/report/report.h"

// Text measurement shared by the layout and the painting, at one fixed resolution so a report
// lays out the same on every screen and printer.
namespace report::detail {

constexpr double kMeasureDpi = 1200.0;

QFont qfont(const Font& f);
double lineHeightMm(const Font& f);
double ascentMm(const Font& f);
double textWidthMm(const Font& f, const QString& text);
// Lines of a text wrapped to a width (at word boundaries, anywhere for longer words); each
// line says whether it ends a paragraph.
struct WrappedLine {
    QString text;
    bool endsParagraph = true;
};
QList<WrappedLine> wrapText(const Font& f, const QString& text, double widthMm);

// Rich text laid out to a width: lines from the top, each with the runs of one format it holds
// (in justified lines one run per word, placed where the justification puts it). Positions in
// millimetres from the text's top-left corner.
struct RichRun {
    QString text;
    Font font;
    QColor color;
    double x = 0, width = 0;
};
struct RichLine {
    double top = 0, height = 0, ascent = 0;
    QList<RichRun> runs;
};
// The HTML over a base font, alignment and colour (what the HTML does not say).
QList<RichLine> layoutRichText(const QString& html, const Font& base, Align align,
                               const QColor& color, double widthMm);

}  // namespace report::detail
