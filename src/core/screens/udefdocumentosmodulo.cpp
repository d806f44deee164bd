/*
 * Runs the common part of the document-type screens: it declares the datasets, builds the tabs and
 * applies the module's rules when rows are moved to, edited, posted or deleted. Each move of the
 * types dataset passes through acomodarAlModulo, which skips rows of other modules and has
 * mostrarTipo display the one it settles on. The chosen kind lives in four members (tdo_tipo and
 * the three flags), loaded from the row or from the selector and written back by beforePost. A
 * derived constructor must call construir before the types dataset is used, because the dataset
 * hooks touch controls created there.
 */
#include "core/screens/udefdocumentosmodulo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/context/contextotrabajo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/utiposdocumentoscomun.h"
#include "platform/db/abort.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

namespace {

// These values are tab positions, compared with the index that currentChanged delivers. They must
// keep the order of the addTab calls in construir.
enum PestanaDocumentosModulo { kTabDocModDocumentos, kTabDocModSecuencias, kTabDocModParametros };

}  // namespace

// Declares data and builds no controls, because the tabs depend on virtual methods of the derived
// class, which does not exist yet at this point.
TFDefDocumentosModulo::TFDefDocumentosModulo(ModuloDocumentos m, const QString& nombreForma,
                                             const QString& titulo, const QString& tablaParametros,
                                             QWidget* parent)
    : TFormaMaestra(nombreForma, titulo, parent), modulo_(m)
{
    setFormaActiva(FormaActivaModulo(m));
    // Comes before the counters, whose declaration and creation rule both take
    // tbl_tipos_documentos.
    declararTipos();
    tblsecuencia_documentos_loc =
        tabla("secuencia_documentos_loc", {"cia_codigo", "tdo_codigo", "loc_codigo"});
    DeclararSecuenciasTipo(tblsecuencia_documentos_loc, tbl_tipos_documentos);
    SecuenciasAlCrearTipo(tbl_tipos_documentos, tblsecuencia_documentos_loc);
    tblParametros = tablaCompania(tablaParametros, {"cia_codigo"});
    RefrescarContextoAlGrabar(*tbl_tipos_documentos);
    RefrescarContextoAlGrabar(*tblParametros);
}

// Attaches the module's rules to the dataset as hooks, so they hold whichever control or command
// starts the operation. A hook refuses by throwing: Rechazo carries a message, while db::Abort
// carries none.
void TFDefDocumentosModulo::declararTipos()
{
    tbl_tipos_documentos = tablaCompania("tipos_documentos", {"cia_codigo", "tdo_codigo"});
    db::TableDataset* t = tbl_tipos_documentos;
    t->setOrder({"cia_codigo", "tdo_codigo"});
    t->field("tdo_codigo", db::FieldKind::Text, 4).asUpper().withCaption("Código");
    t->field("tdo_descripcion", db::FieldKind::Text, 50);
    t->field("cat_codigo", db::FieldKind::Text, 12);
    t->field("ncf_codigo", db::FieldKind::Text, 11);
    t->field("ccg_codigo", db::FieldKind::Text, 2);
    t->field("tdo_comentario", db::FieldKind::Text, 200);
    t->field("tdo_modelo_impresion", db::FieldKind::Integer);

    // Leaves the selector empty and drops the kind of the type shown before, so a new type cannot
    // inherit it unnoticed. The index of -1 is what makes beforePost insist on a choice.
    t->onNewRecord = [this](db::TableDataset& d) {
        for (const auto& v : ValoresNuevoTipo(modulo_)) d.setValue(v.first, v.second);
        cbTipo->setCurrentIndex(-1);
        tdo_tipo.clear();
        tdo_debito_credito.clear();
        tdo_entrada_salida.clear();
        tdo_afecta_cxc.clear();
    };
    t->afterScroll = [this](db::TableDataset&) { acomodarAlModulo(); };
    // A row of another module is never opened for editing. For a type that already has documents
    // the module's settings decide: editarRechaza stops the edit, otherwise the user gets the same
    // text as a warning and the edit proceeds.
    t->beforeEdit = [this](db::TableDataset& d) {
        if (!filaDelModulo(d.position())) throw db::Abort();
        const QString codigo = d.str("tdo_codigo");
        if (!TipoTieneDocumentos(d.connection(), gs_cia_codigo, codigo,
                                 TablasDocumentosModulo(modulo_, d.str("tdo_tipo"))))
            return;
        const MensajesMovimientos m = MensajesMovimientosModulo(modulo_);
        if (m.editarRechaza) throw Rechazo(m.editar);
        ui::advertir(m.editar);
    };
    t->beforePost = [this](db::TableDataset& d) {
        if (cbTipo->currentIndex() < 0) {
            cbTipo->setFocus();
            throw Rechazo("Debe seleccionar un tipo.");
        }
        // Checked for new rows alone, since an existing row would find its own code and be
        // refused. This repeats the check of dbedittdo_codigoExit because a code may be posted
        // without that exit having run, or be taken by someone else in the meantime.
        if (d.state() == db::TableDataset::State::Insert &&
            ExisteTipoDocumento(d.connection(), gs_cia_codigo, d.str("tdo_codigo").trimmed())) {
            dbedittdo_codigo->setFocus();
            throw Rechazo(MensajeCodigoTipoExiste());
        }
        // Comes last, so a refused post has not altered the row. The values come from the private
        // members, not from the row, which makes the selector's choice the one that is stored.
        for (const auto& v : ValoresAlGrabar(modulo_, entradaPrivada()))
            d.setValue(v.first, v.second);
    };
    // Two checks guard the deletion: first the document tables of this module for the row's kind,
    // then the general verification, which receives the same refusal text.
    t->beforeDelete = [this](db::TableDataset& d) {
        if (!filaDelModulo(d.position())) throw db::Abort();
        const QString codigo = d.str("tdo_codigo");
        const MensajesMovimientos m = MensajesMovimientosModulo(modulo_);
        if (TipoTieneDocumentos(d.connection(), gs_cia_codigo, codigo,
                                TablasDocumentosModulo(modulo_, d.str("tdo_tipo"))))
            throw Rechazo(m.borrar);
        VerificarBorradoTipoDocumento(d.connection(), gs_cia_codigo, codigo, m.borrar);
    };
    ProtegerCodigoTipo(t);
}

void TFDefDocumentosModulo::construir(const QList<CasillaTipoDocumento>& casillasTipo)
{
    pcDocumentos = new QTabWidget(this);
    pcDocumentos->setObjectName("pcDocumentos");
    pcDocumentos->addTab(crearTabDocumentos(casillasTipo), "Documentos");
    pcDocumentos->addTab(crearTabSecuencias(), "Secuencia de Documentos por Localidad");
    pcDocumentos->addTab(crearTabParametros(binder(tblParametros)), "Parámetros");
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged.
    connect(pcDocumentos, &QTabWidget::currentChanged, this,
            [this](int tab) { pcDocumentosChange(tab); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(pcDocumentos);
    resize(760, 600);

    // A new type shows the controls even when the module had none to show.
    connect(tbl_tipos_documentos, &db::TableDataset::stateChanged, this, [this] {
        if (tbl_tipos_documentos->isEditing()) pnlTipo->setVisible(true);
    });
    // A type that leaves the module's kinds once posted leaves the list.
    connect(
        tbl_tipos_documentos, &db::TableDataset::stateChanged, this,
        [this] {
            // The queued connection delays this until the posting code has returned, so the cursor
            // is not moved in the middle of a post. The state is read when the call arrives, and a
            // new edit begun by then is left alone.
            if (tbl_tipos_documentos->state() == db::TableDataset::State::Browse)
                acomodarAlModulo();
        },
        Qt::QueuedConnection);
}

QWidget* TFDefDocumentosModulo::crearTabDocumentos(const QList<CasillaTipoDocumento>& casillasTipo)
{
    auto* tab = new QWidget;
    auto* lt = new QVBoxLayout(tab);
    pnlTipo = new QWidget(tab);
    pnlTipo->setObjectName("pnlTipo");
    lt->addWidget(pnlTipo);

    ui::Fields f(pnlTipo);
    ui::FieldBinder* b = binder(tbl_tipos_documentos);
    dbedittdo_codigo = f.edit("Código", "dbedittdo_codigo", {.upper = true, .width = 60});
    b->edit(dbedittdo_codigo, "tdo_codigo");
    ui::onExit(dbedittdo_codigo, [this] { dbedittdo_codigoExit(); });
    btnBuscaDocumento = f.button("Busca Documento", "btnBuscaDocumento");
    connect(btnBuscaDocumento, &QPushButton::clicked, this, [this] { btnBuscaDocumentoClick(); });
    edittdo_codigo = f.beside("edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    edittdo_codigo->hide();
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });

    dbedittdo_descripcion = f.edit("Descripción", "dbedittdo_descripcion");
    b->edit(dbedittdo_descripcion, "tdo_descripcion");

    f.label("Tipo");
    cbTipo = new QComboBox(pnlTipo);
    cbTipo->setObjectName("cbTipo");
    // Entries are added in the order of EntradasSelector. cbTipoSeleccion uses the combo index
    // directly in that list, so sorting or filtering the combo would select the wrong kind.
    for (const EntradaTipoDocumento& e : EntradasSelector(modulo_)) cbTipo->addItem(e.texto);
    cbTipo->setCurrentIndex(-1);
    f.add(cbTipo, 2);
    // The activated signal fires for the user's choices and not for setCurrentIndex, so displaying
    // a type in mostrarTipo does not put the row into edit mode.
    connect(cbTipo, &QComboBox::activated, this, [this](int i) { cbTipoSeleccion(i); });
    ui::onExit(cbTipo, [this] { cbTipoExit(); });

    auto* grupo = new QGroupBox(pnlTipo);
    auto* g = new QGridLayout(grupo);
    for (int i = 0; i < casillasTipo.size(); ++i) {
        const CasillaTipoDocumento& c = casillasTipo[i];
        auto* chk = new QCheckBox(c.titulo, grupo);
        chk->setObjectName("chk" + c.columna);
        b->check(chk, c.columna, c.marcado, c.desmarcado);
        // Three boxes per row: the eighth, i = 7, goes to row 2, column 1, counting from 0.
        g->addWidget(chk, i / 3, i % 3);
        casillas << chk;
    }
    f.wide(grupo);

    editcat_codigo = f.edit("Cuenta Contable", "editcat_codigo", {.lookup = true, .width = 110});
    b->edit(editcat_codigo, "cat_codigo");
    editcat_descripcion = f.beside("editcat_descripcion", {.readOnly = true, .width = 260});
    ui::onExit(editcat_codigo, [this] { editcat_codigoExit(); });
    editncf_codigo = f.edit("NCF", "editncf_codigo", {.lookup = true, .upper = true, .width = 110});
    b->edit(editncf_codigo, "ncf_codigo");
    cbtdo_formato_impresion =
        f.combo("Tamaño", "cbtdo_formato_impresion",
                {"C- Página Completa", "M- Media Página", "P- Punto de Venta"}, 1);
    b->combo(cbtdo_formato_impresion, "tdo_formato_impresion");

    controlesModulo(f, b);

    memotdo_msg_pie_pagina = f.memo("MSG Pie Página", "memotdo_msg_pie_pagina");
    b->memo(memotdo_msg_pie_pagina, "tdo_msg_pie_pagina");
    f.stretch();
    return tab;
}

// Default for modules that need just the comment field. An override replaces it entirely, so a
// module that still wants the comment must add that control itself.
void TFDefDocumentosModulo::controlesModulo(ui::Fields& f, ui::FieldBinder* b)
{
    auto* comentario = f.edit("Comentario", "edittdo_comentario");
    b->edit(comentario, "tdo_comentario");
}

QWidget* TFDefDocumentosModulo::crearTabSecuencias()
{
    auto* tab = new QWidget;
    auto* l = new QVBoxLayout(tab);
    auto* arriba = new QWidget(tab);
    ui::Fields f(arriba);
    edittdo_codigo_secuencia = f.edit("Código", "edittdo_codigo_secuencia", {.width = 60});
    // Computed from the types row, not from the counters dataset, so the code is shown even when
    // the type has no counter rows.
    binder(tbl_tipos_documentos)->computed(edittdo_codigo_secuencia, [](db::TableDataset& d) {
        return d.str("tdo_codigo");
    });
    ControlesALaIzquierda(f);
    l->addWidget(arriba);
    dbgSecuencias = addGrid(tblsecuencia_documentos_loc, "dbgSecuencias", ColumnasSecuenciasTipo());
    l->addWidget(dbgSecuencias, 1);
    return tab;
}

// ---- The module's list ----

bool TFDefDocumentosModulo::filaDelModulo(int fila) const
{
    db::TableDataset* t = tbl_tipos_documentos;
    if (fila < 0 || fila >= t->count()) return false;
    // The record in hand stays until it is posted, whatever its kind.
    if (fila == t->position() && t->isEditing()) return true;
    // Reads the row by index without moving the cursor, which lets searches test many rows without
    // firing afterScroll. A column the dataset lacks is passed on as a null value.
    return TipoEnModulo(modulo_, LeerClaseTipo([&](const QString& c) {
                            return t->hasColumn(c) ? t->valueAt(fila, c) : QVariant();
                        }));
}

// The types table holds every type of the company; the screen shows only its module's, so a
// move that lands on another module's type goes on to the nearest one of this module in the
// same direction (or back, when there is none further).
void TFDefDocumentosModulo::acomodarAlModulo()
{
    db::TableDataset* t = tbl_tipos_documentos;
    if (!t->isOpen()) return;
    const int pos = t->position();
    if (pos >= 0 && filaDelModulo(pos)) {
        // Remembers the last row of this module, against which the next move's direction is
        // judged.
        ultimaFila_ = pos;
        mostrarTipo(true);
        return;
    }
    if (pos < 0) {
        mostrarTipo(false);
        return;
    }
    // Walks from desde in steps of paso, 1 or -1, and returns the first row of this module, or -1
    // when it runs off either end.
    auto buscar = [&](int desde, int paso) {
        for (int i = desde; i >= 0 && i < t->count(); i += paso)
            if (filaDelModulo(i)) return i;
        return -1;
    };
    // Suppose rows 2 and 7 of 10 belong to this module. Moving from 2 to 3 counts as forward, so
    // the search starts at 4 and reaches 7; moving from 7 to 6 searches back from 5 and reaches 2.
    // Moving from 7 to 8 finds nothing at 9, so the second search goes back to 7. The initial
    // ultimaFila_ of -1 makes the first search go forward.
    const bool adelante = pos >= ultimaFila_;
    int destino = adelante ? buscar(pos + 1, 1) : buscar(pos - 1, -1);
    if (destino < 0) destino = adelante ? buscar(pos - 1, -1) : buscar(pos + 1, 1);
    if (destino < 0) {
        mostrarTipo(false);
        return;
    }
    // The move comes back here through afterScroll, this time on a row of the module, so the first
    // branch displays it and the recursion ends.
    ui::guarded([&] { t->moveTo(destino); });
}

ClaseTipoDocumento TFDefDocumentosModulo::claseActual() const
{
    db::TableDataset* t = tbl_tipos_documentos;
    return LeerClaseTipo([t](const QString& c) { return t->value(c); });
}

EntradaTipoDocumento TFDefDocumentosModulo::entradaPrivada() const
{
    // The values are matched by position, so their order must follow that of EntradaTipoDocumento.
    return {cbTipo->currentText(), tdo_tipo, tdo_debito_credito, tdo_entrada_salida,
            tdo_afecta_cxc};
}

// Reloads the private kind from the row, so posting an edit that never touched the selector hands
// the row's own kind to ValoresAlGrabar. The module's hook runs last, once the shared controls are
// up to date.
void TFDefDocumentosModulo::mostrarTipo(bool hay)
{
    pnlTipo->setVisible(hay);
    if (!hay) return;
    const ClaseTipoDocumento clase = claseActual();
    tdo_tipo = clase.tdo_tipo;
    tdo_debito_credito = clase.tdo_debito_credito;
    tdo_entrada_salida = clase.tdo_entrada_salida;
    tdo_afecta_cxc = clase.tdo_afecta_cxc;
    // During an insert the selector is left as it is; setting it from the row's initial values
    // could preselect a kind the user never chose.
    if (tbl_tipos_documentos->state() != db::TableDataset::State::Insert) {
        const int entrada = EntradaDeTipo(modulo_, clase);
        if (entrada >= 0) cbTipo->setCurrentIndex(entrada);
    }
    MostrarNombreCuenta(tbl_tipos_documentos->str("cat_codigo"), editcat_descripcion);
    tipoMostrado();
}

// ---- Handlers ----

void TFDefDocumentosModulo::cbTipoSeleccion(int indice)
{
    const QList<EntradaTipoDocumento>& entradas = EntradasSelector(modulo_);
    if (indice < 0 || indice >= entradas.size()) return;
    const EntradaTipoDocumento& e = entradas[indice];
    tdo_tipo = e.tdo_tipo;
    tdo_debito_credito = e.tdo_debito_credito;
    tdo_entrada_salida = e.tdo_entrada_salida;
    tdo_afecta_cxc = e.tdo_afecta_cxc;
    db::TableDataset* t = tbl_tipos_documentos;
    if (!t->isOpen() || t->position() < 0) return;
    // Choosing what the row already holds changes nothing; anything else is a change to post.
    ui::guarded([&] {
        // Calling edit runs beforeEdit, which may warn or refuse. A refusal throws out of this
        // block, so entradaElegida does not run on a row that is not being edited.
        if (!t->isEditing() && EntradaCambiaTipo(modulo_, e, claseActual())) t->edit();
        if (t->isEditing()) entradaElegida(e);
    });
}

void TFDefDocumentosModulo::entradaElegida(const EntradaTipoDocumento&) {}

void TFDefDocumentosModulo::cbTipoExit()
{
    // Opening the list moves the focus into it: that is still choosing, not leaving.
    QWidget* foco = QApplication::focusWidget();
    // The drop-down list is a window of its own, so both its visibility and the focus inside it
    // are tested before the exit is treated as real.
    const QWidget* lista = cbTipo->view() ? cbTipo->view()->window() : nullptr;
    if ((lista && lista->isVisible()) ||
        (foco && lista && (foco == lista || lista->isAncestorOf(foco))))
        return;
    if (cbTipo->currentIndex() < 0) {
        ui::informar("Seleccion no valida.");
        cbTipo->setFocus();
        return;
    }
    // Applies the current entry again. If the row already holds that kind, EntradaCambiaTipo keeps
    // it from entering edit mode, so merely tabbing past the selector changes nothing.
    cbTipoSeleccion(cbTipo->currentIndex());
}

// Reports a duplicate as soon as the code is typed, before the rest of the form is filled in.
// Existing rows are skipped because they would match themselves, and an empty code passes here.
void TFDefDocumentosModulo::dbedittdo_codigoExit()
{
    db::TableDataset* t = tbl_tipos_documentos;
    if (t->state() != db::TableDataset::State::Insert) return;
    const QString codigo = dbedittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    if (ExisteTipoDocumento(t->connection(), gs_cia_codigo, codigo)) {
        ui::informar(MensajeCodigoTipoExiste());
        dbedittdo_codigo->setFocus();
        throw db::Abort();
    }
}

// Starts each search with an empty box; leaving it empty makes edittdo_codigoExit hide it again,
// which is how a search is cancelled.
void TFDefDocumentosModulo::btnBuscaDocumentoClick()
{
    edittdo_codigo->clear();
    edittdo_codigo->show();
    edittdo_codigo->setFocus();
}

void TFDefDocumentosModulo::edittdo_codigoExit()
{
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) {
        edittdo_codigo->hide();
        return;
    }
    db::TableDataset* t = tbl_tipos_documentos;
    for (int i = 0; i < t->count(); ++i) {
        // The row must also belong to this module. A code that exists under another module is
        // reported as not found, since moving there would only send acomodarAlModulo on to a
        // different row.
        if (t->valueAt(i, "tdo_codigo").toString().trimmed() == codigo && filaDelModulo(i)) {
            t->moveTo(i);
            // The box closes if the cursor really reached the row; when the move did not take
            // place it stays open with the code in it.
            if (t->position() == i) edittdo_codigo->hide();
            return;
        }
    }
    // The text is placed in the global before the form opens, so it is already there when the form
    // starts.
    gs_mensaje = "El tipo de documento '" + codigo + "'" + " no fue encontrado." +
                 " Asegúrese de que digitó correctamente la información e inténtelo de nuevo.";
    AbrirFormularioMDI("Tfmensage");
    edittdo_codigo->setFocus();
}

void TFDefDocumentosModulo::editcat_codigoExit()
{
    // Uses the typed text, whereas mostrarTipo looks up the account stored in the row.
    MostrarNombreCuenta(editcat_codigo->text(), editcat_descripcion);
}

// Keeps the form's active dataset in step with the visible tab. The default branch covers the
// first tab and any index without a dataset of its own.
void TFDefDocumentosModulo::pcDocumentosChange(int tab)
{
    switch (tab) {
        case kTabDocModSecuencias:
            setActiveDataset(tblsecuencia_documentos_loc);
            break;
        case kTabDocModParametros:
            setActiveDataset(tblParametros);
            break;
        default:
            setActiveDataset(tbl_tipos_documentos);
            break;
    }
}
