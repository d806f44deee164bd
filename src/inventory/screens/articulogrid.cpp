/*
 * Resolves a grid cell's text to an article row, with one interactive search as fallback that
 * hands its choice back through the cell.
 */
#include "inventory/screens/articulogrid.h"

#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "inventory/articulos_reglas.h"
#include "platform/ui/stringgrid.h"

db::Row ArticuloDeCeldaGrid(ui::StringGrid* grid, int col, int row)
{
    db::Connection& c = fdatamodulo->principal();
    const QString codigo = grid->cells(col, row).trimmed().toUpper();
    db::Row art = LeerArticulo(c, codigo);
    if (!art.isEmpty()) return art;
    gs_texto_buscar = codigo;
    gs_campo_grid = "art_codigo";
    ConsultarControlActivo(grid);
    // Emptied so the next search does not inherit this seed.
    gs_texto_buscar.clear();
    return LeerArticulo(c, grid->cells(col, row));
}
