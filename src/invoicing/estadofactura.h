#pragma once

// What the invoice screen keeps about the invoice in hand besides its fields: the financing plan
// and walk-in buyer that its dialogs fill in, the user's rights and local settings read when it
// opens, the invoicing parameters of the company and the marks line entry leaves. One object per
// open invoice screen; the dialogs, the save and the printing read and write it through the
// screen, so nothing of one invoice leaks into the next.

#include <QList>
#include <QPair>
#include <QString>

struct EstadoFactura {
    // ---- Financing plan (filled by the plan dialog; gi_fac_cuotas 0 = no plan) ----
    double gr_fac_inicial = 0;
    double gr_fac_inicial_no_pagado = 0;
    double gr_fac_completivo_inicial = 0;
    double gr_fac_restante = 0;
    double gr_fac_monto_cuotas = 0;
    int gi_fac_cuotas = 0;
    int gi_fac_gracia = 0;  // grace months, where the screen offers them
    int gi_fac_dia_pago = 0;
    QString gs_fac_vence_completivo;    // dd/mm/yyyy
    QString gs_fac_vence_inicial_npag;  // dd/mm/yyyy
    QString gs_fac_vence_pcuota;        // dd/mm/yyyy
    QString gs_fpa_codigo_inicial;
    // Part of the amount the plan dialog keeps aside; the totals and the save subtract it.
    double gr_avance = 0;

    // ---- Buyer data: copied from the customer or typed in the walk-in customer dialog ----
    QString gs_clt_telefono;
    QString gs_clt_direccion;
    QString gs_clt_descripcion;
    QString gs_clt_cedula;
    QString gs_clt_apodo;
    QString gs_pro_codigo;
    QString gs_sec_codigo;

    // ---- Customer in hand ----
    QString gs_clt_paga_itbis = QStringLiteral("N");
    bool gb_clt_aplica_oferta = true;
    double gr_clt_comision = 0;

    // ---- Set-up of the screen ----
    QString gs_aplicar_defecto = QStringLiteral("S");
    QString gs_loc_codigo_factura;  // location the invoice in hand belongs to
    QString gs_usr_modifica_precio = QStringLiteral("S");
    QString gs_usr_borra_item = QStringLiteral("S");
    QString gs_usr_caj_codigo;
    QString gs_puerto_pvta = QStringLiteral("LPT1");
    QString gs_copias = QStringLiteral("0");
    QString gs_impresora_id;
    bool gb_impresora_fiscal_abierta = false;
    bool gb_fac_ncf_por_compania = false;
    bool gb_requiere_aprobar_scr = false;
    bool gb_fac_loc_indicador = false;
    bool gb_cambiar_precio = false;
    int gi_alto_pagare = 13;

    // ---- Invoicing parameters of the company ----
    double gr_porciento_interes = 0;
    bool gb_conduce_informativo = false;
    bool gb_utiliza_conduces = false;
    bool gb_transparentar_itbis = false;
    QString gs_transparentar_itbis;
    QString gs_desglozar_unm;
    QString gs_agrupar_ft_linea;
    QString gs_label_cantidad;
    QString gs_label_cant_desglosada;
    QString gs_presentar_precios;
    QString gs_presentar_costos;
    QString gs_presentar_existencia;

    // ---- Document type and cash desk in hand ----
    bool gb_tdo_ind_ncf = true;
    bool gb_tdo_afecta_costo = true;
    QString gs_tdo_autorizar;
    QString gs_ccd_turno;

    // The screen's line prices carry the financing interest: the lines keep their price before
    // interest, and the plan its interest percentage, grace months and instalment split.
    bool gb_interes_en_precio = false;
    // Payment rows without a payment form are left out of the save instead of stored blank.
    bool gb_omitir_pagos_sin_forma = false;
    double gr_fac_porciento_financiamiento = 0;  // interest percent per instalment
    double gr_terminos_inicial = 0;              // initial amount typed with it
    int gi_terminos_cuotas = 0;                  // instalments typed with it

    // ---- Line entry ----
    double gr_margen_minimo_oferta = 0;
    double gr_unm_cantidad = 1;
    QString gs_unm_codigo_anterior;
    bool gb_autorizar_precio = false;
    bool gb_precio_editado = false;
    QString gs_articulos_sin_existencia;  // found by the last recalculation

    // ---- Values the header keeps beside its fields ----
    QString ls_tdo_afecta_cxc;          // of the invoice type: "S" credit document
    QString ls_tdo_afecta_existencia;   // of the invoice type: "N" new lines skip stock
    QString ls_tdo_ind_ncf;             // of the invoice type
    QString ls_clt_defecto;             // the location's cash customer: not on credit invoices
    QString ls_cgr_relacionado;         // "S": related customer group, no price floors
    double lr_clt_descuento = 0;        // default discount of new lines
    QString ls_clt_anterior;            // customer code last entered
    int li_cpa_dias = 0;                // credit days of the payment condition
    QString ls_ncf_credito_fiscal;      // of the NCF type: the save then wants a tax number
    QString ls_fac_delivery;            // delivery indication saved as fac_delivery
    double lr_scr_limite = 0;           // credit limit of the credit application
    int li_scr_cuotas = 0;              // instalments of the credit application

    // The pro-formas merged into the invoice in hand, by type and number: its save closes
    // exactly these.
    QList<QPair<QString, qint64>> prefacturasFusionadas;

    // ---- Printing ----
    QString gs_archivo_pagare;

    // The plan and the buyer data of a new invoice: what clearing the screen forgets.
    void limpiarFactura()
    {
        gr_avance = gr_fac_inicial = gr_fac_inicial_no_pagado = gr_fac_completivo_inicial = 0;
        gr_fac_restante = gr_fac_monto_cuotas = 0;
        gi_fac_cuotas = gi_fac_gracia = gi_fac_dia_pago = 0;
        gs_fac_vence_completivo.clear();
        gs_fac_vence_inicial_npag.clear();
        gs_fac_vence_pcuota.clear();
        gs_fpa_codigo_inicial.clear();
        limpiarCliente();
        gs_pro_codigo.clear();
        gs_sec_codigo.clear();
        gr_clt_comision = 0;
        gb_tdo_ind_ncf = true;
        gb_autorizar_precio = gb_precio_editado = false;
        prefacturasFusionadas.clear();
    }
    void limpiarCliente()
    {
        gs_clt_telefono.clear();
        gs_clt_direccion.clear();
        gs_clt_descripcion.clear();
        gs_clt_cedula.clear();
        gs_clt_apodo.clear();
    }
};
