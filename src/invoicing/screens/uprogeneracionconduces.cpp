/*
 * Turns the pending lines of an invoice into a delivery note. Entering a document type and number
 * loads the invoice into factura_ and the grid. The user then marks lines and adjusts quantities
 * and serials, and saving gathers screen and factura_ into one NotaEntrega, which is checked,
 * confirmed twice and generated inside a transaction. Grid row i stands for factura_.lineas[i], so
 * the two are filled and emptied together. Global variables carry a type and number in from the
 * screen that opens this one, and out to the print screen.
 */
#include "invoicing/screens/uprogeneracionconduces.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// Changes wording only: the window title and the label of the note number. Blanks and case in the
// company type are ignored, so " Ferreteria " also matches.
bool esFerreteria()
{
    return gs_cia_tipo_empresa.trimmed().toUpper() == "FERRETERIA";
}

}  // namespace

// Builds the fields and the grid first and connects the handlers afterwards, since the handlers
// use those widgets. The combo lists are loaded last, once both combos exist.
TFproGeneracionConduces::TFproGeneracionConduces(QWidget* parent)
    : ui::ChildWindow("FproGeneracionConduces", parent)
{
    setWindowTitle(esFerreteria() ? "Retiro de Mercancía" : "Conduces");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    edittdo_codigo =
        f.edit("Tipo Factura", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true});
    editfad_codigod = f.edit("Número Factura", "editfad_codigod", {.width = 100});
    editfecha = f.date("Fecha", "editfecha", {.readOnly = true, .width = 100});
    editalm_codigo = f.edit("Almacén", "editalm_codigo", {.readOnly = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.readOnly = true, .width = 100});
    editcliente = f.beside("editcliente", {.readOnly = true});
    editConduce =
        f.edit(esFerreteria() ? "Número Retiro" : "Número Conduce", "editConduce", {.width = 100});
    mmocomentario = f.memo("Comentario", "mmocomentario", 50);
    Editdireccion = f.edit("Enviado a", "Editdireccion");
    cbmtr_codigo = f.combo("Ficha", "cbmtr_codigo", {});
    cbcho_codigo = f.combo("Chofer", "cbcho_codigo", {});
    chkIniciar = f.check("Iniciar", "chkIniciar");
    chkEnviar = f.check("Enviar", "chkEnviar");
    chkIniciar->setChecked(true);
    chkEnviar->setChecked(true);

    sgTransacciones = new ui::StringGrid(this);
    sgTransacciones->setObjectName("sgTransacciones");
    sgTransacciones->setColumnCount(kColumnas);
    // One row stays in the grid even with no invoice loaded. It has no line behind it in factura_,
    // so the handlers below check the row against lineas.size().
    sgTransacciones->setRowCount(1);
    sgTransacciones->setCaptions(
        {"S", "Almacén", "Codigo", "Descripción", "Referencia", "Serie", "Cantidad"});
    // One width for each visible column. The loop below runs up to kPendientes, so a new column
    // placed before it needs its width added here too.
    const int anchos[] = {20, 60, 100, 260, 100, 110, 80};
    for (int i = 0; i < kPendientes; ++i) sgTransacciones->setColWidth(i, anchos[i]);
    // The reference, the serial and the quantity take typing: a note may deliver part of what
    // is pending. The reference is not saved.
    for (int i = 0; i < kColumnas; ++i)
        if (i != kReferencia && i != kSerie && i != kCantidad) sgTransacciones->setReadOnlyColumn(i);
    // Stops typing in the blank row that shows while no line is loaded.
    sgTransacciones->onCanEdit = [this](int, int fila) { return fila < factura_.lineas.size(); };
    // A refused quantity leaves cantidadLeave by exception, so true is returned only for an
    // accepted quantity or for another column.
    sgTransacciones->onCellLeave = [this](int col, int fila) {
        if (col == kCantidad) cantidadLeave(fila);
        return true;
    };
    sgTransacciones->setRightAligned(kCantidad);
    // The columns from kPendientes on hold data of each line that the user does not see, such as
    // the pending amount and the item number.
    for (int i = kPendientes; i < kColumnas; ++i) sgTransacciones->setColumnHidden(i, true);

    btnGrabar = new QPushButton("Grabar", this);
    btnGrabar->setObjectName("btnGrabar");
    btnImprimir = new QPushButton("Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnPorRetirar = new QPushButton("Ver Productos por Retirar", this);
    btnPorRetirar->setObjectName("btnPorRetirar");
    btnRetiros = new QPushButton("Ver Retiros", this);
    btnRetiros->setObjectName("btnRetiros");
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnPorRetirar);
    botones->addWidget(btnRetiros);
    botones->addStretch(1);
    botones->addWidget(btnGrabar);
    botones->addWidget(btnImprimir);
    botones->addWidget(btnLimpiar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgTransacciones, 1);
    todo->addLayout(botones);
    resize(780, 560);

    editfecha->setDate(QDate::currentDate());
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    ui::onExit(editfad_codigod, [this] { editfad_codigodExit(); });
    ui::onExit(editConduce, [this] { editConduceExit(); });
    // A double click on the quantity opens it for typing instead of marking the line.
    connect(sgTransacciones, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
        if (col != kCantidad) sgTransaccionesDblClick();
    });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(btnPorRetirar, &QPushButton::clicked, this,
            [] { ui::guarded([] { AbrirFormularioMDI("TfReportefacturassinconduces"); }); });
    connect(btnRetiros, &QPushButton::clicked, this,
            [] { ui::guarded([] { AbrirFormularioMDI("TFRepConduces"); }); });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    ui::guarded([this] { cargarListas(); });
}

// The body runs before the members and the base class are destroyed, so factura_ and the widgets
// still exist during this call.
TFproGeneracionConduces::~TFproGeneracionConduces()
{
    disconnectHandlers();
}

// Fills the vehicle and driver combos with the entries of the current company, ordered by their
// text. Codes are trimmed so that padding from the database does not travel into the note.
void TFproGeneracionConduces::cargarListas()
{
    db::Connection& c = fdatamodulo->principal();
    db::Query m(c);
    m.sql("select mtr_codigo, mtr_descripcion from medios_transporte where cia_codigo = :cia")
        .sql(" order by mtr_descripcion")
        .bind("cia", gs_cia_codigo)
        .open();
    for (const db::Row& r : m.rows())
        cbmtr_codigo->addEntry(r.str("mtr_codigo").trimmed(), r.str("mtr_descripcion"));
    db::Query h(c);
    h.sql("select cho_codigo, cho_nombres from choferes where cia_codigo = :cia")
        .sql(" order by cho_nombres")
        .bind("cia", gs_cia_codigo)
        .open();
    for (const db::Row& r : h.rows())
        cbcho_codigo->addEntry(r.str("cho_codigo").trimmed(), r.str("cho_nombres"));
    // No entry is preselected in either combo: the user has to choose the vehicle and the driver,
    // and btnGrabarClick goes to the one still empty when validation fails.
    cbmtr_codigo->setCurrentIndex(-1);
    cbcho_codigo->setCurrentIndex(-1);
}

// Setting text from code does not count as leaving a field, so the two exit handlers are called by
// hand, type first. If the type is refused, edittdo_codigoExit has already emptied the number and
// no search follows. A type handed over without a number is only written in its field.
void TFproGeneracionConduces::FormActivate()
{
    // An invoice handed over by the screen that opened this one.
    if (!gs_tdo_codigo_doc.trimmed().isEmpty()) {
        edittdo_codigo->setText(gs_tdo_codigo_doc.trimmed().toUpper());
        if (gi_numero_doc > 0) {
            editfad_codigod->setText(QString::number(gi_numero_doc));
            ui::guarded([this] { edittdo_codigoExit(); });
            ui::guarded([this] { editfad_codigodExit(); });
        }
    }
    // The handover serves once. Without this, each later activation of the window would load the
    // same invoice again over what the user has typed.
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
}

// Accepts only document types whose tdo_tipo is "FT", after trimming and ignoring case. Otherwise
// it empties the number, returns the focus to the type and throws Rechazo. An empty type is let
// through so that the user can leave the field.
void TFproGeneracionConduces::edittdo_codigoExit()
{
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    db::Row tipo;
    edittdo_descripcion->setText(BuscarTipoDocumentoEdit(edittdo_codigo, &tipo));
    if (tipo.isEmpty() || tipo.str("tdo_tipo").trimmed().toUpper() != "FT") {
        editfad_codigod->clear();
        edittdo_codigo->setFocus();
        throw Rechazo(kNoEsFactura);
    }
}

// The number means nothing without its type, so with no type the focus goes back there and nothing
// is searched. With both present the invoice is loaded.
void TFproGeneracionConduces::editfad_codigodExit()
{
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        edittdo_codigo->setFocus();
        return;
    }
    if (editfad_codigod->text().trimmed().isEmpty()) return;
    btnBuscarClick();
}

// Loads the invoice named by the type and number and shows it, one grid row for each line, in the
// order of factura_.lineas. That order must be kept, because the other methods find a line by its
// row.
void TFproGeneracionConduces::btnBuscarClick()
{
    // Grid and factura_ are emptied before the search: if the load throws, no lines of the
    // previous invoice remain to be delivered under the new number.
    sgTransacciones->reset(0);
    sgTransacciones->setRowCount(1);
    factura_ = {};
    const qint64 numero = static_cast<qint64>(ConvertirTextoANumero(editfad_codigod->text()));
    factura_ = CargarFacturaPorEntregar(fdatamodulo->principal(), edittdo_codigo->text(), numero);
    editclt_codigo->setText(factura_.clt);
    editalm_codigo->setText(factura_.alm);
    // The invoice's own date goes to the tooltip; the field itself goes on showing the current
    // date.
    editfecha->setToolTip(factura_.fecha.toString("dd/MM/yyyy"));
    editcliente->setText(factura_.nombreCliente.isEmpty() ? BuscarCliente(factura_.clt)
                                                          : factura_.nombreCliente);
    if (!factura_.direccion.trimmed().isEmpty()) Editdireccion->setText(factura_.direccion);
    // With no lines this still gives one row, and with 4 lines it gives 4.
    sgTransacciones->setRowCount(std::max<int>(1, static_cast<int>(factura_.lineas.size())));
    int fila = 0;
    for (const LineaPorEntregar& l : factura_.lineas) {
        sgTransacciones->setCells(kAlmacen, fila, l.alm);
        sgTransacciones->setCells(kCodigo, fila, l.art);
        sgTransacciones->setCells(kDescripcion, fila, l.descripcion);
        sgTransacciones->setCells(kReferencia, fila, l.referencia);
        sgTransacciones->setCells(kCantidad, fila, num::formatearCantidad(l.cantidad));
        sgTransacciones->setCells(kPendientes, fila, FormatearNumero(l.pendientes, "#,0.00"));
        sgTransacciones->setCells(kEntregadas, fila, FormatearNumero(l.entregadas, "###,##0.00"));
        sgTransacciones->setCells(kItem, fila, QString::number(l.item));
        sgTransacciones->setCells(kRequiereSerie, fila, l.requiereSerie ? "S" : "N");
        ++fila;
    }
    editalmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
}

// Switches the "#" mark on the grid's current row, which notaDeLaPantalla later reads as marcada.
// The mark column is read-only, so this is how a line gets marked.
void TFproGeneracionConduces::sgTransaccionesDblClick()
{
    const int fila = sgTransacciones->row();
    if (fila < 0 || fila >= factura_.lineas.size()) return;
    sgTransacciones->setCells(kMarca, fila,
                              sgTransacciones->cells(kMarca, fila) == "#" ? QString() : "#");
}

// Checks a typed quantity against what is pending on that line and rewrites it in the standard
// format. With 5 pending, 0, 3 and 5 pass, while 6 or -1 throw Rechazo.
void TFproGeneracionConduces::cantidadLeave(int fila)
{
    if (fila < 0 || fila >= factura_.lineas.size()) return;
    const QString texto = sgTransacciones->cells(kCantidad, fila).trimmed();
    bool ok = false;
    const double cantidad = num::leerCampo(texto, &ok);
    // Both amounts are rounded before comparing, so a tiny floating-point difference does not
    // refuse the exact pending quantity. The pending amount comes from factura_, not from the
    // formatted text in the hidden column.
    if (!ok || cantidad < 0 || !num::cantidadAdmitida(texto) ||
        num::redondearCantidad(cantidad) >
            num::redondearCantidad(factura_.lineas[fila].pendientes))
        throw Rechazo(kCantidadNoValida);
    sgTransacciones->setCells(kCantidad, fila, num::formatearCantidad(cantidad));
}

// Copies factura_ and lays over it what the user changed on screen. Marks, serials and quantities
// live only in the grid until this point. factura_ itself is not altered, so after a cancelled
// save the user can go on editing.
NotaEntrega TFproGeneracionConduces::notaDeLaPantalla() const
{
    NotaEntrega n;
    n.factura = factura_;
    n.factura.fac = static_cast<qint64>(ConvertirTextoANumero(editfad_codigod->text()));
    if (edittdo_codigo->text().trimmed().isEmpty()) n.factura.tdo.clear();
    // Row and line share the index i here; sorting or removing grid rows alone would put marks and
    // quantities on the wrong lines.
    for (int i = 0; i < n.factura.lineas.size(); ++i) {
        LineaPorEntregar& l = n.factura.lineas[i];
        l.marcada = sgTransacciones->cells(kMarca, i) == "#";
        l.serie = sgTransacciones->cells(kSerie, i).trimmed();
        l.cantidad = ConvertirTextoANumero(sgTransacciones->cells(kCantidad, i));
    }
    n.mtr = cbmtr_codigo->code();
    n.cho = cbcho_codigo->code();
    n.comentario = mmocomentario->toPlainText();
    n.direccion = Editdireccion->text().trimmed();
    n.iniciar = chkIniciar->isChecked();
    n.enviar = chkEnviar->isChecked();
    n.usuario = gs_usr_codigo;
    // Taken when the note is built, before the confirmation questions, so it is the time of the
    // click on "Grabar" and not of the commit.
    n.ahora = QDateTime::currentDateTime();
    return n;
}

// The note is built once, and the same object is validated and then generated, so what was checked
// is what gets saved.
void TFproGeneracionConduces::btnGrabarClick()
{
    if (edittdo_codigo->text().trimmed().isEmpty()) {
        edittdo_codigo->setFocus();
        return;
    }
    if (editfad_codigod->text().trimmed().isEmpty()) {
        editfad_codigod->setFocus();
        return;
    }
    const NotaEntrega n = notaDeLaPantalla();
    db::Connection& c = fdatamodulo->principal();
    // Validation comes before the questions, so the user is not asked to confirm a note that would
    // be refused. On a database error the focus goes to the missing vehicle or else the missing
    // driver, and the error is passed on.
    try {
        ValidarConduce(c, n);
    } catch (const db::Error&) {
        if (n.mtr.isEmpty()) cbmtr_codigo->setFocus();
        else if (n.cho.isEmpty()) cbcho_codigo->setFocus();
        throw;
    }
    // Enter on the second question goes on, as at every posting screen.
    if (!ui::confirmarDosVeces("Desea Generar este documento?",
                               "Está seguro(a) de Generar Este Documento?", true,
                               ui::kConfirmacionEnfatica, true))
        return;
    qint64 numero = 0;
    try {
        // The commit is reached only if GenerarConduce returns; an exception skips it and goes to
        // the handler below.
        db::Transaction t(c);
        numero = GenerarConduce(c, n);
        t.commit();
    } catch (const db::Error& e) {
        qWarning("generacion de conduce: %s", qPrintable(e.text()));
        // Only errors of kind Message show their text to the user. For other kinds the text goes
        // to the log alone and the notice ends after the colon.
        const QString texto = e.kind() == db::Error::Kind::Message ? e.text() : QString();
        ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: " + texto);
        return;
    }
    editConduce->setText(QString::number(numero));
    // Keeps a second click from generating the same note again. The button stays disabled until
    // btnLimpiarClick enables it.
    btnGrabar->setEnabled(false);
    ui::informar("Proceso Terminado Satisfactoriamente.!");
}

// Works the other way round: from a note number it finds the invoice and shows its type, number
// and client. It does not load lines into the grid.
void TFproGeneracionConduces::editConduceExit()
{
    if (editConduce->text().trimmed().isEmpty()) return;
    const qint64 numero = static_cast<qint64>(ConvertirTextoANumero(editConduce->text()));
    const ConduceEncontrado k = BuscarConduce(fdatamodulo->principal(), numero);
    // Must come before the next line, which looks up the description from the code held in this
    // field.
    edittdo_codigo->setText(k.tdoFactura);
    edittdo_descripcion->setText(BuscarTipoDocumentoEdit(edittdo_codigo));
    editfad_codigod->setText(QString::number(k.fac));
    editclt_codigo->setText(k.clt);
    editcliente->setText(BuscarCliente(k.clt));
}

void TFproGeneracionConduces::btnImprimirClick()
{
    // The print screen is opened without arguments, so the invoice is left in the globals first,
    // the same pair that FormActivate reads in this screen.
    gs_tdo_codigo_doc = edittdo_codigo->text().trimmed();
    gi_numero_doc = static_cast<qint64>(ConvertirTextoANumero(editfad_codigod->text()));
    ui::guarded([] { AbrirFormularioMDI("TFproImprimirConduces"); });
}

// Leaves the screen ready for another invoice. factura_ is emptied along with the grid because
// rows and lines are matched by index, and the current date is put back as at opening.
void TFproGeneracionConduces::btnLimpiarClick()
{
    LimpiarControles(this);
    sgTransacciones->reset(0);
    sgTransacciones->setRowCount(1);
    factura_ = {};
    editfecha->setDate(QDate::currentDate());
    editfecha->setToolTip({});
    mmocomentario->clear();
    btnGrabar->setEnabled(true);
    edittdo_codigo->setFocus();
}
