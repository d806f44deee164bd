/*
 * Supplies the liquidation side of a shared screen that lists pending documents and posts or
 * rejects the marked ones. The base class drives the run through the overrides here: the list is
 * read from the criteria, verificarActualizacion guards the start of posting, actualizarDocumento
 * posts one document, and trasActualizacion reports at the end. The posting rules themselves are
 * in the liqimp functions. alertas_ is the state shared by these steps, so it is emptied before a
 * run and again after it has been shown.
 */
#include "purchasing/screens/uliqactualizarrechazar.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "purchasing/liquidacion_posteo.h"

namespace {

// A blank field becomes a null QDate, meaning that no bound was typed; other text is left to
// FechaDeTexto to convert.
QDate fechaActLiq(const ui::DateEdit* e)
{
    return e->text().trimmed().isEmpty() ? QDate() : FechaDeTexto(e->text().trimmed());
}

}  // namespace

TFliqActualizarRechazar::TFliqActualizarRechazar(QWidget* parent)
    : TFproActualizacionBase("FliqActualizarRechazar", "Actualizar o Rechazar Liquidación",
                             "FproActualizacionMovimientos", parent)
{
    ui::Fields& f = criterio();
    f.label("Numero");
    edidliq_numero = f.edit("Desde", "edidliq_numero", {.width = 100, .right = true});
    edihliq_numero = f.edit("Hasta", "edihliq_numero", {.width = 100, .right = true});
    f.label("Fecha");
    edidliq_fecha = f.date("Desde", "edidliq_fecha", {.width = 100});
    edihliq_fecha = f.date("Hasta", "edihliq_fecha", {.width = 100});
    editalm_codigo = f.edit("Almacén", "editalm_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 250});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editSuplidor = f.beside("editSuplidor", {.readOnly = true, .width = 250});
    // Six headings for the documents and six for their lines, in the order in which
    // celdasDocumento and celdasDetalle return their cells.
    terminarDiseno({"Tipo", "Número", "Fecha", "Suplidor", "Nombre Suplidor", "Almacén"},
                   {"Número", "Artículo", "Descripción del Artículo", "Cantidad", "Costo U",
                    "Importe"});
    renumerarAlRechazar = false;
    // The questions and closing messages used by the shared screen are set here, so that they
    // speak of liquidations. Posting and rejecting have a set each.
    textosActualizacion.desea = "Desea actualizar esta Liquidación ?";
    textosActualizacion.seguro = "Está seguro(a) de actualizar esta Liquidación ?";
    textosActualizacion.terminado = liqimp::kLiqPosteoTerminado;
    textosActualizacion.cancelado = "Proceso Cancelado.";
    textosActualizacion.conArticulo = false;
    textosActualizacion.alNegar = "Proceso Cancelado.!";
    textosRechazo.desea = "Desea Rechazar esta Liquidación ?";
    textosRechazo.seguro = "Está seguro(a) de Rechazar esta Liquidación ?";
    textosRechazo.cancelado = "Proceso Cancelado.";
    textosRechazo.terminado = "Proceso Terminado Satisfactoriamente.";
    // The name is cleared first, so that a blank or refused code does not leave the previous
    // warehouse showing.
    ui::onExit(editalm_codigo, [this] {
        editAlmacen->clear();
        if (!editalm_codigo->text().trimmed().isEmpty())
            editAlmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
    });
    ui::onExit(editsup_codigo, [this] {
        editSuplidor->clear();
        if (!editsup_codigo->text().trimmed().isEmpty())
            editSuplidor->setText(BuscarSuplidorEdit(editsup_codigo));
    });
}

// The number bounds go on as typed text and only the dates are converted here, so judging the
// numbers is left to the query function.
QList<db::Row> TFliqActualizarRechazar::leerPendientes()
{
    liqimp::CriterioLiquidaciones k;
    k.desdeNumero = edidliq_numero->text();
    k.hastaNumero = edihliq_numero->text();
    k.desdeFecha = fechaActLiq(edidliq_fecha);
    k.hastaFecha = fechaActLiq(edihliq_fecha);
    k.alm = editalm_codigo->text();
    k.sup = editsup_codigo->text();
    return liqimp::BuscarLiquidacionesPendientes(Conexion(), k);
}

QStringList TFliqActualizarRechazar::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo").trimmed(),
            QString::number(r.integer("liq_numero")),
            r.date("liq_fecha").toString("dd/MM/yyyy"),
            r.str("sup_codigo").trimmed(),
            r.str("sup_nombre").trimmed(),
            r.str("alm_codigo").trimmed()};
}

QStringList TFliqActualizarRechazar::celdasDetalle(const db::Row& r)
{
    return {QString::number(r.integer("liq_numero")),
            r.str("art_codigo").trimmed(),
            r.str("art_descripcion").trimmed(),
            FormatearNumero(r.dbl("lid_cantidad"), "#,0.00"),
            FormatearNumero(r.dbl("lid_costo_unitario"), "#,0.00"),
            FormatearNumero(r.dbl("lid_total"), "#,0.00")};
}

// A non-empty result is the reason why posting may not start, and an empty one lets it go on. The
// costing parameter has to be loaded by then. Clearing alertas_ here keeps warnings of an earlier
// run out of this one.
QString TFliqActualizarRechazar::verificarActualizacion()
{
    if (gs_costo_utilizado.trimmed().isEmpty())
        return QStringLiteral("No se han definido los parámetros.!");
    alertas_.clear();
    return {};
}

// Posts a single liquidation. Any result other than Actualizado counts as not posted. alertas_ is
// handed over by pointer and not cleared in between, so the warnings of several liquidations add
// up during the run.
bool TFliqActualizarRechazar::actualizarDocumento(const QString& tdo, qint64 numero,
                                                  QString* articulo)
{
    return liqimp::ActualizarLiquidacion(Conexion(), tdo, numero, &alertas_, articulo) ==
           Posteo::Actualizado;
}

// Unlike posting, which goes one document at a time, a rejection passes the whole list in one
// call.
void TFliqActualizarRechazar::rechazarDocumentos(
    const QList<QPair<QString, qint64>>& liquidaciones)
{
    liqimp::RechazarLiquidaciones(Conexion(), liquidaciones);
}

void TFliqActualizarRechazar::trasActualizacion()
{
    // Stock left short by an entry is worth knowing, never a reason to stop it.
    if (!alertas_.isEmpty()) ui::advertir(alertas_.join('\n'));
    // Emptied once shown, so that the same warnings do not come up a second time.
    alertas_.clear();
}
