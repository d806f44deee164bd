#pragma once

#include "inventory/consultaarticulos_reglas.h"
#include "platform/ui/childwindow.h"

class ModeloFilas;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTableView;

// The article inquiry windows: three tabs (code, description, reference), each a search box
// whose exit runs the search and a read-only grid over the list that tab shares with the other
// inquiry windows. A double-click opens the article master on the row's article.
class TFConArticulosBase : public ui::ChildWindow {
    Q_OBJECT
  public:
    struct Columna {
        QString campo;
        QString titulo;
        QString formato;
    };

    void editart_codigoExit() { buscar(TabConsulta::Codigo); }
    void editart_descripcionExit() { buscar(TabConsulta::Descripcion); }
    void editart_referenciaExit() { buscar(TabConsulta::Referencia); }
    void DBGrid1DblClick() { abrirArticulo(TabConsulta::Codigo); }
    void DBGrid2DblClick() { abrirArticulo(TabConsulta::Descripcion); }
    void DBGrid3DblClick() { abrirArticulo(TabConsulta::Referencia); }
    virtual void FormActivate() {}

    // The grid and box of a tab.
    QTableView* grilla(TabConsulta tab) const { return grillas_[static_cast<int>(tab)]; }
    QLineEdit* caja(TabConsulta tab) const { return cajas_[static_cast<int>(tab)]; }
    TabConsulta tabActiva() const;

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* editart_codigo = nullptr;
    QLineEdit* editart_descripcion = nullptr;
    QLineEdit* editart_referencia = nullptr;
    QTableView* DBGrid1 = nullptr;
    QTableView* DBGrid2 = nullptr;
    QTableView* DBGrid3 = nullptr;

  protected:
    TFConArticulosBase(const QString& formName, const QString& caption,
                       const QList<Columna>& columnas, TabConsulta primera, QWidget* parent);
    virtual void buscar(TabConsulta tab) = 0;
    // Room above the tabs for the stock screens' criteria.
    QWidget* panelSuperior() const { return panel_; }
    // The tab's grid has the focus and its current row is `fila` (the last when -1).
    void enfocar(TabConsulta tab, int fila = 0);
    void closeEvent(QCloseEvent* e) override;

  private:
    void abrirArticulo(TabConsulta tab);

    QWidget* panel_ = nullptr;
    QLineEdit* cajas_[3] = {};
    QTableView* grillas_[3] = {};
    ModeloFilas* modelos_[3] = {};
};

// "Consulta de Artículos.": the two sale prices of each article.
class TFConArticulos : public TFConArticulosBase {
    Q_OBJECT
  public:
    explicit TFConArticulos(QWidget* parent = nullptr);
    void FormActivate() override;

  protected:
    void buscar(TabConsulta tab) override;
    void closeEvent(QCloseEvent* e) override;
};

// Each article once per warehouse with its stock and its cost under the company's method.
class TFConExistenciaPrecioCosto : public TFConArticulosBase {
    Q_OBJECT
  public:
    explicit TFConExistenciaPrecioCosto(QWidget* parent = nullptr);
    void FormActivate() override;
    void editalm_codigoExit();

    QLineEdit* editalm_codigo = nullptr;
    QLineEdit* editalmacen = nullptr;
    QCheckBox* chkExistencia = nullptr;
    QCheckBox* chkItbis = nullptr;
    QCheckBox* cbIA = nullptr;
    QCheckBox* cbID = nullptr;
    QCheckBox* cbIR = nullptr;

  protected:
    TFConExistenciaPrecioCosto(const QString& formName, const QString& caption, bool vendedores,
                               QWidget* parent);
    void buscar(TabConsulta tab) override;
    QCheckBox* incremental(TabConsulta tab) const;

    bool vendedores_ = false;
    double aConstanteItbis = 1;
};

// The salespeople's twin: the sale price, and the cost raised by the article's two markups.
class TFConExistenciaPrecioCostoVendedores : public TFConExistenciaPrecioCosto {
    Q_OBJECT
  public:
    explicit TFConExistenciaPrecioCostoVendedores(QWidget* parent = nullptr);
    void FormActivate() override {}  // shows the shared lists as they are until a search
};
