/*
 * Gives master screens their tables and keeps gs_forma_activa in step with their activation and
 * closing. Tables are created on the data module's main connection and handed to addDataset; the
 * company variant adds only a filter. fdatamodulo must exist before a table is asked for.
 */
#include "core/screens/formamaestra.h"

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/error.h"

TFormaMaestra::TFormaMaestra(const QString& nombreForma, const QString& titulo, QWidget* parent)
    : ui::MasterWindow(nombreForma, parent)
{
    setWindowTitle(titulo);
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (!formaActiva_.isEmpty()) gs_forma_activa = formaActiva_;
    });
    connect(this, &ui::ChildWindow::closing, this, [this] {
        // Clears the global only while it still holds this screen's name, so closing one screen
        // does not wipe a name another has set.
        if (!formaActiva_.isEmpty() && gs_forma_activa == formaActiva_) gs_forma_activa.clear();
    });
}

db::TableDataset* TFormaMaestra::tabla(const QString& nombre, const QStringList& clave)
{
    if (!fdatamodulo) throw db::Error("La conexión a la base de datos no está abierta");
    auto* t = new db::TableDataset(fdatamodulo->principal(), nombre, clave);
    // What the masters say of a code typed twice; a screen with words of its own sets them.
    t->setDuplicateKeyMessage(kCodigoExiste);
    return addDataset(t);
}

db::TableDataset* TFormaMaestra::tablaCompania(const QString& nombre, const QStringList& clave)
{
    db::TableDataset* t = tabla(nombre, clave);
    t->setFilter("cia_codigo", gs_cia_codigo);
    return t;
}
