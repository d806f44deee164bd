/*
 * Reads the rows of the company and location named in the globals again and applies them to the
 * working context, on request or after a save. For the second case one shared flag joins the
 * table's hooks to its row signals: a post or a delete raises it, and the next signal consumes it
 * and starts the rereading.
 */
#include "core/context/contextotrabajo.h"

#include <memory>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/menu/menuprincipal_reglas.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"

void RefrescarContextoTrabajo(db::Connection& c)
{
    if (gs_cia_codigo.trimmed().isEmpty()) return;
    db::Query cia(c);
    cia.sql("select * from companias where cia_codigo = :cia").bind("cia", gs_cia_codigo).open();
    if (cia.isEmpty()) return;
    Tfdatamodulo::AplicarCompania(cia.row());
    if (!gs_loc_codigo.trimmed().isEmpty()) {
        db::Query loc(c);
        loc.sql("select * from localidades where cia_codigo = :cia and loc_codigo = :loc")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .open();
        if (!loc.isEmpty()) Tfdatamodulo::AplicarLocalidad(loc.row());
    }
    if (fdatamodulo) CargarParametrosFacturacion();
}

void RefrescarContextoAlGrabar(db::TableDataset& t)
{
    // Marked inside the save's transaction, read once it has committed (the row is then shown
    // again): a save that fails leaves the context as it was.
    auto pendiente = std::make_shared<bool>(false);
    db::chain(t.afterPost, [pendiente](db::TableDataset&) { *pendiente = true; });
    db::chain(t.afterDelete, [pendiente](db::TableDataset&) { *pendiente = true; });
    // The lambdas hold their own copies of the pointer, so the flag outlives this function.
    auto leer = [pendiente, &t] {
        // A row shown without a save behind it ends here and costs no query.
        if (!*pendiente) return;
        *pendiente = false;
        RefrescarContextoTrabajo(t.connection());
    };
    QObject::connect(&t, &db::TableDataset::rowChanged, &t, leer);
    QObject::connect(&t, &db::TableDataset::rowRemoved, &t, leer);
}
