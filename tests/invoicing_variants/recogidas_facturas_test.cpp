// What the four invoice forms (the invoice screen, interest disclosure, single note, transport)
// share when they take a quotation or pro-forma in: the document's customer with its checks and
// flags, the stock checked at the save, the merged pro-formas closed by their key, and the
// pending credit applications of the customer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "../invoicing/factura_prueba.h"
#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"
#include "core/screens/ventanas.h"
#include "customers/screens/uconsultasolicitudcredito.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/lineas_reglas.h"
#include "invoicing/referencias_reglas.h"
#include "invoicing/screens/uframeprefacturas.h"
#include "invoicing/screens/uprofacturas.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "invoicing_variants/screens/uprofacturasti.h"
#include "invoicing_variants/screens/uprogeneracionfacturas.h"
#include "invoicing_variants/screens/uproprefacturas.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"
#include "support/pantalla.h"

namespace {

using F = TFProFacturas;

struct LineaPrefactura {
    QString art = "A2";
    double cantidad = 1;
    double precio = 100;
    double costo = 0;
    double sinInteres = 0;  // the price before interest of a pro-forma that discloses it
};

struct Prefactura {
    QString tdo = "ZP";
    qint64 num = 1;
    QString clt = "C1";
    QString estado = "P";
    QList<LineaPrefactura> lineas{LineaPrefactura{}};
    double inicial = 0;
    int cuotas = 1;
    double interes = 0;
};

// A company set up for saving invoices (factura_prueba.h) whose screens open with the cash type
// FC, the walk-in customer CONT, cash desk 01 and the seller VE, and whose pro-formas are of the
// types ZP and PT.
class RecogidasFacturas : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        registrarVentanas();
        gs_alm_default = "01";
        gs_costo_utilizado = "P";
        gr_cia_itbis = 18;
        gs_cia_tipo_empresa.clear();
        gb_transparentar_interes = false;
        gb_ind_tres_d = false;
        gs_tdo_codigo_doc.clear();
        gi_numero_doc = 0;
        gs_tdo_codigo_referencia.clear();
        gi_numero_referencia = 0;
        gs_prefactura.clear();
        gs_numero_solicitud_credito.clear();
        ejecutar("update almacenes set alm_ind_facturable = 'S' where alm_codigo = '01'");
        ejecutar("insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) "
                 "select '01', '01', '01' where not exists (select 1 from almacen_localidad "
                 "where cia_codigo = '01' and alm_codigo = '01' and loc_codigo = '01')");
        ejecutar("update articulos set art_modificar_precio = 'S', art_ind_precio_unm = 'N',"
                 " art_markup_costo = 0, art_margen_minimo_venta = 0, art_markup_credito = 0,"
                 " art_facturar_debajo_costo = 'S', art_despacho_conduce = 'N'");
        ejecutar("update parametros_fac set par_tdo_codigo = 'FC', caj_codigo = '01'");
        ejecutar("update tipos_documentos set ncf_codigo = :n where tdo_codigo = 'FC'",
                 {{"n", prueba::kTipoNCF}});
        // What the fixture's company does not bring along already.
        const auto falta = [&](const QString& tabla, const QString& donde, const QVariantHash& fila) {
            db::Query q(c(), "select count(*) as n from " + tabla + " where " + donde);
            q.open();
            if (q.integer("n") == 0) prueba::insertarFila(c(), tabla, fila);
        };
        falta("vendedores", "ven_codigo = 'VE'",
              {{"cia_codigo", "01"}, {"ven_codigo", "VE"}, {"ven_nombre", "PEDRO"}, {"ven_estado", "A"}});
        falta("condiciones_pago", "cpa_codigo = 'CO'",
              {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}, {"cpa_descripcion", "CONTADO"}, {"cpa_dias", 0}});
        falta("caja", "caj_codigo = '01'",
              {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"caj_codigo", "01"}, {"caj_estado", "A"},
               {"caj_turno", "1"}});
        ejecutar("update caja set caj_estado = 'A', caj_turno = '1' where caj_codigo = '01'");
        falta("monedas", "mon_codigo = 'RD'", {{"mon_codigo", "RD"}});
        for (const char* t : {"ZP", "PT"})
            prueba::tipoDocumento(c(), {.tdo = t, .tipo = "PF", .entradaSalida = "S"});
        ejecutar("update clientes set clt_paga_itbis = 'S', ven_codigo = null, cpa_codigo = null");
        // The single-note save debits each payment form's own account.
        ejecutar("update formas_pago set cat_codigo = '1101' where fpa_codigo = 'EF'");
        // NCF numbered by location, as the fixture's counters are.
        ejecutar("update companias set cia_ncf_cialoc = 'L'");
    }
    void TearDown() override
    {
        (*mensajes)->setFallback(true);  // lines left on a new invoice are given up
        for (QPointer<QWidget>& w : pantallas) prueba::cerrarVentana(w);
        EstablecerAreaMDI(nullptr);
        gs_cia_tipo_empresa.clear();
        gb_transparentar_interes = false;
        gb_ind_backorder = false;
        gs_prefactura.clear();
        FacturaBase::TearDown();
    }

    // The form as the user gets it; the single note and interest disclosure forms are chosen by
    // the invoicing parameters, the transport one by the company type.
    F& abrir(const QString& clase)
    {
        gb_transparentar_interes = clase == "TFProFacturasTI";
        if (clase == "TFProFacturasMTR") gs_cia_tipo_empresa = "TORVENLA";
        auto* w = qobject_cast<F*>(CrearVentana(clase));
        pantallas << QPointer<QWidget>(w);
        prueba::activarVentana(w);
        return *w;
    }
    void cerrar(F& f)
    {
        QPointer<QWidget> w = &f;
        (*mensajes)->setFallback(true);  // lines left on a new invoice are given up
        prueba::cerrarVentana(w);
        (*mensajes)->setFallback(false);
        gs_cia_tipo_empresa.clear();
    }

    void prefactura(const Prefactura& p)
    {
        double neto = 0;
        for (const LineaPrefactura& l : p.lineas) neto += l.cantidad * l.precio;
        prueba::insertarFila(c(), "prefacturas",
                             {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", p.tdo},
                              {"prf_codigo", p.num}, {"clt_codigo", p.clt},
                              {"nombre_cliente", QString("COMPRADOR " + p.clt)}, {"ven_codigo", "VE"},
                              {"cpa_codigo", "CO"}, {"prf_bruto", neto}, {"prf_impuesto", 0.0},
                              {"prf_neto", neto}, {"prf_estado", p.estado},
                              {"prf_indicador_facturada", "N"}, {"prf_fecha", QDate::currentDate()},
                              {"prf_inicial", p.inicial}, {"prf_cantidad_cuotas", p.cuotas},
                              {"prf_interes", p.interes}});
        int item = 0;
        for (const LineaPrefactura& l : p.lineas) {
            // The line and sub-line as the pro-forma screen stores them: the article's.
            db::Query a(c(), "select lin_codigo, sbl_codigo from articulos where art_codigo = :a");
            a.bind("a", l.art).open();
            prueba::insertarFila(
                c(), "prefacturas_detalle",
                {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"tdo_codigo", p.tdo},
                 {"prf_codigo", p.num}, {"dpf_item", ++item}, {"alm_codigo", "01"},
                 {"lin_codigo", a.str("lin_codigo")}, {"sbl_codigo", a.str("sbl_codigo")},
                 {"art_codigo", l.art}, {"unm_codigo", "UND"}, {"dpf_cantidad", l.cantidad},
                 {"dpf_precio", l.precio}, {"dpf_precio_itbis", l.precio},
                 {"dpf_impuesto", 0.0}, {"dpf_neto", l.cantidad * l.precio},
                 {"dpf_costo_unitario", l.costo}, {"dpf_precio_sin_interes", l.sinInteres},
                 {"dpf_estado", "P"}});
        }
    }

    static bool referencia(F& f, const QString& tdo, qint64 num)
    {
        f.edittdo_codigo_referencia->setText(tdo);
        f.editfac_codigo_referencia->setText(QString::number(num));
        return ui::guarded([&] { F::acciones().referencia(f); });
    }
    // Ticks the pro-formas of that type and numbers in the form's picker and answers Yes.
    void fusionar(F& f, const QString& tdo, const QList<qint64>& numeros)
    {
        f.edittdo_codigo_referencia->setText(tdo);
        f.btnPrefacturas->click();
        TFrameprefacturas& p = *f.Frameprefacturas1;
        ASSERT_TRUE(p.isVisible());
        // Any customer's: the walk-in customer on screen is not the one the pro-formas name.
        p.editClt_Codigo->clear();
        p.btnaceptarClick();
        int marcadas = 0;
        for (int r = 0; r < p.DBAdvGrid1->rowCount(); ++r)
            for (const qint64 n : numeros)
                if (p.DBAdvGrid1->item(r, TFrameprefacturas::cNumero) &&
                    p.DBAdvGrid1->item(r, TFrameprefacturas::cNumero)->text().toLongLong() == n &&
                    p.DBAdvGrid1->item(r, TFrameprefacturas::cTipo)->text().trimmed() == tdo) {
                    p.marcar(r, true);
                    ++marcadas;
                }
        ASSERT_EQ(marcadas, numeros.size());
        (*mensajes)->answer(true);
        p.btn1->click();
    }

    QStringList lineas(const F& f) const
    {
        QStringList out;
        for (int r = 0; r < f.sgDetalle->rowCount(); ++r)
            if (!f.sgDetalle->cells(F::cArt, r).trimmed().isEmpty())
                out << f.sgDetalle->cells(F::cArt, r) + " " + f.sgDetalle->cells(F::cCantidad, r) +
                           " " + f.sgDetalle->cells(F::cPrecio, r) + " " +
                           f.sgDetalle->cells(F::cImpuesto, r);
        return out;
    }
    int veces(const QString& texto) const
    {
        int n = 0;
        for (const QString& t : (*mensajes)->texts()) n += t == texto;
        return n;
    }

    QList<QPointer<QWidget>> pantallas;
};

// ---- The document's customer ----

class ClienteRecogido : public RecogidasFacturas {};
QUIMBO_EN_MOTORES(ClienteRecogido);

// A pro-forma of a customer who pays no ITBIS, picked up while the walk-in customer (who pays it)
// is on screen: its lines carry no tax, whether prices are typed with ITBIS or without.
TEST_P(ClienteRecogido, TaxFollowsTheDocumentsCustomer)
{
    prueba::cliente(c(), "C3", "TERCERO");
    ejecutar("update clientes set clt_paga_itbis = 'N' where clt_codigo = 'C3'");
    struct Caso {
        const char* nombre;
        QString transparentar;
        double precio;
        QString neto;
    };
    const Caso casos[] = {
        {"prices without ITBIS", "N", 57.35, "114.70"},
        {"prices with ITBIS", "S", 67.67, "135.34"},
    };
    qint64 num = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_fac set par_transparentar_itbis = :t", {{"t", k.transparentar}});
        prefactura({.num = ++num, .clt = "C3", .lineas = {{.art = "A2", .cantidad = 2, .precio = k.precio}}});
        F& f = abrir("TFProFacturas_mv");
        ASSERT_EQ(f.estado.gs_clt_paga_itbis, "S") << "the walk-in customer pays it";
        ASSERT_TRUE(referencia(f, "ZP", num)) << (*mensajes)->texts().join(" | ").toStdString();
        EXPECT_EQ(f.editclt_codigo->text(), "C3");
        EXPECT_EQ(f.estado.gs_clt_paga_itbis, "N");
        EXPECT_EQ(f.sgDetalle->cells(F::cImpuesto, 0), "0.00");
        EXPECT_EQ(f.total(F::tImpuesto), "0.00");
        EXPECT_EQ(f.total(F::tNeto), k.neto);
        EXPECT_EQ(f.editcliente->text(), "COMPRADOR C3") << "the buyer as the pro-forma names it";
        cerrar(f);
    }
}

// A pro-forma of a customer whose status is not active is refused as the customer field refuses
// it: once, and the form stays as it was; by reference on the interest and transport forms,
// merged on the single-note form.
TEST_P(ClienteRecogido, InactiveCustomerIsRefusedOnce)
{
    prueba::clienteCompleto(c(), {.clt = "C9", .stc = "SU", .condicion = "Inactivo"});
    ejecutar("update status_clientes set stc_descripcion = 'SUSPENDIDO' where stc_codigo = 'SU'");
    ejecutar("update clientes set clt_estado = 'I' where clt_codigo = 'C9'");
    prefactura({.num = 5, .clt = "C9"});
    const QString rechazo = kClienteStatus + "SUSPENDIDO";
    struct Caso {
        const char* clase;
        bool fusion;
    };
    for (const Caso& k : {Caso{"TFProFacturasTI", false}, Caso{"TFProFacturasMTR", false},
                          Caso{"TFProFacturas_mv", true}}) {
        SCOPED_TRACE(k.clase);
        F& f = abrir(k.clase);
        const QString cliente = f.editclt_codigo->text();
        const QString nombre = f.editcliente->text();
        (*mensajes)->clear();
        if (k.fusion)
            fusionar(f, "ZP", {5});
        else
            EXPECT_FALSE(referencia(f, "ZP", 5));
        EXPECT_EQ(veces(rechazo), 1) << (*mensajes)->texts().join(" | ").toStdString();
        EXPECT_EQ((*mensajes)->last(), rechazo);
        EXPECT_EQ(f.editclt_codigo->text(), cliente);
        EXPECT_EQ(f.editcliente->text(), nombre);
        EXPECT_TRUE(lineas(f).isEmpty());
        EXPECT_TRUE(f.estado.prefacturasFusionadas.isEmpty());
        cerrar(f);
    }
}

// A recalled invoice takes its customer's flags as they are, while its buyer stays the one it
// was saved with.
TEST_P(ClienteRecogido, RecalledInvoiceTakesItsCustomersFlags)
{
    prueba::cliente(c(), "C3", "TERCERO");
    ejecutar("update clientes set clt_paga_itbis = 'N' where clt_codigo = 'C3'");
    factura::Factura guardada = facturaContado();
    guardada.encabezado.clt_codigo = "C3";
    GrabacionFactura g;
    ASSERT_TRUE(GrabarFactura(c(), guardada, e, g)) << (*mensajes)->texts().join(" | ").toStdString();
    // Opened empty, with the walk-in customer: the save hands its invoice to the next form.
    gi_numero_doc = 0;
    F& f = abrir("TFProFacturas");
    ASSERT_EQ(f.estado.gs_clt_paga_itbis, "S") << (*mensajes)->texts().join(" | ").toStdString();
    f.editfac_codigo->setText(QString::number(guardada.clave.fac_codigo));
    ASSERT_TRUE(ui::guarded([&] { F::acciones().recuperar(f); }));
    EXPECT_EQ(f.editclt_codigo->text(), "C3");
    EXPECT_EQ(f.estado.gs_clt_paga_itbis, "N");
    EXPECT_EQ(f.editcliente->text(), "COMPRADOR DE PASO");
    EXPECT_EQ(f.estado.gs_clt_cedula, "00112345678");
}

// ---- A pro-forma that discloses its interest ----

class PrefacturaConInteres : public RecogidasFacturas {};
QUIMBO_EN_MOTORES(PrefacturaConInteres);

// Priced with interest 2.5, initial 350.00 and 10 instalments, the pro-forma is invoiced at the
// prices it quoted. One whose stored terms give other prices (0.00 and 1 instalment, as a
// pro-forma saved without its breakdown stored them) is refused, and nothing is loaded.
TEST_P(PrefacturaConInteres, InvoicedAtThePricesItQuoted)
{
    ejecutar("update articulos set art_ind_impuesto = 'N'");
    const QList<LineaPrefactura> ls = {
        {.art = "A1", .cantidad = 3, .precio = 149.46, .costo = 80, .sinInteres = 125.40},
        {.art = "A2", .cantidad = 1, .precio = 322.75, .costo = 240, .sinInteres = 310.70}};
    prefactura({.num = 7, .lineas = ls, .inicial = 350, .cuotas = 10, .interes = 2.5});
    prefactura({.num = 8, .lineas = ls, .inicial = 0, .cuotas = 1, .interes = 2.5});
    // Credit customers are not held to their references here.
    ejecutar("update localidades set loc_indicador = 'N'");
    F& f = abrir("TFProFacturasTI");
    auto& ti = static_cast<TFProFacturasTI&>(f);
    // A credit type with a financing plan: the terms are typed there.
    f.editTdo_codigo->setText("FP");
    ASSERT_TRUE(ui::guarded([&] { f.editTdo_codigoExit(); }));

    (*mensajes)->clear();
    EXPECT_FALSE(referencia(f, "ZP", 8));
    EXPECT_EQ((*mensajes)->texts(), QStringList{facturasti::kPreciosNoCorresponden});
    EXPECT_TRUE(lineas(f).isEmpty());

    ASSERT_TRUE(referencia(f, "ZP", 7)) << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ(lineas(f), QStringList({"A1 3.00 149.46 0.00", "A2 1.00 322.75 0.00"}));
    EXPECT_EQ(f.sgDetalle->cells(TFProFacturasTI::cPrecioSinInteres, 0), "125.40");
    EXPECT_EQ(f.total(F::tNeto), "771.13");
    EXPECT_EQ(ti.editMontoInicial->text(), "350.00");
    EXPECT_EQ(ti.editcuotas->text(), "10");
}

// ---- Stock at the save ----

class ExistenciaAlGrabar : public RecogidasFacturas {
  protected:
    void SetUp() override
    {
        RecogidasFacturas::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos_almacen set ara_existencia = 7.25 where art_codigo = 'A1'");
        ejecutar("update articulos set art_ind_impuesto = 'N'");
    }
    // A pick-up of 12.5 of A1, saved on the form.
    bool grabar(const QString& clase, qint64 num)
    {
        prefactura({.num = num, .lineas = {{.art = "A1", .cantidad = 12.5, .precio = 10.10}}});
        F& f = abrir(clase);
        const bool recogida = referencia(f, "ZP", num);
        EXPECT_TRUE(recogida) << (*mensajes)->texts().join(" | ").toStdString();
        (*mensajes)->clear();
        f.btnGrabar->click();
        const bool grabada = !f.editfac_codigo->text().trimmed().isEmpty();
        cerrar(f);
        return recogida && grabada;
    }
};
QUIMBO_EN_MOTORES(ExistenciaAlGrabar);

// Short of stock, no form saves: the shortage is said once and no row, number or NCF is taken;
// the lines stay on the form, so closing it asks before they are lost.
TEST_P(ExistenciaAlGrabar, ShortageRefusesTheSave)
{
    const qint64 numero = contadorDocumento("FC");
    const QString ncf = contadorNCF();
    qint64 num = 0;
    for (const char* clase : {"TFProFacturas", "TFProFacturasTI", "TFProFacturas_mv"}) {
        SCOPED_TRACE(clase);
        EXPECT_FALSE(grabar(clase, ++num));
        EXPECT_EQ((*mensajes)->texts(), QStringList({kSinExistenciaLista + "A1", kCerrarSinGrabar}));
        EXPECT_EQ(contar("facturas"), 0);
        EXPECT_EQ(contadorDocumento("FC"), numero);
        EXPECT_EQ(contadorNCF(), ncf);
        EXPECT_EQ(contar("prefacturas", "prf_estado = 'P'"), num) << "the pro-forma stays open";
    }
}

// A line delivered by note, back-orders allowed, or a type that moves no stock: saved.
TEST_P(ExistenciaAlGrabar, WhatTheCheckLetsThrough)
{
    struct Caso {
        const char* nombre;
        QString ajuste;
        bool backorder;
    };
    const Caso casos[] = {
        {"delivered by note", "update articulos set art_despacho_conduce = 'S' where art_codigo = 'A1'", false},
        {"back-orders", "", true},
        {"type without stock", "update tipos_documentos set tdo_afecta_existencia = 'N' where tdo_codigo = 'FC'", false},
    };
    qint64 num = 10;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update articulos set art_despacho_conduce = 'N'");
        ejecutar("update tipos_documentos set tdo_afecta_existencia = 'S' where tdo_codigo = 'FC'");
        if (!k.ajuste.isEmpty()) ejecutar(k.ajuste);
        gb_ind_backorder = k.backorder;
        // Posted: the customer has no invoice pending here for the next pick-up.
        ejecutar("update facturas set fac_estado = 'A'");
        const qint64 antes = contar("facturas");
        EXPECT_TRUE(grabar("TFProFacturas", ++num));
        EXPECT_TRUE((*mensajes)->contains(kFacturaGrabada)) << (*mensajes)->texts().join(" | ").toStdString();
        EXPECT_EQ(contar("facturas"), antes + 1);
    }
}

// ---- Merged pro-formas closed by their key ----

class CierrePrefacturas : public RecogidasFacturas {};
QUIMBO_EN_MOTORES(CierrePrefacturas);

// PF-14 picked and saved is closed with the invoice's type and number; PT-14, another
// customer's pending pro-forma of another type with the same number, stays as it was.
TEST_P(CierrePrefacturas, OnlyThePickedProFormaIsClosed)
{
    prueba::cliente(c(), "C2", "OTRO");
    for (const char* clase : {"TFProFacturas", "TFProFacturas_mv", "TFProFacturasMTR"}) {
        SCOPED_TRACE(clase);
        ejecutar("delete from prefacturas_detalle");
        ejecutar("delete from prefacturas");
        // Posted: C1 has no invoice pending here for the next form's pick-up.
        ejecutar("update facturas set fac_estado = 'A'");
        prefactura({.tdo = "ZP", .num = 14, .clt = "C1"});
        prefactura({.tdo = "PT", .num = 14, .clt = "C2"});
        F& f = abrir(clase);
        fusionar(f, "ZP", {14});
        ASSERT_EQ(lineas(f).size(), 1) << (*mensajes)->texts().join(" | ").toStdString();
        (*mensajes)->clear();
        f.btnGrabar->click();
        ASSERT_TRUE((*mensajes)->contains(kFacturaGrabada)) << (*mensajes)->texts().join(" | ").toStdString();
        const QString numero = f.editfac_codigo->text().trimmed();
        EXPECT_EQ(filas("prefacturas", "tdo_codigo",
                        {"prf_estado", "prf_indicador_facturada", "tdo_codigo_factura", "numero_factura"}),
                  QStringList({"PT:P:N::", "ZP:A:S:FC:" + numero}));
        EXPECT_EQ(filas("prefacturas_detalle", "tdo_codigo", {"dpf_estado"}),
                  QStringList({"PT:P", "ZP:A"}));

        // Saved again with another concept: the pro-forma this invoice closed is its own, and
        // the change is kept.
        f.editfac_concepto->setText("SEGUNDA GRABACION");
        (*mensajes)->clear();
        f.btnGrabar->click();
        ASSERT_TRUE((*mensajes)->contains(kFacturaGrabada)) << (*mensajes)->texts().join(" | ").toStdString();
        EXPECT_EQ(f.editfac_codigo->text().trimmed(), numero);
        EXPECT_EQ(contar("facturas", "fac_codigo = " + numero + " and fac_concepto = 'SEGUNDA GRABACION'"), 1);
        EXPECT_EQ(filas("prefacturas", "tdo_codigo",
                        {"prf_estado", "prf_indicador_facturada", "tdo_codigo_factura", "numero_factura"}),
                  QStringList({"PT:P:N::", "ZP:A:S:FC:" + numero}));
        cerrar(f);
    }
}

// A merged pro-forma invoiced or annulled at another workstation before the save refuses the
// save with the text its pick-up would give, and nothing is written.
TEST_P(CierrePrefacturas, ClosedMeanwhileRefusesTheSave)
{
    struct Caso {
        const char* nombre;
        QString cambio;
        QString rechazo;
    };
    const Caso casos[] = {
        {"invoiced", "prf_estado = 'A', prf_indicador_facturada = 'S', numero_factura = 99",
         referencias::kPrefacturaFacturada},
        {"annulled", "prf_estado = 'R'", referencias::kPrefacturaRechazada},
    };
    qint64 num = 14;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        prefactura({.num = ++num});
        F& f = abrir("TFProFacturas");
        fusionar(f, "ZP", {num});
        ASSERT_EQ(lineas(f).size(), 1);
        ejecutar("update prefacturas set " + k.cambio + " where prf_codigo = :n", {{"n", num}});
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        f.btnGrabar->click();
        EXPECT_EQ((*mensajes)->last(), kCanceladoFactura + k.rechazo);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
        cerrar(f);
    }
}

// A pro-forma picked up by reference and annulled at another workstation before the save is
// refused with its message, not closed under the invoice; picked up and saved, it is closed by
// its key with the invoice's type and number, and a second save of that invoice keeps it so.
TEST_P(CierrePrefacturas, PickedByReferenceClosedOnlyWhilePending)
{
    prefactura({.num = 21});
    F& f = abrir("TFProFacturas");
    ASSERT_TRUE(referencia(f, "ZP", 21)) << (*mensajes)->texts().join(" | ").toStdString();
    ejecutar("update prefacturas set prf_estado = 'R' where prf_codigo = 21");
    const auto antes = prueba::fotoDatos(c());
    (*mensajes)->clear();
    f.btnGrabar->click();
    EXPECT_EQ((*mensajes)->last(), kCanceladoFactura + referencias::kPrefacturaRechazada);
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
    cerrar(f);

    prefactura({.num = 22});
    F& g = abrir("TFProFacturas");
    ASSERT_TRUE(referencia(g, "ZP", 22)) << (*mensajes)->texts().join(" | ").toStdString();
    (*mensajes)->clear();
    g.btnGrabar->click();
    ASSERT_TRUE((*mensajes)->contains(kFacturaGrabada)) << (*mensajes)->texts().join(" | ").toStdString();
    const QString numero = g.editfac_codigo->text().trimmed();
    g.editfac_concepto->setText("OTRO CONCEPTO");
    (*mensajes)->clear();
    g.btnGrabar->click();
    ASSERT_TRUE((*mensajes)->contains(kFacturaGrabada)) << (*mensajes)->texts().join(" | ").toStdString();
    EXPECT_EQ(filas("prefacturas", "prf_codigo", {"prf_estado", "tdo_codigo_factura", "numero_factura"},
                    "prf_codigo = 22"),
              QStringList({"22:A:FC:" + numero}));
    cerrar(g);
}

// ---- Pending invoices on the single-note form ----

class PendientesMv : public RecogidasFacturas {};
QUIMBO_EN_MOTORES(PendientesMv);

// A customer with an invoice pending here is refused on the single-note form only in
// "FERRETERIA" companies, and the walk-in customer never; the invoice screen keeps its rule.
TEST_P(PendientesMv, RefusedOnlyInHardwareStores)
{
    prueba::cliente(c(), "DEUDOR", "DEUDOR");
    for (const auto& [clt, fac] : {std::pair{"DEUDOR", 7}, std::pair{"CONT", 8}})
        prueba::insertarFila(c(), "facturas", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                               {"tdo_codigo", "FC"}, {"fac_codigo", fac},
                                               {"clt_codigo", QString(clt)}, {"fac_estado", "P"}});
    struct Caso {
        const char* clase;
        QString tipoEmpresa;
        QString clt;
        bool rechazado;
    };
    const Caso casos[] = {
        {"TFProFacturas_mv", "", "DEUDOR", false},
        {"TFProFacturas_mv", "FERRETERIA", "DEUDOR", true},
        {"TFProFacturas_mv", "FERRETERIA", "CONT", false},
        {"TFProFacturas", "", "DEUDOR", true},
        {"TFProFacturas", "FERRETERIA", "DEUDOR", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.clase) + " " + k.tipoEmpresa.toStdString() + " " + k.clt.toStdString());
        gs_cia_tipo_empresa = k.tipoEmpresa;
        F& f = abrir(k.clase);
        f.editclt_codigo->setText(k.clt);
        (*mensajes)->clear();
        EXPECT_EQ(ui::guarded([&] { f.editclt_codigoExit(); }), !k.rechazado);
        if (k.rechazado) {
            EXPECT_EQ((*mensajes)->last(), kFacturasPendientes);
        }
        cerrar(f);
    }
}

// ---- Pending credit applications ----

class SolicitudesPendientes : public RecogidasFacturas {};
QUIMBO_EN_MOTORES(SolicitudesPendientes);

// "Solicitudes de Creditos Pendientes" opens the inquiry of the customer on screen on every
// form; a double-click on an application takes it into the invoice.
TEST_P(SolicitudesPendientes, ButtonOpensTheCustomersApplications)
{
    prueba::clienteCompleto(c(), {.clt = "C7", .nombres = "ROSA", .apellidos = "PAEZ"});
    prueba::insertarFila(c(), "solicitud_credito",
                         {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"clt_codigo", "501"},
                          {"codigo_cliente", "C7"}, {"clt_estado", "A"}, {"clt_ind_facturada", "N"},
                          {"clt_fecha_ingreso", QDate(2026, 3, 1)}, {"clt_limite_credito", 5000.0},
                          {"cuotas", 12}});
    prueba::insertarFila(c(), "solicitud_credito_articulo",
                         {{"cia_codigo", "01"}, {"clt_codigo", "501"}, {"alm_codigo", "01"},
                          {"tpi_codigo", "01"}, {"art_codigo", "A2"}, {"art_cantidad", 1.0},
                          {"art_precio", 100.0}});
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    for (const char* clase : {"TFProFacturas", "TFProFacturasTI", "TFProFacturas_mv", "TFProFacturasMTR"}) {
        SCOPED_TRACE(clase);
        gb_transparentar_interes = QString(clase) == "TFProFacturasTI";
        gs_cia_tipo_empresa = QString(clase) == "TFProFacturasMTR" ? "TORVENLA" : "";
        auto* f = qobject_cast<F*>(AbrirFormularioMDI(clase));
        ASSERT_NE(f, nullptr);
        f->editclt_codigo->setText("C7");
        ASSERT_TRUE(ui::guarded([&] { f->editclt_codigoExit(); })) << (*mensajes)->texts().join(" | ").toStdString();
        f->btn1->click();
        QApplication::processEvents();
        auto* consulta = dynamic_cast<TFconsultasolicitudcredito*>(VentanaDeSubventana(area->activeSubWindow()));
        ASSERT_NE(consulta, nullptr) << "the inquiry opened";
        EXPECT_EQ(gs_clt_codigo, "C7");
        EXPECT_EQ(consulta->editCliente->text(), "C7");
        EXPECT_TRUE(consulta->modoFactura());
        ASSERT_EQ(consulta->filas().size(), 1);
        consulta->gridDobleClick(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prueba::activarVentana(f);
        EXPECT_EQ(f->editnumero_solicitud_credito->text(), "501");
        EXPECT_EQ(f->sgDetalle->cells(F::cArt, 0), "A2");
        (*mensajes)->answer(true);  // the invoice's line is given up
        area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EstablecerAreaMDI(nullptr);
}

// ---- The pro-forma lists ----

class FormasDeLasListas : public RecogidasFacturas {};
QUIMBO_EN_MOTORES(FormasDeLasListas);

// "Generar Factura" opens the invoice form the menu opens, and "Imprimir" the menu's pro-forma
// screen, whatever the installation: interest disclosure, transport company, single note or
// neither.
TEST_P(FormasDeLasListas, ListsOpenTheInstallationsForms)
{
    struct Caso {
        const char* nombre;
        bool interes;
        QString tipoEmpresa;
        QString pagareUnico;
        QString factura;
        QString prefactura;
    };
    const Caso casos[] = {
        {"interest disclosed", true, "", "N", "TFProFacturasTI", "TfproPrefacturasti"},
        {"transport company", false, "TORVENLA", "N", "TFProFacturasMTR", "TfproPrefacturas"},
        {"single note", false, "", "S", "TFProFacturas_mv", "TfproPrefacturas_mv"},
        {"neither", false, "", "N", "TFProFacturas", "TfproPrefacturas"},
    };
    prefactura({.num = 3});
    const auto identificar = TfproPrefacturas::identificarOperador();
    TfproPrefacturas::identificarOperador() = [](QWidget*) { return true; };
    QMainWindow ventana;
    auto* area = new QMdiArea;
    ventana.setCentralWidget(area);
    ventana.show();
    EstablecerAreaMDI(area);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gb_transparentar_interes = k.interes;
        gs_cia_tipo_empresa = k.tipoEmpresa;
        ejecutar("update parametros_fac set par_formato_pagare_unico = :p", {{"p", k.pagareUnico}});
        auto* g = qobject_cast<TFproGeneracionFacturas*>(AbrirFormularioMDI("TFproGeneracionFacturas"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->claseFactura(), k.factura);
        g->sgTransacciones->setRowCount(1);
        g->sgTransacciones->setCells(TFproListaPrefacturas::cTipo, 0, "ZP");
        g->sgTransacciones->setCells(TFproListaPrefacturas::cNumero, 0, "3");
        g->sgTransacciones->setCurrent(TFproListaPrefacturas::cTipo, 0);
        g->btnImprimir->click();
        QApplication::processEvents();
        ui::ChildWindow* w = VentanaDeSubventana(area->activeSubWindow());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(QString(w->metaObject()->className()), k.prefactura);
        area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EstablecerAreaMDI(nullptr);
    TfproPrefacturas::identificarOperador() = identificar;
}

}  // namespace
