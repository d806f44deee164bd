/*
 * Defines how the payroll tables behave while they are edited, and the small lookups those rules
 * use. RegistrarReglasNomina ties each table name to a function that sets formats, defaults and
 * event handlers, then lists the tables that refer to each code. The handlers call the lookups,
 * which give an empty string when no row is found, and turn that into a refusal or leave the row
 * alone. CalcularCuotasAlEscribir stands apart: it is attached to one dataset and recalculates a
 * loan's figures as they are typed.
 */
#include "payroll/nomina_reglas.h"

#include <QHash>
#include <QObject>
#include <cmath>
#include <memory>

#include "core/context/errores.h"
#include "core/cuadrecontable.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/documents/numeracion.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/report/format.h"

using db::FieldKind;

namespace {

const QString kMascaraTasa = QStringLiteral("##0.00");

// Rates and amounts the definition screens type; rates stay as typed.
void tasas(db::TableDataset& t, const QStringList& columnas)
{
    for (const QString& col : columnas) t.field(col, FieldKind::Number).withMask(kMascaraTasa);
}
void montos(db::TableDataset& t, const QStringList& columnas)
{
    for (const QString& col : columnas) t.field(col, FieldKind::Amount).withMask(report::kMascaraMonto);
}

// The row's own company, or the working company while the row has none, so handlers can run their
// lookups on a new row whose key is not filled in yet.
QString cia(const db::TableDataset& d)
{
    const QString v = d.str("cia_codigo").trimmed();
    return v.isEmpty() ? gs_cia_codigo : v;
}

// A payroll type typed on a grid must exist; its name goes into the row.
void copiarTipoNomina(db::TableDataset& d)
{
    // The empty name doubles as the existence test, so a payroll type stored with a blank
    // description is refused as well.
    const QString nombre = NombreTipoNomina(d.connection(), cia(d), d.str("tno_codigo").trimmed());
    if (nombre.isEmpty()) throw Rechazo(kTipoNominaNoEncontrada);
    if (d.str("tno_descripcion") != nombre) d.setValue("tno_descripcion", nombre);
}

// The exception leaves the event handler that called this, which is what stops the insert, edit or
// delete from going on.
void derecho(bool concedido, const QString& mensaje)
{
    if (!concedido) throw Rechazo(mensaje);
}

// The employee's code is settled in two steps. beforePost gives a new row a code that the checks
// can read, and beforeWrite replaces it with the drawn number when numbering is automatic. Rights
// are checked earlier, as the insert, edit or delete begins.
void reglasEmpleados(db::TableDataset& t)
{
    // The same width as emp_cedula, which numbering mode "C" copies into this field.
    t.field("emp_codigo", FieldKind::Text, 15).asUpper().withCaption("Codigo");
    t.field("emp_cedula", FieldKind::Text, 15);
    t.field("emp_sueldo", FieldKind::Amount).withMask(report::kMascaraMonto);
    for (const char* col : {"emp_fecha_ingreso", "emp_fecha_fin_contrato", "emp_fecha_salida",
                            "emp_fecha_nacimiento", "emp_inicio_vacaciones", "emp_fin_vacaciones"})
        t.field(col, FieldKind::Date);
    for (const char* col : {"emp_tipo", "emp_estado", "emp_estado_civil", "emp_sexo"})
        t.field(col, FieldKind::Text, 1).asUpper();
    for (const char* col : {"loc_codigo", "are_codigo", "dep_codigo", "sec_codigo", "pos_codigo",
                            "tno_codigo", "hor_codigo", "emp_codigo_segsoc", "emp_codigo_segmed"})
        t.field(col, FieldKind::Text, 4).asUpper();
    t.setDefault("emp_tipo", "F");
    t.setDefault("emp_estado", "A");
    t.setDefault("emp_estado_civil", "S");
    t.setDefault("emp_sexo", "M");
    for (const char* col : {"emp_ind_pension", "emp_ind_segsoc", "emp_ind_segmed",
                            "emp_ind_impuesto", "emp_ind_poncha", "emp_ind_pago_horas",
                            "emp_ind_horas_extras", "emp_pago_cheque"})
        t.setDefault(col, "N");
    // The pension fund and the family health insurance are withheld by law from every
    // salaried employee: a new one starts with both; unticking them is a choice.
    t.setDefault("emp_ind_afp", "S");
    t.setDefault("emp_ind_sfs", "S");

    db::chain(t.beforeInsert, [](db::TableDataset& d) {
        // Read from the database at each attempt, so a right granted or withdrawn takes effect on
        // the next insert without reopening the screen.
        derecho(LeerDerechosEmpleado(d.connection(), gs_usr_codigo).crear, kNoCreaEmpleado);
    });
    db::chain(t.beforeEdit, [](db::TableDataset& d) {
        derecho(LeerDerechosEmpleado(d.connection(), gs_usr_codigo).modificar,
                kNoModificaEmpleado);
    });
    db::chain(t.beforeDelete, [](db::TableDataset& d) {
        derecho(LeerDerechosEmpleado(d.connection(), gs_usr_codigo).borrar, kNoBorraEmpleado);
    });
    db::chain(t.beforePost, [](db::TableDataset& d) {
        // Done for edits as well as inserts, so the three vacation fields follow a corrected
        // hiring date: 15 March 2020 gives 15, 3 and 2020. Without a valid date they keep what
        // they had.
        const QDate ingreso = d.date("emp_fecha_ingreso");
        if (ingreso.isValid()) {
            d.setValue("emp_dia_vacaciones", ingreso.day());
            d.setValue("emp_mes_vacaciones", ingreso.month());
            d.setValue("emp_ano_vacaciones", ingreso.year());
        }
        // From here on only a new employee is concerned; the code of a stored one is not
        // recalculated, as other tables refer to it.
        if (d.state() != db::TableDataset::State::Insert) return;
        const QString modo = ModoNumeracionEmpleados(d.connection(), cia(d));
        // "M" keeps the code typed and insists on one, "C" copies the identity number, and the
        // remaining case is "A", because ModoNumeracionEmpleados returns nothing else.
        if (modo == "M") {
            if (d.str("emp_codigo").trimmed().isEmpty()) throw Rechazo(kFaltaCodigoEmpleado);
        } else if (modo == "C") {
            d.setValue("emp_codigo", d.str("emp_cedula").trimmed());
        } else {
            // A stand-in the code checks can see; the number is drawn when the row is written.
            d.setValue("emp_codigo", VistaPreviaCodigoEmpleado(d.connection(), cia(d)));
        }
    });
    // Inside the save's transaction: a refused or failed save gives the number back.
    db::chain(t.beforeWrite, [](db::TableDataset& d) {
        if (d.state() != db::TableDataset::State::Insert) return;
        // In modes "M" and "C" the code was already final at beforePost, so the row is written as
        // it is and the internal number below is not drawn either.
        if (ModoNumeracionEmpleados(d.connection(), cia(d)) != "A") return;
        // Replaces the preview set in beforePost. Another user may have taken that number in the
        // meantime, so the stored code can differ from the one shown.
        d.setValue("emp_codigo", QString::number(SiguienteSecuencia(d.connection(), "EMP", true)));
        db::Query q(d.connection());
        // The counter is raised before it is read: the update holds the row until the transaction
        // ends, so two saves at once cannot read the same number. A null counter counts as zero,
        // which makes the first id 1.
        q.sql("update parametros_nom set id_empleados = coalesce(id_empleados, 0) + 1")
            .sql(" where cia_codigo = :cia")
            .bind("cia", cia(d));
        if (q.exec() == 0) return;  // no parameters: the employee keeps no internal number
        q.clear()
            .sql("select id_empleados from parametros_nom where cia_codigo = :cia")
            .bind("cia", cia(d))
            .open();
        d.setValue("id", q.integer("id_empleados"));
    });
    // The employee's own dependants and payroll types go with it.
    db::chain(t.afterDelete, [](db::TableDataset& d) {
        // The table names are joined into the statement from this fixed list; the key values are
        // bound. Both tables are left out of the references registered for "empleados", since
        // their rows are removed here instead of blocking the delete.
        for (const QString& tabla :
             {QString("empleados_dependientes"), QString("empleados_tipos_nominas")}) {
            db::Query q(d.connection());
            q.sql("delete from " + tabla + " where cia_codigo = :cia and emp_codigo = :emp")
                .bind("cia", d.value("cia_codigo"))
                .bind("emp", d.value("emp_codigo"))
                .exec();
        }
    });
}

void reglasDependientes(db::TableDataset& t)
{
    t.field("ede_item", FieldKind::Integer).withCaption("Item");
    t.field("ede_nombre", FieldKind::Text, 60).withCaption("Nombre");
    t.field("ede_parentesco", FieldKind::Text, 30).withCaption("Parentesco");
    // Dependants are numbered per employee; the user never types the number.
    db::chain(t.beforePost, [](db::TableDataset& d) {
        // A row that already has its number keeps it, so editing a dependant does not renumber it.
        if (!d.value("ede_item").isNull()) return;
        db::Query q(d.connection());
        // One above the highest in use, so gaps stay open: with 1, 2 and 4 stored the next is 5,
        // and the first dependant gets 1. If the highest one is deleted, its number is given out
        // again.
        q.sql("select coalesce(max(ede_item), 0) + 1 as siguiente from empleados_dependientes")
            .sql(" where cia_codigo = :cia and emp_codigo = :emp")
            .bind("cia", cia(d))
            .bind("emp", d.str("emp_codigo"))
            .open();
        d.setValue("ede_item", q.integer("siguiente"));
    });
}

void reglasTransaccionesEmpleados(db::TableDataset& t)
{
    t.field("emp_codigo", FieldKind::Text, 15).asUpper().withCaption("Codigo");
    t.field("tem_monto_original", FieldKind::Number).withMask(report::kMascaraMonto);
    t.field("tem_tasa", FieldKind::Number).withMask(kMascaraTasa);
    t.field("tem_cuotas", FieldKind::Number).withMask("#,##0.00");
    // The instalment is kept as shown, to the cent (see CalcularCuotasAlEscribir).
    t.field("tem_monto_cuota", FieldKind::Number).withMask(report::kMascaraMonto);
    t.field("tem_balance", FieldKind::Number).withMask(report::kMascaraMonto);
    t.field("ttr_frecuencia_activacion", FieldKind::Text, 1).asUpper();
    t.field("tem_periodo", FieldKind::Integer);
    t.setDefault("ttr_frecuencia_activacion", "T");
    t.setDefault("tem_estado", "A");
    db::chain(t.beforePost, [](db::TableDataset& d) {
        // The last argument limits the search to active employees, so a transaction of someone no
        // longer active is refused on posting, even when the code itself exists.
        const QString nombre =
            NombreEmpleado(d.connection(), cia(d), d.str("emp_codigo").trimmed(), true);
        if (nombre.isEmpty()) throw Rechazo(kEmpleadoNoEncontrado);
        // The row keeps a copy of the name, which is refreshed here if the employee's record has
        // changed since.
        if (d.str("emp_nombres") != nombre) d.setValue("emp_nombres", nombre);
    });
}

void reglasAcumulados(db::TableDataset& t)
{
    t.field("tno_codigo", FieldKind::Text, 4).asUpper().withCaption("Tipo Nómina");
    t.field("ttr_codigo", FieldKind::Text, 4).asUpper().withCaption("Tipo Trs");
    t.field("nom_ano", FieldKind::Integer).withCaption("Año");
    t.field("nom_periodo", FieldKind::Integer).withCaption("Período");
    t.field("nom_mes", FieldKind::Integer);
    t.field("nom_tipo", FieldKind::Text, 1).asUpper().withCaption("N\\R\\V");
    t.field("nom_fecha_inicio", FieldKind::Date);
    t.field("nom_fecha_fin", FieldKind::Date);
    t.field("nom_monto", FieldKind::Amount).withMask(report::kMascaraMonto);
    t.setDefault("nom_estado", "A");
    // A line typed by hand carries the employee's place in the company, as generated ones do.
    db::chain(t.onNewRecord, [](db::TableDataset& d) {
        // Looks up the employee by the code the new row already carries, so emp_codigo has to be
        // set before this event runs. If no employee matches, the fields are left as they were.
        db::Query q(d.connection());
        q.sql("select loc_codigo, are_codigo, dep_codigo, sec_codigo, pos_codigo, emp_tipo")
            .sql("  from empleados where cia_codigo = :cia and emp_codigo = :emp")
            .bind("cia", cia(d))
            .bind("emp", d.str("emp_codigo"))
            .open();
        if (q.isEmpty()) return;
        // These are copies taken when the line is created; this rule does not move the line when
        // the employee later changes area or department.
        for (const char* col :
             {"loc_codigo", "are_codigo", "dep_codigo", "sec_codigo", "pos_codigo", "emp_tipo"})
            d.setValue(col, q.value(col));
    });
}

}  // namespace

// The fixed roles a company links to its own transaction types. The codes are stored as etr_codigo
// and skip some numbers, so they are keys and not positions in the list. Changing one makes
// AsegurarEquivalencias add a new row beside the old one.
const QList<RolNomina>& RolesNomina()
{
    static const QList<RolNomina> roles = {
        {"1", "Sueldo"},        {"2", "ISR"}, {"4", "AFP"},           {"5", "Seguro Social"},
        {"6", "Seguro Médico"}, {"8", "Pensión"}, {"9", "SFS"}, {"10", "Horas Extras"}};
    return roles;
}

// Can be called repeatedly: a role that already has its row is skipped, so the transaction type
// linked to it and its description are kept. It writes with plain SQL because the dataset rules of
// this table refuse inserts.
void AsegurarEquivalencias(db::Connection& c, const QString& cia_codigo)
{
    if (cia_codigo.trimmed().isEmpty()) return;
    for (const RolNomina& r : RolesNomina()) {
        if (ExisteRegistro(c, "equivalencias_transacciones", {"cia_codigo", "etr_codigo"},
                           {cia_codigo, r.etr_codigo}))
            continue;
        db::Query q(c);
        q.sql("insert into equivalencias_transacciones (cia_codigo, etr_codigo, etr_descripcion)")
            .sql("values (:cia, :etr, :des)")
            .bind("cia", cia_codigo)
            .bind("etr", r.etr_codigo)
            .bind("des", r.etr_descripcion)
            .exec();
    }
}

QString ModoNumeracionEmpleados(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select par_secuencia_empleados from parametros_nom where cia_codigo = :cia")
        .bind("cia", cia_codigo)
        .open();
    const QString modo = q.isEmpty() ? QString() : q.str("par_secuencia_empleados").trimmed();
    // A blank or unknown value, or a company without parameters, means automatic numbering.
    // Callers can therefore rely on getting "M", "C" or "A".
    return modo == "M" || modo == "C" ? modo : QStringLiteral("A");
}

// Reads the counter without reserving anything, so two users adding employees at once see the same
// code. It is meant for display and checks; the real number is drawn in beforeWrite.
QString VistaPreviaCodigoEmpleado(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select sec_ultimo from secuencias where cia_codigo = :cia and sec_codigo = 'EMP'")
        .bind("cia", cia_codigo)
        .open();
    // With sec_ultimo at 41 this gives "42"; a company without the sequence row starts at "1".
    return QString::number((q.isEmpty() ? 0 : q.integer("sec_ultimo")) + 1);
}

DerechosEmpleado LeerDerechosEmpleado(db::Connection& c, const QString& usr_codigo)
{
    DerechosEmpleado d;
    if (usr_codigo.trimmed().isEmpty()) return d;
    // A named user starts with no rights, so one that is not found or not active is returned with
    // all three denied.
    d = {false, false, false};
    db::Query q(c);
    q.sql("select usr_crea_empleado, usr_modifica_empleado, usr_borra_empleado from usuarios")
        .sql(" where usr_codigo = :usr and usr_estado = 'A'")
        .bind("usr", usr_codigo)
        .open();
    if (q.isEmpty()) return d;
    return {q.flag("usr_crea_empleado"), q.flag("usr_modifica_empleado"),
            q.flag("usr_borra_empleado")};
}

// Callers use an empty result to mean that there is no such employee. The code is compared as
// given, so they trim it first. With soloActivos an inactive employee also counts as not found.
QString NombreEmpleado(db::Connection& c, const QString& cia_codigo, const QString& emp_codigo,
                       bool soloActivos)
{
    db::Query q(c);
    q.sql("select emp_nombres, emp_apellidos from empleados")
        .sql(" where cia_codigo = :cia and emp_codigo = :emp");
    if (soloActivos) q.sql(" and emp_estado = 'A'");
    q.bind("cia", cia_codigo).bind("emp", emp_codigo).open();
    if (q.isEmpty()) return {};
    // The outer trim drops the joining space when one part is blank: "Ana" without a surname gives
    // "Ana" and not "Ana ".
    return QString(q.str("emp_nombres").trimmed() + " " + q.str("emp_apellidos").trimmed())
        .trimmed();
}

QString NombreCompaniaNomina(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select cia_descripcion from companias where cia_codigo = :cia")
        .bind("cia", cia_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("cia_descripcion").trimmed();
}

// Sorting by length first puts numeric codes in counting order while they stay text: "9" comes
// before "10", which plain text order would reverse. The column name goes into the SQL as it is,
// so it must be a constant of the caller and never typed input.
QString OrdenCodigoEmpleado(const QString& columna)
{
    return "length(trim(" + columna + ")), trim(" + columna + ")";
}

// Returns an empty string when the type does not exist, which copiarTipoNomina relies on to refuse
// a code. The code is not trimmed here.
QString NombreTipoNomina(db::Connection& c, const QString& cia_codigo, const QString& tno_codigo)
{
    db::Query q(c);
    q.sql("select tno_descripcion from tipos_nominas")
        .sql(" where cia_codigo = :cia and tno_codigo = :tno")
        .bind("cia", cia_codigo)
        .bind("tno", tno_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("tno_descripcion").trimmed();
}

QString OrigenTipoTransaccion(db::Connection& c, const QString& cia_codigo,
                              const QString& ttr_codigo)
{
    db::Query q(c);
    q.sql("select ttr_origen from tipos_transacciones")
        .sql(" where cia_codigo = :cia and ttr_codigo = :ttr")
        .bind("cia", cia_codigo)
        .bind("ttr", ttr_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("ttr_origen").trimmed();
}

QString NombreCuentaNomina(db::Connection& c, const QString& cia_codigo, const QString& cat_codigo)
{
    if (cat_codigo.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select cat_descripcion from catalogo_cuentas")
        .sql(" where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", cia_codigo)
        .bind("cat", cat_codigo.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("cat_descripcion").trimmed();
}

// One lookup for several tables whose keys differ in length. The codes must come in the order of
// the key, parents first: a section is asked for with its area, department and section codes.
QString DescripcionNomina(db::Connection& c, const QString& cia_codigo, const QString& tabla,
                          const QStringList& codigos)
{
    struct Tabla {
        QStringList clave;
        QString descripcion;
    };
    // Also the list of tables this function accepts: the table and column names joined into the
    // SQL come from here, while the codes are bound.
    static const QHash<QString, Tabla> tablas = {
        {"areas", {{"are_codigo"}, "are_descripcion"}},
        {"departamentos", {{"are_codigo", "dep_codigo"}, "dep_descripcion"}},
        {"secciones", {{"are_codigo", "dep_codigo", "sec_codigo"}, "sec_descripcion"}},
        {"posiciones", {{"pos_codigo"}, "pos_descripcion"}},
        {"tipos_nominas", {{"tno_codigo"}, "tno_descripcion"}},
        {"horarios", {{"hor_codigo"}, "hor_descripcion"}},
        {"localidades", {{"loc_codigo"}, "loc_descripcion"}},
    };
    const auto it = tablas.constFind(tabla);
    // An unknown table or the wrong number of codes gives an empty description, the same as a row
    // not found, so a mistake in a call shows up as a blank and not as an error.
    if (it == tablas.constEnd() || codigos.size() != it->clave.size()) return {};
    // The last code is the row's own; while it is blank there is nothing to describe and the query
    // is spared.
    if (codigos.last().trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select " + it->descripcion + " as descripcion from " + tabla)
        .sql(" where cia_codigo = :cia")
        .bind("cia", cia_codigo);
    // Adds one condition per key column. For "departamentos" with "01" and "02" it appends
    // are_codigo = :k0 and dep_codigo = :k1, bound to those two values.
    for (int i = 0; i < codigos.size(); ++i)
        q.sql(" and " + it->clave[i] + " = :k" + QString::number(i))
            .bind("k" + QString::number(i), codigos[i].trimmed());
    q.open();
    return q.isEmpty() ? QString() : q.str("descripcion").trimmed();
}

// Keeps amount, instalments and balance in step while a loan is typed. The row-change signal is
// not asked which field changed, so the handler compares the row with a snapshot of its last known
// values. Attach it once per dataset; the connections end with the dataset, which the handlers
// hold by reference.
void CalcularCuotasAlEscribir(db::TableDataset& t)
{
    // The values the record had when last looked at; numbers compared as numbers, so the row
    // read back after a save changes nothing.
    struct Visto {
        double original = 0, cuotas = 0, montoCuota = 0;
        QString emp;
    };
    // Shared because the handlers outlive this function and must all see the same snapshot; it is
    // freed when the last of them is disconnected.
    auto visto = std::make_shared<Visto>();
    // Takes the snapshot. Without a current row it goes back to zeros and an empty code, so no
    // values of an earlier record linger.
    auto tomar = [visto, &t] {
        if (!t.isOpen() || t.position() < 0) {
            *visto = {};
            return;
        }
        *visto = {t.dbl("tem_monto_original"), t.dbl("tem_cuotas"), t.dbl("tem_monto_cuota"),
                  t.str("emp_codigo").trimmed()};
    };
    // Changing state, moving to another record or reloading only renews the snapshot. Otherwise
    // the difference between two records would be taken for something the user typed.
    QObject::connect(&t, &db::TableDataset::stateChanged, &t, tomar);
    QObject::connect(&t, &db::TableDataset::currentChanged, &t, tomar);
    QObject::connect(&t, &db::TableDataset::reset, &t, tomar);
    QObject::connect(&t, &db::TableDataset::rowChanged, &t, [visto, tomar, &t] {
        if (!t.isEditing()) return;
        // Copied before tomar runs, because tomar overwrites the shared snapshot and the old
        // values are needed for the comparisons below.
        const Visto antes = *visto;
        tomar();  // the changes below come back here and find nothing new
        const double original = t.dbl("tem_monto_original");
        // One change is handled per signal, the first that matches. A new original amount resets
        // the balance to it and leaves the instalments alone. In the instalment calculation,
        // taking 1e-9 off before rounding up keeps floating-point noise from adding a cent:
        // 1,000.00 in 4 stays at 250.00 even if the division lands a hair above 25000.
        if (original != antes.original) {
            t.setValue("tem_balance", original);
        } else if (t.dbl("tem_cuotas") != antes.cuotas) {
            // To the cent shown, rounded up: the count of instalments typed pays the whole debt,
            // the last one taking what is left (1,000.00 in 3 is 333.34, 333.34 and 333.32).
            if (t.dbl("tem_cuotas") > 0)
                t.setValue("tem_monto_cuota",
                           cuadre::Monto(qint64(std::ceil(double(cuadre::Centavos(original)) /
                                                          t.dbl("tem_cuotas") - 1e-9))));
        } else if (t.dbl("tem_monto_cuota") != antes.montoCuota) {
            // A zero or negative instalment leaves the count as it is, which also avoids dividing
            // by zero. The count may be fractional: 1,000.00 at 300.00 gives about 3.33.
            if (t.dbl("tem_monto_cuota") > 0)
                t.setValue("tem_cuotas", original / t.dbl("tem_monto_cuota"));
        } else if (t.str("emp_codigo").trimmed() != antes.emp) {
            const QString nombre =
                NombreEmpleado(t.connection(), cia(t), t.str("emp_codigo").trimmed(), true);
            // An unknown or inactive code leaves the old name in place while typing; the refusal
            // comes on posting, in reglasTransaccionesEmpleados.
            if (!nombre.isEmpty()) t.setValue("emp_nombres", nombre);
        }
        // Taken again so the snapshot includes the values just calculated, and the next signal
        // compares against them.
        tomar();
    });
}

// The order matters: the first entry is used as the default frequency of a new link between a
// transaction type and a payroll type, so "T" has to stay first.
const QList<QPair<QString, QString>>& FrecuenciasActivacionNomina()
{
    static const QList<QPair<QString, QString>> f = {
        {"T", "T - Todos los periodos"},
        {"P", "P - Periodos pares"},
        {"I", "I - Periodos impares"},
    };
    return f;
}

void RegistrarReglasNomina()
{
    RegistrarReglasMaestro("parametros_nom", [](db::TableDataset& t) {
        tasas(t, {"par_constante_salario", "par_constante_prestacione", "par_afp_empleador",
                  "par_afp_empleado", "par_sfs_empleador", "par_sfs_empleado", "par_pension",
                  "par_accidente_trabajo", "par_infotep", "par_segmed_empleador",
                  "par_segmed_empleado", "par_segmed_dependientes"});
        montos(t, {"par_afp_tope_salario", "par_sfs_tope_salario", "par_riesgo_laboral_tope_sal"});
        t.field("par_salario_minimo", FieldKind::Amount).withMask("###,##0.00");
        t.field("par_rnl", FieldKind::Text, 20);
        // Agrees with ModoNumeracionEmpleados, which also reads a missing setting as "A".
        t.setDefault("par_secuencia_empleados", "A");
        for (const char* col : {"par_jornada_obligatoria", "par_cheque_empleados", "par_pago_horas"})
            t.setDefault(col, "N");
    });
    RegistrarReglasMaestro("escalas_isr", [](db::TableDataset& t) {
        t.field("esc_codigo", FieldKind::Text, 4).asUpper().withCaption("Item");
        montos(t, {"esc_desde", "esc_hasta"});
        tasas(t, {"esc_porciento"});
    });
    RegistrarReglasMaestro("tabla_seguro_medico", [](db::TableDataset& t) {
        t.field("tsm_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("tsm_descripcion", FieldKind::Text, 50);
        montos(t, {"tsm_valor_empleado"});
    });
    RegistrarReglasMaestro("posiciones", [](db::TableDataset& t) {
        t.field("pos_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("pos_descripcion", FieldKind::Text, 50);
    });
    RegistrarReglasMaestro("tipos_nominas", [](db::TableDataset& t) {
        t.field("tno_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.field("tno_descripcion", FieldKind::Text, 50);
        t.field("tno_fecha_inicio", FieldKind::Date);
        t.field("tno_fecha_fin", FieldKind::Date);
        t.field("tno_periodo_actual", FieldKind::Integer).withCaption("Periodo");
        t.field("cat_codigo", FieldKind::Text, 20);
        t.field("tno_cta_banco", FieldKind::Text, 15);
        t.setDefault("tno_horas", "N");
        t.setDefault("tno_estado", "A");
    });
    RegistrarReglasMaestro("tipos_nominas_periodos", [](db::TableDataset& t) {
        t.field("tno_ano", FieldKind::Integer).withCaption("Ano");
        t.field("tno_periodo", FieldKind::Integer).withCaption("Periodo");
        t.field("loc_codigo", FieldKind::Text, 4).asUpper().withCaption("Localidad");
        t.field("tno_fecha_inicio", FieldKind::Date);
        t.field("tno_fecha_fin", FieldKind::Date);
        t.setDefault("tno_estado", "P");
        // The year of a new period is the type's starting year, whatever dates follow.
        db::chain(t.onNewRecord, [](db::TableDataset& d) {
            QDate inicio;
            // The master row on screen comes first, as it may hold a starting date not saved yet.
            // The stored row is read only when there is no master or it has no current record.
            if (d.master() && d.master()->position() >= 0)
                inicio = d.master()->date("tno_fecha_inicio");
            else {
                db::Query q(d.connection());
                q.sql("select tno_fecha_inicio from tipos_nominas")
                    .sql(" where cia_codigo = :cia and tno_codigo = :tno")
                    .bind("cia", cia(d))
                    .bind("tno", d.str("tno_codigo"))
                    .open();
                if (!q.isEmpty()) inicio = q.date("tno_fecha_inicio");
            }
            // A type starting on 30 December 2024 gives 2024, even to a period that runs in
            // January 2025. Without a valid date the year is left for the user to type.
            if (inicio.isValid()) d.setValue("tno_ano", inicio.year());
        });
        // Refuses every deletion made through this dataset, whatever state the period is in.
        db::chain(t.beforeDelete, [](db::TableDataset&) { throw Rechazo(kPeriodoNoSeBorra); });
    });
    RegistrarReglasMaestro("tipos_nominas_parametros", [](db::TableDataset& t) {
        tasas(t, {"tnp_horas_extras", "tnp_horas_extraordinarias", "tnp_horas_feriadas"});
    });
    RegistrarReglasMaestro("tipos_transacciones", [](db::TableDataset& t) {
        t.field("ttr_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        t.field("ttr_descripcion", FieldKind::Text, 50);
        t.field("ttr_abreviatura", FieldKind::Text, 15);
        t.field("ttr_orden", FieldKind::Text, 10);
        t.field("cat_codigo", FieldKind::Text, 20);
        t.setDefault("ttr_origen", "I");
        t.setDefault("ttr_afecta_nomina", "S");
        t.setDefault("ttr_afecta_regalia", "N");
        t.setDefault("ttr_afecta_isr", "N");
        t.setDefault("ttr_ind_cxc", "N");
        t.setDefault("ttr_estado", "A");
        t.setDefault("ttr_frecuencia_pago", "T");
    });
    RegistrarReglasMaestro("tipos_transacciones_cuentas", [](db::TableDataset& t) {
        t.field("loc_codigo", FieldKind::Text, 4).asUpper().withCaption("Localidad");
        t.field("cco_codigo", FieldKind::Text, 10).asUpper().withCaption("Centro Costo");
        t.field("cat_codigo", FieldKind::Text, 20).withCaption("Cuenta Contable");
    });
    RegistrarReglasMaestro("tipos_transacciones_nominas", [](db::TableDataset& t) {
        t.field("tno_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("ttn_frecuencia_activacion", FieldKind::Text, 1).asUpper();
        // A link left without one would pay a whole month in every period of the month.
        t.setDefault("ttn_frecuencia_activacion", FrecuenciasActivacionNomina().first().first);
        // The same check as for the payroll types of an employee: the code must exist, and its
        // description is copied into the row.
        db::chain(t.beforePost, copiarTipoNomina);
    });
    RegistrarReglasMaestro("equivalencias_transacciones", [](db::TableDataset& t) {
        t.field("ttr_codigo", FieldKind::Text, 4).asUpper().withCaption("Equivalencia");
        // The set of roles is fixed by RolesNomina and its rows are created by
        // AsegurarEquivalencias, so the screen links transaction types to existing rows and adds
        // none.
        db::chain(t.beforeInsert, [](db::TableDataset&) { throw Rechazo(kNoAdicionarDatos); });
    });
    RegistrarReglasMaestro("areas", [](db::TableDataset& t) {
        t.field("are_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("are_descripcion", FieldKind::Text, 50);
    });
    RegistrarReglasMaestro("departamentos", [](db::TableDataset& t) {
        t.field("dep_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("dep_descripcion", FieldKind::Text, 50);
        t.field("cat_sueldo", FieldKind::Text, 20).withCaption("Cuenta Contable");
        t.field("dep_orden", FieldKind::Integer);
    });
    RegistrarReglasMaestro("secciones", [](db::TableDataset& t) {
        t.field("sec_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        t.field("sec_descripcion", FieldKind::Text, 50);
        t.field("sec_orden", FieldKind::Integer);
    });
    RegistrarReglasMaestro("empleados", reglasEmpleados);
    RegistrarReglasMaestro("empleados_dependientes", reglasDependientes);
    RegistrarReglasMaestro("empleados_tipos_nominas", [](db::TableDataset& t) {
        t.field("tno_codigo", FieldKind::Text, 4).asUpper().withCaption("Codigo");
        db::chain(t.beforePost, copiarTipoNomina);
    });
    RegistrarReglasMaestro("transacciones_empleados", reglasTransaccionesEmpleados);
    RegistrarReglasMaestro("nominas", reglasAcumulados);

    // A code that payroll rows name is in use.
    const QStringList tno = {"cia_codigo", "tno_codigo"};
    // Each entry gives a referring table and its columns that hold the key. A new table that
    // stores tno_codigo has to be added here too, or its rows will not count as a use of the code.
    RegistrarReferencias("tipos_nominas", {{"empleados", tno},
                                           {"empleados_tipos_nominas", tno},
                                           {"tipos_transacciones_nominas", tno},
                                           {"tipos_nominas_periodos", tno},
                                           {"nominas", tno},
                                           {"nomina_historico", tno},
                                           {"horas_trabajadas", tno},
                                           {"empleados_prestamos", tno}});
    const QStringList ttr = {"cia_codigo", "ttr_codigo"};
    RegistrarReferencias("tipos_transacciones", {{"equivalencias_transacciones", ttr},
                                                 {"tipos_transacciones_cuentas", ttr},
                                                 {"tipos_transacciones_nominas", ttr},
                                                 {"transacciones_empleados", ttr},
                                                 {"nominas", ttr},
                                                 {"nomina_historico", ttr},
                                                 {"empleados_prestamos", ttr}});
    RegistrarReferencias("areas", {{"departamentos", {"cia_codigo", "are_codigo"}},
                                   {"empleados", {"cia_codigo", "are_codigo"}}});
    // A department is identified together with its area, so the same dep_codigo under another area
    // is a different department and does not count as a use of this one.
    RegistrarReferencias("departamentos",
                         {{"secciones", {"cia_codigo", "are_codigo", "dep_codigo"}},
                          {"empleados", {"cia_codigo", "are_codigo", "dep_codigo"}}});
    RegistrarReferencias("secciones",
                         {{"empleados", {"cia_codigo", "are_codigo", "dep_codigo", "sec_codigo"}}});
    RegistrarReferencias("posiciones", {{"empleados", {"cia_codigo", "pos_codigo"}}});
    RegistrarReferencias("horarios", {{"empleados", {"cia_codigo", "hor_codigo"}}});
    // The employee holds this code under another column name, emp_codigo_segmed, so the columns
    // correspond to the key by position and not by name.
    RegistrarReferencias("tabla_seguro_medico", {{"empleados", {"cia_codigo", "emp_codigo_segmed"}}});
    const QStringList emp = {"cia_codigo", "emp_codigo"};
    // Dependants and the employee's payroll types are absent on purpose: the afterDelete rule of
    // "empleados" removes them with the employee, whereas the rows listed here are records that
    // must keep their employee.
    RegistrarReferencias("empleados", {{"transacciones_empleados", emp},
                                       {"nominas", emp},
                                       {"nomina_historico", emp},
                                       {"horas_trabajadas", emp},
                                       {"empleados_prestamos", emp}});
    const QStringList cat = {"cia_codigo", "cat_codigo"};
    // "departamentos" appears twice because it holds two accounts, and either one is enough to
    // make the account count as used.
    RegistrarReferencias("catalogo_cuentas", {{"tipos_nominas", cat},
                                              {"tipos_transacciones", cat},
                                              {"tipos_transacciones_cuentas", cat},
                                              {"departamentos", {"cia_codigo", "cat_sueldo"}},
                                              {"departamentos", {"cia_codigo", "cat_cxc"}},
                                              {"empleados", cat}});
}
