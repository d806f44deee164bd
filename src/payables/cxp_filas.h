#pragma once

// The writers of payable rows: the posted debt rows a posting creates, the application lines
// of a document with the balances they move, and the one way a line finds the row it moves.
// All work in the working company and location, inside the caller's transaction.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The row an application line moves: the instalment named by pag_codigo, or without one the
// document's lowest item; of the supplier when one is given.
struct FilaReferenciadaCxp {
    QString tdo_codigo;
    qint64 cxp_codigo = 0;
    QString pag_codigo;
    QString sup_codigo;  // empty: any supplier
    QString loc_codigo;  // empty: the working location
};

// Adds cambio to the row's balance and pagado to its amount paid (cxp_monto_pagado: what
// payments and credits took off it) in SQL, so postings running at once add up. False when no
// row matches.
bool MoverBalanceCxp(db::Connection& c, const FilaReferenciadaCxp& fila, double cambio,
                     double pagado = 0);
// The row's balance (0 when it is missing).
double BalanceFilaCxp(db::Connection& c, const FilaReferenciadaCxp& fila);
// The row with the currency and the rate its document was booked at.
struct SaldoFilaCxp {
    bool existe = false;
    double balance = 0;
    double balanceDocumento = 0;  // of all the document's instalments
    QString mon_codigo;
    double mon_tasa = 0;
};
SaldoFilaCxp LeerSaldoFilaCxp(db::Connection& c, const FilaReferenciadaCxp& fila);
// SQL condition: the row under the alias still owes at least a cent. Balances compare in cents:
// one an older engine sum left a binary hair above zero (1.1e-13) is paid.
QString CondicionCxpConBalance(const QString& alias);

// A posted debt document: one row per instalment, born "A" with its balance equal to its amount.
struct DocumentoCxp {
    QString loc_codigo;  // empty: the working location
    QString tdo_codigo;
    qint64 cxp_codigo = 0;
    QString sup_codigo;
    QString referencia;
    QString concepto;
    QDate fecha;
    QString cpa_codigo;
    QString ncf;
    QString ccg_codigo;
    QString mon_codigo;
    double mon_tasa = 0;
};
struct CuotaCxp {
    int item = 1;
    QString pag_codigo;  // empty for a document in one row
    QDate vence;
    double monto = 0;
    double itbis = 0;
    double itbis_retenido = 0;
};

// Inserts the rows with the amounts given, as they are: the caller rounds and checks the key.
// The rows go to the document's location.
// The audit columns take the working user and the server's time.
// A debt (a type of debit) takes at once what the supplier's purchase returns at that location
// and in its currency still hold open (a return that found no debt when it was posted): each
// return, oldest first, gets an application line on the debt's rows, instalment by instalment,
// and both balances go down, so the next payment sees what is really owed. A credit booked at
// another rate than the debt's is taken only when the caller books the difference: diferencia
// then receives, in pesos, what the debt was booked at for the part taken less what the credits
// were booked at (cambio::SaldosDocumentos on each whole document), for the caller's accounting lines (the
// suppliers' account debited with it, the exchange difference credited); without it such a
// credit stays open.
void EscribirFilasCxp(db::Connection& c, const DocumentoCxp& documento,
                      const QList<CuotaCxp>& cuotas, double* diferencia = nullptr);

// One application line of a document.
struct AplicacionCxp {
    QDate fecha;
    double monto = 0;
    double descuento = 0;
    double cargo = 0;
    QString tdo_referencia;
    qint64 cxp_referencia = 0;
    QString pag_referencia;
    double balance_actual = 0;
    QString referencia;  // the referenced document's cxp_referencia, for printing
    QString ncf;         // its cxp_ncf
    int item = 0;        // dcp_item; 0: numbered in order
};

// Writes the document's application lines, posted ("A", dcp_item 1..n unless a line names its
// own, replacing any it had)
// and moves each referenced row's balance: a credit document lowers it by monto + descuento,
// a debit one raises it. A referenced row that does not exist refuses the whole with
// "Factura no existe." (RechazoProceso).
void EscribirAplicacionesCxp(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo,
                             bool credito, const QList<AplicacionCxp>& lineas);
