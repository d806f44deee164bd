// The writers' table, ledger and fixed assets (see ledger/cuadre_escritores.h): the journal
// generation from documents' accounting lines, and the monthly depreciation and its entry.
#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>

#include "core/context/globals.h"
#include "ledger/activosfijos.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/diario.h"
#include "ledger/generacion.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/sorteo.h"

namespace {

using prueba::DeCentavos;
using prueba::EnCentavos;

// An account's two sides, in cents.
struct Lados {
    qint64 debito = 0;
    qint64 credito = 0;
    bool operator==(const Lados&) const = default;
};
using PorCuenta = QMap<QString, Lados>;

QString Texto(const PorCuenta& m)
{
    QStringList r;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        r << QString("%1 %2/%3")
                 .arg(it.key())
                 .arg(DeCentavos(it->debito), 0, 'f', 2)
                 .arg(DeCentavos(it->credito), 0, 'f', 2);
    return r.join(", ");
}

// The entry's lines added up by account, each side apart; and its header's totals.
PorCuenta LineasEntrada(db::Connection& c, const QString& cdi, qint64 n)
{
    db::Query q(c,
                "select cat_codigo, dgd_debito, dgd_credito from diario_general_detalle"
                " where cdi_codigo = :cdi and dig_codigo = :n");
    q.bind("cdi", cdi).bind("n", n).open();
    PorCuenta r;
    for (const db::Row& x : q.rows()) {
        Lados& l = r[x.str("cat_codigo").trimmed()];
        l.debito += EnCentavos(x.dbl("dgd_debito"));
        l.credito += EnCentavos(x.dbl("dgd_credito"));
    }
    return r;
}

// ---------------------------------------------------------------- journal generation

// The ledger's small chart and 2025 calendar: inventory documents and invoices posted with
// accounting lines, entered month by month in the journal "DG".
class CuadreGeneracion : public prueba::Mayor {
  protected:
    // A posted document of the table whose lines are (account, debit, credit) in cents.
    void documento(const QString& tabla, const QString& tdo, qint64 numero, const QDate& fecha,
                   const QList<std::tuple<QString, qint64, qint64>>& lineas)
    {
        const bool factura = tabla == "facturas";
        const QString pre = factura ? "fac" : "tri";
        prueba::insertarFila(c(), tabla,
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", tdo},
                              {pre + "_codigo", numero},
                              {pre + "_fecha", fecha},
                              {pre + "_estado", "A"}});
        int item = 0;
        for (const auto& [cuenta, debito, credito] : lineas)
            prueba::insertarFila(c(),
                                 factura ? "facturas_detalle_contable" : "transacciones_inv_contable",
                                 {{"cia_codigo", "01"},
                                  {"loc_codigo", "01"},
                                  {"tdo_codigo", tdo},
                                  {factura ? "fac_codigo" : "tri_codigo", numero},
                                  {"tdc_item", ++item},
                                  {"tdc_fecha", fecha},
                                  {"cat_codigo", cuenta},
                                  {"tdc_debito", DeCentavos(debito)},
                                  {"tdc_credito", DeCentavos(credito)},
                                  {"tdc_estado", "A"}});
    }
    static CriterioGeneracion mes(int m)
    {
        CriterioGeneracion k;
        k.cdi_codigo = "DG";
        k.pfi_ano = 2025;
        k.dpf_codigo = m;
        k.desde = QDate(2025, m, 1);
        k.hasta = k.desde.addMonths(1).addDays(-1);
        return k;
    }
    qint64 libres(const QString& tabla) { return contar(tabla, "tdc_estado = 'A'"); }
};
QUIMBO_EN_MOTORES(CuadreGeneracion);

// The row: a month of one to four drawn documents, inventory or invoices, each of two to five
// lines of drawn amounts on drawn accounts whose credits share out its debits to the cent; one
// month in four holds a document whose credits fall short by drawn cents, which refuses the
// generation with nothing written until the document is corrected. The entry holds per account
// what the lines hold, balances, and takes every line once.
TEST_P(CuadreGeneracion, DrawnDocumentsEnteredMonthByMonth)
{
    const QStringList cuentas{"1101", "2101", "3101", "4101", "6101"};
    qint64 numero = 0;
    prueba::Recorrer(13704, 12, [&](prueba::Sorteo& s) {
        const int m = s.documento() % 12 + 1;
        const bool facturas = s.una(2);
        const QString tabla = facturas ? "facturas" : "transacciones_inv";
        const QString tablaLineas =
            facturas ? "facturas_detalle_contable" : "transacciones_inv_contable";
        const OrigenGeneracion& origen = facturas ? OrigenFacturacion() : OrigenInventario();
        const QString tdo = facturas ? "FT" : "EN";
        PorCuenta esperado;
        int lineas = 0;
        const bool descuadrado = s.una(4);
        qint64 primero = 0, falta = 0;
        QStringList texto;
        for (int d = 0, n = s.entero(1, 4); d < n; ++d) {
            QList<std::tuple<QString, qint64, qint64>> ls;
            qint64 total = 0;
            for (int i = 0, k = s.entero(1, 3); i < k; ++i) {
                const qint64 x = EnCentavos(s.monto(0.01, 99999));
                ls << std::tuple<QString, qint64, qint64>{s.de(cuentas), x, 0};
                total += x;
            }
            for (double parte : s.partir(DeCentavos(total), s.entero(1, 2)))
                ls << std::tuple<QString, qint64, qint64>{s.de(cuentas), 0, EnCentavos(parte)};
            if (descuadrado && d == 0) {
                falta = s.entero(1, 99);
                std::get<2>(ls.last()) -= std::min(falta, std::get<2>(ls.last()));
                falta = total - [&] {
                    qint64 h = 0;
                    for (const auto& l : ls) h += std::get<2>(l);
                    return h;
                }();
            }
            QStringList t;
            for (const auto& [cat, deb, cre] : ls) {
                esperado[cat].debito += deb;
                esperado[cat].credito += cre;
                t << QString("%1 %2/%3").arg(cat).arg(DeCentavos(deb), 0, 'f', 2).arg(
                         DeCentavos(cre), 0, 'f', 2);
            }
            lineas += int(ls.size());
            const QDate fecha(2025, m, s.entero(1, 28));
            if (d == 0) primero = numero + 1;
            documento(tabla, tdo, ++numero, fecha, ls);
            texto << "[" + t.join(", ") + "]";
        }
        s.anotar(QString("%1 of month %2: %3").arg(tabla).arg(m).arg(texto.join(" ")));

        const qint64 antes = libres(tablaLineas);
        if (descuadrado && falta != 0) {
            // Refused before anything is written: no entry, no number, every line still free.
            const qint64 entradas = contar("diario_general");
            const qint64 detalle = contar("diario_general_detalle");
            try {
                GenerarEntradaContable(c(), origen, mes(m),
                                       ResumirLineasContables(c(), origen, mes(m)));
                ADD_FAILURE() << "an entry short by " << falta << " cents was written";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.text(), kNoBalanceada + QString::number(DeCentavos(falta), 'f', 2));
            }
            EXPECT_EQ(contar("diario_general"), entradas);
            EXPECT_EQ(contar("diario_general_detalle"), detalle);
            EXPECT_EQ(libres(tablaLineas), antes);
            // The correction screen's fix: the last credit takes what was missing.
            const QString pre = facturas ? "fac" : "tri";
            db::Query u(c(), "update " + tablaLineas + " set tdc_credito = tdc_credito + :f" +
                                 " where tdo_codigo = :t and " + pre + "_codigo = :n" +
                                 " and tdc_item = (select max(tdc_item) from " + tablaLineas +
                                 " where tdo_codigo = :t and " + pre + "_codigo = :n)");
            u.bind("f", DeCentavos(falta)).bind("t", tdo).bind("n", primero).exec();
            // The test's own figure: what the lines now hold on that account.
            db::Query q(c(), "select cat_codigo from " + tablaLineas + " where tdo_codigo = :t and " +
                                 pre + "_codigo = :n order by tdc_item desc");
            q.bind("t", tdo).bind("n", primero).open();
            esperado[q.str("cat_codigo").trimmed()].credito += falta;
        }
        const qint64 n = GenerarEntradaContable(c(), origen, mes(m),
                                                ResumirLineasContables(c(), origen, mes(m)));
        const PorCuenta entrada = LineasEntrada(c(), "DG", n);
        EXPECT_EQ(Texto(entrada), Texto(esperado)) << "the entry by account";
        Lados total;
        for (const Lados& l : entrada) total.debito += l.debito, total.credito += l.credito;
        EXPECT_EQ(total.debito, total.credito) << "the entry balances";
        EXPECT_EQ(EnCentavos(LeerEntradaDiario(c(), "01", "DG", n)->totalDebito), total.debito);
        EXPECT_EQ(EnCentavos(LeerEntradaDiario(c(), "01", "DG", n)->totalCredito), total.credito);
        // Every line taken, once: none left free, and nothing more to enter.
        EXPECT_EQ(libres(tablaLineas), antes - lineas);
        try {
            ResumirLineasContables(c(), origen, mes(m));
            ADD_FAILURE() << "lines left free after the entry";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), kSinRegistrosMayor);
        }
    });
    // A posting run takes one period: month by month, every entry is accepted.
    for (int m = 1; m <= 12; ++m) {
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, m, 1);
        k.fechaHasta = k.fechaDesde.addMonths(1).addDays(-1);
        EXPECT_GT(MayorizarEntradas(c(), k), 0) << m;
    }
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- depreciation

// The ledger's chart with the asset accounts 1201, accumulated depreciation 1202 and expense
// 6102, and the journal code "AF" of the depreciation entry.
class CuadreDepreciacion : public prueba::Mayor {
  protected:
    void SetUp() override
    {
        Mayor::SetUp();
        if (HasFatalFailure()) return;
        cuenta("1201", "1", "D", "1");
        cuenta("1202", "1", "D", "1");
        cuenta("6102", "6", "D", "6");
        prueba::insertarFila(c(), "codigos_diario",
                             {{"cia_codigo", "01"},
                              {"cdi_codigo", "AF"},
                              {"cdi_descripcion", "ACTIVOS"},
                              {"cdi_ultimo_numero", 0}});
        ejecutar("update parametros_con set cdi_activos_fijos = 'AF'");
    }
    // An asset in use from January 2025 in a category of its own (a yearly rate in percent with
    // two decimals, or a fixed yearly amount when above 0).
    void activo(const QString& acf, qint64 costo, qint64 salvamento, double porciento,
                qint64 fijo)
    {
        prueba::insertarFila(c(), "categorias_activos_fijos",
                             {{"cia_codigo", "01"},
                              {"caf_codigo", acf},
                              {"caf_descripcion", QString("CATEGORIA " + acf)},
                              {"caf_porciento", porciento},
                              {"caf_valor_depreciar", DeCentavos(fijo)},
                              {"caf_vida_util", 1}});
        prueba::insertarFila(c(), "activos_fijos",
                             {{"cia_codigo", "01"},
                              {"acf_codigo", acf},
                              {"acf_descripcion", QString("ACTIVO " + acf)},
                              {"acf_fecha_adquisicion", QDate(2024, 12, 15)},
                              {"acf_fecha_inicio_dep", QDate(2025, 1, 1)},
                              {"caf_codigo", acf},
                              {"acf_estado", "U"},
                              {"acf_valor_original", DeCentavos(costo)},
                              {"acf_valor_salvamento", DeCentavos(salvamento)},
                              {"acf_dep_acumulada", 0},
                              {"acf_valor_libro", DeCentavos(costo)},
                              {"acf_dep_periodo", 0},
                              {"acf_vida_util", 1},
                              {"loc_codigo", "01"},
                              {"cat_valor_original", "1201"},
                              {"cat_dep_acumulada", "1202"},
                              {"cat_gasto_dep", "6102"}});
    }
    qint64 monto(const QString& sql, const QString& acf, int m = 0)
    {
        QVariantHash p{{"a", acf}};
        if (m) p["m"] = m;
        return prueba::MontoConsulta(c(), sql, p);
    }
};
QUIMBO_EN_MOTORES(CuadreDepreciacion);

// The row: one to four assets of drawn cost and salvage value, each in a category of a drawn
// yearly rate or fixed amount that spends it within the year, depreciated and entered month by
// month: each month's amount is a twelfth of the yearly one to the cent, the last taking only the
// book value left; the months add up to the cost (the salvage value is not deducted) and the
// book value ends at exactly 0; each month's entry debits the expense and credits the
// accumulated depreciation with the month's amounts.
TEST_P(CuadreDepreciacion, DrawnAssetsDepreciatedAndEnteredMonthByMonth)
{
    int activos = 0;
    prueba::Recorrer(13705, 4, [&](prueba::Sorteo& s) {
        struct Activo {
            QString acf;
            qint64 costo = 0, mensual = 0, libro = 0, suma = 0;
        };
        QList<Activo> as;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            Activo a;
            a.acf = QString("F%1").arg(++activos, 3, 10, QChar('0'));
            a.costo = EnCentavos(s.monto(100, 500000));
            const qint64 salvamento = EnCentavos(s.monto(0, DeCentavos(a.costo) / 10));
            // A life of one to twelve months: a rate of 100.00 % or more, or a fixed yearly
            // amount of the cost or more.
            double porciento = 0;
            qint64 fijo = 0;
            if (s.una(2)) {
                const qint64 centesimas = s.entero(10000, 120000);
                porciento = centesimas / 100.0;
                a.mensual = prueba::DividirRedondeando(a.costo * centesimas, 120000);
            } else {
                fijo = EnCentavos(s.monto(DeCentavos(a.costo), DeCentavos(a.costo) * 12));
                a.mensual = prueba::DividirRedondeando(fijo, 12);
            }
            a.libro = a.costo;
            activo(a.acf, a.costo, salvamento, porciento, fijo);
            s.anotar(QString("%1 cost %2 salvage %3 %4")
                         .arg(a.acf)
                         .arg(DeCentavos(a.costo), 0, 'f', 2)
                         .arg(DeCentavos(salvamento), 0, 'f', 2)
                         .arg(fijo ? QString("fixed %1").arg(DeCentavos(fijo), 0, 'f', 2)
                                   : QString("at %1 %").arg(porciento, 0, 'f', 2)));
            as << a;
        }
        for (int m = 1; m <= 12; ++m) {
            qint64 mes = 0;
            for (const Activo& a : as) mes += std::min(a.mensual, a.libro);
            if (mes == 0) break;
            CalcularDepreciacion(c(), 2025, m);
            for (Activo& a : as) {
                const qint64 esperado = std::min(a.mensual, a.libro);
                EXPECT_EQ(monto("select acf_dep_periodo from activos_fijos_depreciacion"
                                " where acf_codigo = :a and pfi_ano = 2025 and dpf_codigo = :m",
                                a.acf, m),
                          esperado)
                    << a.acf.toStdString() << " month " << m;
                a.libro -= esperado;
                a.suma += esperado;
            }
            CriterioGeneracion k;
            k.pfi_ano = 2025;
            k.dpf_codigo = m;
            k.cdi_codigo = "AF";
            k.desde = QDate(2025, m, 1);
            k.hasta = k.desde.addMonths(1).addDays(-1);
            const qint64 n = GenerarEntradaContable(
                c(), OrigenActivosFijos(), k,
                ResumirLineasContables(c(), OrigenActivosFijos(), k));
            PorCuenta esperada;
            esperada["6102"].debito = mes;
            esperada["1202"].credito = mes;
            EXPECT_EQ(Texto(LineasEntrada(c(), "AF", n)), Texto(esperada)) << "month " << m;
            if (HasFailure()) return;
        }
        for (const Activo& a : as) {
            EXPECT_EQ(a.suma, a.costo) << a.acf.toStdString();
            EXPECT_EQ(monto("select sum(acf_dep_periodo) from activos_fijos_depreciacion"
                            " where acf_codigo = :a",
                            a.acf),
                      a.costo)
                << "the months of " << a.acf.toStdString();
            EXPECT_EQ(monto("select acf_dep_acumulada from activos_fijos where acf_codigo = :a",
                            a.acf),
                      a.costo);
            EXPECT_EQ(monto("select acf_valor_libro from activos_fijos where acf_codigo = :a",
                            a.acf),
                      0);
        }
    });
    prueba::VerificarEscritos(c());
}

}  // namespace
