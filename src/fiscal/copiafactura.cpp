/*
 * Builds the text of an invoice copy and prints it as a non-fiscal document on an Epson or a STAR
 * printer. partesCopia makes the header, invoice line and closing blocks; they are then joined
 * into one list or, for the point of sale, split into pages that repeat the header. The printing
 * functions open a document, send its lines and close it. A copy that cannot be built comes back
 * as nullopt with the reason in error, and that reason is shown only after the document is closed.
 */
#include "fiscal/copiafactura.h"

#include "core/simbolomoneda.h"
#include "core/textos.h"
#include "fiscal/recibos.h"
#include "fiscal/recibos_comun.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/devices/fiscal/vmax.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

using namespace devices::fiscal;

namespace {

// The three helpers differ in the mode and width they give RellenarTexto. 33 is the text width of
// the copy, the same as its row of dashes.
QString C33(const QString& x)
{
    return RellenarTexto(' ', x, 0, 33);
}
QString R(int n, const QString& x)
{
    return RellenarTexto(' ', x, 1, n);
}
QString L(int n, const QString& x)
{
    return RellenarTexto(' ', x, 2, n);
}
const QString kErrorCopia = QStringLiteral("Por favor, revise el siguiente mensaje: ");

}  // namespace

namespace {

// The copy in three parts: the header (down to the column titles), the lines of each invoice
// line, and the rest from the closing dashes on.
struct PartesCopia {
    QStringList cabecera;
    QList<QStringList> lineas;
    QStringList pie;
};

// The checks that can fail come before the first line is built, so nullopt means that error is set
// and no partial copy exists. The optional pointers choose the variant: devolucion for a return,
// pvta for the point of sale, neither for a plain copy. The callers here pass at most one of them.
std::optional<PartesCopia> partesCopia(const FacturaImpresion& f, const VentanaFactura& v,
                                       const ContextoImpresion& ctx, bool star, QString& error,
                                       const CopiaDevolucion* devolucion,
                                       const CopiaPuntoVenta* pvta)
{
    // With the margin a full Epson row takes 13 + 33 = 46 characters; on STAR the same row takes
    // 33.
    const QString M = star ? QString() : QString(13, ' ');
    // A line of the margin alone, and the 14-blank separator, as each printer takes them.
    const QString vacia = M;
    const QString separador = star ? QStringLiteral(" ") : QString(14, ' ');
    const bool ncf = f.tdo_ind_ncf == "S" && ctx.loc_ind_ncf;
    const bool encabezados = f.tdo_ind_encabezados == "S";
    const QString guiones = M + QString(33, '-');

    // This check is what allows ncf_descripcion to be dereferenced further down whenever ncf is
    // true.
    if (ncf && !f.ncf_descripcion) {
        error = QStringLiteral("Comprobante Fiscal no encontrado.");
        return std::nullopt;
    }
    for (const PagoFacturaImpresion& p : f.pagos) {
        if (!p.existe) {
            error = QStringLiteral("Forma de Pago no encontrada. Por favor verifique.");
            return std::nullopt;
        }
    }
    // A missing seller only gives a notice; the copy goes on with the name left blank.
    if (!f.ven_nombre) ui::informar("Vendedor no encontrado. Por favor verifique.");
    const ClienteRecibo cliente = ClienteDeRecibo(f, v, true, false, false);

    PartesCopia r;
    QStringList& l = r.cabecera;
    if (encabezados) {
        l << M + C33(f.cia_descripcion) << M + C33(f.cia_slogan) << M + C33(f.loc_direccion);
        // A 70-character address adds two rows, one with characters 33 to 65 and one with 66 to
        // 69, counting from 0. Text from position 99 on gets no row.
        const int largo = static_cast<int>(f.loc_direccion.trimmed().size());
        if (largo > 33) l << M + C33(f.loc_direccion.mid(33, 33));
        if (largo > 66) l << M + C33(f.loc_direccion.mid(66, 33));
        l << M + C33(f.loc_telefono);
    }
    if (ncf) l << M + C33("RNC:" + f.cia_rnc);
    l << separador << M + C33(f.tdo_descripcion);
    if (pvta)
        l << M + "Numero: " + f.loc_codigo + f.tdo_codigo + "-" + QString::number(f.fac_codigo);
    else
        l << M + "Numero: " + QString::number(f.fac_codigo);
    l << M + "Fecha.: " + f.fac_fecha.toString("dd/MM/yyyy");
    if (pvta) l << M + "Hora..: " + pvta->hora.toString("hh:mm:ss");
    // A return prints the description before its number and adds the affected one; other copies
    // print the number first. Both branches end with the separator, and without ncf there is none
    // here.
    if (ncf && devolucion) {
        l << M + *f.ncf_descripcion << M + "NCF...: " + f.fac_ncf
          << M + "NCF AFECTADO: " + devolucion->ncfAfectado << separador;
    } else if (ncf) {
        l << M + "NCF...: " + f.fac_ncf << M + *f.ncf_descripcion;
        if (pvta) l << M + "VENCE NCF: " + pvta->venceNcf;
        l << separador;
    }
    l << M + "Cliente: " + cliente.nombre;
    if (ncf && !cliente.id.trimmed().isEmpty()) l << M + "RNC...: " + cliente.id;
    if (!cliente.direccion.trimmed().isEmpty()) l << M + cliente.direccion.left(33);
    if (!cliente.telefono.trimmed().isEmpty())
        l << M + QString("Telefono: " + cliente.telefono).left(40);
    // The cut applies to the name alone, not to the margin or the label.
    l << M + "Vendedor: " + f.ven_nombre.value_or(QString()).left(40);
    l << M + "Caja: " + v.caj_codigo;
    if (devolucion) l << M + "Factura devuelta: " + QString::number(devolucion->facturaDevuelta);
    l << guiones << M + "Cantidad       Precio     Importe" << guiones;
    for (const LineaFacturaImpresion& x : f.lineas) {
        QStringList d;
        const QString nota = num::compararMontos(x.dfa_impuesto, 0) > 0
                                 ? " (ITBIS=" + QString::number(x.dfa_impuesto) + ")"
                                 : QStringLiteral(" (ITBIS=Excento)");
        // The cut comes after the tax note is added, so a long description pushes the note out: 30
        // characters leave room only for \" (I\".
        d << M + QString(x.art_descripcion + nota).left(33);
        // The point-of-sale copy takes the dfa_precio_itbis and dfa_neto pair, the others
        // dfa_precio and dfa_bruto. Both values must switch together so that price and amount stay
        // on the same basis.
        const double precio = pvta ? x.dfa_precio_itbis : x.dfa_precio;
        const double importe = pvta ? x.dfa_neto : x.dfa_bruto;
        d << M + recibos::LineaCantidadPrecio(x.dfa_cantidad, num::formatearMonto(precio),
                                              num::formatearMonto(importe));
        // A discount of 30 on a quantity of 3 prints -10 per unit and -30 in total. The two extra
        // rows bring d from 2 entries to 4, which is how PaginasCopiaPuntoVenta recognises a
        // discount.
        if (num::compararMontos(x.dfa_descuento, 0) > 0) {
            d << M + "Descuento " + R(11, num::formatearMonto(-x.dfa_descuento / x.dfa_cantidad)) +
                     R(12, num::formatearMonto(-x.dfa_descuento));
            d << vacia;
        }
        r.lineas << d;
    }
    QStringList& p = r.pie;
    p << guiones;
    p << M + "Articulo(s): ***" + recibos::CantidadArticulos(f) + "***";
    p << vacia;
    const QString moneda = SimboloMoneda(f.mon_codigo);
    p << M + "      Sub Total: " + moneda + R(12, num::formatearMonto(f.fac_bruto));
    p << M + "      Descuento: " + moneda + R(12, num::formatearMonto(f.fac_descuento));
    p << M + "      Impuestos: " + moneda + R(12, num::formatearMonto(f.fac_impuesto));
    p << M + "      Total....: " + moneda + R(12, num::formatearMonto(f.fac_neto));
    p << vacia << M + "      Forma de Pago";
    for (const PagoFacturaImpresion& x : f.pagos)
        p << M + L(19, x.fpa_descripcion) + ": " + R(12, num::formatearMonto(x.fpa_monto));
    p << vacia;
    // A return ends after its payments, without the amounts paid and given back or the footer
    // message.
    if (devolucion) return r;
    // These two sit further left on the STAR printer than its margin alone explains.
    p << (star ? QString(2, ' ') : QString(20, ' ')) +
             "Valor Pagado: " + R(12, num::formatearMonto(f.fac_monto_recibido));
    p << (star ? QString() : QString(18, ' ')) +
             "Valor Devuelto: " + R(12, num::formatearMonto(f.fac_monto_devuelto));
    if (!f.tdo_msg_pie_pagina.trimmed().isEmpty()) {
        p << vacia;
        // Three rows are added whatever the length: a 40-character message gives 33 characters,
        // then 7, then the margin alone.
        for (int i = 0; i < 3; ++i) p << M + f.tdo_msg_pie_pagina.mid(33 * i, 33);
    }
    p << vacia;
    return r;
}

}  // namespace

// Joins the blocks into a single document with no page limit, in the order header, invoice lines,
// closing part.
std::optional<QStringList> LineasCopiaFactura(const FacturaImpresion& f, const VentanaFactura& v,
                                              const ContextoImpresion& ctx, bool star,
                                              QString& error, const CopiaDevolucion* devolucion)
{
    const std::optional<PartesCopia> p = partesCopia(f, v, ctx, star, error, devolucion, nullptr);
    if (!p) return std::nullopt;
    QStringList l = p->cabecera;
    for (const QStringList& d : p->lineas) l += d;
    return l + p->pie;
}

std::optional<QList<QStringList>> PaginasCopiaPuntoVenta(const FacturaImpresion& f,
                                                         const VentanaFactura& v,
                                                         const ContextoImpresion& ctx,
                                                         const CopiaPuntoVenta& pv, QString& error)
{
    const std::optional<PartesCopia> p = partesCopia(f, v, ctx, false, error, nullptr, &pv);
    if (!p) return std::nullopt;
    // Each invoice line counts 2 (3 with a discount), each closing line 1; at 60 the page ends.
    QList<QStringList> paginas{p->cabecera};
    int contador = 0;
    // Ends the full page with the continuation text, opens the next with the header and restarts
    // the count.
    auto probar = [&] {
        if (contador < 60) return;
        paginas.last() << kContinuaCopiaPvta;
        paginas << p->cabecera;
        contador = 0;
    };
    for (const QStringList& d : p->lineas) {
        paginas.last() += d;
        // Thirty lines without discount, or twenty with one, reach 60. The test comes after the
        // line is added, so its rows are never split between pages.
        contador += d.size() > 2 ? 3 : 2;
        probar();
    }
    for (const QString& linea : p->pie) {
        ++contador;
        // Here the test comes before the row is added, so the row that reaches 60 opens the new
        // page. After 29 plain lines (58), the first closing row stays and the second moves on.
        probar();
        paginas.last() << linea;
    }
    return paginas;
}

// Builds the copy before touching the printer, then sends each page as a document of its own. A
// page that fails ends the printing, and later pages are not sent.
void PuntoVentaDNV(db::Connection&, EpsonHost& h, int esperaMs, const FacturaImpresion& f,
                   const VentanaFactura& v, const ContextoImpresion& ctx,
                   const CopiaPuntoVenta* pvta)
{
    // Waits for the printer before each command and adds no field when it is not ready. True means
    // the command was sent, not that the printer accepted it. Opening and closing carry no text,
    // hence the null linea.
    auto enviar = [&h, esperaMs](int orden, int extension, const QString* linea) {
        if (EsperarLista(h, esperaMs) != Espera::Lista) return false;
        h.AddDataField(campoBytes({0x0E, orden}));
        h.AddDataField(campoBytes({0x00, extension}));
        if (linea) h.AddDataField(campoTexto(*linea));
        h.SendCommand();
        return true;
    };
    QString error;
    std::optional<QList<QStringList>> paginas;
    if (pvta) {
        paginas = PaginasCopiaPuntoVenta(f, v, ctx, *pvta, error);
    } else if (const std::optional<QStringList> l = LineasCopiaFactura(f, v, ctx, false, error)) {
        paginas = QList<QStringList>{*l};
    }
    // When the copy could not be built, one document is still opened and closed without lines
    // before the error is shown.
    const qsizetype documentos = paginas ? paginas->size() : 1;
    for (qsizetype i = 0; i < documentos; ++i) {
        if (!enviar(0x01, 0x00, nullptr)) {
            ui::mostrarError(recibos::kNoResponde);
            return;
        }
        bool responde = true;
        if (paginas)
            for (const QString& linea : paginas->at(i))
                if (!(responde = enviar(0x02, 0x00, &linea))) break;
        // The document is closed whatever happened, so the printer never stays in it.
        const bool cerrado = enviar(0x06, 0x01, nullptr);
        if (!paginas) {
            ui::mostrarError(kErrorCopia + error);
            return;
        }
        if (!responde || !cerrado) {
            ui::mostrarError(recibos::kNoResponde);
            return;
        }
    }
}

// Sends any list of lines as one document and leaves the message to the caller. False covers a
// failed opening, line or closing; an empty list still opens and closes a document.
bool DocumentoNoFiscalEpson(EpsonHost& h, int esperaMs, const QStringList& lineas)
{
    auto enviar = [&h, esperaMs](int orden, int extension, const QString* linea) {
        if (EsperarLista(h, esperaMs) != Espera::Lista) return false;
        h.AddDataField(campoBytes({0x0E, orden}));
        h.AddDataField(campoBytes({0x00, extension}));
        if (linea) h.AddDataField(campoTexto(*linea));
        h.SendCommand();
        return true;
    };
    if (!enviar(0x01, 0x00, nullptr)) return false;
    // The assignment inside the condition keeps the result, so the first failed line stops the
    // loop and still counts after the closing.
    bool responde = true;
    for (const QString& linea : lineas)
        if (!(responde = enviar(0x02, 0x00, &linea))) break;
    // Closed whatever happened, so the printer never stays in the document.
    const bool cerrado = enviar(0x06, 0x01, nullptr);
    return responde && cerrado;
}

// The document is opened before the copy is built, so a failed build must still pass through the
// closing calls. That is why the error waits until the port is closed.
void puntoventadnvStar(VmaxControl& vmax, const FacturaImpresion& f, const VentanaFactura& v,
                       const ContextoImpresion& ctx, const CopiaDevolucion* devolucion)
{
    qint16 puerto = 1;
    vmax.AbrirPuerto(puerto);
    vmax.AbrirDNF();
    QString error;
    const std::optional<QStringList> lineas =
        LineasCopiaFactura(f, v, ctx, true, error, devolucion);
    if (lineas)
        for (const QString& linea : *lineas) vmax.LineaDNF(linea);
    if (devolucion)
        vmax.CerrarDNF_2(0);
    else
        vmax.CerrarDNF();
    vmax.CerrarPuerto();
    if (!lineas) ui::mostrarError(kErrorCopia + error);
}
