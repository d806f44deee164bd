// The receivable document form's "Imprimir": the report with the document's application lines,
// or the header alone for advances, charges, disbursements and other income.
#include <QCheckBox>
#include <QLineEdit>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/simbolomoneda.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "receivables/screens/ucxcprotransacciones.h"

// Builds the printed form from rows already read, without touching the database. The heading comes
// from the first row alone, so the rows must repeat the document, customer, company and location
// columns; only the detail band reads its fields row by row. The name given to the report and its
// second column title also depend on conLineas.
std::unique_ptr<report::Report> CrearReporteDocumentoCxc(const QList<db::Row>& filas, bool conLineas,
                                                         const PieDocumentoCxc& pie)
{
    auto r = std::make_unique<report::Report>(conLineas ? "ppReport1" : "ppReport2");
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    // Order matters here: letter() sets the whole sheet and the height is then replaced. 139.7 is
    // exactly half of 279.4, the length of a letter page in millimetres, so positions in the bands
    // are millimetres too.
    r->page().letter().setMargins(6.35);
    // Half a page for the types printed on half sheets.
    r->page().paperHeight = h.str("tdo_formato_impresion").trimmed().toUpper() == "M" ? 139.7 : 279.4;
    r->setPreviewMaximized(true);
    // Labels that run to the right edge are sized from w, the last of them as w - 176, so the page
    // body has to stay wider than 176.
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(70);
    // A document with a fiscal number carries its issuer's RNC beside the company's name.
    const QString rncEmisor = h.str("cxc_ncf").trimmed().isEmpty() ? QString() : h.str("cia_rnc").trimmed();
    cab.label(h.str("cia_descripcion").trimmed() + (rncEmisor.isEmpty() ? QString() : "   RNC: " + rncEmisor),
              "lblCompania").at(0, 0).size(w, 6).bold().alignCenter();
    cab.label(h.str("loc_descripcion").trimmed(), "lblLocalidad").at(0, 6).size(w, 5).alignCenter();
    cab.label(h.str("loc_direccion").trimmed(), "lblDireccion").at(0, 11).size(w, 5).alignCenter();
    cab.label("Telefono: " + h.str("loc_telefono").trimmed() + "   Fax: " + h.str("loc_fax").trimmed(),
              "lblTelefono").at(0, 16).size(w, 5).alignCenter();
    cab.label(h.str("tdo_descripcion").trimmed(), "lblTipo").at(0, 22).size(w, 6).bold().alignCenter();
    // y is the top of the current block: 30 for the number and date, 36 for the customer, 47 for
    // the concept and amount, 59 for the column titles. The titles are 5 high and end at 64,
    // inside the 70 given to the band; a new row has to fit in what is left.
    double y = 30;
    cab.label("Numero: " + QString::number(h.integer("cxc_codigo")), "lblNumero").at(0, y).size(45, 5).bold();
    cab.label("Fecha: " + h.date("cxc_fecha").toString("dd/MM/yyyy"), "lblFecha").at(47, y).size(40, 5);
    cab.label("Hora:", "lblHora").at(89, y).size(10, 5);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(99, y).size(25, 5);
    cab.label("Cobrador: " + h.str("cob_nombre").trimmed(), "lblCobrador").at(126, y).size(w - 126, 5);
    y += 6;
    cab.label("Datos del Cliente: " + h.str("clt_codigo").trimmed() + "  " +
                  h.str("clt_nombres").trimmed() + " " + h.str("clt_apellidos").trimmed(),
              "lblCliente").at(0, y).size(w, 5);
    cab.label("Cedula: " + h.str("clt_cedula").trimmed() + "   Telefono: " + h.str("clt_telefono").trimmed() +
                  "   " + h.str("clt_direccion").trimmed(),
              "lblDatosCliente").at(0, y + 5).size(w, 5);
    y += 11;
    cab.label("Datos del Documento:  Concepto: " + h.str("cxc_concepto").trimmed(), "lblConcepto")
        .at(0, y).size(w, 5);
    cab.label("Monto: " + num::formatear(h.dbl("cxc_monto_original"), "###,###,##0.00"), "lblMonto")
        .at(0, y + 5).size(70, 5).bold();
    cab.label(pie.usuario, "lblUsuario").at(72, y + 5).size(50, 5);
    const QString ncf = h.str("cxc_ncf").trimmed();
    cab.label(ncf.isEmpty() ? QString() : "NCF: " + ncf, "lblNCF").at(124, y + 5).size(50, 5);
    cab.label(SimboloMoneda(h.str("mon_codigo")), "lblMoneda").at(176, y + 5).size(w - 176, 5);
    y += 12;
    // titulos and xs run in parallel, title i standing at xs[i], so a new column needs an entry in
    // both.
    const QStringList titulos = {"Tipo", conLineas ? "Factura" : "Numero", "Pagare", "Pendiente",
                                 "Cargo", "Aplicado", "Balance", "Descuento"};
    const double xs[] = {0, 18, 45, 66, 92, 116, 142, 168};
    for (int i = 0; i < titulos.size(); ++i)
        cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], y).size(24, 5).bold();

    if (conLineas) {
        auto& d = r->detail().setHeight(5);
        d.field("tdo_codigo_referencia", "fldTipo").at(0, 0).size(18, 5);
        d.field("cxc_codigo_referencia", "fldFactura").at(18, 0).size(26, 5);
        d.field("pag_codigo_referencia", "fldPagare").at(45, 0).size(20, 5);
        const char* montos[] = {"pendiente_referencia", "dcc_cargo", "dcc_monto", "dcc_balance_actual",
                                "dcc_descuento"};
        // These repeat the last five positions of xs, which puts each amount under its title from
        // "Pendiente" to "Descuento". Moving a column means changing both arrays.
        const double xm[] = {66, 92, 116, 142, 168};
        for (int i = 0; i < 5; ++i)
            d.field(montos[i], QString("fldMonto%1").arg(i)).setFormat("#,###,##0.00")
                .at(xm[i], 0).size(24, 5).alignRight();
        // Grouping by document number places the footer after the document's last line, ahead of
        // the signatures in the summary.
        auto& grupo = r->addGroup("grpDocumento", "cxc_codigo");
        // Without the balance the footer is both hidden and given no height, so it leaves no gap
        // above the signatures. The amount is the figure handed over in pie, not a sum of the
        // printed lines.
        auto& g = grupo.footer().setHeight(pie.imprimirBalance ? 7 : 0);
        g.setVisible(pie.imprimirBalance);
        g.label("Balance Pendiente:", "lblBalance").at(0, 1).size(40, 5).bold();
        g.label(num::formatear(pie.balancePendiente, "#,###,##0.00"), "lblBalanceMonto")
            .at(40, 1).size(30, 5).alignRight();
    }
    auto& s = r->summary().setHeight(30);
    const QStringList firmas{"Cajero(a)", "Cliente"};
    for (int i = 0; i < firmas.size(); ++i) {
        // Each signature takes half the width with 10 free at either side. With w = 200 the lines
        // would run from 10 to 90 and from 110 to 190.
        const double x = i * (w / 2) + 10;
        s.line(x, 18, x + w / 2 - 20, 18, "linFirma" + QString::number(i));
        s.label(firmas[i], "lblFirma" + QString::number(i)).at(x, 19).size(w / 2 - 20, 5).alignCenter();
    }
    r->setData(report::Data::fromRows(filas));
    return r;
}

// Checks the fields, reads the document and its footer data, and hands the finished report to
// presentar. Refusals are thrown as Rechazo, with the focus already on the field at fault when a
// field is missing.
void TFCxcProTransacciones::btnImprimirClick()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        edittdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento.");
    }
    // toLongLong gives 0 for blank text, letters or a number too large, so the single test below
    // refuses all of these along with zero and negatives.
    const qint64 numero = editcxc_codigo->text().trimmed().toLongLong();
    if (numero <= 0) {
        editcxc_codigo->setFocus();
        throw Rechazo("Debe especificar un número de documento.");
    }
    db::Connection& c = fdatamodulo->principal();
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    // A type that cannot be read counts as one with application lines.
    const bool conLineas = !(tipo && tipo->sinAplicaciones());
    const QList<db::Row> filas = LeerDocumentoCxcImprimir(c, tdo, numero, conLineas);
    // Both the customer code below and the report's heading use the first row, so an empty result
    // has to stop here.
    if (filas.isEmpty()) throw Rechazo("Documento no encontrado. Por favor verifique.");
    PieDocumentoCxc pie;
    db::Query u(c);
    u.sql("select usr_nombre from usuarios where usr_codigo = :usr").bind("usr", gs_usr_codigo).open();
    // A user code without a row in usuarios prints a blank name and does not stop the report.
    pie.usuario = u.isEmpty() ? QString() : u.str("usr_nombre").trimmed();
    pie.imprimirBalance = cbBalance->isChecked();
    // The balance is queried only when its box is checked; otherwise the 0.0 goes into a footer
    // that stays hidden.
    pie.balancePendiente = pie.imprimirBalance ? BalancePendienteCxc(c, filas.first().str("clt_codigo")) : 0.0;
    auto r = CrearReporteDocumentoCxc(filas, conLineas, pie);
    // The report belongs to this method and is destroyed when it returns, so presentar must finish
    // with the reference before then. When presentar is not set, the report is built and dropped.
    if (presentar) presentar(*r);
}
