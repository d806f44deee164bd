/*
 * Checks the credit bureau exports, both through their screens and by calling the functions that
 * build the rows. SetUp stores three customers whose instalments fall due at set distances from a
 * fixed cut-off date, and replaces the file opener with one that records paths. Screen tests open
 * a window with abrir, choose options, run it with imprimir and read the workbook back; the others
 * call CuentasBuro or FilasDataCredito and compare fields. The expected figures all derive from
 * the rows in SetUp, so changing one instalment there affects many tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <tuple>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/uformas.h"
#include "core/screens/ventanas.h"
#include "platform/office/xlsx.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "receivables/buro_reglas.h"
#include "receivables/reports/urepburocredito.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Due dates, file names and day counts are all measured from this fixed day, so the expected
// values do not depend on when the tests run.
const QDate kCorteBuro(2026, 6, 30);

// Credit invoices (type FR of the starting data) of customers reported to the bureaus: C1 with two
// guarantors and a spouse, two invoices (one almost paid); C2 alone, with lines of 100.00 and
// 100.01; C3 not reported.
class Buro : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_ruta = ruta();
        registrarVentanas();
        // Exports hand their finished file to this opener. The replacement only notes the path and
        // reports success, so no outside program starts and a test can check which files were
        // opened, and in what order.
        previo = EstablecerAbridorArchivos([this](const QUrl& url) {
            abiertos << url.toLocalFile();
            return true;
        });

        prueba::clienteCompleto(c(), {.clt = "C1",
                                      .nombres = "JUAN",
                                      .apellidos = "PEREZ",
                                      .cedula = "00100000001",
                                      .fiador = "ANA GOMEZ",
                                      .conyuge = "ROSA",
                                      .cedulaConyuge = "00400000004"});
        // C1 now has two guarantors. PEDRO DIAZ sorts after ANA GOMEZ, so his is the name expected
        // on guarantor rows. His home and work phones differ, which lets the tests tell which one
        // an export uses.
        prueba::insertarFila(c(), "fiadores_clientes",
                             {{"cia_codigo", "01"},
                              {"clt_codigo", "C1"},
                              {"fcl_nombre", "PEDRO DIAZ"},
                              {"fcl_cedula", "00300000003"},
                              {"fcl_telefono", "8095553333"},
                              {"fcl_direccion", "CALLE 3"},
                              {"fcl_telefono_trabajo", "8095554444"}});
        prueba::clienteCompleto(
            c(), {.clt = "C2", .nombres = "LUIS", .apellidos = "MARTE", .cedula = "00200000002"});
        prueba::clienteCompleto(c(), {.clt = "C3", .nombres = "NO", .apellidos = "REPORTADO"});
        // C3 is the one customer flagged N. Its 900.00 is 40 days overdue, so it would show up in
        // the exports if the flag were ignored.
        ejecutar("update clientes set clt_indicador_datacredito = 'S' where clt_codigo <> 'C3'");
        ejecutar("update clientes set clt_indicador_datacredito = 'N' where clt_codigo = 'C3'");

        // The last argument is days from the cut-off and negative means overdue. Invoice 100 has
        // instalments due on 21/05, 20/06 and 20/07/2026, so 1000 of its 1500 is overdue and the
        // oldest part is 40 days late.
        linea("C1", 100, 1, "01", 500, 500, -40);
        linea("C1", 100, 2, "02", 500, 500, -10);
        linea("C1", 100, 3, "03", 500, 500, 20);
        // Only 5.00 is left of 300.00. The template models count this as nothing owed, while the
        // grid models still show it.
        linea("C1", 101, 1, "01", 300, 5, -10);
        // The two balances sit on either side of a limit: in the standard file 100.00 counts as
        // settled and 100.01 does not.
        linea("C2", 200, 1, "01", 100, 100.00, -25);
        linea("C2", 200, 2, "02", 100.01, 100.01, -25);
        linea("C3", 300, 1, "01", 900, 900, -40);
        // Each net amount equals the sum of its instalments, for example 3 x 500.00 = 1500 and
        // 100.00 + 100.01 = 200.01.
        factura("C1", 100, 1500);
        factura("C1", 101, 300);
        factura("C2", 200, 200.01);

        const struct {
            int dias, hasta;
            const char* codigo;
        } status[] = {{0, 0, "N"}, {1, 30, "1"}, {31, 60, "2"}, {61, 90, "3"}, {91, 9999, "4"}};
        // The ranges include both ends and leave no gap between them, so 25 days falls in 1-30
        // with code 1 and 40 days in 31-60 with code 2.
        for (const auto& s : status)
            prueba::insertarFila(c(), "status_buro_credito",
                                 {{"cia_codigo", "01"},
                                  {"dias", s.dias},
                                  {"hasta_dias", s.hasta},
                                  {"codigo", QString(s.codigo)}});
    }
    void TearDown() override
    {
        // The recording opener holds a pointer to this fixture, so the earlier one must be back in
        // place before the fixture is destroyed.
        EstablecerAbridorArchivos(previo);
        prueba::BaseDatos::TearDown();
    }

    // An instalment of an invoice, due `vence` days after the cut-off date.
    void linea(const QString& clt, int numero, int item, const QString& pag, double original,
               double balance, int vence)
    {
        // Every line is active, of type FR, and dated 60 days before the cut-off, which is the
        // 01/05/2026 seen in the grid exports. Only the due date varies, so days overdue come from
        // that alone.
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FR"},
                              {"cxc_codigo", numero},
                              {"cxc_item", item},
                              {"pag_codigo", pag},
                              {"clt_codigo", clt},
                              {"cxc_fecha", kCorteBuro.addDays(-60)},
                              {"cxc_fecha_vence", kCorteBuro.addDays(vence)},
                              {"cxc_monto_original", original},
                              {"cxc_balance", balance},
                              {"cxc_estado", "A"}});
    }
    void factura(const QString& clt, int numero, double neto)
    {
        prueba::insertarFila(c(), "facturas",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "FR"},
                              {"fac_codigo", numero},
                              {"clt_codigo", clt},
                              {"fac_fecha", kCorteBuro.addDays(-60)},
                              {"fac_neto", neto},
                              {"fac_estado", "A"}});
    }

    // Creates the screen by its registered class name and casts it to the type the test needs. The
    // cut-off is set last, after the pending events have run, because the screen opens with
    // today's date.
    template <class T>
    T* abrir(const char* clase)
    {
        auto* w = qobject_cast<T*>(CrearVentana(clase));
        EXPECT_TRUE(w);
        w->show();
        QApplication::processEvents();
        w->editFecha->setDate(kCorteBuro);
        return w;
    }
    // Clearing the log first means that whatever a test finds afterwards was said by this run.
    void imprimir(TFRepCriterios* w)
    {
        (*mensajes)->clear();
        w->btnImprimir->click();
    }

    // The workbook's data rows read back by the names of its heading row (built without a
    // template: the heading at the top, the column names on the third row).
    QList<QVariantHash> leerDatos(const QString& archivo, QString* encabezado = nullptr)
    {
        const office::SheetData d = office::readFirstSheet(archivo);
        if (encabezado) *encabezado = d.text(0, 0);
        QList<QVariantHash> filas;
        for (int r = 3; r < d.rowCount(); ++r) {
            QVariantHash h;
            for (int col = 0; col < d.columnCount(); ++col)
                h.insert(d.text(2, col), d.cell(r, col));
            filas << h;
        }
        return filas;
    }

    AbridorArchivos previo;
    // Paths passed to the opener during the test, in call order.
    QStringList abiertos;
};
// The instantiation may stand before the tests: googletest joins it with the TEST_P cases when the
// program starts, including those further down.
QUIMBO_EN_MOTORES(Buro);

TEST_P(Buro, BothExportsAreInTheMenuAndOpen)
{
    QStringList enMenu;
    // Menu entries without a window class are passed over, since there is no name to compare.
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const char* clase : {"TFRepburocredito", "TFRepdatacredito"}) {
        SCOPED_TRACE(clase);
        EXPECT_TRUE(enMenu.contains(clase));
        // A QPointer turns null if the window is destroyed on its own, for instance while events
        // are processed, so the later checks do not touch a dead object.
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        w->show();
        QApplication::processEvents();
        auto* b = qobject_cast<TFRepBuroBase*>(w.data());
        ASSERT_TRUE(b);
        EXPECT_EQ(b->editcia_codigo->text(), "01");
        EXPECT_TRUE(b->editcia_codigo->isReadOnly());
        EXPECT_EQ(b->editFecha->date(), QDate::currentDate());
        EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
        // Deleted at the end of the pass so that the second export is opened without the first one
        // still on screen.
        delete w;
    }
}

TEST_P(Buro, TemplateModelReportsEachAccountOnceForItsGuarantor)
{
    // Invoice 100 was financed in 3 instalments of 500.00.
    prueba::insertarFila(c(), "facturas_desglose",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "FR"},
                          {"fac_codigo", 100},
                          {"fac_cuotas", 3},
                          {"fac_monto_cuotas", 500.0}});
    // Both boxes are ticked, so one click has to produce two workbooks: the accounts with their
    // guarantor rows, and the equivalence file.
    auto* w = abrir<TFRepburocredito>("TFRepburocredito");
    w->setOpcion("rgFormato", 2);  // "Modelo 3"
    w->cbCodeudor->setChecked(true);
    w->cbEquivalencia->setChecked(true);
    imprimir(w);
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    const QString archivo = QDir(ruta()).filePath("documentos/DataCredito20260630.xlsx");
    const QString equivalencia = QDir(ruta()).filePath("documentos/equivalencia20260630.xlsx");
    EXPECT_EQ(w->aReportName(), archivo);
    // The order matters here: the accounts file is opened first and the equivalence file second.
    // The latter has five data rows, as many as the former.
    EXPECT_EQ(abiertos, (QStringList{archivo, equivalencia}));
    EXPECT_EQ(leerDatos(equivalencia).size(), 5);

    QString encabezado;
    const QList<QVariantHash> filas = leerDatos(archivo, &encabezado);
    EXPECT_EQ(encabezado, "DESDE EL 30/06/2026");
    struct Esperada {
        int tipo;
        const char* cuenta;
        const char* nombre;
        const char* cedula;
        double original, balance, atrasado, facNeto;
        int dias;
        const char* status;
    };
    // C3 is not reported; the guarantor with the greatest name stands for C1, and its rows carry
    // the account's balances once, not once per guarantor on file. Balances under 10 count as 0.
    const Esperada esperadas[] = {
        {1, "01-C1-100", "JUAN PEREZ", "00100000001", 1500, 1500, 1000, 1500, 40, "3"},
        {2, "01-C1-100", "PEDRO DIAZ", "00300000003", 1500, 1500, 1000, 1500, 40, "3"},
        {1, "01-C1-101", "JUAN PEREZ", "00100000001", 300, 0, 0, 300, 0, "S"},
        {2, "01-C1-101", "PEDRO DIAZ", "00300000003", 300, 0, 0, 300, 0, "S"},
        {1, "01-C2-200", "LUIS MARTE", "00200000002", 200.01, 200.01, 200.01, 200.01, 25, "2"},
    };
    // An assertion that stops the test, because the loop below indexes the expected table by the
    // row number of the file.
    ASSERT_EQ(filas.size(), qsizetype(std::size(esperadas)));
    for (int i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantHash& f = filas[i];
        const Esperada& e = esperadas[i];
        EXPECT_EQ(f["tipo"].toInt(), e.tipo);
        EXPECT_EQ(f["numero_cuenta"].toString(), e.cuenta);
        EXPECT_EQ(f["clt_nombres"].toString(), e.nombre);
        EXPECT_EQ(f["clt_cedula"].toString(), e.cedula);
        EXPECT_NEAR(f["monto_original"].toDouble(), e.original, 0.001);
        EXPECT_NEAR(f["balance_real"].toDouble(), e.balance, 0.001);
        EXPECT_NEAR(f["balance_atrazado"].toDouble(), e.atrasado, 0.001);
        EXPECT_NEAR(f["fac_neto"].toDouble(), e.facNeto, 0.001);
        // Days are compared only where something is owed. For invoice 101 the 5.00 counts as 0, so
        // the zero in the table is a filler and not an expected value.
        if (e.balance > 0) {
            EXPECT_EQ(f["dias_vencidos"].toInt(), e.dias);
        }
        // These codes are one higher than those in the status table: 40 days gives 3 here against
        // 2 there, and 25 days gives 2 against 1. An account with nothing left gives S.
        EXPECT_EQ(f["status"].toString(), e.status);
    }
    // The financing plan on the customer's rows; the guarantor's carry no instalment count.
    EXPECT_NEAR(filas[0]["monto_cuota"].toDouble(), 500, 0.001);
    // Three instalments come from the plan inserted above. Invoice 200 has no plan in this test,
    // so its instalment amount is expected to be 0.
    EXPECT_NEAR(filas[0]["cuotas"].toDouble(), 3, 0.001);
    EXPECT_NEAR(filas[1]["cuotas"].toDouble(), 0, 0.001);
    EXPECT_NEAR(filas[4]["monto_cuota"].toDouble(), 0, 0.001);
    // The guarantor row gives the guarantor's work phone as its mobile.
    EXPECT_EQ(filas[1]["clt_celular"].toString(), "8095554444");
}

// An annulled receivable is no debt: none of the template models sends it, neither as an
// account of its own nor inside an open one.
TEST_P(Buro, TemplateModelsLeaveAnnulledLinesOut)
{
    // C1 is left with a single line, which is then annulled, so the customer should vanish from
    // the export even though its invoices are still on file.
    ejecutar("delete from transacciones_cxc where clt_codigo = 'C1'");
    linea("C1", 102, 1, "01", 500, 500, -40);
    // A third line inside an open account. If the annulled 500 were counted, C2 would show 700.01
    // instead of 200.01.
    linea("C2", 200, 3, "03", 500, 500, -40);
    ejecutar(
        "update transacciones_cxc set cxc_estado = 'R'"
        " where cxc_codigo = 102 or (cxc_codigo = 200 and cxc_item = 3)");
    auto* w = abrir<TFRepburocredito>("TFRepburocredito");
    // The same window runs four models in turn. The per-customer model identifies its row by the
    // customer's cedula, the others by company, customer and invoice number.
    const struct {
        int opcion;
        const char* nombre;
        const char* cuenta;
    } modelos[] = {{2, "Modelo 3", "01-C2-200"},
                   {3, "Modelo 4", "01-C2-200"},
                   {4, "Por cliente", "00200000002"},
                   {5, "Modelo 5", "01-C2-200"}};
    for (const auto& k : modelos) {
        SCOPED_TRACE(k.nombre);
        w->setOpcion("rgFormato", k.opcion);
        imprimir(w);
        EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
        const QList<QVariantHash> filas = leerDatos(w->aReportName());
        ASSERT_EQ(filas.size(), 1);
        EXPECT_EQ(filas[0]["numero_cuenta"].toString(), k.cuenta);
        EXPECT_EQ(filas[0]["clt_nombres"].toString(), "LUIS MARTE");
        EXPECT_NEAR(filas[0]["balance_real"].toDouble(), 200.01, 0.001);
        EXPECT_NEAR(filas[0]["balance_atrazado"].toDouble(), 200.01, 0.001);
    }
}

TEST_P(Buro, TemplateFromTheTemplateFolderIsFilled)
{
    // The template must be in place before the export runs, since it is looked up in this folder
    // under the run's base path.
    QDir(ruta()).mkpath("template");
    office::Workbook plantilla;
    auto& hoja = plantilla.addSheet("Hoja1");
    hoja.writeText(0, 0, "<#fecha>");
    // The row holding the <#d. fields is repeated for each account. Three accounts fill rows 2 to
    // 4 and push FIN from row 3 down to row 5.
    hoja.writeText(2, 0, "<#d.clt_nombres>");
    hoja.writeText(2, 1, "<#d.balance_real>");
    hoja.writeText(3, 0, "FIN");
    plantilla.save(QDir(ruta()).filePath("template/t_datacredito.xlsx"));

    auto* w = abrir<TFRepburocredito>("TFRepburocredito");
    w->setOpcion("rgFormato", 3);  // "Modelo 4": no guarantor rows, no equivalence
    w->cbCodeudor->setChecked(true);
    w->cbEquivalencia->setChecked(true);
    imprimir(w);
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    const office::SheetData d = office::readFirstSheet(w->aReportName());
    EXPECT_EQ(d.text(0, 0), "DESDE EL 30/06/2026");
    QStringList nombres;
    for (int r = 2; r < 5; ++r) nombres << d.text(r, 0);
    // Ticking the guarantor box has no effect in this model: JUAN PEREZ appears twice for his two
    // invoices, and PEDRO DIAZ does not appear.
    EXPECT_EQ(nombres, (QStringList{"JUAN PEREZ", "JUAN PEREZ", "LUIS MARTE"}));
    EXPECT_NEAR(d.cell(2, 1).toDouble(), 1500, 0.001);
    EXPECT_EQ(d.text(5, 0), "FIN");
    // A single path shows that the ticked equivalence box produced no second file.
    EXPECT_EQ(abiertos, QStringList{w->aReportName()});
}

// Calls CuentasBuro directly, without a screen, to compare the per-customer totals with the
// per-account rows of Modelo 3 on the same data.
TEST_P(Buro, PerCustomerModelAndLateCharges)
{
    // A charge of 2.5 percent with no days of grace, so any overdue line is charged. The row has
    // to be stored before LeerParametrosCargo reads it.
    prueba::reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                         {{"cia_codigo", "01"},
                          {"par_cargos_auto", "S"},
                          {"par_cargos", 2.5},
                          {"par_cargos_gracia", 0}});
    // Two receipts of C1: the later one is its last payment.
    for (const auto& [numero, dias, monto] : {std::tuple{7, -20, 250.0}, std::tuple{8, -5, 80.0}})
        prueba::insertarFila(c(), "transacciones_cxc",
                             {{"cia_codigo", "01"},
                              {"loc_codigo", "01"},
                              {"tdo_codigo", "RI"},
                              {"cxc_codigo", numero},
                              {"cxc_item", 1},
                              {"clt_codigo", "C1"},
                              {"cxc_fecha", kCorteBuro.addDays(dias)},
                              {"cxc_monto_original", monto},
                              {"cxc_balance", 0.0},
                              {"cxc_estado", "A"}});
    const ParametrosCargo cargos = LeerParametrosCargo(c(), "01");
    const CriteriosBuro k{.cia = "01", .corte = kCorteBuro};

    const QList<CuentaBuro> porCliente = CuentasBuro(
        c(), k, {.modelo = ModeloBuro::PorCliente, .incluirFiadores = true, .incluirMora = true},
        cargos, kCorteBuro);
    ASSERT_EQ(porCliente.size(), 2);  // one row per customer, no guarantor rows
    // Both invoices are added together: 1500 + 300 gives 1800 billed. The balance is 1500 and not
    // 1505, because the 5.00 left on invoice 101 is dropped.
    const CuentaBuro& c1 = porCliente[0];
    EXPECT_EQ(c1.numero_cuenta, "00100000001");
    EXPECT_NEAR(c1.monto_original, 1800, 0.001);
    EXPECT_NEAR(c1.balance_real, 1500, 0.001);
    EXPECT_NEAR(c1.monto_facturado, 1800, 0.001);
    EXPECT_NEAR(c1.monto_cuota, 500, 0.001);
    // 12.50 on each overdue 500.00, 0.13 on the 5.00 left of the other invoice.
    EXPECT_NEAR(c1.mora, 25.13, 0.001);
    // The latest receipt gives 80, which is neither the larger one (250) nor the sum of both
    // (330).
    EXPECT_NEAR(c1.monto_ultimo_pago, 80, 0.001);
    EXPECT_EQ(porCliente[1].numero_cuenta, "00200000002");
    // 100.00 and 100.01 are each charged 2.50 after rounding to cents.
    EXPECT_NEAR(porCliente[1].mora, 5.00, 0.001);

    // The other template models give the customer's charges on every account and no payment.
    const QList<CuentaBuro> modelo3 = CuentasBuro(
        c(), k, {.modelo = ModeloBuro::Modelo3, .incluirMora = true}, cargos, kCorteBuro);
    ASSERT_EQ(modelo3.size(), 3);
    // Rows 0 and 1 are the two accounts of C1 and each repeats the customer's whole charge, so
    // adding the column up would count it twice.
    EXPECT_NEAR(modelo3[0].mora, 25.13, 0.001);
    EXPECT_NEAR(modelo3[1].mora, 25.13, 0.001);
    EXPECT_NEAR(modelo3[0].monto_ultimo_pago, 0, 0.001);
}

// Unlike the template models, this one names its file burocredito_, reports the path in a message
// and does not open the workbook.
TEST_P(Buro, GridModelTwoGivesTheGuarantorRowRelationTwo)
{
    auto* w = abrir<TFRepburocredito>("TFRepburocredito");
    w->setOpcion("rgFormato", 1);  // "Modelo 2"
    w->cbCodeudor->setChecked(true);
    imprimir(w);
    const QString archivo = QDir(ruta()).filePath("documentos/burocredito_20260630.xlsx");
    ASSERT_EQ((*mensajes)->last(), "Archivo: " + archivo + " generado correctamente.");
    const office::SheetData d = office::readFirstSheet(archivo);
    ASSERT_EQ(d.rowCount(), 6);  // the empty first row and five accounts
    EXPECT_TRUE(d.rows[0].isEmpty() || d.text(0, 0).isEmpty());
    QStringList fila1, fila2;
    for (int col = 0; col < 16; ++col) {
        fila1 << d.text(1, col);
        fila2 << d.text(2, col);
    }
    // The two rows describe the same debt. They differ in name, cedula, address, phone and the
    // last column, which is 1 for the customer and 2 for the guarantor.
    EXPECT_EQ(fila1,
              (QStringList{"C1", "01-100", "JUAN PEREZ", "00100000001", "CALLE 1", "8095550000",
                           "0", "01/05/2026", "2", "40", "1000", "1500", "1500", "", "3", "1"}));
    // The phone is the guarantor's home number, whereas the template model's mobile field takes
    // the work number.
    EXPECT_EQ(fila2,
              (QStringList{"C1", "01-100", "PEDRO DIAZ", "00300000003", "CALLE 3", "8095553333",
                           "0", "01/05/2026", "2", "40", "1000", "1500", "1500", "", "3", "2"}));
    EXPECT_TRUE(abiertos.isEmpty());
}

// With no guarantor box ticked there are three accounts under the empty first row, which makes
// four rows.
TEST_P(Buro, GridModelOneGivesOneRowPerAccount)
{
    auto* w = abrir<TFRepburocredito>("TFRepburocredito");
    w->setOpcion("rgFormato", 0);  // "Modelo I"
    imprimir(w);
    const office::SheetData d = office::readFirstSheet(w->aReportName());
    ASSERT_EQ(d.rowCount(), 4);
    QList<QStringList> filas;
    for (int r = 1; r < 4; ++r) {
        QStringList f;
        for (int col = 0; col < 13; ++col) f << d.text(r, col);
        filas << f;
    }
    // The status follows the days since the earliest overdue instalment; the last column is
    // the latest due date.
    EXPECT_EQ(filas[0],
              (QStringList{"JUAN PEREZ", "00100000001", "CALLE 1", "8095550000", "", "01-100",
                           "01/05/2026", "1500", "3", "1500", "1000", "", "20/07/2026"}));
    // Here the 5.00 stays visible as balance and overdue amount, and 10 days late gives code 2;
    // the template model reports the same invoice as 0 with status S.
    EXPECT_EQ(filas[1],
              (QStringList{"JUAN PEREZ", "00100000001", "CALLE 1", "8095550000", "", "01-101",
                           "01/05/2026", "300", "2", "5", "5", "", "20/06/2026"}));
    // Only columns 5 to 10 are compared, from the account number to the overdue amount.
    EXPECT_EQ(filas[2].mid(5, 6),
              (QStringList{"01-200", "01/05/2026", "200.01", "2", "200.01", "200.01"}));
}

TEST_P(Buro, RefusalsWriteNothing)
{
    auto* w = abrir<TFRepburocredito>("TFRepburocredito");
    w->editFecha->clear();
    imprimir(w);
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una fecha de corte.");

    // With a valid date the run gets past the first refusal. C3 does have a debt but is not
    // flagged for reporting, so filtering by it finds no rows and no workbook is written.
    w->editFecha->setDate(kCorteBuro);
    w->setOpcion("rgFormato", 0);  // "Modelo I"
    w->editclt_codigo->setText("C3");
    imprimir(w);
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
    EXPECT_FALSE(QDir(ruta()).exists("documentos/burocredito_20260630.xlsx"));
}

// The standard file: one row per line, the co-debtor's and spouse's rows when ticked.
TEST_P(Buro, StandardFileRowsStatusBucketsAndCharges)
{
    prueba::reemplazarFila(c(), "parametros_cxc", {"cia_codigo"},
                         {{"cia_codigo", "01"},
                          {"par_cargos_auto", "S"},
                          {"par_cargos", 2.5},
                          {"par_cargos_gracia", 0}});
    const ParametrosCargo cargos = LeerParametrosCargo(c(), "01");
    const CriteriosBuro k{.cia = "01", .corte = kCorteBuro};

    struct Caso {
        const char* nombre;
        OpcionesEstandar o;
        QList<int> relaciones;  // of C1's first line, in order
        int filas;
    };
    // Six lines belong to reported customers, four of them to C1. Each ticked relation adds one
    // row per C1 line, since C2 gets none: 6 + 4 = 10, and 6 + 8 = 14 with both. Two guarantors on
    // file still give one row per line.
    const Caso casos[] = {
        {"customer rows only", {}, {1}, 6},
        {"co-debtor", {.codeudor = true}, {1, 2}, 10},
        {"spouse", {.conyuge = true}, {1, 3}, 10},
        {"both relations when both are ticked", {.codeudor = true, .conyuge = true}, {1, 2, 3}, 14},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QList<QVariantHash> filas = FilasDataCredito(c(), k, caso.o, cargos, kCorteBuro);
        EXPECT_EQ(filas.size(), caso.filas);
        QList<int> relaciones;
        for (const QVariantHash& f : filas)
            if (f["clt_codigo"].toString().trimmed() == "C1" && f["cxc_codigo"].toInt() == 100 &&
                f["cxc_item"].toInt() == 1)
                relaciones << f["clt_tipo_relacion"].toInt();
        EXPECT_EQ(relaciones, caso.relaciones);
    }

    const QList<QVariantHash> filas = FilasDataCredito(
        c(), k, {.codeudor = true, .conyuge = true, .incluirMora = true}, cargos, kCorteBuro);
    // A missing row is recorded as a failure and an empty hash is returned, so the remaining lines
    // are still checked in the same run.
    auto buscar = [&](const QString& clt, int numero, int item, int relacion) {
        for (const QVariantHash& f : filas)
            if (f["clt_codigo"].toString().trimmed() == clt && f["cxc_codigo"].toInt() == numero &&
                f["cxc_item"].toInt() == item && f["clt_tipo_relacion"].toInt() == relacion)
                return f;
        ADD_FAILURE() << "no row " << clt.toStdString() << " " << numero << "/" << item;
        return QVariantHash();
    };
    struct Linea {
        const char* clt;
        int numero, item;
        int dias;
        const char* tramo;
        const char* status;
        double mora;  // 0: none
        const char* tramoMora;
    };
    // The standard file takes its codes straight from the status table, so 40 days gives 2 here. A
    // line of 100.00 reads as settled but still bears its 2.50 charge.
    const Linea lineas[] = {
        {"C1", 100, 1, 40, "vencido3160dias", "2", 12.50, "mora3160dias"},
        {"C1", 100, 2, 10, "vencido130dias", "1", 12.50, "mora130dias"},
        {"C1", 100, 3, 0, "novencido", "N", 0, nullptr},                 // not due: no charge
        {"C2", 200, 1, 25, "vencido130dias", "S", 2.50, "mora130dias"},  // 100.00: settled
        {"C2", 200, 2, 25, "vencido130dias", "1", 2.50, "mora130dias"},  // 100.01 takes its code
    };
    for (const Linea& l : lineas) {
        SCOPED_TRACE(QString("%1/%2/%3").arg(l.clt).arg(l.numero).arg(l.item).toStdString());
        const QVariantHash f = buscar(l.clt, l.numero, l.item, 1);
        EXPECT_EQ(f["dias_vencidos"].toInt(), l.dias);
        // The whole balance of a line must appear in the one column for its age.
        EXPECT_NEAR(f[l.tramo].toDouble(), f["cxc_balance"].toDouble(), 0.001);
        EXPECT_EQ(f["status"].toString(), l.status);
        if (l.mora > 0) {
            EXPECT_NEAR(f["mora"].toDouble(), l.mora, 0.001);
            EXPECT_NEAR(f[l.tramoMora].toDouble(), l.mora, 0.001);
        } else {
            // A line that is not due has no charge value at all, which is different from a charge
            // of 0.
            EXPECT_FALSE(f["mora"].isValid());
        }
        // Adding up the seven age columns catches a charge placed in two of them. Missing columns
        // count as 0, so the line that is not due also adds up to 0.
        double enTramos = 0;
        for (const char* t : {"mora130dias", "mora3160dias", "mora6190dias", "mora91120dias",
                              "mora121150dias", "mora151180dias", "moramas180dias"})
            enTramos += f[t].toDouble();
        EXPECT_NEAR(enTramos, l.mora, 0.001);
    }
    // The guarantor's and spouse's rows repeat the customer's line with their own name and cedula;
    // the balance stays that of the line.
    const QVariantHash fiador = buscar("C1", 100, 1, 2);
    EXPECT_EQ(fiador["clt_nombre_completo"].toString(), "PEDRO DIAZ");
    EXPECT_EQ(fiador["clt_cedula"].toString(), "00300000003");
    const QVariantHash conyuge = buscar("C1", 100, 1, 3);
    EXPECT_EQ(conyuge["clt_nombre_completo"].toString(), "ROSA");
    EXPECT_EQ(conyuge["clt_cedula"].toString(), "00400000004");
    EXPECT_NEAR(conyuge["cxc_balance"].toDouble(), 500, 0.001);
}

TEST_P(Buro, StandardFileWorkbookReadsBack)
{
    auto* w = abrir<TFRepdatacredito>("TFRepdatacredito");
    w->cbCodeudor->setChecked(true);
    w->cbEsposo->setChecked(true);
    imprimir(w);
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    // The template models of the other screen write to this same name, so on one cut-off date the
    // two exports share a file path.
    const QString archivo = QDir(ruta()).filePath("documentos/DataCredito20260630.xlsx");
    EXPECT_EQ(abiertos, QStringList{archivo});
    const QList<QVariantHash> filas = leerDatos(archivo);
    ASSERT_EQ(filas.size(), 14);
    // Rows are grouped by account and, within it, by relation. The three lines of invoice 100 come
    // first for the customer (0-2), then the guarantor (3-5), then the spouse (6-8). If the
    // customer's lines were kept together, row 3 would be invoice 101.
    QStringList primeras;
    for (int i = 0; i < 3; ++i)
        primeras << filas[i]["clt_tipo_relacion"].toString() + " " +
                        filas[i]["clt_nombre_completo"].toString();
    EXPECT_EQ(primeras, (QStringList{"1 JUAN PEREZ", "1 JUAN PEREZ", "1 JUAN PEREZ"}));
    EXPECT_EQ(filas[3]["clt_nombre_completo"].toString(), "PEDRO DIAZ");
    EXPECT_EQ(filas[6]["clt_nombre_completo"].toString(), "ROSA");
    EXPECT_EQ(filas[0]["numero_cuenta"].toString(), "01-C1-100");
    EXPECT_NEAR(filas[0]["vencido3160dias"].toDouble(), 500, 0.001);
}

}  // namespace

namespace {

// A template kept in the older .xls format is read and filled into the workbook.
TEST_P(Buro, OlderFormatTemplateIsFilled)
{
    // The sample is copied from the test sources into the run's own template folder, and the test
    // stops if the copy fails, because the export would then build its own sheet.
    QDir(ruta()).mkpath("template");
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/datos/t_datacredito_estandar.xls"),
                    QDir(ruta()).filePath("template/t_datacredito_estandar.xls")));
    auto* w = abrir<TFRepdatacredito>("TFRepdatacredito");
    imprimir(w);
    EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
    const office::SheetData d = office::readFirstSheet(w->aReportName());
    EXPECT_EQ(d.text(0, 0), "DESDE EL 30/06/2026");
    // The heading checked above is the same in both layouts. The rest depends on whether the .xls
    // template could be read, so the two cases part here.
    if (!office::xlsSupported()) {
        // A build without the .xls reader builds the sheet itself.
        EXPECT_EQ(d.text(2, 0), "cia_descripcion");
        return;
    }
    EXPECT_EQ(d.text(1, 0), "NOMBRE");
    QStringList filas;
    for (int r = 2; r < 8; ++r) filas << d.text(r, 0) + " " + d.text(r, 1) + " " + d.text(r, 2);
    // One row per line with name, balance and status. The 5.00 and 100.00 balances both read S,
    // while 100.01 takes the code for its 25 days.
    EXPECT_EQ(filas, (QStringList{"JUAN PEREZ 500 2", "JUAN PEREZ 500 1", "JUAN PEREZ 500 N",
                                  "JUAN PEREZ 5 S", "LUIS MARTE 100 S", "LUIS MARTE 100.01 1"}));
    // Six filled rows occupy 2 to 7, so the closing row of the template has to land on row 8.
    EXPECT_EQ(d.text(8, 0), "FIN");
    EXPECT_DOUBLE_EQ(d.cell(8, 1).toDouble(), 3);
}

}  // namespace
