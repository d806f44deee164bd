#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

// "Seleccion Tipo Inventario": choosing a row sets gs_tpi_codigo at once; callers ignore the
// result.
class TFSeleccionarTipoInv : public QDialog {
    Q_OBJECT
  public:
    explicit TFSeleccionarTipoInv(QWidget* parent = nullptr);

    QTableWidget* dbgTiposInventario;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

    // Re-reads the list, positioned on the working inventory type.
    void FormActivate();
    void dbgTiposInventarioCellClick(int fila);

  protected:
    void showEvent(QShowEvent* e) override;
};
