/*
 * Declares the window that turns a desk's cash movements into a journal entry. Widgets and
 * handlers are public, so other code can fill in fields and run the steps directly, while the
 * conversion from screen to data stays private.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/childwindow.h"
#include "pos/diariodesembolsos.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Entrada de Diario de Desembolsos de Caja": the accounting lines of a desk's cash entries and
// disbursements in a period become one pending journal entry.
class TFProEntradaDesembolsos : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProEntradaDesembolsos(QWidget* parent = nullptr);
    // Defined in the source file, where report::Report is a complete type, because destroying the
    // unique_ptr member needs it.
    ~TFProEntradaDesembolsos() override;

    QLineEdit* editPFI_ANO = nullptr;
    QLineEdit* editPER_NUMERO = nullptr;
    QLineEdit* editCDI_CODIGO = nullptr;
    QLineEdit* editcdi_descripcion = nullptr;
    ui::DateEdit* editfechad = nullptr;
    ui::DateEdit* editfechah = nullptr;
    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLabel* lblTotalDebito = nullptr;
    QLabel* lblTotalCredito = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editPER_NUMEROExit();
    void editCDI_CODIGOExit();
    void editcaj_codigoExit();
    void btnBuscarClick();
    void btnGrabarClick();
    void btnImprimirClick();
    void btnGenerarClick();
    void btnLimpiarClick();

    std::function<void(report::Report&)> presentar;
    // Null until a report has been printed; the window keeps ownership.
    report::Report* ppReporte() const { return reporte_.get(); }

  private:
    EntradaDesembolsos entrada() const;
    // Together with entrada() it supplies the input for saving and generating.
    QList<LineaDiario> lineasGrid() const;
    std::unique_ptr<report::Report> reporte_;
};
