#pragma once

#include <QList>

#include "banks/consultabancos.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
namespace ui {
class CodeCombo;
class DateEdit;
class StringGrid;
}  // namespace ui

// "Consulta de Transacciones de Bancos": the transactions of one account with the accounting
// lines of the one under the cursor; a double-click opens it where it was registered.
class TFBcoConTransacciones : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFBcoConTransacciones(QWidget* parent = nullptr);

    ui::CodeCombo* cbbat_tipo = nullptr;
    ui::DateEdit* editbat_fechad = nullptr;
    ui::DateEdit* editbat_fechah = nullptr;
    QLineEdit* editban_codigo = nullptr;
    QLineEdit* editbanco = nullptr;
    QLineEdit* editcta_numero = nullptr;
    QLineEdit* editcta_descripcion = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    ui::StringGrid* DBAdvGrid1 = nullptr;
    ui::StringGrid* DBAdvGrid2 = nullptr;
    QLineEdit* editdebito = nullptr;
    QLineEdit* editcredito = nullptr;
    QLineEdit* editDiferencia = nullptr;

    // Handlers (public so tests drive the screen as the user does).
    void cbbat_tipoExit();
    void editban_codigoExit();
    void editcta_numeroExit();
    void editsup_codigoExit();
    void btnBuscarClick();
    void btnLimpiarClick();
    void filaActual();
    void DBAdvGrid1DblClick();

    QString bat_tipo;  // the type filter, set when the type box is left

  protected:
    bool canClose() override;

  private:
    void abrir();
    db::Connection& c() const;
    QList<TransaccionConsultada> lista_;
};
