/*
 * Turns the filters of the receivable reports into SQL and gives the caller either a built query
 * to run or rows already read. The functions that return a unique_ptr read nothing themselves:
 * they fill a query with columns, joins, conditions and order and pass its ownership on. The
 * receipts report reads two queries into one list and sorts it in memory, while the amounts owed
 * to customers go row by row to a callback, whose cursor can then be given to
 * AplicacionesPorPagarCliente. The CriteriosReporte queries take the company from the global
 * gs_cia_codigo as they are built, so it must be set before the call.
 */
#include "receivables/reportescxc.h"

#include <QVariantList>
#include <algorithm>
#include <memory>
#include <tuple>

#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/data.h"

namespace {

// The alias and column names are pasted into the SQL, so they must be names fixed in the code and
// not typed text; with "cre" and "cre_codigo" the number range falls on cre.cre_codigo. The
// customer column comes with its own alias because in the batches it belongs to the detail, not to
// the header that has the number and date. The location in f is not applied here: each report
// treats it differently and must add its own condition.
void criteriosDocumento(CriteriosReporte& q, const CriterioDocumentosCxc& f,
                        const QString& alias, const QString& numero, const QString& fecha,
                        const QString& cliente)
{
    q.igual(alias + ".tdo_codigo", f.tdo_codigo)
        .rangoNumeros(alias + "." + numero, f.numeroDesde, f.numeroHasta)
        .rangoFechas(alias + "." + fecha, f.fechaDesde, f.fechaHasta)
        .igual(cliente, f.clt_codigo);
}

// The one list of columns both halves of the receipts report give.
const QStringList kColumnasTransacciones = {
    "cob_codigo", "cob_nombre", "origen", "tdo_codigo", "cxc_codigo", "cxc_fecha", "clt_codigo",
    "clt_nombre", "tdo_codigo_referencia", "cxc_codigo_referencia", "pag_codigo_referencia",
    "dcc_cargo", "dcc_descuento", "dcc_monto", "fac_ncf"};

// The half's rows added to `todas` as the engine hands them over, under the one list of columns.
void anadirFilas(CriteriosReporte& q, QList<QVariantList>& todas)
{
    QList<int> indices;  // each column found by its name once, on the first row
    // Positions are looked up per call, since the two halves are different selects. The columns
    // may therefore stand in any order in the SQL, but each name of the list must be among them.
    q.consulta().forEach([&](const db::Cursor& r) {
        if (indices.isEmpty())
            for (const QString& col : kColumnasTransacciones) indices << r.indexOf(col);
        // The values go in the order of kColumnasTransacciones, whatever the order of the select;
        // ordenarFilas and the finished table both count on that.
        QVariantList v;
        v.reserve(indices.size());
        for (int i : indices) v << r.value(i);
        todas << v;
    });
}

// Both halves together, by collector, date and receipt.
void ordenarFilas(QList<QVariantList>& todas)
{
    // A place in the list of columns is also a place in each row, because anadirFilas fills the
    // rows in that order. A name that is not in the list would give -1, which at() does not
    // accept, so the names below must match the list exactly.
    const auto columna = [](const char* nombre) {
        return static_cast<int>(kColumnasTransacciones.indexOf(QLatin1String(nombre)));
    };
    const int cob = columna("cob_codigo"), fecha = columna("cxc_fecha"),
              tdo = columna("tdo_codigo"), numero = columna("cxc_codigo"),
              origen = columna("origen");
    // The application lines of one receipt tie on the whole key. A stable sort leaves them in the
    // order they were read, which a plain sort would not promise.
    std::stable_sort(todas.begin(), todas.end(), [&](const QVariantList& x, const QVariantList& y) {
        // The parts are compared from left to right, the next one deciding only when those before
        // are equal. The number is compared as an integer, so 9 comes before 10, where text would
        // put "10" first. Codes are trimmed so that padding in one table does not part them from
        // the same code in the other. The origin is last: for the same type and number "COB" comes
        // before "CXC".
        const auto clave = [&](const QVariantList& r) {
            return std::make_tuple(db::variantToText(r.at(cob)).trimmed(),
                                   db::variantToDate(r.at(fecha)),
                                   db::variantToText(r.at(tdo)).trimmed(),
                                   db::variantToInteger(r.at(numero)),
                                   db::variantToText(r.at(origen)));
        };
        return clave(x) < clave(y);
    });
}

// Works only in a query that joins clientes under the alias clt. Joining text with a null gives
// null, so each half is made blank first, and the outer trim takes off the space a missing half
// leaves: 'ANA' with no surname gives 'ANA ' and then 'ANA'. A left join that finds no customer
// gives a blank name, not a null.
const char* kNombreCliente =
    "trim(coalesce(clt.clt_nombres, '') || ' ' || coalesce(clt.clt_apellidos, ''))";

}  // namespace

// The documents and the batches lie in different tables with different column names, so each
// filter has to be written twice. A criterion added to one half and not to the other would mix
// filtered and unfiltered rows in the same report.
report::Data LineasTransaccionesCxc(db::Connection& c, const FiltroTransaccionesCxc& f)
{
    // Both queries join tipos_documentos as tdo, which lets them share this text. The outer
    // parentheses keep the "or" from loosening the conditions it is combined with.
    const QString ingresos = "(tdo.tdo_tipo = 'RI' or (tdo.tdo_tipo = 'FT' and tdo.tdo_debito_credito = 'C'))";
    CriteriosReporte d(c, "cxc.cia_codigo", gs_cia_codigo);
    // The detail is joined without "left", so a document with no application lines gives no row,
    // while one without collector or customer is kept. The detail's join does not include
    // cxc_item: without the condition cxc_item = 1, a document with several items would repeat
    // each of its lines once per item.
    d.select("select cxc.cob_codigo, cob.cob_nombre, 'CXC' as origen, cxc.tdo_codigo,")
        .select("       cxc.cxc_codigo, cxc.cxc_fecha, cxc.clt_codigo,")
        .select(QString("       ") + kNombreCliente + " as clt_nombre,")
        .select("       cxd.tdo_codigo_referencia, cxd.cxc_codigo_referencia,")
        .select("       cxd.pag_codigo_referencia, cxd.dcc_cargo, cxd.dcc_descuento,")
        .select("       cxd.dcc_monto, cxd.fac_ncf")
        .from("transacciones_cxc cxc"
              " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
              "  and tdo.tdo_codigo = cxc.tdo_codigo"
              " join transacciones_cxc_detalle cxd on cxd.cia_codigo = cxc.cia_codigo"
              "  and cxd.loc_codigo = cxc.loc_codigo and cxd.tdo_codigo = cxc.tdo_codigo"
              "  and cxd.cxc_codigo = cxc.cxc_codigo"
              " left join cobradores cob on cob.cia_codigo = cxc.cia_codigo"
              "  and cob.cob_codigo = cxc.cob_codigo"
              " left join clientes clt on clt.cia_codigo = cxc.cia_codigo"
              "  and clt.clt_codigo = cxc.clt_codigo")
        .where("cxc.cxc_item = 1")
        .igual("cxc.loc_codigo", f.doc.loc_codigo);
    criteriosDocumento(d, f.doc, "cxc", "cxc_codigo", "cxc_fecha", "cxc.clt_codigo");
    // Todas adds no condition here, so rejected documents are listed as well. The transactions
    // review and the amounts owed to customers read their own Todas differently and leave the
    // rejected ones out.
    switch (f.estado) {
    case EstadoTransaccionesCxc::Actualizadas: d.where("cxc.cxc_estado = 'A'"); break;
    case EstadoTransaccionesCxc::Pendientes: d.where("cxc.cxc_estado = 'P'"); break;
    case EstadoTransaccionesCxc::Rechazadas: d.where("cxc.cxc_estado = 'R'"); break;
    case EstadoTransaccionesCxc::Todas: break;
    }
    // The two lists overlap without one containing the other: credit FT documents come in only
    // with soloIngresos, credit and debit notes only without it, and RI in both.
    d.where(f.soloIngresos ? ingresos
                           : QString("(tdo.tdo_tipo = 'RI' or tdo.tdo_tipo = 'NC' or tdo.tdo_tipo = 'ND')"));
    QList<QVariantList> todas;
    anadirFilas(d, todas);

    // Posted batches are receipts already: the batches add only what is not posted.
    if (f.estado != EstadoTransaccionesCxc::Actualizadas) {
        CriteriosReporte b(c, "cre.cia_codigo", gs_cia_codigo);
        // The batch columns are renamed to the names of kColumnasTransacciones, because
        // anadirFilas finds them by name; dropping one of these aliases would break that lookup.
        // The customer is joined through crd, as each line of a batch carries its own, so one
        // batch may show several customers.
        b.select("select cre.cob_codigo, cob.cob_nombre, 'COB' as origen, cre.tdo_codigo,")
            .select("       cre.cre_codigo as cxc_codigo, cre.cre_fecha as cxc_fecha,")
            .select("       crd.clt_codigo,")
            .select(QString("       ") + kNombreCliente + " as clt_nombre,")
            .select("       crd.tdo_codigo_referencia, crd.cxc_codigo_referencia,")
            .select("       crd.pag_codigo_referencia, crd.crd_cargo_mora as dcc_cargo,")
            .select("       crd.crd_descuento as dcc_descuento, crd.crd_monto as dcc_monto,")
            .select("       '' as fac_ncf")
            .from("cobrador_recibo cre"
                  " join tipos_documentos tdo on tdo.cia_codigo = cre.cia_codigo"
                  "  and tdo.tdo_codigo = cre.tdo_codigo"
                  " join cobrador_recibo_detalle crd on crd.cia_codigo = cre.cia_codigo"
                  "  and crd.loc_codigo = cre.loc_codigo and crd.tdo_codigo = cre.tdo_codigo"
                  "  and crd.cre_codigo = cre.cre_codigo"
                  " left join cobradores cob on cob.cia_codigo = cre.cia_codigo"
                  "  and cob.cob_codigo = cre.cob_codigo"
                  " left join clientes clt on clt.cia_codigo = crd.cia_codigo"
                  "  and clt.clt_codigo = crd.clt_codigo")
            .igual("cre.loc_codigo", f.doc.loc_codigo);
        // The customer is tested on the detail line: a batch with lines of three customers gives
        // just the lines of the one asked for, not the whole batch.
        criteriosDocumento(b, f.doc, "cre", "cre_codigo", "cre_fecha", "crd.clt_codigo");
        // Actualizadas cannot reach this switch, so the default stands for Todas. It names both
        // states because a posted batch is already in the first half and would otherwise be
        // counted twice.
        switch (f.estado) {
        case EstadoTransaccionesCxc::Pendientes: b.where("cre.cre_estado = 'P'"); break;
        case EstadoTransaccionesCxc::Rechazadas: b.where("cre.cre_estado = 'R'"); break;
        default: b.where("(cre.cre_estado = 'P' or cre.cre_estado = 'R')"); break;
        }
        // Applied whatever soloIngresos says, so credit and debit notes can come only from the
        // documents' half.
        b.where(ingresos);
        anadirFilas(b, todas);
    }
    // The order has to run across both halves, so it can be set only once both are in the list;
    // neither query asks the engine for one.
    ordenarFilas(todas);
    return report::Data(kColumnasTransacciones, todas);
}

std::unique_ptr<CriteriosReporte> ConsultaComisionCobradores(db::Connection& c,
                                                             const FiltroComisionCobradores& f)
{
    // A customer without a group is counted; in the group mode he earns no rate.
    const QString tasa = f.porGrupo ? "coalesce(cgr.cgr_comision, 0)" : "coalesce(cob.cob_comision, 0)";
    auto p = std::make_unique<CriteriosReporte>(c, "cxc.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // The same rate text is used for the printed rate and for the product, so the two cannot
    // disagree. Dividing by 100.0 and not by 100 keeps a whole-number rate from being cut to zero:
    // 1500 at 5 gives 1500 * 0.05 = 75. The left joins keep documents without collector or group,
    // and coalesce gives them rate 0 instead of a null commission.
    q.select("select cxc.loc_codigo, loc.loc_descripcion, cxc.tdo_codigo,")
        .select("       cxc.cxc_codigo, cxc.cxc_fecha, cxc.clt_codigo, cxc.cob_codigo,")
        .select("       cob.cob_nombre, cxc.cxc_monto_original,")
        .select(QString("       ") + kNombreCliente + " as clt_nombre,")
        .select("       " + tasa + " as cob_comision,")
        .select("       cxc.cxc_monto_original * (" + tasa + " / 100.0) as comision_cobrador")
        .from("transacciones_cxc cxc"
              " join localidades loc on loc.cia_codigo = cxc.cia_codigo"
              "  and loc.loc_codigo = cxc.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
              "  and tdo.tdo_codigo = cxc.tdo_codigo"
              " join clientes clt on clt.cia_codigo = cxc.cia_codigo"
              "  and clt.clt_codigo = cxc.clt_codigo"
              " left join cobradores cob on cob.cia_codigo = cxc.cia_codigo"
              "  and cob.cob_codigo = cxc.cob_codigo"
              " left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo"
              "  and cgr.cgr_codigo = clt.cgr_codigo")
        .where("cxc.cxc_item = 1")
        .where("cxc.cxc_estado <> 'R'")
        .where("((tdo.tdo_tipo = 'RI') or (tdo.tdo_tipo = 'NC' and tdo.tdo_afecta_comision = 'S'))")
        .lista("cxc.loc_codigo", f.localidades);
    // Here f.doc.loc_codigo is not read; the locations come from the list in f.localidades.
    criteriosDocumento(q, f.doc, "cxc", "cxc_codigo", "cxc_fecha", "cxc.clt_codigo");
    // The status and group are those of the customer's record, not of the document. The order
    // starts with the collector so that all the rows of one collector come out together.
    q.igual("cxc.cob_codigo", f.cob_codigo)
        .igual("clt.stc_codigo", f.stc_codigo)
        .igual("clt.cgr_codigo", f.cgr_codigo)
        .orden("cxc.cia_codigo, cxc.cob_codigo, cxc.loc_codigo, cxc.cxc_fecha, cxc.tdo_codigo,"
               " cxc.cxc_codigo");
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaClientesCxc(db::Connection& c, const FiltroClientesCxc& f)
{
    // Customers without province or sector are listed too, under a blank zone.
    auto p = std::make_unique<CriteriosReporte>(c, "clt.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // The sector is matched by province and sector together. Matching on the sector code alone
    // would repeat a customer whenever two provinces use the same code.
    q.select("select clt.clt_codigo, clt.clt_cedula, clt.clt_direccion, clt.clt_telefono,")
        .select("       clt.clt_contacto, clt.pro_codigo, clt.sec_codigo, pro.pro_descripcion,")
        .select("       sec.sec_descripcion,")
        .select(QString("       ") + kNombreCliente + " as clt_nombre")
        .from("clientes clt"
              " left join provincias_pueblos pro on pro.cia_codigo = clt.cia_codigo"
              "  and pro.pro_codigo = clt.pro_codigo"
              " left join sectores sec on sec.cia_codigo = clt.cia_codigo"
              "  and sec.pro_codigo = clt.pro_codigo and sec.sec_codigo = clt.sec_codigo")
        .igual("clt.clt_codigo", f.clt_codigo)
        .igual("clt.cgr_codigo", f.cgr_codigo)
        .igual("clt.stc_codigo", f.stc_codigo);
    // The zone has to come before the chosen order, or the customers of one zone would be
    // scattered. With porZona and order 1 the result is company, province, sector, names, code.
    QString orden = "clt.cia_codigo, ";
    if (f.porZona) orden += "clt.pro_codigo, clt.sec_codigo, ";
    // Any value other than 0 and 1 sorts by surnames. The code at the end gives customers with
    // equal names a fixed order.
    orden += f.orden == 0 ? "clt.clt_codigo" : f.orden == 1 ? "clt.clt_nombres, clt.clt_codigo"
                                                            : "clt.clt_apellidos, clt.clt_codigo";
    q.orden(orden);
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaCobradoresCxc(db::Connection& c, const QString& desde,
                                                        const QString& hasta, bool porNombre)
{
    // Collectors without a collection officer are listed too.
    auto p = std::make_unique<CriteriosReporte>(c, "cob.cia_codigo", gs_cia_codigo);
    // Both orders put the collection officer first, so that the collectors of one officer stay
    // together. When sorting by name, the officer's code follows the name to keep two officers
    // with the same name apart.
    p->select("select cob.cob_codigo, cob.cob_nombre, cob.cob_cedula, cob.cob_telefono,")
        .select("       cob.cob_comision, cob.ofc_codigo, ofc.ofc_nombre")
        .from("cobradores cob"
              " left join oficial_cobro ofc on ofc.cia_codigo = cob.cia_codigo"
              "  and ofc.ofc_codigo = cob.ofc_codigo")
        .rango("cob.cob_codigo", desde, hasta)
        .orden(porNombre ? "cob.cia_codigo, ofc.ofc_nombre, cob.ofc_codigo, cob.cob_nombre"
                         : "cob.cia_codigo, cob.ofc_codigo, cob.cob_codigo");
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaProvinciasSectores(db::Connection& c,
                                                             const QString& desde,
                                                             const QString& hasta,
                                                             bool porDescripcion)
{
    auto p = std::make_unique<CriteriosReporte>(c, "pro.cia_codigo", gs_cia_codigo);
    // A province without sectors gives no row, because the join requires one. In the order by
    // description the province code stands between the two names, so the sectors of two provinces
    // with the same name do not mix.
    p->select("select pro.pro_codigo, pro.pro_descripcion, sec.sec_codigo, sec.sec_descripcion")
        .from("provincias_pueblos pro"
              " join sectores sec on sec.cia_codigo = pro.cia_codigo"
              "  and sec.pro_codigo = pro.pro_codigo")
        .rango("pro.pro_codigo", desde, hasta)
        .orden(porDescripcion ? "pro.pro_descripcion, pro.pro_codigo, sec.sec_descripcion"
                              : "pro.pro_codigo, sec.sec_codigo");
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaRevisionFacturasCxc(db::Connection& c,
                                                              const CriterioDocumentosCxc& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "fcc.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // An invoice gives one row per instalment, so one with three instalments repeats its header
    // data three times. The location is the working one from gs_loc_codigo, and f.loc_codigo is
    // not read. It is written as a plain condition with its own bind, so it stays in the query
    // even when the code is blank, whereas a blank criterion would drop out.
    q.select("select fcc.tdo_codigo, tdo.tdo_descripcion, fcc.fcc_codigo, fcc.clt_codigo,")
        .select(QString("       ") + kNombreCliente + " as clt_nombre,")
        .select("       fcd.fcd_cuota_numero_s, fcd.fcd_fecha_vence, fcd.fcd_monto_cuota")
        .from("facturas_cxc fcc"
              " join tipos_documentos tdo on tdo.cia_codigo = fcc.cia_codigo"
              "  and tdo.tdo_codigo = fcc.tdo_codigo"
              " left join clientes clt on clt.cia_codigo = fcc.cia_codigo"
              "  and clt.clt_codigo = fcc.clt_codigo"
              " join facturas_cxc_detalle fcd on fcd.cia_codigo = fcc.cia_codigo"
              "  and fcd.loc_codigo = fcc.loc_codigo and fcd.tdo_codigo = fcc.tdo_codigo"
              "  and fcd.fcc_codigo = fcc.fcc_codigo")
        .where("fcc.loc_codigo = :loc_trabajo")
        .bind("loc_trabajo", gs_loc_codigo);
    criteriosDocumento(q, f, "fcc", "fcc_codigo", "fcc_fecha", "fcc.clt_codigo");
    // fcd_cuota_numero sorts the instalments without being selected. A plain select allows that,
    // but a "select distinct" would need it among the columns.
    q.orden("fcc.cia_codigo, fcc.loc_codigo, fcc.tdo_codigo, fcc.fcc_codigo, fcd.fcd_cuota_numero");
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaBalanceFactura(db::Connection& c,
                                                         const FiltroBalanceFactura& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "v.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // A balance of exactly 0.05 is left out and 0.06 is listed; negative balances are left out as
    // well. porVencimiento changes only the date the range is tested on, and both dates are
    // selected either way. The order goes from collector to province, sector and customer, so the
    // rows of each level come out together.
    q.select("select v.cob_codigo, v.cob_nombre, v.pro_codigo, v.pro_descripcion, v.sec_codigo,")
        .select("       v.sec_descripcion, v.clt_codigo, v.clt_nombre_completo, v.clt_telefono,")
        .select("       v.clt_celular, v.cxc_balance, v.cxc_fecha, v.tdo_codigo, v.cxc_codigo,")
        .select("       v.pag_codigo, v.cxc_fecha_vence, v.cxc_referencia")
        .from("vwtransacciones_cxc v")
        .where("v.cxc_balance > 0.05")
        .where("v.cxc_estado <> 'R'")
        .where("v.tdo_debito_credito = 'D'")
        .igual("v.loc_codigo", f.loc_codigo)
        .igual("v.clt_codigo", f.clt_codigo)
        .rangoFechas(f.porVencimiento ? "v.cxc_fecha_vence" : "v.cxc_fecha", f.desde, f.hasta)
        .igual("v.cob_codigo", f.cob_codigo)
        .igual("v.stc_codigo", f.stc_codigo)
        .igual("v.pro_codigo", f.pro_codigo)
        .igual("v.sec_codigo", f.sec_codigo)
        .igual("v.cgr_codigo", f.cgr_codigo)
        .orden("v.cia_codigo, v.cob_codigo, v.pro_codigo, v.sec_codigo, v.clt_codigo,"
               " v.tdo_codigo, v.cxc_codigo, v.pag_codigo");
    return p;
}

std::unique_ptr<CriteriosReporte> ConsultaRevisionTransacciones(db::Connection& c,
                                                                const FiltroRevisionTransacciones& f)
{
    auto p = std::make_unique<CriteriosReporte>(c, "v.cia_codigo", gs_cia_codigo);
    CriteriosReporte& q = *p;
    // The net amount is worked out per row: 1000 with 50 of cxc_mora_cobrada gives 950. A null in
    // either amount makes the net null too.
    q.select("select v.loc_codigo, v.loc_descripcion, v.tdo_codigo, v.tdo_descripcion,")
        .select("       v.cxc_codigo, v.cxc_fecha, v.clt_codigo, v.cxc_concepto, v.cxc_ncf,")
        .select("       v.cxc_monto_original, v.cxc_mora_cobrada, v.cob_codigo, v.cob_nombre,")
        .select("       v.cob_codigo_cxc, v.cob_nombre_cxc, v.ven_codigo_cxc, v.ven_nombre_cxc,")
        .select("       v.pro_codigo, v.pro_descripcion, v.sec_codigo, v.sec_descripcion,")
        .select("       v.clt_nombre_completo as nombre_completo,")
        .select("       (v.cxc_monto_original - v.cxc_mora_cobrada) as cxc_monto_neto")
        .from("vwtransacciones_cxc v")
        .where("v.cxc_item = 1")
        .lista("v.loc_codigo", f.localidades)
        .igual("v.clt_codigo", f.doc.clt_codigo);
    // Trimmed before the test, so a type made only of spaces counts as blank instead of becoming a
    // pattern that looks for spaces.
    const QString tdo = f.doc.tdo_codigo.trimmed();
    // With "F" typed the pattern is "%F%", which finds FT. The else serves two cases: the exact
    // match, and the blank type, which adds no condition.
    if (f.incremental && !tdo.isEmpty())
        // The typed text is matched literally, its wildcards too.
        q.where("v.tdo_codigo like :tdo_parte escape '\\'")
            .bind("tdo_parte", QString("%" + db::escapeLike(tdo) + "%"));
    else
        q.igual("v.tdo_codigo", tdo);
    q.rangoNumeros("v.cxc_codigo", f.doc.numeroDesde, f.doc.numeroHasta)
        .rangoFechas("v.cxc_fecha", f.doc.fechaDesde, f.doc.fechaHasta);
    // Todas leaves out the state 'R', so those documents are seen only by asking for Nulas.
    switch (f.estado) {
    case EstadoRevisionCxc::Todas: q.where("v.cxc_estado <> 'R'"); break;
    case EstadoRevisionCxc::Pendientes: q.where("v.cxc_estado = 'P'"); break;
    case EstadoRevisionCxc::Actualizadas: q.where("v.cxc_estado = 'A'"); break;
    case EstadoRevisionCxc::Nulas: q.where("v.cxc_estado = 'R'"); break;
    }
    // Here soloIngresos does narrow the list: both conditions take RI and credit FT documents, and
    // the wider one adds the NC and ND types. A null cxc_mora_cobrada is not greater than zero, so
    // soloRecMora leaves it out.
    q.igual("v.ven_codigo", f.ven_codigo)
        .igual(f.cobradorRecibo ? "v.cob_codigo_cxc" : "v.cob_codigo", f.cob_codigo)
        .igual("v.pro_codigo", f.pro_codigo)
        .igual("v.sec_codigo", f.sec_codigo)
        .igual("v.cgr_codigo", f.cgr_codigo)
        .where(f.soloIngresos ? "(v.tdo_tipo = 'RI' or (v.tdo_tipo = 'FT' and v.tdo_debito_credito = 'C'))"
                              : "((v.tdo_tipo = 'RI' or v.tdo_tipo = 'NC' or v.tdo_tipo = 'ND')"
                                " or (v.tdo_tipo = 'FT' and v.tdo_debito_credito = 'C'))")
        .whereSi(f.soloRecMora, "v.cxc_mora_cobrada > 0");
    QString orden = "v.cia_codigo, ";
    // Each branch must leave the text ending in a comma and a space, because the closing columns
    // are added straight after it. Cobrador gives company, v.cob_codigo_cxc, location, type and
    // number. Sector replaces the text instead of extending it, and starts from v.cob_codigo, the
    // customer's collector, not the document's.
    switch (f.agrupacion) {
    case AgrupacionRevisionCxc::Cobrador: orden += "v.cob_codigo_cxc, "; break;
    case AgrupacionRevisionCxc::Vendedor: orden += "v.ven_codigo_cxc, "; break;
    case AgrupacionRevisionCxc::Sector:
        orden = "v.cia_codigo, v.cob_codigo, v.pro_codigo, v.sec_codigo, v.clt_codigo, ";
        break;
    case AgrupacionRevisionCxc::TipoDocumento: break;
    }
    q.orden(orden + "v.loc_codigo, v.tdo_codigo, v.cxc_codigo");
    return p;
}

qsizetype LineasPorPagarClientes(db::Connection& c, const FiltroPorPagarClientes& f,
                                 const std::function<void(const db::Cursor&)>& porFila)
{
    // The same criterion decides how amounts are shown and, further down, which documents are
    // read, so unconverted amounts appear only when all the rows are in one currency.
    const bool moneda = !f.mon_codigo.trimmed().isEmpty();
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    q.select("select cxc.cia_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo,")
        .select("       cxc.cxc_fecha, cxc.clt_codigo, tdo.tdo_descripcion,")
        .select(QString("       ") + kNombreCliente + " as clt_nombre,");
    // Both branches give the amounts the same two names, so the reader of the rows need not know
    // which one ran. Without a currency, 100 at a rate of 58.5 comes out as 5850, and a document
    // with no rate counts as rate 1.
    if (moneda)
        q.select("       cxc.cxc_monto_original as cxc_monto, cxc.cxc_balance as cxc_pendiente");
    else
        q.select("       cxc.cxc_monto_original * coalesce(cxc.mon_tasa, 1) as cxc_monto,")
            .select("       cxc.cxc_balance * coalesce(cxc.mon_tasa, 1) as cxc_pendiente");
    q.from("transacciones_cxc cxc"
           " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
           "  and tdo.tdo_codigo = cxc.tdo_codigo"
           " left join clientes clt on clt.cia_codigo = cxc.cia_codigo"
           "  and clt.clt_codigo = cxc.clt_codigo")
        .where("cxc.cxc_item = 1")
        .where("tdo.tdo_tipo = 'FT'")
        .where("tdo.tdo_debito_credito = 'C'")
        .igual("cxc.loc_codigo", f.doc.loc_codigo);
    criteriosDocumento(q, f.doc, "cxc", "cxc_codigo", "cxc_fecha", "cxc.clt_codigo");
    q.igual("cxc.mon_codigo", f.mon_codigo);
    switch (f.estado) {
    case EstadoRevisionCxc::Todas: q.where("cxc.cxc_estado <> 'R'"); break;
    case EstadoRevisionCxc::Pendientes: q.where("cxc.cxc_estado = 'P'"); break;
    case EstadoRevisionCxc::Actualizadas: q.where("cxc.cxc_estado = 'A'"); break;
    case EstadoRevisionCxc::Nulas: q.where("cxc.cxc_estado = 'R'"); break;
    }
    // The balance is tested in the document's own currency, before any conversion.
    q.whereSi(f.balanceMayorCero, "cxc.cxc_balance > 0")
        .orden("cxc.cia_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo");
    // porFila runs while this query is being read, and the query ends with the function, so
    // porFila must not keep the cursor's reference beyond its call.
    return q.consulta().forEach(porFila);
}

// The cursor must have the columns cia_codigo, loc_codigo, tdo_codigo, cxc_codigo and clt_codigo,
// as the select of LineasPorPagarClientes does; removing one there breaks this read. The two kinds
// are read separately and each is sorted by its own date, so the result as a whole is not in date
// order.
QList<db::Row> AplicacionesPorPagarCliente(db::Connection& c, const db::Cursor& d)
{
    db::Query a(c);
    // In this table the document is the one applied, and the reference columns say what it was
    // applied to. They are renamed to tdo and numero so that both kinds of row have the same five
    // columns.
    a.sql("select 'A' as clase, tdo_codigo_referencia as tdo, cxc_codigo_referencia as numero,")
        .sql("       ana_monto as monto, ana_fecha as fecha")
        .sql("  from anticipo_aplicado")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and clt_codigo = :clt")
        .sql(" order by ana_fecha, tdo_codigo_referencia, cxc_codigo_referencia")
        .bind("cia", d.str("cia_codigo"))
        .bind("loc", d.str("loc_codigo"))
        .bind("tdo", d.str("tdo_codigo"))
        .bind("cxc", d.integer("cxc_codigo"))
        .bind("clt", d.str("clt_codigo"))
        .open();
    QList<db::Row> filas = a.rows();
    db::Query l(c);
    // Here the document is on the other side: it is looked for in the reference columns, and the
    // rows show the documents whose lines name it. The customer is tested on the header cc, and
    // cxc_item = 1 keeps a header with several items from repeating its lines.
    l.sql("select 'L' as clase, dd.tdo_codigo as tdo, dd.cxc_codigo as numero,")
        .sql("       dd.dcc_monto as monto, dd.dcc_fecha as fecha")
        .sql("  from transacciones_cxc cc")
        .sql("  join transacciones_cxc_detalle dd on dd.cia_codigo = cc.cia_codigo")
        .sql("   and dd.loc_codigo = cc.loc_codigo and dd.tdo_codigo = cc.tdo_codigo")
        .sql("   and dd.cxc_codigo = cc.cxc_codigo")
        .sql(" where cc.cxc_item = 1 and cc.clt_codigo = :clt")
        .sql("   and dd.cia_codigo = :cia and dd.loc_codigo = :loc")
        .sql("   and dd.tdo_codigo_referencia = :tdo and dd.cxc_codigo_referencia = :cxc")
        .sql(" order by dd.dcc_fecha, dd.tdo_codigo, dd.cxc_codigo")
        .bind("cia", d.str("cia_codigo"))
        .bind("loc", d.str("loc_codigo"))
        .bind("tdo", d.str("tdo_codigo"))
        .bind("cxc", d.integer("cxc_codigo"))
        .bind("clt", d.str("clt_codigo"))
        .open();
    filas << l.rows();
    return filas;
}
