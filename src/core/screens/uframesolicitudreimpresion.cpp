/*
 * Lets a user print a document again if an authorised request exists, and otherwise collects a
 * cause and sends a new request. The host calls Preparar first, because the boxes are the panel's
 * only record of the document: the lookup, the marking as used and the sending all read them back.
 * Company, location and user come from the globals at the moment of each call. PermiteReImpresion
 * is the entry point that chooses between letting the print go on and showing the panel, and
 * UpdateAutorizacionReImpresion closes the cycle after printing.
 */
#include "core/screens/uframesolicitudreimpresion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/reimpresion.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Turns the text of the number box back into the integer key that identifies the document.
qint64 numeroDe(const QString& texto)
{
    return static_cast<qint64>(ConvertirTextoANumero(texto));
}

}  // namespace

TFrameSolicitudReImpresion::TFrameSolicitudReImpresion(QWidget* parent) : QFrame(parent)
{
    setObjectName("FrameSolicitudReImpresion");
    setFrameShape(QFrame::StyledPanel);
    // The host's form utilities leave the panel's boxes alone.
    MarcarComoMarco(this);

    auto* pregunta = new QLabel("Desea enviar una solicitud de reimpresión para esta transacción?");
    pregunta->setObjectName("lblPregunta");
    QFont negrita = pregunta->font();
    negrita.setBold(true);
    pregunta->setFont(negrita);

    auto* campos = new QWidget(this);
    ui::Fields f(campos);
    editTdo_codigo = f.edit("Tipo Documento", "editTdo_codigo", {.readOnly = true, .width = 60});
    editTdo_descripcion = f.beside("editTdo_descripcion", {.readOnly = true, .width = 240});
    editNumero_transaccion =
        f.edit("Número Transacción", "editNumero_transaccion", {.readOnly = true, .width = 100});
    editFecha_transaccion =
        f.edit("Fecha Transacción", "editFecha_transaccion", {.readOnly = true, .width = 100});
    editCliente = f.edit("Cliente", "editCliente", {.readOnly = true, .width = 300});
    editMonto_transaccion = f.edit("Monto Transacción", "editMonto_transaccion",
                                   {.readOnly = true, .width = 120, .right = true});
    memoCausa = f.memo("Causa", "memoCausa", 60);

    btnEnviar = new QPushButton("Enviar");
    btnEnviar->setObjectName("btnEnviar");
    btnCancelar = new QPushButton("Cancelar");
    btnCancelar->setObjectName("btnCancelar");
    connect(btnEnviar, &QPushButton::clicked, this, [this] { btnEnviarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnEnviar);
    botones->addWidget(btnCancelar);

    auto* l = new QVBoxLayout(this);
    l->addWidget(pregunta);
    l->addWidget(campos);
    l->addLayout(botones);
    // A child widget would otherwise appear together with its host; PermiteReImpresion shows the
    // panel when it is needed.
    hide();
}

void TFrameSolicitudReImpresion::Preparar(const QString& tdo_codigo, const QString& tdo_descripcion,
                                          qint64 numero, const QString& fecha,
                                          const QString& cliente, const QString& monto)
{
    editTdo_codigo->setText(tdo_codigo);
    editTdo_descripcion->setText(tdo_descripcion);
    // Written without group separators, so 12345 becomes "12345" and numeroDe can read the same
    // number back.
    editNumero_transaccion->setText(QString::number(numero));
    editFecha_transaccion->setText(fecha);
    editCliente->setText(cliente);
    editMonto_transaccion->setText(monto);
    // Without this, the cause typed for one document could be sent with the next.
    memoCausa->clear();
}

bool TFrameSolicitudReImpresion::GetSolicitudPendiente()
{
    // Set only when the lookup returns, so a failure that guarded handles leaves false: the print
    // is held back and the panel appears.
    bool hay = false;
    ui::guarded([&] {
        const DocumentoReImpresion d{gs_cia_codigo, gs_loc_codigo, editTdo_codigo->text().trimmed(),
                                     numeroDe(editNumero_transaccion->text())};
        hay = ExisteReImpresionAutorizada(fdatamodulo->principal(), d, gs_usr_codigo);
    });
    return hay;
}

void TFrameSolicitudReImpresion::UpdateAutorizacionReImpresion()
{
    try {
        const DocumentoReImpresion d{gs_cia_codigo, gs_loc_codigo, editTdo_codigo->text().trimmed(),
                                     numeroDe(editNumero_transaccion->text())};
        MarcarReImpresionRealizada(fdatamodulo->principal(), d, gs_usr_codigo);
    } catch (const db::Error& e) {
        ui::mostrarError(kProcesoCanceladoPor + e.text());
    }
}

bool TFrameSolicitudReImpresion::PermiteReImpresion()
{
    if (GetSolicitudPendiente()) {
        hide();
        return true;
    }
    show();
    // Places the panel above the host's other widgets, which might otherwise cover it.
    raise();
    memoCausa->setFocus();
    return false;
}

void TFrameSolicitudReImpresion::btnEnviarClick()
{
    // A cause made only of spaces or line breaks counts as missing; the text is otherwise sent as
    // typed.
    if (memoCausa->toPlainText().trimmed().isEmpty()) {
        ui::advertir(kFaltaCausaReImpresion);
        memoCausa->setFocus();
        return;
    }
    try {
        SolicitudReImpresion s;
        s.documento = {gs_cia_codigo, gs_loc_codigo, editTdo_codigo->text().trimmed(),
                       numeroDe(editNumero_transaccion->text())};
        s.fecha_transaccion =
            QDate::fromString(editFecha_transaccion->text().trimmed(), "dd/MM/yyyy");
        s.monto_transaccion = ConvertirTextoANumero(editMonto_transaccion->text());
        s.cliente = editCliente->text();
        s.causa = memoCausa->toPlainText();
        EnviarSolicitudReImpresion(fdatamodulo->principal(), s, gs_usr_codigo);
    } catch (const db::Error& e) {
        ui::mostrarError("Solicitud de ReImpresion <<NO>> enviada!!!");
        ui::mostrarError(kProcesoCanceladoPor + e.text());
        // The panel stays open with the cause intact, so the user can press Enviar again.
        return;
    }
    ui::informar("Solicitud de ReImpresion enviada correctamente!!!");
    hide();
    // Emitted last because a host may close itself in response; nothing after it should touch the
    // panel.
    Q_EMIT enviada();
}

void TFrameSolicitudReImpresion::btnCancelarClick()
{
    // No signal is sent and the boxes keep their contents; the next Preparar replaces them.
    hide();
}
