/*
 * Runs one dispatch stage for a delivery note: loads the lines that still lack the stage, shows
 * them, and stamps the stage on the note in one transaction. The same class serves three stages,
 * and the stage given to the constructor picks the texts, the fields created and the filter of the
 * note list. A note number comes in by typing, from the note list or from the global
 * gi_numero_doc, and all three ways end in btnBuscarClick. That method sets numero_, which is
 * above 0 only while an accepted note is loaded, and btnEtapaClick does nothing without it. After
 * a stamp the stage button stays disabled until btnLimpiarClick.
 */
#include "invoicing/screens/uetapasconduces.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/screens/uframeconduces.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

namespace {

// Wording of one stage. The first two are window titles, retiros for a company of type FERRETERIA
// and conduces for the others; desea and seguro are the two confirmation questions, asked in that
// order.
struct TextosEtapa {
    const char* conduces;
    const char* retiros;
    const char* boton;
    const char* desea;
    const char* seguro;
};

// Rows are picked by the numeric value of the stage minus one, with no range check. The enum must
// therefore run from 1 in the order initiation, sending, delivery: value 2 reads row 1, the
// sending texts. A new stage needs its row here at the matching place.
const TextosEtapa& textos(EtapaConduce e)
{
    static const TextosEtapa t[] = {
        {"Inicialización de Conduces", "Inicialización de Retiros", "Iniciar",
         "Desea inicializar este documento?", "Está seguro(a) de Inicializar Este Documento?"},
        {"Envío de Conduces", "Envío de Retiros", "Enviar", "Desea Enviar este documento?",
         "Está seguro(a) de Enviar Este Documento?"},
        {"Entrega de Conduces", "Entrega de Retiros", "Entregar", "Desea Entregar este documento?",
         "Está seguro(a) de Entregar Este Documento?"},
    };
    return t[static_cast<int>(e) - 1];
}

// The company type is compared without outer blanks and in upper case, so " Ferreteria" counts
// too.
bool esFerreteriaEtapas()
{
    return gs_cia_tipo_empresa.trimmed().toUpper() == "FERRETERIA";
}

// Fills a combo with the current company's rows, ordered by name, and leaves nothing selected, so
// a transport or driver is present only if the user or the loaded note sets it.
void llenarLista(ui::CodeCombo* combo, const QString& tabla, const QString& codigo,
                 const QString& nombre)
{
    // Table and columns are the screen's own, never typed.
    db::Query q(fdatamodulo->principal());
    // Identifiers can't be bound as parameters, so they are joined into the text; the company code
    // is a value and is bound.
    q.sql("select " + codigo + ", " + nombre + " from " + tabla + " where cia_codigo = :cia")
        .sql(" order by " + nombre)
        .bind("cia", gs_cia_codigo)
        .open();
    for (const db::Row& r : q.rows()) combo->addEntry(r.str(codigo).trimmed(), r.str(nombre));
    combo->setCurrentIndex(-1);
}

}  // namespace

// Builds the fields in the order they are shown. Those that belong to another stage are never
// created and keep their null pointers, so shared methods must test them before use.
TFEtapaConduce::TFEtapaConduce(EtapaConduce etapa, QWidget* parent)
    : ui::ChildWindow(etapa == EtapaConduce::Iniciado  ? "FInicializaciondeconduces"
                      : etapa == EtapaConduce::Enviado ? "FEnviodeconduces"
                                                       : "FEntregadeconduces",
                      parent),
      etapa_(etapa)
{
    const TextosEtapa& t = textos(etapa);
    const bool entrega = etapa == EtapaConduce::Entregado;
    setWindowTitle(esFerreteriaEtapas() ? t.retiros : t.conduces);
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editConduce =
        f.edit(esFerreteriaEtapas() ? "Número Retiro" : "Número Conduce", "editConduce", {.width = 100});
    SpeedButton1 = new QPushButton("...", datos);
    SpeedButton1->setObjectName("SpeedButton1");
    f.add(SpeedButton1);
    edittdo_codigo = f.edit("Tipo de Factura", "edittdo_codigo", {.readOnly = true, .width = 60});
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true});
    editfac_numero = f.edit("Número Factura", "editfac_numero", {.readOnly = true, .width = 100});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.readOnly = true, .width = 100});
    editcliente = f.beside("editcliente", {.readOnly = true});
    editalm_codigo = f.edit("Almacén", "editalm_codigo", {.readOnly = true, .width = 60});
    editalmacen = f.beside("editalmacen", {.readOnly = true});
    cbmtr_codigo = f.combo("Ficha", "cbmtr_codigo", {});
    cbcho_codigo = f.combo("Chofer", "cbcho_codigo", {});
    // Delivery records who received the goods, where and when; the other two stages take a free
    // comment instead.
    if (entrega) {
        editentregadoa = f.edit("Entegado a", "editentregadoa");
        Editdireccion = f.edit("Entegado en", "Editdireccion");
        editfechaentrega = f.date("Fecha de Entrega", "editfechaentrega", {.width = 100});
        Edithoraentrega = f.edit("Hora de Entrega", "Edithoraentrega", {.width = 100});
    } else {
        mmocomentario = f.memo("Comentario", "mmocomentario", 50);
    }

    sgTransacciones = new ui::StringGrid(this);
    sgTransacciones->setObjectName("sgTransacciones");
    sgTransacciones->setColumnCount(kColumnas);
    sgTransacciones->setRowCount(1);
    sgTransacciones->setCaptions(
        {"S", "Almacén", "Codigo", "Descripción", "Referencia", "Serie", "Cantidad"});
    // One width for each visible column, 0 to kCantidad (6). The array has to grow with that
    // range, or the loop reads past its end.
    const int anchos[] = {20, 60, 100, 260, 100, 110, 80};
    for (int i = 0; i <= kCantidad; ++i) sgTransacciones->setColWidth(i, anchos[i]);
    // Only the reference column is left open to editing; btnEtapaClick doesn't read the grid, so
    // what is typed there isn't part of the stamp.
    for (int i = 0; i < kColumnas; ++i)
        if (i != kReferencia) sgTransacciones->setReadOnlyColumn(i);
    sgTransacciones->setRightAligned(kCantidad);
    // Columns 7 to 10 are hidden. Of these, btnBuscarClick fills kItem (9) with the line number of
    // the note.
    for (int i = kCantidad + 1; i < kColumnas; ++i) sgTransacciones->setColumnHidden(i, true);

    btnEtapa = new QPushButton(t.boton, this);
    btnEtapa->setObjectName("btnEtapa");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btnEtapa);
    botones->addWidget(btnLimpiar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addWidget(sgTransacciones, 1);
    todo->addLayout(botones);
    resize(760, 520);

    // The note list lies over the screen while the user picks a note; it offers only the notes
    // this stage still has to stamp.
    Frameconduces = new TFrameconduces(this);
    Frameconduces->move(2, 2);
    Frameconduces->hide();
    TFramefiltroconduce* k = Frameconduces->filtro;
    // The filter follows the stage: the initiation screen lists notes not initiated, the sending
    // screen those not sent, the delivery screen those not delivered.
    k->fijarEstado(etapa == EtapaConduce::Iniciado  ? FiltroListaConduces::NoIniciados
                   : etapa == EtapaConduce::Enviado ? FiltroListaConduces::NoEnviados
                                                    : FiltroListaConduces::NoEntregados);
    // The list's own send and deliver buttons are hidden, since here the list serves only to
    // choose a note.
    k->btnEnviar->hide();
    k->btnEntregar->hide();
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(k->btnAceptar, &QPushButton::clicked, this, [this] { cerrarBusqueda(true); });
    connect(k->btnCerrar, &QPushButton::clicked, this, [this] { cerrarBusqueda(false); });

    ui::onExit(editConduce, [this] { editConduceExit(); });
    connect(btnEtapa, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnEtapaClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    // A failure while reading the lists is handled inside guarded, separately for this step, after
    // all widgets and connections exist.
    ui::guarded([this] {
        llenarLista(cbmtr_codigo, "medios_transporte", "mtr_codigo", "mtr_descripcion");
        llenarLista(cbcho_codigo, "choferes", "cho_codigo", "cho_nombres");
    });
}

// Runs before the base destructors and the removal of the child widgets, while the members that
// the connected lambdas reach through this still exist.
TFEtapaConduce::~TFEtapaConduce()
{
    disconnectHandlers();
}

// Remembers the window size for cerrarBusqueda, widens the window and lays the note list over it.
// From 760 x 520 the window becomes 855 x 520 and the list 851 x 516, which with its origin at 2,2
// leaves a margin of 2 pixels on each side.
void TFEtapaConduce::SpeedButton1Click()
{
    aWidth = width();
    aHeigth = height();
    resize(855, height());
    Frameconduces->resize(width() - 4, height() - 4);
    Frameconduces->show();
    Frameconduces->raise();
}

void TFEtapaConduce::cerrarBusqueda(bool elegir)
{
    // Cancelling gives 0, the same as having no usable note, so both cases end at the check below
    // after the window is restored.
    const qint64 numero = elegir ? Frameconduces->conduceActual() : 0;
    Frameconduces->hide();
    // aWidth is 0 until the list has been opened once, so no size is restored that was never
    // saved.
    if (aWidth > 0) resize(aWidth, aHeigth);
    if (numero <= 0) return;
    editConduce->setText(QString::number(numero));
    ui::guarded([this] { btnBuscarClick(); });
}

// Loads a note number left in the global gi_numero_doc by another screen.
void TFEtapaConduce::FormActivate()
{
    // Sending and delivery take the note the inquiry handed over; initiation takes none.
    if (etapa_ == EtapaConduce::Iniciado || gi_numero_doc <= 0) return;
    editConduce->setText(QString::number(gi_numero_doc));
    // Cleared before the search, so that a later activation doesn't load the same note again, even
    // when the search refuses it.
    gi_numero_doc = 0;
    btnBuscarClick();
}

// A blank number is let through without a search; otherwise leaving an untouched field would be
// refused as a note without records.
void TFEtapaConduce::editConduceExit()
{
    if (editConduce->text().trimmed().isEmpty()) return;
    btnBuscarClick();
}

// Loads the note typed in editConduce. The grid is emptied first, so a refused number doesn't
// leave the lines of the previous note in it. Refusals are thrown as Rechazo, and both of them put
// numero_ back to 0 beforehand.
void TFEtapaConduce::btnBuscarClick()
{
    sgTransacciones->reset(0);
    sgTransacciones->setRowCount(1);
    numero_ = static_cast<qint64>(ConvertirTextoANumero(editConduce->text()));
    const QList<db::Row> lineas = LineasConduceSinEtapa(fdatamodulo->principal(), numero_, etapa_);
    // No lines means that the query found nothing left for this stage under that number.
    if (lineas.isEmpty()) {
        numero_ = 0;
        throw Rechazo(kConducesSinRegistros);
    }
    // The header data is repeated on the lines, so the first one is enough to fill the fields.
    const db::Row& p = lineas.first();
    edittdo_codigo->setText(p.str("tdo_codigo_factura").trimmed());
    editfac_numero->setText(QString::number(p.integer("fac_numero")));
    editclt_codigo->setText(p.str("clt_codigo").trimmed());
    editcliente->setText(p.str("nombre_cliente").trimmed());
    editalm_codigo->setText(p.str("alm_codigo").trimmed());
    editalmacen->setText(p.str("alm_descripcion").trimmed());
    cbmtr_codigo->setCode(p.str("mtr_codigo").trimmed());
    cbcho_codigo->setCode(p.str("cho_codigo").trimmed());
    // Proposes the note's address as the place of delivery; the field exists only on the delivery
    // screen.
    if (Editdireccion) Editdireccion->setText(p.str("con_direccion").trimmed());
    sgTransacciones->setRowCount(static_cast<int>(std::max<qsizetype>(1, lineas.size())));
    int fila = 0;
    for (const db::Row& r : lineas) {
        sgTransacciones->setCells(kAlmacen, fila, r.str("alm_codigo").trimmed());
        sgTransacciones->setCells(kCodigo, fila, r.str("art_codigo").trimmed());
        sgTransacciones->setCells(kDescripcion, fila, r.str("art_descripcion"));
        sgTransacciones->setCells(kReferencia, fila, r.str("art_referencia"));
        sgTransacciones->setCells(kSerie, fila, r.str("art_serie"));
        sgTransacciones->setCells(kCantidad, fila, num::formatearCantidad(r.dbl("con_cantidad")));
        sgTransacciones->setCells(kItem, fila, QString::number(r.integer("con_item")));
        ++fila;
    }
    // Only an invoice type, tdo_tipo "FT", is accepted. The check comes after the fields are
    // filled because the lookup reads the type code from edittdo_codigo. On refusal the fields
    // remain filled, but with numero_ at 0 the stage button has no effect.
    db::Row tipo;
    edittdo_descripcion->setText(BuscarTipoDocumentoEdit(edittdo_codigo, &tipo));
    if (tipo.isEmpty() || tipo.str("tdo_tipo").trimmed().toUpper() != "FT") {
        numero_ = 0;
        throw Rechazo(kNoEsFactura);
    }
}

// Stamps the loaded note. It uses numero_, the number that was searched, and not the text now in
// the field.
void TFEtapaConduce::btnEtapaClick()
{
    if (numero_ <= 0 || edittdo_codigo->text().trimmed().isEmpty() ||
        editfac_numero->text().trimmed().isEmpty())
        return;
    const bool entrega = etapa_ == EtapaConduce::Entregado;
    if (entrega) {
        // On delivery all five fields are required. The first blank one in this order gets the
        // focus and the method ends without a message.
        for (QLineEdit* e : {editConduce, static_cast<QLineEdit*>(editfechaentrega),
                             Edithoraentrega, Editdireccion, editentregadoa}) {
            if (e->text().trimmed().isEmpty()) {
                e->setFocus();
                return;
            }
        }
    }
    const TextosEtapa& t = textos(etapa_);
    if (!ui::confirmarDosVeces(t.desea, t.seguro, true, ui::kConfirmacionEnfatica)) return;

    SelloConduce s;
    s.numero = numero_;
    s.etapa = etapa_;
    s.usuario = gs_usr_codigo;
    // The stamp carries the clock of the workstation, not that of the database server.
    s.ahora = QDateTime::currentDateTime();
    s.mtr = cbmtr_codigo->code();
    s.cho = cbcho_codigo->code();
    if (mmocomentario) s.comentario = mmocomentario->toPlainText();
    db::Connection& c = fdatamodulo->principal();
    try {
        // The commit is the last step of the block, so an exception from a check or from the
        // stamping leaves before it is reached.
        db::Transaction tr(c);
        if (entrega) {
            s.fechaEntrega = editfechaentrega->date();
            // The earlier check only proves that the date has text; this one refuses text that
            // doesn't form a date.
            if (!s.fechaEntrega.isValid())
                throw Rechazo("La fecha de entrega no es válida: " + editfechaentrega->text());
            s.horaEntrega = Edithoraentrega->text().trimmed();
            s.direccion = Editdireccion->text().trimmed();
            s.entregadoA = editentregadoa->text().trimmed();
        }
        SellarEtapaConduce(c, s);
        tr.commit();
    } catch (const db::Error& e) {
        qWarning("etapa de conduce: %s", qPrintable(e.text()));
        // Only errors of kind Message show their text to the user. For other kinds the sentence
        // ends after the colon and the detail goes to the log alone.
        const QString texto = e.kind() == db::Error::Kind::Message ? e.text() : QString();
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + texto);
        return;
    }
    // Shows the number that was really stamped, then blocks the button so that a second click
    // can't repeat the stage.
    editConduce->setText(QString::number(numero_));
    btnEtapa->setEnabled(false);
    ui::informar("Proceso Terminado Satisfactoriamente.!");
}

// Prepares the screen for another note: resetting numero_ drops the loaded one, and the stage
// button, disabled by a successful stamp, is enabled again.
void TFEtapaConduce::btnLimpiarClick()
{
    LimpiarControles(this);
    sgTransacciones->reset(0);
    sgTransacciones->setRowCount(1);
    numero_ = 0;
    if (mmocomentario) mmocomentario->clear();
    btnEtapa->setEnabled(true);
    editConduce->setFocus();
}
