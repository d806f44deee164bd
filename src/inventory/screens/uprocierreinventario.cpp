/*
 * Closes the inventory of one warehouse at a cut-off date chosen by the user. The button handler
 * checks the warehouse and the date, asks for confirmation twice and hands the work to
 * CerrarInventario, which reports its progress through a callback that moves the bar. Refusals
 * travel as Rechazo exceptions to the ui::guarded wrapper around the click, while database errors
 * are shown by the handler itself.
 */
#include "inventory/screens/uprocierreinventario.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/parametros.h"
#include "inventory/movimientos_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

Tfprocierreinventario::Tfprocierreinventario(QWidget* parent)
    : ui::ChildWindow("fprocierreinventario", parent)
{
    setWindowTitle("Cierre de Inventario");
    auto* v = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editalm_codigo = f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalm_descripcion = f.beside("editalm_descripcion", {.readOnly = true, .width = 250});
    editfecha = f.date("Fecha de Cierre", "editfecha", {.lookup = true});
    btnCerrar = f.button("Cerrar", "btnCerrar");
    v->addWidget(panel);
    v->addStretch();
    pbGauge = new QProgressBar(this);
    pbGauge->setObjectName("pbGauge");
    v->addWidget(pbGauge);
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    // The handler throws on refusal, and an exception must not escape into Qt's event loop, hence
    // the guarded call.
    connect(btnCerrar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnCerrarClick(); }); });
    resize(460, 180);
}

Tfprocierreinventario::~Tfprocierreinventario()
{
    ui::dropExitHandlers(this);
}

// The old description is cleared first, so a blank code does not keep the name of the previous
// warehouse. The callback gives the search a way to return the focus to the code.
void Tfprocierreinventario::editalm_codigoExit()
{
    editalm_descripcion->clear();
    const QString c = editalm_codigo->text().trimmed();
    if (c.isEmpty()) return;
    editalm_descripcion->setText(BuscarAlmacenEdit(c, true, [this] { editalm_codigo->setFocus(); }));
}

void Tfprocierreinventario::btnCerrarClick()
{
    // Resetting before the checks keeps the progress of an earlier run from showing during a
    // refused or cancelled attempt.
    pbGauge->reset();
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo("Debe especficar un almacen");
    }
    if (editfecha->isBlank()) {
        editfecha->setFocus();
        throw Rechazo("Debe especficar una fecha de cierre");
    }
    const QDate corte = FechaDeTexto(editfecha->text().trimmed());
    // Today's date comes from the server rather than from the workstation's clock.
    const QDate hoy = FechaServidor();
    if (!ui::confirmarDosVeces("Desea cerrar el inventario a la fecha de corte especificada?",
                               "Está seguro(a) de cerrar el inventario a la fecha de corte "
                               "especificada?",
                               false))
        return;
    try {
        CerrarInventario(fdatamodulo->principal(), editalm_codigo->text(), corte, hoy,
                         [this](int hechas, int total) {
                             // With 3 steps done out of 12 the bar stands at 25%. The closing runs
                             // inside this click handler, so events must be processed here for the
                             // bar to repaint before it ends.
                             pbGauge->setMaximum(total);
                             pbGauge->setValue(hechas);
                             QApplication::processEvents();
                             return true;
                         });
    } catch (const Rechazo&) {
        // Passed on unchanged, so a refusal by the closing rules reaches ui::guarded just like the
        // two thrown above.
        throw;
    } catch (const db::Error& e) {
        // Returning after the message keeps the success notice below from appearing.
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso de cierre terminado satisfactoriamente.");
}
