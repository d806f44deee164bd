/*
 * Builds two filter forms and turns what is entered in them into printed reports about goods
 * delivery. Each constructor creates the criteria widgets, wires the code lookups that fill the
 * description boxes, and then applies the starting values. When a report is asked for,
 * generarReporte copies the widgets into a plain filter struct, checks access to the locations,
 * runs the query on the main connection and passes the rows and a heading to a separate report
 * builder. The lookups also read shared globals such as the company code, and the province field
 * writes one of them.
 */
#include "invoicing/reports/urepconduces.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "invoicing/reports/reportesconduces.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"

namespace {

const QString kSinRegistrosConduces = QStringLiteral("No se encontraron registros.");
// The order matters: the position of the chosen button is cast to
// FiltroFacturasSinConduces::Estado, and that value indexes this list again for the heading. Entry
// 1 must stay Pendientes and entry 2 Retirados.
const QStringList kEstados = {"Todas", "Pendientes", "Retirados"};

}  // namespace

// ---- Invoices with goods to hand over ----

TfReportefacturassinconduces::TfReportefacturassinconduces(QWidget* parent)
    : TFRepCriterios("fReportefacturassinconduces", "Relación de facturas sin conduces", parent)
{
    ui::Fields& f = campos();
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", edittdo_descripcion,
                                    "edittdo_descripcion",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad");
    editfac_fechah = f.date("Hasta Fech", "editfac_fechah");
    memoLocalidades = f.memo("Localidad", "memoLocalidades");
    // The lookup captures this, not the pointer, because editart_codigo is still null while this
    // call runs. The member is read later, when the lookup gives the focus back to the field.
    editart_codigo = codigoCriterio(
        "Artículo", "editart_codigo", editarticulo, "editarticulo",
        [this](const QString& c) {
            return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
        },
        120);
    editclt_codigo = codigoCriterio(
        "Cliente", "editclt_codigo", editcliente, "editcliente",
        [](const QString& c) { return BuscarCliente(c); }, 100);
    // Created without a lookup: the box beside it is filled by the onExit handler below, which
    // also stores the code in gs_pro_codigo.
    editpro_codigo = codigoCriterio("Provincia", "editpro_codigo");
    editprovincia = f.beside("editprovincia", {.readOnly = true, .width = 260});
    // The province is read when the lookup runs, so a sector code is resolved within the province
    // in the form at that moment.
    editsec_codigo = codigoCriterio(
        "Sector", "editsec_codigo", editsector, "editsector", [this](const QString& c) {
            return BuscarSector(gs_cia_codigo, editpro_codigo->text().trimmed(), c);
        });
    cbAgruparSector = f.check("Agrupar por Sector", "cbAgruparSector");
    QGroupBox* estado = opciones("rgEstado", "Estado", kEstados);
    rgFecha = opciones("rgFecha", "Fecha", {"Fecha Factura", "Fecha Conduce"});
    rgFecha->setEnabled(false);
    // The notes' dates mean something only for delivered lines.
    connect(estado->findChild<QRadioButton*>("rbRetirados"), &QRadioButton::toggled, this,
            [this](bool retirados) {
                rgFecha->setEnabled(retirados);
                // Choosing Retirados preselects Fecha Conduce (1), and leaving it returns to Fecha
                // Factura (0), so the disabled group keeps no stale choice.
                setOpcion("rgFecha", retirados ? 1 : 0);
            });
    ui::onExit(editpro_codigo, [this] {
        const QString c = editpro_codigo->text().trimmed();
        // Stored even when blank, so clearing the field clears the shared province too; the lookup
        // is then skipped and the name emptied.
        gs_pro_codigo = c;
        editprovincia->setText(c.isEmpty() ? QString() : BuscarProvincia(gs_cia_codigo, c));
    });
    limpiarAlActivar();
    // Called from a constructor, this virtual call runs this class's own version. It uses the date
    // widgets, so it must follow their creation.
    valoresIniciales();
    resize(580, 600);
}

// Fills in blank dates only, so a period already typed survives when the defaults are applied
// again.
void TfReportefacturassinconduces::valoresIniciales()
{
    if (editfac_fechad->isBlank()) editfac_fechad->setDate(QDate::currentDate());
    if (editfac_fechah->isBlank()) editfac_fechah->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TfReportefacturassinconduces::generarReporte()
{
    FiltroFacturasSinConduces k;
    k.tdo = edittdo_codigo->text().trimmed();
    k.desde = fechaCriterio(editfac_fechad, "Desde Fecha");
    k.hasta = fechaCriterio(editfac_fechah, "Hasta Fech");
    // The memo holds several location codes, which CodigosPorLinea splits. One refused code ends
    // the whole report instead of being dropped from the list.
    k.localidades = memoLocalidades->toPlainText();
    // Only the locations the user may see.
    for (const QString& loc : CodigosPorLinea(k.localidades))
        if (!ValidarAccesoLocalidad(loc)) throw db::Error(QString());
    k.art = editart_codigo->text().trimmed();
    k.clt = editclt_codigo->text().trimmed();
    k.pro = editpro_codigo->text().trimmed();
    k.sec = editsec_codigo->text().trimmed();
    // max turns a negative position, meaning no button chosen, into 0, which is Todas. Choosing
    // Retirados gives 2.
    k.estado = static_cast<FiltroFacturasSinConduces::Estado>(std::max(0, opcion("rgEstado")));
    // The note's date is used only when both conditions hold, so the date choice has no effect for
    // the other two states.
    k.fechaConduce = k.estado == FiltroFacturasSinConduces::Retirados && opcion("rgFecha") == 1;
    k.agruparSector = cbAgruparSector->isChecked();

    db::Connection& c = fdatamodulo->principal();
    auto q = ConsultaFacturasSinConduces(c, k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosConduces);
    EncabezadoReporte e = encabezado(
        "Reportede Productos " +
        (k.estado == FiltroFacturasSinConduces::Todas ? QString("Pendientes y Retirados")
                                                      : kEstados[k.estado]));
    e.lineas << lineaPeriodo(editfac_fechad, editfac_fechah, ": ");
    return ReporteFacturasSinConduces(c, filas, e, k.agruparSector);
}

// ---- Delivery-note lines ----

TFRepConduces::TFRepConduces(QWidget* parent)
    : TFRepCriterios("FRepConduces", "Relación de Conduces", parent)
{
    // Fills the six pointers passed to it, which are null until then; valoresIniciales below
    // relies on the two dates.
    criteriosDocumento("con_numero", "con_fecha", edittdo_codigo, edittdo_descripcion,
                       editcon_numerod, editcon_numeroh, editcon_fechad, editcon_fechah);
    editclt_codigo = codigoCriterio(
        "Cliente", "editclt_codigo", editcliente, "editcliente",
        [](const QString& c) { return BuscarCliente(c); }, 100);
    editloc_codigo = criterioLocalidad(editlocalidad);
    editart_codigo = codigoCriterio(
        "Articulo", "editart_codigo", editarticulo, "editarticulo",
        [this](const QString& c) {
            return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
        },
        120);
    cbIncluirSerie = campos().check("Incluir Serie", "cbIncluirSerie");
    limpiarAlActivar();
    valoresIniciales();
    resize(560, 520);
}

// Overwrites the period and the location each time, unlike the form above. The location's name is
// set here as well because setText alone does not leave the field.
void TFRepConduces::valoresIniciales()
{
    editcon_fechad->setDate(QDate::currentDate());
    editcon_fechah->setDate(QDate::currentDate());
    editloc_codigo->setText(gs_loc_codigo);
    editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
}

std::unique_ptr<report::Report> TFRepConduces::generarReporte()
{
    FiltroConduces k;
    k.tdo = edittdo_codigo->text().trimmed();
    k.desde = editcon_numerod->text();
    k.hasta = editcon_numeroh->text();
    k.fechaDesde = fechaCriterio(editcon_fechad, "Desde Fecha");
    k.fechaHasta = fechaCriterio(editcon_fechah, "Hasta Fecha");
    k.clt = editclt_codigo->text().trimmed();
    k.loc = editloc_codigo->text().trimmed();
    k.art = editart_codigo->text().trimmed();
    // A typed location that the user may not see ends the report before a query is built.
    if (!k.loc.isEmpty() && !ValidarAccesoLocalidad(k.loc)) throw db::Error(QString());

    db::Connection& c = fdatamodulo->principal();
    auto q = ConsultaConduces(c, k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosConduces);
    EncabezadoReporte e = encabezado("Relacion de Conduces");
    e.lineas << lineaPeriodo(editcon_fechad, editcon_fechah, " ");
    // The series choice affects the layout only; it is not part of the filter given to the query.
    return ReporteConduces(filas, e, cbIncluirSerie->isChecked());
}
