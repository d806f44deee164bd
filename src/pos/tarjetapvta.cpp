#include "pos/tarjetapvta.h"

#include "platform/ui/messages.h"

namespace pvta {

bool TerminalTarjetaNoDisponible()
{
    ui::advertir(QStringLiteral("El terminal de tarjetas no está disponible."));
    return false;
}

}  // namespace pvta
