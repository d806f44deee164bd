/*
 * Follows a collector's batch from entry through saving and posting to the printed review, once
 * per database engine listed by prueba::motores(). The fixture stores three customers with open
 * invoices and opens screens from their menu items; tests build a LoteCobrador directly or type
 * into the grid, then read the tables back as text. A saved batch is pending and has its cash
 * lines; posting turns it into receipts that lower the invoices, while rejection leaves the debts
 * alone. Messages collect in mensajes, and many checks look at the last one, so the order of calls
 * inside a test matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <tuple>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/lookups/criterios.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/report/data.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "pos/cuadrecaja.h"
#include "receivables/cobradores_reglas.h"
#include "receivables/grabarrecibo.h"
#include "receivables/screens/ucxcproactualizarrecibocobradores.h"
#include "receivables/screens/ucxcprorecibocobradores.h"
#include "receivables/screens/uprorevisarrecibocobradores.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"

namespace {

using RecibosCobradores = TFcxcProRecibosCobradores;

// Renders the report to PDF and gathers the texts of its pages into one list. Calling contains()
// on that list compares whole entries, so an expected string must equal a printed text exactly,
// whereas filter() also finds it inside a longer one.
QStringList textosReporte(report::Report& r)
{
    const report::Document d = r.generate(report::Device::Pdf);
    QStringList t;
    for (int i = 0; i < d.pageCount(); ++i) t << d.texts(i);
    return t;
}

// The collectors' company (support/cxc_prueba.h). C1 owes FT 1 instalments 01 and 02 (500.00
// each, due 1 May and 1 July 2026), C2 owes FT 2 (300.00, no instalments, its code stored null),
// C3 owes FT 3 instalment 01 (200.00).
class Cobradores : public prueba::BaseDatos {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the seeding below already works through c().
        BaseDatos::SetUp();
        // These globals stand for the logged-in company, location and user. The saved rows carry
        // them, which is why the cash lines checked later show ANA, and the batches of location 02
        // in the review test count as foreign.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_forma_activa.clear();
        registrarVentanas();
        prueba::companiaCobradores(c());
        // Two instalments of the same invoice: its total debt is 1,000.00, which is why a batch
        // paying 100.00 on one of them stores an invoice balance of 900.00 and not 400.00.
        prueba::cuota(c(), {.item = 1, .pag = "01", .balance = 500, .vence = QDate(2026, 5, 1)});
        prueba::cuota(c(), {.item = 2, .pag = "02", .balance = 500, .vence = QDate(2026, 7, 1)});
        prueba::cuota(c(), {.cxc = 2, .balance = 300, .clt = "C2"});
        // Batch lines for this invoice carry an empty instalment code while the row holds null, so
        // saving and posting have to treat both as the same thing.
        ejecutar("update transacciones_cxc set pag_codigo = null where cxc_codigo = 2");
        prueba::cuota(c(), {.cxc = 3, .pag = "01", .balance = 200, .clt = "C3"});
    }
    void TearDown() override
    {
        // Screens that a test has already lost are null in their QPointer and are skipped.
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        // A close may only schedule a widget's deletion, and no event loop runs here to carry it
        // out; sending the deferred deletes now destroys such screens while the window and the
        // database still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The shared work area pointer is cleared before the window that owns the area goes, so
        // that it is not left pointing at a deleted object.
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        BaseDatos::TearDown();
    }

    // A screen as the user opens it: from its menu item in a main window's work area.
    template <class T>
    T& desdeMenu(const QString& opcion)
    {
        // The window is built on first use and shared by later calls in the same test; tests that
        // work on the tables alone do not create one.
        if (!ventana) {
            ventana = std::make_unique<QMainWindow>();
            area = new QMdiArea;
            // The main window takes ownership of the area here, so resetting ventana also deletes
            // it and area needs no delete of its own.
            ventana->setCentralWidget(area);
            ventana->resize(1300, 800);
            ventana->show();
            EstablecerAreaMDI(area);
        }
        EXPECT_TRUE(EjecutarOpcionMenu(opcion));
        // Pending events are handled so that the new subwindow is shown and active before
        // activeSubWindow() is asked for it.
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        auto* w = sub ? qobject_cast<T*>(VentanaDeSubventana(sub)) : nullptr;
        // A reference has to be returned, so there is no value for a failed opening. The exception
        // ends the test at once and is reported as its failure.
        if (!w) throw std::runtime_error("the screen did not open from its menu item");
        // Registered so that TearDown closes the screen before its window goes.
        pantallas << w;
        return *w;
    }
    RecibosCobradores& entrada() { return desdeMenu<RecibosCobradores>("RecibosporCobradores1"); }

    // Builds a line on an FT invoice. The defaults describe the common case, cash form EF with no
    // late charge and no discount, so a test spells out the rest when it matters.
    static LineaLoteCobrador linea(const QString& manual, const QString& clt, qint64 cxc,
                                   const QString& pag, double aplicado, const QString& fpa = "EF",
                                   double cargo = 0, double descuento = 0)
    {
        LineaLoteCobrador l;
        l.manual = manual;
        l.clt = clt;
        l.tdo = "FT";
        l.cxc = cxc;
        l.pag = pag;
        l.aplicado = aplicado;
        l.fpa = fpa;
        l.cargo = cargo;
        l.descuento = descuento;
        return l;
    }
    // Gives a batch whose header passes the checks, without a number, so saving it stores a new
    // one. Tests then damage or renumber the copy they receive.
    LoteCobrador lote(const QList<LineaLoteCobrador>& filas)
    {
        LoteCobrador l;
        l.tdo = "RC";
        l.fecha = QDate(2026, 6, 10);
        l.cob = "CO";
        l.cobNombre = "PEDRO";
        l.concepto = "RUTA NORTE";
        l.caj = "01";
        l.turno = "3";
        l.filas = filas;
        return l;
    }
    // Verifies and saves as the screen does, then returns the number that GrabarLoteCobrador wrote
    // into the batch. It uses EXPECT because gtest's ASSERT macros cannot be used in a function
    // returning a value, so after a failure it still returns whatever number is there.
    qint64 grabar(const QList<LineaLoteCobrador>& filas)
    {
        LoteCobrador l = lote(filas);
        EXPECT_FALSE(VerificarLoteCobrador(c(), l));
        EXPECT_TRUE(GrabarLoteCobrador(c(), l)) << (*mensajes)->last().toStdString();
        return l.numero;
    }
    // Runs a query and turns each row into one string, its cells joined by a space, so a whole
    // result can be compared with a list literal. An empty cell leaves two spaces in a row, as in
    // "2 8 C2  0.00", where the instalment code is missing.
    QStringList filas(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        QStringList r;
        for (const db::Row& f : q.rows()) {
            QStringList celdas;
            for (const QString& col : f.columnNames()) {
                // Amounts with their two decimals, whatever type the engine hands back.
                static const QRegularExpression monto("monto|balance|cargo|descuento|debito|credito|tasa");
                // The pattern is unanchored and looks at column names, so crd_cargo_mora or
                // tdc_debito print as 10.00, while count(*) and codes stay as text. A new amount
                // column whose name holds none of these words would print as the engine returns
                // it.
                celdas << (monto.match(col).hasMatch() ? QString::number(f.dbl(col), 'f', 2)
                                                       : f.str(col).trimmed());
            }
            r << celdas.join(" ");
        }
        return r;
    }
    // First row of the result as text, or an empty string when there are no rows. With several
    // columns they come joined, as in "240.00 P CO 01".
    QString valor(const QString& sql) { return filas(sql).value(0); }
    // Reads the first column of the first row as a date, so the query must return a row; comparing
    // as QDate avoids the text form an engine gives to dates.
    QDate fecha(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        return q.date(q.row().columnNames().value(0));
    }

    // Owns the work area and the screens inside it; TearDown resets it before the base fixture
    // ends.
    std::unique_ptr<QMainWindow> ventana;
    QMdiArea* area = nullptr;
    // Guarded pointers, since a screen may be deleted before TearDown gets to it.
    QList<QPointer<QWidget>> pantallas;
};

// ---- Save ----

TEST_P(Cobradores, SaveChecksInTheOrderTheUserMeetsThem)
{
    using C = CampoLoteCobrador;
    struct Caso {
        const char* nombre;
        // Applied to a batch that has just passed the check, so the message that follows is due to
        // this change.
        std::function<void(LoteCobrador&)> cambio;
        QString mensaje;
        // The part of the screen the error is tied to; problems in a row of the batch are reported
        // as Lineas.
        C campo;
    };
    // Blank counts as missing, as the collector " " shows. Payment forms are reported in capitals,
    // "zz" as ZZ, and an empty one as X. A row with a late charge of 20 but nothing applied is no
    // amount to process, so a batch made of it alone is refused.
    const Caso casos[] = {
        {"no type", [](auto& l) { l.tdo.clear(); }, "Debe especificar un tipo de documento.", C::Tipo},
        {"no collector", [](auto& l) { l.cob = " "; }, "Debe especificar un cobrador.", C::Cobrador},
        {"no date", [](auto& l) { l.fecha = {}; }, "Debe especificar una fecha.", C::Fecha},
        {"type outside the cash count", [](auto& l) { l.cuadreCaja = false; },
         "Este documento no es válido en esta pantalla porque no afecta caja.", C::Tipo},
        {"no cash desk", [](auto& l) { l.caj.clear(); }, "Debe especificar una caja.", C::Caja},
        {"only a late charge", [](auto& l) { l.filas = {linea("1", "C1", 1, "01", 0, "EF", 20)}; },
         "No existe ningun monto para procesar.", C::Lineas},
        {"blank payment form", [](auto& l) { l.filas[1].fpa.clear(); },
         "STOP!!! Hay formas de pagos no válidas o no existen: [X]", C::Lineas},
        {"two unknown payment forms", [](auto& l) { l.filas[0].fpa = "zz"; l.filas[1].fpa = "QQ"; },
         "STOP!!! Hay formas de pagos no válidas o no existen: [ZZ, QQ]", C::Lineas},
        {"one paper receipt for two customers", [](auto& l) { l.filas[1].manual = "7"; },
         "Error en recibo manual No. <<< 7 >>>", C::Lineas},
        {"line without paper receipt", [](auto& l) { l.filas[1].manual = " "; },
         "Debe especificar el número del recibo manual en la línea 2.", C::Lineas},
        {"paper receipt that is no number", [](auto& l) { l.filas[1].manual = "8A"; },
         "El número de recibo manual de la línea 2 no es válido.", C::Lineas},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        LoteCobrador l = lote({linea("7", "C1", 1, "01", 100), linea("8", "C2", 2, "", 50)});
        // VerificarLoteCobrador returns something that tests false when the batch is good. Proving
        // the unchanged batch good first keeps a seeding mistake from passing as the expected
        // refusal.
        ASSERT_FALSE(VerificarLoteCobrador(c(), l));
        k.cambio(l);
        const auto r = VerificarLoteCobrador(c(), l);
        // ASSERT and not EXPECT, because r is dereferenced next.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->mensaje, k.mensaje);
        EXPECT_EQ(r->campo, k.campo);
    }
    // One paper receipt may cover several rows of the same customer.
    LoteCobrador mismo = lote({linea("7", "C1", 1, "01", 100), linea("7", "C1", 1, "02", 50)});
    EXPECT_FALSE(VerificarLoteCobrador(c(), mismo));
}

// The batch, its lines and its cash lines agree after every save: a row carrying only a late
// charge is not stored and counts nowhere; a re-save without a middle row or with a row at 0
// keeps exactly the rows with an amount.
TEST_P(Cobradores, SaveStoresLinesAndCashLinesThatAgree)
{
    // The second row has a charge of 25 but nothing applied, so it should vanish; the others take
    // items 1 to 3 without a gap. Its 25 must not show up in the total or in the cash lines. The
    // form "tc" is stored as TC.
    QList<LineaLoteCobrador> f{linea("7", "C1", 1, "01", 100, "EF", 10),
                               linea("7", "C1", 1, "02", 0, "EF", 25),
                               linea("8", "C2", 2, "", 50, "tc"),
                               linea("9", "C3", 3, "01", 80, "EF", 0, 5)};
    const qint64 n = grabar(f);
    EXPECT_EQ(n, 1);
    // The invoice balance falls by applied amount and discount but not by the charge: 1,000 - 100
    // = 900, 300 - 50 = 250 and 200 - 80 - 5 = 115.
    EXPECT_EQ(filas("select crd_item, crd_numero_manual, clt_codigo, pag_codigo_referencia,"
                    " crd_cargo_mora, crd_descuento, crd_monto, crd_balance_factura, fpa_codigo,"
                    " crd_estado from cobrador_recibo_detalle order by crd_item"),
              (QStringList{"1 7 C1 01 10.00 0.00 100.00 900.00 EF P",
                           "2 8 C2  0.00 0.00 50.00 250.00 TC P",
                           "3 9 C3 01 0.00 5.00 80.00 115.00 EF P"}));
    // The batch amount is the money taken in, applied plus charge: 110 + 50 + 80 = 240. The
    // discount of 5 is not subtracted.
    EXPECT_EQ(valor("select cre_monto, cre_estado, cob_codigo, caj_codigo from cobrador_recibo"),
              "240.00 P CO 01");
    // One cash line per payment form, not per row: EF joins 110 and 80 into 190, TC keeps 50, and
    // together they equal the batch's 240.
    EXPECT_EQ(filas("select ccd_item, fpa_codigo, trs_monto, mon_codigo, ccd_turno, ccd_estado,"
                    " usr_codigo, cliente_suplidor_beneficiario from cuadre_caja_detalle"
                    " where tdo_codigo = 'RC' and trs_numero = 1 order by ccd_item"),
              (QStringList{"1 EF 190.00 RD$ 3 A ANA COBRADOR: CO - PEDRO",
                           "2 TC 50.00 RD$ 3 A ANA COBRADOR: CO - PEDRO"}));
    // The desk's reconciliation ("Cuadre de Caja Desglosado") is of the company's currency: the
    // collector's money is in it.
    CriteriosCuadre cuadre;
    cuadre.cia_codigo = "01";
    cuadre.localidades = {"01"};
    cuadre.mon_codigo = gs_mon_codigo;
    cuadre.caj_codigo = "01";
    EXPECT_EQ(gs_mon_codigo, "RD$");
    EXPECT_DOUBLE_EQ(CalcularCuadre(c(), cuadre, false).neto, 240);
    EXPECT_EQ(valor("select count(*) from proceso_ejecutado where proceso = 'adicionando'"
                    " and tdo_codigo = 'RC' and numero = 1"), "1");

    // Called up again, the middle row deleted and the last one set to 0.
    auto leido = LeerLoteCobrador(c(), "RC", n);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->estado, "P");
    ASSERT_EQ(leido->lote.filas.size(), 3);
    EXPECT_EQ(leido->nombresClientes, (QStringList{"NOMBRE C1", "NOMBRE C2", "NOMBRE C3"}));
    LoteCobrador otra = lote({leido->lote.filas[0], leido->lote.filas[2]});
    // The number makes this a change of the stored batch; without it a second batch would be
    // created.
    otra.numero = n;
    // A row set to 0 is dropped like one left out, so one row remains from the three.
    otra.filas[1].aplicado = 0;
    ASSERT_FALSE(VerificarLoteCobrador(c(), otra));
    ASSERT_TRUE(GrabarLoteCobrador(c(), otra));
    EXPECT_EQ(filas("select crd_item, clt_codigo, crd_monto from cobrador_recibo_detalle"),
              (QStringList{"1 C1 100.00"}));
    // 100 applied plus the charge of 10 read back. The TC row was left out, so its cash line has
    // to go as well, and one EF line of 110.00 is left below.
    EXPECT_EQ(valor("select cre_monto from cobrador_recibo"), "110.00");
    EXPECT_EQ(filas("select ccd_item, fpa_codigo, trs_monto from cuadre_caja_detalle"
                    " where tdo_codigo = 'RC'"),
              (QStringList{"1 EF 110.00"}));
    EXPECT_EQ(valor("select count(*) from proceso_ejecutado where proceso = 'modificando'"), "1");
    // Only one batch: the re-save kept its number.
    EXPECT_EQ(valor("select count(*) from cobrador_recibo"), "1");
}

// Number 1 is put in the table directly, without a save having handed it out, so the save must
// notice the taken key and move on to 2.
TEST_P(Cobradores, NewNumberSkipsBatchesAlreadyStored)
{
    prueba::insertarFila(c(), "cobrador_recibo", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                                  {"tdo_codigo", "RC"}, {"cre_codigo", 1},
                                                  {"cre_estado", "A"}});
    EXPECT_EQ(grabar({linea("7", "C1", 1, "01", 100)}), 2);
}

// A posted batch prints but is not saved again; a rejected one neither prints nor saves.
TEST_P(Cobradores, PostedAndRejectedBatchesOnTheScreen)
{
    // Both batches go through the normal save, and the states are then set by hand, because the
    // screen's reaction to a state is tested here and not the posting itself.
    const qint64 a = grabar({linea("7", "C1", 1, "01", 100)});
    const qint64 r = grabar({linea("8", "C3", 3, "01", 50)});
    ejecutar("update cobrador_recibo set cre_estado = 'A' where cre_codigo = " + QString::number(a));
    ejecutar("update cobrador_recibo set cre_estado = 'R' where cre_codigo = " + QString::number(r));
    RecibosCobradores& p = entrada();
    EXPECT_EQ(p.edittdo_codigo->text(), "RC");
    EXPECT_TRUE(p.edittdo_codigo->isReadOnly());
    QStringList impreso;
    // Takes the place of showing the report: the printed texts land in impreso, which stays empty
    // if printing is refused.
    p.presentar = [&](report::Report& rep) { impreso = textosReporte(rep); };

    p.editcxc_codigo->setText(QString::number(a));
    (*mensajes)->clear();
    // The exit handler is called directly, as leaving the number field would do; it loads the
    // batch into the grid and sets the buttons by its state.
    p.editcxc_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Este recibo esta actualizado.");
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_EQ(p.sgDetalle->cells(RecibosCobradores::cNombre, 0), "NOMBRE C1");
    EXPECT_EQ(p.sgDetalle->cells(RecibosCobradores::cAplicado, 0), "100.00");
    EXPECT_EQ(p.editaplicado->text(), "100.00");
    p.btnImprimirClick();
    EXPECT_TRUE(impreso.contains("La suma de:")) << impreso.join(" | ").toStdString();
    EXPECT_TRUE(impreso.filter("    RD$ 100.00").size() == 1) << impreso.join(" | ").toStdString();
    EXPECT_TRUE(impreso.contains("NOMBRE C1"));
    // Saving it anyway is refused by its state.
    LoteCobrador l = p.lote();
    // The disabled button is not the sole guard: the save checks the stored state itself, so a
    // batch posted in the meantime cannot be overwritten.
    EXPECT_FALSE(GrabarLoteCobrador(c(), l));
    EXPECT_EQ((*mensajes)->last(), kLoteCobradorCancelado + "STOP!!! Esta transacción ha cambiado de Status: A");

    // Emptied so that the texts of the posted batch cannot be taken for a print of the rejected
    // one.
    impreso.clear();
    p.editcxc_codigo->setText(QString::number(r));
    p.editcxc_codigoExit();
    EXPECT_EQ((*mensajes)->last(), "Este recibo esta rechazado.");
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    // ui::guarded returns false when the handler stops with an error, and the error text is then
    // the last message.
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Este recibo esta rechazado.");
    EXPECT_TRUE(impreso.isEmpty());

    p.editcxc_codigo->setText("99");
    EXPECT_FALSE(ui::guarded([&] { p.editcxc_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Recibo no encontrado.");
}

// ---- Entry ----

TEST_P(Cobradores, CustomerCellRules)
{
    // enterText behaves like typing into a cell: it runs the cell's checks and returns false when
    // the value is refused.
    RecibosCobradores& p = entrada();
    ui::StringGrid* g = p.sgDetalle;
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    // Nothing is checked before the collector is named.
    EXPECT_FALSE(g->enterText(RecibosCobradores::cCliente, 0, "C1"));
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un cobrador.");
    p.editcob_codigo->setText("CO");
    p.editcob_codigoExit();
    ASSERT_TRUE(g->enterText(RecibosCobradores::cCliente, 0, "C1"));
    EXPECT_EQ(g->cells(RecibosCobradores::cNombre, 0), "NOMBRE C1");
    // The filled row keeps its customer; a second customer on a new row is accepted.
    EXPECT_FALSE(g->enterText(RecibosCobradores::cCliente, 0, "C3"));
    EXPECT_TRUE((*mensajes)->last().startsWith("STOP!!! El cliente no se puede cambiar."));
    // The refused entry must not stay in the cell, or the row would name C3 beside the data of C1.
    EXPECT_EQ(g->cells(RecibosCobradores::cCliente, 0), "C1");
    // The row count is raised by hand to give the next customer a row of its own.
    g->setRowCount(2);
    EXPECT_TRUE(g->enterText(RecibosCobradores::cCliente, 1, "C3"));
    // A customer of another collector is warned about and taken.
    ejecutar("update clientes set cob_codigo = 'OT' where clt_codigo = 'C2'");
    g->setRowCount(3);
    (*mensajes)->clear();
    EXPECT_TRUE(g->enterText(RecibosCobradores::cCliente, 2, "C2"));
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Este cliente no pertenece al cobrador seleccionado."});
    g->setRowCount(4);
    EXPECT_FALSE(g->enterText(RecibosCobradores::cCliente, 3, "ZZ"));
    EXPECT_EQ((*mensajes)->last(), "Cliente no encontrado.");

    // An unposted document or a pending batch blocks a customer on a new batch only.
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString mensaje;
    };
    // The pending batch has to be the last case, because the part after the loop calls up the
    // batch it leaves behind.
    const Caso casos[] = {
        {"unposted document", [this] { prueba::documentoCxc(c(), {.tdo = "NC", .cxc = 5, .clt = "C3"}); },
         "STOP!!! Este cliente tiene transacciones pendientes en esta localidad."},
        {"pending batch", [this] { grabar({linea("4", "C3", 3, "01", 10)}); },
         "STOP!!! Este cliente tiene recibos de cobradores pendientes en esta localidad."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // What the previous case stored is removed first; otherwise its block would answer for the
        // next one and the wrong message would appear.
        ejecutar("delete from transacciones_cxc where tdo_codigo = 'NC'");
        ejecutar("delete from cobrador_recibo_detalle");
        ejecutar("delete from cobrador_recibo");
        k.preparar();
        // Clearing returns the screen to a new batch, the situation in which these blocks apply,
        // and empties the collector, which is entered again below.
        p.btnLimpiarClick();
        p.editcob_codigo->setText("CO");
        EXPECT_FALSE(g->enterText(RecibosCobradores::cCliente, 0, "C3"));
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
    }
    // The pending batch itself, called up, takes the customer on another row.
    p.btnLimpiarClick();
    p.editcxc_codigo->setText(valor("select cre_codigo from cobrador_recibo"));
    p.editcxc_codigoExit();
    EXPECT_EQ(g->cells(RecibosCobradores::cCliente, 0), "C3");
    // Here the customer's pending batch is the one on the screen, so it does not block itself.
    EXPECT_TRUE(g->enterText(RecibosCobradores::cCliente, 1, "C3"));
}

// A typed line: one charge of the percentage once the grace is passed, the whole balance
// applied; an amount above the balance is refused.
TEST_P(Cobradores, TypedLineTakesOneChargeAndItsBalance)
{
    // The date and collector are set before the cells are typed, since the line takes its charge
    // as it is filled in and depends on the date standing then.
    RecibosCobradores& p = entrada();
    ui::StringGrid* g = p.sgDetalle;
    p.editcob_codigo->setText("CO");
    struct Caso {
        QDate fecha;
        QString cargo;
    };
    // Instalment 01 is due 1 May; the grace is 5 days and the rate 2%.
    for (const Caso& k : {Caso{QDate(2026, 5, 6), ""}, Caso{QDate(2026, 5, 7), "10.00"},
                          Caso{QDate(2026, 9, 1), "10.00"}}) {
        SCOPED_TRACE(k.fecha.toString().toStdString());
        p.btnLimpiarClick();
        p.editcob_codigo->setText("CO");
        p.editcxc_fecha->setDate(k.fecha);
        ASSERT_TRUE(g->enterText(RecibosCobradores::cCliente, 0, "C1"));
        ASSERT_TRUE(g->enterText(RecibosCobradores::cTipo, 0, "FT"));
        ASSERT_TRUE(g->enterText(RecibosCobradores::cNumero, 0, "1"));
        ASSERT_TRUE(g->enterText(RecibosCobradores::cCuota, 0, "01"));
        EXPECT_EQ(g->cells(RecibosCobradores::cCargo, 0), k.cargo);
        EXPECT_EQ(g->cells(RecibosCobradores::cAplicado, 0), "500.00");
        EXPECT_EQ(g->cells(RecibosCobradores::cVence, 0), "01/05/2026");
    }
    // The field shows the money to be collected, 500.00 applied plus the charge of 10.00 from the
    // last case.
    EXPECT_EQ(p.editaplicado->text(), "510.00");
    EXPECT_FALSE(g->enterText(RecibosCobradores::cAplicado, 0, "500.20"));
    EXPECT_EQ((*mensajes)->last(),
              "El monto aplicado es mayor al balance pendiente para el documento seleccionado.");
    // A document without instalments is filled as soon as its number is left.
    g->setRowCount(2);
    ASSERT_TRUE(g->enterText(RecibosCobradores::cCliente, 1, "C2"));
    ASSERT_TRUE(g->enterText(RecibosCobradores::cTipo, 1, "FT"));
    ASSERT_TRUE(g->enterText(RecibosCobradores::cNumero, 1, "2"));
    EXPECT_EQ(g->cells(RecibosCobradores::cAplicado, 1), "300.00");
    // Document 3 belongs to C3, so it is refused on a row whose customer is C2.
    EXPECT_FALSE(g->enterText(RecibosCobradores::cNumero, 1, "3"));
    EXPECT_EQ((*mensajes)->last(), "Esta factura no pertence a este cliente.");
    EXPECT_FALSE(g->enterText(RecibosCobradores::cTipo, 1, "RI"));
    EXPECT_EQ((*mensajes)->last(), "Origen del Documento no válido.");
}

// The pending list: an instalment already in the grid is offered with what remains and leaves
// the list at 0.05; the charge counts periods of 30 days past the grace; picking fills the grid.
TEST_P(Cobradores, PendingListOffersWhatRemains)
{
    RecibosCobradores& p = entrada();
    ui::StringGrid* g = p.sgDetalle;
    ui::StringGrid* l = p.sgPendiente;
    p.editcob_codigo->setText("CO");
    // 1 May + 5 days grace + 29 days: one period; + 30 days: two.
    struct Caso {
        QDate fecha;
        QString cargo;
    };
    // An empty type opens the list for the row's customer. Unlike a typed line, the list counts
    // periods: at 2 % of 500.00 the charge goes from 10.00 on 4 June to 20.00 one day later.
    for (const Caso& k : {Caso{QDate(2026, 6, 4), "10.00"}, Caso{QDate(2026, 6, 5), "20.00"}}) {
        p.btnLimpiarClick();
        p.editcob_codigo->setText("CO");
        p.editcxc_fecha->setDate(k.fecha);
        ASSERT_TRUE(g->enterText(RecibosCobradores::cCliente, 0, "C1"));
        ASSERT_TRUE(g->enterText(RecibosCobradores::cTipo, 0, ""));
        ASSERT_TRUE(l->isVisible());
        EXPECT_EQ(l->cells(RecibosCobradores::pPagare, 0), "01");
        EXPECT_EQ(l->cells(RecibosCobradores::pCargo, 0), k.cargo)
            << k.fecha.toString().toStdString();
        EXPECT_EQ(l->cells(RecibosCobradores::pFpa, 0), "EF");
    }
    // The list takes 120 of instalment 01 on the row it was opened from, paid by card.
    ASSERT_TRUE(g->setCurrent(RecibosCobradores::cManual, 0));
    g->setCells(RecibosCobradores::cManual, 0, "55");
    // Opens the list for row 0 again. The screen still has the date of the last case, 5 June, so
    // the charge picked up below is 20.00.
    p.pendiente(0);
    EXPECT_FALSE(l->enterText(RecibosCobradores::pAplicado, 0, "600"));
    EXPECT_EQ((*mensajes)->last(), "Este valor es mayor al monto pendiente.");
    ASSERT_TRUE(l->enterText(RecibosCobradores::pAplicado, 0, "120"));
    // setCells writes without the checks of enterText, so the unknown form gets as far as the
    // double click, which has to refuse it itself.
    l->setCells(RecibosCobradores::pFpa, 0, "QQ");
    EXPECT_FALSE(ui::guarded([&] { p.sgPendienteDblClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Forma de pago no válidad o no existe.");
    l->setCells(RecibosCobradores::pFpa, 0, "TC");
    ASSERT_TRUE(ui::guarded([&] { p.sgPendienteDblClick(); }));
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(g->cells(RecibosCobradores::cManual, 0), "55");
    EXPECT_EQ(g->cells(RecibosCobradores::cCuota, 0), "01");
    EXPECT_EQ(g->cells(RecibosCobradores::cAplicado, 0), "120.00");
    EXPECT_EQ(g->cells(RecibosCobradores::cFpa, 0), "TC");
    EXPECT_EQ(g->cells(RecibosCobradores::cCargo, 0), "20.00");
    // 120.00 applied plus the whole charge of 20.00; a part payment does not reduce the charge.
    EXPECT_EQ(p.editaplicado->text(), "140.00");

    // Opened again: 380 remain of instalment 01; with 379.95 in the grid it vanishes.
    g->setRowCount(2);
    ASSERT_TRUE(g->enterText(RecibosCobradores::cCliente, 1, "C1"));
    // Row 1 is asked about, but row 0 of the same grid already takes 120.00, so 500.00 - 120.00 =
    // 380.00 is offered, although nothing has been saved yet.
    p.pendiente(1);
    EXPECT_EQ(l->cells(RecibosCobradores::pPagare, 0), "01");
    EXPECT_EQ(l->cells(RecibosCobradores::pPendiente, 0), "380.00");
    // Row 0 now takes 499.95, which leaves 0.05 of the 500.00, so instalment 01 drops out and 02
    // becomes the first row.
    g->setCells(RecibosCobradores::cAplicado, 0, "499.95");
    p.pendiente(1);
    EXPECT_EQ(l->cells(RecibosCobradores::pPagare, 0), "02");
    // What another pending batch applies counts too.
    grabar({linea("3", "C1", 1, "02", 200)});
    p.pendiente(1);
    // The other batch is pending and has not lowered the invoice, yet its 200.00 is held back:
    // 500.00 - 200.00 = 300.00.
    EXPECT_EQ(l->cells(RecibosCobradores::pPendiente, 0), "300.00");
}

// The list offers what a typed batch line accepts: no advance in the customer's favour, no
// annulled document.
TEST_P(Cobradores, PendingListOffersOnlyWhatTheCustomerOwes)
{
    // A document type on the credit side, which the next statement marks as affecting receivables,
    // so that its side and not a missing flag keeps it off the list.
    prueba::tipoDocumento(c(), {.tdo = "AF", .tipo = "FT", .debitoCredito = "C"});
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'AF'");
    prueba::cuota(c(), {.tdo = "AF", .cxc = 5, .balance = 215.40});
    // It has an open balance, so its state R has to be what excludes it.
    prueba::cuota(c(), {.cxc = 9, .pag = "01", .balance = 333.33, .estado = "R"});
    RecibosCobradores& p = entrada();
    ui::StringGrid* l = p.sgPendiente;
    p.editcob_codigo->setText("CO");
    p.editcxc_fecha->setDate(QDate(2026, 6, 4));
    ASSERT_TRUE(p.sgDetalle->enterText(RecibosCobradores::cCliente, 0, "C1"));
    ASSERT_TRUE(p.sgDetalle->enterText(RecibosCobradores::cTipo, 0, ""));
    ASSERT_TRUE(l->isVisible());
    QStringList filas;
    // The whole list is read, skipping blank rows, so an extra document anywhere in it would make
    // the comparison fail.
    for (int f = 0; f < l->rowCount(); ++f)
        if (!l->cells(RecibosCobradores::pTipo, f).isEmpty())
            filas << l->cells(RecibosCobradores::pTipo, f) + "-" + l->cells(RecibosCobradores::pNumero, f) + "/" + l->cells(RecibosCobradores::pPagare, f);
    EXPECT_EQ(filas, (QStringList{"FT-1/01", "FT-1/02"}));
}

// Saving from the screen: the number appears, the grid's hidden balance is filled, and the
// amount field equals the stored batch.
TEST_P(Cobradores, ScreenSavesTheBatch)
{
    RecibosCobradores& p = entrada();
    ui::StringGrid* g = p.sgDetalle;
    p.editcob_codigo->setText("CO");
    p.editcob_codigoExit();
    // Two days after the due date is within the grace, so no charge is added and the amounts below
    // are the applied 200.00 alone.
    p.editcxc_fecha->setDate(QDate(2026, 5, 3));
    p.editcaj_codigo->setText("01");
    p.editcaj_codigoExit();
    // The shift comes from the open cash desk once its code field is left; the test does not type
    // it.
    EXPECT_EQ(p.turno(), "3");
    ASSERT_TRUE(g->enterText(RecibosCobradores::cManual, 0, "10"));
    ASSERT_TRUE(g->enterText(RecibosCobradores::cCliente, 0, "C1"));
    ASSERT_TRUE(g->enterText(RecibosCobradores::cTipo, 0, "FT"));
    ASSERT_TRUE(g->enterText(RecibosCobradores::cNumero, 0, "1"));
    ASSERT_TRUE(g->enterText(RecibosCobradores::cCuota, 0, "01"));
    // Entering the instalment filled in the whole 500.00; the amount is then lowered by hand to a
    // part payment.
    ASSERT_TRUE(g->enterText(RecibosCobradores::cAplicado, 0, "200"));
    // No payment form: refused with the X shown.
    EXPECT_FALSE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Hay formas de pagos no válidas o no existen: [X]");
    // The X is also written into the cell, so the user can see which row lacks its form; it must
    // be replaced before the save goes through.
    EXPECT_EQ(g->cells(RecibosCobradores::cFpa, 0), "X");
    g->setCells(RecibosCobradores::cFpa, 0, "EF");
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), kLoteCobradorTerminado);
    EXPECT_EQ(p.editcxc_codigo->text(), "1");
    // Balance of the whole invoice after the batch: both instalments, 1,000.00, less 200.00.
    EXPECT_EQ(g->cells(RecibosCobradores::cBalanceFactura, 0), "800.00");
    EXPECT_EQ(p.editaplicado->text(), "200.00");
    EXPECT_EQ(valor("select cre_monto from cobrador_recibo"), "200.00");
    // A closed desk is refused for a new batch, not for a stored one.
    ejecutar("update caja set caj_estado = 'C'");
    // The screen still shows stored batch 1, so the closed desk is accepted; clearing the screen
    // below makes it a new batch and the same desk is refused.
    EXPECT_TRUE(ui::guarded([&] { p.editcaj_codigoExit(); }));
    p.btnLimpiarClick();
    p.editcaj_codigo->setText("01");
    EXPECT_FALSE(ui::guarded([&] { p.editcaj_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Esta caja no esta abierta.");
}

// The type is changed before the screen opens, because the check is made on opening: no field is
// touched here, yet saving is off and the message has been given.
TEST_P(Cobradores, TypeOutsideTheCashCountDisablesSaving)
{
    ejecutar("update tipos_documentos set tdo_ind_cuadre_caja = 'N' where tdo_codigo = 'RC'");
    RecibosCobradores& p = entrada();
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_TRUE((*mensajes)->contains("Este documento no es válido en esta pantalla porque no afecta caja."));
}

// ---- Posting ----

class PosteoCobradores : public Cobradores {
protected:
    // Opens the posting screen and fills its list through the real button. Batches must be saved
    // before this call to appear in it.
    TFcxcproActualizarReciboCobradores& buscar()
    {
        auto& p = desdeMenu<TFcxcproActualizarReciboCobradores>("ActualizacinRecibosCobradores1");
        p.btnBuscar->click();
        return p;
    }
    // Joins mark, type and number of a list row, so an unmarked batch reads RC1 and a marked one
    // #RC1. Rows without a type are the grid's blanks and are skipped.
    QStringList lista(const TFcxcproActualizarReciboCobradores& p)
    {
        QStringList out;
        for (int f = 0; f < p.sgTransacciones->rowCount(); ++f)
            if (!p.sgTransacciones->cells(1, f).isEmpty())
                out << p.sgTransacciones->cells(0, f) + p.sgTransacciones->cells(1, f) +
                           p.sgTransacciones->cells(2, f);
        return out;
    }
    // Looks a batch up by number alone, which is enough while the posting tests store batches of
    // one location and type.
    QString estado(qint64 n)
    {
        return valor("select cre_estado from cobrador_recibo where cre_codigo = " + QString::number(n));
    }
};

// Each customer's debt is on the receivable account of its type, as its invoice booked it and a
// desk receipt of it credits it: a batch paying 100.00 of C1's instalment (its type on 1102) and
// 30.00 of C3's (a type without an account: the company's 1199) credits 1102 with 100.00 and
// 1199 with 30.00.
TEST_P(PosteoCobradores, EachReceiptCreditsTheAccountItsCustomersDebtIsOn)
{
    // Only C1 is moved to this type with its own account; C3 stays on a type without one and has
    // to fall back to the company account set below.
    prueba::insertarFila(c(), "tipos_clientes", {{"cia_codigo", "01"}, {"tcl_codigo", "TA"},
                                                 {"tcl_descripcion", "CON CUENTA"},
                                                 {"tcl_estado", "A"}, {"cat_codigo", "1102"}});
    ejecutar("update clientes set tcl_codigo = 'TA' where clt_codigo = 'C1'");
    ejecutar("update parametros_con set cat_cxc_clientes = '1199'");
    const qint64 n = grabar({linea("7", "C1", 1, "01", 100, "EF"), linea("8", "C3", 3, "01", 30, "EF")});
    // The accounts are read after the updates above; read earlier, they would not hold 1199 and
    // the second receipt would be credited elsewhere.
    const QList<qint64> recibos = ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "RC", n);
    ASSERT_EQ(recibos.size(), 2);
    // The payment form EF is debited to 1101 in both receipts; what differs is the credited
    // account, 1102 here and 1199 for C3.
    EXPECT_EQ(filas("select cat_codigo, tdc_debito, tdc_credito from transacciones_cxc_contable"
                    " where tdo_codigo = 'RI' and cxc_codigo = " + QString::number(recibos.at(0)) +
                    " order by tdc_item").join(" | ").toStdString(),
              "1101 100.00 0.00 | 1102 0.00 100.00");
    EXPECT_EQ(filas("select cat_codigo, tdc_debito, tdc_credito from transacciones_cxc_contable"
                    " where tdo_codigo = 'RI' and cxc_codigo = " + QString::number(recibos.at(1)) +
                    " order by tdc_item").join(" | ").toStdString(),
              "1101 30.00 0.00 | 1199 0.00 30.00");
}

// A collector's batch is money in pesos: a line of RD$ 100.00 on C3's instalment owing US$ 100.00
// booked at 58.7325 (RD$ 5,873.25) would take 100.00 off the dollar row one for one, settling the
// debt for a hundred pesos. Refused as a peso receipt on it is, naming the document: by the
// window's check (on its line), by the save whoever calls it, and at posting for a batch stored
// while the document was still in pesos; nothing is written and no row goes down.
TEST_P(PosteoCobradores, ABatchLineOnADollarDocumentIsRefused)
{
    // Saved while C3's document is still in pesos, since the save would refuse it after the next
    // statement. This is how a batch reaches posting with a document it may not pay.
    const qint64 guardado = grabar({linea("7", "C1", 1, "01", 100), linea("9", "C3", 3, "01", 100)});
    ejecutar("update transacciones_cxc set mon_codigo = 'US', mon_tasa = 58.7325, cxc_balance = 100,"
             " cxc_monto_original = 100 where tdo_codigo = 'FT' and cxc_codigo = 3");
    const QString texto = TextoOtraMonedaRecibo("FT", 3, "US");

    LoteCobrador l = lote({linea("7", "C1", 1, "01", 100), linea("9", "C3", 3, "01", 100)});
    const auto r = VerificarLoteCobrador(c(), l);
    EXPECT_EQ(r ? r->mensaje : QString("accepted"), texto);
    // Rows count from 0 here, so 1 is the second line, the one on C3's document.
    EXPECT_EQ(r ? r->fila : -1, 1);
    EXPECT_FALSE(GrabarLoteCobrador(c(), l));
    EXPECT_EQ((*mensajes)->last(), kLoteCobradorCancelado + texto);

    // This text stays if no exception comes, so an unexpected posting shows up as a clear
    // mismatch.
    QString rehusado = "posted";
    try {
        ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "RC", guardado);
    } catch (const db::Error& e) {
        rehusado = e.text();
    }
    EXPECT_EQ(rehusado, "Error en recibo manual No. <<< 9 >>>: " + texto);
    // Paper receipt 7 was good by itself, but the refusal of 9 undoes the whole batch: C1's
    // instalment keeps its 500.00 and no receipt of type RI exists.
    EXPECT_EQ(estado(guardado), "P");
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 3, 1), 100);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
    EXPECT_EQ(valor("select count(*) from cobrador_recibo"), "1");
    EXPECT_EQ(valor("select count(*) from transacciones_cxc where tdo_codigo = 'RI'"), "0");
}

// Three paper receipts give three posted receipts with consecutive numbers, skipping the number
// the receipt form took; two payment forms on one paper receipt number their accounting lines
// from 2 without repeats; one instalment in two lines is lowered once by the sum, and the
// document without instalments is lowered too.
TEST_P(PosteoCobradores, BatchBecomesOneReceiptPerPaperReceipt)
{
    // Paper receipt 7 has two lines on the same instalment with different forms; the line of C2
    // has an empty instalment code.
    const qint64 n = grabar({linea("7", "C1", 1, "01", 100, "EF", 10, 5),
                             linea("7", "C1", 1, "01", 50, "TC"),
                             linea("8", "C2", 2, "", 300, "EF"),
                             linea("9", "C3", 3, "01", 20, "TC")});
    // Takes receipt number 2, so the three receipts of the batch must become 1, 3 and 4.
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = 2, .clt = "C3", .estado = "A"});
    // Later than the batch's date of 10 June, so posting must not set the customer's last payment
    // back.
    ejecutar("update clientes set clt_fecha_ultimo_pago = :f where clt_codigo = 'C3'",
             {{"f", QDate(2026, 7, 1)}});
    const QList<qint64> recibos = ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "RC", n);
    EXPECT_EQ(recibos, (QList<qint64>{1, 3, 4}));
    // A receipt's amount is applied plus charge, 100 + 10 + 50 = 160, without the discount. It is
    // born settled, with balance 0.00, and keeps the paper number as its reference.
    EXPECT_EQ(filas("select cxc_codigo, clt_codigo, cxc_concepto, cxc_monto_original, cxc_balance,"
                    " cxc_estado, mon_codigo, mon_tasa, cxc_referencia, caj_codigo, cob_codigo"
                    " from transacciones_cxc where tdo_codigo = 'RI' and cxc_codigo <> 2"
                    " order by cxc_codigo"),
              (QStringList{"1 C1 RC Cobrador: RC-1 160.00 0.00 A RD$ 1.00 7 01 CO",
                           "3 C2 RC Cobrador: RC-1 300.00 0.00 A RD$ 1.00 8 01 CO",
                           "4 C3 RC Cobrador: RC-1 20.00 0.00 A RD$ 1.00 9 01 CO"}));
    EXPECT_EQ(filas("select dcc_item, pag_codigo_referencia, dcc_cargo, dcc_descuento, dcc_monto,"
                    " dcc_estado from transacciones_cxc_detalle where cxc_codigo = 1"
                    " order by dcc_item"),
              (QStringList{"1 01 10.00 5.00 100.00 A", "2 01 0.00 0.00 50.00 A"}));
    // EF: payment 110, discount 5, receivable 105, charge 10; TC: payment 50, receivable 50,
    // and no discount or charge line of 0.00 for what only EF has; C1 and C2's receivable is
    // their type's 1202.
    EXPECT_EQ(filas("select tdc_item, cat_codigo, tdc_debito, tdc_credito, tdc_estado"
                    " from transacciones_cxc_contable where cxc_codigo = 1 order by tdc_item"),
              (QStringList{"2 1101 110.00 0.00 P", "3 4201 5.00 0.00 P", "4 1202 0.00 105.00 P",
                           "5 4101 0.00 10.00 P", "6 1102 50.00 0.00 P", "7 1202 0.00 50.00 P"}));
    EXPECT_EQ(filas("select tdc_item, cat_codigo from transacciones_cxc_contable"
                    " where cxc_codigo = 3 order by tdc_item"),
              (QStringList{"2 1101", "3 1202"}));
    // Both lines of the instalment and the discount come off, but not the charge: 500 - 100 - 50 -
    // 5 = 345.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 345);
    // Settled although the line has an empty instalment code and the invoice row a null one.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 2, 1), 0);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 3, 1), 180);
    EXPECT_EQ(fecha("select cxc_fecha_ultimo_pago from transacciones_cxc where tdo_codigo = 'FT'"
                    " and cxc_codigo = 1 and pag_codigo = '01'"), QDate(2026, 6, 10));
    // A later payment of the customer is kept.
    EXPECT_EQ(fecha("select clt_fecha_ultimo_pago from clientes where clt_codigo = 'C3'"),
              QDate(2026, 7, 1));
    EXPECT_EQ(fecha("select clt_fecha_ultimo_pago from clientes where clt_codigo = 'C1'"),
              QDate(2026, 6, 10));
    EXPECT_EQ(estado(n), "A");
    EXPECT_EQ(valor("select count(*) from cobrador_recibo_detalle where crd_estado = 'A'"), "4");
    // The cash lines stay; no payment rows or cash lines for the receipts.
    EXPECT_EQ(valor("select count(*) from cuadre_caja_detalle where ccd_estado = 'A'"), "2");
    EXPECT_EQ(valor("select count(*) from cuadre_caja_detalle where tdo_codigo = 'RI'"), "0");
    EXPECT_EQ(valor("select count(*) from transacciones_cxc_formas_pago"), "0");
    EXPECT_EQ(valor("select count(*) from proceso_ejecutado where proceso = 'actualizacion'"), "1");
    // Posted, it is no longer found.
    try {
        // Posting looks for a pending batch, so a second run finds none and raises an error;
        // ADD_FAILURE is reached only if it goes through again.
        ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "RC", n);
        ADD_FAILURE() << "posted twice";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), kLoteCobradorNoEncontrado);
    }
}

// Marked rows 1, 3 and 4 are processed 4, 3, 1; the first fails on an instalment that no longer
// exists and rolls back alone.
TEST_P(PosteoCobradores, MarkedRowsFromTheLastAndAFailureStaysAlone)
{
    const qint64 b1 = grabar({linea("1", "C1", 1, "01", 10)});
    const qint64 b2 = grabar({linea("2", "C1", 1, "01", 20)});
    const qint64 b3 = grabar({linea("3", "C1", 1, "02", 30)});
    const qint64 b4 = grabar({linea("4", "C3", 3, "01", 40)});
    // Points the stored line at an instalment that does not exist, which the save would not have
    // let through, so that posting fails on this batch.
    ejecutar("update cobrador_recibo_detalle set pag_codigo_referencia = '09'"
             " where cre_codigo = " + QString::number(b1));
    auto& p = buscar();
    EXPECT_EQ(lista(p), (QStringList{"RC1", "RC2", "RC3", "RC4"}));
    // Marks go into column 0. The second batch stays unmarked to show that it is left alone.
    for (int f : {0, 2, 3}) p.sgTransacciones->setCells(0, f, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    const QStringList t = (*mensajes)->texts();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.last().startsWith("Proceso Cancelado debido al siguiente error: Error en recibo manual No. <<< 1 >>>"))
        << t.join(" | ").toStdString();
    EXPECT_EQ(estado(b4), "A");
    EXPECT_EQ(estado(b3), "A");
    EXPECT_EQ(estado(b2), "P");
    EXPECT_EQ(estado(b1), "P");
    // The receipts in the order the batches were done: 4 first.
    EXPECT_EQ(filas("select cxc_codigo, cxc_referencia from transacciones_cxc where tdo_codigo = 'RI'"
                    " order by cxc_codigo"),
              (QStringList{"1 4", "2 3"}));
    // The failed batch took nothing off instalment 01, while instalment 02 lost the 30.00 of the
    // third batch: 500 - 30 = 470.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 2), 470);
    // Posted rows leave the list; the failed one stays with its mark, so it can be tried again.
    EXPECT_EQ(lista(p), (QStringList{"#RC1", "RC2"}));
}

// A batch posted by another workstation after the list was filled is neither posted again nor
// rejected; rejection zeroes the cash lines of the others.
TEST_P(PosteoCobradores, BatchDoneElsewhereAndRejection)
{
    const qint64 b1 = grabar({linea("1", "C1", 1, "01", 10)});
    const qint64 b2 = grabar({linea("2", "C3", 3, "01", 20, "TC")});
    auto& p = buscar();
    ASSERT_EQ(lista(p).size(), 2);
    // Posts the first batch behind the screen's back: the list, filled before, still shows it as
    // pending.
    ASSERT_TRUE(ActualizarLoteCobrador(c(), LeerCuentasLoteCobrador(c()), "RC", b1).size() == 1);
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    EXPECT_TRUE((*mensajes)->contains(kLoteCobradorNoEncontrado)) << (*mensajes)->texts().join(" | ").toStdString();
    // Still the one receipt from the direct posting, and the balance below fell once, 500 - 10 =
    // 490.
    EXPECT_EQ(valor("select count(*) from transacciones_cxc where tdo_codigo = 'RI'"), "1");
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 490);

    p.sgTransacciones->setCells(0, 1, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    EXPECT_TRUE((*mensajes)->contains("Proceso Terminado Satisfactoriamente."));
    EXPECT_EQ(estado(b1), "A");
    EXPECT_EQ(estado(b2), "R");
    EXPECT_EQ(valor("select count(*) from cobrador_recibo_detalle where crd_estado = 'R'"), "1");
    // The rejected batch keeps its cash line, but at 0.00 and state R, so it no longer adds to the
    // desk's money; the posted batch's line is untouched.
    EXPECT_EQ(filas("select trs_numero, trs_monto, ccd_estado from cuadre_caja_detalle"
                    " order by trs_numero"),
              (QStringList{"1 10.00 A", "2 0.00 R"}));
    EXPECT_EQ(valor("select count(*) from proceso_ejecutado where proceso = 'anulacion'"), "1");
    // A pending batch has not lowered the invoice, so rejecting it has no balance to give back.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 3, 1), 200);
}

TEST_P(PosteoCobradores, NoReceiptTypeNoPosting)
{
    grabar({linea("1", "C1", 1, "01", 10)});
    // Without a type for the receipts there is nothing to post as, so the batch must stay pending.
    ejecutar("update parametros_cxc set tdo_ri = null");
    auto& p = buscar();
    p.sgTransacciones->setCells(0, 0, "#");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnActualizar->click();
    // The whole message list is compared, so a second message, such as one reporting success,
    // would fail the test.
    EXPECT_EQ((*mensajes)->texts(), QStringList{kLoteCobradorSinRecibo});
    EXPECT_EQ(valor("select cre_estado from cobrador_recibo"), "P");
}

// ---- Review ----

TEST_P(Cobradores, ReviewFiltersAndTotals)
{
    const qint64 b1 = grabar({linea("1", "C1", 1, "01", 100), linea("2", "C3", 3, "01", 40)});
    const qint64 b2 = grabar({linea("3", "C1", 1, "02", 60)});
    const qint64 b3 = grabar({linea("4", "C3", 3, "01", 25)});
    ejecutar("update cobrador_recibo set cre_estado = 'R' where cre_codigo = " + QString::number(b3));
    // Another location's batch with the same key numbers.
    prueba::insertarFila(c(), "cobrador_recibo", {{"cia_codigo", "01"}, {"loc_codigo", "02"},
                                                  {"tdo_codigo", "RC"}, {"cre_codigo", b1},
                                                  {"cre_fecha", QDate(2026, 6, 10)},
                                                  {"cob_codigo", "CO"}, {"cre_estado", "P"}});
    // Same type and number as the first batch but in location 02. A query joining header and lines
    // by number alone would let the 999.00 into the review.
    prueba::insertarFila(c(), "cobrador_recibo_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "RC"},
                          {"cre_codigo", b1}, {"crd_item", 1}, {"clt_codigo", "C1"},
                          {"crd_monto", 999.0}, {"crd_estado", "P"}});
    Q_UNUSED(b2);
    struct Caso {
        const char* nombre;
        // Index of the state option: 0 gives the batches that are not rejected, 3 the rejected
        // ones.
        int estado;
        QString clt;
        QStringList lineas;  // batch, customer, amount
    };
    const Caso casos[] = {
        {"all but rejected", 0, {}, {"1 C1 100.00", "1 C3 40.00", "2 C1 60.00"}},
        {"rejected", 3, {}, {"3 C3 25.00"}},
        {"one customer", 0, "C3", {"1 C3 40.00"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        FiltroRevisionCobradores f;
        f.estado = k.estado;
        f.clt = k.clt;
        // Both limits are the batches' own date, so the range must include its ends or nothing
        // would be found.
        f.fechaDesde = QDate(2026, 6, 10);
        f.fechaHasta = QDate(2026, 6, 10);
        QStringList r;
        // The query is run without the screen first, so a wrong filter can be told apart from a
        // wrong layout.
        const report::Data d = report::Data::fromSelect(ConsultaRevisionCobradores(c(), f)->consulta());
        for (int i = 0; i < d.rowCount(); ++i)
            r << QString("%1 %2 %3")
                     .arg(d.value(i, "cre_codigo").toLongLong())
                     .arg(d.value(i, "clt_codigo").toString().trimmed())
                     .arg(d.value(i, "crd_monto").toDouble(), 0, 'f', 2);
        EXPECT_EQ(r, k.lineas);
    }

    auto& p = desdeMenu<TFproRevisarReciboCobradores>("Revisionderecibosporcobrador1");
    QStringList t;
    p.presentar = [&](report::Report& r) { t = textosReporte(r); };
    p.editcxc_Fechad->setDate(QDate(2026, 6, 10));
    p.editcxc_fechah->setDate(QDate(2026, 6, 10));
    p.editclt_codigo->setText("C1");
    p.btnImprimirClick();
    ASSERT_FALSE(t.isEmpty()) << (*mensajes)->last().toStdString();
    // The texts must equal whole printed entries. 160.00 is the sum of C1's lines in two batches,
    // 100.00 + 60.00, so C3's 40.00 in the first batch must stay out of the totals.
    for (const char* s : {"TOTAL RECIBO:", "TOTAL COBRADOR:", "TOTAL GENERAL:", "NOMBRE C1",
                          "Todas", "160.00", "100.00", "60.00"})
        EXPECT_TRUE(t.contains(s)) << s << " | " << t.join(" | ").toStdString();
    EXPECT_FALSE(t.contains("999.00"));
    EXPECT_FALSE(t.contains("NOMBRE C3"));
    // C2 has no batch, so the screen must stop with a message instead of printing an empty report.
    p.editclt_codigo->setText("C2");
    t.clear();
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

// What the review of collectors' receipts prints, pinned from the screen as it read its rows
// into a list: three batches, one rejected, every state and one customer.
TEST_P(Cobradores, ReviewPrintsAsPinned)
{
    // Amounts such as 100.1 and 60.06 make the printed number of decimals part of what is pinned.
    const qint64 b3 = grabar({linea("1", "C1", 1, "01", 100.1), linea("2", "C3", 3, "01", 40.4)});
    grabar({linea("3", "C1", 1, "02", 60.06)});
    const qint64 b1 = grabar({linea("4", "C3", 3, "01", 25.25)});
    ejecutar("update cobrador_recibo set cre_estado = 'R' where cre_codigo = " + QString::number(b1));
    Q_UNUSED(b3);
    auto& p = desdeMenu<TFproRevisarReciboCobradores>("Revisionderecibosporcobrador1");
    std::string huella;
    QString texto;
    // Keeps the fingerprint for the comparison and the text for the failure message, since a
    // fingerprint alone does not show what changed.
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p.editcxc_Fechad->setDate(QDate(2026, 6, 10));
    p.editcxc_fechah->setDate(QDate(2026, 6, 10));
    struct Caso {
        int estado;
        const char *clt, *esperada;
    };
    const Caso casos[] = {{0, "", "296cade3fd1ddecb"}, {3, "", "15a9bd629262d0ac"},
                          {0, "C3", "68484b6fd7719a5f"}};
    for (const Caso& k : casos) {
        p.setOpcion("rgEstado", k.estado);
        p.editclt_codigo->setText(k.clt);
        // Cleared so that a print that does not happen cannot pass with the value of the case
        // before.
        huella.clear();
        p.btnImprimirClick();
        EXPECT_EQ(huella, k.esperada) << k.estado << k.clt << ": " << texto.toStdString();
    }
}

// The tests use TEST_P, so without this they would not run; each one is repeated per engine and
// named by nombreMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Cobradores, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);
// The derived fixture is a suite of its own and needs its own instantiation; it takes over the
// helpers of Cobradores, not its tests.
INSTANTIATE_TEST_SUITE_P(Motores, PosteoCobradores, testing::ValuesIn(prueba::motores()),
                         prueba::nombreMotor);

}  // namespace
