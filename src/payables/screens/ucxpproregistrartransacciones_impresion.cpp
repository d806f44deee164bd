// "Imprimir" of the payable transaction screen: the accounting layout of a charge, the letter
// layout of a document applied to others, the half-letter layout of a charge otherwise.
#include <QCheckBox>
#include <QLineEdit>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "payables/screens/ucxpproregistrartransacciones.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"

namespace {

// A field of the letter layout's footer grows by this much per entry (0.1771 inches).
constexpr double kAltoEntrada = 0.1771 * 25.4;

QString fecha(const db::Row& h, const QString& col)
{
    // In Qt's format MM is the month, while lower-case mm would be minutes. An invalid date
    // formats as empty text, so the label then shows its caption alone.
    return h.date(col).toString("dd/MM/yyyy");
}

// The header lines common to the three layouts: company, location and the document's type.
double cabeceraComun(report::Band& cab, const db::Row& h, const QString& titulo, double w,
                     bool conLocalidad)
{
    // Positions and sizes are in millimetres, and y runs down the band as each line is placed.
    cab.label(titulo, "lblCompania").at(0, 0).size(w, 6).bold().alignCenter();
    double y = 6;
    cab.label(h.str("loc_descripcion").trimmed(), "lblLocalidad").at(0, y).size(w, 5).alignCenter();
    y += 5;
    // The address and telephone lines take 10 mm more. The height returned, where the caller goes
    // on writing, is therefore 29 with them and 19 without.
    if (conLocalidad) {
        cab.label(h.str("loc_direccion").trimmed(), "lblDireccion").at(0, y).size(w, 5).alignCenter();
        cab.label("Telefono: " + h.str("loc_telefono").trimmed() + "   Fax: " +
                      h.str("loc_fax").trimmed(),
                  "lblTelefono").at(0, y + 5).size(w, 5).alignCenter();
        y += 10;
    }
    cab.label(h.str("tdo_descripcion").trimmed(), "lblTipo").at(0, y + 1).size(w, 6).bold().alignCenter();
    return y + 8;
}

// Supplier block of the charge layouts.
double datosSuplidor(report::Band& cab, const db::Row& h, double y, double w)
{
    // Number, date and supplier code share one row, so their x ranges (0-60, 65-110, 115-155) must
    // not overlap.
    cab.label("Numero: " + h.str("cxp_codigo"), "lblNumero").at(0, y).size(60, 5).bold();
    cab.label("Fecha: " + fecha(h, "cxp_fecha"), "lblFecha").at(65, y).size(45, 5);
    cab.label(h.str("sup_codigo").trimmed(), "lblSupCodigo").at(115, y).size(40, 5);
    y += 5;
    cab.label("Suplidor: " + h.str("sup_nombre").trimmed(), "lblSuplidor").at(0, y).size(w, 5);
    cab.label("Direccion: " + h.str("sup_direccion").trimmed(), "lblSupDireccion").at(0, y + 5).size(w, 5);
    cab.label("Telefono: " + h.str("sup_telefono").trimmed(), "lblSupTelefono").at(0, y + 10).size(w, 5);
    y += 15;
    // The concept gets a box 10 mm high because it may wrap. The block ends 25 mm below the y
    // passed in, and the caller has to continue from the value returned.
    cab.label("Concepto: " + h.str("cxp_concepto").trimmed(), "lblConcepto")
        .at(0, y).size(w, 10).setWordWrap(true);
    return y + 10;
}

// Splits the width evenly among the signers and insets each rule by 5 mm per side. With three
// signers on 203.2 mm each gets about 67.7 mm and a rule of about 57.7. The block takes 10 mm of
// height from y, which the band must have room for.
void firmas(report::Band& b, const QStringList& quienes, double y, double w, bool punteado)
{
    for (int i = 0; i < quienes.size(); ++i) {
        const double ancho = w / quienes.size();
        const double x = i * ancho + 5;
        if (punteado)
            b.label(QString(40, '.'), "lblLinea" + QString::number(i)).at(x, y).size(ancho - 10, 5).alignCenter();
        else
            b.line(x, y + 4, x + ancho - 10, y + 4, "linFirma" + QString::number(i));
        b.label(quienes[i], "lblFirma" + QString::number(i)).at(x, y + 5).size(ancho - 10, 5).alignCenter();
    }
}

}  // namespace

ResumenContableCxp ResumirContablesCxp(const QList<db::Row>& contables)
{
    // One run of consecutive lines of the same account, with its sums still unrounded.
    struct Entrada {
        QString cuenta, descripcion;
        double debito = 0, credito = 0;
    };
    QList<Entrada> entradas;
    for (const db::Row& l : contables) {
        const QString cuenta = l.str("tdc_cat_codigo").trimmed();
        // Only the last entry is compared, so the order of the rows decides the result: accounts
        // A, A, B, A give three entries, not two. The empty test has to come first, because last()
        // needs an element. The description kept is that of the first line of the run.
        if (entradas.isEmpty() || entradas.last().cuenta != cuenta)
            entradas.append({cuenta, l.str("cat_descripcion").trimmed()});
        entradas.last().debito += l.dbl("tdc_debito");
        entradas.last().credito += l.dbl("tdc_credito");
    }
    ResumenContableCxp r;
    QStringList c, d, db_, cr;
    for (const Entrada& e : entradas) {
        c << e.cuenta;
        d << e.descripcion;
        // Rounding is done once on the sum of the run, not on each line, so rounding differences
        // do not pile up.
        db_ << num::formatear(num::redondearMonto(e.debito), "###,###,##0.00");
        cr << num::formatear(num::redondearMonto(e.credito), "###,###,##0.00");
    }
    // The four texts are parallel: the nth line of each belongs to the nth entry. With no
    // accounting lines they are all empty and entradas is 0.
    r.cuentas = c.join('\n');
    r.descripciones = d.join('\n');
    r.debitos = db_.join('\n');
    r.creditos = cr.join('\n');
    r.entradas = static_cast<int>(entradas.size());
    return r;
}

std::unique_ptr<report::Report> CrearReporteDetalleCxp(const QList<db::Row>& filas,
                                                       const QList<db::Row>& contables,
                                                       const QString& titulo)
{
    auto r = std::make_unique<report::Report>("repDetalle");
    // The header data comes from the first row alone, so the document and supplier columns must be
    // present in it. The print button rejects an empty list before coming here.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader();
    double y = cabeceraComun(cab, h, titulo, w, true);
    cab.label("Numero: " + h.str("cxp_codigo"), "lblNumero").at(0, y).size(60, 5).bold();
    cab.label("Fecha: " + fecha(h, "cxp_fecha"), "lblFecha").at(65, y).size(45, 5);
    cab.label(h.str("sup_codigo").trimmed(), "lblSupCodigo").at(115, y).size(40, 5);
    y += 6;
    cab.label("Datos del Cliente", "lblDatosCliente").at(0, y).size(w, 5).bold();
    cab.label(h.str("sup_nombre").trimmed(), "lblSuplidor").at(0, y + 5).size(w, 5);
    cab.label(h.str("sup_direccion").trimmed(), "lblSupDireccion").at(0, y + 10).size(w, 5);
    cab.label("Telefono: " + h.str("sup_telefono").trimmed(), "lblSupTelefono").at(0, y + 15).size(w, 5);
    y += 21;
    cab.label("Datos del Documento", "lblDatosDocumento").at(0, y).size(w, 5).bold();
    cab.label("Concepto: " + h.str("cxp_concepto").trimmed(), "lblConcepto").at(0, y + 5).size(w, 5);
    cab.label("Monto: " + num::formatear(h.dbl("cxp_monto_original"), "#,###,##0.00"), "lblMonto")
        .at(0, y + 10).size(80, 5).bold();
    y += 17;
    const QStringList titulos = {"Tipo", "Numero", "Pagare", "Referencia", "Aplicado", "Balance"};
    // These x positions are repeated by the detail fields below; move a column in both places or
    // the titles no longer stand over their values.
    const double xs[] = {0, 20, 50, 75, 125, 165};
    for (int i = 0; i < titulos.size(); ++i) {
        auto& e = cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], y).size(35, 5).bold();
        // The two amounts, Aplicado and Balance, are right-aligned like their fields.
        if (i >= 4) e.alignRight();
    }
    cab.setHeight(y + 6);

    // Rows with the same cxp_codigo form one group, which is kept on one page where it fits.
    auto& g = r->addGroup("grpDocumento", "cxp_codigo");
    g.setKeepTogether(true);
    auto& d = r->detail().setHeight(5);
    d.field("tdocodigoreferencia", "fldTipo").at(0, 0).size(20, 5);
    d.field("cxpcodigoreferencia", "fldNumero").at(20, 0).size(28, 5);
    d.field("pag_codigo_referencia", "fldPagare").at(50, 0).size(25, 5);
    d.field("dcp_referencia", "fldReferencia").at(75, 0).size(48, 5);
    d.field("dcp_monto", "fldAplicado").setFormat("#,###,##0.00").at(125, 0).size(35, 5).alignRight();
    d.field("dcp_balance_actual", "fldBalance").setFormat("#,###,##0.00").at(165, 0).size(35, 5).alignRight();

    // The document's accounting lines, one entry per run of equal accounts.
    const ResumenContableCxp s = ResumirContablesCxp(contables);
    // One line more than there are entries: three entries give 4 x 4.498, about 18 mm, and none
    // still gives about 4.5 mm.
    const double alto = (s.entradas + 1) * kAltoEntrada;
    auto& pie = r->pageFooter();
    firmas(pie, {"Realizado Por", "Autorizado Por"}, 0, w, false);
    // The signatures fill the first 10 mm of the footer, so the summary starts at 14. The four
    // labels share top and height to keep the lines of an entry level.
    pie.label(s.cuentas, "lblCuentas").at(0, 14).size(35, alto).setWordWrap(true);
    pie.label(s.descripciones, "lblDescripciones").at(36, 14).size(90, alto).setWordWrap(true);
    pie.label(s.debitos, "lblDebitos").at(127, 14).size(35, alto).setWordWrap(true).alignRight();
    pie.label(s.creditos, "lblCreditos").at(163, 14).size(35, alto).setWordWrap(true).alignRight();
    // The footer grows with the summary, which leaves less room for detail lines on the page.
    pie.setHeight(14 + alto);
    r->setData(report::Data::fromRows(filas));
    return r;
}

std::unique_ptr<report::Report> CrearReporteDetalleArticulosCxp(const QList<db::Row>& filas,
                                                                const QString& titulo)
{
    auto r = std::make_unique<report::Report>("repDetalleArticulos");
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().letter().setMargins(6.35);
    // Half of the letter height of 279.4 mm. It is set after letter(), so the width and margins of
    // that page are kept.
    r->page().paperHeight = 139.7;
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader();
    double y = cabeceraComun(cab, h, titulo, w, true);
    // The supplier block starts where the common header ended, and its return value places the
    // amount and the NCF.
    y = datosSuplidor(cab, h, y, w);
    cab.label("Monto: " + num::formatear(h.dbl("cxp_monto_original"), "#,###,##0.00"), "lblMonto")
        .at(0, y).size(80, 5).bold();
    cab.label("NCF: " + h.str("cxp_ncf").trimmed(), "lblNcf").at(90, y).size(90, 5);
    y += 6;
    const QStringList titulos = {"Item", "Descripcion", "Cantidad", "Costo", "Importe"};
    const double xs[] = {0, 15, 110, 140, 170};
    for (int i = 0; i < titulos.size(); ++i)
        cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], y).size(30, 5).bold();
    cab.setHeight(y + 6);
    // The lines are not printed: the band is there for the rows' total.
    r->detail().setHeight(0);
    double total = 0;
    // The total adds the amount of every row, while "Monto" in the header takes the first row's;
    // with a single row the two agree.
    for (const db::Row& f : filas) total += f.dbl("cxp_monto_original");
    auto& s = r->summary().setHeight(8);
    s.label("Total", "lblTotal").at(130, 0).size(30, 5).bold();
    // The total is summed here and printed as fixed text, so the summary does not depend on the
    // detail band.
    s.label(num::formatear(num::redondearMonto(total), "###,###,##0.00"), "lblTotalMonto")
        .at(160, 0).size(40, 5).alignRight().bold();
    auto& pie = r->pageFooter().setHeight(12);
    firmas(pie, {"Realizado Por", "Aprobado Por"}, 0, w, false);
    r->setData(report::Data::fromRows(filas));
    return r;
}

// Prints one detail line per row, without merging equal accounts as the letter layout's footer
// does. Each row carries its accounting line, and the first one also supplies the header.
std::unique_ptr<report::Report> CrearReporteContableCxp(const QList<db::Row>& filas,
                                                        const QString& titulo)
{
    auto r = std::make_unique<report::Report>("repContable");
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader();
    double y = cabeceraComun(cab, h, titulo, w, false);
    y = datosSuplidor(cab, h, y, w);
    cab.label("Monto: " + num::formatear(h.dbl("cxp_monto_original"), "#,###,##0.00"), "lblMonto")
        .at(0, y).size(80, 5).bold();
    const QString ncf = h.str("cxp_ncf").trimmed();
    // A charge without NCF hides the whole label, caption included; the half-letter layout prints
    // the caption regardless.
    cab.label("NCF: " + ncf, "lblNcf").at(90, y).size(90, 5).setVisible(!ncf.isEmpty());
    cab.label("Itbis: " + num::formatear(h.dbl("cxp_itbis"), "#,###,##0.00"), "lblItbis")
        .at(0, y + 5).size(80, 5);
    y += 12;
    const QStringList titulos = {"Cuenta", "Descripcion", "Debito", "Credito"};
    // The detail fields below use the same x positions, and the last two columns are right-aligned
    // in both.
    const double xs[] = {0, 35, 130, 165};
    for (int i = 0; i < titulos.size(); ++i) {
        auto& e = cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], y).size(35, 5).bold();
        if (i >= 2) e.alignRight();
    }
    cab.setHeight(y + 6);

    auto& d = r->detail().setHeight(5);
    d.field("tdc_cat_codigo", "fldCuenta").at(0, 0).size(34, 5);
    d.field("cat_descripcion", "fldDescripcion").at(35, 0).size(94, 5);
    d.field("tdc_debito", "fldDebito").setFormat("###,###,##0.00").at(130, 0).size(35, 5).alignRight();
    d.field("tdc_credito", "fldCredito").setFormat("###,###,##0.00").at(165, 0).size(35, 5).alignRight();
    auto& s = r->summary().setHeight(20);
    // The signatures follow the last accounting line instead of sitting in the page footer.
    // Starting at 8 they end at 18, inside the band's 20 mm.
    firmas(s, {"Realizado Por", "Aprobado Por", "Revisado Por"}, 8, w, true);
    r->setData(report::Data::fromRows(filas));
    return r;
}

// Prints what the database holds for the type and number on the screen, so changes not yet saved
// do not appear. Each Rechazo leaves the method before anything is presented.
void TFCxpProRegistrarTransacciones::btnImprimirClick()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) throw Rechazo("Debe especificar un tipo de documento.");
    // toLongLong gives 0 for empty or non-numeric text, so this one test also rejects those.
    const qint64 numeroDoc = editcxp_codigo->text().trimmed().toLongLong();
    if (numeroDoc <= 0) throw Rechazo("Debe especificar un número de documento.");
    db::Connection& c = fdatamodulo->principal();
    const auto tipo = LeerTipoTransaccionCxp(c, tdo);
    // A type that is not found counts as not being a charge and takes the second branch.
    const bool cargo = tipo && tipo->cargo();
    const QString titulo = ObtenerTituloReporte(gs_loc_codigo);
    std::unique_ptr<report::Report> rep;
    // The accounting box matters only for a charge; for other documents it is ignored, and their
    // letter layout already carries the accounting summary.
    if (cbContable->isChecked() && cargo) {
        const QList<db::Row> filas = LeerContablesCxpImprimir(c, tdo, numeroDoc);
        if (filas.isEmpty()) throw Rechazo("Transaccion no encontrada.");
        rep = CrearReporteContableCxp(filas, titulo);
    } else {
        const QList<db::Row> filas = LeerTransaccionCxpImprimir(c, tdo, numeroDoc, !cargo);
        if (filas.isEmpty()) throw Rechazo("Transaccion no encontrada.");
        // The accounting lines are read only for the letter layout. Having none is no reason to
        // reject there: the summary just stays blank.
        rep = cargo ? CrearReporteDetalleArticulosCxp(filas, titulo)
                    : CrearReporteDetalleCxp(filas, LeerContablesCxpImprimir(c, tdo, numeroDoc),
                                             titulo);
    }
    // The report is destroyed when this method returns, so presentar must be done with it by then
    // and not keep the reference. It must also be set, since calling an empty std::function
    // throws.
    presentar(*rep);
}
