/*
 * Prints invoice lines grouped by seller with their commission, and can close the commission of a
 * fortnight. The window collects the criteria; generarReporte reads the lines, gets the figures
 * per seller from comisiones::Vendedores and passes both to ReporteComisionEscalas. There the
 * detail band shows the lines, while the group footers look up the seller's figures instead of
 * adding up the printed rows. A closing, if asked for, is recorded after the report is built.
 */
#include "sales/reports/urepcomisionescalas.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "sales/reportesventas.h"
#include "platform/report/format.h"

// The group footer has one row of totals for a first fortnight and adds the month's five rows for
// a second. Its callbacks can run after this function returns, so what they need is captured by
// value or through a shared pointer.
std::unique_ptr<report::Report> ReporteComisionEscalas(const QList<db::Row>& lineas,
                                                       const QList<comisiones::Vendedor>& vendedores,
                                                       EncabezadoReporte e, bool segundaQuincena)
{
    // The footer takes its positions and widths from this list through PosicionColumna and
    // AnchoColumna, so a column renamed here must be renamed in those lookups too.
    e.columnas = {{"Fecha", "fac_fecha", 18, {}},
                  {"Número", "fac_codigo", 14, "#####0"},
                  {"Nombre", "nombre_cliente", 44, {}},
                  {"Articulo", "art_descripcion", 44, {}},
                  {"Valor Bruto", "dfa_subtotal", 22, report::kMascaraMonto},
                  {"Tarjeta", "dfa_cargo_tarjeta", 18, report::kMascaraMonto},
                  {"%", "dfa_comision", 12, "##0.00"},
                  {"Comisión", "comision_vendedor", 20, report::kMascaraMonto}};
    auto r = ListadoCarta("ppRepArticulo", e);
    r->setPreviewMaximized(true);
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfac_fecha")->setFormat("dd/mm/yyyy");
    r->detail().setHeight(report::kAltoFila);

    // The shared pointer keeps the table alive for the footer callbacks. With a repeated
    // ven_codigo the last entry wins.
    auto porVendedor = std::make_shared<QHash<QString, comisiones::Vendedor>>();
    for (const comisiones::Vendedor& v : vendedores) porVendedor->insert(v.ven_codigo, v);
    report::Report* rp = r.get();
    // Finds the seller of the report's current row. The row's code is trimmed but the table's keys
    // are stored as they come, so the keys must carry no outer blanks to match. A code that isn't
    // found gives a default-constructed Vendedor.
    auto vendedor = [rp, porVendedor] {
        return porVendedor->value(rp->value("ven_codigo").toString().trimmed());
    };

    report::Group& ven = r->addGroup("grpVendedor", "ven_codigo");
    report::Band& vh = ven.header().setHeight(report::kAltoFila + 1);
    vh.label("VENDEDOR:", "lblVendedor").at(0, 0.5).size(24, report::kAltoFila).bold();
    vh.field("ven_codigo", "dbtven_codigo").at(25, 0.5).size(14, report::kAltoFila).bold();
    vh.field("ven_nombre", "dbtven_nombre").at(40, 0.5).size(120, report::kAltoFila).bold();

    // For a second fortnight seven rows are reserved: the TOTAL row, an empty one and the five of
    // the month. The extra 3 covers the starting offset of 1 and leaves 2 below.
    report::Band& vf = ven.footer().setHeight((segundaQuincena ? 7 : 1) * report::kAltoFila + 3);
    vf.label("TOTAL", "lblTotalVendedor").at(0, 1).size(16, report::kAltoFila).bold();
    vf.field("ven_nombre", "dbtNombrePie").at(17, 1).size(100, report::kAltoFila).bold();
    // Adds one bold, right-aligned figure to the footer. The field is bound to no column; its
    // value comes from applying valor to the current seller. Both vendedor and valor are copied
    // into the callback, because valor is a parameter that ends with this call.
    auto cifra = [&](const QString& nombre, double x, double y, double ancho,
                     std::function<double(const comisiones::Vendedor&)> valor, const QString& formato = report::kMascaraMonto) {
        vf.field(QString(), nombre)
            .setValue([vendedor, valor] { return valor(vendedor()); })
            .setFormat(formato)
            .at(x, y)
            .size(ancho, report::kAltoFila)
            .alignRight()
            .bold();
    };
    auto x = [&e](const char* c) { return PosicionColumna(e.columnas, c); };
    auto w = [&e](const char* c) { return AnchoColumna(e.columnas, c); };
    cifra("dbtVentas", x("dfa_subtotal"), 1, w("dfa_subtotal"), [](const auto& v) { return v.ventas; });
    cifra("dbtTarjeta", x("dfa_cargo_tarjeta"), 1, w("dfa_cargo_tarjeta"), [](const auto& v) { return v.tarjeta; });
    cifra("dbtComision", x("comision_vendedor"), 1, w("comision_vendedor"), [](const auto& v) { return v.comision; });
    if (segundaQuincena) {
        // The month's figures: the closed first fortnight, the month, the scale and what is paid.
        const double xl = x("art_descripcion"), xa = x("dfa_subtotal"), xb = x("comision_vendedor");
        const double wa = w("dfa_subtotal"), wb = w("comision_vendedor");
        struct Linea {
            const char* rotulo;
            std::function<double(const comisiones::Vendedor&)> ventas, comision;
        };
        // A null ventas leaves its std::function empty, which the loop below tests to skip the
        // sales figure on that row.
        const QList<Linea> mes = {
            {"Primera Quincena:", [](const auto& v) { return v.ventasPrimera; },
             [](const auto& v) { return v.comisionPrimera; }},
            {"Total del Mes:", [](const auto& v) { return v.ventasMes(); }, [](const auto& v) { return v.comisionMes(); }},
            {"Escala:", nullptr, [](const auto& v) { return v.porciento; }},
            {"Descuento:", nullptr, [](const auto& v) { return v.descuento; }},
            {"Monto a Pagar:", nullptr, [](const auto& v) { return v.aPagar; }},
        };
        // Starting at i + 2 passes the TOTAL row and leaves one row blank. The last line, i = 4,
        // begins six rows down and so ends within the seven reserved.
        for (int i = 0; i < mes.size(); ++i) {
            const double y = 1 + (i + 2) * report::kAltoFila;
            const QString n = QString::number(i);
            vf.label(mes[i].rotulo, "lblMes" + n).at(xl, y).size(40, report::kAltoFila).bold();
            if (mes[i].ventas) cifra("dbtVentasMes" + n, xa, y, wa, mes[i].ventas);
            // Index 2 is the Escala row, so reordering mes means changing this test. The value is
            // built as text, 5 giving "5.00 %", and can't go through cifra, whose callbacks return
            // numbers.
            if (i == 2) {
                // The percentage reads "##0.00 %".
                vf.field(QString(), "dbtPorciento")
                    .setValue([vendedor] { return QVariant(QString::number(vendedor().porciento, 'f', 2) + " %"); })
                    .at(xb, y)
                    .size(wb, report::kAltoFila)
                    .alignRight()
                    .bold();
            } else {
                cifra("dbtComisionMes" + n, xb, y, wb, mes[i].comision);
            }
        }
    }
    r->setData(report::Data::fromRows(lineas));
    return r;
}

TFRepComisionEscalas::TFRepComisionEscalas(QWidget* parent)
    : TFRepCriterios("FRepComisionEscalas", "Reporte para Comisión por Escalas", parent)
{
    editfac_fechad = campos().date("Desde", "editfac_fechad");
    editfac_fechah = campos().date("Hasta", "editfac_fechah");
    editven_codigo = codigoCriterio("Vendedor", "editven_codigo", editvendedor, "editvendedor",
                                    [](const QString& c) { return BuscarVendedor(c); });
    editloc_codigo = criterioLocalidad(editlocalidad);
    editlin_codigo = codigoCriterio("Linea", "editlin_codigo", editlinea, "editlinea",
                                    [](const QString& c) { return BuscarLinea(c); });
    // The order of the captions counts: generarReporte takes index 1 to be the second fortnight.
    opciones("rgQuincena", "Quincena", {"Primera Quincena", "Segunda Quincena"}, 0);
    cbCerrarcomision = casilla("Cerrar Comisión", "cbCerrarcomision", false);
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { localidadDeTrabajo(editloc_codigo, editlocalidad); }); });
    resize(600, 420);
}

std::unique_ptr<report::Report> TFRepComisionEscalas::generarReporte()
{
    if (AbrirParametrosModulo("FAC").isEmpty()) {
        btnImprimir->setFocus();
        throw db::Error("No se han definido los parametros (FAC).");
    }
    const bool segunda = opcion("rgQuincena") == 1;
    const bool cerrar = cbCerrarcomision->isChecked() && cbCerrarcomision->isEnabled();
    comisiones::FiltroEscalas f;
    f.fechaDesde = fechaCriterio(editfac_fechad, "Desde");
    f.fechaHasta = fechaCriterio(editfac_fechah, "Hasta");
    // The month-end run finds the first fortnight by the month "Desde" falls in; a closing is
    // recorded on "Hasta".
    if (segunda && !f.fechaDesde.isValid()) {
        editfac_fechad->setFocus();
        throw db::Error("Indique la fecha Desde de la segunda quincena.");
    }
    if (cerrar && !f.fechaHasta.isValid()) {
        editfac_fechah->setFocus();
        throw db::Error("Indique la fecha Hasta para cerrar la comisión.");
    }
    f.loc_codigo = editloc_codigo->text();
    f.ven_codigo = editven_codigo->text();
    f.lin_codigo = editlin_codigo->text();
    db::Connection& c = fdatamodulo->principal();
    const QList<db::Row> lineas = comisiones::LineasEscalas(c, f);
    if (lineas.isEmpty()) throw db::Error(reportesventas::kSinRegistros);
    // The lines passed in are already filtered, and the list returned serves both the printed
    // totals and the closing, so the two work from the same figures.
    const QList<comisiones::Vendedor> vendedores = comisiones::Vendedores(c, lineas, segunda, f.fechaDesde);
    EncabezadoReporte e = encabezado("Reporte de Comisión por Vendedores");
    const QString periodo = lineaPeriodo(editfac_fechad, editfac_fechah, " ");
    if (!periodo.isEmpty()) e.lineas << periodo;
    auto r = ReporteComisionEscalas(lineas, vendedores, e, segunda);
    // Coming last, this is not reached when a query or the layout throws. If Cerrar itself throws,
    // the box stays ticked and enabled and the report is discarded, so the user can try again.
    if (cerrar) {
        comisiones::Cerrar(c, vendedores, f.fechaHasta, segunda);
        // One closing per window: printing again from here never records twice.
        cbCerrarcomision->setChecked(false);
        cbCerrarcomision->setEnabled(false);
    }
    return r;
}
