/*
 * Narrows the bank transaction entry to checks and adds the registration date and user to it. The
 * base class does the loading, saving and clearing, and calls back here to refresh those two
 * fields: from the record when a check is shown, from the server date and current user for a new
 * one. The globals for bank, account and number carry a check between windows: they are read each
 * time this window is activated and written after a check is printed.
 */
#include "banks/screens/uproregistrocheque.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "banks/bancos_reglas.h"
#include "banks/reports/repcheques.h"
#include "core/screens/abrirformulario.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

TFProRegistroCheque::TFProRegistroCheque(QWidget* parent)
    : TFProRegistrarTransaccionesBancos("FProRegistroCheque", true, parent)
{
    // The registration fields, read-only.
    auto* fila = new QWidget;
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(0, 0, 0, 0);
    editbat_fecha_add = new QLineEdit;
    editbat_fecha_add->setObjectName("editbat_fecha_add");
    editbat_fecha_add->setReadOnly(true);
    editbat_fecha_add->setFixedWidth(150);
    editusuario = new QLineEdit;
    editusuario->setObjectName("editusuario");
    editusuario->setReadOnly(true);
    editusuario->setFixedWidth(120);
    l->addWidget(new QLabel("Fecha Registro"));
    l->addWidget(editbat_fecha_add);
    l->addSpacing(20);
    l->addWidget(new QLabel("Usuario"));
    l->addWidget(editusuario);
    l->addStretch();
    // Position 1 puts the row just below the first item of the layout the base constructor has
    // already built.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->insertWidget(1, fila);

    // The form number is drawn at the save: the field stays out of sight.
    editbat_numero_formulario->hide();
    // The caption has no member of its own, so it is found by its text; a change of that text in
    // the base screen must be made here too.
    for (QLabel* x : findChildren<QLabel*>())
        if (x->text() == "Formulario") x->hide();
    PageControl1->setCurrentIndex(0);
    // Called directly because a virtual call made while the base is being constructed does not
    // reach this class's alLimpiar.
    registroActual();
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { cargarEntregado(); }); });
}

void TFProRegistroCheque::registroActual()
{
    editusuario->setText(gs_usr_codigo);
    editbat_fecha_add->setText(ObtenerFechaServidor());
}

// Needs all three globals, with a number above zero; otherwise the screen stays as it is. The
// check already shown is compared only when it is not a new one.
void TFProRegistroCheque::cargarEntregado()
{
    if (gs_ban_codigo.trimmed().isEmpty() || gs_cta_numero.trimmed().isEmpty() || gi_bat_numero <= 0)
        return;
    // Activating the window again must not throw away what is being changed on the same check.
    if (!lb_adicionar && editban_codigo->text().trimmed() == gs_ban_codigo.trimmed() &&
        editcta_numero->text().trimmed() == gs_cta_numero.trimmed() &&
        editbat_numero->text().trimmed() == QString::number(gi_bat_numero))
        return;
    abrirTransaccion({gs_ban_codigo, gs_cta_numero, kBatCheque, gi_bat_numero});
}

void TFProRegistroCheque::alMostrar(const TransaccionBanco& t)
{
    editbat_fecha_add->setText(t.fecha_add.isValid() ? t.fecha_add.toString("dd/MM/yyyy")
                                                     : QString());
    editusuario->setText(t.usr_codigo_add);
}

void TFProRegistroCheque::alLimpiar()
{
    registroActual();
}

void TFProRegistroCheque::imprimir()
{
    // Receives the name of the field that stopped the printing, which decides where the focus
    // goes.
    QString campo;
    const bool impreso = ImprimirChequeRegistro(
        fdatamodulo->principal(), editban_codigo->text(), editcta_numero->text(),
        editbat_numero->text(), editbanco->text(), editbat_beneficiario->text(),
        editsup_codigo->text(), &campo, presentar);
    if (!impreso) {
        if (campo == "ban_codigo") editban_codigo->setFocus();
        else if (campo == "bat_numero") editbat_numero->setFocus();
        return;
    }
    // Reached only after printing: the globals now name this check, so activating the window again
    // finds it already shown, and saving is disabled.
    gs_ban_codigo = editban_codigo->text().trimmed();
    gs_cta_numero = editcta_numero->text().trimmed();
    gi_bat_numero = editbat_numero->text().trimmed().toLongLong();
    btnGrabar->setEnabled(false);
}

void AbrirChequeMDI(const ClaveTransaccionBanco& k)
{
    auto* w = qobject_cast<TFProRegistroCheque*>(AbrirFormularioMDI("TFProRegistroCheque"));
    // The type in the key is replaced by the check type, whatever the caller passed. Nothing is
    // loaded if the opener does not return this screen.
    if (w) w->abrirTransaccion({k.ban_codigo, k.cta_numero, kBatCheque, k.bat_numero});
}
