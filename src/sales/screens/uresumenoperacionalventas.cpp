/*
 * Builds the operational sales summary and the criteria screen that asks for it. The screen
 * collects a date range, locations, a seller and the tax choice into a filter, runs the query
 * through the main connection, and passes the result with its heading to
 * ReporteResumenOperacional. That function lays out a detail band printed once per kind of sale,
 * fed by the rows of FilasTipos, and a summary band whose figures are totalled here. Column names
 * tie the two halves together: a name used in the layout must exist in FilasTipos. Both bands are
 * stacked line by line with Renglones.
 */
#include "sales/screens/uresumenoperacionalventas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <memory>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/seguridad.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/report/format.h"

namespace {

// Lines of "caption   value   (percent%)" on a band.
class Renglones {
  public:
    // Keeps a reference to the band, so the band must outlive this helper. Each added line takes
    // its height and its field names from the running counter i_, which makes the order of the
    // calls the printed order.
    explicit Renglones(report::Band& b) : b_(b) {}
    // The caption and the value from columns of the row.
    void campo(const QString& rotulo, const QString& columna, const QString& formato, report::Report* rp = nullptr,
               const QString& porciento = {})
    {
        // The line number goes into the field names, so names of the same kind stay distinct
        // within the band.
        const QString n = QString::number(i_);
        b_.field(rotulo, "dbtRotulo" + n).at(10, y()).size(78, report::kAltoFilaAmplia);
        b_.field(columna, "dbtValor" + n).setFormat(formato).at(90, y()).size(40, report::kAltoFilaAmplia).alignRight();
        // The percentage is read from the report's current row when the field is evaluated, not
        // now, because there is no data yet. It must be placed before the counter moves on, or it
        // would land one line lower.
        if (rp && !porciento.isEmpty()) porcentaje(n, [rp, porciento] { return rp->value(porciento).toDouble(); });
        ++i_;
    }
    void valor(const QString& rotulo, std::function<double()> v, const QString& formato = report::kMascaraMonto,
               std::function<double()> porciento = nullptr)
    {
        const QString n = QString::number(i_);
        b_.label(rotulo, "lbl" + n).at(10, y()).size(78, report::kAltoFilaAmplia);
        // The field is bound to no column: its value comes from the function, which is why totals
        // computed outside the rows can be shown.
        b_.field(QString(), "dbtValor" + n)
            .setValue([v] { return QVariant(v()); })
            .setFormat(formato)
            .at(90, y())
            .size(40, report::kAltoFilaAmplia)
            .alignRight();
        if (porciento) porcentaje(n, porciento);
        ++i_;
    }
    void titulo(const QString& texto)
    {
        b_.label(texto, "lblTitulo" + QString::number(i_)).at(0, y()).size(120, report::kAltoFilaAmplia).bold();
        ++i_;
    }
    // Leaves a blank line by advancing the counter without adding a field.
    void espacio() { ++i_; }
    // Height of the band after the lines added so far, so it has to be read last. With 12 lines it
    // is 12 row heights plus 2: one unit above the first line, from y(), and one below the last.
    double alto() const { return i_ * report::kAltoFilaAmplia + 2; }

  private:
    // Adds the percentage to the right of the value on the current line. It is formatted as text,
    // so 12.5 prints as "(12.50%)".
    void porcentaje(const QString& n, std::function<double()> p)
    {
        b_.field(QString(), "dbtPorciento" + n)
            .setValue([p] { return QVariant(QString("(" + QString::number(p(), 'f', 2) + "%)")); })
            .at(132, y())
            .size(30, report::kAltoFilaAmplia);
    }
    double y() const { return 1 + i_ * report::kAltoFilaAmplia; }
    report::Band& b_;
    int i_ = 0;
};

// Makes one row per kind of sale. The captions are columns too, because they carry the kind's own
// name and change from row to row: for a kind called Contado, rot_costo holds "Costo Contado".
QList<db::Row> FilasTipos(const reportesventas::ResumenOperacional& r)
{
    using reportesventas::Porciento;
    // The values further down are matched to these names by position alone, so a column added or
    // moved here needs the same change in the value list. The rows share this one list of columns.
    auto columnas = std::make_shared<const db::Columns>(QStringList{
        "tipo_venta", "fac_neto", "fac_costo", "utilidad_ventas", "porciento_utilidad_ventas", "cantidad_facturas",
        "tipo_devolucion", "dev_neto", "dev_costo", "utilidad_devoluciones", "cantidad_devoluciones",
        "ventas_netas", "costo_neto", "utilidad_neta", "porciento_utilidad_neta", "rot_costo", "rot_utilidad",
        "rot_cantidad", "rot_cantidad_devoluciones", "rot_neto", "rot_costo_neto", "rot_utilidad_neta", "rot_neto_devoluciones", "rot_costo_devoluciones"});
    QList<db::Row> filas;
    for (const auto& t : r.tipos) {
        // The profits leave the tax out: each is an amount before tax less its cost.
        const double netas = t.ventas - t.devoluciones, costo = t.costo - t.costoDevoluciones;
        // With a profit of 40 on a cost of 60, and returns with a profit of 4 on a cost of 6, the
        // net profit is 36 and its percentage is taken against the net cost of 54.
        const double utilidadNeta = t.utilidad() - t.utilidadDevoluciones();
        const QString v = t.tipoVenta(), d = t.tipoDevolucion();
        filas << db::Row(columnas, QVariantList{v, t.ventas, t.costo, t.utilidad(), Porciento(t.utilidad(), t.costo),
                                    t.facturas, d, t.devoluciones, t.costoDevoluciones,
                                    t.utilidadDevoluciones(), t.cantidadDevoluciones, netas, costo,
                                    utilidadNeta, Porciento(utilidadNeta, costo), QString("Costo " + v),
                                    QString("Utilidad/costo  en " + v), QString("Cantidad de " + v), QString("Cantidad de " + d),
                                    QString("Total Neto en " + v), QString("Costo Neto en " + v), QString("Utilidad/costo en " + v), QString("Total Neto en " + d), QString("Costo " + d)});
    }
    return filas;
}

}  // namespace

std::unique_ptr<report::Report> ReporteResumenOperacional(const reportesventas::ResumenOperacional& r,
                                                          EncabezadoReporte e)
{
    using reportesventas::Porciento;
    auto rep = ListadoCarta("rptResumenOperacional", e);
    // The raw pointer is for the percentage fields, which live inside the report they read from.
    // Returning the unique_ptr moves ownership but leaves the report at the same address.
    report::Report* rp = rep.get();
    Renglones det(rep->detail());
    det.campo("tipo_venta", "fac_neto", report::kMascaraMonto);
    det.campo("rot_costo", "fac_costo", report::kMascaraMonto);
    det.campo("rot_utilidad", "utilidad_ventas", report::kMascaraMonto, rp, "porciento_utilidad_ventas");
    det.campo("rot_cantidad", "cantidad_facturas", report::kMascaraEntero);
    det.campo("tipo_devolucion", "dev_neto", report::kMascaraMonto);
    det.campo("rot_costo_devoluciones", "dev_costo", report::kMascaraMonto);
    det.campo("rot_neto_devoluciones", "utilidad_devoluciones", report::kMascaraMonto);
    det.campo("rot_cantidad_devoluciones", "cantidad_devoluciones", report::kMascaraEntero);
    det.campo("rot_neto", "ventas_netas", report::kMascaraMonto);
    det.campo("rot_costo_neto", "costo_neto", report::kMascaraMonto);
    det.campo("rot_utilidad_neta", "utilidad_neta", report::kMascaraMonto, rp, "porciento_utilidad_neta");
    // Separates one kind's block from the next, since the band repeats for each row.
    det.espacio();
    rep->detail().setHeight(det.alto());

    double ventas = 0, costo = 0, subtotal = 0;
    // Sales are added up twice over: ventas for the amount shown and subtotal for the profit.
    for (const auto& t : r.tipos) {
        ventas += t.ventas;
        subtotal += t.subtotal;
        costo += t.costo;
    }
    // Profit starts from the subtotal, not from ventas. With sales of 118, a subtotal of 100 and a
    // cost of 60 it is 40.
    const double utilidad = subtotal - costo;
    // Takes off the profit given back with the returns, not their whole amount: if they have a
    // subtotal of 10 and a cost of 6, the 40 becomes 36.
    const double utilidadNeta = utilidad - (r.subtotalDevoluciones - r.costoDevoluciones);
    // The instalment figures below come from the last kind in the list, so they depend on the
    // order of r.tipos. The empty list needs its own case because last() requires an element.
    const auto ultimo = r.tipos.isEmpty() ? reportesventas::ResumenTipoVenta{} : r.tipos.last();
    Renglones s(rep->summary());
    s.titulo("Totales Generales");
    // These functions run when the report is produced, after this function has returned, so they
    // capture by copy. Capturing by reference would leave them reading dead locals.
    s.valor("Ventas", [=] { return ventas; });
    s.valor("Costo de Ventas", [=] { return costo; });
    s.valor("Utilidad Bruta de las Ventas", [=] { return utilidad; }, report::kMascaraMonto, [=] { return Porciento(utilidad, costo); });
    s.valor("Devoluciones", [=] { return r.devoluciones; });
    s.valor("Costo por Devoluciones", [=] { return r.costoDevoluciones; });
    s.valor("Utilidad/bruta de las Ventas", [=] { return utilidadNeta; }, report::kMascaraMonto,
            [=] { return Porciento(utilidadNeta, costo - r.costoDevoluciones); });
    s.valor("Iniciales", [=] { return r.iniciales; });
    s.valor("Cantidad de Pagarés", [=] { return ultimo.cuotas; }, report::kMascaraEntero);
    // A kind with no invoices gives 0 and avoids the division.
    s.valor("Cantidad Promedio de Pagarés",
            [=] { return ultimo.facturas ? ultimo.cuotas / ultimo.facturas : 0.0; }, report::kMascaraEntero);
    s.valor("Total Cobrado", [=] { return r.cobrado; });
    s.valor("Iniciales Devueltos", [=] { return r.inicialesDevueltos; });
    rep->summary().setHeight(s.alto());
    rep->setData(report::Data::fromRows(FilasTipos(r)));
    return rep;
}

TFResumenOperacionalVentas::TFResumenOperacionalVentas(QWidget* parent)
    : TFRepCriterios("FResumenOperacionalVentas", "Resumen Operacional de Ventas", parent)
{
    editfechainicio = campos().date("Fecha Inicio", "editfechainicio");
    editfechafin = campos().date("Fecha Fin", "editfechafin");
    chklstlocalidad = campos().checkList("Localidad", "chklstlocalidad", 110);
    // The name field editvendedor is handed over here as well; the exit handler and the report
    // heading read it later.
    editven_codigo = codigoCriterio("Vendedor", "editven_codigo", editvendedor, "editvendedor",
                                    [](const QString& c) { return BuscarVendedor(c); });
    editven_codigo->setToolTip("Código del Vendedor.");
    // Sends the focus back while a code is typed but no seller name stands beside it. A blank code
    // can be left freely.
    ui::onExit(editven_codigo, [this] {
        if (!editven_codigo->text().trimmed().isEmpty() && editvendedor->text().trimmed().isEmpty())
            editven_codigo->setFocus();
    });
    cbItbis = casilla("Incluir ITBIS", "cbItbis", true);
    // The user's locations; those of the working location's division start ticked.
    db::Row trabajo;
    // Fetches the working location's row for its division. If the row comes back empty, the test
    // in the loop leaves every location unticked.
    BuscarLocalidad(gs_loc_codigo, false, &trabajo);
    for (const db::Row& r : LocalidadesUsuario())
        ui::addCheckItem(chklstlocalidad, r.str("loc_descripcion").trimmed() + " (" + r.str("loc_codigo").trimmed() + ")",
                         r.str("loc_codigo").trimmed(),
                         !trabajo.isEmpty() && r.str("div_codigo").trimmed() == trabajo.str("div_codigo").trimmed());
    // Must come after the date fields are created, as it writes to them. Called from the
    // constructor, it runs this class's version.
    valoresIniciales();
    resize(560, 460);
}

void TFResumenOperacionalVentas::valoresIniciales()
{
    const QDate hoy = QDate::currentDate();
    // On 17 May the range becomes 1 May to 17 May; on the first of a month both dates are the
    // same.
    editfechainicio->setDate(QDate(hoy.year(), hoy.month(), 1));
    editfechafin->setDate(hoy);
}

std::unique_ptr<report::Report> TFResumenOperacionalVentas::generarReporte()
{
    reportesventas::FiltroResumenOperacional f;
    f.fechaDesde = fechaCriterio(editfechainicio, "Fecha Inicio");
    f.fechaHasta = fechaCriterio(editfechafin, "Fecha Fin");
    // Both dates are required, and the check stops the report before the query runs.
    if (!f.fechaDesde.isValid() || !f.fechaHasta.isValid()) throw db::Error("Indique la Fecha Inicio y la Fecha Fin.");
    f.locales = ui::checkedCodes(chklstlocalidad);
    f.ven_codigo = editven_codigo->text();
    f.conItbis = cbItbis->isChecked();
    const reportesventas::ResumenOperacional r =
        reportesventas::ResumenOperacionalVentas(fdatamodulo->principal(), f);
    EncabezadoReporte e = encabezado("Resumen Operacional de Ventas");
    e.hora = true;
    e.lineas << "Desde el " + editfechainicio->text().trimmed() + " Hasta el " + editfechafin->text().trimmed();
    if (!f.ven_codigo.trimmed().isEmpty()) e.lineas << "Vendedor: " + editvendedor->text().trimmed();
    // One heading line per ticked location, with its name looked up by code; with none ticked, no
    // such line is added.
    for (const QString& loc : f.locales) e.lineas << "LOCALIDAD: (" + loc + ") " + BuscarLocalidad(loc, false);
    e.lineas << (f.conItbis ? "ITBIS incluido" : "ITBIS no incluido");
    return ReporteResumenOperacional(r, e);
}
