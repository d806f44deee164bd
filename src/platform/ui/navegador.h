#pragma once

#include <QPointer>
#include <functional>
#include <QToolBar>

#include "platform/db/tabledataset.h"

class QAction;

namespace ui {

// The main window's shared record navigator ("gbl_Toolbar"): first, prior, next, last, insert,
// delete, edit, post, cancel and refresh, acting on the data of the screen in use. Master-data
// screens attach their data when activated (or when one of their grids is entered) and detach
// it when they close. A refusal (a check throwing db::Error) is shown and leaves the record in
// hand as it was; deleting asks first.
class Navegador : public QToolBar {
    Q_OBJECT
  public:
    enum Boton {
        Primero,
        Anterior,
        Siguiente,
        Ultimo,
        Insertar,
        Borrar,
        Editar,
        Grabar,
        Cancelar,
        Refrescar
    };

    explicit Navegador(QWidget* parent = nullptr);
    ~Navegador() override;

    // The main window's instance; null before the main window exists (and in most tests).
    static Navegador* principal();
    static void setPrincipal(Navegador* n);

    // Points the buttons at a dataset (null: at nothing, all disabled).
    void attach(db::TableDataset* ds);
    // Whether a new record may go to the dataset now: the screen in use answers whether it
    // shows it. Insert is disabled while it says no (a dataset on a tab not in sight).
    void setPuedeInsertar(std::function<bool(db::TableDataset*)> f) { puedeInsertar_ = std::move(f); }
    // Detaches when the navigator is attached to ds (or to anything, when ds is null).
    void detach(db::TableDataset* ds = nullptr);
    db::TableDataset* dataset() const { return ds_; }

    QAction* accion(Boton b) const { return acciones_[b]; }
    // Does what the button does; false when the button is disabled.
    bool pulsar(Boton b);

  Q_SIGNALS:
    // Around the insert button: the screen of the dataset gives the new record the focus.
    void insertando(db::TableDataset* ds);
    void insertado(db::TableDataset* ds);

  private:
    void actualizar();
    void ejecutar(Boton b);

    QPointer<db::TableDataset> ds_;
    QAction* acciones_[10] = {};
    std::function<bool(db::TableDataset*)> puedeInsertar_;
};

}  // namespace ui
