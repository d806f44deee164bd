/*
 * Builds two journal entry printouts from rows that the caller has already read; no query runs
 * here. Each function creates a report, sets a letter page, fills the bands from top to bottom and
 * hands the rows over as the report's data. Heading texts are taken from the first row while the
 * report is being built, whereas detail and summary elements are bound to field names. The two
 * functions share no state, and the caller owns the report it gets.
 */
#include "ledger/reports/reportesmayor.h"

#include "platform/report/report.h"

// The number, date, reference and concept in the group header are fixed labels, not fields. All
// rows must therefore belong to one entry: the group of a second entry would print under the first
// one's number and concept.
std::unique_ptr<report::Report> CrearReporteEntradaDiario(const QList<db::Row>& lineas)
{
    auto r = std::make_unique<report::Report>("ppReport1");
    // An empty list gets a blank row, because first() must not be called on an empty QList.
    const db::Row h = lineas.isEmpty() ? db::Row() : lineas.first();
    r->setDocumentName("Entrada de Diario");
    r->page().setSize(215.9, 279.4);
    r->page().setMargins(6.35);
    // A width of 215.9 less two margins of 6.35 leaves 203.2. The amounts are placed from the
    // right edge, so the debit starts at 143.2 and clears the cost centre, which ends at 136.
    const double w = r->page().bodyWidth();

    auto& cab = r->pageHeader().setHeight(24);
    cab.label(h.str("cia_descripcion"), "lblCompania").at(0, 0).size(w, 6).setFont("Arial", 12).bold().alignCenter();
    cab.label(h.str("loc_descripcion"), "lblLocalidad").at(0, 7).size(w, 5).alignCenter();
    cab.label(h.str("cdi_descripcion"), "lblDiario").at(0, 13).size(w, 6).setFont("Arial", 11).bold().alignCenter();
    cab.label("Fecha:", "lblFechaImp").at(w - 50, 0).size(14, 5);
    cab.system(report::SystemValue::PrintDate, "sysFecha").at(w - 35, 0).size(35, 5);
    cab.label("Hora:", "lblHoraImp").at(w - 50, 5).size(14, 5);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(w - 35, 5).size(35, 5);
    cab.system(report::SystemValue::PageNumber, "sysPagina").setText("Pag: %1").at(w - 50, 10).size(50, 5);

    report::Group& g = r->addGroup("grpEntrada", "dig_codigo");
    auto& gh = g.header().setHeight(32);
    gh.label("Numero:", "lblNumero").at(0, 0).size(22, 5).bold();
    gh.label(h.str("dig_codigo"), "txtNumero").at(23, 0).size(40, 5);
    gh.label("Fecha:", "lblFecha").at(w - 60, 0).size(15, 5).bold();
    gh.label(h.date("dig_fecha").toString("dd/MM/yyyy"), "txtFecha").at(w - 44, 0).size(44, 5);
    gh.label("Referencia:", "lblReferencia").at(0, 6).size(22, 5).bold();
    gh.label(h.str("dig_referencia"), "txtReferencia").at(23, 6).size(w - 23, 5);
    gh.label("Concepto:", "lblConcepto").at(0, 12).size(22, 5).bold();
    gh.label(h.str("dig_concepto"), "txtConcepto").at(23, 12).size(w - 23, 10);
    // The concept may fill 12 to 22. Titles at 26 end at 31, just inside the band's height of 32.
    const double y = 26;
    gh.label("Cuenta", "lblCuenta").at(0, y).size(30, 5).bold();
    gh.label("Descripcion de la cuenta", "lblDescripcion").at(31, y).size(80, 5).bold();
    gh.label("Centro Costo", "lblCentro").at(112, y).size(24, 5).bold();
    gh.label("Debito", "lblDebito").at(w - 60, y).size(29, 5).bold().alignRight();
    gh.label("Credito", "lblCredito").at(w - 30, y).size(30, 5).bold().alignRight();

    auto& d = r->detail().setHeight(5);
    // Positions and widths repeat those of the titles in the group header, so a column has to be
    // moved in both places.
    d.field("cat_codigo", "fldCuenta").at(0, 0).size(30, 5);
    d.field("cat_descripcion", "fldDescripcion").at(31, 0).size(80, 5);
    d.field("cco_codigo", "fldCentro").at(112, 0).size(24, 5);
    d.field("dgd_debito", "fldDebito").setFormat("###,###,##0.00").at(w - 60, 0).size(29, 5).alignRight();
    d.field("dgd_credito", "fldCredito").setFormat("###,###,##0.00").at(w - 30, 0).size(30, 5).alignRight();

    auto& s = r->summary().setHeight(12);
    s.line(w - 60, 1, w, 1, "linTotal1");
    // These are the entry's stored totals, not sums of the lines printed above them.
    s.field("dig_total_debito", "fldTotalDebito").setFormat("###,###,##0.00").at(w - 60, 2).size(29, 5).alignRight().bold();
    s.field("dig_total_credito", "fldTotalCredito").setFormat("###,###,##0.00").at(w - 30, 2).size(30, 5).alignRight().bold();
    s.line(w - 60, 8, w, 8, "linTotal2");
    s.line(w - 60, 9, w, 9, "linTotal3");
    r->setData(report::Data::fromRows(lineas));
    return r;
}

// There is no group here: journal, year, month and column titles sit in the page header, so they
// come again on each page. As above, they are read from the first row only, so the rows must share
// one journal and period.
std::unique_ptr<report::Report> CrearReporteStagingDiario(const QList<db::Row>& lineas)
{
    auto r = std::make_unique<report::Report>("rEntrada");
    const db::Row h = lineas.isEmpty() ? db::Row() : lineas.first();
    r->setDocumentName("Entrada de Diario");
    r->page().setSize(215.9, 279.4);
    r->page().setMargins(6.35);
    const double w = r->page().bodyWidth();

    // The column titles at 28 end at 33, which sets the least height this band can have.
    auto& cab = r->pageHeader().setHeight(34);
    cab.label(h.str("cia_descripcion"), "lblCompania").at(0, 0).size(w, 6).setFont("Arial", 12).bold().alignCenter();
    cab.label("Entrada de Diario", "lblTitulo").at(0, 7).size(w, 6).bold().alignCenter();
    cab.system(report::SystemValue::PageNumber, "sysPagina").setText("Pag.: %1").at(w - 40, 0).size(40, 5);
    cab.system(report::SystemValue::PrintDate, "sysFecha").at(w - 40, 5).size(40, 5);
    cab.system(report::SystemValue::PrintTime, "sysHora").at(w - 40, 10).size(40, 5);
    cab.label("Codigo Diario:", "lblCodigo").at(0, 15).size(28, 5).bold();
    cab.label(h.str("cdi_codigo") + " " + h.str("cdi_descripcion"), "txtCodigo").at(29, 15).size(100, 5);
    cab.label("Ano:", "lblAno").at(0, 21).size(12, 5).bold();
    cab.label(h.str("pfi_ano"), "txtAno").at(13, 21).size(20, 5);
    cab.label("Mes:", "lblMes").at(40, 21).size(12, 5).bold();
    cab.label(h.str("dpf_codigo"), "txtMes").at(53, 21).size(20, 5);
    cab.label("CUENTA", "lblCuenta").at(0, 28).size(30, 5).bold();
    cab.label("DESCRIPCION", "lblDescripcion").at(31, 28).size(90, 5).bold();
    cab.label("DEBITO", "lblDebito").at(w - 60, 28).size(29, 5).bold().alignRight();
    cab.label("CREDITO", "lblCredito").at(w - 30, 28).size(30, 5).bold().alignRight();

    auto& d = r->detail().setHeight(5);
    d.field("cat_codigo", "fldCuenta").at(0, 0).size(30, 5);
    // With no cost centre column the description can take 90 and end at 121, still short of the
    // debit at 143.2.
    d.field("cat_descripcion", "fldDescripcion").at(31, 0).size(90, 5);
    d.field("ent_debito", "fldDebito").setFormat("###,###,##0.00").at(w - 60, 0).size(29, 5).alignRight();
    d.field("ent_credito", "fldCredito").setFormat("###,###,##0.00").at(w - 30, 0).size(30, 5).alignRight();

    auto& s = r->summary().setHeight(8);
    // Summed from the rows as they print, unlike the stored entry's report, which shows totals
    // kept with the entry.
    s.calc(report::CalcKind::Sum, "ent_debito", "calDebito").setFormat("###,###,##0.00").at(w - 60, 1).size(29, 5).alignRight().bold();
    s.calc(report::CalcKind::Sum, "ent_credito", "calCredito").setFormat("###,###,##0.00").at(w - 30, 1).size(30, 5).alignRight().bold();
    r->setData(report::Data::fromRows(lineas));
    return r;
}
