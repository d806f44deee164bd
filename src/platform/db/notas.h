#pragma once

#include <QString>
#include <QVariant>

namespace db {

class Connection;

// What a routine learnt of a connection's database between statements (whether an index is
// there, a column's statistics), kept with that connection. Forgotten when the connection closes
// and whenever a statement runs outside Query (execRaw: tables created, altered, dropped,
// analysed), as that may change it. edadMaxima: seconds after which a note counts as missing,
// for what another connection may change meanwhile; 0 keeps it until forgotten.
QVariant nota(const Connection& c, const QString& clave, int edadMaxima = 0);
void anotar(const Connection& c, const QString& clave, const QVariant& valor);
void olvidarNotas(const Connection& c);

}  // namespace db
