/*
 * Records a supplier quotation request through header fields and an article grid. Each header exit
 * validates its own code, and leaving a requisition number or a stored request number reads joined
 * rows and refills both header and grid. Leaving a product cell looks the article up, and
 * finishing a row checks its product and quantity. Saving copies the screen into a
 * SolicitudCotizacion for the ordenes rules, while printing reads the stored request again.
 * Refusals travel as thrown Rechazo exceptions, usually after focus has gone to the field
 * concerned.
 */
#include "purchasing/uinvprocotizaciones.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "core/busquedas.h"
#include "core/consultas.h"
#include "core/datamodulo.h"
#include "core/documentotraspasado.h"
#include "core/errores.h"
#include "core/existencias.h"
#include "core/globals.h"
#include "inventory/articulos_reglas.h"
#include "inventory/requisiciones_reglas.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/ordenes_impresion.h"

namespace {

const QString kForma = QStringLiteral("finvprocotizaciones");
const QString kCantidad = QStringLiteral("###,##0.00");

// Asks the data module on each call instead of keeping a reference, so fdatamodulo must exist
// before an exit or button that reads the database runs.
db::Connection& conexion()
{
    return fdatamodulo->principal();
}

}  // namespace

std::function<void(report::Report&, QWidget*)>& TFInvProCotizaciones::mostrarReporte()
{
    // The function lives in a local static handed out by reference, so one assignment changes
    // printing for all windows of this class. It may be set empty, since btnImprimirClick tests it
    // before calling.
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.print(w);
    };
    return f;
}

TFInvProCotizaciones::TFInvProCotizaciones(QWidget* parent)
    : TFormaDocumento(kForma, "Cotizaciones", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Documento", "Número", "edittri_codigo");
    // Read after agregarTipoNumero, which sets up the base's type and number edits; taken earlier,
    // the alias would not point at the number edit.
    edittri_codigo = editNumero;
    edittri_fecha = f.date("Fecha Cotización", "edittri_fecha");
    edittri_concepto = f.edit("Concepto", "edittri_concepto", {.maxLength = 200});
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 250});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editsuplidor = f.beside("editsuplidor", {.readOnly = true, .width = 280});
    edi2tdo_codigo = f.edit("Requisición: Tipo", "edi2tdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editord_codigo = f.beside("editord_codigo", {.hint = "Número", .width = 90, .right = true});
    cbOtraDescripcion = f.check("Otra descripción", "cbOtraDescripcion");
    cbOtraDescripcion->setToolTip("Imprimir la otra descripcion de los productos");
    editTdo_codigo->setMaxLength(4);
    editalm_codigo->setMaxLength(4);

    // The type and number edits are not wired here: their exits arrive through the tipoExit and
    // numeroExit overrides.
    ui::onExit(edittri_fecha, [this] { edittri_fechaExit(); });
    ui::onExit(editalm_codigo, [this] { editalm_codigoExit(); });
    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(edi2tdo_codigo, [this] { edi2tdo_codigoExit(); });
    ui::onExit(editord_codigo, [this] { editord_codigoExit(); });

    using C = ColumnaDocumento;
    // The order must follow enum Columna, because cells are addressed by those indexes: Producto
    // is 0 and Cantidad is 3. A column inserted here needs its enum value at the same place.
    definirColumnas({{"Producto", C::Codigo, 110, {}, false, "art_codigo"},
                     {"Descripción del Producto", C::Texto, 330, {}, true},
                     {"Referencia", C::Texto, 120},
                     {"Cantidad", C::Cantidad, 90, kCantidad}});
    sgDetalle->setEnterColumns({cProducto, cDescripcion, cReferencia, cCantidad});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };

    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { activar(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { cerrar(); });
    edittri_fecha->setDate(QDate::currentDate());
    resize(900, 600);
}

void TFInvProCotizaciones::activar()
{
    gs_forma_activa = kForma;
    // Today's date goes into a new request only; a loaded one keeps its own.
    if (edittri_codigo->text().trimmed().isEmpty()) edittri_fecha->setDate(QDate::currentDate());
    AbrirDocumentoTraspasado(*this);
}

void TFInvProCotizaciones::cerrar()
{
    OlvidarDocumentoTraspasado();
}

// ---- Header exits ----

void TFInvProCotizaciones::editTdo_codigoExit()
{
    const QString tdo = editTdo_codigo->text().trimmed();
    editdocumento->clear();
    if (tdo.isEmpty()) return;
    db::Row fila;
    editdocumento->setText(BuscarTipoDocumentoEdit(tdo, &fila));
    // The kind is compared without case or surrounding blanks, so "sc " passes. The test needs a
    // row: when the lookup gives none back, this method itself raises nothing.
    if (!fila.isEmpty() && fila.str("tdo_tipo").trimmed().toUpper() != "SC") {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kTipoNoValidoSolicitud);
    }
}

void TFInvProCotizaciones::edittri_fechaExit()
{
    // A blank date passes here so that the user can move through the header; btnGrabarClick is
    // where a date becomes mandatory.
    if (!edittri_fecha->isBlank() && !edittri_fecha->date().isValid()) {
        edittri_fecha->setFocus();
        throw Rechazo(ordenes::kFechaNoValida);
    }
}

void TFInvProCotizaciones::editalm_codigoExit()
{
    const QString alm = editalm_codigo->text().trimmed();
    editAlmacen->clear();
    if (alm.isEmpty()) return;
    editAlmacen->setText(BuscarAlmacenEdit(alm, true, [this] { editalm_codigo->setFocus(); }));
    // A second condition after the name lookup: the warehouse must also be valid for the working
    // location in gs_loc_codigo. The name is already on screen when this check refuses the code.
    if (!ValidarAlmacenLocalidad(alm, gs_loc_codigo)) {
        editalm_codigo->setFocus();
        throw Rechazo(ordenes::kAlmacenNoValido);
    }
}

void TFInvProCotizaciones::editsup_codigoExit()
{
    editsuplidor->clear();
    const QString sup = editsup_codigo->text().trimmed();
    if (sup.isEmpty()) return;
    editsuplidor->setText(BuscarSuplidorEdit(sup, [this] { editsup_codigo->setFocus(); }));
}

void TFInvProCotizaciones::edi2tdo_codigoExit()
{
    const QString tdo = edi2tdo_codigo->text().trimmed();
    if (tdo.isEmpty()) return;
    // The result has three outcomes: no value means the type was not found, an empty value means
    // it exists but is not of class "RM", and other text is accepted.
    const auto tipo = ordenes::TipoDeClase(conexion(), tdo, "RM");
    if (!tipo) {
        edi2tdo_codigo->setFocus();
        throw Rechazo(ordenes::kTipoRefNoEncontrado);
    }
    if (tipo->isEmpty()) {
        edi2tdo_codigo->setFocus();
        throw Rechazo(ordenes::kTipoRefNoValido);
    }
}

void TFInvProCotizaciones::editord_codigoExit()
{
    const QString texto = editord_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    // Text that is not a positive whole number, such as "12a" or "0", skips the query and ends in
    // the same refusal as a requisition that is not found.
    const QList<db::Row> filas =
        ok && numero > 0 ? LeerRequisicion(conexion(), edi2tdo_codigo->text().trimmed(), numero)
                         : QList<db::Row>();
    if (filas.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kNoEncontrada);
    }
    const db::Row& h = filas.first();
    const QString estado = h.str("rem_estado").trimmed().toUpper();
    // Such a requisition is still loaded for viewing, but saving is switched off.
    // edittri_codigoExit switches it on again when the request number is left blank outside query
    // mode.
    if (estado == "A" || estado == "R") {
        ui::informar(estado == "A" ? ordenes::kActualizada : ordenes::kRechazada);
        btnGrabar->setEnabled(false);
    }
    edittri_fecha->setDate(h.date("rem_fecha"));
    edittri_concepto->setText(h.str("rem_concepto"));
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    // The exit can throw for a refused warehouse. Running it under guarded keeps that refusal from
    // cutting the load short before the lines are filled.
    ui::guarded([this] { editalm_codigoExit(); });
    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        // The header repeats on each row, and a null item marks a row without a line. r counts
        // lines written, not rows read, so a skipped row leaves no gap in the grid.
        if (l.isNull("rmd_item")) continue;
        sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cProducto, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion").trimmed());
        sgDetalle->setCells(cReferencia, r, l.str("art_referencia").trimmed());
        escribirNumero(cCantidad, r, l.dbl("rmd_cantidad"));
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

// ---- Lines ----

bool TFInvProCotizaciones::celdaExit(int col, int row)
{
    if (col == cProducto) return articuloExit(row);
    return true;
}

bool TFInvProCotizaciones::articuloExit(int row)
{
    // An unknown code opens the article search on the grid, with the typed text passed through
    // gs_texto_buscar and the field through gs_campo_grid. The cell is then read again, because
    // the choice comes back through it; if it still matches no article, false is returned to
    // celdaExit's caller. A blank cell is accepted here and refused by filaTerminada.
    QString codigo = sgDetalle->cells(cProducto, row).trimmed();
    if (codigo.isEmpty()) return true;
    db::Row art = LeerArticulo(conexion(), codigo);
    if (art.isEmpty()) {
        gs_texto_buscar = codigo;
        gs_campo_grid = "art_codigo";
        ConsultarControlActivo(sgDetalle);
        gs_texto_buscar.clear();
        codigo = sgDetalle->cells(cProducto, row).trimmed();
        art = LeerArticulo(conexion(), codigo);
        if (art.isEmpty()) return false;
    }
    sgDetalle->setCells(
        cDescripcion, row,
        art.str(cbOtraDescripcion->isChecked() ? "art_otr_descripcion" : "art_descripcion")
            .trimmed());
    sgDetalle->setCells(cReferencia, row, art.str("art_referencia").trimmed());
    return true;
}

bool TFInvProCotizaciones::filaTerminada(int row)
{
    if (sgDetalle->cells(cProducto, row).trimmed().isEmpty())
        throw Rechazo(ordenes::kFaltaProducto);
    // Written as a negated comparison so that zero, a negative quantity and a NaN are all refused.
    if (!(numero(cCantidad, row) > 0)) throw Rechazo(ordenes::kFaltaCantidad);
    return true;
}

// ---- Stored request ----

void TFInvProCotizaciones::edittri_codigoExit()
{
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        // A blank number means a new request, so a save button disabled by an earlier document is
        // enabled again, except in query mode.
        if (!modoConsulta()) btnGrabar->setEnabled(true);
        return;
    }
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    const QList<db::Row> filas =
        ok && numero > 0
            ? ordenes::LeerSolicitudCotizacion(conexion(), editTdo_codigo->text().trimmed(), numero)
            : QList<db::Row>();
    if (filas.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kNoEncontrada);
    }
    const db::Row& h = filas.first();
    aplicarEstado(h.str("tri_estado"));
    edi2tdo_codigo->setText(h.str("tdo_codigo_orden").trimmed());
    // A request made without a requisition has a null here and shows a blank field instead of a
    // number.
    editord_codigo->setText(h.isNull("ord_codigo") ? QString() : h.str("ord_codigo").trimmed());
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_concepto->setText(h.str("tri_concepto"));
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    ui::guarded([this] { editsup_codigoExit(); });
    sgDetalle->reset(0);
    int r = 0;
    for (const db::Row& l : filas) {
        if (l.isNull("dti_item")) continue;
        sgDetalle->setRowCount(r + 1);
        sgDetalle->setCells(cProducto, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion").trimmed());
        sgDetalle->setCells(cReferencia, r, l.str("art_referencia").trimmed());
        escribirNumero(cCantidad, r, l.dbl("dti_cantidad"));
        ++r;
    }
    sgDetalle->ensureEntryRow();
}

void TFInvProCotizaciones::btnGrabarClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaTipo);
    }
    if (edittri_fecha->isBlank()) {
        edittri_fecha->setFocus();
        throw Rechazo(ordenes::kFaltaFecha);
    }
    if (editalm_codigo->text().trimmed().isEmpty()) {
        editalm_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaAlmacen);
    }
    ordenes::SolicitudCotizacion s;
    s.tdo_codigo = editTdo_codigo->text().trimmed();
    // Blank text converts to 0, so a request not yet numbered goes out with numero 0; ord_codigo
    // below follows the same rule when no requisition was given.
    s.numero = edittri_codigo->text().trimmed().toLongLong();
    s.fecha = edittri_fecha->date();
    s.concepto = edittri_concepto->text();
    s.alm_codigo = editalm_codigo->text().trimmed();
    s.sup_codigo = editsup_codigo->text().trimmed();
    s.tdo_codigo_orden = edi2tdo_codigo->text().trimmed();
    s.ord_codigo = editord_codigo->text().trimmed().toLongLong();
    // Rows are passed unfiltered, so a blank entry row goes along as an empty code.
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        s.lineas << ordenes::LineaSolicitud{sgDetalle->cells(cProducto, r).trimmed(),
                                            numero(cCantidad, r)};
    // A false result leaves without a message and keeps the screen as it was. On success s.numero
    // is read after the call, both for the number edit and for the signal.
    if (!ordenes::GrabarSolicitudCotizacion(conexion(), s)) return;
    edittri_codigo->setText(QString::number(s.numero));
    ui::informar(ordenes::kGrabado);
    Q_EMIT documentoGrabado(s.numero);
}

void TFInvProCotizaciones::btnLimpiarClick()
{
    limpiar();
    sgDetalle->ensureEntryRow();
    edittri_fecha->setDate(QDate::currentDate());
    editTdo_codigo->setFocus();
}

void TFInvProCotizaciones::btnImprimirClick()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaTipoImprimir);
    }
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo(ordenes::kFaltaNumeroImprimir);
    }
    // Printing works from the stored rows, so changes on screen that have not been saved do not
    // appear on paper.
    const QList<db::Row> filas = ordenes::LeerSolicitudReporte(
        conexion(), editTdo_codigo->text().trimmed(), texto.toLongLong());
    if (filas.isEmpty()) throw Rechazo(ordenes::kNoEncontrada);
    const db::Row& h = filas.first();
    // Print model "2" takes the location's logo and other models take the company's. The path is
    // handed over only if the file exists; otherwise o.logo keeps its default.
    const bool modelo2 = h.str("tdo_modelo_impresion").trimmed() == "2";
    OpcionesSolicitudCompra o;
    o.otraDescripcion = cbOtraDescripcion->isChecked();
    const QString logo = RutaLogoCompras(h.str(modelo2 ? "loc_logo" : "cia_logo"), gs_ruta);
    if (!logo.isEmpty() && QFileInfo::exists(logo)) o.logo = logo;
    o.realizadoPor = ObtenerNombreUsuario(h.str("usr_codigo_add").trimmed());
    const auto r = CrearReporteSolicitudCompra(filas, o);
    if (r && mostrarReporte()) mostrarReporte()(*r, this);
}
