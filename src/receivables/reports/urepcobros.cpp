/*
 * Builds the collection reports: aging by collector, visit lists, officers' commission, credit
 * portfolio, aging across companies and aging of collections. A form's generarReporte copies its
 * fields into a filter, reads the rows, throws when there are none, and then lays out the result,
 * apart from the multi-company one, which writes a workbook and returns null. The printed ones
 * share the helpers at the top, which create the page and place labels, fields and sums in line
 * with the column list. That list, the names in the report data and the order of the values added
 * to it must agree. Groups are added from the outermost inwards, and their keys rely on the rows
 * arriving in that order.
 */
#include "receivables/reports/urepcobros.h"

#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/lookups/criterios.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/office/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "payables/consulta_cxp.h"
#include "platform/ui/messages.h"
#include "receivables/seguimiento_reglas.h"
#include "receivables/reports/urepcobros_comun.h"

namespace {

// The captions of the six age columns in the aging by collector and the portfolio.
const QStringList kTitulosTramosCobros = {"No Vencido", "01-30 Dias", "31-60 Dias",
                                          "61-90 Dias", "91-120 Dias", "121 y Mas"};

}  // namespace

// ------------------------------------------------------------------ shared layout helpers

std::unique_ptr<report::Report> HojaCobros(const QString& nombre, const EncabezadoReporte& e,
                                           PapelCobros papel)
{
    // Page sizes are in millimetres. The wide paper is given with its long side first (14 × 11
    // inches), so unlike the other wide formats it is not turned to landscape.
    auto r = std::make_unique<report::Report>(nombre);
    r->setDocumentName(e.titulo);
    switch (papel) {
        case PapelCobros::Carta: r->page().letter(); break;
        case PapelCobros::CartaApaisada: r->page().letter().setLandscape(true); break;
        // 8.5 × 13 inches.
        case PapelCobros::OficioTrece: r->page().setSize(215.9, 330.2).setLandscape(true); break;
        case PapelCobros::Legal: r->page().legal().setLandscape(true); break;
        case PapelCobros::Ancho: r->page().setSize(355.6, 279.4); break;
    }
    // A quarter of an inch on each side: a letter page 215.9 wide keeps 203.2 for the columns, and
    // 266.7 when landscape. The column widths of a report have to add up to no more than that.
    r->page().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    return r;
}

// Places a fixed text one row high and returns the element so that the caller can go on styling
// it.
report::Element& RotuloCobros(report::Band& b, const QString& texto, double x, double y,
                              double ancho, bool negrita)
{
    report::Element& e = b.label(texto).at(x, y).size(ancho, kFilaCobros).bold(negrita);
    // The band grows to hold the lowest element and does not shrink, so elements can be added in
    // any order. A second row at kFilaCobros + 0.5 leaves the band at two rows plus 1 mm.
    if (b.height() < y + kFilaCobros + 0.5) b.setHeight(y + kFilaCobros + 0.5);
    return e;
}

// Places a data field. Passing a format marks the value as a figure and aligns it right; a date
// that should stay on the left gets its format afterwards, through setFormat on the returned
// element.
report::Element& CampoCobros(report::Band& b, const QString& campo, double x, double y,
                             double ancho, const QString& formato)
{
    report::Element& e = b.field(campo).at(x, y).size(ancho, kFilaCobros);
    if (!formato.isEmpty()) e.setFormat(formato).alignRight();
    if (b.height() < y + kFilaCobros + 0.5) b.setHeight(y + kFilaCobros + 0.5);
    return e;
}

// Adds a bold sum under the column of the same field, taking position and width from the column
// list, so the field must be one of the columns. With a group the sum restarts at each break;
// without one it runs over the whole report.
report::Element& SumaCobros(report::Band& b, const QList<ColumnaReporte>& columnas,
                            const QString& campo, const QString& formato, const QString& grupo,
                            double y, const QString& sufijo)
{
    // The name joins field, group and suffix: cxc_balance in grpCliente gives
    // "calccxc_balancegrpCliente", and without a group "calccxc_balanceTotal". The suffix tells
    // apart two sums of one field in the same group.
    const QString nombre = "calc" + campo + (grupo.isEmpty() ? QString("Total") : grupo) + sufijo;
    report::Element& e = b.calc(report::CalcKind::Sum, campo, nombre);
    e.at(PosicionColumna(columnas, campo), y)
        .size(AnchoColumna(columnas, campo), kFilaCobros)
        .setFormat(formato)
        .alignRight()
        .bold();
    if (!grupo.isEmpty()) e.setReset(report::ResetOn::Group, grupo);
    if (b.height() < y + kFilaCobros + 0.5) b.setHeight(y + kFilaCobros + 0.5);
    return e;
}

// Fills the name beside a company code when the code is left. The name is cleared first, so the
// early returns leave it blank and not showing the previous company.
void CompaniaCobrosExit(QLineEdit* codigo, QLineEdit* nombre, bool avisar)
{
    nombre->clear();
    const QString c = codigo->text().trimmed();
    if (c.isEmpty()) return;
    db::Row fila;
    const QString descripcion = BuscarCompania(c, &fila);
    // A company the user may not work in is not offered either.
    if (fila.isEmpty() || !CompaniaConsultaCxpPermitida(c)) {
        // An unknown company and a forbidden one give the same message, so the user does not learn
        // which of the two it was. With avisar off the name just stays blank and the focus is free
        // to move on.
        if (avisar) {
            ui::advertir(kCobrosCompaniaNoEncontrada);
            codigo->setFocus();
        }
        return;
    }
    nombre->setText(descripcion);
}

// ------------------------------------------------------------------ aging by collector

TFRepAntiguedadSaldosCobradores::TFRepAntiguedadSaldosCobradores(QWidget* parent)
    : TFRepCriteriosCxc("FRepAntiguedadSaldosCobradores", "Antiguedad de Saldo por Cobrador",
                        false, parent)
{
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editcxc_fecha_corte = campos().date("Fecha", "editcxc_fecha_corte");
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 50);
    mmoCobrador = campos().memo("Cobrador", "mmoCobrador", 50);
    editstc_codigo = codigoCriterio("Status", "editstc_codigo", editstatus, "editstatus",
                                    [](const QString& c) { return BuscarStatusCliente(c); });
    editcgr_codigo = codigoCriterio("Grupo", "editcgr_codigo", editgrupo, "editgrupo",
                                    [](const QString& c) { return BuscarGrupoCliente(c); });
    opciones("rgTipo", "Tipo Reporte", {"Resumido", "Detallado"}, 0);
    opciones("rgFecha", "Fecha", {"Fecha", "Vence"}, 1);
    opciones("rgOrden", "Ordenado por", {"Código", "Nombre"}, 1);
    cbnovencido = casilla("Incluir no Vencido", "cbnovencido", true);
    cbCargos = casilla("Incluir Cargos", "cbCargos", false);
    // Charges are reckoned on what is overdue: they leave the not-due column out.
    connect(cbCargos, &QCheckBox::toggled, this, [this](bool on) {
        if (on) cbnovencido->setChecked(false);
    });
    // The form opens on the location in session. Clearing the memo lifts that restriction from the
    // form; the clear button leaves it as it is.
    mmoLocalidad->setPlainText(gs_loc_codigo);
    resize(620, 560);
}

// Resets the cut-off date and the customer and nothing else: the locations, collectors, status,
// group and options stay for the next run.
void TFRepAntiguedadSaldosCobradores::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
    editclt_codigo->clear();
    editcliente->clear();
}

std::unique_ptr<report::Report> TFRepAntiguedadSaldosCobradores::generarReporte()
{
    FiltroAntiguedadCobradores k;
    k.corte = fechaRequerida(editcxc_fecha_corte, "Fecha", kCobrosFaltaCorte);
    // A date set in hoy takes precedence over the workstation's clock, which makes the result
    // repeatable.
    k.hoy = hoy.isValid() ? hoy : QDate::currentDate();
    const bool cargos = cbCargos->isChecked();
    // The toggle handler acts at the moment charges are ticked, so the user can tick the not-due
    // box again afterwards. Clearing it here, before it is read on the next line, keeps the two
    // from going together.
    if (cargos) cbnovencido->setChecked(false);
    k.incluirNoVencido = cbnovencido->isChecked();
    k.localidades = mmoLocalidad->toPlainText();
    k.cobradores = mmoCobrador->toPlainText();
    k.clt_codigo = editclt_codigo->text();
    k.stc_codigo = editstc_codigo->text();
    k.cgr_codigo = editcgr_codigo->text();
    k.porNombre = opcion("rgOrden") != 0;
    const bool detallado = opcion("rgTipo") == 1;
    // This choice affects just the date printed in the line. The age is reckoned from the due date
    // in either case.
    const bool porVence = opcion("rgFecha") != 0;
    // Nine fields, six age columns and the balance make sixteen names, and the reading callback
    // must add sixteen values in this same order; a field added to one has to be added to the
    // other.
    QStringList columnas = {"cob_codigo", "cob_nombre", "clt_codigo",  "clt_nombre",
                            "clt_telefono", "tdo_codigo", "cxc_codigo", "pag_codigo", "fecha"};
    columnas << kTramosCobros << "cxc_balance";
    report::Data d(columnas);
    const qsizetype leidas = LeerAntiguedadCobradores(Conexion(), k, [&](const db::Cursor& r) {
        const double balance = r.dbl("cxc_balance");
        // Spreads the balance over the six age columns according to the due date seen from the
        // cut-off date.
        const std::array<double, 6> t = TramosCobros(k.corte, r.date("cxc_fecha_vence"), balance);
        QVariantList v = {r.str("cob_codigo").trimmed(), r.str("cob_nombre").trimmed(),
                          r.str("clt_codigo").trimmed(), NombreClienteCobros(r),
                          r.str("clt_telefono").trimmed(), r.str("tdo_codigo").trimmed(),
                          r.integer("cxc_codigo"), r.str("pag_codigo").trimmed(),
                          porVence ? r.date("cxc_fecha_vence") : r.date("cxc_fecha")};
        for (double x : t) v << x;
        v << balance;
        d.addRow(v);
    });
    // The count of rows read decides this, before a page is made, so an empty result reaches the
    // user as a message and not as a blank report.
    if (leidas == 0) throw Rechazo(kCobrosSinRegistros1);

    EncabezadoReporte e = encabezado("Antiguedad de Saldos por Cobrador");
    // A past cut-off ages today's balances: the heading says so.
    QString corte = "Fecha Corte: " + k.corte.toString("dd/MM/yyyy");
    if (k.corte != k.hoy) corte += "     Saldos al " + k.hoy.toString("dd/MM/yyyy");
    e.lineas << corte << "CLIENTES " + editstatus->text().trimmed();
    // The first column has a heading but no field: the customer is printed by the group bands, and
    // the column keeps the room for it. The widths add up to 186 mm, within the 203.2 mm of the
    // letter page.
    e.columnas = {{"Cliente", {}, 13, {}},
                  {"Tipo", "tdo_codigo", 9, {}},
                  {"Numero", "cxc_codigo", 14, {}},
                  {"Pag", "pag_codigo", 8, {}},
                  {"Fecha", "fecha", 14, {}}};
    for (int i = 0; i < 6; ++i)
        e.columnas.append({i == 0 && cargos ? QString("Cargos") : kTitulosTramosCobros[i],
                           kTramosCobros[i], 18, kMontoCobros});
    e.columnas.append({"Balance", "cxc_balance", 20, kMontoCobros});
    auto rep = HojaCobros("rptAntiguedadCobradores", e, PapelCobros::Carta);
    // The group keys capture this plain pointer. The report lives on the heap, so the pointer
    // still holds after the unique_ptr is moved out to the caller.
    report::Report* rp = rep.get();
    rep->setData(d);

    report::Group& cob = rep->addGroup("grpCobrador", "cob_codigo");
    RotuloCobros(cob.header(), "COBRADOR:", 0, 0.5, 24, true);
    CampoCobros(cob.header(), "cob_codigo", 25, 0.5, 16).bold();
    CampoCobros(cob.header(), "cob_nombre", 42, 0.5, 90).bold();
    report::Group& clt = rep->addGroup("grpCliente", "clt_codigo");
    // The key includes the collector because one customer may close one collector's list and open
    // the next: with customer 100 on both sides of the break, clt_codigo alone would not change
    // and the two would merge. The separator keeps pairs such as "1" + "23" and "12" + "3"
    // distinct.
    clt.setKey([rp] { return QVariant(rp->str("cob_codigo") + '\x1f' + rp->str("clt_codigo")); });
    CampoCobros(clt.header(), "clt_codigo", 0, 0.5, 24).bold();
    CampoCobros(clt.header(), "clt_nombre", 25, 0.5, 90).bold();
    CampoCobros(clt.header(), "clt_telefono", 120, 0.5, 40);
    clt.header().setVisible(detallado);
    // In the summary the header and the detail are hidden, so the customer's code and name move to
    // the footer, beside the sums that then form the line.
    if (!detallado) {
        CampoCobros(clt.footer(), "clt_codigo", 0, 0.5, 22);
        CampoCobros(clt.footer(), "clt_nombre", 23, 0.5, 45);
    }
    // The same sums are placed at three levels. The empty group of the last entry makes SumaCobros
    // leave out the reset, which gives the grand total.
    const struct {
        report::Band* banda;
        QString grupo;
    } pies[] = {{&clt.footer(), "grpCliente"}, {&cob.footer(), "grpCobrador"}, {&rep->summary(), {}}};
    for (const auto& p : pies) {
        for (const QString& col : kTramosCobros)
            SumaCobros(*p.banda, e.columnas, col, kMontoCobros, p.grupo);
        SumaCobros(*p.banda, e.columnas, "cxc_balance", kMontoCobros, p.grupo);
    }
    RotuloCobros(cob.footer(), "TOTAL COBRADOR", 0, 0.5, 40, true);
    // The name goes on a second row below the caption, and placing it there is what makes the
    // footer two rows high.
    CampoCobros(cob.footer(), "cob_nombre", 0, kFilaCobros + 0.5, 60).bold();
    RotuloCobros(rep->summary(), "TOTAL GENERAL", 0, 0.5, 30, true);
    ArmarColumnas(rep->detail(), e.columnas);
    // The element is named after its field with "dbt" in front and exists once ArmarColumnas has
    // filled the detail band, so the format has to be set after that call.
    rep->detail().element("dbtfecha")->setFormat("dd/mm/yy");
    rep->detail().setVisible(detallado);
    return rep;
}

// ------------------------------------------------------------------ the visit lists

TFRepcxccobrador2::TFRepcxccobrador2(const QString& formName, const QString& caption,
                                     bool porSector, QWidget* parent)
    : TFRepCriteriosCxc(formName, caption, false, parent), porSector_(porSector)
{
    editcob_codigo = codigoCriterio("Cobrador", "editcob_codigo", editcobrador, "editcobrador",
                                    [](const QString& c) { return BuscarCobrador(c); });
    editloc_codigo = criterioLocalidad(editlocalidad);
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editCliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editcxc_fechad = campos().date("Fecha Inicio", "editcxc_fechad");
    editcxc_fecha_corte = campos().date("Fecha Fin", "editcxc_fecha_corte");
    // The province, sector and grouping controls are created just for the variant by sector. The
    // code that reads them has to test porSector_ first, as generarReporte does.
    if (porSector_) {
        criterioProvinciaSector("Pueblo", editpro_codigo, editprovincia, editsec_codigo,
                                editsector, true);
        cbgrupos = casilla("Incluir Grupos", "cbgrupos", true);
    }
    limpiarAlActivar();
    resize(600, porSector_ ? 400 : 320);
}

// The same form and report as its base class, with the sector criteria and groups switched on by
// the third argument.
TFReprelacioncobradoresmensualsector::TFReprelacioncobradoresmensualsector(QWidget* parent)
    : TFRepcxccobrador2("FReprelacioncobradoresmensualsector",
                        "CxC por Cobrador mensual por sector", true, parent)
{
}

// Sets the end date to today and empties the collector. The start date, location, customer and
// sector criteria are kept.
void TFRepcxccobrador2::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
    editcob_codigo->clear();
    editcobrador->clear();
}

std::unique_ptr<report::Report> TFRepcxccobrador2::generarReporte()
{
    FiltroRelacionCobradores k;
    // The end date is mandatory, while the start date may be left blank; an invalid k.desde then
    // means the list has no lower limit in its heading.
    k.hasta = fechaRequerida(editcxc_fecha_corte, "Fecha Fin", kCobrosFaltaCorteLista);
    k.desde = fechaCriterio(editcxc_fechad, "Fecha Inicio");
    k.loc_codigo = editloc_codigo->text();
    k.clt_codigo = editclt_codigo->text();
    k.cob_codigo = editcob_codigo->text();
    k.porSector = porSector_;
    if (porSector_) {
        k.pro_codigo = editpro_codigo->text();
        k.sec_codigo = editsec_codigo->text();
    }
    // The rows are handed over one by one during the read, and the lines are asked for once it has
    // ended, because a line's overdue list and total can depend on several rows.
    DocumentosCobro documentos(TextoPagaresCobro::Lista, "cxc_dia_pago");
    QString direccion;  // the first row's location's
    bool primera = true;
    const qsizetype leidas = LeerRelacionCobradores(Conexion(), k, [&](const db::Cursor& r) {
        // The heading has room for one address, so it takes that of the first row, even if the
        // rows belong to several locations.
        if (primera) direccion = r.str("loc_direccion").trimmed();
        primera = false;
        documentos.agregar(r);
    });
    if (leidas == 0) throw Rechazo(kCobrosSinRegistros);
    const QList<LineaDocumentoCobro> lineas = documentos.lineas();
    // Seventeen names, matched by position with the values added in the loop below.
    report::Data d({"cob_codigo", "cob_nombre", "cxc_dia_pago", "pro_codigo", "pro_descripcion",
                    "sec_codigo", "sec_descripcion", "cliente", "clt_telefono", "clt_direccion",
                    "sector", "clt_descripcion", "cxc_codigo", "vence", "valor", "pagares",
                    "total"});
    for (const LineaDocumentoCobro& l : lineas) {
        const db::Row& r = l.fila;
        // The sector is named just under its province: codes for both print as "Centro, Santiago",
        // while a row without a province code leaves the cell blank even if it has a sector.
        QString sector;
        const bool provincia = !r.str("pro_codigo").trimmed().isEmpty();
        if (provincia && !r.str("sec_codigo").trimmed().isEmpty())
            sector = r.str("sec_descripcion").trimmed();
        if (provincia) sector += ", " + r.str("pro_descripcion").trimmed();
        d.addRow({r.str("cob_codigo").trimmed(), r.str("cob_nombre").trimmed(),
                  r.integer("cxc_dia_pago"), r.str("pro_codigo").trimmed(),
                  r.str("pro_descripcion").trimmed(), r.str("sec_codigo").trimmed(),
                  r.str("sec_descripcion").trimmed(),
                  QString(r.str("clt_codigo").trimmed() + " " + NombreClienteCobros(r)),
                  r.str("clt_telefono").trimmed(), r.str("clt_direccion").trimmed(), sector,
                  r.str("clt_descripcion").trimmed(), r.integer("cxc_codigo"), l.vence, l.valor,
                  l.pagares, l.total});
    }
    EncabezadoReporte e = encabezado("Antiguedad de Saldos");
    e.lineas << direccion;
    QString sub;
    // Without a start date the line begins with "Hasta el"; the trim below removes the two spaces
    // that otherwise separate it from the first half.
    if (k.desde.isValid()) sub = "Desde el : " + editcxc_fechad->text().trimmed();
    sub += "  Hasta el : " + editcxc_fecha_corte->text().trimmed();
    e.lineas << sub.trimmed();
    // The widths add up to 298 mm, within the 317.5 mm that the 13-inch landscape sheet leaves
    // between margins. The nameless 2 mm column is a gap between the value and the overdue
    // instalments.
    e.columnas = {{"CLIENTE", "cliente", 52, {}},
                  {"TELEFONO", "clt_telefono", 24, {}},
                  {"DIRECCION", "clt_direccion", 46, {}},
                  {"SECTOR", "sector", 32, {}},
                  {"DESCRIPCION", "clt_descripcion", 28, {}},
                  {"FACTURA", "cxc_codigo", 20, {}},
                  {"VENCE", "vence", 20, {}},
                  {"VALOR", "valor", 20, "###,##0.00"},
                  {"", {}, 2, {}},
                  {"PAG. VENCIDOS", "pagares", 28, {}},
                  {"VALOR TOTAL", "total", 26, "#,###,##0.00"}};
    auto rep = HojaCobros(porSector_ ? "rptRelacionCobradoresSector" : "rptRelacionCobradores", e,
                          PapelCobros::OficioTrece);
    report::Report* rp = rep.get();
    rep->setData(d);
    report::Group& cob = rep->addGroup("grpCobrador", "cob_codigo");
    RotuloCobros(cob.header(), "Cobrador: ", 0, 0.5, 22, true);
    CampoCobros(cob.header(), "cob_nombre", 22, 0.5, 90).bold();
    report::Group& dia = rep->addGroup("grpDia", "cxc_dia_pago");
    // The payment day is joined to the collector so that day 15 at the end of one collector and
    // day 15 at the start of the next give two totals.
    dia.setKey([rp] { return QVariant(rp->str("cob_codigo") + '\x1f' + rp->str("cxc_dia_pago")); });
    // The day has no heading of its own; the group exists for the total in its footer.
    dia.header().setHeight(0);
    if (porSector_) {
        // Unticking the box hides the headings of both levels but still adds the groups, so the
        // order of the lines and the other groups are unaffected.
        const bool grupos = cbgrupos->isChecked();
        report::Group& pro = rep->addGroup("grpProvincia", "pro_codigo");
        // The key repeats the outer levels, so the heading is printed again when the same province
        // follows under another day or collector. Otherwise its lines would seem to belong to the
        // previous heading.
        pro.setKey([rp] {
            return QVariant(rp->str("cob_codigo") + '\x1f' + rp->str("cxc_dia_pago") + '\x1f' +
                            rp->str("pro_codigo"));
        });
        RotuloCobros(pro.header(), "Pueblo:", 4, 0.5, 18, true);
        CampoCobros(pro.header(), "pro_descripcion", 22, 0.5, 90).bold();
        pro.header().setVisible(grupos);
        pro.footer().setHeight(0);
        report::Group& sec = rep->addGroup("grpSector", "sec_codigo");
        // Takes the province as well, since a sector code by itself would not break between two
        // provinces that use the same one.
        sec.setKey([rp] {
            return QVariant(rp->str("cob_codigo") + '\x1f' + rp->str("cxc_dia_pago") + '\x1f' +
                            rp->str("pro_codigo") + '\x1f' + rp->str("sec_codigo"));
        });
        RotuloCobros(sec.header(), "Sector:", 8, 0.5, 18, true);
        CampoCobros(sec.header(), "sec_descripcion", 26, 0.5, 90).bold();
        sec.header().setVisible(grupos);
        // Province and sector carry headings and no totals, so their footers take no height.
        sec.footer().setHeight(0);
    }
    const struct {
        report::Band* banda;
        const char* rotulo;
        const char* campo;
        QString grupo;
    } pies[] = {{&dia.footer(), "TOTAL DEL DIA: ", "cxc_dia_pago", "grpDia"},
                {&cob.footer(), "TOTAL DEL COBRADOR: ", "cob_codigo", "grpCobrador"}};
    for (const auto& p : pies) {
        RotuloCobros(*p.banda, p.rotulo, 0, 0.5, 45, true);
        CampoCobros(*p.banda, p.campo, 45, 0.5, 20).bold();
        SumaCobros(*p.banda, e.columnas, "total", "#,###,##0.00", p.grupo);
        RotuloCobros(*p.banda, "CLIENTES ", 80, 0.5, 22, true);
        // The count is built by hand because SumaCobros makes sums. It needs its own reset to
        // restart with the group, and the group in its name keeps the two footers' counts apart.
        p.banda->calc(report::CalcKind::Count, "cxc_codigo", "calcClientes" + p.grupo)
            .setReset(report::ResetOn::Group, p.grupo)
            .setFormat("###,###,###")
            .at(102, 0.5)
            .size(22, kFilaCobros)
            .bold();
    }
    RotuloCobros(rep->summary(), "TOTAL POR COBRAR: ", 0, 0.5, 45, true);
    SumaCobros(rep->summary(), e.columnas, "total", "#,###,##0.00", {});
    ArmarColumnas(rep->detail(), e.columnas);
    rep->detail().element("dbtvence")->setFormat("dd-mm-yyyy");
    return rep;
}

// ------------------------------------------------------------------ officers' commission

TFRepComisionOficial::TFRepComisionOficial(QWidget* parent)
    : TFRepCriteriosCxc("FRepComisionOficial", "Reporte de Comisión por Oficiales", true, parent)
{
    documentos();
    editcob_codigo = codigoCriterio("Cobrador", "editcob_codigo", editcobrador, "editcobrador",
                                    [](const QString& c) { return BuscarCobrador(c); });
    editofc_codigo = codigoCriterio("Oficial", "editofc_codigo", editoficial, "editoficial",
                                    [](const QString& c) { return BuscarOficialCobro(c); });
    cbItbis = casilla("Incluir Itbis", "cbItbis", false);
    // Called after the controls are created because it fills them. Being called from the
    // constructor, it runs this class's version even for an object of a derived class.
    valoresIniciales();
    resize(600, 380);
}

void TFRepComisionOficial::valoresIniciales()
{
    fechasHoy();
}

std::unique_ptr<report::Report> TFRepComisionOficial::generarReporte()
{
    FiltroComisionOficial k;
    k.ofc_codigo = editofc_codigo->text().trimmed();
    // The officer is mandatory: the focus goes to the field and the report stops before the
    // remaining criteria are read.
    if (k.ofc_codigo.isEmpty()) {
        editofc_codigo->setFocus();
        throw Rechazo(kCobrosFaltaOficial);
    }
    const CriterioDocumentosCxc doc = criterioDocumentos();
    k.tdo_codigo = doc.tdo_codigo;
    k.numeroDesde = doc.numeroDesde;
    k.numeroHasta = doc.numeroHasta;
    k.desde = doc.fechaDesde;
    k.hasta = doc.fechaHasta;
    k.cob_codigo = editcob_codigo->text().trimmed();
    const bool itbis = cbItbis->isChecked();
    report::Data d({"cxc_referencia", "cxc_fecha", "tdo_codigo", "cxc_codigo", "clt_codigo",
                    "clt_nombre", "cxc_monto_original", "itbis", "neto", "comision_cobrador"});
    // Customer names are kept by code, so a customer with twenty receipts is searched once. A
    // blank code is stored with a blank name, without a search.
    QHash<QString, QString> nombres;
    QStringList localidad;  // the first row's location: description, telephone and fax
    const qsizetype leidas = LeerComisionOficial(Conexion(), k, [&](const db::Cursor& r) {
        // The test is on the list and not on its texts: after the first row it has three entries,
        // even if they are blank, so later rows do not replace them.
        if (localidad.isEmpty())
            localidad = {r.str("loc_descripcion").trimmed(), r.str("loc_telefono").trimmed(),
                         r.str("loc_fax").trimmed()};
        const QString clt = r.str("clt_codigo").trimmed();
        if (!nombres.contains(clt)) nombres.insert(clt, clt.isEmpty() ? QString() : BuscarCliente(clt));
        const double monto = r.dbl("cxc_monto_original");
        // The ITBIS the amount holds, only where the location issues fiscal receipts.
        const double impuesto =
            itbis && r.str("loc_ind_ncf").trimmed() == "S" ? ItbisRecibo(monto, gr_cia_itbis) : 0;
        d.addRow({r.str("cxc_referencia").trimmed(), r.date("cxc_fecha"),
                  r.str("tdo_codigo").trimmed(), r.integer("cxc_codigo"), clt, nombres.value(clt),
                  monto, impuesto, monto - impuesto, r.dbl("comision_cobrador")});
    });
    if (leidas == 0) throw Rechazo(kCobrosSinRegistros);
    EncabezadoReporte e = encabezado("Comisión por Oficiales");
    // The three entries exist here because a read without rows has already thrown.
    e.lineas << localidad[0] << "Telefono: " + localidad[1] + "    Fax: " + localidad[2];
    // An empty period adds no line, which avoids a blank row in the heading.
    const QString periodoTexto = periodo(" : ");
    if (!periodoTexto.isEmpty()) e.lineas << periodoTexto;
    e.lineas << "Oficial: " + k.ofc_codigo + " " + editoficial->text().trimmed();
    e.columnas = {{"Cobrador", "cxc_referencia", 18, {}},
                  {"Fecha", "cxc_fecha", 18, {}},
                  {"Tipo", "tdo_codigo", 10, {}},
                  {"Numero", "cxc_codigo", 15, {}},
                  {"Cliente", "clt_codigo", 18, {}},
                  {"Nombre", "clt_nombre", 34, {}},
                  {"Monto Recibo", "cxc_monto_original", 22, "#,###,##0.00"},
                  {"Itbis", "itbis", 18, "###,##0.00"},
                  {"Neto", "neto", 20, "###,##0.00"},
                  {"Comisión", "comision_cobrador", 20, "#,###,##0.00"}};
    auto rep = HojaCobros("rptComisionOficial", e, PapelCobros::Carta);
    rep->setData(d);
    ArmarColumnas(rep->detail(), e.columnas);
    rep->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
    RotuloCobros(rep->summary(), "TOTALES:", 0, 0.5, 30, true);
    SumaCobros(rep->summary(), e.columnas, "cxc_monto_original", "#,###,##0.00", {});
    SumaCobros(rep->summary(), e.columnas, "neto", "###,##0.00", {});
    SumaCobros(rep->summary(), e.columnas, "comision_cobrador", "#,###,##0.00", {});
    return rep;
}

// ------------------------------------------------------------------ credit portfolio

TfReporteCarteraCredito::TfReporteCarteraCredito(QWidget* parent)
    : TFRepCriteriosCxc("fReporteCarteraCredito", "Cartera de Crédito", false, parent)
{
    editcxc_fecha_corte = campos().date("Fecha", "editcxc_fecha_corte");
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 50);
    mmoCobrador = campos().memo("Cobrador", "mmoCobrador", 50);
    editstc_codigo = codigoCriterio("Status", "editstc_codigo", editstatus, "editstatus",
                                    [](const QString& c) { return BuscarStatusCliente(c); });
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                    [](const QString& c) { return BuscarMoneda(c); });
    editcgr_codigo = codigoCriterio("Grupo", "editcgr_codigo", editgrupo, "editgrupo",
                                    [](const QString& c) { return BuscarGrupoCliente(c); });
    opciones("rgTipo", "Tipo Reporte", {"Resumido", "Detallado"}, 0);
    opciones("rgGrupo", "Agrupado por", {"Localidad", "Cobrador"}, 0);
    resize(600, 480);
}

// Empties the locations and collectors, so the next run is not limited by them, and sets the date
// to today. Status, currency and group keep their values.
void TfReporteCarteraCredito::btnLimpiarClick()
{
    mmoLocalidad->clear();
    mmoCobrador->clear();
    editcxc_fecha_corte->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TfReporteCarteraCredito::generarReporte()
{
    FiltroCarteraCobros k;
    k.corte = fechaRequerida(editcxc_fecha_corte, "Fecha", kCobrosFaltaCorte);
    k.localidades = mmoLocalidad->toPlainText();
    k.cobradores = mmoCobrador->toPlainText();
    k.stc_codigo = editstc_codigo->text();
    k.mon_codigo = editmon_codigo->text();
    k.cgr_codigo = editcgr_codigo->text();
    const bool porCobrador = opcion("rgGrupo") == 1;
    const bool detallado = opcion("rgTipo") == 1;
    // One of two fixed column names. It serves both in the sort text given to the read and as the
    // field that identifies the group in each row, so the rows arrive already gathered by it.
    const QString grupo = porCobrador ? "cob_codigo" : "loc_codigo";

    // One line per customer of each group: the six sums, whether it owes in each column, the
    // balance and the latest payment.
    struct Linea {
        QString grupo, descripcion, clt, nombre;
        // The braces zero the arrays, which is needed because the callback adds to them.
        std::array<double, 6> tramos{};
        // Holds 0 or 1, so adding it up over the lines gives the number of customers that owe in a
        // column.
        std::array<int, 6> hay{};
        double balance = 0;
        QDate ultimoPago;
    };
    QList<Linea> lineas;
    QHash<QString, std::array<double, 7>> totales;  // per group: six columns and the balance
    std::array<double, 7> general{};
    // The code comes after the names in the sort so that two customers with the same name do not
    // interleave. The callback depends on this: it compares with the last line alone, and
    // scattered rows of one customer would give several lines.
    const qsizetype leidas = LeerCarteraCredito(
        Conexion(), k,
        "cxc.cia_codigo, cxc." + grupo + ", cxc.clt_nombres, cxc.clt_apellidos, cxc.clt_codigo",
        [&](const db::Cursor& r) {
            const QString g = r.str(grupo).trimmed();
            const QString clt = r.str("clt_codigo").trimmed();
            if (lineas.isEmpty() || lineas.last().grupo != g || lineas.last().clt != clt) {
                Linea l;
                l.grupo = g;
                l.descripcion = porCobrador ? r.str("cob_nombre").trimmed()
                                            : r.str("loc_descripcion").trimmed();
                l.clt = clt;
                l.nombre = r.str("clt_nombre_completo").trimmed();
                lineas << l;
            }
            // Taken after the possible append, since adding to the list can move its elements and
            // leave an earlier reference dangling.
            Linea& l = lineas.last();
            const double balance = r.dbl("cxc_balance");
            const std::array<double, 6> t =
                TramosCobros(k.corte, r.date("cxc_fecha_vence"), balance);
            // A group seen for the first time is inserted with its seven sums at zero.
            std::array<double, 7>& tg = totales[g];
            for (int i = 0; i < 6; ++i) {
                l.tramos[i] += t[i];
                tg[i] += t[i];
                general[i] += t[i];
            }
            // Assigned and not added: three instalments in the 31-60 column count the customer
            // once there. A customer that owes in two columns is counted in both, so the counts
            // across a row can exceed the number of customers.
            l.hay[ColumnaAntiguedad(k.corte, r.date("cxc_fecha_vence"))] = 1;
            l.balance += balance;
            tg[6] += balance;
            general[6] += balance;
            const QDate pago = r.date("cxc_fecha_ultimo_pago");
            // Keeps the latest valid date; the first valid one replaces the empty value, and rows
            // without a payment leave it unchanged.
            if (pago.isValid() && (!l.ultimoPago.isValid() || pago > l.ultimoPago))
                l.ultimoPago = pago;
        });
    if (leidas == 0) throw Rechazo(kCobrosSinRegistros1);
    QStringList columnas = {"grupo", "descripcion", "clt_codigo", "nombre_completo"};
    // Each age column brings four names: its sum, the 0 or 1 flag, the share in the group and the
    // share in the whole. The values are added below in the same order.
    for (const QString& t : kTramosCobros) columnas << t << "c" + t << "pg" + t << "pt" + t;
    columnas << "cxc_balance" << "ult_pago";
    report::Data d(columnas);
    // A second pass, because the shares need totals that are known once the last row has been
    // read.
    for (const Linea& l : lineas) {
        QVariantList v = {l.grupo, l.descripcion, l.clt, l.nombre};
        const std::array<double, 7>& tg = totales.value(l.grupo);
        for (int i = 0; i < 6; ++i)
            v << l.tramos[i] << l.hay[i] << PorcentajeCobros(tg[i], tg[6])
              << PorcentajeCobros(general[i], general[6]);
        // A customer without payments gets a null value, which prints as an empty cell.
        v << l.balance << (l.ultimoPago.isValid() ? QVariant(l.ultimoPago) : QVariant());
        d.addRow(v);
    }

    EncabezadoReporte e = encabezado(porCobrador ? "Cartera de Créditos por Cobrador(es)"
                                                 : "Cartera de Créditos por Localidad(es)");
    e.lineas << "Fecha Corte: " + k.corte.toString("dd/MM/yyyy");
    e.columnas = {{"CODIGO", "clt_codigo", 22, {}},
                  {"NOMBRE DEL CLIENTE", "nombre_completo", 54, {}},
                  {"FECHA ULT. P", "ult_pago", 24, {}}};
    for (int i = 0; i < 6; ++i)
        e.columnas.append({kTitulosTramosCobros[i], kTramosCobros[i], 21, kMontoCobros});
    e.columnas.append({"Balance", "cxc_balance", 24, kMontoCobros});
    auto rep = HojaCobros("rptCarteraCredito", e, PapelCobros::CartaApaisada);
    rep->setData(d);
    // The heading of the last payment is the third column, counted from zero. It is hidden in the
    // summary because the detail band is the one that prints that date.
    if (!detallado) rep->pageHeader().element("lblColumna2")->setVisible(false);
    report::Group& g = rep->addGroup("grpGrupo", "grupo");
    CampoCobros(g.header(), "descripcion", 0, 0.5, 120).bold();
    // The summary does without this heading because the group's footer repeats the description
    // next to the total.
    g.header().setVisible(detallado);
    // Second and third rows of the footers: a row starts one kFilaCobros plus 0.5 mm below the
    // previous one, the first being at 0.5.
    const double y2 = kFilaCobros + 1, y3 = 2 * kFilaCobros + 1.5;
    // Group and grand total share one layout. The prefix selects the shares they print: "pg"
    // fields are relative to the group and "pt" fields to the whole report.
    const struct {
        report::Band* banda;
        QString grupo;
        const char* prefijo;
        const char* rotulo;
    } pies[] = {{&g.footer(), "grpGrupo", "pg", "TOTAL:"}, {&rep->summary(), {}, "pt", "TOTAL GENERAL:"}};
    for (const auto& p : pies) {
        // Sums, then the customers per column, then the percentages, in reading order.
        RotuloCobros(*p.banda, p.rotulo, 0, 0.5, 32, true);
        if (!p.grupo.isEmpty()) CampoCobros(*p.banda, "descripcion", 32, 0.5, 68).bold();
        for (const QString& t : kTramosCobros)
            SumaCobros(*p.banda, e.columnas, t, kMontoCobros, p.grupo);
        SumaCobros(*p.banda, e.columnas, "cxc_balance", kMontoCobros, p.grupo);
        RotuloCobros(*p.banda, "Clientes:", 60, y2, 30, true);
        for (const QString& t : kTramosCobros) {
            // SumaCobros cannot place this one, because the flag is not among the printed columns;
            // the position is taken from the age column it belongs to. The label on the same row
            // has already made the band high enough.
            report::Element& n = p.banda->calc(report::CalcKind::Sum, "c" + t,
                                               "calcClientes" + t + p.grupo);
            n.at(PosicionColumna(e.columnas, t), y2).size(21, kFilaCobros).setFormat("#,0").alignRight();
            if (!p.grupo.isEmpty()) n.setReset(report::ResetOn::Group, p.grupo);
        }
        RotuloCobros(*p.banda, "Porcentaje:", 60, y3, 30, true);
        for (const QString& t : kTramosCobros) {
            // The figure takes 18 mm and the sign 3, which together fill the 21 mm of an age
            // column.
            CampoCobros(*p.banda, QString(p.prefijo) + t, PosicionColumna(e.columnas, t), y3, 18,
                        "#,0");
            RotuloCobros(*p.banda, "%", PosicionColumna(e.columnas, t) + 18, y3, 3, false);
        }
        // The balance is the base of the percentages, so its own share is a fixed text.
        RotuloCobros(*p.banda, "100%", PosicionColumna(e.columnas, "cxc_balance"), y3, 24, false)
            .alignRight();
    }
    ArmarColumnas(rep->detail(), e.columnas);
    rep->detail().element("dbtult_pago")->setFormat("dd/mm/yyyy");
    rep->detail().setVisible(detallado);
    return rep;
}

// ------------------------------------------------------------------ aging across companies

TFRepAntiguedadSaldosMultiCompanias::TFRepAntiguedadSaldosMultiCompanias(QWidget* parent)
    : TFRepCriteriosCxc("FRepAntiguedadSaldosMultiCompanias",
                        "Antiguedad de Saldo Cuentas por Cobrar", false, parent)
{
    editcxc_fecha_corte = campos().date("Fecha", "editcxc_fecha_corte");
    editcia_codigo = codigoCriterio("Compañía", "editcia_codigo");
    editcompania = campos().beside("editcompania", {.readOnly = true, .width = 260});
    // The company has its own exit handler because its search also checks that the user may
    // consult it.
    ui::onExit(editcia_codigo, [this] { CompaniaCobrosExit(editcia_codigo, editcompania, true); });
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 50);
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editstc_codigo = codigoCriterio("Status", "editstc_codigo", editstatus, "editstatus",
                                    [](const QString& c) { return BuscarStatusCliente(c); });
    editcob_codigo = codigoCriterio("Cobrador", "editcob_codigo", editcobrador, "editcobrador",
                                    [](const QString& c) { return BuscarCobrador(c); });
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                    [](const QString& c) { return BuscarMoneda(c); });
    editcgr_codigo = codigoCriterio("Grupo", "editcgr_codigo", editgrupo, "editgrupo",
                                    [](const QString& c) { return BuscarGrupoCliente(c); });
    opciones("rgTipo", "Tipo Reporte", {"Resumido", "Detallado"}, 0);
    opciones("rgOrden", "Ordenado por", {"Código", "Nombre"}, 1);
    opciones("rgFecha", "Fecha", {"Fecha", "Vence"}, 1);
    // Activation happens each time the user returns to the window, so the server's date is put in
    // just when the field is blank and a date already typed is kept.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (editcxc_fecha_corte->isBlank()) editcxc_fecha_corte->setText(ObtenerFechaServidor());
    });
    resize(600, 540);
}

void TFRepAntiguedadSaldosMultiCompanias::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
    editclt_codigo->clear();
    editcliente->clear();
}

std::unique_ptr<report::Report> TFRepAntiguedadSaldosMultiCompanias::generarReporte()
{
    // Emptied at the start and set again after the workbook has been written, so a run that fails
    // does not leave the name of an earlier file as its result.
    archivo_.clear();
    FiltroCarteraCobros k;
    k.corte = fechaRequerida(editcxc_fecha_corte, "Fecha", kCobrosFaltaCorte);
    k.variasCompanias = true;
    k.cia_codigo = editcia_codigo->text();
    k.localidades = mmoLocalidad->toPlainText();
    k.clt_codigo = editclt_codigo->text();
    k.stc_codigo = editstc_codigo->text();
    k.cob_codigo = editcob_codigo->text();
    k.mon_codigo = editmon_codigo->text();
    k.cgr_codigo = editcgr_codigo->text();
    k.porVence = opcion("rgFecha") != 0;
    const bool detallado = opcion("rgTipo") == 1;
    // The chosen order, by code or by name, applies to the detail; the summary has a single order.
    // Sorting by description and then by code lists locations alphabetically and still separates
    // two that share a description.
    const QString orden =
        detallado ? QString("cxc.cia_codigo, cxc.loc_descripcion, cxc.loc_codigo, ") +
                        (opcion("rgOrden") == 0 ? "cxc.clt_codigo, "
                                                : "cxc.clt_nombres, cxc.clt_apellidos, cxc.clt_codigo, ") +
                        "cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item"
                  : QString("cxc.cia_codigo, cxc.loc_descripcion, cxc.loc_codigo, cxc.clt_codigo");
    // Unlike the other reports here, the rows are collected in a list, because the writer receives
    // them together.
    const QList<db::Row> filas = LeerCarteraCobros(Conexion(), k, orden);
    if (filas.isEmpty()) throw Rechazo(detallado ? kCobrosSinRegistros1 : kCobrosSinResumen);
    const QString salida =
        QDir(CarpetaDocumentos()).filePath(detallado ? kCobrosArchivoDetalle : kCobrosArchivoResumen);
    try {
        EscribirAntiguedadMultiCxc(filas, k, detallado, salida);
    } catch (const office::Error& e) {
        throw db::Error(e.text());
    }
    archivo_ = salida;
    return nullptr;
}

// ------------------------------------------------------------------ aging of collections

TFRepAntiguedaddeloscobros::TFRepAntiguedaddeloscobros(QWidget* parent)
    : TFRepCriteriosCxc("FRepAntiguedaddeloscobros", "Antiguedad de los cobros", false, parent)
{
    editcxc_fechad = campos().date("Desde Fecha", "editcxc_fechad");
    editcxc_fechah = campos().date("Hasta Fecha", "editcxc_fechah");
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 50);
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", edittdo_descripcion,
                                    "editDocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editcob_codigo = codigoCriterio("Cobrador", "editcob_codigo", editcobrador, "editcobrador",
                                    [](const QString& c) { return BuscarCobrador(c); });
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                    [](const QString& c) { return BuscarMoneda(c); });
    editcgr_codigo = codigoCriterio("Grupo", "editcgr_codigo", editgrupo, "editgrupo",
                                    [](const QString& c) { return BuscarGrupoCliente(c); });
    cbGestion = casilla("Evaluar Gestión", "cbGestion", false);
    editusr_codigo = campos().edit("Gestor", "editusr_codigo", {.upper = true, .width = 120});
    opciones("rgtipo", "Tipo", {"Resumido", "Detallado"}, 0);
    resize(600, 500);
}

std::unique_ptr<report::Report> TFRepAntiguedaddeloscobros::generarReporte()
{
    FiltroAntiguedadCobros k;
    // Both dates are read as optional criteria, unlike the mandatory cut-off date of the aging
    // reports above.
    k.desde = fechaCriterio(editcxc_fechad, "Desde Fecha");
    k.hasta = fechaCriterio(editcxc_fechah, "Hasta Fecha");
    k.localidades = mmoLocalidad->toPlainText();
    k.tdo_codigo = edittdo_codigo->text();
    k.cob_codigo = editcob_codigo->text();
    k.mon_codigo = editmon_codigo->text();
    k.cgr_codigo = editcgr_codigo->text();
    k.evaluarGestion = cbGestion->isChecked();
    k.gestor = editusr_codigo->text();
    const bool detallado = opcion("rgtipo") == 1;

    // What the report was asked for, above the columns.
    QStringList memo;
    // The memo is split into its codes so that each one is printed with its description. With no
    // codes the caption is left out as well.
    const QStringList locs = CodigosPorLinea(k.localidades);
    if (!locs.isEmpty()) {
        memo << "Localidades:";
        for (const QString& l : locs) memo << "(" + l + ") " + BuscarLocalidad(l, true);
    }
    if (!k.tdo_codigo.trimmed().isEmpty()) memo << "TIPO DOCMTO: " + k.tdo_codigo.trimmed();
    if (!k.cob_codigo.trimmed().isEmpty())
        memo << "COBRADOR: (" + k.cob_codigo.trimmed() + ") " + editcobrador->text().trimmed();
    if (!k.mon_codigo.trimmed().isEmpty()) memo << "MONEDA: " + k.mon_codigo.trimmed();

    // Each line is made as its row is read; the percentages, of the location's and the grand
    // sums, are written once every row is in.
    QHash<QString, std::array<double, 7>> porLocalidad;
    std::array<double, 7> general{};
    QList<QVariantList> lineas;
    const qsizetype leidas = LeerAntiguedadCobros(Conexion(), k, [&](const db::Cursor& r) {
        const double monto = r.dbl("dcc_monto");
        // The age is that of the debt on the day it was collected, not on a cut-off date: an
        // instalment due on 1 March and collected on 10 April is 40 days late and goes to the
        // 31-60 column.
        const std::array<double, 6> t =
            TramosCobros(r.date("cxc_fecha"), r.date("fecha_vence_pagare"), monto);
        const QString loc = r.str("loc_codigo").trimmed();
        std::array<double, 7>& tl = porLocalidad[loc];
        for (int i = 0; i < 6; ++i) {
            tl[i] += t[i];
            general[i] += t[i];
        }
        tl[6] += monto;
        general[6] += monto;
        QVariantList v = {loc, r.str("loc_descripcion").trimmed(),
                          QString(loc + '\x1f' + r.str("tdo_codigo").trimmed() + '\x1f' +
                                  QString::number(r.integer("cxc_codigo"))),
                          r.date("cxc_fecha"), r.str("tdo_codigo").trimmed(),
                          r.integer("cxc_codigo"), r.str("clt_nombre_completo").trimmed(), monto};
        // Each age column takes three places: the amount and two zeros that hold the room for the
        // percentages filled in after the read.
        for (int i = 0; i < 6; ++i) v << t[i] << 0.0 << 0.0;
        lineas << v;
    });
    if (leidas == 0) throw Rechazo(kCobrosSinRegistros1);
    constexpr int kPrimerTramo = 8;  // after the eight columns of the line
    for (QVariantList& v : lineas) {
        // The sums of the line's location, found by the code in its first value. Lines of one
        // location thus get the same percentages, which lets the footer print them as fields.
        const std::array<double, 7>& tl = porLocalidad.value(v[0].toString());
        for (int i = 0; i < 6; ++i) {
            // For the third age column (i = 2) the amount is at 8 + 6 = 14, the share in the
            // location at 15 and the share in the whole at 16. Adding a field before the age
            // columns requires changing kPrimerTramo.
            v[kPrimerTramo + 3 * i + 1] = PorcentajeCobros(tl[i], tl[6]);
            v[kPrimerTramo + 3 * i + 2] = PorcentajeCobros(general[i], general[6]);
        }
    }
    QStringList columnas = {"loc_codigo", "loc_descripcion", "recibo", "cxc_fecha", "tdo_codigo",
                            "cxc_codigo", "clt_nombre_completo", "dcc_monto"};
    // Follows the layout of the lines: amount, share in the location ("pl") and share in the whole
    // ("pt") for each age column.
    for (const QString& t : kTramosCobros) columnas << t << "pl" + t << "pt" + t;
    const report::Data d(columnas, lineas);

    EncabezadoReporte e = encabezado("Antiguedad de los Cobros");
    e.lineas << "Desde el " + editcxc_fechad->text().trimmed() + " Hasta el " +
                    editcxc_fechah->text().trimmed();
    e.lineas << memo;
    // The person is named in the heading when the box is ticked and a code was typed; either one
    // without the other adds no line.
    if (k.evaluarGestion && !k.gestor.trimmed().isEmpty())
        e.lineas << "Gestión de " + k.gestor.trimmed();
    e.columnas = {{"FECHA", "cxc_fecha", 18, {}},
                  {"NUMERO", "cxc_codigo", 22, {}},
                  {"CLIENTE", "clt_nombre_completo", 56, {}}};
    const QStringList titulos = {"AL DIA", "01-30 DIAS", "31-60 DIAS", "61-90 DIAS",
                                 "91-120 DIAS", "MAS 120 DIAS"};
    for (int i = 0; i < 6; ++i) e.columnas.append({titulos[i], kTramosCobros[i], 21, kMontoCobros});
    e.columnas.append({"TOTAL", "dcc_monto", 24, kMontoCobros});
    auto rep = HojaCobros("rptAntiguedadCobros", e, PapelCobros::CartaApaisada);
    rep->setData(d);
    report::Group& loc = rep->addGroup("grpLocalidad", "loc_codigo");
    RotuloCobros(loc.header(), "(", 0, 0.5, 3, true);
    CampoCobros(loc.header(), "loc_codigo", 3, 0.5, 12).bold();
    RotuloCobros(loc.header(), ")", 15, 0.5, 3, true);
    CampoCobros(loc.header(), "loc_descripcion", 19, 0.5, 100).bold();
    // One receipt can cover several instalments. Grouping by it prints a single line, with the
    // amounts of its instalments spread over the age columns.
    report::Group& rec = rep->addGroup("grpRecibo", "recibo");
    rec.header().setHeight(0);
    // The line is placed in the footer because the receipt's sums are complete there and not in
    // its header.
    report::Band& pr = rec.footer();
    // The format is set on the element and not passed as an argument, which would align the date
    // to the right.
    CampoCobros(pr, "cxc_fecha", 0, 0.5, 18).setFormat("dd/mm/yyyy");
    CampoCobros(pr, "tdo_codigo", 19, 0.5, 8);
    CampoCobros(pr, "cxc_codigo", 27, 0.5, 14);
    CampoCobros(pr, "clt_nombre_completo", PosicionColumna(e.columnas, "clt_nombre_completo"), 0.5,
                56);
    for (const QString& t : kTramosCobros) SumaCobros(pr, e.columnas, t, kMontoCobros, "grpRecibo");
    SumaCobros(pr, e.columnas, "dcc_monto", kMontoCobros, "grpRecibo");
    // The summary drops the receipt lines and keeps the totals by location and the grand total.
    pr.setVisible(detallado);
    const double y2 = kFilaCobros + 1;
    const struct {
        report::Band* banda;
        QString grupo;
        // "pl" prints the shares within the location and "pt" those within the whole report, both
        // under the sums of the same footer.
        const char* prefijo;
    } pies[] = {{&loc.footer(), "grpLocalidad", "pl"}, {&rep->summary(), {}, "pt"}};
    for (const auto& p : pies) {
        RotuloCobros(*p.banda, p.grupo.isEmpty() ? "TOTAL GENERAL:" : "TOTAL LOCALIDAD:", 0, 0.5,
                     40, true);
        for (const QString& t : kTramosCobros) {
            SumaCobros(*p.banda, e.columnas, t, kMontoCobros, p.grupo);
            CampoCobros(*p.banda, QString(p.prefijo) + t, PosicionColumna(e.columnas, t), y2, 18,
                        "#,0.00");
            RotuloCobros(*p.banda, "%", PosicionColumna(e.columnas, t) + 18, y2, 3, false);
        }
        SumaCobros(*p.banda, e.columnas, "dcc_monto", kMontoCobros, p.grupo);
        RotuloCobros(*p.banda, "100.00%", PosicionColumna(e.columnas, "dcc_monto"), y2, 24, false)
            .alignRight();
    }
    // The rows feed the sums but are not printed one by one, in either type of report, since the
    // receipt's footer takes the place of the detail line.
    rep->detail().setHeight(0);
    rep->detail().setVisible(false);
    return rep;
}
