#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

#include "conduces_prueba.h"
#include "core/lookups/criterios.h"
#include "core/screens/ventanas.h"
#include "invoicing/conduces_generacion.h"
#include "invoicing/reports/reportesconduces.h"
#include "invoicing/reports/urepconduces.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "support/fixture.h"
#include "support/informe.h"
#include "support/pantalla.h"

namespace {

// Invoice FZ 1: line 1 five of A1 (three delivered by note 1), line 2 SER (not delivered by
// note), line 3 one of A1 (delivered whole by note 2), and a return DV 7 of one A1. FZ 4 has
// one A1 line untouched; FZ 2 has no line delivered by note; FZ 3 is annulled.
class ReportesConduces : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gb_sesion_iniciada = false;
        registrarVentanas();
        prueba::facturaPorEntregar(c());
        using prueba::facturaPosteada;
        facturaPosteada(c(), {.tdo = "FZ", .fac = 2, .lineas = {{.art = "A1", .cantidad = 2}}});
        facturaPosteada(c(), {.tdo = "FZ", .fac = 3, .estado = "R", .lineas = {{.art = "A1", .cantidad = 2}}});
        facturaPosteada(c(), {.tdo = "FZ", .fac = 4, .lineas = {{.art = "A1", .cantidad = 4}}});
        ejecutar("update facturas_detalle set dfa_pendientes = dfa_cantidad, dfa_entregadas = 0,"
                 " art_despacho_conduce = case when fac_codigo <> 2 and art_codigo = 'A1'"
                 " then 'S' else 'N' end");
        entregar(1, 3);
        entregar(3, 1);
        prueba::insertarFila(c(), "devoluciones_ventas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
                              {"dev_codigo", 7}, {"tdo_codigo_referencia", "FZ"},
                              {"fac_codigo_referencia", 1}, {"dev_fecha", QDate::currentDate()},
                              {"clt_codigo", "C1"}, {"dev_estado", "A"}, {"hora_add", "10:00:00"}});
        prueba::insertarFila(c(), "devoluciones_ventas_detalle",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "DV"},
                              {"dev_codigo", 7}, {"dde_item", 1}, {"alm_codigo", "01"},
                              {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"dde_cantidad", 1}});
    }

    void entregar(int item, double cantidad)
    {
        NotaEntrega n{.factura = CargarFacturaPorEntregar(c(), "FZ", 1),
                      .mtr = "T1",
                      .cho = "CH1",
                      .comentario = "NOTA " + QString::number(item),
                      .usuario = "ANA",
                      .ahora = QDateTime::currentDateTime()};
        for (LineaPorEntregar& l : n.factura.lineas) {
            if (l.art == "SER") l.serie = "SN-1";
            if (l.item == item) {
                l.marcada = true;
                l.cantidad = cantidad;
            }
        }
        db::Transaction t(c());
        GenerarConduce(c(), n);
        t.commit();
    }

    QList<qint64> facturas(FiltroFacturasSinConduces::Estado estado, const QString& locs = {})
    {
        FiltroFacturasSinConduces f{.localidades = locs, .estado = estado};
        auto q = ConsultaFacturasSinConduces(c(), f);
        QList<qint64> r;
        for (const db::Row& fila : q->abrir().rows()) r << fila.value("fac_codigo").toLongLong();
        return r;
    }

    static QStringList textos(const report::Document& d, const QString& elemento)
    {
        QStringList t;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const report::Primitive& x : d.find(p, elemento)) t << x.text;
        return t;
    }
};
QUIMBO_EN_MOTORES(ReportesConduces);

// Only invoices with goods delivered by note, never an annulled one; the state looks at those
// lines alone, and a location list with blank lines filters by its codes.
TEST_P(ReportesConduces, FacturasPorEstado)
{
    using E = FiltroFacturasSinConduces;
    const struct {
        E::Estado estado;
        QString locs;
        QList<qint64> esperadas;
    } casos[] = {{E::Todas, {}, {1, 4}},
                 {E::Pendientes, {}, {1, 4}},
                 {E::Retirados, {}, {1}},
                 {E::Todas, "\n 01 \n\n", {1, 4}},
                 {E::Todas, "\n02\n", {}}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.estado);
        SCOPED_TRACE(k.locs.toStdString());
        EXPECT_EQ(facturas(k.estado, k.locs), k.esperadas);
    }
    // Line 1 delivered whole too: FZ 1 has nothing pending left.
    entregar(1, 2);
    EXPECT_EQ(facturas(E::Pendientes), QList<qint64>{4});
}

// Each invoice line carries the notes and returns of its article right under it; after the
// lines, every note and return of the invoice; a line with none shows no heading.
TEST_P(ReportesConduces, SubreportesAnidados)
{
    auto q = ConsultaFacturasSinConduces(c(), {});
    auto r = ReporteFacturasSinConduces(c(), report::Data::fromQuery(q->abrir()),
                                        EncabezadoReporte{.titulo = "X"}, false);
    const report::Document d = r->generate();
    ASSERT_EQ(d.pageCount(), 1);

    const QList<report::Primitive> lineas = d.find(0, "dbtart_codigo");
    QStringList arts;
    for (const auto& p : lineas) arts << p.text;
    EXPECT_EQ(arts, (QStringList{"A1", "SER", "A1", "A1"}));
    EXPECT_EQ(textos(d, "dbtdfa_entregadas"), (QStringList{"3", "0", "1", "0"}));
    EXPECT_EQ(textos(d, "dbtdfa_pendientes"), (QStringList{"2", "2", "0", "4"}));

    // Both A1 lines of FZ 1 list notes 1 and 2 and return 7; SER and FZ 4 list nothing.
    EXPECT_EQ(textos(d, "subRetirosLineaTitulo").size(), 2);
    const QList<report::Primitive> bajoLinea = d.find(0, "subRetirosLinea_con_numero");
    ASSERT_EQ(bajoLinea.size(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(bajoLinea[i].rect.top(), lineas[0].rect.top());
        EXPECT_LT(bajoLinea[i].rect.top(), lineas[1].rect.top());
        EXPECT_GT(bajoLinea[i + 3].rect.top(), lineas[2].rect.top());
        EXPECT_LT(bajoLinea[i + 3].rect.top(), lineas[3].rect.top());
    }
    QStringList numeros;
    for (const auto& p : bajoLinea) numeros << p.text;
    std::sort(numeros.begin(), numeros.end());
    EXPECT_EQ(numeros, (QStringList{"1", "1", "2", "2", "7", "7"}));

    // The invoice's own list: after its last line and before the next invoice.
    const QList<report::Primitive> deFactura = d.find(0, "subRetirosFactura_con_numero");
    ASSERT_EQ(deFactura.size(), 3);
    EXPECT_GT(deFactura[0].rect.top(), bajoLinea[5].rect.top());
    EXPECT_LT(deFactura[2].rect.top(), lineas[3].rect.top());
    QStringList tipos = textos(d, "subRetirosFactura_tdo_codigo");
    std::sort(tipos.begin(), tipos.end());
    EXPECT_EQ(tipos, (QStringList{"CD", "CD", "DV"}));
    // The return names no driver.
    EXPECT_EQ(textos(d, "subRetirosFactura_cho_nombres"), (QStringList{"PEDRO", "PEDRO"}));
    EXPECT_TRUE(textos(d, "subRetirosFactura_con_comentario").contains("NOTA 3"));
}

// The list of note lines: today's notes of the current location by default, the serial in
// place of the article code when asked for.
TEST_P(ReportesConduces, RelacionDeConduces)
{
    prueba::insertarFila(c(), "conduces",
                         {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "CD"},
                          {"con_numero", 1}, {"con_item", 1}, {"con_fecha", QDate::currentDate()},
                          {"tpi_codigo", "01"}, {"art_codigo", "A1"}, {"con_cantidad", 9}});
    auto& p = abrir<TFRepConduces>();
    report::Report* visto = nullptr;
    p.presentar = [&](report::Report& r) { visto = &r; };
    p.btnLimpiarClick();
    // A user without access to the location gets nothing of it.
    gs_usr_codigo = "ANA";
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Usted no tiene acceso a esta localidad.");
    EXPECT_FALSE(visto);
    gs_usr_codigo.clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << (*mensajes)->last().toStdString();
    ASSERT_TRUE(visto);
    report::Document d = visto->generate();
    EXPECT_EQ(textos(d, "dbtcon_numero"), (QStringList{"1", "2"}));
    EXPECT_EQ(textos(d, "dbtcon_cantidad"), (QStringList{"3.00", "1.00"}));
    EXPECT_TRUE(textos(d, "dbtnombre_cliente").first().startsWith("MARIA"))
        << textos(d, "dbtnombre_cliente").join("|").toStdString();

    ejecutar("update conduces set art_serie = 'SN-5' where con_numero = 2");
    p.cbIncluirSerie->setChecked(true);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    d = visto->generate();
    EXPECT_EQ(textos(d, "dbtart_serie"), QStringList{"SN-5"});

    p.editart_codigo->setText("SER");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

// What the list of note lines prints, pinned from the report as it read every column of the
// notes: with the article code and with the serial, over two locations' notes.
TEST_P(ReportesConduces, RelacionDeConducesPrintsAsPinned)
{
    prueba::insertarFila(c(), "conduces",
                         {{"cia_codigo", "01"}, {"loc_codigo", "02"}, {"tdo_codigo", "CD"},
                          {"con_numero", 1}, {"con_item", 1}, {"tpi_codigo", "01"},
                          {"art_codigo", "A1"}, {"con_cantidad", 333.33}, {"art_serie", "SN-9"}});
    ejecutar("update conduces set con_fecha = :c, fac_fecha = :f",
             {{"c", QDate(2026, 3, 10)}, {"f", QDate(2026, 3, 9)}});
    ejecutar("update conduces set con_cantidad = 10.1 where loc_codigo = '01' and con_numero = 2");
    auto& p = abrir<TFRepConduces>();
    std::string huella;
    QString texto;
    p.presentar = [&](report::Report& r) { std::tie(huella, texto) = prueba::huellaPdf(r); };
    p.btnLimpiarClick();
    gs_usr_codigo.clear();
    p.editloc_codigo->clear();
    p.editcon_fechad->setDate(QDate(2026, 3, 1));
    p.editcon_fechah->setDate(QDate(2026, 3, 31));
    for (const auto& [serie, esperada] : {std::pair{false, "731c98a6481baaf2"}, std::pair{true, "e7b848263978c6c1"}}) {
        p.cbIncluirSerie->setChecked(serie);
        huella.clear();
        ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << (*mensajes)->last().toStdString();
        EXPECT_EQ(huella, esperada) << serie << ": " << texto.toStdString();
    }
}

// Both screens open from their menu entries and print through the screen.
TEST_P(ReportesConduces, PantallaFacturasSinConduces)
{
    auto& p = abrir<TfReportefacturassinconduces>();
    report::Report* visto = nullptr;
    p.presentar = [&](report::Report& r) { visto = &r; };
    EXPECT_FALSE(p.rgFecha->isEnabled());
    p.setOpcion("rgEstado", 2);
    EXPECT_TRUE(p.rgFecha->isEnabled());
    EXPECT_EQ(p.opcion("rgFecha"), 1);
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    ASSERT_TRUE(visto);
    const report::Document d = visto->generate();
    EXPECT_TRUE(d.texts(0).contains("Reportede Productos Retirados"));
    EXPECT_EQ(textos(d, "dbtfac_codigo"), QStringList{"1"});

    // Notes dated another day leave nothing to list by the notes' date.
    p.editfac_fechad->setDate(QDate::currentDate().addDays(-10));
    p.editfac_fechah->setDate(QDate::currentDate().addDays(-9));
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros.");
}

// The criteria a document listing starts with: the type's name beside its code (gone with a blank
// code), a location the user may not see takes the focus back, and the period line under the
// title names only the bounds typed.
TEST_P(ReportesConduces, CriteriosDeListadoDeDocumentos)
{
    auto& p = abrir<TFRepConduces>();
    report::Report* visto = nullptr;
    p.presentar = [&](report::Report& r) { visto = &r; };
    p.btnLimpiarClick();
    const auto salir = [](QLineEdit* e, const QString& texto, QWidget* siguiente) {
        e->setFocus();
        QApplication::processEvents();
        e->setText(texto);
        siguiente->setFocus();
        QApplication::processEvents();
    };
    db::Query tipo(c(), "select tdo_descripcion from tipos_documentos where tdo_codigo = 'CD'");
    tipo.open();
    ASSERT_FALSE(tipo.isEmpty());
    salir(p.edittdo_codigo, "CD", p.editcon_numerod);
    EXPECT_EQ(p.edittdo_descripcion->text(), tipo.str("tdo_descripcion"));
    salir(p.edittdo_codigo, "", p.editcon_numerod);
    EXPECT_TRUE(p.edittdo_descripcion->text().isEmpty());

    gs_usr_codigo = "ANA";
    p.editlocalidad->clear();
    salir(p.editloc_codigo, "01", p.editart_codigo);
    EXPECT_EQ((*mensajes)->last(), "Usted no tiene acceso a esta localidad.");
    EXPECT_EQ(QApplication::focusWidget(), p.editloc_codigo);
    EXPECT_TRUE(p.editlocalidad->text().isEmpty());
    gs_usr_codigo.clear();

    const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << (*mensajes)->last().toStdString();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(visto->generate().texts(0).contains("Desde el " + hoy + "  Hasta el " + hoy));
    p.editcon_fechad->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << (*mensajes)->last().toStdString();
    EXPECT_TRUE(visto->generate().texts(0).contains("  Hasta el " + hoy));
}

}  // namespace
