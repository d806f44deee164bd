#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/navegador.h"
#include "support/fixture.h"

namespace {

using db::FieldKind;
using ui::Navegador;

// Single controls and a pick-list column bound to one table, driven through the navigator.
class Enlaces : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        ejecutar(
            "insert into grupo_vendedor (cia_codigo, gve_codigo, gve_descripcion, "
            "gve_estado) values ('01', 'G1', 'MOSTRADOR', 'A')");
        t = new db::TableDataset(c(), "grupo_vendedor", {"cia_codigo", "gve_codigo"}, &ventana);
        t->setFilter("cia_codigo", "01");
        t->setDefault("gve_estado", "A");
        t->field("gve_codigo", FieldKind::Text, 4).asUpper();
        codigo = new QLineEdit(&ventana);
        descripcion = new QLineEdit(&ventana);
        estado = new ui::CodeCombo(&ventana);
        estado->setCodeLength(1);
        estado->addItems({"A- Activo", "I- Inactivo"});
        binder = new ui::FieldBinder(t, &ventana);
        binder->edit(codigo, "gve_codigo");
        binder->edit(descripcion, "gve_descripcion");
        binder->combo(estado, "gve_estado");
        binder->computed(nombre = new QLineEdit(&ventana), [](db::TableDataset& d) -> QString {
            return "[" + d.str("gve_descripcion") + "]";
        });
        t->open();
        nav.attach(t);
    }
    QString columna(const QString& col, const QString& codigo_)
    {
        db::Query q(c());
        q.sql("select " + col + " from grupo_vendedor where gve_codigo = :g").bind("g", codigo_);
        q.open();
        return q.isEmpty() ? QString("<ninguno>") : q.str(col);
    }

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
    g.setDataset(t, {{"gve_codigo", "Código", 60},
                     {"gve_descripcion", "Descripción", 200},
                     {"gve_estado", "Estado", 90, false, {"A- Activo", "I- Inactivo"}, 1}});
    EXPECT_EQ(g.model()->data(g.model()->index(0, 2)).toString(), "A- Activo");
    EXPECT_EQ(g.model()->headerData(2, Qt::Horizontal, Qt::UserRole).toString(), "gve_estado");
    g.setCurrentIndex(g.model()->index(0, 2));
    EXPECT_EQ(g.currentField(), "gve_estado");
    // What the lookup and the combo editor write is the short code.
    g.setCurrentFieldText("I");
    ASSERT_TRUE(nav.pulsar(Navegador::Grabar));
    EXPECT_EQ(columna("gve_estado", "G1"), "I");
    EXPECT_EQ(g.model()->data(g.model()->index(0, 2)).toString(), "I- Inactivo");
}

}  // namespace
