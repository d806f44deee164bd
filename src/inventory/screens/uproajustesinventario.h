#pragma once

#include "core/screens/formadocumento.h"
#include "inventory/ajustes_reglas.h"

class QLineEdit;

namespace ui {
class DateEdit;
}

namespace report {
class Report;
}

// "Entradas de Inventario": stock entries and positive adjustments (type kind "AJ", direction
// "E"), saved pending; stock changes when the document is posted. The output screen is the same
// screen with the direction "S" (Tfprosalidasinventario).
class Tfproajustesinventario : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit Tfproajustesinventario(QWidget* parent = nullptr);

    ui::DateEdit* edittri_fecha = nullptr;
    QLineEdit* edittri_codigo = nullptr;  // the base's number edit
    QLineEdit* edittri_referencia = nullptr;
    QLineEdit* edittri_concepto = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalm_descripcion = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* editcdc_codigo = nullptr;
    QLineEdit* editcdc_descripcion = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsup_nombre = nullptr;

    void editTdo_codigoExit();
    void edittri_codigoExit();
    void edittri_fechaExit();
    void editalm_codigoExit();
    void editmon_codigoExit();
    void editcdc_codigoExit();
    void editsup_codigoExit();

    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

    // The printout of the document in hand (tests read its pages); null when the checks refuse.
    std::unique_ptr<report::Report> crearReporte();

    // Grid columns.
    enum { cProducto, cDescripcion, cUnm, cCantidad, cCosto, cImporte, cSerial, cExistencia };

  protected:
    Tfproajustesinventario(const QString& nombreForma, const QString& titulo, bool salida,
                           QWidget* parent);
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void limpiar() override;
    // A sibling screen adds its own header fields to the document and to a recalled one.
    virtual void completarAjuste(AjusteInventario&) {}
    virtual void cargarCabecera(const db::Row&) {}

    bool salida_ = false;
    QString ls_mod_imp = "S";
    QString ls_tdo_autorizar = "N";
    QString ls_est;

  private:
    void construir();
    bool articuloExit(int row);
    bool unidadExit(int row);
    bool cantidadExit(int row);
    bool filaTerminada(int row);
};

// "Salidas de Inventario": stock outputs and negative adjustments (direction "S"). With goods in
// transit kept by the company, saving books the quantities as pending outputs of the stock rows.
class Tfprosalidasinventario : public Tfproajustesinventario {
    Q_OBJECT
  public:
    explicit Tfprosalidasinventario(QWidget* parent = nullptr);
};
