/*
 * Produces the fiscal receipt listings of invoices and the tax files derived from them. One form
 * feeds four outputs: a printed list, the 607 workbook, the 608 text file and the printed IT-1
 * annex. generarReporte picks the output from the format box and its radio group, and each run
 * starts by clearing the remembered file path. ReporteListadoNCF is the common grouped layout,
 * driven by a ListadoNCF description, while the annex builds its own layout with nested groups.
 */
#include "invoicing/reports/urepfacturasncf.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "invoicing/ncfventas.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/office/error.h"
#include "platform/office/fixedtext.h"
#include "platform/report/format.h"
#include "platform/report/report.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

const QString kSinRegistrosNcf = QStringLiteral("No se encontraron registros.");
const QString kSinRegistrosProceso = QStringLiteral("No se encontraron registros por procesar!!!");
// generarReporte compares positions in this list: 0 writes the 607, 1 the 608 and 2 prints the
// annex. Reordering it would switch the outputs.
const QStringList kFormatos = {"607", "608", "Anexo IT-1"};

}  // namespace

// Lays out a landscape list with one group per key, totals under each group and grand totals at
// the end. The caller supplies the columns in e.columnas and the group title through l.titulo; the
// date and amount fields named in l must be among those columns.
std::unique_ptr<report::Report> ReporteListadoNCF(const ListadoNCF& l, const report::Data& datos,
                                                  const EncabezadoReporte& e)
{
    auto r = std::make_unique<report::Report>(l.reporte);
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->page().setLandscape(true);
    ArmarEncabezado(*r, e);
    r->setData(datos);
    // The callback below keeps this raw pointer. It stays valid after the unique_ptr is returned,
    // because moving the owner does not move the report.
    report::Report* rp = r.get();

    report::Group& g = r->addGroup(l.grupo, l.clave.value(0));
    // With several key fields, the group breaks on their values joined by a separator. Without it,
    // the pairs 1 and 23, and 12 and 3, would both read 123 and fall into one group. The field
    // list is copied into the callback, which may run after l is gone.
    if (l.clave.size() > 1)
        g.setKey([rp, clave = l.clave] {
            QStringList v;
            for (const QString& c : clave) v << rp->str(c);
            return QVariant(v.join('\x1f'));
        });
    g.header().setHeight(6);
    l.titulo(g.header());
    report::Band& ft = g.footer();
    // The label and description end at 115 mm. In the invoice list the columns before the first
    // amount take 146 mm, so the totals do not run into the text.
    ft.setHeight(7);
    ft.label("Total", "lblTotal" + l.sufijo).at(0, 1).size(14, 5).bold();
    ft.field(l.descripcion, "dbtTotal" + l.sufijo).at(15, 1).size(100, 5).bold();
    for (const QString& m : l.montos)
        TotalColumna(ft, e.columnas, m, "#,###,##0.00", l.grupo)
            .at(PosicionColumna(e.columnas, m), 1);

    ArmarColumnas(r->detail(), e.columnas);
    // The element is found by its name, dbt plus the field, so ArmarColumnas must have created it
    // first and the date must be one of the columns.
    r->detail().element("dbt" + l.fecha)->setFormat("dd/mm/yyyy");

    report::Band& fin = r->summary();
    fin.setHeight(8);
    fin.label("Total Ventas", "lblTotalVentas").at(0, 2).size(40, 5).bold();
    // No group name is passed here, so these totals cover the whole list rather than one group.
    for (const QString& m : l.montos)
        TotalColumna(fin, e.columnas, m, "##,###,##0.00").at(PosicionColumna(e.columnas, m), 2);
    return r;
}

// Describes the invoice list for the shared layout: grouped by receipt type, with totals for
// gross, discount, tax and net. The column widths add up to 230 mm of the 266.7 mm available on
// the landscape page.
std::unique_ptr<report::Report> ReporteFacturasNCF(const report::Data& datos, EncabezadoReporte e)
{
    e.columnas = {{"FECHA", "fac_fecha", 18, {}},
                  {"NUMERO", "fac_codigo", 14, {}},
                  {"NCF", "fac_ncf", 34, {}},
                  {"CLIENTE", "clt_codigo", 16, {}},
                  {"", "clt_nombres", 40, {}},
                  {"RNC", "identificacion", 24, {}},
                  {"BRUTO", "fac_bruto", 22, "#,###,##0.00"},
                  {"DESCTO", "fac_descuento", 20, "#,###,##0.00"},
                  {"ITBIS", "fac_impuesto", 20, "#,###,##0.00"},
                  {"NETO", "fac_neto", 22, "#,###,##0.00"}};
    ListadoNCF l;
    l.reporte = "rptFacturasNCF";
    l.grupo = "grpNCF";
    // The same receipt type of two companies (all companies listed) stays apart.
    l.clave = {"ncf_codigo", "cia_codigo"};
    l.descripcion = "ncf_descripcion";
    l.sufijo = "NCF";
    l.fecha = "fac_fecha";
    l.montos = {"fac_bruto", "fac_descuento", "fac_impuesto", "fac_neto"};
    l.titulo = [](report::Band& h) {
        h.field("ncf_descripcion", "dbtNCF").at(0, 0.5).size(120, 5).bold();
    };
    return ReporteListadoNCF(l, datos, e);
}

// Prints the annex by company and, within each, by line group. The returns of earlier months are
// not part of the rows; they arrive already summed in anteriores and are printed once at the end.
std::unique_ptr<report::Report> ReporteAnexoIT1(const report::Data& datos, EncabezadoReporte e,
                                                const DevolucionesAnteriores& anteriores)
{
    // Within the letter page's 203.2 mm of body: a wider description put the total past the
    // right edge, where its cents were cut off.
    const QList<ColumnaReporte> columnas = {{"", "descripcion", 78, {}},
                                            {"CANTIDAD", "cantidad", 24, "#,0"},
                                            {"MONTO", "monto", 32, "#,0.00"},
                                            {"ITBIS", "monto_itbis", 32, "#,0.00"},
                                            {"TOTAL", "monto_neto", 32, "#,0.00"}};
    // The titles go over each line group, not on the page header.
    e.columnas.clear();
    auto r = std::make_unique<report::Report>("rptAnexoIT1");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    r->setData(datos);
    report::Report* rp = r.get();

    report::Group& cia = r->addGroup("grpCompania", "cia_codigo");
    cia.header().setHeight(7);
    cia.header().field("compania", "dbtCompania").at(0, 1).size(150, 5).bold();

    report::Group& orden = r->addGroup("grpOrden", "orden");
    // The company is part of the key, so line group 0 of one company is not taken for a
    // continuation of line group 0 of the next.
    orden.setKey([rp] { return QVariant(rp->str("cia_codigo") + '\x1f' + rp->str("orden")); });
    report::Band& oh = orden.header();
    oh.setHeight(11);
    oh.field("tipo", "dbtTipo").at(0, 0.5).size(120, 5).bold();
    // Starts at 1 because column 0, the description, has no title. The titles begin at 6 mm and
    // are 4.5 mm high, which fits the 11 mm header.
    for (int i = 1; i < columnas.size(); ++i) {
        const ColumnaReporte& col = columnas[i];
        oh.label(col.titulo, "lblTitulo" + col.campo)
            .at(PosicionColumna(columnas, col.campo), 6)
            .size(col.ancho, 4.5)
            .bold()
            .alignRight();
    }
    ArmarColumnas(r->detail(), columnas);
    report::Band& of = orden.footer();
    of.setHeight(7);
    for (int i = 1; i < columnas.size(); ++i)
        TotalColumna(of, columnas, columnas[i].campo, columnas[i].formato, "grpOrden")
            .at(PosicionColumna(columnas, columnas[i].campo), 1);

    // ITBIS and total belong to the sales group (0) only.
    const auto soloGrupoCero = [rp](report::Band& b, const QStringList& nombres) {
        report::Band* banda = &b;
        b.onBeforePrint([rp, banda, nombres] {
            const bool cero = rp->value("orden").toInt() == 0;
            for (const QString& n : nombres)
                if (report::Element* el = banda->element(n)) el->setVisible(cero);
        });
    };
    soloGrupoCero(oh, {"lblTitulomonto_itbis", "lblTitulomonto_neto"});
    soloGrupoCero(r->detail(), {"dbtmonto_itbis", "dbtmonto_neto"});
    // These names join calc, the field and the group name, so they must follow a change to
    // grpOrden or to the column fields.
    soloGrupoCero(of, {"calcmonto_itbisgrpOrden", "calcmonto_netogrpOrden"});

    report::Band& fin = r->summary();
    fin.setHeight(9);
    fin.label("Devoluciones Facturas Meses Anteriores", "lblDevolucionesAnteriores")
        .at(0, 2)
        .size(90, 5)
        .bold();
    // The figures are formatted while the report is built and placed as plain labels, since no
    // data field holds them.
    fin.label(report::formatNumber(double(anteriores.cantidad), "#,0"), "lblCantidadAnteriores")
        .at(PosicionColumna(columnas, "cantidad"), 2)
        .size(AnchoColumna(columnas, "cantidad"), 5)
        .alignRight();
    fin.label(report::formatNumber(anteriores.monto, "#,0.00"), "lblMontoAnteriores")
        .at(PosicionColumna(columnas, "monto"), 2)
        .size(AnchoColumna(columnas, "monto"), 5)
        .alignRight();
    return r;
}

TFRepFacturasComprobantesFiscales::TFRepFacturasComprobantesFiscales(QWidget* parent)
    : TFRepCriterios("FRepFacturasComprobantesFiscales",
                     "Relación de Facturas (Comprobantes Fiscales)", parent)
{
    ui::Fields& f = campos();
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad");
    editfac_fechah = f.date("Hasta Fecha", "editfac_fechah");
    memoLocalidades = f.memo("Localidad", "memoLocalidades");
    editncf_codigo =
        f.edit("Tipo NCF", "editncf_codigo", {.lookup = true, .upper = true, .width = 110});
    opciones("rgEstado", "Estado", {"Activas", "Rechazadas"});
    opciones("rgOrden", "Orden", {"NCF", "Factura"});
    cbFormatoRenta = f.check("Formato Renta", "cbFormatoRenta");
    // The -1 leaves the group with nothing chosen, a state that generarReporte tells apart from
    // the box not being ticked.
    QGroupBox* formato = opciones("rgFormato", "Formato", kFormatos, -1);
    formato->setEnabled(false);
    cbTodasEmpresas = f.check("Todas las Empresas", "cbTodasEmpresas");
    cbTodasEmpresas->setEnabled(false);
    // Every company's annex can be asked for only with the annex chosen.
    for (QRadioButton* b : formato->findChildren<QRadioButton*>())
        connect(b, &QRadioButton::toggled, this,
                [this] { cbTodasEmpresas->setEnabled(opcion("rgFormato") == 2); });
    // The choice counts only while the box is ticked; removing the tick clears it.
    connect(cbFormatoRenta, &QCheckBox::toggled, this, [this, formato](bool marcado) {
        formato->setEnabled(marcado);
        // Without this, ticking the box again would bring back the earlier format.
        if (!marcado) setOpcion("rgFormato", -1);
    });
    limpiarAlActivar();
    valoresIniciales();
    resize(560, 480);
}

// Keeps dates already typed but ticks all companies again each time. That box counts only for the
// annex.
void TFRepFacturasComprobantesFiscales::valoresIniciales()
{
    if (editfac_fechad->isBlank()) editfac_fechad->setDate(QDate::currentDate());
    if (editfac_fechah->isBlank()) editfac_fechah->setDate(QDate::currentDate());
    cbTodasEmpresas->setChecked(true);
}

// Collects the criteria shared by all the outputs. A state or order group with nothing chosen
// reads as Activas and NCF, because only position 1 is tested.
FiltroNCF TFRepFacturasComprobantesFiscales::filtro()
{
    FiltroNCF k;
    k.cia = gs_cia_codigo;
    k.desde = fechaCriterio(editfac_fechad, "Desde Fecha");
    k.hasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
    k.localidades = memoLocalidades->toPlainText();
    k.ncf = editncf_codigo->text().trimmed();
    k.rechazadas = opcion("rgEstado") == 1;
    k.ordenFactura = opcion("rgOrden") == 1;
    return k;
}

// Returns a report for the list and the annex, and null when a file was written or no format was
// chosen. Problems such as an empty result, a missing end date or a failed write are raised as
// db::Error.
std::unique_ptr<report::Report> TFRepFacturasComprobantesFiscales::generarReporte()
{
    archivo_.clear();
    const FiltroNCF k = filtro();
    db::Connection& c = fdatamodulo->principal();
    // -2 means the format box is not ticked and gives the plain list; -1 means ticked without a
    // choice. From 0 up it is a position in kFormatos.
    const int formato = cbFormatoRenta->isChecked() ? opcion("rgFormato") : -2;

    if (formato == 0) {
        // The end date is required because the file name is derived from it.
        if (!k.hasta.isValid()) throw db::Error("Debe especificar la fecha hasta.");
        auto q = Consulta607(c, k);
        const db::Query& filas = q->abrir();
        if (filas.isEmpty()) throw db::Error(kSinRegistrosProceso);
        const QString salida = Archivo607(k.hasta);
        try {
            // The template path is appended without a separator, so the base folder has to end
            // with one.
            EscribirLibro607(sys::fixedBaseFolder() + "template/t_607.xlsx", salida, filas);
        } catch (const office::Error& e) {
            throw db::Error(e.text());
        }
        // Stored before the workbook is opened, so the path is known even if opening it fails.
        archivo_ = salida;
        AbrirArchivoExcel(salida);
        return nullptr;
    }
    if (formato == 2) {
        if (!k.hasta.isValid()) throw db::Error("Debe especificar la fecha hasta.");
        // Only this query is told whether to cover all companies; the other outputs use just the
        // company in the filter.
        auto q = ConsultaAnexoIT1(c, k, cbTodasEmpresas->isChecked());
        const report::Data filas = DatosReporte(*q, kSinRegistrosProceso);
        EncabezadoReporte e = encabezado("ANEXO PARA EL IT-1");
        // The period is the year and two-digit month of the end date, so March ends in 03.
        e.lineas << "PERIODO: " + k.hasta.toString("yyyy") + "-" + k.hasta.toString("MM");
        return ReporteAnexoIT1(filas, e, DevolucionesMesesAnteriores(c, k));
    }

    // Serves the plain list, the 608 and the case without a choice; the 607 and the annex have
    // already returned.
    auto q = ConsultaFacturasNCF(c, k);
    if (formato != 1) {
        // The list takes the rows as the engine hands them over; the 608 file below reads its own.
        const report::Data filas = DatosReporte(*q, kSinRegistrosNcf);
        if (formato != -2) return nullptr;  // ticked without a choice: selection only

        EncabezadoReporte e = encabezado("Relacion de Facturas");
        // Each half of the period appears only if its date is valid, so an open period prints one
        // half or an empty line.
        QString fechas;
        if (k.desde.isValid()) fechas = "Desde el : " + editfac_fechad->text().trimmed();
        if (k.hasta.isValid()) fechas += "  Hasta el : " + editfac_fechah->text().trimmed();
        e.lineas << (k.rechazadas ? "Reporte de Facturas Rechazadas" : "Reporte de Facturas Activas")
                 << "Valores en RD$" << fechas;
        return ReporteFacturasNCF(filas, e);
    }
    const db::Query& filas = q->abrir();
    if (filas.isEmpty()) throw db::Error(kSinRegistrosNcf);
    if (!k.hasta.isValid()) throw db::Error("Debe especificar la fecha hasta.");
    QList<ComprobanteAnulado> anulados;
    QString rnc;
    // rnc is overwritten by each row and ends with the last one's value; the filter names a single
    // company. Each row adds its receipt number and invoice date to the list.
    for (const db::Row& r : filas.rows()) {
        rnc = r.str("cia_rnc");
        anulados.append({r.str("fac_ncf"), r.date("fac_fecha")});
    }
    const QString salida = Archivo608(k.hasta);
    try {
        office::TextFileWriter::writeLines(salida, Lineas608(rnc, k.hasta, anulados));
    } catch (const office::Error& e) {
        throw db::Error(e.text());
    }
    // Reached only when the write did not throw, so archivo_ names a finished file.
    archivo_ = salida;
    ui::informar("Archivo generado satisfactoriamente: " + salida);
    return nullptr;
}
