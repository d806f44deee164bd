/*
 * Drives the header of the invoice window: the life cycle, the default values, the exits of the
 * header fields and the clearing between invoices. Saving, printing, loading and the other
 * document-level work are delegated to callbacks held in one shared AccionesFactura, which receive
 * the window and read what they need from it. The exits feed each other through the edits and
 * `estado`: the type decides what the customer and condition checks see, and the customer proposes
 * seller, condition and NCF type. Several exits return the focus to their field and rethrow a
 * Rechazo, so a caller must expect one. A document handed over through the globals is picked up on
 * activation, and those globals are emptied on clearing and closing.
 */
#include "invoicing/screens/uprofacturas.h"

#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

#include "core/lookups/busquedas.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/menu/menuprincipal_reglas.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/umenuprincipal.h"
#include "fiscal/impresorafiscal.h"
#include "fiscal/ncf.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing/screens/udatoscliente.h"
#include "invoicing/screens/uframeanticipos.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

using factura::Linea;

namespace {

// The buyer data a customer row or a stored walk-in buyer row carries.
void DatosComprador(EstadoFactura& e, const db::Row& r)
{
    // Both sources must have these five column names. For a numbered cash invoice the customer
    // exit calls this twice, first with the customer row and then with the stored buyer, so the
    // second call wins.
    e.gs_clt_telefono = r.str("clt_telefono");
    e.gs_clt_cedula = r.str("clt_cedula");
    e.gs_clt_direccion = r.str("clt_direccion");
    e.gs_clt_descripcion = r.str("clt_descripcion");
    e.gs_clt_apodo = r.str("clt_apodo");
}

// Some state flags are kept as "S" or "N" text, the form the parameter columns use, and are
// compared as text.
QString SN(bool b)
{
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

}  // namespace

// One function-local static serves every window. It is returned by reference, so assigning a
// callback through it changes what all of them run from then on.
AccionesFactura& TFProFacturas::accionesRegistradas()
{
    static AccionesFactura a;
    return a;
}

VarianteFactura TFProFacturas::varianteFiscal() const
{
    return {};
}

OpcionesConduceImpresion TFProFacturas::opcionesConduce() const
{
    return {};
}

void TFProFacturas::accion(const std::function<void(TFProFacturas&)>& a)
{
    // Calling an empty std::function throws std::bad_function_call, so an action nobody registered
    // is skipped and its button does nothing.
    if (a) a(*this);
}

void TFProFacturas::botonFacturaYRecibo()
{
    BitBtn1->setText("FT/RC");
    BitBtn1->setToolTip("Imprime Factura y Recibo de Inicial.");
    // The earlier click handlers of this window go first; otherwise one click would run both the
    // old action and the new one.
    disconnect(BitBtn1, &QPushButton::clicked, this, nullptr);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Both steps share one guard: when printing throws, the receipt is not attempted.
        ui::guarded([this] {
            btnImprimirClick();
            accion(accionesRegistradas().recibo);
        });
    });
}

// ---- Life cycle ----

void TFProFacturas::FormActivate()
{
    gs_forma_activa = formaActiva_;
    gs_operador_tasa.clear();
    // The defaults run the type's exit, which takes the type over as the hand-over's: the
    // document handed over is read first.
    const QString tdoEntregado = gs_tdo_codigo_doc.trimmed();
    const qint64 numeroEntregado = gi_numero_doc;
    // ParametrosDefecto sets this flag to "N", so coming back to the window does not write the
    // defaults over a header being typed.
    if (estado.gs_aplicar_defecto == "S") ParametrosDefecto();
    // A handed-over document needs both its type and a positive number and takes precedence over a
    // reference. The type is written and its exit run first, because numeroExit compares the type
    // on screen with the one in hand.
    if (!tdoEntregado.isEmpty() && numeroEntregado > 0) {
        editTdo_codigo->setText(tdoEntregado);
        ui::guarded([this] { editTdo_codigoExit(); });
        editfac_codigo->setText(QString::number(numeroEntregado));
        ui::guarded([this] { numeroExit(); });
    } else if (!gs_tdo_codigo_referencia.trimmed().isEmpty() && gi_numero_referencia > 0) {
        edittdo_codigo_referencia->setText(gs_tdo_codigo_referencia);
        // Each reference global is emptied once copied to its edit, so the next activation does
        // not bring the same reference again.
        gs_tdo_codigo_referencia.clear();
        editfac_codigo_referencia->setText(QString::number(gi_numero_referencia));
        gi_numero_referencia = 0;
        ui::guarded([this] { accion(accionesRegistradas().referencia); });
    }
    // Only a blank currency is filled in; one that the defaults or a loaded document left there
    // stays.
    if (editmon_codigo->text().trimmed().isEmpty()) {
        editmon_codigo->setText(gs_mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
    }
    for (QPushButton* b : {btnAnticipo, btnDesglose, btnGrabar, BitBtn1, btnImprimir, btnRecibo, btnPagare})
        b->setVisible(!gb_modo_consulta);
    // The request number is emptied after its action has run, so the action can still read the
    // global as well as the edit.
    if (!gs_numero_solicitud_credito.trimmed().isEmpty()) {
        editnumero_solicitud_credito->setText(gs_numero_solicitud_credito);
        ui::guarded([this] { accion(accionesRegistradas().solicitud); });
        gs_numero_solicitud_credito.clear();
    }
}

void TFProFacturas::FormClose()
{
    if (impresora_) {
        // The notice is taken before closing so that one already pending is not mistaken for a
        // failure to close: only a text that changed and is not blank is told.
        const QString antes = impresora_->aviso();
        impresora_->Cerrar();
        // A DASCOM port the library could not close is said once, as the window goes.
        if (impresora_->aviso() != antes && !impresora_->aviso().isEmpty())
            ui::informar(impresora_->aviso());
    }
    // Given back as it was: a switch the user's rights keep off stays off.
    if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
    bloqueoCiaLoc_ = false;
    gs_cld_codigo.clear();
    gs_clt_codigo.clear();
    gs_texto_buscar.clear();
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    gs_loc_codigo_referencia = gs_loc_codigo;
    gb_modo_consulta = false;
    // Another window may have been activated since and put its own name here; that name must
    // survive this close.
    if (gs_forma_activa == formaActiva_) gs_forma_activa.clear();
}

void TFProFacturas::ParametrosDefecto()
{
    estado.gs_desglozar_unm.clear();
    estado.gs_transparentar_itbis.clear();
    // Switched off before anything can fail, so a refused default does not make the next
    // activation apply them all again.
    estado.gs_aplicar_defecto = "N";
    sgDetalle->setMinimumHeight(189);
    const db::Row par = AbrirParametrosModulo("FAC");
    // A missing parameter row or column reads as blank text. A flag then comes out false, because
    // blank is not "S", and the interest rate becomes 0, because converting blank text to a number
    // gives 0.
    auto col = [&par](const char* c) {
        const QString n = QString::fromLatin1(c);
        return par.isEmpty() || !par.has(n) ? QString() : par.str(n).trimmed();
    };
    estado.gr_porciento_interes = col("par_porciento_interes").toDouble();
    gb_controlar_existencia_pos = col("par_controlar_existencia_pos") == "S";
    estado.gb_conduce_informativo = col("par_conduce_informativo") == "S";
    estado.gs_desglozar_unm = col("par_desglozar_unm");
    estado.gs_transparentar_itbis = col("par_transparentar_itbis");
    estado.gs_label_cantidad = col("par_label_cantidad");
    estado.gs_label_cant_desglosada = col("par_label_cant_desglosada");
    estado.gs_presentar_precios = col("par_presentar_precios");
    estado.gs_presentar_costos = col("par_presentar_costos");
    estado.gs_presentar_existencia = col("par_presentar_existencia");
    estado.gs_agrupar_ft_linea = col("par_agrupar_ft_linea");
    estado.gb_transparentar_itbis = estado.gs_transparentar_itbis == "S";
    estado.gb_utiliza_conduces = col("par_utiliza_conduces") == "S";
    if (estado.gs_presentar_precios == "S" || estado.gs_presentar_costos == "S" ||
        estado.gs_presentar_existencia == "S")
        sgDetalle->setMinimumHeight(164);

    // A default the header refuses stops the remaining ones; the currency is still set. It goes
    // in first: a default that sends the focus on to the lines would meet no currency yet.
    editmon_codigo->setText(gs_mon_codigo);
    // The order matters. The customer check reads the type from the header, and the condition is
    // checked against that type, so the type goes first. The customer comes before the seller and
    // condition defaults, which are then written over whatever the customer proposed.
    try {
        editTdo_codigo->setText(col("par_tdo_codigo"));
        editTdo_codigoExit();
        editclt_codigo->setText(col("par_clt_codigo"));
        // Set before the customer exit, whose context carries it as the default customer.
        estado.ls_clt_defecto = col("par_clt_codigo");
        editclt_codigoExit();
        editven_codigo->setText(col("par_ven_codigo"));
        editven_codigoExit();
        proponerCondicion(col("par_cpa_codigo"));
        // A user with a desk of their own gets that desk, locked against typing and focus; other
        // users get the parameter's desk and may change it.
        const bool fija = !estado.gs_usr_caj_codigo.isEmpty();
        editcaj_codigo->setText(fija ? estado.gs_usr_caj_codigo : col("caj_codigo"));
        editcaj_codigo->setReadOnly(fija);
        editcaj_codigo->setFocusPolicy(fija ? Qt::NoFocus : Qt::StrongFocus);
        // A closed desk is said when a cash document is saved into it, not on every clearing
        // (nor for a credit type): the default desk only takes its shift here.
        estado.gs_ccd_turno.clear();
        const QString caj = editcaj_codigo->text().trimmed();
        if (!caj.isEmpty()) {
            try {
                estado.gs_ccd_turno = VerificarCaja(Conexion(), caj, true);
            } catch (const Rechazo& e) {
                if (e.text() != kCajaNoAbierta) throw;
            }
        }
    } catch (const db::Error& e) {
        if (!e.text().isEmpty()) ui::advertir(e.text());
    }
    editmon_codigo->setText(gs_mon_codigo);
    ui::guarded([this] { editmon_codigoExit(); });
}

void TFProFacturas::escribirTotales(const TotalesFactura& t)
{
    // Pins the position of each total at compile time. Moving the net amount from 5, for example,
    // stops the build instead of letting the figures land in the wrong boxes.
    static_assert(tItems == 0 && tBruto == 1 && tDescuento == 2 && tSubtotal == 3 && tImpuesto == 4 &&
                  tNeto == 5 && tCosto == 6);
    pantallafactura::EscribirTotales(*this, t);
}

bool TFProFacturas::cambiosSinGrabar() const
{
    // A saved or loaded invoice is in the database already; a new one's lines exist only here.
    if (numeroEnMano_ != 0) return false;
    // A line counts as work to lose only when it has an article; a quantity typed on a row without
    // one does not trigger the question.
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->cells(cArt, r).trimmed().isEmpty()) return true;
    return false;
}

void TFProFacturas::limpiarSiSeConfirma()
{
    // The question is asked only here. Calling btnLimpiarClick directly discards unsaved lines
    // without asking.
    if (cambiosSinGrabar() && !ui::preguntar(kLimpiarSinGrabar)) return;
    btnLimpiarClick();
}

void TFProFacturas::btnLimpiarClick()
{
    gs_prefactura.clear();
    estado.ls_fac_delivery.clear();
    estado.limpiarFactura();
    estado.ls_clt_defecto.clear();
    estado.ls_ncf_credito_fiscal.clear();
    ncfTipoDocumento_.clear();
    ncfCliente_.clear();
    ncfTipoCliente_.clear();
    ncfElegido_.clear();
    rncCliente_.clear();
    ncfAvisado_.clear();
    estado.gs_loc_codigo_factura = gs_loc_codigo;
    estado.ls_clt_anterior.clear();
    tipoEnMano_.clear();
    // Forgetting the type and number in hand lets numeroExit load the same invoice again. If 125
    // were still remembered, typing 125 after clearing would be taken for the invoice already on
    // screen.
    numeroEnMano_ = 0;
    limpiar();
    memOrden->clear();
    pnlOrden->hide();
    editcliente->clear();
    editfac_fecha->setText(ObtenerFechaServidor());
    frameAnticipos->limpiar();
    frameAnticipos->ocultar();
    Frameprefacturas1->btncerrarClick();
    // A request waiting for its cause was about the invoice just cleared away.
    FrameSolicitudReImpresion1->hide();
    btnGrabar->setEnabled(true);
    btnDesglose->setEnabled(true);
    btnRecibo->setEnabled(true);
    // Stays off until tomarCliente receives a customer with advances available.
    btnAnticipo->setEnabled(false);
    escribirTotales({});
    editTdo_codigo->setFocus();
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    gs_pro_codigo.clear();
    editcopias->setText(estado.gs_copias);
    // Last, because it refills what the steps above empty: the default customer, the handed-over
    // type and, through the customer exit, possibly the advances button.
    ParametrosDefecto();
}

void TFProFacturas::btnGrabarClick()
{
    accion(accionesRegistradas().grabar);
}

void TFProFacturas::btnImprimirClick()
{
    accion(accionesRegistradas().imprimir);
}

void TFProFacturas::numeroExit()
{
    // The number is compared as text and the type without regard to case. With FT 125 in hand,
    // "ft" and "125" return early, while "0125" counts as a different number and runs the load
    // action.
    const QString numero = editfac_codigo->text().trimmed();
    // Leaving the number of the invoice already on screen (the save wrote it there, or it was
    // loaded) is not asking for an invoice: only another type or number is brought.
    if (numeroEnMano_ > 0 && numero == QString::number(numeroEnMano_) &&
        editTdo_codigo->text().trimmed().compare(tipoEnMano_, Qt::CaseInsensitive) == 0)
        return;
    // A blank number means a new invoice, which belongs to the current location even if the last
    // one loaded came from another. The load action still runs, so it has to cope with a blank
    // number.
    if (numero.isEmpty()) estado.gs_loc_codigo_factura = gs_loc_codigo;
    accion(accionesRegistradas().recuperar);
}

// ---- Header exits ----

void TFProFacturas::editTdo_codigoExit()
{
    // Emptied first so that a blank type leaves no handed-over type behind.
    gs_tdo_codigo_doc.clear();
    estado.gb_tdo_afecta_costo = true;
    const QString tdo = editTdo_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editdocumento->clear();
        return;
    }
    gs_tdo_codigo_doc = tdo;
    const TipoFactura t = LeerTipoFactura(Conexion(), tdo);
    editdocumento->setText(t.descripcion);
    estado.ls_tdo_afecta_cxc = SN(t.credito);
    estado.ls_tdo_afecta_existencia = t.afectaExistencia;
    estado.gb_tdo_ind_ncf = t.indNcf;
    // Consultation stops here with the description and the credit, stock and NCF flags loaded. The
    // type is not verified, so viewing does not depend on it being accepted for new invoices, and
    // gb_tdo_afecta_costo keeps the true set above.
    if (gb_modo_consulta) return;
    estado.gb_tdo_afecta_costo = t.afectaCosto;
    estado.ls_tdo_ind_ncf = SN(t.indNcf);
    try {
        VerificarTipoFactura(t);
    } catch (const Rechazo&) {
        editTdo_codigo->setFocus();
        throw;
    }
    btnDesglose->setEnabled(t.afectaPagares);
    btnRecibo->setEnabled(t.afectaPagares);
    // Walk-in names are typed on cash invoices only.
    editcliente->setReadOnly(t.credito);
    editcliente->setFocusPolicy(t.credito ? Qt::NoFocus : Qt::StrongFocus);
    // A condition entered before the type was changed has to fit the new type too. A proposed one
    // that does not fit is withdrawn silently; one the user chose is refused and gets the focus.
    if (!editcpa_codigo->text().trimmed().isEmpty()) {
        try {
            VerificarCondicionTipo(t.credito, estado.li_cpa_dias);
        } catch (const Rechazo&) {
            // The default cash condition on a credit type waits for the customer's.
            if (condicionPropuesta()) {
                quitarCondicion();
            } else {
                editcpa_codigo->setFocus();
                throw;
            }
        }
    }
    editfac_fecha->setReadOnly(!t.modificarFecha);
    // Blank for a type without NCF, so derivarTipoNcf has no document-type candidate to fall back
    // on.
    ncfTipoDocumento_ = t.indNcf ? t.ncf_codigo.trimmed() : QString();
    derivarTipoNcf();
    estado.gs_tdo_autorizar = t.autorizar;
    edittrs->setText(QString::number(ConsultarSiguienteNumero(tdo)));
    btnImprimir->setVisible(!gb_modo_consulta);
}

void TFProFacturas::editfac_fechaExit()
{
    try {
        VerificarFechaFactura(editfac_fecha->text());
    } catch (const Rechazo&) {
        editfac_fecha->setFocus();
        throw;
    }
}

ContextoCliente TFProFacturas::contextoCliente(const QString& clt_codigo) const
{
    ContextoCliente k;
    // A snapshot of the header for the customer check. clienteAnterior is the value from before
    // this exit, because editclt_codigoExit updates the state only after taking the snapshot.
    k.clt_codigo = clt_codigo.trimmed();
    k.fac_codigo = editfac_codigo->text().trimmed();
    k.tdo_codigo = editTdo_codigo->text().trimmed();
    k.tipoCredito = esCredito();
    k.locIndicador = estado.gb_fac_loc_indicador;
    k.clienteDefecto = estado.ls_clt_defecto;
    k.tipoEmpresa = gs_cia_tipo_empresa;
    k.clienteAnterior = estado.ls_clt_anterior;
    const OpcionesCliente op = opcionesCliente();
    k.incompletoTodoTipo = op.incompletoTodoTipo;
    k.facturasPendientes = op.facturasPendientes;
    // One row with an amount above zero in column 3 is enough: amounts of 0 and 1500 give true,
    // while a grid of zeros gives false.
    for (int r = 0; r < sgAnticipo->rowCount(); ++r)
        if (num::leer(sgAnticipo->cells(3, r)) > 0) k.hayAnticiposAplicados = true;
    return k;
}

ClienteFactura TFProFacturas::verificarClienteDocumento(const QString& clt_codigo) const
{
    ClienteFactura cf;
    // Runs the same check as the customer exit without touching the header. A refusal leaves as an
    // exception, so the caller gets a result only for an accepted customer.
    VerificarClienteFactura(Conexion(), contextoCliente(clt_codigo), cf);
    return cf;
}

void TFProFacturas::tomarCliente(const ClienteFactura& cf, bool comprador)
{
    const OpcionesCliente op = opcionesCliente();
    // Everything taken from the previous customer is reset before the new row is looked at. An
    // empty row therefore leaves no ITBIS flag, no discount and offers allowed. With `comprador`
    // false the buyer's name, personal data and commission stay as they are, while the fiscal data
    // and discount still change.
    ncfCliente_.clear();
    ncfTipoCliente_.clear();
    rncCliente_.clear();
    estado.gs_clt_paga_itbis = "N";
    if (comprador) estado.gr_clt_comision = 0;
    editclt_rnc->clear();
    estado.ls_cgr_relacionado.clear();
    estado.lr_clt_descuento = 0;
    estado.gb_clt_aplica_oferta = true;
    if (cf.fila.isEmpty()) return;
    const db::Row& r = cf.fila;
    if (op.descuentoYRelacionado) estado.ls_cgr_relacionado = cf.relacionado;
    estado.gb_clt_aplica_oferta = r.str("clt_aplica_oferta").trimmed() == "S";
    estado.gs_clt_paga_itbis = r.str("clt_paga_itbis").trimmed();
    if (comprador) {
        editcliente->setText(cf.nombre);
        DatosComprador(estado, r);
        estado.gs_pro_codigo = gs_pro_codigo = r.str("pro_codigo").trimmed();
        estado.gs_sec_codigo = r.str("sec_codigo").trimmed();
        estado.gr_clt_comision = r.dbl("clt_comision");
    }
    editclt_rnc->setText(r.str("clt_rnc"));
    if (op.descuentoYRelacionado) estado.lr_clt_descuento = r.dbl("clt_descuento");
    // The NCF candidates and the RNC must be stored before derivarTipoNcf, which reads them to
    // choose the type and to decide on the consumer warning.
    ncfCliente_ = cf.ncfCliente.trimmed();
    ncfTipoCliente_ = cf.ncfTipoCliente.trimmed();
    rncCliente_ = r.str("clt_rnc").trimmed();
    derivarTipoNcf();
    btnAnticipo->setEnabled(cf.anticiposDisponibles);
}

void TFProFacturas::editclt_codigoExit()
{
    const ContextoCliente k = contextoCliente(editclt_codigo->text());
    // Applied advances belong to the customer they were taken from. With advances of customer 10
    // applied, typing 20 is refused before any state changes, while leaving the field on 10
    // passes.
    if (k.hayAnticiposAplicados && k.clt_codigo != k.clienteAnterior.trimmed()) {
        editclt_codigo->setFocus();
        throw Rechazo(kAnticipoOtroCliente);
    }

    gs_clt_codigo = k.clt_codigo;
    ClienteFactura cf;
    if (!k.clt_codigo.isEmpty()) {
        // Recorded before the check, so a refused customer also becomes the previous one. The
        // check itself still sees the older value through `k`.
        estado.ls_clt_anterior = k.clt_codigo;
        try {
            VerificarClienteFactura(Conexion(), k, cf);
        } catch (const Rechazo&) {
            // A refused customer leaves no flag behind; its name shows what was refused.
            tomarCliente({}, true);
            editcliente->setText(cf.nombre);
            if (opcionesCliente().descuentoYRelacionado) estado.ls_cgr_relacionado = cf.relacionado;
            editclt_codigo->setFocus();
            throw;
        }
    }
    // For a blank code `cf` is empty: the customer's figures are reset, but the name in
    // editcliente stays, since tomarCliente writes it only from a row.
    tomarCliente(cf, true);
    if (!cf.fila.isEmpty()) {
        const db::Row& r = cf.fila;
        if (opcionesCliente().vendedorDelCliente && editven_codigo->text().trimmed().isEmpty()) {
            editven_codigo->setText(r.str("ven_codigo").trimmed());
            editven_codigoExit();
        }
        // The customer's condition replaces a blank or proposed one, never one the user chose. If
        // "01" was proposed and the customer has "30", "30" goes in and becomes the proposal, so
        // the next customer can replace it in turn.
        if (editcpa_codigo->text().trimmed().isEmpty() || condicionPropuesta()) {
            if (!r.str("cpa_codigo").trimmed().isEmpty()) proponerCondicion(r.str("cpa_codigo"));
        }
        if (FMenuPrincipal && HayNotasCliente(k.clt_codigo)) FMenuPrincipal->JvDesktopAlert1->Execute();
    }
    // The buyer of a cash invoice in hand is the one stored with it.
    if (!k.fac_codigo.isEmpty() && !esCredito()) {
        // This has to follow tomarCliente, so that the stored buyer overwrites the customer's name
        // and data. When no row is found, the customer's own data stays.
        db::Query q(Conexion());
        q.sql("select * from facturas_clientes_contado")
            .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
            .sql("   and fac_codigo = :fac")
            .bind("cia", gs_cia_codigo)
            .bind("loc", gs_loc_codigo)
            .bind("tdo", k.tdo_codigo)
            .bind("fac", k.fac_codigo.toLongLong())
            .open();
        if (!q.isEmpty()) {
            const db::Row r = q.rows().first();
            editcliente->setText(r.str("clt_nombres"));
            DatosComprador(estado, r);
        }
    }
}

void TFProFacturas::editven_codigoExit()
{
    const QString ven = editven_codigo->text().trimmed();
    editvendedor->clear();
    if (ven.isEmpty()) return;
    editvendedor->setText(BuscarVendedor(ven));
    // An unknown seller is not an exception: the name stays blank and the focus returns, so the
    // customer exit and the defaults that call this carry on.
    if (editvendedor->text().isEmpty()) editven_codigo->setFocus();
}

void TFProFacturas::editcpa_codigoExit()
{
    const QString cpa = editcpa_codigo->text().trimmed();
    if (cpa.isEmpty()) {
        editcondicionpago->clear();
        estado.li_cpa_dias = 0;
        return;
    }
    db::Row r;
    try {
        r = LeerCondicionPago(Conexion(), cpa);
    } catch (const Rechazo&) {
        editcpa_codigo->setFocus();
        throw;
    }
    editcondicionpago->setText(r.str("cpa_descripcion"));
    // The days must be set before the type exit below, which checks them against the type.
    estado.li_cpa_dias = r.toInt("cpa_dias");
    const QString tipo = r.has("tdo_codigo") ? r.str("tdo_codigo").trimmed() : QString();
    // A condition may bring its own document type, but only while the invoice has no number, since
    // the type is part of what identifies a numbered one. The type exit does not call back into
    // this one, so the two cannot loop.
    if (!tipo.isEmpty() && editfac_codigo->text().trimmed().isEmpty()) {
        editTdo_codigo->setText(tipo);
        editTdo_codigoExit();
    }
    if (!editTdo_codigo->text().trimmed().isEmpty()) {
        // Told, not stopped: the rest of the header goes on.
        try {
            VerificarCondicionTipo(esCredito(), estado.li_cpa_dias);
        } catch (const Rechazo& e) {
            if (condicionPropuesta()) {
                quitarCondicion();
            } else {
                ui::advertir(e.text());
                editcpa_codigo->setFocus();
            }
        }
    }
}

void TFProFacturas::proponerCondicion(const QString& cpa_codigo)
{
    // Remembered before the exit runs, because the exit asks condicionPropuesta. That makes a
    // default that does not fit the type disappear quietly instead of raising a warning and taking
    // the focus.
    cpaPropuesto_ = cpa_codigo.trimmed();
    editcpa_codigo->setText(cpaPropuesto_);
    editcpa_codigoExit();
}

bool TFProFacturas::condicionPropuesta() const
{
    const QString cpa = editcpa_codigo->text().trimmed();
    // There is no separate flag: the condition counts as proposed while the edit still holds the
    // proposed code. Typing another code ends that, and typing the same code again restores it.
    return !cpa.isEmpty() && cpa == cpaPropuesto_;
}

void TFProFacturas::quitarCondicion()
{
    // The edit is emptied without running its exit, so the description and the days are reset here
    // as well.
    cpaPropuesto_.clear();
    editcpa_codigo->clear();
    editcondicionpago->clear();
    estado.li_cpa_dias = 0;
}

void TFProFacturas::editcaj_codigoExit()
{
    // Emptied before the check, so a refused or blank desk leaves no shift from the previous one.
    estado.gs_ccd_turno.clear();
    const QString caj = editcaj_codigo->text().trimmed();
    if (caj.isEmpty()) return;
    try {
        estado.gs_ccd_turno = VerificarCaja(Conexion(), caj, editfac_codigo->text().trimmed().isEmpty());
    } catch (const Rechazo&) {
        // setFocus ignores the focus policy, so without this test the cursor would land in a desk
        // field the user cannot change.
        if (editcaj_codigo->focusPolicy() != Qt::NoFocus) editcaj_codigo->setFocus();
        throw;
    }
}

void TFProFacturas::editmon_codigoExit()
{
    // When no rate could be set, the conversion label is left as it was.
    if (!pantallafactura::PonerTasaMoneda(Conexion(), editmon_codigo, editmon_tasa,
                                          editfac_fecha->text()))
        return;
    editmon_tasaExit();
}

void TFProFacturas::editmon_tasaExit()
{
    pantallafactura::MostrarConversion(lblConversion, editmon_codigo, editmon_tasa,
                                       totalNumero(tNeto));
}

// While the invoice has no NCF drawn, its NCF type is the one chosen on it, else the
// customer's own, else the customer type's, else the document type's (where the location issues
// NCF). A consumer receipt left on an invoice now made to a credit-fiscal customer would be the
// wrong fiscal document. Once a number is drawn the type stays with it.
void TFProFacturas::derivarTipoNcf()
{
    if (!editncf_secuencia->text().trimmed().isEmpty()) return;
    const QString tipo = ElegirTipoNcf(
        {ncfElegido_, ncfCliente_, ncfTipoCliente_, gb_loc_ind_ncf ? ncfTipoDocumento_ : QString()});
    // With no candidate the type already on screen stays. The warning is still evaluated, because
    // the customer's RNC may have changed.
    if (!tipo.isEmpty()) ponerTipoNcf(tipo);
    avisarConsumidorFinal();
}

void TFProFacturas::ponerTipoNcf(const QString& ncf_codigo)
{
    // setText signals the change at once, so the flag must be up before it; code reacting to the
    // change can then tell this write from the user's. The rollback restores the earlier value
    // even if something throws.
    const QScopedValueRollback<bool> propio(tipoNcfPropio_, true);
    editncf_codigo->setText(ncf_codigo);
}

// Told once per customer and type, and the invoice goes on: a firm may buy as a consumer.
void TFProFacturas::avisarConsumidorFinal()
{
    const QString tipo = editncf_codigo->text().trimmed();
    // Once the case no longer applies the memory is emptied, so returning to it warns again.
    if (rncCliente_.isEmpty() || !EsTipoConsumidorFinal(tipo) ||
        !editncf_secuencia->text().trimmed().isEmpty()) {
        ncfAvisado_.clear();
        return;
    }
    const QString avisado = editclt_codigo->text().trimmed() + "|" + tipo;
    if (ncfAvisado_ == avisado) return;
    // Stored before the message is shown, so an exit that runs while the message is up does not
    // show it a second time.
    ncfAvisado_ = avisado;
    ui::advertir(kRncConConsumidorFinal);
}

void TFProFacturas::editncf_codigoExit()
{
    try {
        // The assignment happens only when the type is accepted; on a refusal the previous
        // credit-fiscal value remains.
        estado.ls_ncf_credito_fiscal = VerificarTipoNcf(Conexion(), editncf_codigo->text());
    } catch (const Rechazo&) {
        editncf_codigo->setFocus();
        throw;
    }
    avisarConsumidorFinal();
}

void TFProFacturas::btnDatosClienteClick()
{
    // A new dialog each time: the data of one buyer never stays behind in it.
    TFDatosCliente d(this, tituloDatosCliente());
    // Cancelling leaves the header and the stored buyer data untouched.
    if (d.exec() != QDialog::Accepted) return;
    editcliente->setText(d.editclt_nombres->text());
    estado.gs_clt_telefono = d.editclt_telefono->text();
    estado.gs_clt_direccion = d.editclt_direccion->text();
    estado.gs_clt_descripcion = d.editclt_descripcion->text();
    estado.gs_clt_cedula = d.editclt_cedula->text();
    estado.gs_clt_apodo = d.editclt_apodo->text();
    // The identity number also goes into the RNC field of the header. rncCliente_ is not changed,
    // so the consumer warning keeps following the customer's own record.
    editclt_rnc->setText(d.editclt_cedula->text());
}

void TFProFacturas::btnDesgloseClick()
{
    // Checked first: a refusal leaves before the handed-over document is forgotten.
    verificarDesglose();
    // With the number at 0, FormActivate does not load the handed-over document again when the
    // window regains activation.
    gi_numero_doc = 0;
    gs_tdo_codigo_doc.clear();
    accion(accionesRegistradas().desglose);
}

void TFProFacturas::verificarDesglose()
{
    if (editfac_fecha->text().trimmed().isEmpty()) {
        editfac_fecha->setFocus();
        throw Rechazo("Debe especificar una fecha.!");
    }
    if (editcpa_codigo->text().trimmed().isEmpty()) {
        editcpa_codigo->setFocus();
        throw Rechazo("Debe especificar una condición de pago.!");
    }
    // Written as "not greater than zero" so that zero, negative amounts and a NaN, which fails
    // every comparison, are all refused.
    if (!(totalNumero(tNeto) > 0)) throw Rechazo("No existe ningun monto a ser desglosado.!");
}
