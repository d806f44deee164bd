/*
 * Lists the bank transactions of one account of the working company that meet the typed criteria.
 * Bank and account are checked first and both dates are parsed next, so input it refuses throws
 * before the query is built. Each optional criterion then adds its condition and its bound value
 * to the same query, and the rows are copied into plain structs with their codes trimmed.
 */
#include "banks/consultabancos.h"

#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "platform/db/query.h"

namespace {

// Blank text and an untouched date mask both mean "no bound": the result is then an invalid date
// and *hay is false. Text that is present but no real date, such as 31/02/2024, throws with the
// field's label in the message.
QDate fechaConsulta(const QString& texto, const QString& campo, bool* hay)
{
    const QString t = texto.trimmed();
    *hay = !(t.isEmpty() || t == "/  /" || t == "  /  /    ");
    if (!*hay) return {};
    const QDate d = QDate::fromString(t, "dd/MM/yyyy");
    if (!d.isValid()) throw Rechazo(QStringLiteral("La fecha de \"%1\" no es válida.").arg(campo));
    return d;
}

}  // namespace

QList<TransaccionConsultada> ConsultarTransaccionesBanco(db::Connection& c,
                                                         const CriteriosConsultaBancos& k)
{
    if (k.ban_codigo.trimmed().isEmpty())
        throw RechazoCampoBanco("ban_codigo", kBcoConsultaFaltaBanco);
    if (k.cta_numero.trimmed().isEmpty())
        throw RechazoCampoBanco("cta_numero", kBcoConsultaFaltaCuenta);
    bool hayDesde = false, hayHasta = false;
    const QDate desde = fechaConsulta(k.fechaDesde, QStringLiteral("Desde"), &hayDesde);
    const QDate hasta = fechaConsulta(k.fechaHasta, QStringLiteral("Hasta"), &hayHasta);
    db::Query q(c);
    // The join to bancos is an inner one, so a transaction whose bank has no row there is not
    // listed.
    q.sql("select bat.bat_tipo, bat.ban_codigo, bat.cta_numero, bat.bat_numero, bat.bat_fecha,")
        .sql("       bat.bat_beneficiario, bat.bat_monto, bat.bat_concepto")
        .sql("  from bancos_transacciones bat join bancos ban")
        .sql("    on ban.cia_codigo = bat.cia_codigo and ban.ban_codigo = bat.ban_codigo")
        .sql(" where bat.cia_codigo = :cia and bat.ban_codigo = :ban and bat.cta_numero = :cta")
        .bind("cia", gs_cia_codigo)
        .bind("ban", k.ban_codigo.trimmed())
        .bind("cta", k.cta_numero.trimmed());
    if (!k.bat_tipo.trimmed().isEmpty())
        q.sql("   and bat.bat_tipo = :tipo").bind("tipo", k.bat_tipo.trimmed().toUpper());
    if (!k.sup_codigo.trimmed().isEmpty())
        q.sql("   and bat.sup_codigo = :sup").bind("sup", k.sup_codigo.trimmed());
    if (!k.beneficiario.trimmed().isEmpty())
        q.sql("   and bat.bat_beneficiario like :ben").bind("ben", QString("%" + k.beneficiario + "%"));
    // Both bounds are inclusive, and each is added only when its text was given: with "Desde"
    // alone the list runs on to the latest transaction.
    if (hayDesde) q.sql("   and bat.bat_fecha >= :fd").bind("fd", desde);
    if (hayHasta) q.sql("   and bat.bat_fecha <= :fh").bind("fh", hasta);
    q.sql(" order by bat.ban_codigo, bat.bat_tipo, bat.bat_numero").open();
    QList<TransaccionConsultada> r;
    for (const db::Row& f : q.rows())
        r << TransaccionConsultada{f.str("bat_tipo").trimmed(), f.str("ban_codigo").trimmed(),
                                   f.str("cta_numero").trimmed(), f.integer("bat_numero"),
                                   f.date("bat_fecha"), f.str("bat_beneficiario"),
                                   f.dbl("bat_monto"), f.str("bat_concepto")};
    return r;
}
