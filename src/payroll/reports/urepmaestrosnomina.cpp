/*
 * Builds three master listings of the working company, each from its own criteria screen. A
 * constructor lays out the criteria and ties window activation to FormActivate, which warns when
 * no company is selected; generarReporte then turns the criteria into a query tied to
 * gs_cia_codigo. Transaction types and positions take the common path, where DatosReporte supplies
 * the rows, ReporteListado lays out the columns and conteoMaeNom adds a count. Divisions read
 * their rows by hand, because they need a composite group key, and place the nested area,
 * department and section fields themselves.
 */
#include "payroll/reports/urepmaestrosnomina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"

namespace {

const QString kMaeNomSinRegistros = QStringLiteral("No se encontraron registros. Por favor verifique.");
const QString kMaeNomSinCompania =
    QStringLiteral("No ha seleccionado ninguna compañía. Por favor verifique.");

void avisoCompaniaMaeNom()
{
    // A warning and nothing more: the screen stays open and its criteria are left as they were.
    // The code is trimmed first, so one made of blanks counts as no company.
    if (gs_cia_codigo.trimmed().isEmpty()) ui::informar(kMaeNomSinCompania);
}

// A count of the listed rows on the summary, after its caption.
void conteoMaeNom(report::Report& r, const QString& titulo, const QString& columna)
{
    // The summary belongs to the whole report, so the count needs no reset. The caption fills x 0
    // to 50 and the number starts at 50, which limits how long a caption can be.
    report::Band& s = r.summary();
    s.setHeight(8);
    s.line(0, 1, r.page().bodyWidth(), 1, "linResumen");
    s.label(titulo, "lblTotal").at(0, 2).size(50, 5).bold();
    s.calc(report::CalcKind::Count, columna, "calcTotal").at(50, 2).size(15, 5).setFormat("##0")
        .alignRight()
        .bold();
}

}  // namespace

// ---- transaction types ----

TFrepTiposTransacciones::TFrepTiposTransacciones(QWidget* parent)
    : TFRepCriterios("FrepTiposTransacciones", "Reporte de Tipos de Transacciones", parent)
{
    editttr_codigo = codigoCriterio("Transaccion", "editttr_codigo", edittransaccion,
                                    "edittransaccion",
                                    [](const QString& t) { return BuscarTipoTransaccionNomina(t); });
    // The positions matter: generarReporte tests the index, 1 for Ingreso and 2 for Deduccion, so
    // a new choice belongs at the end or the tests must change too.
    cbOrigen = campos().combo("Origen", "cbOrigen", {"Todas", "Ingreso", "Deduccion"});
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(480, 200);
}

void TFrepTiposTransacciones::FormActivate()
{
    avisoCompaniaMaeNom();
    // This runs at each activation, so an origin chosen before leaving the window is back at Todas
    // on return.
    cbOrigen->setCurrentIndex(0);
}

std::unique_ptr<report::Report> TFrepTiposTransacciones::generarReporte()
{
    CriteriosReporte q(fdatamodulo->principal(), "ttr.cia_codigo", gs_cia_codigo);
    q.select("select ttr.ttr_codigo, ttr.ttr_descripcion, ttr.ttr_origen, ttr.ttr_abreviatura,"
             " ttr.cat_codigo, ttr.ttr_orden")
        .from("tipos_transacciones ttr")
        .igual("ttr.ttr_codigo", editttr_codigo->text().trimmed());
    // Index 0, and the -1 of a combo with nothing chosen, add no condition, so the origin is then
    // left unfiltered.
    if (cbOrigen->currentIndex() == 1) q.where("ttr.ttr_origen = 'I'");
    else if (cbOrigen->currentIndex() == 2) q.where("ttr.ttr_origen = 'D'");
    // Types that share an order number are told apart by their code, which keeps the sequence the
    // same from one run to the next.
    q.orden("ttr.ttr_orden, ttr.ttr_codigo");
    const report::Data filas = DatosReporte(q, kMaeNomSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Tipos de Transacciones");
    // Each entry gives title, field, width and format. The field must be a column of the select
    // above, written without its ttr prefix.
    e.columnas = {{"Codigo", "ttr_codigo", 20, {}},
                  {"Descripcion", "ttr_descripcion", 70, {}},
                  {"Origen", "ttr_origen", 16, {}},
                  {"Abreviatura", "ttr_abreviatura", 30, {}},
                  {"Cuenta Contable", "cat_codigo", 40, {}},
                  {"Orden", "ttr_orden", 16, {}}};
    auto r = ReporteListado("repTiposTransacciones", e, filas);
    conteoMaeNom(*r, "Total Transacciones:", "ttr_codigo");
    return r;
}

// ---- positions ----

TFrepPosiciones::TFrepPosiciones(QWidget* parent)
    : TFRepCriterios("FrepPosiciones", "Reporte de Posiciones", parent)
{
    // No description edit or lookup is passed here, unlike the other criteria, so the code stands
    // alone on the screen.
    editpos_codigo = codigoCriterio("Posicion", "editpos_codigo");
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(400, 160);
}

void TFrepPosiciones::FormActivate()
{
    avisoCompaniaMaeNom();
}

std::unique_ptr<report::Report> TFrepPosiciones::generarReporte()
{
    CriteriosReporte q(fdatamodulo->principal(), "pos.cia_codigo", gs_cia_codigo);
    q.select("select pos.pos_codigo, pos.pos_descripcion")
        .from("posiciones pos")
        .igual("pos.pos_codigo", editpos_codigo->text().trimmed())
        .orden("pos.pos_codigo");
    const report::Data filas = DatosReporte(q, kMaeNomSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Posiciones");
    e.columnas = {{"Codigo", "pos_codigo", 25, {}}, {"Descripcion", "pos_descripcion", 100, {}}};
    auto r = ReporteListado("repPosiciones", e, filas);
    conteoMaeNom(*r, "Total Posiciones:", "pos_codigo");
    return r;
}

// ---- areas, departments and sections ----

TFrepDivisiones::TFrepDivisiones(QWidget* parent)
    : TFRepCriterios("FrepDivisiones", "Reporte de Divisiones", parent)
{
    editare_codigo = codigoCriterio("Area", "editare_codigo", editArea, "editArea",
                                    [](const QString& a) { return BuscarArea(a); });
    // The area is read when the lookup runs, not when the screen is built, so a department is
    // searched within the area typed at that moment.
    editdep_codigo = codigoCriterio("Departamento", "editdep_codigo", editDepartamento,
                                    "editDepartamento", [this](const QString& d) {
                                        return BuscarDepartamento(editare_codigo->text().trimmed(), d);
                                    });
    // A section needs both levels above it, so the lookup passes the current area and department
    // along with the section code.
    editsec_codigo = codigoCriterio("Seccion", "editsec_codigo", editSeccion, "editSeccion",
                                    [this](const QString& s) {
                                        return BuscarSeccion(editare_codigo->text().trimmed(),
                                                             editdep_codigo->text().trimmed(), s);
                                    });
    cbArea = casilla("Incluir Area", "cbArea", true);
    cbDepto = casilla("Incluir Departamento", "cbDepto", true);
    cbSeccion = casilla("Incluir Seccion", "cbSeccion", true);
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(520, 260);
}

void TFrepDivisiones::FormActivate()
{
    avisoCompaniaMaeNom();
}

std::unique_ptr<report::Report> TFrepDivisiones::generarReporte()
{
    // Sections with their department and area: a department or area without sections is not
    // listed.
    CriteriosReporte q(fdatamodulo->principal(), "sec.cia_codigo", gs_cia_codigo);
    // The joins compare the full key of each level: a department is matched by company, area and
    // code. Matching by code alone would pair a section with the departments of the same code in
    // other areas.
    q.select("select sec.are_codigo, are.are_descripcion, sec.dep_codigo, dep.dep_descripcion,"
             " sec.sec_codigo, sec.sec_descripcion")
        .from("secciones sec")
        .from("departamentos dep")
        .from("areas are")
        .where("dep.cia_codigo = sec.cia_codigo and dep.are_codigo = sec.are_codigo"
               " and dep.dep_codigo = sec.dep_codigo")
        .where("are.cia_codigo = sec.cia_codigo and are.are_codigo = sec.are_codigo")
        .igual("sec.sec_codigo", editsec_codigo->text().trimmed())
        .igual("sec.dep_codigo", editdep_codigo->text().trimmed())
        .igual("sec.are_codigo", editare_codigo->text().trimmed())
        .orden("sec.are_codigo, sec.dep_codigo, sec.sec_codigo");
    // The column order here must agree with the values given to addRow below, which are placed by
    // position.
    report::Data datos({"are_codigo", "are_descripcion", "k_dep", "dep_codigo", "dep_descripcion",
                        "sec_codigo", "sec_descripcion"});
    // The department's key within its area added as each section is read.
    q.consulta().forEach([&datos](const db::Cursor& f) {
        // The key joins area and department with a separator. If area 01 ends with department 05
        // and area 02 starts with its own department 05, the bare code would not change and both
        // would fall under one heading; the joined key does change.
        datos.addRow({f.str(0), f.str(1), QString(f.str(0) + '\x1f' + f.str(2)), f.str(2),
                      f.str(3), f.str(4), f.str(5)});
    });
    // The rows are read here without DatosReporte, so the empty case has to be raised here as
    // well.
    if (datos.isEmpty()) throw db::Error(kMaeNomSinRegistros);
    const bool area = cbArea->isChecked(), depto = cbDepto->isChecked(),
               seccion = cbSeccion->isChecked();
    EncabezadoReporte e = encabezado("Reporte de Divisiones");
    // An unticked level loses its title but keeps its width of 60, so the fields placed by hand
    // below stay at x 0, 60 and 120 whatever is ticked.
    e.columnas = {{area ? "Area" : QString(), QString(), 60, {}},
                  {depto ? "Departamento" : QString(), QString(), 60, {}},
                  {seccion ? "Seccion" : QString(), QString(), 60, {}}};
    auto r = ListadoCarta("repDivisiones", e);
    constexpr double fila = 5;
    if (area) {
        report::Group& g = r->addGroup("grpArea", "are_codigo");
        g.setKeepTogether(true);
        g.header().setHeight(fila);
        g.header().field("are_codigo", "dbtare_codigo").at(0, 0).size(15, fila).bold();
        g.header().field("are_descripcion", "dbtare_descripcion").at(16, 0).size(100, fila).bold();
    }
    // Added after the area group, so it nests inside it. With the area unticked this is the
    // outermost group, and k_dep still separates equal department codes of different areas.
    if (depto) {
        report::Group& g = r->addGroup("grpDepartamento", "k_dep");
        g.setKeepTogether(true);
        g.header().setHeight(fila);
        g.header().field("dep_codigo", "dbtdep_codigo").at(60, 0).size(15, fila);
        g.header().field("dep_descripcion", "dbtdep_descripcion").at(76, 0).size(100, fila);
    }
    report::Band& d = r->detail();
    if (seccion) {
        d.setHeight(fila);
        d.field("sec_codigo", "dbtsec_codigo").at(120, 0).size(15, fila);
        d.field("sec_descripcion", "dbtsec_descripcion").at(136, 0).size(70, fila);
    } else {
        // The rows are still read one per section, since they drive the group headings above; a
        // hidden detail of no height keeps them from leaving blank lines.
        d.setHeight(0);
        d.setVisible(false);
    }
    r->setData(datos);
    return r;
}
