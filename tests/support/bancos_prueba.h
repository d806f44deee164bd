#pragma once

// Test data of the bank subsystem: a bank with one account and its counters, the bank and
// accounting parameters, a supplier whose type carries a payable account, and stored bank
// transactions with their document and accounting lines.
//
//   prueba::banco(c(), {.dpt = 4});
//   prueba::suplidorConTipo(c(), "S1", "2101");
//   prueba::transaccionBanco(c(), {.tipo = "DPT", .numero = 5});

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace prueba {

// A bank "B1" with account "100" (ledger account "1101"), its counters as given. A counter
// below 0 is left null.
struct BancoPrueba {
    QString ban = "B1";
    QString cta = "100";
    QString descripcionCuenta = "CUENTA OPERATIVA";
    QString secuencia;  // ban_ind_secuencia_f
    qint64 formularioBanco = 0;
    qint64 formularioCuenta = 0;
    qint64 chk = 0, dpt = 0, deb = 0, cre = 0, tra = -1;
    QString cat = "1101";
    QString catPrima = "1102";
    QString loc;  // blank: any location
    QString mon = "RD$";
    QString formato = "1";
    QString cia = "01";
};
void banco(db::Connection& c, const BancoPrueba& b);

// The company's bank parameters and the accounting ones the bank screens read.
struct ParametrosBancoPrueba {
    QString validarNeto = "N";
    QString efectoDebito = "D";
    QString catEfectivo = "1001";
    QString catDescuento = "4105";
    QString catDiferencia = "4201";
    QString cia = "01";
};
void parametrosBanco(db::Connection& c, const ParametrosBancoPrueba& p);

// A detail account of the chart (made when missing).
void cuentaContable(db::Connection& c, const QString& cat, const QString& cia = "01");

// A supplier of type "TS" whose type carries the ledger account.
void suplidorConTipo(db::Connection& c, const QString& sup, const QString& catTipo,
                     const QString& cia = "01");

// A stored bank transaction with its document and accounting lines.
struct DocumentoBancoPrueba {
    QString tdo = "CO";
    qint64 cxp = 1;
    QString pag;
    double monto = 0;
    double descuento = 0;
    QVariant balance;  // null stays null
    QString referencia;
};
struct LineaBancoPrueba {
    QString cat;
    double debito = 0;
    double credito = 0;
    QString estado = "P";
};
struct TransaccionBancoPrueba {
    QString tipo = "TRA";
    qint64 numero = 1;
    QString ban = "B1";
    QString cta = "100";
    QString sup;
    QString beneficiario = "BENEFICIARIO";
    double monto = 0;
    QString concepto;
    QString estado = "P";
    QString entradaGenerada = "N";
    QDate fecha = QDate(2026, 3, 15);
    QList<DocumentoBancoPrueba> documentos;
    QList<LineaBancoPrueba> lineas;
    QString cia = "01";
    QString loc = "01";
};
void transaccionBanco(db::Connection& c, const TransaccionBancoPrueba& t);

}  // namespace prueba
