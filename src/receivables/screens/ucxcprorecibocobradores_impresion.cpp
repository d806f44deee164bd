// The collector's receipt of a batch: its header, one line per paper receipt line, and the
// cashier's and collector's signatures.
#include "core/textos.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "receivables/screens/ucxcprorecibocobradores.h"

// Builds the report in one pass. Fixed texts are taken from the first row when the labels are
// made, while the grid columns are bound by name to the rows given at the end. The rows must
// therefore belong to one receipt: the group on cre_codigo repeats labels already fixed from the
// first row.
std::unique_ptr<report::Report> CrearReporteLoteCobrador(const QList<db::Row>& filas,
                                                         bool paginaCompleta,
                                                         const QString& usuario, bool subrayado)
{
    auto r = std::make_unique<report::Report>("rptRecibosCobradores");
    // An empty list gives a blank row, because first() may not be called on an empty QList.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().setSize(215.9, paginaCompleta ? 279.4 : 139.7).setMargins(6.35);
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(30);
    cab.label(h.str("loc_descripcion").trimmed(), "lblLocalidad").at(0, 0).size(w, 5).bold().alignCenter();
    cab.label(h.str("loc_direccion").trimmed(), "lblDireccion").at(0, 5).size(w, 4).alignCenter();
    cab.label("Telefono: " + h.str("loc_telefono").trimmed() + "   Fax: " + h.str("loc_fax").trimmed(),
              "lblTelefono").at(0, 9).size(w, 4).alignCenter();
    auto& tipo = cab.label(h.str("tdo_descripcion").trimmed(), "lblTipoDocumento").at(0, 14).size(w, 6).bold().alignCenter();
    if (subrayado) tipo.underline();
    cab.label(usuario, "lblUsuario").at(0, 21).size(w, 4).alignRight();

    const double monto = h.dbl("cre_monto");
    auto& grupo = r->addGroup("grpRecibo", "cre_codigo");
    auto& g = grupo.header().setHeight(31);
    g.label("Numero", "lblNumero").at(0, 0).size(16, 5).bold();
    g.field("cre_codigo", "dbtcre_codigo").at(17, 0).size(25, 5);
    g.label("Fecha:", "lblFecha").at(45, 0).size(12, 5).bold();
    g.label(h.date("cre_fecha").toString("dd/MM/yyyy"), "lblcre_fecha").at(58, 0).size(25, 5);
    g.label("Cobrador:", "lblCobrador").at(0, 5).size(18, 5).bold();
    g.label(h.str("cob_codigo").trimmed() + "  " + h.str("cob_nombre").trimmed(), "lblcob_nombre")
        .at(19, 5).size(w - 19, 5);
    g.label("Concepto:", "lblConcepto").at(0, 10).size(18, 5).bold();
    g.label(h.str("cre_concepto").trimmed(), "lblcre_concepto").at(19, 10).size(w - 19, 5);
    g.label("La suma de:", "lblSuma").at(0, 15).size(22, 5).bold();
    // Words and figures are both made from monto, so the two forms of the sum cannot disagree.
    g.label(ConvertirMontoALetras(monto, true) + "    RD$ " + num::formatear(monto, "###,##0.00"),
            "lblMontoLetras").at(23, 15).size(w - 23, 5);
    const QStringList titulos{"# Manual", "Codigo", "Nombre", "Tipo", "Numero", "Pagare", "Mora",
                              "Descto", "Aplicado"};
    // Positions and widths serve both the titles and the detail fields, so titulos, xs, ws and
    // campos must keep the same nine entries in the same order. Column 6 starts at 132 and is 21
    // wide, ending at 153, one unit before column 7 at 154.
    const double xs[] = {0, 17, 37, 90, 100, 118, 132, 154, 176};
    const double ws[] = {16, 19, 52, 10, 17, 13, 21, 21, 22};
    for (int i = 0; i < titulos.size(); ++i) {
        auto& l = g.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], 24).size(ws[i], 5).bold();
        if (i >= 6) l.alignRight();
    }

    auto& d = r->detail().setHeight(4.5);
    const char* campos[] = {"crd_numero_manual", "clt_codigo", "clt_nombre", "tdo_codigo_referencia",
                            "cxc_codigo_referencia", "pag_codigo_referencia", "crd_cargo_mora",
                            "crd_descuento", "crd_monto"};
    for (int i = 0; i < 9; ++i) {
        auto& e = d.field(campos[i], QString("dbt") + campos[i]).at(xs[i], 0).size(ws[i], 4.5);
        // From index 6 on the columns are amounts, aligned right like their titles above.
        if (i >= 6) e.setFormat("#,###,##0.00").alignRight();
    }
    // This column stands outside the arrays. The last of them ends at 176 + 22 = 198, so it starts
    // at 199 and takes the width that is left.
    d.field("fpa_codigo", "dbtfpa_codigo").at(199, 0).size(w - 199, 4.5);

    auto& s = r->summary().setHeight(26);
    const QStringList firmas{"Cajero(a)", "Cobrador"};
    for (int i = 0; i < firmas.size(); ++i) {
        // Each half of the body holds one signature with 10 units free on both sides. With w = 200
        // the lines would run from 10 to 90 and from 110 to 190.
        const double x = i * (w / 2) + 10;
        s.line(x, 14, x + w / 2 - 20, 14, "linFirma" + QString::number(i));
        s.label(firmas[i], "lblFirma" + QString::number(i)).at(x, 15).size(w / 2 - 20, 5).alignCenter();
    }
    s.label(h.str("cob_nombre").trimmed(), "lblNombreCobrador").at(w / 2 + 10, 20).size(w / 2 - 20, 5).alignCenter();
    r->setData(report::Data::fromRows(filas));
    return r;
}
