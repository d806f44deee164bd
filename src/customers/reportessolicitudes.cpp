/*
 * Lays out the printed reports on credit applications and returns each as a report::Report that
 * the caller owns and prints. The listing receives one row per article line and collapses these
 * rows into one printed line per application through nested groups, with totals per day and
 * overall. The single application takes its heading from the first row and lists the articles of
 * all the rows. The document report puts one RTF text on a page whose height the caller gives in
 * inches, and the last function reads a height from a text file. Positions are set by hand, so
 * captions and values must be moved together.
 */
#include "customers/reportessolicitudes.h"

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

namespace {

// Height of one text row. Positions are in millimetres, as the page size 215.9 by altoPulgadas *
// 25.4 further down shows.
constexpr double kFila = 5;
const QString kMonto = QStringLiteral("###,###,##0.00");

// An empty row or a missing column gives an empty string, so an absent record prints its caption
// with nothing beside it. The checks come first, so the column is read only when it is there.
QString texto(const db::Row& r, const QString& columna)
{
    return r.isEmpty() || !r.has(columna) ? QString() : r.str(columna).trimmed();
}

// Puts a bold caption at x and its value right after it, at x + anchoCaption. The defaults take 24
// + 60 = 84 mm, so two pairs can share a line by starting at 0 and at half the width. A pair that
// fills the line passes ancho - 24 as the value's width.
void par(report::Band& b, double x, double y, const QString& caption, const QString& valor,
         double anchoValor = 60, double anchoCaption = 24)
{
    b.label(caption).at(x, y).size(anchoCaption, kFila).bold();
    b.label(valor).at(x + anchoCaption, y).size(anchoValor, kFila);
}

// Fecha, hora y página al pie de cada hoja.
void pie(report::Report& r)
{
    const double ancho = r.page().bodyWidth();
    report::Band& p = r.pageFooter();
    // The extra millimetre is the gap above the texts, which start at y = 1.
    p.setHeight(kFila + 1);
    p.system(report::SystemValue::PrintDate, "sysFecha").at(0, 1).size(25, kFila);
    p.system(report::SystemValue::PrintTime, "sysHora").at(27, 1).size(25, kFila);
    p.system(report::SystemValue::PageOfPages, "sysPagina")
        .at(ancho - 40, 1)
        .size(40, kFila)
        .setText("Pag.: %1 de %2")
        .alignRight();
}

}  // namespace

// Builds the listing, or with acuse the receipt that is signed per application. The rows go to the
// report in the order received: nothing here sorts them, so the caller decides how equal dates and
// equal application codes lie together for the groups below.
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
    // Sets keep repeated codes from counting twice: three article lines of application 7 insert
    // "7" three times and count as 1. Trimming makes padded and unpadded codes equal. The counts
    // are taken here, before layout, because the group sums add up amounts and can't tell distinct
    // codes.
    for (const db::Row& f : filas) {
        porDia[f.date("clt_fecha_ingreso").toString(Qt::ISODate)].insert(f.str("clt_codigo").trimmed());
        todas.insert(f.str("clt_codigo").trimmed());
    }

    report::Band& h = r->pageHeader();
    h.label(cab.compania, "lblCompania").at(0, 0).size(ancho, 6).alignCenter().setFont(
        report::Font{.size = 12, .bold = true});
    h.label(cab.slogan, "lblSlogan").at(0, 6).size(ancho, kFila).alignCenter();
    h.label(titulo, "lblTitulo").at(0, 11).size(ancho, 6).alignCenter().bold();
    h.label("Filtradas por " + cab.filtro, "lblFiltro").at(0, 17).size(ancho / 2, kFila);
    h.label(cab.rango, "lblRango").at(ancho / 2, 17).size(ancho / 2, kFila).alignRight();
    h.label("Usuario: <" + cab.usuario.trimmed() + ">", "lblUsuario").at(0, 22).size(60, kFila);
    // Top of the column captions. The x positions and widths of these captions are repeated by
    // hand in the group footers and the summary, so a column has to be moved in all of them. The
    // band ends at 28 + 5 + 1.5 = 34.5, one millimetre under the rule.
    const double yc = 28;
    h.label("Fecha").at(0, yc).size(22, kFila).bold();
    h.label("Numero").at(22, yc).size(20, kFila).bold();
    h.label("Cliente").at(42, yc).size(20, kFila).bold();
    h.label("Nombre").at(62, yc).size(60, kFila).bold();
    h.label("Vend.").at(122, yc).size(12, kFila).bold();
    h.label("Monto").at(134, yc).size(28, kFila).bold().alignRight();
    // The receipt gives the space of the invoice and status columns to the signature of whoever
    // receives the application.
    if (acuse) {
        h.label("Recibido Por").at(164, yc).size(ancho - 164, kFila).bold();
    } else {
        h.label("Factura").at(164, yc).size(16, kFila).bold().alignRight();
        h.label("Estado").at(182, yc).size(ancho - 182, kFila).bold();
    }
    h.line(0, yc + kFila + 0.5, ancho, yc + kFila + 0.5);
    h.setHeight(yc + kFila + 1.5);

    // The day group is added first and so encloses the application group. Both headers and the
    // detail are hidden: the article rows only feed the sums, and the footers are what prints.
    report::Group& dia = r->addGroup("dia", "clt_fecha_ingreso");
    dia.header().setVisible(false);
    report::Group& sol = r->addGroup("solicitud", "clt_codigo");
    sol.header().setVisible(false);
    r->detail().setVisible(false);

    // One line per application, printed after its lines are summed.
    report::Band& s = sol.footer();
    // The receipt's line is 2 * 5 + 2 = 12 high, which leaves a second row for the signature rule
    // drawn at y = kFila.
    s.setHeight(acuse ? 2 * kFila + 2 : kFila);
    s.field("clt_fecha_ingreso").setFormat("dd/mm/yyyy").at(0, 0).size(22, kFila);
    s.field("clt_codigo").at(22, 0).size(20, kFila);
    s.field("codigo_cliente").at(42, 0).size(20, kFila);
    report::Element& nombre = s.label(QString(), "lblNombre");
    nombre.at(62, 0).size(60, kFila);
    s.field("ven_codigo").at(122, 0).size(12, kFila);
    // The reset names the group by the text given to addGroup, so renaming the group means
    // changing it here as well. The same holds for "dia" in the day total.
    s.calc(report::CalcKind::Sum, "art_total", "calcSolicitud")
        .setReset(report::ResetOn::Group, "solicitud")
        .setFormat(kMonto)
        .at(134, 0)
        .size(28, kFila)
        .alignRight();
    // Stays null on the receipt, which has no status column; the callback tests it before use.
    report::Element* estado = nullptr;
    if (acuse) {
        s.label("_______________________").at(164, kFila).size(ancho - 164, kFila);
    } else {
        s.field("numero_factura").at(164, 0).size(16, kFila).alignRight();
        estado = &s.label(QString(), "lblEstado");
        estado->at(182, 0).size(ancho - 182, kFila);
    }
    // Name and status are composed from the current row, so they are set just before each footer
    // prints. The callback holds a plain pointer to the report, since it lives inside that report,
    // and returning the unique_ptr doesn't change the address. &nombre refers to the element
    // itself and not to the local name, so it outlasts this function.
    s.onBeforePrint([rp = r.get(), &nombre, estado] {
        nombre.setText(rp->str("clt_nombres").trimmed() + " " + rp->str("clt_apellidos").trimmed());
        if (estado) estado->setText(TextoEstadoSolicitud(rp->str("cltestado").trimmed()));
    });

    report::Band& fd = dia.footer();
    fd.setHeight(kFila + 2);
    fd.label("Total por dia").at(62, 1).size(40, kFila).bold();
    report::Element& cuentaDia = fd.label(QString(), "lblCuentaDia");
    cuentaDia.at(102, 1).size(30, kFila);
    fd.calc(report::CalcKind::Sum, "art_total", "calcDia")
        .setReset(report::ResetOn::Group, "dia")
        .setFormat(kMonto)
        .at(134, 1)
        .size(28, kFila)
        .alignRight()
        .bold();
    // porDia is captured by value because the local hash is gone by the time the report prints.
    // The key must be built as it was when filling the hash, as ISO date text; a key that isn't
    // found would give an empty set and print 0.
    fd.onBeforePrint([rp = r.get(), &cuentaDia, porDia] {
        cuentaDia.setText(QString::number(porDia.value(rp->value("clt_fecha_ingreso").toDate().toString(Qt::ISODate)).size()) +
                          " Solicitud(es)");
    });

    report::Band& t = r->summary();
    // The receipt needs 30: its signature captions start at 25 and are 5 high.
    t.setHeight(acuse ? 30 : 8);
    t.line(0, 0.5, ancho, 0.5);
    t.label("Total general").at(62, 1).size(40, kFila).bold();
    // The number is final already, so it is a fixed label. An application that appears under two
    // dates counts in both days but once here, so the day counts may add up to more than this
    // figure.
    t.label(QString::number(todas.size()) + " Solicitud(es)", "lblCuentaTotal")
        .at(102, 1)
        .size(30, kFila);
    t.calc(report::CalcKind::Sum, "art_total", "calcTotal")
        .setFormat(kMonto)
        .at(134, 1)
        .size(28, kFila)
        .alignRight()
        .bold();
    if (acuse) {
        t.label("_______________________").at(10, 20).size(60, kFila);
        t.label("Realizado por: " + cab.usuario.trimmed(), "lblRealizado").at(10, 25).size(60, kFila);
        t.label("_______________________").at(110, 20).size(60, kFila);
        t.label("Recibido por").at(110, 25).size(60, kFila);
    }
    pie(*r);
    r->setData(report::Data::fromRows(filas));
    return r;
}

// Prints one application. Each row of p.filas is an article line that also carries the applicant's
// data. With tituloSubrayado the title is underlined and nothing else changes.
std::unique_ptr<report::Report> ReporteSolicitudCredito(const SolicitudImpresa& p,
                                                        bool tituloSubrayado,
                                                        const QString& usuario)
{
    auto r = std::make_unique<report::Report>("rptSolicitudCredito");
    r->setDocumentName("Solicitud de Crédito");
    r->page().letter().setMargins(8);
    const double ancho = r->page().bodyWidth();
    // The applicant's data is read from the first row only. Without rows an empty row takes its
    // place, and the values read from it print blank.
    const db::Row s = p.filas.isEmpty() ? db::Row() : p.filas.first();
    const double x2 = ancho / 2;

    report::Band& t = r->title();
    // y is the running top of the next line. Each block adds its own height and the band takes the
    // final value, so a new line needs its own increment to push the rest down.
    double y = 0;
    t.label(texto(p.localidad, "loc_descripcion"), "lblLocalidad")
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
    t.label("Usuario: <" + usuario.trimmed() + ">", "lblUsuario").at(0, y).size(60, kFila);
    // Built hidden, and nothing in this function shows it: it prints only if the holder of the
    // report makes the element visible.
    t.label("ReImpresion", "lblReimpresion").at(ancho - 40, y).size(40, kFila).setVisible(false);
    y += kFila + 2;
    par(t, 0, y, "Codigo:", texto(s, "codigo_cliente"));
    par(t, x2, y, "Numero:", texto(s, "clt_codigo"));
    y += kFila;
    par(t, 0, y, "Nombre:", texto(s, "clt_nombres"));
    par(t, x2, y, "Fecha:", s.isEmpty() ? QString() : s.date("clt_fecha_ingreso").toString("dd/MM/yyyy"));
    y += kFila;
    par(t, 0, y, "Apellidos:", texto(s, "clt_apellidos"));
    t.label(TextoEstadoSolicitud(texto(s, "clt_estado")), "lblEstado").at(x2, y).size(60, kFila).bold();
    y += kFila;
    par(t, 0, y, "Apodo:", texto(s, "clt_apodo"));
    par(t, x2, y, "Cedula:", texto(s, "clt_cedula"));
    y += kFila;
    par(t, 0, y, "Direccion:", texto(s, "clt_direccion"), ancho - 24);
    y += kFila;
    par(t, 0, y, "Proximo a:", texto(s, "clt_descripcion"), ancho - 24);
    y += kFila;
    par(t, 0, y, "Telefono:", texto(s, "clt_telefono") + "  " + texto(s, "clt_celular"));
    par(t, x2, y, "Sector:", texto(s, "sec_codigo") + " " + p.sector);
    y += kFila;
    par(t, 0, y, "Cobrador:", p.cobrador);
    par(t, x2, y, "Vendedor:", p.vendedor);
    y += kFila;
    par(t, 0, y, "Casa:", s.isEmpty() ? QString() : TextoCasa(s.str("clt_casa_propia_alquilada")));
    y += kFila + 2;
    par(t, 0, y, "Trabajo:", texto(p.trabajo, "tra_descripcion"));
    par(t, x2, y, "Puesto:", texto(p.trabajo, "tra_puesto"));
    y += kFila;
    par(t, 0, y, "Direccion:", texto(p.trabajo, "tra_direccion"));
    par(t, x2, y, "Tiempo:", texto(p.trabajo, "tra_tiempo"));
    y += kFila;
    // Without a work record or a salary column the value stays blank; formatting it would print a
    // zero salary.
    par(t, 0, y, "Sueldo:",
        p.trabajo.isEmpty() || !p.trabajo.has("tra_sueldo")
            ? QString()
            : FormatearNumero(p.trabajo.dbl("tra_sueldo"), "###,##0.00"));
    y += kFila;
    t.label("Pagará los dias: ____________________________________").at(0, y).size(ancho, kFila);
    y += kFila + 3;
    t.label("DATOS DE LA VENTA", "lblDatosVenta").at(0, y).size(ancho, 6).bold();
    y += 7;
    const QList<std::pair<QString, double>> columnas = {{"Alm", 0},      {"Código", 12},
                                                        {"Descripción", 42}, {"Referencia", 102},
                                                        {"Cant", 128},   {"Precio", 142},
                                                        {"Total", 170}};
    // Each caption is as wide as the distance to the next column, and the last one runs to the
    // edge of the body: "Código" gets 42 - 12 = 30 and "Cant" 142 - 128 = 14. The detail fields
    // below repeat these positions and widths as plain numbers.
    for (int i = 0; i < columnas.size(); ++i) {
        const double x = columnas.at(i).second;
        const double w = (i + 1 < columnas.size() ? columnas.at(i + 1).second : ancho) - x;
        t.label(columnas.at(i).first).at(x, y).size(w, kFila).bold();
    }
    y += kFila + 1;
    t.setHeight(y);

    report::Band& d = r->detail();
    d.setHeight(kFila);
    d.field("alm_codigo").at(0, 0).size(12, kFila);
    d.field("art_codigo").at(12, 0).size(30, kFila);
    d.field("art_descripcion").at(42, 0).size(60, kFila);
    d.field("art_referencia").at(102, 0).size(26, kFila);
    d.field("art_cantidad").setFormat("#,0.00").at(128, 0).size(14, kFila).alignRight();
    d.field("art_precio").setFormat(kMonto).at(142, 0).size(28, kFila).alignRight();
    d.field("art_total").setFormat(kMonto).at(170, 0).size(ancho - 170, kFila).alignRight();

    report::Band& f = r->summary();
    f.line(120, 0.5, ancho, 0.5);
    f.label("Total RD$").at(120, 1).size(30, kFila).bold();
    f.calc(report::CalcKind::Sum, "art_total", "calcTotal")
        .setFormat(kMonto)
        .at(150, 1)
        .size(ancho - 150, kFila)
        .alignRight()
        .bold();
    const QStringList firmas = {"Comprador (a)", "Codeudor", "Investigado por", "Revisado por",
                                "Aprobado por"};
    const double anchoFirma = ancho / 3;
    // Three signatures per row: i = 4 gives column 1 and row 1, so its rule is at y = 22 + 20 =
    // 42. Integer division picks the row.
    for (int i = 0; i < firmas.size(); ++i) {
        const double x = (i % 3) * anchoFirma;
        const double yf = 22 + (i / 3) * 20;
        f.line(x + 5, yf, x + anchoFirma - 5, yf);
        f.label(firmas.at(i)).at(x, yf + 1).size(anchoFirma, kFila).alignCenter();
    }
    // Room for two rows of signatures: 49 in all, while the last captions end at 43 + 5 = 48. A
    // sixth signature still fits; a seventh needs another 20.
    f.setHeight(22 + 20 + kFila + 2);
    pie(*r);
    r->setData(report::Data::fromRows(p.filas));
    return r;
}

std::unique_ptr<report::Report> ReporteDocumentoRtf(const QString& nombre, const QByteArray& rtf,
                                                    double altoPulgadas)
{
    auto r = std::make_unique<report::Report>("rptDocumento");
    r->setDocumentName(nombre);
    r->page().setSize(215.9, altoPulgadas * 25.4).setMargins(12);
    // Without data the detail band prints once: the document itself.
    report::Band& b = r->detail();
    b.setHeight(10);
    // The document keeps its formatting (bold, alignment, sizes) and continues on the next page
    // when longer than one.
    b.richText({}, "memDocumento")
        .setText(office::rtfAHtml(rtf))
        .at(0, 0)
        .size(r->page().bodyWidth(), 10);
    return r;
}

// Reads the height from the first line of pagarenotarialconfig.txt in the given folder. A file
// that can't be opened, an empty line, text that is no number, zero or a negative value all give
// 14. The decimal sign must be a point: "13.5" is accepted, while "13,5" falls back to 14.
double AltoPagareNotarial(const QString& carpetaBase)
{
    QFile f(QDir(carpetaBase).filePath("pagarenotarialconfig.txt"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        bool ok = false;
        const double alto = QTextStream(&f).readLine().trimmed().toDouble(&ok);
        if (ok && alto > 0) return alto;
    }
    return 14;
}
