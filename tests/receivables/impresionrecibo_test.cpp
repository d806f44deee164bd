/*
 * Checks how receipts print, first as plain ticket text and then through the transactions window
 * against a database. The first test hands TicketReciboCobro one hand-made row and compares the
 * resulting lines. The others share a fixture that seeds a customer, a 500.00 instalment and a
 * pending receipt of 200.00 against it, then opens the window with its output hooks replaced by
 * recorders. Each test loads a receipt by filling in the type, then the number, calling the exit
 * handlers itself, and presses print. The outcome is read from the recorded output, the messages
 * and the stored rows, where status, printed mark and balance show whether the receipt was posted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

#include "core/context/globals.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "core/screens/ventanas.h"
#include "support/cxc_prueba.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/devices/commandstream.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "receivables/impresionrecibo.h"
#include "receivables/screens/uprotransacciones.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/rechazo.h"

namespace {

// Names and values are appended in the same pass, so position n of one list belongs to position n
// of the other. A QVariantHash has no fixed order, so the columns of the row come out in arbitrary
// order and have to be read by name.
db::Row Fila(const QVariantHash& v)
{
    QStringList nombres;
    QVariantList valores;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        nombres << it.key();
        valores << it.value();
    }
    return db::Row(std::make_shared<db::Columns>(nombres), valores);
}

TEST(TicketRecibo, LinesOfPaymentDiscountFooterAndTotals)
{
    TicketRecibo t;
    // A footer of 100 characters in three runs of different letters: cut at 40 columns it must
    // give 40 a's, 40 b's and 20 c's, so a cut one character off would mix letters and fail the
    // comparison.
    const QString pie100 = QString(40, 'a') + QString(40, 'b') + QString(20, 'c');
    t.filas = {Fila({{"tdo_imprimir_cia", "S"}, {"cia_descripcion", "EMPRESA"},
                     {"loc_direccion", "CALLE 1"}, {"loc_telefono", "809"},
                     {"tdo_descripcion", "RECIBO"}, {"cxc_codigo", 7},
                     {"cxc_fecha", QDate(2026, 6, 10)}, {"clt_codigo", "C1"},
                     {"clt_nombres", "JUAN"}, {"clt_apellidos", "PEREZ"},
                     {"clt_cedula", "00112345678"}, {"clt_rnc", ""},
                     {"clt_direccion", "CALLE 2"}, {"clt_telefono", "8095551234"}, {"cxc_monto_original", 1500.0},
                     {"tdo_codigo_referencia", "FT"}, {"cxc_codigo_referencia", 1234},
                     {"pag_codigo_referencia", "01"}, {"dcc_monto", 1500.0},
                     {"dcc_descuento", 20.0}, {"dcc_cargo", 5.0}, {"tdo_msg_pie_pagina", pie100}})};
    t.moneda = "RD$";
    t.usuario = "ANA";
    t.hora = QTime(9, 30);
    // Answers 12 whatever document is asked for, which is the figure after the backslash in the
    // expected payment line.
    t.cuotas = [](const QString&, qint64) { return QString("12"); };
    const QStringList l = TicketReciboCobro(t).text().split(QRegularExpression("\r?\n"));
    // QStringList::contains compares whole elements, so the padding between columns is checked
    // too. The doubled backslash in the literal is a single one on the ticket.
    EXPECT_TRUE(l.contains("FT        1234        01\\12    1,500.00"));
    EXPECT_TRUE(l.contains(QString(13, ' ') + "Descto: 20.00    Mora: 5.00"));
    EXPECT_TRUE(l.contains("Total descuento: RD$20.00"));
    EXPECT_TRUE(l.contains("Total Pagado: RD$1,500.00"));
    // clt_rnc is empty in the row, so the identity line has to come from clt_cedula.
    EXPECT_TRUE(l.contains("Cedula/RNC...: 00112345678"));
    EXPECT_TRUE(l.contains("Fecha.: 10/06/2026   09:30"));
    // balanceTotal has not been set yet, so the pending total must not appear; the second half of
    // the test turns it on.
    EXPECT_FALSE(l.join("\n").contains("Total Pendiente"));
    const int i = static_cast<int>(l.indexOf(QString(40, 'a')));
    // indexOf gives -1 when the line is absent; stopping here keeps the next two checks from
    // reading unrelated lines.
    ASSERT_GE(i, 0);
    EXPECT_EQ(l[i + 1], QString(40, 'b'));
    EXPECT_EQ(l[i + 2], QString(20, 'c'));

    // The pending total adds the late charge to the invoices' balance: 100 + 10 = 110.00.
    t.balanceTotal = true;
    t.balanceFacturas = 100;
    t.moraPendiente = 10;
    const QString conBalance = TicketReciboCobro(t).text();
    EXPECT_TRUE(conBalance.contains("Cargo por mora: RD$10.00"));
    EXPECT_TRUE(conBalance.contains("Total Pendiente: RD$110.00"));
}

using R = TFProTransacciones;

// Holds the seeded data and the recorders that stand in for the printer, the port and the preview.
// The windows' hooks write into its members, so the windows must be gone before the fixture is.
class ImpresionRecibos : public prueba::BaseDatos {
protected:
    // The order matters because an update only touches rows that already exist: document types are
    // created before their flags are set, and the receipt before it is authorised. Posting receipt
    // RI 3 takes 200 from invoice FT 1, so its balance goes from 500 to 300; the tests use these
    // two figures to tell unposted from posted.
    void SetUp() override
    {
        BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo = "ANA";
        gs_mon_codigo = "DOP";
        registrarVentanas();
        prueba::tiposCxc(c());
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_afecta_pagares = 'S'"
                 " where tdo_codigo in ('FT', 'RI')");
        ejecutar("update tipos_documentos set tdo_formato_impresion = 'P' where tdo_codigo = 'RI'");
        prueba::clienteCompleto(c(), {.clt = "C1"});
        prueba::cuota(c(), {.pag = "01", .balance = 500, .vence = QDate(2026, 5, 1)});
        prueba::documentoCxc(c(), {.cxc = 3, .lineas = {{.pag = "01", .monto = 200}}});
        ejecutar("update transacciones_cxc set cxc_autorizada = 'S', cob_codigo = 'CO',"
                 " mon_codigo = 'DOP', cxc_ind_impresa = 'N' where tdo_codigo = 'RI'");
    }
    // Windows are closed and pending deferred deletions carried out before the base class tears
    // down, since no event loop runs here to do it later. A QPointer turns null once its widget is
    // destroyed, so a window that a test already closed is skipped if it is gone.
    void TearDown() override
    {
        for (QPointer<QWidget>& w : pantallas)
            if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDatos::TearDown();
    }
    // Opens a window and swaps its three outputs for recorders, so that nothing reaches a real
    // device. The hooks are set after the window is shown but before the caller gets it, which
    // covers every print a test asks for. The reference stays valid only while the window is
    // alive.
    R& abrir()
    {
        auto* w = new R;
        pantallas << w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        w->enviarTicket = [this](const devices::CommandStream& s, const QString& puerto) {
            tickets << s.text();
            puertos << puerto;
        };
        w->presentar = [this](report::Report& r) {
            ++reportes;
            textos = prueba::textosPdf(r);
        };
        // Returning true reports a successful print to the window; the tests then expect the
        // receipt to be marked as printed.
        w->imprimir = [this](report::Report& r) {
            ++impresos;
            textos = prueba::textosPdf(r);
            return true;
        };
        return *w;
    }
    // Loads the receipt tdo / numero on the form and prints it.
    void imprimirRecibo(R& p, const QString& tdo, qint64 numero)
    {
        // The form is cleared first so that nothing of the previous receipt remains. setText does
        // not trigger the exit handlers, so they are called by hand, the type before the number.
        // Results of the guarded calls are ignored here: callers judge by the recorders and the
        // database.
        ui::guarded([&] { p.btnLimpiarClick(); });
        p.edittdo_codigo->setText(tdo);
        ui::guarded([&] { p.edittdo_codigoExit(); });
        p.editcxc_codigo->setText(QString::number(numero));
        ui::guarded([&] { p.editcxc_codigoExit(); });
        ui::guarded([&] { p.btnImprimirClick(); });
    }
    // Gives status and printed mark as one string, for example "AS" for posted and marked or "PS"
    // for pending and marked. The values are trimmed so that column padding does not affect the
    // comparison.
    QString impreso(const QString& tdo, qint64 numero)
    {
        db::Query q(c());
        q.sql("select cxc_ind_impresa, cxc_estado from transacciones_cxc")
            .sql(" where tdo_codigo = :tdo and cxc_codigo = :n and cxc_item = 1")
            .bind("tdo", tdo)
            .bind("n", numero)
            .open();
        return q.str("cxc_estado").trimmed() + q.str("cxc_ind_impresa").trimmed();
    }
    // Texts of the latest report only; each preview or print replaces them, whereas tickets and
    // puertos accumulate.
    QStringList textos;
    int impresos = 0;
    // QPointer does not own the widget; it only lets TearDown see which windows still exist.
    QList<QPointer<QWidget>> pantallas;
    QStringList tickets;
    QStringList puertos;
    int reportes = 0;
};

// A pending receipt whose type prints on the point-of-sale printer: posted, the ticket written
// to the port, marked printed; a second print needs an authorised reprint request.
TEST_P(ImpresionRecibos, TicketPostsMarksAndAsksForReprint)
{
    // The peso's code is DOP, its symbol RD$: the ticket prints the symbol.
    prueba::simboloMoneda(c(), "DOP", "RD$");
    R& p = abrir();
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("3");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(puertos.first(), "lpt1");
    EXPECT_TRUE(tickets.first().contains("Total Pagado: RD$200.00"));
    // Status and mark are checked in one condition, so a receipt that was posted but left unmarked
    // would count 0.
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_estado = 'A' and "
                                          "cxc_ind_impresa = 'S'"),
              1);
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1), 300);
    EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'impresion'"), 1);

    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("3");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    ui::guarded([&] { p.btnImprimirClick(); });
    // Still the one ticket from the first print, so the second press sent nothing to the port.
    EXPECT_EQ(tickets.size(), 1);
    EXPECT_FALSE(p.FrameSolicitudReImpresion1->isHidden());
    // Posting a second time would have taken another 200 and left 100.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1), 300);

    // With "Vista previa" the detailed receipt is shown instead, and a preview marks nothing.
    ejecutar("update transacciones_cxc set cxc_ind_impresa = 'N' where tdo_codigo = 'RI'");
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("3");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    p.cbvistaprevia->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ(reportes, 1);
    EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and cxc_ind_impresa = 'S'"), 0);
}

// A receipt number beyond what its column holds is answered as one that does not exist, on both
// engines, with nothing of the engine's reaching the user.
TEST_P(ImpresionRecibos, NumberBeyondItsColumnIsNotFound)
{
    // The number has fourteen digits, far above the 2147483647 of a 32-bit integer. The messages
    // are cleared after the type is loaded, so the later check covers only what the number causes.
    R& p = abrir();
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    (*mensajes)->clear();
    p.editcxc_codigo->setText("12345678901234");
    EXPECT_EQ(prueba::rechazo([&] { p.editcxc_codigoExit(); }),
              "Recibo no encontrado. Verifique si ha especificado correctamente el tipo de "
              "documento y el número e inténtelo nuevamente.");
    EXPECT_FALSE((*mensajes)->contains(db::databaseFailureText()));
    // The rejected lookup must not leave a transaction open on the connection, or later work would
    // run inside it.
    EXPECT_FALSE(c().inTransaction());
}

TEST_P(ImpresionRecibos, UnauthorisedReceiptIsNotPrinted)
{
    ejecutar("update transacciones_cxc set cxc_autorizada = 'N' where tdo_codigo = 'RI'");
    R& p = abrir();
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("3");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ((*mensajes)->last(),
              "STOP!!! Esta transacción debe ser autorizada para poder ser impresa.");
    EXPECT_TRUE(tickets.isEmpty());
    // The full 500 shows that the refusal comes before posting, not just before the ticket is
    // written.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1), 500);
}

// The detailed receipt goes straight to the printer when its type has no preview and "Vista
// previa" is not ticked, and is then marked printed; a preview marks nothing. A reprint without
// an authorised request shows the request frame and clears the form.
TEST_P(ImpresionRecibos, DetailedReceiptToPrinterOrPreview)
{
    ejecutar("update tipos_documentos set tdo_formato_impresion = 'C' where tdo_codigo = 'RI'");
    // One combination of the type's preview flag and the form's tick box, with the number of
    // prints and previews expected from it. Either of the two being on is enough for a preview.
    struct Caso {
        const char* vistaPrevia;
        bool casilla;
        int impresos;
        int reportes;
        QString estado;  // status and printed mark after printing
    };
    const Caso casos[] = {
        {"N", false, 1, 0, "AS"},
        {"S", false, 0, 1, "AN"},
        {"N", true, 0, 1, "AN"},
    };
    R& p = abrir();
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.vistaPrevia) + (k.casilla ? " ticked" : ""));
        ejecutar("update tipos_documentos set tdo_vista_previa = :v where tdo_codigo = 'RI'",
                 {{"v", k.vistaPrevia}});
        // Without this reset, the mark left by the first case would send the following ones down
        // the reprint path. Only the mark is reset, so the status stays "A" from the first pass
        // onwards.
        ejecutar("update transacciones_cxc set cxc_ind_impresa = 'N' where tdo_codigo = 'RI'");
        impresos = reportes = 0;
        // Ticked before imprimirRecibo, which begins by clearing the form; the third case
        // therefore also relies on the tick surviving that clearing.
        p.cbvistaprevia->setChecked(k.casilla);
        imprimirRecibo(p, "RI", 3);
        EXPECT_EQ(impresos, k.impresos);
        EXPECT_EQ(reportes, k.reportes);
        EXPECT_EQ(impreso("RI", 3), k.estado);
    }
    // Three passes over the same receipt still take 200 only once: 500 - 200 = 300.
    EXPECT_DOUBLE_EQ(prueba::balanceCxc(c(), "FT", 1), 300);

    ejecutar("update transacciones_cxc set cxc_ind_impresa = 'S' where tdo_codigo = 'RI'");
    p.cbvistaprevia->setChecked(false);
    impresos = reportes = 0;
    imprimirRecibo(p, "RI", 3);
    EXPECT_EQ(impresos + reportes, 0);
    EXPECT_FALSE(p.FrameSolicitudReImpresion1->isHidden());
    EXPECT_TRUE(p.editcxc_codigo->text().isEmpty());
    EXPECT_TRUE(p.editclt_codigo->text().isEmpty());
}

// A printed receipt of other income without an authorised reprint request is neither posted nor
// printed.
TEST_P(ImpresionRecibos, PrintedOtherIncomeWithoutRequestIsNotPosted)
{
    // This type must affect receivables before the document is created and loaded. The update
    // after it fills in the amount and marks the receipt as already printed while it is still
    // pending.
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S' where tdo_codigo = 'OI'");
    prueba::documentoCxc(c(), {.tdo = "OI", .cxc = 8});
    ejecutar("update transacciones_cxc set cxc_monto_original = 75, cxc_autorizada = 'S',"
             " cob_codigo = 'CO', mon_codigo = 'DOP', cxc_ind_impresa = 'S' where tdo_codigo = 'OI'");
    R& p = abrir();
    imprimirRecibo(p, "OI", 8);
    // "PS" is the state it was seeded with: still pending, still marked, so neither posting nor
    // printing changed the row.
    EXPECT_EQ(impreso("OI", 8), "PS");
    EXPECT_EQ(reportes, 0);
    EXPECT_FALSE(p.FrameSolicitudReImpresion1->isHidden());

    // Not printed before: posted, and the summary receipt shown.
    ejecutar("update transacciones_cxc set cxc_ind_impresa = 'N' where tdo_codigo = 'OI'");
    imprimirRecibo(p, "OI", 8);
    EXPECT_EQ(impreso("OI", 8), "AN");
    EXPECT_EQ(reportes, 1);
    EXPECT_TRUE(textos.contains("JUAN PEREZ"));  // above "Cliente"
    EXPECT_TRUE(textos.contains("Fecha Imp:"));
}

// The detailed receipt's bands, rendered to PDF: the address with its description, the print
// date, the open balance of each document paid and the payment lines, "N/A" where a cheque
// number or an approval is missing.
TEST_P(ImpresionRecibos, BalanceOfEachDocumentAndPaymentLines)
{
    ejecutar("update tipos_documentos set tdo_formato_impresion = 'C', tdo_vista_previa = 'S'"
             " where tdo_codigo = 'RI'");
    ejecutar("update clientes set clt_direccion = 'CALLE 5', clt_descripcion = 'FRENTE AL PARQUE'"
             " where clt_codigo = 'C1'");
    prueba::siFalta(c(), "formas_pago", {{"cia_codigo", "01"}, {"fpa_codigo", "CK"}},
                    {{"fpa_descripcion", "CHEQUE"}, {"fpa_estado", "A"}});
    prueba::siFalta(c(), "formas_pago", {{"cia_codigo", "01"}, {"fpa_codigo", "TC"}},
                    {{"fpa_descripcion", "TARJETA"}, {"fpa_estado", "A"}});
    // The two amounts add up to the receipt's 200. The cheque has an empty approval and the card a
    // null cheque number, so both kinds of absent value are covered, and they account for the two
    // "N/A" counted below.
    const QList<QVariantHash> formas = {
        {{"fpa_item", 1}, {"fpa_codigo", "CK"}, {"fpa_monto", 120.0}, {"chk_numero", "5521"},
         {"fpa_numero_aprobacion", ""}},
        {{"fpa_item", 2}, {"fpa_codigo", "TC"}, {"fpa_monto", 80.0}, {"chk_numero", QVariant()},
         {"fpa_numero_aprobacion", "A77"}},
    };
    // Each map is taken by value, because the key columns common to both lines are added to it and
    // the list is const.
    for (QVariantHash f : formas) {
        f.insert({{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "RI"},
                  {"cxc_codigo", 3}, {"mon_codigo", "DOP"}, {"mon_tasa", 1.0}});
        prueba::insertarFila(c(), "transacciones_cxc_formas_pago", f);
    }
    R& p = abrir();
    p.cbbalanceft->setChecked(true);
    imprimirRecibo(p, "RI", 3);
    ASSERT_EQ(reportes, 1);
    // The balance shown is the one left after this receipt: 500 - 200 = 300.00.
    const QStringList esperados = {"Balance Factura: 300.00", "Forma de Pago:", "Numero/Lote",
                                   "Aprobacion", "CHEQUE", "5521", "TARJETA", "A77", "N/A",
                                   "Hora:"};
    for (const QString& e : esperados) EXPECT_TRUE(textos.contains(e)) << e.toStdString();
    EXPECT_EQ(textos.count("N/A"), 2);
    // The texts are joined because this looks for a fragment; contains on the list itself would
    // need an element equal to the whole string.
    EXPECT_TRUE(textos.join("|").contains("Dirección: CALLE 5. FRENTE AL PARQUE"));
}

// The late charge printed is that of the receipt's own customer: none for a related party loaded
// after an ordinary customer was entered, the computed one for the next ordinary customer's.
TEST_P(ImpresionRecibos, ChargeOfTheReceiptsOwnCustomer)
{
    ejecutar("update tipos_documentos set tdo_formato_impresion = 'C', tdo_vista_previa = 'S'"
             " where tdo_codigo = 'RI'");
    ejecutar("insert into parametros_cxc (cia_codigo) select '01' where not exists "
             "(select 1 from parametros_cxc where cia_codigo = '01')");
    ejecutar("update parametros_cxc set par_cargos_auto = 'S', presentar_cargo_recibo = 'S'"
             " where cia_codigo = '01'");
    // Removed first so that the division can be inserted with known late-charge settings even if
    // one with that code is already there.
    ejecutar("delete from divisiones where div_codigo = 'DM'");
    prueba::insertarFila(c(), "divisiones",
                         {{"cia_codigo", "01"}, {"div_codigo", "DM"}, {"descripcion", "DIVISION"},
                          {"div_porciento_mora", 5}, {"div_diasgracia_mora", 5}});
    ejecutar("update localidades set div_codigo = 'DM' where cia_codigo = '01'");
    prueba::clienteCompleto(c(), {.clt = "C2"});
    prueba::siFalta(c(), "clientes_grupos", {{"cia_codigo", "01"}, {"cgr_codigo", "REL"}},
                    {{"cgr_descripcion", "RELACIONADOS"}, {"cgr_indicador_relacionado", "S"}});
    ejecutar("update clientes set cgr_codigo = 'REL' where clt_codigo = 'C2'");
    prueba::cuota(c(), {.cxc = 5, .pag = "01", .balance = 400, .vence = QDate(2026, 5, 1),
                        .clt = "C2"});
    prueba::documentoCxc(c(), {.cxc = 4, .clt = "C2", .lineas = {{.cxc = 5, .pag = "01", .monto = 100}}});
    // The same update as in SetUp, repeated because receipt 4 did not exist when that one ran.
    ejecutar("update transacciones_cxc set cxc_autorizada = 'S', cob_codigo = 'CO',"
             " mon_codigo = 'DOP', cxc_ind_impresa = 'N' where tdo_codigo = 'RI'");
    R& p = abrir();
    p.editcxc_fecha->setDate(QDate(2026, 6, 10));
    // C1 is entered and cleared before any receipt is loaded, so a charge or group flag left over
    // from it would show up in the receipt of C2.
    p.editclt_codigo->setText("C1");
    ui::guarded([&] { p.editclt_codigoExit(); });
    p.btnLimpiarClick();

    // Finds the charge line in the latest report and gives an empty string if there is none.
    auto cargo = [&] {
        for (const QString& t : textos)
            if (t.startsWith("Cargo por atraso:")) return t;
        return QString();
    };
    // Done step by step instead of through imprimirRecibo, so that the related-party flag can be
    // checked between loading and printing.
    p.edittdo_codigo->setText("RI");
    ui::guarded([&] { p.edittdo_codigoExit(); });
    p.editcxc_codigo->setText("4");
    ui::guarded([&] { p.editcxc_codigoExit(); });
    EXPECT_TRUE(gb_cgr_relacionado);
    ui::guarded([&] { p.btnImprimirClick(); });
    EXPECT_EQ(cargo(), "Cargo por atraso: 0.00");

    imprimirRecibo(p, "RI", 3);
    EXPECT_FALSE(gb_cgr_relacionado);
    // Needed alongside the next check: with no charge line at all, cargo() is empty and would
    // differ from the zero charge anyway.
    EXPECT_TRUE(cargo().startsWith("Cargo por atraso:"));
    EXPECT_NE(cargo(), "Cargo por atraso: 0.00");
}

// Opened with F2 from the point of sale, the receipt brings it back when it closes; opened
// otherwise, it does not.
TEST_P(ImpresionRecibos, ClosingReturnsToThePointOfSale)
{
    for (const QString& origen : {QString("puntoventa"), QString()}) {
        SCOPED_TRACE(origen.toStdString());
        // The origin is a global, set before the window opens. The window must leave it empty on
        // closing, or the next receipt opened would also return to the point of sale.
        gs_origen_recibo = origen;
        int vueltas = 0;
        R& p = abrir();
        // The hook refers to a counter local to this pass, so the window is closed and its events
        // processed before the pass ends.
        p.volverPuntoVenta = [&] { ++vueltas; };
        p.close();
        QApplication::processEvents();
        EXPECT_EQ(vueltas, origen.isEmpty() ? 0 : 1);
        EXPECT_TRUE(gs_origen_recibo.isEmpty());
    }
}

// The TEST_P cases run once for each engine set up here; TicketRecibo is a plain TEST that needs
// no database.
QUIMBO_EN_MOTORES(ImpresionRecibos);

}  // namespace
