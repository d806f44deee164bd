#pragma once

#include <QList>
#include <memory>

#include "core/tiposdocumentos_reglas.h"
#include "core/reports/ureportecriterios.h"

class QLineEdit;

// "Listado de Documentos.": the company's document types, all or one, in one of three orders.
class TfRepDocumentos : public TFRepCriterios {
    Q_OBJECT
  public:
    explicit TfRepDocumentos(QWidget* parent = nullptr);

    void edittdo_codigoExit();
    OrdenListadoTipos orden() const;

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// The listing's layout over the rows; grouped by kind when ordered by kind.
std::unique_ptr<report::Report> ReporteTiposDocumentos(const report::Data& filas,
                                                       OrdenListadoTipos orden);
