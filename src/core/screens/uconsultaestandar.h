#pragma once

#include <QDialog>

#include "platform/db/row.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class ModeloFilas;

// The standard lookup "Consulta": lists code and description of the table the dispatcher chose
// (gs_consulta_tabla, gs_consulta_codigo, gs_consulta_descripcion), filtered as the user types.
// Created for one lookup, shown modally and freed.
class TFConsultaEstandar : public QDialog {
    Q_OBJECT
  public:
    explicit TFConsultaEstandar(QWidget* parent = nullptr);

    // The code of the highlighted row, empty when the list has none; and the whole row.
    QString Codigo() const;
    db::Row filaActual() const;

    QLineEdit* editbuscar;
    QComboBox* cbBuscarPor;  // "Codigo" / "Descripcion"
    QTableView* DBGrid1;
    QPushButton* btnCancelar;
    QPushButton* btnAceptar;
    ModeloFilas* qryBuscar;

    void FormActivate();
    void buscadatos();

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void FormCreate();
    void FormClose();
    void cbBuscarPorExit();
    void DBGrid1KeyDown();

    bool activado_ = false;
};
