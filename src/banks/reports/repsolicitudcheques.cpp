/*
 * Prints check requests in two ways: the voucher of one request and a review list of many. For the
 * voucher, ImprimirSolicitudCheque validates what was typed, reads the header and accounting lines
 * into a ComprobanteSolicitud, lays it out and hands it to the caller's presenter or to the normal
 * print. For the review, one function turns the criteria into a sorted data set and another lays
 * it out, so the caller has to run them in that order. Reading is kept apart from layout, and the
 * queries take the working company from the globals.
 */
#include "banks/reports/repsolicitudcheques.h"

#include <cmath>

#include "banks/bancos_reglas.h"
#include "banks/reports/reptransacciones.h"
#include "banks/solicitudcheques.h"
#include "core/lookups/criterios.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"

namespace {

const QString kLetraSolicitud = QStringLiteral("Times New Roman");

// Fixed text, 5 high. The element is returned by reference so that the caller can go on chaining
// bold, alignment or format.
report::Element& textoSolicitud(report::Band& b, const QString& t, double x, double y, double w,
                                double size = 11)
{
    return b.label(t).at(x, y).size(w, 5).setFont(kLetraSolicitud, size);
}

// The same box as textoSolicitud, but filled from a data column. The name has to match a column of
// the query or of the subreport's data, so renaming one there means renaming it here.
report::Element& campoSolicitud(report::Band& b, const QString& col, double x, double y, double w,
                                double size = 11)
{
    return b.field(col).at(x, y).size(w, 5).setFont(kLetraSolicitud, size);
}

}  // namespace

// Joins neighbouring lines of the same account and cost centre. Only the last line kept is
// compared, so accounts A, A, B, A give A, B, A: a later repeat stays separate and the original
// order is kept. An empty list gives an empty list.
QList<LineaContableBanco> FusionarLineasSolicitud(const QList<LineaContableBanco>& lineas)
{
    QList<LineaContableBanco> r;
    for (const LineaContableBanco& l : lineas) {
        // Codes are compared trimmed, so padding from the database does not split a pair. The
        // merged line keeps the remaining fields, such as the description, of the first of the
        // run.
        if (!r.isEmpty() && r.last().cat_codigo.trimmed() == l.cat_codigo.trimmed() &&
            r.last().cco_codigo.trimmed() == l.cco_codigo.trimmed()) {
            // Debit and credit add up separately and are not netted: a debit of 100.10 followed by
            // one of 50.05 and a credit of 30 gives one line with debit 150.15 and credit 30.
            // Rounding at each step keeps binary residue from building up along a long run.
            r.last().debito = num::redondearMonto(r.last().debito + l.debito);
            r.last().credito = num::redondearMonto(r.last().credito + l.credito);
            continue;
        }
        r << l;
    }
    return r;
}

// Returns encontrado false, with no header and no lines, when the key matches nothing. Only rows
// of type kBatCheque qualify, so a request of another type under the same number counts as not
// found.
ComprobanteSolicitud LeerComprobanteSolicitud(db::Connection& c, const QString& ban_codigo,
                                              const QString& cta_numero, qint64 bat_numero)
{
    ComprobanteSolicitud r;
    db::Query q(c);
    // The location is a left join: a request whose location is missing is still found, only
    // without loc_descripcion. Company and bank are required, and without either row the request
    // reads as not found.
    q.sql("select cia.cia_descripcion, cia.cia_rnc, ban.ban_descripcion, loc.loc_descripcion,")
        .sql("       bat.*")
        .sql("  from solicitud_cheques bat")
        .sql("  join companias cia on cia.cia_codigo = bat.cia_codigo")
        .sql("  join bancos ban on ban.cia_codigo = bat.cia_codigo and ban.ban_codigo = bat.ban_codigo")
        .sql("  left join localidades loc on loc.cia_codigo = bat.cia_codigo")
        .sql("   and loc.loc_codigo = bat.loc_codigo")
        .sql(" where bat.cia_codigo = :cia and bat.ban_codigo = :ban and bat.cta_numero = :cta")
        .sql("   and bat.bat_tipo = :tipo and bat.bat_numero = :num")
        .bind("cia", gs_cia_codigo)
        .bind("ban", ban_codigo.trimmed())
        .bind("cta", cta_numero.trimmed())
        .bind("tipo", kBatCheque)
        .bind("num", bat_numero)
        .open();
    if (q.isEmpty()) return r;
    r.encontrado = true;
    r.encabezado = q.row();
    // The lines come from a second read. If it returns nothing the header stands and encontrado
    // stays true, so the voucher is printed with an empty accounting section.
    if (const auto s = CargarSolicitudCheque(c, {ban_codigo, cta_numero, bat_numero}))
        r.lineas = FusionarLineasSolicitud(s->contables);
    return r;
}

// The type is trimmed and upper-cased before comparing. Whatever is not kBatCheque, an empty type
// included, gets the debit title.
QString TituloSolicitudCheque(const QString& bat_tipo)
{
    return bat_tipo.trimmed().toUpper() == kBatCheque ? QStringLiteral("SOLICITUD DE CHEQUE")
                                                      : QStringLiteral("SOLICITUD DE DEBITO");
}

// Lays out what it is given and reads nothing from the database. mediaPagina changes only the
// paper height; the bands and positions are the same in both sizes.
std::unique_ptr<report::Report> CrearReporteSolicitudCheque(const ComprobanteSolicitud& datos,
                                                            bool mediaPagina)
{
    auto r = std::make_unique<report::Report>();
    r->setName("ppReport1");
    const QString titulo = TituloSolicitudCheque(datos.encabezado.str("bat_tipo"));
    r->setDocumentName(titulo);
    // Half a page is 139.7, exactly half of 279.4. Less the two margins that leaves 127, of which
    // the header, detail and summary bands take 24 + 48 + 26 = 98 at their set heights.
    r->page().setSize(215.9, mediaPagina ? 139.7 : 279.4).setMargins(6.35);
    if (datos.encontrado) r->setData(report::Data::fromRows({datos.encabezado}));

    report::Band& h = r->pageHeader().setHeight(24);
    campoSolicitud(h, "cia_descripcion", 0, 1.5, 203.2, 12).bold().alignCenter();
    textoSolicitud(h, "Pagina:", 165, 1.5, 15, 9);
    h.system(report::SystemValue::PageNumber).at(181, 1.5).size(20, 5).setFont(kLetraSolicitud, 9);
    textoSolicitud(h, "Fecha:", 165, 6.5, 15, 9);
    h.system(report::SystemValue::PrintDate).at(181, 6.5).size(22, 5).setFont(kLetraSolicitud, 9);
    textoSolicitud(h, "Hora:", 165, 11.5, 15, 9);
    h.system(report::SystemValue::PrintTime).at(181, 11.5).size(22, 5).setFont(kLetraSolicitud, 9);
    h.label(titulo, "lblTitulo").at(51.6, 8).size(100, 6).setFont(kLetraSolicitud, 12).bold()
        .alignCenter();
    campoSolicitud(h, "loc_descripcion", 51.6, 14, 100).alignCenter();
    h.line(0, 22, 203.2, 22).setPen(0.2);

    // One request: its header, then its accounting lines.
    report::Band& d = r->detail().setHeight(48);
    textoSolicitud(d, "Numero:", 2, 1, 30);
    campoSolicitud(d, "bat_numero", 32, 1, 40).bold();
    textoSolicitud(d, "Fecha:", 110, 1, 30);
    campoSolicitud(d, "bat_fecha", 140, 1, 40).setFormat("dd/MM/yyyy");
    textoSolicitud(d, "Beneficiario:", 2, 7, 30);
    campoSolicitud(d, "bat_beneficiario", 32, 7, 170);
    textoSolicitud(d, "Concepto:", 2, 13, 30);
    // The concept gets a memo 10 high, twice the height of the other fields, to make room for
    // longer text. It ends at 23, just above the bank row at 24.
    d.memo("bat_concepto", "dbmConcepto").at(32, 13).size(170, 10).setFont(kLetraSolicitud, 11)
        .align(report::Align::Justify);
    textoSolicitud(d, "Banco:", 2, 24, 30);
    campoSolicitud(d, "ban_descripcion", 32, 24, 75);
    textoSolicitud(d, "Cuenta No.:", 110, 24, 30);
    campoSolicitud(d, "cta_numero", 140, 24, 60);
    textoSolicitud(d, "Monto Solicitado:", 2, 30, 30);
    campoSolicitud(d, "bat_monto", 32, 30, 40).setFormat("#,###,##0.00").bold();
    textoSolicitud(d, "Fecha Vence:", 110, 30, 30);
    campoSolicitud(d, "bat_fecha_vence", 140, 30, 40).setFormat("dd/MM/yyyy");

    // The values in addRow follow the order of these column names. A new column has to go in the
    // same place in both lists, or the amounts end up under the wrong names.
    report::Data lineas({"cat_codigo", "cat_descripcion", "cco_codigo", "bdc_debito", "bdc_credito"});
    for (const LineaContableBanco& l : datos.lineas)
        lineas.addRow({l.cat_codigo, l.cat_descripcion, l.cco_codigo, l.debito, l.credito});
    // The lines have their own data set inside the single header row, so they repeat without
    // repeating the header fields. The subreport starts at 37, below the last header row, which
    // ends at 35.
    report::Report& sc = d.subReport("subContable").at(0, 37).size(203.2, 0).subReport();
    sc.setData(lineas);
    report::Band& tc = sc.title().setHeight(7);
    textoSolicitud(tc, "Cuenta", 2, 1, 35, 10).bold();
    textoSolicitud(tc, "Descripcion", 38, 1, 80, 10).bold();
    textoSolicitud(tc, "Centro Costo", 120, 1, 25, 10).bold();
    textoSolicitud(tc, "Debito", 145, 1, 28, 10).bold().alignRight();
    textoSolicitud(tc, "Credito", 174, 1, 28, 10).bold().alignRight();
    report::Band& dc = sc.detail().setHeight(5);
    campoSolicitud(dc, "cat_codigo", 2, 0, 35, 10);
    campoSolicitud(dc, "cat_descripcion", 38, 0, 80, 10);
    campoSolicitud(dc, "cco_codigo", 120, 0, 25, 10);
    campoSolicitud(dc, "bdc_debito", 145, 0, 28, 10).setFormat("###,###,##0.00").alignRight();
    campoSolicitud(dc, "bdc_credito", 174, 0, 28, 10).setFormat("###,###,##0.00").alignRight();

    report::Band& s = r->summary().setHeight(26);
    // Positions pair with firmas by index. The third one, "Realizado Por", also carries the user
    // code printed below through xf[2]; if the signatures are reordered, that index has to move
    // with them.
    const double xf[] = {8, 73, 138};
    const QStringList firmas = {"Revisado Por", "Autorizado Por", "Realizado Por"};
    for (int k = 0; k < 3; ++k) {
        s.line(xf[k], 12, xf[k] + 58, 12).setPen(0.2);
        textoSolicitud(s, firmas[k], xf[k], 13, 58).alignCenter();
    }
    textoSolicitud(s, gs_usr_codigo, xf[2], 19, 58, 9).alignCenter();
    return r;
}

// Returns true once the report has been handed over, not as proof that paper came out. On false,
// the message has already been shown and campo, when given, names the field to correct.
bool ImprimirSolicitudCheque(db::Connection& c, const QString& ban_codigo,
                             const QString& cta_numero, const QString& numero, bool mediaPagina,
                             QString* campo, const std::function<void(report::Report&)>& presentar)
{
    // Shared exit of the checks: it names the field, shows the message and returns false, so each
    // check can simply return its result. campo may be null.
    auto parar = [&](const QString& nombre, const QString& texto) {
        if (campo) *campo = nombre;
        ui::mostrarError(texto);
        return false;
    };
    // The checks run from bank to number and stop at the first failure, so the user sees one
    // message at a time and no query runs on incomplete input.
    if (ban_codigo.trimmed().isEmpty()) return parar("ban_codigo", kBcoFaltaBanco);
    if (numero.trimmed().isEmpty()) return parar("bat_numero", kBcoFaltaNumeroCheque);
    bool ok = false;
    // The whole text must be a number that fits 64 bits: "12a" fails here and gets the same
    // message as a number that does not exist.
    const qint64 n = numero.trimmed().toLongLong(&ok);
    if (!ok) return parar("bat_numero", kSckChequeNoEncontrado);
    const ComprobanteSolicitud datos = LeerComprobanteSolicitud(c, ban_codigo, cta_numero, n);
    if (!datos.encontrado) return parar("bat_numero", kSckChequeNoEncontrado);
    auto r = CrearReporteSolicitudCheque(datos, mediaPagina);
    // A presenter supplied by the caller replaces both the preview setup and print(). It receives
    // a reference to a report that is destroyed when this function returns, so it must not keep
    // it.
    if (presentar) {
        presentar(*r);
    } else {
        MaximizarVistaPrevia(*r);
        r->print();
    }
    return true;
}

// ---- Review report ----

report::Data LeerRevisionSolicitudes(db::Connection& c, const CriterioRevisionSolicitudes& k)
{
    // The location joined is the working one, gs_loc_codigo, not the request's own: it supplies
    // the heading and does not filter requests by location. As this is an inner join, a working
    // location without a row leaves the list empty.
    CriteriosReporte q(c, "bat.cia_codigo", gs_cia_codigo);
    // What the report prints or groups on.
    q.select("select cia.cia_descripcion, loc.loc_descripcion, bat.ban_codigo, ban.ban_descripcion,")
        .select("       bat.cta_numero, bat.bat_numero, bat.bat_beneficiario, bat.bat_fecha,")
        .select("       bat.bat_monto, bat.bat_concepto, bat.chk_numero")
        .from("solicitud_cheques bat")
        .from("companias cia")
        .from("localidades loc")
        .from("bancos ban")
        .where("cia.cia_codigo = bat.cia_codigo")
        .where("loc.cia_codigo = bat.cia_codigo and loc.loc_codigo = :loc")
        .bind("loc", gs_loc_codigo)
        .where("bat.bat_tipo = :tipo")
        .bind("tipo", kBatCheque)
        .igual("bat.ban_codigo", k.ban_codigo.trimmed())
        .igual("bat.cta_numero", k.cta_numero.trimmed())
        .rangoNumeros("bat.bat_numero", k.numeroDesde, k.numeroHasta)
        .igual("bat.sup_codigo", k.sup_codigo.trimmed())
        .contiene("solicitud_cheques", "bat", "bat_beneficiario", k.beneficiario)
        .rangoFechas("bat.bat_fecha", k.fechaDesde, k.fechaHasta)
        .contiene("solicitud_cheques", "bat", "bat_concepto", k.concepto);
    // The first three states match one stored letter each. Todas still leaves out the rejected
    // ones, and its coalesce is needed because a null state compared with 'R' is not true in SQL
    // and the row would be dropped.
    switch (k.estado) {
    case EstadoRevisionSolicitud::Pendientes:
        q.where("bat.bat_estado = 'P'");
        break;
    case EstadoRevisionSolicitud::Aprobadas:
        q.where("bat.bat_estado = 'A'");
        break;
    case EstadoRevisionSolicitud::Rechazadas:
        q.where("bat.bat_estado = 'R'");
        break;
    case EstadoRevisionSolicitud::Todas:
        q.where("coalesce(bat.bat_estado, 'P') <> 'R'");
        break;
    }
    // Bank comes right after company in the order because the layout starts a new group whenever
    // ban_codigo changes. Without it the same bank would get several headings. Within a bank,
    // requests run by date and then by number.
    q.where("ban.cia_codigo = bat.cia_codigo and ban.ban_codigo = bat.ban_codigo")
        .orden("bat.cia_codigo, bat.ban_codigo, bat.bat_tipo, bat.bat_fecha, bat.bat_numero");
    return report::Data::fromSelect(q.consulta());
}

// desde and hasta are only text for the heading. The rows are already filtered, so the caller
// should pass the same range it used for reading them.
std::unique_ptr<report::Report> CrearReporteRevisionSolicitudes(const report::Data& filas,
                                                                const QString& desde,
                                                                const QString& hasta)
{
    auto r = std::make_unique<report::Report>();
    r->setName("ppReport1");
    const QString titulo = QStringLiteral("REPORTE DE SOLICITUD(ES) DE CHEQUES");
    r->setDocumentName(titulo);
    r->page().setSize(215.9, 279.4).setMargins(6.35);
    r->setData(filas);

    report::Band& h = r->pageHeader().setHeight(36);
    h.box("shpEncabezado").at(0, 0).size(203.2, 27);
    campoSolicitud(h, "cia_descripcion", 0, 1.5, 203.2, 12).bold().alignCenter();
    campoSolicitud(h, "loc_descripcion", 0, 6.5, 203.2).alignCenter();
    textoSolicitud(h, "Fecha:", 165, 1.5, 15, 9);
    h.system(report::SystemValue::PrintDate).at(181, 1.5).size(22, 5).setFont(kLetraSolicitud, 9);
    textoSolicitud(h, "Hora:", 165, 6.5, 15, 9);
    h.system(report::SystemValue::PrintTime).at(181, 6.5).size(22, 5).setFont(kLetraSolicitud, 9);
    textoSolicitud(h, "Pagina:", 165, 11.5, 15, 9);
    h.system(report::SystemValue::PageNumber).at(181, 11.5).size(20, 5).setFont(kLetraSolicitud, 9);
    h.label(titulo, "lblTitulo").at(0, 13).size(203.2, 6).setFont(kLetraSolicitud, 12).bold()
        .alignCenter();
    // The range prints exactly as received; with empty limits the words "DESDE EL" and "HASTA EL"
    // remain without dates.
    h.label("DESDE EL " + desde + " HASTA EL " + hasta, "lblRango").at(0, 19.5).size(203.2, 5)
        .setFont(kLetraSolicitud, 10).alignCenter();
    // Both arrays pair by index and must keep the same length. Title 3, the amount, is 28 wide
    // from 110 and ends at 138, the same right edge as its field below, 30 wide from 108.
    const double xs[] = {0, 20, 85, 110, 140, 185};
    const QStringList columnas = {"Numero", "Beneficiario", "Fecha", "Monto", "Concepto", "Cheque"};
    for (int i = 0; i < columnas.size(); ++i) {
        report::Element& e = textoSolicitud(h, columnas[i], xs[i], 29, i == 3 ? 28 : 20, 10).bold();
        if (i == 0 || i == 3 || i == 5) e.alignRight();
    }
    h.line(0, 35, 203.2, 35).setPen(0.2);

    report::Group& gb = r->addGroup("grpBanco", "ban_codigo").setKeepTogether(true);
    report::Band& hb = gb.header().setHeight(7);
    campoSolicitud(hb, "ban_codigo", 0, 1, 15, 10).bold();
    campoSolicitud(hb, "ban_descripcion", 16, 1, 80, 10).bold();
    textoSolicitud(hb, "CUENTA No.:", 100, 1, 25, 10).bold();
    campoSolicitud(hb, "cta_numero", 126, 1, 50, 10).bold();

    // The header of this group is the printed line of the request, so consecutive rows with the
    // same number inside a bank produce one line.
    report::Group& gs = r->addGroup("grpSolicitud", "bat_numero").setKeepTogether(true);
    report::Band& hs = gs.header().setHeight(5.5);
    campoSolicitud(hs, "bat_numero", 0, 0, 18, 9).alignRight();
    campoSolicitud(hs, "bat_beneficiario", 20, 0, 64, 9);
    campoSolicitud(hs, "bat_fecha", 85, 0, 22, 9).setFormat("dd/MM/yyyy").alignCenter();
    campoSolicitud(hs, "bat_monto", 108, 0, 30, 9).setFormat("#,###,##0.00").alignRight();
    campoSolicitud(hs, "bat_concepto", 140, 0, 44, 9);
    campoSolicitud(hs, "chk_numero", 185, 0, 18, 9).alignRight();

    // The detail has no height because the group header above already shows everything about the
    // request.
    r->detail().setHeight(0);

    report::Band& s = r->summary().setHeight(10);
    s.line(100, 1, 140, 1).setPen(0.2);
    s.line(100, 2, 140, 2).setPen(0.2);
    // The sum goes over data rows, not over printed lines. A new join that repeated a request
    // would leave the list looking the same but count its amount twice: one of 500.00 would add
    // 1,000.00.
    s.calc(report::CalcKind::Sum, "bat_monto", "dbcTotal").at(100, 3).size(38, 5)
        .setFont(kLetraSolicitud, 10).setFormat("###,###,##0.00").alignRight().bold();
    return r;
}
