#pragma once

// Collection lists: the instalments a collector is to collect on his route, picked from the
// overdue invoices by collector, group, province, sector and days overdue, with a late charge
// and a discount per line. A list stores no money and moves no balance; it is saved pending,
// called up, changed and printed as the collector's route sheet. Working company and location.

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include "platform/db/row.h"
#include "receivables/cargos_reglas.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}
struct ParametrosRecibo;

// One row of the list grid or of the pending grid.
struct FilaRelacionCobrador {
    QString clt;
    QString nombre;
    QString loc;  // location of the document
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    QDate vence;
    double valor = 0;  // "Valor Cuota"
    double mora = 0;
    double descuento = 0;

    // Only rows with a value are stored.
    bool seGraba() const { return valor > 0; }
};

// The search filters; blank or 0 adds no condition.
struct FiltroRelacionCobrador {
    QString cob;
    QString cgr;
    QString pro;
    QString sec;
    int dias = 0;  // "Días Atraso"
};

inline const QString kRelacionFiltroNoValido =
    QStringLiteral("STOP!!! El filtro de búsqueda seleccionado no es válido.");
inline const QString kRelacionSinRegistros =
    QStringLiteral("STOP!!! No hay registros según el criterio especificado.");

// A search needs a collector, a group, a province or days overdue ("Sector" alone is not enough).
bool FiltroRelacionCobradorValido(const FiltroRelacionCobrador& f);

// The latest due date the days overdue allow: the server date minus the days; invalid when the
// days are not above 0.
QDate FechaFinDiasAtraso(int dias, const QDate& servidor);

// The open invoice instalments (balance above 0.50, posted, debit) of every location of the
// working company matching the filters, by customer name, type, number and instalment; customers
// already in the list (enLista, codes trimmed) are left out. Each row gets one late charge (the
// search rule, at the list date) and no discount.
QList<FilaRelacionCobrador> BuscarRelacionCobrador(db::Connection& c, const ParametrosCargo& p,
                                                   const FiltroRelacionCobrador& f,
                                                   const QDate& fechaLista,
                                                   const QDate& servidor,
                                                   const QSet<QString>& enLista);

// The pending instalments of one customer (invoice kind, balance above 0.05, due on or before the
// list date, any location), of one type and/or location when given: pending = balance less what
// the list already holds of that instalment (rows at or below 0.05 left out); the late charge of
// the pending rule at the server date on the pending amount, the prompt-payment discount against
// the list date.
QList<FilaRelacionCobrador> PendientesRelacionCobrador(
    db::Connection& c, const ParametrosCargo& p, const ParametrosRecibo& d, const QString& clt,
    const QString& nombre, const QString& tdo, const QString& loc, const QDate& fechaLista,
    const QDate& servidor, const QList<FilaRelacionCobrador>& lista);

// The block a double click in the pending grid moves: the consecutive rows around `fila` that
// hold the same customer; {first, last}, or {-1, -1} when the row holds none.
QPair<int, int> BloqueClienteRelacion(const QStringList& clientes, int fila);

struct RelacionCobrador {
    QString tdo;
    qint64 numero = 0;  // 0: the next number of the type
    QDate fecha;
    QString cob;
    QString cobNombre;
    QString estado;
    QList<FilaRelacionCobrador> filas;  // every grid row, in order
};

// "Monto Relacionado": value + charge − discount over the rows.
double MontoRelacionCobrador(const QList<FilaRelacionCobrador>& filas);

inline const QString kRelacionTerminado = QStringLiteral("Proceso terminado satisfactoriamente.");
inline const QString kRelacionError =
    QStringLiteral("Ha ocurrido un error inesperado durante el proceso.");

// Saves the list pending with the rows that have a value (lines numbered from 1; lines of an
// earlier save not rewritten go) in one transaction. Refuses a missing type, collector or date
// with its message (Rechazo, nothing written). On success numero holds the number; a failure
// rolls back and shows kRelacionError.
bool GrabarRelacionCobrador(db::Connection& c, RelacionCobrador& r);

// The print rows of a stored list: header, company, location, collector, type and the lines
// whose customer still exists, with the customer's data, total_factura, the document's last
// payment (fecha_ultimo_pago) and the instalment's due date (fecha_vence); by line.
QList<db::Row> FilasRelacionCobrador(db::Connection& c, const QString& tdo, qint64 numero);

// A stored list as the screen shows it again; nullopt when it does not exist or no line is left.
std::optional<RelacionCobrador> LeerRelacionCobrador(db::Connection& c, const QString& tdo,
                                                     qint64 numero);

// The route sheet: by customer (name with alias and first guarantor, address with the sector),
// document (instalment count, articles three to a line) and line, the totals and signatures.
std::unique_ptr<report::Report> CrearHojaRutaCobrador(db::Connection& c,
                                                      const QList<db::Row>& filas,
                                                      const QString& usuario, bool subrayado);
