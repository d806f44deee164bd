// The books' month (ledger/cuadre_libros_mes.h): the writers of the desk (till sales, its closing
// and opening, disbursements) and the check requests that pay suppliers.
#include "ledger/cuadre_libros_mes.h"

#include <algorithm>
#include <cmath>

#include "banks/posteobancos.h"
#include "banks/solicitudcheques.h"
#include "banks/transaccionbanco.h"
#include "core/context/globals.h"
#include "core/movimientoscaja.h"
#include "ledger/cuadre_invariantes.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "pos/aperturacaja.h"
#include "purchasing/liquidacion_posteo.h"
#include "purchasing/liquidacion_reglas.h"
#include "pos/cuadrecaja.h"
#include "pos/desembolsos.h"
#include "pos/desembolsos_lista.h"
#include "pos/ventapos.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

void CuadreLibrosMes::prepararCaja()
{
    // Liquidations LQ of imported goods, owed on the foreign payables' account 2103.
    prueba::tipoDocumento(c(), {.tdo = "LQ", .tipo = "CO", .afectaCxp = "S"});
    ejecutar("update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'LQ'");
    ejecutar("update parametros_con set cat_cxp_internacionales = '2103'");
    // The desk keeps its money on the company's cash account, where the till books a sale's
    // whole money whatever it was paid with; its cashier ANA takes what is written with nobody
    // logged in.
    ejecutar("update caja set cat_codigo = '1001' where caj_codigo = '01'");
    // What a sale paid in dollars alone takes over its net goes to other income.
    ejecutar("update parametros_con set cat_diferencia_redondeo = '4104'");
    prueba::siFalta(c(), "usuarios", {{"usr_codigo", "ANA"}},
                    {{"usuarioid", 9001}, {"usr_nombre", "ANA"}, {"usr_estado", "A"}});
    ejecutar("update usuarios set caj_codigo = '01' where usr_codigo = 'ANA'");
    prueba::formaPago(c(), {{"cia_codigo", "01"},
                            {"fpa_codigo", "DL"},
                            {"fpa_descripcion", "DOLARES"},
                            {"cat_codigo", "1106"}});
    prueba::requisitosPosteoPvta(c(), "01");
    // The till books its sales by the sub-line's income account.
    ejecutar("update sublineas set cat_ingreso = '4101' where sbl_codigo = 'S3'");
    // Disbursements SD out of the desk, with its cash-desk row and no fiscal number.
    prueba::tipoDocumento(c(), {.tdo = "SD", .tipo = "NC", .secuencia = 10});
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'SD'");
    tablasContables << "desembolsos_caja_dcontable";
    for (const char* cat : {"1103", "1106", "2103", "4101", "6101"}) cuentaAlCatalogo(cat);
}

qint64 CuadreLibrosMes::enCaja()
{
    // Money in by sales, receipts, other income and the initial payments of financed sales (under
    // their own document type); out by notes, disbursements and returns.
    const qint64 pesos = prueba::MontoConsulta(
        c(), "select sum(case when t.tdo_tipo in ('FT', 'RI', 'OI') or d.tdo_codigo = (select p.par_tdo_iniciales"
             "              from parametros_fac p where p.cia_codigo = d.cia_codigo) then d.trs_monto"
             "            when t.tdo_tipo in ('NC', 'RE', 'DV', 'DE') then -d.trs_monto else 0 end)"
             "  from cuadre_caja_detalle d join tipos_documentos t"
             "    on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo"
             " where d.caj_codigo = '01' and coalesce(d.mon_codigo, '') <> 'US'"
             "   and coalesce(d.ccd_estado, 'A') <> 'R'");
    return pesos + pesosDolaresCaja_;
}

qint64 CuadreLibrosMes::dolaresEnCaja()
{
    // Dollars in by sales and receipts, out by refunds, as enCaja counts the pesos.
    return prueba::MontoConsulta(
        c(), "select sum(case when t.tdo_tipo in ('NC', 'RE', 'DV', 'DE') then -d.trs_monto else d.trs_monto end)"
             "  from cuadre_caja_detalle d join tipos_documentos t"
             "    on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo"
             " where d.caj_codigo = '01' and d.mon_codigo = 'US' and coalesce(d.ccd_estado, 'A') <> 'R'");
}

qint64 CuadreLibrosMes::depositado()
{
    // Each deposit at the rate it was made at, as the bank's book holds it.
    db::Query q(c());
    q.sql("select bat_monto, mon_tasa from bancos_transacciones")
        .sql(" where bat_tipo = 'DPT' and coalesce(bat_estado, '') <> 'R'")
        .open();
    qint64 r = 0;
    for (const db::Row& f : q.rows()) r += AlCambio(EnCentavos(f.dbl("bat_monto")), f.dbl("mon_tasa") > 0 ? f.dbl("mon_tasa") : 1);
    return r;
}

qint64 CuadreLibrosMes::abiertoLiquidaciones()
{
    return prueba::MontoConsulta(c(), "select sum(cxp_balance) from transacciones_cxp"
                                      " where tdo_codigo = 'LQ' and cxp_estado <> 'R'");
}

void CuadreLibrosMes::escribirVentaCaja()
{
    prueba::Sorteo& s = *s_;
    const QList<LineaSorteada> ls = s.lineas(3);
    const qint64 neto = prueba::Totales(ls).neto;
    // The month's rate: the dollars of every ticket of the month.
    if (tasaMes_ == 0) tasaMes_ = prueba::Sorteo(semilla_, 1000000).tasaCambio();
    prueba::VentaPvtaPrueba v;
    v.tdo = "FD";
    // C3's type TN has no premium account: a sale in pesos books nothing on one.
    v.clt = s.de(QStringList{"C1", "C2", "C3"});
    v.fecha = dia_;
    v.turno = QString::number(turnoCaja_);
    v.transparentarItbis = ls.first().incluido;
    for (const LineaSorteada& l : ls)
        v.lineas << prueba::LineaVentaPrueba{.art = "V1",
                                             .cantidad = l.cantidad,
                                             .precio = l.precio,
                                             .pdescuento = l.pdescuento,
                                             .itbis = double(l.tasa),
                                             .lin = "L3",
                                             .sbl = "S3"};
    // Cash, card, dollars with the rest in cash, or cash and card.
    const int forma = s.entero(0, 3);
    qint64 pesos = neto, tarjeta = 0, dolares = 0, cambio = 0;
    if (forma == 1) {
        tarjeta = neto;
        pesos = 0;
    } else if (forma == 3 && neto > 1) {
        tarjeta = s.entero(1, int(std::min<qint64>(neto - 1, 2000000000)));
        pesos = neto - tarjeta;
    } else if (forma == 2 && s.una(3)) {
        // Dollars alone: the first cent amount whose pesos at the rate cover the net, which
        // passes it by up to a cent of a dollar.
        dolares = std::max<qint64>(neto * 10000 / std::llround(tasaMes_ * 10000), 1);
        while (AlCambio(dolares, tasaMes_) < neto) ++dolares;
        while (dolares > 1 && AlCambio(dolares - 1, tasaMes_) >= neto) --dolares;
        // Or a few dollars more, handed over for change in pesos.
        if (s.una(2)) cambio = AlCambio(dolares += s.entero(100, 2000), tasaMes_) - neto;
    } else if (forma == 2) {
        // Dollars whose pesos at the rate do not pass the net.
        const qint64 tope = neto * 10000 / std::llround(tasaMes_ * 10000);
        if (tope >= 1) dolares = s.entero(1, int(std::min<qint64>(tope, 2000000000)));
    }
    const qint64 convertidos = AlCambio(dolares, tasaMes_);
    pesos = std::max<qint64>(pesos - convertidos, 0);
    s.anotar(QString("till sale FD of %1 %2: %3 pesos, %4 card, US %5 at %6, %7 change")
                 .arg(v.clt, prueba::Texto(ls))
                 .arg(DeCentavos(pesos), 0, 'f', 2)
                 .arg(DeCentavos(tarjeta), 0, 'f', 2)
                 .arg(DeCentavos(dolares), 0, 'f', 2)
                 .arg(tasaMes_, 0, 'f', 4)
                 .arg(DeCentavos(cambio), 0, 'f', 2));
    if (neto <= 0) {
        s.anotar("nothing to pay");
        return;
    }
    if (dolares > 0)
        v.pagos << prueba::PagoVentaPrueba{.fpa = "DL", .monto = DeCentavos(dolares), .mon = "US", .tasa = tasaMes_};
    if (pesos > 0) v.pagos << prueba::PagoVentaPrueba{.fpa = "EF", .monto = DeCentavos(pesos), .mon = gs_mon_codigo};
    if (tarjeta > 0)
        v.pagos << prueba::PagoVentaPrueba{.fpa = "TJ", .monto = DeCentavos(tarjeta), .mon = gs_mon_codigo};
    const pvta::ResultadoGrabacion r = prueba::grabarVentaPvta(c(), v);
    ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
    ASSERT_TRUE(r.posteada) << mensajesTexto().toStdString();
    const qint64 n = v.venta.fac_codigo;
    EXPECT_EQ(EnCentavos(v.venta.totales.neto), neto)
        << "what the till offered: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    // The till books what the desk took on the cash account: the pesos, the card and the
    // dollars at the rate they were taken at, less the pesos given back as change.
    EXPECT_EQ(prueba::MontoConsulta(c(),
                                    "select sum(tdc_debito - tdc_credito) from facturas_detalle_contable"
                                    " where tdo_codigo = 'FD' and fac_codigo = :n and cat_codigo = '1001'",
                                    {{"n", n}}),
              pesos + tarjeta + convertidos - cambio)
        << "the cash: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    QMap<QString, qint64> caja = prueba::Caja(c(), "FD", n);
    caja.removeIf([](auto x) { return x.value() == 0; });
    QMap<QString, qint64> esperada{{gs_mon_codigo, pesos + tarjeta - cambio}, {"US", dolares}};
    esperada.removeIf([](auto x) { return x.value() == 0; });
    EXPECT_EQ(caja, esperada) << "the desk by currency: QUIMBO_SEMILLA=" << semilla_ << " document "
                              << documento_;
    dolaresCaja_ += dolares;
    pesosDolaresCaja_ += convertidos;
    if (dolares) ++escritos_["venta caja dolares"];
    if (cambio) ++escritos_["venta caja dolares con cambio"];
    if (tarjeta) ++escritos_["venta caja tarjeta"];
}

// A till sale FD of goods in stock at 01, its line as the till's article entry makes it: costed
// at the row's average, or a drawn time in three at its last cost, one time in four taking all the
// thousandths the row holds, priced above that cost; paid in cash. The month's tie-outs check the
// stock it moves against what it books.
void CuadreLibrosMes::escribirVentaCajaExistencias()
{
    prueba::Sorteo& s = *s_;
    db::Query q(c(), "select art_codigo, ara_existencia, ara_costo_promedio, ara_ultimo_costo"
                     "  from articulos_almacen"
                     " where alm_codigo = '01' and art_codigo in ('A1', 'A2', 'A3')"
                     "   and ara_existencia >= 0.001 order by art_codigo");
    q.open();
    if (q.isEmpty()) {
        s.anotar("no stock at 01 for the till");
        return;
    }
    const QList<db::Row> filas = q.rows();
    const db::Row f = filas.at(s.entero(0, int(filas.size()) - 1));
    const QString art = f.str("art_codigo").trimmed();
    const qint64 hay = std::llround(std::floor(f.dbl("ara_existencia") * 1000 + 1e-6));
    const bool todo = s.una(4);
    const qint64 milesimas = todo ? hay : s.entero(1, int(std::min<qint64>(hay, 60000)));
    const bool ultimo = s.una(3);
    const double costo = f.dbl(ultimo ? "ara_ultimo_costo" : "ara_costo_promedio");
    // A price above the unit cost, as the till requires, by a drawn margin of 1 % to 90 %.
    const double precio =
        std::ceil(std::max(costo, 0.001) * (101 + s.entero(0, 89)) / 100 * 1000) / 1000;
    prueba::VentaPvtaPrueba v;
    v.tdo = "FD";
    v.clt = s.de(QStringList{"C1", "C2", "C3"});
    v.fecha = dia_;
    v.turno = QString::number(turnoCaja_);
    v.contexto.costoUtilizado = ultimo ? "U" : "P";
    pvta::ContextoEntrada k;
    k.fecha = dia_;
    k.clt_codigo = v.clt;
    k.alm_codigo = v.almacen;
    k.costoUtilizado = v.contexto.costoUtilizado;
    pvta::LineaPvta l;
    ASSERT_EQ(prueba::rechazo([&] {
                  l = pvta::EntradaArticulo(c(), {.codigo = art, .cantidad = milesimas / 1000.0, .precio = precio},
                                            k, {});
              }),
              "")
        << "the till's entry of " << art.toStdString() << ": QUIMBO_SEMILLA=" << semilla_ << " document "
        << documento_;
    const int tasa = l.indImpuesto == "S" ? int(l.porcientoItbis) : 0;
    v.lineas << prueba::LineaVentaPrueba{.art = art,
                                         .cantidad = l.cantidad,
                                         .precio = l.precio,
                                         .pdescuento = l.pdescuento,
                                         .costo = l.costo,
                                         .itbis = double(tasa),
                                         .lin = l.lin_codigo,
                                         .sbl = l.sbl_codigo};
    const qint64 neto = prueba::Totales({LineaSorteada{.cantidad = l.cantidad,
                                                       .precio = l.precio,
                                                       .pdescuento = l.pdescuento,
                                                       .tasa = tasa}})
                            .neto;
    s.anotar(QString("till sale FD of %1 %2 of %3 at %4 (%5 cost %6), %7 of %8 held")
                 .arg(v.clt)
                 .arg(milesimas / 1000.0, 0, 'f', 3)
                 .arg(art)
                 .arg(precio, 0, 'f', 3)
                 .arg(ultimo ? "last" : "average")
                 .arg(l.costo, 0, 'f', 4)
                 .arg(milesimas)
                 .arg(hay));
    if (neto <= 0) {
        s.anotar("nothing to pay");
        return;
    }
    v.pagos << prueba::PagoVentaPrueba{.fpa = "EF", .monto = DeCentavos(neto), .mon = gs_mon_codigo};
    const prueba::FilaExistencia antes = prueba::Existencia(c(), "01", art);
    const pvta::ResultadoGrabacion r = prueba::grabarVentaPvta(c(), v);
    ASSERT_TRUE(r.grabada) << mensajesTexto().toStdString();
    ASSERT_TRUE(r.posteada) << mensajesTexto().toStdString();
    EXPECT_EQ(EnCentavos(v.venta.totales.neto), neto)
        << "what the till offered: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    EXPECT_EQ(prueba::MontoConsulta(c(),
                                    "select sum(tdc_debito - tdc_credito) from facturas_detalle_contable"
                                    " where tdo_codigo = 'FD' and fac_codigo = :n and cat_codigo = '1001'",
                                    {{"n", v.venta.fac_codigo}}),
              neto)
        << "the cash: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    EXPECT_EQ(antes.cantidad - prueba::Existencia(c(), "01", art).cantidad, milesimas * 10)
        << "the stock: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    // Kept to be returned now and then, as the month returns its other cash sales.
    Venta x{"FD", v.venta.fac_codigo, v.clt, dia_,
            {LineaSorteada{.cantidad = l.cantidad, .precio = l.precio, .pdescuento = l.pdescuento, .tasa = tasa}},
            {milesimas}, neto};
    x.existencias = true;
    ventas_ << x;
    ++escritos_["venta caja existencias"];
    if (ultimo) ++escritos_["venta caja al ultimo costo"];
    if (todo) ++escritos_["venta caja de todo lo que hay"];
}

void CuadreLibrosMes::escribirCierreCaja()
{
    prueba::Sorteo& s = *s_;
    // Nine shifts a desk can be opened with on the screen.
    if (turnoCaja_ >= 9) {
        s.anotar("no shift left to open the desk with");
        return;
    }
    const QString div = DivisionDeLocalidad(c(), "01", "01");
    QString usr = UsuarioPrimerMovimiento(c(), "01", {"01"}, div, "01");
    if (usr.isEmpty()) usr = UsuarioDeCaja(c(), "01");
    s.anotar(QString("desk 01 closed by %1 and opened on shift %2").arg(usr).arg(turnoCaja_ + 1));
    const qint64 antes = enCaja();
    ASSERT_EQ(prueba::rechazo([&] {
                  CerrarCaja(c(), {.cia_codigo = "01",
                                   .div_codigo = div,
                                   .loc_codigo = "01",
                                   .loc_trabajo = "01",
                                   .usr_codigo = usr,
                                   .caj_codigo = "01"});
              }),
              "");
    // Closed: none of the cashier's movements is left open, and the desk holds what it held.
    EXPECT_TRUE(ResumenMovimientosActivos(c(), "01", "01", "01").isEmpty())
        << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    EXPECT_EQ(enCaja(), antes) << "QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    ++turnoCaja_;
    AperturaCaja a;
    a.cia_codigo = "01";
    a.div_codigo = div;
    a.loc_codigo = "01";
    a.loc_trabajo = "01";
    a.usr_codigo = usr;
    a.caj_codigo = "01";
    a.fecha = dia_;
    a.hora = QString("%1:00").arg(7 + turnoCaja_, 2, 10, QChar('0'));
    a.turno = CodigoTurno(turnoCaja_, dia_, false);
    a.monedas = {{gs_mon_codigo, 0}};
    ASSERT_EQ(prueba::rechazo([&] { AbrirCaja(c(), a); }), "");
}

void CuadreLibrosMes::escribirDesembolso()
{
    prueba::Sorteo& s = *s_;
    const qint64 monto = EnCentavos(s.montoAmplio());
    Desembolso d;
    d.cia_codigo = "01";
    d.loc_codigo = "01";
    d.caj_codigo = "01";
    d.tdo_codigo = "SD";
    d.dec_fecha = dia_;
    d.dec_beneficiario = "JUAN PEREZ";
    d.dec_concepto = "GASTOS MENORES";
    d.dec_subtotal = DeCentavos(monto);
    d.dec_monto = DeCentavos(monto);
    d.fpa_codigo = "EF";
    d.caj_turno = QString::number(turnoCaja_);
    d.lineas = {{1, "6101", {}, {}, DeCentavos(monto), 0}, {2, "1001", {}, {}, 0, DeCentavos(monto)}};
    if (rechazo_) {
        // The desk's line crediting another amount than the desk pays out.
        const qint64 otro = monto + s.entero(1, 10000);
        d.lineas = {{1, "6101", {}, {}, DeCentavos(otro), 0}, {2, "1001", {}, {}, 0, DeCentavos(otro)}};
        s.anotar(QString("disbursement of %1 crediting the desk %2")
                     .arg(DeCentavos(monto), 0, 'f', 2)
                     .arg(DeCentavos(otro), 0, 'f', 2));
        rehusado(DesembolsoCajaDistinta("1001", DeCentavos(otro), DeCentavos(monto)),
                 prueba::rechazo([&] { GrabarDesembolso(c(), d, "ANA", gs_mon_codigo, {}); }));
        return;
    }
    s.anotar(QString("disbursement of %1 out of desk 01").arg(DeCentavos(monto), 0, 'f', 2));
    ResultadoDesembolso r;
    ASSERT_EQ(prueba::rechazo([&] { r = GrabarDesembolso(c(), d, "ANA", gs_mon_codigo, {}); }), "");
    d.dec_codigo = r.numero;
    // Posted by its print or by the authorisation.
    if (s.una(2))
        ASSERT_EQ(prueba::rechazo([&] { PostearDesembolsoImpreso(c(), d); }), "");
    else
        ASSERT_EQ(prueba::rechazo([&] { AutorizarDesembolsos(c(), "01", "01", "01", {{"SD", r.numero}}); }), "");
}

QList<DocumentoBanco> CuadreLibrosMes::pendientesEn(const QString& sup, const QString& mon)
{
    QList<DocumentoBanco> r;
    try {
        for (const DocumentoBanco& d : DocumentosPendientesSuplidor(c(), "01", "01", sup, {}, false))
            if (d.mon_codigo.trimmed() == mon) r << d;
    } catch (const Rechazo&) {
        // He owes nothing.
    }
    return r;
}

void CuadreLibrosMes::aplicarSorteado(DocumentoBanco& d)
{
    prueba::Sorteo& s = *s_;
    const qint64 pendiente = EnCentavos(d.pendiente);
    const qint64 parte = s.una(2) ? pendiente : EnCentavos(s.monto(0.01, d.pendiente));
    const qint64 descuento = parte >= 2 && s.una(4) ? s.entero(1, int(std::min<qint64>(parte - 1, 2000000000))) : 0;
    d.aplicado = DeCentavos(parte - descuento);
    d.descuento = DeCentavos(descuento);
    d.balance = DeCentavos(pendiente - parte);
}

void CuadreLibrosMes::escribirSolicitudCheque()
{
    prueba::Sorteo& s = *s_;
    const Compra& x = s.de(compras_);
    // The supplier's peso documents, one or two of them.
    QList<DocumentoBanco> pendientes = pendientesEn(x.sup, "RD");
    if (pendientes.isEmpty()) {
        s.anotar(QString("no peso document of %1 to request a check for").arg(x.sup));
        return;
    }
    SolicitudCheque q;
    q.ban_codigo = "B1";
    q.cta_numero = "100";
    q.fecha = dia_;
    q.beneficiario_codigo = x.sup;
    q.beneficiario = "SUPLIDOR " + x.sup;
    q.concepto = "PAGO";
    q.mon_codigo = "RD";
    q.mon_tasa = 1;
    qint64 aplicado = 0;
    QStringList texto;
    const int cuantos = s.entero(1, std::min<int>(2, int(pendientes.size())));
    for (int i = 0; i < cuantos; ++i) {
        DocumentoBanco d = pendientes.takeAt(s.entero(0, int(pendientes.size()) - 1));
        aplicarSorteado(d);
        aplicado += EnCentavos(d.aplicado);
        q.documentos << d;
        texto << QString("%1 and %2 off %3-%4 %5 owing %6")
                     .arg(d.aplicado, 0, 'f', 2).arg(d.descuento, 0, 'f', 2).arg(d.tdo_codigo.trimmed())
                     .arg(d.cxp_codigo).arg(d.pag_codigo).arg(d.pendiente, 0, 'f', 2);
    }
    s.anotar(QString("check request to %1: %2").arg(x.sup, texto.join(", ")));
    // The month's suppliers are formal: nothing is withheld, the check pays what it applies.
    q.monto = DeCentavos(aplicado);
    q.contables = ProponerLineasSolicitud(EntradaPropuestaSolicitudDe(c(), q), {});
    GrabadorSolicitudCheque g;
    ASSERT_TRUE(g.grabar(c(), q, "01")) << g.error().toStdString();
    qint64 cheque = 0;
    ASSERT_TRUE(AprobarSolicitudCheque(c(), {"B1", "100", q.bat_numero}, "01", &cheque))
        << mensajesTexto().toStdString();
    ASSERT_TRUE(ActualizarTransaccionBanco(c(), {"B1", "100", "CHK", cheque}));
    EXPECT_EQ(prueba::MontoConsulta(c(), "select bat_monto from bancos_transacciones where ban_codigo = 'B1'"
                                         " and cta_numero = '100' and bat_tipo = 'CHK' and bat_numero = :n",
                                    {{"n", cheque}}),
              aplicado)
        << "the check: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    banco100_ -= aplicado;
}

void CuadreLibrosMes::escribirLiquidacion()
{
    prueba::Sorteo& s = *s_;
    // An importer of its own: what it is owed stays open on the foreign payables' account.
    const QString sup = proveedorDe(s.una(2) ? "TS" : "TB", false);
    liqimp::Liquidacion l;
    l.tdo_codigo = "LQ";
    l.fecha = dia_;
    l.numeroFactura = QString("FX-%1-%2").arg(semilla_).arg(documento_);
    l.alm_codigo = "01";
    l.sup_codigo = sup;
    liqimp::MontosLiquidacion& m = l.montos;
    // The rate field keeps two decimals, every amount two.
    const qint64 tasa = s.entero(4000, 7000);
    m.tasa = tasa / 100.0;
    const qint64 flete = s.una(3) ? 0 : EnCentavos(s.monto(0.01, 5000));
    m.flete = DeCentavos(flete);
    qint64 gastos = 0;
    for (double* g : {&m.gastoLey, &m.gastosAduana, &m.seguro}) {
        if (s.una(2)) continue;
        *g = s.monto(0.01, 20000);
        gastos += EnCentavos(*g);
    }
    qint64 fob = 0;
    QStringList texto;
    for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
        liqimp::LineaLiquidacion x;
        // A1 and A2 carry their stock on their sub-line's 1301, A3 on the company's 1300.
        x.art_codigo = s.de(QStringList{"A1", "A2", "A3"});
        x.unm_codigo = "UND";
        const qint64 cantidad = s.entero(1, 6000);  // hundredths
        x.cantidad = cantidad / 100.0;
        x.costoFob = s.entero(1, 9999999) / 1000.0;
        fob += prueba::DividirRedondeando(cantidad * std::llround(x.costoFob * 10000), 10000);
        l.lineas << x;
        texto << QString("%1 %2 x %3").arg(x.art_codigo).arg(x.cantidad, 0, 'f', 2).arg(x.costoFob, 0, 'f', 3);
    }
    m.fob = DeCentavos(fob);
    for (liqimp::LineaLiquidacion& x : l.lineas) {
        liqimp::CalcularCantidadLiquidacion(x);
        liqimp::CalcularLineaLiquidacion(x, m, liqimp::CeldaLiquidacion::Fob);
        liqimp::CalcularLineaLiquidacion(x, m, liqimp::CeldaLiquidacion::ImpuestoUnitario);
    }
    l.totales = liqimp::CalcularTotalesLiquidacion(m, l.lineas);
    // What it costs in pesos: the dollars at the rate and the peso expenses.
    const qint64 total = prueba::DividirRedondeando((fob + flete) * tasa, 100) + gastos;
    // The ITBIS paid at customs, part of what is owed, up to about a fifth of it.
    const qint64 itbis = s.una(3) ? 0 : s.entero(1, int(std::min<qint64>(total / 5 + 1, 2000000000)));
    l.itbis = DeCentavos(itbis);
    s.anotar(QString("liquidation from %1, FOB %2 freight %3 at %4, expenses %5, total %6, ITBIS %8: %7")
                 .arg(sup)
                 .arg(DeCentavos(fob), 0, 'f', 2)
                 .arg(DeCentavos(flete), 0, 'f', 2)
                 .arg(m.tasa, 0, 'f', 2)
                 .arg(DeCentavos(gastos), 0, 'f', 2)
                 .arg(DeCentavos(total), 0, 'f', 2)
                 .arg(texto.join("; "))
                 .arg(DeCentavos(itbis), 0, 'f', 2));
    ASSERT_TRUE(liqimp::GrabarLiquidacion(c(), l)) << mensajesTexto().toStdString();
    ASSERT_EQ(liqimp::ActualizarLiquidacion(c(), "LQ", l.numero), Posteo::Actualizado) << mensajesTexto().toStdString();
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(cxp_monto_original) from transacciones_cxp"
                                         " where tdo_codigo = 'LQ' and cxp_codigo = :n",
                                    {{"n", l.numero}}),
              total)
        << "what the importer is owed: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
}

}  // namespace cuadre_libros_mes
