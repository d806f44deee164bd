#pragma once

#include <functional>

#include "banks/conciliacion.h"
#include "platform/ui/childwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// "Conciliar Bancos": one account's reconciliation for a date range, saved open, then closed,
// and printed as a one-page sheet.
class TFproConciliarBancos : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproConciliarBancos(QWidget* parent = nullptr);
    ~TFproConciliarBancos() override;

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editcon_codigo = nullptr;
    QLineEdit* editbat_Fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* editban_balance_inicial = nullptr;
    QLabel* lblCobertura = nullptr;  // what the range covers
    QLineEdit* editdepositospagados = nullptr;
    QLineEdit* editcreditospagados = nullptr;
    QLineEdit* editchequespagados = nullptr;
    QLineEdit* editdebitospagados = nullptr;
    QLineEdit* editdepositostransito = nullptr;
    QLineEdit* editcreditostransito = nullptr;
    QLineEdit* editchequestransito = nullptr;
    QLineEdit* editdebitostransito = nullptr;
    QLineEdit* editbalancelibro = nullptr;
    QLineEdit* editbalancebanco = nullptr;
    QLineEdit* editbalanceconciliacion = nullptr;
    QLineEdit* editbalanceconciliado = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCerrar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void FormActivate();
    void editban_codigoExit();
    void editcta_numeroExit();
    void editbat_fechahExit();
    void editbat_FechadExit();
    void editcon_codigoExit();
    void btnBuscarClick();
    void editban_balance_inicialExit();
    void editbalancebancoExit();
    void btnGrabarClick();
    void btnCerrarClick();
    void btnImprimirClick();
    void btnLimpiarClick();

    // Shows the sheet; the preview by default (tests read the pages).
    std::function<void(report::Report&)> presentar;

  private:
    void InicializaValores();
    void bloquearBalanceInicial(bool bloqueado);
    // The start date is typed only for the account's first reconciliation.
    void bloquearInicio(bool bloqueado);
    void mostrarCobertura();
    void mostrarCifras(const CifrasConciliacion& k);
    // The reconciliation the screen holds, read from its fields; throws on unreadable input.
    ConciliacionBanco leerPantalla() const;
    void cargar(qint64 numero);
    bool activado_ = false;
    bool primera_ = false;          // the reconciliation in hand is the account's first
    bool inicioDigitado_ = false;   // the user gave the first one's start date
};
