// The collector's route sheet: the stored list by customer and document, with what the collector
// needs at the door (address, alias, guarantor, the articles bought) and the totals to collect.
#include <QHash>

#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "receivables/relacioncobradores.h"
#include "platform/report/format.h"

namespace {

// The name line of a customer: name, alias, first guarantor with alias and phone.
QString nombreHojaRuta(db::Connection& c, const db::Row& f)
{
    // The two name parts are trimmed apart and joined by two spaces. Alias and phone each get
    // their own parentheses and are skipped when blank, so a guarantor without an alias shows the
    // phone right after the name.
    QString s = f.str("clt_nombres").trimmed() + "  " + f.str("clt_apellidos").trimmed();
    if (!f.str("clt_apodo").trimmed().isEmpty()) s += " (" + f.str("clt_apodo").trimmed() + ")";
    db::Query q(c);
    q.sql("select fcl_nombre, fcl_apodo, fcl_telefono from fiadores_clientes")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .sql(" order by fcl_nombre")
        .bind("cia", f.str("cia_codigo"))
        .bind("clt", f.str("clt_codigo"))
        .open();
    // The query can return several guarantors. The fields are read from the row the query stands
    // on after opening, the first by fcl_nombre, and no further row is fetched.
    if (!q.isEmpty()) {
        s += "    Fiador: " + q.str("fcl_nombre").trimmed();
        if (!q.str("fcl_apodo").trimmed().isEmpty()) s += " (" + q.str("fcl_apodo").trimmed() + ")";
        if (!q.str("fcl_telefono").trimmed().isEmpty())
            s += " (" + q.str("fcl_telefono").trimmed() + ")";
    }
    return s;
}

// The invoice's articles, three to a line.
QString articulosHojaRuta(db::Connection& c, const db::Row& f)
{
    db::Query q(c);
    // The invoice is looked up by the reference codes of the list row, which name the document
    // being collected. Sorting by dfa_item keeps the articles in the order of the invoice lines.
    q.sql("select art.art_descripcion from facturas_detalle dfa")
        .sql("  join articulos art")
        .sql("    on art.cia_codigo = dfa.cia_codigo and art.art_codigo = dfa.art_codigo")
        .sql(" where dfa.cia_codigo = :cia and dfa.loc_codigo = :loc and dfa.tdo_codigo = :tdo")
        .sql("   and dfa.fac_codigo = :fac")
        .sql(" order by dfa.dfa_item")
        .bind("cia", f.str("cia_codigo"))
        .bind("loc", f.str("loc_referencia").trimmed())
        .bind("tdo", f.str("tdo_codigo_referencia").trimmed())
        .bind("fac", f.integer("cxc_codigo_referencia"))
        .open();
    QStringList lineas, linea;
    for (const db::Row& r : q.rows()) {
        linea << r.str("art_descripcion").trimmed();
        // A full group of three closes its line and starts the next. Seven articles give three
        // lines of 3, 3 and 1, the last one written by the check after the loop.
        if (linea.size() == 3) {
            lineas << linea.join(", ");
            linea.clear();
        }
    }
    // Writes the last one or two articles that did not fill a line. Without the empty check, six
    // articles would end in a blank third line.
    if (!linea.isEmpty()) lineas << linea.join(", ");
    return lineas.join("\n");
}

// Joins address, phone in parentheses, clt_descripcion and sector into one text. The sector
// description is added when both pro_codigo and sec_codigo are filled; the final trim removes the
// two spaces left over when it is not.
QString direccionHojaRuta(const db::Row& f)
{
    QString s = f.str("clt_direccion").trimmed() + " (" + f.str("clt_telefono").trimmed() + ")  " +
                f.str("clt_descripcion").trimmed() + "  ";
    if (!f.str("pro_codigo").trimmed().isEmpty() && !f.str("sec_codigo").trimmed().isEmpty())
        s += f.str("sec_descripcion").trimmed();
    return s.trimmed();
}

}  // namespace

// Prepares the printable rows first and lays out the bands afterwards. The page header, the
// document name and the signature take their texts from the first row, so the rows passed are
// expected to belong to one list and one collector.
std::unique_ptr<report::Report> CrearHojaRutaCobrador(db::Connection& c,
                                                      const QList<db::Row>& filas,
                                                      const QString& usuario, bool subrayado)
{
    // With no rows h is a default row; its column names are not asked for, and the data then
    // declares just the five computed columns.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();

    // The rows as printed: what the bands show, worked out once per customer and document.
    QStringList columnas = h.isEmpty() ? QStringList() : h.columnNames();
    // These names must stay in the order in which the values are appended to v below, because
    // addRow receives a plain list without names.
    columnas << "hr_nombre" << "hr_direccion" << "hr_documento" << "hr_cuota" << "hr_articulos";
    report::Data datos(columnas);
    // A customer or invoice can come back on several rows, one per instalment. Keeping the texts
    // by key means six instalments of one invoice cost one guarantor query and one article query
    // instead of six of each.
    QHash<QString, QString> nombres, articulos;
    for (const db::Row& f : filas) {
        const QString clt = f.str("clt_codigo").trimmed();
        if (!nombres.contains(clt)) nombres.insert(clt, nombreHojaRuta(c, f));
        // This text, such as 01-FT-1250, is the key of the article cache and also the field that
        // grpDocumento groups on, so changing its make-up changes where the invoice totals break.
        const QString documento = f.str("loc_referencia").trimmed() + "-" +
                                  f.str("tdo_codigo_referencia").trimmed() + "-" +
                                  QString::number(f.integer("cxc_codigo_referencia"));
        if (!articulos.contains(documento)) articulos.insert(documento, articulosHojaRuta(c, f));
        // Instalment 3 of an invoice with 12 prints as 3/12; when fac_cuotas is null it prints as
        // 3 alone.
        const QString cuotas = f.isNull("fac_cuotas") ? QString() : "/" + QString::number(f.integer("fac_cuotas"));
        QVariantList v = f.values();
        v << nombres.value(clt) << direccionHojaRuta(f) << documento
          << QString(f.str("pag_codigo_referencia").trimmed() + cuotas) << articulos.value(documento);
        datos.addRow(v);
    }

    auto r = std::make_unique<report::Report>("rptRelacionCobradores");
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    // A letter page is 215.9 mm wide, and two margins of 6.35 leave 203.2. The last column ends at
    // 176 + 27 = 203, so a column can be widened only by taking the room from another.
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(36);
    cab.label(h.str("loc_descripcion").trimmed(), "lblLocalidad").at(0, 0).size(w, 5).bold().alignCenter();
    cab.label("Telefono: " + h.str("loc_telefono").trimmed() + "   Fax: " + h.str("loc_fax").trimmed(),
              "lblTelefono").at(0, 5).size(w, 4).alignCenter();
    auto& tipo = cab.label(h.str("tdo_descripcion").trimmed(), "lblTipoDocumento").at(0, 10).size(w, 6).bold().alignCenter();
    if (subrayado) tipo.underline();
    cab.label("Numero de relacion:", "lblNumero").at(0, 17).size(34, 5).bold();
    cab.label(QString::number(h.integer("cre_codigo")), "lblcre_codigo").at(35, 17).size(25, 5);
    cab.label("Fecha:", "lblFecha").at(62, 17).size(12, 5).bold();
    cab.label(h.date("cre_fecha").toString("dd/MM/yyyy"), "lblcre_fecha").at(75, 17).size(25, 5);
    cab.label("Pag:", "lblPag").at(w - 30, 17).size(10, 5).bold();
    cab.system(report::SystemValue::PageNumber, "sysPagina").at(w - 19, 17).size(19, 5);
    const QString cobrador = "(" + h.str("cob_codigo").trimmed() + ") " + h.str("cob_nombre").trimmed();
    cab.label("Cobrador:", "lblCobrador").at(0, 22).size(18, 5).bold();
    cab.label(cobrador, "lblCobradorNombre").at(19, 22).size(w - 19, 5);
    const QStringList titulos{"Codigo", "Nombre", "Tipo", "Numero", "Pag", "Fecha Ven.",
                              "Ultimo Pago", "Mora", "Descto", "Valor"};
    // Titles, positions and widths are parallel arrays of ten. The first two columns are filled by
    // the customer header band, the other eight by the detail band.
    const double xs[] = {0, 18, 40, 52, 72, 90, 110, 130, 152, 176};
    const double ws[] = {17, 21, 11, 19, 17, 19, 19, 21, 23, 27};
    for (int i = 0; i < titulos.size(); ++i) {
        auto& l = cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], 29).size(ws[i], 5).bold();
        if (i >= 7) l.alignRight();
    }
    cab.line(0, 35, w, 35, "linCabecera");

    // The groups go from the outermost to the innermost: list, customer, document type, document.
    // The totals further down name their group in setReset, so those names have to match the ones
    // given here.
    r->addGroup("grpRelacion", "cre_codigo");
    auto& cli = r->addGroup("grpCliente", "clt_codigo");
    cli.setKeepTogether(true);
    auto& ch = cli.header().setHeight(5);
    ch.field("clt_codigo", "dbtclt_codigo").at(0, 0).size(17, 5).bold();
    ch.field("hr_nombre", "dbtNombre").at(18, 0).size(w - 18, 5).bold();
    r->addGroup("grpTipo", "tdo_codigo_referencia");
    auto& doc = r->addGroup("grpDocumento", "hr_documento");
    doc.setKeepTogether(true);

    auto& d = r->detail().setHeight(4.5);
    const char* campos[] = {"tdo_codigo_referencia", "cxc_codigo_referencia", "hr_cuota",
                            "fecha_vence", "fecha_ultimo_pago", "crd_cargo_mora", "crd_descuento",
                            "crd_monto"};
    // Field i sits under heading i + 2, since code and name are not in the detail: field 0 prints
    // at x 40 under Tipo. Fields 3 and 4 are dates, and 5 to 7 are amounts aligned right like
    // headings 7 to 9.
    for (int i = 0; i < 8; ++i) {
        auto& e = d.field(campos[i], QString("dbt") + campos[i]).at(xs[i + 2], 0).size(ws[i + 2], 4.5);
        if (i == 3 || i == 4) e.setFormat("dd/MM/yyyy");
        if (i >= 5) e.setFormat("#,###,##0.00").alignRight();
    }

    auto& df = doc.footer().setHeight(5);
    df.label("Monto X Factura", "lblMontoFactura").at(130, 0).size(44, 4.5).alignRight();
    df.calc(report::CalcKind::Sum, "total_factura", "calcFactura").setReset(report::ResetOn::Group, "grpDocumento")
        .setFormat(report::kMascaraMonto).at(176, 0).size(27, 4.5).alignRight().bold();
    df.label("Articulo(s):", "lblArticulos").at(18, 0).size(22, 4.5);
    // The article text may hold several lines, so the memo is allowed to grow beyond its 4.5 of
    // height.
    df.memo("hr_articulos", "memArticulos").at(40, 0).size(88, 4.5).setStretch(true);

    auto& cf = cli.footer().setHeight(10);
    cf.label("Direccion, Telefono, Ubicacion, Sector", "lblDireccion").at(18, 0).size(70, 4.5);
    cf.memo("hr_direccion", "memDireccion").at(18, 4.5).size(150, 4.5).setStretch(true);
    // The same column is summed three times: per document, per customer and, in the summary, with
    // no reset group for the grand total.
    cf.calc(report::CalcKind::Sum, "total_factura", "calcCliente").setReset(report::ResetOn::Group, "grpCliente")
        .setFormat(report::kMascaraMonto).at(176, 0).size(27, 4.5).alignRight().bold();
    cf.line(0, 9.5, w, 9.5, "linCliente");

    auto& s = r->summary().setHeight(34);
    s.label("Total a Cobrar RD$:", "lblTotal").at(120, 2).size(55, 5).bold().alignRight();
    s.calc(report::CalcKind::Sum, "total_factura", "calcTotal").setFormat(report::kMascaraMonto)
        .at(176, 2).size(27, 5).alignRight().bold();
    s.line(10, 22, 80, 22, "linPreparado");
    s.label("Preparado por", "lblPreparado").at(10, 23).size(70, 5).alignCenter();
    s.label(usuario, "lblUsuario").at(10, 28).size(70, 5).alignCenter();
    s.line(120, 22, 190, 22, "linRecibido");
    s.label("Recibido por", "lblRecibido").at(120, 23).size(70, 5).alignCenter();
    s.label(h.str("cob_nombre").trimmed(), "lblNombreCobrador").at(120, 28).size(70, 5).alignCenter();
    r->setData(datos);
    return r;
}
