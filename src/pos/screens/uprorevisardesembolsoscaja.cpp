/*
 * Asks for the criteria of a cash disbursement review and turns the matching rows into a printable
 * report. The constructor builds the fields and fills in the description beside a code when that
 * code is left. generarReporte() reads the fields afresh on each call, passes them to
 * RevisionDesembolsos() in one structure and lays out the rows it returns. The two halves are tied
 * by the positions of the options: the order in which they are listed in the constructor is the
 * number the query and the layout receive.
 */
#include "pos/screens/uprorevisardesembolsoscaja.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "pos/desembolsos_lista.h"
#include "pos/screens/campocaja.h"

TFproRevisarDesembolsosCaja::TFproRevisarDesembolsosCaja(QWidget* parent)
    : TFRepCriterios("FproRevisarDesembolsosCaja", "Revisar Desembolsos de Caja", parent)
{
    ui::Fields& f = campos();
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 220});
    edittdo_codigo = f.edit("Tipo Docmto", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editdocumento = f.beside("editdocumento", {.readOnly = true, .width = 220});
    editdec_codigod = f.edit("Desde Número", "editdec_codigod", {.width = 90});
    editdec_codigoh = f.edit("Hasta Número", "editdec_codigoh", {.width = 90});
    editdec_fechad = f.date("Desde Fecha", "editdec_fechad", {.width = 100});
    editdec_fechah = f.date("Hasta Fecha", "editdec_fechah", {.width = 100});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100});
    editcliente = f.beside("editcliente", {.readOnly = true, .width = 220});
    editcde_codigo = f.edit("Concepto", "editcde_codigo", {.lookup = true, .upper = true, .width = 60});
    // Unlike the other descriptions, this one can be edited: its text is a criterion of its own,
    // sent to the query beside the concept code.
    editdec_concepto = f.beside("editdec_concepto", {.upper = true, .width = 220});
    editbeneficiario = f.edit("Beneficiario", "editbeneficiario", {.upper = true, .width = 280});
    opciones("rgEstado", "Estado", {"Todos", "Autorizados", "Pendientes", "Nulos"}, 0);
    opciones("rgComprobantes", "Comprobantes Fiscales", {"Todos", "CON NCF", "SIN NCF"}, 0);
    // The last argument is the option chosen at the start, counted from 0, so the report is
    // ordered by "Número" unless the user changes it. "Concepto" is 1, the value that turns on
    // grouping in generarReporte().
    opciones("rgOrden", "Orden Reporte", {"Fecha", "Concepto", "Número"}, 2);
    resize(560, 520);

    ui::onExit(editcaj_codigo, [this] { CajaDeCampo(editcaj_codigo, editcaja); });
    ui::onExit(edittdo_codigo, [this] {
        // Clearing the code also clears its description, so an old name does not stay beside an
        // empty field. The customer field works the same way.
        editdocumento->setText(edittdo_codigo->text().trimmed().isEmpty()
                                   ? QString()
                                   : BuscarTipoDocumento(edittdo_codigo->text().trimmed()));
    });
    ui::onExit(editclt_codigo, [this] {
        editcliente->setText(editclt_codigo->text().trimmed().isEmpty()
                                 ? QString()
                                 : BuscarCliente(editclt_codigo->text().trimmed()));
    });
    ui::onExit(editcde_codigo, [this] {
        // A blank code leaves the description alone, because the user may have typed a concept
        // there to search by text.
        if (!editcde_codigo->text().trimmed().isEmpty())
            editdec_concepto->setText(BuscarConceptoDesembolso(editcde_codigo->text().trimmed()));
    });
}

std::unique_ptr<report::Report> TFproRevisarDesembolsosCaja::generarReporte()
{
    CriteriosRevision k;
    k.cia_codigo = gs_cia_codigo;
    k.loc_codigo = gs_loc_codigo;
    k.caj_codigo = editcaj_codigo->text();
    k.tdo_codigo = edittdo_codigo->text();
    k.clt_codigo = editclt_codigo->text();
    k.cdc_codigo = editcde_codigo->text();
    k.concepto = editdec_concepto->text();
    k.beneficiario = editbeneficiario->text();
    // The cast drops any decimals, so a value of 120.7 becomes 120.
    k.desde = static_cast<qint64>(ConvertirTextoANumero(editdec_codigod->text()));
    k.hasta = static_cast<qint64>(ConvertirTextoANumero(editdec_codigoh->text()));
    k.fechaDesde = fechaCriterio(editdec_fechad, "Desde Fecha");
    k.fechaHasta = fechaCriterio(editdec_fechah, "Hasta Fecha");
    k.estado = std::max(0, opcion("rgEstado"));
    k.comprobantes = std::max(0, opcion("rgComprobantes"));
    k.orden = std::max(0, opcion("rgOrden"));
    const report::Data filas = RevisionDesembolsos(fdatamodulo->principal(), k);
    // Stopping here means no blank report is built, and the header below can take the company and
    // location names from row 0.
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");

    QStringList filtro;
    if (!k.caj_codigo.trimmed().isEmpty()) filtro << "Caja: " + k.caj_codigo.trimmed();
    // The header prints the description on screen, while the query uses the code.
    if (!k.tdo_codigo.trimmed().isEmpty()) filtro << editdocumento->text();
    if (k.comprobantes == 1) filtro << "CON NCF";
    if (k.comprobantes == 2) filtro << "SIN NCF";
    static const char* const estados[] = {"Estado: Todos", "Estado: Autorizados", "Estado: Pendientes",
                                          "Estado: Nulos"};

    auto r = std::make_unique<report::Report>("rptRevisarDesembolsos");
    r->setDocumentName("Revisar Desembolsos de Caja");
    r->page().letter().setMargins(8);
    const double ancho = r->page().bodyWidth();
    report::Band& h = r->pageHeader();
    // The height grows by 5 for each filter line. With two filters it is 40: they go at 22 and 27,
    // the column titles at 32 and the rule at 37.
    h.setHeight(30 + 5 * filtro.size());
    h.label(filas.value(0, "cia_descripcion").toString(), "lblCompania").at(0, 0).size(ancho, 6).alignCenter().bold();
    h.label(filas.value(0, "loc_descripcion").toString(), "lblLocalidad").at(0, 6).size(ancho, 5).alignCenter();
    h.label("Fecha:").at(0, 12).size(14, 5);
    h.system(report::SystemValue::PrintDate).at(14, 12).size(30, 5);
    h.label("Hora:").at(50, 12).size(12, 5);
    h.system(report::SystemValue::PrintTime).at(62, 12).size(30, 5);
    h.label("Pagina:").at(ancho - 35, 12).size(15, 5);
    h.system(report::SystemValue::PageNumber).at(ancho - 20, 12).size(20, 5);
    h.label(estados[k.estado], "lblEstado").at(0, 17).size(80, 5).bold();
    double y = 22;
    for (const QString& l : filtro) {
        h.label(l).at(0, y).size(ancho, 5);
        y += 5;
    }
    const QList<QPair<QString, double>> columnas{{"Numero", 0}, {"Beneficiario", 20}, {"Fecha", 95},
                                                 {"Monto", 118}, {"Concepto", 150}};
    for (const auto& [t, x] : columnas) h.label(t).at(x, y).size(30, 5).bold();
    h.line(0, y + 5, ancho, y + 5);

    const bool porConcepto = k.orden == 1;
    // Grouping goes with order 1 only, the same number the query receives in k.orden, so that rows
    // of one concept come together under one heading.
    if (porConcepto) {
        report::Group& g = r->addGroup("grpConcepto", "dec_concepto");
        g.header().setHeight(5);
        g.header().field("dec_concepto").at(0, 0).size(ancho, 5).bold();
        g.footer().setHeight(6);
        g.footer().label("Subtotal").at(80, 0).size(30, 5).bold();
        // The sum restarts with each group, while calTotal in the summary has no reset and adds up
        // the whole report.
        g.footer().calc(report::CalcKind::Sum, "dec_monto", "calConcepto")
            .at(110, 0).size(35, 5).alignRight().setFormat("###,###,##0.00").setReset(report::ResetOn::Group, "grpConcepto");
    }
    report::Band& d = r->detail();
    d.setHeight(5);
    d.field("dec_codigo").at(0, 0).size(18, 5);
    d.field("dec_beneficiario").at(20, 0).size(74, 5);
    d.field("dec_fecha").at(95, 0).size(22, 5).setFormat("dd/MM/yyyy");
    // The amount, the subtotal and the total share the same left edge and width, 110 and 35, so
    // their right-aligned figures line up.
    d.field("dec_monto").at(110, 0).size(35, 5).alignRight().setFormat("#,###,##0.00");
    // When grouping, the concept is already printed in the group heading, so the detail leaves it
    // out.
    if (!porConcepto) d.field("dec_concepto").at(150, 0).size(ancho - 150, 5);
    report::Band& s = r->summary();
    s.setHeight(8);
    s.label("Total").at(80, 1).size(30, 5).bold();
    s.calc(report::CalcKind::Sum, "dec_monto", "calTotal").at(110, 1).size(35, 5).alignRight().setFormat("###,###,##0.00");
    r->setData(filas);
    r->setPreviewMaximized(true);
    return r;
}
