#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

#include "platform/report/report.h"

namespace report {

// Bars of a linear barcode, as fractions of the symbol's width and height, with the text that
// reads under them (EAN-13 with its check digit).
struct Bars {
    QVector<QRectF> bars;
    int modules = 0;  // width in narrow-bar units
    QString text;
};

// Encodes through zint; throws Error with zint's message when the data cannot be encoded
// (an EAN-13 with letters, a Code 39 with lower-case or symbols it lacks).
Bars encodeBarcode(Symbology symbology, const QString& data);

}  // namespace report
