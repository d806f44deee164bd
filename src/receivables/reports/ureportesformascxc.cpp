// The receivable report forms: review of receivable invoices, balance by invoice, transactions
// review and the amounts owed to customers.
#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <QPlainTextEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/simbolomoneda.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "receivables/reports/ureportescxc.h"
#include "platform/report/format.h"

namespace {

// Common start for the four report forms. `e` goes to ListadoCarta here, so its lines and columns
// must be filled in before this call; the caller adds the groups and bands afterwards and owns the
// returned report.
std::unique_ptr<report::Report> listadoFormas(const QString& nombre, const EncabezadoReporte& e,
                                              const report::Data& datos)
{
    auto r = ListadoCarta(nombre, e);
    r->setPreviewMaximized(true);
    r->setData(datos);
    return r;
}

// A group whose key joins the columns, so that an inner group restarts under each outer one.
report::Group& grupoClave(report::Report& r, const QString& nombre, const QStringList& columnas)
{
    // The group itself is tied to the innermost column, the last in the list, so the list must
    // hold at least one name.
    report::Group& g = r.addGroup(nombre, columnas.last());
    report::Report* rp = &r;
    // The key is read from the report's current row through a raw pointer, so it must not be used
    // after the report is gone; passing on the unique_ptr leaves that address unchanged. Sector 01
    // gives "A\x1f01" under town A and "B\x1f01" under town B, two groups despite the equal code.
    // The separator also keeps "1" with "23" apart from "12" with "3".
    g.setKey([rp, columnas] {
        QStringList v;
        for (const QString& c : columnas) v << rp->str(c);
        return QVariant(v.join('\x1f'));
    });
    return g;
}

// Puts a bold caption in the band and raises the band to one row plus 1 if it is lower. The height
// is not reduced here, so captions and fields can go into one band in whatever order, and a taller
// band stays tall.
void rotulo(report::Band& b, const QString& texto, double x, double ancho = 40)
{
    b.label(texto).at(x, 0.5).size(ancho, report::kAltoFila).bold();
    if (b.height() < report::kAltoFila + 1) b.setHeight(report::kAltoFila + 1);
}

void campo(report::Band& b, const QString& columna, double x, double ancho)
{
    b.field(columna).at(x, 0.5).size(ancho, report::kAltoFila).bold();
    if (b.height() < report::kAltoFila + 1) b.setHeight(report::kAltoFila + 1);
}

// The rows with a column that holds 1 on the first row of each customer under `fuera` (the
// outer groups' columns) and 0 elsewhere: summed, it counts customers.
report::Data conClientesNuevos(const report::Data& filas, const QStringList& columnas,
                               const QStringList& fuera)
{
    QStringList todas = columnas;
    todas << "cliente_nuevo";
    report::Data d(todas);
    // Just the previous row's key is remembered, so a customer's rows must come together under the
    // outer columns. Rows for C1, C1, C2 give 1, 0, 1; the order C1, C2, C1 would give 1, 1, 1 and
    // count C1 twice.
    QString anterior;
    for (int i = 0; i < filas.rowCount(); ++i) {
        QStringList k;
        // Trimmed so that a code padded with blanks equals the same code without them. With at
        // least one outer column the key contains a separator, so it differs from the empty start
        // value and the first row gets 1 even when its codes are blank.
        for (const QString& c : fuera) k << filas.value(i, c).toString().trimmed();
        k << filas.value(i, "clt_codigo").toString().trimmed();
        const QString clave = k.join('\x1f');
        QVariantList v;
        for (const QString& c : columnas) v << filas.value(i, c);
        v << (clave != anterior ? 1 : 0);
        anterior = clave;
        d.addRow(v);
    }
    return d;
}

}  // namespace

// ---------------------------------------------------------------- review of invoices

TFcxcproRevisionFacturas::TFcxcproRevisionFacturas(QWidget* parent)
    : TFRepCriteriosCxc("FcxcproRevisionFacturas", "Revisión de Facturas/Cargos", true, parent)
{
    documentos();
    editclt_codigo = criterioClienteNombre(editcliente);
    valoresIniciales();
    resize(560, 320);
}

void TFcxcproRevisionFacturas::valoresIniciales()
{
    fechasHoy();
}

// Prints the rows that meet the document criteria, grouped by document type and then by document.
// The columns in `e` are set before the bands because the printed fields and the totals both take
// their places from them.
std::unique_ptr<report::Report> TFcxcproRevisionFacturas::generarReporte()
{
    auto q = ConsultaRevisionFacturasCxc(Conexion(), criterioDocumentos());
    const report::Data filas = DatosReporte(*q, kSinRegistrosCxc);
    EncabezadoReporte e = encabezado("Revisión de Facturas/Cargos");
    e.lineas << LineasLocalidad(false);
    const QString p = periodo(" ");
    if (!p.isEmpty()) e.lineas << p;
    e.columnas = {{"Numero", "fcc_codigo", 20, {}},        {"Cliente", "clt_codigo", 24, {}},
                  {"Nombre", "clt_nombre", 70, {}},        {"# Cuota", "fcd_cuota_numero_s", 16, {}},
                  {"Fecha", "fcd_fecha_vence", 22, {}},    {"Monto", "fcd_monto_cuota", 30, report::kMascaraMonto}};
    auto r = listadoFormas("rptRevisionFacturas", e, filas);
    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    campo(tipo.header(), "tdo_codigo", 0, 15);
    campo(tipo.header(), "tdo_descripcion", 16, 90);
    TotalColumna(tipo.footer(), e.columnas, "fcd_monto_cuota", report::kMascaraMonto, "grpTipo");
    // The type is part of the key because number 100 could close one type and open the next, and
    // would then run on as one document. The footer adds up the instalments, so three of 50.00
    // print 150.00, in normal weight below the bold type total.
    report::Group& doc = grupoClave(*r, "grpDocumento", {"tdo_codigo", "fcc_codigo"});
    TotalColumna(doc.footer(), e.columnas, "fcd_monto_cuota", report::kMascaraMonto, "grpDocumento").bold(false);
    ArmarColumnas(r->detail(), e.columnas);
    // ArmarColumnas names its elements "dbt" plus the column, so this lookup has to follow it, and
    // renaming the column means changing this name too.
    r->detail().element("dbtfcd_fecha_vence")->setFormat("dd/mm/yyyy");
    return r;
}

// ---------------------------------------------------------------- balance by invoice

TFRepcxcbalanceFactura::TFRepcxcbalanceFactura(QWidget* parent)
    : TFRepCriteriosCxc("FRepcxcbalanceFactura", "Cuentas por cobrar: Balance por Factura", true,
                        parent)
{
    editclt_codigo = criterioClienteNombre(editcliente);
    editloc_codigo = criterioLocalidad(editlocalidad);
    editdfecha = campos().date("Desde Fecha", "editdfecha");
    editcxc_fecha_corte = campos().date("Hasta Fecha", "editcxc_fecha_corte");
    editcob_codigo = codigoNombre("Cobrador", "cob_codigo", editcob_nombre,
                                  [](const QString& c) { return BuscarCobrador(c); });
    editstc_codigo = codigoNombre("Status", "stc_codigo", editstc_descripcion,
                                  [](const QString& c) { return BuscarStatusCliente(c); });
    criterioProvinciaSector("Pueblo", editpro_codigo, editprovincia, editsec_codigo, editsector,
                            true);
    editcgr_codigo = codigoNombre("Grupo", "cgr_codigo", editcgr_descripcion,
                                  [](const QString& c) { return BuscarGrupoCliente(c); });
    // generarReporte reads these choices by position: 1 is Pagare, 1 is Vencimiento, and 0 to 2 is
    // the format. The order of the captions is therefore part of the logic.
    opciones("rgFiltrado", "Filtrado por", {"factura", "Pagare"}, 1);
    opciones("rgFecha", "Fecha", {"Factura", "Vencimiento"}, 1);
    opciones("rgFormato", "Formato", {"Resumido por Pueblo", "Resumido por Sector", "Detallado"}, 2);
    btnLimpiarClick();
    resize(600, 520);
}

// Sets the cut-off date to today and empties the customer's code and name, which are separate
// fields; the other criteria keep what they hold. The constructor calls it last, once these fields
// exist.
void TFRepcxcbalanceFactura::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
    editclt_codigo->clear();
    editcliente->clear();
}

// Builds one of two layouts from the same query. By invoice, it prints one line per customer under
// the collector; by Pagare, it nests collector, town, sector and customer, cut down by "Formato".
// That choice has no effect on the invoice layout, which returns before using it.
std::unique_ptr<report::Report> TFRepcxcbalanceFactura::generarReporte()
{
    FiltroBalanceFactura k;
    k.loc_codigo = editloc_codigo->text().trimmed();
    k.clt_codigo = editclt_codigo->text().trimmed();
    k.cob_codigo = editcob_codigo->text().trimmed();
    k.stc_codigo = editstc_codigo->text().trimmed();
    k.pro_codigo = editpro_codigo->text().trimmed();
    k.sec_codigo = editsec_codigo->text().trimmed();
    k.cgr_codigo = editcgr_codigo->text().trimmed();
    k.desde = fechaCriterio(editdfecha, "Desde Fecha");
    k.hasta = fechaCriterio(editcxc_fecha_corte, "Hasta Fecha");
    k.porVencimiento = opcion("rgFecha") == 1;
    auto q = ConsultaBalanceFactura(Conexion(), k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosCxc);
    const bool porPagare = opcion("rgFiltrado") == 1;
    const int formato = std::max(0, opcion("rgFormato"));

    EncabezadoReporte e =
        encabezado(porPagare ? "Cuentas por Cobrar por Pagare" : "Cuentas por Cobrar");
    // Either date may be blank. The space is added just when the first part is there, so a lone
    // cut-off date starts directly with "Hasta el:".
    QString p;
    if (!editdfecha->isBlank()) p = "Desde el: " + editdfecha->text().trimmed();
    if (!editcxc_fecha_corte->isBlank())
        p += (p.isEmpty() ? "" : " ") + QString("Hasta el: ") + editcxc_fecha_corte->text().trimmed();
    if (!p.isEmpty()) e.lineas << p;
    // Both layouts print from a rebuilt copy of the rows that holds these columns and the
    // counters. A band that needs another column of the query needs it listed here too.
    const QStringList columnas = {"cob_codigo", "cob_nombre",  "pro_codigo", "pro_descripcion",
                                  "sec_codigo", "sec_descripcion", "clt_codigo", "clt_nombre_completo",
                                  "clt_telefono", "clt_celular", "cxc_balance", "cxc_fecha",
                                  "tdo_codigo", "cxc_codigo", "pag_codigo", "cxc_fecha_vence",
                                  "cxc_referencia"};

    if (!porPagare) {
        e.columnas = {{"Cliente", "clt_codigo", 22, {}},   {"Nombre", "clt_nombre_completo", 60, {}},
                      {"Balance", "cxc_balance", 28, report::kMascaraMonto},
                      {"Fecha", "cxc_fecha", 20, {}},      {"Tipo", "tdo_codigo", 12, {}},
                      {"Numero", "cxc_codigo", 18, {}},    {"Referencia", "cxc_referencia", 30, {}}};
        // Customers are counted within their collector: one with invoices under two collectors
        // adds 1 to both counts.
        auto r = listadoFormas("rptBalanceFactura", e,
                               conClientesNuevos(filas, columnas, {"cob_codigo"}));
        report::Group& cob = r->addGroup("grpCobrador", "cob_codigo");
        campo(cob.header(), "cob_codigo", 0, 15);
        campo(cob.header(), "cob_nombre", 16, 90);
        rotulo(cob.footer(), "Total Cobrador:", 0);
        // Adding the 0/1 column counts customers, not rows: one with three invoices contributes 1
        // + 0 + 0. The reset restarts the count for the next collector and must name the group as
        // it was added.
        cob.footer().calc(report::CalcKind::Sum, "cliente_nuevo", "calcClientesCobrador")
            .setReset(report::ResetOn::Group, "grpCobrador").setFormat("#,##0")
            .at(40, 0.5).size(20, report::kAltoFila).alignRight();
        rotulo(cob.footer(), "Cliente(s)", 62, 25);
        TotalColumna(cob.footer(), e.columnas, "cxc_balance", report::kMascaraMonto, "grpCobrador");
        // If the last customer of one collector is also the first of the next, the bare customer
        // code would not change between them; with the collector in the key, both get their own
        // footer.
        report::Group& clt = grupoClave(*r, "grpCliente", {"cob_codigo", "clt_codigo"});
        // The columns go in the customer footer, so a customer takes one line and the detail stays
        // hidden. The plain balance field would show a single row's amount, so it is hidden and
        // the group's sum takes its place. The column must stay in `e.columnas`, which
        // TotalColumna needs to place that sum.
        ArmarColumnas(clt.footer(), e.columnas);
        clt.footer().element("dbtcxc_balance")->setVisible(false);
        TotalColumna(clt.footer(), e.columnas, "cxc_balance", report::kMascaraMonto, "grpCliente").bold(false);
        clt.footer().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
        r->detail().setVisible(false);
        rotulo(r->summary(), "TOTAL POR COBRAR:", 0, 50);
        TotalColumna(r->summary(), e.columnas, "cxc_balance", "###,###,##0.00");
        return r;
    }

    e.columnas = {{"Balance", "cxc_balance", 30, report::kMascaraMonto}, {"Fecha", "cxc_fecha", 22, {}},
                  {"Tipo", "tdo_codigo", 12, {}},      {"Numero", "cxc_codigo", 20, {}},
                  {"Pagare", "pag_codigo", 14, {}},    {"Vence", "cxc_fecha_vence", 22, {}}};
    // One count per level: a customer met first under that level adds one.
    report::Data d(QStringList(columnas) << "nuevo_cob" << "nuevo_pro" << "nuevo_sec");
    {
        QString ks;
        for (int i = 0; i < filas.rowCount(); ++i) {
            const QString sec = filas.value(i, "cob_codigo").toString().trimmed() + '\x1f' +
                                filas.value(i, "pro_codigo").toString().trimmed() + '\x1f' +
                                filas.value(i, "sec_codigo").toString().trimmed();
            const QString clt = filas.value(i, "clt_codigo").toString().trimmed();
            QVariantList v;
            for (const QString& c : columnas) v << filas.value(i, c);
            const bool nuevo = sec + '\x1f' + clt != ks;
            v << (nuevo ? 1 : 0) << (nuevo ? 1 : 0) << (nuevo ? 1 : 0);
            ks = sec + '\x1f' + clt;
            d.addRow(v);
        }
    }
    auto r = listadoFormas("rptBalancePagare", e, d);
    report::Group& cob = r->addGroup("grpCobrador", "cob_codigo");
    campo(cob.header(), "cob_codigo", 0, 15);
    campo(cob.header(), "cob_nombre", 16, 90);
    // Each key from here down repeats the codes of the levels above, so a town met under two
    // collectors, or a sector code used in two towns, starts a new group with its own heading and
    // totals.
    report::Group& pro = grupoClave(*r, "grpPueblo", {"cob_codigo", "pro_codigo"});
    rotulo(pro.header(), "Pueblo:", 4, 20);
    campo(pro.header(), "pro_codigo", 25, 15);
    campo(pro.header(), "pro_descripcion", 41, 80);
    report::Group& sec = grupoClave(*r, "grpSector", {"cob_codigo", "pro_codigo", "sec_codigo"});
    rotulo(sec.header(), "Sector:", 8, 20);
    campo(sec.header(), "sec_codigo", 29, 15);
    campo(sec.header(), "sec_descripcion", 45, 80);
    report::Group& clt =
        grupoClave(*r, "grpCliente", {"cob_codigo", "pro_codigo", "sec_codigo", "clt_codigo"});
    report::Band& ch = clt.header();
    campo(ch, "clt_codigo", 10, 22);
    campo(ch, "clt_nombre_completo", 33, 70);
    // Positions follow from the widths: 105 + 18 puts the telephone at 123, and its 28 ends at
    // 151, just before the next caption. Widening one piece means moving those to its right.
    ch.label("Telefono: ").at(105, 0.5).size(18, report::kAltoFila);
    ch.field("clt_telefono").at(123, 0.5).size(28, report::kAltoFila);
    ch.label(" Celular: ").at(152, 0.5).size(16, report::kAltoFila);
    ch.field("clt_celular").at(168, 0.5).size(28, report::kAltoFila);
    TotalColumna(clt.footer(), e.columnas, "cxc_balance", report::kMascaraMonto, "grpCliente");
    // The three outer footers differ just in these values, so one loop builds them. The name must
    // match the one given when the group was added, because the sums reset by it.
    const struct {
        report::Group* g;
        const char* nombre;
        const char* texto;
        const char* descripcion;
        const char* cuenta;
    } pies[] = {{&sec, "grpSector", "Totales del sector", "sec_descripcion", "nuevo_sec"},
                {&pro, "grpPueblo", "Totales del pueblo", "pro_descripcion", "nuevo_pro"},
                {&cob, "grpCobrador", "Totales del cobrador:", nullptr, "nuevo_cob"}};
    for (const auto& p2 : pies) {
        report::Band& b = p2.g->footer();
        rotulo(b, p2.texto, 0, 42);
        // The collector's entry has a null description because its name already prints in the
        // collector heading, which no format hides.
        if (p2.descripcion) b.field(p2.descripcion).at(42, 0.5).size(50, report::kAltoFila).bold();
        b.calc(report::CalcKind::Sum, p2.cuenta, QString("calc") + p2.cuenta)
            .setReset(report::ResetOn::Group, p2.nombre)
            .setFormat("#,##0")
            .at(93, 0.5)
            .size(14, report::kAltoFila)
            .alignRight();
        rotulo(b, "Cliente(s)", 108, 22);
        // Balance is the first column, at the left edge where the caption sits. The total moves to
        // 150 to clear the caption, the description and the count, whose last piece ends at 130
        // (108 + 22).
        TotalColumna(b, e.columnas, "cxc_balance", report::kMascaraMonto, p2.nombre).at(150, 0.5);
    }
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
    r->detail().element("dbtcxc_fecha_vence")->setFormat("dd/mm/yyyy");
    // Which bands print by "Formato": by town, by sector, or everything.
    pro.header().setVisible(formato >= 1);
    // Format 0 prints town footers under the collector heading; 1 adds town headings and sector
    // footers; 2 adds sector headings, the customer bands and the rows. Town and collector footers
    // are not switched off, so their totals appear in the three formats.
    sec.header().setVisible(formato == 2);
    ch.setVisible(formato == 2);
    r->detail().setVisible(formato == 2);
    clt.footer().setVisible(formato == 2);
    sec.footer().setVisible(formato >= 1);
    rotulo(r->summary(), "TOTAL POR COBRAR:", 0, 50);
    TotalColumna(r->summary(), e.columnas, "cxc_balance", "###,###,##0.00").at(150, 0.5);
    return r;
}

// ---------------------------------------------------------------- transactions review

TFCxcproRevisarTransacciones::TFCxcproRevisarTransacciones(QWidget* parent)
    : TFRepCriteriosCxc("FCxcproRevisarTransacciones", "Revisar Transacciones", false, parent)
{
    documentos();
    cbIncremental = campos().check("", "cbIncremental");
    cbIncremental->setToolTip("Incremental");
    editclt_codigo = criterioClienteNombre(editcliente);
    editcob_codigo = codigoNombre("Cobrador", "cob_codigo", editcob_nombre,
                                  [](const QString& c) { return BuscarCobrador(c); });
    opciones("rgCobrador", "Cobrador", {"Recibo", "Zona"});
    editven_codigo = codigoNombre("Vendedor", "ven_codigo", editven_nombre,
                                  [](const QString& c) { return BuscarVendedor(c); });
    criterioProvinciaSector("Pueblo", editpro_codigo, editprovincia, editsec_codigo, editsector,
                            true);
    editcgr_codigo = codigoNombre("Grupo", "cgr_codigo", editcgr_descripcion,
                                  [](const QString& c) { return BuscarGrupoCliente(c); });
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad");
    // The position chosen in these two lists is cast straight to an enum in generarReporte. A
    // caption added or moved here needs the same change in EstadoRevisionCxc or
    // AgrupacionRevisionCxc, and for the state also in kTitulos.
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Actualizadas", "Nulas"});
    opciones("rgAgrupado", "Agrupado por", {"Tipo Doc.", "Cobrador", "Vendedor", "Sector"});
    cbIncluirNCF = casilla("Incluir NCF", "cbIncluirNCF", false);
    cbSoloRecMora = casilla("Solo Rec Mora", "cbSoloRecMora", false);
    cbResumidoLocalidad = casilla("Resumido por Localidad", "cbResumidoLocalidad", false);
    cbSoloIngresos = casilla("Solo Ingresos", "cbSoloIngresos", false);
    cbSoloIngresos->setVisible(false);
    valoresIniciales();
    resize(620, 640);
}

void TFCxcproRevisarTransacciones::valoresIniciales()
{
    fechasHoy();
    // Starts with the branch code held in the global; generarReporte later passes the whole text
    // of the memo to the filter without splitting it.
    mmoLocalidad->setPlainText(gs_loc_codigo);
}

// Fills the filter, then takes one of two routes. Grouping by sector has its own layout on
// original amounts and returns early; the other three groupings share a layout on net amounts and
// "Mora", in which the outer groups vary and the document type group is common.
std::unique_ptr<report::Report> TFCxcproRevisarTransacciones::generarReporte()
{
    FiltroRevisionTransacciones k;
    k.doc = criterioDocumentos();
    k.localidades = mmoLocalidad->toPlainText();
    k.incremental = cbIncremental->isChecked();
    k.cob_codigo = editcob_codigo->text().trimmed();
    // Position 1 is Zona; whatever else comes back counts as Recibo.
    k.cobradorRecibo = opcion("rgCobrador") != 1;
    k.ven_codigo = editven_codigo->text().trimmed();
    k.pro_codigo = editpro_codigo->text().trimmed();
    k.sec_codigo = editsec_codigo->text().trimmed();
    k.cgr_codigo = editcgr_codigo->text().trimmed();
    // A negative position becomes 0 before the cast, so it falls on the first caption of the list:
    // Todas here, Tipo Doc. for the grouping.
    k.estado = static_cast<EstadoRevisionCxc>(std::max(0, opcion("rgEstado")));
    k.agrupacion = static_cast<AgrupacionRevisionCxc>(std::max(0, opcion("rgAgrupado")));
    k.soloIngresos = cbSoloIngresos->isChecked();
    k.soloRecMora = cbSoloRecMora->isChecked();
    auto q = ConsultaRevisionTransacciones(Conexion(), k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosCxc);

    static const QStringList kTitulos = {"Reporte de Transacciones",
                                         "Reporte de Transacciones Pendientes",
                                         "Reporte de Transacciones Actualizadas",
                                         "Reporte de Transacciones Nulas"};
    // The state picks the title first, then a grouping other than by document type replaces it:
    // pending transactions grouped by seller are headed "Reporte de Transacciones por Vendedor".
    QString titulo = kTitulos.value(static_cast<int>(k.estado));
    if (k.agrupacion == AgrupacionRevisionCxc::Cobrador) titulo = "Reporte de Transacciones por Cobrador";
    if (k.agrupacion == AgrupacionRevisionCxc::Vendedor) titulo = "Reporte de Transacciones por Vendedor";
    if (k.agrupacion == AgrupacionRevisionCxc::Sector) titulo = "Reporte de Transacciones por Sectores";
    EncabezadoReporte e = encabezado(titulo);
    const QString p = periodo(": ");
    if (!p.isEmpty()) e.lineas << p;

    if (k.agrupacion == AgrupacionRevisionCxc::Sector) {
        e.columnas = {{"Numero", "cxc_codigo", 20, {}},       {"Cliente", "clt_codigo", 22, {}},
                      {"Nombre", "nombre_completo", 60, {}},  {"Fecha", "cxc_fecha", 20, {}},
                      {"Monto", "cxc_monto_original", 30, report::kMascaraMonto},
                      {"Tipo", "tdo_codigo", 12, {}},         {"Descripcion", "tdo_descripcion", 35, {}}};
        auto r = listadoFormas("rptTransaccionesSector", e, filas);
        report::Group& cob = r->addGroup("grpCobrador", "cob_codigo");
        // The page break belongs to the outermost group, so provinces and sectors run on within a
        // collector's pages.
        cob.setNewPage(true);
        campo(cob.header(), "cob_codigo", 0, 15);
        campo(cob.header(), "cob_nombre", 16, 90);
        report::Group& pro = grupoClave(*r, "grpProvincia", {"cob_codigo", "pro_codigo"});
        rotulo(pro.header(), "Provincia:", 4, 22);
        campo(pro.header(), "pro_descripcion", 27, 90);
        rotulo(pro.footer(), "Total de la Provincia:", 4, 50);
        TotalColumna(pro.footer(), e.columnas, "cxc_monto_original", report::kMascaraMonto, "grpProvincia");
        report::Group& sec = grupoClave(*r, "grpSector", {"cob_codigo", "pro_codigo", "sec_codigo"});
        rotulo(sec.header(), "Sector:", 8, 18);
        campo(sec.header(), "sec_descripcion", 27, 90);
        rotulo(sec.footer(), "Total del Sector:", 8, 50);
        TotalColumna(sec.footer(), e.columnas, "cxc_monto_original", report::kMascaraMonto, "grpSector");
        ArmarColumnas(r->detail(), e.columnas);
        r->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
        rotulo(r->summary(), "Total General:", 0, 50);
        TotalColumna(r->summary(), e.columnas, "cxc_monto_original", report::kMascaraMonto);
        return r;
    }

    // NCF takes the place of Concepto in the same column. Grouping by collector keeps Concepto
    // even when the box is ticked, and the sector layout has already returned, so the choice works
    // for document type and seller.
    const bool ncf = cbIncluirNCF->isChecked() && k.agrupacion != AgrupacionRevisionCxc::Cobrador;
    e.columnas = {{"Numero", "cxc_codigo", 18, {}},      {"Cliente", "clt_codigo", 20, {}},
                  {"Nombre", "nombre_completo", 50, {}}, {"Fecha", "cxc_fecha", 18, {}},
                  {"Monto", "cxc_monto_neto", 28, report::kMascaraMonto},
                  {ncf ? "NCF" : "Concepto", ncf ? "cxc_ncf" : "cxc_concepto", 40, {}},
                  {"Mora", "cxc_mora_cobrada", 25, report::kMascaraMonto}};
    auto r = listadoFormas("rptRevisarTransacciones", e, filas);
    // Gathers the key columns of the groups opened so far, so that an inner key contains its outer
    // ones. It ends as the branch by document type, collector and branch by collector, and the
    // seller alone by seller; the type group then adds tdo_codigo on a copy.
    QStringList fuera;
    if (k.agrupacion == AgrupacionRevisionCxc::Cobrador) {
        report::Group& g = r->addGroup("grpCobrador", "cob_codigo_cxc");
        campo(g.header(), "cob_codigo_cxc", 0, 15);
        campo(g.header(), "cob_nombre_cxc", 16, 90);
        fuera << "cob_codigo_cxc";
    } else if (k.agrupacion == AgrupacionRevisionCxc::Vendedor) {
        report::Group& g = r->addGroup("grpVendedor", "ven_codigo_cxc");
        campo(g.header(), "ven_codigo_cxc", 0, 15);
        campo(g.header(), "ven_nombre_cxc", 16, 90);
        for (const char* m : {"cxc_monto_neto", "cxc_mora_cobrada"})
            TotalColumna(g.footer(), e.columnas, m, report::kMascaraMonto, "grpVendedor");
        fuera << "ven_codigo_cxc";
    }
    // Grouping by seller has no branch level: the type group sits directly under the seller and
    // branches are not told apart.
    if (k.agrupacion != AgrupacionRevisionCxc::Vendedor) {
        report::Group& loc = grupoClave(*r, "grpLocalidad", QStringList(fuera) << "loc_codigo");
        campo(loc.header(), "loc_codigo", 0, 15);
        campo(loc.header(), "loc_descripcion", 16, 90);
        // Branch totals print when the branch is the outermost group; under a collector it gets a
        // heading alone.
        if (k.agrupacion == AgrupacionRevisionCxc::TipoDocumento) {
            rotulo(loc.footer(), "TOTAL POR LOCALIDAD:", 20, 50);
            for (const char* m : {"cxc_monto_neto", "cxc_mora_cobrada"})
                TotalColumna(loc.footer(), e.columnas, m, report::kMascaraMonto, "grpLocalidad");
        }
        fuera << "loc_codigo";
    }
    report::Group& tipo = grupoClave(*r, "grpTipo", QStringList(fuera) << "tdo_codigo");
    campo(tipo.header(), "tdo_codigo", 4, 15);
    campo(tipo.header(), "tdo_descripcion", 20, 90);
    for (const char* m : {"cxc_monto_neto", "cxc_mora_cobrada"})
        TotalColumna(tipo.footer(), e.columnas, m, report::kMascaraMonto, "grpTipo").bold(false);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
    // The summary leaves the branch heading, the branch total and the grand total. In the other
    // groupings the box has no effect; by collector, for instance, the branch has no total that
    // could remain.
    if (k.agrupacion == AgrupacionRevisionCxc::TipoDocumento && cbResumidoLocalidad->isChecked()) {
        tipo.header().setVisible(false);
        tipo.footer().setVisible(false);
        r->detail().setVisible(false);
    }
    report::Band& fin = r->summary();
    rotulo(fin, k.agrupacion == AgrupacionRevisionCxc::TipoDocumento ? "TOTAL GENERAL:" : "Total General:", 20, 50);
    for (const char* m : {"cxc_monto_neto", "cxc_mora_cobrada"})
        TotalColumna(fin, e.columnas, m, report::kMascaraMonto);
    // A second line of totals: the original amounts go under the net total, borrowing that
    // column's place and width because the original has no column of its own in this layout.
    fin.calc(report::CalcKind::Sum, "cxc_monto_original", "calcMontoOriginalTotal")
        .setFormat(report::kMascaraMonto)
        .at(PosicionColumna(e.columnas, "cxc_monto_neto"), report::kAltoFila + 1)
        .size(AnchoColumna(e.columnas, "cxc_monto_neto"), report::kAltoFila)
        .alignRight()
        .bold();
    // Set last, after rotulo has sized the band for one row. The second total starts at one row
    // plus 1 and ends at two rows plus 1, so this height holds it with 1 to spare.
    fin.setHeight(2 * report::kAltoFila + 2);
    return r;
}

// ---------------------------------------------------------------- amounts owed to customers

TFRepCuentasporPagarClientes::TFRepCuentasporPagarClientes(QWidget* parent)
    : TFRepCriteriosCxc("FRepCuentasporPagarClientes", "Reporte de Cuentas por Pagar Clientes",
                        false, parent)
{
    documentos();
    editclt_codigo = criterioClienteNombre(editcliente);
    editloc_codigo = criterioLocalidad(editlocalidad);
    editmon_codigo = codigoNombre("Moneda", "mon_codigo", editmon_descripcion,
                                  [](const QString& c) { return BuscarMoneda(c); });
    opciones("rgEstado", "Estado", {"Todas", "Pendientes", "Actualizadas", "Nulas"});
    opciones("rgFormato", "Formato", {"Resumen", "Detalle"}, 1);
    cbBalance = casilla("Balance > 0", "cbBalance", false);
    fechasHoy();
    resize(580, 420);
}

// Builds its data by hand: LineasPorPagarClientes calls back with a document, and the callback
// adds one row per application, or a single row if there are none. The document prints in a group
// heading and its applications as detail.
std::unique_ptr<report::Report> TFRepCuentasporPagarClientes::generarReporte()
{
    FiltroPorPagarClientes k;
    k.doc = criterioDocumentos();
    k.mon_codigo = editmon_codigo->text().trimmed();
    k.estado = static_cast<EstadoRevisionCxc>(std::max(0, opcion("rgEstado")));
    k.balanceMayorCero = cbBalance->isChecked();
    const bool detalle = opcion("rgFormato") == 1;

    EncabezadoReporte e = encabezado("Reporte de Documentos por Pagar a Clientes");
    e.lineas << LineasLocalidad(true);
    const QString p = periodo(": ");
    if (!p.isEmpty()) e.lineas << p;
    if (!k.mon_codigo.isEmpty()) e.lineas << "Valores en " + SimboloMoneda(k.mon_codigo);
    // monto_doc and pendiente_doc are the columns made for the sums. The totals find their place
    // by these names, while the document heading later switches its two fields to the full
    // amounts.
    e.columnas = {{"Numero", "cxc_codigo", 20, {}},  {"Cliente", "clt_codigo", 24, {}},
                  {"Nombre", "clt_nombre", 64, {}},  {"Fecha", "cxc_fecha", 22, {}},
                  {"Monto Documento", "monto_doc", 32, report::kMascaraMonto},
                  {"Balance", "pendiente_doc", 32, report::kMascaraMonto}};
    // One row per application under its document; the document's amounts only on its first row
    // so that the sums count each document once.
    report::Data d({"tdo_codigo", "tdo_descripcion", "cxc_codigo", "clt_codigo", "clt_nombre",
                    "cxc_fecha", "cxc_monto", "cxc_pendiente", "monto_doc", "pendiente_doc",
                    "clase", "sub_tdo", "sub_numero", "sub_monto", "sub_fecha"});
    const qsizetype documentos = LineasPorPagarClientes(Conexion(), k, [&](const db::Cursor& doc) {
        // The order matters: positions 6 and 7 are read below as amount and pending balance, and
        // the eight values must line up with the first eight columns of `d`.
        const QVariantList cab = {doc.value("tdo_codigo"), doc.value("tdo_descripcion"),
                                  doc.value("cxc_codigo"), doc.value("clt_codigo"),
                                  doc.value("clt_nombre"), doc.value("cxc_fecha"),
                                  doc.value("cxc_monto"),  doc.value("cxc_pendiente")};
        QList<db::Row> aplicaciones;
        // One extra lookup per document, made just for the detailed format; in the summary the
        // list stays empty.
        if (detalle) aplicaciones = AplicacionesPorPagarCliente(Conexion(), doc);
        // Runs at least once, so a document without applications still gets its row and counts in
        // the totals.
        for (int i = 0; i < std::max<int>(1, static_cast<int>(aplicaciones.size())); ++i) {
            QVariantList v = cab;
            // A document of 500.00 with three applications gives 500.00, 0.00 and 0.00 here, which
            // sum to 500.00; repeating the amount would give 1,500.00.
            v << (i == 0 ? cab.at(6) : QVariant(0.0)) << (i == 0 ? cab.at(7) : QVariant(0.0));
            if (i < aplicaciones.size()) {
                const db::Row& a = aplicaciones[i];
                v << a.value("clase") << a.value("tdo") << a.value("numero") << a.value("monto")
                  << a.value("fecha");
            } else {
                // Five empty values keep the row at the fifteen columns declared: 8 + 2 + 5.
                v << QVariant() << QVariant() << QVariant() << QVariant() << QVariant();
            }
            d.addRow(v);
        }
    });
    // These rows do not pass through DatosReporte as in the other forms, so an empty result is
    // caught here, by the number of documents.
    if (documentos == 0) throw db::Error(kSinRegistrosCxc);
    auto r = listadoFormas("rptPorPagarClientes", e, d);
    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    campo(tipo.header(), "tdo_codigo", 0, 15);
    campo(tipo.header(), "tdo_descripcion", 16, 90);
    for (const char* m : {"monto_doc", "pendiente_doc"})
        TotalColumna(tipo.footer(), e.columnas, m, report::kMascaraMonto, "grpTipo");
    report::Group& doc = grupoClave(*r, "grpDocumento", {"tdo_codigo", "cxc_codigo"});
    ArmarColumnas(doc.header(), e.columnas);
    // The heading reads the columns that repeat the full amount on each of the document's rows, so
    // the figure does not depend on which row is current. The elements keep the names they got
    // from the original columns, hence these lookups.
    doc.header().element("dbtmonto_doc")->setField("cxc_monto");
    doc.header().element("dbtpendiente_doc")->setField("cxc_pendiente");
    doc.header().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
    report::Band& det = r->detail();
    det.setHeight(report::kAltoFila + 1);
    det.field("sub_tdo").at(30, 0.5).size(12, report::kAltoFila);
    det.field("sub_numero").at(43, 0.5).size(22, report::kAltoFila);
    det.field("sub_monto").setFormat("###,###,##0.00").at(66, 0.5).size(30, report::kAltoFila).alignRight();
    det.field("sub_fecha").setFormat("dd/mm/yyyy").at(100, 0.5).size(24, report::kAltoFila);
    // In the summary a document's single row has empty application columns; hiding the band avoids
    // a blank line under the heading.
    det.setVisible(detalle);
    rotulo(r->summary(), "Total General:", 0, 50);
    for (const char* m : {"monto_doc", "pendiente_doc"})
        TotalColumna(r->summary(), e.columnas, m, report::kMascaraMonto);
    return r;
}
