#pragma once

// The accounting lines of every module and the one rule of which of them a journal entry has
// already taken. A line is taken when its state is "G" or when its module's flag says so (the
// flag on the line itself, or on its document). Every generator summarises only free lines
// (neither taken nor annulled "R") and marks what it summarised through MarcarLineasTomadas;
// every correction and rebuild leaves a taken line alone. A module table joins the rule here
// when its module declares it.
//
// The auxiliary view viewdetalle_contable_auxiliar unites one branch per module table, each
// added by its module with RegistrarRamaDetalleAuxiliar.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/documents/documento.h"

namespace db {
class Connection;
class Query;
}
namespace schema {
class Registro;
}

// A document whose flag covers all of its lines.
struct DocumentoLineas {
    QString tabla;   // "facturas"
    QString numero;  // its number column, matched with the line's ("dev_codigo" = fac_codigo)
    QString marca;   // "fac_entrada_generada"
};

struct TablaLineasContables {
    QString tabla;
    QString estado;                     // the line's state column
    QString fecha;                      // the line's date column
    QStringList documento;              // the line's columns naming its document, the number last
    QString item;                       // the line's number within its document
    QString marcaLinea;                 // a flag on the line itself, or empty
    QList<DocumentoLineas> documentos;  // documents whose flag covers the line
};

// The module tables the rule knows, in the order of the journal groups.
const QList<TablaLineasContables>& TablasLineasContables();
// One of them by name; throws db::Error for a table the rule does not know.
const TablaLineasContables& TablaLineas(const QString& tabla);

// SQL condition, true when the line under the alias is in a journal entry.
QString CondicionLineaTomada(const QString& tabla, const QString& alias);
// Some line of the document (company, location, type and number) is in a journal entry.
bool DocumentoConLineaTomada(db::Connection& c, const QString& tabla, const ClaveDocumento& k);
// SQL condition, true when the line can still be summarised: not taken and not annulled.
QString CondicionLineaLibre(const QString& tabla, const QString& alias);

// Marks the lines (each key: the document columns then the item) as taken by the entry: state
// "G" with the journal code and number, and the line's flag. Then flags every document of them
// that has no free line left. Runs in the caller's transaction; a line that is no longer free
// (taken meanwhile by another generation) refuses the whole marking.
void MarcarLineasTomadas(db::Connection& c, const QString& tabla, const QList<QVariantList>& claves,
                         const QString& cdi_codigo, qint64 dig_codigo);

// The assignment that marks a line as taken by the entry (":cdi" and ":dig" left to bind).
QString AsignacionLineaTomada(const QString& tabla);

// Flags every document of the lines the entry took at the location (state "G" with its code and
// number) that has no free line left. Runs in the caller's transaction.
void MarcarDocumentosDeEntrada(db::Connection& c, const QString& tabla, const QString& loc_codigo,
                               const QString& cdi_codigo, qint64 dig_codigo);

// The line's debit and credit columns, as its module's branch of the auxiliary view names them.
QPair<QString, QString> ColumnasMontoLineas(const QString& tabla);

// Keys go to the engines in lists: one statement per list instead of one per row.
inline constexpr qsizetype kClavesPorSentencia = 250;

// The keys[desde, hasta) as one condition on the columns (db::Dialect::inTuples), each value
// bound on q as ":<prefijo><row>_<column>".
QString EnListaClaves(db::Query& q, const QStringList& columnas, const QList<QVariantList>& claves,
                      qsizetype desde, qsizetype hasta, const QString& prefijo);

inline const QString kLineasYaGeneradas = QStringLiteral(
    "Algunas lineas contables ya fueron generadas en otra entrada. Por favor busque de nuevo.");

// The view's branch of one module table: its lines with their document's state and concept.
struct EncabezadoRama {
    QString tabla;     // the document table
    QString numero;    // its number column, matched with the line's last document column
    QString estado;    // its state column
    QString concepto;  // its concept column, or empty
    // More of the join, where a document has several rows; "{h}" names the document's alias.
    QString unaFila;
};
struct RamaDetalleAuxiliar {
    QString modulo;  // one of modulo_contable
    QString tabla;   // a table of TablasLineasContables
    QString debito;
    QString credito;
    QList<EncabezadoRama> encabezados;  // the first one found gives state and concept
    QString caja;                       // the line's cash-desk column, or empty: the empty text
    QString tipo = QStringLiteral("tdo_codigo");  // the line's column of the view's tdo_codigo
    // The line's bank, account and bank-type columns, where its document is a bank's; empty:
    // null in the view.
    QString banco;
    QString cuenta;
    QString tipoBanco;
};
void RegistrarRamaDetalleAuxiliar(schema::Registro& r, const RamaDetalleAuxiliar& rama);
// The branch of a module table; throws db::Error for a table without one.
const RamaDetalleAuxiliar& RamaDeTabla(const QString& tabla);
// SQL condition on the table's line under the alias "l": its document is posted ('A') as the
// branch finds it, the first of the branch's documents holding a state giving it; a line
// without its document is not.
QString CondicionDocumentoPosteado(const QString& tabla);

// The module words of the view's modulo column.
namespace modulo_contable {
inline const QString kBancos = QStringLiteral("BCO");
inline const QString kCxp = QStringLiteral("CXP");
inline const QString kFacturacion = QStringLiteral("FAC");
inline const QString kCxc = QStringLiteral("CXC");
inline const QString kInventario = QStringLiteral("INV");
inline const QString kCaja = QStringLiteral("CAJ");
}  // namespace modulo_contable
