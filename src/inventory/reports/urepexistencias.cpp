/*
 * Builds the stock report screens: a constructor lays out the filter fields, and generarReporte()
 * turns them into a filter, runs the query and arranges the rows as a report, or in the
 * multi-company case writes them to a workbook. The agregar... methods of TFRepExistencias create
 * the shared fields, and the pointers of fields a screen does not add stay null. filtro() copies
 * those fields and has to run before a screen sets criteria of its own, since it also writes the
 * company and the order. Rows then pass through DatosReporte() into a layout whose columns refer
 * to them by field name, with grupoAlmacen() adding the warehouse heading and totals. The gs_ and
 * gr_ globals supply defaults such as the company, inventory type, currency and tax rate.
 */
#include "inventory/reports/urepexistencias.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

#include "core/simbolomoneda.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/office/xlsx.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"

namespace {

const QString kSinTransacciones = "No se encontraron transacciones.";
const QString kSinRegistros = "No se encontraron registros con estos critérios. Verifíque.!";

// Group per warehouse: code and name above its rows; "Total", the name and the number of
// articles below, and the sum of a value column when one is given.
report::Group& grupoAlmacen(report::Report& r, const QList<ColumnaReporte>& columnas,
                            const QString& articulos, const QString& sumar = {},
                            const QString& formatoSuma = {})
{
    // The name "grpAlmacen" is used again below as the reset group of the count and of the sum, so
    // the three have to change together. The group is returned so that a caller can adjust it
    // further.
    report::Group& g = r.addGroup("grpAlmacen", "alm_codigo");
    report::Band& h = g.header();
    h.setHeight(6);
    h.field("alm_codigo", "dbtAlmacen").at(0, 0.5).size(20, 5).bold();
    h.field("alm_descripcion", "dbtNombreAlmacen").at(21, 0.5).size(100, 5).bold();
    report::Band& f = g.footer();
    f.setHeight(7);
    f.label("Total", "lblTotalAlmacen").at(0, 1).size(12, 5).bold();
    f.field("alm_descripcion", "dbtTotalAlmacen").at(13, 1).size(70, 5).bold();
    // Counts the rows by art_codigo and starts again with each warehouse, so the figure belongs to
    // the footer's warehouse and not to the whole report.
    f.calc(report::CalcKind::Count, "art_codigo", "calcArticulos")
        .setReset(report::ResetOn::Group, "grpAlmacen")
        .setFormat("#,##0")
        .at(84, 1)
        .size(18, 5)
        .alignRight()
        .bold();
    f.label(articulos, "lblArticulos").at(103, 1).size(25, 5).bold();
    // The sum is placed under its own column, so sumar has to be the field of one of the entries
    // in columnas. With the default empty sumar the footer shows only the count.
    if (!sumar.isEmpty())
        TotalColumna(f, columnas, sumar, formatoSuma, "grpAlmacen").at(
            PosicionColumna(columnas, sumar), 1);
    // The reference points into the report, so it must not be kept longer than the report itself.
    return g;
}

// Translates the zero-based position of the option chosen in "rgOrden". Position 0, and a position
// without a case of its own, order by code.
OrdenReporte ordenDe(int opcion)
{
    switch (opcion) {
        case 1:
            return OrdenReporte::Descripcion;
        case 2:
        // Position 3 exists only on the screens that pass four items: choosing "Serie" in the
        // current stock report gives 3 and orders by reference, the same as position 2.
        case 3:
            return OrdenReporte::Referencia;
        default:
            return OrdenReporte::Codigo;
    }
}

}  // namespace

// ---------------------------------------------------------------- shared fields

void TFRepExistencias::agregarArticulo(bool descripcionFiltra)
{
    // Kept in a member because it is needed long after this call: the exit handler below and
    // filtro() both read it to decide whether the description is a criterion or just the name of
    // the article.
    descripcionFiltra_ = descripcionFiltra;
    editart_codigo =
        campos().edit("Artículo", "editart_codigo", {.lookup = true, .upper = true, .width = 120});
    editarticulo = campos().beside("editarticulo",
                                   {.upper = true, .readOnly = !descripcionFiltra, .width = 260});
    // The handler captures this and reads the edit when it runs, so it works on the text present
    // on leaving the field and not on the text at construction.
    ui::onExit(editart_codigo, [this] {
        const QString codigo = editart_codigo->text().trimmed();
        if (codigo.isEmpty()) {
            // With a blank code, a description that filters is the user's own input and must
            // survive; one that only names the article would be stale, so it is cleared.
            if (!descripcionFiltra_) editarticulo->clear();
            return;
        }
        // A code that is present overwrites the description, including one typed as a filter. The
        // lookup also receives a callback that brings the focus back to the code.
        editarticulo->setText(
            BuscarArticuloEdit(codigo, [this] { editart_codigo->setFocus(); }));
    });
}

void TFRepExistencias::agregarAlmacen()
{
    editalm_codigo =
        campos().edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = campos().beside("editalmacen", {.readOnly = true, .width = 260});
    ui::onExit(editalm_codigo, [this] {
        const QString codigo = editalm_codigo->text().trimmed();
        // The old name is removed before the lookup, so if the lookup does not return normally no
        // name of another warehouse stays beside the new code.
        editalmacen->clear();
        if (codigo.isEmpty()) return;
        editalmacen->setText(
            BuscarAlmacenEdit(codigo, true, [this] { editalm_codigo->setFocus(); }));
    });
}

void TFRepExistencias::agregarLinea(bool buscarNombre)
{
    editlin_codigo =
        campos().edit("Linea", "editlin_codigo", {.lookup = true, .upper = true, .width = 60});
    editlinea = campos().beside("editlinea", {.readOnly = true, .width = 260});
    editsbl_codigo =
        campos().edit("SubLinea", "editsbl_codigo", {.lookup = true, .upper = true, .width = 60});
    editsublinea = campos().beside("editsublinea", {.readOnly = true, .width = 260});
    // Without the name lookup both codes still exist and still reach filtro(); the two name edits
    // just stay blank.
    if (!buscarNombre) return;
    ui::onExit(editlin_codigo, [this] {
        const QString codigo = editlin_codigo->text().trimmed();
        // The global follows the field even when the code is blank, so leaving the field empty
        // also clears the line held in gs_lin_codigo.
        gs_lin_codigo = codigo;
        editlinea->setText(codigo.isEmpty() ? QString() : BuscarLinea(codigo));
    });
    ui::onExit(editsbl_codigo, [this] {
        const QString linea = editlin_codigo->text().trimmed();
        const QString codigo = editsbl_codigo->text().trimmed();
        // A sub-line is identified by line and code together, so the name is looked up only when
        // both are present; with either one blank the name is emptied.
        editsublinea->setText(linea.isEmpty() || codigo.isEmpty() ? QString()
                                                                  : BuscarSubLinea(linea, codigo));
    });
}

void TFRepExistencias::agregarMarca(bool buscarNombre)
{
    editmar_codigo =
        campos().edit("Marca", "editmar_codigo", {.lookup = true, .upper = true, .width = 60});
    editmarca = campos().beside("editmarca", {.readOnly = true, .width = 260});
    // As with the line, false drops only the name beside the code; the brand still filters.
    if (!buscarNombre) return;
    ui::onExit(editmar_codigo, [this] {
        const QString codigo = editmar_codigo->text().trimmed();
        editmarca->setText(codigo.isEmpty() ? QString() : BuscarMarca(codigo));
    });
}

void TFRepExistencias::agregarTipoInventario()
{
    edittpi_codigo =
        campos().edit("Tipo Inv", "edittpi_codigo", {.lookup = true, .upper = true, .width = 60});
    edittipoinventario = campos().beside("edittipoinventario", {.readOnly = true, .width = 260});
    ui::onExit(edittpi_codigo, [this] {
        const QString codigo = edittpi_codigo->text().trimmed();
        edittipoinventario->setText(codigo.isEmpty() ? QString() : BuscarTipoInventario(codigo));
    });
}

void TFRepExistencias::agregarOrden(const QStringList& items)
{
    // The name "rgOrden" is the link to filtro(), which asks for the chosen position under the
    // same name. The sequence of items has to agree with the cases in ordenDe().
    opciones("rgOrden", "Orden del Reporte", items);
}

void TFRepExistencias::filtro(FiltroExistencias& f) const
{
    // Screens add different subsets of the fields, so a null edit has to read as an empty
    // criterion. The prices and costs screen, for example, has no brand or inventory type, and its
    // mar and tpi come out empty.
    auto texto = [](const QLineEdit* e) { return e ? e->text() : QString(); };
    // The company comes from the global and not from a field. A screen with a company field of its
    // own must overwrite it after this call.
    f.cia = gs_cia_codigo;
    f.alm = texto(editalm_codigo);
    f.tpi = texto(edittpi_codigo);
    f.art = texto(editart_codigo);
    // A description that only names the article is left out; passing it would turn a looked-up
    // name into a second criterion.
    f.descripcion = descripcionFiltra_ ? texto(editarticulo) : QString();
    f.lin = texto(editlin_codigo);
    f.sbl = texto(editsbl_codigo);
    f.mar = texto(editmar_codigo);
    f.orden = ordenDe(opcion("rgOrden"));
}

void TFRepExistencias::valoresIniciales()
{
    // Must run after the fields are created: with no inventory type edit there is nothing to fill
    // and the method returns at once.
    if (!edittpi_codigo) return;
    edittpi_codigo->setText(gs_tpi_codigo);
    // The name is looked up here as well because putting text into the edit from code is not the
    // same as the user leaving it, which is what the exit handler waits for.
    edittipoinventario->setText(gs_tpi_codigo.isEmpty() ? QString()
                                                        : BuscarTipoInventario(gs_tpi_codigo));
}

// ---------------------------------------------------------------- current stock

std::unique_ptr<report::Report> ReporteInventarioActual(const report::Data& datos,
                                                        const OpcionesInventarioActual& o)
{
    // A copy, since the options are const and the columns are decided here, replacing any the
    // caller may have put in the heading.
    EncabezadoReporte e = o.encabezado;
    // The entries give title, row field, width and number format. The totals below find their
    // column through the field name "costo_total", so that entry has to stay in the list even if
    // the others move.
    e.columnas = {{"CODIGO", "art_codigo", 25, {}},
                  {"DESCRIPCION", "descripcion_articulo", 66, {}},
                  {"REFERENCIA", "referencia_articulo", 25, {}},
                  {"EXISTENCIA", "ara_existencia", 20, o.formatoExistencia},
                  {"COSTO", "costo_articulo", 25, "#,###,##0.00"},
                  {"TOTAL", "costo_total", 28, "#,###,##0.00"}};
    auto r = ReporteListado("rptInventarioActual", e, datos);

    // The groups are added in the order warehouse, line, sub-line, so the line groups come inside
    // the warehouse.
    grupoAlmacen(*r, e.columnas, "producto(s)", "costo_total", "##,###,##0.00");
    // Line and sub-line groups, shown only when grouping by line.
    auto grupoClase = [&](const QString& nombre, const QString& codigo,
                          const QString& descripcion) {
        // The group is created whether or not the user asked for it; only its bands are hidden
        // further down. The group name also serves as the reset point of its subtotal.
        report::Group& g = r->addGroup(nombre, codigo);
        g.header().setHeight(5.5);
        g.header().field(codigo, "dbtCodigo" + nombre).at(5, 0.5).size(20, 5).bold();
        g.header().field(descripcion, "dbtNombre" + nombre).at(26, 0.5).size(100, 5).bold();
        TotalColumna(g.footer(), e.columnas, "costo_total", "#,###,##0.00", nombre);
        g.header().setVisible(o.agrupadoLinea);
        g.footer().setVisible(o.agrupadoLinea);
        return &g;
    };
    grupoClase("grpLinea", "lin_codigo", "lin_descripcion");
    // A sub-line code means something only within its line.
    report::Group* sbl = grupoClase("grpSubLinea", "sbl_codigo", "sbl_descripcion");
    report::Report* rp = r.get();
    sbl->setKey([rp] { return QVariant(rp->str("lin_codigo") + '\x1f' + rp->str("sbl_codigo")); });

    report::Band& s = r->summary();
    s.setHeight(8);
    s.label("TOTAL GENERAL", "lblTotalGeneral").at(0, 2).size(40, 5).bold();
    // Unlike the totals in the group footers, this one names no reset group, so it runs over the
    // whole report.
    TotalColumna(s, e.columnas, "costo_total", "#,0.00").at(
        PosicionColumna(e.columnas, "costo_total"), 2);
    return r;
}

TFRepInventarioActual::TFRepInventarioActual(bool vendedores, QWidget* parent)
    : TFRepExistencias(vendedores ? "FRepInventarioActualVendedores" : "FRepInventarioActual",
                       vendedores ? "Reporte de Inventario Actual para Vendedores"
                                  : "Reporte de Inventario Actual",
                       parent),
      vendedores_(vendedores)
{
    agregarAlmacen();
    agregarTipoInventario();
    agregarArticulo(true);
    agregarLinea();
    agregarMarca();
    editmon_codigo =
        campos().edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = campos().edit("Tasa", "editmon_tasa", {.width = 100, .right = true});
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    // For the sellers these pointers stay null, so code that reads them has to test vendedores_
    // first, as generarReporte() does.
    if (!vendedores_) {
        editfecha = campos().date("Fecha", "editfecha", {.width = 100});
        editdesdecosto = campos().edit("Desde costo", "editdesdecosto", {.width = 100, .right = true});
        edithastacosto = campos().edit("Hasta costo", "edithastacosto", {.width = 100, .right = true});
        edittdo_codigo =
            campos().edit("Tipo Docmto", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
        edittri_codigo = campos().edit("No. TRS", "edittri_codigo", {.width = 100});
        cbSeries = campos().check("Existencia < 0", "cbSeries");
    }
    cbLinea = campos().check("Agrupado por Linea", "cbLinea");
    if (!vendedores_) {
        chkItbis = campos().check("Incluir Itbis", "chkItbis");
        chkItbis->setChecked(true);
    }
    // "Serie" is the fourth item, position 3, which ordenDe() treats as the order by reference.
    agregarOrden({"Codigo", "Descripcion", "Referencia", "Serie"});
    // Comes after the last field because it writes into the edits. A virtual call made in a
    // constructor reaches this class's version, also when the sellers' subclass is being built;
    // vendedores_ is already set by then.
    valoresIniciales();
    resize(560, 520);
}

void TFRepInventarioActual::valoresIniciales()
{
    TFRepExistencias::valoresIniciales();
    // The sellers' listing starts without a currency: rate 1.
    if (vendedores_) return;
    editmon_codigo->setText(gs_mon_codigo);
    // The exit step is run by hand so that the rate matches the currency just set from code.
    editmon_codigoExit();
}

void TFRepInventarioActual::editmon_codigoExit()
{
    const QString codigo = editmon_codigo->text().trimmed();
    // A blank currency is accepted and leaves the rate as it stands, so a rate typed by hand is
    // kept.
    if (codigo.isEmpty()) return;
    db::Query q(Conexion());
    q.sql("select mon_codigo from monedas where mon_codigo = :mon").bind("mon", codigo).open();
    if (q.isEmpty()) {
        // The focus moves before the throw because nothing after the throw runs; the rate edit
        // keeps its former text.
        editmon_codigo->setFocus();
        throw db::Error("Esta moneda no existe.");
    }
    // The rate goes from the chosen currency to the one in gs_mon_codigo, and is shown in the
    // edit, where the user can still change it; generarReporte() reads the edit and not this
    // value.
    const double tasa = ObtenerTasaConversion(codigo, gs_mon_codigo, QString());
    editmon_tasa->setText(num::formatearTasa(tasa));
}

std::unique_ptr<report::Report> TFRepInventarioActual::generarReporte()
{
    FiltroInventarioActual f;
    // Fills the shared criteria first; the lines below add those that only this report has.
    filtro(f);
    // An unreadable or non-positive rate reads as 1, and the screen shows it.
    f.tasa = TasaReporte(editmon_tasa->text());
    // Comparing a double exactly works here because the fallback is the plain value 1. A typed
    // 1.00 is also rewritten as 1.
    if (f.tasa == 1.0) editmon_tasa->setText("1");
    f.costoUtilizado = gs_costo_utilizado;
    f.agrupadoLinea = cbLinea->isChecked();
    // The sellers have no tax check, so the tax is switched off explicitly, and the remaining
    // criteria of the other branch keep the defaults of the filter.
    if (vendedores_) {
        f.itbis = false;
        f.markupVendedor = true;
        f.requiereLinea = true;
    } else {
        f.itbis = chkItbis->isChecked();
        f.existenciaNegativa = cbSeries->isChecked();
        f.desdeCosto = editdesdecosto->text();
        f.hastaCosto = edithastacosto->text();
        f.loc = gs_loc_codigo;
        f.tdo = edittdo_codigo->text();
        f.tri = edittri_codigo->text();
        f.fechaCierre = fechaCriterio(editfecha, "Fecha");
    }
    auto q = ConsultaInventarioActual(Conexion(), f);
    // The message is handed over for the case of a query without rows.
    const report::Data datos = DatosReporte(*q, kSinTransacciones);

    OpcionesInventarioActual o;
    o.encabezado = encabezado(windowTitle());
    o.encabezado.lineas << "Valores en " + SimboloMoneda(editmon_codigo->text());
    // The extra heading lines state what the figures include, so they follow the filter actually
    // used and not the state of the screen.
    if (!vendedores_ && f.itbis) o.encabezado.lineas << "(***Itbis Incluido***)";
    // Only a valid closing date adds this line; the sellers' branch never sets one.
    if (f.fechaCierre.isValid())
        o.encabezado.lineas << "Inventario al " + f.fechaCierre.toString("dd/MM/yyyy");
    o.agrupadoLinea = f.agrupadoLinea;
    // The sellers see the stock without decimals; otherwise the default "#0.00" of the options
    // applies.
    if (vendedores_) o.formatoExistencia = "#,###,##0";
    auto r = ReporteInventarioActual(datos, o);
    // The layout names every report rptInventarioActual, so the sellers' variant has to be renamed
    // after it is built.
    r->setName(vendedores_ ? "rptInventarioActualVendedores" : "rptInventarioActual");
    return r;
}

// ---------------------------------------------------------------- every company, to a workbook

TFRepInventarioActualMultiCompanias::TFRepInventarioActualMultiCompanias(QWidget* parent)
    : TFRepExistencias("FRepInventarioActualMultiCompanias",
                       "Reporte de Inventario Actual Multi-Compañías", parent)
{
    editcia_codigo =
        campos().edit("Compañía", "editcia_codigo", {.lookup = true, .upper = true, .width = 60});
    editcompania = campos().beside("editcompania", {.readOnly = true, .width = 260});
    ui::onExit(editcia_codigo, [this] {
        const QString codigo = editcia_codigo->text().trimmed();
        editcompania->setText(codigo.isEmpty() ? QString() : BuscarCompania(codigo));
    });
    agregarAlmacen();
    agregarTipoInventario();
    agregarArticulo(true);
    agregarLinea();
    agregarMarca();
    editmon_codigo =
        campos().edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = campos().edit("Tasa", "editmon_tasa", {.width = 100, .right = true});
    chkItbis = campos().check("Incluir Itbis", "chkItbis");
    chkItbis->setChecked(true);
    agregarOrden({"Codigo", "Descripcion", "Referencia"});
    valoresIniciales();
    resize(560, 480);
}

void TFRepInventarioActualMultiCompanias::valoresIniciales()
{
    TFRepExistencias::valoresIniciales();
    editmon_codigo->setText(gs_mon_codigo);
    // No exit handler is attached to the currency on this screen, so the rate stays at 1 until the
    // user types another.
    editmon_tasa->setText("1");
}

std::unique_ptr<report::Report> TFRepInventarioActualMultiCompanias::generarReporte()
{
    FiltroInventarioActual f;
    filtro(f);
    // Has to follow filtro(), which has just put the current company here. A blank field therefore
    // replaces it with an empty code, which asks for every company.
    f.cia = editcia_codigo->text();
    f.tasa = TasaReporte(editmon_tasa->text());
    f.costoUtilizado = gs_costo_utilizado;
    // The tax is a percentage turned into a multiplier: 18 gives 1 + 18 / 100.0 = 1.18. Unticked,
    // the factor 1.0 leaves the costs unchanged.
    const double factor = chkItbis->isChecked() ? 1 + gr_cia_itbis / 100.0 : 1.0;
    auto q = ConsultaInventarioMultiCompanias(Conexion(), f, factor);

    office::Workbook libro;
    office::Workbook::Sheet& hoja = libro.addSheet("stock");
    const QStringList titulos = {"EMPRESA", "SUCURSAL", "CODIGO ALMACEN", " DESCRIPCION ALMACEN",
                                 "CODIGO ARTICULO", "DESCRIPCION ARTICULO", "REFERENCIA",
                                 "CATEGORIA", "SUBCATEGORIA", "FECHA ULTIMA ENTRADA",
                                 "EXISTENCIA", "COSTO UNITARIO", "COSTO TOTAL"};
    // The rows are gathered in memory first, so an empty result is noticed before a file is
    // touched. Each row must list its 13 values in the order of titulos, since the two are matched
    // by position alone.
    QList<QVariantList> renglones;
    q->consulta().forEach([&](const db::Cursor& r) {
        const QDate entrada = r.date("fecha_ultima_entrada");
        renglones << QVariantList{r.str("cia_descripcion").trimmed(),
                                  r.str("loc_descripcion").trimmed(),
                                  r.str("alm_codigo").trimmed(),
                                  r.str("alm_descripcion").trimmed(),
                                  r.str("art_codigo").trimmed(),
                                  r.str("art_descripcion").trimmed(),
                                  r.str("art_referencia").trimmed(),
                                  r.str("lin_descripcion").trimmed(),
                                  r.str("sbl_descripcion").trimmed(),
                                  entrada.isValid() ? QVariant(entrada) : QVariant(QString()),
                                  r.dbl("ara_existencia"),
                                  r.dbl("costo_unitario"),
                                  r.dbl("costo_total")};
    });
    // Thrown before the save, so a search without results leaves the workbook of an earlier run in
    // place.
    if (renglones.isEmpty()) throw db::Error(kSinTransacciones);
    const office::CellFormat monto = office::CellFormat::number("#,##0.00");
    // Ten default formats cover the text and date columns, and the three appended below cover
    // stock, unit cost and total cost: 10 + 3 = 13, one per title. A new column needs its format
    // at the same position.
    QList<office::CellFormat> formatos(10);
    formatos << monto << monto << monto;
    hoja.writeTable(0, 0, titulos, renglones, formatos);
    // The file name is fixed, so each run targets the same workbook. The path is stored before
    // saving, so libro() returns it even when the save fails.
    libro_ = QDir(gs_ruta).filePath("documentos/stock.xlsx");
    try {
        libro.save(libro_);
    } catch (const office::Error& e) {
        // The office error is turned into a db::Error, the type the other failures in these
        // screens use, with the path added to the message.
        throw db::Error("No se pudo escribir el libro " + libro_ + ": " + e.text());
    }
    AbrirArchivoExcel(libro_);
    // There is no report to lay out: the result is the workbook opened just above.
    return nullptr;
}

// ---------------------------------------------------------------- articles per warehouse

TFRepArticulosAlmacen::TFRepArticulosAlmacen(QWidget* parent)
    : TFRepExistencias("FRepArticulosAlmacen", "Reporte de Articulos por Almacen(es)", parent)
{
    agregarAlmacen();
    agregarTipoInventario();
    // The description is read-only here, so filtro() leaves it out and the article filters by code
    // alone.
    agregarArticulo(false);
    agregarLinea();
    agregarMarca(false);
    cbExistencia = campos().check("Existencia Cero(0)", "cbExistencia");
    cbPrecio = campos().check("Precio de Venta", "cbPrecio");
    cbBarra = campos().check("Incluir Código Barra", "cbBarra");
    agregarOrden();
    limpiarAlActivar();
    valoresIniciales();
    resize(520, 420);
}

std::unique_ptr<report::Report> TFRepArticulosAlmacen::generarReporte()
{
    FiltroArticulosAlmacen f;
    filtro(f);
    f.existenciaCero = cbExistencia->isChecked();
    auto q = ConsultaArticulosAlmacen(Conexion(), f);
    const report::Data datos = DatosReporte(*q, kSinRegistros);

    EncabezadoReporte e = encabezado("Reporte de Articulos por Almacen");
    e.columnas = {{"CODIGO", "art_codigo", 28, {}},
                  {"DESCRIPCION", "descripcion_articulo", 80, {}}};
    // The bar code takes the place of the reference, with the same width of 30, so the columns
    // after it keep their positions.
    if (cbBarra->isChecked())
        e.columnas << ColumnaReporte{"CODIGO BARRA", "art_codigo_barra", 30, {}};
    else
        e.columnas << ColumnaReporte{"REFERENCIA", "referencia_articulo", 30, {}};
    e.columnas << ColumnaReporte{"EXISTENCIA", "ara_existencia", 25, "#,0.00"};
    // The optional price goes last so that the other columns do not move: the widths add up to 163
    // without it and 191 with it.
    if (cbPrecio->isChecked())
        e.columnas << ColumnaReporte{"PRECIO", "precio_articulo", 28, "#,###,##0.00"};
    auto r = ReporteListado("rptArticulosAlmacen", e, datos);
    r->page().setSize(215.9, 279.4);
    // No value column is given, so the warehouse footer shows only the number of articles.
    grupoAlmacen(*r, e.columnas, "Articulo(s)");
    return r;
}

// ---------------------------------------------------------------- stock per unit of measure

TFRepInventarioUnidades::TFRepInventarioUnidades(QWidget* parent)
    : TFRepExistencias("FRepInventarioUnidades", "Reporte de Inventario por Unidades de Medidas",
                       parent)
{
    agregarAlmacen();
    agregarTipoInventario();
    agregarArticulo(false);
    agregarLinea(false);
    agregarMarca(false);
    editunm_codigo = campos().edit("Unidad de Medida", "editunm_codigo",
                                   {.lookup = true, .upper = true, .width = 60});
    editunidad = campos().beside("editunidad", {.readOnly = true, .width = 260});
    ui::onExit(editunm_codigo, [this] {
        const QString codigo = editunm_codigo->text().trimmed();
        editunidad->setText(codigo.isEmpty() ? QString() : BuscarUnidadMedida(codigo));
    });
    // This "Orden" is a criterion on the unit, passed as ordenUnidad; it is separate from the
    // "Orden del Reporte" options added next, which sort the rows.
    edituma_codigo = campos().edit("Orden", "edituma_codigo", {.width = 60, .right = true});
    agregarOrden();
    limpiarAlActivar();
    valoresIniciales();
    resize(520, 420);
}

std::unique_ptr<report::Report> TFRepInventarioUnidades::generarReporte()
{
    FiltroInventarioUnidades f;
    filtro(f);
    f.costoUtilizado = gs_costo_utilizado;
    f.unm = editunm_codigo->text();
    f.ordenUnidad = edituma_codigo->text();
    auto q = ConsultaInventarioUnidades(Conexion(), f);
    const report::Data datos = DatosReporte(*q, kSinRegistros);

    EncabezadoReporte e = encabezado("Reporte de Inventario por Unidades de Medidas");
    // Replaces the heading lines that encabezado() returned instead of adding to them.
    e.lineas = LineasLocalidad(true);
    e.columnas = {{"CODIGO", "art_codigo", 26, {}},
                  {"DESCRIPCION", "descripcion_articulo", 70, {}},
                  {"UNIDAD", "unidad", 18, {}},
                  {"EXISTENCIA", "existencia_unidad", 26, "#,###,##0.00"},
                  {"COSTO", "costo_unidad", 26, "#,###,##0.00"},
                  {"VALOR", "costo_total", 28, "#,###,##0.00"}};
    auto r = ReporteListado("rptInventarioUnidades", e, datos);
    r->page().setSize(215.9, 279.4);
    grupoAlmacen(*r, e.columnas, "producto(s)", "costo_total", "#,###,##0.00");
    // Added after the warehouse group, so the inventory types are headed within each warehouse.
    // With its footer hidden the group gives a heading and no subtotal.
    report::Group& tipo = r->addGroup("grpTipoInventario", "tpi_codigo");
    tipo.header().setHeight(5.5);
    tipo.header().field("tpi_descripcion", "dbtTipoInventario").at(5, 0.5).size(100, 5).bold();
    tipo.footer().setVisible(false);
    return r;
}

// ---------------------------------------------------------------- stock levels

TFRepMinimaMaximaReorden::TFRepMinimaMaximaReorden(QWidget* parent)
    : TFRepExistencias("FRepMinimaMaximaReorden", "Reporte E. Mínima, Máxima, Punto Reorden",
                       parent)
{
    agregarArticulo(false);
    agregarAlmacen();
    agregarLinea(false);
    agregarMarca(false);
    agregarTipoInventario();
    cbExistencia = campos().check("Existencia Cero(0)", "cbExistencia");
    cbReorden = campos().check("Solo Artículos en Reorden", "cbReorden");
    agregarOrden();
    limpiarAlActivar();
    valoresIniciales();
    resize(520, 420);
}

std::unique_ptr<report::Report> TFRepMinimaMaximaReorden::generarReporte()
{
    FiltroNivelesExistencia f;
    filtro(f);
    // Both checks go to the query as criteria; the layout below is the same whichever are ticked.
    f.existenciaCero = cbExistencia->isChecked();
    f.soloReorden = cbReorden->isChecked();
    auto q = ConsultaMinimaMaximaReorden(Conexion(), f);
    const report::Data datos = DatosReporte(*q, kSinRegistros);

    EncabezadoReporte e = encabezado("Reporte Existencia Minima, Maxima y Punto de Reorden");
    // Stock and its three levels share a width of 20, which keeps the figures to compare side by
    // side; the seven widths add up to 186.
    e.columnas = {{"CODIGO", "art_codigo", 24, {}},
                  {"REFERENCIA", "referencia_articulo", 22, {}},
                  {"DESCRIPCION", "descripcion_articulo", 60, {}},
                  {"EXISTENCIA", "ara_existencia", 20, "#,###,##0.00"},
                  {"MINIMA", "ara_existencia_minima", 20, "###,###,##0.00"},
                  {"MAXIMA", "ara_existencia_maxima", 20, "###,###,##0.00"},
                  {"REORDEN", "ara_punto_reorden", 20, "###,###,##0.00"}};
    auto r = ReporteListado("rptMinimaMaximaReorden", e, datos);
    grupoAlmacen(*r, e.columnas, "Articulo(s)");
    return r;
}

TFRepArticulosSinExistencia::TFRepArticulosSinExistencia(QWidget* parent)
    : TFRepExistencias("FRepArticulosSinExistencia", "Reporte de Artículos sin Existencia", parent)
{
    agregarArticulo(false);
    agregarAlmacen();
    agregarLinea(false);
    agregarMarca(false);
    agregarTipoInventario();
    agregarOrden();
    limpiarAlActivar();
    valoresIniciales();
    resize(520, 380);
}

std::unique_ptr<report::Report> TFRepArticulosSinExistencia::generarReporte()
{
    // The shared criteria are enough here, so the base filter is used as it is; being without
    // stock is the query's own condition and not an option.
    FiltroExistencias f;
    filtro(f);
    auto q = ConsultaArticulosSinExistencia(Conexion(), f);
    const report::Data datos = DatosReporte(*q, kSinRegistros);

    EncabezadoReporte e = encabezado("Reporte de Articulos sin Existencia");
    // There is no stock column, as the quantity is what selects the rows; the space goes to a
    // wider description.
    e.columnas = {{"CODIGO", "art_codigo", 28, {}},
                  {"REFERENCIA", "referencia_articulo", 30, {}},
                  {"DESCRIPCION", "descripcion_articulo", 100, {}},
                  {"PRECIO", "precio_articulo", 30, "#,###,##0.00"}};
    auto r = ReporteListado("rptArticulosSinExistencia", e, datos);
    grupoAlmacen(*r, e.columnas, "Articulo(s)");
    return r;
}

// ---------------------------------------------------------------- stock, prices and costs

TFRepExistenciasPreciosCostos::TFRepExistenciasPreciosCostos(QWidget* parent)
    : TFRepExistencias("FRepExistenciasPreciosCostos", "Existencias, Precios y Costos", parent)
{
    agregarArticulo(true);
    agregarAlmacen();
    agregarLinea();
    cbExistencia = campos().check("Con existencia > 0", "cbExistencia");
    // Ticked from the start, so the first run is limited to articles with stock unless the user
    // unticks it. This class overrides valoresIniciales() with an empty body, so nothing there
    // changes the tick.
    cbExistencia->setChecked(true);
    agregarOrden();
    limpiarAlActivar();
    resize(520, 320);
}

std::unique_ptr<report::Report> TFRepExistenciasPreciosCostos::generarReporte()
{
    FiltroExistencias f;
    filtro(f);
    // The stock condition travels as a separate argument because the shared filter is used here
    // without a type of its own.
    auto q = ConsultaExistenciasPreciosCostos(Conexion(), f, cbExistencia->isChecked());
    const report::Data datos = DatosReporte(*q, kSinRegistros);

    EncabezadoReporte e = encabezado("Reporte de Existencias, Precios y Costos");
    // The row fields differ from those of the other reports, for example art_descripcion in place
    // of descripcion_articulo, so column lists cannot be swapped between them. The line breaks in
    // the titles keep narrow columns readable.
    e.columnas = {{"CODIGO", "art_codigo", 24, {}},
                  {"DESCRIPCION", "art_descripcion", 60, {}},
                  {"REFERENCIA", "art_referencia", 24, {}},
                  {"EXISTENCIA", "ara_existencia", 19, "#,0.00"},
                  {"COSTO\nACTUAL", "costo_unitario", 19, "#,0.00"},
                  {"COSTO\nCON ITBIS", "costo_unitario_mas_itbis", 19, "#,0.00"},
                  {"MARGEN \nS. COSTO", "art_markup_costo", 17, "#,0.00%"},
                  {"COSTO MAS\nMARGEN", "art_costo_mas_markup_costo", 19, "#,0.00"},
                  {"MARKUP", "art_markup", 17, "#,0.00%"},
                  {"PRECIO VENTA", "art_precio_venta", 21, "#,0.00"},
                  {"PRECIO ACTUAL", "art_precio", 21, "#,0.00"}};
    // Assembled step by step, without ReporteListado(), to give the eleven columns a wider page.
    // Their widths add up to 260, and 304.8 less two margins of 6.35 leaves 292.1.
    auto r = std::make_unique<report::Report>("rptExistenciasPreciosCostos");
    r->setDocumentName(e.titulo);
    r->page().setSize(304.8, 279.4).setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    r->setData(datos);
    // Uses the group that grupoAlmacen() returns to ask for each warehouse to be kept together.
    grupoAlmacen(*r, e.columnas, "Articulo(s)").setKeepTogether(true);
    return r;
}
