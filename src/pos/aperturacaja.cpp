/*
 * Runs the life of a cash desk as SQL over the tables caja, cuadre_caja_moneda,
 * cuadre_caja_detalle and usuarios. The lookups and the Validar functions only read or compute, so
 * a caller can run them before saving; AbrirCaja itself repeats only the check on amounts.
 * AbrirCaja and CerrarCaja are the two writers, and they choose desk rows through the same helper,
 * so both reach the same scope for the same location fields. Between them, LeerUltimaApertura and
 * ResumenMovimientosActivos supply the float and the totals of the desk. State lives in the
 * database alone, with 'A' marking open or active rows and 'C' closed ones.
 */
#include "pos/aperturacaja.h"

#include "core/context/errores.h"
#include "core/movimientoscaja.h"
#include "core/textos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "pos/consultascaja.h"

QStringList LocalidadesDeLista(const QString& lista)
{
    QStringList r;
    // Trimming also drops the carriage return of a Windows line end: "01\r\n\n 02 " gives "01" and
    // "02". Order and duplicates are kept.
    for (const QString& l : lista.split('\n')) {
        const QString codigo = l.trimmed();
        if (!codigo.isEmpty()) r << codigo;
    }
    return r;
}

QString DivisionDeLocalidad(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo)
{
    db::Query q(c);
    q.sql("select div_codigo from localidades where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .open();
    // An unknown location and one without a division both come back blank, so the caller cannot
    // tell them apart here.
    return q.isEmpty() ? QString() : q.str("div_codigo").trimmed();
}

bool LocalidadEnDivision(db::Connection& c, const QString& cia_codigo, const QString& loc_codigo,
                         const QString& div_codigo)
{
    db::Query q(c);
    q.sql("select div_codigo from localidades where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .open();
    // Both sides are trimmed, so padding in the column or in the argument does not break the
    // match. An unknown location is false whatever the division.
    return !q.isEmpty() && q.str("div_codigo").trimmed() == div_codigo.trimmed();
}

namespace {

// Runs the query itself, so the caller hands it over with its text and binds complete but not yet
// opened.
bool existe(db::Query& q)
{
    q.open();
    return !q.isEmpty();
}

}  // namespace

std::optional<QString> NombreDivision(db::Connection& c, const QString& cia_codigo,
                                      const QString& div_codigo)
{
    db::Query q(c);
    q.sql("select descripcion from divisiones where cia_codigo = :cia and div_codigo = :div")
        .bind("cia", cia_codigo)
        .bind("div", div_codigo.trimmed())
        .open();
    // No row gives nullopt, while a division whose description is blank gives an empty string:
    // test the optional, not the text.
    if (q.isEmpty()) return std::nullopt;
    return q.str("descripcion").trimmed();
}

bool ExisteMoneda(db::Connection& c, const QString& mon_codigo)
{
    db::Query q(c);
    q.sql("select 1 from monedas where mon_codigo = :mon").bind("mon", mon_codigo.trimmed());
    return existe(q);
}

bool ExisteUsuario(db::Connection& c, const QString& usr_codigo)
{
    db::Query q(c);
    q.sql("select 1 from usuarios where usr_codigo = :usr").bind("usr", usr_codigo.trimmed());
    return existe(q);
}

bool UsuarioConAccesoLocalidad(db::Connection& c, const QString& usr_codigo,
                               const QString& cia_codigo, const QString& loc_codigo)
{
    db::Query q(c);
    q.sql("select 1 from usuarios_localidades")
        .sql(" where usr_codigo = :usr and cia_codigo = :cia and loc_codigo = :loc")
        .bind("usr", usr_codigo.trimmed())
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo);
    return existe(q);
}

// Looks in no particular company, location or desk: one open row anywhere is enough, hence the
// limit of 1.
bool UsuarioConCajaAbierta(db::Connection& c, const QString& usr_codigo)
{
    db::Query q(c);
    q.sql("select 1 from cuadre_caja_moneda where usr_codigo = :usr and cca_estado = 'A'")
        .sql(" limit 1")
        .bind("usr", usr_codigo.trimmed())
        .open();
    return !q.isEmpty();
}

namespace {

// Skips blank rows as AbrirCaja does and upper-cases the code as it does on insert, so the
// comparison is made with the value that was stored. Blank when no row has a currency.
QString primeraMoneda(const AperturaCaja& a)
{
    for (const MontoMoneda& m : a.monedas)
        if (!m.mon_codigo.trimmed().isEmpty()) return m.mon_codigo.trimmed().toUpper();
    return {};
}

// Desk rows touched by opening and closing: the one of the typed location, or, with none typed,
// the working location's and those of every location of the division. The working location's
// desk is found whatever division that location has (or none).
db::Query& cajasDelAlcance(db::Query& q, const QString& cia_codigo, const QString& caj_codigo,
                           const QString& loc_codigo, const QString& div_codigo,
                           const QString& loc_trabajo)
{
    // Appends the where clause to an update already begun in q, and returns q so that the caller
    // can add further "and" conditions before running it.
    q.sql(" where cia_codigo = :cia and caj_codigo = :caj")
        .bind("cia", cia_codigo)
        .bind("caj", caj_codigo.trimmed());
    if (!loc_codigo.trimmed().isEmpty()) {
        q.sql("   and loc_codigo = :loc").bind("loc", loc_codigo.trimmed());
    } else {
        // The outer parentheses hold the "or" together. Without them the second branch would
        // escape the company and desk conditions, and so would any condition appended later bind
        // to that branch alone.
        q.sql("   and (loc_codigo = :trabajo or loc_codigo in (select loc_codigo from localidades")
            .sql("        where cia_codigo = :cia and div_codigo = :div))")
            .bind("trabajo", loc_trabajo.trimmed())
            .bind("div", div_codigo.trimmed());
    }
    return q;
}

}  // namespace

QString ValidarAperturaRepetida(db::Connection& c, const AperturaCaja& a)
{
    db::Query q(c);
    // Only the first currency is compared: an opening with DOP and USD is looked up by DOP. The
    // location takes no part in the match.
    q.sql("select cca_estado from cuadre_caja_moneda")
        .sql(" where cia_codigo = :cia and div_codigo = :div and usr_codigo = :usr")
        .sql("   and caj_codigo = :caj and cca_turno = :turno and mon_codigo = :mon")
        .bind("cia", a.cia_codigo)
        .bind("div", a.div_codigo.trimmed())
        .bind("usr", a.usr_codigo.trimmed())
        .bind("caj", a.caj_codigo.trimmed())
        .bind("turno", a.turno)
        .bind("mon", primeraMoneda(a));
    // The day condition goes last because it is appended to the where clause built above.
    cajasql::delDia(q, "cca_fecha_inicio", a.fecha).open();
    if (q.isEmpty()) return {};
    // An opening still in 'A' gets the longer message, since another shift number alone is not
    // enough: its state has to be changed too.
    if (q.str("cca_estado").trimmed() == "A")
        return "STOP!!! Esta caja ya fue abierta con los datos digitados. Si los datos son "
               "correctos, debe cambiar el estado de la caja manualmente y abrirla con otro "
               "número de turno.";
    return "STOP!!! Esta caja ya fue abierta con los datos digitados. Si los datos digitados son "
           "correctos, trate con otro número de turno.";
}

QString ValidarMontosApertura(const AperturaCaja& a)
{
    for (const MontoMoneda& m : a.monedas)
        if (!m.mon_codigo.trimmed().isEmpty() && num::centavos(m.monto) < 0) return kMontoNegativoCaja;
    return {};
}

void AbrirCaja(db::Connection& c, const AperturaCaja& a)
{
    // Checked before the transaction starts, so a negative amount is refused without touching a
    // row.
    if (const QString r = ValidarMontosApertura(a); !r.isEmpty()) throw Rechazo(r);
    db::Transaction t(c);
    // The desk is taken first, and only while it is still closed: another workstation that
    // passed the same desk check opens it once, not twice.
    db::Query caja(c);
    caja.sql("update caja set caj_estado = 'A', caj_turno = :turno").bind("turno", a.turno);
    cajasDelAlcance(caja, a.cia_codigo, a.caj_codigo, a.loc_codigo, a.div_codigo, a.loc_trabajo)
        .sql("   and caj_estado = 'C'");
    // The count of updated rows is the test. With no location typed the scope can hold several
    // desks, and the refusal comes only when none of them was closed. Throwing here leaves the
    // transaction uncommitted.
    if (caja.exec() == 0) throw Rechazo(kCajaNoCerrada);

    // The desk update may span a whole division, but the opening rows carry a single location: the
    // typed one, or else the working one. CerrarCaja makes the same choice to find them again.
    const QString loc = a.loc_codigo.trimmed().isEmpty() ? a.loc_trabajo : a.loc_codigo.trimmed();
    for (const MontoMoneda& m : a.monedas) {
        if (m.mon_codigo.trimmed().isEmpty()) continue;
        db::Query q(c);
        // One row per currency, all with the same date, hour and shift. Income starts at 0 and the
        // float goes in as the opening balance, rounded as an amount.
        q.sql("insert into cuadre_caja_moneda (cia_codigo, div_codigo, loc_codigo, usr_codigo,")
            .sql("       caj_codigo, mon_codigo, cca_fecha_inicio, cca_hora_inicio,")
            .sql("       cca_total_ingreso, cca_balance_inicial, cca_estado, cca_turno)")
            .sql("values (:cia, :div, :loc, :usr, :caj, :mon, :fecha, :hora, 0, :balance, 'A',")
            .sql("        :turno)")
            .bind("cia", a.cia_codigo)
            .bind("div", a.div_codigo.trimmed())
            .bind("loc", loc)
            .bind("usr", a.usr_codigo.trimmed())
            .bind("caj", a.caj_codigo.trimmed())
            .bind("mon", m.mon_codigo.trimmed().toUpper())
            .bind("fecha", a.fecha)
            .bind("hora", a.hora)
            .bind("balance", num::redondearMonto(m.monto))
            .bind("turno", a.turno)
            .exec();
    }
    // Ties the cashier to the desk in the same transaction as the opening; CerrarCaja blanks it
    // again.
    db::Query u(c);
    u.sql("update usuarios set caj_codigo = :caj where usr_codigo = :usr")
        .bind("caj", a.caj_codigo.trimmed())
        .bind("usr", a.usr_codigo.trimmed())
        .exec();
    t.commit();
}

std::optional<UltimaApertura> LeerUltimaApertura(db::Connection& c, const QString& cia_codigo,
                                                 const QString& loc_codigo,
                                                 const QString& caj_codigo)
{
    db::Query q(c);
    // The hour decides between openings of the same day. An opening writes a row per currency, so
    // the currency and balance returned are those of one row, not of the whole opening.
    q.sql("select usr_codigo, mon_codigo, cca_fecha_inicio, cca_hora_inicio, cca_turno,")
        .sql("       cca_balance_inicial")
        .sql("  from cuadre_caja_moneda")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :caj")
        .sql(" order by cca_fecha_inicio desc, cca_hora_inicio desc")
        .sql(" limit 1")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .bind("caj", caj_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    UltimaApertura a;
    a.usr_codigo = q.str("usr_codigo").trimmed();
    a.mon_codigo = q.str("mon_codigo").trimmed();
    a.fecha = q.date("cca_fecha_inicio");
    a.hora = q.str("cca_hora_inicio").trimmed();
    a.turno = q.str("cca_turno").trimmed();
    a.balance_inicial = q.dbl("cca_balance_inicial");
    return a;
}

QList<ResumenMoneda> ResumenMovimientosActivos(db::Connection& c, const QString& cia_codigo,
                                               const QString& loc_codigo,
                                               const QString& caj_codigo)
{
    db::Query q(c);
    // The left join keeps movements whose document type is not found; an inner join would drop
    // them before their sign is judged.
    q.sql("select d.mon_codigo, t.tdo_tipo, d.fpa_codigo, sum(d.trs_monto) as monto")
        .sql("  from cuadre_caja_detalle d")
        .sql("  left join tipos_documentos t")
        .sql("    on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc")
        .sql("   and d.caj_codigo = :caj and d.ccd_estado = 'A'")
        .sql(" group by d.mon_codigo, t.tdo_tipo, d.fpa_codigo")
        .sql(" order by d.mon_codigo")
        .bind("cia", cia_codigo)
        .bind("loc", loc_codigo.trimmed())
        .bind("caj", caj_codigo.trimmed())
        .open();
    // Read once, ahead of the loop, as it is the same for each row of the company.
    const QString efectivo = FormaPagoEfectivoParametro(c, cia_codigo);
    QList<ResumenMoneda> r;
    for (const db::Row& f : q.rows()) {
        const QString mon = f.str("mon_codigo").trimmed();
        // Comparing with the last entry alone is enough because the query orders by currency, so
        // the rows of one currency arrive together. Removing that order would split a currency
        // into several entries.
        if (r.isEmpty() || r.last().mon_codigo != mon) r.append({mon, 0, 0, 0});
        const int signo = SignoRecuento(f.str("tdo_tipo"));
        const double monto = f.dbl("monto");
        // Outgoings add up as positive amounts when the sums are positive; the sign only picks the
        // side. A sign of 0 adds to neither.
        if (signo > 0) r.last().ingresos += monto;
        else if (signo < 0) r.last().egresos += monto;
        // Signed, unlike the two totals. With signs 1 and -1, cash income of 100, card income of
        // 50 and a cash refund of 20 give ingresos 150, egresos 20 and otrasFormas 50, so the cash
        // to count is the float plus 80.
        if (!EsFormaPagoEfectivo(f.str("fpa_codigo"), efectivo))
            r.last().otrasFormas += signo * monto;
    }
    // Rounded once at the end, so that rounding each partial sum does not pile up differences.
    for (ResumenMoneda& m : r) {
        m.ingresos = num::redondearMonto(m.ingresos);
        m.egresos = num::redondearMonto(m.egresos);
        m.otrasFormas = num::redondearMonto(m.otrasFormas);
    }
    return r;
}

void CerrarCaja(db::Connection& c, const CierreCaja& k)
{
    const QString loc = k.loc_codigo.trimmed().isEmpty() ? k.loc_trabajo : k.loc_codigo.trimmed();
    db::Transaction t(c);
    db::Query caja(c);
    // Sets no condition on the current state and ignores the row count, so a desk already closed
    // raises no refusal, unlike in AbrirCaja. The shift code stays on the desk.
    caja.sql("update caja set caj_estado = 'C'");
    cajasDelAlcance(caja, k.cia_codigo, k.caj_codigo, k.loc_codigo, k.div_codigo, k.loc_trabajo)
        .exec();

    // The coalesce counts a null state as 'A'. Compared directly with 'R', a null would satisfy no
    // condition and the movement would be left out of the closing.
    db::Query d(c);
    // The desk's movements, whoever recorded them: a supervisor's receipt taken into the
    // cashier's open desk is in her drawer.
    d.sql("update cuadre_caja_detalle set ccd_estado = 'C'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and caj_codigo = :caj and coalesce(ccd_estado, 'A') <> 'R'")
        .bind("cia", k.cia_codigo)
        .bind("loc", loc)
        .bind("caj", k.caj_codigo.trimmed())
        .exec();

    // Neither date nor shift narrows this, so older openings of the same cashier at this desk and
    // location end in 'C' as well.
    db::Query m(c);
    // The openings of the cashier at the desk, under whatever division they were made.
    m.sql("update cuadre_caja_moneda set cca_estado = 'C'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and usr_codigo = :usr and caj_codigo = :caj")
        .bind("cia", k.cia_codigo)
        .bind("loc", loc)
        .bind("usr", k.usr_codigo.trimmed())
        .bind("caj", k.caj_codigo.trimmed())
        .exec();

    db::Query u(c);
    u.sql("update usuarios set caj_codigo = '' where usr_codigo = :usr")
        .bind("usr", k.usr_codigo.trimmed())
        .exec();
    // The four updates take effect together here; an exception before this line leaves the desk,
    // movements, openings and cashier as they were.
    t.commit();
}
