#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Anulación de Series": deletes the serial numbers recorded for a pending purchase of the
// current location, so that they can be entered again.
class TFProAnulacionSeriales : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProAnulacionSeriales(QWidget* parent = nullptr);
    ~TFProAnulacionSeriales() override;

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* editnumero = nullptr;
    ui::DateEdit* editFecha = nullptr;
    QLineEdit* editFactura = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsup_nombre = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QPushButton* btnAnular = nullptr;
    QPushButton* btnLimpiar = nullptr;

    bool compraCargada() const { return cargada_; }

    void edittdo_codigoExit();
    void editnumeroExit();
    void btnAnularClick();
    void btnLimpiarClick();

  private:
    bool cargada_ = false;
};
