/*
 * Loads bank transactions with their payable documents and accounting lines, answers the lookups
 * made while one is entered, and checks and stores them. A save goes through grabar, which runs
 * verificar first and then escribir inside a database transaction of its own; escribirEnCurso runs
 * the same two steps with no transaction, commit or error handling of its own. The state stored in
 * the header steers both: 'P' may be rewritten whole, 'A' accepts new accounting lines alone, 'R'
 * is refused. Header, documents and lines share one five-column key, built by claveTransaccion.
 * Document balances are read again from transacciones_cxp while a transaction is not posted,
 * because other payments may have lowered them since.
 */
#include "banks/transaccionbanco.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "banks/bancos_reglas.h"
#include "banks/libro_banco.h"
#include "core/cambio.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "fiscal/ncf.h"
#include "payables/cxp_filas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// A company of blanks falls back to gs_cia_codigo. A given one comes back untrimmed, so it is
// compared in the queries exactly as the caller wrote it.
QString ciaDe(const QString& cia)
{
    return cia.trimmed().isEmpty() ? gs_cia_codigo : cia;
}

// Appends the where clause of the key and its five binds, so it must follow the select, update or
// delete text and come before any further "and" or "order by". The names cia, ban, cta, tipo and
// num are taken from then on. The company is a separate argument, already resolved by ciaDe;
// t.cia_codigo is not read here.
void claveTransaccion(db::Query& q, const QString& cia, const TransaccionBanco& t)
{
    q.sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .sql("   and bat_tipo = :tipo and bat_numero = :num")
        .bind("cia", cia)
        .bind("ban", t.ban_codigo.trimmed())
        .bind("cta", t.cta_numero.trimmed())
        .bind("tipo", t.bat_tipo.trimmed().toUpper())
        .bind("num", t.bat_numero);
}

// Expects the column names of kColumnasCxp. A row is one instalment: with instalments of 100 and
// 50 still open, the first row gives pendiente 100 and pendienteDocumento 150. Nothing is applied
// yet, so the balance starts equal to what is pending.
DocumentoBanco documentoDeFila(const db::Row& f)
{
    DocumentoBanco d;
    d.loc_codigo = f.str("loc_codigo").trimmed();
    d.tdo_codigo = f.str("tdo_codigo").trimmed();
    d.cxp_codigo = f.integer("cxp_codigo");
    d.pag_codigo = f.str("pag_codigo").trimmed();
    d.vence = f.date("cxp_fecha_vence");
    d.referencia = f.str("cxp_referencia").trimmed();
    d.pendiente = f.dbl("cxp_balance");
    d.pendienteDocumento = f.dbl("cxp_abierto_documento");
    d.balance = d.pendiente;
    d.mon_codigo = f.str("mon_codigo").trimmed();
    d.mon_tasa = f.dbl("mon_tasa");
    return d;
}

// The ledger accounts of a supplier's type and his own; empty when unset.
std::pair<QString, QString> cuentasSuplidor(db::Connection& c, const QString& cia,
                                            const QString& sup_codigo)
{
    if (sup_codigo.trimmed().isEmpty()) return {};
    db::Query q(c);
    // The left join keeps the supplier's own account available when his type has no row in
    // tipos_suplidores; an inner join would lose both.
    q.sql("select t.cat_codigo as cat_tipo, s.cat_codigo")
        .sql("  from suplidores s left join tipos_suplidores t")
        .sql("    on t.cia_codigo = s.cia_codigo and t.tsu_codigo = s.tsu_codigo")
        .sql(" where s.cia_codigo = :cia and s.sup_codigo = :sup")
        .bind("cia", cia)
        .bind("sup", sup_codigo.trimmed())
        .open();
    if (q.isEmpty()) return {};
    return {q.str("cat_tipo").trimmed(), q.str("cat_codigo").trimmed()};
}

// What the whole document of the row under the alias owes, over all its instalments.
QString abiertoDocumento(const QString& alias)
{
    // The alias is pasted into the SQL, so it must name a table of the outer query that has these
    // four columns, and it cannot be y, which the subquery uses itself. The sum filters neither by
    // instalment nor by state.
    return "(select coalesce(sum(y.cxp_balance), 0) from transacciones_cxp y"
           "  where y.cia_codigo = " + alias + ".cia_codigo and y.loc_codigo = " + alias +
           ".loc_codigo and y.tdo_codigo = " + alias + ".tdo_codigo and y.cxp_codigo = " + alias +
           ".cxp_codigo) as cxp_abierto_documento";
}

// Stops before the from clause: whoever uses it must add "from transacciones_cxp x", since the
// alias x is fixed in the text.
const QString kColumnasCxp =
    "select x.loc_codigo, x.tdo_codigo, x.cxp_codigo, x.pag_codigo, x.cxp_fecha_vence,"
    "       x.cxp_referencia, coalesce(x.cxp_balance, 0) as cxp_balance, x.mon_codigo,"
    "       x.mon_tasa, " + abiertoDocumento("x");

}  // namespace

// ---- Reading ----

QString ColumnaPagableDeLinea(const QString& columna)
{
    // A correlated subquery for a select over bancos_transacciones_detalle under the alias b. A
    // payable may have several instalment rows, and max folds them into the single value a scalar
    // subquery has to give. The column is pasted in as text, so it must be a column name of
    // transacciones_cxp.
    return "(select max(x." + columna + ") from transacciones_cxp x" +
           " where x.cia_codigo = b.cia_codigo and x.loc_codigo = b.loc_codigo" +
           " and x.tdo_codigo = b.tdo_codigo_referencia" +
           " and x.cxp_codigo = b.cxp_codigo_referencia)";
}

// Reads the header, then the documents, then the accounting lines. Without a header the result is
// nullopt and the other two queries are not run; a header with no documents or lines gives empty
// lists.
std::optional<TransaccionBanco> CargarTransaccionBanco(db::Connection& c, const QString& cia_codigo,
                                                       const QString& ban_codigo,
                                                       const QString& cta_numero,
                                                       const QString& bat_tipo, qint64 bat_numero)
{
    const QString cia = ciaDe(cia_codigo);
    TransaccionBanco t;
    t.cia_codigo = cia;
    t.ban_codigo = ban_codigo.trimmed();
    t.cta_numero = cta_numero.trimmed();
    t.bat_tipo = bat_tipo.trimmed().toUpper();
    t.bat_numero = bat_numero;
    db::Query q(c);
    q.sql("select * from bancos_transacciones");
    claveTransaccion(q, cia, t);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    const db::Row h = q.row();
    t.numero_formulario = h.integer("bat_numero_formulario");
    t.fecha = h.date("bat_fecha");
    t.fecha_vence = h.date("bat_fecha_vence");
    t.nomina = h.str("bat_afecta_nomina").trimmed() == "S";
    // One code field serves both kinds of payee, so the payroll flag has to be read before it. The
    // save splits it again into emp_codigo or sup_codigo by the same flag.
    t.beneficiario_codigo = (t.nomina ? h.str("emp_codigo") : h.str("sup_codigo")).trimmed();
    t.avance = h.str("bat_avance_suplidor").trimmed() == "S";
    t.beneficiario = h.str("bat_beneficiario");
    t.monto = h.dbl("bat_monto");
    t.mon_codigo = h.str("mon_codigo").trimmed();
    t.mon_tasa = h.dbl("mon_tasa");
    t.concepto = h.str("bat_concepto");
    t.cdc_codigo = h.str("cdc_codigo").trimmed();
    t.ccg_codigo = h.str("ccg_codigo").trimmed();
    t.ncf = h.str("bat_ncf").trimmed();
    t.sol_numero = h.integer("sol_numero");
    // A transaction stored without a concept is marked so that the next save may compose one from
    // its document references; a concept already stored is left as it is.
    t.indconcepto = t.concepto.trimmed().isEmpty();
    t.estado = h.str("bat_estado").trimmed();
    t.entradaGenerada = h.str("bat_entrada_generada").trimmed() == "S";
    t.fecha_add = h.dateTime("fecha_add");
    t.usr_codigo_add = h.str("usr_codigo_add").trimmed();

    // The rate of each document is the one its payable was booked at.
    db::Query d(c);
    d.sql("select b.*, " + ColumnaPagableDeLinea("mon_tasa") + " as cxp_tasa")
        .sql("  from bancos_transacciones_detalle b");
    // The key's column names carry no alias. That works because b is the only table of the outer
    // from; the accounting query below joins catalogo_cuentas, which also has cia_codigo, and
    // therefore spells its key out with dco.
    claveTransaccion(d, cia, t);
    d.sql(" order by btd_item").open();
    for (const db::Row& f : d.rows()) t.documentos << DocumentoDeLineaBanco(f);
    // A transaction still to post pays what its documents owe now.
    if (t.estado == "P") {
        // The balance is worked out again from the fresh pending amount: a document owing 100 now,
        // with 60 applied and 5 of discount, shows 35. In any other state the lines keep the
        // balance stored with them.
        t.documentos = DocumentosActuales(c, cia, t.documentos);
        for (DocumentoBanco& x : t.documentos)
            x.balance = num::redondearMonto(x.pendiente - x.aplicado - x.descuento);
    }

    db::Query l(c);
    l.sql("select dco.*, cat.cat_descripcion from bancos_detalle_contable dco")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = dco.cia_codigo")
        .sql("   and cat.cat_codigo = dco.cat_codigo")
        .sql(" where dco.cia_codigo = :cia and dco.ban_codigo = :ban and dco.cta_numero = :cta")
        .sql("   and dco.bat_tipo = :tipo and dco.bat_numero = :num order by dco.bat_item")
        .bind("cia", cia)
        .bind("ban", t.ban_codigo)
        .bind("cta", t.cta_numero)
        .bind("tipo", t.bat_tipo)
        .bind("num", t.bat_numero)
        .open();
    // The state of the first line by bat_item is the one looked at. It can raise entradaGenerada
    // when the header did not, but does not clear what the header set.
    bool primera = true;
    for (const db::Row& f : l.rows()) {
        LineaContableBanco x;
        x.loc_codigo = f.str("loc_codigo").trimmed();
        x.cat_codigo = f.str("cat_codigo").trimmed();
        x.cat_descripcion = f.str("cat_descripcion").trimmed();
        x.cco_codigo = f.str("cco_codigo").trimmed();
        x.mtr_codigo = f.str("mtr_codigo").trimmed();
        x.debito = f.dbl("bdc_debito");
        x.credito = f.dbl("bdc_credito");
        x.referencia = f.str("bdc_referencia");
        x.estado = f.str("bdc_estado").trimmed();
        if (primera && x.estado == "G") t.entradaGenerada = true;
        primera = false;
        t.contables << x;
    }
    return t;
}

// Gathers settings from two tables. A missing row is no error: its fields stay as constructed. The
// flag existe speaks for parametros_bco alone, so the accounts taken from parametros_con may be
// filled while it is unset, or empty while it is set.
ParametrosBanco LeerParametrosBanco(db::Connection& c, const QString& cia_codigo)
{
    const QString cia = ciaDe(cia_codigo);
    ParametrosBanco p;
    db::Query q(c);
    q.sql("select par_validar_neto, bco_efecto_debito, par_conciliar_mayor from parametros_bco")
        .sql(" where cia_codigo = :cia")
        .bind("cia", cia)
        .open();
    if (!q.isEmpty()) {
        p.existe = true;
        p.validarNeto = q.str("par_validar_neto").trimmed() == "S";
        p.efectoDebito = q.str("bco_efecto_debito").trimmed();
        p.conciliarSinBalancear = q.str("par_conciliar_mayor").trimmed() == "S";
    }
    db::Query k(c);
    k.sql("select cat_efectivo, cat_descuento_compras, cat_diferencia_prima from parametros_con")
        .sql(" where cia_codigo = :cia")
        .bind("cia", cia)
        .open();
    if (!k.isEmpty()) {
        p.catEfectivo = k.str("cat_efectivo").trimmed();
        p.catDescuentoCompras = k.str("cat_descuento_compras").trimmed();
        p.catDiferencia = k.str("cat_diferencia_prima").trimmed();
    }
    return p;
}

// An unknown account gives nullopt, which callers must tell apart from an account found with blank
// fields, such as one without a currency or a premium account.
std::optional<CuentaBanco> LeerCuentaBanco(db::Connection& c, const QString& cia_codigo,
                                           const QString& ban_codigo, const QString& cta_numero)
{
    db::Query q(c);
    q.sql("select * from bancos_cuentas where cia_codigo = :cia and ban_codigo = :ban")
        .sql("   and cta_numero = :cta")
        .bind("cia", ciaDe(cia_codigo))
        .bind("ban", ban_codigo.trimmed())
        .bind("cta", cta_numero.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    CuentaBanco k;
    k.cta_descripcion = q.str("cta_descripcion").trimmed();
    k.cat_codigo = q.str("cat_codigo").trimmed();
    k.cat_prima = q.str("cat_prima").trimmed();
    k.loc_codigo = q.str("loc_codigo").trimmed();
    k.mon_codigo = q.str("mon_codigo").trimmed();
    // Kept with its spaces, unlike the other fields read here.
    k.cta_formato_impresion = q.str("cta_formato_impresion");
    k.cta_chk_automaticos = q.str("cta_chk_automaticos").trimmed().toUpper();
    return k;
}

// Empty when the supplier is blank or unknown, or when his type has no account. His own account is
// not used as a substitute; CuentasSuplidorBanco gives both.
QString CuentaTipoSuplidor(db::Connection& c, const QString& cia_codigo, const QString& sup_codigo)
{
    return cuentasSuplidor(c, ciaDe(cia_codigo), sup_codigo).first;
}

// Both ends of a period count as inside it: with a period from the 1st to the 31st in state 'C',
// the 31st is closed. An invalid date, or one that no period of the location covers, is reported
// as not closed, so a caller that needs a defined period must test for that itself.
bool FechaEnPeriodoCerrado(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                           const QDate& fecha)
{
    if (!fecha.isValid()) return false;
    db::Query q(c);
    q.sql("select dpf_estado from periodo_fiscal_localidad")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and dpf_fecha_inicio <= :f and dpf_fecha_fin >= :f")
        .bind("cia", ciaDe(cia_codigo))
        .bind("loc", loc_codigo)
        .bind("f", fecha)
        .open();
    return !q.isEmpty() && q.str("dpf_estado").trimmed() == "C";
}

// Refuses by throwing, in a fixed order: the type must exist, then it must affect payables, then
// the supplier must have an active document. That last query does not look at tdo_codigo: one
// active document of any type with 'D' in tdo_debito_credito is enough.
void VerificarTipoDocumentoBanco(db::Connection& c, const QString& cia_codigo,
                                 const QString& tdo_codigo, const QString& sup_codigo)
{
    const QString cia = ciaDe(cia_codigo);
    db::Query t(c);
    t.sql("select tdo_afecta_cxp from tipos_documentos where cia_codigo = :cia")
        .sql("   and tdo_codigo = :tdo")
        .bind("cia", cia)
        .bind("tdo", tdo_codigo.trimmed())
        .open();
    if (t.isEmpty()) throw Rechazo(kBcoDocNoEncontrado);
    if (t.str("tdo_afecta_cxp").trimmed() != "S") throw Rechazo(kBcoNoAfectaCxp);
    db::Query q(c);
    q.sql("select 1 as x from transacciones_cxp x join tipos_documentos d")
        .sql("    on d.cia_codigo = x.cia_codigo and d.tdo_codigo = x.tdo_codigo")
        .sql(" where x.cia_codigo = :cia and x.sup_codigo = :sup and x.cxp_estado = 'A'")
        .sql("   and d.tdo_debito_credito = 'D'")
        .bind("cia", cia)
        .bind("sup", sup_codigo.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo(kBcoDocNoDefinido);
}

// Finds a payable by its number. Supplier and instalment are optional filters: with a blank
// pag_codigo the first instalment by cxp_item is returned, and with a blank supplier the document
// is found whoever it belongs to. Neither state nor balance is filtered, so a document already
// paid is found too, with its pending amount as stored.
std::optional<DocumentoBanco> BuscarDocumentoSuplidor(db::Connection& c, const QString& cia_codigo,
                                                      const QString& sup_codigo,
                                                      const QString& loc_codigo,
                                                      const QString& tdo_codigo, qint64 cxp_codigo,
                                                      const QString& pag_codigo)
{
    db::Query q(c);
    q.sql(kColumnasCxp)
        .sql("  from transacciones_cxp x where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
        .bind("cia", ciaDe(cia_codigo))
        .bind("loc", loc_codigo.trimmed())
        .bind("tdo", tdo_codigo.trimmed())
        .bind("cxp", cxp_codigo);
    if (!sup_codigo.trimmed().isEmpty())
        q.sql("   and sup_codigo = :sup").bind("sup", sup_codigo.trimmed());
    if (!pag_codigo.trimmed().isEmpty())
        q.sql("   and pag_codigo = :pag").bind("pag", pag_codigo.trimmed());
    // The ordering has to be appended last, after the optional filters, or their "and" would land
    // behind it.
    q.sql(" order by cxp_item").open();
    if (q.isEmpty()) return std::nullopt;
    return documentoDeFila(q.row());
}

// Finds a payable by the supplier's reference instead of its number. The supplier is required
// here, while location and instalment narrow the search when given. Several documents may carry
// the same reference; the first by location, type, number and item is taken.
std::optional<DocumentoBanco> BuscarReferenciaSuplidor(db::Connection& c, const QString& cia_codigo,
                                                       const QString& sup_codigo,
                                                       const QString& loc_codigo,
                                                       const QString& referencia,
                                                       const QString& pag_codigo)
{
    db::Query q(c);
    q.sql(kColumnasCxp)
        .sql("  from transacciones_cxp x where cia_codigo = :cia and sup_codigo = :sup")
        .sql("   and cxp_referencia = :ref")
        .bind("cia", ciaDe(cia_codigo))
        .bind("sup", sup_codigo.trimmed())
        .bind("ref", referencia.trimmed());
    if (!loc_codigo.trimmed().isEmpty())
        q.sql("   and loc_codigo = :loc").bind("loc", loc_codigo.trimmed());
    if (!pag_codigo.trimmed().isEmpty())
        q.sql("   and pag_codigo = :pag").bind("pag", pag_codigo.trimmed());
    q.sql(" order by loc_codigo, tdo_codigo, cxp_codigo, cxp_item").open();
    if (q.isEmpty()) return std::nullopt;
    DocumentoBanco d = documentoDeFila(q.row());
    // Offered as paid in full: a document with 250 pending comes back with 250 applied and a
    // balance of 0.
    d.aplicado = d.pendiente;
    d.balance = 0;
    return d;
}

// Lists what the supplier still has open after taking off what the rows in enGrilla already use.
// It throws kBcoSinPendientes when he has nothing open in any location; when his documents are all
// in other locations, or already used up by the grid, the list is simply empty, and the caller has
// to handle that case apart.
QList<DocumentoBanco> DocumentosPendientesSuplidor(db::Connection& c, const QString& cia_codigo,
                                                   const QString& loc_codigo,
                                                   const QString& sup_codigo,
                                                   const QList<DocumentoBanco>& enGrilla,
                                                   bool todasLocalidades)
{
    db::Query q(c);
    q.sql("select x.loc_codigo, x.tdo_codigo, x.cxp_codigo, x.pag_codigo, x.cxp_fecha_vence,")
        .sql("       x.cxp_referencia, coalesce(x.cxp_balance, 0) as cxp_balance, x.mon_codigo,")
        .sql("       x.mon_tasa, " + abiertoDocumento("x"))
        .sql("  from transacciones_cxp x join tipos_documentos d")
        .sql("    on d.cia_codigo = x.cia_codigo and d.tdo_codigo = x.tdo_codigo")
        .sql(" where x.cia_codigo = :cia and x.sup_codigo = :sup and x.cxp_estado = 'A'")
        .sql("   and d.tdo_debito_credito = 'D' and " + CondicionCxpConBalance("x"))
        .sql(" order by x.loc_codigo, x.tdo_codigo, x.cxp_fecha, x.cxp_codigo, x.cxp_item")
        .bind("cia", ciaDe(cia_codigo))
        .bind("sup", sup_codigo.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo(kBcoSinPendientes);
    QList<DocumentoBanco> r;
    for (const db::Row& f : q.rows()) {
        DocumentoBanco d = documentoDeFila(f);
        if (!todasLocalidades && d.loc_codigo != loc_codigo.trimmed()) continue;
        // Adds up what the grid already takes from this document, discounts included, since they
        // lower the debt as well. Locations are compared when all of them are listed. An
        // instalment code on the document must match the grid row's; a document without one
        // matches on type and number.
        double tomado = 0;
        for (const DocumentoBanco& g : enGrilla)
            if ((!todasLocalidades || g.loc_codigo.trimmed() == d.loc_codigo) &&
                g.tdo_codigo.trimmed() == d.tdo_codigo && g.cxp_codigo == d.cxp_codigo &&
                (d.pag_codigo.isEmpty() || g.pag_codigo.trimmed() == d.pag_codigo))
                tomado += g.aplicado + g.descuento;
        // With 100 pending and a grid row of 60 applied plus 5 of discount, 35 is left, and the
        // document is offered with 35 pending, 35 applied and a balance of 0. A document with
        // nothing left, or overdrawn by the grid, is dropped.
        const double resto = num::redondearMonto(d.pendiente - tomado);
        if (resto > 0 && !num::esCero(resto)) {
            d.pendiente = resto;
            d.aplicado = resto;
            d.balance = 0;
            r << d;
        }
    }
    return r;
}

// The account must exist and have cat_tipo 'D'; either failure throws its own text. The
// description is returned so that the caller can show it without a second query.
QString VerificarCuentaLinea(db::Connection& c, const QString& cia_codigo, const QString& cat_codigo)
{
    db::Query q(c);
    q.sql("select cat_descripcion, cat_tipo from catalogo_cuentas where cia_codigo = :cia")
        .sql("   and cat_codigo = :cat")
        .bind("cia", ciaDe(cia_codigo))
        .bind("cat", cat_codigo.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo(kBcoCuentaNoCatalogo);
    if (q.str("cat_tipo").trimmed() != "D") throw Rechazo(kBcoCuentaNoDetalle);
    return q.str("cat_descripcion").trimmed();
}

// Throws when the centre is not found. A blank code is looked up like any other, so a caller for
// whom the centre is optional must skip the call.
void VerificarCentroCostoLinea(db::Connection& c, const QString& cia_codigo,
                               const QString& cco_codigo)
{
    db::Query q(c);
    q.sql("select 1 as x from centros_costos where cia_codigo = :cia and cco_codigo = :cco")
        .bind("cia", ciaDe(cia_codigo))
        .bind("cco", cco_codigo.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo(kBcoCentroNoEncontrado);
}

// Same rule as for the cost centre: not found means a throw, and a blank code gets no exemption.
void VerificarFichaLinea(db::Connection& c, const QString& cia_codigo, const QString& mtr_codigo)
{
    db::Query q(c);
    q.sql("select 1 as x from medios_transporte where cia_codigo = :cia and mtr_codigo = :mtr")
        .bind("cia", ciaDe(cia_codigo))
        .bind("mtr", mtr_codigo.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo(kBcoFichaNoEncontrada);
}

// Turns a stored payment line into a document. The row needs the column cxp_tasa, which the detail
// table does not supply by itself: the select has to add it through ColumnaPagableDeLinea. The
// pending amount is rebuilt from the line: a balance of 35 with 60 applied and 5 of discount means
// 100 was owed before. The figure for the whole document is not stored with the line, so it is not
// set here.
DocumentoBanco DocumentoDeLineaBanco(const db::Row& f)
{
    DocumentoBanco x;
    x.loc_codigo = f.str("loc_codigo").trimmed();
    x.tdo_codigo = f.str("tdo_codigo_referencia").trimmed();
    x.cxp_codigo = f.integer("cxp_codigo_referencia");
    x.pag_codigo = f.str("pag_codigo_referencia").trimmed();
    x.referencia = f.str("cxp_referencia").trimmed();
    x.aplicado = f.dbl("btd_monto");
    x.descuento = f.dbl("btd_monto_descuento");
    x.balance = f.dbl("btd_balance");
    // The balance before this payment, each null read as 0.
    x.pendiente = num::redondearMonto(x.balance + x.aplicado + x.descuento);
    x.mon_codigo = f.str("mon_codigo").trimmed();
    x.mon_tasa = f.dbl("cxp_tasa");
    return x;
}

// Puts the balance owed now into each document. The same document may appear on several lines, so
// the map keeps what each line leaves for the next: for one owing 100 with lines of 60 and 40, the
// first line sees 100 pending and the second sees 40. The order of the list therefore matters and
// is preserved.
QList<DocumentoBanco> DocumentosActuales(db::Connection& c, const QString& cia_codigo,
                                         const QList<DocumentoBanco>& documentos)
{
    const QString cia = ciaDe(cia_codigo);
    QList<DocumentoBanco> r;
    QHash<QString, double> pendientes;
    for (DocumentoBanco d : documentos) {
        const QString clave = ClaveDocumentoBanco(d);
        if (pendientes.contains(clave)) {
            d.pendiente = pendientes.value(clave);
        } else if (const auto actual = BuscarDocumentoSuplidor(
                       c, cia, {}, d.loc_codigo, d.tdo_codigo, d.cxp_codigo, d.pag_codigo)) {
            d.pendiente = actual->pendiente;
            d.pendienteDocumento = actual->pendienteDocumento;
            d.mon_codigo = actual->mon_codigo;
            d.mon_tasa = actual->mon_tasa;
        }
        // A document that is not found in the payables keeps the pending amount it came with, and
        // the lines after it are still drawn down from that figure.
        pendientes.insert(clave, num::redondearMonto(d.pendiente - d.aplicado - d.descuento));
        r << d;
    }
    return r;
}

// The ledger accounts that count as the supplier's when the lines of a payment are checked: his
// type's first, then his own. Blank ones are left out, and when both are the same account it
// appears once.
QStringList CuentasSuplidorBanco(db::Connection& c, const QString& cia_codigo,
                                 const QString& sup_codigo)
{
    const auto [tipo, propia] = cuentasSuplidor(c, ciaDe(cia_codigo), sup_codigo);
    QStringList r;
    for (const QString& cat : {tipo, propia})
        if (!cat.isEmpty() && !r.contains(cat)) r << cat;
    return r;
}

// Works out the average rate at which a foreign currency account carries its money, from its book
// and its premium account. The result is 0 when no such rate exists: the account is unknown, has
// no premium account, or holds nothing. Callers must treat 0 as "no rate", not as a rate to
// multiply by.
double TasaLlevadaCuentaBanco(db::Connection& c, const QString& cia_codigo,
                              const QString& ban_codigo, const QString& cta_numero,
                              const QString& bat_tipo, qint64 bat_numero)
{
    const QString cia = ciaDe(cia_codigo);
    const auto cuenta = LeerCuentaBanco(c, cia, ban_codigo, cta_numero);
    if (!cuenta || cuenta->cat_prima.isEmpty()) return 0;
    const QString efecto = LeerParametrosBanco(c, cia).efectoDebito;
    // Leaves the transaction being worked on out of both sums, so that valuing a stored one again
    // does not count its own amount and premium. Both queries need this same condition; otherwise
    // the premium and the amount held would describe different sets of transactions.
    const QString otra = " and not (t.bat_tipo = :tipo and t.bat_numero = :num)";
    // What it holds: its whole book as entered so far, whatever the dates. The lines of what is
    // booked are never valued again, so only the balance as it stands keeps the premium account
    // equal to the dollars held at their rate (and at 0.00 once they are all paid out): a rate
    // of the transactions dated up to this one's would take in deposits already paid out by
    // payments dated later, and leave out those dated later but already in the premium.
    db::Query m(c);
    m.sql("select t.bat_tipo, t.bat_monto from bancos_transacciones t")
        .sql(" where t.cia_codigo = :cia and t.ban_codigo = :ban and t.cta_numero = :cta")
        .sql("   and t.bat_estado <> 'R'" + otra)
        .bind("cia", cia)
        .bind("ban", ban_codigo.trimmed())
        .bind("cta", cta_numero.trimmed())
        .bind("tipo", bat_tipo.trimmed().toUpper())
        .bind("num", bat_numero)
        .open();
    // Added up in whole cents, so that a long book gathers no rounding drift. SumaEnLibroBanco
    // decides the sign from the type and the company's debit setting.
    qint64 tiene = 0;
    for (const db::Row& r : m.rows()) {
        const qint64 monto = num::centavos(r.dbl("bat_monto"));
        tiene += SumaEnLibroBanco(r.str("bat_tipo"), efecto) ? monto : -monto;
    }
    // An empty or overdrawn book has no rate to carry, and leaving here also keeps the division
    // below away from zero.
    if (tiene <= 0) return 0;
    // What its premium account holds for it: the lines of the same transactions.
    db::Query p(c);
    // The premium is debits less credits. The join back to the headers is what lets the lines of
    // transactions in state 'R' be left out, as they are from the amount held.
    p.sql("select coalesce(sum(l.bdc_debito), 0) - coalesce(sum(l.bdc_credito), 0) as prima")
        .sql("  from bancos_detalle_contable l join bancos_transacciones t")
        .sql("    on t.cia_codigo = l.cia_codigo and t.ban_codigo = l.ban_codigo")
        .sql("   and t.cta_numero = l.cta_numero and t.bat_tipo = l.bat_tipo")
        .sql("   and t.bat_numero = l.bat_numero")
        .sql(" where t.cia_codigo = :cia and t.ban_codigo = :ban and t.cta_numero = :cta")
        .sql("   and t.bat_estado <> 'R' and l.cat_codigo = :prima" + otra)
        .bind("cia", cia)
        .bind("ban", ban_codigo.trimmed())
        .bind("cta", cta_numero.trimmed())
        .bind("prima", cuenta->cat_prima)
        .bind("tipo", bat_tipo.trimmed().toUpper())
        .bind("num", bat_numero)
        .open();
    const qint64 prima = num::centavos(p.dbl("prima"));
    // The premium is the part of the value above one unit per unit of currency, hence the 1. An
    // account holding 1,000.00 with a premium of 57,500.00 gives 1 + 5,750,000 / 100,000 = 58.5.
    return 1.0 + double(prima) / double(tiene);
}

// Collects what is needed to propose the accounting entry of a transaction: accounts, rates,
// currency and documents. It only reads, and leaves t as it was. A bank account that is not found
// is no error here; hayCuenta tells the caller, and the accounts that come from it stay unset.
EntradaPropuesta EntradaPropuestaDe(db::Connection& c, const TransaccionBanco& t,
                                    bool registroCheque)
{
    const QString cia = ciaDe(t.cia_codigo);
    const ParametrosBanco p = LeerParametrosBanco(c, cia);
    const std::optional<CuentaBanco> cuenta = LeerCuentaBanco(c, cia, t.ban_codigo, t.cta_numero);
    EntradaPropuesta e;
    e.monto = t.monto;
    e.bat_tipo = t.bat_tipo;
    e.hayCuenta = cuenta.has_value();
    e.tasa = t.mon_tasa;
    e.cuentaBanco = t.ban_codigo.trimmed() + "-" + t.cta_numero.trimmed();
    if (cuenta) {
        // The account's currency decides whether the entry is in foreign money, and the
        // transaction's stands in when the account has none. When both are blank the entry counts
        // as local.
        const QString mon = cuenta->mon_codigo.trimmed().isEmpty() ? t.mon_codigo.trimmed()
                                                                   : cuenta->mon_codigo.trimmed();
        e.monedaExtranjera = !mon.isEmpty() && mon != gs_mon_codigo.trimmed();
        e.catBanco = cuenta->cat_codigo;
        e.catPrimaCuenta = cuenta->cat_prima;
    }
    if (e.monedaExtranjera)
        e.tasaLlevada = TasaLlevadaCuentaBanco(c, cia, t.ban_codigo, t.cta_numero, t.bat_tipo,
                                               t.bat_numero);
    e.catDiferencia = p.catDiferencia;
    e.catEfectivo = p.catEfectivo;
    e.catDescuento = p.catDescuentoCompras;
    e.efectoDebito = p.efectoDebito;
    const QString tipo = t.bat_tipo.trimmed().toUpper();
    // In a payroll payment beneficiario_codigo holds an employee, so looking it up as a supplier
    // could hit an unrelated one with the same code. Checks take the supplier's account when they
    // come from the check register.
    if (!t.nomina && (tipo == kBatTransferencia || (registroCheque && tipo == kBatCheque)))
        e.catSuplidor = CuentaTipoSuplidor(c, cia, t.beneficiario_codigo);
    if (!t.cdc_codigo.trimmed().isEmpty()) {
        db::Query q(c);
        q.sql("select cat_codigo from conceptos_debitos_creditos where cia_codigo = :cia")
            .sql("   and cdc_codigo = :cdc")
            .bind("cia", cia)
            .bind("cdc", t.cdc_codigo.trimmed())
            .open();
        if (!q.isEmpty()) e.catConcepto = q.str("cat_codigo").trimmed();
    }
    // Copied before the figures below are filled in, so they go into the proposal and not into t.
    // A negative pendienteDocumento is the mark of a figure not read yet; a document that is not
    // found keeps it.
    e.documentos = t.documentos;
    // Rows as typed carry no figure of their whole document: read it while the payment is not
    // posted (a posted one has already lowered it).
    if (t.estado.trimmed().toUpper() != "A")
        for (DocumentoBanco& d : e.documentos)
            if (d.pendienteDocumento < 0)
                if (const auto x = BuscarDocumentoSuplidor(c, cia, {}, d.loc_codigo, d.tdo_codigo,
                                                           d.cxp_codigo, d.pag_codigo))
                    d.pendienteDocumento = x->pendienteDocumento;
    e.mon_transaccion = t.mon_codigo;
    // The location comes from gs_loc_codigo, not from the transaction or its bank account.
    e.loc_codigo = gs_loc_codigo;
    e.registroCheque = registroCheque;
    return e;
}

// ---- Save ----

void GrabadorTransaccionBanco::verificar(db::Connection& c, const TransaccionBanco& t)
{
    // Writes nothing and throws at the first failure, with the name of the field to blame. The
    // checks on t alone come first and those that query the database after them, so a plainly
    // incomplete transaction is refused without a query.
    const QString cia = ciaDe(t.cia_codigo);
    if (t.ban_codigo.trimmed().isEmpty()) throw RechazoCampoBanco("ban_codigo", kBcoFaltaBanco);
    if (t.cta_numero.trimmed().isEmpty()) throw RechazoCampoBanco("cta_numero", kBcoFaltaCuenta);
    if (!t.fecha.isValid()) throw RechazoCampoBanco("bat_fecha", kBcoFaltaFecha);
    // Rounded before the test, because the rounded amount is what gets stored: one that rounds to
    // zero is refused like zero.
    if (!(num::redondearMonto(t.monto) > 0)) throw RechazoCampoBanco("bat_monto", kBcoFaltaMonto);
    // Refused here, not by the database: the column holds kBcoLargoConcepto characters.
    if (t.concepto.size() > kBcoLargoConcepto)
        throw RechazoCampoBanco("bat_concepto", kBcoConceptoLargo);
    // A type counts as valid when it has a counter column for its numbers.
    if (ColumnaContadorBanco(t.bat_tipo).isEmpty())
        throw RechazoCampoBanco("bat_tipo", QStringLiteral("Tipo de transacción no válido."));
    // In the check register the number must be given unless numbering is automatic. Outside it a
    // missing number is accepted, and escribir draws one.
    if (registroCheques && t.bat_numero <= 0 && automatica.trimmed().toUpper() != "S")
        throw RechazoCampoBanco("bat_numero", kBcoFaltaNumeroTransaccion);
    // A payment to a supplier has to say which documents it settles; payroll and advances are
    // exempt. Rows without an amount do not count, since the save skips them as well.
    bool hayDocumentos = false;
    for (const DocumentoBanco& d : t.documentos)
        if (DocumentoConMonto(d)) hayDocumentos = true;
    if (!t.beneficiario_codigo.trimmed().isEmpty() && !hayDocumentos && !t.nomina && !t.avance)
        throw RechazoCampoBanco("documentos", kBcoAfectarDocumentos);
    if (t.mon_codigo.trimmed().isEmpty()) throw RechazoCampoBanco("mon_codigo", kBcoFaltaMoneda);
    // Written as a negated comparison so that a rate that is not a number is refused along with
    // zero and negative ones.
    if (!(t.mon_tasa > 0)) throw RechazoCampoBanco("mon_tasa", kBcoFaltaTasa);
    const std::optional<CuentaBanco> cuenta = LeerCuentaBanco(c, cia, t.ban_codigo, t.cta_numero);
    if (!cuenta)
        throw RechazoCampoBanco("cta_numero",
                                QStringLiteral("Banco no encontrado. Por favor verifique."));

    // What is stored decides whether the transaction may still be changed.
    QString estado = "P";
    // A number that is not stored yet is treated as a new transaction in state 'P'. State 'A' is
    // let through, but the checks on currency, documents and amount below are then skipped,
    // because escribir touches nothing but its accounting lines.
    if (t.bat_numero > 0) {
        db::Query q(c);
        q.sql("select bat_estado, bat_entrada_generada from bancos_transacciones");
        claveTransaccion(q, cia, t);
        q.open();
        if (!q.isEmpty()) {
            estado = q.str("bat_estado").trimmed();
            if (estado == "R") throw RechazoCampoBanco("bat_numero", kBcoRechazada);
            if (q.str("bat_entrada_generada").trimmed() == "S")
                throw RechazoCampoBanco("bat_numero", kBcoPasadaMayor);
            // The lines are asked as well as the header: a single line marked as passed to the
            // ledger is enough to block the change, even when the header flag is not set.
            db::Query g(c);
            g.sql("select 1 as x from bancos_detalle_contable");
            claveTransaccion(g, cia, t);
            g.sql("   and (bdc_estado = 'G' or bdc_entrada_generada = 'S')").open();
            if (!g.isEmpty()) throw RechazoCampoBanco("bat_numero", kBcoPasadaMayor);
        }
    }

    // Posting has already lowered the payables, so measuring a posted payment against the balances
    // of today would refuse it for the very amount it paid.
    if (estado != "A") {
        // The account's book counts the amount in the account's own currency.
        const QString monCuenta = cuenta->mon_codigo.trimmed();
        // An account without a currency accepts any; a mismatch is refused, not converted.
        if (!monCuenta.isEmpty() && monCuenta != t.mon_codigo.trimmed())
            throw RechazoCampoBanco("mon_codigo", TextoMonedaCuentaBanco(t.mon_codigo, monCuenta));
        for (const DocumentoBanco& d : t.documentos) {
            if (!DocumentoConMonto(d)) continue;
            if (d.loc_codigo.trimmed().isEmpty())
                throw RechazoCampoBanco("documentos", kBcoLocalidadNoValida);
            DocumentoBanco x = d;
            // A Rechazo from these helpers carries just a text. It is thrown again as
            // RechazoCampoBanco so that the caller also learns that the documents are at fault.
            try {
                VerificarAplicacion(x, false);
            } catch (const Rechazo& e) {
                throw RechazoCampoBanco("documentos", e.text());
            }
            // Against the balance stored now: the save never lets a line take more than is owed.
            if (const auto actual = BuscarDocumentoSuplidor(c, cia, {}, d.loc_codigo, d.tdo_codigo,
                                                            d.cxp_codigo, d.pag_codigo)) {
                // The discount counts as part of what is taken: 90 applied plus 10 of discount
                // against 95 owed is refused, although 90 alone would fit.
                if (num::compararMontos(d.aplicado + d.descuento, actual->pendiente) > 0)
                    throw RechazoCampoBanco("documentos", kBcoAplicadoMayor);
                // A document in another currency is taken at its own rate: without one it
                // cannot be converted.
                try {
                    // Called for its refusal alone; the converted value is not used here.
                    CambioDocumento(*actual, t.mon_codigo, t.mon_tasa);
                } catch (const Rechazo& e) {
                    throw RechazoCampoBanco("documentos", e.text());
                }
            }
        }
    }

    // A supplier payment pays what its rows apply, unless what it pays beyond them is an advance
    // (a document of another currency takes the amount at what it was booked at).
    std::optional<ValorDocumentosBanco> pago;
    if (estado != "A" && hayDocumentos && !t.nomina) {
        try {
            // Valued on the balances and rates stored now, not on those the caller holds, with
            // repeated documents drawn down line by line. The value stays unset for posted,
            // payroll and document-free transactions, and the last check below is then skipped.
            pago = ValorarDocumentosBanco(DocumentosActuales(c, cia, t.documentos), t.mon_codigo,
                                          t.mon_tasa);
        } catch (const Rechazo& e) {
            throw RechazoCampoBanco("documentos", e.text());
        }
        if (!t.avance && !pago->otraMoneda && !num::montosIguales(t.monto, pago->aplicado))
            throw RechazoCampoBanco("bat_monto", kBcoMontoDistintoAplicado);
    }

    // Every line with an amount is written, so every one needs its account: a line left out
    // would store a detail that does not balance.
    for (const LineaContableBanco& l : t.contables)
        if (l.cat_codigo.trimmed().isEmpty() && num::centavos(l.debito) + num::centavos(l.credito) != 0)
            throw RechazoCampoBanco("contables", kBcoCuentaNoCatalogo);
    const TotalesContables tot = TotalizarLineas(t.contables);
    // The totals are whole cents, so they can be compared exactly with no tolerance. The division
    // by 100 is for the message: debits of 10,000 and credits of 9,850 cents report a difference
    // of 1.50.
    if (tot.debito != tot.credito)
        throw RechazoCampoBanco(
            "contables",
            kBcoNoBalanceado + num::formatear((tot.debito - tot.credito) / 100.0, "###,###,##0.0000"));
    // With a total of zero escribir stores no lines at all, so their locations are not asked for.
    if (tot.debito != 0)
        for (const LineaContableBanco& l : t.contables)
            if (!l.cat_codigo.trimmed().isEmpty() && num::centavos(l.debito) + num::centavos(l.credito) > 0 &&
                l.loc_codigo.trimmed().isEmpty())
                throw RechazoCampoBanco("contables", kBcoLocalidadNoValida);

    // The lines of a supplier payment carry what its rows settle.
    if (pago) {
        // The answer is a text with the mismatch found; an empty one means the lines agree with
        // what the documents settle.
        const QString lineas = VerificarLineasDocumentosBanco(
            *pago, t.contables, CuentasSuplidorBanco(c, cia, t.beneficiario_codigo),
            LeerParametrosBanco(c, cia).catDescuentoCompras);
        if (!lineas.isEmpty()) throw RechazoCampoBanco("contables", lineas);
    }
}

// Saves the transaction and reports any handled failure itself: it shows the message, keeps it in
// error_ and returns false. After a success t carries whatever was drawn or composed on the way,
// such as its number, NCF, form number and concept.
bool GrabadorTransaccionBanco::grabar(db::Connection& c, TransaccionBanco& t)
{
    error_.clear();
    campo_.clear();
    // Raised by escribir at the moment it draws a number, so it must be lowered before each save
    // or a mark left by an earlier one would be believed.
    numeroTomado_ = false;
    try {
        // Checked before the transaction is opened, so a refusal has nothing to undo and no
        // transaction stays open behind its message.
        verificar(c, t);
    } catch (const RechazoCampoBanco& e) {
        error_ = e.text();
        campo_ = e.campo();
        ui::mostrarError(error_);
        return false;
    } catch (const db::Error& e) {
        // A database error belongs to no field, so campo_ stays empty.
        error_ = e.text();
        ui::mostrarError(error_);
        return false;
    }
    const QString cia = ciaDe(t.cia_codigo);
    // escribir changes t as it goes, and a rollback restores the database but not the object.
    // These values are kept to be put back by hand.
    const qint64 numeroAntes = t.bat_numero;
    const QString conceptoAntes = t.concepto;
    const QString ncfAntes = t.ncf;
    const qint64 formularioAntes = t.numero_formulario;
    bool fallo = false;
    bool rechazo = false;
    try {
        // When escribir throws, commit is not reached and tr is destroyed before a catch block
        // runs. The message is shown further down, after that, so no transaction waits on the user
        // closing it.
        db::Transaction tr(c);
        escribir(c, t, cia);
        tr.commit();
    } catch (const Rechazo& e) {
        // A refusal of a draw (an NCF class missing or spent): its own text, after the rollback.
        fallo = true;
        rechazo = true;
        error_ = e.text();
    } catch (const db::Error& e) {
        fallo = true;
        error_ = e.text();
    } catch (const std::exception& e) {
        // The text of an unexpected exception goes to the log, and the user gets the general
        // database message instead.
        qWarning("Grabación de transacción de banco: %s", e.what());
        fallo = true;
        error_ = db::databaseFailureText();
    }
    if (fallo) {
        // A number drawn in this attempt is given back: a transaction that arrived with 0, drew
        // 152 and failed returns to 0, so the next attempt draws afresh and does not take 152 as
        // given by the user.
        if (numeroTomado_) t.bat_numero = numeroAntes;
        t.concepto = conceptoAntes;
        t.ncf = ncfAntes;
        t.numero_formulario = formularioAntes;
        // A refusal is shown with its own words, other failures behind kBcoCancelado. error_
        // itself is kept without that prefix.
        ui::mostrarError(rechazo ? error_ : kBcoCancelado + error_);
        return false;
    }
    t.cia_codigo = cia;
    return true;
}

// For a caller that saves the transaction as one step of a larger unit of work. Exceptions pass
// straight through and t is not restored, so after a failure the caller has to roll back and must
// not go on using the number or texts left in t.
void GrabadorTransaccionBanco::escribirEnCurso(db::Connection& c, TransaccionBanco& t)
{
    verificar(c, t);
    const QString cia = ciaDe(t.cia_codigo);
    escribir(c, t, cia);
    t.cia_codigo = cia;
}

// Expects verificar to have passed. The number comes first because the whole key depends on it,
// then the header, the documents, the concept composed from their references, and the accounting
// lines. For a posted transaction everything before the accounting lines is skipped.
void GrabadorTransaccionBanco::escribir(db::Connection& c, TransaccionBanco& t, const QString& cia)
{
    // Tells an optional listener that a step is done. An exception thrown by the listener leaves
    // escribir like any other failure and so cancels the save.
    auto paso = [&](Paso p) {
        if (trasPaso) trasPaso(p);
    };
    const QString tipo = t.bat_tipo.trimmed().toUpper();
    t.bat_tipo = tipo;
    t.ban_codigo = t.ban_codigo.trimmed();
    t.cta_numero = t.cta_numero.trimmed();

    // Read again instead of being handed over by verificar, which under grabar ran before the
    // transaction began.
    bool existe = false;
    QString estado = "P";
    QString generada = "N";
    if (t.bat_numero > 0) {
        db::Query q(c);
        q.sql("select bat_estado, bat_entrada_generada from bancos_transacciones");
        claveTransaccion(q, cia, t);
        q.open();
        existe = !q.isEmpty();
        if (existe) {
            estado = q.str("bat_estado").trimmed();
            if (q.str("bat_entrada_generada").trimmed() == "S") generada = "S";
        }
    }
    const bool actualizada = existe && estado == "A";
    // The special treatment of checks applies in the check register. A check saved from elsewhere
    // is handled like the other types and takes its form number and NCF from t.
    const bool cheque = registroCheques && tipo == kBatCheque;
    const QString comentario = t.ban_codigo + "-" + t.cta_numero;

    if (!actualizada) {
        if (t.bat_numero <= 0) {
            // The mark is set right after the draw, so that any later failure finds it and grabar
            // can restore the old number.
            t.bat_numero = SiguienteNumeroTransaccionBanco(c, cia, t.ban_codigo, t.cta_numero, tipo);
            numeroTomado_ = true;
        }
        paso(Paso::Numero);

        if (cheque) {
            RegistrarProcesoEjecutado(c, existe ? "modificando" : "insertando", tipo,
                                      QString::number(t.bat_numero), comentario, false);
            // A new check alone draws an NCF and a form number; changing a stored one must not use
            // up another. Without an NCF class the check is saved with a blank NCF, and a class
            // that cannot supply one ends the save with a Rechazo.
            if (!existe) {
                const QString tipoNcf = t.ncf_codigo.trimmed().left(11);
                t.ncf = tipoNcf.isEmpty()
                            ? QString()
                            : AsignarNCF(c, gs_loc_codigo, {}, tipoNcf, QStringLiteral("BCO"), {});
                // The form number is raised and read back here, so two checks saved at once
                // never share a form; a bank that numbers no forms stores 0.
                const auto f = TomarNumeroFormulario(c, cia, t.ban_codigo, t.cta_numero);
                t.numero_formulario = f ? *f : 0;
            }
        }

        // Taken once, so that the header and the document lines inserted with it share the same
        // creation moment.
        const QDateTime ahora = MomentoServidor(c);
        // A transfer, or a check of the register, keeps its due date: it is post-dated, and
        // the layouts print that date for it.
        const bool vence = (tipo == kBatTransferencia || cheque) && t.fecha_vence.isValid();
        // At most one of the two codes is filled and the other is stored as null, so switching a
        // transaction to payroll also clears the supplier it had.
        const QString sup = t.nomina ? QString() : t.beneficiario_codigo.trimmed();
        const QString emp = t.nomina ? t.beneficiario_codigo.trimmed() : QString();
        QString beneficiario = t.beneficiario;
        // A deposit without a payee is stored under the description of the bank account.
        if (tipo == kBatDeposito && beneficiario.trimmed().isEmpty())
            if (const auto k = LeerCuentaBanco(c, cia, t.ban_codigo, t.cta_numero))
                beneficiario = k->cta_descripcion;
        db::Query h(c);
        if (existe) {
            h.sql("update bancos_transacciones set");
        } else {
            // The transit flag starts as 'P' for kBatDebito and kBatCredito and as 'T' for the
            // other types. An update does not touch that flag, the printed mark, sol_numero or the
            // creation stamp, so these keep the values given at insertion.
            h.sql("insert into bancos_transacciones (cia_codigo, ban_codigo, cta_numero, bat_tipo,")
                .sql("  bat_numero, bat_ind_transito_pagada, bat_ind_impreso, fecha_add,")
                .sql("  usr_codigo_add, bat_numero_formulario, bat_fecha, bat_fecha_vence,")
                .sql("  bat_ind_futurista, sup_codigo, emp_codigo, bat_afecta_nomina,")
                .sql("  bat_avance_suplidor, bat_beneficiario, bat_monto, mon_codigo, mon_tasa,")
                .sql("  bat_concepto, cdc_codigo, ccg_codigo, bat_ncf, sol_numero, bat_estado,")
                .sql("  bat_entrada_generada)")
                .sql("values (:cia, :ban, :cta, :tipo, :num, :transito, 'N', :fadd, :uadd,")
                .sql("  :formulario, :fecha, :vence, :futurista, :sup, :emp, :nomina, :avance,")
                .sql("  :beneficiario, :monto, :mon, :tasa, :concepto, :cdc, :ccg, :ncf, :sol,")
                .sql("  'P', :generada)")
                .bind("transito", (tipo == kBatDebito || tipo == kBatCredito) ? "P" : "T")
                .bind("fadd", ahora)
                .bind("uadd", gs_usr_codigo);
        }
        if (existe) {
            // A stored check keeps its form number and its NCF.
            if (!cheque) h.sql("  bat_numero_formulario = :formulario, bat_ncf = :ncf,");
            h.sql("  bat_fecha = :fecha,")
                .sql("  bat_fecha_vence = :vence, bat_ind_futurista = :futurista,")
                .sql("  sup_codigo = :sup, emp_codigo = :emp, bat_afecta_nomina = :nomina,")
                .sql("  bat_avance_suplidor = :avance, bat_beneficiario = :beneficiario,")
                .sql("  bat_monto = :monto, mon_codigo = :mon, mon_tasa = :tasa,")
                .sql("  bat_concepto = :concepto, cdc_codigo = :cdc, ccg_codigo = :ccg,")
                .sql("  bat_estado = 'P', bat_entrada_generada = :generada");
            claveTransaccion(h, cia, t);
        } else {
            // An update gets the first five binds from claveTransaccion; an insert has no where
            // clause and binds them here.
            h.bind("cia", cia)
                .bind("ban", t.ban_codigo)
                .bind("cta", t.cta_numero)
                .bind("tipo", tipo)
                .bind("num", t.bat_numero)
                .bind("sol", t.sol_numero > 0 ? QVariant(t.sol_numero) : QVariant());
        }
        // Must match the condition under which the two placeholders were put into the text: the
        // insert has them, and so does an update, except that of a check of the register.
        if (!existe || !cheque)
            h.bind("formulario", t.numero_formulario).bind("ncf", t.ncf.trimmed());
        h.bind("fecha", t.fecha)
            .bind("vence", vence ? QVariant(t.fecha_vence) : QVariant())
            .bind("futurista", vence ? "S" : "N")
            .bind("sup", sup.isEmpty() ? QVariant() : QVariant(sup))
            .bind("emp", emp.isEmpty() ? QVariant() : QVariant(emp))
            .bind("nomina", t.nomina ? "S" : "N")
            .bind("avance", t.avance ? "S" : "N")
            .bind("beneficiario", beneficiario)
            .bind("monto", num::redondearMonto(t.monto))
            .bind("mon", t.mon_codigo.trimmed())
            .bind("tasa", t.mon_tasa)
            .bind("concepto", t.concepto)
            .bind("cdc", t.cdc_codigo.trimmed())
            .bind("ccg", t.ccg_codigo.trimmed())
            .bind("generada", generada)
            .exec();
        // Handed back so that the caller sees the payee as stored, including one filled in for a
        // deposit.
        t.beneficiario = beneficiario;
        if (!existe) {
            t.fecha_add = ahora;
            t.usr_codigo_add = gs_usr_codigo;
        }
        paso(Paso::Encabezado);

        // Documents: items from 1, changed in place or inserted, the rest deleted.
        QStringList referencias;
        // Items are numbered by what is stored, not by position in the list: rows of 50, 0 and 30
        // become items 1 and 2. If five items were stored before, the delete after the loop
        // removes 3 to 5.
        int item = 0;
        for (const DocumentoBanco& d : t.documentos) {
            if (!DocumentoConMonto(d)) continue;
            ++item;
            db::Query e(c);
            // Each item is looked up so that an existing row is updated and keeps its creation
            // date and user; deleting and inserting again would lose them.
            e.sql("select 1 as x from bancos_transacciones_detalle");
            claveTransaccion(e, cia, t);
            e.sql("   and btd_item = :item").bind("item", item).open();
            const bool hay = !e.isEmpty();
            // A check of the register was already logged once with its header; the other types are
            // logged here, once for each document line.
            if (!cheque)
                RegistrarProcesoEjecutado(c, hay ? "modificando" : "insertando", tipo,
                                          QString::number(t.bat_numero), comentario, false);
            db::Query w(c);
            if (hay) {
                w.sql("update bancos_transacciones_detalle set loc_codigo = :loc,")
                    .sql("  btd_monto = :monto, btd_monto_descuento = :descuento,")
                    .sql("  btd_balance = :balance, tdo_codigo_referencia = :tdo,")
                    .sql("  cxp_codigo_referencia = :cxp, pag_codigo_referencia = :pag,")
                    .sql("  cxp_referencia = :ref, btd_estado = 'P', mon_codigo = :mon");
                claveTransaccion(w, cia, t);
                w.sql("   and btd_item = :item");
            } else {
                // Lines of a register check are inserted with a null creation date and user.
                w.sql("insert into bancos_transacciones_detalle (cia_codigo, bat_tipo, ban_codigo,")
                    .sql("  cta_numero, bat_numero, btd_item, fecha_add, usr_codigo_add, loc_codigo,")
                    .sql("  btd_monto, btd_monto_descuento, btd_balance, tdo_codigo_referencia,")
                    .sql("  cxp_codigo_referencia, pag_codigo_referencia, cxp_referencia,")
                    .sql("  btd_estado, mon_codigo)")
                    .sql("values (:cia, :tipo, :ban, :cta, :num, :item, :fadd, :uadd, :loc,")
                    .sql("  :monto, :descuento, :balance, :tdo, :cxp, :pag, :ref, 'P', :mon)")
                    .bind("cia", cia)
                    .bind("tipo", tipo)
                    .bind("ban", t.ban_codigo)
                    .bind("cta", t.cta_numero)
                    .bind("num", t.bat_numero)
                    .bind("fadd", cheque ? QVariant() : QVariant(ahora))
                    .bind("uadd", cheque ? QVariant() : QVariant(gs_usr_codigo));
            }
            w.bind("item", item)
                .bind("loc", d.loc_codigo.trimmed())
                .bind("monto", num::redondearMonto(d.aplicado))
                .bind("descuento", num::redondearMonto(d.descuento))
                .bind("balance", num::redondearMonto(d.balance))
                .bind("tdo", d.tdo_codigo.trimmed())
                .bind("cxp", d.cxp_codigo)
                .bind("pag", d.pag_codigo.trimmed())
                .bind("ref", d.referencia.trimmed())
                .bind("mon", d.mon_codigo.trimmed())
                .exec();
            if (!d.referencia.trimmed().isEmpty()) referencias << d.referencia.trimmed();
        }
        db::Query b(c);
        // With no document stored item is still 0, so this clears all the lines the transaction
        // had.
        b.sql("delete from bancos_transacciones_detalle");
        claveTransaccion(b, cia, t);
        b.sql("   and btd_item > :item").bind("item", item).exec();
        paso(Paso::Documentos);

        // A second update is needed because the references are known only after the loop.
        // References F-10 and F-11 give kBcoConceptoPago followed by "F-10, F-11". A concept that
        // was typed, with indconcepto unset, is not replaced.
        if (!referencias.isEmpty() && t.indconcepto) {
            t.concepto = kBcoConceptoPago + referencias.join(", ");
            db::Query u(c);
            u.sql("update bancos_transacciones set bat_concepto = :concepto")
                .bind("concepto", t.concepto);
            claveTransaccion(u, cia, t);
            u.exec();
        }
        paso(Paso::Concepto);
    }

    // Accounting lines, posted transactions included.
    int item = 0;
    const TotalesContables tot = TotalizarLineas(t.contables);
    // verificar made sure that debits equal credits, so a zero debit total means an entry without
    // value: nothing is written, item stays 0, and the delete below clears what was stored.
    if (tot.debito != 0) {
        for (const LineaContableBanco& l : t.contables) {
            // Skipped lines take no item number, so the stored ones stay consecutive from 1. A
            // line without an account gets this far only if its cents add up to 0, because
            // verificar refuses the rest.
            if (l.cat_codigo.trimmed().isEmpty() ||
                num::centavos(l.debito) + num::centavos(l.credito) <= 0)
                continue;
            ++item;
            db::Query e(c);
            e.sql("select 1 as x from bancos_detalle_contable");
            claveTransaccion(e, cia, t);
            e.sql("   and bat_item = :item").bind("item", item).open();
            db::Query w(c);
            if (!e.isEmpty()) {
                w.sql("update bancos_detalle_contable set loc_codigo = :loc, bat_fecha = :fecha,")
                    .sql("  cat_codigo = :cat, cco_codigo = :cco, mtr_codigo = :mtr,")
                    .sql("  bdc_debito = :debito, bdc_credito = :credito, bdc_estado = 'P'");
                claveTransaccion(w, cia, t);
                w.sql("   and bat_item = :item");
            } else {
                w.sql("insert into bancos_detalle_contable (cia_codigo, bat_tipo, ban_codigo,")
                    .sql("  cta_numero, bat_numero, bat_item, loc_codigo, bat_fecha, cat_codigo,")
                    .sql("  cco_codigo, mtr_codigo, bdc_debito, bdc_credito, bdc_referencia,")
                    .sql("  bdc_estado, bdc_entrada_generada)")
                    .sql("values (:cia, :tipo, :ban, :cta, :num, :item, :loc, :fecha, :cat, :cco,")
                    .sql("  :mtr, :debito, :credito, :ref, 'P', 'N')")
                    .bind("cia", cia)
                    .bind("tipo", tipo)
                    .bind("ban", t.ban_codigo)
                    .bind("cta", t.cta_numero)
                    .bind("num", t.bat_numero)
                    .bind("ref", l.referencia);
            }
            // The date on each line is the transaction's own, so changing the date of a
            // transaction reaches its lines when it is saved again.
            w.bind("item", item)
                .bind("loc", l.loc_codigo.trimmed())
                .bind("fecha", t.fecha)
                .bind("cat", l.cat_codigo.trimmed())
                .bind("cco", l.cco_codigo.trimmed())
                .bind("mtr", l.mtr_codigo.trimmed())
                .bind("debito", num::redondearMonto(l.debito))
                .bind("credito", num::redondearMonto(l.credito))
                .exec();
        }
    }
    db::Query b(c);
    // Removes the tail of a longer earlier entry: when four lines were stored and three are
    // written now, item 4 goes.
    b.sql("delete from bancos_detalle_contable");
    claveTransaccion(b, cia, t);
    b.sql("   and bat_item > :item").bind("item", item).exec();
    paso(Paso::Contables);
    paso(Paso::Final);
    // Set after the last step has been announced, so a listener still sees the previous state in
    // t. A posted transaction remains 'A' although its lines were rewritten as 'P'.
    t.estado = actualizada ? QStringLiteral("A") : QStringLiteral("P");
}

// existe separates a location without a row of its own from one whose defaults are blank. The
// concept keeps its spaces, while bank and account are trimmed to serve as keys.
DefectosLocalidadBanco LeerDefectosLocalidadBanco(db::Connection& c, const QString& cia_codigo,
                                                  const QString& loc_codigo)
{
    DefectosLocalidadBanco d;
    db::Query q(c);
    q.sql("select ban_codigo, cta_numero, bat_concepto from localidades_parametros")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", ciaDe(cia_codigo))
        .bind("loc", loc_codigo)
        .open();
    if (q.isEmpty()) return d;
    d.existe = true;
    d.ban_codigo = q.str("ban_codigo").trimmed();
    d.cta_numero = q.str("cta_numero").trimmed();
    d.concepto = q.str("bat_concepto");
    return d;
}

// Returns the bank's mark in capitals. An unknown bank and a blank mark both give an empty text,
// so the caller cannot tell them apart.
QString SecuenciaFormularioBanco(db::Connection& c, const QString& cia_codigo,
                                 const QString& ban_codigo)
{
    db::Query q(c);
    q.sql("select ban_ind_secuencia_f from bancos where cia_codigo = :cia and ban_codigo = :ban")
        .bind("cia", ciaDe(cia_codigo))
        .bind("ban", ban_codigo.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("ban_ind_secuencia_f").trimmed().toUpper();
}

// A plain lookup for display: an unknown account gives an empty text where VerificarCuentaLinea
// would throw, and cat_tipo is not looked at.
QString NombreCuentaContableBanco(db::Connection& c, const QString& cia_codigo,
                                  const QString& cat_codigo)
{
    db::Query q(c);
    q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", ciaDe(cia_codigo))
        .bind("cat", cat_codigo.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("cat_descripcion").trimmed();
}
