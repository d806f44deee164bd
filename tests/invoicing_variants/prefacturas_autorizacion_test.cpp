/*
 * Checks what authorising a pro-forma does to stock, to the inventory transaction and to the cash
 * record, whether it is called directly, set off by printing or undone by annulment. The fixture
 * adds articles that differ in how they move stock; a test then writes pro-forma 15, calls the
 * code and reads the tables back over the same connection. Tests that loop over several cases
 * share one database, so they clear or reset the rows an earlier case would spoil. Where nothing
 * may change, prueba::fotoDatos() is taken after the case's own setup and compared after the call.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/context/errores.h"
#include "impresionprf_prueba.h"
#include "inventory/motorexistencias.h"
#include "invoicing/impresionfactura.h"
#include "invoicing_variants/prefacturas_abiertas.h"
#include "invoicing_variants/prefacturas_autorizacion.h"
#include "invoicing_variants/reports/prefacturas_impresion.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace {

using prueba::LineaImpresionPrf;

// Besides the pro-forma's own data: S1 and A0, services that do not control stock (A0 sorts
// first), K1, an assembled article made of two C9 (2 in stock), and D1 with 4 in warehouse 02.
class AutorizacionPrf : public prueba::ImpresionPrfBD {
  protected:
    // The base SetUp() must run first, because the rows added here go through its connection and
    // build on its data.
    void SetUp() override
    {
        prueba::ImpresionPrfBD::SetUp();
        prueba::articulo(c(), {.art = "S1"});
        prueba::articulo(c(), {.art = "A0"});
        ejecutar(
            "update articulos set art_controla_existencia = 'N' where art_codigo in ('S1', 'A0')");
        prueba::almacen(c(), "02");
        prueba::articulo(c(), {.art = "D1", .existencias = {{"02", 4}}, .costo = 10});
        prueba::articulo(c(), {.art = "K1"});
        prueba::articulo(c(), {.art = "C9", .existencias = {{"01", 2}}});
        // K1 does not control stock either, so the assembled flag is the only thing that sets it
        // apart from the services S1 and A0 and makes its line move.
        ejecutar(
            "update articulos set art_controla_existencia = 'N', art_ind_ensamblado = 'S'"
            " where art_codigo = 'K1'");
        // Each K1 takes two C9, and C9 has 2 in stock: one K1 just fits, while two would need 4
        // and must be refused.
        prueba::insertarFila(c(), "articulos_ensamblados",
                             {{"cia_codigo", "01"},
                              {"tpi_codigo", "01"},
                              {"art_codigo", "K1"},
                              {"art_codigo_componente", "C9"},
                              {"art_cantidad", 2}});
    }

    // Reads the mark from the table again on each call, so it shows what was stored and not what
    // the call returned. Trimming lets a padded column compare equal to "S".
    QString autorizada()
    {
        db::Query q(c(), "select prf_indicador_autorizada from prefacturas where prf_codigo = 15");
        q.open();
        return q.str("prf_indicador_autorizada").trimmed();
    }

    // The order by dti_item is what lets the tests address lines by index; without it l[1] could
    // be a different line on each run.
    QList<db::Row> lineasInventario()
    {
        db::Query q(c(),
                    "select * from transacciones_inv_detalle where tdo_codigo = 'PF'"
                    " and tri_codigo = 15 order by dti_item");
        q.open();
        return q.rows();
    }

    // A complete request that can be printed. Tests spoil or change a field of their own copy, so
    // a refusal can be put down to that one field.
    PeticionImpresionPrefactura peticion()
    {
        return {.tdo_codigo = "PF", .numero = "15", .caj_codigo = "01", .ccd_turno = "1"};
    }
};

TEST_P(AutorizacionPrf, SacaLasLineasDeExistenciaEnUnidadesBase)
{
    // The service sorts after A1 and A2: only articles that control stock or are assembled move.
    prefactura({{.art = "A1", .cantidad = 2},
                {.art = "S1", .cantidad = 5},
                {.art = "A2", .cantidad = 2, .unm = "CAJ", .costo = 700},
                {.art = "K1", .cantidad = 1}});
    // The last argument is the till, not a warehouse: "02" ends up in caj_codigo of the pro-forma,
    // while the inventory header below still carries warehouse 01.
    EXPECT_EQ(AfectarInventarioPrefactura(c(), clave(), "02"), AutorizacionPrefactura::Autorizada);

    EXPECT_DOUBLE_EQ(existencia("A1"), 8);
    EXPECT_DOUBLE_EQ(existencia("A2"), 6);  // two boxes of 12
    EXPECT_DOUBLE_EQ(existencia("C9"), 0);  // the assembled article's components
    EXPECT_EQ(autorizada(), "S");
    db::Query p(c(), "select caj_codigo from prefacturas where prf_codigo = 15");
    p.open();
    EXPECT_EQ(p.str("caj_codigo").trimmed(), "02");

    // One header stands for the whole pro-forma and reuses its type and number, which is how a
    // later call or an annulment finds it.
    db::Query h(c(), "select * from transacciones_inv where tdo_codigo = 'PF' and tri_codigo = 15");
    h.open();
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.str("tri_estado").trimmed(), "A");
    EXPECT_EQ(h.date("tri_fecha"), QDate(2026, 3, 7));
    EXPECT_DOUBLE_EQ(h.dbl("tri_costo_neto"), 180);
    EXPECT_EQ(h.str("alm_codigo").trimmed(), "01");

    const QList<db::Row> l = lineasInventario();
    // Four lines give three movements: A1, A2 and K1. The service S1 was item 2, so the items kept
    // are 1, 3 and 4 with a gap, and they must not be renumbered.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].integer("dti_item"), 1);
    EXPECT_EQ(l[1].integer("dti_item"), 3);  // the pro-forma's own item numbers
    EXPECT_EQ(l[1].str("unm_codigo").trimmed(), "UND");
    EXPECT_DOUBLE_EQ(l[1].dbl("dti_cantidad"), 24);
    // The quantity is converted to base units but the unit cost is not: 24 units are stored beside
    // the 700 of one box, and the total is 2 boxes x 700 = 1400, not 24 x 700.
    EXPECT_DOUBLE_EQ(l[1].dbl("dti_costo_unitario"), 700);
    EXPECT_DOUBLE_EQ(l[1].dbl("dti_costo_total"), 1400);
    // The line names the assembled article itself. Its component C9 lost stock above without
    // getting an inventory line of its own.
    EXPECT_EQ(l[2].str("art_codigo").trimmed(), "K1");
}

// A pro-forma with nothing to move is still authorised, but it must not leave an empty inventory
// header behind. The first case reaches this through the document type, the second through its
// articles.
TEST_P(AutorizacionPrf, CuandoNoSeMueveExistenciaSoloMarca)
{
    struct Caso {
        const char* nombre;
        QList<LineaImpresionPrf> lineas;
        QString afectaExistencia;
    };
    // A1 would be short (10 in stock) in both: nothing is compared.
    const QList<Caso> casos = {
        {"TipoSinExistencia", {{.art = "A1", .cantidad = 50}}, "N"},
        {"SoloServicios", {{.art = "A0", .cantidad = 50}, {.art = "S1", .cantidad = 1}}, "S"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case writes pro-forma 15 again, so the previous one has to go first, lines before
        // header; otherwise the "S" left by the earlier case could be read as this one's result.
        ejecutar("delete from prefacturas_detalle");
        ejecutar("delete from prefacturas");
        ejecutar("update tipos_documentos set tdo_afecta_existencia = :a where tdo_codigo = 'PF'",
                 {{"a", k.afectaExistencia}});
        prefactura(k.lineas);
        EXPECT_EQ(AfectarInventarioPrefactura(c(), clave(), ""),
                  AutorizacionPrefactura::Autorizada);
        EXPECT_EQ(autorizada(), "S");
        EXPECT_DOUBLE_EQ(existencia("A1"), 10);
        EXPECT_EQ(contar("transacciones_inv"), 0);
    }
}

// Each line decides whether it moves, whatever the line that sorts first.
TEST_P(AutorizacionPrf, CadaLineaDecideSiMueveExistencia)
{
    struct Caso {
        const char* nombre;
        QList<LineaImpresionPrf> lineas;
        // Pairs of warehouse and article, matched by position with existencias: entry i of one
        // list is the row whose stock entry i of the other gives.
        QList<std::pair<QString, QString>> almacenArticulo;  // the stock rows looked at
        QList<double> existencias;                           // after the authorisation
        QStringList movidos;                                 // inventory lines, by article
    };
    const QList<Caso> casos = {
        {"ServicioPrimero",
         {{.art = "A0", .cantidad = 5}, {.art = "A1", .cantidad = 2}},
         {{"01", "A1"}},
         {8},
         {"A1"}},
        {"DosAlmacenes",
         {{.art = "A1", .cantidad = 3}, {.art = "D1", .cantidad = 4, .alm = "02"}},
         {{"01", "A1"}, {"02", "D1"}},
         {7, 0},
         {"A1", "D1"}},
    };
    // Both cases do move stock, so besides the pro-forma the inventory rows are deleted and the
    // stock is set back to 10 and 4. Without that reset the second case would start from A1 = 8
    // and end at 5 instead of 7.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from prefacturas_detalle");
        ejecutar("delete from prefacturas");
        ejecutar("delete from transacciones_inv_detalle");
        ejecutar("delete from transacciones_inv");
        ejecutar("update articulos_almacen set ara_existencia = 10 where art_codigo = 'A1'");
        ejecutar("update articulos_almacen set ara_existencia = 4 where art_codigo = 'D1'");
        prefactura(k.lineas);
        EXPECT_EQ(AfectarInventarioPrefactura(c(), clave(), ""),
                  AutorizacionPrefactura::Autorizada);
        // The pair holds the warehouse first, whereas existencia() takes the article first, hence
        // the swapped order.
        for (int i = 0; i < k.almacenArticulo.size(); ++i)
            EXPECT_DOUBLE_EQ(existencia(k.almacenArticulo[i].second, k.almacenArticulo[i].first),
                             k.existencias[i]);
        QStringList movidos;
        for (const db::Row& r : lineasInventario()) movidos << r.str("art_codigo").trimmed();
        EXPECT_EQ(movidos, k.movidos);
        // Lines from warehouses 01 and 02 still share a single header; the split by warehouse
        // happens in the stock rows only.
        EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'PF' and tri_codigo = 15"), 1);
    }
}

TEST_P(AutorizacionPrf, TransaccionExistenteSeEditaNoSeDuplica)
{
    prefactura({{.art = "A1", .cantidad = 2}});
    // A pending transaction with the pro-forma's own type and number is already there, with a
    // quantity of 9 that differs from the pro-forma's 2, so it shows which of the two survives.
    prueba::documentoInventario(c(), {.tdo = "PF",
                                      .tri = 15,
                                      .estado = "P",
                                      .lineas = {{.art = "A1", .cantidad = 9, .costo = 1}}});
    EXPECT_EQ(AfectarInventarioPrefactura(c(), clave(), ""), AutorizacionPrefactura::Autorizada);
    EXPECT_EQ(contar("transacciones_inv", "tdo_codigo = 'PF' and tri_codigo = 15"), 1);
    const QList<db::Row> l = lineasInventario();
    // The old line is replaced, not added to: one line remains, with 2 and not 9 or 11, and its
    // state goes from "P" to "A".
    ASSERT_EQ(l.size(), 1);
    EXPECT_DOUBLE_EQ(l[0].dbl("dti_cantidad"), 2);
    EXPECT_EQ(l[0].str("dti_estado").trimmed(), "A");
}

// The stored mark makes the call repeatable. The second call reports YaAutorizada as a normal
// result, without throwing, and A1 stays at 10 - 2 = 8 instead of falling to 6.
TEST_P(AutorizacionPrf, UnaSegundaAutorizacionNoMueveDosVeces)
{
    prefactura({{.art = "A1", .cantidad = 2}});
    EXPECT_EQ(AfectarInventarioPrefactura(c(), clave(), ""), AutorizacionPrefactura::Autorizada);
    EXPECT_EQ(AfectarInventarioPrefactura(c(), clave(), ""), AutorizacionPrefactura::YaAutorizada);
    EXPECT_DOUBLE_EQ(existencia("A1"), 8);
}

TEST_P(AutorizacionPrf, FacturadaOAnuladaNoSaleOtraVez)
{
    // An invoice already took an invoiced pro-forma's goods; an annulled one releases none.
    prefactura({{.art = "A1", .cantidad = 2}});
    for (const QString estado : {"A", "R"}) {
        SCOPED_TRACE(estado.toStdString());
        ejecutar("update prefacturas set prf_estado = :e", {{"e", estado}});
        // Taken after the state is changed, so the comparison covers only the two calls that
        // follow and not the test's own update.
        const auto antes = prueba::fotoDatos(c());
        EXPECT_EQ(AfectarInventarioPrefactura(c(), clave(), "01"),
                  AutorizacionPrefactura::NoPendiente);
        const ImpresionPrefactura r = PrepararImpresionPrefactura(c(), peticion());
        EXPECT_TRUE(r.reporte);  // it still prints
        EXPECT_FALSE(r.autorizadaAhora);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
}

// Each refusal: its message, and a database exactly as it was.
struct CasoRechazo {
    const char* nombre;
    QList<LineaImpresionPrf> lineas;
    QString mensaje;
    // It also decides how the refusal is shown: an own refusal gives two messages, the reason and
    // then the cancellation, while one from the stock engine gives a single message with the
    // cancellation text in front.
    bool propio;  // the authorisation's own refusal, not the stock engine's
};

// The same fixture under another name makes a separate test suite, which needs its own
// instantiation at the end.
class RechazoAutorizacion : public AutorizacionPrf {};

TEST_P(RechazoAutorizacion, NoDejaNada)
{
    // The limits are 10 for A1 and 30 for A2. Three boxes of A2 are 3 x 12 = 36, so they are
    // short, and short articles are joined with "; ". Two lines of 6 fit one by one but total 12,
    // so the check has to add up an article before comparing, and it names A1 once. The last case
    // passes the authorisation's own check, since K1 holds no stock itself; the 4 C9 it needs
    // against 2 are found only by the stock engine.
    const QList<CasoRechazo> casos = {
        {"UnaLineaCorta", {{.art = "A1", .cantidad = 11}}, kPrfExistenciaInsuficiente + "A1", true},
        {"DosLineasCortas",
         {{.art = "A1", .cantidad = 11}, {.art = "A2", .cantidad = 3, .unm = "CAJ"}},
         kPrfExistenciaInsuficiente + "A1; A2",
         true},
        {"MismoArticuloEnDosLineas",
         {{.art = "A1", .cantidad = 6}, {.art = "A1", .cantidad = 6}},
         kPrfExistenciaInsuficiente + "A1",
         true},
        {"SinFilaEnElAlmacen",
         {{.art = "A1", .cantidad = 1}, {.art = "B1", .cantidad = 1}},
         kPrfExistenciaInsuficiente + "B1",
         true},
        {"UnidadSinConversion",
         {{.art = "A1", .cantidad = 1}, {.art = "A2", .cantidad = 1, .unm = "PAQ"}},
         kPrfSinConversion,
         true},
        {"ServicioPrimeroYSegundaLineaCorta",
         {{.art = "A0", .cantidad = 1}, {.art = "A1", .cantidad = 11}},
         kPrfExistenciaInsuficiente + "A1",
         true},
        {"ComponenteCorto",
         {{.art = "A1", .cantidad = 1}, {.art = "K1", .cantidad = 2}},
         "La cantidad es mayor que la existencia para el artículo: 'C9'",
         false},
    };
    // Created with no stock entry, which differs from having a stock of zero: the authorisation
    // has to treat the absent row as a shortage.
    prueba::articulo(c(), {.art = "B1"});
    for (const CasoRechazo& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecutar("delete from prefacturas_detalle");
        ejecutar("delete from prefacturas");
        prefactura(k.lineas);
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        // The failure inside the try is not fatal, so a case that is wrongly authorised is
        // reported and the remaining ones still run.
        try {
            AfectarInventarioPrefactura(c(), clave(), "02");
            ADD_FAILURE() << "authorised";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), k.mensaje);
            // The authorisation only throws; telling the user is a separate step for the caller.
            // It is done here so that the messages can be compared below.
            InformarRechazoAutorizacion(e, kPrfCanceladoImprimir);
        }
        // The snapshot uses this same connection, so it alone could not tell a finished rollback
        // from a transaction still left open.
        EXPECT_FALSE(c().inTransaction());
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
        const QStringList esperados = k.propio ? QStringList{k.mensaje, kPrfCanceladoImprimir}
                                               : QStringList{kPrfCanceladoImprimir + k.mensaje};
        EXPECT_EQ((*mensajes)->texts(), esperados);
    }
}

// ---- At printing ----

TEST_P(AutorizacionPrf, ImprimirAutorizaYAnotaLaCajaUnaVez)
{
    prefactura({{.art = "A1", .cantidad = 2, .precio = 236}});
    // Printing goes through the same authorisation, so one call both takes the stock and, for this
    // document type, writes the cash line.
    ImpresionPrefactura r = PrepararImpresionPrefactura(c(), peticion());
    ASSERT_TRUE(r.reporte);
    EXPECT_TRUE(r.autorizadaAhora);
    EXPECT_FALSE(r.vistaPrevia);
    EXPECT_EQ(r.reporte->name(), "repPrefacturas");
    EXPECT_DOUBLE_EQ(existencia("A1"), 8);
    db::Query q(c(),
                "select * from cuadre_caja_detalle where tdo_codigo = 'PF' and trs_numero = 15");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.integer("ccd_item"), 1);
    // The cash amount is the value of the pro-forma, 2 x 236 = 472.
    EXPECT_DOUBLE_EQ(q.dbl("trs_monto"), 472);
    EXPECT_EQ(q.str("fpa_codigo").trimmed(), "EFE");
    EXPECT_EQ(q.str("caj_codigo").trimmed(), "01");
    EXPECT_EQ(q.str("usr_codigo").trimmed(), "ANA");
    EXPECT_EQ(q.str("ccd_turno").trimmed(), "1");
    EXPECT_EQ(q.str("ccd_estado").trimmed(), "A");
    EXPECT_EQ(q.date("trs_fecha"), QDate(2026, 3, 7));

    // Printed again: no second exit and no second cash line.
    const auto antes = prueba::fotoDatos(c());
    r = PrepararImpresionPrefactura(c(), peticion());
    ASSERT_TRUE(r.reporte);
    EXPECT_FALSE(r.autorizadaAhora);
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
}

TEST_P(AutorizacionPrf, ImprimirSegunElTipo)
{
    prefactura({{.art = "A1", .cantidad = 2}});
    struct Caso {
        const char* nombre;
        // A fragment of a SET clause, joined into the statement as it stands, so it has to be
        // valid SQL.
        QString tipo;  // update of tipos_documentos for PF
        // May be left empty, which keeps the standard request; the loop tests it before calling,
        // since calling an empty std::function throws.
        std::function<void(PeticionImpresionPrefactura&)> ajustar;
        QString reporte;
        bool autorizada;
        bool caja;
        bool vista;
    };
    // CajaDelUsuario has no till in the request and falls back on the user's, which is accepted
    // because this type keeps no cash record. FormatoKesta turns the preview off in the type and
    // still expects one, so the preview comes from the format, whose name is accepted in lower
    // case and with a leading space.
    const QList<Caso> casos = {
        {"SinAutorizarAlImprimir",
         "tdo_autorizar_imprimir = 'N'",
         {},
         "repPrefacturas",
         false,
         false,
         false},
        {"SinCuadreDeCaja", "tdo_ind_cuadre_caja = 'N'", {}, "repPrefacturas", true, false, false},
        {"CajaDelUsuario", "tdo_ind_cuadre_caja = 'N'",
         [](auto& p) {
             p.caj_codigo.clear();
             p.cajaUsuario = "07";
         },
         "repPrefacturas", true, false, false},
        {"VistaPrevia", "tdo_vista_previa = 'S'", {}, "repPrefacturas", true, true, true},
        {"FormatoKesta", "tdo_vista_previa = 'N'", [](auto& p) { p.formato = " kesta"; },
         "repKesta", true, true, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Only the mark and the till are reset, not the stock. Four of the cases authorise 2 units
        // each, so they use at most 8 of the 10; further cases need to keep within that or restore
        // the stock.
        ejecutar("update prefacturas set prf_indicador_autorizada = 'N', caj_codigo = null");
        ejecutar(
            "update tipos_documentos set tdo_autorizar_imprimir = 'S', tdo_ind_cuadre_caja = 'S',"
            " tdo_vista_previa = 'N' where tdo_codigo = 'PF'");
        // Runs after the common reset so that the case's own setting wins over it.
        ejecutar("update tipos_documentos set " + k.tipo + " where tdo_codigo = 'PF'");
        ejecutar("delete from cuadre_caja_detalle");
        PeticionImpresionPrefactura p = peticion();
        if (k.ajustar) k.ajustar(p);
        const ImpresionPrefactura r = PrepararImpresionPrefactura(c(), p);
        ASSERT_TRUE(r.reporte);
        EXPECT_EQ(r.reporte->name(), k.reporte);
        EXPECT_EQ(r.autorizadaAhora, k.autorizada);
        EXPECT_EQ(contar("cuadre_caja_detalle"), k.caja ? 1 : 0);
        EXPECT_EQ(r.vistaPrevia, k.vista);
        if (!p.cajaUsuario.isEmpty()) {
            EXPECT_EQ(r.caj_codigo, "07");
        }
    }
}

TEST_P(AutorizacionPrf, ImprimirSeNiegaSinCambiarNada)
{
    // Twelve against a stock of 10 is short on purpose. The first four cases still give their own
    // message, which shows that the request is checked before the stock.
    prefactura({{.art = "A1", .cantidad = 12}});
    struct Caso {
        const char* nombre;
        std::function<void(PeticionImpresionPrefactura&)> ajustar;
        QStringList mensajes;
        bool enfocarCaja;
    };
    // SinCaja sends the same request that is accepted when the type keeps no cash record. Here the
    // type does keep one, so the user's till is no substitute, and the result asks for the focus
    // to go to the till field.
    const QList<Caso> casos = {
        {"SinTipo", [](auto& p) { p.tdo_codigo = " "; }, {kPrfImprimirSinTipo}, false},
        {"SinNumero", [](auto& p) { p.numero.clear(); }, {kPrfImprimirSinNumero}, false},
        {"SinCaja",
         [](auto& p) {
             p.caj_codigo.clear();
             p.cajaUsuario = "07";
         },
         {kPrfImprimirSinCaja},
         true},
        {"NoExiste", [](auto& p) { p.numero = "16"; }, {kImpresionNoEncontrada}, false},
        {"SinExistencia", {}, {kPrfExistenciaInsuficiente + "A1", kPrfCanceladoImprimir}, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        PeticionImpresionPrefactura p = peticion();
        if (k.ajustar) k.ajustar(p);
        // Unlike the direct call, printing does not throw on a refusal: it reports the messages
        // itself and returns a result without a report.
        const ImpresionPrefactura r = PrepararImpresionPrefactura(c(), p);
        EXPECT_FALSE(r.reporte);
        EXPECT_FALSE(r.autorizadaAhora);
        EXPECT_EQ(r.enfocarCaja, k.enfocarCaja);
        EXPECT_EQ((*mensajes)->texts(), k.mensajes);
        EXPECT_EQ(prueba::fotoDatos(c()), antes);
    }
}

// ---- Annulment ----

TEST_P(AutorizacionPrf, AnularUnaAutorizadaDevuelveLoQueMovio)
{
    prefactura({{.art = "A1", .cantidad = 2, .precio = 236},
                {.art = "A2", .cantidad = 1, .unm = "CAJ"},
                {.art = "S1", .cantidad = 1}});
    // Printing, not the direct call, is used to authorise, because the annulment must also find a
    // cash line to undo. The assertions are fatal since the rest means nothing if no stock went
    // out.
    ASSERT_TRUE(PrepararImpresionPrefactura(c(), peticion()).autorizadaAhora);
    ASSERT_DOUBLE_EQ(existencia("A1"), 8);
    ASSERT_DOUBLE_EQ(existencia("A2"), 18);

    prefacturasabiertas::Anular(c(), "PF", 15);
    EXPECT_DOUBLE_EQ(existencia("A1"), 10);
    // The return is made in base units as well: the box took 30 - 12 = 18 and gives back 12.
    EXPECT_DOUBLE_EQ(existencia("A2"), 30);
    db::Query h(c(), "select tri_estado from transacciones_inv where tri_codigo = 15");
    h.open();
    EXPECT_EQ(h.str("tri_estado").trimmed(), "R");
    for (const db::Row& r : lineasInventario()) EXPECT_EQ(r.str("dti_estado").trimmed(), "R");
    db::Query q(c(), "select ccd_estado from cuadre_caja_detalle where trs_numero = 15");
    q.open();
    // The cash line is kept and marked "R", not deleted, so the record of the movement remains.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.str("ccd_estado").trimmed(), "R");
    db::Query p(c(), "select prf_estado from prefacturas where prf_codigo = 15");
    p.open();
    EXPECT_EQ(p.str("prf_estado").trimmed(), "R");
    // The service line is annulled with the other two although it never moved stock.
    EXPECT_EQ(contar("prefacturas_detalle", "dpf_estado = 'R'"), 3);
}

// With nothing authorised there is nothing to give back: A1 must stay at 10 and not rise to 12,
// and no inventory or cash row may appear just to be annulled.
TEST_P(AutorizacionPrf, AnularUnaPendienteSoloCambiaEstados)
{
    prefactura({{.art = "A1", .cantidad = 2}});
    prefacturasabiertas::Anular(c(), "PF", 15);
    EXPECT_DOUBLE_EQ(existencia("A1"), 10);
    EXPECT_EQ(contar("transacciones_inv"), 0);
    EXPECT_EQ(contar("cuadre_caja_detalle"), 0);
    EXPECT_EQ(contar("prefacturas", "prf_estado = 'R'"), 1);
    EXPECT_EQ(contar("prefacturas_detalle", "dpf_estado = 'R'"), 1);
}

TEST_P(AutorizacionPrf, AnularSeNiegaSiLaExistenciaNoPuedeVolver)
{
    // An entry type: its goods came in and have left since, so they cannot go out again.
    ejecutar("update tipos_documentos set tdo_entrada_salida = 'E' where tdo_codigo = 'PF'");
    prefactura({{.art = "A1", .cantidad = 4}});
    ASSERT_EQ(AfectarInventarioPrefactura(c(), clave(), ""), AutorizacionPrefactura::Autorizada);
    // For an entry type the authorisation adds: 10 + 4 = 14. Annulling therefore has to take 4
    // out.
    ASSERT_DOUBLE_EQ(existencia("A1"), 14);
    // Leaves 1 in stock, fewer than the 4 that must go out. The snapshot comes after this update,
    // so the refused annulment is measured against it.
    ejecutar("update articulos_almacen set ara_existencia = 1 where art_codigo = 'A1'");
    const auto antes = prueba::fotoDatos(c());
    try {
        prefacturasabiertas::Anular(c(), "PF", 15);
        ADD_FAILURE() << "annulled";
    } catch (const ErrorMovimiento& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(prueba::fotoDatos(c()), antes);
}

// Tests written with TEST_P run only for a suite that has been instantiated, and a derived fixture
// does not inherit its base's instantiation, so each of the two needs its line.
QUIMBO_EN_MOTORES(AutorizacionPrf);
QUIMBO_EN_MOTORES(RechazoAutorizacion);

}  // namespace
