/*
 * Offers the companies and the locations of the chosen one on two tabs. A choice takes effect as
 * soon as its row becomes current, through ElegirCompania or ElegirLocalidad, and not when OK is
 * pressed. The company has to be chosen before the locations are listed, since
 * LocalidadesOfrecidas takes no argument and depends on the current state. Access to the location
 * is checked when the focus leaves its table and again on OK, which closes the dialog only if the
 * check passes.
 */
#include "core/screens/useleccionarcompania.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/seguridad.h"
#include "core/screens/tablaseleccion.h"
#include "core/usuarios_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/messages.h"


TFSeleccionarCompania::TFSeleccionarCompania(QWidget* parent) : QDialog(parent)
{
    setObjectName("FSeleccionarCompania");
    setWindowTitle("Seleccion Compania/Localidad");
    setModal(true);

    pcSeleccion = new QTabWidget(this);
    pcSeleccion->setObjectName("pcSeleccion");
    dbgCompanias = seleccion::crearTabla("dbgCompanias", this);
    dbgLocalidades = seleccion::crearTabla("dbgLocalidades", this);
    pcSeleccion->addTab(dbgCompanias, "Compania");
    pcSeleccion->addTab(dbgLocalidades, "Localidad");

    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnOK);
    botones->addWidget(btnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(pcSeleccion, 1);
    todo->addLayout(botones);
    resize(460, 340);

    // currentCellChanged also follows the keyboard, so moving with the arrow keys chooses just as
    // a click does.
    connect(dbgCompanias, &QTableWidget::currentCellChanged, this,
            [this](int fila) { dbgCompaniasCellClick(fila); });
    connect(dbgLocalidades, &QTableWidget::currentCellChanged, this,
            [this](int fila) { dbgLocalidadesCellClick(fila); });
    // Tables have no signal for losing the focus, so the event is caught with a filter.
    dbgLocalidades->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    FormActivate();
}

void TFSeleccionarCompania::FormActivate()
{
    try {
        const QString cia = seleccion::llenar(dbgCompanias, CompaniasOfrecidas(), "cia_codigo",
                                              "cia_descripcion", gs_cia_codigo);
        // llenar may settle on a company other than the current one; it is then made current
        // before its locations are read.
        if (!cia.isEmpty() && cia != gs_cia_codigo) ElegirCompania(cia);
        llenarLocalidades();
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFSeleccionarCompania::llenarLocalidades()
{
    seleccion::llenar(dbgLocalidades, LocalidadesOfrecidas(), "loc_codigo", "loc_descripcion",
                      gs_loc_codigo);
}

void TFSeleccionarCompania::dbgCompaniasCellClick(int fila)
{
    const QString cia = seleccion::codigo(dbgCompanias, fila);
    // Without a code there is nothing to choose, and the current company and its locations stay as
    // they are.
    if (cia.isEmpty()) return;
    try {
        ElegirCompania(cia);
        llenarLocalidades();
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

void TFSeleccionarCompania::dbgLocalidadesCellClick(int fila)
{
    const QString loc = seleccion::codigo(dbgLocalidades, fila);
    if (loc.isEmpty()) return;
    try {
        ElegirLocalidad(loc);
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
}

// Tells whether the location may be left. With no user code there is nobody to check, so it
// answers true; a database error counts as a refusal, like missing access.
bool TFSeleccionarCompania::dbgLocalidadesExit()
{
    if (gs_usr_codigo.trimmed().isEmpty()) return true;
    try {
        if (TieneAccesoLocalidad(fdatamodulo->principal(), gs_cia_codigo, gs_usr_codigo,
                                 gs_loc_codigo))
            return true;
        // The location tab and its table are brought back before the message, so the user can
        // correct the choice once the box is closed.
        pcSeleccion->setCurrentWidget(dbgLocalidades);
        dbgLocalidades->setFocus();
        ui::mostrarError(SinAccesoLocalidad());
    } catch (const db::Error& e) {
        ui::mostrarError(e.text());
    }
    return false;
}

bool TFSeleccionarCompania::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgLocalidades && event->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        // OK checks by itself, and Cancel needs no check.
        const QWidget* destino = QApplication::focusWidget();
        // Switching windows or opening a popup is not leaving the table. Without this test the
        // error box, by taking the active window, could set off the same check again. The result
        // is not needed here, as dbgLocalidadesExit moves the focus back itself.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason &&
            destino != btnOK && destino != btnCancelar && isVisible())
            dbgLocalidadesExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFSeleccionarCompania::btnOKClick()
{
    // After a refusal the dialog stays open with the location table in front.
    if (!dbgLocalidadesExit()) return;
    accept();
}
