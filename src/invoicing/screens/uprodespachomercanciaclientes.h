#pragma once

#include <QList>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class CodeCombo;
class DateEdit;
class StringGrid;
}  // namespace ui

// "Despacho de Mercancias a clientes": the dispatcher lists delivery-note lines waiting for
// dispatch and, for one note, checks each article code and quantity handed over against the note
// and the stock of the note's warehouse. It only checks: nothing here writes.
class TFprodespachomercanciaclientes : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFprodespachomercanciaclientes(QWidget* parent = nullptr);
    ~TFprodespachomercanciaclientes() override;

    enum ColumnaDetalle { kMarca = 0, kAlmacen, kCodigo, kCantidad, kDescripcion, kReferencia,
                          kDespachar, kArticulo, kColumnasDetalle };

    QTabWidget* pgDespacho = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* editfad_codigod = nullptr;
    QLineEdit* editfad_codigoh = nullptr;
    ui::DateEdit* editFAD_Fechad = nullptr;
    ui::DateEdit* editFAD_fechah = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editclt_codigo = nullptr;
    ui::StringGrid* sgconduces = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
    ui::CodeCombo* cbTransporte = nullptr;
    ui::CodeCombo* cbChofer = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QPushButton* btnAutorizar = nullptr;

    void FormActivate();
    void edittdo_codigoExit();
    void btnBuscarClick();
    void btnLimpiarClick();
    void cargarDetalle();
    void sgDetalleDblClick();
    // The checks of a typed cell of the detail; false keeps the cursor in it.
    bool sgDetalleCeldaDejada(int col, int row);
};
