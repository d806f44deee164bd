/*
 * Places shared text, column and signature elements into bands that the caller owns, keeping
 * nothing between calls; column positions build up from widths, and signature slots divide the
 * given width.
 */
#include "invoicing/reports/piezasreporte.h"

#include <QLocale>

#include "platform/report/report.h"

namespace piezas {

QString Monto(double valor)
{
    return QLocale(QLocale::English).toString(valor, 'f', 2);
}

void DatosDocumento(report::Band& b, const QString& titulo, const QString& numero,
                    const QDate& fecha, double x, double y)
{
    b.label(titulo, "dbttipodocumento").at(x, y).size(70, 5).bold();
    b.label("Número: " + numero, "lblNumero").at(x, y + 5).size(70, 4.5);
    b.label("Fecha: " + fecha.toString("dd/MM/yyyy"), "lblFecha").at(x, y + 9.5).size(70, 4.5);
}

void Columnas(report::Band& cab, double y, report::Band& det, const QList<Columna>& cols)
{
    // Widths accumulate with a gap of 1: columns of 22, 60 and 16 start at 0, 23 and 84, for title
    // and field alike.
    double x = 0;
    for (const Columna& c : cols) {
        auto& l = cab.label(c.titulo, "lbl_" + c.campo).at(x, y).size(c.ancho, 4.5).bold();
        auto& f = det.field(c.campo, "fld_" + c.campo).at(x, 0).size(c.ancho, 4.5);
        if (!c.formato.isEmpty()) f.setFormat(c.formato);
        if (c.derecha) {
            l.alignRight();
            f.alignRight();
        }
        x += c.ancho + 1;
    }
}

void Firmas(report::Band& pie, const QStringList& firmas, double ancho, double y)
{
    if (firmas.isEmpty()) return;
    // Three captions over 210 give slots of 70, with lines inset by 5 on both sides; returning
    // early on an empty list avoids dividing by zero.
    const double a = ancho / firmas.size();
    for (int i = 0; i < firmas.size(); ++i) {
        pie.line(i * a + 5, y, (i + 1) * a - 5, y, "linFirma" + QString::number(i));
        pie.label(firmas[i], "lblFirma" + QString::number(i))
            .at(i * a, y + 1)
            .size(a, 4.5)
            .alignCenter();
    }
}

}  // namespace piezas
