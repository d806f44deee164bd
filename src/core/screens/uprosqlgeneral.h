#pragma once

#include <QPointer>

#include "platform/db/tabledataset.h"
#include "platform/ui/childwindow.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace ui {
class DataGrid;
}

// The free SQL tool of the administrators ("SQL General"): "Abrir" shows the rows of a query
// (with "Emulacion Tabla" a table's rows, editable through the shared navigator), "Ejecutar" runs
// a statement after asking when it may change data. Every statement goes to the process log.
class TFProSQLGeneral : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProSQLGeneral(QWidget* parent = nullptr);
    ~TFProSQLGeneral() override;

    void btnAbrirClick();
    void btnEjecutarClick();
    void btnLimpiarClick();

    // The editable table of "Emulacion Tabla"; null otherwise.
    db::TableDataset* emulacion() const { return emulacion_; }

    QPlainTextEdit* MemoSQL = nullptr;
    QCheckBox* chkEmulacion = nullptr;
    QPushButton* btnAbrir = nullptr;
    QPushButton* btnEjecutar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QStackedWidget* pnlResultado = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    ui::DataGrid* DBGridTabla = nullptr;

  private:
    void cerrarEmulacion();
    void adjuntarNavegador();

    QPointer<db::TableDataset> emulacion_;
};
