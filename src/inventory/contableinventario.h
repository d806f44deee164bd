#pragma once

// Accounting lines of inventory documents (transacciones_inv_contable). Entries debit the stock
// account of each article's sub-line and credit the account of the document's debit/credit
// concept; exits are the mirror image. The entry, output, transfer, seizure and count documents
// all build them here.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "core/documents/documento.h"

namespace db {
class Connection;
}

struct DocumentoInventario {
    QString cia;
    QString loc;
    QString tdo;
    qint64 tri = 0;
};

// The account an article's stock is carried on, as every stock writer books its moves: the
// article's sub-line's inventory account (cat_inventario). UnirSublineaInventario("art") joins
// the sub-line, under the alias sbl, to a query whose article row is `art`;
// kCuentaInventarioOCompania is then that account, else the company's inventory account bound
// as :cat_inventario_cia (writers that price stock without an entry's concept fall back on it).
QString UnirSublineaInventario(const QString& articulo);
// The company's inventory account (cat_inventario of its accounting parameters); empty when none.
QString CuentaInventarioCompania(db::Connection& c, const QString& cia);
inline const QString kCuentaInventarioOCompania =
    QStringLiteral("coalesce(nullif(trim(sbl.cat_inventario), ''), :cat_inventario_cia)");

// Rewrites the document's accounting lines from its lines, in the company's currency: each
// line's net amount at the document's rate (mon_tasa; 1 when not above 0) to the cent, one line
// per stock account (kCuentaInventarioOCompania) with the sum of its lines, then the concept's
// line with the total, items from 1, any older item above the last deleted. A document without
// lines throws "No se puede generar el desglose contable.". Inside the caller's transaction.
void GenerarDetalleContableInventario(db::Connection& c, const DocumentoInventario& doc);

// One accounting line, before it is written under its item.
struct LineaContableInventario {
    QString cat_codigo;
    double debito = 0;
    double credito = 0;
};

// The accounting lines of a saved transfer: item 1 debits the transfer type's account with the
// document total, then one credit per inventory account (kCuentaInventarioOCompania of each
// line), in account order, each with the sum of its lines' net cost (lines without either
// account under an empty one). Empty when the document has no saved line. The caller writes
// them (a re-save drops any older item above the last).
QList<LineaContableInventario> DetalleContableTransferencia(db::Connection& c,
                                                            const DocumentoInventario& doc,
                                                            const QString& cuentaTipo,
                                                            double total);

// Appends lines to the document's accounting lines after its last item, at the date, with the
// reference, state "P". Inside the caller's transaction.
void AgregarLineasContablesInventario(db::Connection& c, const DocumentoInventario& doc,
                                      const QDate& fecha,
                                      const QList<LineaContableInventario>& lineas,
                                      const QString& referencia);

// Where the difference of an exit that took the last units of its stock row goes.
enum class ContrapartidaSalida {
    Concepto,       // the document's debit/credit concept's account (outputs)
    CostoArticulo,  // the article's sub-line cost account, else the company's cost of cash sales
    // The same, else the company's cost of credit sales: goods of a credit invoice, whose cost
    // went there.
    CostoArticuloCredito,
    // The company's cost of cash sales, or of credit sales, whatever the sub-line: goods of an
    // invoice whose lines book every cost there.
    CostoVentas,
    CostoVentasCredito,
    Tipo,  // the document type's account (a transfer's goods on the way)
};
// An exit that took the last units of its row took the row's whole value, which differs from
// what the document's lines book by `diferencia` (what left less what was booked, in base
// currency): appended after the document's accounting lines, a credit of it on the article's
// inventory account (kCuentaInventarioOCompania) and a debit on the counter-account (the other
// way round when negative), at the date and reference of its lines, so the stock account keeps
// no value without units. Nothing when the difference is under a cent, or when the document has
// no accounting lines and no date is given; with a date, a document that books nothing else (a
// delivery note, whose invoice booked the goods' cost) takes the two lines at that date. A concept
// or cost counter-account without account is refused with "Cuenta contable de costo de ventas."
// (the type's goes as the document's own lines have it). referencia, when given, replaces the
// lines' own (a purchase's unposting marks its lines apart; a note without lines names itself).
// Inside the caller's transaction.
void AgregarDiferenciaSalida(db::Connection& c, const DocumentoInventario& doc,
                             const QString& tpi_codigo, const QString& art_codigo,
                             ContrapartidaSalida contrapartida, double diferencia,
                             const QString& referencia = {}, const QDate& fecha = {});

// What AgregarDiferenciaSalida booked on the document, by reference: what left less what was
// booked (its first line's credit less debit, the article's inventory account), in base currency.
QHash<QString, double> DiferenciasSalidaAsentadas(db::Connection& c, const DocumentoInventario& doc);

// The document's accounting lines of the reference, in item order, as rows a save writes again
// (date, account, cost centre, debit, credit, reference, state).
QList<CamposFila> LineasContablesReferencia(db::Connection& c, const DocumentoInventario& doc,
                                            const QString& referencia);

// Copies the accounting lines of one document to another with debit and credit exchanged (a
// line with a debit becomes a credit of that amount, any other a debit of its credit), the same
// items and accounts, the date and reference given, no cost centre, state "P".
void CopiarDetalleContableInvertido(db::Connection& c, const DocumentoInventario& origen,
                                    const DocumentoInventario& destino, const QDate& fecha,
                                    const QString& referencia);
