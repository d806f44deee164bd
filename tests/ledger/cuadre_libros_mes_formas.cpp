// The books' month (ledger/cuadre_libros_mes.h): the invoice forms whose accounting lines are
// built by income account and payment form, the single-note form with a seller on every line and
// the transport form.
#include "ledger/cuadre_libros_mes.h"

#include <algorithm>
#include <cmath>

#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "ledger/cuadre_invariantes.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "receivables/procesoscxc.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

void CuadreLibrosMes::escribirFacturaForma()
{
    prueba::Sorteo& s = *s_;
    const bool transporte = s.una(2);
    const QString clt = s.de(QStringList{"C1", "C2", "C3"});
    const QString tdo = s.una(3) ? "FC" : "FR";
    // Two sales in three of the customer of type TD (1104, its premium 1105) are in dollars,
    // cash or credit, at par one time in four.
    const bool dolar = clt == "C2" && !s.una(3);
    const double tasa = dolar ? s.tasaOUno() : 1;
    // Each line of the non-stock V1 (sub-line S3, its income 4101) or of a stock article out of
    // warehouse 01 within what it holds beyond the goods other invoices still owe: A1 and A2 on
    // 1301 (S1), A3 on the company's 1300 (S2), both sub-lines on the document type's income.
    QList<LineaSorteada> tomadas;
    QStringList arts;
    QMap<QString, qint64> queda{{"A1", Disponible(c(), "A1")}, {"A2", Disponible(c(), "A2")},
                                {"A3", Disponible(c(), "A3")}};
    for (LineaSorteada l : s.lineasDeUnaTasa(3)) {
        const QString art = s.de(QStringList{"V1", "A1", "A2", "A3"});
        if (art != "V1") {
            if (queda.value(art) < 1) continue;
            const qint64 q = s.entero(1, int(std::min<qint64>(queda.value(art), 60000)));
            queda[art] -= q;
            l.cantidad = q / 1000.0;
        }
        l.factor = 1;
        tomadas << l;
        arts << art;
    }
    if (tomadas.isEmpty()) return;
    ContextoLineas k;
    k.credito = tdo == "FR";
    k.tasaMoneda = tasa;
    factura::Factura f = facturaDe(tdo, tomadas, k);
    QStringList texto;
    bool existencias = false;
    for (qsizetype i = 0; i < f.lineas.size(); ++i) {
        factura::Linea& l = f.lineas[i];
        const QString& art = arts.at(i);
        l.art_codigo = art;
        l.lin_codigo = art == "V1" ? "L3" : art == "A3" ? "L2" : "L1";
        l.sbl_codigo = art == "V1" ? "S3" : art == "A3" ? "S2" : "S1";
        l.unm_codigo = "UND";
        l.alm_codigo = "01";
        l.art_despacho_conduce = "N";
        if (!transporte) l.ven_codigo = "VE";
        // The window takes a stock line's cost from the warehouse's average, in the invoice's
        // currency.
        if (art != "V1") {
            l.dfa_costo_unitario = Promedio01(c(), art) / tasa;
            l.dfa_costo_total = l.dfa_costo_unitario * l.dfa_cantidad;
            existencias = true;
        }
        texto << art + " " + tomadas.at(i).texto();
    }
    sumarEncabezado(f);
    f.encabezado.fac_fecha = dia_;
    f.encabezado.clt_codigo = clt;
    if (transporte) f.encabezado.mtr_codigo = "T1";
    if (dolar) {
        f.encabezado.mon_codigo = "US";
        f.encabezado.mon_tasa = tasa;
    }
    const qint64 neto = prueba::Totales(tomadas).neto;
    if (tdo == "FC") {
        factura::FormaPago p{1, "EF", f.encabezado.fac_neto};
        if (dolar) {
            p.mon_codigo = "US";
            p.mon_tasa = tasa;
        }
        f.formasPago = {p};
    }
    s.anotar(QString("%1 form %2 of %3 %4%5")
                 .arg(transporte ? "transport" : "single-note", tdo, clt, texto.join(", "),
                      dolar ? QString(" in US at %1").arg(tasa, 0, 'f', 4) : QString()));
    EXPECT_EQ(EnCentavos(f.encabezado.fac_neto), neto) << "what the window offered: " << s.notas().toStdString();
    const QMap<QString, qint64> antes{{"A1", prueba::Existencia(c(), "01", "A1").cantidad},
                                      {"A2", prueba::Existencia(c(), "01", "A2").cantidad},
                                      {"A3", prueba::Existencia(c(), "01", "A3").cantidad}};
    e = estado();
    GrabacionFactura g;
    if (transporte)
        OpcionesGrabacionMTR(g);
    else
        OpcionesGrabacionMv(g);
    g.verificarExistencias = k;
    ASSERT_TRUE(GrabarFactura(c(), f, e, g))
        << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": " << mensajesTexto().toStdString()
        << "; " << s.notas().toStdString();
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, f.clave.fac_codigo); }), "")
            << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": " << s.notas().toStdString();
        t.commit();
    }
    // The posting issues every stock line at once.
    QMap<QString, qint64> salen;
    for (qsizetype i = 0; i < tomadas.size(); ++i)
        if (arts.at(i) != "V1") salen[arts.at(i)] += std::llround(tomadas.at(i).cantidad * 1000) * 10;
    for (const QString& art : {QString("A1"), QString("A2"), QString("A3")})
        EXPECT_EQ(antes.value(art) - prueba::Existencia(c(), "01", art).cantidad, salen.value(art))
            << art.toStdString() << " leaving 01 at the posting: QUIMBO_SEMILLA=" << semilla_ << " document "
            << documento_ << ": " << s.notas().toStdString();
    Venta v{tdo, f.clave.fac_codigo, clt, dia_, tomadas, {}, neto, 0, 0, dolar ? "US" : "RD", tasa};
    for (const LineaSorteada& l : tomadas) v.quedan << std::llround(l.cantidad * 1000);
    v.existencias = existencias;
    ventas_ << v;
    if (dolar && tdo == "FC") {
        // The cashier took the dollars at desk 01: the cash account holds their pesos at the
        // invoice's rate.
        dolaresCaja_ += neto;
        pesosDolaresCaja_ += AlCambio(neto, tasa);
    }
    ++escritos_[QString("factura %1 %2%3").arg(transporte ? "transporte" : "_mv", tdo, dolar ? " dolares" : "")];
}

void CuadreLibrosMes::anotarInteresPropio(const QString& tdo, qint64 numero)
{
    db::Query q(c());
    q.sql("select loc_codigo, cxc_item from transacciones_cxc where tdo_codigo = :t and cxc_codigo = :n")
        .sql("   and coalesce(cxc_interes, 0) > 0")
        .bind("t", tdo)
        .bind("n", numero)
        .open();
    for (const db::Row& r : q.rows())
        interesPropio_ << QString("%1-%2-%3 %4").arg(r.str("loc_codigo").trimmed(), tdo).arg(numero).arg(r.integer("cxc_item"));
}

void CuadreLibrosMes::escribirGeneracionCargos()
{
    prueba::Sorteo& s = *s_;
    // The run charges with the company's receivable parameters, 3 % a whole 30 days past the due
    // date once 5 days of grace are passed, apart from the division's 2.5 % and 3 days the
    // receipts charge with.
    ejecutar("update parametros_cxc set par_cargos = 3, par_cargos_gracia = 5, par_cargos_auto = 'S'");
    // To the day drawn, or to a later day typed as the cut-off: within the month few rows are
    // 30 days past due.
    CriterioGeneracionCargos k;
    k.fechaHasta = s.una(2) ? dia_ : dia_.addDays(s.entero(20, 120));
    if (s.una(3)) k.clt = s.de(QStringList{"C1", "C2", "C3"});
    if (s.una(4)) k.tdo = s.de(QStringList{"FR", "FP", "AC"});
    // Each open invoice row the run takes, worked apart: its balance in cents at 3 % a whole 30
    // days, what it already paid of its interest kept paid; a row whose own document gave it
    // interest keeps that interest and is not charged.
    db::Query q(c());
    q.sql("select x.loc_codigo, x.tdo_codigo, x.cxc_codigo, x.cxc_item, x.cxc_fecha_vence, x.cxc_balance,")
        .sql("       coalesce(x.cxc_interes, 0) as interes, coalesce(x.cxc_interes_pagado, 0) as pagado,")
        .sql("       coalesce(x.cxc_interes_pendiente, 0) as pendiente, x.clt_codigo, x.cxc_fecha, x.cxc_estado,")
        .sql("       t.tdo_tipo, t.tdo_debito_credito")
        .sql("  from transacciones_cxc x join tipos_documentos t")
        .sql("    on t.cia_codigo = x.cia_codigo and t.tdo_codigo = x.tdo_codigo")
        .sql(" where x.cia_codigo = '01'")
        .sql(" order by x.loc_codigo, x.tdo_codigo, x.cxc_codigo, x.cxc_item")
        .open();
    QStringList esperado;
    int cargadas = 0;
    qint64 total = 0;
    for (const db::Row& r : q.rows()) {
        qint64 interes = EnCentavos(r.dbl("interes")), pendiente = EnCentavos(r.dbl("pendiente"));
        const bool tomada = r.str("cxc_estado").trimmed() == "A" && r.dbl("cxc_balance") > 0 &&
                            r.str("tdo_tipo").trimmed() == "FT" && r.str("tdo_debito_credito").trimmed() == "D" &&
                            r.date("cxc_fecha") <= k.fechaHasta &&
                            (k.clt.isEmpty() || r.str("clt_codigo").trimmed() == k.clt) &&
                            (k.tdo.isEmpty() || r.str("tdo_codigo").trimmed() == k.tdo);
        const qint64 dias = r.date("cxc_fecha_vence").daysTo(k.fechaHasta);
        const QString fila = QString("%1-%2-%3 %4")
                                 .arg(r.str("loc_codigo").trimmed(), r.str("tdo_codigo").trimmed())
                                 .arg(r.integer("cxc_codigo"))
                                 .arg(r.integer("cxc_item"));
        if (tomada && dias > 5 && dias >= 30 && !interesPropio_.contains(fila)) {
            const qint64 cargo = prueba::DividirRedondeando(EnCentavos(r.dbl("cxc_balance")) * 3 * (dias / 30), 100);
            if (cargo > 0) {
                interes = cargo;
                pendiente = std::max<qint64>(cargo - EnCentavos(r.dbl("pagado")), 0);
                ++cargadas;
                total += cargo;
            }
        }
        esperado << QString("%1-%2-%3 %4: %5 %6")
                        .arg(r.str("loc_codigo").trimmed(), r.str("tdo_codigo").trimmed())
                        .arg(r.integer("cxc_codigo"))
                        .arg(r.integer("cxc_item"))
                        .arg(DeCentavos(interes), 0, 'f', 2)
                        .arg(DeCentavos(pendiente), 0, 'f', 2);
    }
    s.anotar(QString("late charges to %1%2%3: %4 rows, %5")
                 .arg(k.fechaHasta.toString("dd/MM/yyyy"), k.clt.isEmpty() ? QString() : " of " + k.clt,
                      k.tdo.isEmpty() ? QString() : " on " + k.tdo)
                 .arg(cargadas)
                 .arg(DeCentavos(total), 0, 'f', 2));
    const QStringList saldos = prueba::Saldos(c(), "transacciones_cxc", {"tdo_codigo", "cxc_codigo", "cxc_item"},
                                              {"cxc_balance", "cxc_estado"});
    const qint64 lineasAntes = lineas({"1102", "1104", "1105", "1107", "1199", "2301", "4104", "4401"});
    int hechas = -1;
    const QString error = prueba::rechazo(
        [&] { hechas = GenerarCargosCxc(c(), k, false, dia_); });
    ejecutar("update parametros_cxc set par_cargos_auto = 'N'");
    if (error == "No se encontraron registros.") {
        ++escritos_["generacion cargos sin filas"];
        return;
    }
    ASSERT_EQ(error, "") << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": " << s.notas().toStdString();
    EXPECT_EQ(hechas, cargadas) << "the rows charged: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_
                                << ": " << s.notas().toStdString();
    db::Query d(c());
    d.sql("select loc_codigo, tdo_codigo, cxc_codigo, cxc_item, coalesce(cxc_interes, 0) as interes,")
        .sql("       coalesce(cxc_interes_pendiente, 0) as pendiente from transacciones_cxc")
        .sql(" where cia_codigo = '01'")
        .sql(" order by loc_codigo, tdo_codigo, cxc_codigo, cxc_item")
        .open();
    QStringList obtenido;
    for (const db::Row& r : d.rows())
        obtenido << QString("%1-%2-%3 %4: %5 %6")
                        .arg(r.str("loc_codigo").trimmed(), r.str("tdo_codigo").trimmed())
                        .arg(r.integer("cxc_codigo"))
                        .arg(r.integer("cxc_item"))
                        .arg(DeCentavos(EnCentavos(r.dbl("interes"))), 0, 'f', 2)
                        .arg(DeCentavos(EnCentavos(r.dbl("pendiente"))), 0, 'f', 2);
    EXPECT_EQ(obtenido, esperado) << "each row's charge, interest and pending: QUIMBO_SEMILLA=" << semilla_
                                  << " document " << documento_ << ": " << s.notas().toStdString();
    // A charge recorded is owed by no row and booked by no line until a receipt collects it.
    EXPECT_EQ(prueba::Saldos(c(), "transacciones_cxc", {"tdo_codigo", "cxc_codigo", "cxc_item"},
                             {"cxc_balance", "cxc_estado"}),
              saldos)
        << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    EXPECT_EQ(lineas({"1102", "1104", "1105", "1107", "1199", "2301", "4104", "4401"}), lineasAntes)
        << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    if (cargadas > 0) ++escritos_["generacion cargos con cargos"];
}

}  // namespace cuadre_libros_mes
