/*
 * Builds the criteria windows and the printed layouts for receipts, collectors' commissions,
 * customers, collectors and provinces. Each constructor creates its controls, and generarReporte
 * later reads them, runs one query and lays the rows out in bands. The report gets its heading and
 * data from listado first, then its groups, totals and detail columns. One column list,
 * e.columnas, drives the detail and the totals, so it has to be filled before listado is called.
 * TFRepCriteriosCxc holds the document, customer and locality criteria that the screens share, and
 * its clearing step ends in the initial values of the screen in use.
 */
#include "receivables/reports/ureportescxc.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <QPlainTextEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/report/format.h"

namespace {

// Common start of the listings: heading, maximized preview and rows. The caller owns the result
// and still has to add groups, columns and totals, so a report straight from here has its data but
// none of its screen's own bands.
std::unique_ptr<report::Report> listado(const QString& nombre, const EncabezadoReporte& e,
                                        const report::Data& datos)
{
    auto r = ListadoCarta(nombre, e);
    r->setPreviewMaximized(true);
    r->setData(datos);
    return r;
}

// A group header or footer of a caption and fields on one line, left to right.
void lineaGrupo(report::Band& b, const QString& rotulo, const QList<QPair<QString, double>>& campos,
                double x = 0)
{
    // Sets the height outright, so a band that already holds taller content would be cut back to
    // one row. Each field starts one unit after the end of the one before: widths 15 and 90 with
    // no caption land at x 0 and 16. A caption takes 40 units and pushes the fields right by that
    // much.
    b.setHeight(report::kAltoFila + 1);
    if (!rotulo.isEmpty()) {
        b.label(rotulo).at(x, 0.5).size(40, report::kAltoFila).bold();
        x += 40;
    }
    for (const auto& [campo, ancho] : campos) {
        b.field(campo).at(x, 0.5).size(ancho, report::kAltoFila).bold();
        x += ancho + 1;
    }
}

// Adds a row count to a footer or summary. With a group name the count restarts for that group;
// with an empty one no reset is set, which is how the grand totals use it. The element is returned
// by reference so that the caller can replace the format, as the sector and collector counts do.
report::Element& cuenta(report::Band& b, const QString& campo, const QString& nombre,
                        const QString& grupo, double x)
{
    report::Element& e = b.calc(report::CalcKind::Count, campo, nombre);
    e.at(x, 0.5).size(25, report::kAltoFila).setFormat("#,###,##0").alignRight().bold();
    if (!grupo.isEmpty()) e.setReset(report::ResetOn::Group, grupo);
    // Only ever raises the height, so a band already made taller keeps its size. Callers that
    // place a label and then a count rely on this instead of setting the height themselves.
    if (b.height() < report::kAltoFila + 1) b.setHeight(report::kAltoFila + 1);
    return e;
}

}  // namespace

// ---------------------------------------------------------------- the shared base

TFRepCriteriosCxc::TFRepCriteriosCxc(const QString& formName, const QString& caption,
                                     bool alActivar, QWidget* parent)
    : TFRepCriterios(formName, caption, parent)
{
    // The screens built in this source pass true. A screen that must keep what was typed when the
    // user comes back to its window has to pass false.
    if (alActivar) limpiarAlActivar();
}

// The order matters: the controls are emptied first and the defaults written afterwards, otherwise
// today's dates and the working locality would be wiped again. valoresIniciales is virtual, so a
// screen only overrides that method to get its own defaults back.
void TFRepCriteriosCxc::btnLimpiarClick()
{
    LimpiarControles(this);
    valoresIniciales();
}

// Hands over the six document members to be created as one set. On a screen that does not create
// them they stay null, and criterioDocumentos and fechasHoy take null as "this screen has no such
// criterion".
void TFRepCriteriosCxc::documentos()
{
    criteriosDocumento("cxc_codigo", "cxc_fecha", edittdo_codigo, edittdo_descripcion,
                       editcxc_codigod, editcxc_codigoh, editcxc_fechad, editcxc_fechah);
}

// Collects what the shared controls hold into one filter. A control the screen lacks leaves its
// part of the filter at the default, and a blank code edit gives an empty text, so the queries can
// be handed the same structure from different screens.
CriterioDocumentosCxc TFRepCriteriosCxc::criterioDocumentos() const
{
    CriterioDocumentosCxc k;
    if (edittdo_codigo) k.tdo_codigo = edittdo_codigo->text().trimmed();
    // The check on the lower end stands for both ends, as the upper edit is read without a check
    // of its own. A screen must therefore create both number edits or neither; the same holds for
    // the two dates below.
    if (editcxc_codigod) {
        k.numeroDesde = editcxc_codigod->text().trimmed();
        k.numeroHasta = editcxc_codigoh->text().trimmed();
    }
    if (editcxc_fechad) {
        // The caption goes along with the edit, so it should match what the user sees beside the
        // date.
        k.fechaDesde = fechaCriterio(editcxc_fechad, "Desde Fecha");
        k.fechaHasta = fechaCriterio(editcxc_fechah, "Hasta Fecha");
    }
    if (editclt_codigo) k.clt_codigo = editclt_codigo->text().trimmed();
    if (editloc_codigo) k.loc_codigo = editloc_codigo->text().trimmed();
    return k;
}

void TFRepCriteriosCxc::fechasHoy()
{
    // Each date is checked by itself because this also runs on screens that may have none.
    if (editcxc_fechad) editcxc_fechad->setDate(QDate::currentDate());
    if (editcxc_fechah) editcxc_fechah->setDate(QDate::currentDate());
}

QLineEdit* TFRepCriteriosCxc::codigoNombre(const QString& titulo, const QString& columna,
                                           QLineEdit*& nombre,
                                           std::function<QString(const QString&)> buscar)
{
    // Both object names come from the column: "cob_codigo" gives "editcob_codigo" for the code and
    // "editcob_codigo_descripcion" for the name. The second differs from the C++ member,
    // editcob_nombre, so a search by object name has to use the derived one. The name edit comes
    // back through the reference parameter.
    return codigoCriterio(titulo, "edit" + columna, nombre, "edit" + columna + "_descripcion",
                          std::move(buscar));
}

// Builds the period line from the dates that are not blank. With ": " and " " and both dates typed
// it reads "Desde el: A Hasta el: B"; with only the upper one it is "Hasta el: B", since the text
// between them is added only after a first part. Without dates, or on a screen that has no date
// edits, it is empty and callers leave the line out.
QString TFRepCriteriosCxc::periodo(const QString& separador, const QString& entre) const
{
    QString t;
    if (editcxc_fechad && !editcxc_fechad->isBlank())
        t = "Desde el" + separador + editcxc_fechad->text().trimmed();
    if (editcxc_fechah && !editcxc_fechah->isBlank())
        t += (t.isEmpty() ? QString() : entre) + "Hasta el" + separador +
             editcxc_fechah->text().trimmed();
    return t;
}

// ---------------------------------------------------------------- receipts

TFCxcRepTransacciones::TFCxcRepTransacciones(QWidget* parent)
    : TFRepCriteriosCxc("FCxcRepTransacciones", "Reporte de Transacciones", true, parent)
{
    documentos();
    editclt_codigo = criterioClienteNombre(editcliente);
    editloc_codigo = criterioLocalidad(editlocalidad);
    opciones("rgTipoReporte", "Tipo Reporte", {"Resumido", "Detallado"});
    opciones("rgEstado", "Estado", {"Todas", "Actualizadas", "Pendientes", "Rechazadas"});
    cbSoloIngresos = casilla("Solo Ingresos", "cbSoloIngresos", false);
    cbBalance = casilla("Balance > 0", "cbBalance", false);
    // Has to come after the controls are created, since it writes to them. Called from this
    // constructor it runs this class's own version, not that of a class derived from it.
    valoresIniciales();
    resize(600, 480);
}

void TFCxcRepTransacciones::valoresIniciales()
{
    localidadDeTrabajo(editloc_codigo, editlocalidad);
    fechasHoy();
}

// Lists the receipts by collector and receipt, with the documents each was applied to as detail
// rows. The filter is the shared document criterion plus the state and the income-only choice.
std::unique_ptr<report::Report> TFCxcRepTransacciones::generarReporte()
{
    FiltroTransaccionesCxc k;
    k.doc = criterioDocumentos();
    // The position of the choice is cast straight to the enumeration, so the captions of
    // "rgEstado" must stay in the order of EstadoTransaccionesCxc. A negative position, as when
    // nothing is chosen, becomes 0, the place of "Todas".
    k.estado = static_cast<EstadoTransaccionesCxc>(std::max(0, opcion("rgEstado")));
    k.soloIngresos = cbSoloIngresos->isChecked();
    const report::Data filas = LineasTransaccionesCxc(Conexion(), k);
    // This query returns the rows themselves, so the empty case is checked here; raising the error
    // stops the run before any layout is built.
    if (filas.isEmpty()) throw db::Error(kSinRegistrosCxc);
    const bool detallado = opcion("rgTipoReporte") == 1;

    EncabezadoReporte e = encabezado("Reporte de Transacciones");
    e.lineas << LineasLocalidad(true);
    const QString p = periodo(": ", " ");
    if (!p.isEmpty()) e.lineas << p;
    // Each entry is caption, field, width and number format, with {} for no format. The field
    // names are used again further down to find the columns to total, so renaming one here means
    // renaming it there.
    e.columnas = {{"Tipo", "tdo_codigo_referencia", 12, {}},
                  {"Factura", "cxc_codigo_referencia", 22, {}},
                  {"Pagare", "pag_codigo_referencia", 16, {}},
                  {"NCF", "fac_ncf", 40, {}},
                  {"Mora", "dcc_cargo", 30, report::kMascaraMonto},
                  {"Descuento", "dcc_descuento", 30, report::kMascaraMonto},
                  {"Monto", "dcc_monto", 32, report::kMascaraMonto}};
    auto r = listado("rptTransacciones", e, filas);
    // The group key below captures this plain pointer and not r, because r is a local that is gone
    // once the method returns. The report object itself stays at the same address when its
    // ownership moves to the caller, and the key function lives inside that report.
    report::Report* rp = r.get();

    report::Group& cob = r->addGroup("grpCobrador", "cob_codigo");
    lineaGrupo(cob.header(), {}, {{"cob_codigo", 15}, {"cob_nombre", 90}});
    report::Group& rec = r->addGroup("grpRecibo", "cxc_codigo");
    // A receipt number alone does not identify a receipt, so origin and document type are part of
    // the key. The separator keeps the parts apart: without it "1" with "23" and "12" with "3"
    // would both read "123" and two receipts would be merged.
    rec.setKey([rp] {
        return QVariant(rp->str("origen") + '\x1f' + rp->str("tdo_codigo") + '\x1f' +
                        rp->str("cxc_codigo"));
    });
    report::Band& h = rec.header();
    h.setHeight(report::kAltoFila + 1);
    h.field("tdo_codigo").at(4, 0.5).size(12, report::kAltoFila);
    h.field("cxc_codigo").at(17, 0.5).size(20, report::kAltoFila);
    h.field("clt_codigo").at(38, 0.5).size(22, report::kAltoFila);
    h.field("clt_nombre").at(61, 0.5).size(90, report::kAltoFila);
    h.field("cxc_fecha").setFormat("dd/mm/yyyy").at(152, 0.5).size(22, report::kAltoFila);
    // The three totals differ only in caption and in the group where they restart. The band's
    // address tells them apart: the receipt footer restarts with "grpRecibo", the collector footer
    // with "grpCobrador", and the summary gets an empty group for the whole report.
    for (report::Band* b : {&rec.footer(), &cob.footer(), &r->summary()}) {
        const QString grupo = b == &rec.footer() ? "grpRecibo" : b == &cob.footer() ? "grpCobrador" : QString();
        b->label(b == &rec.footer() ? "Aplicado a Documento"
                 : b == &cob.footer() ? "Total Cobrador"
                                      : "Total Reporte de Recibos")
            .at(20, 0.5)
            .size(60, report::kAltoFila)
            .bold();
        for (const char* m : {"dcc_cargo", "dcc_descuento", "dcc_monto"})
            TotalColumna(*b, e.columnas, m, report::kMascaraMonto, grupo);
    }
    ArmarColumnas(r->detail(), e.columnas);
    // The summarized form is the same report with the detail band hidden, so headers and totals
    // are defined once for both choices.
    r->detail().setVisible(detallado);
    return r;
}

// ---------------------------------------------------------------- commissions

TFRepComisionCobradores::TFRepComisionCobradores(QWidget* parent)
    : TFRepCriteriosCxc("FRepComisionCobradores", "Reporte de Comisión por Cobradores", true,
                        parent)
{
    documentos();
    editclt_codigo = criterioClienteNombre(editcliente);
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad");
    editcob_codigo = codigoNombre("Cobrador", "cob_codigo", editcob_nombre,
                                  [](const QString& c) { return BuscarCobrador(c); });
    editstc_codigo = codigoNombre("Status", "stc_codigo", editstc_descripcion,
                                  [](const QString& c) { return BuscarStatusCliente(c); });
    editcgr_codigo = codigoNombre("Grupo", "cgr_codigo", editcgr_descripcion,
                                  [](const QString& c) { return BuscarGrupoCliente(c); });
    opciones("rgFormato", "Formato", {"Resumido", "Detallado"}, 1);
    opciones("rgComision", "Comisión por", {"Cobrador", "Grupo"});
    valoresIniciales();
    resize(600, 540);
}

void TFRepComisionCobradores::valoresIniciales()
{
    // The locality memo is plain text with no name edit beside it, so the working locality is
    // written directly and not through localidadDeTrabajo.
    mmoLocalidad->setPlainText(gs_loc_codigo);
    fechasHoy();
}

// Lists receipts with the commission they earn, by collector and then locality. editloc_codigo is
// never created on this screen, so the locality in the document criterion stays unset and the
// memo's text travels apart in k.localidades.
std::unique_ptr<report::Report> TFRepComisionCobradores::generarReporte()
{
    FiltroComisionCobradores k;
    k.doc = criterioDocumentos();
    k.localidades = mmoLocalidad->toPlainText();
    k.cob_codigo = editcob_codigo->text().trimmed();
    k.stc_codigo = editstc_codigo->text().trimmed();
    k.cgr_codigo = editcgr_codigo->text().trimmed();
    k.porGrupo = opcion("rgComision") == 1;
    auto q = ConsultaComisionCobradores(Conexion(), k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosCxc);

    EncabezadoReporte e = encabezado("Comisión por Cobrador");
    const QString p = periodo(" : ");
    if (!p.isEmpty()) e.lineas << p;
    // The query filters by code, while the heading shows the description beside it. Each part
    // appears only if its code was typed: both give "Status: A    Grupo: B" on one line, and with
    // neither the line is left out.
    QString filtro;
    if (!k.stc_codigo.isEmpty())
        filtro = "Status: " + editstc_descripcion->text().trimmed() + "    ";
    if (!k.cgr_codigo.isEmpty()) filtro += "Grupo: " + editcgr_descripcion->text().trimmed();
    if (!filtro.isEmpty()) e.lineas << filtro;
    e.columnas = {{"Tipo", "tdo_codigo", 12, {}},
                  {"Numero", "cxc_codigo", 18, {}},
                  {"Cliente", "clt_codigo", 22, {}},
                  {"Nombre", "clt_nombre", 62, {}},
                  {"Fecha", "cxc_fecha", 20, {}},
                  {"Monto Recibo", "cxc_monto_original", 30, "#,###,##0.00"},
                  {"Comisión", "comision_cobrador", 30, "#,###,##0.00"}};
    auto r = listado("rptComisionCobradores", e, filas);
    report::Report* rp = r.get();
    report::Group& cob = r->addGroup("grpCobrador", "cob_codigo");
    report::Band& ch = cob.header();
    ch.setHeight(report::kAltoFila + 1);
    ch.label("COBRADOR:").at(0, 0.5).size(24, report::kAltoFila).bold();
    ch.field("cob_codigo").at(25, 0.5).size(14, report::kAltoFila).bold();
    ch.field("cob_nombre").at(40, 0.5).size(80, report::kAltoFila).bold();
    ch.label("%Comisión:").at(125, 0.5).size(22, report::kAltoFila).bold();
    // The second argument names the element. The name follows the "dbt" plus field pattern by
    // which the date column is looked up further down.
    ch.field("cob_comision", "dbtcob_comision").setFormat("##0.00").at(148, 0.5).size(18, report::kAltoFila).bold();
    report::Group& loc = r->addGroup("grpLocalidad", "loc_codigo");
    // The collector is part of the key because the same locality can close one collector and open
    // the next. With loc_codigo alone those neighbouring rows would carry the same key.
    loc.setKey([rp] { return QVariant(rp->str("cob_codigo") + '\x1f' + rp->str("loc_codigo")); });
    report::Band& lh = loc.header();
    lh.setHeight(report::kAltoFila + 1);
    lh.label("LOCALIDAD:").at(4, 0.5).size(24, report::kAltoFila).bold();
    lh.field("loc_codigo").at(29, 0.5).size(14, report::kAltoFila).bold();
    lh.field("loc_descripcion").at(44, 0.5).size(90, report::kAltoFila).bold();
    // One row per total band, from the inner group outwards. The empty group name belongs to the
    // summary, which has no group to restart with.
    const struct {
        report::Band* banda;
        const char* rotulo;
        const char* grupo;
        const char* formato;
    } pies[] = {{&loc.footer(), "TOTAL POR LOCALIDAD:", "grpLocalidad", "#,0.00"},
                {&cob.footer(), "TOTAL POR COBRADOR:", "grpCobrador", "#,###,##0.00"},
                {&r->summary(), "TOTAL GENERAL:", "", "#,0.00"}};
    for (const auto& p2 : pies) {
        p2.banda->label(p2.rotulo).at(60, 0.5).size(50, report::kAltoFila).bold();
        for (const char* m : {"cxc_monto_original", "comision_cobrador"})
            TotalColumna(*p2.banda, e.columnas, m, p2.formato, p2.grupo);
    }
    ArmarColumnas(r->detail(), e.columnas);
    // Must follow ArmarColumnas, which creates the detail elements; before it there is no element
    // of this name to find. The column list gives this column no format, so the date format is set
    // here, and renaming cxc_fecha in the list means changing this name too.
    r->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setVisible(opcion("rgFormato") == 1);
    return r;
}

// ---------------------------------------------------------------- customers

TFCxcRepClientes::TFCxcRepClientes(QWidget* parent)
    : TFRepCriteriosCxc("FCxcRepClientes", "Reporte de Clientes", true, parent)
{
    editclt_codigo = codigoNombre("Cliente", "clt_codigo", editcliente,
                                  [](const QString& c) { return BuscarCliente(c); });
    editstc_codigo = codigoNombre("Status", "stc_codigo", editstc_descripcion,
                                  [](const QString& c) { return BuscarStatusCliente(c); });
    editcgr_codigo = codigoNombre("Grupo", "cgr_codigo", editcgr_descripcion,
                                  [](const QString& c) { return BuscarGrupoCliente(c); });
    opciones("rgOrden", "Ordenado Por", {"Codigo", "Nombre", "Apellido"}, 1);
    opciones("rgAgrupado", "Agrupado por ", {"Cliente", "Zona"}, 1);
    resize(560, 320);
}

// Produces one of two layouts from the same query: a plain customer list with a single count, or a
// list by province and sector with a count at each level. The plain one returns early, so a change
// meant for both has to be made twice.
std::unique_ptr<report::Report> TFCxcRepClientes::generarReporte()
{
    FiltroClientesCxc k;
    k.clt_codigo = editclt_codigo->text().trimmed();
    k.stc_codigo = editstc_codigo->text().trimmed();
    k.cgr_codigo = editcgr_codigo->text().trimmed();
    // A negative position becomes 0, so with nothing chosen the list is ordered as for "Codigo".
    k.orden = std::max(0, opcion("rgOrden"));
    k.porZona = opcion("rgAgrupado") == 1;
    auto q = ConsultaClientesCxc(Conexion(), k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosCxc);
    EncabezadoReporte e = encabezado("Reporte de Clientes");
    if (!k.porZona) {
        e.lineas << "Grupo: " + editcgr_descripcion->text().trimmed();
        e.columnas = {{"Codigo", "clt_codigo", 25, {}},
                      {"Nombre", "clt_nombre", 80, {}},
                      {"Cedula", "clt_cedula", 30, {}},
                      {"Direccion", "clt_direccion", 90, {}},
                      {"Telefono", "clt_telefono", 35, {}}};
        auto r = listado("rptClientes", e, filas);
        // These columns add up to 260 units of width, against 200 in the zone layout, which stays
        // on the page as listado sets it up.
        r->page().setLandscape(true);
        ArmarColumnas(r->detail(), e.columnas);
        report::Band& fin = r->summary();
        fin.label("Cantidad Clientes:").at(0, 0.5).size(40, report::kAltoFila).bold();
        // The count starts at 40, just where the 40 units of its caption end; widening the caption
        // means moving the count.
        cuenta(fin, "clt_codigo", "calcCantidadClientes", {}, 40);
        return r;
    }
    e.columnas = {{"Codigo", "clt_codigo", 22, {}},
                  {"Nombre", "clt_nombre", 60, {}},
                  {"Direccion", "clt_direccion", 55, {}},
                  {"Telefono", "clt_telefono", 28, {}},
                  {"Contacto", "clt_contacto", 35, {}}};
    auto r = listado("rptClientesZona", e, filas);
    report::Report* rp = r.get();
    report::Group& pro = r->addGroup("grpProvincia", "pro_codigo");
    report::Band& ph = pro.header();
    ph.setHeight(report::kAltoFila + 1);
    ph.label("PROVINCIA:").at(0, 0.5).size(24, report::kAltoFila).bold();
    ph.field("pro_codigo").at(25, 0.5).size(15, report::kAltoFila).bold();
    ph.field("pro_descripcion").at(41, 0.5).size(90, report::kAltoFila).bold();
    report::Group& sec = r->addGroup("grpSector", "sec_codigo");
    // Sector codes may repeat from one province to another, so the province goes into the key.
    // Sector "01" of province "A" and sector "01" of province "B" are then two groups, each with
    // its own count.
    sec.setKey([rp] { return QVariant(rp->str("pro_codigo") + '\x1f' + rp->str("sec_codigo")); });
    report::Band& sh = sec.header();
    sh.setHeight(report::kAltoFila + 1);
    sh.label("SECTOR:").at(4, 0.5).size(20, report::kAltoFila).bold();
    sh.field("sec_codigo").at(25, 0.5).size(15, report::kAltoFila).bold();
    sh.field("sec_descripcion").at(41, 0.5).size(90, report::kAltoFila).bold();
    sec.footer().label("Cliente(s) en el Sector:").at(4, 0.5).size(50, report::kAltoFila).bold();
    // Besides counting, this call gives the footer its height; the label placed just before does
    // not. The narrower format replaces the one cuenta sets by default.
    cuenta(sec.footer(), "clt_codigo", "calcClientesSector", "grpSector", 55).setFormat("###,##0");
    pro.footer().label("Cliente(s) en la Provincia:").at(0, 0.5).size(55, report::kAltoFila).bold();
    cuenta(pro.footer(), "clt_codigo", "calcClientesProvincia", "grpProvincia", 55);
    r->summary().label("Cantidad Total de Clientes:").at(0, 0.5).size(55, report::kAltoFila).bold();
    cuenta(r->summary(), "clt_codigo", "calcClientesTotal", {}, 55);
    ArmarColumnas(r->detail(), e.columnas);
    return r;
}

// ---------------------------------------------------------------- collectors

TFCxcRepCobradores::TFCxcRepCobradores(QWidget* parent)
    : TFRepCriteriosCxc("FCxcRepCobradores", "Reporte de Cobradores", true, parent)
{
    edidcob_codigo = codigoCriterio("Desde", "edidcob_codigo", edidcob_nombre, "edidcob_nombre",
                                    [](const QString& c) { return BuscarCobrador(c); });
    edihcob_codigo = codigoCriterio("Hasta", "edihcob_codigo", edihcob_nombre, "edihcob_nombre",
                                    [](const QString& c) { return BuscarCobrador(c); });
    opciones("rgOrden", "Ordenado Por", {"Codigo", "Nombre"});
    resize(520, 260);
}

// Passes both ends of the code range as typed, blank ones included, and leaves their meaning to
// the query. Any choice other than "Nombre" orders by code.
std::unique_ptr<report::Report> TFCxcRepCobradores::generarReporte()
{
    auto q = ConsultaCobradoresCxc(Conexion(), edidcob_codigo->text().trimmed(),
                                   edihcob_codigo->text().trimmed(), opcion("rgOrden") == 1);
    const report::Data filas = DatosReporte(*q, kSinRegistrosCxc);
    EncabezadoReporte e = encabezado("Reporte de Cobradores");
    e.columnas = {{"Codigo", "cob_codigo", 20, {}},
                  {"Nombre", "cob_nombre", 70, {}},
                  {"Cedula", "cob_cedula", 32, {}},
                  {"Telefono", "cob_telefono", 32, {}},
                  {"% Comision", "cob_comision", 26, "###,##0.00"}};
    auto r = listado("rptCobradores", e, filas);
    report::Group& ofc = r->addGroup("grpOficial", "ofc_codigo");
    // The detail columns carry nothing about ofc_codigo, so this header is the one place where a
    // reader sees which one the collectors below belong to.
    lineaGrupo(ofc.header(), {}, {{"ofc_codigo", 15}, {"ofc_nombre", 90}});
    ArmarColumnas(r->detail(), e.columnas);
    r->summary().label("Total Cobradores:").at(0, 0.5).size(40, report::kAltoFila).bold();
    cuenta(r->summary(), "cob_codigo", "calcTotalCobradores", {}, 40).setFormat("###,###,##0");
    return r;
}

// ---------------------------------------------------------------- provinces

TFCxcRepProvinciasSectores::TFCxcRepProvinciasSectores(QWidget* parent)
    : TFRepCriteriosCxc("FCxcRepProvinciasSectores", "Reporte de Provincias/Sectores", true, parent)
{
    // One lookup serves both ends of the range. The company code is a global and is not captured,
    // so it is read at each lookup and follows a later change of company.
    const auto provincia = [](const QString& c) { return BuscarProvincia(gs_cia_codigo, c); };
    edidpro_codigo = codigoCriterio("Desde", "edidpro_codigo", edidpro_descripcion,
                                    "edidpro_descripcion", provincia);
    edihpro_codigo = codigoCriterio("Hasta", "edihpro_codigo", edihpro_descripcion,
                                    "edihpro_descripcion", provincia);
    opciones("rgOrden", "Ordenado Por", {"Codigo", "Descripcion"});
    resize(520, 260);
}

// Prints one row per sector under a header for its province. The criteria limit the provinces
// only; there is no range for sectors.
std::unique_ptr<report::Report> TFCxcRepProvinciasSectores::generarReporte()
{
    auto q = ConsultaProvinciasSectores(Conexion(), edidpro_codigo->text().trimmed(),
                                        edihpro_codigo->text().trimmed(), opcion("rgOrden") == 1);
    const report::Data filas = DatosReporte(*q, kSinRegistrosCxc);
    EncabezadoReporte e = encabezado("Reporte de Provincas/Pueblos ( Zonas)");
    e.columnas = {{"Codigo", "sec_codigo", 25, {}}, {"Descripcion", "sec_descripcion", 120, {}}};
    auto r = listado("rptProvinciasSectores", e, filas);
    report::Group& pro = r->addGroup("grpProvincia", "pro_codigo");
    lineaGrupo(pro.header(), {}, {{"pro_codigo", 20}, {"pro_descripcion", 120}});
    ArmarColumnas(r->detail(), e.columnas);
    return r;
}
