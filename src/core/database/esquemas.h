#pragma once

namespace schema {
class Registro;
}

// Generated at build time: calls every module's table declarations.
void registrarEsquemas(schema::Registro& r);
