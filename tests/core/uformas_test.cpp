/*
 * Tests the helpers that screens share: clearing and locking controls, editing grids, reading
 * typed dates, opening a spreadsheet, showing a message and confirming a transaction. The widget
 * tests build their controls directly, while the Confirmar tests work on the fixture's database
 * connection and count rows to see what was really stored. Some helpers work through process-wide
 * state, such as the file opener, the lookup publisher and gs_mensaje, so a test that replaces a
 * hook puts it back or clears it before ending.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "core/screens/umensage.h"
#include "core/utilidades.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/stringgrid.h"
#include "support/fixture.h"

namespace {

// A form with one of each kind of control, one frame and one data-aware edit.
struct Forma {
    // Parent of the controls created here with new, so Qt frees them with the form and the raw
    // pointers below need no delete.
    QWidget w;
    QLineEdit* edit;
    ui::DateEdit* fecha;
    QPlainTextEdit* memo;
    QCheckBox* check;
    QRadioButton* radio;
    ui::CodeCombo* combo;
    ui::StringGrid* grid;
    QLineEdit* enMarco;
    QLineEdit* deDatos;

    // Gives the controls recognisable contents, so a test can tell a control that was emptied from
    // one that was left alone.
    Forma()
    {
        ui::Fields f(&w);
        edit = f.edit("Código", "editclt_codigo", {.lookup = true, .upper = true});
        fecha = f.date("Fecha", "editfac_fecha");
        memo = f.memo("Comentario", "memo1");
        check = f.check("Crédito", "chkCredito");
        radio = new QRadioButton("Detalle", &w);
        f.add(radio);
        combo = f.combo("Estado", "cbEstado", {"Activa", "Cerrada"}, 1);
        grid = new ui::StringGrid(&w);
        grid->setColumnCount(3);
        grid->setRowCount(2);
        f.wide(grid);
        auto* marco = new QWidget(&w);
        // The mark goes on the container, not on the edit inside it; clearing and locking the form
        // must both pass over enMarco.
        MarcarComoMarco(marco);
        enMarco = new QLineEdit(marco);
        f.wide(marco);
        deDatos = f.edit("Descripción", "editdescripcion");
        // This property is what makes the edit data-aware. Its text belongs to a record, so
        // LimpiarControles has to leave it.
        deDatos->setProperty("DataField", "pai_descripcion");

        edit->setText("c001");
        fecha->setText("01/02/2024");
        memo->setPlainText("nota");
        check->setChecked(true);
        radio->setChecked(true);
        combo->setCode("C");
        grid->setCells(0, 0, "x");
        grid->setCells(2, 1, "y");
        enMarco->setText("marco");
        deDatos->setText("del registro");
    }
};

TEST(Formas, LimpiarControlesVaciaEditsMemosYRejillasNadaMas)
{
    Forma f;
    EXPECT_EQ(f.edit->text(), "C001");  // upper case as typed
    EXPECT_EQ(ui::tag(f.edit), ui::kTagConsulta);
    EXPECT_EQ(ui::tag(f.fecha), ui::kTagFecha);
    LimpiarControles(&f.w);
    EXPECT_TRUE(f.edit->text().isEmpty());
    EXPECT_TRUE(f.fecha->text().isEmpty());
    EXPECT_TRUE(f.memo->toPlainText().isEmpty());
    EXPECT_TRUE(f.grid->cells(0, 0).isEmpty());
    EXPECT_TRUE(f.grid->cells(2, 1).isEmpty());
    // Clearing empties the cells but keeps the grid's shape of 3 columns by 2 rows.
    EXPECT_EQ(f.grid->rowCount(), 2);
    EXPECT_EQ(f.grid->columnCount(), 3);
    EXPECT_TRUE(f.check->isChecked());
    EXPECT_TRUE(f.radio->isChecked());
    EXPECT_EQ(f.combo->code(), "C");
    EXPECT_EQ(f.enMarco->text(), "marco");
    EXPECT_EQ(f.deDatos->text(), "del registro");
}

TEST(Formas, BloquearYDesbloquearControles)
{
    Forma f;
    // Edits and memos become read-only, while the grid is disabled as a whole. The edit inside the
    // marked frame keeps its state.
    BloquearControles(&f.w, true);
    EXPECT_TRUE(f.edit->isReadOnly());
    EXPECT_TRUE(f.memo->isReadOnly());
    EXPECT_FALSE(f.grid->isEnabled());
    EXPECT_FALSE(f.enMarco->isReadOnly());
    BloquearControles(&f.w, false);
    EXPECT_FALSE(f.edit->isReadOnly());
    EXPECT_FALSE(f.fecha->isReadOnly());
    EXPECT_FALSE(f.memo->isReadOnly());
    EXPECT_TRUE(f.grid->isEnabled());
}

TEST(Formas, RejillaInicializadaYValoresRepetidos)
{
    ui::StringGrid g;
    g.setColumnCount(3);
    g.setRowCount(5);
    g.setCells(1, 0, "A");
    g.setCells(1, 1, "B");
    g.setCells(1, 2, "A");
    // Arguments are column, then row. Column 1 reads A, B, A, empty, empty, so row 0 repeats the
    // value of row 2, and row 1 has no match.
    EXPECT_TRUE(ExisteValorRepetidoGrid(&g, 1, 0));
    EXPECT_FALSE(ExisteValorRepetidoGrid(&g, 1, 1));
    EXPECT_TRUE(ExisteValorRepetidoGrid(&g, 1, 3));  // empty, like another empty cell
    g.setCells(1, 3, "a");
    EXPECT_FALSE(ExisteValorRepetidoGrid(&g, 1, 3));  // letter case counts
    g.setCells(1, 3, "A ");
    EXPECT_FALSE(ExisteValorRepetidoGrid(&g, 1, 3));  // and spaces

    EliminarFilaGrid(&g, 0, false);
    // Removing row 0 moves the rest up: five rows become four, and the B of row 1 is now in row 0.
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.cells(1, 0), "B");

    InicializarGrid(&g, 1);
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.fixedCols(), 1);
    EXPECT_TRUE(g.cells(1, 0).isEmpty());
}

TEST(Formas, FechasTecleadas)
{
    struct Caso {
        const char* texto;
        const char* normal;
    };
    // Six or eight digits are read as day, month and year, and a two-digit 24 becomes 2024.
    // 31022024 would be 31 February, so it comes back as typed instead of being moved to another
    // day.
    const Caso casos[] = {{"15012024", "15/01/2024"}, {"150124", "15/01/2024"},
                          {"5/1/2024", "05/01/2024"}, {"05/01/2024", "05/01/2024"},
                          {"31022024", "31022024"},   {"", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(ui::DateEdit::normalize(c.texto), QString(c.normal));
    }
    ui::DateEdit d;
    d.setText("5/1/2024");
    EXPECT_EQ(d.date(), QDate(2024, 1, 5));
    // An impossible date keeps its text: date() is invalid but isBlank() is false, which lets a
    // caller tell a wrong date from a missing one.
    d.setText("99/99/9999");
    EXPECT_FALSE(d.date().isValid());
    EXPECT_FALSE(d.isBlank());
}

TEST(Formas, AbrirArchivoExcelConElProgramaDelEscritorio)
{
    QList<QUrl> abiertos;
    // Stands in for the desktop's program, so nothing is launched. The call returns the opener
    // that was in force, kept here to be restored at the end.
    auto previo = EstablecerAbridorArchivos([&](const QUrl& u) {
        abiertos << u;
        return true;
    });
    QTemporaryDir dir;
    const QString archivo = dir.path() + "/stock.xls";
    EXPECT_THROW(AbrirArchivoExcel(archivo), db::Error);
    // An empty file is enough, since what changes between the two calls is that the path now
    // exists.
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    AbrirArchivoExcel(archivo);
    // One entry, not two: the earlier call on the missing file threw without reaching the opener.
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos[0].toLocalFile(), archivo);
    // An opener that answers false must surface as an error, even though the file exists.
    EstablecerAbridorArchivos([](const QUrl&) { return false; });
    EXPECT_THROW(AbrirArchivoExcel(archivo), db::Error);
    EstablecerAbridorArchivos(previo);
}

TEST(Formas, LaRejillaPublicaSuCampoEnElContexto)
{
    InstalarCampoGrid();
    ui::StringGrid g;
    g.setColumnCount(4);
    g.setLookupField(2, "unm_codigo");
    g.setCurrent(2, 0);
    EXPECT_EQ(gs_campo_grid, "unm_codigo");
    // Column 3 has no lookup field, so moving there must publish an empty name; otherwise the one
    // from column 2 would linger in gs_campo_grid.
    g.setCurrent(3, 0);
    EXPECT_EQ(gs_campo_grid, "");
    // The publisher is static, shared by all grids, and would otherwise stay installed for later
    // tests.
    ui::StringGrid::setLookupPublisher({});
}

TEST(Formas, ElFormularioDeMensajeMuestraYVaciaGsMensaje)
{
    ui::ScopedRecorder rec;
    gs_mensaje = "STOP!!! No se puede borrar ningun registro en esta pantalla.";
    auto* m = new Tfmensage;
    // The form deletes itself after it is accepted, so the test never does; QPointer turns null
    // when that happens.
    QPointer<Tfmensage> vivo = m;
    EXPECT_EQ(m->objectName(), "fmensage");
    EXPECT_EQ(m->windowTitle(), "Mensage del Sistema");
    m->show();
    EXPECT_EQ(m->Memo2->toPlainText(), gs_mensaje);
    EXPECT_FALSE(m->Memo2->isEnabled());
    EXPECT_EQ(fmensage, m);
    gs_mensaje = "otro";
    // Activation reads gs_mensaje again, so a form that is already open picks up a newer text.
    m->FormActivate();
    EXPECT_EQ(m->Memo2->toPlainText(), "otro");
    m->sbAceptar->click();
    // Deferred deletions wait for an event loop, and the test runs none, so they are delivered by
    // hand before vivo is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gs_mensaje.isEmpty());
    EXPECT_TRUE(vivo.isNull());
}

class Confirmar : public prueba::BaseDatos {};
QUIMBO_EN_MOTORES(Confirmar);

TEST_P(Confirmar, ConfirmarCambiosCierraLaTransaccionOLaDeshace)
{
    c().begin();
    ejecutar("insert into paises (pai_codigo, pai_descripcion) values ('DO', 'REPUBLICA')");
    c().begin();  // the second access layer
    // Two levels are open at this point, and confirming has to commit both for the row to be
    // stored.
    EXPECT_TRUE(ConfirmarCambios());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(contar("paises"), 1);

    EXPECT_TRUE(ConfirmarCambios());  // nothing open: an empty unit of work

    c().begin();
    ejecutar("insert into paises (pai_codigo, pai_descripcion) values ('HT', 'HAITI')");
    c().begin();
    c().rollback();  // an inner failure already undid the save
    // The inner rollback leaves one level open but already spoiled. Confirming must report false
    // and close it, so HT is not stored and the count stays at 1.
    EXPECT_FALSE(ConfirmarCambios());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(contar("paises"), 1);
    EXPECT_TRUE(
        (*mensajes)->last().startsWith("Cambios no aplicados debido al siguiente mensaje: "));
}

TEST_P(Confirmar, ConfirmarCambiosDejaElNivelDeUnaUnidadQueLoEnvuelve)
{
    {
        // The screen's level is committed into the enclosing unit; the unit still decides.
        db::Transaction unidad(c());
        ejecutar("insert into paises (pai_codigo, pai_descripcion) values ('DO', 'REPUBLICA')");
        c().begin();
        EXPECT_TRUE(ConfirmarCambios());
        // Depth was 2, the unit's level plus the screen's. Confirming takes off just the screen's,
        // so the rollback below still undoes the insert.
        EXPECT_EQ(c().depth(), 1);
        unidad.rollback();
    }
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(contar("paises"), 0);

    {
        // Nothing of the screen open: the unit's own commit still works afterwards.
        db::Transaction unidad(c());
        ejecutar("insert into paises (pai_codigo, pai_descripcion) values ('DO', 'REPUBLICA')");
        // The one open level belongs to unidad. Confirming must succeed without committing it, or
        // the unit's own commit would have nothing left to close.
        EXPECT_TRUE(ConfirmarCambios());
        EXPECT_TRUE(c().inTransaction());
        EXPECT_NO_THROW(unidad.commit());
    }
    EXPECT_EQ(contar("paises"), 1);

    {
        // A failed confirmation dooms the enclosing unit instead of committing half of it.
        db::Transaction unidad(c());
        ejecutar("insert into paises (pai_codigo, pai_descripcion) values ('HT', 'HAITI')");
        c().begin();
        c().begin();
        // Depth goes from 3 to 2 here, and the refused confirmation brings it to 1, leaving the
        // unit's level for unidad to end.
        c().rollback();
        EXPECT_FALSE(ConfirmarCambios());
        EXPECT_EQ(c().depth(), 1);
        EXPECT_THROW(unidad.commit(), db::Error);
    }
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(contar("paises"), 1);

    // A master posted through a dataset whose after-post step confirms, as screens do.
    auto paises = std::make_unique<db::TableDataset>(c(), "paises", QStringList{"pai_codigo"});
    paises->afterPost = [](db::TableDataset&) { EXPECT_TRUE(ConfirmarCambios()); };
    paises->open();
    paises->append();
    paises->setValue("pai_codigo", "HT");
    paises->setValue("pai_descripcion", "HAITI");
    // The confirmation runs while post() is still in progress, and post() must nevertheless finish
    // normally. HT joins DO, which makes two rows.
    EXPECT_NO_THROW(paises->post());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(contar("paises"), 2);
}

}  // namespace
