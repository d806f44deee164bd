// Cash desks, their openings per currency and shift, and the cash count of a shift.
#include "core/schema.h"
#include "ledger/lineascontables.h"

namespace {

// Banknotes and coins of the cash count, largest first; the count table has a quantity and a
// total column for each.
const char* const kDenominaciones[] = {"2000", "1000", "500", "200", "100", "50",
                                       "25",   "20",   "10",  "5",   "1"};

}  // namespace

void EsquemaCaja(schema::Registro& r)
{
    // Cash-desk parameters, one row per company (module code "CAJ").
    r.tabla("parametro_caja")
        .col("cia_codigo", "varchar(4)")
        .col("par_dia_turno", "varchar(1)", false, "'N'")
        .col("par_show_ftcredito", "varchar(1)", false, "'S'")
        .pk({"cia_codigo"});

    // Cash desks of a location; caj_turno is the shift of the current (or last) opening.
    r.tabla("caja")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("caj_codigo", "varchar(4)")
        .col("caj_descripcion", "varchar(50)")
        .col("caj_turno", "varchar(10)")
        .col("cat_codigo", "varchar(20)")
        .col("caj_estado", "varchar(1)")
        .col("caj_ultimo_desembolso", "integer")
        .col("tdo_codigo", "varchar(4)")
        .col("caj_ind_cajachica", "varchar(1)")
        .pk({"cia_codigo", "loc_codigo", "caj_codigo"})
        .indice({"cia_codigo", "caj_descripcion"});

    // One opening of a desk for a cashier, shift and currency, with the count of the shift.
    r.tabla("cuadre_caja_moneda")
        .col("cia_codigo", "varchar(4)")
        .col("div_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("usr_codigo", "varchar(20)")
        .col("caj_codigo", "varchar(4)")
        .col("mon_codigo", "varchar(4)")
        .col("cca_fecha_inicio", "datetime")
        .col("cca_hora_inicio", "varchar(8)")
        .col("cca_turno", "varchar(10)")
        .col("cca_balance_inicial", "float").decimales(2)
        .col("cca_total_ingreso", "float").decimales(2)
        .col("cca_estado", "varchar(1)")
        .col("cca_fecha_fin", "datetime")
        .col("efectivo", "float").decimales(2)
        .col("tarjeta", "float").decimales(2)
        .col("cheque", "float").decimales(2)
        .col("transferencia", "float").decimales(2)
        .col("otros", "float").decimales(2)
        .col("total", "float").decimales(2)
        .col("total_us", "float").decimales(2)
        .col("total_eu", "float").decimales(2)
        .pk({"cia_codigo", "loc_codigo", "usr_codigo", "caj_codigo", "mon_codigo",
             "cca_fecha_inicio", "cca_hora_inicio"})
        // The desk screens find the latest opening of a desk in a division.
        .indice({"cia_codigo", "div_codigo", "caj_codigo", "cca_fecha_inicio"});

    // Banknotes and coins counted in one shift; replaced whole on every save of the count.
    schema::Tabla& efectivo = r.tabla("cuadre_caja_detalle_efectivo")
                                  .col("cia_codigo", "varchar(4)")
                                  .col("div_codigo", "varchar(4)")
                                  .col("usr_codigo", "varchar(20)")
                                  .col("caj_codigo", "varchar(4)")
                                  .col("turno", "varchar(10)")
                                  .col("fecha", "datetime")
                                  .col("mon_codigo", "varchar(4)");
    for (const char* d : kDenominaciones) {
        efectivo.col(QString("cantidad_") + d, "float")
            .col(QString("total_") + d, "float")
            .decimales(2);
    }
    efectivo.pk({"cia_codigo", "div_codigo", "usr_codigo", "caj_codigo", "turno", "fecha",
                 "mon_codigo"});

    // Accounting lines of the cash entries and disbursements; dec_entrada_generada turns "S"
    // once a journal entry has been generated from the line.
    r.tabla("desembolsos_caja_dcontable")
        .col("cia_codigo", "varchar(4)")
        .col("loc_codigo", "varchar(4)")
        .col("caj_codigo", "varchar(4)")
        .col("tdo_codigo", "varchar(4)")
        .col("dec_codigo", "integer")
        .col("dcd_item", "integer")
        .col("cat_codigo", "varchar(20)")
        .col("cco_codigo", "varchar(4)")
        .col("dec_fecha", "datetime")
        .col("dec_debito", "numeric(18,2)")
        .col("dec_credito", "numeric(18,2)")
        .col("dec_entrada_generada", "varchar(1)")
        .col("dec_estado", "varchar(1)")
        // The journal entry that took the line (state "G").
        .col("cdi_codigo", "varchar(4)")
        .col("dig_codigo", "integer")
        .pk({"cia_codigo", "loc_codigo", "caj_codigo", "tdo_codigo", "dec_codigo", "dcd_item"})
        .indice({"cia_codigo", "caj_codigo", "dec_fecha"});
    RegistrarRamaDetalleAuxiliar(r, {.modulo = modulo_contable::kCaja,
                                     .tabla = "desembolsos_caja_dcontable",
                                     .debito = "dec_debito",
                                     .credito = "dec_credito",
                                     .encabezados = {{"desembolsos_caja", "dec_codigo",
                                                      "dec_estado", "dec_concepto"}},
                                     .caja = "caj_codigo"});

    // The movements with the names the reconciliation reports print.
    r.vista("viewcuadre_caja_detalle",
            "select d.*,\n"
            "       cia.cia_descripcion, cia.cia_rnc, cia.cia_slogan,\n"
            "       loc.loc_descripcion, loc.loc_direccion, loc.loc_telefono,\n"
            "       loc.loc_responsable, loc.responsable_puesto,\n"
            "       tdo.tdo_descripcion, tdo.tdo_tipo,\n"
            "       fpa.fpa_descripcion,\n"
            "       mon.mon_descripcion\n"
            "  from cuadre_caja_detalle d\n"
            "  left join companias cia on cia.cia_codigo = d.cia_codigo\n"
            "  left join localidades loc\n"
            "    on loc.cia_codigo = d.cia_codigo and loc.loc_codigo = d.loc_codigo\n"
            "  left join tipos_documentos tdo\n"
            "    on tdo.cia_codigo = d.cia_codigo and tdo.tdo_codigo = d.tdo_codigo\n"
            "  left join formas_pago fpa\n"
            "    on fpa.cia_codigo = d.cia_codigo and fpa.fpa_codigo = d.fpa_codigo\n"
            "  left join monedas mon on mon.mon_codigo = d.mon_codigo");
}
