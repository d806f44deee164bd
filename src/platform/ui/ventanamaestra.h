#pragma once

#include <QList>
#include <QPointer>

#include "platform/db/tabledataset.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/datagrid.h"

namespace ui {

// What closing a master screen asks when its record in hand has changes.
inline const QString kCambiosSinGrabar =
    QStringLiteral("Hay cambios sin grabar. ¿Desea grabarlos antes de cerrar?");

class FieldBinder;
class Navegador;

// Base of the master-data screens: the screen's datasets, its grids and bound controls, and the
// shared navigator. The datasets open when the screen is first shown (masters before their
// details, in the order added); activating the screen, or entering one of its grids, points the
// navigator at that grid's dataset; closing with changes in hand asks whether to save them,
// drop them or stay (a refused save is shown and keeps the window open), then closes the
// datasets and detaches the navigator.
//
// A definition screen needs little more than:
//   auto* t = addDataset(new db::TableDataset(c, "paises", {"pai_codigo"}));
//   t->field("pai_codigo", db::FieldKind::Text, 4).asUpper();
//   addGrid(t, "DBGrid1", {{"pai_codigo", "Código", 60}, {"pai_descripcion", "Descripción"}});
//   t->beforePost = [](db::TableDataset& d) { if (...) throw db::Error("..."); };
class MasterWindow : public ChildWindow {
    Q_OBJECT
  public:
    explicit MasterWindow(const QString& formName, QWidget* parent = nullptr);
    ~MasterWindow() override;

    // The navigator this screen drives: the main window's unless one is given (tests).
    void setNavigator(Navegador* n);
    Navegador* navigator() const;

    db::TableDataset* activeDataset() const { return active_; }
    // Makes the dataset the one the navigator works on (and attaches it when the screen is
    // the active one).
    void setActiveDataset(db::TableDataset* ds);

    const QList<db::TableDataset*>& datasets() const { return datasets_; }
    // Whether the dataset is in sight: one of its grids or bound controls is shown (a dataset
    // the screen shows nowhere counts as shown).
    bool muestraDataset(db::TableDataset* ds) const;
    // Opens the datasets not open yet; errors are shown. Returns false when one failed.
    bool openDatasets();

  protected:
    // The screen keeps the dataset (as its child); the first one added is the active one.
    db::TableDataset* addDataset(db::TableDataset* ds);
    // A grid over a dataset; entering it points the navigator at the dataset.
    DataGrid* addGrid(db::TableDataset* ds, const QString& objectName,
                      const QList<GridColumn>& columns);
    // The binder of single controls for a dataset (one per dataset, made on first use).
    FieldBinder* binder(db::TableDataset* ds);
    // After the datasets opened for the first time.
    virtual void datasetsOpened() {}

    bool canClose() override;
    void showEvent(QShowEvent* e) override;

  private:
    void attachNavigator();
    void release();
    // The navigator's insert: the new record gets the keys, in its first field the user can
    // type in, unless the screen's own new-record step put the focus somewhere itself.
    void beforeNavigatorInsert(db::TableDataset* ds);
    void afterNavigatorInsert(db::TableDataset* ds);
    bool focusFirstInput(db::TableDataset* ds);

    QList<db::TableDataset*> datasets_;
    QList<QPair<db::TableDataset*, FieldBinder*>> binders_;
    QList<QPointer<DataGrid>> grids_;
    QPointer<QWidget> focusBeforeInsert_;
    db::TableDataset* active_ = nullptr;
    QPointer<Navegador> navigator_;
    bool ownNavigator_ = false;
    bool opened_ = false;
    bool released_ = false;
};

}  // namespace ui
