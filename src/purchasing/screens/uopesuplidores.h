#pragma once

#include "core/screens/formamaestra.h"
#include "purchasing/suplidores_reglas.h"

class QLineEdit;
class QPushButton;
namespace ui {
class CodigoDescripcion;
}

// "Suplidores (Proveedores)": one supplier of the company at a time, moved through with the
// shared navigator.
class TFopesuplidores : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFopesuplidores(QWidget* parent = nullptr);

    // Positions the screen on the company's supplier; false when there is none.
    bool irA(const QString& sup_codigo);

    db::TableDataset* qrySuplidores = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsup_nombre = nullptr;
    QLineEdit* editsup_rnc = nullptr;
    QLineEdit* editBuscar = nullptr;
    QPushButton* btnBuscar = nullptr;
    ui::CodigoDescripcion* tipo = nullptr;
    ui::CodigoDescripcion* cuentaPasivo = nullptr;
    ui::CodigoDescripcion* cuentaGasto = nullptr;

  private:
    void estadoCambiado();
    void suplidorMostrado();
    void editsup_codigoExit();
    void editsup_rncExit();
    void editBuscarExit();

    DerechosSuplidor derechos_;
    bool automatica_ = false;
};
