/*
 * Asks for a range of documents, dates and accounts, and prints the matching accounting lines with
 * totals by document, by desk and overall. The constructor builds the criteria fields and the exit
 * handlers that show the name behind each typed code. generarReporte then copies the fields into
 * the criteria, has DetalleContableCaja fetch the rows and lays out the bands over them. The
 * descriptions beside the codes are for the user's eyes only and take no part in the selection.
 */
#include "pos/reports/ucajrepdetallecontable.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "pos/desembolsos.h"
#include "pos/desembolsos_lista.h"
#include "pos/screens/campocaja.h"

TFCajRepDetalleContable::TFCajRepDetalleContable(QWidget* parent)
    : TFRepCriterios("FCajRepDetalleContable", "Reporte de Detalle Contable", parent)
{
    ui::Fields& f = campos();
    editloc_codigo = f.edit("Localidad", "editloc_codigo", {.lookup = true, .upper = true, .width = 60});
    editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 220});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 220});
    editbat_codigod = f.edit("Número Desde", "editbat_codigod", {.width = 90});
    editbat_codigoh = f.edit("Número Hasta", "editbat_codigoh", {.width = 90});
    editbat_fechad = f.date("Fecha Desde", "editbat_fechad", {.width = 100});
    editbat_fechah = f.date("Fecha Hasta", "editbat_fechah", {.width = 100});
    edidcat_codigo = f.edit("Cuenta Contable Desde", "edidcat_codigo", {.lookup = true, .width = 120});
    edidcuenta = f.beside("edidcuenta", {.readOnly = true, .width = 220});
    edihcat_codigo = f.edit("Cuenta Contable Hasta", "edihcat_codigo", {.lookup = true, .width = 120});
    edihcuenta = f.beside("edihcuenta", {.readOnly = true, .width = 220});
    resize(560, 380);

    // Blanking the code also clears the name, so the field beside it does not keep describing an
    // earlier location.
    ui::onExit(editloc_codigo, [this] {
        editlocalidad->setText(editloc_codigo->text().trimmed().isEmpty()
                                   ? QString()
                                   : BuscarLocalidad(editloc_codigo->text().trimmed(), true));
    });
    ui::onExit(editcaj_codigo, [this] { CajaDeCampo(editcaj_codigo, editcaja); });
    // Both ends of the account range share one handler. The two pointers are captured by value
    // because the loop variables are gone by the time the user leaves a field.
    for (auto [codigo, nombre] : {std::pair{edidcat_codigo, edidcuenta}, std::pair{edihcat_codigo, edihcuenta}}) {
        ui::onExit(codigo, [codigo, nombre] {
            // Cleared first, so that a blank or refused code does not stay next to the name of the
            // previous account.
            nombre->clear();
            if (codigo->text().trimmed().isEmpty()) return;
            QString descripcion;
            // The validation is the one for disbursements, which is stricter than a range needs,
            // so its refusals are let through except for the unknown account. That case is
            // recognised by the exact message text: rewording it in ValidarCuentaDesembolso
            // without changing it here would let unknown accounts pass without a warning.
            const QString rechazo = ValidarCuentaDesembolso(Conexion(), gs_cia_codigo, codigo->text(), descripcion);
            if (rechazo == "Cuenta no encontrada en el catalogo.") {
                ui::advertir("Cuenta no encontrada. Por favor verifique.");
                codigo->setFocus();
                return;
            }
            // Group accounts bound a range as well as detail ones.
            nombre->setText(descripcion.isEmpty() ? BuscarCuentaContable(codigo->text().trimmed()) : descripcion);
        });
    }
}

// Runs the query before any layout work, so a search without results ends in an error and no empty
// report is built.
std::unique_ptr<report::Report> TFCajRepDetalleContable::generarReporte()
{
    CriteriosDetalleContable k;
    k.cia_codigo = gs_cia_codigo;
    k.loc_codigo = editloc_codigo->text();
    k.caj_codigo = editcaj_codigo->text();
    k.desde = static_cast<qint64>(ConvertirTextoANumero(editbat_codigod->text()));
    k.hasta = static_cast<qint64>(ConvertirTextoANumero(editbat_codigoh->text()));
    // The label goes along with the field, and it is the same caption the user sees on the screen.
    k.fechaDesde = fechaCriterio(editbat_fechad, "Fecha Desde");
    k.fechaHasta = fechaCriterio(editbat_fechah, "Fecha Hasta");
    k.cuentaDesde = edidcat_codigo->text();
    k.cuentaHasta = edihcat_codigo->text();
    // Only the dates are shown in the heading; desk, number and account limits are not printed.
    // Both dates give "Desde Fecha : 01/03/2024 Hasta Fecha : 31/03/2024", one date gives its own
    // half, and none leaves the line blank.
    QString rango;
    if (k.fechaDesde.isValid()) rango = "Desde Fecha : " + k.fechaDesde.toString("dd/MM/yyyy");
    if (k.fechaHasta.isValid()) rango += " Hasta Fecha : " + k.fechaHasta.toString("dd/MM/yyyy");
    const report::Data filas = DetalleContableCaja(Conexion(), k);
    if (filas.isEmpty()) throw db::Error("No se encontraron registros.");

    const QString kMonto = QStringLiteral("###,###,##0.00");
    auto r = std::make_unique<report::Report>("rptCajDetalleContable");
    r->setDocumentName("Reporte de Detalle Contable");
    r->page().letter().setMargins(8);
    // Titles and the rule stretch with this width, but the columns below have fixed positions: the
    // credit column starts at 168 and is 32 wide, so it ends at 200. Changing the margins means
    // checking that it still fits.
    const double ancho = r->page().bodyWidth();
    report::Band& h = r->pageHeader();
    h.setHeight(34);
    h.label("Reporte de Detalle Contable", "lblTitulo").at(0, 0).size(ancho, 6).alignCenter().bold();
    h.label(ObtenerTituloReporte(gs_loc_codigo), "lblCompania").at(0, 6).size(ancho, 5).alignCenter();
    h.label(rango, "lblRango").at(0, 11).size(ancho, 5).alignCenter();
    h.label("Fecha:").at(0, 17).size(14, 5);
    h.system(report::SystemValue::PrintDate).at(14, 17).size(30, 5);
    h.label("Hora:").at(50, 17).size(12, 5);
    h.system(report::SystemValue::PrintTime).at(62, 17).size(30, 5);
    h.label("Pagina:").at(ancho - 35, 17).size(15, 5);
    h.system(report::SystemValue::PageNumber).at(ancho - 20, 17).size(20, 5);
    // The first four positions repeat those of the document header band further down and must move
    // together with them. The two amount headings start a little to the right of their columns
    // because the figures are right-aligned.
    const QList<QPair<QString, double>> columnas{{"Fecha", 0}, {"Número", 22}, {"Beneficiario", 42},
                                                 {"Concepto", 100}, {"Débito", 140}, {"Crédito", 172}};
    for (const auto& [t, x] : columnas) h.label(t).at(x, 27).size(28, 5).bold();
    h.line(0, 33, ancho, 33);

    // The desk is the outer level, with the documents grouped inside it. Its totals find the group
    // by the name "grpCaja", so renaming it means changing both resets as well.
    report::Group& gc = r->addGroup("grpCaja", "caj_codigo");
    gc.header().setHeight(6);
    gc.header().label("CAJA").at(0, 0).size(14, 5).bold();
    gc.header().field("caj_codigo").at(14, 0).size(20, 5).bold();
    gc.footer().setHeight(7);
    gc.footer().label("TOTAL CAJA").at(80, 1).size(30, 5).bold();
    gc.footer().field("caj_codigo").at(110, 1).size(20, 5).bold();
    gc.footer().calc(report::CalcKind::Sum, "dec_debito", "calCajaDebito").at(135, 1).size(32, 5)
        .alignRight().setFormat(kMonto).setReset(report::ResetOn::Group, "grpCaja");
    gc.footer().calc(report::CalcKind::Sum, "dec_credito", "calCajaCredito").at(168, 1).size(32, 5)
        .alignRight().setFormat(kMonto).setReset(report::ResetOn::Group, "grpCaja");

    // Groups by the `documento` column while printing `dec_codigo` as the number. Date,
    // beneficiary and concept sit in this header so that they appear once per document and not on
    // each accounting line.
    report::Group& gd = r->addGroup("grpDocumento", "documento");
    gd.header().setHeight(5);
    gd.header().field("dec_fecha").at(0, 0).size(22, 5).setFormat("dd/MM/yyyy");
    gd.header().field("dec_codigo").at(22, 0).size(20, 5);
    gd.header().field("dec_beneficiario").at(42, 0).size(58, 5);
    gd.header().field("dec_concepto").at(100, 0).size(40, 5);
    gd.footer().setHeight(6);
    // Restarts with each document: debit lines of 500 and 300 against a credit of 800 print 800.00
    // in both columns. The sums are only shown side by side; nothing here compares them.
    gd.footer().calc(report::CalcKind::Sum, "dec_debito", "calDocDebito").at(135, 0).size(32, 5)
        .alignRight().setFormat(kMonto).setReset(report::ResetOn::Group, "grpDocumento");
    gd.footer().calc(report::CalcKind::Sum, "dec_credito", "calDocCredito").at(168, 0).size(32, 5)
        .alignRight().setFormat(kMonto).setReset(report::ResetOn::Group, "grpDocumento");

    // One line per account, indented under its document. The amounts use the same positions, 135
    // and 168, as the document, desk and general totals, which keeps the figures in one column.
    report::Band& d = r->detail();
    d.setHeight(5);
    d.field("cat_codigo").at(22, 0).size(30, 5);
    d.field("cat_descripcion").at(52, 0).size(80, 5);
    d.field("dec_debito").at(135, 0).size(32, 5).alignRight().setFormat(kMonto);
    d.field("dec_credito").at(168, 0).size(32, 5).alignRight().setFormat(kMonto);

    // These sums name no group to reset on, unlike the ones above, because they run across all
    // desks. Their format has one digit position fewer than kMonto.
    report::Band& s = r->summary();
    s.setHeight(8);
    s.label("TOTAL GENERAL").at(80, 1).size(40, 5).bold();
    s.calc(report::CalcKind::Sum, "dec_debito", "calDebito").at(135, 1).size(32, 5).alignRight()
        .setFormat("##,###,##0.00");
    s.calc(report::CalcKind::Sum, "dec_credito", "calCredito").at(168, 1).size(32, 5).alignRight()
        .setFormat("##,###,##0.00");
    // Bands refer to the data by column name, so the names used above have to match the columns
    // DetalleContableCaja returns.
    r->setData(filas);
    r->setPreviewMaximized(true);
    return r;
}
