/*
 * Handles the entry, loading, saving and printing of quotation requests, whose lines carry an
 * article and a quantity but no price. The header and grid can be filled by hand, from a
 * requisition through editord_codigoExit, or from a stored request through edittri_codigoExit.
 * Leaving a product cell completes its line, and filaTerminada checks the line as a whole.
 * btnGrabarClick collects the screen into one structure for the purchasing rules to store, while
 * btnImprimirClick reads the stored request again instead of using the grid.
 */
#include "purchasing/screens/uinvprocotizaciones.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/screens/documentotraspasado.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/context/globals.h"
#include "inventory/articulos_reglas.h"
#include "inventory/requisiciones_reglas.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/reports/ordenes_impresion.h"
#include "platform/report/format.h"

namespace {

const QString kForma = QStringLiteral("finvprocotizaciones");

}  // namespace

// Returns a reference to one static function shared by all instances of the screen, so assigning
// to it changes how each of them shows its report. An empty function makes btnImprimirClick show
// nothing.
std::function<void(report::Report&, QWidget*)>& TFInvProCotizaciones::mostrarReporte()
{
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.print(w);
    };
    return f;
}

TFInvProCotizaciones::TFInvProCotizaciones(QWidget* parent)
    : TFormaCompras(kForma, "Cotizaciones",
                    {.claseTipo = "SC",
                     .mensajeTipo = ordenes::kTipoNoValidoSolicitud,
                     .tipoDesconocidoPasa = true,
                     .claseReferencia = "RM"},
                    parent)
{
    ui::Fields f(cabecera());
    agregarDocumento(f, "Fecha Cotización");
    editalm_codigo =
        f.edit("Almacén", "editalm_codigo", {.lookup = true, .upper = true, .width = 60});
    editAlmacen = f.beside("editAlmacen", {.readOnly = true, .width = 250});
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 90, .maxLength = 10});
    editSuplidor = f.beside("editsuplidor", {.readOnly = true, .width = 280});
    edi2tdo_codigo = f.edit("Requisición: Tipo", "edi2tdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editord_codigo = f.beside("editord_codigo", {.hint = "Número", .width = 90, .right = true});
    cbOtraDescripcion = f.check("Otra descripción", "cbOtraDescripcion");
    cbOtraDescripcion->setToolTip("Imprimir la otra descripcion de los productos");
    editalm_codigo->setMaxLength(4);

    // Comes after the header fields have been created, since their pointers must be set before
    // they are wired. The requisition number belongs to this screen and gets its own handler.
    conectarCabecera();
    ui::onExit(editord_codigo, [this] { editord_codigoExit(); });

    using C = ColumnaDocumento;
    // The columns must stay in the order of the Columna enumerators, because the cells are read
    // and written through those values.
    definirColumnas({{"Producto", C::Codigo, 110, {}, false, "art_codigo"},
                     {"Descripción del Producto", C::Texto, 330, {}, true},
                     {"Referencia", C::Texto, 120},
                     {"Cantidad", C::Cantidad, 90, report::kMascaraMonto}});
    sgDetalle->setEnterColumns({cProducto, cDescripcion, cReferencia, cCantidad});
    sgDetalle->onRowDone = [this](int row) { return filaTerminada(row); };

    // Qt does not support exceptions that leave a slot, so activar runs inside guarded.
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { activar(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { cerrar(); });
    edittri_fecha->setDate(QDate::currentDate());
    resize(900, 600);
}

// Runs each time the window is activated and not just once, so whatever is added here must bear
// repetition.
void TFInvProCotizaciones::activar()
{
    gs_forma_activa = kForma;
    // Today's date goes into a new request only; a loaded one keeps its own.
    if (edittri_codigo->text().trimmed().isEmpty()) edittri_fecha->setDate(QDate::currentDate());
    // Comes after the date is set, so that a document loaded by this call keeps its own date.
    AbrirDocumentoTraspasado(*this);
}

void TFInvProCotizaciones::cerrar()
{
    OlvidarDocumentoTraspasado();
}

// ---- Header exits ----

void TFInvProCotizaciones::editord_codigoExit()
{
    // The requisition is optional. When a number is given, its date, concept, warehouse and lines
    // replace what the screen shows.
    if (editord_codigo->text().trimmed().isEmpty()) return;
    const QList<db::Row> filas = leerPorNumero(editord_codigo, edittri_codigo, [this](qint64 n) {
        return LeerRequisicion(Conexion(), edi2tdo_codigo->text().trimmed(), n);
    });
    // The header fields are taken from the first row, so leerPorNumero has to return at least one
    // row or throw.
    const db::Row& h = filas.first();
    const QString estado = h.str("rem_estado").trimmed().toUpper();
    // A requisition in state "A" or "R" is still copied into the screen, but saving is turned off.
    // Leaving the request number blank outside inquiry mode turns it on again.
    if (estado == "A" || estado == "R") {
        ui::informar(estado == "A" ? ordenes::kActualizada : ordenes::kRechazada);
        btnGrabar->setEnabled(false);
    }
    edittri_fecha->setDate(h.date("rem_fecha"));
    edittri_concepto->setText(h.str("rem_concepto"));
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    // Setting the text does not run the exit handler, so it is called by hand to fill in the
    // warehouse name. guarded keeps a refusal there from stopping the copy of the lines.
    ui::guarded([this] { editalm_codigoExit(); });
    llenarLineas(filas, "rmd_item", [this](const db::Row& l, int r) {
        sgDetalle->setCells(cProducto, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion").trimmed());
        sgDetalle->setCells(cReferencia, r, l.str("art_referencia").trimmed());
        escribirNumero(cCantidad, r, l.dbl("rmd_cantidad"));
    });
}

// ---- Lines ----

bool TFInvProCotizaciones::celdaExit(int col, int row)
{
    // Only the product is checked when its cell is left; the quantity waits for filaTerminada.
    if (col == cProducto) return articuloExit(row);
    return true;
}

// Returns false when the cell is refused. A true result with an empty row means there is no
// article to copy, and the line stays as it is.
bool TFInvProCotizaciones::articuloExit(int row)
{
    db::Row art;
    if (!leerArticuloCelda(cProducto, row, art)) return false;
    if (art.isEmpty()) return true;
    // The check box is read when the product cell is left, so ticking it later does not rewrite
    // lines already filled.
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
    // Written as a negated comparison so that a NaN is refused as well. A quantity of 0 is refused
    // and 0.5 passes.
    if (!(numero(cCantidad, row) > 0)) throw Rechazo(ordenes::kFaltaCantidad);
    return true;
}

// ---- Stored request ----

void TFInvProCotizaciones::edittri_codigoExit()
{
    // Loads a stored request when its number is left. A blank number stands for a new request and
    // allows saving again, except in inquiry mode.
    const QString texto = edittri_codigo->text().trimmed();
    if (texto.isEmpty()) {
        if (!modoConsulta()) btnGrabar->setEnabled(true);
        return;
    }
    const QList<db::Row> filas = leerPorNumero(edittri_codigo, edittri_codigo, [this](qint64 n) {
        return ordenes::LeerSolicitudCotizacion(Conexion(), editTdo_codigo->text().trimmed(), n);
    });
    const db::Row& h = filas.first();
    aplicarEstado(h.str("tri_estado"));
    edi2tdo_codigo->setText(h.str("tdo_codigo_orden").trimmed());
    // A null requisition number is shown as an empty field, which editord_codigoExit takes as no
    // requisition.
    editord_codigo->setText(h.isNull("ord_codigo") ? QString() : h.str("ord_codigo").trimmed());
    edittri_fecha->setDate(h.date("tri_fecha"));
    edittri_concepto->setText(h.str("tri_concepto"));
    editalm_codigo->setText(h.str("alm_codigo").trimmed());
    ui::guarded([this] { editalm_codigoExit(); });
    editsup_codigo->setText(h.str("sup_codigo").trimmed());
    ui::guarded([this] { editsup_codigoExit(); });
    llenarLineas(filas, "dti_item", [this](const db::Row& l, int r) {
        sgDetalle->setCells(cProducto, r, l.str("art_codigo").trimmed());
        sgDetalle->setCells(cDescripcion, r, l.str("art_descripcion").trimmed());
        sgDetalle->setCells(cReferencia, r, l.str("art_referencia").trimmed());
        escribirNumero(cCantidad, r, l.dbl("dti_cantidad"));
    });
}

// The checks stop at the first missing field and put the focus there before throwing. The supplier
// is not among the fields demanded here.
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
    // toLongLong gives 0 for an empty field, so a request without a number goes out as 0. The same
    // holds for the requisition number below.
    s.numero = edittri_codigo->text().trimmed().toLongLong();
    s.fecha = edittri_fecha->date();
    s.concepto = edittri_concepto->text();
    s.alm_codigo = editalm_codigo->text().trimmed();
    s.sup_codigo = editsup_codigo->text().trimmed();
    s.tdo_codigo_orden = edi2tdo_codigo->text().trimmed();
    s.ord_codigo = editord_codigo->text().trimmed().toLongLong();
    // Each grid row goes along, a blank entry row included, with just its article and quantity.
    // The description and reference shown are not sent.
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        s.lineas << ordenes::LineaSolicitud{sgDetalle->cells(cProducto, r).trimmed(),
                                            numero(cCantidad, r)};
    // A false result ends the method with no message and no signal. The number shown afterwards is
    // read from s, so one assigned during saving reaches the screen.
    if (!ordenes::GrabarSolicitudCotizacion(Conexion(), s)) return;
    edittri_codigo->setText(QString::number(s.numero));
    ui::informar(ordenes::kGrabado);
    Q_EMIT documentoGrabado(s.numero);
}

// The entry row and today's date are put in after limpiar, which would otherwise undo them.
void TFInvProCotizaciones::btnLimpiarClick()
{
    limpiar();
    sgDetalle->ensureEntryRow();
    edittri_fecha->setDate(QDate::currentDate());
    editTdo_codigo->setFocus();
}

void TFInvProCotizaciones::btnImprimirClick()
{
    // The lines come from the database, so changes not yet saved are not printed.
    const QList<db::Row> filas = leerParaImprimir([](const QString& tdo, qint64 n) {
        return ordenes::LeerSolicitudReporte(Conexion(), tdo, n);
    });
    const db::Row& h = filas.first();
    // Model "2" prints the logo of the location and any other model that of the company.
    const bool modelo2 = h.str("tdo_modelo_impresion").trimmed() == "2";
    OpcionesSolicitudCompra o;
    o.otraDescripcion = cbOtraDescripcion->isChecked();
    const QString logo = RutaLogoCompras(h.str(modelo2 ? "loc_logo" : "cia_logo"), gs_ruta);
    // A logo file that does not exist is left out, and the request still prints.
    if (!logo.isEmpty() && QFileInfo::exists(logo)) o.logo = logo;
    o.realizadoPor = ObtenerNombreUsuario(h.str("usr_codigo_add").trimmed());
    const auto r = CrearReporteSolicitudCompra(filas, o);
    if (r && mostrarReporte()) mostrarReporte()(*r, this);
}
