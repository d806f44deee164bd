#pragma once

// The rows of the collection reports: aging by collector and the collectors' visit lists, the
// collection officers' commission, the credit portfolio, the aging across companies and the
// aging of collections, settled customers and customers without payments, overdue instalments
// by instalment code and by days, receipts by payment form, applied advances and receipts
// across companies. A blank criterion adds no condition; every value is bound. Nothing here
// shows a window.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "platform/db/row.h"

namespace db {
class Connection;
class Cursor;
}  // namespace db

inline const QString kCobrosFaltaCorte = QStringLiteral("Debe especificar una fecha de corte.");
inline const QString kCobrosFaltaCorteLista = QStringLiteral("Debe especificar una fecha de corte.!");
inline const QString kCobrosSinRegistros1 = QStringLiteral("No se encontraron registros:1");
inline const QString kCobrosSinRegistros2 = QStringLiteral("No se encontraron registros:2");
inline const QString kCobrosSinResumen = QStringLiteral("No se encontraron registros: resumen");
inline const QString kCobrosSinRegistros = QStringLiteral("No se encontraron registros.");
// The heading line of the receipts by payment form: every amount is in the company's currency.
inline const QString kMontosEnPesosFormas =
    QStringLiteral("MONTOS EN PESOS, A LA TASA DE CADA FORMA DE PAGO");
inline const QString kCobrosSinCriterio =
    QStringLiteral("No se encontraron registros con el criterio de búsqueda especificado.");
inline const QString kCobrosFaltaOficial = QStringLiteral("Debe especificar un Oficial");
inline const QString kCobrosFaltaInicio = QStringLiteral("Debe especificar una fecha de inicio.");
inline const QString kCobrosFaltaFin = QStringLiteral("Debe especificar una fecha de fin.");
inline const QString kCobrosFaltaPagareInicial =
    QStringLiteral("Debe especificar un numero de pagare inicial.");
inline const QString kCobrosFaltaPagareFinal =
    QStringLiteral("Debe especificar un numero de pagare final.");
inline const QString kCobrosFaltaDiaInicial = QStringLiteral("Debe especificar un dia inicial.");
inline const QString kCobrosFaltaDiaFinal = QStringLiteral("Debe especificar un dia final.");
inline const QString kCobrosFaltaCobrador = QStringLiteral("Debe especificar un cobrador.");
inline const QString kCobrosCompaniaNoEncontrada = QStringLiteral("Compañía no encontrada.");
inline const QString kCobrosArchivoDetalle = QStringLiteral("AntiguedadDetalleCXC.xlsx");
inline const QString kCobrosArchivoResumen = QStringLiteral("AntiguedadResumenCXC.xlsx");
inline const QString kCobrosArchivoIngresos = QStringLiteral("Reportetransaccionescxc.xlsx");

// The six age columns of the collection reports: not due, 01-30, 31-60, 61-90, 91-120 and
// 121 days or more.
inline const QStringList kTramosCobros = {"novencido", "d0130", "d3160", "d6190", "d91120",
                                          "d121mas"};
// `monto` in the column of the days from `vence` to `corte` (ColumnaAntiguedad), 0 in the
// others. An unknown due date counts as not due.
std::array<double, 6> TramosCobros(const QDate& corte, const QDate& vence, double monto);

// part / total × 100; 0 over a total of 0.
double PorcentajeCobros(double parte, double total);

// Each row of a report's select as the engine hands it over, none kept. The reading functions
// return how many rows there were.
using PorFilaCobros = std::function<void(const db::Cursor&)>;

// ---- aging by collector
struct FiltroAntiguedadCobradores {
    QDate corte;
    QDate hoy;  // a cut-off of today leaves out balances of 0.05 or less
    QString localidades, cobradores;  // codes one per line
    QString clt_codigo, stc_codigo, cgr_codigo;
    bool incluirNoVencido = true;  // unticked: documents dated after the cut-off are left out
    bool porNombre = true;
};
// Open invoice rows of vwtransacciones_cxc by collector (the customer's) and customer: the
// collector, the customer's code, names and telephone, the document, instalment, dates and
// balance.
qsizetype LeerAntiguedadCobradores(db::Connection& c, const FiltroAntiguedadCobradores& f,
                                   const PorFilaCobros& porFila);

// ---- the collectors' visit lists
struct FiltroRelacionCobradores {
    QDate desde, hasta;  // on the due date; hasta required
    QString loc_codigo, clt_codigo, cob_codigo, pro_codigo, sec_codigo;
    bool porSector = false;
};
// Open debit rows with fac_cuotas (the plan of the same invoice: company, location, type and
// number), in list order: what DocumentosCobro groups, with the customer's, province's and
// sector's texts and the location's address.
qsizetype LeerRelacionCobradores(db::Connection& c, const FiltroRelacionCobradores& f,
                                 const PorFilaCobros& porFila);

// One line per document of rows in list order (customer, document): the customer's first due
// date within its day group, the last row's balance, the sum, and the instalment text.
struct LineaDocumentoCobro {
    db::Row fila;  // the document's first row
    QDate vence;
    double valor = 0;
    double total = 0;
    QString pagares;
};
// `corte`: how the instalment codes print. Lista: "3,4,5/12" (the count only with a plan);
// Pagare: "/03/04"; Dia: "/03#12/04#12".
enum class TextoPagaresCobro { Lista, Pagare, Dia };
// The lines, made as the rows come: each row's cia_codigo, cob_codigo, the day group's column,
// clt_codigo, loc_codigo, tdo_codigo, cxc_codigo, pag_codigo, cxc_fecha_vence, cxc_balance and
// fac_cuotas; only a document's first row is kept whole.
class DocumentosCobro {
  public:
    explicit DocumentosCobro(TextoPagaresCobro t, const QString& grupoDia = {})
        : tipo_(t), grupoDia_(grupoDia)
    {
    }
    void agregar(const db::Cursor& f);
    // The lines, the last one's instalment text written.
    QList<LineaDocumentoCobro> lineas();

  private:
    void cerrar();

    TextoPagaresCobro tipo_;
    QString grupoDia_;
    QList<LineaDocumentoCobro> r_;
    QString clienteActual_, documentoActual_;
    QDate venceCliente_;
    QStringList codigos_;
    int cuotas_ = 0;
};
QString TextoPagaresCobros(const QStringList& codigos, int cuotas, TextoPagaresCobro t);

// ---- collection officers' commission
struct FiltroComisionOficial {
    QString ofc_codigo;  // required
    QString tdo_codigo, numeroDesde, numeroHasta, cob_codigo;
    QDate desde, hasta;
};
// Receipts and commission-bearing credit notes of the working company and location whose
// collector reports to the officer: the document, its customer, amount and reference, the
// location's texts and loc_ind_ncf, and comision_cobrador.
qsizetype LeerComisionOficial(db::Connection& c, const FiltroComisionOficial& f,
                              const PorFilaCobros& porFila);
// The ITBIS a receipt amount holds at `tasa` percent: amount − amount / (1 + tasa/100), rounded.
double ItbisRecibo(double monto, double tasa);

// ---- portfolio and aging across companies
struct FiltroCarteraCobros {
    QDate corte;
    QString cia_codigo;     // blank with `variasCompanias`: every company the user may use
    bool variasCompanias = false;
    QString localidades, cobradores;  // codes one per line
    QString clt_codigo, stc_codigo, mon_codigo, cgr_codigo, cob_codigo;
    bool porVence = true;  // days to the cut-off from the due date, else from the document date
};
// Open invoice rows (balance above 0.05, not rejected, dated up to the cut-off) with the columns
// the workbook across companies writes, sums or buckets. Throws Rechazo "Compañía no
// encontrada." for a company the user may not use.
QList<db::Row> LeerCarteraCobros(db::Connection& c, const FiltroCarteraCobros& f,
                                 const QString& orden);
// The same rows for the portfolio: the location and collector with their names, the customer's
// code and name, the due date, the balance and the last payment.
qsizetype LeerCarteraCredito(db::Connection& c, const FiltroCarteraCobros& f,
                             const QString& orden, const PorFilaCobros& porFila);

// The workbook across companies: detailed (a line per row) or summed by company, location and
// customer; header in row 1, amounts with two decimals, the instalment code as text.
QStringList TitulosAntiguedadMultiCxc(bool detallado);
void EscribirAntiguedadMultiCxc(const QList<db::Row>& filas, const FiltroCarteraCobros& f,
                                bool detallado, const QString& archivo);

// ---- aging of collections
struct FiltroAntiguedadCobros {
    QDate desde, hasta;
    QString localidades, tdo_codigo, cob_codigo, mon_codigo, cgr_codigo;
    bool evaluarGestion = false;
    QString gestor;  // blank: notes of any user
};
// The receipts' lines: location, receipt, customer's name, amount, and the paid instalment's
// due date.
qsizetype LeerAntiguedadCobros(db::Connection& c, const FiltroAntiguedadCobros& f,
                               const PorFilaCobros& porFila);

// ---- settled customers and customers without payments
struct FiltroClientesSaldados {
    QDate desde, hasta;  // hasta required
    QString loc_codigo, clt_codigo, cob_codigo, pro_codigo, sec_codigo;
    bool porNombre = false;
};
// Customers with a receipt in the period whose invoice balance in the company is below 1, by
// province and sector: the customer's code, names, telephone, address and description, the
// province's and sector's texts and the last receipt's date. Returns how many.
qsizetype LeerClientesSaldados(db::Connection& c, const FiltroClientesSaldados& f,
                               const PorFilaCobros& porFila);

struct FiltroClientesSinPagos {
    QDate desde, hasta;  // both required
    QDate hoy;           // the server's date: what is overdue
    QString loc_codigo, div_codigo, cob_codigo;
};
// Customers owing invoice balances above 0.50 without a payment in the period, by division:
// the division's, location's, collector's and group's texts, the customer's name, the last
// payment's date, the balance and what is overdue.
qsizetype LeerClientesSinPagos(db::Connection& c, const FiltroClientesSinPagos& f,
                               const PorFilaCobros& porFila);

// ---- overdue instalments
struct FiltroCuotasVencidas {
    QDate corte;
    QString cob_codigo, loc_codigo, clt_codigo;
    QString pagareDesde, pagareHasta;  // codes compared as text
    bool porCantidad = false;          // customers with exactly `pagareHasta` overdue rows
    bool excluir = false;              // customers whose every row is at or above `pagareDesde`
    int diaDesde = -1, diaHasta = -1;  // days overdue (by days)
};
// By instalment code: throws Rechazo "No se encontraron registros." when the customer
// selection picks nobody.
// Both hand over what DocumentosCobro groups (cxc_dia_pago as the day) with the customer's
// collector (cob_codigo_cliente) and texts and the location's address.
qsizetype LeerCuotasPorPagare(db::Connection& c, const FiltroCuotasVencidas& f,
                              const PorFilaCobros& porFila);
qsizetype LeerCuotasPorDia(db::Connection& c, const FiltroCuotasVencidas& f,
                           const PorFilaCobros& porFila);

// ---- receipts
struct FiltroRecibosFormas {
    QString localidades, tdo_codigo, fpa_codigo, clt_codigo, referencia;
    QDate desde, hasta;
    bool porVence = false;
    bool facturados = false;
    QString tdoFactura;
    QDate facturaDesde, facturaHasta;
};
// A line per payment form: location, receipt, customer's name, the four amounts in the line's
// own currency with that currency and its rate (fpa_mon_codigo, fpa_mon_tasa), and the
// references.
qsizetype LeerRecibosFormasPago(db::Connection& c, const FiltroRecibosFormas& f,
                                const PorFilaCobros& porFila);
// Cheque number + "  " + approval number, or the reference when both are blank.
QString ReferenciaReciboFormas(const QString& cheque, const QString& aprobacion,
                               const QString& referencia);

struct FiltroAnticiposAplicados {
    QString loc_codigo, tdo_codigo, numeroDesde, numeroHasta, clt_codigo, mon_codigo;
    QDate desde, hasta;
};
// An advance per invoice it paid: location, type, advance, customer's name, date, amounts and
// the invoice.
qsizetype LeerAnticiposAplicados(db::Connection& c, const FiltroAnticiposAplicados& f,
                                 const PorFilaCobros& porFila);

enum class EstadoIngresosCobro { Todas, Actualizadas, Pendientes, Rechazadas };
struct FiltroIngresosCompanias {
    QString cia_codigo, localidades, tdo_codigo, numeroDesde, numeroHasta, clt_codigo;
    QDate desde, hasta;
    EstadoIngresosCobro estado = EstadoIngresosCobro::Todas;
};
QList<db::Row> LeerIngresosCompanias(db::Connection& c, const FiltroIngresosCompanias& f);
QStringList TitulosIngresosCompanias();
void EscribirIngresosCompanias(const QList<db::Row>& filas, const QString& archivo);
