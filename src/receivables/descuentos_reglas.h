#pragma once

// Discounts a supervisor authorises in advance on a customer's open instalments: on the
// instalment's amount and on its late charge. The receipt offers them when money is applied to
// that instalment (LeerDescuentoAutorizado); nothing here uses them up. Nothing here shows a
// window.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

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
inline const QString kProcesoCanceladoPor =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");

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
// granted nowhere. Refused (db::Error, nothing written) when the customer already has a
// discount row. Returns the rows written (0 for an amount not above 0).
int DistribuirDescuento(db::Connection& c, const QString& cia, const QString& loc,
                        const QString& clt, double monto);

// Rules of the grid bound to transacciones_cxc_descuento (filtered to company, location and
// customer): new-row values, the instalment check before a save (filling due date and balance
// from the instalment), the row number drawn inside the save, the process log.
void AplicarReglasDescuentos(db::TableDataset& t);
