// Saving invoices of 20 lines: new cash invoices with their payment row, cash-desk line, NCF,
// accounting lines and process log, 800 in all, on SQLite and, when QUIMBO_PG_DSN names a server,
// on PostgreSQL from one connection and from 8 connections at once (all selling the same 20
// articles, and each selling 20 of its own, so that only the counters are shared). Reports
// invoices per second, and for the invoice save how long the document counter stays locked and
// how many statements run while it is;
// the numbers and NCFs handed out are checked to be distinct and without gaps. Each is saved three
// ways: by the engine's own client writing the same rows, by the invoice save, and by the invoice
// save with the single-promissory-note options (sellers on the lines, accounting lines by income
// account with one debit per payment form, debits checked against credits).
//
// Then the same invoices saved and posted (the posting a unit of work of its own after the save:
// the stock exit of every line, the inventory transaction, the states; and, as "uno", in the
// save's commit, prepared before the number), beside the engine's own
// client writing the same rows in one transaction per invoice with statements prepared once: the
// number and the NCF drawn from their counter rows, header, lines, payment, cash-desk line,
// accounting lines and process log, then the posting. On PostgreSQL a second raw side ("crudo1")
// writes them with the counter, the NCF and every row that carries the number in one statement,
// then commits. The ratios close the report.
//
// The sides of a case run one after the other inside every repetition (each on a database of
// its own, the first a different one each repetition), so each ratio is of two runs next to
// each other; every round the rows of the sides that write the same rows are compared.
//
// The tables start with 2,000 earlier invoices of another type (lines and accounting lines), as
// a shop's do, so that the server plans for tables that have rows.
//
// Last, a point-of-sale sale of 10 lines saved and posted through pvta::GrabarVentaPvta (payment,
// cash-desk line, NCF, serial-free lines pending delivery, accounting lines by income account),
// beside the invoice save and posting of the same sale and beside the engine's own client
// writing the point of sale's rows (compared every round); the report ends with the ratios.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSet>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "comun.h"
#include "core/database/esquemas.h"
#include "crudo.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "platform/ui/messages.h"
#include "pos/ventapos.h"

namespace {

constexpr int kFacturas = 800;
constexpr int kLineas = 20;
// Workstations of the concurrent cases; each has kLineas articles of its own.
constexpr int kEstaciones = 8;
// Invoices already in the tables when the measure starts.
constexpr int kHistorial = 2000;
const QString kTipoNCF = "B0200000001";

QString articulo(int i)
{
    return QString("A%1").arg(i);
}

// The raw client's statements, in the order of the enum.
enum Crudas {
    cNumero,
    cNCF,
    cEncabezado,
    cLineas,
    cClienteContado,
    cPago,
    cCaja,
    cContables,
    cBitacora,
    cMover,
    cInventario,
    cInventarioLineas,
    cTipoEnUso,
    // PostgreSQL: the counter, the NCF, the header and every row that carries the number in one
    // statement (its "with" parts), then the commit.
    cUnaSentencia,
};

// What the raw side writes: an invoice of the invoice screen, or (venta) a point-of-sale sale,
// whose lines stay pending delivery and carry their tax rate and sub-line, and whose accounting
// lines go by income account naming the invoice.
struct FormaCruda {
    int lineas = 20;
    bool venta = false;
};

// base: the first article of the workstation's own 20 (0 when they all sell the same ones).
// postear: the invoice is posted in the same transaction, its rows written in their posted
// state at once and its stock moved before the number is drawn.
std::vector<QByteArray> sentenciasCrudas(bool postgres, int base, bool postear,
                                         const FormaCruda& forma = {})
{
    const QByteArray estado = postear ? "'A'" : "'P'";
    // Lines: $1 number, $2 date, then quantity, net and cost total of each line.
    QByteArray lineas =
        "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item,"
        " dfa_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dfa_cantidad, dfa_precio,"
        " dfa_precio_itbis, dfa_neto, dfa_costo_unitario, dfa_costo_total, art_despacho_conduce,"
        " dfa_estado, dfa_bruto, dfa_subtotal, dfa_impuesto, dfa_precio_sin_interes,"
        " dfa_entregadas, dfa_cantidad_devuelta, dfa_clt_comision, dfa_debajo_precio_minimo,"
        " dfa_descuento, dfa_entregar, dfa_pdescuento, dfa_pendientes, dfa_porciento_itbis,"
        " dfa_proporcion_inicial, dfa_sin_existencia, ven_comision" +
        QByteArray(forma.venta ? ", lin_codigo, sbl_codigo" : "") + ") values ";
    QByteArray inventario =
        "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
        " dti_item, dti_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad,"
        " dti_costo_unitario, dti_costo_total, dti_costo_neto, dti_estado, dti_monto_descuento,"
        " dti_monto_itbis) values ";
    // The stock of the 20 articles in one statement: $1.. the quantity of each line.
    QByteArray casos, articulos;
    for (int i = 0; i < forma.lineas; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        const QByteArray art = "'" + articulo(base + i).toUtf8() + "'";
        // One type for the quantity wherever it goes, so PostgreSQL deduces one for it.
        const QByteArray q = "cast($" + QByteArray::number(3 + 3 * i) + " as numeric)";
        const QByteArray neto = "$" + QByteArray::number(4 + 3 * i);
        const QByteArray costo = "$" + QByteArray::number(5 + 3 * i);
        // A sale's lines are delivered later: nothing delivered, the quantity pending.
        const QByteArray entregadas = forma.venta ? QByteArray("0") : q;
        const QByteArray pendientes = forma.venta ? q : QByteArray("0");
        lineas += QByteArray(i ? ", " : "") + "('01', '01', 'FC', $1, " + n + ", $2, '01', '01', " +
                  art + ", 'UND', " + q + ", 100, 100, " + neto + ", 60, " + costo + ", 'N', " +
                  estado + ", 100 * " + q + ", 100 * " + q + ", 18 * " + q + ", 100, " +
                  entregadas + ", 0, 0, 'N', 0, 0, 0, " + pendientes + ", " +
                  (forma.venta ? "18" : "0") + ", 0, 'N', 0" +
                  (forma.venta ? ", 'L1', 'S1'" : "") + ")";
        // Inventory lines: $1 number, $2 date, then quantity and cost total of each line.
        const QByteArray qi = "$" + QByteArray::number(3 + 2 * i);
        const QByteArray ci = "$" + QByteArray::number(4 + 2 * i);
        inventario += QByteArray(i ? ", " : "") + "('01', '01', 'FC', $1, " + n +
                      ", $2, '01', '01', " + art + ", 'UND', " + qi + ", 60, " + ci + ", " + ci +
                      ", 'A', 0, 0)";
        casos += " when " + art + " then cast($" + n + " as numeric)";
        articulos += QByteArray(i ? ", " : "") + art;
    }
    // $3 net, $4 cost, $5 gross, $6 tax, $7 cost; a sale's, $8 the invoice's reference.
    QByteArray contables =
        "insert into facturas_detalle_contable (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
        " tdc_item, tdc_fecha, cat_codigo, tdc_debito, tdc_credito, tdc_estado" +
        QByteArray(forma.venta ? ", tdc_referencia" : "") + ") values ";
    if (forma.venta) {
        // By income account: cash and the customer type's premium account debited, cost of
        // sales, tax, the sub-line's income and stock credited, each naming the invoice.
        const char* filas[][3] = {{"1101", "$3", "0"}, {"1104", "0", "0"}, {"5102", "$4", "0"},
                                  {"2201", "0", "$6"}, {"4105", "0", "$5"}, {"1301", "0", "$7"}};
        for (int i = 0; i < 6; ++i)
            contables += QByteArray(i ? ", " : "") + "('01', '01', 'FC', $1, " +
                         QByteArray::number(i + 1) + ", $2, '" + filas[i][0] + "', " +
                         filas[i][1] + ", " + filas[i][2] + ", " + estado + ", $8)";
    } else {
        const char* cuentas[] = {"1101", "5102", "4101", "2201", "1301"};
        for (int i = 0; i < 5; ++i)
            contables += QByteArray(i ? ", " : "") + "('01', '01', 'FC', $1, " +
                         QByteArray::number(i + 1) + ", $2, '" + cuentas[i] + "', " +
                         (i < 2 ? QByteArray("$" + QByteArray::number(3 + i) + ", 0")
                                : QByteArray("0, $" + QByteArray::number(3 + i))) +
                         ", " + estado + ")";
    }
    const QByteArray columnasEncabezado =
        "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_fecha,"
        " clt_codigo, clt_nombres, ven_codigo, cpa_codigo, caj_codigo, mon_codigo, mon_tasa,"
        " ncf_codigo, fac_ncf, fac_bruto, fac_subtotal, fac_impuesto, fac_neto, fac_costo,"
        " fac_estado, fac_ind_impresa, usr_codigo, usr_codigo_add, fecha_add, hora_add,"
        " fac_descuento, ven_comision, fac_tipo_precio" +
        QByteArray(forma.venta ? ", fac_concepto" : "") + ")";
    const QByteArray concepto = forma.venta ? ", 'VENTA PUNTO DE VENTA'" : "";
    const QByteArray numero =
        "update secuencia_documentos_loc set tdo_secuencia = coalesce(tdo_secuencia, 0) + 1"
        " where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = 'FC'"
        " returning tdo_secuencia";
    // The NCF within its range, the counter marked started; then the NCF type marked in use
    // (a no-op once it is), as the program draws it.
    const QByteArray ncf =
        postgres ? "update clases_documentos_localidad set ncf_secuencia ="
                   " lpad(cast(cast(ncf_secuencia as bigint) + 1 as text), 8, '0'),"
                   " cdl_estado = 'I'"
                   " where cia_codigo = '01' and cld_codigo = 'FT' and loc_codigo = '01'"
                   " and ncf_codigo = $1 and ncf_secuencia_final > cast(ncf_secuencia as bigint)"
                   " returning ncf_secuencia"
                 : "update clases_documentos_localidad set ncf_secuencia ="
                   " substr('00000000' || (cast(ncf_secuencia as integer) + 1), -8),"
                   " cdl_estado = 'I'"
                   " where cia_codigo = '01' and cld_codigo = 'FT' and loc_codigo = '01'"
                   " and ncf_codigo = $1 and ncf_secuencia_final > cast(ncf_secuencia as integer)"
                   " returning ncf_secuencia";
    const QByteArray tipoEnUso =
        "update comprobantes_fiscales set ncf_estado = 'I' where cia_codigo = '01'"
        " and ncf_codigo = $1 and coalesce(ncf_estado, '') <> 'I'";
    // On PostgreSQL the header takes the number and the NCF from their counters in its own
    // statement ($1 the NCF class, $2 the date, $3 to $6 gross, tax, net, cost), one round trip
    // under the counters' locks; the rest after it goes without waiting, with the commit.
    const QByteArray encabezado =
        postgres ? QByteArray("with n as (" + numero + "), f as (" + ncf + "), t as (" +
                              tipoEnUso + " and exists (select 1 from f)) " + columnasEncabezado +
                       " select '01', '01', 'FC', n.tdo_secuencia, cast($2 as date), 'C1',"
                       " 'CLIENTE', 'VE', 'CO', '01', 'RD', 1, $1, substr($1, 1, 3) ||"
                       " f.ncf_secuencia, cast($3 as numeric), cast($3 as numeric),"
                       " cast($4 as numeric), cast($5 as numeric), cast($6 as numeric), " +
                       estado +
                       ", 'N', 'BENCH', 'BENCH', cast($2 as date), '12:00:00', 0, 0, '2'" +
                       concepto + " from n, f returning fac_codigo, fac_ncf")
                 : QByteArray(columnasEncabezado +
                       " values ('01', '01', 'FC', $1, $2, 'C1', 'CLIENTE', 'VE', 'CO', '01',"
                       " 'RD', 1, $3, $4, $5, $5, $6, $7, $8, " +
                       estado + ", 'N', 'BENCH', 'BENCH', $2, '12:00:00', 0, 0, '2'" + concepto +
                       ")");
    const QByteArray claveExistencia =
        " where cia_codigo = '01' and alm_codigo = '01' and tpi_codigo = '01' and art_codigo in (" +
        articulos + ")";
    // The one statement: $1 the NCF class, $2 the date, $3 to $6 gross, tax, net, cost, then
    // quantity, net and cost of each line; every part takes the number from the header's.
    QByteArray unaSentencia;
    if (postgres && !forma.venta) {
        QByteArray filas;
        for (int i = 0; i < forma.lineas; ++i) {
            const QByteArray p = QByteArray::number(7 + 3 * i);
            const QByteArray n = QByteArray::number(8 + 3 * i);
            const QByteArray co = QByteArray::number(9 + 3 * i);
            filas += QByteArray(i ? ", " : "") + "(" + QByteArray::number(i + 1) + ", '" +
                     articulo(base + i).toUtf8() + "', cast($" + p + " as numeric), cast($" + n +
                     " as numeric), cast($" + co + " as numeric))";
        }
        const QByteArray valoresLineas = " (values " + filas + ") v(item, art, q, neto, costo)";
        unaSentencia =
            "with n as (" + numero + "), f as (" + ncf + "), t as (" + tipoEnUso +
            " and exists (select 1 from f)),"
            " h as (" + columnasEncabezado +
            " select '01', '01', 'FC', n.tdo_secuencia, cast($2 as date), 'C1', 'CLIENTE', 'VE',"
            " 'CO', '01', 'RD', 1, $1, substr($1, 1, 3) || f.ncf_secuencia, cast($3 as numeric),"
            " cast($3 as numeric), cast($4 as numeric), cast($5 as numeric), cast($6 as numeric), " +
            estado + ", 'N', 'BENCH', 'BENCH', cast($2 as date), '12:00:00', 0, 0, '2' from n, f"
            " returning fac_codigo, fac_ncf),"
            " d as (insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
            " dfa_item, dfa_fecha, alm_codigo, tpi_codigo, art_codigo, unm_codigo, dfa_cantidad,"
            " dfa_precio, dfa_precio_itbis, dfa_neto, dfa_costo_unitario, dfa_costo_total,"
            " art_despacho_conduce, dfa_estado, dfa_bruto, dfa_subtotal, dfa_impuesto,"
            " dfa_precio_sin_interes, dfa_entregadas, dfa_cantidad_devuelta, dfa_clt_comision,"
            " dfa_debajo_precio_minimo, dfa_descuento, dfa_entregar, dfa_pdescuento,"
            " dfa_pendientes, dfa_porciento_itbis, dfa_proporcion_inicial, dfa_sin_existencia,"
            " ven_comision) select '01', '01', 'FC', h.fac_codigo, v.item, cast($2 as date), '01',"
            " '01', v.art, 'UND', v.q, 100, 100, v.neto, 60, v.costo, 'N', " + estado +
            ", 100 * v.q, 100 * v.q, 18 * v.q, 100, v.q, 0, 0, 'N', 0, 0, 0, 0, 0, 0, 'N', 0"
            " from h," + valoresLineas + "),"
            " cc as (insert into facturas_clientes_contado (cia_codigo, loc_codigo, tdo_codigo,"
            " fac_codigo, clt_codigo, clt_nombres) select '01', '01', 'FC', h.fac_codigo, 'C1',"
            " 'CLIENTE' from h),"
            " fp as (insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo,"
            " fac_codigo, fpa_item, fpa_codigo, fpa_monto, mon_codigo, mon_tasa, fac_fecha,"
            " fpa_estado, caj_codigo, usr_codigo, fpa_monto_cargo, fpa_monto_itbis,"
            " fpa_porciento_cargo, fpa_porciento_itbis) select '01', '01', 'FC', h.fac_codigo, 1,"
            " 'EF', cast($5 as numeric), 'RD', 1, cast($2 as date), 'P', '01', 'BENCH', 0, 0, 0,"
            " 0 from h),"
            " cj as (insert into cuadre_caja_detalle (cia_codigo, loc_codigo, tdo_codigo,"
            " trs_numero, ccd_item, caj_codigo, fpa_codigo, usr_codigo, trs_fecha, trs_hora,"
            " trs_monto, mon_codigo, ccd_estado, cliente_suplidor_beneficiario)"
            " select '01', '01', 'FC', h.fac_codigo, 1, '01', 'EF', 'BENCH', cast($2 as date),"
            " '1200', cast($5 as numeric), 'RD', 'A', 'CLIENTE' from h),"
            " ct as (insert into facturas_detalle_contable (cia_codigo, loc_codigo, tdo_codigo,"
            " fac_codigo, tdc_item, tdc_fecha, cat_codigo, tdc_debito, tdc_credito, tdc_estado)"
            " select '01', '01', 'FC', h.fac_codigo, c.item, cast($2 as date), c.cuenta, c.debito,"
            " c.credito, " + estado + " from h, (values (1, '1101', cast($5 as numeric),"
            " cast(0 as numeric)), (2, '5102', cast($6 as numeric), 0), (3, '4101', 0,"
            " cast($3 as numeric)), (4, '2201', 0, cast($4 as numeric)), (5, '1301', 0,"
            " cast($6 as numeric))) c(item, cuenta, debito, credito)),"
            " pe as (insert into proceso_ejecutado (proceso, cia_codigo, loc_codigo, tdo_codigo,"
            " numero, fecha, hora, usr_codigo, comentario) select 'insertando', '01', '01', 'FC',"
            " h.fac_codigo, cast($2 as date), '12:00:00', 'BENCH', 'Cliente: C1 CLIENTE' from h)" +
            (postear
                 ? QByteArray(
                       ", ti as (insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo,"
                       " tri_codigo, tri_fecha, alm_codigo, tri_costo_bruto, tri_costo_neto,"
                       " tri_estado, fecha_add, hora_add) select '01', '01', 'FC', h.fac_codigo,"
                       " cast($2 as date), '01', cast($6 as numeric), cast($6 as numeric), 'A',"
                       " cast($2 as date), '12:00:00' from h),"
                       " tl as (insert into transacciones_inv_detalle (cia_codigo, loc_codigo,"
                       " tdo_codigo, tri_codigo, dti_item, dti_fecha, alm_codigo, tpi_codigo,"
                       " art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario,"
                       " dti_costo_total, dti_costo_neto, dti_estado, dti_monto_descuento,"
                       " dti_monto_itbis) select '01', '01', 'FC', h.fac_codigo, v.item,"
                       " cast($2 as date), '01', '01', v.art, 'UND', v.q, 60, v.costo, v.costo,"
                       " 'A', 0, 0 from h," + valoresLineas + ")")
                 : QByteArray()) +
            " select fac_codigo, fac_ncf from h";
    }
    return {
        numero,
        ncf,
        encabezado,
        lineas,
        // The walk-in buyer's row every cash invoice carries.
        "insert into facturas_clientes_contado (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
        " clt_codigo, clt_nombres) values ('01', '01', 'FC', $1, 'C1', 'CLIENTE')",
        "insert into facturas_formas_pago (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
        " fpa_item, fpa_codigo, fpa_monto, mon_codigo, mon_tasa, fac_fecha, fpa_estado,"
        " caj_codigo, usr_codigo, fpa_monto_cargo, fpa_monto_itbis, fpa_porciento_cargo,"
        " fpa_porciento_itbis)"
        " values ('01', '01', 'FC', $1, 1, 'EF', $2, 'RD', 1, $3, 'P', '01', 'BENCH', 0, 0, 0,"
        " 0)",
        // The sale's desk line records its shift.
        "insert into cuadre_caja_detalle (cia_codigo, loc_codigo, tdo_codigo, trs_numero, ccd_item,"
        " caj_codigo, fpa_codigo, usr_codigo, trs_fecha, trs_hora, trs_monto, mon_codigo,"
        " ccd_estado, cliente_suplidor_beneficiario" +
            QByteArray(forma.venta ? ", ccd_turno" : "") +
            ") values ('01', '01', 'FC', $1, 1, '01', 'EF', 'BENCH', $2, '1200', $3, 'RD', 'A',"
            " 'CLIENTE'" +
            QByteArray(forma.venta ? ", '1'" : "") + ")",
        contables,
        "insert into proceso_ejecutado (proceso, cia_codigo, loc_codigo, tdo_codigo, numero, fecha,"
        " hora, usr_codigo, comentario)"
        " values ('insertando', '01', '01', 'FC', $1, $2, '12:00:00', 'BENCH',"
        " 'Cliente: C1 CLIENTE')",
        // The stock rows locked in key order, as the posting locks them, and moved by one
        // statement that gives back what each row left.
        "update articulos_almacen set ara_existencia = coalesce(ara_existencia, 0) - case"
        " art_codigo" + casos + " end, ara_fecha_fin_existencia = case when"
        " coalesce(ara_existencia, 0) - case art_codigo" + casos + " end <= 0 then current_date"
        " else ara_fecha_fin_existencia end, ara_backorder = case when ara_backorder > 0 then"
        " ara_backorder else 0 end" + claveExistencia +
            (postgres ? " and art_codigo in (select art_codigo from articulos_almacen" +
                            claveExistencia + " order by art_codigo for update)"
                      : QByteArray()) +
            " returning art_codigo, ara_existencia",
        "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha,"
        " alm_codigo, tri_costo_bruto, tri_costo_neto, tri_estado, fecha_add, hora_add)"
        " values ('01', '01', 'FC', $1, $2, '01', $3, $3, 'A', $2, '12:00:00')",
        inventario,
        tipoEnUso,
        // Prepared only where it is run: SQLite has no data-modifying "with".
        unaSentencia.isEmpty() ? QByteArray("select 1") : unaSentencia,
    };
}

struct Entorno : bench::BaseDatos {
    explicit Entorno(db::Engine m) : bench::BaseDatos(m)
    {
        gs_loc_codigo = "01";
        gs_usr_codigo = "BENCH";
        gs_mon_codigo = "RD";
        gs_loc_tipo_impresion = "adm";
        gb_loc_ind_ncf = true;
        db::Connection& cx = c();
        cx.execRaw(
            "update tipos_documentos set tdo_ind_ncf = 'S', tdo_ind_cuadre_caja = 'S',"
            " tdo_ediario_banco = 'E', cat_codigo = '4101' where tdo_codigo = 'FC'");
        cx.execRaw("delete from parametros_fac");
        cx.execRaw(
            "insert into parametros_fac (cia_codigo, par_fpa_codigo, par_facturar_pvta)"
            " values ('01', 'EF', 'S')");
        cx.execRaw("delete from parametros_con");
        cx.execRaw(
            "insert into parametros_con (cia_codigo, cat_efectivo, cat_itbis_retenido,"
            " cat_inventario, cat_costo_ventas_contado) values ('01', '1101', '2201',"
            " '1301', '5102')");
        // The payment form's own account takes the cash debit of the accounts by income account.
        cx.execRaw("delete from formas_pago where cia_codigo = '01' and fpa_codigo = 'EF'");
        cx.execRaw(
            "insert into formas_pago (cia_codigo, fpa_codigo, fpa_descripcion, cat_codigo)"
            " values ('01', 'EF', 'EFECTIVO', '1101')");
        cx.execRaw(
            "insert into clientes (cia_codigo, clt_codigo, clt_nombres)"
            " values ('01', 'C1', 'CLIENTE')");
        cx.execRaw("update localidades set loc_ind_ncf = 'S'");
        cx.execRaw(
            "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion,"
            " ncf_ind_credito_fiscal) values ('01', '" +
            kTipoNCF + "', 'CONSUMO', 'N')");
        cx.execRaw(
            "insert into clases_documentos_localidad (cia_codigo, cld_codigo, loc_codigo,"
            " ncf_codigo, ncf_secuencia, ncf_secuencia_final) values ('01', 'FT', '01', '" +
            kTipoNCF + "', '00000000', 99999999)");
        // What the posting needs: the articles with their stock, a collector, the condition.
        bench::llenar(cx,
                      "insert into articulos (cia_codigo, tpi_codigo, art_codigo,"
                      " art_descripcion, unm_codigo, art_controla_existencia)",
                      kLineas * kEstaciones, 6, [](int i) {
                          return QVariantList{"01",        "01",
                                              articulo(i), QString("ARTICULO " + articulo(i)),
                                              "UND",       "S"};
                      });
        bench::llenar(cx,
                      "insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo,"
                      " art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo)",
                      kLineas * kEstaciones, 7, [](int i) {
                          return QVariantList{"01", "01", "01", articulo(i), 1e9, 60.0, 60.0};
                      });
        cx.execRaw("delete from parametros_cxc");
        cx.execRaw(
            "insert into parametros_cxc (cia_codigo, par_cob_codigo, tdo_nc, tdo_nd)"
            " values ('01', 'CO', 'NC', 'ND')");
        cx.execRaw("delete from condiciones_pago where cia_codigo = '01' and cpa_codigo = 'CO'");
        cx.execRaw(
            "insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_dias)"
            " values ('01', 'CO', 0)");
        // The point of sale's accounts by income account: the articles' sub-line with its income
        // account, the customer's type with its premium account.
        cx.execRaw("update articulos set lin_codigo = 'L1', sbl_codigo = 'S1'");
        cx.execRaw(
            "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion,"
            " cat_ingreso) values ('01', 'L1', 'S1', 'SUBLINEA', '4105')");
        cx.execRaw(
            "insert into tipos_clientes (cia_codigo, tcl_codigo, tcl_descripcion, cat_codigo,"
            " cat_codigo_prima) values ('01', 'TC', 'TIPO', '1102', '1104')");
        cx.execRaw("update clientes set tcl_codigo = 'TC' where clt_codigo = 'C1'");
        // Posted at once by the point of sale's save.
        cx.execRaw("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'FC'");
        historial();
        estadisticas();
    }

    // A shop's earlier invoices, under a type of their own: with empty tables the server would
    // plan the invoice's reads and updates for an empty table (a full read) and keep that plan
    // while the tables grow, each invoice costing more than the one before on both sides.
    void historial()
    {
        db::Connection& cx = c();
        cx.execRaw(
            "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion)"
            " values ('01', 'FH', 'HISTORIAL')");
        bench::llenar(cx,
                      "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo,"
                      " fac_fecha, clt_codigo, fac_estado)",
                      kHistorial, 7, [](int i) {
                          return QVariantList{"01", "01", "FH", i + 1, QDate(2026, 4, 1), "C1",
                                              "A"};
                      });
        bench::llenar(cx,
                      "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo,"
                      " fac_codigo, dfa_item, alm_codigo, tpi_codigo, art_codigo, dfa_cantidad,"
                      " dfa_estado)",
                      kHistorial * kLineas, 10, [](int i) {
                          return QVariantList{"01",         "01", "FH", i / kLineas + 1,
                                              i % kLineas + 1, "01", "01",
                                              articulo(i % kLineas), 1, "A"};
                      });
        bench::llenar(cx,
                      "insert into facturas_detalle_contable (cia_codigo, loc_codigo, tdo_codigo,"
                      " fac_codigo, tdc_item, cat_codigo, tdc_debito, tdc_credito, tdc_estado)",
                      kHistorial * 2, 9, [](int i) {
                          return QVariantList{"01", "01", "FH", i / 2 + 1, i % 2 + 1,
                                              i % 2 ? "4101" : "1101", i % 2 ? 0.0 : 118.0,
                                              i % 2 ? 118.0 : 0.0, "A"};
                      });
    }

    // Every invoice has accounting lines and each balances.
    bool contablesCuadran(int facturas)
    {
        db::Query q(c(),
                    "select count(*) as n from (select fac_codigo from facturas_detalle_contable"
                    " where tdo_codigo = 'FC' group by fac_codigo"
                    " having abs(sum(tdc_debito) - sum(tdc_credito)) < 0.005) x");
        q.open();
        return q.dbl("n") == facturas;
    }

    // What a side wrote, to compare with the other side's: every row of the tables an invoice's
    // save and posting write, without the columns that hold the moment or the number a
    // workstation happened to draw (sorted: with 8 connections the numbers fall differently),
    // and how many rows every other table holds.
    QStringList filasEscritas()
    {
        static const QSet<QString> fuera{"fecha_add", "hora_add", "fecha_mod", "hora_mod",
                                         "trs_hora",  "fecha",    "hora",     "fac_codigo",
                                         "tri_codigo", "trs_numero", "numero", "fac_ncf"};
        static const QSet<QString> enteras{
            "facturas",         "facturas_detalle",          "facturas_clientes_contado",
            "facturas_formas_pago", "cuadre_caja_detalle",   "facturas_detalle_contable",
            "proceso_ejecutado", "transacciones_inv",        "transacciones_inv_detalle",
            "articulos_almacen", "secuencia_documentos_loc", "clases_documentos_localidad"};
        db::Connection& cx = c();
        db::Query t(cx, cx.dialect().isSqlite()
                            ? "select name as tabla from sqlite_master where type = 'table'"
                              " and name not like 'sqlite%' order by name"
                            : "select table_name as tabla from information_schema.tables"
                              " where table_schema = current_schema()"
                              " and table_type = 'BASE TABLE' order by table_name");
        t.open();
        QStringList r;
        for (const db::Row& f : t.rows()) {
            const QString tabla = f.str("tabla").toLower();
            if (!enteras.contains(tabla)) {
                db::Query n(cx, "select count(*) as n from " + tabla);
                n.open();
                r << tabla + " " + QString::number(n.integer("n"));
                continue;
            }
            db::Query q(cx, "select * from " + tabla);
            q.open();
            QStringList filas;
            for (const db::Row& fila : q.rows()) {
                QStringList v;
                for (const QString& col : fila.columnNames()) {
                    const QString nombre = col.toLower();
                    if (fuera.contains(nombre)) continue;
                    const QVariant x = fila.value(col);
                    QString texto;
                    if (x.isNull())
                        texto = "-";
                    else if (x.typeId() == QMetaType::Int || x.typeId() == QMetaType::LongLong ||
                             x.typeId() == QMetaType::Double)
                        texto = QString::number(x.toDouble(), 'f', 6);
                    else
                        texto = x.toString().trimmed().left(
                            x.typeId() == QMetaType::QDate || x.typeId() == QMetaType::QDateTime
                                ? 10
                                : -1);
                    v << nombre + "=" + texto;
                }
                filas << tabla + ": " + v.join(' ');
            }
            filas.sort();
            r << filas;
        }
        return r;
    }

    double existenciaTotal()
    {
        db::Query q(c(), "select sum(ara_existencia) as total from articulos_almacen");
        q.open();
        return q.dbl("total");
    }
};

std::unique_ptr<Entorno> g_entorno;

factura::Factura factura20(int base = 0)
{
    factura::Factura f;
    f.clave.tdo_codigo = "FC";
    factura::Encabezado& h = f.encabezado;
    h.fac_fecha = QDate(2026, 5, 1);
    h.clt_codigo = "C1";
    h.clt_nombres = "CLIENTE";
    h.ven_codigo = "VE";
    h.cpa_codigo = "CO";
    h.caj_codigo = "01";
    h.mon_codigo = "RD";
    h.ncf_codigo = kTipoNCF;
    for (int i = 0; i < kLineas; ++i) {
        factura::Linea l;
        l.alm_codigo = "01";
        l.art_codigo = QString("A%1").arg(i);
        l.unm_codigo = "UND";
        l.dfa_cantidad = 1 + i;
        l.dfa_precio = l.dfa_precio_itbis = 100;
        l.dfa_impuesto = 18 * (1 + i);
        l.dfa_neto = 118 * (1 + i);
        l.dfa_costo_unitario = 60;
        h.fac_bruto += 100 * (1 + i);
        h.fac_impuesto += 18 * (1 + i);
        h.fac_costo += 60 * (1 + i);
        l.art_codigo = articulo(base + i);
        f.lineas << l;
    }
    h.fac_subtotal = h.fac_bruto;
    h.fac_neto = h.fac_subtotal + h.fac_impuesto;
    return f;
}

// One invoice through the engine's own client, the set-based way the engine allows: one
// transaction; with postear the stock moved first (it needs no number), then the number and the
// NCF drawn from their counters, then only the rows that carry the number (on PostgreSQL sent
// without waiting, read with the commit), then one commit. Returns its number and NCF.
std::pair<qint64, QByteArray> grabarYActualizarCrudo(bench::Crudo& k, bool postgres, bool postear,
                                                     bool unaSentencia = false,
                                                     const FormaCruda& forma = {})
{
    const QByteArray fecha = "2026-05-01";
    double bruto = 0, impuesto = 0, costo = 0;
    std::vector<QByteArray> lineas{QByteArray(), fecha};
    std::vector<QByteArray> cantidades;
    for (int i = 0; i < forma.lineas; ++i) {
        bruto += 100 * (1 + i);
        impuesto += 18 * (1 + i);
        costo += 60 * (1 + i);
        lineas.push_back(QByteArray::number(1 + i));
        lineas.push_back(QByteArray::number(118 * (1 + i)));
        lineas.push_back(QByteArray::number(60 * (1 + i)));
        cantidades.push_back(QByteArray::number(1 + i));
    }
    const QByteArray neto = QByteArray::number(bruto + impuesto);
    k.begin();
    if (postear) {
        // The posting's stock check: every line's row there and none left below zero.
        int movidas = 0;
        k.leer(cMover, cantidades, [&movidas](const std::vector<const char*>& fila) {
            if (!fila[1] || std::atof(fila[1]) < 0)
                throw std::runtime_error("existencia insuficiente");
            ++movidas;
        });
        if (movidas != forma.lineas) throw std::runtime_error("sin fila de existencia");
    }
    QByteArray n, ncf;
    if (unaSentencia) {
        std::vector<QByteArray> valores{kTipoNCF.toUtf8(), fecha, QByteArray::number(bruto),
                                        QByteArray::number(impuesto), neto,
                                        QByteArray::number(costo)};
        valores.insert(valores.end(), lineas.begin() + 2, lineas.end());
        const auto f = k.filas(cUnaSentencia, valores);
        if (f.size() != 1) throw std::runtime_error("sin contador");
        k.commit();
        return {f[0][0].toLongLong(), f[0][1]};
    }
    if (postgres) {
        const auto f = k.filas(cEncabezado, {kTipoNCF.toUtf8(), fecha, QByteArray::number(bruto),
                                             QByteArray::number(impuesto), neto,
                                             QByteArray::number(costo)});
        if (f.size() != 1) throw std::runtime_error("sin contador");
        n = f[0][0];
        ncf = f[0][1];
    } else {
        k.run(cNumero, {});
        n = k.primero();
        k.run(cNCF, {kTipoNCF.toUtf8()});
        ncf = kTipoNCF.left(3).toUtf8() + k.primero();
        k.run(cTipoEnUso, {kTipoNCF.toUtf8()});
        k.run(cEncabezado, {n, fecha, kTipoNCF.toUtf8(), ncf, QByteArray::number(bruto),
                            QByteArray::number(impuesto), neto, QByteArray::number(costo)});
    }
    lineas[0] = n;
    k.send(cLineas, lineas);
    k.send(cClienteContado, {n});
    k.send(cPago, {n, neto, fecha});
    k.send(cCaja, {n, fecha, neto});
    std::vector<QByteArray> contables{n, fecha, neto, QByteArray::number(costo),
                                      QByteArray::number(bruto), QByteArray::number(impuesto),
                                      QByteArray::number(costo)};
    if (forma.venta) contables.push_back("FC-" + n);
    k.send(cContables, contables);
    k.send(cBitacora, {n, fecha});
    if (postear) {
        k.send(cInventario, {n, fecha, QByteArray::number(costo)});
        std::vector<QByteArray> inventario{n, fecha};
        for (int i = 0; i < forma.lineas; ++i) {
            inventario.push_back(QByteArray::number(1 + i));
            inventario.push_back(QByteArray::number(60 * (1 + i)));
        }
        k.send(cInventarioLineas, inventario);
    }
    k.commit();
    return {n.toLongLong(), ncf};
}

// The invoice as the single-promissory-note screen hands it over: no seller in the header, one
// on every line, the lines' sub-line (with its income account) known.
factura::Factura factura20Mv()
{
    factura::Factura f = factura20();
    f.encabezado.ven_codigo.clear();
    for (factura::Linea& l : f.lineas) {
        l.ven_codigo = "VE";
        l.lin_codigo = "L1";
        l.sbl_codigo = "S1";
    }
    return f;
}

// Time the document counter stays locked in the invoice save (from the step that draws the
// number to the end of the save, its commit included) and the statements run meanwhile, per
// case.
struct BajoContador {
    double segundos = 0;
    qint64 sentencias = 0;
    int facturas = 0;
};

std::map<std::string, BajoContador>& bajoContador()
{
    static std::map<std::string, BajoContador> b;
    return b;
}

// The sides a case sets side by side.
enum class Lado {
    Crudo,          // the engine's own client, the number drawn and the rows written after it
    CrudoUno,       // the same with the counter and every numbered row in one statement
    Quimbo,         // the invoice save (and its posting in a commit of its own)
    Mv,             // the single-promissory-note save
    Mtr,            // the transport invoice save
    Uno,            // the invoice save with its posting in the save's commit
};

const char* nombreLado(Lado l)
{
    switch (l) {
        case Lado::Crudo:
            return "crudo";
        case Lado::CrudoUno:
            return "crudo1";
        case Lado::Quimbo:
            return "quimbo";
        case Lado::Mv:
            return "mv";
        case Lado::Mtr:
            return "mtr";
        case Lado::Uno:
            return "uno";
    }
    return "";
}

// The workstations' run: the seconds they took, and how many stopped on a failure (the text of
// one of them).
struct Estaciones {
    double segundos = 0;
    int fallidas = 0;
    QString error;
};

// The workstations at work, each given its number: one on the data module's connection, in this
// thread, or each in a thread of its own.
Estaciones correrEstaciones(int estaciones, const std::function<void(int)>& estacion)
{
    Estaciones r;
    std::mutex mu;
    const auto una = [&](int i) {
        try {
            estacion(i);
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> l(mu);
            ++r.fallidas;
            r.error = QString::fromUtf8(e.what());
        }
    };
    const auto t0 = std::chrono::steady_clock::now();
    if (estaciones == 1) {
        una(0);
    } else {
        std::vector<std::thread> hilos;
        for (int i = 0; i < estaciones; ++i) hilos.emplace_back(una, i);
        for (auto& h : hilos) h.join();
    }
    r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

// A workstation's connection: the data module's for one workstation, one of its own (kept in
// propia) for each of several.
db::Connection& conexionEstacion(int i, int estaciones, std::unique_ptr<db::Connection>& propia)
{
    if (estaciones == 1) return g_entorno->c();
    propia = std::make_unique<db::Connection>("estacion" + QString::number(i));
    propia->open(g_entorno->c().params());
    return *propia;
}

// One side's run: its rate and, for the sides that write the same rows, those rows.
struct Corrida {
    double tasa = 0;
    std::string error;
    std::optional<QStringList> filas;
};

// 800 invoices saved by one side on a database of its own. propios: each workstation sells
// articles of its own.
Corrida correrLado(Lado lado, db::Engine m, int estaciones, bool postear, bool propios,
                   const std::string& nombre)
{
    g_entorno.reset();
    g_entorno = std::make_unique<Entorno>(m);
    const db::ConnectionParams params = g_entorno->c().params();
    const bool pg = m == db::Engine::Postgres;
    const bool crudo = lado == Lado::Crudo || lado == Lado::CrudoUno;
    const QString base = pg ? g_entorno->esquemaPg : params.database;
    const double antes = g_entorno->existenciaTotal();
    std::mutex mu;
    std::set<qint64> numeros;
    std::set<QString> ncfs;
    int fallidas = 0;
    QString error;
    BajoContador bajo;
    const auto estacion = [&](int i) {
        const int articulos = propios ? i * kLineas : 0;
        if (crudo) {
            const auto k = bench::crudoPara(pg, base, sentenciasCrudas(pg, articulos, postear));
            for (int n = 0; n < kFacturas / estaciones; ++n) {
                const auto [numero, ncf] =
                    grabarYActualizarCrudo(*k, pg, postear, lado == Lado::CrudoUno);
                std::lock_guard<std::mutex> l(mu);
                numeros.insert(numero);
                ncfs.insert(QString::fromUtf8(ncf));
            }
            return;
        }
        std::unique_ptr<db::Connection> propia;
        db::Connection* cx = &conexionEstacion(i, estaciones, propia);
        for (int n = 0; n < kFacturas / estaciones; ++n) {
            factura::Factura f = lado == Lado::Mv || lado == Lado::Mtr ? factura20Mv()
                                                                       : factura20(articulos);
            // The transport form keeps the seller in the header.
            if (lado == Lado::Mtr) f.encabezado.ven_codigo = "VE";
            EstadoFactura e;
            GrabacionFactura g;
            if (lado == Lado::Mv) OpcionesGrabacionMv(g);
            if (lado == Lado::Mtr) OpcionesGrabacionMTR(g);
            std::chrono::steady_clock::time_point numerada;
            qint64 sentencias = 0;
            g.trasPasoDocumento = [&](GrabadorDocumento::Paso p) {
                if (p != GrabadorDocumento::Paso::Numero) return;
                numerada = std::chrono::steady_clock::now();
                sentencias = cx->statementCount();
            };
            // The posting a unit of work of its own after the save (two commits), as
            // the point of sale posts; or, Uno, in the save's commit: prepared before the
            // number, only its numbered rows after it.
            PosteoAlGrabar posteo;
            if (postear && lado == Lado::Uno) PostearAlGrabar(g, posteo);
            bool ok = GuardarFactura(*cx, f, e, g);
            if (ok && postear && lado != Lado::Uno) {
                db::Transaction t(*cx);
                PostearFactura(*cx, "FC", f.clave.fac_codigo);
                t.commit();
            } else if (postear) {
                ok = ok && posteo.posteada;
            }
            const double bloqueo =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - numerada)
                    .count();
            // The counter's own update is the first statement under its lock.
            sentencias = cx->statementCount() - sentencias + 1;
            std::lock_guard<std::mutex> l(mu);
            if (!ok) ++fallidas;
            numeros.insert(f.clave.fac_codigo);
            ncfs.insert(f.encabezado.fac_ncf);
            bajo.segundos += bloqueo;
            bajo.sentencias += sentencias;
            ++bajo.facturas;
        }
    };
    const Estaciones corrida = correrEstaciones(estaciones, estacion);
    const double segundos = corrida.segundos;
    fallidas += corrida.fallidas;
    if (!corrida.error.isEmpty()) error = corrida.error;
    Corrida r;
    const bool seguidos = !numeros.empty() && *numeros.rbegin() - *numeros.begin() + 1 ==
                                                  static_cast<qint64>(numeros.size());
    // Each invoice takes 210 units of the 20 articles when it is posted.
    const double sale = postear ? 210.0 * kFacturas : 0;
    if (fallidas || numeros.size() != size_t(kFacturas) || ncfs.size() != size_t(kFacturas) ||
        !seguidos)
        r.error = "invoices failed, or numbers or NCFs repeated or skipped " + error.toStdString();
    else if (std::abs(antes - g_entorno->existenciaTotal() - sale) > 0.001)
        r.error = "la existencia final no cuadra";
    else if (!g_entorno->contablesCuadran(kFacturas))
        r.error = "accounting lines missing or debits and credits apart";
    r.tasa = segundos > 0 ? kFacturas / segundos : 0;
    // The sides that write the same rows are compared with each other, every round.
    if (lado != Lado::Mv && lado != Lado::Mtr) r.filas = g_entorno->filasEscritas();
    if (bajo.facturas > 0) bajoContador()[nombre] = bajo;
    g_entorno.reset();
    return r;
}

// The rows each side has and the other has not, the first of each table.
std::string diferencia(const std::string& a, const QStringList& x, const std::string& b,
                       const QStringList& y)
{
    const auto solo = [](const QStringList& p, const QStringList& q) {
        const QSet<QString> otras(q.cbegin(), q.cend());
        QStringList r;
        QSet<QString> tablas;
        for (const QString& f : p) {
            const QString tabla = f.section(':', 0, 0);
            if (otras.contains(f) || tablas.contains(tabla)) continue;
            tablas << tabla;
            r << f;
        }
        return r.join(" / ").toStdString();
    };
    return "filas distintas de " + a + ": " + solo(x, y) + " | " + b + ": " + solo(y, x);
}

// A case's sides, each on a database of its own, one after the other in every repetition, the
// first of them a different one each repetition: each ratio is of two runs next to each other.
void BM_Caso(benchmark::State& state, db::Engine m, int estaciones, bool postear, bool propios,
             std::vector<Lado> lados, const std::string& caso)
{
    static int turno = 0;
    for (auto _ : state) {
        const size_t primero = size_t(turno++) % lados.size();
        std::string referencia;
        QStringList filasReferencia;
        for (size_t i = 0; i < lados.size(); ++i) {
            const Lado lado = lados[(primero + i) % lados.size()];
            const std::string nombre = caso + "/" + nombreLado(lado);
            const Corrida r = correrLado(lado, m, estaciones, postear, propios, nombre);
            if (!r.error.empty()) {
                std::fprintf(stderr, "%s: %s\n", nombre.c_str(), r.error.c_str());
                state.SkipWithError(r.error.c_str());
                return;
            }
            bench::anotar(nombre, r.tasa);
            state.counters[std::string(nombreLado(lado)) + "/s"] = r.tasa;
            if (!r.filas) continue;
            if (referencia.empty()) {
                referencia = nombreLado(lado);
                filasReferencia = *r.filas;
            } else if (*r.filas != filasReferencia) {
                const std::string d =
                    diferencia(referencia, filasReferencia, nombreLado(lado), *r.filas);
                std::fprintf(stderr, "%s: %s\n", caso.c_str(), d.c_str());
                state.SkipWithError(d.c_str());
                return;
            }
        }
    }
}

// ---- A point-of-sale sale of 10 lines, beside the invoice save of the same sale ----

constexpr int kVentas = 400;
constexpr int kLineasVenta = 10;

pvta::ContextoGrabacion contextoVenta()
{
    pvta::ContextoGrabacion k;
    k.almacen = "01";
    k.cpa_codigo = "CO";
    k.itbis = {false, true, "01", "S"};
    return k;
}

pvta::VentaPvta venta10()
{
    pvta::VentaPvta v;
    v.tdo_codigo = "FC";
    v.fecha = QDate(2026, 5, 1);
    v.clt_codigo = "C1";
    v.cliente = "CLIENTE";
    v.ven_codigo = "VE";
    v.caj_codigo = "01";
    v.caj_turno = "1";
    v.ncf_codigo = kTipoNCF;
    for (int i = 0; i < kLineasVenta; ++i) {
        pvta::LineaPvta l;
        l.art_codigo = articulo(i);
        l.descripcion = "ARTICULO " + articulo(i);
        l.cantidad = 1 + i;
        l.precio = 100;
        l.costo = 60;
        l.unm_codigo = "UND";
        l.indImpuesto = "S";
        l.porcientoItbis = 18;
        l.lin_codigo = "L1";
        l.sbl_codigo = "S1";
        pvta::CalcularLineaPvta(l, contextoVenta().itbis);
        v.lineas << l;
    }
    v.totales = pvta::SumarTotalesPvta(v.lineas);
    return v;
}

// The same sale as an invoice of the invoice screen.
factura::Factura factura10()
{
    factura::Factura f = factura20();
    f.lineas = f.lineas.mid(0, kLineasVenta);
    factura::Encabezado& h = f.encabezado;
    h.fac_bruto = h.fac_impuesto = h.fac_costo = 0;
    for (factura::Linea& l : f.lineas) {
        l.lin_codigo = "L1";
        l.sbl_codigo = "S1";
        h.fac_bruto += l.dfa_precio * l.dfa_cantidad;
        h.fac_impuesto += l.dfa_impuesto;
        h.fac_costo += l.dfa_costo_unitario * l.dfa_cantidad;
    }
    h.fac_subtotal = h.fac_bruto;
    h.fac_neto = h.fac_subtotal + h.fac_impuesto;
    return f;
}

// The sides of the point-of-sale case: the invoice save and posting of the sale, the point of
// sale's own save, and the engine's own client writing the rows the point of sale writes.
enum class LadoVenta { Factura, Pvta, Crudo };

const char* nombreLadoVenta(LadoVenta l)
{
    return l == LadoVenta::Pvta ? "pvta" : l == LadoVenta::Crudo ? "crudo" : "factura";
}

// 400 sales saved and posted by one side on a database of its own.
Corrida correrVenta(LadoVenta lado, db::Engine m, int estaciones)
{
    g_entorno.reset();
    g_entorno = std::make_unique<Entorno>(m);
    const db::ConnectionParams params = g_entorno->c().params();
    const bool pg = m == db::Engine::Postgres;
    const double antes = g_entorno->existenciaTotal();
    std::mutex mu;
    std::set<qint64> numeros;
    int fallidas = 0;
    QString error;
    const FormaCruda venta{kLineasVenta, true};
    const auto estacion = [&](int i) {
        if (lado == LadoVenta::Crudo) {
            const auto k = bench::crudoPara(pg, pg ? g_entorno->esquemaPg : params.database,
                                            sentenciasCrudas(pg, 0, true, venta));
            for (int n = 0; n < kVentas / estaciones; ++n) {
                const qint64 numero = grabarYActualizarCrudo(*k, pg, true, false, venta).first;
                std::lock_guard<std::mutex> l(mu);
                numeros.insert(numero);
            }
            return;
        }
        std::unique_ptr<db::Connection> propia;
        db::Connection* cx = &conexionEstacion(i, estaciones, propia);
        for (int n = 0; n < kVentas / estaciones; ++n) {
            qint64 numero = 0;
            bool ok = false;
            if (lado == LadoVenta::Pvta) {
                pvta::VentaPvta v = venta10();
                const pvta::ResultadoGrabacion r =
                    pvta::GrabarVentaPvta(*cx, v, contextoVenta());
                ok = r.grabada && r.posteada;
                numero = v.fac_codigo;
            } else {
                factura::Factura f = factura10();
                EstadoFactura e;
                GrabacionFactura g;
                ok = GuardarFactura(*cx, f, e, g);
                if (ok) {
                    db::Transaction t(*cx);
                    ActualizarFactura(*cx, "FC", f.clave.fac_codigo);
                    t.commit();
                }
                numero = f.clave.fac_codigo;
            }
            std::lock_guard<std::mutex> l(mu);
            if (!ok) ++fallidas;
            numeros.insert(numero);
        }
    };
    const Estaciones corrida = correrEstaciones(estaciones, estacion);
    const double segundos = corrida.segundos;
    fallidas += corrida.fallidas;
    if (!corrida.error.isEmpty()) error = corrida.error;
    Corrida r;
    // Each sale takes 55 units of the 10 articles when it is posted.
    const double sale = 55.0 * kVentas;
    if (fallidas || numeros.size() != size_t(kVentas))
        r.error = "sales failed or numbers repeated " + error.toStdString();
    else if (std::abs(antes - g_entorno->existenciaTotal() - sale) > 0.001)
        r.error = "la existencia final no cuadra";
    r.tasa = segundos > 0 ? kVentas / segundos : 0;
    // The point of sale's rows against the raw side's, every round.
    if (lado != LadoVenta::Factura) r.filas = g_entorno->filasEscritas();
    g_entorno.reset();
    return r;
}

// The point-of-sale sale beside the invoice save of the same sale, alternating as BM_Caso does.
void BM_CasoVenta(benchmark::State& state, db::Engine m, int estaciones,
                  std::vector<LadoVenta> lados, const std::string& caso)
{
    static int turno = 0;
    for (auto _ : state) {
        const size_t primero = size_t(turno++) % lados.size();
        std::optional<QStringList> filasReferencia;
        for (size_t i = 0; i < lados.size(); ++i) {
            const LadoVenta lado = lados[(primero + i) % lados.size()];
            const std::string nombre = caso + "/" + nombreLadoVenta(lado);
            const Corrida r = correrVenta(lado, m, estaciones);
            if (!r.error.empty()) {
                std::fprintf(stderr, "%s: %s\n", nombre.c_str(), r.error.c_str());
                state.SkipWithError(r.error.c_str());
                return;
            }
            bench::anotar(nombre, r.tasa);
            state.counters[std::string(nombreLadoVenta(lado)) + "/s"] = r.tasa;
            if (!r.filas) continue;
            if (!filasReferencia) {
                filasReferencia = r.filas;
            } else if (*r.filas != *filasReferencia) {
                const std::string d = diferencia("pvta/crudo", *filasReferencia,
                                                 nombreLadoVenta(lado), *r.filas);
                std::fprintf(stderr, "%s: %s\n", caso.c_str(), d.c_str());
                state.SkipWithError(d.c_str());
                return;
            }
        }
    }
}

// The single-promissory-note save beside the invoice save and the raw client of the same invoice.
void imprimirRazonesMv()
{
    std::printf("\ncaso                                       crudo/s    quimbo/s        mv/s"
                "  mv/quimbo [menor..mayor] n      mv/crudo [menor..mayor] n\n");
    for (const auto& [nombre, v] : bench::rondas()) {
        const auto barra = nombre.rfind("/mv");
        if (barra == std::string::npos || barra + 3 != nombre.size()) continue;
        const std::string caso = nombre.substr(0, barra);
        if (!bench::rondas().contains(caso + "/quimbo") || !bench::rondas().contains(caso + "/crudo"))
            continue;
        std::printf("%-40s %11.1f %11.1f %11.1f  %s  %s\n", caso.c_str(),
                    bench::tasa(caso + "/crudo"), bench::tasa(caso + "/quimbo"),
                    bench::tasa(nombre),
                    bench::textoRazon(bench::razon(nombre, caso + "/quimbo")).c_str(),
                    bench::textoRazon(bench::razon(nombre, caso + "/crudo")).c_str());
    }
}

// One connection beside 8 (selling the same articles, and each its own), both sides; the 8
// connections of the program beside the raw side's own 8, which the counter row caps too, and
// beside the raw side's one connection, which it does not; then the document counter's lock
// in the invoice save.
void imprimirConexiones()
{
    std::printf("\ncaso                                   lado      1 conexión/s   8 mismos/s  x1"
                "   8 propios/s  x1\n");
    for (const std::string caso : {"GrabarFacturas", "GrabarYActualizarFacturas"}) {
        for (const std::string lado : {"crudo", "crudo1", "quimbo", "uno"}) {
            const double uno = bench::tasa(caso + "/PostgreSQL/" + lado);
            const double mismos = bench::tasa(caso + "/PostgreSQL/8conexiones/" + lado);
            const double propios = bench::tasa(caso + "/PostgreSQL/8conexiones/propios/" + lado);
            if (uno <= 0) continue;
            std::printf("%-38s %-8s %12.1f %12.1f %5.2f %12.1f %5.2f\n", caso.c_str(),
                        lado.c_str(), uno, mismos, mismos / uno, propios, propios / uno);
        }
    }
    // Beside the raw sides of the same case (run next to it), and beside the raw side's one
    // connection (another case, run at another moment).
    std::printf("\ncaso (8 conexiones de quimbo)                         sobre 8 crudas"
                " [menor..mayor] n   sobre 8 crudas en una sentencia [menor..mayor] n"
                "   sobre 1 cruda [menor..mayor] n\n");
    for (const std::string caso : {"GrabarFacturas", "GrabarYActualizarFacturas"})
        for (const std::string ocho : {"/PostgreSQL/8conexiones/", "/PostgreSQL/8conexiones/propios/"})
            for (const std::string lado : {"quimbo", "uno"}) {
                const std::string nombre = caso + ocho + lado;
                if (!bench::rondas().contains(nombre)) continue;
                std::printf("%-52s %s   %s   %s\n", nombre.c_str(),
                            bench::textoRazon(bench::razon(nombre, caso + ocho + "crudo")).c_str(),
                            bench::textoRazon(bench::razon(nombre, caso + ocho + "crudo1")).c_str(),
                            bench::textoRazon(bench::razon(nombre, caso + "/PostgreSQL/crudo"))
                                .c_str());
            }
    std::printf("\ncaso                                                  ms bajo el contador"
                "  sentencias\n");
    for (const auto& [nombre, b] : bajoContador())
        std::printf("%-54s %19.3f %11.1f\n", nombre.c_str(), 1000 * b.segundos / b.facturas,
                    double(b.sentencias) / b.facturas);
}

// The save and posting in two commits (as the point of sale) beside the same in one commit, and
// each beside the raw client.
void imprimirRazonesUno()
{
    std::printf("\ncaso                                                 crudo/s  dos commits/s  uno/s"
                "  dos/crudo [menor..mayor] n  uno/crudo [menor..mayor] n\n");
    for (const auto& [nombre, v] : bench::rondas()) {
        const auto barra = nombre.rfind("/uno");
        if (barra == std::string::npos || barra + 4 != nombre.size()) continue;
        const std::string caso = nombre.substr(0, barra);
        if (!bench::rondas().contains(caso + "/quimbo") || !bench::rondas().contains(caso + "/crudo"))
            continue;
        std::printf("%-50s %9.1f %13.1f %6.1f  %s  %s\n", caso.c_str(),
                    bench::tasa(caso + "/crudo"), bench::tasa(caso + "/quimbo"),
                    bench::tasa(nombre),
                    bench::textoRazon(bench::razon(caso + "/quimbo", caso + "/crudo")).c_str(),
                    bench::textoRazon(bench::razon(nombre, caso + "/crudo")).c_str());
    }
}

// The point-of-sale sale beside the invoice save of the same sale and beside the raw client
// writing the point of sale's rows.
void imprimirRazonesVenta()
{
    std::printf("\ncaso                                     factura/s      pvta/s     crudo/s"
                "  pvta/factura [menor..mayor] n  pvta/crudo [menor..mayor] n\n");
    for (const auto& [nombre, v] : bench::rondas()) {
        const auto barra = nombre.rfind("/factura");
        if (barra == std::string::npos || barra + 8 != nombre.size()) continue;
        const std::string caso = nombre.substr(0, barra);
        if (!bench::rondas().contains(caso + "/pvta")) continue;
        std::printf("%-40s %11.1f %11.1f %11.1f  %s  %s\n", caso.c_str(), bench::tasa(nombre),
                    bench::tasa(caso + "/pvta"), bench::tasa(caso + "/crudo"),
                    bench::textoRazon(bench::razon(caso + "/pvta", nombre)).c_str(),
                    bench::textoRazon(bench::razon(caso + "/pvta", caso + "/crudo")).c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::setMessages(std::make_shared<ui::ConsoleMessages>());
    registrarEsquemas(schema::Registro::global());
    const auto registrar = [](const std::string& caso, db::Engine m, int estaciones, bool postear,
                              bool propios, std::vector<Lado> lados) {
        benchmark::RegisterBenchmark(caso.c_str(), BM_Caso, m, estaciones, postear, propios,
                                     std::move(lados), caso)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    std::vector<std::pair<std::string, int>> casos{{"SQLite", 1}};
    const bool pg = !qEnvironmentVariableIsEmpty("QUIMBO_PG_DSN");
    if (pg)
        casos.insert(casos.end(), {{"PostgreSQL", 1}, {"PostgreSQL/8conexiones", kEstaciones}});
    for (const auto& [caso, estaciones] : casos) {
        const db::Engine m = caso == "SQLite" ? db::Engine::Sqlite : db::Engine::Postgres;
        const bool enPg = m == db::Engine::Postgres;
        std::vector<Lado> guardar{Lado::Crudo, Lado::Quimbo, Lado::Mv, Lado::Mtr};
        std::vector<Lado> postear{Lado::Crudo, Lado::Quimbo, Lado::Uno};
        if (enPg) {
            guardar.push_back(Lado::CrudoUno);
            postear.push_back(Lado::CrudoUno);
        }
        registrar("GrabarFacturas/" + caso, m, estaciones, false, false, guardar);
        registrar("GrabarYActualizarFacturas/" + caso, m, estaciones, true, false, postear);
    }
    // The same workstations each selling 20 articles of their own: only the counters are shared.
    if (pg) {
        registrar("GrabarFacturas/PostgreSQL/8conexiones/propios", db::Engine::Postgres,
                  kEstaciones, false, true, {Lado::Crudo, Lado::CrudoUno, Lado::Quimbo});
        registrar("GrabarYActualizarFacturas/PostgreSQL/8conexiones/propios", db::Engine::Postgres,
                  kEstaciones, true, true, {Lado::Crudo, Lado::CrudoUno, Lado::Quimbo, Lado::Uno});
    }
    for (const auto& [caso, estaciones] : casos) {
        const db::Engine m = caso == "SQLite" ? db::Engine::Sqlite : db::Engine::Postgres;
        const std::string nombre = "GrabarYActualizarVenta10/" + caso;
        benchmark::RegisterBenchmark(nombre.c_str(), BM_CasoVenta, m, estaciones,
                                     std::vector<LadoVenta>{LadoVenta::Factura, LadoVenta::Pvta,
                                                            LadoVenta::Crudo},
                                     nombre)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::imprimirRazones();
    imprimirConexiones();
    imprimirRazonesMv();
    imprimirRazonesUno();
    imprimirRazonesVenta();
    return 0;
}
