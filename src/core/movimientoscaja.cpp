/*
 * Reads cash desks and their parameters, and keeps the cash movements of a document in
 * cuadre_caja_detalle. A movement is identified by company, location, document type, document
 * number and line number. EscribirMovimientosCaja brings the stored lines of a document in step
 * with a list, InsertarMovimientosCaja saves lines in groups without looking at the stored ones,
 * and RechazarMovimientosCaja marks them rejected. Both writers refuse new active lines into a
 * closed desk through the same check, and CajasAbiertas can read the desk states ahead for the
 * second. No transaction is opened here, so a caller that needs all or nothing must hold one.
 */
#include "core/movimientoscaja.h"

#include <QHash>
#include <algorithm>
#include <QTime>

#include "core/context/errores.h"
#include "core/filaclave.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/error.h"
#include "platform/db/query.h"

std::optional<Caja> LeerCaja(db::Connection& c, const QString& cia_codigo,
                             const QString& loc_codigo, const QString& caj_codigo)
{
    db::Query q(c);
    q.sql("select cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_turno, cat_codigo,")
        .sql("       caj_estado, caj_ultimo_desembolso, tdo_codigo")
        .sql("  from caja")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :caj")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo)
        .bind("caj", caj_codigo.trimmed())
        .open();
    // No value means the desk is not on file. Callers treat that differently: ValidarCajaDocumento
    // refuses it, while cajaAbierta counts it as open.
    if (q.isEmpty()) return std::nullopt;
    Caja k;
    k.cia_codigo = q.str("cia_codigo");
    k.loc_codigo = q.str("loc_codigo");
    k.caj_codigo = q.str("caj_codigo");
    k.caj_descripcion = q.str("caj_descripcion");
    k.caj_turno = q.str("caj_turno").trimmed();
    k.cat_codigo = q.str("cat_codigo").trimmed();
    k.caj_estado = q.str("caj_estado").trimmed();
    k.caj_ultimo_desembolso = q.integer("caj_ultimo_desembolso");
    k.tdo_codigo = q.str("tdo_codigo").trimmed();
    return k;
}

// Returns the refusal, or blank when the document may go on. A closed desk stops only new
// documents; one already recorded can still be worked on after its desk is closed.
QString ValidarCajaDocumento(const std::optional<Caja>& caja, bool documentoNuevo)
{
    if (!caja) return "Caja no encontrada.";
    if (documentoNuevo && !caja->abierta()) return kCajaCerradaMovimiento;
    return {};
}

ParametrosCaja LeerParametrosCaja(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select par_dia_turno, par_show_ftcredito from parametro_caja where cia_codigo = :cia")
        .bind("cia", cia_codigo)
        .open();
    // Without a parameter row the defaults of ParametrosCaja stand.
    ParametrosCaja p;
    if (!q.isEmpty()) {
        p.diaTurno = q.str("par_dia_turno").trimmed().toUpper() == "S";
        // A missing flag keeps its default ("S").
        const QString creditos = q.str("par_show_ftcredito").trimmed().toUpper();
        // Blank counts as yes here, whereas a blank par_dia_turno above counts as no.
        p.mostrarCreditos = creditos.isEmpty() || creditos == "S";
    }
    return p;
}

// One digit for the shift, followed by the two-digit day when the company numbers shifts by day:
// shift 2 on March 5 gives "205", or "2" without diaTurno. A shift outside 1 to 9 gives blank,
// which keeps the shift a single leading digit.
QString CodigoTurno(int turno, const QDate& fecha, bool diaTurno)
{
    if (turno < 1 || turno > 9) return {};
    QString codigo = QString::number(turno);
    if (diaTurno && fecha.isValid()) codigo += fecha.toString("dd");
    return codigo;
}

QString CajaDelUsuario(db::Connection& c, const QString& usr_codigo)
{
    db::Query q(c);
    q.sql("select caj_codigo from usuarios where usr_codigo = :usr").bind("usr", usr_codigo).open();
    return q.isEmpty() ? QString() : q.str("caj_codigo").trimmed();
}

// The reverse of CajaDelUsuario. Several users may share a desk, so the lowest user code is taken,
// which makes the answer the same on every call.
QString UsuarioDeCaja(db::Connection& c, const QString& caj_codigo)
{
    if (caj_codigo.trimmed().isEmpty()) return {};
    db::Query q(c);
    q.sql("select usr_codigo from usuarios where caj_codigo = :caj order by usr_codigo limit 1")
        .bind("caj", caj_codigo.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("usr_codigo").trimmed();
}

// The logged-in user comes first; the desk's user is only the fallback. The result can still be
// blank when nobody is logged in and no user has the desk.
QString UsuarioQueGraba(db::Connection& c, const QString& caj_codigo)
{
    if (!gs_usr_codigo.trimmed().isEmpty()) return gs_usr_codigo.trimmed();
    return UsuarioDeCaja(c, caj_codigo);
}

// Blank when the company has not set its cash payment form; FormaPagoEfectivo is the one that
// fills in the default.
QString FormaPagoEfectivoParametro(db::Connection& c, const QString& cia_codigo)
{
    db::Query q(c);
    q.sql("select par_fpa_codigo from parametros_fac where cia_codigo = :cia")
        .bind("cia", cia_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("par_fpa_codigo").trimmed().toUpper();
}

QString FormaPagoEfectivo(db::Connection& c, const QString& cia_codigo)
{
    const QString fpa = FormaPagoEfectivoParametro(c, cia_codigo);
    return fpa.isEmpty() ? kFormaPagoEfectivoAnterior : fpa;
}

bool EsFormaPagoEfectivo(const QString& fpa_codigo, const QString& efectivo)
{
    // With no cash form to compare against, every payment form counts as cash. Passing the result
    // of FormaPagoEfectivoParametro can reach this case.
    if (efectivo.trimmed().isEmpty()) return true;
    const QString f = fpa_codigo.trimmed().toUpper();
    // The default code is accepted next to the company's own, so lines carrying it still count as
    // cash after the company has set another.
    return f == efectivo.trimmed().toUpper() || f == kFormaPagoEfectivoAnterior;
}

bool TipoAfectaCaja(db::Connection& c, const QString& cia_codigo, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select tdo_ind_cuadre_caja from tipos_documentos")
        .sql(" where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", cia_codigo)
        .bind("tdo", tdo_codigo)
        .open();
    // A document type that is not on file does not affect the desk.
    return !q.isEmpty() && q.str("tdo_ind_cuadre_caja").trimmed().toUpper() == "S";
}

namespace {

// Appends the where clause that picks the lines of one document and returns the same query, so the
// caller can go on with an "order by" or a further "and". It must follow the select, update or
// delete text, and the names cia, loc, tdo and num are then taken.
db::Query& porDocumento(db::Query& q, const DocumentoCaja& d)
{
    q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and trs_numero = :num")
        .bind("cia", d.cia_codigo)
        .bind("loc", d.loc_codigo)
        .bind("tdo", d.tdo_codigo)
        .bind("num", d.trs_numero);
    return q;
}

// Whether the desk (trimmed, not blank) takes movements, a missing desk counting as open;
// abiertas keeps the desks already read.
bool cajaAbierta(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                 const QString& caja, QHash<QString, bool>& abiertas)
{
    const auto leida = abiertas.constFind(caja);
    if (leida != abiertas.cend()) return *leida;
    const std::optional<Caja> k = LeerCaja(c, cia_codigo, loc_codigo, caja);
    // The answer is remembered too for a desk that is not on file, so a document with many lines
    // reads each desk once.
    return *abiertas.insert(caja, !k || k->abierta());
}

// Refuses a new active movement into a desk that exists and is not open.
void exigirCajaAbierta(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                       const MovimientoCaja& m, QHash<QString, bool>& abiertas)
{
    const QString caja = m.caj_codigo.trimmed();
    // Lines in a state other than "A" and lines without a desk pass unchecked.
    if (m.ccd_estado.trimmed() != "A" || caja.isEmpty()) return;
    if (!cajaAbierta(c, cia_codigo, loc_codigo, caja, abiertas))
        throw Rechazo(kCajaCerradaMovimiento);
}

// The stored row of a movement.
QVariantHash filaMovimiento(const DocumentoCaja& d, const MovimientoCaja& m, const QString& ahora)
{
    // The map has 15 columns, plus the rate and the document state when they are given. Leaving
    // those two out, rather than sending a blank, is why rows of one document can differ in
    // columns, which InsertarMovimientosCaja has to allow for.
    QVariantHash v{{"cia_codigo", d.cia_codigo},
                   {"loc_codigo", d.loc_codigo},
                   {"tdo_codigo", d.tdo_codigo},
                   {"trs_numero", d.trs_numero},
                   {"ccd_item", m.ccd_item},
                   {"caj_codigo", m.caj_codigo},
                   {"fpa_codigo", m.fpa_codigo},
                   {"usr_codigo", m.usr_codigo},
                   {"trs_fecha", m.trs_fecha},
                   {"trs_hora", m.trs_hora.isEmpty() ? ahora : m.trs_hora},
                   {"trs_monto", num::redondearMonto(m.trs_monto)},
                   {"mon_codigo", m.mon_codigo},
                   {"ccd_estado", m.ccd_estado},
                   {"ccd_turno", m.ccd_turno},
                   // Shown on the reports only: cut to the column rather than refused.
                   {"cliente_suplidor_beneficiario", m.cliente_suplidor_beneficiario.left(100)}};
    if (!m.mon_tasa.isNull()) v.insert("mon_tasa", m.mon_tasa);
    if (!m.trs_estado.isEmpty()) v.insert("trs_estado", m.trs_estado);
    return v;
}

// The same four columns porDocumento filters by, plus the line number. The two must agree, or the
// delete in EscribirMovimientosCaja would work on other rows than the ones just saved.
const QStringList kClaveMovimiento{"cia_codigo", "loc_codigo", "tdo_codigo", "trs_numero",
                                   "ccd_item"};

}  // namespace

void EscribirMovimientosCaja(db::Connection& c, const DocumentoCaja& d,
                             const QList<MovimientoCaja>& movimientos, FilaExistente existente)
{
    // Taken once, so lines without an hour of their own share the same one: at 15:07 it is "1507".
    const QString ahora = QTime::currentTime().toString("hhmm");
    QHash<int, MovimientoCaja> guardados;
    // The stored lines are read before anything is written, to tell new lines from existing ones
    // and to have the values that Conservar keeps.
    for (const MovimientoCaja& g : LeerMovimientosCaja(c, d)) guardados.insert(g.ccd_item, g);
    QHash<QString, bool> abiertas;
    QList<int> items;
    for (MovimientoCaja m : movimientos) {
        // Lines are checked and saved one by one, so earlier lines of the list are already written
        // when this or the desk check throws.
        if (m.ccd_item < 1) throw db::Error("Línea de caja sin número.");
        items << m.ccd_item;
        // Only line numbers not yet stored are checked, so a document whose desk has closed since
        // can still be saved again.
        if (!guardados.contains(m.ccd_item))
            exigirCajaAbierta(c, d.cia_codigo, d.loc_codigo, m, abiertas);
        const auto g = guardados.constFind(m.ccd_item);
        // Conservar keeps who took the money, at which desk, when, in which shift and in what
        // state. The payment form, amount, currency, rate, document state and beneficiary still
        // come from the new line.
        if (existente == FilaExistente::Conservar && g != guardados.cend()) {
            m.usr_codigo = g->usr_codigo;
            m.caj_codigo = g->caj_codigo;
            m.trs_fecha = g->trs_fecha;
            m.trs_hora = g->trs_hora;
            m.ccd_estado = g->ccd_estado;
            m.ccd_turno = g->ccd_turno;
        } else if (m.usr_codigo.trimmed().isEmpty()) {
            // Money taken with nobody logged in is the desk's cashier's.
            m.usr_codigo = UsuarioQueGraba(c, m.caj_codigo);
        }
        GuardarFilaPorClave(c, "cuadre_caja_detalle", filaMovimiento(d, m, ahora),
                            kClaveMovimiento);
    }
    // Lines need not be numbered without gaps (a payment line of no amount keeps its number), so
    // every row not written now goes, not only those past the last line.
    db::Query q(c);
    q.sql("delete from cuadre_caja_detalle");
    porDocumento(q, d);
    QStringList marcas;
    for (qsizetype i = 0; i < items.size(); ++i) {
        marcas << ":item" + QString::number(i);
        q.bind("item" + QString::number(i), items.at(i));
    }
    // An empty list adds no condition, so every line of the document is deleted: saving without
    // movements clears them.
    if (!marcas.isEmpty()) q.sql("   and ccd_item not in (" + marcas.join(", ") + ")");
    q.exec();
}

CajasAbiertas::CajasAbiertas(db::Connection& c, const QString& cia_codigo,
                             const QString& loc_codigo, const QStringList& cajas)
{
    // Desk codes are trimmed, and blank or repeated ones dropped, so each desk is asked for once.
    for (const QString& caja : cajas)
        if (!caja.trimmed().isEmpty() && !cajas_.contains(caja.trimmed())) cajas_ << caja.trimmed();
    // With no desk to ask about, q_ stays null; leidas() and abiertas() both rely on that to mean
    // there is nothing to read.
    if (cajas_.isEmpty()) return;
    q_ = std::make_unique<db::Query>(c);
    QStringList marcas;
    for (qsizetype i = 0; i < cajas_.size(); ++i) {
        marcas << ":caj" + QString::number(i);
        q_->bind("caj" + QString::number(i), cajas_.at(i));
    }
    q_->sql("select caj_codigo, caj_estado from caja")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and caj_codigo in (" + marcas.join(", ") + ")")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo)
        .openLater();
}

// Defined in this file because destroying the unique_ptr needs the full db::Query type.
CajasAbiertas::~CajasAbiertas() = default;

bool CajasAbiertas::leidas() const
{
    return !q_ || q_->columns();
}

// Starts with every desk open and lets the rows found overwrite that: for desks "01" and "02" with
// only a closed "01" on file, the result is "01" false and "02" true. The keys are trimmed as
// exigirCajaAbierta trims them, so the map can be passed straight to InsertarMovimientosCaja.
QHash<QString, bool> CajasAbiertas::abiertas() const
{
    QHash<QString, bool> r;
    // A desk that is not on file counts as open, as cajaAbierta has it.
    for (const QString& caja : cajas_) r.insert(caja, true);
    if (!q_) return r;
    for (const db::Row& f : q_->rows())
        r.insert(f.str("caj_codigo").trimmed(), Caja{.caj_estado = f.str("caj_estado")}.abierta());
    return r;
}

// The map abiertas comes by value: desks already known in it are not read again, and those missing
// are added to this copy only. An empty map works too, at the cost of one read per desk.
void InsertarMovimientosCaja(db::Connection& c, const DocumentoCaja& d,
                             const QList<MovimientoCaja>& movimientos,
                             QHash<QString, bool> abiertas)
{
    const QString ahora = QTime::currentTime().toString("hhmm");
    // A separate pass ahead of the writes, so one closed desk refuses the whole list before any
    // line is saved.
    for (const MovimientoCaja& m : movimientos)
        exigirCajaAbierta(c, d.cia_codigo, d.loc_codigo, m, abiertas);
    // Rows of the same columns go together, several per statement.
    QList<QList<QVariantHash>> grupos;
    QHash<QString, QString> cajeros;  // desk -> its cashier, read once per desk
    for (MovimientoCaja m : movimientos) {
        if (m.ccd_item < 1) throw db::Error("Línea de caja sin número.");
        // Money taken with nobody logged in is the desk's cashier's.
        if (m.usr_codigo.trimmed().isEmpty()) {
            auto it = cajeros.constFind(m.caj_codigo);
            if (it == cajeros.constEnd())
                it = cajeros.insert(m.caj_codigo, UsuarioQueGraba(c, m.caj_codigo));
            m.usr_codigo = *it;
        }
        const QVariantHash v = filaMovimiento(d, m, ahora);
        // Looks for a group whose rows have exactly the same columns: equal counts, and each
        // column of the first row present in this one. Three lines of which two carry a rate make
        // two groups. Groups are never empty, which first() relies on.
        auto g = std::find_if(grupos.begin(), grupos.end(), [&](const QList<QVariantHash>& x) {
            return x.first().keys().size() == v.size() &&
                   std::all_of(x.first().keyBegin(), x.first().keyEnd(),
                               [&](const QString& k) { return v.contains(k); });
        });
        if (g == grupos.end())
            grupos << QList<QVariantHash>{v};
        else
            *g << v;
    }
    for (const QList<QVariantHash>& g : grupos)
        GuardarFilasPorClave(c, "cuadre_caja_detalle", g, kClaveMovimiento);
}

QList<MovimientoCaja> LeerMovimientosCaja(db::Connection& c, const DocumentoCaja& d)
{
    db::Query q(c);
    q.sql("select * from cuadre_caja_detalle");
    porDocumento(q, d).sql(" order by ccd_item").open();
    QList<MovimientoCaja> r;
    for (const db::Row& f : q.rows()) {
        MovimientoCaja m;
        m.ccd_item = f.toInt("ccd_item");
        m.caj_codigo = f.str("caj_codigo").trimmed();
        m.fpa_codigo = f.str("fpa_codigo").trimmed();
        m.usr_codigo = f.str("usr_codigo").trimmed();
        m.trs_fecha = f.date("trs_fecha");
        m.trs_hora = f.str("trs_hora").trimmed();
        m.trs_monto = f.dbl("trs_monto");
        m.mon_codigo = f.str("mon_codigo").trimmed();
        // A missing rate stays a null value rather than 0, so filaMovimiento leaves the column out
        // if the line is written again.
        m.mon_tasa = f.isNull("mon_tasa") ? QVariant() : QVariant(f.dbl("mon_tasa"));
        m.ccd_turno = f.str("ccd_turno").trimmed();
        m.ccd_estado = f.str("ccd_estado").trimmed();
        m.trs_estado = f.str("trs_estado").trimmed();
        m.cliente_suplidor_beneficiario = f.str("cliente_suplidor_beneficiario");
        r << m;
    }
    return r;
}

// Rejects the lines without deleting them, whatever state they were in; with sinMonto their
// amounts become 0 in the same statement. A later EscribirMovimientosCaja with Conservar keeps the
// "R" on them.
void RechazarMovimientosCaja(db::Connection& c, const DocumentoCaja& d, bool sinMonto)
{
    db::Query q(c);
    q.sql("update cuadre_caja_detalle set ccd_estado = 'R'");
    if (sinMonto) q.sql(", trs_monto = 0");
    porDocumento(q, d).exec();
}
