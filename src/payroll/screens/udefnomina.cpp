/*
 * Builds the payroll definition screens, each from its constructor alone. A constructor gets its
 * datasets from tablaCompania or tabla, passes them through AplicarReglasMaestro, and then
 * attaches bound editors or grids and lays them out. The datasets come first because binders and
 * grids are created on them. The parameters screen edits a single row through a field binder,
 * while the others edit lists in grids. The organisation screen chains three datasets as master
 * and detail and saves the upper rows before it shows the lower ones.
 */
#include "payroll/screens/udefnomina.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "payroll/nomina_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

// The page has no parent yet; adding it to the tab widget gives it one, and the layout has by then
// made the page the owner of its content.
QWidget* pagina(QWidget* contenido)
{
    auto* w = new QWidget;
    (new QVBoxLayout(w))->addWidget(contenido);
    return w;
}

// Installs the layout on w itself, so it is called once per window and after the content exists:
// Qt refuses a second layout on the same widget. The size is only the initial one, and the content
// stretches when the window does.
void unaGrilla(QWidget* w, QWidget* grilla, int ancho, int alto)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(grilla);
    w->resize(ancho, alto);
}

}  // namespace

// The company is tested at each activation, not when this is called, so a constructor may call it
// before a company is chosen. The list is captured by value because callers pass temporaries, and
// w as context ends the connection together with the screen. A code made only of spaces counts as
// no company.
void AvisarSinCompaniaNomina(TFormaMaestra* w, const QList<db::TableDataset*>& tablas)
{
    QObject::connect(w, &ui::ChildWindow::activated, w, [tablas] {
        if (!gs_cia_codigo.trimmed().isEmpty()) return;
        for (db::TableDataset* t : tablas) t->setReadOnly(true);
        ui::mostrarError(kSinCompaniaNomina);
    });
}

// ---- Parameters ----

TFParametrosNom::TFParametrosNom(QWidget* parent)
    : TFormaMaestra("FParametrosNom", "Definición", parent)
{
    // The key is the company code alone, so a company has one row of parameters and the screen
    // needs no grid to choose among rows.
    tblparametros_nom = tablaCompania("parametros_nom", {"cia_codigo"});
    AplicarReglasMaestro(*tblparametros_nom);
    ui::FieldBinder* b = binder(tblparametros_nom);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("PageControl1");
    auto* hoja = new QWidget;
    auto* columnas = new QHBoxLayout(hoja);
    // Makes one titled box with a right-aligned editor for each caption and column pair, and adds
    // it to the given side. The object name comes from the column: par_afp_empleador gives
    // editpar_afp_empleador, so renaming a column also renames its widget. It captures locals by
    // reference and must not outlive the constructor.
    auto grupo = [&](const QString& titulo, const QList<QPair<QString, QString>>& campos,
                     QVBoxLayout* destino) {
        auto* g = new QGroupBox(titulo);
        ui::Fields f(g);
        for (const auto& [caption, columna] : campos) {
            QLineEdit* e = f.edit(caption, "edit" + columna, {.width = 100, .right = true});
            b->edit(e, columna);
        }
        destino->addWidget(g);
    };
    auto* izq = new QVBoxLayout;
    auto* der = new QVBoxLayout;
    columnas->addLayout(izq);
    columnas->addLayout(der);
    grupo("Constantes",
          {{"Prestaciones", "par_constante_prestacione"}, {"Salario", "par_constante_salario"}},
          izq);
    grupo("AFP",
          {{"Empleador", "par_afp_empleador"},
           {"Empleado", "par_afp_empleado"},
           {"Tope S.", "par_afp_tope_salario"}},
          izq);
    grupo("Seguro Familiar de Salud",
          {{"Empleador", "par_sfs_empleador"},
           {"Empleado", "par_sfs_empleado"},
           {"Tope Salario", "par_sfs_tope_salario"}},
          izq);
    grupo("Seguro Medico",
          {{"Empleador", "par_segmed_empleador"},
           {"Empleado", "par_segmed_empleado"},
           {"Dep:", "par_segmed_dependientes"}},
          izq);
    // This box has no title, and its Fields helper stays in use down to the stretch, so the order
    // of the calls is the order of the fields on screen.
    auto* otros = new QGroupBox;
    ui::Fields f(otros);
    for (const auto& [caption, columna] :
         QList<QPair<QString, QString>>{{"Pension", "par_pension"},
                                        {"Riesgo Lab.", "par_accidente_trabajo"},
                                        {"Tope S.", "par_riesgo_laboral_tope_sal"},
                                        {"Infotep", "par_infotep"},
                                        {"RNL", "par_rnl"},
                                        {"Salario Minimo", "par_salario_minimo"}})
        b->edit(f.edit(caption, "edit" + columna, {.width = 120}), columna);
    // Entries pair a one-letter code with its caption. A, M and C are the same letters that
    // TFDefEmpleados documents for modoNumeracion, so a change here has to be matched there.
    cbSecuenciaEmpleados = f.combo("Secuencia Empleados", "cbSecuenciaEmpleados", {}, 1);
    cbSecuenciaEmpleados->addEntry("A", "Automatica");
    cbSecuenciaEmpleados->addEntry("M", "Manual");
    cbSecuenciaEmpleados->addEntry("C", "Cedula");
    b->combo(cbSecuenciaEmpleados, "par_secuencia_empleados");
    f.label("Regalia Empleados");
    cbRegaliaUltimoSueldo = f.combo("12 o Mas Meses", "cbRegaliaUltimoSueldo", {}, 1);
    cbRegaliaUltimoSueldo->addEntry("A", "Acumulados");
    cbRegaliaUltimoSueldo->addEntry("U", "Ultimo Sueldo");
    b->combo(cbRegaliaUltimoSueldo, "par_regalia_ultimo_sueldo");
    // This list has a third choice, P, which the list for twelve months or more lacks, so the two
    // columns do not share one set of values.
    cbRegaliaMenor = f.combo("Menor 12 Meses", "cbRegaliaMenor", {}, 1);
    cbRegaliaMenor->addEntry("A", "Acumulados");
    cbRegaliaMenor->addEntry("U", "Ultimo Sueldo");
    cbRegaliaMenor->addEntry("P", "Proyeccion Ultimo Sueldo");
    b->combo(cbRegaliaMenor, "par_regalia_emp_noano");
    chkJornada = f.check("", "chkJornada");
    chkJornada->setText("Jornada Obligatoria Empleados Horas");
    b->check(chkJornada, "par_jornada_obligatoria");
    chkChequeEmpleados = f.check("", "chkChequeEmpleados");
    chkChequeEmpleados->setText("Cheque por Empleado");
    b->check(chkChequeEmpleados, "par_cheque_empleados");
    chkPagoHoras = f.check("", "chkPagoHoras");
    chkPagoHoras->setText("Pago por Horas");
    b->check(chkPagoHoras, "par_pago_horas");
    f.stretch();
    der->addWidget(otros);
    izq->addStretch();
    tabs->addTab(hoja, "Parámetros de Nómina");
    unaGrilla(this, tabs, 760, 520);
}

// ---- Income-tax brackets, health plans, positions ----

TFDefEscalasISR::TFDefEscalasISR(QWidget* parent)
    : TFormaMaestra("FDefEscalasISR", "Escalas Impuesto Sobre la Renta", parent)
{
    // Rows are ordered by lower bound and not by key: a bracket starting at 100 is listed before
    // one starting at 500, whatever their item codes are.
    tblescalas_isr = tablaCompania("escalas_isr", {"cia_codigo", "esc_codigo"});
    tblescalas_isr->setOrder({"esc_desde"});
    AplicarReglasMaestro(*tblescalas_isr);
    DBGrid1 = addGrid(tblescalas_isr, "DBGrid1",
                      {{.field = "esc_codigo", .caption = "Item", .width = 60, .upper = true},
                       {"esc_desde", "Desde", 120},
                       {"esc_hasta", "Hasta", 120},
                       {"esc_porciento", "%", 70}});
    unaGrilla(this, DBGrid1, 440, 300);
}

TFDefTablaSeguroMedico::TFDefTablaSeguroMedico(QWidget* parent)
    : TFormaMaestra("FDefTablaSeguroMedico", "Codigos o Categorias Seguro Medico", parent)
{
    tbltabla_seguro_medico = tablaCompania("tabla_seguro_medico", {"cia_codigo", "tsm_codigo"});
    AplicarReglasMaestro(*tbltabla_seguro_medico);
    DBGrid1 = addGrid(tbltabla_seguro_medico, "DBGrid1",
                      {{.field = "tsm_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {"tsm_descripcion", "Descripcion", 280},
                       {"tsm_valor_empleado", "Prima", 110}});
    AvisarSinCompaniaNomina(this, {tbltabla_seguro_medico});
    unaGrilla(this, DBGrid1, 520, 320);
}

TFDefPosiciones::TFDefPosiciones(QWidget* parent)
    : TFormaMaestra("FDefPosiciones", "Posiciones", parent)
{
    tblposiciones = tablaCompania("posiciones", {"cia_codigo", "pos_codigo"});
    AplicarReglasMaestro(*tblposiciones);
    DBGrid1 = addGrid(tblposiciones, "DBGrid1",
                      {{.field = "pos_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {"pos_descripcion", "Descripcion", 320}});
    AvisarSinCompaniaNomina(this, {tblposiciones});
    unaGrilla(this, DBGrid1, 440, 320);
}

// ---- Fixed roles ----

TFDefEquivalenciasTransacciones::TFDefEquivalenciasTransacciones(QWidget* parent)
    : TFormaMaestra("FDefEquivalenciasTransacciones", "Equivalencias Transacciones", parent)
{
    // A company opened here for the first time gets its roles, with no types yet.
    if (fdatamodulo)
        ui::guarded([] { AsegurarEquivalencias(fdatamodulo->principal(), gs_cia_codigo); });
    // Obtained after AsegurarEquivalencias has run, so that roles it has just added are among the
    // rows. The grid leaves out the key etr_codigo and shows the role by its read-only
    // description.
    tblEQUIVALENCIAS_TRANSACCIONES =
        tablaCompania("equivalencias_transacciones", {"cia_codigo", "etr_codigo"});
    AplicarReglasMaestro(*tblEQUIVALENCIAS_TRANSACCIONES);
    DBGrid1 = addGrid(tblEQUIVALENCIAS_TRANSACCIONES, "DBGrid1",
                      {{.field = "etr_descripcion",
                        .caption = "Transaccion",
                        .width = 260,
                        .readOnly = true},
                       {.field = "ttr_codigo", .caption = "Equivalencia", .width = 100,
                        .upper = true}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    AvisarSinCompaniaNomina(this, {tblEQUIVALENCIAS_TRANSACCIONES});
    unaGrilla(this, DBGrid1, 420, 340);
}

// ---- Organisation ----

TFDefDivisiones::TFDefDivisiones(QWidget* parent)
    : TFormaMaestra("FDefDivisiones", "Divisiones", parent)
{
    tblareas = tablaCompania("areas", {"cia_codigo", "are_codigo"});
    AplicarReglasMaestro(*tblareas);
    tbldepartamentos = tabla("departamentos", {"cia_codigo", "are_codigo", "dep_codigo"});
    // The company is part of the link because area codes are unique only within a company: area 01
    // may exist in two of them.
    tbldepartamentos->setMaster(tblareas,
                                {{"cia_codigo", "cia_codigo"}, {"are_codigo", "are_codigo"}});
    AplicarReglasMaestro(*tbldepartamentos);
    tblsecciones = tabla("secciones", {"cia_codigo", "are_codigo", "dep_codigo", "sec_codigo"});
    // All three columns are needed. Department 10 may exist under area 01 and under area 02, and a
    // link without are_codigo would show the sections of both together.
    tblsecciones->setMaster(tbldepartamentos, {{"cia_codigo", "cia_codigo"},
                                               {"are_codigo", "are_codigo"},
                                               {"dep_codigo", "dep_codigo"}});
    AplicarReglasMaestro(*tblsecciones);

    DBGrid1 = addGrid(tblareas, "DBGrid1",
                      {{.field = "are_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {"are_descripcion", "Descripcion", 300}});
    DBGrid2 = addGrid(tbldepartamentos, "DBGrid2",
                      {{.field = "dep_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {"dep_descripcion", "Descripcion", 260},
                       {"cat_sueldo", "Cuenta Contable", 120}});
    DBGrid3 = addGrid(tblsecciones, "DBGrid3",
                      {{.field = "sec_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {"sec_descripcion", "Descripcion", 300}});
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(pagina(DBGrid1), "Areas");
    PageControl1->addTab(pagina(DBGrid2), "Departamentos");
    PageControl1->addTab(pagina(DBGrid3), "Secciones");
    // Positions here are tab indexes, so the list must keep the order of the addTab calls above.
    const QList<db::TableDataset*> porPagina = {tblareas, tbldepartamentos, tblsecciones};
    // Connected after the pages are added, since adding the first tab already emits
    // currentChanged. Going to Secciones (2) saves areas and then departments. If departments
    // fail, index 1 is set, which runs this handler again with tab 1 and makes departments active;
    // the outer call then returns without activating sections.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this, porPagina](int tab) {
        // The rows below belong to the row chosen above: it is saved first.
        for (int i = 0; i < tab; ++i)
            if (!ui::guarded([&] { porPagina[i]->checkBrowseMode(); })) {
                PageControl1->setCurrentIndex(i);
                return;
            }
        setActiveDataset(porPagina.value(tab));
    });
    AvisarSinCompaniaNomina(this, porPagina);
    unaGrilla(this, PageControl1, 520, 400);
}
