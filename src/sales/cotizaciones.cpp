/*
 * Works out, checks, stores, loads and closes sales quotations, and reads the rows their printed
 * form needs. A line is first priced from its quantity, typed price and the header's conditions;
 * the save then trusts those figures, rounds them through the line's importe and sums the same
 * amounts into the header. Saving goes through the shared GrabadorDocumento, which is given the
 * checks as callbacks and throws or refuses through Rechazo. Reads and closing are keyed by the
 * working company and location plus type and number. A quotation that is closed, updated or
 * rejected is refused when saved again.
 */
#include "sales/cotizaciones.h"

#include <QDateTime>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/cuadrecontable.h"
#include "core/itbis.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace cotizacion {

namespace {

// The header table with its number column and the line table with its item column, which tell the
// shared saver where a quotation lives.
const TablasDocumento kTablas{"cotizaciones", "cot_codigo", "cotizaciones_detalle", "dco_item",
                              {}, {}};

// Puts stored marks in one form before they are compared, so "s " and "S" count as the same.
QString mayuscula(const QString& s)
{
    return s.trimmed().toUpper();
}

}  // namespace

QString NoEncontrada(const QString& tdo_codigo, const QString& numero)
{
    return "La Cotización '" + tdo_codigo.trimmed() + "-" + numero.trimmed() + "'" +
           " no se encuentra. Asegúrese de que ha digitado correctamente" +
           " el tipo de documento y el número e inténtelo nuevamente.";
}

// Needs the quantity, typed price, tax mark and unit cost already set, and overwrites the net
// price, gross, discount, tax and cost total. The typed price is left as it was, so the line can
// be worked out again after any input or header condition changes.
void CalcularLinea(Linea& l, const Condiciones& k)
{
    itbis::Condiciones ic;
    ic.tasa = k.tasaItbis;
    ic.clientePaga = k.clientePaga;
    ic.localidadNcf = k.localidadNcf;
    // Fixed for a quotation, so of the two fiscal receipt conditions only the location's varies
    // here.
    ic.documentoNcf = true;
    ic.preciosIncluyen = k.preciosIncluyen;
    const bool gravado = mayuscula(l.gravado) == "S";
    const itbis::Linea r =
        itbis::CalcularLinea(ic, gravado, l.cantidad, l.precio_itbis, k.porcientoDescuento);
    l.precio = r.precioNeto;
    // The quotation keeps gross and discount before the tax.
    l.bruto = r.brutoSinItbis();
    l.descuento = r.descuentoSinItbis();
    l.impuesto = r.impuesto;
    l.costo_total = l.cantidad * l.costo_unitario;
}

// Subtracts and adds in whole centavos, so subtotal and net agree exactly with the amounts beside
// them and carry no binary fraction. With gross 100.00, discount 10.00 and tax 16.20: 10000 - 1000
// = 9000, then 9000 + 1620 = 10620, a net of 106.20.
itbis::Importe Linea::importe() const
{
    const qint64 subtotal = cuadre::Centavos(bruto) - cuadre::Centavos(descuento);
    return itbis::ImporteDe(bruto, descuento, cuadre::Monto(subtotal), impuesto,
                            cuadre::Monto(subtotal + cuadre::Centavos(impuesto)));
}

// Adds each line's importe and not its raw doubles, so the totals are built from the same amounts
// the save writes on the lines.
Totales SumarTotales(const QList<Linea>& lineas)
{
    itbis::SumaLineas suma;
    for (const Linea& l : lineas) suma.agregar(l.importe());
    Totales t;
    suma.asignar(t);
    return t;
}

// Tries the article's cost, then the warehouse's, then the standard one. With method "U", rate 50
// and a last cost of 5000 the article gives 100; a warehouse row with 4500 replaces that with 90.
// Any method other than "U" or "P" goes straight to the standard cost and does not query the
// warehouse.
double CostoUnitario(db::Connection& c, const db::Row& articulo, const QString& alm_codigo,
                     const QString& costoUtilizado, double tasa)
{
    const QString metodo = mayuscula(costoUtilizado);
    // A rate of 0 or less gives 0 instead of a division by zero, and that 0 later leads to the
    // standard cost.
    auto enMoneda = [tasa](double costo) { return tasa > 0 ? costo / tasa : 0.0; };
    double costo = 0;
    if (metodo == "U")
        costo = enMoneda(articulo.dbl("art_ultimo_costo"));
    else if (metodo == "P")
        costo = enMoneda(articulo.dbl("art_costo_promedio"));
    else
        costo = articulo.dbl("art_costo_estandar");
    if (metodo == "U" || metodo == "P") {
        db::Query q(c);
        q.sql("select ara_ultimo_costo, ara_costo_promedio from articulos_almacen")
            .sql(" where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi")
            .sql("   and art_codigo = :art")
            .bind("cia", gs_cia_codigo)
            .bind("alm", alm_codigo.trimmed())
            .bind("tpi", gs_tpi_codigo)
            .bind("art", articulo.str("art_codigo").trimmed())
            .open();
        // An existing warehouse row wins even when its cost is 0; the article's own last or
        // average cost is not tried again after that.
        if (!q.isEmpty())
            costo = enMoneda(q.dbl(metodo == "U" ? "ara_ultimo_costo" : "ara_costo_promedio"));
    }
    // Written as a negation so that a negative cost or a NaN falls back too. The standard cost is
    // used as stored, without dividing by the rate, and may itself be 0.
    if (!(costo > 0)) costo = articulo.dbl("art_costo_estandar");
    return costo;
}

// An unknown type leaves tipo blank and is refused like one of the wrong kind, so the description
// is read only from a found row.
QString VerificarTipoCotizacion(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c, "select tdo_descripcion, tdo_tipo from tipos_documentos "
                   "where cia_codigo = :cia and tdo_codigo = :tdo");
    q.bind("cia", gs_cia_codigo).bind("tdo", tdo_codigo.trimmed()).open();
    const QString tipo = q.isEmpty() ? QString() : mayuscula(q.str("tdo_tipo"));
    if (tipo != "CV" && tipo != "CT") throw Rechazo(kNoEsCotizacion);
    return q.str("tdo_descripcion").trimmed();
}

// The order of the tests decides which field is reported: with both seller and currency missing,
// the seller comes back. Lines and customer are not looked at, so a quotation without a customer
// code passes.
std::optional<Falta> VerificarCotizacion(const Cotizacion& q)
{
    if (q.ven_codigo.trimmed().isEmpty()) return Falta{Campo::Vendedor, kFaltaVendedor};
    if (q.cpa_codigo.trimmed().isEmpty()) return Falta{Campo::Condicion, kFaltaCondicion};
    if (q.tdo_codigo.trimmed().isEmpty()) return Falta{Campo::Tipo, kFaltaTipo};
    if (!q.cot_fecha.isValid()) return Falta{Campo::Fecha, kFaltaFecha};
    if (q.mon_codigo.trimmed().isEmpty()) return Falta{Campo::Moneda, kFaltaMoneda};
    // The negated test refuses a NaN rate as well as 0 and negative ones.
    if (!(q.mon_tasa > 0)) return Falta{Campo::Tasa, kFaltaTasa};
    return std::nullopt;
}

// The closed mark is tested first, so a quotation both closed and updated is reported as closed. A
// state other than "A" or "R", such as the pending "P", does not block.
QString Bloqueo(const QString& cot_estado, const QString& cot_ind_cerrada)
{
    if (mayuscula(cot_ind_cerrada) == "S") return kEstaCerrada;
    if (mayuscula(cot_estado) == "A") return kEstaActualizada;
    if (mayuscula(cot_estado) == "R") return kEstaRechazada;
    return {};
}

// Sets up the saver's checks, turns the quotation into column and value pairs, and lets grabar do
// the writing. CalcularLinea must have run on every line beforehand, since prices, gross, discount
// and tax are taken from q as they stand.
bool GrabarCotizacion(db::Connection& c, Cotizacion& q,
                      const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    GrabadorDocumento g(kTablas);
    g.trasPaso = trasPaso;
    g.mensajeCancelado = kCancelada;
    // Missing fields and a wrong document type both surface as a Rechazo. The lambda holds q by
    // reference, which works because the saver g lives no longer than this call.
    g.verificar = [&q](db::Connection& cn) {
        if (const auto f = VerificarCotizacion(q)) throw Rechazo(f->texto);
        VerificarTipoCotizacion(cn, q.tdo_codigo);
    };
    // The lines as the invoice's: a quotation is what a later order or invoice takes.
    g.lineasDigitadas = ReglasLineasDigitadas{.cantidad = "dco_cantidad",
                                              .precio = "dco_precio",
                                              .descuento = "dco_porciento_descuento",
                                              .fecha = "cot_fecha"};
    // Another workstation may have closed or invoiced it since it was loaded here.
    g.alModificar = [](const db::Row& r) {
        // Judges the state in the stored row, not the one q carries, which may be out of date.
        const QString b = Bloqueo(r.str("cot_estado"), r.str("cot_ind_cerrada"));
        if (!b.isEmpty()) throw Rechazo(b);
    };

    DocumentoAGrabar d;
    d.tdo_codigo = q.tdo_codigo.trimmed();
    // 0 asks for the next number; the number used is read back from d after the save.
    d.numero = q.cot_codigo;
    double costo = 0;
    QList<Linea> guardadas;
    int fila = 0;
    for (const Linea& l : q.lineas) {
        // Counts skipped lines too, so numerosLinea keeps each stored line's position in q.lineas.
        // With three lines and the second lacking a total, it holds 1 and 3. It must grow in step
        // with d.lineas, one entry for each line added.
        ++fila;
        // A line without a total (no quantity or no price) is not part of the quotation; one
        // whose total is below 0 is checked and refused.
        if (cuadre::Centavos(l.bruto) == 0) continue;
        guardadas << l;
        g.lineasDigitadas->numerosLinea << fila;
        const itbis::Importe i = l.importe();
        // Amounts come from importe, so each row's subtotal and net fit its other figures. The
        // discount percentage is the header's, repeated on each line.
        d.lineas << CamposFila{{"dco_fecha", q.cot_fecha},
                               {"alm_codigo", q.alm_codigo.trimmed()},
                               {"tpi_codigo", gs_tpi_codigo},
                               {"art_codigo", l.art_codigo.trimmed()},
                               {"art_descripcion", l.art_descripcion},
                               {"unm_codigo", l.unm_codigo.trimmed()},
                               {"lin_codigo", l.lin_codigo.trimmed()},
                               {"sbl_codigo", l.sbl_codigo.trimmed()},
                               {"dco_cantidad", l.cantidad},
                               {"dco_precio", l.precio},
                               {"dco_precio_itbis", l.precio_itbis},
                               {"dco_bruto", i.bruto},
                               {"dco_porciento_descuento", q.cot_porciento_descuento},
                               {"dco_monto_descuento", i.descuento},
                               {"dco_subtotal", i.subtotal},
                               {"dco_impuesto", i.impuesto},
                               {"dco_neto", i.neto},
                               {"dco_estado", "P"},
                               {"dco_costo_unitario", l.costo_unitario},
                               {"dco_costo_total", l.cantidad * l.costo_unitario}};
        // The same product as the line's dco_costo_total, and not l.costo_total, so the header
        // cost is the sum of the costs stored on the lines.
        costo += l.cantidad * l.costo_unitario;
    }
    // The header is what the stored lines add up to.
    const Totales t = SumarTotales(guardadas);
    // A price type other than "2" is stored as "1". State and closed mark are written as pending
    // and open whatever q holds; alModificar is what keeps this from reopening a blocked
    // quotation.
    d.encabezado = {{"cot_fecha", q.cot_fecha},
                    {"clt_codigo", q.clt_codigo.trimmed()},
                    {"clt_nombres", q.clt_nombres},
                    {"clt_direccion", q.clt_direccion},
                    {"clt_telefono", q.clt_telefono},
                    {"clt_contacto", q.clt_contacto},
                    {"ven_codigo", q.ven_codigo.trimmed()},
                    {"ven_codigo_asesor", q.ven_codigo_asesor.trimmed()},
                    {"cpa_codigo", q.cpa_codigo.trimmed()},
                    {"alm_codigo", q.alm_codigo.trimmed()},
                    {"cot_concepto", q.cot_concepto},
                    {"cot_bruto", t.bruto},
                    {"cot_monto_descuento", t.descuento},
                    {"cot_subtotal", t.subtotal},
                    {"cot_impuesto", t.impuesto},
                    {"cot_neto", t.neto},
                    {"cot_porciento_descuento", q.cot_porciento_descuento},
                    {"cot_costo_total", costo},
                    {"mon_codigo", q.mon_codigo.trimmed()},
                    {"mon_tasa", q.mon_tasa},
                    {"cot_tipo_precio", q.cot_tipo_precio == "2" ? "2" : "1"},
                    {"cot_ind_cerrada", "N"},
                    {"cot_estado", "P"}};
    // A failed save returns before q is touched, so a new quotation still has number 0 and can be
    // tried again. After a good one q takes the stored totals, number and state, while q.lineas
    // still holds the lines that were skipped.
    if (!g.grabar(c, d)) return false;
    q.totales = t;
    q.cot_codigo = d.numero;
    q.cot_estado = "P";
    q.cot_ind_cerrada = "N";
    return true;
}

// Reads the header first and stops there when it is absent; a header without lines still gives a
// quotation, with an empty list. Codes are trimmed so they compare cleanly, while names, addresses
// and the concept keep their text as stored.
std::optional<Cotizacion> LeerCotizacion(db::Connection& c, const QString& tdo_codigo,
                                         qint64 cot_codigo)
{
    db::Query h(c);
    h.sql("select * from cotizaciones where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cot_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", cot_codigo)
        .open();
    if (h.isEmpty()) return std::nullopt;
    const db::Row r = h.row();
    Cotizacion q;
    q.tdo_codigo = tdo_codigo.trimmed();
    q.cot_codigo = cot_codigo;
    q.cot_fecha = r.date("cot_fecha");
    q.clt_codigo = r.str("clt_codigo").trimmed();
    q.clt_nombres = r.str("clt_nombres");
    q.clt_direccion = r.str("clt_direccion");
    q.clt_telefono = r.str("clt_telefono");
    q.clt_contacto = r.str("clt_contacto");
    q.ven_codigo = r.str("ven_codigo").trimmed();
    q.ven_codigo_asesor = r.str("ven_codigo_asesor").trimmed();
    q.cpa_codigo = r.str("cpa_codigo").trimmed();
    q.alm_codigo = r.str("alm_codigo").trimmed();
    q.cot_concepto = r.str("cot_concepto");
    q.cot_porciento_descuento = r.dbl("cot_porciento_descuento");
    q.mon_codigo = r.str("mon_codigo").trimmed();
    q.mon_tasa = r.dbl("mon_tasa");
    // Unlike the save, which falls back to "1", a stored value other than "1" is read as "2".
    q.cot_tipo_precio = r.str("cot_tipo_precio").trimmed() == "1" ? "1" : "2";
    // The totals are those stored in the header, not a new sum of the lines.
    q.totales = {r.dbl("cot_bruto"), r.dbl("cot_monto_descuento"), r.dbl("cot_subtotal"),
                 r.dbl("cot_impuesto"), r.dbl("cot_neto")};
    q.cot_estado = mayuscula(r.str("cot_estado"));
    q.cot_ind_cerrada = mayuscula(r.str("cot_ind_cerrada"));

    // The tax mark is the article's; a line whose article is gone keeps the taxed default.
    db::Query d(c);
    // The left join keeps lines whose article no longer exists. The inventory type is the working
    // one, so an article is matched only within that type.
    d.sql("select dco.*, art.art_ind_impuesto")
        .sql("  from cotizaciones_detalle dco")
        .sql("  left join articulos art on art.cia_codigo = dco.cia_codigo")
        .sql("   and art.tpi_codigo = :tpi and art.art_codigo = dco.art_codigo")
        .sql(" where dco.cia_codigo = :cia and dco.loc_codigo = :loc")
        .sql("   and dco.tdo_codigo = :tdo and dco.cot_codigo = :num")
        .sql(" order by dco.dco_item")
        .bind("tpi", gs_tpi_codigo)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", cot_codigo)
        .open();
    for (const db::Row& f : d.rows()) {
        Linea l;
        l.art_codigo = f.str("art_codigo").trimmed();
        l.art_descripcion = f.str("art_descripcion");
        l.unm_codigo = f.str("unm_codigo").trimmed();
        l.lin_codigo = f.str("lin_codigo").trimmed();
        l.sbl_codigo = f.str("sbl_codigo").trimmed();
        // The mark is the article's present one, as the quotation does not store it. If an article
        // has since become untaxed, the loaded tax stays as saved until CalcularLinea runs on the
        // line again.
        if (!f.isNull("art_ind_impuesto")) l.gravado = mayuscula(f.str("art_ind_impuesto"));
        l.cantidad = f.dbl("dco_cantidad");
        // Stored figures are copied without recalculating, so opening a quotation shows the prices
        // and costs it was saved with.
        l.precio = f.dbl("dco_precio");
        l.precio_itbis = f.dbl("dco_precio_itbis");
        l.bruto = f.dbl("dco_bruto");
        l.descuento = f.dbl("dco_monto_descuento");
        l.impuesto = f.dbl("dco_impuesto");
        l.costo_unitario = f.dbl("dco_costo_unitario");
        l.costo_total = f.dbl("dco_costo_total");
        q.lineas << l;
    }
    return q;
}

// The update is keyed by type and number alone and does not test the present state. Once the mark
// is "S", Bloqueo refuses any later save of the quotation.
bool CerrarCotizacion(db::Connection& c, const QString& tdo_codigo, qint64 cot_codigo)
{
    db::Transaction tr(c);
    db::Query u(c);
    u.sql("update cotizaciones set cot_ind_cerrada = 'S', cot_fecha_cierre = :ahora,")
        .sql("       usr_codigo_mod = :usr")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cot_codigo = :num")
        .bind("ahora", QDateTime::currentDateTime())
        .bind("usr", gs_usr_codigo)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", cot_codigo);
    // No row touched means no such quotation here; leaving before the commit ends the transaction
    // without changes.
    if (u.exec() < 1) return false;
    tr.commit();
    return true;
}

}  // namespace cotizacion

namespace cotizacion {

// Header columns repeat on each row, so the printed form can take them from any one of them.
// Company, location, document type and lines are inner joins: lacking one of these, the result is
// empty.
QList<db::Row> LeerCotizacionReporte(db::Connection& c, const QString& tdo_codigo,
                                     qint64 cot_codigo)
{
    // The seller, condition and article are looked up beside the quotation, so one missing from
    // its master still prints with the rest.
    db::Query q(c);
    // The description comes from the quotation's line and not from the article master, so text
    // edited on the quotation is what prints. Only the reference and tax mark are read from the
    // article, and they are null when it is gone.
    q.sql("select cia.cia_descripcion, cia.cia_rnc, cia.cia_slogan,")
        .sql("       par.par_descuento_cotizacion, par.par_itbis_cotizacion,")
        .sql("       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono, loc.loc_fax,")
        .sql("       loc.loc_rnc, loc.loc_logo, loc.loc_email,")
        .sql("       cot.*, tdo.tdo_descripcion, tdo.tdo_msg_pie_pagina, tdo.tdo_ind_encabezados,")
        .sql("       tdo.tdo_ind_logo, ven.ven_nombre, cpa.cpa_descripcion,")
        .sql("       dco.dco_item, dco.art_codigo, dco.art_descripcion, dco.unm_codigo,")
        .sql("       dco.dco_cantidad, dco.dco_precio, dco.dco_precio_itbis, dco.dco_bruto,")
        .sql("       dco.dco_monto_descuento, dco.dco_subtotal, dco.dco_impuesto, dco.dco_neto,")
        .sql("       art.art_referencia, art.art_ind_impuesto")
        .sql("  from cotizaciones cot")
        .sql("  join companias cia on cia.cia_codigo = cot.cia_codigo")
        .sql("  join localidades loc on loc.cia_codigo = cot.cia_codigo")
        .sql("   and loc.loc_codigo = cot.loc_codigo")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cot.cia_codigo")
        .sql("   and tdo.tdo_codigo = cot.tdo_codigo")
        .sql("  join cotizaciones_detalle dco on dco.cia_codigo = cot.cia_codigo")
        .sql("   and dco.loc_codigo = cot.loc_codigo and dco.tdo_codigo = cot.tdo_codigo")
        .sql("   and dco.cot_codigo = cot.cot_codigo")
        .sql("  left join parametros_fac par on par.cia_codigo = cot.cia_codigo")
        .sql("  left join vendedores ven on ven.cia_codigo = cot.cia_codigo")
        .sql("   and ven.ven_codigo = cot.ven_codigo")
        .sql("  left join condiciones_pago cpa on cpa.cia_codigo = cot.cia_codigo")
        .sql("   and cpa.cpa_codigo = cot.cpa_codigo")
        .sql("  left join articulos art on art.cia_codigo = dco.cia_codigo")
        .sql("   and art.tpi_codigo = :tpi and art.art_codigo = dco.art_codigo")
        .sql(" where cot.cia_codigo = :cia and cot.loc_codigo = :loc")
        .sql("   and cot.tdo_codigo = :tdo and cot.cot_codigo = :num")
        .sql(" order by dco.dco_item")
        .bind("tpi", gs_tpi_codigo)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .bind("num", cot_codigo)
        .open();
    return q.rows();
}

// The length is measured after trimming, but a short text goes back as received, outer blanks
// included. 35 characters stay on one line, 36 split into 35 and 1, and of 80 the last 10 are
// dropped. The cut is by count and may fall inside a word.
QPair<QString, QString> DescripcionEnDosLineas(const QString& descripcion)
{
    const QString t = descripcion.trimmed();
    if (t.size() < 36) return {descripcion, {}};
    return {t.left(35), t.mid(35, 35)};
}

}  // namespace cotizacion
