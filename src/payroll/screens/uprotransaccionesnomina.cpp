/*
 * Two payroll grids, each narrowed to one code typed above it: recurring transactions by
 * transaction type, and payroll lines by employee. The constructors build the table, the fields
 * and the grid, and connect the events; the work is then driven by leaving the code field and by
 * activating the window. Leaving the field clears the text shown beside the code, refuses a blank
 * one, and ends in filtrar, which moves the grid to the rows of that code. Activation needs a
 * working company: without one the table becomes read-only and an error is shown.
 */
#include "payroll/screens/uprotransaccionesnomina.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/nomina_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Shows the rows of the company and the code chosen above the grid.
void filtrar(db::TableDataset& t, const QString& columna, const QString& valor)
{
    // Comes before the filter changes, so that a row still being edited is dealt with while the
    // table stands on the old code.
    t.checkBrowseMode();
    t.setFilter(columna, valor);
    // A closed table only takes the new filter; there are no rows to read again until it is
    // opened.
    if (t.isOpen()) t.refresh();
}

}  // namespace

// ---- Recurring transactions ----

TFproRegistrarTransacciones::TFproRegistrarTransacciones(QWidget* parent)
    : TFormaMaestra("FproRegistrarTransacciones", "Registrar Transacciones", parent)
{
    tblTRANSACCIONES_EMPLEADOS =
        tablaCompania("transacciones_empleados", {"cia_codigo", "ttr_codigo", "emp_codigo"});
    // Sets the filter on the same column that editttr_codigoExit uses later, so a typed code
    // replaces this condition instead of adding a second one.
    tblTRANSACCIONES_EMPLEADOS->setFilter("ttr_codigo", QString(""));
    AplicarReglasMaestro(*tblTRANSACCIONES_EMPLEADOS);
    CalcularCuotasAlEscribir(*tblTRANSACCIONES_EMPLEADOS);

    auto* panel = new QWidget;
    ui::Fields f(panel);
    editttr_codigo =
        f.edit("Transaccion", "editttr_codigo", {.lookup = true, .upper = true, .width = 70});
    editttr_descripcion = f.beside("editttr_descripcion", {.readOnly = true, .width = 280});
    lblIngresodeduccion = new QLabel;
    lblIngresodeduccion->setObjectName("lblIngresodeduccion");
    f.add(lblIngresodeduccion);
    // The transaction type has no column here, because the code above the grid fixes it for the
    // rows shown. The employee's name is read-only: a row is given its employee through
    // emp_codigo.
    DBGrid1 = addGrid(tblTRANSACCIONES_EMPLEADOS, "DBGrid1",
                      {{.field = "emp_codigo", .caption = "Codigo", .width = 90, .upper = true},
                       {.field = "emp_nombres", .caption = "Nombres", .width = 220, .readOnly = true},
                       {"tem_monto_original", "Monto Original", 110},
                       {"tem_tasa", "Tasa", 60},
                       {"tem_cuotas", "Cuotas", 70},
                       {"tem_monto_cuota", "Monto Cuota", 110},
                       {"tem_balance", "Balance", 110},
                       {.field = "ttr_frecuencia_activacion",
                        .caption = "Frecuencia",
                        .width = 70,
                        .pickList = {"P", "I", "E", "T"},
                        .upper = true},
                       {"tem_periodo", "Periodo", 60}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    // The returned bool is dropped here. A refusal works through the focus, which the method puts
    // back on the field; the result serves direct callers.
    ui::onExit(editttr_codigo, [this] { editttr_codigoExit(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(panel);
    l->addWidget(DBGrid1, 1);
    resize(960, 460);
}

// Runs at each activation, not once, because the working company is a global read anew each time.
// Without a company it returns before the table becomes the active dataset. The focus moves to the
// code only while that is blank, so coming back to a window already in use does not take the user
// out of the grid.
void TFproRegistrarTransacciones::FormActivate()
{
    if (gs_cia_codigo.trimmed().isEmpty()) {
        tblTRANSACCIONES_EMPLEADOS->setReadOnly(true);
        ui::mostrarError(kSinCompaniaNomina);
        return;
    }
    setActiveDataset(tblTRANSACCIONES_EMPLEADOS);
    if (editttr_codigo->text().trimmed().isEmpty()) editttr_codigo->setFocus();
}

// The description and the label are emptied before the checks, so a refused code never stands
// beside the text of the previous one. A blank code stops here with the filter untouched;
// otherwise the trimmed code goes to the lookup, to the origin query and to the filter alike.
bool TFproRegistrarTransacciones::editttr_codigoExit()
{
    const QString tipo = editttr_codigo->text().trimmed();
    editttr_descripcion->clear();
    lblIngresodeduccion->clear();
    if (tipo.isEmpty()) {
        ui::informar(kFaltaTransaccion);
        editttr_codigo->setFocus();
        return false;
    }
    editttr_descripcion->setText(BuscarTipoTransaccionNomina(tipo));
    // The label is filled only when a description was found. Origin "I" shows Ingreso, and
    // whatever else comes back, a blank included, shows Descuento.
    if (!editttr_descripcion->text().isEmpty())
        lblIngresodeduccion->setText(
            OrigenTipoTransaccion(fdatamodulo->principal(), gs_cia_codigo, tipo) == "I"
                ? "Ingreso"
                : "Descuento");
    return ui::guarded([&] { filtrar(*tblTRANSACCIONES_EMPLEADOS, "ttr_codigo", tipo); });
}

// ---- Accumulated amounts ----

TFproAcumuladosEmpleado::TFproAcumuladosEmpleado(QWidget* parent)
    : TFormaMaestra("FproAcumuladosEmpleado", "Registro de Acumulados por Empleado", parent)
{
    tblNominas = tablaCompania("nominas", {"cia_codigo", "tno_codigo", "nom_periodo", "nom_ano",
                                           "emp_codigo", "ttr_codigo", "nom_tipo"});
    tblNominas->setFilter("emp_codigo", QString(""));
    // The year comes before the period, so period 12 of 2024 is listed ahead of period 1 of 2025.
    // Within one period the lines are grouped by payroll type and then by transaction type.
    tblNominas->setOrder({"nom_ano", "nom_periodo", "tno_codigo", "ttr_codigo"});
    AplicarReglasMaestro(*tblNominas);
    ProtegerLineasGeneradas(*tblNominas);

    auto* panel = new QWidget;
    ui::Fields f(panel);
    editemp_codigo =
        f.edit("Empleado", "editemp_codigo", {.lookup = true, .upper = true, .width = 110});
    editempleado = f.beside("editempleado", {.readOnly = true, .width = 300});
    // There is no employee column: the filter on emp_codigo holds the grid to the person named
    // above it.
    DBGrid1 = addGrid(
        tblNominas, "DBGrid1",
        {{.field = "tno_codigo", .caption = "Tipo Nómina", .width = 80, .upper = true},
         {"nom_ano", "Año", 50},
         {"nom_periodo", "Período", 55},
         {"nom_mes", "Mes", 40},
         {.field = "ttr_codigo", .caption = "Tipo Trs", .width = 60, .upper = true},
         {"nom_fecha_inicio", "Fecha Inicio", 90},
         {"nom_fecha_fin", "Fecha Fin", 90},
         {.field = "nom_tipo", .caption = "N\\R\\V", .width = 45, .upper = true},
         {"nom_monto", "Monto", 100},
         {.field = "loc_codigo", .caption = "Localidad", .width = 60, .upper = true},
         {.field = "are_codigo", .caption = "Area", .width = 50, .upper = true},
         {.field = "dep_codigo", .caption = "Depto", .width = 50, .upper = true},
         {.field = "sec_codigo", .caption = "Sección", .width = 55, .upper = true},
         {.field = "pos_codigo", .caption = "Posición", .width = 60, .upper = true},
         {.field = "nom_estado", .caption = "Estado", .width = 50, .upper = true}});
    ui::setTag(DBGrid1, ui::kTagConsulta);
    ui::onExit(editemp_codigo, [this] { editemp_codigoExit(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(panel);
    l->addWidget(DBGrid1, 1);
    resize(1060, 460);
}

void TFproAcumuladosEmpleado::FormActivate()
{
    if (gs_cia_codigo.trimmed().isEmpty()) {
        tblNominas->setReadOnly(true);
        ui::mostrarError(kSinCompaniaNomina);
        return;
    }
    setActiveDataset(tblNominas);
    if (editemp_codigo->text().trimmed().isEmpty()) editemp_codigo->setFocus();
}

// The checks run from cheap to costly: a blank code is refused without a query, and an unknown one
// after the name lookup. Both refusals return before filtrar, so the table keeps its former filter
// while the name field is already empty.
bool TFproAcumuladosEmpleado::editemp_codigoExit()
{
    const QString codigo = editemp_codigo->text().trimmed();
    editempleado->clear();
    if (codigo.isEmpty()) {
        ui::informar(kFaltaEmpleado);
        editemp_codigo->setFocus();
        return false;
    }
    // Any state: lines are typed also for employees no longer paid.
    const QString nombre = NombreEmpleado(fdatamodulo->principal(), gs_cia_codigo, codigo, false);
    // An empty name is the only sign of a missing employee here, so the lookup result must be
    // tested before it is shown.
    if (nombre.isEmpty()) {
        ui::informar(kEmpleadoNoEncontrado);
        editemp_codigo->setFocus();
        return false;
    }
    editempleado->setText(nombre);
    return ui::guarded([&] { filtrar(*tblNominas, "emp_codigo", codigo); });
}
