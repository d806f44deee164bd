/*
 * Prints a saved invoice or a sales return's credit note on the Epson fiscal printer as a sequence
 * of commands, and holds the steps shared with other receipt drivers. Both drivers refuse what
 * they can before opening the document, then send the opening, the items, the payments, the texts
 * and the closing through Enviar, which waits for the printer before each command. Success is
 * judged by the printer's last number: it is read before printing and again after closing, and a
 * number that did not change counts as not printed. Only then is the result written to the
 * database, in a short transaction. Line amounts pass through ItemsPorCantidad so that the
 * printer's own multiplication adds up to the stored line.
 */
#include "fiscal/recibos.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/documents/funciones.h"
#include "core/documents/procesos.h"
#include "core/itbis.h"
#include "core/textos.h"
#include "fiscal/copiafactura.h"
#include "fiscal/ncf.h"
#include "fiscal/nif.h"
#include "fiscal/recibos_comun.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/devices/commandstream.h"
#include "platform/devices/fiscal/epson.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

using namespace devices::fiscal;

namespace recibos {

QString SinEquivalencia(const QString& ncf_codigo, int copias, const QString& referencia)
{
    QString fila = "el comprobante " + ncf_codigo.trimmed() + " con " + QString::number(copias) +
                   " copia(s)";
    // Only credit notes pass a referenced type; for an invoice it is blank and the message names
    // just the NCF type and the copies.
    if (!referencia.trimmed().isEmpty()) fila += " y NCF Referencia " + referencia.trimmed();
    return kSinEquivalencia + "\nRegistre " + fila +
           " en \"Equivalencia Impresión Fiscal\" antes de imprimir.";
}

QString Numero(double valor, int decimales)
{
    // The mask fixes the decimals before the point goes, so the digits keep their scale: 12.5 with
    // 3 decimals becomes "12.500" and travels as "12500". Any value of decimales other than 3 is
    // formatted with two.
    const QString mascara = decimales == 3 ? "#0.000" : "#0.00";
    return QuitarPuntoDecimal(num::formatear(valor, mascara), decimales);
}

double PrecioUnitario(const LineaFacturaImpresion& l)
{
    return ConvertirTextoANumero(num::formatear(l.dfa_neto / l.dfa_cantidad, "#0.00"));
}

ItemRecibo ItemDeLinea(const LineaFacturaImpresion& l)
{
    // The stored net decides which form is used. Two units for 201.43 cost 100.715 each, and no
    // price of two decimals multiplies back to 201.43, so the line goes as one unit at 201.43 with
    // "2.00 x 100.715" as its detail.
    const double neto = num::redondearMonto(l.dfa_neto);
    const double precio = PrecioUnitario(l);
    // What the printer makes of quantity × price: the line rule's product to the cent.
    const double producto = itbis::CalcularImporte(l.dfa_cantidad, precio, 0, 0, false).neto;
    if (num::compararMontos(producto, neto) == 0)
        return {l.dfa_cantidad, precio, neto, {}};
    // The quantity as it was sold: thousandths of a pound are not rounded away.
    return {1, neto, neto,
            num::formatear(l.dfa_cantidad, "#,0.00#") + " x " +
                num::formatear(l.dfa_neto / l.dfa_cantidad, "#,0.000")};
}

// Works in whole cents and thousandths so that no binary fraction decides a cent. Three units for
// 100.00 give 10000 cents and 3000 thousandths: the price is 3333, the product 9999, and the
// remaining cent goes as a second item of 0.01.
QList<ItemRecibo> ItemsPorCantidad(const LineaFacturaImpresion& l)
{
    const ItemRecibo entero = ItemDeLinea(l);
    // An empty detail means the rounded price already reproduces the line, so one item is enough.
    if (entero.detalle.isEmpty()) return {entero};
    const qint64 neto = std::llround(num::redondearMonto(l.dfa_neto) * 100);
    const double milesimasExactas = l.dfa_cantidad * 1000;
    const qint64 milesimas = std::llround(milesimasExactas);
    // A zero or negative line, or a quantity finer than a thousandth, cannot be split this way.
    // 12.375 gives exactly 12375 and passes; 1.2345 gives 1234.5, half a unit away from a whole
    // number, and goes as one unit. The tolerance only absorbs floating point noise.
    if (neto <= 0 || milesimas <= 0 || std::abs(milesimasExactas - double(milesimas)) > 1e-6)
        return {entero};
    // The highest price in cents whose product, as the printer rounds it, stays within the line.
    const qint64 precio = neto * 1000 / milesimas;
    // The integer division can reach zero: 500 units for 1.00 give 100 * 1000 / 500000 = 0 cents,
    // and the line goes as one unit instead of at no price.
    if (precio <= 0) return {entero};
    // Adding 500 rounds the product to the nearest cent. Because the price was rounded down, the
    // product cannot pass the line's net, so the remainder is zero or positive and the adjustment
    // item never has to subtract.
    const qint64 producto = (milesimas * precio + 500) / 1000;
    const qint64 resto = neto - producto;
    QList<ItemRecibo> r{{l.dfa_cantidad, precio / 100.0, producto / 100.0, {}}};
    if (resto > 0) r << ItemRecibo{1, resto / 100.0, resto / 100.0, {}, kAjusteRedondeo};
    return r;
}

QPair<QString, QString> PartirDescripcion(const QString& descripcion, int ancho)
{
    const QString d = descripcion.trimmed();
    if (d.size() <= ancho) return {d, {}};
    // The search starts at index ancho, one past the last character that fits, so a first line
    // that ends exactly at the width is kept whole. "ARROZ SELECTO GRANO LARGO" at 21 is cut at
    // the blank in position 19, leaving "LARGO" for the second line.
    int corte = d.lastIndexOf(' ', ancho);
    // Without a blank to cut at, the word itself is split at the width. Whatever passes the second
    // line's width is dropped.
    if (corte <= 0) corte = ancho;
    return {d.left(corte).trimmed(), d.mid(corte).trimmed().left(ancho)};
}

QStringList LineasDeTexto(const QString& texto)
{
    if (texto.isEmpty()) return {};
    // The two-character break comes first in the pattern; otherwise "\r\n" would count as two
    // breaks and give an empty line between every two. A final break ends the last line rather
    // than starting another, so one empty piece is removed from the end.
    QStringList l = texto.split(QRegularExpression("\r\n|\n|\r"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

QString CantidadArticulos(const FacturaImpresion& f)
{
    // The units sold, a weighed line by what it weighed, not the count of lines.
    double total = 0;
    for (const LineaFacturaImpresion& l : f.lineas) total += l.dfa_cantidad;
    return num::formatear(num::redondearCantidad(total), "#,0.###");
}

QString LineaCantidadPrecio(double cantidad, const QString& precio, const QString& importe)
{
    const QString q = num::formatearCantidad(cantidad);
    const int ancho = static_cast<int>(q.size());
    // The widths 5, 12 and 11 plus two blanks make the 30 characters. "1,234.00" takes 8, three
    // more than its 5, so the price gets 9 and the total holds. A price longer than what is left
    // is not cut, and the line then grows past 30.
    const int precioAncho = std::max(static_cast<int>(precio.size()), 12 - std::max(0, ancho - 5));
    return RellenarTexto(' ', q, 1, std::max(5, ancho)) + " " +
           RellenarTexto(' ', precio, 1, precioAncho) + " " + RellenarTexto(' ', importe, 1, 11);
}

bool RefusarCantidadCero(const FacturaImpresion& f)
{
    for (const LineaFacturaImpresion& l : f.lineas) {
        if (num::compararMontos(l.dfa_cantidad, 0) == 0) {
            ui::advertir(QString("La línea %1 (%2) tiene cantidad 0; no se puede imprimir el "
                                 "comprobante fiscal.")
                             .arg(l.dfa_item)
                             .arg(l.art_codigo));
            return true;
        }
    }
    return false;
}

void MarcarFacturaImpresa(db::Connection& c, const FacturaImpresion& f)
{
    // The whole key of four columns is needed in the condition, since fac_codigo is matched
    // together with company, location and document type. Nothing is committed here.
    db::Query u(c);
    u.sql("update facturas set fac_ind_impresa = 'S'")
        .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo and fac_codigo = :fac_codigo")
        .bind("cia_codigo", f.cia_codigo)
        .bind("loc_codigo", f.loc_codigo)
        .bind("tdo_codigo", f.tdo_codigo)
        .bind("fac_codigo", f.fac_codigo)
        .exec();
}

bool MarcarImpresa(db::Connection& c, const FacturaImpresion& f, const QString& nif,
                   const std::function<void()>& registrar)
{
    try {
        // The flag and what registrar writes are committed together, so an invoice is not left
        // marked printed without its number. A database error in either step skips the commit and
        // reaches the message below; registrar may be empty.
        db::Transaction t(c);
        MarcarFacturaImpresa(c, f);
        if (registrar) registrar();
        t.commit();
        return true;
    } catch (const db::Error& e) {
        // The receipt is out of the printer already: say so, or it would be printed twice.
        ui::mostrarError("Revise el siguiente msg: " + e.text() +
                         "\nEl comprobante fiscal se imprimió con el número de impresora " +
                         (nif.trimmed().isEmpty() ? QString("(en blanco)") : nif.trimmed()) +
                         " y no quedó registrado en la factura; no lo imprima de nuevo.");
        return false;
    }
}

}  // namespace recibos

namespace {

// One Epson command once the printer is ready; false when it never became ready.
bool Enviar(EpsonHost& h, int esperaMs, std::initializer_list<int> comando,
            std::initializer_list<int> extension, const QStringList& campos = {})
{
    // The wait comes before any field is added, so a printer that is not ready leaves no
    // half-built command in the host. Fields go in a fixed order: command, extension, then the
    // texts. A true answer means the command was sent, not that the printer accepted it; the
    // drivers learn that from the number at the end.
    if (EsperarLista(h, esperaMs) != Espera::Lista) return false;
    h.AddDataField(campoBytes(comando));
    h.AddDataField(campoBytes(extension));
    for (const QString& campo : campos) h.AddDataField(campoTexto(campo));
    h.SendCommand();
    return true;
}

void ReabrirPuerto(EpsonHost& h)
{
    // The port settings are assigned while the port is closed and take part in the reopening, so
    // the order of these lines matters.
    h.ClosePort();
    h.CommPort = 0;
    h.BaudRate = 3;
    h.ProtocolType = 1;
    h.OpenPort();
}

}  // namespace

// Does not go through Enviar, so the cancel command goes out even when the printer never reports
// itself ready, which is when a cancel is needed. It answers nothing to the caller.
void CancelarIFEpson(EpsonHost& h)
{
    h.State();  // read once, as the printer expects, without waiting
    h.AddDataField(campoBytes({0x0A, 0x07}));
    h.AddDataField(campoBytes({0x00, 0x00}));
    h.SendCommand();
    ReabrirPuerto(h);
}

// Every early return hands back r with impresa still false, so the caller sees a refusal, a copy,
// a cancel and a failure alike as not printed now. The checks and lookups up to the first Enviar
// leave the printer's document unopened; after it, a failure can leave one open, and the message
// shown asks the user to cancel it.
ResultadoRecibo PuntoVenta_if(db::Connection& c, EpsonHost& h, int esperaMs,
                              const QString& id_impresora, const FacturaImpresion& f,
                              const VentanaFactura& v, const ContextoImpresion& ctx,
                              const VarianteFactura& variante)
{
    ResultadoRecibo r;
    if (id_impresora.trimmed().isEmpty()) {
        ui::advertir(recibos::kIdVacio);
        return r;
    }
    if (FTNIF(c, f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo)) {
        if (variante.puntoVenta) {
            const CopiaPuntoVenta copia{variante.venceNcf, QTime::currentTime()};
            PuntoVentaDNV(c, h, esperaMs, f, v, ctx, &copia);
        } else {
            PuntoVentaDNV(c, h, esperaMs, f, v, ctx);
        }
        return r;
    }
    // The interest-disclosure form's "Can IF": cancel and reset the port, nothing else.
    if (variante.cancelar) {
        CancelarIFEpson(h);
        return r;
    }
    if (recibos::RefusarCantidadCero(f)) return r;

    const QString copiasTexto = v.copias.trimmed().isEmpty() ? QString("0") : v.copias.trimmed();
    bool copiasOk = false;
    const int copias = copiasTexto.toInt(&copiasOk);
    if (!copiasOk) {
        ui::advertir("El número de copias \"" + v.copias + "\" no es válido.");
        return r;
    }
    // The row found supplies the two extension bytes of the opening command, so a missing
    // combination of NCF type and copies has to be refused before anything is sent.
    const auto equivalencia = ObtenerEquivalenciaImpresionFiscal(c, f.ncf_codigo, copias, {});
    if (!equivalencia) {
        ui::advertir(recibos::SinEquivalencia(f.ncf_codigo, copias));
        return r;
    }
    // Has to be read before printing: it is the value the printer's new number is compared with
    // after the closing.
    const QString nifAnterior = GetNIFAnterior(c, id_impresora);

    double pagado = 0;
    for (const PagoFacturaImpresion& p : f.pagos) pagado += p.fpa_monto;

    const ClienteRecibo cliente = ClienteDeRecibo(f, v, true, false);
    QString nombre = cliente.nombre;
    if (nombre.trimmed().size() > 34) nombre = nombre.trimmed().left(34);
    const QStringList pie = devices::CommandStream::wrap(f.tdo_msg_pie_pagina, variante.anchoTextos);

    auto noResponde = [&r]() {
        ui::mostrarError(recibos::kNoResponde);
        return r;
    };

    if (!Enviar(h, esperaMs, {0x0A, 0x01}, {equivalencia->chr1, equivalencia->chr2},
                {"", "", ctx.loc_codigo, v.caj_codigo, f.fac_ncf, nombre, cliente.id, ""}))
        return noResponde();

    double cargos = 0;
    double impreso = 0;
    for (const LineaFacturaImpresion& l : f.lineas) {
        cargos += l.dfa_monto_cargo;
        const QList<recibos::ItemRecibo> items = recibos::ItemsPorCantidad(l);
        const recibos::ItemRecibo& item = items.first();
        // Nine text fields travel ahead of each item's description. The line comment fills them
        // from the first, and the discount, the quantity detail and the first half of a long
        // description then take places 6, 7 and 8, replacing any comment text there. Comment lines
        // beyond the ninth are not sent.
        QStringList extra(9);
        const QStringList comentario =
            devices::CommandStream::wrap(l.dfa_comentario, variante.anchoTextos);
        for (int i = 0; i < 9 && i < comentario.size(); ++i) extra[i] = comentario.at(i);
        QString descripcion = l.art_descripcion.left(21);
        // A long description is split in two: the first part goes in the last extra field and the
        // rest takes the item's own description, so both are printed. The interest form keeps the
        // plain cut to 21.
        if (!variante.interes && l.art_descripcion.trimmed().size() > 21) {
            const auto [primera, resto] = recibos::PartirDescripcion(l.art_descripcion, 21);
            extra[8] = primera;
            descripcion = resto;
        }
        if (num::compararMontos(l.dfa_descuento, 0) > 0)
            extra[6] = "Descto.  " + num::formatear(l.dfa_descuento, "#0.00");
        if (!item.detalle.isEmpty()) extra[7] = item.detalle;
        double tasa = l.dfa_porciento_itbis;
        // A line that has tax but no stored rate takes the company's rate, so it does not reach
        // the printer as exempt.
        if (tasa <= 0 && num::compararMontos(l.dfa_impuesto, 0) > 0) tasa = ctx.cia_itbis;
        for (const recibos::ItemRecibo& i : items) {
            // Adds up what the printer will compute from the items sent, adjustment included, to
            // compare it with the payments below.
            impreso += i.importe;
            // The rounding item carries nothing of the line's but its rate.
            const bool ajuste = !i.descripcion.isEmpty();
            if (!Enviar(h, esperaMs, {0x0A, 0x02}, {0x00, 0x00},
                        (ajuste ? QStringList(9) : extra) +
                            QStringList{ajuste ? i.descripcion : descripcion,
                                        recibos::Numero(i.cantidad, 3),
                                        recibos::Numero(i.precio, 2), recibos::Numero(tasa, 2)}))
                return noResponde();
        }
    }
    if (!Enviar(h, esperaMs, {0x0A, 0x03}, {0x00, 0x00})) return noResponde();
    if (num::compararMontos(cargos, 0) > 0 && !Enviar(h, esperaMs, {0x0A, 0x04}, {0x00, 0x01},
                                                      {"Total cargo", recibos::Numero(cargos, 2)}))
        return noResponde();

    const double diferencia = pagado - impreso;
    // An invoice without payment rows still needs one payment command, so its net goes as a single
    // one of type "7".
    if (f.pagos.isEmpty()) {
        if (!Enviar(h, esperaMs, {0x0A, 0x05}, {0x00, 0x00},
                    {"7", recibos::Numero(f.fac_neto, 2), "", "", ""}))
            return noResponde();
    }
    for (qsizetype i = 0; i < f.pagos.size(); ++i) {
        const PagoFacturaImpresion& p = f.pagos.at(i);
        double monto = p.fpa_monto;
        // The printer adds up the rounded unit prices; the first payment makes up what it lacks.
        if (i == 0 && num::compararMontos(diferencia, 0) < 0)
            monto = num::redondearMonto(monto - diferencia);
        if (!Enviar(h, esperaMs, {0x0A, 0x05}, {0x00, 0x00},
                    {p.fpa_tipo_impresion_fiscal, recibos::Numero(monto, 2), "", "", ""}))
            return noResponde();
    }

    QStringList textos{
        "Valor Pagado  :" + QString(32, ' ') + num::formatear(f.fac_monto_recibido, "#,0.00"),
        "Valor Devuelto:" + QString(32, ' ') + num::formatear(f.fac_monto_devuelto, "#,0.00")};
    // The footer is limited to 37 lines; the lines added after it are sent whatever its length.
    textos += pie.mid(0, 37);
    // The division's NCF expiry, when it has one (the point of sale hands over its own reading).
    const QString vence = variante.venceNcf.trimmed().isEmpty() ? f.venceNcf() : variante.venceNcf;
    if (!vence.trimmed().isEmpty()) textos << "VENCE NCF: " + vence;
    textos << "No. Factura: " + f.tdo_codigo + "-" + QString::number(f.fac_codigo)
           << "Cant. Articulo(s): " + recibos::CantidadArticulos(f)
           << "Caja: " + v.caj_codigo + "  Cajero: " + f.operador(ctx.usr_codigo);
    for (const QString& t : std::as_const(textos))
        if (!Enviar(h, esperaMs, {0x0A, 0x12}, {0x00, 0x00}, {t})) return noResponde();
    if (!Enviar(h, esperaMs, {0x0A, 0x06}, {0x00, 0x01}, QStringList(6))) return noResponde();

    const std::optional<QString> nuevo = GetUltimoNIF(h, esperaMs);
    if (!nuevo) return noResponde();
    // Both numbers are trimmed so that padding does not pass for a change. An unchanged number
    // leaves the invoice unmarked, so it can be printed again.
    if (nuevo->trimmed() == nifAnterior.trimmed()) {
        ui::mostrarError(recibos::kNoConfirmado);
        return r;
    }
    const DocumentoNIF doc{f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo};
    // ConfirmarImpresionFiscal runs inside MarcarImpresa's transaction, so the printer's number
    // and the printed flag stand or fall together.
    r.impresa = recibos::MarcarImpresa(c, f, *nuevo, [&] {
        ConfirmarImpresionFiscal(c, doc, f.fac_ncf, nifAnterior, *nuevo, id_impresora);
    });
    if (r.impresa) r.nif = *nuevo;
    return r;
}

namespace recibos {

bool CopiasNotaCredito(VentanaDevolucion& v, int& copias)
{
    bool ok = false;
    const int n = v.copias.trimmed().toInt(&ok);
    // Blank is tested before the conversion's result, since an empty text also fails to convert.
    // "9" becomes "0" in the window too, "3" stays 3, and "abc" or a number too large for an int
    // is refused.
    if (v.copias.trimmed().isEmpty() || (ok && n > 7)) {
        v.copias = QStringLiteral("0");
        copias = 0;
        return true;
    }
    if (!ok) {
        ui::advertir("El número de copias \"" + v.copias + "\" no es válido.");
        return false;
    }
    copias = n;
    return true;
}

ClienteRecibo ClienteNotaCredito(const DevolucionImpresion& d, const VentanaDevolucion& v)
{
    ClienteRecibo r{v.cliente, {}, {}, {}};
    // The walk-in row replaces the window's name, but an id typed in the window wins over the
    // row's. The cut to 34 comes after that choice so that it holds for either name.
    if (d.f.contado) {
        r.nombre = d.f.contado->clt_nombres;
        r.direccion = d.f.contado->clt_direccion;
        r.telefono = d.f.contado->clt_telefono;
        r.id = d.f.contado->clt_cedula;
    }
    if (r.nombre.trimmed().size() > 34) r.nombre = r.nombre.trimmed().left(34);
    if (!v.rnc.trimmed().isEmpty()) r.id = v.rnc.trimmed();
    return r;
}

bool RefusarNotaCredito(db::Connection& c, const DevolucionImpresion& d)
{
    // The recorded number is looked up first, because a note already printed must be refused
    // whatever else is wrong with the return. Each test shows its own message, so the caller just
    // stops on true.
    if (FTNIF(c, d.f.cia_codigo, d.f.loc_codigo, d.f.tdo_codigo, d.f.fac_codigo)) {
        ui::advertir(kNotaYaImpresa.arg(d.f.tdo_codigo).arg(d.f.fac_codigo));
        return true;
    }
    if (!d.f.ncf_descripcion) {
        ui::advertir(QStringLiteral("Comprobante Fiscal no encontrado."));
        return true;
    }
    return RefusarCantidadCero(d.f);
}

bool RegistrarNotaCredito(db::Connection& c, const DevolucionImpresion& d, const QString& nif,
                          const QString& id_impresora)
{
    // The row written here is what the lookup in RefusarNotaCredito relies on to stop a second
    // printing. On a failure the note is already on paper, so false does not mean that nothing was
    // printed, and the message carries the number for the user.
    try {
        db::Transaction t(c);
        InsNIF(c, d.f.cia_codigo, d.f.loc_codigo, d.f.tdo_codigo, d.f.fac_ncf, nif, id_impresora,
               d.f.fac_codigo);
        t.commit();
        return true;
    } catch (const db::Error& e) {
        ui::mostrarError("Revise el siguiente msg: " + e.text() +
                         "\nLa nota de crédito se imprimió con el número de impresora " +
                         (nif.trimmed().isEmpty() ? QString("(en blanco)") : nif.trimmed()) +
                         " y no quedó registrada; no la imprima de nuevo.");
        return false;
    }
}

}  // namespace recibos

// Follows the same course as PuntoVenta_if, with the returned invoice's NCF in the last opening
// field, which an invoice sends blank. There is no copy of a recorded note here, and no printed
// flag: recording the number is the whole result.
bool NotaCreditoEpson(db::Connection& c, EpsonHost& h, int esperaMs, const QString& id_impresora,
                      const DevolucionImpresion& d, VentanaDevolucion& v,
                      const ContextoImpresion& ctx)
{
    const FacturaImpresion& f = d.f;
    if (recibos::RefusarNotaCredito(c, d)) return false;
    // Every lookup is done before the document opens, so a refusal never leaves it open.
    const PagoFacturaImpresion& pago = f.pagos.first();
    if (!pago.existe) {
        ui::advertir(QStringLiteral("Forma de Pago no encontrada. Por favor verifique."));
        return false;
    }
    const ClienteRecibo cliente = recibos::ClienteNotaCredito(d, v);
    int copias = 0;
    if (!recibos::CopiasNotaCredito(v, copias)) return false;
    // The returned invoice's NCF type is part of this lookup, unlike an invoice's, so the same
    // type and copies can give different opening bytes according to what is being returned.
    const auto equivalencia =
        ObtenerEquivalenciaImpresionFiscal(c, f.ncf_codigo, copias, TipoDeNCF(v.fac_ncf));
    if (!equivalencia) {
        ui::advertir(recibos::SinEquivalencia(f.ncf_codigo, copias, TipoDeNCF(v.fac_ncf)));
        return false;
    }
    const QString nifAnterior = GetNIFAnterior(c, id_impresora);
    auto noResponde = [] {
        ui::mostrarError(recibos::kNoResponde);
        return false;
    };

    if (!Enviar(h, esperaMs, {0x0A, 0x01}, {equivalencia->chr1, equivalencia->chr2},
                {"", "", ctx.loc_codigo, v.caj_codigo, f.fac_ncf, cliente.nombre, cliente.id,
                 d.fac_ncf}))
        return noResponde();
    for (const LineaFacturaImpresion& l : f.lineas) {
        for (const recibos::ItemRecibo& item : recibos::ItemsPorCantidad(l)) {
            QStringList extra(9);
            // The detail is empty unless the line goes as one unit, so the field is blank for
            // items sent by quantity and for the rounding item.
            extra[7] = item.detalle;
            const QString descripcion =
                item.descripcion.isEmpty() ? l.art_descripcion.left(33) : item.descripcion;
            if (!Enviar(h, esperaMs, {0x0A, 0x02}, {0x00, 0x00},
                        extra + QStringList{descripcion, recibos::Numero(item.cantidad, 3),
                                            recibos::Numero(item.precio, 2),
                                            recibos::Numero(l.dfa_porciento_itbis, 2)}))
                return noResponde();
        }
    }
    // The chain stops at the first command that fails, so nothing later, the closing included,
    // reaches a printer that stopped answering. The payment is the return's net, sent once.
    if (!Enviar(h, esperaMs, {0x0A, 0x03}, {0x00, 0x00}) ||
        !Enviar(h, esperaMs, {0x0A, 0x04}, {0x00}, {"", "0"}) ||
        !Enviar(h, esperaMs, {0x0A, 0x05}, {0x00, 0x00},
                {"1", recibos::Numero(f.fac_neto, 2), pago.fpa_descripcion, "", ""}) ||
        !Enviar(h, esperaMs, {0x0A, 0x12}, {0x00, 0x00},
                {"No. NC: " + v.tdo_codigo + "-" + v.dev_codigo}) ||
        !Enviar(h, esperaMs, {0x0A, 0x06}, {0x00, 0x01}, QStringList(6)))
        return noResponde();

    const std::optional<QString> nuevo = GetUltimoNIF(h, esperaMs);
    if (!nuevo) return noResponde();
    // As with an invoice, an unchanged number means nothing is recorded, and the return remains
    // open to another attempt.
    if (nuevo->trimmed() == nifAnterior.trimmed()) {
        ui::mostrarError(QStringLiteral("La impresora fiscal no confirmó la nota de crédito (su "
                                        "número no cambió); no quedó registrada."));
        return false;
    }
    return recibos::RegistrarNotaCredito(c, d, *nuevo, id_impresora);
}
