/*
 * Adds up an invoice's advances and converts single values to and from database variants, the
 * overload being picked by the member's type so that ACampos and DeFila can walk any record's
 * columns.
 */
#include "invoicing/factura.h"

#include <QMetaType>

namespace factura {

double Factura::totalAnticipos() const
{
    // The sum is left unrounded, and no advances give 0.
    double t = 0;
    for (const AnticipoAplicado& a : anticipos) t += a.ana_monto;
    return t;
}

QVariant AVariante(const QString& v) { return v; }
QVariant AVariante(double v) { return v; }
QVariant AVariante(int v) { return v; }
QVariant AVariante(qint64 v) { return v; }
QVariant AVariante(const QDate& v)
{
    // The null still carries the date type, so an unset date stays a date column's value.
    return v.isValid() ? QVariant(v) : QVariant(QMetaType::fromType<QDate>());
}

void DeVariante(const db::Row& r, const char* col, QString& v) { v = r.str(QString::fromLatin1(col)); }
void DeVariante(const db::Row& r, const char* col, double& v) { v = r.dbl(QString::fromLatin1(col)); }
void DeVariante(const db::Row& r, const char* col, int& v) { v = r.toInt(QString::fromLatin1(col)); }
void DeVariante(const db::Row& r, const char* col, qint64& v)
{
    v = r.integer(QString::fromLatin1(col));
}
void DeVariante(const db::Row& r, const char* col, QDate& v) { v = r.date(QString::fromLatin1(col)); }

}  // namespace factura
