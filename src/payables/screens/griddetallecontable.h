#pragma once

// The editable accounting lines of a payable document ("Detalle Contable"): account,
// description, cost centre, debit and credit, with the debit and credit totals below. Shared by
// the payable screens that let the user correct the proposed lines before saving.

#include <QList>
#include <QWidget>

#include "payables/transaccionescxp.h"

class QLabel;

namespace ui {
class StringGrid;
}

class TGridDetalleContable : public QWidget {
    Q_OBJECT
  public:
    explicit TGridDetalleContable(QWidget* parent = nullptr);

    enum { cCuenta, cDescripcion, cCentro, cDebito, cCredito, kColumnas };

    ui::StringGrid* sgDetalleContable = nullptr;
    QLabel* lblDebito = nullptr;
    QLabel* lblCredito = nullptr;

    // One empty row, totals at zero.
    void limpiar();
    // No line typed or proposed yet: the grid takes a proposal.
    bool vacio() const;
    // Writes the proposed lines, each account's description looked up ("Cuenta no encontrada.
    // Por favor verifique." and an empty description for one missing from the chart).
    void proponer(const QList<LineaContableCxp>& lineas);
    // Shows stored lines as they are, with their descriptions, and one empty row after them.
    void mostrar(const QList<LineaContableCxp>& lineas);
    // The rows with an account, as typed.
    QList<LineaContableCxp> lineas() const;
    // The totals as the sums of the debit and credit columns.
    void recalcularTotales();
    void fijarTotales(double debito, double credito);

  private:
    bool salirCelda(int col, int row);
    bool filaTerminada(int row);
    void formatearFila(int row);
    void escribir(int row, const LineaContableCxp& l, const QString& descripcion);
};
