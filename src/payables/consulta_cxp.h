#pragma once

// The inquiry of open purchase debts by supplier: the totals of each currency, one line per
// company, supplier, location and currency, and the documents of one supplier, read from
// viewantiguedad_saldo_suplidor (posted debts, aged at the server's today). Every balance of a
// cent or more counts; amounts of different currencies are never added together (a row without
// a currency is in its company's).

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kCxpConsultaSinRegistros = QStringLiteral("No se encontraron registros.");
inline const QString kCxpConsultaCiaNoEncontrada = QStringLiteral(
    "STOP!!! Compañía no encontrada. Por favor, verifique y trate nuevamente.");
inline const QString kCxpConsultaLocNoEncontrada = QStringLiteral(
    "STOP!!! Localidad no encontrada. Por favor, verifique y trate nuevamente.");

struct FiltroConsultaCxp {
    QString cia_codigo;  // blank: every company the user may work in
    QString loc_codigo;
    QString sup_codigo;
    QString factura;  // anywhere in the supplier's invoice number, typed wildcards taken literally
    bool porVencimiento = false;  // the date range applies to the due date, else the document's
    QDate fechaInicio;
    QDate fechaFin;
    QString desdeDia;  // days past due as typed: whole numbers, blank is no bound
    QString hastaDia;
};

struct SumasConsultaCxp {
    QString mon_codigo;
    double balance = 0;
    double novencido = 0;
    double d0130 = 0;
    double d31mas = 0;
};

// Whether the user may look at the company's payables: every company without a company list.
bool CompaniaConsultaCxpPermitida(const QString& cia_codigo);

// The four totals of the rows the filter selects, one entry per currency in the order of their
// codes (none when nothing is selected). Throws db::Error for a day bound that is not a whole
// number and Rechazo for a company the user may not see.
QList<SumasConsultaCxp> SumarConsultaCxp(db::Connection& c, const FiltroConsultaCxp& f);
// One row per company, supplier, location and currency (mon_codigo): the balance and the age
// columns summed, the descriptive columns of any of its documents.
QList<db::Row> SuplidoresConsultaCxp(db::Connection& c, const FiltroConsultaCxp& f);
// The totals as a total field of the screen shows them: the amount alone for one currency, each
// currency's symbol and amount for several ("RD$ 667.00  US$ 100.00"); 0.00 for none.
QString TextoSumasConsultaCxp(const QList<SumasConsultaCxp>& sumas,
                              double SumasConsultaCxp::* campo);
// The supplier's documents the filter selects, in every company and location it allows.
QList<db::Row> DocumentosConsultaCxp(db::Connection& c, const FiltroConsultaCxp& f,
                                     const QString& sup_codigo);

// The name of the location of the company (the working company when blank); none when there
// is no such location.
std::optional<QString> LocalidadConsultaCxp(db::Connection& c, const QString& cia_codigo,
                                            const QString& loc_codigo);
