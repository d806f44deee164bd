/*
 * Builds the auxiliary accounting report in four layouts from one criteria window. Printing runs
 * through generarReporte, which checks both dates, gathers the window's state into a
 * FiltroDetalleAuxiliar, reads either sums per date or single lines, and hands the rows to the
 * function that lays out the chosen format. Both queries take their shared conditions from
 * filtrosComunes and the company from the global gs_cia_codigo. The order by of each query has to
 * match the groups of the report it feeds, since a group breaks when its key changes from one row
 * to the next.
 */
#include "ledger/reports/urepdetallecontableauxiliar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>

#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/context/seguridad.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/row.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"

namespace {

const QString kSinRegistrosAuxiliar = QStringLiteral("No se encontraron registros.");
// Heads the formats per document type and per account; the ones per date and per transaction go
// without it.
const QString kTituloGastosAuxiliar = QStringLiteral("Reporte de Detalle Contable (Gastos)");
// The position is the code: this list fills the rgEstado options, the chosen index becomes
// FiltroDetalleAuxiliar::estado, filtrosComunes switches on it and the transaction format prints
// its text. Reordering the texts means changing the cases as well.
const QStringList kEstadosAuxiliar = {"Todas", "No Actualizadas", "Actualizadas", "No Generadas",
                                      "Generadas"};

// The conditions every format shares, on the view under the alias dco.
void filtrosComunes(CriteriosReporte& q, const FiltroDetalleAuxiliar& f)
{
    // lista gets its values as one text with a code per line, so the ticked locations are joined
    // with line breaks; the types memo already has that shape.
    if (!f.localidades.isEmpty()) q.lista("dco.loc_codigo", f.localidades.join('\n'));
    // Both ends count: from 01/03 to 31/03, lines dated on either of those days are included.
    q.where("dco.fecha >= :bat_fechad")
        .bind("bat_fechad", f.desde)
        .where("dco.fecha <= :bat_fechah")
        .bind("bat_fechah", f.hasta);
    // The pattern is one value: the user's % and _ match, nothing else of it is SQL.
    if (!f.cuenta.trimmed().isEmpty())
        q.where("dco.cat_codigo like :cuenta").bind("cuenta", f.cuenta.trimmed());
    // Both sides are in upper case, so a type typed as ck finds CK. A memo holding only blanks or
    // empty lines adds no condition.
    if (!f.tipos.trimmed().isEmpty()) q.lista("upper(dco.tdo_codigo)", f.tipos.toUpper());
    switch (f.estado) {
    // A null or empty trs_estado counts as not posted: coalesce turns null into 'P', and '' is
    // listed beside it. With a plain = 'P' such lines would show up under neither status 1 nor
    // status 2.
    case 1: q.where("coalesce(dco.trs_estado, 'P') in ('P', '')"); break;
    case 2: q.where("dco.trs_estado = 'A'"); break;
    // Null has to be replaced before comparing, because null <> 'G' is not true in SQL and lines
    // without an estado would drop out. As 'P' they are kept here, so cases 3 and 4 together cover
    // every line.
    case 3: q.where("coalesce(dco.estado, 'P') <> 'G'"); break;
    case 4: q.where("dco.estado = 'G'"); break;
    default: break;
    }
}

QString textoFechas(const FiltroDetalleAuxiliar& f)
{
    return "Desde Fecha : " + f.desde.toString("dd/MM/yyyy") +
           " Hasta Fecha : " + f.hasta.toString("dd/MM/yyyy");
}

// Common start of the four formats. The caller sets e.columnas beforehand, because ArmarEncabezado
// receives the header here, and adds its groups and detail to the returned report, which it then
// owns.
std::unique_ptr<report::Report> nuevoAuxiliar(const QString& nombre, const EncabezadoReporte& e,
                                              const report::Data& filas, bool apaisado = false)
{
    auto r = std::make_unique<report::Report>(nombre);
    r->setDocumentName(e.titulo.isEmpty() ? e.compania : e.titulo);
    r->page().letter().setMargins(6.35);
    if (apaisado) r->page().setLandscape(true);
    ArmarEncabezado(*r, e);
    r->setData(filas);
    return r;
}

// Per account, per date, one line per location.
std::unique_ptr<report::Report> ReporteFecha(const report::Data& filas, EncabezadoReporte e)
{
    // e is this function's own copy, so these columns do not reach the caller's header. The second
    // value of each column is the field in the data rows, and also the name by which TotalColumna
    // looks the column up.
    e.columnas = {{"CUENTA", "loc_codigo", 22, {}},
                  {"DESCRIPCION DE LA CUENTA", "loc_descripcion", 80, {}},
                  {"DEBITO", "debito", 32, report::kMascaraMonto},
                  {"CREDITO", "credito", 32, report::kMascaraMonto},
                  {"DIFERENCIA", "diferencia", 32, report::kMascaraMonto}};
    auto r = nuevoAuxiliar("repfecha", e, filas);
    // The callbacks are stored in the report and run while it prints, after r has been handed to
    // the caller. Moving a unique_ptr leaves the Report at the same address, so this plain pointer
    // holds for as long as the report lives.
    report::Report* rp = r.get();
    report::Group& cta = r->addGroup("grpCuenta", "cat_codigo");
    cta.header().setHeight(6);
    cta.header().field("cat_codigo", "dbtCuenta").at(0, 0.5).size(30, 5).bold();
    cta.header().field("cat_descripcion", "dbtCuentaDescripcion").at(32, 0.5).size(120, 5).bold();
    report::Group& fecha = r->addGroup("grpFecha", "fecha");
    // The date alone is not enough as a key: if account 101 ends on 05/03 and account 102 starts
    // on 05/03, the value does not change between the two rows. With the account in front it does.
    // The separator keeps the two parts from running together.
    fecha.setKey([rp] { return QVariant(rp->str("cat_codigo") + '\x1f' + rp->str("fecha")); });
    fecha.header().setHeight(6);
    fecha.header().field("fecha", "dbtFecha").at(6, 0.5).size(30, 5).setFormat("dd/mm/yyyy");
    // Both footers total the same columns; the group name passed last keeps the two sets of totals
    // apart, and the lighter type sets the date's line off from the account's.
    for (const char* m : {"debito", "credito", "diferencia"}) {
        TotalColumna(fecha.footer(), e.columnas, m, report::kMascaraMonto, "grpFecha").bold(false);
        TotalColumna(cta.footer(), e.columnas, m, report::kMascaraMonto, "grpCuenta");
    }
    ArmarColumnas(r->detail(), e.columnas);
    return r;
}

// Per account, one line per document type.
std::unique_ptr<report::Report> ReporteDocumento(const report::Data& filas, EncabezadoReporte e)
{
    e.columnas = {{"Tipo", "tdo_codigo", 20, {}},
                  {"", "tipo_documento", 90, {}},
                  {"Debito", "debito", 35, report::kMascaraMonto},
                  {"Credito", "credito", 35, report::kMascaraMonto}};
    auto r = nuevoAuxiliar("repDocumento", e, filas);
    report::Report* rp = r.get();
    report::Group& cta = r->addGroup("grpCuenta", "cat_codigo");
    cta.header().setHeight(6);
    cta.header().field("cat_codigo", "dbtCuenta").at(0, 0.5).size(30, 5).bold();
    cta.header().field("cat_descripcion", "dbtCuentaDescripcion").at(32, 0.5).size(120, 5).bold();
    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    // The account is part of the key so that a type which closes one account and opens the next,
    // say CK in both, still gets a total for each.
    tipo.setKey([rp] { return QVariant(rp->str("cat_codigo") + '\x1f' + rp->str("tdo_codigo")); });
    // The code and name of the type are printed in the footer because the detail band is hidden
    // below, which leaves this as the only line per type.
    report::Band& ft = tipo.footer();
    ft.field("tdo_codigo", "dbtTipo").at(0, 0.5).size(20, 5);
    ft.field("tipo_documento", "dbtTipoDocumento").at(PosicionColumna(e.columnas, "tipo_documento"), 0.5).size(90, 5);
    for (const char* m : {"debito", "credito"}) {
        TotalColumna(ft, e.columnas, m, report::kMascaraMonto, "grpTipo").bold(false);
        TotalColumna(cta.footer(), e.columnas, m, report::kMascaraMonto, "grpCuenta");
    }
    // The rows still feed the totals of both footers; hiding the band only keeps the single lines
    // off the page.
    r->detail().setVisible(false);
    return r;
}

// Line by line per account, with the account's difference.
std::unique_ptr<report::Report> ReporteCuenta(const report::Data& filas, EncabezadoReporte e)
{
    e.columnas = {{"Fecha", "fecha", 22, {}},
                  {"Tipo", "tdo_codigo", 16, {}},
                  {"Numero", "numero", 22, {}},
                  {"Concepto", "concepto", 100, {}},
                  {"", "tipo_documento", 50, {}},
                  {"Debito", "debito", 32, report::kMascaraMonto},
                  {"Credito", "credito", 32, report::kMascaraMonto}};
    auto r = nuevoAuxiliar("rDetalleCuenta", e, filas, true);
    report::Report* rp = r.get();
    report::Group& cta = r->addGroup("grpCuenta", "cat_codigo");
    cta.header().setHeight(6);
    cta.header().field("cat_codigo", "dbtCuenta").at(0, 0.5).size(30, 5).bold();
    cta.header().field("cat_descripcion", "dbtCuentaDescripcion").at(32, 0.5).size(120, 5).bold();
    report::Band& f = cta.footer();
    for (const char* m : {"debito", "credito"}) TotalColumna(f, e.columnas, m, report::kMascaraMonto, "grpCuenta");
    // Second row of the footer, under the totals: it starts at 6 and is 5 high, so it ends at 11
    // and the band is set to 12 to hold it.
    f.label("Diferencia:", "lblDiferencia").at(PosicionColumna(e.columnas, "tipo_documento"), 6).size(30, 5).bold();
    f.field({}, "vdiferencia")
        .at(PosicionColumna(e.columnas, "debito"), 6)
        .size(32, 5)
        .setFormat(report::kMascaraMonto)
        .alignRight()
        .bold()
        .setValue([rp] {
            // These are the names of the totals TotalColumna adds up above: calc, then the
            // column's field, then the group's name. Renaming the group or either column means
            // changing them here. Debits of 1500.00 and credits of 1200.00 give 300.00; the result
            // is negative when credits are larger.
            return QVariant(rp->variable("calcdebitogrpCuenta") - rp->variable("calccreditogrpCuenta"));
        });
    f.setHeight(12);
    ArmarColumnas(r->detail(), e.columnas);
    // The detail elements are named dbt plus the column's field, so this lookup has to come after
    // ArmarColumnas and depends on the fecha column being in the list.
    r->detail().element("dbtfecha")->setFormat("dd/mm/yyyy");
    return r;
}

// Line by line per location, type and transaction.
std::unique_ptr<report::Report> ReporteTransaccion(const report::Data& filas, EncabezadoReporte e)
{
    e.columnas = {{"NUMERO", "numero", 16, {}},
                  {"FECHA", "fecha", 20, {}},
                  {"CUENTA", "cat_codigo", 24, {}},
                  {"DESCRIPCION DE LA CUENTA", "cat_descripcion", 54, {}},
                  {"DEBITO", "debito", 28, report::kMascaraMonto},
                  {"CREDITO", "credito", 28, report::kMascaraMonto},
                  {"BANCO-CUENTA", "banco_cuenta", 32, {}}};
    auto r = nuevoAuxiliar("ppReport1", e, filas);
    report::Report* rp = r.get();
    report::Group& loc = r->addGroup("grpLocalidad", "loc_codigo");
    loc.header().setHeight(6);
    loc.header().label("LOCALIDAD:", "lblLocalidad").at(0, 0.5).size(24, 5).bold();
    loc.header().field("loc_codigo", "dbtLocalidad").at(26, 0.5).size(14, 5).bold();
    loc.header().field("loc_descripcion", "dbtLocDescripcion").at(42, 0.5).size(100, 5).bold();
    report::Group& tipo = r->addGroup("grpTipo", "tdo_codigo");
    // Location goes first in the key, so the same type in two consecutive locations is totalled
    // separately.
    tipo.setKey([rp] { return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("tdo_codigo")); });
    tipo.header().setHeight(6);
    tipo.header().label("TIPO TRS:", "lblTipoTrs").at(4, 0.5).size(22, 5).bold();
    tipo.header().field("tdo_codigo", "dbtTipo").at(26, 0.5).size(14, 5).bold();
    tipo.header().field("tdo_descripcion", "dbtTipoDescripcion").at(42, 0.5).size(100, 5).bold();
    report::Group& num = r->addGroup("grpNumero", "numero");
    // The number repeats between locations, types and bank accounts, so the key needs them all:
    // number 15 of one bank account followed by number 15 of another makes two groups with their
    // own totals. For lines without a bank the last two parts add nothing.
    num.setKey([rp] {
        return QVariant(rp->str("loc_codigo") + '\x1f' + rp->str("tdo_codigo") + '\x1f' + rp->str("numero") +
                        '\x1f' + rp->str("ban_codigo") + '\x1f' + rp->str("cta_numero"));
    });
    for (const char* m : {"debito", "credito"}) TotalColumna(num.footer(), e.columnas, m, report::kMascaraMonto, "grpNumero").bold(false);
    tipo.footer().label("TOTAL:", "lblTotalTipo").at(4, 0.5).size(16, 5).bold();
    tipo.footer().field("tdo_descripcion", "dbtTotalTipo").at(22, 0.5).size(100, 5).bold();
    loc.footer().label("TOTAL:", "lblTotalLocalidad").at(0, 0.5).size(16, 5).bold();
    loc.footer().field("loc_descripcion", "dbtTotalLocalidad").at(22, 0.5).size(100, 5).bold();
    for (const char* m : {"debito", "credito"}) {
        TotalColumna(tipo.footer(), e.columnas, m, report::kMascaraMonto, "grpTipo");
        TotalColumna(loc.footer(), e.columnas, m, report::kMascaraMonto, "grpLocalidad");
    }
    ArmarColumnas(r->detail(), e.columnas);
    r->detail().element("dbtfecha")->setFormat("dd/mm/yyyy");
    return r;
}

}  // namespace

// The database does the summing, so ReporteFecha gets one row per account, date and location and
// only adds those up. noCuadradas and porNumero are not looked at here.
report::Data ResumenDetalleAuxiliarFecha(db::Connection& c, const FiltroDetalleAuxiliar& f)
{
    CriteriosReporte q(c, "dco.cia_codigo", gs_cia_codigo);
    // The names are not in the group by, hence max(); company and location are fixed within a
    // group. The title is the location's own name where loc_ind_ncf is 'S' and the company's
    // otherwise.
    q.select("select dco.cia_codigo, dco.cat_codigo, dco.fecha, dco.loc_codigo,")
        .select("       sum(dco.debito) as debito, sum(dco.credito) as credito,")
        .select("       sum(dco.debito) - sum(dco.credito) as diferencia,")
        .select("       max(case when loc.loc_ind_ncf = 'S' then loc.loc_descripcion")
        .select("                else cia.cia_descripcion end) as cia_descripcion,")
        .select("       max(loc.loc_descripcion) as loc_descripcion,")
        .select("       max(dco.cat_descripcion) as cat_descripcion")
        .from("viewdetalle_contable_auxiliar dco"
              " join companias cia on cia.cia_codigo = dco.cia_codigo"
              " join localidades loc on loc.cia_codigo = dco.cia_codigo"
              "  and loc.loc_codigo = dco.loc_codigo");
    filtrosComunes(q, f);
    // Account and then date, as grpCuenta and grpFecha break; location last gives the lines within
    // a date.
    q.agrupar("dco.cia_codigo, dco.cat_codigo, dco.fecha, dco.loc_codigo")
        .orden("dco.cia_codigo, dco.cat_codigo, dco.fecha, dco.loc_codigo");
    return report::Data::fromSelect(q.consulta());
}

// Reads single lines for the other three formats. For noCuadradas, a subquery sums each
// transaction of the company and keeps those that differ: debits of 100.00 against credits of
// 99.99 differ by 0.01 and stay, while a rounding remainder of 0.000001 does not. Bank and account
// go through coalesce on both sides of the in, because null never equals null there and
// transactions without a bank would not be found.
report::Data LineasDetalleAuxiliar(db::Connection& c, const FiltroDetalleAuxiliar& f,
                                   bool porTipo)
{
    CriteriosReporte q(c, "dco.cia_codigo", gs_cia_codigo);
    // Joining with a null by || gives null, hence the inner coalesce in banco_cuenta: bank 01
    // without an account gives '01-', and a line with no bank gives an empty text.
    q.select("select case when loc.loc_ind_ncf = 'S' then loc.loc_descripcion")
        .select("            else cia.cia_descripcion end as cia_descripcion,")
        .select("       loc.loc_descripcion, dco.loc_codigo, dco.cat_codigo, dco.cat_descripcion,")
        .select("       dco.fecha, dco.tdo_codigo, dco.tdo_descripcion, dco.tipo_documento,")
        .select("       dco.numero, dco.concepto, dco.debito, dco.credito, dco.ban_codigo,")
        .select("       dco.cta_numero,")
        .select("       case when dco.ban_codigo is null then ''")
        .select("            else dco.ban_codigo || '-' || coalesce(dco.cta_numero, '') end as banco_cuenta")
        .from("viewdetalle_contable_auxiliar dco"
              " join companias cia on cia.cia_codigo = dco.cia_codigo"
              " join localidades loc on loc.cia_codigo = dco.cia_codigo"
              "  and loc.loc_codigo = dco.loc_codigo");
    filtrosComunes(q, f);
    // A transaction is its company, location, type and number, and for a bank's its bank and
    // account (blank for the other modules); all of its lines in the view count, whatever their
    // date. Amounts carry cents: a difference of one cent is >= 0.005. The unbalanced
    // transactions are found once, not once per line: a lookup per line over the view of every
    // module grew with the square of the month's lines.
    if (!porTipo && f.noCuadradas)
        q.where("(dco.cia_codigo, dco.loc_codigo, dco.tdo_codigo, dco.numero,"
                "  coalesce(dco.ban_codigo, ''), coalesce(dco.cta_numero, '')) in"
                " (select dca.cia_codigo, dca.loc_codigo, dca.tdo_codigo, dca.numero,"
                "         coalesce(dca.ban_codigo, ''), coalesce(dca.cta_numero, '')"
                "    from viewdetalle_contable_auxiliar dca where dca.cia_codigo = :cia_descuadre"
                "   group by dca.cia_codigo, dca.loc_codigo, dca.tdo_codigo, dca.numero,"
                "            coalesce(dca.ban_codigo, ''), coalesce(dca.cta_numero, '')"
                "  having abs(sum(dca.debito) - sum(dca.credito)) >= 0.005)")
            .bind("cia_descuadre", gs_cia_codigo);
    // Each order serves one report: ReporteDocumento, ReporteTransaccion and ReporteCuenta, in
    // that sequence. porTipo is tested first, so porNumero changes nothing when both are set. item
    // comes last to keep a transaction's lines in a fixed order.
    if (porTipo) q.orden("dco.cat_codigo, dco.tdo_codigo, dco.numero, dco.item");
    else if (f.porNumero)
        q.orden("dco.loc_codigo, dco.tdo_codigo, dco.fecha, dco.numero, dco.ban_codigo,"
                " dco.cta_numero, dco.item");
    else q.orden("dco.cat_codigo, dco.fecha, dco.tdo_codigo, dco.numero, dco.item");
    return report::Data::fromSelect(q.consulta());
}

Tfrepdetallecontableauxiliar::Tfrepdetallecontableauxiliar(QWidget* parent)
    : TFRepCriterios("frepdetallecontableauxiliar", "Reporte Detalle Contable Auxiliar", parent)
{
    ui::Fields& f = campos();
    editbat_fechad = f.date("Fecha Desde", "editbat_fechad");
    editbat_fechah = f.date("Hasta", "editbat_fechah");
    edidcat_codigo = f.edit("Cuenta", "edidcat_codigo", {.width = 120});
    memotipo = f.memo("Tipo", "memotipo", 60);
    chklstlocalidad = f.checkList("Localidad(es)", "chklstlocalidad", 90);
    // The item shows the name and carries the trimmed code, which filtro gets back through
    // checkedCodes.
    for (const db::Row& r : LocalidadesUsuario())
        ui::addCheckItem(chklstlocalidad, r.str("loc_descripcion").trimmed(), r.str("loc_codigo").trimmed());
    // generarReporte relies on these positions: 0 sums per date, 1 sums per document type, 2
    // prints line by line. The window opens on 1.
    opciones("rgTipo", "Formato", {"Por fecha", "Tipo Docmto", "Detallado"}, 1);
    QGroupBox* grupo = opciones("rgGrupo", "Agrupado por", {"Cuenta", "Número Trs"});
    opciones("rgEstado", "Status", kEstadosAuxiliar);
    cbCuadrada = f.check("No Cuadradas", "cbCuadrada");
    // Qt emits clicked for a click, not when code changes the checked button, so a grouping set by
    // code does not pass through here.
    for (QAbstractButton* b : grupo->findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::clicked, this, [this] { rgGrupoClick(); });
    resize(560, 520);
}

// Grouping by transaction exists only line by line, so choosing it moves the format to position 2.
// Going back to the account leaves the format where it is.
void Tfrepdetallecontableauxiliar::rgGrupoClick()
{
    if (opcion("rgGrupo") == 1) setOpcion("rgTipo", 2);
}

FiltroDetalleAuxiliar Tfrepdetallecontableauxiliar::filtro() const
{
    FiltroDetalleAuxiliar k;
    k.desde = fechaCriterio(editbat_fechad, "Fecha Desde");
    k.hasta = fechaCriterio(editbat_fechah, "Fecha Hasta");
    k.cuenta = edidcat_codigo->text().trimmed();
    k.tipos = memotipo->toPlainText();
    k.localidades = ui::checkedCodes(chklstlocalidad);
    // A negative position, with no status chosen, is read as 0, which filters nothing.
    k.estado = std::max(0, opcion("rgEstado"));
    k.noCuadradas = cbCuadrada->isChecked();
    k.porNumero = opcion("rgGrupo") == 1;
    return k;
}

std::unique_ptr<report::Report> Tfrepdetallecontableauxiliar::generarReporte()
{
    if (editbat_fechad->isBlank()) {
        editbat_fechad->setFocus();
        throw db::Error("Debe especificar una fecha de inicio");
    }
    if (editbat_fechah->isBlank()) {
        editbat_fechah->setFocus();
        throw db::Error("Debe especificar una fecha de fin");
    }
    // The format can be changed after the grouping was clicked. Applying the rule again, before
    // filtro and rgTipo are read, makes sure that porNumero goes with format 2.
    rgGrupoClick();
    const FiltroDetalleAuxiliar k = filtro();
    db::Connection& c = fdatamodulo->principal();
    const int formato = opcion("rgTipo");
    const report::Data filas = formato == 0 ? ResumenDetalleAuxiliarFecha(c, k)
                                            : LineasDetalleAuxiliar(c, k, formato == 1);
    // Has to come before the reads of row 0 below, which supply the company and location for the
    // header.
    if (filas.isEmpty()) throw db::Error(kSinRegistrosAuxiliar);

    EncabezadoReporte e = encabezado(formato == 0 || k.porNumero ? QString() : kTituloGastosAuxiliar);
    e.compania = filas.value(0, "cia_descripcion").toString().trimmed();
    if (formato == 0) {
        e.lineas << textoFechas(k);
        return ReporteFecha(filas, e);
    }
    if (formato == 1) {
        e.lineas << filas.value(0, "loc_descripcion").toString().trimmed();
        return ReporteDocumento(filas, e);
    }
    // Formats 0 and 1 have returned by now, so only the line format is left and porNumero decides
    // between its two layouts.
    if (k.porNumero) {
        e.lineas << "STATUS: " + kEstadosAuxiliar.value(k.estado);
        return ReporteTransaccion(filas, e);
    }
    e.lineas << textoFechas(k) << filas.value(0, "loc_descripcion").toString().trimmed();
    return ReporteCuenta(filas, e);
}
