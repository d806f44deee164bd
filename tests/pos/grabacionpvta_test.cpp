#include <gtest/gtest.h>

#include <algorithm>

#include "core/context/globals.h"
#include "invoicing/factura_prueba.h"
#include "platform/db/query.h"
#include "invoicing/posteofactura.h"
#include "pos/ventapos.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "support/puntoventa_prueba.h"

#include <QRegularExpression>

namespace {

using pvta::GrabarVentaPvta;
using pvta::LeerVentaPvta;
using pvta::SumarTotalesPvta;
using pvta::VentaPvta;

// Every row of every table a sale's save and posting change, one line each, in the order of
// its columns: the tables whose rows differ from before, whole. The columns that hold the
// moment of the save are left out.
QStringList filasCambiadas(db::Connection& c, const QMap<QString, QStringList>& antes,
                           QMap<QString, QStringList>* todas = nullptr)
{
    static const QRegularExpression kMomento(
        QStringLiteral(" ?\\b(fecha_add|hora_add|fecha_mod|hora_mod|trs_hora|fecha|hora)=[^ ]*"));
    db::Query t(c, c.dialect().engine() == db::Engine::Sqlite
                       ? "select name as tabla from sqlite_master where type = 'table'"
                         " and name not like 'sqlite%' order by name"
                       : "select table_name as tabla from information_schema.tables"
                         " where table_schema = current_schema() and table_type = 'BASE TABLE'"
                         " order by table_name");
    t.open();
    QStringList r;
    for (const db::Row& f : t.rows()) {
        const QString tabla = f.str("tabla").toLower();
        // SQLite's own bookkeeping of generated keys: PostgreSQL keeps it in sequences.
        if (tabla == "autonumeracion") continue;
        QStringList filas = prueba::filasComoTexto(c, "select * from " + tabla);
        // A date the posting takes from the clock (the day a stock ran out) reads as "hoy".
        const QString hoy = QDate::currentDate().toString(Qt::ISODate);
        for (QString& l : filas) l.remove(kMomento).replace(hoy, QStringLiteral("hoy"));
        filas.sort();
        if (todas) todas->insert(tabla, filas);
        if (antes.value(tabla) == filas) continue;
        r << "# " + tabla;
        r << filas;
    }
    return r;
}

// Sales of the point of sale saved through the invoice tables. FC is a cash type without
// breakdown (one payment in the default form), FD shows the payment breakdown; both need
// authorisation here unless a test says otherwise, so the save does not post.
class GrabacionPuntoVenta : public prueba::FacturaBase {
  protected:
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("update articulos set art_ind_facturable = 'S', art_aplica_descuento = 'S',"
                 " art_porciento_itbis = 18, art_precio = 100");
        ejecutar("update tipos_documentos set tdo_autorizar = 'S'");
        ejecutar("update clientes set clt_paga_itbis = 'S'");
        prueba::cuentasVentaPvta(c());
        k.almacen = "01";
        k.cpa_codigo = "CO";
        k.itbis = {false, true, "01", "S"};
    }

    // Two units of A2 at 100 plus 18 % tax: 236.
    VentaPvta venta(const QString& tdo = "FC")
    {
        VentaPvta v;
        v.tdo_codigo = tdo;
        v.fecha = QDate(2026, 3, 2);
        v.clt_codigo = "C1";
        v.cliente = "JUAN";
        v.ven_codigo = "VE";
        v.caj_codigo = "01";
        v.caj_turno = "1";
        v.ncf_codigo = prueba::kTipoNCF;
        v.lineas = {pvta::EntradaArticulo(c(), {.codigo = "A2", .cantidad = 2}, entrada(), {})};
        v.totales = SumarTotalesPvta(v.lineas);
        return v;
    }
    pvta::ContextoEntrada entrada() const
    {
        pvta::ContextoEntrada e;
        e.fecha = QDate(2026, 3, 2);
        e.clt_codigo = "C1";
        e.alm_codigo = "01";
        e.itbis = k.itbis;
        return e;
    }
    // What the posting reads: the default collector and the payment condition CO.
    void listoParaPostear(int dias = 0)
    {
        ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
        ejecutar("delete from condiciones_pago where cpa_codigo = 'CO'");
        prueba::insertarFila(c(), "condiciones_pago",
                             {{"cia_codigo", "01"}, {"cpa_codigo", "CO"}, {"cpa_dias", dias}});
    }
    QString estado(qint64 fac, const QString& tdo = "FC")
    {
        db::Query q(c(), "select fac_estado from facturas where tdo_codigo = :t and fac_codigo = :f");
        q.bind("t", tdo).bind("f", fac).open();
        return q.isEmpty() ? QString() : q.str("fac_estado");
    }
    pvta::ContextoGrabacion k;
};
QUIMBO_EN_MOTORES(GrabacionPuntoVenta);

TEST_P(GrabacionPuntoVenta, CashSaleWritesInvoiceNcfPaymentAndDeskLine)
{
    VentaPvta v = venta();
    EXPECT_DOUBLE_EQ(v.totales.neto, 236);
    const pvta::ResultadoGrabacion r = GrabarVentaPvta(c(), v, k);
    ASSERT_TRUE(r.grabada) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_FALSE(r.posteada);  // the type needs authorisation: printing posts it
    EXPECT_EQ(v.fac_codigo, 41);
    EXPECT_EQ(v.fac_ncf, prueba::kTipoNCF + "00000501");
    EXPECT_EQ(estado(41), "P");
    EXPECT_EQ(contar("facturas_detalle", "art_codigo = 'A2' and dfa_cantidad = 2"), 1);
    EXPECT_EQ(contar("facturas_formas_pago", "fpa_codigo = 'EF' and fpa_monto = 236"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_numero = 41 and trs_monto = 236 and ccd_turno = '1'"),
              1);
    // The type asks for accounting lines: they are written with the sale.
    EXPECT_GT(contar("facturas_detalle_contable", "fac_codigo = 41"), 0);
}

TEST_P(GrabacionPuntoVenta, HeldSaleKeepsLinesOnlyAndResumesWithThem)
{
    VentaPvta v = venta("FD");
    v.retenida = true;
    ASSERT_TRUE(GrabarVentaPvta(c(), v, k).grabada) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(estado(v.fac_codigo, "FD"), "H");
    EXPECT_TRUE(v.fac_ncf.isEmpty());  // the NCF is drawn by the save that records the sale
    EXPECT_EQ(contadorNCF(), "00000500");
    const QString ncf = prueba::kTipoNCF + "00000501";
    EXPECT_EQ(contar("facturas_detalle"), 1);
    EXPECT_EQ(contar("facturas_formas_pago"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
    EXPECT_EQ(contar("facturas_detalle_contable"), 0);
    ASSERT_EQ(pvta::VentasRetenidas(c()).size(), 1);

    // Recalled, paid and saved again: same number and NCF, now pending with its payments.
    std::optional<VentaPvta> otra = LeerVentaPvta(c(), "FD", v.fac_codigo);
    ASSERT_TRUE(otra.has_value());
    EXPECT_TRUE(otra->retenida);
    EXPECT_DOUBLE_EQ(otra->totales.neto, 236);
    VentaPvta w = v;
    w.retenida = false;
    w.fac_ncf.clear();  // the screen knows only the number: the stored NCF is kept
    factura::FormaPago p;
    p.fpa_item = 1;
    p.fpa_codigo = "EF";
    p.fpa_monto = 236;
    w.pagos = {p};
    ASSERT_TRUE(GrabarVentaPvta(c(), w, k).grabada) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(w.fac_codigo, v.fac_codigo);
    EXPECT_EQ(w.fac_ncf, ncf);
    EXPECT_EQ(contar("facturas", "fac_ncf = '" + ncf + "'"), 1);
    EXPECT_EQ(estado(v.fac_codigo, "FD"), "P");
    EXPECT_EQ(contar("facturas"), 1);
    EXPECT_EQ(contar("facturas_formas_pago", "fpa_monto = 236"), 1);
    EXPECT_EQ(contar("cuadre_caja_detalle", "trs_monto = 236"), 1);
    EXPECT_TRUE(pvta::VentasRetenidas(c()).isEmpty());
}

TEST_P(GrabacionPuntoVenta, RefusalsWriteNothing)
{
    struct Caso {
        const char* nombre;
        std::function<void(VentaPvta&, pvta::ContextoGrabacion&)> preparar;
        QString mensaje;
        QString foco;
    };
    const Caso casos[] = {
        {"credit-fiscal class without RNC",
         [](VentaPvta& v, pvta::ContextoGrabacion&) { v.ncf_codigo = prueba::kTipoCredito; },
         "STOP!!! Le falta el RNC al cliente.", "editclt_codigo"},
        {"another desk than the user's",
         [](VentaPvta&, pvta::ContextoGrabacion& g) { g.usrCaja = "02"; },
         "Usted no puede facturar desde la caja seleccionada.", "editcaj_codigo"},
        {"type not allowed to the user",
         [](VentaPvta&, pvta::ContextoGrabacion& g) {
             g.tdoDefault = "FD";
             g.tdoValorFiscal = "FR";
         },
         "Usted no puede facturar con el tipo de documento seleccionado.", "editTdo_codigo"},
        {"no warehouse", [](VentaPvta&, pvta::ContextoGrabacion& g) { g.almacen.clear(); },
         "Debe especificar un almacen.!", ""},
        {"stock short at save",
         [this](VentaPvta& v, pvta::ContextoGrabacion& g) {
             g.controlarExistencia = true;
             ejecutar("update articulos_almacen set ara_existencia = 1 where art_codigo = 'A2'");
             (void)v;
         },
         "No hay existencia suficiente para los siguientes codigos de productos:",
         "editart_codigo"},
        {"no seller", [](VentaPvta& v, pvta::ContextoGrabacion&) { v.ven_codigo.clear(); },
         "Debe especificar un Vendedor.!", "editven_codigo"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        VentaPvta v = venta();
        pvta::ContextoGrabacion g = k;
        caso.preparar(v, g);
        (*mensajes)->clear();
        const pvta::ResultadoGrabacion r = GrabarVentaPvta(c(), v, g);
        EXPECT_FALSE(r.grabada);
        EXPECT_EQ(r.foco, caso.foco);
        EXPECT_TRUE((*mensajes)->texts().contains(caso.mensaje))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(contar("facturas"), 0);
        EXPECT_EQ(v.fac_codigo, 0);
        ejecutar("update articulos_almacen set ara_existencia = 9 where art_codigo = 'A2'");
    }
    EXPECT_EQ(contadorNCF(), "00000500");  // no NCF consumed either
}

// The till's rule holds without its window: a quantity with a fourth decimal is refused as the
// window refuses it (found: 2.0005 x 1,000.00 charged 2,000.50, stored 2.001 and moved 2.001
// from stock), naming the line and the article, and nothing is written.
TEST_P(GrabacionPuntoVenta, AQuantityBeyondItsDecimalsIsRefusedWithoutTheWindow)
{
    ejecutar("update articulos set art_precio = 1000 where art_codigo = 'A2'");
    VentaPvta v = venta();
    v.lineas = {pvta::EntradaArticulo(c(), {.codigo = "A2", .cantidad = 2.0005}, entrada(), {})};
    v.totales = SumarTotalesPvta(v.lineas);
    const auto antes = prueba::fotoDatos(c());
    (*mensajes)->clear();
    EXPECT_FALSE(GrabarVentaPvta(c(), v, k).grabada) << "accepted";
    const QStringList textos = (*mensajes)->texts();
    EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [](const QString& t) {
        return t.endsWith("Línea 1: La cantidad del artículo A2 admite hasta tres decimales.");
    })) << textos.join("\n").toStdString();
    EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
    EXPECT_EQ(contadorNCF(), "00000500");
}

TEST_P(GrabacionPuntoVenta, TypeWithoutAuthorisationIsPostedAtOnce)
{
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'FC'");
    listoParaPostear();
    VentaPvta v = venta();
    const pvta::ResultadoGrabacion r = GrabarVentaPvta(c(), v, k);
    ASSERT_TRUE(r.grabada) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_TRUE(r.posteada) << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(estado(v.fac_codigo), "A");
    EXPECT_FALSE(GrabarVentaPvta(c(), v, k).grabada);  // a posted sale is not saved again
    EXPECT_EQ(estado(v.fac_codigo), "A");
}

TEST_P(GrabacionPuntoVenta, FailedPostingKeepsTheSavedSale)
{
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'FC'");
    // Stock the posting controls and the save does not: the posting refuses.
    ejecutar("update parametros_fac set par_controlar_existencia_pos = 'S'");
    ejecutar("update articulos set art_controla_existencia = 'S' where art_codigo = 'A2'");
    ejecutar("update articulos_almacen set ara_existencia = 0 where art_codigo = 'A2'");
    VentaPvta v = venta();
    const pvta::ResultadoGrabacion r = GrabarVentaPvta(c(), v, k);
    EXPECT_TRUE(r.grabada);
    EXPECT_FALSE(r.posteada);
    EXPECT_EQ(estado(v.fac_codigo), "P");
    EXPECT_EQ(contar("cuadre_caja_detalle"), 1);
    EXPECT_TRUE((*mensajes)->texts().contains(kCanceladoFactura))
        << (*mensajes)->texts().join("\n").toStdString();
}

// What the posting reads from the set-up is checked before the sale is saved: a paid sale never
// stays pending for want of a setting. A hold is not posted and needs none of it.
TEST_P(GrabacionPuntoVenta, WhatPostingNeedsIsCheckedBeforeAnythingIsWritten)
{
    struct Caso {
        const char* nombre;
        std::function<void(VentaPvta&, pvta::ContextoGrabacion&)> preparar;
        QString mensaje;
    };
    const Caso casos[] = {
        {"no default collector",
         [this](VentaPvta&, pvta::ContextoGrabacion&) {
             ejecutar("update parametros_cxc set par_cob_codigo = null");
         },
         kSinCobradorDefecto},
        {"unknown payment condition",
         [](VentaPvta&, pvta::ContextoGrabacion& g) { g.cpa_codigo = "ZZ"; },
         kCondicionNoEncontrada},
        {"unknown NCF class", [](VentaPvta& v, pvta::ContextoGrabacion&) { v.ncf_codigo = "B99"; },
         kComprobanteNoEncontrado},
    };
    for (const bool autorizar : {true, false}) {
        ejecutar("update tipos_documentos set tdo_autorizar = :a", {{"a", autorizar ? "S" : "N"}});
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(caso.nombre) + (autorizar ? " (posted on print)" : ""));
            ejecutar("update parametros_cxc set par_cob_codigo = 'CO'");
            VentaPvta v = venta();
            pvta::ContextoGrabacion g = k;
            caso.preparar(v, g);
            (*mensajes)->clear();
            EXPECT_FALSE(GrabarVentaPvta(c(), v, g).grabada);
            EXPECT_TRUE((*mensajes)->texts().contains(caso.mensaje))
                << (*mensajes)->texts().join("\n").toStdString();
            EXPECT_EQ(contar("facturas"), 0);
            EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
            EXPECT_EQ(contadorNCF(), "00000500");
        }
    }
    ejecutar("update parametros_cxc set par_cob_codigo = null");
    VentaPvta h = venta();
    h.retenida = true;
    EXPECT_TRUE(GrabarVentaPvta(c(), h, k).grabada) << (*mensajes)->texts().join("\n").toStdString();
}

// Holds draw no NCF: the sequence follows the order in which sales are finally recorded, and a
// hold dropped leaves no gap.
TEST_P(GrabacionPuntoVenta, NcfsFollowTheSavesNotTheHolds)
{
    auto retener = [&] {
        VentaPvta v = venta();
        v.retenida = true;
        EXPECT_TRUE(GrabarVentaPvta(c(), v, k).grabada);
        return v;
    };
    auto grabar = [&](VentaPvta v) {
        v.retenida = false;
        EXPECT_TRUE(GrabarVentaPvta(c(), v, k).grabada) << (*mensajes)->texts().join("\n").toStdString();
        return v.fac_ncf;
    };
    const VentaPvta a = retener();
    EXPECT_EQ(grabar(venta()), prueba::kTipoNCF + "00000501");
    EXPECT_EQ(grabar(a), prueba::kTipoNCF + "00000502");
    const VentaPvta b = retener();
    ejecutar("delete from facturas_detalle where fac_codigo = :f", {{"f", b.fac_codigo}});
    ejecutar("delete from facturas where fac_codigo = :f", {{"f", b.fac_codigo}});
    EXPECT_EQ(grabar(venta()), prueba::kTipoNCF + "00000503");
    EXPECT_EQ(contar("facturas", "coalesce(fac_ncf, '') = ''"), 0);
}

// Money is not taken into a desk that is not open, whatever the screen let through.
TEST_P(GrabacionPuntoVenta, ASaleIsNotTakenIntoAClosedDesk)
{
    prueba::insertarFila(c(), "caja", {{"cia_codigo", "01"}, {"loc_codigo", "01"},
                                       {"caj_codigo", "01"}, {"caj_estado", "C"}, {"caj_turno", "1"}});
    VentaPvta v = venta();
    EXPECT_FALSE(GrabarVentaPvta(c(), v, k).grabada);
    EXPECT_TRUE((*mensajes)->texts().join("\n").contains("Esta caja no esta abierta."))
        << (*mensajes)->texts().join("\n").toStdString();
    EXPECT_EQ(contar("facturas"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
    EXPECT_EQ(contadorNCF(), "00000500");
}

// Sales saved and posted at once (one of two lines at prices that do not divide evenly), a hold,
// and a sale whose posting is refused for want of stock write exactly the rows kept in
// datos/venta_posteada_filas.txt, on both engines: the invoice, its payment, desk and accounting
// lines, the counters, the stock moved, the inventory transaction, the receivables and the log.
TEST_P(GrabacionPuntoVenta, SavedAndPostedSalesWriteTheKnownRows)
{
    ejecutar("update tipos_documentos set tdo_autorizar = 'N' where tdo_codigo = 'FC'");
    listoParaPostear();
    ejecutar("update articulos set art_precio = 10.10 where art_codigo = 'A1'");
    QMap<QString, QStringList> antes;
    filasCambiadas(c(), {}, &antes);

    VentaPvta una = venta();
    pvta::ResultadoGrabacion r = GrabarVentaPvta(c(), una, k);
    EXPECT_TRUE(r.grabada && r.posteada) << (*mensajes)->texts().join("\n").toStdString();

    VentaPvta dos = venta();
    dos.lineas << pvta::EntradaArticulo(c(), {.codigo = "A1", .cantidad = 1}, entrada(), {});
    dos.totales = SumarTotalesPvta(dos.lineas);
    r = GrabarVentaPvta(c(), dos, k);
    EXPECT_TRUE(r.grabada && r.posteada) << (*mensajes)->texts().join("\n").toStdString();

    VentaPvta retenida = venta();
    retenida.retenida = true;
    r = GrabarVentaPvta(c(), retenida, k);
    EXPECT_TRUE(r.grabada && !r.posteada) << (*mensajes)->texts().join("\n").toStdString();

    ejecutar("update parametros_fac set par_controlar_existencia_pos = 'S'");
    ejecutar("update articulos set art_controla_existencia = 'S' where art_codigo = 'A2'");
    ejecutar("update articulos_almacen set ara_existencia = 0 where art_codigo = 'A2'");
    (*mensajes)->clear();
    VentaPvta sinExistencia = venta();
    r = GrabarVentaPvta(c(), sinExistencia, k);
    EXPECT_TRUE(r.grabada && !r.posteada);
    EXPECT_TRUE((*mensajes)->texts().contains(kCanceladoFactura))
        << (*mensajes)->texts().join("\n").toStdString();

    const QStringList cambiadas = filasCambiadas(c(), antes);
    EXPECT_EQ(cambiadas.join('\n').toStdString(),
              prueba::golden(QStringLiteral(QUIMBO_DATOS_PRUEBA), "venta_posteada_filas.txt",
                             cambiadas)
                  .join('\n')
                  .toStdString());
}

// The posting inside the save's transaction: posted, the invoice commits in state "A"; refused,
// it goes back to its savepoint and the invoice stays saved and pending with the refusal's text.
TEST_P(GrabacionPuntoVenta, APostingInTheSavesCommitKeepsTheSaleWhenRefused)
{
    listoParaPostear();
    for (const bool rehusada : {false, true}) {
        SCOPED_TRACE(rehusada ? "refused" : "posted");
        if (rehusada) ejecutar("update parametros_cxc set par_cob_codigo = null");
        factura::Factura f = facturaContado();
        GrabacionFactura g;
        PosteoAlGrabar p;
        PostearAlGrabar(g, p);
        ASSERT_TRUE(GuardarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(p.posteada, !rehusada);
        EXPECT_EQ(estado(f.clave.fac_codigo, f.clave.tdo_codigo), rehusada ? "P" : "A");
        EXPECT_EQ(p.rechazo.value_or(QString()), rehusada ? kSinCobradorDefecto : QString());
        EXPECT_FALSE(c().inTransaction());
    }
}

// A new invoice posted as it is saved: what the posting reads and its stock exit are prepared
// before the number from the rows the save is about to write. Each kind of posting writes, on
// a database of its own, exactly the rows of the same invoice saved and then posted from its
// stored rows in a transaction of its own: a cash sale (prepared, its stock moved), a credit
// sale (receivables: posted from the stored rows inside the save's commit), a cash sale
// whose stock runs short (refused: saved and pending both ways; posted as saved, the stock's
// answer comes with the number's and the save is made again without the posting) and a cash
// sale whose next two numbers other invoices hold already (the rows sent with the number's
// statement undone, the save made again once the number is known), and a cash sale costed at
// another cost than its row's average (a till that costs at the last cost: posted from the stored
// rows, its goods leave at the 150.00 its lines book, not by quantity at the average).
TEST_P(GrabacionPuntoVenta, APostingPreparedBeforeTheNumberWritesWhatThePostingFromTheRowsWrites)
{
    struct Caso {
        const char* nombre;
        QString tdo;
        bool existencia;  // stock left for the sale
        bool preparada;   // the posting is prepared before the number
        bool ocupados = false;  // the counter's next two numbers are held by other invoices
        double promedio = 75;   // A1's average; the sale costs its 2 units at 75.00
    };
    const Caso casos[] = {{"cash", "FC", true, true},
                          {"credit", "FR", true, false},
                          {"stock short", "FC", false, false},
                          {"numbers held", "FC", true, true, true},
                          {"another cost", "FC", true, false, false, 70.1234}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QStringList filas[2];
        for (const bool alGrabar : {false, true}) {
            SCOPED_TRACE(alGrabar ? "posted as saved" : "posted after the save");
            // A database of its own for each way.
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
            listoParaPostear(30);
            ejecutar("update parametros_fac set par_controlar_existencia_pos = 'S'");
            ejecutar("update articulos set art_controla_existencia = 'S'");
            ejecutar("update articulos_almacen set ara_existencia = 10");
            // Each line costed at its row's average, as the till costs it.
            ejecutar("update articulos_almacen set ara_costo_promedio = :a where art_codigo = 'A1'",
                     {{"a", caso.promedio}});
            ejecutar("update articulos_almacen set ara_costo_promedio = 100 where art_codigo = 'A2'");
            // The first line (two units of A1) moves stock; the second goes by delivery note.
            if (!caso.existencia)
                ejecutar("update articulos_almacen set ara_existencia = 1 where art_codigo = 'A1'");
            if (caso.ocupados) {
                db::Query n(c(), "select tdo_secuencia from secuencia_documentos_loc"
                                 " where cia_codigo = '01' and loc_codigo = '01'"
                                 " and tdo_codigo = :t");
                const qint64 ultimo = n.bind("t", caso.tdo).open().integer("tdo_secuencia");
                for (const qint64 numero : {ultimo + 1, ultimo + 2})
                    ejecutar("insert into facturas (cia_codigo, loc_codigo, tdo_codigo,"
                             " fac_codigo, clt_nombres, fac_neto, fac_estado)"
                             " values ('01', '01', :t, :n, 'OTRA', 58.25, 'P')",
                             {{"t", caso.tdo}, {"n", numero}});
            }
            QMap<QString, QStringList> antes;
            filasCambiadas(c(), {}, &antes);

            factura::Factura f = facturaContado();
            f.clave.tdo_codigo = caso.tdo;
            GrabacionFactura g;
            PosteoAlGrabar p;
            if (alGrabar) PostearAlGrabar(g, p);
            ASSERT_TRUE(GuardarFactura(c(), f, e, g)) << (*mensajes)->texts().join("\n").toStdString();
            bool posteada = p.posteada;
            if (!alGrabar) {
                try {
                    db::Transaction t(c());
                    PostearFactura(c(), caso.tdo, f.clave.fac_codigo);
                    t.commit();
                    posteada = true;
                } catch (const db::Error&) {
                }
            } else {
                EXPECT_EQ(p.preparado != nullptr, caso.preparada);
            }
            EXPECT_EQ(posteada, caso.existencia);
            EXPECT_EQ(estado(f.clave.fac_codigo, caso.tdo), caso.existencia ? "A" : "P");
            if (caso.promedio != 75) {
                // 10 at 70.1234 were worth 701.23; 150.00 left, 551.23 stay in the 8 units.
                db::Query x(c(), "select ara_existencia * ara_costo_promedio as v from articulos_almacen"
                                 " where alm_codigo = '01' and art_codigo = 'A1'");
                x.open();
                EXPECT_EQ(std::llround(x.dbl("v") * 100), 55123);
            }
            filas[alGrabar] = filasCambiadas(c(), antes);
        }
        EXPECT_EQ(filas[1].join('\n').toStdString(), filas[0].join('\n').toStdString());
    }
}

}  // namespace
