#pragma once

#include "platform/ui/childwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace ui {
class StringGrid;
}

// "Cambio de cobrador-grupo a cliente": moves every customer of one collector (or group) to
// another, optionally of one province and sector. The rules live in procesoscxc.
class TFProCambioCobradorCliente : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProCambioCobradorCliente(QWidget* parent = nullptr);
    ~TFProCambioCobradorCliente() override;

    void cbtipoChange();
    void btnBuscarClick();
    bool modoGrupo() const;

    QComboBox* cbtipo = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editSector = nullptr;
    QLineEdit* edincob_codigo = nullptr;
    QLineEdit* editCobrador2 = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QTableWidget* gridCambio = nullptr;

  private:
    void abrirCambio();
    void describir(QLineEdit* codigo, QLineEdit* descripcion);
};

// "Cambiar el Cobrador por Transacciones": gives one receivable document another collector.
class TFProCambioCobradorTransacciones : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFProCambioCobradorTransacciones(QWidget* parent = nullptr);
    ~TFProCambioCobradorTransacciones() override;

    void editcxc_codigoExit();
    void btnBuscarClick();

    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editDocumento = nullptr;
    QLineEdit* editcxc_codigo = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QLineEdit* edincob_codigo = nullptr;
    QLineEdit* editCobrador2 = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

// "Cambiar Cobrador a Clientes con 120 dias o mas de vencimiento.": lists the overdue
// instalments of one collector's customers and moves the marked customers to another.
class TfCambiarCobradorClientes : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TfCambiarCobradorClientes(QWidget* parent = nullptr);
    ~TfCambiarCobradorClientes() override;

    void bbBuscarClick();
    void bbEjecutarClick();
    void btnLimpiarClick();
    void sgDetalleDblClick();
    void cbSeleccionClick();

    QLineEdit* editclt_codigo = nullptr;
    QLineEdit* editCliente = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* editdocumento = nullptr;
    QLineEdit* editcob_codigo = nullptr;
    QLineEdit* editcobrador = nullptr;
    QLineEdit* editpro_codigo = nullptr;
    QLineEdit* editprovincia = nullptr;
    QLineEdit* editsec_codigo = nullptr;
    QLineEdit* editSector = nullptr;
    QLineEdit* edincob_codigo = nullptr;
    QLineEdit* editCobrador2 = nullptr;
    QLineEdit* editdias = nullptr;
    QPushButton* bbBuscar = nullptr;
    QPushButton* bbEjecutar = nullptr;
    QPushButton* btnLimpiar = nullptr;
    QCheckBox* cbSeleccion = nullptr;
    QLabel* lblRegistros = nullptr;
    ui::StringGrid* sgDetalle = nullptr;
};
