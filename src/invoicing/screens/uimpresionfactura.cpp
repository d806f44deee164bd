/*
 * Prints what the invoice screen shows: the invoice, the receipt of its initial payment, a
 * plain-text receipt and its promissory documents. Each print takes the type and number from the
 * screen, reads the stored document under the session's company and location, and adds the texts
 * that only the screen has. Reports reach the user through the function held by
 * PresentacionFactura, while fiscal and text receipts go to the printer by their own calls. The
 * invoice print runs in a fixed order: save, authorise, post, clear a reprint, make delivery
 * notes, choose the output, print, mark.
 */
#include "invoicing/screens/uimpresionfactura.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "core/screens/uformas.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "customers/reports/reportessolicitudes.h"
#include "fiscal/despacho.h"
#include "fiscal/facturaimpresion.h"
#include "fiscal/impresorafiscal.h"
#include "invoicing/impresionfactura.h"
#include "invoicing/pagares.h"
#include "invoicing/recibotexto.h"
#include "invoicing/reports/reportesfactura.h"
#include "invoicing/screens/uprofacturas.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

namespace {

// The notarial note's designed letter height, in inches (279.4 mm).
constexpr double kAltoPagareCarta = 11.0;

// True as soon as one detail row carries "S" in the given column. ImprimirFacturaPantalla uses it
// to reduce the grid to one yes or no per authorisation rule.
bool filaMarcada(TFProFacturas& f, int col)
{
    // Starting at fixedRows keeps the heading rows out of the test, and a grid without detail rows
    // gives false.
    for (int r = f.sgDetalle->fixedRows(); r < f.sgDetalle->rowCount(); ++r)
        if (f.sgDetalle->cells(col, r).trimmed() == "S") return true;
    return false;
}

// The delivery-note print screen with the invoice handed over, where notes are made at
// invoicing.
void abrirConduces(const QString& tdo, qint64 fac)
{
    if (!gb_sf_conduce) return;
    // The form is opened by name and takes no arguments, so the document travels in these two
    // globals and they must be set before the call.
    gs_tdo_codigo_doc = tdo;
    gi_numero_doc = fac;
    AbrirFormularioMDI("TFproImprimirConduces");
}

// "Can IF": the receipt left open on the fiscal printer is cancelled, and nothing else is sent.
// The invoice on screen is not read: whatever was recorded for it, a receipt half printed must
// be closed before anything else can go to the printer.
void cancelarComprobante(TFProFacturas& f)
{
    // Without a fiscal printer on the form the action ends quietly.
    ui::guarded([&f] {
        if (f.impresoraFiscal()) f.impresoraFiscal()->CancelarIF(Conexion(), f.editTdo_codigo->text().trimmed());
    });
}

}  // namespace

PresentarReporteFactura& PresentacionFactura()
{
    // Built on the first call and kept for the whole run. The caller gets a reference, so
    // assigning to it changes how all later reports of this screen are presented.
    static PresentarReporteFactura p = [](report::Report& r, bool vistaPrevia, QWidget* padre) {
        if (vistaPrevia)
            r.print(padre);
        else
            r.printToPrinter(padre);
    };
    return p;
}

void ImprimirFacturaPantalla(TFProFacturas& f)
{
    ui::guarded([&f] {
        // A number of zero or less means the invoice was never saved, so it is saved first. The
        // number is read again afterwards, and if the box is still empty the check below refuses
        // the print.
        if (ConvertirTextoANumero(f.editfac_codigo->text()) <= 0) f.btnGrabarClick();
        const QString tdo = f.editTdo_codigo->text().trimmed();
        if (tdo.isEmpty()) throw Rechazo(kImpresionSinTipo);
        if (f.editfac_codigo->text().trimmed().isEmpty()) throw Rechazo(kImpresionSinNumero);
        const qint64 fac = static_cast<qint64>(ConvertirTextoANumero(f.editfac_codigo->text()));
        db::Connection& c = Conexion();
        // One row per line to print is passed on to the report, while the first row serves here as
        // the header for all decisions. An empty list means there is no such invoice.
        const QList<db::Row> filas = LeerFacturaReporte(c, gs_cia_codigo, gs_loc_codigo, tdo, fac);
        if (filas.isEmpty()) throw Rechazo(kImpresionNoEncontrada);
        const db::Row h = filas.first();
        const db::Row plan = LeerPlanFactura(c, gs_cia_codigo, gs_loc_codigo, tdo, fac);

        ChequeoAutorizacion chk;
        chk.fac_estado = h.str("fac_estado");
        chk.backorder = gb_ind_backorder;
        // These two flags come from the grid on screen, not from the row just read. One marked
        // line is enough to set them for the whole invoice.
        chk.sinExistencia = filaMarcada(f, TFProFacturas::cSinExistencia);
        chk.precioNoAutorizado = filaMarcada(f, TFProFacturas::cDebajoMinimo);
        chk.clienteRelacionado = f.estado.ls_cgr_relacionado.trimmed() == "S";
        chk.autorizarInicialFuturista = gb_autorizar_inicial_futurista;
        // An invoice without a financing plan leaves both amounts at the defaults of
        // ChequeoAutorizacion.
        if (!plan.isEmpty()) {
            chk.completivo = plan.dbl("fac_completivo_inicial");
            chk.inicialNoPagado = plan.dbl("fac_inicial_no_pagado");
        }
        // An empty text means the print may go on; any other text is the reason shown to the user.
        // This has to come before posting, so that a refused invoice is not posted.
        const QString rechazo = RechazoAutorizacionImpresion(chk);
        if (!rechazo.isEmpty()) throw Rechazo(rechazo);

        // Both conditions must hold: the type posts on print and the invoice is still in state
        // "P". The header row is not read again, so h keeps the state from before the posting.
        // Saving is then disabled, as the document on screen is now posted.
        if (h.str("tdo_autorizar_imprimir").trimmed() == "S" && h.str("fac_estado").trimmed() == "P") {
            PostearAlImprimir(c, tdo, fac);
            f.btnGrabar->setEnabled(false);
        }

        // An invoice printed before goes out again only against an authorised request; without
        // one the form's request panel waits for a cause and nothing prints.
        TFrameSolicitudReImpresion& solicitud = *f.FrameSolicitudReImpresion1;
        // Taken from the row read before anything is printed, so marking the invoice later in this
        // same run does not turn a first print into a reprint.
        const bool reimpresion = h.str("fac_ind_impresa").trimmed() == "S";
        if (reimpresion) {
            // The request panel receives display texts: a customer as "(code) name" and an amount
            // of 1234.5 as "1,234.50", whatever the workstation's locale.
            solicitud.Preparar(h.str("tdo_codigo").trimmed(), h.str("tdo_descripcion").trimmed(), fac,
                               h.date("fac_fecha").toString("dd/MM/yyyy"),
                               "(" + h.str("clt_codigo").trimmed() + ") " + h.str("clt_nombres").trimmed(),
                               QLocale(QLocale::English).toString(h.dbl("fac_neto"), 'f', 2));
            if (!solicitud.PermiteReImpresion()) return;
        }
        // Spends the reprint authorisation. It is called only after an output went through, so a
        // failed print leaves the authorisation available, and on a first print it does nothing.
        auto usada = [&] {
            if (reimpresion) solicitud.UpdateAutorizacionReImpresion();
        };

        // Delivery notes are made before the invoice goes out. If they are refused the user sees
        // the cause first, then the second refusal stops the invoice from printing.
        if (gb_sf_conduce) {
            try {
                GenerarConduceAlImprimir(c, tdo, fac, gs_usr_codigo, QDateTime::currentDateTime(),
                                         f.opcionesConduce());
            } catch (const Rechazo& e) {
                ui::advertir(e.text());
                throw Rechazo(kConduceNoImprime);
            }
        }

        const TFProFacturas::OpcionesImpresion op = f.opcionesImpresion();
        const bool credito = h.str("tdo_afecta_cxc").trimmed() == "S";
        DatosSalida ds;
        ds.tdo_afecta_cxc = h.str("tdo_afecta_cxc");
        ds.tdo_formato_impresion = h.str("tdo_formato_impresion");
        // When the point of sale prints only text, the type's own format is passed as empty, so
        // ElegirSalidaFactura decides without it.
        ds.tdo_formato = op.puntoVentaSoloTexto ? QString() : h.str("tdo_formato");
        ds.tdo_modelo_impresion = h.str("tdo_modelo_impresion");
        ds.vistaPrevia = f.chkVistaPrevia->isChecked();
        ds.fiscalConVistaPrevia = op.fiscalConVistaPrevia;
        ds.altoTodosLosModelos = op.altoTodosLosModelos;
        ds.copias = f.editcopias->text();
        ds.fiscal = f.estado.gb_impresora_fiscal_abierta;
        ds.loc_tipo_impresion = gs_loc_tipo_impresion;
        ds.impresora_fiscal = gs_impresora_fiscal;
        ds.fac_neto = h.dbl("fac_neto");
        // The choice is made from plain values only. It returns the output, how many times to send
        // a text receipt and the paper height for the reports, and the branches below just carry
        // it out.
        const EleccionSalida sal = ElegirSalidaFactura(ds);

        if (sal.salida == SalidaFactura::Fiscal || sal.salida == SalidaFactura::TextoRecibo) {
            // Receipts are built from FacturaImpresion instead of the report rows, so the invoice
            // is read a second time, after any posting done above.
            const std::optional<FacturaImpresion> fi =
                LeerFacturaImpresion(c, gs_cia_codigo, gs_loc_codigo, tdo, fac);
            if (!fi) throw Rechazo(kImpresionNoEncontrada);
            // The order matters: values derived from the invoice first, then the texts on screen
            // over them, and last whatever the form itself completes.
            VentanaFactura v = VentanaDeFactura(*fi);
            v.cliente = f.editcliente->text();
            v.copias = f.editcopias->text();
            v.vendedor = f.editvendedor->text();
            v.comentarios = f.varianteFiscal().comentariosTexto;
            f.completarVentanaImpresion(v);
            const ContextoImpresion ctx = ContextoDeSesion();
            if (sal.salida == SalidaFactura::Fiscal) {
                // Only a receipt that the printer object reports as printed spends the
                // authorisation. This branch ends without opening the delivery notes or calling
                // facturaImpresa.
                if (f.impresoraFiscal() &&
                    f.impresoraFiscal()->ImprimirFactura(c, *fi, v, ctx, f.varianteFiscal()).impresa)
                    usada();
                return;
            }
            // The receipt port is the workstation's, whether or not the location prints fiscally.
            ImpresoraFiscal local(f.formaImpresion());
            // The form's printer object is preferred. The local one stands in when there is none,
            // and it must be declared first because the reference may point to it.
            ImpresoraFiscal& imp = f.impresoraFiscal() ? *f.impresoraFiscal() : local;
            const bool interes = f.varianteFiscal().interes;
            // A copy that could not be printed ends the copies: its message was shown once.
            bool alguna = false;
            // With three copies asked for and a failure on the second, the loop stops after one.
            // That one is enough for the invoice to be marked and for the follow-up steps to run.
            for (int i = 0; i < sal.veces; ++i) {
                if (!imp.ImprimirTextoRecibo(c, *fi, v, ctx, interes)) break;
                alguna = true;
            }
            if (alguna) {
                if (op.marcarSiempre) MarcarFacturaImpresa(c, gs_cia_codigo, gs_loc_codigo, tdo, fac);
                usada();
                abrirConduces(tdo, fac);
                f.facturaImpresa(tdo, fac, credito);
            }
            return;
        }
        // A fiscal output with nothing to print is not an error: the user is told only where the
        // form's options ask for it.
        if (sal.salida == SalidaFactura::FiscalNada) {
            if (op.avisarFiscalSinMonto) ui::advertir(kFiscalSinMonto);
            return;
        }
        if (sal.salida == SalidaFactura::Ninguna) {
            ui::advertir(kSinModeloImpresion);
            return;
        }
        if (sal.salida == SalidaFactura::FiscalNoDisponible) {
            ui::advertir(kFiscalNoDisponible);
            return;
        }

        // From here on the output is a report. These texts complete the rows with what comes from
        // the screen, the session and other lookups.
        TextosFactura t;
        t.cliente = f.editcliente->text();
        t.vendedor = f.editvendedor->text();
        t.moneda = f.editmon_codigo->text();
        // Both the document type and the location must work with fiscal numbers. Otherwise the
        // description is not looked up and stays as it was.
        t.conNcf = h.str("tdo_ind_ncf").trimmed() == "S" && gb_loc_ind_ncf;
        if (t.conNcf) BuscarComprobanteFiscal(h.str("ncf_codigo"), true, t.ncfDescripcion);
        // The tax number typed on the invoice wins; the customer's identity number is used only
        // when that box is blank.
        t.rncCliente = !f.editclt_rnc->text().trimmed().isEmpty() ? f.editclt_rnc->text().trimmed()
                                                                  : f.estado.gs_clt_cedula.trimmed();
        t.usuario = ObtenerNombreUsuario(h.str("usr_codigo_add"));
        // A blank label must not overwrite the default one that TextosFactura brings.
        if (!f.estado.gs_label_cantidad.trimmed().isEmpty()) t.labelCantidad = f.estado.gs_label_cantidad;
        t.agruparLinea = f.estado.gs_agrupar_ft_linea.trimmed() == "S";
        t.desglozarUnm = f.estado.gs_desglozar_unm.trimmed() == "S";
        t.locIndicador = gb_loc_indicador;
        t.reimpresion = reimpresion;
        t.plan = plan;
        t.interes = op.interes;
        t.clienteMaestro = op.clienteMaestro;
        t.firmaRevisado = op.firmaRevisado;
        if (op.placa) {
            // A throwaway window record, filled only because the form delivers these two values
            // through completarVentanaImpresion.
            VentanaFactura v;
            f.completarVentanaImpresion(v);
            t.conPlaca = true;
            t.placa = v.placa;
            t.medio = v.medio;
        }
        t.rolloClienteMaestro = op.rolloClienteMaestro;
        t.logoSiempre0004 = op.logoSiempre0004;
        t.identidadRncCed = op.identidadRncCed;
        // Only the two statement layouts show the customer's aged balance, so the other outputs
        // skip this query.
        if (sal.salida == SalidaFactura::Estado0001 || sal.salida == SalidaFactura::Estado0004)
            t.balance = LeerBalanceAntiguedad(c, gs_cia_codigo, gs_loc_codigo, tdo, fac, h.str("clt_codigo"),
                                              h.date("fac_fecha"), h.str("fac_estado"), h.dbl("fac_bruto"));
        // Type and number are copied in, so the function can be handed to the report and to the
        // after-print callback without depending on local variables.
        auto marcar = [&c, tdo, fac] { MarcarFacturaImpresa(c, gs_cia_codigo, gs_loc_codigo, tdo, fac); };
        auto r = CrearReporteFactura(sal.salida, filas, t, sal.altoPapel, marcar);
        // With no report built, nothing is shown or marked and the authorisation stays unspent.
        if (!r) return;
        const bool cerrarVista = op.cerrarVista && sal.salida == SalidaFactura::Pagina1;
        // Written to a PDF file, the invoice has left the screen as surely as on paper.
        const bool marcarPdf = op.marcarEnPdf && sal.salida == SalidaFactura::Pagina1;
        if (op.marcarSiempre || cerrarVista || marcarPdf) {
            const report::Report* rp = r.get();
            // The callback has to be in place before the report is presented. It holds a plain
            // pointer because r keeps the ownership of the report.
            r->onAfterPrint([marcar, marcarSiempre = op.marcarSiempre, cerrarVista, marcarPdf,
                             rp](report::Device d) {
                // A PDF marks the invoice only under marcarPdf and then leaves at the next line.
                // Paper marks it under marcarSiempre and may close the preview. With marcarSiempre
                // alone, saving a PDF therefore marks nothing here.
                if (d == report::Device::Pdf && marcarPdf) marcar();
                if (d != report::Device::Printer) return;
                if (marcarSiempre) marcar();
                if (cerrarVista) report::Preview::closeFor(*rp);
            });
        }
        const bool estado =
            sal.salida == SalidaFactura::Estado0001 || sal.salida == SalidaFactura::Estado0004;
        // Statements are previewed whatever the type says; other layouts follow the type's preview
        // setting.
        const bool preview = h.str("tdo_vista_previa").trimmed() == "S" || estado;
        // The presenter returns no result, so the authorisation counts as spent once this call
        // comes back without an exception.
        PresentacionFactura()(*r, preview, &f);
        usada();
        // The statement layouts end the print here.
        if (estado) return;
        abrirConduces(tdo, fac);
        f.facturaImpresa(tdo, fac, credito);
    });
}

void ImprimirReciboPantalla(TFProFacturas& f)
{
    // The receipt depends on the financing plan: no rows means there is none, and the print is
    // refused. Nothing is posted or marked on this path.
    ui::guarded([&f] {
        TextosRecibo t;
        t.usuario = ObtenerNombreUsuario(gs_usr_codigo);
        const qint64 fac = static_cast<qint64>(ConvertirTextoANumero(f.editfac_codigo->text()));
        const QList<db::Row> filas =
            LeerReciboFactura(Conexion(), gs_cia_codigo, gs_loc_codigo, f.editTdo_codigo->text(), fac);
        if (filas.isEmpty()) throw Rechazo(kReciboSinPlan);
        const db::Row par = AbrirParametrosModulo("FAC");
        // Without parameters for the module, the full receipt is used.
        t.simple = !par.isEmpty() && par.str("par_formato_factura_cr").trimmed() == "P";
        t.fechaFactura = f.editfac_fecha->text();
        db::Query tdo(Conexion(), "select tdo_ind_encabezados from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo");
        tdo.bind("cia", gs_cia_codigo).bind("tdo", f.editTdo_codigo->text().trimmed()).open();
        // Headings are the default: a type not found or with an empty setting prints them, and
        // only an explicit "N" leaves them out.
        t.encabezados = tdo.isEmpty() || tdo.rows().first().str("tdo_ind_encabezados").trimmed() != "N";
        t.locIndicador = gb_loc_indicador;
        PresentacionFactura()(*CrearReciboPago(filas, t), true, &f);
    });
}

void ImprimirTextoPantalla(TFProFacturas& f)
{
    ui::guarded([&f] {
        const qint64 fac = static_cast<qint64>(ConvertirTextoANumero(f.editfac_codigo->text()));
        // The invoice comes from the database, so edits on screen that were not saved do not reach
        // the receipt.
        const std::optional<FacturaImpresion> fi = LeerFacturaImpresion(
            Conexion(), gs_cia_codigo, gs_loc_codigo, f.editTdo_codigo->text().trimmed(), fac);
        if (!fi) throw Rechazo(kImpresionNoEncontrada);
        const QString nombre = BuscarCliente(fi->clt_codigo);
        // The receipt port is the workstation's, whether or not the location prints fiscally.
        const ImpresoraFiscal local(f.formaImpresion());
        const ImpresoraFiscal& imp = f.impresoraFiscal() ? *f.impresoraFiscal() : local;
        VentanaFactura v;
        // Filled here for a single value, the location heading printed on the receipt.
        f.completarVentanaImpresion(v);
        // The text is sent directly to the point-of-sale port in the printer's configuration, with
        // no preview and no marking of the invoice.
        EnviarReciboTextoPlano(
            ReciboTextoPlano(*fi, nombre, gb_loc_ind_ncf, QTime::currentTime(), v.encabezadoLocalidad),
            imp.configuracion().puerto_pvta);
    });
}

void ImprimirPagarePantalla(TFProFacturas& f, const QString& documento)
{
    // Errors are thrown to the caller, as this function has no guard of its own. A named document
    // is never notarial: with documento filled, both flags below are false whatever the options
    // say. The letter option alone is enough to make the note notarial.
    const TFProFacturas::OpcionesImpresion op = f.opcionesImpresion();
    const bool carta = documento.isEmpty() && op.pagareNotarialCarta;
    const bool notarial = documento.isEmpty() && (carta || op.pagareNotarial);
    if (!notarial) {
        // An earlier print may have left its document in these globals, so they are emptied before
        // the ordinary documents are filled. The notarial path leaves them untouched.
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
    }
    const qint64 fac = static_cast<qint64>(ConvertirTextoANumero(f.editfac_codigo->text()));
    // Both generators write a file and return its path. The file is then read back whole to build
    // the report.
    const QString ruta =
        notarial ? GenerarPagareNotarial(Conexion(), f.editTdo_codigo->text().trimmed(), fac, QString(), gs_ruta)
                 : ImprimirPagare(Conexion(), f.editTdo_codigo->text(), fac, documento, gs_ruta);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) throw Rechazo("No se pudo leer el documento " + ruta);
    // Kept only once the document is written: a failed fill leaves the last one.
    f.estado.gs_archivo_pagare = ruta;
    std::unique_ptr<report::Report> r = ReporteDocumentoRtf(
        QFileInfo(ruta).completeBaseName(), archivo.readAll(), carta ? kAltoPagareCarta : f.estado.gi_alto_pagare);
    // Has to be set before the report is presented, on the next line.
    MaximizarVistaPrevia(*r);
    PresentacionFactura()(*r, true, &f);
}

// The document actions are wrapped in a guard here because ImprimirPagarePantalla has none. The
// others guard themselves and are assigned directly.
void ConectarImpresionFactura(AccionesFactura& a)
{
    a.pagare = [](TFProFacturas& f) { ui::guarded([&f] { ImprimirPagarePantalla(f, QString()); }); };
    a.ventaCondicional = [](TFProFacturas& f) {
        ui::guarded([&f] { ImprimirPagarePantalla(f, kDocumentoVentaCondicional); });
    };
    a.imprimirTexto = ImprimirTextoPantalla;
    a.imprimir = ImprimirFacturaPantalla;
    a.recibo = ImprimirReciboPantalla;
    a.cancelarComprobante = cancelarComprobante;
}
