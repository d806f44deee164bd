#include "core/actualizacion.h"

#include "core/schema.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace {

// What fills a column just added: the caller's statement, then the two division columns that
// take the receivable parameters' late-charge values.
void LlenarColumnaNueva(db::Connection& c, const QString& col, const QString& posterior)
{
    if (!posterior.trimmed().isEmpty()) c.execRaw(posterior);
    if (col == "div_porciento_mora")
        c.execRaw("update divisiones set div_porciento_mora = (\n"
                  "select max(par_cargos) from parametros_cxc)");
    else if (col == "div_diasgracia_mora")
        c.execRaw("update divisiones set div_diasgracia_mora = (\n"
                  "select max(par_cargos_gracia) from parametros_cxc)");
}

}  // namespace

void CrearColumnaSiNoExiste(db::Connection& c, const QString& tabla, const QString& columna,
                            const QString& tipo, const QString& posterior,
                            const QSet<QString>& agregadas)
{
    const QString col = columna.toLower();
    db::Query q(c, c.dialect().columnExistsSql());
    q.bind("table", tabla).bind("column", col).open();
    if (!q.isEmpty()) {
        if (agregadas.contains(tabla.toLower() + "." + col)) LlenarColumnaNueva(c, col, posterior);
        return;
    }

    // Table and column names come from the fixed list below, never from input.
    const QString alter =
        "alter table " + tabla + " add " + columna.toUpper() + " " + c.dialect().columnType(tipo);
    try {
        c.execRaw(alter);
    } catch (const db::Error&) {
        c.execRaw("create table " + tabla + " (CIA_CODIGO VARCHAR(4))");
        c.execRaw(alter);
    }
    LlenarColumnaNueva(c, col, posterior);
}

void ActualizarColumnas(db::Connection& c, const QSet<QString>& agregadas)
{
    struct Paso {
        const char* tabla;
        const char* columna;
        const char* tipo;
        const char* posterior;
    };
    static const Paso pasos[] = {
        {"divisiones", "div_vence_ncf", "datetime", ""},
        {"localidades", "loc_tipo_financiera", "varchar(1)", ""},
        {"parametros_con", "cat_cxp_compania_externa", "varchar(20)", ""},
        {"parametros_con", "cat_intereses_nopercibidos", "varchar(20)", ""},
        {"parametros_con", "cat_intereses_percibidos", "varchar(20)", ""},
        {"clientes", "ver_codigo", "varchar(4)", ""},
        {"facturas", "clt_apodo", "varchar(50)", ""},
        {"facturas", "clt_direccion", "varchar(150)", ""},
        {"facturas", "clt_descripcion", "varchar(200)", ""},
        {"facturas_formas_pago", "fpa_numero_tarjeta", "varchar(12)", ""},
        {"facturas_formas_pago", "fpa_numero_aprobacion", "varchar(12)", ""},
        {"usuarios", "usr_descuento_venta", "numeric(18,2)", ""},
        {"comprobantes_fiscales", "ncf_ind_credito_fiscal", "varchar(1)", ""},
        {"status_buro_credito", "hasta_dias", "int", ""},
        {"clientes_grupos", "cgr_comision", "numeric(18,2)", ""},
        {"clientes_grupos", "cgr_comision_mora", "numeric(18,2)", ""},
        {"divisiones", "div_porciento_mora", "numeric(18,2)", ""},
        {"divisiones", "div_diasgracia_mora", "integer", ""},
        {"parametros_cxc", "dias_gracia_gestion", "integer", ""},
        {"parametros_cxc", "tdo_recibo_cobrador", "varchar(4)", ""},
        {"parametros_fac", "par_autorizar_inicial_futurista", "varchar(1)", ""},
        {"parametros_fac", "par_iniciales_pvta", "varchar(1)", ""},
        {"parametros_fac", "par_base_itbis_tarjeta", "varchar(8)",
         "update parametros_fac set par_base_itbis_tarjeta = 'Neto'"},
        {"parametros_cxc", "tdo_relacion_cobrador", "varchar(4)", ""},
        {"cobrador_recibo_detalle", "fpa_codigo", "varchar(4)", ""},
        {"facturas_cxc", "fcc_porciento_interes", "numeric(18,2)", ""},
        {"facturas_cxc", "fcc_total_interes", "numeric(18,2)", ""},
        {"facturas_cxc", "fcc_subtotal", "numeric(18,2)", ""},
        {"facturas_cxc", "fcc_gracia", "integer", ""},
        {"facturas_cxc_detalle", "fcd_capital", "numeric(18,2)", ""},
        {"facturas_cxc_detalle", "fcd_interes", "numeric(18,2)", ""},
        {"caja", "caj_ind_cajachica", "varchar(1)", ""},
        {"conduces", "con_ind_impreso", "varchar(1)", ""},
        {"prefacturas_detalle", "dpf_precio_minimo", "numeric(18,2)", ""},
        {"facturas_detalle", "dfa_debajo_precio_minimo", "varchar(1)", ""},
        {"articulos", "art_margen_minimo_pormayor", "numeric(18,2)", ""},
        {"facturas_desglose", "fac_gracia", "integer", ""},
        {"parametro_caja", "par_show_ftcredito", "varchar(1)",
         "update parametro_caja set par_show_ftcredito = 'S'"},
        {"parametro_caja", "par_dia_turno", "varchar(1)",
         "update parametro_caja set par_dia_turno = 'N'"},
        // Profiles knew their company by its code's integer value; the company whose code has
        // that value (leading zeros aside) gives the code.
        {"grupo_opciones", "cia_codigo", "varchar(4)",
         "update grupo_opciones set cia_codigo = (\n"
         "select min(cia.cia_codigo) from companias cia\n"
         "where coalesce(nullif(ltrim(trim(cia.cia_codigo), '0'), ''), '0') =\n"
         "cast(grupo_opciones.companiaid as varchar(20)))\n"
         "where cia_codigo is null and companiaid is not null"},
        // The purchase flag used to share the label port's column; its "S"/"N" moves to a
        // column of its own. The old column keeps its value: label printing reads an "N" there
        // as before.
        {"parametros_inv", "par_compras_todos_almacenes", "varchar(1)",
         "update parametros_inv set par_compras_todos_almacenes =\n"
         "upper(trim(par_puerto_salida_label))\n"
         "where par_compras_todos_almacenes is null\n"
         "and upper(trim(par_puerto_salida_label)) in ('S', 'N')"},
    };
    // One catalogue read for the whole list: on an up-to-date database nothing more is asked;
    // a column missing, or just added and still to be filled, takes the full step.
    const QHash<QString, QSet<QString>> existentes = schema::ColumnasExistentes(c);
    for (const Paso& p : pasos) {
        const QString tabla = QString::fromLatin1(p.tabla);
        const QString columna = QString::fromLatin1(p.columna);
        if (existentes.value(tabla).contains(columna) && !agregadas.contains(tabla + "." + columna))
            continue;
        CrearColumnaSiNoExiste(c, tabla, columna, p.tipo, p.posterior, agregadas);
    }
}
