#pragma once

// Journal lines of many locations read from a worksheet: staged for the journal code and period,
// checked per location, and written as one pending entry per location through the journal save.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// One sheet line: location (A), account (C), debit or credit mark (E), amount (F) as read.
struct LineaHojaEntradas {
    int fila = 0;  // the line's number under the header (1 for the first)
    QString loc_codigo;
    QString cat_codigo;
    QString marca;
    QString monto;
};

struct DescuadreImportacion {
    QString loc_codigo;
    QString loc_descripcion;
    double debito = 0;
    double credito = 0;
};

struct ResultadoImportacionEntradas {
    QList<DescuadreImportacion> descuadres;  // not empty: nothing was written
    QList<QPair<QString, qint64>> entradas;  // location and number of each entry written
};

inline const QString kImportacionSinLineas =
    QStringLiteral("El archivo no tiene líneas para importar.");
inline const QString kImportacionDescuadre = QStringLiteral(
    "STOP!!! Las siguientes localidades tienen diferencias entre el débito y el  crédito.");

// After trimming, a first letter "D" (capital only) is a debit; anything else a credit.
bool MarcaImportacionDebito(const QString& marca);
// The amount rounded to cents (half away from zero on the decimal text: 10.005 is 10.01).
double MontoImportacion(const QString& texto, bool* ok);

// Checks every line first (location of the company the user may use, detail account, amount),
// each location's period of the date open; then in one transaction replaces the staging rows
// of the company, journal code and period, and writes one entry per balanced location. An
// unbalanced location writes nothing and is returned. Throws db::Error with the user's text.
ResultadoImportacionEntradas ImportarEntradasDiario(db::Connection& c, const QString& cdi_codigo,
                                                    const QDate& fecha, const QString& concepto,
                                                    const QList<LineaHojaEntradas>& lineas);
