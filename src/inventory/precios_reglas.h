#pragma once

// Sale prices of articles: the offer and the customer's agreed price a sale line takes, offers
// put on whole lines or brands at once, and the mass change of prices and costs. Company and
// inventory type are those of the working context (gs_cia_codigo, gs_tpi_codigo).

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

inline const QString kSinArticulosCriterio =
    QStringLiteral("No existen articulos segun el criterio especificado.");
inline const QString kPorcientoDisminuir =
    QStringLiteral("El porciento a disminuir debe ser menor que 100.");
inline const QString kSinRegistrosActualizar =
    QStringLiteral("No se encontraron Registros por actualizar.");
// The company's inventory parameters name no document type for cost updates.
inline const QString kParametrosPrecioCosto =
    QStringLiteral("Debe definir los parámetros de actualizar Precio y costo.");

// The active offer of the article on the date for a line of the quantity: among the offers whose
// period holds the date and whose threshold is not above the quantity, the highest threshold.
struct OfertaVenta {
    bool hay = false;
    double cantidad = 0;  // threshold
    double precio = 0;    // fixed price; 0: none
    double porciento = 0;
    double margenMinimo = 0;
};
OfertaVenta BuscarOfertaArticulo(db::Connection& c, const QString& cia_codigo,
                                 const QString& art_codigo, const QDate& fecha, double cantidad);

// What a sale line takes for the article: the offer (only for customers that get offers)
// replaces the list price with its fixed price, else brings its discount; the customer's agreed
// price, when above 0, then replaces the price.
struct PrecioLinea {
    double precio = 0;
    double porcientoDescuento = 0;
    double margenMinimo = 0;
    bool oferta = false;
    bool precioCliente = false;
};
PrecioLinea PrecioLineaVenta(db::Connection& c, const QString& clt_codigo, bool aplicaOferta,
                             const QString& art_codigo, const QDate& fecha, double cantidad,
                             double precioLista);

// Articles of the company chosen by exact codes; blank codes do not restrict.
struct CriterioArticulos {
    QString art;
    QString lin;
    QString sbl;
    QString mar;
};

// Puts the articles of the company (every inventory type and state) matching line, sub-line and
// brand on offer for the period with the discount: the offer of the same article and dates is
// updated, else one is added with threshold 1. One transaction. Returns how many articles.
int GenerarOfertas(db::Connection& c, const CriterioArticulos& criterio, const QDate& inicio,
                   const QDate& fin, double porciento);

enum class ModoCambio { Precios, Costos, PreciosSobreCostos };

struct CambioPrecioCosto {
    ModoCambio modo = ModoCambio::Costos;
    bool aumentar = true;
    double porciento = 0;
    double monto = 0;  // above 0: the new price or cost (one article)
    CriterioArticulos criterio;
    QStringList almacenes;  // blank lines are skipped
    QString cat_concepto;   // the concept's account (cost runs)
    // Reference purchase: only its articles (price runs).
    QString tdo_compra;
    QString numero_compra;
};

struct ResultadoCambio {
    int articulos = 0;                             // distinct articles changed
    QList<QPair<QString, qint64>> documentos;      // (location, number) per warehouse
};

// The refusals of a run that stop it before anything is asked or written (db::Error with the
// user's message): amount or percentage (a decrease of 100 % or more: kPorcientoDisminuir),
// inventory parameters and document type, the concept's account of a cost run, the article an
// amount needs, a warehouse.
void ValidarCambioPrecioCosto(const CambioPrecioCosto& cambio);

// Runs the change in one transaction; throws db::Error with the user's message on a refusal
// (nothing is written then), among them a price or cost the change would take below 0 ("El nuevo
// precio del artículo A1 sería menor que 0."). Per warehouse, under the first location the warehouse is linked
// to (else the current one), one document of the adjustment type records the articles:
//  - costs: pending cost update (read by the cost update posting) with the new unit cost of
//    each stock row (four decimals) and its accounting lines: each account the articles' stock
//    is carried on (the sub-line's inventory account, else the company's) by what its stock
//    changes in value, to the cent, against the concept's account with their sum;
//  - prices: a posted record; each article's price changes once, whatever the warehouses
//    listed. Over costs, the cost is the one of the first listed warehouse with a stock row.
// gs_loc_codigo is restored before returning or throwing.
ResultadoCambio ActualizarPrecioCosto(db::Connection& c, const CambioPrecioCosto& cambio);

// Sets art_facturar_debajo_costo ("S"/"N") of the matching articles of the current type.
int MarcarFacturarDebajoCosto(db::Connection& c, const CriterioArticulos& criterio, bool permitir);

// Sets the seller markup of the articles of the company (every inventory type and state) that
// match the criteria and, with a warehouse, have a stock row in it. The statement's text is kept
// first in the audit file "actmarkupvendedor_<user>_<yyyyMMddhhmmss>" of the folder (created
// when missing), written whole or not at all; a file that cannot be written cancels the change.
// One transaction. Returns the file's path.
QString CambiarMarkupVendedor(db::Connection& c, const CriterioArticulos& criterio,
                              const QString& alm_codigo, double markup, const QString& carpeta);

inline const QString kSinClientesMismoRnc = QStringLiteral("No hay otros clientes con el mismo rnc");

// Copies the customer's agreed prices to every other active customer of the company with the
// same tax number (a blank one matches nobody): the target's row of each article the source has
// takes the source's unit and prices; its other rows stay. One transaction. Returns how many
// customers received the list; 0 when the source has no prices. No other customer: throws
// kSinClientesMismoRnc.
int CopiarPreciosMismoRnc(db::Connection& c, const QString& clt_codigo);
