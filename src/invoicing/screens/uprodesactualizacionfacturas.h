/*
 * Declares a child window whose inputs and buttons are public raw pointers that start null, with
 * exit handlers for three of the code edits, click handlers for the two buttons and a private
 * loading step.
 */
#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Des-Actualizacion de Facturas": takes one posted invoice back to pending, with the cause
// typed by the user, through DesactualizarFactura.
class TFProDesActualizacionFacturas : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProDesActualizacionFacturas(QWidget* parent = nullptr);

    // The header creates no widget itself, so a pointer stays null until something assigns it.
    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigo = nullptr;
    QLineEdit* editfac_fecha = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* EditMontoFactura = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editcliente = nullptr;
    QPlainTextEdit* memocausa = nullptr;
    QPushButton* btnDesactualizar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editTdo_codigoExit();
    void editfac_codigoExit();
    void editclt_codigoExit();
    void btnDesactualizarClick();
    void btnLimpiarClick();

  private:
    void cargarFactura();
};
