/*
 * Exercises fixed-width records, Windows-1252 text files, xlsx workbooks, template filling and
 * column names. Tests that touch the disk work in their own temporary folder, so they share no
 * files. The usual path is to write with one half of the code and read back with the other: a
 * Workbook is saved, sometimes passed through fillTemplate, and then checked cell by cell through
 * readFirstSheet. Failures are expected as office::Error, and some checks also look at its text or
 * at whether a file was left behind.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

#include "platform/office/ansi.h"
#include "platform/office/fixedtext.h"
#include "platform/office/xlsx.h"
#include "platform/office/ziparchive.h"
#include "support/archivo.h"

namespace {

using office::CellFormat;
using office::FieldAlign;

TEST(FixedText, FieldsArePaddedCutAndZeroFilled)
{
    struct Caso {
        office::FixedRecord r;
        const char* esperado;
    };
    // An amount drops its decimal point and rounds to cents: 1234.5 becomes 123450 and 0.005
    // becomes 1, then zeros fill the width. With the last argument true the point stays and takes
    // up one of the 10 columns. A minus sign also uses a column, the odd blank of a centred field
    // goes to the right, and a null date still fills its eight columns, so later fields do not
    // shift.
    const Caso casos[] = {
        {office::FixedRecord().text("101234567", 11, FieldAlign::Right), "  101234567"},
        {office::FixedRecord().text("EMPRESA DE PRUEBA S.A.", 10), "EMPRESA DE"},
        {office::FixedRecord().text("AB", 5, FieldAlign::Center), " AB  "},
        {office::FixedRecord().number(42, 6), "000042"},
        {office::FixedRecord().number(-42, 6), "-00042"},
        {office::FixedRecord().amount(1234.5, 13), "0000000123450"},
        {office::FixedRecord().amount(0.005, 5), "00001"},
        {office::FixedRecord().amount(1234567890.12, 15), "000123456789012"},
        {office::FixedRecord().amount(1234.5, 10, 2, true), "0001234.50"},
        {office::FixedRecord().date(QDate(2024, 2, 9)), "20240209"},
        {office::FixedRecord().date(QDate()), "        "},
        {office::FixedRecord().text("H", 1).raw("CTA 01").zeros("3", 2), "HCTA 0103"},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.r.str(), QString(c.esperado));
}

TEST(FixedText, FilesAreWindows1252WithCrLfAndAreReplacedWhole)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("608202401");
    office::TextFileWriter::writeLines(ruta, {"Año ñandú €", "línea 2"});
    // The literal is split after \xf1 because a hex escape takes in every hex digit that follows,
    // and the "a" of "and" would be read as part of it.
    EXPECT_EQ(prueba::leerArchivo(ruta), QByteArray("A\xf1o \xf1"
                                                    "and\xfa \x80\r\nl\xed"
                                                    "nea 2\r\n"));
    // The euro sign exists in Windows-1252 (0x80) and survives the round trip; the snowman does
    // not and comes back as a question mark.
    EXPECT_EQ(office::fromWindows1252(office::toWindows1252("Peña € ☃")), "Peña € ?");

    // A writer dropped before close() leaves the old file as it was.
    {
        office::TextFileWriter w(ruta);
        w.writeLine("a medias");
    }
    EXPECT_EQ(prueba::leerArchivo(ruta), QByteArray("A\xf1o \xf1"
                                                    "and\xfa \x80\r\nl\xed"
                                                    "nea 2\r\n"));
    // The constructor itself throws, before any line is written.
    EXPECT_THROW({ office::TextFileWriter w(dir.filePath("no/existe/archivo.txt")); },
                 office::Error);
}

// A file that cannot be written says why in Spanish; a file-size limit of the process makes the
// write fail instead of ending the program.
TEST(FixedText, AWriteThatFailsSaysWhyInSpanish)
{
    QTemporaryDir dir;
    try {
        office::TextFileWriter w(dir.filePath("no/existe/archivo.txt"));
        // ADD_FAILURE records the failure without leaving the test, so the size-limit half below
        // still runs.
        ADD_FAILURE() << "created in a folder that does not exist";
    } catch (const office::Error& e) {
        EXPECT_TRUE(e.text().startsWith("No se pudo crear el archivo ")) << e.text().toStdString();
        EXPECT_TRUE(e.text().endsWith(": la carpeta no existe.")) << e.text().toStdString();
    }

    // By default SIGXFSZ ends the process. It has to be ignored before the limit is lowered, so
    // that the oversized write returns an error the writer can report.
    const auto anterior = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limite), 0);
    rlimit chico = limite;
    // Only the soft limit is lowered. The hard one stays as it was, which lets the process raise
    // the soft limit again afterwards.
    chico.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &chico), 0);
    QString texto;
    try {
        const QString linea(200, QChar(u'x'));
        office::TextFileWriter w(dir.filePath("grande.txt"));
        // Each line is 200 characters plus CR LF, so 100 lines come to 20200 bytes, well past the
        // 4096 allowed. close() is inside the try as well, since buffered data may only reach the
        // disk there.
        for (int i = 0; i < 100; ++i) w.writeLine(linea);
        w.close();
    } catch (const office::Error& e) {
        texto = e.text();
    }
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the checks. The message was copied to texto for that reason; if nothing was thrown it is
    // empty and the next check fails.
    setrlimit(RLIMIT_FSIZE, &limite);
    std::signal(SIGXFSZ, anterior);
    EXPECT_TRUE(texto.endsWith(": el archivo excede el tamaño permitido.")) << texto.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("grande.txt")));
}

TEST(Xlsx, WrittenWorkbookReadsBackWithTheSameCells)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("libro.xlsx");
    office::Workbook wb;
    auto& s = wb.addSheet("Artículos: lista");
    // The headings take row 0 and the two data rows 1 and 2, so the result 3 is the first row
    // after the table. Only the price column is given a format.
    const int fin =
        s.writeTable(0, 0, {"Código", "Descripción", "Precio", "Fecha", "Pesado"},
                     {{"00123", "AZÚCAR \"CREMA\" <1 lb>", 45.5, QDate(2024, 1, 31), true},
                      {"A-2", "ARROZ & HABICHUELAS", 1234567.891, QDate(1900, 3, 1), false}},
                     {{}, {}, CellFormat::number("#,##0.00"), {}, {}});
    EXPECT_EQ(fin, 3);
    // Text that looks like a number must stay text: it is read back as "12.50", not as 12.5.
    s.writeText(4, 0, "12.50");
    s.writeNumber(4, 1, -0.25);
    s.write(5, 2, QDateTime(QDate(2024, 5, 6), QTime(13, 30)));
    s.setColumnWidth(1, 40);
    wb.addSheet("Otra").writeText(0, 0, "segunda hoja");
    wb.save(ruta);
    wb.save(ruta);  // replaces the file

    const office::SheetData h = office::readFirstSheet(ruta);
    // Excel does not allow a colon in a sheet name, so it is saved as an underscore.
    EXPECT_EQ(h.name, "Artículos_ lista");
    // Rows count up to the last one used, the date and time in row 5, including the empty row 3.
    EXPECT_EQ(h.rowCount(), 6);
    EXPECT_EQ(h.cell(0, 1), QVariant("Descripción"));
    EXPECT_EQ(h.cell(1, 0), QVariant("00123"));
    EXPECT_EQ(h.cell(1, 1), QVariant("AZÚCAR \"CREMA\" <1 lb>"));
    EXPECT_EQ(h.cell(1, 2).toDouble(), 45.5);
    EXPECT_EQ(h.cell(1, 3), QVariant(QDate(2024, 1, 31)));
    EXPECT_EQ(h.cell(1, 4), QVariant(true));
    EXPECT_DOUBLE_EQ(h.cell(2, 2).toDouble(), 1234567.891);
    // Excel's 1900 date system counts a 29 February 1900 that never existed. 1 March is the first
    // day after it, where a conversion that is off by one would show.
    EXPECT_EQ(h.cell(2, 3), QVariant(QDate(1900, 3, 1)));
    EXPECT_EQ(h.cell(4, 0), QVariant("12.50"));
    EXPECT_EQ(h.cell(4, 1).toDouble(), -0.25);
    EXPECT_EQ(h.cell(5, 2), QVariant(QDateTime(QDate(2024, 5, 6), QTime(13, 30))));
    EXPECT_FALSE(h.cell(3, 0).isValid());
    EXPECT_EQ(h.text(2, 3), "01/03/1900");

    EXPECT_THROW(office::readFirstSheet(dir.filePath("no.xlsx")), office::Error);
    QFile basura(dir.filePath("basura.xlsx"));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write("no es un zip");
    // Closed first so that the bytes are on disk when the reader opens the file.
    basura.close();
    EXPECT_THROW(office::readFirstSheet(basura.fileName()), office::Error);
}

TEST(Xlsx, TemplateFillsNamedCellsAndRepeatsTheRowsOfTheData)
{
    QTemporaryDir dir;
    const QString plantilla = dir.filePath("t_bascula.xlsx");
    {
        // Template layout: single values in rows 0 and 1, headings in row 2, the row to repeat in
        // row 3 with its qryreporte fields, and a total in row 5 that has to move with the data.
        office::Workbook wb;
        auto& s = wb.addSheet("Bascula");
        s.writeText(0, 0, "<#cia_descripcion>");
        s.writeText(1, 0, "Fecha: <#fecha>");
        s.writeHeading(2, 0, "Código");
        s.writeHeading(2, 1, "Artículo");
        s.writeText(3, 0, "<#qryreporte.codigo_bascula>");
        s.writeText(3, 1, "<#qryreporte.art_descripcion> (<#qryreporte.otro>)");
        s.writeText(3, 2, "<#qryreporte.art_precio>", CellFormat::number("#,##0.00"));
        s.writeText(5, 0, "Total:");
        s.writeText(5, 2, "<#total>");
        wb.save(plantilla);
    }
    office::TemplateRows filas;
    filas.columns = {"codigo_bascula", "art_descripcion", "art_precio", "otro"};
    filas.rows = {{"0000123", "QUESO & JAMON", 250.0, 99},
                  {"0000124", "SALAMI", 180.5, 99},
                  {"0000125", "MORTADELA", QVariant(), 99}};
    const QString salida = dir.filePath("articulo para la bascula.xlsx");
    // The key CIA_DESCRIPCION fills <#cia_descripcion>, so names match without regard to case. A
    // date placed inside other text is written as day/month/year.
    office::fillTemplate(plantilla, salida,
                         {{"CIA_DESCRIPCION", "SUPERMERCADO <EL AHORRO>"},
                          {"fecha", QDate(2024, 4, 1)},
                          {"total", 430.5}},
                         filas);
    const office::SheetData h = office::readFirstSheet(salida);
    EXPECT_EQ(h.cell(0, 0), QVariant("SUPERMERCADO <EL AHORRO>"));
    EXPECT_EQ(h.cell(1, 0), QVariant("Fecha: 01/04/2024"));
    EXPECT_EQ(h.cell(2, 1), QVariant("Artículo"));
    EXPECT_EQ(h.cell(3, 0), QVariant("0000123"));
    EXPECT_EQ(h.cell(3, 1), QVariant("QUESO & JAMON (99)"));
    // A cell holding just one field takes the value with its type, so the price is a number; a
    // cell that mixes fields and text, like the one above, becomes text.
    EXPECT_EQ(h.cell(3, 2), QVariant(250.0));
    EXPECT_EQ(h.cell(4, 2), QVariant(180.5));
    EXPECT_EQ(h.cell(5, 1), QVariant("MORTADELA (99)"));
    // The third data row lands in row 3 + 2 = 5, and its null price leaves the cell empty.
    EXPECT_FALSE(h.cell(5, 2).isValid());
    // The rows under the repeated one moved down by the two extra rows.
    EXPECT_EQ(h.cell(7, 0), QVariant("Total:"));
    EXPECT_EQ(h.cell(7, 2), QVariant(430.5));
    EXPECT_EQ(h.rowCount(), 8);

    // No rows: the repeated row goes and the rest moves up.
    office::fillTemplate(plantilla, salida,
                         {{"cia_descripcion", "X"}, {"fecha", "hoy"}, {"total", 0}},
                         office::TemplateRows{filas.columns, {}});
    // With the repeated row gone, the total moves from row 5 to row 4.
    const office::SheetData vacia = office::readFirstSheet(salida);
    EXPECT_EQ(vacia.cell(4, 0), QVariant("Total:"));

    // A field the values do not name stops the fill and writes nothing.
    const QString otra = dir.filePath("otra.xlsx");
    try {
        office::fillTemplate(plantilla, otra, {{"fecha", 1}, {"total", 0}}, filas);
        FAIL() << "sin error";
    } catch (const office::Error& e) {
        // The message names the missing field as it is written in the template.
        EXPECT_TRUE(e.text().contains("<#cia_descripcion>")) << e.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(otra));
    EXPECT_THROW(office::fillTemplate(dir.filePath("no.xlsx"), salida, {}), office::Error);
}

TEST(Xlsx, ColumnNamesAndZipEntries)
{
    EXPECT_EQ(office::columnName(0), "A");
    EXPECT_EQ(office::columnName(25), "Z");
    EXPECT_EQ(office::columnName(26), "AA");
    // Columns count from zero and the letters have no zero digit: two letters end at 26 + 26 * 26
    // - 1 = 701, so AAA is 702.
    EXPECT_EQ(office::columnName(701), "ZZ");
    EXPECT_EQ(office::columnIndex("AAA"), 702);
    QTemporaryDir dir;
    office::Workbook wb;
    wb.addSheet().writeText(0, 0, "x");
    wb.save(dir.filePath("a.xlsx"));
    office::ZipArchive z(dir.filePath("a.xlsx"), office::ZipArchive::Mode::Read);
    EXPECT_TRUE(z.has("xl/workbook.xml"));
    EXPECT_THROW(z.read("xl/nada.xml"), office::Error);
}

}  // namespace
