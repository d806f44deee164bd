#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/system/inifile.h"
#include "platform/system/system.h"

namespace {

// A hand-edited file: odd letter case, a comment, blank lines, another section after it.
const QStringList kManual{"; escrito a mano",
                          "[verifon]",
                          "Verifon = VX520",
                          "IMPRIMIRTICKET=s",
                          "",
                          "[OTRA]",
                          "terminalid=OTRA",
                          "clave=uno"};

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    QTemporaryDir d;
    const QString ruta = d.filePath("a.ini");
    ASSERT_TRUE(sys::writeLines(ruta, kManual));
    const sys::IniFile ini(ruta);
    struct Caso {
        const char* seccion;
        const char* clave;
        const char* valor;  // nullptr: absent
    };
    const Caso casos[] = {
        {"VERIFON", "verifon", "VX520"},        {"Verifon", "imprimirticket", "s"},
        {"VERIFON", "terminalid", nullptr},     {"otra", "TERMINALID", "OTRA"},
        {"NINGUNA", "verifon", nullptr},        {"VERIFON", "; escrito a mano", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.seccion) + "/" + c.clave);
        EXPECT_EQ(ini.contains(c.seccion, c.clave), c.valor != nullptr);
        EXPECT_EQ(ini.value(c.seccion, c.clave, "-"), c.valor ? c.valor : "-");
    }
    EXPECT_EQ(ini.section("VERIFON"),
              (QHash<QString, QString>{{"verifon", "VX520"}, {"imprimirticket", "s"}}));
    EXPECT_TRUE(sys::IniFile(d.filePath("no-existe.ini")).section("VERIFON").isEmpty());
}

// Existing keys keep their line (and spelling), new ones go after the last key of their
// section in the order written, a new section at the end; removing takes only that key.
TEST(IniFile, WritingKeepsEveryOtherLineInPlace)
{
    QTemporaryDir d;
    const QString ruta = d.filePath("a.ini");
    ASSERT_TRUE(sys::writeLines(ruta, kManual));
    sys::IniFile ini(ruta);
    ini.setValue("VERIFON", "imprimirticket", "S");
    ini.setValue("VERIFON", "ipremota", "10.0.0.2");
    ini.setValue("VERIFON", "puertoremoto", "7060");
    ini.setValue("NUEVA", "a", "1");
    ini.remove("OTRA", "clave");
    ini.remove("VERIFON", "no-existe");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(sys::readLines(ruta),
              (QStringList{"; escrito a mano", "[verifon]", "Verifon = VX520",
                           "IMPRIMIRTICKET=S", "ipremota=10.0.0.2", "puertoremoto=7060", "",
                           "[OTRA]", "terminalid=OTRA", "[NUEVA]", "a=1"}));

    // A file that does not exist yet is made with its folder.
    sys::IniFile nuevo(d.filePath("files/b.ini"));
    nuevo.setValue("VERIFON", "verifon", "VX520");
    ASSERT_TRUE(nuevo.save());
    EXPECT_EQ(sys::readLines(d.filePath("files/b.ini")), (QStringList{"[VERIFON]", "verifon=VX520"}));
}

TEST(IniFile, AFileThatCannotBeWrittenSaysSo)
{
    QTemporaryDir d;
    ASSERT_TRUE(sys::writeLines(d.filePath("archivo"), {"x"}));
    sys::IniFile ini(d.filePath("archivo/debajo.ini"));  // its folder is a file
    ini.setValue("VERIFON", "verifon", "VX520");
    EXPECT_FALSE(ini.save());
    EXPECT_TRUE(ini.errorText().contains("debajo.ini")) << ini.errorText().toStdString();
}

}  // namespace
