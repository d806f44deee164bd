/*
 * Runs checks through their print layouts and compares the texts, page counts and paper height
 * that come out. Two tests build a ChequeImpresion in memory and give it to ReporteCheque, so they
 * need no database. The others store a check, set the account's layout code and call
 * ImprimirChequeRegistro, which hands the report to a callback where its texts can be read.
 * Refused prints are judged by the message left, the field named and the callback never being
 * called.
 */
#include <gtest/gtest.h>

#include "banks/reports/repcheques.h"
#include "banks/reports/reptransacciones.h"
#include "fixture_cheques.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "support/golden.h"

namespace {

using prueba::BaseCheques;

// A check with every text a layout may print, fixed in time.
ChequeImpresion chequeDePrueba()
{
    ChequeImpresion k;
    k.cia_codigo = "01";
    k.ban_codigo = "B1";
    k.cta_numero = "100";
    k.bat_numero = 125;
    k.bat_numero_formulario = 88;
    k.fecha = QDate(2024, 3, 5);
    k.vence = QDate(2024, 4, 1);
    k.beneficiario = "SUPLIDOR UNO SRL";
    k.monto = 1500.5;
    k.concepto = "Pago Factura(s) No.: F-1, F-2";
    k.sup_codigo = "S1";
    k.cta_descripcion = "CUENTA OPERATIVA";
    k.cta_titulo = "EMPRESA DE PRUEBA";
    k.cat_banco = "1101";
    k.imprimirRnc = true;
    k.cia_rnc = "101000001";
    k.loc_direccion = "CALLE PRIMERA 1";
    k.loc_telefono = "809-555-0001";
    k.loc_fax = "809-555-0002";
    k.loc_responsable = "RESPONSABLE";
    k.ban_descripcion = "BANCO B1";
    k.ban_direccion = "AVENIDA DEL BANCO";
    k.nombreBanco = "BANCO B1";
    k.cuentaNumero = "100";
    k.nombreCxp = "SUPLIDOR UNO SRL";
    k.conceptoDebCre = "PAGO A SUPLIDORES";
    k.pagado = 1500.5;
    k.usuario = "ADMIN";
    // A constant instead of the clock, so that a layout printing this moment gives the same text
    // on each run and can be compared with the stored one.
    k.momento = QDateTime(QDate(2024, 3, 6), QTime(10, 11, 12));
    LineaContableBanco a;
    a.loc_codigo = "01";
    a.cat_codigo = "2101";
    a.cat_descripcion = "CUENTAS POR PAGAR";
    a.debito = 1500.5;
    // The copy keeps location "01" from the first line; its debit must then go back to 0, or the
    // line would carry 1,500.50 on both sides and the entry would not balance.
    LineaContableBanco b = a;
    b.cat_codigo = "1101";
    b.cat_descripcion = "BANCO CUENTA";
    b.debito = 0;
    b.credito = 1500.5;
    k.contables = {a, b};
    return k;
}

// Generates the report for the device and joins the texts of its pages, in page order, into one
// flat list, so a test can look for a text without knowing its page.
QStringList textos(report::Report& r, report::Device d = report::Device::Pdf)
{
    const report::Document doc = r.generate(d);
    QStringList t;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const QString& x : doc.texts(p)) t << x;
    return t;
}

// The page texts of one check on every layout, against the stored ones.
TEST(ImpresionCheques, TextosDeCadaDiseno)
{
    const ChequeImpresion k = chequeDePrueba();
    // Each stored file goes with one list of layouts, held by pointer so that the pair copies no
    // layouts.
    for (const auto& [archivo, lista] :
         {std::pair{"registro.txt", &DisenosRegistroCheques()},
          std::pair{"corrida.txt", &DisenosImpresionCheques()}}) {
        QStringList actual;
        for (const DisenoCheque& d : *lista) {
            // A fresh copy for each layout, so that the flag set here stays out of the shared
            // check.
            ChequeImpresion x = k;
            x.desglose = true;
            ReporteCheque r(d, x);
            // The heading marks where a layout's texts begin within the one stored file, so a
            // difference can be traced to its layout.
            actual << "== " + d.codigo;
            actual << textos(r.reporte());
        }
        const QStringList esperado =
            prueba::golden(QStringLiteral(QUIMBO_CHEQUES_ORO), archivo, actual);
        // Joined into one string, so order and repetition count as well: a text that moves or
        // prints twice fails the comparison.
        EXPECT_EQ(actual.join('\n').toStdString(), esperado.join('\n').toStdString()) << archivo;
    }
}

// Layouts "20" and "21": the first pass on the printer carries no copy decorations, every later
// one does; the preview changes nothing.
TEST(ImpresionCheques, PasadasDeLosChequesEnPapelBlanco)
{
    const ChequeImpresion k = chequeDePrueba();
    for (const QString codigo : {"20", "21"}) {
        const DisenoCheque* d = BuscarDisenoCheque(DisenosRegistroCheques(), codigo);
        ASSERT_NE(d, nullptr);
        ReporteCheque r(*d, k);
        // A page counts as decorated when it has at least one box and also a text containing "El
        // endoso"; with just one of the two the result is false.
        auto decorado = [](const report::Document& doc, int pagina) {
            int marcos = 0;
            for (const report::Primitive& p : doc.pages[pagina].items)
                if (p.kind == report::Primitive::Kind::Box) ++marcos;
            const QStringList t = doc.texts(pagina);
            const bool legal = std::any_of(t.begin(), t.end(), [](const QString& x) {
                return x.contains("El endoso");
            });
            return marcos > 0 && legal;
        };
        // The screen comes first on purpose: the pass count must still be 0 after it, so that the
        // printer run below is the first pass.
        const report::Document vista = r.reporte().generate(report::Device::Screen);
        EXPECT_TRUE(decorado(vista, 0)) << codigo.toStdString();
        EXPECT_EQ(r.pasadas(), 0);
        const report::Document primera = r.reporte().generate(report::Device::Printer);
        // Layout "21" shows both passes inside one document, page 0 plain and page 1 decorated.
        // Layout "20" gives one page, so its second pass needs another generate on the same r,
        // whose count has moved on.
        if (codigo == "21") {
            // Two copies, each its own pass.
            ASSERT_EQ(primera.pageCount(), 2);
            EXPECT_FALSE(decorado(primera, 0));
            EXPECT_TRUE(decorado(primera, 1));
        } else {
            ASSERT_EQ(primera.pageCount(), 1);
            EXPECT_FALSE(decorado(primera, 0));
            // Printed again from the same preview.
            const report::Document segunda = r.reporte().generate(report::Device::Printer);
            EXPECT_TRUE(decorado(segunda, 0));
        }
        // The data and the background print on every pass.
        const QStringList t = primera.texts(0);
        // "125" is the check's number, and the date is its issue date of 5 March, not the due date
        // of 1 April nor the print moment of 6 March.
        EXPECT_TRUE(t.contains("125")) << codigo.toStdString();
        EXPECT_TRUE(t.contains("5 de MARZO del 2024"));
    }
}

class ImpresionRegistro : public BaseCheques {
protected:
    // What the callback copies out of the report; the defaults remain when a print is refused
    // before reaching it.
    struct Salida {
        bool impreso = false;
        QString nombre;
        double alto = 0;
        QStringList textos;
    };
    Salida imprimir(qint64 numero = 1)
    {
        Salida s;
        s.impreso = ::ImprimirChequeRegistro(c(), "B1", "100", QString::number(numero), "BANCO B1",
                                             "SUPLIDOR S1", "S1", nullptr,
                                             [&](report::Report& r, bool) {
                                                 s.nombre = r.name();
                                                 s.alto = r.page().paperHeight;
                                                 s.textos = textos(r);
                                                 // The callback returns false and the tests still
                                                 // expect impreso to be true, so this value does not
                                                 // report a failed print.
                                                 return false;
                                             });
        return s;
    }
    // With no where clause, the code goes to every account in the table. It is bound as given, so
    // blanks and lower case reach the column unchanged.
    void formato(const QString& f)
    {
        ejecutar("update bancos_cuentas set cta_formato_impresion = :f", {{"f", f}});
    }
};
QUIMBO_EN_MOTORES(ImpresionRegistro);

TEST_P(ImpresionRegistro, SeleccionDelDisenoPorElCodigo)
{
    prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 1, .sup = "S1", .monto = 1000,
                                   .concepto = "PAGO", .lineas = {{.cat = "2101", .debito = 1000},
                                                                  {.cat = "1101", .credito = 1000}}});
    struct Caso {
        QString codigo;
        QString reporte;
        double alto;
    };
    // The code need not be typed exactly: "6n" reaches ppreport6N. " 6", "0" and the empty code
    // share repTransacciones, and only the paper height tells "0" apart, at 139.7, half the 279.4
    // of the other two.
    for (const Caso& k : {Caso{"6n", "ppreport6N", 279.4}, Caso{" 6", "repTransacciones", 279.4},
                          Caso{"0", "repTransacciones", 139.7}, Caso{"", "repTransacciones", 279.4},
                          Caso{"14", "ppReport14", 215.9}, Caso{"15", "ppReport15", 139.7}}) {
        formato(k.codigo);
        const Salida s = imprimir();
        ASSERT_TRUE(s.impreso) << k.codigo.toStdString();
        EXPECT_EQ(s.nombre, k.reporte) << k.codigo.toStdString();
        EXPECT_NEAR(s.alto, k.alto, 0.1) << k.codigo.toStdString();
        if (k.reporte == "repTransacciones") {
            EXPECT_TRUE(s.textos.contains("CHEQUE"));
        }
    }
    // The payables line of layout "10" names the payee on the screen.
    formato("10");
    // The check was stored without documents, so one row is added here. Its 600.00 differs from
    // the check's 1,000.00, so finding that figure shows that the row itself was printed.
    ejecutar("insert into bancos_transacciones_detalle (cia_codigo, bat_tipo, ban_codigo,"
             " cta_numero, bat_numero, btd_item, loc_codigo, btd_monto, tdo_codigo_referencia,"
             " cxp_codigo_referencia) values ('01', 'CHK', 'B1', '100', 1, 1, '01', 600, 'CO', 1)");
    const QString todo = imprimir().textos.join('\n');
    EXPECT_TRUE(todo.contains("SUPLIDOR S1")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("600.00")) << todo.toStdString();
}

// A post-dated check of the register keeps its due date, and layout "4" prints it in the date
// boxes; without one the check stores none and prints its issue date.
TEST_P(ImpresionRegistro, ChequePosfechadoGuardaYImprimeSuVencimiento)
{
    formato("4");
    struct Caso {
        QDate vence;
        QString guardada, futurista, mesImpreso, otroMes;
    };
    // The date boxes print digits two spaces apart. Due on 02/07/2025, the month reads "0  7";
    // with no due date, the issue date 02/06/2025 gives "0  6". The day is 2 in both cases, which
    // is why "0  2" is expected each time.
    for (const Caso& k : {Caso{QDate(2025, 7, 2), "02/07/2025", "S", "0  7", "0  6"},
                          Caso{QDate(), "", "N", "0  6", "0  7"}}) {
        TransaccionBanco t = cheque(845.60);
        t.fecha = QDate(2025, 6, 2);
        t.fecha_vence = k.vence;
        GrabadorTransaccionBanco g = grabador();
        ASSERT_TRUE(g.grabar(c(), t)) << g.error().toStdString();
        db::Query q(c());
        q.sql("select bat_fecha_vence, bat_ind_futurista from bancos_transacciones")
            .sql(" where bat_tipo = 'CHK' and bat_numero = :n")
            .bind("n", t.bat_numero)
            .open();
        // A label for the failure messages, since the case without a due date would otherwise show
        // an empty one.
        const QString caso = k.guardada.isEmpty() ? "sin vencimiento" : k.guardada;
        // An invalid QDate formats as an empty string, so the empty expected value stands for a
        // check stored without a due date.
        EXPECT_EQ(q.date("bat_fecha_vence").toString("dd/MM/yyyy"), k.guardada)
            << caso.toStdString();
        EXPECT_EQ(q.str("bat_ind_futurista").trimmed(), k.futurista) << caso.toStdString();
        const Salida s = imprimir(t.bat_numero);
        ASSERT_TRUE(s.impreso) << caso.toStdString();
        EXPECT_TRUE(s.textos.contains(k.mesImpreso)) << caso.toStdString();
        EXPECT_FALSE(s.textos.contains(k.otroMes)) << caso.toStdString();
        EXPECT_TRUE(s.textos.contains("0  2")) << caso.toStdString();
        // The stub keeps the issue date.
        EXPECT_TRUE(s.textos.contains("02/06/2025")) << caso.toStdString();
    }
}

TEST_P(ImpresionRegistro, RechazosNoImprimen)
{
    QString campo;
    int veces = 0;
    // Counts the reports handed over. It is shared by all the attempts below, so a single check at
    // the end covers them.
    auto contar = [&](report::Report&, bool) {
        ++veces;
        return false;
    };
    // A blank bank counts as missing, and campo receives the name of the field at fault.
    EXPECT_FALSE(::ImprimirChequeRegistro(c(), " ", "100", "1", {}, {}, {}, &campo, contar));
    EXPECT_EQ((*mensajes)->last(), kBcoFaltaBanco);
    EXPECT_EQ(campo, "ban_codigo");
    EXPECT_FALSE(::ImprimirChequeRegistro(c(), "B1", "100", "", {}, {}, {}, &campo, contar));
    EXPECT_EQ((*mensajes)->last(), kBcoFaltaNumeroCheque);
    // The number is well formed here, but no check 9 is stored, so the refusal comes from the
    // lookup and not from an empty field.
    EXPECT_FALSE(::ImprimirChequeRegistro(c(), "B1", "100", "9", {}, {}, {}, &campo, contar));
    EXPECT_EQ((*mensajes)->last(), kBcoTransaccionNoEncontrada);
    // Layouts "20" and "21" refuse a debit/credit concept that does not exist.
    prueba::transaccionBanco(c(), {.tipo = "CHK", .numero = 1, .monto = 10});
    // Written straight into the table, because the check must exist and be found before its
    // concept can be refused.
    ejecutar("update bancos_transacciones set cdc_codigo = 'ZZ'");
    formato("20");
    EXPECT_FALSE(::ImprimirChequeRegistro(c(), "B1", "100", "1", {}, {}, {}, &campo, contar));
    EXPECT_EQ((*mensajes)->last(), kBcoConceptoNoEncontrado);
    EXPECT_EQ(veces, 0);
}

}  // namespace
