/*
 * Two report screens: invoices with goods pending or handed over, and the lines of delivery notes.
 * Each constructor builds the criteria fields, ties code fields to the lookups that show their
 * names, and ends by setting the starting values. generarReporte then copies the fields into a
 * filter, checks access to the locations, runs the query and throws if it finds nothing, and
 * otherwise hands the rows and a heading to the report builder.
 */
#include "invoicing/urepconduces.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "core/busquedas.h"
#include "core/criterios.h"
#include "core/datamodulo.h"
#include "core/funciones.h"
#include "core/globals.h"
#include "invoicing/reportesconduces.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"

namespace {

const QString kSinRegistros = QStringLiteral("No se encontraron registros.");
// Used both as the radio button labels and, by index, as the report title, so the order must match
// FiltroFacturasSinConduces::Estado.
const QStringList kEstados = {"Todas", "Pendientes", "Retirados"};

// Makes a code field with lookup and upper case; the width of 60 suits short codes, and longer
// ones pass their own.
QLineEdit* codigo(ui::Fields& f, const QString& titulo, const QString& nombre, int ancho = 60)
{
    return f.edit(titulo, nombre, {.lookup = true, .upper = true, .width = ancho});
}

// Writes the period for the heading and leaves out a blank end. With ": " as separator, 01/05/2024
// and 31/05/2024 give "Desde el: 01/05/2024  Hasta el: 31/05/2024"; with both blank the text is
// empty.
QString rangoFechas(const QString& desde, const QString& hasta, const QString& separador)
{
    QString t;
    if (!desde.trimmed().isEmpty()) t = "Desde el" + separador + desde.trimmed();
    if (!hasta.trimmed().isEmpty()) t += "  Hasta el" + separador + hasta.trimmed();
    return t;
}

// Shows the name of a code when the user leaves its field, and clears it without a lookup when the
// code is blank. The lambda copies the pointers and the search function because it runs long after
// this call has returned.
void nombreDe(QLineEdit* codigo, QLineEdit* nombre, const std::function<QString(QString)>& buscar)
{
    ui::onExit(codigo, [codigo, nombre, buscar] {
        const QString c = codigo->text().trimmed();
        nombre->setText(c.isEmpty() ? QString() : buscar(c));
    });
}

}  // namespace

// ---- Invoices with goods to hand over ----

TfReportefacturassinconduces::TfReportefacturassinconduces(QWidget* parent)
    : TFRepCriterios("fReportefacturassinconduces", "Relación de facturas sin conduces", parent)
{
    ui::Fields& f = campos();
    edittdo_codigo = codigo(f, "Tipo Documento", "edittdo_codigo");
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true, .width = 260});
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad");
    editfac_fechah = f.date("Hasta Fech", "editfac_fechah");
    memoLocalidades = f.memo("Localidad", "memoLocalidades");
    editart_codigo = codigo(f, "Artículo", "editart_codigo", 120);
    editarticulo = f.beside("editarticulo", {.readOnly = true, .width = 260});
    editclt_codigo = codigo(f, "Cliente", "editclt_codigo", 100);
    editcliente = f.beside("editcliente", {.readOnly = true, .width = 260});
    editpro_codigo = codigo(f, "Provincia", "editpro_codigo");
    editprovincia = f.beside("editprovincia", {.readOnly = true, .width = 260});
    editsec_codigo = codigo(f, "Sector", "editsec_codigo");
    editsector = f.beside("editsector", {.readOnly = true, .width = 260});
    cbAgruparSector = f.check("Agrupar por Sector", "cbAgruparSector");
    // The group is kept because the connection below finds the Retirados button inside it by
    // object name. If no button had that name, findChild would return null and the date choice
    // would stay disabled.
    QGroupBox* estado = opciones("rgEstado", "Estado", kEstados);
    rgFecha = opciones("rgFecha", "Fecha", {"Fecha Factura", "Fecha Conduce"});
    rgFecha->setEnabled(false);
    // The notes' dates mean something only for delivered lines.
    connect(estado->findChild<QRadioButton*>("rbRetirados"), &QRadioButton::toggled, this,
            [this](bool retirados) {
                rgFecha->setEnabled(retirados);
                // Choosing Retirados proposes the note's date; leaving it returns to the invoice
                // date, so a disabled group does not hold the other choice.
                setOpcion("rgFecha", retirados ? 1 : 0);
            });

    nombreDe(edittdo_codigo, edittdo_descripcion,
             [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    nombreDe(editart_codigo, editarticulo, [this](const QString& c) {
        return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
    });
    nombreDe(editclt_codigo, editcliente, [](const QString& c) { return BuscarCliente(c); });
    // Not done through nombreDe because the province code also goes into the gs_pro_codigo global,
    // even when it is blank.
    ui::onExit(editpro_codigo, [this] {
        const QString c = editpro_codigo->text().trimmed();
        gs_pro_codigo = c;
        editprovincia->setText(c.isEmpty() ? QString() : BuscarProvincia(gs_cia_codigo, c));
    });
    // A sector is looked up within its province, read from the field at that moment, so the
    // province has to be entered first.
    nombreDe(editsec_codigo, editsector, [this](const QString& c) {
        return BuscarSector(gs_cia_codigo, editpro_codigo->text().trimmed(), c);
    });
    limpiarAlActivar();
    // Called after the fields exist, since it writes to them. Inside a constructor a virtual call
    // runs this class's own version.
    valoresIniciales();
    resize(580, 600);
}

void TfReportefacturassinconduces::valoresIniciales()
{
    // Fills in today just where a date is blank, so a date already present is kept.
    if (editfac_fechad->isBlank()) editfac_fechad->setDate(QDate::currentDate());
    if (editfac_fechah->isBlank()) editfac_fechah->setDate(QDate::currentDate());
}

std::unique_ptr<report::Report> TfReportefacturassinconduces::generarReporte()
{
    FiltroFacturasSinConduces k;
    k.tdo = edittdo_codigo->text().trimmed();
    k.desde = fechaCriterio(editfac_fechad, "Desde Fecha");
    k.hasta = fechaCriterio(editfac_fechah, "Hasta Fech");
    // The text goes to the filter as typed, with one location per line, and is split just for the
    // access check. One refused location stops the whole report.
    k.localidades = memoLocalidades->toPlainText();
    // Only the locations the user may see.
    for (const QString& loc : CodigosPorLinea(k.localidades))
        if (!ValidarAccesoLocalidad(loc)) throw db::Error(QString());
    k.art = editart_codigo->text().trimmed();
    k.clt = editclt_codigo->text().trimmed();
    k.pro = editpro_codigo->text().trimmed();
    k.sec = editsec_codigo->text().trimmed();
    // A negative option index, as when no button is chosen, becomes 0, which is Todas; 1 is
    // Pendientes and 2 is Retirados.
    k.estado = static_cast<FiltroFacturasSinConduces::Estado>(std::max(0, opcion("rgEstado")));
    // The state is tested again here, so the note's date applies just to delivered goods, whatever
    // the date group holds.
    k.fechaConduce = k.estado == FiltroFacturasSinConduces::Retirados && opcion("rgFecha") == 1;
    k.agruparSector = cbAgruparSector->isChecked();

    db::Connection& c = fdatamodulo->principal();
    auto q = ConsultaFacturasSinConduces(c, k);
    // filas is a reference obtained through q, so q has to stay in scope until Data::fromQuery has
    // read the rows.
    const db::Query& filas = q->abrir();
    if (filas.isEmpty()) throw db::Error(kSinRegistros);
    EncabezadoReporte e = encabezado(
        "Reportede Productos " +
        (k.estado == FiltroFacturasSinConduces::Todas ? QString("Pendientes y Retirados")
                                                      : kEstados[k.estado]));
    e.lineas << rangoFechas(k.desde.isValid() ? editfac_fechad->text() : QString(),
                            k.hasta.isValid() ? editfac_fechah->text() : QString(), ": ");
    return ReporteFacturasSinConduces(c, report::Data::fromQuery(filas), e, k.agruparSector);
}

// ---- Delivery-note lines ----

TFRepConduces::TFRepConduces(QWidget* parent)
    : TFRepCriterios("FRepConduces", "Relación de Conduces", parent)
{
    ui::Fields& f = campos();
    edittdo_codigo = codigo(f, "Tipo Documento", "edittdo_codigo");
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true, .width = 260});
    editcon_numerod = f.edit("Desde Número", "editcon_numerod", {.width = 100});
    editcon_numeroh = f.edit("Hasta Número", "editcon_numeroh", {.width = 100});
    editcon_fechad = f.date("Desde Fecha", "editcon_fechad");
    editcon_fechah = f.date("Hasta Fecha", "editcon_fechah");
    editclt_codigo = codigo(f, "Cliente", "editclt_codigo", 100);
    editcliente = f.beside("editcliente", {.readOnly = true, .width = 260});
    editloc_codigo = codigo(f, "Localidad", "editloc_codigo");
    editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 260});
    editart_codigo = codigo(f, "Articulo", "editart_codigo", 120);
    editarticulo = f.beside("editarticulo", {.readOnly = true, .width = 260});
    cbIncluirSerie = f.check("Incluir Serie", "cbIncluirSerie");

    nombreDe(edittdo_codigo, edittdo_descripcion,
             [](const QString& c) { return BuscarTipoDocumentoEdit(c); });
    nombreDe(editclt_codigo, editcliente, [](const QString& c) { return BuscarCliente(c); });
    nombreDe(editart_codigo, editarticulo, [this](const QString& c) {
        return BuscarArticuloEdit(c, [this] { editart_codigo->setFocus(); });
    });
    // Handled apart from nombreDe because access is checked before the lookup. A refused code
    // sends the cursor back and leaves the name field unchanged; a blank one skips the check and
    // clears the name.
    ui::onExit(editloc_codigo, [this] {
        const QString c = editloc_codigo->text().trimmed();
        if (!c.isEmpty() && !ValidarAccesoLocalidad(c)) {
            editloc_codigo->setFocus();
            return;
        }
        editlocalidad->setText(c.isEmpty() ? QString() : BuscarLocalidad(c, true));
    });
    limpiarAlActivar();
    valoresIniciales();
    resize(560, 520);
}

void TFRepConduces::valoresIniciales()
{
    // Unlike the other report, this one overwrites the dates and the location on each call, going
    // back to today and the location in gs_loc_codigo.
    editcon_fechad->setDate(QDate::currentDate());
    editcon_fechah->setDate(QDate::currentDate());
    editloc_codigo->setText(gs_loc_codigo);
    editlocalidad->setText(BuscarLocalidad(gs_loc_codigo, false));
}

std::unique_ptr<report::Report> TFRepConduces::generarReporte()
{
    FiltroConduces k;
    k.tdo = edittdo_codigo->text().trimmed();
    // The note numbers stay text and are passed as typed, while the codes are trimmed.
    k.desde = editcon_numerod->text();
    k.hasta = editcon_numeroh->text();
    k.fechaDesde = fechaCriterio(editcon_fechad, "Desde Fecha");
    k.fechaHasta = fechaCriterio(editcon_fechah, "Hasta Fecha");
    k.clt = editclt_codigo->text().trimmed();
    k.loc = editloc_codigo->text().trimmed();
    k.art = editart_codigo->text().trimmed();
    // Checked again because a code refused on leaving the field is still in it and could otherwise
    // reach the query. A blank location passes without a check.
    if (!k.loc.isEmpty() && !ValidarAccesoLocalidad(k.loc)) throw db::Error(QString());

    db::Connection& c = fdatamodulo->principal();
    auto q = ConsultaConduces(c, k);
    const db::Query& filas = q->abrir();
    if (filas.isEmpty()) throw db::Error(kSinRegistros);
    EncabezadoReporte e = encabezado("Relacion de Conduces");
    e.lineas << rangoFechas(k.fechaDesde.isValid() ? editcon_fechad->text() : QString(),
                            k.fechaHasta.isValid() ? editcon_fechah->text() : QString(), " ");
    // The series option changes just the printed layout; it is not part of the filter, so the same
    // rows are read either way.
    return ReporteConduces(report::Data::fromQuery(filas), e, cbIncluirSerie->isChecked());
}
