/*
 * Criteria screen for the accounting detail of bank transactions, and the builder of its report.
 * The constructor creates the fields and fills in defaults, criterios() turns the widgets into one
 * criteria value, and generarReporte() checks the required fields, copies the rows read into a
 * flat table with group keys and lays the report out over it. The "Detalle por Cuenta" box steers
 * much of this: it opens the account range, adds an account level to the groups and swaps the
 * columns.
 */
#include "banks/reports/ubcorepdetallecontable.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/codecombo.h"
#include "platform/report/format.h"

namespace {

// Looks the account up in the catalogue of the current company and returns its trimmed
// description. An unknown account throws Rechazo instead of returning an empty text, so callers
// need no check of their own.
QString cuentaDelCatalogo(const QString& cat)
{
    db::Query q(fdatamodulo->principal());
    q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia and cat_codigo = :cat")
        .bind("cia", gs_cia_codigo)
        .bind("cat", cat.trimmed())
        .open();
    if (q.isEmpty()) throw Rechazo("Cuenta no encontrada. Por favor verifique.");
    return q.str("cat_descripcion").trimmed();
}

}  // namespace

TFBcoRepDetalleContable::TFBcoRepDetalleContable(QWidget* parent)
    : TFRepCriterios("FBcoRepDetalleContable", "Reporte de Detalle Contable", parent)
{
    ui::Fields& f = campos();
    editloc_codigo = criterioLocalidad(editlocalidad);
    // The order of these entries is tied to the tipos list in criterios(), which is read by the
    // same index.
    cbbat_tipo = f.combo("Tipo Transacción", "cbbat_tipo",
                         {"Todas", "Cheque", "Depósito", "Débito", "Crédito"});
    editban_codigo = codigoCriterio("Banco", "editban_codigo", editbanco, "editbanco",
                                    [](const QString& codigo) {
                                        // The bank entered also becomes the global gs_ban_codigo,
                                        // set before the lookup runs.
                                        gs_ban_codigo = codigo;
                                        return BuscarBanco(codigo);
                                    });
    editcta_numero = codigoCriterio(
        "No. Cuenta", "editcta_numero", editcta_descripcion, "editcta_descripcion",
        [this](const QString& cta) { return BuscarCuentaBanco(editban_codigo->text().trimmed(), cta); },
        120);
    editbat_codigod = f.edit("Número Desde", "editbat_codigod", {.width = 90, .maxLength = 10});
    editbat_codigoh = f.edit("Hasta", "editbat_codigoh", {.width = 90, .maxLength = 10});
    editbat_fechad = f.date("Fecha Desde", "editbat_fechad", {.width = 100});
    editbat_fechah = f.date("Hasta", "editbat_fechah", {.width = 100});
    editsup_codigo = codigoCriterio("Beneficiario", "editsup_codigo", 100);
    editSuplidor = f.beside("editSuplidor", {.width = 300, .maxLength = 100});
    // The code only serves to fetch the name: criterios() filters by the text of editSuplidor and
    // does not read editsup_codigo. An empty code returns early, so a name typed by hand is kept.
    ui::onExit(editsup_codigo, [this] {
        const QString sup = editsup_codigo->text().trimmed();
        if (sup.isEmpty()) return;
        editSuplidor->setText(BuscarSuplidorEdit(sup, [this] { editsup_codigo->setFocus(); }));
    });
    // criterios() casts this index straight to EstadoRepBanco, so the entries must stay in the
    // order of that enum.
    cbEstado = f.combo("Estado", "cbEstado",
                       {"Todas", "Pagadas", "Transito", "Actualizadas", "Rechazadas"});
    cbbContable = f.combo("Contabilidad", "cbbContable", {"Todas", "Generadas", "No Generadas"});
    cbDetalleCuenta = casilla("Detalle por Cuenta", "cbDetalleCuenta", false);
    edidcat_codigo = codigoCriterio("Desde", "edidcat_codigo", editdCuenta, "editdCuenta",
                                    [](const QString& cat) { return cuentaDelCatalogo(cat); }, 120);
    edihcat_codigo = codigoCriterio("Hasta", "edihcat_codigo", edithCuenta, "edithCuenta",
                                    [](const QString& cat) { return cuentaDelCatalogo(cat); }, 120);
    cbImprimirConcepto = casilla("Imprimir Concepto", "cbImprimirConcepto", false);
    connect(cbDetalleCuenta, &QCheckBox::toggled, this, [this] { rangoCuentas(); });
    valoresIniciales();
    // toggled is emitted only when the box changes, so this first call is what puts the account
    // range in the state that matches the box at opening.
    rangoCuentas();
    resize(640, 540);
}

// Opens or closes the account range according to the box. Closing also clears both codes and their
// descriptions, because criterios() copies the codes whatever the box says and an old range would
// otherwise go along with them. Opening leaves the texts as they are.
void TFBcoRepDetalleContable::rangoCuentas()
{
    const bool activo = cbDetalleCuenta->isChecked();
    for (QLineEdit* e : {edidcat_codigo, edihcat_codigo}) {
        e->setReadOnly(!activo);
        e->setEnabled(activo);
        if (!activo) e->clear();
    }
    if (!activo) {
        editdCuenta->clear();
        edithCuenta->clear();
    }
}

// Sets the combos to their first entry, "Todas", and proposes the location, bank and account. The
// location is filled only when empty, so one already there is kept. Without the data module, or
// without a row in parametros_bco for the company, bank and account stay as they were.
void TFBcoRepDetalleContable::valoresIniciales()
{
    cbbat_tipo->setCurrentIndex(0);
    cbEstado->setCurrentIndex(0);
    cbbContable->setCurrentIndex(0);
    if (editloc_codigo->text().trimmed().isEmpty()) localidadDeTrabajo(editloc_codigo, editlocalidad);
    if (!fdatamodulo) return;
    db::Query q(fdatamodulo->principal());
    q.sql("select ban_codigo, cta_numero from parametros_bco where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (q.isEmpty()) return;
    editban_codigo->setText(q.str("ban_codigo").trimmed());
    editcta_numero->setText(q.str("cta_numero").trimmed());
    // Both codes are in their fields before the descriptions are looked up, and the account lookup
    // needs the bank code. An empty code skips its lookup.
    ui::guarded([this] {
        if (!editban_codigo->text().isEmpty())
            editbanco->setText(BuscarBanco(editban_codigo->text()));
        if (!editcta_numero->text().isEmpty())
            editcta_descripcion->setText(BuscarCuentaBanco(editban_codigo->text(), editcta_numero->text()));
    });
}

// Takes the criteria from the widgets without checking that bank and account are present;
// generarReporte() does that before calling it. Codes go out untrimmed, as the fields hold them.
CriteriosDetalleContableBanco TFBcoRepDetalleContable::criterios() const
{
    static const QStringList tipos = {QString(), "CHK", "DPT", "DEB", "CRE"};
    CriteriosDetalleContableBanco k;
    k.loc_codigo = editloc_codigo->text();
    const int t = cbbat_tipo->currentIndex();
    // The list runs parallel to the combo: index 2, "Depósito", gives "DPT". Index 0, "Todas", and
    // -1, a combo with nothing selected, both give an empty type.
    k.bat_tipo = t >= 0 && t < tipos.size() ? tipos[t] : QString();
    k.ban_codigo = editban_codigo->text();
    k.cta_numero = editcta_numero->text();
    k.numeroDesde = editbat_codigod->text();
    k.numeroHasta = editbat_codigoh->text();
    k.fechaDesde = fechaCriterio(editbat_fechad, "Fecha Desde");
    k.fechaHasta = fechaCriterio(editbat_fechah, "Fecha Hasta");
    k.beneficiario = editSuplidor->text();
    const int e = cbEstado->currentIndex();
    // The five entries map to the enum values 0 to 4, and an index outside them becomes Ninguno. A
    // new combo entry needs a new enum value and a higher limit here.
    k.estado = e < 0 || e > 4 ? EstadoRepBanco::Ninguno : static_cast<EstadoRepBanco>(e);
    const int g = cbbContable->currentIndex();
    k.contabilidad = g == 1   ? ContabilidadRepBanco::Generadas
                     : g == 2 ? ContabilidadRepBanco::NoGeneradas
                              : ContabilidadRepBanco::Todas;
    k.porCuenta = cbDetalleCuenta->isChecked();
    k.catDesde = edidcat_codigo->text();
    k.catHasta = edihcat_codigo->text();
    return k;
}

// Bank and account are required, and blanks alone count as empty; the focus moves to the field
// before the throw, since nothing after it runs. The data is read in full before the layout
// starts, so a search with no rows ends in an error and not in an empty report.
std::unique_ptr<report::Report> TFBcoRepDetalleContable::generarReporte()
{
    if (editban_codigo->text().trimmed().isEmpty()) {
        editban_codigo->setFocus();
        throw Rechazo(kBcoDetalleFaltaBanco);
    }
    if (editcta_numero->text().trimmed().isEmpty()) {
        editcta_numero->setFocus();
        throw Rechazo(kBcoDetalleFaltaCuenta);
    }
    const CriteriosDetalleContableBanco k = criterios();
    const bool concepto = cbImprimirConcepto->isChecked();
    // addRow below fills these columns by position, 18 names for 18 values. Adding or moving one
    // means doing the same in both lists.
    report::Data datos({"grupo_banco", "banco", "grupo_cuenta", "cuenta", "grupo_tipo", "tipo",
                        "grupo_numero", "transaccion", "numero", "fecha", "bat_beneficiario",
                        "concepto", "cat_codigo", "cat_descripcion", "bdc_debito", "bdc_credito",
                        "loc_codigo", "bat_tipo"});
    const qsizetype filas = LeerDetalleContableBanco(fdatamodulo->principal(), k,
                                                     [&](const db::Cursor& f) {
        const QString ban = f.str("ban_codigo").trimmed();
        const QString cta = f.str("cta_numero").trimmed();
        const QString cat = f.str("cat_codigo").trimmed();
        const QString tipo = f.str("bat_tipo").trimmed();
        const QString numero = QString::number(f.integer("bat_numero"));
        // The group keys nest, each starting with the key of the level above, so the same type
        // under another account gets a different key. The \x1f separator keeps the parts apart:
        // bank "1" with account "23" and bank "12" with account "3" would otherwise both read
        // "123". Rows are added in the order they are read, with no sorting here.
        const QString grupoBanco = ban + "\x1f" + cta;
        // Without detail by account this key just repeats the bank's, and no group is built on it.
        const QString grupoCuenta = k.porCuenta ? QString(grupoBanco + "\x1f" + cat) : grupoBanco;
        const QString fecha = f.date("bat_fecha").toString("dd/MM/yyyy");
        const QString banco =
            ban + "  " + f.str("ban_descripcion").trimmed() + "     CUENTA No.: " + cta;
        const QString cuenta = cat + "  " + f.str("cat_descripcion").trimmed();
        const QString grupoTipo = grupoCuenta + "\x1f" + tipo;
        const QString nombreTipo = tipo + "  " + PalabraTipoBanco(tipo);
        const QString grupoNumero = grupoTipo + "\x1f" + numero;
        const QString transaccion = numero + "   " + fecha + "   " +
                                    f.str("bat_beneficiario").trimmed() + "   " +
                                    f.str("bat_concepto").trimmed();
        datos.addRow(QVariantList{
            grupoBanco, banco, grupoCuenta, cuenta, grupoTipo, nombreTipo, grupoNumero,
            transaccion, numero, fecha, f.str("bat_beneficiario").trimmed(),
            concepto ? f.str("bat_concepto").trimmed() : QString(), cat,
            f.str("cat_descripcion").trimmed(), f.dbl("bdc_debito"), f.dbl("bdc_credito"),
            f.str("loc_codigo").trimmed(), tipo});
    });
    if (filas == 0) throw db::Error("No se encontraron registros.");

    EncabezadoReporte e = encabezado(TituloReporteTransaccionesBanco(k.bat_tipo));
    // The heading prints the dates as the fields show them, not the values held in k.
    e.lineas = {"DESDE EL " + editbat_fechad->text() + " HASTA EL " + editbat_fechah->text()};
    if (k.porCuenta)
        e.columnas = {{"Numero", "numero", 20, {}},
                      {"Fecha", "fecha", 22, {}},
                      {"Beneficiario", "bat_beneficiario", 60, {}},
                      {"Debito", "bdc_debito", 28, report::kMascaraMonto},
                      {"Credito", "bdc_credito", 28, report::kMascaraMonto},
                      {"Tipo", "bat_tipo", 12, {}},
                      {concepto ? "Concepto" : QString(), "concepto", 30, {}}};
    else
        e.columnas = {{"Cuenta", "cat_codigo", 28, {}},
                      {"Descripcion", "cat_descripcion", 80, {}},
                      {"Debito", "bdc_debito", 28, report::kMascaraMonto},
                      {"Credito", "bdc_credito", 28, report::kMascaraMonto},
                      {"Localidad", "loc_codigo", 18, {}}};

    auto r = std::make_unique<report::Report>(k.porCuenta ? "rDetalleCuenta" : "ppReport1");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    ArmarEncabezado(*r, e);
    const auto& cols = e.columnas;
    // Groups are added from the outermost inwards, bank, account, type and number, the same
    // nesting as the keys. Bank and account hide their footers because totals are printed only for
    // type and number.
    report::Group& banco = r->addGroup("grpBanco", "grupo_banco");
    banco.header().setHeight(report::kAltoFila + 1);
    banco.header().field("banco", "dbtBanco").at(0, 0.5).size(180, report::kAltoFila).bold();
    banco.footer().setHeight(0).setVisible(false);
    if (k.porCuenta) {
        report::Group& cuenta = r->addGroup("grpCuenta", "grupo_cuenta");
        cuenta.header().setHeight(report::kAltoFila + 1);
        cuenta.header().field("cuenta", "dbtCuenta").at(2, 0.5).size(180, report::kAltoFila).bold();
        cuenta.footer().setHeight(0).setVisible(false);
    }
    report::Group& tipo = r->addGroup("grpTipo", "grupo_tipo");
    tipo.header().setHeight(report::kAltoFila + 1);
    tipo.header().field("tipo", "dbtTipo").at(4, 0.5).size(100, report::kAltoFila).bold();
    tipo.footer().setHeight(report::kAltoFila + 2);
    report::Group& numero = r->addGroup("grpNumero", "grupo_numero");
    // By account, number, date and beneficiary are columns of the detail row, so the number group
    // prints nothing. Otherwise its header carries the transaction line and its footer the totals.
    if (k.porCuenta) {
        numero.header().setHeight(0).setVisible(false);
        numero.footer().setHeight(0).setVisible(false);
    } else {
        numero.header().setHeight(report::kAltoFila);
        numero.header().field("transaccion", "dbtTransaccion").at(6, 0).size(190, report::kAltoFila);
        numero.footer().setHeight(report::kAltoFila + 1);
    }
    report::Band& d = r->detail();
    d.setHeight(report::kAltoFila);
    // Positions come from the same column list that the totals below receive, so a changed width
    // moves both. Having a mask is what marks a column as an amount and aligns it right.
    for (const ColumnaReporte& col : cols) {
        if (col.campo.isEmpty()) continue;
        report::Element& el = d.field(col.campo, "dbt" + col.campo)
                                  .at(PosicionColumna(cols, col.campo), 0)
                                  .size(col.ancho, report::kAltoFila);
        if (!col.formato.isEmpty()) el.setFormat(col.formato).alignRight();
    }
    // The last argument repeats the name given to addGroup, so renaming a group means changing it
    // here too. With debits of 100 in number 7 and 50 in number 8 of one type, the number footers
    // show 100 and 50 and the type footer 150; by account only the type total appears.
    for (const char* campo : {"bdc_debito", "bdc_credito"}) {
        TotalColumna(tipo.footer(), cols, campo, report::kMascaraMonto, "grpTipo").bold();
        if (!k.porCuenta)
            TotalColumna(numero.footer(), cols, campo, report::kMascaraMonto, "grpNumero").bold();
    }
    r->setData(datos);
    return r;
}
