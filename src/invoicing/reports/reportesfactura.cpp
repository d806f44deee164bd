/*
 * Turns the rows of an invoice, one per line, into a report in one of several layouts: a narrow
 * roll, a letter page or a boxed statement; a separate entry point builds the receipt for the
 * initial payment. The layout builders take headings, customer and totals from the first row and
 * fix them as labels, while detail fields, group sums and print callbacks follow the rows. Paper
 * height, document name and data are applied afterwards in one place for the invoice layouts.
 * Shared blocks create named elements that later steps look up and rewrite, so a block has to run
 * before the code that adjusts it, and renaming an element means changing those lookups too.
 */
#include "invoicing/reports/reportesfactura.h"

#include <algorithm>

#include "core/cuotasplan.h"
#include "core/simbolomoneda.h"
#include "core/textos.h"
#include "invoicing/reports/piezasreporte.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

namespace {

// Trims the parts and drops the blank ones before joining, so no separator is left dangling: "A",
// " " and "B" joined with ", " give "A, B".
QString unirNoVacios(const QStringList& partes, const QString& sep)
{
    QStringList r;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) r << p.trimmed();
    return r.join(sep);
}

// The issuer's RNC a fiscal invoice carries: the company's, as saved in its master; the
// location's only where the company has none.
QString rncEmisor(const db::Row& h)
{
    const QString cia = h.str("cia_rnc").trimmed();
    return cia.isEmpty() ? h.str("loc_rnc").trimmed() : cia;
}

// Company and location headings; pre-printed stationery (tdo_ind_encabezados "N") hides them.
// A document with a fiscal number carries its issuer's RNC.
void encabezadoEmpresa(report::Band& b, const db::Row& h, const TextosFactura& t, double w)
{
    // Just the value "N" hides the headings; a blank or any other value shows them. Hidden
    // elements still exist in the band, which lets model 10 at the point of sale make them visible
    // again by name.
    const bool ver = h.str("tdo_ind_encabezados").trimmed() != "N";
    b.label(h.str("cia_descripcion"), "lblcia_descripcion").at(0, 0).size(w, 6).setFont("Arial", 12)
        .bold().alignCenter().setVisible(ver && t.locIndicador);
    b.label(h.str("loc_direccion"), "lblloc_direccion").at(0, 6).size(w, 4.5).alignCenter().setVisible(ver);
    // Without a fiscal number the location's RNC is printed and the company's is not considered;
    // with one, rncEmisor puts the company's first.
    const QString rnc = t.conNcf ? rncEmisor(h) : h.str("loc_rnc").trimmed();
    b.label(unirNoVacios({h.str("loc_telefono").isEmpty() ? QString() : "Tel.: " + h.str("loc_telefono"),
                          h.str("loc_fax").isEmpty() ? QString() : "Fax: " + h.str("loc_fax"),
                          rnc.isEmpty() ? QString() : "RNC: " + rnc},
                         "   "),
            "lblloc_telefono")
        .at(0, 10.5).size(w, 4.5).alignCenter().setVisible(ver);
}

void datosDocumento(report::Band& b, const db::Row& h, const TextosFactura& t, double x, double y)
{
    // The shared piece takes up 14 below y, its last line starting at 9.5 with a height of 4.5.
    // The fiscal number, its description and the reprint mark continue from there at 14, 18.5 and
    // 23.
    piezas::DatosDocumento(b, h.str("tdo_descripcion"), h.str("fac_codigo"), h.date("fac_fecha"), x, y);
    b.label(t.conNcf ? "NCF: " + h.str("fac_ncf") : QString(), "lblNCF").at(x, y + 14).size(70, 4.5)
        .setVisible(t.conNcf);
    b.label(t.conNcf ? t.ncfDescripcion : QString(), "lblncf_descripcion").at(x, y + 18.5).size(70, 4.5)
        .setVisible(t.conNcf);
    b.label("ReImpresion", "lblreimpresion").at(x, y + 23).size(40, 4.5).bold().setVisible(t.reimpresion);
}

// Name, identification, address and telephones: y is where the block starts.
void bloqueCliente(report::Band& b, const BloqueCliente& c, const db::Row& h, double y, double w)
{
    // These names are the handles by which the variants for other models replace the texts later.
    // The five lines of 4.5 make the block 22.5 high, which is why the seller's line in the page
    // layouts can start at 23.
    b.label("CLIENTE: " + h.str("clt_codigo").trimmed() + "  " + c.nombre, "lblclt_nombres")
        .at(0, y).size(w, 4.5).bold();
    b.label(c.rncCedula, "lblrnccedula").at(0, y + 4.5).size(w, 4.5);
    b.label(c.direccion, "memDireccion").at(0, y + 9).size(w, 4.5);
    b.label(c.telefonos, "lblClt_Telefonos").at(0, y + 13.5).size(w, 4.5);
    b.label(c.contacto.isEmpty() ? QString() : "Contacto: " + c.contacto, "memContacto")
        .at(0, y + 18).size(w, 4.5);
}

void totales(report::Band& b, const db::Row& h, const TextosFactura& t, double x, double y,
             const QString& sufijo, QStringList rotulos = {})
{
    // The figures are the totals saved on the invoice, not sums of the printed lines. An empty
    // rotulos selects captions with the currency symbol; a list passed in must hold four entries,
    // since the loop reads that many. sufijo ends the element names and has to be included when
    // looking one of them up.
    const QString m = SimboloMoneda(t.moneda);
    if (rotulos.isEmpty()) rotulos = {"SubTotal " + m, "Descuento " + m, "Itbis " + m, "Total " + m};
    const QStringList cols = {"fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto"};
    const QStringList nombres = {"lblsubtotal", "lblDescuento", "lblitbis", "lbltotal"};
    for (int i = 0; i < 4; ++i) {
        b.label(rotulos[i], nombres[i] + sufijo).at(x, y + i * 4.5).size(35, 4.5).bold();
        b.label(piezas::Monto(h.dbl(cols[i])), "val_" + cols[i] + sufijo).at(x + 36, y + i * 4.5).size(30, 4.5)
            .alignRight();
    }
}

// The financing block of the model-1 footer: initial, instalments and what remains.
double bloqueFinanciamiento(report::Band& b, const db::Row& p, double y, bool restante = true,
                            bool puntoVenta = false)
{
    // Returns the y after the last row printed, so a caller can go on below it; an empty plan
    // prints nothing and hands y back unchanged.
    if (p.isEmpty()) return y;
    // Prints one caption and value and moves y down by 4.5. It changes the function's own y by
    // reference, so skipped rows leave no gap.
    auto fila = [&](const QString& rotulo, const QString& valor, const QString& nombre) {
        b.label(rotulo, "lbl" + nombre).at(0, y).size(40, 4.5).bold();
        b.label(valor, "val" + nombre).at(41, y).size(60, 4.5);
        y += 4.5;
    };
    // The row appears when either the initial payment or the advance is above zero and shows their
    // sum: 500 and 200 print as 700.00.
    const double inicial = p.dbl("fac_inicial") + p.dbl("fac_anticipo");
    if (num::compararMontos(p.dbl("fac_inicial"), 0) > 0 || num::compararMontos(p.dbl("fac_anticipo"), 0) > 0)
        fila("Inicial:", piezas::Monto(inicial), "Inicial");
    // A count of instalments, not an amount; the point of sale prints it like the amounts.
    fila("Cuotas:", puntoVenta ? piezas::Monto(p.dbl("fac_cuotas")) : num::formatear(p.dbl("fac_cuotas"), "#,0"),
         "Cuotas");
    fila(puntoVenta ? "Monto Cuotas:" : "Valor Cuotas:", piezas::Monto(p.dbl("fac_monto_cuotas")), "ValorCuotas");
    // The last instalment takes the cents the others left: printed apart when it differs, so the
    // page adds up to what the customer owes.
    const QList<double> cuotas =
        MontosCuotas(p.dbl("fac_restante"), p.toInt("fac_cuotas") + p.toInt("fac_gracia"));
    // The split covers the instalments plus the grace ones. The row is printed when the first
    // computed instalment equals the saved amount and the last one differs: if 100.00 splits into
    // 33.33, 33.33 and 33.34 and the saved amount is 33.33, it shows 33.34. When the first does
    // not match, the computed split does not describe the saved plan and is left out.
    if (cuotas.size() > 1 && num::compararMontos(cuotas.first(), p.dbl("fac_monto_cuotas")) == 0 &&
        num::compararMontos(cuotas.last(), cuotas.first()) != 0)
        fila("Ultima Cuota:", piezas::Monto(cuotas.last()), "UltimaCuota");
    // This branch returns by itself, so the restante argument has no effect at the point of sale:
    // the remaining amount is printed in any case.
    if (puntoVenta) {
        // The point of sale's footer: the instalments, what remains, then the two amounts
        // still owed on the initial payment, without their dates.
        fila("Restante:", piezas::Monto(p.dbl("fac_restante")), "Restante");
        if (num::compararMontos(p.dbl("fac_completivo_inicial"), 0) > 0)
            fila("Completivo Inicial:", piezas::Monto(p.dbl("fac_completivo_inicial")), "Completivo");
        if (num::compararMontos(p.dbl("fac_inicial_no_pagado"), 0) > 0)
            fila("Inicial no Pagado:", piezas::Monto(p.dbl("fac_inicial_no_pagado")), "NoPagado");
        return y;
    }
    if (num::compararMontos(p.dbl("fac_completivo_inicial"), 0) > 0)
        fila("Completivo Inicial:",
             piezas::Monto(p.dbl("fac_completivo_inicial")) + "  D/F: " +
                 p.date("fac_vence_completivo").toString("dd/MM/yyyy"),
             "Completivo");
    if (num::compararMontos(p.dbl("fac_inicial_no_pagado"), 0) > 0)
        fila("Inicial no Pagado:",
             piezas::Monto(p.dbl("fac_inicial_no_pagado")) + "  D/F: " +
                 p.date("fac_vence_inicial_npag").toString("dd/MM/yyyy"),
             "NoPagado");
    // A caller that words the remaining amount differently passes false and prints its own row at
    // the returned y, as the interest variant of model 1 does.
    if (restante) fila("Restante:", piezas::Monto(p.dbl("fac_restante")), "Restante");
    return y;
}

// "Esta Factura", the five age columns and "Total", each figure under its heading.
void bloqueBalance(report::Band& b, const BalanceAntiguedad& bal, double y, double w,
                   const QString& sufijo)
{
    b.label("Su cuenta presenta un balance por pagar segun el siguiente detalle:", "lblMsgBalance" + sufijo)
        .at(0, y).size(w, 4.5);
    const QStringList titulos = {"Esta Factura", "30 dias", "60 dias", "90 dias", "120 dias",
                                 "Mas de 120 dias", "Total"};
    const QStringList nombres = {"lblfactura", "lbl30dias", "lbl60dias", "lbl90dias", "lbl120dias",
                                 "lblmas120dias", "lblBalance"};
    // Titles, names and values are matched by index over seven columns, so bal.bandas has to
    // supply five figures between this invoice's amount and the total. Adding an age band means
    // extending both lists, the divisor and the loop.
    QList<double> valores = {bal.estaFactura};
    for (double v : bal.bandas) valores << v;
    valores << bal.total();
    const double ancho = w / 7;
    for (int i = 0; i < 7; ++i) {
        b.label(titulos[i], "tit" + nombres[i] + sufijo).at(i * ancho, y + 5).size(ancho, 4.5).alignCenter().bold();
        b.label(piezas::Monto(valores[i]), nombres[i] + sufijo).at(i * ancho, y + 9.5).size(ancho, 4.5).alignCenter();
    }
}

// A band as tall as what it holds, with a margin under its lowest element.
void alAltoDelContenido(report::Band& b, double margen)
{
    // Takes the lowest bottom edge among the band's elements, hidden ones included, so it has to
    // run after the last element is added. Four totals starting at y 1 end at 19, and with a
    // margin of 1 the band becomes 20 high.
    double fondo = 0;
    for (const auto& e : b.elements()) fondo = std::max(fondo, e->y() + e->height());
    b.setHeight(fondo + margen);
}

// A long invoice leaves the first page without its footer, which would crowd its lines.
void pieSoloSiCabe(report::Report& r, report::Band& pie, bool cabe)
{
    // The decision is taken again for each page: with cabe false, page 1 hides the footer and
    // later pages show it. The callback keeps plain pointers to the report and its band, which
    // live as long as the report that holds the callback.
    report::Report* rp = &r;
    report::Band* b = &pie;
    pie.onBeforePrint([rp, b, cabe] { b->setVisible(rp->pageNumber() != 1 || cabe); });
}

bool conLogo(const db::Row& h)
{
    return h.str("tdo_ind_logo").trimmed() == "S";
}

// Model 11 shows either the location's logo or its name, address, telephones and RNC.
void logoOUbicacion(report::Band& cab, const db::Row& h, double w)
{
    // Needs the company headings and the type's message already in the band, as it looks them up
    // by name. The message moves from 15 to 19.5 to free its place for the location's description,
    // and the band grows to 25 to hold it. With the logo, the four text elements are hidden and
    // the image takes the corner.
    const bool logo = conLogo(h);
    cab.label(h.str("loc_descripcion"), "lblloc_descripcion11").at(0, 15).size(w, 4.5).alignCenter();
    cab.element("lbltdo_msg_encabezado")->at(0, 19.5);
    cab.setHeight(25);
    for (const char* e : {"lblcia_descripcion", "lblloc_direccion", "lblloc_telefono", "lblloc_descripcion11"})
        if (logo) cab.element(e)->setVisible(false);
    if (logo) cab.image("ppImage11").setImageFile(h.str("loc_logo").trimmed()).at(0, 0).size(40, 20);
}

// Model 11's address: its first 60 characters on the block's line, the rest with the place's
// description on a second line; the sector line under the document's data (from xDerecha, ySector),
// and the telephones as this layout words them.
void direccionEnDosLineas(report::Band& b, const BloqueCliente& cli, const db::Row& h, double y, double w,
                          double xDerecha, double ySector)
{
    // Address, description and telephone come from the cl_ columns first and fall back on clt_,
    // the reverse of BloqueDeCliente. This function therefore overwrites the texts which that
    // block had put in the band.
    QString dir = h.str("cl_direccion").trimmed();
    if (dir.isEmpty()) dir = h.str("clt_direccion").trimmed();
    QString desc = h.str("cl_descripcion").trimmed();
    if (desc.isEmpty()) desc = h.str("clt_descripcion").trimmed();
    b.element("memDireccion")->setText(dir.left(60));
    // A 75-character address prints 60 characters above and 15 here. The cut is by count, so it
    // can fall inside a word; for 60 characters or fewer the remainder is empty and the second
    // line holds at most the description.
    const QString resto = dir.mid(60);
    b.label(desc.isEmpty() ? resto : resto + "  " + desc, "memDireccion2").at(0, y).size(w, 4.5);
    b.label(cli.lineaSector(true), "lblSector11").at(xDerecha, ySector).size(70, 4.5);
    QString tel = h.str("cl_telefono").trimmed();
    if (tel.isEmpty()) tel = h.str("clt_telefono").trimmed();
    QString telefonos = tel.isEmpty() ? QString() : "Teléfono:  " + tel;
    if (!h.str("cl_celular").trimmed().isEmpty()) telefonos += " Celular: " + h.str("cl_celular").trimmed();
    if (!h.str("cl_fax").trimmed().isEmpty()) telefonos += " Fax: " + h.str("cl_fax").trimmed();
    // Without a telephone, the mobile or fax text would start with a space, which the final trim
    // removes.
    b.element("lblClt_Telefonos")->setText(telefonos.trimmed());
}

// The point of sale's model 1 customer block. A cash sale prints its walk-in buyer: the
// address's first 60 characters, the rest on a second line, and the telephone. A credit sale
// prints its customer: identity, contact, the address split the same way with the customer's
// description after the rest, the telephones and the sector line (in the right-hand column).
// Pre-printed stationery (tdo_ind_encabezados "N") leaves out the identity and the contact.
void clienteModelo1Pvta(report::Band& b, const db::Row& h, const TextosFactura& t, double y2, double w,
                        double xDerecha)
{
    const bool encabezados = h.str("tdo_ind_encabezados").trimmed() != "N";
    b.element("lblclt_nombres")->setText("CLIENTE: " + h.str("clt_codigo").trimmed() + "  " + t.cliente.trimmed());
    // These strings start empty and are written back to the elements at the end whichever branch
    // runs. A cash sale thereby clears the identity and contact that bloqueCliente had filled in,
    // and one without a buyer row clears address and telephone as well.
    QString direccion, resto, telefonos, identidad, contacto, sector;
    if (h.str("tdo_afecta_cxc").trimmed() != "S") {
        if (!t.contado.isEmpty()) {
            const QString d = t.contado.str("clt_direccion").trimmed();
            direccion = d.left(60);
            resto = d.mid(60);
            telefonos = "Teléfono:   " + t.contado.str("clt_telefono").trimmed();
        }
    } else {
        const QString rnc = h.str("cl_rnc").trimmed(), cedula = h.str("cl_cedula").trimmed();
        // One identification is printed at most: the RNC when there is one, otherwise the cedula.
        identidad = !rnc.isEmpty() ? "RNC: " + rnc : !cedula.isEmpty() ? "CEDULA: " + cedula : QString();
        contacto = h.str("cl_contacto").trimmed();
        const QString d = h.str("cl_direccion").trimmed();
        direccion = d.left(60);
        resto = d.mid(60);
        const QString desc = h.str("cl_descripcion").trimmed();
        if (!desc.isEmpty()) resto += "  " + desc;
        QStringList tel;
        if (!h.str("cl_telefono").trimmed().isEmpty()) tel << "Teléfono:   " + h.str("cl_telefono").trimmed();
        if (!h.str("cl_celular").trimmed().isEmpty()) tel << "Celular: " + h.str("cl_celular").trimmed();
        if (!h.str("cl_fax").trimmed().isEmpty()) tel << "Fax: " + h.str("cl_fax").trimmed();
        telefonos = tel.join("  ");
        const bool provincia = !h.str("cl_pro_codigo").trimmed().isEmpty();
        // The sector needs both a province and a sector code. A null cl_sector with both codes
        // present means that no description came with them, and the notice is printed in its
        // place. With a province but no sector code, the line holds the province alone.
        if (provincia && !h.str("cl_sec_codigo").trimmed().isEmpty())
            sector = h.isNull("cl_sector") ? QStringLiteral("Sector no valido.") : h.str("cl_sector").trimmed();
        if (provincia) sector = unirNoVacios({sector, h.str("cl_provincia")}, ", ");
    }
    b.element("lblrnccedula")->setText(identidad).setVisible(encabezados);
    b.element("memContacto")->setText(contacto.isEmpty() ? QString() : "Contacto: " + contacto).setVisible(encabezados);
    b.element("memDireccion")->setText(direccion);
    b.label(resto, "memDireccion2").at(0, y2).size(w, 4.5);
    // Under the document's data, so the block ends with the address's second line.
    b.label(sector, "lblclt_sector").at(xDerecha, y2).size(70, 4.5);
    b.element("lblClt_Telefonos")->setText(telefonos);
}

// Model 10 at the point of sale: the customer's address, description and telephone as they
// stand (the walk-in buyer's on a cash sale), an empty RNC and the contact caption.
void clienteModelo10Pvta(report::Band& b, const db::Row& h, const TextosFactura& t, double w)
{
    const bool credito = h.str("tdo_afecta_cxc").trimmed() == "S";
    // The row and the column prefix are chosen together: a credit sale reads cl_direccion from the
    // invoice row, a cash sale clt_direccion from the buyer's row. Mixing them would ask a row for
    // the other's columns. The isEmpty checks below cover a cash sale that has no buyer row.
    const db::Row& o = credito ? h : t.contado;
    const QString p = credito ? QStringLiteral("cl_") : QStringLiteral("clt_");
    b.element("lblclt_nombres")->setText("CLIENTE: " + h.str("clt_codigo").trimmed() + "  " + t.cliente.trimmed());
    b.element("lblrnccedula")->setText("RNC:");
    b.element("memDireccion")->setText(o.isEmpty() ? QString() : o.str(p + "direccion").trimmed());
    b.element("lblClt_Telefonos")->setText(o.isEmpty() ? QString() : o.str(p + "telefono").trimmed());
    b.element("memContacto")->setText("Contacto:");
    b.label(o.isEmpty() ? QString() : o.str(p + "descripcion").trimmed(), "lblclt_descripcion10")
        .at(0, 36.5).size(w, 4.5);
}

// Lays out the narrow roll. filas must not be empty, which CrearReporteFactura checks before
// calling; the header labels and the totals come from the first row.
std::unique_ptr<report::Report> puntoVenta(const QList<db::Row>& filas, const TextosFactura& t)
{
    const db::Row h = filas.first();
    auto r = std::make_unique<report::Report>("rPuntoVenta");
    r->page().setSize(88.9, 279.4);
    r->page().setMargins(6.35, 6.35, 0, 6.35);
    r->setShowPrintDialog(false);
    // The usable width is written by hand and not read from the page, so a change of paper width
    // or margins has to be carried over here.
    const double w = 76.2;
    auto& cab = r->pageHeader().setHeight(58);
    cab.label(h.str("cia_descripcion"), "lblcia").at(0, 0).size(w, 5).bold().alignCenter();
    cab.label(h.str("loc_direccion"), "lbldir").at(0, 5).size(w, 4).alignCenter();
    cab.label(h.str("loc_telefono"), "lbltel").at(0, 9).size(w, 4).alignCenter();
    cab.label(h.str("cia_slogan"), "lblslogan").at(0, 13).size(w, 4).alignCenter();
    cab.label(t.conNcf ? "RNC: " + rncEmisor(h) : QString(), "lblrnc2").at(0, 17).size(w, 4).alignCenter();
    cab.label(h.str("tdo_descripcion"), "lbltdo").at(0, 21).size(w, 4.5).alignCenter().underline(!t.conNcf);
    cab.label("Numero: " + h.str("fac_codigo"), "lblnumero").at(0, 26).size(w, 4);
    cab.label("Fecha: " + h.date("fac_fecha").toString("dd/MM/yyyy"), "lblfecha").at(0, 30).size(40, 4);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(45, 30).size(31, 4).alignRight();
    cab.label("Vendedor: " + t.vendedor, "lblvendedor").at(0, 34).size(w, 4);
    cab.label(t.conNcf ? "NCF: " + h.str("fac_ncf") : QString(), "lblNCF2").at(0, 38).size(w, 4);
    cab.label(t.conNcf ? t.ncfDescripcion : QString(), "lblcf").at(0, 42).size(w, 4).setVisible(t.conNcf);
    cab.label("Cliente: " + t.cliente, "lblclt_nombre_cliente").at(0, 46).size(w, 4);
    cab.label(t.conNcf && !t.rncCliente.isEmpty() ? "RNC: " + t.rncCliente : QString(), "lblrncpv")
        .at(0, 50).size(w, 4).setVisible(t.conNcf);
    // The customer's saved address and telephone replace the ones on the invoice only for a credit
    // sale with the option on; a cash sale keeps the invoice's own in either case.
    const bool maestro = t.rolloClienteMaestro && h.str("tdo_afecta_cxc").trimmed() == "S";
    cab.label(maestro ? h.str("cl_direccion") : h.str("clt_direccion"), "lblDireccionPV").at(0, 54).size(w, 4);
    // The next free position, moved on by the optional lines: 58, plus 4 for the telephone line
    // and 8 for the two truck lines, gives up to 70. The band's final height is set from it, so
    // the rows below start right after whatever was printed.
    double yCab = 58;
    if (t.rolloClienteMaestro) {
        const QString tel = maestro ? h.str("cl_telefono").trimmed() : h.str("clt_telefono").trimmed();
        cab.label(tel.isEmpty() ? QString() : "Telefono: " + tel, "lblTelefonoPV").at(0, yCab).size(w, 4);
        yCab += 4;
    }
    if (t.conPlaca) {
        cab.label("Placa: " + t.placa.trimmed(), "lblPlacaPV").at(0, yCab).size(w, 4);
        cab.label(t.medio.trimmed(), "lblMedioPV").at(0, yCab + 4).size(w, 4);
        yCab += 8;
    }
    cab.setHeight(yCab);

    auto& g = r->addGroup("grpFactura", "fac_codigo");
    auto& gh = g.header().setHeight(9);
    gh.line(0, 0.5, w, 0.5, "lin1");
    // The three titles are a single text held in place by spaces, while the fields below start at
    // fixed positions 0, 22 and 48. Moving a field or changing the font means spacing this text
    // again.
    gh.label("Cantidad        Precio              Importe", "lblColumnas").at(0, 2).size(w, 4);
    gh.line(0, 7, w, 7, "lin2");
    auto& d = r->detail().setHeight(8.5);
    d.field("art_descripcion", "fldDescripcion").at(0, 0).size(w, 4);
    d.field("dfa_cantidad", "fldCantidad").setFormat(report::kMascaraCantidad).at(0, 4).size(20, 4).alignRight();
    // The roll prints dfa_precio_itbis as the price, whereas the letter pages in this program
    // print dfa_precio or, when interest is disclosed, dfa_precio_sin_interes.
    d.field("dfa_precio_itbis", "fldPrecio").setFormat(report::kMascaraMonto).at(22, 4).size(25, 4).alignRight();
    d.field("dfa_neto", "fldNeto").setFormat(report::kMascaraMonto).at(48, 4).size(28, 4).alignRight();

    auto& gf = g.footer().setHeight(40);
    const QStringList rot = {"Sub Total", "Descuento", "Impuestos", "Total", "Valor Pagado", "Valor Devuelto"};
    const QStringList col = {"fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto",
                             "fac_monto_recibido", "fac_monto_devuelto"};
    // The six rows start at 1 and end at 27.5, which leaves room for the two plan lines at 29 and
    // 33.5 inside the footer's 40. A seventh row would run into them.
    for (int i = 0; i < rot.size(); ++i) {
        gf.label(rot[i], "lbl" + col[i]).at(10, 1 + i * 4.5).size(30, 4);
        gf.label(piezas::Monto(h.dbl(col[i])), "val" + col[i]).at(42, 1 + i * 4.5).size(34, 4).alignRight();
    }
    if (!t.plan.isEmpty()) {
        if (num::compararMontos(t.plan.dbl("fac_inicial"), 0) > 0)
            gf.label("Inicial: " + piezas::Monto(t.plan.dbl("fac_inicial")), "lblInicial").at(0, 29).size(w, 4);
        gf.label("Restante: " + piezas::Monto(t.plan.dbl("fac_restante")), "lblRestante").at(0, 33.5).size(w, 4);
    }
    r->summary().setHeight(10).label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 1).size(w, 8)
        .setWordWrap(true).alignCenter();
    return r;
}

// Builds models 1, 10 and 11 on one skeleton. The general blocks are placed first and then
// rewritten by the special cases, so when several apply the later step wins. marcar is used by
// model 1 and ignored by the other two.
std::unique_ptr<report::Report> pagina(SalidaFactura s, const QList<db::Row>& filas,
                                       const TextosFactura& t, std::function<void()> marcar)
{
    const db::Row h = filas.first();
    const QString nombre = s == SalidaFactura::Pagina1 ? "ppReport1" : s == SalidaFactura::Pagina10 ? "ppReport10" : "ppReport11";
    auto r = std::make_unique<report::Report>(nombre);
    r->page().letter();
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();
    const BloqueCliente cli = BloqueDeCliente(h, t.cliente);

    // The point of sale's own blocks of models 1 and 10.
    const bool pv1 = t.puntoVenta && s == SalidaFactura::Pagina1;
    const bool pv10 = t.puntoVenta && s == SalidaFactura::Pagina10;
    // Model 1 at the point of sale needs 4.5 more for the expiry date of the fiscal number, which
    // is printed at 19.5 and ends at 24.
    auto& cab = r->pageHeader().setHeight(pv1 ? 24.5 : 20);
    encabezadoEmpresa(cab, h, t, w);
    cab.label(h.str("tdo_msg_encabezado"), "lbltdo_msg_encabezado").at(0, 15).size(w, 4.5).alignCenter();
    if (pv1 && h.date("div_vence_ncf").isValid())
        cab.label("VENCE NCF: " + h.date("div_vence_ncf").toString("dd/MM/yyyy"), "lbldiv_vence_ncf")
            .at(w - 60, 19.5).size(60, 4.5).alignRight();
    if (pv10) {
        // Model 10 shows the location whatever the type says about pre-printed stationery.
        cab.element("lblcia_descripcion")->setVisible(t.locIndicador);
        cab.element("lblloc_direccion")->setVisible(true);
        cab.element("lblloc_telefono")->setVisible(true);
    }
    // An empty std::function tests false, so no callback is installed when the caller has nothing
    // to mark.
    if (s == SalidaFactura::Pagina1 && marcar) {
        report::Report* rp = r.get();
        // The flag is shared so that it outlives this function and is the same one in any copy of
        // the callback. Headers produced for the preview do not call marcar; the first one sent to
        // the printer does, and the headers of later pages find the flag set. It is set before the
        // call, so a failing marcar is not tried again by the next page.
        auto hecho = std::make_shared<bool>(false);
        cab.onBeforePrint([rp, marcar, hecho] {
            if (rp->device() == report::Device::Printer && !*hecho) {
                *hecho = true;
                marcar();
            }
        });
    }

    const bool modelo11 = s == SalidaFactura::Pagina11;
    if (modelo11) logoOUbicacion(cab, h, w);

    auto& g = r->addGroup("grpFactura", "fac_codigo");
    // Model 11 adds the address's second line under the customer and the "ArtIculos" caption
    // over its unit column; the point of sale's models 1 and 10 one line more. The column
    // titles close the band: a half-letter page has no room to spare.
    const double extraBase = modelo11 ? 7.5 : pv1 || pv10 ? 4.5 : 0;
    // Model 1 adds the truck's line over the columns.
    const bool placa1 = t.conPlaca && s == SalidaFactura::Pagina1;
    // Everything from the column rule down shifts by this amount. Model 1 at the point of sale
    // with a truck gets 4.5 + 5 = 9.5: the truck line is at 42, the rule at 47.5, the titles at
    // 49.5 and the band ends at 54.5. New lines above the rule have to be added here, or the
    // titles will overlap them.
    const double extra = extraBase + (placa1 ? 5 : 0);
    auto& gh = g.header().setHeight(45 + extra);
    if (placa1) {
        gh.label("Placa: " + t.placa.trimmed(), "lblPlaca").at(0, 37.5 + extraBase).size(45, 4.5).bold();
        gh.label(t.medio.trimmed(), "memMedio").at(46, 37.5 + extraBase).size(w - 46, 4.5);
    }
    // The document's data takes the right-hand 70 and the customer block stops 75 short of the
    // edge, leaving a gap of 5 between them.
    datosDocumento(gh, h, t, w - 70, 0);
    bloqueCliente(gh, cli, h, 0, w - 75);
    // The interest-disclosing model 1 prints neither the concept nor the delivery-note notice.
    const bool ti = s == SalidaFactura::Pagina1 && t.interes;
    const bool credito = h.str("tdo_afecta_cxc").trimmed() == "S";
    // The first matching case decides how a credit sale on model 1 words its customer. Disclosing
    // interest comes first and blanks the contact; then the master's data with sector and contact;
    // otherwise the general block stays, with the sector line joined to its address. Cash sales
    // keep what bloqueCliente printed.
    if (ti && credito) {
        const BloqueCliente m = BloqueClienteMaestro(h, t.cliente);
        gh.element("lblclt_nombres")->setText("CLIENTE: " + h.str("clt_codigo").trimmed() + "  " + m.nombre);
        gh.element("memDireccion")->setText(m.direccion);
        gh.element("lblClt_Telefonos")->setText(m.telefonos);
        gh.element("memContacto")->setText(QString());
    } else if (s == SalidaFactura::Pagina1 && credito && t.clienteMaestro) {
        const BloqueCliente m = BloqueClienteMaestro(h, t.cliente, true);
        gh.element("lblclt_nombres")->setText("CLIENTE: " + h.str("clt_codigo").trimmed() + "  " + m.nombre);
        gh.element("memDireccion")->setText(m.direccion);
        gh.element("lblClt_Telefonos")->setText(m.telefonos);
        gh.element("memContacto")->setText(m.contacto.isEmpty() ? QString() : "Contacto: " + m.contacto);
    } else if (s == SalidaFactura::Pagina1 && credito) {
        gh.element("memDireccion")->setText(unirNoVacios({cli.direccion, cli.lineaSector(true)}, ", "));
    }
    // Runs after the cases above and replaces the telephones they set. The interest variant and
    // the point of sale's model 1 are left out because they word their own customer data.
    if (t.identidadRncCed && s == SalidaFactura::Pagina1 && !ti && !pv1) {
        // A credit sale's telephones are the customer's own; a cash sale's the walk-in buyer's.
        QString telefonos;
        if (credito) {
            telefonos = BloqueClienteMaestro(h, t.cliente).telefonos;
        } else {
            QString tel = h.str("clt_telefono").trimmed();
            if (tel.isEmpty()) tel = h.str("cl_telefono").trimmed();
            if (!tel.isEmpty()) telefonos = "Teléfono:   " + tel;
        }
        gh.element("lblClt_Telefonos")->setText(telefonos);
        if (!credito) {
            // For a cash sale the identification is the first non-blank of the buyer's cedula, the
            // customer's RNC and the customer's cedula, under one caption that fits either kind.
            QString id = h.str("clt_cedula").trimmed();
            if (id.isEmpty()) id = h.str("cl_rnc").trimmed();
            if (id.isEmpty()) id = h.str("cl_cedula").trimmed();
            gh.element("lblrnccedula")->setText(id.isEmpty() ? QString() : "RNC/Ced.: " + id);
        }
    }
    // The second address line goes at 36.5, right under the concept or reference line that ends
    // there, and uses the extra height reserved for model 11.
    if (modelo11) direccionEnDosLineas(gh, cli, h, 36.5, w - 75, w - 70, 27.5);
    // Comes after the earlier customer cases on purpose: it rewrites name, identity, address,
    // telephones and contact, so at the point of sale its version is the one printed even if
    // clienteMaestro is set.
    if (pv1) {
        clienteModelo1Pvta(gh, h, t, 36.5, w - 75, w - 70);
        gh.label("Orden/Ref.: " + h.str("fac_codigo_referencia").trimmed(), "lblorden").at(w - 70, 27.5).size(70, 4.5);
    }
    // Like the model 1 variant, it replaces the general block's texts and adds a line at 36.5,
    // which the extra 4.5 of this layout makes room for.
    if (pv10) clienteModelo10Pvta(gh, h, t, w - 75);
    gh.label("Vendedor: " + t.vendedor, "lblvendedor").at(0, 23).size(90, 4.5);
    gh.label("Cond/Pgo.: " + h.str("cpa_descripcion"), "lblcondicion").at(0, 27.5).size(90, 4.5);
    // Model 1 uses this line for the concept and the others for the order reference. At the point
    // of sale, model 1 prints its reference in the right-hand column instead.
    if (!ti)
        gh.label(s == SalidaFactura::Pagina1 ? QString("CONCEPTO: " + h.str("fac_concepto"))
                                             : QString("Orden/Ref.: " + h.str("fac_codigo_referencia")),
                 "lblconcepto")
            .at(0, 32).size(w - 75, 4.5);
    if (!ti && s == SalidaFactura::Pagina1 && h.str("fac_delivery").trimmed() == "S")
        gh.label("ESTA FACTURA REQUIERE CONDUCE", "lblconduce").at(w - 70, 32).size(70, 4.5).bold();
    gh.line(0, 38 + extra, w, 38 + extra, "linColumnas");
    auto& d = r->detail().setHeight(4.5);
    // This is the base list; the conditions that follow extend it or replace it whole, and the
    // last one that applies wins. At the point of sale, model 1 therefore ends up with the unit
    // columns even when interest is disclosed. With the reference added, model 1 has eight
    // columns: 196 of width plus seven gaps of 1 make 203, so widening one means narrowing
    // another.
    QList<piezas::Columna> cols = {{"Codigo", "art_codigo", {}, 22, false},
                                   {"Descripcion", "art_descripcion", {}, 60, false},
                                   {t.labelCantidad, "dfa_cantidad", report::kMascaraCantidad, 16, true},
                                   {"UNM", "unm_descripcion", {}, 14, false},
                                   {"Precio", "dfa_precio", report::kMascaraMonto, 22, true},
                                   {"Itbis", "dfa_impuesto", report::kMascaraMonto, 20, true},
                                   {"Importe", "dfa_neto", report::kMascaraMonto, 24, true}};
    if (s == SalidaFactura::Pagina1) cols.insert(2, {"Referencia", "art_referencia", {}, 18, false});
    // Shows price and amount before interest. The dfaimporte column used here is the same one
    // added up in the group footer under "Importe:".
    if (ti)
        cols = {{"CODIGO", "art_codigo", {}, 22, false},
                {"DESCRIPCION", "art_descripcion", {}, 60, false},
                {"REFERENCIA", "art_referencia", {}, 18, false},
                {"UNIDAD", "unm_descripcion", {}, 16, false},
                {"CANT.", "dfa_cantidad", report::kMascaraCantidad, 16, true},
                {"PRECIO", "dfa_precio_sin_interes", report::kMascaraMonto, 24, true},
                {"IMPORTE", "dfaimporte", report::kMascaraMonto, 26, true}};
    if (modelo11) {
        // Model 11 names the unit under "ArtIculos"; a company that breaks lines down by unit
        // leaves the column out.
        cols = {{"Codigo", "art_codigo", {}, 22, false},
                {"Descripcion", "art_descripcion", {}, 52, false},
                {"Referencia", "art_referencia", {}, 18, false}};
        if (!t.desglozarUnm) cols.append({"Unidad", "unm_codigo", {}, 14, false});
        cols.append({{"Cantidad", "dfa_cantidad", report::kMascaraCantidadVendida, 16, true},
                     {"Precio", "dfa_precio", report::kMascaraMonto, 22, true},
                     {"Itbis", "dfa_impuesto", report::kMascaraMonto, 20, true},
                     {"Importe", "dfa_neto", report::kMascaraMonto, 24, true}});
        // The caption is placed by hand over the unit column: 22, 52 and 18 with three gaps of 1
        // put that column at 95. Changing one of those widths means moving the caption. At 33.5 +
        // extra it ends exactly on the column rule.
        if (!t.desglozarUnm)
            gh.label("ArtIculos", "lblArticulos11").at(95, 33.5 + extra).size(20, 4.5).bold();
    }
    if (t.puntoVenta && (s == SalidaFactura::Pagina1 || modelo11)) {
        // The point of sale's unit columns: the quantity, then with the unit breakdown the
        // base-unit quantity and the unit code, then the unit's description.
        const QString cantidad = t.labelCantidad.trimmed().isEmpty() ? QStringLiteral("Cantidad") : t.labelCantidad;
        // Replaces the list chosen above for models 1 and 11. The description drops from 58 to 44
        // when the two breakdown columns are added, giving back part of the width they take.
        cols = {{"Codigo", "art_codigo", {}, 22, false},
                {"Descripcion", "art_descripcion", {}, t.desglozarUnm ? 44.0 : 58.0, false},
                {"Referencia", "art_referencia", {}, 18, false},
                {cantidad, "dfa_cantidad", report::kMascaraCantidadVendida, 14, true}};
        // dfa_cantidad_base is not among the invoice's own columns: conCantidadBase adds it,
        // already formatted as text, which is why it has no format here. CrearReporteFactura adds
        // it under the same conditions, and the two must stay in step.
        if (t.desglozarUnm)
            cols.append({{t.labelCantDesglosada, "dfa_cantidad_base", {}, 16, true},
                         {"Unidad", "unm_codigo", {}, 12, false}});
        cols.append({{"UNM", "unm_descripcion", {}, 14, false},
                     {"Precio", "dfa_precio", report::kMascaraMonto, 22, true},
                     {"Itbis", "dfa_impuesto", report::kMascaraMonto, 20, true},
                     {"Importe", "dfa_neto", report::kMascaraMonto, 24, true}});
        // The caption was created only when units are not broken down, so the lookup is tested
        // before use. It is hidden because the unit columns it stood over have been replaced.
        if (modelo11 && gh.element("lblArticulos11")) gh.element("lblArticulos11")->setVisible(false);
        if (s == SalidaFactura::Pagina1) gh.element("dbttipodocumento")->underline(!t.conNcf);
    }
    if (pv10)
        cols = {{"Codigo", "art_codigo", {}, 24, false},
                {"Descripcion", "art_descripcion", {}, 80, false},
                {"Cantidad", "dfa_cantidad", report::kMascaraCantidadVendida, 18, true},
                {"Precio", "dfa_precio", report::kMascaraMonto, 22, true},
                {"Itbis", "dfa_impuesto", report::kMascaraMonto, 20, true},
                {"Importe", "dfa_neto", report::kMascaraMonto, 26, true}};
    // Creates titles and fields from the list as it finally stands, so further changes to the
    // columns belong before this call.
    piezas::Columnas(gh, 40 + extra, d, cols);
    if (s == SalidaFactura::Pagina1) {
        // A serial, when the line has one, prints instead of the comment.
        d.label({}, "memComentario").at(22, 4.5).size(120, 4.5).setVisible(false);
        report::Report* rp = r.get();
        report::Band* banda = &d;
        // One band serves all the lines, so text, visibility and height are set both ways on each
        // pass: 9 with a serial or comment, 4.5 without. Setting just the taller case would leave
        // the following lines with the space of the previous one.
        d.onBeforePrint([rp, banda] {
            report::Element* m = banda->element("memComentario");
            const QString serie = rp->str("sar_codigo").trimmed();
            const QString texto = serie.isEmpty() ? rp->str("dfa_comentario").trimmed() : "Serie: " + serie;
            m->setText(texto);
            m->setVisible(!texto.isEmpty());
            banda->setHeight(texto.isEmpty() ? 4.5 : 9);
        });
    }
    // Subtotals by article line sit inside the invoice group, and the sum starts again with each
    // lin_codigo. Rows must arrive ordered by that code, or the same line would print several
    // headers and partial sums. Model 11 leaves this group out whatever the option says.
    if (t.agruparLinea && s != SalidaFactura::Pagina11) {
        auto& gl = r->addGroup("grpLinea", "lin_codigo");
        gl.setKeepTogether(s == SalidaFactura::Pagina10);
        gl.header().setHeight(5).field("lin_descripcion", "fldLinea").at(0, 0).size(100, 4.5).bold();
        gl.footer().setHeight(5).calc(report::CalcKind::Sum, "dfa_neto", "calLinea")
            .setReset(report::ResetOn::Group, "grpLinea").setFormat(report::kMascaraMonto).at(w - 30, 0).size(30, 4.5)
            .alignRight();
    }

    auto& gf = g.footer();
    // Model 11's totals carry the suffix "11" in their names. The point of sale's model 10 passes
    // its own four captions; the others pass none and get those with the currency symbol.
    totales(gf, h, t, w - 70, 1, s == SalidaFactura::Pagina11 ? "11" : "",
            pv10 ? QStringList{"SubTotal US", "Descuento", "Itbis", "Total"} : QStringList{});
    // With a gross of 1,000, a discount of 100 and a tax of 162, the subtotal prints as 900.00
    // and, with the tax, gives the total of 1,062.00. The two discount elements are hidden, not
    // removed, so the rows below them keep their places.
    if (pv1 && !t.descuento) {
        // Without the discount pair the subtotal is the one after discount, so that the printed
        // lines still add up to the total.
        gf.element("lblDescuento")->setVisible(false);
        gf.element("val_fac_descuento")->setVisible(false);
        gf.element("val_fac_bruto")->setText(piezas::Monto(h.dbl("fac_bruto") - h.dbl("fac_descuento")));
    }
    if (ti) {
        // The lines' amounts before interest, and what is financed, with or without a plan.
        gf.label("Importe:", "lblImporte").at(w - 70, 19).size(35, 4.5).bold();
        // Takes the fifth row under the totals: four rows of 4.5 from y 1 end at 19. The reset on
        // the invoice group keeps one invoice's sum out of the next.
        gf.calc(report::CalcKind::Sum, "dfaimporte", "calImporte")
            .setReset(report::ResetOn::Group, "grpFactura").setFormat("#,0.00").at(w - 34, 19).size(30, 4.5)
            .alignRight();
        // The block leaves out its own remaining row and returns the next free y, where the
        // financed amount is printed under another caption. With no plan, y stays at 1 and the
        // caption is printed with an empty value.
        const double y = bloqueFinanciamiento(gf, t.plan, 1, false);
        gf.label("Monto Financiado:", "lblRestante").at(0, y).size(40, 4.5).bold();
        gf.label(t.plan.isEmpty() ? QString() : piezas::Monto(t.plan.dbl("fac_restante")), "valRestante")
            .at(41, y).size(60, 4.5);
    } else if (s == SalidaFactura::Pagina1) {
        bloqueFinanciamiento(gf, t.plan, 1, true, pv1);
    }
    // As tall as the totals or the financing block beside them: the totals of a short invoice
    // stay on its half-letter page.
    alAltoDelContenido(gf, 1);

    auto& pie = r->pageFooter().setHeight(17);
    // The third caption is the same for the three models because the user's name is printed above
    // it; a reordered list would put that name over another signature.
    const QStringList firmas = s == SalidaFactura::Pagina10
                                   ? QStringList{"Firma y Sello del Cliente", "Autorizado Por", "Realizado Por"}
                                   : s == SalidaFactura::Pagina11
                                         ? QStringList{"RECIBIDO POR", "APROBADO", "Realizado Por"}
                                         : QStringList{"Firma del Cliente", ti || t.firmaRevisado ? "Revisado por" : "Cajero",
                                                       "Realizado Por"};
    piezas::Firmas(pie, firmas, w, 5);
    // Repeats the slot width that Firmas computes for three captions, so the user's name is
    // centred over the last line. It takes 0 to 4.5, just above the lines drawn at 5.
    const double a = w / 3;
    pie.label(t.usuario, "lblUsuario").at(2 * a, 0).size(a, 4.5).alignCenter();
    pie.label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 11).size(w, 6).setWordWrap(true).alignCenter();
    if (s == SalidaFactura::Pagina11) {
        auto& sum = r->summary().setHeight(6);
        sum.label(" Ultima Linea ", "lblUltima").at(0, 0).size(w, 4.5).alignCenter();
        // The second logo needs a taller summary: it starts at 6 and ends at 26, inside the 28 set
        // here.
        if (conLogo(h)) {
            sum.setHeight(28);
            sum.image("ppImage11b").setImageFile(h.str("loc_logo").trimmed()).at(0, 6).size(40, 20);
        }
        // Up to 14 rows keep the signatures on the first page; from 15 on they are hidden there
        // and appear from the second page.
        pieSoloSiCabe(*r, pie, filas.size() < 15);
    }
    return r;
}

// Builds the two boxed statements. They share their elements but not the bands: in Estado0004 the
// customer and column titles sit in the page header and the totals in the page footer, so they
// belong to the page, while in Estado0001 they belong to the invoice group and print with its
// header and footer.
std::unique_ptr<report::Report> estado(SalidaFactura s, const QList<db::Row>& filas,
                                       const TextosFactura& t)
{
    const db::Row h = filas.first();
    const bool cuatro = s == SalidaFactura::Estado0004;
    auto r = std::make_unique<report::Report>(cuatro ? "formato0004" : "formato0001");
    r->page().letter();
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();
    const BloqueCliente cli = BloqueDeCliente(h, t.cliente);

    auto& cab = r->pageHeader().setHeight(cuatro ? 70 : 30);
    cab.box("boxMarco").at(0, 0).size(w, 28);
    // At the point of sale model 4 shows the location's logo whatever the type says.
    const bool logo = h.str("tdo_ind_logo").trimmed() == "S" || (cuatro && (t.puntoVenta || t.logoSiempre0004));
    // Needs the switch and a file name: with a blank loc_logo no image is created and that space
    // stays empty.
    if (logo && !h.str("loc_logo").trimmed().isEmpty())
        cab.image("ppimage0001").setImageFile(h.str("loc_logo").trimmed()).at(2, 2).size(40, 20);
    cab.label(h.str("loc_direccion"), "memDireccionLoc").at(45, 2).size(80, 4.5);
    cab.label("Tel: " + h.str("loc_telefono") + "  Fax: " + h.str("loc_fax"), "lblTelLoc").at(45, 6.5).size(80, 4.5);
    cab.label("RNC: " + rncEmisor(h), "lblRncLoc").at(45, 11).size(80, 4.5);
    cab.label("Email: " + h.str("cia_email"), "lblcia_email0001").at(45, 15.5).size(80, 4.5);
    cab.label(h.str("tdo_descripcion"), "lbltdo").at(w - 70, 2).size(68, 5).bold();
    cab.label("Número: " + h.str("fac_codigo"), "lblNumero").at(w - 70, 7).size(68, 4.5);
    cab.label("Fecha: " + h.date("fac_fecha").toString("dd/MM/yyyy"), "lblFecha").at(w - 70, 11.5).size(68, 4.5);
    cab.label("NCF: " + h.str("fac_ncf"), "lblfac_ncf0001").at(w - 70, 16).size(68, 4.5);

    auto& g = r->addGroup("grpFactura", "fac_codigo");
    // Not kept together: model 4's group starts at the top of the first page, where that moves
    // nothing.
    report::Band& bCliente = cuatro ? cab : g.header();
    // In the page header the customer block starts at 30, below the frame that ends at 28; in the
    // group header it starts at the top. The positions that follow are relative to this value so
    // both versions share the code.
    const double yc = cuatro ? 30 : 0;
    if (!cuatro) g.header().setHeight(40);
    bloqueCliente(bCliente, cli, h, yc, w - 80);
    // The statements word the customer's telephone their own way: no mobile.
    const QString telCliente = h.str("cl_telefono").trimmed().isEmpty() ? h.str("clt_telefono").trimmed()
                                                                        : h.str("cl_telefono").trimmed();
    // Replaces the text that bloqueCliente had just set. The customer's saved telephone goes first
    // and the one on the invoice is the fallback, the opposite order to BloqueDeCliente, and the
    // fax is printed even without a telephone.
    bCliente.element("lblClt_Telefonos")
        ->setText(unirNoVacios({telCliente.isEmpty() ? QString() : "Tel: " + telCliente,
                                h.str("cl_fax").trimmed().isEmpty() ? QString() : "Fax: " + h.str("cl_fax").trimmed()},
                               "  "));
    bCliente.label("E-Mail: " + h.str("cl_email"), "lblclt_email").at(w - 78, yc).size(78, 4.5);
    bCliente.label("Cond/Pgo.: " + h.str("cpa_descripcion"), "lblcondicion").at(w - 78, yc + 4.5).size(78, 4.5);
    bCliente.label(h.str("fac_concepto"), "lblconcepto").at(w - 78, yc + 9).size(78, 4.5);
    if (cuatro) bCliente.label("Vendedor: " + t.vendedor, "lblvendedor0004").at(w - 78, yc + 13.5).size(78, 4.5);
    // The statement of model 4 names the province after the sector; model 3 the sector alone.
    bCliente.label(cli.lineaSector(cuatro), "lblsector").at(w - 78, yc + 18).size(78, 4.5);
    report::Band& bCols = cuatro ? cab : g.header();
    auto& d = r->detail().setHeight(5);
    d.box("boxLinea").at(0, 0).size(w, 5).setPen(0.1);
    if (cuatro) {
        // From the 24th line of a page on, each line is ruled in a box of its own: the page's
        // footer no longer has room beside them. Decided where the line lands, since a line
        // laid out at the foot of a page may open the next one.
        d.box("sDetalle").at(0, 0).size(w, 5).setPen(0.4).setPrintWhenPlaced(
            [](const report::Placement& at) { return at.row >= 24; });
    }
    // The titles end at 62.5 in the page header of 70, or at 32.5 in the group header of 40, which
    // leaves some space before the first line.
    piezas::Columnas(bCols, yc + 28, d,
             {{"Codigo", "art_codigo", {}, 24, false},
              {"Descripcion", "art_descripcion", {}, 70, false},
              {"Cantidad", "dfa_cantidad", report::kMascaraCantidad, 20, true},
              {"Precio", "dfa_precio", report::kMascaraMonto, 24, true},
              {"Itbis", "dfa_impuesto", report::kMascaraMonto, 22, true},
              {"Importe", "dfa_neto", report::kMascaraMonto, 30, true}});

    report::Band& bTot = cuatro ? r->pageFooter() : g.footer();
    bTot.setHeight(cuatro ? 52 : 46);
    // The statements print no discount line: their subtotal is the one after discount, so that
    // subtotal and tax add up to the total.
    const QStringList rot = {"Subtotal", "Itbis", "Total a Pagar"};
    // These names serve to name the elements, while the figures come from montos by index. The
    // element valfac_bruto therefore shows the gross less the discount, not the stored gross.
    const QStringList col = {"fac_bruto", "fac_impuesto", "fac_neto"};
    // A gross of 1,000 with a discount of 100, a tax of 162 and a net of 1,062 prints 900.00,
    // 162.00 and 1,062.00.
    const double montos[] = {h.dbl("fac_bruto") - h.dbl("fac_descuento"), h.dbl("fac_impuesto"),
                             h.dbl("fac_neto")};
    for (int i = 0; i < 3; ++i) {
        bTot.label(rot[i], "lbl" + col[i]).at(w - 70, 2 + i * 4.5).size(35, 4.5).bold();
        bTot.label(piezas::Monto(montos[i]), "val" + col[i]).at(w - 34, 2 + i * 4.5).size(34, 4.5).alignRight();
    }
    bTot.line(5, 12, 65, 12, "linAutorizado");
    bTot.label("Autorizado Por", "lblAutorizado").at(5, 13).size(60, 4.5).alignCenter();
    bTot.line(75, 12, 135, 12, "linRecibido");
    bTot.label("Recibido Por", "lblRecibido").at(75, 13).size(60, 4.5).alignCenter();
    // The balance block runs from 20 to 34, below the signature captions that end at 17.5 and
    // above the footer message at 40 in the version that prints it here.
    bloqueBalance(bTot, t.balance, 20, w, cuatro ? "0004" : "");
    // The totals are in this page footer, so with more than 23 rows they are missing from the
    // first page and appear from the second. The limit goes with the line boxes above, which begin
    // at row 24.
    if (cuatro) pieSoloSiCabe(*r, bTot, filas.size() <= 23);
    if (cuatro)
        bTot.label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 40).size(w, 8).setWordWrap(true).alignCenter();
    else
        r->summary().setHeight(10).label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 1).size(w, 8)
            .setWordWrap(true).alignCenter();
    return r;
}

// The rows with each line's quantity in the article's base unit ("dfa_cantidad_base", formatted;
// empty when the unit has no conversion to that base).
QList<db::Row> conCantidadBase(const QList<db::Row>& filas, const QHash<QString, double>& factores)
{
    // Copies the rows with one more value each, leaving the originals untouched. The new name is
    // appended last and so is the value, which keeps them matched; the column list is built once
    // and shared by the copies. The empty case returns first because the names are read from the
    // first row.
    if (filas.isEmpty()) return filas;
    QStringList nombres = filas.first().columnNames();
    nombres << QStringLiteral("dfa_cantidad_base");
    auto columnas = std::make_shared<const db::Columns>(nombres);
    QList<db::Row> r;
    for (const db::Row& f : filas) {
        QVariantList v = f.values();
        // Factors are looked up by article and unit code, trimmed and joined with "|", so the
        // map's keys must be built the same way. A quantity of 3 with a factor of 12 becomes 36; a
        // missing factor gives an empty text and not a zero.
        const auto it = factores.constFind(f.str("art_codigo").trimmed() + "|" + f.str("unm_codigo").trimmed());
        v << (it == factores.cend() ? QString() : num::formatearCantidad(f.dbl("dfa_cantidad") * it.value()));
        r << db::Row(columnas, v);
    }
    return r;
}

}  // namespace

// Gathers the customer's texts preferring what was saved on the sale (clt_ columns) and using the
// customer's record (cl_ columns) where that is blank, for nickname, cedula, address and
// telephone. The RNC, contact, sector and province come from the record alone. The name is the one
// on screen, or the sale's if that is blank.
BloqueCliente BloqueDeCliente(const db::Row& h, const QString& nombrePantalla)
{
    BloqueCliente b;
    QString apodo = h.str("clt_apodo").trimmed();
    if (apodo.isEmpty()) apodo = h.str("cl_apodo").trimmed();
    b.nombre = nombrePantalla.trimmed();
    if (b.nombre.isEmpty()) b.nombre = h.str("clt_nombres").trimmed();
    if (!apodo.isEmpty()) b.nombre += " (" + apodo + ")";
    const QString rnc = h.str("cl_rnc").trimmed();
    QString cedula = h.str("cl_cedula").trimmed();
    if (cedula.isEmpty()) cedula = h.str("clt_cedula").trimmed();
    b.rncCedula = !rnc.isEmpty() ? "RNC: " + rnc : !cedula.isEmpty() ? "CEDULA: " + cedula : QString();
    QString dir = h.str("clt_direccion").trimmed();
    if (dir.isEmpty()) dir = h.str("cl_direccion").trimmed();
    const QString desc = h.str("clt_descripcion").trimmed();
    b.direccion = desc.isEmpty() ? dir : dir + ", " + desc;
    QString tel = h.str("clt_telefono").trimmed();
    if (tel.isEmpty()) tel = h.str("cl_telefono").trimmed();
    // Mobile and fax are added to a telephone; without one in either source the whole text stays
    // empty.
    if (!tel.isEmpty()) {
        b.telefonos = "Teléfono: " + tel;
        if (!h.str("cl_celular").trimmed().isEmpty()) b.telefonos += "  Celular: " + h.str("cl_celular").trimmed();
        if (!h.str("cl_fax").trimmed().isEmpty()) b.telefonos += "  Fax: " + h.str("cl_fax").trimmed();
    }
    b.contacto = h.str("cl_contacto").trimmed();
    const bool provincia = !h.str("cl_pro_codigo").trimmed().isEmpty();
    // The sector is kept only with both codes present, and the province only with its own code, so
    // a description without its code is not printed.
    if (provincia && !h.str("cl_sec_codigo").trimmed().isEmpty()) b.sector = h.str("cl_sector").trimmed();
    if (provincia) b.provincia = h.str("cl_provincia").trimmed();
    return b;
}

// The counterpart that words the customer from the cl_ columns, with the sale's name as fallback
// when the screen's is blank. rncCedula is left empty, and contact and sector too unless conSector
// is set, so callers must not copy those fields over texts they want to keep.
BloqueCliente BloqueClienteMaestro(const db::Row& h, const QString& nombrePantalla, bool conSector)
{
    BloqueCliente b;
    b.nombre = nombrePantalla.trimmed();
    if (b.nombre.isEmpty()) b.nombre = h.str("clt_nombres").trimmed();
    // Added once per print: the name on screen never carries the nickname.
    const QString apodo = h.str("cl_apodo").trimmed();
    if (!apodo.isEmpty()) b.nombre += " (" + apodo + ")";
    b.direccion = h.str("cl_direccion").trimmed() + ", " + h.str("cl_descripcion").trimmed();
    if (conSector) {
        b.contacto = h.str("cl_contacto").trimmed();
        // The address grows in a fixed order: address, description, sector, province. With both
        // codes but a null sector description, the notice takes the sector's place inside the
        // address as well.
        if (!h.str("cl_pro_codigo").trimmed().isEmpty() && !h.str("cl_sec_codigo").trimmed().isEmpty()) {
            b.sector = h.isNull("cl_sector") ? QStringLiteral("Sector no valido.") : h.str("cl_sector").trimmed();
            b.direccion += ", " + b.sector;
        }
    }
    if (!h.str("cl_pro_codigo").trimmed().isEmpty()) {
        b.provincia = h.str("cl_provincia").trimmed();
        b.direccion += ", " + b.provincia;
    }
    const QString tel = h.str("cl_telefono").trimmed();
    if (!tel.isEmpty()) {
        b.telefonos = "Teléfono:   " + tel;
        if (!h.str("cl_celular").trimmed().isEmpty()) b.telefonos += "  Celular: " + h.str("cl_celular").trimmed();
        if (!h.str("cl_fax").trimmed().isEmpty()) b.telefonos += "  Fax: " + h.str("cl_fax").trimmed();
    }
    return b;
}

QString BloqueCliente::lineaSector(bool conProvincia) const
{
    // Without the province an empty text is passed, which the join drops; a blank sector with a
    // province gives the province with no leading comma.
    return unirNoVacios({sector, conProvincia ? provincia : QString()}, ", ");
}

// Chooses the layout and then applies what the layouts have in common. The caller owns the result
// and has to allow for a null one.
std::unique_ptr<report::Report> CrearReporteFactura(SalidaFactura salida,
                                                    const QList<db::Row>& filas,
                                                    const TextosFactura& t, double altoPapel,
                                                    std::function<void()> marcarImpresa)
{
    // The builders read the first row without checking, so an empty list is turned away here with
    // a null report.
    if (filas.isEmpty()) return nullptr;
    std::unique_ptr<report::Report> r;
    switch (salida) {
    case SalidaFactura::PuntoVenta: r = puntoVenta(filas, t); break;
    case SalidaFactura::Pagina1:
    case SalidaFactura::Pagina10:
    case SalidaFactura::Pagina11: r = pagina(salida, filas, t, std::move(marcarImpresa)); break;
    case SalidaFactura::Estado0001:
    case SalidaFactura::Estado0004: r = estado(salida, filas, t); break;
    default: return nullptr;
    }
    // Comes after the builder because that is where the page is set up. Just the height is
    // replaced and the layout's own width is kept; zero or less leaves the paper as it was.
    if (altoPapel > 0) r->page().setSize(r->page().paperWidth, altoPapel);
    r->setDocumentName(filas.first().str("tdo_descripcion").trimmed() + " " + filas.first().str("fac_codigo"));
    // Repeats the condition under which pagina prints the base-unit column. If only one of the two
    // changed, that field would be printed without data or computed for nothing.
    const bool base = t.puntoVenta && t.desglozarUnm &&
                      (salida == SalidaFactura::Pagina1 || salida == SalidaFactura::Pagina11);
    r->setData(report::Data::fromRows(base ? conCantidadBase(filas, t.factorBase) : filas));
    return r;
}

// Builds the receipt for the initial payment in one of three forms. The simple one is tested first
// and so wins over the point of sale's; the rest get the general one. An empty list gives a null
// report. The amount, in words and in figures, is fac_inicial of the first row.
std::unique_ptr<report::Report> CrearReciboPago(const QList<db::Row>& filas, const TextosRecibo& t)
{
    if (filas.isEmpty()) return nullptr;
    const db::Row h = filas.first();
    auto r = std::make_unique<report::Report>(t.simple ? "repRecibo" : "ppReport2");
    r->page().halfLetter();
    r->page().setMargins(6.35);
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();
    const double inicial = h.dbl("fac_inicial");
    const QString letras = ConvertirMontoALetras(inicial, true);
    const QString fac = h.str("fac_codigo");
    auto& cab = r->pageHeader().setHeight(t.simple ? 62 : 78);
    // The simple form prints the company's heading whatever encabezados says; the others follow
    // it, and they also need locIndicador to show the company's name.
    const bool empresa = t.encabezados || t.simple;
    cab.label(h.str("cia_descripcion"), "lblcia").at(0, 0).size(w, 6).bold().alignCenter()
        .setVisible(empresa && (t.simple || t.locIndicador));
    cab.label(h.str("loc_descripcion"), "lblloc").at(0, 6).size(w, 4.5).alignCenter().setVisible(empresa);
    cab.label(h.str("loc_direccion"), "lbldir").at(0, 10.5).size(w, 4.5).alignCenter().setVisible(empresa);
    cab.label("Telefono: " + h.str("loc_telefono") + (t.simple ? QString() : "   Fax: " + h.str("loc_fax")), "lbltel")
        .at(0, 15).size(w, 4.5).alignCenter().setVisible(empresa);
    cab.label("Fecha: " + h.date("fac_fecha").toString("dd/MM/yyyy"), "lblfecha").at(w - 60, 21).size(60, 4.5);
    if (t.simple) {
        cab.label("Hemos recibido de : " + h.str("clt_nombres"), "lblcliente").at(0, 27).size(w, 4.5);
        cab.label("Cedula: " + h.str("clt_cedula") + "   Telefono: " + h.str("clt_telefono"), "lblcedula")
            .at(0, 32).size(w, 4.5);
        cab.label("la suma de : " + letras, "lblletras").at(0, 37).size(w, 4.5);
        cab.label("RD$ " + piezas::Monto(inicial), "lblmonto").at(0, 42).size(w, 4.5).bold();
        cab.label("Por concepto de : Pago de inicial para la factura No. " + fac, "lblConcepto")
            .at(0, 47).size(w, 4.5);
        // The simple form has no detail fields. The group is there to carry the cashier's
        // signature in its footer, kept together with the rest.
        auto& g = r->addGroup("grpFactura", "fac_codigo");
        g.setKeepTogether(true);
        auto& pie = g.footer().setHeight(14);
        pie.line(w / 2 - 40, 8, w / 2 + 40, 8, "linFirma").setPen(0.2);
        pie.label("Firma del Cajero(a)", "lblFirma").at(w / 2 - 40, 9).size(80, 4.5).alignCenter();
    } else if (t.puntoVenta) {
        // The point of sale's receipt of income: who paid, the amount in words and in figures,
        // and the initial payment's line between the invoice's amount and what remains.
        cab.setHeight(68);
        cab.label("RECIBO DE INGRESO", "lbltitulo").at(0, 21).size(100, 5).bold();
        cab.label("Numero: " + h.str("cxc_codigo"), "lblnumero").at(w - 60, 26).size(60, 4.5);
        cab.label("Codigo: " + h.str("clt_codigo").trimmed(), "lblcodigo").at(0, 26).size(100, 4.5);
        cab.label("Hemos recibido de: " + h.str("clt_nombres"), "lblcliente").at(0, 31).size(w, 4.5);
        cab.label("la suma de: " + letras, "lblletras").at(0, 36).size(w - 62, 4.5);
        cab.label("RD$ " + piezas::Monto(inicial), "lblmonto").at(w - 60, 36).size(60, 4.5).bold();
        cab.label("Concepto: Pago de inicial para la factura No. " + fac + " de fecha " + t.fechaFactura,
                  "lblConcepto")
            .at(0, 41).size(w, 4.5);
        cab.label("Cedula: " + h.str("clt_cedula") + "   Telefono: " + h.str("clt_telefono"), "lblcedula")
            .at(0, 46).size(w, 4.5);
        cab.label("Dirección: " + h.str("clt_direccion"), "lbldireccion").at(0, 51).size(w, 4.5);
        cab.label("Factura Numero: " + fac, "lblfactura").at(0, 56).size(w, 4.5);
        auto& d = r->detail().setHeight(5);
        // The titles start at 63 and end at 67.5, inside the header's 68. Ten columns take 190
        // plus nine gaps of 1, 199 in all, so there is little width left for another.
        piezas::Columnas(cab, 63, d,
                 {{"DOC.", "tdo_codigo", {}, 14, false}, {"NUM.", "fac_codigo", {}, 18, false},
                  {"PAG.", "pag", {}, 12, false}, {"INTERES", "interes", {}, 17, true},
                  {"CARGO", "cargo", {}, 15, true}, {"V. PAG.", "fac_inicial", report::kMascaraMonto, 22, true},
                  {"V. FACT.", "fac_neto", report::kMascaraMonto, 22, true}, {"COBRADO", "cobrado", report::kMascaraMonto, 22, true},
                  {"DESCUENTO", "descuento", {}, 26, true}, {"PENDIENTE", "fac_restante", report::kMascaraMonto, 22, true}});
        // The columns pag, interes, cargo, descuento and cobrado get their content from functions
        // set here and not from the row: a fixed "INI", three blanks and the amount collected.
        // They are found by the "fld_" names that Columnas gives them, so this has to follow that
        // call.
        d.element("fld_pag")->setValue([] { return QVariant(QStringLiteral("INI")); });
        for (const char* vacia : {"fld_interes", "fld_cargo", "fld_descuento"})
            d.element(vacia)->setValue([] { return QVariant(QString()); });
        report::Report* rp = r.get();
        // The amount collected is the initial payment of the current row, so it repeats the "V.
        // PAG." column. The plain pointer stays valid because the report owns the element that
        // calls it.
        d.element("fld_cobrado")->setValue([rp] { return rp->value("fac_inicial"); });
        auto& pie = r->pageFooter().setHeight(20);
        pie.label(t.usuario, "lblusuariorecibo").at(5, 2).size(70, 4.5).alignCenter();
        pie.line(5, 7, 75, 7, "linCajero");
        pie.label("Cajero(a)", "lblCajero").at(5, 8).size(70, 4.5).alignCenter();
        pie.line(w - 75, 7, w - 5, 7, "linCliente");
        pie.label("Cliente", "lblClienteFirma").at(w - 75, 8).size(70, 4.5).alignCenter();
    } else {
        cab.label(h.str("tdo_descripcion"), "lbltdo").at(0, 21).size(100, 5).bold();
        cab.label(h.str("tdo_msg_encabezado"), "lblmsg").at(0, 26).size(w, 4.5);
        cab.label("Numero: " + h.str("cxc_codigo"), "lblnumero").at(w - 60, 26).size(60, 4.5);
        cab.label("Cliente: " + h.str("clt_codigo").trimmed() + "  " + h.str("clt_nombres"), "lblcliente")
            .at(0, 31).size(w, 4.5);
        cab.label("Cedula: " + h.str("clt_cedula") + "   Telefono: " + h.str("clt_telefono"), "lblcedula")
            .at(0, 36).size(w, 4.5);
        cab.label("Dirección: " + h.str("clt_direccion"), "lbldireccion").at(0, 41).size(w, 4.5);
        cab.label("la suma de: " + letras + "   RD$ " + piezas::Monto(inicial), "lblletras").at(0, 46).size(w, 4.5);
        cab.label("Concepto: Pago de inicial para la factura No. " + fac + " de fecha " + t.fechaFactura,
                  "lblConcepto")
            .at(0, 51).size(w, 4.5);
        cab.label("Fecha Imp:", "lblFechaImp").at(w - 60, 56).size(20, 4.5);
        cab.system(report::SystemValue::PrintDate, "sysFecha").at(w - 40, 56).size(40, 4.5);
        auto& d = r->detail().setHeight(5);
        piezas::Columnas(cab, 70, d,
                 {{"TIPO", "tdo_codigo", {}, 20, false}, {"FACTURA", "fac_codigo", {}, 25, false},
                  {"PAG.", "pag", {}, 20, false}, {"MONTO FACTURA", "fac_neto", report::kMascaraMonto, 35, true},
                  {"VALOR RECIBIDO", "fac_inicial", report::kMascaraMonto, 35, true},
                  {"PENDIENTE", "fac_restante", report::kMascaraMonto, 35, true}});
        // As in the point of sale's form, the payment kind is a fixed text supplied by a function
        // in place of the row's value.
        d.element("fld_pag")->setValue([] { return QVariant(QStringLiteral("INICIAL")); });
        auto& pie = r->pageFooter().setHeight(20);
        pie.label(t.usuario, "lblusuariorecibo").at(5, 2).size(70, 4.5).alignCenter();
        pie.line(5, 7, 75, 7, "linCajero");
        pie.label("Cajero(a)", "lblCajero").at(5, 8).size(70, 4.5).alignCenter();
        pie.line(w - 75, 7, w - 5, 7, "linCliente");
        pie.label("Cliente", "lblClienteFirma").at(w - 75, 8).size(70, 4.5).alignCenter();
        pie.label(h.str("tdo_msg_pie_pagina"), "lblPie").at(0, 14).size(w, 5).alignCenter();
    }
    r->setDocumentName("Recibo " + fac);
    // The detail prints once per row passed in, while the labels above were fixed from the first
    // row; the rows are therefore expected to concern the same invoice.
    r->setData(report::Data::fromRows(filas));
    return r;
}
