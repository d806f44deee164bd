/*
 * Replaces the seller on a saved invoice. Leaving the type, number or new seller field looks up
 * what it refers to and shows it in read-only boxes, which serve to let the user recognise the
 * invoice. Saving does not use those boxes: it reads the three typed codes again, asks for
 * confirmation and passes the change to CambiarVendedor.
 */
#include "sales/screens/ucambiovendedorfactura.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "sales/vendedorfactura.h"

// Builds the fields and connects the handlers last, when the widgets they use exist.
Tfcambiovendedorfactura::Tfcambiovendedorfactura(QWidget* parent)
    : ui::ChildWindow("fcambiovendedorfactura", parent)
{
    setWindowTitle("Cambio de vendedor por factura");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editTdo_codigo = f.edit("Tipo Documento", "editTdo_codigo",
                            {.lookup = true, .upper = true, .width = 60});
    editdocumento = f.beside("editdocumento", {.readOnly = true, .width = 250});
    editfac_codigo = f.edit("Número", "editfac_codigo", {.width = 90, .right = true});
    editfac_fecha = f.date("Fecha", "editfac_fecha", {.readOnly = true});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.readOnly = true, .width = 90});
    editcliente = f.beside("editcliente", {.readOnly = true, .width = 250});
    ediaven_codigo = f.edit("Vendedor Actual", "ediaven_codigo", {.readOnly = true, .width = 60});
    editvendedoractual = f.beside("editvendedoractual", {.readOnly = true, .width = 250});
    editven_codigo = f.edit("Nuevo Vendedor", "editven_codigo",
                            {.lookup = true, .upper = true, .width = 60});
    editvendedor = f.beside("editvendedor", {.readOnly = true, .width = 250});
    f.stretch();
    btnGrabar = new QPushButton("Grabar", this);
    btnGrabar->setObjectName("btnGrabar");
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnGrabar);
    botones->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addLayout(botones);

    ui::onExit(editTdo_codigo, [this] { editTdo_codigoExit(); });
    ui::onExit(editfac_codigo, [this] { editfac_codigoExit(); });
    ui::onExit(editven_codigo, [this] { editven_codigoExit(); });
    // The save handler reports missing fields by throwing, and an exception must not escape into
    // Qt's event loop, so the click runs inside ui::guarded.
    connect(btnGrabar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGrabarClick(); }); });
    resize(520, 260);
}

// Done here because the handlers use this class's members, which are gone by the time the base
// destructor runs.
Tfcambiovendedorfactura::~Tfcambiovendedorfactura()
{
    disconnectHandlers();
}

// Clears the description first, so an emptied type does not keep the old text.
void Tfcambiovendedorfactura::editTdo_codigoExit()
{
    editdocumento->clear();
    const QString tdo = editTdo_codigo->text().trimmed();
    if (!tdo.isEmpty()) editdocumento->setText(BuscarTipoDocumento(tdo));
}

// Needs both type and number; with either missing it leaves the boxes as they were.
void Tfcambiovendedorfactura::editfac_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    const QString numero = editfac_codigo->text().trimmed();
    if (tdo.isEmpty() || numero.isEmpty()) return;
    const auto f = vendedorfactura::LeerFactura(Conexion(), tdo, numero.toLongLong());
    // An invoice that is not found becomes a default Factura, so its values overwrite the data of
    // the invoice shown before.
    const vendedorfactura::Factura v = f.value_or(vendedorfactura::Factura{});
    editfac_fecha->setDate(v.fac_fecha);
    editclt_codigo->setText(v.clt_codigo);
    editcliente->setText(v.cliente.trimmed());
    ediaven_codigo->setText(v.ven_codigo);
    editvendedoractual->setText(v.ven_nombre);
}

void Tfcambiovendedorfactura::editven_codigoExit()
{
    editvendedor->clear();
    const QString ven = editven_codigo->text().trimmed();
    if (!ven.isEmpty()) editvendedor->setText(BuscarVendedor(ven));
}

// Checks type, number and seller in that order and stops at the first one missing.
void Tfcambiovendedorfactura::btnGrabarClick()
{
    using namespace vendedorfactura;
    const QString tdo = editTdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        // The focus moves before the throw, since nothing after it would run.
        editTdo_codigo->setFocus();
        throw Rechazo(kFaltaTipo);
    }
    const QString numero = editfac_codigo->text().trimmed();
    if (numero.isEmpty()) {
        editfac_codigo->setFocus();
        throw Rechazo(kFaltaNumero);
    }
    const QString ven = editven_codigo->text().trimmed();
    if (ven.isEmpty()) {
        editven_codigo->setFocus();
        throw Rechazo(kFaltaVendedor);
    }
    // Declining leaves the invoice untouched, as nothing has been written yet.
    if (!ui::confirmarDosVeces(kPregunta, kSeguro, false)) return;
    try {
        CambiarVendedor(Conexion(), tdo, numero.toLongLong(), ven);
    } catch (const db::Error& e) {
        // A database error is shown with the cancellation text and ends the method, so the success
        // message below is not reached. Other exceptions pass on to the guarded click.
        ui::mostrarError(kCancelado + e.text());
        return;
    }
    ui::informar(kHecho);
}
