/*
 * Builds the printable delivery note, from a list of joined rows to a report object that the
 * caller owns and runs. The layout is assembled top to bottom: page header, a group per
 * con_numero, one detail line per row and a signature footer for the group. Fields are bound by
 * column name and filled while the report runs, whereas labels and optional blocks are settled
 * once, at build time, from the first row and the session globals. The rows are attached last.
 */
#include "invoicing/reports/conduces_reporte.h"

#include "core/context/globals.h"
#include "platform/report/format.h"
#include "platform/report/report.h"

std::unique_ptr<report::Report> CrearReporteConduces(const QList<db::Row>& filas,
                                                     std::function<void(qint64)> alEncabezado)
{
    // The raw pointer is for the print hook below. It stays valid after the return, since moving
    // the unique_ptr does not move the report it owns.
    auto r = std::make_unique<report::Report>("ReporteConduces");
    report::Report* rep = r.get();
    r->setDocumentName("Conduces");
    r->page().setSize(215.9, 139.7);
    r->page().setMargins(6.35);
    r->setPreviewMaximized(true);
    const double w = r->page().bodyWidth();
    // With no rows h is an empty row, so the layout can still be built. Text taken from h is the
    // same on every note of the run.
    const db::Row h = filas.isEmpty() ? db::Row() : filas.first();

    auto& cab = r->pageHeader().setHeight(60);
    cab.field("loc_descripcion", "fldLocalidad").at(0, 0).size(w, 6).setFont("Arial", 12).bold().alignCenter();
    // Only "N", in either case and with blanks around it, hides the telephone line; a blank flag
    // prints it.
    if (h.str("tdo_ind_encabezados").trimmed().toUpper() != "N") {
        cab.label("Telefono: " + h.str("loc_telefono").trimmed() + "   Fax: " +
                      h.str("loc_fax").trimmed(),
                  "lblTelefono")
            .at(0, 6)
            .size(w, 5)
            .alignCenter();
    }
    cab.field("tdo_descripcion", "fldTipo").at(0, 11).size(w, 6).setFont("Arial", 11).bold().alignCenter();
    // Places a caption 24 wide at x and its value at x + 25. At x = 120 the value starts at 145,
    // so a width of w - 145 reaches the right edge.
    auto par = [&](const QString& rotulo, const QString& columna, double x, double y, double ancho) {
        cab.label(rotulo, "lbl" + columna).at(x, y).size(24, 5).bold();
        cab.field(columna, "fld" + columna).at(x + 25, y).size(ancho, 5);
    };
    par("Conduce:", "con_numero", 0, 18, 30);
    cab.label("Fecha:", "lblcon_fecha").at(60, 18).size(14, 5).bold();
    cab.field("con_fecha", "fldcon_fecha").setFormat("dd/mm/yyyy").at(75, 18).size(40, 5);
    par("Factura:", "fac_numero", 0, 23, 30);
    cab.label("Fecha:", "lblfac_fecha").at(60, 23).size(14, 5).bold();
    cab.field("fac_fecha", "fldfac_fecha").setFormat("dd/mm/yyyy").at(75, 23).size(40, 5);
    par("DOCUMENTO", "tdo_descripcion_factura", 120, 18, w - 145);
    par("CLIENTE ", "clt_codigo", 0, 28, 25);
    cab.field("nombre_cliente", "fldnombre_cliente").at(52, 28).size(w - 52, 5);
    cab.field("direccion_cliente", "flddireccion_cliente").at(25, 33).size(w - 90, 5);
    cab.field("telefono_cliente", "fldtelefono_cliente").at(w - 60, 33).size(60, 5);
    cab.label("Fecha Imp:", "lblFechaImp").at(120, 23).size(20, 5).bold();
    cab.system(report::SystemValue::PrintDate, "sysFecha").at(141, 23).size(25, 5);
    cab.label("Hora Imp:", "lblHoraImp").at(167, 23).size(18, 5).bold();
    cab.system(report::SystemValue::PrintTime, "sysHora").at(w - 18, 23).size(18, 5);
    cab.label("Impreso por: " + gs_usr_codigo, "lblUsuario").at(120, 28).size(w - 120, 5);
    cab.label("COMENTARIO:", "lblComentario").at(0, 38).size(24, 5).bold();
    cab.field("con_comentario", "fldComentario").at(25, 38).size(w - 90, 5);
    cab.label("Vendedor:", "lblVendedor").at(w - 64, 38).size(18, 5).bold();
    cab.field("ven_nombre", "fldVendedor").at(w - 45, 38).size(45, 5);
    cab.line(0, 46, w, 46, "linColumnas");
    const QStringList titulos = {"ALM", "Articulo", "Descripcion", "Referencia", "Serie", "Cantidad"};
    // xs and anchos are shared by the column titles here and the detail fields below. The four
    // lists must keep the same order and length, because the loops index these arrays by the size
    // of the string lists.
    const double xs[] = {0, 14, 44, 120, 150, w - 25};
    const double anchos[] = {13, 29, 75, 29, 30, 25};
    for (int i = 0; i < titulos.size(); ++i)
        cab.label(titulos[i], "lblCol" + QString::number(i)).at(xs[i], 48).size(anchos[i], 5).bold();
    cab.line(0, 54, w, 54, "linDetalle");
    // An empty callback installs no hook, as calling an empty std::function would throw. The
    // lambda keeps its own copy because it runs after this function has returned, and it reads
    // con_numero at that moment.
    if (alEncabezado)
        cab.onBeforePrint([rep, alEncabezado] {
            alEncabezado(static_cast<qint64>(rep->value("con_numero").toLongLong()));
        });

    // One note per page, so every header speaks of the lines under it.
    report::Group& grupo = r->addGroup("grpConduce", "con_numero").setNewPage(true);

    // Nothing here sorts filas, so the caller should pass the rows of each note together.
    auto& d = r->detail().setHeight(5);
    const QStringList columnas = {"alm_codigo", "art_codigo", "art_descripcion",
                                  "art_referencia", "art_serie", "con_cantidad"};
    for (int i = 0; i < columnas.size(); ++i) {
        auto& e = d.field(columnas[i], "fld" + columnas[i]).at(xs[i], 0).size(anchos[i], 5);
        // Quantities alone take the number mask and align right.
        if (columnas[i] == "con_cantidad") e.setFormat(report::kMascaraCantidad).alignRight();
    }

    // The signature block closes each note.
    auto& s = grupo.footer().setHeight(40);
    const QStringList firmas = {"Despachado por", "Chofer", "Firma Cliente", "Fecha de Entrega"};
    // Four equal blocks span the body: with w = 203.2 each is 50.8 wide, and the second signature
    // line runs from 55.8 to 96.6.
    const double ancho = w / 4;
    // Offset by one block, so the driver's name sits just above the "Chofer" line.
    s.field("cho_nombres", "fldChofer").at(ancho + 5, 4).size(ancho - 10, 5).alignCenter();
    for (int i = 0; i < firmas.size(); ++i) {
        s.line(i * ancho + 5, 10, (i + 1) * ancho - 5, 10, "linFirma" + QString::number(i));
        s.label(firmas[i], "lblFirma" + QString::number(i)).at(i * ancho, 11).size(ancho, 5).alignCenter();
    }
    s.label("Transporte:", "lblTransporte").at(0, 18).size(22, 5).bold();
    s.field("mtr_descripcion", "fldTransporte").at(23, 18).size(60, 5);
    s.field("mtr_placa", "fldPlaca").at(85, 18).size(30, 5);
    s.field("tdo_msg_pie_pagina", "fldPie").at(0, 24).size(w, 5).alignCenter();
    s.label("Observación del cliente:", "lblObservacion").at(0, 30).size(45, 5).bold();
    // The warranty boxes appear only for this company type. They reuse the signature block width
    // and end at 40, the full footer height, so another row would need a taller footer.
    if (gs_cia_tipo_empresa.trimmed().toUpper() == "MUEBLERIA") {
        const QStringList garantias = {"[  ] 3 meses", "[  ] 6 meses", "[  ] 1 año", "[  ] No garantía"};
        for (int i = 0; i < garantias.size(); ++i)
            s.label(garantias[i], "lblGarantia" + QString::number(i)).at(i * ancho, 35).size(ancho, 5);
    }

    r->setData(report::Data::fromRows(filas));
    return r;
}
