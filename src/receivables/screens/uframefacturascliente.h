#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "receivables/recibo_reglas.h"

class QPushButton;
class QTableWidget;

// "FACTURAS PENDIENTES": a customer's invoices with an open balance, one row per invoice, for
// the host screen to restrict its work to one. The frame lists and hides itself; the host
// connects to buttonAceptar, calls buttonAceptarClick and reads seleccionada().
class TFrameFacturasporCliente : public QWidget {
    Q_OBJECT
  public:
    explicit TFrameFacturasporCliente(QWidget* parent = nullptr);

    enum Columna { cTipo, cNumero, cFecha, cVence, cBalance, cCuota, cLocalidad };

    QTableWidget* dbg1;
    QPushButton* buttonAceptar;
    QPushButton* AdvToolButton1;  // "Cancelar"

    // Lists the customer's pending invoices of the working company (of the working location only
    // when soloLocalidadTrabajo is set); returns how many.
    int openQuery(const QString& clt);
    // Hosts that work in the working location only list that location's invoices.
    void setSoloLocalidadTrabajo(bool solo) { soloLocalidad_ = solo; }
    // Hides the frame; the chosen row stays readable.
    void buttonAceptarClick();
    // Drops the list and hides the frame: nothing is chosen.
    void AdvToolButton1Click();
    // The invoice on the current row; nullopt when the list is closed or empty.
    std::optional<FacturaPendiente> seleccionada() const;
    bool abierta() const { return abierta_; }

  private:
    QList<FacturaPendiente> filas_;
    bool abierta_ = false;
    bool soloLocalidad_ = false;
};
