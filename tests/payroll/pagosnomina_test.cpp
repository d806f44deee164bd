#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <mutex>
#include <thread>

#include "core/globals.h"
#include "payroll/chequesnomina.h"
#include "payroll/mayor_nomina.h"
#include "payroll/uprogenerarcheque.h"
#include "payroll/netonomina.h"
#include "platform/db/query.h"
#include "platform/ui/stringgrid.h"
#include "support/nomina_prueba.h"
#include "support/pantalla.h"
#include "support/rechazo.h"

namespace {

// The first fortnight of January 2025 posted at location "01": E1 paid by the hour (salary line
// 8,000.00 with 2,000.00 of overtime also noted in its hours column, the overtime line HEX of
// 2,000.00), E2 on salary paid by cheque, E3 with no payment form; ISR 100.00 each.
class PagosNominaPrueba : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        prueba::mayorNomina(c());
        prueba::tipoTransaccion(c(), {.ttr = "HEX", .descripcion = "HORAS EXTRAS", .cat = "6103"});
        prueba::empleado(c(), {.emp = "E2", .nombres = "ANA", .apellidos = "DIAZ",
                               .cedula = "001-0000002-1", .pagoCheque = "S"});
        prueba::empleado(c(), {.emp = "E3", .nombres = "LUIS", .apellidos = "MOTA",
                               .cedula = "001-0000003-1", .pagoCheque = QVariant()});
        linea("E1", "SUE", 8000, 8000, 2000);
        linea("E1", "HEX", 2000);
        linea("E2", "SUE", 15000);
        linea("E3", "SUE", 12000);
        for (const char* emp : {"E1", "E2", "E3"}) linea(emp, "ISR", 100);
        ejecutar("update tipos_nominas_periodos set tno_estado = 'A' where tno_periodo = 1");
    }
    void linea(const QString& emp, const QString& ttr, double monto, double normales = 0,
               double extras = 0, const QString& tipo = "N")
    {
        for (const char* tabla : {"nominas", "nomina_historico"})
            prueba::insertarFila(
                c(), tabla,
                {{"cia_codigo", "01"}, {"tno_codigo", "QUIN"}, {"nom_ano", 2025},
                 {"nom_periodo", 1}, {"nom_mes", 1}, {"emp_codigo", emp}, {"ttr_codigo", ttr},
                 {"nom_tipo", tipo}, {"nom_fecha_inicio", QDate(2025, 1, 1)},
                 {"nom_fecha_fin", QDate(2025, 1, 15)}, {"loc_codigo", "01"},
                 {"are_codigo", "A1"}, {"dep_codigo", "D1"}, {"nom_monto", monto},
                 {"nom_monto_htr_normales", normales}, {"nom_monto_htr_extras", extras},
                 {"nom_estado", "A"}});
    }
    // Net per employee through the SQL rule, for the payment form given.
    QMap<QString, double> netos(bool porCheque)
    {
        db::Query q(c());
        q.sql("select n.emp_codigo, " + ExpresionNetoNomina() + " as neto")
            .sql("  from nomina_historico n")
            .sql("  join tipos_transacciones t")
            .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
            .sql("  join empleados emp")
            .sql("    on emp.cia_codigo = n.cia_codigo and emp.emp_codigo = n.emp_codigo")
            .sql(" where n.cia_codigo = '01' and " + CondicionPagoChequeNomina(porCheque))
            .sql(" group by n.emp_codigo order by n.emp_codigo")
            .open();
        QMap<QString, double> r;
        for (const db::Row& f : q.rows()) r[f.str("emp_codigo").trimmed()] = f.dbl("neto");
        return r;
    }
};
QUIMBO_EN_MOTORES(PagosNominaPrueba);

TEST_P(PagosNominaPrueba, TheNetCountsSalaryAmountOnceAndOvertimeOnItsOwnLine)
{
    // Row by row and in SQL: 8,000 + 2,000 - 100, never the hours columns.
    db::Query q(c());
    q.sql("select n.nom_monto, t.ttr_origen from nomina_historico n")
        .sql("  join tipos_transacciones t")
        .sql("    on t.cia_codigo = n.cia_codigo and t.ttr_codigo = n.ttr_codigo")
        .sql(" where n.emp_codigo = 'E1'")
        .open();
    double neto = 0;
    for (const db::Row& f : q.rows()) neto += NetoLineaNomina(f.str("ttr_origen"), f.dbl("nom_monto"));
    EXPECT_DOUBLE_EQ(neto, 9900);
    EXPECT_DOUBLE_EQ(netos(false).value("E1"), 9900);
}

TEST_P(PagosNominaPrueba, ABlankPaymentFormIsPaidByTransfer)
{
    EXPECT_EQ(netos(false).keys(), QStringList({"E1", "E3"}));
    EXPECT_EQ(netos(true).keys(), QStringList({"E2"}));
    EXPECT_DOUBLE_EQ(netos(true).value("E2"), 14900);
    EXPECT_DOUBLE_EQ(NetoLineaNomina("D", 100), -100);
    EXPECT_DOUBLE_EQ(NetoLineaNomina("I ", 100), 100);
}

// The cheque requests of the fortnight: E1 (hourly) and E2 paid by cheque, E4 by cheque too,
// E5 by cheque with a net below zero; the bank account "BP"/"100" on the payroll type's account
// 2101 and the request counter at 7.
class ChequesNominaPrueba : public PagosNominaPrueba {
  protected:
    void SetUp() override
    {
        PagosNominaPrueba::SetUp();
        ejecutar("update empleados set emp_pago_cheque = 'S' where emp_codigo = 'E1'");
        prueba::empleado(c(), {.emp = "E4", .nombres = "ROSA", .apellidos = "PEÑA",
                               .cedula = "001-0000004-1", .pagoCheque = "S"});
        prueba::empleado(c(), {.emp = "E5", .nombres = "PEDRO", .apellidos = "SOTO",
                               .cedula = "001-0000005-1", .pagoCheque = "S"});
        linea("E4", "SUE", 5000);
        linea("E5", "SUE", 100);
        linea("E5", "PRE", 500);
        linea("E2", "SUE", 7000, 0, 0, "R");
        prueba::insertarFila(c(), "bancos",
                             {{"cia_codigo", "01"}, {"ban_codigo", "BP"},
                              {"ban_descripcion", "BANCO POPULAR"}, {"ban_estado", "A"}});
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"}, {"ban_codigo", "BP"}, {"cta_numero", "100"},
                              {"cta_descripcion", "NOMINA"}, {"cat_codigo", "2101"}});
        prueba::insertarFila(c(), "secuencias", {{"cia_codigo", "01"}, {"sec_codigo", "SCK"},
                                                 {"sec_ultimo", 7}, {"sec_estado", "A"}});
    }
    PeriodoChequesNomina periodo(const QString& tipo = "N")
    {
        return PrepararChequesNomina(c(), "QUIN", 2025, 1, "01", tipo);
    }
    static QStringList textos(const QList<LineaChequeNomina>& ls)
    {
        QStringList out;
        for (const LineaChequeNomina& l : ls)
            out << l.cat_codigo + " " + l.descripcion + " " + QString::number(l.debito, 'f', 2) +
                       " " + QString::number(l.credito, 'f', 2);
        return out;
    }
    int marcadas(const QString& tabla, const QString& donde)
    {
        return contar(tabla, "nom_entrada_generada = 'S' and (" + donde + ")");
    }
};
QUIMBO_EN_MOTORES(ChequesNominaPrueba);

TEST_P(ChequesNominaPrueba, PerEmployeeRequestsAreNumberedAndBalancedAndMarkTheirLines)
{
    const PeriodoChequesNomina p = periodo();
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
    ASSERT_EQ(v.empleados.size(), 3);
    EXPECT_EQ(v.empleados[0].emp_codigo, "E1");
    EXPECT_DOUBLE_EQ(v.empleados[0].neto, 9900);  // the hourly employee: as in the other payments
    EXPECT_EQ(v.empleados[1].nombre, "ANA DIAZ");
    EXPECT_EQ(v.sinCheque, QStringList({"E5"}));
    EXPECT_EQ(textos(v.empleados[0].lineas),
              QStringList({"2101 NOMINA POR PAGAR (ISR) 0.00 100.00", "6103 BONOS (HEX) 2000.00 0.00",
                           "6101 SUELDOS (SUE) 8000.00 0.00",
                           "2101 NOMINA POR PAGAR 0.00 9900.00"}))
        << textos(v.empleados[0].lineas).join("\n").toStdString();

    EXPECT_EQ(GenerarChequesNomina(c(), p, v, true), QList<qint64>({8, 9, 10}));
    db::Query q(c());
    q.sql("select bat_numero, loc_codigo, bat_fecha, bat_beneficiario, bat_monto, bat_concepto,")
        .sql("       bat_afecta_nomina, bat_ind_transito_pagada, bat_estado, ban_codigo, cta_numero")
        .sql("  from solicitud_cheques order by bat_numero")
        .open();
    const QList<db::Row> rs = q.rows();
    ASSERT_EQ(rs.size(), 3);
    EXPECT_EQ(rs[0].str("bat_beneficiario").trimmed(), "JUAN PEREZ");
    EXPECT_DOUBLE_EQ(rs[0].dbl("bat_monto"), 9900);
    EXPECT_DOUBLE_EQ(rs[1].dbl("bat_monto"), 14900);
    EXPECT_EQ(rs[2].str("bat_beneficiario").trimmed(), "ROSA PEÑA");
    EXPECT_EQ(rs[0].date("bat_fecha"), QDate(2025, 1, 15));
    EXPECT_EQ(rs[0].str("bat_concepto").trimmed(),
              "Pago Nomina Desde el : 01/01/2025 Hasta el : 15/01/2025");
    EXPECT_EQ(rs[0].str("bat_afecta_nomina").trimmed(), "N");
    EXPECT_EQ(rs[0].str("bat_ind_transito_pagada").trimmed(), "T");
    EXPECT_EQ(rs[0].str("ban_codigo").trimmed() + rs[0].str("cta_numero").trimmed(), "BP100");
    for (qint64 n : {8, 9, 10}) {
        db::Query d(c());
        d.sql("select sum(bdc_debito) as d, sum(bdc_credito) as k from solicitud_cheques_det_contable")
            .sql(" where bat_numero = :n")
            .bind("n", n)
            .open();
        EXPECT_NEAR(d.dbl("d"), d.dbl("k"), 0.005) << n;
        EXPECT_GT(d.dbl("d"), 0) << n;
    }
    // E1, E2, E4 normal lines taken in both tables; E5, E3 and the Christmas line left free.
    for (const char* tabla : {"nominas", "nomina_historico"}) {
        EXPECT_EQ(marcadas(tabla, "emp_codigo in ('E1', 'E2', 'E4')"), 6) << tabla;
        EXPECT_EQ(marcadas(tabla, "emp_codigo in ('E3', 'E5') or nom_tipo = 'R'"), 0) << tabla;
    }
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'chequeempleadonomina'"), 1);
    EXPECT_EQ(prueba::rechazo([&] { BuscarChequesNomina(c(), p, true); }), kChqNomSinRegistros);
}

TEST_P(ChequesNominaPrueba, OnePayrollRequestGroupsByDepartmentAndPaysTheSameNets)
{
    ejecutar("update tipos_transacciones_cuentas set cat_codigo = '6102' where ttr_codigo = 'SUE'");
    const PeriodoChequesNomina p = periodo();
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, false);
    EXPECT_EQ(textos(v.lineas),
              QStringList({"2101 NOMINA POR PAGAR (ISR) 0.00 200.00", "6103 BONOS (HEX) 2000.00 0.00",
                           "6102 SUELDOS VENTAS (SUE) 28000.00 0.00",
                           "2101 NOMINA POR PAGAR 0.00 29800.00"}))
        << textos(v.lineas).join("\n").toStdString();
    EXPECT_EQ(GenerarChequesNomina(c(), p, v, false), QList<qint64>({8}));
    db::Query q(c());
    q.sql("select bat_beneficiario, bat_monto from solicitud_cheques").open();
    EXPECT_EQ(q.str("bat_beneficiario").trimmed(), kChqNomBeneficiario);
    EXPECT_DOUBLE_EQ(q.dbl("bat_monto"), 29800);
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "bat_numero = 8"), 4);
    EXPECT_EQ(marcadas("nomina_historico", "emp_codigo = 'E5'"), 0);
}

TEST_P(ChequesNominaPrueba, RefusalsWriteNothing)
{
    EXPECT_EQ(prueba::rechazo([&] { PrepararChequesNomina(c(), "", 2025, 1, "01", "N"); }),
              kChqNomFaltaTipo);
    EXPECT_EQ(prueba::rechazo([&] { PrepararChequesNomina(c(), "QUIN", 2025, 0, "01", "N"); }),
              kChqNomFaltaPeriodo);
    EXPECT_EQ(prueba::rechazo([&] { PrepararChequesNomina(c(), "QUIN", 2025, 2, "01", "N"); }),
              kChqNomNoActualizado);
    const PeriodoChequesNomina p = periodo();
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
    ejecutar("update bancos_cuentas set cat_codigo = '1102'");
    EXPECT_EQ(prueba::rechazo([&] { GenerarChequesNomina(c(), p, v, true); }),
              kChqNomSinCuentaBanco);
    EXPECT_EQ(contar("solicitud_cheques"), 0);
    EXPECT_EQ(marcadas("nomina_historico", "1 = 1"), 0);
}

TEST_P(ChequesNominaPrueba, AChristmasPayrollReadsAndMarksOnlyItsKind)
{
    const PeriodoChequesNomina p = periodo("R");
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
    ASSERT_EQ(v.empleados.size(), 1);
    EXPECT_DOUBLE_EQ(v.empleados[0].neto, 7000);
    GenerarChequesNomina(c(), p, v, true);
    EXPECT_EQ(marcadas("nomina_historico", "nom_tipo = 'R'"), 1);
    EXPECT_EQ(marcadas("nomina_historico", "nom_tipo = 'N'"), 0);
}

// Two workstations paying the same period make one set of requests.
TEST_P(ChequesNominaPrueba, TwoConnectionsMakeOneSet)
{
    const PeriodoChequesNomina p = periodo();
    const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
    const db::ConnectionParams params = c().params();
    std::mutex m;
    int hechas = 0;
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i) {
        hilos.emplace_back([&, i] {
            try {
                db::Connection cx(QString("cheques_nomina_%1").arg(i));
                cx.open(params);
                GenerarChequesNomina(cx, p, v, true);
                std::lock_guard<std::mutex> l(m);
                ++hechas;
            } catch (...) {
            }
        });
    }
    for (auto& h : hilos) h.join();
    EXPECT_EQ(hechas, 1);
    EXPECT_EQ(contar("solicitud_cheques"), 3);
}

TEST_P(ChequesNominaPrueba, TheEmployeeScreenListsPreviewsAndWrites)
{
    (*mensajes)->setFallback(true);
    auto& p = abrir<TFproGenerarChequeEmpleados>();
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), kChqNomFaltaTipo);
    p.edittno_codigo->setText("QUIN");
    p.edittno_codigoExit();
    p.editnom_ano->setText("2025");
    p.editnom_periodo->setText("2");
    p.editnom_periodoExit();
    EXPECT_EQ((*mensajes)->last(), kChqNomNoActualizado);
    p.editnom_periodo->setText("1");
    p.editnom_periodoExit();
    EXPECT_EQ(p.editnom_fecha_fin->text(), "15/01/2025");
    p.editloc_codigo->setText("01");
    p.btnBuscar->click();
    ASSERT_EQ(p.sgEmpleados->rowCount(), 3);
    EXPECT_EQ(p.sgEmpleados->cells(2, 1), "14,900.00");
    p.sgEmpleados->setCurrent(0, 1);
    p.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(p.editemp_nombre->text(), "ANA DIAZ");
    EXPECT_EQ(p.lblCredito->text(), "15,000.00");
    p.PageControl1->setCurrentIndex(0);
    p.btnGenerar->click();
    EXPECT_EQ(contar("solicitud_cheques"), 3);
    EXPECT_TRUE((*mensajes)->texts().contains(kChqNomConcluido));
    EXPECT_EQ((*mensajes)->last(), kChqNomSinCheque + "E5");
    EXPECT_FALSE(p.btnGenerar->isEnabled());
}

}  // namespace
