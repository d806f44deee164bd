/*
 * Checks the planning, saving, posting and rejection of customer invoices and payment agreements
 * split into instalments. The first tests give conditions straight to CalcularPlanCxc and check
 * amounts, labels and dates without a database. The FacturasCxc tests fill a database with one
 * customer's open invoice, drive the screens opened from the menu or call the save and posting
 * functions directly, and then read the tables back with SQL. A document goes from the screen to a
 * pending record and then to receivable rows, so the posting tests save first. Answers to the
 * screens' questions are set on the shared message recorder before each click that asks one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "core/screens/abrirformulario.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "receivables/actualizacioncxc.h"
#include "receivables/facturascxc.h"
#include "receivables/screens/gridcuotascxc.h"
#include "receivables/screens/uacuerdospagocliente.h"
#include "receivables/screens/ucxcproactualizacionfacturas.h"
#include "receivables/screens/ucxcprofacturas.h"
#include "receivables/screens/uframefacturascliente.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// ---- The plan, without a database ----

CondicionesPlanCxc condicionesBase()
{
    // Flat interest on these terms is 10,000.00 x 2 % x 12 = 2,400.00, which gives the 12,400.00
    // total that several tests expect. Tests alter single fields of this base, so a new value here
    // shifts their expected amounts.
    CondicionesPlanCxc k;
    k.principal = 10000;
    k.porciento = 2;
    k.cuotas = 12;
    k.fecha = QDate(2025, 1, 15);
    return k;
}

void cuadra(const PlanCxc& p, double principal)
{
    double capital = 0;
    double total = 0;
    for (const CuotaPlanCxc& q : p.cuotas) {
        EXPECT_NEAR(q.capital + q.interes, q.monto, 0.001) << q.numero.toStdString();
        capital += q.capital;
        total += q.monto;
    }
    EXPECT_NEAR(capital, principal, 0.001);
    EXPECT_NEAR(total, p.total, 0.001);
}

TEST(PlanFacturasCxc, AmountsCapitalAndInterest)
{
    // The expected figures show where the rounding goes. Without grace, 12,400.00 / 12 rounds to
    // 1,033.33, eleven of those make 11,366.63, and the last row takes the remaining 1,033.37. The
    // last row can also be the smaller one: 12,400.00 / 15 rounds up to 826.67, and 14 of those
    // leave 826.62.
    struct Caso {
        const char* nombre;
        int gracia;
        double primera;
        int filas;
        double regular;  // every row but the first (with a first amount) and the last
        double ultima;
    };
    const Caso casos[] = {
        {"12 instalments", 0, 0, 12, 1033.33, 1033.37},
        {"3 grace months", 3, 0, 15, 826.67, 826.62},
        {"first 2,000.00", 0, 2000, 12, 945.45, 945.50},
        {"first 2,000.00 and 2 grace months", 2, 2000, 14, 800.00, 800.00},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        CondicionesPlanCxc c = condicionesBase();
        // Grace months add rows without adding interest: 3 of them stretch 12 instalments to 15
        // while the interest stays at 2,400.00.
        c.gracia = k.gracia;
        // A fixed first amount is taken off before the rest is divided: (12,400.00 - 2,000.00) /
        // 11 gives 945.45 and a last row of 945.50. With 2 grace months the same 10,400.00 is
        // divided by 13, exactly 800.00.
        c.montoPrimera = k.primera;
        const PlanCxc p = CalcularPlanCxc(c);
        EXPECT_DOUBLE_EQ(p.totalInteres, 2400);
        EXPECT_DOUBLE_EQ(p.total, 12400);
        // Fatal on purpose: the row checks below index the list and would read past its end if
        // rows were missing.
        ASSERT_EQ(p.cuotas.size(), k.filas);
        if (k.primera > 0) {
            EXPECT_DOUBLE_EQ(p.cuotas.first().monto, k.primera);
        }
        // Starts at the second row when the first amount is fixed and stops before the last one,
        // which carries the rounding difference and is checked on its own.
        for (int i = k.primera > 0 ? 1 : 0; i + 1 < k.filas; ++i) EXPECT_DOUBLE_EQ(p.cuotas[i].monto, k.regular);
        EXPECT_DOUBLE_EQ(p.cuotas.last().monto, k.ultima);
        cuadra(p, 10000);
    }
    const PlanCxc p = CalcularPlanCxc(condicionesBase());
    EXPECT_DOUBLE_EQ(p.montoCuota, 1033.33);
    // Each row is split in the proportion of the whole plan: 10,000.00 / 12 = 833.33 of capital
    // and 2,400.00 / 12 = 200.00 of interest, together the 1,033.33 instalment.
    EXPECT_DOUBLE_EQ(p.cuotas.first().capital, 833.33);
    EXPECT_DOUBLE_EQ(p.cuotas.first().interes, 200.00);
    EXPECT_EQ(p.cuotas.first().numero, "01");
    EXPECT_EQ(p.cuotas.last().numero, "12");
}

TEST(PlanFacturasCxc, DueDatesAndLabels)
{
    // Each case gives a document date, an optional first due date and the due dates expected. The
    // day of the month comes from the starting date and not from the previous row, so 30 January
    // gives 28 February and then returns to 30 March. February is expected as the 28th in 2024
    // too, a leap year, where QDate::addMonths would give the 29th.
    struct Caso {
        QDate fecha;
        QDate primera;
        int cuotas;
        QList<QDate> vence;
    };
    const Caso casos[] = {
        {{2025, 1, 30}, {}, 3, {{2025, 2, 28}, {2025, 3, 30}, {2025, 4, 30}}},
        {{2025, 11, 15}, {}, 3, {{2025, 12, 15}, {2026, 1, 15}, {2026, 2, 15}}},
        {{2024, 1, 31}, {}, 4, {{2024, 2, 28}, {2024, 3, 31}, {2024, 4, 30}, {2024, 5, 31}}},
        {{2025, 12, 31}, {}, 2, {{2026, 1, 31}, {2026, 2, 28}}},
        {{2025, 1, 2}, {2025, 10, 31}, 4, {{2025, 10, 31}, {2025, 11, 30}, {2025, 12, 31}, {2026, 1, 31}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.fecha.toString("dd/MM/yyyy").toStdString());
        CondicionesPlanCxc c;
        c.principal = 900;
        c.cuotas = k.cuotas;
        c.fecha = k.fecha;
        // Left invalid, the first instalment falls due a month after the document date. When set,
        // it replaces that date as the start: 31/10/2025 is the first due date itself, followed by
        // 30/11, 31/12 and 31/1, and the document date of 2 January plays no part.
        c.vencePrimera = k.primera;
        QList<QDate> vence;
        for (const CuotaPlanCxc& q : CalcularPlanCxc(c).cuotas) vence << q.vence;
        EXPECT_EQ(vence, k.vence);
    }
    CondicionesPlanCxc c = condicionesBase();
    // Labels are padded to two digits, or to three once the last label needs them, so that they
    // still sort as text: 001 to 100.
    c.cuotas = 100;
    const PlanCxc cien = CalcularPlanCxc(c);
    EXPECT_EQ(cien.cuotas.first().numero, "001");
    EXPECT_EQ(cien.cuotas.last().numero, "100");
    c = condicionesBase();
    // The first label only shifts the numbering and leaves the row count alone: twelve rows
    // starting at 5 end at 5 + 12 - 1 = 16.
    c.primera = 5;
    const PlanCxc cinco = CalcularPlanCxc(c);
    EXPECT_EQ(cinco.cuotas.first().numero, "05");
    EXPECT_EQ(cinco.cuotas.last().numero, "16");
    EXPECT_EQ(TextoVenceCxc(QDate(2025, 3, 5)), "5/3/2025");
}

TEST(PlanFacturasCxc, FirstAmountThatCannotBeSpreadIsRefused)
{
    CondicionesPlanCxc c = condicionesBase();
    // With a single instalment there is no other row to take the remaining balance, so a fixed
    // first amount is refused with a text of its own.
    c.cuotas = 1;
    c.montoPrimera = 500;
    try {
        CalcularPlanCxc(c);
        ADD_FAILURE() << "no refusal";
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), kPlanCxcUnaCuota);
    }
    c = condicionesBase();
    // Equal to the whole total of 12,400.00, which would leave nothing for the other eleven rows.
    // The limit itself is already refused.
    c.montoPrimera = 12400;
    EXPECT_THROW(CalcularPlanCxc(c), Rechazo);
    // Nothing to plan: no rows, no division by zero.
    c = condicionesBase();
    c.cuotas = 0;
    EXPECT_TRUE(CalcularPlanCxc(c).cuotas.isEmpty());
    EXPECT_DOUBLE_EQ(TotalesPlanCxc(c).montoCuota, 0);
}

// ---- Screens and posting ----

// Customer C1 owes FT 7: rows of 1,000.00, 1,000.00 and 500.00 and one paid down to 0.40.
// Invoices with instalments use type FC (numbered 1, 2 ...), agreements type AC, credit notes NC.
class FacturasCxc : public prueba::BaseDatos {
  protected:
    // The base SetUp has to run first, because the inserts below use its connection through c().
    // After it come the session values, the screen registration and the document types, which are
    // in place before the customers and receivable rows.
    void SetUp() override
    {
        BaseDatos::SetUp();
        // These globals outlive a test, and InvoiceWithPlanIsSavedChangedAndLoaded switches the
        // user to LUIS, so they are set again for each test.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        registrarVentanas();
        prueba::tiposCxc(c());
        prueba::tipoDocumento(c(), {.tdo = "FC", .tipo = "FT"});
        prueba::tipoDocumento(c(), {.tdo = "AC", .tipo = "FT"});
        prueba::tipoDocumento(c(), {.tdo = "PR", .tipo = "PR"});
        // Posting to receivables is switched on for the company's types except PR, which
        // InvoiceChecksAndStates needs as a type that is not an invoice.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where cia_codigo = '01'"
                 "   and tdo_codigo <> 'PR'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "PEDRO"});
        // Inserts the parameter row only when the company has none, so that the update below finds
        // a row to change in either case.
        ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
                 "(select 1 from parametros_cxc where cia_codigo = '01')");
        ejecutar("update parametros_cxc set tdo_acuerdo_pago = 'AC', tdo_nc = 'NC' where cia_codigo = '01'");
        prueba::cuota(c(), {.cxc = 7, .item = 1, .pag = "01", .balance = 1000, .vence = QDate(2025, 2, 10)});
        prueba::cuota(c(), {.cxc = 7, .item = 2, .pag = "02", .balance = 1000, .vence = QDate(2025, 3, 10)});
        prueba::cuota(c(), {.cxc = 7, .item = 3, .pag = "03", .balance = 500, .vence = QDate(2025, 4, 10)});
        // The 0.40 left on this row is too small to count as open: agreements are offered 2,500.00
        // and not 2,500.40, and posting one leaves this row untouched. Several expected totals
        // depend on it.
        prueba::cuota(c(), {.cxc = 7, .item = 4, .pag = "04", .balance = 0.40, .vence = QDate(2025, 5, 10)});
    }
    // Screens are closed before the window that holds them, and the area is unregistered before it
    // is destroyed with that window. The database goes last, since screens may still use it while
    // closing.
    void TearDown() override
    {
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        // No event loop runs between tests, so widgets waiting for deleteLater are destroyed here
        // by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        BaseDatos::TearDown();
    }
    // Opens a screen through its menu option and returns it as T. The main window and its MDI area
    // are built on the first call and reused afterwards. The reference is valid only until the
    // screen is closed, and an active window of another type, or none, throws and so ends the
    // test.
    template <class T>
    T& desdeMenu(const QString& opcion)
    {
        if (!ventana) {
            ventana = std::make_unique<QMainWindow>();
            area = new QMdiArea;
            ventana->setCentralWidget(area);
            ventana->resize(1200, 800);
            ventana->show();
            EstablecerAreaMDI(area);
        }
        EXPECT_TRUE(EjecutarOpcionMenu(opcion));
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        auto* w = sub ? qobject_cast<T*>(VentanaDeSubventana(sub)) : nullptr;
        if (!w) throw std::runtime_error("the screen did not open");
        // Kept as a QPointer, which turns null when the screen is destroyed, so TearDown skips
        // screens a test has already closed.
        pantallas << w;
        return *w;
    }
    // Posting screens open only with no other screen open, as the user has to.
    void cerrarPantallas()
    {
        // References returned earlier by desdeMenu must not be used after this call, because the
        // screens behind them are deleted here.
        if (area) area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Gives the first column of the first row, trimmed. No row and a null value both come back as
    // an empty text, so a check that must tell them apart needs contar.
    QString texto(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.isEmpty() ? QString() : q.value(q.columnNames().first()).toString().trimmed();
    }
    // Returns 0 when there is no row as well as for a null or zero value. The sequence checks use
    // this: a sequence row never created and one still at 0 both mean that no number was taken.
    double numero(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.isEmpty() ? 0 : q.value(q.columnNames().first()).toDouble();
    }
    // Returns the first column of each row in the order the query gives them, so callers comparing
    // a list need an order by.
    QStringList columna(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        QStringList out;
        for (const db::Row& r : q.rows()) out << r.value(q.columnNames().first()).toString().trimmed();
        return out;
    }
    // An invoice of 10,000.00 at 2 % typed into the screen and planned.
    void factura(TFcxcProFacturas& p, const QString& cuotas = "12")
    {
        // Setting the text from code does not move the focus, so the exit handlers a user would
        // trigger by leaving a field are called by hand.
        p.edittdo_codigo->setText("FC");
        p.edittdo_codigoExit();
        p.editfcc_fecha->setText("15/01/2025");
        p.editclt_codigo->setText("C1");
        p.editclt_codigoExit();
        p.editsubtotal->setText("10000");
        p.editinteres->setText("2");
        p.editfcc_cantidad_cuotas->setText(cuotas);
        // The totals come before the plan, as in the screen: 10,000.00 at 2 % over 12 instalments
        // gives 12,400.00, which the plan then splits.
        p.recalcularTotales();
        p.btnCalcularClick();
    }
    // A save refused before its question (one asked anyway is answered No).
    bool rechazado(TFormaDocumento& p)
    {
        (*mensajes)->clear();
        (*mensajes)->setFallback(false);
        p.btnGrabar->click();
        // True means that the save question was the last message, so the checks let the document
        // through. Tests that expect a refusal therefore look for false and then read the refusal
        // text from the last message.
        return (*mensajes)->last().startsWith("Desea grabar");
    }
    // Saved when the screen said so last.
    bool grabar(TFormaDocumento& p, bool otra = false)
    {
        (*mensajes)->clear();
        (*mensajes)->answer(true);
        (*mensajes)->setFallback(otra);  // "otra transacción", asked by the invoice only
        // The queued Yes answers the save question, and the fallback answers whatever is asked
        // after it. The messages were cleared first, so the text compared below comes from this
        // click.
        p.btnGrabar->click();
        const QString ultimo = (*mensajes)->last();
        return ultimo == "Transacción guardada correctamente. Desea trabajar con otra transaccón?" ||
               ultimo == "Proceso Terminado Satisfactoriamente.";
    }
    // Lists the saved rows as position:label, for example 10:14. The position identifies the row
    // within the document, while the label is the text the customer sees and may start at another
    // number.
    QStringList etiquetas(qint64 fcc, const QString& tdo = "FC")
    {
        return columna(QString("select fcd_cuota_numero || ':' || fcd_cuota_numero_s from facturas_cxc_detalle"
                               " where tdo_codigo = '%1' and fcc_codigo = %2 order by fcd_cuota_numero")
                           .arg(tdo)
                           .arg(fcc));
    }
    // A pending agreement AC 1 over FT 7, as the agreement screen saves it.
    void acuerdo(int cuotas = 3)
    {
        // Builds the document by hand so that tests of the posting need no screen. Three
        // instalments of 2,500.00 give 833.33, 833.33 and 833.34, due on 28/2, 30/3 and 30/4/2025.
        FacturaCxcAGrabar d;
        d.acuerdo = true;
        d.tdo = "AC";
        d.fecha = QDate(2025, 1, 30);
        d.clt = "C1";
        d.tdoReferencia = "FT";
        d.cxcReferencia = 7;
        d.monto = 2500;
        d.cantidadCuotas = cuotas;
        CondicionesPlanCxc k;
        k.principal = 2500;
        k.cuotas = cuotas;
        k.fecha = d.fecha;
        // Positions count from 1 apart from the plan's labels, as they are two separate columns in
        // the detail table.
        int pos = 0;
        for (const CuotaPlanCxc& q : CalcularPlanCxc(k).cuotas)
            d.cuotas.append({++pos, q.numero, q.vence, QString(), q.monto});
        // A fatal assertion leaves only this helper and not the calling test, which would go on
        // without an agreement and fail again further down.
        ASSERT_TRUE(GrabarFacturaCxc(c(), d));
    }

    // Owns the main window and through it the MDI area, its central widget. The raw area pointer
    // must not be used once this has been reset.
    std::unique_ptr<QMainWindow> ventana;
    QMdiArea* area = nullptr;
    QList<QPointer<QWidget>> pantallas;
};

// From the menu: totals on leaving the fields, the plan, the save, a shorter re-save, a re-save
// under other labels, loading refused while the grid holds amounts, and loading it back.
TEST_P(FacturasCxc, InvoiceWithPlanIsSavedChangedAndLoaded)
{
    // Follows one invoice through its life, so each block depends on the saved state and the
    // screen contents left by the one before.
    auto& p = desdeMenu<TFcxcProFacturas>("Facturas5");
    EXPECT_EQ(p.windowTitle(), "Registro de Facturas/Cargos");
    factura(p);
    EXPECT_EQ(p.editsubtotal->text(), "10,000.00");
    EXPECT_EQ(p.edittotalinteres->text(), "2,400.00");
    EXPECT_EQ(p.editfcc_monto->text(), "12,400.00");
    EXPECT_EQ(p.editfcc_monto_cuotas->text(), "1,033.33");
    EXPECT_EQ(p.editcob_codigo->text(), "CO");
    EXPECT_EQ(p.sgDetalle->cells(kGcNumero, 0), "01");
    EXPECT_EQ(p.sgDetalle->cells(kGcVence, 0), "15/2/2025");
    // Grid rows count from 0, so row 11 is the twelfth instalment, the one that takes the rounding
    // difference.
    EXPECT_EQ(p.sgDetalle->cells(kGcMonto, 11), "1,033.37");

    ASSERT_TRUE(grabar(p)) << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ((*mensajes)->last(), "Transacción guardada correctamente. Desea trabajar con otra transaccón?");
    EXPECT_EQ(p.editfcc_codigo->text(), "1");
    // After the save the new number is shown in the grid rows as well as in the header field.
    EXPECT_EQ(p.sgDetalle->cells(kGcFactura, 3), "1");
    EXPECT_EQ(texto("select fcc_estado from facturas_cxc where tdo_codigo = 'FC' and fcc_codigo = 1"), "P");
    EXPECT_DOUBLE_EQ(numero("select fcc_monto from facturas_cxc where fcc_codigo = 1"), 12400);
    EXPECT_DOUBLE_EQ(numero("select fcc_subtotal from facturas_cxc where fcc_codigo = 1"), 10000);
    EXPECT_EQ(contar("facturas_cxc_detalle", "tdo_codigo = 'FC' and fcc_codigo = 1 and fcd_estado = 'P'"), 12);
    EXPECT_DOUBLE_EQ(numero("select sum(fcd_capital) from facturas_cxc_detalle where fcc_codigo = 1"), 10000);
    EXPECT_DOUBLE_EQ(numero("select sum(fcd_interes) from facturas_cxc_detalle where fcc_codigo = 1"), 2400);
    EXPECT_EQ(texto("select usr_codigo_add from facturas_cxc_detalle where fcc_codigo = 1 and fcd_cuota_numero = 1"), "ANA");

    // 12 -> 10 instalments: positions 11 and 12 go; the rows kept are marked changed.
    gs_usr_codigo = "LUIS";
    // Ten instalments lower the interest to 10,000.00 x 2 % x 10 = 2,000.00 and the total to
    // 12,000.00, the amount expected when the invoice is loaded again below.
    p.editfcc_cantidad_cuotas->setText("10");
    p.recalcularTotales();
    p.btnCalcularClick();
    ASSERT_TRUE(grabar(p));
    EXPECT_EQ(contar("facturas_cxc_detalle", "fcc_codigo = 1"), 10);
    EXPECT_EQ(contar("facturas_cxc_detalle", "fcc_codigo = 1 and fcd_cuota_numero > 10"), 0);
    // The row was updated in place: it keeps ANA as the user who added it and gains LUIS as the
    // one who changed it. Deleting and inserting the rows again would lose the first name.
    EXPECT_EQ(texto("select usr_codigo_add from facturas_cxc_detalle where fcc_codigo = 1 and fcd_cuota_numero = 1"), "ANA");
    EXPECT_EQ(texto("select usr_codigo_mod from facturas_cxc_detalle where fcc_codigo = 1 and fcd_cuota_numero = 1"), "LUIS");
    EXPECT_EQ(texto("select usr_codigo_mod from facturas_cxc where fcc_codigo = 1"), "LUIS");

    // Other labels, the same positions.
    p.editpcuota->setText("05");
    p.btnCalcularClick();
    ASSERT_TRUE(grabar(p));
    // Positions stay 1 to 10 while the labels run from 05 to 14, so relabelling a plan neither
    // adds nor removes rows.
    const QStringList e = etiquetas(1);
    ASSERT_EQ(e.size(), 10);
    EXPECT_EQ(e.first(), "1:05");
    EXPECT_EQ(e.last(), "10:14");

    // Loading with amounts in the grid is refused; after "Limpiar" it loads.
    (*mensajes)->clear();
    p.editfcc_codigo->setText("1");
    // guarded returns false when the handler refuses. The number field is emptied as well, so the
    // screen does not show a number that belongs to no loaded document.
    EXPECT_FALSE(ui::guarded([&] { p.editfcc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Antes de consultar una transacción, debe hacer click en el botón limpiar.");
    EXPECT_TRUE(p.editfcc_codigo->text().isEmpty());
    p.btnLimpiar->click();
    // Clearing the screen also affects the type, so it is typed again: the number alone does not
    // identify a document.
    p.edittdo_codigo->setText("FC");
    p.editfcc_codigo->setText("1");
    ASSERT_TRUE(ui::guarded([&] { p.editfcc_codigoExit(); }));
    EXPECT_EQ(p.editclt_codigo->text(), "C1");
    EXPECT_EQ(p.editfcc_monto->text(), "12,000.00");
    EXPECT_EQ(p.editfcc_cantidad_cuotas->text(), "10");
    EXPECT_EQ(p.sgDetalle->cells(kGcNumero, 0), "05");
    EXPECT_EQ(p.sgDetalle->cells(kGcFactura, 9), "1");
    EXPECT_TRUE(p.btnGrabar->isEnabled());

    // A number that does not exist, of a type numbered by the sequence.
    p.btnLimpiar->click();
    p.edittdo_codigo->setText("FC");
    p.editfcc_codigo->setText("99");
    EXPECT_FALSE(ui::guarded([&] { p.editfcc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Transacción no encontrada.");
}

// The checks before saving, the states that close a document, and the type checks.
TEST_P(FacturasCxc, InvoiceChecksAndStates)
{
    auto& p = desdeMenu<TFcxcProFacturas>("Facturas5");
    p.edittdo_codigo->setText("PR");
    EXPECT_FALSE(ui::guarded([&] { p.edittdo_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Este tipo de documento no es tipo factura.");
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'AC'");
    p.edittdo_codigo->setText("AC");
    EXPECT_FALSE(ui::guarded([&] { p.edittdo_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Este tipo de documento no afecta cuentas por cobrar.");

    factura(p);
    // The plan's first row is 1,033.33, so 1,034.34 brings the sum to 12,401.01 against an amount
    // of 12,400.00. A difference of exactly 1.00 still passes, as the next attempt shows.
    p.sgDetalle->setCells(kGcMonto, 0, "1,034.34");  // 1.01 over
    EXPECT_FALSE(rechazado(p));
    EXPECT_EQ((*mensajes)->last(), "La sumatoria de las cuotas es diferente del monto.");
    p.sgDetalle->setCells(kGcMonto, 0, "1,034.33");  // 1.00 over
    EXPECT_TRUE(grabar(p));
    // April has 30 days, so the text cannot become a date. The message has to repeat it as typed,
    // so that the user can find the cell.
    p.sgDetalle->setCells(kGcVence, 1, "31/4/2025");
    EXPECT_FALSE(rechazado(p));
    EXPECT_TRUE((*mensajes)->last().contains("31/4/2025")) << (*mensajes)->last().toStdString();

    // A number the receivables already hold.
    prueba::cuota(c(), {.tdo = "FC", .cxc = 40});
    p.btnLimpiar->click();
    p.editfcc_codigo->setText("40");
    factura(p);
    // Typed again after the helper, which runs the handlers of other fields, so that the save is
    // sure to see this number.
    p.editfcc_codigo->setText("40");
    EXPECT_FALSE(rechazado(p));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! No puede grabar esta transacción porque ya existen en CXC.");

    // Posted and rejected documents load for viewing only.
    ejecutar("update facturas_cxc set fcc_estado = 'A' where fcc_codigo = 1");
    p.btnLimpiar->click();
    p.edittdo_codigo->setText("FC");
    p.editfcc_codigo->setText("1");
    // The result is not checked, because this load shows the document and reports its state at the
    // same time. The message and the disabled button are what count.
    ui::guarded([&] { p.editfcc_codigoExit(); });
    EXPECT_TRUE((*mensajes)->contains("Factura Actualizada."));
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    // Saved anyway (posted meanwhile): refused by the save.
    FacturaCxcAGrabar d = p.documento();
    // The state is read again by the save itself, so a disabled button is not the only thing that
    // protects a posted invoice.
    EXPECT_FALSE(GrabarFacturaCxc(c(), d));
    EXPECT_EQ((*mensajes)->last(), "Proceso cancelado debido al siguiente mensaje: Factura Actualizada.");

    // Each case spoils one part of a complete document and names the message expected. The same
    // text must come from the check alone and, behind a common prefix, from the save.
    struct Caso {
        const char* campo;
        std::function<void(FacturaCxcAGrabar&)> cambio;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"tipo", [](FacturaCxcAGrabar& x) { x.tdo.clear(); }, "Debe especificar un tipo de documento."},
        {"cliente", [](FacturaCxcAGrabar& x) { x.clt.clear(); }, "Debe especificar un código de cliente."},
        {"monto", [](FacturaCxcAGrabar& x) { x.monto = 0; }, "Debe especificar un monto."},
        {"cuotas", [](FacturaCxcAGrabar& x) { x.cantidadCuotas = 0; }, "Debe especificar la cantidad de cuotas."},
        // The sum of the instalments 1.01 and 50.00 away from the amount.
        {"suma +1.01", [](FacturaCxcAGrabar& x) { x.cuotas[0].monto += 1.01; },
         "La sumatoria de las cuotas es diferente del monto."},
        {"suma -50.00", [](FacturaCxcAGrabar& x) { x.cuotas.last().monto -= 50; },
         "La sumatoria de las cuotas es diferente del monto."},
        {"vence",
         [](FacturaCxcAGrabar& x) {
             x.cuotas[1].numero = "02";
             // An invalid date together with the typed text is how a cell that could not be read
             // reaches the check, and the message is built from that text.
             x.cuotas[1].vence = QDate();
             x.cuotas[1].venceTexto = "31/4/2025";
         },
         "La fecha de vencimiento de la cuota 02 (31/4/2025) no es una fecha válida."},
    };
    // A snapshot of the data taken once before the cases. Comparing it after each refusal also
    // catches writes to tables that no single count would look at.
    const auto foto = prueba::fotoDatos(c());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.campo);
        FacturaCxcAGrabar x = d;
        // With number 0 the copy counts as a new document, so the posted state of invoice 1 cannot
        // hide the fault each case introduces.
        x.numero = 0;
        k.cambio(x);
        const auto r = VerificarFacturaCxc(c(), x);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->mensaje, k.mensaje);
        // The save refuses it too, called without its window: nothing written, no number drawn.
        EXPECT_FALSE(GrabarFacturaCxc(c(), x));
        EXPECT_EQ((*mensajes)->last(), QString("Proceso cancelado debido al siguiente mensaje: ") + k.mensaje);
        EXPECT_EQ(x.numero, 0);
        EXPECT_EQ(prueba::fotoDatos(c()), foto);
    }
}

// A typed number of a type not numbered by the sequence saves under it; a failure after the
// number was drawn consumes none and leaves no row.
TEST_P(FacturasCxc, NumbersOfTheSave)
{
    // With the automatic sequence off the user may choose the number, so leaving the field with an
    // unknown number is no error here. For a type numbered by the sequence the same step ends in
    // "Transacción no encontrada."
    ejecutar("update tipos_documentos set tdo_secuencia_auto = 'N' where tdo_codigo = 'FC'");
    auto& p = desdeMenu<TFcxcProFacturas>("Facturas5");
    p.edittdo_codigo->setText("FC");
    p.editfcc_codigo->setText("50");
    (*mensajes)->clear();
    EXPECT_TRUE(ui::guarded([&] { p.editfcc_codigoExit(); }));
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
    factura(p);
    p.editfcc_codigo->setText("50");
    ASSERT_TRUE(grabar(p));
    EXPECT_EQ(contar("facturas_cxc_detalle", "tdo_codigo = 'FC' and fcc_codigo = 50"), 12);

    FacturaCxcAGrabar d = p.documento();
    // Number 0 asks the save to draw one, even though this type also accepts typed numbers.
    d.numero = 0;
    // The hook is called as the save reaches each step, and throwing there imitates a database
    // failure. One failure comes at the number and the other at the dependent rows, when more of
    // the document has already been written.
    for (auto paso : {GrabadorDocumento::Paso::Numero, GrabadorDocumento::Paso::Dependientes}) {
        EXPECT_FALSE(GrabarFacturaCxc(c(), d, [paso](GrabadorDocumento::Paso x) {
            if (x == paso) throw db::Error("falla de prueba");
        }));
        // The caller's document must be back at 0, otherwise a second attempt would save under a
        // number that was given back.
        EXPECT_EQ(d.numero, 0);
        // The one invoice left is number 50, saved from the screen above.
        EXPECT_EQ(contar("facturas_cxc"), 1);
        EXPECT_EQ(numero("select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = 'FC'"), 0);
    }
    ASSERT_TRUE(GrabarFacturaCxc(c(), d));
    // The first number of the sequence is still free: neither the two failures nor the typed 50
    // moved it.
    EXPECT_EQ(d.numero, 1);
}

// From the menu: the invoice's open rows, the minimum, the plan from the agreement date, the
// initial payment, the save with its log and a shorter re-save; rows left blank keep positions.
TEST_P(FacturasCxc, AgreementOverAnInvoice)
{
    auto& p = desdeMenu<TFAcuerdosPagoCliente>("mniAcuerdosdePago1");
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    p.edittdo_codigo->setText("FT");
    // FT 8 does not exist in the fixture, so the refusal comes before anything is brought into the
    // screen.
    p.editcxc_codigo->setText("8");
    EXPECT_FALSE(ui::guarded([&] { p.editcxc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Esta factura no existe o no tiene balance pendiente.");
    p.editcxc_codigo->setText("7");
    ASSERT_TRUE(ui::guarded([&] { p.editcxc_codigoExit(); }));
    EXPECT_EQ(p.editclt_codigo->text(), "C1");
    // The three open rows add up to 1,000.00 + 1,000.00 + 500.00. The 0.40 row is left out of the
    // amount and of the instalment count.
    EXPECT_EQ(p.editfcc_monto->text(), "2,500.00");
    EXPECT_EQ(p.editfcc_cantidad_cuotas->text(), "3");
    // The average, 2,500.00 / 3, is shown in the header while the grid still lists the invoice's
    // own rows, hence 1,000.00 in the second one. The grid changes only when the plan is
    // calculated.
    EXPECT_EQ(p.editfcc_monto_cuotas->text(), "833.33");
    EXPECT_EQ(p.sgDetalle->cells(kGcNumero, 2), "03");
    EXPECT_EQ(p.sgDetalle->cells(kGcMonto, 1), "1,000.00");

    p.editfcc_monto->setText("2000");
    // An agreement may not be for less than the invoice still owes. The refusal also puts the
    // minimum back in the field, so the rejected 2,000.00 cannot be saved later.
    EXPECT_FALSE(ui::guarded([&] { p.editfcc_montoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Este monto debe ser mayor o igual a 2,500.00");
    EXPECT_EQ(p.editfcc_monto->text(), "2,500.00");

    p.editfcc_fecha->setText("30/01/2025");
    p.editfcc_cantidad_cuotas->setText("5");
    p.BitBtn1Click();
    EXPECT_EQ(p.editfcc_monto_cuotas->text(), "500.00");
    EXPECT_EQ(p.sgDetalle->cells(kGcVence, 0), "28/2/2025");
    EXPECT_EQ(p.sgDetalle->cells(kGcVence, 1), "30/3/2025");
    EXPECT_EQ(p.sgDetalle->cells(kGcVence, 2), "30/4/2025");
    EXPECT_EQ(p.sgDetalle->cells(kGcNumero, 4), "05");
    ASSERT_TRUE(grabar(p)) << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(p.editfcc_codigo->text(), "1");
    EXPECT_EQ(texto("select tdo_codigo_referencia || '-' || cxc_codigo_referencia from facturas_cxc"
                    " where tdo_codigo = 'AC' and fcc_codigo = 1"),
              "FT-7");
    // An agreement for what the invoice owes carries no interest: each instalment is capital.
    EXPECT_EQ(contar("facturas_cxc_detalle", "tdo_codigo = 'AC' and fcc_codigo = 1"
                                             " and fcd_capital = fcd_monto_cuota and fcd_interes = 0"),
              5);
    EXPECT_EQ(texto("select comentario from proceso_ejecutado where proceso = 'insertando' and tdo_codigo = 'AC'"), "FT-7");

    // 5 -> 3 instalments, 10,000.00 with 1,000.00 initial.
    p.editfcc_monto->setText("10000");
    // The initial payment comes off before the split: (10,000.00 - 1,000.00) / 3 = 3,000.00.
    p.editinicial->setText("1000");
    p.editfcc_montoExit();
    p.editfcc_cantidad_cuotas->setText("3");
    p.BitBtn1Click();
    EXPECT_EQ(p.editfcc_monto_cuotas->text(), "3,000.00");
    EXPECT_EQ(p.sgDetalle->cells(kGcMonto, 2), "3,000.00");
    // Recalculating keeps the agreement's number in the rows, so the next save changes agreement 1
    // and does not create a second one.
    EXPECT_EQ(p.sgDetalle->cells(kGcFactura, 0), "1");
    ASSERT_TRUE(grabar(p)) << (*mensajes)->texts().join(" | ").toStdString();
    // Rows 4 and 5 of the earlier five-instalment plan must be gone.
    EXPECT_EQ(etiquetas(1, "AC"), (QStringList{"1:01", "2:02", "3:03"}));
    EXPECT_DOUBLE_EQ(numero("select fcc_inicial from facturas_cxc where tdo_codigo = 'AC'"), 1000);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificando' and tdo_codigo = 'AC'"), 1);

    // Four rows, the second emptied: instalments 1, 3 and 4.
    p.editfcc_cantidad_cuotas->setText("4");
    // Four rows of 9,000.00 / 4 = 2,250.00. Emptying the second row's label drops it from the
    // document, so the first is raised to 4,500.00 to make 4,500.00 + 2,250.00 + 2,250.00 =
    // 9,000.00 again. Without that the save would refuse the sum.
    p.editinicial->setText("0");
    p.editfcc_monto->setText("9000");
    p.BitBtn1Click();
    p.sgDetalle->setCells(kGcNumero, 1, "");
    p.sgDetalle->setCells(kGcMonto, 0, "4,500.00");
    ASSERT_TRUE(grabar(p)) << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ(etiquetas(1, "AC"), (QStringList{"1:01", "3:03", "4:04"}));

    // Loading it back.
    p.btnLimpiar->click();
    p.editfcc_codigo->setText("1");
    ASSERT_TRUE(ui::guarded([&] { p.editfcc_codigoExit(); }));
    EXPECT_EQ(p.edittdo_codigo->text(), "FT");
    EXPECT_EQ(p.editcxc_codigo->text(), "7");
    EXPECT_EQ(p.editfcc_monto->text(), "9,000.00");
    // The gap exists only in the stored positions: on loading, the grid is filled without a hole,
    // so instalment 03 appears in the second row.
    EXPECT_EQ(p.sgDetalle->cells(kGcNumero, 1), "03");
    p.btnLimpiar->click();
    p.editfcc_codigo->setText("2");
    EXPECT_FALSE(ui::guarded([&] { p.editfcc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Transacción no encontrada.");
}

TEST_P(FacturasCxc, AgreementPlanAgainstAmountLessInitial)
{
    FacturaCxcAGrabar d;
    d.acuerdo = true;
    d.tdo = "AC";
    d.tdoReferencia = "FT";
    d.cxcReferencia = 7;
    d.clt = "C1";
    d.monto = 10000;
    d.inicial = 1000;
    d.cantidadCuotas = 3;
    struct Caso {
        double ultima;
        bool pasa;
    };
    // The plan is compared with 10,000.00 - 1,000.00 = 9,000.00, with a margin of 1.00 either way.
    // A last row of 3,001.00 gives 9,001.00 and passes, while 3,001.01 does not; below the amount
    // the limits are 2,999.00 and 2,998.99.
    for (const Caso& k : {Caso{3001.00, true}, Caso{3001.01, false}, Caso{2999.00, true}, Caso{2998.99, false}}) {
        SCOPED_TRACE(k.ultima);
        d.cuotas = {{1, "01", QDate(2025, 2, 1), {}, 3000}, {2, "02", QDate(2025, 3, 1), {}, 3000},
                    {3, "03", QDate(2025, 4, 1), {}, k.ultima}};
        const auto r = VerificarFacturaCxc(c(), d);
        EXPECT_EQ(!r.has_value(), k.pasa);
        if (r) {
            EXPECT_EQ(r->mensaje, "La sumatoria de las cuotas es diferente del monto.");
        }
    }
    // The rows still hold the last case, whose sum is 1.01 short, so the message expected also
    // shows that the invoice number is checked before the sum.
    d.cxcReferencia = 0;
    EXPECT_EQ(VerificarFacturaCxc(c(), d)->mensaje, "Debe especificar un numero de factura.");
}

TEST_P(FacturasCxc, AgreementWithoutItsTypeCannotBeSaved)
{
    // Agreements take their document type from this parameter, and without it there is nothing to
    // save under.
    ejecutar("update parametros_cxc set tdo_acuerdo_pago = null");
    auto& p = desdeMenu<TFAcuerdosPagoCliente>("mniAcuerdosdePago1");
    EXPECT_TRUE((*mensajes)->contains(
        "Antes debe definir el tipo de documento de acuerdos en los parametros de cuentas por cobrar."));
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    // Clearing the screen must not switch the save button on again while the type is still
    // undefined.
    p.btnLimpiar->click();
    EXPECT_FALSE(p.btnGrabar->isEnabled());
}

// Posting an invoice of 12 instalments: one receivable row each, with capital and interest.
TEST_P(FacturasCxc, PostingAnInvoiceWritesItsInstalments)
{
    auto& f = desdeMenu<TFcxcProFacturas>("Facturas5");
    factura(f);
    ASSERT_TRUE(grabar(f));
    // The reference f is dead after this call. The posting screen refuses to open while another
    // one is open.
    cerrarPantallas();
    auto& p = desdeMenu<TFcxcProActualizacionFacturas>("ActualizarAnularFacturas1");
    p.btnBuscar->click();
    // Cells are addressed by column first and then by row. Column 0 holds the selection mark,
    // column 3 the number of instalments and column 7 the amount.
    ASSERT_EQ(p.sgTransacciones->cells(1, 0), "FC");
    EXPECT_EQ(p.sgTransacciones->cells(3, 0), "12");
    EXPECT_EQ(p.sgTransacciones->cells(6, 0), "JUAN PEREZ");
    EXPECT_EQ(p.sgTransacciones->cells(7, 0), "12,400.00");
    // The only document found is an invoice, which replaces no other document, so the column for
    // the replaced document's type is hidden.
    EXPECT_TRUE(p.sgTransacciones->isColumnHidden(8));
    // The "#" in the first column marks the row for processing, and the buttons work on the marked
    // rows.
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    const QString doc = "tdo_codigo = 'FC' and cxc_codigo = 1";
    EXPECT_EQ(contar("transacciones_cxc", doc + " and cxc_estado = 'A' and mon_codigo = 'RD$' and mon_tasa = 1"), 12);
    EXPECT_EQ(columna("select pag_codigo from transacciones_cxc where " + doc + " order by cxc_item").join(","),
              "01,02,03,04,05,06,07,08,09,10,11,12");
    EXPECT_DOUBLE_EQ(numero("select sum(cxc_capital_pendiente) from transacciones_cxc where " + doc), 10000);
    EXPECT_DOUBLE_EQ(numero("select sum(cxc_interes) from transacciones_cxc where " + doc), 2400);
    // Posting copies the plan's rows as they are, so the last one keeps its rounding difference
    // instead of being divided again.
    EXPECT_DOUBLE_EQ(numero("select cxc_balance from transacciones_cxc where " + doc + " and cxc_item = 12"), 1033.37);
    EXPECT_EQ(texto("select fcc_estado from facturas_cxc where fcc_codigo = 1"), "A");
    EXPECT_EQ(contar("facturas_cxc_detalle", "fcc_codigo = 1 and fcd_estado = 'A'"), 12);
    EXPECT_EQ(texto("select comentario from proceso_ejecutado where proceso = 'Actualizacion' and tdo_codigo = 'FC'"),
              "De fecha: 15/01/2025\r\rCliente: (C1) JUAN PEREZ\r\rMonto: RD$12400.00");
    // A posted document is no longer pending, so the same search now comes back empty.
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

// Posting an agreement: its rows, the credit note over the invoice's open rows and those rows at
// 0, all or nothing; a failure at any step leaves no trace.
TEST_P(FacturasCxc, PostingAnAgreementClosesTheInvoice)
{
    acuerdo();
    // These are the names posting passes to its hook as it advances. Failing at each in turn
    // covers the instalments, the credit note, its lines, the invoice balances and the agreement's
    // state.
    for (const char* paso : {"cuotas", "nota", "lineas", "saldos", "estado"}) {
        SCOPED_TRACE(paso);
        // Unlike GrabarFacturaCxc, which returns false on a database error, posting lets the error
        // reach its caller.
        EXPECT_THROW(ActualizarFacturaCxc(c(), "AC", 1,
                                          [paso](const QString& x) {
                                              if (x == paso) throw db::Error("falla de prueba");
                                          }),
                     db::Error);
        EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo in ('AC', 'NC')"), 0);
        EXPECT_EQ(contar("transacciones_cxc_detalle"), 0);
        EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 7, 1), 1000);
        EXPECT_EQ(texto("select fcc_estado from facturas_cxc where tdo_codigo = 'AC'"), "P");
        // The credit note's number belongs to the same unit of work, so a failed posting must not
        // leave a gap in that sequence either.
        EXPECT_EQ(numero("select tdo_secuencia from secuencia_documentos_loc where tdo_codigo = 'NC'"), 0);
    }
    // The same agreement now posts without being saved again, which it could not do if any failed
    // attempt had changed it.
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", 1));
    EXPECT_EQ(columna("select pag_codigo from transacciones_cxc where tdo_codigo = 'AC' order by cxc_item").join(","),
              "01,02,03");
    EXPECT_DOUBLE_EQ(numero("select sum(cxc_balance) from transacciones_cxc where tdo_codigo = 'AC'"), 2500);
    EXPECT_DOUBLE_EQ(numero("select cxc_capital from transacciones_cxc where tdo_codigo = 'AC' and cxc_item = 1"), 833.33);
    EXPECT_DOUBLE_EQ(numero("select sum(cxc_interes) from transacciones_cxc where tdo_codigo = 'AC'"), 0);
    EXPECT_EQ(texto("select cxc_concepto from transacciones_cxc where tdo_codigo = 'NC' and cxc_codigo = 1"),
              "AC-1 para el documento: FT-7");
    EXPECT_DOUBLE_EQ(numero("select cxc_monto_original from transacciones_cxc where tdo_codigo = 'NC'"), 2500);
    // Three columns joined into one text: state A, printed flag S and customer C1.
    EXPECT_EQ(texto("select cxc_estado || cxc_ind_impresa || clt_codigo from transacciones_cxc where tdo_codigo = 'NC'"),
              "ASC1");
    // One credit line for each open row of the invoice, 1,000 + 1,000 + 500, which together make
    // the note's 2,500.00. The 0.40 row gets no line and keeps its balance.
    EXPECT_EQ(columna("select dcc_item || ':' || pag_codigo_referencia || ':' || cast(dcc_monto as integer)"
                      "  from transacciones_cxc_detalle where tdo_codigo = 'NC' order by dcc_item"),
              (QStringList{"1:01:1000", "2:02:1000", "3:03:500"}));
    for (int item : {1, 2, 3}) EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 7, item), 0);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 7, 4), 0.40);
    EXPECT_EQ(texto("select fcc_estado from facturas_cxc where tdo_codigo = 'AC'"), "A");
    // Posted already: a second run finds nothing pending.
    EXPECT_FALSE(ActualizarFacturaCxc(c(), "AC", 1));
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'NC'"), 1);
}

// Two adjacent rows rejected; a document posted elsewhere after the search is not posted twice.
TEST_P(FacturasCxc, RejectionAndDocumentsDoneElsewhere)
{
    // The pending list will hold the agreement in row 0 and the two invoices in rows 1 and 2,
    // which the marks below rely on.
    acuerdo();
    for (int i = 0; i < 2; ++i) {
        auto& f = desdeMenu<TFcxcProFacturas>("Facturas5");
        factura(f, "6");
        ASSERT_TRUE(grabar(f, true));
    }
    cerrarPantallas();
    auto& p = desdeMenu<TFcxcProActualizacionFacturas>("ActualizarAnularFacturas1");
    p.btnBuscar->click();
    ASSERT_EQ(p.sgTransacciones->cells(1, 0), "AC");
    EXPECT_EQ(p.sgTransacciones->cells(8, 0), "FT");
    EXPECT_EQ(p.sgTransacciones->cells(9, 0), "7");
    // Only agreements replace another document, so the reference cells of an invoice stay empty.
    EXPECT_EQ(p.sgTransacciones->cells(9, 1), "");
    p.sgTransacciones->setCells(0, 1, "#");
    p.sgTransacciones->setCells(0, 2, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_EQ(contar("facturas_cxc", "tdo_codigo = 'FC' and fcc_estado = 'R'"), 2);
    // Six detail rows for each of the two invoices follow their header into state R.
    EXPECT_EQ(contar("facturas_cxc_detalle", "tdo_codigo = 'FC' and fcd_estado = 'R'"), 12);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'Anulacion' and tdo_codigo = 'FC'"), 2);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'FC'"), 0);

    // Another workstation posts AC 1 meanwhile: this run leaves it.
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", 1));
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    // Still the three rows and the single credit note of the direct call; a second posting would
    // have doubled them.
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'AC'"), 3);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'NC'"), 1);
    // And a rejection of it now leaves it posted.
    EXPECT_EQ(RechazarFacturasCxc(c(), {{"AC", 1}}), QStringList{"AC-1"});
    EXPECT_EQ(texto("select fcc_estado from facturas_cxc where tdo_codigo = 'AC'"), "A");
}

// Closing either plan screen: nothing typed, just loaded or just saved closes at once; typed
// work asks first and stays on No.
TEST_P(FacturasCxc, ClosingWithUnsavedWorkAsksFirst)
{
    const QString pregunta = "Existen cambios sin grabar. Desea cerrar y perder los cambios?";
    // Closes the screen's window as the user does; true when it went away.
    auto cerrar = [this](QWidget& w) {
        // The QPointer is what tells the two outcomes apart: it turns null if the screen was
        // deleted on closing and still points to it if the user's No kept it open.
        QPointer<QWidget> p(&w);
        QMdiSubWindow* sub = nullptr;
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->isAncestorOf(&w)) sub = s;
        if (!sub) throw std::runtime_error("no sub window");
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return p.isNull();
    };
    // Counts how often the question was shown since the last clear, so 0 proves that the screen
    // closed without asking.
    auto preguntas = [&] { return (*mensajes)->texts().count(pregunta); };

    // The invoice screen.
    (*mensajes)->clear();
    EXPECT_TRUE(cerrar(desdeMenu<TFcxcProFacturas>("Facturas5")));
    EXPECT_EQ(preguntas(), 0);

    auto* f = &desdeMenu<TFcxcProFacturas>("Facturas5");
    factura(*f, "3");
    (*mensajes)->clear();
    (*mensajes)->setFallback(false);
    EXPECT_FALSE(cerrar(*f));
    EXPECT_EQ((*mensajes)->last(), pregunta);
    EXPECT_EQ(f->sgDetalle->cells(kGcNumero, 2), "03");  // the work is still there
    // Saving makes the current contents the new point of comparison, so the close that follows
    // asks nothing.
    ASSERT_TRUE(grabar(*f));
    (*mensajes)->clear();
    EXPECT_TRUE(cerrar(*f));
    EXPECT_EQ(preguntas(), 0);

    // The earlier screen was destroyed on closing, so the pointer has to be set to a newly opened
    // one.
    f = &desdeMenu<TFcxcProFacturas>("Facturas5");
    f->edittdo_codigo->setText("FC");
    f->edittdo_codigoExit();
    f->editfcc_codigo->setText("1");
    ASSERT_TRUE(ui::guarded([&] { f->editfcc_codigoExit(); }));
    (*mensajes)->clear();
    EXPECT_TRUE(cerrar(*f)) << "loaded, nothing changed";
    f = &desdeMenu<TFcxcProFacturas>("Facturas5");
    f->edittdo_codigo->setText("FC");
    f->edittdo_codigoExit();
    f->editfcc_codigo->setText("1");
    ASSERT_TRUE(ui::guarded([&] { f->editfcc_codigoExit(); }));
    // A single changed cell after loading is enough to count as unsaved work, even though the
    // header fields are untouched.
    f->sgDetalle->setCells(kGcMonto, 0, "1.00");
    (*mensajes)->clear();
    (*mensajes)->answer(true);
    EXPECT_TRUE(cerrar(*f)) << "a changed cell, Yes";
    EXPECT_EQ(preguntas(), 1);

    // The agreement screen: its default date is no work; an invoice brought in is.
    (*mensajes)->clear();
    EXPECT_TRUE(cerrar(desdeMenu<TFAcuerdosPagoCliente>("mniAcuerdosdePago1")));
    EXPECT_EQ(preguntas(), 0);
    auto* a = &desdeMenu<TFAcuerdosPagoCliente>("mniAcuerdosdePago1");
    a->edittdo_codigo->setText("FT");
    a->editcxc_codigo->setText("7");
    // Bringing in an invoice starts a new agreement that is not stored yet. The invoice screen
    // differs here, as it loads a document already saved and closes without asking.
    ASSERT_TRUE(ui::guarded([&] { a->editcxc_codigoExit(); }));
    (*mensajes)->clear();
    (*mensajes)->setFallback(false);
    EXPECT_FALSE(cerrar(*a));
    EXPECT_EQ((*mensajes)->last(), pregunta);
    // After clearing there is nothing left to lose, so the same screen now closes without the
    // question.
    a->btnLimpiar->click();
    (*mensajes)->clear();
    EXPECT_TRUE(cerrar(*a)) << "cleared";
    EXPECT_EQ(preguntas(), 0);
}

// The agreement's save re-reads the replaced invoice inside its transaction: it must still be the
// customer's, posted and open in the working location; otherwise nothing is written.
TEST_P(FacturasCxc, AgreementSaveChecksTheReplacedInvoiceAgain)
{
    // The location is added only when it is missing, because the starting data may already hold
    // it.
    if (contar("localidades", "cia_codigo = '01' and loc_codigo = '02'") == 0) prueba::localidad(c(), "02");
    // Each of the three invoices has 900.00 open and differs from an acceptable one in a single
    // respect: its customer, its location or its state.
    prueba::cuota(c(), {.cxc = 8, .pag = "01", .balance = 900, .clt = "C2"});
    prueba::cuota(c(), {.cxc = 10, .pag = "01", .balance = 900, .loc = "02"});
    prueba::cuota(c(), {.cxc = 11, .pag = "01", .balance = 900, .estado = "P"});
    struct Caso {
        const char* nombre;
        qint64 factura;
        const char* antes;  // what changed after the invoice was loaded
        const char* mensaje;
    };
    const Caso casos[] = {
        {"another customer's invoice", 8, "", "Esta factura no pertenece a este cliente!!!"},
        {"paid meanwhile", 7, "update transacciones_cxc set cxc_balance = 0 where tdo_codigo = 'FT' and cxc_codigo = 7",
         "Esta factura no existe o no tiene balance pendiente."},
        {"another location's invoice", 10, "", "Esta factura no existe o no tiene balance pendiente."},
        {"not posted", 11, "", "Esta factura no existe o no tiene balance pendiente."},
        {"the customer's open invoice", 7, "", nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Never committed, so the case that pays off FT 7 cannot affect the last one, which needs
        // the same invoice still open.
        db::Transaction t(c());  // each case from the fixture's rows
        if (*k.antes) ejecutar(k.antes);
        FacturaCxcAGrabar d;
        d.acuerdo = true;
        d.tdo = "AC";
        d.fecha = QDate(2025, 1, 30);
        d.clt = "C1";
        d.tdoReferencia = "FT";
        d.cxcReferencia = k.factura;
        d.monto = 900;
        d.cantidadCuotas = 1;
        // One row of 900.00 for an amount of 900.00, so the plan itself is in order and a refusal
        // can only come from the invoice referred to.
        d.cuotas = {{1, "01", QDate(2025, 2, 28), {}, 900}};
        (*mensajes)->clear();
        const bool grabado = GrabarFacturaCxc(c(), d);
        // A case without a message is the one that must be saved. It shows that the refusals above
        // come from the invoice and not from the way the document is built.
        if (!k.mensaje) {
            EXPECT_TRUE(grabado) << (*mensajes)->texts().join(" | ").toStdString();
            EXPECT_EQ(contar("facturas_cxc", "tdo_codigo = 'AC' and cxc_codigo_referencia = 7"), 1);
            continue;
        }
        EXPECT_FALSE(grabado);
        EXPECT_EQ((*mensajes)->last(), QString("Proceso cancelado debido al siguiente mensaje: ") + k.mensaje);
        EXPECT_EQ(d.numero, 0);
        EXPECT_EQ(contar("facturas_cxc"), 0);
        EXPECT_EQ(contar("facturas_cxc_detalle"), 0);
        EXPECT_EQ(contar("proceso_ejecutado", "tdo_codigo = 'AC'"), 0);
    }
}

// Posting an agreement whose invoice was paid or moved to another customer after the save is
// refused and leaves everything as it was.
TEST_P(FacturasCxc, PostingRefusesAnAgreementOverAnInvoiceNoLongerOpen)
{
    // Saved once, outside the per-case transactions, so both cases start from the same pending
    // agreement.
    acuerdo();
    struct Caso {
        const char* nombre;
        const char* cambio;
        const char* mensaje;
    };
    // A balance of 0.30 on each row counts as paid, since amounts that small are not treated as
    // open. At posting the message ends with the document's name, because several documents may be
    // processed in one run.
    const Caso casos[] = {
        {"paid", "update transacciones_cxc set cxc_balance = 0.30 where tdo_codigo = 'FT'",
         "Esta factura no existe o no tiene balance pendiente. FT-7"},
        {"other customer", "update transacciones_cxc set clt_codigo = 'C2' where tdo_codigo = 'FT'",
         "Esta factura no pertenece a este cliente!!! FT-7"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Undoes the change to the invoice when the case ends, so that the posting after the loop
        // finds it open and with its own customer.
        db::Transaction t(c());
        ejecutar(k.cambio);
        try {
            ActualizarFacturaCxc(c(), "AC", 1);
            ADD_FAILURE() << "posted";
        } catch (const RechazoProceso& e) {
            EXPECT_EQ(e.text(), k.mensaje);
        }
        EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo in ('AC', 'NC')"), 0);
        EXPECT_EQ(texto("select fcc_estado from facturas_cxc where tdo_codigo = 'AC'"), "P");
        EXPECT_EQ(contar("facturas_cxc_detalle", "tdo_codigo = 'AC' and fcd_estado = 'P'"), 3);
    }
    // The agreement refused twice can still be posted once its invoice is in order, so a refusal
    // does not use it up.
    ASSERT_TRUE(ActualizarFacturaCxc(c(), "AC", 1));
}

// FT 7 in dollars at 58.7325: its open US$ 2,500.00 are RD$ 146,831.25 in the books. An
// agreement writes its instalments in pesos at 1 and zeroes the dollar rows, so posting one for
// 2,500.00 would leave the customer owing RD$ 2,500.00 where he owed RD$ 146,831.25. Refused naming
// the document: by the window when the document is typed, by the save, and at posting for an
// agreement saved while the document was in pesos; nothing is written.
TEST_P(FacturasCxc, AnAgreementOverADollarDocumentIsRefused)
{
    // Saved while the invoice is still in pesos; changing the currency afterwards is what takes
    // the agreement past the save and leaves the refusal to posting.
    acuerdo();
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325"
             " where tdo_codigo = 'FT' and cxc_codigo = 7");
    // The screen, the save and the posting must give the same reason, so the expected text is
    // built once and compared in the three places.
    const QString motivo = TextoAcuerdoOtraMoneda("FT", 7, "US");

    auto& p = desdeMenu<TFAcuerdosPagoCliente>("mniAcuerdosdePago1");
    p.edittdo_codigo->setText("FT");
    p.editcxc_codigo->setText("7");
    EXPECT_FALSE(ui::guarded([&] { p.editcxc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), motivo);

    FacturaCxcAGrabar d;
    d.acuerdo = true;
    d.tdo = "AC";
    d.fecha = QDate(2025, 1, 30);
    d.clt = "C1";
    d.tdoReferencia = "FT";
    d.cxcReferencia = 7;
    d.monto = 2500;
    d.cantidadCuotas = 1;
    d.cuotas = {{1, "01", QDate(2025, 2, 28), {}, 2500}};
    EXPECT_FALSE(GrabarFacturaCxc(c(), d));
    EXPECT_EQ((*mensajes)->last(), "Proceso cancelado debido al siguiente mensaje: " + motivo);

    // If nothing is thrown this text stays, and the comparison below fails showing that the
    // agreement was posted.
    QString rehusado = "posted";
    try {
        ActualizarFacturaCxc(c(), "AC", 1);
    } catch (const RechazoProceso& e) {
        rehusado = e.text();
    }
    EXPECT_EQ(rehusado, motivo);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo in ('AC', 'NC')"), 0);
    // The four rows keep their balances: 1,000.00 + 1,000.00 + 500.00 + 0.40.
    EXPECT_DOUBLE_EQ(numero("select sum(cxc_balance) from transacciones_cxc where tdo_codigo = 'FT'"
                            " and cxc_codigo = 7"),
                     2500.40);
    // The one record is the agreement saved at the start; the refused save added none.
    EXPECT_EQ(contar("facturas_cxc"), 1);
    EXPECT_EQ(texto("select fcc_estado from facturas_cxc where tdo_codigo = 'AC'"), "P");
}

// The agreement screen offers the working location's invoices only; the frame by default (the
// receipt and the payment-day screens) still lists every location.
TEST_P(FacturasCxc, AgreementListsTheWorkingLocationsInvoices)
{
    if (contar("localidades", "cia_codigo = '01' and loc_codigo = '02'") == 0) prueba::localidad(c(), "02");
    if (contar("localidades", "cia_codigo = '01' and loc_codigo = '01'") == 0) prueba::localidad(c(), "01");
    prueba::cuota(c(), {.cxc = 10, .pag = "01", .balance = 900, .loc = "02"});
    auto& a = desdeMenu<TFAcuerdosPagoCliente>("mniAcuerdosdePago1");
    a.editclt_codigo->setText("C1");
    a.btnFacturasClick();
    QTableWidget* lista = a.FrameFacturasporCliente1->dbg1;
    // One row for FT 7 although it has several instalments, and none for FT 10, which belongs to
    // location 02.
    ASSERT_EQ(lista->rowCount(), 1);
    EXPECT_EQ(lista->item(0, TFrameFacturasporCliente::cNumero)->text(), "7");
    // A frame created on its own keeps its default scope and counts both FT 7 and FT 10 for the
    // same customer.
    TFrameFacturasporCliente todas;
    EXPECT_EQ(todas.openQuery("C1"), 2);
}

// The TEST_P cases above run only for a suite that has been instantiated, so the fixture's name
// here must match theirs.
QUIMBO_EN_MOTORES(FacturasCxc);

}  // namespace
