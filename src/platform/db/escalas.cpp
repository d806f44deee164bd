/*
 * Works out to how many decimals the values bound to a writing statement must be rounded, and does
 * the rounding. placeholderScales cuts the SQL into tokens, and Lector walks them, pairs values
 * with their columns and stores each column's scale under the placeholder's number. It recognises
 * a few statement shapes rather than parsing SQL in full: what it does not recognise keeps -1,
 * meaning no rounding. valueAtScale applies such a scale to a value, while roundedToScale and
 * movedByScaled write the rounding into the SQL itself.
 */
#include "platform/db/escalas.h"

#include <QStringList>
#include <QVector>

#include "platform/db/limites.h"
#include "platform/ui/numeros.h"

namespace db {

namespace {

// text is filled only for Word and param only for Param. The number travels with the token, so a
// slice of the list still refers to the right placeholder.
struct Token {
    enum Kind { Word, Param, Open, Close, Comma, Equal, Plus, Minus, Other } kind = Other;
    QString text;    // a word, lower-cased, without quotes
    int param = -1;  // the placeholder's number
};

QVector<Token> tokens(const QString& sql)
{
    QVector<Token> out;
    // Numbers run from 0 in reading order, counting only question marks outside literals, quoted
    // names and comments.
    int param = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c.isSpace()) continue;
        // Must come before the single-character cases, or a comment would be read as two minus
        // signs and its words as SQL.
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            continue;
        }
        if (c == '\'') {
            for (++i; i < n; ++i)
                if (sql[i] == '\'') {
                    // A doubled quote is an escaped one and does not end the literal: 'it''s ?' is
                    // a single Other token and its question mark is not counted.
                    if (i + 1 < n && sql[i + 1] == '\'') {
                        ++i;
                        continue;
                    }
                    break;
                }
            out.append({Token::Other, {}, -1});
            continue;
        }
        if (c == '"') {
            const qsizetype inicio = i + 1;
            for (++i; i < n && sql[i] != '"'; ++i) {
            }
            out.append({Token::Word, sql.mid(inicio, i - inicio).toLower(), -1});
            continue;
        }
        if (c.isLetter() || c == '_') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '.')) ++j;
            out.append({Token::Word, sql.mid(i, j - i).toLower(), -1});
            // Steps back one because the loop's own ++i follows. Dots belong to the word, so
            // "t.saldo" is one token.
            i = j - 1;
            continue;
        }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '.')) ++j;
            out.append({Token::Other, {}, -1});
            i = j - 1;
            continue;
        }
        // Taken as a pair, so "?::numeric" becomes three tokens and is no longer a bare
        // placeholder for valor.
        if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            out.append({Token::Other, {}, -1});
            ++i;
            continue;
        }
        switch (c.unicode()) {
            case '?':
                out.append({Token::Param, {}, param++});
                break;
            case '(':
                out.append({Token::Open, {}, -1});
                break;
            case ')':
                out.append({Token::Close, {}, -1});
                break;
            case ',':
                out.append({Token::Comma, {}, -1});
                break;
            case '=':
                out.append({Token::Equal, {}, -1});
                break;
            case '+':
                out.append({Token::Plus, {}, -1});
                break;
            case '-':
                out.append({Token::Minus, {}, -1});
                break;
            default:
                out.append({Token::Other, {}, -1});
                break;
        }
    }
    return out;
}

// The column's own name, without its table or alias.
QString columna(const QString& palabra)
{
    // Table names pass through here too, so a schema prefix is dropped in the same way.
    const qsizetype punto = palabra.lastIndexOf('.');
    return punto < 0 ? palabra : palabra.mid(punto + 1);
}

// Reads one statement from a token list. Both the list and the scales are held by reference, so
// they must outlive the reader; nested readers write into the same scales.
class Lector {
  public:
    Lector(const QVector<Token>& t, QList<int>& escalas) : t_(t), escalas_(escalas) {}

    void leer()
    {
        // The first word decides; any other statement, such as a select inside a "with", leaves
        // the scales untouched.
        if (palabra(0, "insert")) {
            insertar();
        } else if (palabra(0, "update")) {
            actualizar(1);
        } else if (palabra(0, "with")) {
            partes();
        }
    }

  private:
    bool palabra(qsizetype i, const char* texto) const
    {
        // The range check lets callers look ahead past the end and simply get false.
        return i >= 0 && i < t_.size() && t_[i].kind == Token::Word && t_[i].text == texto;
    }

    // Index of the closing parenthesis of the one opened at i.
    qsizetype cierre(qsizetype i) const
    {
        // Token i must be an opening parenthesis. If it is never closed, the result is the size of
        // the list, which callers can use as an end.
        int nivel = 0;
        for (; i < t_.size(); ++i) {
            if (t_[i].kind == Token::Open) ++nivel;
            if (t_[i].kind == Token::Close && --nivel == 0) return i;
        }
        return t_.size();
    }

    // Items of [desde, hasta) split on commas outside parentheses.
    QList<QPair<qsizetype, qsizetype>> elementos(qsizetype desde, qsizetype hasta) const
    {
        QList<QPair<qsizetype, qsizetype>> out;
        int nivel = 0;
        qsizetype inicio = desde;
        for (qsizetype i = desde; i < hasta; ++i) {
            if (t_[i].kind == Token::Open) ++nivel;
            if (t_[i].kind == Token::Close) --nivel;
            if (nivel == 0 && t_[i].kind == Token::Comma) {
                out.append({inicio, i});
                inicio = i + 1;
            }
        }
        // An empty range gives no items. For "a, f(b, c), d" the comma inside the call is at level
        // 1, so the result is three items.
        if (inicio < hasta) out.append({inicio, hasta});
        return out;
    }

    // The value [desde, hasta) is written to a column of this scale: each placeholder that is a
    // whole term of a sum takes it.
    void valor(qsizetype desde, qsizetype hasta, int escala)
    {
        if (escala < 0) return;
        int nivel = 0;
        qsizetype inicio = desde;
        // Runs one step past the last token so that the final term is closed as well; fin is
        // tested first because t_[hasta] may not exist.
        for (qsizetype i = desde; i <= hasta; ++i) {
            const bool fin = i == hasta;
            if (!fin && t_[i].kind == Token::Open) ++nivel;
            if (!fin && t_[i].kind == Token::Close) --nivel;
            if (fin || (nivel == 0 && (t_[i].kind == Token::Plus || t_[i].kind == Token::Minus))) {
                // In "saldo + ?" the second term is one Param token and takes the scale. In "? *
                // 2" or "coalesce(?, 0)" the term is longer than one token, so the placeholder
                // keeps -1. The size test covers statements with more placeholders than the caller
                // announced.
                if (i - inicio == 1 && t_[inicio].kind == Token::Param &&
                    t_[inicio].param < escalas_.size())
                    escalas_[t_[inicio].param] = escala;
                inicio = i + 1;
            }
        }
    }

    // Relies on tabla_, so the table name must have been read before any value is looked at.
    int escala(const QString& col) const { return columnLimits(tabla_, columna(col)).scale; }

    // A "with" whose parts write ("n as (update ...), i as (insert ...)"): each part read as a
    // statement of its own, and so the statement the parts lead to.
    void partes()
    {
        int nivel = 0;
        for (qsizetype i = 1; i < t_.size(); ++i) {
            // A write outside parentheses is the main statement and runs to the end, so nothing is
            // left to scan after it.
            if (nivel == 0 && (palabra(i, "insert") || palabra(i, "update"))) {
                Lector(t_.mid(i), escalas_).leer();
                return;
            }
            if (nivel == 0 && palabra(i, "as") && i + 1 < t_.size() &&
                t_[i + 1].kind == Token::Open) {
                const qsizetype f = cierre(i + 1);
                // The slice excludes both parentheses, so the part begins with its own first word
                // as leer expects. Resuming at the closing one keeps nivel at 0.
                const QVector<Token> parte = t_.mid(i + 2, f - (i + 2));
                Lector(parte, escalas_).leer();
                i = f;
                continue;
            }
            if (t_[i].kind == Token::Open) ++nivel;
            if (t_[i].kind == Token::Close) --nivel;
        }
    }

    void insertar()
    {
        qsizetype i = 1;
        if (!palabra(i, "into") || i + 1 >= t_.size() || t_[i + 1].kind != Token::Word) return;
        tabla_ = columna(t_[i + 1].text);
        i += 2;
        if (i < t_.size() && t_[i].kind == Token::Word && !palabra(i, "values") &&
            !palabra(i, "select"))
            ++i;  // an alias
        // Without a column list the values cannot be paired with columns, so nothing is marked.
        if (i >= t_.size() || t_[i].kind != Token::Open) return;
        const qsizetype fin = cierre(i);
        QStringList columnas;
        // An item that is not a single word still adds an empty name, so the later columns keep
        // their positions.
        for (const auto& [a, b] : elementos(i + 1, fin))
            columnas << (b - a == 1 && t_[a].kind == Token::Word ? t_[a].text : QString());
        i = fin + 1;
        if (palabra(i, "values")) {
            ++i;
            // Each parenthesised row is matched against the same column list, so a multi-row
            // insert marks the placeholders of all its rows.
            while (i < t_.size() && t_[i].kind == Token::Open) {
                const qsizetype f = cierre(i);
                const auto items = elementos(i + 1, f);
                for (qsizetype k = 0; k < items.size() && k < columnas.size(); ++k)
                    valor(items[k].first, items[k].second, escala(columnas[k]));
                i = f + 1;
                if (i < t_.size() && t_[i].kind == Token::Comma) ++i;
            }
        } else if (palabra(i, "select")) {
            // The select list ends at the first of these words outside parentheses; "on" covers a
            // select without from that is followed directly by "on conflict".
            qsizetype f = i + 1;
            for (int nivel = 0; f < t_.size(); ++f) {
                if (t_[f].kind == Token::Open) ++nivel;
                if (t_[f].kind == Token::Close) --nivel;
                if (nivel == 0 && (palabra(f, "from") || palabra(f, "where") ||
                                   palabra(f, "union") || palabra(f, "on")))
                    break;
            }
            const auto items = elementos(i + 1, f);
            for (qsizetype k = 0; k < items.size() && k < columnas.size(); ++k)
                valor(items[k].first, items[k].second, escala(columnas[k]));
            i = f;
        }
        // An upsert's changes.
        for (; i < t_.size(); ++i)
            if (palabra(i, "do") && palabra(i + 1, "update") && palabra(i + 2, "set")) {
                // tabla_ is still the insert's table, which is also the one an upsert updates.
                asignaciones(i + 3);
                break;
            }
    }

    void actualizar(qsizetype i)
    {
        // i points at the table name, just after "update".
        if (i >= t_.size() || t_[i].kind != Token::Word) return;
        tabla_ = columna(t_[i].text);
        ++i;
        if (i < t_.size() && t_[i].kind == Token::Word && !palabra(i, "set")) ++i;  // an alias
        if (!palabra(i, "set")) return;
        asignaciones(i + 1);
    }

    // "col = value, ..." up to from, where or returning outside parentheses.
    void asignaciones(qsizetype i)
    {
        // In "saldo = saldo + ?, fecha = ? where id = ?" the list stops at where, so the third
        // placeholder gets no scale from here.
        qsizetype f = i;
        for (int nivel = 0; f < t_.size(); ++f) {
            if (t_[f].kind == Token::Open) ++nivel;
            if (t_[f].kind == Token::Close) --nivel;
            if (nivel == 0 &&
                (palabra(f, "from") || palabra(f, "where") || palabra(f, "returning")))
                break;
        }
        for (const auto& [a, b] : elementos(i, f)) {
            // An assignment needs at least a column, an equals sign and one value token; a group
            // such as "(a, b) = (...)" starts with a parenthesis and is skipped.
            if (b - a < 3 || t_[a].kind != Token::Word || t_[a + 1].kind != Token::Equal) continue;
            valor(a + 2, b, escala(t_[a].text));
        }
    }

    const QVector<Token>& t_;
    QList<int>& escalas_;
    QString tabla_;
};

}  // namespace

QList<int> placeholderScales(const QString& positionalSql, int placeholders)
{
    if (placeholders <= 0) return {};
    const QVector<Token> t = tokens(positionalSql);
    // Only statements that write.
    if (t.isEmpty() || t[0].kind != Token::Word ||
        (t[0].text != "insert" && t[0].text != "update" && t[0].text != "with"))
        return {};
    // One entry per placeholder, indexed by its number.
    QList<int> escalas(placeholders, -1);
    Lector(t, escalas).leer();
    for (const int e : escalas)
        if (e >= 0) return escalas;
    // No scale was found, so the result is empty rather than a list of -1: callers must check for
    // that before indexing.
    return {};
}

QString roundedToScale(const QString& table, const QString& column, const QString& expression)
{
    // A column without a scale gets its expression back unchanged, without added parentheses.
    const int scale = columnLimits(table, column).scale;
    if (scale < 0) return expression;
    // Through numeric: PostgreSQL has no two-argument round of a double precision, and rounds a
    // numeric half away from zero as SQLite's round does.
    return "round(cast((" + expression + ") as numeric), " + QString::number(scale) + ")";
}

QString movedByScaled(const QString& table, const QString& column, const QString& change)
{
    // change must begin with its operator. With scale 2, "+ :x" on saldo gives "saldo =
    // round(cast((coalesce(saldo, 0) + :x) as numeric), 2)"; coalesce makes a null balance count
    // as 0, since null plus anything stays null.
    return column + " = " + roundedToScale(table, column, "coalesce(" + column + ", 0) " + change);
}

QVariant valueAtScale(const QVariant& value, int scale)
{
    if (scale < 0 || value.isNull()) return value;
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return num::redondear(value.toDouble(), scale);
        case QMetaType::QString: {
            bool ok = false;
            // Parsed with a decimal point whatever the locale: "12.345" becomes a rounded number,
            // no longer text, while "12,5" does not parse and is returned as it came.
            const double d = value.toString().trimmed().toDouble(&ok);
            return ok ? QVariant(num::redondear(d, scale)) : value;
        }
        default:
            return value;
    }
}

}  // namespace db
