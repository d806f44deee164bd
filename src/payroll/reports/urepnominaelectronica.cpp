/*
 * Prints a summary of an electronic payroll, or writes it to a text file, from the criteria typed
 * in a form. The exit handlers fill in descriptions and period dates as the user leaves a field,
 * while generarReporte reads the codes again when it runs. It then takes one of two paths: with
 * the text file box cleared, the selected employees go to ResumenNominaElectronica, which lays out
 * a report. With the box ticked, a bank and account are required too, the lines are written to a
 * chosen path and no report comes back.
 */
#include "payroll/reports/urepnominaelectronica.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QIntValidator>
#include <QLineEdit>

#include "core/lookups/busquedas.h"
#include "core/lookups/criterios.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "payroll/nominaelectronica.h"
#include "platform/db/query.h"
#include "platform/office/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "platform/report/format.h"

namespace {

// Height of one text row, in the same units as the page margins. Band heights and offsets are
// derived from it, so the page header comes to 2 * 4.5 + 2 = 11.
constexpr double kNomEleFila = 4.5;

}  // namespace

// Works only from the selection it is given and runs no query. The localidad text is just printed
// in the group header; it filters nothing here.
std::unique_ptr<report::Report> ResumenNominaElectronica(const SeleccionNominaElectronica& s,
                                                         const QString& localidad)
{
    // The fields and the sum below refer to these columns by name, and addRow fills them by
    // position, so a new column must go in the same place in both lists.
    report::Data datos({"tno_codigo", "tno_descripcion", "cia_descripcion", "nom_fecha_inicio",
                        "nom_fecha_fin", "emp_codigo", "emp_nombre", "emp_cedula",
                        "emp_cuenta_banco", "neto"});
    // Company, payroll type and dates are repeated on every row so that the header bands can print
    // them as ordinary fields. Rows keep the order of s.empleados; nothing here sorts them by
    // tno_codigo.
    for (const EmpleadoNominaElectronica& e : s.empleados)
        datos.addRow({e.tno_codigo, e.tno_descripcion, s.cia_descripcion.trimmed(), s.inicio, s.fin,
                      e.emp_codigo, e.nombre, e.cedula.trimmed(), e.cuenta.trimmed(), e.neto});

    auto r = std::make_unique<report::Report>("repResumen");
    r->setDocumentName("Reporte de Nómina Electrónica.");
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    // Columns have fixed positions up to 160 and the last one takes whatever width remains, so the
    // net amount stays flush with the right edge of the body.
    const double ancho = r->page().bodyWidth();
    report::Band& p = r->pageHeader();
    p.setHeight(2 * kNomEleFila + 2);
    p.field("cia_descripcion", "dbtCompania").at(40, 0).size(ancho - 80, 6).alignCenter().bold()
        .setFont("Arial", 12);
    p.label("Fecha:", "lblFecha").at(0, 0).size(12, kNomEleFila);
    p.system(report::SystemValue::PrintDate, "sysFecha").at(13, 0).size(25, kNomEleFila);
    p.label("Hora:", "lblHora").at(0, kNomEleFila).size(12, kNomEleFila);
    p.system(report::SystemValue::PrintTime, "sysHora").at(13, kNomEleFila).size(25, kNomEleFila);
    p.label("Pag.:", "lblPagina").at(ancho - 30, 0).size(12, kNomEleFila);
    p.system(report::SystemValue::PageNumber, "sysPagina").at(ancho - 15, 0).size(15, kNomEleFila)
        .alignRight();

    // Groups on the payroll type code, and its header carries the period and the column titles.
    report::Group& g = r->addGroup("grpTipoNomina", "tno_codigo");
    report::Band& h = g.header();
    h.field("tno_descripcion", "dbttno_descripcion").at(0, 0).size(ancho, 5).alignCenter().bold();
    h.label("Desde:", "lblDesde").at(30, 5).size(14, kNomEleFila);
    h.field("nom_fecha_inicio", "dbtDesde").at(44, 5).size(24, kNomEleFila).setFormat("dd/mm/yyyy");
    h.label("Hasta:", "lblHasta").at(72, 5).size(14, kNomEleFila);
    h.field("nom_fecha_fin", "dbtHasta").at(86, 5).size(24, kNomEleFila).setFormat("dd/mm/yyyy");
    h.label(localidad, "lblLocalidad").at(114, 5).size(ancho - 114, kNomEleFila);
    // The titles start below the type name and the dates row: 5 + 4.5 + 1 = 10.5. The rule under
    // them then falls at 15.5 and the header is 16.5 high.
    const double yt = 5 + kNomEleFila + 1;
    h.label("NOMBRE EMPLEADO", "lblNombre").at(0, yt).size(80, kNomEleFila).bold();
    h.label("Cedula", "lblCedula").at(80, yt).size(35, kNomEleFila).bold();
    h.label("No. Cuenta", "lblCuenta").at(115, yt).size(45, kNomEleFila).bold();
    h.label("NETO A COBRAR", "lblNeto").at(160, yt).size(ancho - 160, kNomEleFila).bold()
        .alignRight();
    h.line(0, yt + kNomEleFila + 0.5, ancho, yt + kNomEleFila + 0.5, "linTitulos");
    h.setHeight(yt + kNomEleFila + 1.5);

    report::Band& d = r->detail();
    d.setHeight(kNomEleFila + 0.5);
    // These positions and widths repeat those of the column titles in the group header; move both
    // together or the columns no longer line up.
    d.field("emp_nombre", "dbtNombre").at(0, 0).size(80, kNomEleFila);
    d.field("emp_cedula", "dbtCedula").at(80, 0).size(35, kNomEleFila);
    d.field("emp_cuenta_banco", "dbtCuenta").at(115, 0).size(45, kNomEleFila);
    d.field("neto", "dbtNeto").at(160, 0).size(ancho - 160, kNomEleFila).setFormat(report::kMascaraMonto)
        .alignRight();

    // The total is summed from the data each time the report is laid out.
    report::Band& sm = r->summary();
    sm.setName("sumTotal");
    sm.line(160, 0.5, ancho, 0.5, "linTotal");
    sm.label("Total", "lblTotal").at(120, 1).size(30, kNomEleFila).bold();
    // Sums the numeric neto column over the whole report, so with several payroll types there is
    // one grand total and no subtotal per type.
    sm.calc(report::CalcKind::Sum, "neto", "calTotal").at(160, 1).size(ancho - 160, kNomEleFila)
        .setFormat(report::kMascaraMonto).alignRight().bold();
    const double yf = 22;
    const QStringList firmas = {"Realizado Por", "Revisado Por", "Autorizado Por"};
    const double paso = ancho / 3;
    for (int i = 0; i < firmas.size(); ++i) {
        // Each signature takes a third of the width, starting 5 in and leaving a gap of 15 before
        // the next. With a body of 195, for example, paso is 65, the lines start at 5, 70 and 135,
        // and each is 50 long.
        const double xf = 5 + i * paso;
        sm.line(xf, yf, xf + paso - 15, yf, "linFirma" + QString::number(i + 1)).setPen(0.2);
        sm.label(firmas[i], "lblFirma" + QString::number(i + 1)).at(xf, yf + 1)
            .size(paso - 15, kNomEleFila).alignCenter();
    }
    sm.setHeight(yf + kNomEleFila + 2);
    r->setData(datos);
    return r;
}

// Builds the criteria in the order they are declared here. A description box made with beside()
// must directly follow the field it belongs to.
TFrepNominaElectronica::TFrepNominaElectronica(QWidget* parent)
    : TFRepCriterios("FrepNominaElectronica", "Reporte de Nómina Electrónica.", parent)
{
    edittno_codigo = codigoCriterio("Tipo Nomina", "edittno_codigo", editTipoNomina,
                                    "editTipoNomina",
                                    [](const QString& t) { return BuscarTipoNomina(t); });
    editnom_ano = campos().edit("Año", "editnom_ano", {.width = 60, .maxLength = 4});
    // The field is the validator's parent, so Qt deletes both together.
    editnom_ano->setValidator(new QIntValidator(1900, 9999, editnom_ano));
    editnom_periodo = campos().edit("Periodo", "editnom_periodo", {.width = 60, .maxLength = 3});
    editnom_periodo->setValidator(new QIntValidator(0, 999, editnom_periodo));
    editnom_fecha_inicio = campos().edit("Fecha Inicio", "editnom_fecha_inicio",
                                         {.readOnly = true, .width = 100});
    editnom_fecha_fin = campos().beside("editnom_fecha_fin", {.readOnly = true, .width = 100});
    // The dates are filled in by editnom_periodoExit, so they are kept out of the tab order.
    for (QLineEdit* e : {editnom_fecha_inicio, editnom_fecha_fin}) e->setFocusPolicy(Qt::NoFocus);
    editloc_codigo = codigoCriterio("Localidad", "editloc_codigo", editLocalidad, "editLocalidad",
                                    [](const QString& l) { return BuscarLocalidad(l, true); });
    editare_codigo = codigoCriterio("Area", "editare_codigo", editArea, "editArea",
                                    [](const QString& a) { return BuscarArea(a); });
    editdep_codigo = codigoCriterio("Departamento", "editdep_codigo", editDepartamento,
                                    "editDepartamento", [this](const QString& d) {
                                        // The area is read when the lookup runs, not when the form
                                        // is built, so the search uses the area typed at that
                                        // moment. The section lookup does the same with area and
                                        // department.
                                        return BuscarDepartamento(editare_codigo->text().trimmed(), d);
                                    });
    editsec_codigo = codigoCriterio("Seccion", "editsec_codigo", editSeccion, "editSeccion",
                                    [this](const QString& s) {
                                        return BuscarSeccion(editare_codigo->text().trimmed(),
                                                             editdep_codigo->text().trimmed(), s);
                                    });
    editpos_codigo = codigoCriterio("Posicion", "editpos_codigo", editPosicion, "editPosicion",
                                    [](const QString& p) { return BuscarPosicion(p); });
    editTtr_Codigo = codigoCriterio("Transaccion", "editTtr_Codigo", editTransaccion,
                                    "editTransaccion",
                                    [](const QString& t) { return BuscarTipoTransaccionNomina(t); });
    editTtr_Codigo->setToolTip("Elegir transacción");
    // Employee and bank get no lookup function here; their description boxes are filled by their
    // own exit handlers.
    editemp_codigo = codigoCriterio("Empleado", "editemp_codigo");
    editemp_codigo->setMaxLength(15);
    editempleado = campos().beside("editempleado", {.readOnly = true, .width = 260});
    editban_codigo = codigoCriterio("Banco", "editban_codigo");
    editban_codigo->setMaxLength(4);
    editBanco = campos().beside("editBanco", {.readOnly = true, .width = 260});
    editcta_numero = campos().edit("Cuenta", "editcta_numero", {.lookup = true, .width = 120,
                                                                .maxLength = 15});
    // The position in this list matters: generarReporte treats index 1 as regalia, so reordering
    // the options would change what is selected.
    opciones("rgTipoNomina", QString(), {"Nomina Normal", "Nomina de Regalia"}, 0);
    cbArchivoTexto = casilla("Archivo de Texto", "cbArchivoTexto", true);

    for (QLineEdit* e : {edittno_codigo, editloc_codigo, editare_codigo, editdep_codigo,
                         editsec_codigo, editpos_codigo, editTtr_Codigo})
        e->setMaxLength(4);
    ui::onExit(editnom_periodo, [this] { editnom_periodoExit(); });
    ui::onExit(editemp_codigo, [this] { editemp_codigoExit(); });
    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    // Held as a replaceable function so that the path can come from somewhere other than a dialog.
    // Cancelling the dialog gives an empty string, which generarReporte takes as no file chosen.
    elegirArchivo = [this](const QString& propuesto) {
        return QFileDialog::getSaveFileName(this, windowTitle(), propuesto,
                                            "Archivos de texto (*.txt)");
    };
    resize(600, 620);
}

TFrepNominaElectronica::~TFrepNominaElectronica()
{
    // The exit handlers capture this, so they are removed before the form's members and child
    // widgets go away; a field losing focus during destruction could otherwise call into a form
    // already half destroyed.
    ui::dropExitHandlers(this);
}

void TFrepNominaElectronica::FormActivate()
{
    // Only warns; the form stays open and usable.
    if (gs_cia_codigo.trimmed().isEmpty())
        ui::informar("No ha seleccionado ninguna compañía. Por favor verifique.");
}

void TFrepNominaElectronica::editnom_periodoExit()
{
    // Cleared before any check, so that no early return leaves the dates of a previous period
    // beside a new number.
    editnom_fecha_inicio->clear();
    editnom_fecha_fin->clear();
    const QString per = editnom_periodo->text().trimmed();
    if (per.isEmpty()) return;
    if (edittno_codigo->text().trimmed().isEmpty()) {
        ui::informar("Debe especificar un tipo de Nomina.");
        edittno_codigo->setFocus();
        return;
    }
    // A blank year converts to 0 and is passed on as such.
    const QList<db::Row> p = BuscarPeriodoNomina(edittno_codigo->text().trimmed(),
                                                 editnom_ano->text().trimmed().toInt(),
                                                 per.toInt(), {});
    // With no period found the dates stay blank and the focus goes back to the number.
    if (p.isEmpty()) {
        editnom_periodo->setFocus();
        return;
    }
    // Only the first row found is used. Qt writes the month as MM, unlike the lower-case mask
    // given to the report fields.
    editnom_fecha_inicio->setText(p.first().date("tno_fecha_inicio").toString("dd/MM/yyyy"));
    editnom_fecha_fin->setText(p.first().date("tno_fecha_fin").toString("dd/MM/yyyy"));
}

void TFrepNominaElectronica::editemp_codigoExit()
{
    // The old name goes first, so a blank or unknown code leaves the box empty. An unknown code
    // itself stays in the field, and generarReporte would still pass it as a filter.
    editempleado->clear();
    const QString emp = editemp_codigo->text().trimmed();
    if (emp.isEmpty()) return;
    db::Query q(fdatamodulo->principal());
    q.sql("select emp_nombres, emp_apellidos from empleados")
        .sql(" where cia_codigo = :cia and emp_codigo = :emp")
        .bind("cia", gs_cia_codigo)
        .bind("emp", emp)
        .open();
    if (q.isEmpty()) {
        ui::informar("Empleado no existe en el Maestro.");
        return;
    }
    editempleado->setText(q.str("emp_nombres").trimmed() + " " + q.str("emp_apellidos").trimmed());
}

void TFrepNominaElectronica::editban_codigoExit()
{
    editBanco->clear();
    const QString ban = editban_codigo->text().trimmed();
    // The shared bank code is updated even when the field is blank, so it does not keep the bank
    // chosen before.
    gs_ban_codigo = ban;
    if (!ban.isEmpty()) editBanco->setText(BuscarBanco(ban));
}

void TFrepNominaElectronica::editcta_numeroExit()
{
    const QString cta = editcta_numero->text().trimmed();
    if (cta.isEmpty()) return;
    // An account is looked up within a bank, so without one the account is discarded and the user
    // is sent to the bank field.
    if (editban_codigo->text().trimmed().isEmpty()) {
        ui::informar(kNomEleFaltaBanco);
        editcta_numero->clear();
        editban_codigo->setFocus();
        return;
    }
    BuscarCuentaBanco(editban_codigo->text().trimmed(), cta);
}

// Returns a report only when the text file box is cleared. A null result means the file path was
// taken, whether the file was written, the user cancelled or the write failed; the user has
// already been told which. Missing required fields throw Rechazo after moving the focus to the
// field at fault.
std::unique_ptr<report::Report> TFrepNominaElectronica::generarReporte()
{
    if (editnom_periodo->text().trimmed().isEmpty()) {
        editnom_periodo->setFocus();
        throw Rechazo(kNomEleFaltaPeriodo);
    }
    OpcionesNominaElectronica o;
    o.tno_codigo = edittno_codigo->text().trimmed();
    // The selection goes by year and period number; the dates shown on the form are not passed.
    o.nom_ano = editnom_ano->text().trimmed().toInt();
    o.nom_periodo = editnom_periodo->text().trimmed().toInt();
    o.regalia = opcion("rgTipoNomina") == 1;
    o.loc_codigo = editloc_codigo->text().trimmed();
    o.are_codigo = editare_codigo->text().trimmed();
    o.dep_codigo = editdep_codigo->text().trimmed();
    o.sec_codigo = editsec_codigo->text().trimmed();
    o.pos_codigo = editpos_codigo->text().trimmed();
    o.ttr_codigo = editTtr_Codigo->text().trimmed();
    o.emp_codigo = editemp_codigo->text().trimmed();
    db::Connection& c = fdatamodulo->principal();

    // Bank and account are checked only after this branch, so the printed summary does not need
    // them.
    if (!cbArchivoTexto->isChecked()) {
        const SeleccionNominaElectronica s = SeleccionarNominaElectronica(c, o);
        return ResumenNominaElectronica(s, editLocalidad->text().trimmed());
    }
    if (editban_codigo->text().trimmed().isEmpty()) {
        editban_codigo->setFocus();
        throw Rechazo(kNomEleFaltaBanco);
    }
    if (editcta_numero->text().trimmed().isEmpty()) {
        editcta_numero->setFocus();
        throw Rechazo(kNomEleFaltaCuenta);
    }
    const CuentaNominaElectronica cuenta =
        LeerCuentaNominaElectronica(c, editban_codigo->text(), editcta_numero->text());
    const SeleccionNominaElectronica s = SeleccionarNominaElectronica(c, o);
    // The lines are built before a path is asked for, so an exception in reading or formatting the
    // data surfaces before the dialog opens.
    const QStringList lineas = LineasNominaElectronica(s, cuenta, QDateTime::currentDateTime());
    // An unset function counts the same as a cancelled dialog.
    const QString ruta = elegirArchivo ? elegirArchivo(CarpetaDocumentos() + kNomEleArchivo)
                                       : QString();
    if (ruta.trimmed().isEmpty()) {
        ui::informar(kNomEleSinArchivo);
        return nullptr;
    }
    // Only office::Error is turned into a message here; any other exception goes on to the caller.
    try {
        EscribirNominaElectronica(ruta, lineas);
    } catch (const office::Error& e) {
        ui::mostrarError(e.text() + "\n" + kNomEleSinArchivo);
        return nullptr;
    }
    // Reached only after a successful write, so a cancelled or failed run leaves the previous path
    // in place.
    archivo_ = ruta;
    ui::informar(TextoArchivoNominaElectronica(ruta, s.empleados.size(), s.total));
    return nullptr;
}
