#pragma once

// Rules of physical counts: finding the article a counter typed or scanned, saving one take of a
// count, and posting counts as stock transactions. Company, location and inventory type are those
// of the working context.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}

inline const QString kConteoNoEncontrado = QStringLiteral("Conteo no encontrado.");
inline const QString kConteoNoActualizable =
    QStringLiteral("Conteo no encontrado. No se puede actualizar el estado.");

struct LineaConteo {
    QString art_codigo;
    QString unm_codigo;  // empty: the article's base unit
    QString sar_codigo;
    double cantidad = 0;    // quantity of the take being saved
    double costo = 0;       // unit cost of the counted unit; not above 0: proposed at save time
    double existencia = 0;  // stock when the line was entered
};

struct ConteoFisico {
    qint64 numero = 0;  // 0: a new count, numbered at save time
    int toma = 0;       // 1, 2 or 3
    QDate fecha;
    QString observacion;
    QString alm_codigo;
    QString lin_codigo;
    QString sbl_codigo;
    QString mar_codigo;
    bool selectivo = false;
    bool sumarExistencia = false;
    QList<LineaConteo> lineas;
};

// Called with the number of lines done; returning false cancels the run before it commits.
using ProgresoConteo = std::function<bool(int hechas, int total)>;

// The article code behind what was typed into the article column: the code itself, else an
// article whose barcode it is, else the article of the serial number. Empty when none matches.
QString ResolverArticuloConteo(db::Connection& c, const QString& texto);

// The stock row of one serial number of the article in the warehouse (working company and
// inventory type); none when the serial is not in stock there.
std::optional<db::Row> LeerSerialAlmacen(db::Connection& c, const QString& art_codigo,
                                         const QString& alm_codigo, const QString& sar_codigo);

// The cost the company's cost method proposes for an article: from the article row, else from
// its stock row in the warehouse; 0 when neither has one.
double CostoPropuestoConteo(db::Connection& c, const QString& art_codigo,
                            const QString& alm_codigo);

// Saves the take's quantities of the count in one transaction and returns its number. A new
// count draws its number from the company's counter, skipping numbers already used, so two
// workstations never receive the same one. Stored lines are matched to the lines being saved by
// article and serial (the n-th line of an article with the n-th stored one), so the other takes'
// quantities stay with their article whatever the order; stored lines no longer listed go.
// Refusals (missing fields, a negative quantity, a count no longer pending) throw Rechazo.
qint64 GrabarConteoFisico(db::Connection& c, ConteoFisico& conteo,
                          const ProgresoConteo& progreso = {});

// The count with its lines ordered by line number, each with art_descripcion, art_referencia
// and art_ind_serial; empty when not found.
QList<db::Row> LeerConteoFisico(db::Connection& c, qint64 numero);

// Pending counts of the number whose take saved last is the one given, with their lines and the
// warehouse and article descriptions; one row per line, ordered by count and line. Blank
// criteria do not filter.
struct CriterioConteos {
    qint64 numero = 0;
    int toma = 0;
    QDate fecha;
    QString loc_codigo;
    QString alm_codigo;
};
QList<db::Row> BuscarConteosPendientes(db::Connection& c, const CriterioConteos& criterio);

// Posts the counts' take in one transaction: for each, unless it adds to the stock, the stock
// concerned is taken back to zero (an exit in base units at what it was worth, its quantity at
// its average; a negative stock is brought up by an entry), then the counted quantities enter at
// what their lines are worth, averaged in with what the stock holds. Every document is dated the
// count's day and carries the count concept of the inventory parameters; a type that writes
// accounting lines books them as an inventory entry or output of that concept does, so the
// inventory accounts move by what the stock's value moved. The count becomes "A". Any failure or
// a cancel rolls everything back and throws; articulo names the article in hand.
void PostearConteosFisicos(db::Connection& c, const QList<qint64>& numeros, int toma,
                           const ProgresoConteo& progreso = {}, QString* articulo = nullptr);

// Why counts cannot be posted yet: the inventory parameters or their count document types are
// missing, or, for types that write accounting lines, the count concept or its account. Empty
// when posting may go on.
QString RechazoParametrosConteo(db::Connection& c);

// The count concept's refusals, followed by the screen where it is set.
inline const QString kConteoSinConcepto = QStringLiteral(
    "Debe especificar el Concepto DC de las diferencias de inventario físico.");
inline const QString kConteoConceptoSinCuenta =
    QStringLiteral("El Concepto DC %1 no tiene cuenta contable.");

// Marks the counts rejected, all or nothing.
void RechazarConteosFisicos(db::Connection& c, const QList<qint64>& numeros);

// Before a comparison: a pending general count of the warehouse whose take saved last is the one
// given gets a zero-quantity line for every article with stock there that it does not list yet,
// in one transaction, costed by the company's method. Other counts are left alone. Returns the
// number of lines added.
int CompletarConteoGeneral(db::Connection& c, const QString& alm_codigo, qint64 numero, int toma);

struct CriterioComparacion {
    QString alm_codigo;
    qint64 desde = 0;
    qint64 hasta = 0;
    int toma = 1;
    QDate fecha;  // null: any
    QString art_codigo;
    QString lin_codigo;
    QString sbl_codigo;
    QString mar_codigo;
    bool soloConteo = false;    // only articles counted above 0
    bool incluirItbis = false;  // costs with the article's tax
    bool porDescripcion = false;
};

// Counted quantities of the take over the range of counts beside the book stock, one row per
// warehouse and article: alm_codigo, art_codigo, art_descripcion, art_referencia, cantidad
// (summed over the range), ara_existencia (book stock), diferencia, dco_costo (unit cost),
// dco_costo_total (counted value), ara_costo_actual (book value). The rows are kept as the
// engine hands them over.
report::Data ComparacionFisicoPerpetuo(db::Connection& c, const CriterioComparacion& criterio);
