/*
 * Draws transaction and check-form numbers from counters kept in the bank tables, and registers
 * the defaults and references of those tables. Both drawing routines raise a counter with an
 * update first and read it back on the same connection, so the caller must have its transaction
 * open across the two steps. leerSecuencia feeds both the proposal and the draw of a form number,
 * which differ in that the proposal changes nothing.
 */
#include "banks/bancos_reglas.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"

// Case and outer blanks do not matter: " tra " gives cta_tra_numero. The result is pasted into SQL
// text as a column name, so it must stay one of these literals or empty.
QString ColumnaContadorBanco(const QString& bat_tipo)
{
    const QString t = bat_tipo.trimmed().toUpper();
    if (t == kBatTransferencia) return QStringLiteral("cta_tra_numero");
    if (t == kBatDeposito) return QStringLiteral("cta_dpt_numero");
    if (t == kBatDebito) return QStringLiteral("cta_deb_numero");
    if (t == kBatCredito) return QStringLiteral("cta_cre_numero");
    if (t == kBatCheque) return QStringLiteral("cta_chk_numero");
    return {};
}

qint64 SiguienteNumeroTransaccionBanco(db::Connection& c, const QString& cia_codigo,
                                       const QString& ban_codigo, const QString& cta_numero,
                                       const QString& bat_tipo)
{
    const QString col = ColumnaContadorBanco(bat_tipo);
    // Refused before any SQL is built, since an empty column name would leave the update without a
    // target.
    if (col.isEmpty()) throw Rechazo(QStringLiteral("Tipo de transacción no válido."));
    // Each turn raises the counter once more, so the loop ends at the first free number. With the
    // counter at 7 and transactions 8 and 9 already there, it draws 8, then 9, and returns 10.
    for (;;) {
        // The column name comes from the fixed list above, never from the caller's text.
        db::Query u(c);
        const int n = u.sql("update bancos_cuentas set " + col + " = coalesce(" + col + ", 0) + 1")
                          .sql(" where cia_codigo = :cia and ban_codigo = :ban")
                          .sql("   and cta_numero = :cta")
                          .bind("cia", cia_codigo)
                          .bind("ban", ban_codigo)
                          .bind("cta", cta_numero)
                          .exec();
        // No row updated means the key matches no account. Checked here because the read below
        // counts on finding that row.
        if (n == 0) throw Rechazo(QStringLiteral("Banco no encontrado. Por favor verifique."));
        db::Query q(c);
        q.sql("select " + col + " as numero from bancos_cuentas")
            .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
            .bind("cia", cia_codigo)
            .bind("ban", ban_codigo)
            .bind("cta", cta_numero)
            .open();
        const qint64 numero = q.integer("numero");
        db::Query e(c);
        // The counter alone does not prove a number free: a transaction may already hold one that
        // the counter has yet to reach. The type is part of the test, so CHK 10 does not block DPT
        // 10.
        e.sql("select 1 as x from bancos_transacciones")
            .sql(" where cia_codigo = :cia and ban_codigo = :ban and cta_numero = :cta")
            .sql("   and bat_tipo = :tipo and bat_numero = :num")
            .bind("cia", cia_codigo)
            .bind("ban", ban_codigo)
            .bind("cta", cta_numero)
            .bind("tipo", bat_tipo.trimmed().toUpper())
            .bind("num", numero)
            .open();
        if (e.isEmpty()) return numero;
    }
}

namespace {

struct Secuencia {
    QString tipo;  // "B", "C" or anything else
    qint64 banco = 0;
    qint64 cuenta = 0;
    // Tells an account whose counter is 0 from an account that does not exist; cuenta is 0 in both
    // cases.
    bool hayCuenta = false;
};

std::optional<Secuencia> leerSecuencia(db::Connection& c, const QString& cia,
                                       const QString& ban, const QString& cta)
{
    db::Query q(c);
    // The left join returns the bank even when the account is missing, so an empty result means
    // that the bank itself does not exist.
    q.sql("select b.ban_ind_secuencia_f, coalesce(b.ban_numero_formulario, 0) as nb,")
        .sql("       coalesce(a.cta_formulario_numero, 0) as nc, a.cta_numero")
        .sql("  from bancos b left join bancos_cuentas a on a.cia_codigo = b.cia_codigo")
        .sql("   and a.ban_codigo = b.ban_codigo and a.cta_numero = :cta")
        .sql(" where b.cia_codigo = :cia and b.ban_codigo = :ban")
        .bind("cia", cia)
        .bind("ban", ban)
        .bind("cta", cta)
        .open();
    if (q.isEmpty()) return std::nullopt;
    Secuencia s;
    s.tipo = q.str("ban_ind_secuencia_f").trimmed().toUpper();
    s.banco = q.integer("nb");
    s.cuenta = q.integer("nc");
    // The join matches on cta_numero, so it is null here just when no account was found; nc cannot
    // tell, as coalesce has already made it 0.
    s.hayCuenta = !q.isNull("cta_numero");
    return s;
}

}  // namespace

std::optional<qint64> ProponerNumeroFormulario(db::Connection& c, const QString& cia_codigo,
                                               const QString& ban_codigo,
                                               const QString& cta_numero)
{
    const auto s = leerSecuencia(c, cia_codigo, ban_codigo, cta_numero);
    if (!s) return std::nullopt;
    // A last form of 41 proposes 42. Nothing is reserved, so another save may take 42 first and
    // the number drawn later can differ.
    if (s->tipo == "B") return s->banco + 1;
    if (s->tipo == "C" && s->hayCuenta) return s->cuenta + 1;
    return std::nullopt;
}

std::optional<qint64> TomarNumeroFormulario(db::Connection& c, const QString& cia_codigo,
                                            const QString& ban_codigo, const QString& cta_numero,
                                            bool cuentaPorDefecto)
{
    const auto s = leerSecuencia(c, cia_codigo, ban_codigo, cta_numero);
    if (!s) return std::nullopt;
    QString tabla, col;
    // "B" is tested first, so cuentaPorDefecto does not move a bank that numbers its own forms to
    // the account's counter.
    if (s->tipo == "B") {
        tabla = "bancos";
        col = "ban_numero_formulario";
    } else if ((s->tipo == "C" || cuentaPorDefecto) && s->hayCuenta) {
        tabla = "bancos_cuentas";
        col = "cta_formulario_numero";
    } else {
        return std::nullopt;
    }
    // The update and the read share this filter, so both reach the same row. The bank's form has
    // no :cta, which is why that bind is conditional below.
    const QString donde = tabla == "bancos"
                              ? QStringLiteral(" where cia_codigo = :cia and ban_codigo = :ban")
                              : QStringLiteral(" where cia_codigo = :cia and ban_codigo = :ban"
                                               "   and cta_numero = :cta");
    db::Query u(c);
    u.sql("update " + tabla + " set " + col + " = coalesce(" + col + ", 0) + 1").sql(donde);
    u.bind("cia", cia_codigo).bind("ban", ban_codigo);
    if (tabla != "bancos") u.bind("cta", cta_numero);
    u.exec();
    db::Query q(c);
    // The number comes from the row after the raise, not from s: another save may have moved the
    // counter since leerSecuencia read it.
    q.sql("select " + col + " as numero from " + tabla).sql(donde);
    q.bind("cia", cia_codigo).bind("ban", ban_codigo);
    if (tabla != "bancos") q.bind("cta", cta_numero);
    q.open();
    return q.integer("numero");
}

void RegistrarReglasBancos()
{
    RegistrarReglasMaestro("bancos", [](db::TableDataset& t) {
        db::chain(t.onNewRecord, [](db::TableDataset& d) {
            // The company is read when the row is created, not when the rule is registered, so a
            // company chosen later is the one used.
            d.setValue("cia_codigo", gs_cia_codigo);
            d.setValue("ban_estado", "A");
        });
    });
    RegistrarReglasMaestro("bancos_cuentas", [](db::TableDataset& t) {
        db::chain(t.onNewRecord, [](db::TableDataset& d) {
            for (const char* k : {"cta_chk_automaticos", "cta_dpt_automaticos",
                                  "cta_deb_automaticos", "cta_cre_automaticos"})
                d.setValue(k, "N");
            // Starting at 0 makes the first number drawn 1. cta_tra_numero is not set here; a null
            // there counts as 0 in the draw.
            for (const char* k :
                 {"cta_chk_numero", "cta_dpt_numero", "cta_deb_numero", "cta_cre_numero"})
                d.setValue(k, 0);
        });
    });
    RegistrarReglasMaestro("parametros_bco", [](db::TableDataset& t) {
        db::chain(t.onNewRecord, [](db::TableDataset& d) {
            d.setValue("cia_codigo", gs_cia_codigo);
        });
    });

    const QStringList ban = {"cia_codigo", "ban_codigo"};
    RegistrarReferencias("bancos", {{"bancos_cuentas", ban},
                                    {"bancos_transacciones", ban},
                                    {"bancos_conciliacion", ban},
                                    {"solicitud_cheques", ban},
                                    {"parametros_bco", ban},
                                    {"localidades_parametros", ban}});
    const QStringList cta = {"cia_codigo", "ban_codigo", "cta_numero"};
    RegistrarReferencias("bancos_cuentas", {{"bancos_transacciones", cta},
                                            {"bancos_conciliacion", cta},
                                            {"solicitud_cheques", cta},
                                            {"parametros_bco", cta},
                                            {"localidades_parametros", cta}});
    const QStringList cat = {"cia_codigo", "cat_codigo"};
    // bancos_cuentas is listed twice because it names ledger accounts through two columns,
    // cat_codigo and cat_prima; either one counts as a use.
    RegistrarReferencias("catalogo_cuentas",
                         {{"bancos_cuentas", cat},
                          {"bancos_cuentas", {"cia_codigo", "cat_prima"}},
                          {"bancos_detalle_contable", cat},
                          {"solicitud_cheques_det_contable", cat}});
}
