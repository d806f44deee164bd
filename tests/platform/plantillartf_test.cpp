/*
 * Checks the filling of @ placeholders directly in the bytes of an RTF file, and the conversion of
 * RTF to plain text and to HTML. Filling takes a map from placeholder to value and returns new
 * RTF, with the values escaped so that they cannot break its syntax. The conversions are run on
 * one shared sample, and the HTML is judged by loading it into a QTextDocument.
 */
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "platform/office/plantillartf.h"

namespace {

using office::llenarPlantillaRtf;

// If "@dia" were tried first it would match the start of "@diaenletras" and leave "05enletras".
TEST(PlantillaRtf, FillsEveryPlaceholderLongestFirstWithEscapedValues)
{
    const struct {
        const char* caso;
        QByteArray plantilla;
        office::ValoresPlantilla valores;
        QByteArray esperado;
    } casos[] = {
        {"longer name first", "@diaenletras / @dia", {{"@dia", "05"}, {"@diaenletras", "CINCO"}},
         "CINCO / 05"},
        {"every occurrence", "@c y @c.", {{"@c", "ANA"}}, "ANA y ANA."},
        {"braces and backslashes", "{@x}", {{"@x", "a{b}\\c"}}, "{a\\{b\\}\\\\c}"},
        {"accented and foreign letters", "@x", {{"@x", QStringLiteral("Peña €Ω")}},
         "Pe\\'f1a \\'80\\u937?"},
        {"line breaks", "@x", {{"@x", "uno\r\ndos\tfin"}}, "uno\\par dos\\tab fin"},
        {"accented placeholder as saved", "@a\\'f1o y @a\xf1o", {{QStringLiteral("@año"), "2026"}},
         "2026 y 2026"},
        {"a value is not read again", "@a @b", {{"@a", "@b"}, {"@b", "X"}}, "@b X"},
        {"split by formatting is not found", "@cli{\\b ente}", {{"@cliente", "X"}},
         "@cli{\\b ente}"},
        {"exact case", "@Cliente", {{"@cliente", "X"}}, "@Cliente"},
        {"escaped backslash before a placeholder", "\\\\@x", {{"@x", "1"}}, "\\\\1"},
        {"no placeholder", "{\\rtf1 hola}", {{"@x", "1"}}, "{\\rtf1 hola}"},
    };
    for (const auto& k : casos)
        EXPECT_EQ(llenarPlantillaRtf(k.plantilla, k.valores).toStdString(), k.esperado.toStdString())
            << k.caso;
}

TEST(PlantillaRtf, WithoutCaseCapitalsMatchToo)
{
    // The blank at the end of each name is part of the match and is consumed, so "@CLIENTE X"
    // becomes "ANAX".
    const office::ValoresPlantilla v = {{"@cliente ", "ANA"}, {QStringLiteral("@año "), "2026"},
                                        {"@monto ", "1.00"}};
    // Escaped letters match in either hex case; the trailing blank keeps "@monto " out of
    // "@montoenletras ".
    EXPECT_EQ(llenarPlantillaRtf("@CLIENTE X @A\\'F1O @Cliente @montoenletras ", v, true),
              QByteArray("ANAX 2026ANA@montoenletras "));
    // Without the third argument the case must match, so the text stays as it was.
    EXPECT_EQ(llenarPlantillaRtf("@CLIENTE ", v), QByteArray("@CLIENTE "));
}

TEST(PlantillaRtf, RendersTheBodyText)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\*\\generator Escritor;}\\pard\\qc\\b T\\'cdTULO\\b0\\par "
        "\\pard Se\\'f1or \\{X\\} \\\\ \\u937?fin\\par\\pard\\qj Justo\\par}";
    // Every \par ends a line, including the last. The document below has no final line break
    // because toPlainText puts breaks only between blocks.
    EXPECT_EQ(office::rtfATexto(rtf), QStringLiteral("TÍTULO\nSeñor {X} \\ Ωfin\nJusto\n"));

    QTextDocument doc;
    doc.setHtml(office::rtfAHtml(rtf));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("TÍTULO\nSeñor {X} \\ Ωfin\nJusto"));
    EXPECT_TRUE(doc.firstBlock().begin().fragment().charFormat().font().bold());
    // The mask picks out one flag, since an alignment may also carry others.
    EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignJustify, Qt::AlignJustify);
}

}  // namespace
