// The writers' table, payroll (see ledger/cuadre_escritores.h): fortnights generated with
// employees taken out of them, posted and paid by the bank debit or booked by the payroll's
// journal entry; the Christmas salary; the severance with its cheque request. Every figure is
// worked here from the salaries, the history and the company's rates (ledger/cuadre_nomina.h).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "ledger/cuadre_invariantes.h"
#include "ledger/cuadre_nomina.h"
#include "ledger/diario.h"
#include "ledger/generacion.h"
#include "ledger/mayorizacion.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/chequesnomina.h"
#include "payroll/debitonomina.h"
#include "payroll/entradanomina.h"
#include "payroll/generacionnomina.h"
#include "payroll/nomina_reglas.h"
#include "payroll/prestaciones.h"
#include "payroll/screens/uprotransaccionesnomina.h"
#include "payroll/screens/uproprestaciones.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/navegador.h"
#include "platform/ui/numeros.h"
#include "support/datos.h"
#include "support/pantalla.h"
#include "support/rechazo.h"
#include "support/sorteo.h"

namespace {

using prueba::DeCentavos;
using prueba::EnCentavos;

// Debits less credits by account of a query's rows (cat_codigo, d, c), in cents.
QMap<QString, qint64> NetoPorCuenta(db::Connection& c, const QString& sql, const QVariantHash& p)
{
    db::Query q(c, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it) q.bind(it.key(), it.value());
    q.open();
    QMap<QString, qint64> r;
    for (const db::Row& x : q.rows())
        r[x.str("cat_codigo").trimmed()] += EnCentavos(x.dbl("d")) - EnCentavos(x.dbl("c"));
    for (auto it = r.begin(); it != r.end();) it = it.value() == 0 ? r.erase(it) : std::next(it);
    return r;
}

// ---------------------------------------------------------------- bank debit and journal entry

// The payroll's base with the deductions on accounts of their own (ISR 2104, AFP 2102, SFS
// 2103), the employer's shares on an expense and a liability account each, and the journal
// code "DG"; the fixture's hourly employee E1 is inactive.
class CuadrePagoNomina : public prueba::CuadreNominaBase {
  protected:
    void SetUp() override
    {
        CuadreNominaBase::SetUp();
        if (HasFatalFailure()) return;
        cuentas({"2102", "2103", "2104"});
        cuentasAportes();
        ejecutar("update tipos_transacciones set cat_codigo = '2104' where ttr_codigo = 'ISR'");
        ejecutar("update tipos_transacciones set cat_codigo = '2102' where ttr_codigo = 'AFP'");
        ejecutar("update tipos_transacciones set cat_codigo = '2103' where ttr_codigo = 'SFS'");
        ejecutar("update empleados set emp_estado = 'I' where emp_codigo = 'E1'");
    }
    void generarYPostear(int periodo)
    {
        ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = ano_, .periodo = periodo}))
            << (*mensajes)->last().toStdString();
        for (auto it = excluidos_.cbegin(); it != excluidos_.cend(); ++it)
            if (it.key().second == periodo)
                ExcluirLineasNomina(c(), {.cia_codigo = "01",
                                          .tno_codigo = "QUIN",
                                          .ano = ano_,
                                          .periodo = periodo,
                                          .emp_codigo = it.key().first,
                                          .ttr_codigo = it.value()});
        ASSERT_TRUE(ActualizarNomina(c(), {.cia_codigo = "01",
                                           .tno_codigo = "QUIN",
                                           .ano = ano_,
                                           .anoLineas = ano_,
                                           .periodo = periodo,
                                           .usr_codigo = "ADMIN"}));
    }
    // What the fortnight books, worked here: the salaries, each deduction and the net, and the
    // employer's shares.
    struct Totales {
        qint64 sueldo = 0, afp = 0, sfs = 0, isr = 0, neto = 0;
        qint64 ciaAfp = 0, ciaSfs = 0, infotep = 0, riesgo = 0;
    };
    Totales totales(int periodo)
    {
        Totales t;
        for (auto it = sueldos_.cbegin(); it != sueldos_.cend(); ++it) {
            const QString& emp = it.key();
            prueba::QuincenaEsperada e =
                periodo % 2
                    ? prueba::Esperada(it.value(), 1, tasas_)
                    : prueba::Esperada(it.value(), 2, tasas_, guardado(emp, "SUE", periodo - 1),
                                       guardado(emp, "ISR", periodo - 1));
            const auto ex = excluidos_.find(qMakePair(emp, periodo));
            if (ex != excluidos_.end()) {
                if (ex->isEmpty()) continue;
                if (*ex == "AFP") e.afp = 0;
                if (*ex == "ISR") e.isr = 0;
            }
            t.sueldo += e.sueldo;
            t.afp += e.afp;
            t.sfs += e.sfs;
            t.isr += e.isr;
            t.neto += e.neto();
            t.ciaAfp += e.ciaAfp;
            t.ciaSfs += e.ciaSfs;
            t.infotep += e.infotep;
            t.riesgo += e.riesgo;
        }
        return t;
    }
};
QUIMBO_EN_MOTORES(CuadrePagoNomina);

// The row: the company's rates and caps drawn, then fortnight after fortnight one to five more
// employees of drawn salaries of one to six digits paid by transfer; in one fortnight in three an
// employee is taken out of it, all his lines or one type's. Each fortnight is generated, the
// exclusions made, posted, and every line checked against the figures worked here; then the odd
// fortnights are paid by the bank debit and the even ones booked by the payroll's journal entry,
// each holding per account the fortnight's salaries, deductions, net and employer's shares, and
// the entry posted. One fortnight in eight then tries to take an employee out of lines already
// paid or booked: refused with nothing deleted.
TEST_P(CuadrePagoNomina, DrawnFortnightsPaidByDebitOrBooked)
{
    int corrido = 0, empleado = 1, exclusiones = 0, rechazos = 0;
    prueba::Recorrer(14104, 4, [&](prueba::Sorteo& s) {
        if (corrido == 0) {
            prueba::TasasNomina t;
            t.afpEmpleado = s.entero(1, 1000);
            t.afpEmpleador = s.entero(1, 1500);
            t.sfsEmpleado = s.entero(1, 1000);
            t.sfsEmpleador = s.entero(1, 1500);
            t.riesgo = s.entero(1, 300);
            t.infotep = s.entero(1, 200);
            t.afpTope = EnCentavos(s.monto(10000, 500000));
            t.sfsTope = EnCentavos(s.monto(10000, 500000));
            t.riesgoTope = EnCentavos(s.monto(10000, 500000));
            tasas(t);
        }
        siguienteQuincena(corrido);
        excluidos_.clear();  // a year's fortnight numbers come again the next year
        const int periodo = enElAno(corrido);
        if (periodo == 1 && corrido > 1) {
            // A new year starts with employees of its own.
            ejecutar("update empleados set emp_estado = 'I'");
            sueldos_.clear();
        }
        QList<double> sueldos;
        for (int i = 0, n = s.entero(1, 5); i < n; ++i) sueldos << s.montoAmplio();
        empleados(sueldos, empleado, "N");
        empleado += int(sueldos.size());
        QString nota;
        if (s.una(3)) {
            ++exclusiones;
            const QString emp = s.de(sueldos_.keys());
            const QString ttr = s.de(QStringList{"", "AFP", "ISR"});
            excluidos_[qMakePair(emp, periodo)] = ttr;
            nota = QString(", %1 taken out%2").arg(emp, ttr.isEmpty() ? QString() : " of " + ttr);
        }
        s.anotar(
            QString("period %1, salaries %2%3").arg(periodo).arg(prueba::Texto(sueldos), nota));
        generarYPostear(periodo);
        if (HasFatalFailure()) return;
        qint64 total = 0;
        verificarQuincena(periodo, &total);
        const Totales t = totales(periodo);
        EXPECT_EQ(t.neto, total);
        QMap<QString, qint64> esperado;
        esperado["6101"] = t.sueldo;
        esperado["2104"] = -t.isr;
        esperado["2102"] = -t.afp;
        esperado["2103"] = -t.sfs;
        esperado["2101"] = -t.neto;
        // The employer's shares, each expense against its liability, whichever books the
        // fortnight.
        for (const auto& [gasto, pasivo, monto] :
             {std::tuple{"6102", "2201", t.ciaAfp}, std::tuple{"6104", "2202", t.ciaSfs},
              std::tuple{"6105", "2203", t.infotep}, std::tuple{"6106", "2204", t.riesgo}}) {
            esperado[gasto] = monto;
            esperado[pasivo] = -monto;
        }
        for (auto it = esperado.begin(); it != esperado.end();)
            it = it.value() == 0 ? esperado.erase(it) : std::next(it);
        if (periodo % 2) {
            const PeriodoChequesNomina p =
                PrepararChequesNomina(c(), "QUIN", ano_, periodo, "01", "N");
            const VistaDebitoNomina v = BuscarDebitoNomina(c(), p);
            const ClaveTransaccionBanco k = GenerarDebitoNomina(c(), p, v);
            EXPECT_EQ(prueba::MontoConsulta(c(),
                                            "select bat_monto from bancos_transacciones where"
                                            " bat_tipo = 'DEB' and bat_numero = :n",
                                            {{"n", k.bat_numero}}),
                      t.neto)
                << "the debit pays the nets";
            EXPECT_EQ(
                NetoPorCuenta(c(),
                              "select cat_codigo, bdc_debito as d, bdc_credito as c from"
                              " bancos_detalle_contable where bat_tipo = 'DEB' and bat_numero = :n",
                              {{"n", k.bat_numero}}),
                esperado)
                << "the debit's lines";
        } else {
            const EntradaNomina e = PrepararEntradaNomina(c(), "QUIN", ano_, periodo, "01", "DG");
            const OrigenNomina o(e);
            const qint64 n = GenerarEntradaNomina(c(), o, ResumirEntradaNomina(c(), o));
            EXPECT_EQ(
                NetoPorCuenta(c(),
                              "select cat_codigo, dgd_debito as d, dgd_credito as c from"
                              " diario_general_detalle where cdi_codigo = 'DG' and dig_codigo = :n",
                              {{"n", n}}),
                esperado)
                << "the entry's lines";
            CriterioMayorizacion m;
            m.fechaDesde = e.inicio;
            m.fechaHasta = e.fin;
            EXPECT_GT(MayorizarEntradas(c(), m), 0);
        }
        if (s.rechazo()) {
            // Lines already paid or booked cannot be taken out.
            ++rechazos;
            QString emp;
            for (auto it = sueldos_.cbegin(); it != sueldos_.cend() && emp.isEmpty(); ++it)
                if (guardado(it.key(), "SUE", periodo) > 0) emp = it.key();
            const qint64 lineas = contar("nominas") + contar("nomina_historico");
            EXPECT_EQ(prueba::rechazo([&] {
                          ExcluirLineasNomina(c(), {.cia_codigo = "01",
                                                    .tno_codigo = "QUIN",
                                                    .ano = ano_,
                                                    .periodo = periodo,
                                                    .emp_codigo = emp});
                      }),
                      kLineasContabilizadas);
            EXPECT_EQ(contar("nominas") + contar("nomina_historico"), lineas);
        }
    });
    if (prueba::Sorteos(4) >= 4) {
        EXPECT_GT(exclusiones, 0);
    }
    (void)rechazos;
    prueba::VerificarEscritos(c());
}

// The employer's shares reach the ledger once, whichever books the fortnight: two employees of
// 25,000.00 and 33,333.33 a month. The first fortnight (12,500.00 and 16,666.67) is booked by the
// journal entry, which holds the shares at the fixture's rates (AFP and SFS 7 %, INFOTEP and
// occupational risk 1 %), and the debit then finds nothing to pay; the second is paid by the
// debit, which holds its shares, and the entry then finds nothing.
TEST_P(CuadrePagoNomina, TheEmployersSharesAreBookedOnceByTheEntryOrByTheDebit)
{
    empleados({25000, 33333.33}, 1, "N");
    generarYPostear(1);
    ASSERT_FALSE(HasFatalFailure());
    verificarQuincena(1);
    const EntradaNomina e = PrepararEntradaNomina(c(), "QUIN", 2025, 1, "01", "DG");
    const OrigenNomina o(e);
    // A share without its account is refused by the parameter's name, nothing written.
    ejecutar("update parametros_con set cat_pasivo_sfs = null");
    EXPECT_EQ(prueba::rechazo([&] { ResumirEntradaNomina(c(), o); }),
              kFaltaCuentaAporteNomina.arg("Pasivo SFS"));
    EXPECT_EQ(contar("diario_general"), 0);
    ejecutar("update parametros_con set cat_pasivo_sfs = '2202'");
    qint64 n = 0;
    ASSERT_EQ(prueba::rechazo([&] { n = GenerarEntradaNomina(c(), o, ResumirEntradaNomina(c(), o)); }),
              "");
    // Worked by hand: AFP 875.00 + 1,166.67, SFS the same, INFOTEP and risk 125.00 + 166.67;
    // the employees' 3 % each 375.00 + 500.00; no income tax below 400,000.00 a year.
    const QMap<QString, qint64> entrada = {
        {"6101", 2916667},  {"2102", -87500},  {"2103", -87500},  {"2101", -2741667},
        {"6102", 204167},   {"2201", -204167}, {"6104", 204167},  {"2202", -204167},
        {"6105", 29167},    {"2203", -29167},  {"6106", 29167},   {"2204", -29167}};
    EXPECT_EQ(NetoPorCuenta(c(),
                            "select cat_codigo, dgd_debito as d, dgd_credito as c from"
                            " diario_general_detalle where cdi_codigo = 'DG' and dig_codigo = :n",
                            {{"n", n}}),
              entrada);
    EXPECT_EQ(prueba::rechazo([&] {
                  BuscarDebitoNomina(c(), PrepararChequesNomina(c(), "QUIN", 2025, 1, "01", "N"));
              }),
              kChqNomSinRegistros);

    generarYPostear(2);
    ASSERT_FALSE(HasFatalFailure());
    const PeriodoChequesNomina p = PrepararChequesNomina(c(), "QUIN", 2025, 2, "01", "N");
    const ClaveTransaccionBanco k = GenerarDebitoNomina(c(), p, BuscarDebitoNomina(c(), p));
    const QMap<QString, qint64> debito = NetoPorCuenta(
        c(),
        "select cat_codigo, bdc_debito as d, bdc_credito as c from bancos_detalle_contable"
        " where bat_tipo = 'DEB' and bat_numero = :n",
        {{"n", k.bat_numero}});
    // The second fortnight: 12,500.00 and 16,666.66, whose 7 % is 1,166.67 again.
    for (const auto& [gasto, pasivo, monto] :
         {std::tuple{"6102", "2201", 204167}, std::tuple{"6104", "2202", 204167},
          std::tuple{"6105", "2203", 29167}, std::tuple{"6106", "2204", 29167}}) {
        EXPECT_EQ(debito.value(gasto), monto) << gasto;
        EXPECT_EQ(debito.value(pasivo), -monto) << pasivo;
    }
    EXPECT_EQ(prueba::rechazo([&] {
                  const OrigenNomina o2(PrepararEntradaNomina(c(), "QUIN", 2025, 2, "01", "DG"));
                  ResumirEntradaNomina(c(), o2);
              }),
              kSinRegistrosMayor);
}

// ---------------------------------------------------------------- loans and recurring deductions

// The fortnights' base with a fixed recurring deduction "CUO" (union dues) beside the loan type
// "PRE", both active in every fortnight, and the main window's navigator the recurring
// transactions' screen saves through.
class CuadrePrestamos : public CuadrePagoNomina {
  protected:
    void SetUp() override
    {
        CuadrePagoNomina::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoTransaccion(c(), {.ttr = "CUO", .descripcion = "CUOTA SINDICAL", .origen = "D",
                                      .afectaIsr = "N", .afectaRegalia = "N", .cat = "2105"});
        nav_ = std::make_unique<ui::Navegador>();
        ui::Navegador::setPrincipal(nav_.get());
    }
    void TearDown() override
    {
        if (pantalla_) {
            nav_->pulsar(ui::Navegador::Cancelar);
            prueba::cerrarVentana(pantalla_);
        }
        ui::Navegador::setPrincipal(nullptr);
        nav_.reset();
        CuadrePagoNomina::TearDown();
    }
    // The screen on the transaction type, as the user opens it and types the type.
    TFproRegistrarTransacciones& registro(const QString& ttr)
    {
        if (pantalla_) {
            nav_->pulsar(ui::Navegador::Cancelar);
            prueba::cerrarVentana(pantalla_);
        }
        auto* w = new TFproRegistrarTransacciones;
        pantalla_ = w;
        prueba::activarVentana(w);
        EXPECT_TRUE(w->openDatasets());
        w->editttr_codigo->setText(ttr);
        EXPECT_TRUE(w->editttr_codigoExit());
        return *w;
    }
    // What the grid shows in a column of the row of the employee, as text.
    static QString mostrado(TFproRegistrarTransacciones& p, const QString& emp, int columna)
    {
        QAbstractItemModel* m = p.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString().trimmed() == emp)
                return m->index(r, columna).data().toString();
        return {};
    }
    std::unique_ptr<ui::Navegador> nav_;
    QPointer<QWidget> pantalla_;
};
QUIMBO_EN_MOTORES(CuadrePrestamos);

// The row: per document a new employee of a drawn salary, and for him, typed in "Registrar
// Transacciones" as its grid takes them, a loan of a drawn amount of one to six digits in a drawn
// count of monthly instalments (two to eight), or with a drawn instalment amount, or a fixed
// monthly deduction of a drawn amount. What the grid shows is what is stored: the balance the
// amount, the instalment as shown, and the instalments shown pay the loan. Then fortnight after
// fortnight generated and posted: each takes its half of the month's instalment (the first to the
// cent, the second what the first left), the last what is left of the loan, within the months of
// the instalments typed, the balance going down by what each took to 0.00 and no further; the
// fixed deduction its half of the month each time; the salary, the withholdings and the
// employer's shares as the salary gives them. One document in eight types an employee who is not
// active: refused with the screen's text, nothing written.
TEST_P(CuadrePrestamos, LoansAndDeductionsTypedThenTakenFortnightByFortnight)
{
    int corrido = 0, empleado = 1, porCuotas = 0, porMonto = 0, fijos = 0, rechazos = 0;
    prueba::Recorrer(14107, 8, [&](prueba::Sorteo& s) {
        // Each document's employee alone: the earlier ones go.
        ejecutar("update empleados set emp_estado = 'I'");
        sueldos_.clear();
        const QString emp = QString("M%1").arg(empleado, 3, 10, QChar('0'));
        empleados({s.monto(20000, 400000)}, empleado++, "N");
        const qint64 total = EnCentavos(s.montoAmplio());
        const int forma = s.entero(0, 2);  // 0 instalments typed, 1 instalment amount, 2 fixed
        const QString ttr = forma == 2 ? "CUO" : "PRE";
        TFproRegistrarTransacciones& p = registro(ttr);
        const qint64 filas = contar("transacciones_empleados");
        if (s.rechazo()) {
            ++rechazos;
            s.anotar(QString("%1 of %2 for an inactive employee").arg(ttr).arg(prueba::DeCentavos(total), 0, 'f', 2));
            ejecutar("update empleados set emp_estado = 'I' where emp_codigo = :e", {{"e", emp}});
            ASSERT_TRUE(nav_->pulsar(ui::Navegador::Insertar));
            p.tblTRANSACCIONES_EMPLEADOS->setText("emp_codigo", emp);
            p.tblTRANSACCIONES_EMPLEADOS->setText("tem_monto_original", QString::number(prueba::DeCentavos(total), 'f', 2));
            (*mensajes)->clear();
            nav_->pulsar(ui::Navegador::Grabar);
            EXPECT_EQ((*mensajes)->last(), kEmpleadoNoEncontrado);
            nav_->pulsar(ui::Navegador::Cancelar);
            EXPECT_EQ(contar("transacciones_empleados"), filas);
            return;
        }
        ASSERT_TRUE(nav_->pulsar(ui::Navegador::Insertar));
        db::TableDataset& t = *p.tblTRANSACCIONES_EMPLEADOS;
        t.setText("emp_codigo", emp);
        t.setText("tem_monto_original", QString::number(prueba::DeCentavos(total), 'f', 2));
        int cuotas = 0;
        if (forma == 0) {
            ++porCuotas;
            cuotas = s.entero(2, 8);
            t.setText("tem_cuotas", QString::number(cuotas));
        } else if (forma == 1) {
            ++porMonto;
            // An instalment that pays the loan in eight fortnights at most.
            const qint64 cuota = s.entero(int(std::max<qint64>(1, (total + 7) / 8)), int(total));
            t.setText("tem_monto_cuota", QString::number(prueba::DeCentavos(cuota), 'f', 2));
        } else {
            ++fijos;
        }
        ASSERT_TRUE(nav_->pulsar(ui::Navegador::Grabar)) << (*mensajes)->last().toStdString();
        // What the grid shows, and what was stored.
        const qint64 cuotaMostrada = EnCentavos(num::leer(mostrado(p, emp, 5)));
        const qint64 balanceMostrado = EnCentavos(num::leer(mostrado(p, emp, 6)));
        db::Query q(c(), "select tem_monto_cuota, tem_balance from transacciones_empleados"
                         " where emp_codigo = :e and ttr_codigo = :t");
        q.bind("e", emp).bind("t", ttr).open();
        ASSERT_FALSE(q.isEmpty());
        s.anotar(QString("%1 %2 of %3, %4 instalments, instalment shown %5")
                     .arg(emp, ttr)
                     .arg(prueba::DeCentavos(total), 0, 'f', 2)
                     .arg(cuotas)
                     .arg(prueba::DeCentavos(cuotaMostrada), 0, 'f', 2));
        EXPECT_EQ(balanceMostrado, total) << "the balance starts at the amount";
        EXPECT_EQ(q.dbl("tem_monto_cuota"), prueba::DeCentavos(cuotaMostrada))
            << "the instalment stored is the one shown";
        EXPECT_EQ(q.dbl("tem_balance"), prueba::DeCentavos(total));
        if (cuotas > 0) {
            // A cent too few would leave the last instalment short; rounded up to the cent, a
            // loan of a few cents may be paid before its last one (0.49 in 8: 0.07 seven times).
            EXPECT_GE(cuotaMostrada * cuotas, total) << "the instalments shown pay it all";
            EXPECT_LT(cuotaMostrada * cuotas, total + cuotas) << "each instalment to the cent above";
        }

        // Fortnight after fortnight until the loan is paid (the fixed deduction three times). An
        // instalment, as a fixed amount, is the month's: each fortnight takes its share of it,
        // the first half to the cent and the second what the first left.
        qint64 balance = total;
        int tomadas = 0;
        const int meses = forma == 2 ? 2
                          : cuotas > 0 ? cuotas
                                       : int((total + cuotaMostrada - 1) / std::max<qint64>(cuotaMostrada, 1));
        for (int f = 0; f < (forma == 2 ? 3 : 2 * meses + 2); ++f) {
            siguienteQuincena(corrido);
            const int periodo = enElAno(corrido);
            generarYPostear(periodo);
            if (HasFatalFailure()) return;
            const int mitad = periodo % 2 ? 1 : 2;
            const qint64 esperado = forma == 2 ? prueba::Quincena(total, mitad)
                                               : std::min(prueba::Quincena(cuotaMostrada, mitad), balance);
            EXPECT_EQ(guardado(emp, ttr, periodo), esperado) << "fortnight " << f + 1;
            if (forma != 2) {
                balance -= esperado;
                if (esperado > 0) ++tomadas;
                EXPECT_EQ(prueba::MontoConsulta(c(),
                                                "select tem_balance from transacciones_empleados"
                                                " where emp_codigo = :e and ttr_codigo = 'PRE'",
                                                {{"e", emp}}),
                          balance)
                    << "the loan's balance after fortnight " << f + 1;
            }
            verificarQuincena(periodo);
            if (HasFailure()) return;
        }
        if (forma != 2) {
            EXPECT_EQ(balance, 0) << "the loan paid";
            if (cuotas > 0) {
                EXPECT_LE(tomadas, 2 * cuotas) << "within the months of the instalments typed";
            }
        }
    });
    if (prueba::Sorteos(8) >= 8) {
        EXPECT_GT(porCuotas + porMonto, 0);
    }
    (void)fijos;
    (void)rechazos;
    prueba::VerificarEscritos(c());
}

// Fixed: a loan's instalment is no pay. An employee of 30,000.00 a month with a recurring loan of
// 1,000.00 a month: each fortnight pays 15,000.00 of salary and takes 500.00 of the loan, and the
// employer's AFP is 7 % of the salary's 15,000.00, 1,050.00 (not 1,085.00 with the loan's 500.00
// taken for pay), as are the other shares of the salary.
TEST_P(CuadrePrestamos, ALoansInstalmentCarriesNoEmployersShare)
{
    empleados({30000});
    prueba::insertarFila(c(), "transacciones_empleados",
                         {{"cia_codigo", "01"}, {"ttr_codigo", "PRE"}, {"emp_codigo", "M001"},
                          {"emp_nombres", "EMPLEADO M001"}, {"tem_monto_original", 6000},
                          {"tem_monto_cuota", 1000}, {"tem_balance", 6000},
                          {"ttr_frecuencia_activacion", "T"}, {"tem_estado", "A"}});
    int corrido = 0;
    for (int f = 0; f < 2; ++f) {
        siguienteQuincena(corrido);
        const int periodo = enElAno(corrido);
        generarYPostear(periodo);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(guardado("M001", "PRE", periodo), 50000) << "the loan's half of the month";
        EXPECT_EQ(aportes("M001", periodo, "cia_afp"), 105000) << "7 % of 15,000.00";
        verificarQuincena(periodo);
    }
    prueba::VerificarEscritos(c());
}

// Fixed: a loan of 1,000.00 typed in 3 instalments shows and stores 333.34 each (the third takes
// the 333.32 left): the fortnights take 166.67 five times and 166.65 the sixth, 1,000.00 in the
// three months, and nothing more (an instalment kept as 333.3333 took 0.01 in a seventh).
TEST_P(CuadrePrestamos, ALoanInThreeInstalmentsIsPaidInThreeMonths)
{
    empleados({30000});
    TFproRegistrarTransacciones& p = registro("PRE");
    ASSERT_TRUE(nav_->pulsar(ui::Navegador::Insertar));
    p.tblTRANSACCIONES_EMPLEADOS->setText("emp_codigo", "M001");
    p.tblTRANSACCIONES_EMPLEADOS->setText("tem_monto_original", "1,000.00");
    p.tblTRANSACCIONES_EMPLEADOS->setText("tem_cuotas", "3");
    ASSERT_TRUE(nav_->pulsar(ui::Navegador::Grabar)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(mostrado(p, "M001", 5), "333.34");
    EXPECT_EQ(prueba::MontoConsulta(c(), "select tem_monto_cuota from transacciones_empleados"
                                         " where emp_codigo = 'M001'"),
              33334);
    QList<qint64> tomado;
    int corrido = 0;
    for (int f = 0; f < 7; ++f) {
        siguienteQuincena(corrido);
        const int periodo = enElAno(corrido);
        generarYPostear(periodo);
        ASSERT_FALSE(HasFatalFailure());
        tomado << guardado("M001", "PRE", periodo);
    }
    EXPECT_EQ(tomado, (QList<qint64>{16667, 16667, 16667, 16667, 16667, 16665, 0}));
    EXPECT_EQ(prueba::MontoConsulta(c(), "select tem_balance from transacciones_empleados"
                                         " where emp_codigo = 'M001'"),
              0);
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- Christmas salary

// The payroll's base with an income type that enters the Christmas salary ("BON") and one that
// does not ("HEX"); the fixture's employee E1 is inactive.
class CuadreRegalia : public prueba::CuadreNominaBase {
  protected:
    void SetUp() override
    {
        CuadreNominaBase::SetUp();
        if (HasFatalFailure()) return;
        prueba::tipoTransaccion(c(), {.ttr = "BON", .descripcion = "BONO", .cat = "6103"});
        prueba::tipoTransaccion(
            c(), {.ttr = "HEX", .descripcion = "HORAS", .afectaRegalia = "N", .cat = "6103"});
        ejecutar("update empleados set emp_estado = 'I' where emp_codigo = 'E1'");
    }
    // A line of the year's history as "Registro de Acumulados por Empleado" stores it.
    void linea(const QString& emp, const QString& ttr, int periodo, qint64 centavos)
    {
        prueba::insertarFila(c(), "nominas",
                             {{"cia_codigo", "01"},
                              {"tno_codigo", "QUIN"},
                              {"nom_ano", 2025},
                              {"nom_periodo", periodo},
                              {"nom_mes", (periodo + 1) / 2},
                              {"emp_codigo", emp},
                              {"ttr_codigo", ttr},
                              {"nom_tipo", "N"},
                              {"loc_codigo", "01"},
                              {"nom_monto", DeCentavos(centavos)},
                              {"nom_estado", "A"}});
    }
};
QUIMBO_EN_MOTORES(CuadreRegalia);

// The row: per document the company's Christmas parameters drawn (the last salary or the
// accumulated one, and for employees short of a year the salary, the accumulated one or the
// months worked) with a projection of zero to two salaries; one to four employees of drawn
// salaries and entry dates, each with a history of the year's fortnights up to November, some
// missing, with bonuses that enter the Christmas salary and overtime that does not. The
// Christmas salary of period 24 is generated, posted and paid by requests: each employee's line
// and request the figure worked here from the history and the parameters. One document in eight
// generates again after posting: refused, the lines as they were.
TEST_P(CuadreRegalia, DrawnHistoriesPaidTheirChristmasSalary)
{
    int empleado = 1, rechazos = 0;
    prueba::Recorrer(14105, 4, [&](prueba::Sorteo& s) {
        const QString ultimo = s.una(2) ? "U" : "A";
        const QString menor = s.de(QStringList{"U", "A", "P"});
        const int proyeccion = s.entero(0, 2);
        ejecutar(
            "update parametros_nom set par_regalia_ultimo_sueldo = :u,"
            " par_regalia_emp_noano = :m",
            {{"u", ultimo}, {"m", menor}});
        ejecutar("update empleados set emp_estado = 'I'");
        QMap<QString, qint64> esperado;
        QStringList notas;
        for (int i = 0, n = s.entero(1, 4); i < n; ++i) {
            const QString emp = QString("R%1").arg(empleado++, 3, 10, QChar('0'));
            const qint64 sueldo = EnCentavos(s.montoAmplio());
            const QDate ingreso =
                s.una(2) ? QDate(2015 + s.entero(0, 9), s.entero(1, 12), s.entero(1, 28))
                         : QDate(2025, s.entero(1, 11), s.entero(1, 28));
            prueba::empleado(c(), {.emp = emp,
                                   .nombres = "EMPLEADO",
                                   .apellidos = emp,
                                   .cedula = "003-" + emp,
                                   .sueldo = DeCentavos(sueldo),
                                   .ingreso = ingreso,
                                   .pagoCheque = "S"});
            qint64 acumulado = 0;
            for (int periodo = 1; periodo <= 22; ++periodo) {
                if (QDate(2025, (periodo + 1) / 2, periodo % 2 ? 1 : 16) < ingreso || s.una(6))
                    continue;
                const qint64 x = prueba::Quincena(sueldo, periodo % 2 ? 1 : 2);
                linea(emp, "SUE", periodo, x);
                acumulado += x;
                if (s.una(5)) {
                    const qint64 b = EnCentavos(s.montoAmplio());
                    linea(emp, "BON", periodo, b);
                    acumulado += b;
                }
                if (s.una(5)) linea(emp, "HEX", periodo, EnCentavos(s.montoAmplio()));
            }
            // The Christmas salary worked here, in cents.
            const bool anoCompleto = ingreso.daysTo(QDate(2025, 12, 31)) >= 365;
            const qint64 base = prueba::DividirRedondeando(proyeccion * sueldo + acumulado, 12);
            qint64 r = 0;
            if (anoCompleto)
                r = ultimo == "U" ? sueldo : base;
            else if (menor == "U")
                r = sueldo;
            else if (menor == "A")
                r = base;
            else {
                // A twelfth of the salary for each month left after the entry's, half of one
                // less from the 15th.
                const qint64 medios = 2 * (12 - ingreso.month()) - (ingreso.day() >= 15 ? 1 : 0);
                r = prueba::DividirRedondeando(sueldo * medios, 24);
            }
            if (r > 0) esperado[emp] = r;
            notas << QString("%1 from %2 at %3, %4 accumulated")
                         .arg(emp, ingreso.toString("dd/MM/yyyy"))
                         .arg(DeCentavos(sueldo), 0, 'f', 2)
                         .arg(DeCentavos(acumulado), 0, 'f', 2);
        }
        s.anotar(QString("last %1, short %2, projection %3: %4")
                     .arg(ultimo, menor)
                     .arg(proyeccion)
                     .arg(notas.join("; ")));
        const SeleccionNomina sel{
            .tno_codigo = "QUIN", .ano = 2025, .periodo = 24, .nom_tipo = "R"};
        GenerarRegalia(c(), sel, proyeccion);
        QMap<QString, qint64> lineas;
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
            lineas[it.key()] = prueba::MontoConsulta(
                c(),
                "select nom_monto from nominas where emp_codigo = :e and nom_tipo = 'R'"
                " and nom_periodo = 24 and ttr_codigo = 'SUE'",
                {{"e", it.key()}});
        EXPECT_EQ(lineas, esperado) << "the Christmas salaries";
        ASSERT_TRUE(ActualizarNomina(c(), {.cia_codigo = "01",
                                           .tno_codigo = "QUIN",
                                           .ano = 2025,
                                           .anoLineas = 2025,
                                           .periodo = 24,
                                           .nom_tipo = "R",
                                           .usr_codigo = "ADMIN"}));
        if (s.rechazo()) {
            ++rechazos;
            const qint64 antes = contar("nominas", "nom_tipo = 'R' and nom_estado = 'A'");
            GenerarRegalia(c(), sel, proyeccion);
            EXPECT_TRUE(
                (*mensajes)->contains(kEmpleadoConLineasActualizadas.arg(esperado.firstKey())))
                << (*mensajes)->last().toStdString();
            EXPECT_EQ(contar("nominas", "nom_tipo = 'R' and nom_estado = 'A'"), antes);
        }
        if (esperado.isEmpty()) return;
        const PeriodoChequesNomina p = PrepararChequesNomina(c(), "QUIN", 2025, 24, "01", "R");
        const VistaChequesNomina v = BuscarChequesNomina(c(), p, true);
        QMap<QString, qint64> pagados;
        for (const qint64 n : GenerarChequesNomina(c(), p, v, true)) {
            db::Query q(c());
            q.sql("select bat_beneficiario, bat_monto from solicitud_cheques where bat_numero = :n")
                .bind("n", n)
                .open();
            pagados[q.str("bat_beneficiario").trimmed().section(' ', 1)] =
                EnCentavos(q.dbl("bat_monto"));
        }
        EXPECT_EQ(pagados, esperado) << "the requests";
    });
    (void)rechazos;
    prueba::VerificarEscritos(c());
}

// ---------------------------------------------------------------- severance

// The payroll's base with a bank account BP/100 on 1102 and the request counter; the severance
// screen driven as its user drives it.
class CuadrePrestaciones : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        prueba::mayorNomina(c());
        prueba::insertarFila(c(), "bancos",
                             {{"cia_codigo", "01"},
                              {"ban_codigo", "BP"},
                              {"ban_descripcion", "BANCO POPULAR"},
                              {"ban_estado", "A"}});
        prueba::insertarFila(c(), "bancos_cuentas",
                             {{"cia_codigo", "01"},
                              {"ban_codigo", "BP"},
                              {"cta_numero", "100"},
                              {"cta_descripcion", "CORRIENTE"},
                              {"cat_codigo", "1102"}});
        prueba::insertarFila(
            c(), "secuencias",
            {{"cia_codigo", "01"}, {"sec_codigo", "SCK"}, {"sec_ultimo", 0}, {"sec_estado", "A"}});
        (*mensajes)->setFallback(true);
    }
    void linea(const QString& emp, int ano, int periodo, qint64 centavos)
    {
        prueba::insertarFila(c(), "nominas",
                             {{"cia_codigo", "01"},
                              {"tno_codigo", "QUIN"},
                              {"nom_ano", ano},
                              {"nom_periodo", periodo},
                              {"nom_mes", (periodo + 1) / 2},
                              {"emp_codigo", emp},
                              {"ttr_codigo", "SUE"},
                              {"nom_tipo", "N"},
                              {"loc_codigo", "01"},
                              {"nom_monto", DeCentavos(centavos)},
                              {"nom_estado", "A"}});
    }
    static qint64 monto(const QLineEdit* e) { return EnCentavos(ConvertirTextoANumero(e->text())); }
};
QUIMBO_EN_MOTORES(CuadrePrestaciones);

// Whole months and days from a date to another, counting the months from the start's day (a
// start before the 29th).
std::pair<int, int> MesesYDiasServicio(const QDate& desde, const QDate& hasta)
{
    int meses = 0;
    while (desde.addMonths(meses + 1) <= hasta) ++meses;
    return {meses, int(desde.addMonths(meses).daysTo(hasta))};
}

// The row: an employee of a drawn entry date (before the 29th) and monthly salary, one in three
// with a raise from a drawn month, leaving on a drawn day; his history of fortnights from a drawn
// start (the whole service, or only its last months), one in five missing. The screen proposes
// the twelve months' income and the year's salary as the history holds them, a month counted by
// the fortnights it paid; where the history is short of the service (or of the year), the
// salary for what it lacks, by halves of a month (the year's by days of a thirtieth). Calculated,
// each item is its days at the average daily income worked here, the Christmas salary a twelfth
// of the year's salary, the bonus its factor of it, the total their sum; settled with the bank,
// the request and its two lines are the total.
TEST_P(CuadrePrestaciones, DrawnHistoriesSettled)
{
    int empleado = 0;
    prueba::Recorrer(14106, 4, [&](prueba::Sorteo& s) {
        const QString emp = QString("P%1").arg(++empleado, 3, 10, QChar('0'));
        const QDate salida(2026, s.entero(1, 12), 1);
        const QDate fin = salida.addDays(s.entero(0, salida.daysInMonth() - 1));
        QDate ing = s.una(4) ? fin.addMonths(-s.entero(2, 11)).addDays(-s.entero(0, 20))
                             : QDate(s.entero(2012, 2024), s.entero(1, 12), s.entero(1, 28));
        if (ing.day() > 28) ing = QDate(ing.year(), ing.month(), 28);
        const qint64 sueldo = EnCentavos(s.monto(500, 999999.99));
        const qint64 anterior = s.una(3) ? EnCentavos(s.monto(100, DeCentavos(sueldo))) : sueldo;
        const QDate aumento = fin.addMonths(-s.entero(0, 14));
        prueba::empleado(
            c(),
            {.emp = emp, .cedula = "004-" + emp, .sueldo = DeCentavos(sueldo), .ingreso = ing});
        // The history: fortnights from a drawn start up to the one holding the last day.
        const QDate desde = s.una(3) ? fin.addMonths(-s.entero(0, 13)) : ing;
        QMap<int, int> quincenasMes;  // year * 12 + month -> fortnights paid
        QMap<int, qint64> montoMes;   // year * 12 + month -> paid
        for (QDate q(ing.year(), ing.month(), ing.day() <= 15 ? 1 : 16); q <= fin;
             q = q.day() == 1 ? QDate(q.year(), q.month(), 16)
                              : QDate(q.year(), q.month(), 1).addMonths(1)) {
            if (q.addDays(q.day() == 1 ? 14 : 0) < desde || s.una(5)) continue;
            const int quincena = q.day() == 1 ? 1 : 2;
            const qint64 x = prueba::Quincena(q < aumento ? anterior : sueldo, quincena);
            linea(emp, q.year(), (q.month() - 1) * 2 + quincena, x);
            ++quincenasMes[q.year() * 12 + q.month()];
            montoMes[q.year() * 12 + q.month()] += x;
        }
        s.anotar(QString("%1 from %2 to %3 at %4 (before %5: %6), history from %7")
                     .arg(emp, ing.toString("dd/MM/yyyy"), fin.toString("dd/MM/yyyy"))
                     .arg(DeCentavos(sueldo), 0, 'f', 2)
                     .arg(aumento.toString("MM/yyyy"))
                     .arg(DeCentavos(anterior), 0, 'f', 2)
                     .arg(desde.toString("dd/MM/yyyy")));

        // What the screen should propose, worked here.
        const int hasta = fin.year() * 12 + fin.month();
        const auto [mesesServicio, diasServicio] = MesesYDiasServicio(ing, fin.addDays(1));
        qint64 total12 = 0, medios12 = 0;
        for (int m = hasta - 11; m <= hasta; ++m) {
            total12 += montoMes.value(m);
            medios12 += std::min(2, quincenasMes.value(m));
        }
        qint64 acum12 = total12;
        const qint64 tope = std::min(12, mesesServicio);
        if (medios12 < 24 && medios12 < 2 * mesesServicio)
            acum12 +=
                std::max<qint64>(0, prueba::DividirRedondeando(sueldo * (2 * tope - medios12), 2));
        qint64 totalAno = 0, mediosAno = 0;
        for (int m = fin.year() * 12 + 1; m <= hasta; ++m) {
            totalAno += montoMes.value(m);
            mediosAno += std::min(2, quincenasMes.value(m));
        }
        const QDate inicioAno = std::max(QDate(fin.year(), 1, 1), ing);
        const auto [mesesAno, diasAno] = MesesYDiasServicio(inicioAno, fin.addDays(1));
        const qint64 trentavos = 30 * mesesAno + diasAno - 15 * mediosAno;
        const qint64 acumAno =
            totalAno + (trentavos > 0 ? prueba::DividirRedondeando(sueldo * trentavos, 30) : 0);

        auto& p = abrir<TFProCalcularPrestaciones>();
        p.editemp_codigo->setText(emp);
        p.editemp_codigoExit();
        p.editsalida->setText(fin.toString("dd/MM/yyyy"));
        p.editsalidaExit();
        EXPECT_EQ(monto(p.EditAcum12Meses), acum12) << "the twelve months' income";
        EXPECT_EQ(monto(p.EditAcumAnoActual), acumAno) << "the year's salary";
        if (mesesServicio < 1) return;  // less than a month served: nothing to average
        (*mensajes)->answer(true);
        p.btnCalcular->click();
        // The average daily income: the twelve months' (or the months served) over the
        // divisor 23.83, to the cent.
        const qint64 meses = mesesServicio >= 12 ? 12 : mesesServicio;
        const qint64 diario = prueba::DividirRedondeando(acum12 * 100, meses * 2383);
        EXPECT_EQ(monto(p.EditDiarioActual), diario) << "the average daily income";
        qint64 suma = 0;
        for (const auto& [dias, importe] : {std::pair{p.EditDiasPreaviso, p.EditPreaviso},
                                            std::pair{p.EditDiasCesantia, p.EditCesantia},
                                            std::pair{p.EditDiasVacaciones, p.EditVacaciones}}) {
            const qint64 esperado = dias->text().trimmed().toLongLong() * diario;
            EXPECT_EQ(monto(importe), esperado) << importe->objectName().toStdString();
            suma += esperado;
        }
        const qint64 regalia = prueba::DividirRedondeando(acumAno, 12);
        const qint64 bono =
            prueba::DividirRedondeando(acumAno * (mesesServicio >= 12 ? 252 : 189), 1200);
        EXPECT_EQ(monto(p.EditRegalia), regalia) << "the Christmas salary";
        EXPECT_EQ(monto(p.EditBonificacion), bono) << "the bonus";
        suma += regalia + bono;
        EXPECT_EQ(monto(p.EditTotal), suma) << "the total";
        if (suma <= 0) return;
        p.editban_codigo->setText("BP");
        p.editban_codigoExit();
        p.editcta_numero->setText("100");
        p.btnLiquidar->click();
        EXPECT_EQ((*mensajes)->last(), kEmpleadoLiquidado);
        const qint64 numero =
            prueba::MontoConsulta(c(), "select max(bat_numero) from solicitud_cheques") / 100;
        EXPECT_EQ(prueba::MontoConsulta(
                      c(), "select bat_monto from solicitud_cheques where bat_numero = :n",
                      {{"n", numero}}),
                  suma)
            << "the request";
        EXPECT_EQ(NetoPorCuenta(c(),
                                "select cat_codigo, bdc_debito as d, bdc_credito as c from"
                                " solicitud_cheques_det_contable where bat_numero = :n",
                                {{"n", numero}}),
                  (QMap<QString, qint64>{{"2201", suma}, {"1102", -suma}}))
            << "the request's lines";
    });
    prueba::VerificarEscritos(c());
}

}  // namespace
