#pragma once

// Common functions that guard documents and read a few shared values: existence checks against
// saving or posting a document twice, fiscal receipt numbers and supplier invoices used before,
// the fiscal-printer equivalences, the card-terminal settings, the cash drawer, the taxpayer
// register, a user's digital signature, taxable payroll income, received quantities of purchase
// orders, and the access checks of restricted document types and locations.
//
// The company is gs_cia_codigo and the location gs_loc_codigo unless passed. Database errors
// propagate as db::Error. A Rechazo with an empty text means the caller stops without a message.

#include <QString>
#include <optional>

#include "platform/db/row.h"

namespace db {
class Connection;
}

// A whole number written as text (document numbers travel as text between screens); throws
// db::Error when the text holds none.
qint64 EnteroDeTexto(const QString& texto);

// Whether the document exists. fila, when given, receives the invoice row (the printed delivery
// note reads the customer columns from it).
bool ExisteFactura(const QString& cia_codigo, const QString& loc_codigo, const QString& tdo_codigo,
                   const QString& numero, db::Row* fila = nullptr);
bool ExisteTransaccionCxc(const QString& cia_codigo, const QString& loc_codigo,
                          const QString& tdo_codigo, const QString& numero);
bool ExisteTransaccionInv(const QString& cia_codigo, const QString& loc_codigo,
                          const QString& tdo_codigo, const QString& numero);

// Whether the fiscal receipt number was already used in tabla.columna of the company; with
// soloLocalidadesFiscales only rows of locations that print fiscal or non-fiscal receipts count.
// Only the pairs (facturas, fac_ncf) and (desembolsos_caja, dec_ncf) are accepted.
bool ExisteNCFUtilizado(const QString& cia_codigo, const QString& ncf, const QString& tabla,
                        const QString& columna, bool soloLocalidadesFiscales);
bool ExisteNCFUtilizado(db::Connection& c, const QString& cia_codigo, const QString& ncf,
                        const QString& tabla, const QString& columna,
                        bool soloLocalidadesFiscales);

// Whether another active document of the supplier carries the same invoice reference (at the
// current location) or the same fiscal receipt number (at any location). numero is the document
// being edited (0 for a new one), which never finds itself. fila receives the row found.
bool ExisteFacturaSuplidor(const QString& sup_codigo, const QString& tdo_codigo,
                           const QString& referencia, qint64 numero, const QString& ncf,
                           db::Row* fila = nullptr);

// Extension codes of the fiscal printer for the receipt type, copy count and referenced type
// of the current company: with a blank reference the first row of the type and copy count,
// otherwise the row with exactly that reference; nothing when no row applies.
struct EquivalenciaImpresionFiscal {
    int chr1 = -1;
    int chr2 = -1;
};
std::optional<EquivalenciaImpresionFiscal> ObtenerEquivalenciaImpresionFiscal(
    db::Connection& c, const QString& ncf_codigo, int copias,
    const QString& ncf_codigo_referencia);
// The same, setting gi_chr1 and gi_chr2 (-1 when no row applies) for the forms that read them.
bool ObtenerEquivalenciaImpresionFiscal(const QString& ncf_codigo, int copias,
                                        const QString& ncf_codigo_referencia);

// Reads files/verifon.ini of the base folder into gs_verifon, gs_terminal_id,
// gb_imprimir_ticket, gb_imprimir_copia and gb_acepta_devoluciones.
void LeerConfiguracionVerifon();

// Sends the drawer-kick command to the port ("COM1", "LPT1", a device path or a file, as the
// platform's port output maps it); throws db::Error when it cannot be written.
void AbrirGavetaDinero(const QString& puerto);

// Whether the identification (dashes ignored) is in the taxpayer register. Callers ask only
// when gb_dgii_disponible; fila receives the row (the registered name is in "descripcion").
bool ConsultarRNCDGII(const QString& identificacion, db::Row* fila = nullptr);

// Saves the user's signature picture to a private temporary file and returns its path (empty
// when the user has none). The file is removed with LiberarFirmaDigitalUsuario, or at the end of
// the program at the latest.
QString ObtenerFirmaDigitalUsuario(const QString& usr_codigo);
void LiberarFirmaDigitalUsuario(const QString& ruta);

// Taxable income of normal payroll lines of the employee of the current company whose period
// starts between the two dates ("dd/mm/yyyy").
double SumarIngresosISREmpleado(const QString& emp_codigo, const QString& fechaInicio,
                                const QString& fechaFin);

// Adds the received quantity (text "#0.00", below 0 to give it back) to the purchase order:
// all of it to the line dti_item when one is named (in that line's unit), otherwise over the
// order's lines of the article in item order, each up to what it still expects and the last
// taking any excess, a quantity given back leaving the last lines first; stamps the reception
// date on the lines reached when one is given. The lines are locked; runs inside the caller's
// save.
// Returns what each line got, (dti_item, thousandths), for the caller to keep and give back.
QList<QPair<int, qint64>> ActualizarCantidadRecibidaOrden(const QString& tdo_codigo,
                                                          qint64 tri_codigo,
                                                          const QString& art_codigo,
                                                          const QString& cantidad,
                                                          const QString& fechaRecepcion,
                                                          int dti_item = 0);

// Whether the user may use the document type (only restricted types need a grant). A type that
// does not exist stops the caller silently (Rechazo with empty text).
bool ValidarTipoDocumentoUsuario(const QString& tdo_codigo, const QString& usr_codigo);

// Whether the logged-in user may work in the location; true when nobody is logged in. On false
// the message "Usted no tiene acceso a esta localidad." has been shown and the screen puts the
// focus back on its location field.
bool ValidarAccesoLocalidad(const QString& loc_codigo);
