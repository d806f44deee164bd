/*
 * Asks for a location and a cut-off date, confirms with the user and runs the closing of accounts
 * payable while a bar shows its progress. Leaving a field gives early feedback, namely the
 * location name or a warning about the date. The button checks the date again, since a click does
 * not depend on those handlers having accepted it. The closing itself is done by a function that
 * reports back through a callback.
 */
#include "payables/screens/uprocierrecuentasporpagar.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "payables/cierre_cxp.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

TfprocierreCuentasporpagar::TfprocierreCuentasporpagar(QWidget* parent)
    : ui::ChildWindow("fprocierreCuentasporpagar", parent)
{
    setWindowTitle("Cierre de Cuentas por pagar");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editloc_codigo = f.edit("Localidad", "editloc_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editLocalidad = f.beside("editLocalidad", {.readOnly = true, .width = 260});
    editfecha = f.date("Fecha de Cierre", "editfecha");
    btnImprimir = f.button("Cerrar", "btnImprimir");
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    resize(480, 180);
    ui::onExit(editloc_codigo, [this] { editloc_codigoExit(); });
    ui::onExit(editfecha, [this] { editfechaExit(); });
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
}

TfprocierreCuentasporpagar::~TfprocierreCuentasporpagar()
{
    // The exit handlers use the fields of this window, so they are dropped before the child
    // widgets go and focus changes can no longer reach them.
    ui::dropExitHandlers(this);
}

void TfprocierreCuentasporpagar::editloc_codigoExit()
{
    editLocalidad->clear();
    const QString loc = editloc_codigo->text().trimmed();
    if (!loc.isEmpty()) editLocalidad->setText(BuscarLocalidad(loc, true));
}

void TfprocierreCuentasporpagar::editfechaExit()
{
    // A blank date passes here, so the user can leave the field; the button is what insists on
    // one.
    if (editfecha->isBlank()) return;
    const QDate fecha = editfecha->date();
    if (!fecha.isValid()) {
        ui::advertir("Fecha no válida.");
        editfecha->setFocus();
        return;
    }
    // A closed period brings just a warning at this point: the date and the focus stay as they
    // are.
    if (PeriodoCierreCxpCerrado(fdatamodulo->principal(), editloc_codigo->text(), fecha))
        ui::advertir(kCxpCierrePeriodoCerrado);
}

void TfprocierreCuentasporpagar::btnImprimirClick()
{
    Gauge1->setValue(0);
    const QString loc = editloc_codigo->text().trimmed();
    // A blank location is accepted after two confirmations and goes on to the closing as an empty
    // code. With a location given, the questions are skipped.
    if (loc.isEmpty() &&
        !ui::confirmarDosVeces("No ha especificado ninguna Localidad. Desea continuar de todos modos?",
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
        ui::advertir("Fecha no válida.");
        editfecha->setFocus();
        return;
    }
    if (!ui::confirmarDosVeces(
            "Desea cerrar Cuentas por pagar a la fecha de corte especificada?",
            "Está seguro(a) de cerrar Cuentas por a la fecha de corte especificada?", false))
        return;
    try {
        // The maximum is set before the value because a progress bar ignores values outside its
        // range: step 150 of 300 would be lost against the default maximum of 100. Processing
        // events lets the bar repaint during the work, and leaving out user input keeps a second
        // click from starting another closing inside this one.
        CerrarCuentasPorPagar(fdatamodulo->principal(), loc, fecha, [this](int hechas, int total) {
            Gauge1->setMaximum(total);
            Gauge1->setValue(hechas);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const db::Error& e) {
        // Database errors are shown with their own text and end the method, so the final message
        // appears only after a completed closing. Other exceptions pass on to the guarded call
        // around the click.
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso terminado");
}
