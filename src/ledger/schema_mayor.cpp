// Ledger tables: fiscal calendars and periods, journal entries, the staging lines of generated
// entries and the account balances per period at company, location and cost-centre level.
#include "core/schema.h"
#include "ledger/maestros_mayor.h"

namespace {

// The period columns shared by the company and the location rows.
schema::Tabla& columnasPeriodo(schema::Tabla& t)
{
    // The columns flagged true are the ones the caller must list in its key. The caller adds its
    // company and location codes before the call and closes the chain with the key afterwards,
    // which works because the table itself is returned.
    return t.col("pfi_codigo", "integer", true)
        .col("pfi_ano", "integer", true)
        .col("dpf_codigo", "integer", true)
        .col("dpf_fecha_inicio", "datetime")
        .col("dpf_fecha_fin", "datetime")
        .col("dpf_estado", "varchar(1)")
        .col("dpf_utilidad", "numeric(18,2)")
        .col("dpf_utilidad_acumulada", "numeric(18,2)")
        .col("dpf_utilidad_anterior", "numeric(18,2)");
}

// Shared by the three balance tables, so a column added here reaches company, location and
// cost-centre level alike. The views name their columns one by one and would not pick it up by
// themselves.
schema::Tabla& columnasAcumulado(schema::Tabla& t)
{
    // Year, period and account complete whatever leading codes the caller has already added. An
    // amount of numeric(18,2) has room for sixteen digits before the decimal point.
    return t.col("pfi_ano", "integer", true)
        .col("dpf_codigo", "integer", true)
        .col("cat_codigo", "varchar(20)", true)
        .col("acc_balance_anterior", "numeric(18,2)")
        .col("acc_debito", "numeric(18,2)")
        .col("acc_credito", "numeric(18,2)")
        .col("acc_balance_actual", "numeric(18,2)")
        .col("acc_debito_mes_anterior", "numeric(18,2)")
        .col("acc_credito_mes_anterior", "numeric(18,2)")
        .col("acc_balance_mes_anterior", "numeric(18,2)");
}

}  // namespace

// Declares the tables first and then the views that read them. The views also join
// catalogo_cuentas, companias and localidades, which are not declared in this function and must
// exist before a view can be queried.
void EsquemaMayor(schema::Registro& r)
{
    // The key holds no year: one calendar code can cover several years, and the year enters the
    // key in the detail rows.
    r.tabla("periodo_fiscal")
        .col("cia_codigo", "varchar(4)", true)
        .col("pfi_codigo", "integer", true)
        .col("pfi_descripcion", "varchar(50)")
        .col("pfi_fecha_inicio", "datetime")
        .col("pfi_fecha_fin", "datetime")
        .col("pfi_estado", "varchar(1)")
        .pk({"cia_codigo", "pfi_codigo"});

    // Calendar, year and period are all in the key, so calendars 1 and 2 may both hold period 3 of
    // 2024. A reader that joins by year and period alone can therefore meet two rows and has to
    // choose a calendar.
    columnasPeriodo(r.tabla("periodo_fiscal_detalle").col("cia_codigo", "varchar(4)", true))
        .pk({"cia_codigo", "pfi_codigo", "pfi_ano", "dpf_codigo"});

    // A date belongs to the location's row of its year whose first day is the month's first.
    columnasPeriodo(r.tabla("periodo_fiscal_localidad")
                        .col("cia_codigo", "varchar(4)", true)
                        .col("loc_codigo", "varchar(4)", true))
        .pk({"cia_codigo", "loc_codigo", "pfi_codigo", "pfi_ano", "dpf_codigo"})
        .indice({"cia_codigo", "loc_codigo", "pfi_ano", "dpf_fecha_inicio"});

    // An entry number is unique within its company, location and cdi_codigo, so number 15 may
    // exist once under each cdi_codigo. Year and period stay outside the key. The index starts
    // with company and state, which suits reading the entries of one state in date order. The two
    // totals are stored apart from the lines, so code that changes a line has to keep them in
    // step.
    r.tabla("diario_general")
        .col("cia_codigo", "varchar(4)", true)
        .col("loc_codigo", "varchar(4)", true)
        .col("cdi_codigo", "varchar(4)", true)
        .col("dig_codigo", "integer", true)
        .col("dig_fecha", "datetime")
        .col("pfi_ano", "integer")
        .col("dpf_codigo", "integer")
        .col("dig_concepto", "varchar(255)")
        .col("dig_referencia", "varchar(60)")
        .col("dig_total_debito", "numeric(18,2)")
        .col("dig_total_credito", "numeric(18,2)")
        .col("dig_estado", "varchar(1)")
        .col("dig_indicador_auxiliar", "varchar(1)")
        .col("usr_codigo_add", "varchar(20)")
        .col("dig_fecha_add", "datetime")
        .col("hora_add", "varchar(10)")
        .col("usr_codigo_mod", "varchar(20)")
        .col("dig_fecha_mod", "datetime")
        .col("hora_mod", "varchar(10)")
        .pk({"cia_codigo", "loc_codigo", "cdi_codigo", "dig_codigo"})
        .indice({"cia_codigo", "dig_estado", "dig_fecha"});

    // The header's four key columns plus dgd_item identify a line. Date, year and period are
    // repeated here, so movements of an account can be picked by period without joining the
    // header; the index on company and account serves that path.
    r.tabla("diario_general_detalle")
        .col("cia_codigo", "varchar(4)", true)
        .col("loc_codigo", "varchar(4)", true)
        .col("cdi_codigo", "varchar(4)", true)
        .col("dig_codigo", "integer", true)
        .col("dgd_item", "integer", true)
        .col("dgd_fecha", "datetime")
        .col("pfi_ano", "integer")
        .col("dpf_codigo", "integer")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(4)")
        .col("dgd_debito", "numeric(18,2)")
        .col("dgd_credito", "numeric(18,2)")
        .col("dgd_estado", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "cdi_codigo", "dig_codigo", "dgd_item"})
        .indice({"cia_codigo", "cat_codigo"});

    // Generating screens fill these from their module's accounting lines, then write the entry.
    r.tabla("entradas_diario")
        .col("cia_codigo", "varchar(4)", true)
        .col("loc_codigo", "varchar(4)", true)
        .col("pfi_ano", "integer", true)
        .col("dpf_codigo", "integer", true)
        .col("cdi_codigo", "varchar(4)", true)
        .col("ent_item", "integer", true)
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(4)")
        .col("ent_debito", "numeric(18,2)")
        .col("ent_credito", "numeric(18,2)")
        .pk({"cia_codigo", "loc_codigo", "pfi_ano", "dpf_codigo", "cdi_codigo", "ent_item"});

    // Balances are debit minus credit; a control account's rows include every account below it.
    columnasAcumulado(r.tabla("acumulados_cuentas").col("cia_codigo", "varchar(4)", true))
        .pk({"cia_codigo", "pfi_ano", "dpf_codigo", "cat_codigo"});
    // Same balances with the location in the key: an account has one row per location, year and
    // period.
    columnasAcumulado(r.tabla("acumulados_cuentas_localidad")
                          .col("cia_codigo", "varchar(4)", true)
                          .col("loc_codigo", "varchar(4)", true))
        .pk({"cia_codigo", "loc_codigo", "pfi_ano", "dpf_codigo", "cat_codigo"});
    // The cost centre is a key column here although a journal line may leave it null, so a line
    // without one has no key of its own in this table.
    columnasAcumulado(r.tabla("acumulados_cuentas_centros")
                          .col("cia_codigo", "varchar(4)", true)
                          .col("loc_codigo", "varchar(4)", true)
                          .col("cco_codigo", "varchar(4)", true))
        .pk({"cia_codigo", "loc_codigo", "cco_codigo", "pfi_ano", "dpf_codigo", "cat_codigo"});

    // The closes, the statements and the later subsystems read the balances of a period with
    // the account's chart columns and the company's name.
    r.vista("viewacumulado_cuenta_compania",
            "select acc.cia_codigo, acc.pfi_ano, acc.dpf_codigo, acc.cat_codigo,"
            "       cat.cat_descripcion, cat.cat_nivel, cat.cat_clase, cat.cat_tipo,"
            "       acc.acc_balance_anterior, acc.acc_debito, acc.acc_credito,"
            "       acc.acc_balance_actual, cat.cat_cuenta_control, cia.cia_descripcion"
            "  from acumulados_cuentas acc"
            "  join catalogo_cuentas cat"
            "    on cat.cia_codigo = acc.cia_codigo and cat.cat_codigo = acc.cat_codigo"
            "  left join companias cia on cia.cia_codigo = acc.cia_codigo");
    // One row per balance row: the location's period row is that of the lowest calendar holding
    // the year and period, so a second calendar never doubles a balance.
    const QString localidad =
        "select acc.cia_codigo, acc.loc_codigo, acc.pfi_ano, acc.dpf_codigo, acc.cat_codigo,"
        "       cat.cat_descripcion, cat.cat_nivel, cat.cat_clase, cat.cat_tipo,"
        "       acc.acc_balance_anterior, acc.acc_debito, acc.acc_credito,"
        "       acc.acc_balance_actual, cat.cat_cuenta_control, cia.cia_descripcion,"
        "       loc.loc_descripcion,"
        "       case trim(cat.cat_tipo) when 'G' then 'General' when 'D' then 'Detalle'"
        "            else cat.cat_tipo end as descripcion_tipo_cuenta,"
        "       " + ExpresionNombreClase("cat.cat_clase") + " as descripcion_clase_cuenta,"
        "       pfl.dpf_fecha_inicio, pfl.dpf_fecha_fin,"
        "       %1 as acc_mes,"
        "       acc.acc_balance_actual as acc_balance_mes"
        "  from acumulados_cuentas_localidad acc"
        "  join catalogo_cuentas cat"
        "    on cat.cia_codigo = acc.cia_codigo and cat.cat_codigo = acc.cat_codigo"
        "  left join companias cia on cia.cia_codigo = acc.cia_codigo"
        "  left join localidades loc"
        "    on loc.cia_codigo = acc.cia_codigo and loc.loc_codigo = acc.loc_codigo"
        "  left join periodo_fiscal_localidad pfl"
        "    on pfl.cia_codigo = acc.cia_codigo and pfl.loc_codigo = acc.loc_codigo"
        "   and pfl.pfi_ano = acc.pfi_ano and pfl.dpf_codigo = acc.dpf_codigo"
        "   and pfl.pfi_codigo = (select min(x.pfi_codigo) from periodo_fiscal_localidad x"
        "                          where x.cia_codigo = acc.cia_codigo"
        "                            and x.loc_codigo = acc.loc_codigo"
        "                            and x.pfi_ano = acc.pfi_ano"
        "                            and x.dpf_codigo = acc.dpf_codigo)";
    // Two texts of one view, differing just in how the month is taken: strftime is SQLite's form,
    // extract the standard SQL one. The '%m' survives because arg replaces numbered markers such
    // as %1. The month comes from the period's first day, not from its number: period 1 starting
    // on 1 July gives acc_mes 7. A balance without a period row is kept by the left join, with
    // null dates and a null month.
    r.vista("viewacumulados_cuentas_localidad",
            localidad.arg("cast(strftime('%m', pfl.dpf_fecha_inicio) as integer)"),
            localidad.arg("cast(extract(month from pfl.dpf_fecha_inicio) as integer)"));
    // A division's and a location group's balances are those of their locations summed.
    const QString sumaLocalidades =
        "select acc.cia_codigo, loc.%1, acc.pfi_ano, acc.dpf_codigo, acc.cat_codigo,"
        "       cat.cat_descripcion, cat.cat_nivel, cat.cat_clase, cat.cat_tipo,"
        "       sum(acc.acc_balance_anterior) as acc_balance_anterior,"
        "       sum(acc.acc_debito) as acc_debito, sum(acc.acc_credito) as acc_credito,"
        "       sum(acc.acc_balance_actual) as acc_balance_actual,"
        "       cat.cat_cuenta_control, cia.cia_descripcion"
        "  from acumulados_cuentas_localidad acc"
        "  join localidades loc"
        "    on loc.cia_codigo = acc.cia_codigo and loc.loc_codigo = acc.loc_codigo"
        "  join catalogo_cuentas cat"
        "    on cat.cia_codigo = acc.cia_codigo and cat.cat_codigo = acc.cat_codigo"
        "  left join companias cia on cia.cia_codigo = acc.cia_codigo"
        " where loc.%1 is not null"
        " group by acc.cia_codigo, loc.%1, acc.pfi_ano, acc.dpf_codigo, acc.cat_codigo,"
        "       cat.cat_descripcion, cat.cat_nivel, cat.cat_clase, cat.cat_tipo,"
        "       cat.cat_cuenta_control, cia.cia_descripcion";
    // One arg call fills every %1, in the select, the filter and the grouping alike. Locations at
    // 100.00 and 50.00 in the same division give one row of 150.00 per account and period. The
    // chart and company names are in the grouping because they are selected; they depend on the
    // account and company, so they do not split a sum. Locations with a null division are left
    // out.
    r.vista("viewacumulado_cuenta_division", sumaLocalidades.arg("div_codigo"));
    // Grouped independently of the division: a location with both codes counts in both views, so
    // their amounts must not be added together.
    r.vista("viewacumulado_cuenta_grupo_localidad", sumaLocalidades.arg("glo_codigo"));
}
