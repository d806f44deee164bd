/*
 * Shows one customer's notes as a list, lets a note be written or changed in the fields below it,
 * and prints it. Three members carry the state: cliente_ is the last customer accepted, notas_
 * holds the rows in list order, and actual_ holds the note on display. Leaving the customer box or
 * choosing a state goes through editclt_codigoExit to OpenCRM, which reloads the list and shows
 * its first row. editando_ locks the customer and the list while a note is typed. ponerEdicion
 * reads actual_, so the call that settles the buttons comes after mostrarNota.
 */
#include "customers/screens/udefnotasclientes.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "customers/notasclientes_reglas.h"
#include "platform/db/connection.h"
#include "platform/report/data.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"

namespace {

// A null or invalid date gives an empty text, so a blank note shows no date; 5 March 2024 gives
// 05/03/2024.
QString fechaNota(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

// The table starts with no rows and belongs to padre. Cells cannot be typed in and whole rows are
// selected, so a click on any cell picks the record of that row.
QTableWidget* tabla(QWidget* padre, const QString& nombre, const QStringList& titulos)
{
    auto* t = new QTableWidget(0, static_cast<int>(titulos.size()), padre);
    t->setObjectName(nombre);
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    return t;
}

// Entry i of filas becomes table row i, which lets callers use a table row as an index into the
// list they built it from. Setting the row count drops surplus rows, and setItem gives the table
// ownership of the new item and deletes the one it replaces, so no clearing is needed first.
void llenar(QTableWidget* t, const QList<QStringList>& filas)
{
    t->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i)
        for (int j = 0; j < filas[i].size(); ++j) t->setItem(i, j, new QTableWidgetItem(filas[i][j]));
}

}  // namespace

// The button group is a child of the group box, so a caller reaches the box through parent(), as
// the window's constructor does to place it. The ids are the positions in the list, and OpenCRM
// passes the checked id straight to ListaNotasCliente, so reordering the texts would change what
// is queried.
QButtonGroup* GrupoEstadoNotas(QWidget* padre)
{
    auto* grupo = new QGroupBox("Estado", padre);
    grupo->setObjectName("rgEstado");
    auto* gl = new QHBoxLayout(grupo);
    auto* botones = new QButtonGroup(grupo);
    const QStringList estados = {"Activas", "Cerradas", "Todas"};
    for (int i = 0; i < estados.size(); ++i) {
        auto* rb = new QRadioButton(estados[i], grupo);
        rb->setObjectName("rb" + estados[i]);
        botones->addButton(rb, i);
        gl->addWidget(rb);
    }
    botones->button(0)->setChecked(true);
    return botones;
}

// Header, summary and footer texts are read from n while the report is built; the comment is
// instead bound by field name and comes from the data set at the end. In the header, y is the
// running height at which the next row is placed.
std::unique_ptr<report::Report> ReporteNotaCliente(const db::Row& n)
{
    auto r = std::make_unique<report::Report>("rptNotaCliente");
    r->setDocumentName("Nota de Cliente");
    r->page().letter().setMargins(6.35);
    r->setPreviewMaximized(true);
    const double ancho = r->page().bodyWidth();
    const auto txt = [&](const char* c) { return n.str(c).trimmed(); };

    report::Band& h = r->pageHeader();
    double y = 0;
    h.label(txt("cia_descripcion"), "lblCompania")
        .at(0, y)
        .size(ancho, 7)
        .alignCenter()
        .setFont(report::Font{.size = 12, .bold = true});
    y += 7;
    h.label(txt("descripcion_status_nota"), "lblTipo").at(0, y).size(ancho, 6).alignCenter().bold();
    y += 8;
    // y is captured by reference, so each call prints at the current height and the caller moves y
    // on afterwards. The caption takes 25 and the value starts right after it, which is why
    // full-width values are ancho - 25 wide.
    const auto par = [&](const QString& caption, const QString& valor, double x, double anchoValor) {
        h.label(caption).at(x, y).size(25, report::kAltoFilaAmplia).bold();
        h.label(valor).at(x + 25, y).size(anchoValor, report::kAltoFilaAmplia);
    };
    par("Fecha:", fechaNota(n.value("ncl_fecha")), 0, 40);
    par("Número:", txt("ncl_codigo"), ancho / 2, 40);
    y += report::kAltoFilaAmplia;
    par("Cliente:", txt("clt_codigo") + "  " + txt("clt_nombres") + " " + txt("clt_apellidos"), 0,
        ancho - 25);
    y += report::kAltoFilaAmplia;
    par("Descrpción:", txt("clt_direccion") + "  " + txt("clt_descripcion"), 0, ancho - 25);
    y += report::kAltoFilaAmplia;
    par("Telefono:", txt("clt_telefono"), 0, 60);
    y += report::kAltoFilaAmplia;
    par("Referencia:", txt("ncl_referencia"), 0, ancho - 25);
    y += report::kAltoFilaAmplia + 1;
    h.line(0, y, ancho, y);
    // Title steps of 7 and 8, five rows and an extra 1 put the line at 16 + 5 * kAltoFilaAmplia;
    // the band ends 2 below it.
    h.setHeight(y + 2);

    report::Band& d = r->detail();
    // One row is just the starting height: the memo may stretch to hold a longer comment.
    d.memo("ncl_comentario", "memoComentario").at(0, 1).size(ancho, report::kAltoFilaAmplia).setStretch(true);
    d.setHeight(report::kAltoFilaAmplia + 2);

    report::Band& s = r->summary();
    s.label("Próximo paso:").at(0, 2).size(30, report::kAltoFilaAmplia).bold();
    s.label(txt("descripcion_accion"), "lblAccion").at(30, 2).size(ancho - 30, report::kAltoFilaAmplia);
    s.setHeight(report::kAltoFilaAmplia + 4);

    report::Band& p = r->pageFooter();
    p.line(ancho / 3, 2, ancho * 2 / 3, 2);
    p.label(txt("usr_nombre"), "lblUsuario").at(0, 3).size(ancho, report::kAltoFilaAmplia).alignCenter();
    p.label("Realizado por").at(0, 3 + report::kAltoFilaAmplia).size(ancho, report::kAltoFilaAmplia).alignCenter();
    // The last label starts at 3 + kAltoFilaAmplia and is one row high, which leaves 1 free under
    // it.
    p.setHeight(4 + 2 * report::kAltoFilaAmplia);

    // The data set holds this single row, so the detail band has one comment to print.
    r->setData(report::Data::fromRows({n}));
    return r;
}

// Creates the controls, fills the combos and connects the signals before anything is loaded,
// because showing a note writes to nearly all of these controls. A customer code waiting in
// gs_clt_codigo is loaded last, by the same path as a typed one.
TFDefNotasClientes::TFDefNotasClientes(QWidget* parent)
    : ui::ChildWindow("FDefNotasClientes", parent)
{
    setWindowTitle("Notas de Clientes");
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QWidget(this);
    ui::Fields f(cab);
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 110});
    editNombre = f.beside("editnombre", {.readOnly = true});
    rgEstado = GrupoEstadoNotas(cab);
    f.wide(qobject_cast<QWidget*>(rgEstado->parent()));
    raiz->addWidget(cab);

    dbgNotas = tabla(this, "dbgNotas", {"Fecha", "Comentario", "Status", "Estado"});
    dbgNotas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(dbgNotas, 1);

    auto* nota = new QWidget(this);
    ui::Fields g(nota);
    editncl_codigo = g.edit("Número", "editncl_codigo", {.readOnly = true, .width = 80, .right = true});
    editncl_fecha = g.edit("Fecha", "editncl_fecha", {.readOnly = true, .width = 90});
    cmbTipo = g.combo("Tipo", "cmbstatus_notaid", {});
    cmbEstado = g.combo("Estado", "cmbncl_estado", {"Activa", "Cerrada"}, 1);
    dtpFechaRelacion = g.date("Fecha de Compromiso", "dtpfecha_relacion");
    editUsuario = g.edit("Usuario", "editusuario", {.readOnly = true});
    editReferencia = g.edit("Referencia", "editncl_referencia", {.maxLength = 50});
    cmbAccion = g.combo("Acción", "cmbcodigo_accion", {});
    memoComentario = g.memo("Comentario", "memoncl_comentario", 50);
    memoContacto = g.memo("Contactos", "memoncl_contacto", 40);
    raiz->addWidget(nota);

    pnlContactos = new QWidget(this);
    pnlContactos->setObjectName("pnlContactos");
    auto* pl = new QVBoxLayout(pnlContactos);
    pl->addWidget(new QLabel("CONTACTOS RELACIONADOS", pnlContactos));
    dbgContactos = tabla(pnlContactos, "dbgContactos",
                         {"TIPO", "NOMBRE", "APODO", "TELEFONO", "TEL. TRABAJO"});
    pl->addWidget(dbgContactos);
    pnlContactos->hide();
    raiz->addWidget(pnlContactos);

    auto* fila = new QHBoxLayout;
    const auto boton = [&](const QString& texto, const QString& nombre) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        fila->addWidget(b);
        return b;
    };
    btnNuevo = boton("Nuevo", "btnNuevo");
    btnEditar = boton("Editar", "btnEditar");
    btnGrabar = boton("Grabar", "btnGrabar");
    btnCancelar = boton("Cancelar", "btnCancelar");
    btnContacto = boton("Contacto", "btnContacto");
    btnImprimir = boton("Imprimir", "btnImprimir");
    fila->addStretch(1);
    raiz->addLayout(fila);

    // Both combos are filled before the first note is shown, since mostrarNota selects their
    // entries by code.
    for (const auto& [codigo, descripcion] : TiposNotaActivos(Conexion()))
        cmbTipo->addEntry(codigo, descripcion);
    for (const auto& [codigo, descripcion] : AccionesNota(Conexion()))
        cmbAccion->addEntry(codigo, descripcion);

    // The button handlers can throw, for example Rechazo, and exceptions must not travel through
    // Qt's signal delivery, so each one runs inside ui::guarded.
    const auto enlazar = [this](QPushButton* b, void (TFDefNotasClientes::*m)()) {
        connect(b, &QPushButton::clicked, this, [this, m] { ui::guarded([this, m] { (this->*m)(); }); });
    };
    enlazar(btnNuevo, &TFDefNotasClientes::btnNuevoClick);
    enlazar(btnEditar, &TFDefNotasClientes::btnEditarClick);
    enlazar(btnGrabar, &TFDefNotasClientes::btnGrabarClick);
    enlazar(btnCancelar, &TFDefNotasClientes::btnCancelarClick);
    enlazar(btnContacto, &TFDefNotasClientes::btnContactoClick);
    enlazar(btnImprimir, &TFDefNotasClientes::btnImprimirClick);
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    // idClicked comes from user clicks alone. A state chosen during editing does not reload the
    // list at once; it takes effect when saving or cancelling calls OpenCRM.
    connect(rgEstado, &QButtonGroup::idClicked, this,
            [this](int) { ui::guarded([this] { editclt_codigoExit(); }); });
    // Ignored while editing, as showing another row would overwrite what has been typed.
    connect(dbgNotas, &QTableWidget::currentCellChanged, this,
            [this](int r, int, int, int) { if (!editando_) mostrarFila(r); });
    connect(dbgContactos, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { agregarContacto(r); });
    presentar = [this](report::Report& r) {
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };

    // The blank note goes first: ponerEdicion decides from actual_ which buttons are enabled.
    mostrarNota({});
    ponerEdicion(false);
    resize(640, 620);
    // A customer handed over by another screen (or the start-up notice).
    if (!gs_clt_codigo.trimmed().isEmpty()) {
        editclt_codigo->setText(gs_clt_codigo.trimmed());
        ui::guarded([this] { editclt_codigoExit(); });
    }
}

// These globals outlive the window, so closing puts them back to false, empty and 0.
// gs_clt_codigo, the one the constructor reads, is left as it is.
TFDefNotasClientes::~TFDefNotasClientes()
{
    gb_modo_consulta = false;
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
}

// Does nothing while a note is being edited, so neither the customer nor the list can change under
// it. An empty code clears the customer and the list; a code that BuscarCliente resolves becomes
// cliente_ and its notes are loaded.
void TFDefNotasClientes::editclt_codigoExit()
{
    if (editando_) return;
    const QString codigo = editclt_codigo->text().trimmed();
    editNombre->clear();
    if (codigo.isEmpty()) {
        cliente_.clear();
        OpenCRM({});
        return;
    }
    const QString nombre = BuscarCliente(codigo);
    if (nombre.isEmpty()) return;  // its message has been shown; the list stays
    editNombre->setText(nombre);
    cliente_ = codigo;
    OpenCRM(codigo);
}

// Reloads notas_ and rebuilds the table from it in the same order, then shows the first note, or a
// blank one if there are none. It always ends out of editing, so text typed but not saved is lost.
void TFDefNotasClientes::OpenCRM(const QString& clt_codigo)
{
    notas_ = clt_codigo.trimmed().isEmpty()
                 ? QList<db::Row>()
                 : ListaNotasCliente(Conexion(), clt_codigo, rgEstado->checkedId());
    QList<QStringList> filas;
    for (const db::Row& n : notas_)
        filas << QStringList{fechaNota(n.value("ncl_fecha")), n.str("ncl_comentario").trimmed(),
                             n.str("descripcion_status_nota").trimmed(),
                             n.str("ncl_estado").trimmed()};
    // Filling the table and moving its current cell would fire currentCellChanged; with the
    // signals blocked, the note is shown once, by the direct call to mostrarFila.
    const QSignalBlocker b(dbgNotas);
    llenar(dbgNotas, filas);
    mostrarFila(notas_.isEmpty() ? -1 : 0);
    if (!notas_.isEmpty()) dbgNotas->setCurrentCell(0, 0);
    ponerEdicion(false);
}

// A row outside the list, such as the -1 passed for an empty list, shows a blank note.
void TFDefNotasClientes::mostrarFila(int fila)
{
    QVariantHash n;
    if (fila >= 0 && fila < notas_.size()) {
        const db::Row& r = notas_.at(fila);
        // Column names are lowered because the lookups in actual_ use lower-case keys and
        // QVariantHash is case sensitive.
        for (const QString& col : r.columnNames()) n.insert(col.toLower(), r.value(col));
    }
    mostrarNota(n);
}

// Makes n the current note and copies it to the controls. Missing keys read as empty values, so an
// empty hash clears the fields.
void TFDefNotasClientes::mostrarNota(const QVariantHash& n)
{
    actual_ = n;
    const auto txt = [&](const char* c) { return n.value(c).toString().trimmed(); };
    // A note not yet saved has no number above 0, and its box stays empty instead of showing 0.
    editncl_codigo->setText(n.value("ncl_codigo").toLongLong() > 0 ? txt("ncl_codigo") : QString());
    editncl_fecha->setText(fechaNota(n.value("ncl_fecha")));
    cmbTipo->setCode(txt("status_notaid"));
    cmbEstado->setCode(txt("ncl_estado"));
    dtpFechaRelacion->setDate(n.value("ncl_fecha_relacion").toDate());
    editUsuario->setText(txt("usr_codigo").isEmpty() ? QString()
                                                     : ObtenerNombreUsuario(txt("usr_codigo")));
    editReferencia->setText(txt("ncl_referencia"));
    cmbAccion->setCode(txt("codigo_accion"));
    memoComentario->setPlainText(n.value("ncl_comentario").toString());
    memoContacto->setPlainText(n.value("ncl_contacto").toString());
}

// Starts from actual_ so that values with no editable control, such as the note's number, reach
// GrabarNotaCliente unchanged; the editable fields then replace their own keys.
QVariantHash TFDefNotasClientes::valoresPantalla() const
{
    QVariantHash n = actual_;
    n.insert("status_notaid", cmbTipo->code());
    // With no state chosen the note is saved as A.
    n.insert("ncl_estado", cmbEstado->code().isEmpty() ? QStringLiteral("A") : cmbEstado->code());
    n.insert("ncl_fecha_relacion", dtpFechaRelacion->date());
    n.insert("ncl_referencia", editReferencia->text().trimmed());
    // No action chosen is stored as a null value, not as the 0 that converting an empty code would
    // give.
    n.insert("codigo_accion", cmbAccion->code().isEmpty() ? QVariant() : QVariant(cmbAccion->code().toInt()));
    n.insert("ncl_comentario", memoComentario->toPlainText());
    n.insert("ncl_contacto", memoContacto->toPlainText());
    return n;
}

// Sets the editing flag and enables the controls to match. Editing and printing need a saved note,
// number above 0, while a new one needs just an accepted customer. Because the number is taken
// from actual_, this must be called again whenever the note shown changes between none, new and
// saved.
void TFDefNotasClientes::ponerEdicion(bool on)
{
    editando_ = on;
    const bool hay = !actual_.isEmpty() && actual_.value("ncl_codigo").toLongLong() > 0;
    btnNuevo->setEnabled(!on && !cliente_.isEmpty());
    btnEditar->setEnabled(!on && hay);
    btnGrabar->setEnabled(on);
    btnCancelar->setEnabled(on);
    btnImprimir->setEnabled(!on && hay);
    dbgNotas->setEnabled(!on);
    editclt_codigo->setReadOnly(on);
    // The type is chosen once, for a new note.
    cmbTipo->setEnabled(on && actual_.value("ncl_codigo").toLongLong() < 1);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbEstado, dtpFechaRelacion, editReferencia,
                                                      cmbAccion})
        w->setEnabled(on);
    memoComentario->setReadOnly(!on);
    memoContacto->setReadOnly(!on);
}

// Nothing is written here: the new note lives in actual_ and the controls until it is saved, and
// cancelling drops it.
void TFDefNotasClientes::btnNuevoClick()
{
    if (cliente_.isEmpty()) return;
    QVariantHash n = NuevaNotaCliente(cliente_, FechaServidor());
    n.insert("ncl_fecha_relacion", QDate::currentDate());
    mostrarNota(n);
    dtpFechaRelacion->setDate(n.value("ncl_fecha").toDate());
    ponerEdicion(true);
    // Has to follow ponerEdicion, since a disabled combo cannot take the focus.
    cmbTipo->setFocus();
}

// Reads the note again from the database before editing starts, so a note that no longer exists is
// refused and the author is checked on the stored row, not on the listed copy. VerificarAutorNota
// runs before ponerEdicion, so a refusal it throws leaves the screen out of editing.
void TFDefNotasClientes::btnEditarClick()
{
    if (actual_.isEmpty()) return;
    db::Row r = LeerNotaCliente(Conexion(), cliente_, actual_.value("ncl_codigo").toLongLong());
    if (r.isEmpty()) throw Rechazo(kNotaNoEncontrada);
    VerificarAutorNota(r);
    ponerEdicion(true);
}

// If saving throws, the lines after it do not run: the screen stays in editing and the typed text
// is kept. Once saved, the list is reloaded and the note is looked up by the number returned,
// which also finds a note that was new.
void TFDefNotasClientes::btnGrabarClick()
{
    if (!editando_) return;
    QVariantHash n = valoresPantalla();
    const qint64 numero = GrabarNotaCliente(Conexion(), n);
    ponerEdicion(false);
    OpenCRM(cliente_);
    for (int i = 0; i < notas_.size(); ++i)
        if (notas_.at(i).integer("ncl_codigo") == numero) {
            // mostrarFila is called as well because setCurrentCell sends no signal when the cell
            // is already current, as with row 0 after OpenCRM. If the reloaded list lacks the
            // number, the first note stays on display.
            dbgNotas->setCurrentCell(i, 0);
            mostrarFila(i);
        }
    ponerEdicion(false);
}

// Goes back to the stored data by reloading the list, so the first note is shown afterwards, not
// necessarily the one that was being edited.
void TFDefNotasClientes::btnCancelarClick()
{
    ponerEdicion(false);
    OpenCRM(cliente_);
}

// Works as a switch: a visible panel is hidden, a hidden one is filled by a new query and shown.
// contactos_ is kept in table order so that agregarContacto can find the person from the row
// clicked.
void TFDefNotasClientes::btnContactoClick()
{
    if (pnlContactos->isVisible()) {
        pnlContactos->hide();
        btnContacto->setText("Contacto");
        return;
    }
    contactos_ = cliente_.isEmpty() ? QList<db::Row>() : ContactosRelacionados(Conexion(), cliente_);
    QList<QStringList> filas;
    for (const db::Row& k : contactos_)
        filas << QStringList{k.str("tipo").trimmed(), k.str("nombre").trimmed(),
                             k.str("apodo").trimmed(), k.str("telefono").trimmed(),
                             k.str("telefono_trabajo").trimmed()};
    llenar(dbgContactos, filas);
    pnlContactos->show();
    btnContacto->setText("Ocultar");
}

// Changes the text box alone; the contact is stored when the note is saved. Outside editing, or
// for a row with no entry in contactos_, the double click has no effect.
void TFDefNotasClientes::agregarContacto(int fila)
{
    if (!editando_ || fila < 0 || fila >= contactos_.size()) return;
    memoContacto->setPlainText(
        AgregarContacto(memoContacto->toPlainText(), LineaContacto(contactos_.at(fila))));
}

// Prints what is stored, not what is on screen: the row is read again by number, and a note that
// has disappeared is refused.
void TFDefNotasClientes::btnImprimirClick()
{
    if (editando_ || actual_.isEmpty()) return;
    const db::Row n =
        DatosImpresionNota(Conexion(), cliente_, actual_.value("ncl_codigo").toLongLong());
    if (n.isEmpty()) throw Rechazo(kNotaNoEncontrada);
    auto r = ReporteNotaCliente(n);
    // An empty std::function would throw if called. The report is destroyed when this method
    // returns, so presentar must not keep the reference.
    if (presentar) presentar(*r);
}
