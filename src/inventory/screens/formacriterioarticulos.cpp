/*
 * Builds five code rows for screens that act on many articles, and turns four of them into the
 * search criteria. Leaving a code field clears its read-only description and, if a code was typed,
 * looks it up and fills it again. The line has a wider reach: it is stored in gs_lin_codigo and
 * also qualifies the sub-line lookup. crearCriterio has to run before criterio or the exit
 * handlers, because they use the edits without checking them.
 */
#include "inventory/screens/formacriterioarticulos.h"

#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/globals.h"
#include "platform/ui/campos.h"

TFormaCriterioArticulos::TFormaCriterioArticulos(const QString& nombreForma, const QString& titulo,
                                                 QWidget* parent)
    : ui::ChildWindow(nombreForma, parent)
{
    setWindowTitle(titulo);
}

TFormaCriterioArticulos::~TFormaCriterioArticulos()
{
    disconnectHandlers();
}

void TFormaCriterioArticulos::crearCriterio(ui::Fields& f)
{
    const ui::EditOptions codigo{.lookup = true, .upper = true, .width = 90};
    const ui::EditOptions descripcion{.readOnly = true, .width = 260};
    editart_codigo = f.edit("Artículo", "editart_codigo", codigo);
    editart_descripcion = f.beside("editart_descripcion", descripcion);
    editalm_codigo = f.edit("Almacén", "editalm_codigo", codigo);
    editalm_descripcion = f.beside("editalm_descripcion", descripcion);
    editlin_codigo = f.edit("Linea", "editlin_codigo", codigo);
    editlin_descripcion = f.beside("editlin_descripcion", descripcion);
    editsbl_codigo = f.edit("SubLinea", "editsbl_codigo", codigo);
    editsbl_descripcion = f.beside("editsbl_descripcion", descripcion);
    editmar_codigo = f.edit("Marca", "editmar_codigo", codigo);
    editmar_descripcion = f.beside("editmar_descripcion", descripcion);
    ui::onExit(editart_codigo, [this] { editart_codigoExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editlin_codigo, [this] { editlin_codigoExit(); });
    ui::onExit(editsbl_codigo, [this] { editsbl_codigoExit(); });
    ui::onExit(editmar_codigo, [this] { editmar_codigoExit(); });
}

// The initialiser is positional (article, line, sub-line, brand), so its order must match
// CriterioArticulos. The warehouse is left out; a screen that needs it reads editalm_codigo
// itself.
CriterioArticulos TFormaCriterioArticulos::criterio() const
{
    return {editart_codigo->text().trimmed(), editlin_codigo->text().trimmed(),
            editsbl_codigo->text().trimmed(), editmar_codigo->text().trimmed()};
}

void TFormaCriterioArticulos::editart_codigoExit()
{
    // Cleared before the empty test, so that emptying the code also removes its old description.
    editart_descripcion->clear();
    if (editart_codigo->text().trimmed().isEmpty()) return;
    editart_descripcion->setText(BuscarArticuloEdit(editart_codigo));
}

void TFormaCriterioArticulos::editalm_codigoExit()
{
    editalm_descripcion->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editalm_descripcion->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

void TFormaCriterioArticulos::editlin_codigoExit()
{
    editlin_descripcion->clear();
    // Stored even when blank, so emptying the field also removes the former line from the global.
    gs_lin_codigo = editlin_codigo->text().trimmed();
    if (gs_lin_codigo.isEmpty()) return;
    editlin_descripcion->setText(BuscarLinea(gs_lin_codigo));
}

void TFormaCriterioArticulos::editsbl_codigoExit()
{
    editsbl_descripcion->clear();
    if (editsbl_codigo->text().trimmed().isEmpty()) return;
    // The line comes from its own field, not from gs_lin_codigo, which another screen may have
    // changed.
    editsbl_descripcion->setText(
        BuscarSubLinea(editlin_codigo->text().trimmed(), editsbl_codigo->text().trimmed()));
}

void TFormaCriterioArticulos::editmar_codigoExit()
{
    editmar_descripcion->clear();
    if (editmar_codigo->text().trimmed().isEmpty()) return;
    editmar_descripcion->setText(BuscarMarca(editmar_codigo->text().trimmed()));
}
