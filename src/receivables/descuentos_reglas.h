#pragma once

// Discounts a supervisor authorises in advance on a customer's open instalments: on the
// instalment's amount and on its late charge. The receipt offers them when money is applied to
// that instalment (LeerDescuentoAutorizado). A grant serves one receipt: the receipt save marks
// it used (UsarDescuentosRecibo) and annulling that receipt gives it back
// (DevolverDescuentosRecibo). Nothing here shows a window.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/context/errores.h"

namespace db {
class Connection;
class TableDataset;
}  // namespace db

inline const QString kFaltaClienteDescuento = QStringLiteral("Debe especificar un cliente.");
inline const QString kClienteSinBalance =
    QStringLiteral("Este cliente no tiene balance pendiente en esta localidad.");
inline const QString kFacturaSinBalance =
    QStringLiteral("Factura no encontrada o no tiene balance pendiente.");
inline const QString kDescuentoYaAplicado = QStringLiteral(
    "Este descuento no puede ser aplicado debido a que ya hay un descuento aplicado.");
inline const QString kPreguntaDistribuir =
    QStringLiteral("Desea distribuir este descuento de forma automática?");

// One open instalment of an invoice document.
struct CuotaDescuento {
    QString tdo;
    qint64 cxc = 0;
    QString pag;
    QDate vence;
    double balance = 0;
};

// The customer's open invoice instalments (debit, balance above 0) in the location, by
// document number and item.
QList<CuotaDescuento> CuotasAbiertasDescuento(db::Connection& c, const QString& cia,
                                              const QString& loc, const QString& clt);

// The customer's instalment with a balance: of the document when pag is blank (its first row),
// else that instalment. None when it does not exist or is paid off.
std::optional<CuotaDescuento> BuscarCuotaDescuento(db::Connection& c, const QString& cia,
                                                   const QString& loc, const QString& clt,
                                                   const QString& tdo, qint64 cxc,
                                                   const QString& pag);

// Next row number of the customer's discounts in the location: 0 for the first.
int SiguienteItemDescuento(db::Connection& c, const QString& cia, const QString& loc,
                           const QString& clt);

// Spreads `monto` over the customer's open instalments in order, each getting at most its
// balance, in one transaction with a process-log row per grant; what exceeds the whole debt is
// granted nowhere. Refused (db::Error, nothing written) when the customer already has a grant
// no receipt has used. Returns the rows written (0 for an amount not above 0).
int DistribuirDescuento(db::Connection& c, const QString& cia, const QString& loc,
                        const QString& clt, double monto);

// The grant's date as stored ("dd/mm/yyyy"); rows written before in the "yyyy-mm-dd" form are
// read as well. Invalid for any other text.
QDate FechaDescuento(const QString& texto);

// Checks the instalment of the grid's row in hand (its type and number; with conPagare its
// instalment code too) and fills its due date and balance. Throws db::Error
// kFacturaSinBalance when it does not exist or is paid off; does nothing for a number not above 0.
void LlenarCuotaDescuento(db::TableDataset& d, bool conPagare);

// An instalment a receipt took a discount on.
struct CuotaRecibo {
    QString tdo;
    qint64 cxc = 0;
    QString pag;  // blank: the document's first grant
};
// Inside the receipt's save: the grants receipt (tdo, cxc) held from an earlier save are given
// back, then the first grant still free of each instalment in `cuotas` (customer clt) is marked
// used by it.
void UsarDescuentosRecibo(db::Connection& c, const QString& cia, const QString& loc,
                          const QString& clt, const QString& tdo, qint64 cxc,
                          const QList<CuotaRecibo>& cuotas);
// The grants receipt (tdo, cxc) used become free again; for the annulment of the receipt,
// inside its transaction.
void DevolverDescuentosRecibo(db::Connection& c, const QString& cia, const QString& loc,
                              const QString& tdo, qint64 cxc);

// Rules of the grid bound to transacciones_cxc_descuento (filtered to company, location and
// customer): new-row values, the instalment check before a save (filling due date and balance
// from the instalment), the row number drawn inside the save, the process log of grants and of
// deletions.
void AplicarReglasDescuentos(db::TableDataset& t);
