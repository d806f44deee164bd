#pragma once

// Rules of the document-type screens: the kinds offered, the plain-language selector of each
// module screen and its mapping to the stored kind and flags (both ways), the module lists,
// the defaults of new types and parameter rows, the "type has documents" checks and the rows of
// the document-types listing.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/db/row.h"
#include "platform/report/data.h"

namespace db {
class Connection;
}

// The four module screens that define document types.
enum class ModuloDocumentos { InventarioCompras, FacturacionVentas, CuentasCobrar, CuentasPagar };

// The stored kind and flags of a type that the module screens read and write.
struct ClaseTipoDocumento {
    QString tdo_tipo;
    QString tdo_debito_credito;
    QString tdo_entrada_salida;
    QString tdo_afecta_cxc;
    QString tdo_afecta_cxp;
};

// Reads the five columns through the accessor (trimmed, upper case; null reads as empty).
ClaseTipoDocumento LeerClaseTipo(const std::function<QVariant(const QString&)>& valor);

// One entry of a module screen's selector and what it stands for. An empty flag is written as
// null ("moves no stock").
struct EntradaTipoDocumento {
    QString texto;
    QString tdo_tipo;
    QString tdo_debito_credito;
    QString tdo_entrada_salida;
    QString tdo_afecta_cxc;
};

using ValoresColumnas = QList<QPair<QString, QVariant>>;

// The nineteen kinds of the general screen, "RM - Requisicion" ... "SS - Solicitud Servicio".
const QStringList& EntradasTiposGenerales();

// The selector entries of a module screen, in the order shown.
const QList<EntradaTipoDocumento>& EntradasSelector(ModuloDocumentos m);

// The selector entry of a stored type (-1 when the kind matches no entry).
int EntradaDeTipo(ModuloDocumentos m, const ClaseTipoDocumento& t);

// Whether the module screen lists the type.
bool TipoEnModulo(ModuloDocumentos m, const ClaseTipoDocumento& t);

// What posting a type from the module screen writes for the chosen entry: the kind, the flags
// the selector implies and the flags the module fixes.
ValoresColumnas ValoresAlGrabar(ModuloDocumentos m, const EntradaTipoDocumento& e);

// Whether writing the entry would change the stored row (choosing the entry a row already has
// leaves it unchanged).
bool EntradaCambiaTipo(ModuloDocumentos m, const EntradaTipoDocumento& e,
                       const ClaseTipoDocumento& actual);

// tdo_afecta_cxp of an inventory and purchases type: purchases and purchase returns only.
QString AfectaCxpInventario(const QString& tdo_tipo);

// Values of a new type: the general screen's and each module screen's.
ValoresColumnas ValoresNuevoTipoGeneral();
ValoresColumnas ValoresNuevoTipo(ModuloDocumentos m);

// Name the module screen leaves in gs_forma_activa.
QString FormaActivaModulo(ModuloDocumentos m);

// ---- Codes and documents ----

// Whether the company already has a type with that code.
bool ExisteTipoDocumento(db::Connection& c, const QString& cia_codigo, const QString& tdo_codigo);

// A document table and the column holding its document type.
struct TablaDocumentos {
    QString tabla;
    QString columna;
};

// The tables the module screen looks in before a type of that kind is edited.
QList<TablaDocumentos> TablasDocumentosModulo(ModuloDocumentos m, const QString& tdo_tipo);
// Every document table of the system that refers to a type.
const QList<TablaDocumentos>& TablasDocumentosTodas();

// Whether one of the tables holds a document of the type. Tables not in this database yet
// (their subsystem is not installed), or still without the type column, hold none. Only tables
// of the fixed lists above pass.
bool TipoTieneDocumentos(db::Connection& c, const QString& cia_codigo, const QString& tdo_codigo,
                         const QList<TablaDocumentos>& tablas);

// What a module screen says before a type with documents is edited or deleted.
struct MensajesMovimientos {
    QString editar;
    bool editarRechaza = false;  // the edit is refused, not only warned about
    QString borrar;
};
MensajesMovimientos MensajesMovimientosModulo(ModuloDocumentos m);
// Refusal of the general screen.
QString MensajeBorrarTipoConMovimientos();
// A new type whose code the company already has.
QString MensajeCodigoTipoExiste();

// Refuses (throws Rechazo) deleting a type that has documents in any table of the system.
void VerificarBorradoTipoDocumento(db::Connection& c, const QString& cia_codigo,
                                   const QString& tdo_codigo, const QString& mensaje);

// ---- Names shown beside codes ----

// Description of the company's cost/expense class; empty when none (found reports it).
QString DescripcionClaseCostoGasto(db::Connection& c, const QString& cia_codigo,
                                   const QString& ccg_codigo, bool* encontrada = nullptr);

// Codes of every location of the company, for the counters grid.
QStringList CodigosLocalidades(db::Connection& c, const QString& cia_codigo);

// Gives the type a counter at every location of the company that has none, at 0, so its first
// document takes 1: a type made on a screen can be used at once. Returns how many were made.
int CrearSecuenciasTipoDocumento(db::Connection& c, const QString& cia_codigo,
                                 const QString& tdo_codigo);

// ---- Parameter rows ----

// Values of a new receivables parameter row.
ValoresColumnas ValoresNuevosParametrosCxc();
// What posting a receivables parameter row from the screen forces.
ValoresColumnas ValoresAlGrabarParametrosCxc();

// ---- Listing ----

enum class OrdenListadoTipos { Codigo, Descripcion, Tipo };

// The company's types (one when the code, trimmed, is not blank), in the chosen order: the
// code, name and kind the listing prints, each row kept as it is read.
report::Data ListadoTiposDocumentos(db::Connection& c, const QString& cia_codigo,
                                    const QString& tdo_codigo, OrdenListadoTipos orden);
