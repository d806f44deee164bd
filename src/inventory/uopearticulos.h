#pragma once

#include "core/formamaestra.h"
#include "inventory/articulos_reglas.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TImagen;
namespace ui {
class CodigoDescripcion;
}

// "Mantenimiento de Artículos y/o Productos.": one article of the current company and inventory
// type at a time (found by code), with its prices per unit, offers, components, stock rows,
// serial numbers and purchases on tabs; record actions through the shared navigator. The rules
// live in articulos_reglas.
class TFOpeArticulos : public TFormaMaestra {
    Q_OBJECT
  public:
    explicit TFOpeArticulos(QWidget* parent = nullptr);
    ~TFOpeArticulos() override;

    // Loads the article of that code; whether it exists.
    bool getArticulo(const QString& art_codigo);

    db::TableDataset* qryArticulos = nullptr;
    db::TableDataset* qryUnidades = nullptr;
    db::TableDataset* qryOfertas = nullptr;
    db::TableDataset* qryComponentes = nullptr;
    db::TableDataset* qryAlmacenes = nullptr;
    db::TableDataset* qrySeries = nullptr;
    db::TableDataset* qryCompras = nullptr;

    QTabWidget* pcArticulos = nullptr;
    QPushButton* btnBuscar = nullptr;
    QLineEdit* editBuscar = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;
    QLineEdit* editart_codigo_barra = nullptr;
    ui::CodigoDescripcion* unidad = nullptr;
    ui::CodigoDescripcion* linea = nullptr;
    ui::CodigoDescripcion* sublinea = nullptr;
    ui::CodigoDescripcion* marca = nullptr;
    ui::CodigoDescripcion* modelo = nullptr;
    QCheckBox* chkAutoCompletar = nullptr;
    QCheckBox* chkart_controla_existencia = nullptr;
    QLineEdit* editart_markup = nullptr;
    QLineEdit* editart_margen_minimo_venta = nullptr;
    QLineEdit* editart_alto = nullptr;
    QPushButton* btnEstado = nullptr;
    QPushButton* btnCopiar = nullptr;
    QLineEdit* editCodigoNuevo = nullptr;
    TImagen* imgFoto = nullptr;
    ui::DataGrid* dbgUnidades = nullptr;
    ui::DataGrid* dbgOfertas = nullptr;
    ui::DataGrid* dbgComponentes = nullptr;
    ui::DataGrid* dbgAlmacenes = nullptr;
    ui::DataGrid* dbgSeries = nullptr;
    ui::DataGrid* dbgCompras = nullptr;

    void editBuscarExit();
    void editart_codigoExit();
    void editart_codigo_barraExit();
    void editsbl_codigoExit();
    void editart_markupExit();
    void editart_margen_minimo_ventaExit();
    void editart_altoExit();
    void btnEstadoClick();
    void btnCopiarClick();
    void editCodigoNuevoExit();
    void imgFotoDblClick();
    void pcArticulosChange(int tab);

  private:
    QWidget* crearGenerales();
    QWidget* crearOtras();
    void crearTablasPestanas();
    void articuloMostrado();
    void activar();
    bool codigoEditable() const;
    QString modo_;
    bool mostrando_ = false;
    DerechosArticulo derechos_;
    int tabUnidades_ = -1;
    int tabComponentes_ = -1;
};
