#pragma once

#include "invoicing/conduces_generacion.h"
#include "platform/ui/childwindow.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace ui {
class CodeCombo;
class DateEdit;
class StringGrid;
}  // namespace ui

// "Conduces" ("Retiro de Mercancía" for hardware stores): a delivery note for the goods of one
// invoice still waiting to be handed over. The user names the invoice, marks the lines that
// leave now, chooses transport and driver, and saves.
class TFproGeneracionConduces : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproGeneracionConduces(QWidget* parent = nullptr);
    ~TFproGeneracionConduces() override;

    // Grid columns; 7 to 10 are hidden.
    enum Columna {
        kMarca = 0,
        kAlmacen,
        kCodigo,
        kDescripcion,
        kReferencia,
        kSerie,
        kCantidad,
        kPendientes,
        kEntregadas,
        kItem,
        kRequiereSerie,
        kColumnas
    };

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* editfad_codigod = nullptr;
    ui::DateEdit* editfecha = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QLineEdit* editConduce = nullptr;
    QPlainTextEdit* mmocomentario = nullptr;
    QLineEdit* Editdireccion = nullptr;
    ui::CodeCombo* cbmtr_codigo = nullptr;
    ui::CodeCombo* cbcho_codigo = nullptr;
    QCheckBox* chkIniciar = nullptr;
    QCheckBox* chkEnviar = nullptr;
    ui::StringGrid* sgTransacciones = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnPorRetirar = nullptr;  // the report of goods still to hand over
    QPushButton* btnRetiros = nullptr;     // the report of the notes

    void FormActivate();
    void edittdo_codigoExit();
    void editfad_codigodExit();
    void editConduceExit();
    void btnBuscarClick();
    void sgTransaccionesDblClick();
    // Refuses a quantity to deliver that is no number, negative or more than is pending.
    void cantidadLeave(int fila);
    void btnGrabarClick();
    void btnImprimirClick();
    void btnLimpiarClick();

  private:
    void cargarListas();
    NotaEntrega notaDeLaPantalla() const;

    FacturaPorEntregar factura_;
};
