// The books' month (ledger/cuadre_libros_mes.h): the payroll, generated, posted and booked by its
// journal entry in the month.
#include "ledger/cuadre_libros_mes.h"

#include <tuple>

#include "core/context/globals.h"
#include "ledger/cuadre_nomina.h"
#include "payroll/actualizacionnomina.h"
#include "payroll/entradanomina.h"
#include "payroll/generacionnomina.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"
#include "support/datos.h"
#include "support/nomina_prueba.h"
#include "support/rechazo.h"

namespace cuadre_libros_mes {

// Each call hires one to three new employees, pays them the first fortnight of the current month,
// and takes that payroll through generation, posting and its journal entry. The expected amounts
// are worked out separately in whole cents from the drawn salaries, and the entry read back from
// the database must match them account by account. The order is fixed: the setup and the employees
// come before generation, and posting comes before the entry is prepared. The expected totals are
// then added to members that outlive the call.
void CuadreLibrosMes::escribirNomina()
{
    prueba::Sorteo& s = *s_;
    const int ano = hoy.year();
    // The payroll of the month's first fortnight: salaries on 6101, the income tax, AFP and SFS
    // withheld on 2502, 2503 and 2504, the nets owed on 2501, the payroll's own accounts; the
    // employer's AFP, SFS, INFOTEP and occupational risk on the expenses 6105 to 6108 against
    // the liabilities 2505 to 2508.
    if (!nominaLista_) {
        prueba::parametrosNomina(c());
        prueba::escalasIsr(c());
        prueba::seguroMedico(c());
        prueba::tipoNomina(c(), {.ano = ano, .cat = "2501"});
        prueba::tipoTransaccion(c(), {.cuentas = {{"01", "01", "6101"}}});
        for (const auto& [ttr, nombre, cat] : {std::tuple{"ISR", "IMPUESTO SOBRE LA RENTA", "2502"},
                                               std::tuple{"AFP", "AFP", "2503"},
                                               std::tuple{"SFS", "SFS", "2504"}})
            prueba::tipoTransaccion(c(), {.ttr = ttr, .descripcion = nombre, .origen = "D",
                                          .afectaIsr = "N", .afectaRegalia = "N", .cat = cat});
        prueba::equivalencias(c(), {{"1", "SUE"}, {"2", "ISR"}, {"4", "AFP"}, {"9", "SFS"}});
        prueba::organizacion(c());
        prueba::posicion(c());
        for (const char* cat : {"2501", "2502", "2503", "2504", "2505", "2506", "2507", "2508",
                                "6101", "6105", "6106", "6107", "6108"})
            cuentaAlCatalogo(cat);
        ejecutar("update parametros_con set cat_gasto_afp = '6105', cat_pasivo_afp = '2505',"
                 " cat_gasto_sfs = '6106', cat_pasivo_sfs = '2506', cat_gasto_infotep = '6107',"
                 " cat_pasivo_infotep = '2507', cat_gasto_riesgo_laboral = '6108',"
                 " cat_pasivo_riesgo_laboral = '2508'");
        // Raised only at the end of the setup, so later payrolls of the same object reuse these
        // types, accounts and parameters instead of creating them again.
        nominaLista_ = true;
    }
    // Two fortnights a month, numbered through the year: January gives 1, March 5 and December 23,
    // so the result is odd in each month. Generation, posting and the entry must all receive this
    // same number.
    const int periodo = 2 * hoy.month() - 1;
    QList<qint64> sueldos;
    for (int i = 0, n = s.entero(1, 3); i < n; ++i) {
        // The salary is reduced to whole cents first, and the employee is created from that same
        // figure, so the expected amounts and the payroll start from the same salary.
        sueldos << EnCentavos(s.montoAmplio());
        // The document number keeps codes apart between calls and the index keeps them apart
        // within one: document 7 gives N0070, N0071 and N0072.
        const QString emp = QString("N%1%2").arg(documento_, 3, 10, QChar('0')).arg(i);
        prueba::empleado(c(), {.emp = emp,
                               .nombres = "EMPLEADO",
                               .apellidos = emp,
                               .cedula = "003-" + emp,
                               .sueldo = DeCentavos(sueldos.last())});
    }
    // What the fortnight pays and withholds, worked apart from the salaries and the rates.
    const prueba::TasasNomina tasas;
    prueba::QuincenaEsperada total;
    for (const qint64 sueldo : sueldos) {
        // Worked employee by employee and then added, because a tax by brackets or a rounding to
        // the cent can differ when taken once on the summed salaries.
        const prueba::QuincenaEsperada e = prueba::Esperada(sueldo, 1, tasas);
        total.sueldo += e.sueldo;
        total.afp += e.afp;
        total.sfs += e.sfs;
        total.isr += e.isr;
        total.ciaAfp += e.ciaAfp;
        total.ciaSfs += e.ciaSfs;
        total.infotep += e.infotep;
        total.riesgo += e.riesgo;
    }
    s.anotar(QString("payroll of fortnight %1 of %2: salaries %3, net %4")
                 .arg(periodo).arg(ano).arg(prueba::Texto([&] {
                     QList<double> m;
                     for (qint64 x : sueldos) m << DeCentavos(x);
                     return m;
                 }()))
                 .arg(DeCentavos(total.neto()), 0, 'f', 2));
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = ano, .periodo = periodo}))
        << mensajesTexto().toStdString();
    ASSERT_TRUE(ActualizarNomina(c(), {.cia_codigo = "01",
                                       .tno_codigo = "QUIN",
                                       .ano = ano,
                                       .anoLineas = ano,
                                       .periodo = periodo,
                                       .usr_codigo = "ADMIN"}))
        << mensajesTexto().toStdString();
    const EntradaNomina e = PrepararEntradaNomina(c(), "QUIN", ano, periodo, "01", "DG");
    const OrigenNomina o(e);
    qint64 n = 0;
    // The entry's number comes out through the captured variable, and the query below uses it to
    // read this entry alone.
    ASSERT_EQ(prueba::rechazo([&] { n = GenerarEntradaNomina(c(), o, ResumirEntradaNomina(c(), o)); }), "");
    // The entry: the salaries against what is withheld and the nets owed, the employer's shares
    // each against its liability.
    QStringList esperado;
    // Signs follow debit less credit, so liabilities are negative: a net of 940000 cents becomes
    // "2501 -9400.00". Accounts must stay in ascending order here, since the list is compared as
    // it stands.
    for (const auto& [cat, monto] :
         {std::pair{"2501", -total.neto()}, std::pair{"2502", -total.isr},
          std::pair{"2503", -total.afp}, std::pair{"2504", -total.sfs},
          std::pair{"2505", -total.ciaAfp}, std::pair{"2506", -total.ciaSfs},
          std::pair{"2507", -total.infotep}, std::pair{"2508", -total.riesgo},
          std::pair{"6101", total.sueldo}, std::pair{"6105", total.ciaAfp},
          std::pair{"6106", total.ciaSfs}, std::pair{"6107", total.infotep},
          std::pair{"6108", total.riesgo}})
        if (monto) esperado << QString("%1 %2").arg(cat).arg(DeCentavos(monto), 0, 'f', 2);
    db::Query q(c());
    // Summed by account, so an account split over several lines still compares as one figure.
    q.sql("select cat_codigo, sum(dgd_debito - dgd_credito) as neto from diario_general_detalle")
        .sql(" where cdi_codigo = 'DG' and dig_codigo = :n group by cat_codigo")
        .bind("n", n)
        .open();
    QStringList asiento;
    // Rounding to cents clears floating point residue, and an account that nets to zero is dropped
    // just as the expected list drops it.
    for (const db::Row& f : q.rows())
        if (const qint64 x = EnCentavos(f.dbl("neto")))
            asiento << QString("%1 %2").arg(f.str("cat_codigo").trimmed()).arg(DeCentavos(x), 0, 'f', 2);
    // The query sets no order, so sorting the texts, which begin with the account, brings them
    // into the expected list's order.
    asiento.sort();
    EXPECT_EQ(asiento, esperado)
        << "the payroll's entry: QUIMBO_SEMILLA=" << semilla_ << " document " << documento_;
    // These add the expected amounts, not those read from the entry, and they do so even when the
    // comparison above fails, since EXPECT_EQ does not leave the method.
    netosNomina_ += total.neto();
    retenidoNomina_ += total.isr + total.afp + total.sfs;
    aportesNomina_ += total.ciaAfp + total.ciaSfs + total.infotep + total.riesgo;
}

}  // namespace cuadre_libros_mes
