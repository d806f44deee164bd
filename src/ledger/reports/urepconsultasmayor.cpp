/*
 * Prints four accounting reports: journal review, account movements, general ledger and trial
 * balance. Each form builds its criteria fields in the constructor, and its generarReporte turns
 * them into a filter, reads the rows, describes the heading and columns in an EncabezadoReporte
 * and lays the bands out from that. The column list is the shared thread: headings, detail fields
 * and totals find their place in it by field name. The first three run a query and group its rows
 * in the report, while the trial balance reads a list of balances and fills its own data table.
 */
#include "ledger/reports/urepconsultasmayor.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "ledger/consultasmayor.h"
#include "ledger/estadosfinancieros.h"
#include "ledger/reports/urepestadosfinancieros.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/report/format.h"

namespace {

// Height of one text row. The band heights are chosen around it: two rows at 1.5 and 6.5 end at
// 11, inside a summary band of 13.
constexpr double kAlto = 4.5;

// A typed date bound: blank is none; a text that is no date stops the print.
QDate fechaValida(const ui::DateEdit* e)
{
    // The invalid QDate returned for a blank field means no bound; callers test isValid() to tell
    // whether a limit was typed.
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) throw db::Error(kFechaNoValidaConsulta);
    return d;
}


void rotuloPagina(report::Report& r)
{
    // The label is looked up by name, and a page header without it is left alone.
    if (report::Element* e = r.pageHeader().element("lblPagina")) e->setText("Pag:");
}

// An amount under its column on a band, fixed when the report is laid out.
report::Element& monto(report::Band& b, const QList<ColumnaReporte>& columnas,
                       const QString& columna, double y, double valor, const QString& nombre)
{
    // Position and width come from the column list, so a total follows its column when widths
    // change. The value is turned into text here, and the element is returned so that callers can
    // chain setVisible.
    return b.label(FormatearNumero(valor, report::kMascaraMonto), nombre)
        .at(PosicionColumna(columnas, columna), y)
        .size(AnchoColumna(columnas, columna), kAlto)
        .alignRight()
        .bold();
}

// A sum of a data column under its column.
report::Element& suma(report::Band& b, const QList<ColumnaReporte>& columnas,
                      const QString& columna, const QString& campo, double y,
                      const QString& nombre, const QString& grupo = {})
{
    report::Element& e = b.calc(report::CalcKind::Sum, campo, nombre);
    e.at(PosicionColumna(columnas, columna), y)
        .size(AnchoColumna(columnas, columna), kAlto)
        .setFormat(report::kMascaraMonto)
        .alignRight()
        .bold();
    // With a group the sum starts again at each group; without one it runs over the whole report,
    // as the summary bands need.
    if (!grupo.isEmpty()) e.setReset(report::ResetOn::Group, grupo);
    return e;
}

// The company's name, address and telephone, from the first row.
EncabezadoReporte encabezadoCompania(const report::Data& filas, const QString& titulo)
{
    EncabezadoReporte e;
    // Just the first row is read, so the heading assumes that all the rows belong to one company.
    e.compania = filas.value(0, "cia_descripcion").toString().trimmed();
    e.titulo = titulo;
    e.lineas = {filas.value(0, "cia_direccion").toString().trimmed(),
                "Telefono: " + filas.value(0, "cia_telefono").toString().trimmed()};
    return e;
}

// The period, year, dates and level fields the ledger and the trial balance share.
void criteriosPeriodo(ui::Fields& f, QLineEdit*& ano, QLineEdit*& periodo, QLineEdit*& inicio,
                      QLineEdit*& fin)
{
    ano = f.edit("Año", "editpfi_ano", {.width = 60, .maxLength = 4});
    periodo = f.edit("Periodo", "editdpf_codigo", {.width = 40, .maxLength = 2});
    inicio = f.edit("Fecha Inicio", "editfechainicio", {.readOnly = true, .width = 90});
    fin = f.edit("Fecha Fin", "editfechafin", {.readOnly = true, .width = 90});
    // The lambdas copy the four pointers as they stand now, so the handlers must be attached after
    // all four fields have been created; attached earlier they would hold on to the old values.
    // Leaving either field refreshes both dates, which the user cannot type.
    ui::onExit(ano, [=] { LlenarFechasPeriodo(ano, periodo, inicio, fin); });
    ui::onExit(periodo, [=] { LlenarFechasPeriodo(ano, periodo, inicio, fin); });
}

// Fixes the second argument, so that the lookup fits the one-argument form codigoCriterio takes.
QString buscarLocalidad(const QString& c)
{
    return BuscarLocalidad(c, true);
}

}  // namespace

// ---------------------------------------------------------------- journal review

TFProRevisarEntradasDiario::TFProRevisarEntradasDiario(QWidget* parent)
    : TFRepCriterios("FProRevisarEntradasDiario", "Revisar Entradas deDiario", parent)
{
    editCdi_codigo = codigoCriterio("Código Diario", "editCdi_codigo", editCodigodiario,
                                    "editCodigodiario",
                                    [](const QString& c) { return BuscarCodigoDiario(c, true); });
    campos().label("Número de Entrada");
    editDig_codigod = campos().edit("Desde", "editDig_codigod", {.width = 80});
    editdig_codigoh = campos().edit("Hasta", "editdig_codigoh", {.width = 80});
    campos().label("Fecha de Entrada");
    editDig_fechad = campos().date("Desde", "editDig_fechad");
    editdig_fechah = campos().date("Hasta", "editdig_fechah");
    editloc_codigo = codigoCriterio("Localidad", "editloc_codigo", editLocalidad, "editLocalidad",
                                    buscarLocalidad);
    editdiv_codigo = codigoCriterio("División", "editdiv_codigo", editdivision, "editdivision",
                                    [](const QString& c) { return BuscarDivision(c); });
    editglo_codigo = codigoCriterio("Grupo Localidad", "editglo_codigo", editgrupolocalidad,
                                    "editgrupolocalidad",
                                    [](const QString& c) { return BuscarGrupoLocalidad(c); });
    editcat_codigo = codigoCriterio("Cuenta", "editcat_codigo", editcuenta, "editcuenta",
                                    [](const QString& c) { return BuscarCuentaContable(c); }, 120);
    // The order of the options matters: generarReporte passes the position of the state straight
    // to the query and reads position 1 of the report type as the detailed form.
    opciones("rgEstado", "Estado", {"Pendientes", "Mayorizadas", "Nulas", "Todas"}, 3);
    opciones("rgTipoReporte", "Tipo Reporte", {"Resumido", "Detallado"}, 0);
    resize(560, 420);
}

void TFProRevisarEntradasDiario::btnLimpiarClick()
{
    // The base clears first, so the focus set afterwards is the one that stays.
    TFRepCriterios::btnLimpiarClick();
    editCdi_codigo->setFocus();
}

// Both forms use the same rows and the same layout; the choice between summary and detail just
// switches bands and fields on or off. A new element therefore needs a decision on which of the
// two forms shows it.
std::unique_ptr<report::Report> TFProRevisarEntradasDiario::generarReporte()
{
    CriterioEntradas k;
    k.cdi_codigo = editCdi_codigo->text();
    k.numeroDesde = editDig_codigod->text();
    k.numeroHasta = editdig_codigoh->text();
    k.fechaDesde = fechaValida(editDig_fechad);
    k.fechaHasta = fechaValida(editdig_fechah);
    k.loc_codigo = editloc_codigo->text();
    k.div_codigo = editdiv_codigo->text();
    k.glo_codigo = editglo_codigo->text();
    k.cat_codigo = editcat_codigo->text();
    k.estado = opcion("rgEstado");
    auto q = ConsultaRevisionEntradas(Conexion(), k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosConsulta);
    const bool detallado = opcion("rgTipoReporte") == 1;

    EncabezadoReporte e = encabezadoCompania(filas, "Revision de Entradas de Diario");
    // Each typed limit adds its own part, so a start alone prints just "Desde el :" and its date.
    // With neither, the line is still added, but empty.
    QString rango;
    if (k.fechaDesde.isValid()) rango += "Desde el :" + editDig_fechad->text().trimmed();
    if (k.fechaHasta.isValid()) rango += "  Hasta el :" + editdig_fechah->text().trimmed();
    e.lineas << rango;
    // "Concepto" has no field behind it and prints a heading alone. The text of the concept is
    // placed by hand in the entry header, and the entry's state prints under this heading.
    e.columnas = {{"Codigo", "cat_codigo", 24, {}},
                  {"Descripcion", "cat_descripcion", 62, {}},
                  {"Centro Costo", "cco_codigo", 20, {}},
                  {"Debito", "dgd_debito", 28, report::kMascaraMonto},
                  {"Credito", "dgd_credito", 28, report::kMascaraMonto},
                  {"Concepto", "", 35, {}}};
    auto r = ListadoCarta("rptRevisionEntradas", e);
    rotuloPagina(*r);
    // The cost centre belongs to the single lines, so its heading goes when the lines are not
    // printed.
    if (report::Element* cc = r->pageHeader().element("lblColumna3")) cc->setVisible(detallado);
    const QList<ColumnaReporte>& c = e.columnas;

    // Groups are added from the outside in: location, journal, entry. The rows have to arrive
    // sorted the same way, or a group would be split and its heading repeated.
    report::Group& loc = r->addGroup("grpLocalidad", "loc_codigo");
    loc.setKeepTogether(true);
    loc.header().setHeight(6);
    loc.header().label("LOCALIDAD:", "lblLocalidad").at(0, 1).size(24, kAlto).bold();
    loc.header().field("loc_descripcion", "dbtloc_descripcion").at(25, 1).size(100, kAlto).bold();

    report::Group& diario = r->addGroup("grpDiario", "cdi_codigo");
    diario.setKeepTogether(true);
    diario.header().setHeight(5.5);
    diario.header().field("cdi_codigo", "dbtcdi_codigo").at(0, 0.5).size(24, kAlto).bold();
    diario.header().field("cdi_descripcion", "dbtcdi_descripcion").at(25, 0.5).size(90, kAlto);
    diario.footer().setHeight(6);
    // These sums add the amounts of the lines, dgd_debito and dgd_credito. The entry totals
    // further down are read from the dig_total fields instead, so the two come from different
    // data.
    suma(diario.footer(), c, "dgd_debito", "dgd_debito", 0.5, "calcDiarioDebito", "grpDiario");
    suma(diario.footer(), c, "dgd_credito", "dgd_credito", 0.5, "calcDiarioCredito", "grpDiario");

    report::Group& entrada = r->addGroup("grpEntrada", "dig_codigo");
    entrada.setKeepTogether(true);
    report::Band& h = entrada.header();
    h.setHeight(5.5);
    h.field("dig_codigo", "dbtdig_codigo").at(4, 0.5).size(20, kAlto);
    h.field("dig_fecha", "dbtdig_fecha").setFormat("dd/mm/yyyy").at(25, 0.5).size(20, kAlto);
    h.field("dig_concepto", "dbtdig_concepto").at(46, 0.5).size(60, kAlto);
    // The left edges follow the column list, but the width 28 used below repeats the one given in
    // e.columnas; change both together.
    const double xd = PosicionColumna(c, "dgd_debito");
    const double xc = PosicionColumna(c, "dgd_credito");
    // The entry's totals stand beside its heading in the summary form; in the detailed form the
    // footer shows them below the lines instead.
    h.field("dig_total_debito", "dbtdig_total_debito")
        .setFormat(report::kMascaraMonto).at(xd, 0.5).size(28, kAlto).alignRight().setVisible(!detallado);
    h.field("dig_total_credito", "dbtdig_total_credito")
        .setFormat(report::kMascaraMonto).at(xc, 0.5).size(28, kAlto).alignRight().setVisible(!detallado);
    // Starts 2 units past the right edge of the credit column, which is 28 wide.
    h.field("dig_estado", "dbtdig_estado").at(xc + 30, 0.5).size(10, kAlto);
    report::Band& pie = entrada.footer();
    // Height 0 as well as hidden, so that the summary form leaves no gap between entries.
    pie.setHeight(detallado ? 5.5 : 0);
    pie.setVisible(detallado);
    pie.field("dig_total_debito", "dbtpie_total_debito")
        .setFormat(report::kMascaraMonto).at(xd, 0.5).size(28, kAlto).alignRight().bold();
    pie.field("dig_total_credito", "dbtpie_total_credito")
        .setFormat(report::kMascaraMonto).at(xc, 0.5).size(28, kAlto).alignRight().bold();

    // The fields are always built, and the band is hidden as a whole in the summary form.
    ArmarColumnas(r->detail(), c);
    r->detail().setVisible(detallado);

    r->summary().setHeight(7);
    // Runs from the left edge of the debit column to the right edge of the credit column.
    r->summary().line(xd, 0.5, xc + 28, 0.5, "linTotal");
    suma(r->summary(), c, "dgd_debito", "dgd_debito", 1.5, "calcDebito");
    suma(r->summary(), c, "dgd_credito", "dgd_credito", 1.5, "calcCredito");
    r->setData(filas);
    return r;
}

// ---------------------------------------------------------------- account movements

TFRepMovimientosCuentas::TFRepMovimientosCuentas(QWidget* parent)
    : TFRepCriterios("FRepMovimientosCuentas", "Movimientos por Cuentas", parent)
{
    editCdi_codigo = codigoCriterio("Código Diario", "editCdi_codigo", editCodigodiario,
                                    "editCodigodiario",
                                    [](const QString& c) { return BuscarCodigoDiario(c, true); });
    campos().label("Número de Entrada");
    editDig_codigod = campos().edit("Desde", "editDig_codigod", {.width = 80});
    editdig_codigoh = campos().edit("Hasta", "editdig_codigoh", {.width = 80});
    campos().label("Fecha de Entrada");
    editDig_fechad = campos().date("Desde", "editDig_fechad");
    editdig_fechah = campos().date("Hasta", "editdig_fechah");
    editloc_codigo = codigoCriterio("Localidad", "editloc_codigo", editlocalidad, "editlocalidad",
                                    buscarLocalidad);
    edidcat_codigo = codigoCriterio("Desde Cuenta", "edidcat_codigo", 120);
    edihcat_codigo = codigoCriterio("Hasta Cuenta", "edihcat_codigo", 120);
    resize(520, 340);
}

void TFRepMovimientosCuentas::btnLimpiarClick()
{
    TFRepCriterios::btnLimpiarClick();
    edidcat_codigo->setFocus();
}

// Lists the lines by account, with the debits, credits and net of each account in the group footer
// and the overall debits and credits in the summary.
std::unique_ptr<report::Report> TFRepMovimientosCuentas::generarReporte()
{
    CriterioEntradas k;
    k.cdi_codigo = editCdi_codigo->text();
    k.numeroDesde = editDig_codigod->text();
    k.numeroHasta = editdig_codigoh->text();
    k.fechaDesde = fechaValida(editDig_fechad);
    k.fechaHasta = fechaValida(editdig_fechah);
    k.loc_codigo = editloc_codigo->text();
    k.cuentaDesde = edidcat_codigo->text();
    k.cuentaHasta = edihcat_codigo->text();
    auto q = ConsultaMovimientosCuentas(Conexion(), k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosConsulta);

    EncabezadoReporte e =
        encabezadoCompania(filas, "Reporte de Movimientos por Cuentas");
    // The heading "Codigo Diario" serves two columns, the journal code and the entry number, which
    // is why the second title is blank.
    e.columnas = {{"Fecha", "dig_fecha", 20, {}},
                  {"Codigo Diario", "cdi_codigo", 16, {}},
                  {"", "dig_codigo", 14, {}},
                  {"Concepto", "dig_concepto", 60, {}},
                  {"Centro Costo", "cco_codigo", 20, {}},
                  {"Debito", "dgd_debito", 32, report::kMascaraMonto},
                  {"Credito", "dgd_credito", 32, report::kMascaraMonto}};
    auto r = ListadoCarta("rptMovimientosCuentas", e);
    rotuloPagina(*r);
    const QList<ColumnaReporte>& c = e.columnas;
    ArmarColumnas(r->detail(), c);
    // The date format is set on the finished element, so this must come after ArmarColumnas, which
    // creates it.
    if (report::Element* f = r->detail().element("dbtdig_fecha")) f->setFormat("dd/mm/yyyy");

    report::Group& g = r->addGroup("grpCuenta", "cat_codigo");
    g.setKeepTogether(true);
    g.header().setHeight(6);
    g.header().field("cat_codigo", "dbtcat_codigo").at(0, 1).size(30, kAlto).bold();
    g.header().field("cat_descripcion", "dbtcat_descripcion").at(31, 1).size(120, kAlto).bold();
    report::Band& pie = g.footer();
    // Holds two rows: the sums at 0.5 and the account's net at 6, which ends at 10.5.
    pie.setHeight(12);
    suma(pie, c, "dgd_debito", "dgd_debito", 0.5, "calcCuentaDebito", "grpCuenta");
    suma(pie, c, "dgd_credito", "dgd_credito", 0.5, "calcCuentaCredito", "grpCuenta");
    pie.label("Balance Cuenta", "lblBalanceCuenta")
        .at(PosicionColumna(c, "cco_codigo"), 6)
        .size(30, kAlto)
        .bold();
    // A plain pointer, because the callback is held by the report itself and r is moved out to the
    // caller on return.
    report::Report* rp = r.get();
    // The net of the lines listed, not the account's ledger balance.
    suma(pie, c, "dgd_debito", "", 6, "calcBalanceCuenta", "grpCuenta")
        .setCalcValue([rp] {
            // Gives the net of one line, and the group sum adds them up: a debit of 1000 and a
            // credit of 300 on two lines give 1000 and -300, so 700. No field name is passed to
            // suma because the value comes from here.
            return rp->value("dgd_debito").toDouble() - rp->value("dgd_credito").toDouble();
        });

    r->summary().setHeight(7);
    suma(r->summary(), c, "dgd_debito", "dgd_debito", 1.5, "calcDebito");
    suma(r->summary(), c, "dgd_credito", "dgd_credito", 1.5, "calcCredito");
    r->setData(filas);
    return r;
}

// ---------------------------------------------------------------- general ledger

TFRepMayorGeneral::TFRepMayorGeneral(QWidget* parent)
    : TFRepCriterios("FRepMayorGeneral", "Mayor General", parent)
{
    criteriosPeriodo(campos(), editpfi_ano, editdpf_codigo, editfechainicio, editfechafin);
    editcat_nivel = campos().edit("Hasta Nivel", "editcat_nivel", {.width = 40, .maxLength = 2});
    editloc_codigo = codigoCriterio("División", "editloc_codigo", editLocalidad, "editLocalidad",
                                    buscarLocalidad);
    // One lookup serves both ends of the account range.
    auto cuenta = [](const QString& c) { return BuscarCuentaContable(c); };
    edidcat_codigo = codigoCriterio("Desde Cuenta", "edidcat_codigo", editdcuenta, "editdcuenta",
                                    cuenta, 120);
    edihcat_codigo = codigoCriterio("Hasta Cuenta", "edihcat_codigo", edithcuenta, "edithcuenta",
                                    cuenta, 120);
    connect(this, &ui::ChildWindow::activated, this, [this] { editpfi_ano->setFocus(); });
    resize(560, 330);
}

// Prints each account with its opening balance in the group header, its lines in the detail and
// its closing balance in the footer. The summary has two forms, with or without an account range,
// chosen by cota.
std::unique_ptr<report::Report> TFRepMayorGeneral::generarReporte()
{
    const PeriodoContable p = PeriodoRequerido(editpfi_ano, editdpf_codigo);
    CriterioMayorGeneral k;
    k.pfi_ano = p.pfi_ano;
    k.dpf_codigo = p.dpf_codigo;
    k.nivel = NivelLimite(editcat_nivel->text());
    k.loc_codigo = editloc_codigo->text().trimmed();
    k.cuentaDesde = edidcat_codigo->text();
    k.cuentaHasta = edihcat_codigo->text();
    // One end of the range is enough to switch the summary, and a field of blanks counts as empty.
    const bool cota = !k.cuentaDesde.trimmed().isEmpty() || !k.cuentaHasta.trimmed().isEmpty();
    auto q = ConsultaMayorGeneral(Conexion(), k);
    const report::Data filas = DatosReporte(*q, kSinRegistrosConsulta);

    // The totals are taken from this generation's data, so every page and print agrees.
    TotalesControl t = TotalesCuentasControl(Conexion(), k);
    double movDebito = 0, movCredito = 0;
    // The column positions are looked up once, ahead of the loop over all the rows.
    const int debito = filas.columnIndex("dgd_debito");
    const int credito = filas.columnIndex("dgd_credito");
    for (int i = 0; i < filas.rowCount(); ++i) {
        movDebito += filas.value(i, debito).toDouble();
        movCredito += filas.value(i, credito).toDouble();
    }
    // With a range, the balances of the last row replace the control totals, so a range of one
    // account shows that account's own figures. The credit-side balances keep their old values but
    // are hidden below.
    if (cota) {
        const int ultima = filas.rowCount() - 1;
        t.anteriorDebito = filas.value(ultima, "acc_balance_anterior").toDouble();
        t.actualDebito = filas.value(ultima, "acc_balance_actual").toDouble();
    }

    // Built by hand rather than with encabezadoCompania, because the lines under the title are the
    // period and the location name, not the address and telephone.
    EncabezadoReporte e;
    e.compania = filas.value(0, "cia_descripcion").toString().trimmed();
    e.titulo = "MAYOR GENERAL";
    e.lineas = {"Desde el " + p.inicio.toString("dd/MM/yyyy") + " Hasta el " +
                    p.fin.toString("dd/MM/yyyy"),
                editLocalidad->text().trimmed()};
    // "anterior" and "actual" are just keys for finding a position; the data fields are
    // acc_balance_anterior and acc_balance_actual. The detail is therefore placed by hand and not
    // with ArmarColumnas, which works from these names.
    e.columnas = {{"Cuenta", "dgd_fecha", 24, {}},
                  {"Descripcion", "cdi_descripcion", 70, {}},
                  {"Debitos", "dgd_debito", 24, report::kMascaraMonto},
                  {"Creditos", "dgd_credito", 24, report::kMascaraMonto},
                  {"Balance Anterior", "anterior", 27, report::kMascaraMonto},
                  {"Balance Actual", "actual", 27, report::kMascaraMonto}};
    auto r = ListadoCarta("rptMayorGeneral", e);
    rotuloPagina(*r);
    const QList<ColumnaReporte>& c = e.columnas;

    report::Band& d = r->detail();
    d.setHeight(kAlto);
    // Four fields share the space of the first two columns: the entry number starts at 79 and is
    // 15 wide, so it ends at 94, the sum of the widths 24 and 70.
    d.field("dgd_fecha", "dbtdgd_fecha").setFormat("dd/mm/yyyy").at(4, 0).size(20, kAlto);
    d.field("cdi_codigo", "dbtcdi_codigo").at(25, 0).size(10, kAlto);
    d.field("cdi_descripcion", "dbtcdi_descripcion").at(36, 0).size(42, kAlto);
    d.field("dig_codigo", "dbtdig_codigo").at(79, 0).size(15, kAlto).alignRight();
    d.field("dgd_debito", "dbtdgd_debito")
        .setFormat(report::kMascaraMonto).at(PosicionColumna(c, "dgd_debito"), 0).size(24, kAlto).alignRight();
    d.field("dgd_credito", "dbtdgd_credito")
        .setFormat(report::kMascaraMonto).at(PosicionColumna(c, "dgd_credito"), 0).size(24, kAlto).alignRight();
    // The callback sets the visibility both ways, so a row with a line shows the band again after
    // an account that had none.
    report::Report* rp = r.get();
    // An account without posted lines shows its balances alone.
    d.onBeforePrint([rp] { rp->detail().setVisible(!rp->value("dgd_item").isNull()); });

    report::Group& g = r->addGroup("grpCuenta", "cat_codigo");
    g.setKeepTogether(true);
    g.header().setHeight(6);
    g.header().field("cat_codigo", "dbtcat_codigo").at(0, 1).size(24, kAlto).bold();
    g.header().field("cat_descripcion", "dbtcat_descripcion").at(25, 1).size(70, kAlto).bold();
    g.header()
        .field("acc_balance_anterior", "dbtacc_balance_anterior")
        .setFormat(report::kMascaraMonto)
        .at(PosicionColumna(c, "anterior"), 1)
        .size(27, kAlto)
        .alignRight()
        .bold();
    g.footer().setHeight(6);
    g.footer()
        .field("acc_balance_actual", "dbtacc_balance_actual")
        .setFormat(report::kMascaraMonto)
        .at(PosicionColumna(c, "actual"), 0.5)
        .size(27, kAlto)
        .alignRight()
        .bold();

    // Two rows: debit balances at 1.5 and credit balances at 6.5. Without a range all the control
    // totals show; with one, the first row keeps just the two balances.
    report::Band& s = r->summary();
    s.setHeight(13);
    s.line(0, 0.5, r->page().bodyWidth(), 0.5, "linTotal");
    monto(s, c, "anterior", 1.5, t.anteriorDebito, "lblAnteriorDebito");
    monto(s, c, "anterior", 6.5, t.anteriorCredito, "lblAnteriorCredito").setVisible(!cota);
    monto(s, c, "dgd_debito", 1.5, t.debitos, "lblDebitos").setVisible(!cota);
    monto(s, c, "dgd_credito", 1.5, t.creditos, "lblCreditos").setVisible(!cota);
    monto(s, c, "actual", 1.5, t.actualDebito, "lblActualDebito");
    monto(s, c, "actual", 6.5, t.actualCredito, "lblActualCredito").setVisible(!cota);
    // The movement sums take the second row, shown just when a range is given. They add the listed
    // lines, so they match what is printed above them.
    monto(s, c, "dgd_debito", 6.5, movDebito, "lblMovimientoDebito").setVisible(cota);
    monto(s, c, "dgd_credito", 6.5, movCredito, "lblMovimientoCredito").setVisible(cota);

    // Only detail accounts, up to the level, are in the data already.
    r->setData(filas);
    return r;
}

// ---------------------------------------------------------------- trial balance

TFRepBalanzaComprobacion::TFRepBalanzaComprobacion(QWidget* parent)
    : TFRepCriterios("FRepBalanzaComprobacion", "Balanza de Comprobacion", parent)
{
    criteriosPeriodo(campos(), editpfi_ano, editdpf_codigo, editfechainicio, editfechafin);
    editcat_nivel = campos().edit("Nivel", "editcat_nivel", {.width = 40, .maxLength = 2});
    editloc_codigo = codigoCriterio("Localidad", "editloc_codigo", editLocalidad, "editLocalidad",
                                    buscarLocalidad);
    editdiv_codigo = codigoCriterio("División", "editdiv_codigo", editdivision, "editdivision",
                                    [](const QString& c) { return BuscarDivision(c); });
    editglo_codigo = codigoCriterio("Grupo Localidad", "editglo_codigo", editgrupolocalidad,
                                    "editgrupolocalidad",
                                    [](const QString& c) { return BuscarGrupoLocalidad(c); });
    // Control accounts are always listed.
    cbControles = casilla("", "cbControles", true);
    cbControles->setText("Incluir Cuentas Controles");
    // Shown for information: the box cannot be changed and generarReporte does not read it.
    cbControles->setEnabled(false);
    resize(560, 340);
}

// Reads the balances as a list, copies them into a data table for the report and adds up the
// totals in the same pass.
std::unique_ptr<report::Report> TFRepBalanzaComprobacion::generarReporte()
{
    const PeriodoContable p = PeriodoRequerido(editpfi_ano, editdpf_codigo);
    const int nivel = NivelLimite(editcat_nivel->text());
    const AlcanceBalances a =
        ElegirAlcance(editloc_codigo->text(), editLocalidad->text(), editdiv_codigo->text(),
                      editdivision->text(), editglo_codigo->text(), editgrupolocalidad->text());
    const QList<FilaBalanceEstado> filas = LeerBalances(Conexion(), a, p.pfi_ano, p.dpf_codigo, nivel);
    // Checked here because these rows do not pass through DatosReporte, which is given this
    // message in the other reports.
    if (filas.isEmpty()) throw db::Error(kSinRegistrosConsulta);

    // Each top-level account once; a level bound never hides them.
    TotalesControl t;
    // The names must match the fields in e.columnas, and addRow below must give its values in this
    // same order.
    report::Data datos(QStringList{"cat_codigo", "cat_descripcion", "anterior", "debito",
                                   "credito", "actual"});
    for (const FilaBalanceEstado& f : filas) {
        datos.addRow({f.cat_codigo, f.cat_descripcion, f.acc_balance_anterior, f.acc_debito,
                      f.acc_credito, f.acc_balance_actual});
        // Accounts of deeper levels are parts of those above them: a first-level 1000 made up of
        // 600 and 400 would count as 2000 if all were added. Amounts are rounded before the sum,
        // so 10.004 twice gives 20.00, like the printed figures, and not 20.01.
        if (f.cat_nivel == 1)
            t.sumar(num::redondearMonto(f.acc_balance_anterior),
                    num::redondearMonto(f.acc_debito), num::redondearMonto(f.acc_credito),
                    num::redondearMonto(f.acc_balance_actual));
    }

    const QString loc = editloc_codigo->text().trimmed();
    EncabezadoReporte e;
    // Without a location the heading names the current company; with one, the title is looked up
    // for that location.
    e.compania = loc.isEmpty() ? BuscarCompania(gs_cia_codigo) : ObtenerTituloReporte(loc);
    e.titulo = "BALANZA DE COMPROBACION";
    e.lineas << "Al " + p.fin.toString("dd/MM/yyyy");
    // The line is left out when the chosen scope has no label, so no gap appears in the heading.
    if (!a.rotulo.isEmpty()) e.lineas << a.rotulo;
    e.lineas << "Valores en RD$";
    e.columnas = {{"Cuenta", "cat_codigo", 24, {}},
                  {"Descripcion", "cat_descripcion", 70, {}},
                  {"Balance mes\nAnterior", "anterior", 26, report::kMascaraMonto},
                  {"Debitos", "debito", 26, report::kMascaraMonto},
                  {"Creditos", "credito", 26, report::kMascaraMonto},
                  {"Balance Actual", "actual", 26, report::kMascaraMonto}};
    // The data goes in with the call, so no setData follows, and there are no groups: one line per
    // account.
    auto r = ReporteListado("rptBalanzaComprobacion", e, datos);
    rotuloPagina(*r);
    const QList<ColumnaReporte>& c = e.columnas;
    // The same two-row summary as the general ledger, debit balances above credit balances, but
    // with all the totals visible, since this report has no account range.
    report::Band& s = r->summary();
    s.setHeight(13);
    s.line(0, 0.5, r->page().bodyWidth(), 0.5, "linTotal");
    monto(s, c, "anterior", 1.5, t.anteriorDebito, "lblAnteriorDebito");
    monto(s, c, "anterior", 6.5, t.anteriorCredito, "lblAnteriorCredito");
    monto(s, c, "debito", 1.5, t.debitos, "lblDebitos");
    monto(s, c, "credito", 1.5, t.creditos, "lblCreditos");
    monto(s, c, "actual", 1.5, t.actualDebito, "lblActualDebito");
    monto(s, c, "actual", 6.5, t.actualCredito, "lblActualCredito");
    return r;
}
