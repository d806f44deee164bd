/*
 * Posts a pending payables document and takes the posting back. Posting reads the type, which
 * decides the sign, switches the state with an update that succeeds only from the expected state,
 * and then moves the balances of the referenced rows through MoverBalanceCxp; for types other than
 * purchases, taking it back runs the same lines with the opposite sign. A document not in the
 * expected state is skipped before a balance moves. Some refusals are thrown after rows have
 * changed, so the caller must roll back.
 */
#include "payables/cxp_reglas.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payables/cxp_filas.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

struct TipoCxp {
    bool credito = false;
    bool compra = false;  // kind "CO": applies its own amount
};

TipoCxp leerTipo(db::Connection& c, const QString& tdo_codigo)
{
    db::Query tipo(c);
    tipo.sql("select tdo_tipo, tdo_debito_credito from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo)
        .open();
    // Without the type the sign of the movement is unknown, so nothing may be posted.
    if (tipo.isEmpty()) throw db::Error(kCxpDocumentoNoEncontrado);
    return {tipo.str("tdo_debito_credito").trimmed().toUpper() == "C",
            tipo.str("tdo_tipo").trimmed().toUpper() == "CO"};
}

// One row per pair of document row (instalment) and application line; rejected documents and
// documents without lines give none.
QList<db::Row> lineasDocumento(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo)
{
    // The supplier comes from the document's own row, and referencia later uses it to narrow the
    // referenced rows to that supplier. Pending and posted documents pass alike; the state itself
    // is checked by cambiarEstado.
    db::Query doc(c);
    doc.sql("select cxp.sup_codigo, cxp.cxp_monto_original, cxd.dcp_monto, cxd.dcp_monto_descuento,")
        .sql("       cxd.tdo_codigo_referencia, cxd.cxp_codigo_referencia,")
        .sql("       cxd.pag_codigo_referencia")
        .sql("  from transacciones_cxp cxp")
        .sql("  join transacciones_cxp_detalle cxd")
        .sql("    on cxd.cia_codigo = cxp.cia_codigo and cxd.loc_codigo = cxp.loc_codigo")
        .sql("   and cxd.tdo_codigo = cxp.tdo_codigo and cxd.cxp_codigo = cxp.cxp_codigo")
        .sql(" where cxp.cia_codigo = :cia and cxp.loc_codigo = :loc")
        .sql("   and cxp.tdo_codigo = :tdo and cxp.cxp_codigo = :cxp")
        .sql("   and coalesce(cxp.cxp_estado, '') <> 'R'")
        .sql(" order by cxp.cxp_item, cxd.dcp_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .open();
    return doc.rows();
}

// The document has application lines of its own.
bool conLineas(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo)
{
    db::Query q(c);
    q.sql("select 1 as hay from transacciones_cxp_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .open();
    return !q.isEmpty();
}

// The document has rows that are not rejected.
bool vigente(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo)
{
    db::Query q(c);
    q.sql("select 1 as hay from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
        .sql("   and coalesce(cxp_estado, '') <> 'R'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .open();
    return !q.isEmpty();
}

// The document's rows go from one state to the other only while they are in the first, so two
// workstations never both apply (or take back) one document; then its lines follow.
bool cambiarEstado(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo,
                   const QString& desde, const QString& hacia)
{
    // The row count of this update is the test: a document already switched by someone else, or
    // one that does not exist, matches 0 rows and gives false, with its lines left alone.
    db::Query h(c);
    h.sql("update transacciones_cxp set cxp_estado = :hacia")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp and cxp_estado = :desde")
        .bind("hacia", hacia)
        .bind("desde", desde)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo);
    if (h.exec() == 0) return false;
    db::Query d(c);
    d.sql("update transacciones_cxp_detalle set dcp_estado = :hacia")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
        .bind("hacia", hacia)
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .exec();
    return true;
}

FilaReferenciadaCxp referencia(const db::Row& linea)
{
    return {linea.str("tdo_codigo_referencia"), linea.integer("cxp_codigo_referencia"),
            linea.str("pag_codigo_referencia"), linea.str("sup_codigo")};
}

}  // namespace

bool CxpConAplicaciones(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo)
{
    db::Query filas(c);
    filas.sql("select cxp_monto_original, cxp_balance from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .open();
    // A balance that no longer matches the original amount shows that something was applied; one
    // such instalment is enough.
    for (const db::Row& f : filas.rows())
        if (!CxpIntacto(f.dbl("cxp_monto_original"), f.dbl("cxp_balance"))) return true;
    // The balances alone are not enough: a line of a document still pending refers to this one
    // without having moved its balance yet. A null state counts as not rejected.
    db::Query lineas(c);
    lineas.sql("select 1 as hay from transacciones_cxp_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo_referencia = :tdo and cxp_codigo_referencia = :cxp")
        .sql("   and coalesce(dcp_estado, '') <> 'R'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo)
        .bind("cxp", cxp_codigo)
        .open();
    return !lineas.isEmpty();
}

PosteoCxp ActualizarTransaccionCxp(db::Connection& c, const QString& tdo_codigo, qint64 cxp_codigo)
{
    const TipoCxp tipo = leerTipo(c, tdo_codigo);
    const QList<db::Row> lineas = lineasDocumento(c, tdo_codigo, cxp_codigo);
    if (lineas.isEmpty()) {
        // A charge typed on the payables screen carries its debt in its own balance and applies
        // to nothing: posting it only makes it count as posted.
        if (!tipo.compra || !vigente(c, tdo_codigo, cxp_codigo))
            throw db::Error(kCxpNoSePuedeActualizar);
        return cambiarEstado(c, tdo_codigo, cxp_codigo, kCxpPendiente, kCxpActualizado)
                   ? PosteoCxp::Actualizado
                   : PosteoCxp::Omitido;
    }
    // The state changes before the balances move, so a second workstation posting the same
    // document gets 0 rows and leaves before adding its amounts again.
    if (!cambiarEstado(c, tdo_codigo, cxp_codigo, kCxpPendiente, kCxpActualizado))
        return PosteoCxp::Omitido;

    // Lines are applied one at a time and checked after each move, so two credits on one row add
    // up: 60.00 and 50.00 against 100.00 pass the first and are refused at the second, when the
    // balance is -10.00.
    for (const db::Row& linea : lineas) {
        // A purchase applies its document's original amount and ignores the amounts on the line;
        // other types apply money plus discount, so 95.00 and 5.00 give 100.00.
        const double monto = tipo.compra
                                 ? linea.dbl("cxp_monto_original")
                                 : linea.dbl("dcp_monto") + linea.dbl("dcp_monto_descuento");
        const FilaReferenciadaCxp ref = referencia(linea);
        // For a credit of 100.00 cambio is -100.00 and the amount paid grows by 100.00; a debit of
        // 40.00 adds 40.00 to the balance and leaves the amount paid alone.
        const double cambio = num::redondearMonto(tipo.credito ? -monto : monto);
        if (!MoverBalanceCxp(c, ref, cambio, tipo.credito ? -cambio : 0)) {
            ui::informar(kCxpFacturaNoExiste);
            throw db::Error("STOP!!!");
        }
        // The row just moved is the one that may have fallen below.
        if (CxpBajoCero(BalanceFilaCxp(c, ref))) throw RechazoProceso(kCxpMontoMayorBalance);
    }
    return PosteoCxp::Actualizado;
}

PosteoCxp DesactualizarTransaccionCxp(db::Connection& c, const QString& tdo_codigo,
                                      qint64 cxp_codigo)
{
    const TipoCxp tipo = leerTipo(c, tdo_codigo);
    if (tipo.compra) {
        // The state goes back first and the check comes after; when it refuses, the exception
        // relies on the caller's rollback to leave the charge posted.
        if (!cambiarEstado(c, tdo_codigo, cxp_codigo, kCxpActualizado, kCxpPendiente))
            return PosteoCxp::Omitido;
        // A charge is its own debt: pending again, the screen could rewrite the balance that a
        // payment or note lowered. Checked with the rows already held, so none lands meanwhile.
        if (!conLineas(c, tdo_codigo, cxp_codigo) && CxpConAplicaciones(c, tdo_codigo, cxp_codigo))
            throw RechazoProceso(kCxpConAplicaciones);
        return PosteoCxp::Actualizado;
    }

    const QList<db::Row> lineas = lineasDocumento(c, tdo_codigo, cxp_codigo);
    // Rejected documents end here too, since lineasDocumento gives no lines for them.
    if (lineas.isEmpty()) throw db::Error(kCxpNoSePuedeActualizar);
    // Only the caller that wins the switch from posted to pending gives the amounts back, so they
    // return once.
    if (!cambiarEstado(c, tdo_codigo, cxp_codigo, kCxpActualizado, kCxpPendiente))
        return PosteoCxp::Omitido;
    for (const db::Row& linea : lineas) {
        // Mirror of the posting: a credit of 100.00 puts 100.00 back on the balance and takes
        // 100.00 off the amount paid.
        const double monto = linea.dbl("dcp_monto") + linea.dbl("dcp_monto_descuento");
        // A referenced row gone meanwhile has nothing to give back.
        const double cambio = num::redondearMonto(tipo.credito ? monto : -monto);
        MoverBalanceCxp(c, referencia(linea), cambio, tipo.credito ? -cambio : 0);
    }
    return PosteoCxp::Actualizado;
}
