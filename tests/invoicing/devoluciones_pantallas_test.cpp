#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/context/globals.h"
#include "core/menu/menu.h"
#include "core/screens/ventanas.h"
#include "fiscal/ncf.h"
#include "invoicing/facturas_prueba.h"
#include "invoicing/screens/uprodevoluciones.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/pantalla.h"

namespace {

class PantallaDevoluciones : public prueba::PantallaConNavegador {
protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        gs_usr_codigo.clear();
        gs_loc_tipo_impresion = "NOFISCAL";
        gb_loc_ind_ncf = false;
        gr_cia_itbis = 18;
        registrarVentanas();
        prueba::lineaSubLinea(c(), {});
        prueba::articulo(c(), {.art = "A1", .descripcion = "CLAVO"});
        prueba::articulo(c(), {.art = "A2", .descripcion = "TORNILLO"});
        prueba::cliente(c(), "C1", "MARIA");
        prueba::formaPago(c(), {{"cia_codigo", "01"}, {"fpa_codigo", "EF"}, {"fpa_descripcion", "EFECTIVO"}});
        // A pending return of this type prints without being posted first.
        ejecutar("update tipos_documentos set tdo_autorizar_imprimir = 'N', tdo_autorizar = 'N'");
        prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 4, .precio = 100, .pdescuento = 10, .itbis = 18},
                                         {.art = "A2", .cantidad = 2, .precio = 50, .costo = 20}}});
        prueba::saldoFactura(c(), "FR", 1, 524.8);
    }
    static bool escribir(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        return ui::guarded(salida);
    }
    // Type, invoice and every invoice line taken over, as the user does it.
    void cargarFactura(TFProDevoluciones& p)
    {
        ASSERT_TRUE(escribir(p.editTdo_codigo, "DV", [&] { p.editTdo_codigoExit(); }));
        ASSERT_TRUE(escribir(p.edittdo_codigo_referencia, "FR", [&] { p.edittdo_codigo_referenciaExit(); }));
        ASSERT_TRUE(escribir(p.editfac_codigo_referencia, "1", [&] { p.editfac_codigo_referenciaExit(); }))
            << (*mensajes)->last().toStdString();
    }

};
QUIMBO_EN_MOTORES(PantallaDevoluciones);

TEST_P(PantallaDevoluciones, OpensFromTheMenuRegistry)
{
    bool enMenu = false;
    for (const menu::Item& i : menu::Items())
        if (i.clase && QString::fromLatin1(i.clase) == "TFProDevoluciones") enMenu = true;
    EXPECT_TRUE(enMenu);
    QPointer<ui::ChildWindow> w = CrearVentana("TFProDevoluciones");
    auto* p = qobject_cast<TFProDevoluciones*>(w.data());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "Devoluciones de Ventas");
    EXPECT_EQ(p->sgDetalle->columnCount(), 15);
    for (int c = TFProDevoluciones::cControlaExistencia; c <= TFProDevoluciones::cItem; ++c)
        EXPECT_TRUE(p->sgDetalle->isColumnHidden(c));
    EXPECT_TRUE(p->pnldetalle->isHidden());
    EXPECT_FALSE(p->impresionFiscal());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// From the invoice to a saved return, then recalled, changed and printed.
TEST_P(PantallaDevoluciones, ReturnTakenFromAnInvoiceSavedRecalledAndPrinted)
{
    TFProDevoluciones& p = abrir<TFProDevoluciones>();
    cargarFactura(p);
    EXPECT_EQ(p.editclt_codigo->text(), "C1");
    EXPECT_EQ(p.editdev_concepto->text(), "VENTA");
    EXPECT_DOUBLE_EQ(p.netoFactura(), 524.8);
    EXPECT_DOUBLE_EQ(p.balanceFactura(), 524.8);
    ASSERT_TRUE(p.pnldetalle->isVisible());
    ASSERT_EQ(p.sgFactura->rowCount(), 3);
    EXPECT_EQ(p.sgFactura->cells(TFProDevoluciones::fCantidad, 0), "4.00");

    // "Seleccionar Todo" marks the invoice's lines and never the empty row.
    p.btnseleccionClick();
    EXPECT_EQ(p.sgFactura->cells(TFProDevoluciones::fSel, 0), "#");
    EXPECT_EQ(p.sgFactura->cells(TFProDevoluciones::fSel, 1), "#");
    EXPECT_EQ(p.sgFactura->cells(TFProDevoluciones::fSel, 2), "");
    EXPECT_EQ(p.btnseleccion->text(), "Quitar Seleccion");
    p.BitBtn2Click();
    EXPECT_TRUE(p.pnldetalle->isHidden());
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cArticulo, 1), "A2");
    EXPECT_EQ(p.HeaderControl3[5]->text(), "524.80");

    // More than the line still has is refused; within it the line is recomputed with the
    // invoice's discount and ITBIS.
    EXPECT_FALSE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "5"));
    EXPECT_TRUE((*mensajes)->last().contains("mayor que la disponible en la factura: 4.00"));
    // Letters are refused, never read as 0.
    EXPECT_FALSE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "uno"));
    EXPECT_EQ((*mensajes)->last(), "'uno' no es un valor numérico válido.");
    EXPECT_TRUE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "1"));
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cImpuesto, 0), "16.20");
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cTotal, 0), "106.20");
    EXPECT_TRUE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 1, "1"));
    EXPECT_EQ(p.HeaderControl3[5]->text(), "156.20");

    // A credit return credits the receivable: it asks for no payment form.
    (*mensajes)->clear();
    ASSERT_TRUE(p.Editfpa_codigo->text().isEmpty());
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    const QString numero = p.editdev_codigo->text();
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_EQ(contar("devoluciones_ventas_detalle", "dev_codigo = " + numero), 2);

    // Cleared, then recalled by its number: lines, totals and the invoice's limits come back.
    p.btnLimpiarClick();
    EXPECT_DOUBLE_EQ(p.balanceFactura(), 0);
    EXPECT_FALSE(p.edittdo_codigo_referencia->isReadOnly());
    ASSERT_TRUE(escribir(p.editTdo_codigo, "DV", [&] { p.editTdo_codigoExit(); }));
    ASSERT_TRUE(escribir(p.editdev_codigo, numero, [&] { p.editdev_codigoExit(); }))
        << (*mensajes)->last().toStdString();
    EXPECT_EQ(p.editfac_codigo_referencia->text(), "1");
    EXPECT_TRUE(p.edittdo_codigo_referencia->isReadOnly());
    EXPECT_EQ(p.editcliente->text(), "MARIA");
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cCantidad, 0), "1.00");
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cTotal, 0), "106.20");
    EXPECT_EQ(p.HeaderControl3[5]->text(), "156.20");
    EXPECT_DOUBLE_EQ(p.balanceFactura(), 524.8);
    EXPECT_TRUE(p.btnGrabar->isEnabled());

    // Re-saved with one line less and a larger quantity, which its own earlier save does not
    // hold back.
    ASSERT_TRUE(p.sgDetalle->setCurrent(TFProDevoluciones::cCantidad, 1));
    p.sgDetalle->deleteCurrentRow();
    EXPECT_TRUE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "4"));
    EXPECT_EQ(p.HeaderControl3[5]->text(), "424.80");
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    EXPECT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.");
    EXPECT_EQ(p.editdev_codigo->text(), numero);
    EXPECT_EQ(contar("devoluciones_ventas_detalle", "dev_codigo = " + numero), 1);
    EXPECT_EQ(contar("devoluciones_ventas", "dev_neto = 424.8"), 1);

    // A pending return of a type that prints only once posted is refused.
    ejecutar("update tipos_documentos set tdo_autorizar_imprimir = 'S' where tdo_codigo = 'DV'");
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Antes de Imprimir esta devolución, debe ser actualizada.");

    // Printed: the report of the saved return, to PDF as well.
    std::unique_ptr<report::Report> r = p.crearReporte();
    ASSERT_TRUE(r);
    const report::Document d = r->generate();
    ASSERT_GE(d.pageCount(), 1);
    const QStringList textos = d.texts(0);
    EXPECT_TRUE(textos.contains("DEVOLUCION DE VENTAS"));
    EXPECT_TRUE(textos.contains("CLAVO"));
    EXPECT_TRUE(textos.contains("424.80"));
    const QString pdf = ruta() + "devolucion.pdf";
    r->exportPdf(pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // A posted return is shown, not saved.
    ejecutar("update devoluciones_ventas set dev_estado = 'A'");
    p.btnLimpiarClick();
    ASSERT_TRUE(escribir(p.editTdo_codigo, "DV", [&] { p.editTdo_codigoExit(); }));
    escribir(p.editdev_codigo, numero, [&] { p.editdev_codigoExit(); });
    EXPECT_TRUE((*mensajes)->contains("Esta Devolución está actualizada."));
    EXPECT_FALSE(p.btnGrabar->isEnabled());
}

// An invoice of two lines of one article, 2 x 10.10 and 3 x 33.33 taxed 18 %: its second line
// returned, a new return of the invoice offers the first line whole and the second nothing, and
// the second line typed again is refused; the recall keeps the line on the invoice line it took,
// so its own quantity is offered again and the line keeps that line's price.
TEST_P(PantallaDevoluciones, EachLineOfAnArticleIsOfferedWhatItHasLeft)
{
    ejecutar("delete from facturas_detalle");
    ejecutar("delete from facturas");
    prueba::facturaPosteada(c(), {.lineas = {{.art = "A1", .cantidad = 2, .precio = 10.10, .itbis = 18},
                                             {.art = "A1", .cantidad = 3, .precio = 33.33, .itbis = 18}}});
    ejecutar("update transacciones_cxc set cxc_balance = 141.83, cxc_monto_original = 141.83");
    TFProDevoluciones& p = abrir<TFProDevoluciones>();
    cargarFactura(p);
    ASSERT_EQ(p.sgFactura->rowCount(), 3);
    p.sgFacturaDblClick(1);
    p.BitBtn2Click();
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cCantidad, 0), "3.00");
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cItem, 0), "2");
    EXPECT_EQ(p.HeaderControl3[5]->text(), "117.99");
    (*mensajes)->clear();
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    const QString numero = p.editdev_codigo->text();
    EXPECT_EQ(contar("devoluciones_ventas_detalle", "dev_codigo = " + numero + " and dfa_item = 2"), 1);

    p.btnLimpiarClick();
    cargarFactura(p);
    EXPECT_EQ(p.sgFactura->cells(TFProDevoluciones::fCantidad, 0), "2.00");
    EXPECT_EQ(p.sgFactura->cells(TFProDevoluciones::fCantidad, 1), "0.00");
    p.btnseleccionClick();
    p.BitBtn2Click();
    EXPECT_FALSE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 1, "1"));
    EXPECT_TRUE((*mensajes)->last().endsWith(
        "La cantidad a devolver del artículo A1 es mayor que la disponible en la factura: 0.00"))
        << (*mensajes)->last().toStdString();
    // Without it, the first line comes back whole.
    ASSERT_TRUE(p.sgDetalle->setCurrent(TFProDevoluciones::cCantidad, 1));
    p.sgDetalle->deleteCurrentRow();
    EXPECT_TRUE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "2")) << (*mensajes)->last().toStdString();
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cTotal, 0), "23.84");
    EXPECT_EQ(p.HeaderControl3[5]->text(), "23.84");

    p.btnLimpiarClick();
    ASSERT_TRUE(escribir(p.editTdo_codigo, "DV", [&] { p.editTdo_codigoExit(); }));
    ASSERT_TRUE(escribir(p.editdev_codigo, numero, [&] { p.editdev_codigoExit(); }))
        << (*mensajes)->last().toStdString();
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cItem, 0), "2");
    EXPECT_TRUE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "3"));
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cTotal, 0), "117.99");
    EXPECT_FALSE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "3.5"));
    EXPECT_TRUE((*mensajes)->last().endsWith("disponible en la factura: 3.00"))
        << (*mensajes)->last().toStdString();
}

// An invoice line of 7 x 10.10 whose price held the 18 % tax was sold for 70.70 (59.92 + 10.78);
// returned whole it gives back 70.70, not its price without the tax (8.56) taxed again (70.71).
// A line of 2 x 12.345 sold for 24.69 gives back 24.69, not 2 x 12.35.
TEST_P(PantallaDevoluciones, ALineComesBackAsItWasSold)
{
    ejecutar("update facturas_detalle set dfa_cantidad = 7, dfa_precio = 8.559322,"
             " dfa_precio_itbis = 10.10, dfa_pdescuento = 0, dfa_bruto = 70.70,"
             " dfa_descuento = 0, dfa_subtotal = 59.92, dfa_impuesto = 10.78, dfa_neto = 70.70"
             " where art_codigo = 'A1'");
    ejecutar("update facturas_detalle set dfa_cantidad = 2, dfa_precio = 12.345,"
             " dfa_precio_itbis = 12.345, dfa_pdescuento = 0, dfa_bruto = 24.69,"
             " dfa_descuento = 0, dfa_subtotal = 24.69, dfa_impuesto = 0, dfa_neto = 24.69"
             " where art_codigo = 'A2'");
    TFProDevoluciones& p = abrir<TFProDevoluciones>();
    cargarFactura(p);
    EXPECT_EQ(p.sgFactura->cells(TFProDevoluciones::fPrecio, 0), "10.10");
    p.btnseleccionClick();
    p.BitBtn2Click();
    EXPECT_TRUE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "7"));
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cImpuesto, 0), "10.78");
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cTotal, 0), "70.70");
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cPrecio, 1), "12.345");
    EXPECT_TRUE(p.sgDetalle->enterText(TFProDevoluciones::cCantidad, 1, "2"));
    EXPECT_EQ(p.sgDetalle->cells(TFProDevoluciones::cTotal, 1), "24.69");
    EXPECT_EQ(p.HeaderControl3[5]->text(), "95.39");
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); })) << (*mensajes)->last().toStdString();
    EXPECT_EQ(contar("devoluciones_ventas", "dev_neto = 95.39 and dev_impuesto = 10.78"
                                            " and dev_subtotal = 84.61"),
              1);
}

TEST_P(PantallaDevoluciones, InvoiceLoadRefusals)
{
    TFProDevoluciones& p = abrir<TFProDevoluciones>();
    cargarFactura(p);
    // A second invoice is not loaded over the first.
    p.editdev_codigo->clear();
    EXPECT_FALSE(escribir(p.editfac_codigo_referencia, "1", [&] { p.editfac_codigo_referenciaExit(); }));
    EXPECT_EQ((*mensajes)->last(), "Antes de llamar una factura debe limpiar la pantalla: Cliente");

    // A return date 31 days after the invoice refuses it at any location and forgets the invoice.
    gs_loc_tipo_impresion = "ADM";
    p.editdev_fecha->setReadOnly(false);
    EXPECT_FALSE(escribir(p.editdev_fecha, QDate::currentDate().addDays(31).toString("dd/MM/yyyy"),
                          [&] { p.editdev_fechaExit(); }));
    EXPECT_TRUE(p.editfac_codigo_referencia->text().isEmpty());

    // A cash invoice does not go back through a credit return type.
    p.btnLimpiarClick();
    ASSERT_TRUE(escribir(p.editTdo_codigo, "DV", [&] { p.editTdo_codigoExit(); }));
    EXPECT_FALSE(escribir(p.edittdo_codigo_referencia, "FC", [&] { p.edittdo_codigo_referenciaExit(); }));
    EXPECT_EQ((*mensajes)->last(), "STOP!!! Tipo de FT no válido respecto al Tipo DV");

    // Types that do not exist are refused with the screen's own texts.
    struct Caso {
        const char* nombre;
        QLineEdit* campo;
        std::function<void()> salida;
        QString texto;
        QString rechazo;
    };
    const Caso casos[] = {
        {"an unknown return type", p.editTdo_codigo, [&] { p.editTdo_codigoExit(); }, "ZZ", kTipoNoDevolucion},
        {"an invoice type as return type", p.editTdo_codigo, [&] { p.editTdo_codigoExit(); }, "FR", kTipoNoDevolucion},
        {"an unknown invoice type", p.edittdo_codigo_referencia, [&] { p.edittdo_codigo_referenciaExit(); },
         "ZZ", kTipoFacturaNoValido},
    };
    p.edittdo_codigo_referencia->clear();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ASSERT_TRUE(escribir(p.editTdo_codigo, "DV", [&] { p.editTdo_codigoExit(); }));
        EXPECT_FALSE(escribir(k.campo, k.texto, k.salida));
        EXPECT_EQ((*mensajes)->last(), k.rechazo);
        k.campo->clear();
    }

    // Nothing saved prints nothing.
    EXPECT_FALSE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_EQ((*mensajes)->last(), "No se encontraron registros. Verifique!");
}

}  // namespace

namespace {

// The cash desk of a new return must be open; a recalled return shows the desk it names.
TEST_P(PantallaDevoluciones, CashDeskMustBeOpenForANewReturn)
{
    for (const QString caja : {"C1", "C2"})
        prueba::insertarFila(c(), "caja",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", caja},
                              {"caj_descripcion", QString("CAJA " + caja)}, {"caj_turno", "T1"},
                              {"caj_estado", caja == "C1" ? "A" : "C"}});
    TFProDevoluciones& p = abrir<TFProDevoluciones>();
    struct Caso {
        const char* nombre;
        QString caja;
        QString rechazo;
        QString turno;
    };
    const Caso casos[] = {
        {"unknown", "C9", "Caja no encontrada.", ""},
        {"closed", "C2", "Esta caja no esta abierta.", ""},
        // The desk's name, not its shift number.
        {"open", "C1", {}, "CAJA C1"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        (*mensajes)->clear();
        const bool paso = escribir(p.editcaj_codigo, k.caja, [&] { p.editcaj_codigoExit(); });
        EXPECT_EQ(paso, k.rechazo.isEmpty());
        EXPECT_EQ((*mensajes)->last(), k.rechazo);
        EXPECT_EQ(p.editCaja->text(), k.turno);
    }
    // A saved return keeps its desk even once the desk is closed.
    p.editdev_codigo->setText("7");
    EXPECT_TRUE(escribir(p.editcaj_codigo, "C2", [&] { p.editcaj_codigoExit(); }));
}

// Where sales go out by delivery note, an invoice comes back only once its note was made.
TEST_P(PantallaDevoluciones, DeliveryNoteRequiredWhereTheyAreUsed)
{
    prueba::insertarFila(c(), "parametros_fac", {{"cia_codigo", "01"}, {"par_utiliza_conduces", "S"}});
    TFProDevoluciones& p = abrir<TFProDevoluciones>();
    ASSERT_TRUE(escribir(p.editTdo_codigo, "DV", [&] { p.editTdo_codigoExit(); }));
    ASSERT_TRUE(escribir(p.edittdo_codigo_referencia, "FR", [&] { p.edittdo_codigo_referenciaExit(); }));
    EXPECT_FALSE(escribir(p.editfac_codigo_referencia, "1", [&] { p.editfac_codigo_referenciaExit(); }));
    EXPECT_EQ((*mensajes)->last(),
              "Antes de hacer una devolucion de ventas, debe generar el conduce correspondiente.");
    EXPECT_TRUE(p.editclt_codigo->text().isEmpty());
    EXPECT_TRUE(p.pnldetalle->isHidden());
}

}  // namespace

namespace {

// At a fiscal location the window keeps the workstation's printer open and prints the saved
// return as a credit note; a second print of the same return is refused, and the print button
// is enabled again after each.
TEST_P(PantallaDevoluciones, PrintsTheCreditNoteOnTheFiscalPrinter)
{
    prueba::BaseDatos::escribir("puertopvta.txt", {"LPT1", "", "", "0", "CAJA1", "EPSON", "COM1"});
    gs_loc_tipo_impresion = "FISCAL";
    prueba::insertarFila(c(), "comprobantes_fiscales",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "00000000B04"},
                          {"ncf_descripcion", "NOTA DE CREDITO"}, {"ncf_estado", "A"}});
    TFProDevoluciones& p = abrir<TFProDevoluciones>();
    ASSERT_TRUE(p.impresionFiscal());
    cargarFactura(p);
    // The note's codes go by the type of the returned invoice's NCF.
    prueba::insertarFila(c(), "equivalencia_impresion_fiscal",
                         {{"cia_codigo", "01"}, {"ncf_codigo", "00000000B04"}, {"cantidad_copia", 0},
                          {"ncf_codigo_referencia", TipoDeNCF(p.editfac_ncf->text())},
                          {"chr1", 67}, {"chr2", 68}});
    p.btnseleccionClick();
    p.BitBtn2Click();
    ASSERT_TRUE(escribir(p.Editfpa_codigo, "EF", [&] { p.Editfpa_codigoExit(); }));
    ASSERT_TRUE(ui::guarded([&] { p.btnGrabarClick(); }));
    ejecutar("update devoluciones_ventas set ncf_codigo = '00000000B04', "
             "dev_ncf = '00000000B0400000001'");
    p.editcopias->setText("9");

    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); })) << (*mensajes)->last().toStdString();
    EXPECT_EQ(p.editcopias->text(), "0");
    EXPECT_TRUE(p.btnImprimir->isEnabled());
    EXPECT_EQ(contar("nif_factura", "tdo_codigo = 'DV' and ncf = '00000000B0400000001'"), 1)
        << (*mensajes)->texts().join('\n').toStdString();

    ASSERT_TRUE(ui::guarded([&] { p.btnImprimirClick(); }));
    EXPECT_TRUE((*mensajes)->last().contains("ya tiene su nota de crédito fiscal impresa"));
    EXPECT_TRUE(p.btnImprimir->isEnabled());
    EXPECT_EQ(contar("nif_factura", "tdo_codigo = 'DV'"), 1);
    gs_loc_tipo_impresion = "NOFISCAL";
}

}  // namespace
