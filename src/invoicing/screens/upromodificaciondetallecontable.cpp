/*
 * Adds a mass recalculation to the inherited screen for editing accounting lines: an end date, a
 * Recalcular button and a progress bar. The base class supplies the other fields and is set up
 * through the description passed to its constructor. btnRecalcularClick checks the fields, asks
 * for confirmation, builds a filter and hands it to RecalcularDetalleContable, which reports its
 * progress back through a callback.
 */
#include "invoicing/screens/upromodificaciondetallecontable.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "invoicing/recalculodetalle.h"
#include "platform/db/error.h"
#include "platform/db/row.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

// One lines table serves two kinds of document, so the description names both source tables, each
// with its own number and date columns: fac_codigo and fac_fecha for invoices, dev_codigo and
// dev_fecha for returns.
TFProModificacionDetalleContable::TFProModificacionDetalleContable(QWidget* parent)
    : TFormaModificaDetalleContable(
          {.nombre = "FProModificacionDetalleContable",
           .titulo = "Modificación Detalle Contable por Factura",
           .tabla = {"facturas_detalle_contable",
                     "fac_codigo",
                     {{"facturas", "fac_codigo", "fac_fecha", {}},
                      {"devoluciones_ventas", "dev_codigo", "dev_fecha", {}}}},
           .localidadTecleada = true,
           .fechaEditable = true,
           .mostrarLineasCerradas = false,
           .preguntarSinLineas = false,
           .errorGrabar = "Ha ocurrido un error desconocido durante el proceso."},
          parent)
{
    editfechafin = campos().date("Fecha Fin", "editfechafin");
    btnRecalcular = new QPushButton("Recalcular", this);
    btnRecalcular->setObjectName("btnRecalcular");
    // Index 1 makes it the second item of the button row that the base constructor has already
    // built.
    botones()->insertWidget(1, btnRecalcular);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);
    // The cast is not checked at run time: it relies on the base constructor having installed a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(Gauge1);
    connect(btnRecalcular, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnRecalcularClick(); }); });
}

void TFProModificacionDetalleContable::btnRecalcularClick()
{
    Gauge1->setValue(0);
    // Puts the cursor in the offending field and then throws, so the checks below stop at the
    // first problem, in the order they are written.
    auto falta = [](QWidget* campo, const QString& mensaje) {
        campo->setFocus();
        throw db::Error(mensaje);
    };
    if (editloc_codigo->text().trimmed().isEmpty()) falta(editloc_codigo, "Debe digitar una localidad");
    if (editTdo_codigo->text().trimmed().isEmpty()) falta(editTdo_codigo, "Debe digitar un tipo de documento");
    if (editfac_fecha->isBlank()) falta(editfac_fecha, "Debe digitar una fecha de inicio");
    if (editfechafin->isBlank()) falta(editfechafin, "Debe digitar una fecha final");
    for (ui::DateEdit* fecha : {editfac_fecha, editfechafin})
        if (!fecha->date().isValid()) falta(fecha, "La fecha no es válida.");
    if (!ui::confirmarDosVeces(
            "Desea generar el detalle contable para las facturas según el filtro indicado?",
            "Está seguro(a) de generar el detalle contable para las facturas según el filtro indicado?",
            false))
        return;
    db::Row tipo;
    BuscarTipoDocumentoEdit(editTdo_codigo->text().trimmed(), &tipo);
    FiltroRecalculoDetalle f;
    f.loc_codigo = editloc_codigo->text().trimmed();
    f.tdo_codigo = editTdo_codigo->text().trimmed();
    // toLongLong gives 0 for a blank or non-numeric invoice number, so the filter carries 0 when
    // no document is named.
    f.numero = editfac_codigo->text().trimmed().toLongLong();
    f.desde = editfac_fecha->date();
    f.hasta = editfechafin->date();
    // True just for a type that was found and whose tdo_tipo is FT; an unknown type leaves the row
    // empty and gives false.
    f.facturas = !tipo.isEmpty() && tipo.str("tdo_tipo").trimmed() == "FT";
    try {
        RecalcularDetalleContable(fdatamodulo->principal(), f, [this](int hechos, int total) {
            // The maximum goes first because QProgressBar ignores a value outside its range: with
            // the default maximum of 100, step 150 of 300 would not show.
            Gauge1->setMaximum(total);
            Gauge1->setValue(hechos);
        });
    } catch (const db::Error& e) {
        Gauge1->setValue(0);
        // The "no records" message is recognised by its text and passed on unchanged; other
        // database errors get the "Proceso cancelado" prefix. Both leave the bar at zero.
        if (e.text() == kRecalculoSinRegistros) throw;
        throw db::Error("Proceso cancelado debido al siguiente mensaje: " + e.text());
    }
    ui::informar("Proceso terminado satisfactoriamente.");
    Gauge1->setValue(0);
}
