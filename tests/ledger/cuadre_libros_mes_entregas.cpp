// The books' month (ledger/cuadre_libros_mes.h): credit invoices of stock goods handed over in
// parts by delivery notes, and invoices unposted within the month, then posted again or annulled.
#include "ledger/cuadre_libros_mes.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "invoicing/anulacionventas.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/contablefactura.h"
#include "invoicing/desactualizacionfactura.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "inventory/motorexistencias.h"
#include "inventory/posteoinventario.h"
#include "inventory/precios_reglas.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/lineascontables.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "ledger/cuadre_ventas.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/procesoscxc.h"
#include "receivables/recibo_reglas.h"
#include "receivables/transaccionescxc.h"
#include "support/datos.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

void CuadreLibrosMes::prepararEntregas()
{
    // Notes CD move the goods of the lines marked "Retiro" out of warehouse 01 as they are
    // delivered, by truck T1 and driver CH1; the invoice's posting leaves those goods in.
    prueba::tipoDocumento(c(), {.tdo = "CD", .tipo = "CD", .entradaSalida = "S"});
    ejecutar("update parametros_fac set par_tdo_codigo_conduces = 'CD',"
             " par_conduce_informativo = 'N', par_sf_conduce = 'N'");
    gs_tdo_codigo_conduces = "CD";
    prueba::insertarFila(c(), "medios_transporte",
                         {{"cia_codigo", "01"}, {"mtr_codigo", "T1"}, {"mtr_descripcion", "CAMION"}});
    prueba::insertarFila(c(), "choferes",
                         {{"cia_codigo", "01"}, {"cho_codigo", "CH1"}, {"cho_nombres", "PEDRO"}});
    // The location's division charges 2.5 % a period after 3 days of grace, on the days the
    // company computes late charges (receipts with late charges switch them on).
    ejecutar("update divisiones set div_porciento_mora = 2.5, div_diasgracia_mora = 3"
             " where div_codigo in (select div_codigo from localidades where loc_codigo = '01')");
}

std::pair<qint64, qint64> CuadreLibrosMes::porEntregar(const QStringList& arts)
{
    // What each posted line still to deliver cost when it was sold: its pending quantity at the
    // unit cost the invoice booked, to the cent.
    db::Query q(c());
    q.sql("select d.dfa_pendientes, d.dfa_costo_unitario from facturas_detalle d")
        .sql("  join facturas f on f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo")
        .sql("   and f.tdo_codigo = d.tdo_codigo and f.fac_codigo = d.fac_codigo")
        .sql(" where f.fac_estado = 'A' and d.art_despacho_conduce = 'S' and d.dfa_pendientes > 0")
        .sql("   and d.art_codigo in ('" + arts.join("', '") + "')")
        .open();
    qint64 r = 0;
    for (const db::Row& f : q.rows())
        r += prueba::DividirRedondeando(std::llround(f.dbl("dfa_pendientes") * 1000) *
                                            prueba::EnDiezmilesimas(f.dbl("dfa_costo_unitario")),
                                        100000);
    return {r, q.rows().size()};
}

double Promedio01(db::Connection& c, const QString& art)
{
    db::Query p(c, "select ara_costo_promedio from articulos_almacen where cia_codigo = '01'"
                   " and alm_codigo = '01' and art_codigo = :a");
    p.bind("a", art).open();
    return p.isEmpty() ? 0 : p.dbl("ara_costo_promedio");
}

qint64 Disponible(db::Connection& c, const QString& art)
{
    const qint64 existencia = prueba::Existencia(c, "01", art).cantidad / 10;
    // In thousandths: the query's figure read as cents is the quantity times 1,000.
    const qint64 pendiente =
        prueba::MontoConsulta(c, "select sum(d.dfa_pendientes) * 10 from facturas_detalle d join facturas f"
                                 "    on f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo"
                                 "   and f.tdo_codigo = d.tdo_codigo and f.fac_codigo = d.fac_codigo"
                                 " where f.fac_estado in ('A', 'P') and d.art_despacho_conduce = 'S'"
                                 "   and d.alm_codigo = '01' and d.art_codigo = :a",
                              {{"a", art}});
    return existencia - pendiente;
}

void CuadreLibrosMes::escribirReciboMora()
{
    prueba::Sorteo& s = *s_;
    // A receipt in pesos on a credit sale's instalment past its due date and grace, on a day the
    // company charges late fees: 2.5 % of what is pending, once for each started 30 days beyond
    // the grace of 3 days.
    QList<int> vencidas;
    for (int i : std::as_const(conDeuda_)) {
        const Venta& v = ventas_.at(i);
        if (v.tdo == "FR" && v.mon == "RD" &&
            prueba::MontoConsulta(c(), "select count(*) from transacciones_cxc where tdo_codigo = :t and cxc_codigo = :n"
                                       " and cxc_balance > 0 and cxc_fecha_vence < :d",
                                  {{"t", v.tdo}, {"n", v.numero}, {"d", dia_.addDays(-3)}}) > 0)
            vencidas << i;
    }
    if (vencidas.isEmpty()) return;
    const Venta& v = ventas_.at(s.de(vencidas));
    ejecutar("update parametros_cxc set par_cargos_auto = 'S', cargo_acumulativo = 'S'");
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ejecutar("update parametros_cxc set par_cargos_auto = 'N', cargo_acumulativo = 'N'");
    const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", v.clt, dia_, false, {}, v.tdo, v.numero);
    ASSERT_FALSE(filas.isEmpty()) << v.tdo.toStdString() << "-" << v.numero;
    // Each instalment's charge worked apart: what it has pending, in cents, at 2.5 % a period.
    qint64 mora = 0, pendiente = 0;
    QStringList anotado;
    for (const FilaBalance& f : filas) {
        const qint64 dias = f.vence.daysTo(dia_) - 3;
        const qint64 periodos = dias <= 0 ? 0 : dias < 30 ? 1 : dias / 30 + 1;
        const qint64 cargo = prueba::DividirRedondeando(EnCentavos(f.pendiente) * 25 * periodos, 1000);
        EXPECT_EQ(EnCentavos(f.mora), cargo)
            << "the charge on " << f.tdo.toStdString() << "-" << f.cxc << " " << f.pag.toStdString() << " due "
            << f.vence.toString("dd/MM/yyyy").toStdString() << ": QUIMBO_SEMILLA=" << semilla_ << " document "
            << documento_;
        mora += cargo;
        pendiente += EnCentavos(f.pendiente);
        anotado << QString("%1 due %2 owing %3, charge %4")
                       .arg(f.pag, f.vence.toString("dd/MM/yyyy"))
                       .arg(DeCentavos(EnCentavos(f.pendiente)), 0, 'f', 2)
                       .arg(DeCentavos(cargo), 0, 'f', 2);
    }
    if (mora == 0) return;
    // The charges and all or part of the capital.
    const qint64 capital = s.una(2) ? pendiente : s.entero(1, int(std::min<qint64>(pendiente, 2000000000)));
    s.anotar(QString("receipt with late charges on %1-%2 of %3: %4; capital %5")
                 .arg(v.tdo).arg(v.numero).arg(v.clt, anotado.join(", "))
                 .arg(DeCentavos(capital), 0, 'f', 2));
    ReciboAGrabar r = cuadre_ventas::Recibo(c(), v.clt, "CLIENTE " + v.clt, dia_);
    cuadre_ventas::Pagar(c(), r, mora + capital, filas);
    const qint64 antes = prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                                    " where tdo_codigo = :t and cxc_codigo = :n",
                                               {{"t", v.tdo}, {"n", v.numero}});
    ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
    ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
    // The charge is income and leaves the receivable alone: the sale owes its capital less what
    // was paid of it, the income account takes the charges, the cash all of it.
    EXPECT_EQ(antes - prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                                 " where tdo_codigo = :t and cxc_codigo = :n",
                                            {{"t", v.tdo}, {"n", v.numero}}),
              capital)
        << "what the receipt took off the sale: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": "
        << s.notas().toStdString();
    const auto enCuenta = [&](const QString& cuenta) {
        return prueba::MontoConsulta(c(), "select sum(tdc_credito - tdc_debito) from transacciones_cxc_contable"
                                          " where tdo_codigo = 'RI' and cxc_codigo = :n and cat_codigo = :c",
                                     {{"n", r.numero}, {"c", cuenta}});
    };
    EXPECT_EQ(enCuenta("4104"), mora) << "the charges' income: QUIMBO_SEMILLA=" << semilla_ << " document "
                                      << documento_ << ": " << s.notas().toStdString();
    EXPECT_EQ(-enCuenta("1001"), mora + capital) << "the cash: QUIMBO_SEMILLA=" << semilla_ << " document "
                                                 << documento_ << ": " << s.notas().toStdString();
    ++escritos_["recibo con cargos cobrados"];
}

void CuadreLibrosMes::escribirFacturaRetiro()
{
    prueba::Sorteo& s = *s_;
    // One to three lines of A1 and A2 (on 1301) and A3 (on the company's 1300) out of warehouse
    // 01, within what it holds beyond the goods other invoices still owe, several lines on one
    // inventory account now and then; most wait for delivery, one in four goes at once.
    QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
    QStringList arts;
    QList<bool> retiro;
    QList<LineaSorteada> tomadas;
    QMap<QString, qint64> queda{
        {"A1", Disponible(c(), "A1")}, {"A2", Disponible(c(), "A2")}, {"A3", Disponible(c(), "A3")}};
    for (LineaSorteada l : ls) {
        const QString art = s.de(QStringList{"A1", "A2", "A3"});
        if (queda.value(art) < 1) continue;
        const qint64 q = s.entero(1, int(std::min<qint64>(queda.value(art), 60000)));
        queda[art] -= q;
        l.cantidad = q / 1000.0;
        l.factor = 1;
        tomadas << l;
        arts << art;
        retiro << !s.una(4);
    }
    if (tomadas.isEmpty()) return;
    if (!retiro.contains(true)) retiro.first() = true;
    const QString clt = s.de(QStringList{"C1", "C2", "C3"});
    ContextoLineas k;
    k.credito = true;
    factura::Factura f = facturaDe("FR", tomadas, k);
    QStringList texto;
    for (qsizetype i = 0; i < f.lineas.size(); ++i) {
        factura::Linea& l = f.lineas[i];
        l.art_codigo = arts.at(i);
        l.lin_codigo = arts.at(i) == "A3" ? "L2" : "L1";
        l.sbl_codigo = arts.at(i) == "A3" ? "S2" : "S1";
        l.alm_codigo = "01";
        l.art_despacho_conduce = retiro.at(i) ? "S" : "N";
        // The window takes the line's cost from the warehouse's average.
        l.dfa_costo_unitario = Promedio01(c(), l.art_codigo);
        l.dfa_costo_total = l.dfa_costo_unitario * l.dfa_cantidad;
        texto << QString("%1 %2%3").arg(l.art_codigo, tomadas.at(i).texto(), retiro.at(i) ? " to deliver" : "");
    }
    sumarEncabezado(f);
    f.encabezado.fac_fecha = dia_;
    f.encabezado.clt_codigo = clt;
    s.anotar(QString("FR of %1 %2").arg(clt, texto.join(", ")));
    const QMap<QString, qint64> antes{{"A1", prueba::Existencia(c(), "01", "A1").cantidad},
                                      {"A2", prueba::Existencia(c(), "01", "A2").cantidad},
                                      {"A3", prueba::Existencia(c(), "01", "A3").cantidad}};
    e = estado();
    ASSERT_TRUE(facturarYPostear(f, k));
    // The posting issues the lines delivered at once and leaves the others to their notes.
    QMap<QString, qint64> salen;
    Retiro r{"FR", f.clave.fac_codigo, {}, {}};
    for (qsizetype i = 0; i < tomadas.size(); ++i) {
        const qint64 q = std::llround(tomadas.at(i).cantidad * 1000);
        if (!retiro.at(i)) salen[arts.at(i)] += q * 10;
        r.arts << arts.at(i);
        r.pendientes << (retiro.at(i) ? q : 0);
    }
    for (const QString& art : {QString("A1"), QString("A2"), QString("A3")})
        EXPECT_EQ(antes.value(art) - prueba::Existencia(c(), "01", art).cantidad, salen.value(art))
            << art.toStdString() << " leaving 01 at the posting: QUIMBO_SEMILLA=" << semilla_ << " document "
            << documento_ << ": " << s.notas().toStdString();
    retiros_ << r;
}

qint64 CuadreLibrosMes::costoLinea(const Retiro& r, int item)
{
    // The unit cost the invoice line booked, in ten-thousandths.
    return prueba::MontoConsulta(c(), "select dfa_costo_unitario * 100 from facturas_detalle"
                                      " where tdo_codigo = :t and fac_codigo = :n and dfa_item = :i",
                                 {{"t", r.tdo}, {"n", r.numero}, {"i", item}});
}

void CuadreLibrosMes::escribirConduce()
{
    prueba::Sorteo& s = *s_;
    Retiro& r = retiros_[s.de(conRetiro_)];
    FacturaPorEntregar f;
    ASSERT_EQ(prueba::rechazo([&] { f = CargarFacturaPorEntregar(c(), r.tdo, r.numero); }), "")
        << r.tdo.toStdString() << "-" << r.numero;
    // What the window offers of each line is what the month has left to deliver of it.
    QList<qint64> ofrecido(r.pendientes.size(), 0);
    for (const LineaPorEntregar& l : f.lineas) ofrecido[l.item - 1] = std::llround(l.pendientes * 1000);
    EXPECT_EQ(ofrecido, r.pendientes) << "what the note window offers of " << r.tdo.toStdString() << "-" << r.numero
                                      << ": QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    // Each line all it has pending, a drawn part, or nothing this time, within what warehouse 01
    // holds of the article (a count or a transfer may have taken the goods); the refused case
    // asks a thousandth beyond what a line has pending.
    QMap<QString, qint64> hay{{"A1", prueba::Existencia(c(), "01", "A1").cantidad / 10},
                              {"A2", prueba::Existencia(c(), "01", "A2").cantidad / 10},
                              {"A3", prueba::Existencia(c(), "01", "A3").cantidad / 10}};
    QMap<QString, qint64> salen;
    QList<qint64> tomadas(r.pendientes.size(), 0);
    QStringList anotado;
    const int demas = rechazo_ ? s.entero(0, int(f.lineas.size()) - 1) : -1;
    for (qsizetype i = 0; i < f.lineas.size(); ++i) {
        LineaPorEntregar& l = f.lineas[i];
        const qint64 pendiente = std::llround(l.pendientes * 1000);
        qint64 q = 0;
        if (i == demas) {
            q = pendiente + 1;
        } else if (demas < 0) {
            const qint64 tope = std::min(pendiente, hay.value(l.art));
            // Whatever the row is worth now: goods booked at more than it holds still leave.
            if (tope > 0 && !s.una(4)) q = s.una(2) ? tope : s.entero(1, int(std::min<qint64>(tope, 2000000000)));
        }
        l.marcada = q > 0;
        l.cantidad = q / 1000.0;
        if (!q) continue;
        hay[l.art] -= q;
        salen[l.art] += q * 10;
        if (i != demas) tomadas[l.item - 1] = q;
        anotado << QString("line %1 %2: %3").arg(l.item).arg(l.art).arg(q / 1000.0, 0, 'f', 3);
    }
    if (anotado.isEmpty()) return;
    s.anotar(QString("note of %1-%2: %3").arg(r.tdo).arg(r.numero).arg(anotado.join(", ")));
    const NotaEntrega n{.factura = f, .mtr = "T1", .cho = "CH1", .usuario = "ANA", .ahora = QDateTime(dia_, QTime(9, 0))};
    const QMap<QString, qint64> antes{{"A1", prueba::Existencia(c(), "01", "A1").cantidad},
                                      {"A2", prueba::Existencia(c(), "01", "A2").cantidad},
                                      {"A3", prueba::Existencia(c(), "01", "A3").cantidad}};
    QString error;
    {
        db::Transaction t(c());
        error = prueba::rechazo([&] { GenerarConduce(c(), n); });
        if (error.isEmpty()) t.commit();
    }
    if (demas >= 0) {
        rehusado(kCantidadNoValida, error);
        return;
    }
    ASSERT_EQ(error, "") << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": " << s.notas().toStdString();
    // The goods leave when they are delivered, once.
    for (const QString& art : {QString("A1"), QString("A2"), QString("A3")})
        EXPECT_EQ(antes.value(art) - prueba::Existencia(c(), "01", art).cantidad, salen.value(art))
            << art.toStdString() << " leaving 01 with the note: QUIMBO_SEMILLA=" << semilla_ << " document "
            << documento_ << ": " << s.notas().toStdString();
    for (qsizetype i = 0; i < r.pendientes.size(); ++i) r.pendientes[i] -= tomadas.at(i);
    // Pending and delivered add up to what was sold on every line.
    db::Query q(c());
    q.sql("select dfa_item, dfa_cantidad, dfa_pendientes, dfa_entregadas from facturas_detalle")
        .sql(" where tdo_codigo = :t and fac_codigo = :n and art_despacho_conduce = 'S' order by dfa_item")
        .bind("t", r.tdo)
        .bind("n", r.numero)
        .open();
    for (const db::Row& x : q.rows()) {
        const int item = int(x.integer("dfa_item"));
        EXPECT_EQ(std::llround(x.dbl("dfa_pendientes") * 1000), r.pendientes.value(item - 1))
            << "line " << item << " pending: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
        EXPECT_EQ(std::llround(x.dbl("dfa_pendientes") * 1000) + std::llround(x.dbl("dfa_entregadas") * 1000),
                  std::llround(x.dbl("dfa_cantidad") * 1000))
            << "line " << item << " pending and delivered: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    }
    ++r.notas;
}

void CuadreLibrosMes::escribirDesactualizarFactura()
{
    prueba::Sorteo& s = *s_;
    // A credit invoice nothing has paid, returned or replaced yet, or one of goods to deliver;
    // one that has delivery notes is refused and stays.
    QList<int> ventas;
    for (int i : std::as_const(conDeuda_)) {
        const Venta& v = ventas_.at(i);
        // A sale of stock goods stays posted: unposting it meets the fault told below.
        if (v.tdo != "FR" || v.devuelto || v.existencias) continue;
        const qint64 debe = prueba::MontoConsulta(c(), "select sum(cxc_balance) from transacciones_cxc"
                                                       " where tdo_codigo = :t and cxc_codigo = :n",
                                                  {{"t", v.tdo}, {"n", v.numero}});
        if (debe == v.neto) ventas << i;
    }
    QList<int> retiros;
    for (qsizetype i = 0; i < retiros_.size(); ++i)
        if (!retiros_.at(i).anulada) retiros << int(i);
    const bool deRetiro = ventas.isEmpty() || (!retiros.isEmpty() && s.una(2));
    if (deRetiro && retiros.isEmpty()) return;
    const int i = s.de(deRetiro ? retiros : ventas);
    const QString tdo = deRetiro ? retiros_.at(i).tdo : ventas_.at(i).tdo;
    const qint64 numero = deRetiro ? retiros_.at(i).numero : ventas_.at(i).numero;
    const bool conNotas = deRetiro && retiros_.at(i).notas > 0;
    // One of an earlier month of the row, which that month's journal took: refused and kept.
    const bool enDiario = DocumentoConLineaTomada(
        c(), kTablaContableFacturas, {.cia_codigo = "01", .loc_codigo = "01", .tdo_codigo = tdo, .numero = numero});
    // Posted again, or annulled.
    const bool anular = s.una(2);
    s.anotar(QString("unposting %1-%2%3").arg(tdo).arg(numero).arg(conNotas ? " with notes" : anular ? ", annulled" : ", posted again"));
    if (enDiario) {
        foto_ = prueba::fotoDatos(c());
        rehusado(kCxcDocumentoEnDiario, prueba::rechazo([&] { DesactualizarFactura(c(), tdo, numero, "PRUEBA"); }));
        ++escritos_["desactualizar factura en diario"];
        return;
    }
    if (conNotas) {
        foto_ = prueba::fotoDatos(c());
        rehusado(kDesConConduces, prueba::rechazo([&] { DesactualizarFactura(c(), tdo, numero, "PRUEBA"); }));
        ++escritos_["desactualizar factura con conduces"];
        return;
    }
    // Each row's stock and average, in ten-thousandths.
    const auto filas = [this] {
        QMap<QString, std::pair<qint64, qint64>> r;
        db::Query q(c());
        q.sql("select alm_codigo, art_codigo, coalesce(ara_existencia, 0) as x,")
            .sql("       coalesce(ara_costo_promedio, 0) as p from articulos_almacen")
            .sql(" where cia_codigo = '01' order by alm_codigo, art_codigo")
            .open();
        for (const db::Row& f : q.rows())
            r[f.str("alm_codigo").trimmed() + "-" + f.str("art_codigo").trimmed()] = {
                prueba::EnDiezmilesimas(f.dbl("x")), prueba::EnDiezmilesimas(f.dbl("p"))};
        return r;
    };
    const auto antes = filas();
    ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), tdo, numero, "PRUEBA"); }), "")
        << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": " << s.notas().toStdString();
    EXPECT_EQ(prueba::MontoConsulta(c(), "select count(*) from transacciones_cxc where tdo_codigo = :t"
                                         " and cxc_codigo = :n and cxc_estado = 'A'",
                                    {{"t", tdo}, {"n", numero}}),
              0)
        << "the receivable unposting leaves: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    db::Transaction t(c());
    if (anular) {
        ASSERT_EQ(prueba::rechazo([&] { AnularDocumentoVenta(c(), tdo, numero, "01", dia_); }), "")
            << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": " << s.notas().toStdString();
    } else {
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, numero); }), "")
            << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_ << ": " << s.notas().toStdString();
    }
    t.commit();
    if (anular) {
        if (deRetiro) retiros_[i].anulada = true;
        else ventas_.removeAt(i);
        ++escritos_["factura anulada"];
    } else {
        // Posted again: the goods it issued at once leave again at the same cost, so each row
        // holds what it held, at its average but for the ten-thousandth the unposting's and the
        // posting's reworks each round it to. A row emptied again keeps the average its goods
        // came back at, which values nothing.
        const auto despues = filas();
        EXPECT_EQ(despues.keys(), antes.keys());
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            const auto [x, p] = despues.value(it.key());
            EXPECT_EQ(x, it.value().first)
                << it.key().toStdString() << ": the stock posting again leaves: QUIMBO_SEMILLA=" << semilla_
                << " document " << documento_;
            if (x != 0) {
                EXPECT_LE(std::llabs(p - it.value().second), 1)
                    << it.key().toStdString() << "'s average: the stock posting again leaves: QUIMBO_SEMILLA="
                    << semilla_ << " document " << documento_;
            }
        }
        ++escritos_["factura posteada de nuevo"];
    }
}

// A credit sale of an article whose sub-line carries its own inventory account (A1, 1301) and
// of one on the company's (A3, 1300): each account gives up its own goods' cost, and the cost of
// sales takes the whole. 1 of A1 at an average of 10.1000 and 3 of A3 at 33.3333 (99.9999, to
// the cent 100.00).
TEST_P(CuadreLibrosMes, CreditSaleTakesEachArticlesCostOffItsOwnInventoryAccount)
{
    ejecutar("update articulos_almacen set ara_existencia = 10, ara_costo_promedio = 10.1"
             " where alm_codigo = '01' and art_codigo = 'A1'");
    ejecutar("update articulos_almacen set ara_existencia = 10, ara_costo_promedio = 33.3333"
             " where alm_codigo = '01' and art_codigo = 'A3'");
    ContextoLineas k;
    k.credito = true;
    factura::Factura f = facturaDe("FR", {LineaSorteada{.cantidad = 1, .precio = 20.20, .tasa = 0},
                                          LineaSorteada{.cantidad = 3, .precio = 58.73, .tasa = 0}},
                                   k);
    const QList<std::tuple<QString, QString, QString, double>> arts{{"A1", "L1", "S1", 10.1},
                                                                   {"A3", "L2", "S2", 33.3333}};
    for (qsizetype i = 0; i < f.lineas.size(); ++i) {
        factura::Linea& l = f.lineas[i];
        std::tie(l.art_codigo, l.lin_codigo, l.sbl_codigo, l.dfa_costo_unitario) = arts.at(i);
        l.alm_codigo = "01";
        l.dfa_costo_total = l.dfa_costo_unitario * l.dfa_cantidad;
    }
    sumarEncabezado(f);
    f.encabezado.fac_fecha = hoy;
    f.encabezado.clt_codigo = "C1";
    e = estado();
    ASSERT_TRUE(facturarYPostear(f, k));
    const auto saldo = [&](const QString& cuenta) {
        return prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from facturas_detalle_contable"
                                          " where tdo_codigo = 'FR' and fac_codigo = :n and cat_codigo = :c",
                                     {{"n", f.clave.fac_codigo}, {"c", cuenta}});
    };
    EXPECT_EQ(saldo("1301"), -1010) << "A1's own account";
    EXPECT_EQ(saldo("1300"), -10000) << "the company's, for A3";
    EXPECT_EQ(saldo("5101"), 11010) << "the cost of sales";
    // Generated again from what was stored, the lines are the same.
    const QStringList antes = prueba::Saldos(c(), "facturas_detalle_contable", {"tdc_item"},
                                             {"cat_codigo", "tdc_debito", "tdc_credito"});
    {
        db::Transaction t(c());
        GenerarDetalleContableFactura(c(), ClaveDocumento{.cia_codigo = "01", .loc_codigo = "01", .tdo_codigo = "FR",
                                                       .numero = f.clave.fac_codigo});
        t.commit();
    }
    EXPECT_EQ(prueba::Saldos(c(), "facturas_detalle_contable", {"tdc_item"},
                             {"cat_codigo", "tdc_debito", "tdc_credito"}),
              antes);
}

// 3 of A1 held at an average of 10.10 sold on credit and left for a delivery note: the invoice
// takes their cost off 1301. A cost run on A1 in 01 then moves the average, and the note
// delivers `entrega` of them. Returns the note's number (0 when refused) and the refusal.
std::pair<qint64, QString> CuadreLibrosMes::entregaTrasCostos(bool aumentar, double porciento, double entrega,
                                                              bool porIngreso)
{
    ejecutar("update articulos_almacen set ara_existencia = 3, ara_costo_promedio = 10.1"
             " where alm_codigo = '01' and art_codigo = 'A1'");
    ContextoLineas k;
    k.credito = true;
    factura::Factura f = facturaDe("FR", {LineaSorteada{.cantidad = 3, .precio = 20.20, .tasa = 0}}, k);
    factura::Linea& l = f.lineas.first();
    l.art_codigo = "A1";
    l.lin_codigo = "L1";
    l.sbl_codigo = "S1";
    l.alm_codigo = "01";
    l.art_despacho_conduce = "S";
    l.dfa_costo_unitario = 10.1;
    l.dfa_costo_total = 30.3;
    GrabacionFactura g;
    if (porIngreso) {
        l.ven_codigo = "VE";
        OpcionesGrabacionMv(g);
    }
    sumarEncabezado(f);
    f.encabezado.fac_fecha = hoy;
    f.encabezado.clt_codigo = "C1";
    e = estado();
    if (!facturarYPostear(f, k, g)) return {0, "the invoice"};

    CambioPrecioCosto cambio;
    cambio.modo = ModoCambio::Costos;
    cambio.aumentar = aumentar;
    cambio.porciento = porciento;
    cambio.criterio.art = "A1";
    cambio.almacenes = {"01"};
    cambio.cat_concepto = "5103";
    ResultadoCambio r;
    const QString error = prueba::rechazo([&] { r = ActualizarPrecioCosto(c(), cambio); });
    if (!error.isEmpty()) return {0, "the cost run: " + error};
    for (const auto& [loc, numero] : std::as_const(r.documentos))
        if (const QString e2 = prueba::rechazo([&] { ActualizarCostos(c(), "AK", numero); }); !e2.isEmpty())
            return {0, "the cost posting: " + e2};

    NotaEntrega n{.factura = CargarFacturaPorEntregar(c(), "FR", f.clave.fac_codigo),
                  .mtr = "T1",
                  .cho = "CH1",
                  .usuario = "ANA",
                  .ahora = QDateTime(hoy, QTime(9, 0))};
    for (LineaPorEntregar& x : n.factura.lineas) {
        x.marcada = true;
        x.cantidad = entrega;
    }
    foto_ = prueba::fotoDatos(c());
    qint64 numero = 0;
    db::Transaction t(c());
    const QString rehusa = prueba::rechazo([&] { numero = GenerarConduce(c(), n); });
    if (rehusa.isEmpty()) t.commit();
    return {numero, rehusa};
}

// A cost run of 10 % puts the 3 held for the note at 11.11 (33.33, 3.03 more on 1301). The note
// that delivers them empties the row: its whole 33.33 leaves, 3.03 beyond what the invoice
// booked, and the note books that from 1301 to the cost account the credit invoice booked its
// goods on (the company's cost of credit sales, 5101: the sub-line names none), not the cash
// sales' 5102. The stock is then worth nothing and, after the month's journal, 1301 moved by
// what the stock lost (30.30), the cost of credit sales took the invoice's 30.30 and the note's
// 3.03, and the run's concept gave 3.03.
TEST_P(CuadreLibrosMes, NoteThatEmptiesTheRowBooksWhatItsLastUnitsWereWorth)
{
    const auto [numero, error] = entregaTrasCostos(true, 10, 3);
    ASSERT_EQ(error, "");
    const qint64 nota = numero;
    const prueba::FilaExistencia x = prueba::Existencia(c(), "01", "A1");
    EXPECT_EQ(x.cantidad, 0);
    EXPECT_EQ(x.valor, 0);
    const auto enNota = [&](const QString& cuenta) {
        return prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from transacciones_inv_contable"
                                          " where tdo_codigo = 'CD' and tri_codigo = :n and cat_codigo = :c",
                                     {{"n", nota}, {"c", cuenta}});
    };
    EXPECT_EQ(enNota("1301"), -303);
    EXPECT_EQ(enNota("5101"), 303);
    EXPECT_EQ(enNota("5102"), 0);
    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), -3030);
    EXPECT_EQ(mayor("5101"), 3333);
    EXPECT_EQ(mayor("5102"), 0);
    EXPECT_EQ(mayor("5103"), -303);
}

// The same note when A1's sub-line S1 names a cost account of its own (5165): the 3.03 goes
// where the note's invoice booked the goods' cost. The invoice form books every good's cost on
// the company's cost of credit sales (5101) whatever the sub-line, so 5165 must not take the
// difference; the single-note form books by income account, on the sub-line's 5165.
TEST_P(CuadreLibrosMes, NoteBooksItsDifferenceWhereItsInvoiceBookedTheCost)
{
    cuentaAlCatalogo("5165");
    ejecutar("update sublineas set cat_costo = '5165' where sbl_codigo = 'S1'");
    struct Caso {
        const char* forma;
        bool porIngreso;
        qint64 factura5101, factura5165, nota5101, nota5165;
    };
    for (const Caso& x : {Caso{"invoice form", false, 3030, 0, 303, 0},
                          Caso{"single-note form", true, 0, 3030, 0, 303}}) {
        SCOPED_TRACE(x.forma);
        const auto [nota, error] = entregaTrasCostos(true, 10, 3, x.porIngreso);
        ASSERT_EQ(error, "");
        ASSERT_GT(nota, 0);
        const prueba::FilaExistencia fila = prueba::Existencia(c(), "01", "A1");
        EXPECT_EQ(fila.cantidad, 0);
        EXPECT_EQ(fila.valor, 0);
        db::Query f(c(), "select max(fac_numero) as fac from conduces where tdo_codigo = 'CD' and con_numero = :n");
        f.bind("n", nota).open();
        const auto enFactura = [&](const QString& cuenta) {
            return prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from facturas_detalle_contable"
                                              " where tdo_codigo = 'FR' and fac_codigo = :n and cat_codigo = :c",
                                         {{"n", f.integer("fac")}, {"c", cuenta}});
        };
        const auto enNota = [&](const QString& cuenta) {
            return prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from transacciones_inv_contable"
                                              " where tdo_codigo = 'CD' and tri_codigo = :n and cat_codigo = :c",
                                         {{"n", nota}, {"c", cuenta}});
        };
        EXPECT_EQ(enFactura("5101"), x.factura5101);
        EXPECT_EQ(enFactura("5165"), x.factura5165);
        EXPECT_EQ(enNota("1301"), -303);
        EXPECT_EQ(enNota("5101"), x.nota5101);
        EXPECT_EQ(enNota("5165"), x.nota5165);
        EXPECT_EQ(enNota("5102"), 0);
    }
}

// A cost run of 50 % down leaves the 3 at 5.05 (15.15, 1301 credited 15.15 against 5103): the 2
// a note takes, booked by the invoice at 20.20, are worth more than the whole row while a unit
// stays. They still leave, at the average (10.10), and the note books the 10.10 the invoice took
// beyond that back on 1301 against the cost of credit sales (5101), which the invoice debited
// 30.30: 20.20 is left there. After the journal 1301 has lost 30.30 + 15.15 - 10.10 = 35.35: the
// row went from 30.30 to 5.05, and the unit still to deliver was booked at 10.10.
TEST_P(CuadreLibrosMes, NoteOfGoodsWorthMoreThanARowThatKeepsUnitsLeavesAtItsAverage)
{
    const auto [nota, error] = entregaTrasCostos(false, 50, 2);
    ASSERT_EQ(error, "");
    ASSERT_GT(nota, 0);
    const prueba::FilaExistencia x = prueba::Existencia(c(), "01", "A1");
    EXPECT_EQ(x.cantidad, 10000);
    EXPECT_EQ(x.valor, 505);
    const auto enNota = [&](const QString& cuenta) {
        return prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from transacciones_inv_contable"
                                          " where tdo_codigo = 'CD' and tri_codigo = :n and cat_codigo = :c",
                                     {{"n", nota}, {"c", cuenta}});
    };
    EXPECT_EQ(enNota("1301"), 1010);
    EXPECT_EQ(enNota("5101"), -1010);
    generarYMayorizar();
    EXPECT_EQ(mayor("1301"), -3535);
    EXPECT_EQ(mayor("5101"), 2020);
    EXPECT_EQ(mayor("5102"), 0);
    EXPECT_EQ(mayor("5103"), 1515);
}

qint64 CuadreLibrosMes::ventaC1(const QDate& fecha)
{
    ContextoLineas k;
    k.credito = true;
    factura::Factura f = facturaDe("FR", {LineaSorteada{.cantidad = 3, .precio = 10.10, .tasa = 18}}, k);
    for (factura::Linea& l : f.lineas) {
        articuloV1(l);
    }
    f.encabezado.fac_fecha = fecha;
    f.encabezado.clt_codigo = "C1";
    e = estado();
    return facturarYPostear(f, k) ? f.clave.fac_codigo : 0;
}

// A credit sale to C1 of 3 at 10.10 with 18 % (30.30 + 5.45 = 35.75) posted and taken into the
// month's journal: unposting it now would take away a receivable the ledger keeps. Refused, the
// receivable stays open and the ledger's account with it.
TEST_P(CuadreLibrosMes, InvoiceAlreadyInTheJournalIsNotUnposted)
{
    const qint64 fac = ventaC1(hoy);
    ASSERT_GT(fac, 0);
    generarYMayorizar();
    ASSERT_EQ(abiertoCxc({"TC"}), 3575);
    const QMap<QString, QStringList> antes = prueba::fotoDatos(c());
    EXPECT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), "FR", fac, "PRUEBA"); }),
              kCxcDocumentoEnDiario);
    EXPECT_EQ(prueba::fotoDatos(c()), antes) << "a refused unposting wrote";
    EXPECT_EQ(abiertoCxc({"TC"}), 3575);
    EXPECT_EQ(mayor("1102") + mayor("1107"), 3575);
}

// A credit sale to C1 of 3 at 10.10 with 18 % (35.75) on the first of the month, due that day,
// collected on the 20th with late charges on: 16 days past the grace of 3, one period at 2.5 %
// of 35.75, 0.89. A receipt of 10.89 pays the charge and 10.00 of capital: the sale owes 25.75,
// the income account takes 0.89 and the cash 10.89.
TEST_P(CuadreLibrosMes, ReceiptCollectsTheLateChargeAsIncome)
{
    const QDate primero(hoy.year(), hoy.month(), 1);
    const qint64 fac = ventaC1(primero);
    ASSERT_GT(fac, 0);
    ejecutar("update parametros_cxc set par_cargos_auto = 'S', cargo_acumulativo = 'S'");
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    const QDate cobro = primero.addDays(19);
    const QList<FilaBalance> filas = BalanceRecibo(c(), p, "01", "01", "C1", cobro, false, {}, "FR", fac);
    ASSERT_EQ(filas.size(), 1);
    ASSERT_EQ(filas.first().vence, primero);
    EXPECT_EQ(EnCentavos(filas.first().mora), 89);
    ReciboAGrabar r = cuadre_ventas::Recibo(c(), "C1", "CLIENTE C1", cobro);
    cuadre_ventas::Pagar(c(), r, 1089, filas);
    ASSERT_TRUE(GrabarRecibo(c(), p, r)) << mensajesTexto().toStdString();
    ASSERT_EQ(ActualizarTransaccionCxc(c(), "RI", r.numero), QString());
    EXPECT_EQ(abiertoCxc({"TC"}), 2575);
    const auto enCuenta = [&](const QString& cuenta) {
        return prueba::MontoConsulta(c(), "select sum(tdc_debito - tdc_credito) from transacciones_cxc_contable"
                                          " where tdo_codigo = 'RI' and cxc_codigo = :n and cat_codigo = :c",
                                     {{"n", r.numero}, {"c", cuenta}});
    };
    EXPECT_EQ(enCuenta("4104"), -89);
    EXPECT_EQ(enCuenta("1001"), 1089);
    EXPECT_EQ(enCuenta("1102") + enCuenta("1107"), -1000);
}

}  // namespace cuadre_libros_mes
