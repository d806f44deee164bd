/*
 * Gives the article screens a common record-handling core: one dataset holds the article in hand,
 * and field exits, lookups and dataset signals all work on it. A derived screen calls
 * usarArticulos before crearCodigo, since the latter registers an updater on the dataset, and
 * builds its fields before that dataset starts signalling. A code typed, searched for or handed
 * over in gs_art_codigo goes through existeArticulo and abrirArticulo, which the screen supplies;
 * articuloMostrado refreshes the display. The flag mostrando_ marks text written by the program,
 * so that the code field does not take it for a request.
 */
#include "inventory/screens/formaarticulo.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/screens/ufoto.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

TFormaArticulo::TFormaArticulo(const QString& nombreForma, const QString& titulo, QWidget* parent)
    : TFormaMaestra(nombreForma, titulo, parent)
{
    modo_ = ModoSecuenciaArticulos(Conexion());
    connect(this, &ui::ChildWindow::activated, this, [this] { activar(); });
    connect(this, &ui::ChildWindow::closing, this, [] {
        gs_art_codigo.clear();
        gs_lin_codigo.clear();
        gs_mar_codigo.clear();
    });
}

TFormaArticulo::~TFormaArticulo()
{
    disconnectHandlers();
}

void TFormaArticulo::usarArticulos(db::TableDataset* articulos)
{
    qryArticulos = articulos;
    // The code a new article showed before its save: the counter may give it another one.
    db::chain(qryArticulos->beforePost, [this](db::TableDataset& d) {
        // Filled for an insert alone; saving an edit leaves it empty, and afterPost reads empty as
        // no renumbering to announce.
        codigoAntesDeGrabar_ = d.state() == db::TableDataset::State::Insert
                                   ? d.str("art_codigo").trimmed()
                                   : QString();
    });
    // A saved new article stays the one in hand.
    db::chain(qryArticulos->afterPost, [this](db::TableDataset& d) {
        d.setFilter("art_codigo", d.str("art_codigo"));
        const QString grabado = d.str("art_codigo").trimmed();
        // Copied and cleared before anything is announced, so the next save cannot compare against
        // it. With 000120 shown and 000121 saved, the two differ and the message is queued; equal
        // codes say nothing.
        const QString antes = codigoAntesDeGrabar_;
        codigoAntesDeGrabar_.clear();
        // Said once the save is committed, never while its transaction waits on the user.
        if (!antes.isEmpty() && grabado != antes)
            QMetaObject::invokeMethod(
                this,
                [this, grabado, antes] {
                    // The queued call runs later from the event loop: if the user has begun
                    // editing or moved to another article by then, the message is dropped.
                    if (!qryArticulos->isEditing() &&
                        qryArticulos->str("art_codigo").trimmed() == grabado)
                        ui::informar(kCodigoArticuloRenumerado.arg(grabado, antes));
                },
                Qt::QueuedConnection);
    });
    connect(qryArticulos, &db::TableDataset::currentChanged, this, [this] { articuloMostrado(); });
    connect(qryArticulos, &db::TableDataset::reset, this, [this] { articuloMostrado(); });
    connect(qryArticulos, &db::TableDataset::rowChanged, this, [this] { articuloMostrado(); });
    connect(qryArticulos, &db::TableDataset::stateChanged, this, [this] {
        // The code of the record in hand is typed only for a new article with manual numbering;
        // while browsing the field finds another article instead.
        editart_codigo->setReadOnly(qryArticulos->isEditing() && !codigoEditable());
        // A new record is shown first and focused afterwards. In mode "A" the code field has just
        // become read-only, so typing starts at the description; otherwise it starts at the code.
        if (qryArticulos->state() == db::TableDataset::State::Insert) {
            articuloMostrado();
            (modo_ == "A" ? editart_descripcion : editart_codigo)->setFocus();
        }
    });
}

void TFormaArticulo::crearBuscar(QHBoxLayout* fila)
{
    btnBuscar = new QPushButton("Buscar Artículos.", fila->parentWidget());
    btnBuscar->setObjectName("btnBuscar");
    editBuscar = new QLineEdit(fila->parentWidget());
    editBuscar->setObjectName("editart_codigo_buscar");
    ui::setTag(editBuscar, ui::kTagConsulta);
    editBuscar->setProperty(kPropiedadCampoDatos, "ART_CODIGO");
    ui::setUpperCase(editBuscar);
    editBuscar->setMaxLength(20);
    editBuscar->hide();
    fila->addWidget(btnBuscar);
    fila->addWidget(editBuscar);
    connect(btnBuscar, &QPushButton::clicked, this, [this] { mostrarBuscar(); });
    ui::onExit(editBuscar, [this] { editBuscarExit(); });
}

void TFormaArticulo::mostrarBuscar()
{
    editBuscar->clear();
    editBuscar->show();
    editBuscar->setFocus();
}

void TFormaArticulo::crearCodigo(ui::Fields& f, ui::FieldBinder* b)
{
    // Not bound like the other fields: the code of a saved article never changes from here.
    editart_codigo = f.edit("Código", "editart_codigo", {.lookup = true, .upper = true,
                                                          .width = 160});
    editart_codigo->setMaxLength(20);
    ui::onExit(editart_codigo, [this] { editart_codigoExit(); });
    // F5 on the code of the article in hand looks up through the search edit, as "Buscar
    // Artículos." does; the code of a new article is looked up in place.
    EstablecerConsultaPropia(editart_codigo, [this] {
        if (!editBuscar || (qryArticulos && qryArticulos->isEditing())) return false;
        mostrarBuscar();
        ConsultarControlActivo(editBuscar);
        return true;
    });
    // A code written in by the lookup key opens that article at once; one typed waits for the
    // field to be left.
    connect(editart_codigo, &QLineEdit::textChanged, this, [this](const QString& texto) {
        // setText leaves isModified false while typing sets it, which is how a code written by the
        // lookup is told from one typed. Text put there by mostrarComun or buscar is skipped
        // through mostrando_.
        if (mostrando_ || codigoEditable() || editart_codigo->isModified()) return;
        if (qryArticulos->isEditing()) return;
        const QString codigo = texto.trimmed();
        // Deferred to the event loop so the article is not switched from inside textChanged, while
        // the writer of the text is still at work. The code is captured by value, as the field may
        // change before then.
        QTimer::singleShot(0, this, [this, codigo] {
            ui::guarded([&] {
                if (codigo.isEmpty() || !existeArticulo(codigo) || !abrirArticulo(codigo))
                    articuloMostrado();
            });
        });
    });
    // With automatic numbering or a saved article the text does not reach the dataset this way, so
    // a search typed while browsing cannot rename the record.
    qryArticulos->addUpdater([this] {
        if (codigoEditable()) qryArticulos->setValue("art_codigo", editart_codigo->text().trimmed());
    });
    editart_descripcion = f.edit("Descripción", "editart_descripcion", {.upper = true});
    b->edit(editart_descripcion, "art_descripcion");
}

void TFormaArticulo::crearCodigoBarra(ui::Fields& f, ui::FieldBinder* b)
{
    editart_codigo_barra = f.edit("Código Barra", "editart_codigo_barra", {.width = 160});
    b->edit(editart_codigo_barra, "art_codigo_barra");
    ui::onExit(editart_codigo_barra, [this] { editart_codigo_barraExit(); });
}

void TFormaArticulo::crearUnidad(ui::Fields& f, ui::FieldBinder* b)
{
    unidad = new ui::CodigoDescripcion(
        f, "Unidad Medida", "unm_codigo", [](const QString& c) { return BuscarUnidadMedida(c); },
        {.noEncontrado = kErrorBusqueda});
    b->edit(unidad->codigo(), "unm_codigo");
}

void TFormaArticulo::crearClasificacion(ui::Fields& f, ui::FieldBinder* b)
{
    const ui::CodigoDescripcionOpciones error{.noEncontrado = kErrorBusqueda};
    linea = new ui::CodigoDescripcion(
        f, "Línea", "lin_codigo", [](const QString& c) { return BuscarLinea(c); }, error);
    b->edit(linea->codigo(), "lin_codigo");
    connect(linea, &ui::CodigoDescripcion::encontrado, this,
            [this] { gs_lin_codigo = linea->texto(); });
    // The line is read when the lookup runs, not when it is built, so a sub-line is sought under
    // the line now in the field; modelo depends on marca the same way.
    sublinea = new ui::CodigoDescripcion(
        f, "Sub Línea", "sbl_codigo",
        [this](const QString& c) { return BuscarSubLinea(linea->texto(), c); }, error);
    b->edit(sublinea->codigo(), "sbl_codigo");
    connect(sublinea, &ui::CodigoDescripcion::encontrado, this, [this] { subLineaEncontrada(); });
    marca = new ui::CodigoDescripcion(
        f, "Marca", "mar_codigo", [](const QString& c) { return BuscarMarca(c); }, error);
    b->edit(marca->codigo(), "mar_codigo");
    connect(marca, &ui::CodigoDescripcion::encontrado, this,
            [this] { gs_mar_codigo = marca->texto(); });
    modelo = new ui::CodigoDescripcion(
        f, "Modelo", "mod_codigo",
        [this](const QString& c) { return BuscarModelo(marca->texto(), c); }, error);
    b->edit(modelo->codigo(), "mod_codigo");
}

void TFormaArticulo::crearMedidas(ui::Fields& f, ui::FieldBinder* b)
{
    for (const auto& [titulo, columna] : QList<QPair<QString, QString>>{
             {"Largo", "art_largo"}, {"Ancho", "art_ancho"}, {"Alto", "art_alto"}}) {
        QLineEdit* e = f.edit(titulo, "edit" + columna, {.width = 110, .right = true});
        b->edit(e, columna);
        // Overwritten on each pass, so it ends up holding "Alto", the last entry; the exit handler
        // below depends on that order.
        editart_alto = e;
    }
    ui::onExit(editart_alto, [this] { editart_altoExit(); });
    b->edit(f.edit("Factor", "editart_factor_dimension",
                   {.readOnly = true, .width = 110, .right = true}),
            "art_factor_dimension");
}

void TFormaArticulo::crearFoto(ui::Fields& f)
{
    f.label("Foto");
    imgFoto = new TImagen(f.owner());
    imgFoto->setObjectName("imgFoto");
    imgFoto->setFixedSize(200, 160);
    f.add(imgFoto);
    connect(imgFoto, &TImagen::dobleClick, this, [this] { imgFotoDblClick(); });
}

bool TFormaArticulo::hayArticulo() const
{
    return qryArticulos->isOpen() && qryArticulos->position() >= 0;
}

// True just for an unsaved new article outside mode "A"; an existing article is not renamed from
// here, and in mode "A" the number is not the user's to type.
bool TFormaArticulo::codigoEditable() const
{
    return qryArticulos->state() == db::TableDataset::State::Insert && modo_ != "A";
}

void TFormaArticulo::mostrarComun()
{
    const bool hay = hayArticulo();
    const db::Row fila = hay ? qryArticulos->record() : db::Row();
    {
        const QScopedValueRollback<bool> marcaMostrando(mostrando_, true);
        // A new record counts even if hayArticulo is false, so its code is still taken from the
        // dataset; with neither, the field is blanked.
        editart_codigo->setText(hay || qryArticulos->isEditing()
                                    ? qryArticulos->str("art_codigo").trimmed()
                                    : QString());
    }
    const DescripcionesArticulo d = LeerDescripciones(Conexion(), fila);
    unidad->mostrar(d.unidad);
    linea->mostrar(d.linea);
    sublinea->mostrar(d.sublinea);
    marca->mostrar(d.marca);
    modelo->mostrar(d.modelo);
    if (hay && !fila.str("art_ruta_foto").trimmed().isEmpty())
        imgFoto->cargar(fila.str("art_ruta_foto").trimmed());
    else
        imgFoto->limpiar();
}

void TFormaArticulo::activar()
{
    modo_ = ModoSecuenciaArticulos(Conexion());
    if (gs_art_codigo.trimmed().isEmpty()) return;
    // Taken and cleared before opening, so the same request is not served again at the next
    // activation. It then passes through the search edit's exit, giving an unknown code the same
    // search as a typed one.
    const QString codigo = gs_art_codigo;
    gs_art_codigo.clear();
    editBuscar->setText(codigo);
    ui::guarded([this] { editBuscarExit(); });
}

void TFormaArticulo::buscar(const QString& codigo, QLineEdit* destino)
{
    if (existeArticulo(codigo)) {
        abrirArticulo(codigo);
        return;
    }
    // Not found: the article search opens with the text typed; its choice is opened.
    QString elegido;
    {
        // While the search runs, the clear and the code it writes must not act as user input:
        // without the flag, textChanged on editart_codigo would open the choice a second time.
        const QScopedValueRollback<bool> marcaMostrando(mostrando_, true);
        gs_texto_buscar = codigo;
        go_control_activo = destino;
        destino->clear();
        AbrirConsultaPorCampo("ART_CODIGO");
        elegido = destino->text().trimmed();
    }
    // Cancelling the search leaves destino empty; redisplaying then restores the code of the
    // article in hand.
    if (elegido.isEmpty() || !abrirArticulo(elegido)) articuloMostrado();
}

void TFormaArticulo::editBuscarExit()
{
    const QString codigo = editBuscar->text().trimmed().toUpper();
    // Hiding it moves the focus out of it again: emptied first, that exit does nothing.
    editBuscar->clear();
    editBuscar->hide();
    if (codigo.isEmpty()) return;
    buscar(codigo, editBuscar);
}

void TFormaArticulo::editart_codigoExit()
{
    if (mostrando_) return;
    const QString codigo = editart_codigo->text().trimmed().toUpper();
    if (codigoEditable()) {
        if (codigo.isEmpty()) return;
        // A code already taken opens that article instead of a second one.
        if (existeArticulo(codigo)) {
            // The pending insert is abandoned first, so abrirArticulo does not start from a record
            // still being edited.
            qryArticulos->cancel();
            abrirArticulo(codigo);
            return;
        }
        qryArticulos->setValue("art_codigo", codigo);
        editart_descripcion->setFocus();
        return;
    }
    // Passing through the field untouched is no search; in a record being edited the code is
    // read-only anyway.
    if (qryArticulos->isEditing() || !editart_codigo->isModified()) return;
    // Reset before searching, because the search can move the focus and fire this exit again with
    // the same text.
    editart_codigo->setModified(false);
    if (codigo.isEmpty()) {
        articuloMostrado();
        return;
    }
    buscar(codigo, editart_codigo);
}

void TFormaArticulo::editart_codigo_barraExit()
{
    if (!qryArticulos->isEditing()) return;
    try {
        ValidarCodigoBarra(Conexion(), editart_codigo_barra->text(), qryArticulos->str("art_codigo"));
    } catch (const db::Error&) {
        // Focus returns to the rejected code; the exception goes on, so the caller still learns of
        // the failure.
        editart_codigo_barra->setFocus();
        throw;
    }
}

void TFormaArticulo::editart_altoExit()
{
    if (!qryArticulos->isEditing()) return;
    // A plain product: 2 by 3 by 4 gives 24, and any dimension at 0 gives 0.
    qryArticulos->setValue("art_factor_dimension", qryArticulos->dbl("art_largo") *
                                                       qryArticulos->dbl("art_ancho") *
                                                       qryArticulos->dbl("art_alto"));
}

void TFormaArticulo::imgFotoDblClick()
{
    if (!hayArticulo()) return;
    ui::guarded([this] {
        const QString actual = qryArticulos->str("art_ruta_foto").trimmed();
        TFoto foto(this);
        foto.ShowImage(actual, true);
        // Cancelling, or accepting the same file, stops here so the article is not put into
        // editing for nothing.
        if (foto.exec() != QDialog::Accepted || foto.archivo() == actual) return;
        // Choosing a picture starts editing the article (the edit right applies).
        qryArticulos->setValue("art_ruta_foto", foto.archivo());
        // Loaded after setValue, so a refused edit leaves the former picture on show.
        imgFoto->cargar(foto.archivo());
    });
}
