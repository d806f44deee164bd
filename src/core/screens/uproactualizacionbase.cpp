/*
 * Runs the posting and the rejecting of documents marked in a list screen. A double click or the
 * select-all box writes the mark in column 0, and both actions read the document type and number
 * of the marked rows from columns 1 and 2. The database work is left to virtual methods of the
 * derived screen; the code here asks, walks the rows, shows progress, words the outcome and takes
 * finished rows out of the list. FormActivate has to accept the screen before its buttons are of
 * use, and it decides by gs_forma_activa, which is shared with other screens.
 */
#include "core/screens/uproactualizacionbase.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/context/errores.h"
#include "core/menu/formularios.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "core/screens/umensage.h"
#include "core/screens/ventanas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

namespace {

// Marks are compared with this exact text, so an empty cell and a cell holding a space both count
// as unmarked.
const QString kMarca = QStringLiteral("#");

}  // namespace

TFproActualizacionBase::TFproActualizacionBase(const QString& nombreForma, const QString& titulo,
                                               const QString& nombreRegistro, QWidget* parent)
    : TFListaDocumentosBase(nombreForma, titulo, parent),
      nombreRegistro_(nombreRegistro),
      // The opener names the new screen active right after creating it; what was active
      // before is what the first activation must judge.
      formaAlCrear_(gs_forma_activa)
{
    QWidget* lista = sgTransacciones->parentWidget();
    mmConcepto = new QPlainTextEdit(lista);
    mmConcepto->setObjectName("mmConcepto");
    mmConcepto->setReadOnly(true);
    mmConcepto->setMaximumHeight(60);
    btnActualizar = new QPushButton("Actualizar", lista);
    btnActualizar->setObjectName("btnActualizar");
    btnRechazar = new QPushButton("Rechazar", lista);
    btnRechazar->setObjectName("btnRechazar");
    cbSeleccionar = new QCheckBox("Seleccionar Todo", lista);
    cbSeleccionar->setObjectName("cbSeleccionar");
    pbProgreso = new QProgressBar(lista);
    pbProgreso->setObjectName("pbProgreso");
    // Shown only during a run over two or more documents.
    pbProgreso->hide();
    auto* botones = new QHBoxLayout;
    botones->addWidget(cbSeleccionar);
    botones->addWidget(pbProgreso, 1);
    botones->addStretch();
    botones->addWidget(btnActualizar);
    botones->addWidget(btnRechazar);
    pieLista()->addWidget(mmConcepto);
    pieLista()->addLayout(botones);

    connect(sgTransacciones, &QTableWidget::cellClicked, this, [this] { sgTransaccionesClick(); });
    connect(cbSeleccionar, &QCheckBox::clicked, this, [this] { cbSeleccionarClick(); });
    connect(btnActualizar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnActualizarClick(); }); });
    connect(btnRechazar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnRechazarClick(); }); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    connect(this, &ui::ChildWindow::closing, this, [this] {
        // Only a screen that holds the registration clears it; one that was refused must leave the
        // name of the screen that stopped it in place.
        if (registrada_) gs_forma_activa.clear();
        registrada_ = false;
    });
}

TFproActualizacionBase::~TFproActualizacionBase()
{
    disconnectHandlers();
}

void TFproActualizacionBase::habilitar(bool on)
{
    for (QPushButton* b : {btnBuscar, btnActualizar, btnRechazar})
        if (b) b->setEnabled(on);
}

// Decides on each activation whether the screen may work. The first one judges the name saved at
// construction and, as registrada_ is still false then, leaves the answer to RechazoFormaActiva.
// Later ones skip that call when the screen still holds its registration or no other screen is
// open. For example, a screen refused because X is open stores X in detenidaPor_; once X is
// closed, the next activation finds nothing in the way, registers the screen and turns the buttons
// on again.
void TFproActualizacionBase::FormActivate()
{
    const bool primera = primeraActivacion_;
    const QString activa = primera ? formaAlCrear_ : gs_forma_activa;
    primeraActivacion_ = false;
    // Its own registration (or the name the opener gave it) does not keep the screen out.
    const bool suNombre = activa.compare(nombreRegistro_, Qt::CaseInsensitive) == 0 ||
                          activa.compare(objectName(), Qt::CaseInsensitive) == 0;
    // Coming back to it, only another screen still open keeps it out: once the screen that
    // stopped it is closed, it works without being opened again.
    const bool otraAbierta = (!suNombre && OtraVentanaAbierta(activa, this)) ||
                             OtraVentanaAbierta(detenidaPor_, this);
    const bool propia = (registrada_ && suNombre) || (!primera && !otraAbierta);
    const QString rechazo = propia ? QString() : RechazoFormaActiva(activa, TituloVentanaAbierta(activa));
    if (!rechazo.isEmpty()) {
        // The stored name is not cleared later: each activation asks anew whether that screen is
        // open, so an old name does no more than fail that test.
        if (!suNombre) detenidaPor_ = activa;
        registrada_ = false;
        habilitar(false);
        ui::advertir(rechazo);
        return;
    }
    gs_forma_activa = nombreRegistro_;
    registrada_ = true;
    habilitar(true);
}

void TFproActualizacionBase::trasBuscar()
{
    // setChecked does not emit clicked, so unticking the box here does not run cbSeleccionarClick
    // over the new rows.
    cbSeleccionar->setChecked(false);
    mmConcepto->clear();
}

void TFproActualizacionBase::sgTransaccionesDblClick()
{
    const int fila = sgTransacciones->row();
    if (fila < 0) return;
    // A space left by the select-all box is not the mark, so repeated double clicks take such a
    // cell from space to mark, then to empty, then to mark again.
    sgTransacciones->setCells(0, fila, sgTransacciones->cells(0, fila) == kMarca ? QString() : kMarca);
}

void TFproActualizacionBase::sgTransaccionesClick()
{
    const int fila = sgTransacciones->row();
    if (fila < 0) return;
    mmConcepto->setPlainText(sgTransacciones->cells(columnaConcepto(), fila));
}

void TFproActualizacionBase::cbSeleccionarClick()
{
    const QString marca = cbSeleccionar->isChecked() ? kMarca : QStringLiteral(" ");
    // A row with nothing in column 1 has no document type to work with, so it gets no mark.
    for (int f = 0; f < sgTransacciones->rowCount(); ++f)
        if (!sgTransacciones->cells(1, f).isEmpty()) sgTransacciones->setCells(0, f, marca);
}

// Returns the rows from the bottom up, so a caller can remove them in that order without shifting
// the ones still to come: marks on rows 1, 3 and 4 give 4, 3, 1.
QList<int> TFproActualizacionBase::filasMarcadas() const
{
    QList<int> filas;
    for (int f = sgTransacciones->rowCount() - 1; f >= 0; --f)
        if (sgTransacciones->cells(0, f) == kMarca) filas << f;
    return filas;
}

QString TFproActualizacionBase::verificarActualizacion()
{
    // Only a blank cost method refuses, and only on screens that leave verificarMetodoCosto on; an
    // empty return means go ahead.
    if (verificarMetodoCosto && gs_costo_utilizado.trimmed().isEmpty())
        return QStringLiteral("No se han definido los parámetros.");
    return {};
}

bool TFproActualizacionBase::confirmarActualizacion()
{
    if (ui::confirmarDosVeces(textosActualizacion.desea, textosActualizacion.seguro, false,
                              tituloPreguntas, true))
        return true;
    ui::informar(textosActualizacion.alNegar);
    return false;
}

void TFproActualizacionBase::mostrarEnVentanaMensaje(const QString& texto, bool aviso)
{
    // The window is opened by name and takes no text argument, so the text is stored in the global
    // first.
    gs_mensaje = texto;
    if (!AbrirFormularioMDI("Tfmensage")) {
        ui::informar(texto);
        return;
    }
    if (fmensage) fmensage->mostrarComoAviso(aviso);
    // The message window is no process: this screen stays the one registered.
    if (registrada_) gs_forma_activa = nombreRegistro_;
}

void TFproActualizacionBase::btnActualizarClick()
{
    actualizarMarcadas(true);
}

void TFproActualizacionBase::actualizarMarcadas(bool preguntar)
{
    const QString rechazo = verificarActualizacion();
    if (!rechazo.isEmpty()) {
        ui::informar(rechazo);
        return;
    }
    if (preguntar && !confirmarActualizacion()) return;

    QList<int> filas = filasMarcadas();  // last row first
    if (!deUltimaAPrimera) std::reverse(filas.begin(), filas.end());
    pbProgreso->setRange(0, static_cast<int>(filas.size()));
    pbProgreso->setValue(0);
    pbProgreso->setVisible(filas.size() > 1);
    habilitar(false);
    QString articulo;
    QString documento;
    QString tipo;
    QString numero;
    int hechos = 0;
    QList<int> hechas;  // rows done, removed at the end of an all-or-nothing run
    try {
        if (todoONada) iniciarActualizacion();
        // For marks on rows 2, 5 and 7 walked downwards with removal, hechos is 0, 1 and 2, so the
        // rows used are 2, 4 and 5.
        for (int marcada : filas) {
            // Rows above keep their index when the walk goes upwards; going downwards each row
            // done and removed moves the next ones up by one.
            const int fila = deUltimaAPrimera || todoONada ? marcada : marcada - hechos;
            const QString tdo = sgTransacciones->cells(1, fila);
            const qint64 tri = sgTransacciones->cells(2, fila).toLongLong();
            // Declared outside the try and set before the call, so that the failure message can
            // name the document in hand.
            tipo = tdo;
            numero = QString::number(tri);
            documento = tdo + "-" + numero;
            actualizarDocumento(tdo, tri, &articulo);
            // Done here or elsewhere meanwhile: either way it is no longer pending.
            if (todoONada)
                hechas << fila;
            else
                EliminarFilaGrid(sgTransacciones, fila, false);
            pbProgreso->setValue(++hechos);
            // Lets the bar repaint inside the loop. User input waits until later, so no click can
            // change the grid while its row numbers are in use.
            if (pbProgreso->isVisible())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (todoONada) {
            terminarActualizacion(true);
            // From the last row up, so each removal keeps the indexes of the rest.
            std::sort(hechas.begin(), hechas.end(), std::greater<int>());
            for (int fila : hechas) EliminarFilaGrid(sgTransacciones, fila, false);
        }
    } catch (const db::Error& e) {
        // This also runs when iniciarActualizacion or terminarActualizacion(true) is what threw,
        // so an override has to accept false without a completed start.
        if (todoONada) terminarActualizacion(false);
        habilitar(true);
        pbProgreso->hide();
        // The wording is chosen in order: fallo if it is set, then canceladoDocumento, then the
        // general text in cancelado.
        if (!textosActualizacion.fallo.isEmpty()) {
            mostrarEnVentanaMensaje(textosActualizacion.fallo.arg(documento));
            ui::mostrarError(e.text());
            return;
        }
        // A refusal with a message of its own shows it first.
        const bool propio = dynamic_cast<const RechazoProceso*>(&e) != nullptr;
        // This text is then left out of the error box below, so it is not shown twice.
        if (propio) ui::informar(e.text());
        if (!textosActualizacion.canceladoDocumento.isEmpty()) {
            // Both values go in with one arg call, so a percent sequence inside the type would not
            // be taken for a place marker.
            const QString titulo = textosActualizacion.canceladoDocumento.arg(tipo, numero);
            const QString motivo = propio ? QString() : e.text();
            if (!textosActualizacion.motivoAparte) {
                ui::mostrarError(titulo + motivo);
            } else {
                ui::mostrarError(titulo);
                if (!motivo.isEmpty()) ui::mostrarError(motivo);
            }
            return;
        }
        ui::mostrarError(textosActualizacion.cancelado + (propio ? QString() : e.text()) +
                         (textosActualizacion.conArticulo ? " : Arts, " + articulo : QString()));
        trasActualizacion();
        return;
    }
    habilitar(true);
    pbProgreso->hide();
    if (textosActualizacion.enVentanaMensaje)
        mostrarEnVentanaMensaje(textosActualizacion.terminado, true);
    else
        ui::informar(textosActualizacion.terminado);
    trasActualizacion();
}

// Types and numbers are copied out of the grid first, and rows are removed only after
// rechazarDocumentos has returned. On a db::Error the list and its marks stay as they were.
void TFproActualizacionBase::btnRechazarClick()
{
    const QString rechazo = verificarRechazo();
    if (!rechazo.isEmpty()) {
        ui::informar(rechazo);
        return;
    }
    if (!ui::confirmarDosVeces(textosRechazo.desea, textosRechazo.seguro, false, tituloPreguntas)) {
        ui::informar(textosRechazo.alNegar);
        return;
    }
    const QList<int> filas = filasMarcadas();  // last row first, so removing keeps the others
    QList<QPair<QString, qint64>> documentos;
    for (int fila : filas)
        documentos << QPair<QString, qint64>{sgTransacciones->cells(1, fila),
                                             sgTransacciones->cells(2, fila).toLongLong()};
    try {
        // The derived screen is not called with an empty list.
        if (!documentos.isEmpty()) rechazarDocumentos(documentos);
    } catch (const db::Error& e) {
        ui::mostrarError(textosRechazo.cancelado + e.text());
        return;
    }
    for (int fila : filas) EliminarFilaGrid(sgTransacciones, fila, renumerarAlRechazar);
    ui::informar(textosRechazo.terminado);
}
