/*
 * Decides whether customer advances may be applied to an invoice, and for how much. Separate
 * checks cover the document type, the open balance and a single amount;
 * VerificarAnticiposAplicados combines type and balance for all the rows at save time and also
 * subtracts what other invoices hold. Queries are limited to the working company in gs_cia_codigo.
 * BalanceAnticipo and the Verificar functions refuse by throwing Rechazo, while
 * ValidarMontoAnticipo returns the message.
 */
#include "invoicing/anticipos.h"

#include <QMap>
#include <tuple>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/ui/numeros.h"

bool EsTipoAnticipo(const db::Row& tipo)
{
    return tipo.str("tdo_tipo").trimmed().toUpper() == "FT" &&
           tipo.str("tdo_debito_credito").trimmed().toUpper() == "C";
}

void VerificarTipoAnticipo(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select tdo_tipo, tdo_debito_credito from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .open();
    // The empty test must come first: it keeps row() from being read when the type does not exist,
    // and both cases give the same refusal.
    if (q.isEmpty() || !EsTipoAnticipo(q.row())) throw Rechazo(kTipoNoEsAnticipo);
}

double BalanceAnticipo(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                       qint64 cxc_codigo, const QString& clt_codigo)
{
    // A document may be split into items; its balance is that of all of them.
    db::Query q(c);
    q.sql("select clt_codigo, cxc_estado, cxc_balance")
        .sql("  from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxc_codigo = :num")
        .sql(" order by cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("num", cxc_codigo)
        .open();
    if (q.isEmpty()) throw Rechazo(kAnticipoNoExiste);
    double balance = 0;
    for (const db::Row& r : q.rows()) {
        // Checked on each item, so one item of another customer or not in state "A" refuses the
        // whole document. Items of 40.00 and 25.50 give a balance of 65.50.
        if (r.str("clt_codigo").trimmed() != clt_codigo.trimmed())
            throw Rechazo(kAnticipoDeOtroCliente);
        if (r.str("cxc_estado").trimmed() != "A") throw Rechazo(kAnticipoNoActualizado);
        balance += r.dbl("cxc_balance");
    }
    balance = num::redondearMonto(balance);
    if (num::compararMontos(balance, 0) <= 0) throw Rechazo(kAnticipoSinBalance);
    return balance;
}

QString ValidarMontoAnticipo(double monto, double balance)
{
    if (num::compararMontos(monto, 0) <= 0) return kMontoAnticipoNoValido;
    // Using the whole balance is allowed: against 50.00, an amount of 50.00 passes and 50.01 is
    // refused.
    if (num::compararMontos(monto, balance) > 0) return kAnticipoMayorQueBalance;
    return {};
}

double TotalAnticipos(const QList<factura::AnticipoAplicado>& filas)
{
    double total = 0;
    // Each amount is rounded before adding, so the total matches the rounded rows: 10.004 twice
    // gives 20.00, not the 20.01 that rounding only the sum would give.
    for (const factura::AnticipoAplicado& a : filas) total += num::redondearMonto(a.ana_monto);
    return num::redondearMonto(total);
}

void VerificarAnticiposAplicados(db::Connection& c, const QList<factura::AnticipoAplicado>& filas,
                                 const QString& clt_codigo, double netoFactura,
                                 const factura::Clave& factura)
{
    using Clave = std::tuple<QString, QString, qint64>;
    QMap<Clave, double> porDocumento;
    for (const factura::AnticipoAplicado& a : filas) {
        if (num::compararMontos(a.ana_monto, 0) <= 0) continue;
        // The key is trimmed and the type upper-cased so that rows naming the same document add
        // up. With a balance of 100.00, rows of 60.00 and 50.00 each fit alone, but their 110.00
        // is refused below.
        porDocumento[{a.loc_codigo.trimmed(), a.tdo_codigo.trimmed().toUpper(), a.cxc_codigo}] +=
            num::redondearMonto(a.ana_monto);
    }
    for (auto it = porDocumento.cbegin(); it != porDocumento.cend(); ++it) {
        const auto& [loc, tdo, numero] = it.key();
        VerificarTipoAnticipo(c, tdo);
        const double balance = BalanceAnticipo(c, loc, tdo, numero, clt_codigo);
        // Applications of other invoices wait for their posting to lower the balance; until
        // then they hold their part of it.
        db::Query q(c);
        // The sum yields one row even when nothing matches, and coalesce makes it 0, so no empty
        // check is needed. The invoice's own rows are left out, or saving it again would count
        // them twice.
        q.sql("select coalesce(sum(ana_monto), 0) as monto")
            .sql("  from anticipo_aplicado")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and tdo_codigo = :tdo and cxc_codigo = :num and ana_estado = 'P'")
            .sql("   and not (tdo_codigo_referencia = :tdo_fac and cxc_codigo_referencia = :fac)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", loc)
            .bind("tdo", tdo)
            .bind("num", numero)
            .bind("tdo_fac", factura.tdo_codigo)
            .bind("fac", factura.fac_codigo)
            .open();
        // With a balance of 100.00 and 30.00 held by other invoices, 70.00 is free: 70.00 passes
        // and 70.01 is refused.
        const double libre = num::redondearMonto(balance - q.dbl("monto"));
        if (num::compararMontos(it.value(), libre) > 0) throw Rechazo(kAnticipoMayorQueBalance);
    }
    if (num::compararMontos(TotalAnticipos(filas), netoFactura) > 0)
        throw Rechazo(kAnticiposMayorQueFactura);
}

bool HayAnticiposCliente(db::Connection& c, const QString& loc_codigo, const QString& clt_codigo)
{
    db::Query q(c);
    q.sql("select count(*) as cantidad")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_estado = 'A' and cxc.cxc_balance > 0")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'C'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .bind("clt", clt_codigo.trimmed())
        .open();
    // Pending applications are not subtracted here, so true does not promise a free amount;
    // VerificarAnticiposAplicados settles that.
    return q.integer("cantidad") > 0;
}
