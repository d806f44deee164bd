#pragma once

// "Reporte de Bancos": the working company's banks, all or one, with code, name, address and
// telephone.

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;
namespace db {
class Connection;
}

// The working company's banks (one when the code is given), by code.
QList<db::Row> BancosDelReporte(db::Connection& c, const QString& ban_codigo);

class TFRepBancos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepBancos(QWidget* parent = nullptr);

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editBanco = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
