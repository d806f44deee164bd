#pragma once

#include "banks/reports/repcheques.h"
#include "banks/screens/uproregistrartransaccionesbancos.h"

// The check register ("Registro de Cheques"): the bank transaction entry working on checks
// only. A new check takes its number (when the account numbers its checks), its NCF, its
// check-form number and its registration audit at its first save; "Imprimir" prints it on the
// account's check layout.
class TFProRegistroCheque : public TFProRegistrarTransaccionesBancos {
    Q_OBJECT
  public:
    explicit TFProRegistroCheque(QWidget* parent = nullptr);

    QLineEdit* editbat_fecha_add = nullptr;
    QLineEdit* editusuario = nullptr;

    // Loads the check the hand-over globals name, unless it is already shown.
    void cargarEntregado();

    // Stands for the preview (tests); the real one when empty.
    PresentarCheque presentar;

  protected:
    void alMostrar(const TransaccionBanco& t) override;
    void alLimpiar() override;
    void imprimir() override;

  private:
    void registroActual();
};

// Opens the check register through the opener on a check.
void AbrirChequeMDI(const ClaveTransaccionBanco& k);
