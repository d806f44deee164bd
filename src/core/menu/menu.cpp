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
    static const QHash<QString, const Item*> indice = [] {
        QHash<QString, const Item*> h;
        for (const Item& i : Items()) h.insert(i.nombreTexto(), &i);
        return h;
    }();
    return indice.value(nombre, nullptr);
}

}  // namespace menu
