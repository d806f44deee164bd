/*
 * Three windows that move customers or documents from one collector to another: by origin code,
 * for a single document, and for customers picked from a list of overdue instalments. Each checks
 * its fields, asks for a double confirmation and leaves the change itself to a process function.
 * Refusals travel as Rechazo to the ui::guarded wrapper around the click, while database errors
 * are turned into a message inside the handler. The helpers for required fields and for the
 * confirmation are shared by all three.
 */
#include "receivables/screens/uprocambiocobrador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/procesoscxc.h"

namespace {

const QString kMarcaCambioCobrador = QStringLiteral("#");

// Asks the two questions of a change; false (after saying so) when either is answered No.
bool confirmarCambioCobrador(const QString& desea)
{
    if (ui::confirmarDosVeces(desea, "Esta seguro(a) ?", false)) return true;
    ui::informar("Proceso Cancelado");
    return false;
}

// Stops the caller at the first blank field, with the focus already on it. Spaces alone count as
// blank, and the order of the calls decides which field is reported first.
void requerido(QLineEdit* e, const QString& mensaje)
{
    if (!e->text().trimmed().isEmpty()) return;
    e->setFocus();
    throw Rechazo(mensaje);
}

}  // namespace

// ---- Collector or group of customers -------------------------------------------------------

TFProCambioCobradorCliente::TFProCambioCobradorCliente(QWidget* parent)
    : ui::ChildWindow("FProCambioCobradorCliente", parent)
{
    setWindowTitle("Cambio de cobrador-grupo a cliente");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    // modoGrupo tests for position 1, so "Grupo" has to stay second in this list.
    cbtipo = f.combo("Cambio de ", "cbtipo", {"Cobrador", "Grupo"});
    editcob_codigo = f.edit("Origen", "editcob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcobrador = f.beside("editcobrador", {.readOnly = true, .width = 250});
    editpro_codigo = f.edit("Provincia", "editpro_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editprovincia = f.beside("editprovincia", {.readOnly = true, .width = 250});
    editsec_codigo = f.edit("Sector", "editsec_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editSector = f.beside("editSector", {.readOnly = true, .width = 250});
    edincob_codigo = f.edit("Destino", "edincob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador2 = f.beside("editCobrador2", {.readOnly = true, .width = 250});
    btnBuscar = f.button("Ejecutar", "btnBuscar");
    BitBtn1 = f.button("Limpiar", "BitBtn1");
    // A reference list of the codes that exist for the chosen kind; the change takes its codes
    // from the fields, not from a row selected here.
    gridCambio = new QTableWidget(this);
    gridCambio->setObjectName("gridCambio");
    gridCambio->setColumnCount(2);
    gridCambio->setHorizontalHeaderLabels({"CODIGO", "DESCRIPCION"});
    gridCambio->horizontalHeader()->setStretchLastSection(true);
    gridCambio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(gridCambio, 1);
    resize(560, 480);

    // Origin and destination share describir because both mean a collector or a group depending on
    // the combo, which is read each time a field is left.
    ui::onExit(editcob_codigo, [this] { describir(editcob_codigo, editcobrador); });
    ui::onExit(edincob_codigo, [this] { describir(edincob_codigo, editCobrador2); });
    ui::onExit(editpro_codigo, [this] {
        editprovincia->clear();
        if (!editpro_codigo->text().trimmed().isEmpty())
            editprovincia->setText(BuscarProvincia(gs_cia_codigo, editpro_codigo->text().trimmed()));
    });
    // A sector is looked up together with the province code, so the province has to be filled in
    // before it.
    ui::onExit(editsec_codigo, [this] {
        editSector->clear();
        if (!editsec_codigo->text().trimmed().isEmpty())
            editSector->setText(BuscarSector(gs_cia_codigo, editpro_codigo->text().trimmed(),
                                             editsec_codigo->text().trimmed()));
    });
    // Connected once the combo already has its entries, so building the form does not trigger it;
    // the first list is loaded by the explicit call at the end.
    connect(cbtipo, &QComboBox::currentIndexChanged, this, [this] { cbtipoChange(); });
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { LimpiarControles(this); });
    abrirCambio();
}

TFProCambioCobradorCliente::~TFProCambioCobradorCliente()
{
    // The exit handlers capture this, and the child fields outlive this destructor until the
    // QWidget base deletes them, so the handlers are removed first.
    ui::dropExitHandlers(this);
}

bool TFProCambioCobradorCliente::modoGrupo() const
{
    return cbtipo->currentIndex() == 1;
}

// Clears the description before looking up, so a blank code does not keep an old name beside it.
void TFProCambioCobradorCliente::describir(QLineEdit* codigo, QLineEdit* descripcion)
{
    descripcion->clear();
    const QString c = codigo->text().trimmed();
    if (c.isEmpty()) return;
    descripcion->setText(modoGrupo() ? BuscarGrupoCliente(c) : BuscarCobrador(c));
}

// Fills the reference grid with the company's groups or collectors. Both queries name their
// columns codigo and descripcion, which lets one loop show either result.
void TFProCambioCobradorCliente::abrirCambio()
{
    db::Query q(Conexion());
    // The second sql() call continues the text of the first, so its leading space is needed to
    // separate the table name from "where".
    if (modoGrupo())
        q.sql("select cgr_codigo as codigo, cgr_descripcion as descripcion from clientes_grupos")
            .sql(" where cia_codigo = :cia order by cgr_codigo");
    else
        q.sql("select cob_codigo as codigo, cob_nombre as descripcion from cobradores")
            .sql(" where cia_codigo = :cia order by cob_codigo");
    q.bind("cia", gs_cia_codigo).open();
    const QList<db::Row> filas = q.rows();
    // Setting the row count first is necessary because setItem ignores rows that do not exist. On
    // a reload, setItem also deletes the item it replaces, so old cells need no clearing.
    gridCambio->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        gridCambio->setItem(i, 0, new QTableWidgetItem(filas.at(i).str("codigo").trimmed()));
        gridCambio->setItem(i, 1, new QTableWidgetItem(filas.at(i).str("descripcion").trimmed()));
    }
}

// A code typed for one kind has no meaning for the other, so origin, destination and both names
// are cleared before the list is reloaded. Province and sector apply to either kind and are kept.
void TFProCambioCobradorCliente::cbtipoChange()
{
    for (QLineEdit* e : {editcob_codigo, editcobrador, edincob_codigo, editCobrador2}) e->clear();
    abrirCambio();
}

// Changes the collector or the group of the customers that match the origin. Origin and
// destination are required; province and sector are passed on as typed, blank or not.
void TFProCambioCobradorCliente::btnBuscarClick()
{
    requerido(editcob_codigo, "Debe especificar código origen o actual.");
    requerido(edincob_codigo, "Debe especificar el código destino o nuevo.");
    if (!confirmarCambioCobrador("Desea actualizar los clientes ?")) return;
    try {
        const int n = CambiarCobradorGrupoClientes(
            Conexion(), modoGrupo(), editcob_codigo->text(), editpro_codigo->text(),
            editsec_codigo->text(), edincob_codigo->text());
        // No customers changed is reported as such and returns before the success message.
        if (n == 0) {
            ui::informar(kCxcSinRegistrosCriterio);
            return;
        }
    } catch (const Rechazo&) {
        // A refusal goes on to ui::guarded with its own text; a database error gets the cancelled
        // message here.
        throw;
    } catch (const db::Error& e) {
        ui::mostrarError("Proceso Cancelado debito al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso terminado satisfactoriamente.");
}

// ---- Collector of one document ---------------------------------------------------------------

TFProCambioCobradorTransacciones::TFProCambioCobradorTransacciones(QWidget* parent)
    : ui::ChildWindow("FProCambioCobradorTransacciones", parent)
{
    setWindowTitle("Cambiar el Cobrador por Transacciones");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    edittdo_codigo = f.edit("Tipo Docmto", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 250});
    editcxc_codigo = f.edit("Número", "editcxc_codigo", {.width = 100, .maxLength = 12});
    // Read-only because it is not typed: leaving the number fills it with the collector the
    // document has now.
    editcob_codigo = f.edit("Cobrador Actual", "editcob_codigo",
                            {.lookup = true, .upper = true, .readOnly = true, .width = 60});
    editcobrador = f.beside("editcobrador", {.readOnly = true, .width = 250});
    edincob_codigo = f.edit("Nuevo Cobrador", "edincob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador2 = f.beside("editCobrador2", {.readOnly = true, .width = 250});
    btnBuscar = f.button("Ejecutar", "btnBuscar");
    BitBtn1 = f.button("Limpiar", "BitBtn1");
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addStretch();
    resize(480, 240);

    ui::onExit(edittdo_codigo, [this] {
        editDocumento->clear();
        if (!edittdo_codigo->text().trimmed().isEmpty())
            editDocumento->setText(BuscarTipoDocumento(edittdo_codigo->text().trimmed()));
    });
    // Wrapped in ui::guarded, unlike the other exits, because editcxc_codigoExit throws when the
    // type is missing or the number is not valid.
    ui::onExit(editcxc_codigo, [this] { ui::guarded([this] { editcxc_codigoExit(); }); });
    ui::onExit(edincob_codigo, [this] {
        editCobrador2->clear();
        if (!edincob_codigo->text().trimmed().isEmpty())
            editCobrador2->setText(BuscarCobrador(edincob_codigo->text().trimmed()));
    });
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { LimpiarControles(this); });
}

TFProCambioCobradorTransacciones::~TFProCambioCobradorTransacciones()
{
    ui::dropExitHandlers(this);
}

namespace {

// Converts the document number and refuses letters, zero, negatives and values too large for 64
// bits. Both the lookup on leaving the field and the change itself use it, so they accept the same
// numbers.
qint64 numeroDocumentoCambio(QLineEdit* e)
{
    bool ok = false;
    const qint64 n = e->text().trimmed().toLongLong(&ok);
    if (!ok || n <= 0) {
        e->setFocus();
        throw Rechazo("El valor de \"Número\" no es un número válido.");
    }
    return n;
}

}  // namespace

void TFProCambioCobradorTransacciones::editcxc_codigoExit()
{
    if (editcxc_codigo->text().trimmed().isEmpty()) return;
    // Cleared before anything below can throw. A failed lookup therefore leaves the current
    // collector blank, and btnBuscarClick then refuses to run instead of using the collector of an
    // earlier document.
    editcob_codigo->clear();
    editcobrador->clear();
    requerido(edittdo_codigo, "Debe especificar un Tipo de documento.");
    const QString cob = CobradorDocumentoCxc(Conexion(), edittdo_codigo->text(),
                                             numeroDocumentoCambio(editcxc_codigo));
    editcob_codigo->setText(cob);
    // An empty code has no name to look up, and the field stays blank.
    if (!cob.isEmpty()) editcobrador->setText(BuscarCobrador(cob));
}

// Changes the collector of one document after checking the fields. All refusals come before the
// confirmation, so nobody confirms a change that could not start.
void TFProCambioCobradorTransacciones::btnBuscarClick()
{
    requerido(edittdo_codigo, "Debe especificar un tipo de documento.");
    requerido(editcxc_codigo, "Debe especificar un numero de transaccion.");
    // This field is filled only by editcxc_codigoExit, so the check really asks that the
    // document's collector was found first.
    requerido(editcob_codigo, "Debe especificar el cobrador actual.");
    requerido(edincob_codigo, "Debe especificar el cobrador nuevo.");
    const qint64 numero = numeroDocumentoCambio(editcxc_codigo);
    // Compared without surrounding spaces, so that "01 " and "01" count as the same collector.
    if (edincob_codigo->text().trimmed() == editcob_codigo->text().trimmed()) {
        edincob_codigo->setFocus();
        throw Rechazo(kCxcCobradorIgual);
    }
    if (!confirmarCambioCobrador("Desea hacer el cambio de cobrador especificado ?")) return;
    try {
        CambiarCobradorDocumentoCxc(Conexion(), edittdo_codigo->text(), numero,
                                    edincob_codigo->text());
    } catch (const Rechazo&) {
        throw;
    } catch (const db::Error&) {
        ui::mostrarError("Proceso Cancelado.");
        return;
    }
    ui::informar("Proceso Terminado Satisfactoriamente.");
}

// ---- Overdue customers of a collector --------------------------------------------------------

TfCambiarCobradorClientes::TfCambiarCobradorClientes(QWidget* parent)
    : ui::ChildWindow("fCambiarCobradorClientes", parent)
{
    setWindowTitle("Cambiar Cobrador a Clientes con 120 dias o mas de vencimiento.");
    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editclt_codigo = f.edit("Cliente", "editclt_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editCliente = f.beside("editCliente", {.readOnly = true, .width = 250});
    edittdo_codigo = f.edit("Documento", "edittdo_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editdocumento = f.beside("editdocumento", {.readOnly = true, .width = 250});
    editcob_codigo = f.edit("Cobrador Actual", "editcob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcobrador = f.beside("editcobrador", {.readOnly = true, .width = 250});
    editpro_codigo = f.edit("Provincia", "editpro_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editprovincia = f.beside("editprovincia", {.readOnly = true, .width = 250});
    editsec_codigo = f.edit("Sector", "editsec_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editSector = f.beside("editSector", {.readOnly = true, .width = 250});
    edincob_codigo = f.edit("Nuevo Cobrador", "edincob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador2 = f.beside("editCobrador2", {.readOnly = true, .width = 250});
    editdias = f.edit("Dias Vencidos", "editdias", {.width = 60, .maxLength = 5});
    // The same default is written again by btnLimpiarClick; the two have to change together.
    editdias->setText("120");
    bbBuscar = f.button("Buscar", "bbBuscar");
    bbEjecutar = f.button("Ejecutar", "bbEjecutar");
    btnLimpiar = f.button("Limpiar", "btnLimpiar");
    cbSeleccion = new QCheckBox("Seleccionar Todo", this);
    cbSeleccion->setObjectName("cbSeleccion");
    lblRegistros = new QLabel(this);
    lblRegistros->setObjectName("lblRegistros");
    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setColumnCount(9);
    // Other methods reach these columns by position: 0 is the mark and 1 the customer code that is
    // sent to the change. Inserting a column before them means changing those numbers too.
    sgDetalle->setCaptions({"S", "Cliente", "Nombre", "Dcto", "Numero", "Pagare", "Fecha", "Monto",
                            "Balance"});
    // One width for each of the nine columns. They add up to 718, which fits in the window's 760.
    const QList<int> anchos{22, 58, 229, 50, 69, 58, 75, 79, 78};
    for (int i = 0; i < anchos.size(); ++i) sgDetalle->setColWidth(i, anchos.at(i));
    // Columns 7 and 8 are the two amounts, "Monto" and "Balance".
    sgDetalle->setRightAligned(7);
    sgDetalle->setRightAligned(8);
    sgDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    InicializarGrid(sgDetalle, 0);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panel);
    l->addWidget(cbSeleccion);
    l->addWidget(sgDetalle, 1);
    l->addWidget(lblRegistros);
    resize(760, 555);

    // The two exit handlers below copy this local function (the = in their capture), because it
    // goes out of scope when the constructor ends and they run long after.
    const auto cobrador = [](QLineEdit* cod, QLineEdit* nom) {
        nom->clear();
        if (!cod->text().trimmed().isEmpty()) nom->setText(BuscarCobrador(cod->text().trimmed()));
    };
    ui::onExit(editcob_codigo, [=, this] { cobrador(editcob_codigo, editcobrador); });
    ui::onExit(edincob_codigo, [=, this] { cobrador(edincob_codigo, editCobrador2); });
    ui::onExit(editclt_codigo, [this] {
        editCliente->clear();
        if (!editclt_codigo->text().trimmed().isEmpty())
            editCliente->setText(BuscarCliente(editclt_codigo->text().trimmed()));
    });
    ui::onExit(edittdo_codigo, [this] {
        editdocumento->clear();
        if (!edittdo_codigo->text().trimmed().isEmpty())
            editdocumento->setText(BuscarTipoDocumento(edittdo_codigo->text().trimmed()));
    });
    ui::onExit(editpro_codigo, [this] {
        editprovincia->clear();
        if (!editpro_codigo->text().trimmed().isEmpty())
            editprovincia->setText(BuscarProvincia(gs_cia_codigo, editpro_codigo->text().trimmed()));
    });
    ui::onExit(editsec_codigo, [this] {
        editSector->clear();
        if (!editsec_codigo->text().trimmed().isEmpty())
            editSector->setText(BuscarSector(gs_cia_codigo, editpro_codigo->text().trimmed(),
                                             editsec_codigo->text().trimmed()));
    });
    connect(bbBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { bbBuscarClick(); }); });
    connect(bbEjecutar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { bbEjecutarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    // clicked is emitted by the user's action but not when code changes the box, so unchecking it
    // from code leaves the marks in the rows as they are.
    connect(cbSeleccion, &QCheckBox::clicked, this, [this] { cbSeleccionClick(); });
    connect(sgDetalle, &QTableWidget::cellDoubleClicked, this, [this] { sgDetalleDblClick(); });
}

TfCambiarCobradorClientes::~TfCambiarCobradorClientes()
{
    ui::dropExitHandlers(this);
}

// Lists the overdue instalments of the current collector, one per row and all unmarked. Days,
// current collector and new collector are required; the other criteria are passed on as typed,
// blank or not.
void TfCambiarCobradorClientes::bbBuscarClick()
{
    requerido(editdias, "Debe especificar una cantidad de dias.");
    requerido(editcob_codigo, "Debe especificar un cobrador actual.");
    requerido(edincob_codigo, "Debe especificar un cobrador nuevo.");
    bool ok = false;
    const int dias = editdias->text().trimmed().toInt(&ok);
    // Zero days is accepted; negatives and text that is not a whole number are refused.
    if (!ok || dias < 0) {
        editdias->setFocus();
        throw Rechazo("El valor de \"Dias Vencidos\" no es un número válido.");
    }
    // The old list goes before the query runs, so a search that fails or finds nothing leaves no
    // earlier rows that could still be marked and executed.
    InicializarGrid(sgDetalle, 0);
    lblRegistros->clear();
    CriterioVencidasCobrador k;
    k.cobrador = editcob_codigo->text();
    k.dias = dias;
    k.clt = editclt_codigo->text();
    k.tdo = edittdo_codigo->text();
    k.provincia = editpro_codigo->text();
    k.sector = editsec_codigo->text();
    const QList<db::Row> filas =
        CuotasVencidasCobrador(Conexion(), k, QDate::currentDate());
    if (filas.isEmpty()) throw Rechazo(kCxcSinRegistrosCriterio);
    sgDetalle->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas.at(i);
        // The cells follow the order of the captions, and the first is left blank because a new
        // row starts unmarked.
        const QStringList celdas{QString(),
                                 r.str("clt_codigo").trimmed(),
                                 r.str("nombre_cliente").trimmed(),
                                 r.str("tdo_codigo").trimmed(),
                                 QString::number(r.integer("cxc_codigo")),
                                 r.str("pag_codigo").trimmed(),
                                 r.date("cxc_fecha_vence").toString("dd/MM/yyyy"),
                                 num::formatear(r.dbl("cxc_monto_original"), "###,###,##0.00"),
                                 num::formatear(r.dbl("cxc_balance"), "###,###,##0.00")};
        // setCells takes the column first and the row second, the reverse of setItem.
        for (int col = 0; col < celdas.size(); ++col) sgDetalle->setCells(col, i, celdas.at(col));
    }
    // Counts rows, not customers: a customer with three overdue instalments adds three. A total of
    // 1250 reads "1,250 Registros encontrados."
    lblRegistros->setText(num::formatear(static_cast<double>(filas.size()), "###,###,##0") +
                          " Registros encontrados.");
}

// Gives the new collector to the customers of the marked rows and then takes those rows off the
// grid. The new collector is read from its field at this moment, so it may differ from the one
// present when the search was made.
void TfCambiarCobradorClientes::bbEjecutarClick()
{
    requerido(edincob_codigo, "Debe especificar el cobrador nuevo.");
    const QString actual = editcob_codigo->text().trimmed();
    // The current collector may be blank here, and the comparison is then skipped.
    if (!actual.isEmpty() && actual == edincob_codigo->text().trimmed()) {
        edincob_codigo->setFocus();
        throw Rechazo(kCxcCobradorIgual);
    }
    if (!confirmarCambioCobrador("Desea actualizar los clientes ?")) return;
    QList<int> marcadas;
    QStringList clientes;
    // Goes from the last row to the first so that marcadas ends up in descending order, which the
    // removal below relies on.
    for (int f = sgDetalle->rowCount() - 1; f >= 0; --f)
        if (sgDetalle->cells(0, f) == kMarcaCambioCobrador) {
            marcadas << f;
            // A customer with several marked instalments enters the list once for each of them.
            clientes << sgDetalle->cells(1, f);
        }
    try {
        // With no row marked the process is not called, and the removal loop has nothing to do.
        if (!clientes.isEmpty())
            ReasignarCobradorClientes(Conexion(), clientes, actual,
                                      edincob_codigo->text());
    } catch (const Rechazo&) {
        throw;
    } catch (const db::Error&) {
        ui::mostrarError("Proceso Cancelado.");
        return;
    }
    // Reached only when the change did not fail, so after an error the rows keep their marks and
    // can be tried again. Removing from the bottom up keeps the remaining numbers valid: with rows
    // 2 and 5 marked, 5 goes first and 2 is still in its place.
    for (int f : marcadas) EliminarFilaGrid(sgDetalle, f, false);
    ui::informar("Proceso Terminado Satisfactoriamente.");
}

void TfCambiarCobradorClientes::btnLimpiarClick()
{
    LimpiarControles(this);
    // Has to follow LimpiarControles, which would otherwise clear the default along with the other
    // fields.
    editdias->setText("120");
    InicializarGrid(sgDetalle, 0);
    lblRegistros->clear();
}

void TfCambiarCobradorClientes::sgDetalleDblClick()
{
    const int f = sgDetalle->row();
    // No current row gives a negative number. A row without a customer code cannot be marked,
    // because that code is what bbEjecutarClick sends.
    if (f < 0 || sgDetalle->cells(1, f).isEmpty()) return;
    // Switches the mark: a marked row becomes blank and any other becomes marked.
    sgDetalle->setCells(0, f, sgDetalle->cells(0, f) == kMarcaCambioCobrador
                                  ? QString()
                                  : kMarcaCambioCobrador);
}

// Gives the rows the state of the box, replacing marks set one by one; unchecking it clears them.
// Rows without a customer code are passed over, as in sgDetalleDblClick.
void TfCambiarCobradorClientes::cbSeleccionClick()
{
    const QString marca = cbSeleccion->isChecked() ? kMarcaCambioCobrador : QString();
    for (int f = 0; f < sgDetalle->rowCount(); ++f)
        if (!sgDetalle->cells(1, f).isEmpty()) sgDetalle->setCells(0, f, marca);
}
