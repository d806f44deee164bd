/*
 * Builds the screens for payroll types and transaction types, each a master form with its detail
 * lists on further tabs. The constructors link the details to the master by company and code, so
 * the lists follow the row chosen on the first page. From then on the tab change drives the work:
 * it saves the row in hand, re-reads lists that may be stale and makes the page's dataset the
 * active one. Payroll periods are narrowed further by a location, which is chosen anew whenever
 * their page is shown.
 */
#include "payroll/screens/udeftiposnominas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/usuarios_reglas.h"
#include "payroll/nomina_reglas.h"
#include "payroll/screens/udefnomina.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"

namespace {

// Puts one widget in w with narrow margins and leaves the size to the caller, so it serves both
// whole windows and inner tab pages. As w receives its layout here, it must not have one already.
void llenar(QWidget* w, QWidget* contenido)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(contenido);
}

// The name of the ledger account beside its code.
std::function<QString(db::TableDataset&)> nombreCuenta(const QString& columna)
{
    // The column name is captured by value because the function is called long after this one
    // returns. The data module and the company are read at each call, so the name belongs to the
    // company chosen at that moment. A closed dataset or one without a current row gives an empty
    // text instead of a lookup.
    return [columna](db::TableDataset& d) {
        if (!d.isOpen() || d.position() < 0 || !fdatamodulo) return QString();
        return NombreCuentaNomina(fdatamodulo->principal(), gs_cia_codigo, d.str(columna));
    };
}

// Leaving the page of a master saves the row in hand, since the pages after it show its rows.
bool guardarAntes(const QList<db::TableDataset*>& maestros)
{
    // Stops at the first dataset that cannot be saved and leaves the later ones untouched; false
    // tells the caller to go back to the master's page.
    for (db::TableDataset* t : maestros)
        if (!ui::guarded([t] { t->checkBrowseMode(); })) return false;
    return true;
}

}  // namespace

// ---- Payroll types ----

TFDefTiposNominas::TFDefTiposNominas(QWidget* parent)
    : TFormaMaestra("FDefTiposNominas", "Tipos de Nominas", parent)
{
    qryTipos_Nominas = tablaCompania("tipos_nominas", {"cia_codigo", "tno_codigo"});
    AplicarReglasMaestro(*qryTipos_Nominas);
    // Location, year and period are all in the key, so period 1 of the same year can exist once
    // for each location of a payroll type. The master link below supplies company and type only;
    // the location comes from the filter.
    qryTIPOS_NOMINAS_PERIODOS = tabla("tipos_nominas_periodos", {"cia_codigo", "tno_codigo",
                                                                 "loc_codigo", "tno_ano",
                                                                 "tno_periodo"});
    qryTIPOS_NOMINAS_PERIODOS->setMaster(
        qryTipos_Nominas, {{"cia_codigo", "cia_codigo"}, {"tno_codigo", "tno_codigo"}});
    // The year goes first, so period 12 of one year is listed before period 1 of the next.
    qryTIPOS_NOMINAS_PERIODOS->setOrder({"tno_ano", "tno_periodo"});
    // No location chosen yet: no periods.
    qryTIPOS_NOMINAS_PERIODOS->setFilter("loc_codigo", QString(""));
    AplicarReglasMaestro(*qryTIPOS_NOMINAS_PERIODOS);
    // The key equals the columns of the master link, so a payroll type has at most one row of hour
    // parameters.
    qryTIPOS_NOMINAS_PARAMETROS =
        tabla("tipos_nominas_parametros", {"cia_codigo", "tno_codigo"});
    qryTIPOS_NOMINAS_PARAMETROS->setMaster(
        qryTipos_Nominas, {{"cia_codigo", "cia_codigo"}, {"tno_codigo", "tno_codigo"}});
    AplicarReglasMaestro(*qryTIPOS_NOMINAS_PARAMETROS);

    // "Generales"
    auto* generales = new QWidget;
    ui::FieldBinder* b = binder(qryTipos_Nominas);
    ui::Fields f(generales);
    edittno_codigo = f.edit("Código", "edittno_codigo", {.upper = true, .width = 70});
    b->edit(edittno_codigo, "tno_codigo");
    b->edit(f.beside("edittno_descripcion", {.width = 300}), "tno_descripcion");
    b->edit(f.date("Fecha Inicio", "edittno_fecha_inicio", {.width = 100}), "tno_fecha_inicio");
    b->edit(f.date("Fecha Fin", "edittno_fecha_fin", {.width = 100}), "tno_fecha_fin");
    rgFrecuencia = f.combo("Frecuencia", "rgFrecuencia", {}, 1);
    rgFrecuencia->addEntry("D", "Diario");
    rgFrecuencia->addEntry("S", "Semanal");
    rgFrecuencia->addEntry("Q", "Quincenal");
    rgFrecuencia->addEntry("M", "Mensual");
    b->combo(rgFrecuencia, "tno_frecuencia");
    edittno_periodo_actual = f.edit("Periodo", "edittno_periodo_actual", {.width = 70});
    b->edit(edittno_periodo_actual, "tno_periodo_actual");
    editCAT_CODIGO = f.edit("Cuenta", "editCAT_CODIGO", {.lookup = true, .width = 140});
    editCAT_CODIGO->setProperty("DataField", QString("CAT_CODIGO"));
    b->edit(editCAT_CODIGO, "cat_codigo");
    editCuenta = f.beside("editCuenta", {.readOnly = true, .width = 280});
    // The name is worked out from cat_codigo for display and is not bound to a column, so nothing
    // typed or shown here is saved.
    b->computed(editCuenta, nombreCuenta("cat_codigo"));
    b->edit(f.edit("Cta. Bco.", "edittno_cta_banco", {.width = 140}), "tno_cta_banco");
    chkHoras = f.check("", "chkHoras");
    chkHoras->setText("Pago por Horas");
    b->check(chkHoras, "tno_horas");
    f.stretch();
    // The current period is typed only while the type is new.
    auto periodoEditable = [this] {
        const bool nuevo = qryTipos_Nominas->state() == db::TableDataset::State::Insert;
        edittno_periodo_actual->setReadOnly(!nuevo);
    };
    // The signal reports only later changes of state, so the function is also called once by hand
    // to set the editor's initial state.
    connect(qryTipos_Nominas, &db::TableDataset::stateChanged, this, periodoEditable);
    periodoEditable();

    // "Periodos"
    auto* periodos = new QWidget;
    ui::Fields p(periodos);
    auto* codigo = p.edit("Tipo Nomina", "editTipo", {.readOnly = true, .width = 70});
    auto* nombre = p.beside("editNombreTipo", {.readOnly = true, .width = 280});
    // These two use the binder of the payroll types although they sit on the periods page: they
    // repeat the master's current code and name, so the user sees whose periods are listed.
    // Without a current row they stay empty.
    b->computed(codigo, [](db::TableDataset& d) {
        return d.position() >= 0 ? d.str("tno_codigo") : QString();
    });
    b->computed(nombre, [](db::TableDataset& d) {
        return d.position() >= 0 ? d.str("tno_descripcion") : QString();
    });
    dblLocalidad = p.combo("Localidad", "dblLocalidad", {}, 0);
    // The list is filled once, for the company chosen when the screen is built. Codes are trimmed
    // here because they are later used as the filter value and written into loc_codigo.
    if (fdatamodulo)
        for (const db::Row& r : LocalidadesCompania(fdatamodulo->principal(), gs_cia_codigo))
            dblLocalidad->addEntry(r.str("loc_codigo").trimmed(),
                                   r.str("loc_descripcion").trimmed());
    dblLocalidad->setCurrentIndex(-1);
    // Qt emits activated only when the user picks an entry. Setting the index to -1 in code, here
    // or in PageControl1Change, therefore does not run dblLocalidadExit.
    connect(dblLocalidad, &QComboBox::activated, this, [this] { dblLocalidadExit(); });
    // The grid has no location column; dblLocalidadExit puts the chosen location into a new row
    // that lacks one.
    DBGrid1 = addGrid(qryTIPOS_NOMINAS_PERIODOS, "DBGrid1",
                      {{"tno_ano", "Ano", 60},
                       {"tno_periodo", "Periodo", 60},
                       {"tno_fecha_inicio", "Fecha Inicio", 100},
                       {"tno_fecha_fin", "Fecha Fin", 100},
                       {.field = "tno_estado", .caption = "Estado", .width = 60, .readOnly = true}});
    p.wide(DBGrid1);

    // "Parametros Horas"
    DBGrid2 = addGrid(qryTIPOS_NOMINAS_PARAMETROS, "DBGrid2",
                      {{"tnp_horas_extras", "Horas Extras", 110},
                       {"tnp_horas_feriadas", "Horas Feriadas", 110},
                       {"tnp_horas_extraordinarias", "Horas Extraordinarias", 140}});

    // PageControl1Change relies on this order of pages: 0 is the type, 1 its periods and 2 its
    // hour parameters.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(generales, "Generales");
    PageControl1->addTab(periodos, "Periodos");
    auto* horas = new QWidget;
    llenar(horas, DBGrid2);
    PageControl1->addTab(horas, "Parametros Horas");
    // Connected once the pages exist, because adding the first one emits currentChanged and would
    // run the handler during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int tab) { PageControl1Change(tab); });
    AvisarSinCompaniaNomina(this,
                            {qryTipos_Nominas, qryTIPOS_NOMINAS_PERIODOS,
                             qryTIPOS_NOMINAS_PARAMETROS});
    llenar(this, PageControl1);
    resize(620, 440);
}

// Applies the chosen location to the periods: it completes and saves the row in hand, then changes
// the filter, then re-reads. An edited row that already has a location keeps it: a row of 01 is
// still saved under 01 when the user picks 02.
void TFDefTiposNominas::dblLocalidadExit()
{
    ui::guarded([this] {
        db::TableDataset& t = *qryTIPOS_NOMINAS_PERIODOS;
        // A row added before the location was chosen takes it now, so it can be saved.
        if (t.isEditing() && t.str("loc_codigo").trimmed().isEmpty() &&
            !dblLocalidad->code().trimmed().isEmpty())
            t.setValue("loc_codigo", dblLocalidad->code().trimmed());
        // Saving comes before the new filter, while the row still belongs to the list on screen.
        // If it fails, the rest of the block is skipped and the old filter stays.
        t.checkBrowseMode();
        t.setFilter("loc_codigo", dblLocalidad->code());
        // On a closed dataset only the filter is set.
        if (t.isOpen()) t.refresh();
    });
}

// Pages 1 and 2 show rows that hang from the payroll type, so the type must be saved before either
// is shown; page 0 only needs its dataset made active.
void TFDefTiposNominas::PageControl1Change(int tab)
{
    if (tab == 0) {
        setActiveDataset(qryTipos_Nominas);
        return;
    }
    if (!guardarAntes({qryTipos_Nominas})) {
        // Changing the index calls this method again with tab 0, and that inner call makes the
        // payroll types active, so the outer one can simply return.
        PageControl1->setCurrentIndex(0);
        return;
    }
    if (tab == 1) {
        // A location is chosen again each time the periods are shown.
        dblLocalidad->setCurrentIndex(-1);
        ui::guarded([this] {
            // The empty filter goes with the cleared combo: rows of the location chosen on an
            // earlier visit must not appear under a blank one.
            qryTIPOS_NOMINAS_PERIODOS->setFilter("loc_codigo", QString(""));
            if (qryTIPOS_NOMINAS_PERIODOS->isOpen()) qryTIPOS_NOMINAS_PERIODOS->refresh();
        });
        // Placed outside the guarded block, so the periods become active even if re-reading them
        // fails.
        setActiveDataset(qryTIPOS_NOMINAS_PERIODOS);
    } else {
        ui::guarded([this] {
            if (qryTIPOS_NOMINAS_PARAMETROS->isOpen()) qryTIPOS_NOMINAS_PARAMETROS->refresh();
        });
        setActiveDataset(qryTIPOS_NOMINAS_PARAMETROS);
    }
}

// ---- Transaction types ----

TFDefTiposTransacciones::TFDefTiposTransacciones(QWidget* parent)
    : TFormaMaestra("FDefTiposTransacciones", "Tipos de Transacciones", parent)
{
    tblTipos_Transacciones = tablaCompania("tipos_transacciones", {"cia_codigo", "ttr_codigo"});
    AplicarReglasMaestro(*tblTipos_Transacciones);
    // A second dataset on the same table, with its own current row: the form edits one type while
    // the Orden page lists them all. What one saves, the other shows only after a refresh, which
    // PageControl1Change takes care of.
    tblOrden = tablaCompania("tipos_transacciones", {"cia_codigo", "ttr_codigo"});
    AplicarReglasMaestro(*tblOrden);
    // Location and cost centre are in the key, so one transaction type can post to different
    // accounts: location 01 with centre 10 is one row, and location 01 with centre 20 is another.
    tblCuentas = tabla("tipos_transacciones_cuentas",
                       {"cia_codigo", "ttr_codigo", "loc_codigo", "cco_codigo"});
    tblCuentas->setMaster(tblTipos_Transacciones,
                          {{"cia_codigo", "cia_codigo"}, {"ttr_codigo", "ttr_codigo"}});
    AplicarReglasMaestro(*tblCuentas);
    tblTiposNominas =
        tabla("tipos_transacciones_nominas", {"cia_codigo", "ttr_codigo", "tno_codigo"});
    tblTiposNominas->setMaster(tblTipos_Transacciones,
                               {{"cia_codigo", "cia_codigo"}, {"ttr_codigo", "ttr_codigo"}});
    AplicarReglasMaestro(*tblTiposNominas);

    // "Generales"
    auto* generales = new QWidget;
    ui::FieldBinder* b = binder(tblTipos_Transacciones);
    ui::Fields f(generales);
    b->edit(f.edit("Código", "editttr_codigo", {.upper = true, .width = 70}), "ttr_codigo");
    b->edit(f.beside("editttr_descripcion", {.width = 300}), "ttr_descripcion");
    b->edit(f.edit("Abreviatura", "editttr_abreviatura", {.width = 140}), "ttr_abreviatura");
    cbOrigen = f.combo("Origen", "cbOrigen", {}, 1);
    cbOrigen->addEntry("I", "Ingreso");
    cbOrigen->addEntry("D", "Deduccion");
    b->combo(cbOrigen, "ttr_origen");
    editcat_codigo = f.edit("Cuenta", "editcat_codigo", {.lookup = true, .width = 140});
    b->edit(editcat_codigo, "cat_codigo");
    editCuenta = f.beside("editCuenta", {.readOnly = true, .width = 280});
    b->computed(editCuenta, nombreCuenta("cat_codigo"));
    // Each entry holds caption, object name and column, so a further flag needs one more entry
    // here and its column in the table.
    for (const auto& [texto, nombre, columna] :
         QList<std::tuple<QString, QString, QString>>{
             {"Afecta Nomina", "chkAfectaNomina", "ttr_afecta_nomina"},
             {"Afecta Regalia", "chkAfectaRegalia", "ttr_afecta_regalia"},
             {"Afecta ISR", "chkAfectaISR", "ttr_afecta_isr"},
             {"CXC", "chkCXC", "ttr_ind_cxc"}}) {
        QCheckBox* c = f.check("", nombre);
        c->setText(texto);
        b->check(c, columna);
    }
    f.stretch();

    // Only the order is typed on this page; code and description are read-only because they are
    // edited on the first one.
    DBGrid1 = addGrid(tblOrden, "DBGrid1",
                      {{.field = "ttr_codigo", .caption = "Codigo", .width = 70, .readOnly = true},
                       {.field = "ttr_descripcion",
                        .caption = "Descripcion",
                        .width = 280,
                        .readOnly = true},
                       {"ttr_orden", "Orden", 70}});
    // The type's code is read-only since it is part of the link to the master; location and cost
    // centre complete the key and are typed.
    DBGrid2 = addGrid(tblCuentas, "DBGrid2",
                      {{.field = "ttr_codigo", .caption = "Código", .width = 60, .readOnly = true},
                       {.field = "loc_codigo", .caption = "Localidad", .width = 80, .upper = true},
                       {.field = "cco_codigo", .caption = "Centro Costo", .width = 100,
                        .upper = true},
                       {"cat_codigo", "Cuenta Contable", 140}});
    DBGrid3 = addGrid(tblTiposNominas, "DBGrid3",
                      {{.field = "tno_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {.field = "tno_descripcion",
                        .caption = "Descripcion",
                        .width = 260,
                        .readOnly = true},
                       {.field = "ttn_frecuencia_activacion",
                        .caption = "Frecuencia",
                        .width = 170,
                        .lookupList = FrecuenciasActivacionNomina()}});
    for (ui::DataGrid* g : {DBGrid2, DBGrid3}) ui::setTag(g, ui::kTagConsulta);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(generales, "Generales");
    // The order of these pages must match porPagina in PageControl1Change, which picks the dataset
    // by tab index.
    for (const auto& [grilla, titulo] :
         QList<QPair<QWidget*, QString>>{{DBGrid1, "Orden"},
                                         {DBGrid2, "Cuentas Contables"},
                                         {DBGrid3, "Tipos Nóminas"}}) {
        auto* w = new QWidget;
        llenar(w, grilla);
        PageControl1->addTab(w, titulo);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int tab) { PageControl1Change(tab); });
    AvisarSinCompaniaNomina(this, {tblTipos_Transacciones, tblOrden, tblCuentas, tblTiposNominas});
    llenar(this, PageControl1);
    resize(620, 420);
}

// Each change of page, including a return to the first, saves the form's row and the order row,
// because both pages write to the same table.
void TFDefTiposTransacciones::PageControl1Change(int tab)
{
    const QList<db::TableDataset*> porPagina = {tblTipos_Transacciones, tblOrden, tblCuentas,
                                                tblTiposNominas};
    // Both lists of types show what the other saved.
    if (!guardarAntes({tblTipos_Transacciones, tblOrden})) {
        // When another page is current, this runs the method again with tab 0. The recursion ends
        // there even if saving fails again, since setting an index that is already current emits
        // no signal.
        PageControl1->setCurrentIndex(0);
        return;
    }
    // Comes after the save so that the other list's changes are read: an order typed on page 1 is
    // saved on leaving it, and the form's dataset is re-read on arrival at page 0. The account and
    // payroll pages are not refreshed here.
    ui::guarded([&] {
        if (tab == 1 && tblOrden->isOpen()) tblOrden->refresh();
        if (tab == 0 && tblTipos_Transacciones->isOpen()) tblTipos_Transacciones->refresh();
    });
    setActiveDataset(porPagina.value(tab));
}
