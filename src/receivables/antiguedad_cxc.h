#pragma once

// The aging of the open receivable instalments at a cut-off date: the live rows when the cut-off
// is today (or later), else the closing snapshot of exactly that date; each row's balance falls in
// one of five columns by its days past due, and in the detailed report it carries the late
// interest it would owe at the cut-off.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kCxcAntiguedadFaltaCorte =
    QStringLiteral("Debe especificar una fecha de corte.");
inline const QString kCxcAntiguedadSinRegistros = QStringLiteral("No se encontraron registros.");
// A past cut-off whose snapshot was never saved: said so, rather than as if nothing were owed.
QString TextoSinCierreCxc(const QDate& corte);

// The borders of the age columns after "No Vencido": 1-30, 31-60, 61-90, 91 and more.
inline const QList<int> kLimitesAntiguedadCxc = {30, 60, 90};

struct FiltroAntiguedadCxc {
    QDate corte;
    QDate hoy;  // the workstation's today: an earlier cut-off reads the snapshot
    QString loc_codigo, clt_codigo, stc_codigo, cob_codigo, ven_codigo, mon_codigo, tcl_codigo,
        cgr_codigo, tdo_codigo;  // blank: no condition
    bool incluirNoVencido = true;
    bool incluirCargos = false;  // the interest is reckoned only with `detallado` as well
    bool detallado = false;
    bool porNombre = true;
    bool porSector = false;
};

// Whether the cut-off reads the closing snapshot: a date before the workstation's today.
bool AntiguedadHistorica(const FiltroAntiguedadCxc& f);

// One row as the aging reads it, valid while it is handed over: the view's columns the report
// prints (and ult_pago_documento with the charges), read from the statement when asked for.
struct FilaAntiguedadCxc {
    const db::Cursor& fila;
    int columna = 0;  // 0 not due, 1 "01-30", 2 "31-60", 3 "61-90", 4 more than 90 days
    double balance = 0;
    double mora = 0;
};

// Hands the rows to porFila in report order as they are read, none kept. Throws Rechazo with the
// user's text: no cut-off, no snapshot for a past cut-off, nothing found.
void LeerAntiguedadCxc(db::Connection& c, const FiltroAntiguedadCxc& f,
                       const std::function<void(const FilaAntiguedadCxc&)>& porFila);
