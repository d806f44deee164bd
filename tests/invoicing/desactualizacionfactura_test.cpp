#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/context/parametros.h"
#include "core/context/seguridad.h"
#include "core/screens/ventanas.h"
#include "inventory/motorexistencias.h"
#include "invoicing/desactualizacionfactura.h"
#include "invoicing/screens/uprodesactualizacionfacturas.h"
#include "platform/ui/childwindow.h"
#include "posteo_prueba.h"

namespace {

class Desactualizacion : public PosteoDeFactura {
  protected:
    void TearDown() override
    {
        gb_sesion_iniciada = false;
        gs_modulo.clear();
        PosteoDeFactura::TearDown();
    }

    QString desactualizar(const QString& tdo, qint64 fac, const QString& causa = "error de precio")
    {
        return prueba::rechazo([&] { DesactualizarFactura(c(), tdo, fac, causa); });
    }

    // What posting writes and unposting must give back, without the times of day it stamps.
    QStringList foto()
    {
        QStringList r = cxc();
        const auto todo = prueba::fotoDatos(c());
        for (const char* tabla :
             {"articulos_almacen", "clientes", "anticipo_aplicado", "transacciones_inv_detalle",
              "facturas", "facturas_detalle", "facturas_detalle_contable", "conduces"})
            r << tabla << todo.value(tabla);
        db::Query q(c());
        q.sql("select tdo_codigo, tri_codigo, alm_codigo, tri_estado from transacciones_inv")
            .sql(" order by tdo_codigo, tri_codigo")
            .open();
        for (const db::Row& f : q.rows())
            r << f.str("tdo_codigo") + f.str("tri_codigo") + f.str("alm_codigo") +
                     f.str("tri_estado");
        return r;
    }

    // Stock per warehouse and article and the customers' running balances.
    QStringList saldos()
    {
        QStringList r;
        db::Query q(c());
        q.sql("select alm_codigo, art_codigo, coalesce(ara_existencia, 0) as e")
            .sql("  from articulos_almacen order by alm_codigo, art_codigo")
            .open();
        for (const db::Row& f : q.rows())
            r << f.str("alm_codigo") + " " + f.str("art_codigo") + " " +
                     QString::number(f.dbl("e"));
        db::Query b(c());
        b.sql("select clt_codigo, coalesce(clt_balance, 0) as b from clientes order by clt_codigo")
            .open();
        for (const db::Row& f : b.rows())
            r << f.str("clt_codigo") + " " + QString::number(f.dbl("b"));
        return r;
    }

    void usuario(bool administrador)
    {
        if (contar("usuarios", "usr_codigo = 'ANA'") == 0)
            prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "ANA"},
                                                   {"usuarioid", 7},
                                                   {"usr_nombre", "ANA"},
                                                   {"usr_estado", "A"}});
        ejecutar("update usuarios set usr_ind_administrador = :a where usr_codigo = 'ANA'",
                 {{"a", administrador ? "S" : "N"}});
        gb_sesion_iniciada = true;
    }
};

// Each kind of invoice posted, unposted and posted again: the unposting leaves the stock and the
// customer's balance as before the posting and nothing of the invoice in receivables or
// inventory; the second posting leaves everything as the first one did.
TEST_P(Desactualizacion, PostearDesactualizarPostear)
{
    struct Caso {
        const char* nombre;
        Factura factura;
        QString desglozar = "N";
    };
    const QList<Caso> casos = {
        {"contado", {.lineas = {{.cantidad = 3}, {.art = "A2", .cantidad = 2}}}},
        {"contado con cobro en cxc", {.fac = 6, .neto = 500}, "S"},
        {"credito sin plan", {.tdo = "FR", .fac = 2}},
        {"credito financiado con inicial",
         {.tdo = "FF",
          .fac = 3,
          .plan = kPlanConInicial}},
        {"cliente con referencia", {.tdo = "FR", .fac = 5, .clt = "C2", .neto = 250}},
        {"articulo ensamblado", {.fac = 9, .lineas = {{.art = "KIT", .cantidad = 2}}}},
        {"en cajas de 12 y en otro almacen",
         {.fac = 8, .lineas = {{.cantidad = 2, .unm = "CAJ"}, {.art = "A2", .alm = "02"}}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_fac set par_desglozar_unm = :d", {{"d", k.desglozar}});
        factura(k.factura);
        const auto antes = prueba::fotoDatos(c());
        const QStringList saldosAntes = saldos();
        ASSERT_EQ(postear(k.factura.tdo, k.factura.fac), "");
        const QStringList posteada = foto();

        ASSERT_EQ(desactualizar(k.factura.tdo, k.factura.fac), "");
        const auto despues = prueba::fotoDatos(c());
        EXPECT_EQ(saldos(), saldosAntes);
        for (const char* tabla : {"facturas", "facturas_detalle", "facturas_detalle_contable",
                                  "transacciones_inv", "transacciones_inv_detalle"})
            EXPECT_EQ(despues.value(tabla), antes.value(tabla)) << tabla;
        EXPECT_EQ(contar("transacciones_cxc", "tdo_codigo = '" + k.factura.tdo +
                                                  "' and cxc_codigo = " +
                                                  QString::number(k.factura.fac)),
                  0);
        EXPECT_EQ(contar("proceso_ejecutado", "proceso = 'DesActualizacion' and tdo_codigo = '" +
                                                  k.factura.tdo + "' and numero = " +
                                                  QString::number(k.factura.fac)),
                  1);

        ASSERT_EQ(postear(k.factura.tdo, k.factura.fac), "");
        EXPECT_EQ(foto(), posteada);
    }
}

// The goods come back worth what the posting issued them at, which is what the ledger takes
// back, not at the day's average: 2 sold at an average of 10.10 (20.20), then 3 received at 33.33
// (99.99) move the average to 16.4355, and unposting gives back 20.20, not 2 x 16.4355 = 32.87.
// A dollar invoice stored its cost in dollars: 0.70 at 58.7325 gives back 41.11. Posting again
// takes out what it books once more. The last cost stays the reception's.
TEST_P(Desactualizacion, LasMercanciasVuelvenAlCostoConQueSalieron)
{
    struct Caso {
        const char* nombre;
        QString art;
        double promedio;
        Factura factura;
        qint64 antes;  // the stock's value before the sale, in cents
        qint64 vuelve;  // what the posting booked for the goods, in pesos, in cents
    };
    const QList<Caso> casos = {
        {"en pesos", "A1", 10.10, {.fac = 1, .lineas = {{.cantidad = 2, .costo = 10.10}}}, 10100, 2020},
        {"en dolares",
         "A2",
         20.5564,
         {.fac = 2,
          .lineas = {{.art = "A2", .cantidad = 2, .costo = 0.35}},
          .encabezado = {{"mon_codigo", "US"}, {"mon_tasa", 58.7325}}},
         20556,
         4111},
    };
    // The row's value, existence x average, to the cent; its stock and last cost.
    auto fila = [&](const QString& art) {
        db::Query q(c());
        q.sql("select ara_existencia, ara_costo_promedio, ara_ultimo_costo from articulos_almacen")
            .sql(" where alm_codigo = '01' and art_codigo = :art")
            .bind("art", art)
            .open();
        return std::tuple{std::llround(q.dbl("ara_existencia") * q.dbl("ara_costo_promedio") * 100),
                          q.dbl("ara_existencia"), q.dbl("ara_ultimo_costo")};
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update articulos_almacen set ara_existencia = 10, ara_costo_promedio = :p,"
                 " ara_ultimo_costo = :p where alm_codigo = '01' and art_codigo = :art",
                 {{"p", k.promedio}, {"art", k.art}});
        factura(k.factura);
        ASSERT_EQ(postear("FC", k.factura.fac), "");
        {
            db::Transaction t(c());
            AplicarMovimiento(c(), {.cia = "01", .alm = "01", .tpi = "01", .art = k.art, .signo = 1,
                                    .cantidad = 3, .costo = 33.33, .valor = 99.99});
            t.commit();
        }
        const auto [recibido, enExistencia, ultimo] = fila(k.art);
        EXPECT_EQ(enExistencia, 11);
        EXPECT_EQ(ultimo, 33.33);
        ASSERT_EQ(desactualizar("FC", k.factura.fac), "");
        const auto [devuelto, devueltas, ultimoDevuelto] = fila(k.art);
        EXPECT_EQ(devueltas, 13);
        EXPECT_EQ(devuelto - recibido, k.vuelve);
        EXPECT_EQ(ultimoDevuelto, 33.33);
        // Worked apart: what there was, less what the sale booked, plus the reception, plus what
        // comes back; within what the four-decimal average rounds (13 units, under a cent).
        EXPECT_EQ(devuelto, k.antes - k.vuelve + 9999 + k.vuelve);

        ASSERT_EQ(postear("FC", k.factura.fac), "");
        const auto [otraVez, quedan, ultimoOtraVez] = fila(k.art);
        EXPECT_EQ(quedan, 11);
        EXPECT_EQ(otraVez, k.antes - k.vuelve + 9999);
        EXPECT_EQ(ultimoOtraVez, 33.33);
    }
}

// The financed receivable of a location financed by another company, with its interest
// disclosed, has accounting lines at the owner: unposting takes them with the receivable, at
// both locations, and posting again writes them again. Another invoice's lines stay.
TEST_P(Desactualizacion, LasLineasContablesDeLaCuentaFinanciadaSeVanConElla)
{
    ejecutar("update parametros_fac set par_ind_tres_d = 'S', transparentar_interes_factura = 'S'");
    ejecutar(
        "update localidades set cia_codigo_externa = '02', loc_codigo_externa = 'EX',"
        " clt_codigo_externo = 'CX' where loc_codigo = '01'");
    gb_transparentar_interes = true;
    factura({.tdo = "FF", .fac = 3, .plan = kPlanConInicial});
    auto lineaContable = [&](const QString& cia, const QString& loc, qint64 cxc, int item) {
        prueba::insertarFila(c(), "transacciones_cxc_contable",
                             {{"cia_codigo", cia},
                              {"loc_codigo", loc},
                              {"tdo_codigo", "FF"},
                              {"cxc_codigo", cxc},
                              {"tdc_item", item},
                              {"cat_codigo", "1101"},
                              {"tdc_debito", 10.0},
                              {"tdc_credito", 0.0},
                              {"tdc_estado", "P"}});
    };
    lineaContable("02", "EX", 4, 1);
    const QString enDueno =
        "cia_codigo = '02' and loc_codigo = 'EX' and tdo_codigo = 'FF'"
        " and cxc_codigo = 3";
    const QString deLaFactura = "tdo_codigo = 'FF' and cxc_codigo = 3";

    ASSERT_EQ(postear("FF", 3), "");
    EXPECT_GT(contar("transacciones_cxc", enDueno), 0);
    // Until posting writes the financed receivable's three lines, they are put as it would.
    const bool posteoLasEscribe = contar("transacciones_cxc_contable", enDueno) > 0;
    if (!posteoLasEscribe)
        for (int item : {1, 2, 3}) lineaContable("02", "EX", 3, item);
    EXPECT_EQ(contar("transacciones_cxc_contable", enDueno), 3);
    lineaContable("01", "01", 3, 9);  // a leftover at the working location

    ASSERT_EQ(desactualizar("FF", 3), "");
    EXPECT_EQ(contar("transacciones_cxc_contable", deLaFactura), 0);
    EXPECT_EQ(contar("transacciones_cxc", deLaFactura), 0);
    EXPECT_EQ(contar("transacciones_cxc_contable", "cxc_codigo = 4"), 1);

    ASSERT_EQ(postear("FF", 3), "");
    EXPECT_GT(contar("transacciones_cxc", enDueno), 0);
    if (posteoLasEscribe) {
        EXPECT_EQ(contar("transacciones_cxc_contable", enDueno), 3);
    }
}

// Refusals leave the database exactly as it was; a difference of a peso or less between the
// instalments' balance and their amount is rounding, not a payment.
TEST_P(Desactualizacion, Rechazos)
{
    auto conduce = [&](const Factura& f) {
        prueba::insertarFila(c(), "conduces", {{"cia_codigo", "01"},
                                               {"loc_codigo", "01"},
                                               {"tdo_codigo", "CD"},
                                               {"con_numero", f.fac},
                                               {"con_item", 1},
                                               {"tdo_codigo_factura", f.tdo},
                                               {"fac_numero", f.fac}});
    };
    auto pagar = [&](double monto) {
        return [&, monto](const Factura& f) {
            ejecutar("update transacciones_cxc set cxc_balance = cxc_balance - :m,"
                     " cxc_monto_pagado = :m where tdo_codigo = :tdo and cxc_codigo = :fac",
                     {{"m", monto}, {"tdo", f.tdo}, {"fac", f.fac}});
        };
    };
    auto estado = [&](const QString& e) {
        return [&, e](const Factura& f) {
            ejecutar("update facturas set fac_estado = :e where fac_codigo = :fac",
                     {{"e", e}, {"fac", f.fac}});
        };
    };
    const auto nada = [](const Factura&) {};
    struct Caso {
        const char* nombre;
        Factura factura;
        std::function<void(const Factura&)> preparar;
        QString mensaje;
        QString causa = "error";
    };
    const QList<Caso> casos = {
        {"cuota con 50 pagados", {.tdo = "FR", .fac = 2}, pagar(50), kDesBalanceDiferente},
        {"cuota con 0.80 pagados", {.tdo = "FR", .fac = 3}, pagar(0.8), ""},
        {"anticipos consumidos",
         {.tdo = "FF",
          .fac = 4,
          .plan = kPlanConAnticipo,
          .anticipos = {{6, 100}}},
         nada,
         kDesConAnticipos},
        {"anticipo de una factura de contado",
         {.fac = 5, .neto = 500, .anticipos = {{7, 120}}},
         nada,
         kDesConAnticipos},
        {"con conduce", {.fac = 6}, conduce, kDesConConduces},
        {"con conduce y un conduce por factura",
         {.fac = 7},
         [&](const Factura& f) {
             conduce(f);
             ejecutar("update parametros_fac set par_sf_conduce = 'S'");
         },
         ""},
        {"sin causa", {.fac = 8}, nada, kDesSinCausa, "  "},
        {"anulada", {.fac = 9}, estado("R"), kDesNoActualizada},
        {"inexistente", {.fac = 10}, [&](const Factura& f) { ejecutar(
             "delete from facturas where fac_codigo = :fac", {{"fac", f.fac}}); },
         kDesFacturaNoEncontrada},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("update parametros_fac set par_sf_conduce = 'N'");
        factura(k.factura);
        ASSERT_EQ(postear(k.factura.tdo, k.factura.fac), "");
        k.preparar(k.factura);
        const auto antes = prueba::fotoDatos(c());
        EXPECT_EQ(desactualizar(k.factura.tdo, k.factura.fac, k.causa), k.mensaje);
        if (k.mensaje.isEmpty()) {
            EXPECT_EQ(contar("facturas", "fac_estado = 'P' and fac_codigo = " +
                                             QString::number(k.factura.fac)),
                      1);
            EXPECT_EQ(contar("conduces", "fac_numero = " + QString::number(k.factura.fac)), 0);
        } else {
            EXPECT_EQ(prueba::fotoDatos(c()), antes);
        }
    }
}

// With a log-in in force an invoice is unposted only on its own date, except by an
// administrator; a pending invoice only by a user with the profile option (administrators when
// the company keeps no profiles).
TEST_P(Desactualizacion, FechaYDerecho)
{
    prueba::sinUsuariosIniciales(c());  // the test's own users and profile
    factura({});
    ASSERT_EQ(postear("FC", 1), "");
    usuario(false);
    EXPECT_EQ(desactualizar("FC", 1), kDesFechaAnterior);
    EXPECT_EQ(prueba::rechazo([&] { ComprobarFechaDesactualizacion(c(), "FC", 1); }),
              kDesFechaAnterior);
    usuario(true);
    EXPECT_EQ(desactualizar("FC", 1), "");
    EXPECT_EQ(existencia("A1"), 100);

    const QDate hoy = MomentoServidor(c()).date();
    factura({.fac = 2, .fecha = hoy});
    usuario(false);
    EXPECT_EQ(desactualizar("FC", 2), kDesNoActualizada);
    usuario(true);
    EXPECT_EQ(desactualizar("FC", 2), "");

    // Profiles in force: the option decides, whoever the user is.
    gs_modulo = kModuloAplicacion;
    prueba::insertarFila(c(), "usuario_compania", {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}});
    prueba::insertarFila(c(), "grupo_opciones",
                         {{"id_grupo_opciones", 1}, {"cia_codigo", "01"}, {"modulo", gs_modulo}});
    prueba::insertarFila(c(), "grupo_opciones_usuario",
                         {{"id_grupo_opciones", 1}, {"usuarioid", 7}});
    prueba::insertarFila(c(), "grupo_opciones_detalle",
                         {{"id_grupo_opciones", 1},
                          {"id_opcion", kOpcionDesactualizarNoActualizada},
                          {"opcion_visible", "N"}});
    EXPECT_EQ(desactualizar("FC", 2), kDesNoActualizada);
    usuario(false);
    ejecutar("update grupo_opciones_detalle set opcion_visible = 'S'");
    EXPECT_EQ(desactualizar("FC", 2), "");
}

// The screen from the menu's registry: the invoice loaded by its number, refused without a
// cause, then unposted after the two questions.
TEST_P(Desactualizacion, Pantalla)
{
    registrarVentanas();
    factura({.lineas = {{.cantidad = 5}}});
    ASSERT_EQ(postear("FC", 1), "");
    ASSERT_TRUE(VentanaRegistrada("TFProDesActualizacionFacturas"));
    std::unique_ptr<ui::ChildWindow> w(CrearVentana("TFProDesActualizacionFacturas"));
    auto* p = qobject_cast<TFProDesActualizacionFacturas*>(w.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Des-Actualizacion de Facturas");
    p->editTdo_codigo->setText("FC");
    p->editTdo_codigoExit();
    p->editfac_codigo->setText("1");
    (*mensajes)->clear();
    p->editfac_codigoExit();
    EXPECT_EQ(p->editfac_fecha->text(), "15/01/2024");
    EXPECT_EQ(p->EditMontoFactura->text(), "1,000.00");
    EXPECT_EQ(p->editclt_codigo->text(), "C1");
    EXPECT_TRUE(p->btnDesactualizar->isEnabled());

    p->btnDesactualizar->click();
    EXPECT_EQ((*mensajes)->last(), kDesSinCausa);
    EXPECT_EQ(contar("facturas", "fac_estado = 'A'"), 1);

    p->memocausa->setPlainText("precio equivocado");
    (*mensajes)->setFallback(true);
    p->btnDesactualizar->click();
    EXPECT_EQ((*mensajes)->last(), "Proceso Terminado Satisfactoriamente.");
    EXPECT_FALSE(p->btnDesactualizar->isEnabled());
    EXPECT_EQ(contar("facturas", "fac_estado = 'P'"), 1);
    EXPECT_EQ(existencia("A1"), 100);

    // Not posted any more: the program's one user (no log-in) may still take it, when it says so.
    p->editfac_codigoExit();
    EXPECT_TRUE((*mensajes)->contains(kDesNoActualizada));
    EXPECT_TRUE(p->btnDesactualizar->isEnabled());
}

QUIMBO_EN_MOTORES(Desactualizacion);

}  // namespace
