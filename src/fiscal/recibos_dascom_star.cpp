// The DASCOM and STAR fiscal receipts of an invoice.

#include "core/documents/procesos.h"
#include "core/textos.h"
#include "fiscal/copiafactura.h"
#include "fiscal/ncf.h"
#include "fiscal/nif.h"
#include "fiscal/recibos.h"
#include "fiscal/recibos_comun.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/devices/fiscal/dascom.h"
#include "platform/devices/fiscal/vmax.h"
#include "platform/office/ansi.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

using namespace devices::fiscal;

namespace {

// A DASCOM number: two implied decimals, filled with zeros on the left to its width; empty
// when it does not fit, since a cut number would print a wrong amount.
QString NumeroDascom(double valor, int ancho)
{
    // With width 10, 12.5 is formatted "12.50", loses its point to become "1250" and goes out as
    // "0000001250". Width 10 therefore holds up to 99999999.99 and width 8 up to 999999.99.
    const QString t = QuitarPuntoDecimal(num::formatear(valor, "#0.00"), 2);
    // The empty result is the refusal signal: both DASCOM documents test for it while they build
    // their command list, before anything is sent.
    return t.size() > ancho ? QString() : RellenarTexto('0', t, 1, ancho);
}

// Field 73 of status record S1: the number of the last fiscal receipt; none without the entry
// point.
std::optional<QString> NumeroDascom(DascomBiblioteca& b)
{
    // No value means the printer could not be asked, which differs from an empty text. The callers
    // compare the numbers from before and after a print only when both have a value.
    if (!b.UploadStatusDin) return std::nullopt;
    QByteArray buffer;
    b.UploadStatusDin(b.status, b.error, "S1", buffer);
    // The field is counted from one, so it starts at offset 72 and takes eight bytes. If the
    // record is shorter, mid() gives what there is, or an empty text.
    return office::fromWindows1252(buffer.mid(72, 8));
}

// Sends a receipt's commands in order; the first one the printer refuses is shown with what
// became of the document, and nothing after it is sent.
bool EnviarComandosDascom(DascomBiblioteca& b, const QStringList& comandos, const QString& documento)
{
    // Commands accepted before the refused one stay with the printer, which is why the message
    // asks the user to cancel the receipt there. A false result also keeps the callers from
    // recording the document.
    for (const QString& comando : comandos) {
        // The text is converted to Windows-1252 only at this point, so the lists are built as
        // ordinary QString and accented names and descriptions become one byte per letter.
        if (!b.SendCmd(b.status, b.error, office::toWindows1252(comando))) {
            ui::mostrarError(QString("La impresora DASCOM rechazó el comando \"%1\" (Status: %2, "
                                     "Error: %3). %4; cancele el comprobante en la impresora.")
                                 .arg(comando)
                                 .arg(b.status)
                                 .arg(b.error)
                                 .arg(documento));
            return false;
        }
    }
    return true;
}

// Tells a B01 number from the others whether or not it is padded on the left. In
// "00000000B0100000001" the B is at position 8 and the three characters from there are "B01".
// Without a B the first three characters are compared, which cannot match.
bool CreditoFiscalDascom(const QString& ncf)
{
    const qsizetype b = ncf.indexOf('B');
    return ncf.mid(b < 0 ? 0 : b, 3) == QLatin1String("B01");
}

// An amount in hundredths for the VMAX control; none when it has more than two decimals.
std::optional<qint32> Centesimas(double valor)
{
    // The product of a double may miss the whole number by a tiny fraction, so it is compared with
    // its rounded value under a tolerance instead of for equality. 1.99 gives 199; 0.125 gives
    // 12.5, half a unit away from 13, and is refused rather than rounded.
    const double x = valor * 100;
    const double redondo = std::round(x);
    if (std::abs(x - redondo) > 1e-6) return std::nullopt;
    return static_cast<qint32>(redondo);
}

// A refused STAR step stops the document: logged in its own short transaction and said to the
// user with its code.
void FalloStar(db::Connection& c, const QString& tdo, const QString& numero,
               const QString& documento, const QString& paso, int codigo)
{
    // The same step and code go into the log row and the message, so what the user reports can be
    // matched with the log.
    const QString comentario = paso + " (Error:" + QString::number(codigo) + ")";
    try {
        // Logging is wrapped on its own because a database failure here must not hide the
        // printer's failure: it ends as a warning, and the message below is still shown.
        db::Transaction t(c);
        RegistrarProcesoEjecutado(c, "errorimpresionfiscal", tdo, numero, comentario, false);
        t.commit();
    } catch (const db::Error& e) {
        qWarning("No se pudo registrar el error de la impresora fiscal: %s", qPrintable(e.text()));
    }
    ui::mostrarError("La impresora fiscal no imprimió " + documento + ": " + comentario +
                     ". Cancele el comprobante (Can IF) antes de intentarlo de nuevo.");
}

}  // namespace

char CaracterTasaDascom(const LineaFacturaImpresion&)
{
    // Every line goes out at the rate the printer keeps under '"', exempt lines too.
    return '"';
}

// Asks for status record S5 and takes six bytes from offset 11. The result is empty without the
// entry point or with a shorter reply, and the fiscal receipts below refuse to print with a blank
// id.
QString GetIDImpresoraDascom(DascomBiblioteca& b)
{
    if (!b.UploadStatusDin) return {};
    QByteArray buffer;
    b.UploadStatusDin(b.status, b.error, "S5", buffer);
    return office::fromWindows1252(buffer.mid(11, 6));
}

// Prints in three stages: checks and conversion of all lines into commands, sending, and
// recording. Each refusal of the first stage comes before any command is sent, so it leaves
// nothing half done in the printer. The invoice is marked only after the sending succeeded and the
// receipt number did not show up unchanged.
ResultadoRecibo PuntoVenta_ifdascom(db::Connection& c, DascomBiblioteca* b,
                                    const QString& id_impresora, const FacturaImpresion& f,
                                    const VentanaFactura& v, const ContextoImpresion&,
                                    const VarianteFactura& variante)
{
    ResultadoRecibo r;
    // Only SendCmd is indispensable. Without UploadStatusDin the receipt still prints, but its
    // number stays unknown and the check for a changed number is skipped.
    if (!b || !b->SendCmd) {
        ui::advertir(recibos::kSinLibreriaDascom);
        return r;
    }
    if (id_impresora.trimmed().isEmpty()) {
        ui::advertir(recibos::kIdVacio);
        return r;
    }
    // This family has no non-fiscal copy: a second receipt would repeat the NCF.
    if (FTNIF(c, f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo)) {
        ui::advertir(QString("La factura %1-%2 ya tiene su comprobante fiscal impreso; la "
                             "impresora DASCOM no imprime copias.")
                         .arg(f.tdo_codigo)
                         .arg(f.fac_codigo));
        return r;
    }

    // The item's price is the line's net over its quantity; the "_mv" forms send theirs as is.
    if (!variante.precioSinItbis && recibos::RefusarCantidadCero(f)) return r;

    const ClienteRecibo cliente = ClienteDeRecibo(f, v, true, false);
    // This only fills a list; the printer sees nothing until EnviarComandosDascom runs. The last
    // header command depends on the NCF: "/1" for a B01, "/0" for the rest, while the credit note
    // uses "/3" and "/2" in the same place.
    QStringList comandos{"iS0" + cliente.nombre,
                         "iR0" + cliente.id,
                         "F" + f.fac_ncf,
                         "iF0",
                         "i01Telefono: " + cliente.telefono,
                         "i02Direccion: " + cliente.direccion,
                         CreditoFiscalDascom(f.fac_ncf) ? "/1" : "/0"};
    for (const LineaFacturaImpresion& l : f.lineas) {
        // The price with its tax and after the discount, so the receipt totals the invoice.
        const recibos::ItemRecibo item = recibos::ItemDeLinea(l);
        // Price and quantity must come from the same source. The variant sends the line's own two
        // fields, otherwise both come from ItemDeLinea, whose price already has tax and discount
        // worked in; mixing them would change the receipt's total.
        const QString precio =
            NumeroDascom(variante.precioSinItbis ? l.dfa_precio : item.precio, 10);
        const QString cantidad =
            NumeroDascom(variante.precioSinItbis ? l.dfa_cantidad : item.cantidad, 8);
        if (precio.isEmpty() || cantidad.isEmpty()) {
            ui::advertir(QString("El precio o la cantidad de la línea %1 (%2) no cabe en el "
                                 "comprobante de la impresora DASCOM; no se imprimió nada.")
                             .arg(l.dfa_item)
                             .arg(l.art_codigo));
            return r;
        }
        // The rate character, ten digits of price and eight of quantity are joined without a
        // separator, so their fixed widths are what keeps them apart. A price of 150.00 and a
        // quantity of 2 give "0000015000" followed by "00000200"; from there on the fields are
        // split by "|".
        comandos << QString(QChar(CaracterTasaDascom(l))) + precio + cantidad + "|" + l.art_codigo +
                        "|" + l.unm_codigo + "|" + l.art_descripcion;
    }
    comandos << "101";
    // The expiry line is left out when the NCF has none. Texts added to the receipt belong here,
    // between "101" and "199", as the two existing ones do.
    if (!f.venceNcf().isEmpty()) comandos << "@VENCE NCF: " + f.venceNcf();
    comandos << "@No. Factura: " + f.tdo_codigo + "-" + QString::number(f.fac_codigo) << "199";

    GetNIFAnterior(c, id_impresora);
    // The number must be read before the first command, because its change is the sign that a
    // receipt really came out.
    const std::optional<QString> antes = NumeroDascom(*b);
    if (!EnviarComandosDascom(*b, comandos, "La factura queda sin imprimir")) return r;
    const std::optional<QString> despues = NumeroDascom(*b);
    const QString nuevo = despues.value_or(QString());
    const DocumentoNIF doc{f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo};
    // If the number reads "00000041" both before and after, the printer issued nothing new and the
    // invoice stays unmarked, although every command was accepted. With "00000042" afterwards it
    // is recorded. When either reading is missing the comparison cannot decide, and the print is
    // taken as good.
    if (antes && despues && despues->trimmed() == antes->trimmed()) {
        ui::mostrarError(recibos::kNoConfirmado);
        return r;
    }
    // The row in nif_factura is written through the callback given to MarcarImpresa, so marking
    // the invoice and storing its number are handled together. The number reaches the caller only
    // when that call reports success.
    r.impresa = recibos::MarcarImpresa(c, f, nuevo, [&] {
        // Without the status record the number is unknown; the print is kept all the same.
        InsNIF(c, doc.cia_codigo, doc.loc_codigo, doc.tdo_codigo, f.fac_ncf, nuevo, id_impresora,
               doc.fac_codigo);
    });
    if (r.impresa) r.nif = nuevo;
    return r;
}

// Chooses the receipt type for invoices only. Types 01 and 15 give 1; type 14 gives 5 when the
// customer has an id and 4 when it is blank; other types give 0. The values 2 and 3 do not come
// from here: NotaCreditoStar picks them from the invoice being credited.
int TipoComprobanteStar(const QString& ncf_codigo, const QString& id)
{
    const QString t = DigitosTipoNCF(ncf_codigo);
    if (t == "01" || t == "15") return 1;
    if (t == "14") return id.trimmed().isEmpty() ? 4 : 5;
    return 0;
}

// Fills four slots from the end, so the last piece lands in slot 3 and unused slots at the front
// stay empty. A text of 45 characters makes three pieces: characters 1 to 20 in slot 1, 21 to 40
// in slot 2 and the last 5 in slot 3.
QStringList PartirDescripcionStar(const QString& descripcion)
{
    const int largo = static_cast<int>(descripcion.size());
    // Four pieces of 20 are the maximum, so text beyond 80 characters would be dropped. Both
    // callers cut the description to 80 first.
    const int piezas = largo <= 20 ? 1 : largo <= 40 ? 2 : largo <= 60 ? 3 : 4;
    // The list has four entries from the start, however short the text is, since the callers read
    // positions 0 to 3 without checking its size.
    QStringList r(4);  // sDescripcion3, 2, 1, sDescripcion
    for (int i = 0; i < piezas; ++i) r[4 - piezas + i] = descripcion.mid(20 * i, 20);
    if (piezas == 1) r[3] = descripcion;
    return r;
}

// Prints the invoice through the VMAX control, where each step that is checked returns 0 when
// accepted and an error code otherwise. All amounts are converted before the port is opened, so a
// bad line or payment stops the invoice with no receipt begun. The database is marked after the
// receipt is closed.
ResultadoRecibo puntoVenta_ifStar(db::Connection& c, VmaxControl& vmax, const QString& id_impresora,
                                  const FacturaImpresion& f, const VentanaFactura& v,
                                  const ContextoImpresion& ctx)
{
    ResultadoRecibo r;
    if (id_impresora.trimmed().isEmpty()) {
        ui::advertir(recibos::kIdVacio);
        return r;
    }
    // An invoice that already has its fiscal number gets the non-fiscal copy instead, and r is
    // returned as it was. This comes before the copy count is checked, so a reprint does not
    // depend on that field.
    if (FTNIF(c, f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo)) {
        puntoventadnvStar(vmax, f, v, ctx);
        return r;
    }
    bool copiasOk = false;
    // toInt() fails on an empty text, so a blank count is refused here. The credit note below
    // turns a blank into 0 instead.
    const int copias = v.copias.trimmed().toInt(&copiasOk);
    if (!copiasOk) {
        ui::advertir("El número de copias \"" + v.copias + "\" no es válido.");
        return r;
    }
    if (recibos::RefusarCantidadCero(f)) return r;

    const ClienteRecibo cliente = ClienteDeRecibo(f, v, false, true);
    const bool tipo14 = DigitosTipoNCF(f.ncf_codigo) == "14";
    qint16 iTipo = static_cast<qint16>(TipoComprobanteStar(f.ncf_codigo, cliente.id));

    // Every amount is turned into hundredths before anything is sent.
    struct Item {
        // Holds the four slots in the order PartirDescripcionStar fills them; cantidad, precio and
        // tasa are in hundredths, so 18 % is 1800.
        QStringList descripcion;
        qint32 cantidad, precio;
        qint16 tasa;
    };
    QList<Item> items;
    // Warns and returns the untouched r, so that a failed conversion can leave the function in a
    // single return statement.
    auto sinConversion = [&r](const QString& que) {
        ui::advertir(que + " tiene más de dos decimales; no se puede enviar a la impresora.");
        return r;
    };
    for (const LineaFacturaImpresion& l : f.lineas) {
        // As the Epson receipt: tax included, discount taken, so the payments match the items.
        const recibos::ItemRecibo item = recibos::ItemDeLinea(l);
        const auto cantidad = Centesimas(item.cantidad);
        const auto precio = Centesimas(item.precio);
        // Type 14 starts from a rate of 0 whatever the line says.
        double tasa = tipo14 ? 0 : l.dfa_porciento_itbis;
        // A line with tax but no rate would reach the printer as exempt, so the item's own rate
        // takes its place. With a tax of 18.00, a line rate of 0 and an item rate of 18, the line
        // is sent with 1800. This also applies to a type 14 line that carries tax.
        if (tasa <= 0 && num::compararMontos(l.dfa_impuesto, 0) > 0) tasa = l.art_itbis;
        const auto tasa100 = Centesimas(tasa);
        if (!cantidad || !precio || !tasa100)
            return sinConversion(QString("La línea %1 (%2)").arg(l.dfa_item).arg(l.art_codigo));
        items << Item{PartirDescripcionStar(l.art_descripcion.left(80)), *cantidad, *precio,
                      static_cast<qint16>(*tasa100)};
    }
    QList<QPair<qint16, qint32>> pagos;
    for (const PagoFacturaImpresion& p : f.pagos) {
        const auto monto = Centesimas(p.fpa_monto);
        if (!monto) return sinConversion("El pago " + p.fpa_codigo);
        // The payment form is kept as text in the database; a blank or non-numeric one becomes 0
        // through toInt().
        pagos << qMakePair(static_cast<qint16>(p.fpa_tipo_impresion_fiscal.trimmed().toInt()),
                           *monto);
    }
    GetNIFAnterior(c, id_impresora);

    const QString tdo = f.tdo_codigo;
    const QString fac = QString::number(f.fac_codigo);
    // A refused step stops the receipt: logged, and said to the user with its code.
    auto fallo = [&](const QString& paso, int codigo) {
        FalloStar(c, tdo, fac, "la factura", paso, codigo);
        return r;
    };

    qint16 puerto = 1;
    if (int e = vmax.AbrirPuerto(puerto)) return fallo("Abriendo puerto", e);
    qint16 logo = 0;
    qint16 cantidadCopias = static_cast<qint16>(copias);
    QString sucursal = ctx.loc_codigo;
    // The last argument is the NCF of the document being credited. An invoice has none and sends
    // it empty; NotaCreditoStar fills it.
    if (int e = vmax.AbrirCFC(cantidadCopias, iTipo, logo, sucursal, v.caj_codigo, f.fac_ncf,
                              cliente.nombre, cliente.id, QString()))
        return fallo("Enviando encabezado", e);
    for (Item& it : items) {
        qint16 tipo = 0;
        const QString nada;
        // The slots are passed out of order on purpose: the control takes the extra description
        // lines first, from slot 2 back to slot 0, and the main one, slot 3, just before the
        // quantity.
        if (int e = vmax.ItemCF(tipo, it.descripcion.at(2), it.descripcion.at(1),
                                it.descripcion.at(0), nada, nada, nada, nada, nada, nada,
                                it.descripcion.at(3), it.cantidad, it.precio, it.tasa))
            return fallo("Enviando el item", e);
    }
    vmax.SubtotalCF();
    vmax.InformacionPago();
    vmax.InformacionComprobanteFiscal();
    // Every payment row goes to the printer, not only the first.
    for (auto& [forma, monto] : pagos) {
        qint16 tipo = 0;
        QString d1, d2, d3;
        if (int e = vmax.PagoCF(tipo, forma, monto, d1, d2, d3))
            return fallo("Enviando forma de pago", e);
        vmax.InformacionPago();
        vmax.InformacionComprobanteFiscal();
    }
    vmax.LineaComentario("FACTURA No.: " + tdo + "-" + fac);
    vmax.LineaComentario("FECHA: " + v.fecha);
    vmax.LineaComentario("VENDEDOR: " + v.vendedor);
    vmax.LineaComentario("CAJA: " + v.caj_codigo);
    vmax.LineaComentario("ITEM(S) " + QString::number(items.size()));
    if (!f.venceNcf().isEmpty()) vmax.LineaComentario("VENCE NCF: " + f.venceNcf());
    qint16 gaveta = 0;
    vmax.AbrirGaveta(gaveta);
    // The number is taken from the control while the receipt is still open and kept in a local,
    // because it is needed after both the receipt and the port are closed.
    const QString nif = vmax.infComprobante_nif;
    // A receipt that could not be closed does not count as printed: this return comes before the
    // marking, so the invoice can be tried again after the cancellation.
    if (int e = vmax.CerrarCF()) return fallo("Cerrando comprobante", e);
    // The code is only kept for now. The receipt is already closed, and leaving here would skip
    // recording it.
    const int cierrePuerto = vmax.CerrarPuerto();

    // The receipt is closed: it counts as printed, also with a blank number, so it is never
    // printed fiscally a second time.
    r.impresa = recibos::MarcarImpresa(c, f, nif, [&] {
        InsNIF(c, f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_ncf, nif, id_impresora,
               f.fac_codigo);
    });
    if (r.impresa) r.nif = nif;
    // The value returned by fallo is dropped on purpose: the port failure is logged and shown,
    // while r keeps the outcome of the recording.
    if (cierrePuerto) fallo("Cerrando puerto", cierrePuerto);
    return r;
}

// Prints a fixed test receipt with the same order of calls as puntoVenta_ifStar, but stores
// nothing and does not look at the returned codes. The amounts are in hundredths: one unit (100)
// at 1.99 (199), rate 18 % (1800), paid with 199 so that payment and item agree.
QString MuestraFiscalStar(VmaxControl& vmax)
{
    qint16 puerto = 1, copias = 0, tipo = 1, logo = 0, item = 0, tasa = 1800, forma = 1, gaveta = 0;
    QString sucursal = "Santo Domingo", d1, d2, d3;
    qint32 cantidad = 100, precio = 199, monto = 199;
    const QString nada;
    vmax.AbrirPuerto(puerto);
    vmax.AbrirCFC(copias, tipo, logo, sucursal, "01", "00000000B0100000001", "EMPRESA DE PRUEBA",
                  "101000001", QString());
    vmax.ItemCF(item, nada, nada, nada, nada, nada, nada, nada, nada, nada, "Descripcion", cantidad,
                precio, tasa);
    vmax.SubtotalCF();
    vmax.InformacionPago();
    vmax.InformacionComprobanteFiscal();
    vmax.PagoCF(item, forma, monto, d1, d2, d3);
    vmax.InformacionPago();
    vmax.InformacionComprobanteFiscal();
    for (const char* l : {"Comentario 1", "Comentario 2", "Comentario 3"})
        vmax.LineaComentario(QString::fromLatin1(l));
    vmax.AbrirGaveta(gaveta);
    const QString nif = vmax.infComprobante_nif;
    vmax.CerrarCF();
    vmax.CerrarPuerto();
    return nif;
}

// Prints fixed lines as a non-fiscal document, so it uses the DNF calls between opening and
// closing the port and has no number to return.
void MuestraNoFiscalStar(VmaxControl& vmax)
{
    qint16 puerto = 1;
    vmax.AbrirPuerto(puerto);
    vmax.AbrirDNF();
    for (const char* l :
         {"Encabezado", "", "--", "Detalle", "--", "item 1", "item 2", "--", "Total"})
        vmax.LineaDNF(QString::fromLatin1(l));
    vmax.CerrarDNF();
    vmax.CerrarPuerto();
}

void CancelarIFStar(db::Connection& c, VmaxControl& vmax, const QString& tdo_codigo)
{
    // 0 means the receipt was cancelled and nothing more is said. Any other code is logged under
    // document number "0", since no particular document is at hand, and then the user is warned.
    const int e = vmax.CancelarCF();
    if (e == 0) return;
    try {
        db::Transaction t(c);
        RegistrarProcesoEjecutado(c, "errorimpresionfiscal", tdo_codigo, "0",
                                  "No hay NIF por cancelar (Error:" + QString::number(e) + ")",
                                  false);
        t.commit();
    } catch (const db::Error& err) {
        qWarning("No se pudo registrar el error de la impresora fiscal: %s",
                 qPrintable(err.text()));
    }
    ui::advertir(recibos::kNoHayNif);
}

// Follows the invoice's path on the DASCOM printer: build the whole list, send it, compare the
// receipt number, record. True comes only from RegistrarNotaCredito; each refusal on the way
// returns false with nothing registered.
bool NotaCreditoDascom(db::Connection& c, DascomBiblioteca* b, const QString& id_impresora,
                       const DevolucionImpresion& d, VentanaDevolucion& v,
                       const ContextoImpresion&)
{
    const FacturaImpresion& f = d.f;
    if (!b || !b->SendCmd) {
        ui::advertir(recibos::kSinLibreriaDascom);
        return false;
    }
    if (recibos::RefusarNotaCredito(c, d)) return false;
    const ClienteRecibo cliente = recibos::ClienteNotaCredito(d, v);
    int copias = 0;
    if (!recibos::CopiasNotaCredito(v, copias)) return false;

    // Two NCF travel here: "F" carries the note's own and "iF0", empty on an invoice, the one of
    // the invoice it credits. The closing command looks at the credited invoice, not at the note:
    // crediting a B01 gives "/3", crediting a B02 gives "/2".
    QStringList comandos{"iS0" + cliente.nombre,
                         "iR0" + cliente.id,
                         "F" + f.fac_ncf,
                         "iF0" + d.fac_ncf,
                         "i01Telefono: " + cliente.telefono,
                         "i02Direccion: " + cliente.direccion,
                         CreditoFiscalDascom(d.fac_ncf) ? "/3" : "/2"};
    for (const LineaFacturaImpresion& l : f.lineas) {
        // The return line's net over its quantity, as the Epson and STAR notes send it.
        const recibos::ItemRecibo item = recibos::ItemDeLinea(l);
        const QString precio = NumeroDascom(item.precio, 10);
        const QString cantidad = NumeroDascom(item.cantidad, 8);
        if (precio.isEmpty() || cantidad.isEmpty()) {
            ui::advertir(QString("El precio o la cantidad de la línea %1 (%2) no cabe en el "
                                 "comprobante de la impresora DASCOM; no se imprimió nada.")
                             .arg(l.dfa_item)
                             .arg(l.art_codigo));
            return false;
        }
        comandos << QString(QChar(CaracterTasaDascom(l))) + precio + cantidad + "|" + l.art_codigo +
                        "|" + l.unm_codigo + "|" + l.art_descripcion;
    }
    comandos << "101"
             << "@No. NC: " + f.tdo_codigo + "-" + QString::number(f.fac_codigo) +
                    "   Aplicado a: " + d.tdo_codigo_referencia + "-" +
                    QString::number(d.fac_codigo_referencia)
             << "199";

    GetNIFAnterior(c, id_impresora);
    const std::optional<QString> antes = NumeroDascom(*b);
    if (!EnviarComandosDascom(*b, comandos, "La nota de crédito no se imprimió")) return false;
    const std::optional<QString> despues = NumeroDascom(*b);
    // As with the invoice, an unchanged number means no note came out, so nothing is registered.
    // If the number could not be read on either side, the note is registered, with a blank number
    // when the second reading is the missing one.
    if (antes && despues && despues->trimmed() == antes->trimmed()) {
        ui::mostrarError(QStringLiteral("La impresora fiscal no confirmó la nota de crédito (su "
                                        "número no cambió); no quedó registrada."));
        return false;
    }
    return recibos::RegistrarNotaCredito(c, d, despues.value_or(QString()), id_impresora);
}

// Reuses the invoice's copy routine by turning the return's window into an invoice window. The
// extra argument carries the credited NCF and invoice number; it points to a local, so it holds
// only during the call.
void CopiaNotaCreditoStar(VmaxControl& vmax, const DevolucionImpresion& d,
                          const VentanaDevolucion& v, const ContextoImpresion& ctx)
{
    const CopiaDevolucion copia{d.fac_ncf, d.fac_codigo_referencia};
    puntoventadnvStar(vmax, d.f, VentanaFacturaDeDevolucion(v), ctx, &copia);
}

// Differs from the STAR invoice in that it sends no payments and names the credited NCF in the
// header. False means that no new fiscal note was registered, which includes the case where a copy
// was printed for a note that already had its number.
bool NotaCreditoStar(db::Connection& c, VmaxControl& vmax, const QString& id_impresora,
                     const DevolucionImpresion& d, VentanaDevolucion& v,
                     const ContextoImpresion& ctx)
{
    const FacturaImpresion& f = d.f;
    if (FTNIF(c, f.cia_codigo, f.loc_codigo, f.tdo_codigo, f.fac_codigo)) {
        CopiaNotaCreditoStar(vmax, d, v, ctx);
        return false;
    }
    if (recibos::RefusarCantidadCero(f)) return false;
    // A blank count becomes 0 and is written back to the window, so the caller sees the value that
    // was used.
    if (v.copias.trimmed().isEmpty()) v.copias = QStringLiteral("0");
    bool copiasOk = false;
    const int copias = v.copias.trimmed().toInt(&copiasOk);
    if (!copiasOk) {
        ui::advertir("El número de copias \"" + v.copias + "\" no es válido.");
        return false;
    }
    VentanaFactura vf = VentanaFacturaDeDevolucion(v);
    const ClienteRecibo cliente = ClienteDeRecibo(f, vf, false, true);
    // The type comes from the credited invoice's NCF: a B01 gives 2 and any other gives 3.
    qint16 iTipo = static_cast<qint16>(DigitosTipoNCF(TipoDeNCF(d.fac_ncf)) == "01" ? 2 : 3);

    struct Item {
        QStringList descripcion;
        qint32 cantidad, precio;
        qint16 tasa;
    };
    QList<Item> items;
    for (const LineaFacturaImpresion& l : f.lineas) {
        const recibos::ItemRecibo item = recibos::ItemDeLinea(l);
        const auto cantidad = Centesimas(item.cantidad);
        const auto precio = Centesimas(item.precio);
        double tasa = l.dfa_porciento_itbis;
        // Same rule as on the invoice: a line that carries tax without a rate takes the item's
        // rate, so it is not sent as exempt.
        if (tasa <= 0 && num::compararMontos(l.dfa_impuesto, 0) > 0) tasa = l.art_itbis;
        const auto tasa100 = Centesimas(tasa);
        if (!cantidad || !precio || !tasa100) {
            ui::advertir(QString("La línea %1 (%2) tiene más de dos decimales; no se puede enviar "
                                 "a la impresora.")
                             .arg(l.dfa_item)
                             .arg(l.art_codigo));
            return false;
        }
        items << Item{PartirDescripcionStar(l.art_descripcion.left(80)), *cantidad, *precio,
                      static_cast<qint16>(*tasa100)};
    }
    GetNIFAnterior(c, id_impresora);

    auto fallo = [&](const QString& paso, int codigo) {
        FalloStar(c, v.tdo_codigo, v.dev_codigo, "la nota de crédito", paso, codigo);
        return false;
    };

    qint16 puerto = 1;
    if (int e = vmax.AbrirPuerto(puerto)) return fallo("Abriendo puerto", e);
    qint16 logo = 0;
    qint16 cantidadCopias = static_cast<qint16>(copias);
    QString sucursal = d.loc_descripcion;
    if (int e = vmax.AbrirCFC(cantidadCopias, iTipo, logo, sucursal, v.caj_codigo, f.fac_ncf,
                              cliente.nombre, cliente.id, d.fac_ncf))
        return fallo("Enviando encabezado", e);
    for (Item& it : items) {
        qint16 tipo = 0;
        const QString nada;
        if (int e = vmax.ItemCF(tipo, it.descripcion.at(2), it.descripcion.at(1),
                                it.descripcion.at(0), nada, nada, nada, nada, nada, nada,
                                it.descripcion.at(3), it.cantidad, it.precio, it.tasa))
            return fallo("Enviando item", e);
    }
    // No PagoCF follows the subtotal, so the comment lines come straight after these calls.
    vmax.SubtotalCF();
    vmax.InformacionPago();
    vmax.InformacionComprobanteFiscal();
    vmax.InformacionComprobanteFiscal();
    vmax.LineaComentario("DEVOLUCION No.: " + v.tdo_codigo + "-" + v.dev_codigo);
    vmax.LineaComentario("FECHA: " + v.fac_fecha);
    vmax.LineaComentario("FACTURA AFECTADA: " + v.tdo_codigo_referencia + "-" +
                         v.fac_codigo_referencia);
    vmax.LineaComentario("VENDEDOR: " + v.vendedor);
    vmax.LineaComentario("CAJA: " + v.caj_codigo);
    vmax.LineaComentario("ITEM(S) " + QString::number(items.size()));
    qint16 gaveta = 0;
    vmax.AbrirGaveta(gaveta);
    const QString nif = vmax.infComprobante_nif;
    if (int e = vmax.CerrarCF()) return fallo("Cerrando comprobante", e);
    // Kept until the note is registered; a port that fails to close is reported afterwards and
    // does not change the result.
    const int cierrePuerto = vmax.CerrarPuerto();
    // Recorded also with a blank number, so the note is never printed fiscally twice.
    const bool registrada = recibos::RegistrarNotaCredito(c, d, nif, id_impresora);
    if (cierrePuerto) fallo("Cerrando puerto", cierrePuerto);
    return registrada;
}

// Test version of the credit note: fixed data, no payment, no database and no check of the codes.
// The note's own NCF goes in the header's usual place and the credited one as its last argument,
// as in NotaCreditoStar.
QString MuestraNotaCreditoStar(VmaxControl& vmax)
{
    qint16 puerto = 1, copias = 0, tipo = 2, logo = 0, item = 0, tasa = 1800, gaveta = 0;
    QString sucursal = "Santo Domingo";
    qint32 cantidad = 100, precio = 199;
    const QString nada;
    vmax.AbrirPuerto(puerto);
    vmax.AbrirCFC(copias, tipo, logo, sucursal, "01", "00000000B0400000001", "EMPRESA DE PRUEBA",
                  "101000001", "00000000B0200000001");
    vmax.ItemCF(item, nada, nada, nada, nada, nada, nada, nada, nada, nada, "Descripcion", cantidad,
                precio, tasa);
    vmax.SubtotalCF();
    vmax.InformacionPago();
    vmax.InformacionComprobanteFiscal();
    for (const char* l : {"Comentario 1", "Comentario 2", "Comentario 3"})
        vmax.LineaComentario(QString::fromLatin1(l));
    vmax.AbrirGaveta(gaveta);
    const QString nif = vmax.infComprobante_nif;
    vmax.CerrarCF();
    vmax.CerrarPuerto();
    return nif;
}
