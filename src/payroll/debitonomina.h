#pragma once

// The payment of a posted payroll by the bank's electronic transfer, booked as one pending debit
// ("DEB") of the bank tables: the posted, free lines of one payroll type, pay period and location
// of the employees paid by transfer become accounting lines (the types on their accounts, the
// salaries on each department's salary account, the net credited to the payroll type's account,
// the employer's contributions as expense against liability), and the debit is written through
// the banks' transaction writer. The lines summarised are claimed in nominas and
// nomina_historico in the same transaction, so no other payment or entry takes them again.

#include <QList>
#include <QSet>
#include <QString>

#include "banks/transaccionbanco.h"
#include "payroll/chequesnomina.h"
#include "payroll/netonomina.h"

namespace db {
class Connection;
}

// The debit is a bank transaction, pending until the banks post it (the month's entries take
// only posted ones); the bank's file is another screen's.
inline const QString kDebNomConcluidoSinArchivo = QStringLiteral(
    "Proceso concluido satisfactoriamente. El débito quedó registrado en el banco, pendiente: "
    "actualícelo en «Administrativos y Financieros > Bancos y Cheques > Procesos > "
    "Actualización/Anulación de Transacciones» antes de generar las entradas del mes. Esta "
    "pantalla no escribe archivo: el archivo de la transferencia se genera en \"Nomina > "
    "Reportes > Nómina Electrónica\".");
inline const QString kDebNomFaltaLocalidad = QStringLiteral("Debe especificar una localidad.");

struct VistaDebitoNomina {
    QList<LineaChequeNomina> lineas;  // in the order of the preview
    double neto = 0;                  // the credit on the payroll type's account
    int filas = 0;                    // payroll lines summarised
    QSet<QString> claves;             // their employee, type and kind
    double debito = 0;
    double credito = 0;
};

// The preview. Throws Rechazo: a blank location, nothing to pay ("No se encontraron
// registros."), an employer contribution with an amount whose expense or liability account is
// not set in the accounting parameters (kFaltaCuentaAporteNomina, named), or a debit-credit
// difference beyond the rounding of the shown amounts.
VistaDebitoNomina BuscarDebitoNomina(db::Connection& c, const PeriodoChequesNomina& p);

// A difference of at most one cent per line goes to the credit of the last line; a larger one
// refuses with the bank entry's text ("Debitos y Creditos no Balanceados ...").
void BalancearDebitoNomina(VistaDebitoNomina& v);

// Writes the debit on the company's account of the payroll type's ledger account, its
// accounting lines at the period's location, claims the lines and logs the process, all in one
// transaction; returns the debit's key. Throws Rechazo with the user's text (nothing written) or
// db::Error.
ClaveTransaccionBanco GenerarDebitoNomina(db::Connection& c, const PeriodoChequesNomina& p,
                                          const VistaDebitoNomina& v);
