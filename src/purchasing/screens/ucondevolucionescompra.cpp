/*
 * Adapts the receptions inquiry to purchase returns: the constructor passes the base its titles,
 * target screen, document kind and refusal message, and consultar substitutes the returns query.
 */
#include "purchasing/screens/ucondevolucionescompra.h"

#include "core/context/datamodulo.h"

TfConDevolucionesCompra::TfConDevolucionesCompra(QWidget* parent)
    : TfConRecepciones("fConDevolucionesCompra", "Consulta Devoluciones de Compras.",
                       "TFProdevolucioncompras", "DC",
                       consultascompras::kTipoNoEsDevolucionCompra, parent)
{
}

QList<db::Row> TfConDevolucionesCompra::consultar(const consultascompras::FiltroCompras& filtro)
{
    return consultascompras::ConsultaDevoluciones(fdatamodulo->principal(), filtro);
}
