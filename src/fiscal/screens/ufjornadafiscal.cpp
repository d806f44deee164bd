/*
 * Runs the fiscal printer's day reports, audit dumps and transaction dumps, and also starts the
 * monthly sales book and the renumbering of duplicated NCFs. The constructor builds one tab per
 * task, then FormCreate picks the STAR or the Epson control and opens its port, which stays open
 * until the window closes. The handlers turn the state of the widgets into commands, and the dumps
 * all pass through enviar, which takes Epson only. Positions in the radio groups and combo boxes
 * are handed on as numbers, so the order of their items is part of the logic.
 */
#include "fiscal/screens/ufjornadafiscal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/puertopvta.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/devices/fiscal/vmax.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// A radio group: the items in order, the button ids their indexes.
QButtonGroup* grupoOpciones(ui::Fields& f, const QString& nombre, const QString& titulo,
                            const QStringList& items, int marcado)
{
    // The box and the button group share one object name, so a search by name must also give the
    // type; the radio buttons add their index, as in "rginicio1".
    auto* caja = new QGroupBox(titulo, f.owner());
    caja->setObjectName(nombre);
    auto* v = new QVBoxLayout(caja);
    auto* g = new QButtonGroup(caja);
    g->setObjectName(nombre);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items.at(i), caja);
        r->setObjectName(nombre + QString::number(i));
        v->addWidget(r);
        // The explicit id makes checkedId() return the item's index; left to itself, Qt would hand
        // out negative ids.
        g->addButton(r, i);
    }
    // marcado must be a valid index, as button() gives null for an unknown id. With one button
    // checked from the start and the group exclusive, checkedId() always has an answer.
    g->button(marcado)->setChecked(true);
    f.wide(caja);
    return g;
}

// Tabs appear in the order of these calls, not in that of their names: ts4 comes before ts3.
QWidget* pagina(QTabWidget* tabs, const QString& nombre, const QString& titulo)
{
    auto* w = new QWidget(tabs);
    w->setObjectName(nombre);
    tabs->addTab(w, titulo);
    return w;
}

// Shared by the audit and the transaction tab. The index chosen goes into the command, so the
// order of the items must stay as it is.
const QStringList kTipos{"Informe por rango de fecha", "Informe por mes", "Informe por dia"};

// Relabels the range edits of a dump tab: Z numbers, or dates with the type list usable.
void rotularRango(bool porCierres, QLabel* inicio, QLabel* fin, QComboBox* tipo)
{
    // The same two edits serve both kinds of range, so only their labels change and text already
    // typed stays. The type list has a use for dates only and is disabled for Z numbers.
    inicio->setText(porCierres ? "Desde No. Z" : "Fecha Inicio:");
    fin->setText(porCierres ? "Hasta No. Z:" : "Fecha Fin:");
    tipo->setEnabled(!porCierres);
}

}  // namespace

Tfjornadafiscal::Tfjornadafiscal(QWidget* parent)
    : ui::ChildWindow("fjornadafiscal", parent),
      libro_(std::make_unique<LibroMensualNoDisponible>())
{
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    {
        ui::Fields f(pagina(tabs, "ts1", "Jornada Fiscal"));
        // btnimprimirClick casts the checked index straight to ReporteJornada, so these items must
        // keep the order of that enumeration.
        rgjornadafiscal =
            grupoOpciones(f, "rgjornadafiscal", QString(),
                          {"Cierre Z", "Informe de Cajero", "Informe X", "Jornada Fiscal",
                           "Informacion de Itbis", "Informacion de Pagos", "Informacion Historica"},
                          0);
        // Starts on index 1, "Desde el ultimo cierre"; btnimprimirClick passes on whether that
        // index is the one checked.
        rginicio = grupoOpciones(f, "rginicio", "Inicio",
                                 {"Desde el inicio de la jornada", "Desde el ultimo cierre"}, 1);
        cbimprimir = f.check("Imprimir", "cbimprimir");
        cbimprimir->setChecked(true);
        cbdetalle = f.check("Detalle", "cbdetalle");
        btnimprimir = f.button("Aceptar", "btnimprimir");
        f.stretch();
    }
    // Builds the start and end rows of a dump tab and hands the widgets back through the pointers.
    // The suffix keeps the object names of the two tabs apart: "trs" gives "lbliniciotrs" and
    // "editiniciotrs", an empty one "lblinicio" and "editinicio".
    auto rango = [](ui::Fields& f, const QString& sufijo, QLabel** li, QLineEdit** ei, QLabel** lf,
                    QLineEdit** ef) {
        const auto fila = [&f](const QString& titulo, const QString& nombre, QLabel** l,
                               QLineEdit** e) {
            *l = f.label(titulo);
            (*l)->setObjectName("lbl" + nombre);
            *e = new QLineEdit(f.owner());
            (*e)->setObjectName("edit" + nombre);
            f.add(*e);
        };
        fila("Fecha Inicio:", "inicio" + sufijo, li, ei);
        fila("Fecha Fin:", "fin" + sufijo, lf, ef);
    };
    {
        ui::Fields f(pagina(tabs, "ts2", "Auditoria"));
        // Index 0 is the range of dates and index 1 the range of Z closings; the handlers test for
        // 1. The labels built below are those of dates, to agree with the 0 checked here.
        rgauditoria =
            grupoOpciones(f, "rgauditoria", QString(),
                          {"Cierre Z por Rango de fechas", "Cierre Z por Rango de Cierres Z"}, 0);
        cboxtipo = new QComboBox(f.owner());
        cboxtipo->setObjectName("cboxtipo");
        cboxtipo->addItems(kTipos);
        f.label("Tipo");
        f.add(cboxtipo);
        rango(f, QString(), &lblinicio, &editinicio, &lblfin, &editfin);
        cbimprimirauditoria = f.check("Imprimir", "cbimprimirauditoria");
        cbimprimirauditoria->setChecked(true);
        cbdetalleauditoria = f.check("Detalle", "cbdetalleauditoria");
        btnimprimirauditoria = f.button("Aceptar", "btnimprimirauditoria");
        btncontinuar = f.button("Continuar", "btncontinuar");
        btncancelar = f.button("Cancelar", "btncancelar");
        f.stretch();
    }
    {
        ui::Fields f(pagina(tabs, "ts4", "Transacciones"));
        rgtransacciones =
            grupoOpciones(f, "rgtransacciones", QString(),
                          {"Trs por Rango de fechas", "Trs por Rango de Cierres Z"}, 0);
        cboxtipotrs = new QComboBox(f.owner());
        cboxtipotrs->setObjectName("cboxtipotrs");
        cboxtipotrs->addItems(kTipos);
        f.label("Tipo");
        f.add(cboxtipotrs);
        rango(f, "trs", &lbliniciotrs, &editiniciotrs, &lblfintrs, &editfintrs);
        cbimprimirtrs = f.check("Imprimir", "cbimprimirtrs");
        cbimprimirtrs->setChecked(true);
        btnimprimirtrs = f.button("Aceptar", "btnimprimirtrs");
        btncontinuartrs = f.button("Continuar", "btncontinuartrs");
        btncancelartrs = f.button("Cancelar", "btncancelartrs");
        f.stretch();
    }
    {
        ui::Fields f(pagina(tabs, "ts3", "Libros de Ventas"));
        editfechainicio = f.edit("Fecha Inicio", "editfechainicio");
        editfechafin = f.edit("Fecha Fin", "editfechafin");
        editnombrearchivo = f.edit("Nombre del archivo", "editnombrearchivo");
        editextension = f.edit("Extension", "editextension");
        btn1 = f.button("Libro Mensual", "btn1");
        f.stretch();
    }
    {
        ui::Fields f(pagina(tabs, "tab1", "Actualiza NCF"));
        editloc_codigo =
            f.edit("Localidad", "editloc_codigo", {.lookup = true, .upper = true, .width = 80});
        editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 260});
        // The name is cleared before the search, so a blank code does not keep showing the
        // location found earlier.
        ui::onExit(editloc_codigo, [this] {
            editlocalidad->clear();
            const QString c = editloc_codigo->text().trimmed();
            if (!c.isEmpty()) editlocalidad->setText(BuscarLocalidad(c, true));
        });
        editfac_fecha = f.date("Fecha Inicio", "editfac_fecha");
        editfac_fecha->setDate(QDate::currentDate());
        btn2 = f.button("Aceptar", "btn2");
        Gauge1 = new QProgressBar(f.owner());
        Gauge1->setObjectName("Gauge1");
        Gauge1->setValue(0);
        f.wide(Gauge1);
        f.stretch();
    }

    // Connects a button to its handler inside ui::guarded, so the buttons of this window all share
    // one way of running their handlers.
    auto al = [this](QPushButton* b, void (Tfjornadafiscal::*h)()) {
        connect(b, &QPushButton::clicked, this,
                [this, h] { ui::guarded([this, h] { (this->*h)(); }); });
    };
    al(btnimprimir, &Tfjornadafiscal::btnimprimirClick);
    al(btnimprimirauditoria, &Tfjornadafiscal::btnimprimirauditoriaClick);
    al(btnimprimirtrs, &Tfjornadafiscal::btnimprimirtrsClick);
    al(btncontinuar, &Tfjornadafiscal::btncontinuarClick);
    al(btncancelar, &Tfjornadafiscal::btncancelarClick);
    al(btncontinuartrs, &Tfjornadafiscal::btncontinuartrsClick);
    al(btncancelartrs, &Tfjornadafiscal::btncancelartrsClick);
    al(btn1, &Tfjornadafiscal::btn1Click);
    al(btn2, &Tfjornadafiscal::btn2Click);
    // idClicked answers to the user's click and not to setChecked, so the initial selection does
    // not run the handler; the labels are right from the start without it.
    connect(rgauditoria, &QButtonGroup::idClicked, this, [this] { rgauditoriaClick(); });
    connect(rgtransacciones, &QButtonGroup::idClicked, this, [this] { rgtransaccionesClick(); });
    connect(this, &ui::ChildWindow::activated, this,
            [] { gs_forma_activa = QStringLiteral("frepinformex"); });
    // Closing frees the port at once, without waiting for the window to be destroyed; the
    // destructor's later call then finds nothing open.
    connect(this, &ui::ChildWindow::closing, this, [this] {
        CerrarPuerto();
        gs_forma_activa.clear();
    });

    FormCreate();
    resize(520, 460);
}

Tfjornadafiscal::~Tfjornadafiscal()
{
    CerrarPuerto();
}

// Takes ownership and drops the provider held until now. It must not be given null, because
// btn1Click calls the provider without a test.
void Tfjornadafiscal::setLibroMensual(std::unique_ptr<LibroMensual> libro)
{
    libro_ = std::move(libro);
}

// Creates the control of one family only, leaving the other pointer null. The setting is compared
// without outer spaces or case, so " Star " means STAR; any other text, even an empty one, means
// Epson.
void Tfjornadafiscal::FormCreate()
{
    const ConfiguracionPuertoPvta cfg = LeerArchivoPuertoPvta(LectorPuertoPvta::JornadaFiscal);
    star_ = gs_impresora_fiscal.trimmed().toUpper() == QLatin1String("STAR");
    const devices::fiscal::AjustesFamilia ajustes =
        devices::fiscal::LeerAjustesFamilia(gs_ruta, star_ ? "star" : "epson");
    // Kept for later, as the wait applies to each sending of Epson commands and not just to the
    // opening of the port.
    esperaMs_ = ajustes.esperaMs;
    if (star_) {
        setWindowTitle("Jornada Fiscal y Auditoria (STAR)");
        vmax_ = devices::fiscal::CrearVmax(gs_ruta, cfg.id_impresora, ajustes);
        qint16 puerto = 1;
        // Here 0 means success, whereas the Epson OpenPort gives a value that is true when it
        // worked. A control that could not be created counts as a port not opened.
        abierto_ = vmax_ && vmax_->AbrirPuerto(puerto) == 0;
    } else {
        setWindowTitle("Jornada Fiscal y Auditoria");
        epson_ = devices::fiscal::CrearEpson(gs_ruta, cfg.id_impresora, ajustes);
        if (epson_) {
            // The port's parameters are set before OpenPort, which has to find them in place.
            epson_->CommPort = 0;
            epson_->BaudRate = 3;
            epson_->ProtocolType = 1;
            abierto_ = epson_->OpenPort();
        }
    }
    // One message covers both a missing control and a port that refused to open, for either
    // family; the window opens all the same, and its book and renumbering tabs do not use the
    // port.
    if (!abierto_) ui::mostrarError(QStringLiteral("Puerto Fiscal no abierto correctamente"));
}

// May be called more than once: abierto_ goes false at the end, so a second call closes nothing.
// Only a port that did open is closed.
void Tfjornadafiscal::CerrarPuerto()
{
    if (vmax_ && abierto_) vmax_->CerrarPuerto();
    if (epson_ && abierto_) epson_->ClosePort();
    abierto_ = false;
}

void Tfjornadafiscal::enviar(QPushButton* boton, const QList<ComandoFiscal>& comandos)
{
    // The dumps are Epson commands: a STAR printer has nothing to take them.
    if (star_ || !epson_) {
        ui::advertir(kOpcionNoValida);
        return;
    }
    boton->setEnabled(false);
    // The whole list goes in one call, so the commands that continue or cancel a dump keep their
    // order and share the same wait.
    EnviarComandosFiscales(*epson_, comandos, esperaMs_);
    boton->setEnabled(true);
}

// The only printing handler that serves both families, which is why it does not go through enviar.
// On STAR just the chosen report counts; the print and detail boxes and the starting point are
// used by the Epson command alone.
void Tfjornadafiscal::btnimprimirClick()
{
    btnimprimir->setEnabled(false);
    const auto item = static_cast<ReporteJornada>(rgjornadafiscal->checkedId());
    if (star_) {
        if (vmax_) ReporteJornadaStar(*vmax_, item);
    } else if (epson_) {
        EnviarComandosFiscales(
            *epson_,
            {ComandoReporteJornada(item, cbimprimir->isChecked(), cbdetalle->isChecked(),
                                   rginicio->checkedId() == 1)},
            esperaMs_);
    }
    btnimprimir->setEnabled(true);
}

// The first argument tells whether the two texts are Z numbers or dates; they are passed on as
// typed. The type's index is passed in both cases, even while its list is disabled.
void Tfjornadafiscal::btnimprimirauditoriaClick()
{
    enviar(btnimprimirauditoria,
           {ComandoAuditoria(rgauditoria->checkedId() == 1, cbdetalleauditoria->isChecked(),
                             cboxtipo->currentIndex(), cbimprimirauditoria->isChecked(),
                             editinicio->text(), editfin->text())});
}

// Built like the audit command but without a detail option, which this tab does not offer.
void Tfjornadafiscal::btnimprimirtrsClick()
{
    enviar(btnimprimirtrs,
           {ComandoTransacciones(rgtransacciones->checkedId() == 1, cboxtipotrs->currentIndex(),
                                 cbimprimirtrs->isChecked(), editiniciotrs->text(),
                                 editfintrs->text())});
}

// The flag tells the two dumps apart: false for the audit, true for the transactions. The buttons
// of the other tab send the same kind of lists with true.
void Tfjornadafiscal::btncontinuarClick()
{
    enviar(btncontinuar, ComandosContinuarVolcado(false));
}

void Tfjornadafiscal::btncancelarClick()
{
    enviar(btncancelar, ComandosCancelarVolcado(false));
}

void Tfjornadafiscal::btncontinuartrsClick()
{
    enviar(btncontinuartrs, ComandosContinuarVolcado(true));
}

void Tfjornadafiscal::btncancelartrsClick()
{
    enviar(btncancelartrs, ComandosCancelarVolcado(true));
}

// Also runs when the option already checked is clicked again, which merely sets the same labels
// once more.
void Tfjornadafiscal::rgauditoriaClick()
{
    rotularRango(rgauditoria->checkedId() == 1, lblinicio, lblfin, cboxtipo);
}

void Tfjornadafiscal::rgtransaccionesClick()
{
    rotularRango(rgtransacciones->checkedId() == 1, lbliniciotrs, lblfintrs, cboxtipotrs);
}

void Tfjornadafiscal::btn1Click()
{
    // The end date is not part of the book's request.
    libro_->GenerarLibroMensual(editfechainicio->text(), editnombrearchivo->text(),
                                editextension->text());
}

// Stops at the first missing value and puts the focus there, so the renumbering starts only with a
// location and a valid date. Invoices are changed by RenumerarNCFDuplicados; this method just
// collects the input and shows the progress.
void Tfjornadafiscal::btn2Click()
{
    Gauge1->setValue(0);
    if (editloc_codigo->text().trimmed().isEmpty()) {
        editloc_codigo->setFocus();
        return;
    }
    const QDate desde = editfac_fecha->date();
    if (!desde.isValid()) {
        ui::mostrarError("'" + editfac_fecha->text() + "' no es una fecha válida");
        editfac_fecha->setFocus();
        return;
    }
    RenumerarNCFDuplicados(fdatamodulo->puntoventa, editloc_codigo->text().trimmed(), desde,
                           [this](int hechos, int total) {
                               // The maximum goes first because a progress bar ignores a value
                               // outside its range: at 120 of 250, with the maximum still at the
                               // default 100, the bar would not move.
                               Gauge1->setMaximum(total);
                               Gauge1->setValue(hechos);
                           });
}
