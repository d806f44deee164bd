#pragma once

#include <QFrame>
#include <QHash>
#include <functional>

#include "core/screens/formadocumento.h"
#include "purchasing/recepcion_reglas.h"

class QComboBox;
class QLineEdit;
namespace report {
class Report;
}
namespace ui {
class DateEdit;
}

// "HISTORICO DE COMPRAS": the earlier purchases of an article from a supplier, laid over the
// reception's grid until "Aceptar".
class Tframecomprassuplidorarticulos : public QFrame {
    Q_OBJECT
  public:
    explicit Tframecomprassuplidorarticulos(QWidget* parent = nullptr);
    ui::StringGrid* sgCompras = nullptr;
    QPushButton* btnAceptar = nullptr;
    // Fills the list for the working company, that supplier and that article, and shows it.
    void showcompras(const QString& sup_codigo, const QString& art_codigo);
};

// "Recepción de Compras": the goods a supplier delivers, entered against its invoice and saved
// pending as a purchase; stock, costs and the supplier's debt change when it is posted.
class TFProRecepcionComprasII : public TFormaDocumento {
    Q_OBJECT
  public:
    explicit TFProRecepcionComprasII(QWidget* parent = nullptr);
    ~TFProRecepcionComprasII() override;

    // Shows the printed reception: the maximised preview by default; tests replace it.
    static std::function<void(report::Report&, QWidget*)>& mostrarReporte();

    QLineEdit* edittri_codigo = nullptr;  // the base's number edit
    ui::DateEdit* edittri_fecha = nullptr;
    ui::DateEdit* edittri_fecha_recepcion = nullptr;
    ui::DateEdit* edittri_fecha_vence = nullptr;
    QLineEdit* edittri_referencia = nullptr;
    QLineEdit* edittri_ncf = nullptr;
    QLineEdit* edittdo_codigo_orden = nullptr;
    QLineEdit* editDocumentoOrden = nullptr;
    QLineEdit* editord_codigo = nullptr;
    ui::DateEdit* editord_fecha = nullptr;
    QLineEdit* editsup_codigo = nullptr;
    QLineEdit* editSuplidor = nullptr;
    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QLineEdit* editcpa_codigo = nullptr;
    QLineEdit* editmon_codigo = nullptr;
    QLineEdit* editmon_tasa = nullptr;
    QLineEdit* edittri_margen_venta = nullptr;  // shown only in the older form
    QLineEdit* mmoConcepto = nullptr;
    QLineEdit* editcuotas = nullptr;
    QLineEdit* editMontoCuotas = nullptr;
    QLineEdit* editSubtotal = nullptr;
    QLineEdit* editItbis = nullptr;
    QLineEdit* edittotal = nullptr;
    QPushButton* btn1 = nullptr;  // "Compras"
    QPushButton* btn2 = nullptr;  // "Importar" ("Exportar" in the older form)
    QPushButton* btn3 = nullptr;  // "Precio actual"
    QPushButton* btn5 = nullptr;  // "Cal. Sugerido"
    Tframecomprassuplidorarticulos* framecompras = nullptr;
    // The invoice of another company to copy into the grid.
    QFrame* panelExport = nullptr;
    QLineEdit* editfac_codigo = nullptr;
    QComboBox* dblCompania = nullptr;
    QComboBox* dblLocalidad = nullptr;
    QComboBox* dbldocumento = nullptr;
    QPushButton* btnBuscarFactura = nullptr;
    QPushButton* btnCerrarFactura = nullptr;

    void editTdo_codigoExit();
    void edittri_codigoExit();
    void editsup_codigoExit();
    void edittri_referenciaExit();
    void edittri_ncfExit();
    void editalm_codigoExit();
    void editcpa_codigoExit();
    void editmon_codigoExit();
    void editord_codigoExit();
    void btnGrabarClick() override;
    void btnImprimirClick() override;
    void btnLimpiarClick() override;
    void btn1Click();
    void btn5Click();
    void btn3Click();
    // The import panel: the chosen company's locations and invoice types, and the search.
    void dblCompaniaExit();
    void btnBuscarFacturaClick();

    // The line of a grid row as the rules see it, and the totals of the grid.
    LineaRecepcion linea(int row) const;
    void calcularTotales();
    void lineaBorrada() override;

    // Columns of this screen's grid; the older form shows some of them (columnaGrid).
    enum {
        cArtSup, cArticulo, cDescripcion, cUnm, cCantidad, cBonificada, cDescuento, cCosto,
        cItbis, cImporte, cMargen, cPrecioActual, cPrecioSugerido, cBruto, cMontoDescuento,
        cMontoItbis, cIndImpuesto, cIndSerial, cSerieAutomatica, cCostoUnitario, cMarkupCosto,
        cArticuloClic, cPorcientoItbis, cItemOrden, cColumnasRecepcion
    };
    // The grid column showing a column above; -1 when the form has none.
    int columnaGrid(int columna) const;
    bool esFormaAntigua() const { return antigua_; }

  protected:
    // The older reception form: the same screen with a shorter grid and fewer checks.
    struct FormaAntigua {};
    TFProRecepcionComprasII(FormaAntigua, QWidget* parent);

    void tipoExit() override { editTdo_codigoExit(); }
    void numeroExit() override;
    bool celdaExit(int col, int row) override;
    void limpiar() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    QDate fechaVista_;  // the date the due date was last proposed from
    void iniciar();
    void construir();
    void construirPaneles();
    void activar();
    void cerrar();
    CondicionesItbis condiciones() const;
    bool articuloExit(int row);
    bool unidadExit(int row);
    // The line's amounts into its cells; with precios the margin and the suggested price too.
    void recalcular(int row, bool precios);
    double factorUnidad(int row) const;
    bool filaTerminada(int row);
    void mostrarMontoCuota();
    void limpiarCompanias();

    // Cells by the column names above, through the form's column map.
    QString celda(int col, int row) const;
    void fijar(int col, int row, const QString& texto) const;
    double valor(int col, int row) const;
    void fijarNumero(int col, int row, double v);

    bool antigua_ = false;
    QHash<int, int> mapa_;     // column above -> grid column (older form)
    QHash<int, int> inverso_;  // grid column -> column above
    QString ls_mod_imp = "S";
    QString ls_est;
    bool lbCtrlMargen = false;
    bool validarTotales_ = false;
    bool bloqueoCiaLoc_ = false;  // this screen turned the main window's switch off
    db::Row tipo_;
    db::Row suplidor_;
};

// "Recepción de Compras" as the receptions inquiry opens it: the older form of the reception,
// with a 16-column grid, a visible margin and no price columns, validation panel or NCF issue.
class TFProRecepcionInventario : public TFProRecepcionComprasII {
    Q_OBJECT
  public:
    explicit TFProRecepcionInventario(QWidget* parent = nullptr);
};
