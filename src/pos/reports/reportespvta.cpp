/*
 * Turns a financed sale into paper: the sale and its plan are read from the database, the
 * instalments are worked out and laid out as promissory notes, and these go, like the receipt of
 * the initial payment, to the point of sale's report output. PagaresPvta and CrearReportePagares
 * work only from their arguments, while the functions that take a connection search by the global
 * company and location plus the document type and number. The type is trimmed and upper-cased for
 * every search, so callers may pass it as typed. The last two functions only return data and print
 * nothing.
 */
#include "pos/reports/reportespvta.h"

#include <QLocale>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/lookups/busquedas.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/reports/reportesfactura.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "pos/reports/impresionpvta.h"

namespace pvta {

// Each due date is the previous one plus `dias` calendar days, not the same day of the next month.
// With 3 instalments, a first date of 10 March and 30 days, the notes fall due on 10 March, 9
// April and 9 May. A count of zero or less gives an empty list, and `dias` of 0 puts the whole
// plan on one date.
QList<PagarePvta> PagaresPvta(int cuotas, const QDate& primerVence, int dias)
{
    const QLocale es(QLocale::Spanish, QLocale::DominicanRepublic);
    QList<PagarePvta> r;
    QDate vence = primerVence;
    for (int i = 1; i <= cuotas; ++i) {
        PagarePvta p;
        p.numero = i;
        p.etiqueta = QString::number(i) + "  de  " + QString::number(cuotas);
        p.vence = vence;
        // A plan without a first due date still gets its notes: adding days to an invalid QDate
        // leaves it invalid, so every note has a blank date text.
        p.venceTexto = vence.isValid() ? es.toString(vence, "dd-MMMM-yyyy") : QString();
        r << p;
        vence = vence.addDays(dias);
    }
    return r;
}

std::unique_ptr<report::Report> CrearReportePagares(const db::Row& fila,
                                                    const QList<PagarePvta>& pagares,
                                                    const QString& articulos)
{
    auto r = std::make_unique<report::Report>("repPagare");
    r->setDocumentName("Pagare");
    r->page().halfLetter().setMargins(6.35, 0, 6.35, 6.35);
    QStringList columnas{"numero", "lblPagare", "lblfec_vence"};
    report::Data datos(columnas);
    // The values must follow the order of `columnas`, since the row carries no names of its own.
    for (const PagarePvta& p : pagares) datos.addRow({p.numero, p.etiqueta, p.venceTexto});
    r->setData(datos);
    const QLocale es(QLocale::Spanish, QLocale::DominicanRepublic);
    const double cuota = fila.dbl("fac_monto_cuotas");
    // The instalment number differs in every row, so each note forms a group of its own, and the
    // new page setting puts it on a separate sheet.
    report::Group& g = r->addGroup("pagare", "numero");
    g.setNewPage(true);
    report::Band& b = g.header();
    b.setHeight(120);
    // Places a text that is the same on every note, such as the customer or the amount. What
    // changes from note to note must be a field bound to a column of `datos` instead.
    auto texto = [&b](const QString& nombre, const QString& valor, double x, double y, double w) {
        b.label(valor, nombre).at(x, y).size(w, 5);
    };
    texto("FAC_MONTO_CUOTAS", num::formatear(cuota, "###,###,##0.00"), 150, 10, 50);
    // Figures and words both come from `cuota`, so the two amounts on a note cannot differ.
    texto("lblMonto_Letras", ConvertirMontoALetras(cuota, true), 10, 30, 190);
    texto("clt_nombres", fila.str("clt_nombres"), 10, 40, 120);
    texto("CLT_APODO", fila.str("clt_apodo"), 130, 40, 70);
    texto("clt_cedula", fila.str("clt_cedula"), 10, 46, 60);
    texto("CLT_CODIGO", fila.str("clt_codigo"), 80, 46, 40);
    texto("CLT_DIRECCION", fila.str("clt_direccion"), 10, 52, 190);
    texto("CLT_DESCRIPCION", fila.str("clt_descripcion"), 10, 58, 190);
    texto("CLT_TELEFONO", fila.str("clt_telefono"), 10, 64, 60);
    texto("CLT_CELULAR", fila.str("clt_celular"), 80, 64, 60);
    texto("lblSector", fila.str("sec_descripcion"), 10, 70, 120);
    texto("FAC_CODIGO", fila.str("fac_codigo"), 150, 16, 50);
    // The issue date is the day of printing on this computer, not the date of the sale, so a
    // reprint carries a new one.
    texto("lblFecha", es.toString(QDate::currentDate(), "dd-MMMM-yyyy"), 10, 10, 60);
    b.field("lblPagare", "lblPagare").at(80, 10).size(40, 5);
    b.field("lblfec_vence", "lblfec_vence").at(10, 20).size(80, 5);
    b.memo({}, "memoArticulos").at(10, 80).size(190, 30).setText("\n" + articulos);
    // The whole note lives in the group header. The detail band would otherwise add its own height
    // below it for the group's single row.
    r->detail().setHeight(0);
    return r;
}

void ImprimirPagaresPvta(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    // The plan and the customer are inner joins, so a sale lacking either yields no row and is
    // refused below. Sector and payment condition are left joins because a note can be printed
    // without them.
    db::Query q(c);
    q.sql("select fac.clt_nombres, fac.cpa_codigo, des.fac_cuotas, des.fac_monto_cuotas,")
        .sql("       des.fac_vence_pcuota, fac.fac_codigo, clt.clt_codigo, clt.clt_cedula,")
        .sql("       clt.clt_apodo, clt.clt_direccion, clt.clt_descripcion, clt.clt_telefono,")
        .sql("       clt.clt_celular, sec.sec_descripcion, cp.cpa_dias")
        .sql("  from facturas fac")
        .sql("  join facturas_desglose des on des.cia_codigo = fac.cia_codigo")
        .sql("   and des.loc_codigo = fac.loc_codigo and des.tdo_codigo = fac.tdo_codigo")
        .sql("   and des.fac_codigo = fac.fac_codigo")
        .sql("  join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo")
        .sql("  left join sectores sec on sec.cia_codigo = clt.cia_codigo")
        .sql("   and sec.pro_codigo = clt.pro_codigo and sec.sec_codigo = clt.sec_codigo")
        .sql("  left join condiciones_pago cp on cp.cia_codigo = fac.cia_codigo")
        .sql("   and cp.cpa_codigo = fac.cpa_codigo")
        .sql(" where fac.cia_codigo = :cia and fac.loc_codigo = :loc and fac.tdo_codigo = :tdo")
        .sql("   and fac.fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo)
        .open();
    if (q.isEmpty()) throw Rechazo(kSinDesglosePagare);
    const db::Row fila = q.row();
    db::Query l(c);
    // The left join keeps a line whose article is no longer in the catalogue, and ordering by item
    // lists the goods as they stand on the sale.
    l.sql("select a.art_descripcion from facturas_detalle d")
        .sql("  left join articulos a on a.cia_codigo = d.cia_codigo and a.art_codigo = d.art_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo")
        .sql("   and d.fac_codigo = :fac order by d.dfa_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo)
        .open();
    QStringList articulos;
    for (const db::Row& x : l.rows()) articulos << x.str("art_descripcion");
    const QList<PagarePvta> pagares =
        PagaresPvta(fila.toInt("fac_cuotas"), fila.date("fac_vence_pcuota"), fila.toInt("cpa_dias"));
    // Reached when the financing row exists but its number of instalments is zero: nothing is
    // shown and no error is raised.
    if (pagares.isEmpty()) return;
    auto r = CrearReportePagares(fila, pagares, articulos.join("\n"));
    SalidaReportesPvta()(*r, true);
}

void ImprimirReciboPvta(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo,
                        const QString& usuario)
{
    const QList<db::Row> filas =
        LeerReciboFactura(c, gs_cia_codigo, gs_loc_codigo, tdo_codigo.trimmed().toUpper(), fac_codigo);
    if (filas.isEmpty()) throw Rechazo(kReciboSinPlan);
    TextosRecibo t;
    const db::Row par = AbrirParametrosModulo("FAC");
    // The simple layout needs an explicit "P"; without a parameter row, or with another value, the
    // receipt is the detailed one.
    t.simple = !par.isEmpty() && par.str("par_formato_factura_cr").trimmed() == "P";
    // An empty `usuario` stands for the user of the current session.
    t.usuario = ObtenerNombreUsuario(usuario.isEmpty() ? gs_usr_codigo : usuario);
    t.fechaFactura = filas.first().date("fac_fecha").toString("dd/MM/yyyy");
    db::Query tdo(c, "select tdo_ind_encabezados from tipos_documentos where cia_codigo = :cia"
                     " and tdo_codigo = :tdo");
    tdo.bind("cia", gs_cia_codigo).bind("tdo", tdo_codigo.trimmed().toUpper()).open();
    // Headings are printed unless the document type says "N", so an unknown type or a blank
    // indicator keeps them.
    t.encabezados = tdo.isEmpty() || tdo.str("tdo_ind_encabezados").trimmed() != "N";
    t.locIndicador = gb_loc_indicador;
    t.puntoVenta = true;
    SalidaReportesPvta()(*CrearReciboPago(filas, t), true);
}

// Keys are built from trimmed codes, so lookups must trim theirs too. A line of article A1 sold in
// CJ, with base unit UN and a conversion quantity of 12, is stored as "A1|CJ" = 12. Lines
// repeating the same article and unit share one entry.
QHash<QString, double> FactoresUnidadBase(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select d.art_codigo, d.unm_codigo, a.unm_codigo as unm_base, umc.unm_cantidad")
        .sql("  from facturas_detalle d")
        .sql("  join articulos a on a.cia_codigo = d.cia_codigo and a.art_codigo = d.art_codigo")
        .sql("  left join unidades_medidas_conversion umc on umc.unm_codigo = d.unm_codigo")
        .sql("   and umc.unm_codigo_base = a.unm_codigo")
        .sql(" where d.cia_codigo = :cia and d.loc_codigo = :loc and d.tdo_codigo = :tdo")
        .sql("   and d.fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo)
        .open();
    QHash<QString, double> r;
    for (const db::Row& x : q.rows()) {
        const QString unidad = x.str("unm_codigo").trimmed();
        if (unidad.isEmpty()) continue;
        const QString clave = x.str("art_codigo").trimmed() + "|" + unidad;
        // Comparing the units first means the base unit needs no conversion row to itself. A
        // missing conversion is skipped, not taken as 1, so callers must handle an absent key.
        if (unidad == x.str("unm_base").trimmed())
            r.insert(clave, 1.0);
        else if (!x.isNull("unm_cantidad"))
            r.insert(clave, x.dbl("unm_cantidad"));
    }
    return r;
}

// Having no such buyer is an ordinary result and not an error, so callers test the returned row
// for emptiness before reading its columns.
db::Row LeerClienteContadoPvta(db::Connection& c, const QString& tdo_codigo, qint64 fac_codigo)
{
    db::Query q(c);
    q.sql("select * from facturas_clientes_contado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo_codigo.trimmed().toUpper())
        .bind("fac", fac_codigo)
        .open();
    return q.isEmpty() ? db::Row() : q.rows().first();
}

}  // namespace pvta
