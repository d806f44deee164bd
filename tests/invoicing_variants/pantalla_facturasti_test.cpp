/*
 * Drives the TFProFacturasTI invoice screen against a seeded database and checks how it prices
 * lines when financing interest is disclosed. The fixture resets the shared globals, seeds
 * articles, document types and a default customer, and opens the screen; the tests then fill
 * fields, call the exit handlers themselves and read back grid cells, totals and logged messages.
 * Globals and database rows that the screen depends on are mostly set before it opens. Replaceable
 * hooks (supervisor prompt, dialog executors, screen actions) stand in for user interaction and
 * are put back afterwards, because they outlive a single test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <tuple>

#include "core/screens/consultas.h"
#include "core/context/globals.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/screens/udatoscliente.h"
#include "invoicing/screens/udesgloseformaspagos.h"
#include "invoicing_variants/screens/uprofacturasti.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using FacturasTi = TFProFacturasTI;

// Gives the tests one common starting point: untaxed articles A1 (cost 100, price 150) and B1
// (cost 300, price 450), ten of each in warehouse 01, and customer C1 as the default buyer. The
// amounts expected in the tests are worked out from these costs and prices, so changing one here
// changes them throughout.
class PantallaFacturasTI : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base fixture goes first because the rest of the setup already uses the connection
        // from c(). The globals are then assigned one by one, since they are process-wide and
        // could still hold values from an earlier test.
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "P";
        gs_cia_tipo_empresa.clear();
        gr_cia_itbis = 18;
        gb_loc_ind_ncf = true;
        gb_ind_backorder = false;
        gb_ind_tres_d = false;
        gb_modo_consulta = false;
        gb_transparentar_interes = true;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        registrarVentanas();
        db::Query m(c(), "select mon_codigo from monedas");
        m.open();
        // Takes the first currency already in the table, trimmed, and falls back to DOP. The
        // insert on the next line runs only in that fallback, so the global names a currency that
        // has a row.
        gs_mon_codigo = m.isEmpty() ? QString("DOP") : m.rows().first().str("mon_codigo").trimmed();
        if (m.isEmpty()) prueba::insertarFila(c(), "monedas", {{"mon_codigo", "DOP"}});

        ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
        // The not-exists condition lets this run whether or not the seed data already links
        // warehouse 01 to location 01, without creating a duplicate link.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        prueba::articulo(c(), {.art = "A1", .descripcion = "NEVERA", .precio = 150,
                               .existencias = {{"01", 10}}, .costo = 100});
        prueba::articulo(c(), {.art = "B1", .descripcion = "ESTUFA", .precio = 450,
                               .existencias = {{"01", 10}}, .costo = 300});
        // Neutral values for the articles: no tax, no markups and no minimum margin. Price tests
        // can then expect the net total to equal the gross one, and the tax and minimum-price
        // tests switch on only the column they study.
        ejecutar("update articulos set art_ind_impuesto = 'N', art_controla_existencia = 'S', "
                 "art_ind_precio_unm = 'N', art_modificar_precio = 'S', art_markup_costo = 0, "
                 "art_margen_minimo_venta = 0, art_markup_credito = 0");
        // FZ cash, FQ credit with a financing plan, FN credit without one.
        prueba::tipoDocumento(c(), {.tdo = "FZ", .tipo = "FT", .debitoCredito = "D"});
        prueba::tipoDocumento(c(), {.tdo = "FQ", .tipo = "FT", .debitoCredito = "D"});
        prueba::tipoDocumento(c(), {.tdo = "FN", .tipo = "FT", .debitoCredito = "D"});
        // FZ and FN differ from FQ in one flag each: FZ does not affect receivables, FN does not
        // affect instalment notes. FinancingTermsFollowTheDocumentType depends on these
        // combinations, so the three updates belong together.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N', tdo_ind_ncf = 'S', "
                 "tdo_afecta_pagares = 'S' where tdo_codigo = 'FZ'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ind_ncf = 'S', "
                 "tdo_afecta_pagares = 'S' where tdo_codigo = 'FQ'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_ind_ncf = 'S', "
                 "tdo_afecta_pagares = 'N' where tdo_codigo = 'FN'");
        prueba::clienteCompleto(c(), {.clt = "C1", .nombres = "ANA", .apellidos = "DIAZ"});
        ejecutar("update clientes set clt_estado = 'A', clt_paga_itbis = 'S', cpa_codigo = null, "
                 "ven_codigo = null where clt_codigo = 'C1'");
        // Deleting first leaves a single parameter row for company 01. That row makes FZ the
        // opening document type and C1 the default customer, which is why many tests enter lines
        // without choosing either.
        ejecutar("delete from parametros_fac where cia_codigo = '01'");
        prueba::insertarFila(c(), "parametros_fac",
                             {{"cia_codigo", "01"}, {"par_tdo_codigo", "FZ"},
                              {"par_clt_codigo", "C1"}, {"par_transparentar_itbis", "S"},
                              {"transparentar_interes_factura", "S"}});
    }
    // The supervisor hook is restored first because a test may have installed a lambda that refers
    // to its own local variables, which no longer exist here. The screen is then closed and its
    // deferred deletion forced through, so that it is gone before the base fixture tears down the
    // database.
    void TearDown() override
    {
        gb_transparentar_interes = false;
        gb_ind_tres_d = false;
        TFormaDocumento::pedirSupervisor() = guardado;
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        BaseDatos::TearDown();
    }
    // Opens the screen by its registered class name, as the program does, and remembers it for
    // TearDown. The activation signal is emitted by hand so that the work tied to it does not
    // depend on the window system, and pending events are processed before the screen is handed
    // back. Globals that influence opening have to be set before this call.
    FacturasTi& abrir()
    {
        auto* w = qobject_cast<FacturasTi*>(CrearVentana("TFProFacturasTI"));
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }
    // Setting the text alone does not leave the field, so the exit handler is called explicitly.
    // Running it under ui::guarded keeps a refusal from escaping into the test.
    static void tipo(FacturasTi& f, const QString& tdo)
    {
        f.editTdo_codigo->setText(tdo);
        ui::guarded([&] { f.editTdo_codigoExit(); });
    }
    // A line typed as the user does: article, quantity and price before interest.
    static void linea(FacturasTi& f, int row, const QString& art, const QString& cantidad,
                      const QString& precio)
    {
        // These assertions return from this helper only, not from the test that called it. Callers
        // therefore check HasFatalFailure afterwards. The price before interest goes last because
        // leaving it prices the lines, and that needs the article and the quantity in place.
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasTi::cArt, row, art));
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasTi::cCantidad, row, cantidad));
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasTi::cPrecioSinInteres, row, precio));
    }
    static void terminos(FacturasTi& f, const QString& inicial, const QString& interes,
                         const QString& cuotas)
    {
        // Only fills in the three fields and runs no exit handler, so existing lines keep their
        // prices until a term or a price before interest is left.
        f.editMontoInicial->setText(inicial);
        f.editInteres->setText(interes);
        f.editcuotas->setText(cuotas);
    }

    // A QPointer turns null when its widget is destroyed, so TearDown skips a screen that a test
    // has already closed and deleted.
    QPointer<QWidget> pantalla;
    // Copied when the fixture is constructed, before a test body can replace the hook, so it holds
    // the function that TearDown must put back.
    std::function<db::Row()> guardado = TFormaDocumento::pedirSupervisor();
};
QUIMBO_EN_MOTORES(PantallaFacturasTI);

// A company that discloses the interest gets this screen from the invoice entries, with its
// financing terms in the header and the price before interest beside the price.
TEST_P(PantallaFacturasTI, OpensFromTheInvoiceEntries)
{
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturasTI");
    // The interest disclosure flag is still on from SetUp, so this shows that a particular company
    // type takes precedence over it. The type is cleared again before the screen opens.
    gs_cia_tipo_empresa = "TORVENLA";
    EXPECT_EQ(ElegirClaseFactura(c()), "TFProFacturasMTR");
    gs_cia_tipo_empresa.clear();

    FacturasTi& f = abrir();
    EXPECT_EQ(f.windowTitle(), "Registro de Facturas - TI");
    EXPECT_EQ(gs_forma_activa, "FProFacturasTI");
    EXPECT_EQ(FacturasTi::FProFacturasTI(), &f);
    EXPECT_EQ(FacturasTi::FProFacturas(), &f)
        << "the invoice dialogs reach it as the invoice screen";
    EXPECT_EQ(f.editTdo_codigo->text(), "FZ");
    EXPECT_EQ(f.BitBtn1->text(), "FT/RC");
    EXPECT_FALSE(f.btnOrden->isVisible());
    EXPECT_FALSE(f.btnPrefacturas->isVisible());

    QStringList visibles;
    const QHeaderView* h = f.sgDetalle->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        // Walks the header by visual position and maps each position to its column. The comparison
        // below therefore checks the order the user sees as well as which columns are hidden.
        const int logica = h->logicalIndex(v);
        if (!f.sgDetalle->isColumnHidden(logica))
            visibles << f.sgDetalle->horizontalHeaderItem(logica)->text();
    }
    EXPECT_EQ(visibles, QStringList({"Alm", "Artículo", "Descripción del Artículo", "Serie", "UNM",
                                     "Cantidad", "Precio S.I.", "Precio", "%Des", "Impuesto",
                                     "Total", "RETIRO"}));
}

// Leaving a price before interest prices every line with its share of the initial amount and
// the interest of every instalment; with receivables kept outside the price carries none.
TEST_P(PantallaFacturasTI, PricesTheLinesWithTheirInterest)
{
    for (const bool tresD : {false, true}) {
        SCOPED_TRACE(tresD ? "receivables outside" : "interest in the price");
        // Set before the screen is opened, so each pass of the loop gets a new screen working
        // under its own mode.
        gb_ind_tres_d = tresD;
        FacturasTi& f = abrir();
        terminos(f, "400", "3", "12");
        linea(f, 0, "A1", "2", "150");
        linea(f, 1, "B1", "1", "450");
        if (HasFatalFailure()) return;
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecioSinInteres, 0), "150.00");
        // The initial is divided among lines by unit cost, then by quantity. A1 gets 400 × 100 /
        // (100 + 300) = 100, or 50 for each of its 2 units; B1 gets 300 for its single unit.
        // Quantity does not weigh in the division between lines.
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cInicialUnidad, 0), "50.000000");
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cInicialUnidad, 1), "300.000000");
        // Interest is charged on what the initial leaves unpaid: 12 × 3 % = 36 %. A1 gives 150 +
        // 36 % of (150 − 50) = 186 and B1 gives 450 + 36 % of (450 − 300) = 504. The total is 2 ×
        // 186 + 504 = 876, against 2 × 150 + 450 = 750 without interest.
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), tresD ? "150.00" : "186.00");
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 1), tresD ? "450.00" : "504.00");
        EXPECT_EQ(f.total(FacturasTi::tBruto), tresD ? "750.00" : "876.00");
        EXPECT_EQ(f.total(FacturasTi::tNeto), tresD ? "750.00" : "876.00");

        // A term typed reprices nothing until it, or a price before interest, is left.
        f.editInteres->setText("0");
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), tresD ? "150.00" : "186.00");
        // Typing the same 150 again is enough to reprice, and B1 changes too although only the
        // first row was left. At 0 % both prices fall back to the price before interest.
        ASSERT_TRUE(f.sgDetalle->enterText(FacturasTi::cPrecioSinInteres, 0, "150"));
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), "150.00");
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 1), "450.00");

        // What the invoice hands over keeps both prices and the share of the initial.
        const factura::Factura fa = f.facturaEnPantalla();
        // The invoice keeps B1's 300 of initial even though the interest is now zero: the share
        // depends on the initial and the costs, not on the rate.
        ASSERT_EQ(fa.lineas.size(), 2);
        EXPECT_DOUBLE_EQ(fa.lineas[1].dfa_precio_sin_interes, 450);
        EXPECT_DOUBLE_EQ(fa.lineas[1].dfa_proporcion_inicial, 300);
        // The next pass opens another screen and overwrites the pointer, so this one has to be
        // destroyed here; TearDown would no longer reach it.
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Each line is taxed at its article's rate, the company's when the article has none.
TEST_P(PantallaFacturasTI, EachLineTaxedAtItsOwnRate)
{
    // A1 has a rate of its own, while B1's zero stands for having none and falls back to the
    // company's 18 set in SetUp.
    ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = 16 where art_codigo = 'A1'");
    ejecutar("update articulos set art_ind_impuesto = 'S', art_porciento_itbis = 0 where art_codigo = 'B1'");
    FacturasTi& f = abrir();
    linea(f, 0, "A1", "1", "116");
    linea(f, 1, "B1", "1", "118");
    if (HasFatalFailure()) return;
    // Prices hold the tax: 100 + 16 and 100 + 18.
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cImpuesto, 0), "16.00");
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cImpuesto, 1), "18.00");
    EXPECT_EQ(f.total(FacturasTi::tImpuesto), "34.00");
    EXPECT_EQ(f.total(FacturasTi::tNeto), "234.00");
    EXPECT_FALSE((*mensajes)->contains(kInteresMenor));
}

// The document type decides whether the financing terms apply; a company rate fixes the
// interest of credit invoices.
TEST_P(PantallaFacturasTI, FinancingTermsFollowTheDocumentType)
{
    // Must precede opening the screen. Of the three types below only FQ, which is on credit and
    // accepts financing, ends up with this rate in a locked field.
    ejecutar("update parametros_fac set par_porciento_interes = 5");
    FacturasTi& f = abrir();
    struct Caso {
        const char* tdo;
        bool habilitados;
        QString interes;
        bool interesEditable;
    };
    const Caso casos[] = {
        {"FN", false, "", false},
        {"FQ", true, "5", false},
        {"FZ", true, "", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.tdo);
        // The terms are filled in again before each type, so an empty or replaced field is the
        // work of the type's exit and not a leftover. For FZ the typed 2 is cleared but the field
        // stays open for a new rate.
        terminos(f, "10", "2", "3");
        tipo(f, k.tdo);
        EXPECT_EQ(f.editMontoInicial->isEnabled(), k.habilitados);
        EXPECT_EQ(f.editcuotas->isEnabled(), k.habilitados);
        EXPECT_EQ(f.editInteres->text(), k.interes);
        EXPECT_EQ(f.editInteres->isEnabled(), k.interesEditable);
        if (!k.habilitados) {
            EXPECT_EQ(f.editMontoInicial->text(), "");
        }
    }

    // Leaving the interest field raises zero instalments to 1. Leaving the initial only reformats
    // it here, with thousands separator and two decimals.
    f.editcuotas->setText("0");
    f.editInteresExit();
    EXPECT_EQ(f.editcuotas->text(), "1");
    f.editMontoInicial->setText("1234.5");
    f.editMontoInicialExit();
    EXPECT_EQ(f.editMontoInicial->text(), "1,234.50");
}

// A price with interest under the minimum is sent for authorisation or refused with both prices
// emptied; wholesale customers are held to the wholesale margin.
TEST_P(PantallaFacturasTI, PriceUnderTheMinimum)
{
    // With a cost of 100 the margins put the minimum at 100 + 50 % = 150 for ordinary customers
    // and 100 + 10 % = 110 for wholesale ones. The cases sit on and just below those limits.
    ejecutar("update articulos set art_margen_minimo_venta = 50, art_margen_minimo_pormayor = 10 "
             "where art_codigo = 'A1'");
    struct Caso {
        const char* nombre;
        QString porMayor;
        QString precio;
        bool respuesta;
        QString rechazo;
        QString marca;
    };
    // A price equal to the minimum is accepted and marked N. Below it the answer decides: yes
    // accepts the price and marks the line S, no rejects it. An empty rechazo means the entry
    // should be accepted.
    const Caso casos[] = {
        {"at the minimum", "N", "150", false, "", "N"},
        {"under it, refused", "N", "149.99", false, kPrecioNoValido, ""},
        {"under it, sent for authorisation", "N", "149.99", true, "", "S"},
        {"wholesale margin", "S", "110", false, "", "N"},
        {"under the wholesale margin", "S", "109", false, kPrecioNoValido, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update clientes set clt_precio_pormayor = :p where clt_codigo = 'C1'", {{"p", k.porMayor}});
        FacturasTi& f = abrir();
        // With no financing terms the price with interest equals the one typed here. This helper
        // expects even 149.99 to be accepted in the column before interest; the check under test
        // happens when the price with interest is entered further down.
        linea(f, 0, "A1", "1", k.precio);
        if (HasFatalFailure()) return;
        // Only a price under the minimum asks.
        if (!k.rechazo.isEmpty() || k.marca == "S") (*mensajes)->answer(k.respuesta);
        (*mensajes)->clear();
        EXPECT_EQ(f.sgDetalle->enterText(FacturasTi::cPrecio, 0, k.precio), k.rechazo.isEmpty());
        if (!k.rechazo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.rechazo);
        }
        if (k.rechazo.isEmpty()) {
            EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cDebajoMinimo, 0), k.marca);
        } else {
            // A refusal clears both columns. Keeping the price before interest would leave the
            // line holding the amount that was just rejected.
            EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), "0.00");
            EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecioSinInteres, 0), "0.00");
        }
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The price with interest is never typed; the price before interest needs the right or a
// supervisor who has it.
TEST_P(PantallaFacturasTI, TypingPrices)
{
    FacturasTi& f = abrir();
    linea(f, 0, "A1", "1", "150");
    if (HasFatalFailure()) return;
    f.sgDetalle->setFocus();
    f.sgDetalle->setCurrent(FacturasTi::cPrecio, 0);
    // A key press is sent instead of calling enterText, because enterText is accepted in this
    // column, as PriceUnderTheMinimum shows.
    QTest::keyClick(f.sgDetalle, Qt::Key_9);
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), "150.00");

    f.estado.gs_usr_modifica_precio = "N";
    QString derecho = "N";
    // Replaces the supervisor prompt with a row built from a query. The lambda captures derecho by
    // reference, so changing that variable later changes the right of the next supervisor without
    // installing the hook again.
    TFormaDocumento::pedirSupervisor() = [&] {
        db::Query q(c(), "select 'SUP' as usr_codigo, :d as usr_modifica_precio");
        q.bind("d", derecho).open();
        return q.rows().first();
    };
    f.sgDetalle->setCurrent(FacturasTi::cPrecioSinInteres, 0);
    QTest::keyClick(f.sgDetalle, Qt::Key_9);
    EXPECT_EQ((*mensajes)->last(), kNoModificaPrecio);
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecioSinInteres, 0), "150.00");
    derecho = "S";
    (*mensajes)->clear();
    // Same key and same user as before; only the supervisor's right has changed, so the missing
    // message is due to the approval.
    QTest::keyClick(f.sgDetalle, Qt::Key_9);
    EXPECT_FALSE((*mensajes)->contains(kNoModificaPrecio));
    EXPECT_TRUE(gs_usr_codigo.isEmpty()) << "the approver does not become the session's user";
}

// Before the plan opens, missing terms are asked about one by one, and an initial that the
// advances do not cover is confirmed; only then does the receipts screen get the initial.
TEST_P(PantallaFacturasTI, FinancingPlanAsksAboutMissingTerms)
{
    FacturasTi& f = abrir();
    linea(f, 0, "A1", "1", "150");
    if (HasFatalFailure()) return;
    f.editcpa_codigo->setText("CO");
    int abiertos = 0;
    // The actions are shared between screens, so the original is kept and put back at the end. The
    // replacement counts calls in a local variable and must not outlive this test. The loop uses
    // EXPECT and not ASSERT so that a failed check does not skip the restoration.
    const auto desglose = FacturasTi::acciones().desglose;
    FacturasTi::acciones().desglose = [&](TFProFacturas&) { ++abiertos; };
    terminos(f, "100", "0", "0");
    struct Paso {
        std::vector<bool> respuestas;
        int preguntas;
        bool abre;
        QString cuotas;
    };
    // The questions come in a fixed order: interest, instalments, uncovered initial. A no stops
    // the sequence, so each step answers one question further than the one before. Agreeing to go
    // on without instalments sets them to 1, and that stays even when the last question is
    // declined.
    const Paso pasos[] = {
        {{false}, 1, false, "0"},                // no interest: declined
        {{true, false}, 2, false, "0"},          // no instalments: declined
        {{true, true, false}, 3, false, "1"},    // initial not covered by advances: declined
        {{true, true, true}, 3, true, "1"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.preguntas);
        // Away from the terms first: leaving the interest field fills in the instalments.
        f.sgDetalle->setFocus();
        // An earlier step may have left 1 instalment and a stored initial. Both are reset, or the
        // second question would not be asked and a value from the previous step could pass for a
        // new one.
        f.editcuotas->setText("0");
        gr_monto_inicial = 0;
        (*mensajes)->clear();
        for (bool r : p.respuestas) (*mensajes)->answer(r);
        const int antes = abiertos;
        ui::guarded([&] { f.btnDesgloseClick(); });
        // Comparing the whole log, not just the last message, also catches a question asked twice
        // or one asked after a refusal.
        EXPECT_EQ((*mensajes)->log().size(), static_cast<size_t>(p.preguntas));
        EXPECT_EQ(abiertos - antes, p.abre ? 1 : 0);
        EXPECT_EQ(f.editcuotas->text(), p.cuotas);
        EXPECT_DOUBLE_EQ(gr_monto_inicial, p.abre ? 100 : 0);
    }
    FacturasTi::acciones().desglose = desglose;
}

// Leaving a term with a changed value prices every line again with the terms shown; with the
// receivables outside the price stays the price before interest.
TEST_P(PantallaFacturasTI, LeavingAChangedTermRepricesEveryLine)
{
    struct Paso {
        const char* campo;
        QString valor;
        QString a, b;  // price with interest of A (2 × 150) and B (1 × 450)
    };
    // Costs 100 and 300: the initial of 400 is spread 50 and 300 a unit.
    const Paso pasos[] = {
        {"interes", "4", "198.00", "522.00"},
        {"interes", "3", "186.00", "504.00"},
        {"cuotas", "6", "168.00", "477.00"},
        {"cuotas", "12", "186.00", "504.00"},
        {"inicial", "0", "204.00", "612.00"},
    };
    for (const bool tresD : {false, true}) {
        SCOPED_TRACE(tresD ? "receivables outside" : "interest in the price");
        gb_ind_tres_d = tresD;
        FacturasTi& f = abrir();
        terminos(f, "400", "3", "12");
        // The field is left once before there are lines, so the steps below begin from terms
        // already applied and the first one is a real change from 3 to 4.
        f.editInteresExit();
        linea(f, 0, "A1", "2", "150");
        linea(f, 1, "B1", "1", "450");
        if (HasFatalFailure()) return;
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), tresD ? "150.00" : "186.00");
        EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 1), tresD ? "450.00" : "504.00");
        for (const Paso& p : pasos) {
            SCOPED_TRACE(std::string(p.campo) + " " + p.valor.toStdString());
            const QString campo = p.campo;
            if (campo == "interes") {
                f.editInteres->setText(p.valor);
                f.editInteresExit();
            } else if (campo == "cuotas") {
                f.editcuotas->setText(p.valor);
                f.editcuotasExit();
            } else {
                f.editMontoInicial->setText(p.valor);
                f.editMontoInicialExit();
            }
            EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), tresD ? "150.00" : p.a);
            EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 1), tresD ? "450.00" : p.b);
            // The net is rebuilt from the prices on screen, for example 2 × 198 + 522 = 918. This
            // holds only because SetUp leaves the articles untaxed.
            const double neto = 2 * num::leer(f.sgDetalle->cells(FacturasTi::cPrecio, 0)) +
                                num::leer(f.sgDetalle->cells(FacturasTi::cPrecio, 1));
            EXPECT_DOUBLE_EQ(f.totalNumero(FacturasTi::tNeto), neto) << "the totals follow";
        }
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The initial per unit depends on the quantity and on every line's cost: leaving a changed
// quantity or deleting a line prices every line again, as a changed term does.
TEST_P(PantallaFacturasTI, ChangedQuantityOrDeletedLineRepricesEveryLine)
{
    FacturasTi& f = abrir();
    terminos(f, "400", "3", "12");
    f.editInteresExit();
    linea(f, 0, "A1", "2", "150");
    linea(f, 1, "B1", "1", "450");
    if (HasFatalFailure()) return;
    ASSERT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), "186.00");
    // 400 × 100/400 over 3 units: 33.333333 of initial, 12 × 3 % of 116.666667 of interest.
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasTi::cCantidad, 0, "3"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), "192.00");
    // B1 stays put because the division between lines uses unit costs, 100 and 300, which a new
    // quantity does not alter. Only A1's own share is spread over more units.
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 1), "504.00");

    // Without A the whole initial falls on B: 12 × 3 % of 50.
    f.sgDetalle->setFocus();
    f.sgDetalle->setCurrent(FacturasTi::cArt, 0);
    // Ctrl+Delete removes the current row. Events are processed before reading the grid, and B1
    // must have moved up to row 0 for the next checks to read the right line.
    QTest::keyClick(f.sgDetalle, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(f.sgDetalle->cells(FacturasTi::cArt, 0), "B1");
    // B1 is now the only cost, so its share is 400 × 300 / 300 = 400 and the unpaid part is 450 −
    // 400 = 50. Adding 36 % of it, 18, gives 468.
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), "468.00");
    EXPECT_EQ(f.total(FacturasTi::tNeto), "468.00");
}

// The customer exit of this screen: the walk-in buyer is refused on credit where the location
// checks credit customers, an incomplete customer for every company type, an inactive one with
// its status; the seller is never taken from the customer, and an advance applied for another
// customer stops the change.
TEST_P(PantallaFacturasTI, CustomerExitRefusalsAndWhatItTakes)
{
    // C2 is complete and has a seller, which makes it the customer that could wrongly pass its
    // seller on. C3 is created with the plain helper and serves as the incomplete one.
    prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .ven = "V2", .fiador = "PEDRO GOMEZ"});
    prueba::cliente(c(), "C3", "INCOMPLETO");
    ejecutar("update clientes set cpa_codigo = null where clt_codigo in ('C2', 'C3')");
    struct Caso {
        const char* nombre;
        bool indicador;  // loc_indicador "S"
        QString empresa;
        QString clt;
        QString estado;
        QString rechazo;
    };
    // C1 counts as the walk-in buyer because parametros_fac names it as the default. The two
    // incomplete cases differ only in company type, to show that the refusal does not depend on
    // it.
    const Caso casos[] = {
        {"walk-in on credit, location checks", true, "", "C1", "A", kClienteDefectoCredito},
        {"walk-in on credit, location does not check", false, "", "C1", "A", ""},
        {"incomplete, MUEBLERIA", true, "MUEBLERIA", "C3", "A", kClienteIncompleto},
        {"incomplete, another company type", true, "FERRETERIA", "C3", "A", kClienteIncompleto},
        {"complete, with a seller of its own", true, "", "C2", "A", ""},
        {"not active", true, "", "C2", "I", kClienteStatus},
    };
    FacturasTi& f = abrir();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update clientes set clt_estado = :e where clt_codigo = :c", {{"e", k.estado}, {"c", k.clt}});
        gs_cia_tipo_empresa = k.empresa;
        tipo(f, "FQ");
        // Written straight into the open screen's state because one screen serves all the cases.
        // The seller is emptied too, so that anything found in it afterwards came from the
        // customer exit.
        f.estado.gb_fac_loc_indicador = k.indicador;
        f.editven_codigo->clear();
        f.editclt_codigo->setText(k.clt);
        (*mensajes)->clear();
        const bool aceptado = ui::guarded([&] { f.editclt_codigoExit(); });
        EXPECT_EQ(aceptado, k.rechazo.isEmpty()) << (*mensajes)->texts().join(" | ").toStdString();
        if (!k.rechazo.isEmpty()) {
            // Only the beginning is compared, since the message for an inactive customer goes on
            // with the status.
            EXPECT_TRUE((*mensajes)->last().startsWith(k.rechazo)) << (*mensajes)->last().toStdString();
        }
        EXPECT_TRUE(f.editven_codigo->text().isEmpty()) << "the seller is not the customer's";
    }
    gs_cia_tipo_empresa.clear();

    // Simulates an advance of 50.00 applied while C2 was the customer, followed by a change to C1.
    // C1 on credit would also be refused as the walk-in buyer, since FQ and the location check are
    // still in force, so the expected message shows that the advance is what stops the change.
    f.estado.ls_clt_anterior = "C2";
    if (f.sgAnticipo->rowCount() == 0) f.sgAnticipo->setRowCount(1);
    f.sgAnticipo->setCells(3, 0, "50.00");
    f.editclt_codigo->setText("C1");
    (*mensajes)->clear();
    EXPECT_FALSE(ui::guarded([&] { f.editclt_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), kAnticipoOtroCliente);
}

// Line entry here takes no serial numbers for articles, no customer price or discount and no
// offer price at the quantity (only its margin), and names a warehouse it may not sell from.
TEST_P(PantallaFacturasTI, LineEntryLeavesOutSerialsCustomerPricesAndOfferPrices)
{
    // Seeds the things this screen must leave out: a serial of A1, a price of 99 for C1, a 5 %
    // customer discount and an offer on B1. The offer's wide date range keeps it in force whatever
    // day the test runs.
    prueba::insertarFila(c(), "articulo_serie", {{"cia_codigo", "01"}, {"tpi_codigo", "01"},
                                                 {"art_codigo", "A1"}, {"ser_codigo", "SN-9"}});
    prueba::insertarFila(c(), "articulo_cliente", {{"cia_codigo", "01"}, {"clt_codigo", "C1"},
                                                   {"art_codigo", "A1"}, {"art_precio_pormayor", 99.0}});
    ejecutar("update clientes set clt_descuento = 5, clt_aplica_oferta = 'S' where clt_codigo = 'C1'");
    prueba::insertarFila(c(), "oferta_articulo",
                         {{"cia_codigo", "01"}, {"art_codigo", "B1"}, {"fecha_inicio", QDate(2000, 1, 1)},
                          {"fecha_fin", QDate(2099, 12, 31)}, {"cantidad_vendida", 2}, {"precio", 400.0},
                          {"porciento_descuento", 0.0}, {"margen_minimo_venta", 7.0}, {"estado", "A"}});
    prueba::almacen(c(), "02");
    ejecutar("update almacenes set alm_ind_facturable = 'N' where alm_codigo = '02'");
    int busquedas = 0;
    // Answers dialogs with a rejection so that a search offered for an unknown code returns at
    // once instead of waiting for a user. The previous executor is kept and restored at the end.
    const EjecutorDialogo previo = EstablecerEjecutorDialogos([&](QDialog&) {
        ++busquedas;
        return static_cast<int>(QDialog::Rejected);
    });
    FacturasTi& f = abrir();

    (*mensajes)->clear();
    EXPECT_FALSE(f.sgDetalle->enterText(FacturasTi::cAlm, 0, "02"));
    EXPECT_EQ((*mensajes)->last(), "Almace no valido. Por favor, verifique y trate nuevamente.");
    ASSERT_TRUE(f.sgDetalle->enterText(FacturasTi::cAlm, 0, "01"));

    // Not found as a serial: the search is offered and nothing is taken.
    EXPECT_FALSE(f.sgDetalle->enterText(FacturasTi::cArt, 0, "SN-9"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cArt, 0), "");

    ASSERT_TRUE(f.sgDetalle->enterText(FacturasTi::cArt, 0, "A1"));
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecioSinInteres, 0), "150.00")
        << "not the customer's 99";
    EXPECT_DOUBLE_EQ(num::leer(f.sgDetalle->cells(FacturasTi::cPDescuento, 0)), 0)
        << "not the customer's 5 %";

    // The unit column speaks as the invoice screen's.
    prueba::insertarFila(c(), "unidades_medidas", {{"unm_codigo", "CJ2"}, {"unm_descripcion", "CAJA"}});
    (*mensajes)->clear();
    // Two different refusals: XX is not a unit at all, while CJ2 exists but has no conversion for
    // the article.
    EXPECT_FALSE(f.sgDetalle->enterText(FacturasTi::cUnm, 0, "XX"));
    EXPECT_EQ((*mensajes)->last(), kUnidadNoEncontrada);
    EXPECT_FALSE(f.sgDetalle->enterText(FacturasTi::cUnm, 0, "CJ2"));
    EXPECT_EQ((*mensajes)->last(), kConversionUnidadFactura);

    // Two units reach the quantity the offer asks for, so the 400 would apply if offer prices were
    // used. Only the offer's minimum margin of 7 is taken into the screen's state.
    linea(f, 1, "B1", "2", "450");
    if (HasFatalFailure()) return;
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecioSinInteres, 1), "450.00")
        << "not the offer's 400";
    EXPECT_DOUBLE_EQ(f.estado.gr_margen_minimo_oferta, 7);
    EstablecerEjecutorDialogos(previo);
    Q_UNUSED(busquedas);
}

// A pro-forma made with the interest disclosed brings its price before interest and its terms,
// and its lines are priced with them (at the prices it stored with them); a credit application
// brings its initial and instalments and no serial.
TEST_P(PantallaFacturasTI, PickUpsArePricedWithTheTermsShown)
{
    prueba::tipoDocumento(c(), {.tdo = "PF", .tipo = "PF", .debitoCredito = "D"});
    // A credit customer of its own: the walk-in one is refused on credit.
    prueba::clienteCompleto(c(), {.clt = "C2", .nombres = "LUIS", .fiador = "PEDRO"});
    ejecutar("update clientes set clt_estado = 'A', clt_paga_itbis = 'S' where clt_codigo = 'C2'");
    prueba::insertarFila(c(), "prefacturas",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PF"}, {"prf_codigo", 5},
                          {"clt_codigo", "C2"}, {"prf_estado", "P"}, {"prf_inicial", 400.0},
                          {"prf_cantidad_cuotas", 12}, {"prf_interes", 4.0}});
    int item = 0;
    // The last value of each tuple is the price stored with interest, consistent with the header's
    // 12 instalments at 4 %: 150 + 48 % of 100 = 198 and 450 + 48 % of 150 = 522. If the header's
    // terms change, these must change with them.
    for (const auto& [art, cantidad, precio, inicial, costo, conInteres] :
         {std::tuple{"A1", 2.0, 150.0, 50.0, 100.0, 198.0}, std::tuple{"B1", 1.0, 450.0, 300.0, 300.0, 522.0}})
        prueba::insertarFila(c(), "prefacturas_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "PF"}, {"prf_codigo", 5},
                              {"dpf_item", ++item}, {"alm_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", art},
                              {"dpf_cantidad", cantidad}, {"dpf_precio", conInteres}, {"dpf_precio_itbis", conInteres},
                              {"dpf_precio_sin_interes", precio}, {"dpf_proporcion_inicial", inicial},
                              {"dpf_costo_unitario", costo}});
    FacturasTi& f = abrir();
    tipo(f, "FQ");
    f.edittdo_codigo_referencia->setText("PF");
    f.editfac_codigo_referencia->setText("5");
    // The pick-up action is called directly once the reference fields are filled. The messages are
    // printed on failure because a refusal inside ui::guarded reaches the test only as false.
    ASSERT_TRUE(ui::guarded([&] { FacturasTi::acciones().referencia(f); }))
        << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ(f.editMontoInicial->text(), "400.00");
    EXPECT_EQ(f.editcuotas->text(), "12");
    EXPECT_EQ(f.editInteres->text(), "4.00");
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecioSinInteres, 0), "150.00");
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecioSinInteres, 1), "450.00");
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cInicialUnidad, 0), "50.000000");
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 0), "198.00");
    EXPECT_EQ(f.sgDetalle->cells(FacturasTi::cPrecio, 1), "522.00");
    pantalla->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // In this table clt_codigo holds the application's number, 900, and codigo_cliente the actual
    // customer. The number is what goes into the screen's application field below.
    prueba::insertarFila(c(), "solicitud_credito",
                         {{"cia_codigo", "01"}, {"clt_codigo", "900"}, {"codigo_cliente", "C1"},
                          {"clt_estado", "A"}, {"clt_ind_facturada", "N"}, {"monto_inicial", 400.0},
                          {"cuotas", 12}});
    for (const auto& [art, cantidad, precio] : {std::tuple{"A1", 2.0, 150.0}, std::tuple{"B1", 1.0, 450.0}})
        prueba::insertarFila(c(), "solicitud_credito_articulo",
                             {{"cia_codigo", "01"}, {"clt_codigo", "900"}, {"alm_codigo", "01"},
                              {"tpi_codigo", "01"}, {"art_codigo", art}, {"art_cantidad", cantidad},
                              {"art_precio", precio}});
    // Gives the articles a reference so that the empty serial column checked below means
    // something; without it, a reference copied there would go unnoticed.
    ejecutar("update articulos set art_referencia = 'REF-' || art_codigo");
    FacturasTi& g = abrir();
    tipo(g, "FQ");
    // The application brings an initial and instalments but no rate, so the interest is typed
    // beforehand. With 3 % the prices come to 186 and 504, as for lines entered by hand with the
    // same terms.
    g.editInteres->setText("3");
    g.editclt_codigo->setText("C1");
    g.editnumero_solicitud_credito->setText("900");
    ASSERT_TRUE(ui::guarded([&] { FacturasTi::acciones().solicitud(g); }))
        << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ(g.editMontoInicial->text(), "400.00");
    EXPECT_EQ(g.editcuotas->text(), "12");
    EXPECT_EQ(g.sgDetalle->cells(FacturasTi::cSerie, 0), "")
        << "the serial column is not the article's reference";
    EXPECT_EQ(g.sgDetalle->cells(FacturasTi::cPrecio, 0), "186.00");
    EXPECT_EQ(g.sgDetalle->cells(FacturasTi::cPrecio, 1), "504.00");
}

// The walk-in buyer's and the payment-form dialogs carry this screen's captions.
TEST_P(PantallaFacturasTI, DialogCaptions)
{
    FacturasTi& f = abrir();
    QString titulo;
    // Scheduled before the click because the dialog is modal and the click does not return until
    // it closes. The timer fires inside the dialog's own event loop, reads the title and closes
    // it.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            titulo = w->windowTitle();
            w->close();
        }
    });
    f.btnDatosClienteClick();
    EXPECT_EQ(titulo, "Datos del Cliente - TI");

    ejecutar("update tipos_documentos set tdo_presentar_desglose = 'S' where tdo_codigo = 'FZ'");
    // Emptied so that the title of the first dialog cannot satisfy the second check. The
    // replacement executor below records the title and cancels without showing the dialog.
    titulo.clear();
    const auto previo = TFDesgloseFormasPagos::setEjecutor([&](TFDesgloseFormasPagos& d) {
        titulo = d.windowTitle();
        return static_cast<int>(QDialog::Rejected);
    });
    linea(f, 0, "A1", "1", "150");
    // The outcome is ignored on purpose: cancelling the payment form may stop the saving, and only
    // the title matters here.
    ui::guarded([&] { FacturasTi::acciones().grabar(f); });
    TFDesgloseFormasPagos::setEjecutor(previo);
    EXPECT_EQ(titulo, "Desglose Formas de Pago-TI");
}

}  // namespace
