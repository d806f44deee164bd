#pragma once

// Inventory closing (the stock of a warehouse as it stood at a cut-off date) and the movements
// report (kardex) that starts its balances from a closing. Company and inventory type are those
// of the working context.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kCierreDuplicado =
    QStringLiteral("STOP!!! Ya hay un cierre en este fecha para este almacén.");

// Called with the stock rows done; returning false cancels the closing before it commits.
using ProgresoCierre = std::function<bool(int hechas, int total)>;

// Stores the closing of the warehouse at the cut-off date in one transaction and returns the
// number of stock rows stored. When today (the server's date) is later than the cut-off, each
// row's stock is taken back over the posted movements dated after the cut-off day, of its own
// inventory type, in base units. Refusals (no stock rows, a closing of that date already
// stored, a cancel) throw Rechazo and store nothing.
int CerrarInventario(db::Connection& c, const QString& alm_codigo, const QDate& corte,
                     const QDate& hoy, const ProgresoCierre& progreso = {});

// ---- Movements report ----

struct FiltroMovimientos {
    QString art, alm, loc, tdo, div;
    QString desdeNumero, hastaNumero;
    QDate desdeFecha, hastaFecha;
    bool considerarCierre = false;
    bool resumido = false;
};

// The posted lines the filter selects, ordered by article, warehouse and date (by document type
// when summarised), each with dti_entrada, dti_salida and dti_balance in the article's base
// unit (types that do not move stock count 0), cliente_suplidor (who the movement was with),
// tdo_descripcion, alm_descripcion, art_descripcion, art_referencia, existencia_actual (the
// stock row of the current inventory type), and the running balance
// of each article and warehouse (balance), which starts from balance_inicial: with
// considerarCierre the stock of the last closing before desdeFecha (rotulo_balance names its
// date), otherwise 0.
QList<db::Row> MovimientosArticulos(db::Connection& c, const FiltroMovimientos& f);

// The opening balance of an article in a warehouse (current inventory type): the stock stored by
// its last closing before the date, and that closing's date (invalid when there is none: balance 0).
struct BalanceInicial {
    double existencia = 0;
    QDate fecha;
};
BalanceInicial BalanceCierre(db::Connection& c, const QString& alm_codigo,
                             const QString& art_codigo, const QDate& antesDe);

// Whether the listing covers the whole history of each article and warehouse it shows, so that
// the stock can be rewritten from it: no type, number, location or division filter, no start
// date and no closing taken as the start.
bool ListadoCompleto(const FiltroMovimientos& f);

// Rewrites each listed article's stock in each listed warehouse (current inventory type) to the
// net of its movements, in one transaction. Refused with a Rechazo, writing nothing, when the
// listing does not cover the whole history. Returns the stock rows rewritten.
int ReescribirExistencias(db::Connection& c, const FiltroMovimientos& f, const QList<db::Row>& filas);
