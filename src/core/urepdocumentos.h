#pragma once

#include <QList>
#include <functional>
#include <memory>

#include "core/tiposdocumentos_reglas.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace report {
class Report;
}

// "Listado de Documentos.": the company's document types, all or one, in one of three orders.
class TfRepDocumentos : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TfRepDocumentos(QWidget* parent = nullptr);
    ~TfRepDocumentos() override;

    void btnImprimirClick();
    void btnLimpiarClick();
    void edittdo_codigoExit();

    OrdenListadoTipos orden() const;

    // The listing of the last print; null before the first.
    report::Report* ppReporte() const { return reporte_.get(); }
    // Shows the report: the maximised preview. Tests look at the report instead.
    std::function<void(report::Report&)> presentar;

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QRadioButton* rbCodigo = nullptr;
    QRadioButton* rbDescripcion = nullptr;
    QRadioButton* rbTipo = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

  private:
    std::unique_ptr<report::Report> reporte_;
};

// The listing's layout over the rows; grouped by kind when ordered by kind.
std::unique_ptr<report::Report> ReporteTiposDocumentos(const QList<db::Row>& filas,
                                                       OrdenListadoTipos orden);
