#pragma once

#include <QString>

#include "platform/db/error.h"

// What a process screen puts before the text of the error that stopped it.
inline const QString kProcesoCanceladoPor =
    QStringLiteral("Proceso cancelado debido al siguiente mensaje: ");

// A refusal that stops the caller with a message for the user (access denied, record not found
// where one is required). Callers catch db::Error and show the text.
class Rechazo : public db::Error {
public:
    using db::Error::Error;
};

// A refusal of a batch process whose text is the system's own message about the record in hand
// (too little stock, a unit without conversion): the process screens show it first, then their
// cancellation message.
class RechazoProceso : public db::Error {
public:
    using db::Error::Error;
};
