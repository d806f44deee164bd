#pragma once

#include "platform/ui/childwindow.h"
#include "purchasing/pedidosugerido_reglas.h"

class QLineEdit;
class QPushButton;
namespace ui {
class DateEdit;
class StringGrid;
}  // namespace ui

// "Pedido Sugerido": how much of each article to buy to cover the days wanted, from its stock
// and its sales of a recent period; the quantities, corrected by hand, become a purchase order.
class Tfpedidosugerido : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit Tfpedidosugerido(QWidget* parent = nullptr);
    ~Tfpedidosugerido() override;

    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editAlmacen = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editArticulo = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editLinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editSubLinea = nullptr;
    QLineEdit* editdiaantiguedad = nullptr;
    QLineEdit* editdiasProyectados = nullptr;
    ui::DateEdit* editfecha = nullptr;
    ui::DateEdit* editfechainicio = nullptr;
    ui::DateEdit* editfechafin = nullptr;
    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editLocalidad = nullptr;
    QPushButton* btnGenerarSugerido = nullptr;
    QPushButton* btnGenerarOrden = nullptr;
    ui::StringGrid* sgDetalle = nullptr;

    enum Columna {
        cCodigo,
        cDescripcion,
        cReferencia,
        cExistencia,
        cUltimoCosto,
        cOrdenadas,
        cCompradas,
        cVendidas,
        cVentaDiaria,
        cCobertura,
        cSugerida
    };

    void editdiaantiguedadExit();
    void btnGenerarSugeridoClick();
    void btnGenerarOrdenClick();

    // The criteria as typed; throws Rechazo on a date or number that cannot be read.
    pedido::CriterioPedido criterio() const;

  private:
    void activar();
    void mostrar(const QList<pedido::FilaPedido>& filas);

    int diasDefecto_ = 0;
};
