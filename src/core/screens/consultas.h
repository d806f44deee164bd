#pragma once

// The lookup key: F5 (or the main window's lookup button) on a field opens the lookup the field's
// name selects and writes the chosen code back into the field.
//
// How a control tells what it holds:
//   - an edit (QLineEdit) is looked up by its object name from the fifth character on
//     ("editmon_codigo" -> "mon_codigo");
//   - a data-aware edit is a QLineEdit with the property "DataField" (the column it shows);
//   - a data grid is an item view with the property "DataGrid" set, or one over an SQL model:
//     the field is the current column's header data under Qt::UserRole, or the model's field;
//   - any other item view is a string grid: its screen publishes the current column's lookup
//     name in gs_campo_grid (empty: F5 does nothing there).
// A control marked for lookup (property "consulta" true; "Tag" 99 of the original screens) also
// enables the lookup button while it has the focus.

#include <QDialog>
#include <QString>
#include <functional>

class QWidget;

inline constexpr char kPropiedadConsulta[] = "consulta";
inline constexpr char kPropiedadCampoDatos[] = "DataField";
inline constexpr char kPropiedadGrillaDatos[] = "DataGrid";

// Installs the lookup on the application: F5 through the key filter, and the focus tracking
// (ControlChange) that keeps go_control_activo and enables spBuscar, when given, only while a
// marked control of a child window has the focus. The main window calls it once when created
// (and may call it again: it replaces the previous installation). The button's own click
// handler (spBuscarClick) calls ConsultarControlActivo().
void InstalarConsultas(QWidget* spBuscar = nullptr);

// The focus-change handler: stores the focused control in go_control_activo and decides whether
// the lookup button is enabled.
void ControlChange(QWidget* actual);
bool ControlMarcadoConsulta(const QWidget* w);

// spBuscarClick: the lookup of the control (go_control_activo when null). Grid handlers of other
// screens call it after setting gs_campo_grid and gs_texto_buscar themselves.
void ConsultarControlActivo(QWidget* control = nullptr);

// A control whose lookup key does something of its own instead of the lookup of its field (the
// article code first shows its search edit, then looks that up); the action answers false to
// let the field's own lookup run. Freed with the control.
void EstablecerConsultaPropia(QWidget* control, std::function<bool()> accion);

// The field name and seed the lookup takes from a control; empty name: nothing to look up.
QString CampoDeControl(QWidget* w, QString* semilla = nullptr);

// The dispatcher: maps the field, shows the chosen dialog and writes the chosen value into
// go_control_activo. A field with no mapping gets a message instead of an empty list.
void AbrirConsultaPorCampo(const QString& campo);

// Writes a chosen code into a control as the dispatcher does.
void EscribirEnControl(QWidget* w, const QString& valor);

// How the lookup dialogs are shown; tests replace it to drive them without a modal loop.
// Returns the previous one.
using EjecutorDialogo = std::function<int(QDialog&)>;
EjecutorDialogo EstablecerEjecutorDialogos(EjecutorDialogo ejecutor);
// Shows a modal dialog of the system through the current way (exec, or the tests' driver).
int EjecutarDialogo(QDialog& d);
