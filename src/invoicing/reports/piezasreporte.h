#pragma once

// Pieces the page layouts of the sales documents (invoices, pro-formas) share: the amount
// format of their labels, the document's title, number and date, the column titles with the
// detail fields under them, and the signature lines.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace report {
class Band;
}

namespace piezas {

// An amount as the layouts' labels print it: thousands separators and two decimals.
QString Monto(double valor);

// The document's title (bold) with "Número: " and "Fecha: " under it, from (x, y).
void DatosDocumento(report::Band& b, const QString& titulo, const QString& numero,
                    const QDate& fecha, double x, double y);

// One column of a detail band: the title printed in the header band, the field in the detail.
// Elements are named "lbl_<campo>" and "fld_<campo>", so a layout can hide a column.
struct Columna {
    QString titulo, campo, formato;
    double ancho;
    bool derecha;
};
void Columnas(report::Band& cab, double y, report::Band& det, const QList<Columna>& cols);

// Signature lines side by side across the width, each caption centred under its line
// ("linFirma<i>", "lblFirma<i>"); y is where the lines are drawn.
void Firmas(report::Band& pie, const QStringList& firmas, double ancho, double y);

}  // namespace piezas
