/*
 * Works out instalment plans, saves receivable invoices and payment agreements as pending
 * documents, and later posts or rejects them. The plan functions are pure arithmetic over
 * conditions and amounts, while the rest runs on the caller's connection and takes company,
 * location, user and currency from the session globals. A document is checked and saved with state
 * P; posting then turns its instalments into receivable rows and moves it to A, and rejection
 * moves it to R. An agreement also names an existing document, whose open balance is read without
 * a lock when saving and again under a lock when posting, so both passes share the same row reader
 * and the same refusal checks. Posting also writes the credit note that cancels the replaced
 * balance.
 */
#include "receivables/facturascxc.h"

#include <QHash>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "core/cuadrecontable.h"
#include "core/cuotasplan.h"
#include "core/saldoscliente.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/simbolomoneda.h"
#include "core/documents/procesos.h"
#include "core/menu/menu.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"
#include "receivables/actualizacioncxc.h"
#include "receivables/contablerecibo.h"
#include "receivables/cxcfactura.h"

namespace {

// The same limit picks the open rows of a replaced document and the rows whose balance is later
// set to zero, so the credit note and the update cover the same set. A balance of 0.51 is open,
// while one of 0.50 is left as it stands.
constexpr double kAbiertoFacturasCxc = 0.5;   // rows at or below it count as paid
constexpr double kToleranciaFacturasCxc = 1.0;  // plan against amount
constexpr int kLargoNumeroCuotaCxc = 6;         // fcd_cuota_numero_s / pag_codigo

const TablasDocumento kTablasFacturasCxc{"facturas_cxc", "fcc_codigo", "facturas_cxc_detalle",
                                         "fcd_cuota_numero", "", ""};

// Appends the key of a facturas_cxc or facturas_cxc_detalle row to a statement whose select,
// update or delete part is already in place. It returns the query so that callers can chain more
// conditions, which must therefore start with "and", or an order by.
db::Query& claveFactura(db::Query& q, const QString& tdo, qint64 numero)
{
    return q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and fcc_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("num", numero);
}

// Same key for transacciones_cxc, where the number column is cxc_codigo. It matches the whole
// document, which has a row per instalment, so callers that want only the open rows add the
// balance condition themselves.
db::Query& claveCxc(db::Query& q, const QString& tdo, qint64 numero)
{
    return q.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :num")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("num", numero);
}

QString hora()
{
    return QTime::currentTime().toString("hh:mm:ss");
}

double centavo(double v)
{
    return num::redondearMonto(v);
}

// The comment of the posting and rejection log: date, customer and amount of the document.
QString comentarioFactura(const db::Row& h, const QString& nombre)
{
    const QString cr = "\r";
    return "De fecha: " + h.date("fcc_fecha").toString("dd/MM/yyyy") + cr + cr + "Cliente: (" +
           h.str("clt_codigo").trimmed() + ") " + nombre + cr + cr + "Monto: " +
           SimboloMoneda(gs_mon_codigo) + num::formatear(h.dbl("fcc_monto"), "#0.00") + cr + cr;
}

// Returns an empty text when the customer does not exist. The outer trim drops the joining space
// when either the name or the surname is blank.
QString nombreCliente(db::Connection& c, const QString& clt)
{
    db::Query q(c);
    q.sql("select clt_nombres, clt_apellidos from clientes where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt.trimmed())
        .open();
    if (q.isEmpty()) return {};
    return QString(q.str("clt_nombres").trimmed() + " " + q.str("clt_apellidos").trimmed()).trimmed();
}

// Reports a finished posting step to an optional callback; an empty one is skipped. The callback
// runs while the posting's transaction is still open, so an exception thrown from it leaves before
// the commit is reached.
void paso(const std::function<void(const QString&)>& f, const char* nombre)
{
    if (f) f(QString::fromLatin1(nombre));
}

// The open rows (balance above the paid threshold) of the document an agreement replaces, in
// item order; locked when the posting reads them, so what the credit note cancels is what is
// zeroed.
QList<db::Row> filasReemplazadas(db::Connection& c, const QString& tdo, qint64 cxc, bool bloquear)
{
    db::Query a(c);
    a.sql("select cxc_item, pag_codigo, cxc_balance, clt_codigo, cob_codigo, ven_codigo, cxc_estado,")
        .sql("       mon_codigo")
        .sql("  from transacciones_cxc");
    claveCxc(a, tdo, cxc)
        .sql("   and cxc_balance > :abierto order by cxc_item")
        .bind("abierto", kAbiertoFacturasCxc);
    // The locking clause goes after the order by, as the last part of the statement. Only the
    // posting asks for it; the checks made when saving read without holding the rows.
    if (bloquear) a.sql(c.dialect().forUpdate());
    a.open();
    return a.rows();
}

// What the replaced document still owes on its open rows, in cents.
qint64 abiertoCentavos(const QList<db::Row>& abiertas)
{
    qint64 t = 0;
    for (const db::Row& r : abiertas) t += num::centavos(r.dbl("cxc_balance"));
    return t;
}

}  // namespace

// ---- The plan ----

QDate VencimientoPlanCxc(const QDate& previa, int diaBase)
{
    // The base day is passed apart from the previous date, so the caller decides which day of the
    // month the plan aims at. A base below 1 is raised to 1.
    return SiguienteVencimiento(previa, std::max(1, diaBase), 0);
}

// Pads the number to the width the plan needs, so that the texts sort in instalment order:
// instalment 3 of 12 is "03", and of 120 it is "003". The width depends on the number of rows, not
// on k, and a longer number is not cut.
QString NumeroCuotaPlanCxc(int k, int filas)
{
    return QString::number(k).rightJustified(filas >= 100 ? 3 : 2, '0');
}

// Flat interest on the principal, charged per instalment and not on a falling balance. With
// principal 1000, 2 percent, 10 instalments and 2 of grace, interest is 1000 * 0.02 * 10 = 200 and
// the total 1200, spread over 12 rows. Grace rows therefore widen the spread without adding
// interest.
PlanCxc TotalesPlanCxc(const CondicionesPlanCxc& k)
{
    PlanCxc p;
    // With no instalments the interest is still worked out for one period, so totals can be shown
    // before the count is known; the regular instalment then stays at 0.
    const int n = k.cuotas > 0 ? k.cuotas : 1;
    p.totalInteres = centavo(k.principal * (k.porciento / 100.0) * n);
    p.total = centavo(k.principal + p.totalInteres);
    const int filas = k.cuotas + std::max(0, k.gracia);
    p.montoCuota = k.cuotas > 0 ? MontoCuotaRegular(p.total, filas) : 0;
    return p;
}

void RepartirCapitalInteresCxc(QList<CuotaPlanCxc>& cuotas, double principal, double interes)
{
    // In cents, the capital of the instalments up to each one is the document's share of what
    // they add up to (never more than the principal, for instalments typed above the total):
    // each instalment takes the difference, so its capital and interest lie between 0 and it
    // and the capitals add up to the principal (a plan of a few cents included).
    const qint64 p = num::centavos(principal);
    // t is the whole document in cents, and parte gives the rounded capital share of a running
    // total. Principal 100.00 and interest 20.00 in three instalments of 40.00 give running shares
    // of 3333, 6667 and 10000 cents, so the capitals are 33.33, 33.34 and 33.33 and the interests
    // 6.67, 6.66 and 6.67. Adding t before dividing by 2t rounds to the nearest cent in integers.
    const qint64 t = p + num::centavos(interes);
    const auto parte = [&](qint64 acumulado) { return std::min(p, (2 * acumulado * p + t) / (2 * t)); };
    qint64 acumulado = 0;
    for (CuotaPlanCxc& q : cuotas) {
        // Without a positive total, or with a principal outside 0 to the total, there is no
        // proportion to apply, so both parts become 0. This test also keeps parte from dividing by
        // zero.
        if (t <= 0 || p < 0 || p > t) {
            q.capital = q.interes = 0;
            continue;
        }
        const qint64 monto = num::centavos(q.monto);
        // Taking the difference of two rounded running shares, instead of rounding each instalment
        // by itself, keeps rounding errors from piling up. The running total must advance only
        // after both shares are taken.
        const qint64 capital = parte(acumulado + monto) - parte(acumulado);
        acumulado += monto;
        q.capital = capital / 100.0;
        q.interes = (monto - capital) / 100.0;
    }
}

// Splits an agreement's instalments against the debt they replace. Two of 60.00 over a debt of
// 100.00 carry 100.00 of capital and 20.00 of interest in total. The returned list keeps the order
// of the amounts, and callers match it to their instalments by index; only the amount and the two
// parts are filled in.
QList<CuotaPlanCxc> PartesAcuerdoCxc(const QList<double>& montos, double reemplazado)
{
    QList<CuotaPlanCxc> partes;
    qint64 total = 0;
    for (double m : montos) {
        CuotaPlanCxc q;
        q.monto = m;
        partes << q;
        total += num::centavos(m);
    }
    // Capital cannot exceed what the instalments add up to. Instalments of 80.00 in total over a
    // debt of 100.00 are all capital with no interest; the missing 20.00 is not part of this split
    // and is booked by contableAcuerdo when posting.
    const qint64 principal = std::min(total, num::centavos(reemplazado));
    RepartirCapitalInteresCxc(partes, principal / 100.0, (total - principal) / 100.0);
    return partes;
}

// Builds the full plan on top of TotalesPlanCxc: first the amounts, then due dates and numbers,
// and last the split into capital and interest. Without instalments or with a total that is not
// positive it returns the totals alone, with an empty list.
PlanCxc CalcularPlanCxc(const CondicionesPlanCxc& k)
{
    PlanCxc p = TotalesPlanCxc(k);
    if (k.cuotas <= 0 || p.total <= 0) return p;
    const int filas = k.cuotas + std::max(0, k.gracia);
    QList<double> montos;
    // A first instalment typed by the user is kept as given, and the rest of the total is shared
    // among the other rows. It needs more than one instalment and must stay below the total, since
    // otherwise nothing would be left for the rows after it. A value of 0 or less means that none
    // was typed.
    if (k.montoPrimera > 0) {
        if (k.cuotas == 1) throw Rechazo(kPlanCxcUnaCuota);
        if (num::compararMontos(k.montoPrimera, p.total) >= 0) throw Rechazo(kPlanCxcPrimeraMayor);
        montos << centavo(k.montoPrimera);
        montos += MontosCuotas(p.total - centavo(k.montoPrimera), filas - 1);
    } else {
        montos = MontosCuotas(p.total, filas);
    }
    // The base day comes from the document's date, or from the first due date when the user gives
    // one, and then stays fixed. It is not taken again from each computed due date, so a date
    // moved by a short month does not change the day aimed at afterwards.
    int diaBase = k.fecha.day();
    QDate vence;
    for (int i = 0; i < filas; ++i) {
        if (i == 0 && k.vencePrimera.isValid()) {
            vence = k.vencePrimera;
            diaBase = vence.day();
        } else {
            vence = VencimientoPlanCxc(i == 0 ? k.fecha : vence, diaBase);
        }
        CuotaPlanCxc q;
        // Numbering starts at the requested first number, with negatives raised to 0: starting at
        // 1 with 12 rows gives "01" to "12", and starting at 0 gives "00" to "11".
        q.numero = NumeroCuotaPlanCxc(std::max(0, k.primera) + i, filas);
        q.vence = vence;
        q.monto = montos.at(i);
        p.cuotas << q;
    }
    // Runs last because the split reads the amounts already placed in the rows. The principal is
    // rounded the same way as in the total, so that both sides agree to the cent.
    RepartirCapitalInteresCxc(p.cuotas, centavo(k.principal), p.totalInteres);
    return p;
}

// ---- The document ----

bool ExisteEnCxc(db::Connection& c, const QString& tdo, qint64 numero)
{
    // Looks for any row under that number whatever its balance or state, so a fully paid document
    // still counts as existing.
    db::Query q(c);
    q.sql("select 1 as hay from transacciones_cxc");
    claveCxc(q, tdo, numero).sql(" limit 1").open();
    return !q.isEmpty();
}

// Returns the first rule that fails, with its message and the field it concerns, or nothing when
// the document may be saved. The order matters because later checks rely on earlier ones: the
// receivables lookup needs a type, and the sum is compared with an amount already known to be
// positive. Only that lookup touches the database.
std::optional<RechazoFacturaCxc> VerificarFacturaCxc(db::Connection& c, const FacturaCxcAGrabar& d)
{
    using C = CampoFacturaCxc;
    // An agreement is asked for the type and number of the document it replaces, while an invoice
    // is asked for its own type.
    if (d.acuerdo) {
        if (d.tdoReferencia.trimmed().isEmpty())
            return RechazoFacturaCxc{"Debe especificar un tipo de documento.", C::Tipo};
        if (d.cxcReferencia <= 0) return RechazoFacturaCxc{"Debe especificar un numero de factura.", C::Factura};
    } else if (d.tdo.trimmed().isEmpty()) {
        return RechazoFacturaCxc{"Debe especificar un tipo de documento.", C::Tipo};
    }
    if (d.clt.trimmed().isEmpty()) return RechazoFacturaCxc{"Debe especificar un código de cliente.", C::Cliente};
    // Written as a negated comparison so that a value that is not a number is refused too.
    if (!(d.monto > 0)) return RechazoFacturaCxc{"Debe especificar un monto.", C::Monto};
    if (d.cantidadCuotas <= 0) return RechazoFacturaCxc{"Debe especificar la cantidad de cuotas.", C::Cuotas};
    // A number of 0 or less means the document has none yet, so there is nothing to look up.
    // Agreements skip this test here, but the posting makes it for both kinds.
    if (!d.acuerdo && d.numero > 0 && ExisteEnCxc(c, d.tdo, d.numero))
        return RechazoFacturaCxc{"STOP!!! No puede grabar esta transacción porque ya existen en CXC.", C::Ninguno};
    double suma = 0;
    for (const CuotaFacturaCxc& q : d.cuotas) suma += centavo(q.monto);
    // An agreement's down payment is not spread over its instalments. With an amount of 1000 and a
    // down payment of 200 the instalments should add up to 800.
    const double esperado = d.acuerdo ? d.monto - d.inicial : d.monto;
    // The extra 0.001 absorbs floating point noise at the limit. Against an expected 800.00, a sum
    // of 799.00 passes and one of 798.99 is refused. An empty list adds up to 0, so it is refused
    // too once the expected amount is above the tolerance.
    if (std::fabs(centavo(suma) - centavo(esperado)) > kToleranciaFacturasCxc + 0.001)
        return RechazoFacturaCxc{"La sumatoria de las cuotas es diferente del monto.", C::Monto};
    // These two checks keep the later insert valid: the number has to fit its column, and the date
    // was typed as text, so the message quotes that text when it did not give a real date.
    for (const CuotaFacturaCxc& q : d.cuotas) {
        if (q.numero.size() > kLargoNumeroCuotaCxc)
            return RechazoFacturaCxc{"El número de cuota " + q.numero + " es demasiado largo.", C::Detalle};
        if (!q.vence.isValid())
            return RechazoFacturaCxc{"La fecha de vencimiento de la cuota " + q.numero + " (" +
                                         q.venceTexto + ") no es una fecha válida.",
                                     C::Detalle};
    }
    return std::nullopt;
}

// Fills a GrabadorDocumento with the header and a set of hooks, then lets it do the save. The
// hooks capture d, doc and autores by reference, which holds because grabar is called before this
// function returns. The instalments are not given as document lines; the despuesDeLineas hook
// inserts them.
bool GrabarFacturaCxc(db::Connection& c, FacturaCxcAGrabar& d,
                      const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    GrabadorDocumento g(kTablasFacturasCxc);
    g.mensajeCancelado = QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");
    g.trasPaso = trasPaso;
    // What the window checks before its question, whoever calls the save.
    g.verificar = [&d](db::Connection& cx) {
        if (const auto r = VerificarFacturaCxc(cx, d)) throw Rechazo(r->mensaje);
    };
    DocumentoAGrabar doc;
    // Both kinds share these header fields and are saved with state P, the only state that posting
    // and rejection accept. The columns that belong to one kind are added in the branches below
    // and are not mentioned for the other.
    doc.tdo_codigo = d.tdo.trimmed();
    doc.numero = d.numero;
    doc.encabezado = {{"fcc_fecha", d.fecha},
                      {"clt_codigo", d.clt.trimmed()},
                      {"cob_codigo", d.cob.trimmed()},
                      {"fcc_concepto", d.concepto},
                      {"fcc_monto", centavo(d.monto)},
                      {"fcc_monto_cuotas", centavo(d.montoCuotas)},
                      {"fcc_cantidad_cuotas", d.cantidadCuotas},
                      {"fcc_estado", "P"}};
    if (d.acuerdo) {
        doc.encabezado << QPair<QString, QVariant>{"tdo_codigo_referencia", d.tdoReferencia.trimmed()}
                       << QPair<QString, QVariant>{"cxc_codigo_referencia", d.cxcReferencia}
                       << QPair<QString, QVariant>{"fcc_inicial", centavo(d.inicial)};
        // An agreement is logged as an insertion with the replaced document as its comment. The
        // alModificar hook changes the word when the document turns out to exist already.
        doc.proceso = "insertando";
        doc.comentario = d.tdoReferencia.trimmed() + "-" + QString::number(d.cxcReferencia);
    } else {
        doc.encabezado << QPair<QString, QVariant>{"fcc_subtotal", centavo(d.subtotal)}
                       << QPair<QString, QVariant>{"fcc_gracia", d.gracia}
                       << QPair<QString, QVariant>{"fcc_total_interes", centavo(d.totalInteres)}
                       << QPair<QString, QVariant>{"fcc_porciento_interes", centavo(d.porciento)};
    }
    // A posted document already has its receivable rows and a rejected one is closed, so changing
    // either is refused.
    g.alModificar = [&](const db::Row& h) {
        const QString estado = h.str("fcc_estado").trimmed();
        if (estado == "A") throw Rechazo(kFacturaCxcActualizada);
        if (estado == "R") throw Rechazo(kFacturaCxcRechazada);
        if (d.acuerdo) doc.proceso = "modificando";
    };
    // Who first wrote each position survives the rewrite of the instalments.
    QHash<int, QString> autores;
    g.antesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k) {
        // Refuses an agreement over a document that has no open rows, belongs to another customer,
        // has an open row that is not active or is in another currency. The posting checks again,
        // because the balance can change between the two.
        if (d.acuerdo)
            if (const auto motivo = FacturaReemplazableCxc(cx, d.tdoReferencia, d.cxcReferencia, d.clt))
                throw Rechazo(*motivo);
        // Authors are kept by position, which is the key of the instalment. A document without a
        // number has no stored instalments, so the map stays empty and the rows count as new.
        autores.clear();
        if (k.numero <= 0) return;
        db::Query q(cx);
        q.sql("select fcd_cuota_numero, usr_codigo_add from facturas_cxc_detalle");
        claveFactura(q, k.tdo_codigo, k.numero).open();
        for (const db::Row& r : q.rows())
            autores.insert(r.toInt("fcd_cuota_numero"), r.str("usr_codigo_add").trimmed());
    };
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
        // The instalment's capital and interest: an invoice's in its own proportion, an
        // agreement's against what the invoice it replaces owes now (its posting tells them again
        // from what it owes then).
        QList<CuotaPlanCxc> partes;
        if (d.acuerdo) {
            QList<double> montos;
            for (const CuotaFacturaCxc& q : d.cuotas) montos << centavo(q.monto);
            // The balance is read without a lock, so this split is provisional until the posting
            // works it out again.
            partes = PartesAcuerdoCxc(
                montos,
                abiertoCentavos(filasReemplazadas(cx, d.tdoReferencia, d.cxcReferencia, false)) / 100.0);
        } else {
            for (const CuotaFacturaCxc& q : d.cuotas) partes.append({q.numero, q.vence, q.monto, 0, 0});
            // The proportion is taken from the subtotal and the interest, not from the total
            // amount. When both are 0 the instalments are saved with no capital and no interest.
            RepartirCapitalInteresCxc(partes, centavo(d.subtotal), centavo(d.totalInteres));
        }
        // The parts were built from the same list in the same order, so index i pairs an
        // instalment with its split.
        for (qsizetype i = 0; i < d.cuotas.size(); ++i) {
            const CuotaFacturaCxc& q = d.cuotas.at(i);
            // A position that existed keeps its first author and gets the current user as
            // modifier. A new one gets the current user as author and a null modifier.
            const bool existia = autores.contains(q.posicion);
            db::Query ins(cx);
            ins.sql("insert into facturas_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, fcc_codigo,")
                .sql("       fcd_cuota_numero, fcd_cuota_numero_s, fcd_fecha_vence, fcd_monto_cuota,")
                .sql("       fcd_estado, fcd_capital, fcd_interes, usr_codigo_add, usr_codigo_mod)")
                .sql("values (:cia, :loc, :tdo, :num, :pos, :pag, :vence, :monto, 'P', :capital,")
                .sql("        :interes, :add, :mod)")
                .bind("cia", k.cia_codigo)
                .bind("loc", k.loc_codigo)
                .bind("tdo", k.tdo_codigo)
                .bind("num", k.numero)
                .bind("pos", q.posicion)
                .bind("pag", q.numero)
                .bind("vence", q.vence)
                .bind("monto", centavo(q.monto))
                .bind("capital", partes.at(i).capital)
                .bind("interes", partes.at(i).interes)
                .bind("add", existia ? autores.value(q.posicion) : gs_usr_codigo)
                .bind("mod", existia ? QVariant(gs_usr_codigo) : QVariant())
                .exec();
        }
    };
    // The number is copied back only after a successful save, so that the caller learns the one
    // assigned to a new document; on a false result d keeps the number it had.
    if (!g.grabar(c, doc)) return false;
    d.numero = doc.numero;
    return true;
}

// Loads a document in any state, with its instalments in position order, or nothing when the
// header is missing. The state is returned beside the document because the save structure does not
// carry it.
std::optional<FacturaCxcLeida> LeerFacturaCxc(db::Connection& c, const QString& tdo, qint64 numero)
{
    db::Query h(c);
    h.sql("select * from facturas_cxc");
    claveFactura(h, tdo, numero).open();
    if (h.isEmpty()) return std::nullopt;
    FacturaCxcLeida l;
    FacturaCxcAGrabar& d = l.doc;
    l.estado = h.str("fcc_estado").trimmed();
    d.tdo = h.str("tdo_codigo").trimmed();
    d.numero = numero;
    d.fecha = h.date("fcc_fecha");
    d.clt = h.str("clt_codigo").trimmed();
    d.cob = h.str("cob_codigo").trimmed();
    d.concepto = h.str("fcc_concepto");
    d.monto = h.dbl("fcc_monto");
    d.montoCuotas = h.dbl("fcc_monto_cuotas");
    d.cantidadCuotas = h.toInt("fcc_cantidad_cuotas");
    d.subtotal = h.dbl("fcc_subtotal");
    d.gracia = h.toInt("fcc_gracia");
    d.totalInteres = h.dbl("fcc_total_interes");
    d.porciento = h.dbl("fcc_porciento_interes");
    d.tdoReferencia = h.str("tdo_codigo_referencia").trimmed();
    d.cxcReferencia = h.integer("cxc_codigo_referencia");
    d.inicial = h.dbl("fcc_inicial");
    // No column read here tells the two kinds apart by itself: a document is an agreement when it
    // refers to a receivable number above 0. The posting uses the same test.
    d.acuerdo = d.cxcReferencia > 0;
    db::Query q(c);
    q.sql("select fcd_cuota_numero, fcd_cuota_numero_s, fcd_fecha_vence, fcd_monto_cuota")
        .sql("  from facturas_cxc_detalle");
    claveFactura(q, tdo, numero).sql(" order by fcd_cuota_numero").open();
    for (const db::Row& r : q.rows()) {
        CuotaFacturaCxc cuota;
        cuota.posicion = r.toInt("fcd_cuota_numero");
        cuota.numero = r.str("fcd_cuota_numero_s").trimmed();
        cuota.vence = r.date("fcd_fecha_vence");
        cuota.monto = r.dbl("fcd_monto_cuota");
        d.cuotas << cuota;
    }
    return l;
}

// Lists what a document still owes, using the same threshold as the agreement checks, so the rows
// shown are the ones an agreement would replace. An unknown or fully paid document gives an empty
// list.
QList<CuotaAbiertaCxc> CuotasAbiertasCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    db::Query q(c);
    q.sql("select clt_codigo, cxc_fecha, cxc_fecha_vence, pag_codigo, cxc_balance from transacciones_cxc");
    claveCxc(q, tdo, cxc)
        .sql("   and cxc_balance > :abierto order by cxc_item")
        .bind("abierto", kAbiertoFacturasCxc)
        .open();
    QList<CuotaAbiertaCxc> out;
    for (const db::Row& r : q.rows())
        out.append({r.str("clt_codigo").trimmed(), r.date("cxc_fecha"), r.date("cxc_fecha_vence"),
                    r.str("pag_codigo").trimmed(), r.dbl("cxc_balance")});
    return out;
}

namespace {

// The check over the invoice's open rows (balance above the paid threshold).
std::optional<QString> motivoNoReemplazableCxc(const QList<db::Row>& abiertas, const QString& clt)
{
    if (abiertas.isEmpty()) return kFacturaCxcSinBalance;
    for (const db::Row& r : abiertas) {
        // One open row of another customer or in a state other than A is enough to refuse the
        // whole document, since an agreement replaces the open rows together and not one by one.
        if (r.str("clt_codigo").trimmed() != clt.trimmed()) return kFacturaCxcOtroCliente;
        if (r.str("cxc_estado").trimmed() != "A") return kFacturaCxcSinBalance;
    }
    return std::nullopt;
}

// An agreement writes its instalments and the credit note that closes the document in pesos at
// 1: over a document in another currency it would settle its rows one for one.
std::optional<QString> monedaNoReemplazableCxc(const QList<db::Row>& abiertas, const QString& tdo,
                                               qint64 cxc)
{
    for (const db::Row& r : abiertas) {
        const QString mon = r.str("mon_codigo").trimmed();
        // A row with no currency code is taken as being in the local currency. The first row in
        // another currency decides the message.
        if (!mon.isEmpty() && mon != gs_mon_codigo.trimmed())
            return TextoAcuerdoOtraMoneda(tdo, cxc, mon);
    }
    return std::nullopt;
}

// The accounting lines of an agreement's posting, on its date: what its instalments add up to
// beyond what the replaced document owed (abierto, in cents) is interest, booked as a financed
// invoice books it: the receivable debited against unearned interest where receipts move it to
// earned (a financing location), against earned interest elsewhere. What they leave out of it
// is forgiven, as a receipt's grant: sales discounts debited, the receivable credited. None
// when the agreement changes nothing or its type writes no journal entries.
QList<CamposFila> contableAcuerdo(db::Connection& c, const QString& tdo, const QString& clt,
                                  const QDate& fecha, const QList<CuotaPlanCxc>& partes,
                                  qint64 abierto)
{
    // Working in cents makes the test for no difference exact. Instalments of 1200.00 over a debt
    // of 1000.00 give 20000 cents: the receivable is debited 200.00 and interest credited 200.00.
    // Instalments of 900.00 give -10000: discounts are debited 100.00 and the receivable credited
    // 100.00.
    qint64 total = 0;
    for (const CuotaPlanCxc& q : partes) total += num::centavos(q.monto);
    const qint64 diferencia = total - abierto;
    if (diferencia == 0) return {};
    db::Query t(c);
    t.sql("select tdo_ediario_banco from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo.trimmed())
        .open();
    if (t.isEmpty() || t.str("tdo_ediario_banco").trimmed() != "E") return {};

    const CuentasRecibo k = LeerCuentasRecibo(c, gs_cia_codigo, clt, tdo);
    // A missing account stops the posting with a message that names the account and the screen
    // where it is set. Only the accounts this agreement needs are tested, so a missing discount
    // account does not hold back one that adds interest.
    const auto cuenta = [](const QString& cat, const char* rotulo) {
        if (cat.isEmpty())
            throw RechazoProceso(menu::ConPantalla(kAcuerdoSinCuenta.arg(QString::fromUtf8(rotulo)),
                                                   "TFSisParametrosCon"));
        return cat;
    };
    const QString cxc = cuenta(k.cxcCliente(), "Cuentas por Cobrar");
    const auto linea = [&](const QString& cat, qint64 debito, qint64 credito) {
        return CamposFila{{"tdc_fecha", fecha},
                          {"cat_codigo", cat},
                          {"cco_codigo", QString()},
                          {"tdc_debito", cuadre::Monto(debito)},
                          {"tdc_credito", cuadre::Monto(credito)},
                          {"tdc_estado", QStringLiteral("P")}};
    };
    QList<CamposFila> filas;
    if (diferencia > 0) {
        const QString interes =
            gb_loc_financiera ? cuenta(k.interesNoPercibido, "Intereses no percibidos")
                              : cuenta(k.interesPercibido, "Intereses percibidos");
        filas = {linea(cxc, diferencia, 0), linea(interes, 0, diferencia)};
    } else {
        // The difference is negative here, so its sign is turned to write positive debits and
        // credits.
        filas = {linea(cuenta(k.descuento, "Descuento Ventas"), -diferencia, 0),
                 linea(cxc, 0, -diferencia)};
    }
    cuadre::Exigir(filas, kSinDesgloseContable);
    return filas;
}

}  // namespace

QString TextoAcuerdoOtraMoneda(const QString& tdo, qint64 cxc, const QString& mon)
{
    // Both currencies are filled in by a single call, so the text put in place of the first is not
    // searched for the marker of the second.
    return QStringLiteral("El documento %1-%2 está en %3: un acuerdo de pago solo puede reemplazar"
                          " documentos en %4.")
        .arg(tdo.trimmed())
        .arg(cxc)
        .arg(mon.trimmed(), gs_mon_codigo.trimmed());
}

std::optional<QString> FacturaReemplazableCxc(db::Connection& c, const QString& tdo, qint64 cxc,
                                              const QString& clt)
{
    // Reads the open rows once and gives both checks the same list. The customer and state reasons
    // come first, so a currency message appears only for a document that could otherwise be
    // replaced.
    const QList<db::Row> abiertas = filasReemplazadas(c, tdo, cxc, false);
    if (const auto motivo = motivoNoReemplazableCxc(abiertas, clt)) return motivo;
    return monedaNoReemplazableCxc(abiertas, tdo, cxc);
}

std::optional<QString> AcuerdoOtraMonedaCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    // Tests the currency alone, for use before a customer is known. A document without open rows
    // gives no objection here, although FacturaReemplazableCxc would refuse it.
    return monedaNoReemplazableCxc(filasReemplazadas(c, tdo, cxc, false), tdo, cxc);
}

// Takes the date and amount as text already formatted by the caller, unlike comentarioFactura,
// which formats them from the stored header.
QString ComentarioSolicitudFacturaCxc(const QString& fecha, const QString& clt,
                                      const QString& cltNombre, const QString& monto,
                                      const QString& concepto)
{
    const QString cr = "\r";
    return "Enviada por [" + gs_usr_codigo + "]." + cr + "De fecha: " + fecha + cr + cr +
           "Cliente: (" + clt + ") " + cltNombre + cr + cr +
           "Monto: " + SimboloMoneda(gs_mon_codigo) + monto + cr + cr +
           "Concepto: " + concepto;
}

// ---- Posting ----

QList<db::Row> FacturasCxcPendientes(db::Connection& c, const CriterioPendientesCxc& k)
{
    // Returns a row per instalment with the header repeated on it, and the final order keeps a
    // document's rows together for grouping. The left join lets a document without instalments
    // appear once with empty detail columns, whereas one whose type or customer is missing is left
    // out by the inner joins.
    db::Query q(c);
    q.sql("select fc.tdo_codigo, fc.fcc_codigo, fc.fcc_cantidad_cuotas, fc.fcc_fecha, fc.clt_codigo,")
        .sql("       clt.clt_nombres, clt.clt_apellidos, fc.fcc_monto, fc.fcc_concepto,")
        .sql("       fc.tdo_codigo_referencia, fc.cxc_codigo_referencia,")
        .sql("       fd.fcd_cuota_numero, fd.fcd_cuota_numero_s, fd.fcd_fecha_vence, fd.fcd_monto_cuota")
        .sql("  from facturas_cxc fc")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = fc.cia_codigo and tdo.tdo_codigo = fc.tdo_codigo")
        .sql("  join clientes clt on clt.cia_codigo = fc.cia_codigo and clt.clt_codigo = fc.clt_codigo")
        .sql("  left join facturas_cxc_detalle fd on fd.cia_codigo = fc.cia_codigo")
        .sql("   and fd.loc_codigo = fc.loc_codigo and fd.tdo_codigo = fc.tdo_codigo")
        .sql("   and fd.fcc_codigo = fc.fcc_codigo")
        .sql(" where fc.cia_codigo = :cia and fc.loc_codigo = :loc and fc.fcc_estado = 'P'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    // An empty text, a limit of 0 or less, or an invalid date means no filter on that field.
    // Ranges include both ends.
    if (!k.tdo.trimmed().isEmpty()) q.sql("   and fc.tdo_codigo = :tdo").bind("tdo", k.tdo.trimmed());
    if (k.desde > 0) q.sql("   and fc.fcc_codigo >= :desde").bind("desde", k.desde);
    if (k.hasta > 0) q.sql("   and fc.fcc_codigo <= :hasta").bind("hasta", k.hasta);
    if (k.fechaDesde.isValid()) q.sql("   and fc.fcc_fecha >= :fd").bind("fd", k.fechaDesde);
    if (k.fechaHasta.isValid()) q.sql("   and fc.fcc_fecha <= :fh").bind("fh", k.fechaHasta);
    if (!k.clt.trimmed().isEmpty()) q.sql("   and fc.clt_codigo = :clt").bind("clt", k.clt.trimmed());
    q.sql(" order by fc.tdo_codigo, fc.fcc_codigo, fd.fcd_cuota_numero").open();
    return q.rows();
}

// Posts one pending document inside a single transaction: lock, checks, receivable rows, the
// agreement's credit note and cancellation, new states, customer balance, log and commit. It
// returns false when the document is not pending or does not exist, and throws when a rule refuses
// the posting. No write comes before the checks on the document and the accounts.
bool ActualizarFacturaCxc(db::Connection& c, const QString& tdo, qint64 numero,
                          const std::function<void(const QString&)>& trasPaso)
{
    db::Transaction t(c);
    db::Query h(c);
    h.sql("select * from facturas_cxc");
    // Locked until the commit: another workstation posting it meanwhile waits and then finds it
    // no longer pending.
    claveFactura(h, tdo, numero).sql("   and fcc_estado = 'P'").sql(c.dialect().forUpdate()).open();
    if (h.isEmpty()) return false;
    const db::Row cab = h.row();
    // Refuses a number already present in receivables, since the rows inserted below would mix
    // with those of the document that holds it.
    if (ExisteEnCxc(c, tdo, numero)) throw RechazoProceso(kFacturaCxcYaEnCxc + " " + tdo.trimmed() + "-" + QString::number(numero));

    db::Query d(c);
    d.sql("select * from facturas_cxc_detalle");
    claveFactura(d, tdo, numero).sql(" order by fcd_cuota_numero").open();
    if (d.isEmpty()) throw RechazoProceso("No se encontraron registros.");

    const QDate fecha = cab.date("fcc_fecha");
    const QString clt = cab.str("clt_codigo").trimmed();
    const qint64 referencia = cab.integer("cxc_codigo_referencia");
    const QString tdoRef = cab.str("tdo_codigo_referencia").trimmed();

    // An agreement: the replaced document's open rows, locked. Paid or replaced since the
    // agreement was saved, posting it would leave the customer owing the agreement on top of
    // what was already settled.
    QList<db::Row> abiertas;
    if (referencia > 0) {
        abiertas = filasReemplazadas(c, tdoRef, referencia, true);
        if (const auto motivo = motivoNoReemplazableCxc(abiertas, clt))
            throw RechazoProceso(*motivo + " " + tdoRef + "-" + QString::number(referencia));
        if (const auto motivo = monedaNoReemplazableCxc(abiertas, tdoRef, referencia))
            throw RechazoProceso(*motivo);
    }
    // Each instalment's capital and interest: an invoice's as saved, an agreement's against what
    // it replaces now (one saved before agreements carried them gets them here).
    QList<CuotaPlanCxc> partes;
    if (referencia > 0) {
        QList<double> montos;
        for (const db::Row& r : d.rows()) montos << r.dbl("fcd_monto_cuota");
        // Computed from the locked rows, so the capital matches the balance that the credit note
        // cancels even if a payment came in after the agreement was saved.
        partes = PartesAcuerdoCxc(montos, abiertoCentavos(abiertas) / 100.0);
    } else {
        for (const db::Row& r : d.rows())
            partes.append({{}, {}, r.dbl("fcd_monto_cuota"), r.dbl("fcd_capital"), r.dbl("fcd_interes")});
    }
    // What the agreement adds to the receivable or forgives of it, booked before anything is
    // written so that a missing account refuses the posting.
    const QList<CamposFila> contables =
        referencia > 0 ? contableAcuerdo(c, tdo, clt, fecha, partes, abiertoCentavos(abiertas))
                       : QList<CamposFila>();

    // item serves as the zero-based index into partes at the top of the loop and becomes the
    // one-based cxc_item when it is bound. Reading the parts after that increment would give each
    // row the split of the next one.
    int item = 0;
    for (const db::Row& r : d.rows()) {
        const double monto = r.dbl("fcd_monto_cuota");
        const double capital = partes.at(item).capital;
        const double interes = partes.at(item).interes;
        db::Query ins(c);
        // A new receivable starts wholly unpaid: balance equals original amount, pending capital
        // and interest equal their full parts, and the paid columns are 0. The named value for the
        // amount is bound once and used in two columns, as are capital and interest.
        ins.sql("insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item,")
            .sql("       pag_codigo, cxc_fecha, cxc_fecha_vence, clt_codigo, cob_codigo,")
            .sql("       cxc_monto_original, cxc_balance, cxc_monto_pagado,")
            .sql("       mon_codigo, mon_tasa, cxc_estado, cxc_entrada_generada, cxc_capital,")
            .sql("       cxc_capital_pendiente, cxc_capital_pagado, cxc_interes, cxc_interes_pendiente,")
            .sql("       cxc_interes_pagado)")
            .sql("values (:cia, :loc, :tdo, :num, :item, :pag, :fecha, :vence, :clt, :cob, :monto,")
            .sql("        :monto, 0, :mon, 1.0, 'A', 'N', :capital, :capital, 0, :interes, :interes, 0)")
            .bind("mon", gs_mon_codigo.trimmed())
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo.trimmed())
            .bind("num", numero)
            .bind("item", ++item)
            .bind("pag", r.str("fcd_cuota_numero_s").trimmed())
            .bind("fecha", fecha)
            .bind("vence", r.date("fcd_fecha_vence"))
            .bind("clt", clt)
            .bind("cob", cab.str("cob_codigo").trimmed())
            .bind("monto", monto)
            .bind("capital", capital)
            .bind("interes", interes)
            .exec();
    }
    paso(trasPaso, "cuotas");

    if (referencia > 0) {
        // The saved instalments carry the parts their receivable rows were written with.
        for (qsizetype i = 0; i < d.rows().size(); ++i) {
            db::Query u(c);
            u.sql("update facturas_cxc_detalle set fcd_capital = :capital, fcd_interes = :interes");
            claveFactura(u, tdo, numero)
                .sql("   and fcd_cuota_numero = :pos")
                .bind("capital", partes.at(i).capital)
                .bind("interes", partes.at(i).interes)
                .bind("pos", d.rows().at(i).integer("fcd_cuota_numero"))
                .exec();
        }
        if (!contables.isEmpty())
            ReescribirFilasDocumento(c, "transacciones_cxc_contable", "cxc_codigo", "tdc_item",
                                     {gs_cia_codigo, gs_loc_codigo, tdo.trimmed(), numero}, contables);
        db::Query p(c);
        p.sql("select tdo_nc from parametros_cxc where cia_codigo = :cia").bind("cia", gs_cia_codigo).open();
        const QString tdoNc = p.isEmpty() ? QString() : p.str("tdo_nc").trimmed();
        // The credit note needs a document type set in the company's parameters. Without one the
        // posting is refused before the commit, although instalment rows have already been
        // inserted by then.
        if (tdoNc.isEmpty()) throw RechazoProceso(kSinTipoNotaCreditoCxc);
        const qint64 nc = SiguienteNumeroLibre(c, tdoNc, "transacciones_cxc", "cxc_codigo");
        // The note is for the sum of the open balances read under the lock: rows of 300.00 and
        // 250.50 give a note of 550.50. first() has a row to return because an empty list was
        // refused above; collector and seller are taken from that row.
        const double suma = abiertoCentavos(abiertas) / 100.0;
        const db::Row primera = abiertas.first();
        db::Query n(c);
        n.sql("insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item,")
            .sql("       clt_codigo, cob_codigo, cxc_fecha, cxc_concepto, cxc_monto_original,")
            .sql("       cxc_monto_pagado, cxc_balance, cxc_estado, cxc_entrada_generada, mon_codigo,")
            .sql("       mon_tasa, cxc_ind_impresa, usr_codigo_add, ven_codigo, cxc_fecha_add, cxc_hora_add)")
            .sql("values (:cia, :loc, :tdo, :num, 1, :clt, :cob, :fecha, :concepto, :suma, 0, :suma,")
            .sql("        'A', 'N', :mon, 1, 'S', :usr, :ven, :hoy, :hora)")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdoNc)
            .bind("num", nc)
            .bind("clt", primera.str("clt_codigo").trimmed())
            .bind("cob", primera.str("cob_codigo").trimmed())
            .bind("fecha", fecha)
            .bind("concepto", QString(tdo.trimmed() + "-" + QString::number(numero) +
                                      " para el documento: " + tdoRef + "-" + QString::number(referencia))
                                  .left(100))
            .bind("suma", suma)
            .bind("mon", gs_mon_codigo.trimmed())
            .bind("usr", gs_usr_codigo)
            .bind("ven", primera.str("ven_codigo").trimmed())
            .bind("hoy", QDate::currentDate())
            .bind("hora", hora())
            .exec();
        paso(trasPaso, "nota");
        for (const db::Row& r : abiertas) {
            db::Query l(c);
            l.sql("insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,")
                .sql("       dcc_item, dcc_fecha, dcc_monto, tdo_codigo_referencia, cxc_codigo_referencia,")
                .sql("       pag_codigo_referencia, dcc_cargo, dcc_balance_actual, dcc_monto_pendiente,")
                .sql("       dcc_estado)")
                .sql("values (:cia, :loc, :tdo, :num, :item, :fecha, :monto, :tref, :cref, :pag, 0, 0,")
                .sql("        :monto, 'A')")
                .bind("cia", gs_cia_codigo)
                .bind("loc", gs_loc_codigo)
                .bind("tdo", tdoNc)
                .bind("num", nc)
                .bind("item", r.integer("cxc_item"))
                .bind("fecha", fecha)
                .bind("monto", r.dbl("cxc_balance"))
                .bind("tref", tdoRef)
                .bind("cref", referencia)
                .bind("pag", r.str("pag_codigo").trimmed())
                .exec();
        }
        paso(trasPaso, "lineas");
        // Runs after the note and its lines are written from the balances read earlier. The
        // condition repeats the threshold of that read, so the rows set to zero are those the note
        // lists, and smaller leftovers stay untouched.
        db::Query z(c);
        z.sql("update transacciones_cxc set cxc_balance = 0");
        claveCxc(z, tdoRef, referencia).sql("   and cxc_balance > :abierto").bind("abierto", kAbiertoFacturasCxc).exec();
        paso(trasPaso, "saldos");
    }

    // Header and instalments change state together. From here on a second posting finds nothing
    // pending, and a save of this document is refused by the alModificar hook.
    for (const auto& [tabla, columna] : {QPair<QString, QString>{"facturas_cxc", "fcc_estado"},
                                          QPair<QString, QString>{"facturas_cxc_detalle", "fcd_estado"}}) {
        db::Query u(c);
        u.sql("update " + tabla + " set " + columna + " = 'A'");
        claveFactura(u, tdo, numero).exec();
    }
    // The instalments written, and for an agreement the rows it replaced (the customer's own).
    ActualizarSaldoCliente(c, gs_cia_codigo, clt);
    paso(trasPaso, "estado");
    RegistrarProcesoEjecutado(c, "Actualizacion", tdo.trimmed(), QString::number(numero),
                              comentarioFactura(cab, nombreCliente(c, clt)), true);
    t.commit();
    return true;
}

// Rejects a batch in one transaction. A document that is no longer pending does not stop the
// others: it is skipped and returned as type and number, for the caller to report. An empty result
// means that every document given was rejected.
QStringList RechazarFacturasCxc(db::Connection& c, const QList<QPair<QString, qint64>>& documentos)
{
    QStringList noPendientes;
    db::Transaction t(c);
    for (const auto& [tdo, numero] : documentos) {
        db::Query h(c);
        h.sql("select * from facturas_cxc");
        // The state condition and the lock together keep a document from being rejected while
        // another workstation posts it: whichever gets the row second no longer finds it pending.
        claveFactura(h, tdo, numero).sql("   and fcc_estado = 'P'").sql(c.dialect().forUpdate()).open();
        if (h.isEmpty()) {
            noPendientes << tdo.trimmed() + "-" + QString::number(numero);
            continue;
        }
        // Only the states change. A pending document has not written receivable rows, so there are
        // no balances to undo and the customer's balance is not recalculated.
        for (const auto& [tabla, columna] : {QPair<QString, QString>{"facturas_cxc", "fcc_estado"},
                                              QPair<QString, QString>{"facturas_cxc_detalle", "fcd_estado"}}) {
            db::Query u(c);
            u.sql("update " + tabla + " set " + columna + " = 'R'");
            claveFactura(u, tdo, numero).exec();
        }
        RegistrarProcesoEjecutado(c, "Anulacion", tdo.trimmed(), QString::number(numero),
                                  comentarioFactura(h.row(), nombreCliente(c, h.str("clt_codigo"))), true);
    }
    t.commit();
    return noPendientes;
}
