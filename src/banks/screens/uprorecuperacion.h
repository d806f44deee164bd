#pragma once

#include <optional>

#include "banks/posteobancos.h"
#include "platform/ui/childwindow.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

// "Recuperacion de Transacciones Nulas": a rejected or void transaction back to pending, so it
// can be posted after all.
class TFproRecuperacion : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproRecuperacion(QWidget* parent = nullptr);
    ~TFproRecuperacion() override;

    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QButtonGroup* rgTipo = nullptr;
    QLineEdit* editbat_numero = nullptr;
    QLineEdit* editbat_fecha = nullptr;
    QLineEdit* editbat_monto = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editbat_beneficiario = nullptr;
    QPushButton* btnActualizar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editban_codigoExit();
    void editcta_numeroExit();
    void editbat_numeroExit();
    void btnActualizarClick();
    void btnLimpiarClick();

  private:
    void valoresIniciales();
    ClaveTransaccionBanco clave() const;
    // Any change of bank, account, type or number after a load: the shown transaction is no
    // longer the one the fields name, so it is cleared and nothing is recovered.
    void claveCambiada();
    void limpiarMostrada();
    // The transaction the number's exit loaded and shows; none until one is loaded.
    std::optional<ClaveTransaccionBanco> mostrada_;
};
