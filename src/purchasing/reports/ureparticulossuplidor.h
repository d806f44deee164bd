#pragma once

// "Articulos por Suplidor": the purchase lines of the working location (purchase kinds "CO", in
// every state), grouped by article and, within it, by supplier. Reached by its class name; no
// menu item opens it.

#include <QDate>

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QLineEdit;

namespace db {
class Connection;
}

inline const QString kArticulosSuplidorSinDatos =
    QStringLiteral("No se encontraron transacciones con estos critérios. erifíque.!");

struct FiltroArticulosSuplidor {
    QString art_codigo;
    QString sup_codigo;
    QString tdo_codigo;
    QString numeroDesde;  // typed: whole numbers, blank no bound
    QString numeroHasta;
    QDate fechaDesde;
    QDate fechaHasta;
};

// The lines in article, supplier, type and number order, with only the columns the report
// prints or groups on. Throws db::Error for a number bound that is not a whole number.
std::unique_ptr<CriteriosReporte> ConsultaArticulosSuplidor(db::Connection& c,
                                                            const FiltroArticulosSuplidor& f);

class TFRepArticulosSuplidor : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepArticulosSuplidor(QWidget* parent = nullptr);

    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;

    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
