/*
 * Runs the screen where a cashier counts a shift's cash, declares the other totals, saves them,
 * prints the count and closes the shift. Leaving the desk field fills in the shift and looks up
 * its opening, which in turn supplies the user and the date. Grid and amount fields feed one
 * derived total, recalculated whenever a row or a declared amount is left and again before saving.
 * The database operations on a shift take the key that turno() builds from the fields at that
 * moment, so a handler that fills in a field must do so before calling it. Printing works from the
 * stored count, not from the grid.
 */
#include "pos/reports/urepcuadrecajaturno2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "pos/aperturacaja.h"
#include "pos/screens/campocaja.h"

namespace {

double numero(const QLineEdit* e)
{
    return ConvertirTextoANumero(e->text());
}

// Lays out the count on half a letter page as one title band with absolute positions: totals by
// payment form on the left, denominations on the right. Everything comes from the arguments, so it
// needs neither the screen nor the connection.
std::unique_ptr<report::Report> reporteDesglose(const TurnoCaja& t, const ConteoCaja& k,
                                                const QString& cajero)
{
    auto r = std::make_unique<report::Report>("rptDesgloseCaja");
    r->setDocumentName("Desglose de Caja");
    r->page().halfLetter().setMargins(10);
    const double ancho = r->page().bodyWidth();
    report::Band& b = r->title();
    // With n denominations the last line ends at 16 + 5n + 4 + 10 = 30 + 5n, so a height of 110
    // holds up to sixteen of them. A longer list needs a taller band.
    b.setHeight(110);
    b.label("Desglose de Caja", "lblTitulo").at(0, 0).size(ancho, 6).alignCenter().bold();
    b.label("CAJA: " + t.caj_codigo, "lblCaja").at(0, 8).size(60, 5);
    b.label("FECHA: " + t.fecha.toString("dd/MM/yyyy"), "lblFecha").at(70, 8).size(60, 5);
    const QList<QPair<QString, double>> totales = {
        {"EFECTIVO", k.efectivo}, {"TARJETA", k.tarjeta}, {"CHEQUE", k.cheque},
        {"TRANSF.", k.transferencia}, {"OTROS", k.otros}, {"TOTAL", k.total}};
    double y = 16;
    for (const auto& [titulo, v] : totales) {
        b.label(titulo, "lbl" + titulo).at(0, y).size(40, 5);
        b.label(FormatearNumero(v, "#,0.00"), "val" + titulo).at(40, y).size(40, 5).alignRight();
        y += 5;
    }
    // Back to the height of the first total, so that both columns start level; the lines under
    // them then follow the denominations' column.
    y = 16;
    for (size_t i = 0; i < kDenominacionesCaja.size(); ++i) {
        const int d = kDenominacionesCaja[i];
        b.label(FormatearNumero(d, "#,0"), "lblDen" + QString::number(d)).at(100, y).size(20, 5).alignRight();
        // Position i means the same denomination in kDenominacionesCaja, in cantidades and in the
        // rows of the grid. Reordering one without the others would multiply pieces by the wrong
        // value.
        b.label(FormatearNumero(k.cantidades[i], "#,0"), "lblCant" + QString::number(d)).at(125, y).size(20, 5).alignRight();
        b.label(FormatearNumero(k.cantidades[i] * d, "#,0"), "lblTot" + QString::number(d)).at(150, y).size(30, 5).alignRight();
        y += 5;
    }
    y += 4;
    b.label("Usuario " + cajero, "lblUsuario").at(0, y).size(100, 5);
    b.label("DOLARES$ " + FormatearNumero(k.total_us, "#,0.00"), "lblDolares").at(0, y + 5).size(80, 5);
    b.label("EUROS$ " + FormatearNumero(k.total_eu, "#,0.00"), "lblEuros").at(80, y + 5).size(80, 5);
    return r;
}

}  // namespace

// Builds the fields, the grid and the buttons, then fills in the starting values, and connects the
// handlers last. The opening is not looked up here; FormActivate does that when the window is
// activated.
TFRepCuadreCajaTurno2::TFRepCuadreCajaTurno2(QWidget* parent)
    : ui::ChildWindow("FRepCuadreCajaTurno2", parent)
{
    setWindowTitle("Cuadre de Caja - Modelo 2");
    auto* datos = new QWidget(this);
    ui::Fields f(datos);
    editfac_fechad = f.date("D. Fecha", "editfac_fechad", {.width = 100});
    editfechah = f.date("H. Fecha", "editfechah", {.width = 100});
    editmon_codigo = f.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaj_turno = f.edit("Turno:", "editcaj_turno", {.width = 60});
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 200});
    editusr_codigo = f.edit("Usuario", "editusr_codigo", {.lookup = true, .upper = true, .width = 120});
    memoLocalidad = f.memo("Localidad", "memoLocalidad", 50);
    editdiv_codigo = f.edit("División", "editdiv_codigo", {.lookup = true, .upper = true, .width = 60});

    sgEfectivo = new ui::StringGrid(this);
    sgEfectivo->setObjectName("sgEfectivo");
    sgEfectivo->setColumnCount(3);
    sgEfectivo->setRowCount(static_cast<int>(kDenominacionesCaja.size()));
    sgEfectivo->setCaptions({"Cantidad", "Billete", "Total"});
    // Only the pieces are typed: the denomination and the product are inputs to the recalculation
    // and must not be edited by hand.
    sgEfectivo->setReadOnlyColumn(1);
    sgEfectivo->setReadOnlyColumn(2);
    for (int i = 0; i < 3; ++i) sgEfectivo->setRightAligned(i);
    sgEfectivo->setEnterColumns({0});
    sgEfectivo->onCellLeave = [this](int, int row) {
        recalcularFila(row);
        return true;
    };
    // Enter goes down the pieces column and stops at the last denomination.
    sgEfectivo->onRowDone = [this](int row) { return row < sgEfectivo->rowCount() - 1; };

    auto* montos = new QWidget(this);
    ui::Fields m(montos);
    auto monto = [&m](const QString& t, const QString& n, bool soloLectura) {
        return m.edit(t, n, {.readOnly = soloLectura, .width = 120, .right = true});
    };
    // Cash and the declared total are read-only because recalcularTotal writes them; the others
    // are typed by the cashier.
    editefectivo = monto("Efectivo", "editefectivo", true);
    edittarjeta = monto("Tarjetas", "edittarjeta", false);
    editcheque = monto("Cheques", "editcheque", false);
    edittransferencia = monto("Transferencias", "edittransferencia", false);
    editotros = monto("Otros", "editotros", false);
    edittotaldigitado = monto("Total Digitado", "edittotaldigitado", true);
    editus = monto("Total US$", "editus", false);
    editeu = monto("Total EU$", "editeu", false);

    auto boton = [this](const QString& t, const QString& n) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(n);
        return b;
    };
    btnGrabar = boton("Grabar", "btnGrabar");
    btnImprimirDesglose = boton("Imprimir Desglose", "btnImprimirDesglose");
    btnImprimirDetalle = boton("Imprimir Detalle", "btnImprimirDetalle");
    btnCerrar = boton("Cerrar", "btnCerrar");
    btnLimpiar = boton("Limpiar", "btnLimpiar");
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton* b : {btnGrabar, btnImprimirDesglose, btnImprimirDetalle, btnCerrar, btnLimpiar})
        botones->addWidget(b);
    auto* medio = new QHBoxLayout;
    medio->addWidget(sgEfectivo, 1);
    medio->addWidget(montos);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(datos);
    todo->addLayout(medio, 1);
    todo->addLayout(botones);
    resize(720, 620);

    // A default that can be replaced once the screen is built; btnImprimirDesgloseClick skips the
    // showing when it is empty.
    presentar = [](report::Report& r) { MaximizarVistaPrevia(r); };

    if (!gs_usr_codigo.trimmed().isEmpty())
        editcaj_codigo->setText(CajaDelUsuario(Conexion(), gs_usr_codigo));
    // Must come after the grid and the amount fields exist, since it ends in recalcularTotal,
    // which reads and writes them.
    valoresIniciales();

    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editcaj_turno, [this] { buscarApertura(); });
    ui::onExit(editfac_fechad, [this] { editfac_fechadExit(); });
    // Dollars and euros are left out because they do not enter the total; they are saved and
    // printed as separate figures.
    for (QLineEdit* e : {edittarjeta, editcheque, edittransferencia, editotros})
        ui::onExit(e, [this] { recalcularTotal(); });
    // Takes the handler as a member pointer and runs it inside ui::guarded, so all five buttons
    // share the same wrapper and a new one should be connected through here too.
    auto conectar = [this](QPushButton* b, void (TFRepCuadreCajaTurno2::*h)()) {
        connect(b, &QPushButton::clicked, this, [this, h] { ui::guarded([this, h] { (this->*h)(); }); });
    };
    conectar(btnGrabar, &TFRepCuadreCajaTurno2::btnGrabarClick);
    conectar(btnImprimirDesglose, &TFRepCuadreCajaTurno2::btnImprimirDesgloseClick);
    conectar(btnImprimirDetalle, &TFRepCuadreCajaTurno2::btnImprimirDetalleClick);
    conectar(btnCerrar, &TFRepCuadreCajaTurno2::btnCerrarClick);
    conectar(btnLimpiar, &TFRepCuadreCajaTurno2::btnLimpiarClick);
    connect(this, &ui::ChildWindow::activated, this, [this] { ui::guarded([this] { FormActivate(); }); });
}

TFRepCuadreCajaTurno2::~TFRepCuadreCajaTurno2()
{
    disconnectHandlers();
}

// Shared by the constructor and btnLimpiarClick. It sets the date, currency, division and grid,
// and leaves the desk, the shift, the user and the declared amounts as they are.
void TFRepCuadreCajaTurno2::valoresIniciales()
{
    editfac_fechad->setDate(QDate::currentDate());
    editmon_codigo->setText(gs_mon_codigo);
    editdiv_codigo->setText(DivisionDeLocalidad(Conexion(), gs_cia_codigo, gs_loc_codigo));
    inicializarGrid();
}

// Puts every row back to zero pieces and zero total beside its denomination, then refreshes the
// sums, which would otherwise still show the previous count.
void TFRepCuadreCajaTurno2::inicializarGrid()
{
    for (int i = 0; i < static_cast<int>(kDenominacionesCaja.size()); ++i) {
        sgEfectivo->setCells(0, i, "0");
        sgEfectivo->setCells(1, i, QString::number(kDenominacionesCaja[static_cast<size_t>(i)]));
        sgEfectivo->setCells(2, i, "0");
    }
    recalcularTotal();
}

// Multiplies pieces by denomination and passes the change on to the totals: 12 pieces in a row of
// 500 leave 6,000 in the third column. That formatted text is what recalcularTotal parses back, so
// the format must stay one that ConvertirTextoANumero reads.
void TFRepCuadreCajaTurno2::recalcularFila(int row)
{
    const double piezas = ConvertirTextoANumero(sgEfectivo->cells(0, row));
    const double billete = ConvertirTextoANumero(sgEfectivo->cells(1, row));
    sgEfectivo->setCells(2, row, FormatearNumero(piezas * billete, "#,0"));
    recalcularTotal();
}

// Adds the third column of the grid into the cash field and then the four declared amounts into
// the total. Cash of 6,000 with 150.25 on cards and nothing else gives 6,150.25. It relies on the
// row totals being up to date, which recalcularFila sees to.
void TFRepCuadreCajaTurno2::recalcularTotal()
{
    double efectivo = 0;
    for (int i = 0; i < sgEfectivo->rowCount(); ++i)
        efectivo += ConvertirTextoANumero(sgEfectivo->cells(2, i));
    editefectivo->setText(FormatearNumero(efectivo, "#,0"));
    // Always to the cent: a total shown in whole units would be saved rounded and throw the
    // reconciliation off by the cents declared.
    const double total = efectivo + numero(edittarjeta) + numero(edittransferencia) +
                         numero(editcheque) + numero(editotros);
    edittotaldigitado->setText(FormatearNumero(num::redondearMonto(total), "#,0.00"));
}

// Takes a snapshot of the fields as typed, without checking them: the codes may be empty and the
// date invalid. Each caller tests the parts it depends on.
TurnoCaja TFRepCuadreCajaTurno2::turno() const
{
    TurnoCaja t;
    t.cia_codigo = gs_cia_codigo;
    t.div_codigo = editdiv_codigo->text().trimmed();
    t.localidades = LocalidadesDeLista(memoLocalidad->toPlainText());
    t.caj_codigo = editcaj_codigo->text().trimmed();
    t.turno = editcaj_turno->text().trimmed();
    t.fecha = editfac_fechad->date();
    t.mon_codigo = editmon_codigo->text().trimmed();
    return t;
}

void TFRepCuadreCajaTurno2::FormActivate()
{
    if (editusr_codigo->text().trimmed().isEmpty()) editusr_codigo->setText(gs_usr_codigo);
    // Today's date goes in first because the opening found through the desk may replace it with
    // its own; the other way round, the opening's date would be lost.
    editfac_fechad->setDate(QDate::currentDate());
    editcaj_codigoExit();
}

// An unresolved desk stops here and leaves the shift untouched. A desk that is not open only
// brings a warning: its shift is still copied and its opening still looked up.
void TFRepCuadreCajaTurno2::editcaj_codigoExit()
{
    const auto caja = CajaDeCampo(editcaj_codigo, editcaja);
    if (!caja) return;
    if (!caja->abierta()) ui::advertir("Esta caja no está abierta!!!");
    editcaj_turno->setText(caja->caj_turno);
    buscarApertura();
}

// Finds the open opening of the desk and shift and takes its user and date, overwriting what the
// fields held. With no desk, no shift or no opening found, the fields stay as they are.
void TFRepCuadreCajaTurno2::buscarApertura()
{
    const TurnoCaja t = turno();
    if (t.caj_codigo.isEmpty() || t.turno.isEmpty()) return;
    const auto a = BuscarAperturaAbierta(Conexion(), t);
    if (!a) return;
    editusr_codigo->setText(a->usr_codigo);
    editfac_fechad->setDate(a->fecha);
}

void TFRepCuadreCajaTurno2::editfac_fechadExit()
{
    // Filled in before turno() copies the fields, so that the lookup of the closed shift carries a
    // currency.
    if (editmon_codigo->text().trimmed().isEmpty()) editmon_codigo->setText(gs_mon_codigo);
    const TurnoCaja t = turno();
    if (!t.fecha.isValid() || t.turno.isEmpty()) return;
    if (TurnoCerrado(Conexion(), t)) {
        ui::advertir("STOP!!! Este turno está cerrado.");
        // The user has already been warned; the exception tells the caller that the date was
        // refused, which a plain return would not.
        throw db::Error(QString());
    }
}

// Checks the fields one by one, stopping at the first that fails, and only then gathers the count
// and saves it.
void TFRepCuadreCajaTurno2::btnGrabarClick()
{
    // A blank end date takes the server's date, so this has to precede the check of required
    // fields below.
    if (editfechah->isBlank()) editfechah->setDate(FechaServidor());
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        ui::advertir("STOP!!! Debe digitar una caja.");
        editcaj_codigo->setFocus();
        return;
    }
    if (editdiv_codigo->text().trimmed().isEmpty()) {
        ui::advertir("STOP!!! Debe digitar una división.");
        editdiv_codigo->setFocus();
        return;
    }
    QString cajero = editusr_codigo->text().trimmed();
    if (cajero.isEmpty()) {
        if (!ui::preguntar("NO HA DIGITADO NINGÚN USUARIO, desea continuar de todos modos?") ||
            !ui::preguntar("Está seguro(a) de continuar SIN DIGITAR NINGÚN USUARIO?"))
            return;
        // After two confirmations the count is saved under the user of the session;
        // btnImprimirDesgloseClick falls back to the same user, so it looks the count up under the
        // same code.
        cajero = gs_usr_codigo;
    }
    const QList<QPair<QWidget*, QString>> requeridos = {
        {editmon_codigo, "STOP!!! Debe digitar una moneda"},
        {editfac_fechad, "STOP!!! Debe digitar una fecha"},
        {editfechah, "STOP!!! Debe digitar una fecha."},
        {editcaj_turno, "STOP!!! Debe digitar un turno."}};
    for (const auto& [w, texto] : requeridos) {
        // The cast is unchecked, so whatever is added to the list must be a QLineEdit. The order
        // of the list is the order in which the messages appear.
        if (static_cast<QLineEdit*>(w)->text().trimmed().isEmpty()) {
            ui::advertir(texto);
            w->setFocus();
            return;
        }
    }
    const TurnoCaja t = turno();
    // The loop above only rules out empty fields; text that does not make a date is caught here.
    if (!t.fecha.isValid() || !editfechah->date().isValid()) {
        ui::advertir("Fecha no válida.");
        return;
    }
    if (TurnoCerrado(Conexion(), t)) {
        ui::advertir("STOP!!! Este turno está cerrado.");
        return;
    }
    // Brings cash and total in line with the fields as they stand now, because both are read back
    // from their text a few lines below.
    recalcularTotal();
    ConteoCaja k;
    k.usr_codigo = cajero;
    k.fechaFin = editfechah->date();
    for (int i = 0; i < static_cast<int>(kDenominacionesCaja.size()); ++i)
        k.cantidades[static_cast<size_t>(i)] = ConvertirTextoANumero(sgEfectivo->cells(0, i));
    k.efectivo = numero(editefectivo);
    k.tarjeta = numero(edittarjeta);
    k.cheque = numero(editcheque);
    k.transferencia = numero(edittransferencia);
    k.otros = numero(editotros);
    k.total = numero(edittotaldigitado);
    k.total_us = numero(editus);
    k.total_eu = numero(editeu);
    // An empty answer means the count is accepted; otherwise it is the message to show and nothing
    // is saved.
    if (const QString negativo = ValidarConteoCaja(k); !negativo.isEmpty()) {
        ui::advertir(negativo);
        return;
    }
    try {
        GrabarConteoCaja(Conexion(), t, k);
    } catch (const db::Error& e) {
        qWarning("cuadre de caja: %s", qPrintable(e.text()));
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    ui::informar("Proceso terminado satisfactoriamente.");
}

// Reads the count back from the database under the shift's key and the user, so amounts typed but
// not yet saved do not appear on paper.
void TFRepCuadreCajaTurno2::btnImprimirDesgloseClick()
{
    const TurnoCaja t = turno();
    const QString cajero =
        editusr_codigo->text().trimmed().isEmpty() ? gs_usr_codigo : editusr_codigo->text().trimmed();
    const auto k = LeerConteoCaja(Conexion(), t, cajero);
    if (!k) {
        ui::advertir("No hay registros por imprimir con este criterio");
        return;
    }
    // The screen owns the report, and printing again destroys the previous one; a pointer taken
    // from ppReporte() is good only until then.
    reporte_ = reporteDesglose(t, *k, ObtenerNombreUsuario(cajero));
    reporte_->setPreviewMaximized(true);
    if (presentar) presentar(*reporte_);
}

void TFRepCuadreCajaTurno2::btnImprimirDetalleClick()
{
    // The mode is global and must be set before the form opens, as that is how the other screen
    // learns where it was opened from.
    gs_modo_cuadre = "C";
    AbrirFormularioMDI("TFRepCuadreCajaTurno");
}

// Closes the shift after checking desk and shift. A missing user or locality each needs two
// confirmations, and the closing itself two more; the first "no" ends it with nothing changed.
void TFRepCuadreCajaTurno2::btnCerrarClick()
{
    if (editcaj_codigo->text().trimmed().isEmpty()) {
        editcaj_codigo->setFocus();
        ui::advertir("Debe digitar una caja.");
        return;
    }
    if (editcaj_turno->text().trimmed().isEmpty()) {
        editcaj_turno->setFocus();
        ui::advertir("STOP!!! Debe digitar un turno.");
        return;
    }
    const QString cajero = editusr_codigo->text().trimmed();
    if (cajero.isEmpty() &&
        (!ui::preguntar("NO HA DIGITADO NINGÚN USUARIO, desea continuar de todos modos?") ||
         !ui::preguntar("Está seguro(a) de continuar SIN DIGITAR NINGÚN USUARIO?")))
        return;
    if (LocalidadesDeLista(memoLocalidad->toPlainText()).isEmpty() &&
        (!ui::preguntar("NO HA DIGITADO NINGUNA LOCALIDAD, desea continuar de todos modos?") ||
         !ui::preguntar("Está seguro(a) de continuar SIN DIGITAR NINGUNA LOCALIDAD?")))
        return;
    if (!ui::preguntar("¿Desea cerrar esta caja?") ||
        !ui::preguntar("¿Está seguro(a) de cerrar esta caja?"))
        return;
    try {
        // A blank user is passed on blank as the third argument, while the fourth falls back to
        // the user of the session; the two are not interchangeable.
        CerrarTurnoCaja(Conexion(), turno(), cajero, cajero.isEmpty() ? gs_usr_codigo : cajero);
    } catch (const db::Error& e) {
        qWarning("cierre de turno: %s", qPrintable(e.text()));
        ui::mostrarError("Proceso cancelado debido al siguiente mensaje: " + e.text());
        return;
    }
    // Reached only when the closing succeeded. The button stays off until btnLimpiarClick, so the
    // same shift is not closed twice by a second click.
    btnCerrar->setEnabled(false);
    ui::informar("Caja cerrada satisfactoriamente!!!");
}

// Starts a new count: clears the controls, then restores the user's desk and the defaults. The
// desk's exit handler comes after them because its lookup uses the division, currency and date
// just restored.
void TFRepCuadreCajaTurno2::btnLimpiarClick()
{
    LimpiarControles(this);
    if (!gs_usr_codigo.trimmed().isEmpty())
        editcaj_codigo->setText(CajaDelUsuario(Conexion(), gs_usr_codigo));
    valoresIniciales();
    editcaj_codigoExit();
    btnCerrar->setEnabled(true);
}
