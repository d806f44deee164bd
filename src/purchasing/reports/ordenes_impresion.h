#pragma once

// The printed quotation request and purchase order, each in its two layouts (the document
// type's tdo_modelo_impresion "2" takes the second, anything else the first), over the rows
// LeerSolicitudReporte and LeerOrdenReporte read.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "platform/db/row.h"

namespace report {
class Report;
}

// A logo file as stored by any workstation (a Windows path too) is looked for by its file name
// in the base folder; empty when none is stored.
QString RutaLogoCompras(const QString& guardada, const QString& carpetaBase);

struct OpcionesSolicitudCompra {
    bool otraDescripcion = false;  // layout 2 prints the article's other description
    QString logo;                  // the resolved logo file (company's or location's by layout)
    QString realizadoPor;          // name under "Realizado Por"
};
std::unique_ptr<report::Report> CrearReporteSolicitudCompra(const QList<db::Row>& filas,
                                                            const OpcionesSolicitudCompra& o);

struct OpcionesOrdenCompra {
    bool tituloSubrayado = false;
    QString logo;  // the location's resolved logo; used when the type asks for it
    QString realizadoPor;
    QByteArray firmaCreador;  // signature pictures, empty when the user has none
    QByteArray firmaAutorizador;
};
std::unique_ptr<report::Report> CrearReporteOrdenCompra(const QList<db::Row>& filas,
                                                        const OpcionesOrdenCompra& o);

// The order as printed where orders are authorised: one layout whatever the document type.
std::unique_ptr<report::Report> CrearReporteOrdenAutorizada(const QList<db::Row>& filas,
                                                            const QString& realizadoPor);
