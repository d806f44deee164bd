/*
 * Runs the invoice inquiry against a test database, both through consultafacturas::Buscar and
 * through its screen. The fixture extends the quotation company with locations and document types,
 * and factura() inserts invoices straight into the tables, so the setup does not depend on the
 * invoicing code. Results are reduced to text keys whose order counts. The screen passes an
 * invoice on through the globals gs_tdo_codigo_doc and gi_numero_doc, which the base SetUp empties
 * before a test and the tests read after a double click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableWidget>

#include "core/screens/abrirformulario.h"
#include "core/context/errores.h"
#include "core/screens/ventanas.h"
#include "invoicing/recuperarfactura.h"
#include "invoicing/screens/uprofacturas.h"
#include "cotizaciones_prueba.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "sales/consultafacturas.h"
#include "sales/screens/uconfacturas.h"

namespace {

using prueba::insertarFila;
using prueba::localidad;
using prueba::tipoDocumento;

using consultafacturas::Factura;
using consultafacturas::Filtro;

// Locations 01 and 02 of division D1 and 03 of D2; credit type "FC" and cash type "FT".
class ConsultaFacturas : public prueba::CotizacionBase {
  protected:
    void SetUp() override
    {
        CotizacionBase::SetUp();
        // An ASSERT that fails inside the base SetUp leaves that function alone, so the failure
        // has to be checked here before more rows are inserted.
        if (HasFatalFailure()) return;
        localidad(c(), "02");
        localidad(c(), "03");
        // Puts the working location and the two new ones in D1; the next update then moves 03 to
        // D2, so the two must stay in this order.
        ejecutar("update localidades set div_codigo = 'D1'");
        ejecutar("update localidades set div_codigo = 'D2' where loc_codigo = '03'");
        tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .entradaSalida = "S"});
        tipoDocumento(c(), {.tdo = "FC", .tipo = "FT", .entradaSalida = "S"});
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'FC'");
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'N' where tdo_codigo = 'FT'");
    }
    // Inserts an invoice header and its lines. The net amount is 100 times the number (invoice 7
    // is worth 700.00) and does not depend on lineas; with lineas = 0 the header stands alone. The
    // lines have nothing pending, which is why the "pendientes" case below expects an empty list.
    void factura(const char* loc, const char* tdo, qint64 numero, const QDate& fecha,
                 const char* clt, const char* nombre, const char* estado = "A", int lineas = 1,
                 const char* hora = "10:15:00")
    {
        insertarFila(c(), "facturas",
                     {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                      {"fac_codigo", numero}, {"fac_fecha", fecha}, {"clt_codigo", clt},
                      {"clt_nombres", nombre}, {"ven_codigo", "V1"}, {"caj_codigo", "01"},
                      {"fac_neto", 100.0 * numero}, {"fac_estado", estado}, {"hora_add", hora}});
        for (int i = 1; i <= lineas; ++i)
            insertarFila(c(), "facturas_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", loc}, {"tdo_codigo", tdo},
                          {"fac_codigo", numero}, {"dfa_item", i}, {"alm_codigo", "01"},
                          {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"dfa_cantidad", 1.0},
                          {"dfa_precio", 100.0}, {"dfa_neto", 100.0}, {"dfa_pendientes", 0.0}});
    }
    // Keeps the order received, so one comparison of keys such as "01-FC-9" checks both which
    // invoices came back and how they were sorted.
    QStringList claves(const QList<Factura>& fs)
    {
        QStringList out;
        for (const Factura& f : fs)
            out << f.loc_codigo + "-" + f.tdo_codigo + "-" + QString::number(f.fac_codigo);
        return out;
    }
    // The range holds a single day because both ends are the same date; the cases below start from
    // this filter and change one condition.
    Filtro hoy()
    {
        Filtro f;
        f.div_codigo = "D1";
        f.fechaDesde = f.fechaHasta = QDate::currentDate();
        return f;
    }
};
QUIMBO_EN_MOTORES(ConsultaFacturas);

TEST_P(ConsultaFacturas, ListsTheDivisionsInvoicesOncePerInvoiceNewestFirst)
{
    const QDate d = QDate::currentDate();
    // Five lines, yet the invoice must come back once.
    factura("01", "FC", 7, d, "C1", "ANA", "A", 5);
    factura("01", "FC", 9, d, "C2", "LUIS");
    factura("02", "FT", 3, d, "CONT", "CONTADO");
    // Yesterday's date keeps this one out until the range is widened below.
    factura("01", "FC", 10, d.addDays(-1), "C1", "ANA");
    factura("03", "FC", 11, d, "C1", "ANA");
    // Neither this invoice, in state R, nor the next one, in state P and without lines, may appear
    // in the results.
    factura("01", "FC", 12, d, "C1", "ANA", "R");
    factura("01", "FC", 13, d, "C1", "ANA", "P", 0);
    // The name written here for the cash sale must be the one listed, in place of the CONTADO
    // stored in the invoice header.
    insertarFila(c(), "facturas_clientes_contado",
                 {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "FT"},
                  {"fac_codigo", 3}, {"clt_nombres", "PEDRO DE PASO"}});

    QList<Factura> fs = consultafacturas::Buscar(c(), hoy());
    EXPECT_EQ(claves(fs), (QStringList{"01-FC-9", "01-FC-7", "02-FT-3"}));
    EXPECT_EQ(fs[0].nombre, "LUIS");
    EXPECT_EQ(fs[0].ven_nombre, "PEDRO");
    EXPECT_EQ(fs[2].nombre, "PEDRO DE PASO");

    Filtro f = hoy();
    f.fechaDesde = d.addDays(-1);
    // Invoice 10 has the highest number of the four but comes last, because the date sorts ahead
    // of the number.
    EXPECT_EQ(claves(consultafacturas::Buscar(c(), f)),
              (QStringList{"01-FC-9", "01-FC-7", "02-FT-3", "01-FC-10"}));

    struct Caso {
        const char* nombre;
        std::function<void(Filtro&)> poner;
        QStringList esperado;
    };
    // The customer condition takes a code or part of a name: "NTA" finds CONTADO, although that
    // invoice is listed as PEDRO DE PASO. The numbers 4 to 8 leave out 3 and 9, and hour "11" does
    // not match 10:15:00.
    const Caso casos[] = {
        {"cliente por codigo", [](Filtro& x) { x.cliente = "C2"; }, {"01-FC-9"}},
        {"cliente por nombre", [](Filtro& x) { x.cliente = "NTA"; }, {"02-FT-3"}},
        {"tipo", [](Filtro& x) { x.tdo_codigo = "FT"; }, {"02-FT-3"}},
        {"numeros", [](Filtro& x) { x.desde = 4; x.hasta = 8; }, {"01-FC-7"}},
        // The working location ("01") and the locations without a division (none here).
        {"sin division", [](Filtro& x) { x.div_codigo.clear(); }, {"01-FC-9", "01-FC-7"}},
        {"otra hora", [](Filtro& x) { x.hora = "11"; }, {}},
        {"pendientes", [](Filtro& x) { x.pendientes = true; }, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A fresh filter per case, so that conditions do not pile up from one case to the next.
        Filtro x = hoy();
        k.poner(x);
        EXPECT_EQ(claves(consultafacturas::Buscar(c(), x)), k.esperado);
    }

    EXPECT_NO_THROW(consultafacturas::VerificarTipo(c(), "FC"));
    // CT is the quotation type of the base company, so it exists but is not an invoice type.
    EXPECT_THROW(consultafacturas::VerificarTipo(c(), "CT"), Rechazo);
}

// The screen lists, shows the lines of the row chosen and hands it to the invoice form.
TEST_P(ConsultaFacturas, ScreenListsShowsLinesAndHandsOver)
{
    factura("01", "FC", 7, QDate::currentDate(), "C1", "ANA", "A", 2);
    TFconFacturas p;
    // The signal is emitted by hand because the form is not opened in an MDI area here; it fills
    // in the division of the working location.
    Q_EMIT p.activated();
    EXPECT_EQ(p.Editdiv_codigo->text(), "D1");
    // No invoice has customer ZZ: the search must answer with a message and stay on the first
    // page.
    p.editclt_codigo->setText("ZZ");
    p.btnBuscarClick();
    EXPECT_EQ((*mensajes)->last(), consultafacturas::kSinRegistros);
    EXPECT_EQ(p.PageControl1->currentIndex(), 0);
    p.btnLimpiarClick();
    // Finding the invoice now shows that clearing removed ZZ and left a filter that still works.
    p.btnBuscarClick();
    ASSERT_EQ(p.facturas().size(), 1);
    EXPECT_EQ(p.PageControl1->currentIndex(), 1);
    EXPECT_EQ(p.sgTransacciones->cells(TFconFacturas::cNombre, 0), "ANA");
    EXPECT_EQ(p.sgTransacciones->cells(TFconFacturas::cMonto, 0), "700.00");
    p.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(p.dbgDetalle->rowCount(), 2);
    p.sgTransaccionesDblClick();
    EXPECT_EQ(gs_tdo_codigo_doc, "FC");
    EXPECT_EQ(gi_numero_doc, 7);
    // Closing the inquiry drops the pending number, so the hand-over does not outlive it.
    p.close();
    EXPECT_EQ(gi_numero_doc, 0);
}

// A working location without a division (blank or never set) still finds its own invoices, and
// those of the other locations without one, never those of a division.
TEST_P(ConsultaFacturas, WorkingLocationWithoutDivisionFindsItsInvoices)
{
    const QDate d = QDate::currentDate();
    factura("01", "FC", 7, d, "C1", "ANA");
    factura("02", "FC", 8, d, "C2", "LUIS");
    factura("03", "FC", 9, d, "C1", "ANA");
    // Both ways the column can hold no division, tried on the same three invoices.
    for (const char* sinDivision : {"''", "null"}) {
        SCOPED_TRACE(sinDivision);
        ejecutar(QString("update localidades set div_codigo = %1 where loc_codigo in ('01', '02')")
                     .arg(sinDivision));
        TFconFacturas p;
        Q_EMIT p.activated();
        EXPECT_TRUE(p.Editdiv_codigo->text().isEmpty());
        p.btnBuscarClick();
        // Location sorts ahead of number within a date: 7 of location 01 comes before 8 of
        // location 02.
        EXPECT_EQ(claves(p.facturas()), (QStringList{"01-FC-7", "02-FC-8"}));
        p.Editdiv_codigo->setText("D2");
        p.btnBuscarClick();
        EXPECT_EQ(claves(p.facturas()), QStringList{"03-FC-9"});
    }
}

// A double click opens the invoice form in front of the inquiry with the invoice loaded: the
// form's activation (defaults, then the hand-over) runs once as it opens, whatever the window
// system reports, and coming back to the main window loads nothing again.
TEST_P(ConsultaFacturas, DoubleClickOpensTheInvoiceInTheInvoiceForm)
{
    factura("01", "FC", 7, QDate::currentDate(), "C1", "ANA");
    registrarVentanas();
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    QApplication::setActiveWindow(&area);
    EstablecerAreaMDI(&area);
    // Undoes the global state even when an ASSERT returns early. It is declared after area and
    // therefore destroyed before it, so the global does not keep pointing to a dead area.
    struct Restaurar {
        ~Restaurar()
        {
            EstablecerAreaMDI(nullptr);
            gs_forma_activa.clear();
        }
    } restaurar;
    auto* p = qobject_cast<TFconFacturas*>(AbrirFormularioMDI("TFconFacturas"));
    ASSERT_NE(p, nullptr);
    p->btnBuscarClick();
    ASSERT_EQ(p->facturas().size(), 1);
    (*mensajes)->clear();
    p->sgTransaccionesDblClick();
    // The cast gives null if the inquiry, or no window, is in front, so this also checks which
    // window is current.
    auto* f = qobject_cast<TFProFacturas*>(VentanaDeSubventana(area.currentSubWindow()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->editTdo_codigo->text(), "FC") << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(f->editfac_codigo->text(), "7");
    EXPECT_EQ(f->editclt_codigo->text(), "C1");
    // factura() passes no currency, but the field must be filled once the form has opened.
    EXPECT_FALSE(f->editmon_codigo->text().trimmed().isEmpty());
    // Imitates coming back to the main window. A second activation would try to load the invoice
    // over the one already shown and leave the message looked for below.
    QEvent vuelta(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&area, &vuelta);
    QApplication::processEvents();
    EXPECT_FALSE((*mensajes)->contains(kLimpiarAntesDeTraer)) << (*mensajes)->texts().join("\n").toStdString();
    for (QMdiSubWindow* sub : area.subWindowList()) sub->close();
    // Deletions posted by closing the windows are carried out now, while the area still exists,
    // instead of waiting for an event loop that does not run here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The invoice form reads the working location's invoices: a listed invoice of another location
// with the same type and number is refused instead of being handed over in place of this one.
TEST_P(ConsultaFacturas, OpensOnlyInvoicesOfTheWorkingLocation)
{
    factura("01", "FC", 7, QDate::currentDate(), "C1", "ANA");
    factura("02", "FC", 7, QDate::currentDate(), "C2", "LUIS");
    TFconFacturas p;
    Q_EMIT p.activated();
    p.btnBuscarClick();
    ASSERT_EQ(p.facturas().size(), 2);
    struct Caso {
        const char* loc;
        bool abre;
    };
    // The refused row goes first, while the hand-over variables still have the empty values set by
    // the base SetUp.
    for (const Caso& k : {Caso{"02", false}, Caso{"01", true}}) {
        SCOPED_TRACE(k.loc);
        int fila = -1;
        for (int r = 0; r < p.facturas().size(); ++r)
            if (p.facturas().at(r).loc_codigo == k.loc) fila = r;
        ASSERT_GE(fila, 0);
        // The double click acts on the grid's current row, so the row is chosen by its location
        // and not by an assumed position.
        p.sgTransacciones->setCurrentCell(fila, TFconFacturas::cTipo);
        // The call must return true for the refused row too; the refusal shows in the last message
        // and in the variables left empty.
        ASSERT_TRUE(ui::guarded([&] { p.sgTransaccionesDblClick(); }));
        if (k.abre) {
            EXPECT_EQ(gs_tdo_codigo_doc, "FC");
            EXPECT_EQ(gi_numero_doc, 7);
        } else {
            EXPECT_EQ((*mensajes)->last(), "La factura pertenece a la localidad 02.");
            EXPECT_TRUE(gs_tdo_codigo_doc.isEmpty());
            EXPECT_EQ(gi_numero_doc, 0);
        }
    }
    p.close();
}

}  // namespace
