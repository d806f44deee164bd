/*
 * Exercises the report engine from layout to output. A test builds a Report in code out of bands
 * and elements, gives it rows where the layout needs them, and checks the Document that generate()
 * returns, whose positions are in millimetres, or the PDF that comes out of an export, a print or
 * a preview. PDF contents are read back through poppler's command-line tools, and those checks
 * drop out when the tools are not installed. Printing goes through a fixture that puts a PDF file
 * in the place of the printer. The last tests watch how many pages are held in memory, when bytes
 * reach the device, what the page spool gives back and what a failure leaves on disk.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include "platform/report/document.h"
#include "platform/report/format.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/spool.h"
#include "platform/ui/messages.h"

namespace {

using report::Align;
using report::CalcKind;
using report::Data;
using report::Document;
using report::Report;
using report::ResetOn;

// Text of a PDF (or of one of its pages) as poppler reads it; empty when poppler is not
// installed.
QString pdfText(const QString& path, int page = 0)
{
    // An empty result therefore means "nothing to check", not "a page without text"; callers test
    // for it here or through pdfInfo first.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) return {};
    QStringList args{"-layout", path, "-"};
    // Page 0 reads the whole file. Giving the same number as first and last page narrows it to
    // one, and the options have to come before the file name and the "-" that sends the text to
    // standard output.
    if (page > 0)
        args = QStringList{"-f", QString::number(page), "-l", QString::number(page)} + args;
    QProcess p;
    p.start("pdftotext", args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The tests look in this output for the "Pages:" line and for the page size in points. As with
// pdfText, empty stands for poppler not being installed.
QString pdfInfo(const QString& path)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) return {};
    QProcess p;
    p.start("pdfinfo", {path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Sales by type: two groups whose rows fill more than one letter page.
Data ventas(int porGrupo)
{
    // Rows come out already sorted by type, all FT and then all NC, so a group on tdo_tipo breaks
    // exactly once. Codes are padded to three digits (FT001, NC030) and the amounts run 1, 2,
    // 3..., which makes each type add up to n(n+1)/2.
    Data d({"tdo_tipo", "tdo_codigo", "monto"});
    for (const char* tipo : {"FT", "NC"})
        for (int i = 1; i <= porGrupo; ++i)
            d.addRow(
                {QString(tipo), QString("%1%2").arg(tipo).arg(i, 3, 10, QChar('0')), double(i)});
    return d;
}

// Builds the layout only; the caller sets the data afterwards. The same amount is summed in three
// places that differ just in band and reset: per type in the group footer, running in the detail
// and overall in the summary.
void reporteDeGrupos(Report& r)
{
    r.page().letter().setMargins(10);
    auto& h = r.pageHeader().setHeight(12);
    h.label("LISTADO DE VENTAS", "lblTitulo").at(0, 0).size(120, 6).bold();
    // %1 is the page number and %2 the page count. The count is known only when the last page has
    // been laid out, so a text with %2 keeps finished pages waiting.
    h.system(report::SystemValue::PageOfPages, "lblPagina")
        .at(150, 0)
        .size(45, 6)
        .setText("Pag.: %1 de %2");
    auto& g = r.addGroup("grpTipo", "tdo_tipo");
    g.header().setHeight(6).field("tdo_tipo", "txtTipo").at(0, 0).size(30, 5).bold();
    g.footer().setHeight(6).label("Total tipo:").at(80, 0).size(30, 5);
    // Restarting with grpTipo is what makes the second footer print its own 465.00 for 30 rows per
    // type; without the reset it would carry the first type along and print 930.00.
    g.footer()
        .calc(CalcKind::Sum, "monto", "sumTipo")
        .setReset(ResetOn::Group, "grpTipo")
        .setFormat("#,0.00")
        .at(120, 0)
        .size(40, 5)
        .alignRight();
    auto& d = r.detail().setHeight(5);
    d.field("tdo_codigo", "txtCodigo").at(0, 0).size(40, 5);
    d.field("monto", "txtMonto").setFormat("#,0.00").at(120, 0).size(40, 5).alignRight();
    // With no reset, the sum goes on from one group into the next and includes the row being
    // printed. The first NC row shows 465 + 1 = 466.00.
    d.calc(CalcKind::Sum, "monto", "acumulado")
        .setFormat("#,0.00")
        .at(160, 0)
        .size(35, 5)
        .alignRight();
    r.summary().setHeight(8).label("Gran total:").at(80, 0).size(30, 5);
    r.summary()
        .calc(CalcKind::Sum, "monto", "granTotal")
        .setFormat("#,0.00")
        .at(120, 0)
        .size(40, 5)
        .alignRight();
}

TEST(ReportFormat, NumberAndDateMasksAsTheLayoutsWriteThem)
{
    struct Caso {
        double v;
        const char* mask;
        const char* esperado;
    };
    // 2.675 and 1.005 are stored as doubles slightly below the half, so rounding the binary value
    // would give 2.67 and 1.00; the expected 2.68 and 1.01 need rounding on the decimal value. A
    // negative that rounds to zero loses its sign. "#" digits are optional, so 0 under "#####"
    // prints nothing, while 7.25 under "#0.####" gets no trailing zeros. After a semicolon comes
    // the form for negatives, which brings its own sign: -5 prints as (5.00).
    const Caso casos[] = {
        {1234567.891, "#,0.00", "1,234,567.89"},
        {1234.5, "###,###,##0.00", "1,234.50"},
        {-1234.5, "#,0.00", "-1,234.50"},
        {0.005, "#,0.00", "0.01"},
        {2.675, "#0.00", "2.68"},
        {-0.004, "#,0.00", "0.00"},
        {1500, "###,###,###", "1,500"},
        {0, "#####", ""},
        {42, "#####", "42"},
        {3.0, "###,##0", "3"},
        {7.25, "#0.####", "7.25"},
        {12, "RD$ #,0.00", "RD$ 12.00"},
        {-5, "#,0.00;(#,0.00)", "(5.00)"},
        {1.005, "#0.00", "1.01"},
        {1234567890123.45, "#,0.00", "1,234,567,890,123.45"},
        {18.4, "0", "18"},
    };
    for (const Caso& c : casos) EXPECT_EQ(report::formatNumber(c.v, c.mask), c.esperado) << c.mask;

    // Day, month, hour, minute and second all differ, so a mask that mixes two of them up cannot
    // pass by chance.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    // "mm" depends on its surroundings: here it is the month (03), but right after "hh:" it is the
    // minute (07). "nn" gives the minute as well.
    EXPECT_EQ(report::formatDateTime(t, "dd/mm/yyyy"), "05/03/2024");
    EXPECT_EQ(report::formatDateTime(t, "DD/MM/YYYY"), "05/03/2024");
    EXPECT_EQ(report::formatDateTime(t, "hh:nn:ss"), "14:07:09");
    EXPECT_EQ(report::formatDateTime(t, "hh:mm"), "14:07");
    // Text in single quotes is copied as it stands, "mmmm" is the month's name in Spanish and a
    // single "d" has no leading zero.
    EXPECT_EQ(report::formatDateTime(t, "d 'de' mmmm yyyy"), "5 de marzo 2024");
    // Without a mask a date falls back to dd/mm/yyyy.
    EXPECT_EQ(report::formatValue(QVariant(QDate(2024, 1, 2))), "02/01/2024");
    // A string that holds a number is formatted as a number once a numeric mask is given.
    EXPECT_EQ(report::formatValue(QVariant("1234.5"), "#,0.00"), "1,234.50");
}

TEST(ReportEngine, GroupReportOverTwoPagesWithGroupSumsRunningTotalAndGrandTotal)
{
    Report r("ventas");
    reporteDeGrupos(r);
    r.setData(ventas(30));  // 60 rows of 5 mm do not fit on one letter page
    const Document doc = r.generate();
    // Letter less its margins and the 12 mm header leaves 247.4 mm. The FT group takes 6 + 30 x 5
    // + 6 = 162 mm and ends on the first page; NC starts below it with 15 rows and finishes on the
    // second. That is why each page holds exactly one group total. The check stops the test on
    // failure because the lines below index both pages.
    ASSERT_EQ(doc.pageCount(), 2);

    QStringList todo;
    for (int p = 0; p < doc.pageCount(); ++p) todo += doc.texts(p);
    EXPECT_TRUE(doc.texts(0).contains("Pag.: 1 de 2"));
    EXPECT_TRUE(doc.texts(1).contains("Pag.: 2 de 2"));
    // 1 + ... + 30 = 465 per type; the running total reaches 930.
    ASSERT_EQ(doc.find(0, "sumTipo").size(), 1);
    EXPECT_EQ(doc.find(0, "sumTipo")[0].text, "465.00");
    ASSERT_EQ(doc.find(1, "sumTipo").size(), 1);
    EXPECT_EQ(doc.find(1, "sumTipo")[0].text, "465.00");
    // The summary prints once, after the last group, so the grand total is looked for on the last
    // page.
    const QList<report::Primitive> gran = doc.find(doc.pageCount() - 1, "granTotal");
    ASSERT_EQ(gran.size(), 1);
    EXPECT_EQ(gran[0].text, "930.00");
    // The running value in the second group's first row includes the first group.
    int i = todo.indexOf("NC001");
    // texts() lists the elements in the order they print, so the amount and the running total
    // follow the code of their row at i + 1 and i + 2.
    ASSERT_GE(i, 0);
    EXPECT_EQ(todo[i + 1], "1.00");
    EXPECT_EQ(todo[i + 2], "466.00");
    // Bands stay inside the printable body: nothing below the bottom margin.
    for (const report::Page& pg : doc.pages)
        for (const report::Primitive& p : pg.items) EXPECT_LE(p.rect.bottom(), 279.4 - 10 + 0.01);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("ventas.pdf");
    r.exportPdf(pdf);
    const QString info = pdfInfo(pdf);
    // Skipping leaves the test at once, so it comes after the checks on the document, which need
    // no external tool.
    if (info.isEmpty()) GTEST_SKIP() << "poppler-utils no está instalado";
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("LISTADO DE VENTAS"));
    EXPECT_TRUE(text.contains("Gran total:"));
    EXPECT_TRUE(text.contains("930.00"));
    EXPECT_TRUE(text.contains("Total tipo:"));
}

TEST(ReportEngine, HandlersHideBandsAndElementsAndReadTheRow)
{
    Report r("visibilidad");
    Data d({"codigo", "serie", "comentario"});
    d.addRow({"A1", "S-100", "uno"});
    d.addRow({"A2", "", "dos"});
    d.addRow({"OCULTO", "", "tres"});
    r.setData(d);
    auto& det = r.detail().setHeight(5);
    det.field("codigo", "txtCodigo").at(0, 0).size(30, 5);
    det.label("Serie:", "lblSerie").at(40, 0).size(15, 5);
    det.add(report::ElementKind::Memo, "memSerie").at(60, 0).size(60, 5);
    // The handler runs before each row's band is placed, with r.str() reading that row. It sets
    // visibility and text on every call, in both directions, so that no row depends on what the
    // one before it left behind.
    det.onBeforePrint([&] {
        det.setVisible(r.str("codigo") != "OCULTO");
        const bool conSerie = !r.str("serie").isEmpty();
        r.el("lblSerie").setVisible(conSerie);
        r.el("memSerie").setText(conSerie ? r.str("serie") : r.str("comentario"));
    });
    const Document doc = r.generate();
    // A1 has a series and prints its label and value. A2 has none, so the label goes and the memo
    // shows the comment "dos" instead. The third row hides the whole band and adds no text.
    EXPECT_EQ(doc.texts(0), QStringList({"A1", "Serie:", "S-100", "A2", "dos"}));
    // The hidden row took no space: the second row sits right under the first.
    EXPECT_NEAR(doc.find(0, "txtCodigo")[1].rect.top() - doc.find(0, "txtCodigo")[0].rect.top(),
                5.0, 0.01);
}

TEST(ReportEngine, HalfLetterLandscapeAndCustomPagesKeepTheirSize)
{
    struct Caso {
        double w, h;
        bool apaisado;
        const char* tamano;  // pdfinfo, in points
    };
    // Sizes are given in millimetres and pdfinfo answers in points, 72 to the inch: 215.9 / 25.4 x
    // 72 = 612 and 63.5 / 25.4 x 72 = 180.
    const Caso casos[] = {{215.9, 139.7, false, "612 x 396"},
                          {215.9, 279.4, true, "792 x 612"},
                          {63.5, 63.5, false, "180 x 180"}};
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        Report r("pagina");
        r.page().setSize(c.w, c.h).setLandscape(c.apaisado).setMargins(6.35);
        r.detail().setHeight(5).label("MEDIA PAGINA").at(0, 0).size(40, 5);
        const Document doc = r.generate();
        // Landscape swaps the sides of the size given, so 215.9 x 279.4 becomes 279.4 wide. The
        // size passed to setSize() stays the upright one.
        EXPECT_NEAR(doc.pageSize.width(), c.apaisado ? c.h : c.w, 0.01);
        const QString pdf = dir.filePath("p.pdf");
        r.exportPdf(pdf);
        const QString info = pdfInfo(pdf);
        // Goes on to the next case instead of skipping the test, so the layout width is still
        // checked for each size without poppler.
        if (info.isEmpty()) continue;
        EXPECT_TRUE(info.contains(c.tamano)) << c.tamano << info.toStdString();
        EXPECT_TRUE(pdfText(pdf).contains("MEDIA PAGINA"));
    }
}

TEST(ReportEngine, BarcodesAndImagesFromBytesAndFiles)
{
    QTemporaryDir dir;
    // Twice as wide as high, to match the 20 x 10 mm boxes below and fill them without a margin on
    // either side.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const QString archivo = dir.filePath("logo.png");
    ASSERT_TRUE(logo.save(archivo));
    QByteArray bytes;
    // The buffer writes straight into bytes, which becomes the value of the "foto" field: one
    // picture comes from a file path, the other from the row.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "JPG");

    Report r("etiqueta");
    // 63.5 mm less two margins of 6.35 leaves 50.8 mm, just enough for the 50 mm detail band; a
    // taller band would not fit the label.
    r.page().setSize(63.5, 63.5).setMargins(6.35);
    Data d({"art_codigo_barra", "foto"});
    d.addRow({"7501031311309", bytes});
    r.setData(d);
    auto& b = r.detail().setHeight(50);
    b.image("imgArchivo").setImageFile(archivo).at(0, 0).size(20, 10);
    b.image("imgBytes").setField("foto").at(25, 0).size(20, 10);
    b.barcode(report::Symbology::Ean13, "bcEan")
        .setField("art_codigo_barra")
        .at(0, 12)
        .size(48, 12);
    // The module, the width of the narrowest bar, is fixed here so that the test can turn the
    // printed width back into a whole number of modules.
    b.barcode(report::Symbology::Code128, "bc128")
        .setText("ART-0001")
        .setModule(0.254)
        .at(0, 26)
        .size(48, 10);
    // With its text turned off this code yields the bars alone, one primitive where the other two
    // codes yield two.
    b.barcode(report::Symbology::Code39, "bc39")
        .setText("ABC123")
        .setShowText(false)
        .at(0, 38)
        .size(48, 8);
    const Document doc = r.generate();
    ASSERT_EQ(doc.pageCount(), 1);

    ASSERT_EQ(doc.find(0, "imgArchivo").size(), 1);
    EXPECT_EQ(doc.find(0, "imgArchivo")[0].image.size(), QSize(40, 20));
    // Proportional: 2:1 picture in a 20 x 10 box fills it.
    EXPECT_NEAR(doc.find(0, "imgBytes")[0].rect.width(), 20.0, 0.01);

    const QList<report::Primitive> ean = doc.find(0, "bcEan");
    ASSERT_EQ(ean.size(), 2);  // bars and the digits under them
    EXPECT_GE(ean[0].bars.size(), 28);
    EXPECT_EQ(ean[1].text, "7501031311309");
    const QList<report::Primitive> c128 = doc.find(0, "bc128");
    ASSERT_EQ(c128.size(), 2);
    EXPECT_EQ(c128[1].text, "ART-0001");
    // Bars of 0.254 mm: symbols of 11 modules and a stop of 13.
    const double modulos = c128[0].rect.width() / 0.254;
    // The width has to be a whole number of modules before the remainder below means anything. For
    // example, 12 symbols and the stop make 12 x 11 + 13 = 145 modules, and (145 - 13) % 11 is 0.
    EXPECT_NEAR(modulos, std::round(modulos), 0.001);
    EXPECT_EQ((qRound(modulos) - 13) % 11, 0);
    EXPECT_EQ(doc.find(0, "bc39").size(), 1);

    const QString pdf = dir.filePath("etiqueta.pdf");
    r.exportPdf(pdf);
    const QString text = pdfText(pdf);
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("ART-0001"));
    }

    // A check digit that does not match refuses with zint's reason.
    d = Data({"art_codigo_barra", "foto"});
    // The first twelve digits are those of the valid code. Weighted 1 and 3 in turn they add up to
    // 12 + 3 x 13 = 51, so the check digit has to be 9, and this value ends in 0.
    d.addRow({"7501031311300", QVariant()});
    r.setData(d);
    EXPECT_THROW(r.generate(), report::Error);
}

TEST(ReportEngine, MissingPictureFileStopsThePrintButAnEmptyPathPrintsNothing)
{
    Report r("fotos");
    Data d({"art_ruta_foto"});
    // Blanks alone count as an empty path: the row prints without a picture and raises no error.
    d.addRow({"   "});
    r.setData(d);
    r.detail().setHeight(20).image("imgFoto").setField("art_ruta_foto").size(20, 20);
    EXPECT_EQ(r.generate().find(0, "imgFoto").size(), 0);
    d.addRow({"/no/existe/foto.jpg"});
    r.setData(d);
    // Caught by hand rather than with EXPECT_THROW because the message matters too: it has to name
    // the file that was not found. Reaching FAIL() means no error was raised.
    try {
        r.generate();
        FAIL() << "sin error";
    } catch (const report::Error& e) {
        EXPECT_TRUE(e.text().contains("/no/existe/foto.jpg"));
    }
}

TEST(ReportEngine, MemoGrowsItsBandAndJustifiesAllButTheLastLine)
{
    Report r("memo");
    r.page().setSize(100, 100).setMargins(5);
    Data d({"concepto"});
    // Far too long for one line of the 40 mm memo, so the 5 mm band has to grow; the second row's
    // text fits on one line.
    const QString largo =
        "PAGO DE FACTURAS PENDIENTES DEL MES DE MARZO SEGUN RELACION ANEXA, INCLUYE CARGOS POR "
        "MORA "
        "Y OTROS CONCEPTOS ACORDADOS CON EL SUPLIDOR";
    d.addRow({largo});
    d.addRow({"CORTO"});
    r.setData(d);
    auto& det = r.detail().setHeight(5);
    det.memo("concepto", "memConcepto").at(0, 0).size(40, 5).setStretch(true).align(Align::Justify);
    const Document doc = r.generate();
    // Each printed line is a primitive of its own, and the lines of both rows arrive in a single
    // list. The last entry is the second row's "CORTO" and the one before it closes the long text.
    const QList<report::Primitive> lineas = doc.find(0, "memConcepto");
    ASSERT_GT(lineas.size(), 3);
    QString junto;
    for (int i = 0; i < lineas.size() - 1; ++i) {
        junto += lineas[i].text + ' ';
        EXPECT_LE(lineas[i].rect.top() + 0.01, lineas[i + 1].rect.top());
    }
    EXPECT_EQ(junto.trimmed().split(' ').first(), "PAGO");
    // lastLine marks the closing line of a paragraph, the one that is not stretched to the full
    // width. It is set once per row, hence on the last two entries of the list.
    EXPECT_FALSE(lineas[0].lastLine);
    EXPECT_TRUE(lineas[lineas.size() - 2].lastLine);
    EXPECT_TRUE(lineas.last().lastLine);
    EXPECT_EQ(lineas.last().text, "CORTO");
    // The second row starts below every line of the first.
    EXPECT_GT(lineas.last().rect.top(), lineas[lineas.size() - 2].rect.bottom() - 0.01);
}

TEST(ReportEngine, KeptTogetherGroupsMoveWholeAndNewPageGroupsStartAPage)
{
    // Builds the same report with the two group options as parameters. It is returned through a
    // pointer because a Report is a QObject and cannot be copied or moved.
    auto hacer = [](bool junto, bool nueva) {
        auto r = std::make_unique<Report>("grupos");
        r->page().setSize(100, 100).setMargins(5);  // body of 90 mm: 18 rows of 5 mm
        Data d({"g", "x"});
        for (int i = 0; i < 10; ++i) d.addRow({"A", i});
        for (int i = 0; i < 10; ++i) d.addRow({"B", i});
        r->setData(d);
        auto& g = r->addGroup("grp", "g").setKeepTogether(junto).setNewPage(nueva);
        g.header().setHeight(5).field("g", "txtGrupo").size(20, 5);
        r->detail().setHeight(5).field("x").size(20, 5);
        return r;
    };
    {
        auto r = hacer(false, false);
        const Document doc = r->generate();
        ASSERT_EQ(doc.pageCount(), 2);
        // Group A takes 5 + 50 = 55 mm, which leaves 35 mm of the first page for B's header and
        // six of its rows; the other four go to the second page.
        EXPECT_EQ(doc.find(0, "txtGrupo").size(), 2);  // B starts on page 1 and is cut
    }
    {
        auto r = hacer(true, false);
        const Document doc = r->generate();
        ASSERT_EQ(doc.pageCount(), 2);
        // B also needs 55 mm and only 35 are left, so it moves as a whole. The second page then
        // has its header and ten rows, the 11 texts counted below.
        EXPECT_EQ(doc.find(0, "txtGrupo").size(), 1);
        ASSERT_EQ(doc.find(1, "txtGrupo").size(), 1);
        EXPECT_EQ(doc.find(1, "txtGrupo")[0].text, "B");
        EXPECT_EQ(doc.texts(1).size(), 11);
    }
    {
        auto r = hacer(false, true);
        const Document doc = r->generate();
        // Two pages and not three: the first group opens no blank page before itself, and B starts
        // a new one although there is room left under A.
        ASSERT_EQ(doc.pageCount(), 2);
        EXPECT_EQ(doc.texts(0).first(), "A");
        EXPECT_EQ(doc.texts(1).first(), "B");
    }
}

TEST(ReportEngine, PageFooterKnowsTheLastPageAndPageTotalsRestartEachPage)
{
    Report r("pie");
    r.page().setSize(100, 60).setMargins(5);  // body of 50 - 10 (footer) = 40 mm: 8 rows
    Data d({"monto"});
    for (int i = 0; i < 12; ++i) d.addRow({10.0});
    r.setData(d);
    r.detail().setHeight(5).field("monto").setFormat("#,0.00").size(30, 5);
    auto& pie = r.pageFooter().setHeight(10);
    // The sum restarts with each page, so it counts the rows that landed there: 8 x 10 = 80.00 on
    // the first and 4 x 10 = 40.00 on the second.
    pie.calc(CalcKind::Sum, "monto", "sumPagina")
        .setReset(ResetOn::Page)
        .setFormat("#,0.00")
        .at(40, 0)
        .size(30, 5);
    pie.label("----- Continua en la siguiente pagina -----", "lblContinua").at(0, 5).size(90, 5);
    // isLastPage() has to be right at the moment the footer prints, which means the engine must
    // already know whether more rows follow.
    pie.onBeforePrint([&] { r.el("lblContinua").setVisible(!r.isLastPage()); });
    const Document doc = r.generate();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.find(0, "sumPagina")[0].text, "80.00");
    EXPECT_EQ(doc.find(1, "sumPagina")[0].text, "40.00");
    EXPECT_EQ(doc.find(0, "lblContinua").size(), 1);
    EXPECT_EQ(doc.find(1, "lblContinua").size(), 0);
    // The footer sits at the foot of the sheet.
    EXPECT_NEAR(doc.find(1, "sumPagina")[0].rect.top(), 60 - 5 - 10, 0.01);
}

// A row laid out at the foot of a page may land on the next one (a row that does not fit, a
// kept-together group that moves whole): what prints by its place on the page follows where it
// lands, the first row of a later page included.
TEST(ReportEngine, ElementsPrintedByTheirPlaceFollowThePageTheRowLandsOn)
{
    struct Caso {
        const char* nombre;
        bool junto;  // two groups of 10 rows kept together, instead of 40 rows without groups
        int paginas;
        QList<int> filasPorPagina;
    };
    // Forty rows of 5 mm fill pages of 18, 18 and 4. In the grouped case a header and ten rows
    // take 55 of the 90 mm, so the second group moves whole to page two and its rows count from 1
    // again.
    const QList<Caso> casos = {{"rows that do not fit", false, 3, {18, 18, 4}},
                               {"kept-together group", true, 2, {10, 10}}};
    // Boxed from the 8th row of each page, and every row of the third page.
    auto encuadrada = [](int pagina, int fila) { return fila >= 8 || pagina == 3; };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Report r("lugar");
        r.page().setSize(100, 100).setMargins(5);  // body of 90 mm: 18 rows of 5 mm
        Data d({"g", "x"});
        // Without groups all 40 rows carry "A"; with them rows 0 to 9 are "A" and 10 to 19 are
        // "B".
        for (int i = 0; i < (k.junto ? 20 : 40); ++i) d.addRow({k.junto && i >= 10 ? "B" : "A", i});
        r.setData(d);
        if (k.junto)
            r.addGroup("grp", "g")
                .setKeepTogether(true)
                .header()
                .setHeight(5)
                .field("g")
                .size(20, 5);
        auto& det = r.detail().setHeight(5);
        det.field("x", "txtX").size(20, 5);
        // The rule is asked with the page and row where the band ends up, both counted from 1. Row
        // 19 of the list, tried first at the foot of page one, is row 1 of page two and gets no
        // box. Group headers are not counted as rows.
        det.box("marca").size(90, 5).setPrintWhenPlaced(
            [&](const report::Placement& at) { return encuadrada(at.page, at.row); });
        // The rule is a handler of the screen: a layout loaded over it keeps it.
        r.loadJson(r.toJson());
        const Document doc = r.generate();
        ASSERT_EQ(doc.pageCount(), k.paginas);
        for (int p = 0; p < doc.pageCount(); ++p) {
            const auto filas = doc.find(p, "txtX");
            const auto cajas = doc.find(p, "marca");
            ASSERT_EQ(filas.size(), k.filasPorPagina[p]) << "page " << p + 1;
            int esperadas = 0;
            for (int i = 0; i < filas.size(); ++i) {
                // The box and the field start at the top of the same band, so a box belongs to a
                // row when their tops agree.
                const bool conCaja = std::any_of(cajas.begin(), cajas.end(), [&](const auto& c) {
                    return qAbs(c.rect.top() - filas[i].rect.top()) < 0.01;
                });
                esperadas += encuadrada(p + 1, i + 1);
                EXPECT_EQ(conCaja, encuadrada(p + 1, i + 1))
                    << "page " << p + 1 << " row " << i + 1;
            }
            // The loop only looks beside existing rows; the count also catches a box left where no
            // row is. The ungrouped case expects 11, 11 and 4 boxes, the grouped one 3 and 3.
            EXPECT_EQ(cajas.size(), esperadas) << "page " << p + 1;
        }
    }
}

TEST(ReportEngine, SubReportPrintsItsRowsInsideTheBandAndGrowsIt)
{
    Report r("cheque");
    r.page().setSize(215.9, 139.7);
    auto& h = r.pageHeader().setHeight(20);
    h.label("CHEQUE", "lblCheque").size(40, 5);
    // The inner report is a Report of its own, with its own bands and data, and is filled through
    // this reference. Its rows print where the element sits, 10 mm down the page header.
    auto& lineas = h.subReport("subContable").at(0, 10).size(150, 5).subReport();
    lineas.detail().setHeight(4);
    lineas.detail().field("cat_codigo", "txtCuenta").size(30, 4);
    lineas.detail()
        .field("debito", "txtDebito")
        .setFormat("#,0.00")
        .at(100, 0)
        .size(30, 4)
        .alignRight();
    lineas.summary()
        .setHeight(4)
        .calc(CalcKind::Sum, "debito", "sumDebito")
        .setFormat("#,0.00")
        .at(100, 0)
        .size(30, 4);
    Data d({"cat_codigo", "debito"});
    for (int i = 1; i <= 5; ++i) d.addRow({QString("1-01-0%1").arg(i), 100.0 * i});
    lineas.setData(d);
    h.label("Firma", "lblFirma").at(0, 16).size(20, 4);
    // The outer report has no data set, and its detail band still prints once. It sits right under
    // the header, so its position tells how far the header grew.
    r.detail().setHeight(5).label("DETALLE", "lblDetalle").size(40, 5);
    const Document doc = r.generate();
    const QStringList t = doc.texts(0);
    EXPECT_TRUE(t.contains("1-01-05"));
    EXPECT_TRUE(t.contains("1,500.00"));
    // 5 rows and the summary (24 mm) from 10 mm: the band ends at 34 mm, not at 20.
    const double top = r.page().top;
    EXPECT_NEAR(doc.find(0, "lblDetalle")[0].rect.top(), top + 34, 0.01);
    // The five rows of 4 mm start at 10 mm, so the summary with the total comes at 10 + 20 = 30
    // mm. The amounts 100 to 500 add up to the 1,500.00 checked above.
    EXPECT_NEAR(doc.find(0, "sumDebito")[0].rect.top(), top + 30, 0.01);
}

// A sub-report in a detail band that runs past the page continues on the next one between two
// of its rows: every row printed once, none cut in two, none beyond the page's body.
TEST(ReportEngine, LongSubReportContinuesOnTheNextPage)
{
    Report r("rptSubLargo");
    r.page().setSize(215.9, 139.7);
    auto& det = r.detail().setHeight(6);
    det.label("CABECERA", "lblCabecera").size(40, 5);
    // The element has no height and begins where the 6 mm band ends, so all the room for its rows
    // comes from the band growing.
    auto& sub = det.subReport("subFilas").at(0, 6).size(150, 0).subReport();
    sub.detail().setHeight(5).field("fila", "txtFila").size(40, 5);
    sub.summary().setHeight(5).label("FIN", "lblFin").size(40, 5);
    Data filas({"fila"});
    for (int i = 1; i <= 60; ++i) filas.addRow({QString("FILA %1").arg(i)});
    sub.setData(filas);
    // A single outer row, so the detail band and its sub-report print once. The 60 inner rows need
    // 300 mm, more than twice the height of the sheet.
    r.setData(Data({"x"}, {{1}}));
    const Document doc = r.generate();
    ASSERT_GT(doc.pageCount(), 1);
    QStringList todo;
    for (int p = 0; p < doc.pageCount(); ++p) {
        todo << doc.texts(p);
        for (const auto& it : doc.find(p, "txtFila"))
            EXPECT_LE(it.rect.bottom(), r.page().height() - r.page().bottom + 0.01) << p;
    }
    // count() compares whole entries, so "FILA 1" does not match "FILA 10". Exactly one of each
    // shows that no row is lost or repeated at a page break.
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(todo.count(QString("FILA %1").arg(i)), 1) << i;
    EXPECT_EQ(todo.count("FIN"), 1);
}

TEST(ReportEngine, JsonFormRoundTripsAndKeepsTheScreensHandlers)
{
    Report r("ventas");
    reporteDeGrupos(r);
    r.pageHeader().add(report::ElementKind::Box, "shpMarco").size(195, 12).setPen(0.3);
    r.pageHeader()
        .barcode(report::Symbology::Code39, "bcCodigo")
        .setText("X1")
        .at(100, 0)
        .size(30, 6);
    int llamadas = 0;
    r.detail().onBeforePrint([&] { ++llamadas; });
    r.setData(ventas(3));
    const QStringList antes = r.generate().texts(0);
    // Three rows of each type make six, and the detail handler runs once for each.
    EXPECT_EQ(llamadas, 6);

    QTemporaryDir dir;
    // Taken before the title changes, this is the form that the copy at the end of the test is
    // rebuilt from and compared with.
    const QJsonObject json = r.toJson();
    r.saveJsonFile(dir.filePath("ventas.json"));
    // An installation's template moves the title and renames nothing: handlers stay.
    QJsonObject cambiado = json;
    QJsonArray bandas = cambiado["bands"].toArray();
    // The page header is the first band and the title the first element added to it. Qt's JSON
    // objects and arrays are values, so each changed level has to be put back into the one above,
    // or the edit is lost.
    QJsonObject cab = bandas[0].toObject();
    QJsonArray els = cab["elements"].toArray();
    QJsonObject titulo = els[0].toObject();
    titulo["text"] = "VENTAS DEL MES";
    els[0] = titulo;
    cab["elements"] = els;
    bandas[0] = cab;
    cambiado["bands"] = bandas;
    QFile f(dir.filePath("ventas.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(cambiado).toJson());
    f.close();

    // The template is found by the report's name: "ventas" reads ventas.json in the directory. The
    // true result says that one was loaded.
    ASSERT_TRUE(r.loadTemplate(dir.path()));
    llamadas = 0;
    QStringList despues = r.generate().texts(0);
    EXPECT_EQ(llamadas, 6);
    // The original title is put back in the list so that one comparison proves nothing else moved
    // or changed.
    despues.replace(despues.indexOf("VENTAS DEL MES"), "LISTADO DE VENTAS");
    EXPECT_EQ(despues, antes);

    // A Report without name or layout takes everything from the JSON, and has to give back the
    // same JSON and print the same texts.
    Report copia;
    copia.loadJson(json);
    copia.setData(ventas(3));
    EXPECT_EQ(copia.toJson(), json);
    EXPECT_EQ(copia.generate().texts(0), antes);

    f.open(QIODevice::WriteOnly);
    f.write("{ no es json");
    f.close();
    // A template that cannot be parsed is an error, while one that does not exist just returns
    // false and leaves the layout alone.
    EXPECT_THROW(r.loadTemplate(dir.path()), report::Error);
    EXPECT_FALSE(Report("otro").loadTemplate(dir.path()));
}

// Printing: the printer step is replaced by one that prints into a PDF file.
class Impresion : public testing::Test {
  protected:
    // The chooser stands in for the print dialog: it counts how often it is asked, and its result
    // says whether the user accepted. Accepting points the printer at a PDF file in the temporary
    // directory.
    void SetUp() override
    {
        ruta = dir.filePath("impreso.pdf");
        report::setPrinterChooser([this](QPrinter& p, QWidget*) {
            ++preguntas;
            if (!aceptar) return false;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(ruta);
            return true;
        });
    }
    // The chooser is kept outside the fixture and captures this, so it has to be cleared before
    // the fixture goes away.
    void TearDown() override { report::setPrinterChooser({}); }

    QTemporaryDir dir;
    QString ruta;
    // The answer the replaced dialog gives; a test sets it to false to act as a user who cancels.
    bool aceptar = true;
    int preguntas = 0;
};

TEST_F(Impresion, HandlersSeeTheDeviceAndCopiesComeOutWhole)
{
    Report r("factura");
    r.setCopies(2);
    QList<report::Device> vistos;
    auto& cab = r.pageHeader().setHeight(10);
    cab.label("FACTURA").size(40, 5);
    cab.onBeforePrint([&] { vistos << r.device(); });
    r.detail().setHeight(5).label("linea").size(40, 5);
    int impresos = 0;
    QObject::connect(&r, &Report::printed, [&] { ++impresos; });

    EXPECT_TRUE(r.printToPrinter());
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(impresos, 1);
    // The header handler ran once although two copies came out: the report is laid out a single
    // time and its pages are repeated.
    EXPECT_EQ(vistos, QList<report::Device>({report::Device::Printer}));
    const QString info = pdfInfo(ruta);
    if (!info.isEmpty()) {
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
    }

    // Cancelling stops before the layout starts, so no handler runs, and the printed signal is not
    // sent.
    aceptar = false;
    vistos.clear();
    EXPECT_FALSE(r.printToPrinter());
    EXPECT_TRUE(vistos.isEmpty());
    EXPECT_EQ(impresos, 1);

    // "Print to file" of the dialog writes the PDF but is no printer.
    QPrinter archivo(QPrinter::HighResolution);
    archivo.setOutputFormat(QPrinter::PdfFormat);
    archivo.setOutputFileName(dir.filePath("archivo.pdf"));
    // False here does not mean failure: the file is written, but nothing went to a printer, so
    // printed is not sent either and handlers see the Pdf device.
    EXPECT_FALSE(r.printTo(archivo));
    EXPECT_EQ(vistos, QList<report::Device>({report::Device::Pdf}));
    EXPECT_EQ(impresos, 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("archivo.pdf")));
}

TEST_F(Impresion, PreviewNavigatesPagesAndPrintsFromItsButton)
{
    ui::ScopedRecorder rec;
    Report r("ventas");
    reporteDeGrupos(r);
    r.setData(ventas(30));
    QList<report::Device> vistos;
    // The handler runs for each of the 60 rows, so a device is noted only when it differs from the
    // last one. What remains is the sequence of layouts.
    r.detail().onBeforePrint([&] {
        if (vistos.isEmpty() || vistos.last() != r.device()) vistos << r.device();
    });
    report::Preview p(r);
    p.show();
    EXPECT_EQ(p.pageCount(), 2);
    auto* etiqueta = p.findChild<QLabel*>("lblPagina");
    ASSERT_TRUE(etiqueta);
    // The label counts pages from 1 while currentPage() counts from 0.
    EXPECT_EQ(etiqueta->text(), "Página 1 de 2");
    p.findChild<QToolButton*>("btnSiguiente")->click();
    EXPECT_EQ(p.currentPage(), 1);
    EXPECT_EQ(etiqueta->text(), "Página 2 de 2");
    EXPECT_FALSE(p.findChild<QToolButton*>("btnSiguiente")->isEnabled());
    p.findChild<QToolButton*>("btnPrimera")->click();
    EXPECT_EQ(p.currentPage(), 0);

    EXPECT_FALSE(p.wasPrinted());
    p.findChild<QToolButton*>("btnImprimir")->click();
    EXPECT_TRUE(p.wasPrinted());
    // Printing from the preview lays the report out again for the printer instead of reusing the
    // pages on screen, so the handlers run a second time and see the other device.
    EXPECT_EQ(vistos, QList<report::Device>({report::Device::Screen, report::Device::Printer}));

    QList<report::Device> despues;
    // Attached after the printing above, so the list holds only what the export reports.
    r.onAfterPrint([&](report::Device d) { despues << d; });
    ASSERT_TRUE(p.exportPdf(dir.filePath("vista.pdf")));
    EXPECT_EQ(despues, QList<report::Device>{report::Device::Pdf}) << "saved from the preview, a PDF output";
    const QString text = pdfText(dir.filePath("vista.pdf"));
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains("930.00"));
    }
    EXPECT_TRUE(rec->log().empty());
}

TEST_F(Impresion, AHandlerFailingWhilePrintingFromThePreviewIsShownAndNothingIsPrinted)
{
    ui::ScopedRecorder rec;
    Report r("factura");
    r.detail().setHeight(5).label("linea").size(40, 5);
    // Fails on the printer alone, so the preview itself opens and the error appears when the
    // button is pressed. It is a plain std::runtime_error, so the preview has to catch more than
    // the engine's own error type.
    r.detail().onBeforePrint([&] {
        if (r.device() == report::Device::Printer)
            throw std::runtime_error("Error al grabar el estado de la transaccion.");
    });
    report::Preview p(r);
    p.findChild<QToolButton*>("btnImprimir")->click();
    EXPECT_FALSE(p.wasPrinted());
    EXPECT_EQ(rec->last(), "Error al grabar el estado de la transaccion.");
}

// ---- Long reports: pages go to their device as they are laid out, memory stays flat ----

// A listing of small pages, eight rows of 5 mm each: `paginas` pages, with or without the page
// count in the header.
std::unique_ptr<Report> listado(int paginas, bool conTotal)
{
    // The sheet is 60 mm high; margins and header leave 40 mm, which is eight rows of 5 mm. With
    // paginas x 8 rows the last page is full and no extra one follows.
    auto r = std::make_unique<Report>("listado");
    r->page().setSize(100, 60).setMargins(5);
    auto& cab = r->pageHeader().setHeight(10);
    cab.label("LISTADO").size(40, 5);
    cab.system(report::SystemValue::PageOfPages, "lblPagina")
        .setText(conTotal ? "Pag.: %1 de %2" : "Pag.: %1")
        .at(50, 0)
        .size(40, 5);
    r->detail().setHeight(5).field("codigo").size(40, 5);
    Data d({"codigo"});
    for (int i = 0; i < paginas * 8; ++i) d.addRow({QString("C%1").arg(i, 5, 10, QChar('0'))});
    r->setData(d);
    return r;
}

TEST_F(Impresion, LongReportsHoldAFewPagesAtATimeOnEveryDevice)
{
    constexpr int kPaginas = 150;
    const QString pdf = dir.filePath("listado.pdf");
    // salida sends the report to one device and leaves the result in the same PDF file, so the
    // checks after it are common to the four cases.
    struct Caso {
        const char* nombre;
        bool conTotal;
        int copias;
        std::function<void(Report&)> salida;
        int paginasEsperadas;
    };
    const Caso casos[] = {
        {"PDF con el total de páginas", true, 1, [&](Report& r) { r.exportPdf(pdf); }, kPaginas},
        {"PDF sin el total", false, 1, [&](Report& r) { r.exportPdf(pdf); }, kPaginas},
        {"impresora, dos copias", true, 2,
         [&](Report& r) {
             ASSERT_TRUE(r.printToPrinter());
             QFile::remove(pdf);
             ASSERT_TRUE(QFile::rename(ruta, pdf));
         },
         2 * kPaginas},
        {"vista previa", true, 1,
         [&](Report& r) {
             report::Preview p(r);
             p.lastPage();
             EXPECT_EQ(p.findChild<QLabel*>("lblPagina")->text(), "Página 150 de 150");
             ASSERT_TRUE(p.exportPdf(pdf));
         },
         kPaginas},
    };
    // The counters are shared by the whole program, so each case resets the peak and measures from
    // the pages already alive. At most three more may exist at once, whatever the report's length,
    // the device or the number of copies.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto r = listado(kPaginas, c.conTotal);
        r->setCopies(c.copias);
        report::Page::resetPeak();
        const int antes = report::Page::alive();
        c.salida(*r);
        EXPECT_LE(report::Page::peakAlive() - antes, 3);
        const QString info = pdfInfo(pdf);
        if (info.isEmpty()) continue;
        EXPECT_TRUE(
            info.contains(QRegularExpression(QString("Pages:\\s+%1\\b").arg(c.paginasEsperadas))))
            << info.toStdString();
        // Page 150 of the two-copy file has to be the last page of the first copy. If each sheet
        // were repeated before the next, it would be page 75.
        EXPECT_TRUE(pdfText(pdf, kPaginas).contains(c.conTotal ? "Pag.: 150 de 150" : "Pag.: 150"));
    }

    // What the memory counter sees when every page is kept.
    auto r = listado(kPaginas, true);
    report::Page::resetPeak();
    const int antes = report::Page::alive();
    // Keeping the whole Document raises the peak by all 150 pages, which proves that the counter
    // counts; otherwise the limit of three above could pass without measuring anything.
    EXPECT_EQ(r->generate().pageCount(), kPaginas);
    EXPECT_GE(report::Page::peakAlive() - antes, kPaginas);
}

TEST(ReportStreaming, EachPageReachesTheDeviceBeforeTheNextIsLaidOutUnlessItMustWait)
{
    struct Caso {
        const char* nombre;
        bool conTotal;
        bool retener;  // what a printer asks: nothing until the whole report is laid out
        bool escribeMientras;
    };
    // Pages may leave at once only when nothing holds them back: the total is unknown until the
    // end, and a held writer waits for the whole layout.
    const Caso casos[] = {
        {"sin el total", false, false, true},
        {"con el total de páginas", true, false, false},
        {"retenido para la impresora", false, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto r = listado(10, c.conTotal);
        QBuffer salida;
        ASSERT_TRUE(salida.open(QIODevice::WriteOnly));
        QPdfWriter pdf(&salida);
        QList<qint64> escrito;  // bytes of PDF when each row is laid out
        r->detail().onBeforePrint([&] { escrito << salida.size(); });
        report::DeviceWriter writer(pdf, 1, c.retener);
        r->generate(report::Device::Pdf, writer);
        // Ten pages of eight rows, with the size of the output noted before each row.
        ASSERT_EQ(escrito.size(), 80);
        // If pages go out during the layout, the output has grown by the last row; if they wait,
        // it is the same size from first row to last.
        EXPECT_EQ(escrito.last() > escrito.first(), c.escribeMientras);
        // In every case something is still to be written after the last row: at least the last
        // page and the end of the PDF.
        EXPECT_GT(salida.size(), escrito.last());
    }
}

TEST(ReportStreaming, SpooledPagesReadBackAsTheyWereLaidOutAndPicturesAreKeptOnce)
{
    QTemporaryDir dir;
    QImage logo(120, 80, QImage::Format_ARGB32);
    // Neighbouring pixels differ a good deal, which leaves little for compression to gain, and the
    // alpha of 200 checks that transparency survives as well.
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgba((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256, 200));
    const QString archivo = dir.filePath("logo.png");
    ASSERT_TRUE(logo.save(archivo));

    // The layout mixes pictures, page numbers, a filled box, a coloured line, a sub-report, a
    // justified memo and barcodes, so that the comparison at the end covers many kinds of
    // primitive.
    Report r("todo");
    r.page().setSize(100, 80).setMargins(5);
    auto& cab = r.pageHeader().setHeight(24);
    cab.image("imgLogo").setImageFile(archivo).size(30, 20);
    cab.system(report::SystemValue::PageOfPages, "lblPagina").at(40, 0).size(50, 5);
    cab.add(report::ElementKind::Box, "shpMarco").at(40, 6).size(50, 8).setFill(Qt::yellow);
    cab.line(0, 22, 90, 22, "linCorte").setColor(Qt::blue);
    auto& sub = cab.subReport("subNotas").at(40, 15).size(50, 4).subReport();
    sub.detail().setHeight(4).field("nota", "txtNota").size(50, 4).italic();
    sub.setData(Data({"nota"}, {{"uno"}, {"dos"}}));
    auto& det = r.detail().setHeight(12);
    det.memo("concepto", "memConcepto").size(40, 5).setStretch(true).align(Align::Justify);
    det.barcode(report::Symbology::Code128, "bcCodigo").setField("codigo").at(45, 0).size(45, 10);
    Data d({"concepto", "codigo"});
    for (int i = 0; i < 12; ++i)
        d.addRow({QString("LINEA %1 DE UN CONCEPTO LARGO QUE OCUPA MAS DE UNA LINEA").arg(i),
                  QString("ART-%1").arg(i)});
    r.setData(d);

    const Document doc = r.generate();
    const int n = doc.pageCount();
    ASSERT_GT(n, 3);
    report::PageSpool spool;
    // One pass over the document first, because the size check below has to see each page spooled
    // just once.
    for (const report::Page& p : doc.pages) spool.append(p);
    // The logo, on every page, is in the file once: it does not compress below its size.
    EXPECT_LT(spool.bytes(), logo.sizeInBytes() * 2);
    // Enough pages for several compressed chunks in the file and some not written yet.
    constexpr int kVeces = 100;
    for (int k = 1; k < kVeces; ++k)
        for (const report::Page& p : doc.pages) spool.append(p);
    // Copy k of page i sits at k x n + i. The loop below starts with the last copy and walks the
    // pages backwards, so reading cannot rely on the order of writing.
    ASSERT_EQ(spool.size(), kVeces * n);
    // Read back in any order, each page equals the one laid out, pictures included.
    for (const int k : {kVeces - 1, 0, kVeces / 2, 1})
        for (int i = n - 1; i >= 0; --i)
            EXPECT_TRUE(spool.at(k * n + i).items == doc.pages[i].items)
                << "copia " << k << ", página " << i + 1;
    // Valid positions end at kVeces x n - 1; one past the last raises an error instead of giving
    // an empty page.
    EXPECT_THROW(spool.at(kVeces * n), report::Error);
}

TEST_F(Impresion, AFailureHalfWayLeavesNoHalfWrittenFile)
{
    // Without the page total nothing has to wait for the end, and the error comes at record 200 of
    // 240, when many pages have already been laid out.
    auto r = listado(30, false);
    r->setShowPrintDialog(false);
    r->detail().onBeforePrint([&] {
        if (r->recordNumber() == 200) throw report::Error("Falla a mitad del reporte.");
    });
    // An export over an earlier file keeps that file.
    const QString pdf = dir.filePath("anterior.pdf");
    {
        // The inner block closes the file, so its contents are on disk before the export is tried
        // over it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    EXPECT_THROW(r->exportPdf(pdf), report::Error);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "anterior");
    // Printing into a file leaves none behind.
    EXPECT_THROW(r->printToPrinter(), report::Error);
    EXPECT_FALSE(QFile::exists(ruta));
    // The listing also rules out temporary files: the only file left is the one that was there
    // before.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"anterior.pdf"}));
}

}  // namespace
