#pragma once

// The correction screens of a document's accounting lines (invoices and returns, inventory
// transactions, receivable transactions): one document's lines in a grid of account,
// description, cost centre, debit and credit, their totals and difference, and "Grabar" only
// while they balance and the document is not in a journal entry.

#include "ledger/correcciondetalle.h"
#include "platform/ui/childwindow.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
class Fields;
class StringGrid;
}  // namespace ui

class TFormaModificaDetalleContable : public ui::ChildWindow {
    Q_OBJECT
  public:
    struct Configuracion {
        QString nombre;     // form name
        QString titulo;     // caption
        TablaCorreccion tabla;
        bool localidadTecleada = false;  // "Localidad" typed (else the working location)
        bool fechaEditable = false;
        bool mostrarLineasCerradas = true;  // a closed document still shows its lines
        bool preguntarSinLineas = true;     // a document without lines asks before going on
        QString errorGrabar;  // empty: "Proceso cancelado debido al siguiente mensaje: " + text
    };
    TFormaModificaDetalleContable(const Configuracion& cfg, QWidget* parent);
    ~TFormaModificaDetalleContable() override;

    QLineEdit* editloc_codigo = nullptr;  // only where the location is typed
    QLineEdit* editlocalidad = nullptr;
    QLineEdit* editTdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editfac_codigo = nullptr;
    ui::DateEdit* editfac_fecha = nullptr;
    ui::StringGrid* sgDetalleContable = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;
    QLabel* lbldiferencia = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnLimpiar = nullptr;

    void editTdo_codigoExit();
    void editloc_codigoExit();
    void editfac_codigoExit();
    void btnGrabarClick();
    void btnLimpiarClick();
    // Totals, difference (red below zero, blue above, empty when balanced) and "Grabar".
    void calcularTotales();
    QList<LineaCorreccion> lineasGrid() const;

  protected:
    ui::Fields& campos() const { return *campos_; }
    QHBoxLayout* botones() const { return botones_; }
    QString localidad() const;

  private:
    bool celdaExit(int col, int row);

    Configuracion cfg_;
    ui::Fields* campos_ = nullptr;
    QHBoxLayout* botones_ = nullptr;
    bool cerrado_ = false;
};

// "Modifica Detalle Contable por Transacción de Inventario".
class TFModificaDCInventario : public TFormaModificaDetalleContable {
    Q_OBJECT
  public:
    explicit TFModificaDCInventario(QWidget* parent = nullptr);
};

// "Modifica Detalle Contable Cuentas por Cobrar".
class TFModificaDCCuentasporCobrar : public TFormaModificaDetalleContable {
    Q_OBJECT
  public:
    explicit TFModificaDCCuentasporCobrar(QWidget* parent = nullptr);
};
