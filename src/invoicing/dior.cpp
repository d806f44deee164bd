/*
 * Builds the parts of an Excel workbook of invoiced operations: the query over viewdior, the list
 * of columns and the path of the file. Both forms of the query return their values under the
 * view's own column names, and the column list refers to them by those names. The detallado flag
 * picks the form in each function, so one workbook needs the same value in all three calls.
 */
#include "invoicing/dior.h"

namespace {

// The columns a summary row takes by maximum; the operation amount is summed.
const QStringList kMaximos = {
    "cia_descripcion", "nombre_completo", "codigo_operacion", "art_descripcion", "moneda",
    "tasa", "monto_principal", "plazo_endias", "tasa_interes", "APA",
    "codigo_metodo_valaracion", "tipo_comparable", "porcentaje", "primer_cuartil",
    "precio_margen_competencia", "tercer_cuartil", "realizo_ajustes", "monto_ajuste"};

}  // namespace

std::unique_ptr<CriteriosReporte> ConsultaDIOR(db::Connection& c, const FiltroDIOR& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "v.cia_codigo", f.cia);
    if (f.detallado) {
        q->select("select v.cia_codigo, v.clt_codigo, v.art_codigo, v.loc_codigo, v.tdo_codigo,")
            .select("       v.fac_codigo, v.monto_operacion, v." + kMaximos.join(", v."));
    } else {
        QStringList maximos;
        // The alias repeats the plain name, as in "max(v.tasa) as tasa", so the same column keys
        // fit both forms. A group with rates 58 and 60 shows 60.
        for (const QString& m : kMaximos) maximos << "max(v." + m + ") as " + m;
        q->select("select v.cia_codigo, v.clt_codigo, v.art_codigo,")
            .select("       sum(v.monto_operacion) as monto_operacion,")
            .select("       " + maximos.join(", "))
            .agrupar("v.cia_codigo, v.clt_codigo, v.art_codigo");
    }
    // Without the coalesce, a null fac_estado would make the comparison null and drop the row. The
    // summary sorts by max() of the names because they are not in its group by.
    q->from("viewdior v")
        .where("coalesce(v.fac_estado, '') <> 'R'")
        .lista("v.loc_codigo", f.localidades)
        .rangoFechas("v.fac_fecha", f.desde, f.hasta)
        .orden(f.detallado ? "v.cia_codigo, v.nombre_completo, v.art_descripcion, v.fac_fecha,"
                             " v.fac_codigo"
                           : "v.cia_codigo, max(v.nombre_completo), max(v.art_descripcion)");
    return q;
}

QList<ColumnaLibro> ColumnasDIOR(bool detallado)
{
    using T = ColumnaLibro;
    QList<ColumnaLibro> c = {
        {"nombre_completo", "Cliente"},
        {"codigo_operacion", "Codigo Operación"},
        {"art_descripcion", "Descripción Bien o Servicio"},
        {"monto_operacion", "Valor en Moneda Original", T::Numero},
        {"moneda", "Código Tipo Moneda"},
        {"tasa", "Tasa de Cambio", T::Numero},
        {"monto_operacion", "Monto Operación", T::Numero},
        {"monto_principal", "Monto del Principal", T::Numero},
        {"plazo_endias", "Plazo en Días", T::Numero},
        {"tasa_interes", "Tasa Interes", T::Numero},
        {"APA", "APA"},
        {"monto_operacion", "Margen o Precio de Transferencia", T::Numero},
        {"codigo_metodo_valaracion", "Código Método Valoración"},
        {"tipo_comparable", "Tipo Comparable"},
        {"porcentaje", "Porcentaje (%)", T::Numero},
        {"primer_cuartil", "1er Cuartil", T::Numero},
        {"precio_margen_competencia", "Precio Margen Competencia o Mediana", T::Numero},
        {"tercer_cuartil", "3er Cuartil", T::Numero},
        {"realizo_ajustes", "Realizó Ajustes"},
        {"monto_ajuste", "Monto del Ajuste", T::Numero},
    };
    // A summary row can cover several invoices, so only the detailed select returns these three.
    if (detallado)
        c << ColumnaLibro{"loc_codigo", "Localidad"} << ColumnaLibro{"tdo_codigo", "Tipo Documento"}
          << ColumnaLibro{"fac_codigo", "Factura"};
    return c;
}

QString ArchivoDIOR(const QString& compania, const QDate& hasta, bool detallado)
{
    // Only hasta dates the name: 31/03/2024 gives "2024-03", whatever the start date. An invalid
    // hasta leaves that part empty.
    return CarpetaDocumentos() + (detallado ? "DIOR DETALLADO " : "DIOR ") +
           ParteNombreArchivo(compania.toUpper()) + " " + hasta.toString("yyyy-MM") + ".xlsx";
}
