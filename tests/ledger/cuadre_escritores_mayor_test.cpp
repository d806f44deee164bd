// The writers' table, ledger and fixed assets (see ledger/cuadre_escritores.h): the journal
// generation from documents' accounting lines, the common generation of a month, the journal
// entry of a desk's cash entries and disbursements, and the monthly depreciation and its entry.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <algorithm>

#include "core/context/globals.h"
#include "core/maestros.h"
#include "ledger/activosfijos.h"
#include "ledger/correcciondetalle.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/diario.h"
#include "ledger/generacion.h"
#include "ledger/generacioncomun.h"
#include "ledger/mayor_fixture.h"
#include "ledger/mayorizacion.h"
#include "ledger/screens/umodificadetallecontable.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "pos/desembolsos.h"
#include "pos/desembolsos_lista.h"
#include "pos/diariodesembolsos.h"
#include "support/datos.h"
#include "support/pantalla.h"
#include "support/rechazo.h"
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
        // A line of no amount (a share of 0.00) is no line of the entry.
        if (it->debito != 0 || it->credito != 0)
            r << QString("%1 %2/%3")
                     .arg(it.key())
                     .arg(DeCentavos(it->debito), 0, 'f', 2)
                     .arg(DeCentavos(it->credito), 0, 'f', 2);
    return r.join(", ");
}

// The entry's lines added up by account, each side apart.
PorCuenta LineasEntrada(db::Connection& c, const QString& cdi, qint64 n, const QString& loc = "01")
{
    db::Query q(c,
                "select cat_codigo, dgd_debito, dgd_credito from diario_general_detalle"
                " where loc_codigo = :loc and cdi_codigo = :cdi and dig_codigo = :n");
    q.bind("loc", loc).bind("cdi", cdi).bind("n", n).open();
    PorCuenta r;
    for (const db::Row& x : q.rows()) {
        Lados& l = r[x.str("cat_codigo").trimmed()];
        l.debito += EnCentavos(x.dbl("dgd_debito"));
        l.credito += EnCentavos(x.dbl("dgd_credito"));
    }
    return r;
}

// A document's stored accounting lines in item order: "item account centre debit/credit state
// date".
QStringList LineasDocumento(db::Connection& c, const QString& tabla, const QString& numero,
                            qint64 n)
{
    db::Query q(c, "select tdc_item, cat_codigo, cco_codigo, tdc_debito, tdc_credito, tdc_estado,"
                   " tdc_fecha from " + tabla + " where " + numero + " = :n order by tdc_item");
    q.bind("n", n).open();
    QStringList r;
    for (const db::Row& x : q.rows())
        r << QString("%1 %2 %3 %4/%5 %6 %7")
                 .arg(x.integer("tdc_item"))
                 .arg(x.str("cat_codigo").trimmed(), x.str("cco_codigo").trimmed())
                 .arg(DeCentavos(EnCentavos(x.dbl("tdc_debito"))), 0, 'f', 2)
                 .arg(DeCentavos(EnCentavos(x.dbl("tdc_credito"))), 0, 'f', 2)
                 .arg(x.str("tdc_estado").trimmed(), x.date("tdc_fecha").toString("yyyy-MM-dd"));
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
    // A document's lines of drawn amounts on drawn accounts: one to three debits of one to six
    // digits, their total (in `total`, cents) credited in one or two drawn shares; (account,
    // debit, credit) in cents.
    static QList<std::tuple<QString, qint64, qint64>> lineasSorteadas(prueba::Sorteo& s,
                                                                      const QStringList& cuentas,
                                                                      qint64& total)
    {
        QList<std::tuple<QString, qint64, qint64>> ls;
        total = 0;
        for (int i = 0, k = s.entero(1, 3); i < k; ++i) {
            const qint64 x = EnCentavos(s.montoAmplio());
            ls << std::tuple<QString, qint64, qint64>{s.de(cuentas), x, 0};
            total += x;
        }
        for (double parte : s.partir(DeCentavos(total), s.entero(1, 2)))
            ls << std::tuple<QString, qint64, qint64>{s.de(cuentas), 0, EnCentavos(parte)};
        return ls;
    }
};
QUIMBO_EN_MOTORES(CuadreGeneracion);

// The row: a month of one to four drawn documents, inventory or invoices, each of two to five lines
// of drawn amounts of one to six digits on drawn accounts whose credits share out its debits to the
// cent; one month in four holds a document whose credits fall short by drawn cents, which refuses
// the generation with nothing written until the document is corrected. The entry holds per account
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
            qint64 total = 0;
            QList<std::tuple<QString, qint64, qint64>> ls = lineasSorteadas(s, cuentas, total);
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

// ---------------------------------------------------------------- correction of accounting lines

// The row: a month per document, of one posted inventory document of two to five drawn lines,
// whose lines an accountant corrects in "Modifica Detalle Contable por Transacción de Inventario"
// before the month is entered: loaded, every row retyped with drawn accounts and cost centres and
// amounts that share out anew what the document moves (one debit in three typed with a third
// decimal, which counts as the cent it rounds to), the rows left over blanked. Saved, the document
// holds the rows typed, numbered from 1 in the grid's order, each to the cent, pending again and
// dated as shown; the month's entry then holds per account what the corrected lines hold, and the
// document, loaded again, is closed for correction. One document in eight has a credit typed off
// by drawn cents: "Grabar" stays disabled and nothing is written.
TEST_P(CuadreGeneracion, DrawnDocumentsCorrectedBeforeTheirEntry)
{
    const QStringList cuentas{"1101", "2101", "3101", "4101", "6101"};
    qint64 numero = 0;
    int terceros = 0, rechazos = 0;
    QPointer<QWidget> pantalla;
    centroCosto("C1");
    centroCosto("C2");
    prueba::Recorrer(13705, 6, [&](prueba::Sorteo& s) {
        const int m = s.documento() % 12 + 1;
        // The document as its posting left it.
        qint64 total = 0;
        const QList<std::tuple<QString, qint64, qint64>> ls = lineasSorteadas(s, cuentas, total);
        const QDate fecha(2025, m, s.entero(1, 28));
        documento("transacciones_inv", "EN", ++numero, fecha, ls);

        prueba::cerrarVentana(pantalla);
        auto* w = new TFModificaDCInventario;
        pantalla = w;
        prueba::activarVentana(w);
        TFModificaDCInventario& p = *w;
        p.editTdo_codigo->setText("EN");
        ui::guarded([&] { p.editTdo_codigoExit(); });
        p.editfac_codigo->setText(QString::number(numero));
        ASSERT_TRUE(ui::guarded([&] { p.editfac_codigoExit(); }));
        ASSERT_EQ(p.editfac_fecha->date(), fecha);

        // The accountant's lines: the total shared out anew.
        struct Tecleada {
            QString cat, cco, debito, credito;
            qint64 d = 0, h = 0;
        };
        QList<Tecleada> nuevas;
        for (double parte : s.partir(DeCentavos(total), s.entero(1, 3))) {
            Tecleada t{s.de(cuentas), s.una(3) ? QString("C%1").arg(s.entero(1, 2)) : QString()};
            t.d = EnCentavos(parte);
            // A third decimal under half a cent: it counts as the cent typed before it.
            if (t.d > 0 && s.una(3)) {
                ++terceros;
                t.debito = QString::number(parte, 'f', 2) + QString::number(s.entero(0, 4));
            } else {
                t.debito = QString::number(parte, 'f', 2);
            }
            t.credito = "0.00";
            nuevas << t;
        }
        for (double parte : s.partir(DeCentavos(total), s.entero(1, 2))) {
            Tecleada t{s.de(cuentas), QString()};
            t.h = EnCentavos(parte);
            t.debito = "0.00";
            t.credito = QString::number(parte, 'f', 2);
            nuevas << t;
        }
        const bool descuadrado = s.rechazo();
        qint64 falta = 0;
        if (descuadrado) {
            ++rechazos;
            falta = s.entero(1, 99);
            Tecleada& u = nuevas.last();
            u.h += falta;
            u.credito = QString::number(DeCentavos(u.h), 'f', 2);
        }
        QStringList texto;
        for (const Tecleada& t : nuevas) texto << t.cat + " " + t.cco + " " + t.debito + "/" + t.credito;
        s.anotar(QString("EN-%1 of month %2 corrected to [%3]%4")
                     .arg(numero)
                     .arg(m)
                     .arg(texto.join(", "))
                     .arg(descuadrado ? QString(", a credit off by %1").arg(DeCentavos(falta), 0, 'f', 2)
                                      : QString()));
        const int filas = std::max(int(nuevas.size()), int(ls.size())) + 1;
        if (p.sgDetalleContable->rowCount() < filas) p.sgDetalleContable->setRowCount(filas);
        for (int r = 0; r < filas; ++r) {
            const bool hay = r < nuevas.size();
            const Tecleada t = hay ? nuevas.at(r) : Tecleada{};
            ASSERT_TRUE(p.sgDetalleContable->enterText(0, r, t.cat)) << (*mensajes)->last().toStdString();
            ASSERT_TRUE(p.sgDetalleContable->enterText(2, r, t.cco)) << (*mensajes)->last().toStdString();
            ASSERT_TRUE(p.sgDetalleContable->enterText(3, r, hay ? t.debito : QString()));
            ASSERT_TRUE(p.sgDetalleContable->enterText(4, r, hay ? t.credito : QString()));
        }
        p.calcularTotales();
        const qint64 lineas = contar("transacciones_inv_contable");
        if (descuadrado) {
            EXPECT_FALSE(p.btnGrabar->isEnabled()) << "the difference " << p.lbldiferencia->text().toStdString();
            EXPECT_EQ(EnCentavos(num::leer(p.lbldiferencia->text())), -falta) << "the difference shown";
            EXPECT_EQ(contar("transacciones_inv_contable"), lineas);
            // Left as posted, the month's entry holds the document's own lines.
            PorCuenta propias;
            for (const auto& [cat, d, h] : ls) propias[cat].debito += d, propias[cat].credito += h;
            const qint64 n = GenerarEntradaContable(c(), OrigenInventario(), mes(m),
                                                    ResumirLineasContables(c(), OrigenInventario(), mes(m)));
            EXPECT_EQ(Texto(LineasEntrada(c(), "DG", n)), Texto(propias)) << "the lines as they were";
            return;
        }
        ASSERT_TRUE(p.btnGrabar->isEnabled()) << "the difference " << p.lbldiferencia->text().toStdString();
        (*mensajes)->clear();
        ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
        ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
        QStringList esperadas;
        PorCuenta esperado;
        int item = 0;
        for (const Tecleada& t : nuevas) {
            esperadas << QString("%1 %2 %3 %4/%5 P %6")
                             .arg(++item)
                             .arg(t.cat, t.cco)
                             .arg(DeCentavos(t.d), 0, 'f', 2)
                             .arg(DeCentavos(t.h), 0, 'f', 2)
                             .arg(fecha.toString("yyyy-MM-dd"));
            esperado[t.cat].debito += t.d;
            esperado[t.cat].credito += t.h;
        }
        EXPECT_EQ(LineasDocumento(c(), "transacciones_inv_contable", "tri_codigo", numero), esperadas)
            << "the corrected lines";
        const qint64 n = GenerarEntradaContable(c(), OrigenInventario(), mes(m),
                                                ResumirLineasContables(c(), OrigenInventario(), mes(m)));
        EXPECT_EQ(Texto(LineasEntrada(c(), "DG", n)), Texto(esperado)) << "the entry by account";
        // In an entry now: loaded again it is closed for correction.
        (*mensajes)->clear();
        p.editfac_codigo->setText(QString::number(numero));
        ui::guarded([&] { p.editfac_codigoExit(); });
        EXPECT_EQ((*mensajes)->last(), kEntradaGenerada);
        p.calcularTotales();
        EXPECT_FALSE(p.btnGrabar->isEnabled());
    });
    prueba::cerrarVentana(pantalla);
    if (prueba::Sorteos(6) >= 6) {
        EXPECT_GT(terceros, 0);
    }
    (void)rechazos;
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- common generation

// The ledger's small chart and 2025 calendar, location 02 with its own, and one document type per
// group the run ticks: invoices ZFD, receipts ZRI, supplier invoices ZPF, purchases ZCO and the
// cash desk's documents ZCA.
class CuadreGeneracionComun : public prueba::Mayor {
  protected:
    struct Grupo {
        QString modulo, tdo, cdi, tabla, estado;
    };
    static const QList<Grupo>& grupos()
    {
        static const QList<Grupo> g = {
            {"FAC", "ZFD", "EFAC", "facturas_detalle_contable", "tdc_estado"},
            {"CXC", "ZRI", "ECXC", "transacciones_cxc_contable", "tdc_estado"},
            {"CXP", "ZPF", "ECXP", "transacciones_cxp_det_contable", "tdc_estado"},
            {"INV", "ZCO", "EINV", "transacciones_inv_contable", "tdc_estado"},
            {"CAJ", "ZCA", "ECAJ", "desembolsos_caja_dcontable", "dec_estado"},
        };
        return g;
    }
    void SetUp() override
    {
        Mayor::SetUp();
        if (HasFatalFailure()) return;
        prueba::localidad(c(), "02");
        periodos("02", 2025);
        tipo("ZFD", "FT", "D", "N", "N", "N");
        tipo("ZRI", "RI", "C", "S", "N", "N");
        tipo("ZPF", "CO", "C", "N", "S", "N");
        tipo("ZCO", "CO", "D", "N", "N", "S");
        tipo("ZCA", "SA", "D", "N", "N", "N");
    }
    static CriterioGeneracionComun mes(int m)
    {
        CriterioGeneracionComun k;
        k.ano = "2025";
        k.mes = m;
        k.modulos = {4, 7, 8, 11, 14};  // supplier invoices, invoices, receipts, purchases, desk
        k.localidades = {"01", "02"};
        return k;
    }
    ResultadoGeneracionComun generar(int m)
    {
        ResultadoGeneracionComun r;
        GenerarEntradasComunes(c(), mes(m), r);
        return r;
    }
    // The group's lines at the location not taken by any entry, and those an entry took.
    qint64 libres(const Grupo& g, const QString& loc)
    {
        return contar(g.tabla, "loc_codigo = '" + loc + "' and coalesce(" + g.estado +
                                   ", 'P') <> 'G'");
    }
    qint64 tomadas(const Grupo& g, const QString& loc, qint64 n)
    {
        return contar(g.tabla, QString("loc_codigo = '%1' and %2 = 'G' and cdi_codigo = '%3'"
                                       " and dig_codigo = %4")
                                   .arg(loc, g.estado, g.cdi)
                                   .arg(n));
    }
    qint64 numerados(const QString& loc, const QString& cdi)
    {
        return prueba::MontoConsulta(c(),
                                     "select cdl_secuencia from codigos_diario_localidad"
                                     " where loc_codigo = :loc and cdi_codigo = :cdi",
                                     {{"loc", loc}, {"cdi", cdi}}) /
               100;
    }
};
QUIMBO_EN_MOTORES(CuadreGeneracionComun);

// The row: a month of two to six drawn documents, each of a drawn group at a drawn location, of one
// to three drawn debits of one to six digits whose credits share them out to the cent; one in two
// months holds a document in dollars at 58.7325 or a drawn rate, whose peso lines are its dollars
// converted line by line. One month in three, the first document's credits fall short by drawn
// cents: that group at that location is refused with its difference and writes nothing (no entry,
// no number, its lines free) while the others are written; corrected, it is generated by the next
// run, and a further one finds nothing. Each entry holds per account what its group's lines hold,
// balances and takes every line once; then the month posts.
TEST_P(CuadreGeneracionComun, DrawnDocumentsOfEveryGroupAndLocation)
{
    const QStringList cuentas{"1101", "2101", "3101", "4101", "6101"};
    QMap<QString, qint64> numeros;
    int cortos = 0, enDolar = 0;
    prueba::Recorrer(13706, 8, [&](prueba::Sorteo& s) {
        const int m = s.documento() % 12 + 1;
        QMap<QString, PorCuenta> esperado;  // "loc cdi"
        QMap<QString, qint64> lineas;
        const bool descuadrado = s.una(3);
        QString corto;
        qint64 falta = 0;
        std::tuple<QString, QString, qint64, int> aCorregir;  // table, number column, number, item
        const int enDolares = s.una(2) ? 0 : -1;
        QStringList texto;
        for (int d = 0, n = s.entero(2, 6); d < n; ++d) {
            const Grupo& g = d == enDolares ? grupos().at(s.entero(0, 2)) : s.de(grupos());
            const QString loc = s.una(2) ? "01" : "02";
            const double tasa = d == enDolares ? (s.una(2) ? 58.7325 : s.tasaCambio()) : 1;
            prueba::LineasDocumento ls;
            qint64 total = 0;
            for (int i = 0, k = s.entero(1, 3); i < k; ++i) {
                const double x = s.montoAmplio();
                const qint64 pesos = EnCentavos(x * tasa);
                ls << std::tuple<QString, double, double>{s.de(cuentas), DeCentavos(pesos), 0};
                total += pesos;
            }
            for (double parte : s.partir(DeCentavos(total), s.entero(1, 2)))
                ls << std::tuple<QString, double, double>{s.de(cuentas), 0, parte};
            const QString clave = loc + " " + g.cdi;
            const qint64 numero = ++numeros[g.modulo];
            if (descuadrado && d == 0) {
                const qint64 ultimo = EnCentavos(std::get<2>(ls.last()));
                falta = std::min<qint64>(s.entero(1, 99), ultimo);
                std::get<2>(ls.last()) = DeCentavos(ultimo - falta);
                if (falta > 0) corto = clave;
                const QString col = g.modulo == "CAJ" ? "dcd_item" : "tdc_item";
                aCorregir = {g.tabla, g.modulo == "FAC"   ? "fac_codigo"
                                      : g.modulo == "CXC" ? "cxc_codigo"
                                      : g.modulo == "CXP" ? "cxp_codigo"
                                      : g.modulo == "INV" ? "tri_codigo"
                                                          : "dec_codigo",
                             numero, int(ls.size())};
            }
            QStringList t;
            for (const auto& [cat, deb, cre] : ls) {
                esperado[clave][cat].debito += EnCentavos(deb);
                esperado[clave][cat].credito += EnCentavos(cre);
                t << QString("%1 %2/%3").arg(cat).arg(deb, 0, 'f', 2).arg(cre, 0, 'f', 2);
            }
            lineas[clave] += ls.size();
            documento(g.modulo, g.tdo, numero, QDate(2025, m, s.entero(1, 28)), ls, loc);
            if (tasa > 1) {
                const QString pre = g.modulo == "FAC" ? "fac" : g.modulo == "CXC" ? "cxc" : "cxp";
                ++enDolar;
                ejecutar("update " + QString(g.modulo == "FAC"   ? "facturas"
                                             : g.modulo == "CXC" ? "transacciones_cxc"
                                                                 : "transacciones_cxp") +
                             " set mon_codigo = 'USD', mon_tasa = :t where tdo_codigo = :tdo and " +
                             pre + "_codigo = :n",
                         {{"t", tasa}, {"tdo", g.tdo}, {"n", numero}});
            }
            texto << QString("%1 %2 %3%4 [%5]")
                         .arg(g.tdo, loc)
                         .arg(numero)
                         .arg(tasa > 1 ? QString(" USD at %1").arg(tasa, 0, 'f', 4) : QString())
                         .arg(t.join(", "));
        }
        s.anotar(QString("month %1, short %2 by %3: %4")
                     .arg(m)
                     .arg(corto)
                     .arg(DeCentavos(falta), 0, 'f', 2)
                     .arg(texto.join(" ")));

        QList<EntradaComun> entradas;
        if (!corto.isEmpty()) {
            ++cortos;
            const QString loc = corto.section(' ', 0, 0), cdi = corto.section(' ', 1, 1);
            const Grupo& g = *std::find_if(grupos().cbegin(), grupos().cend(),
                                           [&](const Grupo& x) { return x.cdi == cdi; });
            const qint64 libresAntes = libres(g, loc), numeroAntes = numerados(loc, cdi);
            const qint64 entradasAntes = contar(
                "diario_general", "loc_codigo = '" + loc + "' and cdi_codigo = '" + cdi + "'");
            const ResultadoGeneracionComun r = generar(m);
            // The short group is reported with what its debits exceed its credits by, and no
            // other group of the month is.
            QStringList descuadres;
            for (const GrupoNoGenerado& x : r.noGenerados)
                if (x.motivo == MotivoNoGenerado::Descuadre)
                    descuadres << x.loc_codigo + " " + x.cdi_codigo + " " +
                                      QString::number(x.diferencia, 'f', 2);
            EXPECT_EQ(descuadres, QStringList{corto + " " + QString::number(DeCentavos(falta), 'f', 2)});
            for (const EntradaComun& e : r.entradas)
                EXPECT_NE(e.loc_codigo + " " + e.cdi_codigo, corto) << "the short group written";
            EXPECT_EQ(libres(g, loc), libresAntes);
            EXPECT_EQ(numerados(loc, cdi), numeroAntes);
            EXPECT_EQ(contar("diario_general",
                             "loc_codigo = '" + loc + "' and cdi_codigo = '" + cdi + "'"),
                      entradasAntes);
            entradas << r.entradas;
            // The correction screen's fix: the short line takes what was missing.
            const auto& [tabla, columna, numero, item] = aCorregir;
            const QString credito = tabla == "desembolsos_caja_dcontable" ? "dec_credito" : "tdc_credito";
            const QString itemCol = tabla == "desembolsos_caja_dcontable" ? "dcd_item" : "tdc_item";
            ejecutar("update " + tabla + " set " + credito + " = " + credito + " + :f where " +
                         columna + " = :n and " + itemCol + " = :i and tdo_codigo = :t",
                     {{"f", DeCentavos(falta)}, {"n", numero}, {"i", item}, {"t", g.tdo}});
            db::Query q(c(), "select cat_codigo from " + tabla + " where " + columna +
                                 " = :n and " + itemCol + " = :i and tdo_codigo = :t");
            q.bind("n", numero).bind("i", item).bind("t", g.tdo).open();
            esperado[corto][q.str("cat_codigo").trimmed()].credito += falta;
        }
        const ResultadoGeneracionComun r = generar(m);
        for (const GrupoNoGenerado& x : r.noGenerados)
            EXPECT_EQ(x.motivo, MotivoNoGenerado::SinLineas) << TextoGrupoNoGenerado(x).toStdString();
        entradas << r.entradas;

        QStringList escritas, esperadas = esperado.keys();
        for (const EntradaComun& e : entradas) {
            const QString clave = e.loc_codigo + " " + e.cdi_codigo;
            escritas << clave;
            const PorCuenta entrada = LineasEntrada(c(), e.cdi_codigo, e.dig_codigo, e.loc_codigo);
            EXPECT_EQ(Texto(entrada), Texto(esperado.value(clave))) << clave.toStdString();
            Lados total;
            for (const Lados& l : entrada) total.debito += l.debito, total.credito += l.credito;
            EXPECT_EQ(total.debito, total.credito) << clave.toStdString();
            const auto h = LeerEntradaDiario(c(), e.loc_codigo, e.cdi_codigo, e.dig_codigo);
            ASSERT_TRUE(h);
            EXPECT_EQ(EnCentavos(h->totalDebito), total.debito) << clave.toStdString();
            EXPECT_EQ(EnCentavos(h->totalCredito), total.credito) << clave.toStdString();
            const Grupo& g = *std::find_if(grupos().cbegin(), grupos().cend(),
                                           [&](const Grupo& x) { return x.cdi == e.cdi_codigo; });
            EXPECT_EQ(tomadas(g, e.loc_codigo, e.dig_codigo), lineas.value(clave))
                << clave.toStdString();
        }
        std::sort(escritas.begin(), escritas.end());
        EXPECT_EQ(escritas, esperadas) << "one entry per group and location with lines";
        // Every line taken; after a correction, a further run finds nothing.
        for (const Grupo& g : grupos())
            for (const QString& loc : {QString("01"), QString("02")})
                EXPECT_EQ(libres(g, loc), 0) << g.cdi.toStdString() << " " << loc.toStdString();
        if (!corto.isEmpty()) {
            EXPECT_TRUE(generar(m).entradas.isEmpty());
        }
    });
    EXPECT_GT(cortos, 0);
    EXPECT_GT(enDolar, 0);
    // A posting run takes one period: month by month, every entry is accepted.
    for (int m = 1; m <= std::min(12, prueba::Sorteos(8)); ++m) {
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, m, 1);
        k.fechaHasta = k.fechaDesde.addMonths(1).addDays(-1);
        EXPECT_GT(MayorizarEntradas(c(), k), 0) << m;
    }
    EXPECT_EQ(contar("diario_general", "dig_estado = 'P'"), 0) << "entries left unposted";
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- cash desk's journal entry

// The ledger's small chart and 2025 calendar, location 02 with its own, the journal code "CP", and
// three desks: C1 and C2 at location 01 (accounts 1101 and 1102), C3 at location 02 (1101).
// Money leaves a desk by purchase returns DS and enters it by other income IC, each type
// counting in the desk and numbered at both locations.
class CuadreDesembolsos : public prueba::Mayor {
  protected:
    struct Caja {
        QString loc, caj, cat;
    };
    static const QList<Caja>& cajas()
    {
        static const QList<Caja> k = {{"01", "C1", "1101"}, {"01", "C2", "1102"},
                                      {"02", "C3", "1101"}};
        return k;
    }
    void SetUp() override
    {
        Mayor::SetUp();
        if (HasFatalFailure()) return;
        prueba::localidad(c(), "02");
        periodos("02", 2025);
        cuenta("1102", "11", "D", "1");
        prueba::insertarFila(c(), "codigos_diario",
                             {{"cia_codigo", "01"}, {"cdi_codigo", "CP"}, {"cdi_descripcion", "CAJA"}});
        for (const QString loc : {"01", "02"}) {
            prueba::tipoDocumento(c(), {.tdo = "DS", .tipo = "DC", .loc = loc, .afectaExistencia = "N"});
            prueba::tipoDocumento(c(), {.tdo = "IC", .tipo = "OI", .loc = loc, .afectaExistencia = "N"});
        }
        ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'S' where tdo_codigo in ('DS', 'IC')");
        // The desks, each booking on its account.
        for (const Caja& k : cajas()) {
            prueba::siFalta(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", k.loc}, {"caj_codigo", k.caj}});
            ejecutar("update caja set cat_codigo = :cat, caj_estado = 'A' where cia_codigo = '01'"
                     " and loc_codigo = :loc and caj_codigo = :caj",
                     {{"cat", k.cat}, {"loc", k.loc}, {"caj", k.caj}});
        }
    }
    void TearDown() override
    {
        gs_loc_codigo = "01";
        Mayor::TearDown();
    }
    static EntradaDesembolsos entrada(const Caja& k, int m)
    {
        const QDate desde(2025, m, 1);
        return {"01", k.loc, k.caj, "CP", 2025, m, desde, desde.addMonths(1).addDays(-1)};
    }
    // What the desk's rows of the type's documents hold, annulled ones left out.
    qint64 enCaja(const Caja& k, const QString& tdo, const QList<qint64>& numeros)
    {
        QStringList n{"0"};
        for (qint64 x : numeros) n << QString::number(x);
        return prueba::MontoConsulta(
            c(),
            "select sum(trs_monto) from cuadre_caja_detalle where loc_codigo = :loc"
            " and caj_codigo = :caj and tdo_codigo = :tdo and ccd_estado <> 'R'"
            " and trs_numero in (" + n.join(", ") + ")",
            {{"loc", k.loc}, {"caj", k.caj}, {"tdo", tdo}});
    }
};
QUIMBO_EN_MOTORES(CuadreDesembolsos);

// The row: a month of two to seven cash entries and disbursements at drawn desks, each of a
// drawn amount before tax and, one in two, its ITBIS at 18 %, booked as the screen proposes
// them with the concept's line split into the amount and its tax; each left pending, posted by
// its printing or the authorisation (and then, one in three, its lines saved again with the
// concept's amount shared with another account), or annulled. Each desk's entry of the month holds per
// account what its documents not annulled hold, balances, takes every one of their lines once
// and none of the annulled ones; the desk's account in it is what the desk's rows hold, in and
// out; a second search of the month finds nothing; then the month posts.
TEST_P(CuadreDesembolsos, DrawnDisbursementsEnteredDeskByDesk)
{
    QSet<int> conEntrada;
    int anulados = 0, entradas = 0, otraVezGuardados = 0;
    prueba::Recorrer(13707, 12, [&](prueba::Sorteo& s) {
        const int m = s.documento() % 12 + 1;
        QMap<QString, PorCuenta> esperado;  // by desk
        QMap<QString, qint64> lineas;
        QMap<QString, QList<qint64>> documentos;  // "desk type"
        QStringList texto;
        for (int d = 0, n = s.entero(2, 7); d < n; ++d) {
            const Caja& k = s.de(cajas());
            const bool entra = s.una(2);
            const qint64 subtotal = EnCentavos(s.monto(0.01, 9999.99));
            const qint64 itbis = s.una(2) ? prueba::DividirRedondeando(subtotal * 18, 100) : 0;
            const QString concepto = entra ? "4101" : "6101";
            Desembolso x;
            x.cia_codigo = "01";
            x.loc_codigo = k.loc;
            x.caj_codigo = k.caj;
            x.tdo_codigo = entra ? "IC" : "DS";
            x.dec_fecha = QDate(2025, m, s.entero(1, 28));
            x.dec_beneficiario = "BENEFICIARIO";
            x.cdc_codigo = "1";
            x.dec_concepto = "CONCEPTO";
            x.dec_subtotal = DeCentavos(subtotal);
            x.dec_itbis = DeCentavos(itbis);
            x.dec_monto = DeCentavos(subtotal + itbis);
            x.fpa_codigo = "EF";
            x.caj_turno = "1";
            // The screen's two lines for the total; the concept's takes the amount before tax
            // and a third line the ITBIS.
            x.lineas = LineasPropuestas(entra ? "OI" : "DC", k.cat, concepto, x.dec_monto);
            for (LineaDesembolso& l : x.lineas)
                if (l.cat_codigo == concepto) (entra ? l.credito : l.debito) = x.dec_subtotal;
            if (itbis)
                x.lineas << LineaDesembolso{3, "2101", {}, {}, entra ? 0 : x.dec_itbis,
                                            entra ? x.dec_itbis : 0};
            const int destino = s.entero(0, 5);  // 0 annulled, 1-2 authorised, 3 printed
            gs_loc_codigo = k.loc;
            const qint64 numero =
                GrabarDesembolso(c(), x, "ANA", "DOP", ContextoNCF{"NOFISCAL", false}).numero;
            gs_loc_codigo = "01";
            x.dec_codigo = numero;
            documentos[k.caj + " " + x.tdo_codigo] << numero;
            anulados += destino == 0;
            entradas += entra;
            if (destino == 0)
                AnularDesembolsos(c(), "01", k.loc, k.caj, {{x.tdo_codigo, numero}});
            else if (destino <= 2)
                AutorizarDesembolsos(c(), "01", k.loc, k.caj, {{x.tdo_codigo, numero}});
            else if (destino == 3)
                PostearDesembolsoImpreso(c(), x);
            // One posted document in three has its lines saved again, the concept's amount
            // shared with another account: the desk keeps what it holds and the entry follows.
            const bool otraVez = destino >= 1 && destino <= 3 && s.una(3);
            if (otraVez) {
                ++otraVezGuardados;
                qsizetype i = 0;
                while (x.lineas.at(i).cat_codigo != concepto) ++i;
                LineaDesembolso& l = x.lineas[i];
                const QList<double> partes = s.partir(entra ? l.credito : l.debito, 2);
                (entra ? l.credito : l.debito) = partes.at(0);
                x.lineas << LineaDesembolso{4, "3101", {}, {}, entra ? 0 : partes.at(1),
                                            entra ? partes.at(1) : 0};
                gs_loc_codigo = k.loc;
                GrabarDesembolso(c(), x, "ANA", "DOP", ContextoNCF{"NOFISCAL", false});
                gs_loc_codigo = "01";
            }
            QStringList t;
            for (const LineaDesembolso& l : x.lineas) {
                t << QString("%1 %2/%3").arg(l.cat_codigo).arg(l.debito, 0, 'f', 2).arg(l.credito, 0, 'f', 2);
                if (destino == 0) continue;
                esperado[k.caj][l.cat_codigo].debito += EnCentavos(l.debito);
                esperado[k.caj][l.cat_codigo].credito += EnCentavos(l.credito);
                ++lineas[k.caj];
            }
            texto << QString("%1 %2 %3 %4 [%5]")
                         .arg(k.caj, x.tdo_codigo)
                         .arg(numero)
                         .arg(QStringList{"annulled", "authorised", "authorised", "printed",
                                          "pending", "pending"}
                                  .at(destino) +
                              (otraVez ? " and saved again" : ""))
                         .arg(t.join(", "));
        }
        s.anotar(QString("month %1: %2").arg(m).arg(texto.join(" ")));

        for (const Caja& k : cajas()) {
            const EntradaDesembolsos e = entrada(k, m);
            const QList<LineaDiario> buscadas = LineasDiarioDesembolsos(c(), e);
            if (!esperado.contains(k.caj)) {
                EXPECT_TRUE(buscadas.isEmpty()) << k.caj.toStdString();
                continue;
            }
            PrepararEntradaDiario(c(), e, buscadas);
            const qint64 n = GenerarEntradaDiario(c(), e, buscadas);
            conEntrada << m;
            const PorCuenta entrada = LineasEntrada(c(), "CP", n, k.loc);
            EXPECT_EQ(Texto(entrada), Texto(esperado.value(k.caj))) << k.caj.toStdString();
            Lados total;
            for (const Lados& l : entrada) total.debito += l.debito, total.credito += l.credito;
            EXPECT_EQ(total.debito, total.credito) << k.caj.toStdString();
            const auto h = LeerEntradaDiario(c(), k.loc, "CP", n);
            ASSERT_TRUE(h);
            EXPECT_EQ(EnCentavos(h->totalDebito), total.debito);
            EXPECT_EQ(EnCentavos(h->totalCredito), total.credito);
            // The desk's account: in, what entered the desk; out, what left it.
            EXPECT_EQ(entrada.value(k.cat).debito, enCaja(k, "IC", documentos.value(k.caj + " IC")))
                << k.caj.toStdString();
            EXPECT_EQ(entrada.value(k.cat).credito, enCaja(k, "DS", documentos.value(k.caj + " DS")))
                << k.caj.toStdString();
            // Every line of the documents not annulled taken by this entry, none of the others.
            EXPECT_EQ(contar("desembolsos_caja_dcontable",
                             QString("loc_codigo = '%1' and caj_codigo = '%2' and cdi_codigo = 'CP'"
                                     " and dig_codigo = %3 and dec_entrada_generada = 'S'")
                                 .arg(k.loc, k.caj)
                                 .arg(n)),
                      lineas.value(k.caj));
            EXPECT_TRUE(LineasDiarioDesembolsos(c(), e).isEmpty()) << "lines left after the entry";
        }
        EXPECT_EQ(contar("desembolsos_caja_dcontable",
                         "dec_estado = 'R' and coalesce(dec_entrada_generada, 'N') <> 'N'"),
                  0);
    });
    EXPECT_GT(anulados, 0);
    EXPECT_GT(entradas, 0);
    EXPECT_GT(otraVezGuardados, 0);
    for (const int m : conEntrada) {
        CriterioMayorizacion k;
        k.fechaDesde = QDate(2025, m, 1);
        k.fechaHasta = k.fechaDesde.addMonths(1).addDays(-1);
        EXPECT_GT(MayorizarEntradas(c(), k), 0) << m;
    }
    EXPECT_EQ(contar("diario_general", "dig_estado = 'P'"), 0) << "entries left unposted";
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
    // A category of its own (a yearly rate in percent with two decimals, or a fixed yearly
    // amount when above 0).
    void categoria(const QString& caf, double porciento, qint64 fijo)
    {
        prueba::insertarFila(c(), "categorias_activos_fijos",
                             {{"cia_codigo", "01"},
                              {"caf_codigo", caf},
                              {"caf_descripcion", QString("CATEGORIA " + caf)},
                              {"caf_porciento", porciento},
                              {"caf_valor_depreciar", DeCentavos(fijo)},
                              {"caf_vida_util", 1}});
    }
    // An asset in use from January 2025, saved through the asset master's rules as its window
    // saves it; its number, drawn from the counter.
    QString activo(const QVariant& caf, qint64 costo, qint64 salvamento)
    {
        db::TableDataset a(c(), "activos_fijos", {"cia_codigo", "acf_codigo"});
        a.setFilter("cia_codigo", "01");
        a.setDefault("cia_codigo", "01");
        AplicarReglasMaestro(a);
        a.open();
        a.append();
        const QHash<QString, QVariant> valores{
            {"acf_descripcion", QString("ACTIVO")},
            {"acf_fecha_adquisicion", QDate(2024, 12, 15)},
            {"acf_fecha_inicio_dep", QDate(2025, 1, 1)},
            {"caf_codigo", caf},
            {"acf_valor_original", DeCentavos(costo)},
            {"acf_valor_salvamento", DeCentavos(salvamento)},
            {"loc_codigo", QString("01")},
            {"cat_valor_original", QString("1201")},
            {"cat_dep_acumulada", QString("1202")},
            {"cat_gasto_dep", QString("6102")}};
        for (auto i = valores.cbegin(); i != valores.cend(); ++i) a.setValue(i.key(), i.value());
        try {
            a.post();
        } catch (...) {
            a.cancel();
            throw;
        }
        return a.str("acf_codigo").trimmed();
    }
    qint64 monto(const QString& sql, const QString& acf, int m = 0)
    {
        QVariantHash p{{"a", acf}};
        if (m) p["m"] = m;
        return prueba::MontoConsulta(c(), sql, p);
    }
};
QUIMBO_EN_MOTORES(CuadreDepreciacion);

// The row: one to four assets of drawn cost and salvage value, saved through the asset master
// (about one in eight drawn without a category, or with one the company lacks, and refused),
// each in a category of a drawn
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
            const QString caf = QString("F%1").arg(++activos, 3, 10, QChar('0'));
            a.costo = EnCentavos(s.monto(100, 500000));
            const qint64 salvamento = EnCentavos(s.monto(0, DeCentavos(a.costo) / 10));
            // The window refuses an asset without a category, or with one the company lacks:
            // nothing is written and no number is drawn.
            if (s.rechazo()) {
                const bool blanco = s.una(2);
                s.anotar(QString("refused asset, cost %1, category %2")
                             .arg(DeCentavos(a.costo), 0, 'f', 2)
                             .arg(blanco ? "blank" : "unknown"));
                const qint64 antes = contar("activos_fijos");
                const QString sec = "select coalesce(max(sec_ultimo), 0) from secuencias"
                                    " where sec_codigo = 'ACF'";
                const qint64 contador = prueba::MontoConsulta(c(), sec);
                EXPECT_EQ(prueba::rechazo([&] {
                              activo(blanco ? QVariant(QString()) : QVariant(QString("ZZ")),
                                     a.costo, salvamento);
                          }),
                          blanco ? kFaltaCategoriaActivo : kCategoriaNoEncontrada);
                EXPECT_EQ(contar("activos_fijos"), antes);
                EXPECT_EQ(prueba::MontoConsulta(c(), sec), contador);
                if (HasFailure()) return;
                continue;
            }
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
            categoria(caf, porciento, fijo);
            a.acf = activo(caf, a.costo, salvamento);
            s.anotar(QString("%1 (%2) cost %3 salvage %4 %5")
                         .arg(a.acf, caf)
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
