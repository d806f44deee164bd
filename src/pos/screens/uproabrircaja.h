#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Proceso para abrir caja": opens a closed desk for a cashier and a shift, with an opening
// float per currency.
class TFProAbrircaja : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProAbrircaja(QWidget* parent = nullptr);
    ~TFProAbrircaja() override;

    QLineEdit* editcaj_codigo = nullptr;
    QLineEdit* editcaja = nullptr;
    QLineEdit* editusr_codigo = nullptr;
    ui::DateEdit* editcca_fecha_inicio = nullptr;
    QLineEdit* editcca_hora_inicio = nullptr;
    QLineEdit* editcaj_turno = nullptr;
    QLineEdit* editdiv_codigo = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    ui::StringGrid* sgMonedas = nullptr;
    QPushButton* btnAbrir = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editcaj_codigoExit();
    void editcaj_turnoExit();
    void editusr_codigoExit();
    void btnAbrirClick();
    void btnLimpiarClick();

    // The shift code built from the shift field.
    const QString& turno() const { return aTurno; }

  private:
    bool sgMonedasCellLeave(int col, int row);
    bool sgMonedasRowDone(int row);
    void divisionDeTrabajo();

    bool aDiaTurno = false;
    QString aTurno;
};
