/*
 * Tests the move of a receivable's unpaid instalments to another payment day, from the date rule
 * up to the screen. The date rule is checked alone with a table of cases. The fixture then seeds
 * two invoices, opens the screen through its menu option inside a real MDI area, and drives the
 * field exit handlers and buttons as a user would. Results are read back from the database, from
 * the grid and from the last message shown. Some rules are also checked by calling the change
 * function directly, so they must hold without the screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "receivables/fechapagocxc.h"
#include "receivables/screens/upromodificacionfechapago.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

TEST(FechaPagoCxc, NewDueDates)
{
    struct Caso {
        QDate vence;
        int dia;
        QDate nueva;
    };
    // A day later than the current one stays in the month (15/03 with 20 gives 20/03); an earlier
    // one moves to the next month (15/03 with 10 gives 10/04), across the year end too (20/12/2025
    // with 5 gives 05/01/2026). A day the target month lacks becomes its last day, so 15/04 with
    // 31 gives 30/04, but February stops at 28 even in leap year 2024. Days 0 and 32 yield a null
    // date.
    const Caso casos[] = {
        {{2025, 3, 15}, 20, {2025, 3, 20}}, {{2025, 4, 15}, 20, {2025, 4, 20}},
        {{2025, 3, 15}, 10, {2025, 4, 10}}, {{2025, 5, 15}, 10, {2025, 6, 10}},
        {{2025, 1, 31}, 30, {2025, 2, 28}}, {{2025, 2, 10}, 30, {2025, 2, 28}},
        {{2024, 2, 10}, 30, {2024, 2, 28}}, {{2024, 1, 31}, 29, {2024, 2, 28}},
        {{2025, 3, 15}, 31, {2025, 3, 31}}, {{2025, 4, 15}, 31, {2025, 4, 30}},
        {{2025, 5, 15}, 31, {2025, 5, 31}}, {{2025, 12, 20}, 5, {2026, 1, 5}},
        {{2025, 3, 15}, 0, {}},             {{2025, 3, 15}, 32, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.vence.toString("dd/MM/yyyy").toStdString() + " day " + std::to_string(k.dia));
        EXPECT_EQ(NuevaFechaPagoCxc(k.vence, k.dia), k.nueva);
    }
}

// C1 owes FT 9 (financed, payment day 15): instalment 01, due 15/02/2025, paid down to 0.50, and
// 02, 03 and 04 due 15/03, 15/04 and 15/05/2025. C2 owes FT 10.
class FechaPago : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        // These globals are process-wide, so each test sets them again. The company and location
        // match the codes in the invoice row below, and ANA is the user expected later in
        // usr_codigo_mod.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gb_usr_administrador = false;
        registrarVentanas();
        prueba::tiposCxc(c());
        prueba::clienteCompleto(c(), {.clt = "C1"});
        prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "PEDRO"});
        prueba::cuota(c(), {.cxc = 9, .item = 1, .pag = "01", .balance = 0.50, .vence = QDate(2025, 2, 15)});
        for (int item : {2, 3, 4})
            prueba::cuota(c(), {.cxc = 9, .item = item, .pag = QString("0%1").arg(item), .balance = 1000,
                                .vence = QDate(2025, item + 1, 15)});
        prueba::cuota(c(), {.cxc = 10, .item = 1, .pag = "01", .clt = "C2"});
        // Payment day 15 equals the day on which all the seeded instalments of FT 9 fall due, so
        // the invoice starts out unchanged. FT 10 gets no such row.
        prueba::insertarFila(c(), "facturas_desglose", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                                        {"tdo_codigo", "FT"}, {"fac_codigo", 9},
                                                        {"fac_dia_pago", 15}});
    }
    void TearDown() override
    {
        gb_usr_administrador = false;
        // A screen may already be gone, in which case its QPointer is null and is skipped.
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        // Runs pending deleteLater calls now, while the main window and the database of the test
        // still exist. The MDI area is then unregistered before the window that owns it is
        // destroyed, so the global does not keep a dangling pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        BaseDatos::TearDown();
    }
    // Opens the screen by its menu option; the MDI area has to be registered first. Failure throws
    // because a gtest ASSERT cannot be used in a function that returns a value, and a mere EXPECT
    // would let the test go on without a screen.
    TFPromodificacionfechapago& desdeMenu()
    {
        ventana = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        ventana->setCentralWidget(area);
        ventana->resize(1200, 800);
        ventana->show();
        EstablecerAreaMDI(area);
        EXPECT_TRUE(EjecutarOpcionMenu("CambiodeFechadePago1"));
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        auto* w = sub ? qobject_cast<TFPromodificacionfechapago*>(VentanaDeSubventana(sub)) : nullptr;
        if (!w) throw std::runtime_error("the screen did not open");
        pantallas << w;
        return *w;
    }
    // Includes instalment 01, which the grid leaves out: index 1 here is instalment 02, shown in
    // grid row 0.
    QStringList vencimientos()
    {
        db::Query q(c());
        q.sql("select cxc_fecha_vence from transacciones_cxc where tdo_codigo = 'FT' and cxc_codigo = 9")
            .sql(" order by cxc_item")
            .open();
        QStringList out;
        for (const db::Row& r : q.rows()) out << r.date("cxc_fecha_vence").toString("dd/MM/yyyy");
        return out;
    }
    // Runs the exit handlers of client and type but only fills in the invoice. Each test calls
    // editfacturaExit itself, since that is the step whose acceptance or refusal it checks.
    void elegir(TFPromodificacionfechapago& p, const QString& clt, const QString& numero)
    {
        p.editclt_codigo->setText(clt);
        p.editclt_codigoExit();
        p.edittdo_codigo->setText("FT");
        p.edittdo_codigoExit();
        p.editfactura->setText(numero);
    }
    bool cambiar(TFPromodificacionfechapago& p, const QString& dia)
    {
        p.editdiapago->setText(dia);
        // On a refusal here the button is not pressed and the messages are kept, so last() still
        // gives the reason. Otherwise they are cleared, and last() can only come from the click.
        if (!ui::guarded([&] { p.editdiapagoExit(); })) return false;
        (*mensajes)->clear();
        (*mensajes)->setFallback(true);
        return ui::guarded([&] { p.btnCambiarClick(); });
    }

    std::unique_ptr<QMainWindow> ventana;
    // Owned by the main window once set as its central widget, so it is never deleted here.
    QMdiArea* area = nullptr;
    QList<QPointer<QWidget>> pantallas;
};

// A user changes the day once: later days stay in their month, every changed row is stamped and
// logged, the row at 0.50 stays; a second change is refused, also when asked straight away.
TEST_P(FechaPago, ChangedOnceByAUserAndAgainByAnAdministrator)
{
    auto& p = desdeMenu();
    EXPECT_EQ(p.windowTitle(), "Modificación de Fecha de Pago");
    elegir(p, "C1", "9");
    ASSERT_TRUE(ui::guarded([&] { p.editfacturaExit(); }));
    // Three of the four instalments: the one at 0.50 is not offered for change.
    ASSERT_EQ(p.cuotas().size(), 3);
    EXPECT_TRUE(p.DBGrid1->isReadOnlyColumn(TFPromodificacionfechapago::cVence));
    ASSERT_TRUE(cambiar(p, "20"));
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente");
    EXPECT_EQ(vencimientos(), (QStringList{"15/02/2025", "20/03/2025", "20/04/2025", "20/05/2025"}));
    EXPECT_EQ(p.DBGrid1->cells(TFPromodificacionfechapago::cVence, 0), "20/03/2025");
    EXPECT_EQ(contar("transacciones_cxc", "cxc_codigo = 9 and usr_codigo_mod = 'ANA' and fecha_mod is not null"), 3);
    db::Query q(c());
    q.sql("select comentario from proceso_ejecutado where proceso = 'modificacionfechapago'")
        .sql("   and tdo_codigo = 'FT' and numero = 9 order by comentario")
        .open();
    QStringList log;
    for (const db::Row& r : q.rows()) log << r.str("comentario");
    EXPECT_EQ(log, (QStringList{"Pagare: 02 Fecha Vence Anterior: 15/03/2025",
                                "Pagare: 03 Fecha Vence Anterior: 15/04/2025",
                                "Pagare: 04 Fecha Vence Anterior: 15/05/2025"}));

    // The second time, on leaving the day and when changing directly.
    EXPECT_FALSE(cambiar(p, "10"));
    EXPECT_EQ((*mensajes)->last(), kFechaPagoYaCambiada);
    EXPECT_FALSE(p.btnCambiar->isEnabled());
    // The refusal does not depend on the disabled button: the function itself throws for a
    // non-administrator.
    EXPECT_THROW(CambiarFechaPagoCxc(c(), "FT", 9, 10, false), Rechazo);
    EXPECT_EQ(vencimientos().at(1), "20/03/2025");

    // An administrator may: day 10 falls in the following month.
    EXPECT_EQ(CambiarFechaPagoCxc(c(), "FT", 9, 10, true), 3);
    // Counted from the dates of the first change: 10 is before 20, so 20/03 becomes 10/04. The
    // three rows add three log entries to the earlier three.
    EXPECT_EQ(vencimientos(), (QStringList{"15/02/2025", "10/04/2025", "10/05/2025", "10/06/2025"}));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacionfechapago'"), 6);
}

TEST_P(FechaPago, InvoiceChoiceAndTheGrid)
{
    auto& p = desdeMenu();
    elegir(p, "C1", "10");
    EXPECT_FALSE(ui::guarded([&] { p.editfacturaExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Esta factura no pertenece a este cliente!!!");
    elegir(p, "C1", "11");
    EXPECT_FALSE(ui::guarded([&] { p.editfacturaExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Este documento no existe o no tiene balance pendiente!!!");
    // With no client given, leaving the invoice fills in its owner.
    elegir(p, "", "10");
    ASSERT_TRUE(ui::guarded([&] { p.editfacturaExit(); }));
    EXPECT_EQ(p.editclt_codigo->text(), "C2");
    p.editdiapago->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnCambiarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe indicar el dia de pago");
    // A day given outside the month's days is told so, by the window and by the change itself.
    for (const char* dia : {"32", "0"}) {
        SCOPED_TRACE(dia);
        // Taken anew for each day and compared after both attempts, so neither the window nor the
        // direct call may write before refusing.
        const auto antes = prueba::fotoDatos(c());
        p.editdiapago->setText(dia);
        EXPECT_FALSE(ui::guarded([&] { p.btnCambiarClick(); }));
        EXPECT_EQ((*mensajes)->last(), "El dia de pago debe estar entre 1 y 31.");
        EXPECT_EQ(prueba::rechazo([&] { CambiarFechaPagoCxc(c(), "FT", 10, QString(dia).toInt(), false); }),
                  "El dia de pago debe estar entre 1 y 31.");
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
    }
    p.editclt_codigo->clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnFacturasClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe digitar un cliente.");
    p.edittdo_codigo->clear();
    EXPECT_FALSE(ui::guarded([&] { p.editdiapagoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Debe digitar un tipo de documento");

    // Rows are neither deleted nor added here.
    p.DBGrid1->setCurrent(TFPromodificacionfechapago::cPagare, 0);
    p.DBGrid1->deleteCurrentRow();
    EXPECT_EQ((*mensajes)->last(), kFechaPagoSinBorrar);
    // FT 10 has a single instalment, still loaded after the refusals above.
    EXPECT_EQ(p.DBGrid1->rowCount(), 1);
}

// An administrator edits one due date in the grid: stamped and logged at once.
TEST_P(FechaPago, AdministratorEditsOneDueDate)
{
    // Set before the screen opens, because the due date column is checked as editable straight
    // after opening.
    gb_usr_administrador = true;
    auto& p = desdeMenu();
    EXPECT_FALSE(p.DBGrid1->isReadOnlyColumn(TFPromodificacionfechapago::cVence));
    elegir(p, "C1", "9");
    ASSERT_TRUE(ui::guarded([&] { p.editfacturaExit(); }));
    // Grid row 1 is instalment 03, index 2 in vencimientos().
    ASSERT_TRUE(p.DBGrid1->enterText(TFPromodificacionfechapago::cVence, 1, "25/04/2025"));
    EXPECT_EQ(vencimientos(), (QStringList{"15/02/2025", "15/03/2025", "25/04/2025", "15/05/2025"}));
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'modificacionfechapago' and "
                                          "comentario = 'Pagare: 03 Fecha Vence Anterior: 15/04/2025'"),
              1);
    // April has 30 days, so the text is no date and instalment 04 keeps its own.
    EXPECT_FALSE(p.DBGrid1->enterText(TFPromodificacionfechapago::cVence, 2, "31/04/2025"));
    EXPECT_EQ(vencimientos().at(3), "15/05/2025");
    // The change made it differ from the plan's day: an administrator still passes.
    ASSERT_TRUE(cambiar(p, "15"));
    // Instalment 03 stood at 25/04 after the edit; 15 is before 25, so it moves on to May.
    EXPECT_EQ(vencimientos().at(2), "15/05/2025");
}

QUIMBO_EN_MOTORES(FechaPago);

}  // namespace
