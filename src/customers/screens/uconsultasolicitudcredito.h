#pragma once

// "Consulta de Solicitud de Crédito": lists applications (one row per line), prints the list or
// the acknowledgement of receipt, and, opened from an invoice form, lets the user pick one
// application for the invoice (gs_numero_solicitud_credito). Rules in
// consultasolicitudes_reglas.

#include <functional>

#include "customers/consultasolicitudes_reglas.h"
#include "platform/ui/childwindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

class TFconsultasolicitudcredito : public ui::ChildWindow {
  public:
    explicit TFconsultasolicitudcredito(QWidget* parent = nullptr);

    bool modoFactura() const { return gb_factura; }
    const QList<db::Row>& filas() const { return filas_; }

    void btnFiltroClick();
    void btnConsultarClick();
    void btnImprimirClick();
    void gridDobleClick(int fila);

    // Shows a printout (the preview); tests take the report instead.
    std::function<void(report::Report&)> presentar;

    QTableWidget* gridSolicitudes = nullptr;
    QPushButton* btnFiltro = nullptr;
    QPushButton* btnImprimir = nullptr;
    QCheckBox* chkAcuse = nullptr;
    QWidget* panelFiltro = nullptr;
    ui::DateEdit* editFechaDesde = nullptr;
    ui::DateEdit* editFechaHasta = nullptr;
    QLineEdit* editNumeroDesde = nullptr;
    QLineEdit* editNumeroHasta = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* editNombreCliente = nullptr;
    QComboBox* cbEstado = nullptr;
    QComboBox* cbOrden = nullptr;
    QPushButton* btnConsultar = nullptr;
    QPushButton* btnCerrar = nullptr;

  private:
    FiltroSolicitudes filtroPanel() const;
    void mostrarFilas(const QList<db::Row>& filas);
    void editClienteExit();

    bool gb_factura = false;
    QList<db::Row> filas_;
};
