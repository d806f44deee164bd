#pragma once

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

}  // namespace report::detail
