#pragma once

// "Reporte de Compras": the purchase receptions of the working company, one line per reception
// with the purchase returns of the same criteria and the net ("Resumido"), or line by line
// ("Detallado").

#include <QDate>

#include "core/reports/ureportecriterios.h"
#include "platform/db/row.h"

class QCheckBox;
class QLineEdit;

namespace db {
class Connection;
}

inline const QString kRepCompraSinDatos = QStringLiteral("No se encontraron transacciones.");

struct FiltroRepCompra {
    QString loc_codigo;  // blank: every location of the company
    QString tdo_codigo;
    QString numeroDesde;  // typed: whole numbers, blank no bound
    QString numeroHasta;
    QDate fechaDesde;
    QDate fechaHasta;
    QString sup_codigo;
    QString mon_codigo;  // blank: amounts in the base currency (x the document's rate)
    // Line criteria, detailed only.
    QString alm_codigo;
    QString art_codigo;
    QString mar_codigo;
    int estado = 0;  // "Todas" (not rejected), "Pendientes", "Actualizadas", "Rechazadas"
    int orden = 2;   // "Trs", "NCF", "Fecha", "Suplidor"
    bool detallado = false;
};

// The receptions (kind "CO"), with the line columns when detailed; amounts bruto, itbis, neto,
// descuento and subtotal; only the columns the report prints or groups on. Throws db::Error for
// a number bound that is not a whole number.
std::unique_ptr<CriteriosReporte> ConsultaRepCompra(db::Connection& c, const FiltroRepCompra& f);
// The purchase returns (kind "DC") of the same criteria, whatever the type and line criteria.
std::unique_ptr<CriteriosReporte> ConsultaDevolucionesRepCompra(db::Connection& c,
                                                                const FiltroRepCompra& f);

class TFRepCompra : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TFRepCompra(QWidget* parent = nullptr);

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* edittri_codigod = nullptr;
    QLineEdit* edittri_codigoh = nullptr;
    ui::DateEdit* edittri_fechad = nullptr;
    ui::DateEdit* edittri_fechah = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editsuplidor = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmarca = nullptr;
    QCheckBox* cbDevoluciones = nullptr;

    void btnLimpiarClick() override;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};
