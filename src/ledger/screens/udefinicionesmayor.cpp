/*
 * Builds the general ledger's definition screens: journal codes, chart of accounts, fiscal
 * periods, accounting parameters, cost centres and financial indicators. Each constructor opens
 * its datasets, applies the master rules to them, and ties them to grids or to bound fields. Where
 * a screen has detail tables, they follow the master's current row, and a tab change first settles
 * the master and then hands the active dataset to the page shown. The chart of accounts adds logic
 * of its own: an account's level and class are derived from its control account, both when that
 * field is left and when the current record changes. Two cell delegates serve the indicator grid.
 */
#include "ledger/screens/udefinicionesmayor.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "ledger/maestros_mayor.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

// Wraps a widget in a plain page for a tab. The page is created without a parent: the layout
// reparents the content to it, and the tab widget takes ownership once the page is passed to
// addTab.
QWidget* pagina(QWidget* contenido)
{
    auto* w = new QWidget;
    (new QVBoxLayout(w))->addWidget(contenido);
    return w;
}

// Background of the account code field while it accepts typing; an empty style sheet takes it off
// again.
const QString kColorEntrada = QStringLiteral("background-color: #ffffe1;");

// A grid column whose text is centred; typing in it is the grid's own cell handling.
class CeldaCentrada : public QStyledItemDelegate {
  public:
    // Borrows the grid's general delegate as it stands at this moment, so that delegate has to be
    // set on the grid before this object is built and has to outlive it.
    explicit CeldaCentrada(QAbstractItemView* grid)
        : QStyledItemDelegate(grid), base_(grid->itemDelegate())
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The option arrives const, so the alignment is changed on a copy and the grid's own
        // delegate does the drawing.
        QStyleOptionViewItem centrada = o;
        centrada.displayAlignment = Qt::AlignCenter;
        base_->paint(p, centrada, i);
    }
    // Creation, loading, saving, placing and destruction of the editor all go to the same
    // delegate. They must stay together: the delegate that made the editor is the one that knows
    // how to read it and dispose of it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o,
                          const QModelIndex& i) const override
    {
        QWidget* e = base_->createEditor(parent, o, i);
        // Installed last, so it sees the keys first: Enter moves on as in every other cell.
        if (e) e->installEventFilter(base_);
        return e;
    }
    void destroyEditor(QWidget* e, const QModelIndex& i) const override
    {
        base_->destroyEditor(e, i);
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        base_->setEditorData(e, i);
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        base_->setModelData(e, m, i);
    }
    void updateEditorGeometry(QWidget* e, const QStyleOptionViewItem& o,
                              const QModelIndex& i) const override
    {
        base_->updateEditorGeometry(e, o, i);
    }

  private:
    // Not owned: it belongs to the grid and is never deleted here.
    QAbstractItemDelegate* base_;
};

// A grid cell shown as a check box over a column that stores "S" ticked and "N" cleared; a
// click or the space bar turns it.
class CeldaMarca : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws in two passes: first the ordinary cell without text, which gives background, selection
    // and focus, and then the check box on top of it.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QStyleOptionViewItem fondo = o;
        initStyleOption(&fondo, i);
        // Without this the stored letter would be painted underneath the check box.
        fondo.text.clear();
        const QWidget* w = o.widget;
        // The option may carry no widget, in which case the application's style does the drawing.
        QStyle* estilo = w ? w->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &fondo, p, w);
        QStyleOptionButton marca;
        marca.state = QStyle::State_Enabled |
                      (marcada(i) ? QStyle::State_On : QStyle::State_Off);
        const QRect r = estilo->subElementRect(QStyle::SE_CheckBoxIndicator, &marca, w);
        // Centres the indicator at the size the style asks for. In a cell of 60 by 20 at the
        // origin the centre is (29, 9); a 13 by 13 indicator is moved back by (6, 6) and starts at
        // (23, 3).
        marca.rect = QRect(o.rect.center() - QPoint(r.width() / 2, r.height() / 2), r.size());
        estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &marca, p, w);
    }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // No editor means no letter can be typed into the cell; its value changes through
        // editorEvent.
        return nullptr;
    }
    // Toggles the mark on a mouse release anywhere in the cell or on a press of the space bar.
    // Returning false for other events leaves them to the view, so moving about with the keyboard
    // still works.
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem&,
                     const QModelIndex& i) override
    {
        const bool clic = e->type() == QEvent::MouseButtonRelease;
        const bool espacio = e->type() == QEvent::KeyPress &&
                             static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space;
        if (!clic && !espacio) return false;
        // A cell the model reports as not editable keeps its value, since this path bypasses the
        // view's usual editing checks.
        if (!(m->flags(i) & Qt::ItemIsEditable)) return false;
        // Whatever does not read as ticked becomes "S", so an empty cell turns to "S" on the first
        // click and to "N" on the second.
        m->setData(i, marcada(i) ? QStringLiteral("N") : QStringLiteral("S"), Qt::EditRole);
        return true;
    }

  private:
    // Spaces and case are ignored: " s " counts as ticked, while an empty value, "N" or any other
    // text counts as cleared.
    static bool marcada(const QModelIndex& i)
    {
        return i.data(Qt::EditRole).toString().trimmed().toUpper() == "S";
    }
};

}  // namespace

// ---- Journal codes ----

TFDefCodigosDiario::TFDefCodigosDiario(QWidget* parent)
    : TFormaMaestra("FDefCodigosDiario", "Definición de Códigos de Diario", parent)
{
    tblcodigos_diario = tablaCompania("codigos_diario", {"cia_codigo", "cdi_codigo"});
    AplicarReglasMaestro(*tblcodigos_diario);
    // Company and journal code come from the master link below, which leaves loc_codigo to tell
    // the rows of one code apart: one counter per location.
    tblcodigos_diario_localidad =
        tabla("codigos_diario_localidad", {"cia_codigo", "loc_codigo", "cdi_codigo"});
    tblcodigos_diario_localidad->setMaster(
        tblcodigos_diario, {{"cia_codigo", "cia_codigo"}, {"cdi_codigo", "cdi_codigo"}});
    tblcodigos_diario_localidad->setOrder({"loc_codigo"});
    AplicarReglasMaestro(*tblcodigos_diario_localidad);

    DBGrid1 = addGrid(tblcodigos_diario, "DBGrid1",
                      {{.field = "cdi_codigo", .caption = "Código", .width = 70, .upper = true},
                       {"cdi_descripcion", "Descripción", 320}});
    DBGrid2 = addGrid(tblcodigos_diario_localidad, "DBGrid2",
                      {{.field = "loc_codigo", .caption = "Localidad", .width = 70, .upper = true},
                       {.field = "loc_descripcion",
                        .caption = "Descripción Localidad",
                        .width = 260,
                        .readOnly = true},
                       {"cdl_secuencia", "Secuencia", 90}});

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(pagina(DBGrid1), "Generales");
    auto* secuencias = new QWidget;
    ui::Fields f(secuencias);
    DBEdit1 = f.edit("Código", "DBEdit1", {.readOnly = true, .width = 70});
    DBEdit2 = f.beside("DBEdit2", {.readOnly = true, .width = 300});
    // These two boxes repeat the current journal code above its counters, because the grid it was
    // chosen in is on the other tab. With no current row they are blank.
    binder(tblcodigos_diario)->computed(DBEdit1, [](db::TableDataset& d) {
        return d.position() >= 0 ? d.str("cdi_codigo") : QString();
    });
    binder(tblcodigos_diario)->computed(DBEdit2, [](db::TableDataset& d) {
        return d.position() >= 0 ? d.str("cdi_descripcion") : QString();
    });
    f.wide(DBGrid2);
    PageControl1->addTab(secuencias, "Secuencia Localidad");
    // Keeps the active dataset in step with the visible page. Tab 0 needs no check; the other tab
    // is reached only after the master has left its editing state without an error.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) {
            setActiveDataset(tblcodigos_diario);
            return;
        }
        // The counters belong to the code in hand: it is saved before they are shown.
        if (!ui::guarded([this] { tblcodigos_diario->checkBrowseMode(); })) {
            // Going back to tab 0 fires this same handler again, and that nested call makes the
            // master the active dataset; hence the plain return afterwards.
            PageControl1->setCurrentIndex(0);
            return;
        }
        setActiveDataset(tblcodigos_diario_localidad);
    });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(560, 400);
}

// ---- Chart of accounts ----

TFDefCatalogoCuentas::TFDefCatalogoCuentas(QWidget* parent)
    : TFormaMaestra("FDefCatalogoCuentas", "Catálogo de Cuentas", parent)
{
    tblcatalogo_cuentas = tablaCompania("catalogo_cuentas", {"cia_codigo", "cat_codigo"});
    AplicarReglasMaestro(*tblcatalogo_cuentas);
    ui::FieldBinder* b = binder(tblcatalogo_cuentas);

    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    btnBuscar = f.button("Buscar", "btnBuscar");
    // The search box shares the form with the button and starts hidden; btnBuscarClick and
    // edibcat_codigoExit swap the two.
    edibcat_codigo = new QLineEdit(panel);
    edibcat_codigo->setObjectName("edibcat_codigo");
    edibcat_codigo->hide();
    f.add(edibcat_codigo);
    editCat_codigo = f.edit("Número", "editCat_codigo", {.width = 160});
    b->edit(editCat_codigo, "cat_codigo");
    editCat_descripcion = f.edit("Descripción", "editCat_descripcion");
    b->edit(editCat_descripcion, "cat_descripcion");
    editCat_cuenta_control =
        f.edit("Cuenta Control", "editCat_cuenta_control", {.lookup = true, .width = 160});
    b->edit(editCat_cuenta_control, "cat_cuenta_control");
    editCuentaControl = f.beside("editCuentaControl", {.readOnly = true, .width = 280});
    editCat_nivel = f.edit("Nivel Cuenta", "editCat_nivel", {.readOnly = true, .width = 60});
    // Worked out from the control account, never typed: shown, not written back.
    b->computed(editCat_nivel, [](db::TableDataset& d) {
        return d.position() >= 0 ? d.str("cat_nivel") : QString();
    });
    rgCat_clase = f.combo("Clase Cuenta", "rgCat_clase", {}, 1);
    // The choices come from the shared list of classes, so the code that aplicarControl copies
    // from a control account is looked up among these entries.
    for (const ClaseCuenta& k : ClasesCuenta()) rgCat_clase->addEntry(k.codigo, k.nombre);
    b->combo(rgCat_clase, "cat_clase");
    rgCat_tipo = f.combo("Tipo Cuenta", "rgCat_tipo", {}, 1);
    rgCat_tipo->addEntry("G", "General");
    rgCat_tipo->addEntry("D", "Detalle");
    b->combo(rgCat_tipo, "cat_tipo");
    DBCheckBox1 = f.check("", "DBCheckBox1");
    DBCheckBox1->setText("Control por Centros de Costos");
    b->check(DBCheckBox1, "cat_utiliza_centros");
    f.stretch();

    ui::onExit(editCat_cuenta_control, [this] { editCat_cuenta_controlExit(); });
    ui::onExit(edibcat_codigo, [this] { edibcat_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    // A state change affects just the lock on the code field, while a move to another record or a
    // reset of the dataset also calls for the control account's name, the level and the class lock
    // to be worked out again.
    connect(tblcatalogo_cuentas, &db::TableDataset::stateChanged, this,
            [this] { estadoCambiado(); });
    connect(tblcatalogo_cuentas, &db::TableDataset::currentChanged, this,
            [this] { mostrarRegistro(); });
    connect(tblcatalogo_cuentas, &db::TableDataset::reset, this, [this] { mostrarRegistro(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(panel);
    // Sets the lock for the initial state, as no signal has arrived yet to do it.
    estadoCambiado();
    resize(560, 330);
}

// Locks or opens the code field to match the dataset's state, and colours it while it is open.
// Runs on state changes and, through mostrarRegistro, on record changes.
void TFDefCatalogoCuentas::estadoCambiado()
{
    // The code is typed only while a record is inserted or edited.
    const bool editando = tblcatalogo_cuentas->isEditing();
    editCat_codigo->setReadOnly(!editando);
    editCat_codigo->setStyleSheet(editando ? kColorEntrada : QString());
}

// The user has just left the field, so an unknown account is reported here, unlike when records
// are merely being browsed.
void TFDefCatalogoCuentas::editCat_cuenta_controlExit()
{
    aplicarControl(editCat_cuenta_control->text().trimmed(), true);
}

// Derives the level and class of the current account from its control account and refreshes the
// fields that show them. It serves both typing and browsing: the screen is updated in either case,
// but the dataset is written only while it is being edited. `avisar` decides whether an unknown
// account raises a message.
void TFDefCatalogoCuentas::aplicarControl(const QString& control, bool avisar)
{
    db::TableDataset& t = *tblcatalogo_cuentas;
    // Cleared first, so that the name of the previous control account does not linger when the new
    // one is empty or unknown.
    editCuentaControl->clear();
    if (control.isEmpty()) {
        // An account with no control account is at the top: level 1, with its class free to
        // choose.
        editCat_nivel->setText("1");
        rgCat_clase->setEnabled(true);
        // Writes only when the level differs, so a record that already holds 1 is not touched. A
        // missing level reads as 0 and is therefore set to 1.
        if (t.isEditing() && t.value("cat_nivel").toInt() != 1) t.setValue("cat_nivel", 1);
        return;
    }
    // Under a control account the class is inherited, so it cannot be chosen by hand. The lock
    // comes before the lookup and thus also holds when the account is not found.
    rgCat_clase->setEnabled(false);
    const CuentaControl cc = LeerCuentaControl(fdatamodulo->principal(), control);
    if (!cc.encontrada) {
        if (avisar) ui::informar(kCuentaNoEncontradaMayor);
        return;
    }
    editCuentaControl->setText(cc.descripcion);
    // One level below the control account: under an account of level 2 this one becomes level 3.
    // The box is set directly so that it is right while browsing too, when nothing is written to
    // the dataset.
    editCat_nivel->setText(QString::number(cc.nivel + 1));
    if (t.isEditing()) {
        // Compared without surrounding spaces, so padding alone does not count as a change.
        if (t.str("cat_cuenta_control").trimmed() != control) t.setValue("cat_cuenta_control", control);
        t.setValue("cat_nivel", cc.nivel + 1);
        t.setValue("cat_clase", cc.clase);
        // Brings the combo into line with the class just stored, since the user cannot set it
        // while it is disabled.
        rgCat_clase->setCode(cc.clase);
    }
}

// Refreshes the derived fields for the record now current. With a closed dataset or no current row
// it passes an empty control account, which shows level 1 and no name.
void TFDefCatalogoCuentas::mostrarRegistro()
{
    estadoCambiado();
    const db::TableDataset& t = *tblcatalogo_cuentas;
    aplicarControl(t.isOpen() && t.position() >= 0 ? t.str("cat_cuenta_control").trimmed()
                                                   : QString(),
                   false);
}

// Puts the search box in the button's place, emptied of the last search and focused; leaving the
// box runs the search.
void TFDefCatalogoCuentas::btnBuscarClick()
{
    btnBuscar->hide();
    edibcat_codigo->clear();
    edibcat_codigo->show();
    edibcat_codigo->setFocus();
}

// Runs the search when the box is left. An empty box just closes it; an unknown code or a failed
// move leaves it open with its text, so the user can correct it or try again.
void TFDefCatalogoCuentas::edibcat_codigoExit()
{
    const QString codigo = edibcat_codigo->text().trimmed();
    if (!codigo.isEmpty()) {
        int fila = -1;
        // Scans the loaded rows for an exact match, ignoring surrounding spaces but not case. The
        // scan does not stop at a match, so the last one found would win; -1 means there was none.
        for (int i = 0; i < tblcatalogo_cuentas->count(); ++i)
            if (tblcatalogo_cuentas->valueAt(i, "cat_codigo").toString().trimmed() == codigo)
                fila = i;
        if (fila < 0) {
            ui::informar("Cuenta no encontrada.");
            edibcat_codigo->setFocus();
            return;
        }
        // The move can fail, for instance when a pending edit cannot be saved, and then the box is
        // left as it is.
        if (!ui::guarded([&] { tblcatalogo_cuentas->moveTo(fila); })) return;
    }
    edibcat_codigo->hide();
    btnBuscar->show();
}

// ---- Periods ----

TFSisPeriodos::TFSisPeriodos(QWidget* parent)
    : TFormaMaestra("FSisPeriodos", "Definición de Períodos", parent)
{
    tblperiodo_fiscal = tablaCompania("periodo_fiscal", {"cia_codigo", "pfi_codigo"});
    AplicarReglasMaestro(*tblperiodo_fiscal);
    tblperiodo_fiscal_detalle = tabla("periodo_fiscal_detalle",
                                      {"cia_codigo", "pfi_codigo", "pfi_ano", "dpf_codigo"});
    tblperiodo_fiscal_detalle->setMaster(tblperiodo_fiscal, {{"cia_codigo", "cia_codigo"},
                                                             {"pfi_codigo", "pfi_codigo"}});
    tblperiodo_fiscal_detalle->setOrder({"pfi_ano", "dpf_codigo"});
    AplicarReglasMaestro(*tblperiodo_fiscal_detalle);
    // Same columns as the detail table plus the location, so each location can have its own dates
    // for a period of the same fiscal calendar.
    tblperiodo_fiscal_localidad = tabla(
        "periodo_fiscal_localidad", {"cia_codigo", "loc_codigo", "pfi_codigo", "pfi_ano",
                                     "dpf_codigo"});
    tblperiodo_fiscal_localidad->setMaster(tblperiodo_fiscal, {{"cia_codigo", "cia_codigo"},
                                                               {"pfi_codigo", "pfi_codigo"}});
    // A location's periods are typed while working in that location.
    tblperiodo_fiscal_localidad->setFilter("loc_codigo", gs_loc_codigo);
    // Year comes before period, so period 12 of one year is listed ahead of period 1 of the next.
    tblperiodo_fiscal_localidad->setOrder({"pfi_ano", "dpf_codigo"});
    AplicarReglasMaestro(*tblperiodo_fiscal_localidad);

    auto* calendarios =
        addGrid(tblperiodo_fiscal, "DBGrid1",
                {{"pfi_codigo", "Codigo", 60},
                 {"pfi_descripcion", "Descripción", 220},
                 {"pfi_fecha_inicio", "Fecha Inicio", 90},
                 {"pfi_fecha_fin", "Fecha Fin", 90},
                 {.field = "pfi_estado", .caption = "Estado", .width = 50, .readOnly = true}});
    // Shared by the detail and location grids, so both tables must have these columns. The state
    // is shown but cannot be typed here.
    const QList<ui::GridColumn> columnasPeriodo = {
        {"pfi_ano", "Año", 60},
        {"dpf_codigo", "Período", 60},
        {"dpf_fecha_inicio", "Fecha Inicio", 90},
        {"dpf_fecha_fin", "Fecha Fin", 90},
        {.field = "dpf_estado", .caption = "Estado", .width = 50, .readOnly = true}};
    auto* detalle = addGrid(tblperiodo_fiscal_detalle, "DBGrid2", columnasPeriodo);
    auto* localidades = addGrid(tblperiodo_fiscal_localidad, "DBGrid3", columnasPeriodo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    // The order of the tabs matters: PageControl1Change picks the dataset by index.
    PageControl1->addTab(pagina(calendarios), "Periodo Fiscal");
    PageControl1->addTab(pagina(detalle), "Detalle de Periodo");
    PageControl1->addTab(pagina(localidades), "Localidades");
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int tab) { PageControl1Change(tab); });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(600, 420);
}

// Gives the navigator the dataset of the page shown. Both detail pages depend on the current
// fiscal calendar, so it has to leave its editing state first; if that fails, the user is returned
// to the first tab, which runs this method again with 0.
void TFSisPeriodos::PageControl1Change(int tab)
{
    if (tab == 0) {
        setActiveDataset(tblperiodo_fiscal);
        return;
    }
    if (!ui::guarded([this] { tblperiodo_fiscal->checkBrowseMode(); })) {
        PageControl1->setCurrentIndex(0);
        return;
    }
    // Anything other than tab 1 falls to the location table, so a further tab would need a case of
    // its own.
    setActiveDataset(tab == 1 ? tblperiodo_fiscal_detalle : tblperiodo_fiscal_localidad);
}

// ---- Parameters ----

TFSisParametrosCon::TFSisParametrosCon(QWidget* parent)
    : TFormaMaestra("FSisParametrosCon", "Definición de Parámetros", parent)
{
    // The company is the whole key, so there is one parameter record per company and the screen
    // uses fields instead of a grid.
    tblparametros_con = tablaCompania("parametros_con", {"cia_codigo"});
    AplicarReglasMaestro(*tblparametros_con);
    ui::FieldBinder* b = binder(tblparametros_con);

    auto grupo = [this](const QString& titulo, QWidget* padre) {
        auto* g = new QGroupBox(titulo, padre);
        return g;
    };
    auto* diarios = grupo("Codigos de Diario", this);
    ui::Fields f(diarios);
    // Each entry holds the label, the widget's name, the column and whether typing is turned to
    // capitals.
    const QList<std::tuple<QString, QString, QString, bool>> codigos = {
        {"Cierre Ano Fiscal", "editcdi_codigo", "cdi_cierre", true},
        {"Inventario", "inveCDI_CODIGO", "cdi_codigo_inv", true},
        {"Facturacion", "factCDI_CODIGO", "cdi_codigo_fac", true},
        {"Cuentas X Cobrar", "cxccCDI_CODIGO", "cdi_codigo_cxc", true},
        {"Cuentas X Pagar", "cxpsCDI_CODIGO", "cdi_codigo_cxp", true},
        {"Dev. Ventas", "DBEdit1", "cdi_devoluciones_ventas", true},
        {"Activos Fijos", "DBEdit11", "cdi_activos_fijos", true},
        {"Período Fiscal", "DBEdit6", "pfi_codigo", false},
        {"Centro Costo", "DBEdit12", "cco_codigo", true},
    };
    for (const auto& [titulo, nombre, columna, mayus] : codigos) {
        QLineEdit* e = f.edit(titulo, nombre, {.lookup = true, .upper = mayus, .width = 80});
        b->edit(e, columna);
        // The lookup goes by what the field holds, not by the column's name; set after binding,
        // which names the field after its column.
        e->setProperty("DataField", columna.startsWith("cdi") ? QString("CDI_CODIGO")
                                                           : columna.toUpper());
    }
    f.stretch();

    auto* cuentas = grupo("Cuentas Contables", this);
    ui::Fields g(cuentas);
    const QList<QPair<QString, QString>> columnas = {
        {"Utilidad Periodo", "cat_utilidad"},
        {"Efectivo", "cat_efectivo"},
        {"Inventario", "cat_inventario"},
        {"Costo Venta Credito", "cat_costo_ventas_credito"},
        {"Costo Venta Contado", "cat_costo_ventas_contado"},
        {"Descuento Ventas", "cat_descto_ventas"},
        {"Itbis Pagado", "cat_itbis_pagado"},
        {"Itbis Retenido", "cat_itbis_retenido"},
        {"Otros Ingresos", "cat_otros_ingresos"},
        {"Cuentas por Cobrar", "cat_cxc_clientes"},
        {"Itbis Tarjeta", "cat_itbis_tarjeta"},
        {"Comisión Tarjeta", "cat_cargo_tarjeta"},
        {"Impuestos Aduana", "cat_impuestos_aduana"},
        {"Otros Gastos", "cat_otros_gastos"},
        {"Cxp Exterior", "cat_cxp_internacionales"},
        {"Diferencia Prima", "cat_diferencia_prima"},
        {"Gastos Seguro", "cat_gastos_seguro"},
        {"Descto Compras", "cat_descuento_compras"},
        {"CXP Cia Externa", "cat_cxp_compania_externa"},
        {"Intereses percibidos", "cat_intereses_percibidos"},
        {"Intereses no percibidos", "cat_intereses_nopercibidos"},
        {"Diferencia Redondeo", "cat_diferencia_redondeo"},
    };
    for (const auto& [titulo, columna] : columnas) {
        // Widget names follow the column, so cat_efectivo gives "editcat_efectivo"; cat_utilidad
        // is the one exception in the list.
        const QString nombre =
            columna == "cat_utilidad" ? QString("editcat_codigo") : QString("edit" + columna);
        QLineEdit* e = g.edit(titulo, nombre, {.lookup = true, .width = 160});
        b->edit(e, columna);
        // These columns differ in name but hold codes from the chart of accounts, so they share
        // one lookup. As with the journal codes, this must come after the binding or it would be
        // overwritten.
        e->setProperty("DataField", "CAT_CODIGO");
    }
    auto* periodico = g.check("", "DBCheckBox1");
    periodico->setText("Inventario periódico");
    b->check(periodico, "inventario_periodico");

    // Accounts the payroll and bank postings take, each with the account's name beside it.
    auto* nomina = grupo("Nómina y Bancos", this);
    ui::Fields n(nomina);
    const QList<QPair<QString, QString>> cuentasNomina = {
        {"Prestaciones", "cat_prestaciones"},
        {"Gasto AFP", "cat_gasto_afp"},
        {"Gasto SFS", "cat_gasto_sfs"},
        {"Gasto Infotep", "cat_gasto_infotep"},
        {"Gasto Riesgo Laboral", "cat_gasto_riesgo_laboral"},
        {"Pasivo AFP", "cat_pasivo_afp"},
        {"Pasivo SFS", "cat_pasivo_sfs"},
        {"Pasivo Infotep", "cat_pasivo_infotep"},
        {"Pasivo Riesgo Laboral", "cat_pasivo_riesgo_laboral"},
        {"Avance Suplidores", "cat_avance_suplidor"},
    };
    for (const auto& [titulo, columna] : cuentasNomina) {
        QLineEdit* e = n.edit(titulo, "edit" + columna, {.lookup = true, .width = 110});
        b->edit(e, columna);
        e->setProperty("DataField", "CAT_CODIGO");
        QLineEdit* nombre = n.beside("lbl" + columna, {.readOnly = true, .width = 200});
        // The column is captured by copy because the function runs long after this loop and its
        // list are gone. The control account reader is reused here just to fetch the account's
        // name; without a current row the box stays blank.
        b->computed(nombre, [columna](db::TableDataset& d) {
            if (d.position() < 0) return QString();
            const CuentaControl cuenta = LeerCuentaControl(d.connection(), d.str(columna));
            return cuenta.descripcion;
        });
    }
    n.stretch();

    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(diarios);
    l->addWidget(cuentas);
    l->addWidget(nomina);
    resize(1120, 620);
}

// ---- Cost centres ----

TFDefCentrosCostos::TFDefCentrosCostos(QWidget* parent)
    : TFormaMaestra("FDefCentrosCostos", "Definición de Centros de Costos", parent)
{
    // Only the working company's: another company's centres are not this one's to change.
    tblcentros_costos = tablaCompania("centros_costos", {"cia_codigo", "cco_codigo"});
    tblcentros_costos->setOrder({"cco_codigo"});
    AplicarReglasMaestro(*tblcentros_costos);
    // The company is part of the key but has no column in the grid, so the user sees just the
    // centre's code and description.
    DBGrid1 = addGrid(tblcentros_costos, "DBGrid1",
                      {{.field = "cco_codigo", .caption = "Código", .width = 70, .upper = true},
                       {"cco_descripcion", "Descripción", 320}});
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1);
    resize(460, 380);
}

// ---- Financial indicators ----

TFdefIndicadoresFinancieros::TFdefIndicadoresFinancieros(QWidget* parent)
    : TFormaMaestra("FdefIndicadoresFinancieros", "Definición de Indicadores", parent)
{
    tblindicador_financiero_grupo =
        tablaCompania("indicador_financiero_grupo", {"cia_codigo", "ifg_codigo"});
    tblindicador_financiero_grupo->setOrder({"ifg_codigo"});
    AplicarReglasMaestro(*tblindicador_financiero_grupo);
    // The group is not among the key columns, so an indicator's code must be unique in the company
    // and not merely in its group.
    tblindicador_financiero = tabla("indicadores_financieros", {"cia_codigo", "ifi_codigo"});
    tblindicador_financiero->setMaster(tblindicador_financiero_grupo,
                                       {{"cia_codigo", "cia_codigo"}, {"ifg_codigo", "ifg_codigo"}});
    tblindicador_financiero->setOrder({"ifi_codigo"});
    AplicarReglasMaestro(*tblindicador_financiero);

    DBGrid1 = addGrid(tblindicador_financiero_grupo, "DBGrid1",
                      {{.field = "ifg_codigo", .caption = "Código", .width = 70, .upper = true},
                       {"ifg_descripcion", "Descripción", 360}});
    const QString formula =
        "Números, + - * /, paréntesis y cuentas entre comillas simples ('1101'); una cuenta "
        "puede llevar delante IA: (inicio del año), FA: (fin del año), IP: (inicio del período) "
        "o FP: (fin del período), como en 'IA:1101'.";
    DBGrid2 = addGrid(tblindicador_financiero, "DBGrid2",
                      {{.field = "ifi_codigo", .caption = "Código", .width = 60, .upper = true},
                       {"ifi_descripcion", "Descripción", 220},
                       {"ifi_formula", "Fórmula", 220},
                       {.field = "ifi_tipo_linea", .caption = "Tipo Linea", .width = 70,
                        .upper = true},
                       {"ifi_negrita", "Negrita", 60},
                       {"ifi_acumulativo", "Acumulativo", 80},
                       {"ifi_analisis_vertical", "Análisis Vertical", 100},
                       {"ifi_observacion", "Observación", 240}});
    // Columns count from 0 in the order listed above: 3 is the line type, and 4, 5 and 6 are the
    // three marks. Adding or moving a column means changing these numbers. A view does not own its
    // column delegates, so the grid is made their parent to have them deleted with it.
    DBGrid2->setItemDelegateForColumn(3, new CeldaCentrada(DBGrid2));
    for (int col : {4, 5, 6}) DBGrid2->setItemDelegateForColumn(col, new CeldaMarca(DBGrid2));
    lblFormula = new QLabel(
        "Fórmula: números, + - * /, paréntesis y cuentas entre comillas simples ('1101'); "
        "una cuenta puede llevar delante IA: (inicio del año), FA: (fin del año), "
        "IP: (inicio del período) o FP: (fin del período), como en 'IA:1101'.",
        this);
    lblFormula->setObjectName("lblFormula");
    lblFormula->setWordWrap(true);
    auto* indicadores = new QWidget;
    auto* li = new QVBoxLayout(indicadores);
    // The stretch gives spare height to the grid, while the help text below takes just what its
    // wrapped lines need.
    li->addWidget(DBGrid2, 1);
    li->addWidget(lblFormula);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(pagina(DBGrid1), "Grupos");
    PageControl1->addTab(indicadores, "Indicadores");
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) {
            setActiveDataset(tblindicador_financiero_grupo);
            return;
        }
        // The indicators belong to the group in hand: it is saved before they are shown.
        if (!ui::guarded([this] { tblindicador_financiero_grupo->checkBrowseMode(); })) {
            // As on the journal code screen, this re-enters the handler with tab 0, which restores
            // the group dataset as the active one.
            PageControl1->setCurrentIndex(0);
            return;
        }
        setActiveDataset(tblindicador_financiero);
    });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);
    resize(900, 440);
}
