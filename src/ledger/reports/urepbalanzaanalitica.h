#pragma once

// "Balance Analítico Inter-Compañías": per company, location and account the balance of each
// month, written to a workbook in the documents folder.

#include <QDate>
#include <QList>
#include <QString>

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QCheckBox;
class QLineEdit;

namespace db {
class Connection;
}
namespace ui {
class DateEdit;
}

struct FiltroBalanceAnalitico {
    QString cia_codigo;  // blank: every company
    QString loc_codigo;  // blank: every location
    QDate desde, hasta;  // the periods inside them
    int clase = 0;       // "Todas", "Reales", "Nominales", "Activos" ... "Gastos"
    bool controles = false;
};

// Columns cia_descripcion ... descripcion_clase_cuenta, then enero ... diciembre; liability,
// capital and income balances (classes 2, 3, 4) with the sign turned.
QList<db::Row> BalanceAnaliticoInterCompanias(db::Connection& c, const FiltroBalanceAnalitico& f);
// Writes the rows under the heading row, amounts as numbers with two decimals, replacing the file.
void EscribirBalanceAnalitico(const QList<db::Row>& filas, const QString& archivo);

inline const QString kArchivoBalanceAnalitico = QStringLiteral("resumendecuentaspormes.xlsx");

class TFRepBalanzaAnaliticaInterCompanias : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepBalanzaAnaliticaInterCompanias(QWidget* parent = nullptr);

    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editcompania = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    ui::DateEdit* editfechainicio = nullptr;
    ui::DateEdit* editfechafin = nullptr;
    QCheckBox* cbControles = nullptr;

    // The workbook of the last run.
    QString archivoEscrito;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
