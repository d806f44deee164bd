/*
 * Declares a window whose button and exit handlers work on the same public widget pointers, all
 * set by the constructor, while the private helpers turn those widgets into a criterion and a
 * result back into widgets.
 */
#pragma once

#include "ledger/generacioncomun.h"
#include "platform/ui/childwindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;
namespace ui {
class StringGrid;
}

// "Generación de Entrada(s) de diario": one month's pending journal entries of every ticked
// location and module group, from the modules' accounting lines.
class TFGeneracionEntradaDiarioComun : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFGeneracionEntradaDiarioComun(QWidget* parent = nullptr);
    ~TFGeneracionEntradaDiarioComun() override;

    QLineEdit* editano = nullptr;
    QComboBox* cbbMes = nullptr;
    QListWidget* chklstModulo = nullptr;
    QListWidget* chklstlocalidad = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    QLineEdit* editdebito = nullptr;
    QLineEdit* editcredito = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    QWidget* panelENG = nullptr;
    QPlainTextEdit* memoENG = nullptr;

    void btn1Click();
    void btn2Click();
    void editban_codigoExit();
    void editcta_numeroExit();

  private:
    // Reads the widgets without checking them; btn1Click does the checks.
    CriterioGeneracionComun criterio() const;
    // Also called after a failed run, with the last group reached.
    void mostrarGrupo(const ResumenGrupoComun& r);
};
