/*
 * Lets the user list pending invoices and payment agreements by type, number, date and client, and
 * post or reject the ones chosen. The constructor lays out the criteria fields and sets the
 * switches and texts that the base screen works with. After that the base drives everything
 * through the overrides: leerPendientes turns the fields into a query, the two celdas methods turn
 * a row into grid text, and actualizarDocumento and rechazarDocumentos pass the documents on to
 * facturascxc. The class keeps no state of its own besides the widgets.
 */
#include "receivables/screens/ucxcproactualizacionfacturas.h"

#include <QIntValidator>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/actualizacioncxc.h"
#include "receivables/facturascxc.h"

TFcxcProActualizacionFacturas::TFcxcProActualizacionFacturas(QWidget* parent)
    : TFproActualizacionBase("FcxcProActualizacionFacturas", "Actualización de Facturas/Acuerdos de Pago",
                             "FcxcProActualizacionFacturas", parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editcxc_codigod = f.edit("Desde Número", "editcxc_codigod", {.width = 100, .maxLength = 9});
    editcxc_codigoh = f.edit("Hasta Número", "editcxc_codigoh", {.width = 100, .maxLength = 9});
    // The limit of nine digits fits the 32-bit int that QIntValidator works with. Each validator
    // is a child of its edit and is destroyed with it.
    for (QLineEdit* e : {editcxc_codigod, editcxc_codigoh}) e->setValidator(new QIntValidator(0, 999999999, e));
    editcxc_Fechad = f.date("Desde Fecha", "editcxc_Fechad", {.width = 100});
    editcxc_fechah = f.date("Hasta Fecha", "editcxc_fechah", {.width = 100});
    editclt_codigo = f.edit("Cliente", "editclt_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editCliente = f.beside("editCliente", {.readOnly = true, .width = 250});
    terminarDiseno({"Tipo", "Número", "Pag", "Fecha", "Cliente", "Nombre Cliente", "Monto Neto", "", ""},
                   {"Numero Cuota", "Fecha Vence", "Monto Cuota"});
    // The replaced document of an agreement travels with the row, out of sight.
    sgTransacciones->setColWidth(8, 0);
    sgTransacciones->setColWidth(9, 0);
    sgTransacciones->setColumnHidden(8, true);
    sgTransacciones->setColumnHidden(9, true);
    verificarMetodoCosto = false;
    renumerarAlRechazar = false;
    tituloPreguntas = QStringLiteral("Confirmación");
    textosActualizacion.desea = "Desea actualizar este documento ?";
    textosActualizacion.seguro = "Esta seguro(a) ?";
    textosActualizacion.alNegar = "Proceso Cancelado";
    textosActualizacion.cancelado = "Proceso Cancelado debido al siuiente mensaje: ";
    // Goes with actualizarDocumento, which never fills in its articulo argument.
    textosActualizacion.conArticulo = false;
    textosRechazo.desea = "Desea rechazar este documento ?";
    textosRechazo.seguro = "Esta seguro(a) ?";
    textosRechazo.alNegar = "Proceso Cancelado";
    textosRechazo.cancelado = "Proceso Cancelado. ";
    // The description is cleared before the lookup, so an emptied code doesn't keep the name of
    // the previous one. The client handler below works the same way.
    ui::onExit(edittdo_codigo, [this] {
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

QList<db::Row> TFcxcProActualizacionFacturas::leerPendientes()
{
    CriterioPendientesCxc k;
    k.tdo = edittdo_codigo->text().trimmed();
    // A blank number field gives 0 here, and so does the upper limit below.
    k.desde = editcxc_codigod->text().trimmed().toLongLong();
    k.hasta = editcxc_codigoh->text().trimmed().toLongLong();
    k.fechaDesde = editcxc_Fechad->date();
    k.fechaHasta = editcxc_fechah->date();
    k.clt = editclt_codigo->text().trimmed();
    return FacturasCxcPendientes(Conexion(), k);
}

// Gives nine values in the order of the nine headings passed to terminarDiseno; a change to one
// list needs the same change in the other. The last two fill the untitled columns.
QStringList TFcxcProActualizacionFacturas::celdasDocumento(const db::Row& r)
{
    // A reference of 0 or less is shown as an empty cell: 45 gives "45", 0 gives "".
    const qint64 referencia = r.integer("cxc_codigo_referencia");
    return {r.str("tdo_codigo").trimmed(),
            QString::number(r.integer("fcc_codigo")),
            QString::number(r.integer("fcc_cantidad_cuotas")),
            r.date("fcc_fecha").toString("dd/MM/yyyy"),
            r.str("clt_codigo").trimmed(),
            QString(r.str("clt_nombres").trimmed() + " " + r.str("clt_apellidos").trimmed()).trimmed(),
            num::formatear(r.dbl("fcc_monto"), "#,###,##0.00"),
            r.str("tdo_codigo_referencia").trimmed(),
            referencia > 0 ? QString::number(referencia) : QString()};
}

QStringList TFcxcProActualizacionFacturas::celdasDetalle(const db::Row& r)
{
    // A row without an instalment number has no detail to show, so the list is returned empty
    // instead of with blank or zero cells.
    if (r.isNull("fcd_cuota_numero")) return {};
    return {r.str("fcd_cuota_numero_s").trimmed(), r.date("fcd_fecha_vence").toString("dd/MM/yyyy"),
            num::formatear(r.dbl("fcd_monto_cuota"), "#,###,##0.00")};
}

// The result of the posting goes back to the base unchanged.
bool TFcxcProActualizacionFacturas::actualizarDocumento(const QString& tdo, qint64 numero, QString*)
{
    return ActualizarFacturaCxc(Conexion(), tdo, numero);
}

void TFcxcProActualizacionFacturas::rechazarDocumentos(const QList<QPair<QString, qint64>>& documentos)
{
    // The rejection takes the whole selection in one call. The documents it returns are named
    // together in a single message, and an empty list shows nothing.
    const QStringList dejados = RechazarFacturasCxc(Conexion(), documentos);
    if (!dejados.isEmpty()) ui::informar(kNoPendientesCxc + dejados.join(", "));
}
