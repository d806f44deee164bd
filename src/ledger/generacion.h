#pragma once

// Journal entries made from the accounting lines of posted documents of one module (inventory
// transactions, invoices): the pending lines of a period are summarised by document type and
// account, staged in entradas_diario for printing, and written as one pending entry; the
// documents summarised are marked generated and their lines "G", so they are never summarised
// twice.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "ledger/diario.h"

namespace db {
class Connection;
}

enum class OrigenGeneracion { Inventario, Facturacion };

struct CriterioGeneracion {
    OrigenGeneracion origen = OrigenGeneracion::Inventario;
    int pfi_ano = 0;
    int dpf_codigo = 0;
    QString cdi_codigo;
    QString tdo_codigo;  // blank: every document type
    QDate desde;         // invalid: no limit when summarising
    QDate hasta;
};

// One grid row: one side only (an account with both sides gives two rows).
struct FilaGeneracion {
    QString tdo_codigo;
    QString cat_codigo;
    QString cat_descripcion;
    double debito = 0;
    double credito = 0;
};

// The company's period (any calendar), or none.
std::optional<PeriodoContable> PeriodoCompania(db::Connection& c, int pfi_ano, int dpf_codigo);

// The summary of the pending lines of the current location's posted, not generated documents.
// Lines whose account is not in the chart are left out.
QList<FilaGeneracion> ResumirLineasContables(db::Connection& c, const CriterioGeneracion& k);

// Replaces the staging lines of the location, period and journal code by the rows.
void GrabarEntradasStaging(db::Connection& c, const CriterioGeneracion& k,
                           const QList<FilaGeneracion>& filas);
// The staging lines of the company for the period and journal code, with the company, account
// and journal names, for printing.
QList<db::Row> LineasImpresionStaging(db::Connection& c, const CriterioGeneracion& k);

// Writes the entry in one transaction: the documents are summarised again inside it, so the
// entry holds exactly the documents it marks. Both dates are required. Returns the number.
qint64 GenerarEntradaContable(db::Connection& c, const CriterioGeneracion& k);
