/*
 * Runs the header of a cashier's sale window and its side actions: user rights, sale defaults,
 * price inquiry, card box, cash drawer and financing plan. Leaving a header field runs its Exit
 * method, which reads the database, fills tipo_, cliente_ or cajTurno_ and passes a refusal to
 * rechazo(), which warns and moves the focus. The document type has to be read before the
 * customer, since the customer check and the choice of NCF type use it. ParametrosDefecto() drives
 * these same Exit methods on the first show and after a clearing. The save later takes the sale
 * from the fields and members filled here.
 */
#include "pos/screens/upropuntoventa.h"

#include <QApplication>
#include <QScopedValueRollback>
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
#include "fiscal/ncf.h"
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

void TFProPuntoVenta::bloquearPrecio()
{
    // Without the price right the price is always the proposed one: the edit takes nothing,
    // except while a generic article waits for its price.
    editprecio->setReadOnly(usrModificaPrecio_ != "S");
}

// Takes back what btn1Click() opened: the typing, the Tab stop and the green background. The save
// calls it once the sale is stored and the clearing calls it too, so an unlock does not carry
// over.
void TFProPuntoVenta::bloquearDescuento()
{
    // A supervisor's unlock of the line discount serves the sale it was given for only. The
    // edit looks as it acts: it takes typing with the price right ("Precio Venta"), and is
    // greyed without it.
    const bool derecho = usrModificaPrecio_ == "S";
    editdescuento->setReadOnly(!derecho);
    // ClickFocus keeps Tab from stopping in the discount on the way along the entry row;
    // btn1Click() turns this to StrongFocus while it is unlocked.
    editdescuento->setFocusPolicy(Qt::ClickFocus);
    // Starting from the window's palette, not the edit's own, is what drops the green left by an
    // unlock.
    QPalette p = palette();
    if (!derecho) p.setColor(QPalette::Base, palette().color(QPalette::Button));
    editdescuento->setPalette(p);
}

// The rights start as "S" in the class and are lowered to "N" before the query, so a user code
// with no row in usuarios, or a query that fails, leaves the user without them. The user's desk,
// seller and document type then stay empty and the company's defaults serve instead.
void TFProPuntoVenta::leerUsuario()
{
    if (gs_usr_codigo.trimmed().isEmpty()) return;  // no user: every right
    usrModificaPrecio_ = usrBorraItem_ = "N";
    db::Query u(Conexion(), "select * from usuarios where usr_codigo = :u");
    u.bind("u", gs_usr_codigo.trimmed()).open();
    if (u.isEmpty()) return;
    usrModificaPrecio_ = si(u.str("usr_modifica_precio")) ? "S" : "N";
    usrBorraItem_ = si(u.str("usr_borra_item")) ? "S" : "N";
    usrCaja_ = u.str("caj_codigo").trimmed();
    usrVendedor_ = u.str("ven_codigo").trimmed();
    tdoDefault_ = u.str("tdo_factura_default").trimmed();
}

// Qt calls this on each show, not just the first. The sale defaults are therefore guarded by
// aplicarParametros_, which ParametrosDefecto() turns off, so that showing the window again does
// not reset the header of a sale in progress.
void TFProPuntoVenta::showEvent(QShowEvent* e)
{
    ui::ChildWindow::showEvent(e);
    // The point of sale takes the whole work area of the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
    mostrarLogo();
    gs_forma_activa = "fpropuntoventa";
    mostrarPago_ = true;
    if (aplicarParametros_) ParametrosDefecto();
    editart_codigo->setFocus();
}

// The test is on the net, not on whether the sale was saved: an invoice saved and still on screen
// keeps its totals, so it has to be cleared before the window closes. The globals change after
// that test, so a refused close leaves them as they were.
bool TFProPuntoVenta::canClose()
{
    if (totales_.neto > 0) {
        ui::advertir("STOP!!! Antes de cerrar, debe completar esta transacción.");
        return false;
    }
    gb_cerrar_fondo_pvta = true;
    gb_pvta_abierto = false;
    gs_forma_activa.clear();
    return true;
}

// ---------------------------------------------------------------- defaults and header

void TFProPuntoVenta::ParametrosDefecto()
{
    // Turned off before the early return below, so a company without a row in parametros_fac is
    // not asked for again at the next show. The clearing calls this method directly and does not
    // look at the flag.
    aplicarParametros_ = false;
    editdescuentogbl->clear();
    db::Query p(Conexion(), "select * from parametros_fac where cia_codigo = :cia");
    p.bind("cia", gs_cia_codigo).open();
    if (p.isEmpty()) return;
    // Set before the customer is read: from here on editclt_codigoExit() no longer takes the
    // customer's own seller, and the seller chosen below stands.
    modoPvta_ = true;
    transparentarItbis_ = si(p.str("par_transparentar_itbis"));
    inicialesPvta_ = si(p.str("par_iniciales_pvta"));
    cltDefecto_ = p.str("par_clt_codigo").trimmed();
    cpaCodigo_ = p.str("par_cpa_codigo").trimmed();
    fpaDefecto_ = p.str("par_fpa_codigo").trimmed().toUpper();
    tdoDefecto_ = p.str("par_tdo_codigo").trimmed();
    venDefecto_ = p.str("par_ven_codigo").trimmed();
    cajDefecto_ = p.str("caj_codigo").trimmed();
    // The column may be absent from the table, so it is looked for before it is read; without it
    // the type stays empty.
    tdoValorFiscal_ = p.has("tdo_factura_valor_fiscal") ? p.str("tdo_factura_valor_fiscal").trimmed()
                                                        : QString();
    if (almacen_.trimmed().isEmpty()) almacen_ = gs_alm_default.trimmed();
    // A default that is refused leaves its field as it was; the cashier corrects it.
    editTdo_codigo->setText(tdoDefecto_);
    // The type goes first because the customer's check receives tipo_ and the choice of NCF type
    // falls back on the document type's.
    editTdo_codigoExit();
    editclt_codigo->setText(cltDefecto_);
    editclt_codigoExit();
    // A seller assigned to the user wins over the company's and locks the field. The cash desk
    // below follows the same rule.
    const bool vendedorPropio = !usrVendedor_.isEmpty();
    editven_codigo->setText(vendedorPropio ? usrVendedor_ : venDefecto_);
    editven_codigo->setReadOnly(vendedorPropio);
    editven_codigoExit();
    const bool cajaPropia = !usrCaja_.isEmpty();
    editcaj_codigo->setText(cajaPropia ? usrCaja_ : cajDefecto_);
    editcaj_codigo->setReadOnly(cajaPropia);
    // If the type field is still empty here, this exit may fill it with the desk's own document
    // type.
    editcaj_codigoExit();
    // What the save and the posting of every sale need is told now, before the first line,
    // not when the money is in the cashier's hand.
    if (cpaCodigo_.isEmpty()) {
        ui::advertir("Debe especificar una condición de pago!");
    } else {
        // This check needs the NCF type, which the type and customer exits above have just chosen,
        // so it cannot move ahead of them.
        const QString falta = FaltaParaPostearFactura(Conexion(), cpaCodigo_, editncf_codigo->text());
        if (!falta.isEmpty()) ui::advertir(falta);
    }
    editart_codigo->setFocus();
}

// The common end of a refusal. The field's name is kept for ultimoFoco(), the warning is shown
// when there is a text, and the focus moves last, after the message has been closed. A refusal
// without text just moves the focus.
void TFProPuntoVenta::rechazo(const RechazoPvta& r)
{
    foco_ = r.foco();
    if (!r.text().isEmpty()) ui::advertir(r.text());
    enfocar(r.foco());
}

// Looks the widget up by its object name, so renaming a field's object name breaks the refusals
// that point to it. A name that matches no widget leaves the focus where it is.
void TFProPuntoVenta::enfocar(const QString& nombre)
{
    if (nombre.isEmpty()) return;
    if (auto* w = findChild<QWidget*>(nombre)) w->setFocus();
}

bool TFProPuntoVenta::editTdo_codigoExit()
{
    editTdo_codigo->setText(editTdo_codigo->text().toUpper());
    // Lowered until the new type has been read. On an empty or refused code tipo_ still holds the
    // previous type, so code that uses it has to look at tipoLeido_ first.
    tipoLeido_ = false;
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        return true;
    }
    try {
        tipo_ = pvta::LeerTipoPvta(Conexion(), editTdo_codigo->text(), tdoDefault_,
                                   tdoValorFiscal_);
    } catch (const RechazoPvta& r) {
        rechazo(r);
        return false;
    }
    tipoLeido_ = true;
    editdocumento->setText(tipo_.descripcion);
    btnDesglose->setEnabled(tipo_.afectaPagares);
    btnRecibo->setEnabled(tipo_.afectaPagares);
    editcliente->setReadOnly(tipo_.afectaCxc);
    editfac_fecha->setReadOnly(!tipo_.modificarFecha);
    elegirTipoNcf();
    try {
        // This number is for display: the save does not receive it, and the number finally given
        // appears in editfac_codigo. Failing to read it blanks the field without refusing the
        // type.
        edittrs->setText(QString::number(ConsultarSiguienteNumero(editTdo_codigo->text().trimmed())));
    } catch (const db::Error&) {
        edittrs->clear();
    }
    return true;
}

// cliente_ is emptied before anything is read, so a blank or refused code leaves no terms of the
// previous customer behind. True means the field may be left, which includes a blank code.
bool TFProPuntoVenta::editclt_codigoExit()
{
    const QString codigo = editclt_codigo->text().trimmed();
    cliente_ = pvta::ClientePvta{};
    if (codigo.isEmpty()) {
        mostrarContado();
        return true;
    }
    try {
        cliente_ = pvta::LeerClientePvta(Conexion(), codigo, tipoLeido_ ? &tipo_ : nullptr,
                                         cltDefecto_);
    } catch (const RechazoPvta& r) {
        rechazo(r);
        return false;
    }
    editclt_codigo->setText(cliente_.clt_codigo);
    editcliente->setText(cliente_.nombre);
    // The advances in the grid belong to the customer they were read for, so a different one drops
    // them. Leaving the field again with the same code keeps them.
    if (cliente_.clt_codigo != clienteAnterior_) {
        sgAnticipo->setRowCount(0);
        lblTotalAnticipo->setText("0.00");
    }
    clienteAnterior_ = cliente_.clt_codigo;
    elegirTipoNcf();
    editrnc->setText(cliente_.rnc.isEmpty() ? cliente_.cedula : cliente_.rnc);
    // Until the sale defaults have run, the customer brings its own seller.
    if (!modoPvta_ && editven_codigo->text().trimmed().isEmpty() &&
        !cliente_.ven_codigo.isEmpty()) {
        editven_codigo->setText(cliente_.ven_codigo);
        editven_codigoExit();
    }
    btnAnticipo->setEnabled(cliente_.tieneAnticipos);
    // Runs after the registered data has been filled in, so the buyer details stored with a cash
    // invoice replace it.
    mostrarContado();
    return true;
}

// The sale's NCF type: the one typed on it, else the customer's own, else its customer type's,
// else the document type's. Once its number is drawn the type stays with it.
void TFProPuntoVenta::elegirTipoNcf()
{
    if (!editncf_secuencia->text().trimmed().isEmpty()) return;
    // Writing the field fires textChanged, and seguirTipoNcfElegido() would take the text for the
    // cashier's own choice. The flag stops that, and the rollback restores it however the method
    // ends.
    const QScopedValueRollback<bool> propio(tipoNcfPropio_, true);
    editncf_codigo->setText(ElegirTipoNcf(
        {ncfElegido_, cliente_.ncf_codigo, {}, tipoLeido_ ? tipo_.ncf_codigo : QString()}));
}

// Applies to a document that has a number and whose type, if read, does not go to receivables.
// Just the buyer's details are copied over cliente_, so its tax, discount and commission terms
// stay as read; when nothing is stored, cliente_ is left alone.
void TFProPuntoVenta::mostrarContado()
{
    const QString numeroCampo = editfac_codigo->text().trimmed();
    if (numeroCampo.isEmpty() || (tipoLeido_ && tipo_.afectaCxc)) return;
    const std::optional<pvta::ContadoPvta> k =
        pvta::LeerContadoPvta(Conexion(), editTdo_codigo->text(), numeroCampo.toLongLong());
    if (!k) return;
    editcliente->setText(k->nombre);
    cliente_.nombre = k->nombre;
    cliente_.telefono = k->telefono;
    cliente_.cedula = k->cedula;
    cliente_.direccion = k->direccion;
    cliente_.descripcion = k->descripcion;
    cliente_.apodo = k->apodo;
}

// A blank seller is accepted here and just clears the name. A code is looked up within the working
// company, so the same code in another company does not count.
bool TFProPuntoVenta::editven_codigoExit()
{
    if (editven_codigo->text().trimmed().isEmpty()) {
        editvendedor->clear();
        return true;
    }
    db::Query q(Conexion(), "select ven_nombre from vendedores where cia_codigo = :cia and ven_codigo = :v");
    q.bind("cia", gs_cia_codigo).bind("v", editven_codigo->text().trimmed()).open();
    if (q.isEmpty()) {
        ui::advertir("Vendedor no encontrado. Por favor verifique.");
        editven_codigo->setFocus();
        return false;
    }
    editvendedor->setText(q.str("ven_nombre"));
    return true;
}

// The check is told whether the sale already has a number, and gives back the shift that the save
// stores with the sale. A refusal empties cajTurno_, so the shift of an earlier desk is not kept.
bool TFProPuntoVenta::editcaj_codigoExit()
{
    try {
        QString tipoCaja;
        cajTurno_ = pvta::VerificarCajaPvta(Conexion(), editcaj_codigo->text(),
                                            !editfac_codigo->text().trimmed().isEmpty(), &tipoCaja);
        // A desk that sells with its own document type gives it to a sale without one.
        if (!tipoCaja.isEmpty() && editTdo_codigo->text().trimmed().isEmpty()) {
            editTdo_codigo->setText(tipoCaja);
            editTdo_codigoExit();
        }
    } catch (const RechazoPvta& r) {
        cajTurno_.clear();
        // The desk is erased for this one refusal, recognised by the start of its message.
        // Rewording that message where it is raised means changing it here too.
        if (r.text().startsWith("Esta caja no esta abierta")) editcaj_codigo->clear();
        rechazo(r);
        return false;
    }
    return true;
}

// The NCF type and the RNC take turns on screen: leaving the first hides it and brings back the
// RNC with its label.
void TFProPuntoVenta::editncf_codigoExit()
{
    lbrnc->setText("RNC");
    editrnc->show();
    editncf_codigo->hide();
}

// Works through the sources in order: the number already held, the validity check, the DGII
// register when available, the stored customers, and last the offer to keep it as a new one. The
// first that settles the number ends the search, and answering no to a question returns the
// cashier to the field.
void TFProPuntoVenta::editrncExit()
{
    const QString t = editrnc->text().trimmed();
    if (t.isEmpty() || t == cliente_.rnc || t == cliente_.cedula) return;
    if (!CedulaValida(t)) {
        ui::advertir("STOP!!! Este RNC no es válido");
        editrnc->setFocus();
        return;
    }
    if (gb_dgii_disponible) {
        db::Row registro;
        // The register is asked without dashes, so 1-01-00001-1 goes as 101000011. The copy is
        // needed because remove() changes the string it is called on, while the number is kept as
        // typed.
        if (ConsultarRNCDGII(QString(t).remove('-'), &registro)) {
            cliente_.rnc = cliente_.cedula = t;
            editcliente->setText(registro.str("descripcion"));
            editart_codigo->setFocus();
            return;
        }
        if (!ui::preguntar("RNC no encontrado en DGII. Desea continuar de todos modos?", false)) {
            editrnc->setFocus();
            return;
        }
    }
    if (const auto k = pvta::BuscarClienteRNC(Conexion(), t)) {
        cliente_.rnc = cliente_.cedula = t;
        editclt_codigo->setText(k->clt_codigo);
        editcliente->setText(k->nombre);
        editart_codigo->setFocus();
        return;
    }
    if (!ui::preguntar("RNC no encontrado. Desea crearlo como cliente?", false)) {
        editrnc->setFocus();
        return;
    }
    // The save keeps it for the walk-in buyer.
    cliente_.rnc = cliente_.cedula = t;
    editart_codigo->setFocus();
}

// Built anew from the screen at each call, so a change of NCF type or customer counts from the
// next calculation. The suffix is the last two characters of the type: "B02" gives "02", and a
// single character is used as it is.
pvta::CondicionesPvta TFProPuntoVenta::condiciones() const
{
    pvta::CondicionesPvta k;
    k.transparentarItbis = transparentarItbis_;
    k.locIndNcf = gb_loc_ind_ncf;
    const QString ncf = editncf_codigo->text().trimmed();
    k.sufijoNcf = ncf.size() >= 2 ? ncf.right(2) : ncf;
    k.cltPagaItbis = cliente_.pagaItbis;
    return k;
}

// The box has already changed when this runs, so a refusal sets it back. Ticking is refused once
// the sale has an amount; unticking takes the right to delete lines, the user's own or a
// supervisor's.
void TFProPuntoVenta::cbTarjetaClick()
{
    if (cbTarjeta->isChecked() && totales_.neto > 0) {
        cbTarjeta->setChecked(false);
        ui::advertir("STOP!!! Antes debe inicializar esta factura.");
        editart_codigo->setFocus();
        return;
    }
    if (!cbTarjeta->isChecked() && usrBorraItem_ != "S") {
        // The first call returns the callback and tests that one is set, the second runs it.
        // Without a callback the row is empty, as when nobody approves, and the box is ticked
        // again without a message.
        const db::Row s = TFormaDocumento::pedirSupervisor() ? TFormaDocumento::pedirSupervisor()()
                                                             : db::Row();
        if (s.isEmpty()) {
            cbTarjeta->setChecked(true);
        } else if (!si(s.str("usr_borra_item"))) {
            cbTarjeta->setChecked(true);
            ui::advertir(pvta::kSinDerechoTarjeta);
        }
    }
    editart_codigo->setFocus();
}

// Asks with the date and quantity now on the sale, as the price may depend on them, and leaves the
// sale's lines untouched. A refusal clears the three answers, so the price of the last article
// does not stand beside the new code.
void TFProPuntoVenta::edipart_codigoExit()
{
    const QString t = edipart_codigo->text().trimmed();
    if (t.isEmpty()) return;
    pvta::PrecioConsultaPvta p;
    try {
        p = pvta::ConsultarPrecioPvta(Conexion(), t,
                                      QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy"),
                                      numeroCampo(editcantidad));
    } catch (const RechazoPvta& r) {
        for (QLineEdit* e : {editarticulop, editpreciop, editpreciopm}) e->clear();
        rechazo(r);
        return;
    }
    edipart_codigo->setText(p.art_codigo);
    editarticulop->setText(p.descripcion);
    editpreciop->setText(num::formatear(p.precio, "#,0.00"));
    editpreciopm->setText(num::formatear(p.otroPrecio, "#,0.00"));
}

// Does nothing while the sale has lines. A failure of the port is shown as a warning and goes no
// further.
void TFProPuntoVenta::abrirGaveta()
{
    if (!lineas_.isEmpty()) return;
    try {
        AbrirGavetaDinero(puertoTicket_);
    } catch (const db::Error& e) {
        ui::advertir(e.text());
    }
}

// Runs at each show, so a replaced logo.jpg appears the next time. A missing or unreadable file
// leaves a null pixmap, which clears the label.
void TFProPuntoVenta::mostrarLogo()
{
    const QString archivo = QDir(sys::fixedBaseFolder()).filePath("logo.jpg");
    QPixmap logo;
    if (QFileInfo::exists(archivo)) logo.load(archivo);
    if (logo.isNull())
        Image1->clear();
    else
        Image1->setPixmap(logo);
}

void TFProPuntoVenta::btnDesgloseClick()
{
    foco_.clear();
    try {
        pvta::VerificarDesglosePvta(QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy"),
                                    totales_.neto);
    } catch (const RechazoPvta& r) {
        rechazo(r);
        return;
    }
    EntradaPlanFinanciamiento in;
    in.neto = totales_.neto;
    // The advance is read from the label's text, so whatever changes the advances grid has to keep
    // that total up to date.
    in.avance = ConvertirTextoANumero(lblTotalAnticipo->text());
    in.fechaFactura = QDate::fromString(editfac_fecha->text().trimmed(), "dd/MM/yyyy");
    db::Query cpa(Conexion(), "select cpa_dias from condiciones_pago "
                              "where cia_codigo = :cia and cpa_codigo = :cpa");
    cpa.bind("cia", gs_cia_codigo).bind("cpa", cpaCodigo_).open();
    in.diasCondicion = cpa.isEmpty() ? 0 : cpa.toInt("cpa_dias");
    // A plan given already is shown again to be changed.
    if (plan_) {
        in.documentoGrabado = true;
        in.guardado = *plan_;
    }
    // The plan window is separate and may be accepted after this one is gone or has moved on. The
    // QPointer turns null in the first case. In the second the counter differs: opened at venta_
    // 3, cleared to 4, its plan is dropped.
    QPointer<TFProPuntoVenta> yo(this);
    const int venta = venta_;
    auto* d = new TFProFacturasDesglose(in, [yo, venta](const factura::PlanFinanciamiento& p) {
        if (yo && yo->venta_ == venta) yo->plan_ = p;
    });
    MostrarFormularioMDI(d);
}

// Of the three outcomes, no change leaves the edit as it is, a refusal locks and greys it, and an
// approval opens it in green and lets Tab reach it. bloquearDescuento() undoes the approval at the
// save or the clearing.
void TFProPuntoVenta::btn1Click()
{
    switch (pvta::DesbloquearDescuentoPvta(cliente_.aplicaDescuento,
                                           TFormaDocumento::pedirSupervisor())) {
        case pvta::DescuentoLineaPvta::SinCambio:
            return;
        case pvta::DescuentoLineaPvta::Rehusado: {
            editdescuento->setReadOnly(true);
            editdescuento->setFocusPolicy(Qt::ClickFocus);
            QPalette gris = editdescuento->palette();
            gris.setColor(QPalette::Base, palette().color(QPalette::Button));
            editdescuento->setPalette(gris);
            ui::advertir(pvta::kSinDerechoDescuento);
            return;
        }
        case pvta::DescuentoLineaPvta::Abierto: {
            editdescuento->setReadOnly(false);
            editdescuento->setFocusPolicy(Qt::StrongFocus);
            QPalette verde = editdescuento->palette();
            verde.setColor(QPalette::Base, QColor(0xC0, 0xDC, 0xC0));  // money green
            editdescuento->setPalette(verde);
            editdescuento->setFocus();
            return;
        }
    }
}

// The grid may stand on a row without a line behind it, or on none; the article then goes as
// empty. A refusal counts as a dropped key. The price approval is kept in aprobacionPrecio_
// between keystrokes until the clearing resets it.
bool TFProPuntoVenta::sgDetalleKeyPress()
{
    const int fila = sgDetalle->currentRow();
    const int col = sgDetalle->currentColumn();
    const QString art = fila >= 0 && fila < lineas_.size() ? lineas_.at(fila).art_codigo : QString();
    try {
        return pvta::TeclaLineaPvta(Conexion(), col, art, usrModificaPrecio_, aprobacionPrecio_,
                                    TFormaDocumento::pedirSupervisor());
    } catch (const RechazoPvta& r) {
        rechazo(r);
        return false;
    }
}

void TFProPuntoVenta::reciboInicial()
{
    // Set before the button's action runs, so that what it opens can tell where the request came
    // from.
    gs_origen_recibo = "puntoventa";
    if (FMenuPrincipal) FMenuPrincipal->btnInicialClick();
}
