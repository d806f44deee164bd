/*
 * Turns the account balances of one fiscal period into a balance sheet or an income statement and
 * lays it out as fixed-width text. A scope names the view or table to read, LeerBalances loads its
 * rows in account-code order, ConstruirEstado walks them to produce headings, details, totals and
 * the profit, and LineasEstadoTexto prints the rows that FilasImpresas lets through. Row order is
 * essential: a drop in level between neighbouring rows is what closes a group. Totals are the
 * control accounts' own stored balances, not sums made here.
 */
#include "ledger/estadosfinancieros.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

#include "core/context/globals.h"
#include "core/textos.h"
#include "ledger/maestros_mayor.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/fixedtext.h"
#include "platform/report/format.h"

namespace {

// Classes are compared as text, so a blank class falls below "4" and stays out. The same test
// picks the rows of the income statement and the accounts that make up the profit.
bool claseResultados(const QString& clase)
{
    return clase >= "4" && clase <= "6";
}

}  // namespace

// The first filled code wins, in the order location, division, group: with a location given, the
// other two are ignored. When all three are blank the scope is returned just as it was
// constructed.
AlcanceBalances ElegirAlcance(const QString& loc_codigo, const QString& localidad,
                              const QString& div_codigo, const QString& division,
                              const QString& glo_codigo, const QString& grupo)
{
    AlcanceBalances a;
    if (!loc_codigo.trimmed().isEmpty()) {
        a.fuente = FuenteBalances::Localidad;
        a.valor = loc_codigo.trimmed();
        a.rotulo = "LOCALIDAD: " + localidad.trimmed();
    } else if (!div_codigo.trimmed().isEmpty()) {
        a.fuente = FuenteBalances::Division;
        a.valor = div_codigo.trimmed();
        a.rotulo = "DIVISION: " + division.trimmed();
    } else if (!glo_codigo.trimmed().isEmpty()) {
        a.fuente = FuenteBalances::GrupoLocalidad;
        a.valor = glo_codigo.trimmed();
        a.rotulo = "GRUPO LOCALIDAD: " + grupo.trimmed();
    }
    return a;
}

// Chooses between the two accumulated tables rather than the views, and leaves the label unset.
AlcanceBalances AlcanceTablas(const QString& loc_codigo)
{
    AlcanceBalances a;
    a.valor = loc_codigo.trimmed();
    a.fuente = a.valor.isEmpty() ? FuenteBalances::TablaCompania : FuenteBalances::TablaLocalidad;
    return a;
}

QList<FilaBalanceEstado> LeerBalances(db::Connection& c, const AlcanceBalances& a, int pfi_ano,
                                int dpf_codigo, int nivelMaximo)
{
    // Source names and filter columns are the program's own; every value is bound.
    QString origen;
    QString filtro;
    bool tabla = false;
    // The two company sources leave filtro empty, so no further condition is added and a.valor is
    // not used. A new source must set tabla when it lacks the chart's columns, or the select will
    // name columns it does not have.
    switch (a.fuente) {
    case FuenteBalances::Compania: origen = "viewacumulado_cuenta_compania"; break;
    case FuenteBalances::Localidad:
        origen = "viewacumulados_cuentas_localidad";
        filtro = "loc_codigo";
        break;
    case FuenteBalances::Division:
        origen = "viewacumulado_cuenta_division";
        filtro = "div_codigo";
        break;
    case FuenteBalances::GrupoLocalidad:
        origen = "viewacumulado_cuenta_grupo_localidad";
        filtro = "glo_codigo";
        break;
    case FuenteBalances::TablaCompania:
        origen = "acumulados_cuentas";
        tabla = true;
        break;
    case FuenteBalances::TablaLocalidad:
        origen = "acumulados_cuentas_localidad";
        filtro = "loc_codigo";
        tabla = true;
        break;
    }
    // A view carries the chart columns itself; a table is joined with the chart.
    const QString k = tabla ? "cat." : "acc.";
    db::Query q(c);
    q.sql("select acc.cat_codigo, " + k + "cat_descripcion, " + k + "cat_cuenta_control,")
        .sql("       " + k + "cat_tipo, " + k + "cat_clase, " + k + "cat_nivel,")
        .sql("       acc.acc_balance_anterior, acc.acc_debito, acc.acc_credito,")
        .sql("       acc.acc_balance_actual")
        .sql("  from " + origen + " acc");
    if (tabla)
        q.sql("  join catalogo_cuentas cat")
            .sql("    on cat.cia_codigo = acc.cia_codigo and cat.cat_codigo = acc.cat_codigo");
    q.sql(" where acc.cia_codigo = :cia and acc.pfi_ano = :ano and acc.dpf_codigo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("ano", pfi_ano)
        .bind("periodo", dpf_codigo);
    if (!filtro.isEmpty()) q.sql("   and acc." + filtro + " = :valor").bind("valor", a.valor);
    // A limit of 0 or less adds no condition, which is what NivelLimite returns for blank text.
    // Parents sit at lower levels than their accounts, so cutting the deep ones does not take away
    // the groups to be closed.
    if (nivelMaximo > 0) q.sql("   and " + k + "cat_nivel <= :nivel").bind("nivel", nivelMaximo);
    q.open();
    std::vector<FilaBalanceEstado> filas;
    filas.reserve(static_cast<size_t>(q.recordCount()));
    for (const db::Row& r : q.rows()) {
        FilaBalanceEstado f;
        // Account and control codes are trimmed because they serve as hash keys when a row looks
        // for its parent; padding on either side would break that match.
        f.cat_codigo = r.str("cat_codigo").trimmed();
        f.cat_descripcion = r.str("cat_descripcion").trimmed();
        f.cat_cuenta_control = r.str("cat_cuenta_control").trimmed();
        f.cat_tipo = r.str("cat_tipo").trimmed();
        f.cat_clase = r.str("cat_clase").trimmed();
        f.cat_nivel = r.toInt("cat_nivel");
        f.acc_balance_anterior = r.dbl("acc_balance_anterior");
        f.acc_debito = r.dbl("acc_debito");
        f.acc_credito = r.dbl("acc_credito");
        f.acc_balance_actual = r.dbl("acc_balance_actual");
        filas.push_back(std::move(f));
    }
    // The walk takes code order as the chart's tree order, the same on every engine whatever
    // the server's collation.
    std::stable_sort(filas.begin(), filas.end(), [](const FilaBalanceEstado& x, const FilaBalanceEstado& y) {
        // Plain character order puts a code before the longer codes that begin with it: "1", "11",
        // "1101", "12". A parent whose code starts its children's codes therefore comes just ahead
        // of them.
        return QString::compare(x.cat_codigo, y.cat_codigo, Qt::CaseSensitive) < 0;
    });
    return QList<FilaBalanceEstado>(filas.begin(), filas.end());
}

QString SinCuentaUtilidadEstado()
{
    return ConPantallaParametrosContables(kSinParametrosEstado +
                                          QStringLiteral(" Falta la cuenta «Utilidad Periodo»."));
}

// Blank means ten levels here, whereas NivelLimite answers 0 for it. FilasImpresas compares the
// level directly, so a limit of 0 there would drop every account from level 1 down.
int NivelMaximoEstado(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return 10;
    return NivelLimite(texto);
}

// "3" gives 3, blank gives 0, and "0", "-1" or "3a" throw kNivelNoValido.
int NivelLimite(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1) throw db::Error(kNivelNoValido);
    return n;
}

// Balances are held with debits positive, so accounts of a credit nature are turned round to print
// as positive figures: a class "4" balance of -500.00 appears as 500.00 in the income statement.
// In the balance sheet only class "1" keeps its sign.
int FactorSigno(TipoEstado t, const QString& cat_clase)
{
    const QString clase = cat_clase.trimmed();
    if (t == TipoEstado::Resultados) return clase == "4" ? -1 : 1;
    return clase == "1" ? 1 : -1;
}

// Headings are given no amounts by filaDe, so this test is what separates a group's total row from
// its heading. A total with nothing in its amounts prints as a plain description.
bool FilaEstado::imprimeComoTotal() const
{
    return cat_tipo == "G" && !num::esCero(acc_balance_anterior + periodo() + acc_balance_actual);
}

bool FilaEstado::muestraMontos() const
{
    return cat_tipo != "G" || imprimeComoTotal();
}

QString FilaEstado::texto(bool sangria) const
{
    // An indented level 2 row starts after 2 * 4 + 1 = 9 spaces; its total row gets four more, 13
    // in all.
    const QString sangrado = sangria ? QString(cat_nivel * 4 + 1, QLatin1Char(' ')) : QString();
    if (imprimeComoTotal()) return "    " + sangrado + "TOTAL " + cat_descripcion;
    return sangrado + cat_descripcion;
}

namespace {

FilaEstado filaDe(const FilaBalanceEstado& b, ClaseFilaEstado clase, int factor, int indice)
{
    FilaEstado f;
    f.cat_indice = indice;
    f.clase = clase;
    f.cat_codigo = b.cat_codigo;
    f.cat_descripcion = b.cat_descripcion;
    f.cat_cuenta_control = b.cat_cuenta_control;
    f.cat_tipo = b.cat_tipo;
    f.cat_clase = b.cat_clase;
    f.cat_nivel = b.cat_nivel;
    // A heading carries no amounts, since the group's figures belong to the total row that closes
    // it. The other rows multiply all four amounts by one factor, so they stay consistent with
    // each other.
    if (clase != ClaseFilaEstado::Encabezado) {
        f.acc_balance_anterior = b.acc_balance_anterior * factor;
        f.acc_debito = b.acc_debito * factor;
        f.acc_credito = b.acc_credito * factor;
        f.acc_balance_actual = b.acc_balance_actual * factor;
    }
    return f;
}

}  // namespace

EstadoFinanciero ConstruirEstado(TipoEstado tipo, const QList<FilaBalanceEstado>& fuente)
{
    EstadoFinanciero e;
    e.tipo = tipo;
    QHash<QString, const FilaBalanceEstado*> porCodigo;
    QList<const FilaBalanceEstado*> recorrido;
    for (const FilaBalanceEstado& f : fuente) {
        // The hash and the walk hold pointers into fuente, which must stay unchanged while they
        // are in use. The hash covers every class, and the first row of a repeated code wins.
        if (!porCodigo.contains(f.cat_codigo)) porCodigo.insert(f.cat_codigo, &f);
        if (tipo == TipoEstado::Situacion || claseResultados(f.cat_clase)) recorrido << &f;
    }
    int indice = 1;
    for (qsizetype i = 0; i < recorrido.size(); ++i) {
        const FilaBalanceEstado& r = *recorrido[i];
        const int factor = FactorSigno(tipo, r.cat_clase);
        e.filas << filaDe(r, r.cat_tipo == "D" ? ClaseFilaEstado::Detalle
                                               : ClaseFilaEstado::Encabezado,
                          factor, indice);
        const bool ultima = i + 1 == recorrido.size();
        const int nivelSiguiente = ultima ? 0 : recorrido[i + 1]->cat_nivel;
        // A drop in level closes the open groups by climbing the control accounts. From level 3 to
        // a next row of level 2, only the level 2 parent is totalled; to a next row of level 1,
        // the level 2 and level 1 parents are, in that order. After the last row the climb goes on
        // until an account has no parent.
        if (ultima || nivelSiguiente < r.cat_nivel) {
            QString control = r.cat_cuenta_control;
            int nivel = r.cat_nivel;
            QSet<QString> cerradas;  // a chart looping on itself never loops here
            while (!control.isEmpty() && (ultima || nivel > nivelSiguiente)) {
                const FilaBalanceEstado* cc = porCodigo.value(control);
                // A parent that is not among the balances also ends the climb, so the groups above
                // it are not closed by this row.
                if (!cc || cerradas.contains(control)) break;
                cerradas.insert(control);
                e.filas << filaDe(*cc, ClaseFilaEstado::Total, factor, ++indice);
                nivel = cc->cat_nivel;
                control = cc->cat_cuenta_control;
            }
        }
        // Indices run without gaps over rows and totals: a row numbered 5 that closes two groups
        // uses 6 and 7 for them, and the next row gets 8.
        ++indice;
    }

    for (const FilaBalanceEstado& f : fuente) {
        // Level 1 accounts already hold what lies below them, so adding deeper levels would count
        // it twice. Signs are reversed to show a profit as positive: income at -1,000.00 and
        // expenses at 600.00 give 400.00.
        if (f.cat_nivel != 1 || !claseResultados(f.cat_clase)) continue;
        e.utilidad.anterior -= f.acc_balance_anterior;
        e.utilidad.periodo += f.acc_credito - f.acc_debito;
        e.utilidad.actual -= f.acc_balance_actual;
    }
    e.utilidad = {num::redondearMonto(e.utilidad.anterior), num::redondearMonto(e.utilidad.periodo),
                  num::redondearMonto(e.utilidad.actual)};

    if (tipo == TipoEstado::Situacion) {
        // Starts from the profit and adds the level 1 totals of classes "2" and "3", whose signs
        // are already turned: 200 of profit, 300 of liabilities and 500 of capital give 1,000. It
        // needs the total rows, so it must follow the walk.
        MontosEstado t = e.utilidad;
        for (const FilaEstado& f : std::as_const(e.filas)) {
            if (f.clase != ClaseFilaEstado::Total || f.cat_nivel != 1) continue;
            if (f.cat_clase != "2" && f.cat_clase != "3") continue;
            t.anterior += f.acc_balance_anterior;
            t.periodo += f.periodo();
            t.actual += f.acc_balance_actual;
        }
        e.pasivoCapital = {num::redondearMonto(t.anterior), num::redondearMonto(t.periodo),
                           num::redondearMonto(t.actual)};
    }
    return e;
}

// Filtering only hides rows; the totals and the profit were settled before, so a lower maximum
// level shows less detail with the same figures. The balance sheet walk took every class, and this
// is where those above "3" are dropped.
QList<FilaEstado> FilasImpresas(const EstadoFinanciero& e, int nivelMaximo)
{
    QList<FilaEstado> filas;
    for (const FilaEstado& f : e.filas) {
        if (f.cat_nivel > nivelMaximo) continue;
        const bool clase = e.tipo == TipoEstado::Resultados
                               ? f.cat_clase > "3" && f.cat_clase < "7"
                               : f.cat_clase <= "3";
        if (clase) filas << f;
    }
    return filas;
}

namespace {

constexpr int kAnchoDescripcion = 64;
constexpr int kAnchoMonto = 20;

QString montoColumna(double v)
{
    return office::fitText(FormatearNumero(v, report::kMascaraMonto), kAnchoMonto,
                           office::FieldAlign::Right);
}

}  // namespace

QStringList LineasEstadoTexto(const EstadoFinanciero& e, const EncabezadoEstadoTexto& h)
{
    const bool resultados = e.tipo == TipoEstado::Resultados;
    // The month's column is always present and the other two are optional, so the text is 84 to
    // 124 characters wide.
    const int columnas = 1 + (h.anterior ? 1 : 0) + (h.actual ? 1 : 0);
    const int ancho = kAnchoDescripcion + columnas * kAnchoMonto;
    auto centrado = [ancho](const QString& t) -> QString {
        const int margen = std::max<int>(0, (ancho - static_cast<int>(t.size())) / 2);
        return QString(margen, ' ') + t;
    };
    // The amounts of a line, or a rule under each visible column.
    auto importes = [&h](const MontosEstado& m) {
        QString s;
        if (h.anterior) s += montoColumna(m.anterior);
        s += montoColumna(m.periodo);
        if (h.actual) s += montoColumna(m.actual);
        return s;
    };
    // Fourteen marks at the right of each twenty-wide column leave six blanks, so neighbouring
    // rules do not run together.
    auto regla = [columnas](QChar c) {
        QString s;
        for (int i = 0; i < columnas; ++i)
            s += QString(kAnchoMonto - 14, ' ') + QString(14, c);
        return s;
    };
    auto linea = [](const QString& texto, const QString& resto) {
        QString s = office::fitText(texto, kAnchoDescripcion) + resto;
        while (s.endsWith(' ')) s.chop(1);
        return s;
    };

    QStringList l;
    l << centrado(h.compania);
    l << centrado(resultados ? "ESTADO DE RESULTADOS" : "ESTADO DE SITUACION");
    if (!resultados) l << centrado("Valores en RD$");
    l << centrado("Al " + h.fechaFin);
    l << QString();
    QString titulos;
    if (h.anterior)
        titulos += office::fitText(resultados ? "Balance Mes Anterior" : "Balance mes Anterior",
                                   kAnchoMonto, office::FieldAlign::Right);
    titulos += office::fitText("Mes Actual", kAnchoMonto, office::FieldAlign::Right);
    if (h.actual)
        titulos += office::fitText("Balance Actual", kAnchoMonto, office::FieldAlign::Right);
    l << linea({}, titulos);
    l << QString(ancho, '-');

    const QList<FilaEstado> filas = FilasImpresas(e, h.nivelMaximo);
    for (qsizetype i = 0; i < filas.size(); ++i) {
        const FilaEstado& f = filas[i];
        // A group's heading prints its name alone; detail accounts show their amounts even when
        // these are zero.
        const QString resto = f.muestraMontos()
                                  ? importes({f.acc_balance_anterior, f.periodo(),
                                              f.acc_balance_actual})
                                  : QString();
        l << linea(f.texto(false), resto);
        // Each class closes with a rule under the amounts.
        if (i + 1 == filas.size() || filas[i + 1].cat_clase != f.cat_clase)
            l << linea({}, regla('-'));
    }
    l << linea({}, regla('='));
    l << linea(QString(10, ' ') + h.cuentaUtilidad, importes(e.utilidad));
    if (!resultados) l << linea("TOTAL PASIVO Y CAPITAL", importes(e.pasivoCapital));
    return l;
}
