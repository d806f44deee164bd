/*
 * Inquiry windows over articles, each with a tab for searching by code, description or reference.
 * The rows live in the shared ListasArticulos, not in the windows: a search stores its result
 * there, and the change signal refills the same tab in the open windows. Activation loads only the
 * tabs that hold no list yet. The base class builds the tabs and handles focus and double clicks,
 * while the derived classes supply the columns and the queries.
 */
#include "inventory/screens/uconarticulos.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/modelofilas.h"
#include "platform/report/format.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Used both as captions and in the object names of the pages. The order must follow the values of
// TabConsulta, because positions are cast to that type throughout.
const char* const kTabs[] = {"Codigo", "Descripcion", "Referencia"};

}  // namespace

TFConArticulosBase::TFConArticulosBase(const QString& formName, const QString& caption,
                                       const QList<Columna>& columnas, TabConsulta primera,
                                       QWidget* parent)
    : ui::ChildWindow(formName, parent)
{
    setWindowTitle(caption);
    auto* l = new QVBoxLayout(this);
    panel_ = new QWidget(this);
    panel_->setObjectName("pnlCriterios");
    l->addWidget(panel_);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    l->addWidget(PageControl1, 1);

    QList<ModeloFilas::Columna> cols;
    for (const Columna& c : columnas) cols.append({c.campo, c.titulo, false, c.formato});
    const char* const cajas[] = {"editart_codigo", "editart_descripcion", "editart_referencia"};
    const char* const grillas[] = {"DBGrid1", "DBGrid2", "DBGrid3"};
    for (int i = 0; i < 3; ++i) {
        auto* hoja = new QWidget(PageControl1);
        hoja->setObjectName(QString("ts") + kTabs[i]);
        auto* lh = new QVBoxLayout(hoja);
        // The box gets a row of its own as the first item of the page; the stock window relies on
        // that position to add its check box beside it.
        auto* fila = new QHBoxLayout;
        cajas_[i] = new QLineEdit(hoja);
        cajas_[i]->setObjectName(cajas[i]);
        cajas_[i]->setToolTip(i == 0 ? "Escriba el código a consultar."
                              : i == 1
                                  ? "Escriba la descripción o parte de lo que desea consultar."
                                  : "Escriba la referencia o parte de lo que desea consultar.");
        fila->addWidget(cajas_[i], 1);
        lh->addLayout(fila);
        grillas_[i] = new QTableView(hoja);
        grillas_[i]->setObjectName(grillas[i]);
        grillas_[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        grillas_[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        grillas_[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grillas_[i]->verticalHeader()->hide();
        modelos_[i] = new ModeloFilas(cols, this);
        grillas_[i]->setModel(modelos_[i]);
        lh->addWidget(grillas_[i], 1);
        PageControl1->addTab(hoja, kTabs[i]);
        // Taken by value into the handlers below, so each one keeps its own tab after the loop
        // counter has moved on.
        const auto tab = static_cast<TabConsulta>(i);
        ui::onExit(cajas_[i], [this, tab] { ui::guarded([this, tab] { buscar(tab); }); });
        connect(grillas_[i], &QTableView::doubleClicked, this,
                [this, tab] { ui::guarded([this, tab] { abrirArticulo(tab); }); });
        // A new window starts with the rows already shared, such as those of a search made on
        // another one.
        modelos_[i]->asignar(ListasArticulos::instancia().filas(tab));
    }
    editart_codigo = cajas_[0];
    editart_descripcion = cajas_[1];
    editart_referencia = cajas_[2];
    DBGrid1 = grillas_[0];
    DBGrid2 = grillas_[1];
    DBGrid3 = grillas_[2];
    PageControl1->setCurrentIndex(static_cast<int>(primera));

    // A search on another inquiry window replaces the same tab here.
    connect(&ListasArticulos::instancia(), &ListasArticulos::cambiada, this, [this](int i) {
        modelos_[i]->asignar(ListasArticulos::instancia().filas(static_cast<TabConsulta>(i)));
    });
    // The loading waits for activation because a virtual call made inside this constructor would
    // not reach the derived class, whose criteria boxes do not exist yet either.
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    resize(760, 460);
}

TabConsulta TFConArticulosBase::tabActiva() const
{
    return static_cast<TabConsulta>(PageControl1->currentIndex());
}

void TFConArticulosBase::enfocar(TabConsulta tab, int fila)
{
    QTableView* g = grilla(tab);
    const int n = g->model()->rowCount();
    // A row out of range falls back to the last one: with 5 rows, -1 and 5 both select row 4,
    // while 2 selects row 2. With no rows nothing is selected, yet the grid still takes the focus.
    if (n > 0) g->selectRow(fila < 0 || fila >= n ? n - 1 : fila);
    g->setFocus();
}

void TFConArticulosBase::abrirArticulo(TabConsulta tab)
{
    const QModelIndex i = grilla(tab)->currentIndex();
    const int t = static_cast<int>(tab);
    // A double click without a current row, or with one beyond the rows held, does nothing.
    if (!i.isValid() || i.row() >= modelos_[t]->cantidad()) return;
    // The chosen code is passed through a global, so it has to be set before the form is opened.
    gs_art_codigo = modelos_[t]->fila(i.row()).str("art_codigo");
    AbrirFormularioMDI("TFOpeArticulos");
}

void TFConArticulosBase::closeEvent(QCloseEvent* e)
{
    gs_texto_buscar.clear();
    ui::ChildWindow::closeEvent(e);
}

// ---- Articles ----

TFConArticulos::TFConArticulos(QWidget* parent)
    : TFConArticulosBase("FConArticulos", "Consulta de Artículos.",
                         {{"art_codigo", "Código", {}},
                          {"art_descripcion", "Descripción", {}},
                          {"art_referencia", "Referencia", {}},
                          {"art_otro_precio", "Precio PM", "###,###,##0.00"},
                          {"art_precio", "Precio Detalle", "###,###,##0.00"}},
                         TabConsulta::Descripcion, parent)
{
    // The reference box keeps the description's hint on this window.
    editart_referencia->setToolTip(editart_descripcion->toolTip());
    // Turns typed text into capitals in these two boxes. Setting the text moves the cursor to the
    // end, so its position is saved and put back, which lets the user edit in the middle of a
    // word. The signal used fires for the user's edits only, so setText does not call this again.
    for (QLineEdit* e : {editart_descripcion, editart_referencia})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
}

// Loads, with no search text, each tab whose list is not open. Coming back to the window therefore
// neither repeats the queries nor discards an earlier search.
void TFConArticulos::FormActivate()
{
    ListasArticulos& listas = ListasArticulos::instancia();
    for (int i = 0; i < 3; ++i) {
        const auto tab = static_cast<TabConsulta>(i);
        if (!listas.abierta(tab))
            listas.asignar(tab, ConsultarArticulos(fdatamodulo->principal(), gs_cia_codigo, tab,
                                                   QString()));
    }
}

void TFConArticulos::buscar(TabConsulta tab)
{
    const QString texto = caja(tab)->text().trimmed();
    // Leaving an empty box keeps the rows already listed.
    if (texto.isEmpty()) return;
    ListasArticulos::instancia().asignar(
        tab, ConsultarArticulos(fdatamodulo->principal(), gs_cia_codigo, tab, texto));
    // Runs after the assignment, because it counts the rows of the model that the change signal
    // has just refilled.
    enfocar(tab);
}

void TFConArticulos::closeEvent(QCloseEvent* e)
{
    // This window also drops the chosen article on closing; the base class clears just the search
    // text.
    gs_art_codigo.clear();
    TFConArticulosBase::closeEvent(e);
}

// ---- Stock, price and cost ----

namespace {

// A free function because its result is needed as an argument to the base constructor, before the
// object's own members exist. Salespeople get one more column, the sale price, between warehouse
// and cost.
QList<TFConArticulosBase::Columna> columnasExistencia(bool vendedores)
{
    QList<TFConArticulosBase::Columna> c = {{"art_codigo", "Código", {}},
                                            {"art_descripcion", "Descripción", {}},
                                            {"art_referencia", "Referencia", {}},
                                            {"alm_codigo", "Almacen", {}}};
    if (vendedores) c.append({"art_precio", "Precio Venta", "#,0.00"});
    // The cost column follows the user's right to see costs ("*" hides them).
    c.append({"ara_ultimo_costo", "Costo", gs_formato_costo.isEmpty() ? "*" : gs_formato_costo});
    c.append({"ara_existencia", "Existencia", report::kMascaraCantidad});
    return c;
}

}  // namespace

TFConExistenciaPrecioCosto::TFConExistenciaPrecioCosto(QWidget* parent)
    : TFConExistenciaPrecioCosto("FConExistenciaPrecioCosto",
                                 "Consulta de Existencia, Precio y Costos por Artículos.", false,
                                 parent)
{
}

// Shared by the general and the salespeople's windows. The flag sets the columns, the first tab
// shown, whether the ITBIS box can be changed and which searches start incremental.
TFConExistenciaPrecioCosto::TFConExistenciaPrecioCosto(const QString& formName,
                                                       const QString& caption, bool vendedores,
                                                       QWidget* parent)
    : TFConArticulosBase(formName, caption, columnasExistencia(vendedores),
                         vendedores ? TabConsulta::Codigo : TabConsulta::Descripcion, parent),
      vendedores_(vendedores)
{
    ui::Fields f(panelSuperior());
    editalm_codigo = f.edit("Almacen", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true, .width = 260});
    chkExistencia = new QCheckBox("Existencia > 0", panelSuperior());
    chkExistencia->setObjectName("chkExistencia");
    chkExistencia->setChecked(true);
    f.add(chkExistencia);
    chkItbis = new QCheckBox("Sumar ITBIS", panelSuperior());
    chkItbis->setObjectName("chkItbis");
    chkItbis->setChecked(true);
    chkItbis->setEnabled(!vendedores);
    f.add(chkItbis);
    ui::onExit(editalm_codigo, [this] { ui::guarded([this] { editalm_codigoExit(); }); });

    const char* const nombres[] = {"cbIA", "cbID", "cbIR"};
    QCheckBox* cajas[3];
    for (int i = 0; i < 3; ++i) {
        auto* cb = new QCheckBox("Incremental", caja(static_cast<TabConsulta>(i))->parentWidget());
        cb->setObjectName(nombres[i]);
        // The code and reference boxes start incremental here, none on the salespeople's.
        cb->setChecked(!vendedores && i != 1);
        // Item 0 of the page's layout is the row that the base class made for the text box. If
        // that arrangement changed, the cast would give null and the check box would be left out
        // of the row.
        if (auto* fila = qobject_cast<QHBoxLayout*>(
                caja(static_cast<TabConsulta>(i))->parentWidget()->layout()->itemAt(0)->layout()))
            fila->addWidget(cb);
        cajas[i] = cb;
    }
    cbIA = cajas[0];
    cbID = cajas[1];
    cbIR = cajas[2];
}

// The description case leaves the switch and shares the final return, which also covers a value
// outside the three listed.
QCheckBox* TFConExistenciaPrecioCosto::incremental(TabConsulta tab) const
{
    switch (tab) {
        case TabConsulta::Codigo:
            return cbIA;
        case TabConsulta::Referencia:
            return cbIR;
        case TabConsulta::Descripcion:
            break;
    }
    return cbID;
}

void TFConExistenciaPrecioCosto::FormActivate()
{
    ListasArticulos& listas = ListasArticulos::instancia();
    for (int i = 0; i < 3; ++i) {
        const auto tab = static_cast<TabConsulta>(i);
        // A tab that already has a list keeps it, even if another window filled it.
        if (listas.abierta(tab)) continue;
        CriterioExistencia k;
        k.tab = tab;
        k.alm_codigo = editalm_codigo->text();
        k.soloConExistencia = chkExistencia->isChecked();
        k.incremental = true;  // no text condition: every article of the warehouse
        listas.asignar(tab, ConsultarExistenciaPrecioCosto(fdatamodulo->principal(),
                                                           gs_cia_codigo, gs_costo_utilizado, k));
    }
}

// Runs the query with the text and options of the tab. Unlike the plain article window it does not
// stop on an empty box, so a change of warehouse can rerun it with nothing typed.
void TFConExistenciaPrecioCosto::buscar(TabConsulta tab)
{
    // With gr_cia_itbis at 18 the factor is 1.18, and with the box unticked it is 1. The
    // salespeople's window skips this and keeps the factor fixed by its constructor.
    if (!vendedores_) aConstanteItbis = chkItbis->isChecked() ? 1 + gr_cia_itbis / 100 : 1;
    CriterioExistencia k;
    k.tab = tab;
    k.texto = caja(tab)->text();
    k.incremental = incremental(tab)->isChecked();
    k.alm_codigo = editalm_codigo->text();
    k.soloConExistencia = chkExistencia->isChecked();
    k.factor = aConstanteItbis;
    k.vendedores = vendedores_;
    const QList<db::Row> filas = ConsultarExistenciaPrecioCosto(
        fdatamodulo->principal(), gs_cia_codigo, gs_costo_utilizado, k);
    ListasArticulos::instancia().asignar(tab, filas);
    // A search that is not incremental moves the focus to the grid of results. An incremental one
    // looks for the text's position in the rows and moves the cursor there.
    if (!k.incremental) {
        enfocar(tab);
        return;
    }
    // The position refers to filas, the same list just assigned to the tab, so it serves directly
    // as a grid row; a negative value means no match.
    const int donde = PosicionIncremental(filas, tab, k.texto);
    if (donde >= 0) {
        // The cursor rests on the match and the focus stays where the user moved it.
        grilla(tab)->selectRow(donde);
        return;
    }
    // Without a match the cursor goes to the last row and the grid takes the focus.
    enfocar(tab, -1);
}

void TFConExistenciaPrecioCosto::editalm_codigoExit()
{
    editalmacen->clear();
    const QString codigo = editalm_codigo->text().trimmed();
    // With no warehouse code the name is left blank and the lists stay as they were.
    if (codigo.isEmpty()) return;
    editalmacen->setText(BuscarAlmacen(codigo, true));
    // Only the tab in front is searched again; the other two keep their rows until a search is
    // made on them.
    buscar(tabActiva());
}

TFConExistenciaPrecioCostoVendedores::TFConExistenciaPrecioCostoVendedores(QWidget* parent)
    : TFConExistenciaPrecioCosto(
          "FConExistenciaPrecioCostoVendedores",
          "Consulta de Existencia, Precio y Costos por Artículos para Vendedores", true, parent)
{
    // Prices are multiplied by 1 here for good, since buscar recalculates the factor only for the
    // general window.
    aConstanteItbis = 1;
}
