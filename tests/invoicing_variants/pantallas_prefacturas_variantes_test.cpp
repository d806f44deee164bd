// The two variants of the pro-forma screen: the single-note one, with a seller on every line and
// the older line rules, and the interest-disclosure one, which prices every line with interest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include "core/screens/abrirformulario.h"
#include "core/screens/consultas.h"
#include "core/menu/menu.h"
#include "core/menu/variantes.h"
#include "core/screens/ventanas.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing_variants/screens/uproprefacturas_mv.h"
#include "invoicing_variants/screens/uproprefacturasti.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "prefacturas_prueba.h"

namespace {

using P = TfproPrefacturas;
using MV = TfproPrefacturas_mv;
using TI = TfproPrefacturasti;

class VariantesPrefactura : public prueba::PrefacturaBase {
  protected:
    void SetUp() override
    {
        PrefacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        gb_transparentar_interes = false;
        guardado = P::identificarOperador();
        P::identificarOperador() = [](QWidget*) { return true; };
        insertarFila("vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "V2"},
                                    {"ven_nombre", "MARIA"}});
    }
    void TearDown() override
    {
        P::identificarOperador() = guardado;
        if (pantalla) {
            pantalla->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        gb_transparentar_interes = false;
        gs_forma_activa.clear();
        PrefacturaBase::TearDown();
    }
    void insertarFila(const QString& tabla, const QVariantHash& valores)
    {
        prueba::insertarFila(c(), tabla, valores);
    }
    template <class T>
    T& abrir()
    {
        auto* w = new T;
        pantalla = w;
        w->show();
        QApplication::setActiveWindow(w);
        Q_EMIT w->activated();
        QApplication::processEvents();
        return *w;
    }

    QPointer<QWidget> pantalla;
    std::function<bool(QWidget*)> guardado;
};
QUIMBO_EN_MOTORES(VariantesPrefactura);

// "PreFacturas" opens the variant the settings choose, the interest disclosure first.
TEST_P(VariantesPrefactura, MenuOpensTheVariantOfTheSettings)
{
    struct Caso {
        const char* nombre;
        bool transparentar;
        QString pagareUnico;
        QString clase;
        QString titulo;
    };
    const QList<Caso> casos = {
        {"PagareUnico", false, "S", "TfproPrefacturas_mv", "Registro de Prefacturas."},
        {"TransparentarInteres", true, "S", "TfproPrefacturasti", "Registro de Prefacturas TI"},
    };
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    ConstruirMenuPrincipal(ventana.menuBar());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gb_transparentar_interes = k.transparentar;
        ejecutar("update parametros_fac set par_formato_pagare_unico = :p", {{"p", k.pagareUnico}});
        EXPECT_EQ(ElegirClasePreFactura(c()), k.clase);
        QAction* item = ventana.menuBar()->findChild<QAction*>("PreFacturas1");
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
        ASSERT_EQ(area->subWindowList().size(), 1);
        QWidget* w = VentanaDeSubventana(area->subWindowList().first());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(QString(w->metaObject()->className()), k.clase);
        EXPECT_EQ(w->windowTitle(), k.titulo);
        area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EstablecerAreaMDI(nullptr);
}

// ---- Single promissory note ----

// Every line needs its own seller: the line end and the save refuse without one (and "Grabar y
// Limpiar" keeps the lines of a refused save); saved, each line keeps its seller and the header
// none, and loading brings them back.
TEST_P(VariantesPrefactura, LineSellersAreRequiredSavedAndLoaded)
{
    MV& p = abrir<MV>();
    EXPECT_TRUE(p.btndesglose->isHidden());
    EXPECT_TRUE(p.btnOrden->isHidden());
    EXPECT_TRUE(p.editVen_Codigo->isHidden());
    p.editClt_Codigo->setText("C1");
    p.editClt_CodigoExit();
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
    ASSERT_TRUE(g.enterText(P::cCantidad, 0, "2"));
    EXPECT_FALSE(ui::guarded([&] { p.sgDetalle->onRowDone(0); }));
    EXPECT_EQ((*mensajes)->last(), prefactura::kFaltaVendedorLinea);

    p.btngrabarlimpiarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kFaltaVendedorLinea);
    EXPECT_EQ(contar("prefacturas"), 0);
    EXPECT_EQ(g.cells(P::cArt, 0), "A1") << "a refused save keeps the lines";

    ASSERT_TRUE(g.enterText(MV::cVendedor, 0, "ZZ"));
    EXPECT_EQ(g.cells(MV::cVendedor, 0), "") << "a seller that does not exist is emptied";
    ASSERT_TRUE(g.enterText(MV::cVendedor, 0, "V2"));
    EXPECT_EQ(p.editVendedor->text(), "MARIA");
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kGrabado);
    EXPECT_EQ(contar("prefacturas_detalle", "ven_codigo = 'V2'"), 1);
    EXPECT_EQ(contar("prefacturas", "coalesce(ven_codigo, '') = '' and prf_delivery = 'N'"), 1);

    p.btnLimpiarClick();
    EXPECT_EQ(g.cells(MV::cVendedor, 0), "");
    p.abrirPrefactura("PF", 11);
    EXPECT_EQ(g.cells(P::cArt, 0), "A1");
    EXPECT_EQ(g.cells(MV::cVendedor, 0), "V2");
}

// The customer's discount is each new line's default; a line that has one keeps it; a maximum
// discount of 0 refuses every discount; a price under the article's minimum margin is refused.
TEST_P(VariantesPrefactura, OlderLineRulesOfTheSingleNoteScreen)
{
    ejecutar("update clientes set clt_descuento = 5 where clt_codigo = 'C1'");
    ejecutar("update articulos set art_descuento_maximo = 0, art_margen_minimo_venta = 50,"
             " art_markup_costo = 10 where art_codigo = 'A1'");
    ejecutar("update articulos set art_descuento_maximo = 20 where art_codigo = 'A2'");
    MV& p = abrir<MV>();
    p.editClt_Codigo->setText("C1");
    p.editClt_CodigoExit();
    EXPECT_EQ(p.ls_descuento_cliente, "5.00");
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
    EXPECT_EQ(g.cells(P::cPDescuento, 0), "5.00");
    g.setRowCount(2);
    g.setCells(P::cPDescuento, 1, "3.00");
    ASSERT_TRUE(g.enterText(P::cArt, 1, "A2"));
    EXPECT_EQ(g.cells(P::cPDescuento, 1), "3.00");

    // Maximum 0: no discount at all.
    ASSERT_TRUE(g.enterText(P::cPDescuento, 0, "2"));
    EXPECT_EQ((*mensajes)->last(), prefactura::kDescuentoMaximo);
    EXPECT_EQ(num::leer(g.cells(P::cPDescuento, 0)), 0);

    // Minimum: 50 + 10 % = 55, plus 50 % = 82.50.
    ASSERT_TRUE(g.enterText(P::cCantidad, 0, "1"));
    EXPECT_FALSE(g.enterText(P::cPrecio, 0, "80"));
    EXPECT_EQ((*mensajes)->last(), prefactura::kPrecioMargenMinimo);
    EXPECT_EQ(g.cells(P::cPrecio, 0), "118.00");
    ASSERT_TRUE(g.enterText(P::cPrecio, 0, "83"));
    EXPECT_EQ(g.cells(P::cModificarPrecio, 0), "S") << "no minimum price is kept";
}

// The single-note screen begins every pro-forma itself: one handed over is not shown. A pro-forma
// it saves again keeps the financing and order numbers it was given elsewhere.
TEST_P(VariantesPrefactura, SingleNoteDropsAHandOverAndKeepsStoredFinancing)
{
    prefactura::Prefactura pf = dosLineas();
    ASSERT_TRUE(prefactura::GrabarPrefactura(c(), pf));
    ejecutar("update prefacturas set prf_inicial = 500, prf_cantidad_cuotas = 6,"
             " prf_monto_cuota = 100, prf_orden = 'OC-1'");
    gs_tdo_codigo_doc = "PF";
    gi_numero_doc = pf.prf_codigo;
    MV& p = abrir<MV>();
    EXPECT_EQ(p.editPrf_Codigo->text(), "");
    EXPECT_EQ(p.sgDetalle->cells(P::cArt, 0), "");
    EXPECT_TRUE(gs_tdo_codigo_doc.isEmpty());
    EXPECT_EQ(gi_numero_doc, 0);

    p.abrirPrefactura("PF", pf.prf_codigo);
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_EQ(g.cells(P::cArt, 1), "A2");
    for (int r : {0, 1}) ASSERT_TRUE(g.enterText(MV::cVendedor, r, "V2"));
    ASSERT_TRUE(g.enterText(P::cCantidad, 1, "3"));
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kGrabado);
    EXPECT_EQ(contar("prefacturas_detalle", "ven_codigo = 'V2' and dpf_cantidad = 3"), 1);
    EXPECT_EQ(contar("prefacturas", "prf_inicial = 500 and prf_cantidad_cuotas = 6 and"
                                    " prf_monto_cuota = 100 and prf_orden = 'OC-1'"),
              1);

    // A new one carries no financing: nothing to pay first, one instalment.
    p.btnLimpiarClick();
    ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
    ASSERT_TRUE(g.enterText(MV::cVendedor, 0, "V2"));
    ASSERT_TRUE(g.enterText(P::cCantidad, 0, "1"));
    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kGrabado);
    EXPECT_EQ(contar("prefacturas", "prf_codigo = 12 and prf_inicial = 0 and"
                                    " prf_cantidad_cuotas = 1 and prf_monto_cuota = 0"),
              1);
}

// Line entry of the three screens. The variants give offers to every customer, find no article
// by a serial number and leave the price of an article that forbids changing it when the
// quantity is left; the single-note screen takes the offer as the article is entered (for one
// unit while no quantity is typed) and not again at the quantity.
TEST_P(VariantesPrefactura, OffersSerialsAndFixedPricesOfEachScreen)
{
    ejecutar("update clientes set clt_aplica_oferta = 'N' where clt_codigo = 'C1'");
    ejecutar("update articulos set art_modificar_precio = 'N' where art_codigo = 'A1'");
    insertarFila("articulo_serie", {{"cia_codigo", "01"}, {"tpi_codigo", "01"},
                                    {"art_codigo", "A1"}, {"ser_codigo", "SN-7"}});
    for (const auto& [umbral, precio] : {std::pair{1, 110.0}, std::pair{3, 100.0}})
        insertarFila("oferta_articulo",
                     {{"cia_codigo", "01"}, {"art_codigo", "A1"}, {"fecha_inicio", QDate(2000, 1, 1)},
                      {"fecha_fin", QDate(2099, 12, 31)}, {"cantidad_vendida", umbral},
                      {"precio", precio}, {"porciento_descuento", 0.0}, {"estado", "A"}});
    int busquedas = 0;
    const EjecutorDialogo previo = EstablecerEjecutorDialogos([&](QDialog&) {
        ++busquedas;
        return static_cast<int>(QDialog::Rejected);
    });
    struct Caso {
        const char* pantalla;
        QString porSerie;     // the article the serial number finds
        QString alEntrar;     // the price as the article is entered
        QString alaCantidad;  // the price once a quantity of 3 is left
    };
    auto probar = [&](auto& p, const Caso& k) {
        SCOPED_TRACE(k.pantalla);
        p.editClt_Codigo->setText("C1");
        p.editClt_CodigoExit();
        ui::StringGrid& g = *p.sgDetalle;
        const int antes = busquedas;
        EXPECT_EQ(g.enterText(P::cArt, 0, "SN-7"), !k.porSerie.isEmpty());
        EXPECT_EQ(g.cells(P::cArt, 0), k.porSerie);
        EXPECT_EQ(busquedas - antes, k.porSerie.isEmpty() ? 1 : 0) << "the search is offered";
        ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
        EXPECT_EQ(g.cells(P::cPrecio, 0), k.alEntrar);
        ASSERT_TRUE(g.enterText(P::cCantidad, 0, "3"));
        EXPECT_EQ(g.cells(P::cPrecio, 0), k.alaCantidad);
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    probar(abrir<P>(), {"Base", "A1", "118.00", "118.00"});
    probar(abrir<MV>(), {"PagareUnico", "", "110.00", "110.00"});
    probar(abrir<TI>(), {"TransparentarInteres", "", "118.00", "100.00"});
    EstablecerEjecutorDialogos(previo);
}

// Without a payment condition the base screen stops at the article; the variants warn and let
// the cursor go on with the line unfilled. The single-note screen takes a typed reference and
// unit, and keeps the unit when the article is entered.
TEST_P(VariantesPrefactura, ArticleWithoutConditionAndTypedUnitOfEachScreen)
{
    struct Caso {
        const char* pantalla;
        bool sigue;
        QString mensaje;
        bool tecleaUnidad;
    };
    auto probar = [&](auto& p, const Caso& k) {
        SCOPED_TRACE(k.pantalla);
        ui::StringGrid& g = *p.sgDetalle;
        EXPECT_EQ(g.isReadOnlyColumn(P::cUnm), !k.tecleaUnidad);
        EXPECT_EQ(g.isReadOnlyColumn(P::cReferencia), !k.tecleaUnidad);
        p.editCpa_Codigo->clear();
        EXPECT_EQ(g.enterText(P::cArt, 0, "A1"), k.sigue);
        EXPECT_EQ((*mensajes)->last(), k.mensaje);
        EXPECT_EQ(g.cells(P::cDescripcion, 0), "") << "the line is not filled";
        p.editCpa_Codigo->setText("CO");
        p.editCpa_CodigoExit();
        g.setCells(P::cArt, 0, QString());
        g.setCells(P::cUnm, 0, "CJ");
        ASSERT_TRUE(g.enterText(P::cArt, 0, "A1"));
        EXPECT_FALSE(g.cells(P::cDescripcion, 0).isEmpty());
        EXPECT_EQ(g.cells(P::cUnm, 0) == "CJ", k.tecleaUnidad);
        pantalla->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    probar(abrir<P>(), {"Base", false, prefactura::kFaltaCondicion, false});
    probar(abrir<MV>(), {"PagareUnico", true, prefactura::kAntesCondicion, true});
    probar(abrir<TI>(), {"TransparentarInteres", true, prefactura::kAntesCondicion, false});
}

// ---- Interest disclosure ----

class PrefacturaTI : public VariantesPrefactura {
  protected:
    void SetUp() override
    {
        VariantesPrefactura::SetUp();
        if (HasFatalFailure()) return;
        // Untaxed articles at unit costs 100 and 300, so prices read straight.
        prueba::articulo(c(), {.art = "T1", .descripcion = "MESA", .precio = 150,
                               .existencias = {{"01", 10}}, .costo = 100});
        prueba::articulo(c(), {.art = "T2", .descripcion = "SILLA", .precio = 450,
                               .existencias = {{"01", 10}}, .costo = 300});
        ejecutar("update articulos set art_ind_impuesto = 'N', art_controla_existencia = 'S',"
                 " art_modificar_precio = 'S', art_ind_precio_unm = 'N'"
                 " where art_codigo in ('T1', 'T2')");
        ejecutar("update parametros_fac set par_porciento_interes = 0");
    }

    TI& abrirCredito(const QString& interes, const QString& inicial, const QString& cuotas)
    {
        TI& p = abrir<TI>();
        p.editClt_Codigo->setText("C1");
        p.editClt_CodigoExit();
        p.editCpa_Codigo->setText("CR");
        p.editCpa_CodigoExit();
        p.editVen_Codigo->setText("V1");
        p.editInteres->setText(interes);
        p.editMontoInicial->setText(inicial);
        p.editcuotas1->setText(cuotas);
        return p;
    }

    static void linea(TI& p, int row, const char* art, const char* cantidad)
    {
        p.sgDetalle->setRowCount(qMax(p.sgDetalle->rowCount(), row + 1));
        ASSERT_TRUE(p.sgDetalle->enterText(P::cArt, row, art));
        ASSERT_TRUE(p.sgDetalle->enterText(P::cCantidad, row, cantidad));
    }
};
QUIMBO_EN_MOTORES(PrefacturaTI);

// Initial 400 spread by unit cost (50 and 300 per unit), 3 % per instalment for 12: 186.00 and
// 504.00; totals and the stored pro-forma carry the interest, and keep the typed prices.
TEST_P(PrefacturaTI, PricesWithInterestAreWorkedSavedAndReadByTheInvoice)
{
    TI& p = abrirCredito("3", "400", "12");
    linea(p, 0, "T1", "2");
    linea(p, 1, "T2", "1");
    ui::StringGrid& g = *p.sgDetalle;
    EXPECT_EQ(g.cells(P::cPrecio, 0), "150.00");
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 0), "186.00");
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 1), "504.00");
    EXPECT_EQ(p.total(P::tNeto), "876.00");

    p.btnGrabarClick();
    EXPECT_EQ((*mensajes)->last(), prefactura::kGrabado);
    EXPECT_EQ(contar("prefacturas", "prf_interes = 3 and prf_neto = 876"), 1);
    EXPECT_EQ(contar("prefacturas_detalle",
                     "art_codigo = 'T1' and dpf_precio_sin_interes = 150 and"
                     " dpf_proporcion_inicial = 50 and dpf_precio_itbis = 186"),
              1);
    EXPECT_EQ(contar("prefacturas_detalle",
                     "art_codigo = 'T2' and dpf_precio_sin_interes = 450 and"
                     " dpf_proporcion_inicial = 300 and dpf_precio_itbis = 504"),
              1);

    // Loaded back: the typed prices show and the terms come back.
    p.btnLimpiarClick();
    EXPECT_TRUE(p.editInteres->text().isEmpty());
    p.abrirPrefactura("PF", 11);
    EXPECT_EQ(g.cells(P::cPrecio, 0), "150.00");
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 0), "186.00");
    EXPECT_EQ(p.editInteres->text(), "3");

    // The invoice that imports it takes the price before interest and the initial of a unit.
    factura::Factura f;
    const referencias::Carga carga = referencias::CargarReferencia(c(), "PF", 11, f);
    ASSERT_TRUE(carga.ok()) << carga.error.toStdString();
    ASSERT_EQ(f.lineas.size(), 2);
    for (const factura::Linea& l : f.lineas) {
        SCOPED_TRACE(l.art_codigo.toStdString());
        const bool mesa = l.art_codigo.trimmed() == "T1";
        EXPECT_DOUBLE_EQ(l.dfa_precio_sin_interes, mesa ? 150 : 450);
        EXPECT_DOUBLE_EQ(l.dfa_proporcion_inicial, mesa ? 50 : 300);
        EXPECT_DOUBLE_EQ(l.dfa_precio_itbis, mesa ? 186 : 504);
    }
}

// The terms the lines are priced with are stored with the pro-forma whether or not "Desglose"
// was opened: the invoice that picks it up prices its lines with them again.
TEST_P(PrefacturaTI, TermsAreStoredWithoutTheBreakdown)
{
    ejecutar("update articulos_almacen set ara_costo_promedio = 80, ara_ultimo_costo = 80,"
             " ara_costo_estandar = 80 where art_codigo = 'T1'");
    ejecutar("update articulos_almacen set ara_costo_promedio = 240, ara_ultimo_costo = 240,"
             " ara_costo_estandar = 240 where art_codigo = 'T2'");
    TI& p = abrirCredito("2.5", "350", "10");
    linea(p, 0, "T1", "3");
    linea(p, 1, "T2", "1");
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_TRUE(g.enterText(P::cPrecio, 0, "125.40"));
    ASSERT_TRUE(g.enterText(P::cPrecio, 1, "310.70"));
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 0), "149.46");
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 1), "322.75");
    EXPECT_EQ(p.total(P::tNeto), "771.13");
    p.btnGrabarClick();
    ASSERT_EQ((*mensajes)->last(), prefactura::kGrabado);
    EXPECT_EQ(contar("prefacturas",
                     "prf_inicial = 350 and prf_cantidad_cuotas = 10 and prf_interes = 2.5"),
              1);

    factura::Factura f;
    const referencias::Carga carga = referencias::CargarReferencia(c(), "PF", 11, f);
    ASSERT_TRUE(carga.ok()) << carga.error.toStdString();
    EXPECT_TRUE(carga.preciosSinInteres);
    EXPECT_DOUBLE_EQ(carga.inicial, 350);
    EXPECT_EQ(carga.cuotas, 10);
}

// Confirming a price takes the line's cost from the warehouse again, and the initial payment is
// spread again by the new costs: 400 over unit costs 200 and 300 gives 80 and 240 a unit.
TEST_P(PrefacturaTI, PriceConfirmationTakesTheWarehouseCostAgain)
{
    TI& p = abrirCredito("3", "400", "12");
    linea(p, 0, "T1", "2");
    linea(p, 1, "T2", "1");
    ui::StringGrid& g = *p.sgDetalle;
    ASSERT_EQ(g.cells(TI::cPrecioInteres, 0), "186.00");
    ejecutar("update articulos_almacen set ara_costo_promedio = 200 where art_codigo = 'T1'");
    ASSERT_TRUE(g.enterText(P::cPrecio, 0, "250"));
    EXPECT_DOUBLE_EQ(num::leer(g.cells(P::cCosto, 0)), 200);
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 0), "311.20");  // 250 + 36 % of 170
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 1), "525.60");  // 450 + 36 % of 210

    // Below the new cost the price is refused and goes back to the article's.
    EXPECT_FALSE(g.enterText(P::cPrecio, 0, "180"));
    EXPECT_EQ((*mensajes)->last(), prefactura::kPrecioBajoCosto);
    EXPECT_EQ(g.cells(P::cPrecio, 0), "150.00");
}

// The reference is a quotation named by type and number; unit, tax and total take no typing and
// the article's reference is kept out of sight.
TEST_P(PrefacturaTI, ReferenceAndColumnsOfTheInterestScreen)
{
    TI& p = abrir<TI>();
    QStringList titulos;
    for (QLabel* l : p.findChildren<QLabel*>()) titulos << l->text();
    EXPECT_TRUE(titulos.contains("Cotización"));
    EXPECT_FALSE(titulos.contains("Referencia"));
    EXPECT_TRUE(p.editDocumentoReferencia->isHidden());
    EXPECT_EQ(p.editTdo_Codigo_Referencia->placeholderText(), "Tipo");
    EXPECT_EQ(p.editPrf_Codigo_Referencia->placeholderText(), "Número");
    ui::StringGrid& g = *p.sgDetalle;
    EXPECT_TRUE(g.isColumnHidden(P::cReferencia));
    QStringList columnas;
    for (int col : {P::cArt, P::cCantidad, P::cPDescuento, P::cImpuesto})
        columnas << g.horizontalHeaderItem(col)->text();
    EXPECT_EQ(columnas, QStringList({"Código", "Cant.", "%Descto", "ITBIS"}));
    for (int col : {P::cUnm, P::cImpuesto, P::cTotal}) EXPECT_TRUE(g.isReadOnlyColumn(col)) << col;
    for (int col : {P::cArt, P::cDescripcion, P::cCantidad, P::cPDescuento, P::cRetiro})
        EXPECT_FALSE(g.isReadOnlyColumn(col)) << col;
}

// A change of terms, a currency change and an imported quotation all reprice the lines; with no
// cost the initial goes nowhere and the interest falls on the whole price.
TEST_P(PrefacturaTI, LinesAreRepricedWhenWhatTheyDependOnChanges)
{
    TI& p = abrirCredito("3", "0", "12");
    linea(p, 0, "T1", "1");
    ui::StringGrid& g = *p.sgDetalle;
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 0), "204.00");  // 150 + 36 %
    p.editcuotas1->setText("10");
    p.terminoExit(p.editcuotas1);
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 0), "195.00");  // 150 + 30 %

    prueba::insertarFila(c(), "monedas", {{"mon_codigo", "US"}, {"mon_descripcion", "DOLAR"}});
    prueba::insertarFila(c(), "monedas_conversion",
                         {{"mon_codigo", "US"},
                          {"mon_codigo_base", gs_mon_codigo},
                          {"fecha", QDate(2020, 1, 1)},
                          {"mon_tasa", 50}});
    p.editmon_codigo->setText("US");
    p.editmon_codigoExit();
    EXPECT_EQ(g.cells(P::cPrecio, 0), "3.00");
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 0), "3.90");

    // A quotation's lines come without cost: the interest is on the whole price.
    prueba::insertarFila(c(), "cotizaciones",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CT"},
                          {"cot_codigo", 4}, {"clt_codigo", "C1"}, {"cpa_codigo", "CR"},
                          {"cot_bruto", 900}, {"cot_neto", 900}, {"cot_estado", "P"}});
    prueba::insertarFila(c(), "cotizaciones_detalle",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", "CT"},
                          {"cot_codigo", 4}, {"dco_item", 1}, {"alm_codigo", "01"},
                          {"art_codigo", "T2"}, {"dco_cantidad", 2}, {"dco_precio", 450},
                          {"dco_precio_itbis", 450}, {"dco_neto", 900}});
    p.btnLimpiarClick();
    p.editCpa_Codigo->setText("CR");
    p.editClt_Codigo->setText("C1");
    p.editClt_CodigoExit();
    p.editCpa_CodigoExit();
    p.editInteres->setText("2");
    p.editcuotas1->setText("5");
    p.editTdo_Codigo_Referencia->setText("CT");
    p.editPrf_Codigo_Referencia->setText("4");
    p.editPrf_Codigo_ReferenciaExit();
    EXPECT_EQ(g.cells(P::cPrecio, 0), "450.00");
    EXPECT_EQ(g.cells(TI::cPrecioInteres, 0), "495.00");  // 450 + 10 %
    EXPECT_EQ(p.total(P::tNeto), "990.00");
}

}  // namespace
