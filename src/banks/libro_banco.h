#pragma once

// The bank book: the transactions of an account in a date range (every state but rejected),
// from the book balance of the last reconciliation ended before the range, each moving the
// running balance up or down by the company's debit effect. The movements between that
// reconciliation and the range carry its balance to the range's start.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

struct LineaLibroBanco {
    QDate fecha;
    QString bat_tipo;
    qint64 bat_numero = 0;
    QString beneficiario;
    double debito = 0;
    double credito = 0;
    double balance = 0;  // after the line
};

struct LibroBanco {
    QString ban_codigo;
    QString ban_descripcion;
    QString cta_numero;
    double balanceInicial = 0;
    QList<LineaLibroBanco> lineas;
};

// Whether the type raises the book balance ("Debito" column) under the debit effect ("A": deposits
// and debit notes; otherwise deposits and credit notes); the other types lower it.
bool SumaEnLibroBanco(const QString& bat_tipo, const QString& efectoDebito);

// The book of the working company's account; desde invalid: no lower bound. porFecha orders by
// date, type and number, otherwise by type and number.
LibroBanco LeerLibroBanco(db::Connection& c, const QString& ban_codigo, const QString& cta_numero,
                          const QDate& desde, const QDate& hasta, bool porFecha);
// The same with each line handed to porLinea as it is read instead of kept (lineas stays empty).
LibroBanco LeerLibroBanco(db::Connection& c, const QString& ban_codigo, const QString& cta_numero,
                          const QDate& desde, const QDate& hasta, bool porFecha,
                          const std::function<void(const LineaLibroBanco&)>& porLinea);
