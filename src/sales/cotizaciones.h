#pragma once

// Sales quotations: a pending document that moves no stock and no money. Its lines, the tax and
// totals of its lines, its save, load and closing by hand. Company, location and inventory type
// are the working ones. The invoice and pro-forma screens read the same tables when they import
// a quotation.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include "core/documents/documento.h"
#include "core/itbis.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

namespace cotizacion {

inline const QString kNoEsCotizacion =
    QStringLiteral("Este documento debe ser tipo Cotizacion de Ventas.");
inline const QString kFechaNoValida = QStringLiteral("Fecha no válida.");
inline const QString kFaltaVendedor = QStringLiteral("Debe especificar un vendedor");
inline const QString kFaltaCondicion = QStringLiteral("Debe especificar una condicion de pago");
inline const QString kFaltaTipo = QStringLiteral("Debe especificar un tipo de documento");
inline const QString kFaltaFecha = QStringLiteral("Debe especificar una fecha.");
inline const QString kFaltaMoneda = QStringLiteral("Debe especificar una moneda.");
inline const QString kFaltaTasa = QStringLiteral("Debe especificar una tasa.");
inline const QString kFaltaNumero = QStringLiteral("Debe especificar un número de cotización");
inline const QString kGrabada = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kCancelada = QStringLiteral("Proceso Cancelado debido al siguiente menaje: ");
inline const QString kCierreCancelado =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");
inline const QString kEstaCerrada = QStringLiteral("Esta cotización está Cerrada.");
inline const QString kEstaActualizada = QStringLiteral("Esta cotización está actualizada.");
inline const QString kEstaRechazada = QStringLiteral("Esta cotización está Rechazada.");
inline const QString kPreguntaCerrar = QStringLiteral("Desea cerrar la esta cotización?");
inline const QString kSeguroCerrar = QStringLiteral("Está seguro(a) de cerrar la esta cotización?");
inline const QString kCerradaBien = QStringLiteral("Cotización cerrada satisfactoriamente.");
inline const QString kSinCantidad = QStringLiteral("No ha especificado ninguna Cantidad.");
inline const QString kSinPrecio = QStringLiteral("No ha especificado ningún precio.");
inline const QString kMonedaNoExiste = QStringLiteral("Esta moneda no existe.");
QString NoEncontrada(const QString& tdo_codigo, const QString& numero);

// One line as the grid holds it.
struct Linea {
    QString art_codigo;
    QString art_descripcion;
    QString unm_codigo;
    QString lin_codigo;
    QString sbl_codigo;
    QString gravado = QStringLiteral("S");  // art_ind_impuesto
    double cantidad = 0;
    double precio_itbis = 0;  // as typed; holds the tax when prices include it
    double precio = 0;        // without the tax
    double bruto = 0;         // quantity × net price
    double descuento = 0;
    double impuesto = 0;
    double costo_unitario = 0;  // in the quotation's currency
    double costo_total = 0;

    // The line's figures as the line rule's: gross and discount before the tax, the subtotal
    // what they leave, the net that plus the tax.
    itbis::Importe importe() const;
};

// What decides a line's tax and discount.
struct Condiciones {
    double tasaItbis = 0;          // gr_cia_itbis
    bool localidadNcf = true;      // the location issues fiscal receipts
    bool clientePaga = true;       // a blank customer pays it
    bool preciosIncluyen = false;  // par_transparentar_itbis
    double porcientoDescuento = 0;  // the header's
};

// Net price, gross, discount and tax of the line by the one line rule (itbis::CalcularLinea),
// gross and discount before the tax; the cost total.
void CalcularLinea(Linea& l, const Condiciones& k);

struct Totales {
    double bruto = 0;
    double descuento = 0;
    double subtotal = 0;
    double impuesto = 0;
    double neto = 0;
};
Totales SumarTotales(const QList<Linea>& lineas);

// The unit cost a line starts with, in the currency of rate `tasa`: by the cost method, the
// warehouse's cost when the article has a row there, the standard cost when that leaves none.
// Costs kept in the base currency are divided by the rate; without a rate they count as none.
double CostoUnitario(db::Connection& c, const db::Row& articulo, const QString& alm_codigo,
                     const QString& costoUtilizado, double tasa);

struct Cotizacion {
    QString tdo_codigo;
    qint64 cot_codigo = 0;  // 0: the next number of the type
    QDate cot_fecha;
    QString clt_codigo, clt_nombres, clt_direccion, clt_telefono, clt_contacto;
    QString ven_codigo, ven_codigo_asesor, cpa_codigo, alm_codigo;
    QString cot_concepto;
    double cot_porciento_descuento = 0;
    QString mon_codigo;
    double mon_tasa = 0;
    QString cot_tipo_precio = QStringLiteral("1");  // "1" wholesale, "2" retail
    Totales totales;                                // as the totals bar shows them
    QList<Linea> lineas;
    // As stored; the save always writes "P" and "N".
    QString cot_estado = QStringLiteral("P");
    QString cot_ind_cerrada = QStringLiteral("N");
};

// The document type's description; a type that is not a quotation (kinds "CV", "CT") is
// refused with kNoEsCotizacion.
QString VerificarTipoCotizacion(db::Connection& c, const QString& tdo_codigo);

// The first field a save needs and lacks.
enum class Campo { Vendedor, Condicion, Tipo, Fecha, Moneda, Tasa };
struct Falta {
    Campo campo;
    QString texto;
};
std::optional<Falta> VerificarCotizacion(const Cotizacion& q);

// Why a stored quotation may not change here any more; empty when it may.
QString Bloqueo(const QString& cot_estado, const QString& cot_ind_cerrada);

// Saves the quotation pending: its number drawn when 0, the lines whose gross is above 0
// numbered 1, 2, ... and the lines of a longer earlier version removed, all in one transaction.
// A failure shows kCancelada with its reason and leaves nothing behind.
bool GrabarCotizacion(db::Connection& c, Cotizacion& q,
                      const std::function<void(GrabadorDocumento::Paso)>& trasPaso = {});

// The stored quotation with its lines in item order; nullopt when there is none.
std::optional<Cotizacion> LeerCotizacion(db::Connection& c, const QString& tdo_codigo,
                                         qint64 cot_codigo);

// Marks the quotation closed by hand (date, hour and user of the closing). False, with nothing
// written, when the working location has no quotation of that type and number.
bool CerrarCotizacion(db::Connection& c, const QString& tdo_codigo, qint64 cot_codigo);

}  // namespace cotizacion

namespace cotizacion {

inline const QString kTransaccionNoEncontrada = QStringLiteral("Transacción no encontrada.");

// What the printed quotation reads: one row per line in item order, with the company, location,
// parameters, document type, seller, payment condition and article columns. Empty when the
// quotation or its lines are missing.
QList<db::Row> LeerCotizacionReporte(db::Connection& c, const QString& tdo_codigo,
                                     qint64 cot_codigo);

// A printed description: whole on the first line when short, else 35 characters on each of two
// lines, the rest left out.
QPair<QString, QString> DescripcionEnDosLineas(const QString& descripcion);

}  // namespace cotizacion
