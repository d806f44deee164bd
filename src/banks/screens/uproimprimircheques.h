#pragma once

#include <QList>

#include "banks/reports/repcheques.h"
#include "platform/ui/childwindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Imprimir Cheques": lists the checks of one bank account, prints the ticked ones on the
// account's layout, each its own report, and marks printed those that went to a printer.
class TFproImprimirCheques : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFproImprimirCheques(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editbat_beneficiario = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* editbat_numerod = nullptr;
    QLineEdit* editbat_numeroh = nullptr;
    QCheckBox* cbReImprimir = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    ui::StringGrid* sgCheques = nullptr;
    QCheckBox* cbTodo = nullptr;
    QCheckBox* cbDescripcionCuenta = nullptr;
    QCheckBox* cbVistaPrevia = nullptr;
    QPushButton* btnImprimir = nullptr;
    ui::StringGrid* grdDetalle = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;

    // Handlers (public so tests drive the screen as the user does).
    void FormActivate();
    void editban_codigoExit();
    void editcta_numeroExit();
    void btnBuscarClick();
    void sgChequesDblClick();
    void cbTodoClick();
    void sgChequesExit();
    void btnImprimirClick();
    void btnLimpiarClick();

    // Stands for the preview or the printer (tests); the real ones when empty.
    PresentarCheque presentar;

  private:
    db::Connection& c() const;
};
