/*
 * Builds the three printed cash desk closings: a letter-size one by currency, desk, payment form
 * and document type, a narrow one by currency and payment form, and a letter-size one that comes
 * down to a line per type. A builder only lays out bands and attaches the rows; the looked-up
 * figures are worked out later, as the bands print. Group headers store the current codes in a
 * shared Actual, and footers use those codes to look up balances already calculated in the result,
 * so a header's handler has to run before its footer. The lambdas share ownership of a copy of the
 * result, which keeps it alive until printing.
 */
#include "pos/reports/reportecuadrecaja.h"

#include <memory>

#include "core/textos.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/report/format.h"

namespace {

QString texto(double v, const QString& formato)
{
    return FormatearNumero(v, formato);
}

// The group being printed, taken as its header prints, for the footers' figures.
struct Actual {
    // The codes make up the lookup keys and the descriptions go into the printed text. One
    // instance serves all the groups of a report, so an inner footer can combine the currency,
    // desk and payment form set by three different headers.
    QString mon, monDescripcion, caj, fpa, fpaDescripcion;
};

// Places a fixed caption 5 mm high and returns the element, so that callers can chain bold() or
// alignCenter(). Captions that nobody needs to find by name leave nombre empty.
report::Element& etiqueta(report::Band& b, const QString& t, double x, double y, double w,
                          const QString& nombre = {})
{
    return b.label(t, nombre).at(x, y).size(w, 5);
}

// A label whose text is worked out as the band prints.
report::Element& valor(report::Band& b, double x, double y, double w, std::function<QString()> f,
                       const QString& nombre)
{
    // The function is copied into the element and called when the band prints, not now. Whatever
    // it captures must therefore outlive the builder, which is why callers capture shared pointers
    // by value and not references to their locals.
    return b.add(report::ElementKind::Field, nombre).at(x, y).size(w, 5).setValue([f] {
        return QVariant(f());
    });
}

// Lays out the heading shared by the two letter-size reports. It sets the page header to 36 mm and
// fills it down to 31, leaving the last 5 mm for the column titles that each caller adds at y =
// 31, with a rule at 36.
void cabeceraGrande(report::Report& rp, const ResultadoCuadre& r, const EncabezadoCuadre& e,
                    const QString& titulo)
{
    const double ancho = rp.page().bodyWidth();
    // Company and location come from the first movement, as the result is not asked for them
    // separately. Without movements the row is empty and each text falls back to a blank, so the
    // heading still prints.
    const db::Row primera = r.movimientos.isEmpty() ? db::Row() : r.movimientos.first();
    report::Band& h = rp.pageHeader();
    h.setHeight(36);
    h.label(primera.isEmpty() ? QString() : primera.str("cia_descripcion"), "lblCompania")
        .at(0, 0).size(ancho, 6).alignCenter().bold();
    h.label(primera.isEmpty() ? QString() : primera.str("loc_descripcion"), "lblLocalidad")
        .at(0, 6).size(ancho, 5).alignCenter();
    h.label("Teléfono: " + (primera.isEmpty() ? QString() : primera.str("loc_telefono")) + "  Fax: ",
            "lblTelefono").at(0, 11).size(ancho, 5).alignCenter();
    h.label(titulo, "lblTitulo").at(0, 16).size(ancho, 5).alignCenter().bold();
    etiqueta(h, "Fecha:", 0, 21, 14);
    h.system(report::SystemValue::PrintDate, "sysFecha").at(14, 21).size(30, 5);
    etiqueta(h, "Hora:", 50, 21, 12);
    h.system(report::SystemValue::PrintTime, "sysHora").at(62, 21).size(30, 5);
    etiqueta(h, e.rango, 100, 21, 100, "lblRango");
    etiqueta(h, "Turno: " + e.turno, 0, 26, 60, "lblTurno");
}

// The credit invoices of the desk, for information: title and note, one line per invoice
// ("Resumen" leaves the lines out) and their count and sum.
report::Report& SubreporteCreditos(report::Band& b, double x, double y, double ancho, bool resumen)
{
    // No rows are attached here. The caller keeps the returned inner report and gives it the
    // invoices of the desk being closed each time that desk's footer is about to print.
    report::Report& s = b.subReport("subCreditos").at(x, y).size(ancho, 0).subReport();
    report::Band& t = s.title().setHeight(11);
    etiqueta(t, "FACTURAS A CREDITO", 0, 0, 80, "lblTituloCreditos").bold();
    etiqueta(t, "El monto de las facturas a crédito es informativo, no afecta el cuadre de caja!!!",
             0, 5, ancho, "lblNotaCreditos");
    report::Band& d = s.detail().setHeight(5).setVisible(!resumen);
    d.field("fac_fecha", "dbtFacFecha").at(0, 0).size(22, 5).setFormat("dd/MM/yyyy");
    d.field("hora_add", "dbtHoraAdd").at(22, 0).size(18, 5);
    d.field("loc_codigo", "dbtFacLocalidad").at(40, 0).size(12, 5);
    d.field("tdo_codigo", "dbtFacTipo").at(52, 0).size(12, 5);
    d.field("fac_codigo", "dbtFacCodigo").at(64, 0).size(18, 5);
    d.field("clt_nombres", "dbtCltNombres").at(82, 0).size(66, 5);
    d.field("usr_codigo_add", "dbtUsrCodigoAdd").at(148, 0).size(22, 5);
    // The last column takes whatever width remains: letter paper is 215.9 mm wide, less two
    // margins of 8 gives 199.9, so the amount gets 29.9 mm.
    d.field("fac_neto", "dbtFacNeto").at(170, 0).size(ancho - 170, 5).alignRight().setFormat(report::kMascaraMonto);
    report::Band& r = s.summary().setHeight(6);
    etiqueta(r, "TOTAL FACTURAS A CREDITO:", 0, 1, 60, "lblTotalCreditos").bold();
    r.calc(report::CalcKind::Count, "fac_codigo", "calCantidadCreditos").at(60, 1).size(12, 5)
        .alignRight().setFormat("#,0").bold();
    etiqueta(r, "Factura(s)", 74, 1, 25, "lblFacturasCreditos").bold();
    r.calc(report::CalcKind::Sum, "fac_neto", "calTotalCreditos").at(148, 1).size(ancho - 148, 5)
        .alignRight().setFormat(report::kMascaraMonto).bold();
    return s;
}

}  // namespace

// Builds the letter-size closing. With resumen the movement lines, the payment form headings and
// the type totals are hidden, leaving the payment form totals and the desk balances; creditos adds
// the informative list of credit invoices to each desk's footer.
std::unique_ptr<report::Report> ReporteCuadreGrande(const ResultadoCuadre& datos,
                                                    const EncabezadoCuadre& e, bool resumen,
                                                    bool creditos)
{
    // The band handlers run while the report generates, long after this call.
    auto pr = std::make_shared<const ResultadoCuadre>(datos);
    // This reference is for use while building. The lambdas below capture pr itself, since a
    // captured reference would not keep the copy alive after the function returns.
    const ResultadoCuadre& r = *pr;
    auto rp = std::make_unique<report::Report>("rptCuadreCaja");
    rp->setDocumentName("Cuadre de Caja");
    rp->page().letter().setMargins(8);
    const double ancho = rp->page().bodyWidth();
    cabeceraGrande(*rp, r, e, "CUADRE DE CAJA");
    report::Band& h = rp->pageHeader();
    const QList<QPair<QString, double>> columnas = {
        {"Fecha", 0}, {"Hora", 22}, {"Tipo", 34}, {"Numero", 46},
        {"Cliente/Beneficiario/Suplidor", 64}, {"Usuario", 130}, {"Localidad", 152}, {"Monto", 172}};
    for (const auto& [t, x] : columnas) etiqueta(h, t, x, 31, 28).bold();
    h.line(0, 36, ancho, 36);

    // Shared by the header handlers, which write it, and the footer functions, which read it. A
    // local by value would leave each lambda with its own copy, and the footers would never see
    // the current group.
    auto actual = std::make_shared<Actual>();
    // Handlers take the plain pointer because the report owns them and so exists whenever they
    // run. Returning the unique_ptr moves the ownership but not the report, so the address stays
    // good.
    report::Report* p = rp.get();

    report::Group& gm = rp->addGroup("grpMoneda", "mon_codigo");
    gm.header().setHeight(6);
    report::Element& moneda = gm.header().label(QString(), "lblMoneda").at(0, 0).size(ancho, 5).bold();
    // Runs before the currency heading prints, with the report standing on a row of that currency.
    // Codes are trimmed because they become part of the lookup keys, where padding blanks would
    // make a different key.
    gm.header().onBeforePrint([p, actual, &moneda] {
        actual->mon = p->str("mon_codigo").trimmed();
        actual->monDescripcion = p->str("mon_descripcion").trimmed();
        moneda.setText(actual->monDescripcion);
    });
    gm.footer().setHeight(1);

    report::Group& gc = rp->addGroup("grpCaja", "caj_codigo");
    gc.header().setHeight(6);
    report::Element& caja = gc.header().label(QString(), "lblCaja").at(0, 0).size(ancho, 5).bold();
    gc.header().onBeforePrint([p, actual, &caja] {
        actual->caj = p->str("caj_codigo").trimmed();
        caja.setText("CAJA: " + actual->caj);
    });
    // Finds the desk's balances by currency and desk together, so the same desk has separate
    // figures for each currency. It is evaluated at each call; calling it while building would use
    // empty codes.
    auto cajaActual = [pr, actual]() -> CajaCuadre {
        return pr->cajas.value(ResultadoCuadre::Clave(actual->mon, actual->caj));
    };
    report::Band& fc = gc.footer();
    fc.setHeight(30);
    valor(fc, 0, 1, 100, [actual]() -> QString { return "SubTotal " + actual->monDescripcion; }, "lblSubTotal").bold();
    etiqueta(fc, "Balance Inicial:", 100, 6, 35);
    valor(fc, 140, 6, 40, [cajaActual]() -> QString { return texto(cajaActual().balanceInicial, report::kMascaraMonto); },
          "lblBalanceInicial").alignRight();
    etiqueta(fc, "Neto:", 100, 11, 35);
    valor(fc, 140, 11, 40, [cajaActual]() -> QString { return texto(cajaActual().neto, report::kMascaraMonto); }, "lblNeto")
        .alignRight();
    etiqueta(fc, "Balance Final:", 100, 16, 35);
    valor(fc, 140, 16, 40, [cajaActual]() -> QString { return texto(cajaActual().balanceFinal, report::kMascaraMonto); },
          "lblBalanceFinal").alignRight();
    // The balance to count, cash apart from the forms that are not counted in the drawer.
    etiqueta(fc, kEfectivoACuadrar, 0, 6, 45);
    valor(fc, 45, 6, 40, [cajaActual]() -> QString { return texto(cajaActual().efectivo, report::kMascaraMonto); },
          "lblEfectivo").alignRight();
    etiqueta(fc, kOtrasFormasCuadre, 0, 11, 45);
    valor(fc, 45, 11, 40, [cajaActual]() -> QString { return texto(cajaActual().otrasFormas, report::kMascaraMonto); },
          "lblOtrasFormas").alignRight();
    valor(fc, 0, 21, 60, [cajaActual]() -> QString { return cajaActual().veredicto; }, "lblVeredicto").bold();
    // The verdict above and this difference are both read from the desk's result; nothing is
    // compared again while printing.
    etiqueta(fc, "Diferencia", 60, 21, 30);
    valor(fc, 90, 21, 40, [cajaActual]() -> QString { return texto(cajaActual().diferencia, report::kMascaraMonto); },
          "lblDiferencia").alignRight();
    if (creditos) {
        report::Report& sub = SubreporteCreditos(fc, 0, 27, ancho, resumen);
        report::Report* sp = &sub;
        // Swaps in the current desk's credit invoices just before its footer prints. Set only
        // once, the subreport would show the same invoices under every desk and currency.
        fc.onBeforePrint([sp, cajaActual] { sp->setData(report::Data::fromRows(cajaActual().creditos)); });
    }

    report::Group& gf = rp->addGroup("grpFormaPago", "fpa_codigo");
    // Only the visibility depends on resumen. The handler below is attached in both cases, because
    // the payment form footer needs the code and description it stores.
    gf.header().setHeight(6).setVisible(!resumen);
    report::Element& forma = gf.header().label(QString(), "lblFormaPago").at(4, 0).size(ancho, 5);
    gf.header().onBeforePrint([p, actual, &forma] {
        actual->fpa = p->str("fpa_codigo").trimmed();
        actual->fpaDescripcion = p->str("fpa_descripcion").trimmed();
        forma.setText(actual->fpaDescripcion);
    });
    gf.footer().setHeight(6);
    valor(gf.footer(), 4, 0, 150, [actual]() -> QString { return "TOTAL " + actual->fpaDescripcion; },
          "lblTotalFormaPago").bold();
    // This total is looked up by currency, desk and payment form, unlike the type total below,
    // which the report adds up itself from the rows.
    valor(gf.footer(), 150, 0, 50,
          [pr, actual]() -> QString {
              return texto(pr->formasPago.value(ResultadoCuadre::Clave(actual->mon, actual->caj, actual->fpa)), report::kMascaraMonto);
          },
          "lblNetoFormaPago").alignRight().bold();

    report::Group& gt = rp->addGroup("grpTipo", "tdo_codigo");
    gt.header().setHeight(0);
    // The type's line is a footer because its sum is known only after the last movement of the
    // type.
    gt.footer().setHeight(5).setVisible(!resumen);
    gt.footer().field("tdo_descripcion", "dbtTipoDescripcion").at(34, 0).size(110, 5);
    // The reset makes the sum start again with each type: movements of 100 and 50 in one type and
    // 30 in the next print 150 and 30, not 150 and 180.
    gt.footer().calc(report::CalcKind::Sum, "trs_monto", "calTipo")
        .at(150, 0).size(50, 5).alignRight().setFormat(report::kMascaraMonto).setReset(report::ResetOn::Group, "grpTipo");

    report::Band& d = rp->detail();
    d.setHeight(5).setVisible(!resumen);
    d.field("trs_fecha", "dbtFecha").at(0, 0).size(22, 5).setFormat("dd/MM/yyyy");
    d.field("trs_hora", "dbtHora").at(22, 0).size(12, 5);
    d.field("tdo_codigo", "dbtTipo").at(34, 0).size(12, 5);
    d.field("trs_numero", "dbtNumero").at(46, 0).size(18, 5);
    d.field("cliente_suplidor_beneficiario", "dbtCliente").at(64, 0).size(66, 5);
    d.field("usr_codigo", "dbtUsuario").at(130, 0).size(22, 5);
    d.field("loc_codigo", "dbtLocalidad").at(152, 0).size(18, 5);
    d.field("trs_monto", "dbtMonto").at(170, 0).size(30, 5).alignRight().setFormat(report::kMascaraMonto);

    report::Band& s = rp->summary();
    s.setHeight(20);
    s.line(10, 14, 80, 14);
    etiqueta(s, "Preparado Por", 10, 15, 70, "lblPreparado").alignCenter();
    s.line(ancho - 80, 14, ancho - 10, 14);
    // The right-hand signature carries the cashier's name when there is one, and the generic
    // caption otherwise.
    etiqueta(s, e.cajero.isEmpty() ? "Recibido Por" : e.cajero, ancho - 80, 15, 70, "lblRecibido")
        .alignCenter();

    // The rows go in the order in which movimientos holds them and nothing here sorts them, so
    // they should already come by currency, desk, payment form and type; a scattered group would
    // print in several pieces.
    rp->setData(report::Data::fromRows(r.movimientos));
    return rp;
}

// Builds the narrow closing, which has no desk group: its balances are kept per currency alone.
// datos must hold at least one movement, because the heading is taken from the first one. With
// resumen the headings and movement lines are hidden and the totals remain.
std::unique_ptr<report::Report> ReporteCuadrePequeno(const ResultadoCuadre& datos,
                                                     const EncabezadoCuadre& e, bool resumen)
{
    auto pr = std::make_shared<const ResultadoCuadre>(datos);
    const ResultadoCuadre& r = *pr;
    auto rp = std::make_unique<report::Report>("rptCuadreCajaPequeno");
    rp->setDocumentName("Cuadre de Caja");
    // A page 80 mm wide with margins of 3 leaves 74 mm, and the columns below stay within the
    // first 70.
    rp->page().setSize(80, 279.4).setMargins(3);
    const double ancho = rp->page().bodyWidth();
    const db::Row primera = r.movimientos.first();
    report::Band& h = rp->pageHeader();
    h.setHeight(38);
    h.label(primera.str("cia_descripcion"), "lblCompania").at(0, 0).size(ancho, 5).alignCenter().bold();
    QStringList lineas{"CUADRE DE CAJA", "Fecha Imp.: " + e.fechaServidor, "Hora Imp.: " + e.horaServidor};
    // Each end of the range is printed only when it is given, so the block runs from four to six
    // lines. They share one label, which ends at y = 33, where the column titles start.
    if (!e.desde.isEmpty()) lineas << "Desde: " + e.desde;
    if (!e.hasta.isEmpty()) lineas << "Hasta: " + e.hasta;
    lineas << "Turno: " + e.turno;
    h.label(lineas.join('\n'), "lblTexto").at(0, 5).size(ancho, 28).setWordWrap(true);
    etiqueta(h, "Monto", 0, 33, 30);
    etiqueta(h, "Numero", 40, 33, 30);

    auto actual = std::make_shared<Actual>();
    report::Report* p = rp.get();
    report::Group& gm = rp->addGroup("grpMoneda", "mon_codigo");
    gm.header().setHeight(5).setVisible(!resumen);
    report::Element& moneda = gm.header().label(QString(), "lblMoneda").at(0, 0).size(ancho, 5).bold();
    // Stores the currency for the footer as well as for this heading; every balance in the footer
    // is looked up with actual->mon.
    gm.header().onBeforePrint([p, actual, &moneda] {
        actual->mon = p->str("mon_codigo").trimmed();
        actual->monDescripcion = p->str("mon_descripcion").trimmed();
        moneda.setText(actual->monDescripcion);
    });
    report::Band& fm = gm.footer();
    fm.setHeight(37);
    // The closing balance is the opening amount plus the net movement of the currency, rounded
    // once after adding: 1,000.00 and 5,250.50 give 6,250.50. The verdict, the difference and the
    // cash to count all start from this same function, so they cannot disagree on it.
    auto balanceFinal = [pr, actual]() -> double {
        return num::redondearMonto(pr->inicialActiva.value(actual->mon) + pr->netoPorMoneda.value(actual->mon));
    };
    valor(fm, 0, 0, ancho, [actual]() -> QString { return "TOTAL " + actual->monDescripcion; }, "lblTotal").bold();
    etiqueta(fm, "Balance Inicial:", 0, 5, 35);
    valor(fm, 35, 5, 35, [pr, actual]() -> QString { return texto(pr->inicialActiva.value(actual->mon), report::kMascaraMonto); },
          "lblBalanceInicial").alignRight();
    etiqueta(fm, "Balance Final:", 0, 10, 35);
    valor(fm, 35, 10, 35, [balanceFinal]() -> QString { return texto(balanceFinal(), report::kMascaraMonto); }, "lblBalanceFinal")
        .alignRight();
    valor(fm, 35, 15, 35, [pr, actual]() -> QString { return texto(pr->netoPorMoneda.value(actual->mon), report::kMascaraMonto); },
          "lblNeto").alignRight();
    valor(fm, 0, 20, 35,
          [pr, actual, balanceFinal]() -> QString {
              // A currency nobody counted gets its own text instead of a verdict. Comparing it
              // would treat the missing count as a count of zero.
              if (!pr->monedasContadas.contains(actual->mon)) return kSinConteoCuadre;
              // VeredictoCuadre also hands back the difference through this argument. Only the
              // text is wanted here; the next element makes the same call to get the figure.
              double dif = 0;
              return VeredictoCuadre(balanceFinal(), pr->contadoPorMoneda.value(actual->mon), dif, "CUADRADA");
          },
          "lblVeredicto").bold();
    valor(fm, 35, 20, 35,
          [pr, actual, balanceFinal]() -> QString {
              // Stays at 0 when the currency was not counted, so the amount beside the no-count
              // text prints as zero and not as the whole balance.
              double dif = 0;
              if (pr->monedasContadas.contains(actual->mon))
                  VeredictoCuadre(balanceFinal(), pr->contadoPorMoneda.value(actual->mon), dif, "CUADRADA");
              return texto(dif, report::kMascaraMonto);
          },
          "lblDiferencia").alignRight();
    etiqueta(fm, kEfectivoACuadrar, 0, 25, 40);
    // Cash is what remains of the closing balance after the other payment forms: a balance of
    // 6,250.50 with 2,000.00 in other forms leaves 4,250.50 to count.
    valor(fm, 40, 25, 30,
          [pr, actual, balanceFinal]() -> QString {
              return texto(balanceFinal() - pr->otrasPorMoneda.value(actual->mon), report::kMascaraMonto);
          },
          "lblEfectivo").alignRight();
    etiqueta(fm, kOtrasFormasCuadre, 0, 30, 40);
    valor(fm, 40, 30, 30,
          [pr, actual]() -> QString { return texto(pr->otrasPorMoneda.value(actual->mon), report::kMascaraMonto); },
          "lblOtrasFormas").alignRight();

    report::Group& gf = rp->addGroup("grpFormaPago", "fpa_codigo");
    gf.header().setHeight(5).setVisible(!resumen);
    gf.header().field("fpa_descripcion", "dbtFormaPago").at(0, 0).size(ancho, 5);
    gf.footer().setHeight(5);
    // Here the report adds up the movements itself, starting again at each payment form, so no
    // handler has to store the form's code.
    gf.footer().calc(report::CalcKind::Sum, "trs_monto", "calFormaPago")
        .at(0, 0).size(35, 5).alignRight().setFormat(report::kMascaraMonto).setReset(report::ResetOn::Group, "grpFormaPago");

    report::Band& d = rp->detail();
    d.setHeight(5).setVisible(!resumen);
    // The amount comes first, under "Monto"; the type at 40 and the number at 50 share the
    // "Numero" title.
    d.field("trs_monto", "dbtMonto").at(0, 0).size(35, 5).alignRight().setFormat(report::kMascaraMonto);
    d.field("tdo_codigo", "dbtTipo").at(40, 0).size(10, 5);
    d.field("trs_numero", "dbtNumero").at(50, 0).size(20, 5);

    report::Band& s = rp->summary();
    s.setHeight(12);
    etiqueta(s, e.cajero, 0, 6, ancho, "lblCajero").alignCenter();
    rp->setData(report::Data::fromRows(r.movimientos));
    return rp;
}

// Builds the letter-size closing by document type. Movements are not listed one by one: they only
// feed the type sums, while the desk balances come from the result and the currency total is added
// up as the desk footers print.
std::unique_ptr<report::Report> ReporteCuadrePorTipo(const ResultadoCuadreTipo& datos,
                                                     const EncabezadoCuadre& e)
{
    auto pr = std::make_shared<const ResultadoCuadreTipo>(datos);
    const ResultadoCuadreTipo& r = *pr;
    auto rp = std::make_unique<report::Report>("rptCuadreCajaTipoDocumento");
    rp->setDocumentName("Cuadre de Caja por Tipo de Documento");
    rp->page().letter().setMargins(8);
    const double ancho = rp->page().bodyWidth();
    // The shared heading takes a ResultadoCuadre but reads only its movements, so this one carries
    // nothing else. It can be a local because the heading copies its texts while building and
    // keeps no reference to it.
    ResultadoCuadre cabecera;
    cabecera.movimientos = r.movimientos;
    cabeceraGrande(*rp, cabecera, e, "CUADRE DE CAJA POR TIPO DE DOCUMENTO");
    report::Band& h = rp->pageHeader();
    for (const auto& [t, x] : QList<QPair<QString, double>>{{"Tipo", 0}, {"Forma de Pago", 80}, {"Moneda", 130}, {"Monto", 170}})
        etiqueta(h, t, x, 31, 40).bold();
    h.line(0, 36, ancho, 36);

    auto actual = std::make_shared<Actual>();
    // Held by pointer so that the currency header, the desk footer and the currency total all work
    // on the same number after this function has returned.
    auto totalMoneda = std::make_shared<double>(0);
    report::Report* p = rp.get();
    report::Group& gm = rp->addGroup("grpMoneda", "mon_codigo");
    gm.header().setHeight(0);
    // This header takes up no height and exists for its handler, which notes the currency and
    // clears the running total. Without the clearing, the second currency would start from the
    // first one's total.
    gm.header().onBeforePrint([p, actual, totalMoneda] {
        actual->mon = p->str("mon_codigo").trimmed();
        actual->monDescripcion = p->str("mon_descripcion").trimmed();
        *totalMoneda = 0;
    });
    gm.footer().setHeight(6);
    valor(gm.footer(), 0, 0, 100, [actual]() -> QString { return "Total " + actual->monDescripcion; }, "lblTotalMoneda").bold();
    valor(gm.footer(), 150, 0, 50, [totalMoneda]() -> QString { return texto(*totalMoneda, report::kMascaraMonto); },
          "lblTotalMonedaMonto").alignRight().bold();

    report::Group& gc = rp->addGroup("grpCaja", "caj_codigo");
    gc.header().setHeight(6);
    report::Element& caja = gc.header().label(QString(), "lblCaja").at(0, 0).size(ancho, 5).bold();
    gc.header().onBeforePrint([p, actual, &caja] {
        actual->caj = p->str("caj_codigo").trimmed();
        caja.setText("CAJA: " + actual->caj);
    });
    auto cajaActual = [pr, actual]() -> CajaCuadre {
        return pr->cajas.value(ResultadoCuadre::Clave(actual->mon, actual->caj));
    };
    report::Band& fc = gc.footer();
    fc.setHeight(22);
    // Adds the desk's closing balance as its footer prints. Desk footers come before the footer of
    // their currency, so the total is complete by then: desks of 1,500.00 and 2,500.00 give
    // 4,000.00. The handler adds on every call, so it must run just once per desk.
    fc.onBeforePrint([cajaActual, totalMoneda] { *totalMoneda += cajaActual().balanceFinal; });
    valor(fc, 0, 1, 100, [actual]() -> QString { return "SubTotal " + actual->monDescripcion; }, "lblSubTotal").bold();
    etiqueta(fc, "Balance Inicial:", 100, 6, 35);
    valor(fc, 140, 6, 40, [cajaActual]() -> QString { return texto(cajaActual().balanceInicial, report::kMascaraMonto); },
          "lblBalanceInicial").alignRight();
    etiqueta(fc, "Neto:", 100, 11, 35);
    valor(fc, 140, 11, 40, [cajaActual]() -> QString { return texto(cajaActual().neto, report::kMascaraMonto); }, "lblNeto").alignRight();
    etiqueta(fc, "Balance Final:", 100, 16, 35);
    valor(fc, 140, 16, 40, [cajaActual]() -> QString { return texto(cajaActual().balanceFinal, report::kMascaraMonto); },
          "lblBalanceFinal").alignRight();

    // The payment form prints nothing of its own but keeps the type groups inside it apart. A type
    // with 300 paid in one form and 200 in another gives two lines, each with its form, rather
    // than one of 500.
    report::Group& gf = rp->addGroup("grpFormaPago", "fpa_codigo");
    gf.header().setHeight(0);
    gf.footer().setHeight(0);
    report::Group& gt = rp->addGroup("grpTipo", "tdo_codigo");
    gt.header().setHeight(0);
    gt.footer().setHeight(5);
    // Description, payment form and currency are the same throughout the group, so any of its rows
    // can supply them for the footer.
    gt.footer().field("tdo_descripcion", "dbtTipoDescripcion").at(0, 0).size(80, 5);
    gt.footer().field("fpa_descripcion", "dbtFormaPago").at(80, 0).size(50, 5);
    gt.footer().field("mon_codigo", "dbtMoneda").at(130, 0).size(20, 5);
    gt.footer().calc(report::CalcKind::Sum, "trs_monto", "calTipo")
        .at(150, 0).size(50, 5).alignRight().setFormat(report::kMascaraMonto).setReset(report::ResetOn::Group, "grpTipo");
    // The detail band has no height, yet the rows still have to pass through the report to move
    // the groups along and feed the sums.
    rp->detail().setHeight(0);

    report::Band& s = rp->summary();
    s.setHeight(20);
    s.line(10, 14, 80, 14);
    etiqueta(s, "Preparado Por", 10, 15, 70, "lblPreparado").alignCenter();
    s.line(ancho - 80, 14, ancho - 10, 14);
    etiqueta(s, "Recibido Por", ancho - 80, 15, 70, "lblRecibido").alignCenter();
    rp->setData(report::Data::fromRows(r.movimientos));
    return rp;
}
