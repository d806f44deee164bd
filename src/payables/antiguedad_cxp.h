#pragma once

// The aging of the posted purchase debts by supplier at a cut-off date: the live rows when the
// cut-off is today or later (aged at the cut-off), else the closing snapshot of exactly that
// past date.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/report/data.h"

namespace db {
class Connection;
}

inline const QString kCxpAntiguedadFaltaCorte =
    QStringLiteral("Debe especificar una fecha de corte.");
inline const QString kCxpAntiguedadSinRegistros = QStringLiteral("No se encontraron registros.");

struct FiltroAntiguedadCxp {
    QString loc_codigo;  // blank: every location of the company
    QString tsu_codigo;
    QString sup_codigo;
    QDate corte;
    QDate hoy;  // the workstation's today: a cut-off before it reads that day's snapshot
    bool incluirNoVencido = true;
};

// The report's table of the rows to age (every balance of a cent or more), in report order (by
// currency, then supplier), each row kept as the engine hands it over, with only what the report
// prints, groups on or reads: tdo_codigo, cxp_codigo, cxp_item, sup_codigo, sup_nombre,
// cxp_fecha, cxp_fecha_vence, cxp_balance, mon_codigo (the company's currency when the row names
// none), aplicado_a (reference, and " - " + instalment when it has one), dias_vencidos (days past
// due at the cut-off), the six buckets cxp_novencido, cxp_0130dias, cxp_3160dias, cxp_6190dias,
// cxp_91120dias, cxp_121mas, and the location's title flag loc_ind_ncf.
report::Data LeerAntiguedadCxp(db::Connection& c, const FiltroAntiguedadCxp& f);
