#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <tuple>

#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/report/correo.h"
#include "platform/report/data.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/db/query.h"
#include "receivables/antiguedad_cxc.h"
#include "receivables/cargos_reglas.h"
#include "receivables/reportescxc.h"
#include "receivables/seguimiento_reglas.h"
#include "receivables/reports/urepantiguedadcxc.h"
#include "receivables/reports/ureportescxc.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

const QDate kHoyCxc(2026, 5, 20);

using prueba::textosPdf;

TEST(AntiguedadCxc, BucketsByDaysWithTheCallersBorders)
{
    struct Caso {
        qint64 dias;
        int cinco;  // the aging's five columns
        int seis;   // the call list's six
    };
    const Caso casos[] = {{-4, 0, 0}, {0, 0, 0},  {1, 1, 1},   {30, 1, 1},  {31, 2, 2},
                          {60, 2, 2}, {61, 3, 3}, {90, 3, 3},  {91, 4, 4},  {120, 4, 4},
                          {121, 4, 5}, {900, 4, 5}};
    for (const Caso& c : casos) {
        EXPECT_EQ(TramoAntiguedad(c.dias, kLimitesAntiguedadCxc), c.cinco) << c.dias;
        EXPECT_EQ(TramoAntiguedad(c.dias, {30, 60, 90, 120}), c.seis) << c.dias;
    }
}

// The aging's rows as it hands them over, each kept whole for the checks.
struct LeidaCxc {
    db::Row fila;
    int columna = 0;
    double balance = 0, mora = 0;
};
QList<LeidaCxc> leerAntiguedad(db::Connection& c, const FiltroAntiguedadCxc& f)
{
    QList<LeidaCxc> filas;
    LeerAntiguedadCxc(c, f, [&](const FilaAntiguedadCxc& a) {
        filas.append({a.fila.row(), a.columna, a.balance, a.mora});
    });
    return filas;
}

class ReportesCxc : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        registrarVentanas();
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .apellidos = "",
                                      .stc = "MO"});
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prueba::BaseDatos::TearDown();
    }
    // An open instalment due `dias` days before the cut-off.
    void debe(const QString& clt, qint64 cxc, int diasVencida, double balance, double mora = 0)
    {
        prueba::cuota(c(), {.cxc = cxc, .balance = balance,
                            .vence = kHoyCxc.addDays(-diasVencida), .clt = clt, .mora = mora});
    }
    template <class T>
    T* abrir(const char* clase)
    {
        auto* w = qobject_cast<T*>(CrearVentana(clase));
        EXPECT_TRUE(w) << clase;
        w->show();
        QApplication::processEvents();
        w->presentar = [this](report::Report& r) { hoja = textosPdf(r); };
        return w;
    }
    QStringList hoja;
};
QUIMBO_EN_MOTORES(ReportesCxc);

TEST_P(ReportesCxc, AgingPutsEachBalanceInItsColumnAtTheCutOff)
{
    debe("C1", 1, 1, 100);    // due yesterday: 01-30
    debe("C1", 2, 91, 200);   // more than 90 days
    debe("C1", 3, -1, 300);   // due tomorrow: not due
    debe("C1", 4, 10, 0.05);  // settled
    debe("C2", 5, 45, 400);   // 31-60, status MO
    FiltroAntiguedadCxc f{.corte = kHoyCxc, .hoy = kHoyCxc};
    EXPECT_FALSE(AntiguedadHistorica(f));
    QMap<qint64, int> columnas;
    for (const LeidaCxc& x : leerAntiguedad(c(), f)) columnas[x.fila.integer("cxc_codigo")] = x.columna;
    EXPECT_EQ(columnas, (QMap<qint64, int>{{1, 1}, {2, 4}, {3, 0}, {5, 2}}));

    // The status selects rows; unticking "Incluir no Vencido" drops only the not-due row.
    f.stc_codigo = "MO";
    ASSERT_EQ(leerAntiguedad(c(), f).size(), 1);
    f.stc_codigo.clear();
    f.incluirNoVencido = false;
    EXPECT_EQ(leerAntiguedad(c(), f).size(), 3);
    // A customer whose rows that box all leaves out has nothing found, as one with no row.
    prueba::clienteCompleto(c(), {.clt = "C3", .nombres = "EVA", .apellidos = "RUIZ"});
    debe("C3", 6, -5, 10);
    f.clt_codigo = "C3";
    EXPECT_EQ(prueba::rechazo([&] { leerAntiguedad(c(), f); }), kCxcAntiguedadSinRegistros);
    f.clt_codigo = "C9";
    EXPECT_EQ(prueba::rechazo([&] { leerAntiguedad(c(), f); }), kCxcAntiguedadSinRegistros);
    f = {};
    EXPECT_EQ(prueba::rechazo([&] { leerAntiguedad(c(), f); }), kCxcAntiguedadFaltaCorte);
}

// The shop types its late-charge rate once, in the receivables parameters ("Cargos"): a
// division that names none charges it in the aging and the receipts as the collectors' screens
// do; a division with its own "% Cargo" and "Dias de gracia" overrides it.
TEST_P(ReportesCxc, LateChargeRateOfTheParametersUnlessTheDivisionNamesOne)
{
    ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
             "(select 1 from parametros_cxc where cia_codigo = '01')");
    ejecutar("update parametros_cxc set par_cargos = 3.5, par_cargos_gracia = 10 where cia_codigo = '01'");
    ejecutar("delete from divisiones where div_codigo = 'DM'");
    prueba::insertarFila(c(), "divisiones",
                         {{"cia_codigo", "01"}, {"div_codigo", "DM"}, {"descripcion", "DIVISION"}});
    ejecutar("update localidades set div_codigo = 'DM' where cia_codigo = '01' and loc_codigo = '01'");
    for (const ReglaCargo& r : {reglas_cargo::kAntiguedad, reglas_cargo::kReciboDocumentos,
                                reglas_cargo::kGeneracionCargos}) {
        const ParametrosCargo p = LeerParametrosCargo(c(), "01", "01", r);
        EXPECT_DOUBLE_EQ(p.porciento, 3.5);
        EXPECT_EQ(p.diasGracia, 10);
    }
    ejecutar("update divisiones set div_porciento_mora = 5, div_diasgracia_mora = 0 where div_codigo = 'DM'");
    const ParametrosCargo d = LeerParametrosCargo(c(), "01", "01", reglas_cargo::kAntiguedad);
    EXPECT_DOUBLE_EQ(d.porciento, 5);
    EXPECT_EQ(d.diasGracia, 0);
}

TEST_P(ReportesCxc, AgingChargesInterestOnlyInTheDetailedReport)
{
    ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
             "(select 1 from parametros_cxc where cia_codigo = '01')");
    ejecutar("update parametros_cxc set par_cargos_auto = 'S', cargo_acumulativo = 'S',"
             " cargo_base_ultimo_pago = 'N' where cia_codigo = '01'");
    ejecutar("delete from divisiones where div_codigo = 'DM'");
    prueba::insertarFila(c(), "divisiones",
                         {{"cia_codigo", "01"}, {"div_codigo", "DM"}, {"descripcion", "DIVISION"},
                          {"div_porciento_mora", 5}, {"div_diasgracia_mora", 5}});
    ejecutar("update localidades set div_codigo = 'DM' where cia_codigo = '01'");
    // Due 1 March, cut-off 20 May: 75 days past the grace, three periods of 5 %.
    prueba::cuota(c(), {.cxc = 7, .balance = 1000, .vence = QDate(2026, 3, 1), .clt = "C1"});

    auto* w = abrir<TFRepAntiguedadSaldos>("TFRepAntiguedadSaldos");
    w->hoy = kHoyCxc;
    w->editcxc_fecha_corte->setText("20/05/2026");
    w->cbIncluirCargos->setChecked(true);
    w->setOpcion("rgTipoReporte", 0);  // "Resumido": the heading, no interest
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Mora"));
    EXPECT_FALSE(hoja.contains("150.00"));
    EXPECT_TRUE(hoja.contains("1,000.00"));
    w->setOpcion("rgTipoReporte", 1);  // "Detallado"
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("150.00"));
    EXPECT_TRUE(hoja.contains("1,150.00"));
    EXPECT_TRUE(hoja.contains("Fecha Corte: 20/05/2026"));
    EXPECT_TRUE(hoja.contains("Antiguedad de Saldos"));
    EXPECT_FALSE(hoja.contains("Histórico"));

    // A blank cut-off is refused.
    hoja.clear();
    w->editcxc_fecha_corte->clear();
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.isEmpty());
    EXPECT_EQ((*mensajes)->last(), kCxcAntiguedadFaltaCorte);

    // Its mail carries the subject and leaves the recipient to the user.
    w->editcxc_fecha_corte->setText("20/05/2026");
    QString correo;
    w->presentar = [&](report::Report& r) {
        correo = report::destinatarioCorreo(r) + " | " + report::asuntoCorreo(r);
    };
    w->btnImprimir->click();
    EXPECT_EQ(correo, " | Antiguedad de saldos");
    w->close();
}

// The screen proposes today as the cut-off, so it prints as it opens; the detail's last column,
// which runs within the customer, is headed as a running balance, and the summary's as the
// customer's balance. Its figures: 100.10 and 200.25 owed, 300.35 after both.
TEST_P(ReportesCxc, AgingProposesTodayAndHeadsTheRunningBalanceAsOne)
{
    debe("C1", 3, 10, 100.10);
    debe("C1", 4, 40, 200.25);
    auto* w = abrir<TFRepAntiguedadSaldos>("TFRepAntiguedadSaldos");
    w->hoy = kHoyCxc;
    EXPECT_EQ(w->editcxc_fecha_corte->date(), QDate::currentDate());
    QStringList textos;
    w->presentar = [&](report::Report& r) { textos = textosPdf(r); };
    w->editcxc_fecha_corte->setText(kHoyCxc.toString("dd/MM/yyyy"));
    w->setOpcion("rgTipoReporte", 1);  // "Detallado"
    w->btnImprimir->click();
    EXPECT_TRUE(textos.contains("Balance\nAcumulado") || textos.contains("Balance Acumulado") ||
                (textos.contains("Balance") && textos.contains("Acumulado")))
        << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("100.10"));
    EXPECT_TRUE(textos.contains("300.35"));
    w->setOpcion("rgTipoReporte", 0);  // "Resumido"
    w->btnImprimir->click();
    EXPECT_FALSE(textos.join("|").contains("Acumulado")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("300.35"));
    w->close();
}

// The summary prints a customer per line: a long name stops where the first amount column
// ("No Vencido") starts, instead of printing over its figure.
TEST_P(ReportesCxc, AgingSummaryNameStopsBeforeTheFirstAmount)
{
    ejecutar("update clientes set clt_nombres = 'FERRETERIA Y MATERIALES DE CONSTRUCCION',"
             " clt_apellidos = 'HERMANOS RODRIGUEZ DEL NORTE' where clt_codigo = 'C1'");
    debe("C1", 3, -1, 1234.57);  // not due
    auto* w = abrir<TFRepAntiguedadSaldos>("TFRepAntiguedadSaldos");
    w->hoy = kHoyCxc;
    w->editcxc_fecha_corte->setText("20/05/2026");
    w->setOpcion("rgTipoReporte", 0);  // "Resumido"
    report::Document d;
    w->presentar = [&](report::Report& r) { d = r.generate(report::Device::Pdf); };
    w->btnImprimir->click();
    ASSERT_GE(d.pageCount(), 1);
    const QList<report::Primitive> nombre = d.find(0, "dbtclt_nombre_pie");
    const QList<report::Primitive> titulo = d.find(0, "lblColumna5");  // "No" over "Vencido"
    ASSERT_FALSE(nombre.isEmpty());
    ASSERT_FALSE(titulo.isEmpty());
    EXPECT_TRUE(nombre.first().text.startsWith("FERRETERIA"));
    EXPECT_LE(nombre.first().rect.right(), titulo.first().rect.left());
    w->close();
}

// The aging reads each document's last payment in one grouped pass: row for row, in order, it
// gives what the lookup per row gave, with and without the filters that narrow that pass.
TEST_P(ReportesCxc, AgingLastPaymentAndChargesMatchThePerRowLookup)
{
    ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
             "(select 1 from parametros_cxc where cia_codigo = '01')");
    ejecutar("update parametros_cxc set par_cargos_auto = 'S', cargo_acumulativo = 'S',"
             " cargo_base_ultimo_pago = 'S' where cia_codigo = '01'");
    ejecutar("delete from divisiones where div_codigo = 'DM'");
    prueba::insertarFila(c(), "divisiones",
                         {{"cia_codigo", "01"}, {"div_codigo", "DM"}, {"descripcion", "DIVISION"},
                          {"div_porciento_mora", 5}, {"div_diasgracia_mora", 5}});
    ejecutar("update localidades set div_codigo = 'DM' where cia_codigo = '01'");
    struct Fila {
        QString loc;
        qint64 cxc;
        int item;
        QString clt;
        double balance;
        int diasVencida;
        QDate ultimoPago;
        QString estado = "A";
        QString tdo = "FT";
    };
    const Fila filas[] = {
        {"01", 10, 1, "C1", 0.0, 80, QDate(2026, 4, 10)},  // paid: its date still counts
        {"01", 10, 2, "C1", 333.33, 50, {}},
        {"01", 10, 3, "C1", 333.34, -10, {}},
        {"01", 11, 1, "C2", 1000.10, 75, QDate(2026, 3, 15)},
        {"02", 10, 1, "C1", 0.0, 100, QDate(2026, 5, 1)},  // same number, other location
        {"02", 10, 2, "C1", 58.25, 40, QDate(2026, 2, 1)},
        {"01", 13, 1, "C1", 10.10, 200, {}},
        {"01", 14, 1, "C2", 500.0, 30, {}, "R"},  // rejected
        {"01", 15, 1, "C1", 77.0, 30, {}, "A", "RI"},  // not a debt
    };
    for (const Fila& f : filas) {
        prueba::cuota(c(), {.tdo = f.tdo, .cxc = f.cxc, .item = f.item,
                            .pag = QString::number(f.item), .balance = f.balance,
                            .vence = kHoyCxc.addDays(-f.diasVencida), .clt = f.clt, .loc = f.loc,
                            .estado = f.estado, .mora = f.item == 2 ? 12.5 : 0.0});
        if (f.ultimoPago.isValid())
            ejecutar("update transacciones_cxc set cxc_fecha_ultimo_pago = :f"
                     " where loc_codigo = :loc and tdo_codigo = :tdo and cxc_codigo = :cxc"
                     " and cxc_item = :item",
                     {{"f", f.ultimoPago}, {"loc", f.loc}, {"tdo", f.tdo}, {"cxc", f.cxc},
                      {"item", f.item}});
    }
    // Each location's own rate: location 02 has no division, so it charges nothing new.
    const QHash<QString, ParametrosCargo> parametros = {
        {"01", LeerParametrosCargo(c(), "01", "01", reglas_cargo::kAntiguedad)},
        {"02", LeerParametrosCargo(c(), "01", "02", reglas_cargo::kAntiguedad)}};

    struct Caso {
        const char* nombre;
        QString columna, valor;
        qint64 filas;
    };
    const Caso casos[] = {{"todo", {}, {}, 5},
                          {"cliente", "clt_codigo", "C1", 4},
                          {"localidad", "loc_codigo", "02", 1},
                          {"tipo", "tdo_codigo", "FT", 5},
                          {"status", "stc_codigo", "MO", 1}};
    for (const Caso& k : casos) {
        FiltroAntiguedadCxc f{.corte = kHoyCxc, .hoy = kHoyCxc, .incluirCargos = true,
                              .detallado = true};
        if (k.columna == "clt_codigo") f.clt_codigo = k.valor;
        if (k.columna == "loc_codigo") f.loc_codigo = k.valor;
        if (k.columna == "tdo_codigo") f.tdo_codigo = k.valor;
        if (k.columna == "stc_codigo") f.stc_codigo = k.valor;
        const QList<LeidaCxc> a = leerAntiguedad(c(), f);

        // The rows and last payments as the lookup per row read them, with every column the
        // report prints.
        const QStringList impresas = {"clt_codigo",   "clt_nombres",     "clt_apellidos",
                                      "clt_telefono", "pro_codigo",      "pro_descripcion",
                                      "sec_codigo",   "sec_descripcion", "pag_codigo"};
        db::Query ref(c());
        ref.sql("select cxc." + impresas.join(", cxc.") + ",")
            .sql("       cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item,")
            .sql("       cxc.cxc_balance, cxc.cxc_mora_pendiente, cxc.cxc_fecha_vence,")
            .sql("       (select max(u.cxc_fecha_ultimo_pago) from transacciones_cxc u")
            .sql("         where u.cia_codigo = cxc.cia_codigo and u.loc_codigo = cxc.loc_codigo")
            .sql("           and u.tdo_codigo = cxc.tdo_codigo and u.cxc_codigo = cxc.cxc_codigo)")
            .sql("       as ult_pago")
            .sql("  from vwtransacciones_cxc cxc")
            .sql(" where cxc.cia_codigo = '01' and cxc.cxc_balance > 0.05")
            .sql("   and cxc.cxc_estado <> 'R' and cxc.tdo_tipo = 'FT'")
            .sql("   and cxc.tdo_debito_credito = 'D'");
        if (!k.columna.isEmpty()) ref.sql("   and cxc." + k.columna + " = :v").bind("v", k.valor);
        ref.sql(" order by cxc.cia_codigo, cxc.clt_nombres, cxc.clt_apellidos, cxc.clt_codigo,")
            .sql("          cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item")
            .open();
        QStringList esperado, leido;
        for (const db::Row& r : ref.rows()) {
            LineaCargo l;
            l.fechaVence = r.date("cxc_fecha_vence");
            l.balance = r.dbl("cxc_balance");
            l.moraPendiente = r.dbl("cxc_mora_pendiente");
            l.ultimoPagoDocumento = r.date("ult_pago");
            QStringList textos;
            for (const QString& col : impresas) textos << r.str(col);
            esperado << QString("%1/%2/%3/%4 %5 %6 %7 %8 %9")
                            .arg(r.str("loc_codigo").trimmed(), r.str("tdo_codigo").trimmed())
                            .arg(r.integer("cxc_codigo"))
                            .arg(r.integer("cxc_item"))
                            .arg(l.ultimoPagoDocumento.toString(Qt::ISODate))
                            .arg(CargoMoraLinea(parametros[r.str("loc_codigo").trimmed()], l,
                                                kHoyCxc),
                                 0, 'f', 2)
                            .arg(l.balance, 0, 'f', 2)
                            .arg(l.fechaVence.toString(Qt::ISODate), textos.join('|'));
        }
        for (const LeidaCxc& x : a) {
            QStringList textos;
            for (const QString& col : impresas) textos << x.fila.str(col);
            leido << QString("%1/%2/%3/%4 %5 %6 %7 %8 %9")
                         .arg(x.fila.str("loc_codigo").trimmed(), x.fila.str("tdo_codigo").trimmed())
                         .arg(x.fila.integer("cxc_codigo"))
                         .arg(x.fila.integer("cxc_item"))
                         .arg(x.fila.date("ult_pago_documento").toString(Qt::ISODate))
                         .arg(x.mora, 0, 'f', 2)
                         .arg(x.balance, 0, 'f', 2)
                         .arg(x.fila.date("cxc_fecha_vence").toString(Qt::ISODate),
                              textos.join('|'));
        }
        EXPECT_EQ(leido.join('\n').toStdString(), esperado.join('\n').toStdString()) << k.nombre;
        EXPECT_EQ(leido.size(), k.filas) << k.nombre;
    }
}

TEST_P(ReportesCxc, AgingAtAPastCutOffReadsTheSnapshotOfThatDate)
{
    const QDate ayer = kHoyCxc.addDays(-1);
    prueba::insertarFila(c(), "transacciones_cxc_historico",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"fecha_cierre", ayer},
                          {"tdo_codigo", "FT"}, {"cxc_codigo", 9}, {"cxc_item", 1},
                          {"clt_codigo", "C1"}, {"cxc_fecha", QDate(2026, 1, 1)},
                          {"cxc_fecha_vence", ayer.addDays(-40)}, {"cxc_monto_original", 250.0},
                          {"cxc_balance", 250.0}, {"cxc_estado", "A"}});
    debe("C1", 1, 1, 100);  // live only

    FiltroAntiguedadCxc f{.corte = ayer, .hoy = kHoyCxc, .incluirCargos = true, .detallado = true};
    const QList<LeidaCxc> a = leerAntiguedad(c(), f);
    EXPECT_TRUE(AntiguedadHistorica(f));
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].fila.integer("cxc_codigo"), 9);
    EXPECT_EQ(a[0].columna, 2);

    auto* w = abrir<TFRepAntiguedadSaldos>("TFRepAntiguedadSaldos");
    w->hoy = kHoyCxc;
    w->editcxc_fecha_corte->setText(ayer.toString("dd/MM/yyyy"));
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Histórico"));
    EXPECT_TRUE(hoja.contains("250.00"));
    // A date no closing was saved for says so.
    f.corte = ayer.addDays(-1);
    EXPECT_EQ(prueba::rechazo([&] { leerAntiguedad(c(), f); }), TextoSinCierreCxc(f.corte));
    w->close();
}

TEST_P(ReportesCxc, ReceiptsReportJoinsDocumentsAndBatchesByState)
{
    const QDate hoy = QDate::currentDate();
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 1, .fecha = hoy, .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 1, .monto = 100, .cargo = 5}}});
    prueba::documentoCxc(c(), {.tdo = "ND", .cxc = 2, .fecha = hoy, .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 1, .monto = 40}}});
    for (const char* estado : {"P", "A"}) {
        const int n = estado[0] == 'P' ? 11 : 12;
        prueba::insertarFila(c(), "cobrador_recibo",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                              {"cre_codigo", n}, {"cre_fecha", hoy}, {"cob_codigo", "CO"},
                              {"cre_estado", estado}});
        prueba::insertarFila(c(), "cobrador_recibo_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                              {"cre_codigo", n}, {"crd_item", 1}, {"clt_codigo", "C2"},
                              {"tdo_codigo_referencia", "FT"}, {"cxc_codigo_referencia", 5},
                              {"crd_monto", n * 10.0}, {"crd_cargo_mora", 0.0},
                              {"crd_descuento", 0.0}});
    }
    struct Caso {
        EstadoTransaccionesCxc estado;
        bool soloIngresos;
        QStringList numeros;
    };
    const Caso casos[] = {{EstadoTransaccionesCxc::Todas, false, {"1", "11", "2"}},
                          {EstadoTransaccionesCxc::Todas, true, {"1", "11"}},
                          {EstadoTransaccionesCxc::Actualizadas, false, {"1", "2"}},
                          {EstadoTransaccionesCxc::Pendientes, false, {"11"}}};
    for (const Caso& k : casos) {
        FiltroTransaccionesCxc f;
        f.estado = k.estado;
        f.soloIngresos = k.soloIngresos;
        QStringList n;
        const report::Data d = LineasTransaccionesCxc(c(), f);
        for (int i = 0; i < d.rowCount(); ++i) n << d.value(i, "cxc_codigo").toString();
        n.sort();
        EXPECT_EQ(n, k.numeros) << static_cast<int>(k.estado) << k.soloIngresos;
    }

    auto* w = abrir<TFCxcRepTransacciones>("TFCxcRepTransacciones");
    w->editclt_codigo->setText("ZZ");
    w->editloc_codigo->clear();
    // Activation puts the defaults back.
    Q_EMIT w->activated();
    EXPECT_TRUE(w->editclt_codigo->text().isEmpty());
    EXPECT_EQ(w->editloc_codigo->text(), "01");
    w->setOpcion("rgTipoReporte", 1);
    w->btnImprimir->click();
    for (const char* s : {"Aplicado a Documento", "Total Cobrador", "Total Reporte de Recibos",
                          "250.00", "5.00"})
        EXPECT_TRUE(hoja.contains(s)) << s;
    w->close();
}

TEST_P(ReportesCxc, CommissionByGroupOrCollector)
{
    ejecutar("update cobradores set cob_comision = 10 where cob_codigo = 'CO'");
    prueba::insertarFila(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", "G2"},
                                                  {"cgr_descripcion", "DOS"}, {"cgr_comision", 2.0}});
    prueba::insertarFila(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", "G3"},
                                                  {"cgr_descripcion", "TRES"}, {"cgr_comision", 3.0}});
    prueba::clienteCompleto(c(), {.clt = "C3", .nombres = "SIN", .apellidos = "GRUPO"});
    ejecutar("update clientes set cgr_codigo = 'G2' where clt_codigo = 'C1'");
    ejecutar("update clientes set cgr_codigo = 'G3' where clt_codigo = 'C2'");
    const QDate hoy = QDate::currentDate();
    int n = 0;
    for (const char* clt : {"C1", "C2", "C3"}) {
        prueba::documentoCxc(c(), {.tdo = "RI", .cxc = ++n, .fecha = hoy, .clt = clt, .estado = "A",
                                   .lineas = {{.tdo = "FT", .cxc = 1, .monto = 1000}}});
        ejecutar("update transacciones_cxc set cob_codigo = 'CO' where tdo_codigo = 'RI'");
    }
    FiltroComisionCobradores f;
    f.porGrupo = true;
    f.localidades = "\n01\n\n";
    const auto comisiones = [&] {
        QList<double> l;
        const report::Data d =
            report::Data::fromSelect(ConsultaComisionCobradores(c(), f)->consulta());
        for (int i = 0; i < d.rowCount(); ++i)
            l << std::round(d.value(i, "comision_cobrador").toDouble() * 100) / 100;
        return l;
    };
    EXPECT_EQ(comisiones(), (QList<double>{20, 30, 0}));
    f.porGrupo = false;
    EXPECT_EQ(comisiones(), (QList<double>{100, 100, 100}));
    f.localidades = "02";
    EXPECT_TRUE(report::Data::fromSelect(ConsultaComisionCobradores(c(), f)->consulta()).isEmpty());

    auto* w = abrir<TFRepComisionCobradores>("TFRepComisionCobradores");
    EXPECT_EQ(w->mmoLocalidad->toPlainText(), "01");
    w->setOpcion("rgComision", 1);
    w->editstc_codigo->setText("AC");
    w->editstc_descripcion->setText("ACTIVO");
    w->editcgr_codigo->setText("G2");
    w->editcgr_descripcion->setText("DOS");
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Status: ACTIVO    Grupo: DOS"));
    EXPECT_TRUE(hoja.contains("%Comisión:"));
    EXPECT_TRUE(hoja.contains("2.00"));
    for (const char* s : {"TOTAL POR LOCALIDAD:", "TOTAL POR COBRADOR:", "TOTAL GENERAL:"})
        EXPECT_TRUE(hoja.contains(s)) << s;
    w->close();
}

TEST_P(ReportesCxc, MasterListsKeepRowsWithoutZoneOrOfficer)
{
    prueba::insertarFila(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                                     {"pro_descripcion", "SANTIAGO"}});
    prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                           {"sec_codigo", "S1"}, {"sec_descripcion", "CENTRO"}});
    ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S1' where clt_codigo = 'C1'");
    ejecutar("update clientes set pro_codigo = null, sec_codigo = null where clt_codigo = 'C2'");
    auto* w = abrir<TFCxcRepClientes>("TFCxcRepClientes");
    w->btnImprimir->click();
    for (const char* s : {"PROVINCIA:", "SANTIAGO", "CENTRO", "Cantidad Total de Clientes:",
                          "Cliente(s) en el Sector:", "LUIS"})
        EXPECT_TRUE(hoja.contains(s)) << s;
    w->setOpcion("rgAgrupado", 0);
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Cantidad Clientes:"));
    EXPECT_TRUE(hoja.contains("2"));
    w->close();

    auto* cob = abrir<TFCxcRepCobradores>("TFCxcRepCobradores");
    cob->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Total Cobradores:"));
    cob->close();
    auto* pro = abrir<TFCxcRepProvinciasSectores>("TFCxcRepProvinciasSectores");
    pro->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Reporte de Provincas/Pueblos ( Zonas)"));
    EXPECT_TRUE(hoja.contains("CENTRO"));
    pro->edidpro_codigo->setText("X");
    hoja.clear();
    pro->btnImprimir->click();
    EXPECT_EQ((*mensajes)->last(), kSinRegistrosCxc);
    pro->close();
}

// What the customer and collector lists print, pinned from the reports as they read before they
// named their columns: each grouping and order, a customer without zone and a collector without
// officer among them.
TEST_P(ReportesCxc, CustomerAndCollectorListsPrintAsPinned)
{
    prueba::insertarFila(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                                     {"pro_descripcion", "SANTIAGO"}});
    prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "P1"},
                                           {"sec_codigo", "S1"}, {"sec_descripcion", "CENTRO"}});
    ejecutar("update clientes set pro_codigo = 'P1', sec_codigo = 'S1', clt_cedula = '001-0000001-1',"
             " clt_direccion = 'CALLE 1', clt_telefono = '809-555-0101', clt_contacto = 'ANA'"
             " where clt_codigo = 'C1'");
    ejecutar("update clientes set pro_codigo = null, sec_codigo = null where clt_codigo = 'C2'");
    prueba::insertarFila(c(), "oficial_cobro", {{"cia_codigo", "01"}, {"ofc_codigo", "OF"},
                                                {"ofc_nombre", "OFICIAL UNO"}});
    prueba::insertarFila(c(), "cobradores", {{"cia_codigo", "01"}, {"cob_codigo", "CZ"},
                                             {"cob_nombre", "ALBA"}, {"cob_cedula", "002-1"},
                                             {"cob_telefono", "809-1"}, {"cob_comision", "2.5"},
                                             {"ofc_codigo", "OF"}});
    std::string huella;
    QString texto;
    const auto fijar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };

    // A blank zone or officer sorts first on SQLite and last on PostgreSQL, so those lists are
    // pinned per engine.
    const bool pg = GetParam() == db::Engine::Postgres;
    auto* w = abrir<TFCxcRepClientes>("TFCxcRepClientes");
    w->presentar = fijar;
    struct Clientes {
        int agrupado, orden;
        const char *sqlite, *postgres;
    };
    const Clientes clientes[] = {{0, 0, "2729de818249d64b", "2729de818249d64b"},
                                 {0, 2, "113398035349d349", "113398035349d349"},
                                 {1, 0, "e68bd79318aa6b1b", "cc27b7392da555a7"},
                                 {1, 1, "e68bd79318aa6b1b", "cc27b7392da555a7"}};
    for (const Clientes& k : clientes) {
        w->setOpcion("rgAgrupado", k.agrupado);
        w->setOpcion("rgOrden", k.orden);
        huella.clear();
        w->btnImprimir->click();
        EXPECT_EQ(huella, pg ? k.postgres : k.sqlite) << k.agrupado << k.orden << ": "
                                                      << texto.toStdString();
    }
    w->close();

    auto* b = abrir<TFCxcRepCobradores>("TFCxcRepCobradores");
    b->presentar = fijar;
    for (const int orden : {0, 1}) {
        b->setOpcion("rgOrden", orden);
        huella.clear();
        b->btnImprimir->click();
        EXPECT_EQ(huella, pg ? "39b2a6efccd3b45b" : "c59b51fc750e64a9") << orden << ": "
                                                                        << texto.toStdString();
    }
    b->close();
}

TEST_P(ReportesCxc, TransactionsReviewMatchesTypesLiterally)
{
    prueba::tipoDocumento(c(), {.tdo = "RIX", .tipo = "RI", .debitoCredito = "C"});
    prueba::tipoDocumento(c(), {.tdo = "R%", .tipo = "RI", .debitoCredito = "C"});
    const QDate hoy = QDate::currentDate();
    int n = 0;
    for (const char* tdo : {"RI", "RIX", "R%"})
        prueba::documentoCxc(c(), {.tdo = tdo, .cxc = ++n, .fecha = hoy, .estado = "A",
                                   .lineas = {{.tdo = "FT", .cxc = 1, .monto = 10}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 9, .fecha = hoy, .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 1, .monto = 10}}, .loc = "02"});
    struct Caso {
        QString tipo;
        bool incremental;
        QString memo;
        int filas;
    };
    const Caso casos[] = {{"RI", true, "01", 2},  {"RI", false, "01", 1}, {"R%", true, "01", 1},
                          {"", false, "\n02", 1}, {"", false, "", 4}};
    for (const Caso& k : casos) {
        FiltroRevisionTransacciones f;
        f.doc.tdo_codigo = k.tipo;
        f.incremental = k.incremental;
        f.localidades = k.memo;
        EXPECT_EQ(report::Data::fromSelect(ConsultaRevisionTransacciones(c(), f)->consulta()).rowCount(), k.filas) << k.tipo.toStdString()
                                                                        << k.memo.toStdString();
    }
    auto* w = abrir<TFCxcproRevisarTransacciones>("TFCxcproRevisarTransacciones");
    w->setOpcion("rgEstado", 2);
    w->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Reporte de Transacciones Actualizadas"));
    EXPECT_TRUE(hoja.contains("TOTAL POR LOCALIDAD:"));
    EXPECT_TRUE(hoja.contains("30.00"));
    w->close();
}

// What the transactions review and the balance by invoice print, pinned from the reports as
// they read before they named their columns: every grouping, with the NCF, summed by location,
// and by instalment at each format.
TEST_P(ReportesCxc, TransactionsReviewAndBalanceByInvoicePrintAsPinned)
{
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 1, .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 1, .monto = 10.10}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 2, .clt = "C2", .estado = "P",
                               .lineas = {{.tdo = "FT", .cxc = 2, .monto = 333.33, .cargo = 1.5}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 3, .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 3, .monto = 58.73}}, .loc = "02"});
    ejecutar("update transacciones_cxc set cxc_concepto = 'ABONO'"
             " where tdo_codigo = 'RI' and cxc_codigo = 2");
    std::string huella;
    QString texto;
    const auto fijar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };

    auto* w = abrir<TFCxcproRevisarTransacciones>("TFCxcproRevisarTransacciones");
    w->presentar = fijar;
    w->editcxc_fechad->setDate(QDate(2026, 6, 1));
    w->editcxc_fechah->setDate(QDate(2026, 6, 30));
    w->mmoLocalidad->setPlainText("01\n02");
    struct Revision {
        int agrupado;
        bool ncf, resumido;
        const char* esperada;
    };
    const Revision revisiones[] = {{0, false, false, "31c6c5228632a8fa"},
                                   {0, true, true, "a46c7f0409a43072"},
                                   {1, true, false, "6a3b802db959070f"},
                                   {2, true, false, "e97ae6b18f378e74"},
                                   {3, false, false, "81adc1a5bb26a51d"}};
    for (const Revision& k : revisiones) {
        w->setOpcion("rgAgrupado", k.agrupado);
        w->cbIncluirNCF->setChecked(k.ncf);
        w->cbResumidoLocalidad->setChecked(k.resumido);
        huella.clear();
        w->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.agrupado << k.ncf << k.resumido << ": "
                                      << texto.toStdString();
    }
    w->close();

    debe("C1", 1, 10, 100.10);
    debe("C2", 2, 70, 333.33);
    debe("C2", 4, 5, 58.73);
    auto* b = abrir<TFRepcxcbalanceFactura>("TFRepcxcbalanceFactura");
    b->presentar = fijar;
    b->editloc_codigo->clear();
    b->editdfecha->setDate(QDate(2026, 1, 1));
    b->editcxc_fecha_corte->setDate(QDate(2026, 12, 31));
    struct Balance {
        int filtrado, formato;
        const char* esperada;
    };
    const Balance balances[] = {{0, 0, "af3db512d8cadb89"},
                                  {1, 0, "2fea2ec8acaf182f"},
                                  {1, 1, "a56fcfdff79449af"},
                                  {1, 2, "6c9763d9b44a9493"}};
    for (const Balance& k : balances) {
        b->setOpcion("rgFiltrado", k.filtrado);
        b->setOpcion("rgFormato", k.formato);
        huella.clear();
        b->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.filtrado << k.formato << ": " << texto.toStdString();
    }
    b->close();
}

TEST_P(ReportesCxc, BalanceInvoiceReviewAndAmountsOwed)
{
    debe("C1", 1, 10, 100);
    debe("C2", 2, 70, 50);
    debe("C2", 3, 70, 0.02);
    auto* b = abrir<TFRepcxcbalanceFactura>("TFRepcxcbalanceFactura");
    b->editloc_codigo->clear();
    b->editcxc_fecha_corte->clear();
    b->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("TOTAL POR COBRAR:"));
    EXPECT_TRUE(hoja.contains("150.00"));
    EXPECT_TRUE(hoja.contains("Totales del pueblo"));
    b->setOpcion("rgFormato", 0);
    b->btnImprimir->click();
    EXPECT_FALSE(hoja.contains("Totales del sector"));
    EXPECT_TRUE(hoja.contains("Totales del cobrador:"));
    b->close();

    // Rejected invoices are reviewed too.
    prueba::insertarFila(c(), "facturas_cxc", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                               {"tdo_codigo", "FT"}, {"fcc_codigo", 4},
                                               {"fcc_fecha", QDate::currentDate()},
                                               {"clt_codigo", "C1"}, {"fcc_estado", "R"}});
    prueba::insertarFila(c(), "facturas_cxc_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                          {"fcc_codigo", 4}, {"fcd_cuota_numero", 1}, {"fcd_cuota_numero_s", "1/1"},
                          {"fcd_fecha_vence", QDate::currentDate()}, {"fcd_monto_cuota", 77.0}});
    auto* r = abrir<TFcxcproRevisionFacturas>("TFcxcproRevisionFacturas");
    r->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("77.00"));
    r->close();

    // A credit advance half applied and one fully applied.
    prueba::tipoDocumento(c(), {.tdo = "AN", .tipo = "FT", .debitoCredito = "C"});
    prueba::cuota(c(), {.tdo = "AN", .cxc = 5, .balance = 60, .clt = "C1"});
    prueba::cuota(c(), {.tdo = "AN", .cxc = 6, .balance = 0, .clt = "C1"});
    ejecutar("update transacciones_cxc set cxc_monto_original = 120, cxc_fecha = :f,"
             " mon_tasa = 1 where tdo_codigo = 'AN'", {{"f", QDate::currentDate()}});
    FiltroPorPagarClientes f;
    const auto ninguna = [](const db::Cursor&) {};
    EXPECT_EQ(LineasPorPagarClientes(c(), f, ninguna), 2);
    f.balanceMayorCero = true;
    EXPECT_EQ(LineasPorPagarClientes(c(), f, ninguna), 1);
    auto* p = abrir<TFRepCuentasporPagarClientes>("TFRepCuentasporPagarClientes");
    p->btnImprimir->click();
    EXPECT_TRUE(hoja.contains("Reporte de Documentos por Pagar a Clientes"));
    EXPECT_TRUE(hoja.contains("240.00"));
    p->close();
}


// What the receipts report (documents and collectors' batches merged) and the commission by
// collector print, pinned from the reports as they read their rows today: summed and in detail,
// every state; commission by collector and by group.
TEST_P(ReportesCxc, ReceiptsAndCommissionByCollectorPrintAsPinned)
{
    const QDate dia(2026, 6, 10);
    ejecutar("update cobradores set cob_comision = 3.5 where cob_codigo = 'CO'");
    prueba::insertarFila(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", "G2"},
                                                  {"cgr_descripcion", "DOS"}, {"cgr_comision", 2.25}});
    ejecutar("update clientes set cgr_codigo = 'G2' where clt_codigo = 'C1'");
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 1, .fecha = dia, .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 1, .monto = 10.10, .cargo = 1.5},
                                          {.tdo = "FT", .cxc = 2, .monto = 333.33}}});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 2, .fecha = dia, .clt = "C2", .estado = "P",
                               .lineas = {{.tdo = "FT", .cxc = 3, .monto = 58.73}}});
    prueba::documentoCxc(c(), {.tdo = "ND", .cxc = 3, .fecha = dia.addDays(1), .estado = "A",
                               .lineas = {{.tdo = "FT", .cxc = 1, .monto = 1000.01}}});
    ejecutar("update transacciones_cxc set cob_codigo = 'CO' where tdo_codigo = 'RI'");
    for (const char* estado : {"P", "R"}) {
        const int n = estado[0] == 'P' ? 11 : 12;
        prueba::insertarFila(c(), "cobrador_recibo",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                              {"cre_codigo", n}, {"cre_fecha", dia}, {"cob_codigo", "CO"},
                              {"cre_estado", estado}});
        for (int item = 1; item <= 2; ++item)
            prueba::insertarFila(c(), "cobrador_recibo_detalle",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                                  {"cre_codigo", n}, {"crd_item", item}, {"clt_codigo", "C2"},
                                  {"tdo_codigo_referencia", "FT"}, {"cxc_codigo_referencia", 5},
                                  {"crd_monto", item * 58.73 + n}, {"crd_cargo_mora", 0.33},
                                  {"crd_descuento", 0.1}});
    }
    std::string huella;
    QString texto;
    const auto fijar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };

    auto* w = abrir<TFCxcRepTransacciones>("TFCxcRepTransacciones");
    w->presentar = fijar;
    w->editcxc_fechad->setDate(QDate(2026, 6, 1));
    w->editcxc_fechah->setDate(QDate(2026, 6, 30));
    struct Recibos {
        int tipo, estado;
        bool ingresos;
        const char* esperada;
    };
    const Recibos recibos[] = {{0, 0, false, "ec0e481a196a41d1"},
                               {1, 0, false, "b44fdc709c40aab5"},
                               {1, 0, true, "423091fdbaefb1bf"},
                               {1, 2, false, "e8c57e87decf6116"}};
    for (const Recibos& k : recibos) {
        w->setOpcion("rgTipoReporte", k.tipo);
        w->setOpcion("rgEstado", k.estado);
        w->cbSoloIngresos->setChecked(k.ingresos);
        huella.clear();
        w->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.tipo << k.estado << k.ingresos << ": "
                                      << texto.toStdString();
    }
    w->close();

    auto* m = abrir<TFRepComisionCobradores>("TFRepComisionCobradores");
    m->presentar = fijar;
    m->editcxc_fechad->setDate(QDate(2026, 6, 1));
    m->editcxc_fechah->setDate(QDate(2026, 6, 30));
    struct Comision {
        int formato, porGrupo;
        const char* esperada;
    };
    const Comision comisiones[] = {{1, 0, "116a9a14e99b76f0"}, {0, 0, "5a892a63030c371c"}, {1, 1, "ce922fb406d0d03e"}};
    for (const Comision& k : comisiones) {
        m->setOpcion("rgFormato", k.formato);
        m->setOpcion("rgComision", k.porGrupo);
        huella.clear();
        m->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.formato << k.porGrupo << ": " << texto.toStdString();
    }
    m->close();

    // The invoice review: a line per instalment, by type and document.
    struct Factura {
        const char* tdo;
        int fcc;
        const char* clt;
        QList<double> cuotas;
    };
    const Factura facturas[] = {{"FT", 7, "C1", {333.33, 333.33, 333.34}},
                                {"FT", 8, "C2", {58.73}},
                                {"ND", 9, "C1", {10.10, 1000.01}}};
    for (const Factura& f : facturas) {
        prueba::insertarFila(c(), "facturas_cxc", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                                   {"tdo_codigo", f.tdo}, {"fcc_codigo", f.fcc},
                                                   {"fcc_fecha", dia}, {"clt_codigo", f.clt},
                                                   {"fcc_estado", "P"}});
        for (int n = 0; n < f.cuotas.size(); ++n)
            prueba::insertarFila(c(), "facturas_cxc_detalle",
                                 {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", f.tdo},
                                  {"fcc_codigo", f.fcc}, {"fcd_cuota_numero", n + 1},
                                  {"fcd_cuota_numero_s", QString("%1/%2").arg(n + 1).arg(f.cuotas.size())},
                                  {"fcd_fecha_vence", dia.addMonths(n + 1)},
                                  {"fcd_monto_cuota", f.cuotas[n]}, {"fcd_estado", "P"}});
    }
    auto* v = abrir<TFcxcproRevisionFacturas>("TFcxcproRevisionFacturas");
    v->presentar = fijar;
    v->editcxc_fechad->setDate(QDate(2026, 6, 1));
    v->editcxc_fechah->setDate(QDate(2026, 6, 30));
    huella.clear();
    v->btnImprimir->click();
    EXPECT_EQ(huella, "bbd0abd2cecf87e0") << texto.toStdString();
    v->close();
}
// What the amounts owed to customers print, pinned from the report as it read its documents
// before it named their columns: two advances of two customers, one in dollars, applied to
// invoices and by receivable lines; summed and in detail, in the documents' rate and in dollars.
TEST_P(ReportesCxc, AmountsOwedToCustomersPrintAsPinned)
{
    const QDate dia(2026, 6, 10);
    prueba::tipoDocumento(c(), {.tdo = "AN", .tipo = "FT", .debitoCredito = "C"});
    prueba::cuota(c(), {.tdo = "AN", .cxc = 5, .balance = 60.55, .clt = "C1"});
    prueba::cuota(c(), {.tdo = "AN", .cxc = 6, .balance = 0, .clt = "C2"});
    prueba::cuota(c(), {.tdo = "AN", .cxc = 7, .balance = 10, .clt = "C2"});
    ejecutar("update transacciones_cxc set cxc_monto_original = 120.35, cxc_fecha = :f,"
             " mon_codigo = 'RD', mon_tasa = 1 where tdo_codigo = 'AN'", {{"f", dia}});
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.5"
             " where tdo_codigo = 'AN' and cxc_codigo = 7");
    for (const auto& [numero, ref, monto] :
         {std::tuple{5, 41, 33.3}, std::tuple{5, 42, 26.5}, std::tuple{6, 43, 120.35}})
        prueba::insertarFila(c(), "anticipo_aplicado",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "AN"},
                              {"cxc_codigo", numero}, {"tdo_codigo_referencia", "FT"},
                              {"cxc_codigo_referencia", ref}, {"ana_estado", "A"},
                              {"ana_fecha", dia.addDays(ref - 40)},
                              {"clt_codigo", numero == 5 ? "C1" : "C2"}, {"ana_monto", monto}});
    prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 9, .fecha = dia.addDays(3), .clt = "C2",
                               .estado = "A", .lineas = {{.tdo = "AN", .cxc = 7, .monto = 4.25}}});
    prueba::simboloMoneda(c(), "US", "US$");  // "Valores en US$"
    std::string huella;
    QString texto;
    auto* p = abrir<TFRepCuentasporPagarClientes>("TFRepCuentasporPagarClientes");
    p->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p->editcxc_fechad->setDate(QDate(2026, 6, 1));
    p->editcxc_fechah->setDate(QDate(2026, 6, 30));
    struct Caso {
        int formato;
        const char* moneda;
        bool balance;
        const char* esperada;
    };
    const Caso casos[] = {{1, "", false, "7418dd646fe5e7fd"}, {0, "", false, "ec59bed15e3b8981"},
                          {1, "US", false, "949eca4d72abcd95"}, {1, "", true, "68d84657846be10c"}};
    for (const Caso& k : casos) {
        p->setOpcion("rgFormato", k.formato);
        p->editmon_codigo->setText(k.moneda);
        p->cbBalance->setChecked(k.balance);
        huella.clear();
        p->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.formato << k.moneda << k.balance << ": "
                                      << texto.toStdString();
    }
    p->close();
}

// What the province and sector list prints, pinned from the report as it read its rows into a
// list: two provinces, by code and by description, and a range of one.
TEST_P(ReportesCxc, ProvinceSectorListPrintsAsPinned)
{
    for (const auto& [pro, nombre] : {std::pair{"P1", "SANTIAGO"}, std::pair{"P2", "AZUA"}})
        prueba::insertarFila(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", pro},
                                                         {"pro_descripcion", nombre}});
    for (const auto& [pro, sec, nombre] :
         {std::tuple{"P1", "S1", "GURABO"}, std::tuple{"P1", "S2", "CIENFUEGOS"},
          std::tuple{"P2", "S1", "CENTRO"}})
        prueba::insertarFila(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", pro},
                                               {"sec_codigo", sec}, {"sec_descripcion", nombre}});
    std::string huella;
    QString texto;
    auto* w = abrir<TFCxcRepProvinciasSectores>("TFCxcRepProvinciasSectores");
    w->presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    struct Caso {
        int orden;
        const char* hasta;
        const char* esperada;
    };
    const Caso casos[] = {{0, "", "c6ee9cf5ef6041cb"}, {1, "", "f069e393787a91ce"},
                          {1, "P1", "e776723c69b270f7"}};
    for (const Caso& k : casos) {
        w->setOpcion("rgOrden", k.orden);
        w->edihpro_codigo->setText(k.hasta);
        huella.clear();
        w->btnImprimir->click();
        EXPECT_EQ(huella, k.esperada) << k.orden << k.hasta << ": " << texto.toStdString();
    }
    w->close();
}
}  // namespace
