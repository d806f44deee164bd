#pragma once

#include "inventory/screens/uproajustesinventario.h"

#include <memory>

class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Entrada de Inventario por Incaute": goods taken back from a customer on a posted credit
// invoice return to stock as a pending entry tied to that invoice. The lines come only from the
// invoice; the user lowers quantities (0 leaves a line out) or changes costs. The receivable side
// is not touched.
class TfproEntradaIncaute : public Tfproajustesinventario {
    Q_OBJECT
  public:
    explicit TfproEntradaIncaute(QWidget* parent = nullptr);

    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editclt_nombre = nullptr;
    QLineEdit* edi2tdo_codigo = nullptr;
    QLineEdit* edi2tdo_descripcion = nullptr;
    QLineEdit* editfac_codigo = nullptr;
    QPushButton* btn1 = nullptr;  // "Resumen"
    // The invoice's receivable summary, shown over the screen by "Resumen".
    QFrame* frameincaute = nullptr;
    QTableWidget* dbg1 = nullptr;

    void editclt_codigoExit();
    void edi2tdo_codigoExit();
    void editfac_codigoExit();
    void btn1Click();
    // The printed invoice summary of the selected summary row, with each line's share of what
    // was paid and what is owed; null when no row is shown.
    std::unique_ptr<report::Report> crearReporteResumen();
    void frameImprimirClick();
    // The screen's width while the summary is closed.
    static constexpr int kAnchoPantalla = 685;

  private:
    void ajustarAncho(int ancho);
    QList<db::Row> resumen_;

  protected:
    void completarAjuste(AjusteInventario& a) override;
    void cargarCabecera(const db::Row& h) override;
    void limpiar() override;
};
