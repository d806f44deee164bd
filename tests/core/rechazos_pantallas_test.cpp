// What the master screens say where the database or the layer below would otherwise decide in
// silence or in English: letters typed into numeric fields and cells, codes typed twice, control
// characters pasted into codes. Driven headless through the shared navigator and the recorder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/screens/udefcompanias.h"
#include "core/screens/udefformaspago.h"
#include "core/screens/udefmonedas.h"
#include "core/screens/udefpaises.h"
#include "core/screens/udeftiposdocumentos.h"
#include "core/screens/udefvendedores.h"
#include "platform/db/query.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/navegador.h"
#include "platform/ui/numeros.h"
#include "support/fixture.h"

namespace {

using ui::Navegador;

class RechazosPantallas : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        nav = std::make_unique<Navegador>();
        Navegador::setPrincipal(nav.get());
    }
    void TearDown() override
    {
        if (ventana) {
            // A refused value left in a control would keep the screen open.
            for (db::TableDataset* t : ventana->datasets()) t->cancel();
            ventana->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Navegador::setPrincipal(nullptr);
        nav.reset();
        prueba::BaseDatos::TearDown();
    }

    // The screen as the opener shows it.
    ui::MasterWindow* abrir(ui::MasterWindow* w)
    {
        ventana = w;
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return w;
    }
    // Brings the tab holding the control to the front.
    static void mostrar(QWidget* control)
    {
        for (QWidget* w = control; w; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->widget(i)->isAncestorOf(control)) tabs->setCurrentIndex(i);
        QApplication::processEvents();
    }
    // Types into the grid's cell of the field on the current row, as the user does, and
    // presses Enter; pasted text goes in whole, control characters and all.
    static void enCelda(ui::DataGrid* g, const QString& campo, const QString& texto)
    {
        mostrar(g);
        int columna = -1;
        for (int i = 0; i < g->model()->columnCount(); ++i)
            if (g->model()->headerData(i, Qt::Horizontal, Qt::UserRole).toString() == campo)
                columna = i;
        ASSERT_GE(columna, 0) << campo.toStdString();
        const int fila = qMax(0, g->dataset()->position());
        g->setCurrentIndex(g->model()->index(fila, columna));
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        e->setText(texto);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Types into the edit and leaves it with Enter.
    static void enCampo(QLineEdit* e, const QString& texto)
    {
        mostrar(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    double numero(const QString& sql)
    {
        db::Query q(c(), sql);
        q.open();
        return q.isEmpty() ? -1 : q.dbl(q.columnNames().first());
    }

    std::unique_ptr<Navegador> nav;
    QPointer<ui::MasterWindow> ventana;
};
QUIMBO_EN_MOTORES(RechazosPantallas);

// "abc" in a rate, "diez" in a commission, "abc" in ITBIS: refused with a message, the text
// stays where the user typed it, and the post that follows writes nothing.
TEST_P(RechazosPantallas, LetrasEnCamposYCeldasNumericasNoSeGrabanComoCero)
{
    ejecutar("update formas_pago set fpa_porciento_itbis = 16 where fpa_codigo = 'EF'");
    ejecutar(
        "insert into vendedores (cia_codigo, ven_codigo, ven_nombre, ven_comision, ven_estado) "
        "values ('01', 'V1', 'ANA', 5, 'A')");
    ejecutar(
        "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa) "
        "values ('RD$', 'US$', :f, 58.5)",
        {{"f", QDate(2024, 1, 5)}});

    struct Caso {
        const char* nombre;
        std::function<ui::MasterWindow*()> crear;
        QString control;  // an edit, or a grid with the field of its column
        QString campo;
        QString texto;
        QString guardado;  // select of the stored value
        double valor;
    };
    const QList<Caso> casos = {
        {"ITBIS de la compañía",
         [] { return new TFDefCompanias; },
         "editcia_itbis",
         {},
         "abc",
         "select cia_itbis from companias where cia_codigo = '01'",
         18},
        {"ITBIS de la forma de pago",
         [] { return new TFdefFormasPago; },
         "editFPA_PORCIENTO_ITBIS",
         {},
         "abc",
         "select fpa_porciento_itbis from formas_pago where fpa_codigo = 'EF'",
         16},
        {"comisión del vendedor", [] { return new TFdefVendedores; }, "DBGrid1", "ven_comision",
         "diez", "select ven_comision from vendedores where ven_codigo = 'V1'", 5},
        {"tasa de la moneda", [] { return new TFDefMonedas; }, "DBGrid2", "mon_tasa", "abc",
         "select mon_tasa from monedas_conversion where mon_codigo = 'RD$'", 58.5},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        (*mensajes)->clear();
        ui::MasterWindow* w = abrir(caso.crear());
        QWidget* control = w->findChild<QWidget*>(caso.control);
        ASSERT_NE(control, nullptr);
        QLineEdit* donde = nullptr;
        if (auto* g = qobject_cast<ui::DataGrid*>(control)) {
            enCelda(g, caso.campo, caso.texto);
            donde = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        } else {
            donde = qobject_cast<QLineEdit*>(control);
            enCampo(donde, caso.texto);
        }
        const QString rechazo = num::textoNoNumerico(caso.texto);
        EXPECT_EQ((*mensajes)->texts(), QStringList({rechazo}));
        // The user is still in the control, with the text typed.
        ASSERT_NE(donde, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), donde);
        EXPECT_EQ(donde->text(), caso.texto);

        nav->pulsar(Navegador::Grabar);
        EXPECT_EQ((*mensajes)->last(), rechazo);
        EXPECT_DOUBLE_EQ(numero(caso.guardado), caso.valor);

        for (db::TableDataset* t : w->datasets()) t->cancel();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A code the table has already: the screen's own message (the document types' words, the
// masters' "STOP!!!" otherwise), never the engine's; nothing written, the row kept to mend.
TEST_P(RechazosPantallas, UnCodigoRepetidoDiceElMensajeDeLaPantalla)
{
    ejecutar(
        "insert into paises (pai_codigo, pai_descripcion, mon_codigo) "
        "values ('DO', 'REPUBLICA DOMINICANA', 'RD$')");
    // Countries check nothing themselves: the key refuses the row.
    auto* paises = static_cast<TFDefPaises*>(abrir(new TFDefPaises));
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    enCelda(paises->DBGrid1, "pai_codigo", "DO");
    enCelda(paises->DBGrid1, "pai_descripcion", "OTRA");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->texts(), QStringList({"STOP!!! Este código ya existe."}));
    EXPECT_TRUE(paises->qryPaises->isEditing());
    EXPECT_EQ(contar("paises"), 1);
    EXPECT_EQ(contar("paises", "pai_descripcion = 'OTRA'"), 0);
    ASSERT_TRUE(nav->pulsar(Navegador::Cancelar));
    paises->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The general document-type screen checks nothing either; its refusal is the types' own.
    (*mensajes)->clear();
    auto* tipos = static_cast<TFDefTiposDocumentos*>(abrir(new TFDefTiposDocumentos));
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    tipos->edittdo_codigo->setText("FC");
    tipos->edittdo_descripcion->setText("OTRA FACTURA");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->texts(), QStringList({"Este codigo ya existe en el sistema."}));
    EXPECT_TRUE(tipos->tbl_tipos_documentos->isEditing());
    EXPECT_EQ(contar("tipos_documentos", "tdo_codigo = 'FC'"), 1);
    EXPECT_EQ(contar("tipos_documentos", "tdo_descripcion = 'OTRA FACTURA'"), 0);
    ASSERT_TRUE(nav->pulsar(Navegador::Cancelar));
}

// A code pasted with a NUL: SQLite stored it cut short, PostgreSQL answered with its statement
// text. Refused with a message; nothing written.
TEST_P(RechazosPantallas, UnCodigoConCaracteresDeControlNoSeGraba)
{
    auto* paises = static_cast<TFDefPaises*>(abrir(new TFDefPaises));
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    enCelda(paises->DBGrid1, "pai_codigo", QString("H") + QChar(0) + "T");
    enCelda(paises->DBGrid1, "pai_descripcion", "HAITI");
    nav->pulsar(Navegador::Grabar);
    EXPECT_EQ((*mensajes)->texts(), QStringList({db::controlCharacterText()}));
    EXPECT_TRUE(paises->qryPaises->isEditing());
    EXPECT_EQ(contar("paises"), 0);

    // Mended, it goes in.
    enCelda(paises->DBGrid1, "pai_codigo", "HT");
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(contar("paises", "pai_codigo = 'HT' and pai_descripcion = 'HAITI'"), 1);
}

// Closing a master screen whose record in hand has changes asks: "Grabar" posts it (a refusal
// keeps the window open with the record to mend), "Descartar" drops it, "Cancelar" stays with
// the record as typed. A new row nobody filled closes without a question.
TEST_P(RechazosPantallas, CerrarConCambiosPreguntaSiGrabarlosDescartarlosOQuedarse)
{
    ejecutar(
        "insert into paises (pai_codigo, pai_descripcion, mon_codigo) "
        "values ('DO', 'REPUBLICA DOMINICANA', 'RD$')");
    using R = ui::Messages::Choice;
    struct Caso {
        const char* nombre;
        QString codigo;  // of a new row; empty: the description of DO is changed
        R respuesta;
        bool cierra;
        QStringList mensajes;  // after the question
        QString fila;          // condition on paises
        int filas;
    };
    const QString repetido = "STOP!!! Este código ya existe.";
    const QList<Caso> casos = {
        {"nuevo, grabar", "HT", R::Yes, true, {}, "pai_codigo = 'HT' and pai_descripcion = 'X'", 1},
        {"nuevo, descartar", "HT", R::No, true, {}, "pai_codigo = 'HT'", 0},
        {"nuevo, cancelar", "HT", R::Cancel, false, {}, "pai_codigo = 'HT'", 0},
        {"nuevo repetido, grabar", "DO", R::Yes, false, {repetido}, "pai_descripcion = 'X'", 0},
        {"cambio, grabar", "", R::Yes, true, {}, "pai_descripcion = 'X'", 1},
        {"cambio, descartar", "", R::No, true, {}, "pai_descripcion = 'REPUBLICA DOMINICANA'", 1},
        {"cambio, cancelar", "", R::Cancel, false, {}, "pai_descripcion = 'X'", 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from paises where pai_codigo <> 'DO'");
        ejecutar("update paises set pai_descripcion = 'REPUBLICA DOMINICANA'");
        auto* paises = static_cast<TFDefPaises*>(abrir(new TFDefPaises));
        if (!k.codigo.isEmpty()) {
            ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
            enCelda(paises->DBGrid1, "pai_codigo", k.codigo);
        }
        enCelda(paises->DBGrid1, "pai_descripcion", "X");
        ASSERT_TRUE(paises->qryPaises->isEditing());
        (*mensajes)->clear();
        (*mensajes)->answerChoice(k.respuesta);
        EXPECT_EQ(paises->close(), k.cierra);
        EXPECT_EQ((*mensajes)->texts(), QStringList{ui::kCambiosSinGrabar} + k.mensajes);
        EXPECT_EQ(contar("paises", k.fila), k.filas);
        if (!k.cierra) {
            // Still there as typed.
            EXPECT_TRUE(paises->qryPaises->isEditing());
            EXPECT_EQ(paises->qryPaises->str("pai_descripcion"), "X");
            paises->qryPaises->cancel();
            EXPECT_TRUE(paises->close());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    auto* paises = static_cast<TFDefPaises*>(abrir(new TFDefPaises));
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    (*mensajes)->clear();
    EXPECT_TRUE(paises->close());
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
    EXPECT_EQ(contar("paises"), 1);
}

}  // namespace
