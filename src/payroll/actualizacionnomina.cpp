#include "payroll/actualizacionnomina.h"

#include <memory>

#include "core/context/errores.h"
#include "core/documents/procesos.h"
#include "payroll/generacionnomina.h"
#include "payroll/seleccionnomina.h"
#include "platform/db/connection.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/messages.h"

namespace {

// The posting's locations: the one named, or those of its division; empty for all.
QStringList localidadesPosteo(db::Connection& c, const PosteoNomina& p)
{
    SeleccionNomina s;
    s.loc_codigo = p.loc_codigo;
    s.div_codigo = p.div_codigo;
    return LocalidadesSeleccion(c, p.cia_codigo, s);
}

// " and <columna> in (...)" for the posting's locations; "" for all; a division without
// locations covers none.
QString condicionLocalidades(const QStringList& locales, const PosteoNomina& p,
                             const QString& columna, db::Query& q)
{
    if (locales.isEmpty()) return p.div_codigo.trimmed().isEmpty() ? QString() : " and 1 = 0";
    QStringList marcas;
    for (int i = 0; i < locales.size(); ++i) {
        marcas << ":loc" + QString::number(i);
        q.bind("loc" + QString::number(i), locales[i]);
    }
    return " and " + columna + " in (" + marcas.join(", ") + ")";
}

const char* const kColumnasHistorico =
    "cia_codigo, loc_codigo, tno_codigo, nom_ano, nom_periodo, emp_codigo, ttr_codigo, nom_tipo,"
    " nom_fecha_inicio, nom_fecha_fin, are_codigo, dep_codigo, sec_codigo, pos_codigo, nom_monto,"
    " emp_tipo, nom_estado, nom_mes, ttr_afecta_regalia, ttr_afecta_nomina, htr_normales,"
    " nom_entrada_generada, htr_extras, htr_extraordinarias, htr_feriadas,"
    " nom_monto_htr_normales, nom_monto_htr_extras, cia_accidente_trabajo, cia_infotep, cia_afp,"
    " cia_sfs, cia_seguro_medico, nom_monto_pendiente, nom_balance, emp_pago_cheque,"
    " usr_codigo_actualiza";

}  // namespace

int ActualizarLineasNomina(db::Connection& c, const PosteoNomina& p)
{
    db::Transaction t(c);
    BloquearPeriodoNomina(c, p.cia_codigo, p.tno_codigo, p.ano, p.periodo);
    const QStringList locales = localidadesPosteo(c, p);
    // The posting's lines of the period in one state.
    const auto lineas = [&](db::Query& q, const QString& alias, const QString& estado) -> db::Query& {
        q.sql(" where " + alias + "cia_codigo = :cia and " + alias + "tno_codigo = :tno")
            .sql("   and " + alias + "nom_estado = :estado and " + alias + "nom_ano = :ano")
            .sql("   and " + alias + "nom_periodo = :periodo and " + alias + "nom_tipo = :tipo");
        q.sql(condicionLocalidades(locales, p, alias + "loc_codigo", q))
            .bind("cia", p.cia_codigo)
            .bind("tno", p.tno_codigo)
            .bind("estado", estado)
            .bind("ano", p.anoLineas)
            .bind("periodo", p.periodo)
            .bind("tipo", p.nom_tipo);
        return q;
    };
    // A normal payroll closes its pay period; the run is logged and committed.
    const auto cerrar = [&] {
        if (p.nom_tipo == "N") {
            db::Query cierre(c);
            cierre.sql("update tipos_nominas_periodos set tno_estado = 'A'")
                .sql(" where cia_codigo = :cia and tno_codigo = :tno and tno_ano = :ano")
                .sql("   and tno_periodo = :periodo");
            cierre.sql(condicionLocalidades(locales, p, "loc_codigo", cierre))
                .bind("cia", p.cia_codigo)
                .bind("tno", p.tno_codigo)
                .bind("ano", p.ano)
                .bind("periodo", p.periodo)
                .exec();
        }
        RegistrarProcesoEjecutado(c, "actualizacionnomina", QString::number(p.ano),
                                  QString::number(p.periodo),
                                  "Tipo de nomina: " + p.tno_codigo + " Localidad: " + p.loc_codigo +
                                      " Division: " + p.div_codigo,
                                  false);
        t.commit();
    };
    // The recurring transaction a line lowers: only one with an instalment and a balance left.
    const QString recurrente =
        " from transacciones_empleados te where te.cia_codigo = n.cia_codigo"
        " and te.ttr_codigo = n.ttr_codigo and te.emp_codigo = n.emp_codigo"
        " and te.tem_monto_cuota > 0 and te.tem_balance > 0";
    // What a line takes from its recurring transaction's balance (never below 0) is recorded on
    // its posted copy, so an exclusion gives back exactly that.
    const QString rebajado = db::roundedToScale(
        "nomina_historico", "nom_monto_rebajado",
        "coalesce((select te.tem_balance - case when te.tem_balance - n.nom_monto < 0 then 0"
        " else te.tem_balance - n.nom_monto end" + recurrente + "), 0)");
    QString origen = QString::fromLatin1(kColumnasHistorico);
    origen.replace("nom_estado,", "'A',").replace("usr_codigo_actualiza", ":usr");
    QStringList columnas = origen.split(',');
    for (QString& col : columnas)
        if (!col.trimmed().startsWith(':') && !col.trimmed().startsWith('\'')) col = " n." + col.trimmed();
    // The balance a line leaves on its recurring transaction, the lines read from `lineas`.
    const QString nuevoSaldo = db::roundedToScale(
        "transacciones_empleados", "tem_balance",
        "case when transacciones_empleados.tem_balance - n.nom_monto < 0"
        " then 0 else transacciones_empleados.tem_balance - n.nom_monto end");
    const QString deLinea = "    and n.emp_codigo = transacciones_empleados.emp_codigo"
                            "    and n.ttr_codigo = transacciones_empleados.ttr_codigo";
    if (c.dialect().isPostgres()) {
        // The claim, the balances and the copy in one statement: the lines go straight to "A"
        // (and stay locked until the commit, so no other workstation changes or deletes one
        // meanwhile), and every part reads the rows as they were before it, so the copy records
        // the balance each line found. Balances and copy take exactly the lines claimed, with
        // the amounts claimed; the rows copied are the rows posted.
        db::Query todo(c);
        todo.sql("with l as (update nominas n set nom_estado = 'A'");
        lineas(todo, "n.", QStringLiteral("G"))
            .sql("  returning n.*),")
            // Joined, not a subquery per balance row: the claimed lines have no index to look
            // each one up by.
            .sql(" s as (update transacciones_empleados set tem_balance = " + nuevoSaldo)
            .sql("          from l n")
            .sql("        where transacciones_empleados.cia_codigo = :cia")
            .sql("          and transacciones_empleados.tem_monto_cuota > 0")
            .sql("          and transacciones_empleados.tem_balance > 0" + deLinea + ")")
            .sql("insert into nomina_historico (" + QString::fromLatin1(kColumnasHistorico) +
                 ", nom_monto_rebajado)")
            .sql(" select" + columnas.join(',') + ", " + rebajado)
            .sql("   from l n")
            .bind("usr", p.usr_codigo);
        const int posteadas = todo.exec();
        if (posteadas == 0) {
            t.rollback();
            return 0;
        }
        if (p.antesDeMarcar) p.antesDeMarcar();
        cerrar();
        return posteadas;
    }
    // SQLite's transaction holds the database's one write lock from its start (begin
    // immediate): no other workstation changes or deletes a generated line until the commit, so
    // the copy, the balances and the marks take the same lines with the same amounts, with no
    // claiming pass before them.
    db::Query copia(c);
    copia.sql("insert into nomina_historico (" + QString::fromLatin1(kColumnasHistorico) +
              ", nom_monto_rebajado)")
        .sql(" select" + columnas.join(',') + ",")
        .sql("        " + rebajado)
        .sql("   from nominas n")
        .bind("usr", p.usr_codigo);
    const int copiadas = lineas(copia, "n.", QStringLiteral("G")).exec();
    if (copiadas == 0) {
        t.rollback();
        return 0;
    }
    db::Query saldo(c);
    saldo.sql("update transacciones_empleados")
        .sql("   set tem_balance = (select " + nuevoSaldo)
        .sql("                        from nominas n");
    lineas(saldo, "n.", QStringLiteral("G"))
        .sql(deLinea + ")")
        .sql(" where cia_codigo = :cia and tem_monto_cuota > 0 and tem_balance > 0")
        .sql("   and exists (select 1 from nominas n");
    lineas(saldo, "n.", QStringLiteral("G")).sql(deLinea + ")").exec();
    if (p.antesDeMarcar) p.antesDeMarcar();
    db::Query marca(c);
    marca.sql("update nominas set nom_estado = 'A'");
    const int posteadas = lineas(marca, "", QStringLiteral("G")).exec();
    if (posteadas != copiadas)
        throw db::Error(QStringLiteral("Las líneas de la nómina cambiaron durante la actualización."));
    cerrar();
    return posteadas;
}

void ProtegerLineasGeneradas(db::TableDataset& t)
{
    // The line as the screen read it, taken when its change or deletion starts.
    struct Leida {
        QVariantList clave;
        bool generada = false;
    };
    const auto leida = std::make_shared<Leida>();
    const auto tomar = [leida](db::TableDataset& d) {
        leida->clave.clear();
        for (const QString& k : d.key()) leida->clave << d.value(k);
        leida->generada = d.str("nom_estado").trimmed() == "G";
    };
    db::chain(t.beforeEdit, tomar);
    db::chain(t.beforeDelete, tomar);
    // " where <key> = <the line read>" on the table.
    const auto porClave = [leida](db::Query& q, const db::TableDataset& d) -> db::Query& {
        for (qsizetype i = 0; i < d.key().size(); ++i) {
            const QString p = "k" + QString::number(i);
            q.sql(QString(i == 0 ? " where " : "   and ") + d.key()[i] + " = :" + p)
                .bind(p, leida->clave.value(i));
        }
        return q;
    };
    // Inside the save's transaction: the row is locked first, so a posting holding it is waited
    // for; a line no longer generated was taken by one.
    db::chain(t.beforeWrite, [leida, porClave](db::TableDataset& d) {
        if (d.state() != db::TableDataset::State::Edit || !leida->generada) return;
        db::Query q(d.connection());
        q.sql("select nom_estado from nominas");
        porClave(q, d).sql(d.connection().dialect().forUpdate()).open();
        if (q.isEmpty() || q.str("nom_estado").trimmed() != "G")
            throw db::Error(kLineaEnActualizacion);
    });
    // Inside the deletion's transaction, after it: a posting that took the line meanwhile left
    // its posted copy, and the deletion is undone.
    db::chain(t.afterDelete, [leida, porClave](db::TableDataset& d) {
        if (!leida->generada) return;
        db::Query q(d.connection());
        q.sql("select count(*) as n from nomina_historico");
        if (porClave(q, d).open().integer("n") > 0) throw db::Error(kLineaEnActualizacion);
    });
}

bool ActualizarNomina(db::Connection& c, const PosteoNomina& p)
{
    if (p.tno_codigo.trimmed().isEmpty()) {
        ui::informar(kFaltaNomina);
        return false;
    }
    if (p.periodo <= 0) {
        ui::informar(kFaltaPeriodo);
        return false;
    }
    try {
        if (ActualizarLineasNomina(c, p) == 0) {
            ui::informar(kNoSeEncontraronRegistros);
            return false;
        }
    } catch (const db::Error& e) {
        ui::mostrarError(kProcesoCanceladoMensaje + e.text());
        return false;
    }
    ui::informar(kProcesoConcluidoNomina);
    return true;
}

void ExcluirLineasNomina(db::Connection& c, const ExclusionNomina& x)
{
    const bool unTipo = !x.ttr_codigo.trimmed().isEmpty();
    const QString donde = QString(" where cia_codigo = :cia and tno_codigo = :tno and nom_ano = :ano"
                                  " and nom_periodo = :periodo and emp_codigo = :emp") +
                          (unTipo ? " and ttr_codigo = :ttr" : "");
    const auto enlazar = [&](db::Query& q) -> db::Query& {
        q.bind("cia", x.cia_codigo)
            .bind("tno", x.tno_codigo.trimmed())
            .bind("ano", x.ano)
            .bind("periodo", x.periodo)
            .bind("emp", x.emp_codigo.trimmed());
        if (unTipo) q.bind("ttr", x.ttr_codigo.trimmed());
        return q;
    };
    db::Transaction t(c);
    BloquearPeriodoNomina(c, x.cia_codigo, x.tno_codigo.trimmed(), x.ano, x.periodo);
    for (const char* tabla : {"nominas", "nomina_historico"}) {
        db::Query q(c, QString("select count(*) as n from ") + tabla + donde +
                           " and nom_entrada_generada = 'S'");
        if (enlazar(q).open().integer("n") > 0) throw Rechazo(kLineasContabilizadas);
    }
    // What the posting took from the recurring transactions goes back, up to their total; a
    // line posted before that was recorded gives back its whole amount.
    db::Query posteadas(c, "select ttr_codigo, nom_monto, nom_monto_rebajado from nomina_historico" +
                               donde);
    for (const db::Row& l : enlazar(posteadas).open().rows()) {
        const double devuelto =
            l.isNull("nom_monto_rebajado") ? l.dbl("nom_monto") : l.dbl("nom_monto_rebajado");
        if (!l.isNull("nom_monto_rebajado") && !(devuelto > 0)) continue;
        db::Query(c)
            .sql("update transacciones_empleados")
            .sql("   set tem_balance = " +
                 db::roundedToScale("transacciones_empleados", "tem_balance",
                                    "case when tem_balance + :monto > tem_monto_original"
                                    " then tem_monto_original else tem_balance + :monto end"))
            .sql(" where cia_codigo = :cia and ttr_codigo = :ttr and emp_codigo = :emp")
            .sql("   and tem_monto_cuota > 0")
            .bind("monto", devuelto)
            .bind("cia", x.cia_codigo)
            .bind("ttr", l.value("ttr_codigo"))
            .bind("emp", x.emp_codigo.trimmed())
            .exec();
    }
    for (const char* tabla : {"nominas", "nomina_historico"}) {
        db::Query q(c, QString("delete from ") + tabla + donde);
        enlazar(q).exec();
    }
    t.commit();
}

bool ExcluirEmpleadoNomina(db::Connection& c, const ExclusionNomina& x)
{
    try {
        ExcluirLineasNomina(c, x);
    } catch (const Rechazo& e) {
        ui::advertir(e.text());
        return false;
    } catch (const db::Error&) {
        ui::mostrarError(kExclusionError);
        return false;
    }
    ui::informar(kExclusionTerminada);
    return true;
}
