/*
 * Runs the entry form for receivable documents, from typing or loading one to saving it. Leaving a
 * header field looks up its code and fills the fields that depend on it; leaving a grid cell
 * validates the line and refreshes the totals. The type must be resolved first, because the kind
 * and side it stores decide how lines are counted and checked. Saving gathers the widgets into one
 * document structure, has it verified and stored, then writes the results back to the screen.
 * Refusals travel as exceptions, so the code after a rejected check does not run.
 */
#include "receivables/screens/ucxcprotransacciones.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "payables/screens/griddetallecontable.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/salidas.h"
#include "platform/ui/stringgrid.h"

namespace {

// Converts the receivable accounting lines to the type the shared accounting grid takes. Only
// account, cost centre, debit and credit are carried over; the description is dropped here.
QList<LineaContableCxp> aGrid(const QList<LineaContableCxc>& l)
{
    QList<LineaContableCxp> r;
    for (const LineaContableCxc& x : l) r.append({x.cat, x.cco, x.debito, x.credito});
    return r;
}

}  // namespace

TFCxcProTransacciones::TFCxcProTransacciones(QWidget* parent)
    : TFormaDocumento("FCxcProTransacciones", "Registro de Transacciones", parent)
{
    ui::Fields f(cabecera());
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editcxc_codigo");
    // These two edits are created by the base through agregarTipoNumero, so the pointers can be
    // set only after that call. They are second names for the same widgets, not new ones.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    editcxc_codigo = editNumero;
    editcxc_fecha = f.date("Fecha", "editcxc_fecha");
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100, .maxLength = 20});
    editclt_nombre = f.beside("editclt_nombre", {.readOnly = true, .width = 250});
    editclt_direccion = f.edit("Dirección", "editclt_direccion", {.readOnly = true});
    editclt_cedula = f.edit("Cédula", "editclt_cedula", {.readOnly = true, .width = 120});
    editclt_telefono = f.beside("editclt_telefono", {.readOnly = true, .hint = "Teléfono", .width = 120});
    editclt_balance = f.edit("Balance Actual", "editclt_balance", {.readOnly = true, .width = 120, .right = true});
    editcob_codigo = f.edit("Cobrador", "editcob_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 200});
    editcxc_concepto = f.edit("Concepto", "editcxc_concepto", {.maxLength = 100});
    editneto = f.edit("Neto Aplicar", "editneto", {.width = 120, .right = true});
    editcxc_referencia = f.edit("Referencia", "editcxc_referencia", {.maxLength = 50});
    editcxc_fecha_vence = f.date("Vence", "editcxc_fecha_vence");
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 200});
    editncf = f.edit("NCF", "editncf", {.lookup = true, .upper = true, .width = 160, .maxLength = 19});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editmon_tasa = f.beside("editmon_tasa", {.lookup = true, .width = 80, .right = true});
    btnBalance = f.button("Bal. Docmto", "btnBalance");
    cbBalance = f.check("Imprimir Balance", "cbBalance");
    cbBalance->setChecked(true);
    editaplicado = f.edit("Aplicado", "editaplicado", {.readOnly = true, .width = 120, .right = true});
    editpendiente = f.beside("editpendiente", {.readOnly = true, .hint = "Pendiente Aplicar", .width = 120, .right = true});

    using C = ColumnaDocumento;
    definirColumnas({{"Tipo", C::Codigo, 45, {}, false, "tdo_codigo"},
                     {"Número", C::Codigo, 75},
                     {"Pagaré", C::Codigo, 55},
                     {"Fecha Vence", C::Fecha, 85, {}, true},
                     {"Pendiente", C::Monto, 95, "#,###,##0.00", true},
                     {"Cargo", C::Monto, 85, "#,###,##0.00"},
                     {"Descto", C::Monto, 85, "#,###,##0.00"},
                     {"Aplicado", C::Monto, 95, "#,###,##0.00"},
                     {"Balance Actual", C::Monto, 100, "#,###,##0.00", true}});
    sgDetalle->setRightAligned(cNumero);
    sgDetalle->setRightAligned(cPagare);
    // The Enter key's path leaves out cBalance, which is read-only and worked out from the rest of
    // the line.
    sgDetalle->setEnterColumns({cTipo, cNumero, cPagare, cVence, cPendiente, cCargo, cDescto, cAplicado});
    // The total is recalculated from the event loop, after this handler has returned, because the
    // row may still be in the grid while the handler runs and would then be counted.
    sgDetalle->onDeleteRow = [this](int) {
        QMetaObject::invokeMethod(this, [this] { recalcularAplicado(); }, Qt::QueuedConnection);
        return true;
    };

    ui::StringGrid* lista = listaSeleccion();
    // The pick list uses the column numbers of the application grid, so a chosen row can be copied
    // index by index. Only the last column differs: it holds the reference where the grid holds
    // the current balance.
    lista->setColumnCount(kColumnas);
    lista->setCaptions({"Tipo", "Número", "Pagaré", "Fecha Vence", "Pendiente", "Cargo", "Descto",
                        "Aplicado", "Referencia"});
    for (int c = 0; c < kColumnas; ++c) lista->setReadOnlyColumn(c);
    for (int c : {1, 2, 4, 5, 7, 8}) lista->setRightAligned(c);
    lista->reset(0);

    auto* contable = new QGroupBox("Detalle Contable", pie());
    contable->setObjectName("tsDetalleContable");
    auto* lc = new QVBoxLayout(contable);
    detalleContable = new TGridDetalleContable(contable);
    detalleContable->setMinimumHeight(140);
    lc->addWidget(detalleContable);
    auto* lp = new QVBoxLayout(pie());
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(contable);
    pie()->show();

    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };

    ui::onExit(editcxc_fecha, [this] { editcxc_fechaExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editcob_codigo, [this] { editcob_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editneto, [this] { editnetoExit(); });
    connect(btnBalance, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBalanceClick(); }); });
    resize(980, 700);

    editcxc_fecha->setDate(FechaServidor());
    // The late-charge settings are read once per form, so a change made to them while the form is
    // open does not reach it.
    cargo_ = LeerParametrosCargo(Conexion(), gs_cia_codigo, gs_loc_codigo, reglas_cargo::kDocumentoCxc);
    // The flag already starts as false; the call is needed to give the edit its read-only look and
    // take it out of the focus order.
    ncfActivo(false);
    detalleContable->limpiar();

    // The document handed over is shown once, when the form first comes up; coming back to it
    // from another window keeps what the user typed since.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        if (!abierto_) {
            abierto_ = true;
            if (!gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc > 0 && editcxc_codigo->text().trimmed().isEmpty())
                abrirDocumento({gs_tdo_codigo_doc.trimmed(), gi_numero_doc});
        }
        // Checked at each activation, not just the first, so a blank currency is filled with the
        // company's own and its rate. A currency already present is left alone.
        if (editmon_codigo->text().trimmed().isEmpty()) {
            editmon_codigo->setText(gs_mon_codigo);
            ui::guarded([this] { editmon_codigoExit(); });
        }
    });
}

TFCxcProTransacciones::~TFCxcProTransacciones()
{
    // The exit handlers capture this. They are dropped before the child widgets are destroyed,
    // since a focus change during that teardown could otherwise call into a form that is already
    // half gone.
    ui::dropExitHandlers(this);
}

QDate TFCxcProTransacciones::fecha() const
{
    return editcxc_fecha->date();
}

double TFCxcProTransacciones::leer(const QLineEdit* e) const
{
    // Rounding on reading makes comparisons and subtractions work on amounts as they are shown,
    // without stray decimals.
    return num::redondearMonto(num::leer(e->text()));
}

void TFCxcProTransacciones::ponerMonto(QLineEdit* e, double valor, const QString& mascara)
{
    e->setText(num::formatearMonto(valor, mascara));
}

void TFCxcProTransacciones::ncfActivo(bool activo)
{
    // Switching off also clears the number, while switching on leaves the text to the caller. A
    // caller must therefore activate first and write the number afterwards.
    ncfActivo_ = activo;
    editncf->setReadOnly(!activo);
    editncf->setFocusPolicy(activo ? Qt::StrongFocus : Qt::NoFocus);
    editncf->setStyleSheet(activo ? "background-color: #FFFFEC;" : "background-color: palette(button);");
    if (!activo) editncf->clear();
}

// ---- Header ----

void TFCxcProTransacciones::edittdo_codigoExit()
{
    // Everything derived from the previous type is cleared before the lookup, so a blank or
    // rejected code cannot leave the old kind and side in force for the line rules.
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    editdocumento->clear();
    ncfActivo(false);
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, codigo);
    // The lines below dereference t, so they depend on this rejection not returning. A type that
    // exists but does not affect receivables is refused in the same way as an unknown one.
    if (!t || !t->afectaCxc) EnfocarYRechazar(edittdo_codigo, "Documento no válido. Por favor verifique.");
    editdocumento->setText(t->descripcion);
    tdo_tipo_ = t->tipo;
    tdo_debcre_ = t->credito ? "C" : "D";
    if (t->emiteNcf) {
        ncfActivo(true);
        editncf->setText(t->ncf_codigo);
    }
}

void TFCxcProTransacciones::editcxc_fechaExit()
{
    // Only a blank due date is filled, so one typed by the user survives a later change of the
    // document date.
    if (tdo_tipo_ == "FT" && editcxc_fecha_vence->isBlank()) editcxc_fecha_vence->setDate(fecha());
}

void TFCxcProTransacciones::editclt_codigoExit()
{
    // The old client's data goes first, so a blank or rejected code does not stay beside another
    // client's name and balance.
    for (QLineEdit* e : {editclt_nombre, editclt_direccion, editclt_cedula, editclt_telefono, editclt_balance})
        e->clear();
    const QString codigo = editclt_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editclt_nombre->setText(BuscarCliente(codigo, &fila));
    // The lookup reports through fila: an empty row means that the code was not found, whatever
    // text was returned as the name.
    if (fila.isEmpty()) EnfocarYRechazar(editclt_codigo, QString());
    db::Query q(Conexion());
    q.sql("select clt_direccion, clt_cedula, clt_telefono, clt_balance from clientes")
        .sql(" where cia_codigo = :cia and clt_codigo = :clt")
        .bind("cia", gs_cia_codigo)
        .bind("clt", codigo)
        .open();
    if (q.isEmpty()) return;
    editclt_direccion->setText(q.str("clt_direccion").trimmed());
    editclt_cedula->setText(q.str("clt_cedula").trimmed());
    editclt_telefono->setText(q.str("clt_telefono").trimmed());
    ponerMonto(editclt_balance, q.dbl("clt_balance"), "###,###,##0.00");
}

void TFCxcProTransacciones::editcob_codigoExit()
{
    editCobrador->clear();
    const QString codigo = editcob_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editCobrador->setText(BuscarCobrador(codigo, &fila));
    if (fila.isEmpty()) EnfocarYRechazar(editcob_codigo, QString());
}

void TFCxcProTransacciones::editcaj_codigoExit()
{
    // The shift belongs to the cash box and is copied into the document by documento(). Clearing
    // it first keeps a rejected box from leaving the former shift behind.
    ls_turno_.clear();
    editcaja->clear();
    const QString codigo = editcaj_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, codigo);
    // The second argument tells the check whether the document still has no number. A missing box
    // must come back as a rejection text, because caja is dereferenced right after.
    const QString rechazo = ValidarCajaDocumento(caja, editcxc_codigo->text().trimmed().isEmpty());
    if (!rechazo.isEmpty()) EnfocarYRechazar(editcaj_codigo, rechazo);
    ls_turno_ = caja->caj_turno.trimmed();
    editcaja->setText(caja->caj_descripcion.trimmed());
}

void TFCxcProTransacciones::editmon_codigoExit()
{
    const QString codigo = editmon_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    BuscarMoneda(codigo, &fila);
    if (fila.isEmpty()) EnfocarYRechazar(editmon_codigo, QString());
    // The company's own currency needs no rate table.
    const double t = codigo == gs_mon_codigo.trimmed()
                         ? 1.0
                         : ObtenerTasaConversion(codigo, gs_mon_codigo, fecha().toString("dd/MM/yyyy"));
    // The rate is the one for the document date at the moment this field is left. A blank code
    // returns earlier and leaves the present rate untouched.
    editmon_tasa->setText(num::formatearTasa(t));
}

void TFCxcProTransacciones::editnetoExit()
{
    // Writing the value back shows the rounded figure that the calculations use: 1500 becomes
    // 1,500.00.
    ponerMonto(editneto, leer(editneto));
    recalcularAplicado();
}

void TFCxcProTransacciones::recalcularAplicado()
{
    // Advances, charges and other income apply nothing: the whole net counts as applied.
    double aplicado = leer(editneto);
    if (!sinAplicaciones()) {
        // By the line rule of the type, as the save stores it.
        DocumentoCxcAGrabar d;
        d.tipo = reglaLinea();
        d.lineas = lineas();
        aplicado = d.aplicado();
    }
    // With a net of 1,000.00 and lines that total 600.00, Aplicado shows 600.00 and Pendiente
    // 400.00. For the kinds that apply nothing, Pendiente is always zero.
    ponerMonto(editaplicado, aplicado);
    ponerMonto(editpendiente, leer(editneto) - aplicado);
}

void TFCxcProTransacciones::editcxc_codigoExit()
{
    const QString texto = editcxc_codigo->text().trimmed();
    if (texto.isEmpty()) return;
    if (edittdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento.");
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    // A document shown before may have left the button disabled, so it is enabled again before the
    // new one is judged.
    btnGrabar->setEnabled(true);
    // Text that is not a whole number skips the query and is treated like a number that was not
    // found.
    const auto d = ok ? LeerDocumentoCxc(Conexion(), edittdo_codigo->text().trimmed(), numero)
                      : std::nullopt;
    if (!d) {
        // A new document under the number typed: what was shown of another one goes.
        for (QLineEdit* e : {editcxc_referencia, editcob_codigo, editCobrador, editclt_codigo,
                             editclt_nombre, editclt_direccion, editclt_cedula, editclt_telefono,
                             editclt_balance, editcxc_concepto, editneto, editcaj_codigo, editcaja})
            e->clear();
        // The due date is not a QLineEdit and cannot go in the loop above; a null date blanks it.
        editcxc_fecha_vence->setDate({});
        sgDetalle->reset(0);
        detalleContable->limpiar();
        // Must follow the clearing of the net and the grid, since both totals are computed from
        // them.
        recalcularAplicado();
        ui::informar("Transacción no encontrada. Por favor verifique.");
        return;
    }
    mostrarDocumento(*d);
    // States A and R are shown for reading only. In any other state the button stays enabled and
    // the document can be saved again.
    if (d->estado == "A") {
        btnGrabar->setEnabled(false);
        ui::informar(kTransaccionActualizada);
    } else if (d->estado == "R") {
        btnGrabar->setEnabled(false);
        ui::informar(kTransaccionRechazada);
    }
}

void TFCxcProTransacciones::mostrarDocumento(const DocumentoCxcLeido& l)
{
    // Setting text does not by itself run the exit code, so the lookups that fill the dependent
    // fields are called by hand. The kind and side of the type are not set here:
    // edittdo_codigoExit must have run before, or the totals at the end would use the wrong line
    // rule.
    const DocumentoCxcAGrabar& d = l.doc;
    editcxc_fecha->setDate(d.fecha);
    editcxc_referencia->setText(d.referencia);
    editcxc_fecha_vence->setDate(d.vence);
    editcob_codigo->setText(d.cob);
    ui::guarded([this] { editcob_codigoExit(); });
    editclt_codigo->setText(d.clt);
    ui::guarded([this] { editclt_codigoExit(); });
    editcxc_concepto->setText(d.concepto);
    editcaj_codigo->setText(d.caj);
    ls_turno_.clear();
    // The box is read directly instead of through its exit method, so a stored document is shown
    // without putting its box through the checks made on a typed one.
    if (const auto caja = LeerCaja(Conexion(), gs_cia_codigo, gs_loc_codigo, d.caj)) {
        editcaja->setText(caja->caj_descripcion.trimmed());
        ls_turno_ = caja->caj_turno.trimmed();
    }
    editncf->setText(l.ncf);
    editmon_codigo->setText(d.mon);
    editmon_tasa->setText(num::formatearTasa(d.tasa));
    sgDetalle->reset(0);
    // One row more than the lines leaves a blank one for further entry: three lines give four
    // rows.
    sgDetalle->setRowCount(static_cast<int>(d.lineas.size()) + 1);
    for (int row = 0; row < d.lineas.size(); ++row) {
        const AplicacionDocumentoCxc& a = d.lineas[row];
        sgDetalle->setCells(cTipo, row, a.tdo);
        sgDetalle->setCells(cNumero, row, QString::number(a.cxc));
        sgDetalle->setCells(cPagare, row, a.pag);
        // linea() parses this cell with the same day/month/year pattern, so the two must change
        // together.
        sgDetalle->setCells(cVence, row, a.vence.toString("dd/MM/yyyy"));
        sgDetalle->setCells(cPendiente, row, num::formatearMonto(a.pendiente));
        sgDetalle->setCells(cCargo, row, num::formatearMonto(a.cargo));
        sgDetalle->setCells(cDescto, row, num::formatearMonto(a.descuento));
        sgDetalle->setCells(cAplicado, row, num::formatearMonto(a.aplicado));
        sgDetalle->setCells(cBalance, row, num::formatearMonto(a.balanceActual));
    }
    ponerMonto(editneto, d.neto);
    recalcularAplicado();
    detalleContable->mostrar(aGrid(d.contables));
    detalleContable->recalcularTotales();
}

// ---- Lines ----

AplicacionDocumentoCxc TFCxcProTransacciones::linea(int row) const
{
    // Cells are read as they stand. A blank or unreadable number gives document 0, and a blank
    // date gives an invalid QDate, so callers must allow for half-filled rows.
    AplicacionDocumentoCxc a;
    a.tdo = sgDetalle->cells(cTipo, row).trimmed();
    a.cxc = sgDetalle->cells(cNumero, row).trimmed().toLongLong();
    a.pag = sgDetalle->cells(cPagare, row).trimmed();
    a.vence = QDate::fromString(sgDetalle->cells(cVence, row).trimmed(), "dd/MM/yyyy");
    a.pendiente = numero(cPendiente, row);
    a.cargo = numero(cCargo, row);
    a.descuento = numero(cDescto, row);
    a.aplicado = numero(cAplicado, row);
    a.balanceActual = numero(cBalance, row);
    return a;
}

QList<AplicacionDocumentoCxc> TFCxcProTransacciones::lineas(int exceptoFila) const
{
    QList<AplicacionDocumentoCxc> r;
    // Rows without data, such as the blank entry row, are left out. The default of -1 matches no
    // row, so a call without an argument returns them all.
    for (int row : filasConDatos())
        if (row != exceptoFila) r.append(linea(row));
    return r;
}

bool TFCxcProTransacciones::celdaExit(int col, int row)
{
    const QString texto = sgDetalle->cells(col, row).trimmed();
    // An empty cell is accepted without checks, which lets the user move through a line not yet
    // filled. Otherwise the method either returns true or throws the rejection.
    if (texto.isEmpty()) return true;
    const QString clt = editclt_codigo->text().trimmed();
    QString rechazo;
    if (col == cTipo) {
        rechazo = ValidarTipoAplicacionCxc(Conexion(), texto, clt);
    } else if (col == cNumero) {
        rechazo = ValidarNumeroAplicacionCxc(Conexion(), sgDetalle->cells(cTipo, row), texto, clt);
    } else if (col == cPagare) {
        // The line is copied before the cells below are rewritten, so a.aplicado is still the
        // amount applied before this check.
        const AplicacionDocumentoCxc a = linea(row);
        CuotaAplicacionCxc cuota;
        // lineas(row) leaves out the row being edited; otherwise the instalment would be compared
        // with itself among the lines already entered.
        rechazo = ValidarCuotaAplicacionCxc(Conexion(), tdo_tipo_ == "RI", a.tdo, a.cxc, texto,
                                            lineas(row), cuota);
        if (rechazo.isEmpty()) {
            sgDetalle->setCells(cPendiente, row, num::formatearMonto(cuota.balance));
            // Pending is refreshed in every case, but the rest is reset only while nothing is
            // applied. A line with 500.00 applied and a charge of 25.00 keeps both when its
            // instalment cell is left again.
            if (a.aplicado <= 0) {
                sgDetalle->setCells(cVence, row, cuota.vence.toString("dd/MM/yyyy"));
                for (int c : {int(cCargo), int(cDescto), int(cAplicado)}) sgDetalle->setCells(c, row, "0.00");
                sgDetalle->setCells(cBalance, row, num::formatearMonto(cuota.balance));
            }
            // Reads the cell again, not the copy in a, because the reset above may just have set
            // it to zero. A charge already present is kept, and a computed one is written only
            // when it is above zero.
            if (cargo_.calcular && numero(cCargo, row) <= 0) {
                LineaCargo l;
                l.fechaVence = cuota.vence;
                l.balance = cuota.balance;
                const double cargo = CargoMoraLinea(cargo_, l, fecha());
                if (cargo > 0) sgDetalle->setCells(cCargo, row, num::formatearMonto(cargo, "##,##0.00"));
            }
        }
    } else if (col == cAplicado) {
        const AplicacionDocumentoCxc a = linea(row);
        rechazo = ValidarAplicadoCxc(credito(), leer(editneto), a.aplicado, a.pendiente);
        if (rechazo.isEmpty()) {
            // The new balance and totals are written before the comparison with the net, because
            // that comparison reads the Aplicado edit. With a net of 1,000.00 and lines totalling
            // 1,100.00, Pendiente shows -100.00 and the cell is rejected, with the figures left on
            // screen.
            sgDetalle->setCells(cBalance, row,
                                num::formatearMonto(BalanceActualAplicacionCxc(reglaLinea(), a)));
            recalcularAplicado();
            if (num::compararMontos(leer(editneto), leer(editaplicado)) < 0) rechazo = kAplicadoMayorNeto;
        }
    }
    if (!rechazo.isEmpty()) throw Rechazo(rechazo);
    return true;
}

void TFCxcProTransacciones::btnBalanceClick()
{
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    ui::StringGrid* lista = listaSeleccion();
    // The visible list and seleccion_ are emptied together, since a row number in one is used as
    // an index into the other.
    lista->reset(0);
    seleccion_.clear();
    db::Query q(Conexion());
    q.sql("select cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_fecha_vence,")
        .sql("       cxc.cxc_balance, cxc.cxc_referencia")
        .sql("  from transacciones_cxc cxc")
        .sql("  join tipos_documentos tdo")
        .sql("    on tdo.cia_codigo = cxc.cia_codigo and tdo.tdo_codigo = cxc.tdo_codigo")
        .sql(" where cxc.cia_codigo = :cia and cxc.loc_codigo = :loc and cxc.clt_codigo = :clt")
        .sql("   and tdo.tdo_tipo = 'FT' and cxc.cxc_balance > 0")
        .sql(" order by cxc.tdo_codigo, cxc.cxc_codigo, cxc.pag_codigo, cxc.cxc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("clt", clt)
        .open();
    if (q.isEmpty()) throw Rechazo("No existen documentos pendientes.");
    for (const db::Row& f : q.rows()) {
        // The query keeps what is above zero; this second test also drops balances that do not
        // exceed kSaldoSaldado, compared as amounts instead of raw doubles.
        if (!(num::compararMontos(f.dbl("cxc_balance"), kSaldoSaldado) > 0)) continue;
        // The nine values must follow the column order of the list. Pending comes from the
        // balance, while charge and applied start at 0.00.
        seleccion_.append({f.str("tdo_codigo").trimmed(), QString::number(f.integer("cxc_codigo")),
                           f.str("pag_codigo").trimmed(), f.date("cxc_fecha_vence").toString("dd/MM/yyyy"),
                           num::formatearMonto(f.dbl("cxc_balance")), "0.00", QString(), "0.00",
                           f.str("cxc_referencia").trimmed()});
    }
    lista->setRowCount(static_cast<int>(seleccion_.size()));
    for (int row = 0; row < seleccion_.size(); ++row)
        for (int c = 0; c < kColumnas; ++c) lista->setCells(c, row, seleccion_[row][c]);
    lista->show();
    lista->setFocus();
    lista->setCurrent(0, 0);
}

void TFCxcProTransacciones::seleccionElegida(int row)
{
    // Guards against a row number outside the stored selection, as when the list is empty.
    if (row < 0 || row >= seleccion_.size()) return;
    // The choice goes to the current grid row and replaces what it held; with no current row it
    // goes to the first.
    int destino = sgDetalle->row() < 0 ? 0 : sgDetalle->row();
    if (sgDetalle->rowCount() <= destino) sgDetalle->setRowCount(destino + 1);
    // Columns are copied by their shared index. The last one is left out because the list holds a
    // reference there, and the discount in the target row is not touched.
    for (int c : {int(cTipo), int(cNumero), int(cPagare), int(cVence), int(cPendiente), int(cCargo), int(cAplicado)})
        sgDetalle->setCells(c, destino, seleccion_[row][c]);
    sgDetalle->ensureEntryRow();
    sgDetalle->setFocus();
    // The cursor lands on the applied amount, the figure still to be typed; leaving that cell runs
    // its checks and updates the totals.
    sgDetalle->setCurrent(cAplicado, destino);
}

// ---- Save ----

DocumentoCxcAGrabar TFCxcProTransacciones::documento() const
{
    DocumentoCxcAGrabar d;
    // The type is read again from the database instead of being rebuilt from the stored kind and
    // side. If it is missing or does not affect receivables, d.tipo keeps its initial value.
    if (const auto t = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, edittdo_codigo->text()))
        if (t->afectaCxc) d.tipo = *t;
    // A blank number becomes 0, and the save writes back the number the document ends up with.
    d.numero = editcxc_codigo->text().trimmed().toLongLong();
    d.fecha = fecha();
    d.vence = editcxc_fecha_vence->date();
    d.referencia = editcxc_referencia->text().trimmed();
    d.clt = editclt_codigo->text().trimmed();
    d.cltNombre = editclt_nombre->text().trimmed();
    d.cob = editcob_codigo->text().trimmed();
    d.concepto = editcxc_concepto->text().trimmed();
    d.caj = editcaj_codigo->text().trimmed();
    // The shift has no edit of its own; it is the one found when the box was last looked up.
    d.turno = ls_turno_;
    d.ncfActivo = ncfActivo_;
    d.ncf = editncf->text().trimmed();
    d.mon = editmon_codigo->text().trimmed();
    d.tasa = num::leer(editmon_tasa->text());
    d.neto = leer(editneto);
    d.lineas = lineas();
    for (const LineaContableCxp& l : detalleContable->lineas()) {
        // The grid's lines carry no description, so it goes out empty.
        QString descripcion;
        d.contables.append({l.cat_codigo, descripcion, l.cco_codigo, l.debito, l.credito});
    }
    return d;
}

void TFCxcProTransacciones::btnGrabarClick()
{
    // Kept as a modifiable copy, because the save reports through it: the number, tax number,
    // accounting lines and posting result are read from d afterwards.
    DocumentoCxcAGrabar d = documento();
    // The check names the field at fault, and the switch turns that into the widget to focus. A
    // new value in CampoDocumentoCxc needs a case here, or campo stays null.
    if (const auto r = VerificarDocumentoCxc(d)) {
        using C = CampoDocumentoCxc;
        QWidget* campo = nullptr;
        switch (r->campo) {
        case C::Tipo: campo = edittdo_codigo; break;
        case C::Vence: campo = editcxc_fecha_vence; break;
        case C::Ncf: campo = editncf; break;
        case C::Fecha: campo = editcxc_fecha; break;
        case C::Cliente: campo = editclt_codigo; break;
        case C::Cobrador: campo = editcob_codigo; break;
        case C::Moneda: campo = editmon_codigo; break;
        case C::Caja: campo = editcaj_codigo; break;
        case C::Neto: campo = editneto; break;
        case C::Numero: campo = editcxc_codigo; break;
        }
        EnfocarYRechazar(campo, r->mensaje);
    }
    const bool grabado = GrabarDocumentoCxc(Conexion(), d);
    // The lines the save proposed are shown either way, to be corrected when they were refused.
    detalleContable->mostrar(aGrid(d.contables));
    detalleContable->recalcularTotales();
    // After a refusal the number and tax number on screen stay as they were, and no signal is
    // sent.
    if (!grabado) return;
    editcxc_codigo->setText(QString::number(d.numero));
    if (ncfActivo_) editncf->setText(d.ncf);
    // A document posted by the save can no longer be edited, so the button is disabled as it is
    // when a posted one is loaded.
    if (d.actualizado) btnGrabar->setEnabled(false);
    ui::informar(kDocumentoCxcTerminado);
    // What the posting found over-applied is told once the document is safely stored.
    if (!d.sobreaplicado.trimmed().isEmpty()) ui::mostrarError(d.sobreaplicado);
    // Sent last, when the form already shows the stored number and the messages have been given.
    Q_EMIT documentoGrabado(d.numero);
}

void TFCxcProTransacciones::limpiar()
{
    // The base clears first, and the steps below then set what this form adds, including today's
    // server date, which an earlier assignment could lose.
    TFormaDocumento::limpiar();
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    ls_turno_.clear();
    ncfActivo(false);
    listaSeleccion()->reset(0);
    listaSeleccion()->hide();
    seleccion_.clear();
    detalleContable->limpiar();
    editcxc_fecha->setDate(FechaServidor());
    // Undoes the disabling left by a posted or rejected document, so the next one can be saved.
    btnGrabar->setEnabled(true);
}
