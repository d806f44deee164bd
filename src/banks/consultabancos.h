#pragma once

// The inquiry of bank transactions: the transactions of one account of the working company, of
// every location and state, by type, supplier, beneficiary text and dates.

#include <QDate>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

inline const QString kBcoConsultaFaltaBanco = QStringLiteral("Debe especificar un Banco.");
inline const QString kBcoConsultaFaltaCuenta =
    QStringLiteral("Debe especificar una Cuenta de Banco.");

struct CriteriosConsultaBancos {
    QString bat_tipo;      // blank: every type
    QString ban_codigo;
    QString cta_numero;
    QString sup_codigo;    // blank: any
    QString beneficiario;  // found anywhere in the beneficiary; blank: any
    QString fechaDesde;    // dd/mm/yyyy as typed; blank: no bound
    QString fechaHasta;
};

struct TransaccionConsultada {
    QString bat_tipo;
    QString ban_codigo;
    QString cta_numero;
    qint64 bat_numero = 0;
    QDate fecha;
    QString beneficiario;
    double monto = 0;
    QString concepto;
};

// Ordered by bank, type and number. Throws RechazoCampoBanco for a blank bank or account, and
// Rechazo for a date that cannot be read; the criteria are bound, never pasted.
QList<TransaccionConsultada> ConsultarTransaccionesBanco(db::Connection& c,
                                                         const CriteriosConsultaBancos& k);
