#pragma once

// Keyed row writes of the postings: the row named by its full key takes the values when it
// exists and is inserted otherwise, in one statement, so a repeated posting overwrites its own
// rows instead of failing on them.

#include <QStringList>
#include <QVariantHash>

namespace db {
class Connection;
}

// valores holds every column written, the key columns (clave) among them.
void GuardarFilaPorClave(db::Connection& c, const QString& tabla, const QVariantHash& valores,
                         const QStringList& clave);

// The same for many rows of one table at once, several rows per statement: every row holds the
// same columns and no two rows the same key. Columns in soloAlCrear are written when the row is
// inserted and left as they are in a row that exists.
void GuardarFilasPorClave(db::Connection& c, const QString& tabla, const QList<QVariantHash>& filas,
                          const QStringList& clave, const QStringList& soloAlCrear = {});

// The same for rows built in code with their columns in one fixed order: columnas names them
// once, and each row holds one value per column in that order (no name looked up per value).
void GuardarFilasPorClave(db::Connection& c, const QString& tabla, const QStringList& columnas,
                          const QList<QVariantList>& filas, const QStringList& clave,
                          const QStringList& soloAlCrear = {});

// New rows of one table, several per statement: every row holds the same columns. A row whose
// key exists fails the statement, as a single insert would, unless siExiste says what it does
// instead ("on conflict (...) do update set ..."; table, columns and tail come from code).
void InsertarFilas(db::Connection& c, const QString& tabla, const QList<QVariantHash>& filas,
                   const QString& siExiste = QString());

// The same for rows built in code with their columns in one fixed order (columnas), each row one
// value per column in that order.
void InsertarFilas(db::Connection& c, const QString& tabla, const QStringList& columnas,
                   const QList<QVariantList>& filas, const QString& siExiste = QString());
