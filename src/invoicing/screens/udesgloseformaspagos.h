#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

#include "invoicing/desglosepagos.h"

class QLineEdit;
class QPushButton;

namespace ui {
class StringGrid;
}

// The document whose payment is broken down; the saving screen fills it.
struct EntradaDesglosePagos {
    // The document in hand: a saved one shows its saved payment rows.
    QString tdo_codigo;
    qint64 numero = 0;
    double neto = 0;     // net total, in the base currency
    QString mon_codigo;  // document currency; blank: the base currency
    double mon_tasa = 1;
    QDate fecha;
    bool presentarDesglose = true;  // the type asks for the breakdown: focus on the received amount
    bool conTarjeta = true;         // card and approval columns shown
    QString titulo;                 // the caller's caption; blank keeps the dialog's own
};

struct ResultadoDesglosePagos {
    QList<PagoDesglose> pagos;  // rows with an amount above 0, in grid order
    double recibido = 0;
    double devuelto = 0;
};

// "Desglose Formas de Pago": how the customer pays, one row per payment form, with the amount
// received and the change. Modal; it writes nothing to the database: the caller reads the
// result after "Aceptar". Each use is a new instance (see Ejecutar).
class TFDesgloseFormasPagos : public QDialog {
    Q_OBJECT
  public:
    explicit TFDesgloseFormasPagos(const EntradaDesglosePagos& entrada, QWidget* parent = nullptr);

    // Creates the dialog, shows it modally and gives its result when accepted; nothing when
    // cancelled. Tests drive it through the runner.
    static std::optional<ResultadoDesglosePagos> Ejecutar(const EntradaDesglosePagos& entrada,
                                                          QWidget* parent = nullptr);
    using Ejecutor = std::function<int(TFDesgloseFormasPagos&)>;
    static Ejecutor setEjecutor(Ejecutor e);

    ui::StringGrid* sgDesglose;
    QLineEdit* EditMontoFactura;
    QLineEdit* editValorPagado;
    QLineEdit* EditDevuelta;
    QPushButton* btnAceptar;
    QPushButton* btnCancelar;

    void FormActivate();
    bool sgDesgloseSelectCell(int col, int row);
    bool sgDesgloseRowDone(int row);
    void sgDesgloseExit();
    void editValorPagadoExit();
    void btnAceptarClick();

    ResultadoDesglosePagos resultado() const;
    // The grid's rows as payments (all of them, amounts as shown).
    QList<PagoDesglose> filas() const;

  private:
    bool desgloseCuadra();
    void escribirFila(int row, const PagoDesglose& p);
    QString monedaDocumento() const;

    EntradaDesglosePagos entrada_;
};
