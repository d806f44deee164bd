/*
 * Reads a stored receipt back for printing, posts it, marks it as printed and lays out its
 * 40-column ticket. The queries take the company and location from the session globals, so a
 * receipt is found only while its own location is the current one. The ticket builder touches no
 * database: it works from the joined receipt rows and from figures its caller has already put in
 * the ticket structure, such as the pending balance and late charge. Posting and marking as
 * printed are separate steps, and neither triggers the other.
 */
#include "receivables/impresionrecibo.h"

#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/query.h"
#include "platform/db/connection.h"
#include "platform/ui/numeros.h"
#include "receivables/posteocxc.h"
#include "receivables/transaccionescxc.h"

// Returns one row per receipt line, with the header, client, collector and location columns
// repeated in each. A receipt without lines still gives one row, its line columns null, because
// the lines are left-joined. The document type is an inner join: if its row is missing, nothing
// comes back.
QList<db::Row> LeerReciboImprimir(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    // The filter on cxc_item = 1 keeps a single header row; with more than one, each receipt line
    // would come back once per header row and print repeatedly.
    q.sql("select cia.cia_descripcion, cia.cia_rnc, loc.loc_descripcion, loc.loc_direccion,")
        .sql("       loc.loc_telefono, loc.loc_fax, cxc.*, cob.cob_nombre,")
        .sql("       clt.clt_nombres, clt.clt_apellidos, clt.clt_cedula, clt.clt_telefono,")
        .sql("       clt.clt_direccion, clt.clt_descripcion, clt.clt_rnc, tdo.tdo_descripcion,")
        .sql("       tdo.tdo_formato_impresion, tdo.tdo_msg_pie_pagina, tdo.tdo_msg_encabezado,")
        .sql("       tdo.tdo_imprimir_cia, tdo.tdo_vista_previa, d.dcc_item,")
        .sql("       d.tdo_codigo_referencia, d.cxc_codigo_referencia, d.pag_codigo_referencia,")
        .sql("       d.dcc_fecha_vence, d.dcc_monto_pendiente, d.dcc_cargo, d.dcc_descuento,")
        .sql("       d.dcc_monto, d.dcc_balance_factura")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  left join companias cia on cia.cia_codigo = cxc.cia_codigo")
        .sql("  left join localidades loc")
        .sql("    on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo")
        .sql("  left join cobradores cob")
        .sql("    on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo")
        .sql("  left join clientes clt")
        .sql("    on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql("  left join transacciones_cxc_detalle d")
        .sql("    on d.cia_codigo = cxc.cia_codigo and d.loc_codigo = cxc.loc_codigo")
        .sql("   and d.tdo_codigo = cxc.tdo_codigo and d.cxc_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc and cxc.cxc_item = 1")
        .sql(" order by d.tdo_codigo_referencia, d.cxc_codigo_referencia, d.dcc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    return q.rows();
}

// The payment method catalogue is left-joined so that a payment whose code is no longer there
// still appears, only without its description.
QList<db::Row> LeerFormasPagoImprimir(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select fpa.fpa_descripcion, f.mon_codigo, f.fpa_monto, f.chk_numero,")
        .sql("       f.fpa_numero_aprobacion")
        .sql("  from transacciones_cxc_formas_pago f")
        .sql("  left join formas_pago fpa")
        .sql("    on fpa.cia_codigo = f.cia_codigo and fpa.fpa_codigo = f.fpa_codigo")
        .sql(" where f.cia_codigo = :cia and f.loc_codigo = :loc and f.tdo_codigo = :tdo")
        .sql("   and f.cxc_codigo = :cxc")
        .sql(" order by f.fpa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    return q.rows();
}

// Adds only the rows that still owe: with balances of 100, 50 and -30 the result is 150, not 120,
// since a negative row does not offset the others. Rows with pag_codigo 'INI' stay out.
double BalanceDocumentoRecibo(db::Connection& c, const QString& clt, const QString& tdo,
                              qint64 cxc)
{
    db::Query q(c);
    // The inner coalesce keeps rows whose pag_codigo is null, which a bare comparison with 'INI'
    // would drop; the outer one turns the null sum of no rows into 0.
    q.sql("select coalesce(sum(cxc_balance), 0) as cxc_balance from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and clt_codigo = :clt and cxc_codigo = :cxc")
        .sql("   and coalesce(pag_codigo, '') <> 'INI' and cxc_balance > 0")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("clt", clt.trimmed())
        .bind("cxc", cxc)
        .open();
    return q.isEmpty() ? 0.0 : q.dbl("cxc_balance");
}

// False also when the client does not exist or has no matching group, because the inner join then
// returns no row.
bool ClienteRelacionadoCodigo(db::Connection& c, const QString& clt)
{
    db::Query q(c);
    q.sql("select g.cgr_indicador_relacionado from clientes clt")
        .sql("  join clientes_grupos g on g.cia_codigo = clt.cia_codigo")
        .sql("   and g.cgr_codigo = clt.cgr_codigo")
        .sql(" where clt.cia_codigo = :cia and clt.clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt.trimmed())
        .open();
    return !q.isEmpty() && q.str("cgr_indicador_relacionado").trimmed() == "S";
}

// The commit is reached only if the posting call returns; an exception skips it. A returned notice
// does not stop the commit, so the caller receives the text after the changes are already stored.
QString PostearReciboPendiente(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Transaction tr(c);
    const QString aviso = ActualizarTransaccionCxc(c, tdo, cxc);
    tr.commit();
    return aviso;
}

// There is no cxc_item condition, so the mark goes on every row stored under the receipt's number,
// not just the header row that printing reads.
void MarcarReciboImpreso(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query u(c);
    u.sql("update transacciones_cxc set cxc_ind_impresa = 'S'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .exec();
}

double MoraPendienteRecibo(db::Connection& c, const ParametrosRecibo& p, const QString& clt,
                           const QDate& fecha, const QDate& ultimoPago, bool relacionado)
{
    // The charge runs at the latest from the receipt's own date.
    const QDate desde = !ultimoPago.isValid() || ultimoPago < fecha ? fecha : ultimoPago;
    double total = 0;
    // Goes through the client's open instalments at this location, including those the receipt
    // does not pay; each one's charge is worked out separately and added unrounded.
    for (const CuotaAbierta& k : DeudaAbiertaCliente(c, gs_cia_codigo, gs_loc_codigo, clt))
        total += CargoMoraRecibo(p, k.balance, k.fechaVence, desde, k.moraPendiente, relacionado,
                                 fecha);
    return total;
}

// Needs the rows as LeerReciboImprimir returns them. With no rows the stream goes back empty,
// without even the paper cut.
devices::CommandStream TicketReciboCobro(const TicketRecibo& t)
{
    devices::CommandStream s(40);
    if (t.filas.isEmpty()) return s;
    // Header columns are the same in each row, so the first one serves for everything outside the
    // line loop.
    const db::Row& h = t.filas.first();
    const QString guiones(40, '-');
    if (h.flag("tdo_imprimir_cia")) s.center(h.str("cia_descripcion").trimmed());
    s.center(h.str("loc_direccion").trimmed());
    s.center(h.str("loc_telefono").trimmed());
    s.line(" ");
    s.center(h.str("tdo_descripcion").trimmed());
    s.line(" ");
    s.line("Numero: " + QString::number(h.integer("cxc_codigo")));
    s.line("Fecha.: " + h.date("cxc_fecha").toString("dd/MM/yyyy") + "   " +
           t.hora.toString("hh:mm"));
    s.line(" ");
    s.line("Cliente: (" + h.str("clt_codigo").trimmed() + ")");
    s.line(h.str("clt_nombres").trimmed() + " " + h.str("clt_apellidos").trimmed());
    const QString cedula = h.str("clt_cedula").trimmed();
    // The cedula takes precedence; the RNC is printed only when the cedula is blank, and with
    // neither the line is left out.
    const QString ident = cedula.isEmpty() ? h.str("clt_rnc").trimmed() : cedula;
    s.lineIf(!ident.isEmpty(), "Cedula/RNC...: " + ident);
    const QString direccion = h.str("clt_direccion").trimmed();
    s.lineIf(!direccion.isEmpty(), direccion.left(40));
    const QString telefono = h.str("clt_telefono").trimmed();
    // The cut at 40 includes the ten characters of the label, which leaves 30 for the number
    // itself.
    s.lineIf(!telefono.isEmpty(), QString("Telefono: " + telefono).left(40));
    s.line(" ");
    s.line("Cobrador: " + t.cobrador.left(40));
    s.line(guiones);
    s.line("TIPO FT   No.FACTURA  PAGARE      PAGADO");
    s.line(guiones);
    double descuentos = 0;
    for (const db::Row& l : t.filas) {
        const QString tdo = l.str("tdo_codigo_referencia").trimmed();
        // Skips the row of a receipt without lines, whose reference columns are null.
        if (tdo.isEmpty()) continue;
        const qint64 num = l.integer("cxc_codigo_referencia");
        // The instalment lookup is optional; without it nothing follows the backslash.
        const QString cuotas = t.cuotas ? t.cuotas(tdo, num) : QString();
        // The padded columns (10, 12 and 12) and the backslash use 35 of the 40 positions, leaving
        // five for the instalment code and the lookup's text together.
        s.line(RellenarTexto(' ', tdo, 2, 10) + RellenarTexto(' ', QString::number(num), 2, 12) +
               l.str("pag_codigo_referencia").trimmed() + "\\" + cuotas +
               RellenarTexto(' ', num::formatear(l.dbl("dcc_monto"), "#,0.00"), 1, 12));
        const double descuento = l.dbl("dcc_descuento");
        const double cargo = l.dbl("dcc_cargo");
        descuentos += descuento;
        // Discount and late charge share a second line, printed only if one is above zero: 50 and
        // 20 give "Descto: 50.00    Mora: 20.00", while a charge alone starts directly with "Mora:
        // ".
        if (descuento > 0 || cargo > 0) {
            QString texto;
            if (descuento > 0) texto = "Descto: " + num::formatear(descuento, "#,0.00");
            if (cargo > 0)
                texto += (texto.isEmpty() ? "" : "    ") + QString("Mora: ") +
                         num::formatear(cargo, "#,0.00");
            s.line(RellenarTexto(' ', texto, 1, 40));
        }
    }
    s.line(guiones);
    if (descuentos > 0)
        s.line("Total descuento: " + t.moneda + num::formatear(descuentos, "#,0.00"));
    // The total comes from the header's original amount, not from adding the printed lines.
    s.line("Total Pagado: " + t.moneda + num::formatear(h.dbl("cxc_monto_original"), "#,0.00"));
    if (t.balanceTotal) {
        s.line().line();
        if (t.moraPendiente > 0)
            s.line("Cargo por mora: " + t.moneda + num::formatear(t.moraPendiente, "#,0.00"));
        // The late charge is added on top of the invoice balance: 1,000 pending with 50 of charge
        // prints 1,050.00.
        s.line("Total Pendiente: " + t.moneda +
               num::formatear(t.balanceFacturas + t.moraPendiente, "#,0.00"));
    }
    s.line().line().line().line(guiones).center("Por el cliente");
    s.line().line().line().center(t.usuario).line(guiones).center("Cajero(a)").line().line();
    const QString pie = h.str("tdo_msg_pie_pagina").trimmed();
    // The footer always takes three lines once it has text: 50 characters print as 40, 10 and an
    // empty line, and anything past 120 is dropped.
    if (!pie.isEmpty()) s.line(pie.mid(0, 40)).line(pie.mid(40, 40)).line(pie.mid(80, 40));
    s.line(" ").line(" ");
    // The cut and feed controls must stay last, after the blank lines, so that no ticket text
    // comes after the cut.
    s.controlLine(devices::kReceiptCut).controlLine(devices::kReceiptFeed);
    return s;
}
