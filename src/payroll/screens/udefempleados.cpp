/*
 * Edits one employee at a time, with header fields and six tabs over the same row, and two detail
 * grids for dependants and payroll types. The constructor builds and binds the widgets, but the
 * data is opened in FormActivate, which also reads the numbering mode and starts a new employee.
 * That mode, kept in modo_, decides where the employee code comes from: typed, previewed from a
 * counter or copied from the cedula. Changing tab selects the dataset that the form acts on, and
 * the employee in hand is saved before either detail grid is used.
 */
#include "payroll/screens/udefempleados.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "payroll/nomina_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

const QString kColorEntrada = QStringLiteral("background-color: #ffffe1;");

// The layout takes the grid as a child of the new page, and the tab widget that receives the page
// becomes its parent in turn, so neither needs to be deleted by hand.
QWidget* conGrilla(QWidget* grilla)
{
    auto* w = new QWidget;
    (new QVBoxLayout(w))->addWidget(grilla);
    return w;
}

}  // namespace

TFDefEmpleados::TFDefEmpleados(QWidget* parent)
    : TFormaMaestra("FDefEmpleados", "Empleados", parent)
{
    // The employee table has to exist before the two detail tables, because both name it as their
    // master.
    tblEMPLEADOS = tablaCompania("empleados", {"cia_codigo", "emp_codigo"});
    AplicarReglasMaestro(*tblEMPLEADOS);
    tblDEPENDIENTES = tabla("empleados_dependientes", {"cia_codigo", "emp_codigo", "ede_item"});
    // Linked by company and code, the full key of an employee. By code alone, employees of two
    // companies who share a code would also share their dependants.
    tblDEPENDIENTES->setMaster(tblEMPLEADOS,
                               {{"cia_codigo", "cia_codigo"}, {"emp_codigo", "emp_codigo"}});
    AplicarReglasMaestro(*tblDEPENDIENTES);
    tblTIPOS_NOMINAS = tabla("empleados_tipos_nominas", {"cia_codigo", "emp_codigo", "tno_codigo"});
    tblTIPOS_NOMINAS->setMaster(tblEMPLEADOS,
                                {{"cia_codigo", "cia_codigo"}, {"emp_codigo", "emp_codigo"}});
    AplicarReglasMaestro(*tblTIPOS_NOMINAS);
    // A new employee shows the number the counter would give; the save draws it for good.
    db::chain(tblEMPLEADOS->onNewRecord, [this](db::TableDataset& d) {
        // modo_ is read when the record is created, not when the screen is built, so FormActivate
        // must set it before it appends. In the other modes the code is left as it is here.
        if (modo_ == "A")
            d.setValue("emp_codigo", VistaPreviaCodigoEmpleado(d.connection(), gs_cia_codigo));
    });

    // This one binder serves the header and all the field tabs, so whatever tab a value is typed
    // in, it goes to the same employee row.
    ui::FieldBinder* b = binder(tblEMPLEADOS);
    auto* cabecera = new QWidget;
    ui::Fields h(cabecera);
    DBEdit1 = h.edit("Codigo", "DBEdit1", {.upper = true, .width = 130});
    b->edit(DBEdit1, "emp_codigo");
    // A search box, deliberately not bound to the table: binding it would make a search overwrite
    // the code of the employee on screen. It stays hidden until the search button shows it.
    editemp_codigo = h.beside("editemp_codigo", {.upper = true, .width = 130});
    editemp_codigo->hide();
    btnBuscar = h.button("", "btnBuscar", "Busca Empleado");
    btnBuscar->setText("Buscar");
    // Kept as a member because FormActivate puts the focus here when the code box above cannot be
    // typed in.
    tipo_ = h.combo("Tipo", "cbemp_tipo", {}, 1);
    tipo_->addEntry("F", "Fijo");
    tipo_->addEntry("T", "Temporal");
    b->combo(tipo_, "emp_tipo");
    b->edit(h.edit("Nombres", "editemp_nombres", {.width = 260}), "emp_nombres");
    b->edit(h.edit("Apellidos", "editemp_apellidos", {.width = 260}), "emp_apellidos");
    DBEdit5 = h.edit("Cedula", "DBEdit5", {.width = 130});
    b->edit(DBEdit5, "emp_cedula");
    auto* estado = h.combo("Estado", "cbemp_estado", {}, 1);
    for (const auto& [c, d] : QList<QPair<QString, QString>>{{"A", "Activo"},
                                                           {"I", "Inactivo"},
                                                           {"L", "Liquidado"},
                                                           {"V", "Vacaciones"},
                                                           {"P", "Permiso"}})
        estado->addEntry(c, d);
    b->combo(estado, "emp_estado");
    b->edit(h.edit("Apodo", "editemp_apodo", {.width = 200}), "emp_apodo");
    b->edit(h.edit("Telefono", "editemp_telefono_casa", {.width = 130}), "emp_telefono_casa");
    b->edit(h.beside("editemp_telefono_celular", {.width = 130}),
            "emp_telefono_celular");
    b->edit(h.edit("Direccion", "editemp_direccion", {.width = 380}), "emp_direccion");
    auto* civil = h.combo("Estado Civil", "cbemp_estado_civil", {}, 1);
    for (const auto& [c, d] : QList<QPair<QString, QString>>{
             {"S", "Soltero"}, {"C", "Casado"}, {"D", "Divorciado"}, {"U", "Union Libre"}})
        civil->addEntry(c, d);
    b->combo(civil, "emp_estado_civil");
    b->edit(h.edit("e-mail", "editemp_email", {.width = 260}), "emp_email");
    auto* sexo = h.combo("Sexo", "cbemp_sexo", {}, 1);
    sexo->addEntry("M", "Masculino");
    sexo->addEntry("F", "Femenino");
    b->combo(sexo, "emp_sexo");

    // "Generales": each code with its name, which follows the row.
    auto* generales = new QWidget;
    ui::Fields g(generales);
    // Builds a code box with a read-only name beside it. The outer lambda may capture by
    // reference, since it is called only inside the constructor; the inner one runs later,
    // whenever the name is worked out, so it holds its own copies. padres names the columns that
    // come before the code in the table's key: for sec_codigo the list passed becomes area,
    // department, section, which is the key of secciones after the company.
    auto codigo = [&](const QString& caption, const QString& columna, const QString& tabla,
                      QStringList padres) {
        QLineEdit* e = g.edit(caption, "edit" + columna, {.lookup = true, .upper = true,
                                                          .width = 70});
        b->edit(e, columna);
        b->computed(g.beside("edit" + columna + "_nombre", {.readOnly = true, .width = 260}),
                    [tabla, padres, columna](db::TableDataset& d) {
                        // With the table closed or no current row there is no code to read, and
                        // the name is shown blank.
                        if (!d.isOpen() || d.position() < 0) return QString();
                        QStringList codigos;
                        for (const QString& p : padres) codigos << d.str(p);
                        codigos << d.str(columna);
                        return DescripcionNomina(Conexion(), gs_cia_codigo, tabla, codigos);
                    });
        return e;
    };
    editloc_codigo = codigo("Localidad", "loc_codigo", "localidades", {});
    editare_codigo = codigo("Area", "are_codigo", "areas", {});
    editdep_codigo = codigo("Departamento", "dep_codigo", "departamentos", {"are_codigo"});
    editsec_codigo =
        codigo("Seccion", "sec_codigo", "secciones", {"are_codigo", "dep_codigo"});
    editpos_codigo = codigo("Posicion", "pos_codigo", "posiciones", {});
    edittno_codigo = codigo("Nomina", "tno_codigo", "tipos_nominas", {});
    g.stretch();
    // Leaving a code looks it up with its message; the lookup key of the department and the
    // section lists those of the area and department typed.
    ui::onExit(editloc_codigo, [this] {
        // An empty code is accepted without a message, so the user can pass through the box or
        // clear it.
        if (!editloc_codigo->text().trimmed().isEmpty())
            BuscarLocalidad(editloc_codigo->text().trimmed(), true);
    });
    ui::onExit(editare_codigo, [this] {
        // The global is set before the test for empty, so clearing the box also clears the area
        // kept for the department lookup.
        gs_are_codigo = editare_codigo->text().trimmed();
        if (!gs_are_codigo.isEmpty()) BuscarArea(gs_are_codigo);
    });
    ui::onExit(editdep_codigo, [this] {
        // Same order as for the area: the global follows the box even when it is emptied. The area
        // for the search is read from its own box, so the department is looked up under the area
        // now on screen.
        gs_dep_codigo = editdep_codigo->text().trimmed();
        if (!gs_dep_codigo.isEmpty())
            BuscarDepartamento(editare_codigo->text().trimmed(), gs_dep_codigo);
    });
    ui::onExit(editsec_codigo, [this] {
        // The section needs both parents, read from their boxes at this moment, because its code
        // repeats from one department to another.
        if (!editsec_codigo->text().trimmed().isEmpty())
            BuscarSeccion(editare_codigo->text().trimmed(), editdep_codigo->text().trimmed(),
                          editsec_codigo->text().trimmed());
    });
    ui::onExit(editpos_codigo, [this] {
        if (!editpos_codigo->text().trimmed().isEmpty())
            BuscarPosicion(editpos_codigo->text().trimmed());
    });
    ui::onExit(edittno_codigo, [this] {
        if (!edittno_codigo->text().trimmed().isEmpty())
            BuscarTipoNomina(edittno_codigo->text().trimmed());
    });

    // "Otras Informaciones"
    auto* otras = new QWidget;
    ui::Fields o(otras);
    b->edit(o.edit("Sueldo", "editemp_sueldo", {.width = 130, .right = true}), "emp_sueldo");
    // The widget name is made from the column, so emp_fecha_ingreso gives editemp_fecha_ingreso. A
    // new date needs just another pair in this list and its column in the schema.
    for (const auto& [caption, columna] :
         QList<QPair<QString, QString>>{{"Fecha Ingreso", "emp_fecha_ingreso"},
                                        {"Fecha fin Contrato", "emp_fecha_fin_contrato"},
                                        {"Fecha Salida", "emp_fecha_salida"},
                                        {"Fecha Nacimiento", "emp_fecha_nacimiento"}})
        b->edit(o.date(caption, "edit" + columna, {.width = 100}), columna);
    // All five are varchar columns, so a leading zero in an account or bank code is part of the
    // value and must not be lost by treating it as a number.
    for (const auto& [caption, columna] : QList<QPair<QString, QString>>{
             {"Cuenta Banco", "emp_cuenta_banco"},
             {"Tipo", "emp_cuenta_banco_tipo"},
             {"Dígito Verificador Banco", "emp_cuenta_banco_dv"},
             {"Codigo Banco", "emp_codigo_banco"},
             {"Codigo Operacion", "emp_codigo_operacion_banco"}})
        b->edit(o.edit(caption, "edit" + columna, {.width = 180}), columna);
    o.label("Vaciones");
    // The start and end dates are the vacation columns edited here; the day, month and year
    // columns of the same table have no box on this screen.
    b->edit(o.date("Inicio", "editemp_inicio_vacaciones", {.width = 100}), "emp_inicio_vacaciones");
    b->edit(o.date("Fin", "editemp_fin_vacaciones", {.width = 100}), "emp_fin_vacaciones");
    o.stretch();

    // "Indicadores"
    auto* indicadores = new QWidget;
    ui::Fields in(indicadores);
    // The caption goes on the check box itself and the row's label is left empty, so the text
    // stands next to the mark. The box is returned for the two callers that need to keep it.
    auto marca = [&](const QString& texto, const QString& nombre, const QString& columna) {
        QCheckBox* c = in.check("", nombre);
        c->setText(texto);
        b->check(c, columna);
        return c;
    };
    marca("Pension", "DBCheckBox1", "emp_ind_pension");
    marca("ISR", "DBCheckBox2", "emp_ind_impuesto");
    marca("Poncha", "DBCheckBox3", "emp_ind_poncha");
    marca("Seguro Social", "DBCheckBox4", "emp_ind_segsoc");
    b->edit(in.beside("editemp_codigo_segsoc", {.upper = true, .width = 70}), "emp_codigo_segsoc");
    marca("Seguro Medico", "DBCheckBox5", "emp_ind_segmed");
    b->edit(in.beside("editemp_codigo_segmed", {.upper = true, .width = 70}), "emp_codigo_segmed");
    // Kept as a member, like DBCheckBox7 below, because horarioEditable reads both marks to decide
    // whether a schedule can be typed.
    DBCheckBox6 = marca("Pago por Horas", "DBCheckBox6", "emp_ind_pago_horas");
    marca("AFP", "DBCheckBox8", "emp_ind_afp");
    DBCheckBox7 = marca("Horas Extras", "DBCheckBox7", "emp_ind_horas_extras");
    marca("Pago Cheque", "DBCheckBox9", "emp_pago_cheque");
    marca("Seguro Familiar Salud", "DBCheckBox10", "emp_ind_sfs");
    DBEdit18 = in.edit("Horario", "DBEdit18", {.lookup = true, .upper = true, .width = 70});
    b->edit(DBEdit18, "hor_codigo");
    b->computed(in.beside("edithorario", {.readOnly = true, .width = 260}),
                [](db::TableDataset& d) {
                    if (!d.isOpen() || d.position() < 0) return QString();
                    return DescripcionNomina(Conexion(), gs_cia_codigo, "horarios",
                                             {d.str("hor_codigo")});
                });
    in.stretch();
    ui::onExit(DBEdit18, [this] {
        if (!DBEdit18->text().trimmed().isEmpty()) BuscarHorario(DBEdit18->text().trimmed());
    });
    // A toggle is signalled only when a mark really changes. Two employees with equal marks give
    // no toggle between them, so the row and state changes connected next also recompute the box.
    for (QCheckBox* c : {DBCheckBox6, DBCheckBox7})
        connect(c, &QCheckBox::toggled, this, [this] { horarioEditable(); });
    connect(tblEMPLEADOS, &db::TableDataset::currentChanged, this, [this] { horarioEditable(); });
    connect(tblEMPLEADOS, &db::TableDataset::stateChanged, this, [this] { horarioEditable(); });

    // ede_item completes the key of a dependant but has no column in the grid, so the user never
    // types it.
    DBGrid1 = addGrid(tblDEPENDIENTES, "DBGrid1",
                      {{"ede_nombre", "Nombre", 280}, {"ede_parentesco", "Parentesco", 160}});
    // The description is stored in this table along with the code, but it is read-only here so
    // that it cannot be typed to disagree with the code.
    DBGrid2 = addGrid(tblTIPOS_NOMINAS, "DBGrid2",
                      {{.field = "tno_codigo", .caption = "Codigo", .width = 70, .upper = true},
                       {.field = "tno_descripcion",
                        .caption = "Descripcion",
                        .width = 280,
                        .readOnly = true}});
    ui::setTag(DBGrid2, ui::kTagConsulta);

    auto* cuentas = new QWidget;
    ui::Fields cc(cuentas);
    editcat_codigo = cc.edit("Cuenta por Cobrar", "editcat_codigo", {.lookup = true, .width = 140});
    b->edit(editcat_codigo, "cat_codigo");
    b->computed(cc.beside("editcuenta", {.readOnly = true, .width = 280}),
                [](db::TableDataset& d) {
                    if (!d.isOpen() || d.position() < 0) return QString();
                    return NombreCuentaNomina(Conexion(), gs_cia_codigo,
                                              d.str("cat_codigo"));
                });
    cc.stretch();
    ui::onExit(editcat_codigo, [this] {
        if (!editcat_codigo->text().trimmed().isEmpty())
            BuscarCuentaContable(editcat_codigo->text().trimmed());
    });

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    // The order of these calls fixes the tab numbers that PageControl1Change tests: Generales is
    // 0, Dependientes 3 and Tipos Nóminas 4. Inserting a tab before those two means changing the
    // numbers there.
    PageControl1->addTab(generales, "Generales");
    PageControl1->addTab(otras, "Otras Informaciones");
    PageControl1->addTab(indicadores, "Indicadores");
    PageControl1->addTab(conGrilla(DBGrid1), "Dependientes");
    PageControl1->addTab(conGrilla(DBGrid2), "Tipos Nóminas");
    PageControl1->addTab(cuentas, "Cuentas Contables");
    // Connected after the tabs are added, because adding the first page to an empty tab widget
    // already signals a change of current tab, which would run the handler during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int tab) { PageControl1Change(tab); });

    ui::onExit(DBEdit5, [this] { DBEdit5Exit(); });
    ui::onExit(editemp_codigo, [this] { editemp_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(PageControl1, 1);
    resize(720, 640);
}

// Runs on every activation, not just the first. Coming back in the middle of an edit keeps the row
// as it is, since a new employee is appended only when the table is not being edited. The mode
// must be read before that append, because the new-record handler depends on it.
void TFDefEmpleados::FormActivate()
{
    if (gs_cia_codigo.trimmed().isEmpty()) {
        // Without a company there is nothing to filter by, so the tables are made read-only and
        // are not opened by this function.
        for (db::TableDataset* t : datasets()) t->setReadOnly(true);
        ui::mostrarError(kSinCompaniaNomina);
        return;
    }
    if (!openDatasets()) return;
    // Read again each time, so a change in the company's numbering parameter takes effect without
    // closing the screen. The values acted on here are M for a typed code, A for the counter and C
    // for the cedula.
    modo_ = ModoNumeracionEmpleados(Conexion(), gs_cia_codigo);
    // The code is typed only in manual numbering.
    const bool manual = modo_ == "M";
    DBEdit1->setReadOnly(!manual);
    // NoFocus keeps both Tab and the mouse from entering the box when the code is not typed;
    // read-only alone would still let the cursor in.
    DBEdit1->setFocusPolicy(manual ? Qt::StrongFocus : Qt::NoFocus);
    DBEdit1->setStyleSheet(manual ? kColorEntrada : QStringLiteral("background-color: #d4d0c8;"));
    // Going back to the first tab runs PageControl1Change, which activates the employee table. If
    // that tab is already current no signal comes, so the next line sets the active dataset in
    // either case.
    if (PageControl1->currentIndex() != 0) PageControl1->setCurrentIndex(0);
    setActiveDataset(tblEMPLEADOS);
    // The screen is ready for a new employee each time it becomes active.
    if (!tblEMPLEADOS->isEditing() && ui::guarded([this] { tblEMPLEADOS->append(); }) &&
        !manual)
        tipo_->setFocus();
}

void TFDefEmpleados::DBEdit5Exit()
{
    // Only a row being inserted takes its code from the cedula. Correcting the cedula of a stored
    // employee leaves the code alone, because dependants and payroll types are linked to it. Both
    // columns are varchar(15), so any cedula that fits its own column fits the code.
    if (modo_ != "C" || tblEMPLEADOS->state() != db::TableDataset::State::Insert) return;
    ui::guarded([this] { tblEMPLEADOS->setValue("emp_codigo", DBEdit5->text().trimmed()); });
}

void TFDefEmpleados::btnBuscarClick()
{
    // Emptied each time so that the last code searched for does not remain; leaving it blank
    // simply closes the box again.
    editemp_codigo->clear();
    editemp_codigo->show();
    editemp_codigo->setFocus();
}

// Searches the rows the table holds and does not query the database itself. The box closes when it
// is left blank or a code matches; an unknown code gives a message and returns the focus to it.
void TFDefEmpleados::editemp_codigoExit()
{
    const QString codigo = editemp_codigo->text().trimmed();
    if (codigo.isEmpty()) {
        editemp_codigo->hide();
        return;
    }
    db::TableDataset& t = *tblEMPLEADOS;
    // The employee being edited is settled before moving away. If that fails, the search stops and
    // the current row stays in place for correction.
    if (!ui::guarded([&] { t.checkBrowseMode(); })) return;
    for (int i = 0; i < t.count(); ++i)
        if (t.valueAt(i, "emp_codigo").toString().trimmed() == codigo) {
            // The index comes from a loop run after the pending edit was settled, so it refers to
            // the rows as they stand now. The codes are compared whole with outer spaces removed:
            // 12 does not find 0012.
            ui::guarded([&] { t.moveTo(i); });
            editemp_codigo->hide();
            return;
        }
    ui::informar(kEmpleadoNoEncontrado);
    editemp_codigo->setFocus();
}

void TFDefEmpleados::PageControl1Change(int tab)
{
    // Positions of the two grid tabs in the order the constructor adds them.
    if (tab == 3 || tab == 4) {
        // The rows of the employee in hand: it is saved first.
        if (!ui::guarded([this] { tblEMPLEADOS->checkBrowseMode(); })) {
            // The save failed, so the user is sent back to the employee's fields. This call enters
            // the function again with tab 0, which makes the employee table active, so nothing
            // more is needed before returning.
            PageControl1->setCurrentIndex(0);
            return;
        }
        setActiveDataset(tab == 3 ? tblDEPENDIENTES : tblTIPOS_NOMINAS);
        return;
    }
    setActiveDataset(tblEMPLEADOS);
}

// One mark is enough: paid by the hour without overtime, or overtime alone, both open the schedule
// box. With neither it becomes read-only, but a code already there is kept, not cleared.
void TFDefEmpleados::horarioEditable()
{
    const bool horas = DBCheckBox6->isChecked() || DBCheckBox7->isChecked();
    DBEdit18->setReadOnly(!horas);
}
