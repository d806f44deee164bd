#pragma once

#include <QList>

#include "platform/db/row.h"
#include "platform/ui/childwindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// A supervisor grants or cancels the undecided reprint requests of a location ("Autorización de
// ReImpresión de Transacciones").
class TFAutorizacionReImpresionTransacciones : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFAutorizacionReImpresionTransacciones(QWidget* parent = nullptr);

    void btnBuscarClick();
    void btnAutorizarClick();
    void btnCancelarClick();
    void editloc_codigoExit();
    void edittdo_codigoExit();

    // The requests found by the last search, in grid order.
    const QList<db::Row>& solicitudes() const { return filas_; }

    QLineEdit* editloc_codigo = nullptr;
    QLineEdit* editloc_descripcion = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittdo_descripcion = nullptr;
    QLineEdit* editnumero_transaccion = nullptr;
    QPushButton* btnBuscar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPlainTextEdit* memoCausa = nullptr;
    QPushButton* btnAutorizar = nullptr;
    QPushButton* btnCancelar = nullptr;

  private:
    void decidir(bool autorizar);
    void mostrarCausa();

    QList<db::Row> filas_;
};
