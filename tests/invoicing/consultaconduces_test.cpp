/*
 * Exercises the note lists, the inquiry screen, the stage screens' picker and the dispatch check
 * on one invoice with two notes. Set-up generates the notes with GenerarConduce, as of now, so
 * lists without dates find them. The tests then call the list functions directly or drive the
 * screens through their handlers and buttons. A refused action makes ui::guarded return false, and
 * its text is read as the last entry in mensajes. A chosen note travels between screens in the
 * global gi_numero_doc, which the receiving screen clears.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "conduces_prueba.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "invoicing/conduces_consulta.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/screens/uetapasconduces.h"
#include "invoicing/screens/uframeconduces.h"
#include "invoicing/screens/uprodespachomercanciaclientes.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

// FZ 1 goes by delivery. Note 1 takes line 1 (initiated, not sent); note 2 takes line 3
// (neither). The SER line stays pending.
class ConsultaConduces : public prueba::PantallaConNavegador {
  protected:
    // Order matters: the window classes are registered before CrearVentana looks them up by name,
    // and the invoice must exist before entregar loads it.
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gb_sesion_iniciada = false;
        registrarVentanas();
        prueba::facturaPorEntregar(c());
        // The invoice lists take only invoices marked for delivery, so FZ 1 needs this flag.
        ejecutar("update facturas set fac_delivery = 'S'");
        entregar(1, true);
        entregar(3, false);
    }
    // Generates and commits a note for a single invoice line. The invoice is loaded again on each
    // call, so the second note starts from what the first one left pending.
    void entregar(int item, bool iniciar)
    {
        NotaEntrega n{.factura = CargarFacturaPorEntregar(c(), "FZ", 1),
                      .mtr = "T1",
                      .cho = "CH1",
                      .direccion = "CALLE 1",
                      .iniciar = iniciar,
                      .enviar = false,
                      .usuario = "ANA",
                      .ahora = QDateTime::currentDateTime()};
        // All lines get a serial, but only the marked one is meant for the note; the SER line is
        // never marked here.
        for (LineaPorEntregar& l : n.factura.lineas) {
            l.serie = "SN-1";
            l.marcada = l.item == item;
        }
        db::Transaction t(c());
        GenerarConduce(c(), n);
        t.commit();
    }
    // Pulls one numeric column in list order, so the comparisons check sorting as well as content.
    static QList<qint64> numeros(const QList<db::Row>& filas, const QString& col = "con_numero")
    {
        QList<qint64> r;
        for (const db::Row& f : filas) r << f.value(col).toLongLong();
        return r;
    }
};
QUIMBO_EN_MOTORES(ConsultaConduces);

// With every date blank the list holds today's notes; the stage choices pick by flag.
TEST_P(ConsultaConduces, ListaPorEstado)
{
    using F = FiltroListaConduces;
    // Neither note is sent, so NoEnviados and NoEntregados give both and Enviados none; only the
    // initiation flag separates 1 from 2.
    const struct {
        F::Estado estado;
        QList<qint64> esperados;
    } casos[] = {{F::Todos, {1, 2}},        {F::Iniciados, {1}},     {F::NoIniciados, {2}},
                 {F::NoEnviados, {1, 2}},   {F::Enviados, {}},       {F::NoEntregados, {1, 2}}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.estado);
        EXPECT_EQ(numeros(ResumenConduces(c(), {.estado = k.estado})), k.esperados);
    }
    // Moved three days back, note 2 drops out of the list without dates and returns only when a
    // range covers it.
    ejecutar("update conduces set con_fecha = :d where con_numero = 2",
             {{"d", QDate::currentDate().addDays(-3)}});
    EXPECT_EQ(numeros(ResumenConduces(c(), {})), QList<qint64>{1});
    // Note 2 comes first because its date is now earlier, although its number is higher.
    EXPECT_EQ(numeros(ResumenConduces(c(), {.desdeConduce = QDate::currentDate().addDays(-3),
                                            .hastaConduce = QDate::currentDate()})),
              (QList<qint64>{2, 1}));
}

// An invoice criterion lists invoices sent by delivery, with a pending line when asked.
TEST_P(ConsultaConduces, FacturasPorEntregar)
{
    // Posted after set-up, so the delivery flag has to be set again to reach this invoice.
    prueba::facturaPosteada(c(), {.tdo = "FZ", .fac = 2, .lineas = {{.art = "A1", .cantidad = 1}}});
    ejecutar("update facturas set fac_delivery = 'S'");
    ejecutar("update facturas_detalle set dfa_pendientes = 0 where fac_codigo = 2");
    // Pending lines are required by default: invoice 2 has none left, while invoice 1 still has
    // the SER line.
    EXPECT_EQ(numeros(FacturasParaConduces(c(), {.tdo = "FZ"}), "fac_codigo"), QList<qint64>{1});
    EXPECT_EQ(numeros(FacturasParaConduces(c(), {.tdo = "FZ", .soloPendientes = false}),
                      "fac_codigo"),
              (QList<qint64>{1, 2}));
    // Now invoice 1 fails on the delivery flag and invoice 2 on pending lines, so the list is
    // empty.
    ejecutar("update facturas set fac_delivery = 'N' where fac_codigo = 1");
    EXPECT_EQ(numeros(FacturasParaConduces(c(), {.cliente = "mar"}), "fac_codigo"), QList<qint64>{});
}

// The inquiry lists, shows the current note's stage data and lines, and hands the note to the
// sending screen.
TEST_P(ConsultaConduces, Consulta)
{
    QPointer<ui::ChildWindow> w = CrearVentana("TfConsultadeconduces");
    // The cast gives null both for a missing window and for one of another class, so the assertion
    // below covers the two.
    auto* p = qobject_cast<TfConsultadeconduces*>(w.data());
    ASSERT_TRUE(p);
    pantalla = p;
    p->show();
    TFrameconduces& fr = *p->Frameconduces;
    ASSERT_TRUE(ui::guarded([&] { p->btnBuscarClick(); }));
    ASSERT_EQ(fr.sgConduces->rowCount(), 2);
    // Column 6 shows the initiation flag: S for note 1, N for note 2.
    EXPECT_EQ(fr.sgConduces->cells(6, 0), "S");
    EXPECT_EQ(fr.sgConduces->cells(6, 1), "N");
    // Finds a detail field by its column name. The question mark makes a column without a field
    // differ from an empty one.
    auto campo = [&](const QString& col) {
        for (const auto& [c, e] : p->detalle)
            if (c == col) return e->text();
        return QString("?");
    };
    EXPECT_EQ(campo("chofer"), "PEDRO");
    EXPECT_EQ(campo("medio_transporte"), "CAMION");
    EXPECT_EQ(campo("direccion_envio"), "CALLE 1");
    ASSERT_EQ(p->sgLineas->rowCount(), 1);
    EXPECT_EQ(p->sgLineas->cells(2, 0), "5.00");

    // By invoice: the invoices, then the notes of the chosen one.
    fr.filtro->edittdo_codigo->setText("FZ");
    // With an invoice criterion the same button fills the invoice panel, which takes the place of
    // the filter until ocultarFacturas.
    ASSERT_TRUE(ui::guarded([&] { p->btnBuscarClick(); }));
    EXPECT_FALSE(fr.pnlFacturas->isHidden());
    EXPECT_TRUE(fr.filtro->isHidden());
    EXPECT_EQ(fr.sgFacturas->rowCount(), 1);
    EXPECT_EQ(fr.sgLineasFactura->rowCount(), 3);
    EXPECT_EQ(fr.sgConduces->rowCount(), 2);
    fr.ocultarFacturas();
    EXPECT_FALSE(fr.filtro->isHidden());

    // Nothing today under another number.
    fr.filtro->edittdo_codigo->clear();
    fr.filtro->Editconduce->setText("9");
    EXPECT_FALSE(ui::guarded([&] { p->btnBuscarClick(); }));
    EXPECT_EQ((*mensajes)->last(), kConsultaConducesVacia);

    fr.filtro->Editconduce->setText("2");
    ASSERT_TRUE(ui::guarded([&] { p->btnBuscarClick(); }));
    fr.filtro->btnEnviar->click();
    EXPECT_EQ(gi_numero_doc, 2);
    // The sending screen takes the note on activation.
    TFEnviodeconduces envio;
    // The signal is emitted by hand, since this window is never shown.
    Q_EMIT envio.activated();
    EXPECT_EQ(envio.editConduce->text(), "2");
    // Back to 0 once taken, so a later activation does not load the same note again.
    EXPECT_EQ(gi_numero_doc, 0);
    EXPECT_EQ(envio.sgTransacciones->rowCount(), 1);
}

// A stage screen picks its note from the list, which offers only the notes still to stamp.
TEST_P(ConsultaConduces, EtapaEligeDeLaLista)
{
    auto& p = abrir<TFInicializaciondeconduces>();
    // Kept before the list opens, because the screen widens to 855 for it and must return to this
    // width on accepting.
    const int ancho = p.width();
    p.SpeedButton1Click();
    TFrameconduces& fr = *p.Frameconduces;
    EXPECT_FALSE(fr.isHidden());
    EXPECT_EQ(p.width(), 855);
    // The state choice is locked to the notes not yet initiated, so one already stamped cannot be
    // picked: note 1 is left out and note 2 is the only row.
    EXPECT_FALSE(fr.filtro->rgEstado->isEnabled());
    EXPECT_EQ(fr.filtro->estado(), FiltroListaConduces::NoIniciados);
    ASSERT_TRUE(ui::guarded([&] { fr.btnBuscarClick(); }));
    ASSERT_EQ(fr.sgConduces->rowCount(), 1);
    EXPECT_EQ(fr.sgConduces->cells(1, 0), "2");
    fr.filtro->btnAceptar->click();
    EXPECT_TRUE(fr.isHidden());
    EXPECT_EQ(p.editConduce->text(), "2");
    EXPECT_EQ(p.sgTransacciones->rowCount(), 1);
    EXPECT_EQ(p.width(), ancho);
}

// The dispatch check: only lines in the waiting state, which nothing writes; the typed code and
// quantity are checked against the note and the stock; nothing is written.
TEST_P(ConsultaConduces, DespachoSoloVerifica)
{
    // Menu entries may have no class, hence the null test before the comparison.
    for (const menu::Item& i : menu::Items())
        EXPECT_NE(QString::fromLatin1(i.clase ? i.clase : ""), "TFprodespachomercanciaclientes");
    QPointer<ui::ChildWindow> w = CrearVentana("TFprodespachomercanciaclientes");
    auto* p = qobject_cast<TFprodespachomercanciaclientes*>(w.data());
    ASSERT_TRUE(p);
    pantalla = p;
    p->show();
    // Both notes are still outside state P, so the search is refused and the screen stays on its
    // first tab.
    EXPECT_FALSE(ui::guarded([&] { p->btnBuscarClick(); }));
    EXPECT_EQ((*mensajes)->last(), kConducesSinRegistros);
    EXPECT_EQ(p->pgDespacho->currentIndex(), 0);

    // CD is the type of the notes, not of an invoice, so the field refuses it. It is cleared
    // afterwards to keep it out of the next search.
    p->edittdo_codigo->setText("CD");
    EXPECT_FALSE(ui::guarded([&] { p->edittdo_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), kNoEsFactura);
    p->edittdo_codigo->clear();

    // Puts note 1 in the waiting state by hand; the count taken next is compared again after
    // authorising.
    ejecutar("update conduces set con_estado = 'P' where con_numero = 1");
    const qint64 antes = contar("conduces", "con_estado = 'P'");
    ASSERT_TRUE(ui::guarded([&] { p->btnBuscarClick(); }));
    EXPECT_EQ(p->sgconduces->rowCount(), 1);
    EXPECT_EQ(p->sgconduces->cells(4, 0), "1");
    p->pgDespacho->setCurrentIndex(2);
    ASSERT_EQ(p->sgDetalle->rowCount(), 1);
    using D = TFprodespachomercanciaclientes;
    EXPECT_EQ(p->sgDetalle->cells(D::kDespachar, 0), "5.00");

    // The note holds 5 of A1, so article SER and quantity 4 each fail one check. A refused entry
    // leaves its cell blank, even the quantity that showed 5.00.
    const struct {
        int col;
        QString texto, mensaje;
    } casos[] = {{D::kCodigo, "SER", "Articulo no corresponde con el articulo facturado"},
                 {D::kDespachar, "4", "Esta cantidad no corresponde con la cantidad Facturada"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        EXPECT_FALSE(p->sgDetalle->enterText(k.col, 0, k.texto));
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
        EXPECT_EQ(p->sgDetalle->cells(k.col, 0), "");
    }
    EXPECT_TRUE(p->sgDetalle->enterText(D::kCodigo, 0, "A1"));
    // The same code, accepted a moment ago, is now refused because 2 in stock does not cover 5.
    ejecutar("update articulos_almacen set ara_existencia = 2 where art_codigo = 'A1'");
    EXPECT_FALSE(p->sgDetalle->enterText(D::kCodigo, 0, "A1"));
    EXPECT_EQ((*mensajes)->last(), "La cantidad facturada es mayor a la existencia.");
    // Without a warehouse row the message differs from the one for too little stock, so the two
    // situations stay apart.
    ejecutar("delete from articulos_almacen where art_codigo = 'A1'");
    EXPECT_FALSE(p->sgDetalle->enterText(D::kCodigo, 0, "A1"));
    EXPECT_EQ((*mensajes)->last(), "Este articulo no existe en el almacen seleccionado.");

    // Authorising must leave the note in state P and stamp no line as sent.
    p->btnAutorizar->click();
    EXPECT_EQ(contar("conduces", "con_estado = 'P'"), antes);
    EXPECT_EQ(contar("conduces", "con_ind_enviado = 'S'"), 0);
}

}  // namespace
