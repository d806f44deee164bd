/*
 * Checks the path between table rows and the widgets bound to them, in both directions. Each
 * fixture inserts its rows, binds widgets to a TableDataset, opens it and attaches a navigator.
 * Typing puts the dataset in edit state, a post writes the row, and a separate query then reads
 * the stored value, so a pending edit is not mistaken for a saved one. Refusals are followed
 * through the messages collected in mensajes and through what stays in the control.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/navegador.h"
#include "platform/ui/numeros.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using db::FieldKind;
using ui::Navegador;

// Single controls and a pick-list column bound to one table, driven through the navigator.
class Enlaces : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base goes first: the insert and c() below depend on its set-up.
        prueba::BaseDatos::SetUp();
        ejecutar(
            "insert into grupo_vendedor (cia_codigo, gve_codigo, gve_descripcion, "
            "gve_estado) values ('01', 'G1', 'MOSTRADOR', 'A')");
        // The window owns the dataset, the binder and the controls, so the raw pointers below are
        // never deleted by hand.
        t = new db::TableDataset(c(), "grupo_vendedor", {"cia_codigo", "gve_codigo"}, &ventana);
        // The tests never type cia_codigo, although it is part of the key; this filter is the only
        // place in the fixture that gives its value for the dataset.
        t->setFilter("cia_codigo", "01");
        t->setDefault("gve_estado", "A");
        // The length becomes the edit's maxLength once bound, and asUpper is why a typed g2 is
        // later found as G2.
        t->field("gve_codigo", FieldKind::Text, 4).asUpper();
        codigo = new QLineEdit(&ventana);
        descripcion = new QLineEdit(&ventana);
        estado = new ui::CodeCombo(&ventana);
        // One character of the chosen entry is the code, so "I- Inactivo" is stored as I.
        estado->setCodeLength(1);
        estado->addItems({"A- Activo", "I- Inactivo"});
        binder = new ui::FieldBinder(t, &ventana);
        binder->edit(codigo, "gve_codigo");
        binder->edit(descripcion, "gve_descripcion");
        binder->combo(estado, "gve_estado");
        // This edit has no column behind it: its text is worked out from the row, and follows when
        // the description changes.
        binder->computed(nombre = new QLineEdit(&ventana), [](db::TableDataset& d) -> QString {
            return "[" + d.str("gve_descripcion") + "]";
        });
        // Opened after the controls are bound; the tests then expect them to show the first row
        // without further calls.
        t->open();
        nav.attach(t);
    }
    // Reads from the database, not from the dataset. A missing row gives <ninguno>, which cannot
    // be confused with an empty column.
    QString columna(const QString& col, const QString& codigo_)
    {
        db::Query q(c());
        q.sql("select " + col + " from grupo_vendedor where gve_codigo = :g").bind("g", codigo_);
        q.open();
        return q.isEmpty() ? QString("<ninguno>") : q.str(col);
    }

    // Members are destroyed in reverse order, so nav goes before the window and the dataset it is
    // attached to.
    QWidget ventana;
    Navegador nav;
    db::TableDataset* t = nullptr;
    ui::FieldBinder* binder = nullptr;
    QLineEdit* codigo = nullptr;
    QLineEdit* descripcion = nullptr;
    QLineEdit* nombre = nullptr;
    ui::CodeCombo* estado = nullptr;
};
QUIMBO_EN_MOTORES(Enlaces);

TEST_P(Enlaces, LosControlesMuestranYGuardanLaFila)
{
    EXPECT_EQ(codigo->text(), "G1");
    EXPECT_EQ(estado->currentText(), "A- Activo");
    EXPECT_EQ(nombre->text(), "[MOSTRADOR]");
    EXPECT_EQ(codigo->maxLength(), 4);
    EXPECT_EQ(codigo->property("DataField").toString(), "gve_codigo");

    // Typing starts the edit; the text goes in when the navigator posts.
    descripcion->setText("CALLE");
    EXPECT_TRUE(t->isEditing());
    estado->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, and setCurrentIndex is not one, so
    // the signal is sent by hand.
    Q_EMIT estado->activated(1);
    ASSERT_TRUE(nav.pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("gve_descripcion", "G1"), "CALLE");
    EXPECT_EQ(columna("gve_estado", "G1"), "I");  // only the leading character
    EXPECT_EQ(nombre->text(), "[CALLE]");

    // A new row through the navigator: the controls empty, then the defaults.
    ASSERT_TRUE(nav.pulsar(Navegador::Insertar));
    EXPECT_TRUE(codigo->text().isEmpty());
    EXPECT_EQ(estado->code(), "A");
    codigo->setText("g2");
    descripcion->setText("RUTA");
    ASSERT_TRUE(nav.pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("gve_descripcion", "G2"), "RUTA");
    EXPECT_EQ(columna("gve_estado", "G2"), "A");

    // Cancel puts the record's values back in the controls.
    descripcion->setText("OTRA");
    ASSERT_TRUE(nav.pulsar(Navegador::Cancelar));
    EXPECT_EQ(descripcion->text(), "RUTA");
}

TEST_P(Enlaces, UnaEdicionRechazadaDevuelveElValor)
{
    // The exception must not escape from setText: the binding turns it into a message, restores
    // the old text and leaves the dataset out of edit state.
    t->beforeEdit = [](db::TableDataset&) {
        throw db::Error("Antes debe continuar, debe guardar los cambios en la linea seleccionada.");
    };
    descripcion->setText("NO");
    EXPECT_FALSE(t->isEditing());
    EXPECT_EQ(descripcion->text(), "MOSTRADOR");
    EXPECT_TRUE((*mensajes)->last().startsWith("Antes debe continuar"));
}

TEST_P(Enlaces, LaListaDeLaRejillaGuardaElCodigoCorto)
{
    ui::DataGrid g(&ventana);
    // The last column carries a pick list and a code length of 1: the cell holds A but shows the
    // whole entry that begins with it.
    g.setDataset(t, {{"gve_codigo", "Código", 60},
                     {"gve_descripcion", "Descripción", 200},
                     {"gve_estado", "Estado", 90, false, {"A- Activo", "I- Inactivo"}, 1}});
    EXPECT_EQ(g.model()->data(g.model()->index(0, 2)).toString(), "A- Activo");
    EXPECT_EQ(g.model()->headerData(2, Qt::Horizontal, Qt::UserRole).toString(), "gve_estado");
    // setCurrentFieldText writes to the current cell, so the cell has to be chosen first.
    g.setCurrentIndex(g.model()->index(0, 2));
    EXPECT_EQ(g.currentField(), "gve_estado");
    // What the lookup and the combo editor write is the short code.
    g.setCurrentFieldText("I");
    ASSERT_TRUE(nav.pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("gve_estado", "G1"), "I");
    EXPECT_EQ(g.model()->data(g.model()->index(0, 2)).toString(), "I- Inactivo");
}

TEST_P(Enlaces, UnCampoVacioSeNombraPorSuRotulo)
{
    // The key's caption comes from the labelled edit bound to it, else from its grid column.
    QWidget otra;
    ui::Fields f(&otra);
    // A second dataset with its own window, so the labelled edits here do not lend their captions
    // to t.
    auto* d = new db::TableDataset(c(), "grupo_vendedor", {"cia_codigo", "gve_codigo"}, &otra);
    d->setFilter("cia_codigo", "01");
    auto* b = new ui::FieldBinder(d, &otra);
    b->edit(f.edit("Grupo", "editgve_codigo"), "gve_codigo");
    b->edit(f.edit("Descripción", "editgve_descripcion"), "gve_descripcion");
    d->open();
    d->append();
    // The key is left empty on purpose; the post must stop at it and name it by its label.
    d->setValue("gve_descripcion", "SIN CODIGO");
    EXPECT_EQ(prueba::rechazo([&] { d->post(); }), "El campo 'Grupo' debe tener un valor.");
    d->cancel();

    // In the fixture the key is bound to a plain QLineEdit without a label, which leaves the
    // grid's heading as the only caption.
    ui::DataGrid g(&ventana);
    g.setDataset(t, {{"gve_codigo", "Código", 60}, {"gve_descripcion", "Descripción", 200}});
    t->append();
    t->setValue("gve_descripcion", "SIN CODIGO");
    EXPECT_EQ(prueba::rechazo([&] { t->post(); }), "El campo 'Código' debe tener un valor.");
    t->cancel();
    // A column no widget names keeps its own name.
    EXPECT_EQ(t->caption("gve_estado"), "gve_estado");
}

// A seller's numeric columns in a grid cell and in an edit, typed into as a user does.
class Numericos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // Two rows, so that leaving the first has somewhere to go.
        for (const char* fila : {"('01', 'V1', 'ANA', 5, 100)", "('01', 'V2', 'LUIS', 3, 50)"})
            ejecutar(QString("insert into vendedores (cia_codigo, ven_codigo, ven_nombre, "
                             "ven_comision, ven_minimo_venta) values ") +
                     fila);
        t = new db::TableDataset(c(), "vendedores", {"cia_codigo", "ven_codigo"}, &ventana);
        t->setFilter("cia_codigo", "01");
        // Only the commission is declared a number here; the edit on ven_minimo_venta must refuse
        // letters all the same.
        t->field("ven_comision", FieldKind::Number);
        grid = new ui::DataGrid(&ventana);
        grid->setDataset(t, {{"ven_codigo", "Código", 60},
                             {"ven_nombre", "Nombre", 120},
                             {"ven_comision", "Comisión", 80}});
        minimo = new QLineEdit(&ventana);
        (new ui::FieldBinder(t, &ventana))->edit(minimo, "ven_minimo_venta");
        auto* l = new QVBoxLayout(&ventana);
        l->addWidget(grid);
        l->addWidget(minimo);
        t->open();
        nav.attach(t);
        // Keyboard focus needs a visible, active window, and the tests look for the cell editor
        // through the focus.
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        QApplication::processEvents();
    }
    // Opens the cell's editor, types and presses Enter; the editor it typed into.
    QLineEdit* teclear(int fila, int columna, const QString& texto)
    {
        grid->setCurrentIndex(grid->model()->index(fila, columna));
        grid->setFocus();
        // F2 opens the editor, which takes the focus and is found that way; the result is null
        // when no line edit has it. Selecting everything first makes the typed text replace the
        // old value.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!e) return nullptr;
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
        return e;
    }
    // Reads the stored number, so an edit still pending in the dataset does not show.
    double guardado(const QString& col, const QString& ven)
    {
        db::Query q(c());
        q.sql("select " + col + " from vendedores where ven_codigo = :v").bind("v", ven).open();
        return q.dbl(col);
    }
    // Counts exact matches since the start of the test, so the expected figure grows from 1 to 2
    // instead of starting over.
    int veces(const QString& texto) const { return (*mensajes)->texts().count(texto); }

    QWidget ventana;
    Navegador nav;
    db::TableDataset* t = nullptr;
    ui::DataGrid* grid = nullptr;
    QLineEdit* minimo = nullptr;
};
QUIMBO_EN_MOTORES(Numericos);

TEST_P(Numericos, LetrasEnUnaCeldaNumericaSeRechazanYElUsuarioSigueEnLaCelda)
{
    const QString rechazo = num::textoNoNumerico("diez");
    // Held in a QPointer because the editor may be destroyed when it closes; the pointer then
    // turns null and the later checks can still ask.
    QPointer<QLineEdit> e = teclear(0, 2, "diez");
    ASSERT_TRUE(e);
    EXPECT_EQ(veces(rechazo), 1);
    // Enter did not move on: the editor stays, with the text and the focus.
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->text(), "diez");
    EXPECT_EQ(QApplication::focusWidget(), e.data());
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 2));
    EXPECT_DOUBLE_EQ(t->dbl("ven_comision"), 5);

    // Going to another row keeps the user in the cell, without saying it twice.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QApplication::processEvents();
    EXPECT_EQ(t->position(), 0);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 2));
    EXPECT_TRUE(e && e->isVisible());
    EXPECT_EQ(veces(rechazo), 1);

    // The navigator's post is refused and says why; nothing is written.
    nav.pulsar(Navegador::Grabar);
    EXPECT_EQ(veces(rechazo), 2);
    EXPECT_TRUE(t->isEditing());
    EXPECT_DOUBLE_EQ(guardado("ven_comision", "V1"), 5);

    // Mended, it goes in and Enter moves on.
    ASSERT_TRUE(e);
    e->selectAll();
    QTest::keyClicks(e, "10");
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
    // No navigator button is pressed here: Enter takes the grid to the second row, and leaving the
    // first is what stores the 10.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_DOUBLE_EQ(guardado("ven_comision", "V1"), 10);

    // Escape leaves a refused text behind, and the value as it was.
    e = teclear(1, 2, "abc");
    ASSERT_TRUE(e);
    EXPECT_EQ(veces(num::textoNoNumerico("abc")), 1);
    QTest::keyClick(e, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(e && e->isVisible());
    // After Escape no refused text is left to complain about, so the count stays at 1 and the
    // second seller keeps 3.
    nav.pulsar(Navegador::Grabar);
    EXPECT_DOUBLE_EQ(guardado("ven_comision", "V2"), 3);
    EXPECT_EQ(veces(num::textoNoNumerico("abc")), 1);
}

TEST_P(Numericos, LetrasEnUnCampoNumericoSeRechazanYElTextoSeQueda)
{
    minimo->setFocus();
    minimo->selectAll();
    QTest::keyClicks(minimo, "abc");
    // The first key starts the edit; the text is judged only when the user leaves the control or
    // posts.
    EXPECT_TRUE(t->isEditing());
    // The focus is sent to the grid but must come back to the edit, with abc still there to be
    // corrected.
    grid->setFocus();  // leaving the edit
    QApplication::processEvents();
    const QString rechazo = num::textoNoNumerico("abc");
    EXPECT_EQ(veces(rechazo), 1);
    EXPECT_EQ(minimo->text(), "abc");
    EXPECT_EQ(QApplication::focusWidget(), minimo);

    // A post meets the same refusal; nothing is written.
    nav.pulsar(Navegador::Grabar);
    EXPECT_EQ(veces(rechazo), 2);
    EXPECT_EQ(minimo->text(), "abc");
    EXPECT_DOUBLE_EQ(guardado("ven_minimo_venta", "V1"), 100);

    // The comma is a thousands separator, so 1,250.50 is stored as 1250.5. Replacing the text is
    // enough to clear the refusal, and the post goes through.
    minimo->setText("1,250.50");
    ASSERT_TRUE(nav.pulsar(Navegador::Grabar));
    EXPECT_DOUBLE_EQ(guardado("ven_minimo_venta", "V1"), 1250.5);
}

}  // namespace
