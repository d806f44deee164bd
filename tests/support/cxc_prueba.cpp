/*
 * Builds receivable data for company 01: document types, three alternative company set-ups,
 * payment forms, and writers for single debts and documents. Each set-up calls tiposCxc first,
 * because the updates that follow change only rows already stored, and it makes customers with
 * clienteCompleto before adjusting them or their types. The set-ups all insert customer C1 and
 * desk 01 outright, so a test picks one of them rather than stacking them. cuota,
 * interesNoPercibido and documentoCxc then add rows on top, and balanceCxc reads a balance back
 * after the code under test has run.
 */
#include "support/cxc_prueba.h"

#include <tuple>
#include <utility>

#include "platform/db/query.h"
#include "support/datos.h"

namespace prueba {

// Goes through tipoDocumento, which stores the type as described even when the database already
// holds that code. The set-ups below rely on these rows and only switch flags on them.
void tiposCxc(db::Connection& c)
{
    const struct {
        const char* tdo;
        const char* tipo;
        const char* dc;
    } tipos[] = {{"FT", "FT", "D"}, {"RI", "RI", "C"}, {"NC", "NC", "C"},
                 {"ND", "ND", "D"}, {"CD", "CD", "D"}, {"OI", "OI", "C"}};
    for (const auto& t : tipos)
        tipoDocumento(c, {.tdo = t.tdo, .tipo = t.tipo, .debitoCredito = t.dc});
}

namespace {

// Takes complete SQL text without parameters, so it suits the fixed statements of the set-ups;
// anything with a variable value uses bound queries or insertarFila instead.
void ejecutarCxc(db::Connection& c, const QString& sql)
{
    db::Query q(c, sql);
    q.exec();
}

}  // namespace

void companiaRecibos(db::Connection& c)
{
    tiposCxc(c);
    // Filtered by type code alone, so the flags change in whichever companies hold these codes.
    ejecutarCxc(c, "update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_pagares = 'S',"
                   " tdo_ind_cuadre_caja = 'S' where tdo_codigo in ('FT', 'RI', 'OI')");
    ejecutarCxc(c, "update tipos_documentos set tdo_debito_credito = 'C' where tdo_codigo = 'OI'");
    // AF shares the kind FT but is a credit, so code that decides the sign from tdo_tipo instead
    // of tdo_debito_credito treats it differently from an invoice.
    tipoDocumento(c, {.tdo = "AF", .tipo = "FT", .debitoCredito = "C"});
    ejecutarCxc(c, "update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ind_cuadre_caja = 'S'"
                   " where tdo_codigo = 'AF'");
    clienteCompleto(c, {.clt = "C1"});
    // clienteCompleto derives clt_estado from the first letter of the customer's condition; this
    // update makes it A whatever that was, for each customer in the table.
    ejecutarCxc(c, "update clientes set clt_estado = 'A'");
    insertarFila(c, "caja",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"},
                  {"caj_descripcion", "CAJA UNO"}, {"caj_estado", "A"}, {"caj_turno", "1"}});
    // The insert only guarantees that the row exists. The values are set by the update after it,
    // so a row that was already there ends up with the same settings.
    ejecutarCxc(c, "insert into parametros_cxc (cia_codigo) select '01' where not exists "
                   "(select 1 from parametros_cxc where cia_codigo = '01')");
    ejecutarCxc(c, "update parametros_cxc set tdo_ri = 'RI', par_cargos_auto = 'S',"
                   " cargo_acumulativo = 'S' where cia_codigo = '01'");
    // The company's customers' account apart from every type's, and a type without one of its
    // own: a writer that books the wrong one of the two shows.
    siFalta(c, "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutarCxc(c, "update parametros_con set cat_cxc_clientes = '1199' where cia_codigo = '01'");
    siFalta(c, "tipos_clientes", {{"cia_codigo", "01"}, {"tcl_codigo", "TN"}},
            {{"tcl_descripcion", "TIPO SIN CUENTA"}, {"tcl_estado", "A"}});
    // Clearing DM first allows the insert to set 5 % and 5 days even if the division already
    // exists.
    ejecutarCxc(c, "delete from divisiones where div_codigo = 'DM'");
    insertarFila(c, "divisiones",
                 {{"cia_codigo", "01"}, {"div_codigo", "DM"}, {"descripcion", "DIVISION"},
                  {"div_porciento_mora", 5}, {"div_diasgracia_mora", 5}});
    // Only existing locations are linked to the division. No location is made here, so location 01
    // has to be stored before this call for the late charge settings to reach it.
    ejecutarCxc(c, "update localidades set div_codigo = 'DM' where cia_codigo = '01'");
}

// Needs type OI in place, because its breakdown flag and account are set by an update;
// companiaRecibos or tiposCxc has to run earlier. Accounts 1101 and 4301 are inserted without a
// check, and companiaDocumentosCxc inserts them too, so the two do not go together.
void formasPagoRecibos(db::Connection& c)
{
    siFalta(c, "monedas", {{"mon_codigo", "DOP"}}, {{"mon_descripcion", "PESO"}});
    siFalta(c, "monedas", {{"mon_codigo", "US"}}, {{"mon_descripcion", "DOLAR"}});
    insertarFila(c, "monedas_conversion",
                 {{"mon_codigo", "US"}, {"mon_codigo_base", "DOP"}, {"fecha", QDate(2026, 1, 1)},
                  {"mon_tasa", 58.5}, {"mon_operador", "*"}});
    // The code is turned into a QString before comparing, since == on two const char* would
    // compare addresses and not the text.
    for (const char* fpa : {"EF", "TC"})
        formaPago(c, {{"cia_codigo", "01"}, {"fpa_codigo", fpa},
                      {"fpa_descripcion", QString(fpa) == "EF" ? "EFECTIVO" : "TARJETA"},
                      {"fpa_tipo", QString(fpa) == "EF" ? "EFECTIVO" : "TARJETA"},
                      {"cat_codigo", "1101"}, {"fpa_estado", "A"}});
    ejecutarCxc(c, "update tipos_documentos set tdo_presentar_desglose = 'S', cat_codigo = '4301'"
                   " where tdo_codigo = 'OI'");
    for (const char* cat : {"1101", "4301"})
        insertarFila(c, "catalogo_cuentas",
                     {{"cia_codigo", "01"}, {"cat_codigo", cat},
                      {"cat_descripcion", QString("CUENTA %1").arg(cat)}, {"cat_tipo", "D"}});
}

void companiaDocumentosCxc(db::Connection& c)
{
    tiposCxc(c);
    // Covers the six types of tiposCxc, so all start with the same account and flags. The pagarés
    // flag is added for FT alone afterwards.
    ejecutarCxc(c, "update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ediario_banco = 'E',"
                   " cat_codigo = '4301', tdo_autorizar = 'S', tdo_ind_cuadre_caja = 'N'"
                   " where tdo_codigo in ('FT', 'RI', 'OI', 'ND', 'NC', 'CD')");
    ejecutarCxc(c, "update tipos_documentos set tdo_afecta_pagares = 'S' where tdo_codigo = 'FT'");
    clienteCompleto(c, {.clt = "C1"});
    // With 1201 on type TC and 1199 as the company's account, a posting for C1 shows which of the
    // two was used; type TN, which gets no account here, leads to the company's.
    ejecutarCxc(c, "update tipos_clientes set cat_codigo = '1201' where tcl_codigo = 'TC'");
    siFalta(c, "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutarCxc(c, "update parametros_con set cat_efectivo = '1101', cat_otros_ingresos = '4101',"
                   " cat_descto_ventas = '4201', cat_cxc_clientes = '1199' where cia_codigo = '01'");
    siFalta(c, "tipos_clientes", {{"cia_codigo", "01"}, {"tcl_codigo", "TN"}},
            {{"tcl_descripcion", "TIPO SIN CUENTA"}, {"tcl_estado", "A"}});
    for (const char* cat : {"1101", "1199", "1201", "4101", "4201", "4301"})
        insertarFila(c, "catalogo_cuentas",
                     {{"cia_codigo", "01"}, {"cat_codigo", cat},
                      {"cat_descripcion", QString("CUENTA %1").arg(cat)}, {"cat_tipo", "D"}});
    // The one account of type G beside the D accounts of the loop above, for tests that need both
    // kinds in the chart.
    insertarFila(c, "catalogo_cuentas",
                 {{"cia_codigo", "01"}, {"cat_codigo", "1000"}, {"cat_descripcion", "ACTIVOS"},
                  {"cat_tipo", "G"}});
    insertarFila(c, "centros_costos",
                 {{"cia_codigo", "01"}, {"cco_codigo", "CC1"}, {"cco_descripcion", "VENTAS"}});
    insertarFila(c, "caja",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"},
                  {"caj_descripcion", "CAJA UNO"}, {"caj_estado", "A"}, {"caj_turno", "3"}});
    siFalta(c, "monedas", {{"mon_codigo", "DOP"}}, {{"mon_descripcion", "PESO"}});
}

void companiaCobradores(db::Connection& c)
{
    tiposCxc(c);
    tipoDocumento(c, {.tdo = "RC", .tipo = "RI", .debitoCredito = "C"});
    // Has to come after RC is stored, as it reaches the types company 01 holds at that moment, RC
    // included.
    ejecutarCxc(c, "update tipos_documentos set tdo_afecta_cxc = 'S' where cia_codigo = '01'");
    ejecutarCxc(c, "update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'RC'");
    for (const char* clt : {"C1", "C2"}) clienteCompleto(c, {.clt = clt});
    clienteCompleto(c, {.clt = "C3", .tcl = "TN"});
    // Overwrites the names of all stored customers, so C2 becomes "NOMBRE C2"; customers added
    // later keep their own.
    ejecutarCxc(c, "update clientes set clt_nombres = 'NOMBRE ' || clt_codigo");
    // C1 and C2 of type TC with an account of its own, C3 of type TN without one: the company's.
    ejecutarCxc(c, "update tipos_clientes set cat_codigo = '1202' where tcl_codigo = 'TC'");
    // Written explicitly because clienteCompleto leaves an existing TN as it is, whatever account
    // it had.
    ejecutarCxc(c, "update tipos_clientes set cat_codigo = '' where tcl_codigo = 'TN'");
    // clienteCompleto makes the collector when it is missing, so the name can only be set after
    // the customers exist.
    ejecutarCxc(c, "update cobradores set cob_nombre = 'PEDRO' where cob_codigo = 'CO'");
    ejecutarCxc(c, "insert into parametros_cxc (cia_codigo) select '01' where not exists "
                   "(select 1 from parametros_cxc where cia_codigo = '01')");
    ejecutarCxc(c, "update parametros_cxc set tdo_ri = 'RI', tdo_recibo_cobrador = 'RC',"
                   " par_cargos_auto = 'S', par_cargos = 2, par_cargos_gracia = 5,"
                   " par_descuentos_auto = 'N' where cia_codigo = '01'");
    siFalta(c, "parametros_con", {{"cia_codigo", "01"}}, {});
    ejecutarCxc(c, "update parametros_con set cat_cxc_clientes = '1201', cat_descto_ventas = '4201',"
                   " cat_otros_ingresos = '4101' where cia_codigo = '01'");
    // formaPago replaces a form already stored under the code, so both end on the accounts listed
    // here. Here TC is a payment form and has nothing to do with customer type TC.
    for (const auto& [fpa, cat] : {std::pair{"EF", "1101"}, std::pair{"TC", "1102"}})
        formaPago(c, {{"cia_codigo", "01"}, {"fpa_codigo", fpa}, {"fpa_descripcion", fpa},
                      {"cat_codigo", cat}});
    siFalta(c, "parametros_fac", {{"cia_codigo", "01"}}, {});
    ejecutarCxc(c, "update parametros_fac set par_fpa_codigo = 'EF' where cia_codigo = '01'");
    insertarFila(c, "caja",
                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"},
                  {"caj_descripcion", "CAJA UNO"}, {"caj_estado", "A"}, {"caj_turno", "3"}});
}

// The row is wholly unpaid: with the default balance of 100, original is 100, paid 0 and balance
// 100. The late charge in mora is kept in its own column and not added to the balance.
void cuota(db::Connection& c, const Cuota& k)
{
    insertarFila(c, "transacciones_cxc",
                 {{"cia_codigo", "01"}, {"loc_codigo", k.loc}, {"tdo_codigo", k.tdo},
                  {"cxc_codigo", k.cxc}, {"cxc_item", k.item}, {"pag_codigo", k.pag},
                  {"clt_codigo", k.clt}, {"cxc_fecha", QDate(2026, 1, 1)},
                  {"cxc_fecha_vence", k.vence}, {"cxc_monto_original", k.balance},
                  {"cxc_monto_pagado", 0.0}, {"cxc_balance", k.balance},
                  {"cxc_mora_pendiente", k.mora}, {"cxc_estado", k.estado}});
}

void interesNoPercibido(db::Connection& c, const QString& tdo, qint64 cxc, double interes,
                        const QString& loc)
{
    // Both accounts must be set in parametros_con beforehand. The company set-ups here fill
    // cat_cxc_clientes but not cat_intereses_nopercibidos, which is left to the caller.
    db::Query p(c, "select cat_cxc_clientes, cat_intereses_nopercibidos from parametros_con"
                   " where cia_codigo = '01'");
    p.open();
    // Numbering continues after the lines the document already has: with items 1 to 3 stored, the
    // new ones are 4 and 5; with none, coalesce gives 0 and they are 1 and 2.
    db::Query n(c, "select coalesce(max(tdc_item), 0) as n from transacciones_cxc_contable"
                   " where cia_codigo = '01' and loc_codigo = :loc and tdo_codigo = :tdo"
                   " and cxc_codigo = :cxc");
    n.bind("loc", loc).bind("tdo", tdo).bind("cxc", cxc).open();
    int item = int(n.integer("n"));
    // An interest of 50 gives one line of 50 / 0 and one of 0 / 50, so the pair balances. The
    // zeros are written 0.0 because both tuples must have the same type for the braced list to
    // compile.
    for (const auto& [cat, debito, credito] :
         {std::tuple{p.str("cat_cxc_clientes"), interes, 0.0},
          std::tuple{p.str("cat_intereses_nopercibidos"), 0.0, interes}})
        insertarFila(c, "transacciones_cxc_contable",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                      {"cxc_codigo", cxc}, {"tdc_item", ++item}, {"tdc_fecha", QDate(2026, 1, 1)},
                      {"cat_codigo", cat.trimmed()}, {"cco_codigo", QString()},
                      {"tdc_debito", debito}, {"tdc_credito", credito}, {"tdc_estado", "A"}});
}

void documentoCxc(db::Connection& c, const DocumentoCxc& d)
{
    // Only monto enters the total; discounts and charges stay on their lines. Lines of 60 and 40
    // give a header with original 100, paid 100 and balance 0, and an empty list gives a header of
    // zeros. The debts referred to are not changed, so their balances stay open until something
    // posts the document.
    double total = 0;
    for (const Aplicacion& a : d.lineas) total += a.monto;
    insertarFila(c, "transacciones_cxc",
                 {{"cia_codigo", "01"}, {"loc_codigo", d.loc}, {"tdo_codigo", d.tdo},
                  {"cxc_codigo", d.cxc}, {"cxc_item", 1}, {"pag_codigo", QString()},
                  {"clt_codigo", d.clt}, {"cxc_fecha", d.fecha}, {"cxc_fecha_vence", d.fecha},
                  {"cxc_monto_original", total}, {"cxc_monto_pagado", total},
                  {"cxc_balance", 0.0}, {"cxc_estado", d.estado}, {"cxc_autorizada", "N"}});
    int item = 0;
    for (const Aplicacion& a : d.lineas)
        insertarFila(c, "transacciones_cxc_detalle",
                     {{"cia_codigo", "01"}, {"loc_codigo", d.loc}, {"tdo_codigo", d.tdo},
                      {"cxc_codigo", d.cxc}, {"dcc_item", ++item}, {"dcc_fecha", d.fecha},
                      {"tdo_codigo_referencia", a.tdo}, {"cxc_codigo_referencia", a.cxc},
                      {"pag_codigo_referencia", a.pag}, {"dcc_monto", a.monto},
                      {"dcc_descuento", a.descuento}, {"dcc_cargo", a.cargo},
                      {"dcc_capital_pagado", a.capital}, {"dcc_interes_pagado", a.interes},
                      {"dcc_estado", d.estado}});
}

// Looks only in location 01, so a row written with another loc is not found by it.
double balanceCxc(db::Connection& c, const QString& tdo, qint64 cxc, int item)
{
    db::Query q(c);
    q.sql("select cxc_balance from transacciones_cxc where cia_codigo = '01'")
        .sql("   and loc_codigo = '01' and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .sql("   and cxc_item = :item")
        .bind("tdo", tdo)
        .bind("cxc", cxc)
        .bind("item", item)
        .open();
    return q.dbl("cxc_balance");
}

}  // namespace prueba
