#pragma once

// The Edit variants of the lookup functions as screens call them: the code is the edit's text,
// and a code not found puts the focus back on the edit before the refusal stops the caller.

#include <QLineEdit>

#include "core/lookups/busquedas.h"

inline DevolverFoco FocoEn(QLineEdit* e)
{
    return [e] { e->setFocus(); };
}

inline QString BuscarTipoDocumentoEdit(QLineEdit* e, db::Row* fila = nullptr)
{
    return BuscarTipoDocumentoEdit(e->text(), fila);
}
inline QString BuscarTipoDocumentoDBEdit(QLineEdit* e, db::Row* fila = nullptr)
{
    return BuscarTipoDocumentoDBEdit(e->text(), FocoEn(e), fila);
}
inline QString BuscarCondicionPagoEdit(QLineEdit* e, db::Row* fila = nullptr)
{
    return BuscarCondicionPagoEdit(e->text(), FocoEn(e), fila);
}
inline QString BuscarArticuloEdit(QLineEdit* e, db::Row* fila = nullptr)
{
    return BuscarArticuloEdit(e->text(), FocoEn(e), fila);
}
inline QString BuscarAlmacenEdit(QLineEdit* e, bool validarAcceso, db::Row* fila = nullptr)
{
    return BuscarAlmacenEdit(e->text(), validarAcceso, FocoEn(e), fila);
}
inline QString BuscarSuplidorEdit(QLineEdit* e, db::Row* fila = nullptr)
{
    return BuscarSuplidorEdit(e->text(), FocoEn(e), fila);
}
