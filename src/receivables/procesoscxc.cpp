/*
 * Runs the processes that work on receivables after entry: listing and unposting posted documents,
 * writing late charges, and moving customers or documents to another collector or group. Each
 * process that writes opens its own transaction and commits as its last step, so a throw or an
 * early return on the way leaves nothing changed. Unposting mirrors the posting code: it finds the
 * referenced rows by the same rule and applies MontoSaldadoLineaCxc with the opposite sign, so the
 * two have to change together. The company always comes from the session globals.
 */
#include "receivables/procesoscxc.h"

#include <QSet>
#include <algorithm>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/saldoscliente.h"
#include "core/simbolomoneda.h"
#include "core/documents/procesos.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/cargos_reglas.h"
#include "receivables/contablerecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/transaccionescxc.h"

namespace {

const char* const kWhereDocCxcProc =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc";

// Adds the document's where clause, so the select or set text must already be in q; the returned
// query lets callers go on with more conditions. The location is a parameter because late charges
// can run over several locations, while the other callers pass the working one.
db::Query& documentoProc(db::Query& q, const QString& loc, const QString& tdo, qint64 cxc)
{
    return q.sql(kWhereDocCxcProc)
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc);
}

// Builds the text stored with the unposting record. The left join still gives the date and amount
// when the customer row is missing, and the order makes the amount that of the document's first
// row.
QString comentarioDesactualizacion(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select cxc.cxc_fecha, cxc.clt_codigo, clt.clt_nombres, cxc.cxc_monto_original")
        .sql("  from transacciones_cxc cxc")
        .sql("  left join clientes clt on clt.cia_codigo = cxc.cia_codigo")
        .sql("   and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc")
        .sql(" order by cxc.cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    const QString cr = "\r";
    return "De fecha: " + q.date("cxc_fecha").toString("dd/MM/yyyy") + cr + cr + "Cliente: (" +
           q.str("clt_codigo").trimmed() + ") " + q.str("clt_nombres").trimmed() + cr + cr +
           "Monto: " + SimboloMoneda(gs_mon_codigo) +
           num::formatear(q.dbl("cxc_monto_original"), "#0.00") + cr + cr;
}

// Table and column names cannot be bound as values, so they are joined into the text and must be
// literals from the code, as they are in the calls below. Only the code being looked up is bound.
bool existeCodigoProc(db::Connection& c, const QString& tabla, const QString& columna,
                      const QString& codigo)
{
    db::Query q(c);
    q.sql("select 1 from " + tabla + " where cia_codigo = :cia and " + columna + " = :cod")
        .bind("cia", gs_cia_codigo)
        .bind("cod", codigo)
        .open();
    return !q.isEmpty();
}

}  // namespace

// ---- Unposting -------------------------------------------------------------------------------

QList<db::Row> DocumentosActualizadosCxc(db::Connection& c, const CriterioDesactualizacionCxc& k,
                                         bool administrador, const QDate& hoy)
{
    // Gives one result per document row, with the first row repeated for each application line. A
    // document with three rows and two lines yields four results: item 1 twice, then items 2 and 3
    // once each with empty line columns. The inner joins leave out a document whose type or
    // customer does not exist.
    db::Query q(c);
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, cxc.pag_codigo, cxc.cxc_fecha,")
        .sql("       cxc.clt_codigo, clt.clt_nombres as nombre_cliente, cxc.cxc_monto_original,")
        .sql("       tdo.tdo_debito_credito, dcc.dcc_item, dcc.tdo_codigo_referencia,")
        .sql("       dcc.cxc_codigo_referencia, dcc.pag_codigo_referencia, dcc.dcc_cargo,")
        .sql("       dcc.dcc_monto, dcc.dcc_balance_actual")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        // The lines once per document, beside its first row.
        .sql("  left join transacciones_cxc_detalle dcc")
        .sql("    on dcc.cia_codigo = cxc.cia_codigo and dcc.loc_codigo = cxc.loc_codigo")
        .sql("   and dcc.tdo_codigo = cxc.tdo_codigo and dcc.cxc_codigo = cxc.cxc_codigo")
        .sql("   and cxc.cxc_item = 1")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.cxc_estado = 'A'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    if (!k.tdo.trimmed().isEmpty()) q.sql("   and cxc.tdo_codigo = :tdo").bind("tdo", k.tdo.trimmed());
    // Zero or less means no limit on that end of the number range, just as a blank type or
    // customer means no filter.
    if (k.desde > 0) q.sql("   and cxc.cxc_codigo >= :desde").bind("desde", k.desde);
    if (k.hasta > 0) q.sql("   and cxc.cxc_codigo <= :hasta").bind("hasta", k.hasta);
    // Only an administrator chooses the dates; anyone else unposts today's documents alone,
    // whatever the date fields hold.
    const QDate desde = administrador ? k.fechaDesde : hoy;
    const QDate hasta = administrador ? k.fechaHasta : hoy;
    if (desde.isValid()) q.sql("   and cxc.cxc_fecha >= :fd").bind("fd", desde);
    // Compared with the start of the next day, so a document dated on the last day is included
    // even if its date carries a time. An end date of 31 March becomes "before 1 April".
    if (hasta.isValid()) q.sql("   and cxc.cxc_fecha < :fh").bind("fh", hasta.addDays(1));
    if (!k.clt.trimmed().isEmpty()) q.sql("   and cxc.clt_codigo = :clt").bind("clt", k.clt.trimmed());
    q.sql(" order by cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item, dcc.dcc_item").open();
    return q.rows();
}

// Gives back what posting moved and returns the document to pending; false means no posted row was
// found and nothing was changed. It reverses balances and states, and does not write the
// last-payment dates, the days late or cxc_mora_pendiente.
bool DesactualizarTransaccionCxc(db::Connection& c, const QString& tdoIn, qint64 cxc)
{
    const QString tdo = tdoIn.trimmed();
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    if (!tipo) throw Rechazo(kDocumentoNoEncontrado);
    db::Transaction t(c);
    // Held until the transaction ends: a second workstation unposting the same document waits
    // here and then finds it pending; so does a second marked row of the same document.
    db::Query h(c);
    // Locks all the posted rows of the document, where posting locks just item 1. The order also
    // makes the customer read from h below that of the first row.
    h.sql("select cxc_item, clt_codigo from transacciones_cxc");
    documentoProc(h, gs_loc_codigo, tdo, cxc)
        .sql("   and cxc_estado = 'A'")
        .sql(" order by cxc_item")
        .sql(c.dialect().forUpdate())
        .open();
    if (h.isEmpty()) {
        t.commit();
        return false;
    }
    // Saved again, its accounting lines would be rewritten and taken by a journal a second time.
    if (DocumentoConLineaTomada(c, "transacciones_cxc_contable",
                                {gs_cia_codigo, gs_loc_codigo, tdo, cxc}))
        throw Rechazo(kCxcDocumentoEnDiario);
    QStringList clientes{h.str("clt_codigo").trimmed()};

    // Kinds without applications moved no other row when posted, so for them only the state and
    // the customer's total go back.
    if (!tipo->sinAplicaciones()) {
        db::Query l(c);
        // The amount moved is worked out again from the line. These columns and their null
        // handling must therefore match the ones posting reads, or the balance would not return to
        // where it was.
        l.sql("select tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia,")
            .sql("       coalesce(dcc_monto, 0) as dcc_monto,")
            .sql("       coalesce(dcc_descuento, 0) as dcc_descuento,")
            .sql("       coalesce(dcc_cargo, 0) as dcc_cargo,")
            .sql("       coalesce(dcc_capital_pagado, 0) as dcc_capital_pagado,")
            .sql("       coalesce(dcc_interes_pagado, 0) as dcc_interes_pagado")
            .sql("  from transacciones_cxc_detalle");
        documentoProc(l, gs_loc_codigo, tdo, cxc).sql(" order by dcc_item").open();
        for (const db::Row& r : l.rows()) {
            const QString rtdo = r.str("tdo_codigo_referencia").trimmed();
            const qint64 rcxc = r.integer("cxc_codigo_referencia");
            const QString pag = r.str("pag_codigo_referencia").trimmed();
            // The same row posting moved: the instalment named, else the document's first row
            // other than the initial payment.
            db::Query ref(c);
            ref.sql("select cxc_item, clt_codigo from transacciones_cxc");
            documentoProc(ref, gs_loc_codigo, rtdo, rcxc);
            if (!pag.isEmpty())
                ref.sql("   and pag_codigo = :pag").bind("pag", pag);
            else
                ref.sql("   and coalesce(pag_codigo, '') <> 'INI'");
            ref.sql(" order by cxc_item").sql(c.dialect().forUpdate()).open();
            // May be thrown after earlier lines were already given back; the transaction is not
            // committed then, so those updates do not stay.
            if (ref.isEmpty()) throw Rechazo(TextoReferenciaNoEncontrada(rtdo, rcxc, pag));
            clientes << ref.str("clt_codigo").trimmed();
            const double saldado =
                MontoSaldadoLineaCxc(*tipo, r.dbl("dcc_monto"), r.dbl("dcc_cargo"),
                                     r.dbl("dcc_descuento"), r.dbl("dcc_capital_pagado"),
                                     r.dbl("dcc_interes_pagado"));
            db::Query u(c);
            // The opposite sign of posting: a credit line that took 104 off a balance of 500 adds
            // it back to 396, and a debit line is taken off.
            u.sql("update transacciones_cxc")
                .sql("   set cxc_balance = round(coalesce(cxc_balance, 0) + :cambio, 2)")
                .bind("cambio", tipo->credito ? saldado : -saldado);
            documentoProc(u, gs_loc_codigo, rtdo, rcxc)
                .sql("   and cxc_item = :item")
                .bind("item", ref.integer("cxc_item"))
                .exec();
        }
    }
    db::Query e(c);
    // These are the values posting replaces, and 'P' is the state it looks for, so the document
    // can be posted again.
    e.sql("update transacciones_cxc set cxc_estado = 'P', cxc_autorizada = 'N'");
    documentoProc(e, gs_loc_codigo, tdo, cxc).exec();
    db::Query d(c);
    d.sql("update transacciones_cxc_detalle set dcc_estado = 'P'");
    documentoProc(d, gs_loc_codigo, tdo, cxc).exec();
    ActualizarSaldosClientes(c, gs_cia_codigo, clientes);
    // Written inside the same transaction, so the record exists only if the unposting does.
    RegistrarProcesoEjecutado(c, "DesActualizacion", tdo, QString::number(cxc),
                              comentarioDesactualizacion(c, tdo, cxc), true);
    t.commit();
    return true;
}

// ---- Late charges ----------------------------------------------------------------------------

int GenerarCargosCxc(db::Connection& c, const CriterioGeneracionCargos& k, bool automatico,
                     const QDate& hoy, const std::function<void(int, int)>& avance)
{
    if (!k.fechaHasta.isValid()) throw Rechazo(kCargosSinFechaFin);
    ParametrosCargo p =
        LeerParametrosCargo(c, gs_cia_codigo, gs_loc_codigo, reglas_cargo::kGeneracionCargos);
    // A calculation that is switched off is treated as a rate of zero, so the next check refuses
    // it with the same message.
    if (!p.calcular) {
        p.porciento = 0;
        p.diasGracia = 0;
    }
    if (p.porciento <= 0) throw Rechazo(kCargosPorcientoCero);

    db::Query q(c);
    q.sql("select cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item,")
        .sql("       cxc.cxc_fecha_vence, cxc.cxc_balance, coalesce(cxc.cxc_interes_pagado, 0) as pagado,")
        .sql("       cxc.cxc_monto_original, cxc.cxc_capital, cxc.cxc_interes")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.cxc_balance > 0 and cxc.cxc_estado = 'A'")
        .sql("   and tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'D'")
        .sql("   and cxc.cxc_fecha < :fh")
        .bind("cia", gs_cia_codigo)
        .bind("fh", k.fechaHasta.addDays(1));
    // Without a location the run covers the whole company, which is why the update further down
    // takes the location from each row and not from the globals.
    if (!k.loc.trimmed().isEmpty()) q.sql("   and cxc.loc_codigo = :loc").bind("loc", k.loc.trimmed());
    if (!k.tdo.trimmed().isEmpty()) q.sql("   and cxc.tdo_codigo = :tdo").bind("tdo", k.tdo.trimmed());
    if (k.desde > 0) q.sql("   and cxc.cxc_codigo >= :desde").bind("desde", k.desde);
    if (k.hasta > 0) q.sql("   and cxc.cxc_codigo <= :hasta").bind("hasta", k.hasta);
    if (k.fechaDesde.isValid()) q.sql("   and cxc.cxc_fecha >= :fd").bind("fd", k.fechaDesde);
    if (!k.clt.trimmed().isEmpty()) q.sql("   and cxc.clt_codigo = :clt").bind("clt", k.clt.trimmed());
    q.sql(" order by cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo").open();
    // Refused before the transaction opens, so an automatic run that selects nothing does not set
    // cia_fecha_mora either.
    if (q.isEmpty()) throw Rechazo("No se encontraron registros.");

    const QList<db::Row> filas = q.rows();
    const int total = static_cast<int>(filas.size());
    int hechas = 0, cargadas = 0;
    db::Transaction t(c);
    for (const db::Row& r : filas) {
        // Counted before any row is skipped, so the progress reaches the total even when the last
        // rows carry no charge. With 450 rows, avance is called at 200, 400 and 450.
        ++hechas;
        if (avance && (hechas % 200 == 0 || hechas == total)) avance(hechas, total);
        // An instalment's own interest (a financed sale's, an agreement's) was booked unearned
        // and its receipts move it to earned: a late charge written over it would move an amount
        // never booked. Its late charge is the one its receipt works on entry.
        if (InteresPropioCxc(r.dbl("cxc_monto_original"), r.dbl("cxc_capital"), r.dbl("cxc_interes")))
            continue;
        LineaCargo l;
        l.fechaVence = r.date("cxc_fecha_vence");
        l.balance = r.dbl("cxc_balance");
        // The charge runs to the chosen end date, which also limits the document dates above; hoy
        // is used just for the company's date at the end.
        const double cargo = CargoMoraLinea(p, l, k.fechaHasta);
        if (cargo > 0) {
            // What was already paid of the interest stays paid and is not charged again.
            const double pendiente = std::max(0.0, num::redondearMonto(cargo - r.dbl("pagado")));
            db::Query u(c);
            u.sql("update transacciones_cxc set cxc_interes = :cargo,")
                .sql("       cxc_interes_pendiente = :pendiente");
            // The document keys alone would write this charge on all its instalments, so the item
            // is added.
            documentoProc(u, r.str("loc_codigo"), r.str("tdo_codigo"), r.integer("cxc_codigo"))
                .sql("   and cxc_item = :item")
                .bind("item", r.integer("cxc_item"))
                .bind("cargo", cargo)
                .bind("pendiente", pendiente)
                .exec();
            ++cargadas;
        }
    }
    // Saved together with the charges: if one of them fails, the company's date does not advance.
    if (automatico) {
        db::Query f(c);
        f.sql("update companias set cia_fecha_mora = :fecha where cia_codigo = :cia")
            .bind("fecha", hoy)
            .bind("cia", gs_cia_codigo)
            .exec();
    }
    t.commit();
    return cargadas;
}

// ---- Collectors and groups -------------------------------------------------------------------

int CambiarCobradorGrupoClientes(db::Connection& c, bool grupo, const QString& origenIn,
                                 const QString& provinciaIn, const QString& sectorIn,
                                 const QString& destinoIn)
{
    const QString origen = origenIn.trimmed(), destino = destinoIn.trimmed();
    const QString provincia = provinciaIn.trimmed(), sector = sectorIn.trimmed();
    const QString columna = grupo ? "cgr_codigo" : "cob_codigo";
    if (origen == destino) throw Rechazo(kCxcDestinoIgualOrigen);
    // Only the destination is looked up. An origin that no customer has simply matches nothing and
    // ends in the zero return below.
    if (!existeCodigoProc(c, grupo ? "clientes_grupos" : "cobradores", columna, destino))
        throw Rechazo(kCxcDestinoNoExiste);
    // Province and sector narrow the change only when filled in; with both blank, every customer
    // of the origin in the company is moved.
    const auto donde = [&](db::Query& q) -> db::Query& {
        q.sql(" where cia_codigo = :cia and " + columna + " = :origen")
            .bind("cia", gs_cia_codigo)
            .bind("origen", origen);
        if (!provincia.isEmpty()) q.sql("   and pro_codigo = :pro").bind("pro", provincia);
        if (!sector.isEmpty()) q.sql("   and sec_codigo = :sec").bind("sec", sector);
        return q;
    };
    db::Transaction t(c);
    db::Query u(c);
    u.sql("update clientes set " + columna + " = :destino").bind("destino", destino);
    const int cambiados = donde(u).exec();
    if (cambiados == 0) return 0;  // rolled back: nothing was written
    // The record shares the transaction with the update, so a change is not kept without it. The
    // texts go in as they were received, before trimming.
    RegistrarProcesoEjecutado(c, "cambiocobradorgrupo", "cambio", "0",
                              "Origen: " + origenIn + " Provincia: " + provinciaIn +
                                  " Sector: " + sectorIn + " Destino: " + destinoIn,
                              false);
    t.commit();
    return cambiados;
}

QString CobradorDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    // Reads the collector from the document's first row. CambiarCobradorDocumentoCxc writes the
    // same code to all the rows, so after it any of them would give the same answer.
    db::Query q(c);
    q.sql("select cob_codigo from transacciones_cxc");
    documentoProc(q, gs_loc_codigo, tdo, cxc).sql(" order by cxc_item").open();
    if (q.isEmpty()) throw Rechazo(kCxcTransaccionNoEncontrada);
    return q.str("cob_codigo").trimmed();
}

void CambiarCobradorDocumentoCxc(db::Connection& c, const QString& tdo, qint64 cxc,
                                 const QString& nuevoIn)
{
    const QString nuevo = nuevoIn.trimmed();
    if (!existeCodigoProc(c, "cobradores", "cob_codigo", nuevo)) throw Rechazo(kCxcDestinoNoExiste);
    db::Transaction t(c);
    db::Query u(c);
    u.sql("update transacciones_cxc set cob_codigo = :cob").bind("cob", nuevo);
    // No row updated means the document does not exist in the working location. Only the
    // document's rows change here; the customer keeps its own collector.
    if (documentoProc(u, gs_loc_codigo, tdo, cxc).exec() == 0)
        throw Rechazo(kCxcTransaccionNoEncontrada);
    t.commit();
}

QList<db::Row> CuotasVencidasCobrador(db::Connection& c, const CriterioVencidasCobrador& k,
                                      const QDate& hoy)
{
    // Selects by the collector on the customer, not the one on the document, so a document moved
    // on its own still appears under its customer's collector. Balances of 0.5 or less are left
    // out as settled, and rows still pending are included, since only state 'R' is excluded.
    db::Query q(c);
    q.sql("select cxc.clt_codigo, clt.clt_nombres as nombre_cliente, cxc.tdo_codigo,")
        .sql("       cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_fecha_vence, cxc.cxc_monto_original,")
        .sql("       cxc.cxc_balance")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc")
        .sql("   and cxc.cxc_balance > 0.5 and cxc.cxc_estado <> 'R'")
        .sql("   and tdo.tdo_debito_credito = 'D' and tdo.tdo_tipo = 'FT'")
        .sql("   and clt.cob_codigo = :cob")
        // Overdue by at least the days: due on or before hoy - dias.
        .sql("   and cxc.cxc_fecha_vence < :limite")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("cob", k.cobrador.trimmed())
        .bind("limite", hoy.addDays(1 - k.dias));
    if (!k.tdo.trimmed().isEmpty()) q.sql("   and cxc.tdo_codigo = :tdo").bind("tdo", k.tdo.trimmed());
    if (!k.clt.trimmed().isEmpty()) q.sql("   and cxc.clt_codigo = :clt").bind("clt", k.clt.trimmed());
    if (!k.provincia.trimmed().isEmpty())
        q.sql("   and clt.pro_codigo = :pro").bind("pro", k.provincia.trimmed());
    if (!k.sector.trimmed().isEmpty())
        q.sql("   and clt.sec_codigo = :sec").bind("sec", k.sector.trimmed());
    q.sql(" order by cxc.clt_codigo, cxc.cxc_fecha, cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo")
        .open();
    return q.rows();
}

void ReasignarCobradorClientes(db::Connection& c, const QStringList& clientes,
                               const QString& actualIn, const QString& nuevoIn)
{
    const QString actual = actualIn.trimmed(), nuevo = nuevoIn.trimmed();
    // The current collector may be blank, and then there is nothing to compare. It serves only
    // this check: the update below does not ask which collector the customer has at that moment.
    if (!actual.isEmpty() && actual == nuevo) throw Rechazo(kCxcCobradorIgual);
    if (!existeCodigoProc(c, "cobradores", "cob_codigo", nuevo)) throw Rechazo(kCxcDestinoNoExiste);
    db::Transaction t(c);
    // The same customer may come several times, for example once per overdue instalment. Codes are
    // compared trimmed, so each customer is updated once.
    QSet<QString> hechos;
    for (const QString& clt : clientes) {
        if (hechos.contains(clt.trimmed())) continue;
        hechos.insert(clt.trimmed());
        db::Query u(c);
        u.sql("update clientes set cob_codigo = :cob where cia_codigo = :cia and clt_codigo = :clt")
            .bind("cob", nuevo)
            .bind("cia", gs_cia_codigo)
            .bind("clt", clt.trimmed())
            .exec();
    }
    // A single commit for the whole list: if one update fails, no customer is reassigned.
    t.commit();
}
