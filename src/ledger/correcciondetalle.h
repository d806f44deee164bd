#pragma once

// Correction of a document's accounting lines before they are summarised into a journal entry:
// read them with their account names, and store what the accountant corrected as items 1..n
// (rows without an account left out), surplus lines deleted, every line pending again. A
// document any of whose lines is already in an entry is closed for correction.

#include <QDate>
#include <QList>
#include <QString>

#include "core/documents/documento.h"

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
    // The first line's date; without lines the document's own, so lines added to it are dated
    // as it is. Invalid when the document does not exist.
    QDate fecha;
    bool cerrado = false;  // a line is already in a journal entry
    QList<LineaCorreccion> lineas;
};

// A table of the documents whose lines are corrected: its number and date columns, and the
// column ordering a document's rows when it has several (the first row speaks for it).
struct DocumentoCorreccion {
    QString tabla;
    QString numero;
    QString fecha;
    QString orden;
};

// The accounting table and its document number column ("facturas_detalle_contable",
// "fac_codigo"; "transacciones_inv_contable", "tri_codigo"; "transacciones_cxc_contable",
// "cxc_codigo"), and the document tables, in the order they are looked in.
struct TablaCorreccion {
    QString tabla;
    QString numero;
    QList<DocumentoCorreccion> documentos;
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
