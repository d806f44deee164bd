/*
 * Selects sales returns with the fiscal number of the invoice each one modifies, and lays the rows
 * out as fixed-width text. The query comes back as a criteria object for the caller to open; its
 * rows then go to the layout function, which reads them by column name, so the aliases in the
 * select list must stay in step with it. Titles, details and the totals line share one table of
 * widths, which keeps the columns aligned.
 */
#include "invoicing/ncfdevoluciones.h"


#include "platform/office/fixedtext.h"
#include "platform/ui/numeros.h"

namespace {

using office::FieldAlign;

struct ColumnaTexto {
    int ancho;
    FieldAlign alineacion;
};

// Wide enough for an 11-character RNC or 13-character cédula, 19-character NCFs and amounts of
// the mask below.
const ColumnaTexto kColumnas[] = {{15, FieldAlign::Left},  {4, FieldAlign::Center},
                                  {19, FieldAlign::Left},  {19, FieldAlign::Left},
                                  {17, FieldAlign::Center}, {15, FieldAlign::Right},
                                  {15, FieldAlign::Right}};

// Pairs each value with the column at the same position, so valores may hold at most seven
// entries. A full row takes 104 characters of columns plus 6 separating spaces, 110 in all.
QString lineaTexto(const QStringList& valores)
{
    office::FixedRecord r;
    for (int i = 0; i < valores.size(); ++i) {
        if (i > 0) r.raw(" ");
        r.text(valores[i], kColumnas[i].ancho, kColumnas[i].alineacion);
    }
    return r.str();
}

}  // namespace

std::unique_ptr<CriteriosReporte> ConsultaDevolucionesNCF(db::Connection& c,
                                                          const FiltroDevolucionesNCF& f)
{
    auto q = std::make_unique<CriteriosReporte>(c, "dev.cia_codigo", f.cia);
    // Company, location and document type are inner joins, so a return lacking one of them is left
    // out. The invoice is a left join, yet filtering by f.mon tests a column of it: once a
    // currency is given, returns without a matching invoice drop out too. A null dev_estado counts
    // as not rejected, thanks to the coalesce.
    q->select("select dev.tdo_codigo, dev.dev_codigo, dev.dev_fecha, dev.dev_ncf, dev.clt_codigo,")
        .select("       dev.dev_bruto, dev.dev_descuento, dev.dev_impuesto, dev.dev_neto,")
        .select("       tdo.tdo_descripcion, clt.clt_rnc,")
        .select("       trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))"
                " as cliente,")
        .select("       coalesce(fac.fac_ncf, '') as fac_ncf_modificado")
        .from("companias cia")
        .from("localidades loc")
        .from("tipos_documentos tdo")
        // A customer no longer on file prints an empty name; a return without its invoice an
        // empty modified NCF.
        .from("devoluciones_ventas dev"
              " left join clientes clt on clt.cia_codigo = dev.cia_codigo"
              " and clt.clt_codigo = dev.clt_codigo"
              " left join facturas fac on fac.cia_codigo = dev.cia_codigo"
              " and fac.loc_codigo = dev.loc_codigo and fac.tdo_codigo = dev.tdo_codigo_referencia"
              " and fac.fac_codigo = dev.fac_codigo_referencia")
        .where("cia.cia_codigo = dev.cia_codigo")
        .where("loc.cia_codigo = dev.cia_codigo and loc.loc_codigo = dev.loc_codigo")
        .where("tdo.cia_codigo = dev.cia_codigo and tdo.tdo_codigo = dev.tdo_codigo")
        .igual("dev.loc_codigo", f.loc)
        .igual("fac.mon_codigo", f.mon)
        .igual("dev.tdo_codigo", f.tdo)
        .rangoNumeros("dev.dev_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("dev.dev_fecha", f.desde, f.hasta)
        .igual("dev.clt_codigo", f.clt)
        .where(f.rechazadas ? "dev.dev_estado = 'R'" : "coalesce(dev.dev_estado, '') <> 'R'")
        .orden(QString("dev.cia_codigo, ") + (f.ordenFactura ? "dev.dev_codigo" : "dev.dev_ncf") +
               ", dev.loc_codigo, dev.tdo_codigo");
    return q;
}

QStringList LineasDevolucionesTexto(const QList<db::Row>& filas, bool ordenFactura)
{
    QStringList lineas;
    // The titles take two rows because some are split, such as "Comprobante Fiscal" over
    // "Modificado"; both rows go through lineaTexto to line up with the details.
    lineas << lineaTexto({"RNC o CEDULA", "TIPO", ordenFactura ? "CONTRATO" : "Numero Comprobante",
                     "Comprobante Fiscal", "Fecha Comprobante", "Itbis Facturado",
                     "Monto Facturado"})
           << lineaTexto({"", "", ordenFactura ? "" : "Fiscal", "Modificado", "", "", ""});
    double itbis = 0, monto = 0;
    for (const db::Row& r : filas) {
        // Hyphens are dropped so that only the digits are printed: 001-1234567-8 becomes
        // 00112345678.
        QString rnc = r.str("clt_rnc").trimmed();
        rnc.remove('-');
        itbis += r.dbl("dev_impuesto");
        monto += r.dbl("dev_neto");
        lineas << lineaTexto({rnc, "1", r.str("dev_ncf").trimmed(), r.str("fac_ncf_modificado").trimmed(),
                         r.date("dev_fecha").toString("dd/MM/yyyy"),
                         num::formatear(r.dbl("dev_impuesto"), "#,###,##0.00"),
                         num::formatear(r.dbl("dev_neto"), "#,###,##0.00")});
    }
    // The label spans the columns before the totals.
    const int ancho = kColumnas[0].ancho + kColumnas[1].ancho + kColumnas[2].ancho +
                      kColumnas[3].ancho + kColumnas[4].ancho + 4;
    // The first five columns add up to 74 and the 4 spaces between them make 78. With two
    // separators and two amounts of 15 this line also ends at 110, its totals under their own
    // columns.
    lineas << office::FixedRecord()
                  .text("Total Devoluciones", ancho)
                  .raw(" ")
                  .text(num::formatear(itbis, "##,###,##0.00"), kColumnas[5].ancho, FieldAlign::Right)
                  .raw(" ")
                  .text(num::formatear(monto, "##,###,##0.00"), kColumnas[6].ancho, FieldAlign::Right)
                  .str();
    return lineas;
}

QString ArchivoDevolucionesTexto(const QDate& hasta)
{
    // The name depends on hasta alone, so two lists ending on the same day share one path.
    return CarpetaDocumentos() + "DEVOLUCIONES-" + hasta.toString("yyyyMMdd") + ".txt";
}
