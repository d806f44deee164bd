#pragma once

#include <functional>
#include <memory>

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
namespace report {
class Report;
}

// "Etiquetas para Productos": a number of identical labels for one article in one warehouse,
// through the report preview, with the article's cost in letters of the company's key word.
class TFInvEtiquetasProductos : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFInvEtiquetasProductos(QWidget* parent = nullptr);
    ~TFInvEtiquetasProductos() override;

    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editArt_Codigo = nullptr;
    QLineEdit* editArt_Descripcion = nullptr;
    QLineEdit* editReferencia = nullptr;
    QLineEdit* editCantidad = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsublinea = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editalm_codigoExit();
    void editArt_CodigoExit();
    void editlin_codigoExit();
    void editsbl_codigoExit();
    void btnImprimirClick();
    void btnLimpiarClick();

    // How the label report is shown: the preview, unless a test replaces it.
    static void setMostrarReporte(std::function<void(report::Report&)> mostrar);

  private:
    QString ls_palabra_clave;
    QString ls_costo_letras;
};
