#pragma once

// Layout pieces the collection report screens share.

#include <QString>
#include <memory>

#include "core/reports/ureportecriterios.h"

class QLineEdit;

inline constexpr double kFilaCobros = 4.5;
inline const QString kMontoCobros = QStringLiteral("#,0.00");

enum class PapelCobros { Carta, CartaApaisada, OficioTrece, Legal, Ancho };

// A report on the paper given (Legal and OficioTrece lie landscape) with the page header laid
// out, shown maximised.
std::unique_ptr<report::Report> HojaCobros(const QString& nombre, const EncabezadoReporte& e,
                                           PapelCobros papel);
// A caption, a field and a sum of a column at `y` on a band, growing the band to hold them.
report::Element& RotuloCobros(report::Band& b, const QString& texto, double x, double y,
                              double ancho, bool negrita);
report::Element& CampoCobros(report::Band& b, const QString& campo, double x, double y,
                             double ancho, const QString& formato = {});
report::Element& SumaCobros(report::Band& b, const QList<ColumnaReporte>& columnas,
                            const QString& campo, const QString& formato, const QString& grupo,
                            double y = 0.5, const QString& sufijo = {});
// The customer's names, as the rows of the collection reports carry them.
template <class Fila>
QString NombreClienteCobros(const Fila& r)
{
    return QString(r.str("clt_nombres").trimmed() + " " + r.str("clt_apellidos").trimmed())
        .trimmed();
}
// Leaving a company criterion: its name, or for a company that does not exist or that the
// user may not use, "Compañía no encontrada." (with `avisar`) and the focus back.
void CompaniaCobrosExit(QLineEdit* codigo, QLineEdit* nombre, bool avisar);
