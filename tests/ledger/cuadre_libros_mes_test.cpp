// The writers' table, the books' month (see ledger/cuadre_escritores.h and ledger/cuadre_libros_mes.h):
// one drawn month per seed in which the writers of money run interleaved on the same customers,
// suppliers, articles and bank accounts, after which the accountant's question is asked: does
// each control account equal, in pesos and to the cent, what its subledger says is owed, held or
// banked? The expected figures are worked here from the subledger's rows (open rows at the rate
// each was booked at, stock at its average) and from what the row typed, never by the program's
// own rule.
#include "ledger/cuadre_libros_mes.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "core/context/globals.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_ventas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"

namespace cuadre_libros_mes {

void CuadreLibrosMes::SetUp()
{
    CuadreAuditorCxpPagos::SetUp();
    if (HasFatalFailure()) return;
    // The month's location finances: agreements book what they add unearned on 2301.
    financiera_ = gb_loc_financiera;
    gb_loc_financiera = true;
    ejecutar("update localidades set loc_tipo_financiera = 'S' where loc_codigo = '01'");
    // Customers of two types with accounts of their own and one without.
    prueba::clienteCompleto(c(), {.clt = "C2", .tcl = "TD"});
    prueba::clienteCompleto(c(), {.clt = "C3", .tcl = "TN"});
    ejecutar("update clientes set clt_estado = 'A', clt_balance = 0");
    ejecutar("update tipos_clientes set cat_codigo_prima = '1107' where tcl_codigo = 'TC'");
    ejecutar("update tipos_clientes set cat_codigo = '1104', cat_codigo_prima = '1105'"
             " where tcl_codigo = 'TD'");
    ejecutar("update tipos_clientes set cat_codigo = '', cat_codigo_prima = ''"
             " where tcl_codigo = 'TN'");
    ejecutar("delete from transacciones_cxc");  // the invoice fixture's advance: no ledger line
    // Cash on 1001, apart from the bank's 1101.
    ejecutar("update parametros_con set cat_efectivo = '1001', cat_intereses_nopercibidos = '2301',"
             " cat_intereses_percibidos = '4401', cat_otros_ingresos = '4104'");
    ejecutar("update formas_pago set cat_codigo = '1001' where fpa_codigo = 'EF'");
    // A non-stock article the invoices sell: the month's stock is what purchasing moved.
    prueba::lineaSubLinea(c(), {.lin = "L3", .sbl = "S3"});
    prueba::articulo(c(), {.art = "V1", .lin = "L3", .sbl = "S3", .existencias = {{"01", 0}}});
    ejecutar("update articulos set art_controla_existencia = 'N', art_ind_facturable = 'S'"
             " where art_codigo = 'V1'");
    prueba::almacen(c(), "02");
    ejecutar("update articulos_almacen set ara_existencia = 0, ara_costo_promedio = 0");
    ejecutar("update articulos set art_controla_existencia = 'S', art_ind_facturable = 'S'"
             " where art_codigo in ('A1', 'A2', 'A3')");

    // Returns DV of credit sales and DE of cash ones (DC returns purchases).
    cuadre_ventas::TiposDevolucion(c(), "DE");
    // Receipts RI into the desk, agreements AC, collectors' batches LC posted into receipts.
    prueba::puestoVenta(c(), {});
    ejecutar("delete from tipos_documentos where tdo_codigo in ('RI', 'AC', 'NR', 'LC')");
    ejecutar("delete from secuencia_documentos_loc where tdo_codigo in ('RI', 'AC', 'NR', 'LC')");
    prueba::tipoDocumento(c(), {.tdo = "RI", .tipo = "RI", .debitoCredito = "C"});
    prueba::tipoDocumento(c(), {.tdo = "LC", .tipo = "RI", .debitoCredito = "C"});
    prueba::tipoDocumento(c(), {.tdo = "AC", .tipo = "FT"});
    prueba::tipoDocumento(c(), {.tdo = "NR", .tipo = "NC", .debitoCredito = "C"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_cxp = 'N'"
             " where tdo_codigo in ('RI', 'LC', 'AC', 'NR')");
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', tdo_presentar_desglose = 'N',"
             " tdo_ind_cuadre_caja = 'S', cat_codigo = '1001' where tdo_codigo = 'RI'");
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'LC'");
    // An agreement books what it adds (interest, on 4401 in a location that does not finance)
    // or forgives (sales discounts, 4105) over what it replaces.
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'AC'");
    ejecutar("update parametros_con set cat_descto_ventas = '4105'");
    prueba::siFalta(c(), "parametros_cxc", {{"cia_codigo", "01"}}, {});
    ejecutar("update parametros_cxc set par_cob_codigo = 'CO', tdo_ri = 'RI',"
             " tdo_recibo_cobrador = 'LC', tdo_acuerdo_pago = 'AC', tdo_nc = 'NR',"
             " par_cargos_auto = 'N', par_descuentos_auto = 'N'");
    ejecutar("update parametros_fac set par_fpa_codigo = 'EF'");

    // Suppliers of a second type with an account of its own.
    prueba::siFalta(c(), "tipos_suplidores", {{"cia_codigo", "01"}, {"tsu_codigo", "TB"}},
                    {{"tsu_descripcion", "IMPORTADORES"}, {"cat_codigo", "2102"}});

    // Reclassifications RC of suppliers of type TS: the type's account 2105 holds the debts of the
    // purchases type RP they become, beside the type's 2101.
    prueba::tipoDocumento(c(), {.tdo = "RC", .tipo = "NC", .afectaExistencia = "N",
                                .afectaCxp = "S", .debitoCredito = "C"});
    prueba::tipoDocumento(c(), {.tdo = "RP", .tipo = "CO", .afectaExistencia = "N",
                                .afectaCxp = "S", .debitoCredito = "D"});
    ejecutar("update tipos_documentos set tdo_ind_reclasificacion = 'S', cat_codigo = '2105'"
             " where tdo_codigo = 'RC'");
    prueba::siFalta(c(), "parametros_cxp", {{"cia_codigo", "01"}});
    ejecutar("update parametros_cxp set tdo_compras = 'RP' where cia_codigo = '01'");

    // A purchase returns' type as the purchasing types screen stores it (it affects payables
    // and moves stock), which the payables window takes as well: DS, its counter-entry 5112.
    prueba::tipoDocumento(c(), {.tdo = "DS", .tipo = "DC", .entradaSalida = "S",
                                .afectaExistencia = "S", .afectaCxp = "S", .debitoCredito = "C"});
    ejecutar("update tipos_documentos set cat_codigo = '5112', tdo_ediario_banco = 'E'"
             " where tdo_codigo = 'DS'");
    // Purchase orders OC, whose goods the receptions CO take in.
    prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC", .afectaExistencia = "N"});

    // The dollar account (200 on 1112, its premium 1113) comes with the payables company.
    ejecutar("update bancos_cuentas set cta_chk_automaticos = 'S', cta_dpt_automaticos = 'S'");

    // Counts through the types every database has; the mass price and cost update's types.
    prueba::tipoDocumento(c(), {.tdo = "AP", .secuencia = 0});
    prueba::tipoDocumento(c(), {.tdo = "AK", .secuencia = 0});
    // A count's difference is booked on the adjustments' concept (5103).
    prueba::insertarFila(c(), "conceptos_debitos_creditos",
                         {{"cia_codigo", "01"}, {"cdc_codigo", "AJ"}, {"cat_codigo", "5103"},
                          {"cdc_descripcion", "AJUSTE"}});
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', tdo_autorizar_imprimir = 'N'"
             " where tdo_codigo in ('EN', 'SA')");
    ejecutar("update parametros_inv set par_tdo_entrada_fisico = 'EN', par_tdo_salida_fisico = 'SA',"
             " par_tdo_ajuste_precios = 'AP', par_tdo_ajuste_costos = 'AK', cdc_codigo_fisico = 'AJ'"
             " where cia_codigo = '01'");

    // The bank's debit notes for its charges (5110) and credit notes for the interest it pays
    // (5111).
    for (const auto& [cdc, cat, texto] : {std::tuple{"NB", "5110", "CARGOS BANCARIOS"},
                                          std::tuple{"IB", "5111", "INTERESES GANADOS"}})
        prueba::insertarFila(c(), "conceptos_debitos_creditos",
                             {{"cia_codigo", "01"}, {"cdc_codigo", cdc}, {"cat_codigo", cat},
                              {"cdc_descripcion", texto}});

    // Transfers between the two warehouses, through 1190 while on the way; their entries TE.
    prueba::tipoDocumento(c(), {.tdo = "TE", .tipo = "TR", .entradaSalida = "E", .secuencia = 40});
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E', cat_codigo = '1190'"
             " where tdo_codigo in ('TR', 'TE')");

    tablasContables = {"transacciones_inv_contable", "transacciones_cxp_det_contable",
                       "bancos_detalle_contable", "facturas_detalle_contable",
                       "transacciones_cxc_contable"};
    for (const char* cat : {"1001", "1102", "1190", "1104", "1105", "1107", "1112", "1113", "1199",
                            "1300", "1301", "2101", "2102", "2103", "2105", "2301", "4103", "4104",
                            "4105", "4201", "4401", "5103", "5110", "5111", "5112"})
        cuentaAlCatalogo(cat);
    prepararCaja();
    prepararEntregas();
    prepararExterna();
    (*mensajes)->setFallback(true);
}

void CuadreLibrosMes::TearDown()
{
    gb_loc_financiera = financiera_;
    CuadreAuditorCxpPagos::TearDown();
}

QString CuadreLibrosMes::proveedorDe(const QString& tsu, bool inclusivo)
{
    const QString sup = proveedor(inclusivo);
    if (tsu != "TS")
        ejecutar("update suplidores set tsu_codigo = :t, cat_codigo = '2102' where sup_codigo = :s",
                 {{"t", tsu}, {"s", sup}});
    return sup;
}

qint64 CuadreLibrosMes::abiertoCxc(const QStringList& tipos, const QString& cia)
{
    db::Query q(c());
    q.sql("select x.loc_codigo, x.tdo_codigo, x.cxc_codigo, x.cxc_balance, t.tdo_debito_credito,")
        .sql("       x.mon_codigo, x.mon_tasa")
        .sql("  from transacciones_cxc x join clientes k on k.cia_codigo = x.cia_codigo")
        .sql("   and k.clt_codigo = x.clt_codigo join tipos_documentos t")
        .sql("    on t.cia_codigo = x.cia_codigo and t.tdo_codigo = x.tdo_codigo")
        .sql(" where x.cxc_estado = 'A' and coalesce(t.tdo_tipo, '') <> 'NC' and x.cia_codigo = :cia")
        .sql("   and k.tcl_codigo in ('" + tipos.join("', '") + "')")
        .bind("cia", cia)
        .open();
    // A document is one debt, in instalments or not: its open rows added up in its currency,
    // then taken to pesos once at the rate it was booked at, as its sale booked its whole.
    QMap<QString, std::pair<qint64, double>> porDocumento;
    for (const db::Row& f : q.rows()) {
        const QString clave = QString("%1-%2-%3")
                                  .arg(f.str("loc_codigo").trimmed(), f.str("tdo_codigo").trimmed())
                                  .arg(f.integer("cxc_codigo"));
        const QString mon = f.str("mon_codigo").trimmed();
        const double tasa = mon.isEmpty() || mon == gs_mon_codigo || f.dbl("mon_tasa") <= 0 ? 1
                                                                                            : f.dbl("mon_tasa");
        const qint64 b = EnCentavos(f.dbl("cxc_balance"));
        porDocumento[clave].first += f.str("tdo_debito_credito").trimmed() == "C" ? -b : b;
        porDocumento[clave].second = tasa;
    }
    qint64 r = 0;
    for (const auto& [saldo, tasa] : porDocumento) r += AlCambio(saldo, tasa);
    return r;
}
qint64 CuadreLibrosMes::interesNoCobrado()
{
    db::Query q(c());
    q.sql("select x.cxc_codigo, x.pag_codigo, x.cxc_balance,")
        .sql("       (select sum(coalesce(d.dcc_interes_percibido, 0)) from transacciones_cxc_detalle d")
        .sql("         where d.cia_codigo = x.cia_codigo and d.tdo_codigo_referencia = x.tdo_codigo")
        .sql("           and d.cxc_codigo_referencia = x.cxc_codigo")
        .sql("           and d.pag_codigo_referencia = x.pag_codigo")
        .sql("           and coalesce(d.dcc_estado, '') <> 'R') as cobrado")
        .sql("  from transacciones_cxc x where x.tdo_codigo = 'AC' and x.cxc_estado <> 'R'")
        .open();
    qint64 r = 0;
    for (const db::Row& f : q.rows()) {
        const qint64 interes = interesAcuerdos_.value(
            QString("%1 %2").arg(f.integer("cxc_codigo")).arg(f.str("pag_codigo").trimmed()));
        const qint64 cobrado = f.isNull("cobrado") ? 0 : EnCentavos(f.dbl("cobrado"));
        EXPECT_TRUE(cobrado >= 0 && cobrado <= interes)
            << "AC-" << f.integer("cxc_codigo") << " " << f.str("pag_codigo").toStdString() << " carries "
            << DeCentavos(interes) << " of interest and its receipts took " << DeCentavos(cobrado);
        if (EnCentavos(f.dbl("cxc_balance")) > 0) r += interes - cobrado;
    }
    return r;
}

qint64 CuadreLibrosMes::abiertoCxp(const QString& tsu)
{
    db::Query q(c());
    q.sql("select x.tdo_codigo, x.cxp_codigo, x.cxp_balance, t.tdo_debito_credito, x.mon_codigo,")
        .sql("       x.mon_tasa from transacciones_cxp x join suplidores s")
        .sql("    on s.cia_codigo = x.cia_codigo and s.sup_codigo = x.sup_codigo")
        .sql("  join tipos_documentos t on t.cia_codigo = x.cia_codigo and t.tdo_codigo = x.tdo_codigo")
        .sql(" where x.cxp_estado <> 'R' and s.tsu_codigo = :t and x.tdo_codigo <> 'LQ'")
        .bind("t", tsu)
        .open();
    // Each document's open instalments added up in its currency, then taken to pesos once,
    // as its posting booked its total.
    QMap<QString, std::pair<qint64, double>> porDocumento;
    for (const db::Row& f : q.rows()) {
        const QString clave = QString("%1-%2").arg(f.str("tdo_codigo").trimmed()).arg(f.integer("cxp_codigo"));
        const double tasa = f.str("mon_codigo").trimmed() == "RD"
                                ? 1
                                : tasas_.value(clave, f.dbl("mon_tasa") > 0 ? f.dbl("mon_tasa") : 1);
        const qint64 b = EnCentavos(f.dbl("cxp_balance"));
        porDocumento[clave].first += f.str("tdo_debito_credito").trimmed() == "C" ? -b : b;
        porDocumento[clave].second = tasa;
    }
    qint64 r = 0;
    for (const auto& [saldo, tasa] : porDocumento) r += AlCambio(saldo, tasa);
    return r;
}

CuadreLibrosMes::Existencias CuadreLibrosMes::existencias(const QString& cuenta)
{
    const QStringList arts = cuenta == "1301" ? QStringList{"A1", "A2"} : QStringList{"A3"};
    Existencias r;
    for (const QString& art : arts)
        for (const QString& alm : {QString("01"), QString("02")}) {
            const prueba::FilaExistencia x = prueba::Existencia(c(), alm, art);
            r.valor += x.valor;
            r.unidades += std::abs(x.cantidad);
            ++r.filas;
        }
    db::Query q(c());
    q.sql("select d.tri_codigo, d.dti_monto_descuento, t.mon_tasa from transacciones_inv_detalle d")
        .sql("  join transacciones_inv t on t.cia_codigo = d.cia_codigo and t.loc_codigo = d.loc_codigo")
        .sql("   and t.tdo_codigo = d.tdo_codigo and t.tri_codigo = d.tri_codigo")
        .sql(" where d.tdo_codigo = 'CO' and t.tri_estado = 'A'")
        .sql("   and d.art_codigo in ('" + arts.join("', '") + "')")
        .open();
    // Periodic inventory takes the goods in net of their discount and books none apart.
    std::tie(r.porEntregar, r.lineasPorEntregar) = porEntregar(arts);
    // A reception in another currency books its discount as one line at its rate, shared by its
    // inventory accounts: each line's discount taken to pesos on its own may differ from its
    // share by half a cent, and the account's share by half a cent more.
    QSet<qint64> enOtraMoneda;
    if (!periodico_)
        for (const db::Row& f : q.rows()) {
            const double tasa = f.dbl("mon_tasa") > 0 ? f.dbl("mon_tasa") : 1;
            const qint64 descuento = EnCentavos(f.dbl("dti_monto_descuento"));
            r.descuentos += AlCambio(descuento, tasa);
            if (tasa != 1 && descuento != 0) {
                r.redondeoDescuentos += 0.5;
                enOtraMoneda << f.integer("tri_codigo");
            }
        }
    r.redondeoDescuentos += enOtraMoneda.size() / 2.0;
    return r;
}
QMap<QString, std::pair<qint64, qint64>> CuadreLibrosMes::filasExistencia(const QString& cuenta)
{
    db::Query q(c());
    q.sql("select art_codigo, alm_codigo, coalesce(ara_existencia, 0) as x,")
        .sql("       coalesce(ara_costo_promedio, 0) as p from articulos_almacen")
        .sql(" where cia_codigo = '01' and tpi_codigo = '01'")
        .sql("   and art_codigo in (" + QString(cuenta == "1301" ? "'A1', 'A2'" : "'A3'") + ")")
        .open();
    QMap<QString, std::pair<qint64, qint64>> r;
    for (const db::Row& f : q.rows())
        r[f.str("art_codigo").trimmed() + " " + f.str("alm_codigo").trimmed()] = {
            prueba::EnDiezmilesimas(f.dbl("x")), prueba::EnDiezmilesimas(f.dbl("p"))};
    return r;
}

QMap<QString, QMap<QString, qint64>> CuadreLibrosMes::lineasExistencia(const QString& cuenta)
{
    db::Query q(c());
    q.sql("select art_codigo, alm_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item,")
        .sql("       coalesce(dti_cantidad, 0) as q from transacciones_inv_detalle")
        .sql(" where art_codigo in (" + QString(cuenta == "1301" ? "'A1', 'A2'" : "'A3'") + ")")
        .open();
    QMap<QString, QMap<QString, qint64>> r;
    for (const db::Row& f : q.rows())
        r[f.str("art_codigo").trimmed() + " " + f.str("alm_codigo").trimmed()]
         [QString("%1-%2-%3-%4")
              .arg(f.str("loc_codigo").trimmed(), f.str("tdo_codigo").trimmed())
              .arg(f.integer("tri_codigo"))
              .arg(f.integer("dti_item"))] = prueba::EnDiezmilesimas(f.dbl("q"));
    return r;
}

qint64 CuadreLibrosMes::lineas(const QStringList& cuentas, const QString& cia)
{
    qint64 r = 0;
    for (const QString& t : tablasContables) {
        const QString p = t.startsWith("bancos") ? "bdc_" : t.startsWith("desembolsos") ? "dec_" : "tdc_";
        const QString d = p + "debito";
        const QString k = p + "credito";
        // An annulled document's lines are booked by no journal.
        r += prueba::MontoConsulta(c(), "select sum(coalesce(" + d + ", 0) - coalesce(" + k + ", 0)) from " +
                                            t + " where cat_codigo in ('" + cuentas.join("', '") + "')" +
                                            " and coalesce(" + p + "estado, '') <> 'R' and cia_codigo = '" +
                                            cia + "'");
    }
    return r;
}
QMap<QString, qint64> CuadreLibrosMes::derivas()
{
    QMap<QString, qint64> r;
    r["receivables TC (1102 + 1107)"] = lineas({"1102", "1107"}) - abiertoCxc({"TC"});
    r["receivables TD (1104 + 1105)"] = lineas({"1104", "1105"}) - abiertoCxc({"TD"});
    r["receivables TN (1199)"] = lineas({"1199"}) - abiertoCxc({"TN"});
    r["payables TS (2101 + 2105)"] = -lineas({"2101", "2105"}) - abiertoCxp("TS");
    r["payables TB (2102)"] = -lineas({"2102"}) - abiertoCxp("TB");
    r["foreign payables (2103)"] = -lineas({"2103"}) - abiertoLiquidaciones();
    r["bank 100 (1101)"] = lineas({"1101"}) - banco100_;
    r["bank 200 (1112 + 1113)"] = lineas({"1112", "1113"}) - pesos200_;
    r["desk 01 (1001)"] = lineas({"1001"}) - enCaja() + depositado();
    r["desk 01's dollars"] = dolaresEnCaja() - dolaresCaja_;
    r["unearned interest (2301)"] = -lineas({"2301"}) - (gb_loc_financiera ? interesNoCobrado() : 0);
    for (const QString& cuenta : {QString("1301"), QString("1300")}) {
        const Existencias x = existencias(cuenta);
        r["inventory " + cuenta] = lineas({cuenta}) - x.valor - x.descuentos + x.porEntregar;
    }
    // In thousandths of a unit, which the row prints over 100: units x 10.
    r["orders' pending quantities (units x 10)"] = desvioOrdenes();
    r["handed to 02 (1142)"] = lineas({"1142"}) - entregadoExterna();
    r["receivables TF (1141)"] = lineas({"1141"}) - abiertoCxc({"TF"});
    r["02: receivables TF (1141 + 1142)"] = lineas({"1141", "1142"}, "02") - abiertoCxc({"TF"}, "02");
    r["02: unearned interest (2301)"] = -lineas({"2301"}, "02") - interesNoCobradoExterna();
    r["02: owed to 01 (2190)"] = -lineas({"2190"}, "02") - entregadoExterna();
    r["02: receipts (1143)"] = lineas({"1143"}, "02") - cobradoExterna_;
    return r;
}

void CuadreLibrosMes::rehusado(const QString& esperado, const QString& obtenido)
{
    s_->anotar("refused: " + esperado);
    EXPECT_EQ(obtenido, esperado) << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": "
                                  << s_->notas().toStdString();
    EXPECT_EQ(prueba::fotoDatos(c()), foto_)
        << "a refused document wrote: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": "
        << s_->notas().toStdString();
    ++escritos_["rechazo"];
}

bool CuadreLibrosMes::escribirMes(quint64 semilla, int documentos)
{
    using Escritor = void (CuadreLibrosMes::*)();
    const QMap<QString, Escritor> escritores{
        {"factura", &CuadreLibrosMes::escribirFactura},
        {"devolucion venta", &CuadreLibrosMes::escribirDevolucionVenta},
        {"recibo", &CuadreLibrosMes::escribirRecibo},
        {"acuerdo", &CuadreLibrosMes::escribirAcuerdo},
        {"lote", &CuadreLibrosMes::escribirLote},
        {"nota cxc", &CuadreLibrosMes::escribirNotaCxc},
        {"recepcion", &CuadreLibrosMes::escribirRecepcion},
        {"desactualizar", &CuadreLibrosMes::escribirDesactualizar},
        {"devolucion", &CuadreLibrosMes::escribirDevolucionCompra},
        {"cargo", &CuadreLibrosMes::escribirCargo},
        {"nota", &CuadreLibrosMes::escribirNota},
        {"devolucion cxp", &CuadreLibrosMes::escribirDevolucionCxp},
        {"reclasificacion", &CuadreLibrosMes::escribirReclasificacion},
        {"deposito", &CuadreLibrosMes::escribirDeposito},
        {"pago", &CuadreLibrosMes::escribirPago},
        {"nota banco", &CuadreLibrosMes::escribirNotaBanco},
        {"orden", &CuadreLibrosMes::escribirOrden},
        {"recepcion orden", &CuadreLibrosMes::escribirRecepcionOrden},
        {"cancelar orden", &CuadreLibrosMes::escribirCancelarOrden},
        {"factura suplidor", &CuadreLibrosMes::escribirFacturaSuplidor},
        {"precios", &CuadreLibrosMes::escribirPrecios},
        {"conteo", &CuadreLibrosMes::escribirConteo},
        {"venta caja", &CuadreLibrosMes::escribirVentaCaja},
        {"venta caja existencias", &CuadreLibrosMes::escribirVentaCajaExistencias},
        {"cierre caja", &CuadreLibrosMes::escribirCierreCaja},
        {"desembolso", &CuadreLibrosMes::escribirDesembolso},
        {"solicitud cheque", &CuadreLibrosMes::escribirSolicitudCheque},
        {"liquidacion", &CuadreLibrosMes::escribirLiquidacion},
        {"nomina", &CuadreLibrosMes::escribirNomina},
        {"ajuste", &CuadreLibrosMes::escribirAjuste},
        {"transferencia", &CuadreLibrosMes::escribirTransferencia},
        {"costos", &CuadreLibrosMes::escribirCostos},
        {"factura retiro", &CuadreLibrosMes::escribirFacturaRetiro},
        {"conduce", &CuadreLibrosMes::escribirConduce},
        {"desactualizar factura", &CuadreLibrosMes::escribirDesactualizarFactura},
        {"recibo mora", &CuadreLibrosMes::escribirReciboMora},
        {"factura forma", &CuadreLibrosMes::escribirFacturaForma},
        {"generacion cargos", &CuadreLibrosMes::escribirGeneracionCargos},
        {"venta externa", &CuadreLibrosMes::escribirVentaExterna},
        {"recibo externa", &CuadreLibrosMes::escribirReciboExterna},
        {"devolucion externa", &CuadreLibrosMes::escribirDevolucionExterna},
    };
    semilla_ = semilla;
    // Half the seeds give A1's and A2's sub-line a cost account of its own (5191): the invoice
    // forms that book by income account put those goods' cost there, and what their last units
    // were worth beyond it follows.
    if (prueba::Sorteo(semilla, -1).una(2)) {
        ejecutar("update sublineas set cat_costo = '5191' where sbl_codigo = 'S1'");
        ++escritos_["sub-line with a cost account"];
    } else {
        ejecutar("update sublineas set cat_costo = '' where sbl_codigo = 'S1'");
    }
    QMap<QString, qint64> deriva = derivas();
    // The roundings of the months drawn before stay counted: the books still carry them.
    QMap<QString, QMap<QString, std::pair<qint64, qint64>>> filas;
    QMap<QString, QMap<QString, QMap<QString, qint64>>> lineasFilas;
    for (const QString& cuenta : {QString("1301"), QString("1300")}) {
        filas[cuenta] = filasExistencia(cuenta);
        lineasFilas[cuenta] = lineasExistencia(cuenta);
    }
    for (int documento = 0; documento < documentos; ++documento) {
        // Printed before the draw: a crash still names the seed and the document.
        std::fprintf(stderr, "[CuadreLibrosMes] QUIMBO_SEMILLA=%llu document %d\n",
                     static_cast<unsigned long long>(semilla), documento);
        std::fflush(stderr);
        prueba::Sorteo s(semilla, documento);
        s_ = &s;
        documento_ = documento;
        dia_ = s.dia(hoy);
        fecha_ = dia_;
        rechazo_ = s.rechazo();
        QStringList disponibles{"factura", "factura", "recepcion", "cargo", "deposito", "conteo",
                                "venta caja", "venta caja", "venta caja existencias", "cierre caja", "desembolso",
                                "liquidacion", "ajuste", "transferencia", "costos", "nota banco",
                                "nota banco", "orden", "factura suplidor"};
        if (!ordenes_.isEmpty()) disponibles << "recepcion orden" << "recepcion orden" << "cancelar orden";
        conDeuda_.clear();
        devolvibles_.clear();
        devueltas_.clear();
        for (qsizetype i = 0; i < ventas_.size(); ++i) {
            const Venta& v = ventas_.at(i);
            (std::any_of(v.quedan.cbegin(), v.quedan.cend(), [](qint64 q) { return q > 0; }) ? devolvibles_
                                                                                              : devueltas_)
                << int(i);
            if (v.credito() &&
                prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc where"
                                           " cia_codigo = '01' and tdo_codigo = :t and cxc_codigo = :n",
                                      {{"t", v.tdo}, {"n", v.numero}}) > 100)
                conDeuda_ << int(i);
        }
        acuerdosConDeuda_.clear();
        // The receipt window takes an instalment left within five cents as settled.
        for (qsizetype i = 0; i < acuerdos_.size(); ++i)
            if (prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc where"
                                           " cia_codigo = '01' and tdo_codigo = 'AC' and cxc_codigo = :n"
                                           " and cxc_balance > 0.05",
                                      {{"n", acuerdos_.at(i).numero}}) > 0)
                acuerdosConDeuda_ << int(i);
        if (!conDeuda_.isEmpty()) disponibles << "acuerdo" << "lote";
        if (!conDeuda_.isEmpty() || !acuerdosConDeuda_.isEmpty()) disponibles << "recibo" << "recibo";
        if (!conDeuda_.isEmpty()) disponibles << "nota cxc";
        if (!devolvibles_.isEmpty()) disponibles << "devolucion venta";
        recibidas_.clear();
        for (qsizetype i = 0; i < compras_.size(); ++i)
            if (compras_.at(i).tdo == "CO" && !compras_.at(i).devuelta && !compras_.at(i).anulada)
                recibidas_ << int(i);
        if (!recibidas_.isEmpty()) disponibles << "desactualizar" << "devolucion";
        if (!compras_.isEmpty()) disponibles << "nota" << "pago" << "pago" << "reclasificacion" << "solicitud cheque"
                                            << "devolucion cxp";
        if (!nominaLista_) disponibles << "nomina";
        conRetiro_.clear();
        for (qsizetype i = 0; i < retiros_.size(); ++i)
            if (!retiros_.at(i).anulada &&
                std::any_of(retiros_.at(i).pendientes.cbegin(), retiros_.at(i).pendientes.cend(),
                            [](qint64 q) { return q > 0; }))
                conRetiro_ << int(i);
        disponibles << "factura retiro";
        if (!conRetiro_.isEmpty()) disponibles << "conduce" << "conduce" << "conduce";
        if (!conDeuda_.isEmpty() || !retiros_.isEmpty()) disponibles << "desactualizar factura";
        if (!conDeuda_.isEmpty()) disponibles << "recibo mora" << "recibo mora" << "recibo mora";
        externasConDeuda_.clear();
        externasDevolvibles_.clear();
        for (qsizetype i = 0; i < externas_.size(); ++i) {
            // As for the agreements: an instalment left within five cents is settled for the window.
            if (prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc where cia_codigo = '02'"
                                           " and tdo_codigo = 'FP' and cxc_codigo = :n and cxc_balance > 0.05",
                                      {{"n", externas_.at(i).numero}}) > 0)
                externasConDeuda_ << int(i);
            const QList<qint64>& q = externas_.at(i).quedan;
            if (std::any_of(q.cbegin(), q.cend(), [](qint64 x) { return x > 0; })) externasDevolvibles_ << int(i);
        }
        disponibles << "venta externa" << "venta externa";
        if (!externasConDeuda_.isEmpty())
            disponibles << "recibo externa" << "recibo externa" << "recibo externa" << "recibo externa";
        if (!externasDevolvibles_.isEmpty()) disponibles << "devolucion externa";
        // The periodic month is there for its receptions.
        if (periodico_) disponibles << "recepcion" << "recepcion" << "recepcion";
        // A refused case is drawn among the writers that have one.
        QStringList rehusables{"conteo", "conteo", "precios", "desembolso"};
        if (!conDeuda_.isEmpty()) rehusables << "recibo";
        if (!devolvibles_.isEmpty()) rehusables << "devolucion venta";
        if (!conRetiro_.isEmpty()) rehusables << "conduce";
        QString escritor = rechazo_ ? s.de(rehusables) : s.de(disponibles);
        // The invoice forms by income account and the late-charge generation take a document now
        // and then by a draw of their own, so the other writers keep the documents they drew.
        if (!rechazo_) {
            prueba::Sorteo otra(semilla, 3000000 + documento);
            if (otra.una(7)) escritor = "factura forma";
            else if (!conDeuda_.isEmpty() && otra.una(16)) escritor = "generacion cargos";
        }
        // What a refused case, or a document that must move nothing, is compared with.
        foto_ = rechazo_ || escritor == "desactualizar" || escritor == "devolucion venta" ? prueba::fotoDatos(c()) : QMap<QString, QStringList>();
        (*mensajes)->clear();
        s.anotar(QString("%1 on %2").arg(escritor, dia_.toString("dd/MM/yyyy")));
        (this->*escritores.value(escritor))();
        s_ = nullptr;
        if (HasFatalFailure()) {
            ADD_FAILURE() << "QUIMBO_SEMILLA=" << semilla << ", document " << documento
                          << " could not be written: " << s.notas().toStdString();
            return false;
        }
        if (!rechazo_) ++escritos_[escritor];
        const QMap<QString, qint64> ahora = derivas();
        for (auto it = ahora.cbegin(); it != ahora.cend(); ++it)
            if (it.value() != deriva.value(it.key()))
                std::fprintf(stderr, "[CuadreLibrosMes] QUIMBO_SEMILLA=%llu document %d moved %s by %s: %s\n",
                             static_cast<unsigned long long>(semilla), documento, qPrintable(it.key()),
                             qPrintable(QString::number(DeCentavos(it.value() - deriva.value(it.key())), 'f', 2)),
                             s.notas().toUtf8().constData());
        deriva = ahora;
        // Each row this document moved: its average worked again (half a ten-thousandth a unit
        // on hand after it, each line's where it moved the row in several), or its units given or
        // taken at the average it keeps, quantity x average to the cent.
        for (const QString& cuenta : {QString("1301"), QString("1300")}) {
            const QMap<QString, std::pair<qint64, qint64>> despues = filasExistencia(cuenta);
            const QMap<QString, QMap<QString, qint64>> lineasDespues = lineasExistencia(cuenta);
            // A cost update revalues rows whose units stay, in one line each, and books each
            // warehouse's change on the account to the cent: by warehouse, x (p1 - p0).
            QMap<QString, qint64> revaluado;
            for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
                const auto [x0, p0] = filas[cuenta].value(it.key(), {0, 0});
                const auto [x1, p1] = it.value();
                if (x1 == x0 && p1 == p0) continue;
                // The lines it wrote or took away on the row, their quantities.
                const QMap<QString, qint64> antes = lineasFilas[cuenta].value(it.key());
                const QMap<QString, qint64> despuesFila = lineasDespues.value(it.key());
                QList<qint64> movidas;
                for (auto l = despuesFila.cbegin(); l != despuesFila.cend(); ++l)
                    if (!antes.contains(l.key())) movidas << l.value();
                for (auto l = antes.cbegin(); l != antes.cend(); ++l)
                    if (!despuesFila.contains(l.key())) movidas << l.value();
                // A document unposted and posted again moves its rows on the lines it keeps: out
                // and in again, two moves more.
                const qint64 n = std::max<qint64>(1, movidas.size()) + (escritor.startsWith("desactualizar") ? 2 : 0);
                redondeoPromedios_[cuenta] +=
                    (n == 1 ? std::abs(x1) : n * std::max(std::abs(x0), std::abs(x1))) / 2000000.0;
                if (p1 != p0) {
                    if (x1 == x0 && n == 1) revaluado[it.key().section(' ', 1)] += x1 * (p1 - p0);
                    else redondeoPromedios_[cuenta] += (n - 1) / 2.0;
                    continue;
                }
                // At the average it keeps: each line's quantity x average to the cent, when the
                // lines add up to what the row moved, all one way; else the row's move as one line
                // and half a cent for each other line.
                qint64 suma = 0;
                for (const qint64 m : movidas) suma += std::abs(m);
                if (n == 1 || suma != std::abs(x1 - x0)) {
                    movidas = {std::abs(x1 - x0)};
                    redondeoPromedios_[cuenta] += (n - 1) / 2.0;
                }
                for (const qint64 m : movidas) {
                    // m x p in hundred-millionths of a peso; its whole cents come from p's
                    // millions, so only the rest is taken to the cent.
                    const qint64 resto = (x1 > x0 ? std::abs(m) : -std::abs(m)) * (p1 % 1000000);
                    redondeoSalidas_[cuenta] += prueba::DividirRedondeando(resto, 1000000) * 1000000 - resto;
                }
            }
            for (const qint64 cambio : std::as_const(revaluado))
                redondeoSalidas_[cuenta] += prueba::DividirRedondeando(cambio, 1000000) * 1000000 - cambio;
            filas[cuenta] = despues;
            lineasFilas[cuenta] = lineasDespues;
        }
    }
    return true;
}

void CuadreLibrosMes::verificarMes(quint64 semilla, int documentos)
{
    generarYMayorizar();
    const QString donde = QString("QUIMBO_SEMILLA=%1, %2 documents: ").arg(semilla).arg(documentos);
    // Receivables: each type's account with its premium; the company's for the type without.
    EXPECT_EQ(mayor("1102") + mayor("1107"), abiertoCxc({"TC"})) << donde.toStdString()
        << "1102 + 1107 (customers of type TC) against their open rows";
    EXPECT_EQ(mayor("1104") + mayor("1105"), abiertoCxc({"TD"})) << donde.toStdString()
        << "1104 + 1105 (customers of type TD) against their open rows";
    EXPECT_EQ(mayor("1199"), abiertoCxc({"TN"})) << donde.toStdString()
        << "1199 (the company's, for type TN without an account) against their open rows";
    // Payables: each supplier type's account (TS's with the reclassified debts' 2105).
    EXPECT_EQ(-mayor("2101") - mayor("2105"), abiertoCxp("TS")) << donde.toStdString()
        << "2101 + 2105 (suppliers of type TS) against their open rows at their booked rates";
    EXPECT_EQ(-mayor("2102"), abiertoCxp("TB")) << donde.toStdString()
        << "2102 (suppliers of type TB) against their open rows at their booked rates";
    EXPECT_EQ(-mayor("2103"), abiertoLiquidaciones()) << donde.toStdString()
        << "2103 (foreign payables) against the liquidations still owed";
    // Banks: the peso account against its book; the dollar account with its premium against
    // the dollars it holds at the rate they came in at.
    EXPECT_EQ(mayor("1101"), banco100_) << donde.toStdString() << "1101 against the peso account's book";
    EXPECT_EQ(mayor("1112"), dolares200_) << donde.toStdString() << "1112 against the dollars account 200 holds";
    EXPECT_EQ(mayor("1112") + mayor("1113"), pesos200_) << donde.toStdString()
        << "1112 + 1113 against the pesos account 200's dollars came in at";
    // The desk: its cash account against what its rows hold, less what the deposits took from
    // the cash account to the bank.
    EXPECT_EQ(mayor("1001"), enCaja() - depositado()) << donde.toStdString()
        << "1001 against what desk 01 holds less the deposits";
    EXPECT_EQ(dolaresEnCaja(), dolaresCaja_)
        << donde.toStdString() << "the dollars desk 01 holds";
    // Purchase orders: each line waits for what it ordered less what the receptions took in.
    EXPECT_EQ(desvioOrdenes(), 0) << donde.toStdString()
        << "order lines' pending quantities against what their receptions and returns moved";
    // The payroll: the nets it owes and what it withheld.
    EXPECT_EQ(-mayor("2501"), netosNomina_) << donde.toStdString() << "2501 against the payroll's nets";
    EXPECT_EQ(-(mayor("2502") + mayor("2503") + mayor("2504")), retenidoNomina_)
        << donde.toStdString() << "2502 to 2504 against what the payroll withheld";
    EXPECT_EQ(-(mayor("2505") + mayor("2506") + mayor("2507") + mayor("2508")), aportesNomina_)
        << donde.toStdString() << "2505 to 2508 against the employer's shares of the payroll";
    EXPECT_EQ(mayor("6105") + mayor("6106") + mayor("6107") + mayor("6108"), aportesNomina_)
        << donde.toStdString() << "6105 to 6108 against the employer's shares of the payroll";
    // Inventory: each account against its articles' stock at their averages, plus the purchase
    // discounts its receptions booked apart, plus what the moves at a row's average booked to the
    // cent beyond their quantity x average, within what the four-decimal averages carry.
    for (const QString& cuenta : {QString("1301"), QString("1300")}) {
        const Existencias x = existencias(cuenta);
        // Half a ten-thousandth of a peso a unit on hand, in cents, half a cent for each stock
        // row, whose value is carried to the cent, and what the averages rounded each time a
        // document worked them again.
        // Half a cent too for each invoice line whose goods wait for delivery, its pending
        // quantity's cost taken to the cent.
        // The exits and entries at a row's average: what their documents booked beyond the
        // exact quantity x average the rows gave or took, in cents.
        const double salidas = redondeoSalidas_.value(cuenta) / 1000000.0;
        const double holgura = redondeoPromedios_.value(cuenta) + x.unidades / 2000000.0 +
                               (x.filas + x.lineasPorEntregar) / 2.0 + x.redondeoDescuentos;
        EXPECT_LE(std::abs(double(mayor(cuenta) - x.valor - x.descuentos + x.porEntregar) - salidas), holgura)
            << donde.toStdString() << cuenta.toStdString() << " at " << DeCentavos(mayor(cuenta))
            << " against its stock worth " << DeCentavos(x.valor) << " plus purchase discounts "
            << DeCentavos(x.descuentos) << " less the goods sold still to deliver "
            << DeCentavos(x.porEntregar) << " plus what the moves at the average booked beyond it "
            << salidas / 100 << " within the averages' rounding";
    }
    // Unearned interest against the interest the instalments that carry it have not paid; a
    // location that does not finance earns interest when it is charged and keeps none unearned.
    EXPECT_EQ(-mayor("2301"), gb_loc_financiera ? interesNoCobrado() : 0)
        << donde.toStdString() << "2301 against the interest not yet collected";
    // The sales handed to the financing company 02: in 01 what it handed over on C4's type's
    // accounts; in 02, its own journal generated and posted, the type's account against the open rows it
    // holds, its unearned interest against what its instalments have not paid of theirs, what it
    // owes 01 against what the sales financed, and the cash its receipts took.
    EXPECT_EQ(mayor("1142"), entregadoExterna()) << donde.toStdString()
        << "1142 (C4's type TF's premium) against what the sales handed to 02 financed";
    EXPECT_EQ(mayor("1141"), abiertoCxc({"TF"})) << donde.toStdString()
        << "1141 (C4's type TF) against the rows 01 keeps of its customers of that type";
    mayorizar02();
    EXPECT_EQ(mayor02("1141") + mayor02("1142"), abiertoCxc({"TF"}, "02")) << donde.toStdString()
        << "02's 1141 and its premium 1142 against the open rows of its customers of type TF at their rates";
    EXPECT_EQ(-mayor02("2301"), interesNoCobradoExterna()) << donde.toStdString()
        << "02's 2301 against the interest its instalments have not paid";
    EXPECT_EQ(-mayor02("2190"), entregadoExterna()) << donde.toStdString()
        << "02's 2190 against what it owes 01 for the sales handed over";
    EXPECT_EQ(mayor02("1143"), cobradoExterna_) << donde.toStdString()
        << "02's 1143 against what its receipts took in";
    EXPECT_EQ(prueba::Descuadres(c()), QStringList()) << donde.toStdString();
    QStringList resumen;
    for (auto it = escritos_.cbegin(); it != escritos_.cend(); ++it)
        resumen << QString("%1 %2").arg(it.key()).arg(it.value());
    std::fprintf(stderr, "[CuadreLibrosMes] QUIMBO_SEMILLA=%llu wrote: %s\n",
                 static_cast<unsigned long long>(semilla), resumen.join(", ").toUtf8().constData());
}

QUIMBO_EN_MOTORES(CuadreLibrosMes);

// The row. Per seed one month of drawn documents, each written through the writer its window
// calls and posted, on dates over the whole month (its first and last day among them):
// credit and cash invoices of the three customers; receipts paying part or all of what a
// customer's invoice owes, or of what a peso agreement's instalments owe, each taking out of
// 2301 into 4401 its instalment's interest in the proportion the instalment is interest (the
// one paying it off all that is left of it), to the cent; payment agreements over a credit
// invoice, for more or less than it owes; collectors' batches paying instalments; receptions in
// pesos or in dollars at a drawn rate
// from suppliers of both types, one time in four unposted and posted again (or now and then
// annulled while it waits); returns of a
// reception's line; charges typed in payables in either currency, notes on them at the charge's
// rate, another one, or in pesos on a dollar charge; deposits into the dollar account; transfers
// and checks of the register paying a supplier's documents, from the peso account their amount as
// applied or typed apart, dollar ones out of the dollar account at another rate when it holds the
// dollars, in part or whole, with a discount now and then; reclassifications of part or all of a
// row of a supplier of type TS into instalments of a new debt, at its rate or another one;
// purchase orders of one to three articles, saved and authorised, receptions of part or all of
// what their lines still wait for, at the order's rate or another, and now and then an order
// cancelled with goods still to come; supplier invoices typed in
// payables in pesos, with ITBIS, other charges and ISR withheld, in one to three instalments;
// the bank's debit and credit notes on either account, dollar ones at the rate the account
// carries its dollars at (a debit) or at the note's (a credit);
// physical counts of an article; till sales at desk 01 paid in cash, by card, or in dollars at
// the month's rate with the rest in cash, the desk closed and opened again on the next shift,
// disbursements out of it; check requests paying a supplier's peso documents, approved into
// checks and posted; import liquidations posted; one payroll generated, posted and booked by its
// entry; credit invoices of A1, A2 and A3 whose lines wait for delivery notes, their goods left in
// the stock by the posting and issued by notes of all or part of what a line has pending; credit
// invoices unposted, then posted again (the stock as before) or annulled, one with notes or
// already in a journal entry refused; receipts collecting an overdue instalment's late charge
// (2.5 % a started period after 3 days of grace, worked apart), the charge on the income account
// and the receivable lowered by the capital alone; financed sales of C4 whose instalments the
// location hands to the financing company 02, their interest disclosed, and receipts taken in 02
// paying part or all of what their instalments owe. About one document in eight is one a window
// refuses (a receipt paying more than an instalment owes, a count with a negative quantity or
// five decimals, a mass price decrease of 150 %, a disbursement crediting the desk another amount
// than it pays out, a delivery note a thousandth beyond what a line has pending): refused with
// its text, nothing written. Then the month's journal is generated and posted and each control
// account is tied to its subledger, every tie-out checked:
//   receivables: 1102 + 1107 (type TC), 1104 + 1105 (type TD) and the company's 1199 (type TN)
//   against their customers' open rows at their booked rates;
//   payables: 2101 with 2105, where reclassifications put the debts they make (type TS), and 2102
//   (type TB) against their suppliers' open rows at their booked rates, 2103 (foreign payables)
//   against the liquidations still owed;
//   banks: 1101 against the peso account's book; 1112 + 1113 against the dollars the account
//   holds at the rate they came in at, each payment taking its dollars out at the pesos over the
//   dollars of the account's book as it stands when the payment is entered;
//   inventory: 1301 and 1300 against their articles' stock at its average, plus the purchase
//   discounts the receptions booked apart, less the goods sold and still to deliver at the cost
//   their invoices booked, plus what each line that gave or took a row's units at the average the
//   row kept booked beyond its quantity x average (its value to the cent) and what each cost
//   update booked beyond its rows' change in value (each warehouse's to the cent), within what the
//   four-decimal averages rounded each time a document worked them again (half a ten-thousandth a
//   unit then on hand, half a cent a line after the first of a row so worked, two moves more for
//   a document unposted and posted again), half a cent a stock row and what the dollar receptions'
//   discounts rounded apart from their discount lines' shares;
//   unearned interest: 2301 against the interest the agreements' instalments carry, each less what
//   the receipts' lines on it took of it, none once paid (the location finances; a financed sale
//   books its interest with its income);
//   the desk: 1001 against its rows, money in less money out, its dollars at the rate they were
//   taken at, less what the deposits took from the cash account to the bank;
//   the payroll: 2501 against its nets, 2502 to 2504 against what it withheld, 2505 to 2508 and
//   the expenses 6105 to 6108 against the employer's shares;
//   purchase orders: each line's pending quantity against what it ordered less what the posted
//   receptions naming it took in (their posted returns given back) and what its cancellation
//   cancelled, which is what the line still waited for then.
//   the financing company: in 01, 1142 (C4's type's premium) against what the sales handed to 02
//   financed less what their returns gave back; in 02's ledger after its own journal, 1141 and
//   its premium 1142 against its open rows at their rates, 2301 against the interest its
//   instalments carry as posted less what
//   the receipts' and the returns' lines took of it (each line its instalment's proportion, the
//   one paying it off all that is left), 2190 against what it owes 01 for the sales less what
//   their returns gave back, and 1143 against what its receipts took in.
TEST_P(CuadreLibrosMes, DrawnMonthEveryControlAccountTiesToItsSubledger)
{
    const quint64 kSemilla = 165001;
    const int documentos = prueba::Sorteos(120);
    for (const quint64 semilla : prueba::Semillas(kSemilla)) {
        if (!escribirMes(semilla, documentos)) return;
        verificarMes(semilla, documentos);
    }
    prueba::VerificarEscritos(c());
}

// The row again over a shorter month with "Inventario periódico" ticked: a reception debits each
// inventory account with its goods net of their discount and books no discount line, so each
// inventory account ties to its articles' stock at their averages with no purchase discount
// beside it; every other tie-out as in the month above.
TEST_P(CuadreLibrosMes, DrawnPeriodicMonthReceptionsBookTheirGoodsNetOfDiscount)
{
    ejecutar("update parametros_con set inventario_periodico = 'S'");
    periodico_ = true;
    const quint64 kSemilla = 165101;
    const int documentos = prueba::Sorteos(60);
    for (const quint64 semilla : prueba::Semillas(kSemilla)) {
        if (!escribirMes(semilla, documentos)) return;
        verificarMes(semilla, documentos);
    }
    EXPECT_GT(prueba::MontoConsulta(c(), "select sum(dti_monto_descuento) from transacciones_inv_detalle"
                                         " where tdo_codigo = 'CO'"),
              0)
        << "the month received goods with a discount";
    prueba::VerificarEscritos(c());
}

}  // namespace cuadre_libros_mes
