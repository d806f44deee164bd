/*
 * Gathers customers' outstanding instalments into a numbered list for one collector, saves it and
 * prints it as a route sheet. Candidates reach the pending grid sgPendiente from a search by the
 * header filters or from a blank type or number cell in a typed line. A double click moves one
 * customer's block from there into sgDetalle, the list that is totalled and saved. Both grids
 * share one column layout, and FilaRelacionCobrador carries a line between grid, search and
 * storage. Input errors are raised as rejections that stop the current action.
 */
#include "receivables/screens/uprorelacioncobradores.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/salidas.h"
#include "platform/ui/stringgrid.h"
#include "receivables/transaccionescxc.h"

// Fields and grids are built first, then the exit handlers, then the parameters are read. Checking
// the preset type waits until the window is first activated.
TFProRelacionCobradores::TFProRelacionCobradores(QWidget* parent)
    : TFormaDocumento("FProRelacionCobradores", "Relación de Cobros por Cobradores", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editcxc_codigo");
    // These members are second names for the controls the base class created, so both names refer
    // to the same widget. The object names are changed to the ones this form uses.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    editdocumento->setObjectName("editDocumento");
    editcxc_codigo = editNumero;
    editcxc_codigo->setMaxLength(9);
    edittrs = f.beside("edittrs", {.readOnly = true, .width = 80, .right = true});
    editcxc_fecha = f.date("Fecha", "editcxc_fecha");
    editcob_codigo = f.edit("Cobrador", "editcob_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 250});
    editcgr_codigo = f.edit("Grupo", "editcgr_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editgrupocliente = f.beside("editgrupocliente", {.readOnly = true, .width = 250});
    editpro_codigo = f.edit("Provincia", "editpro_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editprovincia = f.beside("editprovincia", {.readOnly = true, .width = 250});
    editsec_codigo = f.edit("Sector", "editsec_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editsector = f.beside("editsector", {.readOnly = true, .width = 250});
    editdias = f.edit("Días Atraso", "editdias", {.width = 60, .maxLength = 5, .right = true});
    editfechafin = f.beside("editfechafin", {.readOnly = true, .width = 80});
    // The field stays hidden but is still filled by editdiasExit and btn1Click with the end date
    // worked out from the days in arrears.
    editfechafin->hide();
    editaplicado = f.edit("Monto Relacionado", "editaplicado",
                          {.readOnly = true, .width = 120, .right = true});
    btn1 = agregarBoton("Buscar", "btn1");
    connect(btn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { btn1Click(); }); });

    using C = ColumnaDocumento;
    definirColumnas({{"Cliente", C::Codigo, 80, {}, false, "clt_codigo"},
                     {"Nombre Cliente", C::Texto, 200, {}, true},
                     {"Loc", C::Codigo, 40, {}, false, "loc_codigo"},
                     {"Tipo", C::Codigo, 40},
                     {"Número", C::Codigo, 70},
                     {"Cuota", C::Codigo, 50},
                     {"Fecha Vence", C::Fecha, 80, {}, true},
                     {"Valor Cuota", C::Monto, 90, "###,##0.00"},
                     {"Mora", C::Monto, 75, "###,##0.00"},
                     {"Descto", C::Monto, 75, "###,##0.00"}});
    for (int c : {int(cNumero), int(cValor), int(cMora), int(cDescto)}) sgDetalle->setRightAligned(c);
    // The recount is queued so that it runs after the grid has finished deleting. Done at once, it
    // would still count the row being removed.
    sgDetalle->onDeleteRow = [this](int) {
        QMetaObject::invokeMethod(this, [this] { recalcular(); }, Qt::QueuedConnection);
        return true;
    };
    // Writes made by code also fire this signal, not only typing. That is why the bulk fills of
    // sgDetalle block its signals and recount once at the end.
    connect(sgDetalle, &QTableWidget::cellChanged, this, [this](int, int col) {
        if (col == cValor || col == cMora || col == cDescto) recalcular();
    });

    // The base class's selection list serves as the pending grid. Its columns must stay in the
    // same order as those of sgDetalle, because filaDe and escribirFila use the same column
    // numbers on both.
    sgPendiente = listaSeleccion();
    sgPendiente->setObjectName("sgPendiente");
    sgPendiente->setColumnCount(kColumnas);
    sgPendiente->setCaptions({"Cliente", "Nombre del cliente", "Loc", "Tipo", "Número", "Cuota",
                              "Fecha Vence", "Valor Cuota", "Mora", "Descto"});
    // Only the value, late charge and discount remain editable, so the user can adjust amounts but
    // not which instalment a row stands for.
    for (int c = cCliente; c <= cVence; ++c) sgPendiente->setReadOnlyColumn(c);
    for (int c : {int(cNumero), int(cValor), int(cMora), int(cDescto)}) sgPendiente->setRightAligned(c);
    sgPendiente->setLookupField(cTipo, "tdo_codigo");
    sgPendiente->setLookupField(cLoc, "loc_codigo");
    sgPendiente->reset(0);
    // Needed for eventFilter to see the keys pressed in this grid.
    sgPendiente->installEventFilter(this);

    // The output and the clock are both replaceable. Each is tested before use: without presentar
    // nothing is shown, and without fechaServidor the date comes from FechaServidor.
    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };
    fechaServidor = [] { return FechaServidor(); };

    ui::onExit(editcob_codigo, [this] { editcob_codigoExit(); });
    ui::onExit(editcgr_codigo, [this] { editcgr_codigoExit(); });
    ui::onExit(editpro_codigo, [this] { editpro_codigoExit(); });
    ui::onExit(editsec_codigo, [this] { editsec_codigoExit(); });
    ui::onExit(editdias, [this] { editdiasExit(); });
    resize(1100, 660);

    db::Connection& c = Conexion();
    // The search and the per-customer list each use their own charge parameters, and only the
    // latter also applies discounts. They are read once here, so a later change to them reaches
    // only forms opened afterwards.
    cargoBusqueda_ = LeerParametrosCargo(c, gs_cia_codigo, gs_loc_codigo, reglas_cargo::kRelacionBusqueda);
    cargoPendiente_ = LeerParametrosCargo(c, gs_cia_codigo, gs_loc_codigo, reglas_cargo::kRelacionPendientes);
    descuento_ = LeerParametrosRecibo(c, gs_cia_codigo, gs_loc_codigo, gs_usr_codigo);
    const db::Row p = AbrirParametrosModulo("CXC");
    // A type set in the CXC parameters is fixed and its field becomes read-only. Without one the
    // user types it.
    tipoPreset_ = p.isEmpty() ? QString() : p.str("tdo_relacion_cobrador").trimmed().toUpper();
    edittdo_codigo->setReadOnly(!tipoPreset_.isEmpty());
    editcxc_fecha->setDate(QDate::currentDate());

    connect(this, &ui::ChildWindow::activated, this, [this] {
        // Only the first activation fills in the preset type. Repeating it each time the window
        // regains focus would run the type check again and could enable saving for a document that
        // had been locked.
        if (activado_) return;
        activado_ = true;
        if (!tipoPreset_.isEmpty()) {
            edittdo_codigo->setText(tipoPreset_);
            ui::guarded([this] { edittdo_codigoExit(); });
        }
    });
}

TFProRelacionCobradores::~TFProRelacionCobradores()
{
    // The handlers capture this form, so they are removed before its widgets go; a loss of focus
    // during destruction would otherwise call into it.
    ui::dropExitHandlers(this);
}

QDate TFProRelacionCobradores::fecha() const
{
    return editcxc_fecha->date();
}

// Arrears are counted from the server's date, so a wrong clock on the workstation does not alter
// which instalments count as late.
QDate TFProRelacionCobradores::servidor() const
{
    return fechaServidor ? fechaServidor() : FechaServidor();
}

// ---- Header ----

void TFProRelacionCobradores::edittdo_codigoExit()
{
    // Cleared before any check, so a rejected or blank code does not keep the previous type's
    // description and next number.
    editdocumento->clear();
    edittrs->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, codigo);
    // The test for a missing type must come first, as the second half dereferences it. The lines
    // below rely on EnfocarYRechazar not returning.
    if (!t || !t->esRecibo())
        EnfocarYRechazar(edittdo_codigo, "Este tipo de documento debe ser tipo recibo.");
    editdocumento->setText(t->descripcion);
    // A type that affects cash is not rejected: its data stay on show and only saving is turned
    // off.
    if (t->cuadreCaja) {
        btnGrabar->setEnabled(false);
        ui::informar("Este documento no es válido en esta pantalla porque afecta caja.");
    } else {
        btnGrabar->setEnabled(true);
    }
    // For display only. The number a new list really gets is the one found in r.numero after
    // saving.
    edittrs->setText(QString::number(
        ConsultarSiguienteNumero(Conexion(), codigo, "relacion_cobrador", "cre_codigo")));
}

void TFProRelacionCobradores::editcob_codigoExit()
{
    editCobrador->clear();
    const QString codigo = editcob_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editCobrador->setText(BuscarCobrador(codigo, &fila));
    // The row, not the returned name, tells whether the collector exists.
    if (fila.isEmpty()) EnfocarYRechazar(editcob_codigo, QString());
}

void TFProRelacionCobradores::editcgr_codigoExit()
{
    editgrupocliente->clear();
    const QString codigo = editcgr_codigo->text().trimmed();
    if (!codigo.isEmpty()) editgrupocliente->setText(BuscarGrupoCliente(codigo));
}

// The shared province code is updated on each exit, also when the field is blank, so an earlier
// province does not go on limiting the sector look-up.
void TFProRelacionCobradores::editpro_codigoExit()
{
    editprovincia->clear();
    const QString codigo = editpro_codigo->text().trimmed();
    if (!codigo.isEmpty()) editprovincia->setText(BuscarProvincia(gs_cia_codigo, codigo));
    // The sector look-up lists the sectors of this province.
    gs_pro_codigo = editpro_codigo->text();
}

void TFProRelacionCobradores::editsec_codigoExit()
{
    editsector->clear();
    const QString codigo = editsec_codigo->text().trimmed();
    // A sector is looked up within the province typed above, so the province has to be filled in
    // first.
    if (!codigo.isEmpty())
        editsector->setText(BuscarSector(gs_cia_codigo, editpro_codigo->text().trimmed(), codigo));
}

void TFProRelacionCobradores::editdiasExit()
{
    const QString texto = editdias->text().trimmed();
    bool ok = true;
    // Blank means 0 days. Text that is not a whole number also clears the end date before the
    // rejection, so an old date does not remain beside it.
    const int dias = texto.isEmpty() ? 0 : texto.toInt(&ok);
    if (!ok) {
        editfechafin->clear();
        EnfocarYRechazar(editdias, num::textoNoNumerico(texto));
    }
    const QDate fin = FechaFinDiasAtraso(dias, servidor());
    editfechafin->setText(fin.isValid() ? fin.toString("dd/MM/yyyy") : QString());
}

void TFProRelacionCobradores::editcxc_codigoExit()
{
    const QString texto = editcxc_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    // Undoes the lock left by a previously shown list; the state of the one read now decides again
    // below.
    btnGrabar->setEnabled(true);
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    // Text that is not a number, zero and negative numbers skip the query and end in the same "not
    // found" rejection as an unknown number.
    const auto r = ok && numero > 0 ? LeerRelacionCobrador(Conexion(), tdo, numero) : std::nullopt;
    if (!r) EnfocarYRechazar(editcxc_codigo, "Recibo no encontrado.");
    mostrarRelacion(*r);
    // Lists in state "A" or "R" are shown but cannot be saved again. Any other state leaves saving
    // enabled.
    if (r->estado == "A") {
        btnGrabar->setEnabled(false);
        ui::informar("Este recibo esta actualizado.");
    } else if (r->estado == "R") {
        btnGrabar->setEnabled(false);
        ui::informar("Este recibo esta rechazado.");
    }
}

void TFProRelacionCobradores::mostrarRelacion(const RelacionCobrador& r)
{
    editcob_codigo->setText(r.cob);
    editCobrador->setText(r.cobNombre);
    editcxc_fecha->setDate(r.fecha);
    // Without the block each amount written would fire cellChanged and recount a half-filled grid.
    // The recount at the end only writes to editaplicado, so the block does not hinder it.
    const QSignalBlocker bloqueo(sgDetalle);
    sgDetalle->reset(0);
    // One row more than the data: three saved lines give four rows, the last one blank for typing.
    sgDetalle->setRowCount(static_cast<int>(r.filas.size()) + 1);
    for (int row = 0; row < r.filas.size(); ++row) escribirFila(sgDetalle, row, r.filas.at(row));
    recalcular();
}

// ---- Grids ----

FilaRelacionCobrador TFProRelacionCobradores::filaDe(const ui::StringGrid* g, int row) const
{
    // Turns the cell texts into typed values. A blank or unreadable number becomes 0 and a date
    // not written as dd/MM/yyyy becomes invalid. Amounts are rounded here, so the total shown and
    // the lines saved start from the same figures.
    FilaRelacionCobrador x;
    x.clt = g->cells(cCliente, row).trimmed();
    x.nombre = g->cells(cNombre, row).trimmed();
    x.loc = g->cells(cLoc, row).trimmed();
    x.tdo = g->cells(cTipo, row).trimmed().toUpper();
    x.cxc = g->cells(cNumero, row).trimmed().toLongLong();
    x.pag = g->cells(cCuota, row).trimmed();
    x.vence = QDate::fromString(g->cells(cVence, row).trimmed(), "dd/MM/yyyy");
    x.valor = num::redondearMonto(num::leer(g->cells(cValor, row)));
    x.mora = num::redondearMonto(num::leer(g->cells(cMora, row)));
    x.descuento = num::redondearMonto(num::leer(g->cells(cDescto, row)));
    return x;
}

// The counterpart of filaDe: a number of 0 and an invalid date are written as blanks, which filaDe
// reads back as 0 and an invalid date. The grid grows if the row does not exist yet.
void TFProRelacionCobradores::escribirFila(ui::StringGrid* g, int row, const FilaRelacionCobrador& f)
{
    if (g->rowCount() <= row) g->setRowCount(row + 1);
    g->setCells(cCliente, row, f.clt);
    g->setCells(cNombre, row, f.nombre);
    g->setCells(cLoc, row, f.loc);
    g->setCells(cTipo, row, f.tdo);
    g->setCells(cNumero, row, f.cxc > 0 ? QString::number(f.cxc) : QString());
    g->setCells(cCuota, row, f.pag);
    g->setCells(cVence, row, f.vence.isValid() ? f.vence.toString("dd/MM/yyyy") : QString());
    g->setCells(cValor, row, num::formatearMonto(f.valor, "###,##0.00"));
    g->setCells(cMora, row, num::formatearMonto(f.mora, "###,##0.00"));
    g->setCells(cDescto, row, num::formatearMonto(f.descuento, "###,##0.00"));
}

// Blank rows are left out, so the entry row at the end reaches neither the total nor the saved
// document.
QList<FilaRelacionCobrador> TFProRelacionCobradores::filasLista() const
{
    QList<FilaRelacionCobrador> filas;
    for (int row = 0; row < sgDetalle->rowCount(); ++row)
        if (!sgDetalle->isRowEmpty(row)) filas << filaDe(sgDetalle, row);
    return filas;
}

// Here a row counts when it has a customer code, whatever its other cells hold.
QList<FilaRelacionCobrador> TFProRelacionCobradores::filasPendientes() const
{
    QList<FilaRelacionCobrador> filas;
    for (int row = 0; row < sgPendiente->rowCount(); ++row)
        if (!sgPendiente->cells(cCliente, row).trimmed().isEmpty()) filas << filaDe(sgPendiente, row);
    return filas;
}

// Works from the grid's present contents each time and keeps no running sum, so it may be called
// after any change and in any order.
void TFProRelacionCobradores::recalcular()
{
    editaplicado->setText(num::formatearMonto(MontoRelacionCobrador(filasLista()), "###,##0.00"));
}

void TFProRelacionCobradores::mostrarPendientes(const QList<FilaRelacionCobrador>& filas)
{
    // Replaces whatever the grid held. Both callers reject an empty result beforehand, so at least
    // one filled row arrives here.
    sgPendiente->reset(0);
    // One empty row after the filled ones, as the grid grows row by row.
    sgPendiente->setRowCount(static_cast<int>(filas.size()) + 1);
    for (int i = 0; i < filas.size(); ++i) escribirFila(sgPendiente, i, filas.at(i));
    sgPendiente->show();
}

void TFProRelacionCobradores::btn1Click()
{
    // A second search shows the earlier one again.
    if (sgPendiente->rowCount() > 1) {
        // More than one row means a list is loaded. Changed filters therefore have no effect until
        // the list is used up or the form is cleared: three pending lines make four rows, and
        // after all three are moved only the blank one is left and a new search runs.
        sgPendiente->show();
        sgPendiente->setFocus();
        return;
    }
    FiltroRelacionCobrador f;
    f.cob = editcob_codigo->text().trimmed();
    f.cgr = editcgr_codigo->text().trimmed();
    f.pro = editpro_codigo->text().trimmed();
    f.sec = editsec_codigo->text().trimmed();
    const QString dias = editdias->text().trimmed();
    bool ok = true;
    f.dias = dias.isEmpty() ? 0 : dias.toInt(&ok);
    if (!ok) EnfocarYRechazar(editdias, num::textoNoNumerico(dias));
    // Checked once all filters are collected, so an unacceptable combination is refused before the
    // database is queried.
    if (!FiltroRelacionCobradorValido(f)) throw Rechazo(kRelacionFiltroNoValido);
    // The customers already in the list are passed to the search. A set holds each code once,
    // however many instalments that customer has.
    QSet<QString> enLista;
    for (const FilaRelacionCobrador& x : filasLista())
        if (!x.clt.isEmpty()) enLista.insert(x.clt);
    const QDate hoy = servidor();
    const QDate fin = FechaFinDiasAtraso(f.dias, hoy);
    editfechafin->setText(fin.isValid() ? fin.toString("dd/MM/yyyy") : QString());
    const QList<FilaRelacionCobrador> filas =
        BuscarRelacionCobrador(Conexion(), cargoBusqueda_, f, fecha(), hoy, enLista);
    if (filas.isEmpty()) throw Rechazo(kRelacionSinRegistros);
    mostrarPendientes(filas);
    sgPendiente->setFocus();
    sgPendiente->setCurrent(cValor, 0);
}

// Called when the user leaves the type or number cell of a line blank. It needs a customer in that
// line and does nothing without one. The lines already in the list go along with the request, and
// the result replaces the pending grid, including an earlier search.
void TFProRelacionCobradores::pendiente(int row)
{
    const QString clt = sgDetalle->cells(cCliente, row).trimmed();
    if (clt.isEmpty()) return;
    QList<FilaRelacionCobrador> lista = filasLista();
    const QList<FilaRelacionCobrador> filas = PendientesRelacionCobrador(
        Conexion(), cargoPendiente_, descuento_, clt, sgDetalle->cells(cNombre, row).trimmed(),
        sgDetalle->cells(cTipo, row).trimmed().toUpper(), sgDetalle->cells(cLoc, row).trimmed(),
        fecha(), servidor(), lista);
    if (filas.isEmpty()) throw Rechazo("Cliente no tiene balance pendiente.");
    mostrarPendientes(filas);
    sgPendiente->setFocus();
    sgPendiente->setCurrent(cValor, 0);
}

void TFProRelacionCobradores::sgPendienteDblClick(int row)
{
    QStringList clientes;
    for (int i = 0; i < sgPendiente->rowCount(); ++i) clientes << sgPendiente->cells(cCliente, i);
    // desde and hasta are the first and last row of the block, both included. A negative desde
    // means the clicked row belongs to no block, and nothing moves.
    const auto [desde, hasta] = BloqueClienteRelacion(clientes, row);
    if (desde < 0) return;
    {
        const QSignalBlocker bloqueo(sgDetalle);
        // The first moved line goes into the list's last row, which is normally its empty one.
        int destino = std::max(0, sgDetalle->rowCount() - 1);
        for (int i = desde; i <= hasta; ++i) {
            const FilaRelacionCobrador x = filaDe(sgPendiente, i);
            // A line refused by seGraba is not copied, and destino stays put, so no gap appears in
            // the list.
            if (!x.seGraba()) continue;
            escribirFila(sgDetalle, destino, x);
            ++destino;
            // Keeps one blank row after the last line written. With two filled rows and a blank
            // one, destino starts at 2; two moved lines go to rows 2 and 3, and the grid ends with
            // five rows, row 4 blank.
            sgDetalle->setRowCount(destino + 1);
        }
        sgDetalle->ensureEntryRow();
    }
    // Removed from the bottom up, because removing a row shifts those below it. For rows 2 to 4
    // the order is 4, 3, 2; going upwards, the old row 3 would become row 2 and be skipped.
    for (int i = hasta; i >= desde; --i) sgPendiente->removeRow(i);
    // The blocked signals did not recount, so the total is brought up to date once here.
    recalcular();
    // The rest of the list stays on show for the next customer.
    if (sgPendiente->rowCount() > 1)
        QMetaObject::invokeMethod(this, [this] { sgPendiente->show(); }, Qt::QueuedConnection);
    sgDetalle->setCurrent(cCliente, sgDetalle->rowCount() - 1);
}

bool TFProRelacionCobradores::eventFilter(QObject* objeto, QEvent* evento)
{
    // Enter and the arrows in the pending list go to the value of the next row.
    if (objeto == sgPendiente && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down ||
            tecla == Qt::Key_Up) {
            // Up on row 0 gives -1 and Down on the last row gives rowCount; both are out of range
            // and leave the cursor where it is. The key is consumed even then, so the grid's own
            // handling does not run.
            const int row = sgPendiente->row();
            const int siguiente = tecla == Qt::Key_Up ? row - 1 : row + 1;
            if (siguiente >= 0 && siguiente < sgPendiente->rowCount())
                ui::guarded([&] { sgPendiente->setCurrent(cValor, siguiente); });
            return true;
        }
    }
    return TFormaDocumento::eventFilter(objeto, evento);
}

// ---- Line checks ----

db::Row TFProRelacionCobradores::cuotaConBalance(const QString& loc, const QString& tdo, qint64 cxc,
                                                 const QString& pag) const
{
    // Finds an instalment of the document that still has a balance and returns an empty row when
    // there is none. A blank location means the working one, which matters because celdaExit fills
    // in that cell only after its checks.
    db::Query q(Conexion());
    q.sql("select clt_codigo, pag_codigo, cxc_fecha_vence, cxc_balance from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and cxc_balance > 0")
        .bind("cia", gs_cia_codigo)
        .bind("loc", loc.isEmpty() ? gs_loc_codigo : loc)
        .bind("tdo", tdo)
        .bind("cxc", cxc);
    // Without an instalment code any open instalment of the document will do, and the one with the
    // lowest cxc_item is returned. The condition is appended before the ordering, as the statement
    // is built piece by piece.
    if (!pag.isEmpty()) q.sql("   and pag_codigo = :pag").bind("pag", pag);
    q.sql(" order by cxc_item").open();
    return q.isEmpty() ? db::Row() : q.row();
}

bool TFProRelacionCobradores::celdaExit(int col, int row)
{
    const QString texto = sgDetalle->cells(col, row).trimmed();
    db::Connection& c = Conexion();
    // Puts the cursor on the cell to correct and then throws, so the code after a call can count
    // on the check having passed; the uses of t below depend on that.
    const auto en = [this, row](int columna, const QString& mensaje) {
        sgDetalle->setCurrent(columna, row);
        throw Rechazo(mensaje);
    };
    switch (col) {
    case cCliente: {
        if (texto.isEmpty()) break;
        db::Query q(c);
        q.sql("select clt_nombres, clt_apellidos from clientes")
            .sql(" where cia_codigo = :cia and clt_codigo = :clt")
            .bind("cia", gs_cia_codigo)
            .bind("clt", texto)
            .open();
        if (q.isEmpty()) en(cCliente, "Cliente no encontrado.");
        sgDetalle->setCells(cNombre, row,
                            QString(q.str("clt_nombres").trimmed() + " " + q.str("clt_apellidos").trimmed()).trimmed());
        // The customer needs at least one invoice instalment due on or before the document's date
        // with more than 0.05 outstanding. A remainder of exactly 0.05 does not count, while 0.06
        // does.
        db::Query b(c);
        b.sql("select 1 from transacciones_cxc cxc")
            .sql("  join tipos_documentos tdo")
            .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
            .sql(" where cxc.cia_codigo = :cia and cxc.clt_codigo = :clt and tdo.tdo_tipo = 'FT'")
            .sql("   and cxc.cxc_balance > 0.05 and cxc.cxc_fecha_vence <= :fecha")
            .bind("cia", gs_cia_codigo)
            .bind("clt", texto)
            .bind("fecha", fecha())
            .open();
        if (b.isEmpty()) en(cCliente, "Cliente no tiene balance pendiente.");
        break;
    }
    case cTipo:
        if (texto.isEmpty()) {
            pendiente(row);
        } else {
            const auto t = LeerTipoDocumentoCxc(c, gs_cia_codigo, texto.toUpper());
            if (!t) en(cTipo, "Documento no encontrado. Por favor verifique.");
            // A line must refer to a document that affects receivables and is on the debit side,
            // since it is something to collect.
            if (!t->afectaCxc) en(cTipo, "Este documento no afecta CXC. Por favor verifique.");
            if (t->credito) en(cTipo, "Origen del Documento no válido.");
            sgDetalle->setCells(cTipo, row, texto.toUpper());
        }
        break;
    case cNumero: {
        if (texto.isEmpty()) {
            pendiente(row);
            break;
        }
        const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
        if (tdo.isEmpty()) en(cTipo, "Debe especificar un tipo.");
        // The instalment is not known yet at this point, so one open instalment under this number
        // is enough.
        if (cuotaConBalance(sgDetalle->cells(cLoc, row).trimmed(), tdo, texto.toLongLong(), {}).isEmpty())
            en(cNumero, "Transacción no definida o no tiene balance pendiente. Por favor verifique.");
        break;
    }
    case cCuota: {
        if (texto.isEmpty()) break;
        const db::Row r = cuotaConBalance(sgDetalle->cells(cLoc, row).trimmed(),
                                          sgDetalle->cells(cTipo, row).trimmed(),
                                          sgDetalle->cells(cNumero, row).trimmed().toLongLong(), texto);
        if (r.isEmpty()) en(cNumero, "Este pagare no tiene balance pendiente. Por favor verifique.");
        // The due date is taken from the stored instalment, so it agrees with the code just typed.
        sgDetalle->setCells(cVence, row, r.date("cxc_fecha_vence").toString("dd/MM/yyyy"));
        break;
    }
    case cValor: {
        // A blank, zero or negative value is not checked further. The type and the number are
        // demanded only once there is an amount to collect.
        if (!(numero(cValor, row) > 0)) break;
        const QString tdo = sgDetalle->cells(cTipo, row).trimmed();
        if (tdo.isEmpty()) en(cTipo, "Debe especificar un tipo.");
        const QString num = sgDetalle->cells(cNumero, row).trimmed();
        if (num.isEmpty()) en(cNumero, "Debe especificar un numero.");
        if (cuotaConBalance(sgDetalle->cells(cLoc, row).trimmed(), tdo, num.toLongLong(), {}).isEmpty())
            throw Rechazo("Numero de documento no encontrado. Por favor verifique.");
        break;
    }
    default:
        break;
    }
    // A typed line's location is the working one unless given.
    if (!sgDetalle->isRowEmpty(row) && sgDetalle->cells(cLoc, row).trimmed().isEmpty())
        sgDetalle->setCells(cLoc, row, gs_loc_codigo);
    // Reached only when the checks passed, as a rejection leaves the method earlier.
    recalcular();
    return true;
}

// ---- Save and print ----

void TFProRelacionCobradores::btnGrabarClick()
{
    if (edittdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    if (editcob_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(editcob_codigo, "Debe especificar un cobrador.");
    if (!fecha().isValid()) EnfocarYRechazar(editcxc_fecha, "Debe especificar una fecha.");
    recalcular();
    RelacionCobrador r;
    r.tdo = edittdo_codigo->text().trimmed();
    const QString texto = editcxc_codigo->text().trimmed();
    bool ok = true;
    // A blank number is sent as 0 and means a new list, while a typed one is passed on as it is.
    // Negative or non-numeric text is refused.
    r.numero = texto.isEmpty() ? 0 : texto.toLongLong(&ok);
    if (!ok || r.numero < 0) EnfocarYRechazar(editcxc_codigo, num::textoNoNumerico(texto));
    r.fecha = fecha();
    r.cob = editcob_codigo->text().trimmed();
    r.filas = filasLista();
    // On false the method ends with no message of its own and the form keeps its contents.
    if (!GrabarRelacionCobrador(Conexion(), r)) return;
    editcxc_codigo->setText(QString::number(r.numero));
    // Saving may have used up the number on display, so the next one is asked for again.
    edittrs->setText(QString::number(
        ConsultarSiguienteNumero(Conexion(), r.tdo, "relacion_cobrador", "cre_codigo")));
    ui::informar(kRelacionTerminado);
    Q_EMIT documentoGrabado(r.numero);
}

void TFProRelacionCobradores::btnImprimirClick()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    const QString texto = editcxc_codigo->text().trimmed();
    if (texto.isEmpty()) EnfocarYRechazar(editcxc_codigo, "Debe especificar un numero de documento.");
    // Prints what is stored, not what the grid shows, so unsaved changes do not appear on the
    // sheet. Non-numeric text becomes 0, skips the query and ends as "not found".
    const qint64 numero = texto.toLongLong();
    db::Connection& c = Conexion();
    const QList<db::Row> filas = numero > 0 ? FilasRelacionCobrador(c, tdo, numero) : QList<db::Row>();
    if (filas.isEmpty()) EnfocarYRechazar(editcxc_codigo, "Recibo no encontrado.");
    // The state is taken from the first row. Only "R" prevents printing; a list in state "A",
    // which can no longer be saved, can still be printed.
    if (filas.first().str("cre_estado").trimmed() == "R") throw Rechazo("Este recibo esta rechazado.");
    ObtenerTituloReporte(gs_loc_codigo);
    auto r = CrearHojaRutaCobrador(c, filas, gs_usr_codigo, gb_loc_indicador_rep);
    if (presentar) presentar(*r);
}

void TFProRelacionCobradores::btnLimpiarClick()
{
    limpiar();
}

void TFProRelacionCobradores::limpiar()
{
    TFormaDocumento::limpiar();
    // Emptying the pending grid, and not just hiding it, is what lets the next btn1Click run a new
    // search.
    sgPendiente->reset(0);
    sgPendiente->hide();
    editfechafin->clear();
    editcxc_fecha->setDate(QDate::currentDate());
    // Enabled before the preset type is checked again, because that check may turn saving off for
    // a type that affects cash.
    btnGrabar->setEnabled(true);
    if (!tipoPreset_.isEmpty()) {
        edittdo_codigo->setText(tipoPreset_);
        ui::guarded([this] { edittdo_codigoExit(); });
    }
    recalcular();
}
