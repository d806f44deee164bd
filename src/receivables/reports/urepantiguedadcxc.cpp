/*
 * Prints the ageing of customers' balances. The dialog turns its fields into a filter and a
 * format, and ReporteAntiguedadCxc reads the aged rows one by one, copies them into a flat table
 * and lays out the bands over it. The four report types share that table: the detailed ones show
 * its rows, the summaries hide them and print one footer per customer. Running balances and groups
 * depend on rows arriving customer by customer, and within province and sector when grouped so,
 * which makes the filter's order and the chosen type go together.
 */
#include "receivables/reports/urepantiguedadcxc.h"

#include "platform/report/correo.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QVarLengthArray>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codigodescripcion.h"
#include "receivables/consultascxc.h"
#include "platform/report/format.h"

namespace {

// The order matters: the reader's a.columna is an index into this list, so 1 means d0130, and the
// table keeps the five columns side by side in the same order.
const QStringList kColumnasEdad = {"novencido", "d0130", "d3160", "d6190", "d91120"};

}  // namespace

// The heading e is taken by value because its columns are filled in here. f rules what is read and
// formato what is shown; both have to describe the same report type.
std::unique_ptr<report::Report> ReporteAntiguedadCxc(db::Connection& c,
                                                     const FiltroAntiguedadCxc& f,
                                                     EncabezadoReporte e,
                                                     const FormatoAntiguedadCxc& formato)
{
    // Types 0 and 1 are the summary and the detail, 2 and 3 the same two by sector. Type 2
    // therefore gives porSector without detalle, and type 3 gives both.
    const bool porSector = formato.tipo >= 2;
    const bool detalle = formato.tipo == 1 || formato.tipo == 3;
    QStringList columnas = {"clt_codigo",   "clt_nombre",   "clt_telefono", "pro_codigo",
                            "pro_descripcion", "sec_codigo", "sec_descripcion", "tdo_codigo",
                            "cxc_codigo",   "pag_codigo",   "cxc_fecha_vence"};
    // With the 11 names above this makes 20 columns: the ages at 11 to 15, mora at 16,
    // balance_mas_mora at 17, saldo at 18 and ult_pago at 19. The rows are filled by these
    // numbers, so a column added in the middle moves every index after it.
    columnas << kColumnasEdad << "mora" << "balance_mas_mora" << "saldo" << "ult_pago";
    report::Data d(columnas);
    // The read's columns, each found by its name once, in the order the report's own begin.
    const QStringList leidas = {"clt_codigo",      "clt_telefono", "pro_codigo",
                                "pro_descripcion", "sec_codigo",   "sec_descripcion",
                                "tdo_codigo",      "cxc_codigo",   "pag_codigo",
                                "cxc_fecha_vence", "clt_nombres",  "clt_apellidos"};
    QVarLengthArray<int, 12> en;
    QString cliente, nombre;
    // Without this flag a first customer with a blank code would look equal to the empty starting
    // value, and the name would not be made.
    bool primera = true;
    double saldo = 0;
    QHash<QString, QDate> ultimoPago;
    LeerAntiguedadCxc(c, f, [&](const FilaAntiguedadCxc& a) {
        const db::Cursor& r = a.fila;
        if (en.isEmpty())
            for (const QString& col : leidas) en.append(r.indexOf(col));
        const QString clt = r.str(en[0]).trimmed();
        // A change of code starts a new customer. If a customer's rows did not come together, his
        // running balance would start again from zero halfway.
        if (primera || clt != cliente) {
            primera = false;
            cliente = clt;
            saldo = 0;
            // The name is the customer's: made once per customer, not per instalment.
            nombre = QString(r.str(en[10]).trimmed() + " " + r.str(en[11]).trimmed()).trimmed();
        }
        // Whatever mora the row brings goes into the balance; formato.incluirCargos concerns only
        // its own column. Rows of 1000 with 50 and then 200 with 0 give conMora 1050 and 200, and
        // saldo 1050 and 1250.
        const double conMora = a.balance + a.mora;
        saldo += conMora;
        QDate pago;
        // The date is looked up once per customer, not once per instalment. An invalid date is
        // stored as well, so a customer without one is not looked up again on his next row.
        if (formato.fechaUltPago) {
            auto it = ultimoPago.find(clt);
            if (it == ultimoPago.end()) it = ultimoPago.insert(clt, ObtenerFechaUltimoPago(c, clt));
            pago = *it;
        }
        // All the slots exist from the start, so the pointer below stays valid while they are
        // filled; appending to v could move its data.
        QVariantList v(columnas.size());
        QVariant* x = v.data();
        x[0] = clt;
        x[1] = nombre;
        // The table has the joined name in slot 1, which the read does not have, so each column
        // lands one place further on: the telephone goes from 1 to 2 and the document type from 6
        // to 7.
        for (int i = 1; i <= 6; ++i) x[i + 1] = r.str(en[i]).trimmed();  // telephone to type
        x[8] = r.integer(en[7]);
        x[9] = r.str(en[8]).trimmed();
        // A date, not the engine's text of it: the layout formats it per line.
        x[10] = r.date(en[9]);
        // The balance goes into one age column and the rest get zero, so each can be summed by
        // itself. With a.columna 2 and a balance of 300 the row has 0, 0, 300, 0, 0.
        for (int i = 0; i < kColumnasEdad.size(); ++i) x[11 + i] = i == a.columna ? a.balance : 0.0;
        x[16] = formato.incluirCargos && detalle ? QVariant(a.mora) : QVariant();
        x[17] = conMora;
        x[18] = saldo;
        x[19] = pago.isValid() ? QVariant(pago) : QVariant();
        d.addRow(v);
    });

    // The widths add up to 196, and a letter page 215.9 wide with two margins of 6.35 leaves
    // 203.2, so there is little room to widen a column. Without charges the mora column loses its
    // title but keeps its place, so the balance does not move. The totals below take their
    // positions from this list and follow any change in it.
    e.columnas = {{"Cliente", "tdo_codigo", 14, {}},
                  {"Numero", "cxc_codigo", 17, {}},
                  {"Pag", "pag_codigo", 10, {}},
                  {"Fecha\nVence", "cxc_fecha_vence", 16, {}},
                  {"No\nVencido", "novencido", 20, report::kMascaraMonto},
                  {"01-30 Dias", "d0130", 20, report::kMascaraMonto},
                  {"31-60 Dias", "d3160", 20, report::kMascaraMonto},
                  {"61-90 Dias", "d6190", 20, report::kMascaraMonto},
                  {"Mas de\n90 días", "d91120", 20, report::kMascaraMonto},
                  {formato.incluirCargos ? "Mora" : "", "mora", 17, report::kMascaraMonto},
                  // The detail's balance runs within the customer: labelled as one.
                  {detalle ? "Balance\nAcumulado" : "Balance", "saldo", 22, report::kMascaraMonto}};
    auto rep = std::make_unique<report::Report>("ppReport1");
    rep->setDocumentName(e.titulo);
    rep->page().letter().setMargins(6.35);
    rep->setPreviewMaximized(true);
    ArmarEncabezado(*rep, e);
    rep->setData(d);

    // Groups nest in the order they are added, so province and sector must come before the
    // customer. Their footers have no height, as there are no subtotals at these levels.
    if (porSector) {
        report::Group& p = rep->addGroup("grpProvincia", "pro_codigo");
        p.header().setHeight(report::kAltoFila + 1);
        p.header().label("PROVINCIA:").at(0, 0.5).size(22, report::kAltoFila).bold();
        p.header().field("pro_descripcion", "dbtpro_descripcion").at(22, 0.5).size(90, report::kAltoFila).bold();
        p.footer().setHeight(0);
        report::Group& s = rep->addGroup("grpSector", "sec_codigo");
        s.header().setHeight(report::kAltoFila + 1);
        s.header().label("SECTOR:").at(4, 0.5).size(18, report::kAltoFila).bold();
        s.header().field("sec_descripcion", "dbtsec_descripcion").at(22, 0.5).size(90, report::kAltoFila).bold();
        s.footer().setHeight(0);
    }
    // This group exists in all four types. Its name is repeated in the customer totals below,
    // which use it to know when to start again.
    report::Group& k = rep->addGroup("grpCliente", "clt_codigo");
    report::Band& cab = k.header();
    cab.setHeight(report::kAltoFila + 1);
    cab.field("clt_codigo", "dbtclt_codigo").at(0, 0.5).size(22, report::kAltoFila).bold();
    cab.field("clt_nombre", "dbtclt_nombre").at(23, 0.5).size(90, report::kAltoFila).bold();
    cab.label("Telefono: ").at(118, 0.5).size(18, report::kAltoFila);
    cab.field("clt_telefono", "dbtclt_telefono").at(136, 0.5).size(40, report::kAltoFila);
    // In a summary the customer takes a single line, the footer, which then prints the code and
    // name that this header shows in the detail.
    cab.setVisible(detalle);

    report::Band& pie = k.footer();
    pie.setHeight(report::kAltoFila + 1);
    if (!detalle) {
        pie.field("clt_codigo", "dbtclt_codigo_pie").at(0, 0.5).size(22, report::kAltoFila);
        // The name ends where the first amount column starts, so it never prints over it.
        pie.field("clt_nombre", "dbtclt_nombre_pie")
            .at(23, 0.5)
            .size(PosicionColumna(e.columnas, "novencido") - 24, report::kAltoFila);
    }
    for (const QString& col : kColumnasEdad)
        TotalColumna(pie, e.columnas, col, report::kMascaraMonto, "grpCliente")
            .at(PosicionColumna(e.columnas, col), 0.5)
            .bold(detalle);
    // The sum is taken over balance_mas_mora, though it prints under saldo. Saldo is already a
    // running figure: for lines of 1050 and 200 it reads 1050 and 1250, and adding those would
    // give 2300 instead of 1250.
    pie.calc(report::CalcKind::Sum, "balance_mas_mora", "calcBalanceCliente")
        .setReset(report::ResetOn::Group, "grpCliente")
        .setFormat(report::kMascaraMonto)
        .at(PosicionColumna(e.columnas, "saldo"), 0.5)
        .size(AnchoColumna(e.columnas, "saldo"), report::kAltoFila)
        .alignRight()
        .bold(detalle);
    // The date goes on a second line, so the footer must grow to two rows or the line would not
    // fit. All the rows of a customer carry the same date, so it does not matter which one the
    // footer reads.
    if (formato.fechaUltPago) {
        pie.label("Fecha Ult Pago:").at(0, report::kAltoFila + 1).size(26, report::kAltoFila);
        pie.field("ult_pago", "dbtult_pago").setFormat("dd/mm/yyyy").at(27, report::kAltoFila + 1).size(24, report::kAltoFila);
        pie.setHeight(2 * report::kAltoFila + 2);
    }

    ArmarColumnas(rep->detail(), e.columnas);
    // The element is found by name, which exists only after ArmarColumnas has created the detail's
    // columns.
    rep->detail().element("dbtcxc_fecha_vence")->setFormat("dd/mm/yy");
    // The rows are hidden, not left out of the table, because the footers and the summary take
    // their totals from them.
    rep->detail().setVisible(detalle);

    report::Band& fin = rep->summary();
    fin.setHeight(report::kAltoFila + 3);
    fin.label("TOTALES").at(0, 2).size(30, report::kAltoFila).bold();
    // No group is named here, unlike in the customer's footer, so these totals run through the
    // whole report.
    for (const QString& col : kColumnasEdad)
        TotalColumna(fin, e.columnas, col, report::kMascaraMonto).at(PosicionColumna(e.columnas, col), 2);
    if (formato.incluirCargos)
        TotalColumna(fin, e.columnas, "mora", report::kMascaraMonto).at(PosicionColumna(e.columnas, "mora"), 2);
    fin.calc(report::CalcKind::Sum, "balance_mas_mora", "calcBalanceTotal")
        .setFormat(report::kMascaraMonto)
        .at(PosicionColumna(e.columnas, "saldo"), 2)
        .size(AnchoColumna(e.columnas, "saldo"), report::kAltoFila)
        .alignRight()
        .bold();
    return rep;
}

TFRepAntiguedadSaldos::TFRepAntiguedadSaldos(QWidget* parent)
    : TFRepCriterios("FRepAntiguedadSaldos", "Antiguedad de Saldo", parent)
{
    ui::Fields& f = campos();
    cliente = new ui::CodigoDescripcion(f, "Cliente", "clt_codigo",
                                        [](const QString& c) { return BuscarCliente(c); });
    editclt_email = f.edit("Email", "editclt_email", {.readOnly = true, .width = 260});
    // The email is cleared first, so that the previous customer's does not stay on screen when the
    // code is emptied or not found.
    connect(cliente, &ui::CodigoDescripcion::encontrado, this, [this] {
        editclt_email->clear();
        if (cliente->texto().isEmpty()) return;
        // The row is filled by the search, so the search must stand to the left of the test for
        // the column; that column is read only if the row has it.
        db::Row r;
        if (!BuscarCliente(cliente->texto(), &r).isEmpty() && r.has("clt_email"))
            editclt_email->setText(r.str("clt_email").trimmed());
    });
    editcxc_fecha_corte = f.date("Fecha", "editcxc_fecha_corte");
    // Today is proposed as the cut-off, as the clear button proposes it.
    editcxc_fecha_corte->setDate(QDate::currentDate());
    localidad = new ui::CodigoDescripcion(f, "Localidad", "loc_codigo",
                                          [](const QString& c) { return BuscarLocalidad(c, true); });
    status = new ui::CodigoDescripcion(f, "Status", "stc_codigo",
                                       [](const QString& c) { return BuscarStatusCliente(c); });
    cobrador = new ui::CodigoDescripcion(f, "Cobrador", "cob_codigo",
                                         [](const QString& c) { return BuscarCobrador(c); });
    vendedor = new ui::CodigoDescripcion(f, "Vendedor", "ven_codigo",
                                         [](const QString& c) { return BuscarVendedor(c); });
    moneda = new ui::CodigoDescripcion(f, "Moneda", "mon_codigo",
                                       [](const QString& c) { return BuscarMoneda(c); });
    tipoCliente = new ui::CodigoDescripcion(f, "Tipo", "tcl_codigo",
                                            [](const QString& c) { return BuscarTipoCliente(c); });
    grupo = new ui::CodigoDescripcion(f, "Grupo", "cgr_codigo",
                                      [](const QString& c) { return BuscarGrupoCliente(c); });
    tipoDocumento = new ui::CodigoDescripcion(f, "Tipo Doc.", "tdo_codigo",
                                              [](const QString& c) { return BuscarTipoDocumento(c); });
    // The place of each title is the type number used by generarReporte and ReporteAntiguedadCxc,
    // so the titles cannot be reordered without changing both.
    opciones("rgTipoReporte", "Tipo Reporte",
             {"Resumido", "Detallado", "Res. por Sector", "Det. por Sector"});
    opciones("rgOrden", "Ordenado por", {"Código", "Nombre"}, 1);
    cbIncluirNoVencido = casilla("Incluir no Vencido", "cbIncluirNoVencido", true);
    cbIncluirCargos = casilla("Incluir Cargos", "cbIncluirCargos", false);
    cbFechaUltPago = casilla("Fecha Ult Pago", "cbFechaUltPago", false);
    resize(600, 560);
}

// Only the cut-off date, the customer and the email go back to their starting state. The other
// criteria and the options keep their values for the next report.
void TFRepAntiguedadSaldos::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
    cliente->codigo()->clear();
    cliente->descripcion()->clear();
    editclt_email->clear();
}

std::unique_ptr<report::Report> TFRepAntiguedadSaldos::generarReporte()
{
    FiltroAntiguedadCxc k;
    k.corte = fechaRequerida(editcxc_fecha_corte, "Fecha", kCxcAntiguedadFaltaCorte);
    // A valid hoy takes the place of the system date; it is passed on separately from the cut-off,
    // which the user chooses.
    k.hoy = hoy.isValid() ? hoy : QDate::currentDate();
    k.clt_codigo = cliente->texto();
    k.loc_codigo = localidad->texto();
    k.stc_codigo = status->texto();
    k.cob_codigo = cobrador->texto();
    k.ven_codigo = vendedor->texto();
    k.mon_codigo = moneda->texto();
    k.tcl_codigo = tipoCliente->texto();
    k.cgr_codigo = grupo->texto();
    k.tdo_codigo = tipoDocumento->texto();
    // A negative option, as when nothing is chosen, becomes 0, the plain summary.
    const int tipo = std::max(0, opcion("rgTipoReporte"));
    k.incluirNoVencido = cbIncluirNoVencido->isChecked();
    k.incluirCargos = cbIncluirCargos->isChecked();
    k.detallado = tipo == 1;
    // The same test as porSector in ReporteAntiguedadCxc: the read has to be ordered by zone
    // exactly when the report groups by it.
    k.porSector = tipo >= 2;
    k.porNombre = opcion("rgOrden") == 1;

    EncabezadoReporte e = encabezado("Antiguedad de Saldos");
    e.lineas << "Fecha Corte: " + k.corte.toString("dd/MM/yyyy")
             << "CLIENTES " + status->descripcion()->text().trimmed();
    // Collector and salesperson share one line of the heading, which is left out when neither is
    // given, so that no blank line is printed.
    QString cobVen;
    if (!k.cob_codigo.isEmpty())
        cobVen = "Cobrador: " + k.cob_codigo + "  " + cobrador->descripcion()->text().trimmed();
    if (!k.ven_codigo.isEmpty())
        cobVen += "     Vendedor: " + k.ven_codigo + "  " + vendedor->descripcion()->text().trimmed();
    if (!cobVen.isEmpty()) e.lineas << cobVen;
    if (!k.loc_codigo.isEmpty()) e.lineas << localidad->descripcion()->text().trimmed();
    // The whole filter is passed, so this has to come after all its fields have been set.
    if (AntiguedadHistorica(k)) e.lineas << "Histórico";
    auto r = ReporteAntiguedadCxc(Conexion(), k, e,
                                  {tipo, k.incluirCargos, cbFechaUltPago->isChecked()});
    // The recipient is left to the user in the mail client.
    report::proponerCorreo(*r, QString(), "Antiguedad de saldos");
    return r;
}
