#pragma once

#include <functional>
#include <memory>

#include "core/screens/formamaestra.h"

class QLineEdit;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// "Oferta por Articulo": the offers of one article in a grid edited through the shared
// navigator; puts whole lines, sub-lines or brands on offer at once ("Generar") and prints the
// articles on offer ("Imprimir").
class Tfofertaarticulos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit Tfofertaarticulos(QWidget* parent = nullptr);
    ~Tfofertaarticulos() override;

    db::TableDataset* qryOfertas = nullptr;
    ui::DataGrid* dbgOfertas = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlin_descripcion = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsbl_descripcion = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmar_descripcion = nullptr;
    ui::DateEdit* editfecha_inicio = nullptr;
    ui::DateEdit* editfecha_fin = nullptr;
    QLineEdit* editporciento = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnImprimir = nullptr;

    void editart_codigoExit();
    void btnGenerarClick();
    void btnImprimirClick();

    // The report of the last print; null before the first.
    report::Report* ppReporte() const { return reporte_.get(); }
    // Shows the report: the maximised preview. Tests look at the report instead.
    std::function<void(report::Report&)> presentar;

  private:
    // Lists the offers of the article (none for "-1").
    void mostrarOfertas(const QString& art_codigo);
    std::unique_ptr<report::Report> reporte_;
};
