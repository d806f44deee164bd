#pragma once

#include "platform/ui/childwindow.h"

class QCheckBox;
class QPushButton;
namespace ui {
class StringGrid;
}

// "Generar Códigos de Barra": gives bar codes to the listed articles that have none, either
// their own code or an external code from the company's prefix and counter.
class TFProGenerarCodigosBarra : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProGenerarCodigosBarra(QWidget* parent = nullptr);
    ~TFProGenerarCodigosBarra() override;

    enum Col { cItem, cCodigo, cDescripcion, cReferencia };

    ui::StringGrid* sgDetalle = nullptr;
    QCheckBox* cbExternos = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnGenerar = nullptr;

    void btnBuscarClick();
    void btnLimpiarClick();
    void btnGenerarClick();

  private:
    bool sgDetalleSelectCell(int col, int row);
    bool sgDetalleRowDone(int row);
};
