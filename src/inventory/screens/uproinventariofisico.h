#pragma once

#include "core/screens/formadocumento.h"

class QCheckBox;
class QLabel;
class QProgressBar;
namespace ui {
class DateEdit;
}

// "Registro de Inventario Físico": creates a physical count of a warehouse and enters or corrects
// the quantities of one take at a time. The rules live in conteo_reglas.
class TFProInventarioFisico : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProInventarioFisico(QWidget* parent = nullptr);

    enum Columna {
        cArticulo,
        cDescripcion,
        cSerie,
        cUnm,
        cCantidad,
        cCosto,
        cTotal,
        cSerial,
        cExistencia
    };

    QLineEdit* editcon_codigo = nullptr;
    ui::DateEdit* editcon_fecha = nullptr;
    QLineEdit* editcon_toma = nullptr;
    QLineEdit* editcon_observacion = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsublinea = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmarca = nullptr;
    QCheckBox* cbcon_tipo = nullptr;
    QCheckBox* cbSE = nullptr;
    QCheckBox* cblector = nullptr;  // scanner mode: each scan is a line of one unit
    QLineEdit* edittotalitems = nullptr;
    QLineEdit* editCantidad = nullptr;
    QLabel* lblTotal = nullptr;
    QProgressBar* pbProgreso = nullptr;

    void editalm_codigoExit();
    void editlin_codigoExit();
    void editsbl_codigoExit();
    void editmar_codigoExit();
    void editcon_tomaExit();

  protected:
    bool celdaExit(int col, int row) override;
    void btnGrabarClick() override;
    void limpiar() override;

  private:
    bool articuloExit(int row);
    bool serieExit(int row);
    bool finLector(int row);
    bool filaTerminada(int row);
    void recalcularTotales();
};
