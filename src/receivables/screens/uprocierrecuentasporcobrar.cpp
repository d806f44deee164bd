/*
 * Builds the window that closes receivables at a cut-off date and drives the closing run. Leaving
 * the date field only checks and warns; the button handler tests the date again, because a click
 * can come with the warning ignored, and asks two double confirmations before calling
 * CerrarCuentasPorCobrar. The callback given to that call moves the progress bar. A Rechazo leaves
 * the handler for ui::guarded, while a database error is shown here and ends the attempt.
 */
#include "receivables/screens/uprocierrecuentasporcobrar.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/parametros.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "receivables/cierre_cxc.h"

TfprocierreCuentasporCobrar::TfprocierreCuentasporCobrar(QWidget* parent)
    : ui::ChildWindow("fprocierreCuentasporCobrar", parent)
{
    setWindowTitle("Cierre de Cuentas por Cobrar");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editfecha = f.date("Fecha de Cierre", "editfecha", {.lookup = true, .width = 100});
    btnCerrar = f.button("Cerrar", "btnCerrar");
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    resize(420, 160);
    editfecha->setDate(FechaServidor());
    ui::onExit(editfecha, [this] { editfechaExit(); });
    connect(btnCerrar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnCerrarClick(); }); });
}

TfprocierreCuentasporCobrar::~TfprocierreCuentasporCobrar()
{
    // The exit handlers capture this, so they are dropped while the object is still whole; the
    // child widgets are destroyed later, by the base class.
    ui::dropExitHandlers(this);
}

void TfprocierreCuentasporCobrar::editfechaExit()
{
    if (editfecha->isBlank()) return;
    if (!editfecha->date().isValid()) {
        ui::advertir("El valor de \"Fecha de Cierre\" no es una fecha válida.");
        editfecha->setFocus();
        return;
    }
    // An empty text means there is nothing to warn about. Only the closed-period warning sends the
    // focus back; after another warning the user may go on.
    const QString aviso = AdvertenciaFechaCierreCxc(fdatamodulo->principal(), editfecha->date());
    if (aviso.isEmpty()) return;
    ui::advertir(aviso);
    if (aviso == kCxcCierrePeriodoCerrado) editfecha->setFocus();
}

void TfprocierreCuentasporCobrar::btnCerrarClick()
{
    Gauge1->setValue(0);
    if (!ui::confirmarDosVeces("No ha especificado ninguna Localidad. Desea continuar de todos modos?",
                               "Esta seguro(a) de continuar sin haber especificado ninguna Localidad?",
                               false))
        return;
    if (editfecha->isBlank()) {
        ui::advertir("Debe especficar una fecha de cierre");
        editfecha->setFocus();
        return;
    }
    const QDate fecha = editfecha->date();
    if (!fecha.isValid()) {
        ui::advertir("El valor de \"Fecha de Cierre\" no es una fecha válida.");
        editfecha->setFocus();
        return;
    }
    if (!ui::confirmarDosVeces("Desea cerrar Cuentas por Cobrar a la fecha de corte especificada?",
                               "Está seguro(a) de cerrar Cuentas por a la fecha de corte especificada?",
                               false))
        return;
    try {
        // The maximum is set before the value because QProgressBar ignores a value outside its
        // range: with the default maximum of 100, step 150 of 250 would not show. Excluding user
        // input lets the bar repaint without a second click starting another run.
        CerrarCuentasPorCobrar(fdatamodulo->principal(), fecha, [this](int hechas, int total) {
            Gauge1->setMaximum(total);
            Gauge1->setValue(hechas);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Rechazo&) {
        throw;
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso de cierre terminado satisfactoriamente.");
}
