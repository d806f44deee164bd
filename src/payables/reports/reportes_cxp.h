#pragma once

// The payables listing at a cut-off date in a chosen currency, the accounting lines of payable
// documents, and the supplier master list; each of the working company.

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "core/lookups/criterios.h"
#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}

inline const QString kCxpRepSinRegistros = QStringLiteral("No se encontraron registros.");
inline const QString kCxpRepSinConversion =
    QStringLiteral("Conversion de Moneda no encontrada. Por favor verifique.");

struct FiltroRelacionCxp {
    QString loc_codigo;  // blank: every location
    QString tdo_codigo;
    QString tsu_codigo;
    QString sup_codigo;
    QDate corte;  // invalid: no bound
    bool incluirCero = false;
    double tasa = 1;  // the stored balances are divided by it
};

// The posted debit rows that affect payables, in supplier, date and document order (only the
// columns the relation prints or groups on, and cxp_item), with
// cxp_balance = stored balance / rate at two decimals. Throws db::Error
// "Conversion de Moneda no encontrada..." for a rate of 0.
report::Data LeerRelacionCxp(db::Connection& c, const FiltroRelacionCxp& f);

struct FiltroDetalleContableCxp {
    QString tsu_codigo;
    QString tdo_codigo;
    bool pagadas = false;  // documents whose every row is settled (balance 0 or less)
    QString numeroDesde;   // typed: whole numbers, blank no bound
    QString numeroHasta;
    QDate fechaDesde;
    QDate fechaHasta;
    QString cuentaDesde;  // compared as text
    QString cuentaHasta;
};

// The accounting lines of the not rejected payable documents of the working location, amounts
// converted with the document's rate unless the accounting parameters keep the amounts as
// stored (cat_diferencia_prima), with only the columns the report prints or groups on. Throws
// db::Error for a number bound that is not a number.
report::Data LeerDetalleContableCxp(db::Connection& c, const FiltroDetalleContableCxp& f);

// The company's suppliers, by code: the columns the master listing prints.
std::unique_ptr<CriteriosReporte> ConsultaMaestroSuplidores(db::Connection& c,
                                                            const QString& tsu_codigo,
                                                            const QString& sup_codigo);
