/*
 * Takes a collector's batch of paper receipts from entry to posting. VerificarLoteCobrador checks
 * and normalizes the batch, then GrabarLoteCobrador stores it as pending ('P') with its cash
 * movements. ActualizarLoteCobrador later turns it into one receivables receipt per paper receipt
 * number, lowers the instalments paid and marks it 'A', while RechazarLotesCobrador marks it 'R'
 * instead. The stored status ties these steps together: a batch can be changed, posted or rejected
 * only while it is 'P'. Company and location come from the gs_ globals rather than from
 * parameters, so they must be set before a call.
 */
#include "receivables/cobradores_reglas.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include "core/lookups/busquedas.h"
#include "core/saldoscliente.h"
#include "core/lookups/criterios.h"
#include "core/documents/documento.h"
#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "receivables/transaccionescxc.h"
#include "platform/ui/numeros.h"
#include "receivables/consultascxc.h"
#include "receivables/contablerecibo.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"

namespace {

const TablasDocumento kTablasLoteCobrador{"cobrador_recibo", "cre_codigo",
                                          "cobrador_recibo_detalle", "crd_item", {}, {}};

// Starts with a space so it can follow a table name directly, and uses unqualified column names,
// so it suits statements on a single table. Its four parameters are the ones bindLote fills;
// further conditions are appended after it.
const char* const kWhereLote =
    " where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and cre_codigo = :num";

// Goes with kWhereLote, and also serves the print query, which uses the same four parameter names.
// It does not trim tdo, so callers pass it already trimmed.
void bindLote(db::Query& q, const QString& tdo, qint64 numero)
{
    q.bind("cia", gs_cia_codigo).bind("loc", gs_loc_codigo).bind("tdo", tdo).bind("num", numero);
}

bool formaPagoExiste(db::Connection& c, const QString& fpa)
{
    db::Query q(c);
    q.sql("select 1 from formas_pago where cia_codigo = :cia and fpa_codigo = :fpa")
        .bind("cia", gs_cia_codigo)
        .bind("fpa", fpa)
        .open();
    return !q.isEmpty();
}

// The paper receipt number as stored: a whole number above 0.
std::optional<qint64> numeroManual(const QString& texto)
{
    // Leading zeros and outer spaces disappear here, so "0012" and " 12 " are both paper receipt
    // 12 when lines are grouped. Empty text, "12a", "0" and "-3" all give nullopt.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok || n <= 0) return std::nullopt;
    return n;
}

// The first stored row on a document in a currency other than the company's, with why: a batch
// is money in pesos, and the receipt it posts into would take them off the row one for one.
std::optional<std::pair<int, QString>> filaOtraMoneda(db::Connection& c,
                                                      const QList<LineaLoteCobrador>& filas)
{
    // Rows that will not be saved are skipped, but the index returned counts them, so it is the
    // position in filas and can be used to point at the line on screen.
    for (int i = 0; i < filas.size(); ++i) {
        const LineaLoteCobrador& f = filas.at(i);
        if (!f.seGraba()) continue;
        if (const auto motivo = OtraMonedaDocumentoCxc(c, gs_mon_codigo, f.tdo.trimmed(), f.cxc,
                                                       f.pag.trimmed()))
            return std::pair{i, *motivo};
    }
    return std::nullopt;
}

}  // namespace

// Money the batch brings in: applied amounts plus late charges, with discounts left out because no
// cash comes in for them. Each part is rounded before adding, as the lines are stored rounded, so
// the header total agrees with them. Lines of 100.00 with a charge of 2.50 and a discount of 5.00,
// and of 50.00 alone, give 152.50.
double MontoLoteCobrador(const QList<LineaLoteCobrador>& filas)
{
    double total = 0;
    for (const LineaLoteCobrador& l : filas)
        if (l.seGraba()) total += num::redondearMonto(l.cargo) + num::redondearMonto(l.aplicado);
    return num::redondearMonto(total);
}

// Returns the first refusal found, with the field and, where known, the line to go to; nullopt
// means the batch may be saved. The header is checked before the lines. It is not read-only: the
// payment forms in l are normalized on the way, and they stay so even when a later check refuses
// the batch.
std::optional<RechazoLoteCobrador> VerificarLoteCobrador(db::Connection& c, LoteCobrador& l)
{
    using C = CampoLoteCobrador;
    if (l.tdo.trimmed().isEmpty())
        return RechazoLoteCobrador{"Debe especificar un tipo de documento.", C::Tipo};
    if (l.cob.trimmed().isEmpty()) return RechazoLoteCobrador{"Debe especificar un cobrador.", C::Cobrador};
    if (!l.fecha.isValid()) return RechazoLoteCobrador{"Debe especificar una fecha.", C::Fecha};
    if (!l.cuadreCaja)
        return RechazoLoteCobrador{
            "Este documento no es válido en esta pantalla porque no afecta caja.", C::Tipo};
    if (l.caj.trimmed().isEmpty()) return RechazoLoteCobrador{"Debe especificar una caja.", C::Caja};
    // Written as a negated comparison so that a total that is not a number is refused along with
    // zero and negative ones.
    if (!(MontoLoteCobrador(l.filas) > 0))
        return RechazoLoteCobrador{"No existe ningun monto para procesar.", C::Lineas};

    // All the unknown payment forms are collected before refusing, so the user sees them in one
    // message. A code used wrongly on two lines appears twice.
    QStringList malas;
    for (LineaLoteCobrador& f : l.filas) {
        if (!f.seGraba()) continue;
        f.fpa = f.fpa.trimmed().toUpper();
        // A blank form becomes "X", which still has to exist in formas_pago like a typed one.
        if (f.fpa.isEmpty()) f.fpa = "X";
        if (!formaPagoExiste(c, f.fpa)) malas << f.fpa;
    }
    if (!malas.isEmpty())
        return RechazoLoteCobrador{
            "STOP!!! Hay formas de pagos no válidas o no existen: [" + malas.join(", ") + "]",
            C::Lineas};

    QMap<qint64, QString> clientePorRecibo;
    for (int i = 0; i < l.filas.size(); ++i) {
        const LineaLoteCobrador& f = l.filas.at(i);
        if (f.manual.trimmed().isEmpty()) continue;
        const auto m = numeroManual(f.manual);
        if (!m)
            return RechazoLoteCobrador{"El número de recibo manual de la línea " +
                                           QString::number(i + 1) + " no es válido.",
                                       C::Lineas, i};
        const QString clt = f.clt.trimmed();
        const auto it = clientePorRecibo.constFind(*m);
        if (it == clientePorRecibo.cend())
            clientePorRecibo.insert(*m, clt);
        else if (it.value() != clt)
            return RechazoLoteCobrador{
                "Error en recibo manual No. <<< " + QString::number(*m) + " >>>", C::Lineas, i};
    }
    // A second pass, limited to the lines that will be saved, so a half-filled line without an
    // amount to save does not block the batch.
    for (int i = 0; i < l.filas.size(); ++i) {
        const LineaLoteCobrador& f = l.filas.at(i);
        if (!f.seGraba()) continue;
        // Posting makes one receipt per paper receipt: a line without one would post nowhere.
        if (f.manual.trimmed().isEmpty())
            return RechazoLoteCobrador{"Debe especificar el número del recibo manual en la línea " +
                                           QString::number(i + 1) + ".",
                                       C::Lineas, i};
        if (f.clt.trimmed().isEmpty() || f.tdo.trimmed().isEmpty() || f.cxc <= 0)
            return RechazoLoteCobrador{"STOP!!! Hay campos requeridos que están el blanco.",
                                       C::Lineas, i};
    }
    // Left for last because it looks up each row's document, and by now the rows to be saved are
    // known to have a document type and a number above 0.
    if (const auto otra = filaOtraMoneda(c, l.filas))
        return RechazoLoteCobrador{otra->second, C::Lineas, otra->first};
    return std::nullopt;
}

// Sets in each row the balance its document is left with after that row. The starting balance is
// the sum over the document's rows for that customer, whatever the instalment, and it is carried
// from row to row. With 500.00 owed and two consecutive rows applying 200.00 and 100.00 plus a
// 10.00 discount, the rows show 300.00 and 190.00.
void CalcularBalanceLoteCobrador(db::Connection& c, QList<LineaLoteCobrador>& filas)
{
    QString anterior;
    double saldo = 0;
    for (LineaLoteCobrador& f : filas) {
        // Rows without a document keep the balance they had and do not interrupt the run of the
        // document before them.
        if (f.tdo.trimmed().isEmpty() || f.cxc == 0) continue;
        const QString clave = f.tdo.trimmed() + "|" + QString::number(f.cxc);
        // Only neighbouring rows of the same document share the running balance: when the document
        // changes, the stored balance is read again. The order of filas therefore matters to the
        // result.
        if (clave != anterior) {
            db::Query q(c);
            q.sql("select coalesce(sum(cxc_balance), 0) as cxc_balance from transacciones_cxc")
                .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
                .sql("   and cxc_codigo = :cxc and clt_codigo = :clt")
                .bind("cia", gs_cia_codigo)
                .bind("loc", gs_loc_codigo)
                .bind("tdo", f.tdo.trimmed())
                .bind("cxc", f.cxc)
                .bind("clt", f.clt.trimmed())
                .open();
            saldo = q.dbl("cxc_balance");
            anterior = clave;
        }
        // The late charge is not subtracted, since it is income on top of the debt and not a
        // payment of it.
        saldo = num::redondearMonto(saldo - (f.descuento + f.aplicado));
        f.balanceFactura = saldo;
    }
}

// Stores the batch through GrabadorDocumento, with the rules particular to it supplied as
// callbacks. Returns false when the saver does not store it; l.numero is then untouched, though
// the rows' balances have already been recalculated. The full checks of VerificarLoteCobrador are
// not repeated here, only the currency one.
bool GrabarLoteCobrador(db::Connection& c, LoteCobrador& l)
{
    // Has to run before the lines are built below, because balanceFactura is stored with each of
    // them.
    CalcularBalanceLoteCobrador(c, l.filas);
    GrabadorDocumento g(kTablasLoteCobrador);
    g.mensajeCancelado = kLoteCobradorCancelado;
    g.relojServidor = true;
    // Whoever calls the save: a row on a foreign document is refused as the window refuses it.
    g.verificar = [&l](db::Connection& cx) {
        if (const auto otra = filaOtraMoneda(cx, l.filas)) throw Rechazo(otra->second);
    };
    // Only a pending batch may be overwritten. One posted or rejected since it was opened is
    // refused here; otherwise its receipts or its rejection would no longer match its lines.
    g.alModificar = [](const db::Row& existente) {
        const QString estado = existente.str("cre_estado").trimmed();
        if (estado != "P")
            throw Rechazo("STOP!!! Esta transacción ha cambiado de Status: " + estado);
    };

    DocumentoAGrabar d;
    d.tdo_codigo = l.tdo.trimmed();
    d.numero = l.numero;
    d.encabezado = {{"cre_fecha", l.fecha},
                    {"cob_codigo", l.cob.trimmed()},
                    {"cre_concepto", l.concepto.trimmed().left(100)},
                    {"cre_monto", MontoLoteCobrador(l.filas)},
                    {"caj_codigo", l.caj.trimmed()},
                    {"cre_estado", "P"}};
    // Uses the same seGraba filter as MontoLoteCobrador, so the header amount covers exactly the
    // lines stored.
    for (const LineaLoteCobrador& f : l.filas) {
        if (!f.seGraba()) continue;
        const auto manual = numeroManual(f.manual);
        // An unusable paper number is stored as a typed null rather than 0. Posting refuses a null
        // number, whereas a 0 would be taken for a real receipt.
        d.lineas.append({{"crd_numero_manual",
                          manual ? QVariant(*manual) : QVariant(QMetaType::fromType<qint64>())},
                         {"clt_codigo", f.clt.trimmed()},
                         {"loc_codigo_referencia", gs_loc_codigo},
                         {"tdo_codigo_referencia", f.tdo.trimmed()},
                         {"cxc_codigo_referencia", f.cxc},
                         {"pag_codigo_referencia", f.pag.trimmed()},
                         {"crd_cargo_mora", num::redondearMonto(f.cargo)},
                         {"crd_descuento", num::redondearMonto(f.descuento)},
                         {"crd_monto", num::redondearMonto(f.aplicado)},
                         {"crd_balance_factura", f.balanceFactura},
                         {"crd_estado", "P"},
                         {"fpa_codigo", f.fpa.trimmed().toUpper()}});
    }
    // The callback captures l and other locals by reference, which holds because grabar runs it
    // before this function returns. It works with the number in k, since l.numero is not updated
    // until grabar has succeeded.
    g.despuesDeLineas = [&](db::Connection& cx, const ClaveDocumento& k, bool existente) {
        // The cash lines come from what was stored, one per payment form.
        db::Query s(cx);
        // Adds amount and late charge per form, leaving the discount out, so the cash movements
        // follow the same rule as cre_monto. Lines of 100.00 and 50.00 in form "X", the second
        // with a 2.50 charge, become one movement of 152.50.
        s.sql("select fpa_codigo, sum(coalesce(crd_monto, 0) + coalesce(crd_cargo_mora, 0))")
            .sql("       as crd_monto")
            .sql("  from cobrador_recibo_detalle")
            .sql(kWhereLote)
            .sql(" group by fpa_codigo order by fpa_codigo");
        bindLote(s, k.tdo_codigo, k.numero);
        s.open();
        QList<MovimientoCaja> movimientos;
        int item = 0;
        for (const db::Row& r : s.rows()) {
            MovimientoCaja m;
            m.ccd_item = ++item;
            m.caj_codigo = l.caj.trimmed();
            m.fpa_codigo = r.str("fpa_codigo").trimmed();
            m.usr_codigo = gs_usr_codigo;
            m.trs_fecha = l.fecha;
            m.trs_monto = num::redondearMonto(r.dbl("crd_monto"));
            m.mon_codigo = gs_mon_codigo.trimmed();
            m.ccd_turno = l.turno;
            m.ccd_estado = "A";
            m.cliente_suplidor_beneficiario =
                QString("COBRADOR: " + l.cob.trimmed() + " - " + l.cobNombre.trimmed()).left(100);
            movimientos << m;
        }
        EscribirMovimientosCaja(cx, {k.cia_codigo, k.loc_codigo, k.tdo_codigo, k.numero},
                                movimientos);
        RegistrarProcesoEjecutado(cx, existente ? "modificando" : "adicionando", k.tdo_codigo,
                                  QString::number(k.numero), QString(), false);
    };
    if (!g.grabar(c, d)) return false;
    // The saver works on d, so the batch's number is copied back for the caller, who needs it to
    // show, print or modify the batch.
    l.numero = d.numero;
    return true;
}

// Returns one row per line of the batch, each repeating the header columns. The lines come through
// an inner join, so a batch without lines gives an empty list. Collector, document type and
// customer are left joined: if one is no longer on file, the line still appears with that
// description null.
QList<db::Row> FilasImpresionLoteCobrador(db::Connection& c, const QString& tdo, qint64 numero)
{
    db::Query q(c);
    q.sql("select cia.cia_descripcion, cia.cia_rnc,")
        .sql("       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono, loc.loc_fax,")
        .sql("       cxc.cre_fecha, cxc.cob_codigo, cxc.cre_concepto, cxc.cre_monto,")
        .sql("       cxc.caj_codigo, cxc.cre_estado, cob.cob_nombre, tdo.tdo_descripcion,")
        .sql("       cxd.cia_codigo, cxd.loc_codigo, cxd.tdo_codigo, cxd.cre_codigo, cxd.crd_item,")
        .sql("       cxd.crd_numero_manual, cxd.clt_codigo, cxd.tdo_codigo_referencia,")
        .sql("       cxd.cxc_codigo_referencia, cxd.pag_codigo_referencia, cxd.crd_cargo_mora,")
        .sql("       cxd.crd_descuento, cxd.crd_monto, cxd.crd_balance_factura, cxd.crd_estado,")
        .sql("       cxd.fpa_codigo, clt.clt_nombres as clt_nombre")
        .sql("  from cobrador_recibo cxc")
        .sql("  join companias cia on cia.cia_codigo = cxc.cia_codigo")
        .sql("  join localidades loc")
        .sql("    on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo")
        .sql("  join cobrador_recibo_detalle cxd")
        .sql("    on cxd.cia_codigo = cxc.cia_codigo and cxd.loc_codigo = cxc.loc_codigo")
        .sql("   and cxd.tdo_codigo = cxc.tdo_codigo and cxd.cre_codigo = cxc.cre_codigo")
        .sql("  left join cobradores cob")
        .sql("    on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo")
        .sql("  left join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql("  left join clientes clt")
        .sql("    on clt.cia_codigo = cxd.cia_codigo and clt.clt_codigo = cxd.clt_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.tdo_codigo = :tdo")
        .sql("   and cxc.cre_codigo = :num")
        .sql(" order by cxd.crd_item");
    bindLote(q, tdo.trimmed(), numero);
    q.open();
    return q.rows();
}

// Rebuilds a batch from the print rows, so both show the same data. nullopt means the batch does
// not exist or has no lines. The status is returned beside the batch, not inside it, and is not
// checked here, so posted and rejected batches can be read too.
std::optional<LoteCobradorLeido> LeerLoteCobrador(db::Connection& c, const QString& tdo,
                                                  qint64 numero)
{
    const QList<db::Row> filas = FilasImpresionLoteCobrador(c, tdo, numero);
    if (filas.isEmpty()) return std::nullopt;
    LoteCobradorLeido r;
    // Header values repeat on each row, so the first one is enough.
    const db::Row& h = filas.first();
    r.estado = h.str("cre_estado").trimmed();
    r.lote.tdo = tdo.trimmed();
    r.lote.numero = numero;
    r.lote.fecha = h.date("cre_fecha");
    r.lote.cob = h.str("cob_codigo").trimmed();
    r.lote.cobNombre = h.str("cob_nombre").trimmed();
    r.lote.concepto = h.str("cre_concepto").trimmed();
    r.lote.caj = h.str("caj_codigo").trimmed();
    for (const db::Row& f : filas) {
        LineaLoteCobrador x;
        // A null number is read back as empty text, not "0", which the checks would report as an
        // invalid number.
        x.manual = f.isNull("crd_numero_manual") ? QString()
                                                 : QString::number(f.integer("crd_numero_manual"));
        x.clt = f.str("clt_codigo").trimmed();
        x.tdo = f.str("tdo_codigo_referencia").trimmed();
        x.cxc = f.integer("cxc_codigo_referencia");
        x.pag = f.str("pag_codigo_referencia").trimmed();
        x.cargo = f.dbl("crd_cargo_mora");
        x.descuento = f.dbl("crd_descuento");
        x.aplicado = f.dbl("crd_monto");
        x.fpa = f.str("fpa_codigo").trimmed();
        x.balanceFactura = f.dbl("crd_balance_factura");
        r.lote.filas << x;
        // nombresClientes runs parallel to lote.filas: the same index in both is the same line.
        r.nombresClientes << f.str("clt_nombre").trimmed();
    }
    return r;
}

// ---- Entry ----

QList<PendienteCobrador> PendientesLoteCobrador(db::Connection& c, const ParametrosCargo& p,
                                                const QString& clt, const QString& tdo,
                                                const QDate& fecha, const QDate& ultimoPago,
                                                const QList<AplicadoLoteCobrador>& grid,
                                                const QString& tdoLote, qint64 numeroLote)
{
    // Lists a customer's open instalments with what is left to collect and the late charge due on
    // it. The stored balance is only the starting point, because pending batches and the lines
    // already in the grid do not lower it until posting.
    db::Query q(c);
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_fecha_vence,")
        .sql("       cxc.cxc_balance, coalesce(cxc.cxc_mora_pendiente, 0) as cxc_mora_pendiente")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and tdo.tdo_tipo = 'FT' and cxc.cxc_balance > 0.05")
        // What the customer owes, as a typed batch line accepts it: no advance, nothing annulled.
        .sql("   and tdo.tdo_debito_credito = 'D' and cxc.cxc_estado <> 'R'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt.trimmed());
    // The optional filter must be added before the order by, which is why the statement is
    // finished and opened only afterwards.
    if (!tdo.trimmed().isEmpty()) q.sql("   and cxc.tdo_codigo = :tdo").bind("tdo", tdo.trimmed());
    q.sql(" order by cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_item").open();

    QList<PendienteCobrador> r;
    for (const db::Row& f : q.rows()) {
        PendienteCobrador x;
        x.tdo = f.str("tdo_codigo").trimmed();
        x.cxc = f.integer("cxc_codigo");
        x.pag = f.str("pag_codigo").trimmed();
        x.vence = f.date("cxc_fecha_vence");
        double pendiente = f.dbl("cxc_balance");
        // Subtracts what the grid already applies to this same instalment. With a balance of
        // 500.00 and a grid line of 200.00 on it, 300.00 goes on to the next step. Several grid
        // lines on one instalment all count.
        for (const AplicadoLoteCobrador& a : grid)
            if (a.tdo.trimmed() == x.tdo && a.cxc == x.cxc && a.pag.trimmed() == x.pag)
                pendiente -= a.monto;
        pendiente += AplicacionesPendientesCuota(c, gs_cia_codigo, gs_loc_codigo, x.tdo, x.cxc,
                                                 x.pag, tdoLote, numeroLote);
        x.pendiente = num::redondearMonto(pendiente);
        // Tested after rounding, so an instalment fully covered by the grid or other pending
        // applications is left out instead of being offered with a remnant of a few cents.
        if (!(x.pendiente > kSaldoSaldado)) continue;
        LineaCargo l;
        l.fechaVence = x.vence;
        l.ultimoPagoCliente = ultimoPago;
        l.balance = x.pendiente;
        l.moraPendiente = f.dbl("cxc_mora_pendiente");
        // The charge is worked out on the remaining amount, not on the stored balance, so money
        // already applied in the grid does not bear it.
        x.cargo = CargoMoraLinea(p, l, fecha);
        r << x;
    }
    return r;
}

// ---- Posting ----

CuentasLoteCobrador LeerCuentasLoteCobrador(db::Connection& c)
{
    CuentasLoteCobrador k;
    db::Query x(c);
    x.sql("select tdo_ri from parametros_cxc where cia_codigo = :cia").bind("cia", gs_cia_codigo).open();
    if (!x.isEmpty()) k.tdoRecibo = x.str("tdo_ri").trimmed();
    db::Query n(c);
    n.sql("select cat_descto_ventas, cat_otros_ingresos from parametros_con")
        .sql(" where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (!n.isEmpty()) {
        k.desctoVentas = n.str("cat_descto_ventas").trimmed();
        k.otrosIngresos = n.str("cat_otros_ingresos").trimmed();
    }
    return k;
}

// Lists pending batches with their lines, one row per line. The lines are left joined, so a
// pending batch without lines still gives one row, with null line columns. Empty text, numbers not
// above 0 and invalid dates in the criterion mean no limit.
QList<db::Row> LotesCobradorPendientes(db::Connection& c, const CriterioLotesCobrador& k)
{
    db::Query q(c);
    q.sql("select cre.tdo_codigo, cre.cre_codigo, cre.cre_fecha, cre.cre_monto, cre.cob_codigo,")
        .sql("       cob.cob_nombre, crd.crd_item, crd.crd_numero_manual, crd.clt_codigo,")
        .sql("       crd.tdo_codigo_referencia, crd.cxc_codigo_referencia,")
        .sql("       crd.pag_codigo_referencia, crd.crd_cargo_mora, crd.crd_descuento,")
        .sql("       crd.crd_monto, crd.fpa_codigo")
        .sql("  from cobrador_recibo cre")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cre.cia_codigo and tdo.tdo_codigo = cre.tdo_codigo")
        .sql("  left join cobradores cob")
        .sql("    on cob.cia_codigo = cre.cia_codigo and cob.cob_codigo = cre.cob_codigo")
        .sql("  left join cobrador_recibo_detalle crd")
        .sql("    on crd.cia_codigo = cre.cia_codigo and crd.loc_codigo = cre.loc_codigo")
        .sql("   and crd.tdo_codigo = cre.tdo_codigo and crd.cre_codigo = cre.cre_codigo")
        .sql(" where cre.cia_codigo = :cia and cre.loc_codigo = :loc and cre.cre_estado = 'P'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo);
    if (!k.cob.trimmed().isEmpty()) q.sql("   and cre.cob_codigo = :cob").bind("cob", k.cob.trimmed());
    if (!k.tdo.trimmed().isEmpty()) q.sql("   and cre.tdo_codigo = :tdo").bind("tdo", k.tdo.trimmed());
    if (k.desde > 0) q.sql("   and cre.cre_codigo >= :desde").bind("desde", k.desde);
    if (k.hasta > 0) q.sql("   and cre.cre_codigo <= :hasta").bind("hasta", k.hasta);
    if (k.fechaDesde.isValid()) q.sql("   and cre.cre_fecha >= :fd").bind("fd", k.fechaDesde);
    // Dates may carry a time: the end bound takes the whole day.
    if (k.fechaHasta.isValid())
        q.sql("   and cre.cre_fecha < :fh").bind("fh", k.fechaHasta.addDays(1));
    q.sql(" order by cre.cob_codigo, cre.tdo_codigo, cre.cre_codigo, crd.crd_item").open();
    return q.rows();
}

namespace {

// One batch line on its way to posting, already trimmed and without null amounts.
// escribirReciboCobrador also uses the type as an accumulator, filling only the three amounts.
struct LineaPosteoCobrador {
    int item = 0;
    QString clt;
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    double cargo = 0;
    double descuento = 0;
    double monto = 0;
    QString fpa;
};

// One receipt: the header, its lines copied, and its accounting lines per payment form.
qint64 escribirReciboCobrador(db::Connection& c, const CuentasLoteCobrador& k, const db::Row& lote,
                              const QString& tdo, qint64 numero, qint64 manual,
                              const QList<LineaPosteoCobrador>& lineas)
{
    // Runs inside the transaction of ActualizarLoteCobrador and returns the number of the receipt
    // it wrote. It does not touch the debt; actualizarCuotasCobrador does that for the whole batch
    // afterwards. The receipt takes the batch's date, not the day of posting.
    const QDate fecha = lote.date("cre_fecha");
    double total = 0;
    QString clt;
    for (const LineaPosteoCobrador& l : lineas) {
        total += l.monto + l.cargo;
        // The header holds one customer. The lines of a checked batch share it; if they did not,
        // the highest code in text order would be taken, where "9" comes after "10".
        if (l.clt > clt) clt = l.clt;
    }
    const qint64 r = SiguienteNumeroLibre(c, k.tdoRecibo, "transacciones_cxc", "cxc_codigo");
    const QDateTime ahora = MomentoServidor(c);
    db::Query h(c);
    // The receipt is born with a balance of 0, as its money is fully applied to the lines below,
    // and with rate 1 because batches are in the company's currency. The paper number is kept as
    // the reference, and the concept names the batch, which lets a receipt be traced to both.
    h.sql("insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,")
        .sql("       cxc_item, clt_codigo, cob_codigo, cxc_fecha, cxc_fecha_vence, cxc_concepto,")
        .sql("       cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado, cxc_autorizada,")
        .sql("       mon_codigo, mon_tasa, cxc_referencia, caj_codigo, usr_codigo_add, fecha_add,")
        .sql("       hora_add)")
        .sql("values (:cia, :loc, :tdo, :cxc, 1, :clt, :cob, :fecha, :fecha, :concepto, :monto,")
        .sql("       0, 0, 'A', 'S', :mon, 1, :ref, :caj, :usr, :hoy, :hora)")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", k.tdoRecibo)
        .bind("cxc", r)
        .bind("clt", clt)
        .bind("cob", lote.str("cob_codigo").trimmed())
        .bind("fecha", fecha)
        .bind("concepto", QString("RC Cobrador: " + tdo + "-" + QString::number(numero)).left(100))
        .bind("monto", num::redondearMonto(total))
        .bind("mon", gs_mon_codigo.trimmed())
        .bind("ref", QString::number(manual))
        .bind("caj", lote.str("caj_codigo").trimmed())
        .bind("usr", gs_usr_codigo)
        .bind("hoy", ahora.date())
        .bind("hora", ahora.time().toString("hh:mm:ss"))
        .exec();

    // The item number of the batch line is kept, so a receipt's items can have gaps: if its lines
    // were 2 and 5 in the batch, they are 2 and 5 here.
    for (const LineaPosteoCobrador& l : lineas) {
        db::Query d(c);
        d.sql("insert into transacciones_cxc_detalle (cia_codigo, loc_codigo, tdo_codigo,")
            .sql("       cxc_codigo, dcc_item, dcc_fecha, tdo_codigo_referencia,")
            .sql("       cxc_codigo_referencia, pag_codigo_referencia, dcc_cargo, dcc_descuento,")
            .sql("       dcc_monto, dcc_estado)")
            .sql("values (:cia, :loc, :tdo, :cxc, :item, :fecha, :tdor, :cxcr, :pagr, :cargo,")
            .sql("       :descto, :monto, 'A')")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", k.tdoRecibo)
            .bind("cxc", r)
            .bind("item", l.item)
            .bind("fecha", fecha)
            .bind("tdor", l.tdo)
            .bind("cxcr", l.cxc)
            .bind("pagr", l.pag)
            .bind("cargo", l.cargo)
            .bind("descto", l.descuento)
            .bind("monto", l.monto)
            .exec();
    }

    // Each customer's debt is on his type's receivable account, the company's only for a type
    // without one: the receipt credits it where its invoice debited it, as a desk receipt does.
    QHash<QString, QString> cuentaCliente;
    // Remembers each customer's account so that LeerCuentasRecibo is called once per customer and
    // not once per line.
    auto cuentaDe = [&](const QString& cliente) {
        auto it = cuentaCliente.find(cliente);
        if (it == cuentaCliente.end())
            it = cuentaCliente.insert(cliente,
                                      LeerCuentasRecibo(c, gs_cia_codigo, cliente, k.tdoRecibo).cxcCliente());
        return *it;
    };
    // Per payment form, in code order: payment, discount, receivable (per account), late charge.
    struct Forma {
        LineaPosteoCobrador suma;
        // Being a map ordered by account, it gives keys and values in the same order, which the
        // split into credits below relies on.
        QMap<QString, double> saldado;  // by receivable account: applied + discount
    };
    QMap<QString, Forma> porForma;
    for (const LineaPosteoCobrador& l : lineas) {
        Forma& f = porForma[l.fpa];
        f.suma.monto += l.monto;
        f.suma.descuento += l.descuento;
        f.suma.cargo += l.cargo;
        // The discount settles debt just as the money does, so both are credited to the
        // receivable. The late charge is not part of it and goes to its own account.
        f.saldado[cuentaDe(l.clt)] += l.monto + l.descuento;
    }
    int item = 1;
    // Writes one accounting line with both amounts rounded. The counter starts at 1 and is raised
    // before use, so the first line written is item 2.
    auto contable = [&](const QString& cat, double debito, double credito) {
        db::Query q(c);
        q.sql("insert into transacciones_cxc_contable (cia_codigo, loc_codigo, tdo_codigo,")
            .sql("       cxc_codigo, tdc_item, tdc_fecha, cat_codigo, tdc_debito, tdc_credito,")
            .sql("       tdc_estado)")
            .sql("values (:cia, :loc, :tdo, :cxc, :item, :fecha, :cat, :deb, :cre, 'P')")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", k.tdoRecibo)
            .bind("cxc", r)
            .bind("item", ++item)
            .bind("fecha", fecha)
            .bind("cat", cat)
            .bind("deb", num::redondearMonto(debito))
            .bind("cre", num::redondearMonto(credito))
            .exec();
    };
    // Each form makes a balanced entry of its own. With 100.00 applied, a 5.00 discount and a 2.00
    // charge, the form's account is debited 102.00 and the discount account 5.00; the receivable
    // is credited 105.00 and other income 2.00, for 107.00 on each side.
    for (auto it = porForma.cbegin(); it != porForma.cend(); ++it) {
        db::Query f(c);
        f.sql("select cat_codigo from formas_pago where cia_codigo = :cia and fpa_codigo = :fpa")
            .bind("cia", gs_cia_codigo)
            .bind("fpa", it.key())
            .open();
        // The money of a form that no longer exists would vanish from the receipt's entry.
        if (f.isEmpty())
            throw Rechazo("Error en recibo manual No. <<< " + QString::number(manual) +
                          " >>>: Forma de pago no válidad o no existe. [" + it.key() + "]");
        // Each part to the cent first: the form's lines then balance exactly.
        const LineaPosteoCobrador& s = it.value().suma;
        const double monto = cuadre::Parte(s.monto);
        const double descuentoForma = cuadre::Parte(s.descuento);
        const double cargoForma = cuadre::Parte(s.cargo);
        // A form's discount and charge lines only when that form has them: another form's
        // would leave this one a line of 0.00.
        contable(f.str("cat_codigo").trimmed(), monto + cargoForma, 0);
        if (descuentoForma > 0) contable(k.desctoVentas, descuentoForma, 0);
        const QMap<QString, double>& saldado = it.value().saldado;
        // The total to credit is fixed first and then shared among the accounts. Rounding each
        // account separately could leave their sum a cent away from the debits.
        const QList<double> partes = cuadre::Repartir(monto + descuentoForma, saldado.values());
        for (qsizetype i = 0; i < partes.size(); ++i)
            contable(saldado.keys().at(i), 0, partes.at(i));
        if (cargoForma > 0) contable(k.otrosIngresos, 0, cargoForma);
    }
    return r;
}

// Lowers each instalment the batch paid by the summed applied amount and discount of its lines.
void actualizarCuotasCobrador(db::Connection& c, const QDate& fecha,
                              const QList<QPair<qint64, LineaPosteoCobrador>>& lineas)
{
    // The sum of the batch's lines on one instalment. The paper number is that of the first line
    // on it and serves only for error messages.
    struct Cuota {
        QString tdo;
        qint64 cxc = 0;
        QString pag;
        double monto = 0;
        QString clt;
        qint64 manual = 0;
    };
    QList<Cuota> cuotas;
    for (const auto& [manual, l] : lineas) {
        Cuota* encontrada = nullptr;
        // The pointer is looked up again for each line, and must be: appending to cuotas may move
        // its elements, so one kept from an earlier turn could dangle.
        for (Cuota& q : cuotas)
            if (q.tdo == l.tdo && q.cxc == l.cxc && q.pag == l.pag) encontrada = &q;
        if (!encontrada) {
            cuotas.append({l.tdo, l.cxc, l.pag, 0, l.clt, manual});
            encontrada = &cuotas.last();
        }
        // Two lines on the same instalment, one of 60.00 and one of 40.00 with a 5.00 discount,
        // lead to a single update of 105.00. Late charges stay out because the balance does not
        // include them.
        encontrada->monto += l.monto + l.descuento;
        if (l.clt > encontrada->clt) encontrada->clt = l.clt;
    }
    QSet<QString> clientes;
    QStringList saldos;
    for (const Cuota& q : cuotas) {
        db::Query ref(c);
        // A line without instalment settles the document's row other than its initial one, as
        // the posting of receipts does.
        ref.sql("select cxc_item, cxc_fecha_ultimo_pago, clt_codigo from transacciones_cxc");
        // Adds the conditions that pick the affected row and opens the query, which so far has
        // only its select and from.
        AbrirFilaAfectadaCxc(ref, q.tdo, q.cxc, q.pag);
        if (ref.isEmpty())
            throw Rechazo("Error en recibo manual No. <<< " + QString::number(q.manual) +
                          " >>>: " + TextoReferenciaNoEncontrada(q.tdo, q.cxc, q.pag));
        const QDate antes = ref.date("cxc_fecha_ultimo_pago");
        db::Query u(c);
        // The subtraction is done by the database on the current balance, so no balance read
        // earlier is written back. A null balance counts as 0.
        u.sql("update transacciones_cxc")
            .sql("   set cxc_balance = round(coalesce(cxc_balance, 0) - :monto, 2)")
            .bind("monto", num::redondearMonto(q.monto));
        // A back-dated batch posted after a later payment keeps the later date.
        if (!antes.isValid() || antes < fecha)
            u.sql("     , cxc_fecha_ultimo_pago = :fecha").bind("fecha", fecha);
        // Comes after the optional date column because the set list has to be complete before the
        // where. The item found above narrows the update to one row of the document.
        u.sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxc_codigo = :cxc and cxc_item = :item")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", q.tdo)
            .bind("cxc", q.cxc)
            .bind("item", ref.integer("cxc_item"));
        // Anything but one row changed stops the posting, so a receipt cannot be committed without
        // its debt being lowered.
        if (u.exec() != 1)
            throw Rechazo("Error en recibo manual No. <<< " + QString::number(q.manual) +
                          " >>>: " + TextoReferenciaNoEncontrada(q.tdo, q.cxc, q.pag));
        clientes.insert(q.clt);
        // Both the customer typed in the batch and the one on the document's row are refreshed, as
        // the two codes may differ and the row's owner is the one whose debt went down.
        saldos << q.clt << ref.str("clt_codigo").trimmed();
    }
    // The balances of the customers whose rows the batch lowered follow them.
    ActualizarSaldosClientes(c, gs_cia_codigo, saldos);
    // The last payment date only moves forward here too, so posting an old batch leaves a more
    // recent date in place.
    for (const QString& clt : clientes) {
        db::Query u(c);
        u.sql("update clientes set clt_fecha_ultimo_pago = :fecha")
            .sql(" where cia_codigo = :cia and clt_codigo = :clt")
            .sql("   and (clt_fecha_ultimo_pago is null or clt_fecha_ultimo_pago < :fecha)")
            .bind("fecha", fecha)
            .bind("cia", gs_cia_codigo)
            .bind("clt", clt)
            .exec();
    }
}

}  // namespace

// Posts one pending batch as a whole and returns the receipt numbers, in ascending order of paper
// receipt number. All the writes share one transaction that is committed at the end, so an
// exception on the way leaves no partial posting committed. It throws RechazoProceso when the
// batch is not pending or has no lines, and Rechazo when a line cannot be posted.
QList<qint64> ActualizarLoteCobrador(db::Connection& c, const CuentasLoteCobrador& k,
                                     const QString& tdoIn, qint64 numero)
{
    const QString tdo = tdoIn.trimmed();
    db::Transaction tr(c);
    // Held until the commit: a second workstation posting or rejecting the same batch waits and
    // then finds it no longer pending.
    db::Query h(c);
    h.sql("select cob_codigo, cre_fecha, caj_codigo from cobrador_recibo")
        .sql(kWhereLote)
        .sql("   and cre_estado = 'P'")
        .sql(c.dialect().forUpdate());
    bindLote(h, tdo, numero);
    h.open();
    if (h.isEmpty()) throw RechazoProceso(kLoteCobradorNoEncontrado);
    // The header row is kept apart because each receipt takes its collector, date and cash box
    // from it.
    const db::Row lote = h.row();

    db::Query d(c);
    // Ordering by paper number first sets the order in which receipts are numbered. Null amounts
    // become 0 so that they can be added.
    d.sql("select crd_item, crd_numero_manual, clt_codigo, tdo_codigo_referencia,")
        .sql("       cxc_codigo_referencia, pag_codigo_referencia,")
        .sql("       coalesce(crd_cargo_mora, 0) as crd_cargo_mora,")
        .sql("       coalesce(crd_descuento, 0) as crd_descuento,")
        .sql("       coalesce(crd_monto, 0) as crd_monto, fpa_codigo")
        .sql("  from cobrador_recibo_detalle")
        .sql(kWhereLote)
        .sql(" order by crd_numero_manual, crd_item");
    bindLote(d, tdo, numero);
    d.open();
    if (d.isEmpty()) throw RechazoProceso(kLoteCobradorNoEncontrado);

    QList<QPair<qint64, LineaPosteoCobrador>> lineas;
    QList<qint64> manuales;
    // Every line is read and checked before anything is written. A line without a paper number
    // stops the whole batch, since it would belong to no receipt.
    for (const db::Row& f : d.rows()) {
        if (f.isNull("crd_numero_manual"))
            throw Rechazo("Hay líneas sin número de recibo manual en el recibo " + tdo + "-" +
                          QString::number(numero) + ".");
        const qint64 manual = f.integer("crd_numero_manual");
        LineaPosteoCobrador l;
        l.item = f.toInt("crd_item");
        l.clt = f.str("clt_codigo").trimmed();
        l.tdo = f.str("tdo_codigo_referencia").trimmed();
        l.cxc = f.integer("cxc_codigo_referencia");
        l.pag = f.str("pag_codigo_referencia").trimmed();
        l.cargo = f.dbl("crd_cargo_mora");
        l.descuento = f.dbl("crd_descuento");
        l.monto = f.dbl("crd_monto");
        // Upper case, like the codes saved by GrabarLoteCobrador, so that "x" and "X" do not
        // become two payment forms in the accounting entry.
        l.fpa = f.str("fpa_codigo").trimmed().toUpper();
        // A batch stored before its rows were checked for the document's currency.
        if (const auto motivo = OtraMonedaDocumentoCxc(c, gs_mon_codigo, l.tdo, l.cxc, l.pag))
            throw Rechazo("Error en recibo manual No. <<< " + QString::number(manual) + " >>>: " +
                          *motivo);
        lineas.append({manual, l});
        if (!manuales.contains(manual)) manuales << manual;
    }

    QList<qint64> recibos;
    for (qint64 manual : manuales) {
        QList<LineaPosteoCobrador> delRecibo;
        for (const auto& [m, l] : lineas)
            if (m == manual) delRecibo << l;
        recibos << escribirReciboCobrador(c, k, lote, tdo, numero, manual, delRecibo);
    }

    // Header and lines change status together. From the commit on, the batch no longer meets the
    // 'P' condition, which is what prevents it from being posted a second time.
    db::Query a(c);
    a.sql("update cobrador_recibo set cre_estado = 'A'").sql(kWhereLote);
    bindLote(a, tdo, numero);
    a.exec();
    db::Query al(c);
    al.sql("update cobrador_recibo_detalle set crd_estado = 'A'").sql(kWhereLote);
    bindLote(al, tdo, numero);
    al.exec();

    // Called once with the lines of all the receipts, so an instalment paid on two paper receipts
    // is lowered once by their sum.
    actualizarCuotasCobrador(c, lote.date("cre_fecha"), lineas);
    RegistrarProcesoEjecutado(c, "actualizacion", tdo, QString::number(numero), QString(), false);
    tr.commit();
    return recibos;
}

// Rejects the batches still pending and returns the others as "type-number", so the caller can
// tell the user which were left alone. A batch already posted or rejected does not stop the rest.
// All rejections are committed together, so an exception in one leaves none of them committed.
QStringList RechazarLotesCobrador(db::Connection& c, const QList<QPair<QString, qint64>>& lotes)
{
    QStringList dejados;
    db::Transaction tr(c);
    for (const auto& [tdoIn, numero] : lotes) {
        const QString tdo = tdoIn.trimmed();
        db::Query h(c);
        // The status is tested while taking the lock, so a batch being posted elsewhere cannot be
        // rejected halfway through.
        h.sql("select cre_codigo from cobrador_recibo")
            .sql(kWhereLote)
            .sql("   and cre_estado = 'P'")
            .sql(c.dialect().forUpdate());
        bindLote(h, tdo, numero);
        h.open();
        if (h.isEmpty()) {
            dejados << tdo + "-" + QString::number(numero);
            continue;
        }
        db::Query a(c);
        a.sql("update cobrador_recibo set cre_estado = 'R'").sql(kWhereLote);
        bindLote(a, tdo, numero);
        a.exec();
        db::Query al(c);
        al.sql("update cobrador_recibo_detalle set crd_estado = 'R'").sql(kWhereLote);
        bindLote(al, tdo, numero);
        al.exec();
        // The cash movements were written when the batch was saved, not when posted, so rejecting
        // it has to reject them as well.
        RechazarMovimientosCaja(c, {gs_cia_codigo, gs_loc_codigo, tdo, numero}, true);
        RegistrarProcesoEjecutado(c, "anulacion", tdo, QString::number(numero), QString(), false);
    }
    tr.commit();
    return dejados;
}

// ---- Review ----

QString TituloEstadoRevisionCobradores(int estado)
{
    // These numbers must match the switch in ConsultaRevisionCobradores, which turns the same
    // values into the status condition.
    switch (estado) {
    case 1: return QStringLiteral("Pendientes");
    case 2: return QStringLiteral("Actualizadas");
    case 3: return QStringLiteral("Rechazadas");
    default: return QStringLiteral("Todas");
    }
}

// Builds the query of the review without running it; the caller receives it and owns it. It gives
// one row per batch line, and batches without lines do not appear because the lines are inner
// joined.
std::unique_ptr<CriteriosReporte> ConsultaRevisionCobradores(db::Connection& c,
                                                             const FiltroRevisionCobradores& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "cxc.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    q.select("select cxc.cre_fecha, cxc.cob_codigo, cob.cob_nombre, cxd.tdo_codigo,")
        .select("       cxd.cre_codigo, cxd.clt_codigo, cxd.tdo_codigo_referencia,")
        .select("       cxd.cxc_codigo_referencia, cxd.pag_codigo_referencia, cxd.crd_monto,")
        .select("       clt.clt_nombres as clt_nombre")
        // Only batches of a company and location on file, as the review always listed.
        .from("cobrador_recibo cxc"
              " join companias cia on cia.cia_codigo = cxc.cia_codigo"
              " join localidades loc"
              "   on loc.cia_codigo = cxc.cia_codigo and loc.loc_codigo = cxc.loc_codigo"
              " join cobrador_recibo_detalle cxd"
              "   on cxd.cia_codigo = cxc.cia_codigo and cxd.loc_codigo = cxc.loc_codigo"
              "  and cxd.tdo_codigo = cxc.tdo_codigo and cxd.cre_codigo = cxc.cre_codigo"
              " left join cobradores cob"
              "   on cob.cia_codigo = cxc.cia_codigo and cob.cob_codigo = cxc.cob_codigo"
              " left join tipos_documentos tdo"
              "   on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo"
              " left join clientes clt"
              "   on clt.cia_codigo = cxd.cia_codigo and clt.clt_codigo = cxd.clt_codigo")
        .where("cxc.loc_codigo = :locTrabajo")
        .bind("locTrabajo", gs_loc_codigo)
        .igual("cxc.cob_codigo", f.cob)
        .igual("cxc.tdo_codigo", f.tdo)
        .rangoNumeros("cxc.cre_codigo", f.desde, f.hasta)
        .rangoFechas("cxc.cre_fecha", f.fechaDesde, f.fechaHasta);
    // Unlike posting and rejecting, the review can show any status. A value other than 1, 2 or 3
    // lists pending and posted batches together and leaves the rejected ones out; those are seen
    // only with 3.
    switch (f.estado) {
    case 1: q.where("cxc.cre_estado = 'P'"); break;
    case 2: q.where("cxc.cre_estado = 'A'"); break;
    case 3: q.where("cxc.cre_estado = 'R'"); break;
    default: q.where("cxc.cre_estado <> 'R'"); break;
    }
    // The customer is a filter on the lines, not on the batch: of a batch covering several
    // customers, only the lines of the chosen one are listed.
    q.igual("cxd.clt_codigo", f.clt)
        .orden("cxc.cia_codigo, cxc.cob_codigo, cxc.tdo_codigo, cxc.cre_codigo, cxd.clt_codigo,"
               " cxd.crd_item");
    return p;
}
