// The price screens opened from the menu and doing their job through the price rules: offers,
// customer prices and their report, the seller markup change and the multi-company articles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

#include "core/screens/consultas.h"
#include "core/context/globals.h"
#include "core/screens/ufoto.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/precios_reglas.h"
#include "inventory/screens/uarticulosporclientes.h"
#include "inventory/screens/ucambiarmarkupvendedor.h"
#include "inventory/screens/uofertaarticulos.h"
#include "inventory/screens/uopearticulos.h"
#include "inventory/screens/uopearticuloscomun.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codigodescripcion.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/navegador.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

using ui::Navegador;

class PantallasPrecios : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_alm_default = "01";
        gs_usr_codigo.clear();
        nav = std::make_unique<Navegador>();
        Navegador::setPrincipal(nav.get());
        registrarVentanas();
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        Navegador::setPrincipal(nullptr);
        nav.reset();
        prueba::BaseDatos::TearDown();
    }
    // The screen of the class, as the menu opens it.
    template <class T>
    T* abrir(const QString& clase)
    {
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        auto* p = qobject_cast<T*>(w.data());
        if (!p) return nullptr;
        p->show();
        QApplication::setActiveWindow(p);
        QApplication::processEvents();
        return p;
    }
    void cerrar(QWidget* w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString valores(const QString& sql)
    {
        db::Query q(c(), sql);
        q.open();
        QStringList l;
        for (const db::Row& r : q.rows()) {
            QStringList campos;
            for (const QString& col : q.columnNames()) {
                // Numbers the same on both engines, whatever type each gives them.
                static const QRegularExpression numero("precio|porciento|markup|cantidad|ultimo");
                campos << (numero.match(col).hasMatch() ? QString::number(r.dbl(col))
                                                        : r.str(col).trimmed());
            }
            l << campos.join('/');
        }
        return l.join(' ');
    }
    std::unique_ptr<Navegador> nav;
};
QUIMBO_EN_MOTORES(PantallasPrecios);

TEST_P(PantallasPrecios, EachMenuItemOpensItsScreen)
{
    QStringList enMenu;
    for (const menu::Item& i : menu::Items())
        if (i.clase) enMenu << QString::fromLatin1(i.clase);
    for (const QString& clase :
         QStringList{"Tfofertaarticulos", "TFarticulosporclientes", "Tfreportepreciosporclientes",
                     "TFCambiarMarkupVendedor", "TFOpeArticulosComun"}) {
        SCOPED_TRACE(clase.toStdString());
        EXPECT_TRUE(enMenu.contains(clase));
        QPointer<ui::ChildWindow> w = abrir<ui::ChildWindow>(clase);
        ASSERT_TRUE(w);
        if (auto* m = qobject_cast<ui::MasterWindow*>(w.data())) {
            EXPECT_TRUE(m->openDatasets());
        }
        EXPECT_TRUE((*mensajes)->log().empty()) << (*mensajes)->last().toStdString();
        cerrar(w);
        EXPECT_TRUE(w.isNull());
    }
}

// The article's offers in the grid, a generation over a line (again: the same offers updated),
// and the printout of the articles on offer for the dates.
TEST_P(PantallasPrecios, OfertasGeneradasListadasEImpresas)
{
    prueba::insertarFila(c(), "marcas", {{"cia_codigo", "01"}, {"mar_codigo", "M1"},
                                         {"mar_descripcion", "ACME"}, {"mar_estado", "A"}});
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .lin = "FE", .sbl = "CL", .precio = 10});
    prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .lin = "FE", .sbl = "CL", .precio = 20});
    prueba::articulo(c(), {.art = "B1", .descripcion = "TUBO", .lin = "PL", .sbl = "TU", .precio = 30});
    ejecutar("update articulos set mar_codigo = 'M1'");

    auto* p = abrir<Tfofertaarticulos>("Tfofertaarticulos");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->openDatasets());
    EXPECT_TRUE(p->qryOfertas->isEmpty());
    // Without an article there is nothing to add offers to.
    EXPECT_THROW(p->qryOfertas->append(), db::Error);

    // The checks run before the questions.
    p->btnGenerar->click();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una linea o una marca");
    p->editlin_codigo->setText("FE");
    p->btnGenerar->click();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar una Fecha de inicio.");
    p->editfecha_inicio->setText("01/03/2026");
    p->editfecha_fin->setText("31/03/2026");
    p->btnGenerar->click();
    EXPECT_EQ((*mensajes)->last(), "Debe especificar un % de descuento.");
    EXPECT_EQ(contar("oferta_articulo"), 0);
    p->editporciento->setText("10");
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    p->btnGenerar->click();
    EXPECT_EQ(contar("oferta_articulo"), 0);
    for (const char* porciento : {"10", "15"}) {
        p->editporciento->setText(porciento);
        p->btnGenerar->click();
        EXPECT_EQ((*mensajes)->last(), "Porceso terminado satisfactoriamente. Por favor, verique "
                                       "los productos afectados segun el criterio especificado.");
    }
    EXPECT_EQ(valores("select art_codigo, cantidad_vendida, porciento_descuento, precio, estado"
                      " from oferta_articulo order by art_codigo"),
              "A1/1/15/0/A A2/1/15/0/A");

    p->editart_codigo->setText("A1");
    EXPECT_TRUE(ui::guarded([p] { p->editart_codigoExit(); }));
    EXPECT_EQ(p->editart_descripcion->text(), "CLAVO");
    EXPECT_EQ(p->qryOfertas->count(), 1);
    // A row added in the grid: the article in hand, threshold 1, active.
    p->qryOfertas->append();
    p->qryOfertas->setText("fecha_inicio", "01/04/2026");
    p->qryOfertas->setText("fecha_fin", "30/04/2026");
    p->qryOfertas->setValue("precio", 8.0);
    p->qryOfertas->post();
    EXPECT_EQ(valores("select cia_codigo, art_codigo, cantidad_vendida, precio, estado from"
                      " oferta_articulo where fecha_inicio > '2026-03-31'"),
              "01/A1/1/8/A");
    p->editart_codigo->setText("NOEXISTE");
    EXPECT_TRUE(ui::guarded([p] { p->editart_codigoExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Artículo no encontrado.");
    EXPECT_TRUE(p->qryOfertas->isEmpty());

    // The printout: offers of the dates typed, grouped by line and sub-line.
    report::Report* recibido = nullptr;
    p->presentar = [&](report::Report& r) { recibido = &r; };
    p->editlin_codigo->clear();
    p->btnImprimir->click();
    ASSERT_NE(recibido, nullptr);
    ASSERT_EQ(recibido->data().rowCount(), 2);
    const QStringList t = recibido->generate(report::Device::Pdf).texts(0);
    for (const char* s : {"Reporte de Articulos en Oferta", "Linea:", "SubLinea:", "CLAVO",
                          "TORNILLO", "ACME", "15.00", "20.00"})
        EXPECT_TRUE(t.contains(s)) << s;
    EXPECT_FALSE(t.contains("TUBO"));
    recibido = nullptr;
    p->editfecha_inicio->setText("02/03/2026");
    p->btnImprimir->click();
    EXPECT_EQ(recibido, nullptr);
    EXPECT_EQ((*mensajes)->last(), kSinArticulosCriterio);
    cerrar(p);
}

// A customer's prices typed in the grid go to both price columns; the list reaches the other
// customers of the same RNC once, and the report prints it by customer.
TEST_P(PantallasPrecios, PreciosPorClienteCopiaEInforme)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .lin = "FE", .sbl = "CL"});
    prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .lin = "FE", .sbl = "CL"});
    for (const auto& [clt, nombre, estado] :
         QList<std::tuple<QString, QString, QString>>{{"C1", "ANA", "A"}, {"C2", "LUIS", "A"},
                                                       {"C3", "PEDRO", "I"}})
        prueba::insertarFila(c(), "clientes", {{"cia_codigo", "01"}, {"clt_codigo", clt},
                                               {"clt_nombres", nombre}, {"clt_rnc", "101"},
                                               {"clt_estado", estado}});

    auto* p = abrir<TFarticulosporclientes>("TFarticulosporclientes");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->openDatasets());
    EXPECT_THROW(p->qryPrecios->append(), db::Error);
    p->editclt_codigo->setText("C1");
    EXPECT_TRUE(ui::guarded([p] { p->editclt_codigoExit(); }));
    EXPECT_EQ(p->editclt_nombre->text().trimmed(), "ANA");
    // Nothing to copy yet: no question, no message.
    (*mensajes)->clear();
    p->btnCopiar->click();
    EXPECT_TRUE((*mensajes)->log().empty());

    for (const auto& [art, precio] : QList<QPair<QString, double>>{{"a1", 50}, {"A2", 60}}) {
        p->qryPrecios->append();
        p->qryPrecios->setValue("art_codigo", art);
        p->qryPrecios->setValue("unm_codigo", "UND");
        p->qryPrecios->setValue("art_precio_pormayor", precio);
        p->qryPrecios->post();
    }
    // An article that does not exist is refused.
    p->qryPrecios->append();
    p->qryPrecios->setValue("art_codigo", "ZZ");
    EXPECT_FALSE(ui::guarded([p] { p->qryPrecios->post(); }));
    p->qryPrecios->cancel();
    EXPECT_EQ(valores("select clt_codigo, art_codigo, art_precio_pormayor, art_precio_detalle"
                      " from articulo_cliente order by clt_codigo, art_codigo"),
              "C1/A1/50/50 C1/A2/60/60");

    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    p->btnCopiar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso completado satisfactoriamente!!!");
    EXPECT_FALSE(p->btnCopiar->isEnabled());
    EXPECT_EQ(valores("select clt_codigo, art_codigo, art_precio_pormayor, art_precio_detalle"
                      " from articulo_cliente order by clt_codigo, art_codigo"),
              "C1/A1/50/50 C1/A2/60/60 C2/A1/50/50 C2/A2/60/60");
    p->editclt_codigo->clear();
    EXPECT_TRUE(ui::guarded([p] { p->editclt_codigoExit(); }));
    EXPECT_TRUE(p->btnCopiar->isEnabled());
    EXPECT_TRUE(p->qryPrecios->isEmpty());
    cerrar(p);

    auto* r = abrir<Tfreportepreciosporclientes>("Tfreportepreciosporclientes");
    ASSERT_TRUE(r);
    report::Report* recibido = nullptr;
    r->presentar = [&](report::Report& x) { recibido = &x; };
    r->setOpcion("rgOrden", 1);
    r->btnImprimirClick();
    ASSERT_NE(recibido, nullptr);
    const report::Data& d = recibido->data();
    ASSERT_EQ(d.rowCount(), 4);
    EXPECT_EQ(d.value(0, "clt_codigo").toString().trimmed(), "C1");
    EXPECT_EQ(d.value(0, "art_descripcion").toString().trimmed(), "CLAVO");
    EXPECT_EQ(d.value(3, "art_descripcion").toString().trimmed(), "TORNILLO");
    const QStringList t = recibido->generate(report::Device::Pdf).texts(0);
    for (const char* s : {"Lista de Precios por Cliente", "ANA", "LUIS", "Articulo(s):", "Linea:",
                          "50.00", "60.00"})
        EXPECT_TRUE(t.contains(s)) << s;
    r->editart_codigo->setText("A9");
    EXPECT_THROW(r->btnImprimirClick(), db::Error);
    cerrar(r);
}

// The markup reaches the articles the criteria choose and the statement is kept in the audit
// folder; an empty markup changes nothing.
TEST_P(PantallasPrecios, MarkupDeVendedoresDesdeLaPantalla)
{
    prueba::almacen(c(), "02");
    prueba::articulo(c(), {.art = "A1", .lin = "FE", .sbl = "CL", .existencias = {{"02", 0}}});
    prueba::articulo(c(), {.art = "A2", .lin = "FE", .sbl = "CL"});
    prueba::articulo(c(), {.art = "B1", .lin = "PL", .sbl = "TU"});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    auto* p = abrir<TFCambiarMarkupVendedor>("TFCambiarMarkupVendedor");
    ASSERT_TRUE(p);
    p->carpetaAuditoria = dir.filePath("files");
    p->editlin_codigo->setText("FE");
    // Cancel on the second question: nothing.
    (*mensajes)->answer(true);
    (*mensajes)->answer(false);
    p->editmarkup->setText("12");
    p->btnAceptar->click();
    EXPECT_EQ(contar("articulos", "art_markup_vendedor = 12"), 0);
    // An empty markup is refused before anything is written.
    p->editmarkup->clear();
    p->btnAceptar->click();
    EXPECT_TRUE((*mensajes)->last().startsWith("Proceso Cancelado debido al siguiente mensaje: "));
    EXPECT_FALSE(QDir(p->carpetaAuditoria).exists());
    struct Caso {
        QString alm;
        QString esperado;
    } casos[] = {{"", "A1/12 A2/12 B1/0"}, {"02", "A1/12 A2/0 B1/0"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.alm.toStdString());
        ejecutar("update articulos set art_markup_vendedor = 0");
        p->editalm_codigo->setText(k.alm);
        p->editmarkup->setText("12");
        p->btnAceptar->click();
        EXPECT_EQ((*mensajes)->last(), "Proceso Concluido Satisfactoriamente.");
        EXPECT_EQ(valores("select art_codigo, art_markup_vendedor from articulos order by art_codigo"),
                  k.esperado);
    }
    EXPECT_FALSE(QDir(p->carpetaAuditoria).entryList(QDir::Files).isEmpty());
    p->btnLimpiar->click();
    EXPECT_TRUE(p->editlin_codigo->text().isEmpty());
    cerrar(p);
}

class ArticulosComun : public PantallasPrecios {
  protected:
    void SetUp() override
    {
        PantallasPrecios::SetUp();
        prueba::compania(c(), "02");
        prueba::compania(c(), "03");
        prueba::lineaSubLinea(c(), {.lin = "FE", .sbl = "CL"});
        ejecutar("delete from secuencia_multiempresa");
        ejecutar("insert into secuencia_multiempresa (sec_codigo, sec_ultimo) values ('ART', 40)");
    }
    // A new article typed on the screen and saved through the navigator; whether it was saved.
    bool grabarNuevo(TFOpeArticulosComun* p, const QString& descripcion)
    {
        if (!nav->pulsar(Navegador::Insertar) || !p->qryArticulos->isEditing()) return false;
        p->qryArticulos->setValue("art_descripcion", descripcion);
        p->qryArticulos->setValue("lin_codigo", "FE");
        p->qryArticulos->setValue("sbl_codigo", "CL");
        p->qryArticulos->setValue("mar_codigo", "");
        p->qryArticulos->setValue("tip_codigo", "T");
        p->qryArticulos->setValue("art_precio", 25.0);
        return nav->pulsar(Navegador::Grabar) && !p->qryArticulos->isEditing();
    }
    QString copias(const QString& art)
    {
        return valores("select cia_codigo, art_descripcion, art_precio, art_codigo_master from"
                       " articulos where art_codigo = '" + art + "' order by cia_codigo");
    }
};
QUIMBO_EN_MOTORES(ArticulosComun);

// A new article takes the installation-wide counter and reaches every company; a change later
// overwrites the copies.
TEST_P(ArticulosComun, UnArticuloGrabadoLlegaATodasLasEmpresas)
{
    auto* p = abrir<TFOpeArticulosComun>("TFOpeArticulosComun");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->openDatasets());
    EXPECT_EQ(nav->dataset(), p->qryArticulos);
    ASSERT_TRUE(grabarNuevo(p, "CLAVO"));
    EXPECT_EQ(copias("41"), "01/CLAVO/25/FECLT 02/CLAVO/25/FECLT 03/CLAVO/25/FECLT");
    EXPECT_EQ(valores("select sec_ultimo from secuencia_multiempresa"), "41");
    EXPECT_EQ(p->editart_codigo->text(), "41");

    p->qryArticulos->setValue("art_precio", 30.0);
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(copias("41"), "01/CLAVO/30/FECLT 02/CLAVO/30/FECLT 03/CLAVO/30/FECLT");

    // No description: refused, nothing written, the counter untouched.
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    p->qryArticulos->setValue("lin_codigo", "FE");
    p->qryArticulos->setValue("sbl_codigo", "CL");
    nav->pulsar(Navegador::Grabar);
    EXPECT_TRUE(p->qryArticulos->isEditing());
    EXPECT_EQ((*mensajes)->last(), kFaltaDescripcion);
    EXPECT_EQ(contar("articulos"), 3);
    p->qryArticulos->cancel();
    EXPECT_EQ(valores("select sec_ultimo from secuencia_multiempresa"), "41");

    // Serial numbers: one per first-dimension value, coded article-dimension.
    p->pcArticulos->setCurrentIndex(2);
    EXPECT_EQ(nav->dataset(), p->qrySeries);
    p->qrySeries->append();
    p->qrySeries->setValue("di1_codigo", "ROJO");
    p->qrySeries->post();
    EXPECT_EQ(valores("select ser_codigo, ser_estado from articulo_serie"), "41-ROJO/A");
    cerrar(p);
}

// Both article screens open an article through "Buscar" and through its code typed into the code
// field while browsing, and show its picture. A text that is no article of the screen opens the
// article search seeded with it, and what is chosen there is opened. The multi-company screen
// reaches every inventory type of the company; the article master only the current one.
TEST_P(ArticulosComun, BuscarYCodigoTecleadoAbrenElArticuloConSuFoto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString foto = dir.filePath("a1.png");
    QImage imagen(8, 8, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    ASSERT_TRUE(imagen.save(foto));
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .lin = "FE", .sbl = "CL"});
    prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .lin = "FE", .sbl = "CL"});
    prueba::articulo(c(), {.art = "T2", .descripcion = "MATERIA", .lin = "FE", .sbl = "CL",
                           .tpi = "02"});
    prueba::articulo(c(), {.art = "B7", .descripcion = "OTRA", .lin = "FE", .sbl = "CL",
                           .cia = "02"});
    ejecutar("update articulos set art_ruta_foto = :f where art_codigo = 'A1'", {{"f", foto}});

    int dialogos = 0;
    QString semilla;
    bool elegir = false;
    const EjecutorDialogo previo = EstablecerEjecutorDialogos([&](QDialog& d) {
        ++dialogos;
        semilla = gs_texto_buscar;
        if (!elegir) return int(QDialog::Rejected);
        d.show();
        QApplication::processEvents();
        d.findChild<QTableView*>("DBGrid1")->selectRow(0);
        d.accept();
        return d.result();
    });
    struct Caso {
        const char* clase;
        QString texto;
        bool elegir;       // the first row of the search is chosen
        QString muestra;   // the code in hand afterwards
        bool busqueda;     // the article search opened
    } casos[] = {
        {"TFOpeArticulosComun", "A1", false, "A1", false},
        {"TFOpeArticulosComun", "T2", false, "T2", false},
        // Only the copy of the current company is reached.
        {"TFOpeArticulosComun", "B7", false, "", true},
        {"TFOpeArticulosComun", "TORN", true, "A2", true},
        {"TFOpeArticulos", "A1", false, "A1", false},
        {"TFOpeArticulos", "T2", false, "", true},
        {"TFOpeArticulos", "TORN", true, "A2", true},
    };
    for (const Caso& k : casos) {
        for (const bool tecleado : {false, true}) {
            SCOPED_TRACE(QString("%1 %2 %3")
                             .arg(k.clase, k.texto, tecleado ? "tecleado" : "Buscar")
                             .toStdString());
            auto* p = abrir<TFormaArticulo>(k.clase);
            ASSERT_TRUE(p);
            ASSERT_TRUE(p->openDatasets());
            dialogos = 0;
            elegir = k.elegir;
            if (tecleado) {
                EXPECT_FALSE(p->editart_codigo->isReadOnly());
                p->editart_codigo->setFocus();
                QTest::keyClicks(p->editart_codigo, k.texto);
                // Nothing opens while the code is being typed.
                QApplication::processEvents();
                EXPECT_TRUE(p->qryArticulos->isEmpty());
                QTest::keyClick(p->editart_codigo, Qt::Key_Tab);
            } else {
                p->btnBuscar->click();
                EXPECT_TRUE(p->editBuscar->isVisible());
                p->editBuscar->setText(k.texto);
                p->editBuscarExit();
                EXPECT_FALSE(p->editBuscar->isVisible());
            }
            QApplication::processEvents();
            EXPECT_EQ(dialogos, k.busqueda ? 1 : 0);
            if (k.busqueda) {
                EXPECT_EQ(semilla, k.texto);
            }
            EXPECT_EQ(p->qryArticulos->isEmpty() ? QString() : p->qryArticulos->str("art_codigo"),
                      k.muestra);
            EXPECT_EQ(p->editart_codigo->text(), k.muestra);
            EXPECT_EQ(p->imgFoto->ruta(), k.muestra == "A1" ? foto : QString());
            EXPECT_EQ(p->imgFoto->pixmap().isNull(), k.muestra != "A1");
            // The code of an article being edited is not typed over.
            if (!k.muestra.isEmpty()) {
                p->qryArticulos->edit();
                EXPECT_TRUE(p->editart_codigo->isReadOnly());
                p->qryArticulos->cancel();
                EXPECT_FALSE(p->editart_codigo->isReadOnly());
            }
            cerrar(p);
        }
    }
    EstablecerEjecutorDialogos(previo);
    go_control_activo = nullptr;
}

// F5 in the code field of the article in hand shows the search edit over the code and opens the
// article search for it, as "Buscar Artículos." does; what is chosen there opens.
TEST_P(ArticulosComun, F5EnElCodigoMuestraLaBusqueda)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .lin = "FE", .sbl = "CL"});
    prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO", .lin = "FE", .sbl = "CL"});
    InstalarConsultas();
    int dialogos = 0;
    QString destino;
    const EjecutorDialogo previo = EstablecerEjecutorDialogos([&](QDialog& d) {
        ++dialogos;
        destino = go_control_activo ? go_control_activo->objectName() : QString();
        d.show();
        QApplication::processEvents();
        d.findChild<QTableView*>("DBGrid1")->selectRow(1);
        d.accept();
        return d.result();
    });
    auto* p = abrir<TFOpeArticulos>("TFOpeArticulos");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->getArticulo("A1"));
    p->editart_codigo->setFocus();
    QTest::keyClick(p->editart_codigo, Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(destino, "editart_codigo_buscar");
    // The code chosen is in the search edit, which opens it when left.
    EXPECT_TRUE(p->editBuscar->isVisible());
    EXPECT_EQ(p->editBuscar->text(), "A2");
    p->editBuscarExit();
    EXPECT_FALSE(p->editBuscar->isVisible());
    EXPECT_EQ(p->editart_codigo->text(), "A2");
    EstablecerEjecutorDialogos(previo);
    go_control_activo = nullptr;
    cerrar(p);
}

// In the components grid Enter goes "Componente", "Cantidad", "Costo", "Total"; the description
// comes on leaving the component and the total on leaving the quantity or the cost.
TEST_P(ArticulosComun, ComponentesEnOrdenConSuDescripcionYTotal)
{
    prueba::articulo(c(), {.art = "KIT", .descripcion = "JUEGO", .lin = "FE", .sbl = "CL"});
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .lin = "FE", .sbl = "CL"});
    ejecutar("update articulos set art_ind_ensamblado = 'S' where art_codigo = 'KIT'");
    auto* p = abrir<TFOpeArticulos>("TFOpeArticulos");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->getArticulo("KIT"));
    for (int t = 0; t < p->pcArticulos->count(); ++t)
        if (p->pcArticulos->tabText(t) == "Componentes") p->pcArticulos->setCurrentIndex(t);
    ASSERT_EQ(p->pcArticulos->tabText(p->pcArticulos->currentIndex()), "Componentes");
    ui::DataGrid* g = p->dbgComponentes;
    db::TableDataset* d = p->qryComponentes;
    ASSERT_TRUE(nav->pulsar(Navegador::Insertar));
    ASSERT_EQ(nav->dataset(), d);
    auto teclear = [&](const QString& texto) {
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr);
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    };
    g->setCurrentIndex(g->model()->index(d->position(), 0));
    teclear("A1");
    EXPECT_EQ(g->currentIndex().column(), 2) << "the description is passed by";
    EXPECT_EQ(d->str("art_descripcion"), "CLAVO");
    teclear("3");
    EXPECT_EQ(g->currentIndex().column(), 3);
    EXPECT_DOUBLE_EQ(d->dbl("art_total"), 0);
    teclear("2.5");
    EXPECT_EQ(g->currentIndex().column(), 4);
    EXPECT_DOUBLE_EQ(d->dbl("art_total"), 7.5);
    ASSERT_TRUE(nav->pulsar(Navegador::Grabar));
    EXPECT_EQ(valores("select art_codigo_componente, art_descripcion from articulos_ensamblados"),
              "A1/CLAVO");
    db::Query q(c(), "select art_total from articulos_ensamblados");
    q.open();
    EXPECT_DOUBLE_EQ(q.dbl("art_total"), 7.5);
    cerrar(p);
}

// The create and modify rights of the article master hold here too.
TEST_P(ArticulosComun, DerechosDeCrearYModificar)
{
    prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO", .lin = "FE", .sbl = "CL"});
    ejecutar("insert into usuarios (usr_codigo, usr_crea_articulo, usr_modifica_articulo,"
             " usr_borra_articulo) values ('ANA', 'N', 'N', 'N')");
    gs_usr_codigo = "ANA";
    auto* p = abrir<TFOpeArticulosComun>("TFOpeArticulosComun");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->openDatasets());
    nav->pulsar(Navegador::Insertar);
    EXPECT_FALSE(p->qryArticulos->isEditing());
    EXPECT_EQ((*mensajes)->last(), kNoCreaArticulo);
    ASSERT_TRUE(p->OpenArticulo("01", "A1"));
    EXPECT_FALSE(ui::guarded([p] { p->qryArticulos->setValue("art_precio", 9.0); }));
    EXPECT_EQ((*mensajes)->last(), kNoModificaArticulo);
    EXPECT_EQ(contar("articulos"), 1);
    cerrar(p);
}

// One company that cannot take the copy: the save is refused and no company, the current one
// included, keeps anything.
TEST_P(ArticulosComun, UnaCopiaFallidaNoDejaNada)
{
    // Company 03 already holds another article with the description, which it must keep unique.
    prueba::articulo(c(), {.art = "Z9", .descripcion = "CLAVO", .lin = "FE", .sbl = "CL", .cia = "03"});
    ejecutar("create unique index prueba_descripcion_03 on articulos (art_descripcion)"
             " where cia_codigo = '03'");
    auto* p = abrir<TFOpeArticulosComun>("TFOpeArticulosComun");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->openDatasets());
    EXPECT_FALSE(grabarNuevo(p, "CLAVO"));
    EXPECT_EQ((*mensajes)->last(), kCopiaFallida);
    EXPECT_EQ(copias("41"), "");
    EXPECT_EQ(contar("articulos"), 1);
    EXPECT_EQ(valores("select sec_ultimo from secuencia_multiempresa"), "40");
    p->qryArticulos->cancel();
    cerrar(p);
}

}  // namespace
