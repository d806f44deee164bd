/*
 * Builds the windows that generate, post, exclude from and pay the Christmas salary of a payroll
 * period, on a shared base that lays out the period panel and filters. A derived constructor first
 * sets the options that steer the period's exit, then calls disenarPeriodo, adds its own controls
 * and ends with terminarDiseno. Leaving a code field looks up its description, and leaving the
 * period looks up its dates and its posted state. The button handlers validate, ask twice, and
 * pass the field values with the main database connection to payroll functions that do the work.
 * Lookups also share the company, area and department held in global variables.
 */
#include "payroll/screens/uprocesosnomina.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/generacionnomina.h"
#include "payroll/nomina_reglas.h"
#include "platform/db/row.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"

namespace {

// Generation, posting and Christmas salary pass this to confirmarDosVeces; the exclusion passes
// ui::kConfirmacion instead.
const QString kConfirmacionNomina = QStringLiteral("Confirmacion");

// A field only shown: the tab key passes it by.
QLineEdit* sinFoco(QLineEdit* e)
{
    // NoFocus also refuses focus by mouse click. The same pointer comes back, so the call can wrap
    // the creation of the edit.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A code edit with its description beside it; leaving the code looks it up.
QLineEdit* codigo(ui::Fields& f, const QString& caption, const QString& nombre,
                  const QString& nombreDescripcion, QLineEdit** descripcion, int largo = 4)
{
    // Only the two edits are made here, the description being handed back through the pointer
    // argument. What fills the description is attached separately, by alSalir or a direct
    // ui::onExit, because the lookup differs per field.
    QLineEdit* e = f.edit(caption, nombre, {.lookup = true, .upper = true, .width = 70,
                                            .maxLength = largo});
    *descripcion = sinFoco(f.beside(nombreDescripcion, {.readOnly = true, .width = 260}));
    return e;
}

// Joins first and last names. The outer trim removes the joining space when one part is blank:
// "Ana" with no surname gives "Ana", not "Ana ".
QString nombreDe(const db::Row& e)
{
    return QString(e.str("emp_nombres").trimmed() + " " + e.str("emp_apellidos").trimmed())
        .trimmed();
}

// Links a code edit to its description through the lookup given. Both edits must already exist,
// since their pointers are copied into the handler.
void alSalir(QLineEdit* codigo, QLineEdit* descripcion,
             const std::function<QString(const QString&)>& buscar)
{
    // Capturing buscar by value stores a copy of the function. The callers pass temporary lambdas,
    // so a captured reference would dangle once the constructor had moved on.
    ui::onExit(codigo, [codigo, descripcion, buscar] {
        // Clearing comes before the lookup, so a blank code, or a lookup that does not return,
        // leaves no description of the previous code on screen.
        descripcion->clear();
        const QString c = codigo->text().trimmed();
        if (!c.isEmpty()) descripcion->setText(buscar(c));
    });
}

}  // namespace

// ---- The period panel ----

TFproNominaBase::TFproNominaBase(const QString& forma, const QString& titulo, QWidget* parent)
    : ui::ChildWindow(forma, parent)
{
    setWindowTitle(titulo);
    // FormActivate runs on each activated signal, not just at construction, so whatever it resets
    // is reset again when the user comes back to the window.
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
}

// The exit handlers capture this and raw pointers to the edits. They are dropped here because the
// child edits are destroyed later, in the base destructors, when a handler would reach into a
// window already partly gone.
TFproNominaBase::~TFproNominaBase() { ui::dropExitHandlers(this); }

// campos is a sum of Campos bits: the exclusion passes Empleado (4) alone, while generation passes
// all four, 1 + 2 + 4 + 8 = 15. Fields of a group not asked for stay null, so other methods must
// test those pointers before use. The type, year, period and date edits exist on all these
// screens.
void TFproNominaBase::disenarPeriodo(ui::Fields& f, int campos)
{
    edittno_codigo = codigo(f, "Nomina", "edittno_codigo", "editTipoNomina", &editTipoNomina);
    editnom_ano = f.edit("Año", "editnom_ano", {.width = 70, .maxLength = 4});
    // The validator has the edit as its parent and is deleted with it. It does not rule out blank
    // or half-typed text, which ano() still converts.
    editnom_ano->setValidator(new QIntValidator(1900, 9999, editnom_ano));
    editnom_periodo = f.edit("Periodo", "editnom_periodo", {.width = 70, .maxLength = 3});
    editnom_periodo->setValidator(new QIntValidator(0, 999, editnom_periodo));
    editnom_fecha_inicio = sinFoco(f.edit("Fecha Inicio", "editnom_fecha_inicio",
                                          {.readOnly = true, .width = 100}));
    f.label("Fecha Fin");
    editnom_fecha_fin = sinFoco(f.beside("editnom_fecha_fin", {.readOnly = true, .width = 100}));
    if (campos & Ubicacion) {
        editloc_codigo =
            codigo(f, "Localidad", "editloc_codigo", "editLocalidad", &editLocalidad);
        editdiv_codigo = codigo(f, "División", "editdiv_codigo", "editdivision", &editdivision);
        alSalir(editloc_codigo, editLocalidad,
                [](const QString& c) { return BuscarLocalidad(c, true); });
        alSalir(editdiv_codigo, editdivision, [](const QString& c) { return BuscarDivision(c); });
    }
    if (campos & Organizacion) {
        editare_codigo = codigo(f, "Area", "editare_codigo", "editArea", &editArea);
        editdep_codigo =
            codigo(f, "Departamento", "editdep_codigo", "editDepartamento", &editDepartamento);
        editsec_codigo = codigo(f, "Seccion", "editsec_codigo", "editSeccion", &editSeccion);
        editpos_codigo = codigo(f, "Posicion", "editpos_codigo", "editPosicion", &editPosicion);
        // The area and department typed filter the lookups of departments and sections.
        ui::onExit(editare_codigo, [this] {
            // The global is set even when the field is blank, so emptying the area also removes it
            // as a filter.
            gs_are_codigo = editare_codigo->text().trimmed();
            editArea->clear();
            if (!gs_are_codigo.isEmpty()) editArea->setText(BuscarArea(gs_are_codigo));
        });
        ui::onExit(editdep_codigo, [this] {
            gs_dep_codigo = editdep_codigo->text().trimmed();
            editDepartamento->clear();
            if (!gs_dep_codigo.isEmpty())
                editDepartamento->setText(
                    BuscarDepartamento(editare_codigo->text().trimmed(), gs_dep_codigo));
        });
        // A section is looked up within its area and department, both read from the fields at the
        // moment of leaving, not when the handler is attached.
        alSalir(editsec_codigo, editSeccion, [this](const QString& c) {
            return BuscarSeccion(editare_codigo->text().trimmed(),
                                 editdep_codigo->text().trimmed(), c);
        });
        alSalir(editpos_codigo, editPosicion, [](const QString& c) { return BuscarPosicion(c); });
    }
    if (campos & Empleado) {
        // No exit handler is attached for the employee here: the screens that ask for this field
        // add their own after this call, as they look up and react differently.
        editemp_codigo = codigo(f, "Empleado", "editemp_codigo", "editempleado", &editempleado, 15);
    }
    if (campos & TipoEmpleado) {
        cbemp_tipo = f.combo("Tipo Empleados", "cbemp_tipo", {"Todos", "Fijos", "Temporales"});
        cbemp_tipo->setCurrentIndex(0);
    }
    ui::onExit(edittno_codigo, [this] { edittno_codigoExit(); });
    ui::onExit(editnom_periodo, [this] { editnom_periodoExit(); });
}

// Must be called in the constructor once the panel is filled: it creates Gauge, which avance and
// finAvance use without a null test. The size set here is a default, so a screen wanting another
// one calls resize afterwards.
void TFproNominaBase::terminarDiseno(QWidget* panel)
{
    Gauge = new QProgressBar(this);
    Gauge->setObjectName("Gauge");
    Gauge->setValue(0);
    Gauge->hide();
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addStretch();
    l->addWidget(Gauge);
    resize(560, 480);
}

void TFproNominaBase::FormActivate()
{
    // A missing company is only reported; the window stays open.
    if (gs_cia_codigo.trimmed().isEmpty()) ui::informar(kSinCompaniaNomina);
    if (cbemp_tipo) cbemp_tipo->setCurrentIndex(0);
}

void TFproNominaBase::edittno_codigoExit()
{
    editTipoNomina->clear();
    const QString tno = edittno_codigo->text().trimmed();
    if (!tno.isEmpty()) editTipoNomina->setText(BuscarTipoNomina(tno));
}

// Finds the period typed and shows its dates. avisoPeriodo decides how a posted or unposted period
// is treated, and textoFaltaPeriodo whether a blank one is mentioned.
void TFproNominaBase::editnom_periodoExit()
{
    // The dates are emptied first, so the early returns below leave them blank and fechaInicio()
    // invalid. btnActualizarClick relies on that to detect a period that was not found.
    editnom_fecha_inicio->clear();
    editnom_fecha_fin->clear();
    const bool sinPeriodo = editnom_periodo->text().trimmed().isEmpty();
    // This stands before the payroll type check so that, on screens without a text for it, passing
    // over a blank period raises no message even if the type is blank too.
    if (sinPeriodo && textoFaltaPeriodo.isEmpty()) return;
    if (edittno_codigo->text().trimmed().isEmpty()) {
        ui::informar(textoFaltaTipo);
        edittno_codigo->setFocus();
        return;
    }
    if (sinPeriodo) {
        ui::informar(textoFaltaPeriodo);
        return;
    }
    // The location takes part only if the screen allows it and has the field; otherwise an empty
    // string is passed.
    const QList<db::Row> filas =
        BuscarPeriodoNomina(edittno_codigo->text().trimmed(), ano(), periodo(),
                            periodoEnLocalidad && editloc_codigo ? editloc_codigo->text().trimmed()
                                                                 : QString());
    // With no period found, the cursor returns to the field and the dates stay blank.
    if (filas.isEmpty()) {
        editnom_periodo->setFocus();
        return;
    }
    const db::Row& p = filas.first();
    // State "A" marks a posted period. Generation stops at it before the dates are filled; posting
    // fills them, then gives notice and returns to the field; the exclusion warns in the opposite
    // case, when the state is not "A".
    const bool actualizado = p.str("tno_estado").trimmed() == "A";
    if (actualizado && avisoPeriodo == AvisoPeriodo::ActualizadoEnFoco) {
        ui::informar(QStringLiteral("Este periodo Esta actualizado."));
        editnom_periodo->setFocus();
        return;
    }
    editnom_fecha_inicio->setText(p.date("tno_fecha_inicio").toString("dd/MM/yyyy"));
    editnom_fecha_fin->setText(p.date("tno_fecha_fin").toString("dd/MM/yyyy"));
    if (actualizado && avisoPeriodo == AvisoPeriodo::ActualizadoTrasFechas) {
        ui::informar(QStringLiteral("Este periodo ya fue actualizado."));
        editnom_periodo->setFocus();
    }
    if (!actualizado && avisoPeriodo == AvisoPeriodo::NoActualizado)
        ui::advertir(QStringLiteral("Este periodo de nóminas no ha sido actualizado!"));
}

// Blank or non-numeric text converts to 0, so callers that need a value test the edit's text
// first.
int TFproNominaBase::ano() const { return editnom_ano->text().trimmed().toInt(); }
int TFproNominaBase::periodo() const { return editnom_periodo->text().trimmed().toInt(); }

QDate TFproNominaBase::fechaInicio() const
{
    // The format must match the one editnom_periodoExit writes: "01/02/2024" is read back as 1
    // February 2024. Blank text gives an invalid date.
    return QDate::fromString(editnom_fecha_inicio->text().trimmed(), "dd/MM/yyyy");
}

SeleccionNomina TFproNominaBase::seleccion() const
{
    const auto texto = [](QLineEdit* e) { return e ? e->text().trimmed() : QString(); };
    SeleccionNomina s;
    s.tno_codigo = texto(edittno_codigo);
    s.ano = ano();
    s.periodo = periodo();
    s.loc_codigo = texto(editloc_codigo);
    s.div_codigo = texto(editdiv_codigo);
    s.are_codigo = texto(editare_codigo);
    s.dep_codigo = texto(editdep_codigo);
    s.sec_codigo = texto(editsec_codigo);
    s.pos_codigo = texto(editpos_codigo);
    s.emp_codigo = texto(editemp_codigo);
    if (cbemp_tipo && cbemp_tipo->currentIndex() == 1)
        s.tipoEmpleado = SeleccionNomina::TipoEmpleado::Fijos;
    if (cbemp_tipo && cbemp_tipo->currentIndex() == 2)
        s.tipoEmpleado = SeleccionNomina::TipoEmpleado::Temporales;
    return s;
}

void TFproNominaBase::avance(int hechos, int total)
{
    // The maximum goes first because QProgressBar ignores a value outside its range: with a
    // maximum of 100, step 150 of 200 would be lost. With 0 and 0 the range is empty and Qt draws
    // a busy indicator.
    Gauge->setMaximum(total);
    Gauge->setValue(hechos);
    Gauge->show();
    // Lets the window repaint during a run that blocks the event loop. User input is held back, so
    // a second click on the button cannot start another run inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFproNominaBase::finAvance()
{
    Gauge->setValue(0);
    Gauge->hide();
}

void TFproNominaBase::mostrarEmpleado(const QString& codigo, const QString& nombre)
{
    // disenarPeriodo creates the code and name edits together, so one test covers both.
    if (!editemp_codigo) return;
    editemp_codigo->setText(codigo);
    editempleado->setText(nombre);
}

// ---- Generation ----

TFproGenerarNomina::TFproGenerarNomina(QWidget* parent)
    : TFproNominaBase("FproGenerarNomina", "Generar Nómina de Pago.", parent)
{
    // A posted period sends the cursor back with its dates blank.
    avisoPeriodo = AvisoPeriodo::ActualizadoEnFoco;
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    disenarPeriodo(f, Ubicacion | Organizacion | Empleado | TipoEmpleado);
    // An employee not found is reported here, but the code typed stays in the field.
    alSalir(editemp_codigo, editempleado, [](const QString& c) {
        const QString n = NombreEmpleado(fdatamodulo->principal(), gs_cia_codigo, c, false);
        if (n.isEmpty()) ui::informar(QStringLiteral("Empleado no existe en el Maestro."));
        return n;
    });
    btnGenerar = f.button("Generar", "btnGenerar");
    // The loan instalments are read, not paid off: their balance comes from the loans' sheet.
    btnGenerar->setToolTip(
        "Genera las líneas del periodo. Las cuotas de préstamos vencidas se descuentan; el "
        "balance de los préstamos no se rebaja aquí: se actualiza importando de nuevo la hoja de "
        "préstamos en \"Importar Horas y Préstamos\".");
    btnLimpiar = f.button("Limpiar", "btnLimpiar");
    terminarDiseno(panel);
    connect(btnGenerar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGenerarClick(); }); });
}

void TFproGenerarNomina::btnGenerarClick()
{
    if (!ui::confirmarDosVeces("Desea generar esta nomina ?",
                               "Esta seguro(a) de generar esta nomina ?", true,
                               kConfirmacionNomina))
        return;
    if (edittno_codigo->text().trimmed().isEmpty()) {
        ui::informar(kFaltaNomina);
        edittno_codigo->setFocus();
        return;
    }
    if (editnom_periodo->text().trimmed().isEmpty()) {
        ui::informar(kFaltaPeriodo);
        editnom_periodo->setFocus();
        return;
    }
    // The selection is taken before the run because the step callback overwrites editemp_codigo;
    // read later, it would hold the last employee shown rather than the filter typed.
    const SeleccionNomina s = seleccion();
    // The object needs a name: an unnamed temporary would be destroyed on this same line and clear
    // the fields before the run.
    const LimpiarEmpleadoAlTerminar limpieza{this};
    GenerarNomina(fdatamodulo->principal(), s,
                  {.paso = [this](int hechos, int total, const db::Row& e) {
                      mostrarEmpleado(e.str("emp_codigo").trimmed(), nombreDe(e));
                      // The count is raised by one to include the employee just shown: a call with
                      // 0 of 40 displays 1 of 40.
                      avance(hechos + 1, total);
                  }});
    finAvance();
}

// ---- Posting ----

TFproActualizarNomina::TFproActualizarNomina(QWidget* parent)
    : TFproNominaBase("FproActualizarNomina", "Actualizar Nomina de Pago", parent)
{
    avisoPeriodo = AvisoPeriodo::ActualizadoTrasFechas;
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    auto* grupo = new QGroupBox(panel);
    grupo->setObjectName("rgTipoNomina");
    auto* gl = new QHBoxLayout(grupo);
    rbNormal = new QRadioButton("Normal", grupo);
    rbRegalia = new QRadioButton("Regalia", grupo);
    rbNormal->setChecked(true);
    gl->addWidget(rbNormal);
    gl->addWidget(rbRegalia);
    f.wide(grupo);
    disenarPeriodo(f, Ubicacion);
    btnActualizar = f.button("Actualizar", "btnActualizar");
    btnLimpiar = f.button("Limpiar", "btnLimpiar");
    terminarDiseno(panel);
    resize(560, 360);
    connect(btnActualizar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnActualizarClick(); }); });
}

void TFproActualizarNomina::btnActualizarClick()
{
    // "R" posts the Christmas salary and "N" the normal payroll; it travels as nom_tipo.
    const QString tipo = rbRegalia->isChecked() ? "R" : "N";
    // Enter on the second question goes on, as at every other posting screen.
    if (!ui::confirmarDosVeces("Desea <ACTUALIZAR> esta nomina ?",
                               "Esta seguro(a) de <ACTUALIZAR> esta nomina ?", true,
                               kConfirmacionNomina, true))
        return;
    if (editnom_periodo->text().trimmed().isEmpty()) {
        ui::informar(kFaltaPeriodo);
        editnom_periodo->setFocus();
        return;
    }
    // A period never found has no dates to take the lines' year from.
    if (!fechaInicio().isValid()) {
        ui::informar(QStringLiteral("Periodo no encontrado. Por favor verifique."));
        editnom_periodo->setFocus();
        return;
    }
    const SeleccionNomina s = seleccion();
    // ActualizarNomina is given no step callback here, so the bar only shows that work is going
    // on.
    avance(0, 0);
    // ano is the year typed, while anoLineas is the year of the period's first day. They differ
    // when a period starts in the previous calendar year: period 1 of 2024 starting 30/12/2023
    // gives ano 2024 and anoLineas 2023.
    ActualizarNomina(fdatamodulo->principal(),
                     {.cia_codigo = gs_cia_codigo, .tno_codigo = s.tno_codigo, .ano = s.ano,
                      .anoLineas = fechaInicio().year(), .periodo = s.periodo,
                      .loc_codigo = s.loc_codigo, .div_codigo = s.div_codigo, .nom_tipo = tipo,
                      .usr_codigo = gs_usr_codigo});
    finAvance();
}

// ---- Exclusion ----

TFproExclusionEmpleadoNomina::TFproExclusionEmpleadoNomina(QWidget* parent)
    : TFproNominaBase("FproExclusionEmpleadoNomina", "Exclusión de Empleado de Nómina", parent)
{
    // An unposted period only brings a warning: its dates are shown and the user can go on. Having
    // a textoFaltaPeriodo makes a blank period produce a message, unlike on the other screens.
    avisoPeriodo = AvisoPeriodo::NoActualizado;
    textoFaltaTipo = QStringLiteral("Debe especificar un tipo de Nómina!");
    textoFaltaPeriodo = QStringLiteral("Debe especificar un periodo!");
    periodoEnLocalidad = false;
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    disenarPeriodo(f, Empleado);
    editTtr_Codigo = f.edit("Transacción", "editTtr_Codigo",
                            {.lookup = true, .upper = true, .hint = "Elegir transacción",
                             .width = 70, .maxLength = 4});
    editTransaccion = sinFoco(f.beside("editTransaccion", {.readOnly = true, .width = 260}));
    alSalir(editTtr_Codigo, editTransaccion,
            [](const QString& c) { return BuscarTipoTransaccionNomina(c); });
    btnExcluir = f.button("&Excluir", "btnExcluir");
    // Stays disabled until editemp_codigoExit obtains an employee name.
    btnExcluir->setEnabled(false);
    btnLimpiar = f.button("Limpiar", "btnLimpiar");
    terminarDiseno(panel);
    resize(560, 340);
    ui::onExit(editemp_codigo, [this] { editemp_codigoExit(); });
    connect(btnExcluir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnExcluirClick(); }); });
    // Disables the exclusion again until another employee has been looked up.
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnExcluir->setEnabled(false); });
}

void TFproExclusionEmpleadoNomina::editemp_codigoExit()
{
    editempleado->clear();
    const QString emp = editemp_codigo->text().trimmed();
    if (!emp.isEmpty()) editempleado->setText(BuscarEmpleado(emp));
    // The button follows the name found, not the code typed, so a code for which the lookup gives
    // no name keeps it disabled.
    btnExcluir->setEnabled(!editempleado->text().trimmed().isEmpty());
}

void TFproExclusionEmpleadoNomina::btnExcluirClick()
{
    // Checked in this order, stopping at the first blank field, and before the questions, whereas
    // the other screens ask first. The transaction is not required and is passed on as it stands,
    // even empty.
    const QList<QPair<QLineEdit*, QString>> requeridos = {
        {edittno_codigo, "Debe especificar un tipo de nomina"},
        {editnom_ano, "Debe especificar un año"},
        {editnom_periodo, "Debe especificar un periodo"},
        {editemp_codigo, "Debe especificar un empleado"}};
    for (const auto& [campo, texto] : requeridos)
        if (campo->text().trimmed().isEmpty()) {
            ui::informar(texto);
            campo->setFocus();
            return;
        }
    if (!ui::confirmarDosVeces(
            "Desea excluir al empleado seleccionado de la nomina seleccionada?",
            "Esta seguro(a) que desea excluir al empleado seleccionado de la nomina seleccionada?",
            false, ui::kConfirmacion))
        return;
    ExcluirEmpleadoNomina(fdatamodulo->principal(),
                          {.cia_codigo = gs_cia_codigo, .tno_codigo = edittno_codigo->text(),
                           .ano = ano(), .periodo = periodo(), .emp_codigo = editemp_codigo->text(),
                           .ttr_codigo = editTtr_Codigo->text()});
}

// ---- Christmas salary ----

TFproGeneraRegalia::TFproGeneraRegalia(QWidget* parent)
    : TFproNominaBase("FproGeneraRegalia", "Generar Nómina de Regalía.", parent)
{
    // avisoPeriodo keeps its default, Ninguno, so posted and unposted periods alike show their
    // dates without any notice.
    textoFaltaTipo = QStringLiteral("Debe especificar un tipo de Nómina.");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    disenarPeriodo(f, Ubicacion | Organizacion | Empleado | TipoEmpleado);
    alSalir(editemp_codigo, editempleado, [](const QString& c) { return BuscarEmpleado(c); });
    editproyeccion = f.edit("Proyección de Salario", "editproyeccion",
                            {.width = 70, .maxLength = 5, .right = true});
    // Accepts 0 to 99 with up to two decimals; the five characters allowed are enough for a value
    // such as 12.75.
    editproyeccion->setValidator(new QDoubleValidator(0, 99, 2, editproyeccion));
    btnGenerar = f.button("Generar", "btnGenerar");
    btnLimpiar = f.button("Limpiar", "btnLimpiar");
    terminarDiseno(panel);
    connect(btnGenerar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGenerarClick(); }); });
}

void TFproGeneraRegalia::btnGenerarClick()
{
    if (!ui::confirmarDosVeces("Desea generar la nomina de REGALIA ?",
                               "Esta seguro(a) de generar esta nomina ?", true,
                               kConfirmacionNomina))
        return;
    if (edittno_codigo->text().trimmed().isEmpty()) {
        ui::informar(kFaltaNomina);
        edittno_codigo->setFocus();
        return;
    }
    if (editnom_periodo->text().trimmed().isEmpty()) {
        ui::informar(kFaltaPeriodo);
        editnom_periodo->setFocus();
        return;
    }
    // Taken before the run for the same reason as in generation: the callback writes over the
    // employee filter.
    const SeleccionNomina s = seleccion();
    const LimpiarEmpleadoAlTerminar limpieza{this};
    GenerarRegalia(fdatamodulo->principal(), s, ConvertirTextoANumero(editproyeccion->text()),
                   {.paso = [this](int hechos, int total, const db::Row& e) {
                       mostrarEmpleado(e.str("emp_codigo").trimmed(), nombreDe(e));
                       // The cap keeps the value within the bar's range: should a call arrive with
                       // 40 of 40, it shows 40 and not 41, which the bar would ignore.
                       avance(std::min(hechos + 1, total), total);
                   }});
    finAvance();
}
