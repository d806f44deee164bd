/*
 * Keeps check requests in three tables: a header, the payable documents it pays and its accounting
 * lines. GrabadorSolicitudCheque::grabar checks a request and writes it in one transaction through
 * EscribirSolicitudCheque, and CargarSolicitudCheque reads it back. ProponerLineasSolicitud builds
 * accounting lines from the documents and the supplier's withholdings before there is anything to
 * save. A request starts as P and leaves that state once, to A or R: approval copies it into the
 * bank transaction tables as a check, rejection only marks it. Company and user come from the
 * globals gs_cia_codigo and gs_usr_codigo.
 */
#include "banks/solicitudcheques.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "banks/bancos_reglas.h"
#include "core/cambio.h"
#include "core/cuadrecontable.h"
#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "fiscal/ncf.h"
#include "payables/transaccionescxp.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// The values of bat_estado, used for the state columns of both line tables too. Several SQL texts
// below spell 'P' out, so a changed constant must be changed there as well.
const QString kSckPendiente = QStringLiteral("P");
const QString kSckAprobadaEstado = QStringLiteral("A");
const QString kSckRechazadaEstado = QStringLiteral("R");

// " where <key of the request>"; the type is part of every stored key and always "CHK".
db::Query& claveSolicitud(db::Query& q, const QString& ban, const QString& cta, qint64 numero)
{
    // This opens the where clause, so callers add further conditions with "and" after it. The
    // columns carry no table alias, which rules it out for joins that share these names. It takes
    // the placeholders cia, ban, cta, tipo and num, so the rest of a statement must not use them
    // for other values.
    q.sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .sql("   and bat_tipo = :tipo and bat_numero = :num")
        .bind("cia", gs_cia_codigo)
        .bind("ban", ban.trimmed())
        .bind("cta", cta.trimmed())
        .bind("tipo", kBatCheque)
        .bind("num", numero);
    return q;
}

db::Query& claveSolicitud(db::Query& q, const ClaveSolicitudCheque& k)
{
    return claveSolicitud(q, k.ban_codigo, k.cta_numero, k.bat_numero);
}

// Gives an empty QVariant for a blank code, so that optional columns such as sup_codigo and
// cco_codigo hold a trimmed code or no value, not a run of spaces.
QVariant textoONulo(const QString& t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed());
}

// Looks only for the account's existence in the current company's chart; no other column of the
// account is considered.
bool cuentaEnCatalogo(db::Connection& c, const QString& cat)
{
    db::Query q(c);
    q.sql("select 1 as x from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat.trimmed())
        .open();
    return !q.isEmpty();
}

// Writes one line of a request at its item: the stored row is updated, or a new one inserted.
// The table, column and value texts are this file's own constants; `valores` binds the line.
void escribirFilaSolicitud(db::Connection& c, const SolicitudCheque& s, const QString& tabla,
                           const QString& columnaItem, const QString& asignaciones,
                           const QString& columnas, const QString& marcadores,
                           const std::function<void(db::Query&)>& valores)
{
    // The update goes first and its row count tells whether the item was already stored, which
    // saves a separate select. A request saved again therefore overwrites its lines in place.
    db::Query u(c);
    u.sql("update " + tabla + " set " + asignaciones);
    claveSolicitud(u, s.ban_codigo, s.cta_numero, s.bat_numero)
        .sql("   and " + columnaItem + " = :item");
    // The same function binds both statements, :item included, so asignaciones and marcadores must
    // name exactly the same placeholders. A column added to one text has to be added to the other.
    valores(u);
    if (u.exec() > 0) return;
    db::Query i(c);
    i.sql("insert into " + tabla + " (cia_codigo, ban_codigo, cta_numero, bat_tipo, bat_numero, " +
          columnaItem + ", " + columnas + ")")
        .sql("values (:cia, :ban, :cta, :tipo, :num, :item, " + marcadores + ")")
        .bind("cia", gs_cia_codigo)
        .bind("ban", s.ban_codigo)
        .bind("cta", s.cta_numero)
        .bind("tipo", kBatCheque)
        .bind("num", s.bat_numero);
    valores(i);
    i.exec();
}

// Lines beyond the last one written belong to an earlier version of the request.
void borrarFilasSobrantes(db::Connection& c, const SolicitudCheque& s, const QString& tabla,
                          const QString& columnaItem, int item)
{
    // If a request stored with five lines is saved again with three, items 1 to 3 have been
    // overwritten, item is 3, and rows 4 and 5 go. With item 0 all of its lines go.
    db::Query b(c);
    b.sql("delete from " + tabla);
    claveSolicitud(b, s.ban_codigo, s.cta_numero, s.bat_numero)
        .sql("   and " + columnaItem + " > :item")
        .bind("item", item)
        .exec();
}

void escribirDocumentos(db::Connection& c, const SolicitudCheque& s)
{
    // Counts only the rows written, so stored items run from 1 without gaps: rows of 100, 0 and 50
    // become items 1 and 2. The closing delete relies on this, since it removes everything above
    // the last number used.
    int item = 0;
    for (const DocumentoBanco& d : s.documentos) {
        if (!DocumentoConMonto(d)) continue;
        ++item;
        escribirFilaSolicitud(
            c, s, "solicitud_cheques_detalle", "btd_item",
            "loc_codigo = :loc, tdo_codigo_referencia = :tdo, cxp_codigo_referencia = :cxp,"
            "  pag_codigo_referencia = :pag, cxp_referencia = :ref, btd_monto = :monto,"
            "  btd_monto_descuento = :descuento, btd_estado = 'P'",
            "loc_codigo, tdo_codigo_referencia, cxp_codigo_referencia, pag_codigo_referencia,"
            "  cxp_referencia, btd_monto, btd_monto_descuento, btd_estado",
            ":loc, :tdo, :cxp, :pag, :ref, :monto, :descuento, 'P'", [&](db::Query& q) {
                q.bind("item", item)
                    .bind("loc", d.loc_codigo.trimmed())
                    .bind("tdo", d.tdo_codigo.trimmed())
                    .bind("cxp", d.cxp_codigo)
                    .bind("pag", d.pag_codigo.trimmed())
                    .bind("ref", d.referencia.trimmed())
                    .bind("monto", num::redondearMonto(d.aplicado))
                    .bind("descuento", num::redondearMonto(d.descuento));
            });
    }
    borrarFilasSobrantes(c, s, "solicitud_cheques_detalle", "btd_item", item);
}

void escribirContables(db::Connection& c, const SolicitudCheque& s, const QString& loc_codigo)
{
    // Numbered like the documents: a line with neither debit nor credit is skipped and takes no
    // item, so blank grid rows leave no trace.
    int item = 0;
    for (const LineaContableBanco& l : s.contables) {
        if (num::centavos(l.debito) == 0 && num::centavos(l.credito) == 0) continue;
        ++item;
        // A line without a location of its own is stored under the location the request is being
        // saved from.
        const QString loc = l.loc_codigo.trimmed().isEmpty() ? loc_codigo : l.loc_codigo.trimmed();
        escribirFilaSolicitud(
            c, s, "solicitud_cheques_det_contable", "bat_item",
            "loc_codigo = :loc, bat_fecha = :fecha, cat_codigo = :cat, cco_codigo = :cco,"
            "  bdc_debito = :debito, bdc_credito = :credito, bdc_estado = 'P'",
            "loc_codigo, bat_fecha, cat_codigo, cco_codigo, bdc_debito, bdc_credito, bdc_estado",
            ":loc, :fecha, :cat, :cco, :debito, :credito, 'P'", [&](db::Query& q) {
                // Each line is stored with the date of the request's header, so changing that date
                // and saving again moves the accounting lines with it.
                q.bind("item", item)
                    .bind("loc", loc)
                    .bind("fecha", s.fecha)
                    .bind("cat", l.cat_codigo.trimmed())
                    .bind("cco", textoONulo(l.cco_codigo))
                    .bind("debito", num::redondearMonto(l.debito))
                    .bind("credito", num::redondearMonto(l.credito));
            });
    }
    borrarFilasSobrantes(c, s, "solicitud_cheques_det_contable", "bat_item", item);
}

// The stored state of a request; empty when there is none.
QString estadoSolicitud(db::Connection& c, const QString& ban, const QString& cta, qint64 numero,
                        bool bloquear)
{
    db::Query q(c);
    q.sql("select bat_estado from solicitud_cheques");
    claveSolicitud(q, ban, cta, numero);
    // The lock is meant for a caller inside a transaction: the state read then holds until the
    // write that depends on it is finished. The earlier check in verificar reads without it.
    if (bloquear) q.sql(c.dialect().forUpdate());
    q.open();
    if (q.isEmpty()) return {};
    const QString e = q.str("bat_estado").trimmed();
    // A stored request with a blank state reads as pending, which keeps it apart from the empty
    // text that means no such request.
    return e.isEmpty() ? kSckPendiente : e;
}

// An empty state passes, so a number that has no stored request yet is accepted as well as one
// still pending.
void refusarNoPendiente(const QString& estado)
{
    if (estado == kSckAprobadaEstado) throw RechazoCampoBanco("bat_numero", kSckAprobada);
    if (estado == kSckRechazadaEstado) throw RechazoCampoBanco("bat_numero", kSckRechazada);
}

// Sets the state of the request's lines and accounting lines.
void estadoLineasSolicitud(db::Connection& c, const ClaveSolicitudCheque& k, const QString& estado)
{
    // Neither update looks at the present state of the lines. Callers must first win the request
    // through reclamarSolicitud, or they would overwrite the state of one already decided.
    db::Query d(c);
    d.sql("update solicitud_cheques_detalle set btd_estado = :estado").bind("estado", estado);
    claveSolicitud(d, k).exec();
    db::Query l(c);
    l.sql("update solicitud_cheques_det_contable set bdc_estado = :estado").bind("estado", estado);
    claveSolicitud(l, k).exec();
}

// Moves a request from pending to another state; false when it was no longer pending.
bool reclamarSolicitud(db::Connection& c, const ClaveSolicitudCheque& k, const QString& estado)
{
    // Test and change are a single statement. When two users act on the same request, the first
    // changes the row and the second matches none, gets a count of 0 and so false.
    db::Query q(c);
    q.sql("update solicitud_cheques set bat_estado = :estado").bind("estado", estado);
    claveSolicitud(q, k).sql("   and bat_estado = 'P'");
    return q.exec() > 0;
}

// A typed date; anything that is not one is no date.
QDate fechaOpcional(const QString& texto)
{
    // The first pattern wants two digits for day and month; the second takes those typed without a
    // leading zero. If both fail, the invalid QDate is returned, and callers must treat it as no
    // date.
    const QString t = texto.trimmed();
    QDate d = QDate::fromString(t, "dd/MM/yyyy");
    if (!d.isValid()) d = QDate::fromString(t, "d/M/yyyy");
    return d;
}

// What the writer wants of the lines: balanced in cents, every line with an amount on an account
// of the chart, every document paid with its location.
void verificarLineasSolicitud(db::Connection& c, const SolicitudCheque& s)
{
    const TotalesContables tot = TotalizarLineas(s.contables);
    if (tot.debito != tot.credito) throw RechazoCampoBanco("contables", kSckNoBalanceado);
    for (const LineaContableBanco& l : s.contables) {
        // Skipped by the same test as in escribirContables, so a row that will not be stored
        // cannot hold up the save for lack of an account.
        if (num::centavos(l.debito) == 0 && num::centavos(l.credito) == 0) continue;
        if (l.cat_codigo.trimmed().isEmpty() || !cuentaEnCatalogo(c, l.cat_codigo))
            throw RechazoCampoBanco("contables", kBcoCuentaNoCatalogo);
    }
    for (const DocumentoBanco& d : s.documentos)
        if (DocumentoConMonto(d) && d.loc_codigo.trimmed().isEmpty())
            throw RechazoCampoBanco("documentos", kSckFaltaLocalidad);
}

// Credits less debits of the lines on the accounts, in cents (blank accounts count for none).
qint64 netoCreditoCuentas(const QList<LineaContableBanco>& lineas, const QStringList& cuentas)
{
    // With credits of 30.00 and 10.00 on the given accounts and a debit of 5.00, the result is
    // 3500. A line counts once even when two entries of the list name the same account.
    qint64 neto = 0;
    for (const LineaContableBanco& l : lineas) {
        const QString cat = l.cat_codigo.trimmed();
        // An account that was never set up arrives in the list as a blank. Without the first test
        // it would match every line that has no account.
        if (cat.isEmpty() || !cuentas.contains(cat)) continue;
        neto += num::centavos(l.credito) - num::centavos(l.debito);
    }
    return neto;
}

}  // namespace

// ---- Writing ----

qint64 EscribirSolicitudCheque(db::Connection& c, SolicitudCheque& s, const QString& loc_codigo)
{
    // The trimmed key goes back into the caller's object, so what it holds afterwards is the key
    // as stored.
    s.ban_codigo = s.ban_codigo.trimmed();
    s.cta_numero = s.cta_numero.trimmed();
    const QString loc = loc_codigo.trimmed();

    // Comes before a number is taken or a row written, and repeats the line checks for a caller
    // that does not go through grabar.
    verificarLineasSolicitud(c, s);

    bool existe = false;
    // A positive number is kept: its row is updated if it exists and inserted under that number if
    // not. The state is read with the row locked, so an approval cannot come between this test and
    // the update.
    if (s.bat_numero > 0) {
        const QString estado = estadoSolicitud(c, s.ban_codigo, s.cta_numero, s.bat_numero, true);
        refusarNoPendiente(estado);
        existe = !estado.isEmpty();
    } else {
        // Zero or less means a new request, which takes the next number of the SCK sequence. If
        // that number is already in use for this bank account, the save is refused rather than
        // overwriting the other request.
        s.bat_numero = SiguienteSecuencia(c, QStringLiteral("SCK"), true);
        if (!estadoSolicitud(c, s.ban_codigo, s.cta_numero, s.bat_numero, false).isEmpty())
            throw Rechazo(kSckYaExiste);
    }

    // The one beneficiary code goes to sup_codigo or emp_codigo according to nomina, and the other
    // column is left without a value. On an update this also clears the old code when a request
    // changes from one kind to the other.
    const QString sup = s.nomina ? QString() : s.beneficiario_codigo.trimmed();
    const QString emp = s.nomina ? s.beneficiario_codigo.trimmed() : QString();
    // A valid date is stored and sets bat_ind_futurista to S. Otherwise the column gets no value
    // and the flag is N.
    const bool vence = s.fecha_vence.isValid();
    db::Query h(c);
    if (existe) {
        // The update leaves loc_codigo, fecha_add and usr_codigo_add as first stored, so they
        // still tell where, when and by whom the request was created.
        h.sql("update solicitud_cheques set chk_numero = :chk, bat_fecha = :fecha,")
            .sql("  bat_afecta_nomina = :nomina, sup_codigo = :sup, emp_codigo = :emp,")
            .sql("  bat_avance_suplidor = :avance, bat_beneficiario = :beneficiario,")
            .sql("  bat_monto = :monto, bat_ind_futurista = :futurista, bat_fecha_vence = :vence,")
            .sql("  bat_concepto = :concepto, bat_ind_transito_pagada = 'T', bat_estado = 'P',")
            .sql("  bat_ind_impreso = 'N', mon_codigo = :mon, mon_tasa = :tasa,")
            .sql("  ncf_codigo = :ncf");
        claveSolicitud(h, s.ban_codigo, s.cta_numero, s.bat_numero);
    } else {
        h.sql("insert into solicitud_cheques (cia_codigo, ban_codigo, cta_numero, bat_tipo,")
            .sql("  bat_numero, loc_codigo, chk_numero, bat_fecha, bat_afecta_nomina, sup_codigo,")
            .sql("  emp_codigo, bat_avance_suplidor, bat_beneficiario, bat_monto,")
            .sql("  bat_ind_futurista, bat_fecha_vence, bat_concepto, bat_ind_transito_pagada,")
            .sql("  bat_estado, bat_ind_impreso, mon_codigo, mon_tasa, ncf_codigo, fecha_add,")
            .sql("  usr_codigo_add)")
            .sql("values (:cia, :ban, :cta, :tipo, :num, :loc, :chk, :fecha, :nomina, :sup, :emp,")
            .sql("  :avance, :beneficiario, :monto, :futurista, :vence, :concepto, 'T', 'P', 'N',")
            .sql("  :mon, :tasa, :ncf, :fadd, :uadd)")
            .bind("cia", gs_cia_codigo)
            .bind("ban", s.ban_codigo)
            .bind("cta", s.cta_numero)
            .bind("tipo", kBatCheque)
            .bind("num", s.bat_numero)
            .bind("loc", loc)
            .bind("fadd", MomentoServidor(c))
            .bind("uadd", gs_usr_codigo);
        // Set only for a new request, because an update does not touch the stored location.
        s.loc_codigo = loc;
    }
    // These binds serve whichever statement was built above, so update and insert must keep the
    // same placeholder names. A check number of zero or less is stored as 0, which approval takes
    // as a request for the next free number.
    h.bind("chk", s.chk_numero > 0 ? s.chk_numero : 0)
        .bind("fecha", s.fecha)
        .bind("nomina", s.nomina ? "S" : "N")
        .bind("sup", textoONulo(sup))
        .bind("emp", textoONulo(emp))
        .bind("avance", s.avance ? "S" : "N")
        .bind("beneficiario", s.beneficiario)
        .bind("monto", num::redondearMonto(s.monto))
        .bind("futurista", vence ? "S" : "N")
        .bind("vence", vence ? QVariant(s.fecha_vence) : QVariant())
        .bind("concepto", s.concepto)
        .bind("mon", s.mon_codigo.trimmed())
        .bind("tasa", s.mon_tasa)
        .bind("ncf", s.ncf_codigo.trimmed())
        .exec();

    escribirDocumentos(c, s);
    escribirContables(c, s, loc);
    // The row has just been written as P, so the object in memory must say the same.
    s.estado = kSckPendiente;
    return s.bat_numero;
}

// Throws at the first rule that fails and writes nothing. Plain fields come first, then the
// documents, the bank account, the stored state and last the accounting lines. Each refusal names
// its field, which grabar keeps in campo_.
void GrabadorSolicitudCheque::verificar(db::Connection& c, const SolicitudCheque& s)
{
    if (s.ban_codigo.trimmed().isEmpty()) throw RechazoCampoBanco("ban_codigo", kBcoFaltaBanco);
    if (s.cta_numero.trimmed().isEmpty()) throw RechazoCampoBanco("cta_numero", kBcoFaltaCuenta);
    if (!s.fecha.isValid()) throw RechazoCampoBanco("bat_fecha", kBcoFaltaFecha);
    // The amount is rounded before the test, so one that rounds to zero is refused like a missing
    // one.
    if (!(num::redondearMonto(s.monto) > 0)) throw RechazoCampoBanco("bat_monto", kBcoFaltaMonto);
    // Only an ordinary supplier payment must name documents. A request with no beneficiary code,
    // one for payroll or an advance may go without, and then the comparison of applied total and
    // amount is skipped too.
    if (!s.beneficiario_codigo.trimmed().isEmpty() && !s.nomina && !s.avance) {
        bool hay = false;
        for (const DocumentoBanco& d : s.documentos)
            if (DocumentoConMonto(d)) hay = true;
        if (!hay) throw RechazoCampoBanco("documentos", kBcoAfectarDocumentos);
        // What the documents apply in the request's currency, each at the rate it was booked at.
        double aplicado = 0;
        // A refusal from the sum carries no field, so it is thrown again as one against the
        // documents.
        try {
            aplicado = SumaAplicada(s.documentos, s.mon_codigo, s.mon_tasa);
        } catch (const Rechazo& e) {
            throw RechazoCampoBanco("documentos", e.text());
        }
        // What an informal supplier's lines withhold is paid to the tax office, not by the
        // check: the documents are paid by the check and the retention lines together.
        const QStringList retenciones = {
            CuentaItbisRetenido(c),
            LeerSuplidorSolicitud(c, s.beneficiario_codigo).cat_retencion};
        // Suppose documents of 11,800.00 are paid by a check of 9,000.00, with 1,800.00 and
        // 1,000.00 credited to the two retention accounts. The right side is 9,000.00 plus
        // 2,800.00, so the request passes, while 11,800.01 applied would be refused. Applying less
        // than the check is allowed here. Comparing cents keeps binary fractions out of the
        // result.
        if (num::centavos(aplicado) > num::centavos(s.monto) + netoCreditoCuentas(s.contables, retenciones))
            throw RechazoCampoBanco("documentos", kSckAplicadoMayor);
    }
    const std::optional<CuentaBanco> cuenta =
        LeerCuentaBanco(c, gs_cia_codigo, s.ban_codigo, s.cta_numero);
    if (!cuenta) throw RechazoCampoBanco("cta_numero", kSckBancoNoEncontrado);
    // The check is paid in the account's own currency.
    const QString monCuenta = cuenta->mon_codigo.trimmed();
    // An account stored without a currency accepts any; otherwise the codes must match after
    // trimming.
    if (!monCuenta.isEmpty() && monCuenta != s.mon_codigo.trimmed())
        throw RechazoCampoBanco("mon_codigo", TextoMonedaCuentaBanco(s.mon_codigo, monCuenta));
    // This unlocked look gives an early refusal. EscribirSolicitudCheque tests the state again
    // under lock, because it can change in between.
    if (s.bat_numero > 0)
        refusarNoPendiente(estadoSolicitud(c, s.ban_codigo, s.cta_numero, s.bat_numero, false));
    verificarLineasSolicitud(c, s);
    // The check pays what the ledger takes out of the bank: the amount is the bank line. Lines
    // with that account on both sides (two accounts of one ledger account) leave the amount typed.
    const TotalesContables tot = TotalizarLineas(s.contables);
    // Skipped while the lines have no amounts or the bank account has no ledger account to look
    // for.
    if (tot.debito != 0 && !cuenta->cat_codigo.isEmpty()) {
        const MontoCuentaBanco banco = MontoLineasCuentaBanco(s.contables, cuenta->cat_codigo);
        // A missing bank amount counts as 0, and since s.monto is known to be above zero by now,
        // lines that never touch the bank account are refused.
        if (!banco.ambosLados &&
            num::centavos(banco.monto.value_or(0)) != num::centavos(s.monto))
            throw RechazoCampoBanco("contables", kSckMontoDistintoBanco);
    }
    // The lines carry what the rows settle, as the check's posting will want them.
    if (!s.nomina) {
        // There are two kinds of refusal here. An exception means the documents could not be
        // valued and is put on the documents; a text returned means the lines do not agree with
        // them and is put on the accounting lines. An empty text is agreement.
        QString lineas;
        try {
            const ValorDocumentosBanco v = ValorarDocumentosBanco(
                DocumentosActuales(c, gs_cia_codigo, s.documentos), s.mon_codigo, s.mon_tasa);
            lineas = VerificarLineasDocumentosBanco(
                v, s.contables, CuentasSuplidorBanco(c, gs_cia_codigo, s.beneficiario_codigo),
                LeerParametrosBanco(c, gs_cia_codigo).catDescuentoCompras);
        } catch (const Rechazo& e) {
            throw RechazoCampoBanco("documentos", e.text());
        }
        if (!lineas.isEmpty()) throw RechazoCampoBanco("contables", lineas);
    }
}

bool GrabadorSolicitudCheque::grabar(db::Connection& c, SolicitudCheque& s,
                                     const QString& loc_codigo)
{
    // Cleared at the start so that a field or message from an earlier attempt does not outlive it.
    error_.clear();
    campo_.clear();
    // Checking happens before the transaction opens, so a refusal here has nothing to undo and its
    // message goes without the kBcoCancelado text.
    try {
        verificar(c, s);
    } catch (const RechazoCampoBanco& e) {
        error_ = e.text();
        campo_ = e.campo();
        ui::mostrarError(error_);
        return false;
    } catch (const db::Error& e) {
        error_ = e.text();
        ui::mostrarError(error_);
        return false;
    }
    // Writing changes s: it trims the key and may set bat_numero, loc_codigo and estado. After a
    // failure the copy is put back. Otherwise a new request would keep a number whose row was
    // never committed, and the next attempt would take it for a number already given.
    const SolicitudCheque antes = s;
    try {
        db::Transaction tr(c);
        EscribirSolicitudCheque(c, s, loc_codigo);
        // Runs after all rows are written but before the commit, so an exception thrown by this
        // hook cancels the whole save.
        if (trasEscribir) trasEscribir();
        tr.commit();
    } catch (const RechazoCampoBanco& e) {
        s = antes;
        error_ = e.text();
        campo_ = e.campo();
        ui::mostrarError(error_);
        return false;
    } catch (const db::Error& e) {
        s = antes;
        error_ = e.text();
        ui::mostrarError(kBcoCancelado + error_);
        return false;
    } catch (const std::exception& e) {
        // The technical detail goes to the log only; the user sees the general database failure
        // text.
        qWarning("Grabación de solicitud de cheque: %s", e.what());
        s = antes;
        error_ = db::databaseFailureText();
        ui::mostrarError(kBcoCancelado + error_);
        return false;
    }
    return true;
}

// ---- Reading ----

std::optional<SolicitudCheque> CargarSolicitudCheque(db::Connection& c,
                                                     const ClaveSolicitudCheque& k)
{
    // The key in the result is taken from k and the rest from the row. No value is returned when
    // the request does not exist.
    db::Query q(c);
    q.sql("select * from solicitud_cheques");
    claveSolicitud(q, k).open();
    if (q.isEmpty()) return std::nullopt;
    const db::Row h = q.row();
    SolicitudCheque s;
    s.ban_codigo = k.ban_codigo.trimmed();
    s.cta_numero = k.cta_numero.trimmed();
    s.bat_numero = k.bat_numero;
    s.loc_codigo = h.str("loc_codigo").trimmed();
    s.chk_numero = h.integer("chk_numero");
    s.fecha = h.date("bat_fecha");
    s.fecha_vence = h.date("bat_fecha_vence");
    s.nomina = h.str("bat_afecta_nomina").trimmed() == "S";
    // Mirrors the writer: nomina decides which column holds the code, so it must be read first.
    s.beneficiario_codigo = (s.nomina ? h.str("emp_codigo") : h.str("sup_codigo")).trimmed();
    s.avance = h.str("bat_avance_suplidor").trimmed() == "S";
    s.beneficiario = h.str("bat_beneficiario");
    s.monto = h.dbl("bat_monto");
    s.concepto = h.str("bat_concepto");
    s.mon_codigo = h.str("mon_codigo").trimmed();
    s.mon_tasa = h.dbl("mon_tasa");
    s.ncf_codigo = h.str("ncf_codigo").trimmed();
    s.estado = h.str("bat_estado").trimmed();
    // The same reading of a blank state as in estadoSolicitud; the balances below depend on it.
    if (s.estado.isEmpty()) s.estado = kSckPendiente;

    // Each document's currency and rate are its payable's; the row keeps no balance.
    db::Query d(c);
    d.sql("select b.*, 0 as btd_balance, " + ColumnaPagableDeLinea("mon_codigo") +
          " as mon_codigo, " + ColumnaPagableDeLinea("mon_tasa") +
          " as cxp_tasa from solicitud_cheques_detalle b");
    claveSolicitud(d, k).sql(" order by btd_item").open();
    for (const db::Row& f : d.rows()) s.documentos << DocumentoDeLineaBanco(f);
    // A request still pending pays what its documents owe now; another shows no balance.
    if (s.estado == kSckPendiente) s.documentos = DocumentosActuales(c, gs_cia_codigo, s.documentos);
    for (DocumentoBanco& x : s.documentos) {
        if (s.estado != kSckPendiente) x.pendiente = 0;
        // With 1,000.00 pending, 600.00 applied and 50.00 of discount, the balance is 350.00. The
        // value is recomputed at each reading and not stored, so it follows the payable as it
        // stands now.
        x.balance = s.estado == kSckPendiente
                        ? num::redondearMonto(x.pendiente - x.aplicado - x.descuento)
                        : 0;
    }

    db::Query l(c);
    // The key is written out with the dco prefix because cia_codigo exists in both tables, which
    // the unqualified text of claveSolicitud could not tell apart. The left join keeps a line
    // whose account is not in the chart; it comes back with a blank description.
    l.sql("select dco.*, cat.cat_descripcion from solicitud_cheques_det_contable dco")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = dco.cia_codigo")
        .sql("   and cat.cat_codigo = dco.cat_codigo")
        .sql(" where dco.cia_codigo = :cia and dco.ban_codigo = :ban and dco.cta_numero = :cta")
        .sql("   and dco.bat_tipo = :tipo and dco.bat_numero = :num order by dco.bat_item")
        .bind("cia", gs_cia_codigo)
        .bind("ban", s.ban_codigo)
        .bind("cta", s.cta_numero)
        .bind("tipo", kBatCheque)
        .bind("num", s.bat_numero)
        .open();
    for (const db::Row& f : l.rows()) {
        LineaContableBanco x;
        x.loc_codigo = f.str("loc_codigo").trimmed();
        x.cat_codigo = f.str("cat_codigo").trimmed();
        x.cat_descripcion = f.str("cat_descripcion").trimmed();
        x.cco_codigo = f.str("cco_codigo").trimmed();
        x.debito = f.dbl("bdc_debito");
        x.credito = f.dbl("bdc_credito");
        x.referencia = f.str("bdc_referencia");
        x.estado = f.str("bdc_estado").trimmed();
        s.contables << x;
    }
    return s;
}

// Rejected requests give their check number back, while pending and approved ones hold it, and a
// row with no state counts as pending. A number of zero or less means none was chosen and clashes
// with nothing.
bool ChequeDeOtraSolicitud(db::Connection& c, const QString& ban_codigo,
                           const QString& cta_numero, qint64 chk_numero, qint64 bat_numero)
{
    if (chk_numero <= 0) return false;
    db::Query q(c);
    q.sql("select bat_numero from solicitud_cheques")
        .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .sql("   and chk_numero = :chk and coalesce(bat_estado, 'P') <> 'R'")
        .bind("cia", gs_cia_codigo)
        .bind("ban", ban_codigo.trimmed())
        .bind("cta", cta_numero.trimmed())
        .bind("chk", chk_numero)
        .open();
    // The request being edited must not clash with itself, so its own row is passed over. While it
    // has no number yet, any row found belongs to another.
    for (const db::Row& r : q.rows())
        if (bat_numero <= 0 || r.integer("bat_numero") != bat_numero) return true;
    return false;
}

// Tells an unknown document type from a known one that does not affect payables, each with its own
// message.
void VerificarTipoDocumentoSolicitud(db::Connection& c, const QString& tdo_codigo)
{
    db::Query t(c);
    t.sql("select tdo_afecta_cxp from tipos_documentos where cia_codigo = :cia")
        .sql("   and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    if (t.isEmpty()) throw Rechazo(kBcoDocNoEncontrado);
    if (t.str("tdo_afecta_cxp").trimmed() != "S") throw Rechazo(kBcoNoAfectaCxp);
}

DocumentoBanco VerificarCuotaSolicitud(db::Connection& c, const QString& loc_codigo,
                                       const QString& tdo_codigo, qint64 cxp_codigo,
                                       const QString& pag_codigo)
{
    const auto d =
        BuscarDocumentoSuplidor(c, gs_cia_codigo, {}, loc_codigo, tdo_codigo, cxp_codigo, pag_codigo);
    // The installment is looked for before its type is judged, so a wrong number is reported as
    // such and not as a matter of type.
    if (!d) throw Rechazo(kBcoCuotaNoDefinida);
    db::Query t(c);
    t.sql("select tdo_afecta_pagares from tipos_documentos where cia_codigo = :cia")
        .sql("   and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    // A type that is not defined is refused like one that does not handle installments.
    if (t.isEmpty() || t.str("tdo_afecta_pagares").trimmed() != "S")
        throw Rechazo(kBcoNoAfectaPagare);
    return *d;
}

// ---- Proposed accounting lines ----

QList<LineaContableBanco> ProponerLineasSolicitud(const EntradaPropuestaSolicitud& e,
                                                  const QList<LineaContableBanco>& existentes)
{
    for (const LineaContableBanco& l : existentes)
        if (!l.vacia()) return existentes;  // lines typed or stored are never replaced
    // Works on a copy and sets the type and the check flag itself, whatever the caller left in
    // them.
    EntradaPropuesta b = e.banco;
    b.bat_tipo = kBatCheque;
    b.registroCheque = true;
    // What the rows apply in the request's currency, and what is withheld out of it: the check
    // pays the rest, the retention lines take what it does not.
    const double a = num::redondearMonto(
        ValorarDocumentosBanco(b.documentos, b.mon_transaccion, b.tasa).aplicado);
    const RetencionesSolicitud ret =
        CalcularRetencionesSolicitud(e.informal, e.conItbis, e.retencion, e.tasaItbis, a);
    // The withheld total goes into the general proposal, and the credits added below account for
    // it. Both must come from the same ret, or the proposed lines would not balance.
    b.retenido = num::redondearMonto(ret.itbis + ret.retencion);
    QList<LineaContableBanco> r = ProponerLineasContables(b, {}).lineas;
    // With no lines from the general proposal there is nothing to complete; retention credits
    // alone would not balance.
    if (r.isEmpty()) return existentes;
    auto linea = [&](const QString& cat, double credito) {
        LineaContableBanco l;
        l.loc_codigo = b.loc_codigo;
        l.cat_codigo = cat.trimmed();
        l.credito = num::redondearMonto(credito);
        r << l;
    };
    // In the company's currency at the rate the money is worth: the withheld amounts' share of
    // what they and the check come to, the ITBIS first and the retention the rest.
    const double tasa = !b.monedaExtranjera ? 1.0 : b.tasaLlevada > 0 ? b.tasaLlevada : b.tasa;
    const double monto = num::redondearMonto(b.monto);
    // For a check of 90.00 with 28.00 withheld at a rate of 60, this is 7,080.00 less 5,400.00, or
    // 1,680.00. An ITBIS of 18.00 takes 1,080.00 and the retention gets the remaining 600.00.
    // Taking the last part as a remainder, not converting it by itself, keeps rounding from
    // leaving a stray cent.
    const double retenidoPesos =
        cambio::Diferencia(cambio::Pesos(monto + b.retenido, tasa), cambio::Pesos(monto, tasa));
    // Capped at the withheld total, so the remainder left for the retention cannot fall below
    // zero.
    const double itbis = std::min(cambio::Pesos(ret.itbis, tasa), retenidoPesos);
    if (ret.itbis > 0) linea(e.catItbisRetenido, itbis);
    if (e.informal && a > 0 && e.retencion > 0)
        linea(e.catRetencion, cambio::Diferencia(retenidoPesos, itbis));
    return r;
}

// Puts the request into a TransaccionBanco so that the general bank proposal can gather its data,
// then adds what is particular to a request: the supplier's withholding terms and the accounts for
// them.
EntradaPropuestaSolicitud EntradaPropuestaSolicitudDe(db::Connection& c, const SolicitudCheque& s)
{
    TransaccionBanco t;
    t.cia_codigo = gs_cia_codigo;
    t.ban_codigo = s.ban_codigo;
    t.cta_numero = s.cta_numero;
    t.bat_tipo = kBatCheque;
    t.fecha = s.fecha;
    t.beneficiario_codigo = s.beneficiario_codigo;
    t.nomina = s.nomina;
    t.avance = s.avance;
    t.monto = s.monto;
    t.mon_codigo = s.mon_codigo;
    t.mon_tasa = s.mon_tasa;
    t.documentos = s.documentos;
    EntradaPropuestaSolicitud e;
    e.banco = EntradaPropuestaDe(c, t, true);
    // The supplier account always comes from LeerSuplidorSolicitud. For payroll the beneficiary
    // code is an employee's, so no supplier is read, the account stays empty and the withholding
    // terms keep their defaults.
    e.banco.catSuplidor.clear();
    if (!s.nomina) {
        const SuplidorSolicitud sup = LeerSuplidorSolicitud(c, s.beneficiario_codigo);
        e.banco.catSuplidor = sup.cat_codigo;
        e.catRetencion = sup.cat_retencion;
        e.informal = sup.informal;
        e.conItbis = sup.conItbis;
        e.retencion = sup.retencion;
    }
    e.tasaItbis = gr_cia_itbis;
    e.catItbisRetenido = CuentaItbisRetenido(c);
    return e;
}

// Works out what is held back from an informal supplier. When the supplier is not informal or
// nothing is applied, the result is returned as constructed.
RetencionesSolicitud CalcularRetencionesSolicitud(bool informal, bool conItbis, double retencion,
                                                  double tasaItbis, double aplicado)
{
    RetencionesSolicitud r;
    const double a = num::redondearMonto(aplicado);
    if (!informal || !(a > 0)) return r;
    if (conItbis) {
        // The applied amount includes the tax, so the base is found by dividing. For 11,800.00
        // with ITBIS at 18 percent the base is 10,000.00 and the whole tax of 1,800.00 is
        // withheld; a retention of 10 percent is then taken on the base, giving 1,000.00.
        const double base = a / (tasaItbis / 100.0 + 1.0);
        r.itbis = cuadre::Parte(a - base);
        r.retencion = cuadre::Parte(base * retencion / 100.0);
    } else {
        // Without ITBIS the percentage applies to the full amount: 10 percent of 11,800.00 is
        // 1,180.00.
        r.retencion = cuadre::Parte(retencion / 100.0 * a);
    }
    return r;
}

// What the check itself pays: 11,800.00 applied less 1,800.00 and 1,000.00 withheld leaves
// 9,000.00.
double NetoSolicitud(double aplicado, const RetencionesSolicitud& r)
{
    return cuadre::Resto(aplicado, {r.itbis, r.retencion});
}

SuplidorSolicitud LeerSuplidorSolicitud(db::Connection& c, const QString& sup_codigo)
{
    // A blank code and an unknown supplier both return this untouched object, so existe must be
    // looked at before an empty account is taken as the supplier's own setting.
    SuplidorSolicitud s;
    if (sup_codigo.trimmed().isEmpty()) return s;
    db::Query q(c);
    // The supplier's own liability account ("Cuenta Pasivo"), else his type's.
    q.sql("select s.sup_ind_itbis, s.sup_ind_informal, coalesce(s.sup_retencion, 0) as retencion,")
        .sql("       coalesce(nullif(trim(s.cat_codigo), ''), t.cat_codigo) as cat_codigo,")
        .sql("       s.cat_retencion")
        .sql("  from suplidores s left join tipos_suplidores t")
        .sql("    on t.cia_codigo = s.cia_codigo and t.tsu_codigo = s.tsu_codigo")
        .sql(" where s.cia_codigo = :cia and s.sup_codigo = :sup")
        .bind("cia", gs_cia_codigo)
        .bind("sup", sup_codigo.trimmed())
        .open();
    if (q.isEmpty()) return s;
    s.existe = true;
    s.cat_codigo = q.str("cat_codigo").trimmed();
    s.cat_retencion = q.str("cat_retencion").trimmed();
    s.informal = q.str("sup_ind_informal").trimmed() == "S";
    s.conItbis = q.str("sup_ind_itbis").trimmed() == "S";
    s.retencion = q.dbl("retencion");
    return s;
}

// Both the proposal and the check in verificar ask here, so the account credited with the withheld
// ITBIS is the same one that is later counted beside the check.
QString CuentaItbisRetenido(db::Connection& c)
{
    return CuentaParametroContable(c, QStringLiteral("cat_itbis_retenido"));
}

// ---- Approval ----

QList<db::Row> BuscarSolicitudesPendientes(db::Connection& c, const CriterioSolicitudes& k)
{
    if (k.ban_codigo.trimmed().isEmpty()) throw RechazoCampoBanco("ban_codigo", kBcoFaltaBanco);
    if (k.cta_numero.trimmed().isEmpty())
        throw RechazoCampoBanco("cta_numero", kSckFaltaCuentaBusqueda);
    // An invalid date adds no condition.
    const QDate desde = fechaOpcional(k.fechaDesde);
    const QDate hasta = fechaOpcional(k.fechaHasta);
    CriteriosReporte q(c, "s.cia_codigo", gs_cia_codigo);
    q.select("select s.bat_tipo, s.bat_numero, s.bat_fecha, s.bat_beneficiario, s.bat_monto,")
        .select("       s.ncf_codigo, s.bat_concepto, d.btd_item, d.tdo_codigo_referencia,")
        .select("       d.cxp_codigo_referencia, d.pag_codigo_referencia, d.cxp_referencia,")
        .select("       d.btd_monto")
        .from("solicitud_cheques s left join solicitud_cheques_detalle d"
              " on d.cia_codigo = s.cia_codigo and d.ban_codigo = s.ban_codigo"
              " and d.cta_numero = s.cta_numero and d.bat_tipo = s.bat_tipo"
              " and d.bat_numero = s.bat_numero")
        .where("s.bat_tipo = :tipo")
        .bind("tipo", kBatCheque)
        .igual("s.ban_codigo", k.ban_codigo.trimmed())
        .igual("s.cta_numero", k.cta_numero.trimmed())
        .igual("s.sup_codigo", k.sup_codigo.trimmed())
        .igual("s.bat_beneficiario", k.beneficiario.trimmed())
        .rangoNumeros("s.bat_numero", k.numeroDesde, k.numeroHasta)
        .rangoFechas("s.bat_fecha", desde, hasta)
        .where("s.bat_estado = 'P'")
        .orden("s.bat_numero, d.btd_item");
    return q.abrir().rows();
}

// Opens no transaction of its own and must run inside the caller's. It returns false, with nothing
// written, when the request is missing or not pending. The exceptions below come after the request
// has been claimed, so the caller must roll back on them.
bool AprobarSolicitud(db::Connection& c, const ClaveSolicitudCheque& k, const QString& loc_codigo,
                      qint64* numeroCheque)
{
    const QString ban = k.ban_codigo.trimmed();
    const QString cta = k.cta_numero.trimmed();
    db::Query s(c);
    s.sql("select * from solicitud_cheques");
    claveSolicitud(s, k).sql(c.dialect().forUpdate()).open();
    if (s.isEmpty() || s.str("bat_estado").trimmed() != kSckPendiente) return false;
    // The claim: a second approver finds it no longer pending and writes nothing.
    if (!reclamarSolicitud(c, k, kSckAprobadaEstado)) return false;
    // Copied from the row read before the claim; its bat_estado still says P, but the values
    // copied to the check are unaffected.
    const db::Row r = s.row();

    if (!LeerCuentaBanco(c, gs_cia_codigo, ban, cta)) throw Rechazo(kSckBancoNoEncontrado);
    // Taken only after the claim, so an approver who comes second does not use up a form number.
    const std::optional<qint64> formulario =
        TomarNumeroFormulario(c, gs_cia_codigo, ban, cta, true);
    if (!formulario) throw Rechazo(kSckBancoNoEncontrado);

    // A fiscal number is assigned only when the request names a code for it; otherwise the check
    // is stored with an empty bat_ncf.
    const QString ncf_codigo = r.str("ncf_codigo").trimmed();
    const QString ncf = ncf_codigo.isEmpty()
                            ? QString()
                            : AsignarNCF(c, loc_codigo, QString(), ncf_codigo, "BCO", QString());

    // A check number chosen on the request is honoured only if no check of this account has it
    // yet. With 0 stored, the next number of the account is taken instead.
    qint64 cheque = r.integer("chk_numero");
    if (cheque > 0) {
        db::Query e(c);
        e.sql("select 1 as x from bancos_transacciones")
            .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
            .sql("   and bat_tipo = :tipo and bat_numero = :num")
            .bind("cia", gs_cia_codigo)
            .bind("ban", ban)
            .bind("cta", cta)
            .bind("tipo", kBatCheque)
            .bind("num", cheque)
            .open();
        if (!e.isEmpty()) throw Rechazo(kSckChequeExiste);
    } else {
        cheque = SiguienteNumeroTransaccionBanco(c, gs_cia_codigo, ban, cta, kBatCheque);
    }

    // The check is numbered by cheque, not by the request, whose own number is kept in sol_numero
    // as the link back. It starts in state P like any new transaction, though its request is now
    // approved.
    db::Query h(c);
    h.sql("insert into bancos_transacciones (cia_codigo, ban_codigo, cta_numero, bat_tipo,")
        .sql("  bat_numero, bat_numero_formulario, bat_ind_futurista, bat_fecha, sup_codigo,")
        .sql("  bat_beneficiario, bat_fecha_vence, bat_fecha_pago, bat_monto, bat_concepto,")
        .sql("  mon_codigo, mon_tasa, bat_avance_suplidor, bat_ind_transito_pagada, bat_estado,")
        .sql("  bat_ind_impreso, bat_ncf, sol_numero, fecha_add, usr_codigo_add)")
        .sql("values (:cia, :ban, :cta, :tipo, :num, :formulario, :futurista, :fecha, :sup,")
        .sql("  :beneficiario, :vence, :pago, :monto, :concepto, :mon, :tasa, :avance, 'T', 'P',")
        .sql("  'N', :ncf, :sol, :fadd, :uadd)")
        .bind("cia", gs_cia_codigo)
        .bind("ban", ban)
        .bind("cta", cta)
        .bind("tipo", kBatCheque)
        .bind("num", cheque)
        .bind("formulario", *formulario)
        .bind("futurista", r.value("bat_ind_futurista"))
        .bind("fecha", r.value("bat_fecha"))
        .bind("sup", r.value("sup_codigo"))
        .bind("beneficiario", r.value("bat_beneficiario"))
        .bind("vence", r.value("bat_fecha_vence"))
        .bind("pago", r.value("bat_fecha_pago"))
        .bind("monto", r.value("bat_monto"))
        .bind("concepto", r.value("bat_concepto"))
        .bind("mon", r.value("mon_codigo"))
        .bind("tasa", r.value("mon_tasa"))
        .bind("avance", r.value("bat_avance_suplidor"))
        .bind("ncf", ncf)
        .bind("sol", k.bat_numero)
        .bind("fadd", MomentoServidor(c))
        .bind("uadd", gs_usr_codigo)
        .exec();

    // The check's lines carry their payable's currency, as the check register's do.
    db::Query d(c);
    d.sql("select b.*, " + ColumnaPagableDeLinea("mon_codigo") +
          " as cxp_moneda from solicitud_cheques_detalle b");
    claveSolicitud(d, k).sql(" order by btd_item").open();
    // Items are copied as stored, so a line has the same btd_item in the request and in the check.
    for (const db::Row& f : d.rows()) {
        db::Query i(c);
        i.sql("insert into bancos_transacciones_detalle (cia_codigo, loc_codigo, ban_codigo,")
            .sql("  cta_numero, bat_tipo, bat_numero, btd_item, tdo_codigo_referencia,")
            .sql("  cxp_codigo_referencia, pag_codigo_referencia, cxp_referencia, btd_monto,")
            .sql("  btd_monto_descuento, btd_estado, mon_codigo)")
            .sql("values (:cia, :loc, :ban, :cta, :tipo, :num, :item, :tdo, :cxp, :pag, :ref,")
            .sql("  :monto, :descuento, 'P', :mon)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", f.value("loc_codigo"))
            .bind("ban", ban)
            .bind("cta", cta)
            .bind("tipo", kBatCheque)
            .bind("num", cheque)
            .bind("item", f.value("btd_item"))
            .bind("tdo", f.value("tdo_codigo_referencia"))
            .bind("cxp", f.value("cxp_codigo_referencia"))
            .bind("pag", f.value("pag_codigo_referencia"))
            .bind("ref", f.value("cxp_referencia"))
            .bind("monto", f.value("btd_monto"))
            .bind("descuento", f.value("btd_monto_descuento"))
            .bind("mon", f.str("cxp_moneda").trimmed())
            .exec();
    }

    db::Query l(c);
    l.sql("select * from solicitud_cheques_det_contable");
    claveSolicitud(l, k).sql(" order by bat_item").open();
    // Accounts, amounts and dates are copied as saved and nothing is recalculated: the check
    // receives exactly the lines that were approved.
    for (const db::Row& f : l.rows()) {
        db::Query i(c);
        i.sql("insert into bancos_detalle_contable (cia_codigo, loc_codigo, ban_codigo,")
            .sql("  cta_numero, bat_tipo, bat_numero, bat_item, bat_fecha, cat_codigo, cco_codigo,")
            .sql("  bdc_debito, bdc_credito, bdc_referencia, bdc_estado)")
            .sql("values (:cia, :loc, :ban, :cta, :tipo, :num, :item, :fecha, :cat, :cco,")
            .sql("  :debito, :credito, :ref, 'P')")
            .bind("cia", gs_cia_codigo)
            .bind("loc", f.value("loc_codigo"))
            .bind("ban", ban)
            .bind("cta", cta)
            .bind("tipo", kBatCheque)
            .bind("num", cheque)
            .bind("item", f.value("bat_item"))
            .bind("fecha", f.value("bat_fecha"))
            .bind("cat", f.value("cat_codigo"))
            .bind("cco", f.value("cco_codigo"))
            .bind("debito", f.value("bdc_debito"))
            .bind("credito", f.value("bdc_credito"))
            .bind("ref", f.value("bdc_referencia"))
            .exec();
    }

    // The header was marked by the claim; this brings its two line tables to the same state.
    estadoLineasSolicitud(c, k, kSckAprobadaEstado);
    // Written before the caller commits, so the number is final only once that commit succeeds.
    if (numeroCheque) *numeroCheque = cheque;
    return true;
}

// Approves one request in a transaction of its own. On false it returns without committing, and an
// exception likewise skips the commit.
bool AprobarSolicitudCheque(db::Connection& c, const ClaveSolicitudCheque& k,
                            const QString& loc_codigo, qint64* numeroCheque)
{
    db::Transaction tx(c);
    if (!AprobarSolicitud(c, k, loc_codigo, numeroCheque)) return false;
    tx.commit();
    return true;
}

// One transaction covers the whole list, so a database error on one request leaves none of them
// rejected. Requests that are no longer pending are passed over without a message, and their lines
// are not touched.
void RechazarSolicitudesCheque(db::Connection& c, const QList<ClaveSolicitudCheque>& ks)
{
    db::Transaction tx(c);
    for (const ClaveSolicitudCheque& k : ks)
        if (reclamarSolicitud(c, k, kSckRechazadaEstado))
            estadoLineasSolicitud(c, k, kSckRechazadaEstado);
    tx.commit();
}
