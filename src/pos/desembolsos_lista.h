#pragma once

// The pending cash entries and disbursements of a desk, their authorisation ('A') and annulment
// ('R') in batches, and the review listing.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}

struct FiltroDesembolsos {
    QString cia_codigo, loc_codigo, caj_codigo;
    qint64 desde = 0, hasta = 0;  // 0: no bound
    QDate fechaDesde, fechaHasta;  // invalid: no bound
    // Leaves out documents with a line already in a journal entry (those cannot be annulled).
    bool sinLineasEnDiario = false;
};

// Pending documents of the desk (neither posted nor annulled), by date and number.
QList<db::Row> DesembolsosPendientes(db::Connection& c, const FiltroDesembolsos& f);

struct DocumentoDesembolso {
    QString tdo_codigo;
    qint64 dec_codigo = 0;
};

// Posts the documents with their accounting lines and marks their cash-desk movements
// authorised, all in one transaction. Each document is taken by its own type and number, so a
// document of another type with the same number stays as it is; lines already in a journal
// entry keep their state "G". Throws db::Error.
void AutorizarDesembolsos(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                          const QString& caj_codigo, const QList<DocumentoDesembolso>& docs);
// Annuls the documents, their lines and their cash-desk movements (which leave the cash count),
// all in one transaction. A document with a line already in a journal entry refuses the whole
// batch with kDesembolsoActualizado (the ledger keeps that payout) and nothing changes. Throws
// db::Error.
void AnularDesembolsos(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                       const QString& caj_codigo, const QList<DocumentoDesembolso>& docs);

// Review listing.
struct CriteriosRevision {
    QString cia_codigo, loc_codigo;
    QString caj_codigo, tdo_codigo, clt_codigo, cdc_codigo, concepto, beneficiario;
    qint64 desde = 0, hasta = 0;
    QDate fechaDesde, fechaHasta;
    int estado = 0;        // 0 all but annulled, 1 posted, 2 pending, 3 annulled
    int comprobantes = 0;  // 0 all, 1 with NCF, 2 without
    int orden = 2;         // 0 date, 1 concept, 2 number
};
// The documents with the columns the listing prints (and the company's and location's names for
// its heading), each row kept as it is read.
report::Data RevisionDesembolsos(db::Connection& c, const CriteriosRevision& k);

// Accounting lines of the cash documents, annulled ones left out, by desk and number.
struct CriteriosDetalleContable {
    QString cia_codigo, loc_codigo, caj_codigo;
    qint64 desde = 0, hasta = 0;
    QDate fechaDesde, fechaHasta;
    QString cuentaDesde, cuentaHasta;
};
// Each row kept as it is read, with the columns the report prints and groups on.
report::Data DetalleContableCaja(db::Connection& c, const CriteriosDetalleContable& k);
