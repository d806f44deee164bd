#pragma once

#include <QList>
#include <QWidget>

#include "invoicing_variants/prefacturas_consultas.h"
#include "platform/db/row.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace ui {
class DateEdit;
}

// The pro-forma search of the pro-forma screens: hidden until the host shows it and runs its
// search (btnbuscarClick); lists the company's pro-formas by date, status, customer and type,
// shows the lines of one on a double-click, and on "Aceptar" hides itself and signals
// aceptada(), after which the host reads the row in hand (filaActual) and loads it.
class Tfframeprefacturas : public QWidget {
    Q_OBJECT
  public:
    explicit Tfframeprefacturas(QWidget* parent = nullptr);

    enum Columna { cFecha, cTipo, cNumero, cCliente, cVendedor, cTotal, cEstado, kColumnas };
    enum ColumnaDetalle { dProducto, dDescripcion, dReferencia, dCantidad, dPrecio, kColumnasDetalle };

    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    ui::DateEdit* editfac_fechad = nullptr;
    ui::DateEdit* editfac_fechah = nullptr;
    QGroupBox* rgEstado = nullptr;  // "Todas", "Pendientes", "Facturadas", "Anuladas"
    QButtonGroup* estados = nullptr;
    QPushButton* btnbuscar = nullptr;
    QPushButton* btncerrar = nullptr;
    QTableWidget* gridDatos = nullptr;
    QGroupBox* pnlDetalle = nullptr;
    QTableWidget* gridDetalle = nullptr;
    QPushButton* btnCerrarDetalle = nullptr;
    QPushButton* btnAceptar = nullptr;

    void btnbuscarClick();
    void btncerrarClick();
    void btnAceptarClick();
    void gridDatosDblClick(int fila);
    void btnCerrarDetalleClick();
    void edittdo_codigoExit();

    consultaprefacturas::Criterio criterio() const;
    // Location, type and number of the list row in hand; false when there is none.
    bool filaActual(QString* loc, QString* tdo, qint64* numero) const;

  Q_SIGNALS:
    void aceptada();

  private:
    QList<db::Row> filas_;
};
