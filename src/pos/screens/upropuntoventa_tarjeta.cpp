// The point-of-sale window's card terminal: its panel, the sale on the terminal, and the voucher
// lookup, return, annulment and closing.

#include "pos/screens/upropuntoventa.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/identificacion.h"
#include "core/screens/abrirformulario.h"
#include "core/context/datamodulo.h"
#include "core/screens/formadocumento.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/puertopvta.h"
#include "core/textos.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "fiscal/impresorafiscal.h"
#include "inventory/articulos_reglas.h"
#include "invoicing/anticipos.h"
#include "invoicing/desglosepagos.h"
#include "invoicing/posteofactura.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/tarjetapvta.h"
#include "platform/report/format.h"
#include "pos/screens/upropuntoventa_celdas.h"

using pvta::LineaPvta;
using pvta::RechazoPvta;

// Drives the card terminal from the payment window: it builds the controls, configures the
// terminal object, and runs sales, voucher lookups, returns, annulments and closings. The handlers
// only collect field values and show results; the work is done by terminal_, which llenarVerifon
// creates and which must exist before a handler runs. A sale takes its amount from the selected
// payment row and its net and tax from totales_, then writes the approval back to that row and the
// voucher id to vouchers_. Results carry a notice and a printing error separately, so a printer
// failure is shown without hiding the outcome of the operation.
void TFProPuntoVenta::crearTarjeta()
{
    // The casts are unchecked: panelfpa must already have a grid layout and PanelReImpresion a
    // vertical one when this runs.
    auto* pf = static_cast<QGridLayout*>(panelfpa->layout());
    bgverifon = new QFrame(panelfpa);
    bgverifon->setObjectName("bgverifon");
    new QHBoxLayout(bgverifon);
    cbReimprimir = new QCheckBox("Reimprimir Voucher", panelfpa);
    cbReimprimir->setObjectName("cbReimprimir");
    // The row count is read once, before anything is added, so both widgets share one new row.
    // With four rows present they go to row 4, the frame over columns 0 to 2 and the check box in
    // column 3.
    const int f = pf->rowCount();
    pf->addWidget(bgverifon, f, 0, 1, 3);
    pf->addWidget(cbReimprimir, f, 3);

    auto* prv = static_cast<QVBoxLayout*>(PanelReImpresion->layout());
    auto* v = new QHBoxLayout;
    editaprobacionv = campo(PanelReImpresion, "editaprobacionv");
    edithostv = campo(PanelReImpresion, "edithostv");
    editreferenciav = campo(PanelReImpresion, "editreferenciav");
    editmontov = campo(PanelReImpresion, "editmontov", true);
    edititbisv = campo(PanelReImpresion, "edititbisv", true);
    editnumerocierre = campo(PanelReImpresion, "editnumerocierre");
    cbReimprimir2 = new QCheckBox("ReImprimir", PanelReImpresion);
    cbReimprimir2->setObjectName("cbReimprimir2");
    btnanularv = boton(PanelReImpresion, "btnanularv", "Anular Voucher");
    btndevolverv = boton(PanelReImpresion, "btndevolverv", "Devolver Voucher");
    BitBtn9 = boton(PanelReImpresion, "BitBtn9", QString::fromUtf8("Cerrar Verifón"));
    for (auto [t, w] : {std::pair<const char*, QWidget*>{"No. Aprobación", editaprobacionv},
                        {"Host", edithostv},
                        {"No. Referencia", editreferenciav},
                        {"Monto", editmontov},
                        {"ITBIS", edititbisv}}) {
        v->addWidget(new QLabel(QString::fromUtf8(t), PanelReImpresion));
        v->addWidget(w);
    }
    v->addWidget(cbReimprimir2);
    v->addWidget(btnanularv);
    v->addWidget(btndevolverv);
    v->addWidget(new QLabel("Cierre", PanelReImpresion));
    v->addWidget(editnumerocierre);
    v->addWidget(BitBtn9);
    prv->addLayout(v);
    // The three fields that identify a voucher share one lookup, which runs when any of them is
    // finished with Enter or loses the focus.
    for (QLineEdit* e : {editaprobacionv, edithostv, editreferenciav})
        connect(e, &QLineEdit::editingFinished, this, [this] { getVoucherExit(); });
    connect(btnanularv, &QPushButton::clicked, this, [this] { btnanularvClick(); });
    connect(btndevolverv, &QPushButton::clicked, this, [this] { btndevolvervClick(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
}

// Builds the terminal from the current settings and puts its button in the payment panel. It can
// run again: the new object replaces the old one, and the buttons are made afresh.
void TFProPuntoVenta::llenarVerifon()
{
    LeerConfiguracionVerifon();
    terminal_ = std::make_unique<pvta::TerminalTarjetaPvta>(
        Conexion(), devices::tarjeta::LeerConfiguracion(gs_ruta, sys::fixedBaseFolder()));
    terminal_->terminal = gs_terminal_id.trimmed();
    terminal_->imprimirTicket = gb_imprimir_ticket;
    terminal_->imprimirCopia = gb_imprimir_copia;
    terminal_->aceptaDevoluciones = gb_acepta_devoluciones;
    // The terminal asks its questions through this callback, which keeps the dialogs on the
    // window's side.
    terminal_->confirmar = [](const QString& t) { return ui::preguntar(t, false); };
    terminal_->salida.puerto = puertoTicket_;
    // The fiscal printer is handed over only when its port is open and the location prints in
    // FISCAL mode; otherwise epson is null. The mode is compared trimmed and in upper case.
    const bool fiscal = puertoFiscalAbierto_ && gs_loc_tipo_impresion.trimmed().toUpper() == "FISCAL";
    terminal_->salida.epson = fiscal && impresoraFiscal_ ? impresoraFiscal_->epson() : nullptr;
    if (impresoraFiscal_) terminal_->salida.esperaMs = impresoraFiscal_->esperaMs();

    // Old buttons are deleted at once, which also takes them out of the layout, so a second call
    // does not leave duplicates.
    for (QPushButton* b : bgverifon->findChildren<QPushButton*>()) delete b;
    // With no terminal named the frame is hidden, yet terminal_ is already built, so the voucher
    // handlers still have an object to call.
    if (gs_verifon.trimmed().isEmpty()) {
        bgverifon->hide();
        return;
    }
    bgverifon->show();
    db::Query q(Conexion(), "select verifon from verifon where verifon = :v order by verifon");
    q.bind("v", gs_verifon.trimmed()).open();
    for (const db::Row& r : q.rows()) {
        auto* b = new QPushButton(r.str("verifon").trimmed(), bgverifon);
        b->setObjectName("btnverifon_" + r.str("verifon").trimmed());
        bgverifon->layout()->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this] { bgverifonClick(); });
    }
}

// Charges the selected payment row on the terminal. It stops before contacting the terminal if the
// terminal id is blank, no row is available or the payment form is not found.
void TFProPuntoVenta::bgverifonClick()
{
    if (!gs_verifon.trimmed().isEmpty() && gs_terminal_id.trimmed().isEmpty()) {
        ui::advertir(pvta::kTarjetaSinTerminalId);
        return;
    }
    int fila = sgDesglose->currentRow();
    // With no current row the last one is taken, and a row without a payment form steps back once.
    // In a three-row grid with nothing selected, row 2 is tried, and row 1 if row 2 is blank. An
    // empty grid gives -1 and returns.
    if (fila < 0) fila = sgDesglose->rowCount() - 1;
    if (fila > 0 && celda(sgDesglose, fila, kPagoForma).trimmed().isEmpty()) --fila;
    if (fila < 0) return;
    const QString fpa = celda(sgDesglose, fila, kPagoForma).trimmed().toUpper();
    // The type of the payment form comes from the company's own table, because venta takes it
    // along with the code.
    db::Query q(Conexion(), "select fpa_tipo from formas_pago where cia_codigo = :cia and fpa_codigo = :fpa");
    q.bind("cia", gs_cia_codigo).bind("fpa", fpa).open();
    if (q.isEmpty()) {
        ui::advertir(QString::fromUtf8("Forma de pago no existe."));
        return;
    }
    const double monto = ConvertirTextoANumero(celda(sgDesglose, fila, kPagoMonto));
    // The card program answers within the settings' bound; the window waits for it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The row's amount may be only part of the sale, so the sale's net and tax are passed beside
    // it.
    const pvta::TerminalTarjetaPvta::Resultado r =
        terminal_->venta(fpa, q.str("fpa_tipo"), monto, totales_.neto, totales_.impuesto, cbReimprimir->isChecked());
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        if (!r.aviso.isEmpty()) ui::advertir(r.aviso);
        return;
    }
    // The approval reaches the payment row and the sale before anything can fail at the printer.
    cbReimprimir->setChecked(false);
    ponerCelda(sgDesglose, fila, kPagoAprobacion, r.aprobacion);
    // Only a positive id not yet in the list is recorded, so a voucher appears once in vouchers_
    // even if the same id comes back again.
    if (r.tarjetaid > 0 && !vouchers_.contains(r.tarjetaid)) vouchers_ << r.tarjetaid;
    if (!r.aviso.isEmpty()) ui::advertir(r.aviso);
    if (!r.errorImpresion.isEmpty()) ui::mostrarError(r.errorImpresion);
}

// Looks up a voucher by approval, host and reference and shows its amount and tax. The old figures
// are cleared first, so a failed search does not leave another voucher's amounts on screen.
void TFProPuntoVenta::getVoucherExit()
{
    editmontov->clear();
    edititbisv->clear();
    const pvta::TerminalTarjetaPvta::Busqueda b =
        terminal_->buscar(editaprobacionv->text(), edithostv->text(), editreferenciav->text(), true);
    // Both buttons are enabled before the result is examined, which undoes any restriction left by
    // the previous voucher, even when nothing is found.
    btnanularv->setEnabled(true);
    btndevolverv->setEnabled(true);
    if (!b.fila) {
        if (!b.aviso.isEmpty()) ui::advertir(b.aviso);
        return;
    }
    editmontov->setText(num::formatear(b.fila->dbl("amount"), "#,0.00"));
    edititbisv->setText(num::formatear(b.fila->dbl("tax"), "#,0.00"));
    if (!b.aviso.isEmpty()) {
        // The button of the operation that produced the state stays usable for a reprint.
        const QString estado = b.fila->str("voucher_status").trimmed().toLower();
        ui::advertir(b.aviso);
        // A voucher in state "devuelto" keeps only the return button, and one in state "anulado"
        // only the annul button. Any other state that comes with a notice disables both.
        btndevolverv->setEnabled(estado == "devuelto");
        btnanularv->setEnabled(estado == "anulado");
    }
}

namespace {

// Returns the first blank field in the order approval, reference, host, or null when all three are
// filled. That differs from the order on the panel: with only the approval typed, the reference is
// chosen, not the host.
QLineEdit* campoVacio(QLineEdit* aprobacion, QLineEdit* host, QLineEdit* referencia)
{
    if (aprobacion->text().trimmed().isEmpty()) return aprobacion;
    if (referencia->text().trimmed().isEmpty()) return referencia;
    if (host->text().trimmed().isEmpty()) return host;
    return nullptr;
}

}  // namespace

// Returns a voucher on the terminal, if the configuration accepts returns. The blank field is only
// remembered here; the call is still made, and its notice tells the user what happened.
void TFProPuntoVenta::btndevolvervClick()
{
    if (!gb_acepta_devoluciones) {
        ui::advertir(pvta::kTarjetaSinDevoluciones);
        return;
    }
    editfac_codigo2->clear();
    Editmonto->clear();
    QLineEdit* vacio = campoVacio(editaprobacionv, edithostv, editreferenciav);
    const int fila = sgDesglose->currentRow();
    // A payment row is optional for a return: without a current row the payment form is passed as
    // an empty string.
    const QString fpa = fila >= 0 ? celda(sgDesglose, fila, kPagoForma).trimmed() : QString();
    const pvta::TerminalTarjetaPvta::Resultado r = terminal_->devolucion(
        editaprobacionv->text(), edithostv->text(), editreferenciav->text(), fpa, cbReimprimir2->isChecked());
    if (!r.aviso.isEmpty()) ui::advertir(r.aviso);
    // The focus moves after the notice has been closed, so the cursor ends in the field that needs
    // filling.
    if (vacio) vacio->setFocus();
    if (!r.errorImpresion.isEmpty()) ui::mostrarError(r.errorImpresion);
}

// Annuls the voucher identified by the three fields. Unlike a return, it needs no payment form and
// no configuration flag is checked here.
void TFProPuntoVenta::btnanularvClick()
{
    editfac_codigo2->clear();
    Editmonto->clear();
    QLineEdit* vacio = campoVacio(editaprobacionv, edithostv, editreferenciav);
    const pvta::TerminalTarjetaPvta::Resultado r = terminal_->anulacion(
        editaprobacionv->text(), edithostv->text(), editreferenciav->text(), cbReimprimir2->isChecked());
    if (!r.aviso.isEmpty()) ui::advertir(r.aviso);
    if (vacio) vacio->setFocus();
    // The reprint mark is dropped only after success, so a failed attempt can be repeated with the
    // same choice.
    if (r.ok) cbReimprimir2->setChecked(false);
    if (!r.errorImpresion.isEmpty()) ui::mostrarError(r.errorImpresion);
}

// Closes the terminal's batch, or asks for a reprint of a closing when the box is checked, using
// the number typed in the closing field.
void TFProPuntoVenta::BitBtn9Click()
{
    QString numeroCampo = editnumerocierre->text().trimmed();
    const bool reimprimir = cbReimprimir2->isChecked();
    const pvta::TerminalTarjetaPvta::Resultado r = terminal_->cierre(numeroCampo, reimprimir, gs_loc_descripcion);
    // An empty number leaves the field and its placeholder as they were. Otherwise the number goes
    // in both, so it stays visible as a hint once the field is cleared.
    if (!numeroCampo.isEmpty()) {
        editnumerocierre->setText(numeroCampo);
        editnumerocierre->setPlaceholderText(numeroCampo);
    }
    // Only a successful result carrying the completion text is shown as information. Any other
    // notice, even from a successful call, appears as a warning.
    if (r.ok && r.aviso == pvta::kTarjetaCierreCompletado)
        ui::informar(r.aviso);
    else if (!r.aviso.isEmpty())
        ui::advertir(r.aviso);
    if (!r.errorImpresion.isEmpty()) ui::mostrarError(r.errorImpresion);
}
