/*
 * Checks the printed voucher of a bank transaction by rendering it to a PDF document and searching
 * the texts and height of its pages. The fixture's imprimir gives ImprimirTransaccionBanco a
 * presenter callback that collects what the tests compare. The first test seeds transactions and
 * changes the account's format between prints; the second follows the refusals, where a message is
 * left and the presenter must stay uncalled.
 */
#include <gtest/gtest.h>

#include "banks/reports/reptransacciones.h"
#include "fixture_bancos.h"
#include "platform/report/document.h"
#include "platform/report/report.h"

namespace {

using prueba::BaseBancos;

class ComprobanteBanco : public BaseBancos {
protected:
    // Prints the transaction as the entry screen does; the page texts and the page height.
    bool imprimir(const QString& tipo, qint64 numero, QStringList* textos, double* alto,
                  const QString& numeroTexto = {})
    {
        return ImprimirTransaccionBanco(
            c(), "B1", "100", numeroTexto.isEmpty() ? QString::number(numero) : numeroTexto, tipo,
            nullptr, [&](report::Report& r) {
                const report::Document d = r.generate(report::Device::Pdf);
                *alto = d.pageSize.height();
                // Pages are appended in order and the texts trimmed, so a test can look for an
                // exact string and read neighbouring cells as consecutive entries.
                for (int p = 0; p < d.pageCount(); ++p)
                    for (const QString& x : d.texts(p)) *textos << x.trimmed();
            });
    }
    void formato(const QString& f)
    {
        // There is no where clause: the format changes on all the accounts of the test database.
        ejecutar("update bancos_cuentas set cta_formato_impresion = :f", {{"f", f}});
    }
};
QUIMBO_EN_MOTORES(ComprobanteBanco);

TEST_P(ComprobanteBanco, EncabezadoPorTipoYAltoPorFormato)
{
    prueba::transaccionBanco(
        c(), {.tipo = "TRA", .numero = 3, .sup = "S1", .beneficiario = "SUPLIDOR S1",
              .monto = 1000, .concepto = "Pago Factura(s) No.: F-1",
              .documentos = {{.cxp = 1, .monto = 900, .descuento = 100, .balance = 0,
                              .referencia = "F-1"},
                             {.cxp = 2, .pag = "01", .monto = 50, .referencia = "F-2"}},
              .lineas = {{.cat = "2101", .debito = 1000}, {.cat = "1101", .credito = 1000}}});
    // The same number 3 under other types: the voucher must be found by type and number together.
    for (const QString tipo : {"DPT", "DEB", "CRE"})
        prueba::transaccionBanco(c(), {.tipo = tipo, .numero = 3, .monto = 10});

    struct Caso {
        QString tipo;
        QString formato;
        QString titulo;
        double alto;
    };
    // The exact text "0" expects the short page, 139.7, half of 279.4. "1", an empty format and "0
    // " with a trailing blank expect the full height.
    for (const Caso& k : {Caso{"TRA", "0", "TRANSFERENCIA", 139.7},
                          Caso{"DPT", "1", "DEPOSITO", 279.4},
                          Caso{"DEB", "", "DEBITO", 279.4},
                          Caso{"CRE", "0 ", "CREDITO", 279.4}}) {
        formato(k.formato);
        QStringList t;
        double alto = 0;
        ASSERT_TRUE(imprimir(k.tipo, 3, &t, &alto)) << k.tipo.toStdString();
        EXPECT_TRUE(t.contains(k.titulo)) << k.tipo.toStdString();
        EXPECT_NEAR(alto, k.alto, 0.1) << k.tipo.toStdString();
        EXPECT_TRUE(t.contains("Realizado Por") && t.contains("Autorizado Por"));
    }

    formato("1");
    QStringList t;
    double alto = 0;
    ASSERT_TRUE(imprimir("TRA", 3, &t, &alto));
    for (const QString x : {"FACTURA(S) AFECTADA(S)", "DETALLE CONTABLE", "Telefono:",
                             "BANCO B1", "SUPLIDOR S1", "1,000.00", "Pago Factura(s) No.: F-1",
                             "F-1", "F-2", "CUENTA 2101", "CUENTA 1101"})
        EXPECT_TRUE(t.contains(x)) << x.toStdString();
    // Balance before: 0 + 900 + 100; the old line with null balance and discount: 50.
    const int f1 = t.indexOf("F-1");
    // indexOf matches a whole text, so the concept that ends in F-1 is not taken for the row. The
    // cells are read by position from here, hence the stop if it is missing.
    ASSERT_GE(f1, 0);
    EXPECT_EQ(t.mid(f1, 7).join("|"), "F-1|CO|1|1,000.00|900.00|100.00|0.00");
    const int f2 = t.indexOf("F-2");
    EXPECT_EQ(t.mid(f2, 4).join("|"), "F-2|CO|2|50.00");
}

TEST_P(ComprobanteBanco, SinBancoNumeroOTransaccionNoImprime)
{
    QStringList t;
    double alto = 0;
    bool impreso = false;
    auto presentar = [&](report::Report&) { impreso = true; };
    QString campo;
    EXPECT_FALSE(ImprimirTransaccionBanco(c(), "", "100", "1", "TRA", &campo, presentar));
    EXPECT_EQ((*mensajes)->last(), kBcoFaltaBanco);
    EXPECT_EQ(campo, "ban_codigo");
    // A single blank counts as no number. The field name handed back tells which entry was
    // refused: bat_numero here, ban_codigo above.
    EXPECT_FALSE(ImprimirTransaccionBanco(c(), "B1", "100", " ", "DPT", &campo, presentar));
    EXPECT_EQ((*mensajes)->last(), kBcoFaltaNumeroCheque);
    EXPECT_EQ(campo, "bat_numero");
    EXPECT_FALSE(imprimir("TRA", 77, &t, &alto));
    EXPECT_EQ((*mensajes)->last(), kBcoTransaccionNoEncontrada);
    EXPECT_FALSE(impreso);
}

}  // namespace
