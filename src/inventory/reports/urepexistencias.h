#pragma once

// Report screens of the stock per warehouse: current stock and its value, articles per
// warehouse, the sellers' stock listing, stock levels and articles without stock.

#include "core/reports/ureportecriterios.h"
#include "inventory/reportes_inventario.h"
#include "platform/report/data.h"

class QCheckBox;
class QLineEdit;

// The filter fields the stock reports share; each screen adds those it lists.
class TFRepExistencias : public TFRepCriterios {
    Q_OBJECT
  public:
    using TFRepCriterios::TFRepCriterios;

    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editarticulo = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editlin_codigo = nullptr;
    QLineEdit* editlinea = nullptr;
    QLineEdit* editsbl_codigo = nullptr;
    QLineEdit* editsublinea = nullptr;
    QLineEdit* editmar_codigo = nullptr;
    QLineEdit* editmarca = nullptr;
    QLineEdit* edittpi_codigo = nullptr;
    QLineEdit* edittipoinventario = nullptr;

  protected:
    // The article's description edit filters by "contains" when the code is blank.
    void agregarArticulo(bool descripcionFiltra);
    void agregarAlmacen();
    void agregarLinea(bool buscarNombre = true);
    void agregarMarca(bool buscarNombre = true);
    void agregarTipoInventario();
    // "Orden del Reporte" with the given items.
    void agregarOrden(const QStringList& items = {"Codigo", "Descripcion"});

    void filtro(FiltroExistencias& f) const;
    void valoresIniciales() override;

  private:
    bool descripcionFiltra_ = false;
};

// "Reporte de Inventario Actual", and its sellers' variant (cost raised by the seller markup,
// no tax, no date, document, cost range or stock sign).
class TFRepInventarioActual : public TFRepExistencias {
    Q_OBJECT
  public:
    explicit TFRepInventarioActual(QWidget* parent = nullptr) : TFRepInventarioActual(false, parent)
    {
    }

    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    ui::DateEdit* editfecha = nullptr;  // a past closing
    QLineEdit* editdesdecosto = nullptr;
    QLineEdit* edithastacosto = nullptr;
    QLineEdit* edittdo_codigo = nullptr;
    QLineEdit* edittri_codigo = nullptr;
    QCheckBox* cbSeries = nullptr;  // "Existencia < 0"
    QCheckBox* cbLinea = nullptr;   // "Agrupado por Linea"
    QCheckBox* chkItbis = nullptr;

    void editmon_codigoExit();

  protected:
    TFRepInventarioActual(bool vendedores, QWidget* parent);
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    bool vendedores_;
};

class TFRepInventarioActualVendedores : public TFRepInventarioActual {
    Q_OBJECT
  public:
    explicit TFRepInventarioActualVendedores(QWidget* parent = nullptr)
        : TFRepInventarioActual(true, parent)
    {
    }
};

// "Reporte de Inventario Actual Multi-Compañías": the stock of every company, or of one, written
// to a workbook instead of a printed report.
class TFRepInventarioActualMultiCompanias : public TFRepExistencias {
    Q_OBJECT
  public:
    explicit TFRepInventarioActualMultiCompanias(QWidget* parent = nullptr);
    QLineEdit* editcia_codigo = nullptr;
    QLineEdit* editcompania = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QCheckBox* chkItbis = nullptr;
    // The workbook of the last run.
    QString libro() const { return libro_; }

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override;

  private:
    QString libro_;
};

// "Reporte de Articulos por Almacen(es)": quantities only.
class TFRepArticulosAlmacen : public TFRepExistencias {
    Q_OBJECT
  public:
    explicit TFRepArticulosAlmacen(QWidget* parent = nullptr);
    QCheckBox* cbExistencia = nullptr;  // "Existencia Cero(0)"
    QCheckBox* cbPrecio = nullptr;      // "Precio de Venta"
    QCheckBox* cbBarra = nullptr;       // "Incluir Código Barra"

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Inventario por Unidades de Medidas": stock and cost in each unit the article
// allows.
class TFRepInventarioUnidades : public TFRepExistencias {
    Q_OBJECT
  public:
    explicit TFRepInventarioUnidades(QWidget* parent = nullptr);
    QLineEdit* editunm_codigo = nullptr;
    QLineEdit* editunidad = nullptr;
    QLineEdit* edituma_codigo = nullptr;  // "Orden"

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte E. Mínima, Máxima, Punto Reorden".
class TFRepMinimaMaximaReorden : public TFRepExistencias {
    Q_OBJECT
  public:
    explicit TFRepMinimaMaximaReorden(QWidget* parent = nullptr);
    QCheckBox* cbExistencia = nullptr;
    QCheckBox* cbReorden = nullptr;

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Artículos sin Existencia".
class TFRepArticulosSinExistencia : public TFRepExistencias {
    Q_OBJECT
  public:
    explicit TFRepArticulosSinExistencia(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
};

// "Reporte de Existencias, Precios y Costos": the view of stock, costs and prices.
class TFRepExistenciasPreciosCostos : public TFRepExistencias {
    Q_OBJECT
  public:
    explicit TFRepExistenciasPreciosCostos(QWidget* parent = nullptr);
    QCheckBox* cbExistencia = nullptr;  // "Con existencia > 0"

  protected:
    std::unique_ptr<report::Report> generarReporte() override;
    void valoresIniciales() override {}
};

// Layouts over the rows, apart from the screens so benchmarks and tests can lay them out.
struct OpcionesInventarioActual {
    EncabezadoReporte encabezado;
    bool agrupadoLinea = false;
    QString formatoExistencia = "#0.00";
};
std::unique_ptr<report::Report> ReporteInventarioActual(const report::Data& datos,
                                                        const OpcionesInventarioActual& o);
