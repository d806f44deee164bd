/*
 * Runs card payments at the point of sale: sale, return, annulment and batch close go out through
 * x_, and the answer becomes a printed voucher and a row of transaccion_tarjeta.
 * TerminalTarjetaPvta holds the flow: check the input, clear the old keys, make the exchange, read
 * the answer, then store and print, with the batch close printing before it marks the rows. The
 * free functions do the single steps and also bind stored vouchers to an invoice. A voucher starts
 * active and unbound, and later steps update its row. Company, location and user come from the gs_
 * globals.
 */
#include "pos/tarjetapvta.h"

#include <QRegularExpression>
#include <cmath>
#include <memory>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/tarjetas.h"
#include "core/textos.h"
#include "fiscal/copiafactura.h"
#include "fiscal/recibos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/devices/port.h"
#include "platform/ui/numeros.h"

namespace pvta {

namespace {

using devices::tarjeta::Operacion;

// The three padding helpers differ in the mode given to RellenarTexto: 0 here, 1 in derecha and 2
// in izquierda. The width goes first so that the calls that build a line read as a row of columns.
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
// An empty string fails, as do signs, inner blanks and decimal points, so callers trim first. The
// expression is static and is compiled once.
bool soloDigitos(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}
// Gives an invalid QVariant for text that is empty, not a whole number or too large for 64 bits,
// so a missing figure is not taken for a real 0. Leading zeros are lost: "000123" becomes 123, and
// BuscarVoucherTarjeta converts what the user types in the same way.
QVariant entero(const QString& s)
{
    bool ok = false;
    const qint64 n = s.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// Serves as the signature rule of the voucher and as the separator of the closing report.
const QString kGuiones = QString(33, '-');

// The columns of the answer that are stored as they come (text).
const QStringList kClavesTexto = {"verifon", "status", "host_description", "mode_value", "mode_description",
                                  "card_product", "card_holdername", "transaction_authorizationnumber",
                                  "transaction_retrievalreference", "transaction_datatime",
                                  "transaction_applicationidentifier", "transaction_loyaltydeferrednumber",
                                  "transaction_tid", "terminalid", "merchantid", "reserved", "signature"};

// One voucher row from an answer; the caller holds the transaction.
qint64 insertarVoucher(db::Connection& c, const QHash<QString, QString>& r, const QString& fpa_codigo,
                       bool devolucion)
{
    // The column list and its placeholders come from the same names, so a column added here also
    // needs a bind below. Those of kClavesTexto are bound by the loop, because there the column
    // has the same name as the key in the answer.
    QStringList columnas = {"cia_codigo", "loc_codigo", "tdo_codigo", "trs_numero", "item", "transaccionid",
                            "voucher_tipo", "voucher_status", "fpa_codigo", "amount", "tax", "othertaxes",
                            "host_value", "transaction_reference", "batch", "card_cardnumber"};
    columnas += kClavesTexto;
    QStringList marcas;
    for (const QString& k : columnas) marcas << ":" + k;
    const QString insert = "insert into transaccion_tarjeta (" + columnas.join(", ") + ") values (" +
                           marcas.join(", ") + ")";
    // Outside SQLite the insert carries a clause that returns the new id, so it is run with open()
    // and read like a query. On SQLite it is run with exec() and the id is asked for afterwards.
    const bool sqlite = c.dialect().isSqlite();
    db::Query q(c);
    q.sql(sqlite ? insert : insert + c.dialect().returningId("tarjetaid"));
    // An empty tdo_codigo with trs_numero 0 means the voucher belongs to no document yet;
    // PostTransaccionTarjeta fills both in. Amounts arrive as text in cents and are stored in
    // currency units.
    q.bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", gs_loc_codigo)
        .bind("tdo_codigo", QString())
        .bind("trs_numero", 0)
        .bind("item", devolucion ? 1 : 0)
        .bind("transaccionid", 0)
        .bind("voucher_tipo", devolucion ? "D" : "V")
        .bind("voucher_status", "activo")
        .bind("fpa_codigo", fpa_codigo.trimmed().left(4))
        .bind("amount", DeCentesimos(r.value("amount")))
        .bind("tax", DeCentesimos(r.value("tax")))
        .bind("othertaxes", DeCentesimos(r.value("othertaxes")))
        .bind("host_value", entero(r.value("host_value")))
        .bind("transaction_reference", entero(r.value("transaction_reference")))
        .bind("batch", entero(r.value("batch")))
        // Kept masked as the card program gives it; an unmasked number only by its last digits.
        .bind("card_cardnumber", UltimosDigitosTarjeta(r.value("card_cardnumber").trimmed()));
    for (const QString& k : kClavesTexto) q.bind(k, r.value(k).trimmed());
    if (!sqlite) {
        q.open();
        return q.integer("id");
    }
    q.exec();
    // last_insert_rowid() belongs to the connection and changes with its next insert, so this must
    // follow the insert directly and use the same c.
    db::Query id(c, "select tarjetaid from transaccion_tarjeta where rowid = last_insert_rowid()");
    id.open();
    return id.integer("tarjetaid");
}

// Sale vouchers count as sales whatever happened to them later; a return's own voucher counts
// as a return; an annulled one is listed at 0. (Batch rule to be confirmed against a real
// terminal report.)
QList<db::Row> conColumnasCierre(const QList<db::Row>& filas)
{
    // The column names are taken from the first row, so an empty list goes back as it is. The four
    // closed_ columns that LineasCierreTarjeta reads are added here, and their values must be
    // appended in the same order as their names.
    if (filas.isEmpty()) return filas;
    QStringList nombres = filas.first().columnNames();
    nombres << "closed_cardnumber" << "closed_amount" << "closed_tax" << "closed_status";
    auto columnas = std::make_shared<const db::Columns>(nombres);
    QList<db::Row> r;
    for (const db::Row& f : filas) {
        QVariantList v = f.values();
        const QString tarjeta = f.str("card_cardnumber").trimmed();
        v << tarjeta.right(4);
        const bool anulado = f.str("voucher_status").trimmed().toLower() == "anulado";
        const bool devolucion = f.str("voucher_tipo").trimmed() == "D";
        // Annulled is tested before the type, so it wins over both others. With an amount of
        // 118.00 and a tax of 18.00, a sale gives 118 and 18, a return -118 and -18, and an
        // annulled voucher 0 and 0.
        const double signo = anulado ? 0 : devolucion ? -1 : 1;
        v << signo * f.dbl("amount") << signo * f.dbl("tax");
        v << (anulado ? "Anulacion" : devolucion ? "Devolucion" : "Venta");
        r << db::Row(columnas, v);
    }
    return r;
}

}  // namespace

// The state is shown in capitals whatever its case in the table: "Devuelto" appears as [DEVUELTO].
QString VoucherNoActivo(const QString& estado)
{
    return "STOP!!! Este Voucher está : [" + estado.trimmed().toUpper() + "]";
}

// Reads whole cents: "11800" gives 118.0 and "-500" gives -5.0. Text that is empty or has a
// decimal point is not a whole number and gives 0.0, without any sign of the failure to the
// caller.
double DeCentesimos(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n / 100.0 : 0.0;
}

// Charges to the card the share of the sale's tax that matches the part paid with it. Paying 590
// of a sale of 1180 with tax 180 gives 180 * (590 / 1180) = 90. A total of zero returns "0" first,
// which avoids the division.
QString ImpuestoTarjetaCentesimos(double pago, double totalVenta, double impuestoVenta)
{
    if (num::compararMontos(totalVenta, 0) == 0) return QStringLiteral("0");
    return devices::tarjeta::EnCentesimos(num::redondearMonto(impuestoVenta * (pago / totalVenta)));
}

// Works from the answer alone, without the database, so the company and division lines stay unset
// until EncabezadoVoucher is called. The labels are part of the stored text, and lineasVoucher
// prints them as they are.
VoucherTarjeta VoucherDeRespuesta(const QHash<QString, QString>& r, bool devolucion)
{
    VoucherTarjeta v;
    v.titulo = devolucion ? QStringLiteral("DEVOLUCION") : QStringLiteral("VENTA NORMAL");
    v.aprobacion = "APROBACION: " + r.value("transaction_authorizationnumber").trimmed();
    v.total = DeCentesimos(r.value("amount"));
    v.itbis = DeCentesimos(r.value("tax"));
    v.host = "Host: " + r.value("host_value").trimmed();
    v.modoEntrada = "Modo de entrada: " + r.value("mode_description").trimmed();
    v.tipoTarjeta = "Tipo: " + r.value("card_product").trimmed();
    v.numeroTarjeta = UltimosDigitosTarjeta(r.value("card_cardnumber").trimmed());
    v.cliente = "Cliente: " + r.value("card_holdername").trimmed();
    v.referencia = "No. Referencia: " + r.value("transaction_reference").trimmed();
    // Cut by position and not trimmed: the first ten characters are the date, and the time starts
    // at index 10, with whatever separator stands there. The time takes up to 12 characters on a
    // sale and 10 on a return.
    const QString momento = r.value("transaction_datatime");
    v.fecha = "Fecha: " + momento.left(10);
    v.hora = "Hora: " + momento.mid(10, devolucion ? 10 : 12);
    v.terminal = "Terminal: " + r.value("terminalid").trimmed();
    if (!devolucion) {
        // The word "null" in the answer stands for no signature. The replacement text must stay
        // equal to the one lineasVoucher compares with; on a return firma is not filled, so the
        // signature rule is printed.
        const QString firma = r.value("signature").trimmed();
        v.firma = firma.toLower() == "null" ? QStringLiteral("No requerida") : firma;
    }
    return v;
}

// Built from the stored row, where the amounts are already in currency units and need no
// conversion from cents. Date and time are those of the cancellation, so the row has to be read
// after MarcarVoucherTarjeta has written them.
VoucherTarjeta VoucherAnulado(const db::Row& f)
{
    VoucherTarjeta v;
    v.titulo = QStringLiteral("ANULACION");
    v.aprobacion = "APROBACION: " + f.str("transaction_authorizationnumber").trimmed();
    v.total = f.dbl("amount");
    v.itbis = f.dbl("tax");
    v.host = "Host: " + f.str("host_value").trimmed();
    v.tipoTarjeta = "Tipo: " + f.str("card_product").trimmed();
    v.numeroTarjeta = f.str("card_cardnumber").trimmed();
    v.referencia = "No. Referencia: " + f.str("transaction_reference").trimmed();
    v.fecha = "Fecha: " + f.date("cancellation_date").toString("dd/MM/yyyy");
    v.hora = "Hora: " + f.str("cancellation_time").trimmed();
    v.modoEntrada = "Modo de entrada: " + f.str("mode_description").trimmed();
    v.cliente = "Cliente: " + f.str("card_holdername").trimmed();
    v.terminal = "Terminal: " + f.str("terminalid").trimmed();
    return v;
}

// Fills the two heading lines for the current company and location. The division is a left join,
// so a location without one still finds its company name.
void EncabezadoVoucher(db::Connection& c, VoucherTarjeta& v)
{
    db::Query q(c);
    q.sql("select cia.cia_descripcion, dv.descripcion as div_descripcion")
        .sql("  from localidades loc")
        .sql("  join companias cia on cia.cia_codigo = loc.cia_codigo")
        .sql("  left join divisiones dv on dv.cia_codigo = loc.cia_codigo and dv.div_codigo = loc.div_codigo")
        .sql(" where loc.cia_codigo = :cia and loc.loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .open();
    v.cia_descripcion = q.str("cia_descripcion");
    v.div_descripcion = q.str("div_descripcion");
}

// The kind of voucher is told by the first three letters of its title: "DEVOLUCION" and
// "ANULACION" get two copies, while a sale gets one unless imprimirCopia is set. Changing a title
// therefore changes the number of copies.
int CopiasVoucher(const VoucherTarjeta& v, bool imprimirCopia)
{
    const QString t = v.titulo.trimmed().toLower();
    return imprimirCopia || t.startsWith("dev") || t.startsWith("anu") ? 2 : 1;
}

namespace {

// The voucher's lines at the given widths: centred lines, the second item of the paired lines
// and the amounts; blank is what a line of one blank becomes.
QStringList lineasVoucher(const VoucherTarjeta& v, bool copiaCliente, int ancho, int par, int montos)
{
    // The three widths must agree: the first item of a pair takes 20, so par is ancho - 20, and
    // the amount labels take 7, so montos is ancho - 7. For 40 columns that gives 20 and 33; for
    // 53 it gives 33 and 46.
    QStringList l;
    l << centro(ancho, v.cia_descripcion.trimmed()) << centro(ancho, v.div_descripcion.trimmed())
      << centro(ancho, "CARDNET") << " " << centro(ancho, v.titulo.trimmed().toUpper()) << " ";
    l << izquierda(20, v.fecha) + derecha(par, v.hora) << " ";
    l << izquierda(20, v.numeroTarjeta) + derecha(par, v.tipoTarjeta) << " ";
    l << izquierda(20, v.referencia) + derecha(par, v.host);
    l << v.modoEntrada << v.cliente << v.terminal << "" << v.aprobacion << "";
    l << "Compra:" + derecha(montos, "RD$ " + num::formatearMonto(v.compra()));
    l << "Itbis :" + derecha(montos, "RD$ " + num::formatearMonto(v.itbis));
    l << "Total :" + derecha(montos, "RD$ " + num::formatearMonto(v.total));
    l << " " << " " << " ";
    if (v.firma == "No requerida")
        l << centro(ancho, "-Firma no requerida-");
    else
        l << centro(ancho, kGuiones) << centro(ancho, "Firma");
    l << "" << centro(ancho, copiaCliente ? "*** Copia cliente ***" : "*** Comercio ***");
    l << " " << " " << " ";
    return l;
}

}  // namespace

// The form for a text port, at 40 columns. The cut and feed commands go as control lines after the
// text, so they stay apart from the voucher's own lines.
devices::CommandStream VoucherTexto(const VoucherTarjeta& v, bool copiaCliente)
{
    devices::CommandStream s(40);
    for (const QString& x : lineasVoucher(v, copiaCliente, 40, 20, 33)) s.line(x);
    s.controlLine(devices::kReceiptCut).controlLine(devices::kReceiptFeed);
    return s;
}

QStringList VoucherNoFiscal(const VoucherTarjeta& v, bool copiaCliente)
{
    // The list ends with an empty line, the copy's name and three blanks, so the empty line before
    // the name stands five from the end. Adding or removing lines after it in lineasVoucher means
    // changing that 5 as well.
    QStringList l = lineasVoucher(v, copiaCliente, 53, 33, 46);
    // Empty lines go as one blank, except the one before the copy's name.
    const int antesCopia = static_cast<int>(l.size()) - 5;
    for (int i = 0; i < l.size(); ++i)
        if (l[i].isEmpty() && i != antesCopia) l[i] = " ";
    return l;
}

// The insert does not set closed, so a null there counts as open. This condition and the one in
// CerrarLoteTarjeta must stay alike, since one picks the rows for the report and the other marks
// them. The id settles the order of vouchers with the same time.
QList<db::Row> VouchersAbiertosTerminal(db::Connection& c, const QString& terminal)
{
    db::Query q(c);
    q.sql("select * from transaccion_tarjeta where terminalid = :t and coalesce(closed, 'N') = 'N'")
        .sql(" order by transaction_datatime, tarjetaid")
        .bind("t", terminal.trimmed())
        .open();
    return conColumnasCierre(q.rows());
}

// Finds the rows by the number that CerrarLoteTarjeta wrote on them, which lets a report be built
// again in the same order as the first time.
QList<db::Row> VouchersCierreTerminal(db::Connection& c, const QString& terminal, const QString& numero)
{
    db::Query q(c);
    q.sql("select * from transaccion_tarjeta where terminalid = :t and closed = 'S' and closing_number = :n")
        .sql(" order by transaction_datatime, tarjetaid")
        .bind("t", terminal.trimmed())
        .bind("n", numero.trimmed())
        .open();
    return conColumnasCierre(q.rows());
}

// Expects rows that already carry the closed_ columns, as the two queries above return them. It
// prints nothing itself: it returns lines for a width of 53 and, when totales is given, also
// copies the sums there.
QStringList LineasCierreTarjeta(const QList<db::Row>& filas, const CierreTarjeta& k, TotalesCierreTarjeta* totales)
{
    const int w = 53;
    QStringList l;
    l << centro(w, k.localidad.trimmed().left(w)) << centro(w, "CARDNET") << centro(w, "CIERRE DE VERIFON")
      << centro(w, "TERMINAL " + k.terminal.trimmed())
      << centro(w, (k.reimpresion ? "REIMPRESION #CIERRE " : "#CIERRE ") + k.numero) << " ";
    l << "Mto/Itbis/Ref        Tarj/Aut/RRN    USR/Trn/Fec-Hor" << centro(w, kGuiones);
    TotalesCierreTarjeta t;
    const QString ocho(8, ' ');
    for (const db::Row& f : filas) {
        const QString estado = f.str("closed_status");
        // Returns come with negative amounts, so their sums are negative too. Annulled vouchers
        // match neither case: they are listed, but they add nothing to the sums or the counts.
        if (estado == "Venta") {
            t.montoVentas += f.dbl("closed_amount");
            t.itbisVentas += f.dbl("closed_tax");
            ++t.ventas;
        } else if (estado == "Devolucion") {
            t.montoDevoluciones += f.dbl("closed_amount");
            t.itbisDevoluciones += f.dbl("closed_tax");
            ++t.devoluciones;
        }
        // Each voucher takes three lines whose middle column starts at 21: 13 for the figure plus
        // 8 blanks, or 4 blanks and the first 4 asterisks here. The card part ends at 33, the same
        // place as the 12-wide approval and retrieval numbers below it.
        l << derecha(13, num::formatearMonto(f.dbl("closed_amount"))) + "    ****" + "********" + f.str("closed_cardnumber") +
                 "    " + k.usuario.trimmed();
        l << derecha(13, num::formatearMonto(f.dbl("closed_tax"))) + ocho +
                 izquierda(12, f.str("transaction_authorizationnumber").trimmed()) + "    " + estado;
        l << derecha(13, f.str("transaction_reference").trimmed()) + ocho +
                 izquierda(12, f.str("transaction_retrievalreference").trimmed()) + "  " +
                 f.str("transaction_datatime").left(16);
    }
    auto fila = [&](const QString& rotulo, double valor) {
        l << izquierda(20, rotulo) + "RD$ " + derecha(20, num::formatearMonto(valor));
    };
    l << centro(w, kGuiones) << centro(w, "TOTAL DE VENTAS") << centro(w, QString(33, '='));
    fila("Ventas:  " + QString::number(t.ventas), t.montoVentas);
    fila("ITBIS ", t.itbisVentas);
    // The sign is turned so that returns print as a positive figure, while the total adds them as
    // they are. With sales of 1000 and one return of 200, the sum held is -200, this line shows
    // 200 and the total shows 800.
    fila("Devoluciones:  " + QString::number(t.devoluciones), -t.montoDevoluciones);
    fila("ITBIS ", -t.itbisDevoluciones);
    l << " ";
    fila("TOTAL:  " + QString::number(t.ventas + t.devoluciones), t.montoVentas + t.montoDevoluciones);
    fila("ITBIS ", t.itbisVentas + t.itbisDevoluciones);
    l << centro(w, kGuiones) << centro(w, "LOTE TRANSMITIDO") << " " << " " << " ";
    if (totales) *totales = t;
    return l;
}

// For callers that hold no transaction; MarcarVoucherTarjeta has its own open and calls
// insertarVoucher directly. The id returned is the tarjetaid by which PostTransaccionTarjeta later
// finds the row.
qint64 GuardarVoucherTarjeta(db::Connection& c, const QHash<QString, QString>& r, const QString& fpa_codigo,
                             bool devolucion)
{
    db::Transaction tx(c);
    const qint64 id = insertarVoucher(c, r, fpa_codigo, devolucion);
    tx.commit();
    return id;
}

// Makes the document hold exactly the sale vouchers found in ids, so it can run again after each
// save. It opens no transaction, so releasing and binding stand or fall together only if the
// caller holds one.
void PostTransaccionTarjeta(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                            const QString& tdo_codigo, qint64 trs_numero, const QList<qint64>& ids)
{
    const QString tdo = tdo_codigo.trimmed().toUpper();
    db::Query f(c);
    f.sql("select facturaid from facturas where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", trs_numero)
        .open();
    // The invoice must be in facturas before this runs, since its id is what links the vouchers to
    // it.
    const qint64 facturaid = f.integer("facturaid");
    // Vouchers an earlier save bound and the sale no longer holds are set apart, not deleted:
    // each is a charge the terminal approved.
    db::Query s(c);
    // Puts back the values of an unbound voucher for everything under this document. It must run
    // before the loop: after it, this would undo the new bindings.
    s.sql("update transaccion_tarjeta set tdo_codigo = '', trs_numero = 0, item = 0, transaccionid = 0")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and trs_numero = :fac")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", trs_numero)
        .exec();
    int item = 0;
    for (qint64 id : ids) {
        db::Query u(c);
        // The type filter keeps a return's voucher from being bound to a sale even if its id is in
        // the list.
        u.sql("update transaccion_tarjeta set cia_codigo = :cia, loc_codigo = :loc, tdo_codigo = :tdo,")
            .sql("       trs_numero = :fac, item = :item, transaccionid = :fid")
            .sql(" where tarjetaid = :id and voucher_tipo = 'V'")
            .bind("cia", cia_codigo)
            .bind("loc", loc_codigo)
            .bind("tdo", tdo)
            .bind("fac", trs_numero)
            .bind("item", item + 1)
            .bind("fid", facturaid)
            .bind("id", id);
        // The item number moves on only when a row was updated, so the numbers have no gaps. With
        // ids 7, 9 and 12, where 9 is a return, 7 gets item 1 and 12 gets item 2.
        if (u.exec() > 0) ++item;
    }
}

// Searches the whole company, not just the current location, and among sale vouchers alone. Host
// and reference are compared as numbers, hence the digit check before converting; the approval may
// hold letters and is compared as text. The voucher comes back whatever its state, which buscar
// then judges; if several match, the one with the lowest id is taken.
std::optional<db::Row> BuscarVoucherTarjeta(db::Connection& c, const QString& aprobacion, const QString& host,
                                            const QString& referencia)
{
    if (!soloDigitos(host.trimmed()) || !soloDigitos(referencia.trimmed())) return std::nullopt;
    db::Query q(c);
    q.sql("select * from transaccion_tarjeta where cia_codigo = :cia")
        .sql("   and transaction_authorizationnumber = :ap and transaction_reference = :ref")
        .sql("   and host_value = :host and voucher_tipo = 'V'")
        .sql(" order by tarjetaid")
        .bind("cia", gs_cia_codigo)
        .bind("ap", aprobacion.trimmed())
        .bind("ref", referencia.trimmed().toLongLong())
        .bind("host", host.trimmed().toLongLong())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.rows().first();
}

// The new state, the return's own voucher and the log entry share one transaction, so they are
// committed together. The pointer devolucion is null for an annulment, which adds no second row.
void MarcarVoucherTarjeta(db::Connection& c, qint64 tarjetaid, const QString& estado,
                          const QHash<QString, QString>* devolucion, const QString& fpa_codigo)
{
    db::Transaction tx(c);
    // The server's time is read once, so the date and the hour belong to the same instant even
    // around midnight.
    const QDateTime ahora = MomentoServidor(c);
    db::Query u(c);
    u.sql("update transaccion_tarjeta set voucher_status = :estado, cancellation_date = :fecha,")
        .sql("       cancellation_time = :hora, cancellation_user = :usr")
        .sql(" where tarjetaid = :id")
        .bind("estado", estado)
        .bind("fecha", ahora.date())
        .bind("hora", ahora.time().toString("hh:mm:ss"))
        .bind("usr", gs_usr_codigo)
        .bind("id", tarjetaid);
    u.exec();
    if (devolucion) insertarVoucher(c, *devolucion, fpa_codigo, true);
    // The log describes the original voucher, so its numbers are read from that row and not from
    // the return's answer.
    db::Query v(c, "select * from transaccion_tarjeta where tarjetaid = :id");
    v.bind("id", tarjetaid).open();
    const QString aprobacion = v.str("transaction_authorizationnumber").trimmed();
    QString comentario = "Host: " + v.str("host_value").trimmed() + ", Referencia: " +
                         v.str("transaction_reference").trimmed();
    // The log's number is numeric: an approval with letters goes in the comment.
    const bool numerica = soloDigitos(aprobacion);
    if (!numerica) comentario += ", Aprobación: " + aprobacion;
    // An approval such as 012345 goes in as the number; one such as A12345 leaves "0" here and is
    // found in the comment.
    RegistrarProcesoEjecutado(c, estado, "VOUC", numerica ? aprobacion : QStringLiteral("0"), comentario, false);
    tx.commit();
}

// Marks every open voucher of the terminal with one closing number and returns how many there
// were. Rows already closed are left out, so they keep the number of their own closing. The log
// entry is written in the same transaction, with the closing number as its comment.
int CerrarLoteTarjeta(db::Connection& c, const QString& terminal, const QString& numero)
{
    db::Transaction tx(c);
    const QDateTime ahora = MomentoServidor(c);
    db::Query u(c);
    u.sql("update transaccion_tarjeta set closed = 'S', closing_time = :hora, closing_date = :fecha,")
        .sql("       closing_user = :usr, closing_number = :numero")
        .sql(" where terminalid = :t and coalesce(closed, 'N') = 'N'")
        .bind("hora", ahora.time().toString("hh:mm:ss"))
        .bind("fecha", ahora.date())
        .bind("usr", gs_usr_codigo)
        .bind("numero", numero)
        .bind("t", terminal.trimmed());
    const int n = u.exec();
    RegistrarProcesoEjecutado(c, "cierreverifon", "VERI", "0", numero, false);
    tx.commit();
    return n;
}

namespace {

void enviar(const QStringList& lineas, const devices::CommandStream& texto, const SalidaTarjetaPvta& s)
{
    // When epson is set, the lines go to that device and texto is ignored; otherwise texto goes to
    // the port and lineas is ignored. No answer from the device is raised as a Rechazo, not as a
    // devices::Error.
    if (s.epson) {
        if (!DocumentoNoFiscalEpson(*s.epson, s.esperaMs, lineas)) throw Rechazo(recibos::kNoResponde);
        return;
    }
    // The aliases are loaded before each send, so that s.puerto can be resolved with the current
    // contents of the file.
    devices::loadPortAliases(gs_ruta + "files/puertos.ini");
    texto.send(s.puerto);
}

}  // namespace

void ImprimirVoucherTarjeta(const VoucherTarjeta& v, bool imprimirCopia, const SalidaTarjetaPvta& s)
{
    const int copias = CopiasVoucher(v, imprimirCopia);
    for (int i = 0; i < copias; ++i) {
        // The last copy is the customer's. With two copies the merchant's comes first; with one,
        // that one is the customer's.
        const bool cliente = i == copias - 1;
        enviar(s.epson ? VoucherNoFiscal(v, cliente) : QStringList(), s.epson ? devices::CommandStream()
                                                                              : VoucherTexto(v, cliente),
               s);
    }
}

// Both outputs are made from the same 53-column lines, and enviar picks the one that fits the
// device.
void ImprimirCierreTarjeta(const QList<db::Row>& filas, const CierreTarjeta& k, const SalidaTarjetaPvta& s)
{
    const QStringList l = LineasCierreTarjeta(filas, k);
    devices::CommandStream t(53);
    for (const QString& x : l) t.line(x);
    t.controlLine(devices::kReceiptCut).controlLine(devices::kReceiptFeed);
    enviar(l, t, s);
}

// ---------------------------------------------------------------- exchanges

TerminalTarjetaPvta::TerminalTarjetaPvta(db::Connection& c, devices::tarjeta::Configuracion cfg)
    : c_(c), x_(std::move(cfg))
{
}

// Runs after the exchange is complete, so a device or database error is kept in errorImpresion and
// leaves ok as it was: a failed print does not turn an approved operation into a rejected one.
TerminalTarjetaPvta::Resultado TerminalTarjetaPvta::imprimir(Resultado r)
{
    if (!imprimirTicket) return r;
    try {
        ImprimirVoucherTarjeta(r.voucher, imprimirCopia, salida);
    } catch (const devices::Error& e) {
        r.errorImpresion = e.text();
    } catch (const db::Error& e) {
        r.errorImpresion = e.text();
    }
    return r;
}

// An empty result means the three fields are filled in. The order of the checks decides which
// message the user sees first: approval, reference, then host.
QString TerminalTarjetaPvta::revisarCampos(const QString& aprobacion, const QString& host,
                                           const QString& referencia) const
{
    if (aprobacion.trimmed().isEmpty()) return kTarjetaDigiteAprobacion;
    if (referencia.trimmed().isEmpty()) return kTarjetaDigiteReferencia;
    if (host.trimmed().isEmpty()) return kTarjetaDigiteHost;
    return {};
}

// A reprint skips the exchange and works from the answer still held for the last sale. Each early
// return leaves the reason in aviso, and nothing is stored before an approval number has been
// read.
TerminalTarjetaPvta::Resultado TerminalTarjetaPvta::venta(const QString& fpa_codigo, const QString& tipoFormaPago,
                                                          double monto, double totalVenta, double impuestoVenta,
                                                          bool reimprimir)
{
    Resultado r;
    if (terminal.trimmed().isEmpty()) {
        r.aviso = kTarjetaSinTerminalId;
        return r;
    }
    if (!tipoFormaPago.trimmed().toUpper().startsWith('T')) {
        r.aviso = kTarjetaFormaPagoInvalida;
        return r;
    }
    if (!reimprimir) {
        // The keys of the previous sale are removed first; otherwise its approval could be read
        // below as if it answered this one.
        x_.borrarClaves(Operacion::Venta);
        const auto e = x_.venta(devices::tarjeta::EnCentesimos(monto),
                                ImpuestoTarjetaCentesimos(monto, totalVenta, impuestoVenta));
        if (e.estado != devices::tarjeta::Estado::Terminado) {
            r.aviso = e.mensaje;
            return r;
        }
    }
    const QHash<QString, QString> a = x_.leer(Operacion::Venta);
    x_.escribirFormaPago(Operacion::Venta, fpa_codigo);
    r.aprobacion = a.value("transaction_authorizationnumber").trimmed();
    if (r.aprobacion.isEmpty()) {
        r.aviso = kTarjetaNoAutorizada;
        return r;
    }
    r.voucher = VoucherDeRespuesta(a, false);
    // Set before the database is touched, because the charge is already approved. A db::Error then
    // leaves ok true with a message in aviso, and the voucher is still printed, so callers must
    // look at both.
    r.ok = true;
    try {
        EncabezadoVoucher(c_, r.voucher);
        // A reprint keeps the voucher already stored for that approval.
        std::optional<db::Row> ya;
        if (reimprimir)
            ya = BuscarVoucherTarjeta(c_, r.aprobacion, a.value("host_value"), a.value("transaction_reference"));
        // A reprint that finds no stored voucher saves it now, which recovers a charge whose first
        // save failed.
        r.tarjetaid = ya ? ya->integer("tarjetaid") : GuardarVoucherTarjeta(c_, a, fpa_codigo, false);
    } catch (const db::Error& e) {
        r.aviso = kTarjetaProcesoCancelado + e.text();
    }
    return imprimir(r);
}

// Incomplete fields give back an empty Busqueda with no message. A voucher that is not found sets
// detener, which stops the operation.
TerminalTarjetaPvta::Busqueda TerminalTarjetaPvta::buscar(const QString& aprobacion, const QString& host,
                                                          const QString& referencia, bool reimprimir)
{
    Busqueda b;
    if (!revisarCampos(aprobacion, host, referencia).isEmpty()) return b;
    b.fila = BuscarVoucherTarjeta(c_, aprobacion, host, referencia);
    if (!b.fila) {
        b.aviso = kTarjetaVoucherNoEncontrado;
        b.detener = true;
        return b;
    }
    const QString estado = b.fila->str("voucher_status").trimmed();
    if (estado.toLower() != "activo") {
        b.aviso = VoucherNoActivo(estado);
        // A voucher already returned or annulled cannot be operated on again, but it is just what
        // a reprint looks for, so there the message is given without stopping.
        b.detener = !reimprimir;
    }
    return b;
}

// The common gate of return and annulment. It gives nullopt with a reason in r.aviso when a field
// is missing or the search stops, and without one when the user declines. A missing confirmar
// counts as a refusal, and the second question is asked only after a yes to the first.
std::optional<TerminalTarjetaPvta::Busqueda> TerminalTarjetaPvta::voucherAOperar(
    const QString& verbo, const QString& aprobacion, const QString& host, const QString& referencia,
    bool reimprimir, Resultado& r)
{
    if (const QString m = revisarCampos(aprobacion, host, referencia); !m.isEmpty()) {
        r.aviso = m;
        return std::nullopt;
    }
    if (!confirmar || !confirmar("Desea [" + verbo + "] este voucher?") ||
        !confirmar("Está seguro(a) de [" + verbo + "] este voucher?"))
        return std::nullopt;
    Busqueda b = buscar(aprobacion, host, referencia, reimprimir);
    if (b.detener) {
        r.aviso = b.aviso;
        return std::nullopt;
    }
    return b;
}

TerminalTarjetaPvta::Resultado TerminalTarjetaPvta::devolucion(const QString& aprobacion, const QString& host,
                                                               const QString& referencia,
                                                               const QString& fpa_codigo, bool reimprimir)
{
    Resultado r;
    if (!aceptaDevoluciones) {
        r.aviso = kTarjetaSinDevoluciones;
        return r;
    }
    const std::optional<Busqueda> b = voucherAOperar("DEVOLVER", aprobacion, host, referencia, reimprimir, r);
    if (!b) return r;
    if (!reimprimir) {
        x_.borrarClaves(Operacion::Devolucion);
        // Amount and tax come from the stored voucher, so the return is for the whole sale and the
        // user cannot type another figure.
        const auto e = x_.devolucion(devices::tarjeta::EnCentesimos(b->fila->dbl("amount")),
                                     devices::tarjeta::EnCentesimos(b->fila->dbl("tax")));
        if (e.estado != devices::tarjeta::Estado::Terminado) {
            r.aviso = e.mensaje;
            return r;
        }
    }
    const QHash<QString, QString> a = x_.leer(Operacion::Devolucion);
    x_.escribirFormaPago(Operacion::Devolucion, fpa_codigo);
    r.aprobacion = a.value("transaction_authorizationnumber").trimmed();
    if (r.aprobacion.isEmpty()) {
        r.aviso = kTarjetaDevolucionNoAutorizada;
        return r;
    }
    try {
        // A reprint only prints: nothing is marked or stored again.
        if (!reimprimir) MarcarVoucherTarjeta(c_, b->fila->integer("tarjetaid"), "Devuelto", &a, fpa_codigo);
        r.voucher = VoucherDeRespuesta(a, true);
        EncabezadoVoucher(c_, r.voucher);
    } catch (const db::Error& e) {
        r.aviso = kTarjetaProcesoCancelado + e.text();
        return r;
    }
    // Unlike in venta, ok waits for the database part: after a db::Error the method has already
    // returned with the message and nothing is printed.
    r.ok = true;
    return imprimir(r);
}

TerminalTarjetaPvta::Resultado TerminalTarjetaPvta::anulacion(const QString& aprobacion, const QString& host,
                                                              const QString& referencia, bool reimprimir)
{
    Resultado r;
    const std::optional<Busqueda> b = voucherAOperar("ANULAR", aprobacion, host, referencia, reimprimir, r);
    if (!b) return r;
    if (!reimprimir) {
        x_.borrarClaves(Operacion::Anulacion);
        // The voucher is identified by host and reference as typed, without surrounding blanks; no
        // amount is sent.
        const auto e = x_.anulacion(host.trimmed(), referencia.trimmed());
        if (e.estado != devices::tarjeta::Estado::Terminado) {
            r.aviso = e.mensaje;
            return r;
        }
    }
    // Success is judged here by the status word, in any case, and not by an approval number as in
    // sale and return. That word is also what r.aprobacion carries back.
    const QString estado = x_.leer(Operacion::Anulacion).value("status").trimmed();
    if (estado.toLower() != "successful") {
        r.aviso = kTarjetaNoAnulado;
        return r;
    }
    r.aprobacion = estado;
    try {
        const qint64 id = b->fila->integer("tarjetaid");
        if (!reimprimir) MarcarVoucherTarjeta(c_, id, "Anulado");
        // Read again after the marking, so the voucher shows the cancellation date and time just
        // written. A reprint reads those of the first annulment.
        db::Query q(c_, "select * from transaccion_tarjeta where tarjetaid = :id");
        q.bind("id", id).open();
        r.voucher = VoucherAnulado(q.row());
        r.tarjetaid = id;
        EncabezadoVoucher(c_, r.voucher);
    } catch (const db::Error& e) {
        r.aviso = kTarjetaProcesoCancelado + e.text();
        return r;
    }
    r.ok = true;
    return imprimir(r);
}

// The number passed in chooses the path: a filled one leads to a reprint after one question, while
// a new close asks two and writes its number back to the caller.
TerminalTarjetaPvta::Resultado TerminalTarjetaPvta::cierre(QString& numero, bool reimprimir, const QString& localidad)
{
    Resultado r;
    if (!numero.trimmed().isEmpty() && !reimprimir) {
        if (!confirmar || !confirmar("Desea [REIMPRIMIR ESTE CIERRE] de verifón?")) return r;
        reimprimir = true;
    }
    CierreTarjeta k;
    k.localidad = localidad;
    k.terminal = terminal;
    k.usuario = gs_usr_codigo;
    k.reimpresion = reimprimir;
    try {
        if (reimprimir) {
            k.numero = numero.trimmed();
            // A reprint is built from the stored rows and makes no exchange with the terminal.
            const QList<db::Row> filas = VouchersCierreTerminal(c_, terminal, k.numero);
            if (filas.isEmpty()) {
                r.aviso = kTarjetaSinVouchersReimpresion + terminal;
                return r;
            }
            try {
                ImprimirCierreTarjeta(filas, k, salida);
            } catch (const devices::Error& e) {
                r.errorImpresion = e.text();
            } catch (const Rechazo& e) {
                r.errorImpresion = e.text();
            }
            // The reprint is logged even when printing failed; the print error travels apart, in
            // errorImpresion.
            db::Transaction tx(c_);
            RegistrarProcesoEjecutado(c_, "reimpresioncierre", "VERI", "0", k.numero, false);
            tx.commit();
            r.ok = true;
            return r;
        }
        if (!confirmar || !confirmar("Desea hacer el [CIERRE] en este verifón?") ||
            !confirmar("Está seguro(a) de hacer el [CIERRE] en este verifon?"))
            return r;
        const QDateTime ahora = MomentoServidor(c_);
        // Eight digits of date and six of time make a 14-digit number, so later closings sort
        // after earlier ones. The same number is printed on the report and stored on the vouchers.
        k.numero = ahora.toString("yyyyMMdd") + ahora.time().toString("hhmmss");
        numero = k.numero;
        const auto e = x_.cierre();
        if (e.estado != devices::tarjeta::Estado::Terminado) {
            r.aviso = e.mensaje;
            return r;
        }
        if (x_.leer(Operacion::Cierre).value("status").trimmed().toLower() != "successful") {
            r.aviso = kTarjetaErrorCierre;
            return r;
        }
        // Must be read before CerrarLoteTarjeta runs, since from then on these rows no longer
        // count as open.
        const QList<db::Row> filas = VouchersAbiertosTerminal(c_, terminal);
        if (filas.isEmpty()) {
            r.aviso = kTarjetaSinVouchersCierre + terminal;
            return r;
        }
        // The terminal has closed its batch: the vouchers are closed even when the report
        // could not print (it prints again by its number).
        try {
            ImprimirCierreTarjeta(filas, k, salida);
        } catch (const devices::Error& x) {
            r.errorImpresion = x.text();
        } catch (const Rechazo& x) {
            r.errorImpresion = x.text();
        }
        CerrarLoteTarjeta(c_, terminal, k.numero);
        r.aviso = kTarjetaCierreCompletado;
        r.ok = true;
    } catch (const db::Error& e) {
        r.aviso = kTarjetaExcepcion + e.text();
        r.ok = false;
    }
    return r;
}

}  // namespace pvta
