/*
 * Checks, values, saves, reloads and prepares for printing the accounts-payable transactions held
 * in a TransaccionCxp. The type decides the path: a charge carries its own balance, while other
 * documents apply amounts to existing ones through their lines. GrabarTransaccionCxp first runs
 * VerificarTransaccionCxp, then gives the rows to a GrabadorDocumento whose hooks add the child
 * tables and may post; a rejected document takes a shorter path. LeerTransaccionCxp rebuilds the
 * same structure from the tables. Company and location come from the globals gs_cia_codigo and
 * gs_loc_codigo, which must be set before these calls.
 */
#include "payables/transaccionescxp.h"

#include <QHash>
#include <QTime>
#include <cmath>

#include "core/cambio.h"
#include "core/cuadrecontable.h"
#include "core/documents/ncfsuplidor.h"
#include "core/cuotasplan.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "fiscal/ncf.h"
#include "payables/cxp_filas.h"
#include "payables/cxp_reglas.h"
#include "payables/posteotransaccionescxp.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// The tables GrabadorDocumento writes by itself: header, lines and accounting lines, with their
// number and item columns. The instalments and the breakdown are not among them, so the save
// writes those through reescribir.
const TablasDocumento kTablasTransaccionCxp{"transacciones_cxp", "cxp_codigo",
                                            "transacciones_cxp_detalle", "dcp_item",
                                            "transacciones_cxp_det_contable", "tdc_item"};

bool esS(const db::Row& r, const QString& col)
{
    return r.flag(col);
}

// Shared by the three queries that look up documents to refer to. A query feeding it must select
// these seven columns under these names.
ReferenciaCxp referenciaTransaccion(const db::Row& r)
{
    ReferenciaCxp f;
    f.tdo_codigo = r.str("tdo_codigo").trimmed();
    f.cxp_codigo = r.integer("cxp_codigo");
    f.pag_codigo = r.str("pag_codigo").trimmed();
    f.vence = r.date("cxp_fecha_vence");
    f.referencia = r.str("cxp_referencia").trimmed();
    f.balance = num::redondearMonto(r.dbl("cxp_balance"));
    f.ncf = r.str("cxp_ncf").trimmed();
    return f;
}

// The document's rows of a child table, item by item, from 1; the surplus goes.
void reescribir(db::Connection& c, const QString& tabla, const QString& item,
                const ClaveDocumento& k, const QList<CamposFila>& filas)
{
    ReescribirFilasDocumento(c, tabla, "cxp_codigo", item, k, filas);
}

// Gives the payment form written on a cash-desk movement. A company without a parameters row gives
// an empty code, and the movement is written with it.
QString parametroFormaPago(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_fpa_codigo from parametros_fac where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("par_fpa_codigo").trimmed().toUpper();
}

// The rows written for a document that was rejected: only what a rejected one may still
// change (its accounting lines and breakdown), as the stored document stays as it is.
QList<CamposFila> filasContables(const TransaccionCxp& t)
{
    // Two passes: the first checks and totals the lines, the second builds rows, so a refused
    // document yields none. Totals are kept in cents because doubles drift: 0.10 + 0.20 is not
    // exactly 0.30, whereas 10 + 20 is 30.
    cuadre::Suma suma;
    for (const LineaContableCxp& l : t.contables) {
        // Every line with an amount is written, so it needs its account: left out, the stored
        // detail would not balance.
        if (l.cat_codigo.trimmed().isEmpty() &&
            (cuadre::Centavos(l.debito) != 0 || cuadre::Centavos(l.credito) != 0))
            throw Rechazo(QStringLiteral("Cuenta no encontrada en el catalogo."));
        suma.debitos += cuadre::Centavos(l.debito);
        suma.creditos += cuadre::Centavos(l.credito);
    }
    // Exigir has to throw on a difference, since nothing is returned to test. After it debits
    // equal credits, which is why looking at the debits alone is enough below.
    cuadre::Exigir(suma, kCxpNoBalanceado);
    QList<CamposFila> filas;
    if (suma.debitos == 0) return filas;  // nothing to post: the stored lines go
    for (const LineaContableCxp& l : t.contables) {
        // A line without an account that gets this far has zero on both sides, as the first pass
        // refused the others; dropping it cannot upset the balance.
        if (l.cat_codigo.trimmed().isEmpty()) continue;
        filas.append({{"tdc_fecha", t.fecha},
                      {"cat_codigo", l.cat_codigo.trimmed()},
                      {"cco_codigo", l.cco_codigo.trimmed()},
                      {"tdc_debito", num::redondearMonto(l.debito)},
                      {"tdc_credito", num::redondearMonto(l.credito)},
                      {"tdc_estado", kCxpPendiente}});
    }
    return filas;
}

QList<CamposFila> filasDesglose(const TransaccionCxp& t)
{
    QList<CamposFila> filas;
    for (const DesgloseTransaccionCxp& d : t.desglose) {
        // The description decides whether a line exists: without one it is not written, whatever
        // its quantity or cost.
        if (d.descripcion.trimmed().isEmpty()) continue;
        filas.append({{"tcd_descripcion", d.descripcion.trimmed()},
                      {"tcd_cantidad", d.cantidad},
                      {"tcd_costo", num::redondearMonto(d.costo)},
                      {"tcd_subtotal", num::redondearMonto(d.subtotal)},
                      {"tcd_estado", kCxpPendiente}});
    }
    return filas;
}

void escribirCaja(db::Connection& c, const ClaveDocumento& k, const TransaccionCxp& t,
                  const QString& nombreSuplidor)
{
    // The desk is read for its current shift. When it is not found the movement is still written,
    // with an empty shift.
    const std::optional<Caja> caja = LeerCaja(c, k.cia_codigo, k.loc_codigo, t.caj_codigo.trimmed());
    MovimientoCaja m;
    m.ccd_item = 1;
    m.caj_codigo = t.caj_codigo.trimmed();
    m.fpa_codigo = parametroFormaPago(c);
    m.usr_codigo = gs_usr_codigo;
    m.trs_fecha = t.fecha;
    m.trs_monto = num::redondearMonto(t.neto);
    // The amount is in the document's currency, so the count by currency must say which.
    m.mon_codigo = t.mon_codigo.trimmed().isEmpty() ? gs_mon_codigo : t.mon_codigo.trimmed();
    m.ccd_turno = caja ? caja->caj_turno.trimmed() : QString();
    m.cliente_suplidor_beneficiario = nombreSuplidor;
    // A row of a shift already closed keeps its desk, date, state and shift.
    EscribirMovimientosCaja(c, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero}, {m},
                            FilaExistente::Conservar);
}

// What a reclassification's instalments add up to once saved: those typed when a count is
// given, else those stored with it (the save leaves them).
double cuotasReclasificacion(db::Connection& c, const TransaccionCxp& t)
{
    // Must follow the same rule as the save, which writes instalments above zero and only when a
    // count is given. Otherwise VerificarTransaccionCxp would compare the applied amount with a
    // sum that is not the one stored.
    qint64 centavos = 0;
    if (t.cantidadCuotas > 0) {
        for (const CuotaReclasificacionCxp& q : t.reclasificacion)
            if (q.monto > 0) centavos += num::centavos(q.monto);
        return centavos / 100.0;
    }
    // A document not yet numbered has nothing stored, so without a count its instalments add up to
    // zero.
    if (t.numero <= 0) return 0;
    db::Query q(c);
    q.sql("select tcr_monto_cuota from transacciones_cxp_rec")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", t.tdo_codigo.trimmed().toUpper())
        .bind("cxp", t.numero)
        .open();
    for (const db::Row& f : q.rows()) centavos += num::centavos(f.dbl("tcr_monto_cuota"));
    return centavos / 100.0;
}

}  // namespace

// Reads the document type that steers nearly everything here. The code is trimmed and upper-cased
// before the search, and an unknown type gives nullopt, which callers handle in different ways:
// the check refuses it, the proposal of accounting lines returns none.
std::optional<TipoTransaccionCxp> LeerTipoTransaccionCxp(db::Connection& c,
                                                         const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select * from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .open();
    if (q.isEmpty()) return std::nullopt;
    const db::Row r = q.row();
    TipoTransaccionCxp t;
    t.tdo_codigo = r.str("tdo_codigo").trimmed();
    t.descripcion = r.str("tdo_descripcion").trimmed();
    t.tdo_tipo = r.str("tdo_tipo").trimmed().toUpper();
    t.debcre = r.str("tdo_debito_credito").trimmed().toUpper();
    t.afectaCxp = esS(r, "tdo_afecta_cxp");
    t.emiteNcf = esS(r, "tdo_ind_ncf");
    // The sequence code is kept only for a type that issues its own receipt number. An issuing
    // type with this left empty is refused by VerificarTransaccionCxp.
    t.ncf_codigo = t.emiteNcf ? r.str("ncf_codigo").trimmed() : QString();
    t.reclasificacion = esS(r, "tdo_ind_reclasificacion");
    // Numbering is automatic unless the column says N, so a blank also counts as automatic. With
    // N, the save refuses a document that has no number typed.
    t.secuenciaAuto = r.str("tdo_secuencia_auto").trimmed().toUpper() != "N";
    t.cuadreCaja = esS(r, "tdo_ind_cuadre_caja");
    // This flag makes GrabarTransaccionCxp post the document within the save itself.
    t.actualizarAlGrabar = esS(r, "tdo_autorizar");
    t.afectaPagares = esS(r, "tdo_afecta_pagares");
    t.cat_codigo = r.str("cat_codigo").trimmed();
    return t;
}

// Gives the supplier data used for the accounting lines, the tax and the cash-desk row. An account
// left blank comes back as an empty string, and both the proposal and the check of the supplier's
// line then skip that line.
std::optional<SuplidorTransaccionCxp> LeerSuplidorTransaccionCxp(db::Connection& c,
                                                                 const QString& sup_codigo)
{
    db::Query q(c);
    q.sql("select * from suplidores where cia_codigo = :cia and sup_codigo = :sup")
        .bind("cia", gs_cia_codigo)
        .bind("sup", sup_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    const db::Row r = q.row();
    SuplidorTransaccionCxp s;
    s.sup_codigo = r.str("sup_codigo").trimmed();
    s.nombre = r.str("sup_nombre").trimmed();
    s.direccion = r.str("sup_direccion").trimmed();
    s.telefono = r.str("sup_telefono").trimmed();
    s.tsu_codigo = r.str("tsu_codigo").trimmed();
    s.cat_codigo = r.str("cat_codigo").trimmed();
    s.itbis = esS(r, "sup_ind_itbis");
    s.informal = esS(r, "sup_ind_informal");
    return s;
}

// Tells two cases apart: nullopt when the supplier type does not exist, and an empty string when
// it exists without a currency.
std::optional<QString> MonedaTipoSuplidor(db::Connection& c, const QString& tsu_codigo)
{
    db::Query q(c);
    q.sql("select mon_codigo from tipos_suplidores where cia_codigo = :cia and tsu_codigo = :tsu")
        .bind("cia", gs_cia_codigo)
        .bind("tsu", tsu_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.str("mon_codigo").trimmed();
}

// A column name cannot be bound like a value, so it is joined into the text; the two callers below
// pass fixed names. A company without a parameters row and a blank column both give an empty
// string, which the callers take as no account.
QString CuentaParametroContable(db::Connection& c, const QString& columna)
{
    db::Query q(c);
    q.sql("select " + columna + " as cat from parametros_con where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("cat").trimmed();
}

QString CuentaItbisPagado(db::Connection& c)
{
    return CuentaParametroContable(c, QStringLiteral("cat_itbis_pagado"));
}

QString CuentaDiferenciaCambio(db::Connection& c)
{
    return CuentaParametroContable(c, QStringLiteral("cat_diferencia_prima"));
}

// Takes the tax out of a net that already includes it. With a net of 1,180 and a rate of 18, the
// base is 1,180 / 1.18 = 1,000 and the tax 180. For a type that is not a charge, or a supplier not
// marked for the tax, the default result is returned untouched. An informal supplier marks the tax
// as withheld.
ItbisTransaccionCxp CalcularItbisTransaccionCxp(const TipoTransaccionCxp& tipo,
                                                const SuplidorTransaccionCxp& suplidor,
                                                double neto, double tasaItbis)
{
    ItbisTransaccionCxp r;
    if (!tipo.cargo() || !suplidor.itbis) return r;
    const double base = neto / (tasaItbis / 100.0 + 1.0);
    r.calculado = true;
    r.itbis = num::redondearMonto(neto - base);
    r.retenido = suplidor.informal;
    return r;
}

// Works in four steps: the lines in the document's currency, their conversion at the rate, the
// rounding cent, and last the supplier's line replaced by what the settled documents were booked
// at. An empty account leaves its line out, so the result may not balance; filasContables refuses
// that at saving.
QList<LineaContableCxp> ProponerContablesCxp(const TipoTransaccionCxp& tipo,
                                             const QString& catSuplidor,
                                             const QString& catItbisPagado, double neto,
                                             double itbis, double tasa, const QString& catCaja,
                                             std::optional<double> pesosSuplidor,
                                             const QString& catDiferencia)
{
    neto = num::redondearMonto(neto);
    itbis = num::redondearMonto(itbis);
    // Written so that zero, a negative rate and a not-a-number all fall back to 1.
    if (!(tasa > 0)) tasa = 1;
    QList<LineaContableCxp> r;
    // Position of the supplier's line, or -1 when the supplier has no account. Later steps find
    // the line by it, so lines may be appended after this one but not inserted before it.
    qsizetype suplidor = -1;
    auto lineaSuplidor = [&](double debito, double credito) {
        suplidor = r.size();
        r.append({catSuplidor, {}, debito, credito});
    };
    // A debit type owes the supplier more. A net of 1,180 with tax of 180 gives debits of 1,000
    // and 180 against a credit of 1,180. The first debit is lowered by the tax even if the tax
    // line is then left out for want of an account.
    if (tipo.debcre == "D") {
        if (!tipo.cat_codigo.isEmpty())
            r.append({tipo.cat_codigo, {}, num::redondearMonto(neto - itbis), 0});
        if (!catItbisPagado.isEmpty() && itbis > 0 && tipo.cargo())
            r.append({catItbisPagado, {}, itbis, 0});
        if (!catSuplidor.isEmpty()) lineaSuplidor(0, neto);
    } else {
        // The money of a payment from a desk leaves the desk.
        const QString contrapartida =
            tipo.cuadreCaja && !catCaja.trimmed().isEmpty() ? catCaja.trimmed() : tipo.cat_codigo;
        // In the other direction the supplier is debited for the whole net and the counterpart
        // credited; the tax plays no part.
        if (!catSuplidor.isEmpty()) lineaSuplidor(neto, 0);
        if (!contrapartida.isEmpty()) r.append({contrapartida, {}, 0, neto});
    }
    // Booked in the company's currency: each amount at the document's rate, to the cent. The
    // supplier is owed the net at the rate, as every other payable is booked; when the lines
    // balance in the document's currency the largest of the other lines takes what rounding each
    // to the cent left (the supplier's only when it stands alone).
    QList<CamposFila> filas, otras;
    // The balance in the document's own currency, in cents. It tells a mere rounding gap from
    // lines that never balanced, such as those missing an account.
    qint64 enMoneda = 0;
    for (const LineaContableCxp& l : r) {
        filas.append({{"tdc_debito", cambio::Pesos(l.debito, tasa)},
                      {"tdc_credito", cambio::Pesos(l.credito, tasa)}});
        otras.append(filas.last());
        enMoneda += num::centavos(l.debito) - num::centavos(l.credito);
    }
    // The supplier's line is taken out so that it cannot be chosen as the largest, and the index
    // found in the shorter list is then moved back. With the supplier first and one counterpart,
    // the counterpart is 0 in the short list and 1 in the full one.
    if (suplidor >= 0) otras.removeAt(suplidor);
    qsizetype resto = cuadre::LineaMayor(otras);
    if (resto >= 0 && suplidor >= 0 && resto >= suplidor) ++resto;
    // Net 10.01 with tax 1.53 at a rate of 58.35 gives debits of 494.81 and 89.28, together
    // 584.09, against a credit of 584.08. The line of 494.81 takes the cent and becomes 494.80.
    // Half the number of lines matches the largest gap rounding can leave, as a line is off by
    // half a cent at most.
    if (enMoneda == 0)
        cuadre::Asignar(filas, resto >= 0 ? resto : suplidor, static_cast<qint64>(filas.size() / 2));
    // Copies the amounts back by position: the debit was put first and the credit second when the
    // rows were built above.
    for (qsizetype i = 0; i < r.size(); ++i) {
        r[i].debito = filas.at(i).at(0).second.toDouble();
        r[i].credito = filas.at(i).at(1).second.toDouble();
    }
    // A document that settles or raises others moves the supplier's account by what those were
    // booked at: the difference with its own net at its rate is an exchange difference, on the
    // other side of the supplier's line.
    if (pesosSuplidor && suplidor >= 0) {
        LineaContableCxp& l = r[suplidor];
        const bool alDebito = l.debito > 0;
        const double antes = alDebito ? l.debito : l.credito;
        const double diferencia = cambio::Diferencia(*pesosSuplidor, antes);
        (alDebito ? l.debito : l.credito) = num::redondearMonto(*pesosSuplidor);
        // Without an exchange account the difference gets no line and the proposal stays
        // unbalanced; VerificarTransaccionCxp refuses such a document and names the cause.
        if (!num::esCero(diferencia) && !catDiferencia.trimmed().isEmpty()) {
            // A payment of 100 at 60 credits 6,000. If what it settles was booked at 5,800, the
            // supplier's debit drops from 6,000 to 5,800 and the missing 200 goes to the exchange
            // account as a debit. Had it been booked at 6,100, the extra 100 would be a credit.
            const bool debito = alDebito ? diferencia < 0 : diferencia > 0;
            r.append({catDiferencia.trimmed(), {}, debito ? std::abs(diferencia) : 0,
                      debito ? 0 : std::abs(diferencia)});
        }
    }
    return r;
}

// Values the lines twice, in the document's currency and in the company's, using the rate and
// balance of the documents they name. A charge applies to nothing and gets zeros. A referenced
// document that cannot be valued throws Rechazo, which VerificarTransaccionCxp turns into a
// refusal on the lines but ProponerContablesTransaccionCxp lets through.
ValorAplicacionesCxp ValorarAplicacionesCxp(db::Connection& c, const TransaccionCxp& t)
{
    ValorAplicacionesCxp v;
    const auto tipo = LeerTipoTransaccionCxp(c, t.tdo_codigo);
    const bool credito = !tipo || tipo->credito();
    qint64 pesos = 0;
    // One object serves the whole loop, and its key is type and number without the instalment, so
    // lines that name the same document are valued with knowledge of one another.
    cambio::Aplicaciones aplicaciones(t.mon_codigo, t.mon_tasa, gs_mon_codigo);
    for (const AplicacionTransaccionCxp& l : t.lineas) {
        const double monto = num::redondearMonto(l.monto);
        if (!(monto > 0) || (tipo && tipo->cargo())) {
            // A skipped line still adds a zero, which keeps enDocumento in step with t.lineas; the
            // check reads both by the same index.
            v.enDocumento << 0.0;
            continue;
        }
        const FilaReferenciadaCxp ref{l.tdo_referencia, l.cxp_referencia, l.pag_referencia,
                                      t.sup_codigo};
        const SaldoFilaCxp fila = LeerSaldoFilaCxp(c, ref);
        // A debit document raises what it names.
        const auto valor = aplicaciones.Aplicar(
            l.tdo_referencia.trimmed().toUpper() + "|" + QString::number(l.cxp_referencia),
            fila.mon_codigo, fila.mon_tasa, fila.balanceDocumento, credito ? monto : -monto);
        if (!valor)
            throw Rechazo(cambio::TextoDocumentoSinTasa(l.tdo_referencia, l.cxp_referencia));
        // A debit document passed its amount as negative, so the sign is turned back here and the
        // totals come out positive for both kinds. Company-currency amounts are added in cents to
        // keep the sum exact.
        pesos += num::centavos(credito ? valor->pesos : -valor->pesos);
        const double enDocumento = credito ? valor->enMoneda : -valor->enMoneda;
        v.aplicado += enDocumento;
        v.enDocumento << enDocumento;
    }
    v.pesos = pesos / 100.0;
    return v;
}

// Gathers from the database what ProponerContablesCxp needs and leaves the arithmetic to it. An
// unknown type or supplier gives an empty list rather than an error, so it can be called on a
// half-filled document.
QList<LineaContableCxp> ProponerContablesTransaccionCxp(db::Connection& c, const TransaccionCxp& t)
{
    const auto tipo = LeerTipoTransaccionCxp(c, t.tdo_codigo);
    const auto s = LeerSuplidorTransaccionCxp(c, t.sup_codigo);
    if (!tipo || !s) return {};
    // A cash payment credits the desk's own account.
    QString catCaja;
    if (tipo->cuadreCaja && !t.caj_codigo.trimmed().isEmpty())
        if (const auto caja = LeerCaja(c, gs_cia_codigo, gs_loc_codigo, t.caj_codigo))
            catCaja = caja->cat_codigo;
    // Left unset until some line has an amount. Unset means the supplier's line stays at the net
    // times the rate; a zero here would instead wipe that line and book the whole net as an
    // exchange difference.
    std::optional<double> pesos;
    if (!tipo->cargo()) {
        bool conLineas = false;
        for (const AplicacionTransaccionCxp& l : t.lineas) conLineas = conLineas || l.monto > 0;
        if (conLineas) pesos = ValorarAplicacionesCxp(c, t).pesos;
    }
    return ProponerContablesCxp(*tipo, s->cat_codigo, CuentaItbisPagado(c), t.neto, t.itbis,
                                t.mon_tasa, catCaja, pesos, CuentaDiferenciaCambio(c));
}

// Returns the message to show, or an empty string when the account can be used. The description is
// cleared first, so a refused code does not keep the text of the one before it.
QString ValidarCuentaLineaCxp(db::Connection& c, const QString& cat_codigo, QString& descripcion)
{
    descripcion.clear();
    db::Query q(c);
    q.sql("select cat_descripcion, cat_tipo from catalogo_cuentas")
        .sql(" where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat_codigo.trimmed())
        .open();
    if (q.isEmpty()) return QStringLiteral("Cuenta no encontrada en el catalogo.");
    if (q.str("cat_tipo").trimmed().toUpper() != "D")
        return QStringLiteral("Esta Cuenta no es tipo detalle.");
    descripcion = q.str("cat_descripcion").trimmed();
    return {};
}

bool ExisteCentroCostoCxp(db::Connection& c, const QString& cco_codigo)
{
    db::Query q(c);
    q.sql("select 1 as hay from centros_costos where cia_codigo = :cia and cco_codigo = :cco")
        .bind("cia", gs_cia_codigo)
        .bind("cco", cco_codigo.trimmed())
        .open();
    return !q.isEmpty();
}

bool LineaContableValida(double debito, double credito)
{
    // Exactly one side may carry an amount: 100 and 0 passes, while 0 and 0 or 100 and 100 do not.
    return num::esCero(debito) != num::esCero(credito);
}

// Due dates advance by 30 days, not by calendar month: from 15 January the first falls on 14
// February and the second on 16 March in a common year. The amounts come from MontosCuotas, read
// by position, so it must return n of them.
QList<CuotaReclasificacionCxp> CuotasReclasificacionCxp(const QString& referenciaTransaccion,
                                                        const QDate& fecha, double neto, int n)
{
    QList<CuotaReclasificacionCxp> r;
    const QList<double> montos = MontosCuotas(neto, n);
    for (int i = 1; i <= n; ++i)
        r.append({referenciaTransaccion, fecha, QString::number(i), fecha.addDays(30 * i), montos.at(i - 1)});
    return r;
}

// Lists what a payment or credit can be applied to: rows with a balance, of debit types that
// affect accounts payable, in the current location. The result is by stored row, so a document
// held in instalments appears once for each instalment still open.
QList<ReferenciaCxp> DocumentosPendientesCxp(db::Connection& c, const QString& sup_codigo)
{
    db::Query q(c);
    q.sql("select cxp.tdo_codigo, cxp.cxp_codigo, cxp.pag_codigo, cxp.cxp_fecha_vence,")
        .sql("       cxp.cxp_referencia, cxp.cxp_balance, cxp.cxp_ncf")
        .sql("  from transacciones_cxp cxp")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxp.cia_codigo")
        .sql("                           and tdo.tdo_codigo = cxp.tdo_codigo")
        .sql(" where cxp.cia_codigo = :cia and cxp.loc_codigo = :loc")
        .sql("   and cxp.sup_codigo = :sup")
        .sql("   and " + CondicionCxpConBalance("cxp"))
        .sql("   and tdo.tdo_debito_credito = 'D'")
        .sql("   and tdo.tdo_afecta_cxp = 'S'")
        .sql(" order by cxp.tdo_codigo, cxp.cxp_codigo, cxp.cxp_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("sup", sup_codigo.trimmed())
        .open();
    QList<ReferenciaCxp> r;
    for (const db::Row& f : q.rows()) r.append(referenciaTransaccion(f));
    return r;
}

// An empty string means the type can be referred to; otherwise the text says why not.
QString ValidarTipoReferenciaCxp(db::Connection& c, const QString& tdo_codigo)
{
    const auto t = LeerTipoTransaccionCxp(c, tdo_codigo);
    if (!t) return kCxpDocumentoNoEncontrado;
    if (!t->afectaCxp) return QStringLiteral("Este documento no afecta CXP. Por favor verifique.");
    return {};
}

// The supplier and the location are part of the search, so a document of another supplier reads as
// not found. For one stored in instalments only the row with the lowest item is returned, and the
// balance is that row's alone.
std::optional<ReferenciaCxp> LeerDocumentoReferenciaCxp(db::Connection& c,
                                                        const QString& tdo_codigo,
                                                        qint64 cxp_codigo,
                                                        const QString& sup_codigo)
{
    db::Query q(c);
    q.sql("select tdo_codigo, cxp_codigo, pag_codigo, cxp_fecha_vence, cxp_referencia,")
        .sql("       cxp_balance, cxp_ncf")
        .sql("  from transacciones_cxp")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and cxp_codigo = :cxp and sup_codigo = :sup")
        .sql(" order by cxp_item")
        .sql(" limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("cxp", cxp_codigo)
        .bind("sup", sup_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return referenciaTransaccion(q.row());
}

// Unlike the search above, this one names the instalment and looks in all locations of the
// company, without asking for the supplier. If several locations hold the same instalment, the
// lowest location code wins.
std::optional<CuotaReferenciaCxp> LeerCuotaReferenciaCxp(db::Connection& c,
                                                         const QString& tdo_codigo,
                                                         qint64 cxp_codigo,
                                                         const QString& pag_codigo)
{
    db::Query q(c);
    q.sql("select cxp.tdo_codigo, cxp.cxp_codigo, cxp.pag_codigo, cxp.cxp_fecha_vence,")
        .sql("       cxp.cxp_referencia, cxp.cxp_balance, cxp.cxp_ncf, tdo.tdo_afecta_pagares")
        .sql("  from transacciones_cxp cxp")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxp.cia_codigo")
        .sql("                           and tdo.tdo_codigo = cxp.tdo_codigo")
        .sql(" where cxp.cia_codigo = :cia")
        .sql("   and cxp.tdo_codigo = :tdo and cxp.cxp_codigo = :cxp")
        .sql("   and cxp.pag_codigo = :pag")
        .sql(" order by cxp.loc_codigo, cxp.cxp_item")
        .sql(" limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("cxp", cxp_codigo)
        .bind("pag", pag_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return CuotaReferenciaCxp{referenciaTransaccion(q.row()), q.row().flag("tdo_afecta_pagares")};
}

// Only a credit needs something left to settle. A debit document raises the one it names, so a
// balance of zero is accepted for it.
QString ValidarDocumentoReferenciaCxp(const std::optional<ReferenciaCxp>& r, bool credito)
{
    if (!r) return kCxpTransaccionNoDefinida;
    if (credito && !(r->balance > 0)) return kCxpSinBalance;
    return {};
}

bool MontoAplicadoValido(double aplicado, double neto)
{
    // Applying the full net is allowed, applying nothing is not: against a net of 100, both 0.01
    // and 100.00 pass, while 0 and 100.01 fail.
    return aplicado > 0 && num::compararMontos(aplicado, neto) <= 0;
}

// Returns the first refusal found, with the field to go to, or nullopt when the document can be
// saved. The order matters: the type is settled before it is used, and the rate is known to be
// positive before amounts are converted with it. Nothing is written here.
std::optional<RechazoTransaccionCxp> VerificarTransaccionCxp(db::Connection& c,
                                                            const TransaccionCxp& t)
{
    using C = CampoTransaccionCxp;
    const auto tipo = LeerTipoTransaccionCxp(c, t.tdo_codigo);
    if (t.tdo_codigo.trimmed().isEmpty() || !tipo)
        return RechazoTransaccionCxp{"Debe especificar un tipo de documento.", C::Tipo};
    if (!t.fecha.isValid()) return RechazoTransaccionCxp{"Debe especificar una fecha.", C::Fecha};
    if (t.sup_codigo.trimmed().isEmpty())
        return RechazoTransaccionCxp{"Debe especificar un suplidor.", C::Suplidor};
    // Only a charge is a debt of its own, so only a charge must bring a due date and a reference.
    if (tipo->cargo()) {
        if (!t.vence.isValid())
            return RechazoTransaccionCxp{"Debe especificar una fecha de vencimiento.", C::Vence};
        if (t.referencia.trimmed().isEmpty())
            return RechazoTransaccionCxp{"Debe especificar una referencia.", C::Referencia};
    }
    if (t.mon_codigo.trimmed().isEmpty())
        return RechazoTransaccionCxp{"Debe especificar una moneda.", C::Moneda};
    if (!(t.mon_tasa > 0)) return RechazoTransaccionCxp{"Debe especificar una tasa.", C::Tasa};
    if (tipo->cuadreCaja && t.caj_codigo.trimmed().isEmpty())
        return RechazoTransaccionCxp{"Debe especificar una caja.", C::Caja};
    if (tipo->emiteNcf && tipo->ncf_codigo.isEmpty())
        return RechazoTransaccionCxp{"Error buscando el NCF.", C::Tipo};
    // The supplier's own receipt, typed: one document per supplier and NCF.
    if (!(tipo->emiteNcf && !tipo->ncf_codigo.isEmpty()))
        if (const auto otro = DocumentoConNcfSuplidor(
                c, {.ncf = t.ncf,
                    .sup_codigo = t.sup_codigo,
                    .origen = OrigenNcfSuplidor::TransaccionCxp,
                    .loc_codigo = gs_loc_codigo,
                    .tdo_codigo = t.tdo_codigo.trimmed().toUpper(),
                    .numero = t.numero}))
            return RechazoTransaccionCxp{RechazoNcfSuplidor(t.ncf, *otro), C::Suplidor};
    // For a charge this value is taken as the caller gives it, and the caller must have set it at
    // least equal to the net, as LeerTransaccionCxp does. For other types it is worked out again
    // from the lines.
    double aplicado = t.aplicado;
    ValorAplicacionesCxp valor;
    if (!tipo->cargo()) {
        for (const AplicacionTransaccionCxp& l : t.lineas)
            // An amount with no document to apply it to cannot be saved.
            if (l.monto > 0 && (l.tdo_referencia.trimmed().isEmpty() || l.cxp_referencia <= 0))
                return RechazoTransaccionCxp{"Debe especificar un numero.", C::Lineas};
        // Each line taken into the document's currency at what its document was booked at.
        try {
            valor = ValorarAplicacionesCxp(c, t);
        } catch (const Rechazo& e) {
            return RechazoTransaccionCxp{e.text(), C::Lineas};
        }
        aplicado = num::redondearMonto(valor.aplicado);
        // The sign is tested on the typed amount because the valuation turns negative lines into
        // zero. The upper limit is tested on the converted amount, as a line may be in another
        // currency than the net.
        for (qsizetype i = 0; i < t.lineas.size(); ++i)
            // What the grid refuses on the cell: an amount below zero or above the net.
            if (num::centavos(t.lineas.at(i).monto) < 0 ||
                num::compararMontos(valor.enDocumento.value(i), t.neto) > 0)
                return RechazoTransaccionCxp{kCxpMontoAplicadoNoValido, C::Lineas};
    }
    // Together with the next check this makes net and applied amount equal when lines apply to
    // other documents. With a net of 1,000, lines of 600 and 300 stop here, and lines of 600 and
    // 600 stop below.
    if (num::compararMontos(t.neto, aplicado) > 0)
        return RechazoTransaccionCxp{"Verifique el balance pendiente en el neto a aplicar.",
                                     C::Neto};
    // Lines that each fit the net but pass it together: the ledger would book the net and the
    // rows move by the lines.
    if (!tipo->cargo() && num::compararMontos(aplicado, t.neto) > 0)
        return RechazoTransaccionCxp{kCxpAplicadoMayorNeto, C::Neto};
    // Net and applied amount can agree at zero and pass the checks above, so an empty document is
    // caught here.
    if (!(num::redondearMonto(t.neto + aplicado) > 0))
        return RechazoTransaccionCxp{"Debe afectar por lo menos una factura.", C::Lineas};
    // A rejected document keeps its instalments as they are.
    if (tipo->reclasificacion && !tipo->cargo() && t.estado != kCxpRechazado &&
        num::centavos(cuotasReclasificacion(c, t)) != num::centavos(aplicado))
        return RechazoTransaccionCxp{kCxpCuotasDiferentes, C::Cuotas};
    // What the lines settle at other rates than the document's is an exchange difference, which
    // needs its account.
    const double alaTasa = cambio::Pesos(num::redondearMonto(t.neto), t.mon_tasa);
    // For example, a net of 100 at 60 is 6,000; if the lines are valued at 5,800, the 200 left
    // over has nowhere to go without this account, and the accounting lines could not balance.
    if (!tipo->cargo() && !num::esCero(cambio::Diferencia(valor.pesos, alaTasa)) &&
        CuentaDiferenciaCambio(c).isEmpty())
        return RechazoTransaccionCxp{cambio::kSinCuentaDiferencia, C::Contables};
    // Lines proposed before the rate was typed would book the net in the wrong currency; the
    // supplier's line of a document that applies to others is what those were booked at.
    const auto suplidor = LeerSuplidorTransaccionCxp(c, t.sup_codigo);
    if (suplidor && !suplidor->cat_codigo.isEmpty()) {
        // The account may appear on several lines, so they are added before comparing. If it
        // appears on none, the check does not apply.
        bool hay = false;
        qint64 linea = 0;
        for (const LineaContableCxp& l : t.contables) {
            if (l.cat_codigo.trimmed() != suplidor->cat_codigo) continue;
            hay = true;
            const qint64 d = num::centavos(l.debito), k = num::centavos(l.credito);
            // Counted on the side where the supplier belongs: debit less credit for a credit type,
            // the reverse for a debit one. A line typed on the wrong side comes out negative and
            // cannot match.
            linea += tipo->credito() ? d - k : k - d;
        }
        // A charge of 100 at a rate of 60 expects 6,000. Lines proposed while the rate was still 1
        // hold 100 and are refused.
        const qint64 esperado = num::centavos(tipo->cargo() ? alaTasa : valor.pesos);
        if (hay && linea != esperado)
            return RechazoTransaccionCxp{MensajeLineaSuplidorCxp(linea / 100.0, esperado / 100.0),
                                         C::Contables};
    }
    return std::nullopt;
}

QString MensajeLineaSuplidorCxp(double linea, double netoALaTasa)
{
    return "La línea del suplidor en el detalle contable (" + num::formatearMonto(linea) +
           ") difiere del neto a la tasa (" + num::formatearMonto(netoALaTasa) + ").";
}

// On success the number and the receipt number are written back into t; on failure neither is, so
// the caller can correct the document and try again. A refusal by the check is shown to the user
// here and also returned with its field. trasPaso, when given, is called as the save passes its
// steps.
ResultadoGrabarCxp GrabarTransaccionCxp(db::Connection& c, TransaccionCxp& t,
                                        const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    ResultadoGrabarCxp r;
    r.rechazo = VerificarTransaccionCxp(c, t);
    if (r.rechazo) {
        ui::mostrarError(r.rechazo->mensaje);
        r.error = r.rechazo->mensaje;
        return r;
    }
    // The check has just refused unknown types, so the result is dereferenced without a test.
    const TipoTransaccionCxp tipo = *LeerTipoTransaccionCxp(c, t.tdo_codigo);
    const auto suplidor = LeerSuplidorTransaccionCxp(c, t.sup_codigo);
    const QString nombreSuplidor = suplidor ? suplidor->nombre : QString();
    // The rejected state counts only for a document that already has a number; otherwise it is
    // saved by the normal path as a new one.
    const bool rechazado = t.estado == kCxpRechazado && t.numero > 0;

    if (rechazado) {
        // A rejected document keeps its header and lines: only its accounting lines, breakdown
        // and cash-desk row are written again.
        try {
            // This path does not use GrabadorDocumento, so it opens its own transaction. A failure
            // before the commit leaves the stored lines, breakdown and desk row as they were.
            // Reclassification instalments are not touched, which is why the check leaves them out
            // for rejected documents.
            db::Transaction tr(c);
            const ClaveDocumento k{gs_cia_codigo, gs_loc_codigo, tipo.tdo_codigo, t.numero};
            reescribir(c, "transacciones_cxp_det_contable", "tdc_item", k, filasContables(t));
            if (trasPaso) trasPaso(GrabadorDocumento::Paso::Contables);
            reescribir(c, "transacciones_cxp_desglose", "tcd_item", k, filasDesglose(t));
            if (tipo.cuadreCaja) escribirCaja(c, k, t, nombreSuplidor);
            if (trasPaso) trasPaso(GrabadorDocumento::Paso::Dependientes);
            tr.commit();
        } catch (const db::Error& e) {
            r.error = e.text();
            ui::mostrarError(kCxpProcesoCancelado + r.error);
            return r;
        }
        r.ok = true;
        return r;
    }

    if (t.numero > 0) {
        // The screen writes a document as one row; one stored in instalments is not its own.
        db::Query q(c);
        // A row with an item other than 1 shows that the document is held in several rows. The
        // save would set the whole net on a single row, so such a document is turned away before
        // anything is written.
        q.sql("select 1 as hay from transacciones_cxp")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxp_codigo = :cxp and cxp_item <> 1")
            .sql(" limit 1")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tipo.tdo_codigo)
            .bind("cxp", t.numero)
            .open();
        if (!q.isEmpty()) {
            r.error = kCxpNoSePuedeActualizar;
            ui::mostrarError(r.error);
            return r;
        }
    }

    // The hooks assigned below run inside grabar and hold references to local variables of this
    // function, so they are set before that call and must not outlive it.
    GrabadorDocumento g(kTablasTransaccionCxp);
    g.mensajeCancelado = kCxpProcesoCancelado;
    g.trasPaso = trasPaso;

    DocumentoAGrabar d;
    d.tdo_codigo = tipo.tdo_codigo;
    d.numero = t.numero;
    const double neto = num::redondearMonto(t.neto);
    // What the lines apply in this document's currency (checked against its net above).
    const double aplicado =
        tipo.cargo() ? 0.0 : num::redondearMonto(ValorarAplicacionesCxp(c, t).aplicado);
    d.encabezado = {{"sup_codigo", t.sup_codigo.trimmed()},
                    {"cxp_fecha", t.fecha},
                    {"cxp_concepto", t.concepto},
                    {"cxp_referencia", t.referencia.trimmed()}};
    // A charge starts fully owed: balance and original amount equal the net and nothing is paid.
    // These fields are also rewritten when an existing charge is changed, which would erase
    // payments already applied; alModificar below refuses that case.
    if (tipo.cargo()) {
        d.encabezado += CamposFila{{"cxp_fecha_vence", t.vence},
                                   {"cxp_balance", neto},
                                   {"cxp_monto_original", neto},
                                   {"cxp_monto_pagado", 0.0},
                                   {"cxp_itbis", num::redondearMonto(t.itbis)},
                                   {"cxp_itbis_retenido", num::redondearMonto(t.itbis_retenido)}};
    } else {
        // A document that applies to others is used up at once: original and paid amounts are both
        // what its lines apply, in its own currency, and no balance remains.
        d.encabezado += CamposFila{{"cxp_monto_original", aplicado},
                                   {"cxp_monto_pagado", aplicado},
                                   {"cxp_balance", 0.0}};
    }
    // Taken from the first line with an amount: with lines of 0 and 250 it is the second one's
    // number. The search ends there even if that line has no receipt number. A charge leaves the
    // field empty.
    QString ncfModificado;
    if (!tipo.cargo())
        for (const AplicacionTransaccionCxp& l : t.lineas)
            if (l.monto > 0) {
                ncfModificado = l.ncf.trimmed();
                break;
            }
    d.encabezado += CamposFila{{"mon_codigo", t.mon_codigo.trimmed()},
                               {"mon_tasa", t.mon_tasa},
                               {"ccg_codigo", t.ccg_codigo.trimmed()},
                               {"ncf_modificado", ncfModificado},
                               {"caj_codigo", t.caj_codigo.trimmed()}};
    // Kept apart from the other header fields because they belong to a new row only. Changing a
    // stored document must not set its state back to pending.
    d.encabezadoAlCrear = {{"cxp_item", 1}, {"cxp_estado", kCxpPendiente}};
    if (!tipo.cargo())
        for (const AplicacionTransaccionCxp& l : t.lineas) {
            if (!(l.monto > 0)) continue;
            // The amount is stored in the currency of the document it refers to, unlike the
            // header, which holds the converted total. Adding up dcp_monto therefore need not give
            // cxp_monto_original.
            d.lineas.append({{"dcp_fecha", t.fecha},
                             {"dcp_monto", num::redondearMonto(l.monto)},
                             {"dcp_monto_descuento", 0.0},
                             {"tdo_codigo_referencia", l.tdo_referencia.trimmed().toUpper()},
                             {"cxp_codigo_referencia", l.cxp_referencia},
                             {"pag_codigo_referencia", l.pag_referencia.trimmed()},
                             {"cxp_referencia", l.referencia},
                             {"dcp_balance_actual", num::redondearMonto(l.balance_actual)},
                             {"dcp_ncf", l.ncf.trimmed()},
                             {"dcp_estado", kCxpPendiente}});
        }

    // A posted document that a payment or note reached keeps what they moved: checked on the
    // stored row, held by the save, so none lands meanwhile.
    g.alModificar = [&](const db::Row& existente) {
        if (existente.str("cxp_estado").trimmed() == kCxpActualizado &&
            CxpConAplicaciones(c, tipo.tdo_codigo, t.numero))
            throw Rechazo(kCxpModificarConAplicaciones);
    };
    // Set by a hook during the save and read only after grabar has succeeded.
    bool actualizado = false;
    g.antesDeLineas = [&](db::Connection&, const ClaveDocumento& k) {
        // A type without automatic numbering needs its number from the user; the refusal comes
        // before the lines are written.
        if (k.numero <= 0 && !tipo.secuenciaAuto)
            throw Rechazo("Debe especificar un número de transacción.");
    };
    QString ncf = t.ncf.trimmed();
    g.completarEncabezado = [&](db::Connection& cx, const ClaveDocumento& k, bool existe,
                                CamposFila& encabezado) {
        // A receipt number is drawn only for a new document, so saving it again keeps the one it
        // has. It is drawn on the connection the hook receives, as part of the save. Types that do
        // not issue one keep what was typed.
        if (!existe && tipo.emiteNcf && !tipo.ncf_codigo.isEmpty())
            ncf = AsignarNCF(cx, k.loc_codigo, k.tdo_codigo, tipo.ncf_codigo, {}, {});
        encabezado.append({"cxp_ncf", ncf});
    };
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
        // With a count of zero the stored instalments stay as they are. cuotasReclasificacion
        // relies on this when it adds up the stored ones instead of the typed ones.
        if (!tipo.cargo() && t.cantidadCuotas > 0) {
            QList<CamposFila> filas;
            for (const CuotaReclasificacionCxp& q : t.reclasificacion) {
                if (!(q.monto > 0)) continue;
                filas.append({{"tcr_factura", q.factura},
                              {"tcr_numero_cuota", q.numero},
                              {"tcr_fecha", t.fecha},
                              {"tcr_fecha_vence", q.vence},
                              {"tcr_monto_cuota", num::redondearMonto(q.monto)},
                              {"tcr_estado", kCxpPendiente}});
            }
            reescribir(cx, "transacciones_cxp_rec", "tcr_item", k, filas);
        }
        // Written on every normal save: lines removed on the screen disappear from the table, and
        // an empty breakdown clears it.
        reescribir(cx, "transacciones_cxp_desglose", "tcd_item", k, filasDesglose(t));
        if (tipo.cuadreCaja) escribirCaja(cx, k, t, nombreSuplidor);
        // Posted in the save's own transaction, as the posting screen posts (a reclassification
        // with its instalments): a posting that fails leaves nothing stored.
        if (tipo.actualizarAlGrabar)
            actualizado =
                ActualizarDocumentoCxp(cx, k.tdo_codigo, k.numero) == PosteoCxp::Actualizado;
    };
    g.contables = [&](db::Connection&, const ClaveDocumento&) -> std::optional<QList<CamposFila>> {
        // The same rows as for a rejected document, with the same demands: accounts present and
        // debits equal to credits. An empty list is a valid answer and removes the stored lines.
        return filasContables(t);
    };
    if (!g.grabar(c, d)) {
        r.error = g.error();
        return r;
    }
    // For a new document the number was assigned during the save and comes back in d.
    t.numero = d.numero;
    t.ncf = ncf;
    r.ok = true;
    // ok with actualizado false means stored but not posted, either because the type does not post
    // on saving or because the posting gave another result.
    r.actualizado = actualizado;
    return r;
}

// Tells whether the whole document may be edited. A rejected one answers no, although
// GrabarTransaccionCxp still accepts new accounting lines and breakdown for it. Entries already
// generated, on the header or on the accounting lines, also close it.
bool TransaccionCxpGuardada::modificable() const
{
    if (estado == kCxpRechazado) return false;
    if (estado == kCxpActualizado && conAplicaciones) return false;
    if (entradaGenerada || contableGenerado) return false;
    return true;
}

// Rebuilds a document from the current location as the save left it. Only the row with the lowest
// item is taken as header. The result is nullopt when there is no such row, and also when a
// document that should apply to others has no lines.
std::optional<TransaccionCxpGuardada> LeerTransaccionCxp(db::Connection& c,
                                                         const QString& tdo_codigo,
                                                         qint64 numero)
{
    const auto tipo = LeerTipoTransaccionCxp(c, tdo_codigo);
    db::Query q(c);
    q.sql("select cxp.*, tdo.tdo_descripcion")
        .sql("  from transacciones_cxp cxp")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = cxp.cia_codigo")
        .sql("                                and tdo.tdo_codigo = cxp.tdo_codigo")
        .sql(" where cxp.cia_codigo = :cia and cxp.loc_codigo = :loc")
        .sql("   and cxp.tdo_codigo = :tdo and cxp.cxp_codigo = :cxp")
        .sql(" order by cxp.cxp_item")
        .sql(" limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("cxp", numero)
        .open();
    if (q.isEmpty()) return std::nullopt;
    const db::Row h = q.row();
    const ClaveDocumento k{gs_cia_codigo, gs_loc_codigo, tdo_codigo.trimmed().toUpper(), numero};
    // Reads a child table for this document in item order. The text passed in must name the table
    // x, because the conditions and the order refer to it so.
    auto hijos = [&](const QString& sql, const QString& item) {
        db::Query l(c);
        l.sql(sql)
            .sql(" where x.cia_codigo = :cia and x.loc_codigo = :loc")
            .sql("   and x.tdo_codigo = :tdo and x.cxp_codigo = :cxp")
            .sql(" order by x." + item)
            .bind("cia", k.cia_codigo)
            .bind("loc", k.loc_codigo)
            .bind("tdo", k.tdo_codigo)
            .bind("cxp", k.numero)
            .open();
        return l.rows();
    };

    TransaccionCxpGuardada g;
    TransaccionCxp& t = g.t;
    t.tdo_codigo = k.tdo_codigo;
    t.numero = numero;
    g.tipoTexto = h.str("tdo_descripcion").trimmed();
    g.estado = h.str("cxp_estado").trimmed();
    t.estado = g.estado;
    g.montoOriginal = h.dbl("cxp_monto_original");
    g.balance = h.dbl("cxp_balance");
    g.balanceDocumento = num::redondearMonto(g.balance);
    g.entradaGenerada = h.flag("cxp_entrada_generada");
    // The search for applications is made only for a posted document, the one state in which
    // modificable looks at it.
    g.conAplicaciones = g.estado == kCxpActualizado && CxpConAplicaciones(c, k.tdo_codigo, numero);
    t.fecha = h.date("cxp_fecha");
    t.vence = h.date("cxp_fecha_vence");
    t.sup_codigo = h.str("sup_codigo").trimmed();
    t.concepto = h.str("cxp_concepto");
    t.referencia = h.str("cxp_referencia").trimmed();
    t.mon_codigo = h.str("mon_codigo").trimmed();
    t.mon_tasa = h.dbl("mon_tasa");
    t.ncf = h.str("cxp_ncf").trimmed();
    t.ccg_codigo = h.str("ccg_codigo").trimmed();
    t.caj_codigo = h.str("caj_codigo").trimmed();
    t.itbis = num::redondearMonto(h.dbl("cxp_itbis"));
    t.itbis_retenido = num::redondearMonto(h.dbl("cxp_itbis_retenido"));
    t.neto = num::redondearMonto(g.montoOriginal);

    // A document whose type no longer exists is read as one that applies to others, so it too
    // needs lines to be returned.
    const bool cargo = tipo ? tipo->cargo() : false;
    if (!cargo) {
        const QList<db::Row> lineas =
            hijos("select x.* from transacciones_cxp_detalle x", "dcp_item");
        // Such a document is only ever saved with lines: without them it is not one.
        if (lineas.isEmpty()) return std::nullopt;
        t.neto = 0;
        for (const db::Row& l : lineas) {
            AplicacionTransaccionCxp a;
            a.tdo_referencia = l.str("tdo_codigo_referencia").trimmed();
            a.cxp_referencia = l.integer("cxp_codigo_referencia");
            a.pag_referencia = l.str("pag_codigo_referencia").trimmed();
            a.referencia = l.str("cxp_referencia").trimmed();
            a.pendiente = g.balanceDocumento;
            a.monto = num::redondearMonto(l.dbl("dcp_monto"));
            a.balance_actual = num::redondearMonto(l.dbl("dcp_balance_actual"));
            a.ncf = l.str("dcp_ncf").trimmed();
            // This sum is only a fallback: the original amount from the header replaces it below
            // whenever that is above zero.
            t.neto += a.monto;
            t.lineas.append(a);
        }
        // The lines are in their documents' currencies: the net is the document's own.
        t.neto = num::redondearMonto(g.montoOriginal > 0 ? g.montoOriginal : t.neto);
        // Applied and net are set equal, as the save requires of such a document.
        t.aplicado = t.neto;
        // The instalments are loaded but cantidadCuotas is not set here. While it stays at zero, a
        // later save leaves the stored instalments alone.
        if (tipo && tipo->reclasificacion)
            for (const db::Row& l : hijos("select x.* from transacciones_cxp_rec x", "tcr_item"))
                t.reclasificacion.append({l.str("tcr_factura").trimmed(), l.date("tcr_fecha"),
                                          l.str("tcr_numero_cuota").trimmed(),
                                          l.date("tcr_fecha_vence"),
                                          num::redondearMonto(l.dbl("tcr_monto_cuota"))});
    } else {
        // A charge has no lines to add up, and VerificarTransaccionCxp refuses a net above the
        // applied amount, so the net itself is used. Without this a reopened charge could not be
        // saved again.
        t.aplicado = t.neto;
    }
    const QList<db::Row> contables =
        hijos("select x.cat_codigo, x.cco_codigo, x.tdc_debito, x.tdc_credito, x.tdc_estado"
              "  from transacciones_cxp_det_contable x",
              "tdc_item");
    for (const db::Row& l : contables)
        t.contables.append({l.str("cat_codigo").trimmed(), l.str("cco_codigo").trimmed(),
                            num::redondearMonto(l.dbl("tdc_debito")),
                            num::redondearMonto(l.dbl("tdc_credito"))});
    // The state of the first accounting line speaks for the whole set. A document without
    // accounting lines counts as not generated.
    g.contableGenerado =
        !contables.isEmpty() && contables.first().str("tdc_estado").trimmed() == kCxpGenerado;
    for (const db::Row& l : hijos("select x.* from transacciones_cxp_desglose x", "tcd_item"))
        t.desglose.append({l.str("tcd_descripcion"), l.dbl("tcd_cantidad"),
                           num::redondearMonto(l.dbl("tcd_costo")),
                           num::redondearMonto(l.dbl("tcd_subtotal"))});
    return g;
}

namespace {

// The printing queries are put together from three pieces in a fixed order: these columns, then
// desdeImprimir, then claveImprimir. The select is left open so that a caller can add columns that
// begin with a comma before the from clause follows.
db::Query& consultaImprimir(db::Query& q)
{
    q.sql("select cxp.*, cia.cia_descripcion, cia.cia_rnc, loc.loc_descripcion,")
        .sql("       loc.loc_direccion, loc.loc_telefono, loc.loc_fax, sup.sup_nombre,")
        .sql("       sup.sup_telefono, sup.sup_direccion, tdo.tdo_descripcion");
    return q;
}

// Ends on its joins, so a caller can add more before the conditions. Location, supplier and type
// are left joins: a document still prints if one of them is missing from its table. The company is
// required.
void desdeImprimir(db::Query& q)
{
    q.sql("  from transacciones_cxp cxp")
        .sql("  join companias cia on cia.cia_codigo = cxp.cia_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = cxp.cia_codigo")
        .sql("                           and loc.loc_codigo = cxp.loc_codigo")
        .sql("  left join suplidores sup on sup.cia_codigo = cxp.cia_codigo")
        .sql("                          and sup.sup_codigo = cxp.sup_codigo")
        .sql("  left join tipos_documentos tdo on tdo.cia_codigo = cxp.cia_codigo")
        .sql("                                and tdo.tdo_codigo = cxp.tdo_codigo");
}

// Opens the where clause and binds its four values. Further conditions must come after it and
// begin with and.
void claveImprimir(db::Query& q, const QString& tdo_codigo, qint64 numero)
{
    q.sql(" where cxp.cia_codigo = :cia and cxp.loc_codigo = :loc")
        .sql("   and cxp.tdo_codigo = :tdo and cxp.cxp_codigo = :cxp")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("cxp", numero);
}

}  // namespace

// Without lines the result has one row per stored item of the document. With lines the header
// repeats beside each line, and a document that has none gives no rows at all, because that join
// is not a left one.
QList<db::Row> LeerTransaccionCxpImprimir(db::Connection& c, const QString& tdo_codigo,
                                          qint64 numero, bool conLineas)
{
    db::Query q(c);
    consultaImprimir(q);
    if (conLineas)
        q.sql("       , det.dcp_item, det.dcp_monto, det.dcp_balance_actual, det.dcp_ncf,")
            .sql("       det.cxp_referencia as dcp_referencia,")
            .sql("       det.tdo_codigo_referencia as tdocodigoreferencia,")
            .sql("       det.cxp_codigo_referencia as cxpcodigoreferencia,")
            .sql("       det.pag_codigo_referencia");
    desdeImprimir(q);
    if (conLineas)
        q.sql("  join transacciones_cxp_detalle det on det.cia_codigo = cxp.cia_codigo")
            .sql("                                 and det.loc_codigo = cxp.loc_codigo")
            .sql("                                 and det.tdo_codigo = cxp.tdo_codigo")
            .sql("                                 and det.cxp_codigo = cxp.cxp_codigo");
    claveImprimir(q, tdo_codigo, numero);
    q.sql(conLineas ? " order by cxp.cxp_item, det.dcp_item" : " order by cxp.cxp_item").open();
    return q.rows();
}

// Pairs the header with its accounting lines, one row per line. The catalogue is a left join, so a
// line whose account is not in it still appears, without a description.
QList<db::Row> LeerContablesCxpImprimir(db::Connection& c, const QString& tdo_codigo,
                                        qint64 numero)
{
    db::Query q(c);
    consultaImprimir(q);
    q.sql("       , tdc.tdc_item, tdc.cat_codigo as tdc_cat_codigo, tdc.cco_codigo as tdc_cco_codigo,")
        .sql("       tdc.tdc_debito, tdc.tdc_credito, cat.cat_descripcion");
    desdeImprimir(q);
    q.sql("  join transacciones_cxp_det_contable tdc on tdc.cia_codigo = cxp.cia_codigo")
        .sql("                                      and tdc.loc_codigo = cxp.loc_codigo")
        .sql("                                      and tdc.tdo_codigo = cxp.tdo_codigo")
        .sql("                                      and tdc.cxp_codigo = cxp.cxp_codigo")
        .sql("  left join catalogo_cuentas cat on cat.cia_codigo = tdc.cia_codigo")
        .sql("                                and cat.cat_codigo = tdc.cat_codigo");
    claveImprimir(q, tdo_codigo, numero);
    // The accounting lines belong to the document and not to an item, so joining them to all its
    // rows would repeat them: three instalments and four lines would give twelve rows. Keeping
    // item 1 gives four.
    q.sql("   and cxp.cxp_item = 1")
        .sql(" order by tdc.tdc_item")
        .open();
    return q.rows();
}
