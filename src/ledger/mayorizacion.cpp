#include "ledger/mayorizacion.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "core/filaclave.h"
#include "ledger/cierres.h"
#include "ledger/diario.h"
#include "ledger/lineascontables.h"
#include "platform/db/connection.h"
#include "platform/db/escalas.h"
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

// The chain from the account up, each account's control account given by controlDe (none: the
// account is missing from the chart, which is refused, as is a chain that loops back).
QStringList recorrerCadena(const QString& desde,
                           const std::function<std::optional<QString>(const QString&)>& controlDe)
{
    QStringList cadena;
    QSet<QString> vistas;
    QString cuenta = desde.trimmed();
    while (!cuenta.isEmpty()) {
        if (vistas.contains(cuenta))
            throw db::Error("La cuenta control de " + cuenta + " forma un ciclo. Por favor verifique.");
        vistas.insert(cuenta);
        const std::optional<QString> control = controlDe(cuenta);
        // A control account missing from the chart would leave the balances above it short.
        if (!control) throw db::Error(kCuentaNoEncontrada + " " + cuenta);
        cadena << cuenta;
        cuenta = control->trimmed();
    }
    return cadena;
}

// The chains of the run's accounts, walked over the company's chart read once: the same
// refusals as CadenaCuentas (an account missing from the chart, a chain that loops).
class Cadenas {
  public:
    explicit Cadenas(db::Connection& c)
    {
        db::Query q(c);
        q.sql("select cat_codigo, cat_cuenta_control from catalogo_cuentas where cia_codigo = :cia")
            .bind("cia", gs_cia_codigo)
            .open();
        for (const db::Row& r : q.rows())
            control_.insert(r.str("cat_codigo").trimmed(), r.str("cat_cuenta_control").trimmed());
    }
    const QStringList& de(const QString& cuenta)
    {
        auto it = cache_.find(cuenta);
        if (it == cache_.end()) it = cache_.insert(cuenta, cadena(cuenta));
        return *it;
    }

  private:
    QStringList cadena(const QString& desde) const
    {
        return recorrerCadena(desde, [this](const QString& cuenta) -> std::optional<QString> {
            const auto control = control_.constFind(cuenta);
            if (control == control_.cend()) return std::nullopt;
            return *control;
        });
    }
    QHash<QString, QString> control_;
    QHash<QString, QStringList> cache_;
};

// One balance row's key at one of the three levels.
struct Nivel {
    QString tabla;
    QStringList columnas;  // key columns before pfi_ano
    QVariantList valores;
};

// What one run adds to one balance row, in cents.
struct SumaSaldo {
    QVariantList clave;  // the level's key values before pfi_ano
    int ano = 0;
    int periodo = 0;
    QString cuenta;
    qint64 debito = 0;
    qint64 credito = 0;
};

// The rows of one level by their key's text.
struct SumasNivel {
    QHash<QString, qsizetype> indice;
    QList<SumaSaldo> filas;
    QStringList claves;  // each row's key text
};

void sumarSaldo(SumasNivel& s, const QString& clave, const QVariantList& valores, int ano,
                int periodo, const QString& cuenta, qint64 debito, qint64 credito)
{
    auto it = s.indice.constFind(clave);
    if (it == s.indice.cend()) {
        it = s.indice.insert(clave, s.filas.size());
        s.filas.append({valores, ano, periodo, cuenta, 0, 0});
        s.claves << clave;
    }
    SumaSaldo& x = s.filas[*it];
    x.debito += debito;
    x.credito += credito;
}

// Adds the sums to their rows, creating each with zeros the first time: each row written once,
// a list of rows per statement.
void acumular(db::Connection& c, const Nivel& n, const SumasNivel& sumas)
{
    QStringList clave = n.columnas;
    clave << "pfi_ano" << "dpf_codigo" << "cat_codigo";
    QStringList columnas = clave;
    // Written in the keys' order, the same from run to run.
    QList<qsizetype> orden(sumas.filas.size());
    std::iota(orden.begin(), orden.end(), 0);
    std::sort(orden.begin(), orden.end(),
              [&sumas](qsizetype a, qsizetype b) { return sumas.claves[a] < sumas.claves[b]; });
    columnas << "acc_balance_anterior" << "acc_debito" << "acc_credito" << "acc_balance_actual"
             << "acc_debito_mes_anterior" << "acc_credito_mes_anterior"
             << "acc_balance_mes_anterior";
    QList<QVariantList> filas;
    filas.reserve(orden.size());
    for (const qsizetype i : orden) {
        const SumaSaldo& x = sumas.filas[i];
        QVariantList f = x.clave;
        f << x.ano << x.periodo << x.cuenta << 0 << x.debito / 100.0 << x.credito / 100.0
          << (x.debito - x.credito) / 100.0 << 0 << 0 << 0;
        filas << std::move(f);
    }
    // Table and columns come from the fixed list of levels, never from input.
    const QString& t = n.tabla;
    const auto redondeado = [&t](const QString& col, const QString& suma) {
        return db::roundedToScale(t, col, suma);
    };
    InsertarFilas(
        c, t, columnas, filas,
        " on conflict (" + clave.join(", ") + ") do update" + " set acc_debito = " +
            redondeado("acc_debito", "coalesce(" + t + ".acc_debito, 0) + excluded.acc_debito") +
            ", acc_credito = " +
            redondeado("acc_credito",
                       "coalesce(" + t + ".acc_credito, 0) + excluded.acc_credito") +
            ", acc_balance_actual = " +
            redondeado("acc_balance_actual",
                       "coalesce(" + t + ".acc_balance_anterior, 0)" + " + coalesce(" + t +
                           ".acc_debito, 0) + excluded.acc_debito" + " - coalesce(" + t +
                           ".acc_credito, 0) - excluded.acc_credito"));
}

// Takes the amounts back out of an existing row; false when the row is missing.
bool descontar(db::Connection& c, const Nivel& n, int ano, int periodo, const QString& cuenta,
               double debito, double credito)
{
    db::Query q(c);
    q.sql("update " + n.tabla)
        .sql("   set " + db::movedByScaled(n.tabla, "acc_debito", "- :debito") + ",")
        .sql("       " + db::movedByScaled(n.tabla, "acc_credito", "- :credito") + ",")
        .sql("       acc_balance_actual = " +
             db::roundedToScale(n.tabla, "acc_balance_actual",
                                "coalesce(acc_balance_anterior, 0) + coalesce(acc_debito, 0)"
                                " - :debito - coalesce(acc_credito, 0) + :credito"))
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

// The assignments that add :monto to a period row's profit and accumulated profit.
QString sumaUtilidad(const QString& tabla)
{
    return db::movedByScaled(tabla, "dpf_utilidad", "+ :monto") + ", " +
           db::movedByScaled(tabla, "dpf_utilidad_acumulada", "+ :monto");
}

// The period profit: location rows carry debit minus credit, the company row the opposite.
void sumarUtilidad(db::Connection& c, const QString* loc, int ano, int periodo, double monto)
{
    if (loc) {
        db::Query q(c);
        q.sql("update periodo_fiscal_localidad")
            .sql("   set " + sumaUtilidad("periodo_fiscal_localidad"))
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
        .sql("   set " + sumaUtilidad("periodo_fiscal_detalle"))
        .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("ano", ano)
        .bind("periodo", periodo)
        .bind("monto", num::redondearMonto(monto))
        .exec();
}

// What another workstation did to an entry that a state change found no longer in its state:
// posted it, when this run was posting it and finds it posted; else changed it.
QString comoQuedo(db::Connection& c, const QVariantList& entrada, const QString& a)
{
    if (a != "M") return QStringLiteral("modificada");
    db::Query q(c);
    q.sql("select dig_estado from diario_general where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and cdi_codigo = :cdi and dig_codigo = :dig")
        .bind("cia", gs_cia_codigo)
        .bind("loc", entrada.value(0))
        .bind("cdi", entrada.value(1))
        .bind("dig", entrada.value(2))
        .open();
    return !q.isEmpty() && q.str("dig_estado").trimmed() == a ? QStringLiteral("mayorizada")
                                                               : QStringLiteral("modificada");
}

// Moves the entries (location, journal code, number) from state `de` to `a`, headers and lines,
// a list of entries per statement. An entry no longer in `de` refuses the whole change.
void marcarEntradas(db::Connection& c, const QList<QVariantList>& entradas, const QString& de,
                    const QString& a)
{
    // The company leads every key, so each one is found through the table's key.
    const QStringList columnas = {"cia_codigo", "loc_codigo", "cdi_codigo", "dig_codigo"};
    QList<QVariantList> claves;
    claves.reserve(entradas.size());
    for (const QVariantList& e : entradas) claves << (QVariantList{gs_cia_codigo} + e);
    for (qsizetype desde = 0; desde < entradas.size(); desde += kClavesPorSentencia) {
        const qsizetype hasta = std::min(entradas.size(), desde + kClavesPorSentencia);
        db::Query h(c);
        h.sql("update diario_general set dig_estado = :a")
            .sql(" where dig_estado = :de")
            .sql("   and " + EnListaClaves(h, columnas, claves, desde, hasta, "e"))
            .sql(" returning loc_codigo, cdi_codigo, dig_codigo")
            .bind("a", a)
            .bind("de", de)
            .open();
        if (h.recordCount() != hasta - desde) {
            QSet<QString> hechas;
            for (const db::Row& r : h.rows())
                hechas.insert(r.str("loc_codigo").trimmed() + "\x1f" +
                              r.str("cdi_codigo").trimmed() + "\x1f" +
                              QString::number(r.integer("dig_codigo")));
            for (qsizetype i = desde; i < hasta; ++i) {
                const QVariantList& k = entradas[i];
                const QString cdi = k[1].toString().trimmed();
                const QString dig = QString::number(k[2].toLongLong());
                // Another workstation changed the entry since it was selected: its balances are
                // its own. Said as it happened: posted by the other, or changed.
                if (!hechas.contains(k[0].toString().trimmed() + "\x1f" + cdi + "\x1f" + dig))
                    throw db::Error("La entrada " + cdi + "-" + dig + " fue " +
                                    comoQuedo(c, k, a) + " por otro usuario.");
            }
        }
        db::Query d(c);
        d.sql("update diario_general_detalle set dgd_estado = :a")
            .sql(" where " + EnListaClaves(d, columnas, claves, desde, hasta, "e"))
            .bind("a", a)
            .exec();
    }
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

// One line of the selection, with what posting needs of it, read once: codes trimmed, amounts
// as stored.
struct Linea {
    QString loc, cdi, cuenta, cco, clase, tipo;
    qint64 dig = 0;
    int ano = 0;
    int periodo = 0;
    double debito = 0;
    double credito = 0;
    bool cerrado = false;
};

bool mismaEntrada(const Linea& a, const Linea& b)
{
    return a.dig == b.dig && a.cdi == b.cdi && a.loc == b.loc;
}

QString nombreEntrada(const Linea& l)
{
    return l.cdi + "-" + QString::number(l.dig);
}

// The selection's lines, walked as the engine gives them (no row of variants kept per line).
QList<Linea> leerLineas(db::Query& q)
{
    QList<Linea> lineas;
    int loc = -1, cdi = 0, dig = 0, ano = 0, periodo = 0, cuenta = 0, cco = 0, debito = 0,
        credito = 0, clase = 0, tipo = 0, cerrado = 0;
    q.forEach([&](const db::Cursor& r) {
        if (loc < 0) {
            loc = r.indexOf("loc_codigo");
            cdi = r.indexOf("cdi_codigo");
            dig = r.indexOf("dig_codigo");
            ano = r.indexOf("pfi_ano");
            periodo = r.indexOf("dpf_codigo");
            cuenta = r.indexOf("cat_codigo");
            cco = r.indexOf("cco_codigo");
            debito = r.indexOf("dgd_debito");
            credito = r.indexOf("dgd_credito");
            clase = r.indexOf("cat_clase");
            tipo = r.indexOf("cat_tipo");
            cerrado = r.indexOf("periodo_cerrado");
        }
        Linea l;
        l.loc = r.str(loc).trimmed();
        l.cdi = r.str(cdi).trimmed();
        l.dig = r.integer(dig);
        l.ano = static_cast<int>(r.integer(ano));
        l.periodo = static_cast<int>(r.integer(periodo));
        l.cuenta = r.str(cuenta).trimmed();
        l.cco = r.str(cco).trimmed();
        l.debito = r.dbl(debito);
        l.credito = r.dbl(credito);
        l.clase = r.str(clase).trimmed();
        l.tipo = r.str(tipo).trimmed();
        l.cerrado = r.str(cerrado) == "S";
        // Consecutive lines share their codes' text rather than holding copies of it.
        if (!lineas.isEmpty()) {
            const Linea& a = lineas.last();
            if (l.loc == a.loc) l.loc = a.loc;
            if (l.cdi == a.cdi) l.cdi = a.cdi;
        }
        lineas.append(std::move(l));
    });
    return lineas;
}

// Checks every entry of the lines (ordered by location, entry and item) before anything is
// written: none in a closed period, detail accounts only, debits equal to credits to the cent.
void verificarEntradas(const QList<Linea>& lineas)
{
    for (qsizetype i = 0; i < lineas.size();) {
        const Linea& primera = lineas[i];
        double diferencia = 0;
        for (; i < lineas.size() && mismaEntrada(lineas[i], primera); ++i) {
            const Linea& r = lineas[i];
            if (r.cerrado)
                throw Rechazo("Error en entrada: " + nombreEntrada(primera) + ". " + kPeriodoCerrado);
            if (r.tipo != "D")
                throw Rechazo("Error en entrada: " + nombreEntrada(primera) + ". La cuenta: " +
                              r.cuenta + " debe ser tipo Detalle");
            diferencia += r.debito - r.credito;
        }
        // Cheaper than formatting every entry's difference: only one that is not plainly zero
        // to the cent is formatted as the check reads it.
        if (std::abs(diferencia) < 0.004) continue;
        if (num::formatear(diferencia, "#,0.00") != "0.00" &&
            num::formatear(diferencia, "#,0.00") != "-0.00")
            throw Rechazo("Entrada no balanceada: " + nombreEntrada(primera) + ": " +
                          num::formatear(diferencia, "#,0.00"));
    }
}

// Where one line's amounts go: location, cost centre, year, period and account.
struct ClaveMovimiento {
    QString loc, cco, cuenta;
    int ano = 0;
    int periodo = 0;
    bool operator==(const ClaveMovimiento& o) const
    {
        return ano == o.ano && periodo == o.periodo && cuenta == o.cuenta && cco == o.cco &&
               loc == o.loc;
    }
};

size_t qHash(const ClaveMovimiento& k, size_t semilla = 0)
{
    return qHashMulti(semilla, k.loc, k.cco, k.cuenta, k.ano, k.periodo);
}

// Posts the lines (ordered by location, entry and item) into the balances of their accounts and
// control accounts at every level, and the period profit of each location and of the company.
// The lines are summed in memory first, so each balance row is written once whatever the number
// of lines. Every line must carry the period of the first one (and the expected one, when given).
// entradas, when given, receives each entry's key (location, code, number) in order. Returns the
// lines posted.
int postearLineas(db::Connection& c, const QList<Linea>& lineas, int periodoEsperado,
                  AvanceMayorizacion* avance, const std::function<void(int, int)>& progreso,
                  QList<QVariantList>* entradas)
{
    const CentrosCostos centros = centrosCostos(c);
    Cadenas cadenas(c);
    // What the lines add to each account, location, cost centre and period.
    struct Movimiento {
        ClaveMovimiento clave;
        qint64 debito = 0;
        qint64 credito = 0;
    };
    QHash<ClaveMovimiento, qsizetype> indice;
    QList<Movimiento> movimientos;
    QList<QPair<QString, double>> utilidades;  // per location, in order
    int posteadas = 0;
    double utilidadCompania = 0;
    int ano = 0;
    int periodo = periodoEsperado;
    for (qsizetype i = 0; i < lineas.size();) {
        const QString loc = lineas[i].loc;
        double utilidadLocalidad = 0;
        for (; i < lineas.size() && lineas[i].loc == loc; ++i) {
            const Linea& r = lineas[i];
            if ((i > 0 || periodoEsperado > 0) && r.periodo != periodo)
                throw RechazoProceso("Diferencia de periodo: '" + r.cdi + "'-" +
                                     QString::number(r.dig));
            ano = r.ano;
            periodo = r.periodo;
            const double d = num::redondearMonto(r.debito);
            const double cr = num::redondearMonto(r.credito);
            if (esResultado(r.clase)) {
                utilidadLocalidad += d - cr;
                utilidadCompania += d - cr;
            }
            // The chain is read (and an account missing from the chart refused) line by line.
            const QStringList& cadena = cadenas.de(r.cuenta);
            if (avance && !cadena.isEmpty()) avance->cuenta = cadena.last();
            ClaveMovimiento k{loc, r.cco.isEmpty() ? centros.predeterminado : r.cco, r.cuenta,
                              ano, periodo};
            auto it = indice.constFind(k);
            if (it == indice.cend()) {
                it = indice.insert(k, movimientos.size());
                movimientos.append({std::move(k), 0, 0});
            }
            Movimiento& m = movimientos[*it];
            m.debito += qRound64(d * 100);
            m.credito += qRound64(cr * 100);
            ++posteadas;
            if (avance) avance->lineas = posteadas;
            if (progreso) progreso(posteadas, static_cast<int>(lineas.size()));
            if (entradas && (i + 1 == lineas.size() || !mismaEntrada(lineas[i + 1], r)))
                entradas->append({loc, r.cdi, r.dig});
        }
        utilidades.append({loc, utilidadLocalidad});
    }

    // Each movement goes up its account's chain at every level.
    SumasNivel sumas[3];
    QList<Nivel> donde;
    for (const Movimiento& mv : movimientos) {
        const ClaveMovimiento& m = mv.clave;
        donde = niveles(m.loc, m.cco, centros.hay);
        const QString periodoTexto = QString::number(m.ano) + QChar(0x1f) +
                                     QString::number(m.periodo) + QChar(0x1f);
        const QString prefijos[3] = {periodoTexto, m.loc + QChar(0x1f) + periodoTexto,
                                     m.loc + QChar(0x1f) + m.cco + QChar(0x1f) + periodoTexto};
        for (const QString& cuenta : cadenas.de(m.cuenta))
            for (int n = 0; n < donde.size(); ++n)
                sumarSaldo(sumas[n], prefijos[n] + cuenta, donde[n].valores, m.ano, m.periodo,
                           cuenta, mv.debito, mv.credito);
    }
    const QList<Nivel> nivelesEscritos = niveles(QString(), QString(), centros.hay);
    for (int n = 0; n < nivelesEscritos.size(); ++n) acumular(c, nivelesEscritos[n], sumas[n]);
    for (const auto& [loc, utilidad] : utilidades) sumarUtilidad(c, &loc, ano, periodo, utilidad);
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
    return recorrerCadena(cat_codigo, [&c](const QString& cuenta) -> std::optional<QString> {
        db::Query q(c);
        q.sql("select cat_cuenta_control from catalogo_cuentas")
            .sql(" where cia_codigo = :cia and cat_codigo = :cat")
            .bind("cia", gs_cia_codigo)
            .bind("cat", cuenta)
            .open();
        if (q.isEmpty()) return std::nullopt;
        return q.str("cat_cuenta_control");
    });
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
        .bind("fechah", k.fechaHasta);
    const QList<Linea> lineas = leerLineas(q);
    if (lineas.isEmpty()) throw Rechazo(kSinRegistrosMayor);
    verificarEntradas(lineas);

    db::Transaction t(c);
    QList<QVariantList> entradas;
    const int posteadas = postearLineas(c, lineas, 0, avance, progreso, &entradas);
    marcarEntradas(c, entradas, "P", "M");
    const Linea& ultima = lineas.last();
    RegistrarProcesoEjecutado(c, "mayorizacion", QString::number(ultima.ano),
                              QString::number(ultima.periodo), QString(), false);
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
        .bind("periodo", dpf_codigo);
    const QList<Linea> lineas = leerLineas(q);
    if (lineas.isEmpty()) throw Rechazo(kSinRegistrosMayor);
    verificarEntradas(lineas);

    db::Transaction t(c);
    limpiarPeriodo(c, pfi_ano, dpf_codigo);
    const int posteadas = postearLineas(c, lineas, dpf_codigo, avance, progreso, nullptr);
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
    marcarEntradas(c, {{gs_loc_codigo, cdi, dig_codigo}}, "M", "P");
    RegistrarProcesoEjecutado(c, "reversionmayorizacion", cdi, QString::number(dig_codigo),
                              QString(), false);
    t.commit();
}
