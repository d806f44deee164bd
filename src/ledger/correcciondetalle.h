#pragma once

// Correction of a document's accounting lines before they are summarised into a journal entry:
// read them with their account names, and store what the accountant corrected as items 1..n
// (rows without an account left out), surplus lines deleted, every line pending again. A
// document any of whose lines is already in an entry is closed for correction.

#include <QDate>
#include <QList>
#include <QString>

#include "core/documento.h"

namespace db {
class Connection;
}

struct LineaCorreccion {
    QString cat_codigo;
    QString cat_descripcion;
    QString cco_codigo;
    double debito = 0;
    double credito = 0;
};

struct DetalleCorreccion {
    QDate fecha;          // the first line's date; invalid without lines
    bool cerrado = false;  // a line is already in a journal entry
    QList<LineaCorreccion> lineas;
};

// The accounting table and its document number column ("facturas_detalle_contable",
// "fac_codigo"; "transacciones_inv_contable", "tri_codigo"; "transacciones_cxc_contable",
// "cxc_codigo").
struct TablaCorreccion {
    QString tabla;
    QString numero;
};

inline const QString kEntradaGenerada = QStringLiteral("Entrada Generada anteriormente.");

// The document's lines in item order.
DetalleCorreccion LeerDetalleCorreccion(db::Connection& c, const TablaCorreccion& t,
                                        const ClaveDocumento& k);

// In one transaction of its own. Refuses, with nothing written, lines that do not balance to the
// cent ("Débitos y Créditos no balanceados. Diferencia: " and the difference) and a document that
// became closed since it was read (kEntradaGenerada).
void GrabarDetalleCorreccion(db::Connection& c, const TablaCorreccion& t, const ClaveDocumento& k,
                             const QDate& fecha, const QList<LineaCorreccion>& lineas);
