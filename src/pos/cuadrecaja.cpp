#include "pos/cuadrecaja.h"

#include <cmath>
#include <optional>

#include "core/movimientoscaja.h"
#include "core/textos.h"
#include "platform/db/query.h"
#include "pos/consultascaja.h"

int SignoLinea(const QString& tdo_tipo)
{
    const QString t = tdo_tipo.trimmed();
    if (t == "OI" || t == "RI" || t == "FT") return 1;
    if (t == "RE" || t == "DV" || t == "NC" || t == "ND") return -1;
    return 0;
}

QString VeredictoCuadre(double balanceFinal, double contado, double& diferencia,
                        const QString& cuadrada)
{
    // The balance is judged as shown, to the cent.
    const double finalMostrado = num::redondearMonto(balanceFinal);
    diferencia = num::redondearMonto(std::fabs(contado - finalMostrado));
    if (num::montosIguales(finalMostrado, contado)) {
        diferencia = 0;
        return cuadrada;
    }
    return finalMostrado > contado ? "FALTANTE: " : "SOBRANTE: ";
}

namespace {

// Locations of the selection: the typed list, else those of the division when one is given;
// `todas` is false when the selection takes every location.
QStringList localidadesSeleccion(db::Connection& c, const CriteriosCuadre& k, bool& todas)
{
    todas = false;
    if (!k.localidades.isEmpty()) return k.localidades;
    if (!k.div_codigo.trimmed().isEmpty()) return LocalidadesDeDivision(c, k.cia_codigo, k.div_codigo);
    todas = true;
    return {};
}

void siDado(db::Query& q, const QString& columna, const QString& valor, const QString& nombre)
{
    if (valor.trimmed().isEmpty()) return;
    q.sql("   and " + columna + " = :" + nombre).bind(nombre, valor.trimmed());
}

// Movements of the criteria that are not rejected, in the report's order.
QList<db::Row> movimientos(db::Connection& c, const CriteriosCuadre& k)
{
    db::Query q(c);
    q.sql("select * from viewcuadre_caja_detalle")
        .sql(" where cia_codigo = :cia and coalesce(ccd_estado, '') <> 'R'")
        .bind("cia", k.cia_codigo);
    bool todas = false;
    const QStringList locs = localidadesSeleccion(c, k, todas);
    if (!todas) cajasql::enLista(q, "loc_codigo", locs, "loc");
    if (k.desde.isValid()) q.sql("   and trs_fecha >= :desde").bind("desde", k.desde);
    if (k.hasta.isValid()) q.sql("   and trs_fecha < :hasta").bind("hasta", k.hasta.addDays(1));
    siDado(q, "mon_codigo", k.mon_codigo, "mon");
    // A desk's movements are in its drawer whoever recorded them (a supervisor's receipt taken
    // into the cashier's desk): the user narrows only a report of every desk.
    if (k.caj_codigo.trimmed().isEmpty()) siDado(q, "usr_codigo", k.usr_codigo, "usr");
    siDado(q, "caj_codigo", k.caj_codigo, "caj");
    siDado(q, "ccd_turno", k.turno, "turno");
    q.sql(" order by cia_codigo, mon_codigo, caj_codigo, fpa_codigo, tdo_codigo, trs_numero,")
        .sql("       ccd_item")
        .open();
    return q.rows();
}

// Float of the first opening of a desk and currency in the period.
double balanceInicial(db::Connection& c, const CriteriosCuadre& k, const QString& caj,
                      const QString& mon, bool soloAbiertas, bool porLocalidad)
{
    db::Query q(c);
    q.sql("select cca_balance_inicial from cuadre_caja_moneda")
        .sql(" where cia_codigo = :cia and caj_codigo = :caj and mon_codigo = :mon")
        .bind("cia", k.cia_codigo)
        .bind("caj", caj)
        .bind("mon", mon);
    if (porLocalidad) {
        if (!k.localidades.isEmpty()) cajasql::enLista(q, "loc_codigo", k.localidades, "loc");
        else q.sql("   and div_codigo = :div").bind("div", k.div_codigo.trimmed());
    }
    siDado(q, "cca_turno", k.turno, "turno");
    if (k.desde.isValid()) q.sql("   and cca_fecha_inicio >= :desde").bind("desde", k.desde);
    if (k.hasta.isValid())
        q.sql("   and cca_fecha_inicio < :hasta").bind("hasta", k.hasta.addDays(1));
    if (soloAbiertas) q.sql("   and cca_estado = 'A'");
    q.sql(" order by cca_fecha_inicio, cca_hora_inicio limit 1").open();
    return q.isEmpty() ? 0 : q.dbl("cca_balance_inicial");
}

// What the cashier counted for one desk and currency: the count saved on its opening of the
// from date. Each desk is judged against its own count, so a report of several desks (no desk
// typed) or of one desk in several currencies gives each its own verdict; a single figure for
// the whole report, taken from the desk typed, judged every other desk against nothing.
// The counted total of the desk's first opening of the day; none while no count was saved.
std::optional<double> totalDesglose(db::Connection& c, const CriteriosCuadre& k, const QString& caj,
                                    const QString& mon)
{
    if (!k.desde.isValid()) return std::nullopt;
    db::Query q(c);
    q.sql("select total from cuadre_caja_moneda")
        .sql(" where cia_codigo = :cia and caj_codigo = :caj and mon_codigo = :mon")
        .sql("   and cca_fecha_inicio >= :desde and cca_fecha_inicio < :hasta")
        .bind("cia", k.cia_codigo)
        .bind("caj", caj)
        .bind("mon", mon)
        .bind("desde", k.desde)
        .bind("hasta", k.desde.addDays(1));
    if (!k.localidades.isEmpty()) cajasql::enLista(q, "loc_codigo", k.localidades, "loc");
    else q.sql("   and coalesce(div_codigo, '') = :div").bind("div", k.div_codigo.trimmed());
    siDado(q, "usr_codigo", k.usr_codigo, "usr");
    siDado(q, "cca_turno", k.turno, "turno");
    q.sql(" order by cca_hora_inicio limit 1").open();
    if (q.isEmpty() || q.isNull("total")) return std::nullopt;
    return q.dbl("total");
}

QList<db::Row> creditosCaja(db::Connection& c, const CriteriosCuadre& k, const QString& caj,
                            const QString& mon)
{
    db::Query q(c);
    q.sql("select f.cia_codigo, f.fac_fecha, f.hora_add, f.loc_codigo, f.tdo_codigo,")
        .sql("       f.fac_codigo, f.clt_nombres, f.usr_codigo_add, f.fac_neto")
        .sql("  from facturas f")
        .sql("  join tipos_documentos t on t.cia_codigo = f.cia_codigo and t.tdo_codigo = f.tdo_codigo")
        .sql(" where f.cia_codigo = :cia and t.tdo_afecta_cxc = 'S'")
        .sql("   and f.caj_codigo = :caj and f.mon_codigo = :mon and f.fac_estado in ('P', 'A')")
        .bind("cia", k.cia_codigo)
        .bind("caj", caj)
        .bind("mon", mon);
    bool todas = false;
    const QStringList locs = localidadesSeleccion(c, k, todas);
    if (!todas) cajasql::enLista(q, "f.loc_codigo", locs, "loc");
    if (k.desde.isValid()) q.sql("   and f.fac_fecha >= :desde").bind("desde", k.desde);
    if (k.hasta.isValid()) q.sql("   and f.fac_fecha < :hasta").bind("hasta", k.hasta.addDays(1));
    if (k.caj_codigo.trimmed().isEmpty()) siDado(q, "f.usr_codigo_add", k.usr_codigo, "usr");
    q.sql(" order by f.cia_codigo, f.fac_fecha, f.loc_codigo, f.tdo_codigo, f.fac_codigo").open();
    return q.rows();
}

}  // namespace

ResultadoCuadre CalcularCuadre(db::Connection& c, const CriteriosCuadre& k, bool creditos)
{
    ResultadoCuadre r;
    const QList<db::Row> todos = movimientos(c, k);
    const QString modo = k.modo.trimmed();
    const QString efectivo = FormaPagoEfectivoParametro(c, k.cia_codigo);
    for (const db::Row& f : todos) {
        const QString mon = f.str("mon_codigo").trimmed();
        const QString caj = f.str("caj_codigo").trimmed();
        const double v = SignoRecuento(f.str("tdo_tipo")) * f.dbl("trs_monto");
        const bool otraForma = !EsFormaPagoEfectivo(f.str("fpa_codigo"), efectivo);
        // The nets count every movement that is not rejected; the lines and the report's net
        // only those of the mode.
        CajaCuadre& caja = r.cajas[ResultadoCuadre::Clave(mon, caj)];
        caja.neto += v;
        if (otraForma) caja.otrasFormas += v;
        r.formasPago[ResultadoCuadre::Clave(mon, caj, f.str("fpa_codigo"))] += v;
        if (!modo.isEmpty() && f.str("ccd_estado").trimmed() != modo) continue;
        r.movimientos << f;
        r.neto += v;
        r.netoPorMoneda[mon] += v;
        if (otraForma) r.otrasPorMoneda[mon] += v;
    }
    if (r.movimientos.isEmpty()) return {};
    r.neto = num::redondearMonto(r.neto);
    for (auto it = r.formasPago.begin(); it != r.formasPago.end(); ++it)
        it.value() = num::redondearMonto(it.value());
    for (auto it = r.cajas.begin(); it != r.cajas.end(); ++it) {
        const QStringList partes = it.key().split('\x1f');
        const QString mon = partes.value(0), caj = partes.value(1);
        CajaCuadre& cc = it.value();
        cc.neto = num::redondearMonto(cc.neto);
        cc.balanceInicial = balanceInicial(c, k, caj, mon, false, true);
        cc.balanceFinal = num::redondearMonto(cc.balanceInicial + cc.neto);
        cc.otrasFormas = num::redondearMonto(cc.otrasFormas);
        cc.efectivo = num::redondearMonto(cc.balanceFinal - cc.otrasFormas);
        const std::optional<double> conteo = totalDesglose(c, k, caj, mon);
        cc.contado = conteo.value_or(0);
        cc.veredicto = VeredictoCuadre(cc.balanceFinal, cc.contado, cc.diferencia);
        // No count saved: no shortage either; the line says so.
        if (!conteo) {
            cc.veredicto = kSinConteoCuadre;
            cc.diferencia = 0;
        }
        // Only the desks that have movements listed enter the small report's currency footer.
        r.contadoPorMoneda[mon] += cc.contado;
        if (conteo) r.monedasContadas.insert(mon);
        if (creditos) cc.creditos = creditosCaja(c, k, caj, mon);
        // The small report's currency footer covers every desk of the selection: their open
        // floats added, as their counts are.
        r.inicialActiva[mon] += balanceInicial(c, k, caj, mon, true, true);
    }
    for (auto it = r.netoPorMoneda.begin(); it != r.netoPorMoneda.end(); ++it)
        it.value() = num::redondearMonto(it.value());
    for (auto it = r.otrasPorMoneda.begin(); it != r.otrasPorMoneda.end(); ++it)
        it.value() = num::redondearMonto(it.value());
    return r;
}

ResultadoCuadreTipo CalcularCuadrePorTipo(db::Connection& c, const CriteriosCuadre& k)
{
    CriteriosCuadre sinDivision = k;
    sinDivision.div_codigo.clear();
    sinDivision.usr_codigo.clear();
    ResultadoCuadreTipo r;
    r.movimientos = movimientos(c, sinDivision);
    for (const db::Row& f : r.movimientos)
        r.cajas[ResultadoCuadre::Clave(f.str("mon_codigo"), f.str("caj_codigo"))].neto +=
            SignoLinea(f.str("tdo_tipo")) * f.dbl("trs_monto");
    for (auto it = r.cajas.begin(); it != r.cajas.end(); ++it) {
        const QStringList partes = it.key().split('\x1f');
        CajaCuadre& cc = it.value();
        cc.neto = num::redondearMonto(cc.neto);
        cc.balanceInicial = balanceInicial(c, sinDivision, partes.value(1), partes.value(0), true, false);
        cc.balanceFinal = num::redondearMonto(cc.balanceInicial + cc.neto);
    }
    return r;
}

QString UsuarioPrimerMovimiento(db::Connection& c, const QString& cia_codigo,
                                const QStringList& localidades, const QString& div_codigo,
                                const QString& caj_codigo)
{
    db::Query q(c);
    q.sql("select usr_codigo from cuadre_caja_detalle")
        .sql(" where cia_codigo = :cia and caj_codigo = :caj and ccd_estado = 'A'")
        .bind("cia", cia_codigo)
        .bind("caj", caj_codigo.trimmed());
    if (!localidades.isEmpty()) cajasql::enLista(q, "loc_codigo", localidades, "loc");
    else if (!div_codigo.trimmed().isEmpty())
        cajasql::enLista(q, "loc_codigo", LocalidadesDeDivision(c, cia_codigo, div_codigo), "loc");
    q.sql(" order by trs_fecha, trs_hora limit 1").open();
    return q.isEmpty() ? QString() : q.str("usr_codigo").trimmed();
}
