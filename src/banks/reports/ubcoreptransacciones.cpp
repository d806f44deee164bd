/*
 * Collects the criteria for a bank transaction listing and lays the report out in one of two
 * shapes. The constructor creates the widgets and then fills in the defaults; criterios() later
 * turns the widgets into plain values. generarReporte() reads the rows with those values, copies
 * them into a table with composite group keys, and stops with an error if there are none. The
 * detailed flag then picks the heading, columns, page orientation and bands. Field positions come
 * from the same column list as the heading, so the two stay aligned.
 */
#include "banks/reports/ubcoreptransacciones.h"

#include <QCheckBox>
#include <QLineEdit>

#include "banks/transaccionbanco.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/db/row.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/codecombo.h"
#include "platform/report/format.h"

namespace {

// The codes stand in the same order as the items of cbbat_tipo, because criterios() uses the combo
// index as the position here. Index 1 (Cheque) gives "CHK" and index 5 (Transferencia) gives
// "TRA"; a new type must be added at the same place in both lists.
const QStringList& tiposRepBanco()
{
    static const QStringList t = {QString(), "CHK", "DPT", "DEB", "CRE", "TRA"};
    return t;
}

}  // namespace

TFBcoRepTransacciones::TFBcoRepTransacciones(QWidget* parent)
    : TFRepCriterios("FBcoRepTransacciones", "Reporte de Transacciones de Bancos", parent)
{
    ui::Fields& f = campos();
    cbbat_tipo = f.combo("Tipo Transacción", "cbbat_tipo",
                         {"Todas", "Cheque", "Depósito", "Débito", "Crédito", "Transferencia"});
    cbEstado = f.combo("Estado", "cbEstado",
                       {"Todas", "Pagadas", "Transito", "Actualizadas", "Rechazadas", "Pendientes"});
    // The lookup also writes the code to the global gs_ban_codigo, and does so before searching,
    // so the global changes whatever the search returns.
    editban_codigo = codigoCriterio("Banco", "editban_codigo", editbanco, "editbanco",
                                    [](const QString& codigo) {
                                        gs_ban_codigo = codigo;
                                        return BuscarBanco(codigo);
                                    });
    // The lambda reads the bank field when it runs, not when the form is built, so the account is
    // looked up under the bank entered at that moment.
    editcta_numero = codigoCriterio(
        "No. Cuenta", "editcta_numero", editcta_descripcion, "editcta_descripcion",
        [this](const QString& cta) { return BuscarCuentaBanco(editban_codigo->text().trimmed(), cta); },
        120);
    editbat_codigod = f.edit("Número Desde", "editbat_codigod", {.width = 90, .maxLength = 10});
    editbat_codigoh = f.edit("Hasta", "editbat_codigoh", {.width = 90, .maxLength = 10});
    editbat_fechad = f.date("Fecha Desde", "editbat_fechad", {.width = 100});
    editbat_fechah = f.date("Hasta", "editbat_fechah", {.width = 100});
    editbat_fecha_venced = f.date("Fecha Vence Desde", "editbat_fecha_venced", {.width = 100});
    editbat_fecha_venceh = f.date("Hasta", "editbat_fecha_venceh", {.width = 100});
    editbat_fecha_pagod = f.date("Fecha Pago Desde", "editbat_fecha_pagod", {.width = 100});
    editbat_fecha_pagoh = f.date("Hasta", "editbat_fecha_pagoh", {.width = 100});
    editsup_codigo = codigoCriterio("Beneficiario", "editsup_codigo", 100);
    editSuplidor = f.beside("editSuplidor", {.width = 300, .maxLength = 100});
    // With no code the handler leaves at once, which keeps a beneficiary name typed by hand. With
    // a code, the name found replaces that text, and the callback lets the lookup send the focus
    // back to the code field.
    ui::onExit(editsup_codigo, [this] {
        const QString sup = editsup_codigo->text().trimmed();
        if (sup.isEmpty()) return;
        editSuplidor->setText(BuscarSuplidorEdit(sup, [this] { editsup_codigo->setFocus(); }));
    });
    editbat_concepto = f.edit("Concepto", "editbat_concepto", {.width = 360, .maxLength = 500});
    editcdc_codigo = codigoCriterio("Concepto D/C", "editcdc_codigo", editconceptodc,
                                    "editconceptodc", [](const QString& codigo) {
                                        return BuscarConceptoDebitoCredito(codigo);
                                    });
    // The order of the items matters in both groups: criterios() takes index 1 as "by date" here
    // and as "detailed" in rgTipo.
    opciones("rgOrden", "Orden para el Reporte", {"Numero Transaccion", "Fecha Transaccion"}, 0);
    opciones("rgTipo", "Tipo", {"Resumido", "Detallado"}, 0);
    cbSuplidores = casilla("Solo Cheques Suplidores", "cbSuplidores", false);
    cbsindetalle = casilla("Sin detalle contable", "cbsindetalle", false);
    cbncf = casilla("Incluir NCF", "cbncf", false);
    // This has to come after the widgets are created, since it uses the combos and text fields
    // directly. Called from a constructor, it runs this class's own version even if a subclass
    // overrides it.
    valoresIniciales();
    resize(640, 560);
}

// Puts both combos back to "Todas", then loads the default bank and account for the current
// company and location. Without a data module or a defaults record it returns early and leaves the
// text fields as they were.
void TFBcoRepTransacciones::valoresIniciales()
{
    cbbat_tipo->setCurrentIndex(0);
    cbEstado->setCurrentIndex(0);
    if (!fdatamodulo) return;
    const DefectosLocalidadBanco d =
        LeerDefectosLocalidadBanco(fdatamodulo->principal(), gs_cia_codigo, gs_loc_codigo);
    if (!d.existe) return;
    editban_codigo->setText(d.ban_codigo);
    editcta_numero->setText(d.cta_numero);
    // Both lookups share one guarded block, so an exception from the bank lookup also skips the
    // account lookup. The codes were already set above and stay in their fields.
    ui::guarded([this] {
        if (!editban_codigo->text().trimmed().isEmpty())
            editbanco->setText(BuscarBanco(editban_codigo->text().trimmed()));
        if (!editcta_numero->text().trimmed().isEmpty())
            editcta_descripcion->setText(
                BuscarCuentaBanco(editban_codigo->text().trimmed(), editcta_numero->text().trimmed()));
    });
}

CriteriosRepTransaccionesBanco TFBcoRepTransacciones::criterios() const
{
    CriteriosRepTransaccionesBanco k;
    const int tipo = cbbat_tipo->currentIndex();
    // The range check covers index -1, which a combo gives when nothing is selected; it ends up
    // with the same type value as "Todas". Index 3 gives "DEB".
    k.bat_tipo = tipo >= 0 && tipo < tiposRepBanco().size() ? tiposRepBanco()[tipo] : QString();
    const int estado = cbEstado->currentIndex();
    // The cast needs the values 0 to 5 of EstadoRepBanco to follow the order of the cbEstado
    // items. An index outside that range becomes Ninguno.
    k.estado = estado < 0 || estado > 5 ? EstadoRepBanco::Ninguno : static_cast<EstadoRepBanco>(estado);
    k.ban_codigo = editban_codigo->text();
    k.cta_numero = editcta_numero->text();
    k.numeroDesde = editbat_codigod->text();
    k.numeroHasta = editbat_codigoh->text();
    // The names passed here are fuller than the labels on the form, where three different date
    // fields are all labelled just "Hasta".
    k.fechaDesde = fechaCriterio(editbat_fechad, "Fecha Desde");
    k.fechaHasta = fechaCriterio(editbat_fechah, "Fecha Hasta");
    k.venceDesde = fechaCriterio(editbat_fecha_venced, "Fecha Vence Desde");
    k.venceHasta = fechaCriterio(editbat_fecha_venceh, "Fecha Vence Hasta");
    k.pagoDesde = fechaCriterio(editbat_fecha_pagod, "Fecha Pago Desde");
    k.pagoHasta = fechaCriterio(editbat_fecha_pagoh, "Fecha Pago Hasta");
    k.sup_codigo = editsup_codigo->text();
    k.beneficiario = editSuplidor->text();
    k.concepto = editbat_concepto->text();
    k.cdc_codigo = editcdc_codigo->text();
    k.soloSuplidores = cbSuplidores->isChecked();
    k.sinDetalleContable = cbsindetalle->isChecked();
    k.detallado = opcion("rgTipo") == 1;
    k.porFecha = opcion("rgOrden") == 1;
    return k;
}

std::unique_ptr<report::Report> TFBcoRepTransacciones::generarReporte()
{
    const CriteriosRepTransaccionesBanco k = criterios();
    const bool ncf = cbncf->isChecked();
    // The column order must match the value list in addRow below, 18 entries in each. The columns
    // grupo_banco, bat_tipo and grupo_numero hold group keys, so bat_tipo is not the bare type
    // code; the printable text is in "tipo".
    report::Data datos({"grupo_banco", "banco", "cuenta", "bat_tipo", "tipo", "grupo_numero",
                        "numero", "bat_beneficiario", "fecha", "bat_monto",
                        "bat_ind_transito_pagada", "bat_concepto", "fechancf",
                        "tdo_codigo_referencia", "cxp_codigo_referencia", "cxp_referencia",
                        "btd_monto", "btd_balance"});
    // The payable line's columns exist only in the detailed rows.
    const auto opcional = [&k](const db::Cursor& f, const QString& columna) {
        return k.detallado ? f.value(columna) : QVariant();
    };
    const qsizetype filas = LeerReporteTransaccionesBanco(fdatamodulo->principal(), k,
                                                          [&](const db::Cursor& f) {
        const QString ban = f.str("ban_codigo").trimmed();
        const QString cta = f.str("cta_numero").trimmed();
        const QString tipo = f.str("bat_tipo").trimmed();
        const QString numero = QString::number(f.integer("bat_numero"));
        const QDate vence = f.date("bat_fecha_vence");
        // Each key contains the one above it, so a change of account also breaks the type and
        // number groups. Check 7 and deposit 7 of one account get different keys, as do the checks
        // of two accounts. The \x1f separator keeps the parts apart: bank "1" with account "23"
        // cannot equal bank "12" with account "3".
        const QString grupoBanco = ban + "\x1f" + cta;
        const QString grupoTipo = grupoBanco + "\x1f" + tipo;
        const QString grupoNumero = grupoTipo + "\x1f" + numero;
        const QString banco = ban + "  " + f.str("ban_descripcion").trimmed();
        const QString cuenta = "CUENTA No.: " + cta;
        const QString nombreTipo = tipo + "  " + PalabraTipoBanco(tipo);
        // One column serves two purposes: the NCF when the box is ticked, otherwise the due date,
        // left blank when the date is not valid. The heading of this column below is chosen with
        // the same flag.
        const QString fechancf = ncf ? f.str("bat_ncf").trimmed()
                                     : (vence.isValid() ? vence.toString("dd/MM/yyyy") : QString());
        datos.addRow(QVariantList{
            grupoBanco, banco, cuenta, grupoTipo, nombreTipo, grupoNumero, numero,
            f.str("bat_beneficiario").trimmed(), f.date("bat_fecha").toString("dd/MM/yyyy"),
            f.dbl("bat_monto"), f.str("bat_ind_transito_pagada").trimmed(),
            f.str("bat_concepto").trimmed(), fechancf,
            opcional(f, "tdo_codigo_referencia"), opcional(f, "cxp_codigo_referencia"),
            opcional(f, "cxp_referencia"), opcional(f, "btd_monto"), opcional(f, "btd_balance")});
    });
    // The number of rows is known only after the read, and stopping here avoids building a layout
    // with nothing to print.
    if (filas == 0) throw db::Error("No se encontraron registros.");

    EncabezadoReporte e = encabezado(TituloReporteTransaccionesBanco(k.bat_tipo));
    if (k.detallado) {
        e.lineas = LineasLocalidad(true);
        e.lineas << TituloEstadoReporteBanco(k.estado)
                 << "DESDE EL " + editbat_fechad->text() + " HASTA EL " + editbat_fechah->text();
        // These field names are also used below to place the bands, so renaming or removing one
        // means changing the matching PosicionColumna and AnchoColumna calls.
        e.columnas = {{"Fecha", "fecha", 22, {}},
                      {"Numero", "numero", 20, {}},
                      {"Tipo Doc", "tdo_codigo_referencia", 18, {}},
                      {"Numero", "cxp_codigo_referencia", 20, {}},
                      {"Referencia", "cxp_referencia", 50, {}},
                      {"Monto", "btd_monto", 28, report::kMascaraMonto},
                      {"Balance", "btd_balance", 28, report::kMascaraMonto}};
    } else {
        QString rango;
        if (k.fechaDesde.isValid()) rango = "Desde el " + editbat_fechad->text();
        if (k.fechaHasta.isValid()) rango += " Hasta el " + editbat_fechah->text();
        if (k.venceDesde.isValid()) rango = "Desde el " + editbat_fecha_venced->text();
        if (k.venceHasta.isValid()) rango += " Hasta el " + editbat_fecha_venceh->text();
        e.lineas = {cbbat_tipo->currentText() + "  " + cbEstado->currentText()};
        if (!editconceptodc->text().trimmed().isEmpty()) e.lineas << editconceptodc->text().trimmed();
        if (!rango.isEmpty()) e.lineas << rango;
        e.columnas = {{"Numero", "numero", 20, {}},
                      {"Beneficiario", "bat_beneficiario", 70, {}},
                      {"Fecha", "fecha", 22, {}},
                      {"Monto", "bat_monto", 28, report::kMascaraMonto},
                      {QString(), "bat_ind_transito_pagada", 6, {}},
                      {"Concepto", "bat_concepto", 90, {}},
                      {ncf ? "NCF" : "Fecha Vence", "fechancf", 28, {}}};
    }

    auto r = std::make_unique<report::Report>(k.detallado ? "repDetallado" : "ppReport1");
    r->setDocumentName(e.titulo);
    r->page().letter().setMargins(6.35);
    // The summary columns add up to 264 in width (20+70+22+28+6+90+28) against 186 for the
    // detailed ones, so only the summary is turned to landscape.
    if (!k.detallado) r->page().setLandscape(true);
    ArmarEncabezado(*r, e);
    const auto& cols = e.columnas;

    // The groups are added from the outermost inwards: account, type, transaction. This header is
    // two rows high because the bank and account lines are stacked, the second starting one row
    // lower.
    report::Group& banco = r->addGroup("grpBanco", "grupo_banco");
    banco.header().setHeight(report::kAltoFila * 2 + 1);
    banco.header().field("banco", "dbtBanco").at(0, 0.5).size(120, report::kAltoFila).bold();
    banco.header().field("cuenta", "dbtCuenta").at(0, report::kAltoFila + 0.5).size(120, report::kAltoFila).bold();
    banco.footer().setHeight(0).setVisible(false);

    report::Group& tipo = r->addGroup("grpTipo", "bat_tipo");
    tipo.header().setHeight(report::kAltoFila + 1);
    tipo.header().field("tipo", "lblbat_tipo").at(4, 0.5).size(80, report::kAltoFila).bold();
    report::Group& numero = r->addGroup("grpNumero", "grupo_numero");
    report::Band& nh = numero.header();
    nh.setHeight(report::kAltoFila);
    nh.field("numero", "dbtNumero").at(PosicionColumna(cols, "numero"), 0).size(20, report::kAltoFila);
    nh.field("fecha", "dbtFecha").at(PosicionColumna(cols, "fecha"), 0).size(22, report::kAltoFila);
    if (k.detallado) {
        // The beneficiary has no column of its own in the detailed layout, so it starts where the
        // document type column does and runs across the columns after it, on the transaction's
        // line above its payable lines.
        nh.field("bat_beneficiario", "dbtBeneficiario")
            .at(PosicionColumna(cols, "tdo_codigo_referencia"), 0)
            .size(120, report::kAltoFila);
        r->detail().setHeight(report::kAltoFila);
        for (const char* campo : {"tdo_codigo_referencia", "cxp_codigo_referencia", "cxp_referencia"})
            r->detail().field(campo, QString("dbt") + campo)
                .at(PosicionColumna(cols, campo), 0)
                .size(AnchoColumna(cols, campo), report::kAltoFila);
        for (const char* campo : {"btd_monto", "btd_balance"})
            r->detail().field(campo, QString("dbt") + campo)
                .at(PosicionColumna(cols, campo), 0)
                .size(AnchoColumna(cols, campo), report::kAltoFila)
                .setFormat(report::kMascaraMonto)
                .alignRight();
        numero.footer().setHeight(report::kAltoFila + 1);
        // The total restarts with each transaction, so it shows the sum of the payable lines
        // listed under that number.
        TotalColumna(numero.footer(), cols, "btd_monto", "###,###,##0.00", "grpNumero").bold();
        tipo.footer().setHeight(0).setVisible(false);
    } else {
        // In the summary the transaction is printed by the header of its number group, and the
        // detail band is hidden. Fields added to the detail band would therefore not appear in
        // this layout.
        for (const char* campo : {"bat_beneficiario", "bat_ind_transito_pagada", "bat_concepto",
                                  "fechancf"})
            nh.field(campo, QString("dbt") + campo)
                .at(PosicionColumna(cols, campo), 0)
                .size(AnchoColumna(cols, campo), report::kAltoFila);
        nh.field("bat_monto", "dbtMonto")
            .at(PosicionColumna(cols, "bat_monto"), 0)
            .size(AnchoColumna(cols, "bat_monto"), report::kAltoFila)
            .setFormat(report::kMascaraMonto)
            .alignRight();
        numero.footer().setHeight(0).setVisible(false);
        r->detail().setHeight(0).setVisible(false);
        // One detail row per transaction: the sum and count are of the rows.
        report::Band& pie = tipo.footer();
        pie.setHeight(report::kAltoFila + 2);
        pie.label("Cantidad:", "lblCantidad").at(0, 1).size(20, report::kAltoFila).bold();
        // The count restarts with each type within an account, since grpTipo breaks on the
        // composite key. Three checks and two deposits of one account print 3 and then 2.
        pie.calc(report::CalcKind::Count, "numero", "dbcCantidad")
            .at(21, 1)
            .size(20, report::kAltoFila)
            .setFormat("###,###,##0")
            .setReset(report::ResetOn::Group, "grpTipo")
            .bold();
        TotalColumna(pie, cols, "bat_monto", report::kMascaraMonto, "grpTipo").bold();
    }
    // The bands refer to the data by column name only, so each field name used above has to exist
    // in datos.
    r->setData(datos);
    return r;
}
