/*
 * Exercises receipts that wait in a queue before a cashier collects them. A pre-receipt is saved
 * to the transaccion_cxc_cola tables as pending, and then leaves that state by being rejected on
 * the queue list, collected into transacciones_cxc or voided there. Invoice balances move only
 * when a receipt is posted. The fixture seeds one customer, three instalments and two users, and
 * its helpers build receipts, open screens through the menu and turn query rows into comparable
 * text. The cases mix direct calls to the saving functions with clicks on the screens, and check
 * the stored rows afterwards. Each case runs per database engine, and those with two workstations
 * are skipped on SQLite.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <thread>

#include "core/screens/abrirformulario.h"
#include "core/documents/documento.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "receivables/colacxc.h"
#include "receivables/grabarrecibo.h"
#include "receivables/posteocxc.h"
#include "receivables/recibosnulos.h"
#include "receivables/screens/uproimpresionreciboscola.h"
#include "receivables/screens/uproreciboscola.h"
#include "receivables/screens/uprotransacciones.h"
#include "receivables/screens/urecibosnulos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

// Customer C1 owes instalments 01 (due 01/05, 500.00) and 02 (due 01/07, 500.00) of invoice FT 1
// and instalment 01 of FT 2 (300.00) in location 01. Receipts RI count in the open cash desk 01.
// Late charges 2 % with 5 days of grace from the company's receivable parameters.
class ColaCxc : public prueba::BaseDatos {
protected:
    // The base set-up comes first because the lines below use its connection c(). Document types,
    // customer and parameters go in before the instalments and before the updates that refine
    // them, since an update on a row not yet inserted changes nothing.
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        // These globals outlive a test within the process, so a customer or document number left
        // by an earlier case has to be emptied here or a screen could start from it.
        gs_clt_codigo.clear();
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gi_cxc_codigo = 0;
        gr_monto_inicial = 0;
        registrarVentanas();
        prueba::tiposCxc(c());
        // These flags are what the later checks lean on: InstalmentChecks sets tdo_afecta_pagares
        // to 'N' for FT and expects the refusal that 'S' avoids.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_pagares = 'S',"
                 " tdo_ind_cuadre_caja = 'S' where tdo_codigo in ('FT', 'RI', 'OI')");
        // AF is a credit in favour that keeps its amount as balance. RB is a second code of the RI
        // kind, which lets two pre-receipts share a number and differ only in type.
        prueba::tipoDocumento(c(), {.tdo = "AF", .tipo = "FT", .debitoCredito = "C"});
        prueba::tipoDocumento(c(), {.tdo = "RB", .tipo = "RI", .debitoCredito = "C"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo in ('AF', 'RB')");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        ejecutar("update clientes set clt_estado = 'A'");
        prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                           {"caj_codigo", "01"}, {"caj_descripcion", "CAJA UNO"},
                                           {"caj_estado", "A"}, {"caj_turno", "1"}});
        prueba::siFalta(c(), "monedas", {{"mon_codigo", "DOP"}}, {{"mon_descripcion", "PESO"}});
        // Inserts the parameter row only when there is none, so the update that follows finds
        // exactly the row it needs, whether or not the base data brought one.
        ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
                 "(select 1 from parametros_cxc where cia_codigo = '01')");
        ejecutar("update parametros_cxc set tdo_ri = 'RI', par_cargos_auto = 'S', par_cargos = 2,"
                 " par_cargos_gracia = 5 where cia_codigo = '01'");
        // PEDRO and ANA differ in usr_modificar_imprimir. The cases also switch between them to
        // tell who registered a pre-receipt from who collected or voided it.
        prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "PEDRO"}, {"usr_nombre", "PEDRO"},
                                               {"usr_modificar_imprimir", "S"}});
        prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "ANA"}, {"usr_nombre", "ANA CAJERA"},
                                               {"usr_modificar_imprimir", "N"}});
        prueba::cuota(c(), {.item = 1, .pag = "01", .balance = 500, .vence = QDate(2026, 5, 1)});
        prueba::cuota(c(), {.item = 2, .pag = "02", .balance = 500, .vence = QDate(2026, 7, 1)});
        prueba::cuota(c(), {.cxc = 2, .item = 1, .pag = "01", .balance = 300, .vence = QDate(2026, 5, 1)});
        (*mensajes)->setFallback(true);
    }
    // Order matters: screens close first, their pending deletions run next, and only then do the
    // work area, the window and the database go. A screen destroyed later could reach for an area
    // or a connection that no longer exists.
    void TearDown() override
    {
        // The QPointer turns null when a screen has already been deleted during the test, so only
        // the surviving ones are closed.
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        // Widgets released with deleteLater are destroyed only when the event is delivered. No
        // event loop runs here, so the delivery is forced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The area belongs to the window reset on the next line. Clearing the registered pointer
        // first keeps it from dangling into the following test.
        EstablecerAreaMDI(nullptr);
        ventana.reset();
        BaseDatos::TearDown();
    }

    // A pre-receipt of the type with the lines given, ready to save.
    ReciboAGrabar preRecibo(const QString& tdo, const QList<LineaRecibo>& lineas, double neto = 0)
    {
        // The number is left unset: saving assigns it and writes it back into the receipt, which
        // is why tests read r.numero afterwards and why a second save of the same object updates
        // instead of inserting.
        ReciboAGrabar r;
        // The type is dereferenced at once, so it must be one that SetUp created: RI, OI, AF or
        // RB.
        r.tipo = *LeerTipoDocumentoCxc(c(), "01", tdo);
        r.fecha = QDate(2026, 6, 10);
        r.clt = "C1";
        r.cob = "CO";
        r.ven = "VE";
        r.caj = "01";
        r.mon = "DOP";
        r.tasa = 1;
        r.lineas = lineas;
        // A positive neto wins over the lines; otherwise the total comes from them, charges
        // included. Lines of 500 and of 100 with a charge of 6 give 606, while AF with a line of
        // 100 and neto 250 gives 250.
        r.aplicado = neto > 0 ? neto : TotalAplicado(lineas);
        r.neto = r.aplicado;
        return r;
    }
    // Builds a line against an FT invoice as if nothing had been paid yet: 300 pending for invoice
    // 2, 500 for an instalment of invoice 1. The charge travels apart and does not lower the
    // balance, so 100 applied with a charge of 10 leaves 400.
    static LineaRecibo linea(qint64 cxc, const QString& pag, double aplicado, double cargo = 0)
    {
        LineaRecibo l;
        l.tdo = "FT";
        l.cxc = cxc;
        l.pag = pag;
        l.vence = QDate(2026, 5, 1);
        l.pendiente = cxc == 2 ? 300 : 500;
        l.moraCobrada = cargo;
        l.aplicado = aplicado;
        l.balanceActual = l.pendiente - aplicado;
        return l;
    }
    // Turns each row into one string with its columns joined by a space, so a whole result
    // compares against a QStringList. An empty column still takes its place, which is why "LOTE-9
    // P" is expected with two spaces.
    QStringList filas(const QString& sql)
    {
        db::Query q(c());
        q.sql(sql).open();
        QStringList r;
        for (const db::Row& f : q.rows()) {
            QStringList campos;
            for (const QString& col : f.columnNames()) {
                // Amounts are recognised by column name and printed with two decimals, so the
                // expected text does not depend on how an engine renders a number. A selected
                // amount whose name has none of these words would come out as raw text.
                const bool importe = col.contains("monto") || col.contains("balance") ||
                                     col.contains("cargo");
                campos << (importe ? QString::number(f.dbl(col), 'f', 2) : f.str(col).trimmed());
            }
            r << campos.join(" ");
        }
        return r;
    }
    // The screen as the menu opens it, in a main window's work area.
    template <class T>
    T& abrirDesdeMenu(const char* opcion)
    {
        // The window is built on the first call and kept until TearDown, so a test may open
        // several screens in the same work area.
        if (!ventana) {
            ventana = std::make_unique<QMainWindow>();
            area = new QMdiArea;
            ventana->setCentralWidget(area);
            ventana->resize(1200, 800);
            ventana->show();
            EstablecerAreaMDI(area);
        }
        EXPECT_TRUE(EjecutarOpcionMenu(opcion));
        // Lets the events of the opening run, so that the new subwindow is the active one when it
        // is looked up below.
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        auto* w = sub ? qobject_cast<T*>(VentanaDeSubventana(sub)) : nullptr;
        // A reference has to be returned, so there is no null result to hand back. The exception
        // ends the test when nothing opened or when the active screen is of another type.
        if (!w) throw std::runtime_error("the screen did not open");
        pantallas << w;
        return *w;
    }
    // setText does not make the field lose the focus, so the exit handler is called by hand. The
    // result is that of ui::guarded, and the tests assert it to be sure the handler accepted the
    // text.
    static bool escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        return ui::guarded(salida);
    }
    std::unique_ptr<QMainWindow> ventana;
    // Owned by the window through setCentralWidget, so it is never deleted here and is valid only
    // while ventana lives.
    QMdiArea* area = nullptr;
    // Filled by abrirDesdeMenu for TearDown to close; the pointers do not own the screens.
    QList<QPointer<QWidget>> pantallas;
};
// Voids of queued and new receipts.
class AnulacionColaCxc : public ColaCxc {};

// ---- Saving a pre-receipt ----

TEST_P(ColaCxc, CreditInFavourAndOtherIncomeStoreNoLines)
{
    // The line of 100 is passed on purpose. The stored amounts must follow the 250 and no detail
    // row may appear.
    ReciboAGrabar af = preRecibo("AF", {linea(1, "01", 100)}, 250);
    EXPECT_EQ(VerificarPreRecibo(af)->mensaje, "Debe Expecificar una fecha de vencimiento.");
    af.fechaVence = QDate(2026, 7, 10);
    ASSERT_FALSE(VerificarPreRecibo(af).has_value());
    ASSERT_TRUE(GrabarPreRecibo(c(), af));
    ReciboAGrabar oi = preRecibo("OI", {linea(1, "01", 100)}, 80);
    ASSERT_TRUE(GrabarPreRecibo(c(), oi));
    // AF leaves its whole amount open, 0.00 paid and 250.00 balance, because it is credit the
    // customer can still use. OI counts as paid at once, 80.00 paid and 0.00 balance.
    EXPECT_EQ(filas("select tdo_codigo, cxc_item, cxc_monto_original, cxc_monto_pagado,"
                    " cxc_balance, cxc_estado, cxc_ind_impresa, usr_codigo_add"
                    " from transaccion_cxc_cola order by tdo_codigo"),
              QStringList({"AF 1 250.00 0.00 250.00 P N ANA", "OI 1 80.00 80.00 0.00 P N ANA"}));
    EXPECT_EQ(contar("transaccion_cxc_cola", "cxc_fecha_vence is not null"), 1);
    EXPECT_EQ(contar("transaccion_cxc_cola_detalle"), 0);
    // Neither the receipts table nor the cash desk is touched while the document is only queued.
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo in ('AF', 'OI')"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
}

TEST_P(ColaCxc, LinesCarryEachInvoicesBalanceAndRenumberOnResave)
{
    ReciboAGrabar r = preRecibo("RI", {linea(1, "01", 500), linea(1, "02", 100, 10), linea(2, "01", 300)});
    ASSERT_TRUE(GrabarPreRecibo(c(), r));
    // dcc_balance_factura is the running balance of the whole invoice, not of the instalment. FT 1
    // owes 1000, so the rows show 1000 - 500 = 500 and then 500 - 100 = 400; FT 2 shows 300 - 300
    // = 0. The charge of 10 does not reduce it.
    EXPECT_EQ(filas("select dcc_item, cxc_codigo_referencia, pag_codigo_referencia, dcc_monto,"
                    " dcc_cargo, dcc_balance_factura, dcc_estado"
                    " from transaccion_cxc_cola_detalle order by dcc_item"),
              QStringList({"1 1 01 500.00 0.00 500.00 P", "2 1 02 100.00 10.00 400.00 P",
                           "3 2 01 300.00 0.00 0.00 P"}));
    // The middle row removed: the rows renumber and the surplus line goes.
    r.lineas.removeAt(1);
    // The receipt already has its number, so this save rewrites the same document. The row of FT 2
    // moves from item 3 to item 2, and the old item 3 must be deleted or the invoice would be paid
    // twice on collection.
    ASSERT_TRUE(GrabarPreRecibo(c(), r));
    EXPECT_EQ(filas("select dcc_item, cxc_codigo_referencia, pag_codigo_referencia"
                    " from transaccion_cxc_cola_detalle order by dcc_item"),
              QStringList({"1 1 01", "2 2 01"}));
    // A single header row with the modifying user filled in shows that the second save updated it
    // and did not add another.
    EXPECT_EQ(filas("select usr_codigo_mod from transaccion_cxc_cola"), QStringList({"ANA"}));
    // Balances move only when a receipt is posted.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 500);
}

TEST_P(ColaCxc, PaymentLinesByPositionWithBatchNumbersAsText)
{
    // Turns on the payment breakdown for RI before saving a receipt that carries payment forms.
    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S' where tdo_codigo = 'RI'");
    ReciboAGrabar r = preRecibo("RI", {linea(1, "01", 500)});
    FormaPagoRecibo tarjeta{.fpa = "TC", .monto = 300, .mon = "DOP", .tasa = 1,
                            .numero = "4111111111111234", .aprobacion = "A77"};
    FormaPagoRecibo cheque{.fpa = "CK", .monto = 200, .mon = "DOP", .tasa = 1, .numero = "LOTE-9"};
    r.formasPago = {tarjeta, cheque};
    ASSERT_TRUE(GrabarPreRecibo(c(), r));
    // Of the card number only the last four digits, 1234, are stored, while the cheque's LOTE-9 is
    // kept whole. The column therefore has to hold text, as a numeric conversion would lose the
    // batch reference.
    EXPECT_EQ(filas("select fpa_item, fpa_codigo, fpa_monto, chk_numero, fpa_numero_aprobacion,"
                    " fpa_estado from transaccion_cxc_cola_formas_pago order by fpa_item"),
              QStringList({"1 TC 300.00 1234 A77 P", "2 CK 200.00 LOTE-9  P"}));
    // Rows are matched by position, not by payment form: the cheque moves from item 2 to item 1,
    // takes over the card's row, and item 2 disappears.
    r.formasPago = {cheque};
    r.formasPago[0].monto = 500;
    ASSERT_TRUE(GrabarPreRecibo(c(), r));
    EXPECT_EQ(filas("select fpa_item, fpa_codigo, fpa_monto from transaccion_cxc_cola_formas_pago"),
              QStringList({"1 CK 500.00"}));
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
}

TEST_P(ColaCxc, NumberingSkipsNumbersTheQueueHolds)
{
    // Only looks the next number up. The row inserted below then occupies it, so saving has to
    // step over it to siguiente + 1 and leave the counter at siguiente + 2.
    const qint64 siguiente = ConsultarSiguienteNumero(c(), "RI");
    prueba::insertarFila(c(), "transaccion_cxc_cola",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                          {"cxc_codigo", siguiente}, {"cxc_item", 1}, {"cxc_estado", "P"}});
    ReciboAGrabar r = preRecibo("RI", {linea(1, "01", 100)});
    ASSERT_TRUE(GrabarPreRecibo(c(), r));
    EXPECT_EQ(r.numero, siguiente + 1);
    EXPECT_EQ(ConsultarSiguienteNumero(c(), "RI"), siguiente + 2);
}

TEST_P(ColaCxc, ClosedPreReceiptIsNotSavedAgain)
{
    ReciboAGrabar r = preRecibo("RI", {linea(1, "01", 100)});
    ASSERT_TRUE(GrabarPreRecibo(c(), r));
    // Changes the state in the table while r still describes a pending document, as happens when
    // someone else rejects it meanwhile. The save must rely on the stored state and not on its own
    // copy.
    ejecutar("update transaccion_cxc_cola set cxc_estado = 'R'");
    EXPECT_FALSE(GrabarPreRecibo(c(), r));
    EXPECT_EQ((*mensajes)->last(), kPreReciboNoGrabado + kPreReciboCerrado);
}

// ---- Instalments, charges and totals ----

TEST_P(ColaCxc, InstalmentChecks)
{
    // Item 2 becomes the CIN instalment while instalment 01 still owes 500, which is what the
    // exemption case in the table needs.
    ejecutar("update transacciones_cxc set pag_codigo = 'CIN' where cxc_codigo = 1 and cxc_item = 2");
    // An empty esperado means the instalment is accepted. The otras field holds what the other
    // rows of the same pre-receipt already take.
    const struct {
        const char* caso;
        qint64 cxc;
        QString pag;
        QList<AplicadoCuota> otras;
        QString esperado;
    } casos[] = {
        {"no number", 0, "01", {}, "Debe especificar un numero."},
        {"same instalment twice", 1, "01", {{"FT", 1, "01", 100}}, "Esta cuota ya existe en este documento!!!"},
        {"unknown instalment", 1, "00", {}, "Cuota o pagaré no definida para este documento. Por favor verifique."},
        {"earlier instalment exempt for CIN", 1, "CIN", {}, ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // prueba::rechazo gives the text of the refusal, or an empty string when the call goes
        // through, so acceptance and refusal share one comparison.
        EXPECT_EQ(prueba::rechazo([&] {
                      VerificarCuotaPreRecibo(c(), "01", "01", "C1", "FT", k.cxc, k.pag, k.otras);
                  }),
                  k.esperado);
    }
    // An earlier instalment still owing refuses a later one unless the rows take it.
    ejecutar("update transacciones_cxc set pag_codigo = '02' where cxc_codigo = 1 and cxc_item = 2");
    EXPECT_EQ(prueba::rechazo([&] { VerificarCuotaPreRecibo(c(), "01", "01", "C1", "FT", 1, "02", {}); }),
              "Antes debe afectar el pagare anterior.");
    // The 500 in the other row covers all that instalment 01 owes, so 02 is allowed although
    // nothing has been paid in the database yet.
    EXPECT_EQ(prueba::rechazo([&] {
                  VerificarCuotaPreRecibo(c(), "01", "01", "C1", "FT", 1, "02", {{"FT", 1, "01", 500}});
              }),
              "");
    // Instalment 01 has no earlier one to block it, so the refusal can only come from the type's
    // flag.
    ejecutar("update tipos_documentos set tdo_afecta_pagares = 'N' where tdo_codigo = 'FT'");
    EXPECT_EQ(prueba::rechazo([&] { VerificarCuotaPreRecibo(c(), "01", "01", "C1", "FT", 1, "01", {}); }),
              "Este tipo de documento no afecta pagaré. Por favor verifique.");
}

TEST_P(ColaCxc, CellAndListChargesDiffer)
{
    // 1,000.00 due 32 days before the pre-receipt date, 2 % and 5 days of grace.
    ejecutar("update transacciones_cxc set cxc_balance = 1000, cxc_fecha_vence = :v"
             " where cxc_codigo = 1 and cxc_item = 1",
             {{"v", QDate(2026, 5, 9)}});
    const ParametrosPreRecibo p = LeerParametrosPreRecibo(c(), "01", "01");
    const QDate fecha(2026, 6, 10);
    // The cell charges two periods for these 32 days: 1000 x 2 % x 2 = 40.00. The list further
    // down gives one period, 20.00, for the same instalment, so the two calculations cannot be
    // merged without changing amounts.
    EXPECT_DOUBLE_EQ(CargoCuotaPreRecibo(p, 1000, QDate(2026, 5, 9), fecha), 40.00);
    const QList<FilaBalance> lista =
        BalancePreRecibo(c(), p, "01", "01", "C1", fecha, QDate(), false);
    // All three instalments are listed, including the one that falls due in July, after the
    // pre-receipt date.
    ASSERT_EQ(lista.size(), 3);
    EXPECT_DOUBLE_EQ(lista[0].mora, 20.00);
    // A related-party customer gets no charge in the list; what the rows take is left out.
    const QList<FilaBalance> relacionado = BalancePreRecibo(c(), p, "01", "01", "C1", fecha, QDate(),
                                                            true, {{"FT", 1, "01", 1000}});
    // The related-party call passes FT 1 instalment 01 as fully taken, 1000 of 1000, so two of the
    // three rows remain.
    ASSERT_EQ(relacionado.size(), 2);
    for (const FilaBalance& f : relacionado) EXPECT_DOUBLE_EQ(f.mora, 0);
}

TEST_P(ColaCxc, ScreenPendingToApplyIsZeroAfterApplyingAtAnyRate)
{
    auto& p = abrirDesdeMenu<TFProreciboscola>("RegistrodeRecibosenCola1");
    // The same receipt is entered at three exchange rates. A conversion applied to only one side
    // of the subtraction would cancel at 1.00 and show at 0.50 or 2.00.
    for (const QString tasa : {"1.00", "0.50", "2.00"}) {
        SCOPED_TRACE(tasa.toStdString());
        // Each pass starts from a cleared screen, otherwise the row and totals of the previous
        // rate would count again.
        ui::guarded([&] { p.btnLimpiarClick(); });
        ASSERT_TRUE(escribir(p.edittdo_codigo, "RI", [&] { p.edittdo_codigoExit(); }));
        p.editcxc_fecha->setDate(QDate(2026, 6, 10));
        ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
        p.editmon_tasa->setText(tasa);
        ASSERT_TRUE(escribir(p.editNetoAplicar, "300", [&] { p.editNetoAplicarExit(); }));
        EXPECT_EQ(p.editpendienteaplicar->text(), "300.00");
        // Grid calls take the column first and then the row. Type, number and instalment come
        // before the amount, because the charge in column 5 is worked out for that instalment.
        ASSERT_TRUE(p.sgDetalle->enterText(0, 0, "FT"));
        ASSERT_TRUE(p.sgDetalle->enterText(1, 0, "2"));
        ASSERT_TRUE(p.sgDetalle->enterText(2, 0, "01"));
        ASSERT_TRUE(p.sgDetalle->enterText(7, 0, "300"));
        // 300.00 applied and the charge of 40 days at 2 % (two periods) on 300.00.
        EXPECT_EQ(p.sgDetalle->cells(5, 0), "12.00");
        // The applied total includes the charge, 300.00 + 12.00, yet the pending amount must end
        // at 0.00 and not at -12.00.
        EXPECT_EQ(p.editaplicado->text(), "312.00");
        EXPECT_EQ(p.editpendienteaplicar->text(), "0.00");
    }
}

TEST_P(ColaCxc, ScreenSavesAPreReceiptPickedFromTheList)
{
    auto& p = abrirDesdeMenu<TFProreciboscola>("RegistrodeRecibosenCola1");
    ASSERT_TRUE(escribir(p.edittdo_codigo, "RI", [&] { p.edittdo_codigoExit(); }));
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    ASSERT_TRUE(escribir(p.editclt_codigo, "C1", [&] { p.editclt_codigoExit(); }));
    // The collector was not typed: leaving the customer field filled it in from the customer.
    EXPECT_EQ(p.editcob_codigo->text(), "CO");
    ASSERT_TRUE(escribir(p.editcaj_codigo, "01", [&] { p.editcaj_codigoExit(); }));
    ASSERT_TRUE(escribir(p.editmon_codigo, "DOP", [&] { p.editmon_codigoExit(); }));
    ASSERT_TRUE(ui::guarded([&] { p.btnBalanceClick(); }));
    // isHidden looks only at the widget's own flag, so the check holds whether or not its parents
    // are on the screen.
    ASSERT_FALSE(p.sgBalance->isHidden());
    // Double-clicking the first balance row moves instalment 01 of the list into the receipt,
    // which the detail count at the end confirms.
    ASSERT_TRUE(ui::guarded([&] { p.sgBalanceDblClick(0); }));
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(contar("transaccion_cxc_cola", "cxc_estado = 'P' and clt_codigo = 'C1'"), 1);
    EXPECT_EQ(contar("transaccion_cxc_cola_detalle", "pag_codigo_referencia = '01'"), 1);
}

// ---- The queue list and the collection ----

TEST_P(ColaCxc, QueueListShowsThisLocationsPendingOnes)
{
    // Writes queue rows straight into the table, because saving a pre-receipt could not produce
    // other locations, chosen numbers or closed states.
    auto fila = [&](const QString& loc, const QString& tdo, qint64 n, const QString& estado, QDate f) {
        prueba::insertarFila(c(), "transaccion_cxc_cola",
                             {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                              {"cxc_codigo", n}, {"cxc_item", 1}, {"clt_codigo", "C1"},
                              {"cxc_fecha", f}, {"cxc_monto_original", 10.0}, {"cxc_estado", estado}});
    };
    fila("01", "RI", 7, "P", QDate(2026, 6, 9));
    fila("01", "RB", 7, "P", QDate(2026, 6, 1));
    fila("02", "RI", 8, "P", QDate(2026, 6, 1));
    fila("01", "RI", 9, "A", QDate(2026, 6, 1));
    fila("01", "RI", 10, "R", QDate(2026, 6, 1));
    auto& l = abrirDesdeMenu<TFProimpresionreciboscola>("ImpresindeRecibosenCola1");
    // Only the two rows numbered 7 qualify. The others drop out for location 02, state A and state
    // R.
    ASSERT_EQ(l.filas().size(), 2);
    // RB, dated 1 June, comes before RI, dated 9 June, although it was inserted after it.
    EXPECT_EQ(l.DBAdvGrid1->cells(2, 0), "RB");
    EXPECT_EQ(l.DBAdvGrid1->cells(2, 1), "RI");
    // Rejecting one type leaves the other type's pre-receipt with the same number pending.
    l.DBAdvGrid1->setCurrent(1, 1);
    // The current row is the second one, RI 7. The update has to match the type as well as the
    // number, or RB 7 would be rejected along with it.
    ASSERT_TRUE(ui::guarded([&] { l.btnRechazarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Documento rechazado satisfactoriamente.");
    EXPECT_EQ(filas("select tdo_codigo, cxc_estado from transaccion_cxc_cola where cxc_codigo = 7"
                    " order by tdo_codigo"),
              QStringList({"RB P", "RI R"}));
    // The list is already shorter without pressing the refresh button, so rejecting reloads it.
    EXPECT_EQ(l.filas().size(), 1);
    // A rejected one is not rejected again.
    EXPECT_FALSE(RechazarPreRecibo(c(), "01", "01", "RI", 7).isEmpty());
    // An empty list does nothing.
    ejecutar("update transaccion_cxc_cola set cxc_estado = 'A'");
    ui::guarded([&] { l.btnrefrescarClick(); });
    (*mensajes)->clear();
    // With no row to act on, both buttons must return without a message, hence the log emptied
    // beforehand and checked after.
    ASSERT_TRUE(ui::guarded([&] { l.Button1Click(); }));
    ASSERT_TRUE(ui::guarded([&] { l.btnRechazarClick(); }));
    EXPECT_TRUE((*mensajes)->log().empty());
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 0);
}

TEST_P(ColaCxc, CollectingCopiesTheLinesAndClosesTheQueueRow)
{
    // PEDRO registers and ANA collects. The receipt is expected under PEDRO, so the user comes
    // from the queue row and not from the session.
    gs_usr_codigo = "PEDRO";
    ReciboAGrabar r = preRecibo("RI", {linea(1, "01", 500), linea(2, "01", 100, 6)});
    r.concepto = "ABONO";
    ASSERT_TRUE(GrabarPreRecibo(c(), r));
    gs_usr_codigo = "ANA";
    auto& l = abrirDesdeMenu<TFProimpresionreciboscola>("ImpresindeRecibosenCola1");
    ASSERT_EQ(l.filas().size(), 1);
    ASSERT_TRUE(ui::guarded([&] { l.Button1Click(); }));
    // Lets the events of the receipt form run before its outcome is read.
    QApplication::processEvents();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(filas("select cxc_estado from transaccion_cxc_cola"), QStringList({"A"}));
    // 606.00 is the sum of 500.00, 100.00 and the charge of 6.00. The receipt is still in state P,
    // pending to be posted.
    EXPECT_EQ(filas("select clt_codigo, cxc_concepto, cxc_monto_original, cxc_estado, usr_codigo_add"
                    " from transacciones_cxc where tdo_codigo = 'RI'"),
              QStringList({"C1 ABONO 606.00 P PEDRO"}));
    EXPECT_EQ(filas("select dcc_item, cxc_codigo_referencia, dcc_monto, dcc_cargo"
                    " from transacciones_cxc_detalle where tdo_codigo = 'RI' order by dcc_item"),
              QStringList({"1 1 500.00 0.00", "2 2 100.00 6.00"}));
    ui::guarded([&] { l.btnrefrescarClick(); });
    EXPECT_TRUE(l.filas().isEmpty());

    // The receipt form still holds that receipt: another pre-receipt handed over is not taken.
    ReciboAGrabar segundo = preRecibo("RI", {linea(2, "01", 50)});
    ASSERT_TRUE(GrabarPreRecibo(c(), segundo));
    ui::guarded([&] { l.btnrefrescarClick(); });
    ASSERT_TRUE(ui::guarded([&] { l.Button1Click(); }));
    QApplication::processEvents();
    EXPECT_EQ((*mensajes)->last(), "Hay un recibo en pantalla. Grábelo o limpie la pantalla antes "
                                   "de cobrar otro recibo de la cola.");
    // The refused pre-receipt stays pending in the queue, so it can be collected once the form is
    // cleared.
    EXPECT_EQ(contar("transaccion_cxc_cola", "cxc_estado = 'P'"), 1);

    // Collected again (another cash desk that listed it before): refused, one receipt only.
    ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar otra = preRecibo("RI", {linea(1, "01", 500)});
    // These two fields tie the receipt to its queue row. Saving then has to close that row too,
    // and as it is already closed the whole receipt is refused.
    otra.tdoCola = "RI";
    otra.cxcCola = r.numero;
    EXPECT_FALSE(GrabarRecibo(c(), p, otra));
    EXPECT_EQ((*mensajes)->last(), kReciboCancelado + kPreReciboCerrado);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 1);
}

TEST_P(ColaCxc, TwoCashDesksCollectingAtOnceGiveOneReceipt)
{
    if (GetParam() != db::Engine::Postgres) GTEST_SKIP() << "one workstation on SQLite";
    ReciboAGrabar pre = preRecibo("RI", {linea(1, "01", 500)});
    ASSERT_TRUE(GrabarPreRecibo(c(), pre));
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    const db::ConnectionParams params = c().params();
    // Atomic because both threads use it while running. The flag primero can be a plain bool,
    // since it is read only after join.
    std::atomic<bool> tomado{false};
    bool primero = false;
    std::thread otra([&] {
        db::Connection x("otra_caja");
        x.open(params);
        db::Transaction t(x);
        // Closes the row but holds the transaction open for 300 ms, so the main thread tries to
        // collect while the change is not yet committed.
        CerrarPreRecibo(x, "01", "01", "RI", pre.numero, "A");
        tomado = true;
        QThread::msleep(300);
        t.commit();
        primero = true;
    });
    while (!tomado) QThread::msleep(5);
    // From here the other desk has the row. GrabarRecibo must wait for that commit and then see
    // the closed state; reading the old pending state would let it store a receipt.
    ReciboAGrabar r = preRecibo("RI", {linea(1, "01", 500)});
    r.tdoCola = "RI";
    r.cxcCola = pre.numero;
    const bool grabado = GrabarRecibo(c(), p, r);
    otra.join();
    EXPECT_TRUE(primero);
    EXPECT_FALSE(grabado);
    // The other thread closes the row without writing a receipt, so any receipt found here would
    // be the one that had to be refused.
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI'"), 0);
}

// ---- Void receipts ----

TEST_P(AnulacionColaCxc, VoidOfANewNumber)
{
    const QDate fecha(2026, 6, 10);
    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S', tdo_ind_cuadre_caja = 'S'"
             " where tdo_codigo = 'RB'");
    // With 500 the header shows it as paid, but the void line and the cash line stay at 0.00, so
    // the cash desk is not altered. RB has a breakdown and gets no cash line; AF gets neither
    // detail nor cash and keeps its 70 as balance.
    const struct {
        const char* caso;
        QString tdo;
        double monto;
        QString cabecera;  // original, paid, balance, state
        QStringList lineas;
        QStringList caja;
    } casos[] = {
        {"amount 0", "RI", 0, "0.00 0.00 0.00 R", {"1 NULO 0 0.00 R"}, {"EFE 0.00 R"}},
        {"receipt of 500", "RI", 500, "500.00 500.00 0.00 R", {"1 NULO 0 0.00 R"}, {"EFE 0.00 R"}},
        {"type with a breakdown", "RB", 50, "50.00 50.00 0.00 R", {"1 NULO 0 0.00 R"}, {}},
        {"credit in favour", "AF", 70, "70.00 0.00 70.00 R", {}, {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // The net of 1 is replaced by the case's amount on the next line. Since aplicado stays at
        // 1, the header amounts prove that they come from neto.
        ReciboAGrabar r = preRecibo(k.tdo, {}, 1);
        r.neto = k.monto;
        r.concepto = "TALONARIO DAÑADO";
        r.fechaVence = k.tdo == "AF" ? fecha : QDate();
        LineaRecibo nula;
        nula.tdo = kLineaNula;
        r.lineas = {nula};
        ASSERT_FALSE(VerificarReciboNulo(r).has_value());
        ASSERT_TRUE(GrabarReciboNulo(c(), r, false));
        // Built after saving, because the number is assigned there.
        const QString clave = QString(" where tdo_codigo = '%1' and cxc_codigo = %2").arg(k.tdo).arg(r.numero);
        EXPECT_EQ(filas("select cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado"
                        " from transacciones_cxc" + clave),
                  QStringList({k.cabecera}));
        EXPECT_EQ(filas("select dcc_item, tdo_codigo_referencia, cxc_codigo_referencia, dcc_monto,"
                        " dcc_estado from transacciones_cxc_detalle" + clave),
                  k.lineas);
        // The cash table calls the document number trs_numero, so the same filter is reused with
        // the column renamed.
        EXPECT_EQ(filas("select fpa_codigo, trs_monto, ccd_estado from cuadre_caja_detalle" +
                        QString(clave).replace("cxc_codigo", "trs_numero")),
                  k.caja);
        EXPECT_EQ(contar("transacciones_cxc_formas_pago"), 0);
    }
    // Due date and concept are asked for.
    ReciboAGrabar sin = preRecibo("AF", {}, 5);
    // The due date is checked before the concept: both are absent here and only the first is
    // reported.
    EXPECT_EQ(VerificarReciboNulo(sin)->mensaje, "Debe Expecificar una fecha de vencimiento.");
    sin.fechaVence = fecha;
    EXPECT_EQ(VerificarReciboNulo(sin)->mensaje, "Debe especificar un concepto de anulacion.");
}

TEST_P(AnulacionColaCxc, VoidNumberingSkipsStoredReceipts)
{
    const qint64 siguiente = ConsultarSiguienteNumero(c(), "RI");
    // Occupies two consecutive numbers among the stored receipts, not in the queue. The void must
    // move past both to siguiente + 2, so looking one number ahead is not enough.
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = siguiente});
    prueba::documentoCxc(c(), {.tdo = "RI", .cxc = siguiente + 1});
    ReciboAGrabar r = preRecibo("RI", {}, 1);
    r.neto = 0;
    r.concepto = "NULO";
    ASSERT_TRUE(GrabarReciboNulo(c(), r, false));
    EXPECT_EQ(r.numero, siguiente + 2);
    EXPECT_EQ(ConsultarSiguienteNumero(c(), "RI"), siguiente + 3);
}

TEST_P(AnulacionColaCxc, VoidOfAPendingReceiptVoidsAllOfIt)
{
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar recibo = preRecibo("RI", {linea(1, "01", 200), linea(2, "01", 100)});
    ASSERT_TRUE(GrabarRecibo(c(), p, recibo));
    // A second cash line, as a breakdown in two payment forms leaves it.
    prueba::insertarFila(c(), "cuadre_caja_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                          {"trs_numero", recibo.numero}, {"ccd_item", 2}, {"fpa_codigo", "CK"},
                          {"trs_monto", 50.0}, {"ccd_estado", "A"}});
    // The copy keeps the number given by GrabarRecibo, so this voids the stored receipt and does
    // not create a new one.
    ReciboAGrabar v = recibo;
    v.concepto = "ERROR DE DIGITACION";
    ASSERT_TRUE(GrabarReciboNulo(c(), v, false));
    EXPECT_EQ(filas("select cxc_estado from transacciones_cxc where tdo_codigo = 'RI'"), QStringList({"R"}));
    EXPECT_EQ(filas("select dcc_estado from transacciones_cxc_detalle where tdo_codigo = 'RI'"),
              QStringList({"R", "R"}));
    // Every cash line of the receipt turns to R and keeps its amount, 300.00 (200 + 100) and
    // 50.00. Voiding only item 1 would leave 50.00 counting in the cash desk.
    EXPECT_EQ(filas("select ccd_item, trs_monto, ccd_estado from cuadre_caja_detalle"
                    " where tdo_codigo = 'RI' order by ccd_item"),
              QStringList({"1 300.00 R", "2 50.00 R"}));
    // Once void, never again; a printed one needs the right.
    EXPECT_FALSE(GrabarReciboNulo(c(), v, true));
    // The call passed true, the right to change printed receipts, and was refused all the same:
    // the state counts more than the right.
    EXPECT_EQ((*mensajes)->last(), kReciboCancelado + "STOP!!! Esta transacción ha cambiado de Status: R");
    ReciboAGrabar otro = preRecibo("RI", {linea(1, "01", 10)});
    ASSERT_TRUE(GrabarRecibo(c(), p, otro));
    ejecutar("update transacciones_cxc set cxc_ind_impresa = 'S' where cxc_codigo = :n", {{"n", otro.numero}});
    otro.concepto = "X";
    EXPECT_FALSE(GrabarReciboNulo(c(), otro, false));
    EXPECT_EQ((*mensajes)->last(), kReciboCancelado + "Usted no tiene acceso a modificar esta transaccion");
    // Only the second receipt is left pending, untouched by the refused void.
    EXPECT_EQ(contar("transacciones_cxc", "cxc_estado = 'P' and tdo_codigo = 'RI'"), 1);
}

TEST_P(AnulacionColaCxc, VoidWhilePostedElsewhereIsRefused)
{
    if (GetParam() != db::Engine::Postgres) GTEST_SKIP() << "one workstation on SQLite";
    const ParametrosRecibo p = LeerParametrosRecibo(c(), "01", "01", "ANA");
    ReciboAGrabar r = preRecibo("RI", {linea(1, "01", 300)});
    ASSERT_TRUE(GrabarRecibo(c(), p, r));
    const db::ConnectionParams params = c().params();
    std::atomic<bool> posteado{false};
    QString error;
    std::thread otra([&] {
        db::Connection x("otra_estacion");
        x.open(params);
        // Catches a failure of the posting as text, since an exception leaving a thread function
        // would end the whole program.
        error = prueba::rechazo([&] {
            db::Transaction t(x);
            // Posts the receipt and then keeps the transaction open, so the void below starts
            // while the new state is still uncommitted.
            ActualizarTransaccionCxc(x, "RI", r.numero);
            posteado = true;
            QThread::msleep(300);
            t.commit();
        });
        // Set again in case posting failed before reaching the first assignment; otherwise the
        // main thread would wait forever.
        posteado = true;
    });
    while (!posteado) QThread::msleep(5);
    ReciboAGrabar v = r;
    v.concepto = "NULO";
    const bool grabado = GrabarReciboNulo(c(), v, true);
    // Joined before the assertions, because ASSERT_TRUE returns from the test and destroying a
    // running thread terminates the program. After it, error can be read without a lock.
    otra.join();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(grabado);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_estado = 'A'"), 1);
    // 500 - 300 = 200: the posting took effect once and the refused void did not give the amount
    // back.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1, 1), 200);
}

TEST_P(AnulacionColaCxc, ScreenVoidsAQueuedPreReceiptOnce)
{
    gs_usr_codigo = "PEDRO";
    // The lines add up to 180.00, the total expected on the screen and in the stored void.
    ReciboAGrabar pre = preRecibo("RI", {linea(1, "01", 100), linea(1, "02", 50), linea(2, "01", 30)});
    pre.concepto = "PAGO";
    ASSERT_TRUE(GrabarPreRecibo(c(), pre));
    gs_usr_codigo = "ANA";
    auto& v = abrirDesdeMenu<TFrecibosnulos>("RecibosNulos1");
    EXPECT_EQ(v.edittdo_codigo->text(), "RI");
    // "No" to the first question: nothing saved, and nothing loads it again on activation.
    (*mensajes)->answer(false);
    v.anularPreRecibo("RI", pre.numero);
    EXPECT_EQ(contar("transacciones_cxc", "cxc_estado = 'R'"), 0);
    // Column 0 of the third row: all three lines were loaded even though the void was declined.
    EXPECT_EQ(v.sgDetalle->cells(0, 2), "FT");
    EXPECT_EQ(v.editNetoAplicar->text(), "180.00");
    (*mensajes)->clear();
    // Activating the form again must not repeat the load or the question, as the empty message log
    // shows.
    v.FormActivate();
    EXPECT_TRUE((*mensajes)->log().empty());
    // "Grabar" with every answer "Yes": three void lines and the queue row closed.
    ASSERT_TRUE(ui::guarded([&] { v.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    // The void is recorded under PEDRO, who registered the pre-receipt, although ANA is the one
    // voiding it.
    EXPECT_EQ(filas("select cxc_estado, usr_codigo_add, cxc_monto_original from transacciones_cxc"
                    " where cxc_estado = 'R'"),
              QStringList({"R PEDRO 180.00"}));
    EXPECT_EQ(filas("select dcc_item, dcc_estado from transacciones_cxc_detalle order by dcc_item"),
              QStringList({"1 R", "2 R", "3 R"}));
    // The queue row ends in A, the same state as after a normal collection. R is kept in the queue
    // for pre-receipts rejected from the list.
    EXPECT_EQ(filas("select cxc_estado from transaccion_cxc_cola"), QStringList({"A"}));
    // A queue row already collected is not voided again.
    ui::guarded([&] { v.btnLimpiarClick(); });
    ASSERT_TRUE(escribir(v.edittdo_codigo, "RI", [&] { v.edittdo_codigoExit(); }));
    // The cleared screen is handed the same number again. The closed queue row stops the save, and
    // the count below stays at one void.
    v.anularPreRecibo("RI", pre.numero);
    EXPECT_EQ((*mensajes)->last(), kReciboCancelado + kPreReciboCerrado);
    EXPECT_EQ(contar("transacciones_cxc", "cxc_estado = 'R'"), 1);
}

TEST_P(AnulacionColaCxc, ScreenCallsUpAVoidReadOnly)
{
    auto& v = abrirDesdeMenu<TFrecibosnulos>("RecibosNulos1");
    ASSERT_TRUE(escribir(v.editclt_codigo, "C1", [&] { v.editclt_codigoExit(); }));
    ASSERT_TRUE(escribir(v.editcaj_codigo, "01", [&] { v.editcaj_codigoExit(); }));
    ASSERT_TRUE(escribir(v.editmon_codigo, "DOP", [&] { v.editmon_codigoExit(); }));
    v.editcxc_concepto->setText("ANULADO");
    // Zero is a valid amount for a void. Leaving the field is what places the NULO line in the
    // grid.
    ASSERT_TRUE(escribir(v.editNetoAplicar, "0", [&] { v.editNetoAplicarExit(); }));
    EXPECT_EQ(v.sgDetalle->cells(0, 0), "NULO");
    ASSERT_TRUE(ui::guarded([&] { v.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    // Read before the screen is cleared, as this is the number needed to call the document up
    // again.
    const QString numero = v.editcxc_codigo->text();
    ui::guarded([&] { v.btnLimpiarClick(); });
    ASSERT_TRUE(escribir(v.edittdo_codigo, "RI", [&] { v.edittdo_codigoExit(); }));
    ASSERT_TRUE(escribir(v.editcxc_codigo, numero, [&] { v.editcxc_codigoExit(); }));
    EXPECT_TRUE((*mensajes)->contains("Transacción Rechazada."));
    // A void that has been called up cannot be saved again. The button comes back only when the
    // screen is cleared.
    EXPECT_FALSE(v.btnGrabar->isEnabled());
    EXPECT_EQ(v.sgDetalle->cells(0, 0), "NULO");
    ui::guarded([&] { v.btnLimpiarClick(); });
    EXPECT_TRUE(v.btnGrabar->isEnabled());
}

// ---- Printing a void ----

TEST_P(AnulacionColaCxc, VoidPrinting)
{
    ReciboAGrabar r = preRecibo("RI", {}, 1);
    r.neto = 0;
    r.concepto = "ANULADO";
    LineaRecibo nula;
    nula.tdo = kLineaNula;
    r.lineas = {nula};
    ASSERT_TRUE(GrabarReciboNulo(c(), r, false));
    ReciboAGrabar af = preRecibo("AF", {}, 40);
    af.fechaVence = QDate(2026, 7, 1);
    af.concepto = "ANULADO";
    ASSERT_TRUE(GrabarReciboNulo(c(), af, false));

    int vistas = 0;
    int impresos = 0;
    QStringList lineas;
    QString pdf;
    // Takes the place of the preview: every report goes to a PDF of its own, so a size above zero
    // shows that this report was really drawn.
    const auto presentar = [&](report::Report& rep) {
        ++vistas;
        pdf = carpeta->filePath(QString("vista%1.pdf").arg(vistas));
        rep.exportPdf(pdf);
    };
    // Acts as the printer and reports success. It keeps the referenced type of each data row, to
    // check that the NULO line reaches the report.
    const auto imprimir = [&](report::Report& rep) {
        ++impresos;
        lineas.clear();
        for (int i = 0; i < rep.data().rowCount(); ++i)
            lineas << rep.data().value(i, "tdo_codigo_referencia").toString().trimmed();
        return true;
    };
    // Filters by type alone, which is enough because this test stores one RI and one AF.
    const auto impresa = [&](const QString& tdo) {
        db::Query q(c());
        q.sql("select cxc_ind_impresa from transacciones_cxc where tdo_codigo = :t").bind("t", tdo).open();
        return q.str("cxc_ind_impresa").trimmed();
    };
    // Straight to the printer: report 1 with the void line, marked printed.
    ejecutar("update tipos_documentos set tdo_vista_previa = 'N' where tdo_codigo = 'RI'");
    EXPECT_EQ(ImprimirReciboNulo(c(), "RI", r.numero, presentar, imprimir), ImpresionNulo::Impreso);
    EXPECT_EQ(lineas, QStringList({"NULO"}));
    EXPECT_EQ(impresa("RI"), "S");
    // A type that previews: on the screen, the mark as it was.
    ejecutar("update transacciones_cxc set cxc_ind_impresa = 'N'");
    ejecutar("update tipos_documentos set tdo_vista_previa = 'S' where tdo_codigo = 'RI'");
    EXPECT_EQ(ImprimirReciboNulo(c(), "RI", r.numero, presentar, imprimir), ImpresionNulo::Vista);
    EXPECT_EQ(impresa("RI"), "N");
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // A credit in favour: report 2, on the screen, never marked.
    EXPECT_EQ(ImprimirReciboNulo(c(), "AF", af.numero, presentar, imprimir), ImpresionNulo::Vista);
    EXPECT_EQ(impresa("AF"), "N");
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // Across the three calls only the first reached the printer; the two previews went through
    // presentar.
    EXPECT_EQ(impresos, 1);
    // A number that does not exist is refused with a message and not printed as an empty report.
    EXPECT_EQ(prueba::rechazo([&] { ImprimirReciboNulo(c(), "RI", 999999, presentar, imprimir); }),
              "Documento no encontrado. Por favor verifique.");
}

// Tests written with TEST_P run only for suites that are instantiated. The derived fixture is a
// suite of its own, so it needs its own line below or the void tests would not run.
QUIMBO_EN_MOTORES(ColaCxc);
QUIMBO_EN_MOTORES(AnulacionColaCxc);

}  // namespace
