// Printing a sale at the point of sale: which output a sale goes to, the checks and posting
// before it, the three roll tickets, the promissory notes, and the window's print request with
// its fiscal printer and reprint panel.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

#include "core/context/errores.h"
#include "core/screens/formadocumento.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "fiscal/despacho.h"
#include "fiscal/impresorafiscal.h"
#include "invoicing/factura_prueba.h"
#include "invoicing/posteofactura.h"
#include "platform/devices/port.h"
#include "platform/db/query.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/system/system.h"
#include "platform/ui/numeros.h"
#include "pos/reports/impresionpvta.h"
#include "pos/reports/reportespvta.h"
#include "pos/screens/upropuntoventa.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "support/puntoventa_prueba.h"

namespace {

using prueba::VentaPvtaPrueba;
using Salida = DecisionImpresionPvta::Salida;

// ---------------------------------------------------------------- dispatch

TEST(DespachoImpresionPvta, OneOutputPerSale)
{
    // One row of the decision table: the data a print request starts from and what
    // DecidirImpresionPvta must answer for it.
    struct Caso {
        const char* nombre;
        DatosImpresionPvta d;
        Salida salida;
        // Expected page height in inches. It is 0 where the decision sets none: in these rows the
        // tickets, the fiscal outputs, the statement formats and Reporte10 on credit.
        double alto;
        // Whether the window empties itself after the print. It is false just in the rows that end
        // in Formato0001 or Formato0004, whose sale stays on screen.
        bool limpiar;
    };
    // The values go into DatosImpresionPvta by position, so this parameter order has to follow the
    // order that type takes them in. Several neighbours are strings: two swapped ones would still
    // compile and quietly turn a row into another case.
    auto datos = [](QString loc, bool abierto, QString formato, QString modelo, QString fmt,
                    QString cxc, bool sinPuerto, double neto) {
        return DatosImpresionPvta{loc, abierto, formato, modelo, fmt, cxc, sinPuerto, neto};
    };
    // The rows also fix how inputs are read and which one wins. " fiscal " with blanks and in
    // lower case counts as FISCAL; a fiscal location with model 3 still goes to a statement
    // format; format G sends a P sale to the memo ticket although a port exists; a credit sale
    // with an unknown model (7) falls back to Reporte1, while a cash sale with one (2) prints
    // nothing. For Reporte1, M means 5.5 inches and C means 11.
    const Caso casos[] = {
        {"fiscal abierta con neto", datos(" fiscal ", true, "P", "1", "", "N", false, 100),
         Salida::Fiscal, 0, true},
        {"fiscal abierta neto 0", datos("FISCAL", true, "C", "1", "", "N", false, 0),
         Salida::FiscalNada, 0, true},
        {"fiscal cerrada: la venta espera", datos("FISCAL", false, "P", "1", "", "N", false, 100),
         Salida::FiscalNoDisponible, 0, true},
        {"fiscal con modelo 3", datos("FISCAL", true, "C", "3", "", "N", false, 100),
         Salida::Formato0001, 0, false},
        {"credito M modelo 11", datos("NOFISCAL", false, "M", "11", "", "S", false, 100),
         Salida::Reporte11, 5.5, true},
        {"credito C modelo 10", datos("NOFISCAL", false, "C", "10", "", "S", false, 100),
         Salida::Reporte10, 0, true},
        {"credito modelo 7 da el 1", datos("adm", false, "C", "7", "", "S", false, 100),
         Salida::Reporte1, 11, true},
        {"credito P va al ticket", datos("adm", false, "P", "1", "", "S", false, 100),
         Salida::TicketTexto, 0, true},
        {"P con puerto", datos("NOFISCAL", false, "P", "1", "", "N", false, 100),
         Salida::TicketTexto, 0, true},
        {"P sin puerto", datos("NOFISCAL", false, "P", "1", "", "N", true, 100),
         Salida::TicketMemo, 0, true},
        {"P con formato G", datos("NOFISCAL", false, "P", "1", "G", "N", false, 100),
         Salida::TicketMemo, 0, true},
        {"contado C modelo 3", datos("NOFISCAL", false, "C", "3", "", "N", false, 100),
         Salida::Formato0001, 0, false},
        {"contado modelo 4", datos("NOFISCAL", false, "C", "4", "", "N", false, 100),
         Salida::Formato0004, 0, false},
        {"contado M modelo 1", datos("NOFISCAL", false, "M", "1", "", "N", false, 100),
         Salida::Reporte1, 5.5, true},
        {"contado C modelo 10", datos("NOFISCAL", false, "C", "10", "", "N", false, 100),
         Salida::Reporte10, 11, true},
        {"contado modelo fuera de 1, 10, 11", datos("NOFISCAL", false, "C", "2", "", "N", false, 100),
         Salida::Nada, 0, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The decision is called with the row's data and no connection, which is why this is a
        // plain TEST and not one repeated for each database engine.
        const DecisionImpresionPvta r = DecidirImpresionPvta(k.d);
        EXPECT_EQ(r.salida, k.salida);
        EXPECT_DOUBLE_EQ(r.altoPulgadas, k.alto);
        EXPECT_EQ(r.limpiar, k.limpiar);
    }
}

TEST(PagaresPuntoVenta, OneNotePerInstalmentSteppedByTheConditionsDays)
{
    // The first note falls due on the date given and each later one the same number of days after
    // the one before, not on the same day of the next month: 15 January plus 30 days is 14
    // February, and 30 more, across the 29 February of 2024, is 15 March.
    const QList<pvta::PagarePvta> p = pvta::PagaresPvta(6, QDate(2024, 1, 15), 30);
    ASSERT_EQ(p.size(), 6);
    QStringList etiquetas, fechas;
    for (const pvta::PagarePvta& x : p) {
        etiquetas << x.etiqueta;
        fechas << x.venceTexto;
    }
    // The two blanks on each side of "de" belong to the printed label; the test of the printed
    // notes searches for the same spelling.
    EXPECT_EQ(etiquetas, (QStringList{"1  de  6", "2  de  6", "3  de  6", "4  de  6", "5  de  6",
                                      "6  de  6"}));
    EXPECT_EQ(fechas.mid(0, 3),
              (QStringList{"15-enero-2024", "14-febrero-2024", "15-marzo-2024"}));
    // No instalments gives an empty list, not a single note for the whole amount.
    EXPECT_TRUE(pvta::PagaresPvta(0, QDate(2024, 1, 15), 30).isEmpty());
}

// ---------------------------------------------------------------- sales read back and tickets

// Sales saved through the till over the invoice company: FC cash (posting on print), headings
// of company and location, a division with an NCF expiry date.
class ImpresionPuntoVenta : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here; otherwise the updates below would run on a set-up that was left half done.
        if (HasFatalFailure()) return;
        prueba::simboloMoneda(c(), "RD", "RD$");
        // With tdo_autorizar = 'S' a save leaves the sale pending in state "P" and the print
        // request posts it, which is the path these tests follow. Format P with model 1 leads to
        // the text ticket. The footer has 68 characters, more than the 32, 33 or 40 columns of the
        // three tickets, so it cannot fit on one of their lines.
        ejecutar("update tipos_documentos set tdo_autorizar = 'S', tdo_ind_encabezados = 'S',"
                 " tdo_descripcion = 'FACTURA CONTADO', tdo_msg_pie_pagina = :pie,"
                 " tdo_formato_impresion = 'P', tdo_modelo_impresion = 1",
                 {{"pie", "GRACIAS POR SU COMPRA. NO SE ACEPTAN DEVOLUCIONES DESPUES DE 30 DIAS"}});
        ejecutar("update articulos set art_ind_facturable = 'S', art_ind_impuesto = 'S',"
                 " art_porciento_itbis = 18, art_aplica_descuento = 'S', art_precio = 100");
        ejecutar("update articulos set art_descripcion = :d where art_codigo = 'A2'",
                 {{"d", "CLAVOS DE ACERO GALVANIZADO 3 PULG CAJA"}});  // 40 characters
        ejecutar("update companias set cia_descripcion = 'FERRETERIA EL CLAVO',"
                 " cia_slogan = 'SU FERRETERIA', cia_rnc = '101000001'");
        ejecutar("update localidades set loc_descripcion = 'SUCURSAL CENTRO', loc_telefono = "
                 "'809-555-1234', loc_ind_ncf = 'S', loc_direccion = :d",
                 {{"d", "AVENIDA 27 DE FEBRERO ESQUINA MAXIMO GOMEZ, PLAZA CENTRAL, LOCAL 12"
                        "B"}});  // 70 characters
        // The fiscal receipt test reads this date back from the printer's journal as "VENCE NCF:
        // 31/12/2026"; the letter layouts print it too.
        ejecutar("update divisiones set div_vence_ncf = :f", {{"f", QDate(2026, 12, 31)}});
        // Only C1 gets an RNC here. The tickets of C1 and the letter layouts are checked against
        // this number, and C2, added by a later test, shows its cedula in the same place.
        ejecutar("update clientes set clt_paga_itbis = 'S', clt_rnc = '131000001'"
                 " where clt_codigo = 'C1'");
        prueba::cuentasVentaPvta(c());
        // The posting needs a default collector and refuses the sale without one, so every test
        // that posts on print depends on this setting.
        ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
        prueba::siFalta(c(), "condiciones_pago", {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}},
                        {{"cpa_descripcion", "CONTADO"}});
        (*mensajes)->setFallback(true);
        // The user code is a global. The ticket tests run as ANA; the window fixture clears it
        // again after this SetUp, to work with nobody logged in.
        gs_usr_codigo = "ANA";
    }

    // Two A2 at 118 with 10 % off and one A1 at 59: the sale's number.
    qint64 venta(const QString& clt = "C1", const QString& cliente = "JUAN PEREZ",
                 QList<factura::AnticipoAplicado> anticipos = {})
    {
        // At the 18 % rate set above, 118 is 100 plus tax and 59 is 50 plus tax. Two at 118 make
        // 236, less 10 % 212.40, and with the 59 of A1 the sale comes to 271.40.
        VentaPvtaPrueba v;
        v.clt = clt;
        v.cliente = cliente;
        v.transparentarItbis = true;
        v.lineas = {{.art = "A2", .cantidad = 2, .precio = 118, .pdescuento = 10},
                    {.art = "A1", .cantidad = 1, .precio = 59}};
        v.anticipos = anticipos;
        const pvta::ResultadoGrabacion r = prueba::grabarVentaPvta(c(), v);
        // This function returns a value, so ASSERT cannot be used in it. A refused save is
        // reported with its messages and the test goes on with whatever number the sale holds.
        EXPECT_TRUE(r.grabada) << (*mensajes)->texts().join("\n").toStdString();
        return v.venta.fac_codigo;
    }
    pvta::DocumentoPvta leer(qint64 fac, const QString& tdo = "FC")
    {
        std::optional<pvta::DocumentoPvta> d = pvta::LeerDocumentoPvta(c(), tdo, fac);
        // Reports a sale that cannot be read and then hands back an empty document, so the caller
        // fails on its own checks instead of dereferencing an empty optional.
        EXPECT_TRUE(d.has_value());
        if (!d) return {};
        d->hora_add = "10:30:00";  // the time of the save, fixed for the goldens
        return *d;
    }
    // The print moment is fixed at 5 March 2026, 16:45, so the goldens and the reprint mark do not
    // depend on the clock. It differs on purpose from the sale's date, 2 March, which lets a test
    // tell which of the two was printed.
    pvta::OpcionesTicketPvta opciones(const QString& margen = {})
    {
        pvta::OpcionesTicketPvta o;
        o.margen = margen;
        o.locIndNcf = true;
        o.usuario = "ANA";
        o.ahora = QDateTime(QDate(2026, 3, 5), QTime(16, 45));
        return o;
    }
    QString impresa(qint64 fac, const QString& tdo = "FC")
    {
        db::Query q(c(), "select fac_ind_impresa from facturas where tdo_codigo = :t and fac_codigo = :f");
        q.bind("t", tdo).bind("f", fac).open();
        return q.str("fac_ind_impresa").trimmed();
    }
    QString estado(qint64 fac)
    {
        db::Query q(c(), "select fac_estado from facturas where tdo_codigo = 'FC' and fac_codigo = :f");
        q.bind("f", fac).open();
        return q.str("fac_estado").trimmed();
    }
    // A text that ends in a newline splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Only that last piece is dropped, so blank lines the ticket feeds before its end
    // still count in the comparison.
    static QStringList lineas(const QString& texto)
    {
        QStringList l = texto.split('\n');
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    static QStringList golden(const QString& nombre, const QStringList& actual)
    {
        return prueba::golden(QStringLiteral(QUIMBO_DATOS_PRUEBA), nombre, actual);
    }
    // Latin-1 maps each byte to one character, so the printer's control sequences survive the
    // reading and can be compared. A file that does not open gives an empty list, the same as no
    // text at all, so callers that compare two files need a check on the content as well.
    static QStringList leerArchivo(const QString& ruta)
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split("\r\n");
    }
};
QUIMBO_EN_MOTORES(ImpresionPuntoVenta);

TEST_P(ImpresionPuntoVenta, ChecksAndPostingBeforeAPrint)
{
    const qint64 fac = venta();
    EXPECT_EQ(estado(fac), "P");
    struct Caso {
        const char* tdo;
        const char* numero;
        QString mensaje;
    };
    // A number of blanks counts as no number, while "X1", which is not a number, gets the same
    // answer as 999, which no sale has.
    for (const Caso& k : {Caso{"", "1", kImpresionSinTipo}, Caso{"FC", " ", kImpresionSinNumero},
                          Caso{"FC", "999", kImpresionNoEncontrada},
                          Caso{"FC", "X1", kImpresionNoEncontrada}}) {
        SCOPED_TRACE(k.numero);
        // The inner handler compares the text and throws again: EXPECT_THROW has to see the
        // Rechazo leave the statement, and it cannot look at the message itself.
        EXPECT_THROW(
            try { pvta::PrepararImpresionPvta(c(), k.tdo, k.numero); } catch (const Rechazo& e) {
                EXPECT_EQ(e.text(), k.mensaje);
                throw;
            },
            Rechazo);
    }
    // A posting that fails rolls back whole and nothing prints; work the caller holds open is
    // neither committed nor lost.
    auto postear = [](db::Connection& cn, const QString& t, qint64 f) {
        // A posting reduced to its visible effect, the change of state to "A". It lets the test
        // see whether the change was kept or undone without the accounts and stock of the real
        // one.
        db::Query u(cn, "update facturas set fac_estado = 'A' where tdo_codigo = :t and fac_codigo = :f");
        u.bind("t", t).bind("f", f).exec();
    };
    {
        // The caller's own transaction, holding one uncommitted change as a marker.
        // PrepararImpresionPvta has to run its posting inside it without closing it.
        db::Transaction abierta(c());
        ejecutar("update clientes set clt_apodo = 'ABIERTO' where clt_codigo = 'C1'");
        bool fallo = false;
        try {
            pvta::PrepararImpresionPvta(c(), "FC", QString::number(fac),
                                        [&](db::Connection& cn, const QString& t, qint64 f) {
                                            // The state is changed before the error is thrown, so
                                            // there is a half-done posting to undo when the
                                            // preparation turns the database error into a Rechazo.
                                            postear(cn, t, f);
                                            throw db::Error("sin cuenta");
                                        });
        } catch (const Rechazo& e) {
            fallo = true;
            EXPECT_EQ(e.text(), kPosteoAlImprimir + "sin cuenta");
        }
        EXPECT_TRUE(fallo);
        // The refusal must leave the outer transaction open: whether to commit or drop the rest is
        // the caller's decision, taken on the next line.
        EXPECT_TRUE(c().inTransaction());
        abierta.rollback();
    }
    EXPECT_EQ(estado(fac), "P");
    // Had the preparation committed anything on its way out, the marker would have outlived the
    // caller's rollback.
    EXPECT_EQ(contar("clientes", "clt_apodo = 'ABIERTO'"), 0);
    // Posted on print, once.
    int posteos = 0;
    auto contando = [&](db::Connection& cn, const QString& t, qint64 f) {
        ++posteos;
        postear(cn, t, f);
    };
    // The type is given in lower case and still finds the FC sale. The document returned already
    // carries state "A", so it reflects the sale after its posting and not before.
    const pvta::DocumentoPvta d = pvta::PrepararImpresionPvta(c(), "fc", QString::number(fac), contando);
    EXPECT_EQ(d.fac_estado, "A");
    EXPECT_EQ(estado(fac), "A");
    // The sale is in state "A" by now, so the second print must not call the posting again: the
    // counter stays at 1.
    pvta::PrepararImpresionPvta(c(), "FC", QString::number(fac), contando);
    EXPECT_EQ(posteos, 1);
    // The real posting.
    const qint64 otra = venta();
    // Without a posting function the call uses its default, the real posting, which needs the
    // accounts, the collector and the payment condition of SetUp.
    EXPECT_EQ(pvta::PrepararImpresionPvta(c(), "FC", QString::number(otra)).fac_estado, "A");
}

// The text ticket prints each line's stored amount: 2 lb whose net is 201.43 at a shown price
// of 100.72 prints 201.43, never the 201.44 of its rounded price, so its lines add up to the total.
TEST_P(ImpresionPuntoVenta, TextTicketLinesAreTheStoredAmounts)
{
    const qint64 fac = venta();
    pvta::DocumentoPvta d = leer(fac);
    ASSERT_FALSE(d.f.lineas.isEmpty());
    // The document is altered in memory and the stored sale is left alone. One line is kept, and
    // its net and the invoice's total get the same 201.43, so the ticket has a single amount to
    // show. Twice 100.72 would be 201.44, which reveals a ticket that multiplies again.
    d.f.lineas = {d.f.lineas.first()};
    LineaFacturaImpresion& l = d.f.lineas.first();
    l.dfa_cantidad = 2;
    l.dfa_precio_itbis = 100.72;
    l.dfa_descuento = 0;
    l.dfa_neto = 201.43;
    d.f.fac_neto = 201.43;
    d.clt_paga_itbis = "S";
    const QStringList t = lineas(pvta::TicketTextoPvta(d, opciones()).text());
    // The list is searched for a whole line, so the column spacing is checked along with the
    // figures.
    EXPECT_TRUE(t.contains(" 2.00       100.72      201.43")) << t.join('\n').toStdString();
    EXPECT_FALSE(t.join('\n').contains("201.44"));
}

TEST_P(ImpresionPuntoVenta, TextTicketMatchesItsGoldenWithAndWithoutMargin)
{
    factura::AnticipoAplicado a;
    a.tdo_codigo = "RC";
    a.cxc_codigo = 7;
    a.ana_monto = 50;
    const qint64 fac = venta("C1", "JUAN PEREZ", {a});
    // The goldens repeat from run to run because leer fixes the time of the save and opciones the
    // time of the print. A document read without leer would bring the clock into them.
    const pvta::DocumentoPvta d = leer(fac);
    for (const auto& [margen, archivo] :
         {std::pair{QString("   "), "ticket_texto_margen3.txt"}, {QString(), "ticket_texto_sin_margen.txt"}}) {
        SCOPED_TRACE(archivo);
        const QStringList l = lineas(pvta::TicketTextoPvta(d, opciones(margen)).text());
        EXPECT_EQ(l, golden(archivo, l));
    }
    // The memo ticket comes as a list of lines, ready for a report, while the text and inquiry
    // tickets are one text that lineas has to split first.
    const QStringList memo = pvta::TicketMemoPvta(d, opciones());
    EXPECT_EQ(memo, golden("ticket_memo.txt", memo));
    const QStringList consulta = lineas(pvta::TicketConsultaPvta(d, opciones()).text());
    EXPECT_EQ(consulta, golden("ticket_consulta.txt", consulta));
}

// A ticket that prints the company's RNC names its issuer, once and before it, whatever heading
// the type and the location print: the text ticket, the memo ticket (whose heading names the
// location) and the inquiry reprint.
TEST_P(ImpresionPuntoVenta, FiscalTicketsNameTheCompanyAboveItsRnc)
{
    const qint64 fac = venta();
    struct Caso {
        const char* encabezados;
        const char* locNcf;
    };
    for (const Caso& k : {Caso{"S", "S"}, Caso{"N", "S"}, Caso{"S", "N"}, Caso{"N", "N"}}) {
        SCOPED_TRACE(std::string("headings ") + k.encabezados + ", NCF location " + k.locNcf);
        ejecutar("update tipos_documentos set tdo_ind_encabezados = :e", {{"e", k.encabezados}});
        ejecutar("update localidades set loc_ind_ncf = :n", {{"n", k.locNcf}});
        // Read again in each turn, after both updates, so that the document carries the headings
        // setting of this case.
        const pvta::DocumentoPvta d = leer(fac);
        const QStringList texto = lineas(pvta::TicketTextoPvta(d, opciones()).text());
        const QStringList consulta = lineas(pvta::TicketConsultaPvta(d, opciones()).text());
        const QStringList memo = pvta::TicketMemoPvta(d, opciones());
        // Each ticket is paired with its width in columns; the width serves only to tell in a
        // failure message which of the three was wrong.
        for (const auto& [t, ancho] :
             {std::pair{texto, 32}, std::pair{consulta, 40}, std::pair{memo, 33}}) {
            // The pattern takes the whole line and allows blanks on both sides, so it accepts the
            // RNC centred at any of the widths but not inside a longer text.
            const qsizetype rnc = t.indexOf(QRegularExpression("^ *RNC:101000001 *$"));
            // Zero is refused as well as -1: with the RNC on the very first line there would be no
            // room above it for the company's name.
            ASSERT_GT(rnc, 0) << t.join('\n').toStdString();
            const qsizetype nombre = t.indexOf(QRegularExpression("^ *FERRETERIA EL CLAVO *$"));
            EXPECT_TRUE(nombre >= 0 && nombre < rnc) << ancho << "\n" << t.join('\n').toStdString();
            // The filter also counts lines that merely contain the name, so a second heading that
            // joins it to other text would be noticed.
            EXPECT_EQ(t.filter("FERRETERIA EL CLAVO").size(), 1) << ancho;
        }
    }
}

TEST_P(ImpresionPuntoVenta, TextTicketGoesToThePortThenToItsCopyAndMarksTheSale)
{
    const qint64 fac = venta();
    const pvta::DocumentoPvta d = leer(fac);
    // The copy is named by the sale's date, the user, the type and the number. The date is that of
    // the sale, 2 March, and not the 5 March on which opciones prints it.
    EXPECT_EQ(pvta::ArchivoCopiaTicketPvta(d, "ANA"),
              sys::fixedBaseFolder() + "20260302ANAFC" + QString::number(fac) + ".prn");
    pvta::DocumentoPvta malo = d;
    // The type is part of a file name, so one with path characters has to be refused: "../X" would
    // place the copy outside its folder.
    malo.f.tdo_codigo = "../X";
    EXPECT_THROW(pvta::ArchivoCopiaTicketPvta(malo, "ANA"), Rechazo);

    // A port that cannot be opened: nothing marked, no copy written.
    const QString copia = pvta::ArchivoCopiaTicketPvta(d, "ANA");
    // The folder does not exist, so the port cannot be opened. The call answers false instead of
    // throwing, and its order of work shows in the checks below: the sale is marked and the copy
    // written only after the port has taken the ticket.
    EXPECT_FALSE(pvta::ImprimirTicketTextoPvta(c(), ruta() + "no/existe/puerto.txt", d, opciones()));
    EXPECT_TRUE((*mensajes)->last().startsWith(pvta::kRevisarMensajePvta));
    EXPECT_EQ(impresa(fac), "N");
    EXPECT_FALSE(QFile::exists(copia));

    const QString puerto = ruta() + "ticket.txt";
    ASSERT_TRUE(pvta::ImprimirTicketTextoPvta(c(), puerto, d, opciones()));
    EXPECT_EQ(impresa(fac), "S");
    const QStringList enPuerto = leerArchivo(puerto);
    EXPECT_EQ(enPuerto, leerArchivo(copia));
    // This also proves that the files were read: leerArchivo gives an empty list for a file that
    // does not open, and two empty lists would have passed the comparison above.
    EXPECT_TRUE(enPuerto.contains("\x1bi")) << enPuerto.join('|').toStdString();
}

TEST_P(ImpresionPuntoVenta, MemoTicketIsMarkedOnlyWhenItPrinted)
{
    const qint64 fac = venta();
    // SalidaReportesPvta gives a reference to the function through which reports leave, shared by
    // the whole program. The test keeps the current one to put it back at the end.
    pvta::SalidaReportePvta previa = pvta::SalidaReportesPvta();
    QStringList paginas;
    bool sale = false;
    // The replacement renders the report in memory and answers with the value of "sale", taken by
    // reference: the first print is told that nothing came out, and after the change below the
    // same function reports success.
    pvta::SalidaReportesPvta() = [&](report::Report& r, bool) {
        const report::Document doc = r.generate(report::Device::Printer);
        for (int i = 0; i < doc.pageCount(); ++i) paginas << doc.texts(i).join('\n');
        return sale;
    };
    EXPECT_FALSE(pvta::ImprimirTicketMemoPvta(c(), leer(fac), opciones()));
    EXPECT_EQ(impresa(fac), "N");
    EXPECT_EQ((*mensajes)->last(), "El ticket no se imprimió. La venta quedó grabada; puede reimprimirla.");
    sale = true;
    (*mensajes)->clear();
    // The sale is read again for each print, since a document keeps the printed mark it had when
    // it was read.
    EXPECT_TRUE(pvta::ImprimirTicketMemoPvta(c(), leer(fac), opciones()));
    EXPECT_EQ(impresa(fac), "S");
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
    // A sale printed before carries the reprint mark with today's date and time.
    const QStringList otra = pvta::TicketMemoPvta(leer(fac), opciones());
    // The mark has 13 characters and 10 blanks on each side, which fills the 33 columns of the
    // memo ticket.
    EXPECT_TRUE(otra.contains(QString(10, ' ') + "<ReImpresion>" + QString(10, ' ')));
    EXPECT_TRUE(otra.contains("Fecha.: 05/03/2026   16:45"));
    // Put back before the ASSERT below, which leaves the test when it fails: the replacement
    // refers to local variables that are gone by then.
    pvta::SalidaReportesPvta() = previa;
    ASSERT_FALSE(paginas.isEmpty());
    EXPECT_TRUE(paginas.first().contains("FACTURA CONTADO"));
}

TEST_P(ImpresionPuntoVenta, EveryTicketPrintsTheSaleAsStored)
{
    factura::AnticipoAplicado a;
    a.tdo_codigo = "RC";
    a.cxc_codigo = 7;
    a.ana_monto = 25;
    const qint64 primera = venta("C1", "JUAN PEREZ", {a});
    prueba::cliente(c(), "C2", "MARIA GOMEZ");
    prueba::cuentasVentaPvta(c());
    // C2 gets a cedula and no RNC from this test; its ticket is expected to show the cedula on the
    // RNC line.
    ejecutar("update clientes set clt_direccion = 'CALLE 2', clt_cedula = '00100000002'"
             " where clt_codigo = 'C2'");
    const qint64 segunda = venta("C2", "MARIA GOMEZ");
    // Reading the first sale after the second: its own customer and advance, never the last's.
    const QString texto = pvta::TicketTextoPvta(leer(primera), opciones()).text();
    EXPECT_TRUE(texto.contains("Cliente: JUAN PEREZ"));
    EXPECT_TRUE(texto.contains("RNC...: 131000001"));
    // An advance is printed as its document type and number followed by the amount applied, here
    // RC-7 with 25.00.
    EXPECT_TRUE(texto.contains("Anticipo(s): RC-7: 25.00  "));
    EXPECT_FALSE(texto.contains("MARIA"));
    const QString otro = pvta::TicketTextoPvta(leer(segunda), opciones()).text();
    EXPECT_TRUE(otro.contains("Cliente: MARIA GOMEZ"));
    EXPECT_TRUE(otro.contains("RNC...: 00100000002"));
    EXPECT_FALSE(otro.contains("Anticipo"));
}

TEST_P(ImpresionPuntoVenta, ReceiptAndPromissoryNotesOfAFinancedSale)
{
    // The notes are spaced by the days of the sale's payment condition, so it needs a value here;
    // the second note is checked at 30 days after the first.
    ejecutar("update condiciones_pago set cpa_dias = 30 where cpa_codigo = 'CO'");
    VentaPvtaPrueba v;
    v.tdo = "FP";
    v.lineas = {{.art = "A2", .cantidad = 2, .precio = 100}};
    // Two A2 at 100 plus 18 % make 236: 36 paid at the start and 200 left for six instalments. The
    // receipt is checked against all three figures.
    factura::PlanFinanciamiento plan;
    plan.fac_inicial = 36;
    plan.fpa_codigo = "EF";
    plan.fac_restante = 200;
    plan.fac_cuotas = 6;
    plan.fac_dia_pago = 15;
    plan.fac_vence_pcuota = QDate(2026, 4, 15);
    v.plan = plan;
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << (*mensajes)->texts().join("\n").toStdString();
    const qint64 fac = v.venta.fac_codigo;

    pvta::SalidaReportePvta previa = pvta::SalidaReportesPvta();
    QList<QStringList> paginas;
    pvta::SalidaReportesPvta() = [&](report::Report& r, bool) {
        const report::Document doc = r.generate(report::Device::Screen);
        for (int i = 0; i < doc.pageCount(); ++i) paginas << doc.texts(i);
        return true;
    };
    pvta::ImprimirPagaresPvta(c(), "FP", fac);
    // Six instalments must give six pages in total, one per note, in order; the loop below matches
    // each page with its own number.
    ASSERT_EQ(paginas.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(paginas.at(i).contains(QString::number(i + 1) + "  de  6")) << i;
    db::Query vence(c(), "select fac_vence_pcuota from facturas_desglose where tdo_codigo = 'FP'"
                         " and fac_codigo = :f");
    vence.bind("f", fac).open();
    // The expected date starts from the first due date stored with the sale, not from the plan
    // above, so the check follows what the notes are printed from.
    const QDate segunda = vence.date("fac_vence_pcuota").addDays(30);
    EXPECT_TRUE(paginas.at(1).contains(QLocale(QLocale::Spanish).toString(segunda, "dd-MMMM-yyyy")))
        << paginas.at(1).join('|').toStdString();
    EXPECT_TRUE(paginas.at(0).join('|').contains("CLAVOS DE ACERO"));

    paginas.clear();
    pvta::ImprimirReciboPvta(c(), "FP", fac, "ANA");
    ASSERT_FALSE(paginas.isEmpty());
    EXPECT_TRUE(paginas.first().join('|').contains(ConvertirMontoALetras(36, true)))
        << paginas.first().join('|').toStdString();
    // The receipt of income: who paid, the invoice, and the initial payment's line (paid and
    // collected the initial payment, the invoice's amount, what remains).
    const QStringList recibo = paginas.first();
    for (const QString& x : QStringList{"RECIBO DE INGRESO", "Factura Numero: " + QString::number(fac),
                             QString("RD$ 36.00"), QString("INTERES"), QString("COBRADO"),
                             QString("PENDIENTE"), QString("INI"), QString("236.00"), QString("200.00")})
        EXPECT_TRUE(recibo.contains(x)) << x.toStdString() << "\n" << recibo.join('|').toStdString();
    // The count takes only whole texts equal to "36.00", one for the amount paid and one for the
    // amount collected. The heading's "RD$ 36.00" is a different text and does not add to it.
    EXPECT_EQ(recibo.count("36.00"), 2);
    EXPECT_TRUE(std::any_of(recibo.begin(), recibo.end(),
                            [](const QString& x) { return x.startsWith("Hemos recibido de: "); }));
    // A sale without a plan has no receipt and no notes.
    const qint64 contado = venta();
    // An FC cash sale has no financing plan stored, and both prints refuse it with a Rechazo
    // rather than send out an empty page.
    EXPECT_THROW(pvta::ImprimirReciboPvta(c(), "FC", contado, "ANA"), Rechazo);
    EXPECT_THROW(pvta::ImprimirPagaresPvta(c(), "FC", contado), Rechazo);
    pvta::SalidaReportesPvta() = previa;
}

// ---------------------------------------------------------------- the window

// The window on a workstation whose settings file names the ticket port (a file) and an Epson
// fiscal printer with id CAJA1; the sale types print as tickets.
class ImpresionPantallaPvta : public ImpresionPuntoVenta {
  protected:
    void SetUp() override
    {
        ImpresionPuntoVenta::SetUp();
        if (HasFatalFailure()) return;
        prueba::puestoVenta(c(), {});
        ejecutar("update tipos_documentos set ncf_codigo = :n", {{"n", prueba::kTipoNCF}});
        gs_alm_default = "01";
        gs_usr_codigo.clear();
        // The starting point is a location without fiscal printing. Tests that need the other kind
        // change this global before they call abrir, because the window tries the fiscal port
        // while it opens.
        gs_loc_tipo_impresion = "NOFISCAL";
        puerto = ruta() + "ticket.txt";
        previo = TFormaDocumento::pedirSupervisor();
        // The question for a supervisor is replaced by a function that returns the field as it is
        // at the moment of the call, so a test can change who approves after the window is open.
        // TearDown restores the original.
        TFormaDocumento::pedirSupervisor() = [this] { return supervisor; };
    }
    void TearDown() override
    {
        // The window goes before the base class takes down what it works on. Deleting is harmless
        // when no test opened one, since w starts as null.
        delete w;
        TFormaDocumento::pedirSupervisor() = previo;
        ImpresionPuntoVenta::TearDown();
    }
    void abrir(const QString& modelo = "EPSON", const QString& id = "CAJA1")
    {
        // The window takes its ports from this file as it opens, so the file comes first and a
        // later change of puerto has no effect until abrir is called again. The ticket port is the
        // first entry; the fiscal printer's id and model are the fifth and sixth.
        escribir("puertopvta.txt", {puerto, "", "", "0", id, modelo, "COM1"});
        delete w;
        w = new TFProPuntoVenta;
        w->show();
    }
    // A sale saved at the till, recalled by its number and printed with F4.
    qint64 imprimirVenta()
    {
        const qint64 fac = venta();
        w->editTdo_codigo->setText("FC");
        w->editfac_codigo->setText(QString::number(fac));
        // The sale is stored already, so the Save button is disabled before the print is asked
        // for. The tests that call btnImprimirClick themselves prepare the window in the same way.
        w->btnGrabar->setEnabled(false);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        // sendEvent delivers the key at once, so the whole print has ended when it returns. The
        // key goes to the article field, where a cashier's cursor would be, and F4 has to work
        // from there.
        QApplication::sendEvent(w->editart_codigo, &e);
        return fac;
    }

    // The ticket port written by abrir: a plain file in the test's folder, so a ticket can be read
    // back, or its absence checked. A test may change it before opening the window.
    QString puerto;
    // Owned by the fixture: abrir deletes the previous window before making a new one and TearDown
    // deletes the last.
    TFProPuntoVenta* w = nullptr;
    // The user row that the supervisor question returns. It starts empty.
    db::Row supervisor;
    std::function<db::Row()> previo;
};
QUIMBO_EN_MOTORES(ImpresionPantallaPvta);

TEST_P(ImpresionPantallaPvta, FiscalPrinterOpensOnlyForEpsonAtAFiscalLocation)
{
    gs_loc_tipo_impresion = "FISCAL";
    struct Caso {
        const char* modelo;
        bool abierta;
        // The message the model must produce; empty means that none is required, as with DASCOM,
        // where the port just stays closed.
        QString aviso;
    };
    for (const Caso& k :
         {Caso{"EPSON", true, {}},
          Caso{"STAR", false, "La impresora fiscal STAR no imprime comprobantes fiscales desde esta factura."},
          Caso{"DASCOM", false, {}}}) {
        SCOPED_TRACE(k.modelo);
        (*mensajes)->clear();
        abrir(k.modelo);
        EXPECT_EQ(w->puertoFiscalAbierto(), k.abierta);
        if (!k.aviso.isEmpty()) {
            EXPECT_TRUE((*mensajes)->texts().contains(k.aviso));
        }
        // That message belongs to a port that fails to open. A model the window does not handle
        // must not be reported as a broken port.
        EXPECT_FALSE((*mensajes)->texts().join("\n").contains("NO ABIERTO"));
    }
    // The printer object is shared by folder and id, so a fault set here is met by the window that
    // abrir creates next.
    auto imp = devices::fiscal::ImpresoraCompartida(gs_ruta, "CAJA1");
    imp->fallas.puertoNoAbre = true;
    abrir();
    EXPECT_FALSE(w->puertoFiscalAbierto());
    EXPECT_EQ((*mensajes)->last(), "Puerto fiscal <<NO ABIERTO>> CAJA1");
    // The fault is cleared because the object outlives this window and another user of the same id
    // would meet it too.
    imp->fallas.puertoNoAbre = false;
}

// Without a ticket port the default printer takes the ticket and the drawer through its print
// queue (never a file named after it); without either the cashier is told.
TEST_P(ImpresionPantallaPvta, DefaultPrinterTakesAnEmptyTicketPort)
{
    const auto previa = TFProPuntoVenta::impresoraPredeterminada();
    // The guard puts the original function back however the test ends, even when a check leaves it
    // early.
    const auto restaurar = qScopeGuard([&] { TFProPuntoVenta::impresoraPredeterminada() = previa; });
    struct Caso {
        QString predeterminada, puerto;
        bool aviso;
    };
    // With a default printer the port becomes its name after "CUPS:"; with no printer the port
    // stays empty and the message is expected.
    for (const Caso& k : {Caso{"CAJA_PDF", "CUPS:CAJA_PDF", false}, Caso{"", "", true}}) {
        SCOPED_TRACE(k.predeterminada.toStdString());
        TFProPuntoVenta::impresoraPredeterminada() = [p = k.predeterminada] { return p; };
        // Emptied before abrir, which writes it as the first entry of the settings file.
        puerto.clear();
        (*mensajes)->clear();
        abrir();
        EXPECT_EQ(w->puertoTicket(), k.puerto);
        EXPECT_EQ((*mensajes)->texts().contains("No hay printer por defecto"), k.aviso);
        if (!k.puerto.isEmpty()) {
            // The port's text is resolved as a real print would resolve it, to show that the
            // prefix leads to the print queue with the bare printer name and not to a file called
            // CAJA_PDF.
            const devices::PortTarget t = devices::resolvePort(w->puertoTicket());
            EXPECT_EQ(t.kind, devices::PortTarget::Kind::Queue);
            EXPECT_EQ(t.queue, k.predeterminada);
        }
    }
}

TEST_P(ImpresionPantallaPvta, F4SavesPrintsTheTicketAndClears)
{
    abrir();
    ASSERT_EQ(w->puertoTicket(), puerto);
    const qint64 fac = imprimirVenta();
    EXPECT_EQ(estado(fac), "A");  // posted on print
    EXPECT_EQ(impresa(fac), "S");
    EXPECT_TRUE(leerArchivo(puerto).join('\n').contains("Numero: " + QString::number(fac)));
    // After a ticket the window must be empty, ready for the next customer. The second part of the
    // test therefore has to type the type and number again.
    EXPECT_TRUE(w->lineas().isEmpty());
    EXPECT_TRUE(w->editfac_codigo->text().isEmpty());

    // Again: printed before, so the reprint request shows and nothing prints.
    QFile::remove(puerto);
    w->editTdo_codigo->setText("FC");
    w->editfac_codigo->setText(QString::number(fac));
    w->btnGrabar->setEnabled(false);
    w->btnImprimirClick();
    EXPECT_TRUE(w->FrameSolicitudReImpresion1->isVisible());
    EXPECT_FALSE(QFile::exists(puerto));

    // Nobody logged in (no user code): the request sent from the frame, once approved, lets
    // the same print through and is used up by it.
    ASSERT_TRUE(gs_usr_codigo.isNull());
    w->FrameSolicitudReImpresion1->memoCausa->setPlainText("EL CLIENTE PERDIO EL TICKET");
    w->FrameSolicitudReImpresion1->btnEnviarClick();
    // Exactly one request must be waiting: the update below approves whatever rows there are, and
    // without one the rest of the test would prove nothing.
    ASSERT_EQ(contar("autorizacion_reimpresion", "indicador_autorizada = 'N'"), 1);
    // The approval is written straight into the table, as if a supervisor had given it elsewhere;
    // the window has to find it by itself on the next print.
    ejecutar("update autorizacion_reimpresion set indicador_autorizada = 'S', autorizada_por = 'SUPER'");
    w->editTdo_codigo->setText("FC");
    w->editfac_codigo->setText(QString::number(fac));
    w->btnGrabar->setEnabled(false);
    w->btnImprimirClick();
    EXPECT_TRUE(leerArchivo(puerto).join('\n').contains("Numero: " + QString::number(fac)));
    // The print marks the request as used, so one approval does not cover a further copy.
    EXPECT_EQ(contar("autorizacion_reimpresion", "indicador_impresa = 'S'"), 1);
}

// A ticket that does not come out leaves the sale posted (its stock lowered) and unprinted, so
// it prints later without a reprint authorisation.
TEST_P(ImpresionPantallaPvta, ASaleWhosePrintFailsIsPostedAndPrintsLater)
{
    const QString bueno = puerto;
    puerto = ruta() + "no/existe/ticket.txt";
    abrir();
    const qint64 fac = imprimirVenta();
    EXPECT_EQ(estado(fac), "A");
    EXPECT_EQ(impresa(fac), "N");
    // The sale has two lines, A2 and A1, and the posting writes an inventory row for each. Finding
    // both shows that the posting was kept although the ticket failed.
    EXPECT_EQ(contar("transacciones_inv_detalle",
                     "tdo_codigo = 'FC' and tri_codigo = " + QString::number(fac)),
              2);
    EXPECT_TRUE((*mensajes)->last().startsWith(pvta::kRevisarMensajePvta));

    puerto = bueno;
    // The window has to be opened again to take the good port from the settings file.
    abrir();
    w->editTdo_codigo->setText("FC");
    w->editfac_codigo->setText(QString::number(fac));
    w->btnGrabar->setEnabled(false);
    w->btnImprimirClick();
    // The reprint request depends on the printed mark and not on the state: this sale is posted
    // but still has "N", so it prints as a first copy.
    EXPECT_FALSE(w->FrameSolicitudReImpresion1->isVisible());
    EXPECT_TRUE(leerArchivo(puerto).join('\n').contains("Numero: " + QString::number(fac)));
    EXPECT_EQ(impresa(fac), "S");
}

TEST_P(ImpresionPantallaPvta, FiscalLocationPrintsTheReceiptOrWaitsForThePrinter)
{
    gs_loc_tipo_impresion = "FISCAL";
    auto imp = devices::fiscal::ImpresoraCompartida(gs_ruta, "CAJA1");
    prueba::insertarFila(c(), "equivalencia_impresion_fiscal",
                         {{"cia_codigo", "01"}, {"ncf_codigo", prueba::kTipoNCF}, {"cantidad_copia", 0},
                          {"chr1", 65}, {"chr2", 66}, {"ncf_codigo_referencia", ""}});
    ejecutar("update formas_pago set fpa_tipo_impresion_fiscal = '1'");
    abrir();
    ASSERT_TRUE(w->puertoFiscalAbierto());
    const qint64 fac = imprimirVenta();
    EXPECT_EQ(impresa(fac), "S");
    // A fiscal print leaves its own record under the printer's id, besides the mark on the
    // invoice.
    EXPECT_EQ(contar("nif_factura", "id_impresora = 'CAJA1'"), 1);
    EXPECT_FALSE(QFile::exists(puerto));  // no ticket besides the receipt
    const QStringList diario = imp->diario();
    EXPECT_TRUE(diario.join('\n').contains("VENCE NCF: 31/12/2026")) << diario.join('\n').toStdString();

    // The printer does not answer at the window's opening: the next sale stays unprinted.
    imp->fallas.puertoNoAbre = true;
    abrir();
    // The fault is removed before the sale is printed and the print is refused all the same:
    // whether the fiscal port is usable was settled when the window opened.
    imp->fallas.puertoNoAbre = false;
    const qint64 otra = imprimirVenta();
    EXPECT_GT(otra, fac);
    EXPECT_EQ((*mensajes)->last(), kFiscalNoDisponible);
    EXPECT_EQ(impresa(otra), "N");
    // The location stays fiscal while its printer is away, so the sale must wait and not come out
    // as an ordinary ticket.
    EXPECT_FALSE(QFile::exists(puerto));
}

TEST_P(ImpresionPantallaPvta, ReprintPanelNeedsASupervisorWithTheRight)
{
    abrir();
    const qint64 fac = imprimirVenta();
    ASSERT_EQ(impresa(fac), "S");
    QFile::remove(puerto);

    // Prepares the user SUP with the given value of the reprint right and returns the row as
    // stored, which is the form in which the supervisor question answers.
    auto aprobador = [this](const char* derecho) {
        prueba::supervisorVenta(c(), "SUP", false);
        ejecutar("update usuarios set usr_modificar_imprimir = :d where usr_codigo = 'SUP'",
                 {{"d", derecho}});
        db::Query q(c(), "select * from usuarios where usr_codigo = 'SUP'");
        q.open();
        return q.row();
    };
    supervisor = aprobador("N");
    w->BitBtn6Click();
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Usted no tiene acceso a reimprimir.");
    EXPECT_FALSE(w->PanelReImpresion->isVisible());

    supervisor = aprobador("S");
    w->BitBtn6Click();
    ASSERT_TRUE(w->PanelReImpresion->isVisible());
    w->editfac_codigo2->clear();
    w->BitBtn7Click();
    EXPECT_EQ((*mensajes)->last(), QString::fromUtf8("Debe digitar un número de factura."));
    w->editfac_codigo2->setText(QString::number(fac));
    // Leaving the number field looks the sale up and fills in its amount, so the supervisor sees
    // which sale is about to be printed; true means the number was accepted.
    EXPECT_TRUE(w->editfac_codigo2Exit());
    db::Query neto(c(), "select fac_neto from facturas where tdo_codigo = 'FC' and fac_codigo = :f");
    neto.bind("f", fac).open();
    EXPECT_EQ(w->Editmonto->text(), num::formatear(neto.dbl("fac_neto"), "#,0.00"));
    w->BitBtn7Click();
    // The sale was printed before, yet no request is asked for here: the supervisor's right
    // already covers this print.
    EXPECT_FALSE(w->FrameSolicitudReImpresion1->isVisible());
    EXPECT_TRUE(leerArchivo(puerto).join('\n').contains("Numero: " + QString::number(fac)));
    EXPECT_FALSE(w->PanelReImpresion->isVisible());
}

TEST_P(ImpresionPantallaPvta, PageLayoutsShowTheirFooterOnTheFirstPageByLineCount)
{
    abrir();
    pvta::SalidaReportePvta previa = pvta::SalidaReportesPvta();
    QList<report::Document> docs;
    pvta::SalidaReportesPvta() = [&](report::Report& r, bool) {
        docs << r.generate(report::Device::Printer);
        return true;
    };
    // A sale of n separate lines of one A1 each. The footer's place depends on the number of
    // lines, so a single line with quantity n would not do.
    auto ventaDe = [&](int n) {
        VentaPvtaPrueba v;
        for (int i = 0; i < n; ++i) v.lineas << prueba::LineaVentaPrueba{.art = "A1", .precio = 59};
        EXPECT_TRUE(prueba::grabarVentaPvta(c(), v).grabada);
        return v.venta.fac_codigo;
    };
    struct Caso {
        int modelo;
        int lineas;
        const char* pie;
        bool enPrimera;
    };
    // Model 11 keeps its footer on the first page up to 14 lines and loses it at 15. For model 4
    // the rows show only that 23 lines still fit and 30 do not.
    for (const Caso& k : {Caso{11, 14, "RECIBIDO POR", true}, Caso{11, 15, "RECIBIDO POR", false},
                          Caso{4, 23, "Recibido Por", true}, Caso{4, 30, "Recibido Por", false}}) {
        SCOPED_TRACE(QString("%1/%2").arg(k.modelo).arg(k.lineas).toStdString());
        const qint64 fac = ventaDe(k.lineas);
        // A credit type printed on letter paper; the sale is posted already.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_formato_impresion = 'C',"
                 " tdo_autorizar = 'N', tdo_modelo_impresion = :m where tdo_codigo = 'FC'",
                 {{"m", k.modelo}});
        // Emptied for each case, so that one document below means one print for this request.
        docs.clear();
        w->editTdo_codigo->setText("FC");
        w->editfac_codigo->setText(QString::number(fac));
        w->btnGrabar->setEnabled(false);
        w->btnImprimirClick();
        ASSERT_EQ(docs.size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(docs.first().texts(0).contains(k.pie), k.enPrimera);
        // The statement layouts leave the sale on screen; the others clear it.
        EXPECT_EQ(w->editfac_codigo->text().isEmpty(), k.modelo != 4);
        EXPECT_EQ(impresa(fac), "N");  // page layouts leave the mark as it is
        // The type goes back to the fixture's values because the next turn saves a new sale under
        // it before changing it again.
        ejecutar("update tipos_documentos set tdo_autorizar = 'S', tdo_afecta_cxc = 'N'"
                 " where tdo_codigo = 'FC'");
        // Model 4 leaves its sale on screen, so the window is cleared by hand before the next
        // case.
        w->btnLimpiarClick();
    }
    pvta::SalidaReportesPvta() = previa;
}

TEST_P(ImpresionPantallaPvta, LetterLayoutsShowTheUnitBreakdownAndTheBaseQuantity)
{
    abrir();
    pvta::SalidaReportePvta previa = pvta::SalidaReportesPvta();
    QList<report::Document> docs;
    pvta::SalidaReportesPvta() = [&](report::Report& r, bool) {
        docs << r.generate(report::Device::Printer);
        return true;
    };
    for (const char* u : {"UN", "CJ", "LB"})
        prueba::siFalta(c(), "unidades_medidas", {{"unm_codigo", QString::fromLatin1(u)}}, {{"unm_descripcion", QVariant(QString("UNIDAD ") + QString::fromLatin1(u))}});
    // One CJ is worth 12 UN, the base unit given to the articles just below. LB gets no
    // conversion, to cover a line whose base quantity cannot be worked out.
    prueba::siFalta(c(), "unidades_medidas_conversion", {{"unm_codigo", "CJ"}, {"unm_codigo_base", "UN"}},
                    {{"unm_cantidad", 12}});
    ejecutar("update articulos set unm_codigo = 'UN'");
    ejecutar("update tipos_documentos set tdo_afecta_cxc = 'S', tdo_formato_impresion = 'C',"
             " tdo_autorizar = 'N' where tdo_codigo = 'FC'");
    ejecutar("update parametros_fac set par_label_cantidad = 'Cajas', par_label_cant_desglosada = 'Piezas'");
    struct Caso {
        int modelo;
        const char* desglosar;
        const char* ncf;
    };
    // Each layout runs with the breakdown on and off, and the NCF setting varies beside it, so a
    // label kept from the previous request would show up in the next case.
    for (const Caso& k : {Caso{1, "S", "N"}, Caso{1, "N", "S"}, Caso{11, "S", "S"}, Caso{11, "N", "N"}}) {
        SCOPED_TRACE(QString("%1/%2").arg(k.modelo).arg(k.desglosar).toStdString());
        ejecutar("update parametros_fac set par_desglozar_unm = :d", {{"d", k.desglosar}});
        ejecutar("update tipos_documentos set tdo_ind_ncf = :n where tdo_codigo = 'FC'", {{"n", k.ncf}});
        ejecutar("update tipos_documentos set tdo_modelo_impresion = :m where tdo_codigo = 'FC'",
                 {{"m", k.modelo}});
        VentaPvtaPrueba v;
        // Seven boxes of twelve, two base units, one pound without a conversion.
        v.lineas = {{.art = "A1", .cantidad = 7, .precio = 59},
                    {.art = "A2", .cantidad = 2, .precio = 100},
                    {.art = "A1", .cantidad = 1, .precio = 59}};
        ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada);
        const qint64 fac = v.venta.fac_codigo;
        // The units are set on the stored lines after the save. The first condition that holds
        // decides: A2 becomes UN, then the line with quantity 7 CJ, and the remaining A1 LB.
        ejecutar("update facturas_detalle set unm_codigo = case when art_codigo = 'A2' then 'UN'"
                 " when dfa_cantidad = 7 then 'CJ' else 'LB' end where tdo_codigo = 'FC' and fac_codigo = :f",
                 {{"f", fac}});
        docs.clear();
        w->editTdo_codigo->setText("FC");
        w->editfac_codigo->setText(QString::number(fac));
        w->btnGrabar->setEnabled(false);
        w->btnImprimirClick();
        ASSERT_EQ(docs.size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        const QStringList p = docs.first().texts(0);
        const bool s = QString(k.desglosar) == "S";
        EXPECT_TRUE(p.contains("Cajas"));
        EXPECT_EQ(p.contains("Piezas"), s);
        EXPECT_EQ(p.contains("Unidad"), s);
        // Seven boxes of 12 are 84 base units, a figure that should appear only when the breakdown
        // column is printed.
        EXPECT_EQ(p.contains("84.00"), s) << p.join('|').toStdString();
        EXPECT_EQ(p.contains("2.00"), s);
        EXPECT_FALSE(p.contains("1.00"));  // no conversion from pounds: no base quantity
        EXPECT_TRUE(p.contains("UNIDAD CJ"));
        EXPECT_TRUE(p.contains("Total RD$"));
        // The fiscal labels follow the type of each request.
        // (The header's "VENCE NCF:" line prints either way.)
        const bool ncf = std::any_of(p.begin(), p.end(), [](const QString& x) { return x.startsWith("NCF:"); });
        EXPECT_EQ(ncf, QString(k.ncf) == "S") << p.join('|').toStdString();
        w->btnLimpiarClick();
    }
    pvta::SalidaReportesPvta() = previa;
}

TEST_P(ImpresionPantallaPvta, LetterLayoutsPrintTheSalesOwnCustomerLines)
{
    abrir();
    pvta::SalidaReportePvta previa = pvta::SalidaReportesPvta();
    QList<report::Document> docs;
    pvta::SalidaReportesPvta() = [&](report::Report& r, bool) {
        docs << r.generate(report::Device::Printer);
        return true;
    };
    // 75 characters: 60 on the first line, 15 on the second.
    const QString primera = QStringLiteral("AVENIDA ROMULO BETANCOURT ESQUINA CALLE JOSE CONTRERAS NO 24");
    const QString resto = QStringLiteral("SECTOR NACO 3-B");
    // The parts are joined without a blank, so the layout has to cut after exactly 60 characters
    // to give back both; a cut at a word would give different texts.
    const QString completa = primera + resto;
    prueba::siFalta(c(), "provincias_pueblos", {{"cia_codigo", "01"}, {"pro_codigo", "DN"}},
                    {{"pro_descripcion", "DISTRITO NACIONAL"}});
    prueba::siFalta(c(), "sectores", {{"cia_codigo", "01"}, {"pro_codigo", "DN"}, {"sec_codigo", "NA"}},
                    {{"sec_descripcion", "NACO"}});
    ejecutar("update clientes set clt_direccion = :d, clt_descripcion = 'CERCA DEL PARQUE',"
             " clt_telefono = '809-555-0001', clt_celular = '829-555-0002', clt_fax = '',"
             " clt_contacto = 'MARIA', clt_cedula = '', pro_codigo = 'DN', sec_codigo = 'NA'"
             " where clt_codigo = 'C1'",
             {{"d", completa}});
    ejecutar("update parametros_fac set par_descuento_factura = 'N'");
    struct Caso {
        const char* cuando;
        int modelo;
        bool credito;
        bool contado;  // the sale keeps its walk-in buyer
        // Texts that must and must not be on the first page, compared whole. That is why model 10
        // can require "RNC:" and exclude "RNC: 131000001": it prints label and value as separate
        // texts, while model 1 joins them.
        QStringList hay, falta;
    };
    // On the second address line model 1 puts the rest of the address, two blanks and the
    // customer's description together.
    const QStringList credito1 = {"RNC: 131000001", "Contacto: MARIA", primera, QString(resto + "  CERCA DEL PARQUE"),
                                  "Teléfono:   809-555-0001  Celular: 829-555-0002",
                                  "NACO, DISTRITO NACIONAL", "VENCE NCF: 31/12/2026", "Monto Cuotas:"};
    for (const Caso& k : {
             // A credit sale prints the data of the customer's record. A cash sale prints those of
             // its walk-in buyer when it has them, and otherwise just the code and name, never the
             // record's address or phone.
             Caso{"1 credito", 1, true, false, credito1, {"Descuento RD$"}},
             Caso{"1 contado", 1, false, true, {primera, resto, "Teléfono:   809-777-0003"},
                  {"Contacto: MARIA", "RNC: 131000001", "NACO, DISTRITO NACIONAL"}},
             Caso{"1 contado sin datos", 1, false, false, {"CLIENTE: C1  JUAN"},
                  {primera, "Teléfono:   809-555-0001", "Contacto: MARIA"}},
             Caso{"10 credito", 10, true, false,
                  {"SubTotal US", "Descuento", "Total", "RNC:", completa, "CERCA DEL PARQUE",
                   "809-555-0001", "Contacto:"},
                  {"Total RD$", "RNC: 131000001"}},
             Caso{"10 contado", 10, false, true, {completa, "LOCAL 4", "809-777-0003"}, {}}}) {
        SCOPED_TRACE(k.cuando);
        VentaPvtaPrueba v;
        v.lineas = {{.art = "A2", .cantidad = 2, .precio = 100}};
        ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << (*mensajes)->texts().join("\n").toStdString();
        const qint64 fac = v.venta.fac_codigo;
        // Printed as the case's type; a credit sale with its financing plan.
        ejecutar("update tipos_documentos set tdo_afecta_cxc = :a, tdo_formato_impresion = 'C',"
                 " tdo_autorizar = 'N', tdo_ind_ncf = 'S', tdo_modelo_impresion = :m where tdo_codigo = 'FC'",
                 {{"a", k.credito ? "S" : "N"}, {"m", k.modelo}});
        if (k.credito)
            prueba::insertarFila(c(), "facturas_desglose",
                                 {{"cia_codigo", "01"}, {"loc_codigo", gs_loc_codigo}, {"tdo_codigo", "FC"},
                                  {"fac_codigo", fac}, {"fac_inicial", 50}, {"fac_anticipo", 0}, {"fac_cuotas", 3},
                                  {"fac_monto_cuotas", 50}, {"fac_restante", 150}});
        // Any buyer's row the save left is removed first, so that only the cases with "contado"
        // have one and the insert below finds its place free.
        ejecutar("delete from facturas_clientes_contado where tdo_codigo = 'FC' and fac_codigo = :f", {{"f", fac}});
        if (k.contado)
            prueba::insertarFila(c(), "facturas_clientes_contado",
                                 {{"cia_codigo", "01"}, {"loc_codigo", gs_loc_codigo}, {"tdo_codigo", "FC"},
                                  {"fac_codigo", fac}, {"clt_nombres", "JUAN"}, {"clt_direccion", completa},
                                  {"clt_descripcion", "LOCAL 4"}, {"clt_telefono", "809-777-0003"}});
        docs.clear();
        w->editTdo_codigo->setText("FC");
        w->editfac_codigo->setText(QString::number(fac));
        w->btnGrabar->setEnabled(false);
        w->btnImprimirClick();
        ASSERT_EQ(docs.size(), 1) << (*mensajes)->texts().join("\n").toStdString();
        const QStringList p = docs.first().texts(0);
        for (const QString& x : k.hay) EXPECT_TRUE(p.contains(x)) << x.toStdString() << "\n" << p.join('|').toStdString();
        for (const QString& x : k.falta) EXPECT_FALSE(p.contains(x)) << x.toStdString();
        ejecutar("update tipos_documentos set tdo_autorizar = 'S', tdo_afecta_cxc = 'N' where tdo_codigo = 'FC'");
        w->btnLimpiarClick();
    }
    pvta::SalidaReportesPvta() = previa;
}

// "Recibo" prints the initial-payment receipt of the sale on screen and nothing else: no
// invoice, no reprint request for a sale printed before. Types without promissory notes keep it
// disabled; without a number there is no receipt.
TEST_P(ImpresionPantallaPvta, ReceiptButtonPrintsOnlyTheReceipt)
{
    abrir();
    pvta::SalidaReportePvta previa = pvta::SalidaReportesPvta();
    QStringList impresos;
    pvta::SalidaReportesPvta() = [&](report::Report& r, bool) {
        impresos << r.generate(report::Device::Screen).texts(0).join('|');
        return true;
    };
    VentaPvtaPrueba v;
    v.tdo = "FP";
    v.lineas = {{.art = "A2", .cantidad = 2, .precio = 1000}};
    // Two at 1,000 plus 18 % make 2,360.00, which is 1,234.57 at the start and 1,125.43 left. The
    // cents make the amount in words a stricter check than a round figure.
    factura::PlanFinanciamiento plan;
    plan.fac_inicial = 1234.57;
    plan.fpa_codigo = "EF";
    plan.fac_restante = 1125.43;
    plan.fac_cuotas = 3;
    plan.fac_vence_pcuota = QDate(2026, 4, 15);
    v.plan = plan;
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << (*mensajes)->texts().join("\n").toStdString();
    const qint64 fac = v.venta.fac_codigo;
    // The sale is marked as printed, a state in which printing the invoice would bring up the
    // reprint request. The receipt must come out without it.
    ejecutar("update facturas set fac_ind_impresa = 'S' where tdo_codigo = 'FP'");

    w->editTdo_codigo->setText("FP");
    // The button follows the type, and it is the exit from the type field that enables or disables
    // it; setting the text alone is not enough.
    ASSERT_TRUE(w->editTdo_codigoExit());
    EXPECT_TRUE(w->btnRecibo->isEnabled());
    w->btnRecibo->click();
    EXPECT_TRUE(impresos.isEmpty());
    EXPECT_EQ((*mensajes)->last(), kReciboSinPlan);

    w->editfac_codigo->setText(QString::number(fac));
    w->btnRecibo->click();
    ASSERT_EQ(impresos.size(), 1) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_TRUE(impresos.first().contains(ConvertirMontoALetras(1234.57, true))) << impresos.first().toStdString();
    EXPECT_FALSE(w->FrameSolicitudReImpresion1->isVisible());
    EXPECT_FALSE(QFile::exists(puerto));
    EXPECT_EQ(contar("autorizacion_reimpresion"), 0);

    w->editTdo_codigo->setText("FC");
    ASSERT_TRUE(w->editTdo_codigoExit());
    EXPECT_FALSE(w->btnRecibo->isEnabled());
    pvta::SalidaReportesPvta() = previa;
}

TEST_P(ImpresionPantallaPvta, InvoiceAndReceiptPrintTheReceiptHoweverTheInvoiceEnded)
{
    abrir();
    pvta::SalidaReportePvta previa = pvta::SalidaReportesPvta();
    int recibos = 0;
    pvta::SalidaReportesPvta() = [&](report::Report& r, bool) {
        const report::Document doc = r.generate(report::Device::Screen);
        // Only a page with the initial payment in words counts as a receipt. The invoice itself is
        // a ticket and goes to the port's file, so the two can be told apart.
        if (doc.texts(0).join('|').contains(ConvertirMontoALetras(36, true))) ++recibos;
        return true;
    };
    VentaPvtaPrueba v;
    v.tdo = "FP";
    v.lineas = {{.art = "A2", .cantidad = 2, .precio = 100}};
    factura::PlanFinanciamiento plan;
    plan.fac_inicial = 36;
    plan.fpa_codigo = "EF";
    plan.fac_restante = 200;
    plan.fac_cuotas = 2;
    plan.fac_vence_pcuota = QDate(2026, 4, 15);
    v.plan = plan;
    ASSERT_TRUE(prueba::grabarVentaPvta(c(), v).grabada) << (*mensajes)->texts().join("\n").toStdString();
    const qint64 fac = v.venta.fac_codigo;
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'FP'");
    auto ftrc = [&](const QString& numero) {
        w->editTdo_codigo->setText("FP");
        w->editfac_codigo->setText(numero);
        w->btnGrabar->setEnabled(false);
        w->BitBtn1Click();
    };
    struct Caso {
        const char* cuando;
        QString numero;
        // Judged by whether the port's file exists, which is why that file is removed before each
        // case.
        bool ticket;   // the invoice went out
        int recibos;   // receipts printed
        QString ultimo;
    };
    // First the invoice and its receipt; then, printed before, the reprint request stops the
    // invoice and the receipt still prints; a number that does not exist prints neither.
    for (const Caso& k : {Caso{"primera", QString::number(fac), true, 1, {}},
                          Caso{"reimpresion", QString::number(fac), false, 1, {}},
                          Caso{"no existe", "99999", false, 0, kReciboSinPlan}}) {
        SCOPED_TRACE(k.cuando);
        QFile::remove(puerto);
        recibos = 0;
        (*mensajes)->clear();
        ftrc(k.numero);
        EXPECT_EQ(QFile::exists(puerto), k.ticket);
        EXPECT_EQ(recibos, k.recibos) << (*mensajes)->texts().join("\n").toStdString();
        if (!k.ultimo.isEmpty()) {
            EXPECT_EQ((*mensajes)->last(), k.ultimo);
        }
        // The request frame may still be showing from the second case; it is hidden and the window
        // cleared so that the next case starts fresh.
        w->FrameSolicitudReImpresion1->hide();
        w->btnLimpiarClick();
    }
    // The mark comes from the first case and stays; neither the stopped invoice nor the receipts
    // take it away.
    EXPECT_EQ(impresa(fac, "FP"), "S");
    pvta::SalidaReportesPvta() = previa;
}

}  // namespace
