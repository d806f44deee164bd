#pragma once

#include <functional>

#include "core/screens/formadocumento.h"
#include "inventory/transferencias_reglas.h"

class QLineEdit;
class TFramerequisicionesinventario;

namespace report {
class Report;
}

namespace ui {
class CodeCombo;
class DateEdit;
}  // namespace ui

// "Transferencias de Inventario": goods sent from a warehouse of this location to a warehouse of
// another, saved pending; posting takes the stock out and leaves a pending entry at the
// destination. Lines are typed, or pulled from a posted purchase or a requisition.
class TFProTransferenciaInventario : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProTransferenciaInventario(QWidget* parent = nullptr);
    ~TFProTransferenciaInventario() override;

    ui::DateEdit* edittri_fecha = nullptr;
    QLineEdit* edittri_codigo = nullptr;  // the base's number edit
    QLineEdit* edittri_referencia = nullptr;
    QLineEdit* edittri_concepto = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalm_descripcion = nullptr;
    QLineEdit* edidloc_codigo = nullptr;
    QLineEdit* editloc_descripcion = nullptr;
    QLineEdit* editalm_codigo_destino = nullptr;
    QLineEdit* editalm_descripcion_destino = nullptr;
    QLineEdit* edittdo_codigo_entrada = nullptr;
    QLineEdit* edittdo_descripcion_entrada = nullptr;
    QLineEdit* edictdo_codigo = nullptr;
    QLineEdit* edictdo_descripcion = nullptr;
    QLineEdit* editnumero_compra = nullptr;
    ui::CodeCombo* cbTransporte = nullptr;
    ui::CodeCombo* cbchofer = nullptr;
    QPushButton* btnfiltrar = nullptr;
    TFramerequisicionesinventario* Framerequisicionesinventario1 = nullptr;

    void editTdo_codigoExit();
    void edittdo_codigo_entradaExit();
    void edictdo_codigoExit();
    void editalm_codigoExit();
    void edidloc_codigoExit();
    void editalm_codigo_destinoExit();
    void edittri_fechaExit();
    void edittri_codigoExit();
    void editnumero_compraExit();

    void btnfiltrarClick();
    void Framerequisicionesinventario1btncerrarClick();
    // A requisition picked in the search: its type, number and warehouse go into the header
    // and its lines into the grid.
    void Framerequisicionesinventario1DBAdvGrid1DblClick(const db::Row& requisicion);

    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;

    // Shows the printout: the preview, from which it may go to a printer. Tests replace it.
    std::function<void(report::Report&)> presentar;

    // Fills the grid from a posted purchase, or from a requisition of the company and location.
    void GetCompra(const QString& tdo, qint64 numero);
    void GetRequisicion(const QString& cia, const QString& loc, qint64 numero, const QString& tdo);

    qint64 requisicionid() const { return aRequisicionid; }

    // Grid columns; the unit is kept hidden so boxes pulled from a purchase stay boxes.
    enum { cCodigo, cDescripcion, cReferencia, cCantidad, cCosto, cTotal, cUnm };

  protected:
    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override { edittri_codigoExit(); }
    bool celdaExit(int col, int row) override;
    void limpiar() override;

  private:
    void construir();
    void FormActivate();
    bool articuloExit(int row);
    bool cantidadExit(int row);
    bool filaTerminada(int row);
    void llenarGrid(const QList<LineaTransferencia>& lineas);

    QString aTdoSalida;
    QString aTdoEntrada;
    qint64 aRequisicionid = 0;
    QString ls_mod_imp = "S";
};
