/*
 * Produces the payroll sheet from one set of options, in a horizontal layout with one row per
 * employee or a vertical one with one row per payroll line. TFrepNomina checks the screen and
 * fills the options; ReporteNomina picks the layout, has the matching data builder read the lines
 * through lineasRepNom, and passes the rows to the layout function. The sort in lineasRepNom and
 * the keys from clavesRepNom must follow the same levels, because groups and employee rows are
 * closed when a key changes. Bad input and empty results leave as db::Error, so a returned report
 * has rows.
 */
#include "payroll/reports/urepnomina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "payroll/nomina_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"

namespace {

const QString kRepNomSinRegistros = QStringLiteral("No se encontraron registros. Por favor verifíque.");
const QString kRepNomSinTransacciones = QStringLiteral("No se han definido Transacciones.");
// Shared by the headings, the amounts and the slot columns of the data, so the three always have
// the same number of slots.
constexpr int kRepNomSlots = 11;
constexpr double kRepNomFila = 4.2;

// Halves go away from zero: 0.125 becomes 12.5, then 13, then 0.13, and -0.125 becomes -0.13.
double redondear2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The grouping levels in the order of the sort, each with its key column and captions.
struct NivelRepNom {
    QString grupo;     // group name
    QString clave;     // key column of the rows
    QString codigo;    // code column
    QString nombre;    // description column
    QString cabecera;  // header caption; empty for none
    QString pie;       // footer caption
};

QList<NivelRepNom> nivelesRepNom(const OpcionesReporteNomina& o, bool vertical)
{
    // The list runs from the outermost level to the innermost, and the groups are added in this
    // order. The switches are independent, so a level may be missing in between: location and
    // section alone give a section group directly inside the location. The location gets a heading
    // caption in the vertical layout alone; an empty caption tells the horizontal layout to leave
    // the heading out.
    QList<NivelRepNom> n;
    if (o.incluirLocalidad)
        n << NivelRepNom{"grpLocalidad", "k_loc", "loc_codigo", "loc_descripcion",
                         vertical ? "Localidad:" : QString(),
                         vertical ? "Total Localidad" : "Total"};
    if (o.incluirArea)
        n << NivelRepNom{"grpArea", "k_are", "are_codigo", "are_descripcion", "Area:",
                         "Total Area"};
    if (o.incluirDepartamento)
        n << NivelRepNom{"grpDepartamento", "k_dep", "dep_codigo", "dep_descripcion", "Depto:",
                         "Total Depto"};
    if (o.incluirSeccion)
        n << NivelRepNom{"grpSeccion", "k_sec", "sec_codigo", "sec_descripcion", "Seccion:",
                         "Total Seccion"};
    return n;
}

// An area, department or section is optional on the employee: the lines of employees without
// one print under the level above, with no empty heading and no total of their own.
void ocultarGrupoSinCodigo(report::Report& r, report::Group& g, const NivelRepNom& nv)
{
    for (report::Band* b : {&g.header(), &g.footer()}) {
        // The visibility set at layout time is kept, so a band that was hidden then is not brought
        // back by a row that has a code.
        const bool visible = b->isVisible();
        // The handler runs while the report prints, long after this function has returned. It
        // therefore copies the column name and the band pointer, and refers to the report itself,
        // which lives on the heap and keeps its address when its unique_ptr is moved out to the
        // caller.
        b->onBeforePrint([&r, b, visible, codigo = nv.codigo] {
            b->setVisible(visible && !r.value(codigo).toString().trimmed().isEmpty());
        });
    }
}

QString columnaOrden(OpcionesReporteNomina::Orden o)
{
    // Codigo, and a value outside the list, leave the switch and sort by employee code.
    switch (o) {
    case OpcionesReporteNomina::Orden::Nombres: return "emp.emp_nombres";
    case OpcionesReporteNomina::Orden::Apellidos: return "emp.emp_apellidos";
    case OpcionesReporteNomina::Orden::Cedula: return "emp.emp_cedula";
    case OpcionesReporteNomina::Orden::FechaIngreso: return "emp.emp_fecha_ingreso";
    case OpcionesReporteNomina::Orden::Codigo: break;
    }
    return OrdenCodigoEmpleado("nom.emp_codigo");
}

// The payroll lines of the options, in the order of the report, each handed to porLinea as it
// is read; none found stops the report.
void lineasRepNom(db::Connection& c, const OpcionesReporteNomina& o,
                  const std::function<void(const db::Cursor&)>& porLinea)
{
    using O = OpcionesReporteNomina;
    // Normal and Regalia both read the current table and are told apart further down by nom_tipo.
    // The name is joined into the SQL as text, which works because it is one of two literals.
    const QString tabla = o.clase == O::Clase::Historico ? "nomina_historico" : "nominas";
    CriteriosReporte q(c, "nom.cia_codigo", gs_cia_codigo);
    // Company, payroll type, employee, location and transaction type are matched by equality, so a
    // payroll line lacking one of them is dropped. Area, department and section come from left
    // joins, with coalesce turning a missing description into empty text. The column names matter
    // as well as their order, because the data builders read the cursor by name.
    q.select("select nom.tno_codigo, nom.loc_codigo, nom.are_codigo, nom.dep_codigo,\n"
             "       nom.sec_codigo, nom.emp_codigo, nom.nom_periodo, nom.nom_fecha_inicio,\n"
             "       nom.nom_fecha_fin, nom.nom_monto, cia.cia_slogan,\n"
             "       tno.tno_descripcion, emp.emp_nombres, emp.emp_apellidos, emp.emp_sueldo,\n"
             "       emp.emp_cuenta_banco, loc.loc_descripcion,\n"
             "       coalesce(are.are_descripcion, '') as are_descripcion,\n"
             "       coalesce(dep.dep_descripcion, '') as dep_descripcion,\n"
             "       coalesce(sec.sec_descripcion, '') as sec_descripcion, ttr.ttr_descripcion,\n"
             "       ttr.ttr_orden, ttr.ttr_origen")
        // Area, department and section are optional on the employee: one without them is
        // listed under an empty group.
        .from(tabla + " nom"
              " left join areas are on are.cia_codigo = nom.cia_codigo"
              " and are.are_codigo = nom.are_codigo"
              " left join departamentos dep on dep.cia_codigo = nom.cia_codigo"
              " and dep.are_codigo = nom.are_codigo and dep.dep_codigo = nom.dep_codigo"
              " left join secciones sec on sec.cia_codigo = nom.cia_codigo"
              " and sec.are_codigo = nom.are_codigo and sec.dep_codigo = nom.dep_codigo"
              " and sec.sec_codigo = nom.sec_codigo")
        .from("companias cia")
        .from("tipos_nominas tno")
        .from("empleados emp")
        .from("localidades loc")
        .from("tipos_transacciones ttr")
        .where("cia.cia_codigo = nom.cia_codigo")
        .where("tno.cia_codigo = nom.cia_codigo and tno.tno_codigo = nom.tno_codigo")
        .where("emp.cia_codigo = nom.cia_codigo and emp.emp_codigo = nom.emp_codigo")
        .where("loc.cia_codigo = nom.cia_codigo and loc.loc_codigo = nom.loc_codigo")
        .where("ttr.cia_codigo = nom.cia_codigo and ttr.ttr_codigo = nom.ttr_codigo")
        .igual("nom.tno_codigo", o.tno_codigo);
    // A period number wins over the dates. Without one, a line must lie wholly inside the range:
    // for 1 to 31 March, a line of 16 to 31 March is taken and one of 25 March to 7 April is not.
    if (o.periodo > 0) {
        q.where("nom.nom_periodo = :periodo").bind("periodo", o.periodo);
    } else {
        q.where("nom.nom_fecha_inicio >= :inicio and nom.nom_fecha_fin <= :fin")
            .bind("inicio", o.inicio)
            .bind("fin", o.fin);
    }
    // The year compared is that of the start date in both cases above, so a period search needs
    // the start date as well.
    q.where("nom.nom_ano = :ano").bind("ano", o.inicio.year());
    q.igual("nom.emp_codigo", o.emp_codigo)
        .igual("nom.are_codigo", o.are_codigo)
        .igual("nom.dep_codigo", o.dep_codigo)
        .igual("nom.sec_codigo", o.sec_codigo)
        .igual("nom.pos_codigo", o.pos_codigo);
    // A location makes the division irrelevant. The division is looked at when the location is
    // blank, and then stands for the locations that belong to it.
    if (!o.loc_codigo.trimmed().isEmpty()) {
        q.igual("nom.loc_codigo", o.loc_codigo);
    } else if (!o.div_codigo.trimmed().isEmpty()) {
        q.where("nom.loc_codigo in (select l.loc_codigo from localidades l"
                " where l.cia_codigo = nom.cia_codigo and l.div_codigo = :div)")
            .bind("div", o.div_codigo.trimmed());
    }
    // History lines are taken with kind N, the same as normal payroll; R is asked for by Regalia
    // alone.
    q.where("nom.nom_tipo = :tipo").bind("tipo", o.clase == O::Clase::Regalia ? "R" : "N");
    // The two forms complement each other: a line with no mark for payment by cheque counts as
    // electronic, which is why that side needs the coalesce. A plain comparison with null would
    // drop such lines from both lists.
    if (o.pago == O::Pago::Electronico)
        q.where("coalesce(nom.emp_pago_cheque, 'N') <> 'S'");
    else if (o.pago == O::Pago::Cheque)
        q.where("nom.emp_pago_cheque = 'S'");
    if (o.tipoEmpleado == O::TipoEmp::Fijos) q.where("nom.emp_tipo = 'F'");
    else if (o.tipoEmpleado == O::TipoEmp::Temporales) q.where("nom.emp_tipo = 'T'");
    // Transaction types that do not affect the payroll are left out of the sheet and so of its
    // totals. Regalia asks for a second mark on top of this one.
    q.where("ttr.ttr_afecta_nomina = 'S'");
    if (o.clase == O::Clase::Regalia) q.where("ttr.ttr_afecta_regalia = 'S'");

    // These columns must follow the levels used in clavesRepNom. A department brings location and
    // area into the sort even if those are not ticked, because its key contains them; otherwise
    // rows of one department could lie apart and print as several groups. The section is added on
    // its own, as it may be ticked without the others.
    QStringList orden = {"nom.tno_codigo"};
    // Without area or department the empty group sorts first on both engines.
    const QString area = "coalesce(nom.are_codigo, '')", depto = "coalesce(nom.dep_codigo, '')";
    if (o.incluirDepartamento) orden << "nom.loc_codigo" << area << depto;
    else if (o.incluirArea) orden << "nom.loc_codigo" << area;
    else if (o.incluirLocalidad) orden << "nom.loc_codigo";
    if (o.incluirSeccion) orden << "coalesce(nom.sec_codigo, '')";
    // The employee code after the chosen key keeps each employee's lines together when two
    // employees share names or a hire date.
    orden << columnaOrden(o.orden) << OrdenCodigoEmpleado("nom.emp_codigo") << "ttr.ttr_orden"
          << "nom.ttr_codigo";
    q.orden(orden.join(", "));
    // The count comes back after the lines have been handed over, so the callback may already have
    // built its rows; with a count of zero it has never been called and the error replaces an
    // empty sheet.
    if (q.consulta().forEach(porLinea) == 0) throw db::Error(kRepNomSinRegistros);
}

// Group keys made of the sort columns up to each level, so a group never spans two of the
// level above it.
QStringList clavesRepNom(const db::Cursor& r, const OpcionesReporteNomina& o)
{
    const QString loc = r.str("loc_codigo"), are = r.str("are_codigo"),
                  dep = r.str("dep_codigo"), sec = r.str("sec_codigo");
    // The key grows level by level, and each level takes a copy before the next is added. With
    // just the department ticked, location 01, area A and department 10 give 01 for the location,
    // 01|A for the area and 01|A|10 for the department, writing the separator as a bar. A level
    // that is not ticked repeats the key above it, so here the section key is also 01|A|10.
    QString base;
    if (o.incluirDepartamento || o.incluirArea || o.incluirLocalidad) base = loc;
    const QString kLoc = base;
    if (o.incluirDepartamento || o.incluirArea) base += '\x1f' + are;
    const QString kAre = base;
    if (o.incluirDepartamento) base += '\x1f' + dep;
    const QString kDep = base;
    if (o.incluirSeccion) base += '\x1f' + sec;
    const QString kSec = base;
    // Callers use this list by position: type, location, area, department, section, employee. The
    // employee key includes the levels above, so someone with lines in two departments is kept as
    // two when that level is ticked.
    return {r.str("tno_codigo"), kLoc, kAre, kDep, kSec,
            kSec + '\x1f' + r.str("emp_codigo")};
}

// The slot headings of the types enabled for the payroll type: slot 1 to 11 by the order read
// as text; a later type of the same order takes the heading.
QStringList titulosRepNom(db::Connection& c, const OpcionesReporteNomina& o)
{
    // The join limits the headings to the types enabled for the payroll type in the options, not
    // to those that happen to have lines, so an enabled type gets its column even when nobody was
    // paid by it.
    QString sql =
        "select t.ttr_orden, t.ttr_abreviatura from tipos_transacciones t"
        " join tipos_transacciones_nominas n on n.cia_codigo = t.cia_codigo"
        " and n.ttr_codigo = t.ttr_codigo"
        " where t.cia_codigo = :cia and n.tno_codigo = :tno";
    if (o.clase == OpcionesReporteNomina::Clase::Regalia) sql += " and t.ttr_afecta_regalia = 'S'";
    sql += " order by t.ttr_orden, t.ttr_codigo";
    db::Query q(c, sql);
    q.bind("cia", gs_cia_codigo).bind("tno", o.tno_codigo.trimmed());
    QStringList t;
    // The list is filled with empty titles first, so it can be addressed by slot number, and a
    // slot still empty at the end is later left out of the sheet.
    for (int i = 0; i < kRepNomSlots; ++i) t << QString();
    // forEach counts the types it read, including one whose order, such as 12, matches no slot.
    // The error below therefore means that no type is enabled, not that no heading was found.
    const qsizetype n = q.forEach([&t](const db::Cursor& r) {
        const QString ord = r.str(0).trimmed();
        for (int i = 1; i <= kRepNomSlots; ++i)
            if (ord == QString::number(i)) t[i - 1] = r.str(1);
    });
    if (n == 0) throw db::Error(kRepNomSinTransacciones);
    return t;
}

int slotRepNom(const QString& orden)
{
    // The comparison is between texts after trimming: 3 gives slot 3, while 12 and 03 both give 0,
    // which means no slot. The result starts at 1, so callers subtract one for the array.
    const QString ord = orden.trimmed();
    for (int i = 1; i <= kRepNomSlots; ++i)
        if (ord == QString::number(i)) return i;
    return 0;
}

QString textoPago(OpcionesReporteNomina::Pago p)
{
    switch (p) {
    case OpcionesReporteNomina::Pago::Electronico: return "Electrónico";
    case OpcionesReporteNomina::Pago::Cheque: return "Cheque";
    case OpcionesReporteNomina::Pago::Todos: break;
    }
    return "Todos";
}

// Page header shared by both layouts: the company's name, the location's (and the slogan), date,
// time, page, user.
void cabeceraRepNom(report::Report& r, const OpcionesReporteNomina& o, const QString& compania,
                    bool conSlogan)
{
    // The middle block starts at 40 and is 80 narrower than the page, which leaves 40 on each side
    // for date and time on the left and page and user on the right.
    const double ancho = r.page().bodyWidth();
    report::Band& b = r.pageHeader();
    // The slogan adds a line, so the height goes from 16.2 to 20.2. The horizontal layout places
    // its column headings at this height and then raises it.
    b.setHeight(conSlogan ? 16 + kRepNomFila : 12 + kRepNomFila);
    b.label(compania, "lblCompania").at(40, 0).size(ancho - 80, 5).alignCenter().bold();
    b.field("loc_descripcion", "dbtLocalidad").at(40, 5).size(ancho - 80, kRepNomFila).alignCenter();
    if (conSlogan)
        b.field("cia_slogan", "dbtSlogan").at(40, 5 + kRepNomFila).size(ancho - 80, kRepNomFila)
            .alignCenter();
    b.label("Fecha:", "lblFecha").at(0, 0).size(12, kRepNomFila);
    b.system(report::SystemValue::PrintDate, "sysFecha").at(13, 0).size(25, kRepNomFila);
    b.label("Hora:", "lblHora").at(0, kRepNomFila).size(12, kRepNomFila);
    b.system(report::SystemValue::PrintTime, "sysHora").at(13, kRepNomFila).size(25, kRepNomFila);
    b.label("Pag.:", "lblPagina").at(ancho - 30, 0).size(12, kRepNomFila);
    b.system(report::SystemValue::PageNumber, "sysPagina")
        .at(ancho - 15, 0)
        .size(15, kRepNomFila)
        .alignRight();
    // The same switch that prints the slogan prints the user, so the vertical layout shows
    // neither. Its data has no cia_slogan column, so turning the switch on there would need that
    // column first.
    if (conSlogan)
        b.label(o.usuario, "lblUsuario").at(ancho - 30, kRepNomFila).size(30, kRepNomFila).alignRight();
}

// The payroll-type header: kind, payment form, name, period and dates.
void cabeceraTipoRepNom(report::Band& h, const OpcionesReporteNomina& o, double ancho,
                        bool horizontal)
{
    double y = 0;
    // The horizontal extras stand at the sides of the line that carries the payroll type's name,
    // so y does not advance after them.
    if (horizontal) {
        if (o.clase == OpcionesReporteNomina::Clase::Historico)
            h.label("Histórico", "lblHistorico").at(0, y).size(30, kRepNomFila).bold();
        h.label("Forma de Pago: " + textoPago(o.pago), "lblFormaPago")
            .at(ancho - 70, y)
            .size(70, kRepNomFila)
            .alignRight();
    }
    h.field("tno_descripcion", "dbttno_descripcion").at(40, y).size(ancho - 80, 5).alignCenter().bold();
    y += 5;
    // Centres the period block, reckoned as 150 wide, under the name.
    const double x = ancho / 2 - 75;
    h.label("Periodo:", "lblPeriodo").at(x, y).size(16, kRepNomFila);
    h.field("nom_periodo", "dbtnom_periodo").at(x + 16, y).size(14, kRepNomFila);
    h.label("Desde:", "lblDesde").at(x + 34, y).size(14, kRepNomFila);
    h.field("nom_fecha_inicio", "dbtnom_fecha_inicio").at(x + 48, y).size(24, kRepNomFila)
        .setFormat("dd/mm/yyyy");
    h.label("Hasta:", "lblHasta").at(x + 76, y).size(14, kRepNomFila);
    h.field("nom_fecha_fin", "dbtnom_fecha_fin").at(x + 90, y).size(24, kRepNomFila)
        .setFormat("dd/mm/yyyy");
    if (horizontal && o.clase == OpcionesReporteNomina::Clase::Regalia)
        h.label("Nomina de Regalia", "lblRegalia").at(x + 118, y).size(40, kRepNomFila).bold();
    y += kRepNomFila + 1;
    // The height ends right below the last line, at 5 + 4.2 + 1 = 10.2. The vertical layout reads
    // it back to know where its column headings start.
    h.setHeight(y);
}

// ---- horizontal ----

// One row per employee of a group: the amounts of the slots, deductions and net, summed as the
// employee's lines come one after another.
report::Data datosHorizontalRepNom(db::Connection& c, const OpcionesReporteNomina& o)
{
    // The order of these names is the order in which the values are put together below: the 22
    // leading columns in v, then the slots, then the three totals. A column added in one place
    // must be added at the same position in the other.
    QStringList cols = {"k_tno", "k_loc", "k_are", "k_dep", "k_sec", "tno_codigo",
                        "tno_descripcion", "cia_slogan", "loc_codigo", "loc_descripcion",
                        "are_codigo", "are_descripcion", "dep_codigo", "dep_descripcion",
                        "sec_codigo", "sec_descripcion", "nom_periodo", "nom_fecha_inicio",
                        "nom_fecha_fin", "emp_codigo", "emp_nombre", "emp_sueldo"};
    for (int i = 1; i <= kRepNomSlots; ++i) cols << "slot" + QString::number(i);
    cols << "total_ingresos" << "total_desctos" << "neto";
    report::Data datos(cols);
    QStringList k;       // the key of the employee being summed
    QVariantList v;      // his row's leading columns, from his first line
    double slot[kRepNomSlots] = {};
    double ingresos = 0, desctos = 0, neto = 0;
    // Finishes the employee being summed by adding his slots and totals to the leading columns. An
    // empty v means that no line has been read yet, which is the case on the first call.
    auto cerrar = [&] {
        if (v.isEmpty()) return;
        for (double x : slot) v << x;
        v << ingresos << desctos << neto;
        datos.addRow(v);
    };
    lineasRepNom(c, o, [&](const db::Cursor& l) {
        QStringList kl = clavesRepNom(l, o);
        // The whole key list is compared, so a change of payroll type, group or employee starts a
        // new row. This relies on the sort: an employee whose lines were scattered would get
        // several rows. The period is not part of the key, so over a range of dates his lines from
        // several periods add up in one row.
        if (v.isEmpty() || kl != k) {
            cerrar();
            k = std::move(kl);
            std::fill(std::begin(slot), std::end(slot), 0.0);
            ingresos = desctos = neto = 0;
            QString codigo = l.str("emp_codigo");
            // The account travels inside the code's text, which is why the layout widens that
            // column from 22 to 42 when it is asked for.
            if (o.cuentaBanco) codigo += "  " + l.str("emp_cuenta_banco");
            v = {k[0], k[1], k[2], k[3], k[4], l.str("tno_codigo"),
                 l.str("tno_descripcion"), l.str("cia_slogan"), l.str("loc_codigo"),
                 l.str("loc_descripcion"), l.str("are_codigo"), l.str("are_descripcion"),
                 l.str("dep_codigo"), l.str("dep_descripcion"), l.str("sec_codigo"),
                 l.str("sec_descripcion"), l.value("nom_periodo"),
                 l.value("nom_fecha_inicio"), l.value("nom_fecha_fin"), codigo,
                 QString(l.str("emp_nombres") + ' ' + l.str("emp_apellidos")),
                 l.dbl("emp_sueldo")};
        }
        const double m = l.dbl("nom_monto");
        const int s = slotRepNom(l.str("ttr_orden"));
        // The slot takes the amount as it is, without a sign for deductions. A line without a slot
        // still goes into the totals below, so the printed slots need not add up to them.
        if (s > 0) slot[s - 1] += m;
        const QString origen = l.str("ttr_origen").trimmed();
        if (origen == "I") {
            neto += m;
            ingresos += m;
        } else if (origen == "D") {
            neto -= m;
            desctos += m;
        }
    });
    // The loop closes an employee when the next one appears, so the last one has to be closed
    // here.
    cerrar();
    return datos;
}

std::unique_ptr<report::Report> horizontalRepNom(const report::Data& datos,
                                                 const QStringList& titulos,
                                                 const OpcionesReporteNomina& o,
                                                 const QString& compania)
{
    auto r = std::make_unique<report::Report>("repPaginaGrande");
    r->setDocumentName("Reporte de Nomina");
    r->page().legal().setLandscape(true).setMargins(6.35);
    r->setPreviewMaximized(true);
    const double ancho = r->page().bodyWidth();
    cabeceraRepNom(*r, o, compania, true);

    // Every column within the page: the fixed ones first, the slots with a heading sharing what
    // is left (a slot without one takes no room), then gross, deductions and net.
    const double anchoTotal = 22;
    // Code and name take 78 without the account and 86 with it; the salary adds 20 if asked for,
    // and the three totals take 66.
    const double fijas = (o.cuentaBanco ? 42.0 : 22.0) + (o.cuentaBanco ? 44.0 : 56.0) +
                         (o.sueldoMensual ? 20.0 : 0.0) + 3 * anchoTotal;
    int visibles = 0;
    for (const QString& t : titulos) visibles += t.isEmpty() ? 0 : 1;
    // The columns are laid one millimetre apart (ArmarColumnas).
    const int separaciones = (o.sueldoMensual ? 3 : 2) + visibles + 3 - 1;
    // On a body 340 wide with no extras, 8 headed slots leave 340 - 144 - 12 = 184, or 23 each,
    // which is cut to 19. With 11 slots there is 340 - 144 - 15 = 181, or about 16.5 each. The
    // test for zero avoids a division by zero when no type has a slot.
    const double anchoSlot =
        visibles == 0 ? 0 : std::min(19.0, (ancho - fijas - separaciones) / visibles);
    QList<ColumnaReporte> columnas = {
        {"Codigo", "emp_codigo", o.cuentaBanco ? 42.0 : 22.0, {}},
        {"Nombre Empleado", "emp_nombre", o.cuentaBanco ? 44.0 : 56.0, {}}};
    if (o.sueldoMensual)
        columnas << ColumnaReporte{"Sueldo Mensual", "emp_sueldo", 20, report::kMascaraMonto};
    // The loop goes by slot number and not by visible position, so with headings in 1 and 4 the
    // columns are tied to slot1 and slot4.
    for (int i = 1; i <= kRepNomSlots; ++i)
        if (!titulos[i - 1].isEmpty())
            columnas << ColumnaReporte{titulos[i - 1], "slot" + QString::number(i), anchoSlot,
                                       report::kMascaraMonto};
    columnas << ColumnaReporte{"Total Ingresos", "total_ingresos", anchoTotal, report::kMascaraMonto}
             << ColumnaReporte{"Total Desctos", "total_desctos", anchoTotal, report::kMascaraMonto}
             << ColumnaReporte{"Neto", "neto", anchoTotal, report::kMascaraMonto};
    QStringList sumas;
    // A format marks an amount column, so the salary is totalled too when it is shown. The three
    // closing columns always have one, so the list is not empty and its first entry is the
    // leftmost amount.
    for (const ColumnaReporte& c : columnas)
        if (!c.formato.isEmpty()) sumas << c.campo;

    // Column headings at the foot of the page header.
    report::Band& ph = r->pageHeader();
    // The headings go below what cabeceraRepNom laid out, and the band's height is raised
    // afterwards to take them in. In the page header they are repeated on each page.
    const double yTit = ph.height();
    double x = 0;
    int n = 0;
    for (const ColumnaReporte& c : columnas) {
        report::Element& t = ph.label(c.titulo, "lblColumna" + QString::number(++n));
        t.at(x, yTit).size(c.ancho, kRepNomFila).bold().setFont("Arial", 7);
        if (!c.formato.isEmpty()) t.alignRight();
        // The step of one more than the width matches the gap counted in separaciones; a different
        // step would shift the headings away from their columns.
        x += c.ancho + 1;  // over the column it heads
    }
    ph.line(0, yTit + kRepNomFila + 0.5, ancho, yTit + kRepNomFila + 0.5, "linTitulos");
    ph.setHeight(yTit + kRepNomFila + 1.5);

    report::Group& gt = r->addGroup("grpTipoNomina", "k_tno");
    // The outermost group, added before the others so that they nest inside it, starts each
    // payroll type on its own page.
    gt.setNewPage(true);
    cabeceraTipoRepNom(gt.header(), o, ancho, true);

    // Lays out one total line for a footer or the summary. Its element names are built from the
    // band's name, so setName must come before the call or two bands could end up with equal
    // names. An empty grupo means a grand total.
    auto lineaTotal = [&](report::Band& b, const QString& caption, const QString& campoNombre,
                          const QString& grupo) {
        b.setHeight(kRepNomFila + 2);
        b.label(caption, "lbl" + b.name()).at(0, 1).size(24, kRepNomFila).bold().setFont("Arial", 7);
        if (!campoNombre.isEmpty())
            b.field(campoNombre, "dbt" + b.name()).at(24, 1).size(40, kRepNomFila).bold()
                .setFont("Arial", 7);
        report::Element& cnt = b.calc(report::CalcKind::Count, "emp_codigo",
                                      "cnt" + (grupo.isEmpty() ? QString("Total") : grupo));
        // Caption, name and count end at x 76, before the first amount, which starts at 80, or at
        // 88 with the bank account. The rows are one per employee and group, so an employee in two
        // departments adds two to the total of the payroll type.
        cnt.at(64, 1).size(12, kRepNomFila).setFormat("##0").alignRight().bold().setFont("Arial", 7);
        if (!grupo.isEmpty()) cnt.setReset(report::ResetOn::Group, grupo);
        for (const QString& s : sumas) {
            report::Element& e = TotalColumna(b, columnas, s, report::kMascaraMonto, grupo);
            e.setFont("Arial", 7);
            e.bold();
            // Keeps the horizontal place that lines the total up with its column and moves it down
            // level with the caption.
            e.at(e.x(), 1);
        }
        b.line(PosicionColumna(columnas, sumas.value(0)), 0.5, ancho, 0.5, "lin" + b.name());
    };

    const QList<NivelRepNom> niveles = nivelesRepNom(o, false);
    for (const NivelRepNom& nv : niveles) {
        report::Group& g = r->addGroup(nv.grupo, nv.clave);
        // The location's name is printed in the page header and not in a group heading, so a new
        // location has to start a new page.
        if (nv.grupo == "grpLocalidad") g.setNewPage(true);
        if (!nv.cabecera.isEmpty()) {
            g.header().setHeight(kRepNomFila + 1);
            g.header().label(nv.cabecera, "lbl" + nv.grupo).at(0, 0.5).size(14, kRepNomFila).bold();
            g.header().field(nv.codigo, "dbt" + nv.codigo).at(14, 0.5).size(14, kRepNomFila).bold();
            g.header().field(nv.nombre, "dbt" + nv.nombre).at(30, 0.5).size(80, kRepNomFila).bold();
        } else {
            g.header().setHeight(0);
        }
        g.footer().setName("pie" + nv.grupo);
        ocultarGrupoSinCodigo(*r, g, nv);
    }
    // Footers print innermost first; they are laid out once each group exists.
    for (const NivelRepNom& nv : niveles) {
        report::Group* g = r->group(nv.grupo);
        lineaTotal(g->footer(), nv.pie, nv.nombre, nv.grupo);
    }
    gt.footer().setName("pieTipoNomina");
    lineaTotal(gt.footer(), "Total", "tno_descripcion", "grpTipoNomina");

    report::Band& d = r->detail();
    ArmarColumnas(d, columnas);
    // The font is set on the elements that ArmarColumnas has just created, so this loop must come
    // after it. The size matches the headings and totals.
    for (const auto& e : d.elements()) e->setFont("Arial", 7);

    report::Band& s = r->summary();
    // The name is given first because lineaTotal builds the names of its elements from it.
    s.setName("sumTotalGeneral");
    lineaTotal(s, "Total General", {}, {});
    // The signature lines leave room below the grand total. They start at x 20, 130 and 240, each
    // 70 long, so the last one ends at 310.
    const double yf = 22;
    const QStringList firmas = {"Realizado Por", "Revisado Por", "Autorizado Por"};
    for (int i = 0; i < firmas.size(); ++i) {
        const double xf = 20 + i * 110;
        s.line(xf, yf, xf + 70, yf, "linFirma" + QString::number(i + 1));
        s.label(firmas[i], "lblFirma" + QString::number(i + 1)).at(xf, yf + 1).size(70, kRepNomFila)
            .alignCenter();
    }
    // lineaTotal has set this band to the height of one total line; the height is raised after
    // that call so that the signatures fit.
    s.setHeight(yf + kRepNomFila + 2);
    r->setData(datos);
    return r;
}

// ---- vertical ----

// One row per payroll line, its amount as income or deduction, built as the lines are read.
report::Data datosVerticalRepNom(db::Connection& c, const OpcionesReporteNomina& o)
{
    // The values in addRow follow this order, one for each name. k_emp is kept here because
    // employees are a group in this layout, while in the horizontal one each is already a row.
    const QStringList cols = {"k_tno", "k_loc", "k_are", "k_dep", "k_sec", "k_emp",
                              "tno_descripcion", "loc_codigo", "loc_descripcion", "are_codigo",
                              "are_descripcion", "dep_codigo", "dep_descripcion", "sec_codigo",
                              "sec_descripcion", "nom_periodo", "nom_fecha_inicio",
                              "nom_fecha_fin", "emp_codigo", "emp_nombre", "ttr_descripcion",
                              "ingreso", "deduccion", "neto"};
    report::Data datos(cols);
    lineasRepNom(c, o, [&](const db::Cursor& l) {
        const QStringList k = clavesRepNom(l, o);
        // Each amount is rounded before it is added up, so the totals agree with the printed
        // lines: 10.126 twice prints as 10.13 and 10.13 and adds up to 20.26, where the raw sum
        // would give 20.25.
        const double m = redondear2(l.dbl("nom_monto"));
        const bool ingreso = l.str("ttr_origen").trimmed() == "I";
        // The column that does not apply gets a null value instead of zero, while neto carries the
        // sign. An income of 500 gives 500, null, 500 and a deduction of 80 gives null, 80, -80,
        // so the sum of neto is 420.
        datos.addRow({k[0], k[1], k[2], k[3], k[4], k[5], l.str("tno_descripcion"),
                      l.str("loc_codigo"), l.str("loc_descripcion"), l.str("are_codigo"),
                      l.str("are_descripcion"), l.str("dep_codigo"), l.str("dep_descripcion"),
                      l.str("sec_codigo"), l.str("sec_descripcion"), l.value("nom_periodo"),
                      l.value("nom_fecha_inicio"), l.value("nom_fecha_fin"),
                      l.str("emp_codigo"), QString(l.str("emp_nombres") + ' ' + l.str("emp_apellidos")),
                      l.str("ttr_descripcion"), ingreso ? QVariant(m) : QVariant(),
                      ingreso ? QVariant() : QVariant(m), ingreso ? m : -m});
    });
    return datos;
}

std::unique_ptr<report::Report> verticalRepNom(const report::Data& datos,
                                               const OpcionesReporteNomina& o,
                                               const QString& compania)
{
    auto r = std::make_unique<report::Report>("ppReport1");
    r->setDocumentName("Reporte de Nomina");
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    const double ancho = r->page().bodyWidth();
    cabeceraRepNom(*r, o, compania, false);

    // The first column has a title but no field, because the employee is printed in his group
    // heading; it keeps the transactions indented by 25. The two text columns together take 110,
    // which is where the rules above the totals begin.
    const QList<ColumnaReporte> columnas = {{"Empleado", QString(), 25, {}},
                                            {"Transaccion", "ttr_descripcion", 85, {}},
                                            {"Ingresos", "ingreso", 30, report::kMascaraMonto},
                                            {"Deducciones", "deduccion", 30, report::kMascaraMonto},
                                            {"Neto", "neto", 30, report::kMascaraMonto}};
    report::Group& gt = r->addGroup("grpTipoNomina", "k_tno");
    gt.setNewPage(true);
    cabeceraTipoRepNom(gt.header(), o, ancho, false);
    {
        report::Band& h = gt.header();
        // The headings are added to the payroll type's header, below the period at 10.2, and not
        // to the page header as in the horizontal layout.
        const double y = h.height();
        double x = 0;
        int n = 0;
        for (const ColumnaReporte& c : columnas) {
            report::Element& t = h.label(c.titulo, "lblColumna" + QString::number(++n));
            t.at(x, y).size(c.ancho, kRepNomFila).bold();
            if (!c.formato.isEmpty()) t.alignRight();
            x += c.ancho;
        }
        h.line(0, y + kRepNomFila + 0.5, ancho, y + kRepNomFila + 0.5, "linTitulos");
        h.setHeight(y + kRepNomFila + 1.5);
    }
    // Works like lineaTotal, but without a count, since the rows are payroll lines and not
    // employees. Here too the band must be named before the call.
    auto totales = [&](report::Band& b, const QString& caption, const QString& campoNombre,
                       const QString& grupo) {
        b.setHeight(kRepNomFila + 2);
        b.label(caption, "lbl" + b.name()).at(25, 1).size(30, kRepNomFila).bold();
        if (!campoNombre.isEmpty())
            b.field(campoNombre, "dbt" + b.name()).at(55, 1).size(55, kRepNomFila).bold();
        for (const char* campo : {"ingreso", "deduccion", "neto"}) {
            report::Element& e = TotalColumna(b, columnas, campo, report::kMascaraMonto, grupo);
            e.at(e.x(), 1);
        }
        b.line(110, 0.5, ancho, 0.5, "lin" + b.name());
    };
    const QList<NivelRepNom> niveles = nivelesRepNom(o, true);
    for (const NivelRepNom& nv : niveles) {
        report::Group& g = r->addGroup(nv.grupo, nv.clave);
        g.header().setHeight(kRepNomFila + 1);
        g.header().label(nv.cabecera, "lbl" + nv.grupo).at(0, 0.5).size(18, kRepNomFila).bold();
        g.header().field(nv.codigo, "dbt" + nv.codigo).at(18, 0.5).size(14, kRepNomFila).bold();
        g.header().field(nv.nombre, "dbt" + nv.nombre).at(34, 0.5).size(80, kRepNomFila).bold();
        g.footer().setName("pie" + nv.grupo);
        // Hides the heading and the total line of a level when the row has no code for it, so both
        // must belong to the group by then.
        ocultarGrupoSinCodigo(*r, g, nv);
    }
    // Added last and so the innermost group. Its key contains the ticked levels above, so an
    // employee listed under two of them gets a heading and a total in each.
    report::Group& ge = r->addGroup("grpEmpleado", "k_emp");
    ge.header().setHeight(kRepNomFila + 0.5);
    ge.header().field("emp_codigo", "dbtemp_codigo").at(0, 0.5).size(25, kRepNomFila).bold();
    ge.header().field("emp_nombre", "dbtemp_nombre").at(25, 0.5).size(85, kRepNomFila).bold();
    ge.footer().setName("pieEmpleado");
    // No caption and no name are passed: the group's own heading already identifies the employee,
    // so the line shows his three sums.
    totales(ge.footer(), QString(), QString(), "grpEmpleado");
    for (const NivelRepNom& nv : niveles)
        totales(r->group(nv.grupo)->footer(), nv.pie, nv.nombre, nv.grupo);
    gt.footer().setName("pieTipoNomina");
    totales(gt.footer(), "Total", "tno_descripcion", "grpTipoNomina");

    ArmarColumnas(r->detail(), columnas);
    report::Band& s = r->summary();
    // The vertical sheet closes with a double rule under the amounts and has no grand total; the
    // last figures are those of the payroll type.
    s.setHeight(4);
    s.line(110, 1, ancho, 1, "linDoble1");
    s.line(110, 2, ancho, 2, "linDoble2");
    r->setData(datos);
    return r;
}

}  // namespace

// Errors raised while reading, for no lines or no enabled types, pass through to the caller, who
// otherwise receives ownership of a report already filled with its rows.
std::unique_ptr<report::Report> ReporteNomina(db::Connection& c, const OpcionesReporteNomina& o)
{
    // Slot headings are read before the lines: a horizontal sheet without enabled types has
    // nothing to lay out.
    const QString compania = NombreCompaniaNomina(c, gs_cia_codigo);
    // The vertical layout prints a transaction's description on each line, so it needs no slot
    // headings and works for a payroll type with no enabled types.
    if (!o.horizontal) return verticalRepNom(datosVerticalRepNom(c, o), o, compania);
    const QStringList titulos = titulosRepNom(c, o);
    return horizontalRepNom(datosHorizontalRepNom(c, o), titulos, o, compania);
}

// ---- screen ----

TFrepNomina::TFrepNomina(QWidget* parent) : TFRepCriterios("FrepNomina", "Reporte de Nomina", parent)
{
    edittno_codigo = codigoCriterio("Nomina", "edittno_codigo", editTipoNomina, "editTipoNomina",
                                    [](const QString& t) { return BuscarTipoNomina(t); });
    editnom_ano = campos().edit("Año", "editnom_ano", {.width = 60, .maxLength = 4});
    editnom_periodo = campos().edit("Periodo", "editnom_periodo", {.width = 60, .maxLength = 4});
    editnom_fecha_inicio = campos().date("Fecha Inicio", "editnom_fecha_inicio");
    editnom_fecha_fin = campos().date("Fecha Fin", "editnom_fecha_fin");
    editloc_codigo = criterioLocalidad(editLocalidad);
    editdiv_codigo = codigoCriterio("División", "editdiv_codigo", editdivision, "editdivision",
                                    [](const QString& d) { return BuscarDivision(d); });
    editare_codigo = codigoCriterio("Area", "editare_codigo", editArea, "editArea", [](const QString& a) {
        const QString n = BuscarArea(a);
        return n;
    });
    // The lookup reads the area field each time it runs, so the department is searched under the
    // area typed by then; the section below does the same with both levels.
    editdep_codigo = codigoCriterio("Departamento", "editdep_codigo", editDepartamento,
                                    "editDepartamento", [this](const QString& d) {
                                        return BuscarDepartamento(editare_codigo->text().trimmed(), d);
                                    });
    editsec_codigo = codigoCriterio("Seccion", "editsec_codigo", editSeccion, "editSeccion",
                                    [this](const QString& s) {
                                        return BuscarSeccion(editare_codigo->text().trimmed(),
                                                             editdep_codigo->text().trimmed(), s);
                                    });
    editpos_codigo = codigoCriterio("Posicion", "editpos_codigo", editPosicion, "editPosicion",
                                    [](const QString& p) { return BuscarPosicion(p); });
    editemp_codigo = codigoCriterio("Empleado", "editemp_codigo", editempleado, "editempleado",
                                    [](const QString& e) { return BuscarEmpleado(e); });
    cbemp_tipo = campos().combo("Tipo Empleados", "cbemp_tipo", {"Todos", "Fijos", "Temporales"});
    cbemp_tipo->setCurrentIndex(0);
    // Two boxes a row and the order's choices wrapped: the screen fits a 1366x768 window.
    cbLocalidad = casilla("Incluir Localidad", "cbLocalidad", false);
    cbArea = casillaAlLado("Incluir Area", "cbArea", false);
    cbDepartamento = casilla("Incluir Departamento", "cbDepartamento", true);
    cbSeccion = casillaAlLado("Incluir Seccion", "cbSeccion", false);
    cbSueldoMensual = casilla("Incluir Sueldo Mensual", "cbSueldoMensual", false);
    cbCuentaBanco = casillaAlLado("Incluir Cuenta Banco", "cbCuentaBanco", false);
    // The chosen index of this group, and of the payment and order groups below, is cast straight
    // to an enum in generarReporte. Reordering the texts without the enum would select a different
    // payroll while the screen looked right.
    opciones("rgTipoNomina", QString(), {"Nomina Normal", "Nomina de Regalia", "Histórico"}, 0,
             2);
    opciones("rgFormaPago", "Forma de Pago", {"Todos", "Electrónico", "Cheque"}, 0);
    // The last argument preselects the second choice, so the sheet is horizontal unless the user
    // changes it.
    opciones("rgFormato", "Formato", {"Vertical", "Horizontal"}, 1);
    opciones("rgOrden", "Orden", {"Codigo", "Nombres", "Apellidos", "Cedula", "Fecha Ingreso"}, 0,
             3);
    // The handler captures the form, so it must not outlive it; the destructor removes it.
    ui::onExit(editnom_periodo, [this] { editnom_periodoExit(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(640, 580);
}

TFrepNomina::~TFrepNomina()
{
    // Runs before the base classes destroy the child widgets. A change of focus during that
    // teardown could otherwise call editnom_periodoExit on a form that is half gone.
    ui::dropExitHandlers(this);
}

void TFrepNomina::FormActivate()
{
    if (gs_cia_codigo.trimmed().isEmpty())
        ui::informar("No ha seleccionado ninguna compañía. Por favor verifique.");
    cbemp_tipo->setCurrentIndex(0);
}

void TFrepNomina::editnom_periodoExit()
{
    // The dates are cleared before anything is checked. If the period then turns out wrong or
    // unknown, no dates of an earlier period remain, and generarReporte refuses to run with blank
    // ones.
    editnom_fecha_inicio->clear();
    editnom_fecha_fin->clear();
    const QString per = editnom_periodo->text().trimmed();
    // A blank period is allowed and gives no message: the user can type the dates by hand and list
    // by range.
    if (per.isEmpty()) return;
    if (edittno_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un tipo de Nomina.");
        edittno_codigo->setFocus();
        return;
    }
    bool okAno = false, okPer = false;
    const int ano = editnom_ano->text().trimmed().toInt(&okAno);
    const int periodo = per.toInt(&okPer);
    if (!okAno || !okPer) {
        ui::informar("Número no válido.");
        editnom_periodo->setFocus();
        return;
    }
    // Type, year and period together identify the dates. When nothing is found the focus returns
    // to the period, with both dates left blank.
    const QList<db::Row> p = BuscarPeriodoNomina(edittno_codigo->text().trimmed(), ano, periodo, {});
    if (p.isEmpty()) {
        editnom_periodo->setFocus();
        return;
    }
    // The first row found supplies both dates, so they always belong to the same period.
    editnom_fecha_inicio->setDate(p.first().date("tno_fecha_inicio"));
    editnom_fecha_fin->setDate(p.first().date("tno_fecha_fin"));
}

std::unique_ptr<report::Report> TFrepNomina::generarReporte()
{
    // Moves the focus to the field at fault and throws, so it never returns; the code after each
    // check can rely on the value being good.
    auto rechazo = [](QWidget* w, const QString& texto) {
        w->setFocus();
        throw db::Error(texto);
    };
    if (editnom_ano->text().trimmed().isEmpty()) rechazo(editnom_ano, "Debe especificar un año");
    if (editnom_fecha_inicio->isBlank())
        rechazo(editnom_fecha_inicio, "Debe especificar una fecha de inicio.");
    if (editnom_fecha_fin->isBlank()) rechazo(editnom_fecha_fin, "Debe especificar una fecha de fin.");
    bool ok = false;
    // toInt gives 0 for text that is not a number, so abc, 0 and -5 are all refused.
    if (editnom_ano->text().trimmed().toInt(&ok) <= 0 || !ok)
        rechazo(editnom_ano, "Número no válido.");
    OpcionesReporteNomina o;
    const QString per = editnom_periodo->text().trimmed();
    // A blank period leaves the options' own default in place, and lineasRepNom goes by the dates
    // when the period is not above zero. A typed 0 is refused here instead of being taken as a
    // request for the range.
    if (!per.isEmpty()) {
        o.periodo = per.toInt(&ok);
        if (!ok || o.periodo <= 0) rechazo(editnom_periodo, "Número no válido.");
    }
    o.inicio = editnom_fecha_inicio->date();
    o.fin = editnom_fecha_fin->date();
    // A field that is not blank may still hold no valid date, so this is checked apart from the
    // blank test above.
    if (!o.inicio.isValid()) rechazo(editnom_fecha_inicio, "Fecha no válida.");
    if (!o.fin.isValid()) rechazo(editnom_fecha_fin, "Fecha no válida.");
    o.tno_codigo = edittno_codigo->text().trimmed();
    o.loc_codigo = editloc_codigo->text().trimmed();
    o.div_codigo = editdiv_codigo->text().trimmed();
    o.are_codigo = editare_codigo->text().trimmed();
    o.dep_codigo = editdep_codigo->text().trimmed();
    o.sec_codigo = editsec_codigo->text().trimmed();
    o.pos_codigo = editpos_codigo->text().trimmed();
    o.emp_codigo = editemp_codigo->text().trimmed();
    o.tipoEmpleado = static_cast<OpcionesReporteNomina::TipoEmp>(std::max(0, cbemp_tipo->currentIndex()));
    o.clase = static_cast<OpcionesReporteNomina::Clase>(std::max(0, opcion("rgTipoNomina")));
    o.pago = static_cast<OpcionesReporteNomina::Pago>(std::max(0, opcion("rgFormaPago")));
    o.horizontal = opcion("rgFormato") != 0;
    o.orden = static_cast<OpcionesReporteNomina::Orden>(std::max(0, opcion("rgOrden")));
    o.incluirLocalidad = cbLocalidad->isChecked();
    o.incluirArea = cbArea->isChecked();
    o.incluirDepartamento = cbDepartamento->isChecked();
    o.incluirSeccion = cbSeccion->isChecked();
    o.sueldoMensual = cbSueldoMensual->isChecked();
    o.cuentaBanco = cbCuentaBanco->isChecked();
    // Goes into the options so that the layout code does not read the global; the horizontal page
    // header prints it.
    o.usuario = gs_usr_codigo;
    return ReporteNomina(fdatamodulo->principal(), o);
}
