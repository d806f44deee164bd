#pragma once

#include <QList>

#include "platform/ui/childwindow.h"
#include "sales/consultafacturas.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ui {
class CodeCombo;
class DateEdit;
class StringGrid;
}  // namespace ui

// "Consulta de Facturas": the invoices of the division's locations that match the filters, the
// lines of the one selected, and the invoice form opened on it. Writes nothing.
class TFconFacturas : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFconFacturas(QWidget* parent = nullptr);
    ~TFconFacturas() override;

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editfac_codigod = nullptr;
    QLineEdit* editfac_codigoh = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* Editven_codigo = nullptr;
    QLineEdit* Editcaj_codigo = nullptr;
    QLineEdit* Editncf = nullptr;
    QLineEdit* Editdiv_codigo = nullptr;
    QLineEdit* Editdivision = nullptr;
    ui::CodeCombo* cbHora = nullptr;
    QCheckBox* chkHora = nullptr;
    QCheckBox* chkpendientes = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    ui::StringGrid* sgTransacciones = nullptr;
    QTableWidget* dbgDetalle = nullptr;

    enum Columna { cS, cTipo, cNumero, cFecha, cCliente, cNombre, cVendedor, cLocalidad, cCaja,
                   cMonto, cStatus, cHora, kColumnas };

    void edittdo_codigoExit();
    void Editdiv_codigoExit();
    void btnBuscarClick();
    void btnLimpiarClick();
    // The lines of the invoice of the list's current row.
    void sgTransaccionesExit();
    // Opens the invoice of the list's current row in the invoice form.
    void sgTransaccionesDblClick();

    const QList<consultafacturas::Factura>& facturas() const { return facturas_; }

  private:
    void FormActivate();
    void FormClose();
    consultafacturas::Filtro filtro() const;

    QList<consultafacturas::Factura> facturas_;
};
