/*
 * Builds two printed reports grouped by medium, one of inventory expenses and one of invoiced
 * sales, and the two criteria screens that ask for them. A screen's generarReporte copies its
 * fields into a filter struct, a Consulta function turns the filter into a query, and DatosReporte
 * fetches the rows that the Reporte function lays out. The queries and the layouts are tied
 * together: each group break relies on the query's sort order, and each printed column on a name
 * in its select list. Both layouts start from reporteMedios, which creates the report and its two
 * outer groups.
 */
#include "invoicing/reports/reportestransporte.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// A caption's position is its meaning: generarReporte casts the chosen index to
// FiltroVentasMedios::Estado and also uses it to index its list of subtitles. Captions, enum and
// subtitles must therefore keep the same order.
const QStringList kEstadosTransporte = {"Todas", "Pendientes", "Actualizadas", "Rechazadas"};

// Both layouts: letter, maximised preview, the standard header, the rows grouped by medium
// (its code and name over each) and within it by document type (grpTipo, returned).
report::Group& reporteMedios(std::unique_ptr<report::Report>& r, const QString& nombre,
                             const EncabezadoReporte& e)
{
    // The caller passes an empty pointer that is filled here. The returned group belongs to that
    // report, so the reference is good only while the report lives.
    r = std::make_unique<report::Report>(nombre);
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    // The heading is built from e at this point, so callers fill e.columnas before they call;
    // columns set later would not reach it.
    ArmarEncabezado(*r, e);
    report::Group& g = r->addGroup("grpMedio", "mtr_codigo");
    report::Band& h = g.header().setHeight(6.5);
    h.field("mtr_codigo", "dbtMTR_CODIGO").at(0, 0.5).size(25, 5).bold();
    h.field("mtr_descripcion", "dbtMTR_DESCRIPCION").at(26, 0.5).size(100, 5).bold();
    // The key function stays inside the report and runs after this function has returned. It holds
    // the plain pointer because r is the caller's local variable, while the report itself stays at
    // the same address when the unique_ptr is moved out.
    report::Report* rp = r.get();
    report::Group& tipo = r->addGroup("grpTipo");
    // The medium is part of the key so that the type group also breaks when the medium changes but
    // the type does not: medium 01 ending in type AJ and medium 02 starting with AJ give two
    // different keys. The separator keeps code pairs such as 1 + 23 and 12 + 3 apart.
    tipo.setKey([rp] { return QVariant(rp->str("mtr_codigo") + '\x1f' + rp->str("tdo_codigo")); });
    return tipo;
}

}  // namespace

// ---- Expenses per medium ----

std::unique_ptr<CriteriosReporte> ConsultaGastosMedios(db::Connection& c,
                                                       const FiltroGastosMedios& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "tri.cia_codigo", gs_cia_codigo);
    // The medium and article joins are inner, so a detail line without a matching medium or
    // article does not appear. The sort places medium, then the type's report order and code,
    // ahead of the rest because the layout's groups break on a change of value; unsorted rows
    // would repeat headers and split totals. The summary then needs no further order than the
    // document, while the detailed layout lists by article within the type.
    q->select("select tri.loc_codigo, tri.tdo_codigo, tri.tri_codigo, tri.tri_fecha,\n"
              "       tdo.tdo_descripcion, tdo.tdo_orden_reporte, dti.mtr_codigo,\n"
              "       mtr.mtr_descripcion, dti.art_codigo, art.art_descripcion,\n"
              "       dti.dti_cantidad, dti.dti_costo_unitario, dti.dti_costo_neto,\n"
              "       dti.tri_codigo_referencia")
        .from("transacciones_inv tri\n"
              "  join tipos_documentos tdo on tdo.cia_codigo = tri.cia_codigo\n"
              "   and tdo.tdo_codigo = tri.tdo_codigo\n"
              "  join transacciones_inv_detalle dti on dti.cia_codigo = tri.cia_codigo\n"
              "   and dti.loc_codigo = tri.loc_codigo and dti.tdo_codigo = tri.tdo_codigo\n"
              "   and dti.tri_codigo = tri.tri_codigo\n"
              "  join articulos art on art.cia_codigo = dti.cia_codigo\n"
              "   and art.tpi_codigo = dti.tpi_codigo and art.art_codigo = dti.art_codigo\n"
              "  join medios_transporte mtr on mtr.cia_codigo = dti.cia_codigo\n"
              "   and mtr.mtr_codigo = dti.mtr_codigo")
        .igual("tri.tdo_codigo", f.tdo)
        .rangoNumeros("tri.tri_codigo", f.desde, f.hasta)
        .rangoFechas("tri.tri_fecha", f.fechaDesde, f.fechaHasta)
        .where("tdo.tdo_tipo in ('AJ', 'CO')")
        .igual("dti.alm_codigo", f.alm)
        .igual("dti.art_codigo", f.art)
        .igual("dti.mtr_codigo", f.mtr)
        .orden(QString("tri.cia_codigo, tri.loc_codigo, dti.mtr_codigo, tdo.tdo_orden_reporte, ") +
               (f.resumido ? "tri.tdo_codigo, tri.tri_codigo"
                           : "dti.tdo_codigo, dti.art_codigo, dti.tri_codigo"));
    return q;
}

// Takes the heading by value because it fills in the columns itself. resumido must be the value
// the query was built with, as it picks the sort order there and the layout here.
std::unique_ptr<report::Report> ReporteGastosMedios(const report::Data& datos, EncabezadoReporte e,
                                                    bool resumido)
{
    if (resumido) {
        e.columnas = {{"Tipo", "tdo_codigo", 15, {}},
                      {"Descripcion", "tdo_descripcion", 90, {}},
                      {"Costo", "dti_costo_neto", 30, "##,###,##0.00"}};
    } else {
        e.columnas = {{"Articulo", "art_codigo", 22, {}},
                      {"Descripcion", "art_descripcion", 60, {}},
                      {"Cantidad", "dti_cantidad", 18, "###,##0.00"},
                      {"Costo", "dti_costo_unitario", 22, "#,###,##0.00"},
                      {"Costo Neto", "dti_costo_neto", 24, "##,###,##0.00"},
                      {"Numero", "tri_codigo", 14, {}},
                      {"Fecha", "tri_fecha", 18, {}},
                      {"Referencia", "tri_codigo_referencia", 16, {}}};
    }
    std::unique_ptr<report::Report> r;
    report::Group& tipo = reporteMedios(r, "rptGastosMedios", e);
    report::Report* rp = r.get();
    report::Band& ft = tipo.footer().setHeight(6);
    // The line is printed in the type group's footer, where the total is complete. The first two
    // columns come from the row, and the third is replaced by the sum: lines of 100, 250 and 50
    // under one type print as a single 400.00.
    if (resumido) {
        // One line per document type: its total.
        ArmarColumnas(ft, e.columnas.mid(0, 2));
        TotalColumna(ft, e.columnas, "dti_costo_neto", "##,###,##0.00", "grpTipo")
            .at(PosicionColumna(e.columnas, "dti_costo_neto"), 0);
        // The rows still run through the report and feed the footer totals; only their band is
        // hidden.
        r->detail().setHeight(0).setVisible(false);
    } else {
        report::Band& h = tipo.header().setHeight(6);
        h.field("tdo_descripcion", "dbttdo_descripcion").at(5, 0.5).size(80, 5).bold();
        h.field("tdo_codigo", "dbtTdo_codigo").at(87, 0.5).size(15, 5).bold();
        ft.label("Total", "lblTotalTipo").at(5, 0.5).size(20, 5).bold();
        // Each total takes its position from the column list, so it stays under its column when a
        // width or the column order changes. The group name limits the sum to one document type
        // within one medium.
        for (const QString& m : {QString("dti_cantidad"), QString("dti_costo_neto")})
            TotalColumna(ft, e.columnas, m, m == "dti_cantidad" ? "###,##0.00" : "##,###,##0.00",
                         "grpTipo")
                .at(PosicionColumna(e.columnas, m), 0.5);
        report::Group& tr = r->addGroup("grpTransaccion");
        // A document is identified by location, type and number together, the same columns that
        // join the detail to its header in the query, so the number alone would merge different
        // documents.
        tr.setKey([rp] {
            return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("tdo_codigo") + '\x1f' +
                            rp->str("tri_codigo"));
        });
        ArmarColumnas(r->detail(), e.columnas);
        // The element is looked up by the name ArmarColumnas gave it, dbt plus the column's field,
        // so this must follow that call and change with the column's field name.
        r->detail().element("dbttri_fecha")->setFormat("dd/mm/yyyy");
    }
    r->setData(datos);
    return r;
}

// ---- Sales per medium ----

std::unique_ptr<CriteriosReporte> ConsultaVentasMedios(db::Connection& c,
                                                       const FiltroVentasMedios& f)
{
    // Without a chosen currency the rows may mix currencies, so each amount is multiplied by its
    // invoice's rate; a net of 100 at a rate of 58.5 comes out as 5,850. With a currency chosen
    // the stored amounts are used as they are.
    const bool convertir = f.mon.trimmed().isEmpty();
    // The converted expression keeps the plain column name as its alias, so the layout reads the
    // same field in both cases. A null rate counts as 1.
    auto monto = [convertir](const QString& col) {
        return convertir ? QString("fac." + col + " * coalesce(fac.mon_tasa, 1) as " + col)
                         : QString("fac." + col);
    };
    auto q = std::make_unique<CriteriosReporte>(c, "fac.cia_codigo", gs_cia_codigo);
    // The customer's name depends on the document type. Unless tdo_afecta_cxc is S, the name comes
    // from the invoice's row in facturas_clientes_contado, or from the invoice itself without one;
    // otherwise it is the customer master's name and surname. Type, customer and contado row are
    // left joins, so lacking one does not drop the invoice, but an invoice without a medium is
    // left out. The Todas state still excludes invoices in state R, which appear only under
    // Rechazadas.
    q->select("select fac.mtr_codigo, mtr.mtr_descripcion, fac.loc_codigo, fac.tdo_codigo,\n"
              "       tdo.tdo_descripcion, fac.fac_codigo, fac.fac_fecha, fac.clt_codigo,\n"
              "       case when coalesce(tdo.tdo_afecta_cxc, 'N') <> 'S'\n"
              "            then coalesce(fcc.clt_nombres, fac.clt_nombres)\n"
              "            else trim(coalesce(clt.clt_nombres, '') || ' ' ||\n"
              "                      coalesce(clt.clt_apellidos, '')) end as nombre_cliente,\n"
              "       " + monto("fac_bruto") + ", " + monto("fac_descuento") + ",\n"
              "       " + monto("fac_impuesto") + ", " + monto("fac_neto"))
        .from("facturas fac\n"
              "  join medios_transporte mtr on mtr.cia_codigo = fac.cia_codigo\n"
              "   and mtr.mtr_codigo = fac.mtr_codigo\n"
              "  left join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo\n"
              "   and tdo.tdo_codigo = fac.tdo_codigo\n"
              "  left join clientes clt on clt.cia_codigo = fac.cia_codigo\n"
              "   and clt.clt_codigo = fac.clt_codigo\n"
              "  left join facturas_clientes_contado fcc on fcc.cia_codigo = fac.cia_codigo\n"
              "   and fcc.loc_codigo = fac.loc_codigo and fcc.tdo_codigo = fac.tdo_codigo\n"
              "   and fcc.fac_codigo = fac.fac_codigo")
        .where("fac.loc_codigo = :loc")
        .bind("loc", f.loc.trimmed())
        .igual("fac.tdo_codigo", f.tdo)
        .rangoNumeros("fac.fac_codigo", f.desde, f.hasta)
        .rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.clt_codigo", f.clt)
        .igual("fac.mon_codigo", f.mon)
        .igual("fac.mtr_codigo", f.mtr)
        .whereSi(f.estado == FiltroVentasMedios::Todas, "fac.fac_estado <> 'R'")
        .whereSi(f.estado == FiltroVentasMedios::Pendientes, "fac.fac_estado = 'P'")
        .whereSi(f.estado == FiltroVentasMedios::Actualizadas, "fac.fac_estado = 'A'")
        .whereSi(f.estado == FiltroVentasMedios::Rechazadas, "fac.fac_estado = 'R'")
        .orden(QString("fac.cia_codigo, fac.mtr_codigo, fac.loc_codigo, ") +
               (f.porFecha ? "fac.fac_fecha, fac.tdo_codigo, fac.fac_codigo"
                           : "fac.tdo_codigo, fac.fac_codigo"));
    return q;
}

std::unique_ptr<report::Report> ReporteVentasMedios(const report::Data& datos, EncabezadoReporte e)
{
    // The customer's name has an empty title because it continues the Cliente column, which holds
    // the code.
    e.columnas = {{"Tipo", "tdo_codigo", 12, {}},
                  {"Numero", "fac_codigo", 15, {}},
                  {"Fecha", "fac_fecha", 18, {}},
                  {"Cliente", "clt_codigo", 18, {}},
                  {"", "nombre_cliente", 50, {}},
                  {"Bruto", "fac_bruto", 20, "#,###,##0.00"},
                  {"Descuento", "fac_descuento", 18, "#,###,##0.00"},
                  {"Itbis", "fac_impuesto", 18, "#,###,##0.00"},
                  {"Neto", "fac_neto", 20, "#,###,##0.00"}};
    std::unique_ptr<report::Report> r;
    report::Group& tipo = reporteMedios(r, "rptVentasMedios", e);
    tipo.header().setHeight(6).field("tdo_descripcion", "dbttdo_descripcion").at(5, 0.5).size(80, 5).bold();
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    report::Band& s = r->summary().setHeight(8);
    s.label("Total Ventas", "lblTotalVentas").at(0, 2).size(40, 5).bold();
    // No group name is given here, so these sums cover the whole report, unlike the per-type
    // totals of the expenses. They can be added up because the query delivers either converted
    // amounts or a single currency.
    for (const QString m : {"fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto"})
        TotalColumna(s, e.columnas, m, "##,###,##0.00").at(PosicionColumna(e.columnas, m), 2);
    r->setData(datos);
    return r;
}

// ---- Screens ----

TFRepGastosMediosTransporte::TFRepGastosMediosTransporte(QWidget* parent)
    : TFRepCriterios("FRepGastosMediosTransporte", "Gastos Medios Distribución", parent)
{
    criteriosDocumento("tri_codigo", "tri_fecha", edittdo_codigo, edittdo_descripcion,
                       edittri_codigod, edittri_codigoh, edittri_fechad, edittri_fechah);
    // The search function captures this instead of the field, because editart_codigo is assigned
    // only when codigoCriterio returns; the pointer is read later, when the search runs.
    editart_codigo = codigoCriterio(
        "Artículo", "editart_codigo", editarticulo, "editarticulo",
        [this](const QString& c) {
            return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
        },
        120);
    editalm_codigo = codigoCriterio(
        "Almacén", "editalm_codigo", editalmacen, "editalmacen", [this](const QString& c) {
            return BuscarAlmacenEdit(c, true, [this] { editalm_codigo->setFocus(); });
        });
    editmtr_codigo = codigoCriterio(
        "Medio", "editmtr_codigo", editmedio, "editmedio",
        [](const QString& c) { return BuscarMedioTransporte(c); }, 90);
    // Detallado, index 1, is preselected. generarReporte takes index 0 as the summary, so the
    // order of the two captions matters.
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"}, 1);
    limpiarAlActivar();
    resize(560, 480);
}

void TFRepGastosMediosTransporte::valoresIniciales()
{
    edittdo_codigo->setFocus();
}

std::unique_ptr<report::Report> TFRepGastosMediosTransporte::generarReporte()
{
    FiltroGastosMedios k;
    k.tdo = edittdo_codigo->text().trimmed();
    k.desde = edittri_codigod->text();
    k.hasta = edittri_codigoh->text();
    k.fechaDesde = fechaCriterio(edittri_fechad, "Desde Fecha");
    k.fechaHasta = fechaCriterio(edittri_fechah, "Hasta Fecha");
    k.art = editart_codigo->text().trimmed();
    k.alm = editalm_codigo->text().trimmed();
    k.mtr = editmtr_codigo->text().trimmed();
    // This one flag decides the query's sort order, the layout and the title, so it is read once
    // and passed on to each.
    k.resumido = opcion("rgTipo") == 0;
    auto q = ConsultaGastosMedios(fdatamodulo->principal(), k);
    const report::Data filas = DatosReporte(*q, "No se encontraron transacciones.");
    EncabezadoReporte e = encabezado(k.resumido ? "Reporte de Ingresos y Gastos por Fichas"
                                                : "Reporte de Gastos por Fichas");
    e.lineas << lineaPeriodo(edittri_fechad, edittri_fechah, " ");
    return ReporteGastosMedios(filas, e, k.resumido);
}

TFRepFacturasMediosTransporte::TFRepFacturasMediosTransporte(QWidget* parent)
    : TFRepCriterios("FRepFacturasMediosTransporte", "Ventas por Medios Distribución", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, edittdo_descripcion,
                       editfac_codigod, editfac_codigoh, editfac_fechad, editfac_fechah);
    editclt_codigo = codigoCriterio(
        "Cliente", "editclt_codigo", editcliente, "editcliente",
        [](const QString& c) { return BuscarCliente(c); }, 100);
    editloc_codigo = criterioLocalidad(editlocalidad);
    editmon_codigo = criterioMoneda(editmoneda, "editmoneda", editsimbolo, "editsimbolo");
    editmtr_codigo = codigoCriterio(
        "Medio/Ficha", "editmtr_codigo", editmedio, "editmedio",
        [](const QString& c) { return BuscarMedioTransporte(c); }, 90);
    opciones("rgEstado", "Estado", kEstadosTransporte);
    opciones("rgOrden", "Orden", {"Numero", "Fecha"});
    limpiarAlActivar();
    // Runs after the criteria fields exist, since it writes to them. Called from a constructor, it
    // runs this class's own version even if a derived class overrides it.
    valoresIniciales();
    resize(560, 560);
}

// Starts with today as both ends of the date range and with the session's location, whose name is
// filled in beside the code.
void TFRepFacturasMediosTransporte::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
    editloc_codigo->setText(gs_loc_codigo);
    editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
}

std::unique_ptr<report::Report> TFRepFacturasMediosTransporte::generarReporte()
{
    FiltroVentasMedios k;
    k.loc = editloc_codigo->text().trimmed();
    // The location is mandatory because the query filters on it unconditionally. Both this check
    // and the access check throw before any query is built.
    if (k.loc.isEmpty()) throw db::Error("Debe especificar una localidad.");
    if (!ValidarAccesoLocalidad(k.loc)) throw db::Error(QString());
    k.tdo = edittdo_codigo->text().trimmed();
    k.desde = editfac_codigod->text();
    k.hasta = editfac_codigoh->text();
    k.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
    k.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
    k.clt = editclt_codigo->text().trimmed();
    k.mon = monedaCriterio();
    k.mtr = editmtr_codigo->text().trimmed();
    // A negative index, as when no option is selected, becomes 0, the first caption. There is no
    // upper limit, so a caption added to the screen needs its enum value and subtitle as well.
    k.estado = static_cast<FiltroVentasMedios::Estado>(std::max(0, opcion("rgEstado")));
    k.porFecha = opcion("rgOrden") == 1;
    auto q = ConsultaVentasMedios(fdatamodulo->principal(), k);
    const report::Data filas = DatosReporte(*q, "No se encontraron registros.");
    static const QStringList estados = {"Todas las facturas", "Facturas pendientes",
                                        "Facturas actualizadas", "Facturas anuladas"};
    EncabezadoReporte e = encabezado("Relacion de Facturas por Fichas");
    // The first subtitle line must agree with the query's conversion: an empty k.mon means
    // converted amounts, labelled RD$, and otherwise the chosen currency's symbol is shown.
    e.lineas << (k.mon.isEmpty() ? QString("Valores en RD$")
                                 : "En " + editsimbolo->text().trimmed())
             << estados[k.estado] << lineaPeriodo(editfac_fechad, editfac_fechah, ": ");
    return ReporteVentasMedios(filas, e);
}
