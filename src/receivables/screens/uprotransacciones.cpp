/*
 * Runs the window where customer receipts are entered, looked up and taken over from the queue of
 * pre-receipts. Leaving a header field validates it and loads what depends on it: the type decides
 * whether there is a detail, the customer brings the pending documents, and the amount is spread
 * over them into the detail grid. Rejections travel as exceptions, which the ui::guarded wrappers
 * stop at the edge of an event or around a step that may fail without ending the rest. Global
 * variables carry a type, number, customer or initial payment in from other windows; they are used
 * on first activation and cleared by then or on closing. The type has to be validated before the
 * number, customer or amount, because those handlers branch on tdo_tipo_.
 */
#include "receivables/screens/uprotransacciones.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QToolButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/abrirformulario.h"
#include "core/screens/busquedasedit.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/menu/menuprincipal_reglas.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "platform/devices/commandstream.h"
#include "platform/devices/port.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "receivables/colacxc.h"
#include "receivables/consultascxc.h"
#include "receivables/screens/paneldesglose.h"
#include "receivables/grabarrecibo.h"
#include "receivables/impresionrecibo.h"
#include "receivables/transaccionescxc.h"
#include "receivables/screens/uframefacturascliente.h"

// Builds the widgets first, then connects the exit handlers, and only then reads the settings and
// fills in defaults. The defaults call the same handlers a user would trigger, so every widget
// those handlers touch has to exist by that point.
TFProTransacciones::TFProTransacciones(QWidget* parent)
    : TFormaDocumento("FProTransacciones", "Registro de Recibos de Ingresos", parent)
{
    // Two columns, the document and its customer on the left, what is paid on the right: in one
    // they pushed "Grabar" below a 768-pixel screen.
    auto* columnas = new QHBoxLayout(cabecera());
    columnas->setContentsMargins(0, 0, 0, 0);
    auto* izquierda = new QWidget(cabecera());
    auto* derecha = new QWidget(cabecera());
    columnas->addWidget(izquierda, 0, Qt::AlignTop);
    columnas->addWidget(derecha, 0, Qt::AlignTop);
    columnas->addStretch(1);
    ui::Fields f(izquierda);
    agregarTipoNumero(f, "Tipo Docmto", "Número", "editcxc_codigo");
    // These names point to the widgets the base class has just created, not to new ones. Reading
    // edittdo_codigo or editTdo_codigo gives the same text.
    edittdo_codigo = editTdo_codigo;
    edittdo_codigo->setObjectName("edittdo_codigo");
    editdocumento->setObjectName("editDocumento");
    editcxc_codigo = editNumero;
    edittrs = f.beside("edittrs", {.readOnly = true, .width = 80, .right = true});
    editcxc_referencia = f.beside("editcxc_referencia", {.hint = "Referencia", .maxLength = 50});
    editcxc_fecha = f.date("Fecha", "editcxc_fecha");
    editcxc_fecha_vence = f.date("Fecha Vence", "editcxc_fecha_vence");
    editcaj_codigo = f.edit("Caja", "editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    editcaja = f.beside("editcaja", {.readOnly = true, .width = 200});
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .upper = true, .width = 100});
    editclt_nombre = f.beside("editclt_nombre", {.readOnly = true, .width = 250});
    editclt_telefono = f.edit("Teléfono", "editclt_telefono", {.readOnly = true, .width = 120});
    editclt_rnc = f.beside("editclt_rnc", {.readOnly = true, .hint = "RNC", .width = 120});
    f.label("Dirección");
    editclt_direccion = new QLineEdit(izquierda);  // across the code and name columns
    editclt_direccion->setObjectName("editclt_direccion");
    editclt_direccion->setReadOnly(true);
    f.add(editclt_direccion, 2);
    editcob_codigo = f.edit("Cobrador", "editcob_codigo", {.lookup = true, .upper = true, .width = 60});
    editCobrador = f.beside("editCobrador", {.readOnly = true, .width = 200});
    editven_codigo = f.edit("Vendedor", "editven_codigo", {.lookup = true, .upper = true, .width = 60});
    editvendedor = f.beside("editvendedor", {.readOnly = true, .width = 200});
    f.stretch();

    ui::Fields d(derecha);
    cbFactura = d.check("Por factura", "cbFactura");
    btnBalance = d.button("Bal. Docmto", "btnBalance");
    lblNotas = new QLabel("VER NOTAS DEL CLIENTE", derecha);
    lblNotas->setObjectName("lblNotas");
    lblNotas->setStyleSheet("color: red; font-weight: bold;");
    lblNotas->hide();
    d.add(lblNotas);
    cbBalance = d.check("Imprimir Balance total", "cbBalance");
    cbBalance->setChecked(true);
    cbbalanceft = d.check("Imprimir balance FT", "cbbalanceft");
    cbvistaprevia = d.check("Vista previa", "cbvistaprevia");
    mmoconcepto = d.memo("Concepto", "mmoconcepto", 40);
    editmon_codigo = d.edit("Moneda", "editmon_codigo", {.lookup = true, .upper = true, .width = 60});
    editmon_tasa = d.beside("editmon_tasa", {.width = 80, .right = true});
    editmonto = d.edit("Monto a Pagar", "editmonto", {.width = 120, .right = true});
    editNetoAplicar = d.beside("editNetoAplicar", {.readOnly = true, .width = 100, .right = true});
    editNetoAplicar->hide();
    editaplicado = d.edit("Aplicado", "editaplicado", {.readOnly = true, .width = 120, .right = true});
    editpendienteaplicar =
        d.edit("Pendiente Aplicar", "editpendienteaplicar", {.readOnly = true, .width = 120, .right = true});
    d.stretch();

    using C = ColumnaDocumento;
    // The order must agree with the column constants (cTipo, cNumero and so on) by which lines are
    // read and written. The last five columns have no caption and a width of -1; they carry values
    // the user does not type, such as the currency and the authorisation mark.
    definirColumnas({{"Tipo", C::Codigo, 45, {}, false, "tdo_codigo"},
                     {"Número", C::Codigo, 70},
                     {"Pag", C::Codigo, 45},
                     {"Fecha Vence", C::Fecha, 80},
                     {"Pendiente", C::Monto, 85, "#,0.00", true},
                     {"Mora", C::Monto, 75, "#,0.00", true},
                     {"Descto Mora", C::Monto, 75, "#,0.00"},
                     {"Mora Cobrada", C::Monto, 80, "#,0.00", true},
                     {"Descto Pagaré", C::Monto, 80, "#,0.00"},
                     {"Aplicado", C::Monto, 85, "#,0.00"},
                     {"Balance Actual", C::Monto, 90, "#,0.00"},
                     {"", C::Texto, -1},
                     {"", C::Texto, -1},
                     {"", C::Texto, -1},
                     {"", C::Texto, -1},
                     {"", C::Texto, -1}});
    sgDetalle->setEnterColumns({cTipo, cNumero, cPag, cVence, cDesctoMora, cDescto, cAplicado});
    // The callback runs before the grid drops the line, so the sums are queued for the event loop.
    // With lines of 500 and 300, deleting the second would still add up to 800 if done at once;
    // queued, it gives 500.
    sgDetalle->onDeleteRow = [this](int) {
        // After the row is gone: the capital of the remaining lines alone.
        QMetaObject::invokeMethod(this, [this] {
            ponerMonto(editaplicado, totalColumna(cAplicado), "#,###,##0.00");
            ponerMonto(editpendienteaplicar, leer(editNetoAplicar) - leer(editaplicado));
        }, Qt::QueuedConnection);
        return true;
    };

    sgBalance = listaSeleccion();
    // The column numbers used here are the ones btnBalanceClick writes by literal index, so both
    // have to change together. Column 12, the currency, is filled although its width is -1.
    sgBalance->setColumnCount(13);
    sgBalance->setCaptions({"Tipo", "Número", "Pag", "Fecha Vence", "Pendiente", "Mora", "", "",
                            "", "Aplicado", "Balance", "Referencia", "Moneda"});
    for (int c : {6, 7, 8, 12}) sgBalance->setColWidth(c, -1);
    for (int c = 0; c < 13; ++c) sgBalance->setReadOnlyColumn(c);
    for (int c : {1, 2, 4, 5, 9, 10}) sgBalance->setRightAligned(c);
    sgBalance->reset(0);
    auto* lb = new QVBoxLayout(pie());
    lb->setContentsMargins(0, 0, 0, 0);
    // "Detalle Contable": the lines the save generates for types with their own entry.
    auto* contable = new QGroupBox("Detalle Contable", pie());
    contable->setObjectName("tsDetalleContable");
    auto* lc = new QVBoxLayout(contable);
    sgDetalleContable = new ui::StringGrid(contable);
    sgDetalleContable->setObjectName("sgDetalleContable");
    sgDetalleContable->setColumnCount(5);
    sgDetalleContable->setCaptions({"Cuenta", "Descripción", "Cento Costo", "Débito", "Crédito"});
    for (int c = 0; c < 5; ++c) sgDetalleContable->setReadOnlyColumn(c);
    sgDetalleContable->setRightAligned(3);
    sgDetalleContable->setRightAligned(4);
    sgDetalleContable->setColWidth(1, 260);
    sgDetalleContable->reset(0);
    sgDetalleContable->setMinimumHeight(90);
    lc->addWidget(sgDetalleContable);
    auto* totales = new QHBoxLayout;
    lblDebito = new QLabel("0.00", contable);
    lblDebito->setObjectName("lblDebito");
    lblCredito = new QLabel("0.00", contable);
    lblCredito->setObjectName("lblCredito");
    totales->addStretch(1);
    totales->addWidget(lblDebito);
    totales->addSpacing(40);
    totales->addWidget(lblCredito);
    lc->addLayout(totales);
    lb->addWidget(contable);
    pie()->show();

    crearDesglose();
    FrameSolicitudReImpresion1 = new TFrameSolicitudReImpresion(this);
    FrameSolicitudReImpresion1->hide();
    // Preview, printing, the return to the point of sale and the ticket printer are kept as
    // replaceable functions, so that the window can run without a screen dialog or a device behind
    // it.
    presentar = [this](report::Report& r) { report::Preview::run(r, true, this); };
    imprimir = [this](report::Report& r) { return r.printToPrinter(this); };
    volverPuntoVenta = [] { AbrirPuntoVenta(); };
    enviarTicket = [](const devices::CommandStream& t, const QString& puerto) {
        try {
            // The aliases are read again for each ticket, so a change in puertos.ini takes effect
            // without reopening the window. A device error is turned into a rejection that names
            // the port, the form in which this window reports its failures.
            devices::loadPortAliases(QDir(gs_ruta).filePath("files/puertos.ini"));
            t.send(puerto);
        } catch (const devices::Error& e) {
            throw Rechazo("No se pudo imprimir el recibo en " + puerto + ": " + e.text());
        }
    };
    framefacturas = new TFrameFacturasporCliente(this);
    framefacturas->hide();
    // The handler may throw, and an exception must not pass through Qt's event loop; the guard
    // catches it inside the slot. The same holds for the button connected below.
    connect(framefacturas->buttonAceptar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { framefacturasbuttonAceptarClick(); }); });

    ui::onExit(editcxc_fecha, [this] { editcxc_fechaExit(); });
    ui::onExit(editclt_codigo, [this] { editclt_codigoExit(); });
    ui::onExit(editcob_codigo, [this] { editcob_codigoExit(); });
    ui::onExit(editven_codigo, [this] { editven_codigoExit(); });
    ui::onExit(editcaj_codigo, [this] { editcaj_codigoExit(); });
    ui::onExit(editmon_codigo, [this] { editmon_codigoExit(); });
    ui::onExit(editmonto, [this] { editmontoExit(); });
    ui::onExit(sgDetalle, [this] { sgDetalleExit(); });
    // btnBalanceClick fills the list but shows it only when aShowBalance_ is set, so the flag goes
    // first.
    connect(btnBalance, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { aShowBalance_ = true; btnBalanceClick(); }); });
    resize(960, 600);

    // Creation: settings of the location, company and user, then the default type and desk.
    p_ = LeerParametrosRecibo(Conexion(), gs_cia_codigo, gs_loc_codigo, gs_usr_codigo);
    editcaj_codigo->setToolTip(p_.cajaDefecto);
    // The receipt belongs to this company and location: no switching while it is open.
    if (FMenuPrincipal && FMenuPrincipal->spCiaLoc->isEnabled()) {
        // bloqueoCiaLoc_ records that this window did the disabling. The closing handler enables
        // the selector again only in that case, so a selector that was already disabled for
        // another reason stays so.
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    gb_cgr_relacionado = false;
    // The date goes in before the currency is handled, since editmon_codigoExit asks for the rate
    // of the date on screen.
    editcxc_fecha->setDate(FechaServidor());
    // A type handed over by another window wins over the default type of the settings.
    edittdo_codigo->setText(gs_tdo_codigo_doc.trimmed().isEmpty() ? p_.tdoRecibo
                                                                  : gs_tdo_codigo_doc.trimmed());
    editcaj_codigo->setText(p_.cajaDefecto);
    if (!edittdo_codigo->text().isEmpty()) ui::guarded([this] { edittdo_codigoExit(); });
    ui::guarded([this] { editcaj_codigoExit(); });
    // Runs after the default desk so that, when the location has exactly one open desk, that one
    // replaces the default. Both steps are guarded: a default desk that is closed is reported and
    // the window still opens.
    ui::guarded([this] { GetCajaLocalidad(); });

    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    // The handed-over values are cleared on closing; otherwise the next receipt window would open
    // on this one's type, number or customer.
    connect(this, &ui::ChildWindow::closing, this, [this] {
        if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
        bloqueoCiaLoc_ = false;
        gs_clt_codigo.clear();
        gs_tdo_codigo_doc.clear();
        gi_cxc_codigo = 0;
        gi_numero_doc = 0;
        // The origin is copied before it is cleared. The return is queued on the application
        // object and not on this window, so it still runs if the window has been destroyed by
        // then.
        const bool desdePuntoVenta = gs_origen_recibo == "puntoventa";
        gs_origen_recibo.clear();
        // Opened with F2 from the point of sale: the cashier goes back to it once this window
        // is gone.
        if (desdePuntoVenta && volverPuntoVenta)
            QMetaObject::invokeMethod(qApp, volverPuntoVenta, Qt::QueuedConnection);
    });
}

// Child widgets are destroyed by the base class after the members of this one are gone. A focus
// change at that moment would call a handler on a half-destroyed window, so the handlers are
// removed first.
TFProTransacciones::~TFProTransacciones()
{
    ui::dropExitHandlers(this);
}

// Does the first-time work that depends on how the window was opened. It has three entries: an
// existing receipt by type and number, which ends the method, a customer to start a receipt with,
// and the initial payment of a credit sale.
void TFProTransacciones::FormActivate()
{
    // Activation comes each time the window regains focus; without this flag the defaults would be
    // applied again over a receipt being typed.
    if (aCreada_) return;
    aCreada_ = true;
    db::Query u(Conexion());
    u.sql("select usr_modificar_imprimir from usuarios where usr_codigo = :usr")
        .bind("usr", gs_usr_codigo)
        .open();
    // Kept for editcxc_codigoExit, which disables "Grabar" on a printed receipt unless the value
    // is "S". A user code without a row counts as "S".
    ls_usr_modimp_ = u.isEmpty() ? "S" : u.str("usr_modificar_imprimir").trimmed();
    if (editmon_codigo->text().trimmed().isEmpty()) editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
    // The type's exit runs before the number is set, because looking up a receipt needs the type
    // and loading its lines depends on tdo_tipo_.
    if (!gs_tdo_codigo_doc.trimmed().isEmpty() && gi_numero_doc > 0) {
        edittdo_codigo->setText(gs_tdo_codigo_doc.trimmed());
        ui::guarded([this] { edittdo_codigoExit(); });
        editcxc_codigo->setText(QString::number(gi_numero_doc));
        ui::guarded([this] { editcxc_codigoExit(); });
        return;
    }
    if (!gs_clt_codigo.trimmed().isEmpty()) {
        editclt_codigo->setText(gs_clt_codigo.trimmed());
        gs_clt_codigo.clear();
        ui::guarded([this] { editclt_codigoExit(); });
    }
    // The amount requested is rebuilt from its two parts: an initial 2,000 with 8,000 remaining is
    // noted as 10,000. The type is set before the amount because editmontoExit spreads the payment
    // only for type RI.
    if (gr_monto_inicial > 0) {
        // The initial payment of a credit sale the credit application left in hand.
        mmoconcepto->setPlainText(
            "Monto Solicitado: " + num::formatearMonto(gr_monto_inicial + gr_monto_pendiente) + "\n" +
            "Monto Inicial: " + num::formatearMonto(gr_monto_inicial) + "\n" +
            "Monto Restante: " + num::formatearMonto(gr_monto_pendiente));
        edittdo_codigo->setText(p_.tdoReciboInicial);
        ui::guarded([this] { edittdo_codigoExit(); });
        editmonto->setText(num::formatearMonto(gr_monto_inicial, "#0.00"));
        ui::guarded([this] { editmontoExit(); });
    }
    // Cleared once used, so that the next receipt window does not charge the same initial payment
    // again.
    gr_monto_inicial = 0;
    gr_monto_pendiente = 0;
}

// ---- Helpers ----

QDate TFProTransacciones::fecha() const
{
    return editcxc_fecha->date();
}

// A blank, zero or negative rate counts as 1, so callers can multiply or divide by the result
// without checking it.
double TFProTransacciones::tasa() const
{
    const double t = num::leer(editmon_tasa->text());
    return t > 0 ? t : 1.0;
}

// Amounts are rounded as they are read, so comparisons and subtractions between fields work on the
// same figures the user sees.
double TFProTransacciones::leer(const QLineEdit* e) const
{
    return num::redondearMonto(num::leer(e->text()));
}

void TFProTransacciones::ponerMonto(QLineEdit* e, double valor, const QString& mascara)
{
    e->setText(num::formatearMonto(valor, mascara));
}

// Red while there is an amount to pay, dark green at zero or below.
void TFProTransacciones::colorMonto()
{
    editmonto->setStyleSheet(leer(editmonto) > 0 ? "color: red;" : "color: #006400;");
}

// Gives, line by line, what the receipt in progress already takes off each instalment, so the
// balance can count it before anything is saved. The discount is added because it also reduces the
// debt: 900 applied with 100 of discount takes off 1,000. Late charges stay out. exceptoFila
// leaves out one line, for a caller that is working that line out again.
QList<AplicadoCuota> TFProTransacciones::aplicadoEnLineas(int exceptoFila) const
{
    QList<AplicadoCuota> r;
    for (int row : filasConDatos()) {
        if (row == exceptoFila) continue;
        r.append({sgDetalle->cells(cTipo, row).trimmed(),
                  sgDetalle->cells(cNumero, row).trimmed().toLongLong(),
                  sgDetalle->cells(cPag, row).trimmed(),
                  numero(cAplicado, row) + numero(cDescto, row)});
    }
    return r;
}

// Reads the grid back into the same structure escribirLinea writes. The two must cover the same
// columns, or a value would be lost between showing a line and reading it.
QList<LineaRecibo> TFProTransacciones::lineas() const
{
    QList<LineaRecibo> r;
    for (int row : filasConDatos()) {
        LineaRecibo l;
        l.tdo = sgDetalle->cells(cTipo, row).trimmed();
        l.cxc = sgDetalle->cells(cNumero, row).trimmed().toLongLong();
        l.pag = sgDetalle->cells(cPag, row).trimmed();
        // A date cell that normalizes to nothing becomes a null date, which escribirLinea writes
        // back as an empty cell.
        l.vence = ui::DateEdit::normalize(sgDetalle->cells(cVence, row)).isEmpty()
                      ? QDate()
                      : QDate::fromString(ui::DateEdit::normalize(sgDetalle->cells(cVence, row)),
                                          "dd/MM/yyyy");
        l.pendiente = numero(cPendiente, row);
        l.mora = numero(cMora, row);
        l.descuentoMora = numero(cDesctoMora, row);
        l.moraCobrada = numero(cMoraCobrada, row);
        l.descuento = numero(cDescto, row);
        l.aplicado = numero(cAplicado, row);
        l.balanceActual = numero(cBalance, row);
        l.mon = sgDetalle->cells(cMoneda, row).trimmed();
        l.pideAutorizacion = sgDetalle->cells(cAutorizar, row).trimmed() == "S";
        r << l;
    }
    return r;
}

// A document number of zero is written as an empty cell and is read back as zero by lineas().
// Cells are addressed by column first and row second.
void TFProTransacciones::escribirLinea(int row, const LineaRecibo& l)
{
    sgDetalle->setCells(cTipo, row, l.tdo);
    sgDetalle->setCells(cNumero, row, l.cxc ? QString::number(l.cxc) : QString());
    sgDetalle->setCells(cPag, row, l.pag);
    sgDetalle->setCells(cVence, row, l.vence.toString("dd/MM/yyyy"));
    sgDetalle->setCells(cPendiente, row, num::formatearMonto(l.pendiente));
    sgDetalle->setCells(cMora, row, num::formatearMonto(l.mora));
    sgDetalle->setCells(cDesctoMora, row, num::formatearMonto(l.descuentoMora));
    sgDetalle->setCells(cMoraCobrada, row, num::formatearMonto(l.moraCobrada));
    sgDetalle->setCells(cDescto, row, num::formatearMonto(l.descuento));
    sgDetalle->setCells(cAplicado, row, num::formatearMonto(l.aplicado));
    sgDetalle->setCells(cBalance, row, num::formatearMonto(l.balanceActual));
    sgDetalle->setCells(cMoneda, row, l.mon);
    sgDetalle->setCells(cAutorizar, row, l.pideAutorizacion ? "S" : "N");
}

// ---- Header ----

void TFProTransacciones::edittdo_codigoExit()
{
    // Everything that depends on the type is cleared before the new code is looked at, so a blank
    // or unknown code does not leave the previous type's rules in force.
    tdo_tipo_.clear();
    tdo_debcre_.clear();
    btnBalance->setEnabled(false);
    editdocumento->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto tipo = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, codigo);
    if (!tipo) EnfocarYRechazar(edittdo_codigo, "El tipo de documento '" + codigo + "' no existe.");
    editdocumento->setText(tipo->descripcion);
    tdo_tipo_ = tipo->tipo;
    tdo_debcre_ = tipo->credito ? "C" : "D";
    // The date can be typed only if the type's configuration allows it.
    editcxc_fecha->setReadOnly(!tipo->modificarFecha);
    if (!tipo->afectaCxc)
        EnfocarYRechazar(edittdo_codigo,
                         "El tipo de documento '" + codigo + "' no es válido en esta pantalla " +
                             "debido a que no tiene especificado que afecta cuentas por cobrar en "
                             "su configuración.");
    // Three cases pass: RI, OI, and FT when it is a credit. The first two get the detail grid and
    // the balance button; a credit FT has no documents to pay, so both stay disabled for it.
    const bool documentos = tdo_tipo_ == "RI" || tdo_tipo_ == "OI";
    sgDetalle->setEnabled(documentos);
    btnBalance->setEnabled(documentos);
    if (!documentos && !(tdo_tipo_ == "FT" && credito()))
        EnfocarYRechazar(edittdo_codigo, "El tipo de documento '" + codigo +
                                             "' no es válido en esta pantalla. " +
                                             "Revise como está configurado e intente nuevamente.");
    // The next number is shown in its own read-only field. It must not go into editcxc_codigo:
    // there a number means an existing receipt to look up, and a blank means a new one.
    edittrs->setText(QString::number(ConsultarSiguienteNumero(codigo)));
}

// Loads a stored receipt into the window and decides whether it may be saved again. A blank number
// means a new receipt. Fields are filled directly where the rules for new receipts must not apply,
// and through guarded exit handlers where just a description is wanted, so a missing collector or
// desk does not stop the loading.
void TFProTransacciones::editcxc_codigoExit()
{
    lbActualizada_ = false;
    const QString texto = editcxc_codigo->text().trimmed();
    if (texto.isEmpty()) {
        editcxc_fecha->setDate(FechaServidor());
        return;
    }
    if (edittdo_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(edittdo_codigo, "Debe especificar un tipo de documento antes de hacer "
                                         "cualquier busqueda en esta pantalla.");
    bool ok = false;
    const qint64 numeroDoc = texto.toLongLong(&ok);
    // Refuses text that is not a whole number, such as "12a", as well as zero and negative
    // numbers.
    if (!ok || numeroDoc <= 0) EnfocarYRechazar(editcxc_codigo, "Número no válido.");
    const QString tdo = edittdo_codigo->text().trimmed();
    // A number beyond what the column holds names no receipt, nor can it start one.
    if (!db::wholeNumberForColumn("transacciones_cxc", "cxc_codigo", texto, nullptr))
        EnfocarYRechazar(editcxc_codigo,
                         "Recibo no encontrado. Verifique si ha especificado correctamente el "
                         "tipo de documento y el número e inténtelo nuevamente.");
    // The receipt alone: one whose collector or customer row was removed since is still found
    // and shown, not taken for a missing number.
    db::Query q(Conexion());
    q.sql("select * from transacciones_cxc")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc and cxc_item = 1")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", numeroDoc)
        .open();
    if (q.isEmpty()) {
        const auto tipo = LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, tdo);
        // With automatic numbering a number that is not found can only be a mistake, since the
        // system assigns them. With manual numbering it is the number of a receipt about to be
        // entered.
        if (tipo && tipo->secuenciaAuto)
            EnfocarYRechazar(edittdo_codigo,
                             "Recibo no encontrado. Verifique si ha especificado correctamente el "
                             "tipo de documento y el número e inténtelo nuevamente.");
        // A typed number of a manually numbered type starts a new receipt with the header kept.
        return;
    }
    const db::Row h = q.row();
    // Starts enabled, and the conditions below can only disable it. This also undoes the state
    // left by a receipt looked up before.
    btnGrabar->setEnabled(true);
    const QString estado = h.str("cxc_estado").trimmed();
    if (estado == "A") {
        ui::informar("Transacción actualizada.");
        lbActualizada_ = true;
    } else if (h.str("cxc_autorizada").trimmed() == "S") {
        ui::informar("Transacción autorizada.");
        lbActualizada_ = true;
    }
    // A receipt whose accounting entry has been generated is locked as well, though no message is
    // shown for this reason alone.
    if (h.str("cxc_entrada_generada").trimmed() == "S") lbActualizada_ = true;
    if (estado == "R") {
        ui::informar("Transacción Rechazada.");
        btnGrabar->setEnabled(false);
    }
    // What may still change on a posted or authorised receipt is its accounting lines alone.
    if (lbActualizada_) btnGrabar->setEnabled(false);
    // Having been printed closes the receipt just for users without the permission read in
    // FormActivate.
    if (h.str("cxc_ind_impresa").trimmed() == "S" && ls_usr_modimp_ != "S") {
        ui::informar("Usted no tiene acceso a modificar esta transaccion");
        btnGrabar->setEnabled(false);
    }
    sgDetalle->reset(0);
    editcxc_fecha->setDate(h.date("cxc_fecha"));
    editcxc_referencia->setText(h.str("cxc_referencia").trimmed());
    editcxc_fecha_vence->setDate(h.date("cxc_fecha_vence"));
    editcob_codigo->setText(h.str("cob_codigo").trimmed());
    ui::guarded([this] { editcob_codigoExit(); });
    // The stored customer is shown as it is; the checks for a new receipt do not apply.
    editclt_codigo->setText(h.str("clt_codigo").trimmed());
    db::Row clt;
    editclt_nombre->setText(BuscarCliente(editclt_codigo->text(), &clt));
    lblNotas->hide();
    gb_cgr_relacionado = false;
    if (!clt.isEmpty()) {
        editclt_telefono->setText(clt.str("clt_telefono").trimmed());
        editclt_direccion->setText(clt.str("clt_direccion").trimmed());
        editclt_rnc->setText(clt.str("clt_rnc").trimmed());
        // The receipt's own customer decides the charges shown and printed, not the one
        // entered before; its status, pending documents and balance are not asked again.
        gb_cgr_relacionado = ClienteRelacionadoCodigo(Conexion(), editclt_codigo->text());
        if (HayNotasCliente(editclt_codigo->text().trimmed())) {
            lblNotas->show();
            if (FMenuPrincipal) FMenuPrincipal->JvDesktopAlert1->Execute();
        }
    }
    // Recorded so that editclt_codigoExit recognises a later change of customer and refuses it
    // while the detail has lines.
    clienteAnterior_ = editclt_codigo->text();
    editven_codigo->setText(h.str("ven_codigo").trimmed());
    ui::guarded([this] { editven_codigoExit(); });
    mmoconcepto->setPlainText(h.str("cxc_concepto").trimmed());
    editcaj_codigo->setText(h.str("caj_codigo").trimmed());
    ui::guarded([this] { editcaj_codigoExit(); });
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    // The stored rate is written directly. Calling editmon_codigoExit would look up a rate again
    // and could change the value the receipt was made with.
    editmon_tasa->setText(num::formatearTasa(h.dbl("mon_tasa")));
    // The header's amount is the net for types without lines; for RI it is replaced below by the
    // sum of the detail.
    double neto = h.dbl("cxc_monto_original");
    ponerMonto(editaplicado, neto, "#,###,##0.00");
    ponerMonto(editpendienteaplicar, 0, "#,###,##0.00");
    if (tdo_tipo_ == "RI") {
        db::Query d(Conexion());
        d.sql("select * from transacciones_cxc_detalle")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and cxc_codigo = :cxc order by dcc_item")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", tdo)
            .bind("cxc", numeroDoc)
            .open();
        // The net is what was collected: capital plus late charges, without discounts. Two lines
        // of 1,000 with 50 of charges and 500 without any give 1,550.
        neto = 0;
        int row = 0;
        for (const db::Row& l : d.rows()) {
            if (row >= sgDetalle->rowCount()) sgDetalle->setRowCount(row + 1);
            LineaRecibo x;
            x.tdo = l.str("tdo_codigo_referencia").trimmed();
            x.cxc = l.integer("cxc_codigo_referencia");
            x.pag = l.str("pag_codigo_referencia").trimmed();
            x.vence = l.date("dcc_fecha_vence");
            x.pendiente = l.dbl("dcc_monto_pendiente");
            x.mora = l.dbl("dcc_cargo_generado");
            x.descuentoMora = l.dbl("dcc_descuento_cargo");
            x.moraCobrada = l.dbl("dcc_cargo");
            x.descuento = l.dbl("dcc_descuento");
            x.aplicado = l.dbl("dcc_monto");
            x.balanceActual = l.dbl("dcc_balance_actual");
            escribirLinea(row++, x);
            neto += x.aplicado + x.moraCobrada;
        }
        sgDetalle->ensureEntryRow();
    }
    ponerMonto(editNetoAplicar, neto, "#,###,##0.00");
    // The amount is set without running editmontoExit, so the stored lines are shown as they were
    // saved and nothing is spread again.
    ponerMonto(editmonto, neto);
    db::Query k(Conexion());
    k.sql("select cat_codigo, cco_codigo, tdc_debito, tdc_credito from transacciones_cxc_contable")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc order by tdc_item")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("cxc", numeroDoc)
        .open();
    QList<LineaContableRecibo> contables;
    for (const db::Row& l : k.rows())
        contables.append({l.str("cat_codigo").trimmed(), l.str("cco_codigo").trimmed(),
                          l.dbl("tdc_debito"), l.dbl("tdc_credito")});
    // Called even when no lines were found, which clears the entry of a receipt shown before.
    mostrarContable(contables);
}

// Replaces the whole content of the accounting grid and its two totals. An empty list leaves one
// blank row and totals of zero, which is how limpiar() uses it.
void TFProTransacciones::mostrarContable(const QList<LineaContableRecibo>& lineas)
{
    sgDetalleContable->reset(0);
    sgDetalleContable->setRowCount(std::max<int>(1, static_cast<int>(lineas.size())));
    int row = 0;
    for (const LineaContableRecibo& l : lineas) {
        db::Row cuenta;
        db::Query q(Conexion());
        q.sql("select cat_descripcion from catalogo_cuentas where cia_codigo = :cia")
            .sql("   and cat_codigo = :cat")
            .bind("cia", gs_cia_codigo)
            .bind("cat", l.cat)
            .open();
        // An account no longer in the catalogue keeps its line, with the code and a blank
        // description, so the totals below still match the rows shown.
        sgDetalleContable->setCells(0, row, l.cat);
        sgDetalleContable->setCells(1, row, q.isEmpty() ? QString() : q.str("cat_descripcion").trimmed());
        sgDetalleContable->setCells(2, row, l.cco);
        // The side of the entry that has no amount is left blank instead of showing 0.00.
        sgDetalleContable->setCells(3, row, l.debito > 0 ? num::formatearMonto(l.debito) : QString());
        sgDetalleContable->setCells(4, row, l.credito > 0 ? num::formatearMonto(l.credito) : QString());
        ++row;
    }
    lblDebito->setText(num::formatearMonto(TotalDebito(lineas), "###,###,##0.00"));
    lblCredito->setText(num::formatearMonto(TotalCredito(lineas), "###,###,##0.00"));
}

// A blank due date on an FT takes the document's date; one already entered is kept.
void TFProTransacciones::editcxc_fechaExit()
{
    if (tdo_tipo_ == "FT" && editcxc_fecha_vence->isBlank())
        editcxc_fecha_vence->setDate(fecha());
}

// Validates the customer and prepares the receipt for him. Checks that refuse him come before
// clienteAnterior_ is recorded, and the pending documents are loaded last, once collector, seller
// and related-group flag are settled. Existing receipts skip the checks on pending transactions,
// and credits in favour skip both those and the document list.
void TFProTransacciones::editclt_codigoExit()
{
    const QString codigo = editclt_codigo->text().trimmed();
    gs_clt_codigo = codigo;
    editclt_nombre->clear();
    editclt_direccion->clear();
    editclt_rnc->clear();
    editclt_telefono->clear();
    lblNotas->hide();
    gb_cgr_relacionado = false;
    if (codigo.isEmpty()) return;
    // The lines already entered pay documents of the previous customer, so his code is put back
    // and the change refused. The type cell of the first row tells whether there are lines.
    if (!clienteAnterior_.isEmpty() && clienteAnterior_ != codigo &&
        !sgDetalle->cells(cTipo, 0).trimmed().isEmpty()) {
        editclt_codigo->setText(clienteAnterior_);
        EnfocarYRechazar(editclt_codigo, "STOP!!! Antes de cambiar el cliente, debe limpiar esta pantalla.");
    }
    db::Row clt;
    editclt_nombre->setText(BuscarCliente(codigo, &clt));
    if (clt.isEmpty()) {
        // The lookup said so already.
        editclt_codigo->setFocus();
        // Thrown without text because its purpose is just to stop the rest of this handler and
        // whoever called it.
        throw Rechazo(QString());
    }
    editclt_direccion->setText(clt.str("clt_direccion").trimmed());
    editclt_rnc->setText(clt.str("clt_rnc").trimmed());
    editclt_telefono->setText(clt.str("clt_telefono").trimmed());
    gb_cgr_relacionado = ClienteRelacionadoCodigo(Conexion(), codigo);
    // The customer's own collector and seller are proposed only into blank fields, so a code typed
    // beforehand is kept. Their handlers run unguarded here: a code that is not found also stops
    // the customer's validation.
    if (editcob_codigo->text().trimmed().isEmpty()) {
        editcob_codigo->setText(clt.str("cob_codigo").trimmed());
        editcob_codigoExit();
    }
    if (editven_codigo->text().trimmed().isEmpty()) {
        editven_codigo->setText(clt.str("ven_codigo").trimmed());
        editven_codigoExit();
    }
    const QString estado = clt.str("clt_estado").trimmed();
    // Only customers in state "A" or "C" are accepted. The message shows the description of the
    // customer's status code, which is a separate field from the state tested here.
    if (estado != "A" && estado != "C")
        EnfocarYRechazar(editclt_codigo, "STOP!!! NO PUEDE SELECCIONAR ESTE CLIENTE DEBITO A SU STATUS: " +
                                             BuscarStatusCliente(clt.str("stc_codigo").trimmed()));
    if (HayNotasCliente(codigo)) {
        lblNotas->show();
        if (FMenuPrincipal) FMenuPrincipal->JvDesktopAlert1->Execute();
    }
    // The checks below are for new receipts that collect money. A credit in favour pays no
    // document, and a receipt that already has a number may itself be among the pending ones.
    const bool aFavor = tdo_tipo_ == "FT" && credito();
    const bool nuevo = editcxc_codigo->text().trimmed().isEmpty();
    if (!aFavor && nuevo) {
        if (!DocumentosPendientesCliente(Conexion(), gs_cia_codigo, gs_loc_codigo, codigo).isEmpty())
            EnfocarYRechazar(editclt_codigo,
                             "STOP!!! Este cliente tiene transacciones pendientes en esta localidad.");
        if (!RecibosCobradorPendientes(Conexion(), gs_cia_codigo, gs_loc_codigo, codigo).isEmpty())
            EnfocarYRechazar(editclt_codigo, "STOP!!! Este cliente tiene recibos de cobradores "
                                             "pendientes en esta localidad.");
    }
    aShowBalance_ = true;
    // Reached only by an accepted customer, so a refused one does not become the reference for the
    // next change.
    clienteAnterior_ = codigo;
    if (!aFavor && nuevo && tdo_tipo_ == "RI") {
        // Forgets the invoice chosen earlier; otherwise the balance would stay limited to it for
        // this customer too.
        aTipoFactura_.clear();
        aNumeroFactura_ = 0;
        if (cbFactura->isChecked()) {
            // With two or more invoices the user has to choose, so the method ends here and
            // framefacturasbuttonAceptarClick loads the balance later. With fewer there is nothing
            // to choose and the balance follows at once, limited to the invoice if the frame
            // offers one.
            const int n = framefacturas->openQuery(codigo);
            if (n >= 2) {
                framefacturas->move(40, 120);
                framefacturas->show();
                framefacturas->raise();
                return;
            }
            if (const auto f = framefacturas->seleccionada()) {
                aTipoFactura_ = f->tdo_codigo;
                aNumeroFactura_ = f->cxc_codigo;
            }
        }
        // Nothing open says so: money on account is a credit in favour, not a receipt.
        btnBalanceClick();
    }
}

void TFProTransacciones::editcob_codigoExit()
{
    editCobrador->clear();
    const QString codigo = editcob_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editCobrador->setText(BuscarCobrador(codigo, &fila));
    // The rejection carries no text; it returns the focus to the field and stops the caller. The
    // seller's handler below works the same way.
    if (fila.isEmpty()) EnfocarYRechazar(editcob_codigo, QString());
}

void TFProTransacciones::editven_codigoExit()
{
    editvendedor->clear();
    const QString codigo = editven_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row fila;
    editvendedor->setText(BuscarVendedor(codigo, &fila));
    if (fila.isEmpty()) EnfocarYRechazar(editven_codigo, QString());
}

// Validates the desk and keeps its shift. The shift is cleared first and set last, so after any
// refusal ls_turno_ is empty and does not belong to the previous desk.
void TFProTransacciones::editcaj_codigoExit()
{
    ls_turno_.clear();
    editcaja->clear();
    const QString codigo = editcaj_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    db::Row caja;
    editcaja->setText(BuscarCaja(codigo, &caja));
    if (caja.isEmpty()) EnfocarYRechazar(editcaj_codigo, "Caja no encontrada.");
    // A closed desk is refused only for a new receipt; one with a number may belong to a desk that
    // has been closed since.
    if (caja.str("caj_estado").trimmed() != "A" && editcxc_codigo->text().trimmed().isEmpty())
        EnfocarYRechazar(editcaj_codigo, "Esta caja no esta abierta.");
    ls_turno_ = caja.str("caj_turno").trimmed();
}

void TFProTransacciones::GetCajaLocalidad()
{
    db::Query q(Conexion());
    q.sql("select caj_codigo from caja where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and caj_estado = 'A'")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .open();
    // The desk is chosen automatically only when there is no doubt. With none or several open, the
    // field keeps what it had.
    if (q.recordCount() != 1) return;
    editcaj_codigo->setText(q.str("caj_codigo").trimmed());
    editcaj_codigoExit();
}

// Sets the rate for the currency and the date on screen. A blank code leaves the present rate
// untouched.
void TFProTransacciones::editmon_codigoExit()
{
    const QString codigo = editmon_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // The company's own currency needs no rate table.
    const double t = codigo == gs_mon_codigo.trimmed()
                         ? 1.0
                         : ObtenerTasaConversion(codigo, gs_mon_codigo, fecha().toString("dd/MM/yyyy"));
    editmon_tasa->setText(num::formatearTasa(t));
}

void TFProTransacciones::limpiar()
{
    TFormaDocumento::limpiar();
    // The amount and the signature of the last spread are dropped together with the detail they
    // describe, so the same amount typed for the next receipt is spread again.
    montoDistribuido_ = 0;
    detalleDistribuido_.clear();
    mmoconcepto->clear();
    sgBalance->reset(0);
    sgBalance->hide();
    balance_.clear();
    lblNotas->hide();
    framefacturas->AdvToolButton1Click();
    sgDesglose->reset(0);
    pnlformas_pago->hide();
    mostrarContable({});
}

// Returns the window to a new receipt. The state kept outside the fields is reset first, because
// the handlers called afterwards consult it while the defaults are put back.
void TFProTransacciones::btnLimpiarClick()
{
    tdoCola_.clear();
    // While this is above zero tomarPreRecibo considers the window occupied and takes no other
    // pre-receipt.
    cxcCola_ = 0;
    lineaInvalida_ = false;
    aDistribuir_ = false;
    lbActualizada_ = false;
    aImprimiendo_ = false;
    clienteAnterior_.clear();
    aTipoFactura_.clear();
    aNumeroFactura_ = 0;
    gi_cxc_codigo = 0;
    gi_numero_doc = 0;
    limpiar();
    ui::guarded([this] { GetCajaLocalidad(); });
    editclt_codigo->setEnabled(true);
    editcxc_fecha->setDate(FechaServidor());
    btnGrabar->setEnabled(true);
    // The type comes from the first of three that is not blank: the one handed over by another
    // window, tdoDesglose_, and, a few lines below, the default receipt type.
    edittdo_codigo->setText(gs_tdo_codigo_doc.trimmed().isEmpty() ? tdoDesglose_
                                                                  : gs_tdo_codigo_doc.trimmed());
    editcaj_codigo->setText(p_.cajaDefecto);
    ui::guarded([this] { editcaj_codigoExit(); });
    if (edittdo_codigo->text().isEmpty()) edittdo_codigo->setText(p_.tdoRecibo);
    if (editmon_codigo->text().trimmed().isEmpty()) editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
    // Run last so that the type's rules and the next number are read again for the new receipt.
    if (!edittdo_codigo->text().isEmpty()) ui::guarded([this] { edittdo_codigoExit(); });
    editclt_codigo->setFocus();
}

// ---- Documents ----

void TFProTransacciones::btnBalanceClick()
{
    // Without a customer there is nothing to ask for, and the list stays as it was.
    const QString clt = editclt_codigo->text().trimmed();
    if (clt.isEmpty()) return;
    sgBalance->reset(0);
    // What the detail already applies is passed along, so the balance takes account of lines not
    // yet saved. The last two values limit the list to one invoice; blank and zero stand for no
    // choice.
    balance_ = BalanceRecibo(Conexion(), p_, gs_cia_codigo, gs_loc_codigo, clt, fecha(),
                             gb_cgr_relacionado, aplicadoEnLineas(), aTipoFactura_, aNumeroFactura_);
    // The flag serves for one call. It is lowered before the rejection below, so an exception
    // cannot leave it raised for the next call.
    const bool imprimiendo = aImprimiendo_;
    aImprimiendo_ = false;
    if (balance_.isEmpty() && !imprimiendo) throw Rechazo("No existen documentos pendientes.");
    // One row more than the documents, for the totals. With three instalments the grid has four
    // rows, and after the loop row is 3, the index of the last.
    sgBalance->setRowCount(static_cast<int>(balance_.size()) + 1);
    double pendiente = 0;
    double mora = 0;
    int row = 0;
    for (const FilaBalance& b : balance_) {
        sgBalance->setCells(0, row, b.tdo);
        sgBalance->setCells(1, row, QString::number(b.cxc));
        sgBalance->setCells(2, row, b.pag);
        sgBalance->setCells(3, row, b.vence.toString("dd/MM/yyyy"));
        sgBalance->setCells(4, row, num::formatearMonto(b.pendiente));
        sgBalance->setCells(5, row, num::formatearMonto(b.mora));
        // Nothing is applied yet in this list, so the balance column repeats the pending amount.
        sgBalance->setCells(9, row, "0.00");
        sgBalance->setCells(10, row, num::formatearMonto(b.pendiente));
        sgBalance->setCells(11, row, b.referencia);
        sgBalance->setCells(12, row, b.mon);
        pendiente += b.pendiente;
        mora += b.mora;
        ++row;
    }
    sgBalance->setCells(4, row, num::formatearMonto(pendiente));
    sgBalance->setCells(5, row, num::formatearMonto(mora));
    sgBalance->setCells(9, row, "0.00");
    sgBalance->setCells(10, row, num::formatearMonto(pendiente));
    // The flag is not lowered here; once a handler has raised it, later calls show the list too.
    if (aShowBalance_ && !balance_.isEmpty()) sgBalance->show();
    // Outside a spread the overdue sum is proposed as the amount to pay. During one the typed
    // amount must stay: 1,500 entered against 4,000 overdue would otherwise turn into 4,000 on
    // screen.
    if (!aDistribuir_) ponerMonto(editmonto, MontoVencido(balance_, fecha()));
    colorMonto();
}

// Checks on leaving the grid that each line with a number has a type that exists. At the first bad
// one it disables "Grabar", returns to that cell and rejects.
void TFProTransacciones::sgDetalleExit()
{
    for (int row : filasConDatos()) {
        if (sgDetalle->cells(cNumero, row).trimmed().isEmpty()) continue;
        if (!LeerTipoDocumentoCxc(Conexion(), gs_cia_codigo, sgDetalle->cells(cTipo, row).trimmed())) {
            // Remembers that "Grabar" was disabled here, so that a later exit with valid lines
            // knows it may enable it again.
            lineaInvalida_ = true;
            btnGrabar->setEnabled(false);
            sgDetalle->setFocus();
            sgDetalle->setCurrentCell(row, cTipo);
            throw Rechazo("STOP!!! Tipo de documento no válido!!!");
        }
    }
    // Every line is valid again: "Grabar" comes back unless the receipt may not be saved.
    if (lbActualizada_) {
        btnGrabar->setEnabled(false);
    } else if (lineaInvalida_) {
        // Only what this method disabled is enabled again. Without the flag, leaving the grid
        // would also open "Grabar" on a receipt that was rejected or may not be modified.
        btnGrabar->setEnabled(true);
    }
    lineaInvalida_ = false;
}

// Moves one pending instalment into the detail as if it were paid in full; the user can lower the
// amount afterwards.
void TFProTransacciones::sgBalanceDblClick(int row)
{
    // The upper bound also excludes the totals row, which exists in the grid but not in balance_.
    if (row < 0 || row >= balance_.size()) return;
    // Instalments of a document are taken in order. If document 120 is listed with instalments 2
    // and 3, a double click on 3 is refused, because the row above belongs to the same document.
    if (row > 0 && balance_[row - 1].tdo == balance_[row].tdo &&
        balance_[row - 1].cxc == balance_[row].cxc)
        throw Rechazo("STOP!!! Antes debe seleccionar el pago anterior.");
    const FilaBalance& b = balance_[row];
    // The current line is filled only when it is empty; otherwise a line is added, so a line
    // already entered is never overwritten.
    int destino = sgDetalle->row() < 0 ? 0 : sgDetalle->row();
    if (!sgDetalle->isRowEmpty(destino)) {
        sgDetalle->ensureEntryRow();
        destino = sgDetalle->rowCount() - 1;
    }
    LineaRecibo l;
    l.tdo = b.tdo;
    l.cxc = b.cxc;
    l.pag = b.pag;
    l.vence = b.vence;
    l.pendiente = b.pendiente;
    l.mora = b.mora;
    // Charges and capital both start at their full value: an instalment of 1,000 with 50 of late
    // charges enters as 1,000 applied and 50 collected.
    l.moraCobrada = b.mora;
    l.aplicado = b.pendiente;
    l.balanceActual = b.pendiente;
    l.mon = b.mon;
    escribirLinea(destino, l);
    // The balance just written is the whole pending amount, not what remains after this payment.
    // It is blanked until celdaAplicado fills it in.
    sgDetalle->setCells(cBalance, destino, QString());
    sgDetalle->ensureEntryRow();
    sgBalance->hide();
    // The line's amount is taken as if typed into its cell: its balance and the receipt's
    // totals, which the save reads, follow it.
    celdaAplicado(destino);
    sgDetalle->setFocus();
    // setCurrent takes the column first, like setCells; setCurrentCell, used in sgDetalleExit,
    // takes the row first.
    sgDetalle->setCurrent(cNumero, destino);
}

// Takes the typed amount as the net to apply and, for a receipt, spreads it over the pending
// documents. The fields are rewritten first, so the amount that is spread is the rounded one
// shown.
void TFProTransacciones::editmontoExit()
{
    ponerMonto(editmonto, leer(editmonto));
    ponerMonto(editNetoAplicar, leer(editmonto));
    colorMonto();
    // Only a receipt (RI) is spread over the documents: other income (OI) saves no lines, so
    // it neither distributes nor fills the balance.
    if (!(tdo_tipo_ == "FT" && credito()) && tdo_tipo_ == "RI") {
        // The detail counts as the spread's own only while its cells are identical to those the
        // spread wrote. Editing one cell makes it the user's. After a spread of 1,500, leaving
        // with 1,500 does nothing and leaving with 1,800 replaces the lines, but with an edited
        // cell distribuirpago finds the detail occupied and leaves it alone.
        const bool delReparto =
            !detalleDistribuido_.isEmpty() && firmaDetalle() == detalleDistribuido_;
        // Back in the amount and out again unchanged (the click on "Grabar" does it): it is
        // spread already. A new amount over the detail the spread wrote replaces it; lines typed
        // by hand stay, and the spread says why it leaves them.
        if (!delReparto || leer(editmonto) != montoDistribuido_) {
            if (delReparto) sgDetalle->reset(0);
            // Tells btnBalanceClick not to propose the overdue sum over the typed amount. It is
            // lowered on the exception path too, for instance when the customer has no pending
            // documents; left raised, later balances would no longer propose an amount.
            aDistribuir_ = true;
            try {
                distribuirpago(leer(editmonto));
            } catch (...) {
                aDistribuir_ = false;
                throw;
            }
            aDistribuir_ = false;
        }
    }
    // Runs for all types and settles the applied and pending totals after the spread, this time
    // counting the late charges collected.
    editNetoAplicarExit();
    mmoconcepto->setFocus();
}

// Fills an empty detail with the lines that result from sharing montoPago among the pending
// documents. It relies on the caller to raise aDistribuir_ and to empty a detail that may be
// replaced.
void TFProTransacciones::distribuirpago(double montoPago)
{
    if (montoPago <= 0) return;
    if (!sgDetalle->cells(cTipo, 0).trimmed().isEmpty()) {
        ui::informar("No se puede distribuir el monto debido a que el detalle no está en blanco.");
        return;
    }
    aShowBalance_ = true;
    // Loads balance_ for the customer and date now on screen, since the spread works from it. If
    // nothing is pending this throws, and the detail is left as it was.
    btnBalanceClick();
    const QString clt = editclt_codigo->text().trimmed();
    // The sharing rule does not touch the database itself; it asks through this function for the
    // discount authorised for a given instalment of this customer.
    const QList<LineaRecibo> lineas =
        DistribuirPago(montoPago, balance_, [&](const FilaBalance& f) {
            return LeerDescuentoAutorizado(Conexion(), gs_cia_codigo, gs_loc_codigo, clt, f.tdo,
                                           f.cxc, f.pag);
        });
    sgDetalle->reset(0);
    // One row beyond the lines is left blank for further typing.
    sgDetalle->setRowCount(static_cast<int>(lineas.size()) + 1);
    for (int i = 0; i < lineas.size(); ++i) escribirLinea(i, lineas[i]);
    ponerMonto(editaplicado, TotalAplicado(lineas));
    ponerMonto(editpendienteaplicar, leer(editNetoAplicar) - TotalAplicado(lineas));
    sgBalance->hide();
    montoDistribuido_ = montoPago;
    // Taken after the lines have been written, so it reflects the cells as the grid returns them.
    // Writing to the detail after this point would make the spread look edited by hand.
    detalleDistribuido_ = firmaDetalle();
}

// Joins the cells of the filled rows into one text that can be compared later. The separator is a
// control character that is not typed in a cell, so "12" next to "3" does not look like "1" next
// to "23". With no filled rows the result is empty, which editmontoExit reads as no spread.
QString TFProTransacciones::firmaDetalle() const
{
    QStringList celdas;
    for (int row : filasConDatos())
        for (int col = 0; col < kColumnas; ++col) celdas << sgDetalle->cells(col, row);
    return celdas.join(QChar('\x1f'));
}

// Works out how much of the net is applied and how much is left. For receipts it adds capital and
// late charges from the lines: a net of 2,000 with 1,500 of capital and 100 of charges gives 1,600
// applied and 400 pending. FT, RE and OI count the whole net as applied, with nothing pending.
void TFProTransacciones::editNetoAplicarExit()
{
    ponerMonto(editNetoAplicar, leer(editNetoAplicar), "#,###,##0.00");
    ponerMonto(editpendienteaplicar, 0);
    ponerMonto(editaplicado, 0);
    if (tdo_tipo_ != "FT" && tdo_tipo_ != "RE" && tdo_tipo_ != "OI") {
        ponerMonto(editaplicado, totalColumna(cMoraCobrada) + totalColumna(cAplicado));
        ponerMonto(editpendienteaplicar, leer(editNetoAplicar) - leer(editaplicado));
    } else {
        ponerMonto(editaplicado, leer(editNetoAplicar));
    }
}

// Completes the choice that editclt_codigoExit left open when it showed the frame. If no invoice
// is selected the filter keeps its earlier value, which that method had cleared, and the balance
// covers all documents.
void TFProTransacciones::framefacturasbuttonAceptarClick()
{
    framefacturas->buttonAceptarClick();
    if (const auto f = framefacturas->seleccionada()) {
        aTipoFactura_ = f->tdo_codigo;
        aNumeroFactura_ = f->cxc_codigo;
    }
    aShowBalance_ = true;
    btnBalanceClick();
}

// ---- A pre-receipt from the queue ----

void TFProTransacciones::tomarPreRecibo(const QString& tdo, qint64 numero)
{
    // A number of zero or less means that no pre-receipt was handed over, so nothing is reported.
    if (numero <= 0) return;
    // A receipt in hand is never replaced by the one handed over.
    const bool ocupado = cxcCola_ > 0 || !editcxc_codigo->text().trimmed().isEmpty() ||
                         !filasConDatos().isEmpty();
    // Three signs make the window occupied: a pre-receipt already taken, a number typed, or lines
    // in the detail. The user has to save or clear first.
    if (ocupado) {
        ui::informar("Hay un recibo en pantalla. Grábelo o limpie la pantalla antes de cobrar "
                     "otro recibo de la cola.");
        return;
    }
    ui::guarded([&] { cobrarPreRecibo(tdo, numero); });
}

// Loads the pre-receipt as a new receipt and goes straight on to save it. editcxc_codigo is not
// filled in, so the desk must be open. Descriptions are loaded under guard, so a problem with one
// is reported while the rest is still filled in.
void TFProTransacciones::cobrarPreRecibo(const QString& tdo, qint64 numero)
{
    const auto pre = LeerPreRecibo(Conexion(), gs_cia_codigo, gs_loc_codigo, tdo, numero);
    // Only state "P" can be collected. The message tells apart a pre-receipt that does not exist
    // from one that is already closed; nothing on screen has changed at this point.
    if (!pre || pre->estado() != "P") {
        edittdo_codigo->setFocus();
        throw Rechazo(!pre ? kPreReciboColaNoEncontrado : kPreReciboCerrado);
    }
    const db::Row& h = pre->encabezado;
    // Identifies the queue entry this receipt comes from. Both values stay set until the window is
    // cleared.
    tdoCola_ = tdo.trimmed();
    cxcCola_ = numero;
    edittdo_codigo->setText(tdoCola_);
    ui::guarded([this] { edittdo_codigoExit(); });
    editcxc_fecha->setDate(h.date("cxc_fecha"));
    editcxc_referencia->setText(h.str("cxc_referencia").trimmed());
    editcxc_fecha_vence->setDate(h.date("cxc_fecha_vence"));
    editcob_codigo->setText(h.str("cob_codigo").trimmed());
    ui::guarded([this] { editcob_codigoExit(); });
    // The customer is shown as the pre-receipt has it: the checks of a new receipt (pending
    // documents, status) were the counter's.
    editclt_codigo->setText(h.str("clt_codigo").trimmed());
    db::Row clt;
    editclt_nombre->setText(BuscarCliente(editclt_codigo->text(), &clt));
    gb_cgr_relacionado = false;
    if (!clt.isEmpty()) {
        editclt_telefono->setText(clt.str("clt_telefono").trimmed());
        editclt_direccion->setText(clt.str("clt_direccion").trimmed());
        editclt_rnc->setText(clt.str("clt_rnc").trimmed());
        gb_cgr_relacionado = ClienteRelacionadoCodigo(Conexion(), editclt_codigo->text());
    }
    clienteAnterior_ = editclt_codigo->text();
    editven_codigo->setText(h.str("ven_codigo").trimmed());
    ui::guarded([this] { editven_codigoExit(); });
    mmoconcepto->setPlainText(h.str("cxc_concepto").trimmed());
    // A pre-receipt without a desk keeps the one the window already has, instead of blanking it.
    if (!h.str("caj_codigo").trimmed().isEmpty()) {
        editcaj_codigo->setText(h.str("caj_codigo").trimmed());
        ui::guarded([this] { editcaj_codigoExit(); });
    }
    editmon_codigo->setText(h.str("mon_codigo").trimmed());
    // The rate noted on the pre-receipt is kept instead of asking for the current one.
    editmon_tasa->setText(num::formatearTasa(h.dbl("mon_tasa")));
    ponerMonto(editaplicado, h.dbl("cxc_monto_original"), "#,###,##0.00");
    ponerMonto(editpendienteaplicar, 0, "#,###,##0.00");
    sgDetalle->reset(0);
    double neto = 0;
    int row = 0;
    for (const LineaRecibo& l : pre->lineas) {
        if (row >= sgDetalle->rowCount()) sgDetalle->setRowCount(row + 1);
        escribirLinea(row++, l);
        neto += l.aplicado + l.moraCobrada;
    }
    sgDetalle->ensureEntryRow();
    // Without lines the loop leaves the net at zero, so the amount of the header is used.
    if (pre->lineas.isEmpty()) neto = h.dbl("cxc_monto_original");
    ponerMonto(editNetoAplicar, neto, "#,###,##0.00");
    ponerMonto(editmonto, neto);
    // The payment forms the counter noted are proposed to the cashier.
    if (!pre->formasPago.isEmpty()) desglose->mostrar(pre->formasPago);
    // The save reads the fields and the detail grid, so it starts only when everything above is in
    // place. Its rejections pass through to the guard in tomarPreRecibo.
    btnGrabarClick();
}
