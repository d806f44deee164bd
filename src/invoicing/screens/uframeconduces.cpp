/*
 * Searches delivery notes ("conduces"), lists them and shows the stages and lines of one note. A
 * search starts in the filter frame, whose fields become a FiltroListaConduces; the list frame
 * then either shows matching invoices to pick from or goes straight to the notes. Both ways go
 * through mostrarConduces(), which stores the rows, fills the grid and emits conduceElegido(). The
 * inquiry window answers that signal by asking the list for its current note and loading the
 * detail. Grid rows mirror the stored row lists by index, so a list and its grid must change
 * together.
 */
#include "invoicing/screens/uframeconduces.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// A caption's position here is its button id, and estado() casts that id to
// FiltroListaConduces::Estado, so the order must follow the enum's values: "Enviados", for
// example, is id 2. The buttons' object names also come from these captions without their spaces,
// so "No iniciados" gives "rbNoiniciados".
const QStringList kEstadosConduce = {"Todos",        "Iniciados",   "Enviados",     "Entregados",
                              "No iniciados", "No Enviados", "No entregados"};

// Reads one date criterion. Blank is allowed and gives a null date, while text that is no date
// throws a db::Error naming the field, so a mistyped date can't pass for a blank one.
QDate fecha(const ui::DateEdit* e, const QString& nombre)
{
    if (e->isBlank()) return {};
    const QDate d = e->date();
    if (!d.isValid()) throw db::Error("La fecha de \"" + nombre + "\" no es válida.");
    return d;
}

// Leaving a "Hasta" date with its "Desde" blank gives both the same day.
void copiarHasta(QWidget* salida, ui::DateEdit* desde, ui::DateEdit* hasta)
{
    ui::onExit(salida, [desde, hasta] {
        // The text is copied unchecked; a bad date is reported later, by fecha(). A "Desde"
        // already filled in is kept.
        if (desde->isBlank() && !hasta->isBlank()) desde->setText(hasta->text());
    });
}

QString fechaTexto(const db::Row& r, const QString& columna)
{
    const QDate d = r.date(columna);
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

// Builds an empty grid owned by padre. The titles set the number of columns, but the widths and
// the read-only marks come from looping over anchos, so both lists need the same length: a title
// without a width would leave its column without the read-only mark.
ui::StringGrid* rejilla(QWidget* padre, const QString& nombre, const QStringList& titulos,
                        const QList<int>& anchos)
{
    auto* g = new ui::StringGrid(padre);
    g->setObjectName(nombre);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setRowCount(0);
    g->setCaptions(titulos);
    for (int i = 0; i < anchos.size(); ++i) {
        g->setColWidth(i, anchos[i]);
        g->setReadOnlyColumn(i);
    }
    return g;
}

}  // namespace

// ---- Criteria ----

TFramefiltroconduce::TFramefiltroconduce(QWidget* parent) : QWidget(parent)
{
    setObjectName("Framefiltroconduce");
    auto* caja = new QGroupBox("Criterio de Búsqueda", this);
    auto* fila = new QHBoxLayout;
    auto* gFactura = new QGroupBox("Factura", caja);
    ui::Fields ff(gFactura);
    edittdo_codigo =
        ff.edit("Tipo docmto", "edittdo_codigo", {.lookup = true, .upper = true, .width = 50});
    edittdo_descripcion = ff.beside("edittdo_descripcion", {.readOnly = true, .width = 150});
    editfactura = ff.edit("Número", "editfactura", {.width = 90});
    Editdfechafactura = ff.date("Desde fecha", "Editdfechafactura");
    Edithfechafactura = ff.date("Hasta fecha", "Edithfechafactura");
    auto* gConduce = new QGroupBox("Conduce", caja);
    ui::Fields fc(gConduce);
    Editconduce = fc.edit("Número", "Editconduce", {.width = 90});
    Editdfechaconduce = fc.date("Desde fecha", "Editdfechaconduce");
    Edithfechaconduce = fc.date("Hasta fecha", "Edithfechaconduce");
    editcliente = fc.edit("Cliente", "editcliente", {.upper = true, .width = 180});
    rgEstado = new QGroupBox("Estado", caja);
    rgEstado->setObjectName("rgEstado");
    auto* le = new QVBoxLayout(rgEstado);
    estados_ = new QButtonGroup(rgEstado);
    for (int i = 0; i < kEstadosConduce.size(); ++i) {
        auto* b = new QRadioButton(kEstadosConduce[i], rgEstado);
        b->setObjectName("rb" + QString(kEstadosConduce[i]).remove(' '));
        estados_->addButton(b, i);
        le->addWidget(b);
    }
    estados_->button(0)->setChecked(true);
    fila->addWidget(gFactura);
    fila->addWidget(gConduce);
    fila->addWidget(rgEstado);

    cbpendientes = new QCheckBox("Solo facturas pendientes de entrega", caja);
    cbpendientes->setObjectName("cbpendientes");
    cbpendientes->setChecked(true);
    btnMas = new QPushButton("...", caja);
    btnMas->setObjectName("btnMas");
    pnlFechas = new QWidget(caja);
    pnlFechas->setObjectName("pnlFechas");
    auto* lf = new QHBoxLayout(pnlFechas);
    cbTipoFecha = new QComboBox(pnlFechas);
    cbTipoFecha->setObjectName("cbTipoFecha");
    cbTipoFecha->addItems({"Fecha de envío", "Fecha de entrega"});
    lf->addWidget(cbTipoFecha);
    auto* fechas = new QWidget(pnlFechas);
    ui::Fields fx(fechas);
    editdfecha = fx.date("Desde", "editdfecha");
    edithfecha = fx.date("Hasta", "edithfecha");
    lf->addWidget(fechas);
    auto* btnOcultar = new QPushButton("Ocultar", pnlFechas);
    btnOcultar->setObjectName("btnOcultar");
    lf->addWidget(btnOcultar);
    // Hiding the panel doesn't clear it: filtro() reads its dates and its combo whether it shows
    // or not.
    pnlFechas->hide();

    // The buttons are created on the frame, but adding their row to caja's layout moves them under
    // caja. This frame gives them no action; TFrameconduces connects btnBuscar, and the inquiry
    // connects the others it uses and hides btnAceptar.
    auto boton = [this](const QString& texto, const QString& nombre) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        return b;
    };
    btnCerrar = boton("Cerrar", "btnCerrar");
    btnBuscar = boton("Buscar", "btnBuscar");
    btnAceptar = boton("Aceptar", "btnAceptar");
    btnEnviar = boton("Enviar", "btnEnviar");
    btnEntregar = boton("Entregar", "btnEntregar");
    auto* extra = new QHBoxLayout;
    extra->addWidget(cbpendientes);
    extra->addWidget(btnMas);
    extra->addStretch(1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {btnCerrar, btnBuscar, btnAceptar, btnEnviar, btnEntregar})
        botones->addWidget(b);
    auto* lc = new QVBoxLayout(caja);
    lc->addLayout(fila);
    lc->addLayout(extra);
    lc->addWidget(pnlFechas);
    lc->addLayout(botones);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(caja);

    connect(btnMas, &QPushButton::clicked, pnlFechas, &QWidget::show);
    connect(btnOcultar, &QPushButton::clicked, pnlFechas, &QWidget::hide);
    copiarHasta(Edithfechafactura, Editdfechafactura, Edithfechafactura);
    copiarHasta(editcliente, Editdfechafactura, Edithfechafactura);
    copiarHasta(Edithfechaconduce, Editdfechaconduce, Edithfechaconduce);
    copiarHasta(edithfecha, editdfecha, edithfecha);
    ui::onExit(edittdo_codigo, [this] {
        const QString c = edittdo_codigo->text().trimmed();
        edittdo_descripcion->setText(c.isEmpty() ? QString() : BuscarTipoDocumentoEdit(c));
    });
}

// Codes and numbers are trimmed and every date passes through fecha(), so the first bad date
// throws before the caller has any criteria to search with.
FiltroListaConduces TFramefiltroconduce::filtro() const
{
    FiltroListaConduces f;
    f.tdo = edittdo_codigo->text().trimmed();
    f.factura = editfactura->text().trimmed();
    f.desdeFactura = fecha(Editdfechafactura, "Desde fecha");
    f.hastaFactura = fecha(Edithfechafactura, "Hasta fecha");
    f.cliente = editcliente->text().trimmed();
    f.soloPendientes = cbpendientes->isChecked();
    f.conduce = Editconduce->text().trimmed();
    f.desdeConduce = fecha(Editdfechaconduce, "Desde fecha");
    f.hastaConduce = fecha(Edithfechaconduce, "Hasta fecha");
    f.estado = estado();
    // Combo position 1 is "Fecha de entrega" and gives true; position 0, "Fecha de envío", gives
    // false.
    f.porEntrega = cbTipoFecha->currentIndex() == 1;
    f.desde = fecha(editdfecha, "Desde");
    f.hasta = fecha(edithfecha, "Hasta");
    return f;
}

FiltroListaConduces::Estado TFramefiltroconduce::estado() const
{
    return static_cast<FiltroListaConduces::Estado>(std::max(0, estados_->checkedId()));
}

void TFramefiltroconduce::setEstado(FiltroListaConduces::Estado e)
{
    // button() returns null for an id outside 0 to 6, and the current choice then stays.
    if (QAbstractButton* b = estados_->button(e)) b->setChecked(true);
}

void TFramefiltroconduce::fijarEstado(FiltroListaConduces::Estado e)
{
    setEstado(e);
    // Disabling the group only stops the user: estado() still reads the checked button, and
    // setEstado() can still change it from code.
    rgEstado->setEnabled(false);
}

// ---- The list ----

TFrameconduces::TFrameconduces(QWidget* parent) : QWidget(parent)
{
    setObjectName("Frameconduces");
    filtro = new TFramefiltroconduce(this);
    // mostrarConduces() writes these columns by number, 0 to 8, so a column moved here has to move
    // there too.
    sgConduces = rejilla(this, "sgConduces",
                         {"Fecha", "Conduce", "Tipo FT", "Factura", "Fecha FT", "Cliente",
                          "Iniciado", "Enviado", "Entregado"},
                         {75, 65, 50, 65, 75, 200, 55, 55, 60});
    pnlFacturas = new QGroupBox("Facturas", this);
    pnlFacturas->setObjectName("pnlFacturas");
    sgFacturas = rejilla(pnlFacturas, "sgFacturas",
                         {"Fecha", "Tipo", "No. FT.", "Cliente", "Cliente"},
                         {75, 45, 65, 70, 200});
    sgLineasFactura = rejilla(pnlFacturas, "sgLineasFactura",
                              {"Producto", "Can. FT.", "Pend."}, {220, 65, 65});
    auto* lp = new QHBoxLayout(pnlFacturas);
    lp->addWidget(sgFacturas, 3);
    lp->addWidget(sgLineasFactura, 2);
    pnlFacturas->hide();
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(2, 2, 2, 2);
    todo->addWidget(filtro);
    todo->addWidget(pnlFacturas, 1);
    todo->addWidget(sgConduces, 1);

    // btnBuscarClick() throws on a bad date or when no notes are found, so the click runs it
    // inside ui::guarded. A host can replace this connection, as the inquiry does.
    connect(filtro->btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(sgFacturas, &QTableWidget::cellClicked, this,
            [this] { ui::guarded([this] { sgFacturasClick(); }); });
    connect(sgConduces, &QTableWidget::cellClicked, this, [this] { Q_EMIT conduceElegido(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), pnlFacturas);
    // Esc works only while the focus is inside pnlFacturas; the notes grid lies outside it, so the
    // key doesn't go back from there.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { ocultarFacturas(); });
}

void TFrameconduces::btnBuscarClick()
{
    // Read before anything changes: if a date is bad this throws, and the lists on screen stay as
    // they were.
    const FiltroListaConduces f = filtro->filtro();
    db::Connection& c = fdatamodulo->principal();
    // With invoice criteria the search stops at a list of invoices, and the notes are those of the
    // chosen one; otherwise the notes are queried at once.
    aFiltroFactura = f.porFactura();
    if (aFiltroFactura) {
        facturas_ = FacturasParaConduces(c, f);
        sgFacturas->setRowCount(static_cast<int>(facturas_.size()));
        for (int i = 0; i < facturas_.size(); ++i) {
            const db::Row& r = facturas_[i];
            sgFacturas->setCells(0, i, fechaTexto(r, "fac_fecha"));
            sgFacturas->setCells(1, i, r.str("tdo_codigo"));
            sgFacturas->setCells(2, i, r.str("fac_codigo"));
            sgFacturas->setCells(3, i, r.str("clt_codigo"));
            sgFacturas->setCells(4, i, r.str("nombre_completo"));
        }
        // The lines and notes of the previous search go first, because an empty invoice list
        // selects nothing and would leave them showing. mostrarConduces({}) also emits
        // conduceElegido(), so a listener drops its old detail.
        sgLineasFactura->setRowCount(0);
        mostrarConduces({});
        // The criteria and the invoice panel take turns on screen; ocultarFacturas() brings the
        // criteria back.
        filtro->hide();
        pnlFacturas->show();
        // The first invoice is opened at once by a direct call, since otherwise only a click in
        // the grid loads one.
        if (!facturas_.isEmpty()) {
            sgFacturas->setCurrent(0, 0);
            sgFacturasClick();
        }
        return;
    }
    const QList<db::Row> filas = ResumenConduces(c, f);
    if (filas.isEmpty()) {
        // The list is emptied before the throw, so an empty result doesn't leave the notes of an
        // earlier search on screen.
        mostrarConduces({});
        throw db::Error(kConsultaConducesVacia);
    }
    pnlFacturas->hide();
    mostrarConduces(filas);
}

void TFrameconduces::sgFacturasClick()
{
    const int i = sgFacturas->row();
    // Without a valid current row nothing is loaded, and the lines and notes keep their contents.
    if (i < 0 || i >= facturas_.size()) return;
    const db::Row& f = facturas_[i];
    db::Connection& c = fdatamodulo->principal();
    const qint64 fac = f.value("fac_codigo").toLongLong();
    // Location, type and number together identify the invoice; the same three keys fetch its notes
    // below.
    const QList<db::Row> lineas = LineasDeFactura(c, f.str("loc_codigo"), f.str("tdo_codigo"), fac);
    sgLineasFactura->setRowCount(static_cast<int>(lineas.size()));
    for (int k = 0; k < lineas.size(); ++k) {
        sgLineasFactura->setCells(0, k, lineas[k].str("art_descripcion"));
        sgLineasFactura->setCells(1, k, num::formatearCantidad(lineas[k].dbl("dfa_cantidad")));
        sgLineasFactura->setCells(2, k, num::formatear(lineas[k].dbl("dfa_pendientes"), "#,0.00"));
    }
    mostrarConduces(ConducesDeFactura(c, f.str("loc_codigo"), f.str("tdo_codigo"), fac));
}

void TFrameconduces::ocultarFacturas()
{
    // Only visibility changes here. The notes of the last chosen invoice stay listed, and
    // conduceActual() still answers from them.
    pnlFacturas->hide();
    filtro->show();
}

qint64 TFrameconduces::conduceActual() const
{
    const int i = sgConduces->row();
    if (conduces_.isEmpty()) return 0;
    // A row outside the list falls back to the first note: with three notes and row -1, index 0 is
    // used. The 0 returned above for an empty list is what callers take as "no note".
    return conduces_[i >= 0 && i < conduces_.size() ? i : 0].value("con_numero").toLongLong();
}

// Replaces the list of notes. conduces_ is set and row 0 made current before the signal, because
// listeners call conduceActual() and conduces() while handling it. The signal goes out for an
// empty list as well, so that they can clear what they show.
void TFrameconduces::mostrarConduces(const QList<db::Row>& filas)
{
    conduces_ = filas;
    sgConduces->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas[i];
        sgConduces->setCells(0, i, fechaTexto(r, "fecha_conduce"));
        sgConduces->setCells(1, i, r.str("con_numero"));
        sgConduces->setCells(2, i, r.str("tdo_factura"));
        sgConduces->setCells(3, i, r.str("numero_factura"));
        sgConduces->setCells(4, i, fechaTexto(r, "fecha_factura"));
        sgConduces->setCells(5, i, r.str("nombre_cliente"));
        sgConduces->setCells(6, i, r.str("ind_iniciado"));
        sgConduces->setCells(7, i, r.str("ind_enviado"));
        sgConduces->setCells(8, i, r.str("ind_entregado"));
    }
    if (!filas.isEmpty()) sgConduces->setCurrent(0, 0);
    Q_EMIT conduceElegido();
}

// ---- The inquiry ----

TfConsultadeconduces::TfConsultadeconduces(QWidget* parent)
    : ui::ChildWindow("fConsultadeconduces", parent)
{
    setWindowTitle("Consulta de Conduces");
    Frameconduces = new TFrameconduces(this);
    Frameconduces->filtro->btnAceptar->hide();
    pnlDetalle = new QGroupBox("Detalle del Conduce", this);
    pnlDetalle->setObjectName("pnlDetalle");
    auto* lado = new QVBoxLayout(pnlDetalle);
    auto* datos = new QWidget(pnlDetalle);
    ui::Fields f(datos);
    // Each pair is a caption and the summary column that fills the field. The column is also the
    // key kept in detalle and, after "edit", the object name, as in "editchofer". A new date
    // column must also fit the name test in cargarDetalle().
    const QList<QPair<QString, QString>> campos = {
        {"Fecha Inicio", "fecha_inicio"},   {"Hora Inicio", "hora_inicio"},
        {"Fecha Envio", "fecha_envio"},     {"Hora Envio", "hora_envio"},
        {"Chofer", "chofer"},               {"Ficha", "medio_transporte"},
        {"Dirección ", "direccion_envio"},  {"Fecha Entrega", "con_fecha_entregado"},
        {"Hora Entrega", "hora_entrega"},   {"Entregado a", "recibido_por"}};
    for (const auto& [titulo, columna] : campos)
        detalle.append({columna, f.edit(titulo, "edit" + columna, {.readOnly = true, .width = 180})});
    lado->addWidget(datos);
    sgLineas = rejilla(pnlDetalle, "sgLineas", {"Artículo", "Descripción", "Cant."}, {80, 180, 60});
    sgLineas->setRightAligned(2);
    lado->addWidget(sgLineas, 1);
    auto* todo = new QHBoxLayout(this);
    todo->addWidget(Frameconduces, 3);
    todo->addWidget(pnlDetalle, 1);
    resize(1100, 600);

    TFramefiltroconduce* k = Frameconduces->filtro;
    // Drops the list frame's own search handler; without this, one click would search twice, once
    // in the frame and once through this window.
    disconnect(k->btnBuscar, nullptr, Frameconduces, nullptr);
    connect(k->btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(Frameconduces, &TFrameconduces::conduceElegido, this,
            [this] { ui::guarded([this] { cargarDetalle(); }); });
    connect(k->btnEnviar, &QPushButton::clicked, this,
            [this] { abrirEtapa("TFEnviodeconduces"); });
    connect(k->btnEntregar, &QPushButton::clicked, this,
            [this] { abrirEtapa("TFEntregadeconduces"); });
    connect(k->btnCerrar, &QPushButton::clicked, this, &QWidget::close);
}

TfConsultadeconduces::~TfConsultadeconduces()
{
    disconnectHandlers();
}

void TfConsultadeconduces::btnBuscarClick()
{
    Frameconduces->btnBuscarClick();
    // Not reached when the search throws. If it threw because no notes were found, the detail has
    // already been cleared through conduceElegido().
    cargarDetalle();
}

void TfConsultadeconduces::cargarDetalle()
{
    const qint64 numero = Frameconduces->conduceActual();
    db::Row resumen;
    bool hay = false;
    // The row is found by number rather than by grid position, so it agrees with conduceActual()
    // even when that fell back to the first note. With an empty list hay stays false.
    for (const db::Row& r : Frameconduces->conduces())
        if (r.value("con_numero").toLongLong() == numero) {
            resumen = r;
            hay = true;
        }
    for (const auto& [columna, edit] : detalle) {
        // A field is cleared when there is no note or the row lacks its column, so nothing of the
        // previous note remains.
        if (!hay || !resumen.has(columna)) {
            edit->clear();
            continue;
        }
        const QVariant v = resumen.value(columna);
        // Dates are recognised by column name: the prefix "fecha", or "con_fecha_entregado", which
        // lacks it. A stored 2024-03-05 shows as 05/03/2024; an hour, or a date column without a
        // valid date, shows its plain value.
        const QDate d = columna.startsWith("fecha") || columna == "con_fecha_entregado"
                            ? resumen.date(columna)
                            : QDate();
        edit->setText(d.isValid() ? d.toString("dd/MM/yyyy") : v.toString());
    }
    // Without a note there is no query, and the empty list clears the grid.
    const QList<db::Row> lineas =
        numero > 0 ? LineasDeConduce(fdatamodulo->principal(), numero) : QList<db::Row>();
    sgLineas->setRowCount(static_cast<int>(lineas.size()));
    for (int i = 0; i < lineas.size(); ++i) {
        sgLineas->setCells(0, i, lineas[i].str("art_codigo"));
        sgLineas->setCells(1, i, lineas[i].str("art_descripcion"));
        sgLineas->setCells(2, i, num::formatearCantidad(lineas[i].dbl("con_cantidad")));
    }
}

// Opens a stage form for the current note, or does nothing when there is none. The number travels
// in the global gi_numero_doc, so it has to be set before the form opens.
void TfConsultadeconduces::abrirEtapa(const QString& clase)
{
    const qint64 numero = Frameconduces->conduceActual();
    if (numero <= 0) return;
    gi_numero_doc = numero;
    ui::guarded([&] { AbrirFormularioMDI(clase); });
}
