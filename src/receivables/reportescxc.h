#pragma once

// The rows of the receivable reports: receipts applied to documents with the collectors'
// batches, collectors' commissions, the customer, collector and province lists, the review of
// receivable invoices, the balance by invoice, the transactions review and the amounts owed to
// customers. A blank criterion adds no condition; every value is bound; always the working
// company. Nothing here shows a window.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/lookups/criterios.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}
namespace report {
class Data;
}

inline const QString kSinRegistrosCxc = QStringLiteral("No se encontraron registros.");

// The document criteria most reports share.
struct CriterioDocumentosCxc {
    QString tdo_codigo;
    QString numeroDesde, numeroHasta;  // as typed; a text that is no number stops the report
    QDate fechaDesde, fechaHasta;      // invalid: no bound
    QString clt_codigo;
    QString loc_codigo;
};

// ---- receipts ("Reporte de Transacciones")
enum class EstadoTransaccionesCxc { Todas, Actualizadas, Pendientes, Rechazadas };
struct FiltroTransaccionesCxc {
    CriterioDocumentosCxc doc;
    EstadoTransaccionesCxc estado = EstadoTransaccionesCxc::Todas;
    bool soloIngresos = false;
};
// One row per application line, of the documents and of the collectors' batches, ordered by
// collector, date, type and number; columns cob_codigo, cob_nombre, origen ("CXC" or "COB"),
// tdo_codigo, cxc_codigo, cxc_fecha, clt_codigo, clt_nombre, tdo_codigo_referencia,
// cxc_codigo_referencia, pag_codigo_referencia, dcc_cargo, dcc_descuento, dcc_monto, fac_ncf.
// Both halves are read into the one table the report walks, then sorted together.
report::Data LineasTransaccionesCxc(db::Connection& c, const FiltroTransaccionesCxc& f);

// ---- commissions
struct FiltroComisionCobradores {
    CriterioDocumentosCxc doc;
    QString localidades;  // codes one per line; none: every location
    QString cob_codigo, stc_codigo, cgr_codigo;
    bool porGrupo = false;  // the rate of the customer's group instead of the collector's
};
// The receipts and commission-bearing credit notes not rejected, each with cob_comision (the
// rate) and comision_cobrador, by collector, location, date, type and number: the select, with
// only the columns the report prints, groups or totals on.
std::unique_ptr<CriteriosReporte> ConsultaComisionCobradores(db::Connection& c,
                                                             const FiltroComisionCobradores& f);

// ---- master lists
struct FiltroClientesCxc {
    QString clt_codigo, cgr_codigo, stc_codigo;
    int orden = 1;  // 0 code, 1 names, 2 surnames
    bool porZona = true;
};
// The customers with only the columns the list prints or groups on, clt_nombre among them.
std::unique_ptr<CriteriosReporte> ConsultaClientesCxc(db::Connection& c, const FiltroClientesCxc& f);
// The collectors with only the columns the list prints or groups on, ofc_nombre among them.
std::unique_ptr<CriteriosReporte> ConsultaCobradoresCxc(db::Connection& c, const QString& desde,
                                                        const QString& hasta, bool porNombre);
// The sectors of the provinces in the range, with the province's code and name.
std::unique_ptr<CriteriosReporte> ConsultaProvinciasSectores(db::Connection& c,
                                                             const QString& desde,
                                                             const QString& hasta,
                                                             bool porDescripcion);

// ---- review of receivable invoices: every state, the working location; a line per instalment
// with only the columns the review prints or groups on.
std::unique_ptr<CriteriosReporte> ConsultaRevisionFacturasCxc(db::Connection& c,
                                                              const CriterioDocumentosCxc& f);

// ---- balance by invoice
struct FiltroBalanceFactura {
    QString loc_codigo, clt_codigo, cob_codigo, stc_codigo, pro_codigo, sec_codigo, cgr_codigo;
    QDate desde, hasta;
    bool porVencimiento = true;
};
// The open debit rows, with only the columns the report's layouts read.
std::unique_ptr<CriteriosReporte> ConsultaBalanceFactura(db::Connection& c,
                                                         const FiltroBalanceFactura& f);

// ---- transactions review
enum class EstadoRevisionCxc { Todas, Pendientes, Actualizadas, Nulas };
enum class AgrupacionRevisionCxc { TipoDocumento, Cobrador, Vendedor, Sector };
struct FiltroRevisionTransacciones {
    CriterioDocumentosCxc doc;  // loc_codigo unused: the memo of locations
    QString localidades;
    bool incremental = false;  // the type matches every type that contains it
    QString cob_codigo;
    bool cobradorRecibo = true;  // the document's collector; else the customer's
    QString ven_codigo, pro_codigo, sec_codigo, cgr_codigo;
    EstadoRevisionCxc estado = EstadoRevisionCxc::Todas;
    AgrupacionRevisionCxc agrupacion = AgrupacionRevisionCxc::TipoDocumento;
    bool soloIngresos = false;
    bool soloRecMora = false;
};
// The select of the review: only the view's columns its layouts print, group or total on, with
// nombre_completo and cxc_monto_neto.
std::unique_ptr<CriteriosReporte> ConsultaRevisionTransacciones(db::Connection& c,
                                                                const FiltroRevisionTransacciones& f);

// ---- amounts owed to customers
struct FiltroPorPagarClientes {
    CriterioDocumentosCxc doc;
    QString mon_codigo;  // blank: amounts converted by each document's rate
    EstadoRevisionCxc estado = EstadoRevisionCxc::Todas;
    bool balanceMayorCero = false;
};
// The credit FT documents, each handed to porFila as the engine gives it (porFila may read
// more on the connection): cia_codigo, loc_codigo, tdo_codigo, tdo_descripcion, cxc_codigo,
// cxc_fecha, clt_codigo, clt_nombre, cxc_monto and cxc_pendiente. Returns how many.
qsizetype LineasPorPagarClientes(db::Connection& c, const FiltroPorPagarClientes& f,
                                 const std::function<void(const db::Cursor&)>& porFila);
// What was applied of one such document: the advance applications (kind "A": tdo, number,
// amount, date) then the receivable lines that name it (kind "L").
QList<db::Row> AplicacionesPorPagarCliente(db::Connection& c, const db::Cursor& documento);
