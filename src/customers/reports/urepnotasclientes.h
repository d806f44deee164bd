#pragma once

// Listings of the customer notes: "Reporte de CRM" (by customer, over a commitment-date range)
// and "Reporte Notas por Clientes" (grouped by note type or by author, summary or detail).

#include "core/reports/ureportecriterios.h"
#include "customers/notasclientes_reglas.h"

class QLineEdit;
namespace ui {
class CodigoDescripcion;
class DateEdit;
}  // namespace ui

// The listings from their rows: by customer, or grouped by type or by author (resumido: only the
// author headings and counts).
std::unique_ptr<report::Report> ReporteNotasPorCliente(const report::Data& notas,
                                                       EncabezadoReporte e);
std::unique_ptr<report::Report> ReporteNotasAgrupadas(const report::Data& notas,
                                                      EncabezadoReporte e, bool porUsuario,
                                                      bool resumido, bool porCompromiso);

class TFReporteCRM : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFReporteCRM(QWidget* parent = nullptr);

    ui::DateEdit* editfecha_inicio = nullptr;
    ui::DateEdit* editfecha_fin = nullptr;
    ui::CodigoDescripcion* clienteDesde = nullptr;
    ui::CodigoDescripcion* clienteHasta = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

class TFRepNotasClientes : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepNotasClientes(QWidget* parent = nullptr);
    ~TFRepNotasClientes() override;

    ui::DateEdit* editfecha_inicio = nullptr;
    ui::DateEdit* editfecha_fin = nullptr;
    ui::CodigoDescripcion* cliente = nullptr;
    ui::CodigoDescripcion* cobrador = nullptr;
    ui::CodigoDescripcion* tipo = nullptr;
    QLineEdit* editusr_codigo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
