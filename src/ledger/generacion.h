#pragma once

// Journal entries made from the accounting lines of one source (inventory transactions,
// invoices, sales returns, and the later bank, depreciation and payroll entries): the free
// lines of a period are summarised by document type and account ("Buscar"), staged in
// entradas_diario for printing, and written as one pending entry. Generar takes, inside its
// transaction, exactly the lines Buscar summarised, still free, and marks exactly those
// (lines "G" with the entry, and their documents' flag), so nothing is summarised twice and
// nothing is marked without being in the entry.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "ledger/diario.h"

namespace db {
class Connection;
}

struct CriterioGeneracion {
    int pfi_ano = 0;
    int dpf_codigo = 0;
    QString cdi_codigo;
    QString tdo_codigo;  // blank: every document type
    QDate desde;         // invalid: no limit when summarising
    QDate hasta;
    QString loc_codigo;  // blank: gs_loc_codigo (the payroll entry names its own location)
};

// One grid row: one side only (an account with both sides gives two rows).
struct FilaGeneracion {
    QString tdo_codigo;
    QString cat_codigo;
    QString cat_descripcion;
    double debito = 0;
    double credito = 0;
    QString cco_codigo;  // cost centre, for the sources that keep it
};

// One accounting line summarised: its key (document columns, then item) and what it adds.
struct LineaResumida {
    QVariantList clave;
    QString tdo_codigo;
    QString cat_codigo;
    QString cat_descripcion;
    double debito = 0;
    double credito = 0;
    QString cco_codigo;
};

struct ResumenGeneracion {
    QString tablaLineas;  // a table of TablasLineasContables
    QList<LineaResumida> lineas;
    QList<FilaGeneracion> filas;
};

// The grid rows of the lines: per document type, account and cost centre in that order, the two sides of
// an account as two rows, never netted.
QList<FilaGeneracion> AgruparLineasResumidas(const QList<LineaResumida>& lineas);

// What a generation screen summarises and marks.
class OrigenGeneracion {
  public:
    virtual ~OrigenGeneracion() = default;
    // The entry's dig_concepto.
    virtual QString concepto() const = 0;
    // The concept of the entry of these criteria (concepto() unless the source names the
    // document type in it).
    virtual QString conceptoEntrada(db::Connection& c, const CriterioGeneracion& k) const;
    // The criteria the source adds; throws Rechazo with the user's text.
    virtual void verificar(db::Connection& c, const CriterioGeneracion& k) const;
    // The free lines of the criteria with their keys, read in the caller's transaction.
    virtual ResumenGeneracion resumir(db::Connection& c, const CriterioGeneracion& k) const = 0;
    // Marks exactly the lines of the summary (and their documents) as taken by the entry.
    virtual void marcar(db::Connection& c, const ResumenGeneracion& r, const QString& cdi_codigo,
                        qint64 dig_codigo) const;
    // What the user reads when a generation fails with the text.
    virtual QString mensajeFallo(const QString& texto) const;
    // The grid rows of the lines summarised (AgruparLineasResumidas unless the source pairs
    // its accounts otherwise).
    virtual QList<FilaGeneracion> agrupar(const QList<LineaResumida>& lineas) const;
    // The column of parametros_con holding the journal code the screen proposes.
    virtual QString columnaCodigoDiario() const;
    // The factor of the entry's amounts (an exchange rate to the base currency); the staging
    // lines keep the amounts as summarised.
    virtual double factorMontos(db::Connection& c, const CriterioGeneracion& k) const;
};

// The posted, not generated documents of the working company and location with their lines.
const OrigenGeneracion& OrigenInventario();
const OrigenGeneracion& OrigenFacturacion();
// Posted returns of kind "DV" types no entry has taken, not even one of their lines.
const OrigenGeneracion& OrigenDevoluciones();
// Posted receivable documents of types that go to the journal ("E"), each counted once (its
// first row), with their accounting lines; the concept names the document type when one is
// given.
const OrigenGeneracion& OrigenCuentasCobrar();

inline const QString kTipoNoDevolucionGeneracion =
    QStringLiteral("Tipo de documento no valido. Debe ser tipo devolucion.");
inline const QString kPeriodoNoDefinidoGeneracion =
    QStringLiteral("Periodo no definido. Por favor verifique.");
inline const QString kPeriodoCerradoGeneracion =
    QStringLiteral("Este periodo esta cerrado. Por favor verifique.");

// The company's period (any calendar), or none.
std::optional<PeriodoContable> PeriodoCompania(db::Connection& c, int pfi_ano, int dpf_codigo);
// No generation writes into the period at the location when the company's row is closed (the
// year close) or the location's row is (the monthly close): posting would refuse the entry and
// its lines would stay taken.
bool PeriodoCerradoGeneracion(db::Connection& c, const PeriodoContable& p,
                              const QString& loc_codigo);
// The company's period, refused when it is not defined (kPeriodoNoDefinidoGeneracion) or is
// closed at the location (kPeriodoCerradoGeneracion).
PeriodoContable PeriodoAbiertoGeneracion(db::Connection& c, int pfi_ano, int dpf_codigo,
                                         const QString& loc_codigo);

// Buscar: journal code and period required, the period defined and open at the location, the
// source's own criteria checked; nothing found is refused (kSinRegistrosMayor).
ResumenGeneracion ResumirLineasContables(db::Connection& c, const OrigenGeneracion& o,
                                         const CriterioGeneracion& k);

// Replaces the staging lines of the location, period and journal code by the rows.
void GrabarEntradasStaging(db::Connection& c, const CriterioGeneracion& k,
                           const QList<FilaGeneracion>& filas);
// The staging lines of the working location for the period and journal code, with the
// company, account and journal names, for printing.
QList<db::Row> LineasImpresionStaging(db::Connection& c, const CriterioGeneracion& k);

// Writes the entry in one transaction from the lines of the summary that Buscar gave, read
// again inside it: a line taken meanwhile refuses the whole generation (nothing written, the
// number given back); a document posted meanwhile stays out. Both dates are required and the
// period must be open at the location. Returns the number.
qint64 GenerarEntradaContable(db::Connection& c, const OrigenGeneracion& o,
                              const CriterioGeneracion& k, const ResumenGeneracion& buscado);
