/*
 * Drives the reception windows, the inquiry and the printed report against a test database, as a
 * user at the screen would. The fixture seeds the master data, opens windows by class name in an
 * MDI area and replaces the report hook, so each print is recorded in memory and reaches a PDF
 * just when a test asks for a printer. Setting text on a field does not run its exit handler, so
 * the tests call the handlers themselves, document type first. They then compare grid cells, the
 * message log and the stored rows. The session globals and the report hooks are shared by the
 * whole process, which is why set-up and tear-down frame every test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/umenuprincipal.h"
#include "core/screens/ventanas.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/reports/recepcion_impresion.h"
#include "purchasing/screens/uconrecepciones.h"
#include "purchasing/screens/uprorecepcioncompras.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using R = TFProRecepcionComprasII;

// What the last print showed, and where it went.
struct ImpresionVista {
    int veces = 0;
    QStringList textos;
    double alto = 0;
};

// Fixture for the tests of whole windows. It owns the main window that hosts the MDI area, keeps
// track of the windows opened so tear-down can close them, and holds the record of the last print.
// Set-up runs the base class first because the seeding goes through its connection; tear-down runs
// the base class last for the same reason.
class RecepcionCompleta : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_mon_codigo = "DOP";
        gs_usr_codigo.clear();
        gs_costo_utilizado = "U";
        gs_alm_default = "01";
        // These flags and the 18 % company rate are process-wide. TearDown puts gb_loc_ind_ncf and
        // gr_cia_itbis back to false and 0, so a later test in the same run does not inherit them.
        gb_loc_ind_ncf = true;
        gb_loc_no_adm = true;
        gs_loc_tipo_impresion.clear();
        gr_cia_itbis = 18;
        registrarVentanas();
        principal = std::make_unique<QMainWindow>();
        // A raw pointer is enough: setCentralWidget hands the area to the main window, which
        // deletes it. That is also why TearDown clears the registered area before it resets
        // principal.
        auto* area = new QMdiArea;
        principal->setCentralWidget(area);
        principal->resize(1200, 800);
        principal->show();
        EstablecerAreaMDI(area);
        prueba::tipoDocumento(c(), {.tdo = "CO", .tipo = "CO", .afectaCxp = "S"});
        prueba::tipoDocumento(c(), {.tdo = "OC", .tipo = "OC"});
        prueba::insertarFila(c(), "suplidores",
                             {{"cia_codigo", "01"},
                              {"sup_codigo", "S1"},
                              {"sup_nombre", "FERRETERIA"},
                              {"sup_ind_itbis", "S"},
                              {"sup_transparentar_itbis", "N"},
                              {"sup_ind_informal", "N"}});
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "30"},
                              {"cpa_descripcion", "30 DIAS"}, {"cpa_dias", 30}});
        // The price of 150 and the cost of 100 are what later checks count on: btn3 brings 150
        // into the grid, and an order of 6 units at 100 with 18 % comes to 708.
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .precio = 150,
                               .existencias = {{"01", 10}}, .costo = 100});
        for (const char* a : {"A2", "A3", "A4", "A5"})
            prueba::articulo(c(), {.art = a, .descripcion = QString("ARTICULO ") + a,
                                   .existencias = {{"01", 1}}, .costo = 50});
        // There is no where clause, so all the articles seeded so far become taxed at 18 %.
        // Articles added later by a test, such as ZZ of company 02, are not touched by it.
        ejecutar("update articulos set art_controla_existencia = 'S', art_ind_impuesto = 'S',"
                 " art_porciento_itbis = 18");
        // The not exists guard lets this run whether or not the seeding above already linked
        // warehouse 01 to location 01, without inserting the pair twice.
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        pdf = ruta() + "recepcion.pdf";
        // Takes the place of the choice of printer: output is sent to a PDF at a known path and
        // true lets the print go on. The presence of that file is how the tests tell a real print
        // from a preview.
        report::setPrinterChooser([this](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        // Stands in for the step that shows a report. It counts the call, notes the page height,
        // renders the pages to collect their texts, and prints just when aImpresora is set. It
        // captures the fixture, so TearDown must replace it before the fixture is destroyed.
        R::mostrarReporte() = [this](report::Report& r, QWidget* w) {
            ++vista.veces;
            vista.alto = r.page().height();
            const report::Document d = r.generate(report::Device::Screen);
            vista.textos.clear();
            // The texts of all pages go into one flat list, so a count or a contains on it speaks
            // of the whole document and not of one page.
            for (int i = 0; i < d.pageCount(); ++i) vista.textos << d.texts(i);
            if (aImpresora) r.printToPrinter(w);
        };
    }
    void TearDown() override
    {
        // A QPointer turns null when its widget is destroyed, so windows that a test already
        // closed and deleted are passed over here.
        for (QPointer<QWidget> w : abiertas)
            if (w) w->close();
        // Closing may leave a window waiting in the event queue for its deletion. Deferred deletes
        // are delivered here by hand, so the windows are gone before their MDI area is; the second
        // call below does the same for whatever the main window's destruction posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EstablecerAreaMDI(nullptr);
        principal.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // This replacement captures nothing, so it can outlive the fixture. It sends the report to
        // its own print method, in place of the recorder installed by SetUp.
        R::mostrarReporte() = [](report::Report& r, QWidget* w) { r.print(w); };
        report::setPrinterChooser({});
        gb_loc_ind_ncf = false;
        gr_cia_itbis = 0;
        gb_modo_consulta = false;
        BaseDatos::TearDown();
    }
    // Creates a window by class name, shows it and runs its activation, then returns it as T. The
    // older form can be asked for with the default T because it casts to R as well. The window is
    // added to abiertas, so TearDown closes it if the test does not.
    template <class T = R>
    T& abrir(const char* clase = "TFProRecepcionComprasII")
    {
        auto* w = qobject_cast<T*>(CrearVentana(clase));
        EXPECT_TRUE(w);
        abiertas << w;
        w->show();
        QApplication::setActiveWindow(w);
        // Activation is emitted by hand so the code attached to it runs even where the platform
        // gives the window no real focus. The date test below shows that it matters: it moves a
        // new reception's date to today.
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }
    // Types a value and leaves the field. QLineEdit::setText does not emit editingFinished, so the
    // caller passes the exit handler to run; it goes through ui::guarded, and tests then look for
    // a refusal in the message log.
    static void escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        ui::guarded(salida);
    }
    // The header of a new reception from S1, ready to save.
    void cabecera(R& p, const QString& factura = "F-1")
    {
        // The document type goes first and the reception number stays empty, so a save has to
        // assign one: 1 when the table holds no receptions. Reference, NCF and reception date are
        // just filled in, with no exit handler run for them.
        escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
        escribir(p.editsup_codigo, "S1", [&] { p.editsup_codigoExit(); });
        escribir(p.editcpa_codigo, "30", [&] { p.editcpa_codigoExit(); });
        p.edittri_referencia->setText(factura);
        p.edittri_ncf->setText("B0100000001");
        p.edittri_fecha_recepcion->setDate(QDate(2026, 3, 1));
        escribir(p.editalm_codigo, "01", [&] { p.editalm_codigoExit(); });
    }
    // Reads the first column of the first row as a number. A query without rows gives -1, so a
    // missing row cannot pass for a stored 0 in the comparisons below.
    double dato(const QString& sql)
    {
        db::Query q(c(), sql);
        q.open();
        return q.isEmpty() ? -1 : q.rows().first().dbl(q.rows().first().columnNames().first());
    }
    // Like dato but for text. No rows gives an empty string, and the value is trimmed so that
    // padding in a fixed-width column does not upset a comparison.
    QString texto(const QString& sql)
    {
        db::Query q(c(), sql);
        q.open();
        return q.isEmpty() ? QString() : q.rows().first().str(q.rows().first().columnNames().first()).trimmed();
    }
    // Collects a grid column from top to bottom, leaving out blank cells. The empty entry row
    // therefore does not show up, and a position in the result is not necessarily a row number.
    static QStringList columna(const ui::StringGrid* g, int col)
    {
        QStringList v;
        for (int r = 0; r < g->rowCount(); ++r)
            if (!g->cells(col, r).trimmed().isEmpty()) v << g->cells(col, r).trimmed();
        return v;
    }

    QList<QPointer<QWidget>> abiertas;
    std::unique_ptr<QMainWindow> principal;
    QString pdf;
    // Holds the last print, while veces adds up over the whole test unless the test resets it with
    // vista = {}.
    ImpresionVista vista;
    bool aImpresora = false;
};
QUIMBO_EN_MOTORES(RecepcionCompleta);

TEST_P(RecepcionCompleta, EveryScreenOpensAndTheInquiryIsOnTheMenu)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << i.claseTexto();
    EXPECT_TRUE(enMenu.contains("TfConRecepciones"));
    // The older form is not offered on the menu, yet it can still be created by class name, as the
    // lines below do and as the inquiry does when it opens a document.
    EXPECT_FALSE(enMenu.contains("TFProRecepcionInventario"));
    auto& inq = abrir<TfConRecepciones>("TfConRecepciones");
    EXPECT_EQ(inq.windowTitle(), "Consulta de Compras y Recepciones.");
    EXPECT_EQ(inq.edittri_fechad->date(), QDate::currentDate());
    EXPECT_EQ(inq.edittri_fechah->date(), QDate::currentDate());
    auto& vieja = abrir("TFProRecepcionInventario");
    EXPECT_EQ(vieja.windowTitle(), "Recepción de Compras");
    EXPECT_EQ(vieja.sgDetalle->columnCount(), 16);
    EXPECT_EQ(vieja.btnGrabar->text(), "Grabar (F3)");
    EXPECT_TRUE(vieja.edittri_margen_venta->isVisible());
    EXPECT_FALSE(vieja.editSubtotal->isVisible());
    EXPECT_EQ(vieja.btn2->text(), "Exportar");
    // The older form has no btn5, so code shared by both forms has to test the pointer before it
    // uses the button.
    EXPECT_EQ(vieja.btn5, nullptr);
    auto& nueva = abrir();
    EXPECT_EQ(nueva.sgDetalle->columnCount(), 24);
    EXPECT_FALSE(nueva.edittri_margen_venta->isVisible());
    EXPECT_EQ(nueva.btn2->text(), "Importar");
}

// Orders and another company's invoice brought into the grid.
TEST_P(RecepcionCompleta, PickUpsOfOrdersAndOfAnotherCompanysInvoice)
{
    // Order 3 has 4 units received and the cases expect 6 pending, so the helper's default order
    // is for 10. Order 1 with 10 received has nothing pending, and in order 2 just the A2 line is
    // left.
    prueba::ordenCompra(c(), {.tdo = "OC", .tri = 1, .lineas = {{.art = "A1", .recibida = 10}}});
    prueba::ordenCompra(c(), {.tdo = "OC", .tri = 2, .estado = "A",
                              .lineas = {{.art = "A1", .recibida = 10},
                                         {.art = "A2", .cantidad = 5, .costo = 50}}});
    // The order taxes its taxed article as the reception will.
    prueba::ordenCompra(c(), {.tdo = "OC", .tri = 3, .lineas = {{.art = "A1", .itbis = 180, .recibida = 4}}});
    ejecutar("update orden_compra set cpa_codigo = '30'");
    // The import panel lists the companies there are when the screen opens.
    prueba::compania(c(), "02", "OTRA EMPRESA");
    struct Caso {
        const char* nombre;
        QString orden;
        QString mensaje;  // empty: none
        QStringList articulos;
        double cantidad;  // of the first line
        double importe;   // of the first line
        bool grabar;
    };
    // The amounts include 18 % of tax: the posted order leaves 5 x 50 = 250 plus 45, which is 295,
    // and the partly received one 6 x 100 = 600 plus 108, which is 708. An order that is not found
    // leaves saving enabled; a posted one fills the grid but blocks the save.
    const Caso casos[] = {
        {"fully received", "1", "Transacción no encontrada o fue recibida anteriormente.", {}, 0, 0, true},
        {"posted order", "2", "Esta transacción ha sido actualizada.", {"A2"}, 5, 295, false},
        {"partly received", "3", "", {"A1"}, 6, 708, true},
        {"not a number", "X1", "Transacción no encontrada o fue recibida anteriormente.", {}, 0, 0, true},
    };
    R& p = abrir();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // One window serves all the cases, so it is cleared for each one. The message log is
        // emptied too, because the checks search the whole log and would find the text of an
        // earlier case.
        p.btnLimpiarClick();
        (*mensajes)->clear();
        escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
        p.edittdo_codigo_orden->setText("OC");
        escribir(p.editord_codigo, k.orden, [&] { p.editord_codigoExit(); });
        // A case without a message just asks that nothing mentioning "Transacción" was said; other
        // notices do not make it fail.
        if (k.mensaje.isEmpty())
            EXPECT_FALSE((*mensajes)->contains("Transacción")) << (*mensajes)->last().toStdString();
        else
            EXPECT_TRUE((*mensajes)->contains(k.mensaje)) << (*mensajes)->last().toStdString();
        EXPECT_EQ(columna(p.sgDetalle, R::cArticulo), k.articulos);
        EXPECT_EQ(p.btnGrabar->isEnabled(), k.grabar);
        if (k.articulos.isEmpty()) continue;
        EXPECT_EQ(p.editsup_codigo->text(), "S1");
        // The supplier comes from the order and is locked, so the lines picked up cannot be moved
        // to another supplier from the field.
        EXPECT_FALSE(p.editsup_codigo->isEnabled());
        EXPECT_DOUBLE_EQ(p.numero(R::cCantidad, 0), k.cantidad);
        EXPECT_NEAR(p.numero(R::cImporte, 0), k.importe, 1e-6);
        // Each order that fills the grid leaves one line, so the net total has to equal that
        // line's amount.
        EXPECT_NEAR(p.totalNumero(4), k.importe, 1e-6);
    }
    // The partly received order saves its pending quantity and leaves the order as it was.
    p.btnLimpiarClick();
    cabecera(p);
    p.edittdo_codigo_orden->setText("OC");
    escribir(p.editord_codigo, "3", [&] { p.editord_codigoExit(); });
    p.btnGrabarClick();
    EXPECT_EQ(p.edittri_codigo->text(), "1") << (*mensajes)->last().toStdString();
    EXPECT_DOUBLE_EQ(dato("select dti_cantidad from transacciones_inv_detalle where tri_codigo = 1"), 6);
    EXPECT_DOUBLE_EQ(dato("select ord_codigo from transacciones_inv where tri_codigo = 1"), 3);
    EXPECT_DOUBLE_EQ(dato("select dti_cantidad_recibida from orden_compra_detalle where tri_codigo = 3"), 4);

    // Another company's sales invoice: its lines keep that company's article codes.
    prueba::localidad(c(), "01", "02");
    prueba::tipoDocumento(c(), {.tdo = "FT", .tipo = "FT", .entradaSalida = "S", .cia = "02"});
    // ZZ exists in company 02 alone, while A1 is known to company 01 as well. The difference is
    // what makes the save further down fail on ZZ.
    prueba::articulo(c(), {.art = "ZZ", .descripcion = "AJENO", .cia = "02"});
    prueba::insertarFila(c(), "facturas", {{"cia_codigo", "02"}, {"loc_codigo", "01"},
                                           {"tdo_codigo", "FT"}, {"fac_codigo", 5},
                                           {"fac_fecha", QDate(2026, 2, 20)},
                                           {"fac_ncf", "B0100000077"}});
    int item = 0;
    // Each line is 2 x 100 plus 36 of tax, 236, so the two lines bring in the total of 472 checked
    // below. The item number is incremented before use and runs 1, 2.
    for (const char* art : {"A1", "ZZ"})
        prueba::insertarFila(c(), "facturas_detalle",
                             {{"cia_codigo", "02"}, {"loc_codigo", "01"}, {"tdo_codigo", "FT"},
                              {"fac_codigo", 5}, {"dfa_item", ++item}, {"tpi_codigo", "01"},
                              {"art_codigo", art}, {"unm_codigo", "UND"}, {"dfa_cantidad", 2.0},
                              {"dfa_precio", 100.0}, {"dfa_precio_itbis", 118.0},
                              {"dfa_pdescuento", 0.0}, {"dfa_descuento", 0.0},
                              {"dfa_impuesto", 36.0}, {"dfa_neto", 236.0}});
    p.btnLimpiarClick();
    // The reference is left empty on purpose of the check below: after the import it must read 5,
    // the number of the invoice. The NCF typed by cabecera is replaced by the invoice's own in the
    // same way.
    cabecera(p, "");
    p.btn2->click();
    EXPECT_TRUE(p.panelExport->isVisible());
    p.dblCompania->setCurrentIndex(p.dblCompania->findData("02"));
    p.dblLocalidad->setCurrentIndex(p.dblLocalidad->findData("01"));
    // FT was seeded for company 02, so the list is searched for it after the company and the
    // location are chosen. Without the entry the selection that follows would mean nothing, hence
    // the ASSERT.
    ASSERT_GE(p.dbldocumento->findData("FT"), 0);
    EXPECT_EQ(p.dbldocumento->itemText(p.dbldocumento->findData("FT")).left(7), "( FT ) ");
    p.dbldocumento->setCurrentIndex(p.dbldocumento->findData("FT"));
    // Invoice 9 was not seeded. The failed search comes first, and the same panel must then still
    // find number 5.
    p.editfac_codigo->setText("9");
    (*mensajes)->clear();
    ui::guarded([&] { p.btnBuscarFacturaClick(); });
    EXPECT_EQ((*mensajes)->last(), "Factura no encontrada. Por favor, reviste y trate nuevamente!!!");
    p.editfac_codigo->setText("5");
    ui::guarded([&] { p.btnBuscarFacturaClick(); });
    EXPECT_EQ(columna(p.sgDetalle, R::cArticulo), (QStringList{"A1", "ZZ"}));
    EXPECT_EQ(p.edittri_referencia->text(), "5");
    EXPECT_EQ(p.edittri_ncf->text(), "B0100000077");
    EXPECT_NEAR(p.totalNumero(4), 472, 1e-6);
    const qint64 antes = contar("transacciones_inv");
    p.edittri_ncf->setText("B0100000078");
    (*mensajes)->clear();
    p.btnGrabarClick();
    // Importing accepts the foreign code and saving refuses it. A1 is valid here, but one unknown
    // article stops the whole reception, so the count of headers stays as it was.
    EXPECT_TRUE((*mensajes)->last().endsWith("El artículo ZZ no existe en esta compañía."))
        << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_inv"), antes);
}

// A reception is marked as printed when it goes to a printer, not when it is shown on the screen,
// and refused prints do not reach the report hook. The same receptions serve all the cases, so the
// mark left by one is still there in the next.
TEST_P(RecepcionCompleta, PrintingMarksOnlyWhatWentToAPrinter)
{
    prueba::recepcionPendiente(c(), {.tri = 1, .ncf = "B0100000001",
                                      .lineas = {{.art = "A1", .bonificada = 2}, {.art = "A2"}}});
    prueba::recepcionPendiente(c(), {.tri = 2, .referencia = "F-2", .autorizada = "N"});
    struct Caso {
        const char* nombre;
        const char* clase;
        qint64 numero;
        QString formato;
        bool impresora;
        QString mensaje;  // a refusal instead of a print
        double alto;
        int bonificadas;  // times "Bonificadas" prints
        QString marca;    // tri_ind_impresa afterwards
    };
    // The order of the cases matters. The first shows reception 1 on the screen and its mark stays
    // N; the second prints it and sets S; the third shows it on the screen again and expects the S
    // left by the second. The heights are millimetres: 279.4 is the 11 inches of a letter page and
    // 139.7 is half of it.
    const Caso casos[] = {
        {"screen, letter", "TFProRecepcionComprasII", 1, "C", false, "", 279.4, 1, "N"},
        {"printer, half letter", "TFProRecepcionComprasII", 1, "M", true, "", 139.7, 1, "S"},
        {"older form", "TFProRecepcionInventario", 1, "M", false, "", 139.7, 0, "S"},
        {"not authorised", "TFProRecepcionComprasII", 2, "C", false,
         "Esta transacción no ha sido autorizada.", 0, 0, "N"},
        {"no number", "TFProRecepcionComprasII", 0, "C", false,
         "Debe especificar un número de transacción.", 0, 0, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update tipos_documentos set tdo_formato_impresion = :f where tdo_codigo = 'CO'",
                 {{"f", k.formato}});
        R& p = abrir(k.clase);
        p.editTdo_codigo->setText("CO");
        p.edittri_codigo->setText(k.numero ? QString::number(k.numero) : QString());
        // The record and the PDF of the case before are removed, so a count of 1 and a file on
        // disk can come from this case alone.
        vista = {};
        aImpresora = k.impresora;
        QFile::remove(pdf);
        (*mensajes)->clear();
        ui::guarded([&] { p.btnImprimirClick(); });
        if (!k.mensaje.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.mensaje);
            EXPECT_EQ(vista.veces, 0);
        } else {
            EXPECT_EQ(vista.veces, 1);
            EXPECT_DOUBLE_EQ(vista.alto, k.alto);
            EXPECT_EQ(vista.textos.count("Bonificadas"), k.bonificadas);
            // The instalments label goes with the bonus column: the current form's layout prints
            // both and the older form's prints neither, even for the same reception.
            EXPECT_EQ(vista.textos.contains("#Cuota(s):"), k.bonificadas > 0);
            EXPECT_TRUE(vista.textos.contains("Realizado Por"));
            EXPECT_TRUE(vista.textos.contains("Revisado por"));
            EXPECT_TRUE(vista.textos.contains("F-1"));
            EXPECT_EQ(QFile::exists(pdf), k.impresora);
        }
        // The case without a number has no stored row whose mark could be read.
        if (k.numero) {
            EXPECT_EQ(texto(QString("select tri_ind_impresa from transacciones_inv where tri_codigo = %1")
                                .arg(k.numero)),
                      k.marca);
        }
        p.close();
    }
    // Printed once on a printer: the next print says it is a reprint.
    R& p = abrir();
    p.editTdo_codigo->setText("CO");
    p.edittri_codigo->setText("1");
    aImpresora = false;
    ui::guarded([&] { p.btnImprimirClick(); });
    // The mark is still S from the printer case, so the reprint text appears even though this
    // print goes to the screen.
    EXPECT_TRUE(vista.textos.contains("ReImpresion"));
    // The older layout written to PDF holds its texts.
    auto r = CrearReporteRecepcion(LeerRecepcionReporte(c(), "CO", 1), {.formaAntigua = true});
    // Built straight from the stored reception, past the windows and the recording hook, so vista
    // does not change here.
    r->exportPdf(ruta() + "antigua.pdf");
    EXPECT_TRUE(QFile::exists(ruta() + "antigua.pdf"));
}

TEST_P(RecepcionCompleta, MendsOfTheCurrentScreen)
{
    // The company and location switch is off while the screen is open; the older form leaves it.
    {
        TFMenuPrincipal menu;
        // The global points at a menu on the stack. It must be set back to null before the block
        // ends, or later windows would reach a destroyed object.
        FMenuPrincipal = &menu;
        menu.spCiaLoc->setEnabled(true);
        // Built directly instead of through abrir, so the check that follows sees the effect of
        // the constructor alone. Closing the window, before its deletion, is what gives the switch
        // back.
        auto* w = new R;
        EXPECT_FALSE(menu.spCiaLoc->isEnabled());
        w->close();
        EXPECT_TRUE(menu.spCiaLoc->isEnabled());
        delete w;
        auto* v = new TFProRecepcionInventario;
        EXPECT_TRUE(menu.spCiaLoc->isEnabled());
        v->close();
        delete v;
        FMenuPrincipal = nullptr;
    }

    // F3 in the grid saves, F4 prints.
    R& p = abrir();
    cabecera(p);
    // Cells are addressed as column, then row. The article is entered before quantity and cost,
    // and each entry is asserted because a refused one would leave the rest of the test without a
    // line to save.
    ASSERT_TRUE(p.sgDetalle->enterText(R::cArticulo, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCantidad, 0, "2"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCosto, 0, "100"));
    p.sgDetalle->setFocus();
    // The key goes to the grid and not to the window, so this fails if the grid swallows the
    // shortcut. F4 then prints reception 1, whose number the save left in the form.
    QTest::keyClick(p.sgDetalle, Qt::Key_F3);
    EXPECT_EQ(p.edittri_codigo->text(), "1") << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("transacciones_inv", "tri_codigo = 1"), 1);
    QTest::keyClick(p.sgDetalle, Qt::Key_F4);
    EXPECT_EQ(vista.veces, 1);

    // The margin the older form stored survives a save here.
    prueba::recepcionPendiente(c(), {.tri = 5, .referencia = "F-5", .ncf = "B0100000005", .margen = 12.5});
    p.btnLimpiarClick();
    escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
    escribir(p.edittri_codigo, "5", [&] { p.edittri_codigoExit(); });
    // The margin field is hidden in this form but still loaded. The save writes it back to the
    // header and to the line, so dropping the hidden field would lose a value entered in the older
    // form.
    EXPECT_EQ(p.edittri_margen_venta->text(), "12.50");
    p.btnGrabarClick();
    EXPECT_DOUBLE_EQ(dato("select tri_margen_venta from transacciones_inv where tri_codigo = 5"), 12.5);
    EXPECT_DOUBLE_EQ(dato("select dti_margen_venta from transacciones_inv_detalle where tri_codigo = 5"), 12.5);

    // A number typed over a posted reception: said, blanked, and the next save takes a free one.
    prueba::recepcionPendiente(c(), {.tri = 2, .estado = "A", .referencia = "F-2"});
    p.btnLimpiarClick();
    cabecera(p, "F-9");
    p.edittri_ncf->setText("B0100000009");
    ASSERT_TRUE(p.sgDetalle->enterText(R::cArticulo, 0, "A2"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCantidad, 0, "1"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCosto, 0, "50"));
    // The number is set without running its exit handler, so reception 2 is not loaded and the
    // save is what meets the posted one.
    p.edittri_codigo->setText("2");
    (*mensajes)->clear();
    p.btnGrabarClick();
    EXPECT_TRUE((*mensajes)->last().contains(kSecuenciaRecepcionExiste)) << (*mensajes)->last().toStdString();
    EXPECT_EQ(p.edittri_codigo->text(), "");
    EXPECT_EQ(texto("select tri_referencia from transacciones_inv where tri_codigo = 2"), "F-2");
    // Numbers 1, 2 and 5 are taken by now, so the 3 expected here is a free number and not one
    // past the highest. The grid and header typed before the refusal are still there and are saved
    // as they stand.
    p.btnGrabarClick();
    EXPECT_EQ(p.edittri_codigo->text(), "3") << (*mensajes)->last().toStdString();
    EXPECT_EQ(texto("select tri_referencia from transacciones_inv where tri_codigo = 3"), "F-9");
}

// Whether a line carries ITBIS and whether its cost includes it, by supplier and location.
TEST_P(RecepcionCompleta, SupplierConditionsWithoutSupplierAndAtAdmLocations)
{
    // The row is returned by value because the query that read it ends with the lambda. S1 has
    // sup_transparentar_itbis at N, and the cases take it as a supplier whose prices do not hold
    // the tax.
    const db::Row sinItbis = [&] {
        db::Query q(c(), "select * from suplidores where sup_codigo = 'S1'");
        q.open();
        db::Row r = q.rows().first();
        return r;
    }();
    struct Caso {
        const char* nombre;
        bool conSuplidor;
        QString impresion;
        bool forzarAdm;
        bool itbis, inclusivo;
    };
    // Prices count as holding the tax when there is no supplier, shown by an empty row, or at an
    // ADM location when the caller asks for that rule. With the last argument false, the ADM
    // location leaves the supplier's own condition in force.
    const Caso casos[] = {
        {"no supplier", false, "", true, true, true},
        {"supplier without inclusive prices", true, "", true, true, false},
        {"adm location", true, "ADM", true, true, true},
        {"adm location, older form", true, "ADM", false, true, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gs_loc_tipo_impresion = k.impresion;
        const CondicionesItbis r = CondicionesSuplidor(k.conSuplidor ? sinItbis : db::Row(), true, k.forzarAdm);
        EXPECT_EQ(r.suplidorItbis, k.itbis);
        EXPECT_EQ(r.inclusivo, k.inclusivo);
    }
    gs_loc_tipo_impresion.clear();
    // On the screen: without supplier a cost of 118 is 100 plus 18 of ITBIS.
    R& p = abrir();
    // cabecera is not used here because it would type supplier S1. Its prices come without tax, so
    // 118 would be taxed on top and give 139.24 instead of 118.
    escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
    ASSERT_TRUE(p.sgDetalle->enterText(R::cArticulo, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCantidad, 0, "1"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCosto, 0, "118"));
    EXPECT_NEAR(p.numero(R::cItbis, 0), 18, 1e-6);
    EXPECT_NEAR(p.numero(R::cImporte, 0), 118, 1e-6);
}

TEST_P(RecepcionCompleta, DateOfANewReceptionFollowsTodayALoadedOneKeepsItsOwn)
{
    prueba::recepcionPendiente(c(), {.tri = 1, .fecha = QDate(2026, 1, 15)});
    R& p = abrir();
    // An old date in a window with no reception loaded: activation brings it to today.
    p.edittri_fecha->setDate(QDate(2020, 1, 1));
    Q_EMIT p.activated();
    EXPECT_EQ(p.edittri_fecha->date(), QDate::currentDate());
    escribir(p.editTdo_codigo, "CO", [&] { p.editTdo_codigoExit(); });
    escribir(p.edittri_codigo, "1", [&] { p.edittri_codigoExit(); });
    EXPECT_EQ(p.edittri_fecha->date(), QDate(2026, 1, 15));
    // With reception 1 loaded, the same signal has to leave the stored date alone; otherwise
    // coming back to the window and saving would redate the document.
    Q_EMIT p.activated();
    EXPECT_EQ(p.edittri_fecha->date(), QDate(2026, 1, 15));
}

TEST_P(RecepcionCompleta, PricesAndPurchaseHistory)
{
    prueba::recepcionPendiente(c(), {.tri = 1, .fecha = QDate(2026, 1, 10), .lineas = {{.costo = 90}}});
    prueba::recepcionPendiente(c(), {.tri = 2, .referencia = "F-2", .fecha = QDate(2026, 2, 10),
                                      .lineas = {{.costo = 95}}});
    R& p = abrir();
    cabecera(p, "F-3");
    ASSERT_TRUE(p.sgDetalle->enterText(R::cArticulo, 0, "A1"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCantidad, 0, "1"));
    ASSERT_TRUE(p.sgDetalle->enterText(R::cCosto, 0, "100"));
    p.sgDetalle->setCells(R::cMarkupCosto, 0, "10");
    p.sgDetalle->setCells(R::cMargen, 0, "20");
    // A value that neither calculation below gives, so it shows whether the prices were touched.
    p.sgDetalle->setCells(R::cPrecioSugerido, 0, "1.00");
    // No keeps the prices; Yes computes 100 + 10 % + 20 % = 132.
    (*mensajes)->answer(false);
    // The answer is set before the click because the question is asked during the click. The
    // caption read from the log afterwards proves that it was asked.
    p.btn5Click();
    EXPECT_EQ(p.sgDetalle->cells(R::cPrecioSugerido, 0), "1.00");
    EXPECT_EQ((*mensajes)->log().back().caption, "Confirmación");
    (*mensajes)->answer(true);
    p.btn5Click();
    EXPECT_DOUBLE_EQ(p.numero(R::cPrecioSugerido, 0), 132);
    (*mensajes)->answer(true);
    p.btn3Click();
    // btn3 replaces the computed price with the 150 seeded for A1.
    EXPECT_DOUBLE_EQ(p.numero(R::cPrecioSugerido, 0), 150);

    // setCurrentCell takes row and then column, the reverse of cells, setCells and enterText. The
    // current row tells the history which article to look up.
    p.sgDetalle->setCurrentCell(0, R::cArticulo);
    p.btn1Click();
    EXPECT_TRUE(p.framecompras->isVisible());
    // The newest purchase comes first: reception 2 of February before reception 1 of January, so
    // row 0 holds the cost of 95.
    EXPECT_EQ(columna(p.framecompras->sgCompras, 2), (QStringList{"2", "1"}));
    EXPECT_EQ(p.framecompras->sgCompras->cells(5, 0), "95.00");
    p.framecompras->btnAceptar->click();
    EXPECT_FALSE(p.framecompras->isVisible());
}

TEST_P(RecepcionCompleta, InquiryListsReceptionsAndOpensThemInTheOlderForm)
{
    const QDate hoy = QDate::currentDate();
    prueba::ordenCompra(c(), {.tdo = "OC", .tri = 3, .lineas = {{.art = "A1", .recibida = 4}}});
    // Five lines of the helper's default 10 units at 100 make the 5,000.00 the inquiry shows. The
    // second reception, 10 units at 7, makes 70.00.
    prueba::recepcionPendiente(c(), {.tri = 1, .fecha = hoy, .margen = 5, .tdoOrden = "OC", .orden = 3,
                                      .lineas = {{.art = "A1", .bonificada = 3, .precioSugerido = 170},
                                                 {.art = "A2"}, {.art = "A3"}, {.art = "A4"},
                                                 {.art = "A5"}}});
    prueba::recepcionPendiente(c(), {.tri = 2, .estado = "A", .referencia = "F-2", .fecha = hoy,
                                      .lineas = {{.art = "A2", .costo = 7}}});
    // State R keeps this reception out of the list, and location 02 keeps out the one below, so
    // just 1 and 2 are expected.
    prueba::recepcionPendiente(c(), {.tri = 3, .estado = "R", .referencia = "F-3", .fecha = hoy});
    prueba::localidad(c(), "02");
    prueba::recepcionPendiente(c(), {.tri = 4, .referencia = "F-4", .fecha = hoy, .loc = "02"});

    auto& q = abrir<TfConRecepciones>("TfConRecepciones");
    ui::guarded([&] { q.btnBuscarClick(); });
    EXPECT_EQ(columna(q.sgTransacciones, 2), (QStringList{"1", "2"}));
    EXPECT_EQ(q.sgTransacciones->cells(7, 0), "5,000.00");
    q.pcPrincipal->setCurrentIndex(1);
    q.sgTransacciones->setCurrentCell(0, 1);
    // The detail is loaded when the list is left, so the exit handler is called by hand between
    // choosing the row and turning to the detail page.
    q.sgTransaccionesExit();
    q.pcPrincipal->setCurrentIndex(2);
    EXPECT_EQ(columna(q.sgDetalle, 2), (QStringList{"A1", "A2", "A3", "A4", "A5"}));
    // By article: the receptions holding it, each with its own total.
    q.btnLimpiar->click();
    EXPECT_EQ(q.edittri_fechad->date(), hoy);
    q.editart_codigo->setText("A2");
    ui::guarded([&] { q.btnBuscarClick(); });
    // The filter picks receptions and not lines: the first one shows its whole 5,000.00 although
    // A2 accounts for 1,000.00 of it.
    EXPECT_EQ(columna(q.sgTransacciones, 7), (QStringList{"5,000.00", "70.00"}));
    // Letters in a number bound are refused before the query; a type of another kind too.
    q.edittri_codigod->setText("1A");
    (*mensajes)->clear();
    ui::guarded([&] { q.btnBuscarClick(); });
    EXPECT_EQ((*mensajes)->last(), "'1A' no es un número válido.");
    q.edittdo_codigo->setText("OC");
    ui::guarded([&] { q.edittdo_codigoExit(); });
    EXPECT_EQ((*mensajes)->last(), "Este documento debe ser de tipo Compra.!");

    // Opened read-only in the older form, with its 16 columns.
    q.edittdo_codigo->clear();
    // The filters stay between searches, so those used above are emptied or the next search would
    // still apply them.
    q.edittri_codigod->clear();
    q.editart_codigo->clear();
    ui::guarded([&] { q.btnBuscarClick(); });
    q.sgTransacciones->setCurrentCell(0, 1);
    auto* v = qobject_cast<TFProRecepcionInventario*>(q.abrirDocumentoActual());
    ASSERT_TRUE(v);
    // The inquiry opened this window, not abrir, so it is put on the closing list by hand.
    abiertas << v;
    EXPECT_TRUE(v->modoConsulta());
    EXPECT_EQ(v->sgDetalle->columnCount(), 16);
    EXPECT_EQ(v->sgDetalle->cells(0, 0), "A1");
    EXPECT_EQ(v->edittri_margen_venta->text(), "5.00");
    EXPECT_FALSE(v->btnGrabar->isVisible());
    // F3 does nothing in inquiry mode; F4 prints.
    const QString antes = texto("select fecha_mod from transacciones_inv where tri_codigo = 1");
    // The modification stamp read just before is the witness: a save through F3 would be expected
    // to move it.
    QTest::keyClick(v->sgDetalle, Qt::Key_F3);
    EXPECT_EQ(texto("select fecha_mod from transacciones_inv where tri_codigo = 1"), antes);
    QTest::keyClick(v->sgDetalle, Qt::Key_F4);
    EXPECT_EQ(vista.veces, 1);

    // Saved from the older form: bonus and prices stay, the order's quantities do not move.
    auto& w = abrir("TFProRecepcionInventario");
    escribir(w.editTdo_codigo, "CO", [&] { w.editTdo_codigoExit(); });
    escribir(w.edittri_codigo, "1", [&] { w.edittri_codigoExit(); });
    ASSERT_TRUE(w.btnGrabar->isEnabled());
    w.btnGrabarClick();
    EXPECT_TRUE((*mensajes)->last().contains("Proceso terminado")) << (*mensajes)->last().toStdString();
    EXPECT_DOUBLE_EQ(dato("select dti_cantidad_bonificada from transacciones_inv_detalle"
                          " where tri_codigo = 1 and dti_item = 1"), 3);
    EXPECT_DOUBLE_EQ(dato("select art_precio_sugerido from transacciones_inv_detalle"
                          " where tri_codigo = 1 and dti_item = 1"), 170);
    EXPECT_DOUBLE_EQ(dato("select dti_cantidad_recibida from orden_compra_detalle where tri_codigo = 3"), 4);
    // Still five rows: saving again replaces the lines of the reception and does not add to them.
    EXPECT_EQ(contar("transacciones_inv_detalle", "tri_codigo = 1"), 5);
    // Its supplier cannot be left blank; a posted reception is not saved again.
    w.editsup_codigo->clear();
    w.btnGrabarClick();
    EXPECT_TRUE((*mensajes)->last().endsWith("Debe digitar un suplidor.")) << (*mensajes)->last().toStdString();
    w.btnLimpiarClick();
    escribir(w.editTdo_codigo, "CO", [&] { w.editTdo_codigoExit(); });
    // As with the current form, the number is set without its exit handler. The posted reception
    // is not loaded, so the refusal comes from the save.
    w.edittri_codigo->setText("2");
    escribir(w.editsup_codigo, "S1", [&] { w.editsup_codigoExit(); });
    escribir(w.editcpa_codigo, "30", [&] { w.editcpa_codigoExit(); });
    w.edittri_fecha_recepcion->setDate(hoy);
    // Cells of the 16-column grid are given by plain position here; column 0 holds the article
    // code, as the check on cells(0, 0) above shows.
    ASSERT_TRUE(w.sgDetalle->enterText(0, 0, "A3"));
    ASSERT_TRUE(w.sgDetalle->enterText(3, 0, "1"));
    ASSERT_TRUE(w.sgDetalle->enterText(5, 0, "10"));
    w.btnGrabarClick();
    EXPECT_TRUE((*mensajes)->last().endsWith("No se puede grabar esta transacción debido a su estado!!!"))
        << (*mensajes)->last().toStdString();
    // The stored line is still A2, so the A3 typed over reception 2 did not replace it.
    EXPECT_EQ(texto("select art_codigo from transacciones_inv_detalle where tri_codigo = 2"), "A2");
}

}  // namespace
