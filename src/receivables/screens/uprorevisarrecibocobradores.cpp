/*
 * Prints the review list of collector batches chosen by type, number, date, collector, customer
 * and state. The window gathers the criteria, generarReporte turns them into a filter, runs the
 * query and prepares the heading, and ReporteRevisionCobradores lays the rows out in nested groups
 * by collector, type and batch. The layout is a free function that knows nothing of the window: it
 * needs rows that carry the field names it prints and a heading with title and lines already set.
 */
#include "core/lookups/criterios.h"
#include "receivables/screens/uprorevisarrecibocobradores.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "receivables/cobradores_reglas.h"
#include "platform/report/format.h"

// The heading comes by value because the column list is filled in here, on the function's own
// copy.
std::unique_ptr<report::Report> ReporteRevisionCobradores(const report::Data& filas,
                                                          EncabezadoReporte e)
{
    // Bands ask for their positions and widths by field name through x() and ancho(), so a column
    // is moved or resized here alone and the headings, lines and totals follow. The names must
    // match those of the query's fields.
    e.columnas = {{"Tipo", "tdo_codigo", 12, {}},
                  {"Numero", "cre_codigo", 18, {}},
                  {"Fecha", "cre_fecha", 22, {}},
                  {"Cliente", "clt_codigo", 22, {}},
                  {"Nombre", "clt_nombre", 55, {}},
                  {"Tipo", "tdo_codigo_referencia", 12, {}},
                  {"Factura", "cxc_codigo_referencia", 18, {}},
                  {"Pagare", "pag_codigo_referencia", 14, {}},
                  {"Monto", "crd_monto", 25, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("rptRevisarRecibosCobradores");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    const auto& cols = e.columnas;
    auto x = [&cols](const QString& campo) { return PosicionColumna(cols, campo); };
    auto ancho = [&cols](const QString& campo) { return AnchoColumna(cols, campo); };

    // Groups are added from the outermost to the innermost: collector, type, batch. Each collector
    // starts on a new page, so his sheets can be handed out separately.
    report::Group& cob = r->addGroup("grpCobrador", "cob_codigo");
    cob.setNewPage(true);
    cob.header().setHeight(report::kAltoFila + 1);
    cob.header().label("COBRADOR:", "lblCobrador").at(0, 0.5).size(22, report::kAltoFila).bold();
    cob.header().field("cob_codigo", "dbtcob_codigo").at(23, 0.5).size(15, report::kAltoFila).bold();
    cob.header().field("cob_nombre", "dbtcob_nombre").at(39, 0.5).size(90, report::kAltoFila).bold();
    cob.footer().setHeight(report::kAltoFila + 2);
    // The caption is 40 wide and starts 40 before the "Pagare" column, so it ends where that
    // column begins and leaves the amount column free for the total.
    cob.footer().label("TOTAL COBRADOR:", "lblTotalCobrador").at(x("pag_codigo_referencia") - 40, 1)
        .size(40, report::kAltoFila).bold();
    TotalColumna(cob.footer(), cols, "crd_monto", report::kMascaraMonto, "grpCobrador").bold();

    // This group prints nothing, with both bands hidden and of no height. It keeps apart two
    // batches that share a number but not a type: batch 15 of one type followed by batch 15 of
    // another gets two totals instead of one.
    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    tipo.setKeepTogether(true);
    tipo.header().setHeight(0).setVisible(false);
    tipo.footer().setHeight(0).setVisible(false);

    report::Group& lote = r->addGroup("grpRecibo", "cre_codigo");
    lote.setKeepTogether(true);
    report::Band& lh = lote.header();
    lh.setHeight(report::kAltoFila);
    // Type, number and date are printed once in the batch header; the detail lines below repeat
    // just the customer, the document paid and the amount.
    lh.field("tdo_codigo", "dbttdo_codigo").at(x("tdo_codigo"), 0).size(ancho("tdo_codigo"), report::kAltoFila);
    lh.field("cre_codigo", "dbtcre_codigo").at(x("cre_codigo"), 0).size(ancho("cre_codigo"), report::kAltoFila);
    lh.field("cre_fecha", "dbtcre_fecha").at(x("cre_fecha"), 0).size(ancho("cre_fecha"), report::kAltoFila)
        .setFormat("dd/mm/yyyy");
    lote.footer().setHeight(report::kAltoFila + 1.5);
    lote.footer().label("TOTAL RECIBO:", "lblTotalRecibo").at(x("pag_codigo_referencia") - 40, 0.5)
        .size(40, report::kAltoFila).bold();
    TotalColumna(lote.footer(), cols, "crd_monto", report::kMascaraMonto, "grpRecibo").bold();

    report::Band& d = r->detail();
    d.setHeight(report::kAltoFila);
    for (const char* campo : {"clt_codigo", "clt_nombre", "tdo_codigo_referencia",
                              "cxc_codigo_referencia", "pag_codigo_referencia"})
        d.field(campo, QString("dbt") + campo).at(x(campo), 0).size(ancho(campo), report::kAltoFila);
    d.field("crd_monto", "dbtcrd_monto").at(x("crd_monto"), 0).size(ancho("crd_monto"), report::kAltoFila)
        .setFormat(report::kMascaraMonto).alignRight();

    r->summary().setHeight(report::kAltoFila + 3);
    r->summary().label("TOTAL GENERAL:", "lblTotalGeneral").at(x("pag_codigo_referencia") - 40, 2)
        .size(40, report::kAltoFila).bold();
    // No group name is passed here, unlike the two totals above, so this one covers the whole
    // report.
    TotalColumna(r->summary(), cols, "crd_monto", report::kMascaraMonto).bold();
    r->setData(filas);
    return r;
}

TFproRevisarReciboCobradores::TFproRevisarReciboCobradores(QWidget* parent)
    : TFRepCriterios("FproRevisarReciboCobradores", "Revisar Recibo por Cobrador(es)", parent)
{
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editDocumento,
                                    "editDocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    // Nine characters hold numbers up to 999,999,999, which still fit a 32-bit integer.
    editcxc_codigod = campos().edit("Desde Número", "editcxc_codigod", {.width = 100, .maxLength = 9});
    editcxc_codigoh = campos().edit("Hasta Número", "editcxc_codigoh", {.width = 100, .maxLength = 9});
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editCliente, "editCliente",
                                    [](const QString& c) { return BuscarCliente(c); }, 100);
    editcxc_Fechad = campos().date("Desde Fecha", "editcxc_Fechad");
    editcxc_fechah = campos().date("Hasta Fecha", "editcxc_fechah");
    editcob_codigo = codigoCriterio("Cobrador", "editcob_codigo", editcobrador, "editcobrador",
                                    [](const QString& c) { return BuscarCobrador(c); });
    opciones("rgEstado", "Estado", {"Todo", "Pendientes", "Actualizados", "Rechazados"}, 0);
    // Called from a constructor, this runs the version of this class, even if a derived class
    // overrides it.
    valoresIniciales();
    limpiarAlActivar();
    resize(560, 420);
}

// Both ends of the range get the server's date, so an untouched form lists today's batches and
// does not depend on the workstation's clock.
void TFproRevisarReciboCobradores::valoresIniciales()
{
    const QDate hoy = FechaServidor();
    editcxc_Fechad->setDate(hoy);
    editcxc_fechah->setDate(hoy);
}

std::unique_ptr<report::Report> TFproRevisarReciboCobradores::generarReporte()
{
    FiltroRevisionCobradores f;
    f.tdo = edittdo_codigo->text().trimmed();
    f.desde = editcxc_codigod->text().trimmed();
    f.hasta = editcxc_codigoh->text().trimmed();
    f.fechaDesde = fechaCriterio(editcxc_Fechad, "Desde Fecha");
    f.fechaHasta = fechaCriterio(editcxc_fechah, "Hasta Fecha");
    f.cob = editcob_codigo->text().trimmed();
    f.clt = editclt_codigo->text().trimmed();
    f.estado = opcion("rgEstado");
    auto q = ConsultaRevisionCobradores(fdatamodulo->principal(), f);
    const report::Data filas = DatosReporte(*q, "No se encontraron registros.");
    EncabezadoReporte e = encabezado("Revision de Recibos por Cobradores");
    e.lineas = LineasLocalidad(true);
    // With both dates the line reads "Desde el: ... Hasta el: ..."; with one it shows that end
    // alone, and with none it is left out of the heading.
    QString rango;
    if (f.fechaDesde.isValid()) rango = "Desde el: " + f.fechaDesde.toString("dd/MM/yyyy");
    if (f.fechaHasta.isValid()) rango += "  Hasta el: " + f.fechaHasta.toString("dd/MM/yyyy");
    if (!rango.isEmpty()) e.lineas << rango;
    e.lineas << TituloEstadoRevisionCobradores(f.estado);
    return ReporteRevisionCobradores(filas, e);
}
