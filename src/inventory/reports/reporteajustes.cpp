/*
 * Lays out two printed inventory documents, the adjustment and the transfer, from rows that each
 * repeat the document's data beside one article line. Heading values are taken once from the first
 * row and placed as fixed text, while the detail fields and the cost total read every row, so a
 * call should carry the rows of a single document. Both share the page header built by
 * cabeceraDocumento and end with a strip of signature lines. Cost elements are always created and
 * only hidden when costs are not to be shown.
 */
#include "inventory/reports/reporteajustes.h"

#include "core/context/globals.h"
#include "platform/report/format.h"
#include "platform/report/report.h"

namespace {

// Both "R" and "N" read as void. Any other code gives an empty text, so the state label prints
// nothing. The comparison is exact, which is why the caller trims the value first.
QString textoEstado(const QString& estado)
{
    if (estado == "P") return "Pendiente";
    if (estado == "A") return "Actualizada";
    if (estado == "R" || estado == "N") return "Nulo";
    return {};
}

// The page header every inventory document prints: company, document type, date, time, page,
// the reprint mark and the state.
report::Band& cabeceraDocumento(report::Report& r, const db::Row& h, bool subrayado)
{
    // Positions are measured back from the body width, so page size and margins must be set before
    // this is called. The band is returned so that a document can add its own elements, as the
    // transfer does with its number.
    const double w = r.page().bodyWidth();
    auto& cab = r.pageHeader().setHeight(30);
    cab.label(h.str("cia_descripcion"), "lblCompania").at(0, 0).size(w, 6).setFont("Arial", 12).bold().alignCenter();
    cab.label(h.str("tdo_descripcion"), "lblTipo")
        .at(0, 7)
        .size(w, 6)
        .setFont("Arial", 11)
        .bold()
        .underline(subrayado)
        .alignCenter();
    cab.label("Fecha:", "lblFechaImp").at(w - 60, 0).size(14, 5);
    cab.system(report::SystemValue::PrintDate, "sysFecha").at(w - 45, 0).size(45, 5);
    cab.label("Hora:", "lblHoraImp").at(w - 60, 5).size(14, 5);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(w - 45, 5).size(45, 5);
    cab.system(report::SystemValue::PageNumber, "sysPagina").setText("Pag.: %1").at(w - 60, 10).size(60, 5);
    // The mark is always part of the header but shows only when the row's tri_ind_impresa is "S".
    cab.label("ReImpresion", "lblReimpresion")
        .at(0, 14)
        .size(40, 5)
        .bold()
        .setVisible(h.str("tri_ind_impresa").trimmed() == "S");
    cab.label(textoEstado(h.str("tri_estado").trimmed()), "lblEstado").at(w - 40, 16).size(40, 5).bold().alignRight();
    return cab;
}

}  // namespace

// Builds the adjustment document. Whether costs appear is decided by the document type in the
// first row, whereas the transfer receives that choice as a parameter.
std::unique_ptr<report::Report> CrearReporteAjusteInventario(const QList<db::Row>& lineas,
                                                             bool subrayado, const QString& titulo)
{
    auto r = std::make_unique<report::Report>("ppReport1");
    // Calling first() on an empty list is not allowed, so without lines an empty row stands in for
    // the document's data.
    const db::Row h = lineas.isEmpty() ? db::Row() : lineas.first();
    r->setDocumentName(titulo);
    // "M" selects half a letter sheet, 139.7 high instead of 279.4; any other value gives the full
    // sheet. The width is the same, so the column positions serve both.
    r->page().setSize(215.9, h.str("tdo_formato_impresion").trimmed() == "M" ? 139.7 : 279.4);
    r->page().setMargins(6.35);
    const double w = r->page().bodyWidth();
    const bool costos = h.str("tdo_afecta_costo").trimmed() == "S";

    cabeceraDocumento(*r, h, subrayado);

    report::Group& g = r->addGroup("grpDocumento", "tri_codigo");
    auto& gh = g.header().setHeight(34);
    // Places a caption and its value on one line, the value starting 25 to the right of the
    // caption. "Almacen:" at 0 takes 0 to 24 and its value 25 to 115, clear of the second column
    // of captions at 120. The name gets "lbl" or "txt" in front to keep the two elements apart.
    auto par = [&](const QString& rotulo, const QString& valor, const QString& nombre, double x,
                   double y, double ancho) {
        gh.label(rotulo, "lbl" + nombre).at(x, y).size(24, 5).bold();
        gh.label(valor, "txt" + nombre).at(x + 25, y).size(ancho, 5);
    };
    par("Concepto:", h.str("tri_concepto"), "Concepto", 0, 0, w - 25);
    par("Almacen:", h.str("alm_codigo") + " " + h.str("alm_descripcion"), "Almacen", 0, 6, 90);
    par("Referencia:", h.str("tri_referencia"), "Referencia", 120, 6, 60);
    par("Numero:", h.str("tri_codigo"), "Numero", 0, 12, 60);
    par("Fecha:", h.date("tri_fecha").toString("dd/MM/yyyy"), "Fecha", 120, 12, 60);
    par("Concepto DC:", h.str("cdc_descripcion"), "ConceptoDC", 0, 18, 90);
    par("Suplidor:", h.str("sup_nombre"), "Suplidor", 120, 18, 70);
    // Column titles sit at the foot of the group header. Their positions and widths are repeated
    // by hand in the detail below, so a column has to be moved in both places.
    const double y = 26;
    gh.label("Codigo", "lblCodigo").at(0, y).size(30, 5).bold();
    gh.label("Descripcion", "lblDescripcion").at(31, y).size(70, 5).bold();
    gh.label("Referencia", "lblArtReferencia").at(102, y).size(30, 5).bold();
    gh.label("Cantidad", "lblCantidad").at(133, y).size(20, 5).bold().alignRight();
    gh.label("Costo Unit", "lblCosto").at(155, y).size(20, 5).bold().alignRight().setVisible(costos);
    gh.label("Total", "lblTotal").at(w - 25, y).size(25, 5).bold().alignRight().setVisible(costos);

    auto& d = r->detail().setHeight(5);
    d.field("art_codigo", "fldCodigo").at(0, 0).size(30, 5);
    d.field("art_descripcion", "fldDescripcion").at(31, 0).size(70, 5);
    d.field("art_referencia", "fldReferencia").at(102, 0).size(30, 5);
    d.field("dti_cantidad", "fldCantidad").setFormat(report::kMascaraCantidad).at(133, 0).size(20, 5).alignRight();
    d.field("dti_costo_unitario", "fldCosto")
        .setFormat("###,##0.00")
        .at(155, 0)
        .size(20, 5)
        .alignRight()
        .setVisible(costos);
    d.field("dti_costo_neto", "fldTotal")
        .setFormat("###,##0.00")
        .at(w - 25, 0)
        .size(25, 5)
        .alignRight()
        .setVisible(costos);

    auto& s = r->summary().setHeight(34);
    // Adds up the same field the detail prints as the line total, and is hidden together with it
    // when costs are off.
    s.calc(report::CalcKind::Sum, "dti_costo_neto", "calTotal")
        .setFormat("###,###,##0.00")
        .at(w - 35, 1)
        .size(35, 5)
        .alignRight()
        .bold()
        .setVisible(costos);
    const double firmas = 22;
    const QStringList rotulos = {"Realizado Por", "Revisado Por", "Recibido Por"};
    // Divides the width into three equal parts. With a body of 203.2 the lines start at 5, 72.7
    // and 140.5, each 52.7 long, so the last ends at 193.2.
    for (int i = 0; i < rotulos.size(); ++i) {
        const double x = i * (w / 3) + 5;
        s.line(x, firmas, x + w / 3 - 15, firmas, "linFirma" + QString::number(i));
        s.label(rotulos[i], "lblFirma" + QString::number(i)).at(x, firmas + 1).size(w / 3 - 15, 5).alignCenter();
    }
    // Shares the position and width of the first signature, putting the current user just above
    // the "Realizado Por" line.
    s.label(gs_usr_codigo, "lblUsuario").at(5, firmas - 6).size(w / 3 - 15, 5).alignCenter();

    r->setData(report::Data::fromRows(lineas));
    return r;
}

// Builds the transfer document, with both warehouses, the transport and four signatures. The
// caller supplies the names of the users and decides whether costs are shown.
std::unique_ptr<report::Report> CrearReporteTransferencia(const QList<db::Row>& lineas,
                                                          bool subrayado, bool costos,
                                                          const QString& actualizadoPor,
                                                          const QString& usuario)
{
    auto r = std::make_unique<report::Report>("ppReport1");
    const db::Row h = lineas.isEmpty() ? db::Row() : lineas.first();
    r->setDocumentName("Transferencia de Inventario");
    r->page().setSize(215.9, h.str("tdo_formato_impresion").trimmed() == "M" ? 139.7 : 279.4);
    r->page().setMargins(6.35);
    const double w = r->page().bodyWidth();

    auto& cab = cabeceraDocumento(*r, h, subrayado);
    // The number goes on the same line as the state. Its box ends at w - 45, leaving 5 before the
    // state begins at w - 40.
    cab.label("Numero:", "lblNumero").at(w - 90, 16).size(18, 5).bold();
    cab.label(h.str("tri_codigo"), "txtNumero").at(w - 71, 16).size(26, 5).bold();

    report::Group& g = r->addGroup("grpTransferencia", "tri_codigo");
    auto& gh = g.header().setHeight(26);
    gh.label("Almacen Origen:", "lblOrigen").at(0, 0).size(32, 5).bold();
    gh.label(h.str("alm_codigo").trimmed() + " " + h.str("alm_descripcion"), "txtOrigen").at(33, 0).size(80, 5);
    gh.label("Almacen Destino:", "lblDestino").at(0, 6).size(32, 5).bold();
    gh.label(h.str("alm_destino").trimmed() + " " + h.str("alm_descripcion_destino"), "txtDestino").at(33, 6).size(80, 5);
    gh.label(h.str("tri_concepto"), "txtConcepto").at(0, 12).size(w - 60, 5);
    gh.label("Fecha:", "lblFecha").at(w - 55, 0).size(15, 5).bold();
    gh.label(h.date("tri_fecha").toString("dd/MM/yyyy"), "txtFecha").at(w - 40, 0).size(40, 5);
    gh.label("Referencia:", "lblReferencia").at(w - 55, 6).size(22, 5).bold();
    gh.label(h.str("tri_referencia"), "txtReferencia").at(w - 32, 6).size(32, 5);
    // From here down, the columns use the same positions as the adjustment; only the height of the
    // titles differs, as this header has fewer lines above them.
    const double y = 19;
    gh.label("Codigo", "lblCodigo").at(0, y).size(30, 5).bold();
    gh.label("Descripcion", "lblDescripcion").at(31, y).size(70, 5).bold();
    gh.label("Referencia", "lblArtReferencia").at(102, y).size(30, 5).bold();
    gh.label("Cantidad", "lblCantidad").at(133, y).size(20, 5).bold().alignRight();
    gh.label("Costo Unit", "lblCosto").at(155, y).size(20, 5).bold().alignRight().setVisible(costos);
    gh.label("Total", "lblTotal").at(w - 25, y).size(25, 5).bold().alignRight().setVisible(costos);

    auto& d = r->detail().setHeight(5);
    d.field("art_codigo", "fldCodigo").at(0, 0).size(30, 5);
    d.field("art_descripcion", "fldDescripcion").at(31, 0).size(70, 5);
    d.field("art_referencia", "fldReferencia").at(102, 0).size(30, 5);
    d.field("dti_cantidad", "fldCantidad").setFormat(report::kMascaraCantidad).at(133, 0).size(20, 5).alignRight();
    d.field("dti_costo_unitario", "fldCosto").setFormat("###,##0.00").at(155, 0).size(20, 5).alignRight().setVisible(costos);
    d.field("dti_costo_neto", "fldTotal").setFormat("###,##0.00").at(w - 25, 0).size(25, 5).alignRight().setVisible(costos);

    auto& s = r->summary().setHeight(44);
    s.label("Total", "lblSumaTotal").at(w - 60, 1).size(20, 5).bold().setVisible(costos);
    s.calc(report::CalcKind::Sum, "dti_costo_neto", "calTotal")
        .setFormat("###,##0.00")
        .at(w - 35, 1)
        .size(35, 5)
        .alignRight()
        .bold()
        .setVisible(costos);
    s.label("Transporte:", "lblTransporte").at(0, 8).size(25, 5).bold();
    // The final trim covers a missing half: without a description only the plate is left, with no
    // leading spaces, and without both the text is empty.
    const QString transporte = h.str("mtr_descripcion").trimmed() + "  " + h.str("mtr_placa").trimmed();
    s.label(transporte.trimmed(), "txtTransporte")
        .at(26, 8)
        .size(100, 5);
    const double firmas = 30;
    const QStringList rotulos = {"Despachado por", "Nombre del Chofer", "Revisado por", "Fecha de Entrega"};
    // Goes in step with rotulos, since the loop reads both with the same index and takes its limit
    // from rotulos; a new signature needs an entry in each. The last name is empty, so only the
    // line and its caption print for the delivery date.
    const QStringList nombres = {usuario, h.str("cho_nombres").trimmed(), actualizadoPor, {}};
    for (int i = 0; i < rotulos.size(); ++i) {
        // Four equal parts this time: with a body of 203.2 the lines start at 3, 53.8, 104.6 and
        // 155.4, each 42.8 long. The name is printed above the line and the caption below it.
        const double x = i * (w / 4) + 3;
        s.label(nombres[i], "lblNombre" + QString::number(i)).at(x, firmas - 6).size(w / 4 - 8, 5).alignCenter();
        s.line(x, firmas, x + w / 4 - 8, firmas, "linFirma" + QString::number(i));
        s.label(rotulos[i], "lblFirma" + QString::number(i)).at(x, firmas + 1).size(w / 4 - 8, 5).alignCenter();
    }
    r->setData(report::Data::fromRows(lineas));
    return r;
}
