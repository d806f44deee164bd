#pragma once

// Posting of a pending sales invoice: its goods leave stock through an inventory transaction
// under the invoice's own key, its receivable documents are written, the projects and the credit
// application it names are closed, and the invoice, its lines and its accounting lines pass to
// state "A". The caller holds the transaction and commits it, or rolls it back on any exception:
// a refusal leaves rows written before it inside that transaction only.
//
// Refusals throw a RechazoProceso (the stock engine's ErrorMovimiento among them) whose text is
// the message for the user.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "invoicing/encabezado_reglas.h"

namespace db {
class Connection;
}
struct GrabacionFactura;
struct PosteoPreparado;
struct LecturasPosteo;

inline const QString kSinCobradorDefecto = QStringLiteral(
    "Debe definir un cobrador por defecto. En los parámetros de cuentas por cobrar.");
inline const QString kNoSePuedeActualizar = QStringLiteral("No se puede actualizar el registro.");
inline const QString kComprobanteNoEncontrado = QStringLiteral("Comprobante Fiscal no encontrado.");

// What a posting decided that the working context keeps afterwards.
struct ResultadoPosteoFactura {
    bool tresD = false;  // receivables owned by an external company
    QString ciaDueno;    // owner of the customer's instalments
    QString locDueno;
    QString cltDueno;
    bool controlarExistencia = false;
    QStringList avisos;  // messages for the user that did not stop the posting
};

// What the posting of an invoice reads from the company's set-up, checked before a sale is saved
// so that a saved sale never stays pending for want of it: the default collector, the payment
// condition and the NCF class the sale names (blank: none). The message for the user, empty when
// the posting can run. With autorizar, whether the document type tdo_codigo asks for an
// authorisation before it is posted (tdo_autorizar) is read in the same statement; with
// creditoFiscal, the NCF class's tax-credit flag (ncf_ind_credito_fiscal, upper case, blank when
// the class is not found), as pvta::CreditoFiscalClase reads it.
QString FaltaParaPostearFactura(db::Connection& c, const QString& cpa_codigo,
                                const QString& ncf_codigo, const QString& tdo_codigo = {},
                                bool* autorizar = nullptr, QString* creditoFiscal = nullptr);

// Posts the invoice (working company and location, type, number) on the connection, reading the
// working context but never writing it, so postings may run on several connections at once.
// Only a pending invoice is taken: it is re-read under a lock, and an invoice already posted,
// annulled, missing or without lines is refused with kNoSePuedeActualizar.
ResultadoPosteoFactura PostearFactura(db::Connection& c, const QString& tdo_codigo,
                                      qint64 fac_codigo);

// The reference under which the posting books, on the invoice's inventory transaction, what the
// goods of its line `item` took out of stock beyond what the line books (a row's last units take
// its whole worth): the unposting gives that back with the goods.
QString ReferenciaDiferenciaFactura(const QString& tdo_codigo, qint64 fac_codigo, qint64 item);

// The receivable amount the posting of the invoice writes and the customer whose rows carry it:
// the receivable amount of a credit type, for the customer's reference customer when it has one;
// nothing (monto 0, no customer) for any other type or a missing invoice.
struct CargoCliente {
    QString clt;
    double monto = 0;
};
CargoCliente CargoClienteFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo);

// The posting of the screens: PostearFactura, then the receivable owner and the stock control
// flag go into the working context (gb_ind_tres_d, gs_cia_codigo_externa, gs_loc_codigo_externa,
// gs_clt_codigo_externo, gb_controlar_existencia_pos) and the notices are shown.
void ActualizarFactura(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo);
// What ActualizarFactura does after the posting: the working context and the notices.
void AplicarPosteoFactura(const ResultadoPosteoFactura& r);

// A sale posted as it is saved: the posting runs inside the save's transaction and commits with
// it (one flush of the disk for both). For a new invoice, what the posting reads and checks is
// read, and its goods leave stock, before the number is drawn, from the header and lines the
// save is about to write; once the number is drawn only the posting's rows that carry it follow
// the save's, sent without waiting for their answers, and the commit. A sale whose posting also
// writes receivable documents, and a re-saved one, is posted from its stored rows once it is
// written. What the posting prepared before the number reads travels with the save's accounts'
// read, and its stock exit with the statement that draws the number. A refused posting leaves
// the sale saved and pending, the refusal's text in `rechazo` (empty when it had none): one
// refused before the number writes nothing of the posting; one the stock refuses has the save
// rolled back and made again without it. A failure of the posting's numbered writes fails the
// save. Read once the save returned true; one PosteoAlGrabar per save.
struct PosteoAlGrabar {
    bool posteada = false;
    std::optional<QString> rechazo;
    ResultadoPosteoFactura resultado;
    std::shared_ptr<PosteoPreparado> preparado;  // the posting prepared before the number
    std::shared_ptr<LecturasPosteo> lecturas;    // its reads, sent with the accounts'
};
// Sets g so that its save posts the invoice it writes, telling p.
void PostearAlGrabar(GrabacionFactura& g, PosteoAlGrabar& p);
