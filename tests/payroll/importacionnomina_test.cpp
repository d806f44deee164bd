// Hours worked and loan instalments read from a worksheet, and what the generation makes of
// them: a faulty sheet writes nothing and names each fault by its row; a sheet without faults is
// written whole, replacing the rows of the same key; the generation pays the hours, deducts the
// instalments and names each employee it pays nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/context/globals.h"
#include "payroll/generacionnomina.h"
#include "payroll/importacionnomina.h"
#include "payroll/screens/uproimportarnomina.h"
#include "platform/db/query.h"
#include "platform/office/xlsx.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/nomina_prueba.h"
#include "support/pantalla.h"

namespace {

// The order here is the column order of the sheet. The row literals of the tests are positional
// against it, so the four hour figures begin at the fifth cell and a shorter row simply lacks its
// last ones.
const QVariantList kTitulosHoras = {"Empleado",       "Nomina",       "Año",
                                    "Periodo",        "Horas Normales", "Horas Extras",
                                    "Horas Extraordinarias", "Horas Feriadas"};
// A loan row reads employee, transaction type, payroll type, loan number, instalment number, due
// date, amount and balance. The transaction type comes before the payroll type, unlike the hours
// sheet, where the payroll type is second.
const QVariantList kTitulosPrestamos = {"Empleado", "Tipo Transacción", "Nomina",
                                        "Préstamo", "Cuota",            "Fecha Vence",
                                        "Monto Cuota", "Balance"};

// Builds a sheet in memory, with no file involved. The titles take the first row, so the first
// element of filas is the sheet's row 2, which is the number the error texts use. Rows are not
// padded to the width of the titles.
office::SheetData hoja(const QVariantList& titulos, const QList<QVariantList>& filas)
{
    office::SheetData h;
    h.rows << titulos;
    for (const QVariantList& f : filas) h.rows << f;
    return h;
}

// The basic payroll of "QUIN" (E1 with hours of period 1 and a loan instalment), E2 who is paid
// in no payroll type, and the deduction "PRS" linked to "QUIN".
class ImportacionNomina : public prueba::BaseDatos {
  protected:
    // The company set here is the one horas() writes into its query, so the two must stay the
    // same.
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        // An employee who exists but has an empty list of payroll types: the import must refuse
        // him for the missing link and not as unknown.
        prueba::empleado(c(), {.emp = "E2", .cedula = "001-0000002-1", .tiposNomina = {}});
        prueba::tipoTransaccion(c(), {.ttr = "PRS", .descripcion = "PRESTAMO COOPERATIVA",
                                      .origen = "D", .afectaIsr = "N", .afectaRegalia = "N",
                                      .cat = "1301"});
        // Like PRS a deduction, but with an empty list of payroll types, so a row with ADL on QUIN
        // has the missing link as its one fault.
        prueba::tipoTransaccion(c(), {.ttr = "ADL", .descripcion = "ADELANTO", .origen = "D",
                                      .afectaIsr = "N", .afectaRegalia = "N", .cat = "1301",
                                      .nominas = {}});
        (*mensajes)->setFallback(true);
    }
    // Puts the matching titles on top, so the title check passes and the result speaks of the rows
    // alone. The tests that need wrong titles or no rows call ImportarHojaNomina directly.
    ResultadoImportacionNomina importar(HojaNomina h, const QList<QVariantList>& filas)
    {
        return ImportarHojaNomina(c(), h,
                                  hoja(h == HojaNomina::Horas ? kTitulosHoras : kTitulosPrestamos,
                                       filas));
    }
    // Reads back the stored hours as one text: normal, overtime, extraordinary, holiday. The
    // payroll type QUIN and the year 2025 are fixed. A missing row gives "<ninguna>", which can't
    // be mistaken for a row of zeros, "0 0 0 0".
    QString horas(const QString& emp, int periodo)
    {
        db::Query q(c());
        q.sql("select htr_normales, htr_extras, htr_extraordinarias, htr_feriadas")
            .sql("  from horas_trabajadas where cia_codigo = '01' and emp_codigo = :e")
            .sql("   and tno_codigo = 'QUIN' and tno_ano = 2025 and tno_periodo = :p")
            .bind("e", emp)
            .bind("p", periodo)
            .open();
        if (q.isEmpty()) return "<ninguna>";
        // The default number format of arg() drops trailing zeros, so 80.5 gives "80.5" and 88.0
        // gives "88"; the expected texts rely on it.
        return QString("%1 %2 %3 %4")
            .arg(q.dbl("htr_normales"))
            .arg(q.dbl("htr_extras"))
            .arg(q.dbl("htr_extraordinarias"))
            .arg(q.dbl("htr_feriadas"));
    }
};
// The TEST_P bodies run only when the fixture is instantiated, which this line does for the
// database engines.
QUIMBO_EN_MOTORES(ImportacionNomina);

TEST_P(ImportacionNomina, HoursAreWrittenWholeAndReplaceTheirPeriod)
{
    // The starting point: period 1 already has hours, including 4 of overtime, so the import below
    // has something to replace.
    EXPECT_EQ(horas("E1", 1), "88 4 0 0");
    // The cells come in different kinds on purpose: numbers in the first row, text in the last,
    // and both null and empty text for hours not given, which must be stored as 0.
    const ResultadoImportacionNomina r =
        importar(HojaNomina::Horas, {{"E1", "QUIN", 2025.0, 2.0, 80.5, 5.25, QVariant(), 2.0},
                                     {QVariant(), QVariant(), QVariant()},  // an empty row
                                     {"E1", "QUIN", "2025", "1", "90", "", "", ""}});
    EXPECT_TRUE(r.errores.isEmpty()) << r.errores.join("\n").toStdString();
    // Three rows go in and two are counted, since the empty one is skipped without an error.
    // Period 1 existed and period 2 did not, hence one replacement.
    EXPECT_EQ(r.filas, 2);
    EXPECT_EQ(r.reemplazadas, 1);
    EXPECT_EQ(horas("E1", 2), "80.5 5.25 0 2");
    // The 4 overtime hours are gone: the row is replaced whole, and a blank cell does not keep the
    // old figure.
    EXPECT_EQ(horas("E1", 1), "90 0 0 0");
    EXPECT_EQ(TextoImportacionNomina(HojaNomina::Horas, r),
              "2 filas de horas trabajadas importadas (1 ya existía y se reemplazó).");
}

// Each fault is named by its sheet row; one fault anywhere writes nothing.
TEST_P(ImportacionNomina, AFaultyHoursSheetWritesNothingAndNamesEachFault)
{
    // A payroll type with no periods, no hour parameters and no link to E1. The last part of the
    // test uses it to raise those three faults from one row.
    ejecutar("insert into tipos_nominas (cia_codigo, tno_codigo, tno_descripcion, tno_frecuencia)"
             " values ('01', 'MENS', 'MENSUAL', 'M')");
    // A row without faults, placed first in each case. It puts the faulty row on sheet row 3, and
    // it would show up in the data if the import wrote rows before it had checked the whole sheet.
    const QVariantList buena = {"E1", "QUIN", 2025.0, 2.0, 80.0, 0.0, 0.0, 0.0};
    // One row and the single error it must give. The whole error list is compared, so a row may
    // have no second fault.
    struct Caso {
        const char* nombre;
        QVariantList fila;
        QString error;
    };
    // Most rows stop after the normal hours; the absent cells must add no error of their own. The
    // limit of 744 hours is 31 days of 24 hours, and the values tried, -1 and 745, lie just
    // outside the range at either end.
    const Caso casos[] = {
        {"no employee", {"", "QUIN", 2025.0, 2.0, 8.0}, "Fila 3: falta Empleado."},
        {"unknown employee", {"E9", "QUIN", 2025.0, 2.0, 8.0},
         "Fila 3: el empleado 'E9' no existe."},
        {"employee not in the payroll type", {"E2", "QUIN", 2025.0, 2.0, 8.0},
         "Fila 3: el empleado 'E2' no tiene el tipo de nómina 'QUIN' (pestaña Tipos Nóminas del "
         "empleado)."},
        {"unknown payroll type", {"E1", "XX", 2025.0, 2.0, 8.0},
         "Fila 3: el tipo de nómina 'XX' no existe."},
        {"a period the type does not have", {"E1", "QUIN", 2025.0, 30.0, 8.0},
         "Fila 3: el tipo de nómina 'QUIN' no tiene el periodo 30 del año 2025."},
        {"a period that is no whole number", {"E1", "QUIN", 2025.0, 1.5, 8.0},
         "Fila 3: Periodo '1.5' no es un número entero mayor que 0."},
        {"hours that are no number", {"E1", "QUIN", 2025.0, 2.0, "ocho"},
         "Fila 3: Horas Normales 'ocho' no es un número."},
        {"negative hours", {"E1", "QUIN", 2025.0, 2.0, 8.0, -1.0},
         "Fila 3: Horas Extras '-1' debe estar entre 0 y 744."},
        {"more hours than a month has", {"E1", "QUIN", 2025.0, 2.0, 8.0, 0.0, 0.0, 745.0},
         "Fila 3: Horas Feriadas '745' debe estar entre 0 y 744."},
        {"the same period twice", buena, "Fila 3: repite la fila 2."},
    };
    for (const Caso& k : casos) {
        // Taken anew for each case and compared after the import, so a write by one case can't be
        // put down to another.
        const auto antes = prueba::fotoDatos(c());
        const ResultadoImportacionNomina r = importar(HojaNomina::Horas, {buena, k.fila});
        EXPECT_EQ(r.errores, QStringList{k.error}) << k.nombre;
        EXPECT_EQ(r.filas, 0) << k.nombre;
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << k.nombre;
    }
    // Every fault of a row, and of every row.
    const ResultadoImportacionNomina r =
        importar(HojaNomina::Horas, {{"E9", "XX", "", 2.0, 8.0}, {"E1", "MENS", 2025.0, 1.0}});
    // The order is part of what is checked: by row, and in row 2 the missing cell before the
    // unknown codes. Row 2 gives no error about the link or the period, because its employee and
    // payroll type are unknown. In row 3 both exist, so the checks that need the pair are made and
    // three faults come out.
    EXPECT_EQ(r.errores, QStringList({"Fila 2: falta Año.", "Fila 2: el empleado 'E9' no existe.",
                                      "Fila 2: el tipo de nómina 'XX' no existe.",
                                      "Fila 3: el empleado 'E1' no tiene el tipo de nómina 'MENS' "
                                      "(pestaña Tipos Nóminas del empleado).",
                                      "Fila 3: el tipo de nómina 'MENS' no tiene sus parámetros "
                                      "de horas (pestaña Parametros Horas): la generación no "
                                      "leería estas horas.",
                                      "Fila 3: el tipo de nómina 'MENS' no tiene el periodo 1 del "
                                      "año 2025."}));
    // Takes the first line only; the errors follow it, one to a line, as the screen test below
    // shows.
    EXPECT_EQ(TextoImportacionNomina(HojaNomina::Horas, r).section('\n', 0, 0),
              "El archivo tiene errores; no se importó nada:");
    // A loans sheet offered as hours: refused by its titles.
    const ResultadoImportacionNomina t = ImportarHojaNomina(
        c(), HojaNomina::Horas, hoja(kTitulosPrestamos, {{"E1", "PRS", "QUIN", 1.0}}));
    // The data row doesn't fit the hours columns either, yet the titles are the one error: with
    // wrong titles the rows are not judged.
    EXPECT_EQ(t.errores,
              QStringList{"Fila 1: los títulos no son los de la hoja de horas trabajadas; deben "
                          "ser: Empleado, Nomina, Año, Periodo, Horas Normales, Horas Extras, "
                          "Horas Extraordinarias, Horas Feriadas."});
    // Titles with nothing below them are an error, not an import of 0 rows.
    EXPECT_EQ(ImportarHojaNomina(c(), HojaNomina::Horas, hoja(kTitulosHoras, {})).errores,
              QStringList{"El archivo no tiene filas para importar."});
}

TEST_P(ImportacionNomina, LoansAreCheckedThenWrittenAsTheGenerationReadsThem)
{
    // The date is a real date and the amount is text, while the cases below do the reverse, so
    // both forms are read. The amount has half a cent to force rounding, the balance is above 0
    // and the due date falls in the first fortnight, so the generation at the end can deduct it.
    const QVariantList buena = {"E1", "PRS", "QUIN", 7.0, 1.0, QDate(2025, 1, 10), "333.335",
                                3000.0};
    struct Caso {
        const char* nombre;
        QVariantList fila;
        QString error;
    };
    // The faulty rows use instalment 2 of loan 7, or loan 0, so they don't also repeat the key of
    // the good row, which is instalment 1. The last case is the good row itself, to get that
    // error. A balance of 0 is accepted; an instalment amount of 0 is not.
    const Caso casos[] = {
        {"an earning", {"E1", "SUE", "QUIN", 7.0, 2.0, "10/01/2025", 100.0, 100.0},
         "Fila 3: el tipo de transacción 'SUE' no es una deducción."},
        {"a deduction not linked to the payroll type",
         {"E1", "ADL", "QUIN", 7.0, 2.0, "10/01/2025", 100.0, 100.0},
         "Fila 3: el tipo de transacción 'ADL' no está enlazado al tipo de nómina 'QUIN' (pestaña "
         "Tipos Nóminas del tipo de transacción): la generación no descontaría la cuota."},
        {"an unknown type", {"E1", "ZZZ", "QUIN", 7.0, 2.0, "10/01/2025", 100.0, 100.0},
         "Fila 3: el tipo de transacción 'ZZZ' no existe."},
        {"a date that does not exist", {"E1", "PRS", "QUIN", 7.0, 2.0, "31/02/2025", 100.0, 0.0},
         "Fila 3: Fecha Vence '31/02/2025' no es una fecha (dd/mm/aaaa)."},
        {"no instalment amount", {"E1", "PRS", "QUIN", 7.0, 2.0, "10/01/2025", 0.0, 0.0},
         "Fila 3: Monto Cuota debe ser mayor que 0 y no pasar de 9,999,999,999.99."},
        {"an amount that is no number", {"E1", "PRS", "QUIN", 7.0, 2.0, "10/01/2025", "mil", 0.0},
         "Fila 3: Monto Cuota 'mil' no es un monto."},
        {"a negative balance", {"E1", "PRS", "QUIN", 7.0, 2.0, "10/01/2025", 100.0, -5.0},
         "Fila 3: Balance no puede ser negativo ni pasar de 9,999,999,999.99."},
        {"loan number 0", {"E1", "PRS", "QUIN", 0.0, 2.0, "10/01/2025", 100.0, 0.0},
         "Fila 3: Préstamo '0' no es un número entero mayor que 0."},
        {"the same instalment twice", buena, "Fila 3: repite la fila 2."},
    };
    for (const Caso& k : casos) {
        const auto antes = prueba::fotoDatos(c());
        const ResultadoImportacionNomina r = importar(HojaNomina::Prestamos, {buena, k.fila});
        // Exactly one error is expected, so the good row above must not add any.
        EXPECT_EQ(r.errores, QStringList{k.error}) << k.nombre;
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << k.nombre;
    }

    // The fixture's instalment 1 of loan 1, stored with a further key part by an earlier tool,
    // is replaced, not doubled.
    const ResultadoImportacionNomina r = importar(
        HojaNomina::Prestamos, {buena, {"E1", "PRE", "QUIN", "1", "1", "15/01/2025", "500", "0"}});
    // The checks that follow read the rows written here, so the test stops if the import was
    // refused.
    ASSERT_TRUE(r.errores.isEmpty()) << r.errores.join("\n").toStdString();
    EXPECT_EQ(r.filas, 2);
    // The PRE row was there from the fixture. The PRS row is new, because the refused sheets of
    // the loop left nothing behind.
    EXPECT_EQ(r.reemplazadas, 1);
    // Counts by type, loan and instalment and leaves the further key part out, so an old row kept
    // beside the new one would give 2.
    EXPECT_EQ(contar("empleados_prestamos", "ttr_codigo = 'PRE' and pre_numero = 1 and "
                                            "pre_numero_cuota = 1"),
              1);
    db::Query q(c());
    q.sql("select tno_codigo, pre_fecha_vence, pre_monto_cuota, pre_balance, pre_tipo")
        .sql("  from empleados_prestamos where ttr_codigo = 'PRS'")
        .open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.str("tno_codigo"), "QUIN");
    EXPECT_EQ(q.date("pre_fecha_vence"), QDate(2025, 1, 10));
    // Compared in whole cents to keep binary fractions out of it: 333.335 is 33,333.5 cents,
    // stored as 33,334.
    EXPECT_EQ(num::centavos(q.dbl("pre_monto_cuota")), 33334);  // 333.335 rounded half up
    EXPECT_EQ(num::centavos(q.dbl("pre_balance")), 300000);
    // The sheet has no column for pre_tipo; the import fills it in with 1 itself.
    EXPECT_EQ(q.integer("pre_tipo"), 1);

    // The first fortnight deducts the imported instalment; the paid-off one (balance 0) is not.
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 1}));
    db::Query n(c());
    // The payroll line carries the loan number, which ties the deduction to loan 7 of the sheet
    // and not just to the type PRS.
    n.sql("select nom_monto, pre_numero from nominas where emp_codigo = 'E1' and ttr_codigo = 'PRS'")
        .open();
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(num::centavos(n.dbl("nom_monto")), 33334);
    EXPECT_EQ(n.integer("pre_numero"), 7);
}

// The generation names every employee it pays nothing, and why; hours imported pay him.
TEST_P(ImportacionNomina, TheGenerationNamesWhoItPaysNothing)
{
    // E3 keeps the helper's default salary, and the update below makes him hourly. His salary must
    // therefore not be paid while he has no hours.
    prueba::empleado(c(), {.emp = "E3", .nombres = "LUIS", .apellidos = "MOTA",
                           .cedula = "001-0000003-1"});
    // A salary of 0 and no hourly pay, so he is named for another reason than E3.
    prueba::empleado(c(), {.emp = "E4", .nombres = "ROSA", .apellidos = "PAULINO",
                           .cedula = "001-0000004-1", .sueldo = 0});
    ejecutar("update empleados set emp_ind_pago_horas = 'S' where emp_codigo = 'E3'");
    (*mensajes)->clear();
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 2}));
    // The list is matched as a complete message, so it also shows who is not in it: E1, who has no
    // hours in period 2 but is not paid by the hour, and E2, who does not belong to QUIN.
    const QString sinPago =
        "Empleados sin pago en este periodo:\n"
        "E3 - LUIS MOTA: cobra por horas y no tiene horas trabajadas en el periodo (\"Importar "
        "Horas y Préstamos\").\n"
        "E4 - ROSA PAULINO: no tiene sueldo.";
    EXPECT_TRUE((*mensajes)->texts().contains(sinPago)) << (*mensajes)->texts().join("|").toStdString();
    // The list is a notice and not a failure: the generation still ends with its usual closing
    // message.
    EXPECT_EQ((*mensajes)->last(), kProcesoTerminadoNomina);
    // Nobody gets a salary line of 0; the line is simply absent.
    EXPECT_EQ(contar("nominas", "emp_codigo = 'E3' and ttr_codigo = 'SUE'"), 0);

    // His hours imported, he is paid; the hours' pay is what the hours are worth.
    ASSERT_TRUE(importar(HojaNomina::Horas, {{"E3", "QUIN", 2025.0, 2.0, 88.0}}).errores.isEmpty());
    (*mensajes)->clear();
    // The same period is generated again. The messages were cleared first, so the earlier list
    // can't satisfy the check, and E3 must now be missing from it while E4 remains.
    ASSERT_TRUE(GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 2}));
    EXPECT_TRUE((*mensajes)->texts().contains(
        "Empleados sin pago en este periodo:\nE4 - ROSA PAULINO: no tiene sueldo."))
        << (*mensajes)->texts().join("|").toStdString();
    db::Query q(c());
    q.sql("select nom_monto, htr_normales from nominas where emp_codigo = 'E3' and ttr_codigo = 'SUE'")
        .open();
    ASSERT_FALSE(q.isEmpty());
    // The exact pay is left open and only has to be positive; the hours copied to the line are
    // fixed at 88.
    EXPECT_GT(num::centavos(q.dbl("nom_monto")), 0);
    EXPECT_DOUBLE_EQ(q.dbl("htr_normales"), 88);

    // Without the payroll type's hour parameters the hours are not read, and that is the reason.
    ejecutar("delete from tipos_nominas_parametros");
    (*mensajes)->clear();
    // The 88 hours imported above are still stored, so the missing parameters are the one thing
    // that can leave E3 unpaid. The result is not checked, since the messages are what matters
    // here.
    GenerarNomina(c(), {.tno_codigo = "QUIN", .ano = 2025, .periodo = 2});
    EXPECT_TRUE((*mensajes)->texts().contains(
        "Empleados sin pago en este periodo:\n"
        "E3 - LUIS MOTA: cobra por horas y su tipo de nómina no tiene sus parámetros de horas "
        "(pestaña Parametros Horas de Tipos de Nóminas).\n"
        "E4 - ROSA PAULINO: no tiene sueldo."))
        << (*mensajes)->texts().join("|").toStdString();
}

// The screen: a workbook chosen, loaded into the grid, imported; a faulty one says what is wrong.
class PantallaImportacionNomina : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ADMIN";
        prueba::nominaBasica(c());
        (*mensajes)->setFallback(true);
    }
};
QUIMBO_EN_MOTORES(PantallaImportacionNomina);

TEST_P(PantallaImportacionNomina, AWorkbookIsLoadedCheckedAndImported)
{
    // Removes the directory when the test ends, so the workbook is there for both loads.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("horas.xlsx");
    // Writes the workbook to the same path at each call. The first row is for period 3 and without
    // faults; the argument is the period of the second, sheet row 3. With 99 the sheet is refused,
    // with 4 it is accepted.
    const auto libro = [&](double periodo) {
        office::Workbook wb;
        QStringList titulos;
        for (const QVariant& t : kTitulosHoras) titulos << t.toString();
        wb.addSheet("Horas").writeTable(0, 0, titulos,
                                        {{"E1", "QUIN", 2025.0, 3.0, 84.5, 2.0, 0.0, 0.0},
                                         {"E1", "QUIN", 2025.0, periodo, 80.0, 0.0, 0.0, 0.0}});
        wb.save(ruta);
    };
    libro(99);

    auto& p = abrir<TFproImportarHorasPrestamos>();
    EXPECT_TRUE(p.rbHoras->isChecked());
    EXPECT_EQ(p.lblColumnas->text(),
              "Primera fila de la hoja, de la columna A en adelante: Empleado, Nomina, Año, "
              "Periodo, Horas Normales, Horas Extras, Horas Extraordinarias, Horas Feriadas.");
    // Nothing is loaded yet. The button can be clicked but answers with a message.
    p.btnImportar->click();
    EXPECT_EQ((*mensajes)->last(), "Antes de continuar, debe subir un archivo.");
    // Takes the place of the file dialog, which would wait for a user; it must be set before
    // btnExaminar is clicked.
    p.elegirArchivo = [&] { return ruta; };
    p.btnExaminar->click();
    EXPECT_EQ(p.editArchivo->text(), ruta);
    // Choosing a file fills in its path; this second step reads the workbook into the grid.
    p.btnSubir->click();
    // The titles are not counted among the rows, so grid row 0 is row 2 of the sheet.
    ASSERT_EQ(p.sgHoja->rowCount(), 2);
    // The column comes first: column 4 is Horas Normales, row 0 the line of period 3.
    EXPECT_EQ(p.sgHoja->cells(4, 0), "84.5");

    const auto antes = prueba::fotoDatos(c());
    p.btnImportar->click();
    EXPECT_EQ((*mensajes)->last(), "El archivo tiene errores; no se importó nada:\n"
                                   "Fila 3: el tipo de nómina 'QUIN' no tiene el periodo 99 del "
                                   "año 2025.");
    EXPECT_EQ(prueba::fotoDatos(c()), antes);

    // Mended and loaded again: imported once, and the button waits for the next file.
    libro(4);
    // The path is still in its field, so the rewritten file is loaded without being chosen again.
    p.btnSubir->click();
    p.btnImportar->click();
    // Neither period had hours before, so the text leaves out the remark on replaced rows that the
    // first test expects.
    EXPECT_EQ((*mensajes)->last(), "2 filas de horas trabajadas importadas.");
    EXPECT_EQ(contar("horas_trabajadas", "tno_ano = 2025 and tno_periodo in (3, 4)"), 2);
    EXPECT_FALSE(p.btnImportar->isEnabled());

    // Switching to loans clears the file and shows the loans' columns.
    p.rbPrestamos->click();
    EXPECT_TRUE(p.editArchivo->text().isEmpty());
    EXPECT_EQ(p.sgHoja->columnCount(), 8);
    // The import had disabled the button; a change of sheet enables it again.
    EXPECT_TRUE(p.btnImportar->isEnabled());
}

}  // namespace
