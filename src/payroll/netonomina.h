#pragma once

// The net pay of an employee in a posted payroll: the sum of nom_monto of the income lines
// (ttr_origen "I") minus that of every other line, each line to the cent (the generation writes
// them so; a line stored otherwise by an older version counts rounded). A salary line counts its
// nom_monto, never its hours columns: overtime has a line of its own. The bank file, the bank
// debit, the cheque requests and the payroll reports all pay with this rule, so one employee is
// paid one amount and every accounting detail of it balances.
//
//   double neto = 0;
//   for (const db::Row& f : lineas) neto += NetoLineaNomina(f.str("ttr_origen"), f.dbl("nom_monto"));
//   q.sql("select n.emp_codigo, " + ExpresionNetoNomina() + " as neto ...");

#include <QList>
#include <QString>

namespace db {
class Connection;
class Row;
}  // namespace db

// The signed amount a payroll line adds to its employee's net.
double NetoLineaNomina(const QString& ttr_origen, double nom_monto);

// SQL sum of the net over payroll lines under alias `lineas` joined to tipos_transacciones under
// alias `tipos` (the aliases are the caller's own constants, never outside input).
QString ExpresionNetoNomina(const QString& lineas = QStringLiteral("n"),
                            const QString& tipos = QStringLiteral("t"));

// SQL condition on the employee's payment form under alias `empleados`: paid by cheque
// (emp_pago_cheque "S") or by transfer (anything else; a blank indicator reads "N").
QString CondicionPagoChequeNomina(bool porCheque, const QString& empleados = QStringLiteral("emp"));

// The account a salary line is booked on: its department's salary account, or, for an employee
// without area or department (the employee screen does not ask for them), the salary
// transaction type's own account. Throws Rechazo naming both places when neither has one.
inline const QString kSinCuentaSueldoNomina = QStringLiteral(
    "El sueldo del empleado '%1' no tiene cuenta contable: indique la \"Cuenta Contable\" de su "
    "departamento (\"Divisiones\", pestaña \"Departamentos\") o la \"Cuenta\" del tipo de "
    "transacción del sueldo (\"Tipos de Transacciones\").");
QString CuentaSueldoNomina(const QString& cat_sueldo, const QString& ttr_cat_codigo,
                           const QString& emp_codigo);

// The employer's shares of payroll lines (AFP, SFS, INFOTEP, occupational risk), each booked as
// an expense against a liability on the accounts of the accounting parameters. Whatever books a
// payroll line books its shares: the journal entry, the bank debit and the cheque requests each
// take a line once, so the ledger holds each share once.
//
//   AportesNomina a;
//   for (const db::Row& f : lineas) a.sumar(f);
//   for (const LineaAporteNomina& l : a.lineas(c)) ...   // expenses, then liabilities
inline const QString kFaltaCuentaAporteNomina =
    QStringLiteral("Debe definir la cuenta '%1' en los Parámetros de Contabilidad.");
// The payroll line's columns of the shares, in booking order.
inline const char* const kColumnasAportesNomina[] = {"cia_afp", "cia_sfs", "cia_infotep",
                                                     "cia_accidente_trabajo"};
struct LineaAporteNomina {
    QString cat_codigo;
    qint64 debito = 0;  // cents
    qint64 credito = 0;
    int aporte = 0;      // index in kColumnasAportesNomina
    bool pasivo = false;  // the liability's line, else the expense's
};
struct CuentasAportesNomina {
    QString gasto[4];
    QString pasivo[4];
};
struct AportesNomina {
    static constexpr int kTipos = 4;
    qint64 centavos[kTipos] = {};
    // Adds the line's shares, each to the cent as stored.
    void sumar(const db::Row& linea);
    // The accounts of the shares. A share with an amount needs both its accounts: Rechazo
    // naming the parameter missing ("Gasto AFP", "Pasivo SFS", ...).
    CuentasAportesNomina cuentas(db::Connection& c) const;
    // The expense lines (debit), then the liability lines (credit), shares without an amount
    // left out; a negative share (a correction) books the other way round.
    QList<LineaAporteNomina> lineas(const CuentasAportesNomina& k) const;
};
