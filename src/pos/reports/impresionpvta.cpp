/*
 * Reads a point-of-sale document, posts it first when its type requires that, and prints it in one
 * of several forms. LeerDocumentoPvta collects everything the tickets need into one DocumentoPvta,
 * so the ticket builders work from that value and the options without touching the database. The
 * printing functions then send the built ticket to a port or a report, or hand the document to the
 * fiscal printer. The text and memo tickets mark the invoice as printed only after their output
 * succeeded. The company and location come from the globals gs_cia_codigo and gs_loc_codigo, which
 * must be set before a document is read or marked.
 */
#include "pos/reports/impresionpvta.h"

#include <QDir>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/recibos.h"
#include "fiscal/recibos_comun.h"
#include "invoicing/posteofactura.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/devices/port.h"
#include "platform/report/report.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace pvta {

namespace {

// The three padding helpers differ only in the third argument of RellenarTexto, which selects the
// alignment: 0, 1 and 2 for centro, derecha and izquierda.
QString centro(int n, const QString& x)
{
    return RellenarTexto(' ', x, 0, n);
}
QString derecha(int n, const QString& x)
{
    return RellenarTexto(' ', x, 1, n);
}
QString izquierda(int n, const QString& x)
{
    return RellenarTexto(' ', x, 2, n);
}
QString monto(double v, const char* mascara = "###,##0.00")
{
    return num::formatear(v, QString::fromLatin1(mascara));
}
// Flag columns hold text: "S", "s" and " S " count as yes, and anything else, an empty value
// included, as no.
bool si(const QString& x)
{
    return x.trimmed().toUpper() == "S";
}

// The customer as a ticket prints it. memo: the walk-in row's id replaces the customer's.
struct ClienteTicket {
    QString nombre, direccion, telefono, id;
};
// The assignments run from weakest to strongest source: clt_rnc, then clt_cedula when filled, then
// the walk-in row when the invoice has one. Name, address and telephone of that row replace the
// customer's even when they are blank.
ClienteTicket clienteTicket(const FacturaImpresion& f, bool memo)
{
    ClienteTicket r{f.clt_nombres, f.clt_direccion, f.clt_telefono, {}};
    if (!f.clt_rnc.trimmed().isEmpty()) r.id = f.clt_rnc;
    if (!f.clt_cedula.trimmed().isEmpty()) r.id = f.clt_cedula;
    if (f.contado) {
        r.nombre = f.contado->clt_nombres;
        r.direccion = f.contado->clt_direccion;
        r.telefono = f.contado->clt_telefono;
        // With a customer id of 111 and a walk-in id of 222, the memo ticket prints 222 and the
        // other tickets print 111. Without memo the walk-in id only fills a gap.
        if (memo || r.id.trimmed().isEmpty()) r.id = f.contado->clt_cedula;
    }
    return r;
}

// Both the document type and the location option must be on. The builders use this one answer for
// the refusal when the NCF description is absent and for the NCF block itself, so the two cannot
// disagree.
bool fiscal(const DocumentoPvta& d, const OpcionesTicketPvta& o)
{
    return si(d.f.tdo_ind_ncf) && o.locIndNcf;
}

// A ticket that prints the company's RNC names who issues it above it: the company's name,
// unless the ticket's heading printed it already. Empty when no line is due.
std::optional<QString> nombreSobreRnc(const FacturaImpresion& f, bool conRnc, bool nombreImpreso)
{
    if (!conRnc || nombreImpreso) return std::nullopt;
    return f.cia_descripcion;
}

}  // namespace

QString DocumentoPvta::venceNcf() const
{
    // An invalid date gives an empty text, which the builders test in order to drop the expiry
    // line.
    return div_vence_ncf.isValid() ? div_vence_ncf.toString("dd/MM/yyyy") : QString();
}

QString DocumentoPvta::textoAnticipos() const
{
    // Advances whose amount is not above zero are skipped, so the text can be empty even when the
    // list is not. Each part reads like "AN-15: " followed by the amount and two spaces that
    // separate it from the next.
    QString r;
    for (const AnticipoTicketPvta& a : anticipos)
        if (num::compararMontos(a.monto, 0) > 0)
            r += a.tdo_codigo.trimmed() + "-" + QString::number(a.cxc_codigo) + ": " +
                 monto(a.monto, "#,0.00") + "  ";
    return r;
}

std::optional<DocumentoPvta> LeerDocumentoPvta(db::Connection& c, const QString& tdo_codigo,
                                               qint64 fac_codigo)
{
    // Normalised once, so that the invoice, its extra columns and its advances are all looked up
    // with the same type code.
    const QString tdo = tdo_codigo.trimmed().toUpper();
    std::optional<FacturaImpresion> f =
        LeerFacturaImpresion(c, gs_cia_codigo, gs_loc_codigo, tdo, fac_codigo);
    if (!f) return std::nullopt;
    DocumentoPvta d;
    d.f = std::move(*f);
    db::Query q(c);
    // Every other table is left joined, so an invoice whose division, customer or payment terms
    // row is absent can still be read. No row here means the invoice itself was not found.
    q.sql("select f.fac_estado, f.hora_add, f.cpa_codigo, l.loc_descripcion, l.loc_ind_ncf,")
        .sql("       dv.div_vence_ncf, cl.clt_paga_itbis, cp.cpa_dias,")
        .sql("       t.tdo_formato_impresion, t.tdo_modelo_impresion, t.tdo_formato,")
        .sql("       t.tdo_afecta_cxc, t.tdo_autorizar, t.tdo_ind_logo, t.tdo_vista_previa")
        .sql("  from facturas f")
        .sql("  left join localidades l on l.cia_codigo = f.cia_codigo and l.loc_codigo = f.loc_codigo")
        .sql("  left join divisiones dv on dv.cia_codigo = l.cia_codigo and dv.div_codigo = l.div_codigo")
        .sql("  left join clientes cl on cl.cia_codigo = f.cia_codigo and cl.clt_codigo = f.clt_codigo")
        .sql("  left join condiciones_pago cp")
        .sql("    on cp.cia_codigo = f.cia_codigo and cp.cpa_codigo = f.cpa_codigo")
        .sql("  left join tipos_documentos t on t.cia_codigo = f.cia_codigo and t.tdo_codigo = f.tdo_codigo")
        .sql(" where f.cia_codigo = :cia and f.loc_codigo = :loc and f.tdo_codigo = :tdo")
        .sql("   and f.fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo)
        .open();
    if (q.isEmpty()) return std::nullopt;
    d.fac_estado = q.str("fac_estado").trimmed();
    d.hora_add = q.str("hora_add").trimmed();
    d.cpa_codigo = q.str("cpa_codigo").trimmed();
    d.cpa_dias = q.toInt("cpa_dias");
    d.loc_descripcion = q.str("loc_descripcion");
    d.loc_ind_ncf = si(q.str("loc_ind_ncf"));
    // A null leaves the date invalid, the state that venceNcf turns into an empty text.
    if (!q.isNull("div_vence_ncf")) d.div_vence_ncf = q.date("div_vence_ncf");
    d.clt_paga_itbis = q.str("clt_paga_itbis").trimmed();
    d.tdo_formato_impresion = q.str("tdo_formato_impresion").trimmed();
    d.tdo_modelo_impresion = q.str("tdo_modelo_impresion").trimmed();
    d.tdo_formato = q.str("tdo_formato").trimmed();
    d.tdo_afecta_cxc = q.str("tdo_afecta_cxc").trimmed();
    d.tdo_autorizar = q.str("tdo_autorizar").trimmed();
    d.tdo_ind_logo = q.str("tdo_ind_logo").trimmed();
    d.tdo_vista_previa = q.str("tdo_vista_previa").trimmed();

    db::Query a(c);
    a.sql("select tdo_codigo, cxc_codigo, ana_monto from anticipo_aplicado")
        .sql(" where cia_codigo = :cia and tdo_codigo_referencia = :tdo")
        .sql("   and cxc_codigo_referencia = :fac")
        .sql(" order by loc_codigo, tdo_codigo, cxc_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac_codigo)
        .open();
    // Every applied advance is kept here whatever its amount; textoAnticipos does the filtering.
    for (const db::Row& r : a.rows())
        d.anticipos << AnticipoTicketPvta{r.str("tdo_codigo").trimmed(), r.integer("cxc_codigo"),
                                          r.dbl("ana_monto")};
    return d;
}

DocumentoPvta PrepararImpresionPvta(db::Connection& c, const QString& tdo_codigo,
                                    const QString& numero, const PosteoFactura& posteo)
{
    const QString tdo = tdo_codigo.trimmed().toUpper();
    // Type and number are checked before any query, each with its own message.
    if (tdo.isEmpty()) throw Rechazo(kImpresionSinTipo);
    if (numero.trimmed().isEmpty()) throw Rechazo(kImpresionSinNumero);
    bool ok = false;
    // toLongLong accepts only a text that is a number as a whole, so "12A" is refused as not found
    // rather than read as 12.
    const qint64 fac = numero.trimmed().toLongLong(&ok);
    if (!ok) throw Rechazo(kImpresionNoEncontrada);
    std::optional<DocumentoPvta> d = LeerDocumentoPvta(c, tdo, fac);
    if (!d) throw Rechazo(kImpresionNoEncontrada);
    // Posting on print happens only for types that ask for authorisation and only while the
    // invoice is in state "P"; any other document is returned as read.
    if (si(d->tdo_autorizar) && d->fac_estado == "P") {
        try {
            db::Transaction t(c);
            // Read again under the transaction: another till may have posted it meanwhile.
            db::Query e(c, "select fac_estado from facturas where cia_codigo = :cia"
                           " and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac");
            e.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("tdo", tdo).bind("fac", fac);
            e.open();
            if (!e.isEmpty() && e.str("fac_estado").trimmed() == "P") {
                // A posting function given by the caller takes the place of ActualizarFactura.
                // Either one runs inside the transaction opened above, after the state has been
                // confirmed.
                if (posteo)
                    posteo(c, tdo, fac);
                else
                    ActualizarFactura(c, tdo, fac);
            }
            // Also reached when the state was no longer "P"; nothing was posted here then, and
            // printing goes on with the document as it now stands.
            t.commit();
        } catch (const db::Error& e) {
            // The database error is turned into a refusal whose text says that posting on print
            // failed, followed by the cause.
            throw Rechazo(kPosteoAlImprimir + e.text());
        }
        // The copy read earlier predates the posting, so the ticket must be built from a fresh
        // read.
        d = LeerDocumentoPvta(c, tdo, fac);
        if (!d) throw Rechazo(kImpresionNoEncontrada);
    }
    return *d;
}

// Builds the whole ticket in memory, with the margin in front of nearly every line. The refusals
// come before the first line is added, so a refused document yields no partial ticket.
devices::CommandStream TicketTextoPvta(const DocumentoPvta& d, const OpcionesTicketPvta& o)
{
    const FacturaImpresion& f = d.f;
    const QString& M = o.margen;
    const bool ncf = fiscal(d, o);
    // The description is dereferenced in the NCF block below, so its presence must be settled
    // here.
    if (ncf && !f.ncf_descripcion) throw Rechazo(kNcfNoEncontradoPvta);
    for (const PagoFacturaImpresion& p : f.pagos)
        if (!p.existe) throw Rechazo(kFormaPagoNoEncontradaPvta);
    const ClienteTicket cl = clienteTicket(f, false);
    // Chooses the unit price and line amount shown: those with tax for a customer flagged as
    // paying it, those without for the rest.
    const bool conItbis = si(d.clt_paga_itbis);
    const QString guiones(32, '-');

    devices::CommandStream s;
    const bool encabezado = si(f.tdo_ind_encabezados);
    if (encabezado) {
        // The issuer's name and slogan head the ticket only when the location is flagged for NCF;
        // otherwise the location's own name does.
        if (d.loc_ind_ncf)
            s.line(M + centro(32, f.cia_descripcion)).line(M + centro(32, f.cia_slogan));
        else
            s.line(M + centro(32, d.loc_descripcion));
        const int largo = static_cast<int>(f.loc_direccion.trimmed().size());
        s.line(M + centro(32, f.loc_direccion));
        // The address continues in pieces of 32: one of 70 characters adds a second piece from
        // position 32 and a third with the last 6.
        s.lineIf(largo > 32, M + centro(32, f.loc_direccion.mid(32, 32)));
        s.lineIf(largo > 64, M + centro(32, f.loc_direccion.mid(64, 32)));
        s.line(M + centro(32, f.loc_telefono));
    }
    // The heading printed the company's name only if headings are on and the location is flagged
    // for NCF; in the other cases the name is still due above the RNC.
    if (const auto nombre = nombreSobreRnc(f, ncf, encabezado && d.loc_ind_ncf))
        s.line(M + centro(32, *nombre));
    s.lineIf(ncf, M + centro(33, "RNC:" + f.cia_rnc));
    s.line(" ").line(M + centro(33, f.tdo_descripcion));
    s.line(M + "Numero: " + QString::number(f.fac_codigo));
    s.line(M + "Fecha.: " + f.fac_fecha.toString("dd/MM/yyyy") + "  " + d.hora_add);
    if (ncf) {
        s.line(M + "NCF...: " + f.fac_ncf).line(M + *f.ncf_descripcion);
        // The division's expiry only when it has one: a bare caption says nothing.
        s.lineIf(!d.venceNcf().trimmed().isEmpty(), M + "VENCE NCF: " + d.venceNcf());
        s.line(M + " ");
        s.line(M + "Cliente: " + cl.nombre);
        s.lineIf(!cl.id.trimmed().isEmpty(), M + "RNC...: " + cl.id);
    } else {
        s.line(M + "Cliente: " + cl.nombre);
    }
    s.lineIf(!cl.direccion.trimmed().isEmpty(), M + cl.direccion.left(33));
    s.lineIf(!cl.telefono.trimmed().isEmpty(), M + QString("Telefono: " + cl.telefono).left(40));
    s.line(M + "Vendedor: " + f.ven_nombre.value_or(QString()).left(40));
    s.line(M + "Caja: " + f.caj_codigo.trimmed());
    s.line(M + guiones).line(M + "Cantidad       Precio    Importe").line(M + guiones);
    for (const LineaFacturaImpresion& x : f.lineas) {
        s.line(M + x.art_descripcion.left(33));
        s.lineIf(x.art_descripcion.size() > 33, M + x.art_descripcion.mid(33, 33));
        // The line's stored figures: with the tax shown, its stored net and the discount it
        // took; without, its stored gross and discount. Each line less its discount is what the
        // sale stored for it, so the lines add up to the total printed below, whatever the
        // rounding of the unit price shown.
        const double precio = conItbis ? x.dfa_precio_itbis : x.dfa_precio;
        const double descuento = x.dfa_descuento;
        // With tax shown, a stored net of 118 and a discount of 10 print as 128 here and -10 on
        // the discount line, which leaves the 118 that was stored.
        const double importe =
            conItbis ? num::redondearMonto(x.dfa_neto + descuento) : x.dfa_bruto;
        s.line(M + recibos::LineaCantidadPrecio(x.dfa_cantidad, monto(precio), monto(importe, "#,0.00")));
        if (num::compararMontos(descuento, 0) > 0) {
            // The discount per unit and the discount of the line, both negative: 10 off a line of
            // 4 units prints -2.50 and -10.00. The widths 10, 11 and 12 fill 33 columns.
            s.line(M + "Descuento " + derecha(11, monto(-(descuento / x.dfa_cantidad))) +
                   derecha(12, monto(-descuento)));
            s.line();
        }
    }
    s.line(M + guiones).line(M + "Articulo(s): ***" + recibos::CantidadArticulos(f) + "***");
    s.line();
    // The totals are the invoice's stored figures, not sums of the lines printed above.
    s.line(M + "         Sub Total: " + derecha(12, monto(f.fac_bruto)));
    s.line(M + "         Descuento: " + derecha(12, monto(f.fac_descuento)));
    s.line(M + "         Impuestos: " + derecha(12, monto(f.fac_impuesto)));
    s.line(M + "         Total....: " + derecha(12, monto(f.fac_neto)));
    s.line(M).line(M + "Forma de Pago");
    for (const PagoFacturaImpresion& p : f.pagos)
        s.line(M + izquierda(18, p.fpa_descripcion) + ": " + derecha(12, monto(p.fpa_monto, "#,0.00")));
    s.line(M);
    s.line(M + "      Valor Pagado: " + derecha(12, monto(f.fac_monto_recibido)));
    s.line(M + "    Valor Devuelto: " + derecha(12, monto(f.fac_monto_devuelto)));
    s.line(M);
    // The footer always takes three lines of 32 characters. mid returns an empty text past the
    // end, so a short message leaves blank lines, and anything after 96 characters is not printed.
    for (int i = 0; i < 3; ++i) s.line(M + f.tdo_msg_pie_pagina.mid(32 * i, 32));
    s.line(" ");
    const QString anticipos = d.textoAnticipos();
    if (!anticipos.trimmed().isEmpty()) {
        // The caption takes 13 columns, so only 24 characters of the advances fit beside it. The
        // next line takes up to 32 more and the rest is dropped.
        s.line(M + "Anticipo(s): " + anticipos.left(24));
        s.lineIf(anticipos.size() > 24, M + anticipos.mid(24, 32));
    }
    s.line(" ").line(" ").line(" ");
    // Control lines go last, after the blank lines that push the text clear of the cut.
    s.controlLine(devices::kReceiptCut).controlLine(devices::kReceiptFeed);
    return s;
}

QStringList TicketMemoPvta(const DocumentoPvta& d, const OpcionesTicketPvta& o)
{
    const FacturaImpresion& f = d.f;
    const bool ncf = fiscal(d, o);
    if (ncf && !f.ncf_descripcion) throw Rechazo(kNcfNoEncontradoPvta);
    // The memo flag makes the walk-in row's id win over the customer's.
    const ClienteTicket cl = clienteTicket(f, true);
    const QString guiones(33, '-');
    auto c33 = [](const QString& x) { return centro(33, x); };
    QStringList l;
    if (si(f.tdo_ind_encabezados)) {
        l << c33(d.loc_descripcion) << c33(f.cia_slogan) << c33(f.loc_direccion);
        const int largo = static_cast<int>(f.loc_direccion.trimmed().size());
        if (largo > 33) l << c33(f.loc_direccion.mid(33, 33));
        if (largo > 66) l << c33(f.loc_direccion.mid(66, 33));
        l << c33(f.loc_telefono);
    }
    // The heading prints the location's name, never the company's.
    if (const auto nombre = nombreSobreRnc(f, o.locIndNcf, false)) l << c33(*nombre);
    // Depends on the location option alone, while the NCF block below also needs the document
    // type's flag. A document without NCF can therefore still show the RNC.
    if (o.locIndNcf) l << c33("RNC:" + f.cia_rnc);
    l << " " << c33(f.tdo_descripcion);
    // The date and time in this block are those of the current printing; the sale's own follow
    // further down. The invoice is marked only after output, so all copies of a first printing
    // come out without this block.
    if (si(f.fac_ind_impresa))
        l << c33("<ReImpresion>")
          << "Fecha.: " + o.ahora.date().toString("dd/MM/yyyy") + "   " +
                 o.ahora.time().toString("hh:mm")
          << " ";
    l << "Numero: " + f.tdo_codigo.trimmed() + "-" + QString::number(f.fac_codigo);
    l << "Fecha.: " + f.fac_fecha.toString("dd/MM/yyyy") + "   " + d.hora_add;
    if (ncf) {
        l << "NCF...: " + f.fac_ncf << *f.ncf_descripcion;
        if (!d.venceNcf().trimmed().isEmpty()) l << "VENCE NCF...: " + d.venceNcf();
        l << " ";
        l << "Cliente: " + cl.nombre;
        if (!cl.id.trimmed().isEmpty()) l << "RNC...: " + cl.id;
    } else {
        l << "Cliente: " + cl.nombre;
    }
    if (!cl.direccion.trimmed().isEmpty()) l << cl.direccion.left(33);
    if (!cl.telefono.trimmed().isEmpty()) l << QString("Telefono: " + cl.telefono).left(40);
    l << "Cajero: " + f.ven_nombre.value_or(QString()).left(40) << "Caja: " + f.caj_codigo.trimmed();
    l << guiones << "Cantidad       Precio     Importe" << guiones;
    for (const LineaFacturaImpresion& x : f.lineas) {
        l << x.art_descripcion.left(33);
        // Printed in full, not cut to the ticket width as the description is.
        if (!x.dfa_comentario.trimmed().isEmpty()) l << x.dfa_comentario;
        // The widths 8, 12 and 11 plus two spaces add up to the 33 columns of the dashes.
        l << derecha(8, num::formatearCantidad(x.dfa_cantidad)) + " " + derecha(12, monto(x.dfa_precio_itbis)) +
                 " " + derecha(11, monto(x.dfa_bruto));
    }
    l << guiones << "          Sub Total: " + derecha(12, monto(f.fac_bruto));
    // Unlike the other two tickets, this one leaves the discount line out when there is no
    // discount.
    if (num::compararMontos(f.fac_descuento, 0) > 0)
        l << "          Descuento: " + derecha(12, monto(f.fac_descuento));
    l << "          Impuestos: " + derecha(12, monto(f.fac_impuesto))
      << "          Total....: " + derecha(12, monto(f.fac_neto)) << QString()
      << "       Valor Pagado: " + derecha(12, monto(f.fac_monto_recibido))
      << "             Cambio: " + derecha(12, monto(f.fac_monto_devuelto)) << QString();
    // Three slices of 33, so up to 99 characters of the footer are printed.
    for (int i = 0; i < 3; ++i) l << f.tdo_msg_pie_pagina.mid(33 * i, 33);
    l << " ";
    const QString anticipos = d.textoAnticipos();
    if (!anticipos.trimmed().isEmpty()) {
        l << "Anticipo(s): " + anticipos.left(24);
        if (anticipos.size() > 24) l << anticipos.mid(24, 33);
    }
    // With several copies these lines also lie between the end of one ticket and the start of the
    // next.
    l << "\r" << "\r" << "\r";
    return l;
}

// Builds a 40-column ticket. The stream is given that width and centres the text itself, so the
// lines carry no margin, and no cut command is added at the end.
devices::CommandStream TicketConsultaPvta(const DocumentoPvta& d, const OpcionesTicketPvta& o)
{
    const FacturaImpresion& f = d.f;
    const bool ncf = fiscal(d, o);
    if (ncf && !f.ncf_descripcion) throw Rechazo(kNcfNoEncontradoPvta);
    const ClienteTicket cl = clienteTicket(f, false);
    const QString guiones(40, '-');
    devices::CommandStream s(40);
    const bool encabezado = si(f.tdo_ind_encabezados);
    if (encabezado)
        s.center(f.cia_descripcion).center(f.cia_slogan).center(f.loc_direccion).center(f.loc_telefono);
    // Here the heading always includes the company's name, so the name is due only when headings
    // are off.
    if (const auto nombre = nombreSobreRnc(f, ncf, encabezado)) s.center(*nombre);
    if (ncf) s.center("RNC:" + f.cia_rnc);
    s.line(" ").center(f.tdo_descripcion).line("Numero: " + QString::number(f.fac_codigo));
    s.line("Fecha.: " + f.fac_fecha.toString("dd/MM/yyyy") + "   " + o.ahora.time().toString("hh:mm"));
    if (ncf) {
        s.line("NCF...: " + f.fac_ncf).line(*f.ncf_descripcion).line(" ");
        s.line("Cliente: " + cl.nombre);
        s.lineIf(!cl.id.trimmed().isEmpty(), "RNC...: " + cl.id);
    } else {
        s.line(" ").line("Cliente: " + cl.nombre);
    }
    s.lineIf(!cl.direccion.trimmed().isEmpty(), cl.direccion.left(40));
    s.lineIf(!cl.telefono.trimmed().isEmpty(), QString("Telefono: " + cl.telefono).left(40));
    s.line("Vendedor: " + f.ven_nombre.value_or(QString()).left(40));
    s.line(guiones).line("  Cantidad UNIDAD     Precio     Importe").line(guiones);
    for (const LineaFacturaImpresion& x : f.lineas) {
        // The unit stays blank both when the line has no unit code and when the code has no
        // description.
        const QString unidad = x.unm_codigo.trimmed().isEmpty() ? QString() : x.unm_descripcion.value_or(QString());
        s.line(x.art_descripcion.left(40));
        // Widths of 10, 6, 10 and 10 plus three spaces make 39 columns, within the 40 of the
        // dashes.
        s.line(derecha(10, num::formatearCantidad(x.dfa_cantidad)) + " " + izquierda(6, unidad) + " " +
               derecha(10, monto(x.dfa_precio)) + " " + derecha(10, monto(x.dfa_bruto)));
    }
    s.line(guiones);
    s.line("                 Sub Total: " + derecha(12, monto(f.fac_bruto)));
    s.line("                 Descuento: " + derecha(12, monto(f.fac_descuento)));
    s.line("                 Impuestos: " + derecha(12, monto(f.fac_impuesto)));
    s.line("                 Total....: " + derecha(12, monto(f.fac_neto)));
    s.line();
    s.line("              Valor Pagado: " + derecha(12, monto(f.fac_monto_recibido)));
    s.line("            Valor Devuelto: " + derecha(12, monto(f.fac_monto_devuelto)));
    s.line();
    for (int i = 0; i < 3; ++i) s.line(f.tdo_msg_pie_pagina.mid(40 * i, 40));
    s.line(" ").line(" ").line(" ").line(" ");
    return s;
}

// Date, user, type and number identify the copy: 5 March 2024, user "caja1", type "FT" and number
// 120 give "20240305caja1FT120.prn". The same user printing the same document again gets the same
// name.
QString ArchivoCopiaTicketPvta(const DocumentoPvta& d, const QString& usuario)
{
    const QString nombre = d.f.fac_fecha.toString("yyyyMMdd") + usuario.trimmed() +
                           d.f.tdo_codigo.trimmed() + QString::number(d.f.fac_codigo) + ".prn";
    // The user and the type code are free text inside a file name; a separator or ".." in them
    // could lead the path out of the base folder.
    if (nombre.contains('/') || nombre.contains('\\') || nombre.contains(".."))
        throw Rechazo("El nombre del archivo de copia no es válido: " + nombre);
    return QDir(sys::fixedBaseFolder()).filePath(nombre);
}

// The ticket and the copy's name are both worked out before anything is sent, so a refusal in
// either leaves the printer untouched. Device and database errors end in a message and false.
bool ImprimirTicketTextoPvta(db::Connection& c, const QString& puerto, const DocumentoPvta& d,
                             const OpcionesTicketPvta& o)
{
    try {
        const devices::CommandStream s = TicketTextoPvta(d, o);
        const QString copia = ArchivoCopiaTicketPvta(d, o.usuario);
        // Loaded before the send, so that the port name can be resolved through the aliases.
        devices::loadPortAliases(QDir(gs_ruta).filePath("files/puertos.ini"));
        s.send(puerto);
        QDir().mkpath(sys::fixedBaseFolder());
        // The same stream goes to the file, so the copy holds what the printer received, control
        // codes included.
        s.send(copia);
        // Last on purpose: an error in either send leaves the invoice unmarked. A false result
        // therefore means the steps were not all completed, not that no paper came out.
        MarcarFacturaImpresa(c, gs_cia_codigo, gs_loc_codigo, d.f.tdo_codigo, d.f.fac_codigo);
        return true;
    } catch (const devices::Error& e) {
        ui::mostrarError(kRevisarMensajePvta + e.text());
    } catch (const db::Error& e) {
        ui::mostrarError(kRevisarMensajePvta + e.text());
    }
    return false;
}

std::unique_ptr<report::Report> CrearReportePuntoVenta(const QString& texto, bool logo)
{
    auto r = std::make_unique<report::Report>("repPuntoVenta");
    r->setDocumentName("Punto de Venta");
    r->page().letter().setMargins(6.35, 6.35, 0, 6.35);
    const double ancho = 76.2;
    report::Band& cab = r->pageHeader();
    // Without a logo the header shrinks to nothing, so the text starts at the top of the printable
    // area.
    cab.setHeight(logo ? 30 : 0).setVisible(logo);
    if (logo)
        cab.image("ppLogo").at(0, 0).size(ancho, 30).setFit(report::ImageFit::Stretch)
            .setImageFile(QDir(sys::fixedBaseFolder()).filePath("logo.jpg"));
    // The report has no data rows: the whole ticket is one text in the summary band.
    r->detail().setHeight(0);
    report::Band& resumen = r->summary();
    resumen.setHeight(5);
    // A fixed-pitch font is essential, since the builders align their columns with spaces. The
    // height of 5 is only a start; the memo stretches to the length of the text.
    resumen.memo({}, "memPvta").at(0, 0).size(ancho, 5).setText(texto).setFont("Courier New", 8)
        .setStretch(true);
    r->setShowPrintDialog(false);
    return r;
}

// Returns a reference to the one shared function, so assigning to the result changes the output of
// every later ticket. By default true goes to print() and false to printToPrinter().
SalidaReportePvta& SalidaReportesPvta()
{
    static SalidaReportePvta s = [](report::Report& r, bool vistaPrevia) {
        return vistaPrevia ? r.print() : r.printToPrinter();
    };
    return s;
}

bool ImprimirTicketMemoPvta(db::Connection& c, const DocumentoPvta& d,
                            const OpcionesTicketPvta& o, int copias)
{
    // Zero or a negative count still prints one ticket.
    if (copias < 1) copias = 1;
    QStringList memo;
    for (int i = 0; i < copias; ++i) {
        try {
            // A failed copy shows its message and the loop goes on; the copies that were built are
            // still printed.
            memo += TicketMemoPvta(d, o);
        } catch (const db::Error& e) {
            ui::mostrarError("No es posible imprimir en este momento. Revise el puerto (" +
                             o.puerto + "). Ademas, revise el siguiente mensaje: " + e.text());
        }
    }
    // All copies are joined into a single report and go out as one job. If none could be built
    // there is no report at all.
    auto r = memo.isEmpty() ? nullptr : CrearReportePuntoVenta(memo.join("\n"), si(d.tdo_ind_logo));
    // The null test comes first, so the output function is never called without a report.
    if (!r || !SalidaReportesPvta()(*r, false)) {
        // The sale stays saved and unprinted: the window clears next, so the cashier must know.
        ui::advertir(kTicketNoImpreso);
        return false;
    }
    // The paper is already out at this point, so a database error here gets a different message
    // from the one for an unprinted ticket, though the result is false too.
    try {
        MarcarFacturaImpresa(c, gs_cia_codigo, gs_loc_codigo, d.f.tdo_codigo, d.f.fac_codigo);
        return true;
    } catch (const db::Error& e) {
        ui::mostrarError(kRevisarMensajePvta + e.text());
        return false;
    }
}

// Catches nothing, so refusals and device errors reach the caller, and does not mark the invoice
// as printed.
void ImprimirConsultaPvta(const QString& puerto, const DocumentoPvta& d,
                          const OpcionesTicketPvta& o)
{
    const devices::CommandStream s = TicketConsultaPvta(d, o);
    devices::loadPortAliases(QDir(gs_ruta).filePath("files/puertos.ini"));
    s.send(puerto);
}

bool ImprimirFiscalPvta(db::Connection& c, ImpresoraFiscal& impresora, const DocumentoPvta& d,
                        const ContextoImpresion& ctx)
{
    // Starts from the values derived from the document and then overrides some of them, so the
    // assignments below must stay after this call.
    VentanaFactura v = VentanaDeFactura(d.f);
    v.cliente = d.f.clt_nombres;
    v.caj_codigo = d.f.caj_codigo.trimmed();
    v.copias = QStringLiteral("0");
    VarianteFactura variante;
    variante.puntoVenta = true;
    variante.venceNcf = d.venceNcf();
    // Returns only whether the fiscal printer reports the invoice as printed; this function shows
    // no message and sets no mark itself.
    return impresora.ImprimirFactura(c, d.f, v, ctx, variante).impresa;
}

}  // namespace pvta
