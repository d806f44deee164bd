/*
 * Searches customers with receivable balances and lets the user drill down by tabs: customers,
 * companies, locations, invoices, and then the instalments, history or articles of one invoice.
 * btn1Click turns the filter fields into a FiltroConsultaCxc and loads the customer list;
 * PageControl1Change loads a tab from the row selected in an earlier one. The lists behind the
 * grids share their row order, so a grid row serves as an index into its list. The customer in
 * hand lives in the global gs_clt_codigo, which other screens also use, and the globals are
 * cleared on closing.
 */
#include "receivables/screens/uconcuentasporcobraravanzada.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/screens/documentoorigen.h"
#include "core/screens/abrirformulario.h"
#include "core/context/errores.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "core/menu/menuprincipal_reglas.h"
#include "core/context/parametros.h"
#include "core/screens/umenuprincipal.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/reports/urepestadocuentas.h"

namespace {

// The values are the tab indexes, so they must follow the order of the addTab calls.
// PageControl1Change also counts on neighbours being one apart when it steps back a tab.
enum PestanaConsultaCxc { kPClientes, kPCompanias, kPLocalidades, kPFacturas, kPPagares,
                          kPDetalle, kPArticulos };

QDate hoyConsultaCxc()
{
    return FechaServidor();
}

// Builds a read-only grid that selects whole rows, with one column per title and no rows yet. The
// field lists passed later to llenar must follow the order of these titles.
ui::StringGrid* gridConsultaCxc(QWidget* parent, const QString& nombre, const QStringList& titulos)
{
    auto* g = new ui::StringGrid(parent);
    g->setObjectName(nombre);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setCaptions(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setRowCount(0);
    return g;
}

// Turns a database value into the text of a cell: amounts first, then real date types, then values
// that merely read as a date. The last case also asks for "fecha" in the column name, so that a
// code or number that happens to parse as a date stays as it is.
QString celdaConsultaCxc(const db::Row& r, const QString& campo, bool monto)
{
    const QVariant v = r.value(campo);
    if (monto) return num::formatear(num::redondearMonto(r.dbl(campo)), "#,0.00");
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return r.date(campo).toString("dd/MM/yyyy");
    const QDate d = r.date(campo);
    if (campo.contains("fecha") && d.isValid()) return d.toString("dd/MM/yyyy");
    return r.str(campo).trimmed();
}

QLineEdit* resumenConsultaCxc(ui::Fields& f, const QString& titulo, const QString& nombre)
{
    return f.edit(titulo, nombre, {.readOnly = true, .width = 110, .right = true});
}

}  // namespace

TFConCuentasporCobrarAvanzada::TFConCuentasporCobrarAvanzada(QWidget* parent)
    : ui::ChildWindow("FConCuentasporCobrarAvanzada", parent)
{
    setWindowTitle("Cuentas por Cobrar");
    // Top panel: who is in hand, and the filter button.
    auto* arriba = new QWidget(this);
    auto* la = new QHBoxLayout(arriba);
    la->setContentsMargins(0, 0, 0, 0);
    editNombreCliente = new QLineEdit(arriba);
    editNombreCompania = new QLineEdit(arriba);
    editNombreLocalidad = new QLineEdit(arriba);
    for (QLineEdit* e : {editNombreCliente, editNombreCompania, editNombreLocalidad}) {
        e->setReadOnly(true);
        la->addWidget(e, 1);
    }
    btnBuscar = new QPushButton("Filtro", arriba);
    btnBuscar->setObjectName("btnBuscar");
    la->addWidget(btnBuscar);

    // The filter panels.
    panelFiltro = new QGroupBox(this);
    panelFiltro->setObjectName("panelFiltro");
    ui::Fields f(panelFiltro);
    editclt_codigo = f.edit("Cliente", "editclt_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editCliente = f.beside("editCliente", {.readOnly = true, .width = 220});
    editclt_cedula = f.edit("Cedula", "editclt_cedula",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 20});
    editcxc_codigo = f.edit("Número", "editcxc_codigo", {.lookup = true, .width = 100, .maxLength = 12});
    editcxc_referencia = f.edit("Pagare", "editcxc_referencia",
                                {.lookup = true, .width = 60, .maxLength = 6});
    editloc_codigo = f.edit("Localidad", "editloc_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editlocalidad = f.beside("editlocalidad", {.readOnly = true, .width = 220});
    editcia_codigo = f.edit("Compañía", "editcia_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCompania = f.beside("editCompania", {.readOnly = true, .width = 220});
    f.label("Fecha de Compromiso");
    editFechaInicio = f.date("Fecha Inicio", "editFechaInicio", {.lookup = true, .width = 100});
    editFechaFin = f.date("Fecha Fin", "editFechaFin", {.lookup = true, .width = 100});
    f.label("Días Vencidos");
    editDesdeDia = f.edit("Desde", "editDesdeDia", {.lookup = true, .width = 60, .maxLength = 5});
    edithastaDia = f.edit("Hasta", "edithastaDia", {.lookup = true, .width = 60, .maxLength = 5});
    editcob_codigo = f.edit("Cobrad.", "editcob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    chkBalanceCero = f.check("Balance Cero", "chkBalanceCero");
    cbSeguimiento = f.check("Seguimiento", "cbSeguimiento");
    cbNotas = f.check("Considerar Notas", "cbNotas");
    btn1 = f.button("Buscar", "btn1");
    btnLimpiar = f.button("Limpiar", "btnLimpiar");
    btnfiltro2 = f.button("Mas ...", "btnfiltro2");

    panelFiltro2 = new QGroupBox(this);
    panelFiltro2->setObjectName("panelFiltro2");
    ui::Fields f2(panelFiltro2);
    editcgr_codigo = f2.edit("Grupo Cliente", "editcgr_codigo",
                             {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editgrupo = f2.beside("editgrupo", {.readOnly = true, .width = 200});
    cbsinpago = f2.check("Clientes sin pago", "cbsinpago");
    btn2 = f2.button("...", "btn2");
    // The second filter panel starts hidden; btnfiltro2 opens it and btn2 closes it. Its fields
    // take part in the filter whether it is visible or not.
    panelFiltro2->hide();

    // The tabs.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setStyleSheet("QTabWidget::pane { background: #87CEEB; }");
    dbgClientes = gridConsultaCxc(this, "dbgClientes",
                                  {"Código", "Nombre del Cliente", "Balance", "Fecha Ult pago",
                                   "Días V.", "Teléfono", "Celular", "Cobrador", "Cod. Cobrador"});
    DBAdvGrid4 = gridConsultaCxc(this, "DBAdvGrid4", {"Nombre del Cliente", "Compañía", "Balance"});
    DBAdvGrid5 = gridConsultaCxc(this, "DBAdvGrid5",
                                 {"Nombre del Cliente", "Compañía", "Localidad", "Balance"});
    DBAdvGrid1 = gridConsultaCxc(this, "DBAdvGrid1",
                                 {"Tipo", "Numero", "Fecha", "Monto", "Balance", "Fecha Ultimo Pago"});
    gridpagares = gridConsultaCxc(this, "gridpagares",
                                  {"Tipo", "Factura", "Pagaré", "Fecha Vence", "Monto", "Balance",
                                   "Fecha Pago", "Días Atrazo Pago", "Días Vencidos", "Cap. Cuota",
                                   "Int. Cuota"});
    // Capital and interest only where invoices disclose their interest.
    gridpagares->setColumnHidden(9, !gb_transparentar_interes);
    gridpagares->setColumnHidden(10, !gb_transparentar_interes);
    sgDetalle = gridConsultaCxc(this, "sgDetalle",
                                {"Fecha", "Tipo", "Factura", "Pagare", "Docum", "Cob/Ven", "Debito",
                                 "Credito", "Descto", "Mora", "Estado"});
    sgDetalle->setToolTip("Doble Click Hace Drill Down");
    const QList<int> anchos{68, 39, 59, 54, 54, 62, 79, 79, 59, 69, 86};
    // One width for each of the eleven titles, in the same order; adding a column means adding a
    // width here.
    for (int i = 0; i < anchos.size(); ++i) sgDetalle->setColWidth(i, anchos.at(i));
    // This grid is filled cell by cell and not through llenar, which aligns amounts for the
    // others, so its numeric columns are aligned here.
    for (int col : {2, 3, 4, 6, 7, 8, 9}) sgDetalle->setRightAligned(col);
    DBAdvGrid2 = gridConsultaCxc(this, "DBAdvGrid2",
                                 {"Fecha", "Tipo", "Número", "Alm", "Código", "Descripción",
                                  "Referencia", "Cant", "Neto"});
    // The order of these calls fixes the tab indexes that PestanaConsultaCxc names.
    PageControl1->addTab(dbgClientes, "Cliente(s)");
    PageControl1->addTab(DBAdvGrid4, "Compañía(s)");
    PageControl1->addTab(DBAdvGrid5, "Localidad(es)");
    PageControl1->addTab(DBAdvGrid1, "Balance por Factura");
    PageControl1->addTab(gridpagares, "Balance por Pagaré");
    PageControl1->addTab(sgDetalle, "Detalle por cliente");
    PageControl1->addTab(DBAdvGrid2, "Consulta de Artículos");

    // Notes and summary.
    auto* notas = new QGroupBox("NOTAS", this);
    notas->setObjectName("AdvPanel1");
    auto* ln = new QVBoxLayout(notas);
    dbg1 = gridConsultaCxc(notas, "dbg1", {"FECHA NOTA", "FECHA COMPROMISO", "DESCRIPCION DE LA NOTA"});
    ln->addWidget(dbg1);
    auto* panel2 = new QGroupBox(this);
    panel2->setObjectName("panel2");
    ui::Fields fr(panel2);
    editmontonovencido = resumenConsultaCxc(fr, "Monto no vencido", "editmontonovencido");
    editmontovencido = resumenConsultaCxc(fr, "Monto vencido", "editmontovencido");
    editbalancesinmora = resumenConsultaCxc(fr, "Balance sin mora", "editbalancesinmora");
    editmora = resumenConsultaCxc(fr, "Mora", "editmora");
    editbalancetotal = resumenConsultaCxc(fr, "Balance Total", "editbalancetotal");
    editcuotasnovencidas = resumenConsultaCxc(fr, "Cuotas no vencidas", "editcuotasnovencidas");
    editcuotasvencidas = resumenConsultaCxc(fr, "Cuotas vencidas", "editcuotasvencidas");
    editcantidadcuotas = resumenConsultaCxc(fr, "Cuotas Pendientes", "editcantidadcuotas");
    btnEstadoCuenta = fr.button("Estado Cuenta", "btnEstadoCuenta");

    // Follow-up statistics of the list.
    pnlSeguimiento = new QGroupBox("Seguimiento", this);
    pnlSeguimiento->setObjectName("pnlSeguimiento");
    ui::Fields fs(pnlSeguimiento);
    lblDivision = fs.label(QString());
    lblDivision->setObjectName("lblDivision");
    editNoContactados = resumenConsultaCxc(fs, "NO Contactados", "editNoContactados");
    editContactadosAyer = resumenConsultaCxc(fs, "Contactados AYER", "editContactadosAyer");
    editContactadosHoy = resumenConsultaCxc(fs, "Contactados HOY", "editContactadosHoy");
    editNoVencidos = resumenConsultaCxc(fs, "NO Vencidos", "editNoVencidos");
    editVencidos = resumenConsultaCxc(fs, "Vencidos", "editVencidos");
    editAcuerdosFuturos = resumenConsultaCxc(fs, "Acuerdos Futuros", "editAcuerdosFuturos");
    btnActualizarSeguimiento = fs.button("Actualizar", "btnActualizarSeguimiento");

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(panelFiltro);
    filtros->addWidget(panelFiltro2);
    filtros->addStretch();
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(notas, 2);
    abajo->addWidget(panel2, 1);
    abajo->addWidget(pnlSeguimiento, 1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(arriba);
    l->addLayout(filtros);
    l->addWidget(PageControl1, 3);
    l->addLayout(abajo, 1);
    resize(1000, 720);

    // The search starts in the working company. Leaving the field blank is what widens it to other
    // companies.
    editcia_codigo->setText(gs_cia_codigo);
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editclt_cedula, [this] { editclt_cedulaExit(); });
    ui::onExit(editcia_codigo, [this] { editcia_codigoExit(); });
    ui::onExit(editloc_codigo, [this] { editloc_codigoExit(); });
    ui::onExit(editcgr_codigo, [this] { editcgr_codigoExit(); });
    connect(cbNotas, &QCheckBox::clicked, this, [this] { cbNotasClick(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { panelFiltro->show(); });
    connect(btnfiltro2, &QPushButton::clicked, this, [this] { panelFiltro2->show(); });
    connect(btn2, &QPushButton::clicked, this, [this] { panelFiltro2->hide(); });
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    connect(dbgClientes, &QTableWidget::cellClicked, this,
            [this] { ui::guarded([this] { dbgClientesClick(); }); });
    // Connected after the tabs were added, because QTabWidget emits currentChanged when its first
    // tab goes in, and that would run the loading code while the form is still being built.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int i) { ui::guarded([this, i] { PageControl1Change(i); }); });
    connect(btnEstadoCuenta, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnEstadoCuentaClick(); }); });
    connect(btnActualizarSeguimiento, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { actualizarSeguimiento(); }); });
    connect(sgDetalle, &QTableWidget::cellDoubleClicked, this,
            [this] { ui::guarded([this] { sgDetalleDblClick(); }); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    // These globals carry the customer, document and consultation mode between screens. They are
    // reset on closing so that the next screen does not start from this query's leftovers.
    connect(this, &ui::ChildWindow::closing, this, [] {
        gb_modo_consulta = false;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gs_clt_codigo.clear();
        gs_forma_activa.clear();
        gs_cia_codigo_consulta.clear();
    });
}

TFConCuentasporCobrarAvanzada::~TFConCuentasporCobrarAvanzada()
{
    // The exit handlers hold a pointer to this form and must not outlive it.
    ui::dropExitHandlers(this);
}

// Runs at each activation, not just the first, so the two automatic starts below have conditions
// that keep them from repeating over the user's work.
void TFConCuentasporCobrarAvanzada::FormActivate()
{
    gs_forma_activa = "FCONCUENTASPORCOBRARAVANZADA";
    if (panelFiltro->isVisible()) editclt_codigo->setFocus();
    // In consultation mode the customer left in the global by the calling screen is taken over.
    // Once a list is loaded this is skipped, so coming back to the window does not replace the
    // customer typed.
    if (gb_modo_consulta && !gs_clt_codigo.trimmed().isEmpty() && clientes_.isEmpty()) {
        editclt_codigo->setText(gs_clt_codigo.trimmed());
        editclt_codigoExit();
    }
    if (gb_notas_pendientes) {
        // Opened by the main window on today's customer notes.
        cbNotas->setChecked(true);
        cbSeguimiento->setChecked(false);
        // Both ends of the range are set to today, so the search covers a single day. btn1Click
        // resets gb_notas_pendientes as its first step, and so the next activation does not search
        // again.
        const QDate hoy = hoyConsultaCxc();
        editFechaInicio->setDate(hoy);
        editFechaFin->setDate(hoy);
        ui::guarded([this] { btn1Click(); });
    }
}

// Leaving the customer code shows the name and, when the customer has notes, raises the desktop
// alert of the main window. The pointer is tested first because the alert belongs to that window.
void TFConCuentasporCobrarAvanzada::editclt_codigoExit()
{
    editCliente->clear();
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    if (FMenuPrincipal && HayNotasCliente(clt)) FMenuPrincipal->JvDesktopAlert1->Execute();
    editCliente->setText(BuscarCliente(clt));
}

void TFConCuentasporCobrarAvanzada::editclt_cedulaExit()
{
    if (editclt_cedula->text().trimmed().isEmpty()) return;
    // An identity number looks in every company the user may use, settled balances included.
    chkBalanceCero->setChecked(true);
    // btn1Click accepts a blank company when an identity number is given, so clearing the field
    // here is enough to search across companies.
    editcia_codigo->clear();
    editCompania->clear();
}

// Resolves the company and publishes it in gs_cia_codigo_consulta for other code, with "ALL" for a
// blank field. The result is false for an unknown code, which is also cleared from the field;
// btn1Click stops on it.
bool TFConCuentasporCobrarAvanzada::editcia_codigoExit()
{
    editCompania->clear();
    const QString cia = editcia_codigo->text().trimmed();
    if (cia.isEmpty()) {
        gs_cia_codigo_consulta = "ALL";
        return true;
    }
    const QString descripcion = BuscarCompania(cia);
    if (descripcion.isEmpty()) {
        ui::advertir("STOP!!! Compañía no encontrada. Por favor, verifique y trate nuevamente.");
        editcia_codigo->clear();
        return false;
    }
    editCompania->setText(descripcion);
    gs_cia_codigo_consulta = cia;
    return true;
}

// A blank location is valid and means no restriction. Location codes belong to a company, so the
// search uses the company typed or, if that is blank, the working one. An unknown code is cleared
// and gives false.
bool TFConCuentasporCobrarAvanzada::editloc_codigoExit()
{
    editlocalidad->clear();
    const QString loc = editloc_codigo->text().trimmed();
    if (loc.isEmpty()) return true;
    const QString cia = editcia_codigo->text().trimmed().isEmpty() ? gs_cia_codigo
                                                                    : editcia_codigo->text().trimmed();
    db::Query q(Conexion());
    q.sql("select loc_descripcion from localidades where cia_codigo = :cia and loc_codigo = :loc")
        .bind("cia", cia)
        .bind("loc", loc)
        .open();
    if (q.isEmpty()) {
        ui::advertir("STOP!!! Localidad no encontrada. Por favor, verifique y trate nuevamente.");
        editloc_codigo->clear();
        return false;
    }
    editlocalidad->setText(q.str("loc_descripcion").trimmed());
    return true;
}

void TFConCuentasporCobrarAvanzada::editcgr_codigoExit()
{
    editgrupo->clear();
    const QString cgr = editcgr_codigo->text().trimmed();
    if (!cgr.isEmpty()) editgrupo->setText(BuscarGrupoCliente(cgr));
}

void TFConCuentasporCobrarAvanzada::cbNotasClick()
{
    // Checking the box proposes today for the dates still blank and keeps those already typed.
    // Unchecking it leaves both dates alone.
    if (!cbNotas->isChecked()) return;
    const QDate hoy = hoyConsultaCxc();
    if (editFechaInicio->isBlank()) editFechaInicio->setDate(hoy);
    if (editFechaFin->isBlank()) editFechaFin->setDate(hoy);
}

namespace {

// Reads a bound of days overdue. A blank field gives -1, meaning no bound, since 0 is a valid
// value: "" gives -1, "0" gives 0, and "-5" or "abc" puts the focus on the field and throws.
int diasCampoConsultaCxc(QLineEdit* e, const QString& campo)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return -1;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0) {
        e->setFocus();
        throw Rechazo("El valor de \"" + campo + "\" no es un número válido.");
    }
    return n;
}

// A blank field gives a null date, which means no limit. Text that is not a date is refused
// instead of being taken as blank, since that would quietly widen the search.
QDate fechaCampoConsultaCxc(ui::DateEdit* e, const QString& campo)
{
    if (e->isBlank()) return {};
    if (!e->date().isValid()) {
        e->setFocus();
        throw Rechazo("El valor de \"" + campo + "\" no es una fecha válida.");
    }
    return e->date();
}

}  // namespace

// Builds the filter from the fields as they stand at each call. The search, the summary and the
// tabs all call it, so a field changed after a search counts for the next summary or tab. It
// throws Rechazo on an invalid number, date or day count, and callers run under ui::guarded for
// that reason.
FiltroConsultaCxc TFConCuentasporCobrarAvanzada::filtro() const
{
    FiltroConsultaCxc f;
    f.clt = editclt_codigo->text().trimmed();
    f.cedula = editclt_cedula->text().trimmed();
    const QString numero = editcxc_codigo->text().trimmed();
    // A blank number leaves the filter's default. Anything typed has to be a whole number above
    // zero; 0 is refused along with letters and values too large for 64 bits.
    if (!numero.isEmpty()) {
        bool ok = false;
        f.numero = numero.toLongLong(&ok);
        if (!ok || f.numero <= 0) {
            editcxc_codigo->setFocus();
            throw Rechazo("El valor de \"Número\" no es un número válido.");
        }
    }
    f.pag = editcxc_referencia->text().trimmed();
    f.loc = editloc_codigo->text().trimmed();
    f.cia = editcia_codigo->text().trimmed();
    f.cob = editcob_codigo->text().trimmed();
    f.cgr = editcgr_codigo->text().trimmed();
    f.fechaInicio = fechaCampoConsultaCxc(editFechaInicio, "Fecha Inicio");
    f.fechaFin = fechaCampoConsultaCxc(editFechaFin, "Fecha Fin");
    f.desdeDias = diasCampoConsultaCxc(editDesdeDia, "Desde");
    f.hastaDias = diasCampoConsultaCxc(edithastaDia, "Hasta");
    f.seguimiento = cbSeguimiento->isChecked();
    f.notas = cbNotas->isChecked();
    f.sinPago = cbsinpago->isChecked();
    f.balanceCero = chkBalanceCero->isChecked();
    return f;
}

// Writes the rows into the grid, one field name per column, with row i of the grid matching row i
// of the list. montos holds the column indexes to format as amounts and align to the right, so
// reordering campos means updating those indexes too.
void TFConCuentasporCobrarAvanzada::llenar(ui::StringGrid* g, const QList<db::Row>& filas,
                                          const QStringList& campos, const QList<int>& montos)
{
    g->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i)
        for (int col = 0; col < campos.size(); ++col)
            g->setCells(col, i, celdaConsultaCxc(filas.at(i), campos.at(col), montos.contains(col)));
    for (int col : montos) g->setRightAligned(col);
}

void TFConCuentasporCobrarAvanzada::btn1Click()
{
    // Reset before anything that can throw, so that a refused filter does not make FormActivate
    // launch the notes search again.
    gb_notas_pendientes = false;
    const QDate hoy = hoyConsultaCxc();
    FiltroConsultaCxc f = filtro();
    AplicarDiasVencidosCxc(f, hoy);
    // The bounds cross over, because more days overdue means an earlier due date: the lower number
    // of days sets the end date and the higher one the start date. Writing the dates back to the
    // screen lets later calls to filtro() read them.
    if (f.desdeDias >= 0) editFechaFin->setDate(f.fechaFin);
    if (f.hastaDias >= 0) editFechaInicio->setDate(f.fechaInicio);
    // With no customer, identity number or company the search would have no main restriction, so
    // it falls back to the working company. f was read before the field was filled, hence the
    // separate assignment to f.cia.
    if (f.clt.isEmpty() && f.cedula.isEmpty() && f.cia.isEmpty()) {
        editcia_codigo->setText(gs_cia_codigo);
        if (!editcia_codigoExit()) return;
        f.cia = gs_cia_codigo;
    }
    clientes_ = BuscarClientesConsultaCxc(Conexion(), f, hoy);
    if (clientes_.isEmpty()) return;  // the filter panel stays open
    llenar(dbgClientes, clientes_,
           {"clt_codigo", "nombre_cliente", "clt_balance", "fecha_ultimo_pago", "dias_vencidos",
            "clt_telefono", "clt_celular", "cob_nombre", "cob_codigo"},
           {2});
    dbgClientes->setToolTip("Cantidad de cliente(s): " +
                            num::formatear(static_cast<double>(clientes_.size()), "#,0"));
    panelFiltro->hide();
    panelFiltro2->hide();
    // Setting the current cell from code does not emit cellClicked, so the first customer is made
    // the one in hand explicitly in the lines that follow.
    dbgClientes->setCurrentCell(0, 0);
    gs_clt_codigo = clientes_.first().str("clt_codigo").trimmed();
    editNombreCliente->setText(clientes_.first().str("nombre_cliente").trimmed());
    resumen(gs_clt_codigo);
    // The lists of the other tabs belong to the previous search. Emptying them makes
    // PageControl1Change ask again for a row in each earlier tab.
    cerrarPestanas();
    actualizarSeguimiento();
}

// Makes the clicked customer the one in hand: the global code, the name on top, the notes and the
// summary. Notes are read from the working company, whatever company the filter names.
void TFConCuentasporCobrarAvanzada::dbgClientesClick()
{
    const int fila = dbgClientes->row();
    // The current row is -1 when nothing is selected, and the list may be shorter than the grid,
    // so both ends are checked before indexing.
    if (fila < 0 || fila >= clientes_.size()) return;
    gs_clt_codigo = clientes_.at(fila).str("clt_codigo").trimmed();
    editNombreCliente->setText(clientes_.at(fila).str("nombre_cliente").trimmed());
    llenar(dbg1, NotasClienteConsultaCxc(Conexion(), gs_cia_codigo, gs_clt_codigo),
           {"ncl_fecha", "ncl_fecha_relacion", "ncl_comentario"}, {});
    resumen(gs_clt_codigo);
}

void TFConCuentasporCobrarAvanzada::resumen(const QString& clt)
{
    // The summary follows the current filter as well as the customer, so its figures can cover
    // less than the customer's whole debt. The balances without surcharge and in total, and the
    // count of pending instalments, are worked out by the result object from its other figures.
    const ResumenConsultaCxc r =
        ResumenClienteConsultaCxc(Conexion(), filtro(), clt, hoyConsultaCxc());
    const auto monto = [](double v) { return num::formatear(num::redondearMonto(v), "#,0.00"); };
    editmontonovencido->setText(monto(r.montoNoVencido));
    editmontovencido->setText(monto(r.montoVencido));
    editbalancesinmora->setText(monto(r.balanceSinMora()));
    editmora->setText(monto(r.mora));
    editbalancetotal->setText(monto(r.balanceTotal()));
    editcuotasnovencidas->setText(num::formatear(r.cuotasNoVencidas, "#,0"));
    editcuotasvencidas->setText(num::formatear(r.cuotasVencidas, "#,0"));
    editcantidadcuotas->setText(num::formatear(r.cuotasPendientes(), "#,0.00"));
}

// Lists and grids are emptied together so that a grid row cannot point at data from an earlier
// search. The history list and its grid are not handled here; btnLimpiarClick clears those.
void TFConCuentasporCobrarAvanzada::cerrarPestanas()
{
    companias_.clear();
    localidades_.clear();
    facturas_.clear();
    pagares_.clear();
    for (ui::StringGrid* g : {DBAdvGrid4, DBAdvGrid5, DBAdvGrid1, gridpagares, DBAdvGrid2})
        g->setRowCount(0);
}

void TFConCuentasporCobrarAvanzada::btnLimpiarClick()
{
    // With the history list empty, a double click on the single blank row left in the grid finds
    // no entry and does nothing.
    historial_.clear();
    sgDetalle->setRowCount(1);
    sgDetalle->clearCells();
    // Moving to the first tab emits currentChanged; the flag makes PageControl1Change ignore it,
    // so no query runs while the lists are being emptied.
    cambiando_ = true;
    PageControl1->setCurrentIndex(kPClientes);
    pestanaAnterior_ = kPClientes;
    cambiando_ = false;
    clientes_.clear();
    dbgClientes->setRowCount(0);
    cerrarPestanas();
}

// Loads the tab just opened. It first checks that the list it depends on has rows, then takes the
// selected row there and queries again, so a tab reflects the selection and filter at the moment
// of opening. Returning to the customer tab reloads nothing.
void TFConCuentasporCobrarAvanzada::PageControl1Change(int indice)
{
    if (cambiando_) return;
    // Sends the user back to another tab without loading it: the flag stops the call that
    // setCurrentIndex would cause through currentChanged.
    const auto volver = [this](int a) {
        cambiando_ = true;
        PageControl1->setCurrentIndex(a);
        pestanaAnterior_ = a;
        cambiando_ = false;
    };
    // Gives the selected row, or the first one when the selection is missing or out of range. The
    // result 0 is a valid index just for a list with rows, which the check on previa ensures
    // before the list is indexed.
    const auto filaDe = [](ui::StringGrid* g, const QList<db::Row>& filas) {
        const int f = g->row();
        return f >= 0 && f < filas.size() ? f : 0;
    };
    // Each tab needs a row in the tab before it.
    const QList<db::Row>* previa = nullptr;
    switch (indice) {
    case kPCompanias: previa = &clientes_; break;
    case kPLocalidades: previa = &companias_; break;
    case kPFacturas: previa = &localidades_; break;
    case kPPagares:
    case kPDetalle:
    case kPArticulos: previa = &facturas_; break;
    default: break;
    }
    if (previa && previa->isEmpty()) {
        // The step back goes to the tab where a row is needed. Opening invoices (3) without
        // locations goes to 2, and instalments (4) without invoices goes to 3; history and
        // articles also depend on invoices, not on the tab beside them, so they name that tab
        // directly.
        volver(indice == kPDetalle || indice == kPArticulos ? kPFacturas : indice - 1);
        return;
    }
    pestanaAnterior_ = indice;
    const QDate hoy = hoyConsultaCxc();
    db::Connection& c = Conexion();
    const FiltroConsultaCxc f = filtro();
    // The customer can be blank here, because this also runs for the customer tab, which has no
    // list to depend on.
    const QString clt = clientes_.isEmpty() ? QString()
                                            : clientes_.at(filaDe(dbgClientes, clientes_))
                                                  .str("clt_codigo")
                                                  .trimmed();
    switch (indice) {
    case kPCompanias:
        companias_ = CompaniasClienteCxc(c, f, clt, hoy);
        llenar(DBAdvGrid4, companias_, {"nombre_cliente", "cia_descripcion", "clt_balance"}, {2});
        if (!companias_.isEmpty())
            editNombreCompania->setText(companias_.first().str("cia_descripcion").trimmed());
        break;
    case kPLocalidades:
        localidades_ = LocalidadesClienteCxc(c, f, clt, hoy);
        llenar(DBAdvGrid5, localidades_,
               {"nombre_cliente", "cia_descripcion", "loc_descripcion", "clt_balance"}, {3});
        break;
    case kPFacturas: {
        // Company, location and customer all come from the selected location row. The search may
        // span several companies, so the fields of the filter panel would not identify them.
        const db::Row& l = localidades_.at(filaDe(DBAdvGrid5, localidades_));
        editNombreLocalidad->setText(l.str("loc_descripcion").trimmed());
        facturas_ = FacturasClienteCxc(c, f, l.str("cia_codigo").trimmed(),
                                       l.str("loc_codigo").trimmed(), l.str("clt_codigo").trimmed(),
                                       hoy);
        llenar(DBAdvGrid1, facturas_,
               {"tdo_descripcion", "cxc_codigo", "cxc_fecha", "cxc_monto_original", "cxc_balance",
                "cxc_fecha_ultimo_pago"},
               {3, 4});
        break;
    }
    case kPPagares:
    case kPDetalle:
    case kPArticulos: {
        // Company, location, type and number together identify the invoice, and the three tabs
        // below share them.
        const db::Row& fa = facturas_.at(filaDe(DBAdvGrid1, facturas_));
        const QString cia = fa.str("cia_codigo").trimmed();
        const QString loc = fa.str("loc_codigo").trimmed();
        const QString tdo = fa.str("tdo_codigo").trimmed();
        const qint64 cxc = fa.integer("cxc_codigo");
        if (indice == kPPagares) {
            pagares_ = PagaresFacturaCxc(c, f, cia, loc, tdo, cxc, hoy);
            llenar(gridpagares, pagares_,
                   {"tdo_codigo", "cxc_codigo", "pag_codigo", "cxc_fecha_vence",
                    "cxc_monto_original", "cxc_balance", "cxc_fecha_ultimo_pago",
                    "cxc_dia_atrazo_pago", "dias_vencidos", "cxc_capital", "cxc_interes"},
                   {4, 5, 9, 10});
        } else if (indice == kPDetalle) {
            const QList<FilaHistorialCxc> h = HistorialFacturaCxc(c, f, cia, loc, tdo, cxc);
            // Thrown before historial_ is replaced, so the rows still in the grid keep matching
            // the list that a double click uses.
            if (h.isEmpty()) throw Rechazo("No se encontraron registros.");
            historial_ = h;
            sgDetalle->setRowCount(static_cast<int>(h.size()));
            // The cells of a history row come ready as text in the order of the grid's columns, so
            // no formatting is done here.
            for (int i = 0; i < h.size(); ++i)
                for (int col = 0; col < h.at(i).celdas.size(); ++col)
                    sgDetalle->setCells(col, i, h.at(i).celdas.at(col));
        } else {
            llenar(DBAdvGrid2, ArticulosFacturaCxc(c, cia, loc, tdo, cxc),
                   {"fac_fecha", "tdo_codigo", "fac_codigo", "alm_codigo", "art_codigo",
                    "art_descripcion", "art_referencia", "dfa_cantidad", "dfa_neto"},
                   {7, 8});
        }
        break;
    }
    default: break;
    }
}

void TFConCuentasporCobrarAvanzada::sgDetalleDblClick()
{
    const int fila = sgDetalle->row();
    if (fila < 0 || fila >= historial_.size()) return;
    const FilaHistorialCxc& h = historial_.at(fila);
    // A history row without a document number has nothing to open.
    if (h.numero <= 0) return;
    // The document is passed twice: in these globals, for code that reads the consultation mode
    // from there, and in the arguments of the call below.
    gb_modo_consulta = true;
    gs_tdo_codigo_doc = h.tdo_codigo;
    gi_numero_doc = h.numero;
    // The row's own company and location: a row of another one opens that document.
    AbrirDocumentoConsultaEn("TFCxcProTransacciones",
                             {.tdo_codigo = h.tdo_codigo, .numero = h.numero, .consulta = true},
                             {h.cia_codigo, h.loc_codigo});
}

// Opens the account statement and hands it the customer. The cast gives null when no form of that
// class came back, and then null is returned, so callers must test the result.
TFcxcrepestadocuentas* TFConCuentasporCobrarAvanzada::btnEstadoCuentaClick()
{
    // The customer in hand: the row picked in the list, else the one typed.
    QString clt = gs_clt_codigo.trimmed();
    if (clt.isEmpty()) clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) throw Rechazo("Debe especificar un cliente.");
    auto* w = qobject_cast<TFcxcrepestadocuentas*>(AbrirFormularioMDI("TFcxcrepestadocuentas"));
    if (w) w->recibirCliente(clt);
    return w;
}

void TFConCuentasporCobrarAvanzada::actualizarSeguimiento()
{
    // The follow-up counts cover all the customers in the list, not just the selected one, and are
    // worked out again on request or after a search.
    QStringList codigos;
    for (const db::Row& r : clientes_) codigos << r.str("clt_codigo").trimmed();
    const QString cia = editcia_codigo->text().trimmed().isEmpty() ? gs_cia_codigo
                                                                    : editcia_codigo->text().trimmed();
    const SeguimientoConsultaCxc s =
        SeguimientoClientesCxc(Conexion(), cia, codigos, hoyConsultaCxc());
    editNoContactados->setText(QString::number(s.noContactados));
    editContactadosAyer->setText(QString::number(s.contactadosAyer));
    editContactadosHoy->setText(QString::number(s.contactadosHoy));
    editNoVencidos->setText(QString::number(s.noVencidos));
    editVencidos->setText(QString::number(s.vencidos));
    editAcuerdosFuturos->setText(QString::number(s.acuerdosFuturos));
    db::Query q(Conexion());
    // The division shown is that of the user's working location, independent of the company in the
    // filter; a location without a matching division leaves the label blank.
    q.sql("select div.descripcion from localidades loc")
        .sql("  join divisiones div on div.cia_codigo = loc.cia_codigo and div.div_codigo = loc.div_codigo")
        .sql(" where loc.cia_codigo = :cia and loc.loc_codigo = :loc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .open();
    lblDivision->setText(q.isEmpty() ? QString() : q.str("descripcion").trimmed());
}
