/*
 * Runs a ten-button toolbar that moves through, edits and refreshes whichever dataset is attached
 * to it. Signals from the dataset lead to actualizar, which works out again which buttons are
 * enabled. A click goes straight to ejecutar, while pulsar is the route for code that presses a
 * button and first checks that it is enabled. Both end in the same switch, run inside guarded,
 * after which the buttons are refreshed again.
 */
#include "platform/ui/navegador.h"

#include <QAction>

#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messages.h"

namespace ui {

namespace {
// Does not own the toolbar; it turns null by itself when that toolbar is destroyed.
QPointer<Navegador> g_principal;

// The position of each row is its Boton value: the constructor casts the index to Boton and stores
// the action under it. Reordering rows without the enum would make a button show one thing and do
// another.
struct Definicion {
    const char* nombre;
    const char* glifo;
    const char* pista;
};

// Object names as the data navigator names its buttons; hints are the system's.
const Definicion kBotones[10] = {
    {"nbFirst", "|◀", "Primer Registro"},   {"nbPrior", "◀", "Registro Anterior"},
    {"nbNext", "▶", "Siguiente Registro"},  {"nbLast", "▶|", "Ultimo Registro"},
    {"nbInsert", "+", "Insertar Registro"}, {"nbDelete", "−", "Borrar Registro"},
    {"nbEdit", "▲", "Modificar Registro"},  {"nbPost", "✔", "Grabar Registro"},
    {"nbCancel", "✖", "Cancelar Edición"},  {"nbRefresh", "↻", "Refrescar Datos"},
};
}  // namespace

Navegador::Navegador(QWidget* parent) : QToolBar(parent)
{
    setObjectName("gbl_Toolbar");
    setWindowTitle("Navegador");
    for (int i = 0; i < 10; ++i) {
        auto* a = new QAction(QString::fromUtf8(kBotones[i].glifo), this);
        a->setObjectName(QString::fromLatin1(kBotones[i].nombre));
        a->setToolTip(QString::fromUtf8(kBotones[i].pista));
        a->setStatusTip(a->toolTip());
        const auto b = static_cast<Boton>(i);
        // The button is captured by value, so each action keeps its own after the loop ends.
        connect(a, &QAction::triggered, this, [this, b] { ejecutar(b); });
        addAction(a);
        acciones_[i] = a;
    }
    // Must follow the loop, because actualizar dereferences all ten actions.
    actualizar();
}

Navegador::~Navegador() = default;

Navegador* Navegador::principal()
{
    return g_principal;
}

void Navegador::setPrincipal(Navegador* n)
{
    g_principal = n;
}

void Navegador::attach(db::TableDataset* ds)
{
    // Attaching the same dataset again only refreshes; connecting once more would run actualizar
    // several times for each signal.
    if (ds_ == ds) {
        actualizar();
        return;
    }
    // Drops every connection from the old dataset to this toolbar, so its later changes no longer
    // touch the buttons.
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    ds_ = ds;
    if (ds_) {
        auto refrescar = [this] { actualizar(); };
        connect(ds_, &db::TableDataset::stateChanged, this, refrescar);
        connect(ds_, &db::TableDataset::currentChanged, this, refrescar);
        connect(ds_, &db::TableDataset::reset, this, refrescar);
        connect(ds_, &db::TableDataset::rowInserted, this, refrescar);
        connect(ds_, &db::TableDataset::rowRemoved, this, refrescar);
        connect(ds_, &QObject::destroyed, this, refrescar);
    }
    actualizar();
}

// Null detaches whatever is attached. A dataset other than the attached one is ignored, so a late
// detach cannot take away the one that replaced it.
void Navegador::detach(db::TableDataset* ds)
{
    if (ds && ds_ != ds) return;
    attach(nullptr);
}

// Each flag builds on abierto, so with no dataset or a closed one nothing further is asked of it
// and every button is disabled. For an open, writable, empty dataset that is not being edited,
// only Editar, Refrescar and, if puedeInsertar_ is unset or agrees, Insertar are enabled.
void Navegador::actualizar()
{
    db::TableDataset* ds = ds_;
    const bool abierto = ds && ds->isOpen();
    const bool editando = abierto && ds->isEditing();
    const bool navegando = abierto && !editando;
    const bool modificable = abierto && !ds->isReadOnly();
    const bool vacio = !abierto || ds->isEmpty();
    acciones_[Primero]->setEnabled(abierto && !vacio && !ds->atFirst());
    acciones_[Anterior]->setEnabled(abierto && !vacio && !ds->atFirst());
    acciones_[Siguiente]->setEnabled(abierto && !vacio && !ds->atLast());
    acciones_[Ultimo]->setEnabled(abierto && !vacio && !ds->atLast());
    acciones_[Insertar]->setEnabled(modificable && (!puedeInsertar_ || puedeInsertar_(ds)));
    acciones_[Borrar]->setEnabled(modificable && !vacio);
    acciones_[Editar]->setEnabled(modificable && navegando);
    acciones_[Grabar]->setEnabled(modificable && editando);
    acciones_[Cancelar]->setEnabled(modificable && editando);
    acciones_[Refrescar]->setEnabled(abierto);
}

// Refreshes first so the check uses the present state. True means the button was enabled and
// ejecutar was called, not that the operation succeeded: declining the delete question still gives
// true.
bool Navegador::pulsar(Boton b)
{
    actualizar();
    if (!acciones_[b]->isEnabled()) return false;
    ejecutar(b);
    return true;
}

void Navegador::ejecutar(Boton b)
{
    db::TableDataset* ds = ds_;
    // Checked here too, since a click arrives without passing through pulsar.
    if (!ds || !ds->isOpen()) return;
    // Asked before anything reaches the dataset, so a No leaves the record untouched.
    if (b == Borrar && !preguntar(preguntaBorrarRegistro())) return;
    // A record for data out of sight would take the keys typed next into what is shown.
    if (b == Insertar && puedeInsertar_ && !puedeInsertar_(ds)) {
        actualizar();
        return;
    }
    // Sent before the row exists, and insertado only after a successful insert, so an insertando
    // may have no insertado following it.
    if (b == Insertar) Q_EMIT insertando(ds);
    const bool hecho = guarded([&] {
        switch (b) {
            case Primero:
                ds->first();
                break;
            case Anterior:
                ds->prior();
                break;
            case Siguiente:
                ds->next();
                break;
            case Ultimo:
                ds->last();
                break;
            case Insertar:
                ds->insert();
                break;
            case Borrar:
                ds->remove();
                break;
            case Editar:
                ds->edit();
                break;
            case Grabar:
                // A new row nobody typed in (the one a grid adds past its last row) is dropped,
                // not refused for its empty key.
                ds->updateRecord();
                // Tested after updateRecord, so isModified takes into account whatever that call
                // wrote into the record.
                if (ds->state() == db::TableDataset::State::Insert && !ds->isModified())
                    ds->cancel();
                else
                    ds->post();
                break;
            case Cancelar:
                ds->cancel();
                break;
            case Refrescar:
                ds->refresh();
                break;
        }
    });
    // ds_ is read again instead of trusting the local pointer, as the operation may have led to a
    // detach or another attach.
    if (ds_) actualizar();
    // Announced only if guarded returned true and the same dataset is still attached.
    if (hecho && b == Insertar && ds_ == ds) Q_EMIT insertado(ds);
}

}  // namespace ui
