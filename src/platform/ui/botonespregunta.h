#pragma once

// The buttons a question shows. Most questions are answered Yes or No; a few processes ask
// whether to go ahead with OK and Cancel. The choice holds while a question is asked, so the
// message implementations read it without a change to their interface.

#include <QString>

#include "platform/ui/messages.h"

namespace ui {

enum class BotonesPregunta { SiNo, AceptarCancelar };

// The buttons of the question being asked now (SiNo outside the calls below).
BotonesPregunta botonesPregunta();

// Sets the buttons of the questions asked while it lives; the former choice comes back after.
class ConBotonesPregunta {
public:
    explicit ConBotonesPregunta(BotonesPregunta b);
    ~ConBotonesPregunta();
    ConBotonesPregunta(const ConBotonesPregunta&) = delete;
    ConBotonesPregunta& operator=(const ConBotonesPregunta&) = delete;

private:
    BotonesPregunta anterior_;
};

// confirmarDosVeces with the buttons given: both questions show them; Cancel (or No) at either
// stops, with "Proceso Cancelado." when avisarCancelado is set.
bool confirmarDosVeces(const QString& desea, const QString& seguro, BotonesPregunta botones,
                       const QString& titulo, bool avisarCancelado = true);

}  // namespace ui
