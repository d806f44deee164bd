/*
 * Turns a pending receivable document into a posted one and works out how much each application
 * line moves the row it names. Posting first locks the document, then finds and locks the
 * referenced rows into a list of movements, and only after that writes dates, balances, states and
 * customer totals. The line functions build on one another, from AplicadoLineaCxc up to
 * MontoSaldadoLineaCxc, which unposting also calls, so a change in one of them shifts both
 * directions. Company and location come from the session globals.
 */
#include "receivables/posteocxc.h"

#include <algorithm>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/saldoscliente.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/transaccionescxc.h"

namespace {

// The four keys name a whole document, which can span several cxc_item rows. A statement meant for
// one row has to add its own cxc_item condition.
const char* const kWhereDocumento =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc";

void bindDocumento(db::Query& q, const QString& tdo, qint64 cxc)
{
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("tdo", tdo).bind("cxc", cxc);
}

// Marks every row of the document and all its lines, whatever state they are in. It makes no check
// of its own, so the caller must already hold the pending row locked.
void marcarActualizado(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query u(c);
    u.sql("update transacciones_cxc set cxc_estado = 'A', cxc_autorizada = 'S'").sql(kWhereDocumento);
    bindDocumento(u, tdo, cxc);
    u.exec();
    db::Query d(c);
    d.sql("update transacciones_cxc_detalle set dcc_estado = 'A'").sql(kWhereDocumento);
    bindDocumento(d, tdo, cxc);
    d.exec();
}

// The user is told which document it is before the throw, since the exception carries just the
// general text. Being noreturn, it lets callers read the query's first row straight after an
// emptiness check.
[[noreturn]] void noSePuedeActualizar(const QString& tdo, qint64 cxc)
{
    ui::advertir("No se puede actualizar esta transacción. " + tdo + ": " + QString::number(cxc) +
                 ". Por favor verifique.");
    throw Rechazo(kNoSePuedeActualizarCxc);
}

// One application line with the row it moves, found before anything is written.
struct Movimiento {
    QString tdo;
    qint64 cxc = 0;
    // The exact row found under the lock, so the later update cannot touch the document's other
    // instalments.
    int item = 0;
    // Kept without the direction: the sign is put on at the update, from tipo->credito.
    double saldado = 0;
    QDate vence;
    QDate ultimoPago;
    QString clt;  // the row's customer
};

}  // namespace

QString TextoReferenciaNoEncontrada(const QString& tdo, qint64 cxc, const QString& pag)
{
    return "No existe el documento " + tdo + ": " + QString::number(cxc) +
           (pag.isEmpty() ? QString() : " cuota " + pag) +
           " al que se aplica esta transacción. Por favor verifique.";
}

double AplicadoLineaCxc(double monto, double cargo, double descuento)
{
    // Each figure is rounded before the sum and the sum again after it; a charge that rounds to
    // zero counts as none. Amount 100, charge 10 and discount 4 give 106, but with no charge the
    // same discount is ignored and the result is 100.
    const double m = num::redondearMonto(monto);
    const double k = num::redondearMonto(cargo);
    return num::redondearMonto(k > 0 ? m + k - num::redondearMonto(descuento) : m);
}

namespace {

// A receipt settles its discount; on every other document a discount on a line with a charge
// comes off the charge.
bool descuentoAlCargo(const TipoDocumentoCxc& tipo, double cargo)
{
    return !tipo.esRecibo() && num::redondearMonto(cargo) > 0;
}

}  // namespace

double AplicadoDocumentoLineaCxc(const TipoDocumentoCxc& tipo, double monto, double cargo, double descuento)
{
    // The discount plays no part in a receipt's total: 100 with charge 10 and discount 4 gives
    // 110, where another document gets 106.
    if (tipo.esRecibo()) return num::redondearMonto(num::redondearMonto(monto) + num::redondearMonto(cargo));
    return AplicadoLineaCxc(monto, cargo, descuento);
}

double SaldadoLineaCxc(const TipoDocumentoCxc& tipo, double monto, double cargo, double descuento)
{
    // With amount 100, charge 10 and discount 4, a debit type moves the row by 106, a credit
    // receipt by 104 and any other credit document by 100. Without the charge, that last one moves
    // it by 104 too, because the discount then has nothing else to come off.
    if (!tipo.credito) return AplicadoLineaCxc(monto, cargo, descuento);
    const double m = num::redondearMonto(monto);
    if (descuentoAlCargo(tipo, cargo)) return m;
    return num::redondearMonto(m + num::redondearMonto(descuento));
}

double CargoPerdonadoLineaCxc(const TipoDocumentoCxc& tipo, double cargo, double descuento)
{
    if (!tipo.credito || !descuentoAlCargo(tipo, cargo)) return 0;
    // Clamped at both ends: a discount of 15 on a charge of 10 forgives 10, and a negative
    // discount forgives 0.
    return std::max(0.0, std::min(num::redondearMonto(descuento), num::redondearMonto(cargo)));
}

double MontoSaldadoLineaCxc(const TipoDocumentoCxc& tipo, double monto, double cargo, double descuento,
                            double capital, double interes)
{
    // A financing company settles capital plus interest. The receipt save does not write those
    // columns yet: a line without them settles by the line rule, as elsewhere, instead of
    // moving nothing.
    const bool capitalInteres = gb_cia_financiera && (num::compararMontos(capital, 0) != 0 ||
                                                      num::compararMontos(interes, 0) != 0);
    // Amount, charge and discount are ignored on this branch: capital 80 and interest 20 move the
    // row by 100 whatever the line's amount says.
    if (capitalInteres) return num::redondearMonto(capital + interes);
    return SaldadoLineaCxc(tipo, monto, cargo, descuento);
}

double BalanceActualLineaCxc(const TipoDocumentoCxc& tipo, double pendiente, double monto, double cargo,
                             double descuento)
{
    const double p = num::redondearMonto(pendiente);
    // A zero or negative amount leaves the balance as it was, even when the line carries a charge
    // or a discount.
    if (!(num::redondearMonto(monto) > 0)) return p;
    const double saldado = SaldadoLineaCxc(tipo, monto, cargo, descuento);
    return num::redondearMonto(tipo.credito ? p - saldado : p + saldado);
}

QString ActualizarTransaccionCxc(db::Connection& c, const QString& tdoIn, qint64 cxc)
{
    const QString tdo = tdoIn.trimmed();
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    if (!tipo) throw Rechazo(kDocumentoNoEncontrado);

    // Held until the caller's transaction ends: a second workstation posting the same document
    // waits here and then finds it no longer pending. Every kind is checked, so a document
    // rejected meanwhile is not brought back as posted.
    db::Query h(c);
    h.sql("select clt_codigo, cxc_fecha from transacciones_cxc")
        .sql(kWhereDocumento)
        .sql("   and cxc_item = 1 and cxc_estado = 'P'")
        .sql(c.dialect().forUpdate());
    bindDocumento(h, tdo, cxc);
    h.open();
    if (h.isEmpty()) noSePuedeActualizar(tdo, cxc);
    const QString clt = h.str("clt_codigo").trimmed();
    // These kinds leave before the lines are read; further down, a document without lines is
    // refused.
    if (tipo->sinAplicaciones()) {
        // An advance or a charge opens with its own balance once posted.
        marcarActualizado(c, tdo, cxc);
        ActualizarSaldoCliente(c, gs_cia_codigo, clt);
        return {};
    }
    const QDate fecha = h.date("cxc_fecha");

    db::Query doc(c);
    doc.sql("select dcc_item, tdo_codigo_referencia, cxc_codigo_referencia,")
        .sql("       pag_codigo_referencia,")
        .sql("       coalesce(dcc_monto, 0) as dcc_monto,")
        .sql("       coalesce(dcc_descuento, 0) as dcc_descuento,")
        .sql("       coalesce(dcc_cargo, 0) as dcc_cargo,")
        .sql("       coalesce(dcc_capital_pagado, 0) as dcc_capital_pagado,")
        .sql("       coalesce(dcc_interes_pagado, 0) as dcc_interes_pagado")
        .sql("  from transacciones_cxc_detalle")
        .sql(kWhereDocumento)
        .sql(" order by dcc_item");
    bindDocumento(doc, tdo, cxc);
    doc.open();
    if (doc.isEmpty()) noSePuedeActualizar(tdo, cxc);

    // Every referenced row is found and locked first, so a missing one refuses the posting
    // before anything is written.
    QList<Movimiento> movimientos;
    for (const db::Row& l : doc.rows()) {
        Movimiento m;
        m.tdo = l.str("tdo_codigo_referencia").trimmed();
        m.cxc = l.integer("cxc_codigo_referencia");
        const QString pag = l.str("pag_codigo_referencia").trimmed();
        m.saldado = MontoSaldadoLineaCxc(*tipo, l.dbl("dcc_monto"), l.dbl("dcc_cargo"),
                                         l.dbl("dcc_descuento"), l.dbl("dcc_capital_pagado"),
                                         l.dbl("dcc_interes_pagado"));
        db::Query ref(c);
        ref.sql("select cxc_item, cxc_fecha_vence, cxc_fecha_ultimo_pago, clt_codigo")
            .sql("  from transacciones_cxc");
        // The select above stops at its from clause because this call adds the where, the order
        // and the lock, and opens it.
        AbrirFilaAfectadaCxc(ref, m.tdo, m.cxc, pag);
        // Money applied to nothing would be posted as if it had settled something.
        if (ref.isEmpty()) throw Rechazo(TextoReferenciaNoEncontrada(m.tdo, m.cxc, pag));
        m.item = ref.toInt("cxc_item");
        m.vence = ref.date("cxc_fecha_vence");
        m.ultimoPago = ref.date("cxc_fecha_ultimo_pago");
        m.clt = ref.str("clt_codigo").trimmed();
        // Two lines naming the same row stay two movements; since each update is an increment,
        // lines of 60 and 40 take off 100 together.
        movimientos << m;
    }

    if (tipo->esRecibo()) {
        db::Query cl(c);
        // The customer row is locked before its date is compared, so another receipt cannot change
        // the date between the read and the write.
        cl.sql("select clt_fecha_ultimo_pago from clientes")
            .sql(" where cia_codigo = :cia and clt_codigo = :clt")
            .sql(c.dialect().forUpdate())
            .bind("cia", gs_cia_codigo)
            .bind("clt", clt)
            .open();
        // A back-dated receipt posted after a later one leaves the later date in place.
        const QDate antes = cl.isEmpty() ? QDate() : cl.date("clt_fecha_ultimo_pago");
        if (!antes.isValid() || antes < fecha) {
            db::Query u(c);
            u.sql("update clientes set clt_fecha_ultimo_pago = :fecha")
                .sql(" where cia_codigo = :cia and clt_codigo = :clt")
                .bind("fecha", fecha)
                .bind("cia", gs_cia_codigo)
                .bind("clt", clt)
                .exec();
        }
    }

    QStringList sobreaplicados;
    for (const Movimiento& m : movimientos) {
        db::Query u(c);
        // The database adds to the stored balance, with null counted as 0: a row at 500 goes to
        // 396 for a credit line of 104 and to 604 for a debit one.
        u.sql("update transacciones_cxc")
            .sql("   set cxc_balance = round(coalesce(cxc_balance, 0) + :cambio, 2)")
            .bind("cambio", tipo->credito ? -m.saldado : m.saldado);
        if (tipo->credito && tipo->esRecibo()) {
            // Set outside the date test below, so a back-dated receipt also clears
            // cxc_mora_pendiente.
            u.sql("     , cxc_mora_pendiente = 0");
            // The row is locked since it was found: its last payment cannot change meanwhile.
            if (!m.ultimoPago.isValid() || m.ultimoPago <= fecha) {
                // Days from the due date to the receipt: due on the 10th and paid on the 15th
                // gives 5, paid on the 8th gives -2, and a row without a due date gets 0.
                const int atraso = m.vence.isValid() ? static_cast<int>(m.vence.daysTo(fecha)) : 0;
                u.sql("     , cxc_fecha_ultimo_pago = :fecha, cxc_dia_atrazo_pago = :atraso")
                    .bind("fecha", fecha)
                    .bind("atraso", atraso);
            }
        }
        // The where clause has to wait until the optional set columns above have been added.
        u.sql(kWhereDocumento).sql("   and cxc_item = :item");
        u.bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", m.tdo)
            .bind("cxc", m.cxc)
            .bind("item", m.item)
            .exec();

        db::Query b(c);
        b.sql("select cxc_balance from transacciones_cxc")
            .sql(kWhereDocumento)
            .sql("   and cxc_item = :item")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", m.tdo)
            .bind("cxc", m.cxc)
            .bind("item", m.item)
            .open();
        // Read back after the update, so it includes this line's own movement. The document is
        // only noted for the report and the posting goes on.
        if (b.dbl("cxc_balance") < kSobreaplicado) sobreaplicados << QString::number(m.cxc);
    }

    marcarActualizado(c, tdo, cxc);
    QStringList clientes{clt};
    for (const Movimiento& m : movimientos) clientes << m.clt;
    // Called once balances and states are final, because the totals follow the open rows. The
    // named rows may belong to customers other than the document's own.
    ActualizarSaldosClientes(c, gs_cia_codigo, clientes);
    if (sobreaplicados.isEmpty()) return {};
    return TextoSobreaplicado(sobreaplicados);
}

void AbrirFilaAfectadaCxc(db::Query& q, const QString& tdo, qint64 cxc, const QString& pag)
{
    q.sql(kWhereDocumento);
    bindDocumento(q, tdo, cxc);
    if (!pag.isEmpty())
        q.sql("   and pag_codigo = :pag").bind("pag", pag);
    else
        q.sql("   and coalesce(pag_codigo, '') <> 'INI'");
    // The order makes the first row the one with the lowest cxc_item, which is the row callers
    // read when no instalment was named.
    q.sql(" order by cxc_item").sql(q.connection().dialect().forUpdate()).open();
}

QString TextoSobreaplicado(const QStringList& documentos)
{
    return "El monto aplicado es mayor que el balance pendiente para las siguientes facturas: " +
           documentos.join(", ");
}
