/*
 * Searches the open pro-formas by type, number, date and customer, lists them on a second tab and
 * hands the row in hand to another screen. A search goes from the derived screen's antesDeBuscar
 * to the query and then to the grid, and ends on the list, or back on the criteria when nothing
 * was found. filaActual reads the row for printing and for the actions built on this class.
 * Printing passes type and number through gs_tdo_codigo_doc and gi_numero_doc, which closing this
 * screen empties.
 */
#include "invoicing_variants/screens/uprolistaprefacturas.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "core/menu/variantes.h"
#include "invoicing_variants/prefacturas_abiertas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

QPushButton* boton(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    return b;
}

}  // namespace

TFproListaPrefacturas::TFproListaPrefacturas(const QString& nombreForma, const QString& titulo,
                                             const QString& accionTexto, const QString& nombreAccion,
                                             QWidget* parent)
    : ui::ChildWindow(nombreForma, parent)
{
    setWindowTitle(titulo);
    pcPrincipal = new QTabWidget(this);
    pcPrincipal->setObjectName("pcPrincipal");

    auto* criterio = new QWidget;
    ui::Fields f(criterio);
    edittdo_codigo = f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editDocumento = f.beside("editDocumento", {.readOnly = true});
    editfac_codigod = f.edit("Desde Número", "editfac_codigod", {.width = 100});
    editfac_codigoh = f.edit("Hasta Número", "editfac_codigoh", {.width = 100});
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad", {.width = 100});
    editfac_fechah = f.date("Hasta Fecha", "editfac_fechah", {.width = 100});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100});
    editCliente = f.beside("editCliente", {.readOnly = true});
    f.label(QString());
    btnBuscar = boton("Buscar", "btnBuscar", criterio);
    f.add(btnBuscar);
    btnLimpiar = boton("Limpiar", "btnLimpiar", criterio);
    f.add(btnLimpiar);
    f.stretch();

    auto* lista = new QWidget;
    btnAccion = boton(accionTexto, nombreAccion, lista);
    btnBuscar2 = boton("Buscar", "btnBuscar2", lista);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(btnAccion);
    arriba->addWidget(btnBuscar2);
    arriba->addStretch();
    sgTransacciones = new ui::StringGrid(lista);
    sgTransacciones->setObjectName("sgTransacciones");
    // Captions and widths follow the order of Columna: a new column needs its entry at the same
    // place in both, and a width left out would be 0.
    sgTransacciones->setColumnCount(kColumnas);
    sgTransacciones->setRowCount(1);
    sgTransacciones->setCaptions(
        {"S", "Tipo", "Número", "Fecha", "Concepto", "Cliente", "Nombre Cliente", "Monto"});
    const int anchos[kColumnas] = {16, 40, 70, 80, 170, 80, 200, 90};
    for (int i = 0; i < kColumnas; ++i) {
        sgTransacciones->setColWidth(i, anchos[i]);
        sgTransacciones->setReadOnlyColumn(i);
    }
    sgTransacciones->setRightAligned(cMonto);
    sgTransacciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The lower button takes the action's name with a 2 added: "btnGenerar" gives "btnGenerar2".
    btnAccion2 = boton(accionTexto, nombreAccion + "2", lista);
    btnBuscar3 = boton("Buscar", "btnBuscar3", lista);
    btnImprimir = boton("Imprimir", "btnImprimir", lista);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(btnAccion2);
    abajo->addWidget(btnBuscar3);
    abajo->addWidget(btnImprimir);
    auto* v = new QVBoxLayout(lista);
    v->addLayout(arriba);
    v->addWidget(sgTransacciones, 1);
    v->addLayout(abajo);

    pcPrincipal->addTab(criterio, "Criterio de Busqueda");
    pcPrincipal->addTab(lista, "PreFacturas");
    (new QVBoxLayout(this))->addWidget(pcPrincipal);

    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
    mostrarTab(0);

    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    for (QPushButton* b : {btnBuscar, btnBuscar2, btnBuscar3})
        connect(b, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    // accion is pure virtual in this class. The call sits in a lambda that runs on a click, after
    // construction, so it reaches the derived screen's version.
    for (QPushButton* b : {btnAccion, btnAccion2})
        connect(b, &QPushButton::clicked, this, [this] { ui::guarded([this] { accion(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(pcPrincipal, &QTabWidget::currentChanged, this, [this](int tab) { mostrarTab(tab); });
    // A pair still waiting in the globals goes with the screen; otherwise the next pro-forma
    // window to be activated would open it.
    connect(this, &ui::ChildWindow::closing, this, [] {
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
    });
}

TFproListaPrefacturas::~TFproListaPrefacturas()
{
    // The handlers capture this screen, and its child widgets are destroyed after this body. They
    // are dropped first so that a focus or tab change during the teardown does not call into it.
    disconnectHandlers();
    ui::dropExitHandlers(this);
}

void TFproListaPrefacturas::mostrarTab(int tab)
{
    // setCurrentIndex emits currentChanged, which calls this method again with the same tab. The
    // comparison stops it there: mostrarTab(1) from tab 0 re-enters once, finds index 1 already
    // set and just resizes.
    if (pcPrincipal->currentIndex() != tab) pcPrincipal->setCurrentIndex(tab);
    resize(tab == 0 ? QSize(503, 203) : QSize(760, 549));
    // In the main window's area the frame around the screen follows it.
    if (QMdiSubWindow* sub = SubventanaDe(this); sub && sub->widget() == this) sub->adjustSize();
}

// An empty type is accepted and leaves the description blank. A type without a row and one of
// another kind get the same refusal, with the focus back in the field.
void TFproListaPrefacturas::edittdo_codigoExit()
{
    editDocumento->clear();
    if (edittdo_codigo->text().trimmed().isEmpty()) return;
    db::Row tipo;
    editDocumento->setText(BuscarTipoDocumento(edittdo_codigo->text().trimmed(), &tipo));
    // The list holds pro-formas: only a pro-forma type can narrow it.
    if (tipo.isEmpty() || tipo.str("tdo_tipo").trimmed().toUpper() != "PF") {
        edittdo_codigo->setFocus();
        throw Rechazo(prefacturasabiertas::kNoEsPrefactura);
    }
}

void TFproListaPrefacturas::antesDeBuscar(const QDate&, const QDate&) {}

void TFproListaPrefacturas::btnBuscarClick()
{
    // Read once, so the step before the search and the query work on the same range.
    const QDate desde = editfac_fechad->date();
    const QDate hasta = editfac_fechah->date();
    antesDeBuscar(desde, hasta);
    prefacturasabiertas::Criterio k;
    k.tdo_codigo = edittdo_codigo->text().trimmed();
    // Blank or non-numeric text reads as 0 here and in the upper number.
    k.desdeNumero = editfac_codigod->text().trimmed().toLongLong();
    k.hastaNumero = editfac_codigoh->text().trimmed().toLongLong();
    k.desde = desde;
    k.hasta = hasta;
    k.clt_codigo = editclt_codigo->text().trimmed();
    const QList<db::Row> filas = prefacturasabiertas::Abiertas(fdatamodulo->principal(), k);

    // Emptied before the result is looked at: a search that finds nothing must not leave the
    // former rows in reach of the action buttons.
    InicializarGrid(sgTransacciones, 0);
    if (filas.isEmpty()) {
        mostrarTab(0);
        ui::informar(prefacturasabiertas::kSinRegistros);
        return;
    }
    sgTransacciones->setRowCount(static_cast<int>(filas.size()));
    for (int r = 0; r < filas.size(); ++r) {
        const db::Row& p = filas.at(r);
        sgTransacciones->setCells(cTipo, r, p.str("tdo_codigo").trimmed());
        // Written without the mask the amount gets: filaActual reads this cell back with
        // toLongLong, which gives 0 for a number with thousands separators.
        sgTransacciones->setCells(cNumero, r, p.str("prf_codigo"));
        sgTransacciones->setCells(cFecha, r, p.date("prf_fecha").toString("dd/MM/yyyy"));
        sgTransacciones->setCells(cConcepto, r, p.str("prf_concepto").trimmed());
        sgTransacciones->setCells(cCliente, r, p.str("clt_codigo").trimmed());
        sgTransacciones->setCells(cNombre, r, p.str("nombre_cliente").trimmed());
        sgTransacciones->setCells(cMonto, r, num::formatear(p.dbl("prf_neto"), "###,###,##0.00"));
    }
    // The first row becomes the row in hand, so the buttons work without a click on the list.
    sgTransacciones->setCurrent(cTipo, 0);
    mostrarTab(1);
}

void TFproListaPrefacturas::btnLimpiarClick()
{
    LimpiarControles(this);
}

// The outputs count only when the result is true: with no row or a blank type they stay untouched,
// but a row whose number is not above 0 has already written them.
bool TFproListaPrefacturas::filaActual(QString* tdo, qint64* numero) const
{
    const int fila = sgTransacciones->row();
    if (fila < 0 || sgTransacciones->cells(cTipo, fila).trimmed().isEmpty()) return false;
    *tdo = sgTransacciones->cells(cTipo, fila).trimmed();
    *numero = sgTransacciones->cells(cNumero, fila).toLongLong();
    return *numero > 0;
}

void TFproListaPrefacturas::btnImprimirClick()
{
    QString tdo;
    qint64 numero = 0;
    // The pro-forma screen the menu opens: one of another kind would save the pro-forma again
    // without the columns of its own kind.
    const QString clase = ElegirClasePreFactura(fdatamodulo->principal());
    if (!filaActual(&tdo, &numero) || !FormularioDisponible(clase)) return;
    // The pro-forma screen takes this pair when it is activated and empties it. Type and number
    // were copied out beforehand, so removing the row below does not lose them.
    gs_tdo_codigo_doc = tdo;
    gi_numero_doc = numero;
    if (quitarAlImprimir) EliminarFilaGrid(sgTransacciones, sgTransacciones->row(), false);
    AbrirFormularioMDI(clase);
}
