#pragma once

// The free SQL tool: runs what an administrator types. Only administrators may use it (anybody
// where no log-in is in force, as there the one user has every right); a statement that may
// change data runs only after the user said yes; every statement, run or failed, leaves a row in
// the process log ("sqlgeneral").

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/row.h"
#include "platform/db/tabledataset.h"

namespace db {
class Connection;
}

inline const QString kSqlSoloAdministradores =
    QStringLiteral("STOP!!! Esta opción está reservada a los administradores del sistema.");
inline const QString kSqlVacio = QStringLiteral("STOP!!! Debe escribir una sentencia SQL.");
inline const QString kSqlUnaSentencia =
    QStringLiteral("STOP!!! Escriba una sola sentencia SQL a la vez.");
inline const QString kSqlTransacciones = QStringLiteral(
    "STOP!!! Las transacciones las controla el sistema; no se pueden ejecutar aquí.");
inline const QString kSqlSinRegistros =
    QStringLiteral("La sentencia no devuelve registros. Utilice Ejecutar.");
inline const QString kSqlPreguntaModifica =
    QStringLiteral("Esta sentencia puede modificar datos de la base de datos. Desea ejecutarla?");
inline const QString kSqlEmulacion = QStringLiteral(
    "STOP!!! Para editar los datos escriba: select * from <tabla> (una tabla del sistema con "
    "clave primaria).");
inline const QString kProcesoSqlGeneral = QStringLiteral("sqlgeneral");

// What the tool needs to know of a text before it runs it. Quoted text and comments are
// skipped, so a ';' or a word inside them counts for nothing.
struct AnalisisSql {
    int sentencias = 0;        // statements separated by ';' (a trailing ';' adds none)
    QString primeraPalabra;    // lower case
    bool soloLectura = false;  // plainly a query: nothing in it writes or locks
    bool transaccion = false;  // begins, ends or marks a transaction
    QString tabla;             // "select * from <tabla>" and nothing else: the table
};
AnalisisSql AnalizarSql(const QString& texto);

// The result of "Abrir".
struct ResultadoSql {
    QStringList columnas;
    QList<db::Row> filas;
};

// Refuses (Rechazo) a user who is not an administrator while a log-in is in force.
void ValidarAdministradorSql(db::Connection& c);

// "Abrir": the rows of a query. Runs inside a transaction that is always rolled back, so a query
// leaves nothing behind; a statement that returns no rows is refused. Logged.
ResultadoSql AbrirSqlGeneral(db::Connection& c, const QString& texto);

// "Ejecutar": runs one statement in a transaction of its own and logs it with it. confirmar is
// asked first (with kSqlPreguntaModifica) unless the text is plainly a query; a No stops
// silently (returns -1). Returns the rows affected. A failed statement is rolled back, logged
// with its error, and its db::Error is rethrown.
int EjecutarSqlGeneral(db::Connection& c, const QString& texto,
                       const std::function<bool(const QString&)>& confirmar);

// "Emulacion Tabla" (administrators only): the table of "select * from <tabla>" when it is a
// table of the system with a primary key (refused otherwise), for a dataset the grid edits. Each
// post and deletion asks confirmar first (a No stops silently) and is logged with the row in its
// own transaction.
struct TablaEmulacion {
    QString tabla;
    QStringList clave;
};
TablaEmulacion TablaEmulacionSql(db::Connection& c, const QString& texto);
void PrepararEmulacionTabla(db::TableDataset& t,
                            const std::function<bool(const QString&)>& confirmar);

// Writes the process-log row of a statement in a transaction of its own.
void RegistrarSentenciaSql(db::Connection& c, const QString& texto, const QString& resultado);
