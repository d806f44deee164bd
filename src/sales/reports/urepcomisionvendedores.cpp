/*
 * Prints each seller's commission, invoice by invoice or article line by article line, from
 * criteria set in a window. The window reads the payment mode from the FAC parameters, fills one
 * filter, runs the query and hands the rows to one of two layout functions. The invoice layout
 * also takes a callback for returns and credit notes, which runs as a seller's footer is about to
 * print and fills a record that the footer fields then read. Missing parameters or an empty result
 * raise db::Error before any layout is built.
 */
#include "sales/reports/urepcomisionvendedores.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

std::unique_ptr<report::Report> ReporteComisionVendedores(
    const report::Data& filas, EncabezadoReporte e, bool resumido, bool conComision,
    std::function<reportesventas::DeduccionesVendedor(const QString&, double)> deducciones)
{
    // Without per-invoice commission the last column keeps its heading and width but is bound to
    // no field, so the lines stay blank there and the footer alone shows a commission.
    e.columnas = {{"Tipo", "tdo_codigo", 12, {}},
                  {"Número", "fac_codigo", 18, "#####0"},
                  {"Fecha", "fac_fecha", 22, {}},
                  {"Cliente", "clt_codigo", 20, {}},
                  {QString(), "clt_nombres", 52, {}},
                  {"Valor Neto", "fac_neto", 30, report::kMascaraMonto},
                  // Wide enough for its bold heading, which would run into "Valor Neto".
                  {"Comisión Ganada", conComision ? QString("comision_vendedor") : QString(), 40, report::kMascaraMonto}};
    auto r = ListadoCarta("rptComisionVendedores", e);
    r->setPreviewMaximized(true);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila).setVisible(!resumido);

    report::Group& ven = r->addGroup("grpVendedor", "ven_codigo");
    // In the summary the sellers follow one another on the page, since just their footers are left
    // to print.
    ven.setNewPage(!resumido);
    report::Band& vh = ven.header().setHeight(report::kAltoFila + 1).setVisible(!resumido);
    vh.label("VENDEDOR:", "lblVendedor").at(0, 0.5).size(24, report::kAltoFila).bold();
    vh.field("ven_codigo", "dbtven_codigo").at(25, 0.5).size(14, report::kAltoFila).bold();
    vh.field("ven_nombre", "dbtven_nombre").at(40, 0.5).size(120, report::kAltoFila).bold();
    if (resumido) vh.setHeight(0);

    const double x = PosicionColumna(e.columnas, "clt_nombres");
    const double xv = PosicionColumna(e.columnas, "fac_neto"), wv = AnchoColumna(e.columnas, "fac_neto");
    // The four rows start at 1 and step by kAltoFila, so TOTAL ends at 1 + 4 * kAltoFila; the rest
    // of the height is blank space before the next seller.
    report::Band& vf = ven.footer().setHeight(6 * report::kAltoFila + 3);
    vf.field("ven_nombre", "dbtNombrePie").at(0, 1).size(x - 2, report::kAltoFila).bold();
    // The order fixes the rows: index 0 is the sales sum, 1 the returns, 2 the credit notes, 3 the
    // total. The fields below repeat these offsets by hand, so a new caption in between means
    // moving them too.
    const QStringList rotulos = {"VENTA", "DEVOLUCIONES", "NOTAS DE CREDITOS", "TOTAL"};
    for (int i = 0; i < rotulos.size(); ++i)
        vf.label(rotulos[i], "lblPie" + QString::number(i)).at(x, 1 + i * report::kAltoFila).size(60, report::kAltoFila).bold();
    // Starts again at each seller. The total and the commission read it back by the name
    // calcVenta, so renaming it here means renaming it there.
    vf.calc(report::CalcKind::Sum, "fac_neto", "calcVenta").setReset(report::ResetOn::Group, ven.name())
        .setFormat(report::kMascaraMonto).at(xv, 1).size(wv, report::kAltoFila).alignRight().bold();
    // The footer callbacks are stored inside the report and need to reach it, so they hold a plain
    // pointer; the report stays at the same address when its unique_ptr is returned.
    report::Report* rp = r.get();
    // Shared by the footer callbacks, which run after this function has returned and so cannot
    // refer to its locals. It holds one seller at a time and is overwritten for the next.
    auto d = std::make_shared<reportesventas::DeduccionesVendedor>();
    // This helper may capture by reference because it is called only while the layout is being
    // built; the `valor` passed to it runs later and has to capture by value.
    auto campo = [&](const QString& nombre, double y, std::function<QVariant()> valor) {
        vf.field(QString(), nombre).setValue(std::move(valor)).setFormat(report::kMascaraMonto).at(xv, y).size(wv, report::kAltoFila).alignRight().bold();
    };
    campo("dbtDevoluciones", 1 + report::kAltoFila, [d] { return d->devoluciones; });
    campo("dbtNotasCredito", 1 + 2 * report::kAltoFila, [d] { return d->notasCredito; });
    // Sales of 1000 with returns of 150 and credit notes of 50 give 1000 - (150 + 50) = 800.
    campo("dbtTotal", 1 + 3 * report::kAltoFila,
          [rp, d] { return rp->variable("calcVenta") - (d->devoluciones + d->notasCredito); });
    // The seller's commission: the sum of the commissions printed above, less what the returns
    // and credit notes take back at the seller's rate; without commissions per invoice (mode "M")
    // the commission on the TOTAL above it. Negative totals stay.
    vf.calc(report::CalcKind::Sum, "comision_vendedor", "calcComision")
        .setReset(report::ResetOn::Group, ven.name())
        .size(0, 0)
        .setVisible(false);
    // Uses the hidden calcComision, which exists just for its running sum per seller. With
    // commissions adding up to 100 and 15 taken back by the deductions, the field shows 85.
    vf.field(QString(), "dbtComision")
        .setValue([rp, d, conComision] {
            // No invoice carries a commission here, so the base is worked out again from the same
            // figures as TOTAL and passed on with the rate from the seller's row.
            if (!conComision)
                return reportesventas::ComisionSobre(
                    rp->variable("calcVenta") - (d->devoluciones + d->notasCredito),
                    rp->value("ven_comision_v").toDouble());
            return num::redondearMonto(rp->variable("calcComision") - d->comision);
        })
        .setFormat(report::kMascaraMonto)
        .at(PosicionColumna(e.columnas, "comision_vendedor"), 1 + 3 * report::kAltoFila)
        .size(AnchoColumna(e.columnas, "comision_vendedor"), report::kAltoFila)
        .alignRight()
        .bold();
    // Has to run before the footer's fields are evaluated: they read `d`, which would otherwise
    // still hold the previous seller's deductions.
    vf.onBeforePrint([rp, d, deducciones] {
        *d = deducciones(rp->value("ven_codigo").toString(), rp->value("ven_comision_v").toDouble());
    });
    r->setData(filas);
    return r;
}

// Takes no deductions callback, so returns and credit notes are not subtracted here and each total
// is the plain sum of its printed lines. `tasa` is the name of the column that holds the rate, not
// a rate.
std::unique_ptr<report::Report> ReporteComisionArticulos(const report::Data& filas, EncabezadoReporte e,
                                                         const QString& tasa)
{
    e.columnas = {{"Fecha", "fac_fecha", 20, {}},
                  {"Número", "fac_codigo", 16, "#####0"},
                  {"Cliente", "clt_codigo", 18, {}},
                  {"Nombre", "nombre_cliente", 42, {}},
                  {"Articulo", "art_codigo", 20, {}},
                  {QString(), "art_descripcion", 34, {}},
                  {"Valor Neto", "dfa_subtotal", 22, report::kMascaraMonto},
                  {"%", tasa, 10, "#,0.00"},
                  {"Comisión", "comision_vendedor", 20, report::kMascaraMonto}};
    auto r = ListadoCarta("rptComisionArticulos", e);
    r->setPreviewMaximized(true);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);
    report::Group& ven = r->addGroup("grpVendedor", "ven_codigo");
    ven.header().setHeight(report::kAltoFila + 1);
    ven.header().label("VENDEDOR:", "lblVendedor").at(0, 0.5).size(24, report::kAltoFila).bold();
    ven.header().field("ven_nombre", "dbtven_nombre").at(25, 0.5).size(120, report::kAltoFila).bold();
    ven.footer().setHeight(report::kAltoFila + 2);
    ven.footer().label("TOTAL", "lblTotalVendedor").at(0, 1).size(20, report::kAltoFila).bold();
    ven.footer().field("ven_nombre", "dbtNombrePie").at(21, 1).size(90, report::kAltoFila).bold();
    // The group name makes these totals restart with each seller; the same calls on the summary
    // leave it out and add up the whole report.
    TotalColumna(ven.footer(), e.columnas, "dfa_subtotal", report::kMascaraMonto, ven.name());
    TotalColumna(ven.footer(), e.columnas, "comision_vendedor", report::kMascaraMonto, ven.name());
    report::Band& s = r->summary().setHeight(report::kAltoFila + 3);
    s.label("TOTAL VENTA NETA", "lblTotalVentaNeta").at(0, 1.5).size(60, report::kAltoFila).bold();
    TotalColumna(s, e.columnas, "dfa_subtotal", report::kMascaraMonto);
    TotalColumna(s, e.columnas, "comision_vendedor", report::kMascaraMonto);
    r->setData(filas);
    return r;
}

TFRepComisionVendedores::TFRepComisionVendedores(QWidget* parent)
    : TFRepCriterios("FRepComisionVendedores", "Reporte para Comisión de Vendedores", parent)
{
    // Each lookup creates a code box and a description box: the first is returned, the second set
    // through the argument. The descriptions matter later, as the group's is printed in the
    // heading.
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editdocumento, "editdocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editfac_fechad = campos().date("Desde", "editfac_fechad");
    editfac_fechah = campos().date("Hasta", "editfac_fechah");
    editgve_codigo = codigoCriterio("Grupo Vendedor", "editgve_codigo", editgrupo, "editgrupo",
                                    [](const QString& c) { return BuscarGrupoVendedor(c); });
    editven_codigo = codigoCriterio("Vendedor", "editven_codigo", editvendedor, "editvendedor",
                                    [](const QString& c) { return BuscarVendedor(c); });
    editloc_codigo = criterioLocalidad(editlocalidad);
    criterioProvinciaSector("Provincia", editpro_codigo, editprovincia, editsec_codigo, editsector);
    cbArticulo = casilla("Por Articulo", "cbArticulo", false);
    cbResumen = casilla("Resumido", "cbResumen", false);
    // Tied to the window's activation rather than to its construction, so the working location is
    // applied again each time the signal arrives.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        ui::guarded([this] {
            localidadDeTrabajo(editloc_codigo, editlocalidad);
        });
    });
    resize(600, 520);
}

std::unique_ptr<report::Report> TFRepComisionVendedores::generarReporte()
{
    // Read first because the payment mode in this row goes into the query's filter and also
    // decides how the invoice layout computes commission.
    const db::Row par = AbrirParametrosModulo("FAC");
    if (par.isEmpty()) {
        btnImprimir->setFocus();
        throw db::Error("No se han definido los parametros (FAC).");
    }
    reportesventas::FiltroComisiones f;
    f.modo = par.str("par_pago_comisiones");
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.fechaDesde = fechaCriterio(editfac_fechad, "Desde");
    f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta");
    f.gve_codigo = editgve_codigo->text();
    f.ven_codigo = editven_codigo->text();
    f.pro_codigo = editpro_codigo->text();
    f.sec_codigo = editsec_codigo->text();
    f.porArticulo = cbArticulo->isChecked();
    db::Connection& c = fdatamodulo->principal();
    const report::Data filas = reportesventas::ComisionVendedores(c, f);
    if (filas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Comisión por Vendedores");
    // With an end date alone the text starts with a blank, which the trim removes; with neither
    // date no period line is added.
    QString periodo;
    if (f.fechaDesde.isValid()) periodo = "DESDE EL " + editfac_fechad->text().trimmed();
    if (f.fechaHasta.isValid()) periodo += " HASTA EL " + editfac_fechah->text().trimmed();
    if (!periodo.trimmed().isEmpty()) e.lineas << periodo.trimmed();
    if (!f.gve_codigo.trimmed().isEmpty()) e.lineas << editgrupo->text().trimmed();
    // The article layout wins over "Resumido", which it ignores.
    if (f.porArticulo) return ReporteComisionArticulos(filas, e);
    // The mode is compared trimmed and in upper case, so " m" counts as "M". The callback runs
    // while the report prints, after this method has returned: the filter is therefore copied,
    // while the connection is held by reference and must outlive the report.
    return ReporteComisionVendedores(filas, e, cbResumen->isChecked(), f.modo.trimmed().toUpper() != "M",
                                     [&c, f](const QString& ven, double tasa) {
                                         return reportesventas::DeduccionesComision(c, f, ven, tasa);
                                     });
}
