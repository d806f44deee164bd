#pragma once

// Rules of the companies screen: the lists its drop-downs show and the checks before a company
// or a division is deleted.

#include <QList>
#include <QString>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// alm_codigo, alm_descripcion of the company's warehouses, by name.
QList<db::Row> AlmacenesPorNombre(db::Connection& c, const QString& cia_codigo);
// glo_codigo, glo_descripcion of the company's location groups, by name.
QList<db::Row> GruposLocalidadCompania(db::Connection& c, const QString& cia_codigo);

// A company still holding divisions, location groups or locations keeps them tied to it:
// throws Rechazo with the refusal.
void VerificarBorradoCompania(db::Connection& c, const QString& cia_codigo);
// A division whose locations would be left without it: throws Rechazo with the refusal.
void VerificarBorradoDivision(db::Connection& c, const QString& cia_codigo,
                              const QString& div_codigo);

// The currency's name; empty when there is none with that code.
QString NombreMoneda(db::Connection& c, const QString& mon_codigo);
