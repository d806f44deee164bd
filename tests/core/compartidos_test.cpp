/*
 * Checks three helpers that the screens share: the two-step confirmation, the reading of small
 * local text files, and the registries of rules and references for master tables. The first two
 * need only a folder and scripted messages; the last runs on a database because its rules act when
 * a dataset posts or removes a row. Rules and references are registered by table name, and a
 * dataset obeys the rules once AplicarReglasMaestro has been called on it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/context/archivoslocales.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/messages.h"
#include "support/fixture.h"

namespace {

class Compartidos : public prueba::Carpeta {};

TEST_F(Compartidos, TwoStepConfirmationStopsAtTheFirstNo)
{
    // With answers Yes, No there are two questions and a false result whether or not avisar is
    // set; the flag only decides if the cancellation notice follows. A first No ends it after one
    // question.
    struct Caso {
        QList<bool> respuestas;
        bool avisar;
        bool resultado;
        int preguntas;
        bool cancelado;
    };
    for (const Caso& c : {Caso{{true, true}, true, true, 2, false},
                          Caso{{false}, true, false, 1, true},
                          Caso{{true, false}, true, false, 2, true},
                          Caso{{true, false}, false, false, 2, false}}) {
        (*mensajes)->clear();
        for (bool r : c.respuestas) (*mensajes)->answer(r);
        EXPECT_EQ(ui::confirmarDosVeces("¿Desea borrar?", "¿Está seguro(a)?", c.avisar), c.resultado);
        // The log also holds the cancellation notice, so only entries of kind Question are
        // counted.
        int preguntas = 0;
        for (const auto& e : (*mensajes)->log())
            if (e.kind == ui::Messages::Kind::Question) ++preguntas;
        EXPECT_EQ(preguntas, c.preguntas);
        EXPECT_EQ((*mensajes)->contains(ui::kProcesoCancelado), c.cancelado);
    }
    // Unanswered questions take their default, No.
    (*mensajes)->setFallback(false);
    EXPECT_FALSE(ui::confirmarDosVeces("¿Desea?", "¿Está seguro(a)?"));
}

TEST_F(Compartidos, LocalFilesAreReadAsWindows1252FromTheirFolder)
{
    gs_ruta_exe = ruta() + "programa/";
    QDir().mkpath(gs_ruta_exe);
    QFile f(gs_ruta_exe + "default_articulo.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // "art_descripcion=AÑO" and "art_empaque=CAJA" in the workstation's code page, CR LF ends.
    f.write("art_descripcion=A\xD1O\r\nsin igual\r\n=X\r\nart_referencia=  \r\nart_empaque=CAJA\r\n");
    // Closing flushes the text to disk before it is read back.
    f.close();
    // Of the five lines two survive: the one without an equals sign, the one with no key and the
    // one with a blank value are dropped.
    const QList<QPair<QString, QString>> v = LeerDefaultArticulo();
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0].first, "art_descripcion");
    EXPECT_EQ(v[0].second, QString::fromUtf8("AÑO"));
    EXPECT_EQ(v[1].second, "CAJA");

    // Missing file, missing line: the caller's default.
    const ArchivoLocal nada = LeerArchivoLocal(CarpetaArchivo::Base, "puertocb.txt");
    EXPECT_FALSE(nada.existe);
    EXPECT_EQ(nada.linea(0, "LPT1"), "LPT1");
    escribir("puertocb.txt", {"COM2"});
    const ArchivoLocal puerto = LeerArchivoLocal(CarpetaArchivo::Instalacion, "puertocb.txt");
    EXPECT_TRUE(puerto.existe);
    EXPECT_EQ(puerto.linea(0, "LPT1"), "COM2");
    EXPECT_EQ(puerto.linea(1, "0"), "0");
    // The program's folder is not the base folder.
    EXPECT_FALSE(LeerArchivoLocal(CarpetaArchivo::Programa, "puertocb.txt").existe);
}

class ReglasRegistradas : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(ReglasRegistradas);

TEST_P(ReglasRegistradas, HooksChainAndASubsystemRegistersItsReferences)
{
    // Hooks of one kind add up, in order; a refusal stops the later ones.
    db::TableDataset::Hook h;
    QStringList orden;
    db::chain(h, [&](db::TableDataset&) { orden << "uno"; });
    db::chain(h, [&](db::TableDataset&) { orden << "dos"; });
    db::TableDataset t(c(), "paises", {"pai_codigo"});
    h(t);
    EXPECT_EQ(orden, (QStringList{"uno", "dos"}));
    // The refusal sits third, so the second call of h runs uno and dos again and ends before
    // nunca.
    db::chain(h, [](db::TableDataset&) { throw db::Error("no"); });
    db::chain(h, [&](db::TableDataset&) { orden << "nunca"; });
    EXPECT_THROW(h(t), db::Error);
    EXPECT_FALSE(orden.contains("nunca"));

    // Countries are named by the customers of another "subsystem" registered from outside core.
    RegistrarReferencias("paises", {{"clientes", {"pai_codigo"}}});
    RegistrarReferencias("paises", {{"clientes", {"pai_codigo"}}});
    EXPECT_EQ(ReferenciasDe("paises").size(), 1);
    // The registered function receives the dataset and attaches its check; the check itself runs
    // at post.
    RegistrarReglasMaestro("paises", [](db::TableDataset& d) {
        db::chain(d.beforePost, [](db::TableDataset& x) {
            if (x.str("pai_descripcion").trimmed().isEmpty()) throw db::Error("Sin nombre.");
        });
    });
    db::TableDataset paises(c(), "paises", {"pai_codigo"});
    AplicarReglasMaestro(paises);
    paises.open();
    paises.append();
    paises.setValue("pai_codigo", "DO");
    EXPECT_THROW(paises.post(), db::Error);
    paises.setValue("pai_descripcion", "DOMINICANA");
    paises.post();
    // This customer names country DO, and the reference registered above then blocks its removal.
    ejecutar("insert into clientes (cia_codigo, clt_codigo, pai_codigo) values ('01', 'C1', 'DO')");
    EXPECT_THROW(paises.remove(), db::Error);
    RegistrarReglasMaestro("paises", {});
}

}  // namespace
