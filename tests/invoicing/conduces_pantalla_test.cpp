#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QTest>

#include "conduces_prueba.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/screens/uetapasconduces.h"
#include "invoicing/screens/uprogeneracionconduces.h"
#include "invoicing/screens/uproimprimirconduces.h"
#include "core/documents/reimpresion.h"
#include "core/screens/uframesolicitudreimpresion.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/stringgrid.h"
#include "platform/ui/messages.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

class PantallaConduces : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_tipo_empresa.clear();
        registrarVentanas();
        prueba::facturaPorEntregar(c());
        gs_usr_codigo.clear();
    }
    static bool escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        return ui::guarded(salida);
    }
    void cargar(TFproGeneracionConduces& p)
    {
        ASSERT_TRUE(escribir(p.edittdo_codigo, "FZ", [&] { p.edittdo_codigoExit(); }));
        ASSERT_TRUE(escribir(p.editfad_codigod, "1", [&] { p.editfad_codigodExit(); }))
            << (*mensajes)->last().toStdString();
    }
    double existencia()
    {
        db::Query q(c());
        q.sql("select ara_existencia from articulos_almacen where art_codigo = 'A1'").open();
        return q.dbl("ara_existencia");
    }
};
QUIMBO_EN_MOTORES(PantallaConduces);

// Every delivery screen opens from its menu entry.
TEST_P(PantallaConduces, AbrenDesdeElMenu)
{
    const QStringList clases = {"TFproGeneracionConduces",     "TFInicializaciondeconduces",
                                "TFEnviodeconduces",           "TFEntregadeconduces",
                                "TFproImprimirConduces",       "TFdefchoferes",
                                "TFdefGruposMediosTransporte", "TFdefTiposMediosTransporte",
                                "TfReportefacturassinconduces", "TFRepConduces",
                                "TFDefMediosTransporte",       "TFRepGastosMediosTransporte",
                                "TFRepFacturasMediosTransporte", "TfConsultadeconduces"};
    for (const QString& clase : clases) {
        SCOPED_TRACE(clase.toStdString());
        bool enMenu = false;
        for (const menu::Item& i : menu::Items())
            if (i.clase && QString::fromLatin1(i.clase) == clase) enMenu = true;
        EXPECT_TRUE(enMenu);
        QPointer<ui::ChildWindow> w = CrearVentana(clase);
        ASSERT_TRUE(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(PantallaConduces, Generacion)
{
    QPointer<ui::ChildWindow> w = CrearVentana("TFproGeneracionConduces");
    auto* p = qobject_cast<TFproGeneracionConduces*>(w.data());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "Conduces");
    for (int k = TFproGeneracionConduces::kPendientes; k < TFproGeneracionConduces::kColumnas; ++k)
        EXPECT_TRUE(p->sgTransacciones->isColumnHidden(k));
    EXPECT_TRUE(p->chkIniciar->isChecked());
    EXPECT_EQ(p->cbmtr_codigo->count(), 1);
    EXPECT_EQ(p->cbcho_codigo->count(), 1);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The user loads the invoice, marks a line, and saves once; the line then leaves the list.
TEST_P(PantallaConduces, GeneraDesdeLaFactura)
{
    TFproGeneracionConduces& p = abrir<TFproGeneracionConduces>();
    cargar(p);
    ASSERT_EQ(p.sgTransacciones->rowCount(), 3);
    EXPECT_EQ(p.editclt_codigo->text(), "C1");
    EXPECT_TRUE(p.editcliente->text().startsWith("MARIA"));
    EXPECT_EQ(p.sgTransacciones->cells(TFproGeneracionConduces::kCantidad, 0), "5.00");

    p.sgTransacciones->setCurrent(TFproGeneracionConduces::kCodigo, 0);
    p.sgTransaccionesDblClick();
    EXPECT_EQ(p.sgTransacciones->cells(TFproGeneracionConduces::kMarca, 0), "#");

    // Transport first, then the serial of the unmarked line that needs one.
    EXPECT_FALSE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), kFaltaTransporte);
    p.cbmtr_codigo->setCode("T1");
    p.cbcho_codigo->setCode("CH1");
    EXPECT_FALSE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Estos productos: SER, requieren serie para el conduce.");
    EXPECT_EQ(contar("conduces"), 0);

    p.sgTransacciones->setCells(TFproGeneracionConduces::kSerie, 1, "SN-9");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    EXPECT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.!");
    EXPECT_EQ(p.editConduce->text(), "1");
    EXPECT_FALSE(p.btnGrabar->isEnabled());
    EXPECT_EQ(contar("conduces"), 1);
    EXPECT_DOUBLE_EQ(existencia(), 45);

    p.btnLimpiarClick();
    EXPECT_TRUE(p.btnGrabar->isEnabled());
    cargar(p);
    ASSERT_EQ(p.sgTransacciones->rowCount(), 2);
    EXPECT_EQ(p.sgTransacciones->cells(TFproGeneracionConduces::kCodigo, 0), "SER");
}

// The user types how much of a line to deliver: more than is pending is refused and the cursor
// stays; a part leaves the rest pending for the next note.
TEST_P(PantallaConduces, EntregaParteDeLoPendiente)
{
    using P = TFproGeneracionConduces;
    P& p = abrir<P>();
    cargar(p);
    ui::StringGrid* g = p.sgTransacciones;
    auto dobleClic = [&](int col, int fila) { prueba::dobleClicCelda(g, col, fila); };
    auto teclear = [](const QString& texto) { prueba::teclearEnFoco(texto); };
    g->setFocus();
    dobleClic(P::kCantidad, 0);
    EXPECT_EQ(g->cells(P::kMarca, 0), "") << "the double click edits, it does not mark";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    teclear("5.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ((*mensajes)->last(), kCantidadNoValida);
    EXPECT_EQ(g->col(), P::kCantidad);
    EXPECT_EQ(g->row(), 0);
    for (const QString& malo : {QString("-1"), QString("x")}) {
        (*mensajes)->clear();
        teclear(malo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ((*mensajes)->last(), kCantidadNoValida) << malo.toStdString();
    }
    teclear("1.25");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(g->cells(P::kCantidad, 0), "1.25");
    EXPECT_FALSE(g->row() == 0 && g->col() == P::kCantidad) << "the cursor moved on";

    dobleClic(P::kCodigo, 0);
    EXPECT_EQ(g->cells(P::kMarca, 0), "#");
    p.cbmtr_codigo->setCode("T1");
    p.cbcho_codigo->setCode("CH1");
    g->setCells(P::kSerie, 1, "SN-9");
    (*mensajes)->answer(true);
    (*mensajes)->answer(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    db::Query q(c());
    q.sql("select con_cantidad, con_pendientes from conduces").open();
    EXPECT_DOUBLE_EQ(q.dbl("con_cantidad"), 1.25);
    EXPECT_DOUBLE_EQ(q.dbl("con_pendientes"), 3.75);
    EXPECT_DOUBLE_EQ(existencia(), 48.75);

    p.btnLimpiarClick();
    cargar(p);
    ASSERT_EQ(p.sgTransacciones->rowCount(), 3);
    EXPECT_EQ(p.sgTransacciones->cells(P::kCantidad, 0), "3.75");
}

// A note saved neither initiated nor sent, lines 1 and 3 of the invoice.
class EtapasConduces : public PantallaConduces {
  protected:
    void SetUp() override
    {
        PantallaConduces::SetUp();
        NotaEntrega n{.factura = CargarFacturaPorEntregar(c(), "FZ", 1),
                      .mtr = "T1",
                      .cho = "CH1",
                      .direccion = "CALLE 1",
                      .iniciar = false,
                      .enviar = false,
                      .usuario = "ANA",
                      .ahora = QDateTime::currentDateTime()};
        for (LineaPorEntregar& l : n.factura.lineas) {
            l.serie = "SN-1";
            l.marcada = l.art == "A1";
        }
        db::Transaction t(c());
        ASSERT_EQ(GenerarConduce(c(), n), 1);
        t.commit();
    }
    QString etapas()
    {
        db::Query q(c());
        q.sql("select ind_iniciado, ind_enviado, ind_entregado from viewconduce_resumen")
            .sql(" where con_numero = 1")
            .open();
        return q.str("ind_iniciado") + q.str("ind_enviado") + q.str("ind_entregado");
    }
    static bool cargarNota(TFEtapaConduce& p)
    {
        p.editConduce->setText("1");
        return ui::guarded([&] { p.editConduceExit(); });
    }
    void sellar(TFEtapaConduce& p)
    {
        (*mensajes)->answer(true);
        (*mensajes)->answer(true);
        p.btnEtapaClick();
    }
};
QUIMBO_EN_MOTORES(EtapasConduces);

// Sending stamps the initiation on the way; a note already past a stage is not offered by its
// screen; a delivery date that does not exist stamps nothing.
TEST_P(EtapasConduces, EnOrden)
{
    {
        TFEnviodeconduces envio;
        EXPECT_EQ(envio.windowTitle(), "Envío de Conduces");
        ASSERT_TRUE(cargarNota(envio));
        EXPECT_EQ(envio.sgTransacciones->rowCount(), 2);
        EXPECT_EQ(envio.editfac_numero->text(), "1");
        EXPECT_EQ(envio.cbcho_codigo->code(), "CH1");
        sellar(envio);
        EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.!");
        EXPECT_FALSE(envio.btnEtapa->isEnabled());
        EXPECT_EQ(etapas(), "SSN");
        EXPECT_FALSE(cargarNota(envio));
        EXPECT_EQ((*mensajes)->last(), kConducesSinRegistros);
    }
    {
        TFInicializaciondeconduces inicio;
        EXPECT_FALSE(cargarNota(inicio));
        EXPECT_EQ((*mensajes)->last(), kConducesSinRegistros);
    }
    TFEntregadeconduces entrega;
    ASSERT_TRUE(cargarNota(entrega));
    EXPECT_EQ(entrega.Editdireccion->text(), "CALLE 1");
    entrega.editentregadoa->setText("MARIA");
    entrega.Edithoraentrega->setText("3:30 pm");
    entrega.editfechaentrega->setText("31/02/2024");
    sellar(entrega);
    EXPECT_TRUE((*mensajes)->last().startsWith("Proceso cancelado debido al siguiente mensaje: "));
    EXPECT_TRUE(entrega.btnEtapa->isEnabled());
    EXPECT_EQ(etapas(), "SSN");

    entrega.editfechaentrega->setDate(QDate(2024, 3, 7));
    entrega.Editdireccion->setText("CALLE 2");
    sellar(entrega);
    EXPECT_EQ(etapas(), "SSS");
    db::Query q(c());
    q.sql("select * from conduces where con_numero = 1 order by con_item").open();
    for (const db::Row& r : q.rows()) {
        EXPECT_EQ(r.str("con_entregado_a"), "MARIA");
        EXPECT_EQ(r.str("con_direccion"), "CALLE 2");
        EXPECT_EQ(r.date("con_fecha_entregado"), QDate(2024, 3, 7));
    }
}

// The first print marks the note; the next one shows the request panel and prints nothing until
// a reprint is authorised, which that print uses up.
TEST_P(EtapasConduces, ReimpresionConAutorizacion)
{
    gb_sesion_iniciada = false;
    gs_usr_codigo = "ANA";
    int vistas = 0;
    auto imprimir = [&](TFproImprimirConduces& p) {
        // The preview is modal: close it as soon as it shows. The timer dies with the call, so
        // a search that shows nothing leaves no timer behind.
        QTimer cerrar;
        cerrar.setSingleShot(true);
        QObject::connect(&cerrar, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++vistas;
                w->close();
            }
        });
        cerrar.start(0);
        return ui::guarded([&] { p.btnBuscarClick(); });
    };
    TFproImprimirConduces p;
    EXPECT_EQ(p.windowTitle(), "Impresión de Conduces");
    EXPECT_FALSE(imprimir(p));
    EXPECT_EQ((*mensajes)->last(), kFaltaTipoFacturaImpresion);
    p.edittdo_codigo->setText("FZ");
    p.editfad_codigod->setText("1");
    ASSERT_TRUE(imprimir(p));
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(ConduceImpreso(c(), 1));
    EXPECT_TRUE(p.frameSolicitud->isHidden());

    // By note number alone, now a reprint.
    p.edittdo_codigo->clear();
    p.editfad_codigod->clear();
    p.editcon_numero->setText("1");
    ASSERT_TRUE(imprimir(p));
    QApplication::processEvents();
    EXPECT_EQ(vistas, 1);
    EXPECT_FALSE(p.frameSolicitud->isHidden());

    const DocumentoReImpresion doc{"01", "01", "CD", 1};
    EnviarSolicitudReImpresion(c(), {.documento = doc, .causa = "Papel atascado"}, "ANA");
    AutorizarSolicitudReImpresion(c(), doc, "ANA", "ANA");
    ASSERT_TRUE(imprimir(p));
    EXPECT_EQ(vistas, 2);
    EXPECT_TRUE(p.frameSolicitud->isHidden());
    EXPECT_FALSE(ExisteReImpresionAutorizada(c(), doc, "ANA"));
}

}  // namespace
