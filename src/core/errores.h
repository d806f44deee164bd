#pragma once

#include "platform/db/error.h"

// A refusal that stops the caller with a message for the user (access denied, record not found
// where one is required). Callers catch db::Error and show the text.
class Rechazo : public db::Error {
public:
    using db::Error::Error;
};
