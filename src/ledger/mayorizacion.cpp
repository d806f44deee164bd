#include "ledger/mayorizacion.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "core/errores.h"
#include "core/globals.h"
#include "core/procesos.h"
#include "ledger/cierres.h"
#include "ledger/diario.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/numeros.h"

namespace {

const QString kCuentaNoEncontrada = QStringLiteral("Cuenta no encontrada. Por favor verifique.");

bool esResultado(const QString& clase)
{
    return clase == "4" || clase == "5" || clase == "6";
}

// Where a line's amounts go, besides its account: the company has cost centres or not, and the
// centre of lines that name none.
struct CentrosCostos {
    bool hay = false;
    QString predeterminado;
};

CentrosCostos centrosCostos(db::Connection& c)
{
    CentrosCostos r;
    db::Query q(c);
    q.sql("select 1 as hay from centros_costos where cia_codigo = :cia limit 1")
        .bind("cia", gs_cia_codigo)
        .open();
    r.hay = !q.isEmpty();
    db::Query p(c);
    p.sql("select cco_codigo from parametros_con where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (!p.isEmpty()) r.predeterminado = p.str("cco_codigo").trimmed();
    return r;
}

class Cadenas {
  public:
    explicit Cadenas(db::Connection& c) : c_(c) {}
    const QStringList& de(const QString& cuenta)
    {
        auto it = cache_.find(cuenta);
        if (it == cache_.end()) it = cache_.insert(cuenta, CadenaCuentas(c_, cuenta));
        return *it;
    }

  private:
    db::Connection& c_;
    QHash<QString, QStringList> cache_;
};

// One balance row's key at one of the three levels.
struct Nivel {
    QString tabla;
    QStringList columnas;  // key columns before pfi_ano
    QVariantList valores;
};

// Adds the amounts to the row, creating it with zeros the first time.
void acumular(db::Connection& c, const Nivel& n, int ano, int periodo, const QString& cuenta,
              double debito, double credito)
{
    QStringList columnas = n.columnas;
    columnas << "pfi_ano" << "dpf_codigo" << "cat_codigo";
    QStringList marcas;
    for (const QString& col : columnas) marcas << ":" + col;
    db::Query q(c);
    // Table and columns come from the fixed list of levels, never from input.
    q.sql("insert into " + n.tabla + " (" + columnas.join(", ") + ",")
        .sql("  acc_balance_anterior, acc_debito, acc_credito, acc_balance_actual,")
        .sql("  acc_debito_mes_anterior, acc_credito_mes_anterior, acc_balance_mes_anterior)")
        .sql("values (" + marcas.join(", ") + ", 0, :debito, :credito, :balance, 0, 0, 0)")
        .sql("on conflict (" + columnas.join(", ") + ") do update")
        .sql("   set acc_debito = coalesce(" + n.tabla + ".acc_debito, 0) + :debito,")
        .sql("       acc_credito = coalesce(" + n.tabla + ".acc_credito, 0) + :credito,")
        .sql("       acc_balance_actual = coalesce(" + n.tabla + ".acc_balance_anterior, 0)")
        .sql("         + coalesce(" + n.tabla + ".acc_debito, 0) + :debito")
        .sql("         - coalesce(" + n.tabla + ".acc_credito, 0) - :credito");
    for (int i = 0; i < n.columnas.size(); ++i) q.bind(n.columnas[i], n.valores[i]);
    q.bind("pfi_ano", ano)
        .bind("dpf_codigo", periodo)
        .bind("cat_codigo", cuenta)
        .bind("debito", debito)
        .bind("credito", credito)
        .bind("balance", num::redondearMonto(debito - credito))
        .exec();
}

// Takes the amounts back out of an existing row; false when the row is missing.
bool descontar(db::Connection& c, const Nivel& n, int ano, int periodo, const QString& cuenta,
               double debito, double credito)
{
    db::Query q(c);
    q.sql("update " + n.tabla)
        .sql("   set acc_debito = coalesce(acc_debito, 0) - :debito,")
        .sql("       acc_credito = coalesce(acc_credito, 0) - :credito,")
        .sql("       acc_balance_actual = coalesce(acc_balance_anterior, 0)")
        .sql("         + coalesce(acc_debito, 0) - :debito - coalesce(acc_credito, 0) + :credito")
        .sql(" where pfi_ano = :pfi_ano and dpf_codigo = :dpf_codigo and cat_codigo = :cat_codigo");
    for (int i = 0; i < n.columnas.size(); ++i) {
        q.sql("   and " + n.columnas[i] + " = :" + n.columnas[i]);
        q.bind(n.columnas[i], n.valores[i]);
    }
    q.bind("pfi_ano", ano)
        .bind("dpf_codigo", periodo)
        .bind("cat_codigo", cuenta)
        .bind("debito", debito)
        .bind("credito", credito);
    return q.exec() > 0;
}

QList<Nivel> niveles(const QString& loc, const QString& cco, bool conCentros)
{
    QList<Nivel> r = {
        {"acumulados_cuentas", {"cia_codigo"}, {gs_cia_codigo}},
        {"acumulados_cuentas_localidad", {"cia_codigo", "loc_codigo"}, {gs_cia_codigo, loc}},
    };
    if (conCentros)
        r.append({"acumulados_cuentas_centros",
                  {"cia_codigo", "loc_codigo", "cco_codigo"},
                  {gs_cia_codigo, loc, cco.isEmpty() ? QString("") : cco}});
    return r;
}

// The period profit: location rows carry debit minus credit, the company row the opposite.
void sumarUtilidad(db::Connection& c, const QString* loc, int ano, int periodo, double monto)
{
    if (loc) {
        db::Query q(c);
        q.sql("update periodo_fiscal_localidad")
            .sql("   set dpf_utilidad = coalesce(dpf_utilidad, 0) + :monto,")
            .sql("       dpf_utilidad_acumulada = coalesce(dpf_utilidad_acumulada, 0) + :monto")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc")
            .sql("   and pfi_ano = :ano and dpf_codigo = :periodo")
            .bind("cia", gs_cia_codigo)
            .bind("loc", *loc)
            .bind("ano", ano)
            .bind("periodo", periodo)
            .bind("monto", num::redondearMonto(monto))
            .exec();
        return;
    }
    db::Query q(c);
    q.sql("update periodo_fiscal_detalle")
        .sql("   set dpf_utilidad = coalesce(dpf_utilidad, 0) + :monto,")
        .sql("       dpf_utilidad_acumulada = coalesce(dpf_utilidad_acumulada, 0) + :monto")
        .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("ano", ano)
        .bind("periodo", periodo)
        .bind("monto", num::redondearMonto(monto))
        .exec();
}

void marcarEntrada(db::Connection& c, const QString& loc, const QString& cdi, qint64 dig,
                   const QString& de, const QString& a)
{
    db::Query h(c);
    h.sql("update diario_general set dig_estado = :a")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and cdi_codigo = :cdi")
        .sql("   and dig_codigo = :dig and dig_estado = :de")
        .bind("a", a)
        .bind("de", de)
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", cdi)
        .bind("dig", dig);
    // Another workstation changed the entry since it was selected: its balances are its own.
    if (h.exec() == 0)
        throw db::Error("La entrada " + cdi + "-" + QString::number(dig) +
                        " fue modificada por otro usuario.");
    db::Query d(c);
    d.sql("update diario_general_detalle set dgd_estado = :a")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and cdi_codigo = :cdi")
        .sql("   and dig_codigo = :dig")
        .bind("a", a)
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc)
        .bind("cdi", cdi)
        .bind("dig", dig)
        .exec();
}

QString claveEntrada(const db::Row& r)
{
    return r.str("loc_codigo").trimmed() + "\x1f" + r.str("cdi_codigo").trimmed() + "\x1f" +
           QString::number(r.integer("dig_codigo"));
}

QString nombreEntrada(const db::Row& r)
{
    return r.str("cdi_codigo").trimmed() + "-" + QString::number(r.integer("dig_codigo"));
}

// Selected beside each line: whether the line's period is closed at the entry's location. A
// closed period's balances were carried into the next opening, so they are never moved again.
const QString kPeriodoCerradoLinea = QStringLiteral(
    "       case when exists (select 1 from periodo_fiscal_localidad pfl"
    "                          where pfl.cia_codigo = dgd.cia_codigo"
    "                            and pfl.loc_codigo = dgd.loc_codigo"
    "                            and pfl.pfi_ano = dgd.pfi_ano"
    "                            and pfl.dpf_codigo = dgd.dpf_codigo"
    "                            and pfl.dpf_estado = 'C')"
    "            then 'S' else 'N' end as periodo_cerrado");

// Checks every entry of the lines (ordered by location, entry and item) before anything is
// written: none in a closed period, detail accounts only, debits equal to credits to the cent.
void verificarEntradas(const QList<db::Row>& lineas)
{
    for (int i = 0; i < lineas.size();) {
        const QString clave = claveEntrada(lineas[i]);
        const QString nombre = nombreEntrada(lineas[i]);
        double diferencia = 0;
        for (; i < lineas.size() && claveEntrada(lineas[i]) == clave; ++i) {
            const db::Row& r = lineas[i];
            if (r.str("periodo_cerrado") == "S")
                throw Rechazo("Error en entrada: " + nombre + ". " + kPeriodoCerrado);
            if (r.str("cat_tipo").trimmed() != "D")
                throw Rechazo("Error en entrada: " + nombre + ". La cuenta: " +
                              r.str("cat_codigo").trimmed() + " debe ser tipo Detalle");
            diferencia += r.dbl("dgd_debito") - r.dbl("dgd_credito");
        }
        if (num::formatear(diferencia, "#,0.00") != "0.00" &&
            num::formatear(diferencia, "#,0.00") != "-0.00")
            throw Rechazo("Entrada no balanceada: " + nombre + ": " +
                          num::formatear(diferencia, "#,0.00"));
    }
}

// Posts the lines (ordered by location, entry and item) into the balances of their accounts and
// control accounts at every level, and the period profit of each location and of the company.
// alFinEntrada runs after each entry's last line. Every line must carry the period of the first
// one (and the expected one, when given). Returns the lines posted.
int postearLineas(db::Connection& c, const QList<db::Row>& lineas, int periodoEsperado,
                  AvanceMayorizacion* avance, const std::function<void(int, int)>& progreso,
                  const std::function<void(const db::Row&)>& alFinEntrada)
{
    const CentrosCostos centros = centrosCostos(c);
    Cadenas cadenas(c);
    int posteadas = 0;
    double utilidadCompania = 0;
    int ano = 0;
    int periodo = periodoEsperado;
    for (int i = 0; i < lineas.size();) {
        const QString loc = lineas[i].str("loc_codigo").trimmed();
        double utilidadLocalidad = 0;
        for (; i < lineas.size() && lineas[i].str("loc_codigo").trimmed() == loc; ++i) {
            const db::Row& r = lineas[i];
            if ((i > 0 || periodoEsperado > 0) && r.toInt("dpf_codigo") != periodo)
                throw RechazoProceso("Diferencia de periodo: '" + r.str("cdi_codigo").trimmed() +
                                     "'-" + QString::number(r.integer("dig_codigo")) + "\nLoc: " +
                                     loc + " DPF_CODIGO: " + QString::number(periodo) +
                                     " PERIODO: " + QString::number(r.toInt("dpf_codigo")));
            ano = r.toInt("pfi_ano");
            periodo = r.toInt("dpf_codigo");
            const double d = num::redondearMonto(r.dbl("dgd_debito"));
            const double cr = num::redondearMonto(r.dbl("dgd_credito"));
            QString cco = r.str("cco_codigo").trimmed();
            if (cco.isEmpty()) cco = centros.predeterminado;
            if (esResultado(r.str("cat_clase").trimmed())) {
                utilidadLocalidad += d - cr;
                utilidadCompania += d - cr;
            }
            const QList<Nivel> donde = niveles(loc, cco, centros.hay);
            for (const QString& cuenta : cadenas.de(r.str("cat_codigo").trimmed())) {
                if (avance) avance->cuenta = cuenta;
                for (const Nivel& n : donde) acumular(c, n, ano, periodo, cuenta, d, cr);
            }
            ++posteadas;
            if (avance) avance->lineas = posteadas;
            if (progreso) progreso(posteadas, static_cast<int>(lineas.size()));
            if (alFinEntrada && (i + 1 == lineas.size() || claveEntrada(lineas[i + 1]) != claveEntrada(r)))
                alFinEntrada(r);
        }
        sumarUtilidad(c, &loc, ano, periodo, utilidadLocalidad);
    }
    if (!lineas.isEmpty()) sumarUtilidad(c, nullptr, ano, periodo, -utilidadCompania);
    return posteadas;
}

// The lines of the entries selected, with what posting needs of their accounts.
void seleccionLineas(db::Query& q)
{
    q.sql("select dig.loc_codigo, dig.cdi_codigo, dig.dig_codigo, dgd.dgd_item, dgd.pfi_ano,")
        .sql("       dgd.dpf_codigo, dgd.cat_codigo, dgd.cco_codigo, dgd.dgd_debito,")
        .sql("       dgd.dgd_credito, cat.cat_clase, cat.cat_tipo,")
        .sql(kPeriodoCerradoLinea)
        .sql("  from diario_general dig")
        .sql("  join diario_general_detalle dgd")
        .sql("    on dgd.cia_codigo = dig.cia_codigo and dgd.loc_codigo = dig.loc_codigo")
        .sql("   and dgd.cdi_codigo = dig.cdi_codigo and dgd.dig_codigo = dig.dig_codigo")
        .sql("  join localidades loc")
        .sql("    on loc.cia_codigo = dig.cia_codigo and loc.loc_codigo = dig.loc_codigo")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = dgd.cia_codigo and cat.cat_codigo = dgd.cat_codigo")
        .sql(" where dig.cia_codigo = :cia")
        .bind("cia", gs_cia_codigo);
}

const QString kOrdenLineas = QStringLiteral(
    " order by dig.cia_codigo, dig.loc_codigo, dig.cdi_codigo, dig.dig_codigo, dgd.dgd_item");

// Sets the period's movement back to nothing at the three levels and its profit back to what
// was brought forward, for the company and every location.
void limpiarPeriodo(db::Connection& c, int ano, int periodo)
{
    for (const char* tabla :
         {"acumulados_cuentas", "acumulados_cuentas_localidad", "acumulados_cuentas_centros"}) {
        db::Query q(c);
        q.sql(QString("update ") + tabla)
            .sql("   set acc_debito = 0, acc_credito = 0,")
            .sql("       acc_balance_actual = coalesce(acc_balance_anterior, 0)")
            .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo")
            .bind("cia", gs_cia_codigo)
            .bind("ano", ano)
            .bind("periodo", periodo)
            .exec();
    }
    for (const char* tabla : {"periodo_fiscal_detalle", "periodo_fiscal_localidad"}) {
        db::Query q(c);
        q.sql(QString("update ") + tabla)
            .sql("   set dpf_utilidad = 0,")
            .sql("       dpf_utilidad_acumulada = coalesce(dpf_utilidad_anterior, 0)")
            .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo")
            .bind("cia", gs_cia_codigo)
            .bind("ano", ano)
            .bind("periodo", periodo)
            .exec();
    }
}

}  // namespace

QStringList CadenaCuentas(db::Connection& c, const QString& cat_codigo)
{
    QStringList cadena;
    QSet<QString> vistas;
    QString cuenta = cat_codigo.trimmed();
    while (!cuenta.isEmpty()) {
        if (vistas.contains(cuenta))
            throw db::Error("La cuenta control de " + cuenta + " forma un ciclo. Por favor verifique.");
        vistas.insert(cuenta);
        db::Query q(c);
        q.sql("select cat_cuenta_control from catalogo_cuentas")
            .sql(" where cia_codigo = :cia and cat_codigo = :cat")
            .bind("cia", gs_cia_codigo)
            .bind("cat", cuenta)
            .open();
        // A control account missing from the chart would leave the balances above it short.
        if (q.isEmpty()) throw db::Error(kCuentaNoEncontrada + " " + cuenta);
        cadena << cuenta;
        cuenta = q.str("cat_cuenta_control").trimmed();
    }
    return cadena;
}

int MayorizarEntradas(db::Connection& c, const CriterioMayorizacion& k, AvanceMayorizacion* avance,
                      const std::function<void(int, int)>& progreso)
{
    db::Query q(c);
    seleccionLineas(q);
    if (!k.div_codigo.trimmed().isEmpty())
        q.sql("   and loc.div_codigo = :div").bind("div", k.div_codigo.trimmed());
    if (!k.glo_codigo.trimmed().isEmpty())
        q.sql("   and loc.glo_codigo = :glo").bind("glo", k.glo_codigo.trimmed());
    if (!k.loc_codigo.trimmed().isEmpty())
        q.sql("   and loc.loc_codigo = :loc").bind("loc", k.loc_codigo.trimmed());
    if (!k.cdi_codigo.trimmed().isEmpty())
        q.sql("   and dig.cdi_codigo = :cdi").bind("cdi", k.cdi_codigo.trimmed().toUpper());
    if (k.desde > 0) q.sql("   and dig.dig_codigo >= :desde").bind("desde", k.desde);
    if (k.hasta > 0) q.sql("   and dig.dig_codigo <= :hasta").bind("hasta", k.hasta);
    q.sql("   and dig.dig_fecha >= :fechad")
        .sql("   and dig.dig_fecha <= :fechah")
        .sql("   and dig.dig_estado = 'P'")
        .sql(kOrdenLineas)
        .bind("fechad", k.fechaDesde)
        .bind("fechah", k.fechaHasta)
        .open();
    const QList<db::Row> lineas = q.rows();
    if (lineas.isEmpty()) throw Rechazo(kSinRegistrosMayor);
    verificarEntradas(lineas);

    db::Transaction t(c);
    const int posteadas =
        postearLineas(c, lineas, 0, avance, progreso, [&c](const db::Row& r) {
            marcarEntrada(c, r.str("loc_codigo").trimmed(), r.str("cdi_codigo").trimmed(),
                          r.integer("dig_codigo"), "P", "M");
        });
    const db::Row& ultima = lineas.last();
    RegistrarProcesoEjecutado(c, "mayorizacion", QString::number(ultima.toInt("pfi_ano")),
                              QString::number(ultima.toInt("dpf_codigo")), QString(), false);
    t.commit();
    return posteadas;
}

int RecalcularPeriodo(db::Connection& c, int pfi_ano, int dpf_codigo, AvanceMayorizacion* avance,
                      const std::function<void(int, int)>& progreso)
{
    // Period 13 holds only the year's closing entries, written already posted.
    if (dpf_codigo < 1 || dpf_codigo > 12) throw Rechazo(kPeriodoNoValido);
    const auto propio = PeriodoLocalidad(c, gs_loc_codigo, pfi_ano, dpf_codigo);
    if (!propio) throw Rechazo(kPeriodoNoEncontradoCierre);
    // A closed period's closing balances are already the next period's openings.
    if (propio->estado.trimmed() == "C") throw Rechazo(kPeriodoYaCerrado);

    // The entries are chosen by the period they belong to, the same one that is cleared.
    db::Query q(c);
    seleccionLineas(q);
    q.sql("   and dig.pfi_ano = :ano and dig.dpf_codigo = :periodo")
        .sql("   and dig.dig_estado = 'M'")
        .sql(kOrdenLineas)
        .bind("ano", pfi_ano)
        .bind("periodo", dpf_codigo)
        .open();
    const QList<db::Row> lineas = q.rows();
    if (lineas.isEmpty()) throw Rechazo(kSinRegistrosMayor);
    verificarEntradas(lineas);

    db::Transaction t(c);
    limpiarPeriodo(c, pfi_ano, dpf_codigo);
    const int posteadas = postearLineas(c, lineas, dpf_codigo, avance, progreso, {});
    RegistrarProcesoEjecutado(c, "mayorizacion", QString::number(pfi_ano),
                              QString::number(dpf_codigo), QString(), false);
    t.commit();
    return posteadas;
}

void DesmayorizarEntrada(db::Connection& c, const QString& cdi_codigo, qint64 dig_codigo,
                         const std::function<void(int, int)>& progreso)
{
    const QString cdi = cdi_codigo.trimmed().toUpper();
    db::Query q(c);
    q.sql("select dgd.dgd_item, dgd.pfi_ano, dgd.dpf_codigo, dgd.cat_codigo, dgd.cco_codigo,")
        .sql("       dgd.dgd_debito, dgd.dgd_credito, cat.cat_clase,")
        .sql(kPeriodoCerradoLinea)
        .sql("  from diario_general dig")
        .sql("  join diario_general_detalle dgd")
        .sql("    on dgd.cia_codigo = dig.cia_codigo and dgd.loc_codigo = dig.loc_codigo")
        .sql("   and dgd.cdi_codigo = dig.cdi_codigo and dgd.dig_codigo = dig.dig_codigo")
        .sql("  left join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = dgd.cia_codigo and cat.cat_codigo = dgd.cat_codigo")
        .sql(" where dig.cia_codigo = :cia and dig.loc_codigo = :loc")
        .sql("   and dig.cdi_codigo = :cdi and dig.dig_codigo = :dig")
        .sql("   and dig.dig_estado = 'M'")
        .sql(" order by dgd.dgd_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("cdi", cdi)
        .bind("dig", dig_codigo)
        .open();
    const QList<db::Row> lineas = q.rows();
    if (lineas.isEmpty()) throw Rechazo(kSinRegistrosMayor);
    for (const db::Row& r : lineas)
        if (r.str("periodo_cerrado") == "S")
            throw Rechazo("Error en entrada: " + cdi + "-" + QString::number(dig_codigo) + ". " +
                          kPeriodoCerrado);

    const CentrosCostos centros = centrosCostos(c);
    Cadenas cadenas(c);
    static const QStringList kFaltantes = {
        "Cuenta no encontrada en acumulados por compania: '",
        "Cuenta no encontrada en acumulados por localidad: '",
        "Cuenta no encontrada en acumulados por centros: '"};
    db::Transaction t(c);
    double resultado = 0;
    int ano = 0;
    int periodo = 0;
    int hechas = 0;
    for (const db::Row& r : lineas) {
        ano = r.toInt("pfi_ano");
        periodo = r.toInt("dpf_codigo");
        const double d = num::redondearMonto(r.dbl("dgd_debito"));
        const double cr = num::redondearMonto(r.dbl("dgd_credito"));
        QString cco = r.str("cco_codigo").trimmed();
        if (cco.isEmpty()) cco = centros.predeterminado;
        if (esResultado(r.str("cat_clase").trimmed())) resultado += d - cr;
        const QList<Nivel> donde = niveles(gs_loc_codigo, cco, centros.hay);
        for (const QString& cuenta : cadenas.de(r.str("cat_codigo").trimmed())) {
            for (int n = 0; n < donde.size(); ++n)
                if (!descontar(c, donde[n], ano, periodo, cuenta, d, cr))
                    throw RechazoProceso(kFaltantes[n] + cuenta + "'");
        }
        if (progreso) progreso(++hechas, static_cast<int>(lineas.size()));
    }
    sumarUtilidad(c, &gs_loc_codigo, ano, periodo, -resultado);
    sumarUtilidad(c, nullptr, ano, periodo, resultado);
    marcarEntrada(c, gs_loc_codigo, cdi, dig_codigo, "M", "P");
    RegistrarProcesoEjecutado(c, "reversionmayorizacion", cdi, QString::number(dig_codigo),
                              QString(), false);
    t.commit();
}
