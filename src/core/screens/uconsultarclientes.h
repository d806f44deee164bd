#pragma once

#include <QDialog>

#include "core/lookups/consultacampos.h"
#include "platform/db/row.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class ModeloFilas;

// The customer search "Consulta de Clientes": customers of the company (or of every company when
// gs_cia_codigo_consulta is "ALL") by code, name, surname, telephone, identity card, address or
// the name of a guarantor.
class TFConsultarClientes : public QDialog {
    Q_OBJECT
  public:
    explicit TFConsultarClientes(QWidget* parent = nullptr);

    // The highlighted customer (clt_codigo, clt_cedula and the other listed columns), empty when
    // the list has none.
    db::Row resultado() const;
    BusquedaCliente modo() const;
    void setModo(BusquedaCliente m);  // as a click on the radio group

    QGroupBox* rgBusqueda;
    QButtonGroup* grupoBusqueda;
    QLabel* lbldato;
    QLineEdit* editbuscar;
    QTableView* DBGrid1;
    QPushButton* btnCancelar;
    QPushButton* btnAceptar;
    ModeloFilas* qryBuscar;

    void FormActivate();
    // conAviso: refuse a search across all companies without a text with a message (leaving the
    // box, changing the search, opening); the search as one types just waits for a text.
    void query(bool conAviso = true);

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void FormCreate();
    void FormClose();
    void rgBusquedaClick();
    void editbuscarExit();

    QTimer* tecleo_;
    bool activado_ = false;
    QString ultima_;
};
