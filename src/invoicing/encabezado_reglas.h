#pragma once

// The checks an invoice header makes as its fields are left: document type, customer, payment
// condition, cash desk, currency, NCF type and date. Each refusal is a Rechazo with the text the
// user sees; the screen puts the focus back on the field. Company and location are the working
// ones (gs_cia_codigo, gs_loc_codigo).

#include <QString>
#include <functional>
#include <optional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

inline const QString kNoEsTipoFactura = QStringLiteral("Este documento debe ser tipo factura.!");
inline const QString kTipoNoValido = QStringLiteral("STOP!!! Tipo de documento no válido!!!");
inline const QString kCondicionNoValida = QStringLiteral("Condicion de pago no valida.");
inline const QString kFechaNoValida = QStringLiteral("Fecha no válida.!");
inline const QString kClienteNoEncontrado =
    QStringLiteral("Cliente no encontrado. Por favor verifique.");
inline const QString kAnticipoOtroCliente =
    QStringLiteral("STOP!!! El anticipo aplicado es diferente de este cliente. Antes de "
                   "continuar, debe borrar el anticipo seleccionado.");
inline const QString kClienteDefectoCredito =
    QStringLiteral("STOP!!! No puede usar este cliente en una factura a crédito!!!");
inline const QString kClienteIncompleto =
    QStringLiteral("Este cliente no esta completo. Por favor, revise y trate nuevamente!!!");
inline const QString kClienteStatus =
    QStringLiteral("STOP!!! NO PUEDE SELECCIONAR ESTE CLIENTE DEBITO A SU STATUS: ");
inline const QString kFacturasPendientes =
    QStringLiteral("STOP!!! Este cliente tiene facturas pendientes en esta localidad.");
inline const QString kCajaNoEncontrada = QStringLiteral("Caja no encontrada.");
inline const QString kCajaNoAbierta = QStringLiteral("Esta caja no esta abierta.");
inline const QString kMonedaNoExiste = QStringLiteral("Esta moneda no existe.");
inline const QString kNcfNoEncontrado =
    QStringLiteral("Tipo de comprobante fiscal con encontrado.");
inline const QString kCondicionNoEncontrada = QStringLiteral("Condición no encontrada.");
inline const QString kVendedorNoEncontrado =
    QStringLiteral("Vendedor no encontrado. Por favor verifique.");

// The document type of an invoice as the header uses it.
struct TipoFactura {
    bool existe = false;
    QString tdo_codigo;
    QString descripcion;
    QString tdo_tipo;
    QString tdo_debito_credito;
    bool credito = false;                        // tdo_afecta_cxc "S"
    QString afectaExistencia;                    // Tdo_afecta_existencia as stored
    bool indNcf = false;                         // tdo_ind_ncf "S"
    bool afectaCosto = false;                    // tdo_afecta_costo "S"
    bool afectaPagares = false;                  // tdo_afecta_pagares "S": financing plan
    bool modificarFecha = false;                 // tdo_modificar_fecha "S"
    bool requiereScr = false;                    // tdo_requiere_scr "S"
    bool presentarDesglose = false;              // tdo_presentar_desglose "S"
    QString ncf_codigo;
    QString autorizar;                           // tdo_autorizar
};

// The type of the working company; existe false when there is none.
TipoFactura LeerTipoFactura(db::Connection& c, const QString& tdo_codigo);
// A sales invoice type: kind "FT", debit. Throws the refusal otherwise.
void VerificarTipoFactura(const TipoFactura& t);
// Credit types take conditions with credit days, cash types conditions without.
void VerificarCondicionTipo(bool credito, int cpa_dias);

// dd/mm/yyyy as typed; a blank date passes.
void VerificarFechaFactura(const QString& texto);

// Which company types refuse a new invoice to a customer with an invoice still pending at the
// location (the location's default customer never is). The first is the value-initialised one.
enum class FacturasPendientes : int {
    SalvoFerreteria,  // every company type but "FERRETERIA"
    Nunca,
    SoloFerreteria,  // only "FERRETERIA"
};

// What the header knows when the customer field is left.
struct ContextoCliente {
    QString clt_codigo;
    QString fac_codigo;           // the number field as typed (blank: new invoice)
    QString tdo_codigo;           // the type field as typed
    bool tipoCredito = false;     // the type's tdo_afecta_cxc "S"
    bool locIndicador = false;    // loc_indicador "S": credit-customer checks apply
    QString clienteDefecto;       // the location's cash customer (par_clt_codigo)
    QString tipoEmpresa;          // gs_cia_tipo_empresa
    QString clienteAnterior;      // code last entered
    bool hayAnticiposAplicados = false;
    bool incompletoTodoTipo = false;   // incomplete customers refused whatever the company type
    FacturasPendientes facturasPendientes = FacturasPendientes::SalvoFerreteria;
};

// The customer as the invoice takes it.
struct ClienteFactura {
    db::Row fila;                 // the clientes row; empty when not found
    QString nombre;               // first and last names
    QString relacionado;          // cgr_indicador_relacionado of the customer's group
    QString ncfCliente;           // the customer's own ncf_codigo
    QString ncfTipoCliente;       // ncf_codigo of the customer's type
    bool anticiposDisponibles = false;
};

// The customer as the invoice takes it, without any check (a recalled invoice); an empty row when
// there is none.
ClienteFactura LeerClienteFactura(db::Connection& c, const QString& clt_codigo);

// The customer checks in the order the header makes them. Fills out as it goes, so a refused
// customer still shows its name; throws the refusal. A code not found throws
// kClienteNoEncontrado.
void VerificarClienteFactura(db::Connection& c, const ContextoCliente& k, ClienteFactura& out);

// The customer has references, guarantors and job records in the working company.
bool ClienteCompleto(db::Connection& c, const QString& clt_codigo);
// Number of the first pending invoice of the customer in the working company and location.
std::optional<qint64> FacturaPendienteCliente(db::Connection& c, const QString& clt_codigo);
// The customer has advances (open credit documents of kind "FT") at the working location.
bool HayAnticiposDisponibles(db::Connection& c, const QString& clt_codigo);

// The payment condition row; throws kCondicionNoEncontrada when there is none.
db::Row LeerCondicionPago(db::Connection& c, const QString& cpa_codigo);

// The cash desk of the working location; throws when missing, or closed on a new invoice.
// Returns its shift.
QString VerificarCaja(db::Connection& c, const QString& caj_codigo, bool facturaNueva);

// Throws kMonedaNoExiste for an unknown currency.
void VerificarMoneda(db::Connection& c, const QString& mon_codigo);
// The rate a document in the currency starts with, at the document's date (dd/mm/yyyy): the
// currency must exist (kMonedaNoExiste); the company's own converts to itself at 1 with no rate
// to look up; any other takes its conversion to the base currency.
double TasaMonedaDocumento(db::Connection& c, const QString& mon_codigo, const QString& fecha);

// The NCF type's credit-fiscal mark (ncf_ind_credito_fiscal); throws kNcfNoEncontrado for a code
// that does not exist. A blank type is accepted without a mark.
QString VerificarTipoNcf(db::Connection& c, const QString& ncf_codigo);

// The conversion label of an invoice in another currency: "US$: 1,234.56"; empty in the base
// currency or without a rate above 0.
QString TextoConversion(const QString& mon_codigo, const QString& monedaBase, double neto,
                        double tasa);

// The identity or tax number typed for a walk-in buyer: blank passes; otherwise 9 or 11 digits
// once the dashes and blanks are out, or a passport (throws kRncNoValido). With the taxpayer
// register at hand a number is looked up there: consultar answers whether it is registered and
// gives the name.
struct CedulaContado {
    enum Estado { Aceptada, Registrada, NoRegistrada };
    Estado estado = Aceptada;
    QString nombre;  // registered name
};
CedulaContado VerificarCedulaContado(
    const QString& numero, bool registroDisponible,
    const std::function<bool(const QString& numero, QString* nombre)>& consultar);
inline const QString kPreguntaRncNoEncontrado =
    QStringLiteral("RNC no encontrado en DGII. Desea continuar de todos modos?");
