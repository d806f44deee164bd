#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
namespace ui {
class StringGrid;
}

// "Proceso para cerrar caja": shows the latest opening of an open desk with what it took and
// paid out since, and closes the desk with the cashier's movements and openings.
class TFProCerrarcaja : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProCerrarcaja(QWidget* parent = nullptr);
    ~TFProCerrarcaja() override;

    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editusr_codigo = nullptr;
    QLineEdit* editfecha_inicio = nullptr;
    QLineEdit* edithora_inicio = nullptr;
    QLineEdit* editfecha_fin = nullptr;
    QLineEdit* edithora_fin = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    ui::StringGrid* sgMonedas = nullptr;
    QPushButton* btnCerrar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editcaj_codigoExit();
    void btnCerrarClick();
    void btnLimpiarClick();

  private:
    void divisionDeTrabajo();
};
