#pragma once

#include "core/screens/formamaestra.h"

class QLineEdit;
class QPushButton;
namespace ui {
class CodeCombo;
class CodigoDescripcion;
}  // namespace ui

// "Definicion de Medios de Transporte (Fichas)": one transport medium of the current company at
// a time, with its plates, chassis numbers, cost centre, type, group and customer. The code is
// typed only while the medium is new.
class TFDefMediosTransporte : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFDefMediosTransporte(QWidget* parent = nullptr);

    db::TableDataset* qryMedios = nullptr;
    QLineEdit* editmtr_codigo = nullptr;
    QLineEdit* editmtr_descripcion = nullptr;
    ui::CodeCombo* cbmtr_tipo = nullptr;
    ui::CodigoDescripcion* centroCosto = nullptr;
    ui::CodigoDescripcion* tipo = nullptr;
    ui::CodigoDescripcion* grupo = nullptr;
    ui::CodigoDescripcion* cliente = nullptr;
    QPushButton* btnBuscar = nullptr;
    QLineEdit* editBuscar = nullptr;

    void FormActivate();
    void editBuscarExit();

  private:
    void mostrarNombres();
};
