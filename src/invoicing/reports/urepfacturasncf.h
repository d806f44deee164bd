#pragma once

// "Relación de Facturas (Comprobantes Fiscales)": the list of invoices with fiscal receipt
// numbers, the file of annulled receipts (608) and the monthly sales workbook (607).

#include "core/reports/ureportecriterios.h"
#include "invoicing/ncfventas.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace report {
class Data;
}
namespace ui {
class DateEdit;
}

// The layout the fiscal-receipt listings of invoices and of returns share: landscape letter,
// the rows grouped with a title over each group and "Total" with the group's description and
// amounts under it, and "Total Ventas" at the end.
struct ListadoNCF {
    QString reporte;      // report name
    QString grupo;        // group name
    QStringList clave;    // columns whose values together start a new group
    QString descripcion;  // the group's description, repeated after "Total"
    QString sufijo;       // of the footer's names: lblTotal<sufijo>, dbtTotal<sufijo>
    QString fecha;        // date column, shown dd/mm/yyyy
    QStringList montos;   // amount columns totalled per group and at the end
    std::function<void(report::Band&)> titulo;  // the group header's fields
};
std::unique_ptr<report::Report> ReporteListadoNCF(const ListadoNCF& l, const report::Data& datos,
                                                  const EncabezadoReporte& e);

std::unique_ptr<report::Report> ReporteFacturasNCF(const report::Data& datos,
                                                   EncabezadoReporte e);

std::unique_ptr<report::Report> ReporteAnexoIT1(const report::Data& datos, EncabezadoReporte e,
                                                const DevolucionesAnteriores& anteriores);

class TFRepFacturasComprobantesFiscales : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepFacturasComprobantesFiscales(QWidget* parent = nullptr);

    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QPlainTextEdit* memoLocalidades = nullptr;
    QLineEdit* editncf_codigo = nullptr;
    QCheckBox* cbFormatoRenta = nullptr;
    QCheckBox* cbTodasEmpresas = nullptr;

    // The file written by the last action; empty when it wrote none.
    const QString& archivo() const { return archivo_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    FiltroNCF filtro();
    QString archivo_;
};
