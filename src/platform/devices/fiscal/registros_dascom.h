#pragma once

// The fixed-width records a DASCOM printer answers: the status records "S1" to "S5" and the four
// parts "U0Z01" to "U0Z04" of its last Z report. One table per record kind, shared by the
// console that reads them and the simulated printer that writes them, so both agree on every
// position.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace devices::fiscal {

struct CampoRegistro {
    int posicion;  // from 1
    int longitud;
    QString etiqueta;
};

// The fields of the record kind, in the order they are logged; empty for an unknown kind.
const QList<CampoRegistro>& CamposRegistroDascom(const QString& pedido);

// How many bytes the library is asked to fill for the record kind.
int TamanoRegistroDascom(const QString& pedido);

// One line per field: its label and the record's characters at its place, as they are; a record
// shorter than a field gives the part it has (or nothing). The record ends at its first zero
// byte, as the library fills the buffer.
QStringList LineasRegistroDascom(const QString& pedido, const QByteArray& registro);

}  // namespace devices::fiscal
