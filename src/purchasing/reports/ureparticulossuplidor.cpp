/*
 * Builds the listing of purchase lines by article and supplier from the criteria typed in its
 * form. generarReporte copies the fields into a FiltroArticulosSuplidor, stopping with db::Error
 * at the first wrong number or date, and hands it to ConsultaArticulosSuplidor, which writes the
 * SQL. The rows then feed a report with supplier groups nested in article groups. The sort order
 * of the query and the order in which the groups are added depend on each other and must change
 * together.
 */
#include "purchasing/reports/ureparticulossuplidor.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"

namespace {

constexpr double kArtSupFila = 4.5;

// A typed whole number of the range; blank is no bound. The focus goes to a wrong one.
QString numeroArticulosSuplidor(QLineEdit* e)
{
    // ok starts true because toLongLong reports failure on empty text, which here means no bound.
    // " 12 " comes back as "12", while "12a" stops the report.
    const QString t = e->text().trimmed();
    bool ok = true;
    if (!t.isEmpty()) (void)t.toLongLong(&ok);
    if (!ok) {
        e->setFocus();
        throw db::Error("'" + t + "' no es un número válido.");
    }
    return t;
}

// A blank field gives a null QDate, which stands for no bound. Text that is no date takes the
// focus and throws, so it cannot pass for a blank one.
QDate fechaArticulosSuplidor(ui::DateEdit* e)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) {
        e->setFocus();
        throw db::Error("Fecha no válida.");
    }
    return d;
}

}  // namespace

std::unique_ptr<CriteriosReporte> ConsultaArticulosSuplidor(db::Connection& c,
                                                            const FiltroArticulosSuplidor& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "tri.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // The joins are inner: a transaction without lines, or a line whose article is not found under
    // its company, tpi_codigo and art_codigo, gives no row. cia and loc supply no column; they
    // only demand that the company and the location exist.
    q.select("select tdo.tdo_descripcion, sup.sup_nombre, tri.tdo_codigo, tri.tri_codigo,")
        .select("       tri.tri_fecha, tri.sup_codigo, dti.art_codigo, dti.dti_cantidad,")
        .select("       dti.dti_costo_unitario, dti.dti_costo_neto, art.art_descripcion,")
        .select("       art.art_referencia")
        .from("transacciones_inv tri"
              " join companias cia on cia.cia_codigo = tri.cia_codigo"
              " join localidades loc on loc.cia_codigo = tri.cia_codigo"
              "  and loc.loc_codigo = tri.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo"
              "  and tdo.tdo_codigo = tri.tdo_codigo"
              " join suplidores sup on sup.cia_codigo = tri.cia_codigo"
              "  and sup.sup_codigo = tri.sup_codigo"
              " join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo"
              "  and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo"
              "  and dti.tri_codigo = tri.tri_codigo"
              " join articulos art on art.cia_codigo = dti.cia_codigo"
              "  and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo")
        .where("tri.loc_codigo = :loc_trabajo")
        .bind("loc_trabajo", gs_loc_codigo)
        .igual("tri.tdo_codigo", f.tdo_codigo);
    // Only the operator and the parameter name, constants of this list, enter the SQL text; the
    // typed number is bound. A range of 100 to 200 adds tri_codigo >= :num_desde and tri_codigo <=
    // :num_hasta, both ends included.
    for (const auto& [texto, operador, nombre] :
         {std::tuple{f.numeroDesde, ">=", "num_desde"}, std::tuple{f.numeroHasta, "<=", "num_hasta"}}) {
        const QString t = texto.trimmed();
        if (t.isEmpty()) continue;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok) throw db::Error("'" + t + "' no es un número válido.");
        q.where(QString("tri.tri_codigo ") + operador + " :" + nombre).bind(nombre, n);
    }
    // The article sorts before the supplier because a group opens when its key changes: with the
    // supplier first, one article would print under several headers. dti_item keeps the lines of a
    // document in order.
    q.rangoFechas("tri.tri_fecha", f.fechaDesde, f.fechaHasta)
        .igual("tri.sup_codigo", f.sup_codigo)
        .igual("dti.art_codigo", f.art_codigo)
        .where("tdo.tdo_tipo = 'CO'")
        .orden("tri.cia_codigo, tri.loc_codigo, dti.art_codigo, tri.sup_codigo, tri.tdo_codigo,"
               " tri.tri_codigo, dti.dti_item");
    return p;
}

TFRepArticulosSuplidor::TFRepArticulosSuplidor(QWidget* parent)
    : TFRepCriterios("FRepArticulosSuplidor", "Articulos por Suplidor", parent)
{
    // The callback reaches editart_codigo through this because the member is still null until
    // codigoCriterio returns; it must not run before that.
    editart_codigo = codigoCriterio(
        "Artículo", "editart_codigo", editarticulo, "editarticulo",
        [this](const QString& c) {
            return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
        },
        120);
    editsup_codigo = codigoCriterio(
        "Suplidor", "editsup_codigo", editsuplidor, "editsuplidor",
        [this](const QString& c) {
            return BuscarSuplidorEdit(c, [this] { editsup_codigo->setFocus(); });
        },
        100);
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editDocumento,
                                    "editDocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    edittri_codigod = campos().edit("Desde Número", "edittri_codigod", {.width = 90, .maxLength = 12, .right = true});
    edittri_codigoh = campos().edit("Hasta Número", "edittri_codigoh", {.width = 90, .maxLength = 12, .right = true});
    edittri_fechad = campos().date("Desde Fecha", "edittri_fechad");
    edittri_fechah = campos().date("Hasta Fecha", "edittri_fechah");
    resize(560, 360);
}

void TFRepArticulosSuplidor::btnLimpiarClick()
{
    TFRepCriterios::btnLimpiarClick();
    edittdo_codigo->setFocus();
}

std::unique_ptr<report::Report> TFRepArticulosSuplidor::generarReporte()
{
    FiltroArticulosSuplidor f;
    f.art_codigo = editart_codigo->text();
    f.sup_codigo = editsup_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = numeroArticulosSuplidor(edittri_codigod);
    f.numeroHasta = numeroArticulosSuplidor(edittri_codigoh);
    f.fechaDesde = fechaArticulosSuplidor(edittri_fechad);
    f.fechaHasta = fechaArticulosSuplidor(edittri_fechah);
    auto q = ConsultaArticulosSuplidor(fdatamodulo->principal(), f);
    const report::Data filas = DatosReporte(*q, kArticulosSuplidorSinDatos);

    EncabezadoReporte e = encabezado("Reporte de Articulos por Suplidor(es)");
    // The same list goes to the page header and to the detail cells, so captions and values share
    // one set of widths.
    e.columnas = {{"Articulo", "tdo_codigo", 12, {}},
                  {"Descripcion", "tdo_descripcion", 50, {}},
                  {"Referencia", "tri_codigo", 18, "#####0"},
                  {QString(), "tri_fecha", 22, {}},
                  {"Cantidad", "dti_cantidad", 24, "###,##0.00"},
                  {"Costo", "dti_costo_unitario", 28, "#,###,##0.00"},
                  {"Total", "dti_costo_neto", 30, "##,###,##0.00"}};
    auto r = std::make_unique<report::Report>("ppReport1");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);

    // The outer group has to be added first. Its header is 4.5 + 1.5 = 6 high, and the fields
    // start at 1 and end at 5.5, so they fit.
    report::Group& art = r->addGroup("grpArticulo", "art_codigo");
    art.setKeepTogether(true);
    art.header().setHeight(kArtSupFila + 1.5);
    art.header().field("art_codigo", "dbtArt_codigo").at(0, 1).size(30, kArtSupFila).bold();
    art.header().field("art_descripcion", "dbtart_descripcion").at(31, 1).size(100, kArtSupFila).bold();
    art.header().field("art_referencia", "dbtart_referencia").at(132, 1).size(50, kArtSupFila).bold();
    report::Group& sup = r->addGroup("grpSuplidor", "sup_codigo");
    sup.setKeepTogether(true);
    sup.header().setHeight(kArtSupFila + 0.5);
    // Indented by 6 under the article, while the name starts at 31 to line up with the article's
    // description.
    sup.header().field("sup_codigo", "dbtSUP_CODIGO").at(6, 0.5).size(24, kArtSupFila);
    sup.header().field("sup_nombre", "dbtsup_nombre").at(31, 0.5).size(100, kArtSupFila);
    ArmarColumnas(r->detail(), e.columnas);
    // The element exists only once ArmarColumnas has built the detail cells, so the date format
    // has to come after it.
    r->detail().element("dbttri_fecha")->setFormat("dd/mm/yyyy");
    r->setData(filas);
    return r;
}
