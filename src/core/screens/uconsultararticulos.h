#pragma once

#include <QDialog>

#include "core/lookups/consultacampos.h"
#include "platform/db/row.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class ModeloFilas;

// The article search "Consulta de Productos": articles of the company and inventory type by code,
// description, reference or barcode, with price and stock summed over the warehouses; a double
// click shows the stock of the highlighted article per warehouse.
class TFConsultarArticulos : public QDialog {
    Q_OBJECT
  public:
    explicit TFConsultarArticulos(QWidget* parent = nullptr);

    // The highlighted article (every column of the list), empty when the list has none.
    db::Row resultado() const;
    BusquedaArticulo modo() const;
    void setModo(BusquedaArticulo m);  // as a click on the radio group

    QGroupBox* rgBusqueda;
    QButtonGroup* grupoBusqueda;
    QLabel* lbldato;
    QLineEdit* editdato;
    QTableView* DBGrid1;
    QPushButton* btnCancelar;
    QPushButton* btnAceptar;
    QFrame* pnlAlmacenes;
    QPushButton* btn1;
    QTableView* dbgrd1;
    ModeloFilas* qryBuscar;
    ModeloFilas* qryExistencia;

    void FormActivate();
    void query();
    void DBGrid1DblClick();
    void btn1Click();

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void FormCreate();
    void FormClose();
    void rgBusquedaClick();
    void editdatoExit();
    void DBGrid1KeyDown();

    QTimer* tecleo_;
    bool activado_ = false;
    QString ultima_;  // mode and text of the list shown, so leaving the box does not reload it
};
