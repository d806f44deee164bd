/*
 * Builds four ledger reports from the criteria typed on their forms. Each constructor creates the
 * input fields, and generarReporte later reads them, fetches rows, lays out a header and columns,
 * and hands the finished report to its caller. The three listings print query rows and close with
 * a record count through totalRegistros; the indicator analysis computes its lines first, copies
 * them into an in-memory table and chooses its columns from the checkboxes. Column fields become
 * band elements named "dbt" plus the field name, and later steps find them by that name, so the
 * columns must be laid out before they are adjusted.
 */
#include "ledger/reports/ureplistadosmayor.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "ledger/generacion.h"
#include "ledger/indicadores.h"
#include "ledger/listadosmayor.h"
#include "ledger/maestros_mayor.h"
#include "ledger/mayorizacion.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// The listings' page header says "Pag:" where the common one says "Pagina:".
void rotuloPagina(report::Report& r, const QString& texto)
{
    // A header without this element is left as it is.
    if (report::Element* e = r.pageHeader().element("lblPagina")) e->setText(texto);
}

// "<caption> <count>" at the end of a listing.
void totalRegistros(report::Report& r, const QString& rotulo, const QString& columna,
                    const QString& formato)
{
    // The line across the band takes the page's body width at the time of the call, so paper,
    // orientation and margins must be set before. The caption runs from 0 to 70 and the count from
    // 71 to 96; a longer caption needs both elements adjusted afterwards, as the indicators
    // listing does.
    report::Band& s = r.summary();
    s.setHeight(8);
    s.line(0, 0.5, r.page().bodyWidth(), 0.5, "linTotal");
    s.label(rotulo, "lblTotal").at(0, 2).size(70, 5).bold();
    s.calc(report::CalcKind::Count, columna, "calcTotal")
        .setFormat(formato)
        .at(71, 2)
        .size(25, 5)
        .alignRight()
        .bold();
}

}  // namespace

// ---------------------------------------------------------------- journal codes

TFRepCodigosDiario::TFRepCodigosDiario(QWidget* parent)
    : TFRepCriterios("FRepCodigosDiario", "Reporte de Códigos de Diario", parent)
{
    edidcco_codigo = codigoCriterio("Desde", "edidcco_codigo");
    edihcco_codigo = codigoCriterio("Hasta", "edihcco_codigo");
    limpiarAlActivar();
    resize(360, 160);
}

std::unique_ptr<report::Report> TFRepCodigosDiario::generarReporte()
{
    auto q = ConsultaCodigosDiario(Conexion(), edidcco_codigo->text(), edihcco_codigo->text());
    const report::Data filas = DatosReporte(*q, kSinRegistrosMayor);
    EncabezadoReporte e = encabezado("Reporte de Códigos de Diario");
    // The company name is repeated in the rows, so the first one supplies it for the header.
    e.compania = filas.value(0, "cia_descripcion").toString().trimmed();
    e.columnas = {{"Codigo", "cdi_codigo", 25, {}}, {"Descripcion", "cdi_descripcion", 120, {}}};
    auto r = ReporteListado("rptCodigosDiario", e, filas);
    rotuloPagina(*r, "Pag:");
    totalRegistros(*r, "Total Códigos de Diario:", "cdi_codigo", "###,###,##0");
    return r;
}

// ---------------------------------------------------------------- chart of accounts

TFRepCatalogoCuentas::TFRepCatalogoCuentas(QWidget* parent)
    : TFRepCriterios("FRepCatalogoCuentas", "Reporte de Catálogo de Cuentas", parent)
{
    campos().label("Cuentas");
    edidcat_codigo = codigoCriterio("Desde", "edidcat_codigo", 120);
    edihcat_codigo = codigoCriterio("Hasta", "edihcat_codigo", 120);
    QStringList clases;
    // The options follow the order of ClasesCuenta() and "Todas" goes last, preselected: with five
    // classes the list has six entries and "Todas" is index 5. The query receives this index, not
    // the text, so the order here and the way the query reads it must change together.
    for (const ClaseCuenta& k : ClasesCuenta()) clases << k.opcionListado;
    clases << "Todas";
    opciones("rgcat_clase", "Clase de Cuentas", clases, static_cast<int>(clases.size()) - 1);
    opciones("rgOrden", "Orden Reporte", {"Código", "Descripción"});
    limpiarAlActivar();
    resize(720, 260);
}

std::unique_ptr<report::Report> TFRepCatalogoCuentas::generarReporte()
{
    // Index 0 of the order is "Código" and 1 is "Descripción", so the last argument is true only
    // when sorting by description.
    auto q = ConsultaCatalogoCuentas(Conexion(), edidcat_codigo->text(), edihcat_codigo->text(),
                                     opcion("rgcat_clase"), opcion("rgOrden") == 1);
    // Each line's class by the name the listing prints, added as the rows come.
    report::Data datos;
    // Until the first row arrives, clase is -1, which marks that the column list has not been read
    // yet.
    int clase = -1, n = 0;
    q->consulta().forEach([&](const db::Cursor& f) {
        if (clase < 0) {
            // The table takes the query's own columns plus "nombre_clase" at the end. n counts
            // only the query's columns, so each row is n copied values followed by the class name,
            // in the same order as the headings.
            datos = report::Data(QStringList(f.columns().names()) << "nombre_clase");
            clase = f.indexOf("cat_clase");
            n = static_cast<int>(f.columns().names().size());
        }
        QVariantList v;
        v.reserve(n + 1);
        for (int i = 0; i < n; ++i) v << f.value(i);
        v << NombreListadoClaseCuenta(f.str(clase));
        datos.addRow(v);
    });
    // With no rows the callback never ran and datos has no columns either, so this must come
    // before the header reads row 0.
    if (datos.isEmpty()) throw db::Error(kSinRegistrosMayor);

    EncabezadoReporte e = encabezado("CATALOGO DE CUENTAS");
    e.compania = datos.value(0, "cia_descripcion").toString().trimmed();
    e.lineas = {datos.value(0, "cia_direccion").toString().trimmed(),
                "Telefono: " + datos.value(0, "cia_telefono").toString().trimmed()};
    e.columnas = {{"Codigo", "cat_codigo", 28, {}},
                  {"Descripcion", "cat_descripcion", 80, {}},
                  {"Cuenta Control", "cat_cuenta_control", 28, {}},
                  {"Tipo", "cat_tipo", 10, {}},
                  {"Nivel", "cat_nivel", 12, {}},
                  {"Clase", "nombre_clase", 25, {}}};
    auto r = ReporteListado("rptCatalogoCuentas", e, datos);
    rotuloPagina(*r, "Pag:");
    totalRegistros(*r, "Total Cuentas:", "cat_codigo", "###,###,##0");
    return r;
}

// ---------------------------------------------------------------- indicators

TFRepIndicadoresFinancieros::TFRepIndicadoresFinancieros(QWidget* parent)
    : TFRepCriterios("FRepIndicadoresFinancieros", "Reporte de Indicadores", parent)
{
    campos().label("Indicador Financiero");
    // Both ends of the range share this lookup. It captures nothing and asks for the connection
    // each time it runs.
    auto buscar = [](const QString& codigo) {
        return BuscarIndicadorFinanciero(Conexion(), codigo);
    };
    edidifi_codigo = codigoCriterio("Desde", "edidifi_codigo", edidifi_descripcion,
                                    "edidifi_descripcion", buscar);
    edihifi_codigo = codigoCriterio("Hasta", "edihifi_codigo", edihifi_descripcion,
                                    "edihifi_descripcion", buscar);
    limpiarAlActivar();
    resize(460, 160);
}

std::unique_ptr<report::Report> TFRepIndicadoresFinancieros::generarReporte()
{
    auto q = ConsultaIndicadoresFinancieros(Conexion(), edidifi_codigo->text(),
                                            edihifi_codigo->text());
    const report::Data filas = DatosReporte(*q, kSinRegistrosMayor);
    EncabezadoReporte e = encabezado("Reporte de Indicadores");
    e.compania = filas.value(0, "cia_descripcion").toString().trimmed();
    e.columnas = {{"Código", "ifi_codigo", 18, {}},
                  {"Descripción", "ifi_descripcion", 75, {}},
                  {"Fórmula", "ifi_formula", 70, {}},
                  {"Observación", "ifi_observacion", 95, {}}};
    // The report is assembled step by step here, because it needs a landscape page, a group band
    // and a wrapping column. The four column widths add up to 258.
    auto r = std::make_unique<report::Report>("rptIndicadoresFinancieros");
    r->setDocumentName(e.titulo);
    r->page().letter().setLandscape(true).setMargins(6.35);
    ArmarEncabezado(*r, e);
    ArmarColumnas(r->detail(), e.columnas);
    // The remarks wrap and stretch the line.
    if (report::Element* obs = r->detail().element("dbtifi_observacion")) {
        // The memo takes the position of the plain column and the same width of 95 given in
        // e.columnas; changing one width means changing the other.
        const double x = obs->x();
        r->detail()
            .memo("ifi_observacion", "memObservacion")
            .at(x, 0)
            .size(95, 4.5)
            .setStretch(true)
            .setFont(report::Font{.size = 9});
        // The plain field stays in the band but hidden, otherwise the remark would print twice,
        // one over the other.
        obs->setVisible(false);
    }
    rotuloPagina(*r, "Pag.:");
    // The group fields are not in e.columnas; they print only in this header, taken from the same
    // rows as the detail.
    report::Group& g = r->addGroup("grpGrupo", "ifg_codigo");
    g.header().setHeight(6);
    g.header().field("ifg_codigo", "dbtifg_codigo").at(0, 0.5).size(18, 5).bold();
    g.header().field("ifg_descripcion", "dbtifg_descripcion").at(19, 0.5).size(150, 5).bold();
    r->setData(filas);
    totalRegistros(*r, "Cantidad Indicadores Financieros Definidos:", "ifi_codigo", "###,##0");
    // This caption is longer than the others, so it grows from 70 to 80 and the count moves from
    // 71 to 81, keeping the gap of 1 between them.
    if (report::Element* t = r->summary().element("lblTotal")) t->size(80, 5);
    if (report::Element* t = r->summary().element("calcTotal")) t->at(81, 2);
    return r;
}

// ---------------------------------------------------------------- analysis

TFRepAnalisisIndicadoresFinancieros::TFRepAnalisisIndicadoresFinancieros(QWidget* parent)
    : TFRepCriterios("FRepAnalisisIndicadoresFinancieros", "Análisis de Indicadores", parent)
{
    // Despite its name, this edit holds a group code: it is looked up as a group and passed on as
    // ifg_codigo. Blank means all groups.
    edidifi_codigo = codigoCriterio("Grupo", "edidifi_codigo");
    editifg_descripcion =
        campos().beside("editifg_descripcion", {.readOnly = true, .width = 260});
    editpfi_ano = campos().edit("Año", "editpfi_ano", {.width = 60, .maxLength = 4});
    editdpf_codigo = campos().edit("Período", "editdpf_codigo", {.width = 40, .maxLength = 2});
    editdpf_fecha_inicio = campos().edit("Inicio", "editdpf_fecha_inicio",
                                         {.readOnly = true, .width = 90});
    editdpf_fecha_fin = campos().edit("Fin", "editdpf_fecha_fin", {.readOnly = true, .width = 90});
    editloc_codigo = criterioLocalidad(editlocalidad);
    chkPeriodo = campos().check("", "chkPeriodo");
    chkPeriodo->setText("Período");
    chkPeriodoAnterior = campos().check("", "chkPeriodoAnterior");
    chkPeriodoAnterior->setText("Período Anterior");
    chkAcumulados = campos().check("", "chkAcumulados");
    chkAcumulados->setText("Acumulados");
    // Must follow the creation of the three checkboxes, which it uses directly.
    valoresIniciales();
    ui::onExit(edidifi_codigo, [this] { edidifi_codigoExit(); });
    // Year and period share one handler, since either may be the last one filled in.
    ui::onExit(editpfi_ano, [this] { editdpf_codigoExit(); });
    ui::onExit(editdpf_codigo, [this] { editdpf_codigoExit(); });
    resize(520, 330);
}

void TFRepAnalisisIndicadoresFinancieros::valoresIniciales()
{
    chkPeriodo->setChecked(true);
    chkPeriodoAnterior->setChecked(true);
    chkAcumulados->setChecked(true);
}

void TFRepAnalisisIndicadoresFinancieros::edidifi_codigoExit()
{
    // Cleared first, so a blank or unknown code does not keep the previous group's description.
    editifg_descripcion->clear();
    const QString codigo = edidifi_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto descripcion = DescripcionGrupoIndicador(Conexion(), codigo);
    if (!descripcion) {
        ui::informar(kGrupoIndicadorNoEncontrado);
        edidifi_codigo->setFocus();
        return;
    }
    editifg_descripcion->setText(*descripcion);
}

void TFRepAnalisisIndicadoresFinancieros::editdpf_codigoExit()
{
    // Cleared before any check, so every early exit leaves the dates blank instead of showing
    // those of another period.
    editdpf_fecha_inicio->clear();
    editdpf_fecha_fin->clear();
    const QString ano = editpfi_ano->text().trimmed();
    const QString periodo = editdpf_codigo->text().trimmed();
    if (ano.isEmpty() || periodo.isEmpty()) return;
    // Checks the typed text before the conversion below, where toInt() would turn anything that is
    // not a number into 0.
    ValidarPeriodoFiscal(Conexion(), ano, periodo);
    const auto p = PeriodoCompania(Conexion(), ano.toInt(), periodo.toInt());
    // Leaving the field with no matching period gives no message here; generarReporte refuses it
    // with kPeriodoNoEncontrado.
    if (!p) return;
    editdpf_fecha_inicio->setText(p->inicio.toString("dd/MM/yyyy"));
    editdpf_fecha_fin->setText(p->fin.toString("dd/MM/yyyy"));
}

std::unique_ptr<report::Report> TFRepAnalisisIndicadoresFinancieros::generarReporte()
{
    // Without the period, the accumulated column is forced on and the previous period off, so at
    // least one amount column remains. With only "Período Anterior" ticked, for example, the
    // report shows just "Acumulado". The boxes themselves change, so the user sees the choice
    // applied, and they must be settled before they are read below.
    if (!chkPeriodo->isChecked()) {
        chkAcumulados->setChecked(true);
        chkPeriodoAnterior->setChecked(false);
    }
    if (editpfi_ano->text().trimmed().isEmpty()) {
        editpfi_ano->setFocus();
        throw db::Error("Debe especificar un año");
    }
    if (editdpf_codigo->text().trimmed().isEmpty()) {
        editdpf_codigo->setFocus();
        throw db::Error("Debe especificar un período");
    }
    const QString grupo = edidifi_codigo->text().trimmed();
    // Checked again because leaving the field only warns: the unknown code stays in the edit and
    // the report can still be requested.
    if (!grupo.isEmpty() && !DescripcionGrupoIndicador(Conexion(), grupo)) {
        edidifi_codigo->setFocus();
        throw db::Error(kGrupoIndicadorNoEncontrado);
    }
    ValidarPeriodoFiscal(Conexion(), editpfi_ano->text(), editdpf_codigo->text());
    const auto periodo =
        PeriodoCompania(Conexion(), editpfi_ano->text().trimmed().toInt(),
                        editdpf_codigo->text().trimmed().toInt());
    if (!periodo) throw db::Error(kPeriodoNoEncontrado);

    const bool conPeriodo = chkPeriodo->isChecked();
    const bool conAnterior = chkPeriodoAnterior->isChecked();
    const bool conAcumulado = chkAcumulados->isChecked();
    // No flag for the period itself is set here; conPeriodo only decides whether its column is
    // printed. Year and period come from the record found, not from the typed text.
    CriterioAnalisisIndicadores k;
    k.ifg_codigo = grupo;
    k.loc_codigo = editloc_codigo->text().trimmed();
    k.pfi_ano = periodo->pfi_ano;
    k.dpf_codigo = periodo->dpf_codigo;
    k.anterior = conAnterior;
    k.acumulado = conAcumulado;
    const QList<LineaAnalisisIndicador> lineas = AnalisisIndicadoresFinancieros(Conexion(), k);
    if (lineas.isEmpty()) throw db::Error(kSinRegistrosMayor);

    report::Data datos(QStringList{"ifg_codigo", "ifg_descripcion", "ifi_codigo", "ifi_descripcion",
                        "negrita", "tipo_linea", "anterior", "variacion", "periodo",
                        "acumulado"});
    // Values must follow the order of the column names above. All four amounts are stored even
    // when their column is not shown. The bold flag becomes "S" or "N", which the print handler
    // compares.
    for (const LineaAnalisisIndicador& l : lineas)
        datos.addRow({l.ifg_codigo, l.ifg_descripcion, l.ifi_codigo, l.ifi_descripcion,
                      QString(l.negrita ? "S" : "N"), l.tipoLinea, l.anterior, l.variacion, l.periodo,
                      l.acumulado});

    // A single group gives its own description as the title; reading the first line is valid
    // because an empty result was refused above.
    EncabezadoReporte e = encabezado(grupo.isEmpty() ? QString("Análisis de Indicadores")
                                                     : lineas.first().ifg_descripcion);
    e.lineas << "Al " + periodo->fin.toString("dd/MM/yyyy");
    if (!editlocalidad->text().trimmed().isEmpty()) e.lineas << editlocalidad->text().trimmed();
    e.columnas = {{"", "ifi_descripcion", 80, {}}};
    // Names the amount fields actually shown. It drives the alignment, the rules and the print
    // handler, which use each "dbt" element without testing for null, so a name belongs here only
    // if its column is added too.
    QStringList importes;
    if (conAnterior) {
        e.columnas << ColumnaReporte{"Período Anterior", "anterior", 28, {}}
                   << ColumnaReporte{"Variación%", "variacion", 22, {}};
        importes << "anterior" << "variacion";
    }
    if (conPeriodo) {
        // The heading is year and period without padding: year 2024 and period 3 give "2024-3".
        e.columnas << ColumnaReporte{QString::number(periodo->pfi_ano) + "-" +
                                         QString::number(periodo->dpf_codigo),
                                     "periodo", 28, {}};
        importes << "periodo";
    }
    if (conAcumulado) {
        e.columnas << ColumnaReporte{"Acumulado", "acumulado", 28, {}};
        importes << "acumulado";
    }
    auto r = std::make_unique<report::Report>("rptAnalisisIndicadores");
    r->setDocumentName("Análisis de Indicadores");
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    // Heading labels are numbered from 1 and the first is the description, so the amounts start at
    // 2. With every box ticked there are five columns and labels 2 to 5 are aligned right.
    for (int i = 2; i <= e.columnas.size(); ++i)
        if (report::Element* t = r->pageHeader().element("lblColumna" + QString::number(i)))
            t->alignRight();
    rotuloPagina(*r, "Pag.:");
    report::Band& d = r->detail();
    ArmarColumnas(d, e.columnas);
    d.setHeight(6);
    // Rules under each amount shown: a single one, or two for a double rule.
    for (const QString& campo : importes) {
        report::Element* f = d.element("dbt" + campo);
        f->alignRight();
        const double x = f->x();
        const double w = f->width();
        // Both rules are created for every amount and the print handler shows or hides them on
        // each line. At 4.8 and 5.4 they fit within the band height of 6.
        d.line(x, 4.8, x + w, 4.8, "linSimple" + campo);
        d.line(x, 5.4, x + w, 5.4, "linDoble" + campo);
    }
    // The handler is kept by the report's own band, so it holds a plain pointer rather than
    // ownership. Returning the unique_ptr does not move the report, so the pointer stays valid;
    // importes is copied because the local list is gone by the time of printing.
    report::Report* rp = r.get();
    d.onBeforePrint([rp, importes] {
        report::Band& b = rp->detail();
        const bool negrita = rp->value("negrita").toString() == "S";
        const QString tipo = rp->value("tipo_linea").toString();
        b.element("dbtifi_descripcion")->bold(negrita);
        for (const QString& campo : importes) {
            // The variation keeps its normal weight.
            if (campo != "variacion") b.element("dbt" + campo)->bold(negrita);
            // "S" shows the first rule, "D" shows both and any other type shows none. Visibility
            // and weight are set on every line, in both directions, because the same elements
            // serve all the lines and would otherwise keep the previous line's look.
            b.element("linSimple" + campo)->setVisible(tipo == "S" || tipo == "D");
            b.element("linDoble" + campo)->setVisible(tipo == "D");
        }
    });
    report::Group& g = r->addGroup("grpGrupo", "ifg_codigo");
    // With one group chosen its name is already the title, so the header takes no height and gets
    // no field; with all groups each one is headed by its description.
    g.header().setHeight(grupo.isEmpty() ? 7 : 0);
    if (grupo.isEmpty())
        g.header().field("ifg_descripcion", "dbtifg_descripcion").at(0, 1).size(150, 5).bold();
    r->setData(datos);
    return r;
}
