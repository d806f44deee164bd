#pragma once

// Journal entries: the period a date belongs to, and the one way to write, read and annul an
// entry. Every screen and module that makes journal entries (typed, generated, cash desks,
// receivables) saves them through GrabarEntradaDiario, so numbering, the balance check and the
// account checks are the same everywhere.
//
//   EntradaDiario e;
//   e.cdi_codigo = "CXC";  e.fecha = QDate(2025, 3, 10);  e.concepto = "Recibo 15";
//   e.lineas = {{.cat_codigo = "110101", .debito = 100}, {.cat_codigo = "110301", .credito = 100}};
//   const qint64 numero = GrabarEntradaDiario(c, e);   // throws db::Error with the user's text
//
// The company is gs_cia_codigo; a blank location means gs_loc_codigo.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kPeriodoNoDefinido =
    QStringLiteral("Fecha corresponde a un periodo no definido.");
inline const QString kPeriodoCerrado = QStringLiteral("Fecha corresponde a un periodo cerrado..");
inline const QString kFaltaCodigoDiario = QStringLiteral("Debe especificar un código de diario.");
inline const QString kFaltaFecha = QStringLiteral("Debe especificar una fecha.");
inline const QString kFaltaDetalleEntrada =
    QStringLiteral("Debe definir el detalle de la entrada.");
inline const QString kNoBalanceada = QStringLiteral("Débitos y Créditos no balanceados. Diferencia: ");
inline const QString kDiferenciaAuxiliar =
    QStringLiteral("STOP!!! Hay diferencias entre este valor y la entrada original.");
inline const QString kCuentaNoDetalleDiario =
    QStringLiteral("Esta cuenta no es de detalle. Por Verifique.");
inline const QString kCentroNoEncontrado =
    QStringLiteral("Centro de costos no encontrado. Por favor verifique.");
inline const QString kEntradaNoEncontrada = QStringLiteral("Entrada de diario no encontrada.");
inline const QString kEntradaMayorizada = QStringLiteral("Esta entrada fue mayorizada.");
inline const QString kEntradaAnulada = QStringLiteral("Esta entrada fue anulada.");
inline const QString kCodigoDiarioNoEncontrado =
    QStringLiteral("Código de diario no encontrado. Por favor verifique.");

// One period of a location (or of the company): year, number, dates and state ("A", "C").
struct PeriodoContable {
    int pfi_codigo = 0;
    int pfi_ano = 0;
    int dpf_codigo = 0;
    QDate inicio;
    QDate fin;
    QString estado;
};

// The location's period of a date: the row of the date's year whose first day is the first of
// the date's month. None when the location has no such row.
std::optional<PeriodoContable> PeriodoDeFecha(db::Connection& c, const QString& loc_codigo,
                                              const QDate& fecha);
// The same, refused when missing (kPeriodoNoDefinido) or closed (kPeriodoCerrado).
PeriodoContable PeriodoAbiertoDeFecha(db::Connection& c, const QString& loc_codigo,
                                      const QDate& fecha);
// The location's period by year and number, or none.
std::optional<PeriodoContable> PeriodoLocalidad(db::Connection& c, const QString& loc_codigo,
                                                int pfi_ano, int dpf_codigo);

struct LineaDiario {
    QString cat_codigo;
    QString cco_codigo;  // may be blank
    double debito = 0;
    double credito = 0;
    int item = 0;  // 0: its position in the list + 1; typed screens keep their row numbers
    QString cat_descripcion;  // filled when read
};

struct EntradaDiario {
    QString loc_codigo;  // blank: gs_loc_codigo
    QString cdi_codigo;
    qint64 dig_codigo = 0;  // 0: the next number of the code at the location, drawn in the save
    QDate fecha;
    QString concepto;
    QString referencia;
    QString indicadorAuxiliar = QStringLiteral("N");  // written on a new entry only
    QList<LineaDiario> lineas;  // lines with no amount are not stored

    // Filled when read or saved.
    QString estado;
    int pfi_ano = 0;
    int dpf_codigo = 0;
    double totalDebito = 0;
    double totalCredito = 0;
    QString cdi_descripcion;
};

// The checks of a save, in the screen's order, without writing: journal code, date, open
// period, some amount, balance, a known journal code, detail accounts and known cost centres. Returns the period.
PeriodoContable VerificarEntradaDiario(db::Connection& c, const EntradaDiario& e);

// Draws the next entry number of the journal code at the location (blank: gs_loc_codigo) from
// its counter, moving past numbers an entry already holds (typed by hand or imported). Runs in
// the caller's transaction, so a rolled-back save gives the number back. Every writer of new
// journal entries numbers them through it.
qint64 SiguienteNumeroEntrada(db::Connection& c, const QString& cdi_codigo,
                              const QString& loc_codigo = {});

// Saves the entry in state "P" and returns its number (also left in e.dig_codigo). A stored
// entry under the number is changed when it is pending ("M" and "N" entries are refused), a
// generated one ("S") only within 10.00 of its stored totals; its lines are replaced by the
// entry's. Joins the caller's transaction, or runs in one of its own: a refused or failed save
// writes nothing and gives the drawn number back.
qint64 GrabarEntradaDiario(db::Connection& c, EntradaDiario& e);

// Where the lines of one entry go: its key, the date, year and period every line repeats, and
// the state the lines take.
struct DestinoLineasDiario {
    QString loc_codigo;
    QString cdi_codigo;
    qint64 dig_codigo = 0;
    QDate fecha;
    int pfi_ano = 0;
    int dpf_codigo = 0;
    QString estado = QStringLiteral("P");
};
// Writes one line of the entry (inside the caller's transaction); amounts rounded to cents.
void InsertarLineaDiario(db::Connection& c, const DestinoLineasDiario& d, int item,
                         const QString& cat_codigo, const QString& cco_codigo, double debito,
                         double credito);

// The stored entry with its lines (by item) and their account names, or none.
std::optional<EntradaDiario> LeerEntradaDiario(db::Connection& c, const QString& loc_codigo,
                                               const QString& cdi_codigo, qint64 dig_codigo);

bool ExisteCodigoDiario(db::Connection& c, const QString& cdi_codigo);
// Name of the company's journal code; blank when there is none.
QString DescripcionCodigoDiario(db::Connection& c, const QString& cdi_codigo);

// Annuls a pending entry of the current location: header and every line to "N", with the process
// log, in one transaction. Refuses a missing, posted or annulled entry.
void AnularEntradaDiario(db::Connection& c, const QString& cdi_codigo, qint64 dig_codigo);

// The rows the entry's printout reads: one per line, with the header, the company, location,
// journal and account names. Empty when the entry does not exist.
QList<db::Row> LineasImpresionEntradaDiario(db::Connection& c, const QString& loc_codigo,
                                            const QString& cdi_codigo, qint64 dig_codigo);
