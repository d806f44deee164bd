// A shop's first selling day on a new database, set up only as the README's "Before the first
// sale" says, through the windows a user opens: the cashier with her profile and rights, the
// customers, the goods and their opening stock; a ticket at the point of sale and a financed
// credit invoice at a location that prints on a fiscal printer, a receipt of its first
// instalment, a cash return and a credit return, every receipt printed. Nothing is refused that
// the README does not announce, and the documents record the desk's cashier.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "core/context/globals.h"
#include "core/screens/formadocumento.h"
#include "core/screens/udefclasesdocumentos.h"
#include "core/screens/udefcobradores.h"
#include "core/screens/udefcompanias.h"
#include "core/screens/udefcondicionespago.h"
#include "core/screens/udefdocumentoscuentascobrar.h"
#include "core/screens/udefdocumentosfacturacionventas.h"
#include "core/screens/udefformaspago.h"
#include "core/screens/udefusuarios.h"
#include "core/screens/udefvendedores.h"
#include "core/screens/ventanas.h"
#include "customers/screens/udefclientes.h"
#include "inventory/screens/uopearticulos.h"
#include "inventory/screens/uproactualizacionmovimientos.h"
#include "inventory/screens/uproajustesinventario.h"
#include "invoicing/screens/uprodevoluciones.h"
#include "invoicing/screens/uprofacturas.h"
#include "invoicing/screens/uprofacturasdesglose.h"
#include "platform/db/query.h"
#include "platform/devices/fiscal/fabrica.h"
#include "platform/devices/fiscal/simulada.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "pos/screens/udefcajas.h"
#include "pos/screens/uproabrircaja.h"
#include "pos/screens/upropuntoventa.h"
#include "support/datos.h"
#include "support/pantalla.h"

namespace {

class PrimeraVenta : public prueba::PantallaConNavegador {
  protected:
    void SetUp() override
    {
        PantallaConNavegador::SetUp();
        if (HasFatalFailure()) return;
        // The user chose company, location and inventory type, as the main window asks; no user
        // groups: nobody logs in.
        datos->SeleccionarCompania("01");
        datos->SeleccionarLocalidad("01");
        datos->SeleccionarTipoInventario("01");
        gs_usr_codigo.clear();
        gs_modulo = "ODX";  // the application's module, as the main window sets it
        registrarVentanas();
        (*mensajes)->setFallback(true);
    }
    void TearDown() override
    {
        gs_loc_tipo_impresion = "NOFISCAL";
        PantallaConNavegador::TearDown();
    }

    // A master screen's dataset: a new row with the values, saved through the navigator.
    void nuevaFila(db::TableDataset* t, const QVariantHash& valores)
    {
        ASSERT_TRUE(nav->pulsar(ui::Navegador::Insertar));
        ASSERT_EQ(nav->dataset(), t);
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) t->setValue(it.key(), it.value());
        ASSERT_TRUE(nav->pulsar(ui::Navegador::Grabar)) << (*mensajes)->last().toStdString();
    }
    // The row of the dataset whose column holds the value, made current.
    static bool ir(db::TableDataset* t, const QString& columna, const QString& valor)
    {
        for (int i = 0; i < t->count(); ++i)
            if (t->valueAt(i, columna).toString().trimmed() == valor) {
                t->moveTo(i);
                return true;
            }
        return false;
    }
    template <class T>
    T& ventana()
    {
        prueba::cerrarVentana(pantalla);
        return abrir<T>();
    }
    static bool teclear(QLineEdit* e, const QString& texto, const std::function<void()>& salida)
    {
        e->setText(texto);
        return ui::guarded(salida);
    }
    static void tecla(QWidget* destino, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(destino, &e);
    }
    // What the simulated printer of the workstation printed, as its journal keeps it.
    QStringList diario() { return devices::fiscal::ImpresoraCompartida(gs_ruta, "CAJA1")->diario(); }
    // The printer's TOTAL of the last receipt.
    QString ultimoTotal()
    {
        const QStringList d = diario();
        for (qsizetype i = d.size() - 1; i >= 0; --i)
            if (d.at(i).startsWith("TOTAL ")) return d.at(i).mid(6);
        return {};
    }
    QString texto() const { return (*mensajes)->texts().join("\n"); }
    // Clears what was shown, kept for the walk's last check.
    void limpiar()
    {
        vistos += (*mensajes)->texts();
        (*mensajes)->clear();
    }
    QStringList vistos;
};
QUIMBO_EN_MOTORES(PrimeraVenta);

TEST_P(PrimeraVenta, ReadmeSetUpSellsReturnsAndPrintsAtAFiscalLocation)
{
    // ---- 1. The company, its RNC and the location's printing.
    {
        auto& w = ventana<TFDefCompanias>();
        ASSERT_TRUE(ir(w.qryCompanias, "cia_codigo", "01"));
        w.qryCompanias->setText("cia_rnc", "101000001");
        w.qryCompanias->post();
        w.pcCompanias->setCurrentIndex(4);
        ASSERT_TRUE(ir(w.qryLocalidades, "loc_codigo", "01"));
        w.qryLocalidades->setText("loc_tipo_impresion", "FISCAL");
        w.qryLocalidades->post();
        EXPECT_EQ(gs_loc_tipo_impresion.trimmed().toUpper(), "FISCAL");
        EXPECT_TRUE(gb_loc_ind_ncf);
    }
    // ---- 2. The NCF series: the range granted for consumer receipts, on the counter the
    // company's switch reads ("Compañía": the company's).
    {
        auto& w = ventana<TFdefClasesDocumentos>();
        ASSERT_TRUE(ir(w.qryClases, "ncf_codigo", "B02"));
        ASSERT_EQ(w.qryClases->str("cld_codigo"), "FT");
        w.qryClases->setValue("ncf_secuencia_final", 500);
        w.qryClases->post();
    }
    // ---- 3. Document types: the cash invoice asks for its payment.
    {
        auto& w = ventana<TFDefDocumentosFacturacionVentas>();
        ASSERT_TRUE(ir(w.tbl_tipos_documentos, "tdo_codigo", "FC"));
        auto* pedir = w.findChild<QCheckBox*>("chktdo_presentar_desglose");
        ASSERT_TRUE(pedir);
        ASSERT_TRUE(nav->pulsar(ui::Navegador::Editar));
        pedir->click();
        ASSERT_TRUE(nav->pulsar(ui::Navegador::Grabar)) << texto().toStdString();
    }
    EXPECT_EQ(contar("tipos_documentos", "tdo_codigo = 'FC' and tdo_presentar_desglose = 'S'"), 1);
    // ---- 4. A desk and its cashier: her password, the cashier's flag and desk, the company with
    // the profile a new database has for cashiers, the location and its warehouse; the desk
    // opened for the day's first shift.
    nuevaFila(ventana<TFDefCajas>().tblcaja, {{"caj_codigo", "01"}, {"caj_descripcion", "CAJA UNO"}});
    {
        auto& w = ventana<TFSeguridad>();
        w.qryUsuarios->append();
        w.qryUsuarios->setText("usr_codigo", "CAJERA");
        w.qryUsuarios->setText("usr_nombre", "ROSA");
        w.editusr_password->setText("clave");
        w.editConfirmacion->setText("clave");
        w.qryUsuarios->setText("usr_ind_cajero", "S");
        w.qryUsuarios->setText("caj_codigo", "01");
        ASSERT_NO_THROW(w.qryUsuarios->post()) << texto().toStdString();
        ASSERT_EQ(w.qryUsuarios->str("usr_codigo"), "CAJERA");
        w.pcSeguridad->setCurrentIndex(2);  // "Compañía(s)"
        w.qryUsuarioCompania->append();
        EXPECT_EQ(w.cbCompania->code(), "01");
        w.cbPerfil->setCode("2");
        EXPECT_EQ(w.cbPerfil->currentText(), "CAJERO");
        w.btnAceptarClick();
        EXPECT_FALSE(w.qryUsuarioCompania->isEditing()) << texto().toStdString();
        w.pcSeguridad->setCurrentIndex(3);  // "Localidad/Almacenes"
        w.qryUsuariosLocalidades->append();
        w.qryUsuariosLocalidades->setText("loc_codigo", "01");
        ASSERT_NO_THROW(w.qryUsuariosLocalidades->post()) << texto().toStdString();
        w.qryUsuariosAlmacenes->append();
        w.qryUsuariosAlmacenes->setValue("alm_codigo", "01");
        ASSERT_NO_THROW(w.qryUsuariosAlmacenes->post()) << texto().toStdString();
    }
    EXPECT_EQ(contar("usuario_compania", "usr_codigo = 'CAJERA' and id_grupo_opciones = 2"), 1);
    EXPECT_EQ(contar("usuarios_localidades", "usr_codigo = 'CAJERA' and loc_codigo = '01'"), 1);
    EXPECT_EQ(contar("usuarios_almacenes", "usr_codigo = 'CAJERA' and alm_codigo = '01'"), 1);
    {
        prueba::cerrarVentana(pantalla);
        TFProAbrircaja w;
        w.editcaj_codigo->setText("01");
        w.editcaj_codigoExit();
        w.editcaj_turno->setText("1");
        w.editcaj_turnoExit();
        w.editusr_codigo->setText("CAJERA");
        w.editusr_codigoExit();
        (*mensajes)->answer(true);
        (*mensajes)->answer(true);
        w.btnAbrirClick();
        ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.") << texto().toStdString();
    }
    // ---- 5. Collector, payment condition, seller, the card form; the customers with the
    // starting type and status; the defaults of receivables and invoicing.
    nuevaFila(ventana<TFdefCobradores>().qryCobradores, {{"cob_codigo", "CO"}, {"cob_nombre", "OFICINA"}});
    {
        auto& w = ventana<TFdefCondicionesPago>();
        nuevaFila(w.qryCondicionesPago, {{"cpa_codigo", "CO"}, {"cpa_descripcion", "CONTADO"}, {"cpa_dias", 0}});
        nuevaFila(w.qryCondicionesPago, {{"cpa_codigo", "30"}, {"cpa_descripcion", "30 DIAS"}, {"cpa_dias", 30}});
    }
    nuevaFila(ventana<TFdefVendedores>().qryVendedores, {{"ven_codigo", "VE"}, {"ven_nombre", "LUIS"}});
    nuevaFila(ventana<TFdefFormasPago>().qryFormasPago,
              {{"fpa_codigo", "TJ"}, {"fpa_descripcion", "TARJETA"}, {"mon_codigo", "RD$"},
               {"fpa_tipo", "TARJETA"}, {"fpa_tipo_impresion_fiscal", "3"}});
    // The walk-in buyer and a credit customer, numbered by the company's counter.
    QString cliContado, cliCredito;
    {
        auto& w = ventana<TFdefClientes>();
        ASSERT_TRUE(w.openDatasets());
        const QVariantHash comunes = {{"tcl_codigo", "01"}, {"stc_codigo", "01"},
                                      {"cob_codigo", "CO"}, {"ven_codigo", "VE"},
                                      {"clt_paga_itbis", "S"}, {"clt_limite_credito", 100000}};
        QVariantHash fila = comunes;
        fila.insert({{"clt_nombres", "CLIENTE"}, {"clt_apellidos", "CONTADO"}});
        nuevaFila(w.qryClientes, fila);
        cliContado = w.qryClientes->str("clt_codigo").trimmed();
        fila = comunes;
        fila.insert({{"clt_nombres", "ANA"}, {"clt_apellidos", "DIAZ"}, {"clt_cedula", "00112345678"},
                     {"cpa_codigo", "30"}});
        nuevaFila(w.qryClientes, fila);
        cliCredito = w.qryClientes->str("clt_codigo").trimmed();
    }
    ASSERT_FALSE(cliContado.isEmpty());
    ASSERT_NE(cliContado, cliCredito);
    EXPECT_EQ(contar("clientes", "clt_estado = 'A' and tcl_codigo = '01'"), 2);
    {
        // A new database's receivables parameters are there: the collector goes into them.
        auto& w = ventana<TFDefDocumentosCuentasCobrar>();
        w.pcDocumentos->setCurrentIndex(2);
        ASSERT_EQ(w.tblParametros->count(), 1);
        EXPECT_EQ(w.tblParametros->str("tdo_ri"), "RI");
        ASSERT_TRUE(nav->pulsar(ui::Navegador::Editar));
        w.tblParametros->setValue("par_cob_codigo", "CO");
        ASSERT_TRUE(nav->pulsar(ui::Navegador::Grabar)) << texto().toStdString();
    }
    {
        auto& w = ventana<TFDefDocumentosFacturacionVentas>();
        w.pcDocumentos->setCurrentIndex(2);
        nuevaFila(w.tblParametros, {{"par_tdo_codigo", "FC"}, {"par_ven_codigo", "VE"},
                                    {"par_clt_codigo", cliContado}, {"par_fpa_codigo", "EF"},
                                    {"par_cpa_codigo", "CO"}, {"caj_codigo", "01"}});
    }
    prueba::cerrarVentana(pantalla);
    // ---- 6. The workstation's printer: id and model in puertopvta.txt.
    escribir("puertopvta.txt", {ruta() + "ticket.txt", "", "", "0", "CAJA1", "EPSON", "COM1"});

    // ---- 7. The goods, on the starting line and sub-line: a bag sold by the pound and a tool,
    // taxed; their opening stock entered with the starting concept and posted.
    QString abono, martillo;
    {
        auto& w = ventana<TFOpeArticulos>();
        ASSERT_TRUE(w.openDatasets());
        struct Articulo {
            const char* descripcion;
            double precio;
            QString* codigo;
        };
        for (const Articulo& a : {Articulo{"ABONO 15-15-15 SACO 50 LB", 100.72, &abono},
                                  Articulo{"MARTILLO", 531, &martillo}}) {
            ASSERT_TRUE(nav->pulsar(ui::Navegador::Insertar));
            for (const auto& [columna, valor] :
                 QList<QPair<QString, QVariant>>{{"art_descripcion", a.descripcion},
                                                 {"lin_codigo", "01"},
                                                 {"sbl_codigo", "01"},
                                                 {"art_precio", a.precio},
                                                 {"art_ind_impuesto", "S"},
                                                 {"art_porciento_itbis", 18.0},
                                                 {"art_ind_facturable", "S"},
                                                 {"art_controla_existencia", "S"}})
                w.qryArticulos->setValue(columna, valor);
            ASSERT_TRUE(nav->pulsar(ui::Navegador::Grabar)) << texto().toStdString();
            *a.codigo = w.qryArticulos->str("art_codigo").trimmed();
        }
    }
    ASSERT_FALSE(abono.isEmpty());
    {
        auto& w = ventana<Tfproajustesinventario>();
        ASSERT_TRUE(teclear(w.editTdo_codigo, "EN", [&] { w.editTdo_codigoExit(); })) << texto().toStdString();
        ASSERT_TRUE(teclear(w.editalm_codigo, "01", [&] { w.editalm_codigoExit(); })) << texto().toStdString();
        ASSERT_TRUE(teclear(w.editcdc_codigo, "01", [&] { w.editcdc_codigoExit(); })) << texto().toStdString();
        EXPECT_EQ(w.editcdc_descripcion->text(), "AJUSTES DE INVENTARIO");
        ASSERT_TRUE(w.sgDetalle->enterText(Tfproajustesinventario::cProducto, 0, abono));
        ASSERT_TRUE(w.sgDetalle->enterText(Tfproajustesinventario::cCantidad, 0, "100"));
        ASSERT_TRUE(w.sgDetalle->enterText(Tfproajustesinventario::cCosto, 0, "60"));
        w.sgDetalle->setRowCount(2);
        ASSERT_TRUE(w.sgDetalle->enterText(Tfproajustesinventario::cProducto, 1, martillo));
        ASSERT_TRUE(w.sgDetalle->enterText(Tfproajustesinventario::cCantidad, 1, "10"));
        ASSERT_TRUE(w.sgDetalle->enterText(Tfproajustesinventario::cCosto, 1, "300"));
        w.btnGrabar->click();
        ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.") << texto().toStdString();
    }
    {
        auto& w = ventana<TFproActualizacionMovimientos>();
        w.btnBuscar->click();
        w.cbSeleccionar->click();
        limpiar();
        w.btnActualizar->click();
        EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.") << texto().toStdString();
    }
    prueba::cerrarVentana(pantalla);
    EXPECT_EQ(contar("articulos_almacen", "alm_codigo = '01' and ara_existencia = 100 and art_codigo = '" +
                                             abono + "'"),
              1);
    ejecutar("update almacenes set alm_ind_facturable = 'S'");

    // ---- A ticket at the point of sale: F4 asks for the payment, then saves and prints.
    limpiar();
    auto* pv = new TFProPuntoVenta;
    QPointer<QWidget> pvVivo = pv;
    pv->show();
    EXPECT_EQ(pv->editTdo_codigo->text(), "FC");
    EXPECT_TRUE(pv->puertoFiscalAbierto()) << texto().toStdString();
    pv->editart_codigo->setText(abono);
    pv->editcantidad->setText("2");
    tecla(pv->editart_codigo, Qt::Key_Return);
    pv->editart_codigo->setText(martillo);
    pv->editcantidad->clear();
    tecla(pv->editart_codigo, Qt::Key_Return);
    EXPECT_EQ(pv->HeaderControl3[0]->text(), "2");
    tecla(pv->editcantidad, Qt::Key_F4);
    ASSERT_FALSE(pv->panelfpa->isHidden()) << texto().toStdString();
    pv->editValorPagado->setText("1000");
    pv->editValorPagadoExit();
    pv->btnAceptarClick();
    db::Query ticket(c(), "select * from facturas where tdo_codigo = 'FC'");
    ticket.open();
    ASSERT_EQ(ticket.recordCount(), 1) << texto().toStdString();
    EXPECT_EQ(ticket.str("fac_ncf").left(3), "B02");
    EXPECT_EQ(ticket.str("fac_ind_impresa"), "S") << texto().toStdString();
    EXPECT_EQ(ultimoTotal(), QString::number(ticket.dbl("fac_neto"), 'f', 2)) << diario().join('\n').toStdString();
    EXPECT_TRUE(diario().contains("Valor Devuelto:" + QString(32, ' ') +
                                  QLocale::c().toString(ticket.dbl("fac_monto_devuelto"), 'f', 2)));
    const qint64 numeroTicket = ticket.integer("fac_codigo");
    EXPECT_EQ(ticket.str("fac_concepto"), "VENTA PUNTO DE VENTA");
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'FC' and fpa_codigo = 'EF'"), 1);
    pv->close();
    delete pvVivo.data();

    // ---- A credit invoice with its plan of promissory notes, printed on the fiscal printer.
    limpiar();
    auto& f = abrir<TFProFacturas>();
    prueba::activarVentana(&f);
    EXPECT_FALSE((*mensajes)->texts().join("\n").contains("Conversión de moneda"))
        << texto().toStdString();
    // A credit invoice takes a credit condition: the cash one the defaults proposed gives way
    // without stopping the user (a customer's own would be proposed), and the user gives it one.
    teclear(f.editTdo_codigo, "FR", [&] { f.editTdo_codigoExit(); });
    EXPECT_FALSE((*mensajes)->texts().contains("Condicion de pago no valida.")) << texto().toStdString();
    EXPECT_TRUE(f.editcpa_codigo->text().isEmpty());
    ASSERT_TRUE(teclear(f.editcpa_codigo, "30", [&] { f.editcpa_codigoExit(); })) << texto().toStdString();
    ASSERT_TRUE(teclear(f.editTdo_codigo, "FR", [&] { f.editTdo_codigoExit(); })) << texto().toStdString();
    ASSERT_TRUE(teclear(f.editclt_codigo, cliCredito, [&] { f.editclt_codigoExit(); })) << texto().toStdString();
    ASSERT_TRUE(f.sgDetalle->enterText(TFProFacturas::cArt, 0, martillo)) << texto().toStdString();
    ASSERT_TRUE(f.sgDetalle->enterText(TFProFacturas::cCantidad, 0, "2")) << texto().toStdString();
    ASSERT_TRUE(f.sgDetalle->enterText(TFProFacturas::cPrecio, 0, "531")) << texto().toStdString();
    ASSERT_TRUE(f.sgDetalle->enterText(TFProFacturas::cPDescuento, 0, "")) << texto().toStdString();
    // The price typed is before tax (the company's prices do not include it).
    ASSERT_EQ(f.total(TFProFacturas::tNeto), "1,253.16") << texto().toStdString();
    ASSERT_TRUE(f.btnDesglose->isEnabled());
    f.btnDesglose->click();
    TFProFacturasDesglose* plan = nullptr;
    for (QWidget* x : QApplication::allWidgets())
        if (auto* d = qobject_cast<TFProFacturasDesglose*>(x)) plan = d;
    ASSERT_TRUE(plan) << texto().toStdString();
    plan->editfac_cuotas->setText("3");
    plan->editfac_vence_pcuotaExit();
    plan->editfac_dia_pagoExit();
    plan->btnAceptarClick();
    ASSERT_TRUE(ui::guarded([&] { f.btnImprimirClick(); })) << texto().toStdString();
    db::Query credito(c(), "select * from facturas where tdo_codigo = 'FR'");
    credito.open();
    ASSERT_EQ(credito.recordCount(), 1) << texto().toStdString();
    EXPECT_EQ(credito.str("fac_ind_impresa"), "S") << texto().toStdString();
    EXPECT_EQ(ultimoTotal(), QString::number(credito.dbl("fac_neto"), 'f', 2));
    EXPECT_EQ(contar("facturas_desglose", "tdo_codigo = 'FR' and fac_cuotas = 3"), 1);
    const qint64 numeroCredito = credito.integer("fac_codigo");
    // The documents saved with nobody logged in are the desk's cashier's: the fiscal receipt
    // names her.
    EXPECT_EQ(contar("facturas", "usr_codigo_add = 'CAJERA'"), 2);
    EXPECT_TRUE(diario().filter("Cajero: ").filter("CAJERA").size() >= 1) << diario().join('\n').toStdString();

    // ---- A receipt of the first instalment at the desk, of the type the receivables parameters
    // name ("Caja > Procesos > Recibos de Ingresos").
    {
        limpiar();
        // Opened as the menu opens it; its fields are left as the user leaves them.
        prueba::cerrarVentana(pantalla);
        ui::ChildWindow* r = CrearVentana("TFProTransacciones");
        ASSERT_TRUE(r);
        pantalla = r;
        r->show();
        QApplication::setActiveWindow(r);
        QApplication::processEvents();
        auto campo = [r](const char* nombre) { return r->findChild<QLineEdit*>(nombre); };
        ASSERT_TRUE(campo("edittdo_codigo") && campo("editcaj_codigo") && campo("editclt_codigo") &&
                    campo("editmonto") && campo("editmon_codigo"));
        EXPECT_EQ(campo("edittdo_codigo")->text(), "RI");
        EXPECT_EQ(campo("editcaj_codigo")->text(), "01");
        auto dejar = [&](QLineEdit* e, const QString& valor, QLineEdit* siguiente) {
            e->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            e->setText(valor);
            siguiente->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        };
        dejar(campo("editclt_codigo"), cliCredito, campo("editmonto"));
        db::Query cuota(c(), "select cxc_balance from transacciones_cxc where tdo_codigo = 'FR'"
                             " order by cxc_item");
        cuota.open();
        ASSERT_FALSE(cuota.isEmpty());
        const QString primera = QLocale(QLocale::English).toString(cuota.dbl("cxc_balance"), 'f', 2);
        dejar(campo("editmonto"), primera, campo("editmon_codigo"));
        auto* grabar = r->findChild<QPushButton*>("btnGrabar");
        ASSERT_TRUE(grabar);
        grabar->click();
        ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.") << texto().toStdString();
        EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = 'RI' and usr_codigo_add = 'CAJERA'"), 1);
        EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'RI' and usr_codigo = 'CAJERA'"), 1);
        prueba::cerrarVentana(pantalla);
    }

    // ---- A cash return of the ticket and a credit return of the invoice, each printed (and so
    // posted) as its credit note.
    auto devolver = [&](const QString& tdo, const QString& tdoFactura, qint64 factura,
                        const QString& fpa) {
        SCOPED_TRACE(tdo.toStdString());
        limpiar();
        auto& d = ventana<TFProDevoluciones>();
        ASSERT_TRUE(d.impresionFiscal()) << texto().toStdString();
        ASSERT_TRUE(teclear(d.editTdo_codigo, tdo, [&] { d.editTdo_codigoExit(); })) << texto().toStdString();
        ASSERT_TRUE(teclear(d.edittdo_codigo_referencia, tdoFactura,
                             [&] { d.edittdo_codigo_referenciaExit(); }));
        ASSERT_TRUE(teclear(d.editfac_codigo_referencia, QString::number(factura),
                             [&] { d.editfac_codigo_referenciaExit(); }))
            << texto().toStdString();
        d.btnseleccionClick();
        d.BitBtn2Click();
        ASSERT_TRUE(d.sgDetalle->enterText(TFProDevoluciones::cCantidad, 0, "1"));
        // The concept starts as the invoice's; an invoice saved without one leaves it to type.
        if (d.editdev_concepto->text().trimmed().isEmpty()) d.editdev_concepto->setText("DEVUELVE UNO");
        if (!fpa.isEmpty()) {
            ASSERT_TRUE(teclear(d.Editfpa_codigo, fpa, [&] { d.Editfpa_codigoExit(); }));
        }
        if (d.editcaj_codigo->isEnabled() && d.editcaj_codigo->text().isEmpty()) {
            ASSERT_TRUE(teclear(d.editcaj_codigo, "01", [&] { d.editcaj_codigoExit(); }));
        }
        ASSERT_TRUE(ui::guarded([&] { d.btnGrabarClick(); })) << texto().toStdString();
        ASSERT_EQ((*mensajes)->last(), "Proceso terminado satisfactoriamente.") << texto().toStdString();
        ASSERT_TRUE(ui::guarded([&] { d.btnImprimirClick(); })) << texto().toStdString();
        const QString numero = d.editdev_codigo->text();
        db::Query h(c(), "select * from devoluciones_ventas where tdo_codigo = :t and dev_codigo = :n");
        h.bind("t", tdo).bind("n", numero.toLongLong()).open();
        ASSERT_EQ(h.recordCount(), 1);
        EXPECT_EQ(h.str("dev_estado"), "A") << tdo.toStdString();
        EXPECT_EQ(h.str("dev_ncf").left(3), "B04");
        EXPECT_EQ(contar("nif_factura", "tdo_codigo = '" + tdo + "'"), 1) << texto().toStdString();
        EXPECT_EQ(ultimoTotal(), QString::number(h.dbl("dev_neto"), 'f', 2));
    };
    devolver("DVE", "FC", numeroTicket, "EF");
    EXPECT_EQ(contar("cuadre_caja_detalle", "tdo_codigo = 'DVE' and usr_codigo = 'CAJERA' and "
                                            "fpa_codigo = 'EF'"),
              1);
    devolver("DV", "FR", numeroCredito, QString());
    // Nothing sent the user to an unexplained screen.
    limpiar();
    for (const QString& x : std::as_const(vistos)) {
        EXPECT_FALSE(x.contains("AGOTADA")) << x.toStdString();
        EXPECT_FALSE(x.contains("no encontrado")) << x.toStdString();
        EXPECT_FALSE(x.contains("no es valido")) << x.toStdString();
        EXPECT_FALSE(x.startsWith("Debe especificar")) << x.toStdString();
        EXPECT_FALSE(x.contains("acceo")) << x.toStdString();
    }
}

}  // namespace
