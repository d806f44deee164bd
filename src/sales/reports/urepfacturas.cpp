/*
 * Produces either the invoice list by document type, optionally followed by the returns and the
 * net of both, or an acknowledgement list to be signed. generarReporte reads the returns only when
 * they will be printed, then the invoices, and picks ReporteFacturas or ReporteAcuseRecibo. Both
 * start from Listado, which supplies the page, heading and detail columns. ArmarDevoluciones nests
 * a second report in the invoice summary and subtracts its totals from the invoice totals by
 * variable name, so field names and the order of the amount lists tie the parts together.
 */
#include "sales/reports/urepfacturas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "sales/reportesventas.h"
#include "platform/report/format.h"

namespace {

// The two lists are read in parallel by index, so their order must match: position 3 pairs
// fac_neto with dev_neto. Swapping entries in one list would subtract unlike amounts.
const QStringList kMontosFactura = {"fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto"};
const QStringList kMontosDevolucion = {"dev_bruto", "dev_descuento", "dev_impuesto", "dev_neto"};

// "Total", the type's name, the four sums and the count with its noun, on a type's footer.
void PieTipo(report::Group& g, const QList<ColumnaReporte>& columnas, const QStringList& montos,
             const QString& contado, const QString& sustantivo, const QString& prefijo)
{
    report::Band& b = g.footer();
    b.label("Total", prefijo + "lblTotalTipo").at(0, 0.5).size(12, report::kAltoFila).bold();
    b.field("tdo_descripcion", prefijo + "dbtTipoPie").at(13, 0.5).size(60, report::kAltoFila).bold();
    // Giving the group's name makes each sum belong to that type rather than to the whole report.
    for (const QString& m : montos) TotalColumna(b, columnas, m, report::kMascaraMonto, g.name());
    // The count sits one row below the sums and restarts with the group. It is 24 wide and
    // right-aligned, so it ends just before the noun placed at 25.
    b.calc(report::CalcKind::Count, contado, prefijo + "calcCuentaTipo")
        .setReset(report::ResetOn::Group, g.name())
        .setFormat("#,##0")
        .at(0, 0.5 + report::kAltoFila)
        .size(24, report::kAltoFila)
        .alignRight()
        .bold();
    b.label(sustantivo, prefijo + "lblCuentaTipo").at(25, 0.5 + report::kAltoFila).size(30, report::kAltoFila).bold();
    b.setHeight(2 * report::kAltoFila + 2);
}

// The summary's line: the caption, the four sums, the count with its noun.
void TotalesResumen(report::Band& b, const QList<ColumnaReporte>& columnas,
                    const QStringList& montos, const QString& contado, const QString& titulo,
                    const QString& sustantivo, const QString& prefijo)
{
    b.label(titulo, prefijo + "lblTotal").at(0, 0.5).size(60, report::kAltoFila).bold();
    // With no group name the sums cover the whole report. ArmarDevoluciones reads them back as
    // "calc" + field + "Total", for example calcfac_netoTotal.
    for (const QString& m : montos) TotalColumna(b, columnas, m, report::kMascaraMonto);
    // No reset is set here, unlike the count in PieTipo, so it runs over all the rows of the
    // report.
    b.calc(report::CalcKind::Count, contado, prefijo + "calcCuenta")
        .setFormat("##,##0")
        .at(0, 0.5 + report::kAltoFila)
        .size(24, report::kAltoFila)
        .alignRight()
        .bold();
    b.label(sustantivo, prefijo + "lblCuenta").at(25, 0.5 + report::kAltoFila).size(30, report::kAltoFila).bold();
}

// The returns under the invoices, then sales less returns from both reports' totals.
void ArmarDevoluciones(report::Report& principal, const QList<ColumnaReporte>& columnasFactura,
                       const report::Data& devoluciones)
{
    const double ancho = principal.page().bodyWidth();
    report::Band& resumen = principal.summary();
    // The offset equals the summary height that ReporteFacturas sets, so the returns start just
    // below the sales totals and their count. If one of the two changes, the other must follow.
    report::Report& s =
        resumen.subReport("subDevoluciones").at(0, 2 * report::kAltoFila + 3).size(ancho, 0).subReport();
    // Same widths as the invoice columns, so the amounts fall under the invoices'.
    QList<ColumnaReporte> columnas = {{"Numero", "dev_codigo", 10, "#####0"},
                                      {"Aplica A", "fac_codigo_referencia", 14, "#####0"},
                                      {"Fecha", "dev_fecha", 18, {}},
                                      {"Codigo", "clt_codigo", 16, {}},
                                      {QString(), "nombre_cliente", 50, {}}};
    // Equal amount widths are not enough for alignment: the five columns before them must also
    // take the same room. Both layouts use 10 + 14 + 18 + 16 + 50 = 108, so a width changed in one
    // list has to be balanced in the other.
    for (int i = 0; i < 4; ++i)
        columnas << ColumnaReporte{QString(), kMontosDevolucion[i],
                                   AnchoColumna(columnasFactura, kMontosFactura[i]), report::kMascaraMonto};

    report::Band& t = s.title().setHeight(2 * report::kAltoFila + 1);
    t.label("Devolucion(es)", "lblDevoluciones").at(0, 0).size(60, report::kAltoFila).bold();
    // x advances by the width plus a gap of 1, also for columns without a title: the headings
    // start at 0, 11, 26 and 45, the untitled name column at 62 and the first amount at 113. The
    // amount columns have no title because they stand under the invoices' headings.
    double x = 0;
    for (const ColumnaReporte& c : columnas) {
        if (!c.titulo.isEmpty())
            t.label(c.titulo, "lblDev" + c.campo).at(x, report::kAltoFila).size(c.ancho, report::kAltoFila).bold();
        x += c.ancho + 1;
    }
    ArmarColumnas(s.detail(), columnas);
    s.detail().element("dbtdev_fecha")->setFormat("dd/mm/yyyy");

    // The type is printed in the group header because these columns have no type of their own,
    // while the invoice list shows it on every line.
    report::Group& g = s.addGroup("grpTipoDev", "tdo_codigo");
    g.header().setHeight(report::kAltoFila + 1);
    g.header().field("tdo_descripcion", "dbtDevTipo").at(0, 0.5).size(80, report::kAltoFila).bold();
    PieTipo(g, columnas, kMontosDevolucion, "dev_codigo", "Devolucion(es)", "dev");

    // Four rows leave room for the returns' sums, their count and the net line placed at y below.
    report::Band& r = s.summary().setHeight(4 * report::kAltoFila + 4);
    TotalesResumen(r, columnas, kMontosDevolucion, "dev_codigo", "Total Devoluciones",
                   "Devolucion(es)", "dev");
    const double y = 2 * report::kAltoFila + 2;
    r.label("Total General Ventas Menos Devoluciones", "lblVentasMenosDevoluciones")
        .at(0, y)
        .size(PosicionColumna(columnas, "dev_bruto") - 1, report::kAltoFila)
        .bold();
    // The closures below keep these pointers instead of references to local names. The report
    // itself stays at the same address when its unique_ptr is returned, so they remain valid while
    // the report lives.
    report::Report* pp = &principal;
    report::Report* sp = &s;
    for (int i = 0; i < 4; ++i) {
        const QString fac = "calc" + kMontosFactura[i] + "Total";
        const QString dev = "calc" + kMontosDevolucion[i] + "Total";
        // The subtraction is done when the value is asked for, since the totals do not exist while
        // the layout is being built. With net invoices of 1000 and net returns of 150 the last
        // column gives 850. Both names are captured by copy because they end with the loop's turn.
        r.field(QString(), "dbtNeto" + kMontosFactura[i])
            .setValue([pp, sp, fac, dev] { return pp->variable(fac) - sp->variable(dev); })
            .setFormat("###,##0.00")
            .at(PosicionColumna(columnas, kMontosDevolucion[i]), y)
            .size(AnchoColumna(columnas, kMontosDevolucion[i]), report::kAltoFila)
            .alignRight()
            .bold();
    }
    s.setData(devoluciones);
}

// The standard header block, letter page, maximised preview.
std::unique_ptr<report::Report> Listado(const QString& nombre, const EncabezadoReporte& e)
{
    auto r = ListadoCarta(nombre, e);
    r->setPreviewMaximized(true);
    // This creates the detail elements, so callers can change their formats by "dbt" name only
    // after Listado returns.
    ArmarColumnas(r->detail(), e.columnas);
    return r;
}

}  // namespace

std::unique_ptr<report::Report> ReporteFacturas(const report::Data& facturas,
                                                const report::Data& devoluciones,
                                                EncabezadoReporte e, bool conDevoluciones)
{
    e.columnas = {{"Tipo", "tdo_codigo", 10, {}},
                  {"Numero", "fac_codigo", 14, "#####0"},
                  {"Fecha", "fac_fecha", 18, {}},
                  {"Cliente", "clt_codigo", 16, {}},
                  {QString(), "nombre_cliente", 50, {}},
                  {"Valor Bruto", "fac_bruto", 21, report::kMascaraMonto},
                  {"Descuento", "fac_descuento", 19, report::kMascaraMonto},
                  {"Impuesto", "fac_impuesto", 19, report::kMascaraMonto},
                  {"Valor Neto", "fac_neto", 21, report::kMascaraMonto}};
    auto r = Listado("rptFacturas", e);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");

    report::Group& g = r->addGroup("grpTipo", "tdo_codigo");
    PieTipo(g, e.columnas, kMontosFactura, "fac_codigo", "Factura(s)", QString());

    // This height is also where the returns begin inside the summary; see the offset in
    // ArmarDevoluciones.
    report::Band& s = r->summary().setHeight(2 * report::kAltoFila + 3);
    TotalesResumen(s, e.columnas, kMontosFactura, "fac_codigo", "Total Ventas", "Factura(s)",
                   QString());
    // Without the flag the returns' rows are ignored and the summary ends at the sales totals.
    if (conDevoluciones) ArmarDevoluciones(*r, e.columnas, devoluciones);
    r->setData(facturas);
    return r;
}

std::unique_ptr<report::Report> ReporteAcuseRecibo(const report::Data& facturas,
                                                   EncabezadoReporte e, const QString& entregadoPor)
{
    e.columnas = {{"Factura #", "fac_codigo", 16, "#####0"},
                  {"Fecha", "fac_fecha", 18, {}},
                  {"Codigo", "clt_codigo", 16, {}},
                  {"Nombre del cliente", "nombre_maestro", 55, {}},
                  {"No. Solicitud", "numero_solicitud_credito", 22, {}},
                  {"Monto Neto", "fac_neto", 22, report::kMascaraMonto},
                  {"Recibido Por", QString(), 40, {}}};
    auto r = Listado("rptAcuseRecibo", e);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    // The extra height leaves room to sign on each line.
    r->detail().setHeight(report::kAltoFila + 3);
    // The signature column is the one column with no field, and its position is found by that. A
    // second column without a field would make the lookup ambiguous.
    r->detail()
        .label("_________________", "lblFirmaLinea")
        .at(PosicionColumna(e.columnas, QString()), 1)
        .size(40, report::kAltoFila);

    report::Band& s = r->summary().setHeight(6 * report::kAltoFila + 4);
    s.label("Total General", "lblTotalGeneral").at(0, 0.5).size(40, report::kAltoFila).bold();
    TotalColumna(s, e.columnas, "fac_neto", "###,###,##0.00");
    s.calc(report::CalcKind::Count, "fac_codigo", "calcCuenta")
        .setFormat("###,##0")
        .at(0, 0.5 + report::kAltoFila)
        .size(24, report::kAltoFila)
        .alignRight()
        .bold();
    s.label("Expediente(s)", "lblCuenta").at(25, 0.5 + report::kAltoFila).size(30, report::kAltoFila).bold();
    // y is the height of both signature lines: the deliverer's name goes one row above it and the
    // captions 0.5 below. Each line is 60 long (10 to 70, 120 to 180), the width of the centred
    // texts, so they stay centred on it.
    const double y = 4 * report::kAltoFila + 2;
    s.label(entregadoPor, "lblUsuario").at(10, y - report::kAltoFila).size(60, report::kAltoFila).alignCenter();
    s.line(10, y, 70, y, "linEntregado");
    s.label("Entregado por", "lblEntregadoPor").at(10, y + 0.5).size(60, report::kAltoFila).alignCenter();
    s.line(120, y, 180, y, "linRecibido");
    s.label("Recibido Por", "lblRecibidoPor").at(120, y + 0.5).size(60, report::kAltoFila).alignCenter();
    r->setData(facturas);
    return r;
}

TFRepFacturas::TFRepFacturas(QWidget* parent)
    : TFRepCriterios("FRepFacturas", "Relación de Facturas", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, editdocumento, editfac_codigod,
                       editfac_codigoh, editfac_fechad, editfac_fechah, "editdocumento");
    editven_codigod = codigoCriterio("Vendedor Desde", "editven_codigod");
    editven_codigoh = codigoCriterio("Vendedor Hasta", "editven_codigoh");
    editclt_codigo = criterioClienteNombre(editcliente);
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 50);
    editmon_codigo = criterioMoneda(editMoneda, "editMoneda", editSimbolo, "editSimbolo");
    editcgr_codigo = codigoCriterio("Grupo", "editcgr_codigo", editgrupo, "editgrupo",
                                    [](const QString& c) { return BuscarGrupoCliente(c); });
    cbAcuseRecibo = casilla("Imprimir Acuse de Recibo", "cbAcuseRecibo", false);
    cbdevoluciones = casilla("Incluir Devoluciones", "cbdevoluciones", true);
    // The position chosen here goes to the query and also picks the heading text from kEstados, so
    // the two lists must keep the same order.
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Actualizadas", "Rechazadas"}, 0);
    opciones("rgOrden", "Orden", {"Numero", "Fecha"}, 0);
    // The memo and date fields must already exist, as this call writes to them.
    valoresIniciales();
    resize(600, 560);
}

void TFRepFacturas::valoresIniciales()
{
    mmoLocalidad->setPlainText(gs_loc_codigo);
    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TFRepFacturas::generarReporte()
{
    static const QStringList kEstados = {"Todas las facturas", "Facturas pendientes",
                                         "Facturas actualizadas", "Facturas anuladas"};
    reportesventas::FiltroFacturas f;
    f.locales = mmoLocalidad->toPlainText();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editfac_codigod->text();
    f.numeroHasta = editfac_codigoh->text();
    f.fechaDesde = fechaCriterio(editfac_fechad);
    f.fechaHasta = fechaCriterio(editfac_fechah);
    f.clt_codigo = editclt_codigo->text();
    f.clt_nombres = editcliente->text();
    f.venDesde = editven_codigod->text();
    f.venHasta = editven_codigoh->text();
    f.mon_codigo = monedaCriterio();
    f.cgr_codigo = editcgr_codigo->text();
    f.porFecha = opcion("rgOrden") == 1;
    const bool acuse = cbAcuseRecibo->isChecked();
    // The acknowledgement list has no place for returns, so it overrides the returns box, which is
    // ticked by default.
    const bool conDevoluciones = !acuse && cbdevoluciones->isChecked();
    db::Connection& c = fdatamodulo->principal();
    const report::Data devoluciones =
        conDevoluciones ? reportesventas::DevolucionesDeFacturas(c, f) : report::Data();
    // Clamping to 0..3 keeps the index within the four texts of kEstados; a -1, for instance,
    // would be treated as 0, all the invoices.
    const int estado = qBound(0, opcion("rgEstado"), 3);
    const report::Data facturas = reportesventas::Facturas(c, f, estado, acuse);
    // The test looks at the invoices alone: criteria that match returns but no invoice still end
    // in this error.
    if (facturas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);

    EncabezadoReporte e =
        encabezado(acuse ? "Relacion de Expedientes Facturados" : "Relacion de Facturas");
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, ": ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    e.lineas << kEstados[estado];
    // The currency is named only when the filter has one.
    if (!f.mon_codigo.isEmpty()) e.lineas << "En " + editSimbolo->text();
    if (acuse) return ReporteAcuseRecibo(facturas, e, gs_usr_codigo);
    return ReporteFacturas(facturas, devoluciones, e, conDevoluciones);
}
