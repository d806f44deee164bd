/*
 * Turns the criteria typed on two screens into reports that set stock against sales. Each
 * constructor lays out the fields; generarReporte then checks the period, copies the fields into a
 * filter, runs the query and passes the rows to a free function that only lays out the page. From
 * these screens an empty result does not get that far: it ends in a db::Error. The purchases
 * screen also looks up names as codes are left, and leaving the supplier or the currency can move
 * its start date.
 */
#include "inventory/reports/repcomprasventas.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "inventory/comprasventas_reglas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"

namespace {

// Shared by both screens, so an empty result reads the same in either.
const QString kSinTransaccionesCompraVenta = "No se encontraron transacciones.";

}  // namespace

// ---------------------------------------------------------------- articles without movement

std::unique_ptr<report::Report> ReporteArticulosSinMovimientos(const report::Data& datos,
                                                               EncabezadoReporte e)
{
    // The heading arrives by value, so what is changed here stays out of the caller's copy.
    e.hora = false;
    e.columnas = {{"Articulo", "art_codigo", 28, {}},
                  {"Descripcion", "art_descripcion", 80, {}},
                  {"Referencia", "art_referencia", 35, {}},
                  {"Existencia", "ara_existencia", 25, "#,0.00"},
                  {"Ultima venta", "fac_fecha", 25, {}}};
    auto r = ReporteListado("rptArticulosSinMovimientos", e, datos);
    // The column list leaves the date without a format, and it is set here on the element found by
    // name. That name is "dbt" plus the column, so renaming the column above means changing this
    // line too.
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    report::Band& s = r->summary();
    s.setHeight(8);
    s.label("Total Articulos:", "lblTotalArticulos").at(0, 2).size(35, 5).bold();
    s.calc(report::CalcKind::Count, "art_codigo", "calcTotalArticulos")
        .setFormat("###,###,##0")
        .at(36, 2)
        .size(25, 5)
        .alignRight()
        .bold();
    return r;
}

TFRepArticulosSinMovimientos::TFRepArticulosSinMovimientos(QWidget* parent)
    : TFRepExistencias("FRepArticulosSinMovimientos", "Reporte de Articulos sin Movimientos",
                       parent)
{
    agregarAlmacen();
    edittri_fechad = campos().date("Desde Fecha", "edittri_fechad");
    edittri_fechah = campos().date("Hasta Fecha", "edittri_fechah");
    agregarArticulo(false);
    agregarLinea();
    agregarOrden({"Codigo", "Descripcion", "Referencia"});
    limpiarAlActivar();
    resize(520, 400);
}

// Both dates are required. Each check puts the focus on the blank field before throwing, so the
// cursor is already where the user has to type.
std::unique_ptr<report::Report> TFRepArticulosSinMovimientos::generarReporte()
{
    if (edittri_fechad->isBlank()) {
        edittri_fechad->setFocus();
        throw db::Error("Debe especificar una fecha de inicio.");
    }
    if (edittri_fechah->isBlank()) {
        edittri_fechah->setFocus();
        throw db::Error("Debe especificar una fecha de fin.");
    }
    FiltroSinMovimientos f;
    f.cia = gs_cia_codigo;
    f.desde = fechaCriterio(edittri_fechad, "Desde Fecha");
    f.hasta = fechaCriterio(edittri_fechah, "Hasta Fecha");
    f.alm = editalm_codigo->text();
    f.art = editart_codigo->text();
    f.lin = editlin_codigo->text();
    f.sbl = editsbl_codigo->text();
    // The shared filter is filled only to learn the order chosen; the rest of it is dropped, since
    // the other criteria were read from the fields above.
    FiltroExistencias comunes;
    filtro(comunes);
    f.orden = comunes.orden;
    auto q = ConsultaArticulosSinMovimientos(Conexion(), f);
    // The last sale comes out of an aggregate, which leaves its type to the engine: read it as
    // the date it is.
    report::Data datos(
        {"art_codigo", "art_descripcion", "art_referencia", "ara_existencia", "fac_fecha"});
    // Values go in by position, so they must keep the order of the column names given to datos. A
    // null last sale is stored as an empty QVariant and never goes through r.date. forEach gives
    // back the number of rows, on which the empty check below relies.
    const qsizetype articulos = q->consulta().forEach([&](const db::Cursor& r) {
        datos.addRow({r.value("art_codigo"), r.value("art_descripcion"), r.value("art_referencia"),
                      r.value("ara_existencia"),
                      r.isNull("fac_fecha") ? QVariant() : QVariant(r.date("fac_fecha"))});
    });
    if (articulos == 0) throw db::Error(kSinTransaccionesCompraVenta);
    EncabezadoReporte e = encabezado("Reporte de Articulos sin Movimiento");
    e.lineas << "Desde el " + f.desde.toString("dd/MM/yyyy") + " Hasta el " +
                    f.hasta.toString("dd/MM/yyyy");
    return ReporteArticulosSinMovimientos(datos, e);
}

// ---------------------------------------------------------------- purchases versus sales

std::unique_ptr<report::Report> ReporteComprasVentas(const report::Data& datos,
                                                     EncabezadoReporte e, int dias)
{
    const QString n = "###,###,##0.00";
    // The widths add up to 266 (28 + 64 + 30 + 4 × 26 + 22 + 18). A letter page on its side is
    // 279.4 mm wide and two margins of 6.35 leave 266.7, so a column can only grow at the expense
    // of another.
    e.columnas = {{"Articulo", "art_codigo", 28, {}},
                  {{}, "art_descripcion", 64, {}},
                  {"Referencia", "art_referencia", 30, {}},
                  {"Cantidad\nCompradas", "cantidad_comprada", 26, n},
                  {"Cantidad\nVendidas", "cantidad_vendida", 26, n},
                  {"Promedio\nVenta diario", "venta_diaria", 26, n},
                  {"Existencia", "existencia", 26, n},
                  {"Cobertura\nDias", "cobertura_dias", 22, n},
                  {"Cobertura\n%", "cobertura_porciento", 18, "#,##0.00"}};
    e.lineas << "Dias transcurridos: " + num::formatear(dias, "##0");
    auto r = std::make_unique<report::Report>("rptComprasVentas");
    r->setDocumentName(e.titulo);
    r->page().letter().setLandscape(true).setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    r->setData(datos);
    return r;
}

TFRepComprasvsventas::TFRepComprasvsventas(QWidget* parent)
    : TFRepCriterios("FRepComprasvsventas", "Reporte de Compras Vs Ventas", parent)
{
    ui::Fields& f = campos();
    // These helpers capture locals by reference, which holds because they are called only inside
    // the constructor. The exit handlers below run later and so capture only this.
    auto codigo = [&](const QString& titulo, const QString& nombre, int ancho) {
        return f.edit(titulo, nombre, {.lookup = true, .upper = true, .width = ancho});
    };
    auto nombre = [&](const QString& n) { return f.beside(n, {.readOnly = true, .width = 260}); };
    editloc_codigo = codigo("Localidad", "editloc_codigo", 60);
    editlocalidad = nombre("editlocalidad");
    editart_codigo = codigo("Artículo", "editart_codigo", 120);
    editarticulo = nombre("editarticulo");
    editalm_codigo = codigo("Almacén", "editalm_codigo", 60);
    editalmacen = nombre("editalmacen");
    edittdo_codigo = codigo("Tipo Documento", "edittdo_codigo", 60);
    editdocumento = nombre("editdocumento");
    editsup_codigo = codigo("Suplidor", "editsup_codigo", 100);
    editsuplidor = nombre("editsuplidor");
    edittri_codigod = f.edit("Desde Número", "edittri_codigod", {.width = 100});
    edittri_codigoh = f.edit("Hasta Número", "edittri_codigoh", {.width = 100});
    editmon_codigo = codigo("Moneda", "editmon_codigo", 60);
    edittri_fechad = f.date("Desde Fecha", "edittri_fechad");
    edittri_fechah = f.date("Hasta Fecha", "edittri_fechah");
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"});

    // A blank location, article or warehouse empties its name without a lookup. The article and
    // warehouse lookups also get a callback that puts the focus back on the code.
    ui::onExit(editloc_codigo, [this] {
        const QString c = editloc_codigo->text().trimmed();
        editlocalidad->setText(c.isEmpty() ? QString() : BuscarLocalidad(c, true));
    });
    ui::onExit(editart_codigo, [this] {
        const QString c = editart_codigo->text().trimmed();
        editarticulo->setText(
            c.isEmpty() ? QString() : BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); }));
    });
    ui::onExit(editalm_codigo, [this] {
        const QString c = editalm_codigo->text().trimmed();
        editalmacen->setText(
            c.isEmpty() ? QString()
                        : BuscarAlmacenEdit(c, true, [this] { editalm_codigo->setFocus(); }));
    });
    ui::onExit(edittdo_codigo, [this] {
        editdocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo->text().trimmed()));
    });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    // The currency shares the supplier's handler because it is one of the criteria of the last
    // purchase: another currency can give another purchase, and with it another start date.
    ui::onExit(editmon_codigo, [this] { editsup_codigoExit(); });

    // On opening, the last ninety days and every location.
    const QDate hoy = QDate::currentDate();
    edittri_fechad->setDate(hoy.addDays(-90));
    edittri_fechah->setDate(hoy);
    resize(560, 480);
}

void TFRepComprasvsventas::valoresIniciales()
{
    // After "Limpiar": from today, the current location, and "Hasta Fecha" left to be typed.
    edittri_fechad->setDate(QDate::currentDate());
    editloc_codigo->setText(gs_loc_codigo);
    // Setting the code from here is not leaving the field, so its exit handler does not fill the
    // name and it has to be done by hand.
    editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
    edittdo_codigo->setFocus();
}

// Every criterion but the period. generarReporte adds the dates itself; editsup_codigoExit goes
// without them, since the start date is what it wants to find.
FiltroComprasVentas TFRepComprasvsventas::filtro() const
{
    FiltroComprasVentas f;
    f.cia = gs_cia_codigo;
    f.loc = editloc_codigo->text();
    f.tdo = edittdo_codigo->text();
    f.sup = editsup_codigo->text();
    f.desdeNumero = edittri_codigod->text();
    f.hastaNumero = edittri_codigoh->text();
    f.mon = editmon_codigo->text();
    f.alm = editalm_codigo->text();
    f.art = editart_codigo->text();
    return f;
}

// The name is cleared first so that the previous supplier's never stays beside another code. A
// blank supplier stops before the query, also when it was the currency that was left. The start
// date moves only if a purchase is found; otherwise the one on the screen stays.
void TFRepComprasvsventas::editsup_codigoExit()
{
    editsuplidor->clear();
    const QString c = editsup_codigo->text().trimmed();
    if (c.isEmpty()) return;
    editsuplidor->setText(BuscarSuplidor(c));
    const QDate ultima = UltimaCompraSuplidor(Conexion(), filtro());
    if (ultima.isValid()) edittri_fechad->setDate(ultima);
}

std::unique_ptr<report::Report> TFRepComprasvsventas::generarReporte()
{
    // Without both dates the print only points at the one missing.
    if (edittri_fechah->isBlank()) {
        edittri_fechah->setFocus();
        return nullptr;
    }
    if (edittri_fechad->isBlank()) {
        edittri_fechad->setFocus();
        return nullptr;
    }
    FiltroComprasVentas f = filtro();
    f.desde = fechaCriterio(edittri_fechad, "Desde Fecha");
    f.hasta = fechaCriterio(edittri_fechah, "Hasta Fecha");
    const report::Data datos = DatosComprasVentas(Conexion(), f);
    if (datos.isEmpty()) throw db::Error(kSinTransaccionesCompraVenta);
    EncabezadoReporte e = encabezado("Reporte de Compras Vs Ventas");
    e.lineas << "Desde el " + edittri_fechad->text().trimmed() + " hasta el " +
                    edittri_fechah->text().trimmed();
    // The days are counted from the same two dates the query received, so the figure in the
    // heading belongs to the period of the rows.
    return ReporteComprasVentas(datos, e, DiasTranscurridos(f.desde, f.hasta));
}
