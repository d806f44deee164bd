#pragma once

// The suggested purchase order: from each article's stock and its sales over a recent period,
// the daily sale, the days of stock left and the quantity that covers the days wanted. Pending
// orders and purchases of the period are shown beside it. Company of the working context.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace pedido {

inline const QString kPregunta =
    QStringLiteral("Desea generar el pedido sugerido según el criterio especificado?");
inline const QString kSinRegistros = QStringLiteral("No hay registros con el criterio especificado.");
inline const QString kPreguntaOrden =
    QStringLiteral("Desea generar una orden de compra para la cantidad sugerida?");
inline const QString kFechaNoValida = QStringLiteral("Fecha no válida.");

struct CriterioPedido {
    QString sup_codigo;  // articles this supplier supplies; purchases from it
    QString alm_codigo;  // stock and purchases of this warehouse
    QString art_codigo;
    QString lin_codigo;
    QString sbl_codigo;
    QString loc_codigo;  // purchases and sales of this location
    int diasConsiderados = 0;  // the period back from today when no dates are given
    double diasDeseados = 0;
    QDate inicio;  // with fin, the period instead of diasConsiderados
    QDate fin;
    QDate hoy = QDate::currentDate();

    // The period the figures are read over, both ends included, and its length in days.
    QDate desde() const;
    QDate hasta() const;  // invalid: no end
    int diasPeriodo() const;
};

struct FilaPedido {
    QString art_codigo;
    QString art_descripcion;
    QString art_referencia;
    double existencia = 0;
    double ultimo_costo = 0;
    double ordenadas = 0;  // still to receive on pending and posted orders; shown only
    double compradas = 0;  // posted purchases of the period
    double vendidas = 0;   // posted sales of the period
    double venta_diaria = 0;
    double dias_cobertura = 0;
    double cantidad_sugerida = 0;
};

// Daily sale (sales over the period's days), coverage (stock over the daily sale; the days
// considered when there is stock and no sale, else 0) and the suggestion (daily sale × days
// wanted − stock, never below 0).
void CalcularSugerencia(FilaPedido& f, const CriterioPedido& k);

// One row per article that the criteria select, in article order, each computed. Stock, pending
// orders, purchases and sales are one query each over the whole selection.
QList<FilaPedido> GenerarPedidoSugerido(db::Connection& c, const CriterioPedido& k);

}  // namespace pedido
