/*
 * Builds three printable purchasing documents from query rows: a quotation request, a purchase
 * order and the order as authorised. Each builder takes its heading, supplier and number texts
 * from the first row, while all the rows go to the detail band and to any sums, so the rows passed
 * in must belong to one document. Page size and margins come first because the body width read
 * from them drives the horizontal positions; then come the header bands, the columns with their
 * detail fields, the footer or summary, and last the data. The small helpers at the top keep
 * captions, columns and text clean-up alike in all three. Positions and sizes are in millimetres.
 */
#include "purchasing/reports/ordenes_impresion.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/report/format.h"
#include "platform/report/report.h"

namespace {

// Height of one text line, and also the step from one line to the next, so stacked lines touch
// without overlapping. Many positions below are written out as its multiples (4.5, 9, 13.5), so
// changing it alone would not move them.
constexpr double kLinea = 4.5;

// Reads a flag column: "S", " s " and "s" all count as set, while an empty or any other text
// counts as not set.
bool esS(const db::Row& h, const char* columna)
{
    return h.str(QString::fromLatin1(columna)).trimmed().toUpper() == "S";
}

// Trims the padding, so that comparisons such as == "2" and isEmpty() work on the bare text and
// centred labels are not shifted by trailing spaces.
QString texto(const db::Row& h, const char* columna)
{
    return h.str(QString::fromLatin1(columna)).trimmed();
}

// One printed column. campo is both the data column read and the suffix of the element names, so
// it must be unique within a report. ancho leaves out the 1 mm gap that columnas adds after each
// column, and an empty formato leaves the value unformatted.
struct Columna {
    QString titulo, campo, formato;
    double ancho;
    bool derecha;
};

// Column heads in one band, the fields under them in the detail.
void columnas(report::Band& cab, double y, report::Band& det, const QList<Columna>& cols)
{
    // Runs along the line and is shared by the head and its field, which keeps them aligned.
    // Widths of 30 and 45 place the first three columns at 0, 31 and 77. For n columns to end
    // exactly at the right edge, their widths must add up to the body width less n - 1, which is
    // why the callers' description column subtracts the other widths and the number of gaps.
    double x = 0;
    for (const Columna& c : cols) {
        // The generated names lbl_ and fld_ plus the column are how callers reach these elements
        // later through el(), so changing the prefixes would break those lookups.
        auto& l = cab.label(c.titulo, "lbl_" + c.campo).at(x, y).size(c.ancho, kLinea).bold();
        auto& f = det.field(c.campo, "fld_" + c.campo).at(x, 0).size(c.ancho, kLinea);
        if (!c.formato.isEmpty()) f.setFormat(c.formato);
        if (c.derecha) {
            l.alignRight();
            f.alignRight();
        }
        x += c.ancho + 1;
    }
}

// A caption and its value on one line.
void dato(report::Band& b, double x, double y, double ancho, const QString& rotulo,
          const QString& valor, const QString& nombre, double anchoRotulo = 22)
{
    // ancho covers caption, gap and value together. With 60 and the default caption of 22, the
    // value starts 23 after x and is 37 wide; with 50 and a caption of 18 it starts 19 after x and
    // is 31 wide. nombre must differ between calls within one report, as it forms both element
    // names.
    b.label(rotulo, "lbl" + nombre).at(x, y).size(anchoRotulo, kLinea).bold();
    b.label(valor, "val" + nombre).at(x + anchoRotulo + 1, y).size(ancho - anchoRotulo - 1, kLinea);
}

// Goes through a double and a mask without a thousands separator, so document 12345 prints as
// 12345 and not as 12,345. The same text ends the report's document name.
QString numeroDoc(const db::Row& h)
{
    return report::formatNumber(h.dbl("tri_codigo"), "#####0");
}

// Day first, so 5 March 2024 prints as 05/03/2024.
QString fechaDoc(const db::Row& h)
{
    return h.date("tri_fecha").toString("dd/MM/yyyy");
}

}  // namespace

QString RutaLogoCompras(const QString& guardada, const QString& carpetaBase)
{
    QString ruta = guardada.trimmed();
    if (ruta.isEmpty()) return {};
    // Must come before QFileInfo: outside Windows a backslash is an ordinary character, and the
    // whole stored path would be taken for the file name.
    ruta.replace('\\', '/');
    const QString nombre = QFileInfo(ruta).fileName();
    // A stored path that ends in a separator has no file name; without this test the result would
    // be the folder itself.
    if (nombre.isEmpty()) return {};
    return QDir(carpetaBase).filePath(nombre);
}

// ---- Quotation request ----

std::unique_ptr<report::Report> CrearReporteSolicitudCompra(const QList<db::Row>& filas,
                                                            const OpcionesSolicitudCompra& o)
{
    // There is no document to print without a first row, so callers must be ready for a null
    // result.
    if (filas.isEmpty()) return nullptr;
    const db::Row& h = filas.first();
    const bool modelo2 = texto(h, "tdo_modelo_impresion") == "2";
    auto r =
        std::make_unique<report::Report>(modelo2 ? "repSolicitudCompra2" : "repSolicitudCompra");
    // The value callback below runs after this function has handed r over to the caller, so it
    // needs a plain pointer to the report. That pointer stays good because moving a unique_ptr
    // does not move the object it owns.
    report::Report* rp = r.get();
    r->page().letter();
    r->page().setMargins(6.35);
    // Read only after the paper and margins are set, since both change it. Letter is 215.9 wide,
    // so margins of 6.35 on both sides leave 203.2.
    const double w = r->page().bodyWidth();
    const double mitad = w / 2;

    auto& cab = r->pageHeader().setHeight(modelo2 ? 46 : 42);
    auto& logo = cab.image("imgLogo").at(0, 0).size(40, 20).setFit(report::ImageFit::Proportional);
    const bool conLogo = !o.logo.isEmpty();
    logo.setVisible(conLogo);
    if (conLogo) logo.setImageFile(o.logo);
    double y = 0;
    if (!modelo2) {
        // With the company's logo its name, slogan and location are the picture's.
        for (const auto& [nombre, valor] :
             QList<QPair<QString, QString>>{{"lblcia_descripcion", texto(h, "cia_descripcion")},
                                            {"lblcia_slogan", texto(h, "cia_slogan")},
                                            {"lblloc_descripcion", texto(h, "loc_descripcion")}}) {
            cab.label(valor, nombre)
                .at(42, y)
                .size(w - 84, kLinea)
                .alignCenter()
                .setVisible(!conLogo);
            // Advances even when the three labels are hidden behind a logo, so the address and
            // telephone keep their place either way.
            y += kLinea;
        }
    }
    cab.label(texto(h, "loc_direccion"), "lblDireccion")
        .at(42, y)
        .size(w - 84, kLinea)
        .alignCenter();
    y += kLinea;
    cab.label("Telefono: " + texto(h, "loc_telefono"), "lblTelefono")
        .at(42, y)
        .size(mitad - 42, kLinea);
    cab.label("Fax: " + texto(h, "loc_fax"), "lblFax").at(mitad, y).size(mitad - 42, kLinea);
    y += kLinea;
    if (modelo2) {
        cab.label("E-Mail: " + texto(h, "cia_email"), "lblEmail")
            .at(42, y)
            .size(w - 84, kLinea)
            .alignCenter();
        y += kLinea;
    }
    // Keeps the title below the logo, which is 20 high. Layout 1 has five lines above and arrives
    // here with 22.5, which stands; layout 2 has only three and arrives with 13.5, which is raised
    // to 21.
    y = std::max(y, 21.0);
    cab.label(texto(h, "tdo_descripcion"), "lbltdo_descripcion")
        .at(0, y)
        .size(w, 6)
        .setFont("Arial", 12)
        .bold()
        .alignCenter();
    y += 7;
    dato(cab, w - 60, y, 60, "Numero:", numeroDoc(h), "Numero");
    dato(cab, w - 60, y + kLinea, 60, "Fecha:", fechaDoc(h), "Fecha");

    // The group breaks on the document number. Its header holds the supplier block and the column
    // heads, directly above the detail lines.
    auto& g = r->addGroup("grpSolicitud", "tri_codigo");
    auto& gh = g.header();
    auto& d = r->detail().setHeight(kLinea);
    if (modelo2) {
        gh.setHeight(32);
        gh.label("[ Datos del Suplidor ]", "lblDatosSuplidor").at(0, 0).size(w, kLinea).bold();
        dato(gh, 0, 5, w, "Nombre", texto(h, "sup_nombre"), "Nombre");
        dato(gh, 0, 9.5, w, "Direccion", texto(h, "sup_direccion"), "Direccion");
        dato(gh, 0, 14, mitad, "Telefono", texto(h, "sup_telefono"), "TelSup");
        dato(gh, mitad, 14, mitad, "Fax", texto(h, "sup_fax"), "FaxSup");
        gh.line(0, 25, w, 25, "linColumnas");
        // Four columns leave three gaps, hence the final 3: at a body width of 203.2 the
        // description gets 95.2 and the quantity ends at the right edge.
        columnas(gh, 26.5, d,
                 {{"Producto", "art_codigo", {}, 30, false},
                  {"Descripcion", "art_descripcion", {}, w - 30 - 45 - 30 - 3, false},
                  {"Referencia", "art_referencia", {}, 45, false},
                  {"Cantidad", "dti_cantidad", report::kMascaraMonto, 30, true}});
        // Replaces the value of the field that columnas has just created, so it must follow that
        // call; the name is fld_ plus the column. The head and the position stay as they were.
        if (o.otraDescripcion)
            r->el("fld_art_descripcion").setValue([rp] { return rp->str("art_otr_descripcion"); });
        auto& pie = r->pageFooter().setHeight(12);
        pie.line(5, 5, 70, 5, "linRealizado");
        pie.label("Realizado Por", "lblRealizado").at(5, 6).size(65, kLinea).alignCenter();
        pie.label(o.realizadoPor, "lblRealizadoNombre").at(5, 0).size(65, kLinea).alignCenter();
        pie.label("Total Items:", "lblTotalItems").at(w - 60, 6).size(28, kLinea).bold();
        // Counts the rows, not the quantities: two lines of 10 units each print as 2.
        pie.label(report::formatNumber(filas.size(), "###,##0"), "valTotalItems")
            .at(w - 30, 6)
            .size(30, kLinea)
            .alignRight();
        r->setPreviewMaximized(true);
    } else {
        // Taller than in layout 2, to make room for the supplier's code and the observation above
        // the rule at 35.
        gh.setHeight(42);
        dato(gh, 0, 0, mitad, "Suplidor", texto(h, "sup_codigo"), "Suplidor");
        dato(gh, 0, 4.5, w, "Nombre", texto(h, "sup_nombre"), "Nombre");
        dato(gh, 0, 9, w, "Direccion", texto(h, "sup_direccion"), "Direccion");
        dato(gh, 0, 13.5, mitad, "Telefono", texto(h, "sup_telefono"), "TelSup");
        dato(gh, mitad, 13.5, mitad, "Fax", texto(h, "sup_fax"), "FaxSup");
        dato(gh, 0, 18, w, "Observacion", h.str("tri_concepto").trimmed(), "Observacion");
        gh.line(0, 35, w, 35, "linColumnas");
        // Five columns leave four gaps, so the description takes the body width less 132, which is
        // 71.2 on this page.
        columnas(gh, 36.5, d,
                 {{"Producto", "art_codigo", {}, 30, false},
                  {"Descripcion", "art_descripcion", {}, w - 30 - 40 - 28 - 30 - 4, false},
                  {"Referencia", "art_referencia", {}, 40, false},
                  {"Cantidad", "dti_cantidad", report::kMascaraMonto, 28, true},
                  // Left empty for the supplier to write its price.
                  {"Costo", "costo_suplidor", {}, 30, true}});
        // The override prints an empty string whatever the rows hold, while the column keeps its
        // head and width. It depends on the element name made by columnas just above.
        r->el("fld_costo_suplidor").setValue([] { return QString(); });
    }
    r->setDocumentName(texto(h, "tdo_descripcion") + " " + numeroDoc(h));
    r->setData(report::Data::fromRows(filas));
    return r;
}

// ---- Purchase order ----

std::unique_ptr<report::Report> CrearReporteOrdenCompra(const QList<db::Row>& filas,
                                                        const OpcionesOrdenCompra& o)
{
    if (filas.isEmpty()) return nullptr;
    const db::Row& h = filas.first();
    // Only an exact "2" after trimming selects layout 2. From here on the flag decides the header
    // band, the columns and where the sums are printed.
    const bool modelo2 = texto(h, "tdo_modelo_impresion") == "2";
    auto r = std::make_unique<report::Report>(modelo2 ? "repOrdenCompra2" : "repOrdenCompra");
    report::Report* rp = r.get();
    r->page().letter();
    // Layout 1 goes on a full page for the "C" format, else on half a page.
    if (!modelo2 && texto(h, "tdo_formato_impresion").toUpper() != "C") r->page().halfLetter();
    r->page().setMargins(6.35);
    // Read after the choice between full and half page and after the margins, because all
    // horizontal positions below derive from it.
    const double w = r->page().bodyWidth();
    const double mitad = w / 2;
    const QString simbolo = texto(h, "mon_simbolo");
    // Two conditions have to hold: the document type asks for a logo and a file was resolved. If
    // either fails, the image is hidden and the company's texts show in its place, so the two
    // never print over each other.
    const bool conLogo = esS(h, "tdo_ind_logo") && !o.logo.isEmpty();

    // Page 1's header (layout 1) or every page's (layout 2).
    auto& cab = modelo2 ? r->pageHeader() : r->title();
    cab.setHeight(40);
    auto& logo = cab.image("imgLogo").at(0, 0).size(40, 20).setFit(report::ImageFit::Proportional);
    logo.setVisible(conLogo);
    if (conLogo) logo.setImageFile(o.logo);
    double y = 0;
    for (const auto& [nombre, valor] :
         QList<QPair<QString, QString>>{{"lblcia_descripcion", texto(h, "cia_descripcion")},
                                        {"lblloc_descripcion", texto(h, "loc_descripcion")},
                                        {"lblcia_slogan", texto(h, "cia_slogan")}}) {
        cab.label(valor, nombre).at(42, y).size(w - 84, kLinea).alignCenter().setVisible(!conLogo);
        // The step is taken whether or not the labels are visible. The three names, the address,
        // the telephone and the e-mail end at 27, just above the title, which is fixed at 28.
        y += kLinea;
    }
    cab.label(texto(h, "loc_direccion"), "lblDireccion")
        .at(42, y)
        .size(w - 84, kLinea)
        .alignCenter();
    y += kLinea;
    cab.label("Telefono: " + texto(h, "loc_telefono") + "  Fax: " + texto(h, "loc_fax"),
              "lblTelefono")
        .at(42, y)
        .size(w - 84, kLinea)
        .alignCenter();
    y += kLinea;
    cab.label("E-Mail: " + texto(h, "cia_email"), "lblEmail")
        .at(42, y)
        .size(w - 84, kLinea)
        .alignCenter();
    const QString rnc = texto(h, "loc_rnc");
    // An empty number leaves the label blank rather than printing a bare "RNC: ".
    cab.label(rnc.isEmpty() ? QString() : "RNC: " + rnc, "lblRnc")
        .at(w - 60, 0)
        .size(60, kLinea)
        .alignRight();
    cab.system(report::SystemValue::PrintTime, "sysHora")
        .at(w - 60, kLinea)
        .size(60, kLinea)
        .alignRight();
    auto& titulo = cab.label(texto(h, "tdo_descripcion"), "lbltdo_descripcion")
                       .at(0, 28)
                       .size(w, 6)
                       .setFont("Arial", 12)
                       .bold()
                       .alignCenter();
    if (o.tituloSubrayado) titulo.underline();
    dato(cab, w - 50, 28, 50, "Numero:", numeroDoc(h), "Numero", 18);
    dato(cab, w - 50, 32.5, 50, "Fecha:", fechaDoc(h), "Fecha", 18);

    // Groups the lines by document number. The header texts are fixed from the first row and would
    // not change if a second number appeared in the rows.
    auto& g = r->addGroup("grpOrden", "tri_codigo");
    auto& gh = g.header();
    auto& d = r->detail().setHeight(kLinea);
    if (modelo2) {
        gh.setHeight(38);
        gh.label("[ Datos del Suplidor ]", "lblDatosSuplidor").at(0, 0).size(mitad, kLinea).bold();
        dato(gh, 0, 5, mitad, "Nombre:", texto(h, "sup_nombre"), "Nombre");
        dato(gh, 0, 9.5, mitad, "Direccion:", texto(h, "sup_direccion"), "Direccion");
        dato(gh, 0, 14, mitad, "Telefono:", texto(h, "sup_telefono"), "TelSup");
        dato(gh, 0, 18.5, mitad, "Fax:", texto(h, "sup_fax"), "FaxSup");
        gh.label("[ Observaciones ]", "lblObservaciones")
            .at(mitad + 2, 0)
            .size(mitad - 2, kLinea)
            .bold();
        // Wraps inside 18 mm, from 5 to 23, so a long remark stays clear of the rule at 31.
        gh.label(h.str("tri_concepto").trimmed(), "valObservacion")
            .at(mitad + 2, 5)
            .size(mitad - 2, 18)
            .setWordWrap(true);
        gh.line(0, 31, w, 31, "linColumnas");
        // Six columns leave five gaps, so the description takes the body width less 137. The
        // amount here is dti_costo_total, while layout 1 prints dti_costo_neto.
        columnas(gh, 32.5, d,
                 {{"Producto", "art_codigo", {}, 28, false},
                  {"Descripcion", "art_descripcion", {}, w - 28 - 24 - 18 - 30 - 32 - 5, false},
                  {"Cantidad", "dti_cantidad", report::kMascaraMonto, 24, true},
                  {"Unidad", "unm_descripcion", {}, 18, false},
                  {"Costo Unitario", "dti_costo_unitario", report::kMascaraCosto, 30, true},
                  {"Importe", "dti_costo_total", report::kMascaraMonto, 32, true}});
    } else {
        gh.setHeight(40);
        dato(gh, 0, 0, w - 40, "Suplidor", texto(h, "sup_nombre"), "Suplidor");
        gh.label(texto(h, "sup_codigo"), "valSup_codigo")
            .at(w - 40, 0)
            .size(40, kLinea)
            .alignRight();
        dato(gh, 0, 4.5, w, "Direccion", texto(h, "sup_direccion"), "Direccion");
        dato(gh, 0, 9, mitad, "Telefono", texto(h, "sup_telefono"), "TelSup");
        dato(gh, mitad, 9, mitad, "Fax", texto(h, "sup_fax"), "FaxSup");
        dato(gh, 0, 13.5, w, "Contacto:", texto(h, "sup_contacto"), "Contacto");
        dato(gh, 0, 18, w, "Observacion", h.str("tri_concepto").trimmed(), "Observacion");
        gh.line(0, 33, w, 33, "linColumnas");
        // Seven columns leave six gaps, so the description takes the body width less 152. The
        // quantity mask has no decimals, unlike the one in layout 2.
        columnas(
            gh, 34.5, d,
            {{"Codigo", "art_codigo", {}, 26, false},
             {"Descripcion", "art_descripcion", {}, w - 26 - 18 - 18 - 28 - 26 - 30 - 6, false},
             {"Cant", "dti_cantidad", "###,##0", 18, true},
             {"UNM", "unm_descripcion", {}, 18, false},
             {"Costo", "dti_costo_unitario", report::kMascaraCosto, 28, true},
             {"Itbis", "dti_monto_itbis", report::kMascaraMonto, 26, true},
             {"Importe", "dti_costo_neto", report::kMascaraMonto, 30, true}});
    }

    // The four sums, after the lines (layout 1) or in the last page's footer (layout 2).
    struct Suma {
        QString nombre, rotulo, columna;
    };
    const QList<Suma> sumas = {{"Bruto", "Costo Bruto " + simbolo, "dti_costo_total"},
                               {"Descuento", "  Descuento " + simbolo, "dti_monto_descuento"},
                               {"Itbis", "      Itbis " + simbolo, "dti_monto_itbis"},
                               {"Neto", "Costo  Neto " + simbolo, "dti_costo_neto"}};
    // Added up here over all the rows, so both layouts print the same fixed texts wherever they
    // place them. The index matches sumas: lines of 100 and 50 in dti_costo_total make totales[0]
    // 150. The array size and the loops use 4, so a fifth sum means changing them too.
    double totales[4] = {0, 0, 0, 0};
    for (const db::Row& f : filas)
        for (int i = 0; i < 4; ++i) totales[i] += f.dbl(sumas[i].columna);

    // Signatures: the picture when the user has one, else the creator's name.
    auto& pie = r->pageFooter().setHeight(modelo2 ? 28 : 20);
    // Draws one signature place at x: the picture in the top 12 mm, the name at 7, the line at
    // 12.5 and the caption under it. Picture and name share the space, so the name is blanked when
    // there is a picture. n keeps the element names of the two places apart.
    auto firma = [&](double x, const QString& rotulo, const QByteArray& imagen,
                     const QString& nombre, const QString& n) {
        auto& img =
            pie.image("imgFirma" + n).at(x, 0).size(60, 12).setFit(report::ImageFit::Proportional);
        img.setVisible(!imagen.isEmpty());
        if (!imagen.isEmpty()) img.setImageData(imagen);
        pie.label(imagen.isEmpty() ? nombre : QString(), "lblNombre" + n)
            .at(x, 7)
            .size(60, kLinea)
            .alignCenter();
        pie.line(x, 12.5, x + 60, 12.5, "linFirma" + n);
        pie.label(rotulo, "lblFirma" + n).at(x, 13).size(60, kLinea).alignCenter();
    };
    firma(2, "Realizado Por", o.firmaCreador, o.realizadoPor, "Realizado");
    // No name is passed, so without a picture the space above this line stays empty for signing by
    // hand. The first place ends at 62, which leaves 4 mm before this one.
    firma(66, "Autorizado Por", o.firmaAutorizador, QString(), "Autorizado");

    // Stacks the four sums from y0, with captions 36 wide and values right-aligned to the body's
    // edge. From y0 = 1 the last line ends at 19, which fits both the 20 mm box and the 20 mm
    // summary band.
    auto ponerSumas = [&](report::Band& b, double x, double y0) {
        for (int i = 0; i < 4; ++i) {
            b.label(sumas[i].rotulo, "lblTot" + sumas[i].nombre)
                .at(x, y0 + i * kLinea)
                .size(36, kLinea)
                .bold();
            b.label(report::formatNumber(totales[i], report::kMascaraMonto), "valTot" + sumas[i].nombre)
                .at(x + 37, y0 + i * kLinea)
                .size(w - x - 37, kLinea)
                .alignRight();
        }
    };
    if (modelo2) {
        // Created hidden or not by the callback below. It starts at 131.2 on a letter page, to the
        // right of the second signature, which ends at 126.
        auto& caja = pie.box("boxTotales").at(w - 72, 0).size(72, 20);
        caja.setPen(0.2);
        ponerSumas(pie, w - 70, 1);
        pie.label("----- Continua en la siguiente pagina -----", "lblContinua")
            .at(0, 22)
            .size(w, kLinea)
            .alignCenter();
        // Decides for the page about to print: the last page shows the box and the sums, the
        // others the continuation line. A one-page order therefore shows only the sums. Both
        // branches of visibility are set on each call because the elements are reused from page to
        // page.
        pie.onBeforePrint([rp] {
            const bool ultima = rp->isLastPage();
            rp->el("boxTotales").setVisible(ultima);
            // These names must match sumas[i].nombre, from which ponerSumas built the element
            // names. The list is repeated because sumas is a local that is gone by the time the
            // callback runs.
            for (const char* n : {"Bruto", "Descuento", "Itbis", "Neto"}) {
                rp->el(QString("lblTot") + n).setVisible(ultima);
                rp->el(QString("valTot") + n).setVisible(ultima);
            }
            rp->el("lblContinua").setVisible(!ultima);
        });
    } else {
        auto& sum = r->summary().setHeight(4 * kLinea + 2);
        ponerSumas(sum, w - 80, 1);
    }

    r->setPreviewMaximized(true);
    r->setDocumentName(texto(h, "tdo_descripcion") + " " + numeroDoc(h));
    r->setData(report::Data::fromRows(filas));
    return r;
}

// ---- Purchase order, as authorised ----

std::unique_ptr<report::Report> CrearReporteOrdenAutorizada(const QList<db::Row>& filas,
                                                            const QString& realizadoPor)
{
    // Same contract as the other builders: no rows, no report.
    if (filas.isEmpty()) return nullptr;
    const db::Row& h = filas.first();
    auto r = std::make_unique<report::Report>("repOrdenCompraAutorizada");
    r->page().letter();
    r->page().setMargins(6.35);
    const double w = r->page().bodyWidth();
    const double mitad = w / 2;

    // Header and supplier block on the first page only.
    auto& cab = r->title().setHeight(72);
    double y = 0;
    for (const auto& [nombre, valor] : QList<QPair<QString, QString>>{
             {"lblcia_descripcion", texto(h, "cia_descripcion")},
             {"lblloc_descripcion", texto(h, "loc_descripcion")},
             {"lblDireccion", texto(h, "loc_direccion")},
             {"lblTelefono",
              "Telefono: " + texto(h, "loc_telefono") + "  Fax: " + texto(h, "loc_fax")},
             {"lblcia_slogan", texto(h, "cia_slogan")}}) {
        cab.label(valor, nombre).at(0, y).size(w, kLinea).alignCenter();
        y += kLinea;
    }
    cab.label(texto(h, "tdo_descripcion"), "lbltdo_descripcion")
        .at(0, 24)
        .size(w, 6)
        .setFont("Arial", 12)
        .bold()
        .alignCenter();
    dato(cab, w - 50, 31, 50, "Numero:", numeroDoc(h), "Numero", 18);
    dato(cab, w - 50, 35.5, 50, "Fecha:", fechaDoc(h), "Fecha", 18);
    dato(cab, 0, 31, w - 52, "Suplidor", texto(h, "sup_codigo"), "Suplidor");
    dato(cab, 0, 35.5, w - 52, "Nombre", texto(h, "sup_nombre"), "Nombre");
    dato(cab, 0, 40, w, "Direccion", texto(h, "sup_direccion"), "Direccion");
    dato(cab, 0, 44.5, mitad, "Telefono", texto(h, "sup_telefono"), "TelSup");
    dato(cab, mitad, 44.5, mitad, "Fax", texto(h, "sup_fax"), "FaxSup");
    dato(cab, 0, 49, w, "Observacion", h.str("tri_concepto").trimmed(), "Observacion");
    cab.line(0, 64, w, 64, "linColumnas");
    auto& d = r->detail().setHeight(kLinea);
    // Used for quantities as well as unit costs, so a quantity of 3 prints with two decimals, as
    // 3.00.
    const QString kPrecio = QStringLiteral("###,##0.00");
    // The heads go in the title band at 65.5, just under the rule at 64. Seven columns leave six
    // gaps, so the description takes the body width less 160. It reads art_descripcion_articulo,
    // not the art_descripcion of the other reports.
    columnas(cab, 65.5, d,
             {{"Articulo", "art_codigo", {}, 26, false},
              {"Descripcion", "art_descripcion_articulo", {}, w - 26 - 30 - 22 - 20 - 26 - 30 - 6,
               false},
              {"Referencia", "art_referencia", {}, 30, false},
              {"Cantidad", "dti_cantidad", kPrecio, 22, true},
              {"Unidad", "unm_descripcion", {}, 20, false},
              {"Costo Unitario", "dti_costo_unitario", kPrecio, 26, true},
              {"Importe", "dti_costo_total", report::kMascaraMonto, 30, true}});

    const QList<QPair<QString, QString>> sumas = {{"Costo Bruto", "dti_costo_total"},
                                                  {"Descuento", "dti_monto_descuento"},
                                                  {"Itbis", "dti_monto_itbis"},
                                                  {"Costo Neto", "dti_costo_neto"}};
    // Room for four sum lines plus 22 mm for the signatures, 40 in all; the lowest caption ends at
    // 37.
    auto& sum = r->summary().setHeight(4 * kLinea + 22);
    for (int i = 0; i < sumas.size(); ++i) {
        double total = 0;
        // Each sum runs over all the rows, one pass per column, and prints as fixed text after the
        // last line. No currency symbol is added to the captions here.
        for (const db::Row& f : filas) total += f.dbl(sumas[i].second);
        const QString n = QString::number(i);
        sum.label(sumas[i].first, "lblSuma" + n).at(w - 80, 1 + i * kLinea).size(36, kLinea).bold();
        sum.label(report::formatNumber(total, report::kMascaraMonto), "valSuma" + n)
            .at(w - 43, 1 + i * kLinea)
            .size(43, kLinea)
            .alignRight();
    }
    // Starts the signatures at 26, which is 7 mm below the last sum. The name sits on this line,
    // the rule 6 mm lower and the caption just under the rule, so all three move together with it.
    const double yf = 4 * kLinea + 8;
    sum.label(realizadoPor, "lblNombreRealizado").at(2, yf).size(60, kLinea).alignCenter();
    sum.line(2, yf + 6, 62, yf + 6, "linRealizado");
    sum.label("Realizado Por", "lblRealizado").at(2, yf + 6.5).size(60, kLinea).alignCenter();
    sum.line(70, yf + 6, 130, yf + 6, "linAutorizado");
    sum.label("Autorizado Por", "lblAutorizado").at(70, yf + 6.5).size(60, kLinea).alignCenter();

    r->setPreviewMaximized(true);
    r->setDocumentName(texto(h, "tdo_descripcion") + " " + numeroDoc(h));
    r->setData(report::Data::fromRows(filas));
    return r;
}
