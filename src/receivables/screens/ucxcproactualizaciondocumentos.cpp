/*
 * Fills in the receivables side of a batch screen in which pending documents are listed, then
 * updated or rejected. The constructor lays out the criteria and the grid headings and sets the
 * question texts; the shared flow stays in the base class, which this class serves through its
 * overrides. Criteria go from the edits into a query structure, the rows that come back are turned
 * into cell texts, and the chosen documents are handed to the receivables functions by type and
 * number. No result is kept here: each database call takes the connection from Conexion() at that
 * moment.
 */
#include "receivables/screens/ucxcproactualizaciondocumentos.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/salidas.h"
#include "receivables/actualizacioncxc.h"

TFCxcproActualizacionDocumentos::TFCxcproActualizacionDocumentos(QWidget* parent)
    : TFproActualizacionBase("FCxcproActualizacionDocumentos", "Actualización de Documentos",
                             "FCxcproActualizacionDocumentos", parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editcxc_codigod = f.edit("Desde Número", "editcxc_codigod", {.width = 100, .maxLength = 12});
    editcxc_codigoh = f.edit("Hasta Número", "editcxc_codigoh", {.width = 100, .maxLength = 12});
    editcxc_fechad = f.date("Desde Fecha", "editcxc_fechad", {.width = 100});
    editcxc_fechah = f.date("Hasta Fecha", "editcxc_fechah", {.width = 100});
    editclt_codigo = f.edit("Cliente", "editclt_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editCliente = f.beside("editCliente", {.readOnly = true, .width = 250});
    // The order of these headings is a contract with celdasDocumento (seven cells) and
    // celdasDetalle (six cells), which return their texts by position. Add, drop or move a column
    // in both places together.
    terminarDiseno({"Tipo", "Número", "Pag", "Fecha", "Cliente", "Nombre Cliente", "Monto Neto"},
                   {"Tipo Doc", "Número", "Pagaré", "Cargo", "Monto", "Balance Actual"});
    renumerarAlRechazar = false;
    tituloPreguntas = QStringLiteral("Confirmación");
    textosActualizacion.desea = "Desea actualizar este documento ?";
    textosActualizacion.seguro = "Esta seguro(a) ?";
    textosActualizacion.conArticulo = false;
    textosRechazo.desea = "Desea rechazar este documento ?";
    textosRechazo.seguro = "Esta seguro(a) ?";
    textosRechazo.cancelado = "Proceso Cancelado debido al siguiente error: ";
    ui::onExit(edittdo_codigo, [this] {
        // Clearing first means that leaving the field blank also removes the description of the
        // previous code.
        editDocumento->clear();
        if (!edittdo_codigo->text().trimmed().isEmpty())
            editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo->text().trimmed()));
    });
    ui::onExit(editclt_codigo, [this] {
        editCliente->clear();
        if (!editclt_codigo->text().trimmed().isEmpty())
            editCliente->setText(BuscarCliente(editclt_codigo->text().trimmed()));
    });
}

QList<db::Row> TFCxcproActualizacionDocumentos::leerPendientes()
{
    CriterioPendientesCxc k;
    k.tdo = edittdo_codigo->text().trimmed();
    // toLongLong gives 0 for blank or non-numeric text, so "120" becomes 120 while "" and "12A"
    // both reach the query as 0, with no message to the user.
    k.desde = editcxc_codigod->text().trimmed().toLongLong();
    k.hasta = editcxc_codigoh->text().trimmed().toLongLong();
    k.fechaDesde = editcxc_fechad->date();
    k.fechaHasta = editcxc_fechah->date();
    k.clt = editclt_codigo->text().trimmed();
    return DocumentosPendientesCxc(Conexion(), k);
}

QStringList TFCxcproActualizacionDocumentos::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo").trimmed(),
            QString::number(r.integer("cxc_codigo")),
            r.str("pag_codigo").trimmed(),
            r.date("cxc_fecha").toString("dd/MM/yyyy"),
            r.str("clt_codigo").trimmed(),
            r.str("nombre_cliente").trimmed(),
            num::formatearMonto(r.dbl("cxc_monto_original"))};
}

QStringList TFCxcproActualizacionDocumentos::celdasDetalle(const db::Row& r)
{
    // A row with a null dcc_item carries no detail line, so it yields an empty list instead of six
    // cells of blanks and zeros.
    if (r.isNull("dcc_item")) return {};
    return {r.str("tdo_codigo_referencia").trimmed(),
            QString::number(r.integer("cxc_codigo_referencia")),
            r.str("pag_codigo_referencia").trimmed(),
            num::formatearMonto(r.dbl("dcc_cargo")),
            num::formatearMonto(r.dbl("dcc_monto")),
            num::formatearMonto(r.dbl("dcc_balance_actual"))};
}

// The result is true whenever the call returns, and the message pointer is left untouched, so only
// an exception can tell the caller that the update failed.
bool TFCxcproActualizacionDocumentos::actualizarDocumento(const QString& tdo, qint64 cxc, QString*)
{
    ActualizarDocumentoPendienteCxc(Conexion(), tdo, cxc);
    return true;
}

void TFCxcproActualizacionDocumentos::rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos)
{
    // The call returns the documents it left out; the user hears of them in one message, joined by
    // commas, and a run that leaves none out ends silently.
    const QStringList dejados = RechazarDocumentosCxc(Conexion(), documentos);
    if (!dejados.isEmpty()) ui::informar(kNoPendientesCxc + dejados.join(", "));
}
