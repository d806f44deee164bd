#pragma once

// Article labels: the command blocks the label printers receive for each label size, the cost
// written in letters of the company's key word, the workstation's label settings, and the data
// the label screens read.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/query.h"
#include "platform/devices/commandstream.h"

namespace db {
class Connection;
}

inline const QString kErrorArchivosEtiquetas =
    QStringLiteral("Error al leer uno de los siguientes archivos: puertocb.txt o headerlabel.txt.");
inline const QString kImpresionCancelada =
    QStringLiteral("Impresion cancelada debido al siguiente error: ");
inline const QString kProductoNoEncontrado =
    QStringLiteral("Producto no encontrado. Por favor, verifique y trate nuevamente.");

// The text with each digit replaced by a character of the key word: "0" the 10th, 1 to 9 that
// position; "." stays. A position beyond the key word gives nothing. Any other character throws
// db::Error (a negative cost cannot be coded).
QString CodificarCostoLetras(const QString& texto, const QString& palabraClave);

// Label sizes, in the order of the size choice.
enum TamanoEtiqueta {
    kPequenas = 0,
    kMedianas,
    kGrandes,
    kHorizontal,
    kDosYCuarto,
    kDosPorUno,
    kCostoComb,
    kGondola,
    kPequenasSinCB,
    kDosPorUnoPrecio,
    kGrafica,
    kDosYCuartoComb,
};
QStringList NombresTamanosEtiqueta();

// What the workstation's settings files say (puertocb.txt and headerlabel.txt of the
// installation folder), over the inventory parameter and the screen's defaults.
struct ConfiguracionEtiquetas {
    QString puerto = QStringLiteral("LPT1");
    QString salidaLabel;  // par_puerto_salida_label, or line 2 of puertocb.txt
    bool segundaLinea = true;
    QString header;
    int tamano = kGrandes;
    bool precio = false;
    bool sumarItbis = true;
    bool precioLetras = false;
    bool costo = true;
    bool error = false;  // a file could not be read whole; what was read stays
};
ConfiguracionEtiquetas LeerConfiguracionEtiquetas(const QString& parPuertoSalidaLabel);

// Options of one print.
struct OpcionesEtiqueta {
    int tamano = kGrandes;
    bool precio = false;
    bool precioLetras = false;
    bool costo = true;
    QString header;
    bool segundaLinea = true;
    QString simboloMoneda;  // the base currency as printed (SimboloMoneda), on the horizontal label's price
};

// One article's label data.
struct DatosEtiqueta {
    QString compania;
    QString descripcion;
    QString referencia;
    QString codigoBarra;
    QString codigo;
    double precio = 0;
    QString palabraClave;
    QString costoLetras;  // already coded; empty without a warehouse
    int cantidad = 1;
};

// The commands of one grid row for the size; empty for the graphic label. Throws db::Error when
// the price cannot be coded.
devices::CommandStream ComandosEtiqueta(const DatosEtiqueta& d, const OpcionesEtiqueta& o);

// The cost the label codes, as a whole number: the cost of the company's method ("U" last cost,
// "P" average, anything else 0), with the tax added when asked and the seller's markup when above
// zero, rounded to units at each step.
QString CostoEtiqueta(const QString& metodo, double ultimoCosto, double costoPromedio,
                      bool sumarItbis, double itbis, double markupVendedor);

// The product label's cost: the warehouse's last cost with the seller's markup, in general number
// form (no decimals when whole, "12.5" otherwise).
QString CostoEtiquetaProducto(double ultimoCosto, double markupVendedor);

// ---- Data ----

// The article of the current company and inventory type with its company name and phone and the
// key word; none when the code does not exist.
std::optional<db::Row> LeerArticuloEtiqueta(db::Connection& c, const QString& art_codigo);
// The article code for a code, bar code or serial number typed in a grid; empty when none.
QString ResolverCodigoArticulo(db::Connection& c, const QString& texto);
// Lines of the location's inventory transaction with their articles, by line number; the
// quantity in the article's unit.
struct LineaEtiqueta {
    int item = 0;
    db::Row articulo;
    double cantidad = 0;
};
QList<LineaEtiqueta> LineasDocumentoEtiquetas(db::Connection& c, const QString& tdo_codigo,
                                              qint64 numero);
// Articles in stock in the warehouse (any inventory type), optionally those whose description
// contains the text.
QList<db::Row> ArticulosAlmacenEtiquetas(db::Connection& c, const QString& alm_codigo,
                                         const QString& descripcion);
// The product label's data: company, key word, article and the warehouse's costs; none when the
// article has no stock row in the warehouse.
std::optional<db::Row> DatosEtiquetaProducto(db::Connection& c, const QString& art_codigo,
                                             const QString& alm_codigo);

// The completive label of one grid row, six lines with the dot-matrix controls.
devices::CommandStream EtiquetaCompletiva(const QString& alm_codigo, const QString& comentario,
                                          const QString& descripcionCompletivo,
                                          const QString& art_codigo,
                                          const QString& art_descripcion);

// ---- A print of the label screen ----

inline const QString kArticuloNoEncontradoEtiqueta =
    QStringLiteral("Artículo no encontrado. Por favor verifíque.!");

struct OpcionesImpresionEtiquetas {
    OpcionesEtiqueta etiqueta;
    bool sumarItbis = true;
    QString alm_codigo;  // empty: no cost on the labels
};

// The label data of a grid row: the article read again, its cost coded when the warehouse holds
// it. Throws Rechazo with kArticuloNoEncontradoEtiqueta for a code that no longer exists, and
// db::Error when the cost or price cannot be coded.
DatosEtiqueta DatosFilaEtiqueta(db::Connection& c, const QString& art_codigo, int cantidad,
                                const OpcionesImpresionEtiquetas& o);
