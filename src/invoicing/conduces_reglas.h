#pragma once

// Delivery notes ("conduces"): the stock they issue and the dispatch stages of their lines. A
// note is written under the company's delivery-note type (TipoConduces) at the working
// location; its inventory transaction shares its company, location, type and number. Nothing
// here opens a transaction: the calling screen holds one and rolls it back on any exception.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QHash>
#include <QString>
#include <optional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kConversionesNoDefinidas =
    QStringLiteral("No ha definido las conversiones de unidades de medidas.");

// The company's delivery-note type, as the invoicing parameters store it now ("Conduce",
// par_tdo_codigo_conduces); empty when none is set. Every reading of the notes' type goes
// through here, so a check and the writing that follows it never see two different types.
QString TipoConduces(db::Connection& c);

// Where the goods of an invoice leave stock, from the company's invoicing parameters.
struct ModoConduces {
    bool informativo = false;  // par_conduce_informativo "S": notes move no stock
    bool alFacturar = false;   // PAR_SF_CONDUCE "S": every line counts as delivered at save
    // Whether the invoice posting leaves a line flagged for delivery by note to the note; in the
    // other two modes posting issues every line.
    bool notasMuevenExistencia() const { return !informativo && !alFacturar; }
};
ModoConduces LeerModoConduces(db::Connection& c);

// Issues from stock the lines of note con_numero whose article keeps stock, when the note's type
// moves stock: one inventory transaction with a line per note line in article order,
// quantities in the article's base unit, and the stock of each line lowered through the stock
// routine, which refuses what the stock does not cover when the company controls it. Returns the
// number of lines issued. In the modes where notes move no stock nothing is written, so the
// goods an invoice posting already issued never leave twice. Refusals throw ErrorMovimiento.
// A line with a value in valores (by con_item, in pesos to the cent: the share of its invoice
// line's booked cost) leaves its row at that value through the stock engine when the row holds
// its units; one that takes the row's last units takes the row's whole value, the difference
// booked on the note's accounting lines (AgregarDiferenciaSalida, against the cost account its
// invoice booked the goods' cost on: the company's of cash or of credit sales by the invoice's
// kind when its stored lines follow the invoice form's rule, else the sub-line's where it names
// one), and one worth more than a row that keeps units leaves at the
// row's average, the difference booked alike. Other lines leave by quantity, at no cost.
// asientaDiferencia false (an invoice that booked no accounting lines): no difference is booked.
int AfectaInventario(db::Connection& c, qint64 con_numero, const QHash<int, double>& valores = {},
                     bool asientaDiferencia = true);

enum class EtapaConduce { Iniciado = 1, Enviado = 2, Entregado = 3 };

// A stage stamp for the lines of one note (company and location of the working context).
struct SelloConduce {
    qint64 numero = 0;
    EtapaConduce etapa = EtapaConduce::Iniciado;
    QString usuario;
    QDateTime ahora;  // the stamp of initiated and sent, and of earlier stages stamped on the way
    // Delivery only: date and time as the user entered them, and who received the goods.
    QDate fechaEntrega;
    QString horaEntrega;
    QString entregadoA;
    QString direccion;  // where the goods were received; empty leaves it as it is
    // The note's comment, rewritten by the initiation and sending screens.
    std::optional<QString> comentario;
    // Transport medium and driver chosen at this stage; empty leaves them as they are.
    QString mtr;
    QString cho;
    int item = 0;  // one line of the note; 0: every line
};

// Stamps the stage on the note's lines that have not reached it yet, and every earlier stage
// still "N" on those lines with the same user and the current date and time: stages only go
// from "N" to "S". Returns the lines stamped.
int SellarEtapaConduce(db::Connection& c, const SelloConduce& s);

// The lines of note con_numero at the working location that have not reached the stage, with
// the names viewconduces gives them, in line order.
QList<db::Row> LineasConduceSinEtapa(db::Connection& c, qint64 con_numero, EtapaConduce etapa);
