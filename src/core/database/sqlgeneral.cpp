/*
 * Classifies, runs and logs one SQL text typed by an administrator. tokenizar cuts the text into
 * statements and words, AnalizarSql condenses those into an AnalisisSql, and exigir refuses what
 * cannot be run. AbrirSqlGeneral and EjecutarSqlGeneral check the user first, then the text, then
 * that c has no transaction open, and only then send the text as typed. Table emulation goes
 * another way: TablaEmulacionSql names an editable table and PrepararEmulacionTabla hangs the
 * questions and the log on its dataset. A refusal made before the statement runs leaves no log
 * row.
 */
#include "core/database/sqlgeneral.h"

#include <QSet>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/procesos.h"
#include "core/schema.h"
#include "core/context/seguridad.h"
#include "platform/db/query.h"

namespace {

// Words that write, lock, run code or touch the session or the transaction. A query holding
// any of them is not treated as plainly a query.
const QSet<QString>& palabrasEscritura()
{
    static const QSet<QString> p = {
        "insert",     "update",   "delete",    "merge",    "upsert",   "replace",    "create",
        "drop",       "alter",    "truncate",  "grant",    "revoke",   "into",       "copy",
        "call",       "do",       "exec",      "execute",  "vacuum",   "reindex",    "cluster",
        "lock",       "set",      "reset",     "pragma",   "attach",   "detach",     "analyze",
        "comment",    "refresh",  "nextval",   "setval",   "listen",   "notify",     "prepare",
        "deallocate", "import",   "load",      "security", "discard",  "checkpoint", "begin",
        "commit",     "rollback", "savepoint", "release",  "end",      "start",      "abort",
        "unlisten",   "reassign", "owned",     "conflict", "returning"};
    return p;
}

// Compared only with the first word of each statement, because some of these have ordinary uses
// further in: the end of "case when a then b end" is no transaction command.
const QSet<QString>& palabrasTransaccion()
{
    static const QSet<QString> p = {"begin",   "commit", "rollback", "savepoint",
                                    "release", "end",    "start",    "abort"};
    return p;
}

// Digits and underscore belong to the word, so last_update is one token and does not match
// "update" in the lists above.
bool caracterPalabra(QChar ch)
{
    return ch.isLetterOrNumber() || ch == '_';
}

// Splits the text into the tokens of each statement: lower-case words, single symbols, and
// placeholders for quoted text ("'") and quoted names ("\"").
QList<QStringList> tokenizar(const QString& s)
{
    QList<QStringList> sentencias;
    QStringList actual;
    const int n = static_cast<int>(s.size());
    int i = 0;
    auto cerrar = [&] {
        if (!actual.isEmpty()) sentencias << actual;
        actual.clear();
    };
    while (i < n) {
        const QChar ch = s[i];
        if (ch.isSpace()) {
            ++i;
        } else if (ch == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') ++i;
        } else if (ch == '/' && i + 1 < n && s[i + 1] == '*') {
            const int fin = static_cast<int>(s.indexOf("*/", i + 2));
            i = fin < 0 ? n : fin + 2;
        } else if (ch == '\'' || ch == '"') {
            // A doubled quote inside stands for itself.
            int j = i + 1;
            // For 'it''s; ok' the scan steps over the doubled quote and the ';' and stops at the
            // last quote, so the whole literal becomes one token.
            while (j < n) {
                if (s[j] == ch) {
                    if (j + 1 < n && s[j + 1] == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            actual << QString(ch);
            i = j + 1;
        } else if (ch == '$') {
            // PostgreSQL's dollar quoting: $tag$ ... $tag$.
            int j = i + 1;
            while (j < n && caracterPalabra(s[j])) ++j;
            // The label keeps both dollar signs: in $a$x;y$a$ it is "$a$", and the ';' stays
            // inside the literal. A digit after the first dollar means a parameter such as $1,
            // which becomes the tokens "$" and "1".
            const QString etiqueta = s.mid(i, j - i + 1);
            if (j < n && s[j] == '$' && !(j > i + 1 && s[i + 1].isDigit())) {
                const int fin = static_cast<int>(s.indexOf(etiqueta, j + 1));
                actual << "'";
                i = fin < 0 ? n : fin + static_cast<int>(etiqueta.size());
            } else {
                actual << "$";
                ++i;
            }
        } else if (ch == ';') {
            cerrar();
            ++i;
        } else if (caracterPalabra(ch)) {
            int j = i;
            while (j < n && caracterPalabra(s[j])) ++j;
            actual << s.mid(i, j - i).toLower();
            i = j;
        } else {
            actual << QString(ch);
            ++i;
        }
    }
    cerrar();
    return sentencias;
}

void exigir(const AnalisisSql& a)
{
    if (a.sentencias == 0) throw Rechazo(kSqlVacio);
    if (a.sentencias > 1) throw Rechazo(kSqlUnaSentencia);
    if (a.transaccion) throw Rechazo(kSqlTransacciones);
}

QString resumen(const QString& texto, const QString& resultado)
{
    return texto.trimmed() + "\r\r" + resultado;
}

}  // namespace

// Judges by words, not grammar, and leans towards asking: one listed word anywhere in the
// statement clears soloLectura, even where it is only a column name. tokenizar stores no empty
// statement, so first() is valid here.
AnalisisSql AnalizarSql(const QString& texto)
{
    const QList<QStringList> sentencias = tokenizar(texto);
    AnalisisSql a;
    a.sentencias = static_cast<int>(sentencias.size());
    if (sentencias.isEmpty()) return a;
    for (const QStringList& t : sentencias)
        if (palabrasTransaccion().contains(t.first())) a.transaccion = true;
    const QStringList& t = sentencias.first();
    a.primeraPalabra = t.first();
    static const QSet<QString> consultas = {"select", "with", "values", "show", "explain", "table"};
    a.soloLectura = a.sentencias == 1 && consultas.contains(a.primeraPalabra);
    // The first word alone would not do: "with x as (delete from t returning *) select * from x"
    // starts like a query but deletes, and "explain analyze" runs what it explains.
    for (const QString& w : t)
        if (palabrasEscritura().contains(w)) a.soloLectura = false;
    // "select * from ventas;" gives exactly four tokens and the table ventas. A where clause, an
    // alias or a schema prefix adds tokens, and a quoted name arrives as a placeholder, so tabla
    // stays empty.
    if (t.size() == 4 && t[0] == "select" && t[1] == "*" && t[2] == "from" &&
        caracterPalabra(t[3].at(0)))
        a.tabla = t[3];
    return a;
}

void ValidarAdministradorSql(db::Connection& c)
{
    if (!UsuarioAdministrador(c)) throw Rechazo(kSqlSoloAdministradores);
}

// Both callers reach this only after the statement's own transaction has ended, so a rollback
// there does not take the log row with it.
void RegistrarSentenciaSql(db::Connection& c, const QString& texto, const QString& resultado)
{
    db::Transaction t(c);
    RegistrarProcesoEjecutado(kProcesoSqlGeneral, "SQL", "0", resumen(texto, resultado), false);
    t.commit();
}

ResultadoSql AbrirSqlGeneral(db::Connection& c, const QString& texto)
{
    ValidarAdministradorSql(c);
    exigir(AnalizarSql(texto));
    if (c.inTransaction()) throw db::Error("Hay una transacción en curso; intente más tarde.");
    ResultadoSql r;
    try {
        // Whatever the text does is undone: "Abrir" only shows rows.
        db::Transaction t(c);
        db::Query q(c, texto);
        q.open();
        r.columnas = q.columnNames();
        r.filas = q.rows();
        t.rollback();
        // Thrown inside the try, so the handler below logs it as an error and rethrows it. A query
        // with columns but no rows passes and is logged as "Registros: 0".
        if (r.columnas.isEmpty()) throw db::Error(kSqlSinRegistros);
    } catch (const db::Error& e) {
        RegistrarSentenciaSql(c, texto, "ERROR: " + e.text());
        throw;
    }
    RegistrarSentenciaSql(c, texto, "Registros: " + QString::number(r.filas.size()));
    return r;
}

int EjecutarSqlGeneral(db::Connection& c, const QString& texto,
                       const std::function<bool(const QString&)>& confirmar)
{
    ValidarAdministradorSql(c);
    const AnalisisSql a = AnalizarSql(texto);
    exigir(a);
    // Without a confirmar, a statement that may modify data counts as answered No. The question
    // comes before the transaction opens, so this text holds no locks while the user decides.
    if (!a.soloLectura && !(confirmar && confirmar(kSqlPreguntaModifica))) return -1;
    if (c.inTransaction()) throw db::Error("Hay una transacción en curso; intente más tarde.");
    int filas = 0;
    try {
        db::Transaction t(c);
        db::Query q(c, texto);
        filas = q.exec();
        if (a.soloLectura) {
            // A query run here shows nothing; nothing it might have touched is kept.
            t.rollback();
            RegistrarSentenciaSql(c, texto, "Consulta");
            return filas;
        }
        // Logged before the commit, so the change and its log row are kept together; a db::Error
        // while logging undoes the statement too and ends in the handler below.
        RegistrarProcesoEjecutado(kProcesoSqlGeneral, "SQL", "0",
                                  resumen(texto, "Filas afectadas: " + QString::number(filas)),
                                  false);
        t.commit();
    } catch (const db::Error& e) {
        RegistrarSentenciaSql(c, texto, "ERROR: " + e.text());
        throw;
    }
    return filas;
}

// Returns the name as the registry holds it, since AnalizarSql has lower-cased the typed one. An
// unknown table and one without a key are refused alike: without a key an edited row could not be
// singled out.
TablaEmulacion TablaEmulacionSql(db::Connection& c, const QString& texto)
{
    ValidarAdministradorSql(c);
    const AnalisisSql a = AnalizarSql(texto);
    exigir(a);
    const schema::Tabla* t =
        a.tabla.isEmpty() ? nullptr : schema::Registro::global().buscar(a.tabla);
    if (!t || t->clave().isEmpty()) throw Rechazo(kSqlEmulacion);
    return {t->nombre(), t->clave()};
}

// The hooks stay on t after this returns, so they capture confirmar and the table name by value.
// The name is read once; a dataset moved to another table needs this call again.
void PrepararEmulacionTabla(db::TableDataset& t,
                            const std::function<bool(const QString&)>& confirmar)
{
    auto preguntar = [confirmar](const QString& pregunta) {
        // An empty text stops the step without a second message.
        if (!(confirmar && confirmar(pregunta))) throw db::Error(QString());
    };
    const QString tabla = t.table();
    t.beforePost = [preguntar, tabla](db::TableDataset&) {
        preguntar("Desea grabar los cambios en la tabla " + tabla + "?");
    };
    t.afterPost = [tabla](db::TableDataset& d) {
        RegistrarProcesoEjecutado(kProcesoSqlGeneral, "SQL", "0",
                                  "grabar " + tabla + "\r\r" + ConvertirRegistroATexto(d.record()),
                                  false);
    };
    t.beforeDelete = [preguntar, tabla](db::TableDataset&) {
        preguntar("Desea borrar este registro de la tabla " + tabla + "?");
    };
    t.afterDelete = [tabla](db::TableDataset& d) {
        RegistrarProcesoEjecutado(kProcesoSqlGeneral, "SQL", "0",
                                  "borrar " + tabla + "\r\r" + ConvertirRegistroATexto(d.record()),
                                  false);
    };
}
