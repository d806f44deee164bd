/*
 * Reads the data an invoice's printed forms need, decides which output prints it, and runs the
 * writes that go with printing: posting, the conduce and the printed mark. The functions do not
 * call one another in sequence; the caller chains them, and they share no state beyond the
 * connection and the invoice key. Posting and the conduce each run in a transaction of their own
 * with database errors turned into refusals, while the printed mark is written directly on the
 * connection. The choice of output and the authorization test work only on the values handed to
 * them and touch no database.
 */
#include "invoicing/impresionfactura.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "fiscal/despacho.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/posteofactura.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

// Gives one row per invoice line in item order, with the header, company and customer data
// repeated on each. An empty list means there is nothing that can be printed whole.
QList<db::Row> LeerFacturaReporte(db::Connection& c, const QString& cia_codigo,
                                  const QString& loc_codigo, const QString& tdo_codigo,
                                  qint64 fac_codigo)
{
    db::Query q(c);
    // Inner joins are for what the print cannot do without; the division, unit, customer,
    // province, sector and walk-in buyer are left joined, so their absence only leaves nulls. The
    // cl_ aliases keep the customer's current record apart from the customer data stored on the
    // invoice.
    q.sql("select cia.cia_descripcion, cia.cia_rnc, cia.cia_slogan, cia.cia_email,")
        .sql("       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono, loc.loc_fax,")
        .sql("       loc.loc_rnc, loc.loc_logo, loc.loc_slogan, dv.div_vence_ncf,")
        // Header columns come last so that they win over the line's columns of the same name.
        .sql("       dfa.*, fac.*, dfa.ven_comision as art_comision, dfa.alm_codigo as alm_detalle,")
        .sql("       dfa.dfa_precio_sin_interes * dfa.dfa_cantidad as dfaimporte,")
        .sql("       ven.ven_nombre, cpa.cpa_descripcion,")
        .sql("       tdo.tdo_formato, tdo.tdo_descripcion, tdo.tdo_msg_pie_pagina,")
        .sql("       tdo.tdo_vista_previa, tdo.tdo_presentar_desglose, tdo.tdo_ind_ncf,")
        .sql("       tdo.tdo_ind_encabezados, tdo.tdo_msg_encabezado, tdo.tdo_ind_logo,")
        .sql("       tdo.tdo_formato_impresion, tdo.tdo_modelo_impresion, tdo.tdo_autorizar,")
        .sql("       tdo.tdo_autorizar_imprimir, tdo.tdo_afecta_cxc,")
        .sql("       art.art_descripcion, art.art_referencia, art.art_ind_impuesto,")
        .sql("       art.art_porciento_itbis as art_itbis, art.art_controla_existencia,")
        .sql("       art.art_porciento_estandar, art.art_descripcion as descripcion_articulo,")
        .sql("       lin.lin_descripcion, sbl.sbl_descripcion, unm.unm_descripcion,")
        .sql("       cl.clt_rnc as cl_rnc, cl.clt_cedula as cl_cedula, cl.clt_apodo as cl_apodo,")
        .sql("       cl.clt_contacto as cl_contacto, cl.clt_direccion as cl_direccion,")
        .sql("       cl.clt_telefono as cl_telefono, cl.clt_celular as cl_celular,")
        .sql("       cl.clt_fax as cl_fax, cl.clt_email as cl_email, fcc.clt_cedula,")
        .sql("       cl.clt_descripcion as cl_descripcion, cl.pro_codigo as cl_pro_codigo,")
        .sql("       cl.sec_codigo as cl_sec_codigo, sec.sec_descripcion as cl_sector,")
        .sql("       pro.pro_descripcion as cl_provincia")
        .sql("  from facturas fac")
        .sql("  join companias cia on cia.cia_codigo = fac.cia_codigo")
        .sql("  join localidades loc on loc.cia_codigo = fac.cia_codigo")
        .sql("   and loc.loc_codigo = fac.loc_codigo")
        .sql("  left join divisiones dv on dv.cia_codigo = loc.cia_codigo")
        .sql("   and dv.div_codigo = loc.div_codigo")
        .sql("  join facturas_detalle dfa on dfa.cia_codigo = fac.cia_codigo")
        .sql("   and dfa.loc_codigo = fac.loc_codigo and dfa.tdo_codigo = fac.tdo_codigo")
        .sql("   and dfa.fac_codigo = fac.fac_codigo")
        .sql("  join vendedores ven on ven.cia_codigo = fac.cia_codigo")
        .sql("   and ven.ven_codigo = fac.ven_codigo")
        .sql("  join condiciones_pago cpa on cpa.cia_codigo = fac.cia_codigo")
        .sql("   and cpa.cpa_codigo = fac.cpa_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo")
        .sql("   and tdo.tdo_codigo = fac.tdo_codigo")
        .sql("  join articulos art on art.cia_codigo = dfa.cia_codigo")
        .sql("   and art.tpi_codigo = dfa.tpi_codigo and art.art_codigo = dfa.art_codigo")
        .sql("  join lineas lin on lin.cia_codigo = dfa.cia_codigo")
        .sql("   and lin.lin_codigo = dfa.lin_codigo")
        .sql("  join sublineas sbl on sbl.cia_codigo = dfa.cia_codigo")
        .sql("   and sbl.lin_codigo = dfa.lin_codigo and sbl.sbl_codigo = dfa.sbl_codigo")
        .sql("  left join unidades_medidas unm on unm.unm_codigo = dfa.unm_codigo")
        .sql("  left join clientes cl on cl.cia_codigo = fac.cia_codigo")
        .sql("   and cl.clt_codigo = fac.clt_codigo")
        .sql("  left join provincias_pueblos pro on pro.cia_codigo = cl.cia_codigo")
        .sql("   and pro.pro_codigo = cl.pro_codigo")
        .sql("  left join sectores sec on sec.cia_codigo = cl.cia_codigo")
        .sql("   and sec.pro_codigo = cl.pro_codigo and sec.sec_codigo = cl.sec_codigo")
        // The walk-in buyer's cédula is kept beside the invoice, not on it.
        .sql("  left join facturas_clientes_contado fcc on fcc.cia_codigo = fac.cia_codigo")
        .sql("   and fcc.loc_codigo = fac.loc_codigo and fcc.tdo_codigo = fac.tdo_codigo")
        .sql("   and fcc.fac_codigo = fac.fac_codigo")
        .sql(" where fac.cia_codigo = :cia and fac.loc_codigo = :loc")
        .sql("   and fac.tdo_codigo = :tdo and fac.fac_codigo = :fac")
        .sql(" order by dfa.dfa_item");
    q.bind("cia", cia_codigo).bind("loc", loc_codigo).bind("tdo", tdo_codigo.trimmed());
    q.bind("fac", fac_codigo);
    q.open();

    // A line whose article, product line or sub-line is gone drops out of the join; printing
    // the rest would hand over an invoice with lines and totals that do not match.
    db::Query n(c);
    // Counts the stored lines without any join, as the measure for the rows read above.
    n.sql("select count(*) as lineas from facturas_detalle where cia_codigo = :cia")
        .sql("   and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac");
    n.bind("cia", cia_codigo).bind("loc", loc_codigo).bind("tdo", tdo_codigo.trimmed());
    n.bind("fac", fac_codigo);
    n.open();
    // With 5 stored lines and one article deleted, the join gives 4 rows and the result is empty.
    // A missing seller or payment condition drops every row and ends the same way, and so does a
    // join that repeats a line.
    if (n.integer("lineas") != q.rows().size()) return {};
    return q.rows();
}

// Gives the invoice's financing plan, or a default row when it has none, so the caller must allow
// for a row without columns.
db::Row LeerPlanFactura(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                        const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select * from facturas_desglose where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac");
    q.bind("cia", cia_codigo).bind("loc", loc_codigo).bind("tdo", tdo_codigo.trimmed());
    q.bind("fac", fac_codigo);
    q.open();
    return q.isEmpty() ? db::Row() : q.rows().first();
}

// Gives the text of the first reason that holds, or an empty one when printing needs no
// authorization. The order of the tests decides which reason the user sees when several apply.
QString RechazoAutorizacionImpresion(const ChequeoAutorizacion& d)
{
    // Only invoices in state P are held to these tests; the state is compared exactly, in upper
    // case.
    if (d.fac_estado.trimmed() != "P") return {};
    if (d.backorder && d.sinExistencia) return kAutorizarSinExistencia;
    // A related customer is exempt from the price test, but not from the stock test above or the
    // initial-payment test below.
    if (d.precioNoAutorizado && !d.clienteRelacionado) return kAutorizarPrecio;
    // The two amounts are added before comparing, so either one is enough: 500 and 0 ask for
    // authorization, 0 and 0 do not.
    if (d.autorizarInicialFuturista &&
        num::compararMontos(d.completivo + d.inicialNoPagado, 0) > 0)
        return kAutorizarInicial;
    return {};
}

namespace {

// Work the screen left open belongs to the user's earlier steps, not to this step of the print:
// it is committed first, so a failure here rolls back only what the step wrote.
void enTransaccionPropia(db::Connection& c, const QString& prefijo, const std::function<void()>& paso)
{
    while (c.inTransaction() && c.unitDepth() == 0) c.commit();
    // With a unit already open the loop above commits nothing, and the step runs inside that unit.
    // A step that throws never reaches the commit.
    try {
        db::Transaction t(c);
        paso();
        t.commit();
    } catch (const db::Error& e) {
        // Only database errors get the prefix that says which step failed; a refusal raised by the
        // step itself passes through with its own text.
        throw Rechazo(prefijo + e.text());
    }
}

}  // namespace

// Posts the invoice as part of printing it. Work left open on the connection may be committed
// first, so the caller cannot count on undoing it afterwards.
void PostearAlImprimir(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                       const PosteoFactura& posteo)
{
    enTransaccionPropia(c, kPosteoAlImprimir, [&] {
        // A posting function given by the caller replaces the standard one entirely;
        // ActualizarFactura runs only when none is given.
        if (posteo)
            posteo(c, tdo_codigo, fac_codigo);
        else
            ActualizarFactura(c, tdo_codigo, fac_codigo);
    });
}

// Runs apart from the posting: outside an open unit, a conduce that fails leaves an already
// committed posting in place.
void GenerarConduceAlImprimir(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                              const QString& usuario, const QDateTime& ahora,
                              const OpcionesConduceImpresion& opciones)
{
    enTransaccionPropia(c, kConduceNoGenerado, [&] {
        GenerarConduceImpresion(c, tdo_codigo, fac_codigo, usuario, ahora, opciones);
    });
}

// Opens no transaction of its own, so the mark follows whatever transaction the connection is in.
// It does not report whether a row matched the key.
void MarcarFacturaImpresa(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                          const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("update facturas set fac_ind_impresa = 'S' where cia_codigo = :cia")
        .sql("   and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac");
    q.bind("cia", cia_codigo).bind("loc", loc_codigo).bind("tdo", tdo_codigo.trimmed());
    q.bind("fac", fac_codigo);
    q.exec();
}

// Only decides; nothing is printed here. The order matters: statement layouts first, then the
// unavailable fiscal printer, then the receipt or fiscal decision, and the page layouts for what
// is left.
EleccionSalida ElegirSalidaFactura(const DatosSalida& d)
{
    EleccionSalida r;
    const QString modelo = d.tdo_modelo_impresion.trimmed();
    // The statement layouts go before any receipt or fiscal print.
    if (modelo == "3") {
        r.salida = SalidaFactura::Estado0001;
        return r;
    }
    if (modelo == "4") {
        r.salida = SalidaFactura::Estado0004;
        return r;
    }
    // A location that prints fiscally never hands its invoice a non-fiscal page in its place: the
    // invoice stays unprinted until its fiscal printer answers.
    if (LocalidadFiscal(d.loc_tipo_impresion) && !d.fiscal && !d.vistaPrevia) {
        // A preview does not stop here, even without the fiscal printer: it goes on to the
        // decision below.
        r.salida = SalidaFactura::FiscalNoDisponible;
        return r;
    }
    // Gathers what DecidirImpresionFactura decides on. The two format codes are trimmed, while the
    // location's print type and the printer are passed as they come.
    DatosImpresionFactura f;
    f.gbImpresionFiscal = d.fiscal;
    f.loc_tipo_impresion = d.loc_tipo_impresion;
    f.vistaPrevia = d.vistaPrevia;
    f.fiscalConVistaPrevia = d.fiscalConVistaPrevia;
    f.fac_neto = d.fac_neto;
    f.impresora_fiscal = d.impresora_fiscal;
    f.tdo_formato_impresion = d.tdo_formato_impresion.trimmed();
    f.tdo_formato = d.tdo_formato.trimmed();
    f.copias = d.copias;
    const DecisionImpresion dec = DecidirImpresionFactura(f);
    using Forma = DecisionImpresion::Forma;
    // Every form but the pages settles the output here, and only the text receipt takes over the
    // number of times to print.
    switch (dec.forma) {
    case Forma::Fiscal: r.salida = SalidaFactura::Fiscal; return r;
    case Forma::Nada: r.salida = SalidaFactura::FiscalNada; return r;
    case Forma::ReportePvta: r.salida = SalidaFactura::PuntoVenta; return r;
    case Forma::TextoRecibo:
        r.salida = SalidaFactura::TextoRecibo;
        r.veces = dec.veces;
        return r;
    case Forma::Paginas: break;
    }
    // Only an exact N is a cash sale; a blank or any other value follows the credit rules below.
    const bool contado = d.tdo_afecta_cxc.trimmed() == "N";
    // The M format takes half the height of the others: 139.7 is half of 279.4.
    const double alto = d.tdo_formato_impresion.trimmed() == "M" ? 139.7 : 279.4;
    if (contado) {
        // A cash sale prints only on models 1, 10 and 11. Any other model leaves the output as
        // Ninguna and sets no paper height, and the caller has to handle that.
        if (modelo == "1")
            r.salida = SalidaFactura::Pagina1;
        else if (modelo == "10")
            r.salida = SalidaFactura::Pagina10;
        else if (modelo == "11")
            r.salida = SalidaFactura::Pagina11;
        if (r.salida != SalidaFactura::Ninguna) r.altoPapel = alto;
        return r;
    }
    // A credit invoice always gets a page: model 7, which gives a cash sale none, falls to Pagina1
    // here, and so does a blank model.
    if (modelo == "11")
        r.salida = SalidaFactura::Pagina11;
    else if (modelo == "10")
        r.salida = SalidaFactura::Pagina10;
    else
        r.salida = SalidaFactura::Pagina1;
    // Credit documents keep the model-10 layout's own height unless the form sets it on all.
    if (r.salida != SalidaFactura::Pagina10 || d.altoTodosLosModelos) r.altoPapel = alto;
    return r;
}

// Adds this invoice to the bands and rounds once at the end, which clears the floating-point
// remainder of the sum.
double BalanceAntiguedad::total() const
{
    double t = estaFactura;
    for (double b : bandas) t += b;
    return num::redondearMonto(t);
}

// Each limit belongs to the older band: 59 days give band 0, 60 give band 1 and 90 give band 2.
// Negative days, from a document dated after the invoice, also give band 0.
int BandaAntiguedad(int dias)
{
    if (dias < 60) return 0;
    if (dias < 90) return 1;
    if (dias < 120) return 2;
    return 4;
}

// Ages what the customer owes as of the invoice's date rather than today, so a reprint measures
// the same days. This invoice's own amount is kept out of the bands.
BalanceAntiguedad LeerBalanceAntiguedad(db::Connection& c, const QString& cia_codigo,
                                        const QString& loc_codigo, const QString& tdo_codigo,
                                        qint64 fac_codigo, const QString& clt_codigo,
                                        const QDate& fac_fecha, const QString& fac_estado,
                                        double fac_bruto)
{
    BalanceAntiguedad b;
    db::Query q(c);
    // Takes the customer's debit documents of type FT from every location of the company. Balances
    // of 0.5 or less are treated as settled.
    q.sql("select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_fecha, cxc.cxc_balance")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo")
        .sql("   and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.clt_codigo = :clt and cxc.cxc_balance > 0.5")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'");
    q.bind("cia", cia_codigo).bind("clt", clt_codigo.trimmed());
    q.open();
    for (const db::Row& r : q.rows()) {
        // Numbers repeat between locations and types, so all three parts must match. The codes are
        // trimmed on both sides because stored ones may carry padding.
        const bool esta = r.str("loc_codigo").trimmed() == loc_codigo.trimmed() &&
                          r.str("tdo_codigo").trimmed() == tdo_codigo.trimmed() &&
                          r.integer("cxc_codigo") == fac_codigo;
        if (esta) {
            b.estaFactura = r.dbl("cxc_balance");
            // Skipping the bands here keeps total() from counting this invoice twice.
            continue;
        }
        // A document of 1 March against an invoice of 15 May is 75 days old and goes to band 1.
        const int dias = static_cast<int>(r.date("cxc_fecha").daysTo(fac_fecha));
        double& banda = b.bandas[static_cast<size_t>(BandaAntiguedad(dias))];
        // banda refers to the element itself, so this stores the new sum; rounding at each
        // addition keeps errors from building up over many documents.
        banda = num::redondearMonto(banda + r.dbl("cxc_balance"));
    }
    // Outside state A the amount passed in is used, replacing any balance the loop found for this
    // invoice.
    if (fac_estado.trimmed() != "A") b.estaFactura = fac_bruto;
    return b;
}

// Gives the data of the receipt for the plan's initial payment. All the joins are inner, so an
// invoice without a plan, or whose customer is gone, gives an empty list.
QList<db::Row> LeerReciboFactura(db::Connection& c, const QString& cia_codigo,
                                 const QString& loc_codigo, const QString& tdo_codigo,
                                 qint64 fac_codigo)
{
    db::Query q(c);
    // The document type is joined by the plan's cxc_tdo_codigo, not by the invoice's own type, so
    // the description, format and messages are the receipt's. The customer's name comes from the
    // invoice, while the cédula, telephone and address come from the customer's current record.
    q.sql("select cia.cia_descripcion, cia.cia_rnc, loc.loc_descripcion, loc.loc_direccion,")
        .sql("       loc.loc_telefono, loc.loc_fax, fac.clt_codigo, fac.clt_nombres, des.*,")
        .sql("       tdo.tdo_descripcion, tdo.tdo_formato_impresion, tdo.tdo_msg_pie_pagina,")
        .sql("       tdo.tdo_msg_encabezado, cl.clt_cedula, cl.clt_telefono, cl.clt_direccion")
        .sql("  from facturas fac")
        .sql("  join companias cia on cia.cia_codigo = fac.cia_codigo")
        .sql("  join localidades loc on loc.cia_codigo = fac.cia_codigo")
        .sql("   and loc.loc_codigo = fac.loc_codigo")
        .sql("  join facturas_desglose des on des.cia_codigo = fac.cia_codigo")
        .sql("   and des.loc_codigo = fac.loc_codigo and des.tdo_codigo = fac.tdo_codigo")
        .sql("   and des.fac_codigo = fac.fac_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo")
        .sql("   and tdo.tdo_codigo = des.cxc_tdo_codigo")
        .sql("  join clientes cl on cl.cia_codigo = fac.cia_codigo and cl.clt_codigo = fac.clt_codigo")
        .sql(" where fac.cia_codigo = :cia and fac.loc_codigo = :loc")
        .sql("   and fac.tdo_codigo = :tdo and fac.fac_codigo = :fac");
    // Only the type's code is trimmed here; company and location are compared as the caller gives
    // them.
    q.bind("cia", cia_codigo).bind("loc", loc_codigo).bind("tdo", tdo_codigo.trimmed());
    q.bind("fac", fac_codigo);
    q.open();
    return q.rows();
}
