/*
 * Builds the SQL of the collection reports (aging, instalments due, commissions, settled or
 * non-paying customers, receipts, income) from a filter struct, and writes the multi-company aging
 * and the income report to workbooks. Readers with required fields check them first and throw
 * Rechazo, then fill a CriteriosReporte and either stream rows to the caller's porFila or return
 * them as a list. Row order is part of the result: DocumentosCobro and the summary in
 * EscribirAntiguedadMultiCxc compare a row with the one before, so rows of one group must arrive
 * together. The column tables give both the title lists and the workbook headings, so the two
 * agree.
 */
#include "receivables/cobros_reportes.h"

#include <QHash>
#include <QSet>

#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/itbis.h"
#include "payables/consulta_cxp.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/ui/numeros.h"
#include "receivables/seguimiento_reglas.h"

namespace {

// A company the user may read, or every company the user may use when blank; false when the
// company typed is not one of them.
bool companiasCobros(CriteriosReporte& q, const QString& columna, const QString& cia)
{
    const QString codigo = cia.trimmed();
    if (!codigo.isEmpty()) {
        // Returns before a condition is added, so a caller that gets false must not run the query:
        // it would read without a company restriction. Both callers throw
        // kCobrosCompaniaNoEncontrada at that point.
        if (!CompaniaConsultaCxpPermitida(codigo)) return false;
        q.igual(columna, codigo);
    } else {
        // An empty list is no restriction: nobody logged in, or a user of every company.
        q.lista(columna, gs_filtro_companias.join('\n'));
    }
    return true;
}

// The fac_cuotas of the invoice the receivable document comes from: the same company,
// location, type and number.
const char* kCuotasFacturaCobros =
    "(select max(fad.fac_cuotas) from facturas_desglose fad"
    "  where fad.cia_codigo = cxc.cia_codigo and fad.loc_codigo = cxc.loc_codigo"
    "    and fad.tdo_codigo = cxc.tdo_codigo and fad.fac_codigo = cxc.cxc_codigo)";

// How a value becomes a cell. Monto writes a null as 0.00, so amount columns have no gaps; the
// other kinds leave the cell blank when the value is null or, for Fecha, not a valid date.
enum class CeldaCobros { Texto, TextoForzado, Monto, Fecha, Entero };
// One workbook column: the heading, and the name of the row field its cells are read from. titulo
// is read as UTF-8 because a heading may hold an accented letter ("AÑO"); campo is read as Latin-1
// and has to be a plain column name. Both point to string literals, so nothing is owned here.
struct ColumnaLibroCobros {
    const char* titulo;
    const char* campo;
    CeldaCobros tipo = CeldaCobros::Texto;
};

// Writes one sheet with the headings in row 0 and the data from row 1, then saves it to archivo.
// The columns alone decide what is written: a value in the hash that no column names is ignored,
// and a column with no value in the hash follows the null rule of its cell kind.
void escribirLibroCobros(const QList<ColumnaLibroCobros>& columnas,
                         const QList<QVariantHash>& filas, const QString& hojaNombre,
                         const QString& archivo)
{
    office::Workbook libro;
    office::Workbook::Sheet& hoja = libro.addSheet(hojaNombre);
    const office::CellFormat monto = office::CellFormat::number("#,##0.00");
    const office::CellFormat fecha = office::CellFormat::number("dd/mm/yyyy");
    for (int k = 0; k < columnas.size(); ++k) {
        hoja.writeHeading(0, k, QString::fromUtf8(columnas[k].titulo));
        hoja.setColumnWidth(k, columnas[k].tipo == CeldaCobros::Monto ? 14 : 18);
    }
    int fila = 1;
    for (const QVariantHash& r : filas) {
        for (int k = 0; k < columnas.size(); ++k) {
            const QVariant v = r.value(QString::fromLatin1(columnas[k].campo));
            switch (columnas[k].tipo) {
                case CeldaCobros::Monto:
                    hoja.writeNumber(fila, k, v.toDouble(), monto);
                    break;
                case CeldaCobros::Entero:
                    // Blank rather than 0 for a null, so a missing document number is not shown as
                    // document 0.
                    if (!v.isNull()) hoja.writeNumber(fila, k, v.toDouble());
                    break;
                case CeldaCobros::Fecha: {
                    // The value may come from the database or from a QDate put in by the summary;
                    // variantToDate brings both to a date, and an invalid one leaves the cell
                    // empty.
                    const QDate d = db::variantToDate(v);
                    if (d.isValid()) hoja.write(fila, k, d, fecha);
                    break;
                }
                case CeldaCobros::TextoForzado:
                    // An instalment code such as 001 stays text.
                    if (!v.isNull()) hoja.writeText(fila, k, v.toString().trimmed());
                    break;
                case CeldaCobros::Texto:
                    if (v.isNull()) break;
                    // Strings lose the padding that fixed-width code columns carry. A value of
                    // another type goes through as it is, so that it keeps its type in the cell.
                    hoja.write(fila, k,
                               v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed())
                                                                : v);
                    break;
            }
        }
        ++fila;
    }
    libro.save(archivo);
}


// Leading columns of both aging layouts. In the summary they are taken from the first row of the
// customer's group, so the group and collector shown there are those of that row.
const QList<ColumnaLibroCobros> kMultiCxcComunes = {
    {"COMPANIA", "cia_descripcion"},       {"CODIGO LOCALIDAD", "loc_codigo"},
    {"LOCALIDAD", "loc_descripcion"},      {"CODIGO GRUPO", "cgr_codigo"},
    {"GRUPO DE CLIENTE", "cgr_descripcion"}, {"CODIGO GESTOR", "cob_codigo"},
    {"NOMBRE GESTOR", "cob_nombre"},       {"CODIGO CLIENTE", "clt_codigo"},
    {"NOMBRE CLIENTE", "clt_nombre_completo"}};
// Present in the detailed layout only: a summary line adds up several documents and has no single
// number or due date to show.
const QList<ColumnaLibroCobros> kMultiCxcDocumento = {
    {"TIPO DOCMTO", "tdo_codigo"},
    {"DOCMTO", "cxc_codigo", CeldaCobros::Entero},
    {"PAGARE", "pag_codigo", CeldaCobros::TextoForzado},
    {"FECHA", "cxc_fecha", CeldaCobros::Fecha},
    {"FECHA VENCE", "cxc_fecha_vence", CeldaCobros::Fecha}};
// The six bucket fields do not come from the query. EscribirAntiguedadMultiCxc puts them in the
// hash under the names in kTramosCobros, so a campo here has to match its name there; a mismatch
// would fill the column with 0.00 and raise no error. The order of the buckets is that of the
// array from TramosCobros.
const QList<ColumnaLibroCobros> kMultiCxcTramos = {
    {"NO VENCIDO", "novencido", CeldaCobros::Monto},  {"01-30 DIAS", "d0130", CeldaCobros::Monto},
    {"31-60 DIAS", "d3160", CeldaCobros::Monto},      {"61-90 DIAS", "d6190", CeldaCobros::Monto},
    {"91-120 DIAS", "d91120", CeldaCobros::Monto},    {"MAS 121 DIAS", "d121mas", CeldaCobros::Monto},
    {"BALANCE", "cxc_balance", CeldaCobros::Monto}};

// Puts the layout together from the shared blocks, with the document columns between the customer
// and the buckets when detallado is set. Titles and workbook both come through here, so a column
// added to a block reaches both.
QList<ColumnaLibroCobros> columnasMultiCxc(bool detallado)
{
    QList<ColumnaLibroCobros> r = kMultiCxcComunes;
    if (detallado) r += kMultiCxcDocumento;
    r += kMultiCxcTramos;
    // The heading is spelt differently in the two layouts; the field read is the same.
    r.append({detallado ? "FECHA ULT.P" : "FECHA.ULT.P", "cxc_fecha_ultimo_pago",
              CeldaCobros::Fecha});
    return r;
}

// Columns of the income workbook, in sheet order. The field names must be among those
// LeerIngresosCompanias selects, since aHash drops a name the row lacks and the column would then
// come out empty or, for an amount, 0.00.
const QList<ColumnaLibroCobros> kIngresosCompanias = {
    {"COMPANIA", "cia_descripcion"},
    {"CODIGO LOCALIDAD", "loc_codigo"},
    {"LOCALIDAD", "loc_descripcion"},
    {"CODIGO GRUPO", "cgr_codigo"},
    {"GRUPO CLIENTE", "cgr_descripcion"},
    {"CODIGO RECIBO", "tdo_codigo"},
    {"NUMERO RECIBO", "cxc_codigo", CeldaCobros::Entero},
    {"DIA", "dia", CeldaCobros::Entero},
    {"MES", "mes", CeldaCobros::Entero},
    {"AÑO", "ano", CeldaCobros::Entero},
    {"TIPO DOCUMENTO", "tdo_descripcion"},
    {"MONTO", "monto", CeldaCobros::Monto},
    {"MORA", "monto_mora", CeldaCobros::Monto},
    {"CONCEPTO", "cxc_concepto"},
    {"NUMERO FACTURA", "cxc_codigo_referencia", CeldaCobros::Entero},
    {"TIPO FACTURA", "tdo_codigo_referencia"},
    {"NO. PAGARE", "pag_codigo_referencia", CeldaCobros::TextoForzado},
    {"CODIGO CLIENTE", "clt_codigo"},
    {"CLIENTE", "clt_nombre_completo"},
    {"CODIGO COBRADOR", "cob_codigo_cxc"},
    {"COBRADOR", "cob_nombre_cxc"}};

// The row's values of the workbook's columns (those it has).
QVariantHash aHash(const db::Row& r, const QList<ColumnaLibroCobros>& columnas)
{
    QVariantHash h;
    // Four places to spare, as the aging adds fields that the row itself does not have.
    h.reserve(columnas.size() + 4);
    for (const ColumnaLibroCobros& k : columnas) {
        const QString campo = QString::fromLatin1(k.campo);
        // Skipping absent fields lets the bucket columns, which are computed later, share the
        // column list with the fields that are read.
        if (r.has(campo)) h.insert(campo, r.value(campo));
    }
    return h;
}

// Headings in column order, decoded the same way as in escribirLibroCobros.
QStringList titulos(const QList<ColumnaLibroCobros>& columnas)
{
    QStringList t;
    for (const ColumnaLibroCobros& k : columnas) t << QString::fromUtf8(k.titulo);
    return t;
}

// The open receivable rows the overdue-instalment lists read: of the working company, a debit
// type, balance above 0.05, not rejected, due up to the cut-off.
void cuotasVencidas(CriteriosReporte& q, const FiltroCuotasVencidas& f)
{
    // Adds tables and conditions only; the caller supplies the select list and the order, and may
    // add more conditions. The joins to type and customer are inner, so a row lacking either is
    // dropped, while a missing collector, location or company keeps the row with nulls. The
    // collector filter goes by the customer's collector (clt.cob_codigo), which can differ from
    // the cob_codigo stored in the document.
    q.from("transacciones_cxc cxc"
           " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
           "  and tdo.tdo_codigo = cxc.tdo_codigo"
           " join clientes clt on clt.cia_codigo = cxc.cia_codigo"
           "  and clt.clt_codigo = cxc.clt_codigo"
           " left join cobradores cob on cob.cia_codigo = clt.cia_codigo"
           "  and cob.cob_codigo = clt.cob_codigo"
           " left join localidades loc on loc.cia_codigo = cxc.cia_codigo"
           "  and loc.loc_codigo = cxc.loc_codigo"
           " left join companias cia on cia.cia_codigo = cxc.cia_codigo")
        .where("cxc.cxc_balance > 0.05")
        .where("cxc.cxc_estado <> 'R'")
        .where("tdo.tdo_debito_credito = 'D'")
        // Dates may carry a time of day: the cut-off day is everything before the next one.
        .where("cxc.cxc_fecha_vence < :corte_sig")
        .bind("corte_sig", f.corte.addDays(1))
        .igual("cxc.loc_codigo", f.loc_codigo)
        .igual("cxc.clt_codigo", f.clt_codigo)
        .igual("clt.cob_codigo", f.cob_codigo);
}

// Ends in a comma on purpose: the caller must append one more expression, as both users do with
// fac_cuotas, or the SQL is not valid. It relies on the aliases set up by cuotasVencidas. The
// document's collector is cob_codigo and the customer's is cob_codigo_cliente.
const char* kColumnasCuotasVencidas =
    "select cxc.cia_codigo, cxc.cob_codigo, cxc.cxc_dia_pago, cxc.clt_codigo, cxc.loc_codigo,"
    "       cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_fecha_vence, cxc.cxc_balance,"
    "       clt.clt_nombres, clt.clt_apellidos, clt.clt_telefono, clt.clt_direccion,"
    "       clt.clt_descripcion, clt.cob_codigo as cob_codigo_cliente, cob.cob_nombre,"
    "       loc.loc_direccion, ";

}  // namespace

// Places the whole amount in one of six buckets and leaves the others at zero, so adding the
// arrays of many rows bucket by bucket gives the column totals. Without a valid due date the
// amount goes to bucket 0: 500 gives {500, 0, 0, 0, 0, 0}.
std::array<double, 6> TramosCobros(const QDate& corte, const QDate& vence, double monto)
{
    std::array<double, 6> t{};
    t[vence.isValid() ? ColumnaAntiguedad(corte, vence) : 0] = monto;
    return t;
}

// Share in percent, not rounded: 25 of 200 gives 12.5. A zero total gives 0 instead of a division
// by zero, so an empty group can be printed.
double PorcentajeCobros(double parte, double total)
{
    return total == 0 ? 0 : parte / total * 100;
}

// Streams the open debit invoices of the working company by collector and customer, and returns
// the count that forEach gives. When sorting by name the customer code still follows the names, so
// two customers with the same name do not have their documents mixed.
qsizetype LeerAntiguedadCobradores(db::Connection& c, const FiltroAntiguedadCobradores& f,
                                   const PorFilaCobros& porFila)
{
    if (!f.corte.isValid()) throw Rechazo(kCobrosFaltaCorte);
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    q.select("select cxc.cob_codigo, cxc.cob_nombre, cxc.clt_codigo, cxc.clt_nombres,")
        .select("       cxc.clt_apellidos, cxc.clt_telefono, cxc.tdo_codigo, cxc.cxc_codigo,")
        .select("       cxc.pag_codigo, cxc.cxc_fecha, cxc.cxc_fecha_vence, cxc.cxc_balance")
        .from("vwtransacciones_cxc cxc")
        .lista("cxc.loc_codigo", f.localidades)
        .lista("cxc.cob_codigo", f.cobradores);
    if (!f.incluirNoVencido)
        q.where("cxc.cxc_fecha < :corte_sig").bind("corte_sig", f.corte.addDays(1));
    q.igual("cxc.clt_codigo", f.clt_codigo);
    // As of today only what is still owed; another cut-off lists paid-off rows too.
    q.whereSi(f.corte == f.hoy, "cxc.cxc_balance > 0.05")
        .where("cxc.cxc_estado <> 'R'")
        .igual("cxc.cgr_codigo", f.cgr_codigo)
        .igual("cxc.stc_codigo", f.stc_codigo)
        .where("cxc.tdo_tipo = 'FT'")
        .where("cxc.tdo_debito_credito = 'D'")
        .orden(QString("cxc.cia_codigo, cxc.cob_codigo, ") +
               (f.porNombre ? "cxc.clt_nombres, cxc.clt_apellidos, cxc.clt_codigo, "
                            : "cxc.clt_codigo, ") +
               "cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item");
    return q.consulta().forEach(porFila);
}

// Streams the instalments with a balance that fall due in the period. Unlike the aging it takes
// debit documents of whatever type, not just FT. Only the end date is required. The order, by
// collector, payment day and customer, keeps the instalments of one document next to each other
// for grouping.
qsizetype LeerRelacionCobradores(db::Connection& c, const FiltroRelacionCobradores& f,
                                 const PorFilaCobros& porFila)
{
    if (!f.hasta.isValid()) throw Rechazo(kCobrosFaltaCorteLista);
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    q.select("select cxc.cia_codigo, cxc.cob_codigo, cxc.cob_nombre, cxc.cxc_dia_pago,")
        .select("       cxc.pro_codigo, cxc.pro_descripcion, cxc.sec_codigo, cxc.sec_descripcion,")
        .select("       cxc.clt_codigo, cxc.clt_nombres, cxc.clt_apellidos, cxc.clt_telefono,")
        .select("       cxc.clt_direccion, cxc.clt_descripcion, cxc.loc_codigo, cxc.loc_direccion,")
        .select("       cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_fecha_vence,")
        .select(QString("       cxc.cxc_balance, ") + kCuotasFacturaCobros + " as fac_cuotas")
        .from("vwtransacciones_cxc cxc")
        .igual("cxc.loc_codigo", f.loc_codigo)
        .rangoFechas("cxc.cxc_fecha_vence", f.desde, f.hasta)
        .where("cxc.cxc_balance > 0.05")
        .where("cxc.cxc_estado <> 'R'")
        .igual("cxc.clt_codigo", f.clt_codigo)
        .igual("cxc.cob_codigo", f.cob_codigo)
        .where("cxc.tdo_debito_credito = 'D'");
    // Province and sector filter the rows only in the sector layout, where they also enter the
    // order just below; otherwise values left in those fields are ignored.
    if (f.porSector) q.igual("cxc.pro_codigo", f.pro_codigo).igual("cxc.sec_codigo", f.sec_codigo);
    q.orden(QString("cxc.cia_codigo, cxc.cob_codigo, cxc.cxc_dia_pago, ") +
            (f.porSector ? "cxc.pro_codigo, cxc.sec_codigo, " : "") +
            "cxc.clt_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo");
    return q.consulta().forEach(porFila);
}

// Joins the instalment codes of one document into the text to print. With codes 003 and 004 and 12
// instalments, Lista gives "003,004/12", Dia gives "/003#12/004#12", and the remaining style gives
// "/003/004". A count of 0 or less leaves the count out.
QString TextoPagaresCobros(const QStringList& codigos, int cuotas, TextoPagaresCobro t)
{
    if (t == TextoPagaresCobro::Lista)
        return codigos.join(',') + (cuotas > 0 ? "/" + QString::number(cuotas) : QString());
    QString s;
    for (const QString& k : codigos) {
        s += "/" + k;
        if (t == TextoPagaresCobro::Dia && cuotas > 0) s += "#" + QString::number(cuotas);
    }
    return s;
}

// Writes the instalment text of the document in hand into its line. It needs the codes collected
// so far, so it runs when the next document begins and once more from lineas() for the last one.
// With no line yet it does nothing.
void DocumentosCobro::cerrar()
{
    if (r_.isEmpty() || documentoActual_.isEmpty()) return;
    r_.last().pagares = TextoPagaresCobros(codigos_, cuotas_, tipo_);
}

// Folds instalment rows into one line per document. A change in the key starts a new line, and
// earlier lines are not searched, so rows of one document must arrive together; if they were
// split, the document would appear twice with partial totals.
void DocumentosCobro::agregar(const db::Cursor& f)
{
    // The \x1f between the parts keeps keys distinct: without it, collector "1" with customer "23"
    // would read the same as collector "12" with customer "3".
    QString cliente = f.str("cia_codigo").trimmed() + '\x1f' + f.str("cob_codigo").trimmed();
    // With a day field set, the same customer under another payment day counts as a new customer,
    // and so the document key changes too.
    if (!grupoDia_.isEmpty()) cliente += '\x1f' + f.str(grupoDia_).trimmed();
    cliente += '\x1f' + f.str("clt_codigo").trimmed();
    const QString documento = cliente + '\x1f' + f.str("loc_codigo").trimmed() + '\x1f' +
                              f.str("tdo_codigo").trimmed() + '\x1f' +
                              QString::number(f.integer("cxc_codigo"));
    if (cliente != clienteActual_) {
        clienteActual_ = cliente;
        // The due date of the customer's first row in reading order, which need not be the
        // earliest one. In the Lista style, every document of the customer shows it.
        venceCliente_ = f.date("cxc_fecha_vence");
    }
    if (documento != documentoActual_) {
        // Has to come before the key, the codes and the instalment count are replaced, as it still
        // writes those of the previous document.
        cerrar();
        documentoActual_ = documento;
        codigos_.clear();
        LineaDocumentoCobro l;
        l.fila = f.row();
        // Taken once, from the document's first row: fac_cuotas belongs to the invoice and is the
        // same on each of its instalments.
        cuotas_ = l.fila.toInt("fac_cuotas");
        l.vence = venceCliente_;
        r_ << l;
    }
    LineaDocumentoCobro& l = r_.last();
    codigos_ << f.str("pag_codigo").trimmed();
    // valor is overwritten and total is summed: instalments of 500, 500 and 250 leave valor at
    // 250, the last one read, and total at 1250.
    l.valor = f.dbl("cxc_balance");
    l.total += f.dbl("cxc_balance");
    // Outside Lista the line ends with the due date of the document's last row instead of the
    // customer's first one.
    if (tipo_ != TextoPagaresCobro::Lista) l.vence = f.date("cxc_fecha_vence");
}

// Call it after the last agregar, since the final document has no instalment text until it is
// closed here. Calling it again writes the same text, so it does no harm.
QList<LineaDocumentoCobro> DocumentosCobro::lineas()
{
    cerrar();
    return r_;
}

// Lists the documents that earn commission for one collection officer, at the working location
// only. Receipts (RI) count, and credit notes (NC) only when their type has tdo_afecta_comision
// 'S'. The commission is the original amount times the officer's percentage: 10,000 at 5 gives
// 500. The joins are inner, so a document whose collector has no officer is not listed. cxc_item =
// 1 takes a single item of each document, so its amount is not repeated for further items.
qsizetype LeerComisionOficial(db::Connection& c, const FiltroComisionOficial& f,
                              const PorFilaCobros& porFila)
{
    if (f.ofc_codigo.trimmed().isEmpty()) throw Rechazo(kCobrosFaltaOficial);
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    q.select("select loc.loc_descripcion, loc.loc_telefono, loc.loc_fax, loc.loc_ind_ncf,")
        .select("       cxc.cxc_referencia, cxc.cxc_fecha, cxc.tdo_codigo, cxc.cxc_codigo,")
        .select("       cxc.clt_codigo, cxc.cxc_monto_original,")
        .select("       cxc.cxc_monto_original * (ofc.ofc_comision / 100.0) as comision_cobrador")
        .from("transacciones_cxc cxc"
              " join companias cia on cia.cia_codigo = cxc.cia_codigo"
              " join localidades loc on loc.cia_codigo = cxc.cia_codigo"
              "  and loc.loc_codigo = cxc.loc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
              "  and tdo.tdo_codigo = cxc.tdo_codigo"
              " join cobradores cob on cob.cia_codigo = cxc.cia_codigo"
              "  and cob.cob_codigo = cxc.cob_codigo"
              " join oficial_cobro ofc on ofc.cia_codigo = cob.cia_codigo"
              "  and ofc.ofc_codigo = cob.ofc_codigo")
        .where("cxc.loc_codigo = :loc_trabajo")
        .bind("loc_trabajo", gs_loc_codigo)
        .where("cxc.cxc_item = 1")
        .igual("cxc.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("cxc.cxc_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("cxc.cxc_fecha", f.desde, f.hasta)
        .igual("cxc.cob_codigo", f.cob_codigo)
        .where("cxc.cxc_estado <> 'R'")
        .where("((tdo.tdo_tipo = 'RI') or (tdo.tdo_tipo = 'NC' and tdo.tdo_afecta_comision = 'S'))")
        .igual("cob.ofc_codigo", f.ofc_codigo)
        .orden("cxc.cia_codigo, cxc.loc_codigo, cxc.cob_codigo, cxc.cxc_fecha, cxc.tdo_codigo,"
               " cxc.cxc_codigo");
    return q.consulta().forEach(porFila);
}

// The tax contained in an amount that includes it: the amount less what SinItbis leaves. Rounding
// is applied to the difference, once, at the end.
double ItbisRecibo(double monto, double tasa)
{
    return num::redondearMonto(monto - itbis::SinItbis(monto, tasa));
}

namespace {

// The open invoice rows of the portfolio and of the aging across companies, with `columnas`.
std::unique_ptr<CriteriosReporte> consultaCartera(db::Connection& c, const FiltroCarteraCobros& f,
                                                  const QString& columnas, const QString& orden)
{
    if (!f.corte.isValid()) throw Rechazo(kCobrosFaltaCorte);
    // For several companies the query starts with no fixed company, and companiasCobros must then
    // add the restriction. For one company, the working company is set here and f.cia_codigo is
    // not looked at.
    auto p = std::make_unique<CriteriosReporte>(
        c, f.variasCompanias ? QString() : QString("cxc.cia_codigo"),
        f.variasCompanias ? QString() : gs_cia_codigo);
    CriteriosReporte& q = *p;
    q.select(columnas).from("vwtransacciones_cxc cxc");
    // Dates may carry a time of day: the cut-off day is everything before the next one.
    q.where("cxc.cxc_fecha < :corte_sig").bind("corte_sig", f.corte.addDays(1));
    if (f.variasCompanias && !companiasCobros(q, "cxc.cia_codigo", f.cia_codigo))
        throw Rechazo(kCobrosCompaniaNoEncontrada);
    // The list of collectors and the single collector are separate conditions joined by "and":
    // with both given, a row must satisfy both.
    q.lista("cxc.loc_codigo", f.localidades)
        .lista("cxc.cob_codigo", f.cobradores)
        .igual("cxc.clt_codigo", f.clt_codigo)
        .where("cxc.cxc_balance > 0.05")
        .where("cxc.cxc_estado <> 'R'")
        .igual("cxc.mon_codigo", f.mon_codigo)
        .igual("cxc.cgr_codigo", f.cgr_codigo)
        .igual("cxc.cob_codigo", f.cob_codigo)
        .igual("cxc.stc_codigo", f.stc_codigo)
        .where("cxc.tdo_tipo = 'FT'")
        .where("cxc.tdo_debito_credito = 'D'")
        .orden(orden);
    return p;
}

}  // namespace

// Returns the portfolio in the order given by the caller. For the summary workbook, orden has to
// begin with company, location and customer, because EscribirAntiguedadMultiCxc starts a new line
// whenever one of them changes.
QList<db::Row> LeerCarteraCobros(db::Connection& c, const FiltroCarteraCobros& f,
                                 const QString& orden)
{
    // What the workbook writes, sums and buckets, and the company, location and customer that
    // set its summed lines apart.
    auto q = consultaCartera(c, f,
                            "select cxc.cia_codigo, cxc.cia_descripcion, cxc.loc_codigo,"
                            " cxc.loc_descripcion, cxc.cgr_codigo, cxc.cgr_descripcion,"
                            " cxc.cob_codigo, cxc.cob_nombre, cxc.clt_codigo,"
                            " cxc.clt_nombre_completo, cxc.tdo_codigo, cxc.cxc_codigo,"
                            " cxc.pag_codigo, cxc.cxc_fecha, cxc.cxc_fecha_vence, cxc.cxc_balance,"
                            " cxc.cxc_monto_original, cxc.cxc_fecha_ultimo_pago",
                            orden);
    // The workbook is written from all the rows at once: each kept as it is read.
    QList<db::Row> filas;
    // The cursor passed to the callback stands on the current row, so row() takes a copy that can
    // be kept after the next one is read.
    q->consulta().forEach([&](const db::Cursor& r) { filas << r.row(); });
    return filas;
}

// Same conditions as LeerCarteraCobros with fewer columns, and the rows are streamed instead of
// held. The query object is a temporary that lives to the end of the statement, so it is still
// there while forEach runs.
qsizetype LeerCarteraCredito(db::Connection& c, const FiltroCarteraCobros& f, const QString& orden,
                             const PorFilaCobros& porFila)
{
    return consultaCartera(c, f,
                           "select cxc.loc_codigo, cxc.loc_descripcion, cxc.cob_codigo,"
                           " cxc.cob_nombre, cxc.clt_codigo, cxc.clt_nombre_completo,"
                           " cxc.cxc_fecha_vence, cxc.cxc_balance, cxc.cxc_fecha_ultimo_pago",
                           orden)
        ->consulta()
        .forEach(porFila);
}

QStringList TitulosAntiguedadMultiCxc(bool detallado)
{
    return titulos(columnasMultiCxc(detallado));
}

// Writes one line per instalment in the detailed layout, or one per company, location and customer
// in the summary. The buckets are computed here from the balance and the cut-off; they are not
// read from the query.
void EscribirAntiguedadMultiCxc(const QList<db::Row>& filas, const FiltroCarteraCobros& f,
                                bool detallado, const QString& archivo)
{
    const QList<ColumnaLibroCobros> columnas = columnasMultiCxc(detallado);
    QList<QVariantHash> salida;
    salida.reserve(filas.size());
    QString clave;
    for (const db::Row& r : filas) {
        // The age counts from the due date or from the document date, as chosen. A row without the
        // chosen date falls in bucket 0.
        const QDate base = f.porVence ? r.date("cxc_fecha_vence") : r.date("cxc_fecha");
        const std::array<double, 6> t = TramosCobros(f.corte, base, r.dbl("cxc_balance"));
        if (detallado) {
            QVariantHash h = aHash(r, columnas);
            for (int i = 0; i < 6; ++i) h.insert(kTramosCobros[i], t[i]);
            salida << h;
            continue;
        }
        // The rows come by company, location and customer: one line for each.
        const QString k = r.str("cia_codigo").trimmed() + '\x1f' + r.str("loc_codigo").trimmed() +
                          '\x1f' + r.str("clt_codigo").trimmed();
        // Compares with the previous row only, so a customer whose rows are not together would get
        // several lines. The isEmpty test makes sure a line exists before last() is used below.
        if (k != clave || salida.isEmpty()) {
            clave = k;
            QVariantHash h = aHash(r, columnas);
            // The hash was copied from the group's first row, which is added again below, so its
            // amounts start from zero. For rows of 100 and 50, leaving the 100 in place would give
            // 100 + 100 + 50 = 250 instead of 150. The payment date is cleared as well, to be
            // found again among the rows.
            h.insert("cxc_balance", 0.0);
            h.insert("cxc_monto_original", 0.0);
            h.insert("cxc_fecha_ultimo_pago", QVariant());
            for (const QString& n : kTramosCobros) h.insert(n, 0.0);
            salida << h;
        }
        // A reference into the list, taken after the append above; appending can move the
        // elements, so it must not be kept for the next row.
        QVariantHash& h = salida.last();
        h["cxc_balance"] = h.value("cxc_balance").toDouble() + r.dbl("cxc_balance");
        h["cxc_monto_original"] =
            h.value("cxc_monto_original").toDouble() + r.dbl("cxc_monto_original");
        for (int i = 0; i < 6; ++i)
            h[kTramosCobros[i]] = h.value(kTramosCobros[i]).toDouble() + t[i];
        const QDate pago = r.date("cxc_fecha_ultimo_pago");
        // Keeps the latest valid payment date of the group. The first valid one replaces the
        // blank, and a customer with none keeps an empty cell.
        if (pago.isValid() && (!db::variantToDate(h.value("cxc_fecha_ultimo_pago")).isValid() ||
                               pago > db::variantToDate(h.value("cxc_fecha_ultimo_pago"))))
            h["cxc_fecha_ultimo_pago"] = pago;
    }
    escribirLibroCobros(columnas, salida, detallado ? "Detalle" : "Resumen", archivo);
}

// Streams the detail lines of receipts (RI), with the applied amount and the due date of the
// instalment. No date is required, and an open period reads without a limit on that side. dcc_item
// closes the order so the lines of a receipt keep their sequence.
qsizetype LeerAntiguedadCobros(db::Connection& c, const FiltroAntiguedadCobros& f,
                               const PorFilaCobros& porFila)
{
    CriteriosReporte q(c, "d.cia_codigo", gs_cia_codigo);
    q.select("select d.loc_codigo, d.loc_descripcion, d.tdo_codigo, d.cxc_codigo, d.cxc_fecha,")
        .select("       d.clt_nombre_completo, d.dcc_monto, d.fecha_vence_pagare")
        .from("viewtransaccion_cxc_detalle d")
        .lista("d.loc_codigo", f.localidades)
        .where("d.cxc_estado <> 'R'")
        .igual("d.tdo_codigo", f.tdo_codigo)
        .igual("d.cob_codigo_cxc", f.cob_codigo)
        .igual("d.mon_codigo", f.mon_codigo)
        .where("d.tdo_tipo = 'RI'")
        .igual("d.cgr_codigo", f.cgr_codigo)
        .rangoFechas("d.cxc_fecha", f.desde, f.hasta);
    if (f.evaluarGestion) {
        // Customers with a note written or due within the period (of the user in "Gestor").
        QStringList en, rel;
        // en holds the limits on the date the note was written, rel those on its related date.
        // Each use of a date has its own bind name, as the same value appears in both halves.
        if (f.desde.isValid()) {
            en << "n.ncl_fecha >= :g_desde1";
            rel << "n.ncl_fecha_relacion >= :g_desde2";
            q.bind("g_desde1", f.desde).bind("g_desde2", f.desde);
        }
        // The end day is included by comparing with the day after. For 1 to 31 March, a note
        // qualifies if one of its two dates is on or after 1 March and before 1 April; one written
        // in February and related to April does not, since both limits apply to the same date.
        if (f.hasta.isValid()) {
            en << "n.ncl_fecha < :g_hasta1";
            rel << "n.ncl_fecha_relacion < :g_hasta2";
            q.bind("g_hasta1", f.hasta.addDays(1)).bind("g_hasta2", f.hasta.addDays(1));
        }
        // The subquery stays open at this point: period and user are added to it, and the bracket
        // is closed where the condition is handed to the query. Being an "in" test, it does not
        // repeat a receipt line when the customer has several notes.
        QString nota = "d.clt_codigo in (select n.clt_codigo from nota_cliente n"
                       " where n.cia_codigo = d.cia_codigo";
        // Both lists are filled together, so testing one is enough. With neither date given, a
        // note of whatever date counts.
        if (!en.isEmpty())
            nota += " and ((" + en.join(" and ") + ") or (" + rel.join(" and ") + "))";
        if (!f.gestor.trimmed().isEmpty()) {
            nota += " and n.usr_codigo = :g_usuario";
            q.bind("g_usuario", f.gestor.trimmed());
        }
        q.where(nota + ")");
    }
    q.orden("d.cia_codigo, d.loc_codigo, d.cxc_fecha, d.tdo_codigo, d.cxc_codigo, d.dcc_item");
    return q.consulta().forEach(porFila);
}

// Lists customers with receipts in the period whose invoices are now practically paid off, one row
// per customer. The period limits the receipts only; the balance comes from a subquery over the
// customer's invoices of every date and location. Fields outside the grouping go through max()
// because SQL does not allow them bare.
qsizetype LeerClientesSaldados(db::Connection& c, const FiltroClientesSaldados& f,
                               const PorFilaCobros& porFila)
{
    if (!f.hasta.isValid()) throw Rechazo(kCobrosFaltaCorte);
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    q.select("select cxc.pro_codigo, cxc.sec_codigo, cxc.clt_codigo,")
        .select("       max(cxc.clt_nombres) as clt_nombres, max(cxc.clt_apellidos) as clt_apellidos,")
        .select("       max(cxc.clt_telefono) as clt_telefono, max(cxc.clt_direccion) as clt_direccion,")
        .select("       max(cxc.clt_descripcion) as clt_descripcion,")
        .select("       max(cxc.pro_descripcion) as pro_descripcion,")
        .select("       max(cxc.sec_descripcion) as sec_descripcion,")
        .select("       max(cxc.cxc_fecha) as cxc_fecha,")
        // The customer's invoice balance in this company (customer codes belong to one).
        .select("       (select sum(t.cxc_balance) from transacciones_cxc t")
        .select("          join tipos_documentos td on td.cia_codigo = t.cia_codigo")
        .select("           and td.tdo_codigo = t.tdo_codigo")
        .select("         where t.cia_codigo = cxc.cia_codigo and t.clt_codigo = cxc.clt_codigo")
        .select("           and td.tdo_tipo = 'FT' and td.tdo_debito_credito = 'D') as cxc_balance")
        .from("vwtransacciones_cxc cxc")
        .where("cxc.tdo_tipo = 'RI'")
        .rangoFechas("cxc.cxc_fecha", f.desde, f.hasta)
        .igual("cxc.loc_codigo", f.loc_codigo)
        .igual("cxc.cob_codigo", f.cob_codigo)
        .igual("cxc.pro_codigo", f.pro_codigo)
        .igual("cxc.sec_codigo", f.sec_codigo)
        .igual("cxc.clt_codigo", f.clt_codigo)
        .agrupar("cxc.cia_codigo, cxc.pro_codigo, cxc.sec_codigo, cxc.clt_codigo")
        .orden(f.porNombre ? "cxc.pro_codigo, cxc.sec_codigo, max(cxc.clt_nombres),"
                             " max(cxc.clt_apellidos), cxc.clt_codigo"
                           : "cxc.pro_codigo, cxc.sec_codigo, cxc.clt_codigo");
    qsizetype saldados = 0;
    // The balance is tested here on the rows read, so forEach's own count would include customers
    // left out; saldados counts those really passed on. Less than 1 counts as settled: 0.99 is
    // listed, 1.00 is not, and a negative balance is.
    q.consulta().forEach([&](const db::Cursor& r) {
        // Without invoice rows there is no balance: not a settled customer.
        if (r.isNull("cxc_balance") || r.dbl("cxc_balance") >= 1) return;
        ++saldados;
        porFila(r);
    });
    return saldados;
}

// Lists customers with open invoices and no payment in the period, one row per division, location
// and customer. A payment recorded at one location removes the customer from all of them, as the
// exclusion looks at the company as a whole.
qsizetype LeerClientesSinPagos(db::Connection& c, const FiltroClientesSinPagos& f,
                               const PorFilaCobros& porFila)
{
    if (!f.desde.isValid()) throw Rechazo(kCobrosFaltaInicio);
    if (!f.hasta.isValid()) throw Rechazo(kCobrosFaltaFin);
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    // An instalment due today is not yet in monto_vencido, which takes those due before hoy. In
    // the exclusion, "t.clt_codigo is not null" is needed: in SQL a single null inside "not in"
    // makes the test unknown, and the report would come out empty.
    q.select("select cxc.loc_codigo, cxc.clt_codigo,")
        .select("       max(cxc.div_descripcion) as div_descripcion,")
        .select("       max(cxc.loc_descripcion) as loc_descripcion,")
        .select("       max(cxc.cgr_codigo) as cgr_codigo,")
        .select("       max(cxc.cgr_descripcion) as cgr_descripcion,")
        .select("       max(cxc.clt_nombre_completo) as clt_nombre_completo,")
        .select("       max(cxc.clt_telefono) as clt_telefono,")
        .select("       max(cxc.cob_codigo) as cob_codigo, max(cxc.cob_nombre) as cob_nombre,")
        .select("       max(cxc.cxc_fecha_ultimo_pago) as cxc_fecha_ultimo_pago,")
        .select("       sum(cxc.cxc_balance) as cxc_balance,")
        .select("       sum(case when cxc.cxc_fecha_vence < :hoy then cxc.cxc_balance")
        .select("                else 0 end) as monto_vencido")
        .bind("hoy", f.hoy)
        .from("vwtransacciones_cxc cxc")
        .igual("cxc.cob_codigo", f.cob_codigo)
        .igual("cxc.div_codigo", f.div_codigo)
        .igual("cxc.loc_codigo", f.loc_codigo)
        .where("cxc.tdo_tipo = 'FT'")
        .where("cxc.tdo_debito_credito = 'D'")
        .where("cxc.cxc_balance > 0.5")
        // Any row of the customer paid within the period, at whatever location.
        .where("cxc.clt_codigo not in (select t.clt_codigo from transacciones_cxc t"
               " where t.cia_codigo = cxc.cia_codigo and t.clt_codigo is not null"
               " and t.cxc_fecha_ultimo_pago >= :pago_desde"
               " and t.cxc_fecha_ultimo_pago < :pago_hasta)")
        .bind("pago_desde", f.desde)
        .bind("pago_hasta", f.hasta.addDays(1))
        .agrupar("cxc.cia_codigo, cxc.div_codigo, cxc.loc_codigo, cxc.clt_codigo")
        .orden("cxc.cia_codigo, cxc.div_codigo, max(cxc.clt_nombre_completo), cxc.clt_codigo");
    return q.consulta().forEach(porFila);
}

// Lists overdue instalments by instalment code, in up to two queries. With porCantidad or excluir
// set, the first one picks the customers and the second lists their instalments; with neither,
// only the second runs. Both go through cuotasVencidas, so the selection and the list see the same
// rows.
qsizetype LeerCuotasPorPagare(db::Connection& c, const FiltroCuotasVencidas& f,
                              const PorFilaCobros& porFila)
{
    if (!f.corte.isValid()) throw Rechazo(kCobrosFaltaCorteLista);
    QStringList clientes;
    if (f.porCantidad || f.excluir) {
        CriteriosReporte p(c, "cxc.cia_codigo", gs_cia_codigo);
        p.select("select cxc.clt_codigo, cxc.pag_codigo");
        cuotasVencidas(p, f);
        p.orden("cxc.cia_codigo, cxc.clt_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_fecha");
        QHash<QString, int> cuenta;
        QHash<QString, bool> todas;
        // Customers in the order they were first read; a QHash has no order of its own to rely on.
        QStringList orden;
        p.consulta().forEach([&](const db::Cursor& r) {
            // Read by position: 0 is the customer and 1 the instalment code, as in the short
            // select above.
            const QString k = r.str(0).trimmed();
            if (!cuenta.contains(k)) orden << k;
            cuenta[k] += 1;
            // Codes compare as text: "1" comes after "02".
            const bool arriba = r.str(1).trimmed() >= f.pagareDesde.trimmed();
            // Starts true and stays false after one lower code. With pagareDesde "03", a customer
            // with "03" and "04" is kept, and one with "02" and "03" is left out altogether.
            todas[k] = todas.value(k, true) && arriba;
        });
        bool ok = true;
        // Under porCantidad, pagareHasta is a number of instalments, not a code. Blank or
        // non-numeric text clears ok, which matters only when that box is ticked.
        const int cantidad = f.pagareHasta.trimmed().toInt(&ok);
        if (f.porCantidad && !ok) throw Rechazo("Hasta: no es un número entero.");
        for (const QString& k : orden) {
            // With both boxes ticked only the second selection counts.
            if (f.excluir ? todas.value(k) : cuenta.value(k) == cantidad) clientes << k;
        }
        // Must stop here: an empty customer list means no restriction to the query below, which
        // would then list every customer.
        if (clientes.isEmpty()) throw Rechazo(kCobrosSinRegistros);
    }
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    q.select(QString(kColumnasCuotasVencidas) + kCuotasFacturaCobros + " as fac_cuotas");
    cuotasVencidas(q, f);
    // Skipped under porCantidad, where pagareHasta is a count and would make no sense as the end
    // of a code range. With excluir alone, the range still narrows the instalments listed.
    if (!f.porCantidad) q.rango("cxc.pag_codigo", f.pagareDesde, f.pagareHasta);
    q.lista("cxc.clt_codigo", clientes.join('\n'));
    // By collector first: the list prints a group per collector.
    q.orden("cxc.cia_codigo, clt.cob_codigo, cxc.clt_codigo, cxc.loc_codigo, cxc.tdo_codigo,"
            " cxc.cxc_codigo, cxc.cxc_fecha, cxc.pag_codigo");
    return q.consulta().forEach(porFila);
}

// Lists one collector's instalments by the number of days overdue. With a cut-off of 31 March,
// from 10 to 30 days, it takes due dates from 1 March up to, but not including, 22 March, so 21
// March (10 days) is in. The +1 on the upper bound keeps that last day whatever its time of day.
qsizetype LeerCuotasPorDia(db::Connection& c, const FiltroCuotasVencidas& f,
                           const PorFilaCobros& porFila)
{
    // A negative day stands for a field left blank, since 0 is a valid entry meaning due on the
    // cut-off day itself. The checks run in this order, and the first one that fails gives the
    // message.
    if (f.diaDesde < 0) throw Rechazo(kCobrosFaltaDiaInicial);
    if (f.cob_codigo.trimmed().isEmpty()) throw Rechazo(kCobrosFaltaCobrador);
    if (f.diaHasta < 0) throw Rechazo(kCobrosFaltaDiaFinal);
    if (!f.corte.isValid()) throw Rechazo(kCobrosFaltaCorteLista);
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    q.select(QString(kColumnasCuotasVencidas) + kCuotasFacturaCobros + " as fac_cuotas");
    cuotasVencidas(q, f);
    // Between "Desde" and "Hasta" days overdue, both included: due from corte − hasta to
    // corte − desde.
    q.where("cxc.cxc_fecha_vence >= :dia_desde")
        .bind("dia_desde", f.corte.addDays(-f.diaHasta))
        .where("cxc.cxc_fecha_vence < :dia_hasta")
        .bind("dia_hasta", f.corte.addDays(-f.diaDesde + 1))
        .orden("cxc.cia_codigo, cxc.loc_codigo, clt.cob_codigo, cxc.cxc_dia_pago, cxc.clt_codigo,"
               " cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo");
    return q.consulta().forEach(porFila);
}

// Lists receipts by payment form, one row per payment line. The period applies to the due date or
// the receipt date, as porVence says.
qsizetype LeerRecibosFormasPago(db::Connection& c, const FiltroRecibosFormas& f,
                                const PorFilaCobros& porFila)
{
    CriteriosReporte q(c, "v.cia_codigo", gs_cia_codigo);
    q.select("select v.loc_codigo, v.loc_descripcion, v.tdo_codigo, v.cxc_codigo, v.cxc_fecha,")
        .select("       v.cxc_fecha_vence, v.nombre_cliente, v.monto_efectivo, v.monto_tarjeta,")
        .select("       v.monto_banco, v.monto_credito, v.chk_numero, v.fpa_numero_aprobacion,")
        .select("       v.cxc_referencia, v.fpa_mon_codigo, v.fpa_mon_tasa");
    // Limits the list to receipts applied to invoices of the type and dates given. The join
    // matches on the receipt, so a payment line is repeated for each matching row of the applied
    // view; amounts added up over this list count it as many times.
    if (f.facturados) {
        q.from("viewtransaccion_cxc_forma_pago v"
               " join viewanticipo_aplicado_forma_pago a on a.cia_codigo = v.cia_codigo"
               "  and a.loc_codigo = v.loc_codigo and a.tdo_codigo = v.tdo_codigo"
               "  and a.cxc_codigo = v.cxc_codigo")
            .igual("a.tdo_codigo_factura", f.tdoFactura)
            .rangoFechas("a.fac_fecha", f.facturaDesde, f.facturaHasta);
    } else {
        q.from("viewtransaccion_cxc_forma_pago v");
    }
    q.lista("v.loc_codigo", f.localidades)
        .igual("v.tdo_codigo", f.tdo_codigo)
        .igual("v.fpa_codigo", f.fpa_codigo)
        .rangoFechas(f.porVence ? "v.cxc_fecha_vence" : "v.cxc_fecha", f.desde, f.hasta)
        .igual("v.clt_codigo", f.clt_codigo);
    // The text must equal the receipt's reference, the cheque number or the approval number in
    // full; part of a number finds nothing. The brackets around the three tests keep the "or" from
    // undoing the other conditions.
    const QString ref = f.referencia.trimmed();
    if (!ref.isEmpty())
        q.where("(v.cxc_referencia = :ref1 or v.chk_numero = :ref2"
                " or v.fpa_numero_aprobacion = :ref3)")
            .bind("ref1", ref)
            .bind("ref2", ref)
            .bind("ref3", ref);
    q.orden("v.cia_codigo, v.loc_codigo, v.cxc_fecha, v.tdo_codigo, v.cxc_codigo, v.fpa_item");
    return q.consulta().forEach(porFila);
}

// Text for the reference column: cheque and approval number with two spaces between them, so
// "1234" and "A77" give "1234  A77". The receipt's own reference is used only when both are blank.
// The trimmed copy serves just for that test.
QString ReferenciaReciboFormas(const QString& cheque, const QString& aprobacion,
                               const QString& referencia)
{
    const QString ch = cheque.trimmed();
    const QString ap = aprobacion.trimmed();
    const QString t = QString(ch + "  " + ap).trimmed();
    return t.isEmpty() ? referencia.trimmed() : ch + "  " + ap;
}

// Streams the advances with the invoices they were applied to, so an advance used on several
// invoices comes once for each, with its original amount repeated. Add up ana_monto, the part
// applied, rather than cxc_monto_original.
qsizetype LeerAnticiposAplicados(db::Connection& c, const FiltroAnticiposAplicados& f,
                                 const PorFilaCobros& porFila)
{
    CriteriosReporte q(c, "a.cia_codigo", gs_cia_codigo);
    q.select("select a.loc_codigo, a.loc_descripcion, a.tdo_codigo, a.tdo_descripcion,")
        .select("       a.cxc_codigo, a.nombre_cliente, a.cxc_fecha, a.cxc_monto_original,")
        .select("       a.tdo_codigo_factura, a.fac_codigo, a.ana_monto")
        .from("viewanticipo_aplicado_forma_pago a")
        .igual("a.loc_codigo", f.loc_codigo)
        .igual("a.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("a.cxc_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("a.cxc_fecha", f.desde, f.hasta)
        .igual("a.clt_codigo", f.clt_codigo)
        .igual("a.mon_codigo", f.mon_codigo)
        .orden("a.cia_codigo, a.loc_codigo, a.tdo_codigo, a.cxc_fecha, a.cxc_codigo,"
               " a.tdo_codigo_factura, a.fac_codigo");
    return q.consulta().forEach(porFila);
}

// Reads the income lines of one or several companies and returns them all at once, as the workbook
// writer needs a list. The query is created without a fixed company; the restriction comes from
// companiasCobros.
QList<db::Row> LeerIngresosCompanias(db::Connection& c, const FiltroIngresosCompanias& f)
{
    CriteriosReporte q(c, QString(), QString());
    q.select("select v.cia_codigo, v.cia_descripcion, v.loc_descripcion, v.loc_codigo,")
        .select("       v.cgr_codigo, v.cgr_descripcion, v.tdo_codigo, v.cxc_codigo, v.dia,")
        .select("       v.mes, v.ano, v.tdo_descripcion, v.cxc_concepto,")
        .select("       v.tdo_codigo_referencia, v.cxc_codigo_referencia,")
        .select("       v.pag_codigo_referencia, v.clt_codigo, v.clt_nombre_completo,")
        .select("       v.cob_codigo_cxc, v.cob_nombre_cxc, v.monto, v.monto_mora")
        .from("viewreporte_ingreso v")
        .rangoFechas("v.cxc_fecha", f.desde, f.hasta);
    // Answers with an empty list instead of an error, and before the query is run. The same
    // location code can exist in two companies, so without a company the filter would mix them.
    if (!f.localidades.trimmed().isEmpty()) {
        // Locations belong to a company: without one they name nothing.
        if (f.cia_codigo.trimmed().isEmpty()) return {};
    }
    if (!companiasCobros(q, "v.cia_codigo", f.cia_codigo)) throw Rechazo(kCobrosCompaniaNoEncontrada);
    q.lista("v.loc_codigo", f.localidades)
        .igual("v.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("v.cxc_codigo", f.numeroDesde, f.numeroHasta)
        .igual("v.clt_codigo", f.clt_codigo);
    // Todas still leaves out the rejected ones; they are listed only when Rechazadas is chosen.
    switch (f.estado) {
        case EstadoIngresosCobro::Actualizadas: q.where("v.cxc_estado = 'A'"); break;
        case EstadoIngresosCobro::Pendientes: q.where("v.cxc_estado = 'P'"); break;
        case EstadoIngresosCobro::Rechazadas: q.where("v.cxc_estado = 'R'"); break;
        case EstadoIngresosCobro::Todas: q.where("v.cxc_estado <> 'R'"); break;
    }
    q.orden("v.cia_codigo, v.cxc_fecha, v.loc_descripcion, v.tdo_codigo, v.cxc_codigo,"
            " v.dcc_item");
    return q.abrir().rows();
}

QStringList TitulosIngresosCompanias()
{
    return titulos(kIngresosCompanias);
}

// Turns the rows into hashes and writes them as they come, one line per row and with no sums, so
// the sheet keeps the order of LeerIngresosCompanias.
void EscribirIngresosCompanias(const QList<db::Row>& filas, const QString& archivo)
{
    QList<QVariantHash> salida;
    salida.reserve(filas.size());
    for (const db::Row& r : filas) salida << aHash(r, kIngresosCompanias);
    escribirLibroCobros(kIngresosCompanias, salida, "Recibos", archivo);
}
