#pragma once

// The follow-up reports of the receivables: the call list ("Reporte de Llamada ") and the
// follow-up statistics ("Estadísticas de Seguimiento").

#include "core/reports/ureportecriterios.h"
#include "receivables/seguimiento_reglas.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
namespace ui {
class CodigoDescripcion;
class DateEdit;
}  // namespace ui

struct EncabezadoLlamadas {
    EncabezadoReporte base;
    QDate corte;
    bool porSector = false;
};
// The call list's table, filled as its rows are read: one line per document with its balance in
// its ageing column and the customer's running balance, references, guarantor and job.
report::Data DatosLlamadas(db::Connection& c, const FiltroLlamadas& f);
// The call list from its table; per customer its sums, references, guarantor and job.
std::unique_ptr<report::Report> ReporteLlamadas(const report::Data& d, EncabezadoLlamadas e);
// The statistics page, with the filter's lines at the end.
std::unique_ptr<report::Report> ReporteEstadisticas(const EstadisticasSeguimiento& s,
                                                    EncabezadoReporte e, const QDate& corte,
                                                    const QStringList& filtro);

class TFRepLlamadas : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepLlamadas(QWidget* parent = nullptr);

    ui::CodigoDescripcion* cliente = nullptr;
    ui::DateEdit* editfecha = nullptr;
    ui::CodigoDescripcion* localidad = nullptr;
    ui::CodigoDescripcion* status = nullptr;
    ui::CodigoDescripcion* cobrador = nullptr;
    QLineEdit* editdia_desde = nullptr;
    QLineEdit* editdia_hasta = nullptr;
    ui::CodigoDescripcion* provincia = nullptr;
    ui::CodigoDescripcion* sector = nullptr;
    QCheckBox* chkPorSector = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};

class TfReporteestadisticasseguimiento : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TfReporteestadisticasseguimiento(QWidget* parent = nullptr);

    ui::DateEdit* editfecha_corte = nullptr;
    QListWidget* clbLocalidades = nullptr;
    QListWidget* clbCobradores = nullptr;
    ui::CodigoDescripcion* status = nullptr;
    ui::CodigoDescripcion* moneda = nullptr;
    ui::CodigoDescripcion* grupo = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
