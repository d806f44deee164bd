// Every registered screen bounds what can be typed by the schema: an entry bound to a text column,
// or named after one, and the cell editors of the data grids take no more characters than the
// column holds, so a longer code never reaches the database (where SQLite would keep it whole and
// PostgreSQL refuse it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include "core/screens/abrirformulario.h"
#include "core/screens/consultas.h"
#include "core/context/globals.h"
#include "core/screens/umenuprincipal.h"
#include "core/screens/upassword.h"
#include "core/screens/ventanas.h"
#include "pantallas_prueba.h"
#include "platform/db/error.h"
#include "platform/db/limites.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/childwindow.h"
#include "platform/ui/datagrid.h"
#include "support/fixture.h"

namespace {

class VentanaAnchos : public TFMenuPrincipal {
  protected:
    int MostrarDialogo(QDialog&) override { return QDialog::Rejected; }
    void AbrirVentana(const QString&) override {}
    void AbrirVentanaPuntoVenta() override {}
};

using prueba::borrarPendientes;

class AnchosPantallas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        registrarVentanas();
        TFPassWord::setTerminarAplicacion([] {});
        previo = EstablecerEjecutorDialogos([](QDialog&) { return int(QDialog::Rejected); });
        ventana = new VentanaAnchos;
        ASSERT_TRUE(ventana->FormCreate());
        ventana->show();
        QApplication::setActiveWindow(ventana);
        borrarPendientes();
    }
    void TearDown() override
    {
        delete ventana.data();
        borrarPendientes();
        EstablecerAreaMDI(nullptr);
        EstablecerEjecutorDialogos(previo);
        TFPassWord::setTerminarAplicacion({});
        gb_cerrando_aplicacion = false;
        gs_forma_activa.clear();
        prueba::BaseDatos::TearDown();
    }

    QPointer<VentanaAnchos> ventana;
    EjecutorDialogo previo;
};
QUIMBO_EN_MOTORES(AnchosPantallas);
// Every screen is opened: one entry per module.
class AnchosModulo : public AnchosPantallas {};
QUIMBO_POR_MODULO(AnchosModulo);

// The entry refuses what its column cannot hold: a pasted or typed text longer than the column
// is cut to it.
void comprobarEntrada(QLineEdit* e, int ancho, const QString& donde)
{
    SCOPED_TRACE(donde.toStdString());
    EXPECT_LE(e->maxLength(), ancho);
    // Quietly: the text is not meant for the record in hand.
    const QSignalBlocker quieto(e);
    const QString antes = e->text();
    e->setText(QString(ancho + 290, QChar('X')));
    EXPECT_LE(e->text().size(), ancho);
    e->setText(antes);
}

TEST_P(AnchosPantallas, LosLimitesSonLosDeLaColumna)
{
    // The columns the helpers bound by: a text's width, an integer's range.
    EXPECT_EQ(db::columnLimits("facturas", "fac_codigo").width, 0);
    EXPECT_TRUE(db::columnLimits("facturas", "fac_codigo").whole);
    EXPECT_EQ(db::columnLimits("facturas", "fac_codigo").maximum, 2147483647);
    EXPECT_GT(db::columnLimits("", "tdo_codigo").width, 0);
    EXPECT_FALSE(db::wholeNumberForColumn("facturas", "fac_codigo", "12345678901234", nullptr));
    qint64 n = 0;
    EXPECT_TRUE(db::wholeNumberForColumn("facturas", "fac_codigo", "2147483647", &n));
    EXPECT_EQ(n, 2147483647);
}

TEST_P(AnchosModulo, NingunaEntradaPasaElAnchoDeSuColumna)
{
    int entradas = 0;
    int celdas = 0;
    for (const QString& clase : VentanasDelModulo(prueba::moduloDeLaPrueba())) {
        QPointer<ui::ChildWindow> w;
        try {
            w = AbrirFormularioMDI(clase);
        } catch (const db::Error&) {
        }
        borrarPendientes();
        if (!w) continue;
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
            if (e->isReadOnly()) continue;
            const QString campo = e->property("DataField").toString();
            int ancho = 0;
            if (!campo.isEmpty())
                ancho = db::columnLimits(e->property("DataTable").toString(), campo).width;
            else if (e->objectName().startsWith("edit", Qt::CaseInsensitive))
                ancho = db::columnLimits({}, e->objectName().mid(4)).width;
            if (ancho <= 0) continue;
            ++entradas;
            comprobarEntrada(e, ancho, clase + "." + e->objectName());
        }
        for (ui::DataGrid* g : w->findChildren<ui::DataGrid*>()) {
            if (!g->dataset()) continue;
            const QList<ui::GridColumn>& columnas = g->gridColumns();
            QStandardItemModel modelo(1, int(columnas.size()));
            for (int i = 0; i < columnas.size(); ++i) {
                const int ancho = db::columnLimits(g->dataset()->table(), columnas[i].field).width;
                if (ancho <= 0) continue;
                const QModelIndex celda = modelo.index(0, i);
                QWidget* editor = g->itemDelegate()->createEditor(g->viewport(),
                                                                  QStyleOptionViewItem(), celda);
                if (auto* e = qobject_cast<QLineEdit*>(editor)) {
                    ++celdas;
                    comprobarEntrada(e, ancho,
                                     clase + "." + g->objectName() + "." + columnas[i].field);
                }
                if (editor) g->itemDelegate()->destroyEditor(editor, celda);
            }
        }
        if (QMdiSubWindow* sub = SubventanaDe(w)) sub->close();
        borrarPendientes();
    }
    // Every module's screens hold such entries, and the core screens many grid cells: none would
    // mean the test saw none.
    EXPECT_GT(entradas, 0);
    if (prueba::moduloDeLaPrueba() == "core") {
        EXPECT_GT(celdas, 10);
    }
}

}  // namespace
