// The void receipt screen's "Imprimir": report 1 with the lines for receipts, report 2 with the
// header alone for advances, disbursements and other income.
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/simbolomoneda.h"
#include "core/textos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/numeros.h"
#include "receivables/impresionrecibo.h"
#include "receivables/transaccionescxc.h"
#include "receivables/screens/urecibosnulos.h"

// Lays out and prints a voided receipt. ImprimirReciboNulo checks the type and number, reads the
// stored rows and the document type, picks one of two layouts, and passes the finished report to
// the preview or the print callback. CrearReporteReciboNulo runs no query: its content comes from
// the rows and the PieReciboNulo it is given, so these must be filled before the call. Company,
// location and user come from the session globals, which must be set first. The stored receipt is
// touched only at the end, after the print callback has returned true.
std::unique_ptr<report::Report> CrearReporteReciboNulo(const QList<db::Row>& filas, bool resumen,
                                                       const PieReciboNulo& pie)
{
    auto r = std::make_unique<report::Report>(resumen ? "ppReport2" : "ppReport1");
    // The header values are taken from the first row alone. The empty-list branch is needed
    // because first() may not be called on an empty QList.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();
    r->setDocumentName(h.str("tdo_descripcion").trimmed());
    r->page().letter().setMargins(6.35);
    // Millimetres: 5.5 x 25.4 = 139.7 for the half page and 11 x 25.4 = 279.4 for the full one. It
    // is assigned after letter() so that this height is the one that stands.
    r->page().paperHeight = pie.mediaPagina ? 139.7 : 279.4;
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();
    // The outer trim drops the joining blank when either name is empty: "ANA" with no surname
    // gives "ANA", not "ANA ". The QString wrapper makes a real string to trim, even where +
    // yields a string-builder expression.
    const QString cliente =
        QString(h.str("clt_nombres").trimmed() + " " + h.str("clt_apellidos").trimmed()).trimmed();
    // Taken from the same column as the "Monto" figure below, so words and figures cannot
    // disagree.
    const QString letras = ConvertirMontoALetras(h.dbl("cxc_monto_original"), true);

    // The full layout needs the extra 8 mm for the column titles. The steps of y add up to 61 (5 +
    // 22 + 8 + 26), and the titles sit at y + 11 = 72 and end at 77, inside the 78. A new header
    // line means raising both heights and the steps after it.
    auto& cab = r->pageHeader().setHeight(resumen ? 70 : 78);
    double y = 0;
    cab.label(h.str("tdo_msg_encabezado").trimmed(), "lblEncabezado").at(0, y).size(w, 5).bold()
        .alignCenter();
    y += 5;
    cab.label(h.str("cia_descripcion").trimmed(), "lblCompania").at(0, y).size(w, 6).bold();
    cab.label(h.str("loc_descripcion").trimmed(), "lblLocalidad").at(0, y + 6).size(w, 5);
    cab.label(h.str("loc_direccion").trimmed(), "lblDireccion").at(0, y + 11).size(w, 5);
    cab.label("Telefono: " + h.str("loc_telefono").trimmed() + "   Fax: " +
                  h.str("loc_fax").trimmed(), "lblTelefono").at(0, y + 16).size(w / 2, 5);
    if (resumen) {
        cab.label("Fecha Imp:", "lblFechaImp").at(w - 60, y + 16).size(20, 5);
        cab.system(report::SystemValue::PrintDate, "sysFechaImp").at(w - 40, y + 16).size(40, 5);
    } else {
        cab.label("Hora:", "lblHora").at(w - 60, y + 16).size(20, 5);
        cab.system(report::SystemValue::PrintTime, "sysHora").at(w - 40, y + 16).size(40, 5);
    }
    y += 22;
    cab.label(h.str("tdo_descripcion").trimmed(), "lblTipo").at(0, y).size(w, 6).bold()
        .underline(pie.subrayado).alignCenter();
    cab.label("Numero: " + QString::number(h.integer("cxc_codigo")), "lblNumero")
        .at(w - 60, y).size(60, 6).bold();
    y += 8;
    cab.label("Datos del Cliente", "lblDatosCliente").at(0, y).size(90, 5).bold();
    cab.label("Datos del Documento", "lblDatosDocumento").at(100, y).size(w - 100, 5).bold();
    cab.label(h.str("clt_codigo").trimmed() + "  " + cliente, "lblCliente").at(0, y + 5).size(98, 5);
    // Capital MM is the month for QDate::toString; lower-case mm would mean minutes there.
    cab.label("Fecha: " + h.date("cxc_fecha").toString("dd/MM/yyyy"), "lblFecha")
        .at(100, y + 5).size(w - 100, 5);
    cab.label(h.str("clt_direccion").trimmed(), "lblDireccionCliente").at(0, y + 10).size(98, 5);
    cab.label("Realizado por: " + h.str("usr_codigo_add").trimmed(), "lblRealizado")
        .at(100, y + 10).size(w - 100, 5);
    // Both branches are wrapped in QString to give the conditional one common type. The element
    // name is the same for either identity number.
    cab.label(resumen ? QString("Cedula: " + h.str("clt_cedula").trimmed())
                      : QString("RNC: " + h.str("clt_rnc").trimmed()),
              "lblRnc").at(0, y + 15).size(98, 5);
    cab.label("Cobrador: (" + h.str("cob_codigo").trimmed() + ") " + h.str("cob_nombre").trimmed(),
              "lblCobrador").at(100, y + 15).size(w - 100, 5);
    cab.label("Telefono: " + h.str("clt_telefono").trimmed(), "lblTelefonoCliente")
        .at(0, y + 20).size(98, 5);
    cab.label("Monto: " + SimboloMoneda(h.str("mon_codigo")) + " " +
                  num::formatear(h.dbl("cxc_monto_original"), "###,###,##0.00"),
              "lblMonto").at(100, y + 20).size(w - 100, 5).bold();
    y += 26;
    cab.label("La suma de: " + letras, "lblLetras").at(0, y).size(w, 5);
    cab.label("Concepto: " + h.str("cxc_concepto").trimmed(), "lblConcepto").at(0, y + 5).size(w, 5);
    if (!resumen) {
        const QStringList titulos = {"Tipo", "Factura", "Pagare", "Fecha Vence", "Pend Cuota",
                                     "Mora", "Descuento", "Cobrado", "Balance"};
        // Left edges in millimetres. The first four are repeated in the detail fields and the last
        // five in xm below, so moving a column means changing both places or the titles drift off
        // their figures.
        const double xs[] = {0, 16, 38, 56, 80, 104, 124, 146, 170};
        for (int i = 0; i < titulos.size(); ++i)
            cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], y + 11).size(22, 5).bold();

        auto& d = r->detail().setHeight(5);
        d.field("tdo_codigo_referencia", "fldTipo").at(0, 0).size(16, 5);
        d.field("cxc_codigo_referencia", "fldFactura").at(16, 0).size(22, 5);
        d.field("pag_codigo_referencia", "fldPagare").at(38, 0).size(18, 5);
        d.field("dcc_fecha_vence", "fldVence").setFormat("dd/mm/yyyy").at(56, 0).size(24, 5);
        const char* montos[] = {"dcc_monto_pendiente", "dcc_cargo", "dcc_descuento", "dcc_monto",
                                "dcc_balance_factura"};
        const double xm[] = {80, 104, 124, 146, 170};
        for (int i = 0; i < 5; ++i)
            d.field(montos[i], QString("fldMonto%1").arg(i)).setFormat("#,###,##0.00")
                .at(xm[i], 0).size(22, 5).alignRight();

        // The group breaks on the receipt number, so its footer, which holds the payment forms,
        // comes after the last line of the receipt and not under each line.
        auto& recibo = r->addGroup("grpRecibo", "cxc_codigo");
        recibo.setKeepTogether(true);
        auto& formas = recibo.footer().setHeight(6);
        report::Report& sub = formas.subReport("subFormasPago").at(0, 1).size(w, 0).subReport();
        auto& t = sub.title().setHeight(11);
        t.label("Forma de Pago:", "lblFormaPago").at(0, 0).size(40, 5).bold();
        const QStringList cols = {"Tipo", "Moneda", "Monto", "Numero/Lote", "Aprobacion"};
        const double xf[] = {0, 50, 75, 110, 150};
        for (int i = 0; i < cols.size(); ++i)
            t.label(cols[i], "lblFp" + QString::number(i)).at(xf[i], 5).size(35, 5).bold();
        auto& fd = sub.detail().setHeight(5);
        fd.field("fpa_descripcion", "fldFpTipo").at(0, 0).size(48, 5);
        fd.field("mon_codigo", "fldFpMoneda").at(50, 0).size(23, 5);
        fd.field("fpa_monto", "fldFpMonto").setFormat("###,##0.00").at(75, 0).size(30, 5).alignRight();
        // The two lambdas below are stored in the report and may run after this function has
        // returned, so they capture the pointer by value. It stays usable only as long as the
        // subreport it points to, which belongs to the report being returned.
        report::Report* sp = &sub;
        fd.add(report::ElementKind::Field, "fldFpNumero")
            .setValue([sp] {
                const QString n = sp->str("chk_numero").trimmed();
                return QVariant(n.toDouble() > 0 ? n : QString("N/A"));
            })
            .at(110, 0).size(38, 5);
        fd.add(report::ElementKind::Field, "fldFpAprobacion")
            .setValue([sp] {
                // Tested for emptiness alone, unlike the number above: an approval of "0" is
                // printed as "0".
                const QString a = sp->str("fpa_numero_aprobacion").trimmed();
                return QVariant(a.isEmpty() ? QString("N/A") : a);
            })
            .at(150, 0).size(w - 150, 5);
        // The payment forms are bound to the subreport as their own rows. Joined to the lines
        // instead, each form would repeat once per line.
        sub.setData(report::Data::fromRows(pie.formasPago));
    }
    // Two signature lines of 70 mm, the cashier's from 10 to 80 and the customer's mirrored from w
    // - 80 to w - 10. The customer's name is printed above the line only in the header-only
    // layout.
    auto& s = r->summary().setHeight(30);
    s.label(pie.usuario, "lblUsuario").at(10, 8).size(70, 5).alignCenter();
    s.line(10, 14, 80, 14, "linCajero");
    s.label("Cajero(a)", "lblCajero").at(10, 15).size(70, 5).alignCenter();
    if (resumen) s.label(cliente, "lblNombreCliente").at(w - 80, 8).size(70, 5).alignCenter();
    s.line(w - 80, 14, w - 10, 14, "linCliente");
    s.label("Cliente", "lblFirmaCliente").at(w - 80, 15).size(70, 5).alignCenter();
    s.label(h.str("tdo_msg_pie_pagina").trimmed(), "lblPie").at(0, 22).size(w, 5).bold().alignCenter();
    r->setData(report::Data::fromRows(filas));
    return r;
}

// Both callbacks receive a reference to a report that is destroyed when this function returns, so
// they must finish with it during the call and not keep it.
ImpresionNulo ImprimirReciboNulo(db::Connection& c, const QString& tdo, qint64 numero,
                                 const std::function<void(report::Report&)>& presentar,
                                 const std::function<bool(report::Report&)>& imprimir)
{
    if (tdo.trimmed().isEmpty()) throw Rechazo("Debe especificar un tipo de documento.");
    if (numero <= 0) throw Rechazo("Debe especificar un número de documento.");
    // An unknown type and a number without rows end in the same message. The type must be tested
    // here because it is dereferenced further down.
    const auto tipo = LeerTipoDocumentoCxc(c, gs_cia_codigo, tdo);
    QList<db::Row> filas = LeerReciboImprimir(c, tdo, numero);
    if (!tipo || filas.isEmpty()) throw Rechazo("Documento no encontrado. Por favor verifique.");
    PieReciboNulo pie;
    // Called for what it leaves in the globals, as its result is not used; keep it ahead of the
    // line that reads the flag.
    ObtenerTituloReporte(gs_loc_codigo);
    pie.subrayado = gb_loc_indicador_rep;
    db::Query u(c);
    u.sql("select usr_nombre from usuarios where usr_codigo = :usr").bind("usr", gs_usr_codigo).open();
    // A user code without a row is no error: the name above the cashier's line just stays blank.
    if (!u.isEmpty()) pie.usuario = u.str("usr_nombre").trimmed();
    pie.mediaPagina = tipo->formatoImpresion == "M";
    if (tipo->sinAplicaciones()) {
        // The header alone, on the screen; a preview is no printed receipt.
        filas = {filas.first()};
        auto r = CrearReporteReciboNulo(filas, true, pie);
        presentar(*r);
        return ImpresionNulo::Vista;
    }
    // Read only past the header-only branch, because that layout has no subreport to show them in.
    pie.formasPago = LeerFormasPagoImprimir(c, tdo, numero);
    auto r = CrearReporteReciboNulo(filas, false, pie);
    if (tipo->vistaPrevia) {
        presentar(*r);
        return ImpresionNulo::Vista;
    }
    // Leaving here skips the update, so a cancelled job does not change the printed mark.
    if (!imprimir(*r)) return ImpresionNulo::Cancelado;
    // Runs after the paper is out: if it throws, the receipt has been printed but stays unmarked.
    // Printing again simply writes the same 'S'.
    db::Query m(c);
    m.sql("update transacciones_cxc set cxc_ind_impresa = 'S'")
        .sql(" where cia_codigo = :cia and loc_codigo = :loc and tdo_codigo = :tdo")
        .sql("   and cxc_codigo = :cxc")
        .bind("cia", gs_cia_codigo)
        .bind("loc", gs_loc_codigo)
        .bind("tdo", tdo.trimmed())
        .bind("cxc", numero)
        .exec();
    return ImpresionNulo::Impreso;
}
