/*
 * Computes the amounts and instalments of a supplier invoice, then checks, saves, reads back and
 * lists it. GrabarFacturaCxp is the centre: it runs VerificarFacturaCxp first, then hands
 * GrabadorDocumento the header and instalments plus callbacks that add the NCF, the article lines
 * and the accounting lines. The accounting lines go through RepartirContablesFacturaCxp on their
 * way to the tables, so what is stored may be split by location where the user typed it once.
 * Amounts are compared and divided as whole cents, and a blank destination stands for the working
 * location. Queries and saves rely on the session's company and location globals, which must be
 * set beforehand.
 */
#include "payables/facturascxp.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/lookups/criterios.h"
#include "core/cuadrecontable.h"
#include "core/documents/ncfsuplidor.h"
#include "core/cuotasplan.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "fiscal/ncf.h"
#include "payables/cxp_reglas.h"
#include "payables/transaccionescxp.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// The accounting lines carry the payable's number column and each its own location.
const TablasDocumento kTablasFacturaCxp{"facturas_cxp",     "fcp_codigo",
                                        "facturas_cxp_detalle", "fcd_cuota_numero",
                                        "factura_cxp_detalle_contable", "tdc_item",
                                        "cxp_codigo",       "loc_destino"};

// One test decides which rows are written, which count as debt when the accounting is spread, and
// which have their location looked up. The amount is rounded first, so a row of 0.004 counts as
// blank.
bool conCuota(const CuotaFacturaCxp& k)
{
    return !k.numero.trimmed().isEmpty() && num::redondearMonto(k.monto) > 0;
}

// Gives a location one spelling before it is used as a hash key or stored. Without it a blank row
// and a row naming the working location would be tallied as two places.
QString localidad(const QString& loc)
{
    return loc.trimmed().isEmpty() ? gs_loc_codigo : loc.trimmed().toUpper();
}

}  // namespace

double MontosFacturaCxp::total() const
{
    // Each part is rounded before adding because the save stores each part rounded in its own
    // column, and the stored total has to equal their sum. For example, 10.004 and 1.004 give
    // 10.00 + 1.00 = 11.00, while rounding only the sum 11.008 would give 11.01. The outer
    // rounding clears the binary noise of adding doubles.
    return num::redondearMonto(num::redondearMonto(bruto) + num::redondearMonto(itbis) +
                               num::redondearMonto(selectivo) + num::redondearMonto(otros));
}

double MontosFacturaCxp::neto() const
{
    // The instalments must add up to this figure, not to total(). With a total of 118.00, 5.40 of
    // ITBIS withheld and 2.00 of ISR withheld, the supplier is owed 110.60.
    return num::redondearMonto(total() - num::redondearMonto(itbisRetenido) -
                               num::redondearMonto(isrRetenido));
}

double ArticuloFacturaCxp::total() const
{
    // Rounded once, from the quantity and cost as held: 3 at 0.333 makes 0.999 and gives 1.00, not
    // three times 0.33.
    return num::redondearMonto(cantidad * costo);
}

QList<CuotaFacturaCxp> GenerarCuotasFacturaCxp(double neto, int cantidad, const QDate& fecha)
{
    QList<CuotaFacturaCxp> r;
    // Has to come before the split: a count of zero leaves nothing to divide by, and first() below
    // needs a list that is not empty.
    if (cantidad <= 0) return r;
    // In cents, the last one taking the rest: they add up to the net exactly.
    const QList<double> montos = MontosCuotas(neto, cantidad);
    // A net too small for its count gives no plan at all, rather than rows of zero: 0.02 in 5
    // instalments makes a first one of 0.00. Writing the test as a negation also turns away a
    // value that is not a number.
    if (!(montos.first() > 0)) return r;
    QDate vence = fecha;
    for (int i = 1; i <= cantidad; ++i) {
        // Counted from the previous due date in steps of 30 days, not in calendar months, so the
        // day of the month drifts.
        vence = vence.addDays(30);
        // The location stays blank here and is resolved by localidad() when the row is saved or
        // spread.
        r.append({QString::number(i), vence, montos.at(i - 1), {}});
    }
    return r;
}

QList<ContableFacturaCxp> RepartirContablesFacturaCxp(const QList<ContableFacturaCxp>& contables,
                                                      const QList<CuotaFacturaCxp>& cuotas)
{
    // First pass: debits and credits in cents, per resolved location and for the document as a
    // whole. The two results tell apart lines that are already split, lines typed once for several
    // locations, and lines that do not balance.
    QHash<QString, cuadre::Suma> tecleadas;
    cuadre::Suma total;
    for (const ContableFacturaCxp& l : contables) {
        cuadre::Suma& s = tecleadas[localidad(l.loc_destino)];
        s.debitos += cuadre::Centavos(l.debito);
        s.creditos += cuadre::Centavos(l.credito);
        total.debitos += cuadre::Centavos(l.debito);
        total.creditos += cuadre::Centavos(l.credito);
    }
    // With no lines at all this is true, so an empty list is returned unchanged.
    const bool cadaUna = std::all_of(tecleadas.cbegin(), tecleadas.cend(),
                                     [](const cuadre::Suma& s) { return s.cuadra(); });
    // Only lines that balance as a whole but not by location go on. For example, a debit of 100.00
    // in one location against credits of 60.00 there and 40.00 in another balances overall, yet
    // leaves the first 40.00 over in debits and the second 40.00 short.
    if (cadaUna || !total.cuadra()) return contables;

    // The locations that owe instalments, in their order, each with what it owes in cents.
    QStringList locs;
    // The hash has no dependable order, so locs keeps the order in which the locations first
    // appear among the instalments. The loops below walk locs, which makes the resulting lines
    // come out in the same order each time.
    QHash<QString, qint64> debe;
    qint64 deuda = 0;
    for (const CuotaFacturaCxp& k : cuotas) {
        if (!conCuota(k)) continue;
        const QString loc = localidad(k.loc_destino);
        if (!locs.contains(loc)) locs << loc;
        debe[loc] += cuadre::Centavos(k.monto);
        deuda += cuadre::Centavos(k.monto);
    }
    // deuda is the divisor of the shares below, so without a debt there is no proportion to apply
    // and the lines go back as typed.
    if (locs.isEmpty() || deuda <= 0) return contables;
    // The location owing most absorbs the rounding, where a cent weighs least. The comparison is
    // strict, so on a tie the first location stays.
    QString resto = locs.first();
    for (const QString& loc : locs)
        if (debe.value(loc) > debe.value(resto)) resto = loc;

    // The lines as one document: an account and cost centre on one side, in cents.
    struct Linea {
        QString cat;
        QString cco;
        bool debito = true;
        qint64 monto = 0;
    };
    QList<Linea> lineas;
    // Merges amounts with the same account, cost centre and side, dropping the location they were
    // typed in, since the instalments now decide it. Debits and credits of one account stay apart
    // and are not netted. A zero amount adds no entry, so a line with only a debit yields one.
    const auto sumar = [&lineas](const ContableFacturaCxp& l, bool debito, qint64 monto) {
        if (monto == 0) return;
        const QString cat = l.cat_codigo.trimmed();
        const QString cco = l.cco_codigo.trimmed();
        for (Linea& x : lineas)
            if (x.cat == cat && x.cco == cco && x.debito == debito) {
                x.monto += monto;
                return;
            }
        lineas.append({cat, cco, debito, monto});
    };
    for (const ContableFacturaCxp& l : contables) {
        sumar(l, true, cuadre::Centavos(l.debito));
        sumar(l, false, cuadre::Centavos(l.credito));
    }

    // One list per location, each as long as lineas, so index i means the same account line in all
    // of them.
    QHash<QString, QList<qint64>> partes;
    for (const QString& loc : locs) partes[loc] = QList<qint64>(lineas.size(), 0);
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        qint64 puesto = 0;
        for (const QString& loc : locs) {
            if (loc == resto) continue;
            // The cast makes the product and the division run in floating point, so neither
            // integer truncation nor overflow of the product enters before the rounding. With
            // 60.00 owed in A and 40.00 in B, a line of 100.01 gives B 10001 * 4000 / 10000 =
            // 4000.4, that is 40.00.
            const qint64 p = std::llround(static_cast<long double>(lineas[i].monto) *
                                          debe.value(loc) / deuda);
            partes[loc][i] = p;
            puesto += p;
        }
        // Taken by subtraction, not by its own proportion, so the shares of a line add up to the
        // line exactly: in the example above A gets 100.01 - 40.00 = 60.01.
        partes[resto][i] = lineas[i].monto - puesto;
    }
    // Each location balanced on its largest debit line; the location taking the rests gives it
    // back on the same line, so every line still adds up to what was typed.
    for (const QString& loc : locs) {
        // The location taking the rests needs no pass of its own. The document balances as a whole
        // and each line is fully shared out, so once the other locations balance, what remains in
        // this one balances too.
        if (loc == resto) continue;
        QList<qint64>& p = partes[loc];
        qint64 diferencia = 0;
        qsizetype mayor = -1;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            diferencia += lineas[i].debito ? p[i] : -p[i];
            // Finds the debit line with the largest share in this location, the first one on a
            // tie, while the signed sum shows by how much debits exceed credits.
            if (lineas[i].debito && (mayor < 0 || p[i] > p[mayor])) mayor = i;
        }
        if (diferencia == 0 || mayor < 0) continue;
        // Rounding line by line can unbalance a location. Say A owes 70.00 and B 30.00, with two
        // debits of 0.05 and a credit of 0.10: B gets 0.02, 0.02 and 0.03, one cent too much in
        // debits. Its first debit drops to 0.01 and A's rises from 0.03 to 0.04, so B has 0.03 on
        // both sides and A 0.07. Both updates are needed, or the line would no longer add up to
        // what was typed.
        p[mayor] -= diferencia;
        partes[resto][mayor] += diferencia;
    }

    QList<ContableFacturaCxp> r;
    for (const QString& loc : locs)
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            const qint64 p = partes.value(loc).at(i);
            // A share that rounded to nothing writes no line, so a location may receive fewer
            // lines than the document has.
            if (p == 0) continue;
            const double monto = cuadre::Monto(p);
            r.append({loc, lineas[i].cat, lineas[i].cco, lineas[i].debito ? monto : 0.0,
                      lineas[i].debito ? 0.0 : monto});
        }
    return r;
}

// The code is trimmed and uppercased before the search, and the one returned is the stored one,
// which the save then uses as the document's type.
std::optional<TipoFacturaCxp> LeerTipoFacturaCxp(db::Connection& c, const QString& tdo_codigo)
{
    db::Query q(c);
    q.sql("select tdo_codigo, tdo_descripcion, tdo_tipo, tdo_ediario_banco, tdo_ind_ncf,")
        .sql("       ncf_codigo, tdo_afecta_cxp")
        .sql("  from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo")
        .bind("cia", gs_cia_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .open();
    if (q.isEmpty()) return std::nullopt;
    TipoFacturaCxp t;
    t.tdo_codigo = q.str("tdo_codigo").trimmed();
    t.descripcion = q.str("tdo_descripcion").trimmed();
    t.factura = q.str("tdo_tipo").trimmed().toUpper() == "CO";
    t.exigeContable = q.str("tdo_ediario_banco").trimmed().toUpper() == "E";
    // The NCF type is kept only when the indicator says "S". GrabarFacturaCxp looks at nothing but
    // whether this field is empty, so a code left on a type that does not issue must not get
    // through.
    if (q.str("tdo_ind_ncf").trimmed().toUpper() == "S") t.ncf_codigo = q.str("ncf_codigo").trimmed();
    t.afectaCxp = q.str("tdo_afecta_cxp").trimmed().toUpper() == "S";
    return t;
}

std::optional<QString> LocalidadFacturaCxp(db::Connection& c, const QString& loc_codigo)
{
    db::Query q(c);
    q.sql("select loc_descripcion from localidades where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc_codigo.trimmed().toUpper())
        .open();
    if (q.isEmpty()) return std::nullopt;
    // A location with a blank description still returns a value, an empty string. Callers checking
    // existence must test the optional, not the text.
    return q.str("loc_descripcion").trimmed();
}

std::optional<ArticuloLeidoFcp> LeerArticuloFacturaCxp(db::Connection& c, const QString& art_codigo)
{
    db::Query q(c);
    q.sql("select art_descripcion, art_referencia, art_controla_existencia, art_estado")
        .sql("  from articulos where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
        .bind("cia", gs_cia_codigo)
        .bind("tpi", gs_tpi_codigo)
        .bind("art", art_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    // Both flags need their exact letter: a blank or any other value reads as not controlling
    // stock or not active, and VerificarFacturaCxp then refuses the article.
    return ArticuloLeidoFcp{q.str("art_descripcion").trimmed(), q.str("art_referencia").trimmed(),
                            q.str("art_controla_existencia").trimmed().toUpper() == "S",
                            q.str("art_estado").trimmed().toUpper() == "A"};
}

QString FacturaSuplidorRepetida(db::Connection& c, const FacturaCxp& f)
{
    const QString ncf = f.ncf.trimmed().toUpper();
    const QString referencia = f.referencia.trimmed().toUpper();
    // Without a supplier, or with neither NCF nor reference, there is nothing to compare, and an
    // empty result means no repetition.
    if (f.sup_codigo.trimmed().isEmpty() || (ncf.isEmpty() && referencia.isEmpty())) return {};
    // A receipt is one document of the supplier wherever it was entered; without one the
    // supplier's invoice reference is looked for in payables.
    if (!ncf.isEmpty()) {
        const auto otro = DocumentoConNcfSuplidor(c, {.ncf = ncf,
                                                      .sup_codigo = f.sup_codigo,
                                                      .origen = OrigenNcfSuplidor::FacturaCxp,
                                                      .loc_codigo = gs_loc_codigo,
                                                      .tdo_codigo = f.tdo_codigo.trimmed().toUpper(),
                                                      .numero = f.numero});
        // When an NCF is given its answer is final, and the invoice reference is not looked at
        // even if it matches another document.
        return otro ? kFcpRepetida.arg("el documento " + *otro) : QString();
    }
    // The table and column names joined into the SQL text come from these fixed literals, while
    // the values that vary with the invoice are bound as parameters. The order matters too: the
    // first source with a match names the document in the message.
    const struct {
        const char* tabla;
        const char* numero;
        const char* estado;
        const char* columnaReferencia;
        const char* donde;
    } fuentes[] = {
        {"facturas_cxp", "fcp_codigo", "fcp_estado", "fcp_referencia", "Facturas/Gastos"},
        {"transacciones_cxp", "cxp_codigo", "cxp_estado", "cxp_referencia", "Cuentas por Pagar"},
    };
    for (const auto& x : fuentes) {
        const QString numero = QString::fromLatin1(x.numero);
        db::Query q(c);
        q.sql("select tdo_codigo, " + numero + " as numero from " + QString::fromLatin1(x.tabla))
            .sql(" where cia_codigo = :cia and sup_codigo = :sup")
            .sql("   and coalesce(" + QString::fromLatin1(x.estado) + ", '') <> :anulado")
            .sql("   and upper(trim(" + QString::fromLatin1(x.columnaReferencia) + ")) = :valor")
            .sql("   and not (tdo_codigo = :tdo and " + numero + " = :num)")
            .sql(" order by tdo_codigo, " + numero)
            .bind("cia", gs_cia_codigo)
            .bind("sup", f.sup_codigo.trimmed())
            .bind("anulado", kCxpRechazado)
            .bind("valor", referencia)
            .bind("tdo", f.tdo_codigo.trimmed().toUpper())
            .bind("num", f.numero)
            .open();
        if (!q.isEmpty())
            return kFcpRepetida.arg("el documento " + q.str("tdo_codigo").trimmed() + " No. " +
                                    QString::number(q.integer("numero")) + " de " +
                                    QString::fromLatin1(x.donde));
    }
    return {};
}

// Returns at the first refusal, with the field where the cursor should go. The order is part of
// the contract: later checks use what earlier ones established, such as the type that is read once
// and consulted again for the accounting.
std::optional<RechazoFacturaCxp> VerificarFacturaCxp(db::Connection& c, const FacturaCxp& f)
{
    using C = CampoFacturaCxp;
    auto no = [](const QString& m, C campo) { return RechazoFacturaCxp{m, campo}; };
    if (f.tdo_codigo.trimmed().isEmpty()) return no("Debe especificar un tipo de documento.", C::Tipo);
    const auto tipo = LeerTipoFacturaCxp(c, f.tdo_codigo);
    if (!tipo || !tipo->factura) return no(kFcpNoEsFactura, C::Tipo);
    if (!tipo->afectaCxp) return no(kFcpNoAfectaCxp, C::Tipo);
    if (f.sup_codigo.trimmed().isEmpty()) return no("Debe especificar un código de cliente.", C::Suplidor);
    if (!LeerSuplidorTransaccionCxp(c, f.sup_codigo)) return no(kFcpSuplidorNoEncontrado, C::Suplidor);
    // The field follows the branch FacturaSuplidorRepetida took: the NCF when there is one,
    // otherwise the reference.
    if (const QString repetida = FacturaSuplidorRepetida(c, f); !repetida.isEmpty())
        return no(repetida, f.ncf.trimmed().isEmpty() ? C::Referencia : C::Ncf);
    if (f.cpa_codigo.trimmed().isEmpty()) return no("Debe digitar una condición de pago", C::Condicion);
    {
        db::Query q(c);
        q.sql("select 1 as hay from condiciones_pago where cia_codigo = :cia and cpa_codigo = :cpa")
            .bind("cia", gs_cia_codigo)
            .bind("cpa", f.cpa_codigo.trimmed())
            .open();
        if (q.isEmpty()) return no(kFcpCondicionNoEncontrada, C::Condicion);
    }
    // Negated so that an amount that is not a number is refused together with zero and negative
    // ones.
    if (!(f.montos.total() > 0)) return no("Debe especificar un monto.", C::Monto);
    if (f.cantidadCuotas <= 0) return no("Debe especificar la cantidad de cuotas.", C::Cuotas);
    // The payable's instalments are its accounting: they add up to the net to the cent.
    qint64 suma = 0;
    for (const CuotaFacturaCxp& k : f.cuotas) suma += cuadre::Centavos(k.monto);
    // Compared as whole cents, so 33.33 + 33.33 + 33.34 equals a net of 100.00 exactly, where a
    // sum of doubles could miss it by a fraction.
    if (suma != cuadre::Centavos(f.montos.neto()))
        return no("La sumatoria de las cuotas es diferente del monto.", C::Detalle);
    // Rows the save will leave out and blank destinations are not looked up.
    for (const CuotaFacturaCxp& k : f.cuotas)
        if (conCuota(k) && !k.loc_destino.trimmed().isEmpty() &&
            !LocalidadFacturaCxp(c, k.loc_destino))
            return no(kFcpLocalidadNoEncontrada, C::Detalle);

    double debito = 0, credito = 0;
    for (const ContableFacturaCxp& l : f.contables) {
        debito += num::redondearMonto(l.debito);
        credito += num::redondearMonto(l.credito);
    }
    // Rounding the sums again removes what adding many doubles leaves behind, before they are
    // tested against zero and against each other.
    debito = num::redondearMonto(debito);
    credito = num::redondearMonto(credito);
    // Checks the document as a whole only. Balance by location has to wait until the save has
    // spread the lines, since an expense typed once for several locations is accepted here.
    if (tipo->exigeContable) {
        if (num::esCero(debito) && num::esCero(credito))
            return no("STOP!!! Antes de grabar debe digitar un detalle contable.", C::Contable);
        if (!num::esCero(debito - credito))
            return no("STOP!!! Débitos y Créditos no Balanceados.", C::Contable);
    }
    // Runs for types that do not require accounting as well: lines are optional there, but any
    // line given must be valid.
    for (const ContableFacturaCxp& l : f.contables) {
        if (!l.loc_destino.trimmed().isEmpty() && !LocalidadFacturaCxp(c, l.loc_destino))
            return no(kFcpLocalidadNoEncontrada, C::Contable);
        QString descripcion;
        const QString cuenta = ValidarCuentaLineaCxp(c, l.cat_codigo, descripcion);
        if (!cuenta.isEmpty()) return no(cuenta, C::Contable);
        if (!l.cco_codigo.trimmed().isEmpty() && !ExisteCentroCostoCxp(c, l.cco_codigo))
            return no(kFcpCentroNoEncontrado, C::Contable);
        if (!LineaContableValida(l.debito, l.credito)) return no(kDebitoOCredito, C::Contable);
    }
    for (const ArticuloFacturaCxp& a : f.articulos) {
        // The quantity is tested as it will be stored, so 0.004 is refused because it would be
        // written as 0.00.
        if (!(num::redondearMonto(a.cantidad) > 0)) return no(kFcpCantidadNoPositiva, C::Articulos);
        const auto art = LeerArticuloFacturaCxp(c, a.art_codigo);
        if (!art) return no("Debe especificar un producto", C::Articulos);
        if (!art->controlaExistencia) return no(kFcpNoControlaExistencia, C::Articulos);
        if (!art->activo) return no(kFcpArticuloStatus, C::Articulos);
    }
    return std::nullopt;
}

ResultadoGrabarFcp GrabarFacturaCxp(db::Connection& c, FacturaCxp& f,
                                    const std::function<void(GrabadorDocumento::Paso)>& trasPaso)
{
    ResultadoGrabarFcp r;
    r.rechazo = VerificarFacturaCxp(c, f);
    if (r.rechazo) {
        ui::mostrarError(r.rechazo->mensaje);
        r.error = r.rechazo->mensaje;
        return r;
    }
    // Read again because VerificarFacturaCxp hands back only a refusal, not the type it found.
    const TipoFacturaCxp tipo = *LeerTipoFacturaCxp(c, f.tdo_codigo);

    GrabadorDocumento g(kTablasFacturaCxp);
    g.mensajeCancelado = kFcpProcesoCancelado;
    g.mensajeDescuadre = kFcpNoBalanceado;
    g.trasPaso = trasPaso;
    g.relojServidor = true;
    // Judges the state in the stored row, not the one the screen loaded, so a document posted or
    // annulled in the meantime is refused. The exception is what stops the save.
    g.alModificar = [](const db::Row& existente) {
        const QString estado = existente.str("fcp_estado").trimmed().toUpper();
        if (estado == kCxpActualizado) throw Rechazo(kFcpActualizada);
        if (estado == kCxpRechazado) throw Rechazo(kFcpNula);
    };

    DocumentoAGrabar d;
    d.tdo_codigo = tipo.tdo_codigo;
    d.numero = f.numero;
    const MontosFacturaCxp& m = f.montos;
    // fcp_monto holds the total before withholdings, while the instalments below add up to the
    // net. The two withheld amounts in this same row explain the difference.
    d.encabezado = {{"fcp_fecha", f.fecha},
                    {"sup_codigo", f.sup_codigo.trimmed()},
                    {"ccg_codigo", f.ccg_codigo.trimmed()},
                    {"fcp_referencia", f.referencia.trimmed().toUpper()},
                    {"fcp_concepto", f.concepto},
                    {"fcp_monto_bruto", num::redondearMonto(m.bruto)},
                    {"fcp_monto_itbis", num::redondearMonto(m.itbis)},
                    {"fcp_impuesto_selectivo_consumo", num::redondearMonto(m.selectivo)},
                    {"fcp_otros_impuestos", num::redondearMonto(m.otros)},
                    {"fcp_monto", m.total()},
                    {"fcp_itbis_retenido", num::redondearMonto(m.itbisRetenido)},
                    {"fcp_isr_retenido", num::redondearMonto(m.isrRetenido)},
                    {"fcp_cantidad_cuotas", f.cantidadCuotas},
                    {"fcp_monto_cuotas", num::redondearMonto(f.montoCuotas)},
                    {"cpa_codigo", f.cpa_codigo.trimmed()},
                    {"fcp_estado", kCxpPendiente}};
    // Instalments numbered by their place among those written: a row left blank in the middle
    // leaves no stale instalment behind.
    for (const CuotaFacturaCxp& k : f.cuotas) {
        if (!conCuota(k)) continue;
        // The number typed goes to the text column, apart from the item number given by position.
        // Rows "1", blank and "3" are stored as items 1 and 2 with the texts "1" and "3".
        d.lineas.append({{"fcd_cuota_numero_s", k.numero.trimmed()},
                         {"fcd_fecha_vence", k.vence},
                         {"fcd_monto_cuota", num::redondearMonto(k.monto)},
                         {"loc_destino", localidad(k.loc_destino)},
                         {"fcd_estado", kCxpPendiente},
                         {"usr_codigo_mod", gs_usr_codigo}});
    }

    // A working copy that the callback below captures by reference. The number drawn lands here
    // and reaches f only after the save succeeds, so a failed save does not leave the caller
    // holding an NCF that was rolled back.
    QString ncf = f.ncf.trimmed().toUpper();
    g.completarEncabezado = [&](db::Connection& cx, const ClaveDocumento& k, bool,
                                CamposFila& encabezado) {
        // An NCF already given is kept, so saving an existing document again does not draw another
        // one.
        if (ncf.isEmpty() && !tipo.ncf_codigo.isEmpty())
            ncf = AsignarNCF(cx, k.loc_codigo, k.tdo_codigo, tipo.ncf_codigo, {}, {});
        encabezado.append({"fcp_ncf", ncf});
    };
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
        QList<CamposFila> articulos;
        for (const ArticuloFacturaCxp& a : f.articulos)
            articulos.append({{"art_codigo", a.art_codigo.trimmed()},
                              {"cantidad", num::redondearMonto(a.cantidad)},
                              {"costo_unitario", num::redondearMonto(a.costo)},
                              {"costo_total", a.total()}});
        // Called even when the list is empty, so that removing all the articles from an existing
        // document also removes their stored rows.
        ReescribirFilasDocumento(cx, "factura_cxp_articulo", "fcp_codigo", "fcp_item", k,
                                 articulos);
    };
    // Balanced in each location by the pipeline, which names the first that is not.
    g.contables = [&](db::Connection&, const ClaveDocumento&) -> std::optional<QList<CamposFila>> {
        QList<CamposFila> contables;
        // Spread at this point without touching f.contables, so the caller keeps the lines as
        // typed. Lines read back from a document saved this way already balance in each location,
        // and a further save leaves them as they are.
        for (const ContableFacturaCxp& l : RepartirContablesFacturaCxp(f.contables, f.cuotas))
            contables.append({{"tdc_fecha", f.fecha},
                              {"cat_codigo", l.cat_codigo.trimmed()},
                              {"cco_codigo", l.cco_codigo.trimmed()},
                              {"tdc_debito", num::redondearMonto(l.debito)},
                              {"tdc_credito", num::redondearMonto(l.credito)},
                              {"loc_destino", localidad(l.loc_destino)},
                              {"tdc_estado", kCxpPendiente}});
        return contables;
    };

    if (!g.grabar(c, d)) {
        r.error = g.error();
        return r;
    }
    f.numero = d.numero;
    f.ncf = ncf;
    r.ok = true;
    return r;
}

std::optional<FacturaCxpGuardada> LeerFacturaCxp(db::Connection& c, const QString& tdo_codigo,
                                                 qint64 numero)
{
    // Shared by the header and its three detail tables. The number column is a parameter because
    // the accounting table keeps the document's number in cxp_codigo instead of fcp_codigo.
    auto consulta = [&](db::Query& q, const QString& tabla, const QString& columnaNumero,
                        const QString& orden) {
        q.sql("select * from " + tabla)
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and " + columnaNumero + " = :num")
            .sql(orden.isEmpty() ? QString() : " order by " + orden)
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo_codigo.trimmed().toUpper())
            .bind("num", numero)
            .open();
    };
    db::Query h(c);
    consulta(h, "facturas_cxp", "fcp_codigo", {});
    if (h.isEmpty()) return std::nullopt;
    db::Query cuotas(c);
    consulta(cuotas, "facturas_cxp_detalle", "fcp_codigo", "fcd_cuota_numero");
    // A document without instalments counts as missing.
    if (cuotas.isEmpty()) return std::nullopt;

    FacturaCxpGuardada g;
    FacturaCxp& f = g.f;
    f.tdo_codigo = h.str("tdo_codigo").trimmed();
    f.numero = numero;
    f.fecha = h.date("fcp_fecha");
    f.sup_codigo = h.str("sup_codigo").trimmed();
    f.ccg_codigo = h.str("ccg_codigo").trimmed();
    f.referencia = h.str("fcp_referencia").trimmed();
    f.ncf = h.str("fcp_ncf").trimmed();
    f.concepto = h.str("fcp_concepto");
    // Filled by position, so the order must follow the declaration of MontosFacturaCxp. All six
    // are doubles, and swapping two would compile and silently change the net.
    f.montos = {h.dbl("fcp_monto_bruto"),    h.dbl("fcp_monto_itbis"),
                h.dbl("fcp_impuesto_selectivo_consumo"), h.dbl("fcp_otros_impuestos"),
                h.dbl("fcp_itbis_retenido"), h.dbl("fcp_isr_retenido")};
    f.cantidadCuotas = h.toInt("fcp_cantidad_cuotas");
    f.montoCuotas = h.dbl("fcp_monto_cuotas");
    f.cpa_codigo = h.str("cpa_codigo").trimmed();
    g.estado = h.str("fcp_estado").trimmed().toUpper();
    g.usr_codigo_add = h.str("usr_codigo_add").trimmed();
    // The instalment number is read from the text column, which gives back what the user typed,
    // while the item number only sets the order.
    for (const db::Row& r : cuotas.rows())
        f.cuotas.append({r.str("fcd_cuota_numero_s").trimmed(), r.date("fcd_fecha_vence"),
                         r.dbl("fcd_monto_cuota"), r.str("loc_destino").trimmed()});
    db::Query cont(c);
    consulta(cont, "factura_cxp_detalle_contable", "cxp_codigo", "tdc_item");
    for (const db::Row& r : cont.rows())
        f.contables.append({r.str("loc_destino").trimmed(), r.str("cat_codigo").trimmed(),
                            r.str("cco_codigo").trimmed(), r.dbl("tdc_debito"),
                            r.dbl("tdc_credito")});
    db::Query art(c);
    consulta(art, "factura_cxp_articulo", "fcp_codigo", "fcp_item");
    for (const db::Row& r : art.rows())
        f.articulos.append({r.str("art_codigo").trimmed(), r.dbl("cantidad"),
                            r.dbl("costo_unitario")});
    return g;
}

QList<db::Row> LeerFacturaCxpImprimir(db::Connection& c, const QString& tdo_codigo, qint64 numero)
{
    db::Query q(c);
    // The header columns repeat on each instalment row. The instalments are an inner join, so a
    // document without any yields no rows, as in LeerFacturaCxp; supplier, cost classification and
    // destination are left joins, so a missing one leaves blanks rather than losing the document.
    q.sql("select fcp.*, fcd.fcd_cuota_numero, fcd.fcd_cuota_numero_s, fcd.fcd_fecha_vence,")
        .sql("       fcd.fcd_monto_cuota, fcd.loc_destino, dst.loc_descripcion as destino,")
        .sql("       cia.cia_descripcion, tdo.tdo_descripcion, sup.sup_nombre,")
        .sql("       sup.sup_direccion, sup.sup_telefono, ccg.ccg_descripcion")
        .sql("  from facturas_cxp fcp")
        .sql("  join facturas_cxp_detalle fcd")
        .sql("    on fcd.cia_codigo = fcp.cia_codigo and fcd.loc_codigo = fcp.loc_codigo")
        .sql("   and fcd.tdo_codigo = fcp.tdo_codigo and fcd.fcp_codigo = fcp.fcp_codigo")
        .sql("  join companias cia on cia.cia_codigo = fcp.cia_codigo")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = fcp.cia_codigo and tdo.tdo_codigo = fcp.tdo_codigo")
        .sql("  left join suplidores sup")
        .sql("    on sup.cia_codigo = fcp.cia_codigo and sup.sup_codigo = fcp.sup_codigo")
        .sql("  left join clasificacion_costos_gastos ccg")
        .sql("    on ccg.cia_codigo = fcp.cia_codigo and ccg.ccg_codigo = fcp.ccg_codigo")
        .sql("  left join localidades dst")
        .sql("    on dst.cia_codigo = fcd.cia_codigo and dst.loc_codigo = fcd.loc_destino")
        .sql(" where fcp.cia_codigo = :cia and fcp.loc_codigo = :loc")
        .sql("   and fcp.tdo_codigo = :tdo and fcp.fcp_codigo = :num")
        .sql(" order by fcd.fcd_cuota_numero")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("num", numero)
        .open();
    return q.rows();
}

QList<db::Row> LeerContablesFacturaCxpImprimir(db::Connection& c, const QString& tdo_codigo,
                                               qint64 numero)
{
    db::Query q(c);
    // Left joins keep a line whose account or location is no longer in its table. Dropping it
    // would make the printed debits and credits disagree.
    q.sql("select tdc.*, cat.cat_descripcion, dst.loc_descripcion as destino")
        .sql("  from factura_cxp_detalle_contable tdc")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = tdc.cia_codigo and cat.cat_codigo = tdc.cat_codigo")
        .sql("  left join localidades dst")
        .sql("    on dst.cia_codigo = tdc.cia_codigo and dst.loc_codigo = tdc.loc_destino")
        .sql(" where tdc.cia_codigo = :cia and tdc.loc_codigo = :loc")
        .sql("   and tdc.tdo_codigo = :tdo and tdc.cxp_codigo = :num")
        .sql(" order by tdc.loc_destino, tdc.tdc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("num", numero)
        .open();
    return q.rows();
}

// Expects the caller's query to name facturas_cxp as fcp. It adds the working location but not the
// company, which LeerRevisionFacturasCxp passes when it builds its CriteriosReporte.
void FiltrosFacturasCxp(CriteriosReporte& q, const CriterioFacturasCxp& k)
{
    q.where("fcp.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .igual("fcp.tdo_codigo", k.tdo)
        .rangoNumeros("fcp.fcp_codigo", k.desdeNumero, k.hastaNumero)
        .rangoFechas("fcp.fcp_fecha", k.desdeFecha, k.hastaFecha)
        .igual("fcp.sup_codigo", k.sup);
}

report::Data LeerRevisionFacturasCxp(db::Connection& c, const CriterioFacturasCxp& k)
{
    CriteriosReporte q(c, "fcp.cia_codigo", gs_cia_codigo);
    // companias and localidades supply no column here, but as inner joins they still leave out
    // invoices whose company or location row is missing. The supplier is a left join, so an
    // unknown one shows a blank name.
    q.select("select fcp.tdo_codigo, tdo.tdo_descripcion, fcp.fcp_codigo, fcp.sup_codigo,")
        .select("       sup.sup_nombre, fcd.fcd_fecha_vence, fcd.fcd_cuota_numero_s,")
        .select("       fcd.fcd_monto_cuota, fcd.loc_destino, fcp.fcp_ncf")
        .from("facturas_cxp fcp"
              " join companias cia on cia.cia_codigo = fcp.cia_codigo"
              " join localidades loc"
              "   on loc.cia_codigo = fcp.cia_codigo and loc.loc_codigo = fcp.loc_codigo"
              " join tipos_documentos tdo"
              "   on tdo.cia_codigo = fcp.cia_codigo and tdo.tdo_codigo = fcp.tdo_codigo"
              " join facturas_cxp_detalle fcd"
              "   on fcd.cia_codigo = fcp.cia_codigo and fcd.loc_codigo = fcp.loc_codigo"
              "  and fcd.tdo_codigo = fcp.tdo_codigo and fcd.fcp_codigo = fcp.fcp_codigo"
              " left join suplidores sup"
              "   on sup.cia_codigo = fcp.cia_codigo and sup.sup_codigo = fcp.sup_codigo");
    FiltrosFacturasCxp(q, k);
    // Sorted by the item number and not by the typed text, where "10" would come before "2".
    q.orden("fcp.tdo_codigo, fcp.fcp_codigo, fcd.fcd_cuota_numero");
    return report::Data::fromSelect(q.consulta());
}
