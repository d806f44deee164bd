/*
 * Turns the filters of four criteria windows into printable payroll listings. Fields set up in a
 * constructor become conditions of a query in generarReporte; its rows go into a report::Data, and
 * groups, bands and sums are laid over them. Two windows share a base that holds payroll type,
 * year, period and dates, and fills the dates from the period. Group breaks follow the row order,
 * so the sort, the group keys and the order of the addGroup calls have to change together. Invalid
 * numbers or an empty result leave generarReporte through a db::Error.
 */
#include "payroll/reports/ureplistadosnomina.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

namespace {

const QString kLisNomSinRegistros =
    QStringLiteral("No se encontraron registros. Por favor verifique.");
const QString kLisNomNumeroNoValido = QStringLiteral("Número no válido.");
// Row height behind the band heights and field sizes of the four listings. Changing it rescales
// rows, but x positions and several small y offsets are plain numbers and have to be checked by
// hand.
constexpr double kLisNomFila = 4.5;

// Only informs: it returns nothing and closes nothing, so the window stays usable after the
// message. The blank test trims first, so a code made of spaces counts as no company.
void avisoCompaniaLisNom()
{
    if (gs_cia_codigo.trimmed().isEmpty())
        ui::informar("No ha seleccionado ninguna compañía. Por favor verifique.");
}

// A sum of a column on a band, reset with the group (empty: the whole report).
report::Element& sumaLisNom(report::Band& b, const QString& campo, const QString& nombre,
                            double x, double y, double ancho, const QString& grupo)
{
    // The element comes back by reference and stays part of the band, so a caller can go on
    // styling it or, as here, ignore the result.
    report::Element& e = b.calc(report::CalcKind::Sum, campo, nombre);
    e.at(x, y).size(ancho, kLisNomFila).setFormat(report::kMascaraMonto).alignRight().bold();
    // The reset refers to the group by its name, so grupo has to be the very string given to
    // addGroup. With an empty grupo no reset is set and the sum runs on to the end of the report.
    if (!grupo.isEmpty()) e.setReset(report::ResetOn::Group, grupo);
    return e;
}

// Counts rows where sumaLisNom adds amounts, under the same reset rule. The width is fixed at 20
// and the mask has no decimals, as a count is a whole number.
report::Element& conteoLisNom(report::Band& b, const QString& campo, const QString& nombre,
                              double x, double y, const QString& grupo)
{
    report::Element& e = b.calc(report::CalcKind::Count, campo, nombre);
    e.at(x, y).size(20, kLisNomFila).setFormat("###,##0").alignRight().bold();
    if (!grupo.isEmpty()) e.setReset(report::ResetOn::Group, grupo);
    return e;
}

// A typed whole number, or 0 when blank; a text that is not one stops the print.
int enteroLisNom(QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    // A typed 0 is refused like a negative or a text too large for an int, because callers read a
    // returned 0 as "no filter". So blank gives 0, "12" gives 12, and "0" or "abc" throws. The
    // focus moves before the throw, leaving the user on the field to correct.
    if (!ok || n <= 0) {
        e->setFocus();
        throw db::Error(kLisNomNumeroNoValido);
    }
    return n;
}

}  // namespace

// ---- the two listings of a pay period ----

TFrepPeriodoNominaBase::TFrepPeriodoNominaBase(const QString& formName, const QString& caption,
                                               QWidget* parent)
    : TFRepCriterios(formName, caption, parent)
{
    // The base constructor adds the shared fields first, so a derived window's own criteria are
    // created after them. The search lambda captures nothing, as a payroll type is looked up by
    // its text alone.
    edittno_codigo = codigoCriterio("Nomina", "edittno_codigo", editTipoNomina, "editTipoNomina",
                                    [](const QString& t) { return BuscarTipoNomina(t); });
    edittno_codigo->setMaxLength(4);
    editnom_ano = campos().edit("Año", "editnom_ano", {.width = 60, .maxLength = 4});
    // The validator is a child of its line edit, which deletes it. Its range starts at 0, so a 0
    // can be typed here and is refused later by enteroLisNom at print time.
    editnom_ano->setValidator(new QIntValidator(0, 9999, editnom_ano));
    editnom_periodo = campos().edit("Periodo", "editnom_periodo", {.width = 60, .maxLength = 3});
    editnom_periodo->setValidator(new QIntValidator(0, 999, editnom_periodo));
    editnom_fecha_inicio = campos().date("Fecha Inicio", "editnom_fecha_inicio");
    editnom_fecha_fin = campos().date("Fecha Fin", "editnom_fecha_fin");
    // Leaving the period field triggers the date lookup. By then the payroll type and year should
    // be filled in, which is why those two fields come before it.
    ui::onExit(editnom_periodo, [this] { editnom_periodoExit(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
}

TFrepPeriodoNominaBase::~TFrepPeriodoNominaBase()
{
    // The exit handler set in the constructor captures this and uses the date fields. The call
    // sits in the destructor body, which runs while the members of this class still exist.
    ui::dropExitHandlers(this);
}

void TFrepPeriodoNominaBase::FormActivate()
{
    avisoCompaniaLisNom();
}

// Replaces both dates with those of the period just typed. They end up as ordinary criteria that
// generarReporte reads, so the user can still alter them before printing.
void TFrepPeriodoNominaBase::editnom_periodoExit()
{
    // Cleared before any check, so the dates of an earlier period can't survive a blank period, a
    // missing payroll type or a failed lookup. Dates typed by hand are also lost whenever the user
    // leaves the period field.
    editnom_fecha_inicio->clear();
    editnom_fecha_fin->clear();
    const QString per = editnom_periodo->text().trimmed();
    if (per.isEmpty()) return;
    // A period number is looked up within a payroll type, so the lookup isn't tried without one.
    // The focus goes back to the missing field and the dates stay blank.
    if (edittno_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un tipo de Nomina.");
        edittno_codigo->setFocus();
        return;
    }
    // toInt gives 0 for a blank year, so the lookup then runs with year 0. If it finds nothing the
    // method ends quietly with both dates blank, which means no date filter; otherwise the first
    // row supplies the dates.
    const QList<db::Row> p = BuscarPeriodoNomina(edittno_codigo->text().trimmed(),
                                                 editnom_ano->text().trimmed().toInt(),
                                                 per.toInt(), {});
    if (p.isEmpty()) return;
    editnom_fecha_inicio->setDate(p.first().date("tno_fecha_inicio"));
    editnom_fecha_fin->setDate(p.first().date("tno_fecha_fin"));
}

// ---- payroll lines by transaction ----

TFrepTransacciones::TFrepTransacciones(QWidget* parent)
    : TFrepPeriodoNominaBase("FrepTransacciones", "Reporte de Transacciones por Nómina", parent)
{
    editemp_codigo = codigoCriterio("Empleado", "editemp_codigo", editempleado, "editempleado",
                                    [](const QString& e) { return BuscarEmpleado(e); });
    editemp_codigo->setMaxLength(15);
    editttr_codigo = codigoCriterio("Transaccion", "editttr_codigo", edittransaccion,
                                    "edittransaccion",
                                    [](const QString& t) { return BuscarTipoTransaccionNomina(t); });
    editttr_codigo->setMaxLength(4);
    // The position in this list is the value opcion returns: 0 for Normal, 1 for Regalia.
    // generarReporte tests for 1, so the order matters.
    opciones("rgTipo", QString(), {"Normal", "Regalia"}, 0);
    resize(560, 360);
}

// Lists payroll lines nested by payroll type, employee and transaction code, with a sum per code
// and per type. The criteria are read and checked before the query is built, so a bad number stops
// the print before the database is asked.
std::unique_ptr<report::Report> TFrepTransacciones::generarReporte()
{
    const int ano = enteroLisNom(editnom_ano);
    const int periodo = enteroLisNom(editnom_periodo);
    const QDate inicio = fechaCriterio(editnom_fecha_inicio, "Fecha Inicio");
    const QDate fin = fechaCriterio(editnom_fecha_fin, "Fecha Fin");
    // The joins are equalities, so a payroll line appears only if its company, payroll type,
    // employee and transaction type all have a matching row. Each join repeats the company code
    // because the other codes are matched within a company.
    CriteriosReporte q(fdatamodulo->principal(), "nom.cia_codigo", gs_cia_codigo);
    q.select("select nom.tno_codigo, tno.tno_descripcion, nom.emp_codigo, emp.emp_nombres,"
             " emp.emp_apellidos, nom.ttr_codigo, ttr.ttr_descripcion, nom.nom_periodo,"
             " nom.nom_fecha_fin, nom.nom_monto")
        .from("nominas nom")
        .from("companias cia")
        .from("tipos_nominas tno")
        .from("empleados emp")
        .from("tipos_transacciones ttr")
        .where("cia.cia_codigo = nom.cia_codigo")
        .where("tno.cia_codigo = nom.cia_codigo and tno.tno_codigo = nom.tno_codigo")
        .where("emp.cia_codigo = nom.cia_codigo and emp.emp_codigo = nom.emp_codigo")
        .where("ttr.cia_codigo = nom.cia_codigo and ttr.ttr_codigo = nom.ttr_codigo")
        .igual("nom.tno_codigo", edittno_codigo->text().trimmed());
    // 0 is what enteroLisNom returns for a blank field, so a blank year or period adds no
    // condition. Each bind goes with the placeholder added just before it.
    if (ano > 0) q.where("nom.nom_ano = :ano").bind("ano", ano);
    if (periodo > 0) q.where("nom.nom_periodo = :periodo").bind("periodo", periodo);
    // The period has to lie wholly inside the range, since its start is compared with one end and
    // its finish with the other. A range from day 1 to day 20 leaves out a period that runs from
    // day 16 to day 31. Either date may be blank, which leaves that side open.
    if (inicio.isValid()) q.where("nom.nom_fecha_inicio >= :inicio").bind("inicio", inicio);
    if (fin.isValid()) q.where("nom.nom_fecha_fin <= :fin").bind("fin", fin);
    // The payroll kind is always filtered: option 1 selects "R" and any other value, including no
    // selection, selects "N". One print therefore never mixes the two.
    q.igual("nom.emp_codigo", editemp_codigo->text().trimmed())
        .igual("nom.ttr_codigo", editttr_codigo->text().trimmed())
        .where("nom.nom_tipo = :tipo")
        .bind("tipo", opcion("rgTipo") == 1 ? "R" : "N");
    // The transaction code before the period keeps each code's lines together, so its sum is
    // one line per employee over a date range too.
    q.orden("nom.tno_codigo, nom.emp_codigo, nom.ttr_codigo, nom.nom_periodo");
    // The names here and the values in addRow below pair up by position, so a column added to one
    // has to be added at the same place in the other. k_emp and k_ttr are group keys and aren't
    // printed.
    report::Data datos({"tno_codigo", "tno_descripcion", "k_emp", "k_ttr", "emp_codigo",
                        "emp_nombres", "emp_apellidos", "ttr_codigo", "ttr_descripcion",
                        "nom_periodo", "nom_fecha_fin", "nom_monto"});
    q.consulta().forEach([&datos](const db::Cursor& f) {
        // The key joins the payroll type and employee so that the group also breaks when the same
        // employee appears under the next type. The separator keeps the parts apart: type "1" with
        // employee "12" and type "11" with employee "2" would both read "112" without it. The
        // transaction key extends this one in the same way.
        const QString kEmp = f.str("tno_codigo") + '\x1f' + f.str("emp_codigo");
        datos.addRow({f.str("tno_codigo"), f.str("tno_descripcion"), kEmp,
                      QString(kEmp + '\x1f' + f.str("ttr_codigo")), f.str("emp_codigo"),
                      f.str("emp_nombres"), f.str("emp_apellidos"), f.str("ttr_codigo"),
                      f.str("ttr_descripcion"), f.value("nom_periodo"), f.value("nom_fecha_fin"),
                      f.dbl("nom_monto")});
    });
    if (datos.isEmpty()) throw db::Error(kLisNomSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Transacciones");
    // The columns carry no field names; they give the titles, and the fields are placed by hand
    // below. The widths 25, 50 and 73, each plus 1, lead to x positions 26, 77 and 151, which are
    // those of the employee header fields and of the amount.
    e.columnas = {{"Codigo", QString(), 25, {}},
                  {"Nombres", QString(), 50, {}},
                  {"Apellidos", QString(), 73, {}},
                  {"Monto Transaccion", QString(), 35, "#"}};
    auto r = ListadoCarta("repTransacciones", e);
    r->setPreviewMaximized(true);
    // Left edge shared by the amount column, the lines above the totals and the sums, so that the
    // figures stay in one column across bands.
    const double xm = 151;
    // Groups are added from the outermost inwards, in the order of the sort: type, employee,
    // transaction. If the two differed, a group would break several times for the same key and its
    // sum would be split.
    report::Group& gt = r->addGroup("grpTipoNomina", "tno_codigo");
    gt.header().setHeight(kLisNomFila + 2);
    gt.header().field("tno_descripcion", "dbttno_descripcion").at(0, 1).size(120, kLisNomFila).bold();
    report::Group& ge = r->addGroup("grpEmpleado", "k_emp");
    ge.header().setHeight(kLisNomFila + 1);
    ge.header().field("emp_codigo", "dbtemp_codigo").at(0, 0.5).size(25, kLisNomFila).bold();
    ge.header().field("emp_nombres", "dbtemp_nombres").at(26, 0.5).size(50, kLisNomFila).bold();
    ge.header().field("emp_apellidos", "dbtemp_apellidos").at(77, 0.5).size(70, kLisNomFila).bold();
    // The innermost group exists for its footer, which holds the sum of one transaction code for
    // one employee. Over a date range several periods of that code fall in it: lines of 100, 100
    // and 150 give one sum of 350.
    report::Group& gx = r->addGroup("grpTransaccion", "k_ttr");
    gx.setKeepTogether(true);
    report::Band& d = r->detail();
    d.setHeight(kLisNomFila);
    d.field("ttr_codigo", "dbtttr_codigo").at(10, 0).size(15, kLisNomFila);
    d.field("ttr_descripcion", "dbtttr_descripcion").at(26, 0).size(70, kLisNomFila);
    d.field("nom_periodo", "dbtnom_periodo").at(97, 0).size(12, kLisNomFila).alignRight();
    d.field("nom_fecha_fin", "dbtnom_fecha_fin").at(112, 0).size(25, kLisNomFila).setFormat("dd/mm/yyyy");
    d.field("nom_monto", "dbtnom_monto").at(xm, 0).size(35, kLisNomFila).setFormat("###,##0.00")
        .alignRight();
    report::Band& fx = gx.footer();
    fx.setName("pieTransaccion");
    fx.setHeight(kLisNomFila + 2);
    // Two lines half a unit apart draw a double rule above the sum, which starts at 1.5 to clear
    // them.
    fx.line(xm, 0.5, xm + 35, 0.5, "linDoble1");
    fx.line(xm, 1, xm + 35, 1, "linDoble2");
    sumaLisNom(fx, "nom_monto", "calTransaccion", xm, 1.5, 35, "grpTransaccion");
    report::Band& ft = gt.footer();
    ft.setName("pieTipoNomina");
    ft.setHeight(kLisNomFila + 3);
    ft.line(xm, 1, xm + 35, 1, "linTipoNomina");
    ft.label("Total", "lblTotalTipo").at(110, 1.5).size(30, kLisNomFila).bold();
    // The sum names its own group, so it starts again with the next payroll type. It adds the
    // detail lines themselves, not the transaction sums printed above it.
    sumaLisNom(ft, "nom_monto", "calTipoNomina", xm, 1.5, 35, "grpTipoNomina");
    r->setData(datos);
    return r;
}

// ---- retentions and contributions ----

TFrepRetencionesAcumulaciones::TFrepRetencionesAcumulaciones(QWidget* parent)
    : TFrepPeriodoNominaBase("FrepRetencionesAcumulaciones", "Reporte de Retenciones y Acumulaciones",
                             parent)
{
    editloc_codigo = criterioLocalidad(editLocalidad);
    editloc_codigo->setMaxLength(4);
    resize(560, 300);
}

// Prints one line per payroll type and employee, with three retentions and four contributions side
// by side. The query returns one row per payroll line, so the method pivots the rows itself before
// the report sees them.
std::unique_ptr<report::Report> TFrepRetencionesAcumulaciones::generarReporte()
{
    // The transaction codes that stand for each retention are looked up again at every print, so a
    // change in the equivalences takes effect without reopening the window. An empty answer leaves
    // its column at zero.
    ttr_afp = ObtenerEquivalenciaTransaccion("4").trimmed();
    ttr_isr = ObtenerEquivalenciaTransaccion("2").trimmed();
    ttr_sfs = ObtenerEquivalenciaTransaccion("9").trimmed();
    const int ano = enteroLisNom(editnom_ano);
    const int periodo = enteroLisNom(editnom_periodo);
    const QDate inicio = fechaCriterio(editnom_fecha_inicio, "Fecha Inicio");
    const QDate fin = fechaCriterio(editnom_fecha_fin, "Fecha Fin");
    CriteriosReporte q(fdatamodulo->principal(), "nom.cia_codigo", gs_cia_codigo);
    q.select("select nom.tno_codigo, tno.tno_descripcion, nom.emp_codigo, emp.emp_nombres,"
             " emp.emp_apellidos, nom.ttr_codigo, nom.nom_monto, nom.cia_afp, nom.cia_sfs,"
             " nom.cia_infotep, nom.cia_accidente_trabajo")
        .from("nominas nom")
        .from("companias cia")
        .from("tipos_nominas tno")
        .from("empleados emp")
        .from("tipos_transacciones ttr")
        .where("cia.cia_codigo = nom.cia_codigo")
        .where("tno.cia_codigo = nom.cia_codigo and tno.tno_codigo = nom.tno_codigo")
        .where("emp.cia_codigo = nom.cia_codigo and emp.emp_codigo = nom.emp_codigo")
        .where("ttr.cia_codigo = nom.cia_codigo and ttr.ttr_codigo = nom.ttr_codigo")
        .igual("nom.tno_codigo", edittno_codigo->text().trimmed())
        .igual("nom.loc_codigo", editloc_codigo->text().trimmed());
    if (ano > 0) q.where("nom.nom_ano = :ano").bind("ano", ano);
    if (periodo > 0) q.where("nom.nom_periodo = :periodo").bind("periodo", periodo);
    if (inicio.isValid()) q.where("nom.nom_fecha_inicio >= :inicio").bind("inicio", inicio);
    if (fin.isValid()) q.where("nom.nom_fecha_fin <= :fin").bind("fin", fin);
    // Fixed in the query, as this window has no option for the payroll kind.
    q.where("nom.nom_tipo = 'N'");
    // The payroll type and employee have to come first: the loop below closes a line when either
    // changes and never returns to it. With another leading column an employee would come out on
    // several lines.
    q.orden("nom.tno_codigo, nom.emp_codigo, nom.nom_periodo, nom.ttr_codigo");
    // This order is also the index into v, the order of the column titles and that of the printed
    // fields: 0 to 2 are retentions, 3 to 6 contributions. Moving a name means moving it in all of
    // those places.
    const QStringList montos = {"ret_afp", "ret_sfs", "ret_isr", "acu_afp",
                                "acu_sfs", "acu_infotep", "acu_riesgo"};
    QStringList cols = {"tno_codigo", "tno_descripcion", "emp_codigo", "emp_nombre"};
    cols << montos << "total_ret" << "total_acu" << "total";
    report::Data datos(cols);
    // One line per payroll type and employee, its run of rows summed as they come.
    QString tno, emp;
    // The row being built. Empty means that no row has been read yet, which the loop and the check
    // after it both rely on.
    QVariantList fila;
    double v[7] = {};
    // Completes the current line: the 4 identifying values, 7 amounts and 3 totals make the 14
    // columns of datos. It leaves fila full, so the caller has to refill it before calling again,
    // or the amounts would be appended twice.
    const auto cerrar = [&] {
        for (double x : v) fila << num::redondearMonto(x);
        // Each total is rounded from the unrounded sums, not from the rounded columns. The general
        // total is taken from the two rounded totals, so it agrees with the figures printed beside
        // it.
        const double ret = num::redondearMonto(v[0] + v[1] + v[2]);
        const double acu = num::redondearMonto(v[3] + v[4] + v[5] + v[6]);
        fila << ret << acu << num::redondearMonto(ret + acu);
        datos.addRow(fila);
    };
    q.consulta().forEach([&](const db::Cursor& f) {
        // The first row has nothing to close, so it only opens a line; later changes of type or
        // employee first store the finished line, then start another with the sums back at zero.
        // Rows 7, 7, 9 of one type give two lines: employee 7 is closed when 9 arrives.
        if (fila.isEmpty() || f.str("tno_codigo") != tno || f.str("emp_codigo") != emp) {
            if (!fila.isEmpty()) cerrar();
            tno = f.str("tno_codigo");
            emp = f.str("emp_codigo");
            fila = {tno, f.str("tno_descripcion"), emp,
                    QString(f.str("emp_nombres").trimmed() + ' ' + f.str("emp_apellidos").trimmed())};
            std::fill(std::begin(v), std::end(v), 0.0);
        }
        // Trimmed as the three looked-up codes were, so that padding can't make equal codes
        // differ. Each test below also asks that the looked-up code isn't empty, or a row with a
        // blank code would be counted under a missing equivalence.
        const QString ttr = f.str("ttr_codigo").trimmed();
        // Tested in this order: a type playing two roles counts once, as AFP first.
        if (!ttr_afp.isEmpty() && ttr == ttr_afp) v[0] += f.dbl("nom_monto");
        else if (!ttr_sfs.isEmpty() && ttr == ttr_sfs) v[1] += f.dbl("nom_monto");
        else if (!ttr_isr.isEmpty() && ttr == ttr_isr) v[2] += f.dbl("nom_monto");
        // The contributions are added from every row of the employee, whatever its transaction
        // code, because they are columns of the payroll line and not transactions of their own.
        v[3] += f.dbl("cia_afp");
        v[4] += f.dbl("cia_sfs");
        v[5] += f.dbl("cia_infotep");
        v[6] += f.dbl("cia_accidente_trabajo");
    });
    if (fila.isEmpty()) throw db::Error(kLisNomSinRegistros);
    // The loop closes a line only when the next one starts, so the last employee is still open
    // here. The check above has to come first, since with no rows there is no line to close.
    cerrar();

    // Built from the same two dates as the filter, so the heading tells what was selected. With
    // one date only that half appears, and with none the heading is blank.
    QString periodoTexto;
    if (inicio.isValid()) periodoTexto = "Desde el: " + editnom_fecha_inicio->text().trimmed();
    if (fin.isValid()) periodoTexto += "  Hasta el: " + editnom_fecha_fin->text().trimmed();
    // This listing sets up its own page instead of using ListadoCarta: it is landscape and its
    // titles are in two levels, so the page header, titles and page number are placed here by
    // hand.
    auto r = std::make_unique<report::Report>("repRetenciones");
    r->setDocumentName("Reporte de Retenciones y Acumulaciones");
    r->page().letter().setLandscape(true).setMargins(6.35);
    r->setPreviewMaximized(true);
    const double ancho = r->page().bodyWidth();
    report::Band& ph = r->pageHeader();
    ph.setHeight(2 * kLisNomFila + 2);
    ph.label(ObtenerTituloReporte(gs_loc_codigo), "lblCompania").at(40, 0).size(ancho - 80, 6)
        .alignCenter().bold().setFont("Arial", 12);
    ph.label("Fecha:", "lblFecha").at(0, 0).size(12, kLisNomFila);
    ph.system(report::SystemValue::PrintDate, "sysFecha").at(13, 0).size(25, kLisNomFila);
    ph.label("Hora:", "lblHora").at(0, kLisNomFila).size(12, kLisNomFila);
    ph.system(report::SystemValue::PrintTime, "sysHora").at(13, kLisNomFila).size(25, kLisNomFila);
    ph.label("Pag.:", "lblPagina").at(ancho - 30, 0).size(12, kLisNomFila);
    ph.system(report::SystemValue::PageNumber, "sysPagina").at(ancho - 15, 0).size(15, kLisNomFila)
        .alignRight();

    // The first amount column starts at 92 and each one is 25 wide, so the seven start at 92, 117,
    // 142, 167, 192, 217 and 242. Titles, details and sums use the same x0 + k * w, which keeps
    // them aligned.
    const double x0 = 92, w = 25;
    report::Group& g = r->addGroup("grpTipoNomina", "tno_codigo");
    // Each payroll type starts a page. The report title and column titles are in this group's
    // header and not in the page header, because they go with the type's description.
    g.setNewPage(true);
    report::Band& h = g.header();
    h.field("tno_descripcion", "dbttno_descripcion").at(0, 0).size(ancho, 5).alignCenter().bold();
    h.label("Reporte de Retenciones y Acumulaciones", "lblTitulo").at(0, 5).size(ancho, 5)
        .alignCenter().bold();
    h.label(periodoTexto, "lblPeriodo").at(0, 10).size(ancho, kLisNomFila).alignCenter();
    // The vertical positions build on each other: y1 is 10 + 4.5 + 1 = 15.5, y2 is 20, the rule
    // falls at 25 and the header height is 26. A taller row height moves them all down.
    const double y1 = 10 + kLisNomFila + 1;
    // The bracketed titles span their columns, three widths for the retentions and four for the
    // contributions, so the split has to match the order of montos.
    h.label("[ Retenciones ]", "lblRetenciones").at(x0, y1).size(3 * w, kLisNomFila).alignCenter().bold();
    h.label("[ Acumulaciones ]", "lblAcumulaciones").at(x0 + 3 * w, y1).size(4 * w, kLisNomFila)
        .alignCenter().bold();
    const double y2 = y1 + kLisNomFila;
    h.label("Codigo", "lblCodigo").at(0, y2).size(20, kLisNomFila).bold();
    h.label("Nombre", "lblNombre").at(21, y2).size(70, kLisNomFila).bold();
    const QStringList titulos = {"AFP", "SFS", "ISR", "AFP", "SFS", "INFOTEP", "Riesgo L."};
    for (int k = 0; k < titulos.size(); ++k)
        h.label(titulos[k], "lblColumna" + QString::number(k + 1)).at(x0 + k * w, y2)
            .size(w, kLisNomFila).alignRight().bold();
    h.line(0, y2 + kLisNomFila + 0.5, ancho, y2 + kLisNomFila + 0.5, "linTitulos");
    h.setHeight(y2 + kLisNomFila + 1.5);

    report::Band& d = r->detail();
    d.setHeight(kLisNomFila);
    d.field("emp_codigo", "dbtemp_codigo").at(0, 0).size(20, kLisNomFila);
    d.field("emp_nombre", "dbtemp_nombre").at(21, 0).size(70, kLisNomFila);
    // The field names come from montos, so the elements are called dbtret_afp, dbtret_sfs and so
    // on, and the footer loop makes its cal names the same way. Names stay distinct as long as the
    // columns do.
    for (int k = 0; k < montos.size(); ++k)
        d.field(montos[k], "dbt" + montos[k]).at(x0 + k * w, 0).size(w, kLisNomFila)
            .setFormat(report::kMascaraMonto).alignRight();

    report::Band& f = g.footer();
    f.setName("pieTipoNomina");
    f.line(x0, 0.5, x0 + 7 * w, 0.5, "linTotal");
    for (int k = 0; k < montos.size(); ++k)
        sumaLisNom(f, montos[k], "cal" + montos[k], x0 + k * w, 1, w, "grpTipoNomina");
    // These sums add the row totals already rounded in cerrar. Their column names become part of
    // the element names, as calret_afp and its neighbours do above.
    const QList<QPair<QString, QString>> totales = {{"Total Retenciones:", "total_ret"},
                                                   {"Total Acumulaciones:", "total_acu"},
                                                   {"Total General:", "total"}};
    // The three total lines start at 1 + 4.5 + 1 = 6.5 and go on at 11 and 15.5. y ends at 20,
    // which makes the footer 21 high; another entry in the list makes it grow by itself.
    double y = 1 + kLisNomFila + 1;
    for (const auto& [titulo, campo] : totales) {
        f.label(titulo, "lbl" + campo).at(x0, y).size(50, kLisNomFila).bold();
        sumaLisNom(f, campo, "cal" + campo, x0 + 50, y, 35, "grpTipoNomina");
        y += kLisNomFila;
    }
    f.setHeight(y + 1);
    r->setData(datos);
    return r;
}

// ---- employees' recurring transactions ----

TFrepTransaccionesEmpleados::TFrepTransaccionesEmpleados(QWidget* parent)
    : TFRepCriterios("FrepTransaccionesEmpleados", "Reporte Transacciones Registradas por Empleados",
                     parent)
{
    editloc_codigo = criterioLocalidad(editLocalidad);
    editare_codigo = codigoCriterio("Area", "editare_codigo", editArea, "editArea",
                                    [](const QString& a) { return BuscarArea(a); });
    // The search is limited by the area typed in the window. The lambda captures this and reads
    // the field when the search runs, not when it is created, so a later change of area is
    // respected.
    editdep_codigo = codigoCriterio("Departamento", "editdep_codigo", editDepartamento,
                                    "editDepartamento", [this](const QString& d) {
                                        return BuscarDepartamento(editare_codigo->text().trimmed(), d);
                                    });
    // A section is searched within both area and department, which mirrors the query, where its
    // join needs the two codes as well.
    editsec_codigo = codigoCriterio("Seccion", "editsec_codigo", editSeccion, "editSeccion",
                                    [this](const QString& s) {
                                        return BuscarSeccion(editare_codigo->text().trimmed(),
                                                             editdep_codigo->text().trimmed(), s);
                                    });
    editpos_codigo = codigoCriterio("Posicion", "editpos_codigo", editPosicion, "editPosicion",
                                    [](const QString& p) { return BuscarPosicion(p); });
    editemp_codigo = codigoCriterio("Empleado", "editemp_codigo", editempleado, "editempleado",
                                    [](const QString& e) { return BuscarEmpleado(e); });
    // The list position drives the query: 1 adds the condition for 'F', 2 the one for 'T', and 0
    // adds none. The origin list below works in the same way with 'I' and 'D'.
    cbemp_tipo = campos().combo("Tipo Empleados", "cbemp_tipo", {"Todos", "Fijos", "Temporales"});
    editttr_codigo = codigoCriterio("Transaccion", "editttr_codigo", edittransaccion,
                                    "edittransaccion",
                                    [](const QString& t) { return BuscarTipoTransaccionNomina(t); });
    edittno_codigo = codigoCriterio("Tipo Nomina", "edittno_codigo", edittiponomina,
                                    "edittiponomina",
                                    [](const QString& t) { return BuscarTipoNomina(t); });
    cbOrigen = campos().combo("Origen", "cbOrigen", {"Todos", "Ingresos", "Deducción"});
    cbOrigen->setCurrentIndex(0);
    opciones("rgGrupo", "Agrupardo Por", {"Transaccion", "Empleado"}, 0);
    for (QLineEdit* e : {editloc_codigo, editare_codigo, editdep_codigo, editsec_codigo,
                         editpos_codigo, editttr_codigo, edittno_codigo})
        e->setMaxLength(4);
    editemp_codigo->setMaxLength(15);
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(560, 480);
}

TFrepTransaccionesEmpleados::~TFrepTransaccionesEmpleados()
{
    // Searches set up in the constructor capture this and read the area and department fields, so
    // the call belongs here, before the members of this class are destroyed.
    ui::dropExitHandlers(this);
}

void TFrepTransaccionesEmpleados::FormActivate()
{
    avisoCompaniaLisNom();
    cbemp_tipo->setCurrentIndex(0);
}

// One query serves two layouts. porEmpleado decides the sort, the group key, the column titles and
// which fields go in the header or the detail, and these choices have to agree for the groups and
// titles to make sense.
std::unique_ptr<report::Report> TFrepTransaccionesEmpleados::generarReporte()
{
    const bool porEmpleado = opcion("rgGrupo") == 1;
    const int origen = cbOrigen->currentIndex();
    // The transaction rows come from tem, but payroll type, location, area, department, section
    // and position are those of the employee's own record. An employee whose record has no match
    // in one of the joined tables is left out together with its transactions.
    CriteriosReporte q(fdatamodulo->principal(), "tem.cia_codigo", gs_cia_codigo);
    q.select("select tem.ttr_codigo, ttr.ttr_descripcion, ttr.ttr_origen, tem.emp_codigo,"
             " emp.emp_nombres, emp.emp_apellidos, tem.tem_monto_original, tem.tem_monto_cuota,"
             " tem.tem_balance")
        .from("transacciones_empleados tem")
        .from("companias cia")
        .from("empleados emp")
        .from("tipos_nominas tno")
        .from("tipos_transacciones ttr")
        .from("localidades loc")
        .from("areas are")
        .from("departamentos dep")
        .from("secciones sec")
        .from("posiciones pos")
        .where("cia.cia_codigo = tem.cia_codigo")
        .where("emp.cia_codigo = tem.cia_codigo and emp.emp_codigo = tem.emp_codigo")
        .where("tno.cia_codigo = emp.cia_codigo and tno.tno_codigo = emp.tno_codigo")
        .where("ttr.cia_codigo = tem.cia_codigo and ttr.ttr_codigo = tem.ttr_codigo")
        .where("loc.cia_codigo = emp.cia_codigo and loc.loc_codigo = emp.loc_codigo")
        .where("are.cia_codigo = emp.cia_codigo and are.are_codigo = emp.are_codigo")
        .where("dep.cia_codigo = emp.cia_codigo and dep.are_codigo = emp.are_codigo"
               " and dep.dep_codigo = emp.dep_codigo")
        .where("sec.cia_codigo = emp.cia_codigo and sec.are_codigo = emp.are_codigo"
               " and sec.dep_codigo = emp.dep_codigo and sec.sec_codigo = emp.sec_codigo")
        .where("pos.cia_codigo = emp.cia_codigo and pos.pos_codigo = emp.pos_codigo")
        .igual("tem.ttr_codigo", editttr_codigo->text().trimmed())
        .igual("tem.emp_codigo", editemp_codigo->text().trimmed())
        .igual("emp.tno_codigo", edittno_codigo->text().trimmed())
        .igual("emp.loc_codigo", editloc_codigo->text().trimmed())
        .igual("emp.are_codigo", editare_codigo->text().trimmed())
        .igual("emp.dep_codigo", editdep_codigo->text().trimmed())
        .igual("emp.sec_codigo", editsec_codigo->text().trimmed())
        .igual("emp.pos_codigo", editpos_codigo->text().trimmed());
    if (cbemp_tipo->currentIndex() == 1) q.where("emp.emp_tipo = 'F'");
    else if (cbemp_tipo->currentIndex() == 2) q.where("emp.emp_tipo = 'T'");
    if (origen == 1) q.where("ttr.ttr_origen = 'I'");
    else if (origen == 2) q.where("ttr.ttr_origen = 'D'");
    // The first column has to be the one used as group key further down, or each group would be
    // split. The second only orders the lines within a group.
    q.orden(porEmpleado ? "tem.emp_codigo, tem.ttr_codigo" : "tem.ttr_codigo, tem.emp_codigo");
    report::Data datos({"ttr_codigo", "ttr_descripcion", "origen", "emp_codigo", "emp_nombres",
                        "tem_monto_original", "tem_monto_cuota", "tem_balance"});
    q.consulta().forEach([&](const db::Cursor& f) {
        // Only "I" counts as income; any other origin, a blank one included, is labelled as a
        // deduction. The brackets are added when the text goes beside the description in the group
        // header.
        const bool ingreso = f.str("ttr_origen").trimmed() == "I";
        datos.addRow({f.str("ttr_codigo"), f.str("ttr_descripcion"),
                      porEmpleado ? QString(ingreso ? "Ingreso" : "Deduccion")
                                  : QString(ingreso ? "(Ingreso)" : "(Deduccion)"),
                      f.str("emp_codigo"),
                      QString(f.str("emp_nombres").trimmed() + ' ' + f.str("emp_apellidos").trimmed()),
                      f.dbl("tem_monto_original"), f.dbl("tem_monto_cuota"), f.dbl("tem_balance")});
    });
    if (datos.isEmpty()) throw db::Error(kLisNomSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Transacciones por Empleados");
    // Prints the payroll type's description as shown in the window, not one read from the rows,
    // since the query doesn't select it.
    e.lineas = {edittiponomina->text().trimmed()};
    // Amounts start at 115, 145 and 175, each 29 wide with 1 left as a gap. Both column lists lead
    // to the same place: 25 and 88, or 35, 25 and 52, each plus 1, add up to 115, so the amount
    // code below is shared by the two layouts.
    const double xm = 115, w = 30;
    if (porEmpleado)
        e.columnas = {{"Empleado", QString(), 25, {}}, {"Nombre(s)", QString(), 88, {}},
                      {"Monto Original", QString(), w - 1, "#"}, {"Monto Cuota", QString(), w - 1, "#"},
                      {"Balance", QString(), w - 1, "#"}};
    else
        e.columnas = {{"Tipo Transaccion", QString(), 35, {}}, {"Empleado", QString(), 25, {}},
                      {"Nombre(s)", QString(), 52, {}}, {"Monto Original", QString(), w - 1, "#"},
                      {"Monto Cuota", QString(), w - 1, "#"}, {"Balance", QString(), w - 1, "#"}};
    auto r = ListadoCarta(porEmpleado ? "repEmpleado" : "repReporte", e);
    r->setPreviewMaximized(true);
    // The group name is the same in both layouts, so the sums in the footer can reset on
    // "grpGrupo" whichever key is in use.
    report::Group& g = r->addGroup("grpGrupo", porEmpleado ? "emp_codigo" : "ttr_codigo");
    g.setKeepTogether(true);
    report::Band& h = g.header();
    h.setHeight(kLisNomFila + 1);
    report::Band& d = r->detail();
    d.setHeight(kLisNomFila);
    // What identifies the group goes in its header and the other side goes in the detail lines.
    // The origin belongs to the transaction type, so it moves along with the transaction's code
    // and description.
    if (porEmpleado) {
        h.field("emp_codigo", "dbtemp_codigo").at(0, 0.5).size(25, kLisNomFila).bold();
        h.field("emp_nombres", "dbtemp_nombres").at(26, 0.5).size(88, kLisNomFila).bold();
        d.field("ttr_codigo", "dbtttr_codigo").at(10, 0).size(15, kLisNomFila);
        d.field("ttr_descripcion", "dbtttr_descripcion").at(26, 0).size(60, kLisNomFila);
        d.field("origen", "dbtorigen").at(88, 0).size(25, kLisNomFila);
    } else {
        h.field("ttr_codigo", "dbtttr_codigo").at(0, 0.5).size(15, kLisNomFila).bold();
        h.field("ttr_descripcion", "dbtttr_descripcion").at(16, 0.5).size(70, kLisNomFila).bold();
        h.field("origen", "dbtorigen").at(87, 0.5).size(26, kLisNomFila).bold();
        d.field("emp_codigo", "dbtemp_codigo").at(36, 0).size(25, kLisNomFila);
        d.field("emp_nombres", "dbtemp_nombres").at(62, 0).size(52, kLisNomFila);
    }
    const QStringList montos = {"tem_monto_original", "tem_monto_cuota", "tem_balance"};
    for (int k = 0; k < montos.size(); ++k)
        d.field(montos[k], "dbt" + montos[k]).at(xm + k * w, 0).size(w - 1, kLisNomFila)
            .setFormat(report::kMascaraMonto).alignRight();
    report::Band& f = g.footer();
    f.setName("pieGrupo");
    f.setHeight(kLisNomFila + 2);
    f.line(xm, 0.5, xm + 3 * w, 0.5, "linGrupo");
    for (int k = 0; k < montos.size(); ++k)
        sumaLisNom(f, montos[k], "calGrupo" + QString::number(k + 1), xm + k * w, 1, w - 1,
                   "grpGrupo");
    // By transaction the grand total adds incomes and deductions only when one origin is chosen.
    if (porEmpleado || origen != 0) {
        report::Band& s = r->summary();
        s.setName("sumTotal");
        s.setHeight(kLisNomFila + 3);
        s.line(xm, 1, xm + 3 * w, 1, "linTotal");
        s.label("Total General", "lblTotalGeneral").at(60, 1.5).size(50, kLisNomFila).bold();
        // The empty group name means no reset, so these sums cover the whole report. The number in
        // the name keeps them apart from the calGrupo sums of the same columns.
        for (int k = 0; k < montos.size(); ++k)
            sumaLisNom(s, montos[k], "calTotal" + QString::number(k + 1), xm + k * w, 1.5, w - 1,
                       {});
    }
    r->setData(datos);
    return r;
}

// ---- employee register ----

TFrepEmpleados::TFrepEmpleados(QWidget* parent)
    : TFRepCriterios("FrepEmpleados", "Reporte de Empleados", parent)
{
    edittno_codigo = codigoCriterio("Nomina", "edittno_codigo", editTipoNomina, "editTipoNomina",
                                    [](const QString& t) { return BuscarTipoNomina(t); });
    editloc_codigo = criterioLocalidad(editLocalidad);
    editare_codigo = codigoCriterio("Area", "editare_codigo", editArea, "editArea",
                                    [](const QString& a) { return BuscarArea(a); });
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
    editfechadesde = campos().date("Fecha Ingreso", "editfechadesde");
    editfechahasta = campos().date("Hasta", "editfechahasta");
    editdfechasalida = campos().date("Fecha Salida", "editdfechasalida");
    edithfechasalida = campos().date("Hasta", "edithfechasalida");
    editsueldodesde = campos().edit("Sueldo", "editsueldodesde", {.width = 110, .right = true});
    editsueldohasta = campos().edit("Hasta", "editsueldohasta", {.width = 110, .right = true});
    for (QLineEdit* e : {editsueldodesde, editsueldohasta}) {
        e->setMaxLength(20);
        // Rewrites the salary in the amount mask on leaving the field and leaves a blank field
        // blank. The query later reads that text through ConvertirTextoANumero, so the mask and
        // that function have to understand each other. The lambda captures e by value, because the
        // loop variable is gone when it runs.
        ui::onExit(e, [e] {
            const QString t = e->text().trimmed();
            if (!t.isEmpty()) e->setText(num::formatear(ConvertirTextoANumero(t), report::kMascaraMonto));
        });
    }
    // These four boxes choose the grouping levels and don't filter any employee. Only the location
    // starts checked.
    cbLocalidad = casilla("Localidad", "cbLocalidad", true);
    cbArea = casilla("Area", "cbArea", false);
    cbDepartamento = casilla("Departamento", "cbDepartamento", false);
    cbSeccion = casilla("Seccion", "cbSeccion", false);
    cbCuentaBanco = casilla("Incluir Cuenta Banco", "cbCuentaBanco", false);
    // The positions here are matched by lists in generarReporte: the order options by claves, the
    // states by estados and estadosTexto. State 3 is also tested by number, so inserting an option
    // in the middle means changing those places too.
    opciones("rgOrden", "Ordenado Por",
             {"Codigo", "Nombre", "Apellidos", "Cedula", "Fecha Ingreso", "Sueldo"}, 0);
    opciones("rgEstado", "Estado", {"Activos", "Inactivos", "Liquidados", "Vacaciones", "Todos"}, 0);
    for (QLineEdit* e : {edittno_codigo, editloc_codigo, editare_codigo, editdep_codigo,
                         editsec_codigo, editpos_codigo})
        e->setMaxLength(4);
    editemp_codigo->setMaxLength(15);
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(620, 640);
}

TFrepEmpleados::~TFrepEmpleados()
{
    ui::dropExitHandlers(this);
}

void TFrepEmpleados::FormActivate()
{
    avisoCompaniaLisNom();
    cbemp_tipo->setCurrentIndex(0);
}

// Prints the employees under up to five nested groups, with a head count for each and for the
// whole report. The check boxes decide which levels exist, and the same four flags then drive the
// sort, the keys and the groups.
std::unique_ptr<report::Report> TFrepEmpleados::generarReporte()
{
    const QDate ingresoDesde = fechaCriterio(editfechadesde, "Fecha Ingreso");
    const QDate ingresoHasta = fechaCriterio(editfechahasta, "Fecha Ingreso");
    const QDate salidaDesde = fechaCriterio(editdfechasalida, "Fecha Salida");
    const QDate salidaHasta = fechaCriterio(edithfechasalida, "Fecha Salida");
    const int estado = opcion("rgEstado");
    // The vacation state compares against the day, month and year of this date. An invalid QDate
    // gives 0 for each of them, so the date is demanded before the query is built.
    if (estado == 3 && !ingresoHasta.isValid()) {
        editfechahasta->setFocus();
        throw db::Error("Debe especificar la fecha de ingreso hasta.");
    }
    const bool cuenta = cbCuentaBanco->isChecked();
    // The layout with the bank account always shows location, area and department, never the
    // section.
    const bool nivLoc = cuenta || cbLocalidad->isChecked();
    const bool nivAre = cuenta || cbArea->isChecked();
    const bool nivDep = cuenta || cbDepartamento->isChecked();
    const bool nivSec = !cuenta && cbSeccion->isChecked();

    CriteriosReporte q(fdatamodulo->principal(), "emp.cia_codigo", gs_cia_codigo);
    q.select("select emp.tno_codigo, tno.tno_descripcion, emp.loc_codigo, loc.loc_descripcion,"
             " emp.are_codigo, are.are_descripcion, emp.dep_codigo, dep.dep_descripcion,"
             " emp.sec_codigo, sec.sec_descripcion, emp.emp_codigo, emp.emp_nombres,"
             " emp.emp_apellidos, emp.emp_cedula, emp.emp_telefono_casa, emp.emp_fecha_ingreso,"
             " emp.emp_sueldo, emp.emp_fecha_fin_contrato, emp.emp_cuenta_banco")
        .from("empleados emp")
        .from("companias cia")
        .from("tipos_nominas tno")
        .from("localidades loc")
        .from("areas are")
        .from("departamentos dep")
        .from("secciones sec")
        .from("posiciones pos")
        .where("cia.cia_codigo = emp.cia_codigo")
        .where("tno.cia_codigo = emp.cia_codigo and tno.tno_codigo = emp.tno_codigo")
        .where("loc.cia_codigo = emp.cia_codigo and loc.loc_codigo = emp.loc_codigo")
        .where("are.cia_codigo = emp.cia_codigo and are.are_codigo = emp.are_codigo")
        .where("dep.cia_codigo = emp.cia_codigo and dep.are_codigo = emp.are_codigo"
               " and dep.dep_codigo = emp.dep_codigo")
        .where("sec.cia_codigo = emp.cia_codigo and sec.are_codigo = emp.are_codigo"
               " and sec.dep_codigo = emp.dep_codigo and sec.sec_codigo = emp.sec_codigo")
        .where("pos.cia_codigo = emp.cia_codigo and pos.pos_codigo = emp.pos_codigo")
        .igual("emp.tno_codigo", edittno_codigo->text().trimmed())
        .igual("emp.emp_codigo", editemp_codigo->text().trimmed())
        .igual("emp.loc_codigo", editloc_codigo->text().trimmed())
        .igual("emp.are_codigo", editare_codigo->text().trimmed())
        .igual("emp.dep_codigo", editdep_codigo->text().trimmed())
        .igual("emp.sec_codigo", editsec_codigo->text().trimmed())
        .igual("emp.pos_codigo", editpos_codigo->text().trimmed())
        .rangoFechas("emp.emp_fecha_ingreso", ingresoDesde, ingresoHasta)
        .rangoFechas("emp.emp_fecha_fin_contrato", salidaDesde, salidaHasta)
        .rangoNumeros("emp.emp_sueldo", QString::number(ConvertirTextoANumero(editsueldodesde->text())),
                      QString::number(ConvertirTextoANumero(editsueldohasta->text())), true);
    if (cbemp_tipo->currentIndex() == 1) q.where("emp.emp_tipo = 'F'");
    else if (cbemp_tipo->currentIndex() == 2) q.where("emp.emp_tipo = 'T'");
    const QStringList estados = {"A", "I", "L"};
    if (estado >= 0 && estado <= 2) {
        q.where("emp.emp_estado = :estado").bind("estado", estados[estado]);
    } else if (estado == 3) {
        // The active employees due for vacation by the hire-date "to" date, or on vacation.
        q.where("(emp.emp_estado = 'V' or (emp.emp_mes_vacaciones = :vmes"
                " and emp.emp_dia_vacaciones <= :vdia and emp.emp_ano_vacaciones < :vano"
                " and emp.emp_estado = 'A'))")
            .bind("vmes", ingresoHasta.month())
            .bind("vdia", ingresoHasta.day())
            .bind("vano", ingresoHasta.year());
    }
    // The sort repeats the nesting of the groups: payroll type, then the levels in use from
    // location down to section. The order chosen by the user comes after them, so it arranges
    // employees inside the innermost group and can't break the groups apart.
    QStringList orden = {"emp.tno_codigo"};
    if (nivLoc) orden << "emp.loc_codigo";
    if (nivAre) orden << "emp.are_codigo";
    if (nivDep) orden << "emp.dep_codigo";
    if (nivSec) orden << "emp.sec_codigo";
    const QStringList claves = {"emp.id", "emp.emp_nombres", "emp.emp_apellidos",
                                "emp.emp_cedula", "emp.emp_fecha_ingreso", "emp.emp_sueldo"};
    // An unset option counts as the first one through max, and value falls back to the same column
    // for an index past the list. The employee code at the end settles ties, such as two equal
    // salaries.
    orden << claves.value(std::max(0, opcion("rgOrden")), "emp.id") << "emp.emp_codigo";
    q.orden(orden.join(", "));
    report::Data datos({"k_tno", "k_loc", "k_are", "k_dep", "k_sec", "tno_descripcion",
                        "loc_codigo", "loc_descripcion", "are_codigo", "are_descripcion",
                        "dep_codigo", "dep_descripcion", "sec_codigo", "sec_descripcion",
                        "emp_codigo", "emp_nombres", "emp_apellidos", "emp_cedula",
                        "emp_telefono_casa", "emp_fecha_ingreso", "emp_sueldo",
                        "emp_fecha_fin_contrato", "emp_cuenta_banco"});
    q.consulta().forEach([&](const db::Cursor& f) {
        // The key grows level by level, so a change in an outer level changes the inner keys too.
        // A level that isn't in use just repeats the key above it. Writing | for the separator,
        // type 1, location 2 and department 5 without area give "1", "1|2", "1|2" and "1|2|5".
        QString k = f.str("tno_codigo");
        const QString kTno = k;
        if (nivLoc) k += '\x1f' + f.str("loc_codigo");
        const QString kLoc = k;
        if (nivAre) k += '\x1f' + f.str("are_codigo");
        const QString kAre = k;
        if (nivDep) k += '\x1f' + f.str("dep_codigo");
        const QString kDep = k;
        if (nivSec) k += '\x1f' + f.str("sec_codigo");
        datos.addRow({kTno, kLoc, kAre, kDep, k, f.str("tno_descripcion"), f.str("loc_codigo"),
                      f.str("loc_descripcion"), f.str("are_codigo"), f.str("are_descripcion"),
                      f.str("dep_codigo"), f.str("dep_descripcion"), f.str("sec_codigo"),
                      f.str("sec_descripcion"), f.str("emp_codigo"), f.str("emp_nombres"),
                      f.str("emp_apellidos"), f.str("emp_cedula"), f.str("emp_telefono_casa"),
                      f.value("emp_fecha_ingreso"), f.dbl("emp_sueldo"),
                      f.value("emp_fecha_fin_contrato"), f.str("emp_cuenta_banco")});
    });
    if (datos.isEmpty()) throw db::Error(kLisNomSinRegistros);
    // Same order as the state options. value returns an empty text for an index outside the list,
    // so the heading line is then blank and nothing fails.
    const QStringList estadosTexto = {"Activos", "Inactivos", "Liquidados", "Vacaciones", "Todos"};
    EncabezadoReporte e = encabezado("LISTADO DE EMPLEADOS");
    e.lineas = {estadosTexto.value(estado)};
    QList<ColumnaReporte> columnas;
    // The account takes the place of telephone, hire date and end date, which leaves room for
    // wider name columns. Here the columns do carry field names, since the detail band is built
    // from them.
    if (cuenta)
        columnas = {{"CODIGO", "emp_codigo", 20, {}},      {"NOMBRES", "emp_nombres", 40, {}},
                    {"APELLIDOS", "emp_apellidos", 40, {}}, {"CEDULA", "emp_cedula", 28, {}},
                    {"CUENTA", "emp_cuenta_banco", 38, {}}, {"SUELDO", "emp_sueldo", 26, report::kMascaraMonto}};
    else
        columnas = {{"CODIGO", "emp_codigo", 18, {}},         {"NOMBRES", "emp_nombres", 34, {}},
                    {"APELLIDOS", "emp_apellidos", 34, {}},    {"CEDULA", "emp_cedula", 25, {}},
                    {"TELEFONO", "emp_telefono_casa", 22, {}}, {"INGRESO", "emp_fecha_ingreso", 20, {}},
                    {"SUELDO", "emp_sueldo", 24, report::kMascaraMonto},
                    {"SALIDA", "emp_fecha_fin_contrato", 20, {}}};
    e.columnas = columnas;
    auto r = ListadoCarta(cuenta ? "ppReport2" : "ppReport1", e);
    r->setPreviewMaximized(true);

    // One grouping level: whether it is printed, its group and key names, the code and description
    // columns of its header, and the texts of header and footer. The list below fills it by
    // position, so the members can't be reordered alone.
    struct NivelLisNom {
        bool incluido;
        QString grupo, clave, codigo, nombre, cabecera, pie;
    };
    // Listed from the outermost inwards, in the order used for the sort and for the key. The loop
    // adds the groups in this order.
    const QList<NivelLisNom> niveles = {
        {nivLoc, "grpLocalidad", "k_loc", "loc_codigo", "loc_descripcion", "Localidad:",
         "Total Empleados Localidad:"},
        {nivAre, "grpArea", "k_are", "are_codigo", "are_descripcion", "Area:",
         "Total Empleados Area:"},
        {nivDep, "grpDepartamento", "k_dep", "dep_codigo", "dep_descripcion", "Depto:",
         "Total Empleados Depto:"},
        {nivSec, "grpSeccion", "k_sec", "sec_codigo", "sec_descripcion", "Seccion:",
         "Total Empleados Seccion:"}};
    // Fills a footer with its text and employee count. The band has to be named before the call,
    // because both element names come from b.name(): pieArea gives lblpieArea and cntpieArea.
    // Unnamed bands would make those names clash.
    auto pie = [&](report::Band& b, const QString& texto, const QString& grupo) {
        b.setHeight(kLisNomFila + 2);
        b.label(texto, "lbl" + b.name()).at(20, 1).size(60, kLisNomFila).bold();
        conteoLisNom(b, "emp_codigo", "cnt" + b.name(), 80, 1, grupo);
    };
    report::Group& gt = r->addGroup("grpTipoNomina", "k_tno");
    // Each payroll type begins a new page; the levels inside it follow on without one.
    gt.setNewPage(true);
    gt.header().setHeight(kLisNomFila + 1);
    gt.header().field("tno_descripcion", "dbttno_descripcion").at(0, 0.5).size(120, kLisNomFila).bold();
    for (const NivelLisNom& n : niveles) {
        // A level that isn't in use gets no group at all, so its repeated key has no effect and no
        // empty header or footer is printed.
        if (!n.incluido) continue;
        report::Group& g = r->addGroup(n.grupo, n.clave);
        g.header().setHeight(kLisNomFila + 1);
        g.header().label(n.cabecera, "lbl" + n.grupo).at(0, 0.5).size(20, kLisNomFila).bold();
        g.header().field(n.codigo, "dbt" + n.codigo).at(20, 0.5).size(15, kLisNomFila).bold();
        g.header().field(n.nombre, "dbt" + n.nombre).at(36, 0.5).size(100, kLisNomFila).bold();
        g.footer().setName("pie" + n.grupo);
        pie(g.footer(), n.pie, n.grupo);
    }
    gt.footer().setName("pieTipoNomina");
    pie(gt.footer(), "Total Empleados Nomina:", "grpTipoNomina");
    report::Band& d = r->detail();
    // Takes the same list as the heading, so titles and fields can't drift apart when a column is
    // added or resized.
    ArmarColumnas(d, columnas);
    // The two date columns have no mask in the list, so theirs is set here, finding the elements
    // by the name ArmarColumnas gives them. In the bank account layout neither column is present
    // and the loop changes nothing.
    for (const auto& x : d.elements())
        if (x->name() == "dbtemp_fecha_ingreso" || x->name() == "dbtemp_fecha_fin_contrato")
            x->setFormat("dd/mm/yyyy");
    report::Band& s = r->summary();
    s.setName("sumTotal");
    // No group name, so this count isn't reset and gives the employees of the whole report.
    pie(s, "Total Empleados:", {});
    r->setData(datos);
    return r;
}
