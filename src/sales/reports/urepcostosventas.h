#pragma once

// "Reporte de Costos de Ventas": each invoice's value against its stored cost, by date, by
// document type or by the customer's province and sector.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QCheckBox;
class QLineEdit;

// The columns a cost listing reads from its rows.
struct CamposCosto {
    QString numero, fecha, valor, costo;
};
// The cost layouts: 0 one line per date, 1 lines by document type, 2 lines by province, sector
// and type; "Total General" at the end.
std::unique_ptr<report::Report> ReporteCostos(const QString& nombre, const report::Data& filas,
                                              EncabezadoReporte e, int tipo, const CamposCosto& campos);

class TFRepCostosVentas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepCostosVentas(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editsector = nullptr;
    QLineEdit* editven_codigo = nullptr;
    QLineEdit* editvendedor = nullptr;
    QCheckBox* chkItbis = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
