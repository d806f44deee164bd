/*
 * Lets the user list pending collector batches by type, number, date and collector, and post or
 * reject the ones chosen. The base screen calls the overrides: leerPendientes reads the batches
 * with their lines, and the celdas methods format them for the two grids. Posting depends on a
 * receipt document type being set up, which verificarActualizacion checks and actualizarDocumento
 * then uses through the same accounts record. The work on the data itself is done by the functions
 * of cobradores_reglas.
 */
#include "receivables/screens/ucxcproactualizarrecibocobradores.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/salidas.h"
#include "receivables/cobradores_reglas.h"

TFcxcproActualizarReciboCobradores::TFcxcproActualizarReciboCobradores(QWidget* parent)
    : TFproActualizacionBase("FcxcproActualizarReciboCobradores",
                             "Actualización de Recibos por Cobradores",
                             "FcxcproActualizarReciboCobradores", parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editcxc_codigod = f.edit("Desde Número", "editcxc_codigod", {.width = 100, .maxLength = 9});
    editcxc_codigoh = f.edit("Hasta Número", "editcxc_codigoh", {.width = 100, .maxLength = 9});
    editcxc_Fechad = f.date("Desde Fecha", "editcxc_Fechad", {.width = 100});
    editcxc_fechah = f.date("Hasta Fecha", "editcxc_fechah", {.width = 100});
    editcob_codigo = f.edit("Cobrador", "editcob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 250});
    // These five batch headings and nine line headings must keep the order of the values returned
    // by celdasDocumento and celdasDetalle.
    terminarDiseno({"Tipo", "No Recibo", "Cobrador", "Fecha", "Monto"},
                   {"# Manual", "Cliente", "Tipo", "Número", "# Cuota", "Cargo", "Descto",
                    "Aplicado", "FPA"});
    renumerarAlRechazar = false;
    tituloPreguntas = QStringLiteral("Confirmación");
    textosActualizacion.desea = "Desea actualizar este documento ?";
    textosActualizacion.seguro = "Esta seguro(a) ?";
    // No article is reported by this screen: actualizarDocumento ignores that argument.
    textosActualizacion.conArticulo = false;
    textosActualizacion.alNegar = "Proceso Cancelado";
    textosRechazo.desea = "Desea rechazar este documento ?";
    textosRechazo.seguro = "Esta seguro(a) ?";
    textosRechazo.alNegar = "Proceso Cancelado";
    ui::onExit(edittdo_codigo, [this] {
        editDocumento->clear();
        if (!edittdo_codigo->text().trimmed().isEmpty())
            editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo->text().trimmed()));
    });
    // Clearing first keeps the name of an earlier collector from staying beside a blank code.
    ui::onExit(editcob_codigo, [this] {
        editCobrador->clear();
        if (!editcob_codigo->text().trimmed().isEmpty())
            editCobrador->setText(BuscarCobrador(editcob_codigo->text().trimmed()));
    });
}

QList<db::Row> TFcxcproActualizarReciboCobradores::leerPendientes()
{
    CriterioLotesCobrador k;
    k.tdo = edittdo_codigo->text().trimmed();
    // Blank text converts to 0, here and for the upper limit.
    k.desde = editcxc_codigod->text().trimmed().toLongLong();
    k.hasta = editcxc_codigoh->text().trimmed().toLongLong();
    k.fechaDesde = editcxc_Fechad->date();
    k.fechaHasta = editcxc_fechah->date();
    k.cob = editcob_codigo->text().trimmed();
    return LotesCobradorPendientes(Conexion(), k);
}

QStringList TFcxcproActualizarReciboCobradores::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo").trimmed(), QString::number(r.integer("cre_codigo")),
            r.str("cob_nombre").trimmed(), r.date("cre_fecha").toString("dd/MM/yyyy"),
            num::formatearMonto(r.dbl("cre_monto"))};
}

QStringList TFcxcproActualizarReciboCobradores::celdasDetalle(const db::Row& r)
{
    // A batch row with no line item yields no detail cells.
    if (r.isNull("crd_item")) return {};
    // The manual number may be null, and then the cell stays empty, so that it can't be taken for
    // a receipt numbered 0.
    return {r.isNull("crd_numero_manual") ? QString() : QString::number(r.integer("crd_numero_manual")),
            r.str("clt_codigo").trimmed(),
            r.str("tdo_codigo_referencia").trimmed(),
            QString::number(r.integer("cxc_codigo_referencia")),
            r.str("pag_codigo_referencia").trimmed(),
            num::formatearMonto(r.dbl("crd_cargo_mora")),
            num::formatearMonto(r.dbl("crd_descuento")),
            num::formatearMonto(r.dbl("crd_monto")),
            r.str("fpa_codigo").trimmed()};
}

// An empty string means there is no objection; otherwise the text returned is the reason why
// posting can't go ahead.
QString TFcxcproActualizarReciboCobradores::verificarActualizacion()
{
    if (LeerCuentasLoteCobrador(Conexion()).tdoRecibo.isEmpty()) return kLoteCobradorSinRecibo;
    return {};
}

// Returns true whenever the posting call comes back, so a failure can reach the base only as an
// exception. The accounts are read again for each batch, so a change to the setup between two
// batches applies to the second.
bool TFcxcproActualizarReciboCobradores::actualizarDocumento(const QString& tdo, qint64 numero,
                                                             QString*)
{
    ActualizarLoteCobrador(Conexion(), LeerCuentasLoteCobrador(Conexion()), tdo, numero);
    return true;
}

void TFcxcproActualizarReciboCobradores::rechazarDocumentos(const QList<QPair<QString, qint64>>& lotes)
{
    // All the chosen batches go in one call; those it returns are listed after the message,
    // separated by commas.
    const QStringList dejados = RechazarLotesCobrador(Conexion(), lotes);
    if (!dejados.isEmpty()) ui::informar(kLoteCobradorNoEncontrado + " " + dejados.join(", "));
}
