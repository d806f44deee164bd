#pragma once

// Cheque requests of a posted payroll: the posted lines of one payroll type, pay period, location
// and kind whose employees are paid by cheque and that no entry or payment has taken become
// requests of the banks module (one for the whole payroll, or one per employee, each with the
// employer's shares of the lines it pays), written through the banks' request writer. The lines
// of the requests written are claimed in nominas and nomina_historico inside the same
// transaction, so a second workstation pays nothing twice.
// An employee whose net is zero or negative gets no request and his lines stay free.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Connection;
}

inline const QString kChqNomFaltaTipo = QStringLiteral("Debe especificar un tipo de nomina");
inline const QString kChqNomFaltaPeriodo = QStringLiteral("Debe especificar un periodo");
inline const QString kChqNomFaltaPeriodoGenerar = QStringLiteral("Debe especificar un periodo.");
inline const QString kChqNomNoActualizado = QStringLiteral("Este periodo no ha sido actualizado.");
inline const QString kChqNomSinRegistros = QStringLiteral("No se encontraron registros.");
inline const QString kChqNomSinCuentaBanco =
    QStringLiteral("No se encontro ninguna cuenta de banco");
inline const QString kChqNomCancelado = QStringLiteral("Proceso Cancelado.");
inline const QString kChqNomFallo =
    QStringLiteral("Proceso Cancelado debido al siguiente mensaje: ");
inline const QString kChqNomConcluido = QStringLiteral("Proceso concluido satisfactoriamente.");
inline const QString kChqNomSinCheque =
    QStringLiteral("Empleados sin cheque por neto cero o negativo: ");
inline const QString kChqNomBeneficiario = QStringLiteral("Cheque para pago de nomina");

// What the requests pay: the pay period of the type and its dates, the location and the kind.
struct PeriodoChequesNomina {
    QString tno_codigo;
    int nom_ano = 0;  // as typed: finds the pay period
    int nom_periodo = 0;
    QString loc_codigo;
    QString nom_tipo = QStringLiteral("N");  // "N" normal, "R" Christmas salary, blank both
    QDate inicio;
    QDate fin;
    QString estado;  // "A" posted
    QString tno_cat_codigo;

    int anoLineas() const { return inicio.year(); }
    // "Pago Nomina Desde el : 01/01/2025 Hasta el : 15/01/2025"
    QString concepto() const;
};

// Reads the period (the location's own row first). Throws Rechazo for a blank type or period, a
// period not found and a period not posted: for kind "N" the period row, for kind "R" the
// period's Christmas-salary lines (posted, none left generated), for a blank kind (the bank
// debit, which pays both) either.
PeriodoChequesNomina PrepararChequesNomina(db::Connection& c, const QString& tno_codigo,
                                           int nom_ano, int nom_periodo,
                                           const QString& loc_codigo, const QString& nom_tipo);

struct LineaChequeNomina {
    QString cat_codigo;
    QString descripcion;
    double debito = 0;
    double credito = 0;
};

struct ChequeEmpleadoNomina {
    QString emp_codigo;
    QString nombre;  // emp_nombres + " " + emp_apellidos
    double neto = 0;
    // The type's accounts, the net on the payroll's, then his employer's shares (expenses, then
    // liabilities).
    QList<LineaChequeNomina> lineas;
    QList<QVariantList> claves;  // emp, ttr of each line read
};

struct VistaChequesNomina {
    QList<ChequeEmpleadoNomina> empleados;  // net above zero, by code
    QStringList sinCheque;                  // codes of nets of zero or less
    // Per payroll: per department block the types' (or location's) accounts, the salary on the
    // department's, the whole net credited on the payroll type's account, then the employer's
    // shares of the employees paid.
    QList<LineaChequeNomina> lineas;
    double neto = 0;
};

// The preview. Per payroll the lines group the employees with a net above zero; per employee
// each one carries his own lines. Nothing to pay: Rechazo("No se encontraron registros."); an
// employer's share with an amount and no account: Rechazo(kFaltaCuentaAporteNomina).
VistaChequesNomina BuscarChequesNomina(db::Connection& c, const PeriodoChequesNomina& p,
                                       bool porEmpleado);

// The company's bank account that pays a payroll: the account the payroll type names in
// "Cta. Bco." (tno_cta_banco) when it names one, else the first, by bank and account, whose
// ledger account is the payroll type's. A refusal (Rechazo) names the field to fill.
struct CuentaPagoNomina {
    QString ban_codigo;
    QString cta_numero;
    QString mon_codigo;  // as stored; may be blank
};
// %1 the payroll type, %2 the account number it names.
inline const QString kChqNomCuentaTipoNoExiste = QStringLiteral(
    "La cuenta de banco '%2' indicada en \"Cta. Bco.\" del tipo de nómina '%1' no existe en "
    "las cuentas de banco de la compañía. Por favor verifique.");
// %1 the payroll type.
inline const QString kChqNomIndiqueCuentaTipo = QStringLiteral(
    ". Indique la cuenta de banco que paga la nómina en \"Cta. Bco.\" del tipo de nómina '%1'.");
CuentaPagoNomina LeerCuentaPagoNomina(db::Connection& c, const QString& tno_codigo,
                                      const QString& tno_cat_codigo);

// Writes the requests of the preview on the company's account of the payroll type's ledger
// account, claims their lines and logs the process, all in one transaction; returns the request
// numbers. Throws Rechazo with the user's text (nothing written) or db::Error.
QList<qint64> GenerarChequesNomina(db::Connection& c, const PeriodoChequesNomina& p,
                                   const VistaChequesNomina& v, bool porEmpleado);
