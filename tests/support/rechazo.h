#pragma once

#include <QString>
#include <functional>

#include "platform/db/error.h"

namespace prueba {

// The refusal a step throws ("(silencio)" for a stop without text); empty when it went through.
//   EXPECT_EQ(prueba::rechazo([&] { d.post(); }), kFaltaTipoCliente);
inline QString rechazo(const std::function<void()>& paso)
{
    try {
        paso();
    } catch (const db::Error& e) {
        return e.text().isEmpty() ? QString("(silencio)") : e.text();
    }
    return {};
}

}  // namespace prueba
