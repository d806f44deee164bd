/*
 * Produces two follow-up reports for collections: a call list with each customer's documents
 * spread by age, and a page of statistics on customers and amounts. Both run the same way: a form
 * turns its criteria into a filter, a function fetches the figures through the connection, and a
 * separate builder lays them out without querying anything. The call list depends on rows arriving
 * customer by customer, because the running balance and the extra customer data are carried from
 * one row to the next. Missing mandatory criteria, or an empty call list, stop the work with a
 * db::Error before a report is built.
 */
#include "receivables/reports/urepseguimiento.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <cmath>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

namespace {

const QString kSinRegistros = QStringLiteral("No se encontraron registros.");
// The position in this list is the number ColumnaAntiguedad returns, so the order is fixed.
// ReporteLlamadas repeats the names beside their headings, from a0 for "No Vencido" to a5 for "121
// y Mas"; a new age range must be added in both places.
const QStringList kAntiguedad = {"a0", "a1", "a2", "a3", "a4", "a5"};

// Returns the codes stored with the ticked items, not their visible text; with nothing ticked the
// list is empty.
QStringList marcadas(const QListWidget* l)
{
    QStringList codigos;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            codigos << l->item(i)->data(Qt::UserRole).toString();
    return codigos;
}

void llenarLista(QListWidget* l, const QList<OpcionLista>& opciones)
{
    l->clear();
    for (const OpcionLista& o : opciones) {
        // The code is kept apart in UserRole for the filter, while the text reads like "Centro
        // (01)". The statistics form cuts that text at " (" to get the description back, so the
        // two must change together.
        auto* item = new QListWidgetItem(o.descripcion + " (" + o.codigo + ")", l);
        item->setData(Qt::UserRole, o.codigo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(o.marcada ? Qt::Checked : Qt::Unchecked);
    }
}

}  // namespace

// ---------------------------------------------------------------- the call list

report::Data DatosLlamadas(db::Connection& c, const FiltroLlamadas& f)
{
    // Each line with its balance in its ageing column, the running balance of its customer and
    // the customer's extra lines.
    QStringList columnas = {"cia_codigo", "clt_codigo", "clt_nombres", "clt_telefono",
                            "pro_codigo", "sec_codigo", "documento",   "cxc_fecha",
                            "cxc_balance", "saldo", "ref1", "ref2", "ref3", "fiador", "trabajo"};
    // The age columns go last, matching the loop that appends their values last; names and values
    // are paired by position.
    columnas << kAntiguedad;
    report::Data d(columnas);
    QString cliente;
    double saldo = 0;
    ExtrasLlamada x;
    ConsultaLlamadas(c, f, [&](const db::Cursor& r) {
        const QString clt = r.str("clt_codigo").trimmed();
        // A change of customer restarts the balance and reads the extra data once for the whole
        // run of rows. If a customer's rows were scattered, the balance would start again at each
        // return and the lookup would be repeated.
        if (clt != cliente) {
            cliente = clt;
            saldo = 0;
            x = LeerExtrasLlamada(c, clt);
        }
        const double balance = r.dbl("cxc_balance");
        // Documents of 100, 50 and 25 leave running balances of 100, 150 and 175.
        saldo += balance;
        const int col = ColumnaAntiguedad(f.corte, r.value("cxc_fecha").toDate());
        QVariantList v = {r.str("cia_codigo"), clt, r.str("clt_nombres").trimmed(),
                          r.str("clt_telefono").trimmed(), r.str("pro_codigo").trimmed(),
                          r.str("sec_codigo").trimmed(),
                          QString(r.str("cxc_codigo").trimmed() + " " +
                                  r.str("tdo_codigo").trimmed() + " " +
                                  r.str("pag_codigo").trimmed()),
                          r.value("cxc_fecha"), balance, saldo, x.referencias.value(0),
                          x.referencias.value(1), x.referencias.value(2), x.fiador, x.trabajo};
        // The balance goes in one age column and zero in the rest: 80 with column 2 gives 0, 0,
        // 80, 0, 0, 0. Summing a column then gives the total for that age.
        for (int i = 0; i < kAntiguedad.size(); ++i) v << (i == col ? balance : 0.0);
        d.addRow(v);
    });
    return d;
}

// Lays out rows shaped like those of DatosLlamadas. The heading is taken by value because the
// columns are filled in here, and they must be set before ArmarEncabezado and the totals use them.
std::unique_ptr<report::Report> ReporteLlamadas(const report::Data& d, EncabezadoLlamadas e)
{
    EncabezadoReporte& h = e.base;
    // The widths add up to 201 (16 + 36 + 6 x 21 + 23). A letter page 215.9 mm wide with margins
    // of 6.35 leaves 203.2, so there is hardly room to widen a column.
    h.columnas = {{"Fecha", "cxc_fecha", 16, {}},     {"Cliente", "documento", 36, {}},
                  {"No Vencido", "a0", 21, report::kMascaraMonto},   {"01-30 Dias", "a1", 21, report::kMascaraMonto},
                  {"31-60 Dias", "a2", 21, report::kMascaraMonto},   {"61-90 Dias", "a3", 21, report::kMascaraMonto},
                  {"91-120 Dias", "a4", 21, report::kMascaraMonto},  {"121 y Mas", "a5", 21, report::kMascaraMonto},
                  {"Balance", "saldo", 23, report::kMascaraMonto}};
    auto r = std::make_unique<report::Report>("rptLlamadas");
    r->setDocumentName(h.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, h);
    r->setData(d);

    // Province and sector are added before the customer group so that they enclose it. Their
    // footers get height 0 because they carry no totals.
    if (e.porSector) {
        report::Group& p = r->addGroup("grpProvincia", "pro_codigo");
        p.header().setHeight(report::kAltoFila + 1);
        p.header().label("PROVINCIA:").at(0, 0.5).size(22, report::kAltoFila).bold();
        p.header().field("pro_codigo", "dbtpro_codigo").at(22, 0.5).size(30, report::kAltoFila).bold();
        p.footer().setHeight(0);
        report::Group& s = r->addGroup("grpSector", "sec_codigo");
        s.header().setHeight(report::kAltoFila + 1);
        s.header().label("SECTOR").at(4, 0.5).size(18, report::kAltoFila).bold();
        s.header().field("sec_codigo", "dbtsec_codigo").at(22, 0.5).size(30, report::kAltoFila).bold();
        s.footer().setHeight(0);
    }
    report::Group& k = r->addGroup("grpCliente", "clt_codigo");
    k.header().setHeight(report::kAltoFila + 1);
    k.header().field("clt_codigo", "dbtclt_codigo").at(0, 0.5).size(20, report::kAltoFila).bold();
    k.header().field("clt_nombres", "dbtclt_nombres").at(21, 0.5).size(90, report::kAltoFila).bold();
    k.header().label("Telefono: ").at(115, 0.5).size(18, report::kAltoFila);
    k.header().field("clt_telefono", "dbtclt_telefono").at(133, 0.5).size(40, report::kAltoFila);
    report::Band& pie = k.footer();
    for (const QString& a : kAntiguedad)
        TotalColumna(pie, h.columnas, a, report::kMascaraMonto, "grpCliente").at(PosicionColumna(h.columnas, a), 0.5);
    // Sums cxc_balance but prints it in the place of saldo. saldo is already a running figure:
    // adding 100, 150 and 175 would give 425, while the customer owes 175.
    pie.calc(report::CalcKind::Sum, "cxc_balance", "calcBalanceCliente")
        .setReset(report::ResetOn::Group, "grpCliente")
        .setFormat(report::kMascaraMonto)
        .at(PosicionColumna(h.columnas, "saldo"), 0.5)
        .size(AnchoColumna(h.columnas, "saldo"), report::kAltoFila)
        .alignRight()
        .bold();
    // The five extra lines start below the totals and move down one row at a time, so `y` ends at
    // six rows plus 1 and sets the height. Their values repeat on each row of the customer, and an
    // empty one still takes up its line.
    double y = report::kAltoFila + 1;
    for (const char* campo : {"ref1", "ref2", "ref3", "fiador", "trabajo"}) {
        pie.field(campo, QStringLiteral("dbt") + campo).at(4, y).size(150, report::kAltoFila);
        y += report::kAltoFila;
    }
    pie.setHeight(y + 1);

    ArmarColumnas(r->detail(), h.columnas);
    r->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yy");

    report::Band& fin = r->summary();
    fin.setHeight(report::kAltoFila + 3);
    fin.label("TOTALES").at(0, 2).size(30, report::kAltoFila).bold();
    for (const QString& a : kAntiguedad)
        TotalColumna(fin, h.columnas, a, report::kMascaraMonto).at(PosicionColumna(h.columnas, a), 2);
    fin.calc(report::CalcKind::Sum, "cxc_balance", "calcBalanceTotal")
        .setFormat(report::kMascaraMonto)
        .at(PosicionColumna(h.columnas, "saldo"), 2)
        .size(AnchoColumna(h.columnas, "saldo"), report::kAltoFila)
        .alignRight()
        .bold();
    return r;
}

TFRepLlamadas::TFRepLlamadas(QWidget* parent)
    : TFRepCriterios("FRepLlamadas", "Reporte de Llamada ", parent)
{
    ui::Fields& f = campos();
    cliente = new ui::CodigoDescripcion(f, "Cliente", "clt_codigo",
                                        [](const QString& c) { return BuscarCliente(c); });
    editfecha = f.date("Fecha", "editfecha");
    localidad = new ui::CodigoDescripcion(f, "Localidad", "loc_codigo",
                                          [](const QString& c) { return BuscarLocalidad(c, true); });
    status = new ui::CodigoDescripcion(f, "Status", "stc_codigo",
                                       [](const QString& c) { return BuscarStatusCliente(c); });
    cobrador = new ui::CodigoDescripcion(f, "Cobrador", "cob_codigo",
                                         [](const QString& c) { return BuscarCobrador(c); });
    editdia_desde = f.edit("Día Desde", "editdia_desde", {.width = 60, .right = true});
    editdia_hasta = f.edit("Hasta", "editdia_hasta", {.width = 60, .right = true});
    // A province that is found is also stored in the global gs_pro_codigo, so this lookup changes
    // state outside the form; an unknown code leaves the global as it was.
    provincia = new ui::CodigoDescripcion(f, "Provincia", "pro_codigo", [](const QString& c) {
        const QString d = BuscarProvincia(gs_cia_codigo, c);
        if (!d.isEmpty()) gs_pro_codigo = c;
        return d;
    });
    // The province is read when the lookup runs, not when the form is built, so a sector is
    // searched under the province entered at that moment.
    sector = new ui::CodigoDescripcion(f, "Sector", "sec_codigo", [this](const QString& c) {
        return BuscarSector(gs_cia_codigo, provincia->texto(), c);
    });
    chkPorSector = f.check("Por Sector", "chkPorSector");
    valoresIniciales();
    resize(560, 420);
}

// Fills the date just when it is blank, so a date already entered is kept.
void TFRepLlamadas::valoresIniciales()
{
    if (editfecha->isBlank()) editfecha->setDate(QDate::currentDate());
}

// Collector and cut-off date are mandatory. They are checked in that order before the query, and
// the field at fault gets the focus before the error is thrown.
std::unique_ptr<report::Report> TFRepLlamadas::generarReporte()
{
    FiltroLlamadas k;
    k.cobrador = cobrador->texto();
    if (k.cobrador.isEmpty()) {
        cobrador->codigo()->setFocus();
        throw db::Error(kFaltaCobradorLlamadas);
    }
    k.corte = fechaCriterio(editfecha, "Fecha");
    if (!k.corte.isValid()) {
        editfecha->setFocus();
        throw db::Error(kFaltaFechaCorte);
    }
    k.hoy = QDate::currentDate();
    k.cliente = cliente->texto();
    k.localidad = localidad->texto();
    k.provincia = provincia->texto();
    k.sector = sector->texto();
    k.porSector = chkPorSector->isChecked();
    bool okd = false, okh = false;
    const int desde = editdia_desde->text().trimmed().toInt(&okd);
    const int hasta = editdia_hasta->text().trimmed().toInt(&okh);
    // The day range counts when both ends are whole numbers. With 5 and a blank, the filter keeps
    // its own defaults, and the same test further down leaves the range out of the heading, so the
    // printed text agrees with the filter.
    if (okd && okh) {
        k.diasDesde = desde;
        k.diasHasta = hasta;
    }
    const report::Data filas = DatosLlamadas(Conexion(), k);
    if (filas.isEmpty()) throw db::Error(kSinRegistros);
    EncabezadoLlamadas e{encabezado("Reporte de Llamdas a Clientes"), k.corte, k.porSector};
    e.base.lineas << "Fecha Corte: " + k.corte.toString("dd/MM/yyyy")
                  << "CLIENTES " + status->descripcion()->text().trimmed()
                  << "Cobrador: " + k.cobrador + "  " + cobrador->descripcion()->text().trimmed();
    if (okd && okh) e.base.lineas << "Desde: " + QString::number(desde) + "  Hasta: " + QString::number(hasta);
    return ReporteLlamadas(filas, e);
}

// ---------------------------------------------------------------- the statistics

std::unique_ptr<report::Report> ReporteEstadisticas(const EstadisticasSeguimiento& s,
                                                    EncabezadoReporte e, const QDate& corte,
                                                    const QStringList& filtro)
{
    e.lineas << "Fecha Corte: " + corte.toString("dd/MM/yyyy");
    auto r = std::make_unique<report::Report>("rptEstadisticasSeguimiento");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    ArmarEncabezado(*r, e);
    // One page of figures: the data is a single row the bands do not read.
    r->setData(report::Data({"uno"}, {{1}}));
    const auto pct = [](double parte, double total) {
        return num::formatear(PorcentajeSeguimiento(parte, total), "#,0.00");
    };
    const auto cant = [](double v) { return num::formatear(v, "#,0"); };
    const auto monto = [](double v) { return num::formatear(v, "#,0.00"); };
    // Amount shares are taken over whole amounts.
    const auto entero = [](double v) { return std::trunc(v); };

    report::Band& b = r->detail();
    double y = 1;
    // Writes one table row and moves `y` down, so the order of the calls is the order on the page.
    // Cells start at 0, 70, 95, 120 and 155; five widths are defined, so a row may have at most
    // five cells. The first is aligned left as the caption, the others right.
    const auto fila = [&](const QStringList& celdas, bool negrita = false) {
        const double anchos[] = {70, 25, 25, 35, 25};
        double x = 0;
        for (int i = 0; i < celdas.size(); ++i) {
            auto& el = b.label(celdas[i]).at(x, y).size(anchos[i], report::kAltoFila);
            if (i > 0) el.alignRight();
            if (negrita) el.bold();
            x += anchos[i];
        }
        y += report::kAltoFila;
    };
    fila({"Cartera por Cantidad de Clientes", "Cantidad", "%"}, true);
    const int noVencidos = s.totalClientes - s.clientesVencidos;
    fila({"Cantidad de Clientes:", cant(s.totalClientes), "100.00"});
    fila({"Clientes No Vencidos:", cant(noVencidos), pct(noVencidos, s.totalClientes)});
    fila({"Clientes Vencidos:", cant(s.clientesVencidos), pct(s.clientesVencidos, s.totalClientes)});
    y += 2;
    fila({"Cartera por Montos", "Monto", "%"}, true);
    fila({"Cartera Total:", monto(s.totalCartera), "100.00"});
    fila({"Cartera No Vencida:", monto(s.carteraNoVencida), pct(s.carteraNoVencida, s.totalCartera)});
    fila({"Cartera Vencida:", monto(s.carteraVencida), pct(s.carteraVencida, s.totalCartera)});
    y += 2;
    fila({"Seguimiento", "Cantidad", "%", "Monto", "%"}, true);
    const int noContactados = s.clientesPorContactar - s.clientesContactados;
    // Cents are dropped from both sides of the amount shares in this section: 250.90 of 1,000.75
    // is worked out as 250 of 1,000. The amounts themselves still print with their cents.
    const double base = entero(s.carteraPorContactar);
    fila({"CLIENTES PARA CONTACTAR", cant(s.clientesPorContactar), "100.00",
          monto(s.carteraPorContactar), "100.00"});
    fila({"CONTACTADOS", cant(s.clientesContactados),
          pct(s.clientesContactados, s.clientesPorContactar), monto(s.carteraContactada),
          pct(entero(s.carteraContactada), base)});
    fila({"NO CONTACTADOS", cant(noContactados), pct(noContactados, s.clientesPorContactar),
          monto(s.carteraNoContactada), pct(entero(s.carteraNoContactada), base)});
    y += 2;
    // Shares per action are measured against the customers contacted and their amount, not against
    // those still to be contacted, so their base differs from the rows above.
    for (const EstadisticasSeguimiento::PorAccion& a : s.acciones)
        fila({a.descripcion, cant(a.clientes), pct(a.clientes, s.clientesContactados),
              monto(a.monto), pct(entero(a.monto), entero(s.carteraContactada))});
    // The number of actions varies, so the height is known just after the last row is written.
    b.setHeight(y + 2);

    report::Band& fin = r->summary();
    double yf = 2;
    fin.label("FILTRO:").at(0, yf).size(30, report::kAltoFila).bold();
    yf += report::kAltoFila;
    // One line per criterion, with the band growing to fit; an empty list leaves the caption
    // alone.
    for (const QString& l : filtro) {
        fin.label(l).at(4, yf).size(180, report::kAltoFila);
        yf += report::kAltoFila;
    }
    fin.setHeight(yf + 1);
    return r;
}

TfReporteestadisticasseguimiento::TfReporteestadisticasseguimiento(QWidget* parent)
    : TFRepCriterios("fReporteestadisticasseguimiento", "Estadísticas de Seguimiento", parent)
{
    ui::Fields& f = campos();
    editfecha_corte = f.date("Fecha de Corte", "editfecha_corte");
    clbLocalidades = new QListWidget(this);
    clbLocalidades->setObjectName("clbLocalidades");
    f.label("Localidades");
    f.add(clbLocalidades, 2);
    clbCobradores = new QListWidget(this);
    clbCobradores->setObjectName("clbCobradores");
    f.label("Cobradores");
    f.add(clbCobradores, 2);
    status = new ui::CodigoDescripcion(f, "Status", "stc_codigo",
                                       [](const QString& c) { return BuscarStatusCliente(c); });
    moneda = new ui::CodigoDescripcion(f, "Moneda", "mon_codigo",
                                       [](const QString& c) { return BuscarMoneda(c); });
    grupo = new ui::CodigoDescripcion(f, "Grupo", "cgr_codigo",
                                      [](const QString& c) { return BuscarGrupoCliente(c); });
    // Both lists are read from the database while the form is being built, so the connection must
    // already be usable then. The initial ticks come with the options.
    llenarLista(clbLocalidades, LocalidadesSeguimiento(Conexion()));
    llenarLista(clbCobradores, CobradoresSeguimiento(Conexion()));
    valoresIniciales();
    resize(560, 520);
}

void TfReporteestadisticasseguimiento::valoresIniciales()
{
    if (editfecha_corte->isBlank()) editfecha_corte->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TfReporteestadisticasseguimiento::generarReporte()
{
    FiltroEstadisticas k;
    k.corte = fechaCriterio(editfecha_corte, "Fecha de Corte");
    if (!k.corte.isValid()) throw db::Error(kFaltaFechaCorte);
    k.localidades = marcadas(clbLocalidades);
    k.cobradores = marcadas(clbCobradores);
    k.moneda = moneda->texto();
    k.grupo = grupo->texto();
    QStringList filtro;
    // Turns "Centro (01)" into "LOCALIDAD: (01) Centro" for the printed filter. The description is
    // the text up to the first " (", so one that contains that sequence is shortened there.
    for (int i = 0; i < clbLocalidades->count(); ++i)
        if (clbLocalidades->item(i)->checkState() == Qt::Checked)
            filtro << "LOCALIDAD: (" + clbLocalidades->item(i)->data(Qt::UserRole).toString() +
                          ") " + clbLocalidades->item(i)->text().section(" (", 0, 0);
    for (int i = 0; i < clbCobradores->count(); ++i)
        if (clbCobradores->item(i)->checkState() == Qt::Checked)
            filtro << "COBRADOR: (" + clbCobradores->item(i)->data(Qt::UserRole).toString() +
                          ") " + clbCobradores->item(i)->text().section(" (", 0, 0);
    if (!k.grupo.isEmpty())
        filtro << "GRUPO CLIENTE: (" + k.grupo + ") " + grupo->descripcion()->text().trimmed();
    const EstadisticasSeguimiento s = CalcularEstadisticas(Conexion(), k);
    return ReporteEstadisticas(s, encabezado("Estadísticas de Seguimiento"), k.corte, filtro);
}
