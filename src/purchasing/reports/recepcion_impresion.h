#pragma once

// The printed purchase reception over the rows LeerRecepcionReporte reads: letter paper for
// types printed in format "C", half letter otherwise.

#include <QList>
#include <QString>
#include <memory>

#include "platform/db/row.h"

namespace report {
class Report;
}

struct OpcionesReporteRecepcion {
    bool tituloSubrayado = false;  // the location underlines report titles
    QString realizadoPor;          // name of the user who entered the reception
    bool formaAntigua = false;     // the older form prints no bonus and no instalments
};

std::unique_ptr<report::Report> CrearReporteRecepcion(const QList<db::Row>& filas,
                                                      const OpcionesReporteRecepcion& o);
