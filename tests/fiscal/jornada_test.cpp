/*
 * The fiscal-day window is tested by operating its own widgets and reading what the simulated
 * printer received, and the renumbering of duplicated NCF by running it on a small database. For
 * the window, the model must be written to the settings before the window is made, because the
 * constructor already opens the port. The commands are then compared as texts from the transcript.
 * The renumbering tests compare invoices, counters and process records, or a picture of the data
 * taken before and after. Both parts depend on globals, such as the administrator flag and the
 * working location.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "core/context/globals.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "fiscal/jornadafiscal.h"
#include "fiscal/screens/ufdascom.h"
#include "fiscal/screens/ufjornadafiscal.h"
#include "platform/db/query.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/ui/campos.h"
#include "support/datos.h"
#include "support/factura_prueba.h"
#include "support/fixture.h"

namespace {

using devices::fiscal::ImpresoraCompartida;

// The commands an Epson printer received: each its fields joined by "|" (bytes in hex, texts
// quoted), taken from the simulated printer's transcript.
QStringList comandosEpson(const QStringList& transcripcion)
{
    // Fields gather in campos until a SendCommand line closes them into one entry. Fields that are
    // never sent do not appear in the result, and other calls, such as the opening of the port,
    // are skipped.
    QStringList r, campos;
    for (const QString& l : transcripcion) {
        // "AddDataField(" has 13 characters and the closing parenthesis is one more, hence 13 and
        // 14. From "AddDataField(08 01)", 19 characters long, five are taken: "08 01".
        if (l.startsWith("AddDataField(")) campos << l.mid(13, l.size() - 14);
        if (l.startsWith("SendCommand()")) {
            r << campos.join('|');
            // Without this the next command would also show the fields of this one.
            campos.clear();
        }
    }
    return r;
}

// Gives the window tests one workstation, JF1, with the model chosen by each test, and a way to
// read the printer's transcript in portions.
class JornadaFiscal : public prueba::Carpeta {
  protected:
    // Call it before making the window: the port of the family is opened in the constructor.
    void modelo(const QString& m)
    {
        escribir("puertopvta.txt", {"LPT1", "", "", "0", "JF1", m, "COM1"});
    }
    std::shared_ptr<devices::fiscal::ImpresoraSimulada> impresora()
    {
        // Asks with the id written by modelo(), which is how the test reaches the printer the
        // window is using.
        return ImpresoraCompartida(gs_ruta, "JF1");
    }
    // What the printer got since the last call.
    QStringList nuevos()
    {
        // Reads the whole transcript but returns only what lies past visto_, then moves the mark
        // to the end. Calling it without using the result discards what came before, such as the
        // line of the port opening.
        const QStringList t = impresora()->transcripcion();
        const QStringList r = t.mid(visto_);
        visto_ = t.size();
        return r;
    }
    ui::RecordingMessages& m() { return **mensajes; }
    // Number of transcript lines already handed out by nuevos().
    qsizetype visto_ = 0;
};

// The fiscal-day reports on Epson: every item with the choices that change its extension.
TEST_F(JornadaFiscal, FiscalDayReportsSendTheirCommandAndExtension)
{
    modelo("EPSON");
    Tfjornadafiscal w;
    EXPECT_EQ(w.windowTitle(), "Jornada Fiscal y Auditoria");
    // The window has not been shown, so the port was opened by the constructor.
    EXPECT_EQ(nuevos(), QStringList{"OpenPort(0,3,1) = true"});
    struct Caso {
        int item;
        bool imprimir, detalle;
        int inicio;  // 0 "Desde el inicio de la jornada", 1 "Desde el ultimo cierre"
        const char* comando;
    };
    // The choices matter only to some items. In 0 and 1 the second byte follows imprimir; in 3 and
    // 4 it follows the starting point; in 5 the first byte is the detail and the second the
    // starting point, so detail from the beginning of the day gives "01 00". Items 2 and 6 send
    // zeros whatever is marked.
    const Caso casos[] = {
        {0, true, false, 1, "08 01|00 01"},  {0, false, true, 0, "08 01|00 00"},
        {1, true, false, 1, "08 02|00 01"},  {1, false, false, 1, "08 02|00 00"},
        {2, true, true, 0, "08 05|00 00"},   {2, false, false, 1, "08 05|00 00"},
        {3, true, false, 1, "08 0A|00 01"},  {3, true, true, 0, "08 0A|00 00"},
        {4, false, false, 1, "08 0B|00 01"}, {4, true, true, 0, "08 0B|00 00"},
        {5, true, false, 1, "08 0C|00 01"},  {5, false, true, 1, "08 0C|01 01"},
        {5, true, true, 0, "08 0C|01 00"},   {6, true, true, 0, "08 30|00 00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.comando);
        w.rgjornadafiscal->button(k.item)->setChecked(true);
        w.rginicio->button(k.inicio)->setChecked(true);
        w.cbimprimir->setChecked(k.imprimir);
        w.cbdetalle->setChecked(k.detalle);
        w.btnimprimir->click();
        EXPECT_EQ(comandosEpson(nuevos()), QStringList{k.comando});
        // The button must be usable again after each report, or the next row could not print.
        EXPECT_TRUE(w.btnimprimir->isEnabled());
    }
    // The payments report's extension stays in the working context.
    EXPECT_EQ(gi_chr1, 1);
    EXPECT_EQ(gi_chr2, 0);
    EXPECT_TRUE(m().log().empty()) << m().last().toStdString();
}

// Audit and transaction dumps: command, extension from the choices, the range texts as typed;
// "Continuar" and "Cancelar" of each tab.
TEST_F(JornadaFiscal, DumpsSendTheChosenCommandWithTheTypedRange)
{
    modelo("EPSON");
    Tfjornadafiscal w;
    nuevos();
    struct Caso {
        // False uses the audit tab and true the transactions tab. The transactions branch has no
        // detail box to set, so detalle is a filler in those rows.
        bool transacciones;
        int rango;  // 0 by dates, 1 by Z numbers
        bool detalle, imprimir;
        int tipo;  // by date range, by month, by day
        const char* comando;
    };
    // For the audit, range and detail choose the command: by dates 09 01 or 09 30, by Z numbers 09
    // 02 or 09 31. Transactions use 09 51 and 09 52. The second byte is the print choice. The
    // first carries the type only for ranges by dates, and in the audit only with detail: type 1
    // gives "01 01" with detail but "00 01" without it.
    const Caso casos[] = {
        {false, 0, true, true, 1, "09 01|01 01|\"01/2026\"|\"03/2026\""},
        {false, 0, true, false, 2, "09 01|02 00|\"01/2026\"|\"03/2026\""},
        {false, 0, false, true, 1, "09 30|00 01|\"01/2026\"|\"03/2026\""},
        {false, 1, true, true, 0, "09 02|00 01|\"01/2026\"|\"03/2026\""},
        {false, 1, false, false, 0, "09 31|00 00|\"01/2026\"|\"03/2026\""},
        {true, 0, false, true, 1, "09 51|01 01|\"01/2026\"|\"03/2026\""},
        {true, 0, false, false, 0, "09 51|00 00|\"01/2026\"|\"03/2026\""},
        {true, 1, false, true, 2, "09 52|00 01|\"01/2026\"|\"03/2026\""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.comando);
        if (k.transacciones) {
            // A click and not just setChecked, because choosing the range also changes the labels
            // and enables or disables the type box.
            w.rgtransacciones->button(k.rango)->click();
            // Setting the index from code also works on a disabled box. The last row uses this:
            // type 2 is selected with a range by Z numbers, and the extension must still begin
            // with 00.
            w.cboxtipotrs->setCurrentIndex(k.tipo);
            w.cbimprimirtrs->setChecked(k.imprimir);
            w.editiniciotrs->setText("01/2026");
            w.editfintrs->setText("03/2026");
            w.btnimprimirtrs->click();
        } else {
            w.rgauditoria->button(k.rango)->click();
            w.cboxtipo->setCurrentIndex(k.tipo);
            w.cbdetalleauditoria->setChecked(k.detalle);
            w.cbimprimirauditoria->setChecked(k.imprimir);
            // The same texts serve for dates and Z numbers. They reach the printer as typed, so no
            // conversion may be added in between.
            w.editinicio->setText("01/2026");
            w.editfin->setText("03/2026");
            w.btnimprimirauditoria->click();
        }
        EXPECT_EQ(comandosEpson(nuevos()), QStringList{k.comando});
    }
    EXPECT_EQ(gi_chr1, 0);  // of the last dump: by Z numbers, printed
    EXPECT_EQ(gi_chr2, 1);

    // Continuing takes two commands, in this order, while cancelling takes one. The transactions
    // tab has its own three.
    w.btncontinuar->click();
    EXPECT_EQ(comandosEpson(nuevos()), (QStringList{"09 20|00 00", "09 21|00 00"}));
    w.btncancelar->click();
    EXPECT_EQ(comandosEpson(nuevos()), QStringList{"09 22|00 00"});
    w.btncontinuartrs->click();
    EXPECT_EQ(comandosEpson(nuevos()), (QStringList{"09 70|00 00", "09 71|00 00"}));
    w.btncancelartrs->click();
    EXPECT_EQ(comandosEpson(nuevos()), QStringList{"09 72|00 00"});
    EXPECT_TRUE(w.btncontinuar->isEnabled());
    EXPECT_TRUE(m().log().empty()) << m().last().toStdString();
}

TEST_F(JornadaFiscal, RangeLabelsFollowTheRangeKind)
{
    modelo("EPSON");
    Tfjornadafiscal w;
    // Both tabs follow the same rule, so one loop covers their widgets.
    const struct {
        QButtonGroup* grupo;
        QLabel *inicio, *fin;
        QComboBox* tipo;
    } tabs[] = {{w.rgauditoria, w.lblinicio, w.lblfin, w.cboxtipo},
                {w.rgtransacciones, w.lbliniciotrs, w.lblfintrs, w.cboxtipotrs}};
    for (const auto& t : tabs) {
        // Z numbers are chosen first and dates second. The later checks thus prove that the labels
        // and the type box are restored, not merely that they started that way.
        t.grupo->button(1)->click();
        EXPECT_EQ(t.inicio->text(), "Desde No. Z");
        EXPECT_EQ(t.fin->text(), "Hasta No. Z:");
        EXPECT_FALSE(t.tipo->isEnabled());
        t.grupo->button(0)->click();
        EXPECT_EQ(t.inicio->text(), "Fecha Inicio:");
        EXPECT_EQ(t.fin->text(), "Fecha Fin:");
        EXPECT_TRUE(t.tipo->isEnabled());
    }
}

// A printer that never gets ready: the wait ends with a message and the button comes back.
TEST_F(JornadaFiscal, APrinterThatNeverAnswersDoesNotHangTheWindow)
{
    modelo("EPSON");
    // A short wait keeps the test quick. It is written before the window is made.
    escribir("files/impresora_fiscal.ini", {"[epson]", "espera_ms=50"});
    Tfjornadafiscal w;
    // The fault is set once the port is open, so what fails is the wait for an answer and not the
    // opening.
    impresora()->fallas.nuncaLista = true;
    w.btncontinuar->click();
    EXPECT_TRUE(m().contains("La impresora fiscal no responde")) << m().last().toStdString();
    // The second command of "Continuar" is not sent after the first got no answer.
    EXPECT_EQ(comandosEpson(impresora()->transcripcion()), QStringList{"09 20|00 00"});
    EXPECT_TRUE(w.btncontinuar->isEnabled());
    impresora()->fallas.nuncaLista = false;
}

TEST_F(JornadaFiscal, StarOffersItsThreeReportsAndRefusesTheRest)
{
    modelo("STAR");
    {
        Tfjornadafiscal w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);  // closed here, freed by the scope
        w.show();
        EXPECT_EQ(w.windowTitle(), "Jornada Fiscal y Auditoria (STAR)");
        EXPECT_TRUE(w.puertoAbierto());
        // The only items with a STAR report. Item 3 calls the information report with 0, although
        // the same item on Epson depends on the chosen starting point.
        const struct {
            int item;
            const char* llamada;
        } reportes[] = {
            {0, "ReporteZ(1) = 0"}, {2, "ReporteX() = 0"}, {3, "InformacionJornadaFiscal(0) = 0"}};
        nuevos();
        for (const auto& r : reportes) {
            w.rgjornadafiscal->button(r.item)->setChecked(true);
            w.btnimprimir->click();
            EXPECT_EQ(nuevos(), QStringList{r.llamada});
        }
        EXPECT_TRUE(m().log().empty()) << m().last().toStdString();

        // The printer refuses: the message carries its code.
        const struct {
            int item;
            const char* metodo;
            const char* mensaje;
        } fallas[] = {
            {0, "ReporteZ", "No se puede hacer el REPORTE Z debido al siguiente mensaje: (7)"},
            {2, "ReporteX", "No se puede hacer el REPORTE X debido al siguiente mensaje: (7)"},
            {3, "InformacionJornadaFiscal",
             "No se puede hacer el REPORTE DE JORNADA FISCAL debido al siguiente mensaje: (7)"},
        };
        for (const auto& f : fallas) {
            impresora()->fallas.vmaxMetodo = f.metodo;
            impresora()->fallas.vmaxCodigo = 7;
            w.rgjornadafiscal->button(f.item)->setChecked(true);
            w.btnimprimir->click();
            EXPECT_EQ(m().last(), f.mensaje);
            EXPECT_TRUE(w.btnimprimir->isEnabled());
        }
        // With no method named the printer works again, so the refusals below come from the
        // window.
        impresora()->fallas.vmaxMetodo.clear();

        // The other four items, and the dumps, which are Epson commands.
        nuevos();
        // The messages of the failures above would spoil the count that follows.
        m().clear();
        for (int item : {1, 4, 5, 6}) {
            w.rgjornadafiscal->button(item)->setChecked(true);
            w.btnimprimir->click();
            EXPECT_TRUE(w.btnimprimir->isEnabled());
        }
        for (QPushButton* b : {w.btnimprimirauditoria, w.btnimprimirtrs, w.btncontinuar,
                               w.btncancelar, w.btncontinuartrs, w.btncancelartrs}) {
            b->click();
            EXPECT_TRUE(b->isEnabled());
        }
        // Four items and six buttons, each with one message: 10 in all. The printer must have
        // received nothing from them.
        EXPECT_EQ(m().log().size(), 10u);
        for (const auto& e : m().log()) EXPECT_EQ(e.text, kOpcionNoValida);
        EXPECT_TRUE(nuevos().isEmpty());
        w.close();
    }
    // The window has been closed and then destroyed, yet the port was closed only once.
    EXPECT_EQ(nuevos(), QStringList{"CerrarPuerto() = 0"});
}

// The port of the family opens with the window and closes with it; the active form's name is
// set while it is in front.
TEST_F(JornadaFiscal, PortAndActiveFormFollowTheWindow)
{
    modelo("EPSON");
    {
        Tfjornadafiscal w;
        // The window lives on the stack, so closing must not delete it; the scope does that.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        // The active form's name is set when the window is activated, and that event arrives only
        // when processEvents runs.
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        EXPECT_EQ(gs_forma_activa, "frepinformex");
        w.close();
        EXPECT_TRUE(gs_forma_activa.isEmpty());
    }
    // This is the full transcript, not just the new lines: one opening and one closing for the
    // whole life of the window.
    EXPECT_EQ(impresora()->transcripcion(), (QStringList{"OpenPort(0,3,1) = true", "ClosePort()"}));

    // A port that does not open: the message, and the window stays usable.
    const auto imp = impresora();
    // It has to be set before the window is made, since the constructor opens the port and shows
    // the message.
    imp->fallas.puertoNoAbre = true;
    Tfjornadafiscal w;
    EXPECT_EQ(m().last(), "Puerto Fiscal no abierto correctamente");
    EXPECT_TRUE(w.btnimprimir->isEnabled());
    imp->fallas.puertoNoAbre = false;
}

// A monthly book that only notes its arguments. They go to a list of the test's own because the
// window takes ownership of the object.
struct LibroPrueba : LibroMensual {
    QStringList* args;
    explicit LibroPrueba(QStringList* a) : args(a) {}
    void GenerarLibroMensual(const QString& i, const QString& n, const QString& e) override
    {
        *args = {i, n, e};
    }
};

TEST_F(JornadaFiscal, MonthlyBookGetsStartDateFileNameAndExtension)
{
    modelo("EPSON");
    Tfjornadafiscal w;
    w.editfechainicio->setText("01/03/2026");
    w.editfechafin->setText("31/03/2026");
    w.editnombrearchivo->setText("ventas");
    w.editextension->setText("txt");
    // No book generator has been given yet, so the button only shows the message.
    w.btn1->click();
    EXPECT_EQ(m().last(), kLibroNoDisponible);

    QStringList args;
    w.setLibroMensual(std::make_unique<LibroPrueba>(&args));
    w.btn1->click();
    // The end date was filled in too, but it is not among the three arguments.
    EXPECT_EQ(args, (QStringList{"01/03/2026", "ventas", "txt"}));
}

TEST_F(JornadaFiscal, RenumberingWithoutLocationPutsTheFocusOnIt)
{
    modelo("EPSON");
    gb_usr_administrador = true;
    Tfjornadafiscal w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    // A widget gets the application's focus only in the active window, so the window is shown and
    // activated first.
    QApplication::setActiveWindow(&w);
    // The tab is brought to the front because a field on a hidden page cannot take the focus.
    w.tabs->setCurrentIndex(4);
    QApplication::processEvents();
    // Blanks alone count as no location.
    w.editloc_codigo->setText("  ");
    w.btn2->click();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.editloc_codigo);
    // Neither a question nor an error appears, and the gauge stays at 0: the renumbering was not
    // started.
    EXPECT_TRUE(m().log().empty()) << m().last().toStdString();
    EXPECT_EQ(w.Gauge1->value(), 0);
    w.close();
}

// The menu's fiscal-day entry opens the window of the workstation's printer model.
TEST_F(JornadaFiscal, TheFiscalDayEntryOpensTheWindowOfTheModel)
{
    registrarVentanas();
    const struct {
        const char* modelo;
        bool consola;
    } casos[] = {{"EPSON", false}, {"STAR", false}, {"DASCOM", true}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.modelo);
        // The settings are rewritten for each row, so the class has to be chosen from what the
        // file says at that moment and not from an earlier reading.
        modelo(k.modelo);
        std::unique_ptr<ui::ChildWindow> w(CrearVentana(ElegirClaseJornadaFiscal()));
        ASSERT_NE(w, nullptr);
        // The two checks together require exactly one of the classes: the console for DASCOM, the
        // fiscal-day window for the other models.
        EXPECT_EQ(qobject_cast<Tfdascom*>(w.get()) != nullptr, k.consola);
        EXPECT_EQ(qobject_cast<Tfjornadafiscal*>(w.get()) != nullptr, !k.consola);
    }
}

// ------------------------------------------------------------------ duplicate-NCF renumbering

const QString kTipo = "00000000B02";
// The type's prefix followed by a sequence of eight digits, here 00000007. New numbers are built
// the same way from the counter.
const QString kDuplicado = "00000000B0200000007";

// Prepares two locations with counters for the same type and a handful of invoices, so that each
// rule of the selection has one invoice that would reveal its absence.
class Renumeracion : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        if (HasFatalFailure()) return;
        gb_usr_administrador = true;
        prueba::sinComprobantesIniciales(c());
        prueba::localidad(c(), "02");
        // The counters start far apart, 100 and 500, so a new number shows at once which location
        // it was taken from.
        for (const char* loc : {"01", "02"})
            prueba::insertarFila(c(), "clases_documentos_localidad",
                                 {{"cia_codigo", "01"},
                                  {"cld_codigo", "FT"},
                                  {"loc_codigo", loc},
                                  {"ncf_codigo", kTipo},
                                  {"ncf_secuencia", QString(loc) == "01" ? "00000100" : "00000500"},
                                  {"ncf_secuencia_final", 99999999},
                                  {"cdl_estado", "A"}});
        // Two invoices of location 02 share the listed number; a third shares it from before
        // the start date; another has a number of its own; one of location 01 already holds
        // the next number of location 01's counter.
        prueba::factura(c(), {.loc = "02", .fac = 1, .ncf = kDuplicado});
        prueba::factura(c(), {.loc = "02", .fac = 2, .ncf = kDuplicado});
        prueba::factura(c(), {.loc = "02", .fac = 3, .ncf = "00000000B0200000008"});
        // Dated before 1 March 2026, the start date renumerar() passes, so it keeps the duplicated
        // number.
        prueba::factura(c(),
                        {.loc = "02", .fac = 4, .fecha = QDate(2026, 2, 1), .ncf = kDuplicado});
        prueba::factura(c(), {.loc = "01", .fac = 9, .ncf = "00000000B0200000101"});
        // The renumbering works from this list; with the list empty it reports that there is
        // nothing to do.
        prueba::insertarFila(c(), "ncf_duplicado", {{"cia_codigo", "01"}, {"fac_ncf", kDuplicado}});
        // The working location is 01 although the duplicates are in 02. New numbers therefore come
        // from the counter of 01.
        gs_loc_codigo = "01";
    }
    // The administrator flag is a global and would carry over into other tests.
    void TearDown() override
    {
        gb_usr_administrador = false;
        prueba::BaseDatos::TearDown();
    }
    // Returns the number, a space and the concept. An invoice that was not renumbered has a blank
    // concept here, which is why its checks trim the text.
    QString ncf(const QString& loc, qint64 fac)
    {
        db::Query q(c());
        q.sql(
             "select fac_ncf, fac_concepto from facturas where loc_codigo = :l and fac_codigo = :f")
            .bind("l", loc)
            .bind("f", fac)
            .open();
        return q.str("fac_ncf") + " " + q.str("fac_concepto");
    }
    QString secuencia(const QString& loc)
    {
        db::Query q(c());
        q.sql("select ncf_secuencia from clases_documentos_localidad where loc_codigo = :l")
            .bind("l", loc)
            .open();
        return q.str("ncf_secuencia");
    }
    // Runs the process for location 02. The progress callback records only the number done and
    // ignores its second argument.
    bool renumerar(QList<int>* avance = nullptr)
    {
        return RenumerarNCFDuplicados(c(), "02", QDate(2026, 3, 1), [avance](int hechos, int) {
            if (avance) *avance << hechos;
        });
    }
    ui::RecordingMessages& m() { return **mensajes; }
};
QUIMBO_EN_MOTORES(Renumeracion);

TEST_P(Renumeracion, SharedNumbersTakeFreeNumbersOfTheWorkingLocation)
{
    // The process asks for confirmation; the answer has to be queued beforehand.
    m().answer(true);
    QList<int> avance;
    ASSERT_TRUE(renumerar(&avance)) << m().last().toStdString();
    const QString concepto = "ESTE NCF sustituye el " + kDuplicado;
    // 101 is held by invoice 9, so the two get 102 and 103 of location 01's counter.
    EXPECT_EQ(ncf("02", 1), "00000000B0200000102 " + concepto);
    EXPECT_EQ(ncf("02", 2), "00000000B0200000103 " + concepto);
    EXPECT_EQ(ncf("02", 3).trimmed(), "00000000B0200000008");
    EXPECT_EQ(ncf("02", 4).trimmed(), kDuplicado);
    EXPECT_EQ(ncf("01", 9).trimmed(), "00000000B0200000101");
    // The counter holds the last number used: from 100 it passed over 101, which was taken, and
    // gave out 102 and 103. The counter of 02 must not move.
    EXPECT_EQ(secuencia("01"), "00000103");
    EXPECT_EQ(secuencia("02"), "00000500");
    // The list is left as it was, even after its invoices have been renumbered.
    EXPECT_EQ(contar("ncf_duplicado"), 1);
    // Progress is reported once at the start with 0 and then after each of the two invoices.
    EXPECT_EQ(avance, (QList<int>{0, 1, 2}));
    // One record is kept for each renumbered invoice, with the old and the new number in its
    // comment.
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'actualizancf'"), 2);
    EXPECT_EQ(
        contar("proceso_ejecutado", "proceso = 'actualizancf' and comentario = 'NCF anterior " +
                                        kDuplicado + ", nuevo 00000000B0200000103'"),
        1);
    EXPECT_EQ(m().last(), "Proceso completado correctamente.");
}

// Nothing changes when the renumbering is refused, declined, finds nothing, or fails midway.
TEST_P(Renumeracion, RefusedOrFailedRenumberingChangesNothing)
{
    struct Caso {
        const char* nombre;
        bool administrador;
        bool respuesta;
        const char* preparar;  // statement run first
        const char* mensaje;   // the last message starts with it; empty: none
    };
    // The rows share one database and each statement stays in force for those after it. The
    // emptied list therefore comes last. In the exhausted range, with 102 as its end, the first
    // invoice could take 102 but the second would need 103; the change to the first must be undone
    // as well.
    const Caso casos[] = {
        {"sin administrador", false, true, nullptr, "Esta opción está reservada"},
        {"el usuario dice que no", true, false, nullptr, ""},
        // The range holds one number more: the second invoice finds it spent.
        {"rango agotado a mitad", true, true,
         "update clases_documentos_localidad set ncf_secuencia_final = 102 where loc_codigo = "
         "'01'",
         "Proceso cancelado debido al siguiente mensaje: "},
        {"nada duplicado", true, true, "delete from ncf_duplicado",
         "No hay ncf duplicados en esta localidad"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        if (k.preparar) ejecutar(k.preparar);
        // Taken after the preparing statement, so that its own change does not count as a
        // difference.
        const auto antes = prueba::fotoDatos(c());
        gb_usr_administrador = k.administrador;
        m().clear();
        if (k.administrador) m().answer(k.respuesta);  // only an administrator is asked
        EXPECT_FALSE(renumerar());
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
        // An empty expected message means the user declined: the log then holds the question and
        // nothing else.
        if (*k.mensaje)
            EXPECT_TRUE(m().last().startsWith(QString::fromUtf8(k.mensaje)))
                << m().last().toStdString();
        else
            EXPECT_EQ(m().log().size(), 1u);  // the question only
    }
}

}  // namespace
