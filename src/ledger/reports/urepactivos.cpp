/*
 * Runs three criteria screens for fixed assets and builds their reports: accumulated depreciation,
 * the asset register, and the list of groups or sub-groups. Each constructor lays out the criteria
 * and ties code fields to lookups that show a name when the user leaves them. Each generarReporte
 * then reads the criteria, fetches the rows, and only afterwards builds heading, columns, groups
 * and totals. The helpers at the top are shared by the screens. The group code is also kept in the
 * global gs_afg_codigo by the register and the group list, but not by the depreciation screen.
 */
#include "ledger/reports/urepactivos.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "ledger/activosfijos.h"
#include "ledger/mayorizacion.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"

namespace {

// A description of the working company's row, or empty. Tables and columns are the program's.
QString descripcion(const QString& tabla, const QString& columna,
                    const QList<QPair<QString, QString>>& clave)
{
    // Table and column names are joined into the text because a bound parameter can only carry a
    // value. They must stay literals of this code; whatever the user types goes through bind.
    db::Query q(Conexion());
    q.sql("select " + columna + " as valor from " + tabla + " where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
    // Each column also names its own parameter: afg_codigo adds "and afg_codigo = :afg_codigo". A
    // column can therefore appear only once in the key.
    for (const auto& [col, valor] : clave)
        q.sql("   and " + col + " = :" + col).bind(col, valor.trimmed());
    q.open();
    // A missing row and a row with a blank description give the same empty result, and callers
    // report both as not found.
    return q.isEmpty() ? QString() : q.str("valor").trimmed();
}

// Leaving a group code: its name, or the message with the focus kept.
QString nombreGrupo(QLineEdit* grupo, bool recordar)
{
    const QString codigo = grupo->text().trimmed();
    // Stored before any check, so a blank or unknown code also replaces the one remembered.
    if (recordar) gs_afg_codigo = codigo;
    // Blank means no filter, so it passes without a message.
    if (codigo.isEmpty()) return {};
    const QString d = descripcion("activos_fijos_grupos", "afg_descripcion", {{"afg_codigo", codigo}});
    if (d.isEmpty()) {
        ui::informar(kGrupoActivoNoEncontrado);
        grupo->setFocus();
    }
    return d;
}

// Name of a sub-group, looked up by group and sub-group code together, so the group must be filled
// in first. Returns empty after a message when the group is blank or the pair is not found, with
// the focus on the field to correct.
QString nombreSubGrupo(QLineEdit* grupo, QLineEdit* subgrupo)
{
    const QString codigo = subgrupo->text().trimmed();
    if (codigo.isEmpty()) return {};
    if (grupo->text().trimmed().isEmpty()) {
        ui::informar(kFaltaGrupoActivo);
        grupo->setFocus();
        return {};
    }
    const QString d = descripcion("activos_fijos_subgrupos", "afs_descripcion",
                                  {{"afg_codigo", grupo->text()}, {"afs_codigo", codigo}});
    if (d.isEmpty()) {
        ui::informar(kSubGrupoActivoNoEncontrado);
        subgrupo->setFocus();
    }
    return d;
}

// A count and the sums of the amount columns on a footer band, under a caption.
void totales(report::Band& b, const QList<ColumnaReporte>& cols, const QString& rotulo,
             const QString& contar, const QStringList& montos, const QString& grupo,
             const QString& nombre)
{
    // Works for a group footer or the report summary: an empty grupo leaves the count and sums
    // running over the whole report. The columns named in montos must be among cols, since their
    // place and width are looked up there, and the list must not be empty because last() is used.
    b.setHeight(report::kAltoFilaAmplia + 3);
    // The rule runs from the left edge to the right edge of the last amount, so montos has to
    // follow the order of the columns.
    b.line(0, 0.5, PosicionColumna(cols, montos.last()) + AnchoColumna(cols, montos.last()), 0.5);
    b.label(rotulo, "lbl" + nombre).at(0, 1.5).size(60, report::kAltoFilaAmplia).bold();
    report::Element& n = b.calc(report::CalcKind::Count, contar, "calcCantidad" + nombre);
    n.at(61, 1.5).size(20, report::kAltoFilaAmplia).setFormat(report::kMascaraEntero).alignRight().bold();
    if (!grupo.isEmpty()) n.setReset(report::ResetOn::Group, grupo);
    for (const QString& m : montos) {
        report::Element& e = TotalColumna(b, cols, m, report::kMascaraMonto, grupo);
        // Puts the sum under its own column and level with the caption, below the rule.
        e.at(PosicionColumna(cols, m), 1.5);
    }
}

// Year and period typed as numbers, or the message with the focus on the field.
int numeroCriterio(QLineEdit* e, const QString& mensaje)
{
    // Blank text, "1a", "0" and "-3" are all refused, so whoever gets a result can rely on a
    // number above zero. The focus moves before the throw, as nothing after it runs.
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    if (!ok || n <= 0) {
        e->setFocus();
        throw Rechazo(mensaje);
    }
    return n;
}

}  // namespace

// ---------------------------------------------------------------- accumulated depreciation

TFRepDepreciacionAcumulada::TFRepDepreciacionAcumulada(QWidget* parent)
    : TFRepCriterios("FRepDepreciacionAcumulada", "Reporte de Depreciación Acumulada", parent)
{
    editpfi_ano = campos().edit("Año", "editpfi_ano", {.width = 60, .maxLength = 4});
    editdpf_codigo = campos().edit("Periodo", "editdpf_codigo", {.width = 40, .maxLength = 2});
    // Read-only: the user sees the period's dates here, but the report is asked for by year and
    // period, not by these texts.
    editfechad = campos().edit("Desde", "editfechad", {.readOnly = true, .width = 100});
    editfechah = campos().edit("Hasta", "editfechah", {.readOnly = true, .width = 100});
    editloc_codigo = criterioLocalidad(editlocalidad);
    editafg_codigo = codigoCriterio("Grupo", "editafg_codigo", editgrupo, "editgrupo",
                                    [this](const QString&) {
                                        // The lambda reads the member instead of its argument
                                        // because nombreGrupo needs the field itself to return the
                                        // focus. The member is only assigned once codigoCriterio
                                        // returns, so the lambda must not be run before that. With
                                        // false, the group is not remembered for other screens.
                                        return nombreGrupo(editafg_codigo, false);
                                    });
    editcat_valor_original = codigoCriterio(
        "Cuenta", "editcat_valor_original", editcuenta, "editcuenta",
        [](const QString& c) { return BuscarCuentaContable(c); }, 120);
    // The position is the value used later: 0 lists by code without groups, 1 groups by asset
    // group, 2 by account. Reordering the captions would change what generarReporte builds.
    opciones("rgAgrupado", "Agrupado Por", {"Código", "Grupo", "Cuenta"}, 0);
    ui::onExit(editdpf_codigo, [this] { ui::guarded([this] { editdpf_codigoExit(); }); });
    limpiarAlActivar();
    resize(560, 320);
}

// Shows the dates of the period typed. They are cleared first, so a blank year or period, or a
// lookup that throws, leaves no dates of an earlier period on screen.
void TFRepDepreciacionAcumulada::editdpf_codigoExit()
{
    editfechad->clear();
    editfechah->clear();
    if (editpfi_ano->text().trimmed().isEmpty() || editdpf_codigo->text().trimmed().isEmpty())
        return;
    const PeriodoActivos p = PeriodoActivosFijos(Conexion(), editpfi_ano->text().trimmed().toInt(),
                                                 editdpf_codigo->text().trimmed().toInt());
    editfechad->setText(p.inicio.toString("dd/MM/yyyy"));
    editfechah->setText(p.fin.toString("dd/MM/yyyy"));
}

// Year and period are checked before the query is made, so a bad value stops the report with the
// focus on its field. The other criteria may be left blank.
std::unique_ptr<report::Report> TFRepDepreciacionAcumulada::generarReporte()
{
    const int ano = numeroCriterio(editpfi_ano, "Debe especificar un año.");
    const int periodo = numeroCriterio(editdpf_codigo, "Debe especificar un periodo.");
    const int agrupado = opcion("rgAgrupado");
    // The grouping goes to the query as well as to the layout below, so the meaning of its values
    // must stay the same in both.
    auto q = ConsultaDepreciacionAcumulada(Conexion(), ano, periodo, editloc_codigo->text().trimmed(),
                                           agrupado, editafg_codigo->text().trimmed(),
                                           editcat_valor_original->text().trimmed());
    const report::Data datos = DatosReporte(*q, kSinRegistrosMayor);

    const QString loc = editloc_codigo->text().trimmed();
    EncabezadoReporte e = encabezado("Reporte de Depreciación Acumulada de Activos Fijos");
    // A chosen location gives its own title; with none chosen, the working location's is used.
    e.compania = ObtenerTituloReporte(loc.isEmpty() ? gs_loc_codigo : loc);
    e.lineas = {"Año: " + QString::number(datos.value(0, "pfi_ano").toLongLong()) +
                "    Periodo: " + QString::number(datos.value(0, "dpf_codigo").toLongLong())};
    // Widths add up to 244. A landscape letter page of 279.4 less two margins of 6.35 has 266.7,
    // so little room is left for another column.
    e.columnas = {{"Codigo", "acf_codigo", 22, {}},
                  {"Descripcion", "acf_descripcion", 70, {}},
                  {"Categoria", "caf_codigo", 18, {}},
                  {"Adquisición", "fecha_adquisicion", 22, {}},
                  {"Valor Original", "acf_valor_original", 28, report::kMascaraMonto},
                  {"Período", "acf_dep_periodo", 28, report::kMascaraMonto},
                  {"Acumulada", "acf_dep_acumulada", 28, report::kMascaraMonto},
                  {"Valor Libro", "acf_valor_libro", 28, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("rDepreciacionAcumulada");
    r->setDocumentName(e.titulo);
    r->page().letter().setLandscape(true).setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    // The element is found by "dbt" plus its field name, so ArmarColumnas has to fill the band
    // first.
    r->detail().element("dbtfecha_adquisicion")->setFormat("dd/mm/yyyy");
    const QStringList montos = {"acf_valor_original", "acf_dep_periodo", "acf_dep_acumulada",
                                "acf_valor_libro"};
    // Choice 0 skips this block and prints plain lines with the final totals only. For the other
    // two, one flag picks the break field, the header fields and the caption, which keeps them in
    // step.
    if (agrupado == 1 || agrupado == 2) {
        const bool porGrupo = agrupado == 1;
        const QString nombre = porGrupo ? "grpGrupo" : "grpCuenta";
        report::Group& g = r->addGroup(nombre, porGrupo ? "afg_codigo" : "cat_valor_original");
        g.header().setHeight(report::kAltoFilaAmplia + 1);
        g.header().field(porGrupo ? "afg_codigo" : "cat_valor_original").at(0, 0.5).size(30, report::kAltoFilaAmplia).bold();
        g.header().field(porGrupo ? "afg_descripcion" : "cat_descripcion").at(31, 0.5).size(150, report::kAltoFilaAmplia).bold();
        // The name is passed twice: first as the group at which count and sums start again, then
        // as the ending of the element names.
        totales(g.footer(), e.columnas,
                porGrupo ? "Activos Fijos por Grupo:" : "Activos Fijos por Cuenta:", "acf_codigo",
                montos, nombre, nombre);
    }
    // The empty group makes these totals cover all rows, whatever the grouping.
    totales(r->summary(), e.columnas, "Cantidad Total Activos Fijos:", "acf_codigo", montos, {},
            "Total");
    r->setData(datos);
    return r;
}

// ---------------------------------------------------------------- asset register

TFRepActivosFijos::TFRepActivosFijos(QWidget* parent)
    : TFRepCriterios("FRepActivosFijos", "Reporte de Activos Fijos", parent)
{
    editloc_codigo = criterioLocalidad(editlocalidad);
    campos().label("Fecha Adquisición");
    dfecha = campos().date("Desde", "dfecha");
    hfecha = campos().date("Hasta", "hfecha");
    // The position is handed on as f.estado, from 0 for all to 3 for "No depreciar", so the order
    // of the captions is part of the filter's meaning.
    opciones("rgEstado", "Estado", {"Todos", "Uso", "Retiro", "No depreciar"}, 0);
    editcaf_codigo = codigoCriterio("Categoría", "editcaf_codigo", editcategoria, "editcategoria",
                                    [this](const QString& c) {
                                        const QString d = descripcion(
                                            "categorias_activos_fijos", "caf_descripcion",
                                            {{"caf_codigo", c}});
                                        // The focus goes back to the category so that an unknown
                                        // code can be corrected at once.
                                        if (d.isEmpty()) {
                                            ui::informar(kCategoriaNoEncontrada);
                                            editcaf_codigo->setFocus();
                                        }
                                        return d;
                                    });
    editafg_codigo = codigoCriterio("Grupo", "editafg_codigo", editgrupo, "editgrupo",
                                    [this](const QString&) {
                                        // With true, the code is remembered in gs_afg_codigo,
                                        // which the sub-group lookup depends on.
                                        return nombreGrupo(editafg_codigo, true);
                                    });
    editafs_codigo = codigoCriterio("Sub Grupo", "editafs_codigo", editsubgrupo, "editsubgrupo",
                                    [this](const QString&) {
                                        return nombreSubGrupo(editafg_codigo, editafs_codigo);
                                    });
    // A blank group is remembered too: the sub-group lookup lists the group's own.
    ui::onExit(editafg_codigo, [this] { gs_afg_codigo = editafg_codigo->text().trimmed(); });
    campos().label("Cuenta Contable");
    editcatoriginal = codigoCriterio("Valor Original", "editcatoriginal", editcuenta, "editcuenta",
                                     [](const QString& c) { return BuscarCuentaContable(c); }, 120);
    cbIncluirGrupo = casilla("Incluir Grupos", "cbIncluirGrupo", false);
    cbIncluirSubGrupo = casilla("Incluir SubGrupos", "cbIncluirSubGrupo", false);
    // Sub-groups print inside their groups.
    connect(cbIncluirSubGrupo, &QCheckBox::toggled, this, [this](bool on) {
        // Ticking a box that is already ticked emits no signal, so this cannot start a loop with
        // the handler below.
        if (on) cbIncluirGrupo->setChecked(true);
    });
    connect(cbIncluirGrupo, &QCheckBox::toggled, this, [this](bool on) {
        // While sub-groups are on, the groups box is ticked again as soon as it is cleared. That
        // second signal arrives with on true, fails the first test and ends there. To drop groups,
        // the user clears sub-groups first.
        if (!on && cbIncluirSubGrupo->isChecked()) cbIncluirGrupo->setChecked(true);
    });
    limpiarAlActivar();
    resize(600, 460);
}

// Gathers the criteria in one filter, reads the rows, and lays out up to two nested groups. The
// filter's grupos and subgrupos flags steer both the reading and the layout, so both work from the
// same choice.
std::unique_ptr<report::Report> TFRepActivosFijos::generarReporte()
{
    FiltroRegistroActivos f;
    f.loc_codigo = editloc_codigo->text().trimmed();
    f.desde = fechaCriterio(dfecha, "Desde");
    f.hasta = fechaCriterio(hfecha, "Hasta");
    f.estado = opcion("rgEstado");
    f.caf_codigo = editcaf_codigo->text().trimmed();
    f.afg_codigo = editafg_codigo->text().trimmed();
    f.afs_codigo = editafs_codigo->text().trimmed();
    f.cat_valor_original = editcatoriginal->text().trimmed();
    f.subgrupos = cbIncluirSubGrupo->isChecked();
    // Repeats the rule of the check boxes, so the filter never asks for sub-groups without their
    // groups even if the handlers change.
    f.grupos = f.subgrupos || cbIncluirGrupo->isChecked();
    const report::Data datos = RegistroActivos(Conexion(), f, QDateTime::currentDateTime());
    // Stops before any layout, as the heading below reads the company from row 0.
    if (datos.isEmpty()) throw db::Error(kSinRegistrosMayor);

    EncabezadoReporte e = encabezado("Reporte de Activos Fijos");
    e.compania = datos.value(0, "cia_descripcion").toString().trimmed();
    QString lineaFecha;
    // A date left blank is invalid and drops its half of the phrase. With neither, the line stays
    // empty and the location still prints on the second line.
    if (f.desde.isValid()) lineaFecha = "Desde el " + f.desde.toString("dd/MM/yyyy");
    if (f.hasta.isValid()) lineaFecha += " Hasta el " + f.hasta.toString("dd/MM/yyyy");
    e.lineas = {lineaFecha, editlocalidad->text().trimmed()};
    // Widths add up to 264 of the 266.7 available on this page, so widening one column means
    // narrowing another.
    e.columnas = {{"CODIGO", "acf_codigo", 20, {}},
                  {"DESCRIPCION", "acf_descripcion", 62, {}},
                  {"CATEGORIA", "caf_descripcion", 32, {}},
                  {"FECHA\nADQUISICION", "fecha_adquisicion", 22, {}},
                  {"VALOR\nORIGINAL", "acf_vo_reporte", 28, report::kMascaraMonto},
                  {"VALOR\nSALVAMENTO", "acf_valor_salvamento", 28, report::kMascaraMonto},
                  {"DEPRECIACION\nACUMULADA", "acf_dep_acumulada", 28, report::kMascaraMonto},
                  {"VIDA UTIL", "acf_vida_util", 16, "##0"},
                  {"VALOR LIBRO", "acf_valor_libro", 28, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("rActivosFijos");
    r->setDocumentName(e.titulo);
    r->page().letter().setLandscape(true).setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfecha_adquisicion")->setFormat("dd/mm/yyyy");
    // Salvage value and useful life print on each line but are not totalled.
    const QStringList montos = {"acf_vo_reporte", "acf_dep_acumulada", "acf_valor_libro"};
    // Added before the sub-group, which makes it the outer of the two.
    if (f.grupos) {
        report::Group& g = r->addGroup("grpGrupo", "afg_codigo");
        g.header().setHeight(report::kAltoFilaAmplia + 1);
        g.header().field("afg_codigo").at(0, 0.5).size(20, report::kAltoFilaAmplia).bold();
        g.header().field("afg_descripcion").at(21, 0.5).size(150, report::kAltoFilaAmplia).bold();
        totales(g.footer(), e.columnas, "Cantidad Activos Fijos:", "acf_codigo", montos,
                "grpGrupo", "Grupo");
    }
    // Its header is set 5 to the right to show the nesting, and its footer is hidden: count and
    // sums are given per group and for the whole report, not per sub-group.
    if (f.subgrupos) {
        report::Group& s = r->addGroup("grpSubGrupo", "afs_codigo");
        s.header().setHeight(report::kAltoFilaAmplia + 1);
        s.header().field("afs_codigo").at(5, 0.5).size(20, report::kAltoFilaAmplia).bold();
        s.header().field("afs_descripcion").at(26, 0.5).size(150, report::kAltoFilaAmplia).bold();
        s.footer().setHeight(0).setVisible(false);
    }
    totales(r->summary(), e.columnas, "Cantidad Total Activos Fijos:", "acf_codigo", montos, {},
            "Total");
    r->setData(datos);
    return r;
}

// ---------------------------------------------------------------- groups

TFRepGrupos::TFRepGrupos(QWidget* parent)
    : TFRepCriterios("FRepGrupos", "Reporte de Grupos", parent)
{
    editafg_codigo = codigoCriterio("Grupo", "editafg_codigo", editgrupo, "editgrupo",
                                    [this](const QString&) {
                                        return nombreGrupo(editafg_codigo, true);
                                    });
    // Keeps the remembered group in step when the field is cleared, as on the asset register.
    ui::onExit(editafg_codigo, [this] { gs_afg_codigo = editafg_codigo->text().trimmed(); });
    editafs_codigo = codigoCriterio("Sub Grupo", "editafs_codigo", editsubgrupo, "editsubgrupo",
                                    [this](const QString&) {
                                        return nombreSubGrupo(editafg_codigo, editafs_codigo);
                                    });
    cbIncluirSubGrupo = casilla("Incluir SubGrupos", "cbIncluirSubGrupo", false);
    limpiarAlActivar();
    resize(520, 220);
}

// One check box decides between two listings: the query, the field listed and counted, the column
// titles and the report name all follow it. ReporteListado receives the rows along with the
// heading, so no setData call is needed afterwards.
std::unique_ptr<report::Report> TFRepGrupos::generarReporte()
{
    const bool subgrupos = cbIncluirSubGrupo->isChecked();
    auto q = ConsultaGruposActivos(Conexion(), subgrupos, editafg_codigo->text().trimmed(),
                                   editafs_codigo->text().trimmed());
    const report::Data filas = DatosReporte(*q, kSinRegistrosMayor);
    EncabezadoReporte e = encabezado("Reporte de Grupos de Activos Fijos");
    e.compania = filas.value(0, "cia_descripcion").toString().trimmed();
    const QString campo = subgrupos ? "afs_codigo" : "afg_codigo";
    e.columnas = {{"CODIGO", campo, 25, {}},
                  {"DESCRIPCION", subgrupos ? "afs_descripcion" : "afg_descripcion", 120, {}}};
    auto r = ReporteListado(subgrupos ? "repsubgrupos" : "repGrupos", e, filas);
    // Like totales, but for a listing without amounts. The rule's 146 is the two column widths, 25
    // and 120, plus 1, so it must change along with them.
    auto cantidad = [&](report::Band& b, const QString& rotulo, const QString& grupo) {
        b.setHeight(report::kAltoFilaAmplia + 3);
        b.line(0, 0.5, 146, 0.5);
        b.label(rotulo).at(0, 1.5).size(50, report::kAltoFilaAmplia).bold();
        report::Element& n = b.calc(report::CalcKind::Count, campo, "calcCantidad" + grupo);
        n.at(51, 1.5).size(20, report::kAltoFilaAmplia).setFormat(report::kMascaraEntero).alignRight().bold();
        // With a group the count starts again at each one; with none it runs to the end of the
        // report.
        if (!grupo.isEmpty()) n.setReset(report::ResetOn::Group, grupo);
    };
    // Sub-groups are counted at the foot of each group, with no overall count at the end. A plain
    // list of groups has a single count in the summary.
    if (subgrupos) {
        report::Group& g = r->addGroup("grpGrupo", "afg_codigo");
        g.header().setHeight(report::kAltoFilaAmplia + 1);
        g.header().field("afg_codigo").at(0, 0.5).size(25, report::kAltoFilaAmplia).bold();
        g.header().field("afg_descripcion").at(26, 0.5).size(150, report::kAltoFilaAmplia).bold();
        cantidad(g.footer(), "Cantidad SubGrupos:", "grpGrupo");
    } else {
        cantidad(r->summary(), "Cantidad Grupos:", {});
    }
    return r;
}
