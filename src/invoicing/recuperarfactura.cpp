/*
 * Reads a stored invoice and its satellite tables into a fresh Factura, and only when every query
 * has run replaces the caller's invoice and working state. Each table is filtered through one
 * helper that ties it to the working company, location, type and number. The screen must hold no
 * amount beforehand, and the state notices come last, once the loaded data is in place.
 */
#include "invoicing/recuperarfactura.h"

#include "invoicing/grabarfactura.h"

#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/connection.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

using factura::Factura;

namespace {

// Appends the where clause to a query that already has its select and from, and returns the same
// query so the caller can add an order and open it. The prefix includes its dot ("fac.") and is
// empty for a single table. The two column names change for tables that hold the invoice as a
// reference.
db::Query& porFactura(db::Query& q, const QString& prefijo, const QString& tdo, qint64 numero,
                      const QString& columnaTipo = "tdo_codigo",
                      const QString& columnaNumero = "fac_codigo")
{
    q.sql(" where " + prefijo + "cia_codigo = :cia_codigo and " + prefijo +
          "loc_codigo = :loc_codigo")
        .sql("   and " + prefijo + columnaTipo + " = :tdo_codigo and " + prefijo + columnaNumero +
             " = :numero")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", gs_loc_codigo)
        .bind("tdo_codigo", tdo)
        .bind("numero", numero);
    return q;
}

// The working state keeps dates as text, with an empty string standing for no date.
QString textoFecha(const QDate& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

}  // namespace

ModoFactura ModoDeFactura(const QString& fac_estado, bool modoConsulta)
{
    ModoFactura m;
    const QString estado = fac_estado.trimmed().toUpper();
    // Posted and rejected invoices lose both buttons; any other state, blank included, leaves them
    // enabled.
    if (estado == "A" || estado == "R") m.grabar = m.desglose = false;
    if (modoConsulta) m.botonesVisibles = false;
    return m;
}

Recuperacion RecuperarFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                              Factura& f, EstadoFactura& e, ModoFactura* modo)
{
    // Reset before any check, so a recall that is refused or finds nothing leaves 0 here instead
    // of the previous invoice's number.
    gi_numero_doc = 0;
    // Only a net above zero counts as a dirty screen; lines that add up to nothing do not stop the
    // recall.
    if (num::compararMontos(f.encabezado.fac_neto, 0) > 0) {
        ui::advertir(kLimpiarAntesDeTraer);
        return Recuperacion::PantallaSucia;
    }
    const QString tdo = tdo_codigo.trimmed().toUpper();
    // Shared by the two ways of not finding an invoice, a number too large for the column and a
    // query without rows. The global message is filled only for the notice and emptied again.
    const auto noSeEncuentra = [&] {
        gs_mensaje = "La factura '" + tdo + "-" + QString::number(fac_codigo) + "'" +
                     " no se encuentra. Asegúrese de que ha digitado correctamente" +
                     " el tipo de documento y número e inténtelo nuevamente.";
        ui::advertir(gs_mensaje);
        gs_mensaje.clear();
        return Recuperacion::NoEncontrada;
    };
    // A number beyond what the column holds is no invoice on either engine.
    if (!db::wholeNumberForColumn("facturas", "fac_codigo", QString::number(fac_codigo), nullptr))
        return noSeEncuentra();

    db::Query h(c);
    h.sql("select fac.*, tdo.tdo_afecta_existencia")
        .sql("  from facturas fac")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo")
        .sql("   and tdo.tdo_codigo = fac.tdo_codigo");
    porFactura(h, "fac.", tdo, fac_codigo).open();
    if (h.isEmpty()) return noSeEncuentra();
    const db::Row cab = h.row();

    // Lines with what line entry knows of their article; an article changed or removed since
    // the save leaves its data empty but never hides the line.
    db::Query l(c);
    l.sql("select dfa.*, art.art_descripcion, art.art_referencia, art.art_ind_impuesto,")
        .sql("       art.art_controla_existencia, art.art_porciento_estandar,")
        .sql("       ara.ara_existencia")
        .sql("  from facturas_detalle dfa")
        .sql("  left join articulos art on art.cia_codigo = dfa.cia_codigo")
        .sql("   and art.tpi_codigo = dfa.tpi_codigo and art.art_codigo = dfa.art_codigo")
        .sql("  left join articulos_almacen ara on ara.cia_codigo = dfa.cia_codigo")
        .sql("   and ara.alm_codigo = dfa.alm_codigo and ara.tpi_codigo = dfa.tpi_codigo")
        .sql("   and ara.art_codigo = dfa.art_codigo");
    porFactura(l, "dfa.", tdo, fac_codigo).sql(" order by dfa.dfa_item").open();

    // Built apart from f, so an exception in one of the later queries leaves the invoice in hand
    // and the working state as they were.
    Factura nueva;
    nueva.clave = {gs_cia_codigo, gs_loc_codigo, tdo, fac_codigo};
    nueva.encabezado = factura::DeFila<factura::Encabezado>(cab);
    // Anything but "N" counts as moving stock, a blank flag included.
    const bool afectaExistencia = cab.str("tdo_afecta_existencia").trimmed().toUpper() != "N";
    for (const db::Row& r : l.rows()) {
        factura::Linea x = factura::DeFila<factura::Linea>(r);
        x.art_descripcion = r.str("art_descripcion");
        x.art_referencia = r.str("art_referencia");
        if (!r.isNull("art_ind_impuesto")) x.art_ind_impuesto = r.str("art_ind_impuesto");
        // The article's own flag matters only when the document type moves stock and the flag
        // could be read; in every other case the line is not stock controlled.
        x.art_controla_existencia = afectaExistencia && !r.isNull("art_controla_existencia")
                                        ? r.str("art_controla_existencia")
                                        : QStringLiteral("N");
        // Stored as a percentage and used as a fraction: 18 becomes 0.18.
        x.porciento_estandar = r.dbl("art_porciento_estandar") / 100;
        x.ara_existencia = r.dbl("ara_existencia");
        // With back orders on, 3 in stock against 5 invoiced marks the line, while 5 against 5
        // does not.
        if (gb_ind_backorder && num::compararMontos(x.ara_existencia, x.dfa_cantidad) < 0)
            x.dfa_sin_existencia = "S";
        nueva.lineas << x;
    }

    db::Query cc(c);
    cc.sql("select * from facturas_clientes_contado");
    porFactura(cc, {}, tdo, fac_codigo).open();
    if (!cc.isEmpty()) nueva.clienteContado = factura::DeFila<factura::ClienteContado>(cc.row());

    db::Query p(c);
    p.sql("select * from facturas_desglose");
    porFactura(p, {}, tdo, fac_codigo).open();
    if (!p.isEmpty()) nueva.plan = factura::DeFila<factura::PlanFinanciamiento>(p.row());

    db::Query a(c);
    a.sql("select * from anticipo_aplicado");
    // Advances point at the invoice through their reference columns; their own tdo_codigo and
    // cxc_codigo identify the advance and only give the order here.
    porFactura(a, {}, tdo, fac_codigo, "tdo_codigo_referencia", "cxc_codigo_referencia")
        .sql(" order by tdo_codigo, cxc_codigo")
        .open();
    for (const db::Row& r : a.rows())
        nueva.anticipos << factura::DeFila<factura::AnticipoAplicado>(r);

    db::Query fp(c);
    fp.sql("select * from facturas_formas_pago");
    porFactura(fp, {}, tdo, fac_codigo).sql(" order by fpa_item").open();
    for (const db::Row& r : fp.rows()) nueva.formasPago << factura::DeFila<factura::FormaPago>(r);

    // The working state the dialogs and the next save read.
    e.limpiarFactura();
    const factura::Encabezado& en = nueva.encabezado;
    e.gs_pro_codigo = en.pro_codigo;
    e.gs_sec_codigo = en.sec_codigo;
    // The walk-in record takes precedence over the header's customer data. The header branch sets
    // no cedula, so that field stays as limpiarFactura left it.
    if (nueva.clienteContado) {
        const factura::ClienteContado& k = *nueva.clienteContado;
        e.gs_clt_apodo = k.clt_apodo;
        e.gs_clt_direccion = k.clt_direccion;
        e.gs_clt_descripcion = k.clt_descripcion;
        e.gs_clt_telefono = k.clt_telefono;
        e.gs_clt_cedula = k.clt_cedula;
    } else {
        e.gs_clt_apodo = en.clt_apodo;
        e.gs_clt_direccion = en.clt_direccion;
        e.gs_clt_descripcion = en.clt_descripcion;
        e.gs_clt_telefono = en.clt_telefono;
    }
    // The working state has room for one customer commission, so the first line speaks for the
    // invoice.
    if (!nueva.lineas.isEmpty()) e.gr_clt_comision = nueva.lineas.first().dfa_clt_comision;
    // Without a stored plan the financing fields keep what limpiarFactura gave them, so no terms
    // come from the invoice recalled before.
    if (nueva.plan) {
        const factura::PlanFinanciamiento& k = *nueva.plan;
        e.gr_fac_inicial = k.fac_inicial;
        e.gi_fac_dia_pago = k.fac_dia_pago;
        e.gr_fac_inicial_no_pagado = k.fac_inicial_no_pagado;
        e.gr_fac_completivo_inicial = k.fac_completivo_inicial;
        e.gr_fac_restante = k.fac_restante;
        e.gi_fac_cuotas = k.fac_cuotas;
        e.gi_fac_gracia = k.fac_gracia;
        e.gr_fac_monto_cuotas = k.fac_monto_cuotas;
        e.gs_fac_vence_completivo = textoFecha(k.fac_vence_completivo);
        e.gs_fac_vence_inicial_npag = textoFecha(k.fac_vence_inicial_npag);
        e.gs_fac_vence_pcuota = textoFecha(k.fac_vence_pcuota);
        e.gs_fpa_codigo_inicial = k.fpa_codigo;
    }
    e.gs_loc_codigo_factura = gs_loc_codigo;

    // en still refers to nueva, not to f, so the state read below is not affected by this
    // assignment.
    f = nueva;
    gi_numero_doc = fac_codigo;
    const QString estado = en.fac_estado.trimmed().toUpper();
    if (estado == "A") ui::informar(kFacturaActualizada);
    if (estado == "R") ui::informar(kFacturaRechazada);
    if (modo) *modo = ModoDeFactura(estado, gb_modo_consulta);
    return Recuperacion::Cargada;
}
