/*
 * Drives the three check-request screens, for entry, approval and review, much as a user would:
 * text goes into the boxes, exit and cell handlers run, buttons are clicked. What the user would
 * be told is caught in mensajes and compared word for word, and the database then shows what was
 * really stored. The fixture resets the session globals and installs a navigator around each test.
 * Setting a box's text does not count as leaving it, so the tests call the exit handlers
 * themselves, in the order a user would pass through them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "banks/screens/uproaprobarsolicitudescheques.h"
#include "banks/screens/uprorevisarsolicitudescheques.h"
#include "banks/screens/uprosolicitarcheques.h"
#include "core/screens/abrirformulario.h"
#include "core/screens/ventanas.h"
#include "fixture_solicitudes.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/navegador.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// Keeps the screens a test opens and closes them before the navigator and the database go, since a
// screen may still use both while it closes.
class PantallasSolicitudes : public prueba::BaseSolicitudes {
protected:
    void SetUp() override
    {
        BaseSolicitudes::SetUp();
        // These globals outlive a test, and a bank, account or number left by an earlier one could
        // be taken up by the next screen opened.
        gs_forma_activa.clear();
        gi_bat_numero = 0;
        gs_ban_codigo.clear();
        gs_cta_numero.clear();
        registrarVentanas();
        nav = std::make_unique<ui::Navegador>();
        ui::Navegador::setPrincipal(nav.get());
        ejecutar("insert into localidades_parametros (cia_codigo, loc_codigo, ban_codigo,"
                 " cta_numero) values ('01', '01', 'B1', '100')");
    }
    void TearDown() override
    {
        // A screen that has already deleted itself leaves a null QPointer and is skipped; delete
        // on the pointer also does nothing if close got rid of the widget.
        for (const QPointer<QWidget>& w : pantallas)
            if (w) {
                w->close();
                delete w;
            }
        // No event loop is running here, so widgets waiting on deleteLater are destroyed by hand
        // while the navigator still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Navegador::setPrincipal(nullptr);
        nav.reset();
        gs_forma_activa.clear();
        BaseSolicitudes::TearDown();
    }
    // Builds, shows and activates a screen and lets its pending events run, so what it does on
    // opening is finished when the reference is returned. The screen stays in pantallas for
    // TearDown to delete.
    template <class T>
    T& abrir()
    {
        auto* w = new T;
        pantallas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return *w;
    }
    // Request numbers in grid order. Column 0 holds the # mark, column 1 tells a used row from a
    // blank one and column 2 has the number; with marcadas only the marked rows count.
    static QStringList lista(const TFproActualizacionBase& p, bool marcadas = false)
    {
        QStringList out;
        for (int f = 0; f < p.sgTransacciones->rowCount(); ++f)
            if (!p.sgTransacciones->cells(1, f).isEmpty() &&
                (!marcadas || p.sgTransacciones->cells(0, f) == "#"))
                out << p.sgTransacciones->cells(2, f);
        return out;
    }
    qint64 chequeDe(qint64 solicitud)
    {
        return valor("select bat_numero as n from bancos_transacciones where sol_numero = " +
                     QString::number(solicitud));
    }
    std::unique_ptr<ui::Navegador> nav;
    QList<QPointer<QWidget>> pantallas;
};
QUIMBO_EN_MOTORES(PantallasSolicitudes);

TEST_P(PantallasSolicitudes, LasTresPantallasSeRegistran)
{
    for (const char* clase : {"TFProSolicitarCheques", "TFproAprobarSolicitudesCheques",
                              "TFProRevisarSolicitudesCheques"})
        EXPECT_TRUE(VentanaRegistrada(clase)) << clase;
}

// A request typed against a supplier invoice: proposed lines, saved with the next number,
// printed, and refused once approved.
TEST_P(PantallasSolicitudes, SolicitudTecleadaGrabadaEImpresa)
{
    auto& p = abrir<TFProSolicitarCheques>();
    EXPECT_EQ(p.editban_codigo->text(), "B1");
    EXPECT_EQ(p.editcta_numero->text(), "100");
    EXPECT_EQ(p.editmon_codigo->text(), "RD$");
    EXPECT_EQ(p.editbat_fecha->date(), QDate::currentDate());
    p.editsup_codigo->setText("S1");
    p.editsup_codigoExit();
    EXPECT_EQ(p.editbat_beneficiario->text(), "SUPLIDOR S1");
    p.editbat_monto->setText("400");
    // Columns of the rows: 0 location, 1 type, 2 document, 6 balance, 7 applied, 8 discount, 9
    // what is left. Calling the select handler runs the step that loads the document or works the
    // row out again: 1,000.00 less 400 leaves 600.00.
    p.sgDetalle->setCells(0, 0, "01");
    p.sgDetalle->setCells(1, 0, "CO");
    p.sgDetalle->setCells(2, 0, "1");
    EXPECT_TRUE(p.sgDetalleSelectCell(2, 0));
    EXPECT_EQ(p.sgDetalle->cells(6, 0), "1,000.00");
    p.sgDetalle->setCells(7, 0, "400");
    EXPECT_TRUE(p.sgDetalleSelectCell(7, 0));
    EXPECT_EQ(p.sgDetalle->cells(9, 0), "600.00");
    EXPECT_EQ(p.editbat_monto->text(), "400.00");
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Proceso terminado satisfactoriamente."});
    EXPECT_EQ(p.editbat_numero->text(), "1");
    // The proposed lines: supplier's account against the bank's.
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "cat_codigo = '2101' and bdc_debito = 400"), 1);
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "cat_codigo = '1101' and bdc_credito = 400"), 1);

    QStringList t;
    // Takes the report in place of the printer or preview and collects the texts of its pages. It
    // writes to the local t, so printing has to happen before this test ends.
    p.presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i)
            for (const QString& x : d.texts(i)) t << x.trimmed();
    };
    p.BtnImprimirClick();
    EXPECT_TRUE(t.contains("SOLICITUD DE CHEQUE"));

    // Another request may not take a check number this one carries.
    ejecutar("update solicitud_cheques set chk_numero = 90");
    p.btnLimpiarClick();
    p.editchk_numero->setText("90");
    (*mensajes)->clear();
    p.editchk_numero->setFocus();
    // guarded gives false when the handler refuses the value, with the message already recorded.
    EXPECT_FALSE(ui::guarded([&] { p.editchk_numeroExit(); }));
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Este cheque pertenece a otra solicitud."});

    // Approved, it loads with its message and cannot be saved.
    ASSERT_TRUE(AprobarSolicitudCheque(c(), {"B1", "100", 1}, "01"));
    // The approval did not go through this screen, so the form is cleared and the request loaded
    // again to pick up its new state.
    p.btnLimpiarClick();
    p.editbat_numero->setText("1");
    (*mensajes)->clear();
    p.editbat_numeroExit();
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Esta Solicitud de Cheque fue Aprobada."});
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(p.btnAprobar->isEnabled());
    EXPECT_EQ(p.sgDetalle->cells(7, 0), "400.00");

    p.btnLimpiarClick();
    p.editbat_numero->setText("5");
    (*mensajes)->clear();
    // An unknown number is refused outright, unlike the approved request above, which loads with a
    // message and keeps its rows on view.
    EXPECT_FALSE(ui::guarded([&] { p.editbat_numeroExit(); }));
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Transacción no encontrada. Por favor verifique."});
}

// An informal supplier with ITBIS and a 10 % income-tax retention, paid 1,234.57 of an invoice
// of 1,327.16 with its 7.5 % discount of 92.59. The check pays what is left after the retained
// ITBIS (188.32) and the retention (104.62): the same 941.63 on the screen, in the request, in
// the approved check and on the bank's ledger line. A typed amount is kept; a bank line changed
// by hand away from the amount is refused.
TEST_P(PantallasSolicitudes, SuplidorInformalCobraSuNetoPorCheque)
{
    prueba::cuentaContable(c(), "2106");
    ejecutar("update suplidores set sup_ind_informal = 'S', sup_ind_itbis = 'S',"
             " sup_retencion = 10, cat_retencion = '2106' where sup_codigo = 'S1'");
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 3, .monto = 1327.16});
    // At 18 %, 1,234.57 holds a base of 1,046.25 (1,234.57 / 1.18) and 188.32 of ITBIS; 10 % of
    // the base is 104.62, and 1,234.57 - 188.32 - 104.62 = 941.63.
    gr_cia_itbis = 18;
    struct Caso {
        const char* nombre;
        QString validarNeto;
        QString tecleado;     // the amount typed; empty: none
        QString bancoAMano;   // the bank line's credit changed by hand; empty: left
        QString mensaje;
    };
    const QList<Caso> casos = {
        {"monto de los documentos", "N", "", "", kBcoTerminado},
        {"neto tecleado", "S", "941.63", "", kBcoTerminado},
        {"linea del banco bajada a mano", "S", "1,234.57", "941.63", kSckMontoDistintoBanco},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_bco set par_validar_neto = '" + k.validarNeto + "'");
        auto& p = abrir<TFProSolicitarCheques>();
        p.FormActivate();
        p.editsup_codigo->setText("S1");
        p.editsup_codigoExit();
        // Typed before the rows, so the later steps have the chance to overwrite it; they may fill
        // in 941.63 only when nothing was typed.
        p.editbat_monto->setText(k.tecleado);
        p.sgDetalle->setCells(0, 0, "01");
        p.sgDetalle->setCells(1, 0, "CO");
        p.sgDetalle->setCells(2, 0, "3");
        ASSERT_TRUE(p.sgDetalleSelectCell(2, 0));
        p.sgDetalle->setCells(7, 0, "1,234.57");
        ASSERT_TRUE(p.sgDetalleSelectCell(7, 0));
        p.sgDetalle->setCells(8, 0, "92.59");
        ASSERT_TRUE(p.sgDetalleSelectCell(8, 0));
        const QString monto = k.tecleado.isEmpty() ? QString("941.63") : k.tecleado;
        EXPECT_EQ(p.editbat_monto->text(), monto);
        p.editbat_montoExit();
        // Account, debit and credit of each used line, in grid order. The bank's line follows the
        // amount on the screen while the others stay the same, so with 1,234.57 typed the lines do
        // not balance.
        QStringList lineas;
        for (int f = 0; f < p.sgDetalleContable->rowCount(); ++f)
            if (!p.sgDetalleContable->cells(1, f).isEmpty())
                lineas << p.sgDetalleContable->cells(1, f) + " " +
                              p.sgDetalleContable->cells(4, f) + " " +
                              p.sgDetalleContable->cells(5, f);
        EXPECT_EQ(lineas, QStringList({"2101 1,327.16 0.00", "1101 0.00 " + monto,
                                       "4105 0.00 92.59", "2105 0.00 188.32",
                                       "2106 0.00 104.62"}));
        // Row 1 is the bank's line. Putting 941.63 there makes the lines balance: 941.63 + 92.59 +
        // 188.32 + 104.62 = 1,327.16. The save must refuse them all the same, because the request
        // still says 1,234.57.
        if (!k.bancoAMano.isEmpty()) p.sgDetalleContable->setCells(5, 1, k.bancoAMano);
        (*mensajes)->clear();
        // Earlier cases leave their requests stored, so the count is compared with the one before
        // this save and not with zero.
        const qint64 antes = contar("solicitud_cheques");
        p.btnGrabarClick();
        EXPECT_EQ((*mensajes)->texts(), QStringList{k.mensaje});
        if (k.mensaje != kBcoTerminado) {
            EXPECT_EQ(contar("solicitud_cheques"), antes);
            continue;
        }
        const qint64 n = p.editbat_numero->text().toLongLong();
        const auto centavos = [&](const QString& sql) {
            db::Query q(c());
            q.sql(sql).open();
            return num::centavos(q.dbl("n"));
        };
        EXPECT_EQ(centavos("select bat_monto as n from solicitud_cheques where bat_numero = " +
                           QString::number(n)),
                  94163);
        // Approval hands back the number of the check it made, which leads to the stored check and
        // its ledger lines.
        qint64 cheque = 0;
        ASSERT_TRUE(AprobarSolicitudCheque(c(), {"B1", "100", n}, "01", &cheque));
        const QString delCheque = " where bat_tipo = 'CHK' and bat_numero = " + QString::number(cheque);
        EXPECT_EQ(centavos("select bat_monto as n from bancos_transacciones" + delCheque), 94163);
        EXPECT_EQ(centavos("select sum(bdc_credito - bdc_debito) as n from bancos_detalle_contable" +
                           delCheque + " and cat_codigo = '1101'"),
                  94163);
        EXPECT_EQ(centavos("select sum(bdc_debito - bdc_credito) as n from bancos_detalle_contable" +
                           delCheque),
                  0);
    }
}

// The request's lines follow its rows. A request of 20,000.00 typed first, then applying 20,000.00
// to a debt of 20,500.00 with a discount of 500.00: the lines are proposed again from the rows,
// the supplier's account taking 20,500.00, the bank 20,000.00 and the purchase discounts 500.00,
// and saved so. Lines that do not carry the rows' figures are refused by the save, nothing
// written.
TEST_P(PantallasSolicitudes, LasLineasSiguenLoQueAplicanLasFilas)
{
    prueba::deudaCxp(c(), {.tdo = "CO", .cxp = 5, .monto = 20500});
    auto& p = abrir<TFProSolicitarCheques>();
    p.editsup_codigo->setText("S1");
    p.editsup_codigoExit();
    // The amount goes in first, with no rows to back it, so a proposal for a plain 20,000.00 may
    // already stand when the rows arrive and has to be replaced.
    p.editbat_monto->setText("20000");
    p.editbat_montoExit();
    p.sgDetalle->setCells(0, 0, "01");
    p.sgDetalle->setCells(1, 0, "CO");
    p.sgDetalle->setCells(2, 0, "5");
    EXPECT_TRUE(p.sgDetalleSelectCell(2, 0));
    p.sgDetalle->setCells(7, 0, "20000");
    EXPECT_TRUE(p.sgDetalleSelectCell(7, 0));
    p.sgDetalle->setCells(8, 0, "500");
    EXPECT_TRUE(p.sgDetalleSelectCell(8, 0));
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Proceso terminado satisfactoriamente."});
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "cat_codigo = '2101' and bdc_debito = 20500"), 1);
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "cat_codigo = '1101' and bdc_credito = 20000"), 1);
    EXPECT_EQ(contar("solicitud_cheques_det_contable", "cat_codigo = '4105' and bdc_credito = 500"), 1);

    // A request given straight to the saver, without a screen to propose again. The discount
    // raises what the supplier's account must take to 20,000 + 500 = 20,500.00 while the lines
    // stay as built, so the error names 2101 and that sum.
    SolicitudCheque s = solicitud(20000);
    s.documentos[0].cxp_codigo = 5;
    s.documentos[0].descuento = 500;
    const qint64 antes = contar("solicitud_cheques");
    GrabadorSolicitudCheque g;
    EXPECT_FALSE(g.grabar(c(), s, "01"));
    EXPECT_TRUE(g.error().contains("2101") && g.error().contains("20,500.00")) << g.error().toStdString();
    EXPECT_EQ(contar("solicitud_cheques"), antes);
}

// A request of another location can be neither saved nor printed here.
TEST_P(PantallasSolicitudes, SolicitudDeOtraLocalidad)
{
    const qint64 n = escribir(solicitud(), "02");
    auto& p = abrir<TFProSolicitarCheques>();
    p.editbat_numero->setText(QString::number(n));
    (*mensajes)->clear();
    // The handler returns normally here, so the user is told whose request it is, and the disabled
    // buttons are what stops the save and the print.
    p.editbat_numeroExit();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList{"Localidad actual no válida. Esta solicitud de cheque pertenece a: "
                          "SUCURSAL 02"});
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_FALSE(p.BtnImprimir->isEnabled());
}

// From the menu: "Aprobar" opens the approval screen on the request, listed at once, while
// the request screen stays open.
TEST_P(PantallasSolicitudes, AprobarAbreLaAprobacionConLaSolicitud)
{
    // This first request should stay out of the approval list, which proves that the screen is
    // limited to the one it was opened for.
    escribir(solicitud());
    const qint64 n = escribir(solicitud());
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    // Points the screens' opening code at this area. The setting outlasts the local window, so it
    // is put back to null at the end, before the window is destroyed.
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    for (const char* item : {"SolicituddeCheques1", "AprobacinAnulacinSolicitudCheques1",
                             "SolicitudesdeCheques1"}) {
        QAction* a = ventana.menuBar()->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
    }
    ventana.menuBar()->findChild<QAction*>("SolicituddeCheques1")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto* p = qobject_cast<TFProSolicitarCheques*>(VentanaDeSubventana(area->subWindowList().first()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Registro de Solicitudes de Cheques");
    p->editbat_numero->setText(QString::number(n));
    p->editbat_numeroExit();
    (*mensajes)->clear();
    p->btnAprobar->click();
    QApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 2);
    auto* a = qobject_cast<TFproAprobarSolicitudesCheques*>(
        VentanaDeSubventana(area->activeSubWindow()));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((*mensajes)->texts(), QStringList());
    EXPECT_TRUE(a->btnActualizar->isEnabled());
    EXPECT_EQ(lista(*a), QStringList{QString::number(n)});
    // The request's number fills both ends of the range, and the screen stands on its second tab
    // with the list already there; the empty message list shows that the search ran without a
    // word.
    EXPECT_EQ(a->editbat_numerod->text(), QString::number(n));
    EXPECT_EQ(a->editbat_numeroh->text(), QString::number(n));
    EXPECT_EQ(a->pcPrincipal->currentIndex(), 1);
    // These screens were opened through the menu and are not in pantallas, so TearDown would miss
    // them; closing them and running the deferred deletes clears them while the area still exists.
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EstablecerAreaMDI(nullptr);
}

// Marked rows are approved first to last; a failure stops the walk there and leaves that row
// and the rest listed and marked, the ones before it approved. The account is the listed one.
TEST_P(PantallasSolicitudes, AprobacionEnOrdenYSeDetieneEnElFallo)
{
    prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 55});
    QList<qint64> n;
    // Amounts from 100 to 104 tell the five apart. Applied amount and both lines follow each one,
    // since the save refuses lines that do not match the rows.
    for (int i = 0; i < 5; ++i) {
        SolicitudCheque s = solicitud(100 + i);
        s.documentos[0].aplicado = 100 + i;
        s.contables = {linea("2101", 100 + i, 0), linea("1101", 0, 100 + i)};
        if (i == 3) s.chk_numero = 55;  // already a check of the account
        n << escribir(s);
    }
    auto& p = abrir<TFproAprobarSolicitudesCheques>();
    EXPECT_EQ(p.editban_codigo->text(), "B1");
    p.btnBuscar->click();
    ASSERT_EQ(lista(p).size(), 5);
    // Marks by double-click; the total follows.
    for (int r : {0, 1}) {
        p.sgTransacciones->setCurrentCell(r, 2);
        p.sgTransaccionesDblClick();
    }
    p.recalcularTotal();
    EXPECT_EQ(p.lblTotal->text(), "201.00");
    // The edits changed after the search do not move the approval elsewhere.
    p.editcta_numero->setText("999");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    // The fallback set above answers yes to both questions. Rows 0 and 1, 100 + 101 = 201.00,
    // become checks 1 and 2 and leave the list; with nothing marked the total returns to 0.00.
    p.btnActualizar->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea ACTUALIZAR esta(s) Solicitud(es) de Cheque ?",
                           "¿Está seguro(a) de ACTUALIZAR esta(s) Solicitud(es) de Cheque ?",
                           "Proceso Terminado Satisfactoriamente."}));
    EXPECT_EQ(chequeDe(n[0]), 1);
    EXPECT_EQ(chequeDe(n[1]), 2);
    EXPECT_EQ(lista(p), QStringList({QString::number(n[2]), QString::number(n[3]),
                                     QString::number(n[4])}));
    EXPECT_EQ(p.lblTotal->text(), "0.00");

    // Marks the three that remain. The third request becomes check 3, the fourth stops on number
    // 55 and the fifth is not tried, so it stays pending.
    p.cbSeleccionar->click();
    (*mensajes)->clear();
    p.btnActualizar->click();
    const QStringList t = (*mensajes)->texts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[2], "Proceso Cancelado actualizando la transaccion: 'CHK'-" +
                        QString::number(n[3]) + " MSG: Este número de cheque ya existe en esta cuenta.");
    EXPECT_EQ(estadoSolicitud(n[2]), "A");
    EXPECT_EQ(estadoSolicitud(n[3]), "P");
    EXPECT_EQ(estadoSolicitud(n[4]), "P");
    EXPECT_EQ(lista(p), QStringList({QString::number(n[3]), QString::number(n[4])}));
    // The marked rows equal the whole list, so the failed row and the one after it kept their
    // marks and can be tried again.
    EXPECT_EQ(lista(p, true), lista(p));
    // Three checks took numbers from the counter; the failed approval left it alone.
    EXPECT_EQ(contador("cta_chk_numero"), 3);
}

TEST_P(PantallasSolicitudes, RechazoYBusquedaSinCuenta)
{
    const qint64 a = escribir(solicitud());
    const qint64 b = escribir(solicitud());
    auto& p = abrir<TFproAprobarSolicitudesCheques>();
    p.editcta_numero->clear();
    (*mensajes)->clear();
    p.btnBuscar->click();
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Debe especificar una cuenta."});
    p.editcta_numero->setText("100");
    p.btnBuscar->click();
    p.sgTransacciones->setCurrentCell(1, 2);
    p.sgTransaccionesDblClick();
    // The total follows the mark, whatever made it.
    EXPECT_EQ(p.lblTotal->text(), "1,000.00");
    (*mensajes)->clear();
    (*mensajes)->setFallback(true);
    p.btnRechazar->click();
    EXPECT_EQ((*mensajes)->texts(),
              QStringList({"¿Desea  RECHAZAR esta Solicitud de Cheque ?",
                           "¿Está seguro(a) de RECHAZAR esta Solicitud de Cheque ?",
                           "Proceso Terminado Satisfactoriamente."}));
    EXPECT_EQ(estadoSolicitud(a), "P");
    EXPECT_EQ(estadoSolicitud(b), "R");
    EXPECT_EQ(lista(p), QStringList{QString::number(a)});
    EXPECT_EQ(contar("bancos_transacciones"), 0);
    // The last one rejected empties the list: no total is left standing.
    p.sgTransacciones->setCurrentCell(0, 2);
    p.sgTransaccionesDblClick();
    EXPECT_EQ(p.lblTotal->text(), "1,000.00");
    p.btnRechazar->click();
    EXPECT_EQ(estadoSolicitud(a), "R");
    EXPECT_EQ(lista(p), QStringList());
    EXPECT_EQ(p.lblTotal->text(), "0.00");
}

TEST_P(PantallasSolicitudes, RevisionRequiereBancoYCuenta)
{
    escribir(solicitud());
    auto& p = abrir<TFProRevisarSolicitudesCheques>();
    QStringList t;
    p.presentar = [&](report::Report& r) {
        const report::Document d = r.generate(report::Device::Pdf);
        for (int i = 0; i < d.pageCount(); ++i)
            for (const QString& x : d.texts(i)) t << x.trimmed();
    };
    p.editban_codigo->setText("B1");
    p.editcta_numero->clear();
    (*mensajes)->clear();
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Debe especificar una Cuenta de Banco."});
    // With both boxes empty the bank is asked for first.
    p.editban_codigo->clear();
    (*mensajes)->clear();
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->texts(), QStringList{"Debe especificar un Banco."});
    p.editban_codigo->setText("B1");
    p.editcta_numero->setText("100");
    p.editsup_codigo->setText("S1");
    p.editsup_codigoExit();
    EXPECT_EQ(p.editSuplidor->text(), "SUPLIDOR S1");
    p.btnImprimir->click();
    EXPECT_TRUE(t.contains("SUPLIDOR S1"));
    // The only request stored is pending, so a state filter that leaves it out finds nothing, and
    // the screen says so instead of presenting an empty report.
    p.setOpcion("rgEstado", 3);
    (*mensajes)->clear();
    p.btnImprimir->click();
    EXPECT_EQ((*mensajes)->texts(), QStringList{"No se encontraron registros."});
}

}  // namespace
