/*
 * A dialog that takes a buyer's six text fields and checks the identity or tax number before it
 * can be accepted. The constructor builds the edits and then fills them from a provider function
 * that another form registers. Leaving the number edit and pressing "Aceptar" run the same check,
 * which may overwrite the name, ask the user or throw. The last number that passed is remembered
 * between the two.
 */
#include "invoicing/screens/udatoscliente.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "invoicing/encabezado_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

TFDatosCliente::TFDatosCliente(QWidget* parent, const QString& titulo) : QDialog(parent)
{
    setObjectName("FDatosCliente");
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Datos del Cliente") : titulo);
    auto* l = new QVBoxLayout(this);
    auto* campos = new QWidget(this);
    ui::Fields f(campos);
    editclt_nombres = f.edit("Nombre", "editclt_nombres", {.width = 320});
    editclt_apodo = f.edit("Apodo", "editclt_apodo", {.width = 200});
    editclt_telefono = f.edit("Teléfono", "editclt_telefono", {.width = 140});
    editclt_cedula = f.edit("RNC/Cédula", "editclt_cedula", {.width = 140});
    editclt_direccion = f.edit("Descripción", "editclt_direccion", {.width = 320});
    editclt_descripcion = f.edit("Descripción", "editclt_descripcion", {.width = 320});
    for (QLineEdit* e : {editclt_nombres, editclt_apodo})
        e->setStyleSheet("QLineEdit { background-color: #FFFFEC; }");
    l->addWidget(campos);
    auto* botones = new QDialogButtonBox(this);
    auto* aceptar = botones->addButton("Aceptar", QDialogButtonBox::AcceptRole);
    aceptar->setObjectName("btnAceptar");
    auto* cancelar = botones->addButton("Cancelar", QDialogButtonBox::RejectRole);
    cancelar->setObjectName("btnCancelar");
    connect(botones, &QDialogButtonBox::accepted, this, &TFDatosCliente::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &TFDatosCliente::reject);
    l->addWidget(botones);
    ui::onExit(editclt_cedula, [this] { editclt_cedulaExit(); });
    FormActivate();
}

void TFDatosCliente::FormActivate()
{
    // Without an invoice screen open (another screen's use) the name starts empty.
    if (!datosAbiertos()) return;
    // The first call yields the stored function and the second runs it. A nullopt leaves the edits
    // as they were built.
    if (const std::optional<DatosClienteAbierto> f = datosAbiertos()()) {
        editclt_nombres->setText(f->nombres);
        editclt_apodo->setText(f->apodo);
        editclt_telefono->setText(f->telefono);
        editclt_cedula->setText(f->cedula);
        editclt_direccion->setText(f->direccion);
        editclt_descripcion->setText(f->descripcion);
    }
}

std::function<std::optional<DatosClienteAbierto>()>& TFDatosCliente::datosAbiertos()
{
    // One function shared by the dialogs, empty until somebody assigns through the returned
    // reference, which is why FormActivate tests it before calling.
    static std::function<std::optional<DatosClienteAbierto>()> f;
    return f;
}

void TFDatosCliente::editclt_cedulaExit()
{
    // A number that passed on exit is not queried again by accept(), but one edited since is. A
    // blank number is never skipped and goes through the check each time.
    if (editclt_cedula->text() == verificada_ && !verificada_.isEmpty()) return;
    CedulaContado r;
    try {
        r = VerificarCedulaContado(editclt_cedula->text(), gb_dgii_disponible,
                                   [](const QString& numero, QString* nombre) {
                                       db::Row fila;
                                       if (!ConsultarRNCDGII(numero, &fila)) return false;
                                       *nombre = fila.str("descripcion").trimmed();
                                       return true;
                                   });
    } catch (const Rechazo&) {
        editclt_cedula->setFocus();
        throw;
    }
    if (r.estado == CedulaContado::Registrada) {
        editclt_nombres->setText(r.nombre);
    } else if (r.estado == CedulaContado::NoRegistrada && !ui::preguntar(kPreguntaRncNoEncontrado)) {
        editclt_cedula->setFocus();
        // Throwing, not just returning, is what makes accept() stop. It also skips the assignment
        // below, so the same number is asked about again next time.
        throw Rechazo(QString());
    }
    verificada_ = editclt_cedula->text();
}

void TFDatosCliente::accept()
{
    if (!ui::guarded([this] { editclt_cedulaExit(); })) return;
    QDialog::accept();
}
