/*
 * Keeps two shared callbacks in function-local statics, returned by reference so callers can
 * replace them.
 */
#include "core/screens/consultaprincipal.h"

std::function<void(QWidget*)>& ConsultaVentanaPrincipal()
{
    static std::function<void(QWidget*)> f;
    return f;
}

std::function<QWidget*()>& BotonBuscarVentanaPrincipal()
{
    static std::function<QWidget*()> f;
    return f;
}
