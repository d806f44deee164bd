/*
 * Prints the pay slips of one payroll type and period in one of three layouts, from criteria
 * entered on a screen. The screen checks its boxes and packs them into an OpcionesVolantesPago,
 * from which a grouped slip, a detailed slip or a summary is chosen. All three read through one
 * function that walks the sorted payroll lines and calls back once per employee; the callback adds
 * rows to a report::Data, and the bands are laid out afterwards over those column names. Slip and
 * summary share one net calculation, so they agree. Rejected input and an empty result both leave
 * as db::Error.
 */
#include "payroll/reports/urepvolantespago.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "payroll/nomina_reglas.h"
#include "payroll/netonomina.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"

namespace {

// Thrown when the criteria match no payroll line, so no blank report is built.
const QString kVolSinRegistros = QStringLiteral("No se encontraron registros. Por favor verifique.");
// Slips print in a fixed-pitch face so their columns line up; the printer's draft face of
// 12 characters per inch is the same face at 10 points.
const QString kVolFuente = QStringLiteral("Courier New");
// Height of a text line and also the step between stacked lines. Most vertical positions below
// derive from it, but some, such as the signature line of the slip, are fixed numbers and do not
// move with it.
constexpr double kVolFila = 4.2;

// Rounds to two decimals, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
// Used for amounts shown on a line; the employee's net goes through num::redondearMonto instead.
double centavos(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The net of the employee's lines by the payroll's net rule, rounded once.
double netoEmpleadoVolante(const QList<db::Row>& lineas)
{
    // The sum stays unrounded until the end. Rounding inside the loop would let small fractions of
    // several lines drift away from what is paid.
    double neto = 0;
    for (const db::Row& l : lineas) neto += NetoLineaNomina(l.str("ttr_origen"), l.dbl("nom_monto"));
    return num::redondearMonto(neto);
}

// Gives the leading sort key of the query. Codigo leaves the switch and gets the employee code
// ordering, and so would any value outside the enumeration, so the query always has a valid key.
QString columnaOrdenVol(OpcionesVolantesPago::Orden o)
{
    switch (o) {
    case OpcionesVolantesPago::Orden::Nombres: return "emp.emp_nombres";
    case OpcionesVolantesPago::Orden::Apellidos: return "emp.emp_apellidos";
    case OpcionesVolantesPago::Orden::Cedula: return "emp.emp_cedula";
    case OpcionesVolantesPago::Orden::FechaIngreso: return "emp.emp_fecha_ingreso";
    case OpcionesVolantesPago::Orden::Codigo: break;
    }
    return OrdenCodigoEmpleado("nom.emp_codigo");
}

// Each employee's lines, in the order of the slips, handed to porEmpleado once his last one is
// read: only one employee's lines are kept at a time. None found stops the report.
void empleadosVolantes(db::Connection& c, const OpcionesVolantesPago& o,
                       const std::function<void(const QList<db::Row>&)>& porEmpleado)
{
    // An employee's net is later summed from the rows read here and nothing else, so a criterion
    // that narrows the transactions also narrows the net that is printed.
    CriteriosReporte q(c, "nom.cia_codigo", gs_cia_codigo);
    // The two subqueries on transacciones_empleados give null when the employee has no such
    // recurring transaction, and balanceVolante relies on that. They must match at most one row
    // per company, transaction and employee. Apart from area and department the tables are joined
    // by plain equality, so a line whose location or transaction type is not found drops out. The
    // exists clause also drops lines of an employee not assigned to that payroll type. A
    // transaction type with a null ttr_afecta_nomina counts as 'N', so it appears only when
    // porNomina is false.
    q.select("select nom.emp_codigo, nom.tno_codigo, nom.ttr_codigo, nom.nom_monto,\n"
             "       nom.nom_fecha_inicio, nom.nom_fecha_fin, nom.htr_normales,\n"
             "       nom.htr_extras, nom.htr_extraordinarias, nom.htr_feriadas,\n"
             "       par.par_constante_salario, tno.tno_descripcion, emp.emp_nombres,\n"
             "       emp.emp_apellidos, emp.emp_sueldo, emp.emp_cuenta_banco,\n"
             "       loc.loc_descripcion, coalesce(are.are_descripcion, '') as are_descripcion,\n"
             "       coalesce(dep.dep_descripcion, '') as dep_descripcion,\n"
             "       ttr.ttr_descripcion, ttr.ttr_abreviatura, ttr.ttr_orden, ttr.ttr_origen,\n"
             "       (select tem.tem_monto_cuota from transacciones_empleados tem\n"
             "         where tem.cia_codigo = nom.cia_codigo and tem.ttr_codigo = nom.ttr_codigo\n"
             "           and tem.emp_codigo = nom.emp_codigo) as tem_monto_cuota,\n"
             "       (select tem.tem_balance from transacciones_empleados tem\n"
             "         where tem.cia_codigo = nom.cia_codigo and tem.ttr_codigo = nom.ttr_codigo\n"
             "           and tem.emp_codigo = nom.emp_codigo) as tem_balance")
        // Area and department are optional on the employee: one without them is on his slip.
        .from("nominas nom"
              " left join areas are on are.cia_codigo = nom.cia_codigo"
              " and are.are_codigo = nom.are_codigo"
              " left join departamentos dep on dep.cia_codigo = nom.cia_codigo"
              " and dep.are_codigo = nom.are_codigo and dep.dep_codigo = nom.dep_codigo")
        .from("parametros_nom par")
        .from("tipos_nominas tno")
        .from("empleados emp")
        .from("localidades loc")
        .from("tipos_transacciones ttr")
        .where("par.cia_codigo = nom.cia_codigo")
        .where("tno.cia_codigo = nom.cia_codigo and tno.tno_codigo = nom.tno_codigo")
        .where("emp.cia_codigo = nom.cia_codigo and emp.emp_codigo = nom.emp_codigo")
        .where("loc.cia_codigo = nom.cia_codigo and loc.loc_codigo = nom.loc_codigo")
        .where("ttr.cia_codigo = nom.cia_codigo and ttr.ttr_codigo = nom.ttr_codigo")
        .where("exists (select 1 from empleados_tipos_nominas etn where etn.cia_codigo ="
               " nom.cia_codigo and etn.emp_codigo = nom.emp_codigo and etn.tno_codigo ="
               " nom.tno_codigo)")
        .where("nom.tno_codigo = :vol_tno")
        .bind("vol_tno", o.tno_codigo.trimmed())
        .where("nom.nom_periodo = :vol_per")
        .bind("vol_per", o.periodo)
        .where("nom.nom_ano = :vol_ano")
        .bind("vol_ano", o.ano)
        .igual("nom.emp_codigo", o.emp_codigo)
        .igual("nom.loc_codigo", o.loc_codigo)
        .igual("nom.are_codigo", o.are_codigo)
        .igual("nom.dep_codigo", o.dep_codigo)
        .igual("nom.sec_codigo", o.sec_codigo)
        .igual("nom.pos_codigo", o.pos_codigo)
        .igual("nom.ttr_codigo", o.ttr_codigo)
        .where("nom.nom_tipo = :vol_tipo")
        .bind("vol_tipo", o.regalia ? "R" : "N")
        .where("coalesce(ttr.ttr_afecta_nomina, 'N') = :vol_afecta")
        .bind("vol_afecta", o.porNomina ? "S" : "N");
    // The employee code after the chosen key keeps each slip's lines together.
    q.orden(columnaOrdenVol(o.orden) + ", " + OrdenCodigoEmpleado("nom.emp_codigo") +
            ", ttr.ttr_orden, nom.ttr_codigo");
    // Lines of the employee being read. A change of code means the previous employee is complete,
    // which holds only because the query sorts by employee code right after the chosen key.
    // Without it two employees with the same first names would have their lines interleaved by
    // ttr_orden and would be handed over in pieces.
    QList<db::Row> suyas;
    const qsizetype n = q.consulta().forEach([&](const db::Cursor& l) {
        // On the first row the list is empty, so nothing is handed over yet and first() is not
        // called on an empty list.
        if (!suyas.isEmpty() && l.str("emp_codigo") != suyas.first().str("emp_codigo")) {
            porEmpleado(suyas);
            suyas.clear();
        }
        suyas << l.row();
    });
    // Must come before the last hand-over: with no rows the list is empty, and the callbacks take
    // lineas.first() without checking.
    if (n == 0) throw db::Error(kVolSinRegistros);
    // The loop hands an employee over only when the next one begins, so the last one is still
    // pending here.
    porEmpleado(suyas);
}

// Puts the surnames first, followed by a comma, only when the slips are sorted by surname, so the
// printed name follows the sort key. The other orders print first names and then surnames.
QString nombreVolante(const db::Row& r, const OpcionesVolantesPago& o)
{
    if (o.orden == OpcionesVolantesPago::Orden::Apellidos)
        return r.str("emp_apellidos") + ", " + r.str("emp_nombres");
    return r.str("emp_nombres") + ' ' + r.str("emp_apellidos");
}

// Balance left on the employee's recurring transaction after a deduction; null when none is
// shown.
QVariant balanceVolante(const db::Row& r)
{
    // A missing recurring transaction, or an instalment of zero or less, leaves the balance column
    // blank rather than showing 0.00.
    if (r.isNull("tem_monto_cuota") || r.dbl("tem_monto_cuota") <= 0) return {};
    const double bal = r.dbl("tem_balance");
    const double m = r.dbl("nom_monto");
    // The stored balance less this deduction, never below zero: 1000 with a deduction of 250 shows
    // 750, while 200 with a deduction of 250 shows 0. A stored balance of zero or less is returned
    // unchanged on the last line.
    if (bal > 0) return m > bal ? 0.0 : centavos(bal - m);
    return bal;
}

// Columns of the slip's data, in the order in which slipVolantes passes the values to addRow. The
// match is by position, so a column added or moved here needs the same change there; the bands
// then find the columns by these names.
const QStringList kVolColumnas = {
    "emp_codigo", "emp_nombre", "emp_cuenta_banco", "tno_codigo", "tno_descripcion",
    "loc_descripcion", "are_descripcion", "dep_descripcion", "nom_fecha_inicio", "nom_fecha_fin",
    "sueldo_hora", "h_normales", "h_35", "h_100", "h_total", "descripcion", "ingreso",
    "deduccion", "balance", "neto"};

// The slip's page header (the company's name on top, the location's under it) and employee
// header, common to both slips.
void cabeceraVolante(report::Report& r, const OpcionesVolantesPago& o, const QString& compania,
                     bool horas, bool balance)
{
    // The width is read from the page, so paper size and margins must be set before this function
    // is called.
    const double ancho = r.page().bodyWidth();
    report::Band& p = r.pageHeader();
    p.label(compania, "lblCompania").at(40, 0).size(ancho - 80, 6).alignCenter()
        .setFont(report::Font{.family = kVolFuente, .size = 12, .bold = true});
    p.label("Fecha:", "lblFecha").at(0, 0).size(14, kVolFila);
    p.system(report::SystemValue::PrintDate, "sysFecha").at(14, 0).size(24, kVolFila);
    p.label("Hora:", "lblHora").at(0, kVolFila).size(14, kVolFila);
    p.system(report::SystemValue::PrintTime, "sysHora").at(14, kVolFila).size(24, kVolFila);
    p.label("Pag.:", "lblPagina").at(ancho - 30, 0).size(14, kVolFila);
    p.system(report::SystemValue::PageNumber, "sysPagina").at(ancho - 15, 0).size(15, kVolFila)
        .alignRight();
    // From here y runs down the page header: location at 6.5, payroll type at 10.7, title and
    // dates at 14.9. The band height is taken from the last y, 14.9 + 4.2 + 1 = 20.1, so a line
    // added in between also makes the band taller.
    double y = 6.5;
    p.field("loc_descripcion", "dbtLocalidad").at(40, y).size(ancho - 80, kVolFila).alignCenter();
    y += kVolFila;
    p.field("tno_descripcion", "dbttno_descripcion").at(40, y).size(ancho - 80, kVolFila).alignCenter();
    y += kVolFila;
    p.label("Volante de Pago", "lblVolante").at(0, y).size(50, kVolFila).bold();
    p.label("Desde:", "lblDesde").at(60, y).size(14, kVolFila);
    p.field("nom_fecha_inicio", "dbtDesde").at(74, y).size(24, kVolFila).setFormat("dd/mm/yyyy");
    p.label("Hasta:", "lblHasta").at(102, y).size(14, kVolFila);
    p.field("nom_fecha_fin", "dbtHasta").at(116, y).size(24, kVolFila).setFormat("dd/mm/yyyy");
    if (o.regalia) p.label("Nomina de Regalia", "lblRegalia").at(ancho - 50, y).size(50, kVolFila).bold();
    p.setHeight(y + kVolFila + 1);

    // Starts a new page and a new header whenever the employee code changes. It needs an
    // employee's rows to be adjacent, which the order of empleadosVolantes ensures.
    report::Group& ge = r.addGroup("grpEmpleado", "emp_codigo");
    ge.setNewPage(true);
    report::Band& h = ge.header();
    y = 0;
    h.label("Area:", "lblArea").at(0, y).size(14, kVolFila);
    h.field("are_descripcion", "dbtArea").at(14, y).size(70, kVolFila);
    h.label("Departamento:", "lblDepartamento").at(90, y).size(30, kVolFila);
    h.field("dep_descripcion", "dbtDepartamento").at(120, y).size(80, kVolFila);
    y += kVolFila;
    h.field("emp_codigo", "dbtemp_codigo").at(0, y).size(25, kVolFila).bold();
    h.field("emp_nombre", "dbtemp_nombre").at(25, y).size(100, kVolFila).bold();
    h.label("No. Cuenta:", "lblCuenta").at(130, y).size(24, kVolFila);
    h.field("emp_cuenta_banco", "dbtCuenta").at(154, y).size(48, kVolFila);
    y += kVolFila + 1;
    // The hours block is optional and pushes down what follows: the transaction titles sit at 9.4
    // without it and at 9.4 + 9.4 = 18.8 with it.
    if (horas) {
        const QList<QPair<QString, QString>> bloque = {{"Sueldo por Hora", "sueldo_hora"},
                                                      {"Horas Nomales", "h_normales"},
                                                      {"Horas 35%", "h_35"},
                                                      {"Horas 100%", "h_100"},
                                                      {"Total Horas", "h_total"}};
        double x = 0;
        // Five columns 38 wide, spaced 40 apart, with the caption above its value. The second item
        // of a pair is both the data column and the suffix of the element names, so it must be one
        // of kVolColumnas.
        for (const auto& [titulo, campo] : bloque) {
            h.label(titulo, "lbl" + campo).at(x, y).size(38, kVolFila).alignRight();
            h.field(campo, "dbt" + campo).at(x, y + kVolFila).size(38, kVolFila).alignRight()
                .setFormat(report::kMascaraMonto);
            x += 40;
        }
        y += 2 * kVolFila + 1;
    }
    h.label("Transacciones", "lblTransacciones").at(0, y).size(80, kVolFila).bold();
    h.label("Ingresos", "lblIngresos").at(85, y).size(35, kVolFila).bold().alignRight();
    h.label("Deducciones", "lblDeducciones").at(122, y).size(35, kVolFila).bold().alignRight();
    // The caption follows the same flag as the balance field of the detail band, so neither prints
    // without the other.
    if (balance) h.label("Balance", "lblBalance").at(160, y).size(40, kVolFila).bold().alignRight();
    y += kVolFila;
    h.line(0, y + 0.3, ancho, y + 0.3, "linTitulos");
    h.setHeight(y + 1);
    // Sets the face on the whole band at once, so it has to stay after the last element is added;
    // anything added later would keep the default font. Drawn lines carry no text and are skipped.
    for (const auto& e : h.elements())
        if (e->kind() != report::ElementKind::Line) e->setFont(kVolFuente, 10);

    report::Band& f = ge.footer();
    f.setHeight(24);
    f.line(85, 0.5, 157, 0.5, "linTotales");
    // Adds up the earnings column as printed and starts again at each employee. These totals sum
    // amounts already rounded per line, while the net is rounded once, so their difference need
    // not match the net to the last cent.
    f.calc(report::CalcKind::Sum, "ingreso", "calcIngresos").at(85, 1).size(35, kVolFila)
        .setFormat(report::kMascaraMonto).alignRight().setReset(report::ResetOn::Group, "grpEmpleado");
    f.calc(report::CalcKind::Sum, "deduccion", "calcDeducciones").at(122, 1).size(35, kVolFila)
        .setFormat(report::kMascaraMonto).alignRight().setReset(report::ResetOn::Group, "grpEmpleado");
    f.label("Total a Pagar", "lblTotalPagar").at(60, 1 + kVolFila + 1).size(40, kVolFila).bold();
    // The employee's net, the same on each of his rows: the footer reads his last one.
    f.field("neto", "dbtNeto").at(122, 1 + kVolFila + 1).size(35, kVolFila).setFormat(report::kMascaraMonto)
        .alignRight().bold();
    f.line(0, 20, 70, 20, "linRecibido");
    f.label("Recibido Por", "lblRecibido").at(0, 20.5).size(70, kVolFila).alignCenter();
    for (const auto& e : f.elements())
        if (e->kind() != report::ElementKind::Line) e->setFont(kVolFuente, 10);
}

// Builds the slip in its two forms. With agrupado the transactions are merged by order number;
// without it there is one row per payroll line. Rows are gathered first, so an empty selection
// throws before any layout work.
std::unique_ptr<report::Report> slipVolantes(db::Connection& c, const OpcionesVolantesPago& o,
                                             bool agrupado)
{
    report::Data datos(kVolColumnas);
    // The grouped slip shows neither hours nor balances, whatever the options say: a merged line
    // may cover several transactions and has no single balance.
    const bool horas = !agrupado && o.detalleHoras;
    const bool conBalance = !agrupado && o.balances;
    empleadosVolantes(c, o, [&](const QList<db::Row>& lineas) {
        // Employee data, salary and hours are taken from the first line alone. The hours are not
        // summed over the lines, so they are expected to be the same on all of an employee's
        // lines.
        const db::Row& p = lineas.first();
        const QString emp = p.str("emp_codigo");
        const double constante = p.dbl("par_constante_salario");
        // The salary divided by the payroll's constant and then by 8: 20000 with a constant of 24
        // gives 833.33, then 104.17. A constant of zero gives 0 instead of dividing by zero.
        const double hora = constante == 0 ? 0.0 : centavos(p.dbl("emp_sueldo") / constante / 8);
        const double hn = p.dbl("htr_normales"), h35 = p.dbl("htr_extras");
        const double h100 = p.dbl("htr_extraordinarias") + p.dbl("htr_feriadas");
        // "Total a Pagar" is what the employee is paid: the net of the lines by the payroll's
        // one net rule, rounded once, as the transfer file and the cheque request pay it. The
        // lines still show their own rounded amounts.
        const double neto = netoEmpleadoVolante(lineas);
        // Adds one printed line. The employee's data and net are repeated on every row because the
        // page header, group header and group footer read them from the rows, not from a separate
        // source. A null QVariant marks an amount that does not apply to the line.
        auto fila = [&](const QString& descripcion, const QVariant& ingreso,
                        const QVariant& deduccion, const QVariant& balance) {
            datos.addRow({emp, nombreVolante(p, o), p.str("emp_cuenta_banco"), p.str("tno_codigo"),
                          p.str("tno_descripcion"), p.str("loc_descripcion"),
                          p.str("are_descripcion"), p.str("dep_descripcion"),
                          p.value("nom_fecha_inicio"), p.value("nom_fecha_fin"), hora, hn, h35,
                          h100, hn + h35 + h100, descripcion, ingreso, deduccion, balance, neto});
        };
        if (!agrupado) {
            // Every line shows the amount it pays, the hourly salary line included: the amount
            // generated is what the employee is paid.
            for (const db::Row& l : lineas) {
                // Rounded for print only: two earnings of 10.004 show as 10.00 each and total
                // 20.00 in the footer, while the net above was added up from the unrounded
                // amounts.
                const double m = centavos(l.dbl("nom_monto"));
                // Only origin "I" is an earning; any other origin goes to the deductions column.
                // Balances are looked at for deductions alone.
                if (l.str("ttr_origen").trimmed() == "I")
                    fila(l.str("ttr_descripcion"), m, QVariant(), QVariant());
                else
                    fila(l.str("ttr_descripcion"), QVariant(), m,
                         conBalance ? balanceVolante(l) : QVariant());
            }
        } else {
            // One line per order group, earnings and deductions each under their own caption:
            // types that share an order number are summed, a type without one stands alone.
            struct Grupo {
                // Identity of the group: earning or deduction plus order number, or plus
                // transaction code when there is no order.
                QString clave;
                QString titulo;
                bool ingreso = false;
                // Sum of the group, kept rounded to two decimals after each addition.
                double monto = 0;
            };
            // A list and not a map, because the order of first appearance is the order of
            // printing.
            QList<Grupo> grupos;
            for (const db::Row& l : lineas) {
                const bool ingreso = l.str("ttr_origen").trimmed() == "I";
                const QString orden = l.str("ttr_orden").trimmed();
                // An order that is empty or "0" counts as no order; otherwise all such types would
                // be merged into one line.
                const bool conOrden = !orden.isEmpty() && orden != "0";
                // Fields are joined by a control character. An earning with order 3 gets I,
                // separator, 3; an earning without order and with code 3 gets I, separator,
                // separator, 3. The doubled separator keeps a transaction code from being taken
                // for an equal order number, and the letter keeps earnings and deductions with the
                // same order apart.
                const QString clave =
                    QString(ingreso ? "I" : "D") + '\x1f' +
                    (conOrden ? orden : QString('\x1f' + l.str("ttr_codigo").trimmed()));
                auto g = std::find_if(grupos.begin(), grupos.end(),
                                      [&](const Grupo& x) { return x.clave == clave; });
                if (g == grupos.end()) {
                    grupos << Grupo{clave, QString(), ingreso};
                    // Appending may move the list's storage and invalidate the iterator, so it is
                    // taken again from the new end.
                    g = grupos.end() - 1;
                }
                // Types sharing an order print under the last one's abbreviation.
                const QString abrev = l.str("ttr_abreviatura").trimmed();
                // Overwritten by each line of the group, which is how the last one's text wins. A
                // type without an abbreviation gives its description instead.
                g->titulo = abrev.isEmpty() ? l.str("ttr_descripcion").trimmed() : abrev;
                g->monto = centavos(g->monto + l.dbl("nom_monto"));
            }
            // Earnings first, then deductions, each in the order the lines came.
            for (bool ingresos : {true, false})
                for (const Grupo& g : grupos)
                    if (g.ingreso == ingresos)
                        fila(g.titulo, ingresos ? QVariant(g.monto) : QVariant(),
                             ingresos ? QVariant() : QVariant(g.monto), QVariant());
        }
    });
    auto r = std::make_unique<report::Report>(agrupado ? "repAgrupado" : "repDetalle");
    r->setDocumentName("Volantes de Pago");
    // Has to precede cabeceraVolante, which computes its positions from the resulting body width.
    r->page().halfLetter().setMargins(6.35);
    r->setPreviewMaximized(true);
    // Receives the same two flags used when filling the rows, so header captions and detail
    // columns stay in step.
    cabeceraVolante(*r, o, NombreCompaniaNomina(c, gs_cia_codigo), horas, conBalance);
    report::Band& d = r->detail();
    d.setHeight(kVolFila);
    d.field("descripcion", "dbtDescripcion").at(0, 0).size(83, kVolFila);
    d.field("ingreso", "dbtIngreso").at(85, 0).size(35, kVolFila).setFormat(report::kMascaraMonto).alignRight();
    d.field("deduccion", "dbtDeduccion").at(122, 0).size(35, kVolFila).setFormat(report::kMascaraMonto).alignRight();
    if (conBalance)
        d.field("balance", "dbtBalance").at(160, 0).size(40, kVolFila).setFormat(report::kMascaraMonto).alignRight();
    for (const auto& e : d.elements()) e->setFont(kVolFuente, 10);
    r->setData(datos);
    return r;
}

// Builds the list that employees sign on receipt, with one row per employee and the net as on the
// slip. Names print first names first here, even when the list is sorted by surname.
std::unique_ptr<report::Report> resumenVolantes(db::Connection& c, const OpcionesVolantesPago& o)
{
    // Positional like the slip's columns: the addRow below must follow this order. The net is
    // always computed, and o.neto decides only whether it is printed.
    report::Data datos({"tno_codigo", "tno_descripcion", "loc_descripcion", "nom_fecha_inicio",
                        "nom_fecha_fin", "emp_codigo", "emp_nombre", "neto"});
    empleadosVolantes(c, o, [&](const QList<db::Row>& lineas) {
        const db::Row& p = lineas.first();
        datos.addRow({p.str("tno_codigo"), p.str("tno_descripcion"), p.str("loc_descripcion"),
                      p.value("nom_fecha_inicio"), p.value("nom_fecha_fin"), p.str("emp_codigo"),
                      QString(p.str("emp_nombres") + ' ' + p.str("emp_apellidos")),
                      netoEmpleadoVolante(lineas)});
    });
    auto r = std::make_unique<report::Report>("repResumen");
    r->setDocumentName("Volantes de Pago");
    r->page().letter().setMargins(6.35);
    const double ancho = r->page().bodyWidth();
    report::Band& p = r->pageHeader();
    p.setHeight(10);
    p.label(NombreCompaniaNomina(c, gs_cia_codigo), "lblCompania").at(40, 0).size(ancho - 80, 6)
        .alignCenter().bold();
    p.label("Fecha:", "lblFecha").at(0, 0).size(12, kVolFila);
    p.system(report::SystemValue::PrintDate, "sysFecha").at(13, 0).size(25, kVolFila);
    p.label("Hora:", "lblHora").at(0, kVolFila).size(12, kVolFila);
    p.system(report::SystemValue::PrintTime, "sysHora").at(13, kVolFila).size(25, kVolFila);
    p.label("Pag.:", "lblPagina").at(ancho - 30, 0).size(12, kVolFila);
    p.system(report::SystemValue::PageNumber, "sysPagina").at(ancho - 15, 0).size(15, kVolFila)
        .alignRight();
    // The query is bound to a single payroll type, so this group opens once and serves as the
    // title block of the list.
    report::Group& g = r->addGroup("grpTipoNomina", "tno_codigo");
    report::Band& h = g.header();
    h.field("tno_descripcion", "dbttno_descripcion").at(0, 0).size(ancho, 5).alignCenter().bold();
    h.label("Desde:", "lblDesde").at(50, 5).size(14, kVolFila);
    h.field("nom_fecha_inicio", "dbtDesde").at(64, 5).size(24, kVolFila).setFormat("dd/mm/yyyy");
    h.label("Hasta:", "lblHasta").at(92, 5).size(14, kVolFila);
    h.field("nom_fecha_fin", "dbtHasta").at(106, 5).size(24, kVolFila).setFormat("dd/mm/yyyy");
    h.field("loc_descripcion", "dbtLocalidadTipo").at(134, 5).size(60, kVolFila);
    // Top of the column titles: 5 + 4.2 + 1 = 10.2. The rule below them falls at 10.2 + 4.2 + 0.5
    // = 14.9 and the band ends at 15.9.
    const double yt = 5 + kVolFila + 1;
    h.label("CODIGO", "lblCodigo").at(0, yt).size(25, kVolFila).bold();
    h.label("NOMBRE EMPLEADO", "lblNombre").at(25, yt).size(80, kVolFila).bold();
    // Tied to the same option as the net field in the detail band; change both together. The
    // signature column keeps its place when the net is hidden.
    if (o.neto) h.label("NETO A COBRAR", "lblNeto").at(105, yt).size(35, kVolFila).bold().alignRight();
    h.label("RECIBIDO CONFORME", "lblRecibido").at(145, yt).size(55, kVolFila).bold().alignCenter();
    h.line(0, yt + kVolFila + 0.5, ancho, yt + kVolFila + 0.5, "linTitulos");
    h.setHeight(yt + kVolFila + 1.5);
    g.footer().setHeight(2);
    g.footer().line(0, 1, ancho, 1, "linCierre");
    report::Band& d = r->detail();
    // Taller than a text line, with the text set low, to leave room for a handwritten signature
    // above the line on the right.
    d.setHeight(8);
    d.field("emp_codigo", "dbtemp_codigo").at(0, 3).size(25, kVolFila);
    d.field("emp_nombre", "dbtemp_nombre").at(25, 3).size(80, kVolFila);
    if (o.neto)
        d.field("neto", "dbtNeto").at(105, 3).size(35, kVolFila).setFormat(report::kMascaraMonto).alignRight();
    d.line(145, 7, 200, 7, "linFirma");
    r->setData(datos);
    return r;
}

}  // namespace

// Grouping takes precedence over the format: with agrupar set, formato is not looked at and the
// summary cannot be reached. Only the summary uses o.neto, and only the detailed slip uses
// detalleHoras and balances.
std::unique_ptr<report::Report> ReporteVolantesPago(db::Connection& c,
                                                    const OpcionesVolantesPago& o)
{
    if (o.agrupar) return slipVolantes(c, o, true);
    if (o.formato == OpcionesVolantesPago::Formato::Detalle) return slipVolantes(c, o, false);
    return resumenVolantes(c, o);
}

// ---- screen ----

TFrepVolantesPago::TFrepVolantesPago(QWidget* parent)
    : TFRepCriterios("FrepVolantesPago", "Volantes de Pago", parent)
{
    edittno_codigo = codigoCriterio("Nomina", "edittno_codigo", editTipoNomina, "editTipoNomina",
                                    [](const QString& t) { return BuscarTipoNomina(t); });
    editnom_ano = campos().edit("Año", "editnom_ano", {.width = 60, .maxLength = 4});
    editnom_periodo = campos().edit("Periodo", "editnom_periodo", {.width = 60, .maxLength = 4});
    editnom_fecha_inicio = campos().date("Fecha Inicio", "editnom_fecha_inicio");
    editnom_fecha_fin = campos().date("Fecha Fin", "editnom_fecha_fin");
    editloc_codigo = criterioLocalidad(editLocalidad);
    editare_codigo = codigoCriterio("Area", "editare_codigo", editArea, "editArea",
                                    [](const QString& a) { return BuscarArea(a); });
    // The lookup reads the area box when it runs, not when the screen is built, so it searches
    // within the area entered at that moment. The section lookup does the same with area and
    // department.
    editdep_codigo = codigoCriterio("Depto", "editdep_codigo", editDepartamento,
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
    editTtr_Codigo = codigoCriterio("Transacción", "editTtr_Codigo", editTransaccion,
                                    "editTransaccion",
                                    [](const QString& t) { return BuscarTipoTransaccionNomina(t); });
    editTtr_Codigo->setToolTip("Elegir transacción");
    // Two boxes a row and the order's choices wrapped: the screen fits a 1366x768 window.
    cbAgrupar = casilla("Agrupar", "cbAgrupar", true);
    cbNeto = casillaAlLado("Neto Pagar", "cbNeto", false);
    cbDetalleHoras = casilla("Detalle Horas", "cbDetalleHoras", false);
    cbBalances = casillaAlLado("Balances", "cbBalances", false);
    // generarReporte reads these choices by position, so reordering the texts changes their
    // meaning there. This applies above all to the sort order, whose index is cast straight to the
    // Orden enumeration.
    opciones("rgTipoNomina", QString(), {"Nomina Normal", "Nomina de Regalia"}, 0);
    opciones("rgPorNomina", QString(), {"Por Nomina", "Por Transacciones"}, 0);
    opciones("rgOrden", "Orden", {"Codigo", "Nombres", "Apellidos", "Cedula", "Fecha Ingreso"}, 0,
             3);
    opciones("rgFormato", "Formato Reporte", {"Resumen", "Detalle"}, 1);
    // The handler captures this, so it must be removed when the screen is destroyed; the
    // destructor does that.
    ui::onExit(editnom_periodo, [this] { editnom_periodoExit(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(620, 600);
}

TFrepVolantesPago::~TFrepVolantesPago()
{
    // Runs before Qt deletes the child boxes in the base destructor, so a box losing focus during
    // teardown cannot call into a screen that is already partly destroyed.
    ui::dropExitHandlers(this);
}

void TFrepVolantesPago::FormActivate()
{
    // Only tells the user; the screen stays open and usable.
    if (gs_cia_codigo.trimmed().isEmpty())
        ui::informar("No ha seleccionado ninguna compañía. Por favor verifique.");
}

// Fills the start and end dates from the payroll type, year and period when the period box is
// left. It matters for the report, because generarReporte takes the year of its query from the
// start date.
void TFrepVolantesPago::editnom_periodoExit()
{
    // Cleared before any check, so every early return leaves blank dates instead of those of a
    // previously entered period.
    editnom_fecha_inicio->clear();
    editnom_fecha_fin->clear();
    const QString per = editnom_periodo->text().trimmed();
    if (per.isEmpty()) return;
    if (edittno_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un tipo de Nomina.");
        edittno_codigo->setFocus();
        return;
    }
    bool okAno = false, okPer = false;
    // An empty or non-numeric year fails the conversion, and is reported together with a bad
    // period in one message, with focus going back to the period.
    const int ano = editnom_ano->text().trimmed().toInt(&okAno);
    const int periodo = per.toInt(&okPer);
    if (!okAno || !okPer) {
        ui::informar("Número no válido.");
        editnom_periodo->setFocus();
        return;
    }
    const QList<db::Row> p = BuscarPeriodoNomina(edittno_codigo->text().trimmed(), ano, periodo, {});
    // No matching period: the dates stay blank and the user is returned to the box.
    if (p.isEmpty()) {
        editnom_periodo->setFocus();
        return;
    }
    editnom_fecha_inicio->setDate(p.first().date("tno_fecha_inicio"));
    editnom_fecha_fin->setDate(p.first().date("tno_fecha_fin"));
}

// Validates the boxes, copies them into the options and builds the report on the main connection.
// The first failed check ends the run, so the user sees one message at a time.
std::unique_ptr<report::Report> TFrepVolantesPago::generarReporte()
{
    // Moves the focus to the offending box and then throws. It never returns, so the code after a
    // call can rely on the checked value.
    auto rechazo = [](QWidget* w, const QString& texto) {
        w->setFocus();
        throw db::Error(texto);
    };
    const QString per = editnom_periodo->text().trimmed();
    if (per.isEmpty()) rechazo(editnom_periodo, "Debe especificar un periodo.");
    if (edittno_codigo->text().trimmed().isEmpty())
        rechazo(edittno_codigo, "Debe especificar un tipo de nomina.");
    OpcionesVolantesPago o;
    bool ok = false;
    o.periodo = per.toInt(&ok);
    // toInt gives 0 on text that is not a number, and ok tells that apart from a typed 0; both are
    // refused, as are negative periods.
    if (!ok || o.periodo <= 0) rechazo(editnom_periodo, "Número no válido.");
    const QDate inicio = editnom_fecha_inicio->date();
    if (!inicio.isValid()) rechazo(editnom_fecha_inicio, "Fecha no válida.");
    // The year comes from the start date and not from the year box, which is why a valid start
    // date is required above. The end date is not read here; the dates on the report come from the
    // payroll lines.
    o.ano = inicio.year();
    o.tno_codigo = edittno_codigo->text().trimmed();
    o.loc_codigo = editloc_codigo->text().trimmed();
    o.are_codigo = editare_codigo->text().trimmed();
    o.dep_codigo = editdep_codigo->text().trimmed();
    o.sec_codigo = editsec_codigo->text().trimmed();
    o.pos_codigo = editpos_codigo->text().trimmed();
    o.emp_codigo = editemp_codigo->text().trimmed();
    o.ttr_codigo = editTtr_Codigo->text().trimmed();
    o.regalia = opcion("rgTipoNomina") == 1;
    // Anything but the second choice counts as by payroll, including a group with nothing selected
    // if that is reported as a negative index.
    o.porNomina = opcion("rgPorNomina") != 1;
    // A negative index is raised to 0 before the cast, so the enumeration gets the first choice
    // instead of a value it does not have.
    o.orden = static_cast<OpcionesVolantesPago::Orden>(std::max(0, opcion("rgOrden")));
    o.agrupar = cbAgrupar->isChecked();
    // Only the first choice gives the summary; any other index falls to the detailed slip, the
    // screen's initial format.
    o.formato = opcion("rgFormato") == 0 ? OpcionesVolantesPago::Formato::Resumen
                                         : OpcionesVolantesPago::Formato::Detalle;
    o.neto = cbNeto->isChecked();
    o.detalleHoras = cbDetalleHoras->isChecked();
    o.balances = cbBalances->isChecked();
    return ReporteVolantesPago(fdatamodulo->principal(), o);
}
