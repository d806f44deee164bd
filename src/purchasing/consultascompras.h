#pragma once

// The queries of the purchase order and quotation request inquiries and reports: one row per
// document line, ordered by document. Every value is bound; the company is the working one.

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

#include "platform/db/row.h"

class CriteriosReporte;
namespace db {
class Connection;
}

namespace consultascompras {

inline const QString kSinRegistros = QStringLiteral("No se encontraron registros.");
inline const QString kSinTransacciones = QStringLiteral("No se encontraron transacciones.");
inline const QString kTipoNoValido = QStringLiteral("Este documento no es Válido.!");
inline const QString kTipoNoEsCompra = QStringLiteral("Este documento debe ser de tipo Compra.!");

struct FiltroCompras {
    QString tdo_codigo;
    QString numeroDesde;  // typed; whole numbers only
    QString numeroHasta;
    QDate fechaDesde;
    QDate fechaHasta;
    QString sup_codigo;
    QString art_codigo;
    QString alm_codigo;  // of the lines
    QString loc_codigo;  // reports; the inquiries read the working location
    enum Estado { Todas, Pendientes, Autorizadas, Nulas };
    Estado estado = Todas;
    enum Recepcion { Cualquiera, Recibidas, PorRecibir };
    Recepcion recepcion = Cualquiera;
};

// A number range of typed text on a column: each bound must be a whole number, else Rechazo
// "'<text>' no es un número válido."; blank bounds take no part.
void RangoNumerosEnteros(CriteriosReporte& q, const QString& columna, const QString& desde,
                         const QString& hasta);

// Pending orders ("P", authorised or not) of the working location with their lines.
QList<db::Row> ConsultaOrdenes(db::Connection& c, const FiltroCompras& f);
// Quotation requests not rejected of the working location with their lines.
QList<db::Row> ConsultaCotizaciones(db::Connection& c, const FiltroCompras& f);
// Purchase receptions (document types of kind "CO") not annulled of the working location with
// their lines; with an article, only the receptions holding it and only its lines.
QList<db::Row> ConsultaRecepciones(db::Connection& c, const FiltroCompras& f);
inline const QString kTipoNoEsDevolucionCompra =
    QStringLiteral("Este documento debe ser de tipo Devolucion de Compra.!");

// Purchase returns (document types of kind "DC") not annulled of the working location with
// their lines; with an article, only the returns holding it and only its lines.
QList<db::Row> ConsultaDevoluciones(db::Connection& c, const FiltroCompras& f);

// What the returns report asks beyond the common filter.
struct FiltroDevoluciones {
    enum Estado { Todas, Pendientes, Actualizadas, Rechazadas };
    Estado estado = Todas;
    QString mon_codigo;  // blank: every currency, amounts at each return's rate
    bool detallado = false;
};
// The returns the report prints, one row per return (per line when detailed, where warehouse
// and article filter too): the header amounts as bruto, descuento, itbis and neto, by currency,
// location, type and number. Only the columns the report prints or groups on.
std::unique_ptr<CriteriosReporte> ReporteDevoluciones(db::Connection& c, const FiltroCompras& f,
                                                      const FiltroDevoluciones& d);

// The lines of the orders the report prints, by supplier, location, type and number; the
// state and receipt conditions of the filter apply. Only the columns the report prints or
// groups on.
std::unique_ptr<CriteriosReporte> ReporteOrdenes(db::Connection& c, const FiltroCompras& f);
// The lines of the quotation requests the report prints, by location, type and number.
std::unique_ptr<CriteriosReporte> ReporteCotizaciones(db::Connection& c, const FiltroCompras& f);

}  // namespace consultascompras
