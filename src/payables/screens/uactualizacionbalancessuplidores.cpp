/*
 * Runs the recalculation of supplier balances for the supplier, document type and number typed,
 * each of which may be blank. The button handler checks the number, asks for confirmation twice,
 * then hands the filter to RecalcularBalancesCxp, whose callback drives the progress bar. Leaving
 * the supplier field only refreshes the name shown beside it.
 */
#include "payables/screens/uactualizacionbalancessuplidores.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "payables/balances_cxp.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

Tfactualizacionbalancessuplidores::Tfactualizacionbalancessuplidores(QWidget* parent)
    : ui::ChildWindow("factualizacionbalancessuplidores", parent)
{
    setWindowTitle("Actualizacion de Balances de Suplidores");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editsup_codigo =
        f.edit("Suplidor", "editsup_codigo",
               {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editsuplidor = f.beside("editsuplidor", {.readOnly = true, .width = 280});
    edittdo_codigo =
        f.edit("Tipo Factura", "edittdo_codigo",
               {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcxp_codigo =
        f.edit("Numero", "editcxp_codigo", {.lookup = true, .width = 100, .maxLength = 18});
    btnBuscar = f.button("Aceptar", "btnBuscar");
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setValue(0);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(Gauge1);
    resize(520, 200);
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
}

Tfactualizacionbalancessuplidores::~Tfactualizacionbalancessuplidores()
{
    // The edits are deleted later, by QWidget's destructor, so handlers that capture this must be
    // gone before this object's own part is destroyed.
    ui::dropExitHandlers(this);
}

void Tfactualizacionbalancessuplidores::editsup_codigoExit()
{
    // Cleared first, so an empty code never keeps the previous supplier's name beside it.
    editsuplidor->clear();
    const QString sup = editsup_codigo->text().trimmed();
    if (!sup.isEmpty()) editsuplidor->setText(BuscarSuplidor(sup));
}

void Tfactualizacionbalancessuplidores::btnBuscarClick()
{
    // Taken once, before the questions, so the run uses the values that were checked.
    const FiltroRecalculoCxp filtro{editsup_codigo->text(), edittdo_codigo->text(),
                                    editcxp_codigo->text()};
    // A number that is none is refused before anything is asked or read.
    if (!filtro.numero.trimmed().isEmpty()) NumeroDocumentoCxp(filtro.numero);
    if (!ui::confirmarDosVeces("Desea ejecutar el proceso de actualizacion de balances ?",
                               "Esta seguro(a) de ejecutar el proceso de actualizacion de balances ?",
                               false))
        return;
    Gauge1->setValue(0);
    try {
        RecalcularBalancesCxp(fdatamodulo->principal(), filtro, [this](int hechas, int total) {
            // The maximum goes first because QProgressBar ignores a value outside its range: with
            // the default maximum of 100, 120 of 250 would not show.
            Gauge1->setMaximum(total);
            Gauge1->setValue(hechas);
            // Lets the bar repaint during the run while holding back clicks and keys, so the
            // button cannot start a second run inside this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Rechazo& e) {
        // Both failures return here, so the closing message appears only after a complete run.
        ui::advertir(e.text());
        return;
    } catch (const db::Error& e) {
        ui::mostrarError("Revise el siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso terminado");
}
