/*
 * Takes back the posting of one invoice after showing it and asking for a cause. Leaving the
 * number box loads the invoice, and its state and date decide whether the button can be used. The
 * button then checks the boxes, asks twice and hands the work to DesactualizarFactura. The enabled
 * state of that button is what links the two steps: a failed load, a refused date or a finished
 * reversal turns it off.
 */
#include "invoicing/screens/uprodesactualizacionfacturas.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "invoicing/desactualizacionfactura.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

const QString kCerrarPantalla =
    QStringLiteral("Debe cerrar esta pantalla y abrir nuevamente para continuar.");

// The refusals that speak for themselves; any other failure is shown as the cancellation's cause.
bool rechazoPropio(const QString& texto)
{
    // The comparison is by the whole text. A refusal with anything added to its message would no
    // longer match and would be shown as an error.
    for (const QString& m : {kDesFacturaNoEncontrada, kDesNoActualizada, kDesFechaAnterior,
                             kDesConConduces, kDesSinCausa, kDesBalanceDiferente,
                             kDesConAnticipos})
        if (texto == m) return true;
    return false;
}

}  // namespace

TFProDesActualizacionFacturas::TFProDesActualizacionFacturas(QWidget* parent)
    : ui::ChildWindow("FProDesActualizacionFacturas", parent)
{
    setWindowTitle("Des-Actualizacion de Facturas");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editTdo_codigo = f.edit("Tipo", "editTdo_codigo",
                            {.lookup = true, .upper = true, .hint = "Tipo de Factura.", .width = 60});
    editdocumento = f.beside("editdocumento", {.readOnly = true});
    editfac_codigo =
        f.edit("Número", "editfac_codigo", {.hint = "Número de Factura.", .width = 100});
    editfac_fecha = f.edit("Fecha", "editfac_fecha", {.readOnly = true, .width = 100});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.readOnly = true, .width = 60});
    editmon_tasa = f.beside("editmon_tasa", {.readOnly = true, .width = 80, .right = true});
    EditMontoFactura = f.edit("Monto Factura", "EditMontoFactura",
                              {.readOnly = true, .width = 120, .right = true});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.width = 100});
    // The customer cannot be typed: cargarFactura fills the code, and the name follows from it.
    editclt_codigo->setEnabled(false);
    editcliente = f.beside("editcliente", {.readOnly = true});
    memocausa = f.memo("Causa", "memocausa", 80);

    btnDesactualizar = new QPushButton("Des-Actualizar", this);
    btnDesactualizar->setObjectName("btnDesactualizar");
    btnDesactualizar->setToolTip("Grabar la factura.");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnLimpiar->setToolTip("Limpiar la pantalla.");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnDesactualizar);
    botones->addWidget(btnLimpiar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addStretch(1);
    todo->addLayout(botones);
    resize(560, 360);

    // The type and customer lookups are guarded here, while the number box catches its own
    // database errors because it must also turn the button off.
    ui::onExit(editTdo_codigo, [this] { ui::guarded([this] { editTdo_codigoExit(); }); });
    ui::onExit(editfac_codigo, [this] { editfac_codigoExit(); });
    ui::onExit(editclt_codigo, [this] { ui::guarded([this] { editclt_codigoExit(); }); });
    connect(btnDesactualizar, &QPushButton::clicked, this, [this] { btnDesactualizarClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
}

void TFProDesActualizacionFacturas::editTdo_codigoExit()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) return;
    editdocumento->setText(BuscarTipoDocumento(editTdo_codigo->text().trimmed()));
}

void TFProDesActualizacionFacturas::editclt_codigoExit()
{
    if (editclt_codigo->text().trimmed().isEmpty()) return;
    editcliente->setText(BuscarCliente(editclt_codigo->text().trimmed()));
}

void TFProDesActualizacionFacturas::editfac_codigoExit()
{
    if (editfac_codigo->text().trimmed().isEmpty()) return;
    // A number identifies an invoice only together with its type, so the load waits until there is
    // one.
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un tipo de documento");
        editTdo_codigo->setFocus();
        return;
    }
    try {
        cargarFactura();
    } catch (const db::Error& e) {
        qWarning("Des-actualizacion de facturas: %s", qPrintable(e.text()));
        btnDesactualizar->setEnabled(false);
        ui::informar(kCerrarPantalla);
    }
}

void TFProDesActualizacionFacturas::cargarFactura()
{
    db::Connection& c = fdatamodulo->principal();
    db::Query q(c);
    // Company, location, type and number together form the key, so invoices of other locations are
    // not found. A number that cannot be read as a whole number is searched as 0.
    q.sql("select * from facturas")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", editTdo_codigo->text().trimmed())
        .bind("fac", editfac_codigo->text().trimmed().toLongLong())
        .open();
    if (q.isEmpty()) {
        ui::informar(kDesFacturaNoEncontrada);
        return;
    }
    const db::Row f = q.row();
    editfac_fecha->setText(f.date("fac_fecha").toString("dd/MM/yyyy"));
    editmon_codigo->setText(f.str("mon_codigo").trimmed());
    editmon_tasa->setText(QString::number(f.dbl("mon_tasa"), 'f', 2));
    editclt_codigo->setText(f.str("clt_codigo").trimmed());
    // Setting the code by program does not make the box lose the focus, so the exit handler is
    // called by hand to bring the name.
    editclt_codigoExit();
    // Formatted the English way whatever the workstation's locale: 1234.5 is shown as "1,234.50".
    EditMontoFactura->setText(QLocale(QLocale::English).toString(f.dbl("fac_neto"), 'f', 2));

    // State "A" is the posted one and enables the button directly. In another state the user must
    // both have the permission and answer yes; without the permission the question is not even
    // asked.
    if (f.str("fac_estado").trimmed().toUpper() == "A") {
        btnDesactualizar->setEnabled(true);
    } else {
        ui::informar(kDesNoActualizada);
        btnDesactualizar->setEnabled(PuedeDesactualizarNoActualizada(c) &&
                                     ui::preguntar("Desea continuar de todos modos?"));
    }
    // Comes after the state check on purpose: a refused date disables the button even when the
    // state, or the user's answer, had just enabled it. The refusal is caught here, so its own
    // reason is shown and the invoice stays on screen.
    try {
        ComprobarFechaDesactualizacion(c, editTdo_codigo->text().trimmed(),
                                       editfac_codigo->text().trimmed().toLongLong());
    } catch (const RechazoProceso& e) {
        btnDesactualizar->setEnabled(false);
        ui::informar(e.text());
    }
}

void TFProDesActualizacionFacturas::btnDesactualizarClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un tipo de documento.");
        editTdo_codigo->setFocus();
        return;
    }
    if (editfac_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un numero de factura.");
        editfac_codigo->setFocus();
        return;
    }
    // A cause made only of blanks counts as missing. The text is passed on later exactly as typed,
    // without trimming.
    if (memocausa->toPlainText().trimmed().isEmpty()) {
        ui::informar(kDesSinCausa);
        memocausa->setFocus();
        return;
    }
    // Both questions must be answered yes; otherwise nothing has been touched yet and the screen
    // stays as it is.
    if (!ui::confirmarDosVeces("Desea DesActualizar esta factura?",
                               "Está seguro(a) de DesActualizar esta factura?", false))
        return;
    try {
        DesactualizarFactura(fdatamodulo->principal(), editTdo_codigo->text().trimmed(),
                             editfac_codigo->text().trimmed().toLongLong(),
                             memocausa->toPlainText());
    } catch (const db::Error& e) {
        // A known refusal is shown as plain information. Other failures are shown as an error,
        // with the cancellation text in front of the cause. Either way the button stays enabled,
        // so the user can correct the data and try again.
        if (rechazoPropio(e.text()))
            ui::informar(e.text());
        else
            ui::mostrarError(kDesCancelado + e.text());
        return;
    }
    ui::informar("Proceso Terminado Satisfactoriamente.");
    // Turned off so that a second click does not try to reverse the same invoice again. Loading an
    // invoice decides its state anew.
    btnDesactualizar->setEnabled(false);
}

void TFProDesActualizacionFacturas::btnLimpiarClick()
{
    LimpiarControles(this);
}
