/*
 * Runs the entry screen for supplier account transactions: a header, lines that apply the document
 * to others, accounting lines, a cost breakdown and instalments. Leaving a field looks its code
 * up, fills the fields that depend on it and may propose the accounting lines again. The last
 * proposal and its rate are kept beside the grid, so that untouched lines follow a change and
 * lines typed by the user stay. Saving, proposing and valuing all start from one snapshot of the
 * screen. A flag tells a stored document from a new one, and a stored one must be loaded over
 * emptied grids.
 */
#include "payables/screens/ucxpproregistrartransacciones.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "payables/cxp_reglas.h"
#include "payables/screens/griddetallecontable.h"
#include "platform/db/limites.h"
#include "platform/report/preview.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// What the user typed, read as the screens read amounts: anything but digits, sign and point is
// dropped; a text that is still no number is refused with its message.
double leer(const QString& texto)
{
    // A plain num::leer elsewhere in this screen does not look at the flag; this helper is for
    // cells and fields whose bad text must stop the handler.
    bool ok = true;
    const double v = num::leer(texto, &ok);
    if (!ok) throw Rechazo(num::textoNoNumerico(texto));
    return v;
}

QDate fechaCelda(const QString& texto)
{
    // A text that is no valid dd/MM/yyyy date gives an invalid QDate and no error, so the caller
    // passes "no date" on.
    return QDate::fromString(ui::DateEdit::normalize(texto.trimmed()), "dd/MM/yyyy");
}

// Yellow marks the NCF field and the application lines when they are open for entry, white the due
// date; gray marks them closed. edittdo_codigoExit switches between them.
const char* kAmarillo = "background-color: #ffffe1;";
const char* kGris = "background-color: #d4d0c8;";
const char* kBlanco = "background-color: white;";

// A grid of the tabs: captions, widths, right-aligned and read-only columns.
ui::StringGrid* crearGrid(QWidget* parent, const QString& nombre, const QStringList& titulos,
                          const QList<int>& anchos, const QList<int>& derecha,
                          const QList<int>& soloLectura = {})
{
    // Column numbers count from 0 and follow the order of the captions. The grid starts without
    // data and with an entry row, which a display-only grid such as sgBalance turns off
    // afterwards.
    auto* g = new ui::StringGrid(parent);
    g->setObjectName(nombre);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setCaptions(titulos);
    for (int c = 0; c < anchos.size(); ++c) g->setColWidth(c, anchos[c]);
    for (int c : derecha) g->setRightAligned(c);
    for (int c : soloLectura) g->setReadOnlyColumn(c);
    g->setEntryRow(true);
    g->reset(0);
    return g;
}

// Enter or a double click on the balance grid picks its row.
class SeleccionBalance : public QObject {
  public:
    // The grid is the parent of this filter and deletes it, so the constructor of the screen can
    // create one without keeping the pointer.
    SeleccionBalance(ui::StringGrid* g, std::function<void(int)> f)
        : QObject(g), grid_(g), f_(std::move(f))
    {
        g->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // False lets the event go on to the grid; just Enter and Return are taken here.
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        // With no current row the key is still swallowed, but nothing is picked.
        if (grid_->row() >= 0) f_(grid_->row());
        return true;
    }

  private:
    ui::StringGrid* grid_;
    std::function<void(int)> f_;
};

}  // namespace

TFCxpProRegistrarTransacciones::TFCxpProRegistrarTransacciones(QWidget* parent)
    : TFormaDocumento("FProRegistrarTransacciones", "Registro de Transacciones", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editcxp_codigo");
    // These are second names for the same widgets, not new fields: edittdo_codigo is
    // editTdo_codigo and editcxp_codigo is editNumero. A change made through one name shows
    // through the other.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    editdocumento->setObjectName("editDocumento");
    editcxp_codigo = editNumero;
    editcxp_fecha = f.date("Fecha", "editcxp_fecha");
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100});
    editsup_nombre = f.beside("editsup_nombre", {.readOnly = true, .width = 260});
    editcxp_concepto = f.edit("Concepto", "editcxp_concepto",
                              {});
    editNetoAplicar = f.edit("Neto Aplicar", "editNetoAplicar", {.width = 120, .right = true});
    btnBalance = new QPushButton("Balance", cabecera());
    btnBalance->setObjectName("btnBalance");
    btnBalance->setToolTip("Facturas pendientes");
    f.add(btnBalance);
    editcxp_fecha_vence = f.date("Fecha Vence", "editcxp_fecha_vence");
    editcxp_referencia = f.edit("Referencia", "editcxp_referencia",
                                {.width = 160});
    editaplicado = f.edit("Aplicado", "editaplicado", {.readOnly = true, .width = 120, .right = true});
    editpendienteaplicar = f.edit("Pendiente Aplicar", "editpendienteaplicar",
                                  {.readOnly = true, .width = 120, .right = true});
    editmon_codigo = f.edit("Moneda", "editmon_codigo",
                            {.lookup = true, .upper = true, .width = 60});
    editmoneda = f.beside("editmoneda", {.readOnly = true, .width = 180});
    editmon_tasa = f.edit("Tasa", "editmon_tasa", {.width = 90, .right = true});
    editcxp_ncf = f.edit("NCF", "editcxp_ncf",
                         {.upper = true, .width = 170});
    editccg_codigo = f.edit("Clase Gasto", "editccg_codigo",
                            {.lookup = true, .upper = true, .width = 60});
    editclasegasto = f.beside("editclasegasto", {.readOnly = true, .width = 220});
    editcxp_itbis = f.edit("Itbis Pagado", "editcxp_itbis", {.width = 110, .right = true});
    f.add(new QLabel("Itbis Retenido", cabecera()));
    editcxp_itbis_retenido =
        f.beside("editcxp_itbis_retenido", {.hint = "Itbis Retenido", .width = 110, .right = true});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo",
                            {.lookup = true, .upper = true, .width = 60});
    cbContable = f.check("Detalle Contable", "cbContable");
    cbContable->setChecked(true);

    // The order must agree with the column constants (cTipo, cNumero and so on) and with
    // sgBalance, because sgBalanceSeleccionar copies cells by the same index. The last column has
    // no caption and carries the NCF of the document referred to.
    definirColumnas({{"Tipo", ColumnaDocumento::Codigo, 45, {}, false, "tdo_codigo"},
                     {"Número", ColumnaDocumento::Codigo, 80},
                     {"No. Cuota", ColumnaDocumento::Codigo, 70},
                     {"Fecha Vence", ColumnaDocumento::Fecha, 85, {}, true},
                     {"Referencia", ColumnaDocumento::Texto, 110, {}, true},
                     {"Pendiente", ColumnaDocumento::Monto, 100, "#,###,##0.00", true},
                     {"Aplicado", ColumnaDocumento::Monto, 100, "#,###,##0.00"},
                     {"Balance Actual", ColumnaDocumento::Monto, 100, "#,###,##0.00", true},
                     {"", ColumnaDocumento::Texto, -1, {}, true}});
    for (int c : {int(cNumero), int(cCuota), int(cReferencia)}) sgDetalle->setRightAligned(c);
    sgDetalle->setEnterColumns({cTipo, cNumero, cCuota, cVence, cReferencia, cPendiente, cAplicado});
    // The sum is queued to run after the deletion has finished; taken right here, it would still
    // count the line being deleted. With this screen as its context, the queued call is dropped if
    // the screen is destroyed first.
    sgDetalle->onDeleteRow = [this](int) {
        QMetaObject::invokeMethod(this, [this] { ui::guarded([this] { recalcularAplicado(); }); },
                                  Qt::QueuedConnection);
        return true;
    };

    // The tabs take the application lines' place in the base's layout.
    pcDetalle = new QTabWidget(this);
    pcDetalle->setObjectName("pcDetalle");
    pcDetalle->setStyleSheet("QTabWidget::pane { background-color: #87ceeb; }");
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
        // The position is read while the grid is still in the layout. After the removal indexOf
        // would return -1, and insertWidget would then put the tabs at the end.
        const int i = l->indexOf(sgDetalle);
        l->removeWidget(sgDetalle);
        l->insertWidget(i, pcDetalle, 1);
    }
    auto* documentos = new QWidget(pcDetalle);
    documentos->setObjectName("tsDocumentos");
    auto* ld = new QVBoxLayout(documentos);
    ld->setContentsMargins(2, 2, 2, 2);
    sgDetalle->setParent(documentos);
    ld->addWidget(sgDetalle, 1);
    // It has the same nine columns as sgDetalle, all read-only: rows are picked here, not edited.
    sgBalance = crearGrid(documentos, "sgBalance",
                          {"Tipo", "Número", "No. Cuota", "Fecha Vence", "Referencia", "Pendiente",
                           "Aplicado", "Balance Actual", ""},
                          {45, 80, 70, 85, 110, 100, 100, 100, -1}, {1, 2, 4, 5, 6, 7},
                          {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // The list holds just the documents found, so it needs no blank row for typing.
    sgBalance->setEntryRow(false);
    sgBalance->setToolTip("Haga Doble Click para seleccionar o Retornar");
    sgBalance->setFixedHeight(142);
    // Under the documents grid, in the layout: shown, it never covers the lines.
    ld->addWidget(sgBalance);
    sgBalance->hide();
    connect(sgBalance, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ui::guarded([&] { sgBalanceSeleccionar(row); }); });
    new SeleccionBalance(sgBalance, [this](int row) { ui::guarded([&] { sgBalanceSeleccionar(row); }); });
    pcDetalle->addTab(documentos, "Documentos Afectados");

    detalleContable = new TGridDetalleContable(pcDetalle);
    pcDetalle->addTab(detalleContable, "Detalle Contable");

    sgDesglose = crearGrid(pcDetalle, "sgDesglose",
                           {"Item", "Descripción", "Cantidad", "Costo", "SubTotal"},
                           {45, 300, 90, 100, 110}, {0, 2, 3, 4}, {0, 4});
    sgDesglose->setEnterColumns({1, 2, 3});
    sgDesglose->onCellLeave = [this](int col, int row) { return celdaDesglose(col, row); };
    sgDesglose->onRowDone = [this](int row) { return filaDesgloseTerminada(row); };
    pcDetalle->addTab(sgDesglose, "Desglose");

    auto* reclasificacion = new QWidget(pcDetalle);
    reclasificacion->setObjectName("tsReclasificacion");
    ui::Fields fr(reclasificacion);
    editcantidadcuotas = fr.edit("Cantidad Cuotas", "editcantidadcuotas", {.width = 60, .right = true});
    sgreclasificacion = crearGrid(reclasificacion, "sgreclasificacion",
                                  {"Factura", "Fecha", "Numero Cuota", "Fecha Vence", "Monto Cuota"},
                                  {110, 85, 90, 85, 110}, {0, 2, 4}, {0, 1});
    sgreclasificacion->setEnterColumns({2, 3, 4});
    sgreclasificacion->onRowDone = [this](int row) { return filaReclasificacionTerminada(row); };
    fr.wide(sgreclasificacion);
    pcDetalle->addTab(reclasificacion, "Reclasifición");
    // Tab numbers follow the order of the addTab calls: 0 documents, 1 accounting, 2 breakdown, 3
    // reclassification. A tab inserted before the last one would shift the 3 used here and in
    // edittdo_codigoExit, which shows this tab for the types that need it.
    pcDetalle->setTabVisible(3, false);

    ui::onExit(editsup_codigo, [this] { editsup_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editmon_tasa, [this] { editmon_tasaExit(); });
    ui::onExit(editcxp_fecha, [this] { editcxp_fechaExit(); });
    ui::onExit(editccg_codigo, [this] { editccg_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editNetoAplicar, [this] { editNetoAplicarExit(); });
    ui::onExit(editcantidadcuotas, [this] { editcantidadcuotasExit(); });
    // ' and ` would end a text in the reference: refused as typed.
    connect(editcxp_referencia, &QLineEdit::textEdited, this, [this](const QString& t) {
        // For example, FT'12 becomes FT12. textEdited comes from the user's typing and not from
        // setText, so writing the cleaned text back does not start this handler again.
        if (!t.contains('\'') && !t.contains('`')) return;
        QString limpio = t;
        limpio.remove('\'').remove('`');
        editcxp_referencia->setText(limpio);
        ui::mostrarError("Caracter no válido.");
    });
    connect(btnBalance, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBalanceClick(); }); });
    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { FormActivate(); }); });
    resize(1000, 700);

    // The screen starts as "Limpiar" leaves it.
    reiniciarGrids();
    editcxp_fecha->setDate(FechaServidor());
    ui::guarded([this] { monedaBase(); });
}

TFCxpProRegistrarTransacciones::~TFCxpProRegistrarTransacciones()
{
    // The exit handlers hold a pointer to this screen. They are dropped before the child fields
    // are destroyed, so that a focus change on the way down cannot call into it.
    ui::dropExitHandlers(this);
}

bool TFCxpProRegistrarTransacciones::documentoNuevo() const
{
    // mostrarDocumento and a successful save set the flag; limpiar and editcxp_codigoExit clear
    // it. A document just saved is therefore no longer new, even though it was typed here.
    return !cargado_;
}

void TFCxpProRegistrarTransacciones::FormActivate()
{
    // A document on the screen keeps its own date and currency: a save would overwrite them.
    if (!documentoNuevo()) return;
    editcxp_fecha->setDate(FechaServidor());
    monedaBase();
    // Item numbers cannot be typed, as column 0 is read-only, so the first one has to be put there
    // by code.
    if (sgDesglose->cells(0, 0).trimmed().isEmpty()) sgDesglose->setCells(0, 0, "1");
}

void TFCxpProRegistrarTransacciones::monedaBase()
{
    // Setting the text by code does not count as leaving the field, so the exit handler is called
    // by hand. It fills in the currency's name and the rate, which is 1 for this currency.
    editmon_codigo->setText(gs_mon_codigo);
    editmon_codigoExit();
}

void TFCxpProRegistrarTransacciones::reiniciarGrids()
{
    InicializarGrid(sgDetalle, 0);
    InicializarGrid(sgBalance, 0);
    sgBalance->hide();
    detalleContable->limpiar();
    // The remembered proposal must go together with the accounting grid. Left behind, it would be
    // compared with the lines of the next document.
    propuestas_.clear();
    InicializarGrid(sgDesglose, 1);
    sgDesglose->setCells(0, 0, "1");
    InicializarGrid(sgreclasificacion, 2);
}

void TFCxpProRegistrarTransacciones::limpiar()
{
    // The base clears its part first, so that the state, date and currency set below are what
    // remains on the screen.
    TFormaDocumento::limpiar();
    ls_estado_ = "P";
    ncf_codigo_.clear();
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    ls_turno_.clear();
    cargado_ = false;
    propuestas_.clear();
    tasaPropuesta_ = 0;
    reiniciarGrids();
    // Undoes the lock that a rejected or posted document may have left; the Save button is
    // disabled separately and has to be enabled separately.
    bloquear(false);
    btnGrabar->setEnabled(true);
    editcxp_fecha->setDate(FechaServidor());
    ui::guarded([this] { monedaBase(); });
    edittdo_codigo->setFocus();
}

void TFCxpProRegistrarTransacciones::btnLimpiarClick()
{
    limpiar();
}

// ---- Header ----

void TFCxpProRegistrarTransacciones::edittdo_codigoExit()
{
    // The details of the former type go before the lookup, so an empty or unknown code leaves none
    // of them in force.
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    ncf_codigo_.clear();
    editdocumento->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // The application lines were checked against the debit or credit side of the former type in
    // celdaNumero, so they do not survive a new reading of the type.
    InicializarGrid(sgDetalle, 0);
    const auto tipo = LeerTipoTransaccionCxp(Conexion(), codigo);
    if (!tipo) return;
    editdocumento->setText(tipo->descripcion);
    tdo_tipo_ = tipo->tdo_tipo;
    tdo_debcre_ = tipo->debcre;
    // A type that issues its own NCF closes the field to typing. The number then comes back from
    // the save, and btnGrabarClick puts it on the screen.
    editcxp_ncf->setReadOnly(tipo->emiteNcf);
    editcxp_ncf->setFocusPolicy(tipo->emiteNcf ? Qt::NoFocus : Qt::StrongFocus);
    editcxp_ncf->setStyleSheet(tipo->emiteNcf ? kGris : kAmarillo);
    if (tipo->emiteNcf) ncf_codigo_ = tipo->ncf_codigo;
    if (!tipo->afectaCxp) EnfocarYRechazar(edittdo_codigo, "Documento no válido. Por favor verifique.");
    pcDetalle->setTabVisible(3, tipo->reclasificacion);
    // A charge has a due date and no application lines; another type has the lines and no due date
    // to type. The two controls are always switched in opposite directions.
    const bool cargo = tipo->cargo();
    editcxp_fecha_vence->setReadOnly(!cargo);
    editcxp_fecha_vence->setFocusPolicy(cargo ? Qt::StrongFocus : Qt::NoFocus);
    editcxp_fecha_vence->setStyleSheet(cargo ? kBlanco : kGris);
    sgDetalle->setEnabled(!cargo);
    sgDetalle->setFocusPolicy(cargo ? Qt::NoFocus : Qt::StrongFocus);
    sgDetalle->setStyleSheet(cargo ? kGris : kAmarillo);
}

void TFCxpProRegistrarTransacciones::editsup_codigoExit()
{
    // The name is emptied first, so that a code that is refused never stands beside the name of
    // another supplier.
    editsup_nombre->clear();
    const QString codigo = editsup_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto s = LeerSuplidorTransaccionCxp(Conexion(), codigo);
    // EnfocarYRechazar must not return: the next line uses s without another check. The same holds
    // wherever it guards an optional in this screen.
    if (!s) EnfocarYRechazar(editsup_codigo, "Suplidor no encontrado.");
    editsup_nombre->setText(s->nombre);
    if (s->tsu_codigo.isEmpty()) return;
    const auto moneda = MonedaTipoSuplidor(Conexion(), s->tsu_codigo);
    // No value means that the supplier's type was not found, which is reported. An empty text
    // means that the type sets no currency, and the one on the screen stays.
    if (!moneda) {
        ui::informar("Tipo de Suplidor no encontrado. Por favor verifique.");
        return;
    }
    if (moneda->isEmpty()) return;
    // The currency of the supplier's type replaces the one on the screen, and its rate is looked
    // up again. mostrarDocumento relies on this happening before it writes the stored currency.
    editmon_codigo->setText(*moneda);
    editmon_codigoExit();
}

void TFCxpProRegistrarTransacciones::editmon_codigoExit()
{
    editmoneda->clear();
    const QString codigo = editmon_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    editmoneda->setText(BuscarMoneda(codigo));
    // The rate is asked for the document's date. Without a valid date an empty text is passed on.
    const QString fecha = editcxp_fecha->date().isValid()
                              ? editcxp_fecha->date().toString("dd/MM/yyyy")
                              : QString();
    // The company's own currency needs no rate table.
    const double tasa = codigo == gs_mon_codigo.trimmed()
                            ? 1.0
                            : ObtenerTasaConversion(codigo, gs_mon_codigo, fecha);
    editmon_tasa->setText(num::formatearTasa(tasa));
    // A new currency or rate may make the accounting lines stale, so it ends in the same check as
    // a rate typed by hand.
    tasaCambiada();
}

void TFCxpProRegistrarTransacciones::editmon_tasaExit()
{
    tasaCambiada();
}

namespace {

bool mismasContables(const QList<LineaContableCxp>& a, const QList<LineaContableCxp>& b)
{
    // Order counts: the same lines in another sequence are different. Two empty lists are equal,
    // so callers that must not act before a first proposal test for that themselves. Amounts are
    // compared in cents and codes without their outer blanks.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].cat_codigo.trimmed() != b[i].cat_codigo.trimmed() ||
            a[i].cco_codigo.trimmed() != b[i].cco_codigo.trimmed() ||
            num::centavos(a[i].debito) != num::centavos(b[i].debito) ||
            num::centavos(a[i].credito) != num::centavos(b[i].credito))
            return false;
    return true;
}

}  // namespace

void TFCxpProRegistrarTransacciones::tasaCambiada()
{
    // Nothing proposed yet: leaving the net proposes the lines at the rate then shown.
    if (detalleContable->vacio()) return;
    const double tasa = num::leer(editmon_tasa->text());
    // Rates are compared to four decimals. 58.12341 and 58.12344 both give 581234 and count as
    // unchanged, so merely passing through the field asks nothing.
    if (std::llround(tasa * 10000) == std::llround(tasaPropuesta_ * 10000)) return;
    // The question is put when the user has changed the lines; untouched ones are proposed again
    // without asking. After a "no", tasaPropuesta_ keeps the old rate, so the next exit from the
    // field with a different rate asks again.
    if (!mismasContables(detalleContable->lineas(), propuestas_) &&
        !ui::preguntar("La moneda o la tasa cambió y el detalle contable se hizo a otra tasa."
                       " ¿Desea proponerlo de nuevo?"))
        return;
    // The proposal replaces the lines in the grid and records the new rate, which is what ends the
    // difference found above.
    proponerContables();
}

bool TFCxpProRegistrarTransacciones::proponerContables()
{
    // The proposal works from the whole screen, so the type, supplier, net, rate, desk and
    // application lines must already hold their new values when this method is called.
    const TransaccionCxp t = transaccion();
    const auto tipo = LeerTipoTransaccionCxp(Conexion(), t.tdo_codigo);
    const auto s = LeerSuplidorTransaccionCxp(Conexion(), t.sup_codigo);
    // Without a known type, a known supplier and a net above zero nothing is touched: the grid,
    // the remembered lines and their rate stay as they were.
    if (!tipo || !s || !(t.neto > 0)) return false;
    // The lines of the net at the rate, the supplier's what the lines apply was booked at.
    propuestas_ = ProponerContablesTransaccionCxp(Conexion(), t);
    // The rate is kept with the lines made at it; tasaCambiada compares the screen with this
    // value.
    tasaPropuesta_ = t.mon_tasa;
    detalleContable->proponer(propuestas_);
    // The accounting lines are in the company's currency.
    qint64 debito = 0, credito = 0;
    // Adding whole cents keeps the totals exact: three lines of 0.10 give 30 cents and so 0.30,
    // while adding the doubles drifts in the last digits.
    for (const LineaContableCxp& l : propuestas_) {
        debito += num::centavos(l.debito);
        credito += num::centavos(l.credito);
    }
    detalleContable->fijarTotales(debito / 100.0, credito / 100.0);
    return true;
}

void TFCxpProRegistrarTransacciones::editcxp_fechaExit()
{
    // Just a blank due date of a "CO" document is filled, so a typed date stays. A document of the
    // 1st of March falls due on the 31st.
    if (editcxp_fecha->date().isValid() && editcxp_fecha_vence->isBlank() && tdo_tipo_ == "CO")
        editcxp_fecha_vence->setDate(editcxp_fecha->date().addDays(30));
}

void TFCxpProRegistrarTransacciones::editccg_codigoExit()
{
    editclasegasto->clear();
    const QString codigo = editccg_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    editclasegasto->setText(BuscarClasificacionCostosGastos(codigo));
}

void TFCxpProRegistrarTransacciones::editcaj_codigoExit()
{
    // The shift belongs to the desk read last. It is cleared first, so that an empty or refused
    // code leaves none.
    ls_turno_.clear();
    const QString codigo = editcaj_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // The optional goes to ValidarCajaDocumento even when the desk was not found. That function
    // must answer a missing desk with a text, because the shift is read from it right after.
    // Whether the document still has no number is part of the check.
    const std::optional<Caja> caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, codigo);
    const QString rechazo =
        ValidarCajaDocumento(caja, editcxp_codigo->text().trimmed().isEmpty());
    if (!rechazo.isEmpty()) EnfocarYRechazar(editcaj_codigo, rechazo);
    ls_turno_ = caja->caj_turno.trimmed();
    // Lines proposed before the desk was known, still as proposed, take the desk's account.
    if (!propuestas_.isEmpty() && mismasContables(detalleContable->lineas(), propuestas_))
        proponerContables();
}

// ---- Amounts and tabs ----

void TFCxpProRegistrarTransacciones::editNetoAplicarExit()
{
    // The amount is rounded before anything is derived from it, so the tax, the accounting totals
    // and the text on the screen start from the same figure.
    const double neto = num::redondearMonto(leer(editNetoAplicar->text()));
    editNetoAplicar->setText(num::formatearMonto(neto));
    editpendienteaplicar->setText("0.00");
    editaplicado->setText("0.00");
    // Type and supplier are read again here, since the tax depends on both; without either one
    // there is nothing to calculate and the focus goes to the field that is missing.
    const auto tipo = LeerTipoTransaccionCxp(Conexion(), edittdo_codigo->text());
    if (!tipo) EnfocarYRechazar(edittdo_codigo, "Tipo de Documento no encontrado.");
    const auto s = LeerSuplidorTransaccionCxp(Conexion(), editsup_codigo->text());
    if (!s) EnfocarYRechazar(editsup_codigo, "Suplidor no encontrado.");
    const ItbisTransaccionCxp i = CalcularItbisTransaccionCxp(*tipo, *s, neto, gr_cia_itbis);
    // Where no tax is calculated the typed amounts stay as they are. When the tax is also
    // withheld, the whole calculated amount goes into the withheld field too.
    if (i.calculado) {
        editcxp_itbis->setText(num::formatearMonto(i.itbis, "###,##0.00"));
        if (i.retenido) editcxp_itbis_retenido->setText(editcxp_itbis->text());
    }
    // A grid nobody changed since its proposal follows the net; typed lines stay.
    if (detalleContable->vacio() || mismasContables(detalleContable->lineas(), propuestas_)) {
        proponerContables();
    } else {
        const double tasa = num::leer(editmon_tasa->text());
        // The accounting side is in the company's currency: a net of 100.00 at a rate of 58.50
        // sets both totals to 5,850.00. A rate that is zero or negative counts as 1.
        const double enBase = num::redondearMonto(neto * (tasa > 0 ? tasa : 1));
        detalleContable->fijarTotales(enBase, enBase);
    }
    // A charge takes no application lines, so its whole net is shown as applied.
    if (tipo->cargo()) editaplicado->setText(num::formatearMonto(neto));
}


void TFCxpProRegistrarTransacciones::editcantidadcuotasExit()
{
    // The instalments are made from the reference, so it is asked for before the count is even
    // read.
    if (editcxp_referencia->text().trimmed().isEmpty())
        EnfocarYRechazar(editcxp_referencia, "Debe especificar un número de referencia.");
    const QString texto = editcantidadcuotas->text().trimmed();
    bool ok = true;
    // An empty count is 0, which clears the grid below and stops. A text such as "3x" is no whole
    // number and is refused with the former instalments still in place.
    const int n = texto.isEmpty() ? 0 : texto.toInt(&ok);
    if (!ok) EnfocarYRechazar(editcantidadcuotas, num::textoNoNumerico(texto));
    InicializarGrid(sgreclasificacion, 2);
    if (n <= 0) return;
    const QList<CuotaReclasificacionCxp> cuotas =
        CuotasReclasificacionCxp(editcxp_referencia->text().trimmed(), editcxp_fecha->date(),
                                 num::redondearMonto(num::leer(editNetoAplicar->text())), n);
    // One row for each instalment: the list must hold n of them, because the loop reads it by the
    // same index.
    sgreclasificacion->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        const CuotaReclasificacionCxp& q = cuotas[i];
        sgreclasificacion->setCells(0, i, q.factura);
        sgreclasificacion->setCells(1, i, editcxp_fecha->text());
        sgreclasificacion->setCells(2, i, q.numero);
        sgreclasificacion->setCells(3, i, q.vence.toString("dd/MM/yyyy"));
        sgreclasificacion->setCells(4, i, num::formatearMonto(q.monto, "###,###,##0.00"));
    }
}

bool TFCxpProRegistrarTransacciones::celdaDesglose(int col, int row)
{
    // An empty cell and the other columns pass without change. The subtotal is worked out after
    // either the quantity or the cost, so they can be typed in any order.
    if ((col == 2 || col == 3) && !sgDesglose->cells(col, row).trimmed().isEmpty()) {
        const double v = leer(sgDesglose->cells(col, row));
        sgDesglose->setCells(col, row, num::formatear(v, "###,###,##0.00"));
        const double cantidad = num::leer(sgDesglose->cells(2, row));
        const double costo = num::leer(sgDesglose->cells(3, row));
        // A quantity of 3 at a cost of 12.50 gives 37.50. The user cannot type in this column, so
        // it changes just here and when a document is loaded.
        sgDesglose->setCells(4, row, num::formatearMonto(cantidad * costo, "###,###,##0.00"));
    }
    return true;
}

bool TFCxpProRegistrarTransacciones::filaDesgloseTerminada(int row)
{
    // The next row carries its item number, so items run 1, 2, 3 ...
    if (row + 1 >= sgDesglose->rowCount()) sgDesglose->setRowCount(row + 2);
    // Rows count from 0 and items from 1, so finishing row 0 writes item 2 into row 1. A number
    // that is already there stays.
    if (sgDesglose->cells(0, row + 1).trimmed().isEmpty())
        sgDesglose->setCells(0, row + 1, QString::number(row + 2));
    return true;
}

bool TFCxpProRegistrarTransacciones::filaReclasificacionTerminada(int row)
{
    const QString m = sgreclasificacion->cells(4, row).trimmed();
    // A text that is no number throws here, before a new row is added.
    if (!m.isEmpty()) sgreclasificacion->setCells(4, row, num::formatearMonto(leer(m), "###,###,##0.00"));
    if (row + 1 >= sgreclasificacion->rowCount()) sgreclasificacion->setRowCount(row + 2);
    // Invoice and date are read-only in this grid, so a new row takes them from the one just
    // finished. A row that already has its invoice keeps both.
    if (sgreclasificacion->cells(0, row + 1).trimmed().isEmpty()) {
        sgreclasificacion->setCells(0, row + 1, sgreclasificacion->cells(0, row));
        sgreclasificacion->setCells(1, row + 1, sgreclasificacion->cells(1, row));
    }
    return true;
}

// ---- Application lines ----

void TFCxpProRegistrarTransacciones::recalcularAplicado()
{
    // Each line in this document's currency, at what its document was booked at.
    const double aplicado =
        num::redondearMonto(ValorarAplicacionesCxp(Conexion(), transaccion()).aplicado);
    // With a net of 1,000.00 and two lines worth 300.00 and 250.00 in this document's currency,
    // the applied amount is 550.00 and 450.00 is left to apply.
    editaplicado->setText(num::formatearMonto(aplicado));
    editpendienteaplicar->setText(num::formatearMonto(num::leer(editNetoAplicar->text()) - aplicado));
    // Lines still as proposed follow what the rows apply.
    if (!propuestas_.isEmpty() && mismasContables(detalleContable->lineas(), propuestas_))
        proponerContables();
}

bool TFCxpProRegistrarTransacciones::celdaExit(int col, int row)
{
    // An empty cell can be left without any check, so the user can move through a row not yet
    // filled in.
    if (sgDetalle->cells(col, row).trimmed().isEmpty()) return true;
    try {
        switch (col) {
        case cTipo: celdaTipo(row); break;
        case cNumero: celdaNumero(row); break;
        case cCuota: celdaCuota(row); break;
        case cAplicado: celdaAplicado(row); break;
        default: break;
        }
    } catch (const db::Error& e) {
        if (!e.text().isEmpty()) ui::mostrarError(e.text());
        // False tells the grid that the cell was not accepted; the check that failed may have put
        // text back into it, as celdaAplicado does.
        return false;
    }
    return true;
}

void TFCxpProRegistrarTransacciones::celdaTipo(int row)
{
    const QString rechazo = ValidarTipoReferenciaCxp(Conexion(), sgDetalle->cells(cTipo, row));
    if (!rechazo.isEmpty()) throw Rechazo(rechazo);
    // Stored in capitals and without outer blanks, the same form that transaccion gives the code
    // when it builds the line.
    sgDetalle->setCells(cTipo, row, sgDetalle->cells(cTipo, row).trimmed().toUpper());
}

void TFCxpProRegistrarTransacciones::celdaNumero(int row)
{
    // The same number can exist under several types, so the type has to be there before the
    // document can be looked up.
    if (sgDetalle->cells(cTipo, row).trimmed().isEmpty()) throw Rechazo("Debe especificar un tipo.");
    const QString texto = sgDetalle->cells(cNumero, row).trimmed();
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    std::optional<ReferenciaCxp> r;
    // A text that is no number, zero or a negative one leaves r empty.
    // ValidarDocumentoReferenciaCxp must refuse an empty r, since its fields are used below
    // without another check. The supplier is part of the search, so the number alone is not enough
    // to find a document.
    if (ok && n > 0)
        r = LeerDocumentoReferenciaCxp(Conexion(), sgDetalle->cells(cTipo, row), n,
                                       editsup_codigo->text());
    const QString rechazo = ValidarDocumentoReferenciaCxp(r, tdo_debcre_ == "C");
    if (!rechazo.isEmpty()) throw Rechazo(rechazo);
    // The reference, the pending balance and the NCF come from the document found and replace what
    // the row held for an earlier number.
    sgDetalle->setCells(cReferencia, row, r->referencia);
    sgDetalle->setCells(cPendiente, row, num::formatearMonto(r->balance, "###,###,##0.00"));
    sgDetalle->setCells(cNcf, row, r->ncf);
}

void TFCxpProRegistrarTransacciones::celdaCuota(int row)
{
    const QString texto = sgDetalle->cells(cNumero, row).trimmed();
    if (texto.isEmpty()) throw Rechazo("Debe especificar un numero.");
    const auto q = LeerCuotaReferenciaCxp(Conexion(), sgDetalle->cells(cTipo, row),
                                          texto.toLongLong(), sgDetalle->cells(cCuota, row));
    if (!q) throw Rechazo("Cuota o pagaré no definida para este documento. Por favor verifique.");
    // The instalment can exist under a type that does not work with instalments; that case has a
    // message of its own.
    if (!q->afectaPagares)
        throw Rechazo("Este tipo de documento no afecta pagaré. Por favor verifique.");
    sgDetalle->setCells(cReferencia, row, q->fila.referencia);
    sgDetalle->setCells(cPendiente, row, num::formatearMonto(q->fila.balance));
    // A row that already applies an amount keeps its date, amount and resulting balance, and just
    // the reference and the pending balance are refreshed. Otherwise nothing is applied yet, so
    // the resulting balance equals the whole pending one.
    if (!(numero(cAplicado, row) > 0)) {
        sgDetalle->setCells(cVence, row, q->fila.vence.toString("dd/MM/yyyy"));
        sgDetalle->setCells(cAplicado, row, "0.00");
        sgDetalle->setCells(cBalance, row, num::formatearMonto(q->fila.balance));
    }
}

void TFCxpProRegistrarTransacciones::celdaAplicado(int row)
{
    const double neto = num::redondearMonto(num::leer(editNetoAplicar->text()));
    // The amount is checked against the net, so the net comes first; without it the focus goes
    // there.
    if (!(neto > 0)) EnfocarYRechazar(editNetoAplicar, "Debe especificar un neto a aplicar.");
    const double aplicado = num::redondearMonto(leer(sgDetalle->cells(cAplicado, row)));
    // An amount needs the document it goes to.
    const QString texto = sgDetalle->cells(cNumero, row).trimmed();
    if (texto.isEmpty()) throw Rechazo("Debe especificar un numero.");
    const auto r = LeerDocumentoReferenciaCxp(Conexion(), sgDetalle->cells(cTipo, row),
                                              texto.toLongLong(), editsup_codigo->text());
    if (!r) throw Rechazo(kCxpTransaccionNoDefinida);
    // Typed in the document's currency, it takes of this one what it was booked at.
    TransaccionCxp t = transaccion();
    AplicacionTransaccionCxp a;
    a.tdo_referencia = sgDetalle->cells(cTipo, row).trimmed().toUpper();
    a.cxp_referencia = texto.toLongLong();
    a.pag_referencia = sgDetalle->cells(cCuota, row).trimmed();
    a.monto = aplicado;
    // The copy of the document keeps its header but carries this one line, so the valuation
    // answers for this row alone and its result is the entry at 0.
    t.lineas = {a};
    const double enDocumento =
        aplicado > 0 ? ValorarAplicacionesCxp(Conexion(), t).enDocumento.value(0) : 0;
    // Two limits apply: the typed amount must be above zero, and its value in this document's
    // currency must pass against the net. The cell goes back to 0.00 before the refusal, so a bad
    // amount does not remain in the sums.
    if (!(aplicado > 0) || !MontoAplicadoValido(enDocumento, neto)) {
        sgDetalle->setCells(cAplicado, row, "0.00");
        throw Rechazo(kCxpMontoAplicadoNoValido);
    }
    sgDetalle->setCells(cAplicado, row, num::formatearMonto(aplicado));
    const double pendiente = numero(cPendiente, row);
    // A "C" document lowers the balance of the one it refers to: 500.00 pending with 200.00
    // applied leaves 300.00. Any other side raises it, to 700.00.
    sgDetalle->setCells(cBalance, row,
                        num::formatearMonto(tdo_debcre_ == "C" ? pendiente - aplicado : pendiente + aplicado));
    // This comes last because it reads the lines from the grid, where the new amount has just been
    // written.
    recalcularAplicado();
}

// ---- The supplier's open documents ----

void TFCxpProRegistrarTransacciones::btnBalanceClick()
{
    if (editsup_codigo->text().trimmed().isEmpty()) return;
    // The list is emptied before the search, so a supplier without open documents does not show
    // those of the one before.
    InicializarGrid(sgBalance, 0);
    const QList<ReferenciaCxp> filas = DocumentosPendientesCxp(Conexion(), editsup_codigo->text());
    if (filas.isEmpty()) throw Rechazo("No existen documentos pendientes.");
    sgBalance->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const ReferenciaCxp& f = filas[i];
        sgBalance->setCells(cTipo, i, f.tdo_codigo);
        sgBalance->setCells(cNumero, i, QString::number(f.cxp_codigo));
        sgBalance->setCells(cCuota, i, f.pag_codigo);
        sgBalance->setCells(cVence, i, f.vence.toString("dd/MM/yyyy"));
        sgBalance->setCells(cReferencia, i, f.referencia);
        sgBalance->setCells(cPendiente, i, num::formatearMonto(f.balance));
        // Nothing is applied yet, so this starts at zero and the resulting balance equals the
        // pending one. The user types the amount after picking the row.
        sgBalance->setCells(cAplicado, i, "0.00");
        sgBalance->setCells(cBalance, i, num::formatearMonto(f.balance));
        sgBalance->setCells(cNcf, i, f.ncf);
    }
    // sgBalance lies in the first tab, which has to be in front for the grid to be seen and take
    // the focus.
    pcDetalle->setCurrentIndex(0);
    sgBalance->show();
    sgBalance->setFocus();
}

void TFCxpProRegistrarTransacciones::sgBalanceSeleccionar(int row)
{
    if (row < 0 || row >= sgBalance->rowCount()) return;
    // The picked document goes into the current application line and overwrites it, or into the
    // first one when no line is current.
    int destino = sgDetalle->row() < 0 ? 0 : sgDetalle->row();
    if (destino >= sgDetalle->rowCount()) sgDetalle->setRowCount(destino + 1);
    // The resulting balance is the one visible column not copied: celdaAplicado works it out once
    // an amount is typed.
    for (int c : {int(cTipo), int(cNumero), int(cCuota), int(cVence), int(cReferencia),
                  int(cPendiente), int(cAplicado), int(cNcf)})
        sgDetalle->setCells(c, destino, sgBalance->cells(c, row));
    sgDetalle->ensureEntryRow();
    sgBalance->hide();
    sgDetalle->setFocus();
}

// ---- A stored document ----

void TFCxpProRegistrarTransacciones::editcxp_codigoExit()
{
    const QString texto = editcxp_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    // The number was left, so the screen counts as holding a new document until a stored one is
    // found. The accounting grid is emptied below for the same reason.
    ls_estado_ = "P";
    cargado_ = false;
    if (edittdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    reiniciarGrids();
    std::optional<TransaccionCxpGuardada> g;
    // The text is also tested against the column cxp_codigo before the query. A number that fails
    // any of these tests is treated like one that is not stored.
    if (ok && n > 0 && db::wholeNumberForColumn("transacciones_cxp", "cxp_codigo", texto, nullptr))
        g = LeerTransaccionCxp(Conexion(), edittdo_codigo->text(), n);
    // The lock of the document shown before is lifted first; mostrarDocumento sets it again if the
    // new one needs it.
    btnGrabar->setEnabled(true);
    bloquear(false);
    // The type, the number, the currency and the rate are not in the list below. The two date
    // fields are cast because a braced list needs one common pointer type.
    if (!g) {
        // The header empties and the number stays, ready for a new document under it.
        for (QLineEdit* e : {static_cast<QLineEdit*>(editcxp_fecha), static_cast<QLineEdit*>(editcxp_fecha_vence),
                             editcxp_referencia, editcxp_ncf, editsup_codigo, editsup_nombre,
                             editcaj_codigo, editcxp_concepto, editcxp_itbis, editcxp_itbis_retenido,
                             editNetoAplicar, editaplicado, editpendienteaplicar})
            e->clear();
        ls_estado_.clear();
        ui::informar("Transacción no encontrada. Por favor verifique.");
        return;
    }
    mostrarDocumento(*g);
}

void TFCxpProRegistrarTransacciones::mostrarDocumento(const TransaccionCxpGuardada& g)
{
    const TransaccionCxp& t = g.t;
    // Set before the messages below: if closing one activates the window again, FormActivate sees
    // a stored document and leaves its date and currency alone.
    cargado_ = true;
    ls_estado_ = g.estado;
    bool bloqueado = false;
    // A rejected document is always locked; a posted one just when it has applications. The result
    // is gathered in a flag and applied at the end, because a generated accounting entry, found
    // further down, locks the document too.
    if (g.estado == kCxpRechazado) {
        ui::informar("Transacción Rechazada.");
        bloqueado = true;
    } else if (g.estado == kCxpActualizado) {
        ui::informar("Transacción actualizada.");
        bloqueado = g.conAplicaciones;
    }
    editcxp_fecha->setDate(t.fecha);
    editcxp_fecha_vence->setDate(t.vence);
    editcxp_referencia->setText(t.referencia);
    editcxp_ncf->setText(t.ncf);
    editsup_codigo->setText(t.sup_codigo);
    // This fills in the name but may also set the currency of the supplier's type and a freshly
    // looked-up rate. The stored currency and rate are written after it for that reason. The
    // accounting grid is still empty here, so no new proposal is offered.
    ui::guarded([this] { editsup_codigoExit(); });
    editmon_codigo->setText(t.mon_codigo);
    // The name is looked up directly. editmon_codigoExit would replace the stored rate with the
    // one it finds.
    editmoneda->setText(BuscarMoneda(t.mon_codigo));
    editmon_tasa->setText(num::formatearTasa(t.mon_tasa));
    // The stored lines stand as proposed at the document's rate.
    propuestas_ = t.contables;
    // With the stored lines taken as the proposal, a later change of rate renews them without a
    // question unless the user has edited them.
    tasaPropuesta_ = t.mon_tasa;
    editcaj_codigo->setText(t.caj_codigo);
    // The shift is the one the desk has now, not one kept with the document. A desk that is not
    // found leaves it empty, and no check refuses the document for it.
    ls_turno_.clear();
    if (!t.caj_codigo.isEmpty())
        if (const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, t.caj_codigo))
            ls_turno_ = caja->caj_turno.trimmed();
    editcxp_concepto->setText(t.concepto);
    editccg_codigo->setText(t.ccg_codigo);
    editclasegasto->setText(t.ccg_codigo.isEmpty() ? QString()
                                                   : BuscarClasificacionCostosGastos(t.ccg_codigo));
    editcxp_itbis->setText(num::formatearMonto(t.itbis));
    editcxp_itbis_retenido->setText(num::formatearMonto(t.itbis_retenido));
    editNetoAplicar->setText(num::formatearMonto(t.neto));
    if (!t.lineas.isEmpty()) {
        sgDetalle->setRowCount(static_cast<int>(t.lineas.size()));
        for (int i = 0; i < t.lineas.size(); ++i) {
            const AplicacionTransaccionCxp& l = t.lineas[i];
            sgDetalle->setCells(cTipo, i, l.tdo_referencia);
            sgDetalle->setCells(cNumero, i, QString::number(l.cxp_referencia));
            sgDetalle->setCells(cCuota, i, l.pag_referencia);
            sgDetalle->setCells(cReferencia, i, l.referencia);
            sgDetalle->setCells(cPendiente, i, num::formatearMonto(l.pendiente));
            sgDetalle->setCells(cAplicado, i, num::formatearMonto(l.monto));
            sgDetalle->setCells(cBalance, i, num::formatearMonto(l.balance_actual));
            sgDetalle->setCells(cNcf, i, l.ncf);
        }
        // The row count was set to the stored lines exactly, so the row for typing a further one
        // is asked for afterwards.
        sgDetalle->ensureEntryRow();
    }
    if (!t.reclasificacion.isEmpty()) {
        // One row more than the stored instalments, left blank for typing; transaccion skips it
        // while it has no amount.
        sgreclasificacion->setRowCount(static_cast<int>(t.reclasificacion.size()) + 1);
        for (int i = 0; i < t.reclasificacion.size(); ++i) {
            const CuotaReclasificacionCxp& q = t.reclasificacion[i];
            sgreclasificacion->setCells(0, i, q.factura);
            sgreclasificacion->setCells(1, i, q.fecha.toString("dd/MM/yyyy"));
            sgreclasificacion->setCells(2, i, q.numero);
            sgreclasificacion->setCells(3, i, q.vence.toString("dd/MM/yyyy"));
            sgreclasificacion->setCells(4, i, num::formatearMonto(q.monto));
        }
    }
    detalleContable->mostrar(t.contables);
    if (g.contableGenerado) {
        ui::informar("Entrada generada.");
        bloqueado = true;
    }
    if (!t.desglose.isEmpty()) {
        sgDesglose->setRowCount(static_cast<int>(t.desglose.size()) + 1);
        for (int i = 0; i < t.desglose.size(); ++i) {
            const DesgloseTransaccionCxp& d = t.desglose[i];
            // Items are numbered by position, so three stored lines show 1, 2 and 3.
            sgDesglose->setCells(0, i, QString::number(i + 1));
            sgDesglose->setCells(1, i, d.descripcion);
            sgDesglose->setCells(2, i, num::formatear(d.cantidad, "##,###,##0.00"));
            sgDesglose->setCells(3, i, num::formatear(d.costo, "##,###,##0.00"));
            sgDesglose->setCells(4, i, num::formatear(d.subtotal, "##,###,##0.00"));
        }
    }
    if (bloqueado) {
        // bloquear and the Save button are separate switches, and a locked document needs both.
        bloquear(true);
        btnGrabar->setEnabled(false);
    }
    // This case takes away saving without locking the fields.
    if (g.entradaGenerada) btnGrabar->setEnabled(false);
}

// ---- Save ----

TransaccionCxp TFCxpProRegistrarTransacciones::transaccion() const
{
    // This changes nothing on the screen and refuses nothing, so it can be called while the
    // document is half filled in; the checks belong to whoever receives the result.
    TransaccionCxp t;
    t.tdo_codigo = edittdo_codigo->text().trimmed().toUpper();
    // An empty number, or a text that is none, becomes 0.
    t.numero = editcxp_codigo->text().trimmed().toLongLong();
    t.estado = ls_estado_;
    t.fecha = editcxp_fecha->date();
    t.vence = editcxp_fecha_vence->date();
    t.sup_codigo = editsup_codigo->text().trimmed();
    t.concepto = editcxp_concepto->text();
    t.referencia = editcxp_referencia->text().trimmed();
    t.mon_codigo = editmon_codigo->text().trimmed();
    t.mon_tasa = num::leer(editmon_tasa->text());
    t.ncf = editcxp_ncf->text().trimmed();
    t.ccg_codigo = editccg_codigo->text().trimmed();
    t.caj_codigo = editcaj_codigo->text().trimmed();
    t.neto = num::redondearMonto(num::leer(editNetoAplicar->text()));
    t.aplicado = num::redondearMonto(num::leer(editaplicado->text()));
    t.itbis = num::redondearMonto(num::leer(editcxp_itbis->text()));
    t.itbis_retenido = num::redondearMonto(num::leer(editcxp_itbis_retenido->text()));
    t.cantidadCuotas = editcantidadcuotas->text().trimmed().toInt();
    for (int row : filasConDatos()) {
        AplicacionTransaccionCxp a;
        a.tdo_referencia = sgDetalle->cells(cTipo, row).trimmed().toUpper();
        a.cxp_referencia = sgDetalle->cells(cNumero, row).trimmed().toLongLong();
        a.pag_referencia = sgDetalle->cells(cCuota, row).trimmed();
        a.referencia = sgDetalle->cells(cReferencia, row).trimmed();
        a.pendiente = numero(cPendiente, row);
        // The applied amount is rounded to the precision of money here; the pending and resulting
        // balances are passed on as the grid shows them.
        a.monto = num::redondearMonto(numero(cAplicado, row));
        a.balance_actual = numero(cBalance, row);
        a.ncf = sgDetalle->cells(cNcf, row).trimmed();
        t.lineas.append(a);
    }
    for (int row = 0; row < sgreclasificacion->rowCount(); ++row) {
        const double m = num::redondearMonto(num::leer(sgreclasificacion->cells(4, row)));
        // Rows without an amount above zero are left out, which also drops the blank row at the
        // end. The date of an instalment is the document's date from the header, not the text in
        // the grid.
        if (!(m > 0)) continue;
        t.reclasificacion.append({sgreclasificacion->cells(0, row).trimmed(), t.fecha,
                                  sgreclasificacion->cells(2, row).trimmed(),
                                  fechaCelda(sgreclasificacion->cells(3, row)), m});
    }
    t.contables = detalleContable->lineas();
    for (int row = 0; row < sgDesglose->rowCount(); ++row) {
        const QString d = sgDesglose->cells(1, row).trimmed();
        // The description decides whether a row exists: one that has a quantity and a cost but no
        // description is not part of the document.
        if (d.isEmpty()) continue;
        t.desglose.append({d, num::leer(sgDesglose->cells(2, row)),
                           num::redondearMonto(num::leer(sgDesglose->cells(3, row))),
                           num::redondearMonto(num::leer(sgDesglose->cells(4, row)))});
    }
    return t;
}

void TFCxpProRegistrarTransacciones::enfocarCampo(CampoTransaccionCxp campo)
{
    using C = CampoTransaccionCxp;
    QWidget* w = nullptr;
    switch (campo) {
    case C::Tipo: w = edittdo_codigo; break;
    case C::Fecha: w = editcxp_fecha; break;
    case C::Suplidor: w = editsup_codigo; break;
    case C::Vence: w = editcxp_fecha_vence; break;
    case C::Referencia: w = editcxp_referencia; break;
    case C::Moneda: w = editmon_codigo; break;
    case C::Tasa: w = editmon_tasa; break;
    case C::Caja: w = editcaj_codigo; break;
    case C::Neto: w = editNetoAplicar; break;
    case C::Numero: w = editcxp_codigo; break;
    case C::Lineas: w = sgDetalle; break;
    case C::Contables:
        // The tab comes to the front first, so that the grid taking the focus is visible.
        pcDetalle->setCurrentWidget(detalleContable);
        w = detalleContable->sgDetalleContable;
        break;
    case C::Cuotas:
        // The page is found by its object name, which must stay the same as the one given in the
        // constructor.
        pcDetalle->setCurrentWidget(pcDetalle->findChild<QWidget*>("tsReclasificacion"));
        w = sgreclasificacion;
        break;
    }
    if (w) w->setFocus();
}

void TFCxpProRegistrarTransacciones::btnGrabarClick()
{
    // The copy is not const because the save writes into it: the number and the NCF are read back
    // from it below.
    TransaccionCxp t = transaccion();
    const ResultadoGrabarCxp r = GrabarTransaccionCxp(Conexion(), t);
    if (!r.ok) {
        // A refusal that names a field moves the focus there. The missing number is recognised by
        // its text instead, so this literal must match the message of GrabarTransaccionCxp letter
        // for letter.
        if (r.rechazo) enfocarCampo(r.rechazo->campo);
        else if (r.error == QStringLiteral("Debe especificar un número de transacción."))
            editcxp_codigo->setFocus();
        return;
    }
    editcxp_codigo->setText(QString::number(t.numero));
    editcxp_ncf->setText(t.ncf);
    // From now on the document counts as stored, so returning to the window no longer resets its
    // date and currency.
    cargado_ = true;
    // A document that the save has also posted takes that state here and cannot be saved again
    // from this screen; otherwise Save stays enabled.
    if (r.actualizado) {
        ls_estado_ = kCxpActualizado;
        btnGrabar->setEnabled(false);
    }
    // Sent after the number, the NCF and the state are in place, so whoever receives it finds the
    // screen up to date.
    Q_EMIT documentoGrabado(t.numero);
    ui::informar("Proceso terminado satisfactoriamente.");
}
