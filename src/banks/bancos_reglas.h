#pragma once

// Banks and their accounts: the transaction-number and check-form counters, and the master
// rules of the bank tables (defaults of new rows, codes in use). Every routine here works inside
// the caller's transaction, so a save that rolls back gives back what it drew.

#include <QString>
#include <optional>

namespace db {
class Connection;
}

// Transaction types.
inline const QString kBatCheque = QStringLiteral("CHK");
inline const QString kBatDeposito = QStringLiteral("DPT");
inline const QString kBatDebito = QStringLiteral("DEB");
inline const QString kBatCredito = QStringLiteral("CRE");
inline const QString kBatTransferencia = QStringLiteral("TRA");

// The counter column of bancos_cuentas a type draws from ("cta_tra_numero" for "TRA"); empty
// for an unknown type.
QString ColumnaContadorBanco(const QString& bat_tipo);

// Raises the type's counter of the account and reads it back, again while a transaction of the
// account and type already holds the number. A null counter counts as 0. Throws Rechazo when
// the account or the type does not exist.
qint64 SiguienteNumeroTransaccionBanco(db::Connection& c, const QString& cia_codigo,
                                       const QString& ban_codigo, const QString& cta_numero,
                                       const QString& bat_tipo);

// The check-form number proposed for a new transaction: the bank's last form number + 1 when
// the bank numbers its forms ("B"), the account's + 1 when each account does ("C"), none
// otherwise. Reads only.
std::optional<qint64> ProponerNumeroFormulario(db::Connection& c, const QString& cia_codigo,
                                               const QString& ban_codigo,
                                               const QString& cta_numero);

// Draws the next check-form number at save time: raises the counter the bank names and reads it
// back, so two saves at once never share a form. None when the bank numbers no forms. With
// cuentaPorDefecto every bank not numbering per bank ("B") numbers per account (the approval of
// check requests); none then only when the bank or the account does not exist.
std::optional<qint64> TomarNumeroFormulario(db::Connection& c, const QString& cia_codigo,
                                            const QString& ban_codigo, const QString& cta_numero,
                                            bool cuentaPorDefecto = false);

// Defaults of new banks and accounts and the tables that name a bank, an account or a ledger
// account of these tables; called once with the schema.
void RegistrarReglasBancos();
