#pragma once

#include <QWidget>

#include "invoicing/referencias_reglas.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ui {
class DateEdit;
}

// The pro-formas of the working location, filtered and ticked to be invoiced together. The
// invoice form that hosts it copies its customer in, shows it, and on "Aceptar" (btn1) calls
// btn1Click and reads the picks, gs_prefactura and the order numbers in memoOrden.
class TFrameprefacturas : public QWidget {
    Q_OBJECT
  public:
    explicit TFrameprefacturas(QWidget* parent = nullptr);

    enum Columna { cInd, cSel, cTipo, cFecha, cNumero, cNombre, cMonto, cOrden, cFacturada, cEstado };

    QPushButton* btnfiltrar;
    QPushButton* btncerrar;
    QGroupBox* pnlcriterio;
    ui::DateEdit* edtfechaInicio;
    ui::DateEdit* edtfechafin;
    QLineEdit* editClt_Codigo;
    QLineEdit* editCliente;
    QLineEdit* editTdo_codigo;
    QLineEdit* editDocumento;
    QComboBox* cbbestado;
    QCheckBox* chkfacturadas;
    QCheckBox* chknofacturadas;
    QPushButton* btnaceptar;
    QPushButton* btncerrarcriterio;
    QTableWidget* DBAdvGrid1;
    QPlainTextEdit* memoOrden;
    QPushButton* btn1;

    // Searches with the criteria and hides the criteria panel.
    void btnaceptarClick();
    // Collects the ticked rows: gs_prefactura, memoOrden and picks().
    void btn1Click();
    void btnfiltrarClick();
    void btncerrarcriterioClick();
    void btncerrarClick();
    void editClt_CodigoExit();
    void editTdo_codigoExit();

    // Ticks or clears the row's "Sel." cell, as a click on it does.
    void marcar(int row, bool si);
    // The ticked pro-formas of the last pick, as (type, number).
    const QList<referencias::ClavePrefactura>& picks() const { return picks_; }

  private:
    QList<db::Row> filas_;
    QList<referencias::ClavePrefactura> picks_;
};
