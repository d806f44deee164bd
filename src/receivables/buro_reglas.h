#pragma once

// The workbooks sent to the credit bureaus: the accounts (invoices) of the customers marked for
// bureau reporting, with their balances, dates and the bureau's status code by days overdue,
// in the layouts the bureaus take, and the standard monthly file of one row per receivable line.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include "receivables/cargos_reglas.h"

namespace db {
class Connection;
}

// The bureau's status codes of the company.
struct TablaStatusBuro {
    struct Fila {
        int dias = 0;
        int hasta = 0;
        QString codigo;
    };
    QList<Fila> filas;  // by dias

    static TablaStatusBuro leer(db::Connection& c, const QString& cia);
    // The code of the first row whose lower bound is N days or more; empty when none.
    QString codigoDesde(int dias) const;
    // The code whose range dias..hasta holds the days; empty when none.
    QString codigoRango(int dias) const;
};

// The criteria of an export; blank codes take no part.
struct CriteriosBuro {
    QString cia;
    QString clt;
    QString loc;
    QString stc;  // customer status
    QString cob;  // collector
    QString cgr;  // customer group
    QString div;  // the location's division
    QDate corte;  // cut-off date
};

enum class ModeloBuro { Modelo1, Modelo2, Modelo3, Modelo4, PorCliente, Modelo5 };

struct OpcionesBuro {
    ModeloBuro modelo = ModeloBuro::Modelo3;
    bool incluirFiadores = false;  // a guarantor row beside each customer row
    bool incluirMora = false;
};

// One row of an export: the customer's (tipo 1) or its guarantor's (tipo 2).
struct CuentaBuro {
    int tipo = 1;
    QString cia_codigo, loc_codigo, clt_codigo, tdo_codigo;
    qint64 cxc_codigo = 0;
    QString numero_cuenta;
    QDate fac_fecha;
    double monto_original = 0;
    double balance_real = 0;
    QDate fecha_ultimo_pago, fecha_vence;
    QString clt_nombres, clt_cedula, clt_telefono, clt_direccion, clt_celular;
    double balance_atrazado = 0;
    int cuotas_atrasadas = 0;
    int dias_atrasados = 0;  // grid models: from the earliest overdue due date to the cut-off
    int dias_vencidos = 0;   // template models: the most days overdue of a line with balance
    double fac_neto = 0;
    double monto_facturado = 0;
    double monto_cuota = 0;
    double cuotas = 0;
    QString status;
    double mora = 0;
    double monto_ultimo_pago = 0;
};

// The rows of the export in its model, with their status and, when asked, late charges at
// `hoy` (the server's date). Empty when nothing matches.
QList<CuentaBuro> CuentasBuro(db::Connection& c, const CriteriosBuro& k, const OpcionesBuro& o,
                              const ParametrosCargo& cargos, const QDate& hoy);

// The cells of one row of "Modelo I" (13 columns) and "Modelo 2" (16 columns), as text.
QStringList CeldasModelo1(const CuentaBuro& r);
QStringList CeldasModelo2(const CuentaBuro& r);

// The columns of the template models' rows, and one row's values in that order.
QStringList ColumnasPlantillaBuro();
QVariantList ValoresPlantillaBuro(const CuentaBuro& r);

// The standard monthly file: one row per receivable line of the reported customers and, when
// asked, of their co-debtors (relation 2) and spouses (relation 3).
struct OpcionesEstandar {
    bool codeudor = false;
    bool conyuge = false;
    bool incluirMora = false;
};
QStringList ColumnasDataCredito();
QList<QVariantHash> FilasDataCredito(db::Connection& c, const CriteriosBuro& k,
                                     const OpcionesEstandar& o, const ParametrosCargo& cargos,
                                     const QDate& hoy);

// Where the workbooks go, inside `carpetaBase` (the base folder). The folder is made when
// missing.
QString ArchivoBuroGrid(const QString& carpetaBase, const QDate& corte);
QString ArchivoDataCredito(const QString& carpetaBase, const QDate& corte);
QString ArchivoEquivalencia(const QString& carpetaBase, const QDate& corte);

// Writes the grid models' workbook: the first row empty, then one row per account, all cells
// text. Throws db::Error with the user's message.
void EscribirLibroGrid(const QString& archivo, const QList<QStringList>& filas);

// Fills the template `plantilla` ("t_datacredito" ...: the .xlsx in the base folder's
// template folder, or the .xls when the program reads that format) with the rows and the
// value `fecha`; with no template the sheet is built here: the heading, the column names and
// the rows. Throws db::Error with the user's message.
void EscribirLibroDatos(const QString& carpetaBase, const QString& plantilla,
                        const QString& archivo, const QDate& corte, const QStringList& columnas,
                        const QList<QVariantList>& filas);
