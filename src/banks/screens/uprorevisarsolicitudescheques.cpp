/*
 * Collects the criteria for the report that reviews check requests and builds it. Bank and account
 * are required; the other criteria are passed on as entered. The base class provides the field
 * layout, the options and the clearing, while this class fills in the default bank and account,
 * looks up names as fields are left, and turns the fields into one criteria object. A missing
 * criterion or an empty result ends in a Rechazo instead of a report.
 */
#include "banks/screens/uprorevisarsolicitudescheques.h"

#include <QLineEdit>

#include "banks/reports/repsolicitudcheques.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"


TFProRevisarSolicitudesCheques::TFProRevisarSolicitudesCheques(QWidget* parent)
    : TFRepCriterios("FProRevisarSolicitudesCheques", "Revisar Solicitudes de Cheques", parent)
{
    ui::Fields& f = campos();
    const ui::EditOptions nombre{.readOnly = true, .width = 260};
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("No. Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editbat_codigod = f.edit("Número de Solicitud Desde", "editbat_codigod",
                             {.width = 90, .maxLength = 9, .right = true});
    editbat_codigoh = f.edit("Hasta", "editbat_codigoh", {.width = 90, .maxLength = 9, .right = true});
    editsup_codigo = f.edit("Beneficiario", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    // Unlike the bank and account names, this one can be edited: its text goes into the criteria
    // as the beneficiary, next to the supplier code.
    editSuplidor = f.beside("editSuplidor", {.width = 260, .maxLength = 100});
    editbat_Fechad = f.date("Fecha de Solicitud Desde", "editbat_Fechad", {.width = 100});
    editbat_Fechah = f.date("Hasta", "editbat_Fechah", {.width = 100});
    editbat_concepto = f.edit("Concepto", "editbat_concepto", {.width = 300, .maxLength = 500});
    // The order matters: generarReporte maps positions 1, 2 and 3 to pending, approved and
    // rejected, and position 0 to all.
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Aprobadas", "Rechazadas"}, 0);

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    limpiarAlActivar();
    resize(620, 420);
}

void TFProRevisarSolicitudesCheques::editban_codigoExit()
{
    // The old name goes first, so a lookup that fails does not leave the name of another bank
    // beside the new code.
    editbanco->clear();
    // The global follows the field even when it is blank, so leaving an empty field empties the
    // global too.
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!gs_ban_codigo.isEmpty()) editbanco->setText(BuscarBanco(gs_ban_codigo));
}

void TFProRevisarSolicitudesCheques::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    // The account is searched within the bank now in the form, so the bank has to be filled in
    // first.
    if (!cta.isEmpty())
        editcta_descripcion->setText(BuscarCuentaBanco(editban_codigo->text().trimmed(), cta));
}

void TFProRevisarSolicitudesCheques::editsup_codigoExit()
{
    editSuplidor->clear();
    const QString codigo = editsup_codigo->text().trimmed();
    // The callback lets the lookup send the focus back to the code field.
    if (!codigo.isEmpty())
        editSuplidor->setText(BuscarSuplidorEdit(codigo, [this] { editsup_codigo->setFocus(); }));
}

// Clears the form but keeps the status and the date range. They are read before the base clears
// and put back afterwards; in the other order they would already be lost.
void TFProRevisarSolicitudesCheques::btnLimpiarClick()
{
    const int estado = opcion("rgEstado");
    const QString desde = editbat_Fechad->text();
    const QString hasta = editbat_Fechah->text();
    TFRepCriterios::btnLimpiarClick();
    setOpcion("rgEstado", estado);
    editbat_Fechad->setText(desde);
    editbat_Fechah->setText(hasta);
}

void TFProRevisarSolicitudesCheques::valoresIniciales()
{
    bat_tipo_ = QStringLiteral("CHK");
    // Without the data module there is no connection to query, so the fields get no defaults.
    if (!fdatamodulo) return;
    db::Query q(fdatamodulo->principal());
    q.sql("select ban_codigo, cta_numero from parametros_bco where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // A company with no row in parametros_bco starts with bank and account not filled in here.
    if (q.isEmpty()) return;
    editban_codigo->setText(q.str("ban_codigo").trimmed());
    // Setting the text in code does not count as leaving the field, so the handler is called to
    // fetch the name. The guard keeps a failed bank lookup from stopping the account below, and
    // the bank goes first because the account lookup reads it.
    ui::guarded([this] { editban_codigoExit(); });
    editcta_numero->setText(q.str("cta_numero").trimmed());
    ui::guarded([this] { editcta_numeroExit(); });
}

std::unique_ptr<report::Report> TFProRevisarSolicitudesCheques::generarReporte()
{
    // The focus is moved before the throw, so the user lands on the field that is missing.
    if (editban_codigo->text().trimmed().isEmpty()) {
        editban_codigo->setFocus();
        throw Rechazo(QStringLiteral("Debe especificar un Banco."));
    }
    if (editcta_numero->text().trimmed().isEmpty()) {
        editcta_numero->setFocus();
        throw Rechazo(QStringLiteral("Debe especificar una Cuenta de Banco."));
    }
    CriterioRevisionSolicitudes k;
    k.ban_codigo = editban_codigo->text();
    k.cta_numero = editcta_numero->text();
    k.numeroDesde = editbat_codigod->text();
    k.numeroHasta = editbat_codigoh->text();
    k.sup_codigo = editsup_codigo->text();
    k.beneficiario = editSuplidor->text();
    k.concepto = editbat_concepto->text();
    k.fechaDesde = editbat_Fechad->date();
    k.fechaHasta = editbat_Fechah->date();
    // Anything outside 1 to 3, including no selection, counts as all requests.
    switch (opcion("rgEstado")) {
    case 1: k.estado = EstadoRevisionSolicitud::Pendientes; break;
    case 2: k.estado = EstadoRevisionSolicitud::Aprobadas; break;
    case 3: k.estado = EstadoRevisionSolicitud::Rechazadas; break;
    default: k.estado = EstadoRevisionSolicitud::Todas; break;
    }
    const report::Data filas = LeerRevisionSolicitudes(fdatamodulo->principal(), k);
    // An empty result is refused here, so no blank report is produced.
    if (filas.isEmpty()) throw Rechazo(QStringLiteral("No se encontraron registros."));
    // The query uses the dates as values, while the report receives them as the text shown in the
    // fields.
    return CrearReporteRevisionSolicitudes(filas, editbat_Fechad->text(), editbat_Fechah->text());
}
