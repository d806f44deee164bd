/*
 * Reads one bank transaction and lays it out as a printed voucher. ImprimirTransaccionBanco drives
 * the work: it checks the typed bank and number, takes the account's print format, has
 * LeerComprobanteBanco gather the heading, the paid documents and the accounting lines, and passes
 * them to CrearReporteTransaccionBanco. The three voucher reads share one key of company, type,
 * bank, account and number, and the layout runs no queries. Column names in the SQL are the names
 * the report fields ask for, so a renamed column must change in both places.
 */
#include "banks/reports/reptransacciones.h"

#include "banks/bancos_reglas.h"
#include "banks/transaccionbanco.h"
#include "core/lookups/busquedas.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"

namespace {

const QString kLetra = QStringLiteral("Times New Roman");

report::Element& texto(report::Band& b, const QString& t, double x, double y, double w,
                       double size = 12)
{
    return b.label(t).at(x, y).size(w, 5).setFont(kLetra, size);
}

// Placed like texto but bound to data: col must be a column of the rows given to the report or
// subreport that owns the band.
report::Element& campo(report::Band& b, const QString& col, double x, double y, double w,
                       double size = 12)
{
    return b.field(col).at(x, y).size(w, 5).setFont(kLetra, size);
}

// Appends the where clause of the transaction key, with the five placeholders that parametros in
// LeerComprobanteBanco binds. It must come right after the from clause, since callers add more
// "and" conditions or an order by behind it. Joined tables share names such as cia_codigo, hence
// the alias: "bat" gives "bat.cia_codigo = :cia", an empty one plain "cia_codigo = :cia".
void condicion(db::Query& q, const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + ".";
    q.sql(" where " + a + "cia_codigo = :cia and " + a + "bat_tipo = :tipo")
        .sql("   and " + a + "ban_codigo = :ban and " + a + "cta_numero = :cta")
        .sql("   and " + a + "bat_numero = :num");
}

}  // namespace

// Runs the heading query first and stops there when it has no row, leaving encontrado false and
// both lists empty. The heading uses inner joins, so company, location, bank and account must
// exist too for the transaction to count as found. loc_codigo picks the location whose name and
// telephone are printed; it does not filter the transaction. Codes are bound as received, so the
// caller trims them.
ComprobanteBanco LeerComprobanteBanco(db::Connection& c, const QString& cia_codigo,
                                      const QString& loc_codigo, const QString& bat_tipo,
                                      const QString& ban_codigo, const QString& cta_numero,
                                      qint64 bat_numero)
{
    ComprobanteBanco r;
    auto parametros = [&](db::Query& q) {
        q.bind("cia", cia_codigo)
            .bind("tipo", bat_tipo)
            .bind("ban", ban_codigo)
            .bind("cta", cta_numero)
            .bind("num", bat_numero);
    };
    db::Query h(c);
    h.sql("select cia.cia_descripcion, cia.cia_rnc, loc.loc_descripcion, loc.loc_direccion,")
        .sql("       loc.loc_telefono, loc.loc_fax, bat.bat_tipo, bat.bat_numero, bat.bat_fecha,")
        .sql("       bat.bat_beneficiario, bat.bat_monto, bat.bat_concepto, bat.cta_numero,")
        .sql("       ban.ban_descripcion, bac.cta_descripcion, bac.cta_formato_impresion")
        .sql("  from companias cia, localidades loc, bancos_transacciones bat, bancos ban,")
        .sql("       bancos_cuentas bac");
    condicion(h, "bat");
    h.sql("   and cia.cia_codigo = bat.cia_codigo and loc.cia_codigo = cia.cia_codigo")
        .sql("   and loc.loc_codigo = :loc")
        .sql("   and ban.cia_codigo = bat.cia_codigo and ban.ban_codigo = bat.ban_codigo")
        .sql("   and bac.cia_codigo = bat.cia_codigo and bac.ban_codigo = bat.ban_codigo")
        .sql("   and bac.cta_numero = bat.cta_numero")
        .bind("loc", loc_codigo);
    parametros(h);
    h.open();
    if (h.isEmpty()) return r;
    r.encontrado = true;
    r.encabezado = h.row();

    db::Query d(c);
    // The balance before the payment is rebuilt by adding back what the payment took off: a
    // btd_balance of 100 with 900 paid and a discount of 50 gives a balance_anterior of 1050.
    // coalesce counts a null part as 0; without it one null would make the whole sum null.
    d.sql("select cxp_referencia, tdo_codigo_referencia, cxp_codigo_referencia, btd_monto,")
        .sql("       btd_monto_descuento, btd_balance,")
        .sql("       coalesce(btd_balance, 0) + coalesce(btd_monto, 0)")
        .sql("         + coalesce(btd_monto_descuento, 0) as balance_anterior")
        .sql("  from bancos_transacciones_detalle");
    condicion(d, {});
    d.sql(" order by btd_item");
    parametros(d);
    d.open();
    r.documentos = d.rows();

    db::Query l(c);
    l.sql("select dco.loc_codigo, dco.cat_codigo, cat.cat_descripcion, dco.bdc_debito,")
        .sql("       dco.bdc_credito")
        .sql("  from bancos_detalle_contable dco inner join catalogo_cuentas cat")
        .sql("    on dco.cia_codigo = cat.cia_codigo and dco.cat_codigo = cat.cat_codigo");
    condicion(l, "dco");
    l.sql(" order by dco.bat_item");
    parametros(l);
    l.open();
    r.contables = l.rows();
    return r;
}

// The code is trimmed and upper-cased before the comparison, so lower case or trailing blanks do
// not change the title. The last return takes whatever is left, an empty code included.
QString TituloTransaccionBanco(const QString& bat_tipo)
{
    const QString t = bat_tipo.trimmed().toUpper();
    if (t == kBatTransferencia) return QStringLiteral("TRANSFERENCIA");
    if (t == kBatDeposito) return QStringLiteral("DEPOSITO");
    if (t == kBatDebito) return QStringLiteral("DEBITO");
    return QStringLiteral("CREDITO");
}

// Positions are in millimetres: the 215.9 page less two margins of 6.35 leaves the 203.2 that the
// full-width rules, centred headings and subreports use. A change of margin or paper width means
// changing those numbers as well.
std::unique_ptr<report::Report> CrearReporteTransaccionBanco(const ComprobanteBanco& datos,
                                                             const QString& titulo,
                                                             const QString& formato)
{
    auto r = std::make_unique<report::Report>();
    r->setName("repTransacciones");
    r->setDocumentName(titulo);
    r->page().setSize(215.9, formato == "0" ? 139.7 : 279.4).setMargins(6.35);
    // The main report gets a single row, the heading; the documents and accounting lines go to
    // subreports with data of their own, so their number does not repeat the heading data.
    if (datos.encontrado)
        r->setData(report::Data::fromRows({datos.encabezado}));

    report::Band& h = r->pageHeader().setHeight(64.6);
    campo(h, "cia_descripcion", 0, 1.9, 203.2).bold().alignCenter();
    campo(h, "loc_descripcion", 0, 7.1, 203.2).alignCenter();
    texto(h, "Telefono:", 77.0, 12.4, 17);
    campo(h, "loc_telefono", 93.9, 12.4, 40);
    texto(h, "Pagina:", 165, 1.9, 15, 10);
    h.system(report::SystemValue::PageNumber).at(180.7, 1.9).size(20, 5).setFont(kLetra, 10);
    texto(h, "Fecha:", 165, 7.1, 15, 10);
    h.system(report::SystemValue::PrintDate).at(180.7, 7.1).size(22, 5).setFont(kLetra, 10);
    texto(h, "Hora:", 165, 12.4, 15, 10);
    h.system(report::SystemValue::PrintTime).at(180.7, 12.4).size(22, 5).setFont(kLetra, 10);
    h.label(titulo, "lblTipoTransaccion").at(76.5, 19.1).size(50.0, 6).setFont(kLetra, 12).bold()
        .alignCenter();
    h.line(0, 25.7, 203.2, 25.7).setPen(0.2);
    texto(h, "Banco:", 2.6, 27.5, 22);
    campo(h, "ban_descripcion", 25.4, 27.5, 75).bold();
    texto(h, "Cuenta No.:", 102.9, 27.5, 25);
    campo(h, "cta_numero", 128, 27.5, 60).bold();
    texto(h, "Numero:", 2.6, 34.4, 22);
    campo(h, "bat_numero", 25.4, 34.4, 40);
    texto(h, "Fecha:", 102.9, 34.4, 25);
    campo(h, "bat_fecha", 128, 34.4, 40).setFormat("dd/MM/yyyy");
    texto(h, "Beneficiario:", 2.6, 41.3, 22);
    campo(h, "bat_beneficiario", 25.4, 41.3, 77);
    texto(h, "Monto:", 102.9, 41.3, 25);
    campo(h, "bat_monto", 128, 41.3, 40).setFormat("#,###,##0.00");
    texto(h, "Concepto:", 2.6, 48.2, 22);
    h.memo("bat_concepto", "dbmConcepto").at(25.4, 48.2).size(167.0, 12.4).setFont(kLetra, 12)
        .align(report::Align::Justify);
    h.line(0, 63.2, 203.2, 63.2).setPen(0.2);

    // Paid documents.
    report::Band& d = r->detail().setHeight(7.1);
    report::Report& sd = d.subReport("subDetalle").at(0, 0).size(203.2, 0).subReport();
    sd.setData(report::Data::fromRows(datos.documentos));
    report::Band& td = sd.title().setHeight(13.8);
    texto(td, "FACTURA(S) AFECTADA(S)", 0, 0, 203.2).underline().alignCenter();
    const QStringList capt = {"No. FACTURA", "TIPO DOC", "No. TRS", "BALANCE ANTERIOR",
                              "MONTO PAGADO", "DESCUENTO", "BALANCE ACTUAL"};
    const double xs[] = {0, 30, 50, 68, 102, 136, 170};
    // The first three captions head codes and stay left-aligned; the other four head amounts, 33
    // wide and right-aligned like their figures. The last starts at 170 and ends at 203, just
    // inside the usable width.
    for (int i = 0; i < capt.size(); ++i) {
        report::Element& e = texto(td, capt[i], xs[i], 7, i < 3 ? 20 : 33, i < 3 ? 10 : 9);
        if (i >= 3) e.alignRight();
    }
    report::Band& dd = sd.detail().setHeight(7.4);
    campo(dd, "cxp_referencia", 0, 0, 30, 10);
    campo(dd, "tdo_codigo_referencia", 30, 0, 18, 10);
    campo(dd, "cxp_codigo_referencia", 50, 0, 18, 10).alignRight();
    // Amounts begin at the fourth entry of xs: balance_anterior goes to 68, btd_monto to 102,
    // btd_monto_descuento to 136 and btd_balance to 170. The column list must keep the order of
    // the captions in capt.
    int i = 3;
    for (const char* col : {"balance_anterior", "btd_monto", "btd_monto_descuento", "btd_balance"})
        campo(dd, col, xs[i++], 0, 33, 10).setFormat("#,0.00").alignRight();

    // Signatures.
    report::Band& p = r->pageFooter().setHeight(23.3);
    const double xf[] = {11.4, 72.8, 133.6};
    const QStringList firmas = {"Realizado Por", "Revisado Por", "Autorizado Por"};
    for (int k = 0; k < 3; ++k) {
        p.line(xf[k], 10.3, xf[k] + 58.2, 10.3).setPen(0.2);
        texto(p, firmas[k], xf[k], 11.5, 58.2).alignCenter();
    }

    // Accounting lines.
    report::Band& s = r->summary().setHeight(0);
    report::Report& sc = s.subReport("subContable").at(0, 0).size(203.2, 0).subReport();
    sc.setData(report::Data::fromRows(datos.contables));
    report::Band& tc = sc.title().setHeight(15.3);
    texto(tc, "DETALLE CONTABLE", 0, 2, 60).underline();
    texto(tc, "LOCALIDAD", 0, 9, 25, 10);
    texto(tc, "CUENTA", 25, 9, 35, 10);
    texto(tc, "DESCRIPCION ", 60, 9, 70, 10);
    texto(tc, "DEBITO", 140, 9, 30, 10).alignRight();
    texto(tc, "CREDITO", 172, 9, 30, 10).alignRight();
    report::Band& dc = sc.detail().setHeight(6.6);
    campo(dc, "loc_codigo", 0, 0, 25, 10);
    campo(dc, "cat_codigo", 25, 0, 35, 10);
    campo(dc, "cat_descripcion", 60, 0, 78, 10);
    campo(dc, "bdc_debito", 140, 0, 30, 10).setFormat("#,0.00").alignRight();
    campo(dc, "bdc_credito", 172, 0, 30, 10).setFormat("#,0.00").alignRight();
    return r;
}

// Here campo is the optional out pointer and hides the layout helper of the same name. A failed
// check leaves through parar, which names the field, shows the message and returns false, so no
// report is built.
bool ImprimirTransaccionBanco(db::Connection& c, const QString& ban_codigo,
                              const QString& cta_numero, const QString& numero,
                              const QString& bat_tipo, QString* campo,
                              const std::function<void(report::Report&)>& presentar)
{
    auto parar = [&](const QString& nombre, const QString& texto) {
        if (campo) *campo = nombre;
        ui::mostrarError(texto);
        return false;
    };
    if (ban_codigo.trimmed().isEmpty()) return parar("ban_codigo", kBcoFaltaBanco);
    if (numero.trimmed().isEmpty()) return parar("bat_numero", kBcoFaltaNumeroCheque);
    bool ok = false;
    // toLongLong refuses the whole text if it holds a letter or does not fit in 64 bits, so "12A"
    // is not read as 12 but reported as a transaction not found.
    const qint64 n = numero.trimmed().toLongLong(&ok);
    if (!ok) return parar("bat_numero", kBcoTransaccionNoEncontrada);
    // The format code as stored: "0 " with a trailing blank is another code.
    const auto cuenta = LeerCuentaBanco(c, gs_cia_codigo, ban_codigo, cta_numero);
    if (!cuenta) ui::mostrarError(QStringLiteral("Banco no encontrado. Por favor verifique."));
    // Without an account the format stays empty, and since that is not "0" the layout takes the
    // full page.
    const QString formato = cuenta ? cuenta->cta_formato_impresion : QString();
    const ComprobanteBanco datos = LeerComprobanteBanco(c, gs_cia_codigo, gs_loc_codigo,
                                                        bat_tipo.trimmed().toUpper(),
                                                        ban_codigo.trimmed(),
                                                        cta_numero.trimmed(), n);
    if (!datos.encontrado) return parar("bat_numero", kBcoTransaccionNoEncontrada);
    auto r = CrearReporteTransaccionBanco(datos, TituloTransaccionBanco(bat_tipo), formato);
    // The report belongs to this function and is destroyed on return, so presentar must finish
    // with it before returning and not keep the reference.
    if (presentar) {
        presentar(*r);
    } else {
        MaximizarVistaPrevia(*r);
        r->print();
    }
    return true;
}
