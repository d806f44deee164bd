/*
 * Searches the pending supplier invoices by type, number, date and supplier, lists them, and posts
 * or rejects the chosen ones. The base class drives the sequence; the overrides here supply the
 * query, the text of each row and the calls that change the invoice. There is no detail list, so
 * its tab is hidden and its headings are empty.
 */
#include "purchasing/screens/uproactualizacionfacturascxp.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/textos.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Tells an empty date from a wrong one: blank gives a null QDate, while text that is not a date
// throws with the field's label and so stops the search before the query runs.
QDate fechaCampo(const ui::DateEdit* e, const QString& nombre)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) throw Rechazo("La fecha de \"" + nombre + "\" no es válida.");
    return d;
}

}  // namespace

TFproActualizacionFacturasCxp::TFproActualizacionFacturasCxp(QWidget* parent)
    : TFproActualizacionBase("FproActualizacionFacturasCxp", "Actualización de Facturas (CXP)",
                             "FproActualizacionFacturasCxp", parent)
{
    ui::Fields& f = criterio();
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editcxc_codigod = f.edit("Desde Número", "editcxc_codigod", {.width = 100, .maxLength = 10});
    editcxc_codigoh = f.edit("Hasta Número", "editcxc_codigoh", {.width = 100, .maxLength = 10});
    editcxc_Fechad = f.date("Desde Fecha", "editcxc_Fechad", {.width = 100});
    editcxc_fechah = f.date("Hasta Fecha", "editcxc_fechah", {.width = 100});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editsuplidor = f.beside("editsuplidor", {.readOnly = true, .width = 250});
    // Seven headings, matched by position with the cells of celdasDocumento. The empty second list
    // goes with celdasDetalle, which returns no cells.
    terminarDiseno({"Tipo", "Número", "Pag", "Fecha", "Suplidor", "Nombre del Suplidor",
                    "Monto Neto"},
                   {});
    pcPrincipal->setTabText(1, "Facturas");
    // Hidden rather than removed, so the tab indexes stay as they were.
    pcPrincipal->setTabVisible(2, false);
    pcPrincipal->setStyleSheet("QTabWidget::pane { background: #A6CAF0; }");
    mmConcepto->hide();
    verificarMetodoCosto = false;
    tituloPreguntas = ui::kConfirmacion;
    textosActualizacion.desea = "Desea actualizar este documento ?";
    textosActualizacion.seguro = "Esta seguro(a) ?";
    textosActualizacion.cancelado = "Proceso Cancelado debido al siguiente mensaje: ";
    // actualizarDocumento ignores its article argument, so a failed posting has no article to name
    // in the message.
    textosActualizacion.conArticulo = false;
    textosActualizacion.alNegar = "Proceso Cancelado";
    textosRechazo.desea = "Desea rechazar este documento ?";
    textosRechazo.seguro = "Esta seguro(a) ?";
    textosRechazo.cancelado = "Proceso Cancelado. ";
    textosRechazo.alNegar = "Proceso Cancelado";
    ui::onExit(edittdo_codigo, [this] {
        editDocumento->clear();
        if (!edittdo_codigo->text().trimmed().isEmpty())
            editDocumento->setText(BuscarTipoDocumentoEdit(edittdo_codigo));
    });
    // Clearing first keeps the previous supplier's name from standing beside a new or emptied
    // code.
    ui::onExit(editsup_codigo, [this] {
        editsuplidor->clear();
        if (!editsup_codigo->text().trimmed().isEmpty())
            editsuplidor->setText(BuscarSuplidor(editsup_codigo->text().trimmed()));
    });
}

// No field is required here, not even the document type. The type and supplier codes are trimmed;
// the two numbers go as typed.
QList<db::Row> TFproActualizacionFacturasCxp::leerPendientes()
{
    CriterioFacturasCxp k;
    k.tdo = edittdo_codigo->text().trimmed();
    k.desdeNumero = editcxc_codigod->text();
    k.hastaNumero = editcxc_codigoh->text();
    k.desdeFecha = fechaCampo(editcxc_Fechad, "Desde Fecha");
    k.hastaFecha = fechaCampo(editcxc_fechah, "Hasta Fecha");
    k.sup = editsup_codigo->text().trimmed();
    return BuscarFacturasCxpPendientes(Conexion(), k);
}

// The "Pag" column shows fcp_cantidad_cuotas, the number of instalments.
QStringList TFproActualizacionFacturasCxp::celdasDocumento(const db::Row& r)
{
    return {r.str("tdo_codigo"),
            QString::number(r.integer("fcp_codigo")),
            QString::number(r.integer("fcp_cantidad_cuotas")),
            r.date("fcp_fecha").toString("dd/MM/yyyy"),
            r.str("sup_codigo"),
            r.str("sup_nombre"),
            FormatearNumero(r.dbl("fcp_monto"), "#,###,##0.00")};
}

// Only PosteoCxp::Actualizado is reported as success; any other result returns false.
bool TFproActualizacionFacturasCxp::actualizarDocumento(const QString& tdo, qint64 fcp, QString*)
{
    return ActualizarFacturaCxp(Conexion(), tdo, fcp) == PosteoCxp::Actualizado;
}

// The whole selection goes down in one call, unlike posting, which takes one invoice at a time.
void TFproActualizacionFacturasCxp::rechazarDocumentos(
    const QList<QPair<QString, qint64>>& documentos)
{
    RechazarFacturasCxp(Conexion(), documentos);
}
