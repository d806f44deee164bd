// The writers' table, pro-formas and the invoice variants (see ledger/cuadre_escritores.h): the
// pro-forma saved, authorised at its printing, annulled or turned into an invoice; the pro-forma
// that prices its lines with the financing interest; credit sales on the single-promissory-note
// and the transport forms.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>
#include <cmath>

#include "core/context/globals.h"
#include "invoicing/desactualizacionfactura.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "invoicing_variants/prefacturas_abiertas.h"
#include "invoicing_variants/prefacturas_autorizacion.h"
#include "invoicing_variants/prefacturas_reglas.h"
#include "invoicing_variants/screens/uprofacturas_mv.h"
#include "invoicing_variants/screens/uprofacturasmtr.h"
#include "ledger/cuadre_escritores.h"
#include "platform/db/connection.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"
#include "support/rechazo.h"

namespace {

using prueba::DeCentavos;
using prueba::EnCentavos;
using prueba::LineaSorteada;

// The unit of each conversion factor the generator draws, to the article's base unit UND.
QString unidadDe(double factor)
{
    static const QMap<qint64, QString> unidades{{120000, "DOC"}, {240000, "CJ24"}, {625, "ONZ"},
                                                 {4536, "LBK"},   {22046, "KGL"},   {3333, "TER"},
                                                 {10, "GRK"}};
    return factor == 1 ? QStringLiteral("UND") : unidades.value(std::llround(factor * 10000));
}

// The invoice company (ledger/cuadre_escritores.h) with pro-formas PF of its own kind, authorised
// when printed and entering the cash count, units that convert to the article's base unit, the
// point of sale's posting settings, and the forms' accounts: income by sub-line on 4110, the
// rounding difference on 6999, a truck T1 of customer C1.
class CuadreVariantes : public prueba::Cuadre {
  protected:
    void SetUp() override
    {
        Cuadre::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos_almacen set ara_existencia = 100000");
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        prueba::requisitosPosteoPvta(c());
        prueba::tipoDocumento(c(), {.tdo = "PF", .tipo = "PF", .entradaSalida = "S", .secuencia = 10});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N', tdo_afecta_existencia = 'S',"
                 " tdo_autorizar_imprimir = 'S', tdo_ind_cuadre_caja = 'S' where tdo_codigo = 'PF'");
        ejecutar("update articulos set art_controla_existencia = 'S', art_ind_precio_unm = 'N',"
                 " art_modificar_precio = 'S' where art_codigo in ('A1', 'A2')");
        // An invoice loading a pro-forma reads the tax flag from the article: taxed lines sell
        // A1, exempt ones A2.
        ejecutar("update articulos set art_ind_impuesto = 'S' where art_codigo = 'A1'");
        ejecutar("update articulos set art_ind_impuesto = 'N' where art_codigo = 'A2'");
        for (double f : {12.0, 24.0, 0.0625, 0.4536, 2.2046, 0.3333, 0.001}) {
            prueba::siFalta(c(), "unidades_medidas", {{"unm_codigo", unidadDe(f)}},
                            {{"unm_descripcion", unidadDe(f)}});
            prueba::siFalta(c(), "unidades_medidas_conversion",
                            {{"unm_codigo", unidadDe(f)}, {"unm_codigo_base", "UND"}},
                            {{"unm_cantidad", f}});
        }
        ejecutar("update parametros_con set cat_diferencia_redondeo = '6999'");
        ejecutar("update sublineas set cat_ingreso = '4110'");
        ejecutar("update tipos_clientes set cat_codigo_prima = '1105'");
        prueba::insertarFila(c(), "medios_transporte",
                             {{"cia_codigo", "01"},
                              {"mtr_codigo", "T1"},
                              {"mtr_descripcion", "VOLTEO"},
                              {"clt_codigo", "C1"}});
        gs_mon_codigo_prefactura.clear();
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        gr_cia_itbis = 18;
        Cuadre::TearDown();
    }

    // The stock of A1 and A2 in warehouse 01 in units of its column's scale, and a quantity in
    // ten-thousandths at that scale.
    qint64 existencia()
    {
        const int escala = db::columnLimits("articulos_almacen", "ara_existencia").scale;
        db::Query q(c(), "select ara_existencia from articulos_almacen where alm_codigo = '01'"
                         " and art_codigo in ('A1', 'A2')");
        q.open();
        qint64 r = 0;
        for (const db::Row& x : q.rows()) r += std::llround(x.dbl("ara_existencia") * std::pow(10.0, escala));
        return r;
    }
    // Stock moved as worked apart. While the stock keeps fewer decimals than a quantity (the
    // quantities issue widens it), each line's move is rounded to the stock's scale on its own, so
    // a document of n lines may land n units of that scale away; at four decimals, exactly.
    void verificarExistencia(qint64 movido, qint64 esperado, qsizetype lineas, const char* que)
    {
        const bool exacta = db::columnLimits("articulos_almacen", "ara_existencia").scale >= 4;
        EXPECT_LE(std::abs(movido - esperado), exacta ? 0 : lineas)
            << que << ": moved " << movido << " where " << esperado << " was worked apart";
    }
    static qint64 aEscala(qint64 diezmilesimas)
    {
        const int escala = db::columnLimits("articulos_almacen", "ara_existencia").scale;
        return escala >= 4 ? diezmilesimas * qint64(std::pow(10.0, escala - 4))
                           : prueba::DividirRedondeando(diezmilesimas, qint64(std::pow(10.0, 4 - escala)));
    }
    QMap<QString, qint64> cajaActiva(const QString& tdo, qint64 numero)
    {
        db::Query q(c());
        q.sql("select mon_codigo, trs_monto from cuadre_caja_detalle")
            .sql(" where tdo_codigo = :t and trs_numero = :n and ccd_estado = 'A'")
            .bind("t", tdo)
            .bind("n", numero)
            .open();
        QMap<QString, qint64> r;
        for (const db::Row& x : q.rows()) r[x.str("mon_codigo").trimmed()] += EnCentavos(x.dbl("trs_monto"));
        return r;
    }

    // The pro-forma of the drawn lines (A1 taxed, A2 exempt, in the drawn units) as its screen hands it to
    // the save, its lines worked by the screen's rule; the company's rate is the lines' rate.
    prefactura::Prefactura prefacturaDe(const QList<LineaSorteada>& ls, bool reglasAnteriores = false)
    {
        gr_cia_itbis = 18;
        for (const LineaSorteada& l : ls)
            if (l.tasa) gr_cia_itbis = l.tasa;
        prefactura::Prefactura p;
        p.tdo_codigo = "PF";
        p.e.prf_fecha = QDate(2026, 6, 10);
        p.e.clt_codigo = "C1";
        p.e.nombre_cliente = "JUAN PEREZ";
        p.e.ven_codigo = "VE";
        p.e.cpa_codigo = "CO";
        p.e.alm_codigo = "01";
        p.e.caj_codigo = "01";
        p.e.mon_codigo = "RD";
        p.e.mon_tasa = 1;
        for (const LineaSorteada& l : ls) {
            prefactura::Linea x;
            x.l.alm_codigo = "01";
            x.l.art_codigo = l.tasa ? "A1" : "A2";
            x.l.art_descripcion = l.tasa ? "MARTILLO" : "CLAVOS";
            x.l.unm_codigo = unidadDe(l.factor);
            x.l.factor_unidad = l.factor;
            x.l.dfa_cantidad = l.cantidad;
            x.l.cantidad_base = l.cantidad * l.factor;
            x.l.dfa_precio_itbis = l.precio;
            x.l.dfa_pdescuento = l.pdescuento;
            x.l.art_ind_impuesto = l.tasa ? "S" : "N";
            x.l.dfa_costo_unitario = 0;
            x.l.art_despacho_conduce = "N";
            p.lineas << x;
        }
        prefactura::ContextoPrefactura k;
        k.transparentarItbis = !ls.isEmpty() && ls.first().incluido;
        k.reglasAnteriores = reglasAnteriores;
        const TotalesFactura t = prefactura::RecalcularPrefactura(k, p.lineas);
        p.e.prf_bruto = t.bruto;
        p.e.prf_descuento = t.descuento;
        p.e.prf_subtotal = t.subtotal;
        p.e.prf_impuesto = t.impuesto;
        p.e.prf_neto = t.neto;
        return p;
    }
    QList<prueba::ImporteEsperado> lineasPrefactura(qint64 n)
    {
        return prueba::LineasGuardadas(c(), "prefacturas_detalle",
                                       {"dpf_bruto", "dpf_descuento", "dpf_subtotal", "dpf_impuesto", "dpf_neto"},
                                       "where tdo_codigo = 'PF' and prf_codigo = " + QString::number(n), "dpf_item");
    }
    prueba::ImporteEsperado encabezadoPrefactura(qint64 n)
    {
        return prueba::EncabezadoGuardado(c(), "prefacturas",
                                          {"prf_bruto", "prf_descuento", "prf_subtotal", "prf_impuesto", "prf_neto"},
                                          "where tdo_codigo = 'PF' and prf_codigo = " + QString::number(n));
    }
    QString estadoPrefactura(qint64 n)
    {
        db::Query q(c(), "select prf_estado, prf_indicador_autorizada from prefacturas"
                         " where tdo_codigo = 'PF' and prf_codigo = :n");
        q.bind("n", n).open();
        return q.str("prf_estado").trimmed() + q.str("prf_indicador_autorizada").trimmed();
    }
    // Authorised at its printing: the stock leaves by each line's base quantity, worked apart,
    // and the desk holds the pro-forma's net.
    void autorizar(qint64 n, const QList<LineaSorteada>& ls, qint64 neto)
    {
        const qint64 antes = existencia();
        qint64 base = 0;
        for (const LineaSorteada& l : ls) base += l.baseDiezmilesimas();
        ASSERT_TRUE(AutorizarPrefacturaAlImprimir(c(), {"01", "01", "PF", n}, "01", "1"))
            << mensajesTexto().toStdString();
        verificarExistencia(antes - existencia(), aEscala(base), ls.size(), "the goods released");
        EXPECT_EQ(estadoPrefactura(n), "PS");
        EXPECT_EQ(cajaActiva("PF", n), (QMap<QString, qint64>{{"RD", neto}})) << "the desk";
        EXPECT_FALSE(AutorizarPrefacturaAlImprimir(c(), {"01", "01", "PF", n}, "01", "1")) << "authorised twice";
    }
    // Annulled: its lines too, what its authorisation released back in the warehouse, its desk
    // line out of the count.
    void anular(qint64 n, qint64 existenciaAntes, qsizetype lineas)
    {
        ASSERT_EQ(prueba::rechazo([&] { prefacturasabiertas::Anular(c(), "PF", n); }), "");
        EXPECT_EQ(estadoPrefactura(n).left(1), "R");
        EXPECT_EQ(contar("prefacturas_detalle", "tdo_codigo = 'PF' and prf_codigo = " + QString::number(n) +
                                                    " and dpf_estado <> 'R'"),
                  0);
        verificarExistencia(existencia(), existenciaAntes, 2 * lineas, "the stock after the annulment");
        EXPECT_TRUE(cajaActiva("PF", n).isEmpty()) << "the desk after the annulment";
    }
    // The cash invoice that loads the pro-forma n as its reference, as the invoice window does;
    // its number, or 0 when it was not saved.
    // With `fusionar`, the pro-formas picked in the window's picker merged into one invoice
    // instead, no reference.
    qint64 facturar(qint64 n, bool incluido, const QList<qint64>& fusionar = {})
    {
        factura::Factura f = facturaContado();
        ContextoLineas k;
        k.itbis.tasa = gr_cia_itbis;
        k.itbis.preciosIncluyen = incluido;
        k.backorder = true;
        k.verificarInteres = false;
        QList<referencias::ClavePrefactura> picks;
        for (const qint64 x : fusionar) picks.append({"PF", x});
        const referencias::Carga carga = fusionar.isEmpty()
                                             ? referencias::CargarReferencia(c(), "PF", n, f, k.itbis)
                                             : referencias::FusionarPrefacturas(c(), picks, f);
        EXPECT_TRUE(carga.ok()) << carga.error.toStdString();
        if (!carga.ok()) return 0;
        // The window works the loaded lines out again and shows their totals.
        const TotalesFactura t = Recalcular(c(), k, f.lineas, false).totales;
        factura::Encabezado& h = f.encabezado;
        h.fac_bruto = t.bruto;
        h.fac_descuento = t.descuento;
        h.fac_subtotal = t.subtotal;
        h.fac_impuesto = t.impuesto;
        h.fac_neto = t.neto;
        h.fac_costo = t.costo;
        f.clave = {};
        f.clave.tdo_codigo = "FC";
        f.encabezado.fac_fecha = QDate(2026, 6, 10);
        f.encabezado.caj_codigo = "01";
        f.encabezado.ncf_codigo = prueba::kTipoNCF;
        f.encabezado.mon_codigo = "RD";
        f.encabezado.mon_tasa = 1;
        f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
        e = estado();
        e.prefacturasFusionadas = carga.prefacturas;
        GrabacionFactura g;
        const bool grabada = GrabarFactura(c(), f, e, g);
        EXPECT_TRUE(grabada) << mensajesTexto().toStdString();
        return grabada ? f.clave.fac_codigo : 0;
    }
};
QUIMBO_EN_MOTORES(CuadreVariantes);

// The row: a pro-forma of one to four drawn lines (quantities in thousandths in drawn units,
// prices with or without the tax, discounts up to 100 %) saved: its lines and header are the
// figures worked apart. Then authorised at its printing one time in two (the goods leave by their
// base quantity, the desk holds its net) and either annulled (everything back) or turned into a
// cash invoice that loads it as its reference (the invoice's lines are the pro-forma's) or picks
// it in the pro-forma picker: it closes the pro-forma, and once posted the goods have left the
// warehouse once. One in eight carries a
// line without quantity: refused, nothing written.
TEST_P(CuadreVariantes, DrawnProFormasAuthorisedAnnulledOrInvoiced)
{
    int autorizadas = 0, anuladas = 0, facturadas = 0, negadas = 0;
    prueba::Recorrer(15201, 12, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls = s.lineasDeUnaTasa(4);
        for (LineaSorteada& l : ls) l.factor = s.factor();
        const bool autorizar_ = s.una(2);
        const bool aFactura = s.una(2);
        const bool negar = s.rechazo();
        // Picked in the window's pro-forma picker instead of loaded as the reference.
        const bool fusion = aFactura && s.una(3);
        s.anotar(prueba::Texto(ls) + (negar ? QString(", a line without quantity")
                                          : QString(autorizar_ ? ", authorised" : "") +
                                                QString(aFactura ? (fusion ? ", invoiced from the picker"
                                                                           : ", invoiced")
                                                                 : ", annulled")));
        prefactura::Prefactura p = prefacturaDe(ls);
        if (negar) {
            p.lineas[s.entero(0, int(p.lineas.size()) - 1)].l.dfa_cantidad = 0;
            const auto foto = prueba::fotoDatos(c());
            const auto f = prefactura::VerificarPrefactura(p);
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(f->texto, prefactura::kCerosEnLineas);
            EXPECT_FALSE(prefactura::GrabarPrefactura(c(), p));
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused pro-forma wrote";
            ++negadas;
            return;
        }
        const qint64 neto = prueba::Totales(ls).neto;
        EXPECT_EQ(EnCentavos(p.e.prf_neto), neto) << "what the window offered";
        ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p)) << mensajesTexto().toStdString();
        const qint64 n = p.prf_codigo;
        prueba::VerificarLineas(lineasPrefactura(n), ls, true);
        prueba::VerificarEncabezado(encabezadoPrefactura(n), lineasPrefactura(n), neto);
        EXPECT_EQ(estadoPrefactura(n), "PN");

        const qint64 inicio = existencia();
        qint64 base = 0;
        for (const LineaSorteada& l : ls) base += l.baseDiezmilesimas();
        if (autorizar_) {
            autorizar(n, ls, neto);
            ++autorizadas;
        }
        if (!aFactura) {
            anular(n, inicio, ls.size());
            ++anuladas;
            return;
        }

        const qint64 fac = fusion ? facturar(0, ls.first().incluido, {n}) : facturar(n, ls.first().incluido);
        ASSERT_GT(fac, 0);
        ++facturadas;
        const QString donde = " where tdo_codigo = 'FC' and fac_codigo = " + QString::number(fac);
        // The picker merges lines by article, unit and price (the merged row's own figures);
        // loaded as the reference, the lines are the pro-forma's.
        if (!fusion) {
            prueba::VerificarLineas(lineasFactura(donde), ls);
            prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);
            EXPECT_EQ(pagadoFactura(donde), neto);
        }
        EXPECT_EQ(estadoPrefactura(n).left(1), "A") << "closed by the invoice";
        EXPECT_EQ(prueba::rechazo([&] { prefacturasabiertas::Anular(c(), "PF", n); }), prefacturasabiertas::kActualizada)
            << "an invoiced pro-forma annulled";
        {
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FC", fac); }), "");
            t.commit();
        }
        verificarExistencia(inicio - existencia(), aEscala(base), 2 * ls.size(), "the goods leave once");
        ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), "FC", fac, "PRUEBA"); }), "");
        verificarExistencia(inicio - existencia(), autorizar_ ? aEscala(base) : 0, 3 * ls.size(), "unposted");
    });
    EXPECT_GT(autorizadas, 0);
    EXPECT_GT(anuladas, 0);
    EXPECT_GT(facturadas, 0);
    EXPECT_GT(negadas, 0);
    prueba::VerificarEscritos(c());
}

// Found by the row above: an invoice made from a pro-forma of a type that moves stock, never
// authorised, took no goods out (the posting held that the pro-forma had released them). Two
// units at 10.10, one pro-forma invoiced as it is, one authorised first: the goods leave once
// each, and the unposting gives back what the invoice took.
TEST_P(CuadreVariantes, FoundInvoiceOfAnUnauthorisedProFormaReleasesItsGoods)
{
    LineaSorteada l;
    l.cantidad = 2;
    l.precio = 10.10;
    for (const bool autorizada : {false, true}) {
        SCOPED_TRACE(autorizada ? "authorised" : "not authorised");
        prefactura::Prefactura p = prefacturaDe({l});
        ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p)) << mensajesTexto().toStdString();
        const qint64 n = p.prf_codigo;
        const qint64 inicio = existencia();
        if (autorizada) autorizar(n, {l}, 2384);  // 20.20 + 3.64 of tax
        const qint64 fac = facturar(n, false);
        ASSERT_GT(fac, 0);
        {
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FC", fac); }), "");
            t.commit();
        }
        EXPECT_EQ(inicio - existencia(), aEscala(20000)) << "two units leave once";
        ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), "FC", fac, "PRUEBA"); }), "");
        EXPECT_EQ(inicio - existencia(), autorizada ? aEscala(20000) : 0) << "unposted";
    }
}

// Two pro-formas of two units at 10.10 merged into one invoice, one of them authorised (its goods
// already out): posted, the invoice takes out only the other's; unposted, it gives back only
// those.
TEST_P(CuadreVariantes, MergedProFormasReleaseOnlyTheGoodsNotYetOut)
{
    LineaSorteada l;
    l.cantidad = 2;
    l.precio = 10.10;
    QList<qint64> numeros;
    for (int i = 0; i < 2; ++i) {
        prefactura::Prefactura p = prefacturaDe({l});
        ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p)) << mensajesTexto().toStdString();
        numeros << p.prf_codigo;
    }
    const qint64 inicio = existencia();
    autorizar(numeros.first(), {l}, 2384);  // 20.20 + 3.64 of tax
    const qint64 fac = facturar(0, false, numeros);
    ASSERT_GT(fac, 0);
    EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(dfa_cantidad) from facturas_detalle"
                                         " where tdo_codigo = 'FC' and fac_codigo = :n",
                                    {{"n", fac}}),
              400)
        << "four units invoiced";
    {
        db::Transaction t(c());
        ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), "FC", fac); }), "");
        t.commit();
    }
    EXPECT_EQ(inicio - existencia(), aEscala(40000)) << "four units leave, each once";
    ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), "FC", fac, "PRUEBA"); }), "");
    EXPECT_EQ(inicio - existencia(), aEscala(20000)) << "unposted: the authorised two stay out";
}

// The row: a pro-forma of the interest-disclosure screen: one to three drawn lines with their unit
// costs, an initial of a drawn part of the sale (none one time in three), a drawn interest per
// instalment (two decimals, up to 10 %) and a drawn number of instalments. Each line's price with
// interest is worked apart in millionths (the initial spread over the lines by their unit costs,
// the rest of a unit bearing the interest of every instalment) and the lines at that price by the
// line rule; saved, the lines, their prices before interest, the header and its terms are those
// figures; authorised and annulled, the stock is back where it was.
TEST_P(CuadreVariantes, DrawnInterestProFormas)
{
    int conInicial = 0, negativos = 0, sinPrecio = 0;
    prueba::Recorrer(15202, 10, [&](prueba::Sorteo& s) {
        QList<LineaSorteada> ls = s.lineasDeUnaTasa(3);
        QList<qint64> costos;  // per unit, ten-thousandths
        qint64 totalCostos = 0, bruto = 0;
        for (const LineaSorteada& l : ls) {
            // Below the price: the window refuses a price at or under the cost.
            costos << std::max<qint64>(1, std::llround(l.precio * 10000) * s.entero(1, 99) / 100);
            totalCostos += costos.last();
            bruto += l.esperado().bruto;
        }
        const qint64 inicial = s.una(3) || bruto < 2 ? 0 : s.entero(1, int(std::min<qint64>(bruto / 2, 100000000)));
        const int centesimas = s.entero(0, 1000);  // interest per instalment, hundredths of a percent
        const int cuotas = s.cuotas();
        conInicial += inicial > 0;
        // The prices with interest, worked apart.
        QList<LineaSorteada> conInteres = ls;
        QList<qint64> inicialesUnidad;
        bool negativa = false;
        for (int i = 0; i < ls.size(); ++i) {
            const qint64 precio = std::llround(ls.at(i).precio * 1000);
            const qint64 cantidad = std::llround(ls.at(i).cantidad * 1000);
            const qint64 parte = prueba::DividirRedondeando(costos.at(i) * 1000000, totalCostos);
            const qint64 inicialUnidad = prueba::DividirRedondeando(inicial * parte * 10, cantidad);
            const qint64 financiado = precio * 1000 - inicialUnidad;
            const qint64 interes = prueba::DividirRedondeando(qint64(cuotas) * centesimas * financiado, 10000);
            negativa = negativa || interes < 0;
            conInteres[i].precio = DeCentavos(prueba::DividirRedondeando(precio * 1000 + interes, 10000));
            inicialesUnidad << inicialUnidad;
        }
        s.anotar(QString("%1, costs %2, initial %3, %4 % in %5")
                     .arg(prueba::Texto(ls))
                     .arg(costos.size())
                     .arg(DeCentavos(inicial), 0, 'f', 2)
                     .arg(centesimas / 100.0, 0, 'f', 2)
                     .arg(cuotas));

        // The window prices the lines and saves them.
        QList<facturasti::LineaInteres> entrada;
        for (int i = 0; i < ls.size(); ++i)
            entrada << facturasti::LineaInteres{ls.at(i).cantidad, costos.at(i) / 10000.0, ls.at(i).precio};
        const QList<facturasti::PrecioInteres> precios = facturasti::PreciosConInteres(
            entrada, {.inicial = DeCentavos(inicial), .interes = centesimas / 100.0, .cuotas = cuotas});
        ASSERT_EQ(precios.size(), ls.size());
        for (int i = 0; i < ls.size(); ++i) {
            EXPECT_EQ(EnCentavos(precios.at(i).precioConInteres), EnCentavos(conInteres.at(i).precio))
                << "line " << i + 1 << ": the price with interest";
            EXPECT_EQ(std::llround(precios.at(i).inicialUnidad * 1000000), inicialesUnidad.at(i))
                << "line " << i + 1 << ": the initial of one unit";
        }
        // A line of few units whose share of the initial passes its price carries a negative
        // interest: the document's interest is still its financed part's, so it is saved too.
        negativos += negativa;
        prefactura::Prefactura p = prefacturaDe(conInteres, true);
        for (int i = 0; i < p.lineas.size(); ++i) {
            prefactura::Linea& x = p.lineas[i];
            x.conInteres = true;
            x.dpf_precio_sin_interes = ls.at(i).precio;
            x.dpf_proporcion_inicial = precios.at(i).inicialUnidad;
            x.l.dfa_costo_unitario = costos.at(i) / 10000.0;
        }
        p.conInteres = true;
        p.e.prf_interes = centesimas / 100.0;
        p.e.prf_inicial = DeCentavos(inicial);
        p.e.prf_cantidad_cuotas = cuotas;
        // Where that negative interest takes a price to nothing or below, the save refuses the
        // pro-forma as it refuses a line without a price, and writes nothing.
        if (std::any_of(conInteres.begin(), conInteres.end(),
                        [](const LineaSorteada& l) { return EnCentavos(l.precio) <= 0; })) {
            const auto foto = prueba::fotoDatos(c());
            const auto f = prefactura::VerificarPrefactura(p);
            ASSERT_TRUE(f.has_value());
            EXPECT_EQ(f->texto, prefactura::kCerosEnLineas);
            EXPECT_FALSE(prefactura::GrabarPrefactura(c(), p));
            EXPECT_EQ(prueba::fotoDatos(c()), foto) << "a refused pro-forma wrote";
            ++sinPrecio;
            return;
        }
        const qint64 neto = prueba::Totales(conInteres).neto;
        ASSERT_TRUE(prefactura::GrabarPrefactura(c(), p)) << mensajesTexto().toStdString();
        const qint64 n = p.prf_codigo;
        prueba::VerificarLineas(lineasPrefactura(n), conInteres, true);
        prueba::VerificarEncabezado(encabezadoPrefactura(n), lineasPrefactura(n), neto);
        db::Query q(c(), "select dpf_precio_sin_interes, dpf_proporcion_inicial, dpf_precio_itbis"
                         " from prefacturas_detalle where tdo_codigo = 'PF' and prf_codigo = :n order by dpf_item");
        q.bind("n", n).open();
        const QList<db::Row> filas = q.rows();
        ASSERT_EQ(filas.size(), ls.size());
        for (int i = 0; i < ls.size(); ++i) {
            const db::Row& x = filas.at(i);
            EXPECT_EQ(std::llround(x.dbl("dpf_precio_sin_interes") * 1000), std::llround(ls.at(i).precio * 1000));
            EXPECT_EQ(std::llround(x.dbl("dpf_proporcion_inicial") * 1000000), inicialesUnidad.at(i));
            EXPECT_EQ(EnCentavos(x.dbl("dpf_precio_itbis")), EnCentavos(conInteres.at(i).precio));
        }
        db::Query h(c(), "select prf_interes, prf_inicial, prf_cantidad_cuotas from prefacturas"
                         " where tdo_codigo = 'PF' and prf_codigo = :n");
        h.bind("n", n).open();
        EXPECT_EQ(QString("%1/%2/%3").arg(EnCentavos(h.dbl("prf_interes"))).arg(EnCentavos(h.dbl("prf_inicial"))).arg(h.integer("prf_cantidad_cuotas")),
                  QString("%1/%2/%3").arg(centesimas).arg(inicial).arg(cuotas));
        const qint64 antes = existencia();
        autorizar(n, conInteres, neto);
        anular(n, antes, ls.size());
    });
    EXPECT_GT(conInicial, 0);
    RecordProperty("negative_interest_documents", negativos);
    RecordProperty("refused_without_a_price", sinPrecio);
    prueba::VerificarEscritos(c());
}

// The row: credit sales of drawn lines on the single-promissory-note form (with a financing
// plan one time in two: an initial of a drawn part, a drawn number of instalments) or on the
// transport form (one truck, no plan), saved, posted and unposted: the lines and header are the
// figures worked apart, the desk holds the initial, the ledger books the initial as money, the
// receivable is the net less the initial shared by the instalments, and the unposting gives every
// balance back.
TEST_P(CuadreVariantes, DrawnCreditSalesOnTheNoteAndTransportForms)
{
    int planes = 0, transportes = 0;
    prueba::Recorrer(15203, 12, [&](prueba::Sorteo& s) {
        const bool transporte = s.una(2);
        const QList<LineaSorteada> ls = s.lineasDeUnaTasa(4);
        const qint64 neto = prueba::Totales(ls).neto;
        const QString tdo = !transporte && s.una(2) && neto >= 100 ? "FP" : "FR";
        ContextoLineas k;
        k.credito = true;
        factura::Factura f = facturaDe(tdo, ls, k);
        for (factura::Linea& l : f.lineas) l.ven_codigo = "VE";
        if (transporte) f.encabezado.mtr_codigo = "T1";
        e = estado();
        qint64 inicial = 0;
        if (tdo == "FP") {
            inicial = s.una(3) ? 0 : s.entero(1, int(std::min<qint64>(neto / 2, 100000000)));
            e.gr_fac_inicial = DeCentavos(inicial);
            e.gs_fpa_codigo_inicial = "EF";
            e.gr_fac_restante = DeCentavos(neto - inicial);
            e.gi_fac_cuotas = s.cuotas();
            e.gi_fac_dia_pago = 2;
            e.gs_fac_vence_pcuota = "02/07/2026";
            ++planes;
        }
        transportes += transporte;
        s.anotar(QString("%1 %2 %3, initial %4 in %5")
                     .arg(transporte ? "transporte" : "_mv", tdo, prueba::Texto(ls))
                     .arg(DeCentavos(inicial), 0, 'f', 2)
                     .arg(e.gi_fac_cuotas));
        GrabacionFactura g;
        if (transporte)
            OpcionesGrabacionMTR(g);
        else
            OpcionesGrabacionMv(g);
        g.verificarExistencias = k;
        const auto saldos = [&] {
            return prueba::Saldos(c(), "transacciones_cxc", {"tdo_codigo", "cxc_codigo", "cxc_item"}, {"cxc_balance"},
                                  "cxc_estado <> 'R' and cxc_balance <> 0");
        };
        const QStringList antes = saldos();
        const qint64 inicio = existencia();
        qint64 base = 0;
        for (const LineaSorteada& l : ls) base += l.baseDiezmilesimas();
        ASSERT_TRUE(GrabarFactura(c(), f, e, g)) << mensajesTexto().toStdString();
        const qint64 n = f.clave.fac_codigo;
        const QString donde = " where tdo_codigo = '" + tdo + "' and fac_codigo = " + QString::number(n);
        prueba::VerificarLineas(lineasFactura(donde), ls);
        prueba::VerificarEncabezado(encabezadoFactura(donde), lineasFactura(donde), neto);
        db::Query p(c(), "select cxc_tdo_codigo, cxc_codigo from facturas_desglose" + donde);
        p.open();
        const qint64 enCaja = prueba::Caja(c(), tdo, n).value("RD") +
                              (p.isEmpty() ? 0 : prueba::Caja(c(), p.str("cxc_tdo_codigo").trimmed(), p.integer("cxc_codigo")).value("RD"));
        EXPECT_EQ(enCaja, inicial) << "the desk holds the initial";
        EXPECT_EQ(prueba::MontoConsulta(c(), "select sum(tdc_debito) from facturas_detalle_contable" + donde +
                                                 " and cat_codigo = '1101'"),
                  inicial)
            << "the ledger's money";
        EXPECT_EQ(prueba::Descuadres(c()), QStringList());
        {
            db::Transaction t(c());
            ASSERT_EQ(prueba::rechazo([&] { ActualizarFactura(c(), tdo, n); }), "");
            t.commit();
        }
        verificarExistencia(inicio - existencia(), aEscala(base), ls.size(), "the goods sold");
        db::Query q(c(), "select pag_codigo, cxc_balance from transacciones_cxc where tdo_codigo = :t"
                         " and cxc_codigo = :n order by cxc_item");
        q.bind("t", tdo).bind("n", n).open();
        QList<double> cuotas;
        qint64 debe = 0;
        for (const db::Row& r : q.rows()) {
            debe += EnCentavos(r.dbl("cxc_balance"));
            if (r.str("pag_codigo").trimmed() != "INI") cuotas << r.dbl("cxc_balance");
        }
        EXPECT_EQ(debe, neto - inicial) << "what is owed";
        if (tdo == "FP") {
            EXPECT_EQ(cuotas.size(), e.gi_fac_cuotas);
            prueba::VerificarCuotas(cuotas, DeCentavos(neto - inicial));
        }
        ASSERT_EQ(prueba::rechazo([&] { DesactualizarFactura(c(), tdo, n, "PRUEBA"); }), "");
        EXPECT_EQ(saldos(), antes) << "what unposting gives back";
        verificarExistencia(existencia(), inicio, 2 * ls.size(), "the stock after the unposting");
    });
    EXPECT_GT(planes, 0);
    EXPECT_GT(transportes, 0);
    prueba::VerificarEscritos(c());
}

}  // namespace
