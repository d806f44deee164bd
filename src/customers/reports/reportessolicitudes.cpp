/*
 * Builds printable reports from rows already fetched: the credit-application list or its receipt,
 * one application's form, and a document converted from RTF. Each builder creates a Report, lays
 * its bands out in millimetres, attaches any rows and hands ownership to the caller. In the list,
 * rows feed nested groups by day and application while the detail band stays hidden, and callbacks
 * fill in composed text just before a footer prints. In the form, the first row fills the title
 * band and the rows become the goods lines. AltoPagareNotarial supplies a paper height in inches,
 * the unit ReporteDocumentoRtf expects.
 */
#include "customers/reports/reportessolicitudes.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include "core/textos.h"
#include "customers/clientes_reglas.h"
#include "customers/solicitudes_reglas.h"
#include "platform/office/plantillartf.h"
#include "platform/report/report.h"
#include "platform/report/format.h"

namespace {

// Gives the trimmed text of a column, or an empty string when the row is empty or lacks that
// column. The form can thus be laid out with no employment row or no application at all, with its
// captions beside blank values.
QString textoSolicitud(const db::Row& r, const QString& columna)
{
    return r.isEmpty() || !r.has(columna) ? QString() : r.str(columna).trimmed();
}

// Prints a bold caption with its value directly to the right. With the default widths a pair at x
// = 0 has its caption from 0 to 24 and its value from 24 to 84, so it ends before the second
// column at half the body width. Full-width rows pass ancho - 24, which makes 24 + (ancho - 24)
// end exactly at the right edge.
void parSolicitud(report::Band& b, double x, double y, const QString& caption, const QString& valor,
         double anchoValor = 60, double anchoCaption = 24)
{
    b.label(caption).at(x, y).size(anchoCaption, report::kAltoFilaAmplia).bold();
    b.label(valor).at(x + anchoCaption, y).size(anchoValor, report::kAltoFilaAmplia);
}

// Fecha, hora y página al pie de cada hoja.
void pie(report::Report& r)
{
    const double ancho = r.page().bodyWidth();
    report::Band& p = r.pageFooter();
    // One millimetre more than a row, because the three elements start at y = 1.
    p.setHeight(report::kAltoFilaAmplia + 1);
    p.system(report::SystemValue::PrintDate, "sysFecha").at(0, 1).size(25, report::kAltoFilaAmplia);
    p.system(report::SystemValue::PrintTime, "sysHora").at(27, 1).size(25, report::kAltoFilaAmplia);
    // Starting 40 before the right edge and 40 wide, the page number ends flush with the body.
    // Keep both placeholders in the text: they stand for the page and the number of pages.
    p.system(report::SystemValue::PageOfPages, "sysPagina")
        .at(ancho - 40, 1)
        .size(40, report::kAltoFilaAmplia)
        .setText("Pag.: %1 de %2")
        .alignRight();
}

}  // namespace

// The rows must arrive ordered by date and then by application, since nothing here sorts them and
// the groups follow the row order. Amounts are summed by the report while it runs, but the
// application counts are worked out beforehand from sets, because an application with three lines
// is three rows and must count once. An empty list gives a count of 0.
std::unique_ptr<report::Report> ReporteConsultaSolicitudes(const QList<db::Row>& filas, bool acuse,
                                                           const CabeceraConsultaSolicitudes& cab)
{
    auto r = std::make_unique<report::Report>(acuse ? "rptAcuseSolicitudes" : "rptSolicitudes");
    const QString titulo = acuse ? QStringLiteral("Relacion de Solicitudes de Creditos enviadas a Cobros")
                                 : QStringLiteral("Reporte de Solicitudes de Creditos");
    r->setDocumentName(titulo);
    r->page().letter().setMargins(8);
    const double ancho = r->page().bodyWidth();

    // Applications counted once however many lines they have, per date and in all.
    QHash<QString, QSet<QString>> porDia;
    QSet<QString> todas;
    for (const db::Row& f : filas) {
        // The key is the date as ISO text, such as 2024-03-05, and the day footer must build its
        // key in the same way or it would find no set and print 0. Rows without a valid date share
        // the empty key. Codes are trimmed so that padding does not make one application count
        // twice.
        porDia[f.date("clt_fecha_ingreso").toString(Qt::ISODate)].insert(f.str("clt_codigo").trimmed());
        todas.insert(f.str("clt_codigo").trimmed());
    }

    report::Band& h = r->pageHeader();
    h.label(cab.compania, "lblCompania").at(0, 0).size(ancho, 6).alignCenter().setFont(
        report::Font{.size = 12, .bold = true});
    h.label(cab.slogan, "lblSlogan").at(0, 6).size(ancho, report::kAltoFilaAmplia).alignCenter();
    h.label(titulo, "lblTitulo").at(0, 11).size(ancho, 6).alignCenter().bold();
    h.label("Filtradas por " + cab.filtro, "lblFiltro").at(0, 17).size(ancho / 2, report::kAltoFilaAmplia);
    h.label(cab.rango, "lblRango").at(ancho / 2, 17).size(ancho / 2, report::kAltoFilaAmplia).alignRight();
    h.label("Usuario: <" + cab.usuario.trimmed() + ">", "lblUsuario").at(0, 22).size(60, report::kAltoFilaAmplia);
    // The captions' x positions and widths are repeated by the application footer below (0, 22,
    // 42, 62, 122, 134, 164), so a column has to be moved in both places. The amount ends at 134 +
    // 28 = 162, which leaves 2 before the next column.
    const double yc = 28;
    h.label("Fecha").at(0, yc).size(22, report::kAltoFilaAmplia).bold();
    h.label("Numero").at(22, yc).size(20, report::kAltoFilaAmplia).bold();
    h.label("Cliente").at(42, yc).size(20, report::kAltoFilaAmplia).bold();
    h.label("Nombre").at(62, yc).size(60, report::kAltoFilaAmplia).bold();
    h.label("Vend.").at(122, yc).size(12, report::kAltoFilaAmplia).bold();
    h.label("Monto").at(134, yc).size(28, report::kAltoFilaAmplia).bold().alignRight();
    // The receipt gives all the space from 164 to the right edge to the receiver's signature; the
    // list splits it between the invoice number, ending at 180, and the state from 182 on.
    if (acuse) {
        h.label("Recibido Por").at(164, yc).size(ancho - 164, report::kAltoFilaAmplia).bold();
    } else {
        h.label("Factura").at(164, yc).size(16, report::kAltoFilaAmplia).bold().alignRight();
        h.label("Estado").at(182, yc).size(ancho - 182, report::kAltoFilaAmplia).bold();
    }
    h.line(0, yc + report::kAltoFilaAmplia + 0.5, ancho, yc + report::kAltoFilaAmplia + 0.5);
    h.setHeight(yc + report::kAltoFilaAmplia + 1.5);

    // The day is the outer group and the application the inner one. Their names, "dia" and
    // "solicitud", are what the setReset calls below refer to, so they must be changed together.
    // Both headers are hidden because everything is printed in the footers, once the sums are
    // known.
    report::Group& dia = r->addGroup("dia", "clt_fecha_ingreso");
    dia.header().setVisible(false);
    report::Group& sol = r->addGroup("solicitud", "clt_codigo");
    sol.header().setVisible(false);
    // Hidden rows still enter the sums: an application with lines of 100.00 and 250.00 prints as a
    // single line of 350.00.
    r->detail().setVisible(false);

    // One line per application, printed after its lines are summed.
    report::Band& s = sol.footer();
    // The receipt needs a second row in each footer, since its signature line is placed one row
    // below the application's data.
    s.setHeight(acuse ? 2 * report::kAltoFilaAmplia + 2 : report::kAltoFilaAmplia);
    s.field("clt_fecha_ingreso").setFormat("dd/mm/yyyy").at(0, 0).size(22, report::kAltoFilaAmplia);
    s.field("clt_codigo").at(22, 0).size(20, report::kAltoFilaAmplia);
    s.field("codigo_cliente").at(42, 0).size(20, report::kAltoFilaAmplia);
    // Left empty here because it joins two columns; the callback below sets it for each
    // application.
    report::Element& nombre = s.label(QString(), "lblNombre");
    nombre.at(62, 0).size(60, report::kAltoFilaAmplia);
    s.field("ven_codigo").at(122, 0).size(12, report::kAltoFilaAmplia);
    s.calc(report::CalcKind::Sum, "art_total", "calcSolicitud")
        .setReset(report::ResetOn::Group, "solicitud")
        .setFormat(report::kMascaraMonto)
        .at(134, 0)
        .size(28, report::kAltoFilaAmplia)
        .alignRight();
    // Stays null on the receipt, which has no state column, and the callback tests it for that
    // reason.
    report::Element* estado = nullptr;
    if (acuse) {
        s.label("_______________________").at(164, report::kAltoFilaAmplia).size(ancho - 164, report::kAltoFilaAmplia);
    } else {
        s.field("numero_factura").at(164, 0).size(16, report::kAltoFilaAmplia).alignRight();
        estado = &s.label(QString(), "lblEstado");
        estado->at(182, 0).size(ancho - 182, report::kAltoFilaAmplia);
    }
    // The callback runs after this function has returned, so it must not hold the local
    // unique_ptr. It keeps the plain pointer to the report, which still owns the band and its
    // elements when ownership passes to the caller. Capturing nombre by reference binds to the
    // element itself, not to the local name, and estado is copied as a pointer.
    s.onBeforePrint([rp = r.get(), &nombre, estado] {
        nombre.setText(rp->str("clt_nombres").trimmed() + " " + rp->str("clt_apellidos").trimmed());
        // These rows must carry the state as cltestado, without the underscore of the clt_estado
        // that ReporteSolicitudCredito reads.
        if (estado) estado->setText(TextoEstadoSolicitud(rp->str("cltestado").trimmed()));
    });

    report::Band& fd = dia.footer();
    fd.setHeight(report::kAltoFilaAmplia + 2);
    fd.label("Total por dia").at(62, 1).size(40, report::kAltoFilaAmplia).bold();
    report::Element& cuentaDia = fd.label(QString(), "lblCuentaDia");
    cuentaDia.at(102, 1).size(30, report::kAltoFilaAmplia);
    fd.calc(report::CalcKind::Sum, "art_total", "calcDia")
        .setReset(report::ResetOn::Group, "dia")
        .setFormat(report::kMascaraMonto)
        .at(134, 1)
        .size(28, report::kAltoFilaAmplia)
        .alignRight()
        .bold();
    // porDia is copied into the callback because the local map is gone by the time the report
    // prints. A date that is not in the map yields an empty set and so a count of 0.
    fd.onBeforePrint([rp = r.get(), &cuentaDia, porDia] {
        cuentaDia.setText(QString::number(porDia.value(rp->value("clt_fecha_ingreso").toDate().toString(Qt::ISODate)).size()) +
                          " Solicitud(es)");
    });

    report::Band& t = r->summary();
    // The receipt's taller summary makes room for the two signature blocks, whose captions start
    // at y = 25.
    t.setHeight(acuse ? 30 : 8);
    t.line(0, 0.5, ancho, 0.5);
    t.label("Total general").at(62, 1).size(40, report::kAltoFilaAmplia).bold();
    t.label(QString::number(todas.size()) + " Solicitud(es)", "lblCuentaTotal")
        .at(102, 1)
        .size(30, report::kAltoFilaAmplia);
    // With no reset group this sum runs over the whole report, unlike calcSolicitud and calcDia.
    t.calc(report::CalcKind::Sum, "art_total", "calcTotal")
        .setFormat(report::kMascaraMonto)
        .at(134, 1)
        .size(28, report::kAltoFilaAmplia)
        .alignRight()
        .bold();
    if (acuse) {
        t.label("_______________________").at(10, 20).size(60, report::kAltoFilaAmplia);
        t.label("Realizado por: " + cab.usuario.trimmed(), "lblRealizado").at(10, 25).size(60, report::kAltoFilaAmplia);
        t.label("_______________________").at(110, 20).size(60, report::kAltoFilaAmplia);
        t.label("Recibido por").at(110, 25).size(60, report::kAltoFilaAmplia);
    }
    pie(*r);
    r->setData(report::Data::fromRows(filas));
    return r;
}

// Lays the whole form out in the title band, with the goods in the detail band and the total and
// signatures in the summary. Employment and location come from their own rows in p, and the
// sector, collector and salesperson arrive as ready text.
std::unique_ptr<report::Report> ReporteSolicitudCredito(const SolicitudImpresa& p,
                                                        bool tituloSubrayado,
                                                        const QString& usuario)
{
    auto r = std::make_unique<report::Report>("rptSolicitudCredito");
    r->setDocumentName("Solicitud de Crédito");
    r->page().letter().setMargins(8);
    const double ancho = r->page().bodyWidth();
    // Every goods line is expected to repeat the application's own columns, so the first row is
    // enough for the heading. With no lines an empty row takes its place and the fields print
    // blank.
    const db::Row s = p.filas.isEmpty() ? db::Row() : p.filas.first();
    const double x2 = ancho / 2;

    report::Band& t = r->title();
    // y is the running top of the next row. Each step adds the height just used plus any gap, and
    // the final value becomes the band's height, so a row inserted in between pushes the rest down
    // by itself.
    double y = 0;
    t.label(textoSolicitud(p.localidad, "loc_descripcion"), "lblLocalidad")
        .at(0, y)
        .size(ancho, 7)
        .alignCenter()
        .setFont(report::Font{.size = 12, .bold = true});
    y += 8;
    t.label("SOLICITUD DE CREDITO", "lblTitulo")
        .at(0, y)
        .size(ancho, 7)
        .alignCenter()
        .setFont(report::Font{.size = 12, .bold = true, .underline = tituloSubrayado});
    y += 8;
    t.label("Usuario: <" + usuario.trimmed() + ">", "lblUsuario").at(0, y).size(60, report::kAltoFilaAmplia);
    // Built hidden, and nothing in this function shows it.
    t.label("ReImpresion", "lblReimpresion").at(ancho - 40, y).size(40, report::kAltoFilaAmplia).setVisible(false);
    y += report::kAltoFilaAmplia + 2;
    parSolicitud(t, 0, y, "Codigo:", textoSolicitud(s, "codigo_cliente"));
    parSolicitud(t, x2, y, "Numero:", textoSolicitud(s, "clt_codigo"));
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Nombre:", textoSolicitud(s, "clt_nombres"));
    // The date is read directly and not through textoSolicitud, so the empty row has to be tested
    // here. The housing text further down needs the same test.
    parSolicitud(t, x2, y, "Fecha:", s.isEmpty() ? QString() : s.date("clt_fecha_ingreso").toString("dd/MM/yyyy"));
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Apellidos:", textoSolicitud(s, "clt_apellidos"));
    t.label(TextoEstadoSolicitud(textoSolicitud(s, "clt_estado")), "lblEstado").at(x2, y).size(60, report::kAltoFilaAmplia).bold();
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Apodo:", textoSolicitud(s, "clt_apodo"));
    parSolicitud(t, x2, y, "Cedula:", textoSolicitud(s, "clt_cedula"));
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Direccion:", textoSolicitud(s, "clt_direccion"), ancho - 24);
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Proximo a:", textoSolicitud(s, "clt_descripcion"), ancho - 24);
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Telefono:", textoSolicitud(s, "clt_telefono") + "  " + textoSolicitud(s, "clt_celular"));
    parSolicitud(t, x2, y, "Sector:", textoSolicitud(s, "sec_codigo") + " " + p.sector);
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Cobrador:", p.cobrador);
    parSolicitud(t, x2, y, "Vendedor:", p.vendedor);
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Casa:", s.isEmpty() ? QString() : TextoCasa(s.str("clt_casa_propia_alquilada")));
    y += report::kAltoFilaAmplia + 2;
    parSolicitud(t, 0, y, "Trabajo:", textoSolicitud(p.trabajo, "tra_descripcion"));
    parSolicitud(t, x2, y, "Puesto:", textoSolicitud(p.trabajo, "tra_puesto"));
    y += report::kAltoFilaAmplia;
    parSolicitud(t, 0, y, "Direccion:", textoSolicitud(p.trabajo, "tra_direccion"));
    parSolicitud(t, x2, y, "Tiempo:", textoSolicitud(p.trabajo, "tra_tiempo"));
    y += report::kAltoFilaAmplia;
    // A missing salary prints blank rather than as a zero amount. A stored 25000 is written with
    // the mask as 25,000.00.
    parSolicitud(t, 0, y, "Sueldo:",
        p.trabajo.isEmpty() || !p.trabajo.has("tra_sueldo")
            ? QString()
            : FormatearNumero(p.trabajo.dbl("tra_sueldo"), "###,##0.00"));
    y += report::kAltoFilaAmplia;
    t.label("Pagará los dias: ____________________________________").at(0, y).size(ancho, report::kAltoFilaAmplia);
    y += report::kAltoFilaAmplia + 3;
    t.label("DATOS DE LA VENTA", "lblDatosVenta").at(0, y).size(ancho, 6).bold();
    y += 7;
    // Each pair is a caption and its starting x. The detail band repeats these positions by hand,
    // so both have to be changed together.
    const QList<std::pair<QString, double>> columnas = {{"Alm", 0},      {"Código", 12},
                                                        {"Descripción", 42}, {"Referencia", 102},
                                                        {"Cant", 128},   {"Precio", 142},
                                                        {"Total", 170}};
    for (int i = 0; i < columnas.size(); ++i) {
        const double x = columnas.at(i).second;
        // A column is as wide as the distance to the next one: "Código" gets 42 - 12 = 30. The
        // last column has no neighbour and runs to the body's edge, ancho - 170.
        const double w = (i + 1 < columnas.size() ? columnas.at(i + 1).second : ancho) - x;
        t.label(columnas.at(i).first).at(x, y).size(w, report::kAltoFilaAmplia).bold();
    }
    y += report::kAltoFilaAmplia + 1;
    t.setHeight(y);

    report::Band& d = r->detail();
    d.setHeight(report::kAltoFilaAmplia);
    d.field("alm_codigo").at(0, 0).size(12, report::kAltoFilaAmplia);
    d.field("art_codigo").at(12, 0).size(30, report::kAltoFilaAmplia);
    // The rows must offer art_descripcion and art_referencia under these names; the table
    // solicitud_credito_articulo keeps its own copies as descripcion_articulo and
    // referencia_articulo.
    d.field("art_descripcion").at(42, 0).size(60, report::kAltoFilaAmplia);
    d.field("art_referencia").at(102, 0).size(26, report::kAltoFilaAmplia);
    d.field("art_cantidad").setFormat("#,0.00").at(128, 0).size(14, report::kAltoFilaAmplia).alignRight();
    d.field("art_precio").setFormat(report::kMascaraMonto).at(142, 0).size(28, report::kAltoFilaAmplia).alignRight();
    d.field("art_total").setFormat(report::kMascaraMonto).at(170, 0).size(ancho - 170, report::kAltoFilaAmplia).alignRight();

    report::Band& f = r->summary();
    f.line(120, 0.5, ancho, 0.5);
    f.label("Total RD$").at(120, 1).size(30, report::kAltoFilaAmplia).bold();
    f.calc(report::CalcKind::Sum, "art_total", "calcTotal")
        .setFormat(report::kMascaraMonto)
        .at(150, 1)
        .size(ancho - 150, report::kAltoFilaAmplia)
        .alignRight()
        .bold();
    const QStringList firmas = {"Comprador (a)", "Codeudor", "Investigado por", "Revisado por",
                                "Aprobado por"};
    const double anchoFirma = ancho / 3;
    for (int i = 0; i < firmas.size(); ++i) {
        const double x = (i % 3) * anchoFirma;
        // Three signatures go in each row, by integer division: index 2 stays at y = 22 in the
        // third column, and index 3 starts the second row at 22 + 20 = 42. The band's height below
        // allows for two rows, so a seventh signature would need a taller band.
        const double yf = 22 + (i / 3) * 20;
        f.line(x + 5, yf, x + anchoFirma - 5, yf);
        f.label(firmas.at(i)).at(x, yf + 1).size(anchoFirma, report::kAltoFilaAmplia).alignCenter();
    }
    f.setHeight(22 + 20 + report::kAltoFilaAmplia + 2);
    pie(*r);
    r->setData(report::Data::fromRows(p.filas));
    return r;
}

std::unique_ptr<report::Report> ReporteDocumentoRtf(const QString& nombre, const QByteArray& rtf,
                                                    double altoPulgadas)
{
    auto r = std::make_unique<report::Report>("rptDocumento");
    r->setDocumentName(nombre);
    // Sizes are in millimetres: 215.9 is 8.5 inches, and a height of 14 inches becomes 355.6.
    r->page().setSize(215.9, altoPulgadas * 25.4).setMargins(12);
    // Without data the detail band prints once: the document itself.
    report::Band& b = r->detail();
    // Only the starting height, matched by the rich text element below.
    b.setHeight(10);
    // The document keeps its formatting (bold, alignment, sizes) and continues on the next page
    // when longer than one.
    b.richText({}, "memDocumento")
        .setText(office::rtfAHtml(rtf))
        .at(0, 0)
        .size(r->page().bodyWidth(), 10);
    return r;
}

// The result is in inches and fits the altoPulgadas parameter of ReporteDocumentoRtf.
double AltoPagareNotarial(const QString& carpetaBase)
{
    QFile f(QDir(carpetaBase).filePath("pagarenotarialconfig.txt"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        bool ok = false;
        // The conversion takes a decimal point whatever the system's locale, so "13.5" is accepted
        // while "13,5" fails. An empty file, other text, zero or a negative number also fall
        // through to the default of 14.
        const double alto = QTextStream(&f).readLine().trimmed().toDouble(&ok);
        if (ok && alto > 0) return alto;
    }
    return 14;
}
