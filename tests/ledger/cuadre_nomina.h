#pragma once

// The payroll figures of the writers' table worked apart (see ledger/cuadre_escritores.h): what a
// fortnight of the fortnightly payroll pays and withholds a salaried employee, in whole cents
// from the monthly salary and the company's rates, and the payroll base the payroll rows share.

#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "core/context/globals.h"
#include "payroll/mayor_nomina.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/nomina_prueba.h"
#include "support/sorteo.h"

namespace prueba {

// What a fortnight pays a salaried employee, worked here in whole cents from the monthly salary
// and the company's rates (hundredths of a percent) and caps (cents): the first fortnight the
// month's half to the cent, the second what the first left; each withholding and employer share
// the rate of the fortnight's salary, or of the fortnight's share of the cap when the month
// passes it; the income tax the month's, on the income the fortnight implies for the month (the
// first) or on the month's income less what the first withheld (the second).
struct TasasNomina {
    qint64 afpEmpleado = 300, afpEmpleador = 700, afpTope = 30000000;
    qint64 sfsEmpleado = 300, sfsEmpleador = 700, sfsTope = 15000000;
    qint64 riesgo = 100, riesgoTope = 6000000;
    qint64 infotep = 100;
};
struct QuincenaEsperada {
    qint64 sueldo = 0, afp = 0, sfs = 0, isr = 0;
    qint64 ciaAfp = 0, ciaSfs = 0, riesgo = 0, infotep = 0;
    qint64 neto() const { return sueldo - afp - sfs - isr; }
};
// The fortnight's share of a monthly amount in cents.
inline qint64 Quincena(qint64 mensual, int quincena)
{
    const qint64 primera = prueba::DividirRedondeando(mensual, 2);
    return quincena == 1 ? primera : mensual - primera;
}
inline qint64 Porciento(qint64 base, qint64 centesimas)
{
    return prueba::DividirRedondeando(base * centesimas, 10000);
}
// The monthly tax of the brackets (up to 400,000.00 nothing, to 800,000.00 at 15 %, above at
// 25 %) on twelve months of the income less the AFP and SFS, divided by `partes`, to the cent.
inline qint64 IsrMensual(qint64 ingreso, const TasasNomina& t, qint64 partes)
{
    // The annual income in ten-thousandths of a cent.
    const qint64 anual = ingreso * (10000 - t.afpEmpleado - t.sfsEmpleado) * 12;
    const qint64 desde2 = 400000010000, hasta2 = 800000000000, desde3 = 800000010000;
    qint64 impuesto = 0;  // in ten-thousandths of a cent times the percentage
    if (anual >= 400000000000) {
        if (anual >= hasta2)
            impuesto = 15 * (hasta2 - desde2) + 25 * (anual - desde3);
        else
            impuesto = 15 * (anual - desde2);
    }
    return prueba::DividirRedondeando(impuesto, 12 * 100 * 10000 * partes);
}
inline QuincenaEsperada Esperada(qint64 sueldo, int quincena, const TasasNomina& t,
                                 qint64 ingresoPrimera = 0, qint64 isrPrimera = 0)
{
    QuincenaEsperada e;
    e.sueldo = Quincena(sueldo, quincena);
    const auto base = [&](qint64 tope) {
        return tope > 0 && sueldo > tope ? Quincena(tope, quincena) : e.sueldo;
    };
    e.afp = Porciento(base(t.afpTope), t.afpEmpleado);
    e.sfs = Porciento(base(t.sfsTope), t.sfsEmpleado);
    e.ciaAfp = Porciento(e.sueldo, t.afpEmpleador);
    e.ciaSfs = Porciento(e.sueldo, t.sfsEmpleador);
    e.riesgo = Porciento(base(t.riesgoTope), t.riesgo);
    e.infotep = Porciento(e.sueldo, t.infotep);
    e.isr = quincena == 1
                ? IsrMensual(e.sueldo * 2, t, 2)
                : std::max<qint64>(0, IsrMensual(ingresoPrimera + e.sueldo, t, 1) - isrPrimera);
    return e;
}

// The basic payroll (income tax by brackets, rates and caps of the fixture or drawn) with its
// ledger accounts, the bank account BP/100 on the payroll's account 2101 and the request counter.
class CuadreNominaBase : public BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        nominaBasica(c());
        mayorNomina(c());
        insertarFila(c(), "bancos",
                     {{"cia_codigo", "01"},
                      {"ban_codigo", "BP"},
                      {"ban_descripcion", "BANCO"},
                      {"ban_estado", "A"}});
        insertarFila(c(), "bancos_cuentas",
                     {{"cia_codigo", "01"},
                      {"ban_codigo", "BP"},
                      {"cta_numero", "100"},
                      {"cta_descripcion", "NOMINA"},
                      {"cat_codigo", "2101"}});
        insertarFila(
            c(), "secuencias",
            {{"cia_codigo", "01"}, {"sec_codigo", "SCK"}, {"sec_ultimo", 0}, {"sec_estado", "A"}});
        (*mensajes)->setFallback(true);
    }
    bool sqlite() const { return GetParam() == db::Engine::Sqlite; }

    // Detail accounts of the chart, each of the class of its first digit.
    void cuentas(std::initializer_list<const char*> cats)
    {
        for (const char* cat : cats)
            insertarFila(c(), "catalogo_cuentas",
                         {{"cia_codigo", "01"},
                          {"cat_codigo", cat},
                          {"cat_descripcion", QString(QString("CUENTA ") + cat)},
                          {"cat_cuenta_control", ""},
                          {"cat_tipo", "D"},
                          {"cat_clase", QString(cat).left(1)},
                          {"cat_nivel", 1},
                          {"cat_utiliza_centros", "N"}});
    }
    // The employer's shares on an expense and a liability account each: AFP on 6102 and 2201,
    // SFS on 6104 and 2202, INFOTEP on 6105 and 2203, occupational risk on 6106 and 2204.
    void cuentasAportes()
    {
        cuentas({"6104", "6105", "6106", "2202", "2203", "2204"});
        ejecutar(
            "update parametros_con set cat_gasto_afp = '6102', cat_pasivo_afp = '2201',"
            " cat_gasto_sfs = '6104', cat_pasivo_sfs = '2202', cat_gasto_infotep = '6105',"
            " cat_pasivo_infotep = '2203', cat_gasto_riesgo_laboral = '6106',"
            " cat_pasivo_riesgo_laboral = '2204'");
    }

    // The company's rates and caps as the parameter screen stores them.
    void tasas(const TasasNomina& t)
    {
        ejecutar(
            "update parametros_nom set par_afp_empleado = :ae, par_afp_empleador = :ar,"
            " par_afp_tope_salario = :at, par_sfs_empleado = :se, par_sfs_empleador = :sr,"
            " par_sfs_tope_salario = :st, par_accidente_trabajo = :r,"
            " par_riesgo_laboral_tope_sal = :rt, par_infotep = :i",
            {{"ae", t.afpEmpleado / 100.0},
             {"ar", t.afpEmpleador / 100.0},
             {"at", DeCentavos(t.afpTope)},
             {"se", t.sfsEmpleado / 100.0},
             {"sr", t.sfsEmpleador / 100.0},
             {"st", DeCentavos(t.sfsTope)},
             {"r", t.riesgo / 100.0},
             {"rt", DeCentavos(t.riesgoTope)},
             {"i", t.infotep / 100.0}});
        tasas_ = t;
    }
    // Salaried employees M001... of the fortnightly payroll, paid by cheque ("S") or transfer.
    void empleados(const QList<double>& sueldos, int desde = 1, const QString& pago = "S")
    {
        for (qsizetype i = 0; i < sueldos.size(); ++i) {
            const QString emp = QString("M%1").arg(desde + i, 3, 10, QChar('0'));
            empleado(c(), {.emp = emp,
                           .nombres = "EMPLEADO",
                           .apellidos = emp,
                           .cedula = "002-" + emp,
                           .sueldo = sueldos[i],
                           .pagoCheque = pago});
            sueldos_[emp] = EnCentavos(sueldos[i]);
        }
    }
    // The next fortnight of the payroll, from the first of 2025 on: after the 24th of a year the
    // first of the next, whose fortnights (and fiscal months) are made then.
    void siguienteQuincena(int& periodo)
    {
        if (periodo > 0 && periodo % 24 == 0) {
            ano_ = 2025 + periodo / 24;
            for (int m = 1; m <= 12; ++m) {
                const QDate d(ano_, m, 1);
                for (const auto& [n, inicio, fin] :
                     {std::tuple{2 * m - 1, d, QDate(ano_, m, 15)},
                      std::tuple{2 * m, QDate(ano_, m, 16), d.addMonths(1).addDays(-1)}})
                    insertarFila(c(), "tipos_nominas_periodos",
                                 {{"cia_codigo", "01"},
                                  {"tno_codigo", "QUIN"},
                                  {"loc_codigo", "01"},
                                  {"tno_ano", ano_},
                                  {"tno_periodo", n},
                                  {"tno_fecha_inicio", inicio},
                                  {"tno_fecha_fin", fin},
                                  {"tno_estado", "P"}});
                insertarFila(c(), "periodo_fiscal_detalle",
                             {{"cia_codigo", "01"},
                              {"pfi_codigo", 1},
                              {"pfi_ano", ano_},
                              {"dpf_codigo", m},
                              {"dpf_fecha_inicio", d},
                              {"dpf_fecha_fin", d.addMonths(1).addDays(-1)},
                              {"dpf_estado", "A"},
                              {"dpf_utilidad", 0},
                              {"dpf_utilidad_acumulada", 0},
                              {"dpf_utilidad_anterior", 0}});
            }
        }
        ++periodo;
    }
    // The fortnight's number in its year.
    static int enElAno(int periodo) { return (periodo - 1) % 24 + 1; }
    // One stored amount of the employee's line of the type in the period, in cents.
    qint64 guardado(const QString& emp, const QString& ttr, int periodo,
                    const QString& col = "nom_monto")
    {
        return MontoConsulta(c(),
                             "select " + col +
                                 " from nomina_historico where emp_codigo = :e"
                                 " and ttr_codigo = :t and nom_periodo = :p and nom_ano = :a"
                                 " and nom_tipo = 'N'",
                             {{"e", emp}, {"t", ttr}, {"p", periodo}, {"a", ano_}});
    }
    // An employer share over all of the employee's lines of the period, in cents.
    qint64 aportes(const QString& emp, int periodo, const QString& col)
    {
        return MontoConsulta(c(),
                             "select sum(" + col +
                                 ") from nomina_historico where"
                                 " emp_codigo = :e and nom_periodo = :p and nom_ano = :a"
                                 " and nom_tipo = 'N'",
                             {{"e", emp}, {"p", periodo}, {"a", ano_}});
    }
    // Checks every employee's stored lines of the period (kind "N") against the figures worked
    // here; the nets above zero by employee, their sum in total.
    QMap<QString, qint64> verificarQuincena(int periodo, qint64* totalNetos = nullptr)
    {
        QMap<QString, qint64> netos;
        qint64 total = 0;
        for (auto it = sueldos_.cbegin(); it != sueldos_.cend(); ++it) {
            const QString& emp = it.key();
            const std::string x = emp.toStdString() + " period " + std::to_string(periodo);
            // The month's first fortnight as stored: the second's tax is the month's less it.
            QuincenaEsperada e =
                periodo % 2 ? Esperada(it.value(), 1, tasas_)
                            : Esperada(it.value(), 2, tasas_, guardado(emp, "SUE", periodo - 1),
                                       guardado(emp, "ISR", periodo - 1));
            // An employee taken out of the period has none of its lines, or not the one type's.
            const auto ex = excluidos_.find(qMakePair(emp, periodo));
            if (ex != excluidos_.end()) {
                if (ex->isEmpty())
                    e = QuincenaEsperada{};
                else if (*ex == "AFP")
                    e.afp = 0;
                else if (*ex == "ISR")
                    e.isr = 0;
            }
            EXPECT_EQ(guardado(emp, "SUE", periodo), e.sueldo) << x << " salary";
            EXPECT_EQ(guardado(emp, "AFP", periodo), e.afp) << x << " AFP";
            EXPECT_EQ(guardado(emp, "SFS", periodo), e.sfs) << x << " SFS";
            EXPECT_EQ(guardado(emp, "ISR", periodo), e.isr) << x << " income tax";
            // The employer's shares of the fortnight, whatever lines carry them.
            EXPECT_EQ(aportes(emp, periodo, "cia_afp"), e.ciaAfp) << x << " employer AFP";
            EXPECT_EQ(aportes(emp, periodo, "cia_sfs"), e.ciaSfs) << x << " employer SFS";
            EXPECT_EQ(aportes(emp, periodo, "cia_accidente_trabajo"), e.riesgo)
                << x << " occupational risk";
            EXPECT_EQ(aportes(emp, periodo, "cia_infotep"), e.infotep) << x << " INFOTEP";
            if (e.neto() > 0) netos[emp] = e.neto(), total += e.neto();
        }
        if (totalNetos) *totalNetos = total;
        return netos;
    }
    TasasNomina tasas_;
    int ano_ = 2025;                 // the year of the fortnight in hand
    QMap<QString, qint64> sueldos_;  // the employees of the rows, monthly, in cents
    // Employees taken out of a period: all their lines (empty) or one type's.
    QMap<QPair<QString, int>, QString> excluidos_;
};

}  // namespace prueba
