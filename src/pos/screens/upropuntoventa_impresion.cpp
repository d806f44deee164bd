// The point-of-sale window's prints: the print request (F4), the reprint panel, the inquiry
// reprint, "FT/RC" and "Pagare", and the fiscal printer opened with the window.

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinterInfo>
#include <QPushButton>
#include <utility>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/screens/formadocumento.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "fiscal/despacho.h"
#include "fiscal/impresorafiscal.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/reports/reportesfactura.h"
#include "platform/db/query.h"
#include "platform/devices/port.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "pos/reports/impresionpvta.h"
#include "pos/reports/reportespvta.h"
#include "pos/screens/upropuntoventa.h"

namespace {

const QString kSinAccesoReImprimir = QStringLiteral("STOP!!! Usted no tiene acceso a reimprimir.");
const QString kPuertoFiscalNoAbierto = QStringLiteral("Puerto fiscal <<NO ABIERTO>> ");

pvta::OpcionesTicketPvta opcionesTicket(const QString& margen, const QString& puerto)
{
    pvta::OpcionesTicketPvta o;
    o.margen = margen;
    o.locIndNcf = gb_loc_ind_ncf;
    o.usuario = gs_usr_codigo;
    o.puerto = puerto;
    return o;
}

}  // namespace

// Hands out a reference to one function shared by the whole process, so assigning to it replaces
// the printer lookup for every later call. Until then Qt's default printer name is used, which is
// empty when the system has none.
std::function<QString()>& TFProPuntoVenta::impresoraPredeterminada()
{
    static std::function<QString()> f = [] { return QPrinterInfo::defaultPrinterName(); };
    return f;
}

void TFProPuntoVenta::abrirImpresoraFiscal()
{
    // Recorded before puertoTicket_ may be filled with a queue name below. DecidirImpresionPvta
    // receives this flag later, and by then the port text alone no longer tells that none was
    // configured.
    sinPuertoTicket_ = puertoTicket_.trimmed().isEmpty();
    // The default printer takes the memo ticket and, without a ticket port, the drawer command.
    const QString predeterminada = impresoraPredeterminada()().trimmed();
    if (predeterminada.isEmpty()) {
        // With a ticket port configured, a missing default printer passes in silence here.
        if (sinPuertoTicket_) ui::mostrarError("No hay printer por defecto");
    } else if (sinPuertoTicket_) {
        // Its print queue, never a file named after the printer.
        puertoTicket_ = devices::queuePortName(predeterminada);
    }

    impresoraFiscal_ = std::make_unique<ImpresoraFiscal>(FormaImpresion::PuntoVenta);
    puertoFiscalAbierto_ = false;
    // A location without fiscal printing keeps the object but leaves puertoFiscalAbierto_ false,
    // and no port is tried.
    if (!LocalidadFiscal(gs_loc_tipo_impresion)) return;
    puertoFiscalAbierto_ = impresoraFiscal_->AbrirImpresoraFiscal(gs_loc_tipo_impresion);
    // The printer's own notice takes the place of the port message below, so one opening gives at
    // most one warning.
    if (!impresoraFiscal_->aviso().isEmpty()) {
        ui::advertir(impresoraFiscal_->aviso());
        return;
    }
    const bool epson = FamiliaDeModelo(impresoraFiscal_->configuracion().impresora_fiscal) ==
                       FamiliaFiscal::Epson;
    // The host control gives no error number of its own: the printer id stands for it.
    if (!puertoFiscalAbierto_ && epson)
        ui::advertir(kPuertoFiscalNoAbierto + impresoraFiscal_->configuracion().id_impresora);
}

void TFProPuntoVenta::btnImprimirClick()
{
    // "FT/RC" asked for the receipt: it follows the request however the request ended.
    const bool recibo = std::exchange(reciboPendiente_, false);
    // Cleared so that reciboTrasImpresion can tell a request that read a sale, where ultimoFac_ is
    // above 0, from one that stopped earlier.
    ultimoTdo_.clear();
    ultimoFac_ = 0;
    imprimirSolicitud();
    if (recibo) reciboTrasImpresion();
}

// Runs the request in a fixed order: save the sale if it is still open, read it back from the
// database, ask for authorisation if it was already printed, choose the output, print, then clear
// the window. Each early return leaves the sale on screen.
void TFProPuntoVenta::imprimirSolicitud()
{
    retenerSolicitado_ = false;
    // Set before grabar, which may open the payment panel. It stays true past this method only
    // while that panel is waiting, and reciboTrasImpresion reads it to hold the receipt back.
    imprimirSolicitado_ = true;
    // The sale on screen is saved first; the payment panel may open instead and "Aceptar" comes
    // back here.
    if (btnGrabar->isEnabled() && totales_.neto > 0) {
        if (inicialesPvta_) getAnticipoCliente();
        if (!grabar(true)) {
            // A visible panel means the save is only postponed, so the request stays pending;
            // otherwise the save failed and the request is dropped.
            if (!panelfpa->isVisible()) imprimirSolicitado_ = false;
            return;
        }
    } else {
        mostrarPago_ = false;
    }
    db::Connection& c = Conexion();
    pvta::DocumentoPvta d;
    try {
        d = pvta::PrepararImpresionPvta(c, editTdo_codigo->text(), editfac_codigo->text());
    } catch (const db::Error& e) {
        imprimirSolicitado_ = false;
        ui::advertir(e.text());
        return;
    }
    imprimirSolicitado_ = false;
    // Kept now because btnLimpiarClick at the end may change the fields before the receipt is
    // printed.
    ultimoTdo_ = d.f.tdo_codigo;
    ultimoFac_ = d.f.fac_codigo;
    if (d.fac_estado != "P") btnGrabar->setEnabled(false);

    // A sale printed before goes out again only against an authorised request, unless the
    // supervisor opened the reprint panel.
    bool autorizada = false;
    if (d.f.fac_ind_impresa.trimmed() == "S" && !PanelReImpresion->isVisible()) {
        FrameSolicitudReImpresion1->Preparar(
            d.f.tdo_codigo, d.f.tdo_descripcion, d.f.fac_codigo, d.f.fac_fecha.toString("dd/MM/yyyy"),
            "(" + d.f.clt_codigo.trimmed() + ") " + d.f.clt_nombres.trimmed(),
            num::formatear(d.f.fac_neto, "#,0.00"));
        // A refusal stops the invoice but not a receipt asked for by "FT/RC", since ultimoTdo_ and
        // ultimoFac_ are already set.
        if (!FrameSolicitudReImpresion1->PermiteReImpresion()) return;
        autorizada = true;
    }

    DatosImpresionPvta datos;
    datos.loc_tipo_impresion = gs_loc_tipo_impresion;
    datos.puertoFiscalAbierto = puertoFiscalAbierto_;
    datos.tdo_formato_impresion = d.tdo_formato_impresion;
    datos.tdo_modelo_impresion = d.tdo_modelo_impresion;
    datos.tdo_formato = d.tdo_formato;
    datos.tdo_afecta_cxc = d.tdo_afecta_cxc;
    datos.sinPuertoTicket = sinPuertoTicket_;
    datos.fac_neto = d.f.fac_neto;
    // The choice rests only on the values gathered above. The result names the output, the page
    // height and whether the window is cleared afterwards.
    const DecisionImpresionPvta dec = DecidirImpresionPvta(datos);
    using Salida = DecisionImpresionPvta::Salida;
    bool salio = false;
    switch (dec.salida) {
        case Salida::FiscalNoDisponible:
            ui::advertir(kFiscalNoDisponible);
            break;
        case Salida::Fiscal:
            salio = impresoraFiscal_ && pvta::ImprimirFiscalPvta(c, *impresoraFiscal_, d, ContextoDeSesion());
            break;
        case Salida::FiscalNada:
        case Salida::Nada:
            // Having nothing to print counts as success, so an authorised request is still updated
            // below.
            salio = true;
            break;
        case Salida::TicketTexto:
        case Salida::TicketMemo:
            try {
                // The drawer opens before the ticket, and a failure here only warns: the ticket is
                // still printed.
                AbrirGavetaDinero(puertoTicket_);
            } catch (const db::Error& e) {
                ui::advertir(e.text());
            }
            salio = dec.salida == Salida::TicketTexto ? PuntoVenta(d) : PuntoVentaMemo(d);
            break;
        case Salida::Formato0001:
        case Salida::Formato0004:
        case Salida::Reporte1:
        case Salida::Reporte10:
        case Salida::Reporte11:
            // The output travels as an int and imprimirPaginas casts it back to the same enum, so
            // the value must come from Salida.
            salio = imprimirPaginas(d, static_cast<int>(dec.salida), dec.altoPulgadas);
            break;
    }
    if (!dec.limpiar) return;
    // The authorisation is updated only after the output succeeded, so a failed print does not use
    // it up. Printing through the reprint panel leaves autorizada false and touches no request.
    if (autorizada && salio) FrameSolicitudReImpresion1->UpdateAutorizacionReImpresion();
    facturaImpresa_ = true;
    lineas_.clear();
    btnLimpiarClick();
}

bool TFProPuntoVenta::PuntoVenta(const pvta::DocumentoPvta& d)
{
    return pvta::ImprimirTicketTextoPvta(Conexion(), puertoTicket_, d,
                                         opcionesTicket(archivos_.espaciosIzquierda, puertoTicket_));
}

// Unlike the text ticket, this one gets an empty margin, and the port reaches it only inside the
// options.
bool TFProPuntoVenta::PuntoVentaMemo(const pvta::DocumentoPvta& d)
{
    return pvta::ImprimirTicketMemoPvta(Conexion(), d, opcionesTicket({}, puertoTicket_));
}

// Prints the sale as a page or statement report from rows read afresh, and returns whether it
// counts as put out. altoPulgadas is in inches and becomes millimetres for the report, so 11 turns
// into 279.4.
bool TFProPuntoVenta::imprimirPaginas(const pvta::DocumentoPvta& d, int salida, double altoPulgadas)
{
    using Salida = DecisionImpresionPvta::Salida;
    db::Connection& c = Conexion();
    const QString tdo = d.f.tdo_codigo;
    const qint64 fac = d.f.fac_codigo;
    const QList<db::Row> filas = LeerFacturaReporte(c, gs_cia_codigo, gs_loc_codigo, tdo, fac);
    if (filas.isEmpty()) {
        ui::advertir(kImpresionNoEncontrada);
        return false;
    }
    SalidaFactura s = SalidaFactura::Pagina1;
    // Reporte1 has no case of its own: it falls to the default and keeps Pagina1.
    switch (static_cast<Salida>(salida)) {
        case Salida::Formato0001: s = SalidaFactura::Estado0001; break;
        case Salida::Formato0004: s = SalidaFactura::Estado0004; break;
        case Salida::Reporte10: s = SalidaFactura::Pagina10; break;
        case Salida::Reporte11: s = SalidaFactura::Pagina11; break;
        default: break;
    }
    TextosFactura t;
    t.cliente = d.f.clt_nombres;
    t.vendedor = d.f.ven_nombre.value_or(QString());
    t.moneda = gs_mon_codigo;
    // Both the document type and the location must use NCF; either one alone leaves it off.
    t.conNcf = d.f.tdo_ind_ncf.trimmed() == "S" && gb_loc_ind_ncf;
    t.ncfDescripcion = d.f.ncf_descripcion.value_or(QString());
    // A client without an RNC is shown with the cedula instead.
    t.rncCliente = !d.f.clt_rnc.trimmed().isEmpty() ? d.f.clt_rnc.trimmed() : d.f.clt_cedula.trimmed();
    t.locIndicador = gb_loc_indicador;
    // Taken from the mark as it was when the sale was read, so a first print is not labelled a
    // reprint.
    t.reimpresion = d.f.fac_ind_impresa.trimmed() == "S";
    t.plan = LeerPlanFactura(c, gs_cia_codigo, gs_loc_codigo, tdo, fac);
    t.puntoVenta = true;
    const db::Row par = AbrirParametrosModulo("FAC");
    if (!par.isEmpty()) {
        // A blank label parameter keeps the default that TextosFactura already holds, as does a
        // missing "FAC" row for all of these settings.
        if (!par.str("par_label_cantidad").trimmed().isEmpty()) t.labelCantidad = par.str("par_label_cantidad");
        if (!par.str("par_label_cant_desglosada").trimmed().isEmpty())
            t.labelCantDesglosada = par.str("par_label_cant_desglosada");
        t.desglozarUnm = par.str("par_desglozar_unm").trimmed() == "S";
        t.agruparLinea = par.str("par_agrupar_ft_linea").trimmed() == "S";
        t.descuento = par.str("par_descuento_factura").trimmed() == "S";
    }
    t.contado = pvta::LeerClienteContadoPvta(c, tdo, fac);
    // Model 1 signs the page with who prints it.
    if (s == SalidaFactura::Pagina1) t.usuario = gs_usr_codigo;
    // The unit factors cost another query, so they are read only when quantities are broken down
    // by unit.
    if (t.desglozarUnm) t.factorBase = pvta::FactoresUnidadBase(c, tdo, fac);
    const db::Row& h = filas.first();
    if (s == SalidaFactura::Estado0001 || s == SalidaFactura::Estado0004)
        t.balance = LeerBalanceAntiguedad(c, gs_cia_codigo, gs_loc_codigo, tdo, fac, h.str("clt_codigo"),
                                          h.date("fac_fecha"), h.str("fac_estado"), h.dbl("fac_bruto"));
    // The page layouts leave the sale's printed mark as it is.
    auto r = CrearReporteFactura(s, filas, t, altoPulgadas * 25.4);
    if (!r) return false;
    const bool estado = s == SalidaFactura::Estado0001 || s == SalidaFactura::Estado0004;
    // Statements are always previewed; page reports only when the document type asks for it.
    const bool vista = estado || d.tdo_vista_previa == "S";
    // The report call stands first so that it runs in either mode. A preview then counts as put
    // out whatever the call returned, while a direct print depends on its result.
    return pvta::SalidaReportesPvta()(*r, vista) || vista;
}

// Prints the inquiry copy straight from the stored sale. It bypasses imprimirSolicitud, so nothing
// is saved, no authorisation request is prepared and the window is not cleared.
void TFProPuntoVenta::dlgImprimirClick()
{
    ui::guarded([this] {
        const qint64 fac = editfac_codigo->text().trimmed().toLongLong();
        const std::optional<pvta::DocumentoPvta> d =
            pvta::LeerDocumentoPvta(Conexion(), editTdo_codigo->text(), fac);
        if (!d) throw Rechazo(kImpresionNoEncontrada);
        try {
            pvta::ImprimirConsultaPvta(puertoTicket_, *d, opcionesTicket({}, puertoTicket_));
        } catch (const devices::Error& e) {
            // Turned into the same exception as a sale not found, so both leave through
            // ui::guarded in one way.
            throw Rechazo(e.text());
        }
    });
}

void TFProPuntoVenta::BitBtn6Click()
{
    // The user and location are put back after the supervisor prompt, whatever it did to them, so
    // later sales and tickets stay under the cashier's session.
    const QString usuario = gs_usr_codigo, localidad = gs_loc_codigo;
    const db::Row aprobador = TFormaDocumento::pedirSupervisor()();
    gs_usr_codigo = usuario;
    gs_loc_codigo = localidad;
    // No approver means the prompt gave nobody, and the panel stays closed without a message.
    if (aprobador.isEmpty()) return;
    if (aprobador.str("usr_modificar_imprimir").trimmed().toUpper() != "S") {
        ui::advertir(kSinAccesoReImprimir);
        return;
    }
    // Visibility is itself the permission: while this panel shows, imprimirSolicitud prints an
    // already printed sale without an authorisation request.
    PanelReImpresion->show();
    Editmonto->setText("0.00");
    const qint64 siguiente = edittrs->text().trimmed().toLongLong();
    if (siguiente > 0) {
        // Proposes the sale just before the number in edittrs: 1025 there offers 1024 and loads
        // its amount.
        editfac_codigo2->setText(QString::number(siguiente - 1));
        editfac_codigo2Exit();
    }
    editfac_codigo2->setFocus();
}

// Looks up the typed invoice under the type on screen and shows its net amount. Returns true only
// for a sale that exists and is not in state "R".
bool TFProPuntoVenta::editfac_codigo2Exit()
{
    const QString numero = editfac_codigo2->text().trimmed();
    // An empty number is no error, so leaving the field blank gives no message.
    if (numero.isEmpty()) return false;
    const QString tdo = editTdo_codigo->text().trimmed().toUpper();
    if (tdo.isEmpty()) {
        ui::advertir("Debe digitar un tipo de documento");
        return false;
    }
    db::Query q(Conexion());
    q.sql("select fac_neto, fac_estado from facturas where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", numero.toLongLong())
        .open();
    if (q.isEmpty()) {
        Editmonto->setText("0.00");
        ui::advertir("STOP!!! Factura no encontrada.");
        return false;
    }
    // Written before the state check, so a void invoice still shows its amount beside the warning.
    Editmonto->setText(num::formatear(q.dbl("fac_neto"), "#,0.00"));
    if (q.str("fac_estado").trimmed() == "R") {
        ui::advertir(QString::fromUtf8("STOP!!! Esta Factura está nula."));
        return false;
    }
    return true;
}

void TFProPuntoVenta::BitBtn7Click()
{
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        ui::advertir("Debe digitar un tipo de documento");
        return;
    }
    if (editfac_codigo2->text().trimmed().isEmpty()) {
        ui::advertir(QString::fromUtf8("Debe digitar un número de factura."));
        editfac_codigo2->setFocus();
        return;
    }
    // imprimirSolicitud reads the number from editfac_codigo, so the reprint number has to be
    // copied there first.
    editfac_codigo->setText(editfac_codigo2->text().trimmed());
    // With the save button disabled, imprimirSolicitud skips its saving step and goes straight to
    // reading the stored invoice.
    btnGrabar->setEnabled(false);
    btnImprimirClick();
}

void TFProPuntoVenta::btncancelreimpresionClick()
{
    // Hiding the panel also ends its permission: printed sales need an authorised request again.
    PanelReImpresion->hide();
    editart_codigo->setFocus();
}

void TFProPuntoVenta::btnRefreshClick()
{
    // The location in use is kept across the reconnection, so the window goes on working in the
    // same one.
    const QString localidad = gs_loc_codigo;
    if (FMenuPrincipal) FMenuPrincipal->sbReconnectClick();
    gs_loc_codigo = localidad;
}

void TFProPuntoVenta::BitBtn1Click()
{
    // Must be set before the call, because btnImprimirClick takes the flag and clears it at its
    // start.
    reciboPendiente_ = true;
    btnImprimirClick();
}

void TFProPuntoVenta::reciboTrasImpresion()
{
    // The payment panel opened: "Aceptar" prints the invoice and then comes the receipt.
    if (imprimirSolicitado_ && panelfpa->isVisible()) {
        // btnImprimirClick has already cleared the flag, so it is raised again for the run that
        // follows the payment.
        reciboPendiente_ = true;
        return;
    }
    // The sale the request read, whatever the clearing left in the fields; a request that
    // stopped before reading it leaves the fields as they were.
    QString tdo = ultimoTdo_;
    qint64 fac = ultimoFac_;
    // The fields serve only when the request read no sale.
    if (fac <= 0) {
        tdo = editTdo_codigo->text().trimmed().toUpper();
        bool ok = false;
        fac = editfac_codigo->text().trimmed().toLongLong(&ok);
        // An empty type or number was refused by the request already.
        if (tdo.isEmpty() || editfac_codigo->text().trimmed().isEmpty()) return;
        // Catches text such as "12A", which does not convert, as well as zero and negative
        // numbers.
        if (!ok || fac <= 0) {
            ui::advertir(kReciboSinPlan);
            return;
        }
    }
    ui::guarded([&] { pvta::ImprimirReciboPvta(Conexion(), tdo, fac, QString()); });
}

void TFProPuntoVenta::btnReciboClick()
{
    // Only the receipt of the sale on screen: no invoice goes out, so no reprint is asked.
    const QString tdo = editTdo_codigo->text().trimmed().toUpper();
    bool ok = false;
    const qint64 fac = editfac_codigo->text().trimmed().toLongLong(&ok);
    // An empty type or number gets the message here, unlike in reciboTrasImpresion, because no
    // print request has spoken before.
    if (tdo.isEmpty() || !ok || fac <= 0) {
        ui::advertir(kReciboSinPlan);
        return;
    }
    ui::guarded([&] { pvta::ImprimirReciboPvta(Conexion(), tdo, fac, QString()); });
}

// Works on the type and number in the fields as they stand, without saving or printing the invoice
// first. Text that is not a number is passed on as 0.
void TFProPuntoVenta::btnPagareClick()
{
    ui::guarded([this] {
        pvta::ImprimirPagaresPvta(Conexion(), editTdo_codigo->text().trimmed().toUpper(),
                                  editfac_codigo->text().trimmed().toLongLong());
    });
}
