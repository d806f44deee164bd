/*
 * Writes the rows a bank test starts from: a bank with its account, the company's parameters, a
 * supplier and stored transactions. Rows that several calls may share, such as the bank, the
 * ledger accounts and the supplier type, go through siFalta, so the first call makes them and
 * later ones leave them as they are. Rows that belong to one call go through insertarFila and are
 * added without a check. cuentaContable is the common step that puts a referenced ledger account
 * in the chart, and the database behind the connection is the only state shared.
 */
#include "support/bancos_prueba.h"

#include "platform/db/query.h"
#include "support/datos.h"

namespace prueba {

namespace {

QVariant contador(qint64 v)
{
    // A negative value becomes an empty QVariant and so a null column, while 0 is stored as a real
    // counter: the default tra = -1 leaves cta_tra_numero null, and chk = 0 writes 0.
    return v < 0 ? QVariant() : QVariant(v);
}

}  // namespace

void banco(db::Connection& c, const BancoPrueba& b)
{
    // Calling again with the same bank and another cta adds a second account, but the bank row
    // keeps the secuencia and formularioBanco of the first call.
    siFalta(c, "bancos", {{"cia_codigo", b.cia}, {"ban_codigo", b.ban}},
            {{"ban_descripcion", QString("BANCO " + b.ban)},
             {"ban_ind_secuencia_f", b.secuencia},
             {"ban_numero_formulario", b.formularioBanco},
             {"ban_estado", "A"}});
    insertarFila(c, "bancos_cuentas",
                 {{"cia_codigo", b.cia}, {"ban_codigo", b.ban}, {"cta_numero", b.cta},
                  {"cta_descripcion", b.descripcionCuenta}, {"cat_codigo", b.cat},
                  {"cat_prima", b.catPrima}, {"loc_codigo", b.loc}, {"mon_codigo", b.mon},
                  {"cta_formato_impresion", b.formato}, {"cta_chk_automaticos", "N"},
                  {"cta_dpt_automaticos", "N"}, {"cta_deb_automaticos", "N"},
                  {"cta_cre_automaticos", "N"}, {"cta_chk_numero", contador(b.chk)},
                  {"cta_dpt_numero", contador(b.dpt)}, {"cta_deb_numero", contador(b.deb)},
                  {"cta_cre_numero", contador(b.cre)}, {"cta_tra_numero", contador(b.tra)},
                  {"cta_formulario_numero", b.formularioCuenta}});
    // Blank codes are skipped so that no account with an empty code enters the chart.
    for (const QString& cat : {b.cat, b.catPrima})
        if (!cat.isEmpty()) cuentaContable(c, cat, b.cia);
}

void cuentaContable(db::Connection& c, const QString& cat, const QString& cia)
{
    siFalta(c, "catalogo_cuentas", {{"cia_codigo", cia}, {"cat_codigo", cat}},
            {{"cat_descripcion", QString("CUENTA " + cat)}, {"cat_tipo", "D"},
             {"cat_clase", "1"}, {"cat_nivel", 1}, {"cat_utiliza_centros", "N"}});
}

void parametrosBanco(db::Connection& c, const ParametrosBancoPrueba& p)
{
    insertarFila(c, "parametros_bco",
                 {{"cia_codigo", p.cia}, {"par_validar_neto", p.validarNeto},
                  {"bco_efecto_debito", p.efectoDebito}});
    // siFalta leaves an existing row untouched, so the update below is what sets the three
    // accounts whether the row was there or not. A blank account is kept out of the chart but is
    // still written to its column.
    siFalta(c, "parametros_con", {{"cia_codigo", p.cia}});
    for (const QString& cat : {p.catEfectivo, p.catDescuento, p.catDiferencia})
        if (!cat.isEmpty()) cuentaContable(c, cat, p.cia);
    db::Query q(c);
    q.sql("update parametros_con set cat_efectivo = :efe, cat_descuento_compras = :des,")
        .sql("  cat_diferencia_prima = :dif where cia_codigo = :cia")
        .bind("efe", p.catEfectivo)
        .bind("des", p.catDescuento)
        .bind("dif", p.catDiferencia)
        .bind("cia", p.cia)
        .exec();
}

void suplidorConTipo(db::Connection& c, const QString& sup, const QString& catTipo,
                     const QString& cia)
{
    cuentaContable(c, catTipo, cia);
    // TS is one row per company, and its account is fixed by whoever makes it first: after S1 with
    // 2101, a call for S2 with 2102 adds account 2102 to the chart but TS still carries 2101.
    siFalta(c, "tipos_suplidores", {{"cia_codigo", cia}, {"tsu_codigo", "TS"}},
            {{"tsu_descripcion", "TIPO SUPLIDOR"}, {"cat_codigo", catTipo}});
    insertarFila(c, "suplidores", {{"cia_codigo", cia}, {"sup_codigo", sup},
                                   {"sup_nombre", QString("SUPLIDOR " + sup)},
                                   {"tsu_codigo", "TS"}, {"sup_estado", "A"}});
}

void transaccionBanco(db::Connection& c, const TransaccionBancoPrueba& t)
{
    // bat_monto is stored as given; it is neither summed from the lines nor compared with them.
    insertarFila(c, "bancos_transacciones",
                 {{"cia_codigo", t.cia}, {"ban_codigo", t.ban}, {"cta_numero", t.cta},
                  {"bat_tipo", t.tipo}, {"bat_numero", t.numero}, {"bat_numero_formulario", 0},
                  {"bat_fecha", t.fecha}, {"bat_ind_futurista", "N"}, {"sup_codigo", t.sup},
                  {"bat_afecta_nomina", "N"}, {"bat_avance_suplidor", "N"},
                  {"bat_beneficiario", t.beneficiario}, {"bat_monto", t.monto},
                  {"mon_codigo", "RD$"}, {"mon_tasa", 1}, {"bat_concepto", t.concepto},
                  {"bat_ind_transito_pagada", "T"}, {"bat_ind_impreso", "N"},
                  {"bat_estado", t.estado}, {"bat_entrada_generada", t.entradaGenerada}});
    // Lines are numbered from 1 in list order, and each list has its own numbering. Document lines
    // take the state of the transaction, whereas accounting lines carry their own.
    int item = 0;
    for (const DocumentoBancoPrueba& d : t.documentos)
        insertarFila(c, "bancos_transacciones_detalle",
                     {{"cia_codigo", t.cia}, {"bat_tipo", t.tipo}, {"ban_codigo", t.ban},
                      {"cta_numero", t.cta}, {"bat_numero", t.numero}, {"btd_item", ++item},
                      {"loc_codigo", t.loc}, {"tdo_codigo_referencia", d.tdo},
                      {"cxp_codigo_referencia", d.cxp}, {"pag_codigo_referencia", d.pag},
                      {"cxp_referencia", d.referencia}, {"btd_monto", d.monto},
                      {"btd_monto_descuento", d.descuento}, {"btd_balance", d.balance},
                      {"mon_codigo", "RD$"}, {"btd_estado", t.estado}});
    item = 0;
    for (const LineaBancoPrueba& l : t.lineas) {
        // The account goes in before the line that refers to it; repeated accounts are harmless
        // because cuentaContable adds only missing ones.
        cuentaContable(c, l.cat, t.cia);
        insertarFila(c, "bancos_detalle_contable",
                     {{"cia_codigo", t.cia}, {"bat_tipo", t.tipo}, {"ban_codigo", t.ban},
                      {"cta_numero", t.cta}, {"bat_numero", t.numero}, {"bat_item", ++item},
                      {"loc_codigo", t.loc}, {"bat_fecha", t.fecha}, {"cat_codigo", l.cat},
                      {"bdc_debito", l.debito}, {"bdc_credito", l.credito},
                      {"bdc_estado", l.estado}, {"bdc_entrada_generada", "N"}});
    }
}

}  // namespace prueba
