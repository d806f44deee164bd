#pragma once

// Rules of the inventory entry, output and seizure screens: reading a stored document by number,
// saving one through the document pipeline (header, lines, goods in transit and accounting lines
// in one transaction), the stock row an article line needs, and the rows the printout reads.
// Company, location and inventory type are those of the working context.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include "core/documents/documento.h"
#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kEstadoNoModificable =
    QStringLiteral("Esta transacción no puede ser modificada debido a su estado.");
inline const QString kTransaccionNoEncontrada = QStringLiteral("Transacción no encontrada.");

// The inventory transaction tables as the pipeline writes them.
const TablasDocumento& TablasTransaccionesInventario();

struct LineaAjuste {
    QString art_codigo;
    QString unm_codigo;
    double cantidad = 0;
    double costo = 0;    // unit cost, already rounded as shown
    double importe = 0;  // quantity x cost, rounded
};

// One entry or output (or seizure entry) as the screen holds it.
struct AjusteInventario {
    QString tdo_codigo;
    qint64 numero = 0;  // 0: the next free number of the type
    QDate fecha;
    QString referencia;
    QString concepto;
    QString alm_codigo;
    QString mon_codigo;
    double tasa = 1;
    QString cdc_codigo;
    QString sup_codigo;
    QString autorizada = "N";  // tri_ind_autorizada
    // Seizure entries: the customer and the invoice the goods come back from.
    QString clt_codigo;
    QString tdo_codigo_entrada;
    qint64 tri_codigo_entrada = 0;
    QList<LineaAjuste> lineas;  // lines with a quantity above 0 are saved, in this order
    QString aprobadoPor;        // supervisor who let a printed document change
};

// Saves the document pending. An output of a company that keeps goods in transit books its
// quantities in the stock rows' pending outputs (a re-save books the difference). The document
// type decides whether accounting lines are built. False when the save failed (the message was
// shown and nothing was written); the number is in a.numero on success.
bool GrabarAjusteInventario(db::Connection& c, AjusteInventario& a, bool transito,
                            GrabadorDocumento* grabador = nullptr);

// Goods in transit of a document being saved: the quantities of its stored lines are taken back
// from the column (ara_entradas_transito or ara_salidas_transito) of their stock rows, then the
// quantities (article, quantity) being saved are booked in the warehouse's rows, so a re-save
// books only the difference. Runs inside the save, before the lines are rewritten.
void ReservarTransitoInventario(db::Connection& c, const ClaveDocumento& k,
                                const QString& alm_codigo,
                                const QList<QPair<QString, double>>& cantidades,
                                const QString& columna);

// The stored document with its lines (each line with art_descripcion and art_referencia), in
// item order; empty when not found.
QList<db::Row> LeerTransaccionInventario(db::Connection& c, const QString& tdo_codigo, qint64 numero);

// Creates the empty stock row (zero quantities and costs) when it is missing.
void CrearArticuloAlmacen(db::Connection& c, const QString& alm_codigo, const QString& art_codigo);
// The cost the company's cost method shows for a stock row.
double CostoSegunMetodo(const db::Row& articuloAlmacen);

// May the user change printed documents: "S" with nobody logged in, "N" when the user row is
// missing, the user's usr_modificar_imprimir otherwise.
bool PuedeModificarImpreso(db::Connection& c, const QString& usr_codigo);

// The lines the printout lists, from the detail view, in item order.
QList<db::Row> LineasImpresionInventario(db::Connection& c, const QString& tdo_codigo, qint64 numero);
// Marks the document printed (after it went to a printer), in a transaction of its own.
void MarcarTransaccionImpresa(db::Connection& c, const QString& tdo_codigo, qint64 numero);
