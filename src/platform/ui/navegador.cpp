#include "platform/ui/navegador.h"

#include <QPointer>

namespace ui {

namespace {
QPointer<Navegador> g_principal;
}

Navegador::Navegador(QWidget* parent) : QToolBar(parent)
{
    setObjectName("gbl_Toolbar");
}

Navegador::~Navegador() = default;

Navegador* Navegador::principal()
{
    return g_principal;
}

void Navegador::setPrincipal(Navegador* n)
{
    g_principal = n;
}

}  // namespace ui
