/*
 * Turns the criteria of three payables screens into filters and their rows into printable reports.
 * Each generarReporte reads its data first and builds the layout afterwards, so a bad criterion or
 * an empty result ends in an exception. The two grouped reports share one column list among
 * captions, bands and totals, which keeps the amounts aligned, and attach the data once the bands
 * are ready. The listing also depends on its currency handler, which leaves the rate and symbol in
 * members for the next print.
 */
#include "payables/reports/ureportescxp.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "payables/reports/reportes_cxp.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

namespace {

// Row height shared by the bands. Headers and footers add 1 to 3 units to it for spacing, and the
// bold fields start a little below the top.
constexpr double kCxpRepFila = 4.5;

// Only the named columns of a layout take a field; the others keep their place.
QList<ColumnaReporte> soloColumnasCxpRep(QList<ColumnaReporte> columnas, const QStringList& campos)
{
    // Clearing the field keeps the width, so the remaining columns do not shift. With widths 18,
    // 22, 58 and 38 before it, Débito still has 136 units to its left when it is printed without
    // them. The list is taken by value, so the caller's layout stays complete for its other bands.
    for (ColumnaReporte& c : columnas)
        if (!campos.contains(c.campo)) c.campo.clear();
    return columnas;
}

// A typed date of a criterion: blank is none; a text that is no date stops the print.
QDate fechaCxpRep(ui::DateEdit* e)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) {
        // The focus moves before the throw, so the user is left in the box that has to be
        // corrected.
        e->setFocus();
        throw db::Error("Fecha no válida.");
    }
    return d;
}

}  // namespace

// ---------------------------------------------------------------- listing

TFCxpRepRelacionCuentasporPagar::TFCxpRepRelacionCuentasporPagar(QWidget* parent)
    : TFRepCriterios("FCxpRepRelacionCuentasporPagar", "Relacion de Cuentas por Pagar", parent)
{
    editloc_codigo = criterioLocalidad(editlocalidad);
    edittdo_codigo = codigoCriterio("Tipo Docmto", "edittdo_codigo", edittdo_descripcion,
                                    "edittdo_descripcion",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    edittsu_codigo = codigoCriterio("Tipo Suplidor", "edittsu_codigo", edittiposuplidor,
                                    "edittiposuplidor",
                                    [](const QString& c) { return BuscarTipoSuplidor(c); });
    // editsup_codigo is read through this when the lookup runs. During this call the member is
    // still null, so its value cannot be captured yet.
    editsup_codigo = codigoCriterio(
        "Suplidor", "editsup_codigo", editSuplidor, "editSuplidor",
        [this](const QString& c) {
            return BuscarSuplidorEdit(c, [this] { editsup_codigo->setFocus(); });
        },
        100);
    editcxp_fecha_corte = campos().date("Fecha de Corte", "editcxp_fecha_corte");
    editmon_tasa = campos().beside("editmon_tasa", {.readOnly = true, .width = 90, .right = true});
    // Leaving this box reads the cut-off date and writes the rate box, so both have to exist by
    // the time the user can reach it.
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                    [this](const QString& c) { return editmon_codigoSalida(c); });
    cbBalance = casilla("Incluir Balance Cero", "cbBalance", false);
    limpiarAlActivar();
    resize(600, 380);
}

QString TFCxpRepRelacionCuentasporPagar::editmon_codigoSalida(const QString& mon_codigo)
{
    // Rate and symbol are reset before the lookup, so nothing of the previous currency survives a
    // code that is not found. A blank currency box does not print with this 0: generarReporte
    // replaces it with 1.
    tasa_ = 0;
    simbolo_.clear();
    editmon_tasa->clear();
    db::Row fila;
    const QString nombre = BuscarMoneda(mon_codigo, &fila);
    if (fila.isEmpty()) return nombre;
    simbolo_ = fila.str("mon_simbolo").trimmed();
    // The rate is that of the date standing in the box at this moment, or of today when the box
    // holds no valid date.
    QDate corte = editcxp_fecha_corte->date();
    if (!corte.isValid()) corte = QDate::currentDate();
    tasa_ = ObtenerTasaConversion(mon_codigo, gs_mon_codigo, corte.toString("dd/MM/yyyy"));
    editmon_tasa->setText(num::formatearTasa(tasa_));
    return nombre;
}

void TFCxpRepRelacionCuentasporPagar::valoresIniciales()
{
    // Set before the currency, whose handler takes the day of its rate from this box. The base
    // currency is then run through the same handler, so tasa_ and simbolo_ are filled as if the
    // user had left the box.
    editcxp_fecha_corte->setDate(QDate::currentDate());
    editmon_codigo->setText(gs_mon_codigo);
    editmoneda->setText(gs_mon_codigo.trimmed().isEmpty() ? QString()
                                                           : editmon_codigoSalida(gs_mon_codigo));
}

std::unique_ptr<report::Report> TFCxpRepRelacionCuentasporPagar::generarReporte()
{
    FiltroRelacionCxp f;
    f.loc_codigo = editloc_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.tsu_codigo = edittsu_codigo->text();
    f.sup_codigo = editsup_codigo->text();
    // A blank cut-off is accepted: the filter gets a null date and the heading leaves out its date
    // line.
    f.corte = fechaCxpRep(editcxp_fecha_corte);
    f.incluirCero = cbBalance->isChecked();
    // Without a currency the balances print as stored.
    f.tasa = editmon_codigo->text().trimmed().isEmpty() ? 1 : tasa_;
    const report::Data datos = LeerRelacionCxp(fdatamodulo->principal(), f);
    if (datos.isEmpty()) throw db::Error(kCxpRepSinRegistros);

    EncabezadoReporte e = encabezado("Relacion de Cuentas por Pagar");
    e.lineas = {simbolo_.isEmpty() ? QString() : "Valores Presentados en " + simbolo_,
                f.corte.isValid() ? "Fecha de Corte: " + editcxp_fecha_corte->text().trimmed()
                                  : QString()};
    // Codigo and Nombre del Suplidor have captions but no field, because the supplier header
    // prints those values beneath them, at 0 and 23. The widths add up to 188.
    e.columnas = {{"Codigo", QString(), 22, {}},
                  {"Nombre del Suplidor", QString(), 50, {}},
                  {"Tipo", "tdo_codigo", 12, {}},
                  {"Numero", "cxp_codigo", 16, "#####0"},
                  {"Referencia", "cxp_referencia", 34, {}},
                  {"Fecha", "cxp_fecha", 22, {}},
                  {"Balance Pendiente", "cxp_balance", 32, report::kMascaraMonto}};
    auto r = ListadoCarta("rptRelacionCxp", e);
    // The key function below outlives this method, so it holds the plain pointer. Returning r
    // moves the ownership but not the report, so rp stays valid, while a reference to the local r
    // would dangle.
    report::Report* rp = r.get();

    report::Group& sup = r->addGroup("grpSuplidor", "sup_codigo");
    sup.header().setHeight(kCxpRepFila + 1);
    sup.header().field("sup_codigo", "dbtSup_codigo").at(0, 0.5).size(22, kCxpRepFila).bold();
    sup.header().field("sup_nombre", "dbtsup_nombre").at(23, 0.5).size(110, kCxpRepFila).bold();
    sup.footer().setHeight(kCxpRepFila + 2);
    // Naming the group makes this a subtotal per supplier. The same call without a group name in
    // the summary band gives the total of the whole report.
    TotalColumna(sup.footer(), e.columnas, "cxp_balance", report::kMascaraMonto, "grpSuplidor");

    // A document of several instalments prints one line: the values of its last row.
    report::Group& doc = r->addGroup("grpDocumento", "cxp_codigo");
    // The number alone does not identify a document: 15 of type CGS and 15 of type PGS would fall
    // into one group. The key therefore joins location, type and number. The '\x01' between them
    // keeps the parts apart, so "1" with "23" cannot equal "12" with "3".
    doc.setKey([rp] {
        return QVariant(rp->value("loc_codigo").toString().trimmed() + '\x01' +
                        rp->value("tdo_codigo").toString().trimmed() + '\x01' +
                        rp->value("cxp_codigo").toString());
    });
    doc.setKeepTogether(true);
    doc.header().setHeight(0);
    // The columns stand in the footer because it prints after the rows of the document, when the
    // last one is current. The header and detail bands have height 0, so they add no lines.
    ArmarColumnas(doc.footer(), e.columnas);
    doc.footer().element("dbtcxp_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(0);

    r->summary().setHeight(kCxpRepFila + 3);
    r->summary().label("Total General", "lblTotal").at(60, 2).size(40, kCxpRepFila).bold();
    TotalColumna(r->summary(), e.columnas, "cxp_balance", report::kMascaraMonto);
    r->setData(datos);
    r->setPreviewMaximized(true);
    return r;
}

// ---------------------------------------------------------------- accounting detail

TFCxpRepDetalleContable::TFCxpRepDetalleContable(QWidget* parent)
    : TFRepCriterios("FCxpRepDetalleContable", "Reporte de Detalle Contable", parent)
{
    edittsu_codigo = codigoCriterio("Tipo Suplidor", "edittsu_codigo", edittiposuplidor,
                                    "edittiposuplidor",
                                    [](const QString& c) { return BuscarTipoSuplidor(c); });
    edittdo_codigo = codigoCriterio("Tipo Docmto", "edittdo_codigo", edittdo_descripcion,
                                    "edittdo_descripcion",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    cbPagadas = casilla("Pagadas", "cbPagadas", false);
    ui::Fields& f = campos();
    editbat_codigod = f.edit("Número Desde", "editbat_codigod", {.width = 90, .maxLength = 12, .right = true});
    editbat_codigoh = f.edit("Número Hasta", "editbat_codigoh", {.width = 90, .maxLength = 12, .right = true});
    editbat_fechad = f.date("Fecha Desde", "editbat_fechad");
    editbat_fechah = f.date("Fecha Hasta", "editbat_fechah");
    edidcat_codigo = f.edit("Cuenta Contable Desde", "edidcat_codigo", {.lookup = true, .width = 120, .maxLength = 20});
    edidcuenta = f.beside("edidcuenta", {.readOnly = true, .width = 240});
    edihcat_codigo = f.edit("Cuenta Contable Hasta", "edihcat_codigo", {.lookup = true, .width = 120, .maxLength = 20});
    edihcuenta = f.beside("edihcuenta", {.readOnly = true, .width = 240});
    // Both ends of the account range get the same handler. The pointers are captured by value, so
    // each handler keeps its own pair of boxes after the loop variables are gone.
    for (auto [codigo, nombre] :
         {std::pair{edidcat_codigo, edidcuenta}, std::pair{edihcat_codigo, edihcuenta}}) {
        ui::onExit(codigo, [codigo, nombre] {
            // The name is emptied first, so a blank or unknown account shows none. An unknown one
            // also takes the focus back to its code.
            nombre->clear();
            const QString c = codigo->text().trimmed();
            if (c.isEmpty()) return;
            db::Row fila;
            const QString d = BuscarCuentaContable(c, &fila);
            if (fila.isEmpty()) {
                codigo->setFocus();
                return;
            }
            nombre->setText(d);
        });
    }
    resize(600, 420);
}

std::unique_ptr<report::Report> TFCxpRepDetalleContable::generarReporte()
{
    FiltroDetalleContableCxp k;
    k.tsu_codigo = edittsu_codigo->text();
    k.tdo_codigo = edittdo_codigo->text();
    k.pagadas = cbPagadas->isChecked();
    // This loop only checks the two numbers; the filter receives them as typed. A blank passes
    // because ok starts as true, while "12a" fails the conversion and stops the run. The 64-bit
    // conversion is needed because the box takes 12 digits, and 999999999999 does not fit in 32
    // bits.
    for (QLineEdit* n : {editbat_codigod, editbat_codigoh}) {
        const QString t = n->text().trimmed();
        bool ok = true;
        if (!t.isEmpty()) (void)t.toLongLong(&ok);
        if (!ok) {
            n->setFocus();
            throw db::Error("'" + t + "' no es un número válido.");
        }
    }
    k.numeroDesde = editbat_codigod->text();
    k.numeroHasta = editbat_codigoh->text();
    k.fechaDesde = fechaCxpRep(editbat_fechad);
    k.fechaHasta = fechaCxpRep(editbat_fechah);
    k.cuentaDesde = edidcat_codigo->text();
    k.cuentaHasta = edihcat_codigo->text();
    const report::Data filas = LeerDetalleContableCxp(fdatamodulo->principal(), k);
    if (filas.isEmpty()) throw db::Error(kCxpRepSinRegistros);

    // Either end may be missing, and the text then names only the end that was given.
    QString rango;
    if (k.fechaDesde.isValid()) rango = "Desde Fecha : " + editbat_fechad->text().trimmed();
    if (k.fechaHasta.isValid()) rango += " Hasta Fecha : " + editbat_fechah->text().trimmed();
    EncabezadoReporte e = encabezado("Reporte de Detalle Contable");
    // The supplier type's name is printed only while its code box has text, so the heading matches
    // the filter in use.
    e.lineas = {edittsu_codigo->text().trimmed().isEmpty() ? QString() : edittiposuplidor->text(),
                rango};
    // One layout serves the document header, the account lines and all the totals. Moving or
    // resizing a column here moves it in each of them. The widths add up to 192.
    e.columnas = {{"Número", "cxp_codigo", 18, "#####0"},
                  {"Fecha", "tdc_fecha", 22, {}},
                  {"Suplidor", "sup_nombre", 58, {}},
                  {"Concepto", "cxp_concepto", 38, {}},
                  {"Débito", "tdc_debito", 28, report::kMascaraMonto},
                  {"Crédito", "tdc_credito", 28, report::kMascaraMonto}};
    auto r = ListadoCarta("rDetalleCuenta", e);

    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    tipo.header().setHeight(kCxpRepFila + 1);
    tipo.header().field("tdo_codigo", "dbtTDO_CODIGO").at(0, 0.5).size(18, kCxpRepFila).bold();
    tipo.header().field("tdo_descripcion", "dbtTDO_DESCRIPCION").at(19, 0.5).size(100, kCxpRepFila).bold();
    tipo.footer().setHeight(kCxpRepFila + 2);
    // Debit and credit are totalled at three levels with the same columns: per type here, per
    // document below and for the whole report in the summary. The group name passed last selects
    // the level.
    for (const char* c : {"tdc_debito", "tdc_credito"})
        TotalColumna(tipo.footer(), e.columnas, c, "#,###,##0.00", "grpTipo");

    report::Group& doc = r->addGroup("grpDocumento", "cxp_codigo");
    // The document line leaves the two amount columns empty, because they belong to the account
    // lines under it.
    ArmarColumnas(doc.header(), soloColumnasCxpRep(e.columnas, {"cxp_codigo", "tdc_fecha", "sup_nombre", "cxp_concepto"}));
    // This has to follow ArmarColumnas, which creates the element. The other bands leave out the
    // date field, so only this one needs the format.
    doc.header().element("dbttdc_fecha")->setFormat("dd/mm/yyyy");
    doc.footer().setHeight(kCxpRepFila + 1);
    for (const char* c : {"tdc_debito", "tdc_credito"})
        TotalColumna(doc.footer(), e.columnas, c, "#,###,##0.00", "grpDocumento");

    report::Band& d = r->detail();
    d.setHeight(kCxpRepFila);
    // Account code and description have no columns of their own and borrow the space of the
    // document's. Going by the widths, the code runs from 18 to 48 and the description from 50 to
    // 135, just short of Débito at 136. Widening either field, or narrowing the columns before
    // Débito, would make them overlap.
    d.field("cat_codigo", "dbtCAT_CODIGO").at(PosicionColumna(e.columnas, "tdc_fecha"), 0).size(30, kCxpRepFila);
    d.field("cat_descripcion", "dbtCAT_DESCRIPCION").at(PosicionColumna(e.columnas, "sup_nombre") + 10, 0).size(85, kCxpRepFila);
    ArmarColumnas(d, soloColumnasCxpRep(e.columnas, {"tdc_debito", "tdc_credito"}));

    r->summary().setHeight(kCxpRepFila + 3);
    r->summary().label("Total General", "lblTotal").at(60, 2).size(40, kCxpRepFila).bold();
    for (const char* c : {"tdc_debito", "tdc_credito"})
        TotalColumna(r->summary(), e.columnas, c, "##,###,##0.00");
    r->setData(filas);
    r->setPreviewMaximized(true);
    return r;
}

// ---------------------------------------------------------------- supplier master

TFRepMaestroSuplidores::TFRepMaestroSuplidores(QWidget* parent)
    : TFRepCriterios("FRepMaestroSuplidores", "Reporte Maestro de Suplidores", parent)
{
    edittsu_codigo = codigoCriterio("Tipo Suplidor", "edittsu_codigo", edittiposuplidor,
                                    "edittiposuplidor",
                                    [](const QString& c) { return BuscarTipoSuplidor(c); });
    editsup_codigo = codigoCriterio(
        "Suplidor", "editsup_codigo", editSuplidor, "editSuplidor",
        [this](const QString& c) {
            return BuscarSuplidorEdit(c, [this] { editsup_codigo->setFocus(); });
        },
        100);
    limpiarAlActivar();
    resize(560, 240);
}

std::unique_ptr<report::Report> TFRepMaestroSuplidores::generarReporte()
{
    auto q = ConsultaMaestroSuplidores(fdatamodulo->principal(), edittsu_codigo->text(),
                                       editsup_codigo->text());
    // The no-records message is handed to DatosReporte together with the query, so this method has
    // no empty check of its own.
    const report::Data datos = DatosReporte(*q, kCxpRepSinRegistros);
    EncabezadoReporte e = encabezado("Reporte Maestro de Suplidores");
    e.columnas = {{"CODIGO", "sup_codigo", 24, {}},
                  {"NOMBRE", "sup_nombre", 70, {}},
                  {"DIRECCION", "sup_direccion", 70, {}},
                  {"TELEFONO", "sup_telefono", 32, {}}};
    // This plain list has no groups or totals. ReporteListado takes the rows directly, so no
    // setData call follows as in the other two reports.
    auto r = ReporteListado("rptMaestroSuplidores", e, datos);
    r->setPreviewMaximized(true);
    return r;
}
