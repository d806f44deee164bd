#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/error.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

namespace {

// A line grid as the document screens build it: 0 article, 1 description (typing refused),
// 2 unit, 3 quantity, 4 cost (right-aligned), 5 hidden.
class Rejilla : public testing::Test {
  protected:
    void SetUp() override
    {
        auto* l = new QVBoxLayout(&ventana);
        otro = new QLineEdit(&ventana);
        grid = new ui::StringGrid(&ventana);
        grid->setObjectName("sgDetalle");
        grid->setColumnCount(6);
        grid->setRowCount(1);
        grid->setReadOnlyColumn(1);
        grid->setRightAligned(3);
        grid->setRightAligned(4);
        grid->setColWidth(5, -1);
        l->addWidget(otro);
        l->addWidget(grid);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        grid->setFocus();
        grid->setCurrent(0, 0);
        QApplication::processEvents();
    }

    // Types into whatever has the focus, as the user does.
    void teclear(const QString& texto)
    {
        for (const QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }

    ui::ScopedRecorder mensajes;
    QWidget ventana;
    QLineEdit* otro = nullptr;
    ui::StringGrid* grid = nullptr;
};

TEST_F(Rejilla, EnterRecorreLasColumnasQueAceptanTextoYPasaALaFilaSiguiente)
{
    grid->setEntryRow(true);
    ASSERT_EQ(grid->rowCount(), 1);
    QList<int> filasTerminadas;
    grid->onRowDone = [&](int r) {
        filasTerminadas << r;
        return true;
    };

    teclear("A1");
    tecla(Qt::Key_Return);
    EXPECT_EQ(grid->cells(0, 0), "A1");
    // The description refuses typing, so Enter skips it.
    EXPECT_EQ(grid->col(), 2);
    // The first text in the last row brought a new empty entry row.
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_TRUE(grid->isRowEmpty(1));

    tecla(Qt::Key_Return);
    EXPECT_EQ(grid->col(), 3);
    teclear("5");
    tecla(Qt::Key_Return);
    EXPECT_EQ(grid->col(), 4);
    teclear("10");
    tecla(Qt::Key_Return);
    // Past the last visible column (5 is hidden): the row is checked, then the next row.
    EXPECT_EQ(filasTerminadas, QList<int>{0});
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 0);
    EXPECT_EQ(grid->cells(3, 0), "5");
    EXPECT_EQ(grid->cells(4, 0), "10");
    EXPECT_EQ(grid->rowCount(), 2);

    // A refused row keeps the cursor where it is.
    grid->onRowDone = [](int) -> bool { throw db::Error("Debe especificar una cantidad."); };
    teclear("B");
    grid->setEnterColumns({0, 3});
    tecla(Qt::Key_Return);
    EXPECT_EQ(grid->col(), 3);
    tecla(Qt::Key_Return);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 3);
    EXPECT_EQ(mensajes->last(), "Debe especificar una cantidad.");
}

// Qt's warnings while the user tabs through the grid, counted.
QStringList gAvisosQt;
void contarAvisosQt(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (tipo == QtWarningMsg) gAvisosQt << texto;
}

TEST_F(Rejilla, TabulandoPorLasCeldasNoLlenaLaBitacora)
{
    gAvisosQt.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(contarAvisosQt);
    // Typing opens the article's editor; Tab leaves it for the description, which takes none,
    // then on to the unit, whose editor opens.
    teclear("A1");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->cells(0, 0), "A1");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(grid->col(), 2);
    teclear("UND");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(grid->col(), 3);
    EXPECT_EQ(grid->cells(2, 0), "UND");
    // Back with Shift+Tab the same way.
    teclear("5");
    tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->col(), 2);
    EXPECT_EQ(grid->cells(3, 0), "5");
    qInstallMessageHandler(anterior);
    EXPECT_TRUE(gAvisosQt.isEmpty()) << gAvisosQt.join(" | ").toStdString();
}

TEST_F(Rejilla, UnaSalidaDeCeldaRechazadaDejaElCursor)
{
    grid->setRowCount(3);
    int llamadas = 0;
    grid->onCellLeave = [&](int c, int r) {
        ++llamadas;
        if (c == 0 && grid->cells(0, r).isEmpty()) throw db::Error("Debe especificar un producto");
        if (c == 0) grid->setCells(1, r, "Descripción de " + grid->cells(0, r));
        return true;
    };

    tecla(Qt::Key_Return);
    EXPECT_EQ(grid->col(), 0);
    EXPECT_EQ(mensajes->last(), "Debe especificar un producto");
    tecla(Qt::Key_Down);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_FALSE(grid->setCurrent(2, 2));
    EXPECT_EQ(grid->row(), 0);

    teclear("X9");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->cells(1, 0), "Descripción de X9");

    // Filling from code goes through the same hook, as if typed.
    const int antes = llamadas;
    EXPECT_TRUE(grid->enterText(0, 1, "Y7"));
    EXPECT_EQ(llamadas, antes + 1);
    EXPECT_EQ(grid->cells(1, 1), "Descripción de Y7");
    EXPECT_FALSE(grid->enterText(0, 2, ""));
}

TEST_F(Rejilla, TeclearEnUnaColumnaSinEntradaNoCambiaNada)
{
    grid->setCells(1, 0, "fija");
    grid->setCurrent(1, 0);
    teclear("zz");
    EXPECT_EQ(grid->cells(1, 0), "fija");
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_TRUE(grid->isColumnHidden(5));
    grid->setColWidth(5, 40);
    EXPECT_FALSE(grid->isColumnHidden(5));
}

TEST_F(Rejilla, QuitarFilasComoElSistema)
{
    // One fixed row and rows 1 to 3 numbered in column 0.
    grid->setRowCount(4);
    grid->setFixedRows(1);
    const QStringList encabezado{"#", "Art", "", "", "", ""};
    for (int c = 0; c < 6; ++c) grid->setCells(c, 0, encabezado[c]);
    for (int r = 1; r <= 3; ++r) {
        grid->setCells(0, r, QString::number(r));
        grid->setCells(2, r, QString("fila%1").arg(r));
    }
    grid->removeGridRow(1, true);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cells(0, 1), "1");
    EXPECT_EQ(grid->cells(2, 1), "fila2");
    EXPECT_EQ(grid->cells(0, 2), "2");
    EXPECT_EQ(grid->cells(2, 2), "fila3");
    EXPECT_EQ(grid->cells(1, 0), "Art");

    grid->removeGridRow(7, true);  // past the end: nothing
    EXPECT_EQ(grid->rowCount(), 3);

    grid->removeGridRow(1, false);  // without renumbering the item keeps its text
    EXPECT_EQ(grid->cells(0, 1), "2");
    EXPECT_EQ(grid->rowCount(), 2);

    grid->removeGridRow(1, true);  // the single data row is only emptied
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_TRUE(grid->cells(0, 1).isEmpty());
    EXPECT_TRUE(grid->cells(2, 1).isEmpty());
}

TEST_F(Rejilla, ControlSuprimirQuitaLaFilaSalvoQueSeRechace)
{
    grid->setEntryRow(true);
    grid->enterText(0, 0, "A");
    grid->enterText(0, 1, "B");
    grid->enterText(0, 2, "C");
    ASSERT_EQ(grid->rowCount(), 4);
    bool permitir = false;
    grid->onDeleteRow = [&](int) { return permitir; };
    grid->setFocus();
    grid->setCurrent(0, 1);
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->rowCount(), 4);
    permitir = true;
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cells(0, 0), "A");
    EXPECT_EQ(grid->cells(0, 1), "C");
    EXPECT_TRUE(grid->isRowEmpty(2));
    EXPECT_EQ(grid->row(), 1);
}

TEST_F(Rejilla, PublicaElCampoDeConsultaDeLaColumnaActual)
{
    QStringList publicados;
    ui::StringGrid::setLookupPublisher([&](const QString& f) { publicados << f; });
    grid->setLookupField(0, "art_codigo");
    grid->setLookupField(2, "unm_codigo");
    grid->setCurrent(2, 0);
    EXPECT_EQ(grid->lookupField(), "unm_codigo");
    grid->setCurrent(3, 0);
    EXPECT_EQ(grid->lookupField(), "");
    grid->setCurrent(0, 0);
    EXPECT_EQ(publicados.mid(publicados.size() - 3), (QStringList{"unm_codigo", "", "art_codigo"}));

    // The lookup writes its code into the open editor as well.
    teclear("ab");
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    EXPECT_EQ(ui::StringGrid::fromWidget(QApplication::focusWidget()), grid);
    grid->setCurrentCellText("ART-001");
    EXPECT_EQ(grid->cells(0, 0), "ART-001");
    ui::StringGrid::setLookupPublisher({});
}

TEST_F(Rejilla, ReiniciarDejaUnaFilaVaciaYLasColumnasFijas)
{
    grid->setRowCount(3);
    grid->setCells(0, 0, "x");
    grid->setCells(4, 2, "y");
    grid->reset(1);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->fixedCols(), 1);
    EXPECT_TRUE(grid->isRowEmpty(0));
    EXPECT_EQ(grid->columnCount(), 6);
}

}  // namespace
