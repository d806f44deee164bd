/*
 * Collects the criteria of a purchase movements report, fills and reads its rows, and lays them
 * out by supplier, document type and document. Leaving the currency box stores a symbol in
 * simbolo_, which a later print uses for its caption, so the two steps meet only through that
 * member. Generation runs from checked dates to a filter, then to a fill and a read over one
 * connection, and last to the bands. A bad date or an empty result ends the run with an exception
 * before any report object exists.
 */
#include "payables/reports/ucxprepmovimientosfacturas.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "payables/reports/movimientos_cxp.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

namespace {

// Height of one printed row. The supplier header is 5.5 high, so its fields, placed 0.5 down and
// 4.5 tall, end at 5.0 and leave 0.5 free below.
constexpr double kCxpMovFila = 4.5;

// Blank gives a null QDate, which callers test with isValid(). Text that is no date takes the
// focus before the throw, since nothing after the throw runs here.
QDate fechaCxpMov(ui::DateEdit* e)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) {
        e->setFocus();
        throw db::Error("Fecha no válida.");
    }
    return d;
}

}  // namespace

TFCxpRepMovimientosFacturas::TFCxpRepMovimientosFacturas(QWidget* parent)
    : TFRepCriterios("FCxpRepMovimientosFacturas", "Movimientos por Facturas", parent)
{
    // The lambdas capture this and read editsup_codigo only when they run. The member is still
    // null while this call is being evaluated, so capturing the pointer itself by value would keep
    // that null.
    editsup_codigo = codigoCriterio(
        "Suplidor", "editsup_codigo", editSuplidor, "editSuplidor",
        [this](const QString& c) {
            return BuscarSuplidorEdit(c, [this] { editsup_codigo->setFocus(); });
        },
        100);
    edittdo_codigo = codigoCriterio("Tipo Docmto", "edittdo_codigo", editDocumento, "editDocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editNumero = campos().edit("Número Trs", "editNumero", {.width = 90, .maxLength = 12, .right = true});
    editfactura = campos().edit("Número Factura", "editfactura", {.width = 150, .maxLength = 30});
    editcxp_fechad = campos().date("Desde Fecha", "editcxp_fechad");
    editcxp_fecha_corte = campos().date("Hasta Fecha", "editcxp_fecha_corte");
    cbfecha = new QCheckBox(this);
    cbfecha->setObjectName("cbfecha");
    cbfecha->setToolTip("Filtrar por fecha");
    campos().add(cbfecha);
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                    [this](const QString& c) { return editmon_codigoSalida(c); });
    editmon_tasa = campos().beside("editmon_tasa", {.readOnly = true, .width = 90, .right = true});
    // The blank cut-off marks a screen not yet filled in, so coming back to it later keeps what
    // the user typed.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (editcxp_fecha_corte->isBlank()) ui::guarded([this] { btnLimpiarClick(); });
    });
    resize(600, 400);
}

QString TFCxpRepMovimientosFacturas::editmon_codigoSalida(const QString& mon_codigo)
{
    // Symbol and rate are emptied before the lookup, so a code that is not found cannot leave
    // those of the previous currency on the screen or in the caption.
    simbolo_.clear();
    editmon_tasa->clear();
    db::Row fila;
    const QString nombre = BuscarMoneda(mon_codigo, &fila);
    if (fila.isEmpty()) return nombre;
    simbolo_ = fila.str("mon_simbolo").trimmed();
    QDate corte = editcxp_fecha_corte->date();
    if (!corte.isValid()) corte = QDate::currentDate();
    editmon_tasa->setText(num::formatearTasa(
        ObtenerTasaConversion(mon_codigo, gs_mon_codigo, corte.toString("dd/MM/yyyy"))));
    return nombre;
}

void TFCxpRepMovimientosFacturas::valoresIniciales()
{
    // The date goes in first because editmon_codigoSalida reads it to pick the day of the rate.
    editcxp_fecha_corte->setDate(QDate::currentDate());
    editmon_codigo->setText(gs_mon_codigo);
    editmoneda->setText(gs_mon_codigo.trimmed().isEmpty() ? QString()
                                                           : editmon_codigoSalida(gs_mon_codigo));
}

std::unique_ptr<report::Report> TFCxpRepMovimientosFacturas::generarReporte()
{
    FiltroMovimientosCxp f;
    f.sup_codigo = editsup_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    f.numero = editNumero->text();
    f.factura = editfactura->text();
    f.desde = fechaCxpMov(editcxp_fechad);
    f.conHasta = cbfecha->isChecked();
    // The final date is read only when the box is ticked, so an invalid text in an unused date
    // does not stop the run.
    f.hasta = f.conHasta ? fechaCxpMov(editcxp_fecha_corte) : QDate();
    db::Connection& c = fdatamodulo->principal();
    // A failed fill shows its reason; the rows of an earlier run are never printed as this one.
    LlenarMovimientosCxp(c, f);
    // Reading takes the same connection and filter as the fill and has to follow it.
    const report::Data datos = LeerMovimientosCxp(c, f);
    if (datos.isEmpty()) throw db::Error("No se encontraron registros.");

    QString periodo;
    if (f.desde.isValid()) periodo = "Desde el " + editcxp_fechad->text().trimmed();
    if (f.hasta.isValid()) periodo += "  Hasta el " + editcxp_fecha_corte->text().trimmed();
    EncabezadoReporte e = encabezado("Movimientos por Facturas");
    e.lineas = {simbolo_.isEmpty() ? QString() : "Valores Presentados en " + simbolo_, periodo};
    // The first three columns share the caption SUPLIDOR, because the supplier header prints above
    // them while their own fields are bank values. The eleven widths add up to 194.
    e.columnas = {{"SUPLIDOR", "ban_codigo", 10, {}},
                  {QString(), "cta_numero", 22, {}},
                  {QString(), "bat_numero", 12, "#####0"},
                  {"TIPO", "tdo_codigo", 10, {}},
                  {"TRS", "cxp_codigo", 14, "#####0"},
                  {"DOCMTO", "cxp_referencia", 24, {}},
                  {"FECHA", "cxp_fecha", 18, {}},
                  {"F. VENCE", "cxp_fecha_vence", 18, {}},
                  {"MONTO", "cxp_monto_original", 22, report::kMascaraMonto},
                  {"BALANCE FT", "balance_ft", 22, report::kMascaraMonto},
                  {"BAL. PENDIENTE", "balance_pendiente", 22, report::kMascaraMonto}};
    auto r = ListadoCarta("ppReport1", e);
    r->setPreviewMaximized(true);
    report::Group& sup = r->addGroup("grpSuplidor", "sup_codigo");
    sup.header().setHeight(kCxpMovFila + 1);
    sup.header().field("sup_codigo", "dbtSup_codigo").at(0, 0.5).size(24, kCxpMovFila).bold();
    sup.header().field("sup_nombre", "dbtsup_nombre").at(25, 0.5).size(120, kCxpMovFila).bold();
    // The type and document groups have headers of height 0: they divide the rows without printing
    // a line of their own.
    r->addGroup("grpTipo", "tdo_codigo").setKeepTogether(true).header().setHeight(0);
    r->addGroup("grpDocumento", "cxp_codigo").header().setHeight(0);
    ArmarColumnas(r->detail(), e.columnas);
    // The date elements can be looked up only after ArmarColumnas has created them, under the
    // field name with "dbt" in front.
    r->detail().element("dbtcxp_fecha")->setFormat("dd/mm/yyyy");
    r->detail().element("dbtcxp_fecha_vence")->setFormat("dd/mm/yyyy");
    r->setData(datos);
    return r;
}
