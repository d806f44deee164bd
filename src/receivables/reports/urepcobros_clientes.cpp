// The collection report screens about customers, overdue instalments and receipts.
#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "core/cambio.h"
#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/office/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "receivables/seguimiento_reglas.h"
#include "receivables/reports/urepcobros.h"
#include "receivables/reports/urepcobros_comun.h"

namespace {

// A whole number typed in a criterion; blank is -1; anything else stops with the field's name.
int enteroCriterio(QLineEdit* e, const QString& nombre)
{
    // Blank returns before the conversion, because toInt fails on an empty text and a criterion
    // left empty would then be refused as if it were mistyped.
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return -1;
    bool ok = false;
    const int n = t.toInt(&ok);
    // Negative numbers are refused even though they parse, which keeps -1 free to mean blank. "12"
    // gives 12, while "-3", "1.5", "A7" and a number too large for an int all stop here.
    if (!ok || n < 0) {
        e->setFocus();
        throw Rechazo(nombre + ": no es un número entero.");
    }
    return n;
}

// Places a bold count of `campo` in a band and returns it. Callers put the "Cliente(s)" label at x
// + 24 when the count is at 0, since the count itself is 22 wide; a change of width has to be
// carried to those labels.
report::Element& cuentaCobros(report::Band& b, const QString& campo, const QString& nombre,
                              const QString& grupo, double x)
{
    report::Element& e = b.calc(report::CalcKind::Count, campo, nombre);
    e.at(x, 0.5).size(22, kFilaCobros).setFormat("#,0").alignRight().bold();
    // With a group name the count starts again for that group; with an empty one it has no reset
    // and runs over the whole report, which is how the summary bands use it.
    if (!grupo.isEmpty()) e.setReset(report::ResetOn::Group, grupo);
    // The band only grows here and never shrinks, so other elements keep their room. The extra 1
    // covers the 0.5 offset at which the count is placed.
    if (b.height() < kFilaCobros + 1) b.setHeight(kFilaCobros + 1);
    return e;
}

}  // namespace

// ------------------------------------------------------------------ settled customers

TFRepClientesSaldados::TFRepClientesSaldados(QWidget* parent)
    : TFRepCriteriosCxc("FRepClientesSaldados", "Reporte de Clientes Saldados", false, parent)
{
    edtfechaInicio = campos().date("Fecha Inicio", "edtfechaInicio");
    editcxc_fecha_corte = campos().date("Fecha Fin", "editcxc_fecha_corte");
    editloc_codigo = criterioLocalidad(editlocalidad);
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editcob_codigo = codigoCriterio("Cobrador", "editcob_codigo", editcobrador, "editcobrador",
                                    [](const QString& c) { return BuscarCobrador(c); });
    criterioProvinciaSector("Pueblo", editpro_codigo, editprovincia, editsec_codigo, editsector,
                            true);
    // The position in this list is what generarReporte tests: index 1 is "Nombre". Reordering the
    // choices would silently swap the two sort orders.
    opciones("rgOrden", "Orden", {"Codigo", "Nombre"}, 0);
    resize(600, 420);
}

// Only the end date and the customer are reset; the start date, location, collector, province and
// sector keep what was typed.
void TFRepClientesSaldados::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
    editclt_codigo->clear();
    editcliente->clear();
}

// Reads the criteria, copies the rows found into a report data set, and only then builds the
// sheet: province and sector groups around a detail of two printed lines per customer.
std::unique_ptr<report::Report> TFRepClientesSaldados::generarReporte()
{
    FiltroClientesSaldados k;
    // The end date goes through the required reader with its own message for a missing value,
    // while the start date below goes through the plain one.
    k.hasta = fechaRequerida(editcxc_fecha_corte, "Fecha Fin", kCobrosFaltaCorte);
    k.desde = fechaCriterio(edtfechaInicio, "Fecha Inicio");
    k.loc_codigo = editloc_codigo->text();
    k.clt_codigo = editclt_codigo->text();
    k.cob_codigo = editcob_codigo->text();
    k.pro_codigo = editpro_codigo->text();
    k.sec_codigo = editsec_codigo->text();
    k.porNombre = opcion("rgOrden") == 1;
    report::Data d({"pro_codigo", "pro_descripcion", "sec_codigo", "sec_descripcion",
                    "clt_codigo", "clt_nombres", "clt_apellidos", "clt_telefono",
                    "clt_direccion", "clt_descripcion", "cxc_fecha"});
    // The callback copies each row out of the cursor as it is read, so the report no longer
    // depends on the connection once this call returns. Codes are trimmed here because the group
    // keys are built from these values.
    const qsizetype saldados = LeerClientesSaldados(Conexion(), k, [&](const db::Cursor& r) {
        d.addRow({r.str("pro_codigo").trimmed(), r.str("pro_descripcion").trimmed(),
                  r.str("sec_codigo").trimmed(), r.str("sec_descripcion").trimmed(),
                  r.str("clt_codigo").trimmed(), r.str("clt_nombres").trimmed(),
                  r.str("clt_apellidos").trimmed(), r.str("clt_telefono").trimmed(),
                  r.str("clt_direccion").trimmed(), r.str("clt_descripcion").trimmed(),
                  r.date("cxc_fecha")});
    });
    // Stops before any sheet is built, so the user gets a message instead of an empty preview.
    if (saldados == 0) throw Rechazo(kCobrosSinRegistros2);
    EncabezadoReporte e = encabezado("Reporte de Clientes Saldados");
    e.lineas << "Fecha Corte: " + k.hasta.toString("dd/MM/yyyy");
    e.columnas = {{"CODIGO", "clt_codigo", 24, {}},
                  {"NOMBRE(S)", "clt_nombres", 48, {}},
                  {"APELLIDO(S)", "clt_apellidos", 48, {}},
                  {"FECHA ULT PAGO", "cxc_fecha", 26, {}},
                  {"TELEFONO", "clt_telefono", 30, {}}};
    auto rep = HojaCobros("rptClientesSaldados", e, PapelCobros::Carta);
    // The key functions below outlive this method inside the report, so they capture the plain
    // pointer. Returning `rep` moves the unique_ptr but not the report it points to; a reference
    // to the local `rep` would dangle.
    report::Report* rp = rep.get();
    rep->setData(d);
    report::Group& pro = rep->addGroup("grpProvincia", "pro_codigo");
    report::Group& sec = rep->addGroup("grpSector", "sec_codigo");
    // The key joins both codes so that a sector code repeated in the next province still opens a
    // new group. The separator keeps pairs apart: province 1 with sector 12 and province 11 with
    // sector 2 would both read "112" without it.
    sec.setKey([rp] { return QVariant(rp->str("pro_codigo") + '\x1f' + rp->str("sec_codigo")); });
    // One table drives both groups, so province and sector get the same header and footer layout
    // and differ only in label and fields.
    const struct {
        report::Group* g;
        const char* rotulo;
        const char* codigo;
        const char* descripcion;
    } grupos[] = {{&pro, "Provincia:", "pro_codigo", "pro_descripcion"},
                  {&sec, "Sector:", "sec_codigo", "sec_descripcion"}};
    for (const auto& g : grupos) {
        RotuloCobros(g.g->header(), g.rotulo, 0, 0.5, 22, true);
        CampoCobros(g.g->header(), g.codigo, 22, 0.5, 20).bold();
        CampoCobros(g.g->header(), g.descripcion, 43, 0.5, 90).bold();
        // The group name serves twice: it makes the element name distinct, as in
        // "calcClientesgrpSector", and it tells the count which group resets it.
        cuentaCobros(g.g->footer(), "clt_codigo", "calcClientes" + g.g->name(), g.g->name(), 0);
        RotuloCobros(g.g->footer(), "Cliente(s)", 24, 0.5, 20, true);
        RotuloCobros(g.g->footer(), "en", 45, 0.5, 6, true);
        CampoCobros(g.g->footer(), g.descripcion, 52, 0.5, 90).bold();
    }
    ArmarColumnas(rep->detail(), e.columnas);
    // The cell is found by "dbt" plus the field name and exists only once ArmarColumnas has run,
    // so this must stay after it. The report's format writes the month as mm, unlike
    // QDate::toString above, which needs MM.
    rep->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
    // Address and description go on a second line of the same detail band, one row height below
    // the columns.
    CampoCobros(rep->detail(), "clt_direccion", 25, kFilaCobros, 100);
    CampoCobros(rep->detail(), "clt_descripcion", 126, kFilaCobros, 70);
    cuentaCobros(rep->summary(), "clt_codigo", "calcClientesTotal", {}, 0);
    RotuloCobros(rep->summary(), "Cliente(s)", 24, 0.5, 20, true);
    return rep;
}

// ------------------------------------------------------------------ customers without payments

TFRepClientessinpagos::TFRepClientessinpagos(QWidget* parent)
    : TFRepCriteriosCxc("FRepClientessinpagos", "Reporte de Clientes sin Pago", true, parent)
{
    editcxc_fechad = campos().date("Desde Fecha", "editdfecha");
    editcxc_fechah = campos().date("Hasta Fecha", "edithfecha");
    editloc_codigo = criterioLocalidad(editlocalidad);
    editdiv_codigo = codigoCriterio("División", "editdiv_codigo", editdivision, "editdivision",
                                    [](const QString& c) { return BuscarDivision(c); });
    editcob_codigo = codigoCriterio("Cobrador", "editcob_codigo", editcobrador, "editcobrador",
                                    [](const QString& c) { return BuscarCobrador(c); });
    resize(600, 300);
}

// Lists customers by their last payment against a required period, on a single flat sheet without
// groups; the only total is the count of customers at the end.
std::unique_ptr<report::Report> TFRepClientessinpagos::generarReporte()
{
    FiltroClientesSinPagos k;
    k.desde = fechaRequerida(editcxc_fechad, "Desde Fecha", kCobrosFaltaInicio);
    k.hasta = fechaRequerida(editcxc_fechah, "Hasta Fecha", kCobrosFaltaFin);
    // A date set in `hoy` wins. Otherwise the server's text is parsed, and a text that does not
    // match dd/MM/yyyy gives an invalid date, which the next line replaces with the workstation's.
    k.hoy = hoy.isValid() ? hoy : QDate::fromString(ObtenerFechaServidor(), "dd/MM/yyyy");
    if (!k.hoy.isValid()) k.hoy = QDate::currentDate();
    k.loc_codigo = editloc_codigo->text();
    k.div_codigo = editdiv_codigo->text();
    k.cob_codigo = editcob_codigo->text();
    report::Data d({"div_descripcion", "localidad", "cobrador", "grupo", "cliente", "clt_codigo",
                    "cxc_fecha_ultimo_pago", "cxc_balance", "monto_vencido"});
    const qsizetype clientes = LeerClientesSinPagos(Conexion(), k, [&](const db::Cursor& r) {
        // The group code decides, not its description: a customer with a blank code prints "N/A No
        // Asignado" whatever the description column holds.
        const bool sinGrupo = r.str("cgr_codigo").trimmed().isEmpty();
        // A customer may have no last payment. The invalid date is then stored as an empty
        // QVariant, so the cell has no value at all.
        const QDate pago = r.date("cxc_fecha_ultimo_pago");
        d.addRow({r.str("div_descripcion").trimmed(),
                  QString(r.str("loc_codigo").trimmed() + " " + r.str("loc_descripcion").trimmed()),
                  QString(r.str("cob_codigo").trimmed() + " " + r.str("cob_nombre").trimmed()),
                  sinGrupo ? QString("N/A No Asignado") : r.str("cgr_descripcion").trimmed(),
                  QString(r.str("clt_nombre_completo").trimmed() + " (" +
                          r.str("clt_codigo").trimmed() + ")"),
                  r.str("clt_codigo").trimmed(), pago.isValid() ? QVariant(pago) : QVariant(),
                  r.dbl("cxc_balance"), r.dbl("monto_vencido")});
    });
    if (clientes == 0) throw Rechazo(kCobrosSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de Clientes Sin Pago Realizado");
    e.lineas << "Desde el " + editcxc_fechad->text().trimmed() + "  Hasta el: " +
                    editcxc_fechah->text().trimmed();
    e.columnas = {{"DIVISION", "div_descripcion", 40, {}},
                  {" LOCALIDAD", "localidad", 50, {}},
                  {" COBRADOR", "cobrador", 50, {}},
                  {" GRUPO", "grupo", 35, {}},
                  {" CLIENTE", "cliente", 70, {}},
                  {" FECHA ULT PAGO", "cxc_fecha_ultimo_pago", 25, {}},
                  {"   BALANCE ", "cxc_balance", 28, kMontoCobros},
                  {"VENCIDO", "monto_vencido", 28, kMontoCobros}};
    auto rep = HojaCobros("rptClientesSinPagos", e, PapelCobros::Ancho);
    rep->setData(d);
    ArmarColumnas(rep->detail(), e.columnas);
    // As in the settled customers report, the date cell can be looked up only after ArmarColumnas
    // has created it.
    rep->detail().element("dbtcxc_fecha_ultimo_pago")->setFormat("dd/mm/yyyy");
    cuentaCobros(rep->summary(), "clt_codigo", "calcClientesTotal", {}, 0);
    RotuloCobros(rep->summary(), "Cliente(s)", 24, 0.5, 20, true);
    return rep;
}

// ------------------------------------------------------------------ overdue instalments

TFRepcxcPagare::TFRepcxcPagare(const QString& formName, const QString& caption, bool porDia,
                               QWidget* parent)
    : TFRepCriteriosCxc(formName, caption, false, parent), porDia_(porDia)
{
    // This constructor builds both screens. `porDia_` is already set by the initializer list, so
    // it can choose the labels, object names and lengths below.
    editcob_codigo = codigoCriterio("Cobrador", "editcob_codigo", editcobrador, "editcobrador",
                                    [](const QString& c) { return BuscarCobrador(c); });
    editcxc_fecha_corte = campos().date("Fecha Proceso", "editcxc_fecha_corte");
    editloc_codigo = criterioLocalidad(editlocalidad);
    campos().label(porDia_ ? "Día" : "Pagaré");
    // The same two pointers serve both modes, but the object name and the length follow the mode:
    // up to 5 characters for days, 6 for instalment codes. Letters are turned to upper case for
    // the codes.
    editdesde = campos().edit("Desde", porDia_ ? "editddia" : "editdpag_codigo",
                              {.upper = true, .width = 80, .maxLength = porDia_ ? 5 : 6});
    edithasta = campos().edit("Hasta", porDia_ ? "edithdia" : "edithpag_codigo",
                              {.upper = true, .width = 80, .maxLength = porDia_ ? 5 : 6});
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    // In day mode these two boxes are never created and their pointers stay null, so any code that
    // reads them must first check `porDia_`, as generarReporte does.
    if (!porDia_) {
        cbCantidad = casilla("Por Cantidad", "cbCantidad", false);
        cbExcluir = casilla("Excluir < desde", "cbExcluir", false);
    }
    limpiarAlActivar();
    resize(560, 360);
}

// The day screen adds no code of its own. Passing true for `porDia` switches the criteria, the
// checks, the query and the groups in the shared base.
TFRepcxcDia::TFRepcxcDia(QWidget* parent)
    : TFRepcxcPagare("FRepcxcDia", "Cuentas por Cobrar por Día", true, parent)
{
}

// The range, location, customer and check boxes are left alone, so returning to the window loses
// only the collector and a changed date.
void TFRepcxcPagare::btnLimpiarClick()
{
    editcxc_fecha_corte->setDate(QDate::currentDate());
    editcob_codigo->clear();
    editcobrador->clear();
}

// Checks the criteria in a fixed order for each mode, gathers the instalments into document lines,
// then prints them under the collector, and in day mode also under payment day and customer.
std::unique_ptr<report::Report> TFRepcxcPagare::generarReporte()
{
    FiltroCuotasVencidas k;
    // Trimmed here, unlike the location and customer, because day mode tests it for emptiness and
    // a code of blanks must count as missing.
    k.cob_codigo = editcob_codigo->text().trimmed();
    k.loc_codigo = editloc_codigo->text();
    k.clt_codigo = editclt_codigo->text();
    // Moves the focus to the field and returns the rejection instead of throwing it, so the
    // `throw` stays visible at each check. The first check that fails decides which message the
    // user sees.
    const auto falta = [](QWidget* w, const QString& texto) {
        w->setFocus();
        return Rechazo(texto);
    };
    QString rango;
    // Day mode demands both ends of the range, the date and also the collector, which is optional
    // in the other mode.
    if (porDia_) {
        if (editdesde->text().trimmed().isEmpty()) throw falta(editdesde, kCobrosFaltaDiaInicial);
        if (k.cob_codigo.isEmpty()) throw falta(editcob_codigo, kCobrosFaltaCobrador);
        if (edithasta->text().trimmed().isEmpty()) throw falta(edithasta, kCobrosFaltaDiaFinal);
        if (editcxc_fecha_corte->isBlank()) throw falta(editcxc_fecha_corte, kCobrosFaltaCorteLista);
        // Blank was refused above, so enteroCriterio cannot return -1 here; it only turns away
        // text that is not a whole number, and the length limit of 5 keeps the value well within
        // an int.
        k.diaDesde = enteroCriterio(editdesde, "Desde");
        k.diaHasta = enteroCriterio(edithasta, "Hasta");
        rango = "Desde: " + editdesde->text().trimmed() + "  Hasta: " +
                edithasta->text().trimmed() + "  Dia";
    } else {
        k.porCantidad = cbCantidad->isChecked();
        k.excluir = cbExcluir->isChecked();
        // An empty "Desde" is accepted only with "Por Cantidad" ticked.
        if (editdesde->text().trimmed().isEmpty() && !k.porCantidad)
            throw falta(editdesde, kCobrosFaltaPagareInicial);
        // An empty "Desde" gets this far only with "Por Cantidad" ticked, and excluding what lies
        // below "Desde" needs a value there. Both boxes ticked with "Desde" blank therefore
        // unticks "Por Cantidad" and asks for the field; a second try with it still blank then
        // stops at the check above.
        if (editdesde->text().trimmed().isEmpty() && k.excluir) {
            cbCantidad->setChecked(false);
            throw falta(editdesde, kCobrosFaltaPagareInicial);
        }
        if (edithasta->text().trimmed().isEmpty()) throw falta(edithasta, kCobrosFaltaPagareFinal);
        if (editcxc_fecha_corte->isBlank()) throw falta(editcxc_fecha_corte, kCobrosFaltaCorteLista);
        // Called only for its check, the number itself is dropped: by quantity, "Hasta" must be a
        // whole number such as 12, while otherwise it may be any code. The filter receives the
        // text in both cases.
        if (k.porCantidad) enteroCriterio(edithasta, "Hasta");
        k.pagareDesde = editdesde->text().trimmed();
        k.pagareHasta = edithasta->text().trimmed();
        rango = "Desde el pagaré No.: " + k.pagareDesde + "  Hasta el No.: " + k.pagareHasta;
    }
    k.corte = fechaCriterio(editcxc_fecha_corte, "Fecha Proceso");
    db::Connection& c = Conexion();
    // Collects the instalment rows and afterwards yields one line for each document to print. Day
    // mode passes the payment day as an additional field, the same one its groups break on.
    DocumentosCobro documentos(porDia_ ? TextoPagaresCobro::Dia : TextoPagaresCobro::Pagare,
                               porDia_ ? "cxc_dia_pago" : QString());
    QString direccion;  // the first row's location's
    bool primera = true;
    // The flag, rather than an empty `direccion`, marks the first row: if that row's address is
    // blank, the heading stays blank instead of taking the address of a later row.
    const auto porFila = [&](const db::Cursor& r) {
        if (primera) direccion = r.str("loc_direccion").trimmed();
        primera = false;
        documentos.agregar(r);
    };
    // Both readers take the same filter and callback and differ only in which range fields apply:
    // diaDesde and diaHasta, or the instalment codes with the two check box flags.
    const qsizetype leidas = porDia_ ? LeerCuotasPorDia(c, k, porFila)
                                     : LeerCuotasPorPagare(c, k, porFila);
    if (leidas == 0) throw Rechazo(kCobrosSinRegistros);
    const QList<LineaDocumentoCobro> lineas = documentos.lineas();

    report::Data d({"cob_codigo", "cob_nombre", "cxc_dia_pago", "clt_codigo", "clt_nombre",
                    "clt_direccion", "clt_telefono", "clt_descripcion", "factura", "vence",
                    "valor", "pagares", "total", "ref1", "ref2", "ref3", "fiador"});
    // Keeps the references and guarantor already read, keyed by customer, so a customer with four
    // documents costs one read and not four.
    QHash<QString, ExtrasLlamada> extras;
    for (const LineaDocumentoCobro& l : lineas) {
        const db::Row& r = l.fila;
        const QString clt = r.str("clt_codigo").trimmed();
        // In instalment mode this stays empty; the ref and fiador fields are still filled in the
        // data set, but no band prints them.
        ExtrasLlamada x;
        if (porDia_) {
            auto it = extras.find(clt);
            // insert returns the new entry's position, so `it` points to a valid entry whether the
            // customer was found or has just been read.
            if (it == extras.end()) it = extras.insert(clt, LeerExtrasLlamada(c, clt));
            x = *it;
        }
        // The collector stored is the customer's own, cob_codigo_cliente, and it is the one the
        // sheet groups by. value() gives an empty text past the end, so a customer with one
        // reference leaves ref2 and ref3 blank.
        d.addRow({r.str("cob_codigo_cliente").trimmed(), r.str("cob_nombre").trimmed(),
                  r.integer("cxc_dia_pago"), clt, NombreClienteCobros(r),
                  r.str("clt_direccion").trimmed(), r.str("clt_telefono").trimmed(),
                  r.str("clt_descripcion").trimmed(),
                  QString(r.str("tdo_codigo").trimmed() + " " +
                          QString::number(r.integer("cxc_codigo"))),
                  l.vence, l.valor, l.pagares, l.total, x.referencias.value(0),
                  x.referencias.value(1), x.referencias.value(2), x.fiador});
    }
    EncabezadoReporte e = encabezado("Antiguedad de Saldos");
    // The + binds tighter than the <<, so this adds three separate heading lines: the address, the
    // cut-off date and the range.
    e.lineas << direccion << "  Hasta el : " + editcxc_fecha_corte->text().trimmed() << rango;
    // The nameless column, 2 wide, has no field and only keeps the amount apart from the overdue
    // instalments text. The sums below take this same list, so the footers follow a change of
    // width.
    e.columnas = {{"CLIENTE", "clt_codigo", 20, {}},
                  {"NOMBRE", "clt_nombre", 50, {}},
                  {"DIRECCION", "clt_direccion", 55, {}},
                  {"TELEFONO", "clt_telefono", 25, {}},
                  {"DESCRIPCION", "clt_descripcion", 40, {}},
                  {"FACTURA", "factura", 22, {}},
                  {"VENCE", "vence", 20, {}},
                  {"VALOR", "valor", 22, "###,##0.00"},
                  {"", {}, 2, {}},
                  {"PAG. VENCIDOS", "pagares", 43, {}},
                  {"VALOR TOTAL", "total", 25, "#,###,##0.00"}};
    auto rep = HojaCobros(porDia_ ? "rptCxcDia" : "rptCxcPagare", e, PapelCobros::Legal);
    report::Report* rp = rep.get();
    rep->setData(d);
    report::Group& cob = rep->addGroup("grpCobrador", "cob_codigo");
    cob.setKeepTogether(true);
    RotuloCobros(cob.header(), "Cobrador: ", 0, 0.5, 22, true);
    CampoCobros(cob.header(), "cob_nombre", 22, 0.5, 90).bold();
    struct Pie {
        report::Band* banda;
        const char* rotulo;
        const char* campo;
        QString grupo;
    };
    // Gathers the footers that share one layout, so the loop below builds the day and collector
    // totals alike.
    QList<Pie> pies;
    if (porDia_) {
        report::Group& dia = rep->addGroup("grpDia", "cxc_dia_pago");
        // The collector is part of the key: day 15 of one collector and day 15 of the next are
        // different groups, even when their rows are adjacent.
        dia.setKey([rp] { return QVariant(rp->str("cob_codigo") + '\x1f' + rp->str("cxc_dia_pago")); });
        dia.setKeepTogether(true);
        // The day and customer groups exist for their footers only, so their headers take no
        // space.
        dia.header().setHeight(0);
        pies.append({&dia.footer(), "TOTAL DEL DIA: ", "cxc_dia_pago", "grpDia"});
        report::Group& clt = rep->addGroup("grpCliente", "clt_codigo");
        // Repeats the keys of both outer groups, so a customer listed under two payment days gets
        // a footer with references under each.
        clt.setKey([rp] {
            return QVariant(rp->str("cob_codigo") + '\x1f' + rp->str("cxc_dia_pago") + '\x1f' +
                            rp->str("clt_codigo"));
        });
        clt.header().setHeight(0);
        double y = 0;
        // Four fixed lines, one row height apart. A missing reference leaves its line blank and
        // does not move the guarantor up.
        for (const char* campo : {"ref1", "ref2", "ref3", "fiador"}) {
            CampoCobros(clt.footer(), campo, 20, y, 120);
            y += kFilaCobros;
        }
    }
    // Added in both modes: instalment mode has this footer alone, day mode has it after the day's.
    pies.append({&cob.footer(), "TOTAL DEL COBRADOR: ", "cob_codigo", "grpCobrador"});
    for (const Pie& p : pies) {
        RotuloCobros(*p.banda, p.rotulo, 0, 0.5, 45, true);
        CampoCobros(*p.banda, p.campo, 45, 0.5, 20).bold();
        SumaCobros(*p.banda, e.columnas, "total", "#,###,##0.00", p.grupo);
        RotuloCobros(*p.banda, "CLIENTES ", 80, 0.5, 22, true);
        cuentaCobros(*p.banda, "clt_codigo", "calcClientes" + p.grupo, p.grupo, 102);
    }
    RotuloCobros(rep->summary(), "TOTAL POR COBRAR: ", 0, 0.5, 45, true);
    // The empty group name makes this the sum over the whole report instead of one collector.
    SumaCobros(rep->summary(), e.columnas, "total", "#,###,##0.00", {});
    ArmarColumnas(rep->detail(), e.columnas);
    rep->detail().element("dbtvence")->setFormat("dd/mm/yyyy");
    return rep;
}

// ------------------------------------------------------------------ receipts by payment form

Tfreptransaccionescxcformaspago::Tfreptransaccionescxcformaspago(QWidget* parent)
    : TFRepCriteriosCxc("freptransaccionescxcformaspago", "Reporte de Recibos por Formas de Pago",
                        false, parent)
{
    memoLocalidad = campos().memo("Localidad", "memoLocalidad", 50);
    edittdo_codigo = codigoCriterio("Tipo Documento", "edittdo_codigo", edittdo_descripcion,
                                    "editDocumento",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editcxc_fechad = campos().date("Desde Fecha", "editcxc_Fechad");
    editcxc_fechah = campos().date("Hasta Fecha", "editcxc_fechah");
    opciones("rgfecha", "Fecha", {"F. Trs", "F. Vence"}, 0);
    // Created without a search function, so the name box and the lookup on leaving the field are
    // wired by hand below.
    editfpa_codigo = codigoCriterio("Forma de Pago", "editfpa_codigo");
    editformapago = campos().beside("editformapago", {.readOnly = true, .width = 260});
    // The name is cleared first, so a name from the previous code never stays beside a new one. A
    // blank code is valid and means no filter.
    ui::onExit(editfpa_codigo, [this] {
        editformapago->clear();
        const QString c = editfpa_codigo->text().trimmed();
        if (c.isEmpty()) return;
        const QString n = BuscarFormaPago(c, false);
        // An unknown code only warns and takes the focus back; the text typed stays in the box,
        // with the name empty.
        if (n.isEmpty()) {
            ui::advertir("Forma de Pago no encontrada. Por favor verifique.");
            editfpa_codigo->setFocus();
            return;
        }
        editformapago->setText(n);
    });
    campos().label("[ Documento Afectado ]");
    edi2tdo_codigo = codigoCriterio("Tipo Documento", "edi2tdo_codigo", editdocumento2,
                                    "editdocumento2",
                                    [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    editfac_fechad = campos().date("Desde Fecha", "editfac_fechad");
    editfac_fechah = campos().date("Hasta Fecha", "editfac_fechah");
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editreferencia = campos().edit("Referencia", "editreferencia", {.width = 160, .maxLength = 50});
    opciones("rgTipo", "Tipo", {"Todos", "Facturados"}, 0);
    opciones("rgFormato", "Formato", {"Resumido", "Detallado"}, 0);
    resize(620, 560);
}

// Turns the criteria into a filter and, alongside, into the heading lines that state them; then
// converts the amounts to pesos and totals them by location and overall.
std::unique_ptr<report::Report> Tfreptransaccionescxcformaspago::generarReporte()
{
    FiltroRecibosFormas k;
    k.localidades = memoLocalidad->toPlainText();
    k.tdo_codigo = edittdo_codigo->text();
    k.fpa_codigo = editfpa_codigo->text();
    k.desde = fechaCriterio(editcxc_fechad, "Desde Fecha");
    k.hasta = fechaCriterio(editcxc_fechah, "Hasta Fecha");
    k.porVence = opcion("rgfecha") == 1;
    k.clt_codigo = editclt_codigo->text();
    k.referencia = editreferencia->text();
    k.facturados = opcion("rgTipo") == 1;
    QStringList memo;
    if (k.facturados) {
        k.tdoFactura = edi2tdo_codigo->text();
        k.facturaDesde = fechaCriterio(editfac_fechad, "Desde Fecha");
        k.facturaHasta = fechaCriterio(editfac_fechah, "Hasta Fecha");
        if (!k.tdoFactura.trimmed().isEmpty())
            memo << "TIPO DOCMTO FACTURA: " + k.tdoFactura.trimmed();
        if (k.facturaDesde.isValid())
            memo << "DESDE FECHA FACTURA: " + k.facturaDesde.toString("dd/MM/yyyy");
        if (k.facturaHasta.isValid())
            memo << "HASTA FECHA FACTURA: " + k.facturaHasta.toString("dd/MM/yyyy");
    }
    const QStringList locs = CodigosPorLinea(k.localidades);
    // Without codes in the memo the heading says nothing of locations; otherwise there is one line
    // per code, the code in parentheses followed by its name.
    if (!locs.isEmpty()) {
        memo << "LOCALIDAD(ES):";
        for (const QString& l : locs) memo << "(" + l + ") " + BuscarLocalidad(l, true);
    }
    if (!k.tdo_codigo.trimmed().isEmpty()) memo << "TIPO DOCMTO: " + k.tdo_codigo.trimmed();
    if (!k.fpa_codigo.trimmed().isEmpty()) memo << "FORMA DE PAGO: " + k.fpa_codigo.trimmed();
    if (k.desde.isValid()) memo << "DESDE FECHA: " + k.desde.toString("dd/MM/yyyy");
    if (k.hasta.isValid()) memo << "HASTA FECHA: " + k.hasta.toString("dd/MM/yyyy");

    report::Data d({"loc_codigo", "loc_descripcion", "cxc_fecha", "tdo_codigo", "cxc_codigo",
                    "nombre_cliente", "monto_efectivo", "monto_tarjeta", "monto_banco",
                    "monto_credito", "referencia"});
    const qsizetype leidas = LeerRecibosFormasPago(Conexion(), k, [&](const db::Cursor& r) {
        QString ref = ReferenciaReciboFormas(r.str("chk_numero"), r.str("fpa_numero_aprobacion"),
                                             r.str("cxc_referencia"));
        const QDate fecha = r.date("cxc_fecha"), vence = r.date("cxc_fecha_vence");
        // The due date is added only to a reference that has text and only when it falls after the
        // receipt's date: a receipt of 01/03 due 15/03 shows it, one due the same day does not.
        if (!ref.trimmed().isEmpty() && fecha.isValid() && vence.isValid() && fecha < vence)
            ref += "  F. VENCE: " + vence.toString("dd/MM/yyyy");
        // No total adds two currencies: each line in pesos at its own rate.
        const QString mon = r.str("fpa_mon_codigo").trimmed();
        // A blank currency, or the local one, takes a rate of exactly 1, whatever rate the row
        // holds; only other currencies use the row's fpa_mon_tasa.
        const double tasa =
            mon.isEmpty() || mon == gs_mon_codigo.trimmed() ? 1.0 : r.dbl("fpa_mon_tasa");
        const auto pesos = [&](const char* columna) { return cambio::Pesos(r.dbl(columna), tasa); };
        d.addRow({r.str("loc_codigo").trimmed(), r.str("loc_descripcion").trimmed(), fecha,
                  r.str("tdo_codigo").trimmed(), r.integer("cxc_codigo"),
                  r.str("nombre_cliente").trimmed(), pesos("monto_efectivo"),
                  pesos("monto_tarjeta"), pesos("monto_banco"), pesos("monto_credito"),
                  ref.trimmed()});
    });
    if (leidas == 0) throw Rechazo(kCobrosSinCriterio);
    EncabezadoReporte e = encabezado("Reporte de Recibos por Formas de Pago");
    // Added last so that it closes the heading. The next line copies the list, so a line added to
    // `memo` after that would not print.
    memo << kMontosEnPesosFormas;
    e.lineas = memo;
    e.columnas = {{"FECHA", "cxc_fecha", 18, {}},
                  {"TIPO", "tdo_codigo", 10, {}},
                  {"NUMERO", "cxc_codigo", 16, {}},
                  {"CLIENTE", "nombre_cliente", 52, {}},
                  {"EFECTIVO", "monto_efectivo", 23, kMontoCobros},
                  {"TARJETA", "monto_tarjeta", 23, kMontoCobros},
                  {"BANCO", "monto_banco", 23, kMontoCobros},
                  {"CREDITO", "monto_credito", 23, kMontoCobros}};
    auto rep = HojaCobros("rptRecibosFormasPago", e, PapelCobros::Carta);
    rep->setData(d);
    report::Group& loc = rep->addGroup("grpLocalidad", "loc_codigo");
    loc.setKeepTogether(true);
    RotuloCobros(loc.header(), "(", 0, 0.5, 3, true);
    CampoCobros(loc.header(), "loc_codigo", 3, 0.5, 12).bold();
    RotuloCobros(loc.header(), ")", 15, 0.5, 3, true);
    CampoCobros(loc.header(), "loc_descripcion", 19, 0.5, 100).bold();
    // The empty name stands for the whole report: the first pass fills the location footer, the
    // second the summary, with the same four sums under their columns.
    for (const QString& grupo : {QString("grpLocalidad"), QString()}) {
        report::Band& b = grupo.isEmpty() ? rep->summary() : loc.footer();
        RotuloCobros(b, grupo.isEmpty() ? "TOTAL GENERAL:" : "TOTAL:", 0, 0.5, 40, true);
        for (const char* m : {"monto_efectivo", "monto_tarjeta", "monto_banco", "monto_credito"})
            SumaCobros(b, e.columnas, m, kMontoCobros, grupo);
    }
    ArmarColumnas(rep->detail(), e.columnas);
    rep->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
    // The position is taken from the column list, so the reference stays under the customer's name
    // if the widths before it change.
    CampoCobros(rep->detail(), "referencia", PosicionColumna(e.columnas, "nombre_cliente"),
                kFilaCobros, 140);
    // "Resumido" hides the detail band but leaves its rows in the data, so the location and
    // general totals are the same in both formats.
    rep->detail().setVisible(opcion("rgFormato") == 1);
    return rep;
}

// ------------------------------------------------------------------ applied advances

Tfrepanticiposaplicados::Tfrepanticiposaplicados(QWidget* parent)
    : TFRepCriteriosCxc("frepanticiposaplicados", "Reporte de anticipos aplicados", false, parent)
{
    documentos();
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    editloc_codigo = criterioLocalidad(editlocalidad);
    editmon_codigo = codigoCriterio("Moneda", "editmon_codigo", editmoneda, "editmoneda",
                                    [](const QString& c) { return BuscarMoneda(c); });
    opciones("rgformato", "Formato", {"Resumen", "Detalle"}, 0);
    // Must come after documentos(), since this constructor creates the document date boxes nowhere
    // else.
    fechasHoy();
    resize(600, 380);
}

// Prints one detail row for each invoice an advance was applied to, while the totals by type,
// location and report add the amount of the advances themselves.
std::unique_ptr<report::Report> Tfrepanticiposaplicados::generarReporte()
{
    FiltroAnticiposAplicados k;
    // Reads the shared document criteria in one go, including the location and customer boxes
    // created by this screen; only the currency is read separately.
    const CriterioDocumentosCxc doc = criterioDocumentos();
    k.loc_codigo = doc.loc_codigo;
    k.tdo_codigo = doc.tdo_codigo;
    k.numeroDesde = doc.numeroDesde;
    k.numeroHasta = doc.numeroHasta;
    k.desde = doc.fechaDesde;
    k.hasta = doc.fechaHasta;
    // The customer and currency typed select the advances too.
    k.clt_codigo = doc.clt_codigo;
    k.mon_codigo = editmon_codigo->text();
    report::Data d({"loc_codigo", "loc_descripcion", "tdo_codigo", "tdo_descripcion",
                    "anticipo", "cxc_codigo", "nombre_cliente", "cxc_fecha",
                    "cxc_monto_original", "monto_anticipo", "factura", "ana_monto"});
    QString anterior;
    const qsizetype leidas = LeerAnticiposAplicados(Conexion(), k, [&](const db::Cursor& r) {
        // Identifies an advance by location, type and number. Only the previous row is compared,
        // so the rows of one advance must arrive together: 500 applied to invoices of 200 and 300
        // stores 500 and then 0, for a total of 500. With another advance in between, it would
        // count twice.
        const QString clave = r.str("loc_codigo").trimmed() + '\x1f' + r.str("tdo_codigo").trimmed() +
                              '\x1f' + QString::number(r.integer("cxc_codigo"));
        // An advance applied to several invoices counts its amount once in the sums.
        const double unaVez = clave == anterior ? 0 : r.dbl("cxc_monto_original");
        anterior = clave;
        // Both amounts are kept: cxc_monto_original repeats on each detail row, and
        // monto_anticipo, with its zeros, is what the footers add.
        d.addRow({r.str("loc_codigo").trimmed(), r.str("loc_descripcion").trimmed(),
                  r.str("tdo_codigo").trimmed(), r.str("tdo_descripcion").trimmed(), clave,
                  r.integer("cxc_codigo"), r.str("nombre_cliente").trimmed(), r.date("cxc_fecha"),
                  r.dbl("cxc_monto_original"), unaVez,
                  QString(r.str("tdo_codigo_factura").trimmed() + "-" +
                          QString::number(r.integer("fac_codigo"))),
                  r.dbl("ana_monto")});
    });
    if (leidas == 0) throw Rechazo(kCobrosSinRegistros);
    EncabezadoReporte e = encabezado("Reporte de anticipos aplicados");
    QString periodoTexto;
    if (k.desde.isValid()) periodoTexto = "Desde el: " + k.desde.toString("dd/MM/yyyy");
    if (k.hasta.isValid()) periodoTexto += "  Hasta el: " + k.hasta.toString("dd/MM/yyyy");
    // Trimmed because the "Hasta" part starts with two spaces, which would lead the line when only
    // the end date was given.
    if (!periodoTexto.isEmpty()) e.lineas << periodoTexto.trimmed();
    e.columnas = {{"Fecha", "cxc_fecha", 18, {}},
                  {"Monto", "cxc_monto_original", 26, "#,###,##0.00"},
                  {"Numero", "cxc_codigo", 16, {}},
                  {"Cliente", "nombre_cliente", 60, {}},
                  {"Documento Afectado", "factura", 32, {}},
                  {"Monto Documento", "ana_monto", 28, "#,###,##0.00"}};
    auto rep = HojaCobros("rptAnticiposAplicados", e, PapelCobros::Carta);
    report::Report* rp = rep.get();
    rep->setData(d);
    report::Group& loc = rep->addGroup("grpLocalidad", "loc_codigo");
    CampoCobros(loc.header(), "loc_descripcion", 0, 0.5, 120).bold();
    report::Group& tdo = rep->addGroup("grpTipo", "tdo_codigo");
    // The same type code can occur in two locations, so the location is part of the key and the
    // type's total restarts with it.
    tdo.setKey([rp] { return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("tdo_codigo")); });
    CampoCobros(tdo.header(), "tdo_codigo", 4, 0.5, 12).bold();
    CampoCobros(tdo.header(), "tdo_descripcion", 17, 0.5, 90).bold();
    // A separate list just to place the sums: the field added is not a visible column. The spacer
    // of 18 repeats the width of "Fecha", which puts the sum under "Monto"; if either width
    // changes there, it must change here too.
    const QList<ColumnaReporte> sumas = {{{}, {}, 18, {}}, {"Monto", "monto_anticipo", 26, {}}};
    const struct {
        report::Band* banda;
        QString grupo;
        const char* formato;
    } pies[] = {{&tdo.footer(), "grpTipo", "#,###,##0.00"},
                {&loc.footer(), "grpLocalidad", "#,0.00"},
                {&rep->summary(), {}, "#,0.00"}};
    for (const auto& p : pies) SumaCobros(*p.banda, sumas, "monto_anticipo", p.formato, p.grupo);
    ArmarColumnas(rep->detail(), e.columnas);
    rep->detail().element("dbtcxc_fecha")->setFormat("dd/mm/yyyy");
    rep->detail().setVisible(opcion("rgformato") == 1);
    return rep;
}

// ------------------------------------------------------------------ receipts across companies

TFCxcRepTransaccionesIntercompanias::TFCxcRepTransaccionesIntercompanias(QWidget* parent)
    : TFRepCriteriosCxc("FCxcRepTransaccionesIntercompanias",
                        "Reporte de Transacciones Intercompanias", true, parent)
{
    editcia_codigo = codigoCriterio("Compañía", "editcia_codigo");
    editcompania = campos().beside("editcompania", {.readOnly = true, .width = 260});
    // The company has its own exit handler instead of a search function passed to codigoCriterio,
    // and that handler receives both the code and the name box.
    ui::onExit(editcia_codigo, [this] { CompaniaCobrosExit(editcia_codigo, editcompania, false); });
    mmoLocalidad = campos().memo("Localidad", "mmoLocalidad", 50);
    documentos();
    editclt_codigo = codigoCriterio("Cliente", "editclt_codigo", editcliente, "editcliente",
                                    [](const QString& c) { return BuscarCliente(c); });
    opciones("rgEstado", "Estado", {"Todas", "Actualizadas", "Pendientes", "Rechazadas"}, 0);
    // Called here after documentos() has made the date boxes. Within a constructor the call
    // resolves to this class's version, even if a further derived class overrides it.
    valoresIniciales();
    resize(600, 440);
}

// Starts both dates at today, so the two mandatory dates are already filled when the window opens.
void TFCxcRepTransaccionesIntercompanias::valoresIniciales()
{
    fechasHoy();
}

// Writes a workbook instead of building a preview: it checks the dates, reads the rows, writes the
// file and records its path for archivo().
std::unique_ptr<report::Report> TFCxcRepTransaccionesIntercompanias::generarReporte()
{
    // Cleared before anything can throw, so a rejected or failed run does not leave the path of an
    // earlier workbook behind.
    archivo_.clear();
    FiltroIngresosCompanias k;
    const CriterioDocumentosCxc doc = criterioDocumentos();
    // Both dates always bound the receipts.
    if (!doc.fechaDesde.isValid()) {
        editcxc_fechad->setFocus();
        throw Rechazo(kCobrosFaltaInicio);
    }
    if (!doc.fechaHasta.isValid()) {
        editcxc_fechah->setFocus();
        throw Rechazo(kCobrosFaltaFin);
    }
    k.cia_codigo = editcia_codigo->text();
    k.localidades = mmoLocalidad->toPlainText();
    k.tdo_codigo = doc.tdo_codigo;
    k.numeroDesde = doc.numeroDesde;
    k.numeroHasta = doc.numeroHasta;
    k.clt_codigo = doc.clt_codigo;
    k.desde = doc.fechaDesde;
    k.hasta = doc.fechaHasta;
    // The radio order must match the enum's values: Todas 0, Actualizadas 1, Pendientes 2,
    // Rechazadas 3. A negative index is raised to 0, so having nothing selected reads as "Todas".
    k.estado = static_cast<EstadoIngresosCobro>(std::max(0, opcion("rgEstado")));
    // The rows are all in memory before the file is touched, so a search that finds nothing stops
    // without writing a workbook.
    const QList<db::Row> filas = LeerIngresosCompanias(Conexion(), k);
    if (filas.isEmpty()) throw Rechazo(kCobrosSinRegistros);
    // The file name is a constant, so successive runs aim at the same path as long as the
    // documents folder stays the same.
    const QString salida = QDir(CarpetaDocumentos()).filePath(kCobrosArchivoIngresos);
    try {
        // A failure to write is passed on as a db::Error with the same text, so callers do not
        // have to handle the office library's own exception type.
        EscribirIngresosCompanias(filas, salida);
    } catch (const office::Error& e) {
        throw db::Error(e.text());
    }
    // Set only once the write has succeeded; the exception above skips this line.
    archivo_ = salida;
    // The null pointer means there is no report to preview; the result of this run is the file.
    // Callers of generarReporte must accept null as a normal outcome.
    return nullptr;
}
