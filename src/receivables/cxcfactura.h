#pragma once

// The receivable side of a posted sales invoice: the customer's instalments and initial-payment
// rows in transacciones_cxc, the documents that settle an initial payment and the advances
// applied to the invoice, the settled document of a cash sale, the debit notes of pending
// advances, and the customers' running balances brought to their open rows (core/saldoscliente.h).
// Called by the invoice posting inside its transaction; opens none of its own. Refusals throw
// RechazoProceso with the user's message.

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// The invoice's financing plan (facturas_desglose); all zero or empty when it has none.
struct PlanFinanciamiento {
    QString cxc_tdo_codigo;  // the initial-payment document
    qint64 cxc_codigo = 0;
    double anticipo = 0;
    double inicial = 0;
    double inicialNoPagado = 0;
    double completivo = 0;
    double restante = 0;
    int cuotas = 0;  // fac_cuotas + fac_gracia
    double montoCuotas = 0;
    QDate vencePrimeraCuota;
    QDate venceInicialNoPagado;
    QDate venceCompletivo;
    int diaPago = 0;
    double capital = 0;  // of each instalment
    double interes = 0;
    // Plans that split their instalments into capital and interest: the interest all of them
    // carry, spread in proportion to the instalments (PartesCuotas).
    std::optional<double> interesTotal;
};

// What the receivable documents of one invoice are made from. The working company and location
// own every row except the customer's debt, which belongs to the receivable owner.
struct CxcFactura {
    QString tdo;  // the invoice
    qint64 fac = 0;
    QDate fecha;
    QString clt;  // receivable customer (the customer's reference customer when it has one)
    QString caj;
    QString ven;
    QString mon;
    double tasa = 1;
    double neto = 0;
    double monto = 0;           // receivable amount
    bool afectaCxc = false;     // tdo_afecta_cxc "S": a credit invoice
    bool contadoEnCxc = false;  // tdo_afecta_cxc "N" and PAR_DESGLOZAR_UNM "S"
    bool financiada = false;    // tdo_afecta_pagares "S"
    QString tdoIniciales;       // Par_tdo_iniciales
    QString cob;                // default collector
    QString tdoNc;
    QString tdoNd;
    int cpaDias = 0;
    QString ciaDueno;
    QString locDueno;
    PlanFinanciamiento plan;
};

// Messages of the refusals.
inline const QString kFaltaInicial =
    QStringLiteral("Error al insertar inicial. Falta el tipo doc. o el numero.");
inline const QString kFaltaCreditoAnticipo =
    QStringLiteral("Error al insertar credito por anticipo. Falta el tipo doc. o el numero.");
inline const QString kSinAnticipos =
    QStringLiteral("Error buscando los anticipos aplicado a la factura.");
inline const QString kFaltaDebitoAnticipo =
    QStringLiteral("Error al insertar debito por anticipo. Falta el tipo doc. o el numero.");

// Writes the invoice's receivable documents (see the header comment).
void EscribirCxcFactura(db::Connection& c, const CxcFactura& f);

// Due date of the instalment after one due on `vence`: cpa_dias days later without a payment
// day, the next day for a one-day condition, otherwise the payment day of the following month
// (no later than the 28th in February and the 30th in months of 30 days).
QDate SiguienteVencimiento(const QDate& vence, int diaPago, int cpaDias);

// Instalment code of the k-th instalment written as item cxc_item: k with zeros on the left to
// two digits, to three once the item runs past 99.
QString CodigoCuota(int k, int cxc_item);
