#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

// "Actualizacion de Balances de Suplidores": recomputes the balance of the purchases of a
// supplier, a type or one number (or all of them) from the posted documents applied to them.
class Tfactualizacionbalancessuplidores : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfactualizacionbalancessuplidores(QWidget* parent = nullptr);
    ~Tfactualizacionbalancessuplidores() override;

    void btnBuscarClick();  // "Aceptar"
    void editsup_codigoExit();

    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editcxp_codigo = nullptr;
    QPushButton* btnBuscar = nullptr;
    QProgressBar* Gauge1 = nullptr;
};
