#pragma once

// The collection department's inquiry into what customers owe on posted invoices: the customer
// search, the summary of one customer with its late interest, and the drill-down from the
// customer to companies, locations, invoices, instalments, the history of one invoice and its
// articles. Reads only.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// The filters of the inquiry; blank texts and invalid dates take no part. desdeDias and
// hastaDias are days overdue (-1: not given).
struct FiltroConsultaCxc {
    QString clt;
    QString cedula;
    qint64 numero = 0;
    QString pag;
    QString loc;
    QString cia;  // blank: every company the user may use
    QString cob;
    QString cgr;
    QDate fechaInicio;
    QDate fechaFin;
    int desdeDias = -1;
    int hastaDias = -1;
    bool seguimiento = false;
    bool notas = false;
    bool sinPago = false;
    bool balanceCero = false;
};

// Days overdue become due dates: "Desde" N sets the end date hoy - N, "Hasta" M the start date
// hoy - M.
void AplicarDiasVencidosCxc(FiltroConsultaCxc& f, const QDate& hoy);

// The customers with posted invoice rows matching the filters, one row each by code:
// clt_codigo, nombre_cliente, clt_cedula, clt_telefono, clt_celular, clt_balance,
// fecha_ultimo_pago, dias_vencidos (from the earliest due date to hoy), cob_nombre, cob_codigo.
// Only rows of locations the user may use (the working location where the user has none in
// that company) and, with no company, of the user's companies.
QList<db::Row> BuscarClientesConsultaCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                         const QDate& hoy);

// The summary of one customer at hoy: open instalments not yet due and overdue, with the late
// interest of each location's division from the document's (else the customer's) last payment.
struct ResumenConsultaCxc {
    double montoNoVencido = 0;
    double montoVencido = 0;
    double mora = 0;
    int cuotasNoVencidas = 0;
    int cuotasVencidas = 0;
    double balanceSinMora() const { return montoNoVencido + montoVencido; }
    double balanceTotal() const { return balanceSinMora() + mora; }
    int cuotasPendientes() const { return cuotasNoVencidas + cuotasVencidas; }
};
ResumenConsultaCxc ResumenClienteConsultaCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                             const QString& clt, const QDate& hoy);

// The customer's notes in the company, newest first.
QList<db::Row> NotasClienteConsultaCxc(db::Connection& c, const QString& cia, const QString& clt);

// The drill-down tabs. Each carries the company and location of its rows.
QList<db::Row> CompaniasClienteCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                   const QString& clt, const QDate& hoy);
QList<db::Row> LocalidadesClienteCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                     const QString& clt, const QDate& hoy);
QList<db::Row> FacturasClienteCxc(db::Connection& c, const FiltroConsultaCxc& f, const QString& cia,
                                  const QString& loc, const QString& clt, const QDate& hoy);
QList<db::Row> PagaresFacturaCxc(db::Connection& c, const FiltroConsultaCxc& f, const QString& cia,
                                 const QString& loc, const QString& tdo, qint64 cxc,
                                 const QDate& hoy);
QList<db::Row> ArticulosFacturaCxc(db::Connection& c, const QString& cia, const QString& loc,
                                   const QString& tdo, qint64 cxc);

// One row of an invoice's history: an instalment, or a line applied to it.
struct FilaHistorialCxc {
    QStringList celdas;  // Fecha, Tipo, Factura, Pagare, Docum, Cob/Ven, Debito, Credito,
                         // Descto, Mora, Estado
    QString cia_codigo;  // the document a double click opens
    QString loc_codigo;
    QString tdo_codigo;
    qint64 numero = 0;
};
// The history of invoice (tdo, cxc) of the company and location: each instalment (paid ones
// only with balanceCero) followed by the lines applied to it.
QList<FilaHistorialCxc> HistorialFacturaCxc(db::Connection& c, const FiltroConsultaCxc& f,
                                            const QString& cia, const QString& loc,
                                            const QString& tdo, qint64 cxc);

// The status text of a document state.
QString TextoEstadoCxc(const QString& estado);

// The follow-up counters of the customers listed (codes), in company cia at hoy: contacted today
// and yesterday (a note written that day), not contacted (neither), with an instalment overdue
// (posted invoice row above 0.50 due before hoy) or none, and with a payment promised for a later
// day (a note's ncl_fecha_relacion after hoy).
struct SeguimientoConsultaCxc {
    int noContactados = 0;
    int contactadosAyer = 0;
    int contactadosHoy = 0;
    int noVencidos = 0;
    int vencidos = 0;
    int acuerdosFuturos = 0;
};
SeguimientoConsultaCxc SeguimientoClientesCxc(db::Connection& c, const QString& cia,
                                              const QStringList& clientes, const QDate& hoy);
