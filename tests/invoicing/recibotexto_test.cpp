/*
 * Checks the plain-text receipt built from an invoice. One fully filled sample invoice feeds the
 * tests: it is compared whole with a reference text, altered case by case to see which lines
 * appear or vanish, and sent to a file that stands for the printer port. Building the receipt and
 * sending it are separate steps, joined by the command stream that the first returns and the
 * second writes out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/context/errores.h"
#include "invoicing/recibotexto.h"
#include "support/golden.h"

namespace {

// Builds an invoice with the header, customer, line and footer data filled in, so a test only has
// to change the part it is about. The amounts agree with each other: 1434.50 + 258.21 = 1692.71,
// and 2000 received leaves 307.29 in change.
FacturaImpresion facturaCompleta()
{
    FacturaImpresion f;
    f.tdo_codigo = "FC";
    f.fac_codigo = 25;
    f.fac_fecha = QDate(2026, 3, 7);
    f.tdo_descripcion = "FACTURA CONTADO";
    f.tdo_ind_ncf = "S";
    f.tdo_ind_encabezados = "S";
    f.cia_descripcion = "FERRETERIA EL CLAVO";
    f.cia_slogan = "SIEMPRE A TIEMPO";
    f.cia_rnc = "101000001";
    f.loc_direccion = "AV. DUARTE 100";
    f.loc_telefono = "809-555-0000";
    f.fac_ncf = "B0100000025";
    f.ncf_descripcion = "CREDITO FISCAL";
    // Both ids: the cedula is the one printed.
    f.clt_cedula = "001-0000001-1";
    f.clt_rnc = "101010101";
    f.clt_direccion = "CALLE PRIMERA 12";
    f.clt_telefono = "809-555-0101";
    f.ven_nombre = "VENDEDOR UNO";
    LineaFacturaImpresion a;
    // At 42 characters this description is longer than the 40 a receipt line may have, so it
    // exercises the handling of long names. The second article is short and has no unit.
    a.art_descripcion = "CLAVO DE ACERO DE DOS PULGADAS GALVANIZADO";
    a.unm_codigo = "LB";
    a.unm_descripcion = "LIBRA";
    a.dfa_cantidad = 2;
    a.dfa_precio = 100;
    a.dfa_bruto = 200;
    LineaFacturaImpresion b;
    b.art_descripcion = "MARTILLO";
    b.dfa_cantidad = 1;
    b.dfa_precio = 1234.5;
    b.dfa_bruto = 1234.5;
    f.lineas = {a, b};
    f.fac_bruto = 1434.5;
    f.fac_impuesto = 258.21;
    f.fac_neto = 1692.71;
    f.fac_monto_recibido = 2000;
    f.fac_monto_devuelto = 307.29;
    f.tdo_msg_pie_pagina = "GRACIAS POR SU COMPRA. NO ACEPTAMOS DEVOLUCIONES!!";  // 50 characters
    return f;
}

// Splits the receipt into lines. The text ends with a line break, which leaves an empty last
// element after the split; that element is dropped so it does not count as a line.
QStringList lineas(const devices::CommandStream& s)
{
    QStringList l = s.text().split('\n');
    l.removeLast();
    return l;
}

TEST(ReciboTextoPlano, ComoElArchivoDeReferencia)
{
    // The time is passed in as a fixed 9:05, since a receipt stamped with the current time could
    // not match a stored text.
    const QStringList actual =
        lineas(ReciboTextoPlano(facturaCompleta(), "JUAN PEREZ", true, QTime(9, 5)));
    EXPECT_EQ(actual, prueba::golden(QStringLiteral(QUIMBO_DATOS_PRUEBA), "recibo_texto_plano.txt", actual));
}

TEST(ReciboTextoPlano, ClienteYPie)
{
    // One variation of the sample invoice: what to change, the flag handed over as the receipt's
    // third argument, and the lines that must or must not be there. Expected texts are whole lines
    // with their padding, because QStringList::contains compares complete elements.
    struct Caso {
        const char* nombre;
        std::function<void(FacturaImpresion&)> cambio;
        bool locNcf;
        QStringList presentes;
        QStringList ausentes;
    };
    // The cases cover hidden headings and fiscal data, the second customer id when the first is
    // empty, a walk-in buyer replacing the registered customer, and a footer of 130 characters.
    // That footer fills three lines of 40, and its last ten characters are not printed.
    const QList<Caso> casos = {
        {"SinComprobanteNiEncabezados",
         [](FacturaImpresion& f) { f.tdo_ind_encabezados = "N"; },
         false,
         {"Cliente: JUAN PEREZ"},
         {"NCF...: B0100000025", "RNC...: 001-0000001-1", "          FERRETERIA EL CLAVO          "}},
        {"SoloRnc",
         [](FacturaImpresion& f) { f.clt_cedula.clear(); },
         true,
         {"RNC...: 101010101"},
         {}},
        {"CompradorDeContado",
         [](FacturaImpresion& f) {
             f.clt_cedula.clear();
             f.clt_rnc.clear();
             f.contado = ClienteContadoImpresion{"ANA DIAZ", "CALLE 2", "809-000-1111", "002-0000002-2"};
         },
         true,
         {"Cliente: ANA DIAZ", "RNC...: 002-0000002-2", "CALLE 2", "Telefono: 809-000-1111"},
         {"Cliente: JUAN PEREZ", "CALLE PRIMERA 12"}},
        {"PieDeMasDe120",
         [](FacturaImpresion& f) { f.tdo_msg_pie_pagina = QString(40, 'A') + QString(40, 'B') + QString(40, 'C') + "ZZZZZZZZZZ"; },
         true,
         {QString(40, 'A'), QString(40, 'B'), QString(40, 'C')},
         {"ZZZZZZZZZZ"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case starts from a fresh sample, so a change made by one does not carry over to the
        // next.
        FacturaImpresion f = facturaCompleta();
        k.cambio(f);
        const QStringList l = lineas(ReciboTextoPlano(f, "JUAN PEREZ", k.locNcf, QTime(9, 5)));
        for (const QString& p : k.presentes) EXPECT_TRUE(l.contains(p)) << p.toStdString();
        for (const QString& a : k.ausentes) EXPECT_FALSE(l.contains(a)) << a.toStdString();
        // No line may exceed 40 characters, whatever the case changed.
        for (const QString& x : l) EXPECT_LE(x.size(), 40) << x.toStdString();
    }
}

TEST(ReciboTextoPlano, PuertoDeArchivoYError)
{
    QTemporaryDir dir;
    const devices::CommandStream s = ReciboTextoPlano(facturaCompleta(), "JUAN PEREZ", true, QTime(9, 5));
    // The port is opened before the first line, so a file port receives the whole receipt.
    const QString archivo = dir.filePath("recibo.prn");
    EnviarReciboTextoPlano(s, archivo);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read without text conversion, so the comparison covers the exact bytes of the
    // stream, control codes and line breaks included.
    EXPECT_EQ(f.readAll(), s.bytes());
    // A port that cannot be opened is reported, not taken as printed.
    EXPECT_THROW(EnviarReciboTextoPlano(s, dir.filePath("no/existe/recibo.prn")), Rechazo);
}

}  // namespace
