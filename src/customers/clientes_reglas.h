#pragma once

// Rules of the customers: numbering of codes, defaults of a new customer (the table's and
// default_cliente.ini's), rights, the identity checks between customers, the state a status
// gives, the save and delete steps, the item numbers of the child rows and the three
// classification masters. Nothing here shows a window; the screens call these.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/usuarios_reglas.h"
#include "platform/db/row.h"
#include "platform/db/tabledataset.h"

namespace db {
class Connection;
}

// Refusals and messages of the customer master.
inline const QString kNoCreaCliente = QStringLiteral("Usted no puede crear un cliente.");
inline const QString kNoModificaCliente = QStringLiteral("Usted no puede modificar un cliente.");
inline const QString kNoBorraCliente = QStringLiteral("Usted no puede borrar un cliente.");
inline const QString kSinModoSecuenciaClientes =
    QStringLiteral("Debe definir el tipo de secuencia para los clientes.");
inline const QString kFaltaTipoCliente = QStringLiteral("Debe especificar un tipo de cliente.");
inline const QString kFaltaCobrador = QStringLiteral("Debe especificar un cobrador.");
inline const QString kFaltaVendedor = QStringLiteral("Debe especificar un vendedor.");
inline const QString kFaltaStatus = QStringLiteral("Debe especificar un Status.");
inline const QString kFaltaCedula = QStringLiteral("Debe especificar una cédula.");
inline const QString kFaltaCodigoCliente = QStringLiteral("Debe especificar un código de cliente.");
inline const QString kClienteNoBorrable = QStringLiteral("Este cliente no puede ser borrado.");
inline const QString kRncAsignado = QStringLiteral("Este RNC esta asignado al cliente No.: ");
inline const QString kCedulaAsignada = QStringLiteral("Esta CEDULA esta asignado al cliente No.: ");
inline const QString kCedulaDeConyuge =
    QStringLiteral("Esta cedula esta asignada al esposo(a) del cliente No.: ");
inline const QString kCedulaDeConyugeFin = QStringLiteral(". Desea continuar de todos modos ?");
inline const QString kUnCodeudor = QStringLiteral("Este cliente ya tiene un codeudor.");
inline const QString kUnConyuge = QStringLiteral("Este cliente ya tiene un cónyuge.");
inline const QString kFaltaCuentaPrimaTipo = QStringLiteral(
    "Debe especificar una cuenta contable de prima. Si la empresa no utiliza conversión "
    "de monedas, indique la misma cuenta especificada en el campo [Cuenta Contable].");

// The conditions a status may have, in the order the grid lists them.
inline const QStringList kCondicionesStatus = {"Activo", "Credito Suspendido", "Legal", "Inactivo"};

// The company's numbering mode (gs_cia_secuencia_clt): "A" automatic, "C" the identity number,
// any other letter typed codes, blank none.
QString ModoSecuenciaClientes();

// The user's three customer rights: the user's columns, none when the user row is missing,
// all when nobody is logged in.
using DerechosCliente = DerechosMaestro;
DerechosCliente LeerDerechosCliente(db::Connection& c, const QString& usr_codigo);

// The code a new customer is shown with in automatic mode: the counter "CLT" plus one, read
// without taking it.
qint64 ProximoCodigoCliente(db::Connection& c);

// The state a status condition gives: its first letter, upper case ("A", "C", "L", "I"); blank
// for a blank condition.
QString EstadoDeCondicion(const QString& condicion);
// The state the company's status gives a customer; blank when the status does not exist.
QString EstadoDeStatus(db::Connection& c, const QString& stc_codigo);

// Another customer of the company (not clt_codigo) with that RNC or identity number; blank
// when none. Blank numbers match nothing.
QString ClienteConRnc(db::Connection& c, const QString& rnc, const QString& clt_codigo);
QString ClienteConCedula(db::Connection& c, const QString& cedula, const QString& clt_codigo);
// The customer (not clt_codigo) whose spouse has that identity number; blank when none.
QString ClienteConConyugeCedula(db::Connection& c, const QString& cedula,
                                const QString& clt_codigo);

// The customer's id_cliente; a customer stored without one (by an import or an older
// workstation) is given one now, in a transaction of its own, so its documents are its own.
qint64 AsegurarIdCliente(db::Connection& c, const QString& clt_codigo);

// Whether any receivable transaction of the company names the customer.
bool ClienteTieneTransacciones(db::Connection& c, const QString& clt_codigo);

// The customer of the company; an empty row when none.
db::Row LeerCliente(db::Connection& c, const QString& clt_codigo);

// Highest item of the customer in the child table plus 1 (1 when none); the table is one of
// referencias_clientes, referencia_comercial_cliente (rcl_codigo) or clientes_trabajos
// (tra_codigo).
int SiguienteItemCliente(db::Connection& c, const QString& tabla, const QString& cia_codigo,
                         const QString& clt_codigo);

// Everything the customer dataset does besides storing the row: field kinds, defaults of a new
// customer, rights, the save checks (required codes, identity numbers, state from the status),
// the code and id_cliente drawn inside the save, the process log and the delete check.
struct OpcionesCliente {
    DerechosCliente derechos;
    // The numbering mode, re-read by the screen when it is activated.
    std::function<QString()> modo;
};
void AplicarReglasCliente(db::TableDataset& t, const OpcionesCliente& o);

// The child datasets of the customer master (details of the customer dataset): field kinds,
// state 'A', and the item number for the numbered ones, taken when the row is begun and again
// inside the save.
void AplicarReglasHijoCliente(db::TableDataset& t);

// Descriptions of the codes a customer row names, by column (loc_codigo, pro_codigo,
// sec_codigo, tcl_codigo, ven_codigo, cob_codigo, cgr_codigo, ver_codigo, cpa_codigo,
// stc_codigo, clt_referencia); empty where the code is blank or unknown. Shows nothing.
QHash<QString, QString> DescripcionesCliente(db::Connection& c, const db::Row& cliente);

// Countries by description, for the drop-down list: (code, description).
QList<QPair<QString, QString>> ListaPaises(db::Connection& c);
// A database without countries gets "DO", "República Dominicana", in the company's currency.
void AsegurarPaisPredeterminado(db::Connection& c);

// What the customer sheet prints: the customer with its company, location, collector and
// sector, and its child rows (each list may be empty: its section prints blank).
inline const QString kHojaSinCliente = QStringLiteral("Cliente no encontrado.!");
struct HojaCliente {
    db::Row cliente;  // empty when the customer does not exist
    db::Row compania;
    db::Row localidad;
    QString cobrador;  // "(" + code + ") " + name
    QString sector;    // "NO ENCONTRADO" when the lookup gives nothing
    QList<db::Row> trabajos;
    QList<db::Row> referencias;
    QList<db::Row> comerciales;
    db::Row fiador;   // the first guarantor; empty when none
    db::Row conyuge;  // empty when none
};
HojaCliente LeerHojaCliente(db::Connection& c, const QString& clt_codigo);
// "Propia" for a housing code beginning with "P", else "Alquilada".
QString TextoCasa(const QString& codigo);

// Field kinds, defaults and checks of tipos_clientes, clientes_grupos and status_clientes, for
// AplicarReglasMaestro; called once with the schema.
void RegistrarReglasClientes();
