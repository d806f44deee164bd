/*
 * Checks how HTML text in a report band is laid out, paged and exported. generate() turns a Report
 * into a Document whose pages hold positioned primitives, one for each run of text with the same
 * format, while texts() gives them back joined into lines. The tests compare both views: positions
 * and fonts from the primitives, content and order from the lines. The long document is built by
 * one helper and used for the paging, spool and PDF checks, the last of which needs pdftotext and
 * is skipped without it.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/spool.h"

namespace {

using report::Align;
using report::Document;
using report::Primitive;
using report::Report;

// The one run of a rich-text element that prints that text.
const Primitive* run(const Document& d, int page, const QString& element, const QString& text)
{
    // The text must match the whole run, including blanks, as in "Yo, ". The pointer leads into
    // the document's own page list, so the document must outlive it; null means no such run, and
    // callers assert on that before using it.
    for (const Primitive& p : d.pages[page].items)
        if (p.element == element && p.text == text) return &p;
    return nullptr;
}

QStringList allTexts(const Document& d)
{
    QStringList t;
    for (int i = 0; i < d.pageCount(); ++i) t += d.texts(i);
    return t;
}

TEST(ReportRichText, KeepsEachRunsFormatOnOneBaselineAndStretchesItsBand)
{
    Report r("rico");
    r.page().setSize(120, 100).setMargins(5);
    // The band and the element start at 5 mm, less than the title alone needs (18 pt is about 6.35
    // mm), so the text only fits if the band stretches.
    auto& det = r.detail().setHeight(5);
    det.richText({}, "rtfTexto")
        .setText(
            "<p style=\"text-align:center\"><span style=\"font-size:18pt\"><b>PAGARÉ</b>"
            "</span></p><p>Yo, <b>JOSÉ</b> <i>debo</i> <u>pagar</u> "
            "<span style=\"font-size:16pt\">RD$ 100.00</span>.</p>")
        .size(110, 5);
    r.summary().setHeight(5).label("FIN", "lblFin").size(110, 5);
    const Document d = r.generate();
    ASSERT_EQ(d.pageCount(), 1);

    // The runs of a line read as the line.
    const QStringList t = d.texts(0);
    EXPECT_EQ(t, QStringList({"PAGARÉ", "Yo, JOSÉ debo pagar RD$ 100.00.", "FIN"}));

    const Primitive* titulo = run(d, 0, "rtfTexto", "PAGARÉ");
    ASSERT_TRUE(titulo);
    EXPECT_TRUE(titulo->font.bold);
    EXPECT_DOUBLE_EQ(titulo->font.size, 18);
    // Centred in the body (5 to 115 mm).
    EXPECT_NEAR(titulo->rect.center().x(), 60, 0.5);

    // Runs without a size of their own are expected at 10 points.
    struct Caso {
        const char* texto;
        bool negrita, cursiva, subrayado;
        double puntos;
    } const casos[] = {
        {"Yo, ", false, false, false, 10},       {"JOSÉ", true, false, false, 10},
        {"debo", false, true, false, 10},        {"pagar", false, false, true, 10},
        {"RD$ 100.00", false, false, false, 16},
    };
    const Primitive* yo = run(d, 0, "rtfTexto", "Yo, ");
    ASSERT_TRUE(yo);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const Primitive* p = run(d, 0, "rtfTexto", c.texto);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->font.bold, c.negrita);
        EXPECT_EQ(p->font.italic, c.cursiva);
        EXPECT_EQ(p->font.underline, c.subrayado);
        EXPECT_DOUBLE_EQ(p->font.size, c.puntos);
        // One line: the small runs sit on the baseline of the large one.
        EXPECT_DOUBLE_EQ(p->rect.top(), yo->rect.top());
        EXPECT_DOUBLE_EQ(p->rect.top() + p->baseline, yo->rect.top() + yo->baseline);
        // Not strictly greater, because "Yo, " is itself among the cases and is compared with
        // itself.
        EXPECT_GE(p->rect.left(), yo->rect.left());
    }
    // The second line starts below the large title, and the band grew to hold both.
    EXPECT_GE(yo->rect.top(), titulo->rect.bottom() - 0.01);
    const Primitive* fin = run(d, 0, "lblFin", "FIN");
    ASSERT_TRUE(fin);
    EXPECT_GE(fin->rect.top(), yo->rect.bottom() - 0.01);

    // Not stretching, it prints the lines its height holds and leaves the band as it is.
    report::Element& e = *r.element("rtfTexto");
    // Half a millimetre more than the title's height leaves room for the first line only, so the
    // second is dropped whole and not cut. The same report can be generated again after the
    // change.
    e.setStretch(false).size(110, titulo->rect.height() + 0.5);
    const Document corto = r.generate();
    EXPECT_EQ(corto.texts(0), QStringList({"PAGARÉ", "FIN"}));
}

TEST(ReportRichText, JustifiedLinesReachTheRightEdgeButTheLastLineDoesNot)
{
    Report r("justificado");
    r.page().setSize(100, 100).setMargins(5);
    QString parrafo;
    for (int i = 1; i <= 30; ++i) parrafo += QString("palabra%1 ").arg(i);
    r.detail()
        .setHeight(5)
        .richText({}, "rtfTexto")
        .setText("<p align=\"justify\">" + parrafo.trimmed() + "</p>");
    // The body starts at the 5 mm margin, so a width of 60 puts the right edge at 65 mm.
    r.element("rtfTexto")->size(60, 5);
    const Document d = r.generate();
    const QStringList lineas = d.texts(0);
    ASSERT_GT(lineas.size(), 2);
    // Joining the lines with blanks must give the paragraph back, which shows that no word was
    // lost or repeated at a line break.
    EXPECT_EQ(lineas.join(' '), parrafo.trimmed());
    // Words of one line in order, the last one of a full line ending at the edge (65 mm).
    QMap<double, QList<const Primitive*>> porLinea;
    // Words of one line share the same top, and the map sorts by it, so the groups run down the
    // page and the last one is the paragraph's last line. The size check that follows confirms
    // there is one group for each line.
    for (const Primitive& p : d.pages[0].items) porLinea[p.rect.top()].append(&p);
    ASSERT_EQ(porLinea.size(), lineas.size());
    int n = 0;
    for (const auto& palabras : std::as_const(porLinea)) {
        const bool ultima = ++n == porLinea.size();
        // Each word must start to the right of where the previous one ends, so the widened gaps
        // never close up or overlap.
        for (int i = 1; i < palabras.size(); ++i)
            EXPECT_GT(palabras[i]->rect.left(), palabras[i - 1]->rect.right());
        if (ultima) {
            EXPECT_LT(palabras.last()->rect.right(), 60);
        } else {
            EXPECT_NEAR(palabras.last()->rect.right(), 65, 0.3);
        }
    }
}

// A document several pages long under a page header and above a page footer, with a label
// beside its first lines.
std::unique_ptr<Report> documentoLargo(int parrafos)
{
    // The body is 90 mm wide: the label takes the first 18 mm and the text runs from 20 to 90. The
    // caller owns the report returned.
    auto r = std::make_unique<Report>("largo");
    r->page().setSize(100, 80).setMargins(5);
    r->pageHeader().setHeight(8).label("ENCABEZADO", "lblEncabezado").size(90, 6);
    r->pageFooter().setHeight(6).system(report::SystemValue::PageNumber, "lblPagina").size(90, 5);
    r->title().setHeight(7).label("TITULO", "lblTitulo").size(90, 6).bold();
    QString html;
    // The formats repeat every three paragraphs, so line heights vary: 1 is centred at 14 points,
    // 2 is plain, 3 starts in bold.
    for (int i = 1; i <= parrafos; ++i)
        html += i % 3 == 0   ? QString("<p><b>Línea %1</b> en negrita</p>").arg(i)
                : i % 3 == 1 ? QString(
                                   "<p style=\"text-align:center\"><span style=\"font-size:14pt\">"
                                   "Línea %1</span> centrada</p>")
                                   .arg(i)
                             : QString("<p>Línea %1 normal</p>").arg(i);
    auto& det = r->detail().setHeight(10);
    det.richText({}, "rtfTexto").setText(html).at(20, 0).size(70, 10);
    det.label("AL MARGEN", "lblMargen").size(18, 5);
    r->summary().setHeight(6).label("FIN DEL DOCUMENTO", "lblFin").size(90, 6);
    return r;
}

TEST(ReportRichText, ALongDocumentContinuesOnTheNextPagesWithoutCuttingOrLosingALine)
{
    auto r = documentoLargo(60);
    const Document d = r->generate();
    // More than three pages guarantees some in the middle, which are neither the first with the
    // title nor the last with the summary.
    ASSERT_GT(d.pageCount(), 3);
    // The body of each page: below the header, above the footer.
    const double arriba = 5 + 8, abajo = 80 - 5 - 6;
    // Filled page by page, so its final order is the reading order across page breaks.
    QStringList lineas;
    for (int pg = 0; pg < d.pageCount(); ++pg) {
        SCOPED_TRACE(pg + 1);
        EXPECT_EQ(d.find(pg, "lblEncabezado").size(), 1);
        const QList<Primitive> runs = d.find(pg, "rtfTexto");
        // Every page but the last is filled with lines, none of them past the body.
        if (pg + 1 < d.pageCount()) {
            EXPECT_FALSE(runs.isEmpty());
        }
        for (const Primitive& p : runs) {
            EXPECT_GE(p.rect.top(), arriba - 0.01);
            EXPECT_LE(p.rect.bottom(), abajo + 0.01);
        }
        for (const QString& t : d.texts(pg))
            if (t.startsWith("Línea")) lineas << t;
    }
    // Each paragraph once, in order.
    ASSERT_EQ(lineas.size(), 60);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(lineas[i - 1], QString("Línea %1 %2")
                                     .arg(i)
                                     .arg(i % 3 == 0   ? "en negrita"
                                          : i % 3 == 1 ? "centrada"
                                                       : "normal"));
    const QStringList t = allTexts(d);
    // The label belongs to the band's start and must not be printed again where the band continues
    // on later pages.
    EXPECT_EQ(t.count("AL MARGEN"), 1);
    EXPECT_EQ(t.count("TITULO"), 1);
    // The footer closes each page's texts, so the very last text is the number of the last page.
    EXPECT_EQ(t.last(), QString::number(d.pageCount()));
    EXPECT_TRUE(t.contains("FIN DEL DOCUMENTO"));
    const QList<Primitive> fin = d.find(d.pageCount() - 1, "lblFin");
    ASSERT_EQ(fin.size(), 1);
    EXPECT_LE(fin[0].rect.bottom(), abajo + 0.01);

    // Streamed through the spool, the pages read back as laid out.
    report::PageSpool spool;
    for (const report::Page& p : d.pages) spool.append(p);
    // All pages are appended before the first is read back, and their items must compare equal,
    // not just their text.
    for (int i = 0; i < d.pageCount(); ++i) EXPECT_TRUE(spool.at(i).items == d.pages[i].items);
}

TEST(ReportRichText, APdfOfALongDocumentHasEveryLineOnItsPage)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "sin poppler";
    auto r = documentoLargo(60);
    // This layout is the reference: each of its pages says what the same page of the PDF must
    // contain.
    const Document d = r->generate();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("largo.pdf");
    r->exportPdf(pdf);
    for (int pg = 0; pg < d.pageCount(); ++pg) {
        SCOPED_TRACE(pg + 1);
        QProcess p;
        // pdftotext counts pages from 1. Giving the same number as first and last extracts a
        // single page, and the final "-" sends the text to standard output.
        p.start("pdftotext", {"-f", QString::number(pg + 1), "-l", QString::number(pg + 1),
                              "-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        // -layout pads with blanks to imitate positions; simplified() reduces each stretch of
        // white space to one blank so that the lines can be found.
        const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        for (const QString& t : d.texts(pg))
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << " | " << texto.toStdString();
    }
}

}  // namespace
