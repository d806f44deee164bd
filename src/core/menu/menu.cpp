/*
 * Answers questions about the menu table returned by Items(): what kind of row an item is, which
 * form classes it may open and where it hangs in the menu. ClasesPosibles joins the table to the
 * selector variants, Ruta searches those lists for a class, and ConPantalla adds the path found to
 * a message. Nothing here opens a screen or changes the table.
 */
#include "core/menu/menu.h"

#include <QHash>

#include "core/menu/variantes.h"

namespace menu {

Tipo TipoDe(const Item& item) {
    switch (item.accion) {
        case Accion::Encabezado:
            return Tipo::Encabezado;
        case Accion::Separador:
            return Tipo::Separador;
        case Accion::SinAccion:
            return Tipo::SinAccion;
        default:
            return Tipo::Accion;
    }
}

// Each selector lists all its variants, whatever the company's settings would choose, so Ruta
// finds the invoice item for "TFProFacturas_mv" as well as for "TFProFacturas".
QStringList ClasesPosibles(const Item& item) {
    switch (item.accion) {
        case Accion::Abrir:
        case Accion::AbrirGuardado:
        case Accion::CrearDirecto:
            return {item.claseTexto()};
        case Accion::SelectorFactura:
            return VariantesFactura();
        case Accion::SelectorPreFactura:
            return VariantesPreFactura();
        case Accion::SelectorComisionVendedores:
            return VariantesComisionVendedores();
        case Accion::SelectorChequesNomina:
            return VariantesChequesNomina();
        case Accion::SelectorLiquidacion:
            return VariantesLiquidacion();
        case Accion::SelectorJornadaFiscal:
            return VariantesJornadaFiscal();
        case Accion::PuntoVenta:
            return {"TFProPuntoVenta"};
        default:
            return {};
    }
}

const Item* BuscarItem(const QString& nombre) {
    // Built once, on the first call. It keeps pointers into the vector of Items(), which must
    // therefore neither change nor move afterwards. If a name were repeated, the later row would
    // replace the earlier one.
    static const QHash<QString, const Item*> indice = [] {
        QHash<QString, const Item*> h;
        for (const Item& i : Items()) h.insert(i.nombreTexto(), &i);
        return h;
    }();
    return indice.value(nombre, nullptr);
}

namespace {

QString sinMarca(QString titulo) {
    const qsizetype i = titulo.indexOf('&');
    if (i >= 0) titulo.remove(i, 1);
    return titulo.trimmed();
}

// The path of the row at index i: its caption after those of the rows it hangs from (each row
// belongs to the nearest row above it with a lower level).
QString rutaDe(size_t i) {
    const auto& items = Items();
    QStringList partes{sinMarca(items[i].tituloTexto())};
    int nivel = items[i].nivel;
    // Walks upwards and takes a row only when its level is lower than the last one taken. With
    // levels 0, 1, 2, 1, 2 and i = 4, it takes rows 3 and 0 and skips 2 and 1. It stops at level
    // 0.
    for (size_t j = i; j-- > 0 && nivel > 0;) {
        if (items[j].nivel >= nivel) continue;
        nivel = items[j].nivel;
        partes.prepend(sinMarca(items[j].tituloTexto()));
    }
    return partes.join(" > ");
}

}  // namespace

QString Ruta(const QString& clase) {
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (ClasesPosibles(items[i]).contains(clase)) return rutaDe(i);
    return {};
}

QString ConPantalla(const QString& texto, const QString& clase) {
    const QString ruta = Ruta(clase);
    if (ruta.isEmpty()) return texto;
    // The refusal's own sentence is closed before the next one starts.
    const QString cierre = texto.endsWith('.') || texto.endsWith('!') ? QString() : QString(".");
    return texto + cierre + " Se define en «" + ruta + "».";
}

QString RutaItem(const QString& nombre) {
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].nombreTexto() == nombre) return rutaDe(i);
    return {};
}

}  // namespace menu
