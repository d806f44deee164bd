/*
 * Turns the criteria typed on the screen into a printed report of liquidation lines.
 * generarReporte copies the fields into a FiltroRevisarLiquidacion, ConsultaRevisarLiquidacion
 * builds the SQL from it, and the rows read are laid out as one of two landscape reports. Both
 * layouts share that query, so a column used by either has to be in its select list. The query
 * takes its criteria only from the filter and the company from gs_cia_codigo, never from the
 * widgets.
 */
#include "purchasing/screens/uliqrevisarliquidacion.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"

namespace {

// Height of the plain header fields and, with 0.5 added, of the detail line. Header rows sit as
// little as 5 apart, so a value above 5 would make them overlap.
constexpr double kRevLiqFila = 4.5;

}  // namespace

// The supplier is left-joined, so lines whose supplier record is missing still print, without a
// name. Company, lines and articles are inner joins: a liquidation with no lines, or a line whose
// article no longer exists, gives no row.
std::unique_ptr<CriteriosReporte> ConsultaRevisarLiquidacion(db::Connection& c,
                                                             const FiltroRevisarLiquidacion& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "liq.cia_codigo", gs_cia_codigo);
    // A reference to the object p owns, so the chained calls below build in place what is returned
    // to the caller.
    CriteriosReporte& q = *p;
    // Both orders end in lid_item, which keeps a fixed sequence when the same article appears on
    // several lines of a liquidation.
    q.select("select cia.cia_descripcion, cia.cia_slogan, liq.liq_numero, liq.liq_fecha,")
        .select("       liq.sup_codigo, sup.sup_nombre, lid.lid_cantidad, lid.unm_codigo,")
        .select("       art.art_codigo, art.art_descripcion, art.art_referencia,")
        .select("       art.art_empaque, art.art_precio")
        .from("liquidacion liq"
              " join companias cia on cia.cia_codigo = liq.cia_codigo"
              " left join suplidores sup on sup.cia_codigo = liq.cia_codigo"
              "  and sup.sup_codigo = liq.sup_codigo"
              // Each liquidation's own lines: those of another location under the same number
              // are not its.
              " join liquidacion_detalle lid on lid.cia_codigo = liq.cia_codigo"
              "  and lid.loc_codigo = liq.loc_codigo and lid.tdo_codigo = liq.tdo_codigo"
              "  and lid.liq_numero = liq.liq_numero"
              " join articulos art on art.cia_codigo = lid.cia_codigo"
              "  and art.tpi_codigo = lid.tpi_codigo and art.art_codigo = lid.art_codigo")
        .igual("liq.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("liq.liq_numero", f.numeroDesde, f.numeroHasta)
        .igual("liq.sup_codigo", f.sup_codigo)
        .rangoFechas("liq.liq_fecha", f.fechaDesde, f.fechaHasta)
        .orden(f.porDescripcion
                   ? "liq.cia_codigo, liq.tdo_codigo, liq.liq_numero, art.art_descripcion, lid.lid_item"
                   : "liq.cia_codigo, liq.tdo_codigo, liq.liq_numero, art.id, lid.lid_item");
    return p;
}

// The order of the two option lists below matters: generarReporte reads the choices by index, 0
// for the first text and 1 for the second.
TFLiqRevisarLiquidacion::TFLiqRevisarLiquidacion(QWidget* parent)
    : TFRepCriterios("FLiqRevisarLiquidacion", "Revisar Liquidacion", parent)
{
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", edittdo_descripcion,
                                    "edittdo_descripcion",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    edittri_codigod = campos().edit("Desde Número", "edittri_codigod",
                                    {.width = 90, .maxLength = 12, .right = true});
    edittri_codigoh = campos().edit("Hasta Número", "edittri_codigoh",
                                    {.width = 90, .maxLength = 12, .right = true});
    edittri_fechad = campos().date("Desde Fecha", "edittri_fechad");
    edittri_fechah = campos().date("Hasta Fecha", "edittri_fechah");
    // The inner callback reads editsup_codigo through this when it is called, so it can be written
    // before the assignment has taken place.
    editsup_codigo = codigoCriterio(
        "Suplidor", "editsup_codigo", editsuplidor, "editsuplidor",
        [this](const QString& c) {
            return BuscarSuplidorEdit(c, [this] { editsup_codigo->setFocus(); });
        },
        100);
    opciones("rgTipo", "Tipo", {"Revision de Mercancia", "Listado Provisional"});
    opciones("rgOrden", "Orden", {"Codigo", "Descripcion"});
    // Each return to the window starts over from the liquidation type.
    limpiarAlActivar();
    // Has to come after the fields are created, since it writes into edittdo_codigo and its
    // description. Called from a constructor, it runs this class's version, not that of a derived
    // class.
    valoresIniciales();
    resize(560, 360);
}

void TFLiqRevisarLiquidacion::valoresIniciales()
{
    // The document type starts as the inventory module's liquidation type. Where that parameter is
    // absent or blank, both code and description are emptied and no lookup is made.
    const db::Row par = AbrirParametrosModulo("INV");
    const QString tdo = par.has("par_tdo_liquidacion") ? par.str("par_tdo_liquidacion").trimmed()
                                                       : QString();
    edittdo_codigo->setText(tdo);
    edittdo_descripcion->setText(tdo.isEmpty() ? QString() : BuscarTipoDocumentoEdit(tdo));
}

void TFLiqRevisarLiquidacion::btnLimpiarClick()
{
    TFRepCriterios::btnLimpiarClick();
    // Comes after the base's clearing so that the cursor ends on the first number, the type
    // normally being filled in already.
    edittri_codigod->setFocus();
}

std::unique_ptr<report::Report> TFLiqRevisarLiquidacion::generarReporte()
{
    FiltroRevisarLiquidacion f;
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = edittri_codigod->text();
    f.numeroHasta = edittri_codigoh->text();
    f.fechaDesde = fechaCriterio(edittri_fechad);
    f.fechaHasta = fechaCriterio(edittri_fechah);
    f.sup_codigo = editsup_codigo->text();
    // Index 1 is "Descripcion"; any other value orders by the article's id.
    f.porDescripcion = opcion("rgOrden") == 1;
    auto q = ConsultaRevisarLiquidacion(fdatamodulo->principal(), f);
    const report::Data filas = DatosReporte(*q, kRevisarLiqSinDatos);
    // Tested against 1, so anything but "Listado Provisional" prints the warehouse checklist. This
    // flag then decides the report's name, header height, columns and count format together.
    const bool revision = opcion("rgTipo") != 1;

    auto r = std::make_unique<report::Report>(revision ? "ppRevision" : "ppProvisional");
    r->setDocumentName(revision ? "Recibido de Mercancia P/ Almacen" : "Listado Provisional");
    r->page().letter().setLandscape(true).setMargins(6.35);
    r->setPreviewMaximized(true);
    report::Band& h = r->pageHeader();
    // Has to hold the column captions and the rule under them. In the checklist the captions start
    // at 31 and the rule is at 31 + 6 = 37, inside 38; in the list they are at 21 and 27, inside
    // 28. Moving y further down means changing this height too.
    h.setHeight(revision ? 38 : 28);
    h.field("cia_descripcion", "dbtCompania").at(0, 0).size(200, 6).bold();
    h.label("Fecha:", "lblFecha").at(205, 0).size(15, kRevLiqFila);
    h.system(report::SystemValue::PrintDate, "sysFecha").at(221, 0).size(30, kRevLiqFila);
    h.label("Pagina:", "lblPagina").at(205, 5).size(15, kRevLiqFila);
    h.system(report::SystemValue::PageNumber, "sysPagina").at(221, 5).size(30, kRevLiqFila);

    QList<ColumnaReporte> columnas;
    if (revision) {
        h.field("cia_slogan", "dbtSlogan").at(0, 6).size(200, kRevLiqFila);
        h.label("Recibido de Mercancia P/ Almacen", "lblTitulo").at(0, 11).size(200, 6).bold();
        h.label("Liquidacion No.:", "lblLiquidacion").at(0, 18).size(30, kRevLiqFila);
        h.field("liq_numero", "dbtLiq_numero").at(31, 18).size(25, kRevLiqFila);
        h.label("Fecha Liq.:", "lblFechaLiq").at(60, 18).size(22, kRevLiqFila);
        h.field("liq_fecha", "dbtLiq_fecha").setFormat("dd/mm/yyyy").at(83, 18).size(25, kRevLiqFila);
        h.label("Suplidor:", "lblSuplidor").at(0, 23).size(30, kRevLiqFila);
        h.field("sup_codigo", "dbtSup_codigo").at(31, 23).size(25, kRevLiqFila);
        h.field("sup_nombre", "dbtSup_nombre").at(60, 23).size(120, kRevLiqFila);
        // "Faltante" and "Diferencia" are for the warehouse to fill in by hand.
        columnas = {{"Codigo", "art_codigo", 30, {}},
                    {"Descripcion", "art_descripcion", 75, {}},
                    {"Cantidad", "lid_cantidad", 25, "###,##0.00"},
                    {"Referencia", "art_referencia", 35, {}},
                    {"U/Medida", "unm_codigo", 20, {}},
                    {"Empaque", "art_empaque", 30, {}},
                    {"Faltante", QString(), 25, {}},
                    {"Diferencia", QString(), 25, {}}};
    } else {
        h.label("Listado Provisional", "lblTitulo").at(0, 8).size(200, 6).bold();
        columnas = {{"CODIGO", "art_codigo", 30, {}},
                    {"DESCRIPCION", "art_descripcion", 90, {}},
                    {"PRECIO", "art_precio", 30, "###,##0.00"},
                    {"REFERENCIA", "art_referencia", 40, {}},
                    {"EMPAQUE", "art_empaque", 40, {}}};
    }
    // Running left edge of the columns. In the checklist the captions start at 0, 30, 105 and so
    // on, each one unit narrower than its column so that neighbours do not touch.
    double x = 0;
    const double y = revision ? 31 : 21;
    for (int i = 0; i < columnas.size(); ++i) {
        const ColumnaReporte& k = columnas.at(i);
        auto& e = h.label(k.titulo, "lblColumna" + QString::number(i)).at(x, y).size(k.ancho - 1, 5).bold();
        // Only the numeric columns carry a format, so its presence is what puts a caption on the
        // right.
        if (!k.formato.isEmpty()) e.alignRight();
        x += k.ancho;
    }
    // After the loop x is the sum of the widths, 265 for the checklist and 230 for the list, so
    // the rule ends with the last column.
    h.line(0, y + 6, x, y + 6, "linColumnas");
    // The detail is built from the same list as the captions; a column added or widened above
    // changes both.
    ArmarColumnas(r->detail(), columnas);
    r->detail().setHeight(kRevLiqFila + 0.5);

    report::Band& s = r->summary();
    s.setHeight(8);
    s.label("Total de Renglones:", "lblTotalRenglones").at(0, 2).size(40, 5).bold();
    // Tied to art_codigo because both layouts print that column.
    s.calc(report::CalcKind::Count, "art_codigo", "calRenglones")
        .setFormat(revision ? "##,###,##0" : "#,###,##0")
        .at(41, 2)
        .size(25, 5)
        .alignRight();
    r->setData(filas);
    return r;
}
