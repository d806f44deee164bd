/*
 * Takes a customer's note from its grid of affected documents to storage and back to the printed
 * page. The balance list and the distribution propose rows, the cell checks judge them one at a
 * time, and the header and amount checks return the first refusal with the field it belongs to.
 * The save repeats just the currency check and the one against applying more than the net, so the
 * others have to be run before it. Availability is worked out throughout as a row's balance plus
 * what other pending documents apply, with the note itself left out by its type and number. A
 * posted note takes a separate, shorter path that rewrites its accounting lines alone. Company and
 * location come from the working globals.
 */
#include "receivables/notascxc.h"

#include <QHash>
#include <algorithm>
#include <QTime>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/simbolomoneda.h"
#include "core/movimientoscaja.h"
#include "core/documents/procesos.h"
#include "core/menu/variantes.h"
#include "fiscal/ncf.h"
#include "platform/db/query.h"
#include "platform/db/connection.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/consultascxc.h"
#include "receivables/formaspagorecibo.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"

namespace {

// Shared by the full save and by the rewriting of a posted note's accounting lines, so both
// address the same tables and item columns.
const TablasDocumento kTablasNotaCxc{"transacciones_cxc",          "cxc_codigo",
                                     "transacciones_cxc_detalle",  "dcc_item",
                                     "transacciones_cxc_contable", "tdc_item"};

// A variant built from its type alone is null but still typed, so the column is emptied as a
// number instead of being set to 0.
const QVariant kMontoNulo{QMetaType(QMetaType::Double)};

// Terms are rounded before they are added and the sum is rounded again, so comparisons work on
// amounts as they are stored.
double r2(double v)
{
    return num::redondearMonto(v);
}

// A row is identified by type, number and instalment together. Spaces around the codes don't
// count, but upper and lower case do.
bool mismaFila(const LineaNotaCxc& l, const QString& tdo, qint64 cxc, const QString& pag)
{
    return l.tdo.trimmed() == tdo.trimmed() && l.cxc == cxc && l.pag.trimmed() == pag.trimmed();
}

// An account that doesn't exist and one with a blank description both give an empty text, which
// ProponerContableNotaCxc takes as not found.
QString descripcionCuentaNota(db::Connection& c, const QString& cat)
{
    db::Query q(c);
    q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat.trimmed())
        .open();
    return q.isEmpty() ? QString() : q.str("cat_descripcion").trimmed();
}

// One account is enough for the entry to be kept as given; lines without any account count as no
// entry, and the save then proposes one.
bool tieneCuentasNota(const QList<LineaContableCxc>& lineas)
{
    for (const LineaContableCxc& l : lineas)
        if (!l.cat.trimmed().isEmpty()) return true;
    return false;
}

// A copy of the row with one column's value replaced.
db::Row conValor(const db::Row& f, const QString& columna, const QVariant& valor)
{
    QStringList nombres = f.columnNames();
    QVariantList valores = f.values();
    const int i = nombres.indexOf(columna);
    // A column the query didn't bring is added at the end, so the caller can set it without
    // knowing whether it was there.
    if (i < 0) {
        nombres << columna;
        valores << valor;
    } else {
        valores[i] = valor;
    }
    return db::Row(std::make_shared<const db::Columns>(nombres), valores);
}

}  // namespace

// ---- Amounts of the grid ----

double DisponibleNotaCxc(db::Connection& c, const QString& tdo, qint64 cxc, const QString& pag,
                         double balance, const QString& tdoNota, qint64 numNota, bool credito,
                         const QList<LineaNotaCxc>& grid)
{
    // With a balance of 1,000.00, -200.00 from other pending documents and a grid line applying
    // 300.00 with a 50.00 discount, a credit note has 450.00 left. For a debit note the same line
    // raises the row, which gives 1,150.00.
    double disponible = balance + AplicacionesPendientesCuota(c, gs_cia_codigo, gs_loc_codigo, tdo, cxc,
                                                              pag, tdoNota, numNota);
    for (const LineaNotaCxc& l : grid) {
        if (!mismaFila(l, tdo, cxc, pag)) continue;
        // The charge is left out because collecting it settles nothing of the row's balance.
        const double toma = r2(l.aplicado) + r2(l.descuento);
        disponible += credito ? -toma : toma;
    }
    return r2(disponible);
}

// Adds the lines as they stand, whatever the currency of their documents. The overload that takes
// the connection values the other currencies first, and that is the one the save uses.
double AplicadoNotaCxc(const QList<LineaNotaCxc>& lineas)
{
    double a = 0;
    for (const LineaNotaCxc& l : lineas) a += AplicadoLineaCxc(l.aplicado, l.cargo, l.descuento);
    return r2(a);
}

double BalanceActualNotaCxc(const TipoDocumentoCxc& tipo, const LineaNotaCxc& l)
{
    return BalanceActualAplicacionCxc(tipo, l);
}

bool HayDuplicadoNotaCxc(const QList<LineaNotaCxc>& lineas)
{
    for (int i = 0; i < lineas.size(); ++i) {
        if (lineas[i].vacia()) continue;
        // Starting after i compares each pair once and keeps a row from matching itself. Blank
        // rows are left out on both sides, as several of them are no duplicate.
        for (int j = i + 1; j < lineas.size(); ++j)
            if (!lineas[j].vacia() && mismaFila(lineas[j], lineas[i].tdo, lineas[i].cxc, lineas[i].pag))
                return true;
    }
    return false;
}

// ---- Balance list and distribution ----

QList<LineaNotaCxc> ListaBalanceNotaCxc(db::Connection& c, const QString& clt, const QString& tdoNota,
                                         qint64 numNota, bool credito, const QList<LineaNotaCxc>& grid,
                                         LadoListaNotaCxc lado)
{
    db::Query q(c);
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_fecha_vence,")
        .sql("       cxc.cxc_balance, cxc.cxc_referencia, fac.fac_ncf")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  left join facturas fac")
        .sql("    on fac.cia_codigo = cxc.cia_codigo and fac.loc_codigo = cxc.loc_codigo")
        .sql("   and fac.tdo_codigo = cxc.tdo_codigo and fac.fac_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_balance > 0 and cxc.cxc_estado <> 'R' and tdo.tdo_tipo = 'FT'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed());
    // The side is added to the text before the order clause, so this block has to stay between the
    // two. With Ambos no condition is added and both sides are listed.
    if (lado != LadoListaNotaCxc::Ambos)
        q.sql("   and tdo.tdo_debito_credito = :lado")
            .bind("lado", lado == LadoListaNotaCxc::Debito ? QStringLiteral("D") : QStringLiteral("C"));
    // Older documents and instalments first, so the distribution settles them first.
    q.sql(" order by cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_item").open();
    QList<LineaNotaCxc> r;
    for (const db::Row& f : q.rows()) {
        // The stored balance is tested first, which spares settled rows the lookup of pending
        // applications that follows.
        if (!(num::compararMontos(f.dbl("cxc_balance"), kSaldoSaldado) > 0)) continue;
        LineaNotaCxc l;
        l.tdo = f.str("tdo_codigo").trimmed();
        l.cxc = f.integer("cxc_codigo");
        l.pag = f.str("pag_codigo").trimmed();
        l.vence = f.date("cxc_fecha_vence");
        const double disponible =
            DisponibleNotaCxc(c, l.tdo, l.cxc, l.pag, f.dbl("cxc_balance"), tdoNota, numNota, credito, grid);
        // A row can have a balance and still be used up by other pending documents or by the grid:
        // 1,000.00 with -1,000.00 pending leaves 0.00, and the row is not offered.
        if (!(num::compararMontos(disponible, kSaldoSaldado) > 0)) continue;
        // Nothing of this note is applied to the new row yet, so its pending amount and its
        // resulting balance start out equal.
        l.pendiente = disponible;
        l.balanceActual = disponible;
        l.referencia = f.str("cxc_referencia").trimmed();
        l.ncf = f.str("fac_ncf").trimmed();
        r.append(l);
    }
    return r;
}

QList<LineaNotaCxc> ListaDistribucionNotaCxc(db::Connection& c, const QString& clt, const QString& tdoNota,
                                              qint64 numNota, bool credito, const QString& mon)
{
    // Only the return of an initial payment gives back what the customer paid in advance; every
    // other note settles or raises what he owes.
    const QString devolucion = TipoDocumentoDevolucionInicial(c, gs_cia_codigo).trimmed();
    // The return type is tested for empty first: otherwise an unset one would match a note whose
    // type is still blank.
    const bool aAnticipos = !devolucion.isEmpty() && devolucion.compare(tdoNota.trimmed(), Qt::CaseInsensitive) == 0;
    // An empty grid is passed on purpose: what the window's rows already take doesn't reduce the
    // amounts offered for the distribution.
    QList<LineaNotaCxc> r = ListaBalanceNotaCxc(c, clt, tdoNota, numNota, credito, {},
                                                aAnticipos ? LadoListaNotaCxc::Credito : LadoListaNotaCxc::Debito);
    // The amount is spread as it stands: over the rows of the note's own currency alone.
    r.removeIf([&](const LineaNotaCxc& l) { return OtraMonedaDocumentoCxc(c, mon, l.tdo, l.cxc, l.pag).has_value(); });
    return r;
}

QList<LineaNotaCxc> DistribuirNotaCxc(const QList<LineaNotaCxc>& lista, double monto, bool credito)
{
    QList<LineaNotaCxc> r;
    double resta = r2(monto);
    for (const LineaNotaCxc& f : lista) {
        if (!(resta > 0)) break;
        const double toma = r2(std::min(resta, r2(f.pendiente)));
        // A row with nothing pending is passed over without ending the distribution, since later
        // rows may still take the rest.
        if (!(toma > 0)) continue;
        LineaNotaCxc l = f;
        l.cargo = 0;
        l.descuento = 0;
        l.aplicado = toma;
        l.balanceActual = r2(f.pendiente + (credito ? -toma : toma));
        r.append(l);
        resta = r2(resta - toma);
    }
    return r;
}

// ---- Cell checks ----

QString ValidarTipoLineaNotaCxc(db::Connection& c, const QString& tdo, const QString& clt, bool credito)
{
    // The code is looked up in upper case, so it can be typed either way. The first check that
    // fails gives the message, and an empty text accepts the cell.
    const auto t = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo.trimmed().toUpper());
    if (!t) return QStringLiteral("Documento no encontrado. Por favor verifique.");
    if (!t->afectaCxc) return QStringLiteral("Este documento no afecta CXC. Por favor verifique.");
    if (t->tipo == "DV") return QStringLiteral("Documento no válido. Por favor verifique.");
    if (credito) {
        db::Query q(c);
        q.sql("select 1 as hay from transacciones_cxc cxc")
            .sql("  join tipos_documentos tdo")
            .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
            .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
            .sql("   and cxc.cxc_balance > 0 and cxc.cxc_estado <> 'R' and tdo.tdo_tipo = 'FT'")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("clt", clt.trimmed())
            .open();
        if (q.isEmpty()) return QStringLiteral("Documento no definido para este cliente. Por favor verifique.");
    }
    return {};
}

QString ValidarNumeroLineaNotaCxc(db::Connection& c, const QString& tdo, const QString& numero,
                                  const QString& clt, QString* ncf, double* balance)
{
    if (tdo.trimmed().isEmpty()) return QStringLiteral("Debe especificar un tipo de documento.");
    bool ok = false;
    // Without the ok flag a text that is no number would convert to 0 and be searched as document
    // 0; it gets the same answer as a document that doesn't exist.
    const qint64 cxc = numero.trimmed().toLongLong(&ok);
    const QString noDefinida = QStringLiteral("Transacción no definida para este cliente. Por favor verifique.");
    if (!ok) return noDefinida;
    db::Query q(c);
    q.sql("select cxc.cxc_balance, fac.fac_ncf from transacciones_cxc cxc")
        .sql("  left join facturas fac")
        .sql("    on fac.cia_codigo = cxc.cia_codigo and fac.loc_codigo = cxc.loc_codigo")
        .sql("   and fac.tdo_codigo = cxc.tdo_codigo and fac.fac_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.tdo_codigo = :tdo and cxc.cxc_codigo = :cxc")
        .sql(" order by cxc.cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed())
        .bind("tdo", tdo.trimmed().toUpper())
        .bind("cxc", cxc)
        .open();
    if (q.isEmpty()) return noDefinida;
    // Both outputs are optional and are written on success alone; after a refusal they hold what
    // they held before. The values are those of the document's first item.
    if (ncf) *ncf = q.str("fac_ncf").trimmed();
    if (balance) *balance = q.dbl("cxc_balance");
    return {};
}

QString ValidarPagareLineaNotaCxc(db::Connection& c, const TipoDocumentoCxc& nota, qint64 numNota,
                                  const LineaNotaCxc& linea, const QList<LineaNotaCxc>& otras,
                                  PagareNotaCxc& r)
{
    // Reset before any check, so a refusal or a blank instalment doesn't leave the data of the row
    // checked before.
    r = PagareNotaCxc{};
    const QString tdo = linea.tdo.trimmed().toUpper();
    const QString pag = linea.pag.trimmed();
    // A blank instalment is accepted unless the type works with instalments; conPagare then stays
    // false, which tells the caller there is no balance or due date to show.
    if (pag.isEmpty()) {
        const auto t = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
        if (t && t->afectaPagares) return QStringLiteral("Debe especificar un pagaré");
        return {};
    }
    db::Query q(c);
    q.sql("select cxc.cxc_fecha_vence, cxc.cxc_balance, fac.fac_ncf from transacciones_cxc cxc")
        .sql("  left join facturas fac")
        .sql("    on fac.cia_codigo = cxc.cia_codigo and fac.loc_codigo = cxc.loc_codigo")
        .sql("   and fac.tdo_codigo = cxc.tdo_codigo and fac.fac_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc and cxc.pag_codigo = :pag")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", linea.cxc)
        .bind("pag", pag)
        .open();
    if (q.isEmpty()) return QStringLiteral("Pagaré no encontrado.");
    // Filled in before the remaining checks, so the caller has the instalment's balance, due date
    // and NCF even when one of them refuses it.
    r.conPagare = true;
    r.balance = q.dbl("cxc_balance");
    r.vence = q.date("cxc_fecha_vence");
    r.ncf = q.str("fac_ncf").trimmed();
    // A debit note raises the instalment, so it needs neither an open balance nor the earlier ones
    // settled.
    if (!nota.credito) return {};
    r.pendienteAplicar = AplicacionesPendientesCuota(c, gs_cia_codigo, gs_loc_codigo, tdo, linea.cxc, pag,
                                                     nota.tdo_codigo, numNota);
    if (num::compararMontos(r.balance + r.pendienteAplicar, kSaldoSaldado) < 0)
        return QStringLiteral("Este pagaré no tiene balance pendiente.");

    // Earlier instalments of the same document are settled first; the initial-payment parts
    // never wait.
    db::Query a(c);
    // The comparison of due dates is strict, so instalments that fall due on the same day don't
    // block one another. The instalment being checked is left out by its own code.
    a.sql("select pag_codigo, cxc_balance from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .sql("   and pag_codigo <> 'INI' and pag_codigo <> 'CI' and pag_codigo <> :pag")
        .sql("   and cxc_fecha_vence < :fecha and cxc_balance > 0.05")
        .sql(" order by cxc_codigo, pag_codigo")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", linea.cxc)
        .bind("pag", pag)
        .bind("fecha", r.vence)
        .open();
    for (const db::Row& f : a.rows()) {
        const QString anterior = f.str("pag_codigo").trimmed();
        // What is still open counts the grid's other rows as if they were saved: an earlier
        // instalment of 500.00 with 480.00 applied and a 20.00 discount in the same note is at
        // 0.00 and lets this one through. The order of the rows in the grid makes no difference.
        double abierto = f.dbl("cxc_balance");
        for (const LineaNotaCxc& o : otras)
            if (mismaFila(o, tdo, linea.cxc, anterior)) abierto -= r2(o.descuento) + r2(o.aplicado);
        // Pending documents other than this note are counted too, so an instalment they already
        // cover doesn't hold back the next.
        abierto += AplicacionesPendientesCuota(c, gs_cia_codigo, gs_loc_codigo, tdo, linea.cxc, anterior,
                                               nota.tdo_codigo, numNota);
        if (num::compararMontos(abierto, kSaldoSaldado) > 0)
            return QStringLiteral("Antes debe afectar el pagare anterior.");
    }
    return {};
}

QString ValidarAplicadoLineaNotaCxc(bool credito, double neto, const LineaNotaCxc& l)
{
    // The negated comparison refuses a net of zero as well as a negative one, for either kind of
    // note.
    if (!(r2(neto) > 0)) return QStringLiteral("Debe especificar un neto a aplicar.");
    if (credito) {
        // The charge adds to what can be taken, since it is collected on top of the balance. One
        // cent over is tolerated: with 100.00 pending and no charge, 100.01 passes and 100.02 is
        // refused. A debit note has no such ceiling.
        const double resta = r2((r2(l.pendiente) + r2(l.cargo)) - (r2(l.aplicado) + r2(l.descuento)));
        if (num::compararMontos(resta, -0.01) < 0) return QStringLiteral("Este valor es mayor el balance pendiente.");
    }
    return {};
}

// ---- Accounting lines ----

QList<LineaContableCxc> ProponerContableNotaCxc(db::Connection& c, const TipoDocumentoCxc& tipo,
                                                const QString& clt, double neto,
                                                const QList<LineaNotaCxc>& lineas,
                                                const QString& mon, double tasa)
{
    if (!tipo.diarioPropio) return {};
    // Every row that names a type counts, as the window shows them.
    QList<AplicacionDocumentoCxc> filas;
    for (const LineaNotaCxc& l : lineas)
        if (!l.tdo.trimmed().isEmpty()) filas.append(l);
    // Amounts and accounts are gathered apart and joined by ProponerContableDocumentoCxc; what
    // this method adds is the description of each account. Nothing is stored.
    const DatosContablesDocumentoCxc d = DatosContables(c, tipo, neto, filas, mon, tasa);
    const CuentasRecibo k = LeerCuentasRecibo(c, gs_cia_codigo, clt, tipo.tdo_codigo);
    QList<LineaContableCxc> r = ProponerContableDocumentoCxc(k, d);
    // A line without an account stays in the result with no description looked up. An account the
    // catalogue doesn't have is announced but its line is kept too. The message also appears
    // during a save, when GrabarNotaCxc has to make the proposal itself.
    for (LineaContableCxc& l : r) {
        if (l.cat.trimmed().isEmpty()) continue;
        l.descripcion = descripcionCuentaNota(c, l.cat);
        if (l.descripcion.isEmpty()) ui::informar("Cuenta no encontrada. Por favor verifique.");
    }
    return r;
}

// ---- The note ----

std::optional<QString> VerificarMonedaLineasNotaCxc(db::Connection& c, const NotaCxcAGrabar& d)
{
    if (d.tipo.sinAplicaciones()) return std::nullopt;
    // A note without a currency is compared as one in the working currency.
    const QString mon = d.mon.trimmed().isEmpty() ? gs_mon_codigo.trimmed() : d.mon.trimmed();
    for (const LineaNotaCxc& l : d.lineas) {
        const auto documento = MonedaDocumentoCxc(c, l.tdo, l.cxc, l.pag);
        // A document whose currency can't be determined is passed over here, just like one in the
        // note's own currency.
        if (!documento || *documento == mon) continue;
        // What an advance gives back is money of its own currency; a charge or a discount would
        // need a rate of its own.
        const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, l.tdo.trimmed().toUpper());
        // The credit side is refused whatever the amounts. A row on the debit side may be in
        // another currency as long as its charge and discount both round to zero.
        if (tipo && tipo->credito) return TextoOtraMonedaNotaCxc(l.tdo, l.cxc, *documento);
        if (!num::esCero(r2(l.cargo)) || !num::esCero(r2(l.descuento)))
            return TextoCargoOtraMonedaNotaCxc(l.tdo, l.cxc, *documento);
    }
    return std::nullopt;
}

double AplicadoNotaCxc(db::Connection& c, const NotaCxcAGrabar& d)
{
    // A type without applications applies its whole net, so the comparisons of applied amount and
    // net come out equal for it.
    if (d.tipo.sinAplicaciones()) return r2(d.neto);
    double aplicado = 0;
    QList<ParteDocumentoCxc> otras;
    for (const LineaNotaCxc& l : d.lineas) {
        if (!OtraMonedaDocumentoCxc(c, d.mon, l.tdo, l.cxc, l.pag)) {
            aplicado += AplicadoLineaCxc(l.aplicado, l.cargo, l.descuento);
            continue;
        }
        // A debit note raises the row.
        const double a = r2(l.aplicado);
        otras << ParteDocumentoCxc{l.tdo, l.cxc, l.pag, d.tipo.credito ? a : -a};
    }
    // Rows in other currencies are valued together in one call. Just their applied amount goes in,
    // which is complete because VerificarMonedaLineasNotaCxc refuses a charge or a discount there;
    // that check has to run before this method.
    if (!otras.isEmpty()) {
        const double enNota = ValorarPartesCxc(c, d.mon, d.tasa, otras).enMoneda;
        // The sign given to the parts is undone here: 100.00 applied by a debit note goes in as
        // -100.00, and the negative value that comes back is added as a positive amount.
        aplicado += d.tipo.credito ? enNota : -enNota;
    }
    return r2(aplicado);
}

std::optional<RechazoNotaCxc> VerificarCabeceraNotaCxc(const NotaCxcAGrabar& d, bool locIndNcf)
{
    using C = CampoNotaCxc;
    // Pairs the message with the field it concerns, so the caller can place the cursor there. The
    // checks stop at the first refusal.
    auto no = [](const char* texto, C campo) {
        return std::optional<RechazoNotaCxc>(RechazoNotaCxc{QString::fromUtf8(texto), campo});
    };
    if (d.tipo.tdo_codigo.trimmed().isEmpty()) return no("Debe especificar un tipo de documento.", C::Tipo);
    // The due date is required of "FT" types alone, the same ones for which the save stores it.
    if (d.tipo.tipo == "FT" && !d.vence.isValid()) return no("Debe Expecificar una fecha de vencimiento.", C::Vence);
    if (!d.fecha.isValid()) return no("Debe especificar una fecha.", C::Fecha);
    if (d.clt.trimmed().isEmpty()) return no("Debe especificar un cliente.", C::Cliente);
    if (d.cob.trimmed().isEmpty()) return no("Debe especificar un cobrador.", C::Cobrador);
    if (d.ven.trimmed().isEmpty()) return no("Debe especificar un vendedor.", C::Vendedor);
    if (d.tipo.cuadreCaja && d.caj.trimmed().isEmpty()) return no("Debe especificar una caja.", C::Caja);
    // The number is demanded when the note has NCF active and the location's flag is set as well;
    // with either one off, a blank NCF is accepted.
    if (d.ncfActivo && d.ncf.trimmed().isEmpty() && locIndNcf) return no("Debe especificar un NCF", C::Ncf);
    return std::nullopt;
}

std::optional<RechazoNotaCxc> VerificarMontosNotaCxc(db::Connection& c, const NotaCxcAGrabar& d)
{
    using C = CampoNotaCxc;
    auto no = [](const QString& texto, C campo) { return std::optional<RechazoNotaCxc>(RechazoNotaCxc{texto, campo}); };
    // Comes first because the applied amount below is only complete for lines that pass it.
    if (const auto motivo = VerificarMonedaLineasNotaCxc(c, d)) return no(*motivo, C::Ninguno);
    const double neto = r2(d.neto);
    double aplicado = 0;
    // Valuing the rows of other currencies may refuse the note. The refusal is turned into a
    // returned one, so the caller gets it in the same form as the rest.
    try {
        aplicado = AplicadoNotaCxc(c, d);
    } catch (const Rechazo& e) {
        return no(e.text(), C::Ninguno);
    }
    // Net and applied amount have to be equal, and each direction has its own message: a net of
    // 1,000.00 with 900.00 applied stops here, with 1,100.00 applied at the next line.
    if (num::compararMontos(neto, aplicado) > 0)
        return no(QStringLiteral("Verifique el balance pendiente en el neto a aplicar."), C::Ninguno);
    if (num::compararMontos(aplicado, neto) > 0) return no(kAplicadoMayorNeto, C::Ninguno);
    // Zero against zero passes both comparisons above, so a note that moves nothing is caught
    // here.
    if (!(r2(aplicado + neto) > 0)) return no(QStringLiteral("Debe afectar por lo menos una factura."), C::Ninguno);
    if (d.mon.trimmed().isEmpty()) return no(QStringLiteral("Debe especificar una moneda."), C::Moneda);
    if (!(d.tasa > 0)) return no(QStringLiteral("Debe especificar una moneda."), C::Moneda);
    // A type with an automatic sequence may come without a number; the others need a positive one
    // from the user.
    if (!d.tipo.secuenciaAuto && d.numero <= 0)
        return no(QStringLiteral("Debe especificar un número de transacción."), C::Numero);
    if (HayDuplicadoNotaCxc(d.lineas)) return no(kNotaCxcDuplicada, C::Ninguno);
    return std::nullopt;
}

namespace {

// A posted note whose journal entry is not generated yet: its accounting lines alone.
bool regrabarContablesNotaCxc(db::Connection& c, NotaCxcAGrabar& d, const QList<CamposFila>& filas)
{
    try {
        db::Transaction tr(c);
        db::Query q(c);
        // Item 1 is read with the dialect's locking clause, so the generated mark can't change
        // between this check and the rewriting of the lines.
        q.sql("select cxc_estado, cxc_entrada_generada from transacciones_cxc")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc")
            .sql("   and cxc_item = 1")
            .sql(c.dialect().forUpdate())
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", d.tipo.tdo_codigo)
            .bind("cxc", d.numero)
            .open();
        if (q.isEmpty()) throw Rechazo(QStringLiteral("Transacción no encontrada. Por favor verifique."));
        // Once the journal entry exists, rewriting these lines would leave the note different from
        // its entry.
        if (q.str("cxc_entrada_generada").trimmed() == "S") throw Rechazo(kTransaccionActualizada);
        // A type posted on saving posts again, which a posted note refuses.
        if (!d.tipo.autorizar) ActualizarTransaccionCxc(c, d.tipo.tdo_codigo, d.numero);
        const ClaveDocumento k{gs_cia_codigo, gs_loc_codigo, d.tipo.tdo_codigo, d.numero};
        // Types without an entry of their own have no lines to rewrite, and the transaction
        // commits with nothing changed in that table.
        if (d.tipo.diarioPropio)
            ReescribirFilasDocumento(c, kTablasNotaCxc.contable, kTablasNotaCxc.numero,
                                     kTablasNotaCxc.itemContable, k, filas);
        tr.commit();
    } catch (const db::Error& e) {
        ui::mostrarError(kNotaCxcCancelada + e.text());
        return false;
    }
    return true;
}

}  // namespace

bool GrabarNotaCxc(db::Connection& c, NotaCxcAGrabar& d, bool locIndNcf)
{
    // Cleared at the start, so a save that fails doesn't show the over-application report or the
    // posted mark of an earlier one.
    d.sobreaplicado.clear();
    d.actualizado = false;
    QList<CamposFila> contables;
    double aplicado = 0;  // in the note's currency
    try {
        // Whoever called: a note stored with its applied amount would carry an entry on its net.
        if (const auto motivo = VerificarMonedaLineasNotaCxc(c, d)) throw Rechazo(*motivo);
        aplicado = AplicadoNotaCxc(c, d);
        // Just the excess is refused here; an applied amount short of the net is for
        // VerificarMontosNotaCxc to refuse before the save.
        if (num::compararMontos(aplicado, r2(d.neto)) > 0) throw Rechazo(kAplicadoMayorNeto);
        // The proposal is put into the note itself, so after the save the caller holds the same
        // lines that were stored.
        if (d.tipo.diarioPropio && !tieneCuentasNota(d.contables))
            d.contables = ProponerContableNotaCxc(c, d.tipo, d.clt, d.neto, d.lineas, d.mon, d.tasa);
        // Built before the save begins, so an error in the accounting lines stops the note while
        // nothing has been written.
        if (d.tipo.diarioPropio) contables = FilasContablesCxc(d.contables, d.fecha);
    } catch (const db::Error& e) {
        ui::mostrarError(kNotaCxcCancelada + e.text());
        return false;
    }
    // For a posted note, changes to its header or its application lines are not stored: the path
    // ends with the accounting lines.
    if (d.estado == "A" && d.numero > 0) return regrabarContablesNotaCxc(c, d, contables);

    GrabadorDocumento g(kTablasNotaCxc);
    g.mensajeCancelado = kNotaCxcCancelada;
    g.relojServidor = true;
    // This looks at the stored row and not at d.estado, so a note posted or rejected after it was
    // loaded is refused even though the caller still holds it as pending.
    g.alModificar = [](const db::Row& existente) {
        const QString estado = existente.str("cxc_estado").trimmed();
        if (estado == "A") throw Rechazo(kTransaccionActualizada);
        if (estado == "R") throw Rechazo(kTransaccionRechazada);
    };

    const double neto = r2(d.neto);
    const bool cargo = d.tipo.tipo == "FT";
    DocumentoAGrabar doc;
    doc.tdo_codigo = d.tipo.tdo_codigo;
    doc.numero = d.numero;
    doc.encabezado = {{"cxc_referencia", d.referencia.trimmed().left(50)},
                      {"clt_codigo", d.clt.trimmed()},
                      {"cxc_fecha", d.fecha},
                      {"cob_codigo", d.cob.trimmed()},
                      {"ven_codigo", d.ven.trimmed()},
                      {"cxc_concepto", d.concepto.trimmed().left(100)}};
    // A charge of 1,000.00 is born open: balance 1,000.00 and nothing paid. A note that applies
    // 1,000.00 is stored as settled in itself, with original and paid amounts of 1,000.00 and
    // balance 0.00. LeerNotaCxc reads the original amount back as the net in both cases.
    if (cargo)
        doc.encabezado << QPair<QString, QVariant>{"cxc_fecha_vence", d.vence}
                       << QPair<QString, QVariant>{"cxc_balance", neto}
                       << QPair<QString, QVariant>{"cxc_monto_original", neto}
                       << QPair<QString, QVariant>{"cxc_monto_pagado", 0.0};
    else
        doc.encabezado << QPair<QString, QVariant>{"cxc_monto_original", aplicado}
                       << QPair<QString, QVariant>{"cxc_monto_pagado", aplicado}
                       << QPair<QString, QVariant>{"cxc_balance", 0.0};
    // The note is written as pending on each save, even when its type posts at once; the posting
    // comes after the lines are in.
    doc.encabezado << QPair<QString, QVariant>{"caj_codigo", d.caj.trimmed()}
                   << QPair<QString, QVariant>{"cxc_estado", "P"}
                   << QPair<QString, QVariant>{"mon_codigo", d.mon.trimmed()}
                   << QPair<QString, QVariant>{"mon_tasa", d.tasa}
                   << QPair<QString, QVariant>{"cxc_entrada_generada", "N"};
    // Applied on creation alone, so modifying a note that was printed doesn't take its printed
    // mark away.
    doc.encabezadoAlCrear = {{"cxc_item", 1}, {"cxc_ind_impresa", "N"}};
    if (!d.sinLineas())
        for (const LineaNotaCxc& l : d.lineas) {
            // Rows with neither an applied amount nor a charge are not stored, which drops the
            // grid's blank ones.
            if (!(r2(l.aplicado) + r2(l.cargo) > 0)) continue;
            // A line without a valid due date stores a null one, and LeerNotaCxc then falls back
            // on the due date of the document it refers to.
            doc.lineas.append({{"dcc_fecha", d.fecha},
                               {"dcc_fecha_vence", l.vence.isValid() ? QVariant(l.vence) : QVariant(QMetaType(QMetaType::QDate))},
                               {"dcc_monto", r2(l.aplicado)},
                               {"tdo_codigo_referencia", l.tdo.trimmed().toUpper()},
                               {"cxc_codigo_referencia", l.cxc},
                               {"pag_codigo_referencia", l.pag.trimmed()},
                               {"dcc_cargo", r2(l.cargo)},
                               // A charge collected settles nothing: the line settles its
                               // amount and discount at every company. Emptied, so a line saved
                               // before with them takes the same rule.
                               {"dcc_capital_pagado", kMontoNulo},
                               {"dcc_interes_pagado", kMontoNulo},
                               {"dcc_descuento", r2(l.descuento)},
                               {"dcc_balance_actual", r2(l.balanceActual)},
                               {"dcc_estado", "P"},
                               {"fac_ncf", l.ncf.trimmed().left(19)}});
        }
    // Set while the header is completed and read after the lines, so the two steps have to run in
    // that order. They hold these locals by reference, which is valid because the save runs within
    // this method.
    QString proceso;
    const QString comentario = "Cliente: " + d.clt.trimmed() + " " + d.cltNombre.trimmed() + "\r\r" +
                     "Monto: " + num::formatear(neto, "#,###,##0.00") + "\r\r" + "Concepto: " +
                     d.concepto.trimmed() + "\r";

    QString ncfAsignado;
    g.completarEncabezado = [&](db::Connection& cx, const ClaveDocumento& k, bool existe,
                                CamposFila& encabezado) {
        proceso = existe ? QStringLiteral("modificando") : QStringLiteral("insertando");
        if (existe) return;  // the NCF of a stored note stays as it is
        // Reached for new notes alone, so changing a stored note takes no further number from the
        // sequence. An assignment that comes back empty cancels the save.
        if (locIndNcf && d.ncfActivo) {
            ncfAsignado = AsignarNCF(cx, k.loc_codigo, k.tdo_codigo, d.ncf.trimmed().left(11), {}, {});
            if (ncfAsignado.isEmpty()) throw Rechazo(QStringLiteral("Debe especificar un NCF"));
        }
        // The short column takes the first 11 characters and the other the whole number. Without
        // an active NCF both are stored empty.
        encabezado.append({"ncf_codigo", ncfAsignado.left(11)});
        encabezado.append({"cxc_ncf", ncfAsignado});
    };
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool) {
        if (d.tipo.cuadreCaja) {
            // Found again by its own key, in the note's currency with its rate.
            const CajaRecibo caja{d.caj.trimmed(), d.turno, d.cltNombre, d.fecha, true};
            // A note that names no payment form counts as paid in the company's cash form. The
            // whole net goes into a single line, item 1.
            const QString fpa =
                d.fpa.trimmed().isEmpty() ? FormaPagoEfectivo(cx, k.cia_codigo) : d.fpa.trimmed();
            EscribirMovimientosCaja(cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero},
                                    {LineaCajaRecibo(caja, 1, fpa, neto, d.mon.trimmed(), d.tasa)});
        } else {
            EscribirMovimientosCaja(cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero}, {});
        }
        // A type that needs no authorization is posted in the same save. It has to wait until the
        // lines are stored, because the posting is given only the type and number. Its
        // over-application report is passed to the caller and doesn't stop the save.
        if (!d.tipo.autorizar) {
            d.sobreaplicado = ActualizarTransaccionCxc(cx, k.tdo_codigo, k.numero);
            d.actualizado = true;
        }
        // Logged inside the save's transaction; a credit note asks for a notification.
        RegistrarProcesoEjecutado(cx, proceso, k.tdo_codigo, QString::number(k.numero), comentario,
                                  d.tipo.tipo == "NC");
    };
    // No value says the type has no entry of its own, which is different from an entry with an
    // empty list of lines.
    g.contables = [&](db::Connection&, const ClaveDocumento&) -> std::optional<QList<CamposFila>> {
        if (!d.tipo.diarioPropio) return std::nullopt;
        return contables;
    };
    // The posting may have filled these two before a later step failed; they are emptied again so
    // the note doesn't announce a posting that was undone.
    if (!g.grabar(c, doc)) {
        d.sobreaplicado.clear();
        d.actualizado = false;
        return false;
    }
    // The number and NCF reach the caller's note on success alone. After a failed save a new note
    // still has no number, and a second attempt creates it again.
    d.numero = doc.numero;
    if (!ncfAsignado.isEmpty()) d.ncf = ncfAsignado;
    return true;
}

std::optional<NotaCxcLeida> LeerNotaCxc(db::Connection& c, const QString& tdo, qint64 cxc)
{
    // The queries below use the code as the type's own record has it, not as it was passed.
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    if (!tipo) return std::nullopt;
    db::Query q(c);
    q.sql("select cxc.*, clt.clt_nombres, clt.clt_apellidos from transacciones_cxc cxc")
        .sql("  left join clientes clt on clt.cia_codigo = cxc.cia_codigo and clt.clt_codigo = cxc.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cxc_codigo = :cxc")
        .sql(" order by cxc.cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tipo->tdo_codigo)
        .bind("cxc", cxc)
        .open();
    if (q.isEmpty()) return std::nullopt;
    NotaCxcLeida r;
    NotaCxcAGrabar& d = r.nota;
    d.tipo = *tipo;
    d.numero = cxc;
    d.estado = q.str("cxc_estado").trimmed();
    // Here the printed and generated marks are true for "S" alone; any other value reads as not
    // done.
    r.impresa = q.str("cxc_ind_impresa").trimmed() == "S";
    r.entradaGenerada = q.str("cxc_entrada_generada").trimmed() == "S";
    r.ncf = q.str("cxc_ncf").trimmed();
    d.fecha = q.date("cxc_fecha");
    d.vence = q.date("cxc_fecha_vence");
    d.referencia = q.str("cxc_referencia").trimmed();
    d.clt = q.str("clt_codigo").trimmed();
    d.cltNombre = QString(q.str("clt_nombres").trimmed() + " " + q.str("clt_apellidos").trimmed()).trimmed();
    d.cob = q.str("cob_codigo").trimmed();
    d.ven = q.str("ven_codigo").trimmed();
    d.concepto = q.str("cxc_concepto").trimmed();
    d.caj = q.str("caj_codigo").trimmed();
    d.mon = q.str("mon_codigo").trimmed();
    d.tasa = q.dbl("mon_tasa");
    // What the note was saved for: its applied amount, which the net had to reach.
    d.neto = q.dbl("cxc_monto_original");
    d.ncf = r.ncf;
    // Types without lines skip the detail query, and the note comes back with an empty grid.
    if (!d.sinLineas()) {
        db::Query l(c);
        // The referenced document may have several items for one instalment; joining its lowest
        // item alone keeps one row per stored line, where a plain join would repeat lines. A null
        // and an empty instalment code are matched as equal. The left join keeps a line whose
        // document is no longer found.
        l.sql("select dcc.*, ref.cxc_balance as balance_referencia, ref.cxc_fecha_vence as vence_referencia")
            .sql("  from transacciones_cxc_detalle dcc")
            .sql("  left join transacciones_cxc ref")
            .sql("    on ref.cia_codigo = dcc.cia_codigo and ref.loc_codigo = dcc.loc_codigo")
            .sql("   and ref.tdo_codigo = dcc.tdo_codigo_referencia")
            .sql("   and ref.cxc_codigo = dcc.cxc_codigo_referencia")
            .sql("   and coalesce(ref.pag_codigo, '') = coalesce(dcc.pag_codigo_referencia, '')")
            .sql("   and ref.cxc_item = (select min(r2.cxc_item) from transacciones_cxc r2")
            .sql("                        where r2.cia_codigo = ref.cia_codigo and r2.loc_codigo = ref.loc_codigo")
            .sql("                          and r2.tdo_codigo = ref.tdo_codigo and r2.cxc_codigo = ref.cxc_codigo")
            .sql("                          and coalesce(r2.pag_codigo, '') = coalesce(ref.pag_codigo, ''))")
            .sql(" where dcc.cia_codigo = :cia and dcc.loc_codigo = :loc and dcc.tdo_codigo = :tdo")
            .sql("   and dcc.cxc_codigo = :cxc")
            .sql(" order by dcc.dcc_item")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tipo->tdo_codigo)
            .bind("cxc", cxc)
            .open();
        for (const db::Row& f : l.rows()) {
            LineaNotaCxc a;
            a.tdo = f.str("tdo_codigo_referencia").trimmed();
            a.cxc = f.integer("cxc_codigo_referencia");
            a.pag = f.str("pag_codigo_referencia").trimmed();
            // The due date saved with the line wins over the one the document has now.
            a.vence = f.isNull("dcc_fecha_vence") ? f.date("vence_referencia") : f.date("dcc_fecha_vence");
            // Open for this note: the row's balance and what other pending documents apply.
            a.pendiente = r2(f.dbl("balance_referencia") +
                             AplicacionesPendientesCuota(c, gs_cia_codigo, gs_loc_codigo, a.tdo, a.cxc, a.pag,
                                                         tipo->tdo_codigo, cxc));
            // The amounts are those of the save, so the resulting balance shown may differ from
            // one worked out on today's pending amount.
            a.cargo = f.dbl("dcc_cargo");
            a.descuento = f.dbl("dcc_descuento");
            a.aplicado = f.dbl("dcc_monto");
            a.balanceActual = f.dbl("dcc_balance_actual");
            a.ncf = f.str("fac_ncf").trimmed();
            d.lineas.append(a);
        }
    }
    // The stored entry is read instead of being proposed again, which keeps accounts changed by
    // hand.
    d.contables = LeerContableDocumentoCxc(c, tipo->tdo_codigo, cxc);
    return r;
}

bool ClienteConPendientesNotaCxc(db::Connection& c, const QString& clt, const QString& numeroEnPantalla)
{
    QList<DocumentoPendienteCxc> p = DocumentosPendientesCliente(c, gs_cia_codigo, gs_loc_codigo, clt);
    p.append(RecibosCobradorPendientes(c, gs_cia_codigo, gs_loc_codigo, clt));
    if (p.isEmpty()) return false;
    return QString::number(p.first().numero) != numeroEnPantalla.trimmed();
}

bool ClienteConNotasActivasNotaCxc(db::Connection& c, const QString& clt)
{
    // Just the existence of an active row matters, so no column of it is read.
    db::Query q(c);
    q.sql("select 1 as hay from nota_cliente where cia_codigo = :cia and clt_codigo = :clt")
        .sql("   and ncl_estado = 'A'")
        .bind("cia", gs_cia_codigo)
        .bind("clt", clt.trimmed())
        .open();
    return !q.isEmpty();
}

// ---- Printing ----

QList<db::Row> LeerNotaCxcImprimir(db::Connection& c, const QString& tdo, qint64 cxc, bool lineas)
{
    // Starts from the rows shared by the printing of receivables documents and sets what the
    // note's page needs on each of them. A note that isn't found returns the empty list as it is.
    QList<db::Row> filas = LeerDocumentoCxcImprimir(c, tdo, cxc, lineas);
    if (filas.isEmpty()) return filas;
    // Read once, from the first row's customer, because all the rows belong to the same note.
    db::Query rnc(c);
    rnc.sql("select clt_rnc from clientes where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", filas.first().str("clt_codigo").trimmed())
        .open();
    const QString clt_rnc = rnc.isEmpty() ? QString() : rnc.str("clt_rnc").trimmed();
    for (db::Row& f : filas) f = conValor(f, "clt_rnc", clt_rnc);
    // A note printed without lines gets the customer's RNC and nothing more; the rest of the
    // method works by line item.
    if (!lineas) return filas;
    db::Query v(c);
    v.sql("select dcc_item, dcc_fecha_vence from transacciones_cxc_detalle")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .open();
    // Dates are matched to the printed rows by item number, not by position, so the query needs no
    // order. An item that is missing gives an invalid date, which is set as a typed null.
    QHash<qint64, QDate> vence;
    for (const db::Row& f : v.rows()) vence.insert(f.integer("dcc_item"), f.date("dcc_fecha_vence"));
    for (db::Row& f : filas) {
        const QDate d = vence.value(f.integer("dcc_item"));
        f = conValor(f, "dcc_fecha_vence", d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)));
        // The same sum LeerNotaCxc makes, leaving out this note's own applications, so the page
        // and the window show the same open amount.
        const double pendiente =
            f.dbl("pendiente_referencia") +
            AplicacionesPendientesCuota(c, gs_cia_codigo, gs_loc_codigo, f.str("tdo_codigo_referencia").trimmed(),
                                        f.integer("cxc_codigo_referencia"),
                                        f.str("pag_codigo_referencia").trimmed(), tdo.trimmed(), cxc);
        f = conValor(f, "pendiente_referencia", r2(pendiente));
    }
    return filas;
}

double BalancePendienteNotaCxc(db::Connection& c, const QString& clt)
{
    // Posted charges give the base and the documents not yet posted correct it: 10,000.00 open
    // with a pending credit note of 2,000.00 and a 100.00 discount gives 7,900.00, and a pending
    // debit note of 500.00 raises that to 8,400.00.
    db::Query d(c);
    d.sql("select coalesce(sum(cxc.cxc_balance), 0) as balance from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_estado = 'A' and cxc.cxc_balance > 0 and tdo.tdo_tipo in ('FT', 'CD')")
        .sql("   and tdo.tdo_debito_credito = 'D'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed())
        .open();
    db::Query p(c);
    // The sum is already signed, so it is simply added. The discount's coalesce matters: a null
    // there would make the whole line null and the sum would pass over it. Restricting the header
    // to item 1 keeps each detail line from being counted once per header item.
    p.sql("select coalesce(sum(case when tdo.tdo_debito_credito = 'D' then dcc.dcc_monto")
        .sql("                          else -(dcc.dcc_monto + coalesce(dcc.dcc_descuento, 0)) end), 0)")
        .sql("       as pendiente")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  join transacciones_cxc_detalle dcc")
        .sql("    on dcc.cia_codigo = cxc.cia_codigo and dcc.loc_codigo = cxc.loc_codigo")
        .sql("   and dcc.tdo_codigo = cxc.tdo_codigo and dcc.cxc_codigo = cxc.cxc_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and cxc.cxc_item = 1 and cxc.cxc_estado <> 'A' and cxc.cxc_estado <> 'R'")
        .sql("   and tdo.tdo_tipo in ('RI', 'NC', 'ND', 'DV')")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed())
        .open();
    const double balance = r2(d.dbl("balance") + p.dbl("pendiente"));
    // Small remainders are not worth printing.
    if (balance > 0 && num::compararMontos(balance, 500.0) < 0) return 0.0;
    // With the limit above, 450.00 prints as 0.00 and 500.00 prints whole. A negative balance is
    // returned as it is.
    return balance;
}

void MarcarNotaCxcImpresa(db::Connection& c, const QString& tdo, qint64 cxc)
{
    // There is no condition on the item, so the mark goes to each header row of the note. No
    // transaction is opened here.
    db::Query u(c);
    u.sql("update transacciones_cxc set cxc_ind_impresa = 'S'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", cxc)
        .exec();
}

QString TextoSolicitudActualizacionNotaCxc(const QString& usr, const QDate& fecha, const QString& clt,
                                           const QString& nombre, const QString& aplicado,
                                           const QString& concepto)
{
    // The amount arrives as text and goes in as given, behind the working currency's symbol. Lines
    // end in a carriage return alone, as in the comment GrabarNotaCxc logs.
    return "Enviada por [" + usr + "]." + "\r" + "De fecha: " + fecha.toString("dd/MM/yyyy") + "\r\r" +
           "Cliente: (" + clt + ") " + nombre + "\r\r" +
           "Monto: " + SimboloMoneda(gs_mon_codigo) + aplicado + "\r\r" + "Concepto: " + concepto;
}
