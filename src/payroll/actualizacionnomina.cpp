#include "payroll/actualizacionnomina.h"

#include "core/errores.h"
#include "core/procesos.h"
#include "payroll/generacionnomina.h"
#include "payroll/seleccionnomina.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// " and <columna> in (...)" for the posting's locations; "" for all; a division without
// locations covers none.
QString condicionLocalidades(db::Connection& c, const PosteoNomina& p, const QString& columna,
                             db::Query& q)
{
    SeleccionNomina s;
    s.loc_codigo = p.loc_codigo;
    s.div_codigo = p.div_codigo;
    const QStringList locales = LocalidadesSeleccion(c, p.cia_codigo, s);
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
    db::Query sel(c);
    sel.sql("select emp_codigo, ttr_codigo, nom_monto from nominas")
        .sql(" where cia_codigo = :cia and tno_codigo = :tno and nom_estado = 'G'")
        .sql("   and nom_ano = :ano and nom_periodo = :periodo and nom_tipo = :tipo");
    sel.sql(condicionLocalidades(c, p, "loc_codigo", sel))
        .sql(" order by emp_codigo, ttr_codigo")
        .bind("cia", p.cia_codigo)
        .bind("tno", p.tno_codigo)
        .bind("ano", p.anoLineas)
        .bind("periodo", p.periodo)
        .bind("tipo", p.nom_tipo)
        .open();
    if (sel.isEmpty()) {
        t.rollback();
        return 0;
    }
    QString historico = QString::fromLatin1(kColumnasHistorico);
    QString origen = historico;
    origen.replace("nom_estado,", "'A',").replace("usr_codigo_actualiza", ":usr");
    int posteadas = 0;
    for (const db::Row& l : sel.rows()) {
        const QVariantHash clave{{"cia", p.cia_codigo},     {"tno", p.tno_codigo},
                                 {"ano", p.anoLineas},      {"periodo", p.periodo},
                                 {"tipo", p.nom_tipo},      {"emp", l.value("emp_codigo")},
                                 {"ttr", l.value("ttr_codigo")}};
        const QString dondeClave =
            " where cia_codigo = :cia and tno_codigo = :tno and nom_ano = :ano"
            " and nom_periodo = :periodo and nom_tipo = :tipo and emp_codigo = :emp"
            " and ttr_codigo = :ttr";
        // Only a line still generated is claimed, and only a claimed line is copied.
        db::Query marca(c, "update nominas set nom_estado = 'A'" + dondeClave +
                               " and nom_estado = 'G'");
        for (auto it = clave.begin(); it != clave.end(); ++it) marca.bind(it.key(), it.value());
        if (marca.exec() != 1) continue;
        ++posteadas;
        // What the line takes from the recurring transaction's balance (never below 0) is
        // recorded on its posted copy, so an exclusion gives back exactly that.
        const double monto = l.dbl("nom_monto");
        double rebajado = 0;
        db::Query rec(c);
        rec.sql("select tem_balance from transacciones_empleados")
            .sql(" where cia_codigo = :cia and ttr_codigo = :ttr and emp_codigo = :emp")
            .sql("   and tem_monto_cuota > 0 and tem_balance > 0")
            .bind("cia", p.cia_codigo)
            .bind("ttr", l.value("ttr_codigo"))
            .bind("emp", l.value("emp_codigo"))
            .open();
        if (!rec.isEmpty()) {
            const double saldo = rec.dbl("tem_balance");
            rebajado = saldo - (saldo - monto < 0 ? 0 : saldo - monto);
        }
        db::Query copia(c, "insert into nomina_historico (" + historico +
                               ", nom_monto_rebajado) select " + origen +
                               ", :rebajado from nominas" + dondeClave);
        for (auto it = clave.begin(); it != clave.end(); ++it) copia.bind(it.key(), it.value());
        copia.bind("usr", p.usr_codigo).bind("rebajado", rebajado).exec();
        db::Query(c)
            .sql("update transacciones_empleados")
            .sql("   set tem_balance = case when tem_balance - :monto < 0 then 0")
            .sql("                          else tem_balance - :monto end")
            .sql(" where cia_codigo = :cia and ttr_codigo = :ttr and emp_codigo = :emp")
            .sql("   and tem_monto_cuota > 0 and tem_balance > 0")
            .bind("monto", monto)
            .bind("cia", p.cia_codigo)
            .bind("ttr", l.value("ttr_codigo"))
            .bind("emp", l.value("emp_codigo"))
            .exec();
    }
    if (posteadas == 0) {
        t.rollback();
        return 0;
    }
    if (p.nom_tipo == "N") {
        db::Query cierre(c);
        cierre.sql("update tipos_nominas_periodos set tno_estado = 'A'")
            .sql(" where cia_codigo = :cia and tno_codigo = :tno and tno_ano = :ano")
            .sql("   and tno_periodo = :periodo");
        cierre.sql(condicionLocalidades(c, p, "loc_codigo", cierre))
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
    return posteadas;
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
            .sql("   set tem_balance = case when tem_balance + :monto > tem_monto_original")
            .sql("                          then tem_monto_original")
            .sql("                          else tem_balance + :monto end")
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
