#pragma once

// Invoices that disclose the financing interest: each line's price before interest is turned
// into the price the invoice carries. The initial payment is spread over the lines by their unit
// costs, and the rest of each unit bears simple interest for every instalment.

#include <QList>
#include <QString>

namespace facturasti {

// What the pricing reads of one line.
struct LineaInteres {
    double cantidad = 0;
    double costo = 0;             // unit cost of the line
    double precioSinInteres = 0;  // "Precio S.I."
};

// What it gives back; lines without quantity keep what they had (cambiada false).
struct PrecioInteres {
    bool cambiada = false;
    double inicialUnidad = 0;     // share of the initial payment in one unit, six decimals
    double precioConInteres = 0;  // "Precio", two decimals
};

// The financing terms typed in the header.
struct TerminosInteres {
    double inicial = 0;  // initial amount
    double interes = 0;  // percent per instalment
    int cuotas = 0;
    // Receivables are carried by the external company: no interest goes into the price.
    bool sinInteresEnPrecio = false;
};

QList<PrecioInteres> PreciosConInteres(const QList<LineaInteres>& lineas, const TerminosInteres& t);

inline const QString kPreciosNoCorresponden = QStringLiteral(
    "Los precios de esta prefactura no corresponden a su inicial y sus cuotas. Abra la prefactura, "
    "confirme sus términos y grábela de nuevo.");

// The stored prices with interest (one per line, in order) are those the terms give the lines;
// a line without quantity is not compared.
bool PreciosCorresponden(const QList<LineaInteres>& lineas, const QList<double>& preciosConInteres,
                         const TerminosInteres& t);

// A number as the screen writes it with six decimals and reads it back.
double SeisDecimales(double v);

}  // namespace facturasti
