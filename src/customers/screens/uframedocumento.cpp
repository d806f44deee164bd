/*
 * Lists the documents attached to one record, previews pictures, and adds or changes documents in
 * a separate documents database. The record is named by the fields that clave() gathers, so they
 * must be set before OpenDocumento, which prepares the table and loads the list. modo_ moves from
 * Consulta to Nuevo or Editar in empezar and back in terminar. listando_ marks changes made to the
 * table by the code itself, so that they are not taken for typing.
 */
#include "customers/screens/uframedocumento.h"

#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "core/screens/ufoto.h"
#include "platform/db/connection.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// Used both when there is no data module and when the documents table cannot be prepared.
const QString kSinBaseDocumentos =
    QStringLiteral("No se puede conectar con la base de datos de documentos.");

}  // namespace

// elegirArchivo is a replaceable function, so the file can come from something other than the
// dialog. Guardar starts disabled and is enabled by empezar.
Tframedocumentos::Tframedocumentos(QWidget* parent) : QWidget(parent)
{
    setObjectName("framedocumentos");
    elegirArchivo = [this] { return QFileDialog::getOpenFileName(this, "Documento"); };

    auto* arriba = new QHBoxLayout;
    auto* titulo = new QLabel("Documento", this);
    titulo->setStyleSheet("font-weight: bold");
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    arriba->addWidget(titulo, 1);
    arriba->addWidget(btnClose);

    dbgDocumentos = new QTableWidget(0, 2, this);
    dbgDocumentos->setObjectName("dbgDocumentos");
    dbgDocumentos->setHorizontalHeaderLabels({"Documento", "Referencia"});
    dbgDocumentos->horizontalHeader()->setStretchLastSection(true);
    dbgDocumentos->setColumnWidth(0, 200);
    dbgDocumentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDocumentos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDocumentos->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    // itemChanged also fires when code sets a cell, which is why referenciaCambiada checks
    // listando_ first.
    connect(dbgDocumentos, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { ui::guarded([&] { referenciaCambiada(item); }); });

    btnNuevo = new QPushButton("Nuevo", this);
    btnNuevo->setObjectName("btnNuevo");
    btnGuardar = new QPushButton("Guardar", this);
    btnGuardar->setObjectName("btnGuardar");
    btnGuardar->setEnabled(false);
    btnEditar = new QPushButton("Editar", this);
    btnEditar->setObjectName("btnEditar");
    btnVer = new QPushButton("Ver", this);
    btnVer->setObjectName("btnVer");
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {btnNuevo, btnGuardar, btnEditar, btnVer}) botones->addWidget(b);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(dbgDocumentos, 1);
    izquierda->addLayout(botones);
    imgDocumento = new TImagen(this);
    imgDocumento->setObjectName("imgDocumento");
    imgDocumento->setMinimumSize(240, 200);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda, 2);
    cuerpo->addWidget(imgDocumento, 3);

    auto* l = new QVBoxLayout(this);
    l->addLayout(arriba);
    l->addLayout(cuerpo, 1);

    connect(btnNuevo, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnNuevoClick(); }); });
    connect(btnEditar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnEditarClick(); }); });
    connect(btnGuardar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnGuardarClick(); }); });
    connect(btnVer, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnVerClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(imgDocumento, &TImagen::dobleClick, this,
            [this] { ui::guarded([this] { imgDocumentoDblClick(); }); });
}

// A connection set in conexion_ takes precedence over the one from the data module. With neither,
// it throws db::Error, the type OpenDocumento catches.
db::Connection& Tframedocumentos::conexion()
{
    if (conexion_) return *conexion_;
    if (!fdatamodulo) throw db::Error(kSinBaseDocumentos);
    return fdatamodulo->dbDocumentos();
}

// Built anew on each call, so a change to the fields counts from the next query on. The number
// arrives as text: " 125 " gives 125, and text that is not a number gives 0.
ClaveArchivos Tframedocumentos::clave() const
{
    return {aCompania, aLocalidad, aTipo, aNumero.trimmed().toLongLong()};
}

// conexion() is called inside the try so that a missing data module and a failing table end in the
// same message. Any edit in progress is dropped before the new list is loaded.
void Tframedocumentos::OpenDocumento()
{
    try {
        AsegurarTablaDocumentos(conexion());
    } catch (const db::Error& e) {
        qWarning() << "documentos:" << e.text();
        ui::mostrarError(kSinBaseDocumentos);
        // The user has already been told, so this carries no text and serves to stop the caller.
        throw Rechazo(QString());
    }
    terminar();
    listar();
}

// Keeps table row i equal to filas_[i], which the other methods rely on to find the stored
// document. The name cell is not editable; the reference is.
void Tframedocumentos::listar()
{
    // Inserting items fires itemChanged; without this mark, loading the list would start an edit.
    // The old value comes back on leaving, even by an exception.
    const QScopedValueRollback<bool> marca(listando_, true);
    filas_ = ListarDocumentos(conexion(), clave());
    dbgDocumentos->setRowCount(0);
    for (const db::Row& r : filas_) {
        const int n = dbgDocumentos->rowCount();
        dbgDocumentos->insertRow(n);
        auto* nombre = new QTableWidgetItem(r.str("nombre_archivo"));
        nombre->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        dbgDocumentos->setItem(n, 0, nombre);
        dbgDocumentos->setItem(n, 1, new QTableWidgetItem(r.str("comentario")));
    }
    if (!filas_.isEmpty()) dbgDocumentos->selectRow(0);
}

void Tframedocumentos::referenciaCambiada(QTableWidgetItem* item)
{
    // Typing a reference on a stored row starts editing it, as "Editar" does.
    if (listando_ || editando() || !item || item->column() != 1 || item->row() >= filas_.size())
        return;
    const QString texto = item->text();
    // Made the current row first, because empezar takes its row from filaActual.
    dbgDocumentos->selectRow(item->row());
    empezar(Modo::Editar);
    // empezar has lowered its own mark by now, so it is raised again while the typed reference is
    // put back.
    const QScopedValueRollback<bool> marca(listando_, true);
    item->setText(texto);
}

// Gives the current row if it is a stored one, otherwise the first, or -1 with no documents. A row
// being added is not in filas_: with 3 stored documents it is row 3, and this returns 0.
int Tframedocumentos::filaActual() const
{
    const int f = dbgDocumentos->currentRow();
    return f >= 0 && f < filas_.size() ? f : (filas_.isEmpty() ? -1 : 0);
}

// Enters editing, asks for the file and prepares the row. If the choice is cancelled, ruta_ is
// empty and the name cell is left alone, but editing goes on. For a new document the row is added
// at the end of the table without an entry in filas_.
void Tframedocumentos::empezar(Modo m)
{
    modo_ = m;
    btnNuevo->setEnabled(false);
    btnVer->setEnabled(false);
    btnEditar->setText("Cancelar");
    btnGuardar->setEnabled(true);
    ruta_ = elegirArchivo ? elegirArchivo() : QString();
    int fila = filaActual();
    const QScopedValueRollback<bool> marca(listando_, true);
    if (m == Modo::Nuevo) {
        fila = dbgDocumentos->rowCount();
        dbgDocumentos->insertRow(fila);
        dbgDocumentos->setItem(fila, 0, new QTableWidgetItem);
        dbgDocumentos->setItem(fila, 1, new QTableWidgetItem);
    }
    if (fila >= 0) {
        dbgDocumentos->selectRow(fila);
        if (!ruta_.isEmpty()) dbgDocumentos->item(fila, 0)->setText(NombreDocumento(ruta_));
        // Only the reference is typed.
        dbgDocumentos->item(fila, 0)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        dbgDocumentos->item(fila, 1)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled |
                                               Qt::ItemIsEditable);
    }
    // Pictures are previewed as chosen; the test is on the extension as typed.
    const QString ext = ExtensionDocumento(ruta_);
    if (ext == ".jpg" || ext == ".png" || ext == ".bmp") imgDocumento->cargar(ruta_);
}

// Resets the mode, the chosen path and the buttons, but not the table; OpenDocumento,
// btnEditarClick and btnGuardarClick call listar() afterwards to bring back the stored rows.
void Tframedocumentos::terminar()
{
    modo_ = Modo::Consulta;
    ruta_.clear();
    btnEditar->setText("Editar");
    btnNuevo->setEnabled(true);
    btnEditar->setEnabled(true);
    btnVer->setEnabled(true);
    btnGuardar->setEnabled(false);
}

void Tframedocumentos::btnNuevoClick()
{
    if (editando()) return;
    empezar(Modo::Nuevo);
}

// The same button cancels during editing, when empezar has renamed it. With no documents there is
// nothing to edit and the click is ignored.
void Tframedocumentos::btnEditarClick()
{
    if (editando()) {
        // Nothing was written while the row was entered.
        terminar();
        listar();
        return;
    }
    if (filaActual() < 0) return;
    empezar(Modo::Editar);
}

void Tframedocumentos::btnGuardarClick()
{
    if (!editando()) return;
    // Taken before the current item is cleared, since filaActual would then fall back to row 0. A
    // new document is the last row, which filaActual cannot return.
    const int fila = modo_ == Modo::Nuevo ? dbgDocumentos->rowCount() - 1 : filaActual();
    dbgDocumentos->setCurrentItem(nullptr);  // ends the typing of the reference
    const QString comentario = fila >= 0 && dbgDocumentos->item(fila, 1)
                                   ? dbgDocumentos->item(fila, 1)->text()
                                   : QString();
    if (modo_ == Modo::Nuevo)
        AgregarDocumento(conexion(), clave(), ruta_, comentario, gs_usr_codigo);
    else
        ModificarDocumento(conexion(), clave(), filas_.value(fila).str("nombre_archivo"), ruta_,
                           comentario);
    terminar();
    listar();
}

// A picture is shown in the panel unless abrirExterno is set; everything else goes to an outside
// program. Nothing is opened during editing or with an empty list.
void Tframedocumentos::MostrarDocumento(bool abrirExterno)
{
    const int fila = filaActual();
    if (editando() || fila < 0) return;
    const db::Row& r = filas_[fila];
    const QString ext = r.str("extension").trimmed();
    const bool imagen = EsImagenDocumento(ext);
    const bool externo = !imagen || abrirExterno;
    // A stored file is never run: only documents and pictures leave the database.
    if (externo && !SePuedeAbrirDocumento(ext)) throw Rechazo(kDocumentoNoAbrible);
    const QString ruta = CopiaPrivadaDocumento(
        r.str("nombre_archivo"), LeerDocumento(conexion(), clave(), r.str("nombre_archivo")));
    if (externo)
        AbrirArchivoConPrograma(ruta);
    else
        imgDocumento->cargar(ruta);
}

// Closing hides the panel without destroying it, so it can be opened again. An edit in progress is
// dropped without saving, and the picture is cleared so that it does not reappear.
void Tframedocumentos::btnCloseClick()
{
    if (editando()) terminar();
    hide();
    imgDocumento->limpiar();
}
