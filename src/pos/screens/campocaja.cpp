/*
 * Resolves a typed desk code against the desks of the working company and location, clearing the
 * old name first so that it cannot stay beside an unknown code.
 */
#include "pos/screens/campocaja.h"

#include <QLineEdit>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/ui/messages.h"

std::optional<Caja> CajaDeCampo(QLineEdit* codigo, QLineEdit* nombre)
{
    nombre->clear();
    if (codigo->text().trimmed().isEmpty()) return std::nullopt;
    auto caja = LeerCaja(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo, codigo->text());
    if (!caja) {
        ui::advertir("Caja no encontrada.");
        codigo->setFocus();
        return std::nullopt;
    }
    nombre->setText(caja->caj_descripcion);
    return caja;
}
