/*
 * Asks for a date range and localities and turns the matching purchases and expenses into either a
 * printed preview or a 606 workbook. Both outputs take their rows from Consulta606 with the same
 * criteria, so they cover the same records; the preview only asks for fewer columns. The preview
 * returns a report, while the workbook path writes a file, leaves its path in archivo_ and returns
 * null. Failures reach the caller as db::Error.
 */
#include "fiscal/reports/urepcostosgastos.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "fiscal/costosgastos.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

// Goes before errors raised while reading the rows or writing the workbook; missing dates and an
// empty result are reported without it.
const QString kPrefijoError = QStringLiteral("Revise el Msg ste: ");
const QString kSinRegistros606 = QStringLiteral("No se encontraron registros por procesar!!!");

// An unknown company gives an empty text instead of an error, so the heading then shows no number.
QString RncCompania(db::Connection& c, const QString& cia)
{
    db::Query q(c, "select cia_rnc from companias where cia_codigo = :cia");
    q.bind("cia", cia).open();
    return q.isEmpty() ? QString() : q.str("cia_rnc").trimmed();
}

}  // namespace

// The heading data is taken by value because its columns are filled in here. That one list then
// drives the headings, the detail and the position of the totals, so a width changed in it moves
// all three.
std::unique_ptr<report::Report> ReporteCostosGastos(const report::Data& datos, EncabezadoReporte e)
{
    e.columnas = {{"RNC", "rnc_cedula", 24, {}},
                  {"NCF", "comprobante_fiscal", 34, {}},
                  {"FECHA", "fecha_trs", 18, {}},
                  {"BENEFICIARIO", "beneficiario", 50, {}},
                  {"TRANSACCION", "tdo_codigo", 10, {}},
                  {"", "numero_transaccion", 16, {}},
                  {"SubTotal", "monto_total_facturado", 26, "#,0.00"},
                  {"Itbis Ret", "itbis_facturado", 22, "#,0.00"},
                  {"Monto Total", "total_neto", 26, "#,0.00"}};
    auto r = std::make_unique<report::Report>("rptCostosGastos");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->page().setLandscape(true);
    ArmarEncabezado(*r, e);
    r->setData(datos);
    ArmarColumnas(r->detail(), e.columnas);
    // The element is looked up by its column's field name behind "dbt", so renaming the fecha_trs
    // column means changing this text too.
    r->detail().element("dbtfecha_trs")->setFormat("dd/mm/yyyy");
    report::Band& fin = r->summary();
    fin.setHeight(8);
    fin.label("Totales", "lblTotales").at(0, 2).size(40, 5).bold();
    for (const char* m : {"monto_total_facturado", "itbis_facturado", "total_neto"})
        TotalColumna(fin, e.columnas, m, "#,0.00").at(PosicionColumna(e.columnas, m), 2);
    return r;
}

TFcxpRepRelacionCostosGastos::TFcxpRepRelacionCostosGastos(QWidget* parent)
    : TFRepCriterios("FcxpRepRelacionCostosGastos", "Relación de Costos/Gastos", parent)
{
    ui::Fields& f = campos();
    editcxp_Fechad = f.date("Desde Fecha", "editcxp_Fechad");
    editcxp_fechah = f.date("Hasta Fecha", "editcxp_fechah");
    memoLocalidades = f.memo("Localidad", "memoLocalidades");
    cbVistaPrevia = f.check("Vista Previa", "cbVistaPrevia");
    limpiarAlActivar();
    // Must come after the fields are created, since it uses both date pointers.
    valoresIniciales();
    resize(460, 360);
}

void TFcxpRepRelacionCostosGastos::valoresIniciales()
{
    // Only blank dates are set to today; a date already typed is kept.
    if (editcxp_Fechad->isBlank()) editcxp_Fechad->setDate(QDate::currentDate());
    if (editcxp_fechah->isBlank()) editcxp_fechah->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TFcxpRepRelacionCostosGastos::generarReporte()
{
    // Cleared before any check, so a preview or a failed run does not leave the path of an earlier
    // workbook.
    archivo_.clear();
    if (editcxp_Fechad->isBlank()) {
        editcxp_Fechad->setFocus();
        throw db::Error("Debe especificar una fecha de inicio.");
    }
    if (editcxp_fechah->isBlank()) {
        editcxp_fechah->setFocus();
        throw db::Error("Debe especificar una fecha de fin.");
    }
    const QDate desde = fechaCriterio(editcxp_Fechad, "Desde Fecha");
    const QDate hasta = fechaCriterio(editcxp_fechah, "Hasta Fecha");
    db::Connection& c = fdatamodulo->principal();

    if (cbVistaPrevia->isChecked()) {
        // Only the columns the preview prints and totals, each row kept as it is read.
        auto q = Consulta606(c, gs_cia_codigo, desde, hasta, memoLocalidades->toPlainText(),
                             "v.rnc_cedula, v.comprobante_fiscal, v.fecha_trs, v.beneficiario,"
                             " v.tdo_codigo, v.numero_transaccion, v.monto_total_facturado,"
                             " v.itbis_facturado, v.total_neto");
        report::Data datos;
        try {
            datos = report::Data::fromSelect(q->consulta());
        } catch (const db::Error& e) {
            throw db::Error(kPrefijoError + e.text());
        }
        // An empty period is an error, not a blank report; the workbook path treats it the same
        // way.
        if (datos.isEmpty()) throw db::Error(kSinRegistros606);
        EncabezadoReporte e = encabezado("Relación de Costos y Gastos");
        e.lineas << "RNC: " + RncCompania(c, gs_cia_codigo)
                 << "Desde el " + editcxp_Fechad->text().trimmed() + "  Hasta el " +
                        editcxp_fechah->text().trimmed();
        return ReporteCostosGastos(datos, e);
    }

    // The workbook writes every declared column of the same rows.
    auto q = Consulta606(c, gs_cia_codigo, desde, hasta, memoLocalidades->toPlainText());
    try {
        q->abrir();
    } catch (const db::Error& e) {
        throw db::Error(kPrefijoError + e.text());
    }
    // A reference into q, so q has to live until the workbook is written.
    const db::Query& filas = q->consulta();
    if (filas.isEmpty()) throw db::Error(kSinRegistros606);
    const QString salida = Archivo606(hasta);
    try {
        EscribirLibroFiscal(salida, "606", Columnas606(), filas.rows());
    } catch (const office::Error& e) {
        throw db::Error(kPrefijoError + e.text());
    }
    // Set only once the file has been written without error.
    archivo_ = salida;
    ui::informar("Reporte generado correctamente: " + salida);
    // Null because the result is the file and there is no report to show.
    return nullptr;
}
