#pragma once

#include <QHash>

#include "invoicing_variants/screens/uproprefacturas.h"

// "Registro de Prefacturas TI": the pro-forma of installations that disclose the financing
// interest. An interest block (percent per instalment, initial payment, instalments) prices
// every line: the initial payment is spread over the lines by unit cost and the rest of each
// unit bears simple interest for every instalment. The grid shows the price as typed; taxes and
// totals are worked on the price with interest, which is stored with the price as typed and the
// initial payment of one unit, for the invoice that later imports the pro-forma. Line entry
// follows the older rules (offers for every customer, the article's own minimum margin, no
// minimum price kept) and the save asks no minimum-interest question.
class TfproPrefacturasti : public TfproPrefacturas {
    Q_OBJECT
  public:
    explicit TfproPrefacturasti(QWidget* parent = nullptr);

    // Hidden columns after the base screen's: the unit price with interest (as the price
    // column is typed) and the initial payment allocated to one unit.
    static constexpr int cPrecioInteres = kColumnas;
    static constexpr int cInicialUnidad = kColumnas + 1;

    QLineEdit* editInteres = nullptr;
    QLineEdit* editMontoInicial = nullptr;
    QLineEdit* editcuotas1 = nullptr;

    void editCpa_CodigoExit() override;
    void btndesgloseClick() override;
    void btnLimpiarClick() override;
    void escribirFila(int row, const prefactura::Linea& l) override;
    prefactura::Prefactura prefacturaEnPantalla() const override;
    prefactura::ContextoPrefactura contexto() const override;
    bool recalcularAntesDeGrabar() const override { return false; }
    bool articuloSinCondicionSigue() const override { return true; }
    void prepararRecalculo(QList<prefactura::Linea>& lineas) const override;
    void trasMostrarPrefactura(const prefactura::Prefactura& p) override;
    void trasImportarCotizacion() override { recalcular(false); }

    // Leaving an interest edit with another value reprices every line.
    void terminoExit(QLineEdit* e);

  protected:
    bool celdaExit(int col, int row) override;

  private:
    // The line's unit cost taken again from the warehouse, as the price is confirmed.
    void refrescarCosto(int row);
    void conInteres(prefactura::Linea& x) const;
    QHash<QLineEdit*, QString> terminosVistos_;
};
