/*
 * Turns the criteria on a form into accounting lines joined with their documents, then prints them
 * or lists the documents that do not balance. A run starts in generarReporte: filtro reads the
 * fields, the form's source picks one of three queries, and the rows go to a report builder or to
 * FacturasDescuadradas and the grid. The queries return the same columns except for the name of
 * the document number, so the later steps serve every source. Row order ties the steps together,
 * because groups and the balance check work on consecutive rows. The four forms are one class
 * given a different source.
 */
#include "ledger/reports/urepdetallecontable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "ledger/lineascontables.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

const QString kSinRegistros = QStringLiteral("No se encontraron registros.");
// Window heights without and with the grid of differences. mostrarDiferencias changes to the
// taller one and valoresIniciales goes back.
constexpr int kAltoSinLista = 270;
constexpr int kAltoConLista = 390;

// A document no journal entry has taken: its flag not "S" (empty and null included, the
// document forms leave it so) and none of its lines taken.
QString condicionSinEntrada(const QString& doc, const QString& marca, const QString& lineas,
                            const QString& numeroDoc, const QString& numeroLinea)
{
    // Null becomes 'N' because null <> 'S' is unknown in SQL and would drop the row. The subquery
    // is tied to the outer row by company, location, type and number, so doc must be the alias
    // used in the outer query. The number may have another name on the lines: for returns,
    // tom.fac_codigo is compared with doc.dev_codigo. The arguments become SQL text as they are,
    // so they must be fixed names, as both callers pass.
    return "coalesce(" + doc + "." + marca + ", 'N') <> 'S' and not exists (select 1 from " +
           lineas + " tom where tom.cia_codigo = " + doc + ".cia_codigo and tom.loc_codigo = " +
           doc + ".loc_codigo and tom.tdo_codigo = " + doc + ".tdo_codigo and tom." +
           numeroLinea + " = " + doc + "." + numeroDoc + " and " +
           CondicionLineaTomada(lineas, "tom") + ")";
}

// The table and column names that differ between the modules, spliced into the single query of
// LineasDetalleContableModulo. numero is the document's number in its own table and numeroLinea
// the same number in the table of lines.
struct ModuloDetalle {
    QString documentos, lineas;
    QString numero, numeroLinea, fecha, estado, marca;
    QString tdo_tipo;          // the document types' kind, or empty for any
    bool diarioEnDocumento;    // the journal code and number are kept on the document
    QString tituloResumen, tituloDetalle;
};

// The sets are static, built on the first call and valid until the program ends, so callers may
// keep the reference. Every value but Inventario gets the set of returns; a new enum value needs
// its own branch.
const ModuloDetalle& moduloDetalle(ModuloDetalleContable m)
{
    static const ModuloDetalle inventario{
        "transacciones_inv", "transacciones_inv_contable", "tri_codigo", "tri_codigo",
        "tri_fecha", "tri_estado", "tri_entrada_generada", {}, true,
        "Reporte de Detalle Contable de Ventas", "Reporte de Detalle Contable de Ventas"};
    // Returns keep their lines in the invoices' table of lines, under fac_codigo. The join on
    // tdo_codigo therefore matters: without it, return 15 would also pick up the lines numbered 15
    // of other document types.
    static const ModuloDetalle devoluciones{
        "devoluciones_ventas", "facturas_detalle_contable", "dev_codigo", "fac_codigo",
        "dev_fecha", "dev_estado", "dev_entrada_generada", "DV", false,
        "Reporte de Detalle Contable de Devoluciones de Ventas",
        "Reporte de Detalle Contable de Devoluciones Ventas"};
    return m == ModuloDetalleContable::Inventario ? inventario : devoluciones;
}

// What the layouts print, group and total on, and the differences add up: the document's type
// and number, the line's date, account and amounts.
QString lineasDelReporte(const QString& numero)
{
    // The caller must use the aliases tdc, tdo and cat in its from clause. numero arrives
    // qualified, such as tdc.fac_codigo, but the result column is plain fac_codigo, the name the
    // layouts and the balance check look up.
    return "select tdc.tdo_codigo, tdo.tdo_descripcion, " + numero +
           ", tdc.tdc_fecha, tdc.cat_codigo, cat.cat_descripcion, tdc.tdc_debito, tdc.tdc_credito";
}

// Per document type (code and name over it, totals under it), then the grand totals.
report::Group& grupoTipo(report::Report& r, const QList<ColumnaReporte>& columnas)
{
    // The rows must arrive sorted by tdo_codigo, or a type would be headed and totalled more than
    // once. Both orders of each query put it right after the company, which is fixed. Both
    // builders call this first and then add their own group.
    report::Group& g = r.addGroup("grpTipo", "tdo_codigo");
    report::Band& h = g.header();
    h.setHeight(7);
    h.field("tdo_codigo", "dbtTipo").at(0, 1).size(20, 5).bold();
    h.field("tdo_descripcion", "dbtTipoDescripcion").at(22, 1).size(120, 5).bold();
    report::Band& f = g.footer();
    f.label("Total Tipo", "lblTotalTipo").at(0, 0.5).size(40, 5).bold();
    for (const char* m : {"tdc_debito", "tdc_credito"})
        TotalColumna(f, columnas, m, report::kMascaraMonto, "grpTipo");
    // These totals are given no group name, unlike the footer's, so they run over the whole
    // report.
    report::Band& fin = r.summary();
    fin.label("Total General", "lblTotalGeneral").at(0, 2).size(40, 5).bold();
    // Placed explicitly at height 2 to stand level with the "Total General" label.
    for (const char* m : {"tdc_debito", "tdc_credito"})
        TotalColumna(fin, columnas, m, "##,###,##0.00").at(PosicionColumna(columnas, m), 2);
    fin.setHeight(9);
    return g;
}

// The heading receives all of e, so the builders must fill e.columnas before calling this.
std::unique_ptr<report::Report> nuevoReporte(const QString& nombre, const EncabezadoReporte& e,
                                             const report::Data& lineas)
{
    auto r = std::make_unique<report::Report>(nombre);
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(lineas);
    return r;
}

// Per type and account: the account's totals, its lines not printed.
std::unique_ptr<report::Report> ReporteResumen(const report::Data& lineas, EncabezadoReporte e)
{
    // e is a copy, so setting the columns leaves the caller's heading unchanged. The field names
    // must match those selected by lineasDelReporte, because the totals below find their place by
    // them.
    e.columnas = {{"CUENTA", "cat_codigo", 30, {}},
                  {"DESCRIPCION", "cat_descripcion", 90, {}},
                  {"DEBITO", "tdc_debito", 35, report::kMascaraMonto},
                  {"CREDITO", "tdc_credito", 35, report::kMascaraMonto}};
    auto r = nuevoReporte("rDetalleCuenta", e, lineas);
    // For the key function below, which outlives this call. Returning the unique_ptr moves
    // ownership but not the report itself, so the plain pointer stays valid, whereas a reference
    // to r would dangle.
    report::Report* rp = r.get();
    grupoTipo(*r, e.columnas);
    report::Group& cuenta = r->addGroup("grpCuenta", "cat_codigo");
    // The type is part of the key because one type may end with account 1101 and the next begin
    // with it; by account alone that would be no change and the two would be merged. The separator
    // keeps pairs distinct: type "1" with account "12" and type "11" with account "2" would both
    // read "112" without it.
    cuenta.setKey([rp] { return QVariant(rp->str("tdo_codigo") + '\x1f' + rp->str("cat_codigo")); });
    report::Band& f = cuenta.footer();
    f.field("cat_codigo", "dbtCuenta").at(0, 0.5).size(30, 5);
    f.field("cat_descripcion", "dbtCuentaDescripcion").at(PosicionColumna(e.columnas, "cat_descripcion"), 0.5).size(90, 5);
    for (const char* m : {"tdc_debito", "tdc_credito"})
        TotalColumna(f, e.columnas, m, report::kMascaraMonto, "grpCuenta").bold(false);
    // Only hidden: the rows still feed the totals in the footers, which are what gets printed.
    r->detail().setVisible(false);
    return r;
}

// Per type and document, each line.
std::unique_ptr<report::Report> ReporteDetalle(const report::Data& lineas, EncabezadoReporte e,
                                              const QString& numero, const QString& tituloNumero)
{
    // The widths add up to 202. An upright Letter page is 215.9 mm wide and the two margins of
    // 6.35 leave 203.2, so widening one column means narrowing another.
    e.columnas = {{tituloNumero, numero, 20, {}},
                  {"FECHA", "tdc_fecha", 20, {}},
                  {"CUENTA", "cat_codigo", 28, {}},
                  {"DESCRIPCION", "cat_descripcion", 70, {}},
                  {"DEBITO", "tdc_debito", 32, report::kMascaraMonto},
                  {"CREDITO", "tdc_credito", 32, report::kMascaraMonto}};
    auto r = nuevoReporte("repDetalle", e, lineas);
    report::Report* rp = r.get();
    grupoTipo(*r, e.columnas);
    report::Group& factura = r->addGroup("grpFactura", numero);
    // Numbers are unique only within a type: invoice 7 of one type may be followed directly by
    // invoice 7 of the next, and the type in the key keeps their totals apart.
    factura.setKey([rp, numero] { return QVariant(rp->str("tdo_codigo") + '\x1f' + rp->str(numero)); });
    for (const char* m : {"tdc_debito", "tdc_credito"})
        TotalColumna(factura.footer(), e.columnas, m, report::kMascaraMonto, "grpFactura");
    ArmarColumnas(r->detail(), e.columnas);
    // The element is found by its column's name with "dbt" in front, so it exists only after
    // ArmarColumnas has run, and renaming the column means changing this too.
    r->detail().element("dbttdc_fecha")->setFormat("dd/mm/yyyy");
    return r;
}

}  // namespace

// The posting state is always compared, either 'P' or 'A', so one run never mixes pending and
// posted invoices. The account is a single one here: cat_codigo serves as both ends of its range
// and cat_codigoHasta is not read. The entry number is likewise passed as both ends.
report::Data LineasDetalleContableFacturas(db::Connection& c, const FiltroDetalleContable& f,
                                           bool porFactura)
{
    CriteriosReporte q(c, "fac.cia_codigo", gs_cia_codigo);
    // The inner joins drop an invoice that has no accounting lines. The catalogue is joined with a
    // left join, so a line whose account is missing there still appears, without description, and
    // still counts in the totals.
    q.select(lineasDelReporte("tdc.fac_codigo"))
        .from("facturas fac"
              " join companias cia on cia.cia_codigo = fac.cia_codigo"
              " join localidades loc on loc.cia_codigo = fac.cia_codigo"
              "  and loc.loc_codigo = fac.loc_codigo"
              " join facturas_detalle_contable tdc on tdc.cia_codigo = fac.cia_codigo"
              "  and tdc.loc_codigo = fac.loc_codigo and tdc.tdo_codigo = fac.tdo_codigo"
              "  and tdc.fac_codigo = fac.fac_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = fac.cia_codigo"
              "  and tdo.tdo_codigo = fac.tdo_codigo"
              " left join catalogo_cuentas cat on cat.cia_codigo = tdc.cia_codigo"
              "  and cat.cat_codigo = tdc.cat_codigo")
        // Always compared: a blank location finds nothing rather than every location.
        .where("loc.loc_codigo = :loc")
        .bind("loc", f.loc_codigo.trimmed())
        .where("tdo.tdo_tipo = 'FT'")
        .where("fac.fac_estado = :estado")
        .bind("estado", f.pendientesActualizar ? "P" : "A")
        // Not yet in an entry by the flag or by any line taken; the invoice save leaves the
        // flag empty.
        .whereSi(f.pendientesGenerar,
                 condicionSinEntrada("fac", "fac_entrada_generada", "facturas_detalle_contable",
                                     "fac_codigo", "fac_codigo"))
        .igual("fac.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("fac.fac_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("fac.fac_fecha", f.fechaDesde, f.fechaHasta)
        .igual("fac.cdi_codigo", f.cdi_codigo)
        .rangoNumeros("fac.dig_codigo", f.dig_codigo, f.dig_codigo)
        .rango("tdc.cat_codigo", f.cat_codigo, f.cat_codigo)
        .orden(porFactura ? "tdc.cia_codigo, tdc.tdo_codigo, tdc.tdc_fecha, tdc.fac_codigo,"
                            " tdc.cat_codigo, tdc.tdc_item"
                          : "tdc.cia_codigo, tdc.tdo_codigo, tdc.cat_codigo, tdc.tdc_fecha,"
                            " tdc.fac_codigo, tdc.tdc_item");
    return report::Data::fromSelect(q.consulta());
}

// Pending here means only that the flag is not 'S'; the lines are not examined, unlike in the
// other two queries. The account is a true range, from cat_codigo to cat_codigoHasta.
report::Data LineasDetalleContableCxc(db::Connection& c, const FiltroDetalleContable& f,
                                      bool porDocumento)
{
    CriteriosReporte q(c, "cxc.cia_codigo", gs_cia_codigo);
    // Keeping to instalment 1 protects the amounts: a document with three instalments would
    // otherwise match each line three times, and a debit of 100.00 would be totalled as 300.00.
    q.select(lineasDelReporte("tdc.cxc_codigo"))
        .from("transacciones_cxc cxc"
              " join companias cia on cia.cia_codigo = cxc.cia_codigo"
              " join localidades loc on loc.cia_codigo = cxc.cia_codigo"
              "  and loc.loc_codigo = cxc.loc_codigo"
              " join transacciones_cxc_contable tdc on tdc.cia_codigo = cxc.cia_codigo"
              "  and tdc.loc_codigo = cxc.loc_codigo and tdc.tdo_codigo = cxc.tdo_codigo"
              "  and tdc.cxc_codigo = cxc.cxc_codigo"
              " join tipos_documentos tdo on tdo.cia_codigo = cxc.cia_codigo"
              "  and tdo.tdo_codigo = cxc.tdo_codigo"
              " left join catalogo_cuentas cat on cat.cia_codigo = tdc.cia_codigo"
              "  and cat.cat_codigo = tdc.cat_codigo")
        // A document has a row per instalment; its lines are listed once.
        .where("cxc.cxc_item = 1")
        .where("cxc.cxc_estado <> 'R'")
        // The document form leaves the flag empty until an entry takes the document.
        .whereSi(f.pendientesGenerar, "coalesce(cxc.cxc_entrada_generada, 'N') <> 'S'")
        .igual("cxc.loc_codigo", f.loc_codigo)
        .igual("cxc.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("cxc.cxc_codigo", f.numeroDesde, f.numeroHasta)
        .rangoFechas("cxc.cxc_fecha", f.fechaDesde, f.fechaHasta)
        .igual("cxc.cdi_codigo", f.cdi_codigo)
        .rangoNumeros("cxc.dig_codigo", f.dig_codigo, f.dig_codigo)
        .rango("tdc.cat_codigo", f.cat_codigo, f.cat_codigoHasta)
        .orden(porDocumento ? "tdc.cia_codigo, tdc.tdo_codigo, tdc.tdc_fecha, tdc.cxc_codigo,"
                              " tdc.cat_codigo, tdc.tdc_item"
                            : "tdc.cia_codigo, tdc.tdo_codigo, tdc.cat_codigo, tdc.tdc_fecha,"
                              " tdc.cxc_codigo, tdc.tdc_item");
    return report::Data::fromSelect(q.consulta());
}

// One query text for both modules, with the document always under the alias doc. The null-proof
// test on the state keeps documents that have none, since null <> 'R' alone would drop them.
report::Data LineasDetalleContableModulo(db::Connection& c, ModuloDetalleContable m,
                                         const FiltroDetalleContable& f, bool porDocumento)
{
    const ModuloDetalle& d = moduloDetalle(m);
    // Gives tdc.tri_codigo for inventory and tdc.fac_codigo for returns. It is used in the select
    // list, the join and the order, which must agree.
    const QString n = "tdc." + d.numeroLinea;
    CriteriosReporte q(c, "doc.cia_codigo", gs_cia_codigo);
    q.select(lineasDelReporte(n))
        .from(d.documentos + " doc"
              " join companias cia on cia.cia_codigo = doc.cia_codigo"
              " join localidades loc on loc.cia_codigo = doc.cia_codigo"
              "  and loc.loc_codigo = doc.loc_codigo"
              " join " + d.lineas + " tdc on tdc.cia_codigo = doc.cia_codigo"
              "  and tdc.loc_codigo = doc.loc_codigo and tdc.tdo_codigo = doc.tdo_codigo"
              "  and " + n + " = doc." + d.numero +
              " join tipos_documentos tdo on tdo.cia_codigo = doc.cia_codigo"
              "  and tdo.tdo_codigo = doc.tdo_codigo"
              " left join catalogo_cuentas cat on cat.cia_codigo = tdc.cia_codigo"
              "  and cat.cat_codigo = tdc.cat_codigo")
        .where("coalesce(doc." + d.estado + ", '') <> 'R'")
        .whereSi(f.pendientesGenerar,
                 condicionSinEntrada("doc", d.marca, d.lineas, d.numero, d.numeroLinea))
        .igual("doc.loc_codigo", f.loc_codigo)
        .igual("doc.tdo_codigo", f.tdo_codigo)
        .rangoNumeros("doc." + d.numero, f.numeroDesde, f.numeroHasta)
        .rangoFechas("doc." + d.fecha, f.fechaDesde, f.fechaHasta)
        .rango("tdc.cat_codigo", f.cat_codigo, f.cat_codigoHasta);
    // Inventory leaves the kind empty and so takes documents of all types; returns are held to
    // "DV".
    if (!d.tdo_tipo.isEmpty()) q.where("tdo.tdo_tipo = :tipo").bind("tipo", d.tdo_tipo);
    if (d.diarioEnDocumento) {
        q.igual("doc.cdi_codigo", f.cdi_codigo).rangoNumeros("doc.dig_codigo", f.dig_codigo, f.dig_codigo);
    } else if (!f.cdi_codigo.trimmed().isEmpty() || !f.dig_codigo.trimmed().isEmpty()) {
        // The document keeps no entry of its own: the entry that took its lines.
        QString en = "exists (select 1 from " + d.lineas + " dj where dj.cia_codigo = doc.cia_codigo"
                     " and dj.loc_codigo = doc.loc_codigo and dj.tdo_codigo = doc.tdo_codigo"
                     " and dj." + d.numeroLinea + " = doc." + d.numero;
        // Tested again because either criterion alone leads here. Each placeholder is written only
        // along with its bind, so the SQL never names a parameter without a value.
        if (!f.cdi_codigo.trimmed().isEmpty()) {
            en += " and dj.cdi_codigo = :cdij";
            q.bind("cdij", f.cdi_codigo.trimmed());
        }
        if (!f.dig_codigo.trimmed().isEmpty()) {
            // Read as a number by hand because this condition bypasses rangoNumeros. Text that is
            // no number stops the report before the query runs, instead of being ignored and
            // listing too much.
            bool ok = false;
            const double v = num::leerCampo(f.dig_codigo, &ok);
            if (!ok) throw db::Error(num::textoNoNumerico(f.dig_codigo));
            en += " and dj.dig_codigo = :digj";
            q.bind("digj", v);
        }
        q.where(en + ")");
    }
    // tdc_item comes last so that lines with the same account keep a fixed order. Both branches
    // are wrapped in QString to give the conditional one type, even if + yields string-builder
    // expressions.
    q.orden(porDocumento ? QString("tdc.cia_codigo, tdc.tdo_codigo, tdc.tdc_fecha, " + n +
                                   ", tdc.cat_codigo, tdc.tdc_item")
                         : QString("tdc.cia_codigo, tdc.tdo_codigo, tdc.cat_codigo, tdc.tdc_fecha, " +
                                   n + ", tdc.tdc_item"));
    return report::Data::fromSelect(q.consulta());
}

// A document is a run of consecutive rows with the same type and number. Rows sorted by account
// would break it into pieces, and each piece would look unbalanced, so the lines must come from a
// query called with document order.
QList<FacturaDescuadrada> FacturasDescuadradas(const report::Data& lineas, const QString& numero)
{
    const int tdo = lineas.columnIndex("tdo_codigo"), doc = lineas.columnIndex(numero),
              fecha = lineas.columnIndex("tdc_fecha"), deb = lineas.columnIndex("tdc_debito"),
              cre = lineas.columnIndex("tdc_credito");
    const int n = lineas.rowCount();
    QList<FacturaDescuadrada> lista;
    // No increment here, because the inner loop moves i. It takes at least one row, since d was
    // filled from row i itself, so the outer loop always ends.
    for (int i = 0; i < n;) {
        FacturaDescuadrada d{db::variantToText(lineas.value(i, tdo)),
                             db::variantToInteger(lineas.value(i, doc)),
                             db::variantToDate(lineas.value(i, fecha)), 0, 0};
        // Summed in cents, so that no rounding residue decides the tolerance.
        qint64 debito = 0, credito = 0;
        for (; i < n && db::variantToText(lineas.value(i, tdo)) == d.tdo_codigo &&
               db::variantToInteger(lineas.value(i, doc)) == d.fac_codigo;
             ++i) {
            debito += num::centavos(lineas.value(i, deb).toDouble());
            credito += num::centavos(lineas.value(i, cre).toDouble());
        }
        // The tolerance is 10 cents inclusive. Debits of 100.00 against credits of 99.90 give
        // 10000 - 9990 = 10 and are passed over; credits of 99.89 give 11 and the document is
        // listed. The absolute value treats an excess on either side alike.
        if (std::llabs(debito - credito) > 10) {
            d.debito = double(debito) / 100.0;
            d.credito = double(credito) / 100.0;
            lista.append(d);
        }
    }
    return lista;
}

// The public constructors only choose the source and the form's name. The protected one builds all
// the fields before a derived body runs.
TFfacRepDetalleContable::TFfacRepDetalleContable(QWidget* parent)
    : TFfacRepDetalleContable(FuenteDetalle::Facturas, "FfacRepDetalleContable", parent)
{
}

TFcxcRepDetalleContable::TFcxcRepDetalleContable(QWidget* parent)
    : TFfacRepDetalleContable(FuenteDetalle::CuentasCobrar, "FcxcRepDetalleContable", parent)
{
}

TFRepDetalleContableInv::TFRepDetalleContableInv(QWidget* parent)
    : TFfacRepDetalleContable(FuenteDetalle::Inventario, "FRepDetalleContableInv", parent)
{
    // Runs after the shared constructor, so it replaces the general title given there.
    setWindowTitle("Reporte de Detalle Contable Inventario");
}

TFDetalleContableDevoluciones::TFDetalleContableDevoluciones(QWidget* parent)
    : TFfacRepDetalleContable(FuenteDetalle::Devoluciones, "FDetalleContableDevoluciones", parent)
{
    setWindowTitle("Reporte de Detalle Contable Devoluciones Ventas");
}

TFfacRepDetalleContable::TFfacRepDetalleContable(FuenteDetalle fuente, const QString& nombreForma,
                                                 QWidget* parent)
    : TFRepCriterios(nombreForma, "Reporte de Detalle Contable", parent), fuente_(fuente)
{
    // True for all three sources other than invoices, whereas the cxc of generarReporte means
    // receivables alone.
    const bool cxc = fuente != FuenteDetalle::Facturas;  // an account range, no posting state
    ui::Fields& f = campos();
    editloc_codigo = criterioLocalidad(editlocalidad);
    edittdo_codigo = codigoCriterio("Tipo Docmto", "edittdo_codigo", editDocumento,
                                    "editDocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editbat_codigod = f.edit("Número Desde", "editbat_codigod", {.width = 100});
    editbat_codigoh = f.edit("Hasta", "editbat_codigoh", {.width = 100});
    editbat_fechad = f.date("Fecha Desde", "editbat_fechad");
    editbat_fechah = f.date("Hasta", "editbat_fechah");
    edidcat_codigo = codigoCriterio("Cuenta Contable", "edidcat_codigo", 120);
    // beside is not told which field to stand next to, so it must come directly after the code it
    // describes.
    editdCuenta = f.beside("editdCuenta", {.readOnly = true, .width = 260});
    // Leaving the field runs a database query, which can throw, and an exception must not escape
    // into Qt's event loop; hence the guarded call.
    ui::onExit(edidcat_codigo, [this] { ui::guarded([this] { edidcat_codigoExit(); }); });
    // With invoices as the source these two pointers stay null, and code shared by the forms must
    // test them, as filtro does.
    if (cxc) {
        edihcat_codigo = codigoCriterio("Hasta Cuenta", "edihcat_codigo", 120);
        edithCuenta = f.beside("edithCuenta", {.readOnly = true, .width = 260});
        ui::onExit(edihcat_codigo,
                   [this] { ui::guarded([this] { cuentaExit(edihcat_codigo, edithCuenta); }); });
    }
    editcdi_codigo = codigoCriterio("Código Diario", "editcdi_codigo");
    editdig_codigo = f.edit("Número Entrada", "editdig_codigo", {.width = 100});
    // The order counts: generarReporte takes index 1 as the detail, and any other as the summary.
    opciones("rgTipo", "Tipo Reporte", {"Resumen", "Detalle"});
    cbpendientes = f.check(cxc ? "Pendientes" : "Pendientes Generar", "cbpendientes");
    chkPendienteActualizar =
        f.check("Facturas Pendientes de Actualizar", "chkPendienteActualizar");
    // The box is created for every source and only hidden where it does not apply, so the pointer
    // can be used without a test.
    chkPendienteActualizar->setVisible(!cxc);
    cbDiferencia = f.check("Diferencias", "cbDiferencia");

    // The form is the parent and deletes the grid.
    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(5);
    // Type, number, date, debit and credit, in the order mostrarDiferencias fills them. The last
    // two, 3 and 4, are the amounts and are aligned right below.
    const int anchos[] = {50, 90, 90, 110, 110};
    for (int c = 0; c < 5; ++c) {
        sgDetalle->setColWidth(c, anchos[c]);
        sgDetalle->setReadOnlyColumn(c);
    }
    sgDetalle->setRightAligned(3);
    sgDetalle->setRightAligned(4);
    sgDetalle->reset(0);
    sgDetalle->setVisible(false);
    // Under the criteria and choices, above the buttons.
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) l->insertWidget(2, sgDetalle);
    limpiarAlActivar();
    resize(520, kAltoSinLista);
}

// Uses the grid without a test, so it must not run before the constructor has created it. The
// width is kept as the user left it; only the height goes back.
void TFfacRepDetalleContable::valoresIniciales()
{
    sgDetalle->reset(0);
    sgDetalle->setVisible(false);
    resize(width(), kAltoSinLista);
}

void TFfacRepDetalleContable::edidcat_codigoExit()
{
    cuentaExit(edidcat_codigo, editdCuenta);
}

// Returns false only for a code that is not in the working company's catalogue. A blank code is
// accepted because the account is optional.
bool TFfacRepDetalleContable::cuentaExit(QLineEdit* codigo, QLineEdit* descripcion)
{
    // Cleared before anything else, so that a blank or unknown code is never left beside the
    // previous account's description.
    descripcion->clear();
    const QString cat = codigo->text().trimmed();
    if (cat.isEmpty()) return true;
    db::Query q(fdatamodulo->principal());
    q.sql("select cat_descripcion from catalogo_cuentas")
        .sql(" where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat)
        .open();
    // The wrong code stays in the field to be corrected, and the focus returns to it.
    if (q.isEmpty()) {
        ui::advertir("Cuenta no encontrada. Por favor verifique.");
        codigo->setFocus();
        return false;
    }
    descripcion->setText(q.str("cat_descripcion"));
    return true;
}

FiltroDetalleContable TFfacRepDetalleContable::filtro() const
{
    FiltroDetalleContable k;
    k.loc_codigo = editloc_codigo->text().trimmed();
    k.tdo_codigo = edittdo_codigo->text().trimmed();
    k.numeroDesde = editbat_codigod->text().trimmed();
    k.numeroHasta = editbat_codigoh->text().trimmed();
    k.fechaDesde = fechaCriterio(editbat_fechad, "Fecha Desde");
    k.fechaHasta = fechaCriterio(editbat_fechah, "Fecha Hasta");
    k.cat_codigo = edidcat_codigo->text().trimmed();
    // The invoice form has no second account field, so its one account becomes both ends of the
    // range.
    if (edihcat_codigo) k.cat_codigoHasta = edihcat_codigo->text().trimmed();
    else k.cat_codigoHasta = k.cat_codigo;
    k.cdi_codigo = editcdi_codigo->text().trimmed();
    k.dig_codigo = editdig_codigo->text().trimmed();
    k.pendientesGenerar = cbpendientes->isChecked();
    // Forced to false for the other sources, whatever state the hidden box is in.
    k.pendientesActualizar =
        !porModulo() && chkPendienteActualizar->isChecked();
    return k;
}

void TFfacRepDetalleContable::mostrarDiferencias(const QList<FacturaDescuadrada>& lista)
{
    sgDetalle->reset(0);
    // At least one row, so an empty list leaves a blank line. The explicit int is needed because
    // size() returns a wider type in Qt 6 and std::max wants both arguments alike.
    sgDetalle->setRowCount(std::max<int>(1, static_cast<int>(lista.size())));
    for (int r = 0; r < lista.size(); ++r) {
        const FacturaDescuadrada& d = lista[r];
        sgDetalle->setCells(0, r, d.tdo_codigo);
        // fac_codigo carries the number of whichever document the source lists, not only an
        // invoice's.
        sgDetalle->setCells(1, r, QString::number(d.fac_codigo));
        sgDetalle->setCells(2, r, d.fecha.toString("dd/MM/yyyy"));
        sgDetalle->setCells(3, r, num::formatear(d.debito, report::kMascaraMonto));
        sgDetalle->setCells(4, r, num::formatear(d.credito, report::kMascaraMonto));
    }
    if (!lista.isEmpty()) {
        sgDetalle->setVisible(true);
        resize(width(), kAltoConLista);
    }
}

// Returns null when differences are asked for: the answer is then in the grid and there is nothing
// to print. That choice comes before the report type, so "Resumen" or "Detalle" has no effect on
// it.
std::unique_ptr<report::Report> TFfacRepDetalleContable::generarReporte()
{
    const FiltroDetalleContable k = filtro();
    const bool detalle = opcion("rgTipo") == 1;
    const bool diferencias = cbDiferencia->isChecked();
    const bool cxc = fuente_ == FuenteDetalle::CuentasCobrar;
    const bool inventario = fuente_ == FuenteDetalle::Inventario;
    const bool modulo = inventario || fuente_ == FuenteDetalle::Devoluciones;
    // For invoices and receivables this falls to Devoluciones without meaning anything; it takes
    // effect only where modulo is true, both in the query and in the titles.
    const ModuloDetalleContable m =
        inventario ? ModuloDetalleContable::Inventario : ModuloDetalleContable::Devoluciones;
    // Must equal the number column the chosen query returns. Returns use fac_codigo, the name in
    // their table of lines, not dev_codigo.
    const QString numero = cxc ? "cxc_codigo" : inventario ? "tri_codigo" : "fac_codigo";
    db::Connection& cn = fdatamodulo->principal();
    // The balance check needs each document's rows together, so it asks for document order even
    // when the summary is selected.
    const bool porDocumento = detalle || diferencias;
    const report::Data lineas =
        cxc      ? LineasDetalleContableCxc(cn, k, porDocumento)
        : modulo ? LineasDetalleContableModulo(cn, m, k, porDocumento)
                 : LineasDetalleContableFacturas(cn, k, porDocumento);
    // Thrown before the split, so neither the check nor the builders receive an empty set.
    if (lineas.isEmpty()) throw db::Error(kSinRegistros);
    if (diferencias) {
        mostrarDiferencias(FacturasDescuadradas(lineas, numero));
        return nullptr;
    }

    const ModuloDetalle& md = moduloDetalle(m);
    EncabezadoReporte e = encabezado(!modulo ? QStringLiteral("Reporte de Detalle Contable de Ventas")
                                     : detalle ? md.tituloDetalle
                                               : md.tituloResumen);
    // Stays empty when both dates are blank, and the heading then gets no line for them. With one
    // date given, only its half of the text is written.
    QString fechas;
    if (!editbat_fechad->isBlank()) {
        fechas = "Desde Fecha : " + editbat_fechad->text().trimmed();
        if (!editbat_fechah->isBlank())
            fechas += " Hasta Fecha : " + editbat_fechah->text().trimmed();
    } else if (!editbat_fechah->isBlank()) {
        fechas = "Hasta Fecha : " + editbat_fechah->text().trimmed();
    }
    // Repeats the state the invoice query compared, 'P' or 'A', so the printed page tells which
    // set it holds. The other sources have no such choice and print nothing here.
    if (!cxc && !modulo) e.lineas << (k.pendientesActualizar ? "FT Pendientes" : "FT Actualizadas");
    // The detail of a module's documents shows no date range.
    if (!fechas.isEmpty() && !(modulo && detalle)) e.lineas << fechas;
    // Each builder needs the row order asked for above: by document for the detail, by account for
    // the summary. Changing porDocumento without the layout would split the groups.
    return detalle ? ReporteDetalle(lineas, e, numero, cxc || modulo ? "NUMERO" : "FACTURA")
                   : ReporteResumen(lineas, e);
}
