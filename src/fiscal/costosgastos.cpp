/*
 * Prepares the 606 purchases report in three independent pieces: the query over view606, the
 * columns with their headers, and the path of the spreadsheet. They share no state; what ties them
 * is the view's column names, which the query must select for the column list to find them.
 */
#include "fiscal/costosgastos.h"

std::unique_ptr<CriteriosReporte> Consulta606(db::Connection& c, const QString& cia,
                                              const QDate& desde, const QDate& hasta,
                                              const QString& localidades, const QString& columnas)
{
    // The company filter names the alias v, so it holds only while the from below keeps that
    // alias.
    auto q = std::make_unique<CriteriosReporte>(c, "v.cia_codigo", cia);
    // The column list joins the statement as text, so it must be a valid select list over v.
    q->select("select " + columnas)
        .from("view606 v")
        .rangoFechas("v.fecha_trs", desde, hasta)
        .lista("v.loc_codigo", localidades)
        .orden("v.cia_codigo, v.fecha_trs, v.orden, v.comprobante_fiscal");
    // Ownership passes to the caller; open is not called here.
    return q;
}

const QList<ColumnaLibro>& Columnas606()
{
    using T = ColumnaLibro;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Amounts carry Numero; codes, dates and texts keep the default kind.
    static const QList<ColumnaLibro> c = {
        {"rnc_cedula", "RNC/Cédula"},
        {"tipo_id", "Tipo Id"},
        {"tipo_bien_servicio", "Tipo Bienes y Servicios Comprados"},
        {"comprobante_fiscal", "NCF"},
        {"comprobante_fiscal_afectado", "NCF O Documento Modificado"},
        {"ano_mes", "Períiodo"},
        {"dia", "Día"},
        {"ano_mes_pago", "Período Pago"},
        {"dia_pago", "Día Pago"},
        {"monto_facturado_servicio", "Monto Facturado en Servicios", T::Numero},
        {"monto_facturado_bienes", "Monto Facturado en Bienes", T::Numero},
        {"monto_total_facturado", "Total Monto Facturado", T::Numero},
        {"itbis_facturado", "Itbis Facturado", T::Numero},
        {"itbis_retenido", "Itbis Retenido", T::Numero},
        {"itbis_sujeto_proporcionalidad", "Itbis Sujeto a Proporcionalidad", T::Numero},
        {"itbis_llevado_costo", "Itbis Llevado al Costo", T::Numero},
        {"itbis_adelantar", "Itbis por Adelantar", T::Numero},
        {"itbis_percibido_compra", "Itbis Percibido en Compras", T::Numero},
        {"tipo_retencion_renta", "Tipo Retencion ISR"},
        {"monto_retencion_renta", "Monto Retencion Renta", T::Numero},
        {"isr_percibido_compra", "ISR Persibido en Compras", T::Numero},
        {"impuesto_selectivo_consumo", "Impuesto Selectivo al Consumo", T::Numero},
        {"otros_impuestos", "Otros Impuestos", T::Numero},
        {"propina_legal", "Propina Legal", T::Numero},
        {"forma_pago", "Forma de Pago"},
        {"loc_codigo", "Localidad"},
        {"tdo_codigo", "Tipo Documento"},
        {"numero_transaccion", "Número Transacción"},
    };
    return c;
}

QString Archivo606(const QDate& hasta)
{
    // No separator is added, so the folder must end in its own. A hasta of 31 March 2024 gives
    // 606-202403.xlsx, and any other day of that month gives the same name.
    return CarpetaDocumentos() + "606-" + hasta.toString("yyyyMM") + ".xlsx";
}
