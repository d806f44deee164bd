/*
 * Three receivables reports, each a form that gathers criteria in its constructor and builds its
 * paper in generarReporte: a statement of account by instalment, the same by invoice, and the
 * balance per customer in summary or detail. Both statements write their rows under a run id, read
 * them into memory and delete them, even when the read fails, before any layout starts. The
 * balance report instead takes its lines one at a time through a callback and gathers them in its
 * own report::Data. Layout then hangs on nested groups, added from the outermost inwards, whose
 * bands hold the headings and totals. Group keys and running figures compare neighbouring rows, so
 * the order in which rows arrive matters.
 */
#include "receivables/reports/urepestadocuentas.h"

#include "platform/report/correo.h"
#include "platform/report/paginasgrupo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QSet>
#include <QLineEdit>
#include <QProgressBar>
#include <memory>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "receivables/consultascxc.h"
#include "receivables/estadocuenta_cxc.h"
#include "platform/report/format.h"

TFcxcrepestadocuentas::TFcxcrepestadocuentas(QWidget* parent)
    : TFRepCriteriosCxc("Fcxcrepestadocuentas", "Reporte de Estado de Cuentas", false, parent)
{
    documentos();
    editclt_codigo = criterioClienteNombre(editcliente);
    cbpendiente = casilla("Incluir transacciones pendientes", "cbpendiente", false);
    cbMora = casilla("Incluir mora en el reporte", "cbMora", false);
    resize(600, 420);
}

// Presets the customer from outside the form. The name is looked up here along with the code so
// that the two fields agree; a blank code clears both without a lookup.
void TFcxcrepestadocuentas::recibirCliente(const QString& clt)
{
    editclt_codigo->setText(clt.trimmed());
    editcliente->setText(clt.trimmed().isEmpty() ? QString() : BuscarCliente(clt.trimmed()));
}

// Runs the statement by instalment in a fixed order: filter, fill, read, delete, then layout on
// the rows held in memory. An empty result ends in Rechazo before any report object exists.
std::unique_ptr<report::Report> TFcxcrepestadocuentas::generarReporte()
{
    // Falls back to the system date when the form's own `hoy` holds no valid date. The same value
    // fills a blank cut-off and goes into the filter, so both speak of one day.
    const QDate hoyEstado = hoy.isValid() ? hoy : QDate::currentDate();
    // A blank cut-off is today, shown as such.
    if (editcxc_fechah->isBlank()) editcxc_fechah->setDate(hoyEstado);
    FiltroEstadoCuentaCxc f;
    f.modo = ModoEstadoCuentaCxc::PorCuota;
    f.cia = gs_cia_codigo;
    f.loc = gs_loc_codigo;
    f.doc = criterioDocumentos();
    f.hoy = hoyEstado;
    f.incluirPendientes = cbpendiente->isChecked();
    f.incluirMora = cbMora->isChecked();

    db::Connection& c = fdatamodulo->principal();
    // The id returned here is what the read and the delete use to find this run's rows. The call
    // stands outside the try because, if it throws, there is no id yet to delete by.
    const QString corrida = LlenarEstadoCuentaCxc(c, f);
    report::Data filas;
    try {
        filas = LeerEstadoCuentaCxc(c, f.modo, corrida);
    } catch (...) {
        // The rows of a failed read are removed before the error goes on to the caller; without
        // this they would stay behind under an id that nobody holds any more.
        BorrarEstadoCuentaCxc(c, f.modo, corrida);
        throw;
    }
    // The report keeps the rows it read: the run's rows go now.
    BorrarEstadoCuentaCxc(c, f.modo, corrida);
    // Tested after the delete, so that a run without rows goes through the same cleanup as the
    // others.
    if (filas.isEmpty()) throw Rechazo(kSinRegistrosCxc);

    EncabezadoReporte e = encabezado("Estado de Cuentas");
    e.lineas << LineasLocalidad(true);
    // Kept in a variable because the same text serves twice: as a line of the page header and
    // inside the "Balance al Corte" caption of each customer's footer.
    const QString p = periodo(": ");
    e.lineas << p;
    if (f.incluirPendientes) e.lineas << "Incluye transacciones pendientes";
    // Each entry is title, field, width and number mask. The mask also decides alignment further
    // down: a column that has one gets its heading on the right, over its figures.
    e.columnas = {{"SR", "", 6, {}},
                  {"Tipo", "tdo_codigo", 10, {}},
                  {"Numero", "cxc_codigo", 16, {}},
                  {"Fecha", "cxc_fecha", 18, {}},
                  {"Cuota", "pag_codigo", 10, {}},
                  {"F. Vence", "cxc_fecha_vence", 18, {}},
                  {"Docmto", "cxc_referencia", 16, {}},
                  {"Debito", "cxc_monto_original", 22, report::kMascaraMonto},
                  {"Credito", "cxc_monto_pagado", 22, report::kMascaraMonto},
                  {"Balance", "cxc_balance", 22, report::kMascaraMonto},
                  {"Mora", "cxc_mora", 18, report::kMascaraMonto},
                  {"Descto", "cxc_descuento", 18, report::kMascaraMonto}};
    // This copy has to be taken before the clear below: the headings, the detail and the position
    // of the balance total are still worked out from it.
    const QList<ColumnaReporte> columnas = e.columnas;
    e.columnas.clear();  // the headings go under each customer's block
    auto r = ListadoCarta("ppReport1", e);
    r->setPreviewMaximized(true);
    r->setData(filas);

    // The customer is the unit of the statement: one group per code, starting on a new page, with
    // address and headings in its header and the balance in its footer.
    report::Group& g = r->addGroup("grpCliente", "clt_codigo");
    g.setNewPage(true);
    report::Band& cab = g.header();
    const double h = report::kAltoFila;
    // Room for four rows of height h, placed at 0.5, h + 1, 2h + 1.5 and 3h + 2. The last ends at
    // 4h + 2 and the band is 4h + 4 high, which leaves 2 below the headings.
    cab.setHeight(4 * (h + 0.5) + 2);
    cab.field("nombre_cliente", "dbtnombre_cliente").at(0, 0.5).size(120, h).bold();
    cab.label("Codigo:").at(130, 0.5).size(18, h);
    cab.field("clt_codigo", "dbtclt_codigo").at(148, 0.5).size(40, h).bold();
    cab.field("clt_direccion", "dbtclt_direccion").at(0, h + 1).size(120, h);
    cab.label("Pagina:").at(130, h + 1).size(18, h);
    // Left without text on purpose: the numbering call below is given this element's name and
    // supplies the page number. A change of name has to be made in both places.
    cab.label(QString(), "lblPaginaCliente").at(148, h + 1).size(20, h);
    // Each customer's statement is numbered on its own, with its heading on every page.
    g.setReprintHeader(true);
    report::numerarPaginasPorGrupo(*r, cab, "clt_codigo", "lblPaginaCliente");
    // The report-wide page number would contradict the one of the customer, so its caption and
    // value are hidden. The lookup is tested because the header may lack either element.
    for (const char* nombre : {"lblPagina", "sysPagina"})
        if (report::Element* el = r->pageHeader().element(nombre)) el->setVisible(false);
    cab.field("clt_telefono", "dbtclt_telefono").at(0, 2 * h + 1.5).size(120, h);
    // x runs along the widths with a gap of 1: SR is 6 wide, so Tipo starts at 7; Tipo is 10 wide,
    // so Numero starts at 18. The headings must keep step with the detail columns built from the
    // same list.
    double x = 0;
    for (const ColumnaReporte& col : columnas) {
        report::Element& t = cab.label(col.titulo).at(x, 3 * h + 2).size(col.ancho, h).bold();
        if (!col.formato.isEmpty()) t.alignRight();
        x += col.ancho + 1;
    }
    report::Band& pie = g.footer();
    pie.setHeight(h + 3);
    pie.label("Balance al Corte: (" + p + ")", "lblBalanceCorte").at(40, 1.5).size(110, h).bold();
    // Adds up cxc_balance_cliente, a different field from the cxc_balance printed in the lines,
    // and starts again at each customer. The box begins 10 further left and is 10 wider than the
    // Balance column, so a long total gains room while its right edge stays in line.
    pie.calc(report::CalcKind::Sum, "cxc_balance_cliente", "calcBalanceCliente")
        .setReset(report::ResetOn::Group, "grpCliente")
        .setFormat("###,###,##0.00")
        .at(PosicionColumna(columnas, "cxc_balance") - 10, 1.5)
        .size(AnchoColumna(columnas, "cxc_balance") + 10, h)
        .alignRight()
        .bold();

    ArmarColumnas(r->detail(), columnas);
    // The detail elements are found by name, "dbt" followed by the field. A column taken out of
    // the list above simply leaves its date format unapplied.
    for (const char* fecha : {"dbtcxc_fecha", "dbtcxc_fecha_vence"})
        if (report::Element* el = r->detail().element(fecha)) el->setFormat("dd/mm/yyyy");
    // The statement of one customer goes by mail to that customer's address.
    QSet<QString> clientes;
    // Codes are trimmed before they go into the set, so "15" and "15 " count as one customer. Two
    // different codes are enough to leave the mail proposal out, since the report would then carry
    // other customers' accounts.
    for (int i = 0; i < filas.rowCount(); ++i)
        clientes.insert(filas.value(i, "clt_codigo").toString().trimmed());
    // Row 0 can be read without a test because an empty result was refused earlier, and with a
    // single customer it speaks for the whole report.
    if (clientes.size() == 1)
        report::proponerCorreo(*r, filas.value(0, "clt_email").toString(),
                               "Estado de Cuenta - " +
                                   filas.value(0, "nombre_cliente").toString().trimmed());
    return r;
}

// ---------------------------------------------------------------- by invoice

TfcxcRepEstadocuentasFactura::TfcxcRepEstadocuentasFactura(QWidget* parent)
    : TFRepCriteriosCxc("fcxcRepEstadocuentasFactura", "Reporte de Estado de Cuentas por Factura",
                        false, parent)
{
    documentos();
    editclt_codigo = criterioClienteNombre(editcliente);
    // codigoNombre ties a code field to a description field through the lookup passed as a lambda.
    // The criteria below repeat the pattern; generarReporte reads just the codes.
    editcgr_codigo = codigoNombre("Grupo", "cgr_codigo", editcgr_descripcion,
                                  [](const QString& c) { return BuscarGrupoCliente(c); });
    editcob_codigo = codigoNombre("Cobrador", "cob_codigo", editcob_nombre,
                                  [](const QString& c) { return BuscarCobrador(c); });
    criterioProvinciaSector("Provincia", editpro_codigo, editprovincia, editsec_codigo, editsector,
                            true);
    edittcl_codigo = codigoNombre("Tipo", "tcl_codigo", edittcl_descripcion,
                                  [](const QString& c) { return BuscarTipoCliente(c); });
    editstc_codigo = codigoNombre("Status", "stc_codigo", editstc_descripcion,
                                  [](const QString& c) { return BuscarStatusCliente(c); });
    cbpendiente = casilla("Incluir transacciones pendientes", "cbpendiente", false);
    // Created hidden, and shown by generarReporte while the rows are being prepared.
    pbProgreso = new QProgressBar(this);
    pbProgreso->setObjectName("pbProgreso");
    pbProgreso->setVisible(false);
    campos().wide(pbProgreso);
    resize(600, 520);
}

void TfcxcRepEstadocuentasFactura::recibirCliente(const QString& clt)
{
    editclt_codigo->setText(clt.trimmed());
    editcliente->setText(clt.trimmed().isEmpty() ? QString() : BuscarCliente(clt.trimmed()));
}

// Same fill, read and delete cycle as the statement by instalment, with more criteria and a
// progress bar. The paper nests collector, customer and document, and the document's balance and
// charge are worked out from the rows before printing.
std::unique_ptr<report::Report> TfcxcRepEstadocuentasFactura::generarReporte()
{
    FiltroEstadoCuentaCxc f;
    f.modo = ModoEstadoCuentaCxc::PorFactura;
    f.cia = gs_cia_codigo;
    f.loc = gs_loc_codigo;
    f.doc = criterioDocumentos();
    f.hoy = hoy.isValid() ? hoy : QDate::currentDate();
    f.incluirPendientes = cbpendiente->isChecked();
    // These codes go into the filter trimmed, so a field holding nothing but spaces counts as
    // empty.
    f.cgr_codigo = editcgr_codigo->text().trimmed();
    f.cob_codigo = editcob_codigo->text().trimmed();
    f.pro_codigo = editpro_codigo->text().trimmed();
    f.sec_codigo = editsec_codigo->text().trimmed();
    f.tcl_codigo = edittcl_codigo->text().trimmed();
    f.stc_codigo = editstc_codigo->text().trimmed();

    db::Connection& c = fdatamodulo->principal();
    // A range of 0 to 0 puts a QProgressBar in its busy state, without a percentage.
    pbProgreso->setRange(0, 0);
    pbProgreso->setVisible(true);
    report::Data filas;
    // Two levels, because two things need undoing. The inner catch deletes the run's rows and
    // rethrows into the outer one, which hides the bar; a failure in the fill itself skips the
    // inner level, as there is no run id yet.
    try {
        const QString corrida = LlenarEstadoCuentaCxc(c, f);
        try {
            filas = LeerEstadoCuentaCxc(c, f.modo, corrida);
        } catch (...) {
            BorrarEstadoCuentaCxc(c, f.modo, corrida);
            throw;
        }
        BorrarEstadoCuentaCxc(c, f.modo, corrida);
    } catch (...) {
        pbProgreso->setVisible(false);
        throw;
    }
    // Hidden before the empty check, since Rechazo leaves the method there and would otherwise
    // leave the bar on screen.
    pbProgreso->setVisible(false);
    if (filas.isEmpty()) throw Rechazo(kSinRegistrosCxc);

    EncabezadoReporte e = encabezado("Estado de Cuentas");
    e.lineas << LineasLocalidad(true);
    const QString p = periodo(": ");
    if (!p.isEmpty()) e.lineas << p;
    // This list is not handed to the page header: the headings are printed inside each document's
    // block, and the detail is built from the same list so that both line up.
    const QList<ColumnaReporte> columnas = {
        {"Numero", "cxc_codigo", 18, {}},
        {"Fecha", "cxc_fecha", 20, {}},
        {"Tipo Documento", "tdo_descripcion", 45, {}},
        {"Debito", "cxc_monto_original", 25, report::kMascaraMonto},
        {"Credito", "cxc_monto_pagado", 25, report::kMascaraMonto},
        {"Balance", "cxc_balance", 25, report::kMascaraMonto},
        {"Descuento", "cxc_descuento", 25, report::kMascaraMonto}};
    auto r = ListadoCarta("ppReport1", e);
    r->setPreviewMaximized(true);
    r->setData(filas);
    // The lambdas below are stored in the report and need to reach it. A plain pointer serves: it
    // stays valid when the unique_ptr is returned, because the object itself does not move, and it
    // gives the report no ownership of itself.
    report::Report* rp = r.get();
    const double h = report::kAltoFila;

    report::Group& cob = r->addGroup("grpCobrador", "cob_codigo_cliente");
    cob.setNewPage(true);
    // Each collector's pages are numbered from 1.
    if (report::Element* sys = r->pageHeader().element("sysPagina")) {
        // The replacement label takes the position of the hidden element, so the number appears in
        // the same spot but follows the collector instead of the whole report.
        sys->setVisible(false);
        r->pageHeader().label(QString(), "lblPaginaCobrador").at(sys->x(), sys->y()).size(15, 5).alignRight();
        report::numerarPaginasPorGrupo(*r, r->pageHeader(), "cob_codigo_cliente", "lblPaginaCobrador");
    }
    cob.header().setHeight(h + 1);
    cob.header().field("cob_codigo_cliente").at(0, 0.5).size(15, h).bold();
    cob.header().field("cob_nombre").at(16, 0.5).size(90, h).bold();
    report::Band& pie = cob.footer();
    pie.setHeight(h + 3);
    // With no period text the caption falls back to the day used by the filter, so the brackets
    // are not left empty.
    pie.label("Balance al Corte: (" + (p.isEmpty() ? f.hoy.toString("dd/MM/yyyy") : p) + ")",
              "lblbalancecorte")
        .at(30, 1.5)
        .size(110, h)
        .bold();
    pie.calc(report::CalcKind::Sum, "cxc_balance_cliente", "calcBalanceCobrador")
        .setReset(report::ResetOn::Group, "grpCobrador")
        .setFormat("###,###,##0.00")
        .at(PosicionColumna(columnas, "cxc_balance") - 10, 1.5)
        .size(AnchoColumna(columnas, "cxc_balance") + 10, h)
        .alignRight()
        .bold();

    // Sits inside the collector group and also starts a new page, so a page does not mix two
    // customers.
    report::Group& clt = r->addGroup("grpCliente", "clt_codigo");
    clt.setNewPage(true);
    report::Band& cc = clt.header();
    cc.setHeight(3 * (h + 0.5) + 1);
    cc.label("SR").at(0, 0.5).size(8, h);
    cc.field("nombre_cliente").at(9, 0.5).size(110, h).bold();
    cc.label("Codigo:").at(125, 0.5).size(16, h);
    cc.field("clt_codigo").at(142, 0.5).size(40, h);
    cc.field("clt_direccion").at(9, h + 1).size(110, h);
    cc.label("Cedula:").at(125, h + 1).size(16, h);
    cc.field("clt_cedula").at(142, h + 1).size(40, h);
    cc.label("Telefono:").at(0, 2 * h + 1.5).size(18, h);
    cc.field("clt_telefono").at(19, 2 * h + 1.5).size(50, h);
    cc.field("pro_descripcion").at(70, 2 * h + 1.5).size(50, h);
    cc.field("sec_descripcion").at(125, 2 * h + 1.5).size(60, h);
    clt.footer().setHeight(0);

    // The application rows carry the invoice's number as their reference: they group under it.
    report::Group& doc = r->addGroup("grpDocumento", "cxc_referencia");
    // The reference alone would join the last document of one customer to the first of the next if
    // both carried the same number. The '\x1f' between the parts keeps customer "1" with reference
    // "23" apart from customer "12" with reference "3".
    doc.setKey([rp] { return QVariant(rp->str("clt_codigo") + '\x1f' + rp->str("cxc_referencia")); });
    report::Band& dc = doc.header();
    dc.setHeight(3 * (h + 0.5) + 2);
    dc.field("tdo_descripcion").at(0, 0.5).size(50, h).bold();
    dc.label("Numero:").at(52, 0.5).size(16, h);
    dc.field("cxc_referencia").at(69, 0.5).size(25, h).bold();
    dc.label("De Fecha:").at(96, 0.5).size(20, h);
    dc.field("cxc_fecha").setFormat("dd/mm/yyyy").at(117, 0.5).size(22, h);
    dc.label("Vence:").at(141, 0.5).size(14, h);
    dc.field("cxc_fecha_vence").setFormat("dd/mm/yyyy").at(156, 0.5).size(22, h);
    dc.label("Monto Facturado:").at(0, h + 1).size(35, h);
    dc.field("cxc_monto_original").setFormat(report::kMascaraMonto).at(36, h + 1).size(28, h).alignRight();
    // The document's own row holds its amount only: its balance at the cut-off is the running
    // balance its last line leaves, and its charge the sum of its lines'. Each group starts at
    // the row the header prints on.
    struct CifrasDocumento {
        double balance = 0;
        double cargo = 0;
    };
    // Keyed by the index of the first row of each document. The map is shared because the two
    // value lambdas run when the report prints, after this method has returned, and they keep it
    // alive.
    auto cifras = std::make_shared<QHash<int, CifrasDocumento>>();
    const int cliente = filas.columnIndex("clt_codigo");
    const int referencia = filas.columnIndex("cxc_referencia");
    const int balance = filas.columnIndex("cxc_balance");
    const int mora = filas.columnIndex("cxc_mora");
    // `inicio` stays on the first row of the current document while i advances. If rows 0 to 2
    // belong to one invoice, with balances 1000, 600 and 250 and charges 0, 15.50 and 4.50, entry
    // 0 ends with balance 250 and charge 20; a new document at row 3 opens entry 3.
    for (int i = 0, inicio = 0; i < filas.rowCount(); ++i) {
        // Compares with the previous row alone, so the rows of a document must be consecutive. The
        // fields are the ones in the group's key; if one changes, the other has to follow or the
        // header will look up the wrong entry.
        if (i > 0 &&
            (filas.value(i, cliente).toString() != filas.value(i - 1, cliente).toString() ||
             filas.value(i, referencia).toString() != filas.value(i - 1, referencia).toString()))
            inicio = i;
        CifrasDocumento& d = (*cifras)[inicio];
        // Overwritten on each row so that the last one wins, whereas the charge below accumulates.
        d.balance = filas.value(i, balance).toDouble();
        // Rounding after each addition keeps small binary fractions from building up across many
        // lines.
        d.cargo = num::redondearMonto(d.cargo + filas.value(i, mora).toDouble());
    }
    dc.label("Balance al Corte:").at(68, h + 1).size(32, h);
    // Has no field of its own: the value is looked up by the record the header is printing on,
    // which must be the document's first row, counted from 0 as in the loop above. A row missing
    // from the map would give 0, because QHash::value returns a default entry.
    dc.field(QString(), "dbtBalanceDocumento")
        .setValue([rp, cifras] { return QVariant(cifras->value(rp->recordNumber()).balance); })
        .setFormat(report::kMascaraMonto)
        .at(101, h + 1)
        .size(28, h)
        .alignRight();
    dc.label("Cargo Aplicado:").at(135, h + 1).size(30, h);
    dc.field(QString(), "dbtCargoDocumento")
        .setValue([rp, cifras] { return QVariant(cifras->value(rp->recordNumber()).cargo); })
        .setFormat(report::kMascaraMonto)
        .at(166, h + 1)
        .size(28, h)
        .alignRight();
    dc.label("TRANSACCIONES REALIZADAS").at(0, 2 * h + 1.5).size(80, h).bold();
    double x = 0;
    report::Band& tit = doc.header();
    // `tit` is the same band as `dc`, raised here from three rows to four to make room for the
    // column headings at 3h + 2.
    tit.setHeight(4 * (h + 0.5) + 2);
    for (const ColumnaReporte& col : columnas) {
        report::Element& t = tit.label(col.titulo).at(x, 3 * h + 2).size(col.ancho, h).bold();
        if (!col.formato.isEmpty()) t.alignRight();
        x += col.ancho + 1;
    }
    doc.footer().setHeight(0);

    ArmarColumnas(r->detail(), columnas);
    if (report::Element* el = r->detail().element("dbtcxc_fecha")) el->setFormat("dd/mm/yyyy");
    return r;
}

// ---------------------------------------------------------------- balance per customer

TFRepcxcbalancecliente::TFRepcxcbalancecliente(QWidget* parent)
    : TFRepCriteriosCxc("FRepcxcbalancecliente", "Cuentas por cobrar: Balance por Cliente", true,
                        parent)
{
    editcxc_fecha_corte = campos().date("Hasta", "editcxc_fecha_corte");
    editdfecha = campos().date("Desde", "editdfecha");
    editloc_codigo = criterioLocalidad(editlocalidad);
    editclt_codigo = criterioClienteNombre(editcliente);
    editcob_codigo = codigoNombre("Cobrador", "cob_codigo", editcob_nombre,
                                  [](const QString& c) { return BuscarCobrador(c); });
    editcgr_codigo = codigoNombre("Grupo", "cgr_codigo", editcgr_descripcion,
                                  [](const QString& c) { return BuscarGrupoCliente(c); });
    criterioProvinciaSector("Pueblo", editpro_codigo, editprovincia, editsec_codigo, editsector,
                            true);
    // The order of the captions is what generarReporte relies on: index 0 is Resumen and 1 is
    // Detalle, the initial choice. The same holds for the order and date options below, where 1 in
    // rgFecha means Vence.
    opciones("rgFormato", "Formato", {"Resumen", "Detalle"}, 1);
    opciones("rgOrden", "Orden", {"Codigo", "Nombre", "Apellido"}, 1);
    QGroupBox* fecha = opciones("rgFecha", "Fecha", {"Fecha", "Vence"}, 0);
    fecha->setToolTip("Fecha del docuento o fecha de vencimiento.");
    cbNoVencido = casilla("Incluir No Vencido", "cbNoVencido", true);
    chkProductos = casilla("Incluir Productos", "chkProductos", false);
    // Also used to set the initial cut-off date. It must come after the fields it touches have
    // been created.
    btnLimpiarClick();
    resize(600, 520);
}

// Resets the cut-off to today and empties the customer; the remaining criteria keep what the user
// entered.
void TFRepcxcbalancecliente::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
    editclt_codigo->clear();
    editcliente->clear();
}

// Builds one of two papers from the same filter and the same stream of lines. The summary adds
// them up to a row per customer and prints one line per collector; the detail keeps a row per line
// and prints a total per document.
std::unique_ptr<report::Report> TFRepcxcbalancecliente::generarReporte()
{
    FiltroBalanceClienteCxc f;
    f.cia = gs_cia_codigo;
    f.corte = fechaRequerida(editcxc_fecha_corte, "Hasta", "Debe especificar una fecha de corte.");
    f.desde = fechaCriterio(editdfecha, "Desde");
    f.loc_codigo = editloc_codigo->text().trimmed();
    f.clt_codigo = editclt_codigo->text().trimmed();
    f.cob_codigo = editcob_codigo->text().trimmed();
    f.cgr_codigo = editcgr_codigo->text().trimmed();
    f.pro_codigo = editpro_codigo->text().trimmed();
    f.sec_codigo = editsec_codigo->text().trimmed();
    f.incluirNoVencido = cbNoVencido->isChecked();
    f.porVence = opcion("rgFecha") == 1;
    // A negative index, as for no option chosen, becomes 0, which is order by Codigo.
    f.orden = std::max(0, opcion("rgOrden"));
    const bool resumen = opcion("rgFormato") == 0;
    // The summary has no column for products, so they are requested just for the detailed format.
    f.productos = chkProductos->isChecked() && !resumen;
    db::Connection& c = fdatamodulo->principal();

    EncabezadoReporte e = encabezado("Relacion de Cuentas por Cobrar");
    e.lineas << LineasLocalidad(false);
    if (!f.incluirNoVencido) e.lineas << " Hasta el: " + f.corte.toString("dd/MM/yyyy");
    const double h = report::kAltoFila;

    if (resumen) {
        // One row per customer with the balance summed.
        report::Data d({"cob_codigo", "cob_nombre", "clt_codigo", "cxc_balance"});
        // `clave` starts empty, while a built key contains at least the '\x1f' separator. The
        // first line therefore differs from it and fills `v` before v[3] is touched.
        QString clave;
        QVariantList v;
        // A control break: when collector or customer changes, the finished row is stored and a
        // new one starts at 0. Lines of 100 and 50 for one customer become a single row of 150.
        // The lines of a customer must arrive together under their collector, or that customer
        // would get several rows and be counted several times.
        LineasBalanceClienteCxc(c, f, [&](const FilaBalanceClienteCxc& x) {
            const QString k = x.fila.str("cob_codigo").trimmed() + '\x1f' +
                              x.fila.str("clt_codigo").trimmed();
            if (k != clave) {
                if (!v.isEmpty()) d.addRow(v);
                clave = k;
                v = {x.fila.str("cob_codigo").trimmed(), x.fila.str("cob_nombre").trimmed(),
                     x.fila.str("clt_codigo").trimmed(), 0.0};
            }
            v[3] = v[3].toDouble() + x.fila.dbl("cxc_balance");
        });
        // The last customer has no following change to store it, so it is added here. Without any
        // lines `v` is still empty and nothing is added.
        if (!v.isEmpty()) d.addRow(v);
        // The field names are blank because the figures come from the collector's footer. Its
        // positions follow these widths with a gap of 1: 0, 21, 112 and 143, so a change of width
        // here has to be carried over there.
        e.columnas = {{"Codigo", "", 20, {}},
                      {"Nombre del Cobrador", "", 90, {}},
                      {"Cantidad de\nClientes", "", 30, {}},
                      {"BALANCE", "", 35, report::kMascaraMonto}};
        auto r = ListadoCarta("ppResumen", e);
        r->setPreviewMaximized(true);
        r->setData(d);
        report::Group& g = r->addGroup("grpCobrador", "cob_codigo");
        report::Band& pie = g.footer();
        pie.setHeight(h + 1);
        pie.field("cob_codigo").at(0, 0.5).size(20, h);
        pie.field("cob_nombre").at(21, 0.5).size(90, h);
        // Gives the number of customers because the data holds one row per customer within a
        // collector. A customer under two collectors has a row under each, and so counts in both.
        pie.calc(report::CalcKind::Count, "clt_codigo", "calcClientes")
            .setReset(report::ResetOn::Group, "grpCobrador")
            .setFormat("#,##0")
            .at(112, 0.5)
            .size(30, h)
            .alignRight();
        pie.calc(report::CalcKind::Sum, "cxc_balance", "calcBalanceCobrador")
            .setReset(report::ResetOn::Group, "grpCobrador")
            .setFormat("###,###,##0.00")
            .at(143, 0.5)
            .size(35, h)
            .alignRight();
        // The customer rows feed the totals but take no space on paper.
        r->detail().setHeight(0);
        report::Band& fin = r->summary();
        fin.setHeight(2 * h + 3);
        fin.label("TOTAL POR COBRAR:").at(60, 2).size(50, h).bold();
        fin.calc(report::CalcKind::Sum, "cxc_balance", "calcTotal")
            .setFormat("###,###,##0.00").at(143, 2).size(35, h).alignRight().bold();
        fin.calc(report::CalcKind::Count, "clt_codigo", "calcTotalClientes")
            .setFormat("#,##0").at(112, h + 2.5).size(30, h).alignRight();
        fin.label("Cliente(s)").at(143, h + 2.5).size(30, h);
        return r;
    }

    e.lineas << (f.cgr_codigo.isEmpty()
                     ? QStringLiteral("Todos los grupos")
                     : "Grupo: " + editcgr_descripcion->text().trimmed());
    report::Data d({"cob_codigo", "cob_nombre", "clt_codigo", "nombre_cliente", "clt_telefono",
                    "clt_direccion", "documento", "cxc_balance", "vencido", "novencido",
                    "pagare_vencido", "ult_pago", "productos", "loc_codigo"});
    // Remembers the last payment date by customer, so the lookup runs once per code and not once
    // per line. Invalid dates are stored too, which spares a second search for customers without
    // one.
    QHash<QString, QDate> ultimo;
    LineasBalanceClienteCxc(c, f, [&](const FilaBalanceClienteCxc& x) {
        const db::Cursor& r = x.fila;
        const QString clt = r.str("clt_codigo").trimmed();
        auto it = ultimo.find(clt);
        if (it == ultimo.end()) it = ultimo.insert(clt, ObtenerFechaUltimoPago(c, clt));
        const double b = r.dbl("cxc_balance");
        const QString documento = r.str("tdo_codigo").trimmed() + "-" + r.str("cxc_codigo");
        // Values go in by position and must follow the 14 column names given above. An overdue
        // line of 500 yields 500 in vencido, 0 in novencido and 1 in pagare_vencido; one not yet
        // due yields 0, 500 and 0. An invalid payment date becomes an empty value.
        d.addRow(QVariantList{r.str("cob_codigo").trimmed(), r.str("cob_nombre").trimmed(), clt,
                  r.str("nombre_cliente"), r.str("clt_telefono").trimmed(),
                  r.str("clt_direccion").trimmed(), documento,
                  b, x.vencida ? b : 0.0, x.vencida ? 0.0 : b, x.vencida ? 1 : 0,
                  it->isValid() ? QVariant(*it) : QVariant(), x.productos,
                  r.str("loc_codigo").trimmed()});
    });
    e.columnas = {{"CODIGO", "", 22, {}},          {"NOMBRE", "", 60, {}},
                  {"Pagarés\nVencidos", "", 14, {}}, {"Monto\nVencido", "", 22, report::kMascaraMonto},
                  {"Monto\nNo Vencido", "", 22, report::kMascaraMonto},
                  {"Balance", "", 22, report::kMascaraMonto},
                  {"Fecha\nUltimo Pago", "", 18, {}}, {"Factura", "", 18, {}}};
    auto r = ListadoCarta("ppDetalle", e);
    r->setPreviewMaximized(true);
    r->setData(d);
    report::Report* rp = r.get();

    report::Group& cob = r->addGroup("grpCobrador", "cob_codigo");
    cob.header().setHeight(h + 1);
    cob.header().field("cob_codigo").at(0, 0.5).size(20, h).bold();
    cob.header().field("cob_nombre").at(21, 0.5).size(90, h).bold();
    cob.footer().setHeight(h + 2);
    cob.footer().label("Total Cobrador:").at(60, 1).size(40, h).bold();
    cob.footer()
        .calc(report::CalcKind::Sum, "cxc_balance", "calcTotalCobrador")
        .setReset(report::ResetOn::Group, "grpCobrador")
        .setFormat("###,###,##0.00")
        .at(143, 1)
        .size(22, h)
        .alignRight()
        .bold();
    // Its header takes no room; the telephone and address are printed in the footer, below the
    // customer's documents.
    report::Group& cli = r->addGroup("grpCliente", "clt_codigo");
    cli.header().setHeight(0);
    cli.footer().setHeight(h + 1);
    cli.footer().field("clt_telefono").at(23, 0.5).size(40, h);
    cli.footer().field("clt_direccion").at(64, 0.5).size(120, h);
    report::Group& doc = r->addGroup("grpDocumento", "documento");
    // The document text holds type and number, so the customer and the location are added to the
    // key: equal numbers from two locations stay separate.
    doc.setKey([rp] {
        return QVariant(rp->str("clt_codigo") + '\x1f' + rp->str("loc_codigo") + '\x1f' +
                        rp->str("documento"));
    });
    doc.header().setHeight(0);
    report::Band& pie = doc.footer();
    // The second row is reserved for the products, and exists just when they were requested.
    pie.setHeight(f.productos ? 2 * h + 1 : h + 1);
    pie.field("clt_codigo").at(0, 0.5).size(22, h);
    pie.field("nombre_cliente").at(23, 0.5).size(60, h);
    double x = 84;
    const QList<QPair<QString, double>> sumas = {
        {"pagare_vencido", 14}, {"vencido", 22}, {"novencido", 22}, {"cxc_balance", 22}};
    // Summing pagare_vencido, which is 1 or 0 per line, counts the overdue lines, hence its mask
    // without decimals. Starting at 84, the four widths and their gaps leave x at 168, where the
    // payment date goes; the document follows at 187.
    for (const auto& [col, ancho] : sumas) {
        pie.calc(report::CalcKind::Sum, col, "calc" + col)
            .setReset(report::ResetOn::Group, "grpDocumento")
            .setFormat(col == "pagare_vencido" ? "##0" : "##,###,##0.00")
            .at(x, 0.5)
            .size(ancho, h)
            .alignRight();
        x += ancho + 1;
    }
    pie.field("ult_pago").setFormat("dd/mm/yyyy").at(x, 0.5).size(18, h);
    pie.field("documento", "dbtDocumento").at(x + 19, 0.5).size(30, h);
    if (f.productos) pie.field("productos", "mmoProductos").at(23, h + 1).size(170, h);
    // The lines themselves are not printed; the document footers show their sums.
    r->detail().setHeight(0);
    report::Band& fin = r->summary();
    fin.setHeight(h + 3);
    fin.label("TOTAL POR COBRAR:").at(60, 2).size(50, h).bold();
    // No group reset is set here, unlike the sums above, so this total runs over the whole report.
    fin.calc(report::CalcKind::Sum, "cxc_balance", "calcTotal")
        .setFormat("###,###,##0.00")
        .at(143, 2)
        .size(22, h)
        .alignRight()
        .bold();
    return r;
}
