// The tax authority's monthly files over a large history: one month of invoices selected out of
// 200,000 (each with a payment row, by card or in cash) and written as the 608 file (annulled
// receipts) and the 607 workbook (view607), and one month of purchases and returns to suppliers
// out of 100,000 stock documents and 10,000 of each other kind the 606 declares (cash-desk
// disbursements, supplier invoices, charges and notes typed in payables, bank checks and debits)
// written as the 606 workbook (view606), in rows per second.
// Beside the 607 and the 606, the engine's own client reading the same month's rows with one
// lean statement prepared once (the 607's invoices with their amounts and their payment rows'
// by kind rounded to the cent by the engine, each row once, and split by the client as the 607
// splits them, every row's figures compared with the program's; the 606's columns from every
// source, the receipt each return modifies, the purchases and bank payments whose receipt a
// payables document declares left out, its rows and totals compared), every round, alternating
// with the program five rounds each; the medians give the ratio. The workbook's writing (the
// program's time past its query) is set beside libxlsxwriter alone writing the same cells, taken
// from the rows beforehand, in the same rounds.
// SQLite, and PostgreSQL when QUIMBO_PG_DSN names a server
// (scripts/pg-cluster build/bench/bench_ncfventas).
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "fiscal/costosgastos.h"
#include "fiscal/librofiscal.h"
#include "invoicing/ncfventas.h"
#include "platform/office/fixedtext.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kFacturas = 200000;
constexpr int kMeses = 20;  // the history spreads over this many months, 10,000 invoices each
constexpr int kDocumentosInv = 100000;  // stock documents, one in ten a return
constexpr int k606 = 10000;  // of each other kind of document the 606 declares
const QDate kInicio(2025, 1, 1);

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        db::Connection& c = datos->principal();
        c.execRaw("update companias set cia_rnc = '101000001' where cia_codigo = '01'");
        c.execRaw("update localidades set loc_tipo_impresion = 'NoFiscal' where cia_codigo = '01'");
        c.execRaw(
            "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
            " tdo_ind_ncf, tdo_afecta_cxc, tdo_estado) values ('01', 'FN', 'FACTURA', 'FA', 'S',"
            " 'N', 'A')");
        // The base may already hold the consumer receipt type: this one replaces it.
        c.execRaw("delete from comprobantes_fiscales where cia_codigo = '01' and ncf_codigo = 'B02'");
        c.execRaw(
            "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion,"
            " ncf_estado) values ('01', 'B02', 'CONSUMIDOR FINAL', 'A')");
        c.execRaw(
            "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_rnc, clt_estado)"
            " values ('01', 'C1', 'CLIENTE', '131000001', 'A')");
        // About one invoice in fifty annulled, spread over every month: the 608 lists those, the
        // 607 the rest.
        bench::llenar(c,
                      "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
                      " fac_fecha, clt_codigo, clt_nombres, fac_bruto, fac_descuento,"
                      " fac_subtotal, fac_impuesto, fac_neto, fac_estado, mon_codigo, mon_tasa,"
                      " ncf_codigo, fac_ncf)",
                      kFacturas, 17, [](int i) {
                          const QDate fecha = kInicio.addMonths(i % kMeses).addDays((i / kMeses) % 28);
                          return QVariantList{"01", "01", "FN", i + 1, fecha, "C1", "CLIENTE",
                                              100.0, 0.0, 100.0, 18.0, 118.0,
                                              i % 49 == 0 ? "R" : "A", "RD", 1.0, "B02",
                                              QString("B02%1").arg(i + 1, 8, 10, QChar('0'))};
                      });
        // Every invoice paid by one row: every third by card, the rest in cash.
        c.execRaw("delete from formas_pago where cia_codigo = '01' and fpa_codigo in ('EF', 'TJ')");
        c.execRaw("insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion, fpa_tipo)"
                  " values ('01', 'EF', 'EFECTIVO', 'EFECTIVO')");
        c.execRaw("insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion, fpa_tipo,"
                  " ban_codigo) values ('01', 'TJ', 'TARJETA', 'TARJETA', 'B1')");
        bench::llenar(c,
                      "insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo,"
                      " fac_codigo, fpa_item, fpa_codigo, fac_fecha, fpa_monto, mon_codigo,"
                      " mon_tasa, fpa_estado)",
                      kFacturas, 11, [](int i) {
                          const QDate fecha = kInicio.addMonths(i % kMeses).addDays((i / kMeses) % 28);
                          return QVariantList{"01", "01", "FN", i + 1, 1, i % 3 ? "EF" : "TJ",
                                              fecha, 118.0, "RD", 1.0, "P"};
                      });
        // Purchases into stock with the supplier's receipt, one in ten a return to the supplier
        // with its credit note naming the purchase before it.
        c.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo in ('CO', 'DC')");
        c.execRaw("insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_rnc)"
                  " values ('01', 'S1', 'SUPLIDOR', '101000002')");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_afecta_cxp, tdo_estado) values ('01', 'CO', 'COMPRA', 'CO', 'S', 'A')");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_afecta_cxp, tdo_estado) values ('01', 'DC', 'DEVOLUCION', 'DC', 'S', 'A')");
        bench::llenar(c,
                      "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo,"
                      " tri_codigo, tri_fecha, sup_codigo, tri_costo_bruto, tri_total_descuento,"
                      " tri_total_itbis, tri_costo_neto, tri_estado, mon_codigo, mon_tasa,"
                      " tri_ncf, tdo_codigo_orden, ord_codigo)",
                      kDocumentosInv, 16, [](int i) {
                          const QDate fecha = kInicio.addMonths(i % kMeses).addDays((i / kMeses) % 28);
                          const bool devolucion = i % 10 == 9;
                          return QVariantList{"01", "01", devolucion ? "DC" : "CO", i + 1, fecha,
                                              "S1", 1000.0, 100.0, 162.0, 1062.0, "A", "RD", 1.0,
                                              QString(devolucion ? "B04%1" : "B01%1")
                                                  .arg(i + 1, 8, 10, QChar('0')),
                                              devolucion ? QVariant("CO") : QVariant("OC"),
                                              devolucion ? i : 1};
                      });
        documentos606();
        estadisticas();
    }

    // What else the 606 declares, spread over the same months: cash-desk disbursements, supplier
    // invoices (each with the payables row its posting writes under its own key), charges and
    // notes typed in payables in two instalments (a note modifies an earlier receipt), the
    // payables rows a purchase's posting writes under the purchase's own key, and bank checks
    // and debits, half of them to the supplier.
    void documentos606()
    {
        db::Connection& c = datos->principal();
        const auto fecha = [](int i) -> QDate {
            return kInicio.addMonths(i % kMeses).addDays((i / kMeses) % 28);
        };
        const auto ncf = [](const char* tipo, int i) -> QString {
            return QString(tipo) + QString("%1").arg(i + 1, 8, 10, QChar('0'));
        };
        c.execRaw("delete from tipos_documentos where cia_codigo = '01' and tdo_codigo in"
                  " ('FP', 'CG', 'NP', 'SA')");
        c.execRaw("insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo,"
                  " tdo_debito_credito, tdo_afecta_cxp, tdo_estado) values"
                  " ('01', 'FP', 'FACTURA SUPLIDOR', 'FS', 'C', 'S', 'A'),"
                  " ('01', 'CG', 'CARGO', 'ND', 'C', 'S', 'A'),"
                  " ('01', 'NP', 'NOTA', 'NC', 'D', 'S', 'A'),"
                  " ('01', 'SA', 'DESEMBOLSO', 'SA', 'D', 'N', 'A')");
        c.execRaw("insert into bancos (cia_codigo, ban_codigo, ban_descripcion, ban_rnc)"
                  " values ('01', 'B1', 'BANCO', '101000003')");
        c.execRaw("insert into bancos_cuentas (cia_codigo, ban_codigo, cta_numero, loc_codigo)"
                  " values ('01', 'B1', '100', '01')");
        bench::llenar(c,
                      "insert into desembolsos_caja (cia_codigo, loc_codigo, caj_codigo,"
                      " tdo_codigo, dec_codigo, dec_fecha, dec_beneficiario, dec_rnc, dec_ncf,"
                      " dec_subtotal, dec_itbis, dec_otros_impuestos, dec_monto, dec_estado)",
                      k606, 14, [&](int i) {
                          return QVariantList{"01", "01", "C1", "SA", i + 1, fecha(i),
                                              "PROVEEDOR", "101000004", ncf("B11", i), 84.75,
                                              15.25, 0.0, 100.0, i % 50 == 0 ? "R" : "A"};
                      });
        bench::llenar(c,
                      "insert into facturas_cxp (cia_codigo, loc_codigo, tdo_codigo, fcp_codigo,"
                      " fcp_fecha, sup_codigo, fcp_ncf, fcp_monto_bruto, fcp_monto_itbis,"
                      " fcp_impuesto_selectivo_consumo, fcp_otros_impuestos, fcp_monto,"
                      " fcp_itbis_retenido, fcp_isr_retenido, fcp_estado)",
                      k606, 15, [&](int i) {
                          return QVariantList{"01", "01", "FP", i + 1, fecha(i), "S1",
                                              ncf("B01", 200000 + i), 1000.0, 180.0, 0.0, 10.0,
                                              1190.0, 0.0, 0.0, "A"};
                      });
        // The payables rows of the postings: the supplier invoice's, then the purchase's.
        const QString cxp =
            "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo,"
            " cxp_item, sup_codigo, cxp_fecha, cxp_ncf, ncf_modificado, cxp_monto_original,"
            " cxp_itbis, cxp_itbis_retenido, mon_codigo, mon_tasa, cxp_estado)";
        bench::llenar(c, cxp, k606, 15, [&](int i) {
            return QVariantList{"01", "01", "FP", i + 1, 1, "S1", fecha(i),
                                ncf("B01", 200000 + i), "", 1190.0, 180.0, 0.0, "RD", 1.0, "A"};
        });
        bench::llenar(c, cxp, k606, 15, [&](int i) {
            const int tri = i * (kDocumentosInv / k606) + 1;  // a purchase, never a return
            return QVariantList{"01", "01", "CO", tri, 1, "S1", fecha(tri - 1),
                                ncf("B01", tri - 1), "", 1062.0, 162.0, 0.0, "RD", 1.0, "A"};
        });
        // Charges and notes typed in payables, two instalments each.
        bench::llenar(c, cxp, 2 * k606, 15, [&](int i) {
            const int d = i / 2;
            const bool nota = d % 4 == 3;
            return QVariantList{"01", "01", nota ? "NP" : "CG", d + 1, i % 2 + 1, "S1",
                                fecha(d).addDays(i % 2 * 10), ncf(nota ? "B04" : "B01", 300000 + d),
                                nota ? ncf("B01", 300000 + d - 1) : QString(), 295.0, 45.0, 0.0,
                                "RD", 1.0, "A"};
        });
        bench::llenar(c,
                      "insert into bancos_transacciones (cia_codigo, ban_codigo, cta_numero,"
                      " bat_tipo, bat_numero, bat_fecha, sup_codigo, bat_beneficiario, bat_monto,"
                      " mon_codigo, mon_tasa, bat_ncf, bat_estado)",
                      k606, 13, [&](int i) {
                          const bool cheque = i % 2 == 0;
                          return QVariantList{"01", "B1", "100", cheque ? "CHK" : "DEB", i + 1,
                                              fecha(i), cheque ? QVariant("S1") : QVariant(),
                                              "BENEFICIARIO", 250.0, "RD", 1.0,
                                              ncf("B11", 400000 + i), "A"};
                      });
    }

    FiltroNCF mes(bool rechazadas) const
    {
        const QDate desde = kInicio.addMonths(kMeses / 2);
        return {"01", desde, desde.addMonths(1).addDays(-1), {}, {}, rechazadas, false};
    }
};

// The raw reads of a month ($1 company, $2 first day, $3 the day after the last).
// An amount in cents at its rate as the 607 declares it: the amount in cents times the rate in
// ten-thousandths, over 10,000, half away from zero, in whole numbers on both engines.
#define CENTAVOS_CRUDO(monto, tasa)                                                              \
    "(case when cast(round(" monto " * 100) as bigint) * cast(round(" tasa " * 10000) as bigint)" \
    " < 0 then -((5000 - cast(round(" monto " * 100) as bigint) * cast(round(" tasa              \
    " * 10000) as bigint)) / 10000) else (cast(round(" monto " * 100) as bigint) *"             \
    " cast(round(" tasa " * 10000) as bigint) + 5000) / 10000 end)"
// Each invoice of the month with its amounts in cents and its payment rows' cents by kind (each
// row converted once, in the one kind it fits): the client splits them as the 607 does.
#define TARJETA_CRUDO "upper(substr(coalesce(fpa.fpa_tipo, ''), 1, 1)) = 'T'"
#define BANCO_CRUDO \
    "(coalesce(fpa.ban_codigo, '') <> '' or coalesce(fpa.fpa_control_cheque, '') = 'S')"
#define CREDITO_CRUDO "coalesce(fpa.fpa_afecta_cxc, '') = 'S'"
#define PAGOS_CRUDO(condicion)                                                                    \
    "coalesce(sum(case when " condicion " then " CENTAVOS_CRUDO("fpg.fpa_monto", "fpg.mon_tasa") \
    " end), 0)"
const QByteArray kCrudo607 =
    "select f.fac_ncf, f.fac_fecha,"
    " coalesce(nullif(trim(fcc.clt_cedula), ''), nullif(trim(clt.clt_rnc), ''),"
    " nullif(trim(clt.clt_cedula), ''), '') as rnc_cedula,"
    " " CENTAVOS_CRUDO("f.fac_subtotal", "f.mon_tasa") ","
    " " CENTAVOS_CRUDO("f.fac_impuesto", "f.mon_tasa") ","
    " " CENTAVOS_CRUDO("f.fac_neto", "f.mon_tasa") ","
    " coalesce(tdo.tdo_afecta_cxc, ''),"
    " " PAGOS_CRUDO(TARJETA_CRUDO) ","
    " " PAGOS_CRUDO("not " TARJETA_CRUDO " and " BANCO_CRUDO) ","
    " " PAGOS_CRUDO("not " TARJETA_CRUDO " and not " BANCO_CRUDO " and " CREDITO_CRUDO) ","
    " " PAGOS_CRUDO("not " TARJETA_CRUDO " and not " BANCO_CRUDO " and not " CREDITO_CRUDO) ","
    " count(fpg.fpa_codigo)"
    " from facturas f"
    " left join tipos_documentos tdo on tdo.cia_codigo = f.cia_codigo"
    " and tdo.tdo_codigo = f.tdo_codigo"
    " left join clientes clt on clt.cia_codigo = f.cia_codigo and clt.clt_codigo = f.clt_codigo"
    " left join facturas_clientes_contado fcc on fcc.cia_codigo = f.cia_codigo"
    " and fcc.loc_codigo = f.loc_codigo and fcc.tdo_codigo = f.tdo_codigo"
    " and fcc.fac_codigo = f.fac_codigo"
    " left join facturas_formas_pago fpg on fpg.cia_codigo = f.cia_codigo"
    " and fpg.loc_codigo = f.loc_codigo and fpg.tdo_codigo = f.tdo_codigo"
    " and fpg.fac_codigo = f.fac_codigo and fpg.fpa_estado not in ('N', 'R')"
    " left join formas_pago fpa on fpa.cia_codigo = fpg.cia_codigo"
    " and fpa.fpa_codigo = fpg.fpa_codigo"
    " where f.cia_codigo = $1 and f.fac_fecha >= $2 and f.fac_fecha < $3"
    " and f.fac_estado not in ('R', 'H') and f.fac_ncf <> ''"
    " group by f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo, f.fac_ncf, f.fac_fecha,"
    " fcc.clt_cedula, clt.clt_rnc, clt.clt_cedula, f.fac_subtotal, f.fac_impuesto, f.fac_neto,"
    " f.mon_tasa, tdo.tdo_afecta_cxc"
    " order by f.fac_fecha, f.fac_ncf";
#undef PAGOS_CRUDO
#undef CREDITO_CRUDO
#undef BANCO_CRUDO
#undef TARJETA_CRUDO
#undef CENTAVOS_CRUDO

// A whole of `total` cents split as the 607 splits it: each part as it is but the largest (the
// first of equals), which takes what the others leave; with soloRedondeo only when that moves it
// by no more than a cent per part.
std::vector<qint64> mayorTomaResto(qint64 total, std::vector<qint64> partes, bool soloRedondeo)
{
    size_t mayor = 0;
    for (size_t i = 1; i < partes.size(); ++i)
        if (partes[i] > partes[mayor]) mayor = i;
    qint64 otras = 0;
    for (size_t i = 0; i < partes.size(); ++i)
        if (i != mayor) otras += partes[i];
    const qint64 diferencia = total - otras - partes[mayor];
    if (!soloRedondeo || std::llabs(diferencia) <= qint64(partes.size()))
        partes[mayor] = total - otras;
    return partes;
}

// The figures of one raw row, as the 607 declares them in cents: amount and tax, then cash,
// bank, card and credit.
std::vector<qint64> figuras607(const std::vector<const char*>& c)
{
    const auto n = [&c](int i) { return std::strtoll(c[i], nullptr, 10); };
    const qint64 subtotal = n(3), impuesto = n(4), neto = n(5);
    const bool credito = QByteArray(c[6]) == "S";
    const qint64 tarjeta = n(7), banco = n(8), aCredito = n(9), resto = n(10), filas = n(11);
    const qint64 total = tarjeta + banco + aCredito + resto;
    const qint64 sinCubrir = neto - total > filas ? neto - total : 0;
    const qint64 efectivo = resto + (credito ? 0 : sinCubrir);
    const std::vector<qint64> montos = mayorTomaResto(neto, {subtotal, impuesto}, true);
    const std::vector<qint64> pagos = mayorTomaResto(
        neto, {efectivo, banco, tarjeta, aCredito + (credito ? sinCubrir : 0)}, false);
    return {montos[0], montos[1], pagos[0], pagos[1], pagos[2], pagos[3]};
}

// The same figures of a row of the program's 607.
std::vector<qint64> figuras607(const db::Row& r)
{
    std::vector<qint64> v;
    for (const char* col : {"monto_facturado", "itbis_facturado", "monto_efectivo", "monto_banco",
                            "monto_tarjeta", "monto_credito"})
        v.push_back(std::llround(r.dbl(col) * 100));
    return v;
}

// The 606's sources in one lean statement, with the columns the file declares: each kind's rows
// of the month, a purchase or a bank payment left out when a payables document of the supplier
// carries its receipt, the charges and notes typed in payables summed per document (dated by
// their first instalment). Columns: date, NCF, name, identification, type, number, kind of
// goods or services, modified NCF, payment date, net, services, goods, total, ITBIS, ITBIS
// withheld, income tax withheld, selective tax, other taxes, payment form.
const QByteArray kCrudo606 =
    "select * from ("
    "select dsc.dec_fecha as fecha, dsc.dec_ncf as ncf, dsc.dec_beneficiario as nombre,"
    " dsc.dec_rnc as rnc, dsc.tdo_codigo as tdo, dsc.dec_codigo as numero,"
    " coalesce(dsc.ccg_codigo, '') as bien, '' as afectado, dsc.dec_fecha as pago,"
    " dsc.dec_monto as neto, 0 as servicios, 0 as bienes, dsc.dec_subtotal as total,"
    " dsc.dec_itbis as itbis, 0 as retenido, 0 as isr, 0 as selectivo,"
    " dsc.dec_otros_impuestos as otros, '01' as forma"
    " from desembolsos_caja dsc"
    " where dsc.cia_codigo = $1 and dsc.dec_fecha >= $2 and dsc.dec_fecha < $3"
    " and dsc.dec_ncf <> '' and dsc.dec_estado <> 'R'"
    " union all "
    "select tri.tri_fecha, tri.tri_ncf, sup.sup_nombre, sup.sup_rnc, tri.tdo_codigo,"
    " tri.tri_codigo, coalesce(tri.ccg_codigo, ''), coalesce(ori.tri_ncf, ''), null,"
    " tri.tri_costo_neto * tri.mon_tasa, 0,"
    " (tri.tri_costo_bruto - tri.tri_total_descuento) * tri.mon_tasa,"
    " (tri.tri_costo_bruto - tri.tri_total_descuento) * tri.mon_tasa,"
    " tri.tri_total_itbis * tri.mon_tasa, 0, 0, 0, 0,"
    " case when tdo.tdo_afecta_cxp = 'S' then '04' else '' end"
    " from transacciones_inv tri"
    " join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
    " and tdo.tdo_codigo = tri.tdo_codigo"
    " left join suplidores sup on sup.cia_codigo = tri.cia_codigo and sup.sup_codigo = tri.sup_codigo"
    " left join transacciones_inv ori on tdo.tdo_tipo = 'DC' and ori.cia_codigo = tri.cia_codigo"
    " and ori.loc_codigo = tri.loc_codigo and ori.tdo_codigo = tri.tdo_codigo_orden"
    " and ori.tri_codigo = tri.ord_codigo"
    " where tri.cia_codigo = $1 and tri.tri_fecha >= $2 and tri.tri_fecha < $3"
    " and tdo.tdo_tipo in ('CO', 'DC') and tri.tri_ncf <> '' and tri.tri_estado <> 'R'"
    " and not exists (select 1 from facturas_cxp f where f.cia_codigo = tri.cia_codigo"
    " and f.sup_codigo = tri.sup_codigo and f.fcp_ncf = tri.tri_ncf and f.fcp_estado <> 'R')"
    " and not exists (select 1 from transacciones_cxp c where c.cia_codigo = tri.cia_codigo"
    " and c.sup_codigo = tri.sup_codigo and c.cxp_ncf = tri.tri_ncf and c.cxp_estado <> 'R'"
    " and not (c.loc_codigo = tri.loc_codigo and c.tdo_codigo = tri.tdo_codigo"
    " and c.cxp_codigo = tri.tri_codigo))"
    " union all "
    "select fcp.fcp_fecha, fcp.fcp_ncf, sup.sup_nombre, sup.sup_rnc, fcp.tdo_codigo,"
    " fcp.fcp_codigo, coalesce(fcp.ccg_codigo, ''), '', null, fcp.fcp_monto_bruto"
    " + fcp.fcp_monto_itbis + fcp.fcp_impuesto_selectivo_consumo + fcp.fcp_otros_impuestos,"
    " 0, 0, fcp.fcp_monto_bruto, fcp.fcp_monto_itbis, fcp.fcp_itbis_retenido,"
    " fcp.fcp_isr_retenido, fcp.fcp_impuesto_selectivo_consumo, fcp.fcp_otros_impuestos, '04'"
    " from facturas_cxp fcp"
    " left join suplidores sup on sup.cia_codigo = fcp.cia_codigo and sup.sup_codigo = fcp.sup_codigo"
    " where fcp.cia_codigo = $1 and fcp.fcp_fecha >= $2 and fcp.fcp_fecha < $3"
    " and fcp.fcp_ncf <> '' and fcp.fcp_estado <> 'R'"
    " union all "
    "select min(c.cxp_fecha), c.cxp_ncf, max(sup.sup_nombre), max(sup.sup_rnc), c.tdo_codigo,"
    " c.cxp_codigo, coalesce(max(c.ccg_codigo), ''), coalesce(max(c.ncf_modificado), ''), null,"
    " sum(c.cxp_monto_original * c.mon_tasa), 0, 0,"
    " sum((c.cxp_monto_original - c.cxp_itbis) * c.mon_tasa), sum(c.cxp_itbis * c.mon_tasa),"
    " sum(c.cxp_itbis_retenido * c.mon_tasa), 0, 0, 0,"
    " case when max(tdo.tdo_debito_credito) = 'C' then '06' else '04' end"
    " from transacciones_cxp c"
    " join tipos_documentos tdo on tdo.cia_codigo = c.cia_codigo and tdo.tdo_codigo = c.tdo_codigo"
    " left join suplidores sup on sup.cia_codigo = c.cia_codigo and sup.sup_codigo = c.sup_codigo"
    " where c.cia_codigo = $1 and c.cxp_ncf <> '' and c.cxp_estado <> 'R'"
    " and not exists (select 1 from facturas_cxp f where f.cia_codigo = c.cia_codigo"
    " and f.tdo_codigo = c.tdo_codigo and f.fcp_codigo = c.cxp_codigo)"
    " and not exists (select 1 from transacciones_inv o where o.cia_codigo = c.cia_codigo"
    " and o.loc_codigo = c.loc_codigo and o.tdo_codigo = c.tdo_codigo"
    " and o.tri_codigo = c.cxp_codigo)"
    " group by c.cia_codigo, c.loc_codigo, c.tdo_codigo, c.cxp_codigo, c.sup_codigo, c.cxp_ncf"
    " having min(c.cxp_fecha) >= $2 and min(c.cxp_fecha) < $3"
    " union all "
    "select bat.bat_fecha, bat.bat_ncf, coalesce(sup.sup_nombre, bat.bat_beneficiario),"
    " coalesce(sup.sup_rnc, ban.ban_rnc), bat.bat_tipo, bat.bat_numero,"
    " coalesce(bat.ccg_codigo, ''), '', bat.bat_fecha, bat.bat_monto * bat.mon_tasa, 0, 0,"
    " bat.bat_monto * bat.mon_tasa, 0, 0, 0, 0, 0, '02'"
    " from bancos_transacciones bat"
    " left join bancos ban on ban.cia_codigo = bat.cia_codigo and ban.ban_codigo = bat.ban_codigo"
    " left join suplidores sup on sup.cia_codigo = bat.cia_codigo and sup.sup_codigo = bat.sup_codigo"
    " where bat.cia_codigo = $1 and bat.bat_fecha >= $2 and bat.bat_fecha < $3"
    " and bat.bat_tipo in ('CHK', 'DEB') and bat.bat_ncf <> '' and bat.bat_estado <> 'R'"
    " and not exists (select 1 from facturas_cxp f where f.cia_codigo = bat.cia_codigo"
    " and f.sup_codigo = bat.sup_codigo and f.fcp_ncf = bat.bat_ncf and f.fcp_estado <> 'R')"
    " and not exists (select 1 from transacciones_cxp c where c.cia_codigo = bat.cia_codigo"
    " and c.sup_codigo = bat.sup_codigo and c.cxp_ncf = bat.bat_ncf and c.cxp_estado <> 'R'"
    " and not exists (select 1 from transacciones_inv o where o.cia_codigo = c.cia_codigo"
    " and o.loc_codigo = c.loc_codigo and o.tdo_codigo = c.tdo_codigo"
    " and o.tri_codigo = c.cxp_codigo))"
    ") x order by x.fecha, x.ncf";
// The raw 606's total column, and the program's, summed to compare them.
constexpr int kTotalCrudo606 = 12;

struct RazonLibro {
    double consulta = 0, quimbo = 0, crudo = 0;
    double escritura = 0, desnudo = 0;  // the program's workbook past its query; the bare writer's
    int filas = 0;
};

// A cell as the bare writer gets it: text in UTF-8, or an amount.
struct CeldaLibro {
    bool texto = true;
    QByteArray utf8;
    double numero = 0;
};

// The cells the program writes: the headings, then each row's columns typed as the workbook
// types them (dates and identifiers as text, amounts as numbers).
std::vector<std::vector<CeldaLibro>> celdasLibro(bool es607, const QList<db::Row>& filas)
{
    std::vector<std::vector<CeldaLibro>> celdas;
    std::vector<CeldaLibro> titulos;
    if (es607) {
        for (const QString& c : Columnas607()) titulos.push_back({true, c.toUtf8(), 0});
    } else {
        for (const ColumnaLibro& c : Columnas606()) titulos.push_back({true, c.titulo.toUtf8(), 0});
    }
    celdas.push_back(std::move(titulos));
    for (const db::Row& r : filas) {
        std::vector<CeldaLibro> fila;
        if (es607) {
            for (const QString& c : Columnas607()) {
                if (c.startsWith("fecha_"))
                    fila.push_back({true, r.date(c).toString("yyyyMMdd").toUtf8(), 0});
                else if (c == "rnc_cedula" || c == "tipo_identificacion" ||
                         c.startsWith("comprobante_fiscal") || c == "tipo_ingreso")
                    fila.push_back({true, r.str(c).trimmed().toUtf8(), 0});
                else
                    fila.push_back({false, {}, r.dbl(c)});
            }
        } else {
            for (const ColumnaLibro& c : Columnas606()) {
                if (c.tipo == ColumnaLibro::Numero)
                    fila.push_back({false, {}, r.dbl(c.campo)});
                else if (c.tipo == ColumnaLibro::Fecha)
                    fila.push_back({true, r.date(c.campo).toString("dd/MM/yyyy").toUtf8(), 0});
                else
                    fila.push_back({true, r.str(c.campo).trimmed().toUtf8(), 0});
            }
        }
        celdas.push_back(std::move(fila));
    }
    return celdas;
}

// libxlsxwriter alone: the headings bold, the amounts with the program's number format.
void escribirDesnudo(const QString& archivo, const char* hoja,
                     const std::vector<std::vector<CeldaLibro>>& celdas)
{
    const QByteArray nombre = archivo.toLocal8Bit();
    lxw_workbook* wb = workbook_new(nombre.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, hoja);
    lxw_format* negrita = workbook_add_format(wb);
    format_set_bold(negrita);
    lxw_format* monto = workbook_add_format(wb);
    format_set_num_format(monto, "#,0.00");
    for (size_t i = 0; i < celdas.size(); ++i)
        for (size_t j = 0; j < celdas[i].size(); ++j) {
            const CeldaLibro& c = celdas[i][j];
            const auto fila = static_cast<lxw_row_t>(i);
            const auto col = static_cast<lxw_col_t>(j);
            if (c.texto)
                worksheet_write_string(ws, fila, col, c.utf8.constData(), i == 0 ? negrita : nullptr);
            else
                worksheet_write_number(ws, fila, col, c.numero, monto);
        }
    if (workbook_close(wb) != LXW_NO_ERROR) throw std::runtime_error("libro no escrito");
}
std::map<std::string, RazonLibro> g_libros;

double medianaLibro(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Built once per engine on first use; dropped before the application goes (main), since its
// connections need the application.
std::unique_ptr<Entorno> g_entornos[2];

Entorno& entorno(db::Engine m)
{
    return bench::entornoDe(g_entornos, m);
}

void Archivo608Mes(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const FiltroNCF f = e.mes(true);
    qint64 filas = 0;
    for (auto _ : state) {
        auto q = ConsultaFacturasNCF(e.c(), f);
        QList<ComprobanteAnulado> anulados;
        QString rnc;
        for (const db::Row& r : q->abrir().rows()) {
            rnc = r.str("cia_rnc");
            anulados.append({r.str("fac_ncf"), r.date("fac_fecha")});
        }
        office::TextFileWriter::writeLines(Archivo608(f.hasta), Lineas608(rnc, f.hasta, anulados));
        filas += anulados.size();
    }
    state.counters["filas/s"] = benchmark::Counter(static_cast<double>(filas), benchmark::Counter::kIsRate);
}

void Libro607Mes(benchmark::State& state, db::Engine m)
{
    Entorno& e = entorno(m);
    const FiltroNCF f = e.mes(false);
    qint64 filas = 0;
    for (auto _ : state) {
        auto q = Consulta607(e.c(), f);
        const db::Query& r = q->abrir();
        EscribirLibro607({}, Archivo607(f.hasta), r);
        filas += r.recordCount();
    }
    state.counters["filas/s"] = benchmark::Counter(static_cast<double>(filas), benchmark::Counter::kIsRate);
}

// The program's workbook of the month (query and file) beside the raw read of the same rows,
// alternating, five rounds each.
void LibroContraCrudo(benchmark::State& state, db::Engine m, bool es607)
{
    Entorno& e = entorno(m);
    const bool pg = m == db::Engine::Postgres;
    const FiltroNCF f = e.mes(false);
    auto crudo = bench::crudoPara(pg, pg ? e.esquemaPg : e.c().params().database,
                                  {es607 ? kCrudo607 : kCrudo606});
    const std::vector<QByteArray> valores{"01", f.desde.toString(Qt::ISODate).toUtf8(),
                                          f.hasta.addDays(1).toString(Qt::ISODate).toUtf8()};
    QTemporaryDir dir;
    std::vector<double> consulta, quimbo, raw, escritura, desnudo;
    std::vector<std::vector<CeldaLibro>> celdas;
    int filas = 0;
    QList<db::Row> filas606, filas607;
    for (auto _ : state) {
        for (int ronda = 0; ronda < 5; ++ronda) {
            auto t0 = std::chrono::steady_clock::now();
            int n = 0;
            if (es607) {
                auto q = Consulta607(e.c(), f);
                const db::Query& r = q->abrir();
                consulta.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                EscribirLibro607({}, dir.filePath("607.xlsx"), r);
                n = r.recordCount();
                filas607 = r.rows();
                if (celdas.empty()) celdas = celdasLibro(true, filas607);
            } else {
                auto q = Consulta606(e.c(), "01", f.desde, f.hasta, {});
                const QList<db::Row> r = q->abrir().rows();
                consulta.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                EscribirLibroFiscal(dir.filePath("606.xlsx"), "606", Columnas606(), r);
                n = int(r.size());
                if (celdas.empty()) celdas = celdasLibro(false, r);
                filas606 = r;
            }
            quimbo.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            qint64 totalPrograma = 0;
            for (const db::Row& fila : filas606)
                totalPrograma += std::llround(fila.dbl("monto_total_facturado") * 100);
            escritura.push_back(quimbo.back() - consulta.back());
            t0 = std::chrono::steady_clock::now();
            escribirDesnudo(dir.filePath("desnudo.xlsx"), es607 ? "607" : "606", celdas);
            desnudo.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            t0 = std::chrono::steady_clock::now();
            // The raw side reads every column of every row, as the program does; the 606's
            // totals are summed for the comparison as they come, the 607's figures worked out.
            qint64 totalCrudo = 0;
            std::vector<std::vector<qint64>> figurasCrudo;
            const int k = crudo->leer(0, valores, [&](const std::vector<const char*>& columnas) {
                for (const char* v : columnas) benchmark::DoNotOptimize(v);
                if (es607) figurasCrudo.push_back(figuras607(columnas));
                if (!es607 && columnas[kTotalCrudo606])
                    totalCrudo +=
                        std::llround(std::strtod(columnas[kTotalCrudo606], nullptr) * 100);
            });
            raw.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (n != k || n == 0) state.SkipWithError("filas distintas");
            if (!es607 && totalCrudo != totalPrograma)
                state.SkipWithError("totales del 606 distintos");
            // Every row's figures, the program's against the raw side's, in the same order.
            for (int i = 0; es607 && i < std::min(n, k); ++i)
                if (figuras607(filas607.at(i)) != figurasCrudo[size_t(i)]) {
                    std::fprintf(stderr, "607: fila %d distinta (%s)\n", i,
                                 qPrintable(filas607.at(i).str("comprobante_fiscal")));
                    state.SkipWithError("cifras del 607 distintas");
                    break;
                }
            filas = n;
        }
    }
    RazonLibro& r = g_libros[std::string(es607 ? "Libro607" : "Libro606") + "/" +
                             bench::nombreMotor(m).toStdString()];
    r.consulta = medianaLibro(consulta);
    r.quimbo = medianaLibro(quimbo);
    r.crudo = medianaLibro(raw);
    r.escritura = medianaLibro(escritura);
    r.desnudo = medianaLibro(desnudo);
    r.filas = filas;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    std::vector<db::Engine> motores{db::Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN")) motores.push_back(db::Engine::Postgres);
    for (db::Engine m : motores) {
        const std::string n = bench::nombreMotor(m).toStdString();
        benchmark::RegisterBenchmark(("Archivo608UnMes/" + n).c_str(),
                                     [m](benchmark::State& s) { Archivo608Mes(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Libro607UnMes/" + n).c_str(),
                                     [m](benchmark::State& s) { Libro607Mes(s, m); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (db::Engine m : motores)
        for (const bool es607 : {true, false})
            benchmark::RegisterBenchmark(
                (std::string(es607 ? "Libro607ContraCrudo/" : "Libro606ContraCrudo/") +
                 bench::nombreMotor(m).toStdString())
                    .c_str(),
                [m, es607](benchmark::State& s) { LibroContraCrudo(s, m, es607); })
                ->Unit(benchmark::kSecond)
                ->Iterations(1)
                ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& e : g_entornos) e.reset();
    // The query (its rows read) beside the raw read; then with the workbook written, which the
    // raw side does not write.
    std::printf("\nlibro (mediana de 5)       filas consulta s  libro s  crudo s  consulta/crudo"
                "  libro/crudo\n");
    for (const auto& [nombre, r] : g_libros)
        std::printf("%-22s %9d %10.3f %8.3f %8.3f %15.2f %12.2f\n", nombre.c_str(), r.filas,
                    r.consulta, r.quimbo, r.crudo, r.consulta > 0 ? r.crudo / r.consulta : 0,
                    r.quimbo > 0 ? r.crudo / r.quimbo : 0);
    std::printf("\nescritura del libro (mediana de 5)  quimbo s  libxlsxwriter s  desnudo/quimbo\n");
    for (const auto& [nombre, r] : g_libros)
        std::printf("%-34s %9.3f %16.3f %15.2f\n", nombre.c_str(), r.escritura, r.desnudo,
                    r.escritura > 0 ? r.desnudo / r.escritura : 0);
    return 0;
}
