/*
 * Builds the SQL of two bank reports from the user's criteria, streams the rows to a callback and
 * words the report titles. Both readers follow one path: they bind CriteriosReporte to the company
 * in the global gs_cia_codigo, add columns, joins, filters and order, then run the query and
 * return the row count. They share condicionEstado, whose conditions name the alias bat, so a
 * query that uses it must take in bancos_transacciones under that alias. The title functions touch
 * no database.
 */
#include "banks/reportebancos.h"

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/lineascontables.h"
#include "platform/db/query.h"

namespace {

// Todas still leaves out rejected transactions; they come through with Rechazadas, or with
// Ninguno, which adds no condition. A null bat_estado also fails the <> 'R' test, because in SQL a
// comparison with null is not true.
void condicionEstado(CriteriosReporte& q, EstadoRepBanco estado)
{
    switch (estado) {
        case EstadoRepBanco::Todas:
            q.where("bat.bat_estado <> 'R'");
            break;
        case EstadoRepBanco::Pagadas:
            q.where("bat.bat_ind_transito_pagada = 'P' and bat.bat_estado <> 'R'");
            break;
        case EstadoRepBanco::Transito:
            q.where("bat.bat_ind_transito_pagada = 'T' and bat.bat_estado <> 'R'");
            break;
        case EstadoRepBanco::Actualizadas:
            q.where("bat.bat_estado = 'A'");
            break;
        case EstadoRepBanco::Rechazadas:
            q.where("bat.bat_estado = 'R'");
            break;
        case EstadoRepBanco::Pendientes:
            q.where("bat.bat_estado = 'P'");
            break;
        case EstadoRepBanco::Ninguno:
            break;
    }
}

}  // namespace

// The joins are inner, so a transaction needs its bank row and, when detallado, at least one
// payable line to appear. Detailed rows repeat the transaction's own columns: one of 900 with
// three lines arrives three times with bat_monto 900 and adds 3 to the result, so bat_monto must
// be totalled once per transaction.
qsizetype LeerReporteTransaccionesBanco(db::Connection& c, const CriteriosRepTransaccionesBanco& k,
                                        const PorFilaReporteBanco& porFila)
{
    CriteriosReporte q(c, "bat.cia_codigo", gs_cia_codigo);
    // What the report prints or groups on.
    q.select("select bat.ban_codigo, ban.ban_descripcion, bat.cta_numero, bat.bat_tipo,")
        .select("       bat.bat_numero, bat.bat_fecha, bat.bat_fecha_vence, bat.bat_beneficiario,")
        .select("       bat.bat_monto, bat.bat_concepto, bat.bat_ncf, bat.bat_ind_transito_pagada");
    if (k.detallado)
        q.select("      , btd.cxp_referencia, btd.tdo_codigo_referencia,")
            .select("       btd.cxp_codigo_referencia, btd.btd_monto, btd.btd_balance");
    q.from("bancos_transacciones bat")
        .from("bancos ban")
        .where("ban.cia_codigo = bat.cia_codigo and ban.ban_codigo = bat.ban_codigo");
    // Each transaction with its own payable lines: the whole key.
    if (k.detallado)
        q.from("bancos_transacciones_detalle btd")
            .where("btd.cia_codigo = bat.cia_codigo and btd.ban_codigo = bat.ban_codigo"
                   " and btd.cta_numero = bat.cta_numero and btd.bat_tipo = bat.bat_tipo"
                   " and btd.bat_numero = bat.bat_numero");
    q.igual("bat.bat_tipo", k.bat_tipo.trimmed().toUpper())
        .igual("bat.ban_codigo", k.ban_codigo.trimmed().toUpper())
        .igual("bat.cta_numero", k.cta_numero.trimmed())
        .rangoNumeros("bat.bat_numero", k.numeroDesde, k.numeroHasta)
        .igual("bat.sup_codigo", k.sup_codigo.trimmed().toUpper())
        .whereSi(k.soloSuplidores, "coalesce(bat.sup_codigo, '') <> ''")
        .contiene("bancos_transacciones", "bat", "bat_beneficiario", k.beneficiario.trimmed())
        .rangoFechas("bat.bat_fecha", k.fechaDesde, k.fechaHasta)
        .rangoFechas("bat.bat_fecha_vence", k.venceDesde, k.venceHasta)
        .rangoFechas("bat.bat_fecha_pago", k.pagoDesde, k.pagoHasta)
        .igual("bat.cdc_codigo", k.cdc_codigo.trimmed().toUpper())
        .contiene("bancos_transacciones", "bat", "bat_concepto", k.concepto.trimmed());
    condicionEstado(q, k.estado);
    q.whereSi(k.sinDetalleContable,
              "not exists (select 1 from bancos_detalle_contable bdc"
              " where bdc.cia_codigo = bat.cia_codigo and bdc.ban_codigo = bat.ban_codigo"
              " and bdc.cta_numero = bat.cta_numero and bdc.bat_tipo = bat.bat_tipo"
              " and bdc.bat_numero = bat.bat_numero)");
    // Bank, account and type lead in both orders, so groups on them stay together. The item can be
    // named only when detallado has brought in btd; with porFecha as well, the order ends in
    // bat_fecha, bat_numero, btd_item.
    QString orden = "bat.ban_codigo, bat.cta_numero, bat.bat_tipo, ";
    orden += k.porFecha ? "bat.bat_fecha, bat.bat_numero" : "bat.bat_numero";
    if (k.detallado) orden += ", btd.btd_item";
    q.orden(orden);
    return q.consulta().forEach(porFila);
}

// Spaces and case do not matter: " chk " gives CHEQUES. A blank or unknown type gives an empty
// string, for which the title function puts its general word.
QString PalabraTipoBanco(const QString& bat_tipo)
{
    const QString t = bat_tipo.trimmed().toUpper();
    if (t == "CHK") return "CHEQUES";
    if (t == "DPT") return "DEPOSITOS";
    if (t == "DEB") return "DEBITOS";
    if (t == "CRE") return "CREDITOS";
    if (t == "TRA") return "TRANSFERENCIAS";
    return {};
}

QString TituloReporteTransaccionesBanco(const QString& bat_tipo)
{
    const QString palabra = PalabraTipoBanco(bat_tipo);
    return "REPORTE DE " + QString(" ") + (palabra.isEmpty() ? QString("TRANSACCIONES") : palabra);
}

QString TituloEstadoReporteBanco(EstadoRepBanco e)
{
    switch (e) {
        case EstadoRepBanco::Todas: return "Reporte de Transacciones";
        case EstadoRepBanco::Pagadas: return "Transacciones Pagadas";
        case EstadoRepBanco::Transito: return "Transacciones en Transito";
        case EstadoRepBanco::Actualizadas: return "Transacciones Actualizadas";
        case EstadoRepBanco::Rechazadas: return "Transacciones Rechazadas";
        case EstadoRepBanco::Pendientes: return "Transacciones Pendientes";
        case EstadoRepBanco::Ninguno: return {};
    }
    return {};
}

qsizetype LeerDetalleContableBanco(db::Connection& c, const CriteriosDetalleContableBanco& k,
                                   const PorFilaReporteBanco& porFila)
{
    // Both checks run before the query is built, and a text of spaces counts as missing. If both
    // are missing, the bank's message is the one thrown.
    if (k.ban_codigo.trimmed().isEmpty()) throw Rechazo(kBcoDetalleFaltaBanco);
    if (k.cta_numero.trimmed().isEmpty()) throw Rechazo(kBcoDetalleFaltaCuenta);
    // True when the report goes by account but neither bound was typed; it then lists the lines
    // that carry no ledger account. One bound alone, say catDesde 1100, keeps it false.
    const bool sinCuenta =
        k.porCuenta && k.catDesde.trimmed().isEmpty() && k.catHasta.trimmed().isEmpty();
    CriteriosReporte q(c, "bdc.cia_codigo", gs_cia_codigo);
    // What the report prints or groups on.
    q.select("select bdc.ban_codigo, ban.ban_descripcion, bdc.cta_numero, bdc.bat_tipo,")
        .select("       bdc.bat_numero, bdc.loc_codigo, bdc.cat_codigo, bdc.bdc_debito,")
        .select("       bdc.bdc_credito, bat.bat_fecha, bat.bat_beneficiario, bat.bat_concepto,")
        .select(sinCuenta ? "       cast('' as varchar(100)) as cat_descripcion"
                          : "       cat.cat_descripcion");
    q.from("bancos_detalle_contable bdc")
        .from("bancos_transacciones bat")
        .from("bancos ban")
        .where("bat.cia_codigo = bdc.cia_codigo and bat.bat_tipo = bdc.bat_tipo"
               " and bat.ban_codigo = bdc.ban_codigo and bat.cta_numero = bdc.cta_numero"
               " and bat.bat_numero = bdc.bat_numero")
        .where("ban.cia_codigo = bdc.cia_codigo and ban.ban_codigo = bdc.ban_codigo");
    // Lines without account must not be joined to catalogo_cuentas: a null code equals nothing, so
    // the join would drop the very lines wanted. The select above supplies an empty
    // cat_descripcion for this case, and porFila finds the same columns either way.
    if (sinCuenta) {
        q.where("(bdc.cat_codigo is null or bdc.cat_codigo = '')");
    } else {
        q.from("catalogo_cuentas cat")
            .where("cat.cia_codigo = bdc.cia_codigo and cat.cat_codigo = bdc.cat_codigo");
    }
    q.igual("bdc.loc_codigo", k.loc_codigo.trimmed().toUpper())
        .igual("bdc.bat_tipo", k.bat_tipo.trimmed().toUpper())
        .igual("bdc.ban_codigo", k.ban_codigo.trimmed().toUpper())
        .igual("bdc.cta_numero", k.cta_numero.trimmed())
        .rangoNumeros("bdc.bat_numero", k.numeroDesde, k.numeroHasta);
    if (k.porCuenta) q.rango("bdc.cat_codigo", k.catDesde.trimmed(), k.catHasta.trimmed());
    // Todas adds no condition. The other two use one condition and its negation, so the text from
    // CondicionLineaTomada has to be a single term: "not a and b" would negate just a.
    if (k.contabilidad == ContabilidadRepBanco::Generadas)
        q.where(CondicionLineaTomada("bancos_detalle_contable", "bdc"));
    else if (k.contabilidad == ContabilidadRepBanco::NoGeneradas)
        q.where("not " + CondicionLineaTomada("bancos_detalle_contable", "bdc"));
    q.rangoFechas("bat.bat_fecha", k.fechaDesde, k.fechaHasta)
        .contiene("bancos_transacciones", "bat", "bat_beneficiario", k.beneficiario.trimmed());
    condicionEstado(q, k.estado);
    // By account, cat_codigo comes before type and number, so the lines of one ledger account stay
    // together across transactions.
    q.orden(k.porCuenta ? "bdc.ban_codigo, bdc.cta_numero, bdc.cat_codigo, bdc.bat_tipo,"
                          " bdc.bat_numero, bdc.bat_item"
                        : "bdc.ban_codigo, bdc.cta_numero, bdc.bat_tipo, bdc.bat_numero,"
                          " bdc.bat_item");
    return q.consulta().forEach(porFila);
}
