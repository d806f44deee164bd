#pragma once

// "Reporte de Vendedores.": the company's sellers by a code range, listed with their rate and
// location.

#include "core/reports/ureportecriterios.h"
#include "platform/report/data.h"

class QLineEdit;
namespace db {
class Connection;
}

// The sellers of the working company between two codes (each bound only when given): code, name
// and commission rate, with the working location's description.
report::Data Vendedores(db::Connection& c, const QString& desde, const QString& hasta);

class TfRepVendedores : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TfRepVendedores(QWidget* parent = nullptr);

    QLineEdit* edVendedor01 = nullptr;
    QLineEdit* edNombre01 = nullptr;
    QLineEdit* edVendedor02 = nullptr;
    QLineEdit* edNombre02 = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
