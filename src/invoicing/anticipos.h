#pragma once

// Advances a customer paid before the invoice (receivable credit documents with an open balance)
// applied to an invoice. The invoice form lists them in its advances grid; the save checks them
// again inside its transaction, since another workstation may have applied the same advance.

#include <QList>
#include <QString>

#include "invoicing/factura.h"

inline const QString kFaltaTipoAnticipo = QStringLiteral("Debe tipo de documento.");
inline const QString kFaltaNumeroAnticipo = QStringLiteral("Debe tipo de numero de documento.");
inline const QString kFaltaMontoAnticipo = QStringLiteral("Debe especificar un monto.");
inline const QString kLocalidadAnticipoNoEncontrada = QStringLiteral("Localidad no encontrada.");
inline const QString kTipoNoEsAnticipo =
    QStringLiteral("Este tipo de documento no es de tipo anticipo.");
inline const QString kFaltaTipoParaNumero = QStringLiteral("Debe especificar un tipo.");
inline const QString kAnticipoNoExiste = QStringLiteral("Este documento no existe.");
inline const QString kAnticipoDeOtroCliente =
    QStringLiteral("Este documento no pertenece al cliente seleccionado en la factura.");
inline const QString kAnticipoNoActualizado = QStringLiteral("Este documento no esta actualizado.");
inline const QString kAnticipoSinBalance =
    QStringLiteral("Este documento no tiene balance pendiente por aplicar.");
inline const QString kMontoAnticipoNoValido = QStringLiteral("Monto no valido.");
inline const QString kAnticipoMayorQueBalance =
    QStringLiteral("Este monto no puede ser mayor que el balance pendiente del documento.");
inline const QString kAnticiposMayorQueFactura = QStringLiteral(
    "STOP!!! El monto del inicial y el anticipo no pueden ser mayor que el monto restante de la "
    "factura.");

// An advance is a credit document of the invoicing kind: tdo_tipo "FT" and tdo_debito_credito
// "C". Debit invoices also carry balances and must never be taken for money the customer paid.
bool EsTipoAnticipo(const db::Row& tipoDocumento);
// The same for a document type of the working company by its code; throws Rechazo with
// kTipoNoEsAnticipo when it is no advance type or does not exist.
void VerificarTipoAnticipo(db::Connection& c, const QString& tdo_codigo);

// The open balance of an advance document of the customer in the working company, read in the
// order the grid checks it; a refusal throws Rechazo with its text (no document, another
// customer's, not posted, nothing left).
double BalanceAnticipo(db::Connection& c, const QString& loc_codigo, const QString& tdo_codigo,
                       qint64 cxc_codigo, const QString& clt_codigo);

// The amount applied from one row: empty when accepted, else the message.
QString ValidarMontoAnticipo(double monto, double balance);

// Sum of the amounts of the rows, to the cent.
double TotalAnticipos(const QList<factura::AnticipoAplicado>& filas);

// Check at save time, inside the caller's transaction: each document must be of an advance
// type (a debt of the customer is never money he paid) and is read again; the amounts applied
// to it over all rows (one document may be listed twice), plus what other invoices not yet
// posted hold of it, may not pass its balance; together the rows may not pass the invoice's net. `factura` is the invoice being saved (number 0 when new), whose own earlier
// rows do not count against it. Throws Rechazo with the message.
void VerificarAnticiposAplicados(db::Connection& c, const QList<factura::AnticipoAplicado>& filas,
                                 const QString& clt_codigo, double netoFactura,
                                 const factura::Clave& factura);

// Whether the customer has advance documents with an open balance at the location, which
// enables the invoice's advances button.
bool HayAnticiposCliente(db::Connection& c, const QString& loc_codigo, const QString& clt_codigo);
