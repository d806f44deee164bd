/*
 * Supplies the core's master rules with what is particular to the inventory's classification
 * tables: fields, defaults, checks before saving, and the tables that hold their codes. The entry
 * point hands over one rule function per table, which does its work on whatever dataset it is
 * later given. Plain tables use the function codigoDescripcion builds; those needing more run that
 * same function first and then add their own fields. A check refuses a save by throwing db::Error
 * from beforePost.
 */
#include "inventory/maestros_inventario.h"

#include "core/maestros.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"

namespace {

using db::FieldKind;

// Code and required description of a company's classification table, active on creation.
ReglasMaestro codigoDescripcion(const QString& prefijo, int tamanoCodigo, int tamanoDescripcion,
                                const QString& columnaEstado)
{
    // Captured by value because the returned function outlives this call; references to the
    // parameters would dangle by the time it runs. The prefix builds the column names: "lin" gives
    // lin_codigo and lin_descripcion.
    return [=](db::TableDataset& t) {
        t.field(prefijo + "_codigo", FieldKind::Text, tamanoCodigo).asUpper().withCaption("Código");
        t.field(prefijo + "_descripcion", FieldKind::Text, tamanoDescripcion)
            .asRequired()
            .withCaption("Descripción");
        // Tables without a status column pass {} and get neither the field nor the default "A".
        if (!columnaEstado.isEmpty()) {
            t.field(columnaEstado, FieldKind::Text, 1).asUpper();
            t.setDefault(columnaEstado, "A");
        }
    };
}

// The company's inventory account (accounting parameters); empty when it has none.
QString cuentaInventario()
{
    // Asked for at each use instead of being kept here. A missing column and a blank account both
    // come back as an empty string, so callers test only for that.
    const db::Row p = AbrirParametrosModulo("CON");
    return p.has("cat_inventario") ? p.str("cat_inventario").trimmed() : QString();
}

// The account is filled in at two moments: offered when the record is created, and again before
// saving if it was left blank.
void reglasSublineas(db::TableDataset& t)
{
    // codigoDescripcion only builds the rules; the second parentheses run them on t.
    codigoDescripcion("sbl", 4, 50, {})(t);
    t.field("cat_inventario", FieldKind::Text, 20).asUpper().withCaption("Cta Inventario");
    t.field("sbl_markup_vendedor", FieldKind::Number).withMask("#0.00");
    t.setDefault("sbl_ind_material_servicio", "M");
    t.setDefault("sbl_markup_vendedor", 0.0);
    db::chain(t.onNewRecord,
              [](db::TableDataset& d) { d.setValue("cat_inventario", cuentaInventario()); });
    // Spaces alone count as blank, while an account the user typed is kept. If the company has no
    // account either, this step leaves the field as it is and does not stop the save.
    db::chain(t.beforePost, [](db::TableDataset& d) {
        if (d.str("cat_inventario").trimmed().isEmpty()) {
            const QString cuenta = cuentaInventario();
            if (!cuenta.isEmpty()) d.setValue("cat_inventario", cuenta);
        }
    });
}

void reglasConversion(db::TableDataset& t)
{
    t.field("unm_codigo", FieldKind::Text, 8).asUpper().asRequired().withCaption("Código");
    t.field("unm_codigo_base", FieldKind::Text, 8).asUpper().asRequired().withCaption("UNM Base");
    t.field("unm_cantidad", FieldKind::Number).asRequired().withCaption("Cantidad");
    db::chain(t.beforePost, [](db::TableDataset& d) {
        // A factor of zero or below would turn every quantity into nothing.
        if (d.dbl("unm_cantidad") <= 0)
            throw db::Error("La cantidad de la conversión debe ser mayor que cero.");
        // Both columns are looked up in the units' single unm_codigo key, without cia_codigo:
        // units are not separated by company here.
        for (const char* c : {"unm_codigo", "unm_codigo_base"})
            if (!ExisteRegistro(d.connection(), "unidades_medidas", {"unm_codigo"},
                                {d.str(c).trimmed()}))
                throw db::Error("Unidad de medida no encontrada.");
    });
}

}  // namespace

// The table name is the key in both halves: first the rules of each table, then the places where
// its codes are used.
void RegistrarReglasInventario()
{
    RegistrarReglasMaestro("tipos_inventario", [](db::TableDataset& t) {
        codigoDescripcion("tpi", 4, 50, "tpi_estado")(t);
        t.field("tpi_comentario", FieldKind::Text, 200);
    });
    RegistrarReglasMaestro("lineas", codigoDescripcion("lin", 4, 50, "lin_estado"));
    RegistrarReglasMaestro("sublineas", reglasSublineas);
    RegistrarReglasMaestro("marcas", codigoDescripcion("mar", 4, 50, "mar_estado"));
    RegistrarReglasMaestro("modelos", codigoDescripcion("mod", 4, 50, {}));
    // Eight characters, the same width as both unit columns of the conversion table.
    RegistrarReglasMaestro("unidades_medidas", codigoDescripcion("unm", 8, 50, {}));
    RegistrarReglasMaestro("unidades_medidas_conversion", reglasConversion);
    RegistrarReglasMaestro("categoria_articulo", codigoDescripcion("car", 4, 50, "car_estado"));
    RegistrarReglasMaestro("tipo_articulo", codigoDescripcion("tip", 4, 50, "tip_estado"));
    RegistrarReglasMaestro("tamano_articulo", codigoDescripcion("tam", 4, 50, "tam_estado"));
    RegistrarReglasMaestro("color_articulo", codigoDescripcion("col", 4, 50, "col_estado"));
    RegistrarReglasMaestro("dimension1", [](db::TableDataset& t) {
        codigoDescripcion("di1", 10, 50, "di1_estado")(t);
        t.field("di1_referencia", FieldKind::Text, 20);
    });
    RegistrarReglasMaestro("dimension2", [](db::TableDataset& t) {
        codigoDescripcion("di2", 10, 50, "di2_estado")(t);
        t.field("di2_referencia", FieldKind::Text, 20);
    });
    RegistrarReglasMaestro("grupo_almacen", codigoDescripcion("gal", 4, 50, "gal_estado"));
    RegistrarReglasMaestro("almacenes", [](db::TableDataset& t) {
        codigoDescripcion("alm", 4, 50, "alm_estado")(t);
        t.field("alm_ind_facturable", FieldKind::Text, 1).asUpper();
        t.setDefault("alm_ind_facturable", "S");
        // Same width and upper case as the code in grupo_almacen, so both are written alike.
        t.field("gal_codigo", FieldKind::Text, 4).asUpper();
        t.field("alm_direccion", FieldKind::Text, 100);
        t.field("alm_telefono", FieldKind::Text, 15);
        t.field("alm_fax", FieldKind::Text, 15);
        t.field("alm_email", FieldKind::Text, 30);
        t.field("alm_responsable", FieldKind::Text, 30);
    });
    RegistrarReglasMaestro("almacen_localidad", [](db::TableDataset& t) {
        t.field("loc_codigo", FieldKind::Text, 4).asUpper().withCaption("Código");
        db::chain(t.beforePost, [](db::TableDataset& d) {
            // Looked up with the record's own company, so a locality that exists only in another
            // company is refused.
            if (!ExisteRegistro(d.connection(), "localidades", {"cia_codigo", "loc_codigo"},
                                {d.str("cia_codigo"), d.str("loc_codigo").trimmed()}))
                throw db::Error("Localidad no encontrada.");
        });
    });

    // Deleting or renaming a code that articles, stock or documents still name would leave
    // them pointing at nothing.
    RegistrarReferencias("tipos_inventario", {{"articulos", {"cia_codigo", "tpi_codigo"}}});
    // Each entry names a table and the columns in it that carry the code.
    RegistrarReferencias("lineas", {{"sublineas", {"cia_codigo", "lin_codigo"}},
                                    {"articulos", {"cia_codigo", "lin_codigo"}}});
    // A subline is identified together with its line: code 01 under line A is not in use because
    // an article names 01 under line B.
    RegistrarReferencias("sublineas",
                         {{"articulos", {"cia_codigo", "lin_codigo", "sbl_codigo"}}});
    RegistrarReferencias("marcas", {{"modelos", {"cia_codigo", "mar_codigo"}},
                                    {"articulos", {"cia_codigo", "mar_codigo"}}});
    RegistrarReferencias("modelos", {{"articulos", {"cia_codigo", "mar_codigo", "mod_codigo"}}});
    // The conversion table is listed twice because a unit can stand on either side; one entry with
    // both columns would describe a pair, not either use.
    RegistrarReferencias("unidades_medidas",
                         {{"articulos", {"unm_codigo"}},
                          {"unidades_medidas_conversion", {"unm_codigo"}},
                          {"unidades_medidas_conversion", {"unm_codigo_base"}},
                          {"unidades_medidas_articulos", {"unm_codigo"}},
                          {"transacciones_inv_detalle", {"unm_codigo"}}});
    RegistrarReferencias("categoria_articulo", {{"articulos", {"cia_codigo", "car_codigo"}}});
    RegistrarReferencias("tipo_articulo", {{"articulos", {"cia_codigo", "tip_codigo"}}});
    RegistrarReferencias("tamano_articulo", {{"articulos", {"cia_codigo", "tam_codigo"}}});
    RegistrarReferencias("color_articulo", {{"articulos", {"cia_codigo", "col_codigo"}}});
    RegistrarReferencias("dimension1", {{"articulo_serie", {"cia_codigo", "di1_codigo"}}});
    RegistrarReferencias("dimension2", {{"articulo_serie", {"cia_codigo", "di2_codigo"}}});
    RegistrarReferencias("grupo_almacen", {{"almacenes", {"cia_codigo", "gal_codigo"}}});
    // Movement headers and their details are listed separately, since each carries its own
    // warehouse code.
    RegistrarReferencias("almacenes", {{"articulos_almacen", {"cia_codigo", "alm_codigo"}},
                                       {"almacen_localidad", {"cia_codigo", "alm_codigo"}},
                                       {"transacciones_inv", {"cia_codigo", "alm_codigo"}},
                                       {"transacciones_inv_detalle", {"cia_codigo", "alm_codigo"}}});
}
