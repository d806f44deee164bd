#pragma once

// Customer statements: each receivable invoice (by instalment, or whole) followed by the lines
// that applied to it, with the running balance after each row and what the row adds to the
// customer's balance. The rows are written to a work table under a run key of their own, so two
// statements built at once never see each other's rows; the screen removes its run when it is
// done with it.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "platform/db/row.h"
#include "receivables/reportescxc.h"

namespace db {
class Connection;
}
namespace report {
class Data;
}

inline const QString kSinRegistrosFacturaCxc = QStringLiteral("No se encontraron registros...1");

// Which statement: one row per invoice instalment with optional late interest at the cut-off
// (work table transaccion_cxc_reporte), or one row per invoice (transacciones_cxc_reporte).
enum class ModoEstadoCuentaCxc { PorCuota, PorFactura };

struct FiltroEstadoCuentaCxc {
    ModoEstadoCuentaCxc modo = ModoEstadoCuentaCxc::PorCuota;
    QString cia, loc;             // the working company and location
    CriterioDocumentosCxc doc;    // loc_codigo unused; fechaHasta is the cut-off
    QDate hoy;                    // the cut-off when fechaHasta is blank
    bool incluirPendientes = false;  // lines of pending documents count too
    bool incluirMora = false;        // by instalment: late interest at the cut-off
    // By invoice: the customer's group, type, status, collector, province and sector.
    QString cgr_codigo, tcl_codigo, stc_codigo, cob_codigo, pro_codigo, sec_codigo;
};

// One row of the statement, as written to the work table.
struct FilaEstadoCuentaCxc {
    QString tdo_codigo;
    qint64 cxc_codigo = 0;
    int cxc_item = 0;
    QString pag_codigo;
    QString clt_codigo;
    QString cob_codigo;
    QString cxc_referencia;
    QString cxc_concepto;
    QString cxc_estado;
    QDate cxc_fecha;
    QDate cxc_fecha_vence;  // invalid on application rows
    double monto_original = 0;
    double monto_pagado = 0;
    double balance = 0;  // running balance after this row
    double mora = 0;
    double descuento = 0;
    double balance_cliente = 0;  // what the row adds to the customer's balance
    bool documento = true;       // an invoice row, not an application line
};

// The cut-off the filter works to: fechaHasta, or hoy when it is blank.
QDate CorteEstadoCuentaCxc(const FiltroEstadoCuentaCxc& f);

// The rows in statement order, not written anywhere. Throws Rechazo with
// kSinRegistrosCxc (by instalment) or kSinRegistrosFacturaCxc (by invoice) when no invoice
// matches, and db::Error for a number bound that is not a number.
QList<FilaEstadoCuentaCxc> CalcularEstadoCuentaCxc(db::Connection& c,
                                                   const FiltroEstadoCuentaCxc& f);

// The rows written to the mode's work table under a new run key, in one transaction; returns
// the key. Throws as CalcularEstadoCuentaCxc, leaving the table untouched.
QString LlenarEstadoCuentaCxc(db::Connection& c, const FiltroEstadoCuentaCxc& f);

// The run's rows as the statement prints them, by collector (by invoice only), customer and row
// order, each kept as the engine hands it over: the row's codes, dates and amounts with the
// customer's nombre_cliente, clt_direccion and clt_telefono; by instalment clt_email; by
// invoice clt_cedula, tdo_descripcion, cob_codigo_cliente, cob_nombre and the province's and
// sector's names.
report::Data LeerEstadoCuentaCxc(db::Connection& c, ModoEstadoCuentaCxc modo,
                                 const QString& corrida);

// Removes the run's rows.
void BorrarEstadoCuentaCxc(db::Connection& c, ModoEstadoCuentaCxc modo, const QString& corrida);

// ---- balance per customer ("Relación Cuentas por Cobrar")
struct FiltroBalanceClienteCxc {
    QString cia;
    QString loc_codigo, clt_codigo, cob_codigo, cgr_codigo, pro_codigo, sec_codigo;  // blank: all
    QDate desde;
    QDate corte;                    // required: splits overdue from not overdue
    bool incluirNoVencido = true;   // else only rows whose reference date is on or before corte
    bool porVence = false;          // the due date is the reference; else the document date
    int orden = 1;                  // 0 code, 1 first names, 2 surnames (after the collector)
    bool productos = false;         // the invoice's articles as one text
};
// One open row as the engine hands it over, valid only while porFila runs: the row's location,
// document, customer (nombre_cliente, clt_telefono, clt_direccion), collector (cob_codigo,
// blank without one, and cob_nombre) and balance, marked overdue or not.
struct FilaBalanceClienteCxc {
    const db::Cursor& fila;
    bool vencida = false;  // the cut-off is later than the reference date
    QString productos;     // "PRODUCTOS: (qty)  code  description; (qty) ..."
};
// The open debit rows (balance over 0.05, not rejected) of customers by their collector, each
// handed to porFila (which may read more on the connection). Throws Rechazo(kSinRegistrosCxc)
// when there is none.
void LineasBalanceClienteCxc(db::Connection& c, const FiltroBalanceClienteCxc& f,
                             const std::function<void(const FilaBalanceClienteCxc&)>& porFila);
