/*
 * Lists financed invoices grouped by their number of instalments and ends with totals and the
 * average number of instalments per invoice. The screen collects document type, period, customer
 * and a grid of location codes. Leaving a code cell looks the code up and remembers it in
 * encontradas_, and generarReporte later accepts just the grid rows whose code is in that set. The
 * rows found go to the builder function, which sets up the bands and the sums.
 */
#include "sales/reports/urepventasfinanciamiento.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "sales/reportesventas.h"

namespace {

const QString kSinRegistros = QStringLiteral("No se encontraron registros.!");

}  // namespace

// The rows must come ordered by fac_cuotas, since a group closes when that value changes. Invoices
// with 6, 6 and 12 instalments give two footers, with counts of 2 and 1.
std::unique_ptr<report::Report> ReporteVentasFinanciamiento(const report::Data& filas, EncabezadoReporte e)
{
    e.columnas = {{"Tipo", "tdo_codigo", 10, {}},
                  {"Numero", "fac_codigo", 16, "#####0"},
                  {"Fecha", "fac_fecha", 20, {}},
                  {"Cliente", "clt_codigo", 20, {}},
                  {QString(), "nombre_cliente", 70, {}},
                  {"Monto Facturado", "fac_neto", 30, "#,###,##0.00"},
                  {"Cuotas", "fac_cuotas", 20, "#,###,##"}};
    auto r = ListadoCarta("rptVentasFinanciamiento", e);
    r->setPreviewMaximized(true);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);

    report::Group& g = r->addGroup("grpCuotas", "fac_cuotas");
    // The group prints nothing before its invoices; its count and amount appear in the footer.
    g.header().setHeight(0);
    report::Band& pie = g.footer().setHeight(report::kAltoFila + 2);
    // Built by hand because this is a count and not a sum. The reset on the group makes it start
    // from zero for the next number of instalments.
    pie.calc(report::CalcKind::Count, "fac_codigo", "calcCuentaGrupo")
        .setReset(report::ResetOn::Group, g.name())
        .setFormat("###,##0")
        .at(0, 1)
        .size(26, report::kAltoFila)
        .alignRight()
        .bold();
    TotalColumna(pie, e.columnas, "fac_neto", "###,###,##0.00", g.name()).bold();

    report::Band& s = r->summary().setHeight(4 * report::kAltoFila + 4);
    const double x = PosicionColumna(e.columnas, "nombre_cliente");
    const QStringList rotulos = {"Total General:", "Cantidad de Facturas:", "Cantidad de Cuotas:", "Cuotas Promedio:"};
    // Label i sits at 1 + i * kAltoFila, and the four values below use the same offsets from 0 to
    // 3. Reordering the labels means moving the values too, and a fifth row needs a higher band.
    for (int i = 0; i < rotulos.size(); ++i)
        s.label(rotulos[i], "lblResumen" + QString::number(i)).at(x, 1 + i * report::kAltoFila).size(60, report::kAltoFila).bold();
    const double xv = PosicionColumna(e.columnas, "fac_neto"), wv = AnchoColumna(e.columnas, "fac_neto");
    s.calc(report::CalcKind::Sum, "fac_neto", "calcTotal").setFormat("###,###,##0.00").at(xv, 1).size(wv, report::kAltoFila).alignRight().bold();
    // The names calcFacturas and calcCuotas are read back by the average below, so renaming either
    // one here means changing it there.
    s.calc(report::CalcKind::Count, "fac_codigo", "calcFacturas").setFormat("###,##0").at(xv, 1 + report::kAltoFila).size(wv, report::kAltoFila).alignRight().bold();
    s.calc(report::CalcKind::Sum, "fac_cuotas", "calcCuotas").setFormat("###,##0").at(xv, 1 + 2 * report::kAltoFila).size(wv, report::kAltoFila).alignRight().bold();
    // The function stored in the field needs the report but cannot own it, because the report owns
    // the field. The plain pointer stays good after r is returned, since moving a unique_ptr does
    // not move the object.
    report::Report* rp = r.get();
    // The value is a function and not a number because the sums do not exist yet at this point;
    // the data is set further down. Invoices with 6, 6 and 12 instalments give 24 / 3 = 8.00.
    s.field(QString(), "dbtPromedio")
        .setValue([rp] {
            // No invoice, no average: 0 rather than a division by zero.
            const double n = rp->variable("calcFacturas");
            return n > 0 ? rp->variable("calcCuotas") / n : 0.0;
        })
        .setFormat("##0.00")
        .at(xv, 1 + 3 * report::kAltoFila)
        .size(wv, report::kAltoFila)
        .alignRight()
        .bold();
    r->setData(filas);
    return r;
}

TFRepVentasFinanciamiento::TFRepVentasFinanciamiento(QWidget* parent)
    : TFRepCriterios("FRepVentasFinanciamiento", "Reporte de Ventas por Financiamiento", parent)
{
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", editdocumento, "editdocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editfac_fechad = campos().date("Desde Fecha", "editfac_fechad");
    editfac_fechah = campos().date("Hasta Fecha", "editfac_fechah");
    editclt_codigo = criterioClienteNombre(editcliente);
    sgLocalidades = new ui::StringGrid(this);
    sgLocalidades->setObjectName("sgLocalidades");
    sgLocalidades->setColumnCount(2);
    sgLocalidades->setCaptions({"Localidad", "Abreviatura"});
    sgLocalidades->setColWidth(0, 90);
    sgLocalidades->setColWidth(1, 160);
    sgLocalidades->setReadOnlyColumn(1);
    sgLocalidades->setLookupField(0, "LOC_CODIGO");
    sgLocalidades->reset(0);
    sgLocalidades->setMinimumHeight(110);
    // The abbreviation is cleared before the lookup, so an empty or unknown code never keeps the
    // text of the previous one. Every path returns true, also for a code that was not found.
    sgLocalidades->onCellLeave = [this](int col, int row) {
        if (col != 0) return true;
        const QString codigo = sgLocalidades->cells(0, row).trimmed();
        sgLocalidades->setCells(1, row, QString());
        if (codigo.isEmpty()) return true;
        db::Row fila;
        BuscarLocalidad(codigo, true, &fila);
        if (fila.isEmpty()) return true;
        sgLocalidades->setCells(1, row, fila.str("loc_abreviatura").trimmed());
        // The set holds codes, not rows, and nothing is taken out of it. If a row changes from a
        // found code to an unknown one, the row is judged by its new code and does not count.
        encontradas_.insert(codigo);
        return true;
    };
    // Finishing the last row adds another one, so there is room for one more location. That blank
    // row does no harm: an empty code never enters encontradas_ and is skipped later.
    sgLocalidades->onRowDone = [this](int row) {
        if (row == sgLocalidades->rowCount() - 1) sgLocalidades->setRowCount(sgLocalidades->rowCount() + 1);
        return true;
    };
    campos().wide(sgLocalidades);
    connect(this, &ui::ChildWindow::activated, this, [this] {
        editfac_fechad->setDate(QDate::currentDate());
        editfac_fechah->setDate(QDate::currentDate());
    });
    resize(560, 460);
}

std::unique_ptr<report::Report> TFRepVentasFinanciamiento::generarReporte()
{
    reportesventas::FiltroFacturas f;
    f.tdo_codigo = edittdo_codigo->text();
    f.fechaDesde = fechaCriterio(editfac_fechad);
    f.fechaHasta = fechaCriterio(editfac_fechah);
    f.clt_codigo = editclt_codigo->text();
    f.clt_nombres = editcliente->text();
    QStringList locales, abreviaturas;
    // Starts after the fixed rows, which hold the captions and not codes.
    for (int r = sgLocalidades->fixedRows(); r < sgLocalidades->rowCount(); ++r) {
        const QString codigo = sgLocalidades->cells(0, r).trimmed();
        // Only codes found when left count; a code still being typed does not.
        if (!encontradas_.contains(codigo)) continue;
        locales << codigo;
        abreviaturas << sgLocalidades->cells(1, r).trimmed();
    }
    // Rebuilt on each run and before the query, so it describes the latest attempt even when that
    // one finds no rows. With no accepted code it is empty and the heading gets no location line.
    gs_localidades = abreviaturas.join(", ");
    const report::Data filas = reportesventas::VentasFinanciamiento(fdatamodulo->principal(), f, locales);
    if (filas.isEmpty()) throw db::Error(kSinRegistros);
    EncabezadoReporte e = encabezado("Relacion de Financiamiento por Facturas");
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, ": ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    if (!gs_localidades.isEmpty()) e.lineas << gs_localidades;
    return ReporteVentasFinanciamiento(filas, e);
}
