#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
namespace ui {
class StringGrid;
}

// "Impresión de Etiquetas Completivos": labels for the additional pieces of an article, as
// plain text with dot-matrix controls on the parallel port.
class TFInvEtiquetaCompletivo : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFInvEtiquetaCompletivo(QWidget* parent = nullptr);
    ~TFInvEtiquetaCompletivo() override;

    enum Col { cCompletivo, cDescCompletivo, cCantidad, cCodigo, cDescripcion, cComentario };

    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLineEdit* editTotal = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editalm_codigoExit();
    void btnLimpiarClick();
    void btnimprimirClick();
    void sgDetalleClick();

  private:
    void FormActivate();
    void FormClose();
    bool sgDetalleSelectCell(int col, int row);
    bool sgDetalleRowDone(int row);
    void sumarTotal();
};
