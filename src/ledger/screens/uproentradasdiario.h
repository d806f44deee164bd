#pragma once

#include <optional>

#include "ledger/diario.h"
#include "platform/ui/childwindow.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// What the journal entry screen and the annulment screen share: journal code and number, date,
// concept, the lines grid (item, account, name, cost centre, debit, credit) and the totals.
class TFormaEntradaDiario : public ui::ChildWindow {
    Q_OBJECT
  public:
    TFormaEntradaDiario(const QString& nombreForma, const QString& titulo, QWidget* parent);
    ~TFormaEntradaDiario() override;

    QLineEdit* editCdi_codigo = nullptr;
    QLineEdit* editCodigodiario = nullptr;
    QLineEdit* editDig_codigo = nullptr;
    ui::DateEdit* editDig_fecha = nullptr;
    QLineEdit* editdig_concepto = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLabel* lbldig_debito = nullptr;
    QLabel* lbldig_credito = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editCdi_codigoExit();
    void calculartotales();
    // The grid's rows with an account or an amount, each under its row number + 1.
    QList<LineaDiario> lineasGrid() const;

  protected:
    QHBoxLayout* botones() const { return botones_; }
    // Reads the entry of the code and number typed into the screen; none shows its message.
    std::optional<EntradaDiario> cargarEntrada();
    void limpiarPantalla();
    // Checks a cell the user leaves: accounts, cost centres and amounts.
    bool celdaExit(int col, int row);
    double montoCelda(int col, int row) const;

  private:
    QHBoxLayout* botones_ = nullptr;
};

// "Registro de Entradas de Diario": typing, changing and printing pending journal entries of the
// current location.
class TFProEntradasDiario : public TFormaEntradaDiario {
    Q_OBJECT
  public:
    explicit TFProEntradasDiario(QWidget* parent = nullptr);

    QPushButton* btnGrabar = nullptr;
    QPushButton* BtnImprimir = nullptr;

    void FormActivate();
    void btnLimpiarClick();
    void editDig_codigoExit();
    // False when the date has no open period (the message was shown).
    bool editDig_fechaExit();
    void btnGrabarClick();
    void BtnImprimirClick();

  protected:
    // A screen that carries the journal entry editor with a form name and caption of its own.
    TFProEntradasDiario(const QString& nombreForma, const QString& titulo, QWidget* parent);
    void showEvent(QShowEvent* e) override;

  private:
    bool activada_ = false;
};

// "Anular Entradas de Diario": annuls a pending entry of the current location.
class TFProAnularEntradaDiario : public TFormaEntradaDiario {
    Q_OBJECT
  public:
    explicit TFProAnularEntradaDiario(QWidget* parent = nullptr);

    QPushButton* btnAnular = nullptr;

    void btnLimpiarClick();
    void editDig_codigoExit();
    void btnAnularClick();
};
