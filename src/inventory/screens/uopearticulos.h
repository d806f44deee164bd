#pragma once

#include "inventory/articulos_reglas.h"
#include "inventory/screens/formaarticulo.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Mantenimiento de Artículos y/o Productos.": one article of the current company and inventory
// type at a time (found by code), with its prices per unit, offers, components, stock rows,
// serial numbers and purchases on tabs; record actions through the shared navigator. The rules
// live in articulos_reglas.
class TFOpeArticulos : public TFormaArticulo {
    Q_OBJECT
  public:
    explicit TFOpeArticulos(QWidget* parent = nullptr);
    ~TFOpeArticulos() override;

    // Loads the article of that code; whether it exists.
    bool getArticulo(const QString& art_codigo);

    db::TableDataset* qryUnidades = nullptr;
    db::TableDataset* qryOfertas = nullptr;
    db::TableDataset* qryComponentes = nullptr;
    db::TableDataset* qryAlmacenes = nullptr;
    db::TableDataset* qrySeries = nullptr;
    db::TableDataset* qryCompras = nullptr;

    QTabWidget* pcArticulos = nullptr;
    QCheckBox* chkAutoCompletar = nullptr;
    QCheckBox* chkart_controla_existencia = nullptr;
    QLineEdit* editart_markup = nullptr;
    QLineEdit* editart_margen_minimo_venta = nullptr;
    QPushButton* btnEstado = nullptr;
    QPushButton* btnCopiar = nullptr;
    QLineEdit* editCodigoNuevo = nullptr;
    ui::DataGrid* dbgUnidades = nullptr;
    ui::DataGrid* dbgOfertas = nullptr;
    ui::DataGrid* dbgComponentes = nullptr;
    ui::DataGrid* dbgAlmacenes = nullptr;
    ui::DataGrid* dbgSeries = nullptr;
    ui::DataGrid* dbgCompras = nullptr;

    void editsbl_codigoExit();
    void editart_markupExit();
    void editart_margen_minimo_ventaExit();
    void btnEstadoClick();
    void btnCopiarClick();
    void editCodigoNuevoExit();
    void pcArticulosChange(int tab);

  protected:
    bool abrirArticulo(const QString& art_codigo) override { return getArticulo(art_codigo); }
    bool existeArticulo(const QString& art_codigo) override;
    void articuloMostrado() override;
    void subLineaEncontrada() override { editsbl_codigoExit(); }

  private:
    QWidget* crearGenerales();
    QWidget* crearOtras();
    void crearTablasPestanas();
    DerechosArticulo derechos_;
    int tabUnidades_ = -1;
    int tabComponentes_ = -1;
};
