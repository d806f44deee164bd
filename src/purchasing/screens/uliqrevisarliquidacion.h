#pragma once

// "Revisar Liquidacion": the lines of saved import liquidations of the working company, in any
// state, printed before posting either as the warehouse's goods-receipt checklist ("Revision de
// Mercancia") or as a provisional price list ("Listado Provisional").

#include <QDate>

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;

namespace db {
class Connection;
}

inline const QString kRevisarLiqSinDatos = QStringLiteral("No se encontraron transacciones.");

struct FiltroRevisarLiquidacion {
    QString tdo_codigo;
    QString numeroDesde, numeroHasta;  // typed; blank no bound
    QDate fechaDesde, fechaHasta;
    QString sup_codigo;
    bool porDescripcion = false;  // else by the article's id
};

// The lines with their liquidation, company, supplier and article, ordered by type and number,
// then by the article's description or its id; only the columns the layouts print. Throws
// db::Error for a number bound that is not a number.
std::unique_ptr<CriteriosReporte> ConsultaRevisarLiquidacion(db::Connection& c,
                                                             const FiltroRevisarLiquidacion& f);

class TFLiqRevisarLiquidacion : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFLiqRevisarLiquidacion(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;

    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;
};
