/*
 * Asks for the criteria of the purchase returns listing and lays out the rows they select. The
 * screen copies its fields into two filter structs, runs consultascompras::ReporteDevoluciones
 * with them and reads the result into a report::Data. It then hands the rows and the header texts
 * to the free function ReporteDevolucionesCompras, which builds the bands and totals without
 * touching the database. The same detail flag must reach both the query and the layout, because
 * the two layouts name different row fields.
 */
#include "purchasing/reports/urepdevolucionescompra.h"

#include <QLineEdit>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "purchasing/consultascompras.h"

namespace {

// Indexed by the position chosen in rgEstado, so the order must follow that option group and the
// Estado enum it is cast to: position 2, "Actualizadas", prints "Transacciones Actualizadas".
const QStringList kEstadosDevoluciones = {"Todas las Transacciones", "Transacciones Pendientes",
                                          "Transacciones Actualizadas",
                                          "Transacciones Rechazadas"};

}  // namespace

std::unique_ptr<report::Report> ReporteDevolucionesCompras(const report::Data& filas,
                                                           const EncabezadoDevoluciones& d,
                                                           bool detallado)
{
    // Works on a copy, as the caller's header is const; state, period and columns are added here
    // in the order they will print.
    EncabezadoReporte e = d.base;
    e.lineas << d.estado;
    if (!d.periodo.isEmpty()) e.lineas << d.periodo;
    const QString formato = "###,###,##0.00";
    if (detallado)
        e.columnas = {{"Fecha", "tri_fecha", 20, {}},
                      {"Numero", "tri_codigo", 16, "#####0"},
                      {"Articulo", "art_codigo", 26, {}},
                      {"Descripcion", "art_descripcion", 62, {}},
                      {"Cantidad", "dti_cantidad", 20, "###,##0.00"},
                      {"Costo", "dti_costo_unitario", 24, "#,###,##0.00"},
                      {"Total", "dti_costo_neto", 28, "##,###,##0.00"}};
    else
        e.columnas = {{"Fecha", "tri_fecha", 20, {}},
                      {"Numero", "tri_codigo", 16, "#####0"},
                      {"Suplidor", "sup_codigo", 20, {}},
                      {"", "sup_nombre", 50, {}},
                      {"Costo Bruto", "bruto", 24, formato},
                      {"Descuento", "descuento", 22, formato},
                      {"Itbis", "itbis", 22, formato},
                      {"Costo Neto", "neto", 26, formato}};
    // Comes after the columns are chosen, since the report is made from e and would not see a
    // later change to it.
    auto r = ListadoCarta(detallado ? "ppReport1" : "repResumen", e);
    r->setPreviewMaximized(true);

    // The type is the outer group. The detailed layout adds the return's group after it, so that
    // one nests inside.
    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    tipo.setKeepTogether(true);
    tipo.header().setHeight(report::kAltoFila + 1);
    tipo.header().field("tdo_codigo", "dbttdo_codigo").at(0, 0.5).size(20, report::kAltoFila).bold();
    tipo.header().field("tdo_descripcion", "dbttdo_descripcion").at(22, 0.5).size(80, report::kAltoFila).bold();
    tipo.footer().setHeight(report::kAltoFila + 2);
    if (detallado) {
        tipo.footer().label("TOTAL", "lblTotalTipo").at(0, 1).size(15, report::kAltoFila).bold();
        tipo.footer().field("tdo_descripcion", "dbtTipoPie").at(16, 1).size(80, report::kAltoFila).bold();
        report::Group& dev = r->addGroup("grpDevolucion", "tri_codigo");
        dev.footer().setHeight(report::kAltoFila + 1.5);
        ArmarColumnas(r->detail(), e.columnas);
        r->detail().setHeight(report::kAltoFila);
        // The last argument names the group a sum belongs to. A return with lines of 100.00 and
        // 50.00 shows 150.00 in its own footer, and both lines count again in the type's total
        // below.
        TotalColumna(dev.footer(), e.columnas, "dti_costo_neto", "##,###,##0.00", "grpDevolucion");
        TotalColumna(tipo.footer(), e.columnas, "dti_costo_neto", "##,###,##0.00", "grpTipo").bold();
    } else {
        // One line per return; the type's sums only when the report covers every type.
        ArmarColumnas(r->detail(), e.columnas);
        r->detail().setHeight(report::kAltoFila);
        for (const char* campo : {"bruto", "descuento", "itbis", "neto"})
            TotalColumna(tipo.footer(), e.columnas, campo, formato, "grpTipo").bold();
        // With a single type chosen its sums would equal the grand totals of the summary band, so
        // the footer is hidden rather than printing the same figures twice.
        tipo.footer().setVisible(d.pieTipo);
        auto& s = r->summary().setHeight(report::kAltoFila + 3);
        s.label("Total Devoluciones Compras", "lblTotalDevoluciones").at(0, 1).size(60, report::kAltoFila).bold();
        // No group name here, so these sums run over the whole report.
        for (const char* campo : {"bruto", "descuento", "itbis", "neto"})
            TotalColumna(s, e.columnas, campo, formato).bold();
    }
    // The date element is made by ArmarColumnas, so it can be looked up only after that call. Both
    // column lists carry tri_fecha, which lets one line serve both layouts.
    r->el("dbttri_fecha").setFormat("dd/mm/yyyy");
    r->setData(filas);
    return r;
}

TFRepDevolucionesCompra::TFRepDevolucionesCompra(QWidget* parent)
    : TFRepCriterios("FRepDevolucionesCompra", "Reporte Devoluciones de Compras", parent)
{
    editloc_codigo = criterioLocalidad(editlocalidad);
    editart_codigo = codigoCriterio("Artículo", "editart_codigo", editarticulo, "editarticulo",
                                    [](const QString& c) { return BuscarArticulo(c); }, 100);
    editalm_codigo = codigoCriterio("Almacén", "editalm_codigo", editalmacen, "editalmacen",
                                    [](const QString& c) { return BuscarAlmacen(c, true); });
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editDocumento,
                                    "editDocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editsup_codigo = codigoCriterio("Suplidor", "editsup_codigo", editsuplidor, "editsuplidor",
                                    [](const QString& c) { return BuscarSuplidor(c); }, 100);
    edittri_codigod = campos().edit("Desde Número", "edittri_codigod", {.width = 100, .maxLength = 10});
    edittri_codigoh = campos().edit("Hasta Número", "edittri_codigoh", {.width = 100, .maxLength = 10});
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo");
    // Matches the varchar(4) of mon_codigo in the tables.
    editmon_codigo->setMaxLength(4);
    edittri_fechad = campos().date("Desde Fecha", "edittri_fechad");
    edittri_fechah = campos().date("Hasta Fecha", "edittri_fechah");
    // The position of an option is its value: generarReporte casts the index to the Estado enum
    // and takes the header text by it. Adding or moving an option means changing all three
    // together.
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Actualizadas", "Rechazadas"}, 0);
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"}, 0);
    // Opened, the report covers every location; "Limpiar" puts the working one back.
    edittri_fechad->setDate(QDate::currentDate());
    // With today at both ends, a newly opened screen asks for a single day.
    edittri_fechah->setDate(QDate::currentDate());
    resize(620, 480);
}

// Resets the dates and the location, then puts the cursor on the document type. The constructor
// sets the dates itself instead of calling this, which would also fill in the working location.
void TFRepDevolucionesCompra::valoresIniciales()
{
    edittri_fechad->setDate(QDate::currentDate());
    edittri_fechah->setDate(QDate::currentDate());
    localidadDeTrabajo(editloc_codigo, editlocalidad);
    edittdo_codigo->setFocus();
}

std::unique_ptr<report::Report> TFRepDevolucionesCompra::generarReporte()
{
    consultascompras::FiltroCompras f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.sup_codigo = editsup_codigo->text();
    f.numeroDesde = edittri_codigod->text();
    f.numeroHasta = edittri_codigoh->text();
    // The date can come back invalid, which is why the period text below tests isValid() first.
    f.fechaDesde = fechaCriterio(edittri_fechad, "Desde Fecha");
    f.fechaHasta = fechaCriterio(edittri_fechah, "Hasta Fecha");
    f.art_codigo = editart_codigo->text();
    f.alm_codigo = editalm_codigo->text();
    consultascompras::FiltroDevoluciones d;
    // A negative index, as when no option is chosen, becomes 0: -1 gives "Todas", both in the enum
    // cast and in the header text.
    const int estado = std::max(0, opcion("rgEstado"));
    d.estado = static_cast<consultascompras::FiltroDevoluciones::Estado>(estado);
    d.mon_codigo = editmon_codigo->text();
    d.detallado = opcion("rgTipo") == 1;
    auto q = consultascompras::ReporteDevoluciones(Conexion(), f, d);
    const report::Data filas = DatosReporte(*q, consultascompras::kSinTransacciones);

    EncabezadoDevoluciones e;
    e.base = encabezado(d.detallado ? "Reporte de Transaccines (Detallado)"
                                    : "Reporte de Devoluciones de Compras");
    // Replaces the lines of the base header instead of adding to them. The layout later appends
    // the state and the period, so the location prints first.
    e.base.lineas = LineasLocalidad(true);
    e.estado = kEstadosDevoluciones.value(estado);
    // Each end is added only when its date is valid. With neither, the period stays empty and the
    // layout leaves its line out.
    if (f.fechaDesde.isValid()) e.periodo = "Desde el: " + edittri_fechad->text().trimmed();
    if (f.fechaHasta.isValid()) e.periodo += " Hasta el: " + edittri_fechah->text().trimmed();
    // A type code made only of spaces counts as no type, so the type totals stay visible.
    e.pieTipo = f.tdo_codigo.trimmed().isEmpty();
    return ReporteDevolucionesCompras(filas, e, d.detallado);
}
