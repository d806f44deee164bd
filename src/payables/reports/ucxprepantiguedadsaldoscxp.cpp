/*
 * Collects the criteria for the report of payable balances by age and lays out its pages. The
 * form's generarReporte checks the cut-off date, reads the rows, completes the heading and passes
 * everything to ReporteAntiguedadCxp, which touches none of the form's controls. One layout serves
 * both formats: the summary collapses the supplier header and the detail rows and prints the
 * supplier in the footer instead, beside the totals. Rows are totalled by supplier and again by
 * currency.
 */
#include "payables/reports/ucxprepantiguedadsaldoscxp.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/simbolomoneda.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "payables/antiguedad_cxp.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/report/format.h"

namespace {

// Height of one line of text. Bands and fields are sized from it, so a change here carries through
// the layout.
constexpr double kCxpAgFila = 4.5;
// The columns totalled in both footers. Each name has to match a field in e.columnas, because
// TotalColumna is given the name together with that list.
const QStringList kCxpAgTramos = {"cxp_novencido", "cxp_0130dias", "cxp_3160dias",
                                  "cxp_6190dias",  "cxp_91120dias", "cxp_121mas", "cxp_balance"};

}  // namespace

std::unique_ptr<report::Report> ReporteAntiguedadCxp(const report::Data& filas,
                                                     EncabezadoReporte e,
                                                     const FormatoAntiguedadCxp& f)
{
    // Each entry holds title, field, width and mask, and the widths add up to 252. In the summary,
    // aplicado_a loses its title but keeps its width, so the amounts stand in the same place in
    // both formats.
    e.columnas = {{"Suplidor", "tdo_codigo", 10, {}},
                  {QString(), "cxp_codigo", 16, "#####0"},
                  {f.detallado ? "Aplicado A" : QString(), "aplicado_a", 30, {}},
                  {"Fecha", "cxp_fecha", 18, {}},
                  {"Fecha Vence", "cxp_fecha_vence", 18, {}},
                  {"Dias V", "dias_vencidos", 12, "###,##0"},
                  {"No Vencido", "cxp_novencido", 21, report::kMascaraMonto},
                  {"01-30 Dias", "cxp_0130dias", 21, report::kMascaraMonto},
                  {"31-60 Dias", "cxp_3160dias", 21, report::kMascaraMonto},
                  {"61-90 Dias", "cxp_6190dias", 21, report::kMascaraMonto},
                  {"91-120 Dias", "cxp_91120dias", 21, report::kMascaraMonto},
                  {"121 y Mas", "cxp_121mas", 21, report::kMascaraMonto},
                  {"Balance", "cxp_balance", 22, report::kMascaraMonto}};
    e.lineas = {f.detallado ? "Formato Detallado" : "Formato Resumido", "Fecha Corte: " + f.corte,
                f.tipoSuplidor};
    auto r = std::make_unique<report::Report>("ppReport1");
    r->setDocumentName(e.titulo);
    r->page().letter().setLandscape(true).setMargins(6.35);
    r->setPreviewMaximized(true);
    // Has to come after the columns and heading lines are set, since e is handed over here.
    ArmarEncabezado(*r, e);

    // Each currency is totalled apart, its suppliers inside it; a footer names the currency of
    // the rows it closes.
    report::Report* rp = r.get();
    // Gives back a function rather than a text, so the currency is read when the footer is printed
    // and not now, before the report has data. It captures the plain pointer because r is handed
    // to the caller: the report stays at the same address, while a reference to the local r would
    // dangle. texto is copied because the function outlives this call.
    const auto conMoneda = [rp](const QString& texto) {
        return [rp, texto] { return QVariant(texto + " " + SimboloMoneda(rp->str("mon_codigo"))); };
    };
    // Groups nest in the order they are added: currency, supplier, type, number. The names
    // grpMoneda and grpSuplidor are used again for the totals, so a rename has to reach both
    // places.
    report::Group& moneda = r->addGroup("grpMoneda", "mon_codigo");
    moneda.header().setHeight(0);
    report::Group& sup = r->addGroup("grpSuplidor", "sup_codigo");
    // 5.5 high in the detailed format, 0 and hidden in the summary.
    sup.header().setHeight(f.detallado ? kCxpAgFila + 1 : 0).setVisible(f.detallado);
    sup.header().field("sup_codigo", "dbtsup_codigo").at(0, 0.5).size(25, kCxpAgFila).bold();
    sup.header().field("sup_nombre", "dbtsup_nombre").at(27, 0.5).size(120, kCxpAgFila).bold();
    // The type and number groups only keep the rows of one document together.
    r->addGroup("grpTipo", "tdo_codigo").header().setHeight(0);
    r->addGroup("grpDocumento", "cxp_codigo").header().setHeight(0);

    // In the summary the rows take no space, which leaves the footer as the one line per supplier.
    r->detail().setHeight(f.detallado ? kCxpAgFila : 0).setVisible(f.detallado);
    ArmarColumnas(r->detail(), e.columnas);
    // These elements are looked up by "dbt" plus the field name, so ArmarColumnas must already
    // have built the columns.
    r->detail().element("dbtcxp_fecha")->setFormat("dd/mm/yyyy");
    r->detail().element("dbtcxp_fecha_vence")->setFormat("dd/mm/yyyy");
    r->detail().element("dbtaplicado_a")->alignRight();

    report::Band& pie = sup.footer();
    if (f.detallado) {
        // The box is 60 by 5.5 and the label 58 by 4.5, placed at 1 and 0.5, which leaves an even
        // margin of 1 at the sides and 0.5 above and below.
        pie.box("shpSubTotal").at(0, 0).size(60, kCxpAgFila + 1).setFill(QColor(230, 230, 230));
        pie.field(QString(), "lbltotalsuplidor")
            .setValue(conMoneda("SubTotal"))
            .at(1, 0.5)
            .size(58, kCxpAgFila)
            .bold();
    } else {
        // The hidden supplier header still holds dbtsup_codigo and dbtsup_nombre, so the footer's
        // fields carry names of their own.
        pie.field("sup_codigo", "dbtsup_codigo_pie").at(0, 0.5).size(25, kCxpAgFila);
        pie.field("sup_nombre", "dbtsup_nombre_pie").at(27, 0.5).size(95, kCxpAgFila);
    }
    for (const QString& c : kCxpAgTramos) TotalColumna(pie, e.columnas, c, report::kMascaraMonto, "grpSuplidor");

    report::Band& total = moneda.footer();
    // 7.5 high: the label starts at 2 and ends at 6.5, which sets the currency total off from the
    // last supplier.
    total.setHeight(kCxpAgFila + 3);
    total.field(QString(), "lblTotal")
        .setValue(conMoneda("Total"))
        .at(0, 2)
        .size(60, kCxpAgFila)
        .bold();
    // The same columns as in the supplier footer, now summed over grpMoneda, so amounts in
    // different currencies are not added together.
    for (const QString& c : kCxpAgTramos)
        TotalColumna(total, e.columnas, c, report::kMascaraMonto, "grpMoneda");
    r->setData(filas);
    return r;
}

// The supplier type's lookup writes to editmon_codigo, which is created further down. It reaches
// the member through this when called, so no lookup may run before the constructor has set that
// field.
TFCxpRepAntiguedadSaldosCxp::TFCxpRepAntiguedadSaldosCxp(QWidget* parent)
    : TFRepCriterios("FCxpRepAntiguedadSaldosCxp",
                     "Reporte de Antiguedad de Saldos por Suplidores", parent)
{
    editloc_codigo = criterioLocalidad(editlocalidad);
    edittsu_codigo = codigoCriterio(
        "Tipo Suplidor", "edittsu_codigo", edittiposuplidor, "edittiposuplidor",
        [this](const QString& c) {
            // Receives the type's record, while the lookup's return value is the description. An
            // empty record or a blank currency leaves "Moneda" as it was.
            db::Row fila;
            const QString d = BuscarTipoSuplidor(c, &fila);
            // The type's currency comes into "Moneda" when it has one.
            if (!fila.isEmpty() && !fila.str("mon_codigo").trimmed().isEmpty())
                editmon_codigo->setText(fila.str("mon_codigo").trimmed());
            return d;
        });
    editsup_codigo = codigoCriterio("Suplidor", "editsup_codigo", editSuplidor, "editSuplidor",
                                    [](const QString& c) { return BuscarSuplidor(c); }, 100);
    editmon_codigo = criterioMoneda(editmoneda, "editmoneda", editsimbolo, "editsimbolo");
    editcxp_fecha_corte = campos().date("Fecha de Corte", "editcxp_fecha_corte");
    // Options count from 0, so the preset 1 is "Detallado", the value generarReporte compares
    // with.
    opciones("rgTipo", "Tipo Reporte", {"Resumido", "Detallado"}, 1);
    cbNovencido = casilla("Incluir no Vencido", "cbNovencido", true);
    resize(600, 380);
    // The first activation finds the cut-off blank and fills the presets.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        // Later activations find a date and leave the user's criteria alone; if the date was
        // emptied by hand, the presets come back.
        if (editcxp_fecha_corte->isBlank()) ui::guarded([this] { btnLimpiarClick(); });
    });
}

void TFCxpRepAntiguedadSaldosCxp::valoresIniciales()
{
    editcxp_fecha_corte->setDate(QDate::currentDate());
    editmon_codigo->setText(gs_mon_codigo);
    // Setting the text from code is not the same as the user leaving the field, so the exit
    // handler is called directly.
    editmon_codigoExit();
}

// The checks run from cheapest to dearest: the date first, then the query, then the layout.
// Failures are thrown as db::Error, so a report is returned only when there are rows to print.
std::unique_ptr<report::Report> TFCxpRepAntiguedadSaldosCxp::generarReporte()
{
    // The focus moves before the throw, so the user is left on the field to fill in.
    if (editcxp_fecha_corte->isBlank()) {
        editcxp_fecha_corte->setFocus();
        throw db::Error(kCxpAntiguedadFaltaCorte);
    }
    FiltroAntiguedadCxp f;
    f.corte = editcxp_fecha_corte->date();
    // Catches text that is not blank but does not form a date.
    if (!f.corte.isValid()) {
        editcxp_fecha_corte->setFocus();
        throw db::Error("Fecha no válida.");
    }
    // Today travels apart from the cut-off, as the two differ whenever the user changes the preset
    // date.
    f.hoy = QDate::currentDate();
    f.loc_codigo = editloc_codigo->text();
    f.tsu_codigo = edittsu_codigo->text();
    f.sup_codigo = editsup_codigo->text();
    f.incluirNoVencido = cbNovencido->isChecked();
    const report::Data filas = LeerAntiguedadCxp(fdatamodulo->principal(), f);
    // The heading below reads row 0, so there must be at least one row from here on.
    if (filas.isEmpty()) throw db::Error(kCxpAntiguedadSinRegistros);
    EncabezadoReporte e = encabezado("Antiguedad de Saldos Cuentas por Pagar");
    // Every location (blank) keeps the working location's heading: the company's name.
    const QString loc = editloc_codigo->text().trimmed();
    if (!loc.isEmpty()) e.compania = ObtenerTituloReporte(loc);
    // Taken from the first row and applied to the whole report, even when it covers several
    // locations.
    e.destacado = filas.value(0, "loc_ind_ncf").toString().trimmed() == "S";
    // The cut-off goes as the text shown in the field, because the layout only prints it; the date
    // itself has already served as a filter.
    return ReporteAntiguedadCxp(filas, e,
                                {.detallado = opcion("rgTipo") == 1,
                                 .corte = editcxp_fecha_corte->text().trimmed(),
                                 .tipoSuplidor = edittiposuplidor->text()});
}
