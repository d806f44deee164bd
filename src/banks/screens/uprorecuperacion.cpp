/*
 * Looks up a voided bank transaction by bank, account, type and number, shows its data and
 * recovers it once the user has confirmed twice. The state that ties the steps together is
 * mostrada_, the key of the transaction on screen. Leaving the number field sets it after a
 * successful read, any real change of the key empties it, and the recover button does nothing
 * without it. What is recovered is therefore what the user was shown.
 */
#include "banks/screens/uprorecuperacion.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "banks/screens/uproactualizartransaccionesbanco.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

// Builds the form, connects the handlers and loads the defaults last. Setting the default codes
// already fires claveCambiada, which returns at once because nothing is shown yet.
TFproRecuperacion::TFproRecuperacion(QWidget* parent)
    : ui::ChildWindow("FproRecuperacion", parent)
{
    setWindowTitle("Recuperacion de Transacciones Nulas");
    auto* panel = new QWidget;
    ui::Fields f(panel);
    const ui::EditOptions nombre{.readOnly = true, .width = 250};
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("No. Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    auto* caja = new QGroupBox("Tipo TRS");
    caja->setObjectName("rgTipo");
    rgTipo = GrupoTiposBanco(caja, {"Cheque", "Deposito", "Debito", "Credito", "Transf."}, 5);
    f.label(QString());
    f.add(caja, 2);
    editbat_numero = f.edit("Número", "editbat_numero", {.width = 100, .maxLength = 9, .right = true});
    // Nine digits at most, matching the field's length; 999999999 still fits the int that
    // QIntValidator works with.
    editbat_numero->setValidator(new QIntValidator(0, 999999999, editbat_numero));
    editbat_fecha = f.edit("Fecha", "editbat_fecha", {.readOnly = true, .width = 100});
    editbat_monto = f.edit("Monto", "editbat_monto", {.readOnly = true, .width = 120, .right = true});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo", {.readOnly = true, .width = 100});
    editbat_beneficiario = f.edit("Beneficiario", "editbat_beneficiario",
                                  {.readOnly = true, .width = 300});
    f.stretch();
    btnActualizar = new QPushButton("Recurperar");
    btnActualizar->setObjectName("btnActualizar");
    btnLimpiar = new QPushButton("Limpiar");
    btnLimpiar->setObjectName("btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnActualizar);
    botones->addWidget(btnLimpiar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel, 1);
    l->addLayout(botones);
    resize(560, 360);

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    ui::onExit(editbat_numero, [this] { editbat_numeroExit(); });
    // All four parts of the key are watched, these three fields and the type group below, so data
    // on screen can't outlive the key it was read with.
    for (QLineEdit* e : {editban_codigo, editcta_numero, editbat_numero})
        connect(e, &QLineEdit::textChanged, this, [this] { claveCambiada(); });
    connect(rgTipo, &QButtonGroup::idToggled, this, [this] { claveCambiada(); });
    connect(btnActualizar, &QPushButton::clicked, this, [this] { btnActualizarClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    valoresIniciales();
}

// The child widgets are destroyed later, by the base class, when mostrada_ is already gone.
// Cutting the handlers here keeps a late signal or loss of focus from running code on a
// half-destroyed screen.
TFproRecuperacion::~TFproRecuperacion()
{
    disconnectHandlers();
    ui::dropExitHandlers(this);
}

// Without a data module, or without a default bank, the fields stay empty. The bank is set before
// the account because the account's description is looked up under it. Each lookup has its own
// guard, so trouble with the bank doesn't keep the account from being filled.
void TFproRecuperacion::valoresIniciales()
{
    if (!fdatamodulo) return;
    const DefectosLocalidadBanco d = LeerDefectosLocalidadBanco(Conexion(), gs_cia_codigo,
                                                                gs_loc_codigo);
    if (!d.existe || d.ban_codigo.isEmpty()) return;
    editban_codigo->setText(d.ban_codigo);
    ui::guarded([this] { editban_codigoExit(); });
    editcta_numero->setText(d.cta_numero);
    ui::guarded([this] { editcta_numeroExit(); });
}

// The key as the screen holds it now, with spaces trimmed. A blank or unreadable number gives 0.
ClaveTransaccionBanco TFproRecuperacion::clave() const
{
    return {editban_codigo->text().trimmed(), editcta_numero->text().trimmed(),
            CodigoTipoBanco(rgTipo), editbat_numero->text().trimmed().toLongLong()};
}

// Forgets the key and empties the data fields together, so neither is left without the other.
void TFproRecuperacion::limpiarMostrada()
{
    mostrada_.reset();
    for (QLineEdit* e : {editbat_fecha, editbat_monto, editsup_codigo, editbat_beneficiario})
        e->clear();
}

// Compares values, not text, so an edit that leaves the key the same keeps the data. With check 12
// shown, typing "012" still gives 12 and nothing is cleared; typing "123" clears it.
void TFproRecuperacion::claveCambiada()
{
    if (!mostrada_) return;
    const ClaveTransaccionBanco k = clave();
    if (k.ban_codigo == mostrada_->ban_codigo && k.cta_numero == mostrada_->cta_numero &&
        k.bat_tipo == mostrada_->bat_tipo && k.bat_numero == mostrada_->bat_numero)
        return;
    limpiarMostrada();
}

// Also leaves the trimmed code in the global gs_ban_codigo, empty or not. The name is cleared
// first so a failed lookup doesn't leave the previous one.
void TFproRecuperacion::editban_codigoExit()
{
    editbanco->clear();
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!gs_ban_codigo.isEmpty()) editbanco->setText(BuscarBanco(gs_ban_codigo));
}

void TFproRecuperacion::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (!cta.isEmpty())
        editcta_descripcion->setText(BuscarCuentaBanco(editban_codigo->text().trimmed(), cta));
}

// Reads the transaction when the user leaves the number. Bank and account are required before the
// number is looked at, so even a blank number is refused without them. A blank number with both
// present just clears the data.
void TFproRecuperacion::editbat_numeroExit()
{
    if (editban_codigo->text().trimmed().isEmpty()) {
        editban_codigo->setFocus();
        throw Rechazo(kBcoFaltaBanco);
    }
    if (editcta_numero->text().trimmed().isEmpty()) {
        editcta_numero->setFocus();
        throw Rechazo(kBcoFaltaCuentaBusqueda);
    }
    limpiarMostrada();
    if (editbat_numero->text().trimmed().isEmpty()) return;
    try {
        const ClaveTransaccionBanco k = clave();
        const TransaccionNula n = LeerTransaccionNula(Conexion(), k);
        editbat_fecha->setText(n.fecha.toString("dd/MM/yyyy"));
        editbat_monto->setText(num::formatear(n.monto, "###,###,##0.00"));
        editsup_codigo->setText(n.sup_codigo);
        editbat_beneficiario->setText(n.beneficiario);
        // Set last, once the read has succeeded and the fields are filled. If the read throws,
        // mostrada_ stays empty and the recover button has nothing to act on.
        mostrada_ = k;
    } catch (const Rechazo&) {
        editbat_numero->setFocus();
        throw;
    }
}

// Works on the stored key, not on the fields, and only after both questions are accepted. A
// database error is shown and ends the method, so the success notice appears only when the
// recovery has returned normally.
void TFproRecuperacion::btnActualizarClick()
{
    if (!mostrada_) return;
    if (!ui::confirmarDosVeces("¿Desea RECUPERAR este cheque.?",
                               "¿Está seguro(a) de RECUPERAR este cheque.?", true, "Confirmación"))
        return;
    try {
        RecuperarTransaccionBanco(Conexion(), *mostrada_);
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso Cancelado debito al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso Terminado Satisfactoriamente.");
}

// Clearing a key field fires textChanged, so claveCambiada also drops the stored key. The default
// bank and account are not loaded again; only the constructor does that.
void TFproRecuperacion::btnLimpiarClick()
{
    LimpiarControles(this);
}
