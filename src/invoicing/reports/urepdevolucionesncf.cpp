/*
 * Lists sales returns with their fiscal receipt numbers, either as a printed report or as a text
 * file. The form gathers its criteria into one filter, and the same query serves both outputs. The
 * text branch writes the file, remembers its path and returns no report; the print branch
 * describes columns, grouping and totals in a ListadoNCF and leaves the layout to the shared
 * ReporteListadoNCF.
 */
#include "invoicing/reports/urepdevolucionesncf.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/simbolomoneda.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "invoicing/ncfdevoluciones.h"
#include "invoicing/reports/urepfacturasncf.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/error.h"
#include "platform/office/fixedtext.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

// Takes the heading by value, since it adds its own columns to it before passing it on. The widths
// add up to 220 mm, within the 266.7 mm left by a landscape letter page with 6.35 mm margins.
std::unique_ptr<report::Report> ReporteDevolucionesNCF(const report::Data& datos,
                                                       EncabezadoReporte e, bool ordenFactura)
{
    e.columnas = {{"FECHA", "dev_fecha", 18, {}},
                  {"NUMERO", "dev_codigo", 14, {}},
                  {ordenFactura ? "CONTRATO" : "NCF", "dev_ncf", 34, {}},
                  {"CLIENTE", "clt_codigo", 16, {}},
                  {"", "cliente", 50, {}},
                  {"VALOR BRUTO", "dev_bruto", 22, "#,###,##0.00"},
                  {"DESCUENTO", "dev_descuento", 22, "#,###,##0.00"},
                  {"IMPUESTO", "dev_impuesto", 22, "#,###,##0.00"},
                  {"VALOR NETO", "dev_neto", 22, "#,###,##0.00"}};
    ListadoNCF l;
    l.reporte = "rptDevolucionesNCF";
    l.grupo = "grpTipo";
    // With a single key field, the list groups directly on the document type and needs no combined
    // key.
    l.clave = {"tdo_codigo"};
    l.descripcion = "tdo_descripcion";
    // Completes the element names in the group footer, giving lblTotalTipo and dbtTotalTipo.
    l.sufijo = "Tipo";
    // This field and the amounts below must also appear in e.columnas, because the shared layout
    // finds their elements and positions through the columns.
    l.fecha = "dev_fecha";
    l.montos = {"dev_bruto", "dev_descuento", "dev_impuesto", "dev_neto"};
    // Draws into a group header that is already 6 mm high; text starting at 0.5 with a height of 5
    // ends at 5.5 and fits.
    l.titulo = [](report::Band& h) {
        h.field("tdo_codigo", "dbtTipo").at(0, 0.5).size(15, 5).bold();
        h.field("tdo_descripcion", "dbtTipoDescripcion").at(16, 0.5).size(100, 5).bold();
    };
    return ReporteListadoNCF(l, datos, e);
}

TFRepDevolucionesComprobantesFiscales::TFRepDevolucionesComprobantesFiscales(QWidget* parent)
    : TFRepCriterios("FRepDevolucionesComprobantesFiscales",
                     "Relación de Devoluciones (Comprobantes Fiscales)", parent)
{
    ui::Fields& f = campos();
    edittdo_codigo = codigoCriterio(
        "Tipo Documento", "edittdo_codigo", edittipo, "edittipo",
        [](const QString& c) { return BuscarTipoDocumentoEdit(c); }, 80);
    editfac_codigod = f.edit("Número Desde", "editfac_codigod", {.width = 100});
    editfac_codigoh = f.edit("Número Hasta", "editfac_codigoh", {.width = 100});
    editfac_fechad = f.date("Fecha Desde", "editfac_fechad");
    editfac_fechah = f.date("Fecha Hasta", "editfac_fechah");
    editclt_codigo = codigoCriterio(
        "Cliente", "editclt_codigo", editcliente, "editcliente",
        [](const QString& c) { return BuscarCliente(c); }, 80);
    // A location the user may not see gives an empty description instead of its name.
    editloc_codigo = codigoCriterio(
        "Localidad", "editloc_codigo", editlocalidad, "editlocalidad",
        [](const QString& c) {
            return ValidarAccesoLocalidad(c) ? BuscarLocalidad(c, true) : QString();
        },
        80);
    editmon_codigo = codigoCriterio(
        "Moneda", "editmon_codigo", editmoneda, "editmoneda",
        [](const QString& c) { return BuscarMoneda(c); }, 80);
    // generarReporte tests for position 1 in this group and the next, so Rechazadas and Factura
    // must stay second.
    opciones("rgEstado", "Estado", {"Activas", "Rechazadas"});
    opciones("rgOrden", "Orden", {"NCF", "Factura"});
    cbArchivoTexto = f.check("Archivo Texto", "cbArchivoTexto");
    limpiarAlActivar();
    valoresIniciales();
    resize(600, 520);
}

// Resets the period to today and the location to the current one, replacing whatever was typed.
void TFRepDevolucionesComprobantesFiscales::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
    editloc_codigo->setText(gs_loc_codigo);
}

// Returns a report for the printed list, or null once the text file has been written. Empty
// results and file errors leave as db::Error.
std::unique_ptr<report::Report> TFRepDevolucionesComprobantesFiscales::generarReporte()
{
    // Cleared first so that a failure further down does not leave the path of an earlier file in
    // archivo().
    archivo_.clear();
    FiltroDevolucionesNCF k;
    k.cia = gs_cia_codigo;
    k.desde = fechaCriterio(editfac_fechad, "Fecha Desde");
    k.hasta = fechaCriterio(editfac_fechah, "Fecha Hasta");
    k.tdo = edittdo_codigo->text().trimmed();
    k.loc = editloc_codigo->text().trimmed();
    k.mon = editmon_codigo->text().trimmed();
    k.clt = editclt_codigo->text().trimmed();
    k.numeroDesde = editfac_codigod->text().trimmed();
    k.numeroHasta = editfac_codigoh->text().trimmed();
    k.rechazadas = opcion("rgEstado") == 1;
    k.ordenFactura = opcion("rgOrden") == 1;
    auto q = ConsultaDevolucionesNCF(fdatamodulo->principal(), k);
    const QString sinRegistros = "No se encontraron registros.";
    if (cbArchivoTexto->isChecked()) {
        // The reference comes from q, which must stay alive until the lines are written.
        const db::Query& filas = q->abrir();
        if (filas.isEmpty()) throw db::Error(sinRegistros);
        // The file is named after the end date, or after today when that date is blank.
        const QString salida = ArchivoDevolucionesTexto(k.hasta.isValid() ? k.hasta
                                                                           : QDate::currentDate());
        try {
            office::TextFileWriter::writeLines(salida,
                                               LineasDevolucionesTexto(filas.rows(), k.ordenFactura));
        } catch (const office::Error& e) {
            // Rethrown as db::Error, so a failed write reaches the caller as the same type as an
            // empty result.
            throw db::Error(e.text());
        }
        // Set only after the write has succeeded.
        archivo_ = salida;
        ui::informar("Archivo generado satisfactoriamente: " + salida);
        return nullptr;
    }

    // The printed list keeps each row as it is read.
    const report::Data datos = report::Data::fromSelect(q->consulta());
    if (datos.isEmpty()) throw db::Error(sinRegistros);
    EncabezadoReporte e = encabezado("Relacion de Facturas");
    // The second heading line follows the chosen state, and the third names the currency: RD$
    // without a currency code, otherwise the symbol of the chosen one.
    e.lineas << (k.rechazadas ? "Reporte de Devoluciones Rechazadas"
                              : "Reporte de Devoluciones Activas")
             << (k.mon.isEmpty() ? QString("Valores en RD$") : "Valores en " + SimboloMoneda(k.mon))
             << lineaPeriodo(editfac_fechad, editfac_fechah, " : ");
    return ReporteDevolucionesNCF(datos, e, k.ordenFactura);
}
