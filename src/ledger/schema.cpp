// Tables of this subsystem.
#include "core/schema.h"
#include "ledger/activosfijos.h"
#include "ledger/maestros_mayor.h"
#include "platform/db/query.h"

void EsquemaMayor(schema::Registro& r);

void quimbo_schema_ledger(schema::Registro& r)
{
    EsquemaMayor(r);
    RegistrarReglasMayor();
    RegistrarReglasActivos();

    // Journal-entry counter per location and journal code: the last number used.
    r.tabla("codigos_diario_localidad")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("cdi_codigo", "varchar(4)")
        .col("cdl_secuencia", "integer")
        .col("loc_descripcion", "varchar(50)")
        .pk({"cia_codigo", "loc_codigo", "cdi_codigo"});

    // Ledger parameters, one row per company (module codes "CNT" and "CON"): the accounts and
    // journal codes the other subsystems post with.
    r.tabla("parametros_con")
        .col("cia_codigo", "varchar(4)")
        .col("cat_utilidad", "varchar(20)")
        .col("cdi_cierre", "varchar(4)")
        .col("pfi_codigo", "integer")
        .col("cco_codigo", "varchar(4)")
        .col("cdi_codigo_inv", "varchar(4)")
        .col("cdi_codigo_fac", "varchar(4)")
        .col("cdi_codigo_cxc", "varchar(4)")
        .col("cdi_codigo_cxp", "varchar(4)")
        .col("cdi_devoluciones_ventas", "varchar(4)")
        .col("cdi_activos_fijos", "varchar(4)")
        .col("cat_efectivo", "varchar(20)")
        .col("cat_inventario", "varchar(20)")
        .col("cat_costo_ventas_credito", "varchar(20)")
        .col("cat_costo_ventas_contado", "varchar(20)")
        .col("cat_descto_ventas", "varchar(20)")
        .col("cat_itbis_pagado", "varchar(20)")
        .col("cat_itbis_retenido", "varchar(20)")
        .col("cat_otros_ingresos", "varchar(20)")
        .col("cat_cxc_clientes", "varchar(20)")
        .col("cat_itbis_tarjeta", "varchar(20)")
        .col("cat_cargo_tarjeta", "varchar(20)")
        .col("cat_impuestos_aduana", "varchar(20)")
        .col("cat_otros_gastos", "varchar(20)")
        .col("cat_cxp_internacionales", "varchar(20)")
        .col("cat_diferencia_prima", "varchar(20)")
        .col("cat_gastos_seguro", "varchar(20)")
        .col("cat_descuento_compras", "varchar(20)")
        .col("cat_cxp_compania_externa", "varchar(20)")
        .col("cat_intereses_percibidos", "varchar(20)")
        .col("cat_intereses_nopercibidos", "varchar(20)")
        .col("inventario_periodico", "varchar(1)")
        // Payroll: severance and the employer's contributions with their liabilities.
        .col("cat_prestaciones", "varchar(20)")
        .col("cat_gasto_afp", "varchar(20)")
        .col("cat_gasto_sfs", "varchar(20)")
        .col("cat_gasto_infotep", "varchar(20)")
        .col("cat_gasto_riesgo_laboral", "varchar(20)")
        .col("cat_pasivo_afp", "varchar(20)")
        .col("cat_pasivo_sfs", "varchar(20)")
        .col("cat_pasivo_infotep", "varchar(20)")
        .col("cat_pasivo_riesgo_laboral", "varchar(20)")
        // Banks: advances to suppliers.
        .col("cat_avance_suplidor", "varchar(20)")
        .pk({"cia_codigo"});

    // Fixed-asset parameters (module code "ACF"); the fixed-asset screens add their settings.
    r.tabla("parametros_acf").col("cia_codigo", "varchar(4)").pk({"cia_codigo"});

    // Chart of accounts: "G" control accounts collect the movement of the accounts below them,
    // only "D" detail accounts take journal lines.
    r.tabla("catalogo_cuentas")
        .col("cia_codigo", "varchar(4)")
        .col("cat_codigo", "varchar(20)")
        .col("cat_descripcion", "varchar(60)")
        .col("cat_clase", "varchar(1)")
        .col("cat_tipo", "varchar(1)")
        .col("cat_cuenta_control", "varchar(20)")
        .col("cat_nivel", "integer")
        .col("cat_utiliza_centros", "varchar(1)")
        .col("cat_indice", "varchar(20)")
        .pk({"cia_codigo", "cat_codigo"})
        .indice({"cia_codigo", "cat_descripcion"})
        .indice({"cia_codigo", "cat_cuenta_control"});

    // Journal codes; entry numbers come from codigos_diario_localidad.
    r.tabla("codigos_diario")
        .col("cia_codigo", "varchar(4)")
        .col("cdi_codigo", "varchar(4)")
        .col("cdi_descripcion", "varchar(50)")
        .col("cdi_ultimo_numero", "integer")
        .col("cdi_estado", "varchar(1)")
        .pk({"cia_codigo", "cdi_codigo"});

    r.tabla("centros_costos")
        .col("cia_codigo", "varchar(4)")
        .col("cco_codigo", "varchar(4)")
        .col("cco_descripcion", "varchar(50)")
        .pk({"cia_codigo", "cco_codigo"});

    // Financial indicators; account terms of the formula are written between single quotes.
    // A code is unique within the company, whatever its group, so a code names one indicator.
    r.tabla("indicadores_financieros")
        .col("cia_codigo", "varchar(4)")
        .col("ifi_codigo", "varchar(4)")
        .col("ifi_descripcion", "varchar(100)")
        .col("ifi_formula", "text")
        .col("ifg_codigo", "varchar(4)")
        .col("ifi_subtitulo", "varchar(100)")
        .col("ifi_estado", "varchar(1)")
        .col("ifi_observacion", "varchar(200)")
        .col("ifi_tipo_linea", "varchar(1)")
        .col("ifi_negrita", "varchar(1)")
        .col("ifi_acumulativo", "varchar(1)")
        .col("ifi_analisis_vertical", "varchar(1)")
        .pk({"cia_codigo", "ifi_codigo"})
        .indice({"cia_codigo", "ifg_codigo", "ifi_codigo"});

    // Groups the indicators are presented in.
    r.tabla("indicador_financiero_grupo")
        .col("cia_codigo", "varchar(4)")
        .col("ifg_codigo", "varchar(4)")
        .col("ifg_descripcion", "varchar(100)")
        .col("ifg_estado", "varchar(1)")
        .pk({"cia_codigo", "ifg_codigo"});

    // Fixed assets: groups and sub-groups, depreciation categories and the assets.
    r.tabla("activos_fijos_grupos")
        .col("cia_codigo", "varchar(4)")
        .col("afg_codigo", "varchar(4)")
        .col("afg_descripcion", "varchar(50)")
        .col("afg_estado", "varchar(1)")
        .pk({"cia_codigo", "afg_codigo"});

    r.tabla("activos_fijos_subgrupos")
        .col("cia_codigo", "varchar(4)")
        .col("afg_codigo", "varchar(4)")
        .col("afs_codigo", "varchar(4)")
        .col("afs_descripcion", "varchar(50)")
        .pk({"cia_codigo", "afg_codigo", "afs_codigo"});

    // caf_valor_depreciar, when above 0, takes the place of the yearly rate.
    r.tabla("categorias_activos_fijos")
        .col("cia_codigo", "varchar(4)")
        .col("caf_codigo", "varchar(4)")
        .col("caf_descripcion", "varchar(50)")
        .col("caf_porciento", "numeric(18,2)")
        .col("caf_valor_depreciar", "numeric(18,2)")
        .col("caf_vida_util", "integer")
        .col("caf_tipo_depreciacion", "varchar(20)")
        .pk({"cia_codigo", "caf_codigo"});

    // Book value = original value - accumulated depreciation; only "U" (in use) depreciates.
    r.tabla("activos_fijos")
        .col("cia_codigo", "varchar(4)")
        .col("acf_codigo", "varchar(10)")
        .col("acf_descripcion", "varchar(50)")
        .col("acf_fecha_adquisicion", "datetime")
        .col("acf_fecha_inicio_dep", "datetime")
        .col("acf_fecha_retiro", "datetime")
        .col("acf_fecha_ultima_dep", "datetime")
        .col("caf_codigo", "varchar(4)")
        .col("afg_codigo", "varchar(4)")
        .col("afs_codigo", "varchar(4)")
        .col("acf_estado", "varchar(1)")
        .col("acf_modelo", "varchar(30)")
        .col("acf_numero_serie", "varchar(30)")
        .col("acf_valor_original", "numeric(18,2)")
        .col("acf_valor_salvamento", "numeric(18,2)")
        .col("acf_dep_acumulada", "numeric(18,2)")
        .col("acf_valor_libro", "numeric(18,2)")
        .col("acf_dep_periodo", "numeric(18,2)")
        .col("acf_vida_util", "integer")
        .col("acf_vo_reporte", "numeric(18,2)")
        .col("loc_codigo", "varchar(4)")
        .col("are_codigo", "varchar(4)")
        .col("dep_codigo", "varchar(4)")
        .col("sec_codigo", "varchar(4)")
        .col("emp_codigo", "varchar(15)")
        .col("emp_nombres", "varchar(100)")
        .col("emp_direccion", "varchar(100)")
        .col("emp_cedula", "varchar(15)")
        .col("emp_telefono", "varchar(15)")
        .col("cat_valor_original", "varchar(20)")
        .col("cat_dep_acumulada", "varchar(20)")
        .col("cat_gasto_dep", "varchar(20)")
        .pk({"cia_codigo", "acf_codigo"})
        .indice({"cia_codigo", "acf_descripcion"});

    // One month's depreciation of one asset at a location: ("P", "N") when computed, ("A", "S")
    // once its journal entry is generated.
    r.tabla("activos_fijos_depreciacion")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("acf_codigo", "varchar(10)")
        .col("pfi_ano", "integer")
        .col("dpf_codigo", "integer")
        .col("afd_fecha", "datetime")
        .col("acf_valor_original", "numeric(18,2)")
        .col("acf_valor_salvamento", "numeric(18,2)")
        .col("acf_dep_periodo", "numeric(18,2)")
        .col("acf_dep_acumulada", "numeric(18,2)")
        .col("acf_valor_libro", "numeric(18,2)")
        .col("usr_codigo_crea", "varchar(20)")
        .col("afd_fecha_crea", "datetime")
        .col("usr_codigo_modificado", "varchar(20)")
        .col("afd_fecha_modificado", "datetime")
        .col("afd_estado", "varchar(1)")
        .col("afd_entrada_generada", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "acf_codigo", "pfi_ano", "dpf_codigo"})
        .indice({"cia_codigo", "pfi_ano", "dpf_codigo", "loc_codigo"});

    // Revaluations: the asset's values before and after; "P" pending, "A" approved, "R" rejected.
    r.tabla("activos_fijos_reevaluacion")
        .col("cia_codigo", "varchar(4)")
        .col("afr_codigo", "integer")
        .col("afr_fecha", "datetime")
        .col("acf_codigo", "varchar(10)")
        .col("acf_vo_anterior", "numeric(18,2)")
        .col("acf_vs_anterior", "numeric(18,2)")
        .col("acf_fr_anterior", "datetime")
        .col("acf_vu_anterior", "integer")
        .col("acf_vo_actual", "numeric(18,2)")
        .col("acf_vs_actual", "numeric(18,2)")
        .col("acf_fr_actual", "datetime")
        .col("acf_vu_actual", "integer")
        .col("afr_estado", "varchar(1)")
        .col("afr_concepto", "varchar(100)")
        .col("acf_vl_anterior", "numeric(18,2)")
        .col("acf_vl_actual", "numeric(18,2)")
        .pk({"cia_codigo", "afr_codigo"})
        .indice({"cia_codigo", "acf_codigo", "afr_fecha"});

    // The journal code of the depreciation entry, numbered at location 01 from 1; the ledger
    // parameters name it in "Activos Fijos".
    r.datosIniciales([](db::Connection& c) {
        db::Query q(c);
        q.sql("insert into codigos_diario (cia_codigo, cdi_codigo, cdi_descripcion, cdi_estado)")
            .sql("values ('01', 'EACF', 'ENTRADAS DE ACTIVOS FIJOS', 'A')")
            .exec();
        q.clear()
            .sql("insert into codigos_diario_localidad")
            .sql("  (cia_codigo, loc_codigo, cdi_codigo, cdl_secuencia, loc_descripcion)")
            .sql("values ('01', '01', 'EACF', 0, 'PRINCIPAL')")
            .exec();
    });
}
