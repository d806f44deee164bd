/*
 * Lists inventory transactions grouped by document type and by document, either one line per
 * document or with its article lines. The screen collects the filters, runs the query and prepares
 * the heading, then hands both to ReporteTransaccionesInventario, which knows nothing of the
 * screen and only lays out the rows it is given. The same rows serve both layouts: the summary
 * hides the detail band and prints each document from its group footer.
 */
#include "inventory/reports/reptransacciones.h"

#include <QLineEdit>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "inventory/reportes_inventario.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace {

// The position in this list ties three things together: the option on screen, the code at the same
// position in kCodigosEstado and the text printed in the detailed heading. A state must be added
// to both lists at the same place.
const QStringList kEstadosTransaccion = {"Todas", "Pendientes", "Actualizadas", "Nulas"};
const char* const kCodigosEstado[] = {"T", "P", "A", "N"};

}  // namespace

// The heading is taken by value because the columns are filled in here, which leaves the caller's
// copy unchanged.
std::unique_ptr<report::Report> ReporteTransaccionesInventario(const report::Data& datos,
                                                               EncabezadoReporte e, bool detalle)
{
    if (detalle)
        e.columnas = {{"Articulo", "art_codigo", 22, {}},
                      {"Descripcion", "art_descripcion", 52, {}},
                      {"Referencia", "art_referencia", 22, {}},
                      {"Cantidad", "dti_cantidad", 17, "###,##0.00"},
                      {"Costo", "dti_costo_unitario", 20, "#,###,##0.00"},
                      {"Total", "dti_costo_neto", 22, "##,###,##0.00"},
                      {"Fecha", "tri_fecha", 19, {}},
                      {"Numero", "tri_codigo", 15, {}}};
    else
        e.columnas = {{"Fecha", "tri_fecha", 22, {}},
                      {"Numero", "tri_codigo", 18, {}},
                      {"Referencia", "tri_referencia", 35, {}},
                      {"Concepto", "tri_fecha", 22, {}},
                      {"Total", "dti_costo_neto", 30, "###,###,##0.00"}};
    auto r = std::make_unique<report::Report>(detalle ? "rptTransaccionesDetallado"
                                                      : "rptTransaccionesResumido");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(datos);
    // The group keys below run after this function has returned, so they hold the plain pointer
    // and not the local unique_ptr. Returning the unique_ptr hands over ownership without moving
    // the Report, so the pointer stays valid as long as the report lives.
    report::Report* rp = r.get();

    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    // Each location numbers its own documents.
    tipo.setKey([rp] { return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("tdo_codigo")); });
    tipo.header().setHeight(6);
    tipo.header().field("tdo_descripcion", "dbtTipo").at(0, 0.5).size(80, 5).bold();
    tipo.header().field("tdo_codigo", "dbtCodigoTipo").at(81, 0.5).size(15, 5).bold();
    report::Band& ft = tipo.footer();
    ft.setHeight(7);
    ft.label("TOTAL", "lblTotalTipo").at(0, 1).size(14, 5).bold();
    ft.field("tdo_descripcion", "dbtTotalTipo").at(15, 1).size(80, 5).bold();
    // The total is placed again at height 1 to line up with the "TOTAL" label, keeping the left
    // edge of its column.
    TotalColumna(ft, e.columnas, "dti_costo_neto", "##,###,##0.00", "grpTipo")
        .at(PosicionColumna(e.columnas, "dti_costo_neto"), 1);

    report::Group& doc = r->addGroup("grpTransaccion", "tri_codigo");
    // The key joins location, type and number, so document 15 of one location does not merge with
    // document 15 of another. The \x1f separator keeps the parts distinct: without it "A" with
    // "11" and "A1" with "1" would give the same key.
    doc.setKey([rp] {
        return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("tdo_codigo") + '\x1f' +
                        rp->str("tri_codigo"));
    });
    report::Band& fd = doc.footer();
    if (detalle) {
        ArmarColumnas(r->detail(), e.columnas);
        // ArmarColumnas names each element "dbt" plus its field, which is how the date is found
        // here to get its format.
        r->detail().element("dbttri_fecha")->setFormat("dd/mm/yyyy");
    } else {
        // One line per document, in its footer.
        ArmarColumnas(fd, e.columnas);
        for (const char* n : {"dbttri_fecha"}) fd.element(n)->setFormat("dd/mm/yyyy");
        // The plain field would show the cost of a single row. It is hidden because the document's
        // total is printed in that column by the TotalColumna call below.
        fd.element("dbtdti_costo_neto")->setVisible(false);
        r->detail().setVisible(false);
    }
    // Outside the branch on purpose: it closes the document's lines in the detailed layout and
    // supplies the amount of the single line in the summary.
    TotalColumna(fd, e.columnas, "dti_costo_neto", "###,###,##0.00", "grpTransaccion");
    return r;
}

TFRepTransaccionesInventario::TFRepTransaccionesInventario(QWidget* parent)
    : TFRepCriterios("FRepTransaccionesInventario", "Reporte de Transacciones", parent)
{
    ui::Fields& f = campos();
    editloc_codigo = f.edit("Localidad", "editloc_codigo", {.lookup = true, .upper = true, .width = 60});
    editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 260});
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 260});
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100});
    edittri_fechad = f.date("Desde Fecha", "edittri_fechad");
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah");
    editart_codigo = f.edit("Artículo", "editart_codigo", {.lookup = true, .upper = true, .width = 120});
    editarticulo = f.beside("editarticulo", {.readOnly = true, .width = 260});
    editalm_codigo = f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 260});
    ui::onExit(editloc_codigo, [this] {
        const QString c = editloc_codigo->text().trimmed();
        editlocalidad->setText(c.isEmpty() ? QString() : BuscarLocalidad(c, true));
    });
    // The lookup is called for a blank code as well, unlike in the other exit handlers, which
    // clear the name themselves.
    ui::onExit(edittdo_codigo, [this] {
        editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo->text().trimmed()));
    });
    ui::onExit(editart_codigo, [this] {
        const QString c = editart_codigo->text().trimmed();
        editarticulo->setText(
            c.isEmpty() ? QString() : BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); }));
    });
    ui::onExit(editalm_codigo, [this] {
        const QString c = editalm_codigo->text().trimmed();
        editalmacen->setText(c.isEmpty() ? QString()
                                         : BuscarAlmacenEdit(c, true, [this] { editalm_codigo->setFocus(); }));
    });
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"});
    opciones("rgestado", "Estado", kEstadosTransaccion);
    // The fields must exist before this point, since valoresIniciales writes to the location
    // fields straight after.
    limpiarAlActivar();
    valoresIniciales();
    resize(520, 460);
}

// Proposes the session's location as a starting filter; the user can type another or clear it.
void TFRepTransaccionesInventario::valoresIniciales()
{
    editloc_codigo->setText(gs_loc_codigo);
    editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
}

std::unique_ptr<report::Report> TFRepTransaccionesInventario::generarReporte()
{
    FiltroTransacciones f;
    // The company comes from the session and is not offered on screen, so the user cannot widen
    // the report beyond it.
    f.cia = gs_cia_codigo;
    f.loc = editloc_codigo->text();
    f.tdo = edittdo_codigo->text();
    f.desdeNumero = edittri_codigod->text();
    f.hastaNumero = edittri_codigoh->text();
    f.desdeFecha = fechaCriterio(edittri_fechad);
    f.hastaFecha = fechaCriterio(edittri_fechah);
    // With nothing chosen opcion can give -1, which would read before the start of the array; max
    // turns it into 0, so the report covers "Todas" with code "T".
    const int estado = std::max(0, opcion("rgestado"));
    f.estado = kCodigosEstado[estado];
    f.alm = editalm_codigo->text();
    f.art = editart_codigo->text();
    auto q = ConsultaTransaccionesInventario(fdatamodulo->principal(), f);
    // The message is the one used when the query brings no rows.
    const report::Data filas = DatosReporte(*q, "No se encontraron transacciones.");

    const bool detalle = opcion("rgTipo") == 1;
    EncabezadoReporte e = encabezado(detalle ? "Reporte de Transaccines (Detallado)"
                                             : "Reporte de Transaccines (Resumen)");
    db::Row loc;
    // The heading shows the session's location, whichever one was typed as a filter. If the row
    // comes back empty, two blank lines take the place of the name and the telephone line.
    BuscarLocalidad(gs_loc_codigo, false, &loc);
    e.lineas << (loc.isEmpty() ? QString() : loc.str("loc_descripcion").trimmed())
             << (loc.isEmpty() ? QString()
                               : "Telefono: " + loc.str("loc_telefono").trimmed() +
                                     "   Fax: " + loc.str("loc_fax").trimmed());
    if (detalle) e.lineas << kEstadosTransaccion[estado];
    // Each end of the period is optional: with only the last date the line reads " Hasta el: " and
    // that date, and with neither it is added empty.
    QString periodo;
    if (!edittri_fechad->isBlank()) periodo = "Desde el: " + edittri_fechad->text().trimmed();
    if (!edittri_fechah->isBlank()) periodo += " Hasta el: " + edittri_fechah->text().trimmed();
    e.lineas << periodo;
    return ReporteTransaccionesInventario(filas, e, detalle);
}
