#pragma once

// The printed voucher of one bank transaction (repTransacciones): heading by type, company and
// location, bank, account, number, date, beneficiary, amount and concept, the payable documents
// it pays and its accounting lines, and three signature lines.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/row.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}

inline const QString kBcoFaltaNumeroCheque = QStringLiteral("Debe especificar un número de cheque.");
inline const QString kBcoTransaccionNoEncontrada =
    QStringLiteral("Transacciòn no encontrado. Por favor verifique.");

struct ComprobanteBanco {
    db::Row encabezado;  // transaction, bank, account, company and location
    bool encontrado = false;
    QList<db::Row> documentos;  // with balance_anterior
    QList<db::Row> contables;   // with cat_descripcion
};
ComprobanteBanco LeerComprobanteBanco(db::Connection& c, const QString& cia_codigo,
                                      const QString& loc_codigo, const QString& bat_tipo,
                                      const QString& ban_codigo, const QString& cta_numero,
                                      qint64 bat_numero);

// "TRANSFERENCIA", "DEPOSITO", "DEBITO"; "CREDITO" for any other type.
QString TituloTransaccionBanco(const QString& bat_tipo);

// The voucher: 8.5 x 5.5 in when the format code is exactly "0", else 8.5 x 11 in.
std::unique_ptr<report::Report> CrearReporteTransaccionBanco(const ComprobanteBanco& datos,
                                                             const QString& titulo,
                                                             const QString& formato);

// The print operation of the entry screen: checks bank and number (campo names the field that
// takes the focus), reads the account's format code as stored, and hands the voucher to
// presentar (the maximised preview when none is given). False when nothing was printed.
bool ImprimirTransaccionBanco(db::Connection& c, const QString& ban_codigo,
                              const QString& cta_numero, const QString& numero,
                              const QString& bat_tipo, QString* campo = nullptr,
                              const std::function<void(report::Report&)>& presentar = {});
