/*
 * Supplies the ledger's generation with the accounting lines of bank transactions.
 * ResumirEntradaCheques checks the criteria and hands an OrigenCheques to ResumirLineasContables;
 * the class's overrides check the selection, read the free lines, group them, and give the factor
 * that converts the amounts. The summary keeps the key of each accounting line it read, and
 * MonedaEntradaCheques later goes back from those keys to the transactions to find their currency.
 */
#include "banks/entradacheques.h"

#include <QSet>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/lineascontables.h"
#include "banks/transaccionbanco.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

const QString kTablaLineasCheques = QStringLiteral("bancos_detalle_contable");

}  // namespace

// Built once and returned by reference, so callers share one list. The third value of each item is
// pasted into a select as a column name, so it must stay a fixed column of parametros_bco and
// never come from input.
const QList<TipoEntradaCheques>& TiposEntradaCheques()
{
    static const QList<TipoEntradaCheques> t = {
        {"Cheques", "CHK", "cdi_codigo"},
        {"Depositos", "DPT", "cdi_depositos"},
        {"Debitos", "DEB", "cdi_debitos"},
        {"Creditos", "CRE", "cdi_creditos"},
    };
    return t;
}

QString CodigoDiarioEntradaCheques(db::Connection& c, const QString& bat_tipo)
{
    for (const TipoEntradaCheques& t : TiposEntradaCheques()) {
        // The type is compared exactly, without trimming or changing case: "CHK" finds its column,
        // while "chk" falls through to the empty result.
        if (t.bat_tipo != bat_tipo) continue;
        // The column is one of the list above, never typed.
        db::Query q(c);
        q.sql("select " + t.columnaDiario + " as cdi from parametros_bco where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        return q.isEmpty() ? QString() : q.str("cdi").trimmed();
    }
    return {};
}

// Tells whether the account is tied to a location other than the working one. An account that is
// not found, or one whose loc_codigo is blank, gives false, so neither is refused on this ground.
bool CuentaBancoDeOtraLocalidad(db::Connection& c, const QString& ban_codigo,
                                const QString& cta_numero)
{
    db::Query q(c);
    q.sql("select loc_codigo from bancos_cuentas")
        .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .bind("cia", gs_cia_codigo)
        .bind("ban", ban_codigo.trimmed().toUpper())
        .bind("cta", cta_numero.trimmed())
        .open();
    if (q.isEmpty()) return false;
    const QString loc = q.str("loc_codigo").trimmed();
    return !loc.isEmpty() && loc != gs_loc_codigo;
}

// The account's location is looked up last, after the checks that need no database.
void OrigenCheques::verificar(db::Connection& c, const CriterioGeneracion& k) const
{
    if (s_.ban_codigo.trimmed().isEmpty()) throw Rechazo(kBcoFaltaBanco);
    if (!k.desde.isValid()) throw Rechazo(kChqFaltaInicio);
    if (!k.hasta.isValid()) throw Rechazo(kChqFaltaFin);
    if (CuentaBancoDeOtraLocalidad(c, s_.ban_codigo, s_.cta_numero))
        throw Rechazo(kChqCuentaOtraLocalidad);
}

// Takes posted transactions ('A') and, of these, the accounting lines of the chosen location that
// CondicionLineaLibre lets through. The location is tested on the line and not on its transaction,
// so one transaction can contribute only some of its lines. The catalogue is left joined: a line
// whose account is not in it still comes, with an empty description.
ResumenGeneracion OrigenCheques::resumir(db::Connection& c, const CriterioGeneracion& k) const
{
    db::Query q(c);
    q.sql("select bdc.cia_codigo, bdc.ban_codigo, bdc.cta_numero, bdc.bat_tipo, bdc.bat_numero,")
        .sql("       bdc.bat_item, bdc.cat_codigo, bdc.cco_codigo, cat.cat_descripcion,")
        .sql("       bdc.bdc_debito, bdc.bdc_credito")
        .sql("  from bancos_transacciones bat")
        .sql("  join bancos_detalle_contable bdc")
        .sql("    on bdc.cia_codigo = bat.cia_codigo and bdc.ban_codigo = bat.ban_codigo")
        .sql("   and bdc.cta_numero = bat.cta_numero and bdc.bat_tipo = bat.bat_tipo")
        .sql("   and bdc.bat_numero = bat.bat_numero")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = bdc.cia_codigo and cat.cat_codigo = bdc.cat_codigo")
        .sql(" where bat.cia_codigo = :cia and bat.ban_codigo = :ban and bat.cta_numero = :cta")
        .sql("   and bat.bat_estado = 'A'")
        .sql("   and bdc.loc_codigo = :loc")
        .sql("   and " + CondicionLineaLibre(kTablaLineasCheques, "bdc"))
        .bind("cia", gs_cia_codigo)
        .bind("ban", s_.ban_codigo.trimmed().toUpper())
        .bind("cta", s_.cta_numero.trimmed())
        .bind("loc", k.loc_codigo.trimmed().isEmpty() ? gs_loc_codigo : k.loc_codigo.trimmed());
    if (!s_.bat_tipo.trimmed().isEmpty())
        q.sql("   and bat.bat_tipo = :tipo").bind("tipo", s_.bat_tipo.trimmed().toUpper());
    // Each date bound is added only when valid; it is verificar that makes both dates required.
    // The upper bound is the next day, exclusive: an end of 31 January becomes "before 1
    // February", which takes in a transaction dated 31 January at 15:30.
    if (k.desde.isValid()) q.sql("   and bat.bat_fecha >= :desde").bind("desde", k.desde);
    // The date may carry a time: the whole last day counts.
    if (k.hasta.isValid()) q.sql("   and bat.bat_fecha < :hasta").bind("hasta", k.hasta.addDays(1));
    q.sql(" order by bdc.bat_tipo, bdc.cat_codigo, bdc.cco_codigo, bdc.bat_numero, bdc.bat_item")
        .open();

    ResumenGeneracion r;
    r.tablaLineas = kTablaLineasCheques;
    for (const db::Row& f : q.rows()) {
        LineaResumida l;
        // The order of these six values matters: MonedaEntradaCheques reads the first five by
        // position as the transaction's key, and the sixth tells the lines of one transaction
        // apart.
        for (const char* col : {"cia_codigo", "ban_codigo", "cta_numero", "bat_tipo", "bat_numero",
                                "bat_item"})
            l.clave << f.value(col);
        l.tdo_codigo = f.str("bat_tipo").trimmed();
        l.cat_codigo = f.str("cat_codigo").trimmed();
        l.cco_codigo = f.str("cco_codigo").trimmed();
        l.cat_descripcion = f.str("cat_descripcion").trimmed();
        l.debito = f.dbl("bdc_debito");
        l.credito = f.dbl("bdc_credito");
        r.lineas << l;
    }
    r.filas = agrupar(r.lineas);
    return r;
}

// The rate matters only when the account is marked "S". With a rate of 58.50 such an account gives
// 58.50 and another gives 1; a rate of 0 is refused for the first and ignored for the second.
double OrigenCheques::factorMontos(db::Connection& c, const CriterioGeneracion&) const
{
    db::Query q(c);
    q.sql("select cta_conversion_tasa from bancos_cuentas")
        .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
        .bind("cia", gs_cia_codigo)
        .bind("ban", s_.ban_codigo.trimmed().toUpper())
        .bind("cta", s_.cta_numero.trimmed())
        .open();
    if (q.isEmpty() || q.str("cta_conversion_tasa").trimmed() != "S") return 1;
    // Written as a negated comparison so that a rate that is not a number is refused too.
    if (!(s_.tasa > 0)) throw Rechazo("La tasa debe ser mayor que cero.");
    return s_.tasa;
}

// Asks for the currency once per transaction, not once per line, and keeps the greatest code in
// text order: with "DOP" and "USD" among the transactions the result is "USD".
QString MonedaEntradaCheques(db::Connection& c, const ResumenGeneracion& r)
{
    QString moneda;
    QSet<QString> vistas;
    for (const LineaResumida& l : r.lineas) {
        // Dropping the sixth value, the item, makes the lines of one transaction share a key:
        // items 1, 2 and 3 of one check cause a single query. The parts are joined with a control
        // character so that "1" and "23" do not read the same as "12" and "3".
        const QVariantList doc = l.clave.mid(0, 5);
        QStringList texto;
        for (const QVariant& v : doc) texto << v.toString();
        if (vistas.contains(texto.join('\x1f'))) continue;
        vistas.insert(texto.join('\x1f'));
        db::Query q(c);
        q.sql("select mon_codigo from bancos_transacciones")
            .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
            .sql("   and bat_tipo = :tipo and bat_numero = :num")
            .bind("cia", doc[0])
            .bind("ban", doc[1])
            .bind("cta", doc[2])
            .bind("tipo", doc[3])
            .bind("num", doc[4])
            .open();
        const QString m = q.str("mon_codigo").trimmed();
        if (m > moneda) moneda = m;
    }
    return moneda;
}

// The checks run in the order in which the user is told of them, one message at a time, and the
// period is looked up only once the fields are complete.
ResumenGeneracion ResumirEntradaCheques(db::Connection& c, const OrigenCheques& o,
                                        const CriterioGeneracion& k)
{
    if (k.pfi_ano <= 0) throw Rechazo(kChqFaltaAno);
    if (k.dpf_codigo <= 0) throw Rechazo(kChqFaltaPeriodo);
    if (k.cdi_codigo.trimmed().isEmpty()) throw Rechazo(kChqFaltaDiario);
    if (o.seleccion().ban_codigo.trimmed().isEmpty()) throw Rechazo(kBcoFaltaBanco);
    if (!k.desde.isValid()) throw Rechazo(kChqFaltaInicio);
    if (!k.hasta.isValid()) throw Rechazo(kChqFaltaFin);
    if (!PeriodoCompania(c, k.pfi_ano, k.dpf_codigo)) throw Rechazo(kChqPeriodoNoDefinido);
    return ResumirLineasContables(c, o, k);
}
