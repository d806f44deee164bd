#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The main menu as data: one row per item in menu order. The component names are stored by the
// option groups of the menu rights, so they are part of the database's contents and never change.
namespace menu {

enum class Accion {
    Encabezado,     // opens a submenu
    Separador,      // separator line
    SinAccion,      // an item without a handler
    Abrir,          // the opener with one class
    AbrirGuardado,  // the opener, refused while another screen is marked active
    CrearDirecto,   // a new window every time, without the opener
    SelectorFactura,
    SelectorPreFactura,
    SelectorComisionVendedores,
    SelectorChequesNomina,
    SelectorLiquidacion,
    SelectorJornadaFiscal,
    PuntoVenta,
    CerrarActivo,
};

// Working-context values an item sets just before it opens its screen.
enum class Preajuste {
    Ninguno,
    ModoFacturas,       // gs_modo_fac_dev = "F"
    ModoDevoluciones,   // gs_modo_fac_dev = "D"
    CuadreDesdeMenu,    // gs_modo_cuadre empty
    DevolucionInicial,  // gs_tdo_codigo_doc = the invoicing parameter tdo_devolucion_inicial
};

enum class Tipo { Accion, Encabezado, Separador, SinAccion };

struct Item {
    int nivel;           // 0 for the top-level items
    const char* nombre;  // component name (object name of the QAction/QMenu)
    const char* titulo;  // caption, "-" for separators
    Accion accion;
    const char* clase;  // form class for Abrir, AbrirGuardado and CrearDirecto; null otherwise
    Preajuste preajuste = Preajuste::Ninguno;

    QString nombreTexto() const { return QString::fromUtf8(nombre); }
    QString tituloTexto() const { return QString::fromUtf8(titulo); }
    QString claseTexto() const { return clase ? QString::fromLatin1(clase) : QString(); }
};

// Every item of the main menu, in menu order.
const std::vector<Item>& Items();

Tipo TipoDe(const Item& item);

// The form classes the item may open (every variant of a selector); empty for items that open
// no screen. The item is usable when at least one of them is registered.
QStringList ClasesPosibles(const Item& item);

// The item by component name (case-sensitive, as the option groups compare it); null when absent.
const Item* BuscarItem(const QString& nombre);

// The captions from the menu bar down to the first item that opens the form class, joined by
// " > " and without their access-key marks ("Parametrización > Cobradores"); empty when no item
// opens it. Messages name with it the screen where a missing master is made.
QString Ruta(const QString& clase);
// The same for an item by component name.
QString RutaItem(const QString& nombre);
// A refusal caused by a missing master, followed by the screen where it is made:
// "Debe especificar una Linea. Se define en «Inventario y Compras > ... > Lineas y Sub Lineas»."
// The text alone when no menu item opens the class.
QString ConPantalla(const QString& texto, const QString& clase);

}  // namespace menu
