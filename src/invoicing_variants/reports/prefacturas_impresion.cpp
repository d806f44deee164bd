/*
 * Turns the rows of a stored pro-forma into a printable report, and runs the checks that come
 * before it prints. PrepararImpresionPrefactura checks the request, reads the rows, authorises the
 * document when it is not yet authorised and then picks one of two layout builders.
 * ReportePrefactura goes from the key to the same builders with no checks or authorisation of its
 * own. Both builders take the header and total values from the first row, bind the whole list to
 * the detail band and end in finalizar, so the rows passed in must belong to one pro-forma.
 */
#include "invoicing_variants/reports/prefacturas_impresion.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/textos.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/reports/piezasreporte.h"
#include "invoicing_variants/prefacturas_autorizacion.h"
#include "platform/db/query.h"
#include "platform/report/format.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// Formats a document number without thousands separators or decimals, so 12345 prints as "12345".
// A 0 still prints as "0", so callers that want nothing for a missing number must test for it
// themselves.
QString numero(const db::Row& h, const QString& columna)
{
    return report::formatNumber(h.dbl(columna), "#####0");
}

// The document's own text wins over the fallback. Blank is judged after trimming, so "  " with the
// fallback "Ana " gives "Ana", and two blank texts give an empty string.
QString conRespaldo(const QString& propio, const QString& respaldo)
{
    return propio.trimmed().isEmpty() ? respaldo.trimmed() : propio.trimmed();
}

// The financing the pro-forma was priced with, under its total.
void cuotas(report::Band& b, const db::Row& h, double y, double ancho)
{
    // The instalment amount alone decides both labels: with prf_monto_cuota at 0 the initial
    // payment is not shown either, even when prf_inicial is above 0.
    const bool ver = num::compararMontos(h.dbl("prf_monto_cuota"), 0) > 0;
    b.label(
         ver ? "INICIAL DE RD$ " + report::formatNumber(h.dbl("prf_inicial"), "#,0.00") : QString(),
         "lblInicial")
        .at(0, y)
        .size(ancho, 4.5)
        .setVisible(ver);
    b.label(ver ? QString::number(h.integer("prf_cantidad_cuotas")) + " CUOTAS DE RD$ " +
                      report::formatNumber(h.dbl("prf_monto_cuota"), "#,0.00")
                : QString(),
            "lblCuotas")
        .at(0, y + 4.5)
        .size(ancho, 4.5)
        .setVisible(ver);
}

// Reads the first row, so it may only be called with a non-empty list; both builders return null
// before reaching it otherwise. The document name joins type and number, for example "Prefactura
// 125" for a type described as "Prefactura".
void finalizar(report::Report& r, const QList<db::Row>& filas)
{
    const db::Row& h = filas.first();
    r.setPreviewMaximized(true);
    r.setDocumentName(h.str("tdo_descripcion").trimmed() + " " + numero(h, "prf_codigo"));
    r.setData(report::Data::fromRows(filas));
}

}  // namespace

std::unique_ptr<report::Report> CrearReportePrefactura(const QList<db::Row>& filas,
                                                       bool imprimirPrecio, bool vendedorPorLinea)
{
    // Has to come before filas.first(), which is not allowed on an empty QList.
    if (filas.isEmpty()) return nullptr;
    const db::Row& h = filas.first();
    auto r = std::make_unique<report::Report>("repPrefacturas");
    r->page().letter();
    r->page().setMargins(6.35);
    // Taken after the paper and margins are set, because the positions measured from the right
    // edge, such as w - 70, are worked out from it once and do not follow later changes.
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(64);
    cab.label(h.str("cia_descripcion"), "lblcia_descripcion")
        .at(0, 0)
        .size(w, 6)
        .setFont("Arial", 12)
        .bold()
        .alignCenter();
    cab.label(h.str("loc_descripcion"), "lblloc_descripcion").at(0, 6).size(w, 4.5).alignCenter();
    cab.label("Teléfono: " + h.str("loc_telefono").trimmed(), "lblloc_telefono")
        .at(0, 10.5)
        .size(w, 4.5)
        .alignCenter();
    cab.label(h.str("cia_slogan"), "lblcia_slogan").at(0, 15).size(w, 4.5).alignCenter().italic();
    piezas::DatosDocumento(cab, h.str("tdo_descripcion"), numero(h, "prf_codigo"),
                           h.date("prf_fecha"), w - 70, 21);
    // Keeps the customer labels 5 units short of the document data placed at w - 70. The remarks
    // and the reference, lower down, use the full width.
    const double ancho = w - 75;
    // With a seller on each line the header names none, so the code comes from the detail column
    // of the first row. The page header shows that one seller, whatever the other lines carry.
    const QString vendedor =
        vendedorPorLinea ? h.str("ven_codigo_detalle").trimmed() : h.str("ven_codigo").trimmed();
    cab.label("Vendedor: " + vendedor + "  " + h.str("ven_nombre").trimmed(), "lblvendedor")
        .at(0, 21)
        .size(ancho, 4.5);
    cab.label("Nombre: " + h.str("nombre_cliente").trimmed(), "lblnombre")
        .at(0, 26)
        .size(ancho, 4.5);
    cab.label("Direccion: " + h.str("direccion_cliente").trimmed(), "lbldireccion")
        .at(0, 30.5)
        .size(ancho, 4.5);
    cab.label("Telefono: " + h.str("telefono_cliente").trimmed(), "lbltelefono")
        .at(0, 35)
        .size(ancho, 4.5);
    cab.label("Observacion: " + h.str("prf_concepto").trimmed(), "lblconcepto")
        .at(0, 39.5)
        .size(w, 4.5);
    // The number is added only when there is a reference type; otherwise a pro-forma that came
    // from no quotation would print its caption followed by 0.
    const QString referencia = h.str("tdo_codigo_referencia").trimmed();
    cab.label("Referencia: " + referencia +
                  (referencia.isEmpty() ? QString() : " " + numero(h, "prf_codigo_referencia")),
              "lblreferencia")
        .at(0, 44)
        .size(w, 4.5);
    cab.line(0, 51, w, 51, "linColumnas");
    auto& d = r->detail().setHeight(4.5);
    auto& g = r->addGroup("grpPrefactura", "prf_codigo").setNewPage(true);
    // Collects the names of the elements that depend on imprimirPrecio. They are looked up by name
    // at the end, so renaming a column or label means changing its entry here too; the column
    // entries are "lbl_" and "fld_" followed by the column name.
    QStringList conPrecio;
    if (vendedorPorLinea) {
        // Price before tax, with each line's discount and tax, and the amounts at the foot.
        piezas::Columnas(cab, 53, d,
                         {{"Producto", "art_codigo", {}, 24, false},
                          {"Descripción", "art_descripcion", {}, 46, false},
                          {"Referencia", "art_referencia", {}, 20, false},
                          {"Cantidad", "dpf_cantidad", report::kMascaraMonto, 18, true},
                          {"Precio", "dpf_precio", report::kMascaraMonto, 22, true},
                          {"Desc.", "dpf_descuento", report::kMascaraMonto, 18, true},
                          {"Itbis", "dpf_impuesto", report::kMascaraMonto, 20, true},
                          {"Importe", "dpf_neto", report::kMascaraMonto, 26, true}});
        auto& gf = g.footer().setHeight(34);
        gf.line(w - 70, 0.5, w, 0.5, "linTotal");
        const QList<std::pair<QString, QString>> pie = {{"SubTotal", "prf_bruto"},
                                                        {"Descuento", "prf_descuento"},
                                                        {"Itbis", "prf_impuesto"},
                                                        {"Total", "prf_neto"}};
        // Rows are 5 units apart from 1.5, so the four amounts start at 1.5, 6.5, 11.5 and 16.5
        // and the last ends at 21. The page message starts at 23, so a fifth row would run into
        // it.
        for (int i = 0; i < pie.size(); ++i) {
            const QString& columna = pie[i].second;
            // The net's caption takes the name lblTotal, as in the other layout; the remaining
            // captions are named after their column, such as lbl_prf_bruto.
            const QString rotulo = columna == "prf_neto" ? QString("lblTotal") : QString("lbl_" + columna);
            gf.label(pie[i].first, rotulo).at(w - 70, 1.5 + i * 5).size(30, 4.5).bold();
            gf.label(report::formatNumber(h.dbl(columna), report::kMascaraMonto), QString("val_" + columna))
                .at(w - 38, 1.5 + i * 5)
                .size(38, 4.5)
                .alignRight()
                .bold();
            conPrecio << rotulo << QString("val_" + columna);
        }
        // Not added to conPrecio, so the type's message prints with or without prices.
        gf.label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 23).size(w, 9).setWordWrap(true);
        conPrecio << "lbl_dpf_precio" << "fld_dpf_precio" << "lbl_dpf_descuento"
                  << "fld_dpf_descuento" << "lbl_dpf_impuesto" << "fld_dpf_impuesto";
    } else {
        piezas::Columnas(cab, 53, d,
                         {{"Producto", "art_codigo", {}, 26, false},
                          {"Descripción", "art_descripcion", {}, 70, false},
                          {"Referencia", "art_referencia", {}, 24, false},
                          {"Cantidad", "dpf_cantidad", report::kMascaraMonto, 20, true},
                          {"Precio", "dpf_precio_itbis", report::kMascaraMonto, 25, true},
                          {"Importe", "dpf_neto", report::kMascaraMonto, 28, true}});
        // The height is used in full: the message takes 7 to 16, and the two financing labels
        // start at 17 and 21.5, the second ending at 26. Anything added below needs a taller
        // footer.
        auto& gf = g.footer().setHeight(26);
        gf.line(w - 70, 0.5, w, 0.5, "linTotal");
        gf.label("Total", "lblTotal").at(w - 70, 1.5).size(30, 4.5).bold();
        gf.label(piezas::Monto(h.dbl("prf_neto")), "val_prf_neto")
            .at(w - 38, 1.5)
            .size(38, 4.5)
            .alignRight()
            .bold();
        gf.label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 7).size(w, 9).setWordWrap(true);
        cuotas(gf, h, 17, w);
        conPrecio << "lbl_dpf_precio_itbis" << "fld_dpf_precio_itbis" << "lblTotal"
                  << "val_prf_neto";
    }

    // Quantities only: prices, amounts and the totals are left out.
    conPrecio << "lbl_dpf_neto" << "fld_dpf_neto" << "linTotal";
    // Runs for both values of imprimirPrecio. The three names added just above exist in both
    // layouts, while the others were added by the branch that created them, so no name is looked
    // up that its layout lacks.
    for (const QString& n : conPrecio) r->el(n).setVisible(imprimirPrecio);

    piezas::Firmas(r->pageFooter().setHeight(14), {"Realizado Por", "Firma del Cliente"}, w, 7);
    finalizar(*r, filas);
    return r;
}

// Has no price switch: quantities, prices and totals are always placed. Values are laid out for
// preprinted paper, so moving one shifts it away from its printed caption.
std::unique_ptr<report::Report> CrearReporteKesta(const QList<db::Row>& filas)
{
    if (filas.isEmpty()) return nullptr;
    const db::Row& h = filas.first();
    auto r = std::make_unique<report::Report>("repKesta");
    r->page().letter();
    const double w = r->page().bodyWidth();

    // The customer's stationery carries the captions; only the values print.
    auto& hb = r->pageHeader().setName("HBKesta").setHeight(12);
    hb.label(h.date("prf_fecha").toString("dd/MM/yyyy"), "lblprf_fecha")
        .at(w - 70, 0)
        .size(35, 4.5);
    hb.label(numero(h, "prf_codigo"), "lblprf_codigo").at(w - 34, 0).size(34, 4.5).alignRight();

    auto& g = r->addGroup("GHBKesta", "prf_codigo").setNewPage(true);
    auto& gh = g.header().setHeight(28);
    gh.label(h.str("tdo_descripcion"), "lbltdo_descripcion").at(0, 0).size(w, 5).bold();
    gh.label(h.str("ven_nombre"), "lblven_nombre").at(0, 5.5).size(w, 4.5);
    gh.label(h.str("clt_codigo"), "lblclt_codigo").at(0, 10).size(40, 4.5);
    // The outer trim removes the joining space when one part is blank: an empty first name with
    // "Pérez" gives "Pérez", and two blanks give an empty string.
    const QString registrado =
        QString(h.str("cl_nombres").trimmed() + " " + h.str("cl_apellidos").trimmed()).trimmed();
    gh.label(conRespaldo(h.str("nombre_cliente"), registrado), "lblclt_nombre")
        .at(42, 10)
        .size(w - 42, 4.5);
    gh.label(conRespaldo(h.str("direccion_cliente"), h.str("cl_direccion")), "lblclt_direccion")
        .at(0, 14.5)
        .size(w, 4.5);

    // Lines of one article stay on one page.
    auto& ga = r->addGroup("grpArticulo", "art_codigo").setKeepTogether(true);
    // Header and footer take no height because the group exists only to keep its lines together.
    ga.header().setHeight(0);
    ga.footer().setHeight(0);

    auto& d = r->detail().setName("DBKesta").setHeight(4.5);
    d.field("art_descripcion", "fldart_descripcion").at(0, 0).size(100, 4.5);
    d.field("dpf_cantidad", "flddpf_cantidad")
        .setFormat(report::kMascaraMonto)
        .at(102, 0)
        .size(24, 4.5)
        .alignRight();
    d.field("dpf_precio", "flddpf_precio").setFormat(report::kMascaraMonto).at(128, 0).size(28, 4.5).alignRight();
    d.field("dpf_bruto", "flddpf_bruto").setFormat(report::kMascaraMonto).at(w - 30, 0).size(30, 4.5).alignRight();

    auto& fb = r->pageFooter().setName("FBKesta").setHeight(26);
    // Runs parallel to columnas by index, so both lists must change together. An empty caption
    // prints the amount alone; with rows 5 apart, the fifth starts at 20 and ends at 24.5, inside
    // the band's 26.
    const QStringList rotulos = {{}, "DESCUENTO:", "SUBTOTAL:", {}, {}};
    const QStringList columnas = {"prf_bruto", "prf_descuento", "prf_subtotal", "prf_impuesto",
                                  "prf_neto"};
    for (int i = 0; i < columnas.size(); ++i) {
        if (!rotulos[i].isEmpty())
            fb.label(rotulos[i], "lbl" + columnas[i]).at(w - 75, i * 5).size(40, 4.5).bold();
        fb.label(report::formatNumber(h.dbl(columnas[i]), report::kMascaraMonto), "val" + columnas[i])
            .at(w - 34, i * 5)
            .size(34, 4.5)
            .alignRight();
    }
    finalizar(*r, filas);
    return r;
}

// Ignores case and surrounding spaces, so " kesta " matches. Any other format, including an empty
// one, leads to the standard layout.
bool EsFormatoKesta(const QString& formato)
{
    return formato.trimmed().toUpper() == "KESTA";
}

std::unique_ptr<report::Report> ReportePrefactura(db::Connection& c, const ClaveDocumento& k,
                                                  const QString& formato, bool imprimirPrecio,
                                                  bool vendedorPorLinea)
{
    const QList<db::Row> filas = LeerPrefacturaReporte(c, k);
    if (filas.isEmpty()) return nullptr;
    // imprimirPrecio and vendedorPorLinea reach only the standard layout; the customer layout
    // ignores them.
    return EsFormatoKesta(formato) ? CrearReporteKesta(filas)
                                   : CrearReportePrefactura(filas, imprimirPrecio, vendedorPorLinea);
}

ImpresionPrefactura PrepararImpresionPrefactura(db::Connection& c,
                                                const PeticionImpresionPrefactura& p)
{
    ImpresionPrefactura res;
    // Set before the first check so that every early return hands the screen back its cash desk,
    // trimmed.
    res.caj_codigo = p.caj_codigo.trimmed();
    const QString tdo = p.tdo_codigo.trimmed();
    if (tdo.isEmpty()) {
        ui::mostrarError(kPrfImprimirSinTipo);
        return res;
    }
    if (p.numero.trimmed().isEmpty()) {
        ui::mostrarError(kPrfImprimirSinNumero);
        return res;
    }
    // A type that affects cash needs a cash desk in the edit itself; the operator's own desk is
    // not accepted in its place here. This runs before the pro-forma is read, so a missing desk is
    // reported even for a number that does not exist.
    const bool cuadreCaja = TipoAfectaCaja(c, gs_cia_codigo, tdo);
    if (cuadreCaja && res.caj_codigo.isEmpty()) {
        ui::informar(kPrfImprimirSinCaja);
        res.enfocarCaja = true;
        return res;
    }
    const ClaveDocumento k{gs_cia_codigo, gs_loc_codigo, tdo,
                           static_cast<qint64>(ConvertirTextoANumero(p.numero))};
    QList<db::Row> filas = LeerPrefacturaReporte(c, k);
    if (filas.isEmpty()) {
        ui::informar(kImpresionNoEncontrada);
        return res;
    }
    // Anything but "S", blank included, counts as not authorised. One already authorised skips
    // this block, so reprinting it does not authorise it again and autorizadaAhora stays false.
    if (filas.first().str("prf_indicador_autorizada").trimmed().toUpper() != "S") {
        // An empty desk at this point means the type does not affect cash, since the earlier check
        // stopped the others. The operator's desk then fills in for the authorisation and is
        // returned to the screen.
        if (!p.cajaUsuario.trimmed().isEmpty() && res.caj_codigo.isEmpty())
            res.caj_codigo = p.cajaUsuario.trimmed();
        // Comes before the report is built, so a refused authorisation leaves reporte null and
        // nothing prints. Only db::Error is turned into a message; other exceptions reach the
        // caller. The rows read earlier are used afterwards, and neither layout prints the
        // authorisation mark.
        try {
            res.autorizadaAhora = AutorizarPrefacturaAlImprimir(c, k, res.caj_codigo, p.ccd_turno);
        } catch (const db::Error& e) {
            InformarRechazoAutorizacion(e, kPrfCanceladoImprimir);
            return res;
        }
    }
    const bool kesta = EsFormatoKesta(p.formato);
    // The customer layout always goes to the preview; the standard one does so only when its
    // document type has tdo_vista_previa "S".
    res.vistaPrevia = kesta || filas.first().str("tdo_vista_previa").trimmed().toUpper() == "S";
    res.reporte =
        kesta ? CrearReporteKesta(filas)
              : CrearReportePrefactura(filas, p.imprimirPrecio, p.vendedorPorLinea);
    return res;
}
