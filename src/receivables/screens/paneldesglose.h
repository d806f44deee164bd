#pragma once

// The payment-form breakdown grid of the receipt screens: one row per payment form with its
// amount, currency and rate, and whichever of card number, approval, surcharge, ITBIS and
// accounts the screen keeps. Leaving a cell fills the form's description, the currency's rate and
// the row's surcharge and ITBIS; a row is checked when Enter leaves its last column.

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>

#include "receivables/formaspagorecibo.h"

namespace ui {
class StringGrid;
}

class TPanelDesglose : public QWidget {
    Q_OBJECT
  public:
    enum Columna {
        Codigo, Descripcion, Monto, Moneda, Tasa, Numero, Aprobacion, PItbis, Itbis, PCargo,
        Cargo, Cuenta, CuentaPrima
    };
    // The grid's columns in this order; surcharge, ITBIS and account columns are hidden.
    explicit TPanelDesglose(const QList<Columna>& columnas, QWidget* parent = nullptr);

    ui::StringGrid* sgDesglose = nullptr;

    // The grid column of c, -1 when the screen does not keep it.
    int columna(Columna c) const { return static_cast<int>(columnas_.indexOf(c)); }

    // The surcharge and ITBIS of a row (its form, amount and percents set); none by default.
    std::function<void(FormaPagoRecibo&)> calcularCargos;
    // The date the rates are read at.
    std::function<QDate()> fecha;
    // Told once a payment form is typed on a row, to fill what the screen proposes.
    std::function<void(int row)> formaElegida;
    // The check of a finished row: the refusal, empty when it may stay.
    std::function<QString(const FormaPagoRecibo&)> validarFila;

    // The rows with a payment form, as typed.
    QList<FormaPagoRecibo> filas() const;
    // The rows given, and an empty one to type on.
    void mostrar(const QList<FormaPagoRecibo>& filas);
    void escribir(int row, const FormaPagoRecibo& f);
    // Recomputes the surcharge and ITBIS columns of the row.
    void recalcularCargos(int row);

  private:
    FormaPagoRecibo leer(int row) const;
    QString celda(Columna c, int row) const;
    void poner(Columna c, int row, const QString& texto);
    bool salirCelda(int col, int row);
    bool filaTerminada(int row);

    QList<Columna> columnas_;
};
