/*
 * Lays out a customer's data sheet as a report that the caller owns and prints. The personal
 * references are the report's only data rows and print one block each; everything else is placed
 * as fixed text while the report is built, in the title band before them and the summary band
 * after them. In both bands a running y gives the next line's position and finally the band's
 * height. Records that are missing leave their captions with blank values.
 */
#include "customers/reports/hojacliente.h"

#include "platform/report/report.h"
#include "platform/ui/numeros.h"

namespace {

// An empty row or a missing column gives an empty string, so a customer without a job, spouse or
// guarantor needs no special case in the layout.
QString texto(const db::Row& r, const QString& columna)
{
    return r.isEmpty() || !r.has(columna) ? QString() : r.str(columna).trimmed();
}

// Like texto, but for amounts: a missing record or column stays blank, where formatting it would
// print a zero that looks like a real figure.
QString monto(const db::Row& r, const QString& columna, const QString& mascara)
{
    return r.isEmpty() || !r.has(columna) ? QString() : num::formatear(r.dbl(columna), mascara);
}

// "Caption:" and its value on one line of a band.
void par(report::Band& b, double x, double y, const QString& caption, const QString& valor,
         double anchoValor = 60, double anchoCaption = 24)
{
    // The value starts where the caption's box ends, so a longer caption needs a larger
    // anchoCaption and a narrower value to keep within the same space.
    b.label(caption).at(x, y).size(anchoCaption, report::kAltoFilaAmplia).bold();
    b.label(valor).at(x + anchoCaption, y).size(anchoValor, report::kAltoFilaAmplia);
}

}  // namespace

// Returns the credit bureau clause for the given company. replace changes every occurrence, and
// the text has two; a blank company name leaves both places empty.
QString ClausulaBuroCredito(const QString& compania)
{
    QString t = QStringLiteral(
        "Autorizo a nombre_compania a consultar y verificar mi historial de crédito en los "
        "burós de crédito y demás fuentes que estime necesarias, y a reportar a dichos burós el "
        "comportamiento de pago de las obligaciones que contraiga con nombre_compania.");
    return t.replace("nombre_compania", compania.trimmed());
}

// h is read while building, and the callback set below captures nothing of it. autorizacionBuro
// adds the credit bureau clause above the signatures.
std::unique_ptr<report::Report> ReporteHojaCliente(const HojaCliente& h, bool autorizacionBuro,
                                                   const QString& usr_codigo)
{
    auto r = std::make_unique<report::Report>("rptCliente");
    r->setDocumentName("Clientes");
    r->page().letter().setMargins(6.35);
    const double ancho = r->page().bodyWidth();
    const db::Row& k = h.cliente;

    // Printed once, at the top of the first page.
    report::Band& t = r->title();
    double y = 0;
    t.label(texto(h.localidad, "loc_descripcion"), "lblLocalidad")
        .at(0, y)
        .size(ancho, 7)
        .alignCenter()
        .setFont(report::Font{.size = 12, .bold = true});
    y += 8;
    t.label("Usuario: <" + usr_codigo.trimmed() + ">", "lblUsuario").at(0, y).size(60, report::kAltoFilaAmplia);
    // These boxes are placed from the right edge: the date from 80 to 55 before it, the time from
    // 55 to 30, and the page number in the last 25.
    t.system(report::SystemValue::PrintDate, "sysFecha").at(ancho - 80, y).size(25, report::kAltoFilaAmplia);
    t.system(report::SystemValue::PrintTime, "sysHora").at(ancho - 55, y).size(25, report::kAltoFilaAmplia);
    t.system(report::SystemValue::PageNumber, "sysPagina")
        .at(ancho - 25, y)
        .size(25, report::kAltoFilaAmplia)
        .setText("Pag.: %1");
    y += report::kAltoFilaAmplia + 2;
    t.label("DATOS PERSONALES", "lblDatosPersonales").at(0, y).size(ancho, 6).bold();
    y += 7;
    const double x2 = ancho / 2;
    par(t, 0, y, "Codigo:", texto(k, "clt_codigo"));
    par(t, x2, y, "Cedula:", texto(k, "clt_cedula"));
    y += report::kAltoFilaAmplia;
    par(t, 0, y, "Nombre:", texto(k, "clt_nombres"));
    par(t, x2, y, "Apellidos:", texto(k, "clt_apellidos"));
    y += report::kAltoFilaAmplia;
    par(t, 0, y, "Apodo:", texto(k, "clt_apodo"));
    par(t, x2, y, "Telefono:", texto(k, "clt_telefono") + "  " + texto(k, "clt_celular"));
    y += report::kAltoFilaAmplia;
    par(t, 0, y, "Direccion:", texto(k, "clt_direccion"), ancho - 24);
    y += report::kAltoFilaAmplia;
    par(t, 0, y, "Proximo a:", texto(k, "clt_descripcion"), ancho - 24);
    y += report::kAltoFilaAmplia;
    par(t, 0, y, "Sector:", h.sector);
    // The caption is too long for the usual 24, so it gets 30 and the value 50, together 80.
    par(t, x2, y, "Tiempo Viviendo:", texto(k, "clt_tiempo_viviendo"), 50, 30);
    y += report::kAltoFilaAmplia;
    // The row is tested first so that a missing customer prints a blank, and not whatever
    // TextoCasa returns for an empty code.
    par(t, 0, y, "Casa:", k.isEmpty() ? QString() : TextoCasa(k.str("clt_casa_propia_alquilada")));
    par(t, x2, y, "Cobrador:", h.cobrador);
    y += report::kAltoFilaAmplia + 2;
    // Only the first job is printed, so the order of h.trabajos decides which one. Without jobs an
    // empty row stands in and the whole block prints blank.
    const db::Row trabajo = h.trabajos.isEmpty() ? db::Row() : h.trabajos.first();
    par(t, 0, y, "Trabajo:", texto(trabajo, "tra_descripcion"));
    par(t, x2, y, "Direccion:", texto(trabajo, "tra_direccion"));
    y += report::kAltoFilaAmplia;
    par(t, 0, y, "Puesto:", texto(trabajo, "tra_puesto"));
    par(t, x2, y, "Tiempo:", texto(trabajo, "tra_tiempo"));
    y += report::kAltoFilaAmplia;
    par(t, 0, y, "Sueldo:", monto(trabajo, "tra_sueldo", "###,##0.00"));
    par(t, x2, y, "Tel. Trabajo", texto(trabajo, "tra_telefono1"));
    y += report::kAltoFilaAmplia;
    // The wider caption is taken off the value, 30 + (ancho - 30), so the pair still ends at the
    // right edge.
    par(t, 0, y, "Jefe Inmediato", texto(trabajo, "tra_supervisor_inmediato"), ancho - 30, 30);
    y += report::kAltoFilaAmplia + 3;

    t.label("REFERENCIAS COMERCIALES", "lblComerciales").at(0, y).size(ancho, 6).bold();
    y += 7;
    t.label("Empresa").at(0, y).size(90, report::kAltoFilaAmplia).bold();
    t.label("Limite Crédito").at(95, y).size(40, report::kAltoFilaAmplia).bold().alignRight();
    t.label("Telefono").at(140, y).size(50, report::kAltoFilaAmplia).bold();
    y += report::kAltoFilaAmplia;
    // Each commercial reference adds one row and moves down what follows. An empty list leaves
    // just the headings.
    for (const db::Row& c : h.comerciales) {
        t.label(texto(c, "rcl_nombre")).at(0, y).size(90, report::kAltoFilaAmplia);
        t.label(monto(c, "rcl_limite_credito", "##,###,##0.00"))
            .at(95, y)
            .size(40, report::kAltoFilaAmplia)
            .alignRight();
        t.label(texto(c, "rcl_telefono")).at(140, y).size(50, report::kAltoFilaAmplia);
        y += report::kAltoFilaAmplia;
    }
    y += 3;
    t.label("REFERENCIAS PERSONALES", "lblPersonales").at(0, y).size(ancho, 6).bold();
    y += 7;
    // Must come after the loop, because the height depends on how many commercial references were
    // placed.
    t.setHeight(y);

    // One block per personal reference.
    report::Band& d = r->detail();
    // Three rows of fields and a gap of 3 before the next reference.
    d.setHeight(3 * report::kAltoFilaAmplia + 3);
    // Unlike par, which fixes its value now, this binds the value to a column, so it changes with
    // each reference. It captures the band by reference and is used only within this function.
    auto campo = [&d](double x, double yy, const QString& caption, const QString& columna,
                      double anchoValor = 60) {
        d.label(caption).at(x, yy).size(24, report::kAltoFilaAmplia).bold();
        d.field(columna).at(x + 24, yy).size(anchoValor, report::kAltoFilaAmplia);
    };
    campo(0, 0, "Referencia:", "rcl_nombre");
    campo(x2, 0, "Parentesco:", "rcl_parentesco");
    campo(0, report::kAltoFilaAmplia, "Direccion:", "rcl_direccion");
    campo(x2, report::kAltoFilaAmplia, "Telefono:", "rcl_telefono");
    campo(0, 2 * report::kAltoFilaAmplia, "Trabajo:", "rcl_lugar_trabajo");
    d.label("Casa:").at(x2, 2 * report::kAltoFilaAmplia).size(24, report::kAltoFilaAmplia).bold();
    // The house code needs translating into words, so this is a label filled by the callback below
    // and not a field bound to the column.
    report::Element& casa = d.label(QString(), "lblCasaReferencia");
    casa.at(x2 + 24, 2 * report::kAltoFilaAmplia).size(40, report::kAltoFilaAmplia);
    // Runs for each reference before its block prints. The element is captured by reference and
    // the report by plain pointer; both stay valid because the callback belongs to that same
    // report.
    d.onBeforePrint([rp = r.get(), &casa] { casa.setText(TextoCasa(rp->str("rcl_casa_propia"))); });
    // Without references no data is set and the block is hidden, so no empty captions appear. The
    // heading "REFERENCIAS PERSONALES" still prints, since it belongs to the title band.
    if (!h.referencias.isEmpty())
        r->setData(report::Data::fromRows(h.referencias));
    else
        d.setVisible(false);

    report::Band& s = r->summary();
    // Positions are relative to the band, so y starts again, 3 below the top of the summary.
    y = 3;
    const db::Row& e = h.conyuge;
    s.label("DATOS ESPOSO (A)", "lblConyuge").at(0, y).size(ancho, 6).bold();
    y += 7;
    par(s, 0, y, "Nombre:", texto(e, "clc_nombres"));
    par(s, x2, y, "Apellidos:", texto(e, "clc_apellidos"));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Apodo:", texto(e, "clc_apodo"));
    par(s, x2, y, "Teléfono:", texto(e, "clc_telefono"));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Direccion:", texto(e, "clc_direccion"), ancho - 24);
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Anos Casados:", texto(e, "clc_tiempo_casados"));
    par(s, x2, y, "Hijos:", texto(e, "clc_hijos"));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Trabajo:", texto(e, "clc_lugar_trabajo"));
    par(s, x2, y, "Tel. Trabajo:", texto(e, "clc_telefono_trabajo"));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Direccion:", texto(e, "clc_direccion_trabajo"), ancho - 24);
    y += report::kAltoFilaAmplia + 3;

    const db::Row& f = h.fiador;
    s.label("CODEUDOR", "lblCodeudor").at(0, y).size(ancho, 6).bold();
    y += 7;
    par(s, 0, y, "Nombre:", texto(f, "fcl_nombre"));
    par(s, x2, y, "Apodo:", texto(f, "fcl_apodo"));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Direccion:", texto(f, "fcl_direccion"), ancho - 24);
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Proximo a:", texto(f, "fcl_descripcion_direccion"), ancho - 24);
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Tiempo Viviendo:", texto(f, "fcl_tiempo_viviendo"), 50, 30);
    // Tests the guarantor's row before translating the code, as for the customer's house above.
    par(s, x2, y, "Casa:", f.isEmpty() ? QString() : TextoCasa(f.str("fcl_casa_propia_alquilada")));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Cedula:", texto(f, "fcl_cedula"));
    par(s, x2, y, "Telefono:", texto(f, "fcl_telefono"));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Trabajo:", texto(f, "fcl_lugar_trabajo"));
    par(s, x2, y, "Direccion:", texto(f, "fcl_direccion_trabajo"));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Tel. Trabajo:", texto(f, "fcl_telefono_trabajo"));
    par(s, x2, y, "Puesto:", texto(f, "fcl_puesto"));
    y += report::kAltoFilaAmplia;
    par(s, 0, y, "Salario:", monto(f, "fcl_sueldo", "#,0.00"));
    par(s, x2, y, "Tiempo:", texto(f, "fcl_tiempo_empresa"));
    y += report::kAltoFilaAmplia + 4;

    // The clause takes 15 plus a gap of 2, and y moves only when it is printed, so without it the
    // signatures sit 17 higher. Wrapping and stretching let a longer company name lengthen the
    // text.
    if (autorizacionBuro) {
        s.add(report::ElementKind::Memo, "memAutorizacion")
            .setText(ClausulaBuroCredito(texto(h.compania, "cia_descripcion")))
            .at(0, y)
            .size(ancho, 15)
            .setWordWrap(true)
            .setStretch(true);
        y += 17;
    }
    y += 12;
    const QStringList firmas = {"Comprador (a)", "Esposo(a)", "Codeudor"};
    // The width is shared out by the number of signatures, with 4 left free at both ends of each
    // rule. With a width of 198 each gets 66, and the rules run 4 to 62, 70 to 128 and 136 to 194.
    const double paso = ancho / firmas.size();
    for (int i = 0; i < firmas.size(); ++i) {
        s.line(i * paso + 4, y, (i + 1) * paso - 4, y);
        s.label(firmas[i]).at(i * paso, y + 1).size(paso, report::kAltoFilaAmplia).alignCenter();
    }
    y += report::kAltoFilaAmplia + 14;
    // The second row has two signatures, each centred in half of the width, with the rule 10 short
    // of both ends.
    for (int i = 0; i < 2; ++i) {
        const double x = i * x2;
        s.line(x + 10, y, x + x2 - 10, y);
        s.label(i == 0 ? "Revisado por" : "Aprobado por")
            .at(x, y + 1)
            .size(x2, report::kAltoFilaAmplia)
            .alignCenter();
    }
    // The last captions start at y + 1 and are one row high, which leaves 1 free at the bottom.
    // Anything added below them has to raise this height.
    s.setHeight(y + report::kAltoFilaAmplia + 2);
    return r;
}
