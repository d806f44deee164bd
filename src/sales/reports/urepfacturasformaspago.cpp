/*
 * Prints the payments of invoices in one of three shapes: a letter-size list with a subtotal per
 * payment form, a text file, or a narrow summary with a page for each cashier. generarReporte
 * chooses the shape, takes the common criteria from filtro, adds the dates and whatever that shape
 * alone needs, runs the query and hands the rows to one of the two free functions, which do the
 * layout. An empty result is thrown as a db::Error before any layout starts, and the summary
 * relies on this because it takes its headings from the first row. The summary also goes back to
 * the database through a callback while it prints.
 */
#include "sales/reports/urepfacturasformaspago.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/fixedtext.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/report/format.h"

namespace {

// The English locale fixes the comma for thousands and the point for decimals whatever the system
// settings are, so 1234.5 gives 1,234.50.
QString Importe(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

}  // namespace

// Expects `filas` ordered by payment form, because the subtotals hang on the fpa_codigo group;
// generarReporte asks for that order through porFormaPago. `e` is taken by value, so adding the
// columns here does not touch the caller's heading.
std::unique_ptr<report::Report> ReporteFacturasFormasPago(const report::Data& filas, EncabezadoReporte e)
{
    e.columnas = {{"LOC", "loc_codigo", 8, {}},
                  {QString(), "tdo_codigo", 8, {}},
                  {"Numero", "fac_codigo", 15, "#####0"},
                  {"Fecha", "fac_fecha", 17, {}},
                  {"Cliente", "nombre_cliente", 42, {}},
                  {"Forma de Pago", "fpa_codigo", 8, {}},
                  {QString(), "fpa_descripcion", 24, {}},
                  {"Monto", "fpa_monto", 21, report::kMascaraMonto},
                  {"[   Moneda   ]", "mon_codigo", 10, {}},
                  {QString(), "mon_tasa", 13, report::kMascaraMonto},
                  {"Conversion", "ffp_monto", 22, report::kMascaraMonto}};
    auto r = ListadoCarta("rptFacturasFormasPago", e);
    r->setPreviewMaximized(true);
    ArmarColumnas(r->detail(), e.columnas);
    // The column list gives the date no mask, so it is set here. This must follow ArmarColumnas,
    // which creates the field and names it "dbt" plus the column's field name.
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);
    // Each payment form closes with its subtotal; the grand total is the sum of the subtotals,
    // both in the company's currency: a form's own amounts may be of several currencies.
    report::Group& forma = r->addGroup("grpFormaPago", "fpa_codigo");
    // The form is named only in the footer, beside its subtotal, so the header takes no height.
    forma.header().setHeight(0);
    report::Band& pie = forma.footer().setHeight(report::kAltoFila + 2);
    pie.label("Total Forma de Pago", "lblTotalFormaPago").at(0, 0.5).size(50, report::kAltoFila).bold();
    // Covers the code and description columns together: 8 + 24 plus the gap of 1 between them
    // makes 33.
    pie.field("fpa_descripcion", "dbtFormaPagoPie")
        .at(PosicionColumna(e.columnas, "fpa_codigo"), 0.5)
        .size(AnchoColumna(e.columnas, "fpa_codigo") + AnchoColumna(e.columnas, "fpa_descripcion") + 1,
              report::kAltoFila)
        .bold();
    TotalColumna(pie, e.columnas, "ffp_monto", "##,###,##0.00", forma.name()).at(PosicionColumna(e.columnas, "ffp_monto"), 0.5).bold();
    report::Band& s = r->summary().setHeight(report::kAltoFila + 3);
    s.label("Total Ventas", "lblTotalVentas").at(0, 1.5).size(50, report::kAltoFila).bold();
    TotalColumna(s, e.columnas, "ffp_monto", "##,###,##0.00").bold();
    r->setData(filas);
    return r;
}

// `filas` must hold at least one row and come ordered by usr_codigo. `detalle` is kept inside the
// report and called while it prints, so whatever it captures has to live as long as the report.
std::unique_ptr<report::Report> ReporteResumenCajeros(
    const report::Data& filas, const QString& fechaInicio, const QString& fechaFin, double montoCaja,
    std::function<report::Data(const QString& usr_codigo)> detalle)
{
    auto r = std::make_unique<report::Report>("rptResumenCajeros");
    r->setDocumentName("Resumen de Facturas");
    r->page().setSize(88.9, 279.4);
    r->page().setMargins(3, 4, 3, 4);
    const double w = r->page().bodyWidth();
    report::Band& cab = r->pageHeader().setHeight(2 * report::kAltoFila + 1);
    // Company and location are read once from row 0 as fixed labels, so they are the same on every
    // page whatever the later rows hold.
    cab.label(filas.value(0, "cia_descripcion").toString().trimmed(), "lblCompania").at(0, 0).size(w, report::kAltoFila).bold().alignCenter();
    cab.label(filas.value(0, "loc_descripcion").toString().trimmed(), "lblLocalidad").at(0, report::kAltoFila).size(w, report::kAltoFila).alignCenter();

    report::Group& g = r->addGroup("grpCajero", "usr_codigo");
    g.setNewPage(true);
    report::Band& gh = g.header().setHeight(4 * report::kAltoFila + 2);
    gh.label("USUARIO:", "lblUsuario").at(0, 0.5).size(20, report::kAltoFila).bold();
    gh.field("usr_nombre", "dbtusr_nombre").at(21, 0.5).size(w - 21, report::kAltoFila).bold();
    gh.label("Resumen de Facturas", "lblResumen").at(0, 0.5 + report::kAltoFila).size(w, report::kAltoFila).alignCenter().bold();
    gh.label("Fecha Inicio: " + fechaInicio, "lblFechaInicio").at(0, 0.5 + 2 * report::kAltoFila).size(w, report::kAltoFila);
    gh.label("Fecha Fin: " + fechaFin, "lblFechaFin").at(0, 0.5 + 3 * report::kAltoFila).size(w, report::kAltoFila);

    report::Band& d = r->detail().setHeight(report::kAltoFila);
    d.field("fpa_descripcion", "dbtfpa_descripcion").at(0, 0).size(40, report::kAltoFila);
    d.field("fpa_monto", "dbtfpa_monto").setFormat(report::kMascaraMonto).at(41, 0).size(26, report::kAltoFila).alignRight();
    d.field("mon_simbolo", "dbtmon_simbolo").at(68, 0).size(w - 68, report::kAltoFila);

    report::Band& gf = g.footer().setHeight(4 * report::kAltoFila + 4);
    gf.label("Monto Cobrado", "lblMontoCobrado").at(0, 1).size(40, report::kAltoFila).bold();
    // Restarts at each cashier. The difference below reads this sum by its name, "calcCobrado", so
    // the two names have to change together.
    auto& cobrado = gf.calc(report::CalcKind::Sum, "fpa_monto", "calcCobrado")
                        .setReset(report::ResetOn::Group, g.name())
                        .setFormat(report::kMascaraMonto)
                        .at(41, 1)
                        .size(26, report::kAltoFila)
                        .alignRight();
    (void)cobrado;
    gf.field("mon_simbolo", "dbtSimboloCobrado").at(68, 1).size(w - 68, report::kAltoFila);
    gf.label("Monto en Caja", "lblMontoCaja").at(0, 1 + report::kAltoFila).size(40, report::kAltoFila).bold();
    // The counted cash is a single figure for the whole run: the same amount is printed, and
    // compared, on the page of each cashier.
    gf.label(Importe(montoCaja), "lblValorCaja").at(41, 1 + report::kAltoFila).size(26, report::kAltoFila).alignRight();
    gf.label("Diferencia", "lblDiferencia").at(0, 1 + 2 * report::kAltoFila).size(40, report::kAltoFila).bold();
    // The closures below run after this function has returned. They keep the plain address of the
    // report, which stays the same when the unique_ptr is moved out to the caller.
    report::Report* rp = r.get();
    // Counted less collected: with 500.00 in the till and 480.00 in payments it shows 20.00, and
    // with 450.00 in the till it shows -30.00.
    gf.field(QString(), "dbtDiferencia")
        .setValue([rp, montoCaja] { return montoCaja - rp->variable("calcCobrado"); })
        .setFormat(report::kMascaraMonto)
        .at(41, 1 + 2 * report::kAltoFila)
        .size(26, report::kAltoFila)
        .alignRight();
    report::Report& sub = gf.subReport("subDetalle").at(0, 1 + 3 * report::kAltoFila).size(w, 0).subReport();
    report::Band& st = sub.title().setHeight(2 * report::kAltoFila + 1);
    st.label("DETALLE DE FACTURAS", "lblDetalle").at(0, 0).size(w, report::kAltoFila).bold().alignCenter();
    const QList<ColumnaReporte> cols = {{"TIPO", "tdo_codigo", 10, {}},
                                        {"NUMERO", "fac_codigo", 16, "#####0"},
                                        {"TARJETA", "monto_tarjeta", 24, report::kMascaraMonto},
                                        {"EFECTIVO", "monto_efectivo", 24, report::kMascaraMonto}};
    // Headings are placed by hand with a gap of 1, which gives the starts 0, 11, 28 and 53 and a
    // right edge at 77. They have to stay in line with the fields that ArmarColumnas places from
    // the same list.
    double x = 0;
    for (const ColumnaReporte& c : cols) {
        auto& t = st.label(c.titulo, "lblSub" + c.campo).at(x, report::kAltoFila).size(c.ancho, report::kAltoFila).bold();
        // A column with a mask holds a number, so its heading goes to the right as well; only TIPO
        // stays on the left.
        if (!c.formato.isEmpty()) t.alignRight();
        x += c.ancho + 1;
    }
    ArmarColumnas(sub.detail(), cols);
    sub.detail().setHeight(report::kAltoFila);
    // Starts with no rows, since the cashier is not known until printing; the handler below loads
    // new ones before each footer.
    sub.setData(report::Data());
    // Each cashier's payments, read as its footer prints.
    gf.onBeforePrint([rp, &sub, detalle] { sub.setData(detalle(rp->value("usr_codigo").toString())); });
    r->setData(filas);
    return r;
}

TFRepFacturasFormasPago::TFRepFacturasFormasPago(QWidget* parent)
    : TFRepCriterios("FRepFacturasFormasPago", "Relación de Facturas por Formas de Pago", parent)
{
    criteriosDocumento("fac_codigo", "fac_fecha", edittdo_codigo, editdocumento, editfac_codigod,
                       editfac_codigoh, editfac_fechad, editfac_fechah, "editdocumento");
    editven_codigod = codigoCriterio("Vendedor Desde", "editven_codigod");
    editven_codigoh = codigoCriterio("Vendedor Hasta", "editven_codigoh");
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editloc_codigo = criterioLocalidad(editlocalidad);
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                    [](const QString& c) { return BuscarMoneda(c); });
    editfpa_codigo = codigoCriterio("Forma Pago", "editfpa_codigo", editformapago, "editformapago",
                                    [](const QString& c) { return BuscarFormaPago(c, true); });
    editMontoCaja = campos().edit("Monto en Caja", "editMontoCaja", {.width = 120});
    // Leaving the box rewrites the amount in the report's own style, so 1500 becomes 1,500.00,
    // while a blank box stays blank. generarReporte later converts this rewritten text back, so
    // ConvertirTextoANumero has to accept the thousands commas.
    ui::onExit(editMontoCaja, [this] {
        if (!editMontoCaja->text().trimmed().isEmpty())
            editMontoCaja->setText(Importe(ConvertirTextoANumero(editMontoCaja->text())));
    });
    dblusuario = campos().combo("Cajero", "dblusuario", {});
    // Offers the users of the current company, sorted by name. The list is read once, when the
    // window is built, so users added later do not appear until it is opened anew.
    db::Query u(fdatamodulo->principal(),
                "select usr_codigo, usr_nombre from usuarios where cia_codigo = :cia order by usr_nombre");
    u.bind("cia", gs_cia_codigo).open();
    for (const db::Row& f : u.rows()) dblusuario->addEntry(f.str("usr_codigo").trimmed(), f.str("usr_nombre").trimmed());
    // Takes away any selection made while the entries were added, so that a cashier is a
    // deliberate choice.
    dblusuario->setCurrentIndex(-1);
    cbArchivo = casilla("Archivo Texto", "cbArchivo", false);
    opciones("rgOrden", "Orden del Reporte", {"Factura", "Referencia"}, 0);
    opciones("rgEstado", "Estado", {"Activas", "Rechazadas"}, 0);
    opciones("rgFormato", "Formato de Salida", {"Estandar", "Punto de Venta"}, 0);
    // Runs at each activation, not just the first: dates typed before are replaced by today's and
    // the location goes back to the working one.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        ui::guarded([this] {
            editfac_fechad->setDate(QDate::currentDate());
            editfac_fechah->setDate(QDate::currentDate());
            localidadDeTrabajo(editloc_codigo, editlocalidad);
        });
    });
    resize(620, 640);
}

// Drops just the cashier. The base method is not called, so the other criteria keep what was
// typed.
void TFRepFacturasFormasPago::btnLimpiarClick()
{
    dblusuario->setCurrentIndex(-1);
}

// Gathers the criteria common to the three outputs. Dates, cashier and porFormaPago are left out
// because they depend on the output, and generarReporte fills them in. The comparisons with 1
// follow the order of the choices given in the constructor: "Referencia" and "Rechazadas" come
// second.
reportesventas::FiltroFormasPago TFRepFacturasFormasPago::filtro()
{
    reportesventas::FiltroFormasPago f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numeroDesde = editfac_codigod->text();
    f.numeroHasta = editfac_codigoh->text();
    f.clt_codigo = editclt_codigo->text();
    f.venDesde = editven_codigod->text();
    f.venHasta = editven_codigoh->text();
    f.mon_codigo = editmon_codigo->text();
    f.fpa_codigo = editfpa_codigo->text();
    f.porReferencia = opcion("rgOrden") == 1;
    f.rechazadas = opcion("rgEstado") == 1;
    return f;
}

std::unique_ptr<report::Report> TFRepFacturasFormasPago::generarReporte()
{
    // Emptied first, so that a run that fails or writes no file does not leave the path of an
    // earlier one.
    archivo_.clear();
    reportesventas::FiltroFormasPago f = filtro();
    db::Connection& c = fdatamodulo->principal();
    // "Punto de Venta" is decided before the text file box is looked at, so with this format a
    // ticked "Archivo Texto" has no effect.
    if (opcion("rgFormato") == 1) {
        f.fechaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
        f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
        // The summary needs both ends of the period and stops here without them; the other two
        // outputs do not make this check.
        if (!f.fechaDesde.isValid()) throw db::Error("La fecha de \"Desde Fecha\" no es válida.");
        if (!f.fechaHasta.isValid()) throw db::Error("La fecha de \"Hasta Fecha\" no es válida.");
        f.usr_codigo = dblusuario->code();
        const report::Data filas = reportesventas::ResumenCajeros(c, f);
        if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
        // The callback holds its own copy of the filter, taken once dates and cashier are filled
        // in, because it runs after this method has ended. The connection is held by reference and
        // must still be there when the report prints.
        return ReporteResumenCajeros(filas, editfac_fechad->text().trimmed(), editfac_fechah->text().trimmed(),
                                     ConvertirTextoANumero(editMontoCaja->text()),
                                     [&c, f](const QString& usr) { return reportesventas::DetalleCajero(c, f, usr); });
    }
    f.fechaDesde = fechaCriterio(editfac_fechad);
    f.fechaHasta = fechaCriterio(editfac_fechah);
    if (cbArchivo->isChecked()) {
        const QList<db::Row> filas = reportesventas::FacturasFormasPago(c, f);
        if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
        const QString salida = QDir(CarpetaDocumentos()).filePath("facturasformaspago.txt");
        // Writing errors are turned into db::Error, the type this method throws for its other
        // failures, with their text kept.
        try {
            office::TextFileWriter::writeLines(salida, reportesventas::TextoFormasPago(filas));
        } catch (const office::Error& e) {
            throw db::Error(e.text());
        }
        // Set only once the file is written, so a path here means that the write succeeded. The
        // null result that follows tells the caller there is no report to show.
        archivo_ = salida;
        AbrirArchivoConPrograma(salida);
        return nullptr;
    }
    // The printed list keeps each row as it is read, grouped by payment form.
    f.porFormaPago = true;
    // The query is built from the filter as it stands, so porFormaPago has to be set before this
    // call.
    const report::Data filas =
        report::Data::fromSelect(reportesventas::ConsultaFacturasFormasPago(c, f)->consulta());
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Relacion de Facturas");
    e.lineas << (f.rechazadas ? "Reporte de Facturas Rechazadas" : "Reporte de Facturas Activas");
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, " : ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    return ReporteFacturasFormasPago(filas, e);
}
