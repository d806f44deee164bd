/*
 * Keeps one button choice for the whole process, which scoped objects replace and then restore in
 * reverse order when nested.
 */
#include "platform/ui/botonespregunta.h"

namespace ui {

namespace {
BotonesPregunta& actual()
{
    static BotonesPregunta b = BotonesPregunta::SiNo;
    return b;
}
}  // namespace

BotonesPregunta botonesPregunta()
{
    return actual();
}

ConBotonesPregunta::ConBotonesPregunta(BotonesPregunta b) : anterior_(actual())
{
    actual() = b;
}

ConBotonesPregunta::~ConBotonesPregunta()
{
    actual() = anterior_;
}

bool confirmarDosVeces(const QString& desea, const QString& seguro, BotonesPregunta botones,
                       const QString& titulo, bool avisarCancelado)
{
    // Lives until the call below returns, so both questions read botones from it.
    const ConBotonesPregunta con(botones);
    return confirmarDosVeces(desea, seguro, avisarCancelado, titulo);
}

}  // namespace ui
