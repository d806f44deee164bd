/*
 * Builds the printed sheet of one stored bank reconciliation. A single query joins the
 * reconciliation to its company and bank, and that one row becomes the data of the report, so the
 * detail prints once and the fields in the bands pick their columns by name. The bank side goes in
 * the detail and the book side in the summary. No amount is added up here: balances and totals
 * print as they were stored. The company's debit effect, read from the bank parameters, decides
 * whether debits or credits are listed among the additions to the book balance.
 */
#include "banks/reports/repconciliacion.h"

#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/report.h"
#include "platform/report/format.h"

namespace {

const QString kLetraConciliacion = QStringLiteral("Century Gothic");

}  // namespace

// The key is completed with the working company, gs_cia_codigo, so a reconciliation of another
// company is not found. The caller owns the report and must test it for null before using it.
std::unique_ptr<report::Report> CrearReporteConciliacion(db::Connection& c,
                                                         const QString& ban_codigo,
                                                         const QString& cta_numero,
                                                         qint64 con_codigo)
{
    db::Query q(c);
    q.sql("select cia.cia_descripcion, cia.cia_rnc, bco.*, ban.ban_descripcion")
        .sql("  from companias cia, bancos_conciliacion bco, bancos ban")
        .sql(" where cia.cia_codigo = bco.cia_codigo")
        .sql("   and ban.cia_codigo = bco.cia_codigo and ban.ban_codigo = bco.ban_codigo")
        .sql("   and bco.cia_codigo = :cia and bco.ban_codigo = :ban and bco.cta_numero = :cta")
        .sql("   and bco.con_codigo = :con")
        .bind("cia", gs_cia_codigo)
        .bind("ban", ban_codigo.trimmed())
        .bind("cta", cta_numero.trimmed())
        .bind("con", con_codigo)
        .open();
    // Company and bank are inner joins, so null also comes back when the reconciliation exists but
    // its bank or company row does not.
    if (q.isEmpty()) return nullptr;
    const db::Row fila = q.row();
    // The value is trimmed but not upper-cased: only a capital "A" selects the first arrangement,
    // and an empty or different value falls into the other one.
    const bool efectoA = LeerParametrosBanco(c, gs_cia_codigo).efectoDebito.trimmed() == "A";
    const QString rango = "DESDE EL " + fila.date("con_fecha_inicio").toString("dd/MM/yyyy") +
                          "   HASTA EL " + fila.date("con_fecha_fin").toString("dd/MM/yyyy");

    auto r = std::make_unique<report::Report>();
    r->setName("rDetallado");
    r->setDocumentName("CONCILIACION DE BANCO");
    // A width of 215.9 less two margins of 6.35 leaves 203.2, the width given to centred titles
    // and to the shaded box. Changing the margins means changing those too.
    r->page().setSize(215.9, 279.4).setMargins(6.35);
    r->setData(report::Data::fromRows({fila}));
    auto texto = [](report::Band& b, const QString& t, double x, double y, double w,
                    double size = 10) -> report::Element& {
        return b.label(t).at(x, y).size(w, 5).setFont(kLetraConciliacion, size);
    };
    // Amounts are 40 wide and right-aligned, so a column at x 110 ends at 150 and one at x 150
    // ends at 190. The rules drawn under the amounts use those same edges.
    auto monto = [](report::Band& b, const QString& col, double x, double y) -> report::Element& {
        return b.field(col).at(x, y).size(40, 5).setFont(kLetraConciliacion, 10)
            .setFormat(report::kMascaraMonto).alignRight();
    };

    report::Band& h = r->pageHeader().setHeight(38);
    h.field("cia_descripcion").at(0, 2).size(203.2, 6).setFont(kLetraConciliacion, 12).bold()
        .alignCenter();
    texto(h, "CONCILIACION DE BANCO", 0, 8, 203.2, 12).bold().alignCenter();
    texto(h, rango, 0, 14, 203.2).alignCenter();
    texto(h, "Fecha:", 160, 2, 14, 8);
    h.system(report::SystemValue::PrintDate).at(175, 2).size(28, 4).setFont(kLetraConciliacion, 8);
    texto(h, "Hora:", 160, 6, 14, 8);
    h.system(report::SystemValue::PrintTime).at(175, 6).size(28, 4).setFont(kLetraConciliacion, 8);
    texto(h, "Pagina:", 160, 10, 14, 8);
    h.system(report::SystemValue::PageNumber).at(175, 10).size(28, 4)
        .setFont(kLetraConciliacion, 8);
    h.box().at(0, 24).size(203.2, 8).setFill(QColor(0xD9, 0xD9, 0xD9)).setPen(0);
    texto(h, "BANCO:", 2, 25.5, 20).bold();
    h.field("ban_descripcion").at(22, 25.5).size(80, 5).setFont(kLetraConciliacion, 10).bold();
    texto(h, "CUENTA No.:", 110, 25.5, 28).bold();
    h.field("cta_numero").at(138, 25.5).size(60, 5).setFont(kLetraConciliacion, 10).bold();

    // Bank side: the statement corrected by the items in transit.
    report::Band& d = r->detail().setHeight(44);
    texto(d, "Balance Segun Banco:", 10, 2, 80).bold();
    monto(d, "con_balance_banco", 150, 2);
    texto(d, "Más: Depósitos en Tránsito", 20, 9, 80);
    monto(d, "con_depositos_transito", 110, 9);
    texto(d, "Menos: Cheques en Tránsito", 20, 16, 80);
    monto(d, "con_cheques_transito", 110, 16);
    d.line(110, 23, 190, 23).setPen(0.2);
    texto(d, "Disponibilidad", 10, 25, 80).bold();
    monto(d, "con_balance_conciliacion", 150, 25).bold();
    d.line(150, 31, 190, 31).setPen(0.2);
    d.line(150, 32, 190, 32).setPen(0.2);

    // Book side, grouped by what raises the book balance under the company's debit effect.
    report::Band& s = r->summary().setHeight(62);
    texto(s, "Balance Segun Libro:", 10, 2, 80).bold();
    monto(s, "con_balance_inicial", 150, 2);
    texto(s, "Más:", 10, 9, 15).bold();
    texto(s, "Depósitos del mes:", 25, 9, 70);
    monto(s, "con_depositos_pagados", 110, 9);
    // Label and column must switch together, here and in the "Menos" group. With effect "A" debits
    // print under "Más" and credits under "Menos"; otherwise credits go under "Más" and debits
    // under "Menos".
    texto(s, efectoA ? "Debitos:" : "Créditos:", 25, 15, 70);
    monto(s, efectoA ? "con_debitos_pagados" : "con_creditos_pagados", 110, 15);
    texto(s, "Menos:", 10, 22, 15).bold();
    texto(s, "Cheques Emitidos:", 25, 22, 70);
    monto(s, "con_cheques_pagados", 110, 22);
    texto(s, efectoA ? "Créditos:" : "Debitos:", 25, 28, 70);
    monto(s, efectoA ? "con_creditos_pagados" : "con_debitos_pagados", 110, 28);
    s.line(110, 35, 190, 35).setPen(0.2);
    texto(s, "Balance Conciliado al", 10, 37, 45).bold();
    s.field("con_fecha_fin").at(55, 37).size(30, 5).setFont(kLetraConciliacion, 10).bold()
        .setFormat("dd/MM/yyyy");
    monto(s, "con_balance_libro", 150, 37).bold();
    s.line(150, 43, 190, 43).setPen(0.2);
    s.line(150, 44, 190, 44).setPen(0.2);

    report::Band& p = r->pageFooter().setHeight(20);
    // Left edges of the three signature lines, paired by index with firmas. Each line is 58.2
    // long, so the last runs from 133.6 to 191.8, inside the 203.2 available.
    const double xf[] = {11.4, 72.8, 133.6};
    const QStringList firmas = {"Realizado Por", "Revisado Por", "Autorizado Por"};
    for (int k = 0; k < 3; ++k) {
        p.line(xf[k], 8, xf[k] + 58.2, 8).setPen(0.2);
        texto(p, firmas[k], xf[k], 9.5, 58.2).alignCenter();
    }
    return r;
}
