#pragma once

#include <QDate>
#include <functional>

#include "invoicing/financiamiento.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;

namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// What the financing plan needs of the document it splits; the opening screen fills it.
struct EntradaPlanFinanciamiento {
    double neto = 0;    // amount to finance
    double avance = 0;  // advances applied on the document
    QDate fechaFactura;
    int diasCondicion = 0;    // days of the document's payment condition
    int cuotasSolicitud = 0;  // instalments of the credit application it comes from; 0 none
    // A saved document shows its saved plan.
    bool documentoGrabado = false;
    factura::PlanFinanciamiento guardado;
    // Grace months after the instalments, sharing the remainder with them (the screen that
    // discloses the interest); editable only where the company works so.
    bool gracia = false;
    bool graciaEditable = false;
};

// "Desglose de Facturas": splits a financed document into advance, initial, completion of the
// initial, unpaid initial and a remainder in instalments, with the schedule. A child window; on
// "Aceptar" the plan goes to `destino` and the window closes; "Cancelar" hands nothing back.
class TFProFacturasDesglose : public ui::ChildWindow {
    Q_OBJECT
  public:
    using Destino = std::function<void(const factura::PlanFinanciamiento&)>;
    TFProFacturasDesglose(const EntradaPlanFinanciamiento& entrada, Destino destino,
                          QWidget* parent = nullptr);

    QLineEdit* editfac_neto;
    QLineEdit* editavance;
    QLineEdit* editfac_inicial;
    QLineEdit* editfpa_codigo;
    QLineEdit* editfpa_descripcion;
    QPushButton* btn1;
    QLineEdit* editfac_completivo_inicial;
    ui::DateEdit* editfac_vence_completivo;
    QLineEdit* editfac_inicial_no_pagado;
    ui::DateEdit* editfac_vence_inicial_npag;
    QLineEdit* editfac_restante;
    QLineEdit* editfac_cuotas;
    QLineEdit* editgracia = nullptr;  // only with grace months
    ui::DateEdit* editfac_vence_pcuota;
    QLineEdit* editfac_dia_pago;
    ui::StringGrid* sgDesglose;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;
    QPushButton* btnLimpiar;

    void calcularestante();
    void editfac_inicialExit();
    void editfac_completivo_inicialExit();
    void editfac_inicial_no_pagadoExit();
    void editfac_cuotasExit();
    void editgraciaExit();
    void editfac_vence_pcuotaExit();
    void editfac_dia_pagoExit();
    void editfpa_codigoExit();
    void btnAceptarClick();
    void btnCancelarClick();
    void btnLimpiarClick();
    void btn1Click();

    // The plan as the edits hold it.
    factura::PlanFinanciamiento plan() const;
    bool aceptado() const { return aceptado_; }

  private:
    void mostrarInicio();
    void mostrarGuardado(const factura::PlanFinanciamiento& p);
    static void habilitar(QLineEdit* e, bool on);
    double monto(const QLineEdit* e) const;
    QLineEdit* campo(CampoPlan c) const;
    int meses() const;  // grace months shown, 0 without them

    EntradaPlanFinanciamiento entrada_;
    Destino destino_;
    bool aceptado_ = false;
};

// Opens the plan as a child window of the main window for the invoice screen `dueno`, writing an
// accepted plan into its working state; once the screen is closed the plan goes nowhere.
TFProFacturasDesglose* AbrirPlanFinanciamiento(const EntradaPlanFinanciamiento& entrada,
                                               QObject* dueno, EstadoFactura* estado);
