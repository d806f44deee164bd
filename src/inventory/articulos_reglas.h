#pragma once

// Rules of the article master: numbering, defaults, description, bar code, prices and margins,
// status changes, copies and deletion. The screen gathers input and calls these; nothing here
// shows a window, so every rule can be run and tested without one. Company and inventory type
// are those of the working context (gs_cia_codigo, gs_tpi_codigo).

#include <QList>
#include <QPair>
#include <QString>

#include "core/usuarios_reglas.h"
#include "platform/db/tabledataset.h"

namespace db {
class Connection;
}

// Refusals and messages of the article master.
inline const QString kNoCreaArticulo = QStringLiteral("Usted no puede crear un articulo.");
// %1 the code the article was saved with, %2 the one it showed before the save.
inline const QString kCodigoArticuloRenumerado = QStringLiteral(
    "El artículo se grabó con el código %1, no %2: los artículos de la compañía se numeran con "
    "la secuencia automática (\"Secuencia Artículos\" en \"Parametrización > Inventario y "
    "Compras\").");
inline const QString kNoModificaArticulo = QStringLiteral("Usted no puede modificar un articulo.");
inline const QString kNoBorraArticulo = QStringLiteral("Usted no puede borrar un articulo.");
inline const QString kSinModoSecuencia =
    QStringLiteral("Debe definir el tipo de secuencia para los artículos.!");
inline const QString kFaltaLinea = QStringLiteral("Debe especificar una Linea.");
inline const QString kFaltaSubLinea = QStringLiteral("Debe especificar una Sub-Linea.");
inline const QString kErrorBusqueda = QStringLiteral("Error.!");
inline const QString kCuentaArticuloNoEncontrada =
    QStringLiteral("Cuenta no encontrada en el catalogo.");
inline const QString kCodigoBarraExiste =
    QStringLiteral("Este codigo de barra ya existe. Articulo: ");
inline const QString kArticuloConMovimientos = QStringLiteral(
    "Este artículo tiene movimientos en inventario y no puede ser eliminado. Por favor verifíque.!");
inline const QString kAccionNoPermitida =
    QStringLiteral("STOP!!! Acción no permitida en esta pantalla.");
inline const QString kArticuloCopiaExiste =
    QStringLiteral("Este producto ya existe. Por favor, revise el código y trate nuevamente!!!");
inline const QString kArticuloCopiado = QStringLiteral("Producto copiado satisfactoriamente!!!");
inline const QString kCopiaFallida =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: El producto no pudo ser copiado.");
inline const QString kStopExistencia =
    QStringLiteral("STOP!!! Hay almacenes con existencia de este producto.");
inline const QString kStopFacturas =
    QStringLiteral("STOP!!! Hay facturas pendientes de actualizar para este producto.");
inline const QString kStopDevoluciones =
    QStringLiteral("STOP!!! Hay Devoluciones pendientes de actualizar para este producto.");
inline const QString kStopTransacciones = QStringLiteral(
    "STOP!!! Hay transacciones de inventario pendientes de actualizar para este producto.");

// ---- Settings of the screen ----

// The company's numbering mode of articles (par_secuencia_articulos): "A" automatic, anything
// else manual, empty when not set.
QString ModoSecuenciaArticulos(db::Connection& c);

// The user's three article rights: the user's columns, "N" when the user row is missing, all
// allowed when nobody is logged in.
using DerechosArticulo = DerechosMaestro;
DerechosArticulo LeerDerechosArticulo(db::Connection& c, const QString& usr_codigo);

// The code a new article is shown with under automatic numbering: the company's counter "ART"
// plus one, read without taking it (1 when the counter is missing; the first save makes it).
qint64 ProximoCodigoArticulo(db::Connection& c);

// ---- Calculations ----

// The description of an article saved with none: sub-line, brand and model when the screen's
// "Auto completar descripción" is ticked, else line, sub-line and brand; the parts trimmed,
// the empty ones left out, joined by one blank.
QString ComponerDescripcion(const QString& linea, const QString& sublinea, const QString& marca,
                            const QString& modelo, bool autoCompletar);

// The retail price from the cost: c = cost × (1 + margin on cost / 100); with a sales margin
// above 0 and c above 0 the price is c × (1 + margin / 100), else the current price stays.
double DerivarPrecio(double costo, double markupCosto, double markup, double precioActual);

// Margins a new or edited article takes from its sub-line's seller markup s, when its own sales
// margin is not above 0: s > 0 gives the margin s; s ≥ 5 also gives both minimum margins s − 5.
struct MargenesArticulo {
    bool markup = false;  // whether art_markup changes
    bool minimos = false;  // whether the two minimum margins change
    double valorMarkup = 0;
    double valorMinimo = 0;
};
MargenesArticulo MargenesDesdeSubLinea(double markupActual, double markupSubLinea);

// The price entry of a unit: the unit's description + " (" + price "#,0.00" + ")".
QString DescripcionPrecioUnidad(const QString& descripcionUnidad, double precio);

// ---- Units of measure ----

// Base units held by one unit: unm_cantidad of the conversion from unidad to base; 1 when both
// are the same unit; 0 when no conversion exists (the caller refuses the line).
double FactorConversion(db::Connection& c, const QString& unidad, const QString& base);
// A quantity in the unit, in base units: the quantity typed times the unit's factor, to the four
// decimals stock and movement quantities keep. Worked once per line; the movement row keeps it,
// so an undoing moves exactly what the posting moved. A cost per unit, per base unit.
double CantidadEnBase(double cantidad, double factor);
double CostoEnBase(double costo, double factor);

// ---- Checks and lookups ----

// Another article of the company and inventory type with that bar code (empty when none).
QString ArticuloConCodigoBarra(db::Connection& c, const QString& codigoBarra,
                               const QString& art_codigo);
// Throws "Este codigo de barra ya existe. Articulo: " + the other article's code.
void ValidarCodigoBarra(db::Connection& c, const QString& codigoBarra, const QString& art_codigo);

// Lines of inventory transactions of the company for the article: any state (movimientos), or
// leaving out the annulled ones (haymovimientos, which locks "Control Existencia").
bool TieneMovimientos(db::Connection& c, const QString& art_codigo);
bool HayMovimientos(db::Connection& c, const QString& art_codigo);

// The article of the current company and inventory type; an empty row when none.
db::Row LeerArticulo(db::Connection& c, const QString& art_codigo);
bool ExisteArticuloEnCompania(db::Connection& c, const QString& art_codigo);  // any type

// Descriptions of an article's classification codes (empty where the code is blank or unknown).
struct DescripcionesArticulo {
    QString unidad, linea, sublinea, marca, modelo;
};
DescripcionesArticulo LeerDescripciones(db::Connection& c, const db::Row& articulo);
DescripcionesArticulo LeerDescripciones(db::Connection& c, const QString& unm_codigo,
                                        const QString& lin_codigo, const QString& sbl_codigo,
                                        const QString& mar_codigo, const QString& mod_codigo);

// The checks before inactivating (new state "I"); each refusal throws its "STOP!!!" message.
void ValidarInactivacion(db::Connection& c, const QString& art_codigo);

// ---- Whole operations (each one transaction) ----

// Deletes the article and its rows (unit prices, components, serials and stock rows of its type;
// offers and customer prices when no article of that code is left in the company). Refused when
// the article has inventory movements. Unit conversions are shared and stay.
void BorrarDependientesArticulo(db::Connection& c, const QString& tpi_codigo,
                                const QString& art_codigo);
void ValidarBorradoArticulo(db::Connection& c, const QString& art_codigo);

// Copies the article row (every column but art_id) under the new code, in its own transaction.
// Throws kArticuloCopiaExiste when the code exists in the company (any type); any failure
// leaves nothing written.
void CopiarArticulo(db::Connection& c, const QString& tpi_codigo, const QString& art_codigo,
                    const QString& nuevo);

// Writes the article of the current company (by code, any type) into every other company with
// the same values: a company's row of that code (the one of the same type, else the first) is
// overwritten, else one is added. Every column but art_id and the company is copied. One
// transaction: either every company gets the copy or none does. Returns how many companies.
int CopiarArticuloEmpresas(db::Connection& c, const QString& art_codigo);

// ---- Multi-company articles ----

inline const QString kFaltaDescripcion =
    QStringLiteral("Debe digitar una descripción. Por favor verifíque.!");

// The installation-wide counter of article codes (secuencia_multiempresa, row "ART"): the next
// code, read without taking it, and the one a save takes (the row is started when missing).
qint64 ProximoCodigoMultiempresa(db::Connection& c);
qint64 SiguienteCodigoMultiempresa(db::Connection& c);

// The classification key art_codigo_master: line, sub-line, brand, category, type and size
// joined without separators, blanks left out.
QString CodigoMaster(const QString& lin, const QString& sbl, const QString& mar,
                     const QString& car, const QString& tip, const QString& tam);

// Everything the article dataset does besides storing the row: field kinds, defaults of a new
// article (the table's, default_articulo.ini's, the company's inventory account), the rights,
// the save steps (price, description, required line and sub-line, bar code, classification
// lookups, the counter drawn inside the save), the process log and deletion.
struct OpcionesArticulo {
    DerechosArticulo derechos;
    // The numbering mode, re-read by the screen at each activation.
    std::function<QString()> modo;
    // Whether "Auto completar descripción" is ticked.
    std::function<bool()> autoCompletar;
    // The code a new article is shown with and the one its save draws under automatic
    // numbering; unset: the company's counter "ART".
    std::function<qint64(db::Connection&)> proximoCodigo;
    std::function<qint64(db::Connection&)> tomarCodigo;
    // The multi-company screen: no defaults file, no composed description (an empty one is
    // refused), the classification key recomputed, and the article written into every other
    // company inside the save's transaction, so a failed copy leaves no company changed.
    bool multiempresa = false;
};
void AplicarReglasArticulo(db::TableDataset& t, const OpcionesArticulo& o);

// The process-log row of a status change (the button's caption as the action).
void RegistrarCambioEstadoArticulo(const QString& boton, const QString& art_codigo);
