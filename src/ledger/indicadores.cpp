/*
 * Evaluates indicator formulas in two steps: each quoted account term is replaced by its balance,
 * then the resulting plain arithmetic is parsed and formatted. The value of each term is carried
 * to the next one, because an option can make plain terms repeat it. The period check and the two
 * description lookups stand apart from that path and share only the working company's code.
 */
#include "ledger/indicadores.h"

#include <QStringList>
#include <cmath>
#include <optional>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

// Plano is a term without prefix, the only kind the options affect; the prefixed kinds fix their
// balance column themselves.
enum class Tipo { Plano, InicioAno, FinAno, InicioPeriodo, FinPeriodo };

// Arithmetic over + - * / and parentheses; none when the text is not such an expression or
// divides by zero.
class Expresion {
  public:
    explicit Expresion(const QString& t) : t_(t) {}
    // Recursive descent: suma calls producto, which calls factor, so 2+3*4 gives 14. The whole
    // text must be used up: "2 3" stops at the 3 and gives none. The position is not rewound, so
    // an object serves for one evaluation.
    std::optional<double> valor()
    {
        const auto v = suma();
        espacios();
        if (!v || i_ != t_.size()) return std::nullopt;
        return v;
    }

  private:
    void espacios()
    {
        while (i_ < t_.size() && t_[i_].isSpace()) ++i_;
    }
    // Moves past the character only when it matches; otherwise just blanks are skipped, so callers
    // can try one operator after another.
    bool toma(QChar ch)
    {
        espacios();
        if (i_ < t_.size() && t_[i_] == ch) {
            ++i_;
            return true;
        }
        return false;
    }
    // Works left to right, so 10-4-3 is 3. An operator with no valid operand after it voids the
    // whole expression.
    std::optional<double> suma()
    {
        auto v = producto();
        while (v) {
            if (toma('+')) {
                const auto d = producto();
                if (!d) return std::nullopt;
                *v += *d;
            } else if (toma('-')) {
                const auto d = producto();
                if (!d) return std::nullopt;
                *v -= *d;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> producto()
    {
        auto v = factor();
        while (v) {
            if (toma('*')) {
                const auto d = factor();
                if (!d) return std::nullopt;
                *v *= *d;
            } else if (toma('/')) {
                const auto d = factor();
                // A divisor that num::esCero takes for zero voids the expression instead of giving
                // an infinite value.
                if (!d || num::esCero(*d)) return std::nullopt;
                *v /= *d;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> factor()
    {
        // Signs and parentheses nest through this method, so the limit keeps a long run of them
        // from exhausting the stack. Leaving without the decrement does no harm, since the empty
        // result ends the whole evaluation.
        if (++profundidad_ > 200) return std::nullopt;
        std::optional<double> r;
        if (toma('-')) {
            r = factor();
            if (r) *r = -*r;
        } else if (toma('+')) {
            r = factor();
        } else if (toma('(')) {
            r = suma();
            if (!toma(')')) r = std::nullopt;
        } else {
            espacios();
            const qsizetype inicio = i_;
            while (i_ < t_.size() && (t_[i_].isDigit() || t_[i_] == '.')) ++i_;
            bool ok = false;
            // An empty slice, left by a missing operand or an unexpected character, does not
            // convert and gives none. "1.2.3" is collected whole and refused here as well.
            const double v = t_.mid(inicio, i_ - inicio).toDouble(&ok);
            if (ok) r = v;
        }
        --profundidad_;
        return r;
    }

    QString t_;
    qsizetype i_ = 0;
    int profundidad_ = 0;
};

// Reads one account's balance for one period and gives it the sign a formula expects. An account
// with no row for the period counts as 0.
double termino(db::Connection& c, const QString& loc, int ano, int periodo, Tipo tipo,
               const QString& cuenta, const OpcionesIndicador& o, double anterior)
{
    // The previous month's balance is the previous period's closing balance at the same level;
    // period 1 has none before it in the year: its opening balance.
    const bool mesAnterior =
        tipo == Tipo::Plano && o.mesAnterior && !o.balanceAnterior && !o.movimiento;
    // The flag is worked out before tipo is rewritten because the period choice below still needs
    // it. In period 5 the term reads period 4's closing balance; in period 1 it reads that
    // period's own opening balance.
    if (mesAnterior) tipo = periodo > 1 ? Tipo::FinPeriodo : Tipo::InicioPeriodo;
    const int p = tipo == Tipo::InicioAno ? 1 : mesAnterior && periodo > 1 ? periodo - 1 : periodo;
    db::Query q(c);
    q.sql("select acc.acc_balance_anterior, acc.acc_balance_actual,")
        .sql("       acc.acc_debito, acc.acc_credito, cat.cat_clase")
        .sql(loc.isEmpty() ? QString("  from acumulados_cuentas acc")
                           : QString("  from acumulados_cuentas_localidad acc"))
        .sql("  join catalogo_cuentas cat")
        .sql("    on cat.cia_codigo = acc.cia_codigo and cat.cat_codigo = acc.cat_codigo")
        .sql(" where acc.cia_codigo = :cia and acc.pfi_ano = :ano and acc.dpf_codigo = :periodo")
        .sql("   and acc.cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("ano", ano)
        .bind("periodo", p)
        .bind("cat", cuenta.trimmed());
    if (!loc.isEmpty()) q.sql("   and acc.loc_codigo = :loc").bind("loc", loc);
    q.open();
    if (q.isEmpty()) return 0;
    double v = 0;
    switch (tipo) {
        case Tipo::InicioAno:
        case Tipo::InicioPeriodo:
            v = q.dbl("acc_balance_anterior");
            break;
        case Tipo::FinAno:
        case Tipo::FinPeriodo:
            v = q.dbl("acc_balance_actual");
            break;
        case Tipo::Plano:
            if (!o.mesAnterior && !o.balanceAnterior && !o.movimiento) {
                // Returned as it is: the previous value already has its sign and rounding, and
                // going on would turn the sign again. The first term of a formula has nothing
                // before it and gets 0.
                if (o.soloRepetir) return anterior;
                v = q.dbl("acc_balance_actual");
            }
            if (o.balanceAnterior) v = q.dbl("acc_balance_anterior");
            if (o.movimiento) v = q.dbl("acc_debito") - q.dbl("acc_credito");
            break;
    }
    const QString clase = q.str("cat_clase").trimmed();
    // Movement is debits minus credits, so an account of these classes with 100 in debits and 600
    // in credits gives -500, shown to the formula as 500.
    if (clase == "2" || clase == "3" || clase == "4") v = -v;
    return num::redondearMonto(v);
}

}  // namespace

// A text that is not a number converts to 0 and is looked up as such.
void ValidarPeriodoFiscal(db::Connection& c, const QString& pfi_ano, const QString& dpf_codigo)
{
    if (pfi_ano.trimmed().isEmpty() || dpf_codigo.trimmed().isEmpty()) return;
    db::Query q(c);
    q.sql("select 1 as hay from periodo_fiscal_detalle")
        .sql(" where cia_codigo = :cia and pfi_ano = :ano and dpf_codigo = :periodo")
        .bind("cia", gs_cia_codigo)
        .bind("ano", pfi_ano.trimmed().toInt())
        .bind("periodo", dpf_codigo.trimmed().toInt())
        .open();
    if (q.isEmpty()) throw Rechazo(kPeriodoNoEncontrado);
}

QString CalcularIndicadorFinanciero(db::Connection& c, const QString& loc_codigo,
                                    const QString& formula, int pfi_ano, int dpf_codigo,
                                    const OpcionesIndicador& o)
{
    static const QList<QPair<QString, Tipo>> kPrefijos = {{"IA:", Tipo::InicioAno},
                                                          {"FA:", Tipo::FinAno},
                                                          {"IP:", Tipo::InicioPeriodo},
                                                          {"FP:", Tipo::FinPeriodo}};
    const QString f = formula.trimmed();
    const QString loc = loc_codigo.trimmed();
    QString expresion;
    double anterior = 0;
    // Below zero means outside quotes; otherwise it is where the account code starts, after any
    // prefix.
    qsizetype inicio = -1;
    Tipo tipo = Tipo::Plano;
    // With a balance of 500, "'IP:1101' / 2" becomes "(500.00) / 2" and returns "250.00". Terms
    // are written without thousands separators because the parser takes no commas.
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != '\'') {
            if (inicio < 0) expresion += f[i];
            continue;
        }
        if (inicio < 0) {
            tipo = Tipo::Plano;
            inicio = i + 1;
            // Prefixes match in either case. With none, all the quoted text is the account code.
            for (const auto& [prefijo, t] : kPrefijos) {
                if (f.mid(i + 1, prefijo.size()).compare(prefijo, Qt::CaseInsensitive) == 0) {
                    tipo = t;
                    inicio = i + 1 + prefijo.size();
                    break;
                }
            }
            continue;
        }
        const QString cuenta = f.mid(inicio, i - inicio);
        inicio = -1;
        anterior = termino(c, loc, pfi_ano, dpf_codigo, tipo, cuenta, o, anterior);
        // Written in parentheses so a negative term keeps its sign inside the expression.
        expresion += "(" + num::formatear(anterior, "########0.00") + ")";
    }
    // A failed parse and an overflow to infinity both end as 0.00, so the caller cannot tell them
    // from a true zero.
    const auto v = Expresion(expresion).valor();
    return num::formatear(v && std::isfinite(*v) ? *v : 0.0, "###,###,##0.00");
}

// Tells the user itself when the code is missing. An empty result may also be an indicator whose
// description is blank.
QString BuscarIndicadorFinanciero(db::Connection& c, const QString& ifi_codigo)
{
    db::Query q(c);
    q.sql("select ifi_descripcion from indicadores_financieros")
        .sql(" where cia_codigo = :cia and ifi_codigo = :ifi")
        .bind("cia", gs_cia_codigo)
        .bind("ifi", ifi_codigo.trimmed())
        .open();
    if (q.isEmpty()) {
        ui::informar(kIndicadorNoEncontrado);
        return {};
    }
    return q.str("ifi_descripcion").trimmed();
}

// Shows no message: the caller decides what a missing group means, and can tell it from a blank
// description.
std::optional<QString> DescripcionGrupoIndicador(db::Connection& c, const QString& ifg_codigo)
{
    db::Query q(c);
    q.sql("select ifg_descripcion from indicador_financiero_grupo")
        .sql(" where cia_codigo = :cia and ifg_codigo = :ifg")
        .bind("cia", gs_cia_codigo)
        .bind("ifg", ifg_codigo.trimmed())
        .open();
    if (q.isEmpty()) return std::nullopt;
    return q.str("ifg_descripcion").trimmed();
}
