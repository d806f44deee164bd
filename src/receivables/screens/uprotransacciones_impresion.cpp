// The receipt form's "Imprimir": a pending receipt is posted first; then the detailed receipt,
// the summary receipt (advances, other income) or the 40-column ticket; reprints need an
// authorised request.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>

#include "core/simbolomoneda.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/context/puertopvta.h"
#include "core/textos.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/devices/port.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "receivables/consultascxc.h"
#include "receivables/impresionrecibo.h"
#include "receivables/screens/uprotransacciones.h"

namespace {

// Turns a stored receipt into paper and records that it was printed. btnImprimirClick reads the
// receipt's rows, applies the authorisation and reprint rules, posts the receipt if it is pending,
// and only then computes the balances, so they already reflect the payment. It then sends either a
// ticket to a port or the report laid out by CrearReporteRecibo, which takes everything outside
// the rows from PieRecibo. The printed mark is written after the output, and it is what makes the
// next run count as a reprint. The query here supplies the instalment count for both outputs, and
// an empty text when the invoice has no row or no count.
QString instalmentosFactura(const QString& tdo, qint64 fac)
{
    db::Query q(Conexion());
    q.sql("select fac_cuotas from facturas_desglose where cia_codigo = :cia and loc_codigo = :loc")
        .sql("   and tdo_codigo = :tdo and fac_codigo = :fac")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo)
        .bind("fac", fac)
        .open();
    return q.isEmpty() || q.isNull("fac_cuotas") ? QString() : QString::number(q.toInt("fac_cuotas"));
}

}  // namespace

// Only lays out bands and attaches data; the one outside call is the balanceDocumento callback,
// made while the report runs. Receipt-wide values come from the first row, because each row
// repeats the header beside its own document line. The value lambdas hold a raw pointer to the
// report, which stays valid because they belong to that report and returning the unique_ptr does
// not move the object.
std::unique_ptr<report::Report> CrearReporteRecibo(const QList<db::Row>& filas, bool resumen,
                                                   const PieRecibo& pie)
{
    auto r = std::make_unique<report::Report>(resumen ? "ppReport2" : "ppReport1");
    // With no rows an empty record stands in, so the header reads have something to work on.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().letter().setMargins(6.35);
    // Half a page is exactly half the letter height: 279.4 / 2 = 139.7.
    r->page().paperHeight = pie.mediaPagina ? 139.7 : 279.4;
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();
    const QString moneda = h.str("mon_codigo").trimmed();

    auto& cab = r->pageHeader().setHeight(resumen ? 62 : 66);
    double y = 0;
    if (h.flag("tdo_imprimir_cia")) {
        const QString rnc = h.str("cia_rnc").trimmed();
        cab.label(h.str("cia_descripcion").trimmed() + (rnc.isEmpty() ? QString() : "   RNC: " + rnc),
                  "lblCompania")
            .at(0, y).size(w, 6).bold().alignCenter();
    }
    // Advances even when the company name is left out, so everything below keeps its place on the
    // paper. The running y goes 6, 30, 36 and finally 52.
    y += 6;
    cab.label(h.str("loc_descripcion").trimmed(), "lblLocalidad").at(0, y).size(w, 5).alignCenter();
    cab.label(h.str("loc_direccion").trimmed(), "lblDireccion").at(0, y + 5).size(w, 5).alignCenter();
    cab.label("Telefono: " + h.str("loc_telefono").trimmed() + "   Fax: " + h.str("loc_fax").trimmed(),
              "lblTelefono").at(0, y + 10).size(w, 5).alignCenter();
    cab.label(h.str("tdo_descripcion").trimmed(), "lblTipo")
        .at(0, y + 16).size(w, 6).bold().underline(pie.subrayado).alignCenter();
    // State R marks a void receipt. It can still be printed, but carries this stamp beside the
    // title.
    if (h.str("cxc_estado").trimmed() == "R")
        cab.label("***NULO***", "lblNulo").at(w - 50, y + 16).size(50, 6).bold();
    y += 24;
    cab.label("Numero: " + QString::number(h.integer("cxc_codigo")), "lblNumero").at(0, y).size(60, 5).bold();
    cab.label("Fecha: " + h.date("cxc_fecha").toString("dd/MM/yyyy"), "lblFecha").at(70, y).size(50, 5);
    cab.label("Cobrador: " + h.str("cob_nombre").trimmed() + " (" + h.str("cob_codigo").trimmed() + ")",
              "lblCobrador").at(125, y).size(w - 125, 5);
    y += 6;
    cab.label("Datos del Cliente: " + h.str("clt_codigo").trimmed() + "  " +
                  h.str("clt_nombres").trimmed() + " " + h.str("clt_apellidos").trimmed(),
              "lblCliente").at(0, y).size(w, 5);
    // The detailed receipt gives the address with its description (the street, then the
    // landmarks the collector goes by).
    QString direccion = h.str("clt_direccion").trimmed();
    if (!resumen) direccion += ". " + h.str("clt_descripcion").trimmed();
    // The summary identifies the customer by cedula, the detailed receipt by RNC; the rest of the
    // line is common to both.
    cab.label((resumen ? QString("Cedula: " + h.str("clt_cedula").trimmed())
                       : QString("RNC: " + h.str("clt_rnc").trimmed())) +
                  "   Telefono: " + h.str("clt_telefono").trimmed() +
                  "   Dirección: " + direccion,
              "lblDatosCliente").at(0, y + 5).size(w, 5);
    cab.label("Concepto: " + h.str("cxc_concepto").trimmed(), "lblConcepto").at(0, y + 10).size(w, 5);
    y += 16;
    cab.label("Monto: " + SimboloMoneda(moneda) + num::formatear(h.dbl("cxc_monto_original"), "#,0.00"),
              "lblMonto").at(0, y).size(80, 5).bold();
    cab.label(h.str("tdo_msg_encabezado").trimmed(), "lblMensaje").at(85, y).size(w - 85, 5);
    // From here the two layouts part. The summary has no detail band content and states its amount
    // in words; the detailed one adds column titles, a line per instalment paid and the two
    // groups.
    if (resumen) {
        cab.label("La suma de: " + ConvertirMontoALetras(h.dbl("cxc_monto_original"), true),
                  "lblLetras").at(0, y + 5).size(w, 5);
        cab.label("Realizado por: " + h.str("usr_codigo_add").trimmed() +
                      (pie.vendedor.isEmpty() ? QString() : "   Vendedor: " + pie.vendedor),
                  "lblRealizado").at(0, y + 10).size(110, 5);
        cab.label("Fecha Imp:", "lblFechaImp").at(115, y + 10).size(18, 5);
        cab.system(report::SystemValue::PrintDate, "sysFechaImp").at(133, y + 10).size(22, 5);
        cab.label("Hora Imp:", "lblHoraImp").at(157, y + 10).size(16, 5);
        cab.system(report::SystemValue::PrintTime, "sysHoraImp").at(173, y + 10).size(w - 173, 5);
    } else {
        cab.label("Usr Add: " + h.str("usr_codigo_add").trimmed(), "lblUsuario").at(0, y + 5).size(60, 5);
        cab.label("Fecha:", "lblFechaImp").at(70, y + 5).size(12, 5);
        cab.system(report::SystemValue::PrintDate, "sysFechaImp").at(82, y + 5).size(25, 5);
        cab.label("Hora:", "lblHoraImp").at(110, y + 5).size(10, 5);
        cab.system(report::SystemValue::PrintTime, "sysHoraImp").at(120, y + 5).size(30, 5);
        const QStringList titulos = {"Tipo", "Factura", "Pagare", "Fecha Vence", "Pend Cuota", "Mora",
                                     "Descuento", "Cobrado"};
        // Runs parallel to titulos, one position per title, so both lists must grow together. The
        // last four positions are repeated in xm below to keep the amounts under their headings.
        const double xs[] = {0, 18, 45, 70, 98, 128, 152, 176};
        for (int i = 0; i < titulos.size(); ++i)
            cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], y + 11).size(26, 5).bold();

        auto& d = r->detail().setHeight(5);
        d.field("tdo_codigo_referencia", "fldTipo").at(0, 0).size(18, 5);
        d.field("cxc_codigo_referencia", "fldFactura").at(18, 0).size(26, 5);
        // Joins the instalment number with the invoice's count, so the third of twelve prints as
        // 3/12. The count is the one in PieRecibo, the same for every row; when it is empty the
        // slash still prints.
        d.add(report::ElementKind::Field, "fldPagare")
            .setValue([rep = r.get(), cuotas = pie.cuotas] {
                return QVariant(rep->str("pag_codigo_referencia").trimmed() + "/" + cuotas);
            })
            .at(45, 0).size(25, 5);
        d.field("dcc_fecha_vence", "fldVence").setFormat("dd/mm/yyyy").at(70, 0).size(26, 5);
        const char* montos[] = {"dcc_monto_pendiente", "dcc_cargo", "dcc_descuento", "dcc_monto"};
        const double xm[] = {98, 128, 152, 176};
        for (int i = 0; i < 4; ++i)
            d.field(montos[i], QString("fldMonto%1").arg(i)).setFormat("#,###,##0.00")
                .at(xm[i], 0).size(24, 5).alignRight();

        // Per receipt, its payment lines; per document paid, its open balance.
        auto& recibo = r->addGroup("grpRecibo", "cxc_codigo");
        auto& formas = recibo.footer().setHeight(pie.formasPago.isEmpty() ? 0 : 6);
        formas.setVisible(!pie.formasPago.isEmpty());
        if (!pie.formasPago.isEmpty()) {
            report::Report& sub =
                formas.subReport("subFormasPago").at(0, 1).size(w, 0).subReport();
            auto& t = sub.title().setHeight(11);
            t.label("Forma de Pago:", "lblFormaPago").at(0, 0).size(40, 5).bold();
            const QStringList cols = {"Tipo", "Moneda", "Monto", "Numero/Lote", "Aprobacion"};
            const double xf[] = {0, 50, 75, 110, 150};
            for (int i = 0; i < cols.size(); ++i)
                t.label(cols[i], "lblFp" + QString::number(i)).at(xf[i], 5).size(35, 5).bold();
            auto& fd = sub.detail().setHeight(5);
            fd.field("fpa_descripcion", "fldFpTipo").at(0, 0).size(48, 5);
            fd.field("mon_codigo", "fldFpMoneda").at(50, 0).size(23, 5);
            fd.field("fpa_monto", "fldFpMonto").setFormat("###,##0.00").at(75, 0).size(30, 5)
                .alignRight();
            // The fields inside the subreport must read from its own rows, so these lambdas
            // capture the subreport and not the outer report.
            report::Report* sp = &sub;
            fd.add(report::ElementKind::Field, "fldFpNumero")
                .setValue([sp] {
                    const QString n = sp->str("chk_numero").trimmed();
                    // Only a text that converts to a number above zero is printed, and it is
                    // printed as stored: 00451 keeps its zeros, while blank or 0 becomes N/A.
                    return QVariant(n.toDouble() > 0 ? n : QString("N/A"));
                })
                .at(110, 0).size(38, 5);
            fd.add(report::ElementKind::Field, "fldFpAprobacion")
                .setValue([sp] {
                    const QString a = sp->str("fpa_numero_aprobacion").trimmed();
                    return QVariant(a.isEmpty() ? QString("N/A") : a);
                })
                .at(150, 0).size(w - 150, 5);
            // The payment lines are a data set of their own, independent of the document rows the
            // outer report runs through.
            sub.setData(report::Data::fromRows(pie.formasPago));
        }
        auto& factura = r->addGroup("grpFactura");
        // Type and number together identify a document, since the same number may exist under two
        // types: FT|120 and ND|120 are separate groups. The footer appears when the key changes,
        // so a document's instalments must arrive in adjacent rows to share one balance line.
        factura.setKey([rep = r.get()] {
            return QVariant(rep->str("tdo_codigo_referencia").trimmed() + "|" +
                            rep->str("cxc_codigo_referencia").trimmed());
        });
        auto& pieFactura = factura.footer().setHeight(pie.balanceFactura ? 5 : 0);
        // Both the option and the callback are required; the option alone leaves the footer
        // hidden.
        pieFactura.setVisible(pie.balanceFactura && pie.balanceDocumento != nullptr);
        if (pie.balanceFactura && pie.balanceDocumento) {
            pieFactura.add(report::ElementKind::Field, "fldBalanceFactura")
                .setValue([rep = r.get(), f = pie.balanceDocumento] {
                    const QString tdo = rep->str("tdo_codigo_referencia").trimmed();
                    const qint64 cxc = rep->value("cxc_codigo_referencia").toLongLong();
                    // A row that refers to no document shows 0.00 without running the balance
                    // lookup.
                    const double b = tdo.isEmpty() || cxc == 0 ? 0.0 : f(tdo, cxc);
                    return QVariant("Balance Factura: " + num::formatear(b, "#,0.00"));
                })
                .at(128, 0).size(w - 128, 5).alignRight();
        }
    }
    auto& s = r->summary().setHeight(40);
    s.label(h.str("tdo_msg_pie_pagina").trimmed(), "lblPie").at(0, 0).size(w, 5);
    // The total balance belongs to the detailed receipt only. btnImprimirClick has already added
    // the late charge to it, so the charge beside it is a part and not an extra: 1,000.00 of
    // invoices and 50.00 of charge print as 1,050.00 and 50.00.
    if (!resumen && pie.balanceTotal) {
        s.label("Balance Pendiente: " + num::formatear(pie.balancePendiente, "#,0.00"), "lblBalance")
            .at(0, 6).size(90, 5);
        if (pie.presentarCargo)
            s.label("Cargo por atraso: " + num::formatear(pie.moraPendiente, "#,0.00"), "lblCargo")
                .at(95, 6).size(90, 5);
    }
    if (!resumen)
        s.label("Monto pagado: " + SimboloMoneda(moneda) + " " +
                    num::formatear(h.dbl("cxc_monto_original"), "###,###,##0.00"),
                "lblPagado").at(0, 12).size(100, 5).bold();
    // The list's length sets the geometry below, so adding a signature narrows all of them.
    const QStringList firmas = resumen ? QStringList{"Cajero(a)", "Cliente"}
                                       : QStringList{"Realizado por", "Cliente", "Cajero"};
    for (int i = 0; i < firmas.size(); ++i) {
        // Each signature gets an equal share of the width less 5 on either side. With a width of
        // 210 and three signatures, the lines start at 5, 75 and 145 and are 60 long.
        const double x = i * (w / firmas.size()) + 5;
        const double ancho = w / firmas.size() - 10;
        s.line(x, 30, x + ancho, 30, "linFirma" + QString::number(i));
        s.label(firmas[i], "lblFirma" + QString::number(i)).at(x, 31).size(ancho, 5).alignCenter();
    }
    // Sits just above the first signature line, in the slot of the person issuing the receipt.
    s.label(pie.usuario, "lblUsuarioImp").at(5, 25).size(w / firmas.size() - 10, 5).alignCenter();
    if (resumen) {
        // The customer signs above his own name.
        const double x = w / firmas.size() + 5;
        s.label(h.str("clt_nombres").trimmed() + " " + h.str("clt_apellidos").trimmed(),
                "lblNombreCliente").at(x, 25).size(w / firmas.size() - 10, 5).alignCenter();
    }
    r->setData(report::Data::fromRows(filas));
    return r;
}

// The order of the steps matters. Missing type, number or document is rejected first, then
// authorisation is checked, then a pending receipt is posted, and the balances are read after
// that. Output and the printed mark come last, and a completed run clears the form.
void TFProTransacciones::btnImprimirClick()
{
    aImprimiendo_ = true;
    const QString tdo = edittdo_codigo->text().trimmed();
    if (tdo.isEmpty()) throw Rechazo("Debe especificar un tipo de documento.");
    const qint64 numeroDoc = editcxc_codigo->text().trimmed().toLongLong();
    if (numeroDoc <= 0) throw Rechazo("Debe especificar un número de documento.");
    ObtenerTituloReporte(gs_loc_codigo);
    const QList<db::Row> filas = LeerReciboImprimir(Conexion(), tdo, numeroDoc);
    if (filas.isEmpty()) throw Rechazo("Documento no encontrado. Por favor verifique.");
    const db::Row h = filas.first();
    // Decided by the form's current document type, not by the rows. It selects the layout, and
    // also which authorisation and reprint rules apply below.
    const bool resumen = tdo_tipo_ == "FT" || tdo_tipo_ == "RE" || tdo_tipo_ == "OI";
    const QString estado = h.str("cxc_estado").trimmed();
    const QString clt = h.str("clt_codigo").trimmed();

    PieRecibo pie;
    pie.usuario = ObtenerNombreUsuario(gs_usr_codigo).trimmed();
    pie.subrayado = gb_loc_indicador_rep;
    pie.vendedor = editven_codigo->text().trimmed().isEmpty() ? QString() : editvendedor->text();
    // Ticking the preview box forces the half page whatever format the type has.
    pie.mediaPagina = h.str("tdo_formato_impresion").trimmed() == "M" || cbvistaprevia->isChecked();
    pie.balanceTotal = cbBalance->isChecked();
    pie.presentarCargo = p_.presentarCargo;
    // Looks up only the invoice on the first row. The ticket does better with several invoices by
    // asking for each one through its own callback.
    pie.cuotas = instalmentosFactura(h.str("tdo_codigo_referencia").trimmed(),
                                     h.integer("cxc_codigo_referencia"));
    pie.balanceFactura = cbbalanceft->isChecked();
    // Keeps its own copy of the customer code, because the callback is stored in the report and
    // called while that runs.
    pie.balanceDocumento = [clt](const QString& t, qint64 n) {
        return BalanceDocumentoRecibo(Conexion(), clt, t, n);
    };
    if (!resumen) pie.formasPago = LeerFormasPagoImprimir(Conexion(), tdo, numeroDoc);

    // Applies to detailed receipts only. A void one passes without authorisation, since it prints
    // with the void stamp, and a refusal leaves the form as it was.
    if (!resumen && h.str("cxc_autorizada").trimmed() != "S" && estado != "R") {
        ui::informar("STOP!!! Esta transacción debe ser autorizada para poder ser impresa.");
        return;
    }
    // Taken from the rows read at the start, so the mark written later in this same run does not
    // turn a first print into a reprint.
    const bool reimpresion = h.str("cxc_ind_impresa").trimmed() == "S";
    // A reprint needs an authorised request; without one the frame is left for the user to
    // send it.
    auto reimpresionPermitida = [&] {
        // The frame is loaded with the receipt's data before it is asked, so the permission
        // concerns this document and a request can be sent from it.
        FrameSolicitudReImpresion1->Preparar(tdo, h.str("tdo_descripcion").trimmed(), numeroDoc,
                                             h.date("cxc_fecha").toString("dd/MM/yyyy"),
                                             "(" + clt + ") " + h.str("clt_nombres").trimmed() + " " +
                                                 h.str("clt_apellidos").trimmed(),
                                             editNetoAplicar->text());
        return FrameSolicitudReImpresion1->PermiteReImpresion();
    };
    // A printed advance or other income is neither posted nor printed again without one.
    if (resumen && reimpresion && !reimpresionPermitida()) return;
    if (estado == "P") {
        // Printing a pending receipt posts it: the balances move before the paper says so.
        try {
            const QString aviso = PostearReciboPendiente(Conexion(), tdo, numeroDoc);
            // The receipt is no longer pending, so saving it again from this form is closed off.
            btnGrabar->setEnabled(false);
            if (!aviso.isEmpty()) ui::informar(aviso);
        } catch (const db::Error& e) {
            ui::mostrarError((resumen ? "Nose puede Autorizar debido al siguiente mensaje: "
                                      : "Nose puede imprimir debido al siguiente mensaje: ") +
                             e.text());
            btnLimpiarClick();
            return;
        }
    }
    // Read after posting, so the printed balance already takes this receipt into account.
    const double balance = ObtenerBalanceFacturasCliente(Conexion(), gs_cia_codigo, gs_loc_codigo, clt);
    // The charge of the receipt's own customer, whoever was entered on the form before.
    pie.moraPendiente = MoraPendienteRecibo(Conexion(), p_, clt, h.date("cxc_fecha"),
                                            ObtenerFechaUltimoPago(Conexion(), clt),
                                            ClienteRelacionadoCodigo(Conexion(), clt));
    // The pending balance on paper is open invoices plus late charge. The ticket receives the two
    // figures separately.
    pie.balancePendiente = balance + pie.moraPendiente;

    if (!resumen && reimpresion && !reimpresionPermitida()) {
        btnLimpiarClick();
        return;
    }

    // Tickets are for detailed receipts of format P. Ticking the preview box sends such a receipt
    // through the page report instead, so it can be seen on screen.
    const bool ticket = !resumen && h.str("tdo_formato_impresion").trimmed() == "P" &&
                        !cbvistaprevia->isChecked();
    if (ticket) {
        TicketRecibo t;
        t.filas = filas;
        t.cobrador = h.str("cob_nombre").trimmed();
        t.moneda = SimboloMoneda(editmon_codigo->text());
        t.usuario = pie.usuario;
        t.balanceTotal = cbBalance->isChecked();
        t.balanceFacturas = balance;
        t.moraPendiente = pie.moraPendiente;
        t.hora = QTime::currentTime();
        t.cuotas = [](const QString& tipo, qint64 fac) { return instalmentosFactura(tipo, fac); };
        const QString puerto = LeerArchivoPuertoPvta(LectorPuertoPvta::ReciboCobro).puerto_pvta;
        // A workstation with no port configured falls back to lpt1.
        enviarTicket(TicketReciboCobro(t), puerto.trimmed().isEmpty() ? "lpt1" : puerto.trimmed());
        // Opened only after the ticket was sent, so an exception while sending leaves no mark. The
        // process record and the printed mark are committed together or not at all.
        db::Transaction tr(Conexion());
        RegistrarProcesoEjecutado(Conexion(), "impresion", tdo, QString::number(numeroDoc), {}, false);
        MarcarReciboImpreso(Conexion(), tdo, numeroDoc);
        tr.commit();
    } else {
        std::unique_ptr<report::Report> rep = CrearReporteRecibo(filas, resumen, pie);
        // Only a job that reached a printer marks the receipt printed; a preview does not.
        rep->onAfterPrint([tdo, numeroDoc](report::Device d) {
            if (d == report::Device::Printer) MarcarReciboImpreso(Conexion(), tdo, numeroDoc);
        });
        // Summary receipts always open in the preview. Detailed ones do so when their type or the
        // checkbox asks for it, and otherwise go straight to the printer.
        const bool vistaPrevia = resumen || h.str("tdo_vista_previa").trimmed() == "S" ||
                                 cbvistaprevia->isChecked();
        if (vistaPrevia) {
            presentar(*rep);
        } else if (imprimir(*rep)) {
            MarcarReciboImpreso(Conexion(), tdo, numeroDoc);
        }
    }
    // Runs only for a receipt that had been printed before this run; a first print never touches
    // the reprint request.
    if (reimpresion) FrameSolicitudReImpresion1->UpdateAutorizacionReImpresion();
    btnLimpiarClick();
}
