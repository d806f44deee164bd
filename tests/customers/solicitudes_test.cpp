/*
 * Checks the rules of credit applications against a real database, from the first save to
 * approval, annulment, the promissory note and the pro-forma. A test builds a hash with
 * NuevaSolicitud, fills it from customer C1 and saves it; the number GrabarSolicitud returns is
 * then the key for adding lines, approving, annulling and reading back. Saving a line also updates
 * the amounts on the application, so tests read it again after each change. Company, location,
 * user and costing method travel in gs_ globals rather than in arguments, which is why the fixture
 * resets them before each test. Refusals are compared through rechazo, and some texts are looked
 * up in mensajes instead.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "customers/clientes_reglas.h"
#include "customers/solicitudes_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

// Shared starting point: customer C1 with a limit of 10000, the SCR counter at 120, warehouses 02
// and 09, and two articles in 02. Many expected values below follow from these numbers, so
// changing one here moves results in several tests.
class Solicitudes : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        // The base set-up runs first, so the globals assigned after it are the ones the tests
        // start with.
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        // With no user set, approval is not held back by the menu right: the failed-approval test
        // reaches the seller and customer-type checks this way. Tests that need a user assign one
        // themselves.
        gs_usr_codigo.clear();
        gs_modulo = "CXC";
        gs_costo_utilizado = "P";
        prueba::clienteCompleto(c(), {.clt = "C1", .cedula = "001-0000001-1"});
        // The limit must differ from the totals the tests approve, such as 25000, or an unwanted
        // change to the customer would not show.
        c().execRaw("update clientes set clt_limite_credito = 10000 where clt_codigo = 'C1'");
        // The last number used is 120, so the first application saved in a test is 121.
        prueba::insertarFila(c(), "secuencias",
                             {{"cia_codigo", "01"}, {"sec_codigo", "SCR"}, {"sec_ultimo", 120}});
        prueba::almacen(c(), "02");
        // Exists, but with alm_ind_facturable at N; LineRefusals expects a line from it to be
        // refused as not valid, not as missing.
        prueba::insertarFila(c(), "almacenes",
                             {{"cia_codigo", "01"},
                              {"alm_codigo", "09"},
                              {"alm_descripcion", "TALLER"},
                              {"alm_ind_facturable", "N"},
                              {"alm_estado", "A"}});
        prueba::articulo(c(), {.art = "NEV", .descripcion = "NEVERA", .existencias = {{"02", 5}},
                               .costo = 800});
        // A cost of zero exercises the margin calculation where dividing by the cost is
        // impossible.
        prueba::articulo(c(), {.art = "EST", .descripcion = "ESTUFA", .existencias = {{"02", 5}},
                               .costo = 0});
    }

    // A saved pending application of C1 with the given initial payment and instalments.
    QString solicitud(double inicial = 0, int cuotas = 0)
    {
        QVariantHash s = NuevaSolicitud(c());
        TomarClienteSolicitud(c(), s, "C1");
        s.insert("monto_inicial", inicial);
        s.insert("cuotas", cuotas);
        // Written in lower case; the save turns it into upper case, and the tests expect BUEN
        // CLIENTE both on the application and, after approval, on the customer.
        s.insert("clt_observaciones", "buen cliente");
        return GrabarSolicitud(c(), s);
    }
    // Queries the customer again on each call, so it can be used before and after an operation. A
    // missing C1 is not handled here.
    double limiteCliente()
    {
        db::Query q(c(), "select clt_limite_credito from clientes where clt_codigo = 'C1'");
        return q.open().dbl("clt_limite_credito");
    }
    // The state is P while pending, A once approved and N once annulled. It is trimmed so that
    // padding in the column does not affect the comparison.
    QString estado(const QString& numero)
    {
        return LeerSolicitud(c(), numero).str("clt_estado").trimmed();
    }
};

TEST_P(Solicitudes, NumberComesFromTheCounterAndTheCustomerIsCopied)
{
    // Asking for the next number does not use it up: this returns 121, and the save that follows
    // still gets 121. Only after that save does the counter row hold 121.
    EXPECT_EQ(ProximoNumeroSolicitud(c()), 121);
    const QString numero = solicitud();
    EXPECT_EQ(numero, "121");
    db::Query sec(c(), "select sec_ultimo from secuencias where sec_codigo = 'SCR'");
    EXPECT_EQ(sec.open().integer("sec_ultimo"), 121);

    const db::Row s = LeerSolicitud(c(), numero);
    EXPECT_EQ(s.str("codigo_cliente").trimmed(), "C1");
    // The test never sets this name on the application; it arrives through TomarClienteSolicitud
    // from the customer's own record.
    EXPECT_EQ(s.str("clt_nombres").trimmed(), "JUAN");
    EXPECT_EQ(s.str("clt_cedula").trimmed(), "001-0000001-1");
    EXPECT_EQ(s.str("tcl_codigo").trimmed(), "TC");
    EXPECT_EQ(s.str("clt_estado").trimmed(), "P");
    EXPECT_EQ(s.str("clt_ind_facturada").trimmed(), "N");
    EXPECT_EQ(s.str("clt_observaciones"), "BUEN CLIENTE");

    // The same customer cannot have a second pending application unnoticed.
    EXPECT_EQ(SolicitudAbiertaDe(c(), "C1"), numero);
    // Passing the application's own number leaves it out of the search, so an application being
    // edited does not report itself as the open one.
    EXPECT_EQ(SolicitudAbiertaDe(c(), "C1", numero), QString());
}

TEST_P(Solicitudes, RefusalsBeforeAnythingIsStored)
{
    QVariantHash s = NuevaSolicitud(c());
    EXPECT_EQ(rechazo([&] { TomarClienteSolicitud(c(), s, "NOEXISTE"); }),
              kClienteNoExisteSolicitud);
    // The save checks in their order, each with the fields before it filled.
    const QList<QPair<QString, QString>> casos = {{"codigo_cliente", kFaltaClienteSolicitud},
                                                  {"tcl_codigo", kFaltaTipoCliente},
                                                  {"cob_codigo", kFaltaCobrador},
                                                  {"ven_codigo", kFaltaVendedor}};
    TomarClienteSolicitud(c(), s, "C1");
    for (const auto& [columna, mensaje] : casos) {
        // Works on a copy with a single column blanked, so s stays complete for the next case and
        // the message can come only from that column's check.
        QVariantHash falta = s;
        falta.insert(columna, QString());
        EXPECT_EQ(rechazo([&] { GrabarSolicitud(c(), falta); }), mensaje) << columna.toStdString();
    }
    db::Query n(c(), "select count(*) as n from solicitud_credito");
    EXPECT_EQ(n.open().integer("n"), 0);
    // The counter is still at 120: a refused save uses up no number and leaves no gap in the
    // sequence.
    db::Query sec(c(), "select sec_ultimo from secuencias where sec_codigo = 'SCR'");
    EXPECT_EQ(sec.open().integer("sec_ultimo"), 120);

    // Done last, because the saves above rely on this row.
    c().execRaw("delete from secuencias where sec_codigo = 'SCR'");
    // Here the operation is cancelled without a text of its own, which rechazo reports as
    // (silencio); the explanation was shown beforehand and has to be looked for in mensajes.
    EXPECT_EQ(rechazo([&] { ProximoNumeroSolicitud(c()); }), "(silencio)");
    EXPECT_TRUE((*mensajes)->contains(kSinSecuenciaSolicitudes));
}

TEST_P(Solicitudes, LinesGiveTheAmountsCostAndMargin)
{
    const QString numero = solicitud(300, 6);
    GrabarLineaSolicitud(c(), numero, {.alm = "02", .art = "NEV", .cantidad = 1, .precio = 1000});
    GrabarLineaSolicitud(c(), numero, {.alm = "02", .art = "EST", .cantidad = 2, .precio = 250});
    db::Row s = LeerSolicitud(c(), numero);
    // The requested limit is the sum of the lines: 1 x 1000 + 2 x 250 = 1500. Less the initial
    // payment of 300, 1200 is pending, and over 6 instalments that gives 200 each.
    EXPECT_DOUBLE_EQ(s.dbl("clt_limite_credito"), 1500);
    EXPECT_DOUBLE_EQ(s.dbl("monto_pendiente"), 1200);
    EXPECT_DOUBLE_EQ(s.dbl("monto_cuota"), 200);

    const QList<db::Row> lineas = LeerLineasSolicitud(c(), numero);
    // Stops the test here if a line is missing, since the checks below index both positions.
    ASSERT_EQ(lineas.size(), 2);
    // EST (cost 0: the whole price is margin), then NEV (1000 over 800).
    EXPECT_EQ(lineas[0].str("descripcion_articulo").trimmed(), "ESTUFA");
    EXPECT_DOUBLE_EQ(lineas[0].dbl("art_total"), 500);
    EXPECT_DOUBLE_EQ(lineas[0].dbl("art_margen_beneficio"), 100);
    EXPECT_DOUBLE_EQ(lineas[1].dbl("art_costo_unitario"), 800);
    // The margin is taken over the cost, not over the price: (1000 - 800) / 800 = 25 %. Over the
    // price it would be 20 %.
    EXPECT_DOUBLE_EQ(lineas[1].dbl("art_margen_beneficio"), 25);

    // Storing the same article of the same warehouse again replaces its line.
    GrabarLineaSolicitud(c(), numero, {.alm = "02", .art = "NEV", .cantidad = 2, .precio = 1000});
    s = LeerSolicitud(c(), numero);
    // 2 x 1000 for NEV plus 500 for EST. Had the second NEV line been added instead of replacing
    // the first, the total would be 3500.
    EXPECT_DOUBLE_EQ(s.dbl("clt_limite_credito"), 2500);
    EXPECT_EQ(LeerLineasSolicitud(c(), numero).size(), 2);

    // The last cost when the company costs by last purchase.
    gs_costo_utilizado = "U";
    c().execRaw("update articulos_almacen set ara_ultimo_costo = 500 where art_codigo = 'NEV'");
    GrabarLineaSolicitud(c(), numero, {.alm = "02", .art = "NEV", .cantidad = 1, .precio = 1000});
    // (1000 - 500) / 500 = 100 %; the cost of 800 used earlier would give 25 again. The cost is
    // picked when the line is stored, so the line has to be saved again after the switch.
    EXPECT_DOUBLE_EQ(LeerLineasSolicitud(c(), numero)[1].dbl("art_margen_beneficio"), 100);
}

TEST_P(Solicitudes, NoInstalmentsGiveNoInstalmentAmount)
{
    const QString numero = solicitud(100, 0);
    GrabarLineaSolicitud(c(), numero, {.alm = "02", .art = "NEV", .cantidad = 1, .precio = 1000});
    const db::Row s = LeerSolicitud(c(), numero);
    EXPECT_DOUBLE_EQ(s.dbl("monto_pendiente"), 900);
    // 1000 - 100 leaves 900 pending, but with zero instalments there is nothing to divide by, and
    // the amount is stored as 0.
    EXPECT_DOUBLE_EQ(s.dbl("monto_cuota"), 0);
}

TEST_P(Solicitudes, LineRefusals)
{
    const QString numero = solicitud();
    // Each line has one thing wrong and the rest valid, so the message tells which check refused
    // it.
    const struct {
        LineaSolicitud linea;
        QString mensaje;
    } casos[] = {
        {{.alm = "", .art = "NEV", .cantidad = 1, .precio = 1}, kFaltaAlmacenSolicitud},
        {{.alm = "09", .art = "NEV", .cantidad = 1, .precio = 1}, kAlmacenNoValidoSolicitud},
        {{.alm = "02", .art = "NADA", .cantidad = 1, .precio = 1}, kArticuloNoEncontradoSolicitud},
    };
    for (const auto& k : casos)
        EXPECT_EQ(rechazo([&] { GrabarLineaSolicitud(c(), numero, k.linea); }), k.mensaje);
    EXPECT_TRUE(LeerLineasSolicitud(c(), numero).isEmpty());
}

TEST_P(Solicitudes, ApprovalRaisesTheCreditLimitOnceAndIsLogged)
{
    const QString numero = solicitud();
    GrabarLineaSolicitud(c(), numero, {.alm = "02", .art = "NEV", .cantidad = 1, .precio = 25000});
    gs_usr_codigo = "ADMIN";
    AprobarSolicitud(c(), numero);
    // The application's total takes the place of the old limit; it is not added to it, which would
    // give 35000.
    EXPECT_DOUBLE_EQ(limiteCliente(), 25000);
    EXPECT_EQ(estado(numero), "A");
    // Approval also carries the application's notes over to the customer.
    db::Query obs(c(), "select clt_observaciones from clientes where clt_codigo = 'C1'");
    EXPECT_EQ(obs.open().str("clt_observaciones"), "BUEN CLIENTE");
    db::Query log(c(), "select usr_codigo, numero from proceso_ejecutado"
                       " where proceso = 'APROBACION SOLICITUD CREDITO'");
    log.open();
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log.str("usr_codigo").trimmed(), "ADMIN");
    // The log keeps the number as an integer while the rules handle it as text, hence the
    // conversion.
    EXPECT_EQ(log.integer("numero"), numero.toLongLong());

    // Approved once: neither a second approval, an annulment, nor an edit changes it.
    c().execRaw("update clientes set clt_limite_credito = 10000 where clt_codigo = 'C1'");
    EXPECT_EQ(rechazo([&] { AprobarSolicitud(c(), numero); }), kSolicitudAprobadaNoModificable);
    EXPECT_EQ(rechazo([&] { AnularSolicitud(c(), numero); }), kSolicitudAprobadaNoModificable);
    QVariantHash s;
    TomarClienteSolicitud(c(), s, "C1");
    // On an application, clt_codigo is its own number and codigo_cliente is the customer. Giving
    // an existing number here makes the save an edit of that application instead of a new one.
    s.insert("clt_codigo", numero);
    EXPECT_EQ(rechazo([&] { GrabarSolicitud(c(), s); }), kSolicitudAprobadaNoModificable);
    EXPECT_EQ(rechazo([&] {
                  GrabarLineaSolicitud(c(), numero,
                                       {.alm = "02", .art = "EST", .cantidad = 1, .precio = 1});
              }),
              kSolicitudAprobadaNoModificable);
    // The limit was put back to 10000 above, so a second approval that slipped through would show
    // as 25000.
    EXPECT_DOUBLE_EQ(limiteCliente(), 10000);
}

TEST_P(Solicitudes, FailedApprovalChangesNeitherCustomerNorApplication)
{
    // The three faults below are set one after another, and each update repairs the previous one,
    // so that approval gets as far as the next check.
    const QString numero = solicitud();
    GrabarLineaSolicitud(c(), numero, {.alm = "02", .art = "NEV", .cantidad = 1, .precio = 25000});
    // A seller missing: its message first, then a cancellation with nothing after the prefix.
    c().execRaw("update solicitud_credito set ven_codigo = null");
    EXPECT_EQ(rechazo([&] { AprobarSolicitud(c(), numero); }), "(silencio)");
    EXPECT_TRUE((*mensajes)->contains(kFaltaVendedor));
    // A customer type missing: its text is the error.
    c().execRaw("update solicitud_credito set ven_codigo = 'VE', tcl_codigo = null");
    EXPECT_EQ(rechazo([&] { AprobarSolicitud(c(), numero); }), kFaltaTipoCliente);
    // The customer gone.
    c().execRaw("update solicitud_credito set tcl_codigo = 'TC', codigo_cliente = 'OTRO'");
    EXPECT_EQ(rechazo([&] { AprobarSolicitud(c(), numero); }), "(silencio)");
    EXPECT_TRUE((*mensajes)->contains(kClienteAprobacionNoExiste));
    // After three failed attempts the limit is still 10000 and the state still P: a refusal midway
    // must not leave one of the two records changed.
    EXPECT_DOUBLE_EQ(limiteCliente(), 10000);
    EXPECT_EQ(estado(numero), "P");
}

TEST_P(Solicitudes, ApprovalNeedsTheMenuItemsRight)
{
    prueba::sinUsuariosIniciales(c());  // the test's own users and profile
    const QString numero = solicitud();
    prueba::insertarFila(c(), "usuarios", {{"usr_codigo", "ANA"},
                                           {"usuarioid", 7},
                                           {"usr_nombre", "ANA"},
                                           {"usr_estado", "A"}});
    prueba::insertarFila(c(), "usuario_compania", {{"usr_codigo", "ANA"}, {"cia_codigo", "01"}});
    prueba::insertarFila(c(), "grupo_opciones", {{"id_grupo_opciones", 1},
                                                 {"cia_codigo", "01"},
                                                 {"modulo", "CXC"}});
    prueba::insertarFila(c(), "grupo_opciones_usuario",
                         {{"id_grupo_opciones", 1}, {"usuarioid", 7}});
    // ANA reaches this option through usuarioid 7, which belongs to group 1. The row exists but is
    // marked N, and that is enough to refuse.
    prueba::insertarFila(c(), "grupo_opciones_detalle", {{"id_grupo_opciones", 1},
                                                         {"id_opcion", kOpcionAprobacionSolicitud},
                                                         {"opcion_visible", "N"}});
    gs_usr_codigo = "ANA";
    EXPECT_EQ(rechazo([&] { AprobarSolicitud(c(), numero); }), kSinDerechoAprobar);
    EXPECT_EQ(estado(numero), "P");
    c().execRaw("update grupo_opciones_detalle set opcion_visible = 'S'");
    // An empty text from rechazo means nothing was refused; only the visibility flag changed
    // between the two attempts.
    EXPECT_EQ(rechazo([&] { AprobarSolicitud(c(), numero); }), QString());
    EXPECT_EQ(estado(numero), "A");
}

TEST_P(Solicitudes, AnnulmentOfThePendingApplicationsOfTheLocation)
{
    const QString numero = solicitud();
    // A second application, of another location (the check for an open one is the screen's).
    const QString otra = solicitud();
    // The fixture works at location 01, so moving this application to 02 puts it outside the
    // current location.
    c().execRaw("update solicitud_credito set loc_codigo = '02' where clt_codigo = '" + otra + "'");
    // Another location's application is out of reach here.
    EXPECT_EQ(rechazo([&] { AnularSolicitud(c(), otra); }), kSolicitudNoEncontrada);
    EXPECT_EQ(estado(otra), "P");

    AnularSolicitud(c(), numero);
    EXPECT_EQ(estado(numero), "N");
    EXPECT_DOUBLE_EQ(limiteCliente(), 10000);
    // An annulled application has its own message, distinct from the one for approved ones, and it
    // blocks approval as well as a second annulment.
    EXPECT_EQ(rechazo([&] { AnularSolicitud(c(), numero); }), kSolicitudNulaNoModificable);
    EXPECT_EQ(rechazo([&] { AprobarSolicitud(c(), numero); }), kSolicitudNulaNoModificable);
    EXPECT_EQ(TextoEstadoSolicitud("N"), "Nula");
}

TEST_P(Solicitudes, PromissoryNoteFilledFromTheTemplate)
{
    // Accented letters, braces and a backslash all need escaping in RTF; copied raw, the braces
    // would open and close groups and break the document.
    c().execRaw("update clientes set clt_nombres = 'JOSÉ {EL}', clt_apellidos = 'NÚÑEZ\\B',"
                " clt_direccion = 'C/ 5 #3' where clt_codigo = 'C1'");
    prueba::insertarFila(c(), "fiadores_clientes", {{"cia_codigo", "01"},
                                                    {"clt_codigo", "C1"},
                                                    {"fcl_nombre", "PEDRO PEÑA"},
                                                    {"fcl_cedula", "002-0000002-2"}});
    const QString numero = solicitud();
    // A fixed date gives the day in words, the month name and the year expected in the text: un
    // dia, Marzo and 2026.
    c().execRaw("update solicitud_credito set clt_fecha_ingreso = '2026-03-01'");

    QTemporaryDir base;
    // Opening a file for writing does not create its folder. Only files is made here; the
    // documentos folder of the result comes from GenerarPagareSolicitud.
    QDir(base.path()).mkpath("files");
    QFile plantilla(QDir(base.path()).filePath(kPlantillaPagareSolicitud));
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly));
    plantilla.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Yo, \\b @cliente \\b0 "
                    "portador de la @cedulacliente , @cliente y @codeudor ,\\par "
                    "a los @diafacturaenletras del mes de @mesfactura  del a\\'f1o @a\\'f1ofactura "
                    "@diafactura.}");
    // Closing flushes the buffered text to disk before the template is read through another
    // handle.
    plantilla.close();

    const QString ruta = GenerarPagareSolicitud(c(), numero, base.path());
    EXPECT_EQ(ruta, QDir(base.path()).filePath("documentos/pagare notarial SCR-121.rtf"));
    QFile hecho(ruta);
    ASSERT_TRUE(hecho.open(QIODevice::ReadOnly));
    // Non-ASCII letters become hexadecimal escapes (É is c9, Ú is da, Ñ is d1), and braces and the
    // backslash get a backslash in front. The space after @cliente or @cedulacliente goes away
    // with the placeholder, so "@cedulacliente ," ends as "-1,". @diafactura, followed directly by
    // a period, comes out unchanged.
    EXPECT_EQ(hecho.readAll().toStdString(),
              "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Yo, \\b JOS\\'c9 \\{EL\\} N\\'da\\'d1EZ"
              "\\\\B\\b0 portador de la c\\'e9dula de identidad y electoral No. 001-0000001-1, "
              "JOS\\'c9 \\{EL\\} N\\'da\\'d1EZ\\\\By PEDRO PE\\'d1A,\\par a los un dia del mes de "
              "Marzo del a\\'f1o 2026@diafactura.}");

    // No template: an empty document, still written.
    QFile::remove(plantilla.fileName());
    QFile::remove(ruta);
    GenerarPagareSolicitud(c(), numero, base.path());
    EXPECT_EQ(QFileInfo(ruta).size(), 0);
}

TEST_P(Solicitudes, ProFormaGivesItsAmountsAndLinesAndIsClosedOnce)
{
    // Inserts a pending pro-forma whose lines add up to 1000 + 500 = 1500, with 300 down and 6
    // instalments. Its unit cost of 700 matches neither article's own cost, which shows later
    // where the cost was taken from.
    const auto prefactura = [&](int prf, const QString& loc) {
        prueba::insertarFila(c(), "prefacturas", {{"cia_codigo", "01"},
                                                  {"loc_codigo", loc},
                                                  {"tdo_codigo", "PF"},
                                                  {"prf_codigo", prf},
                                                  {"prf_estado", "P"},
                                                  {"prf_inicial", 300},
                                                  {"prf_cantidad_cuotas", 6},
                                                  {"prf_monto_cuota", 200}});
        const QList<std::tuple<QString, double, double>> lineas = {{"NEV", 1, 1000},
                                                                   {"EST", 2, 250}};
        int item = 0;
        for (const auto& [art, cantidad, precio] : lineas)
            prueba::insertarFila(c(), "prefacturas_detalle", {{"cia_codigo", "01"},
                                                              {"loc_codigo", loc},
                                                              {"tdo_codigo", "PF"},
                                                              {"prf_codigo", prf},
                                                              {"dpf_item", ++item},
                                                              {"alm_codigo", "02"},
                                                              {"tpi_codigo", "01"},
                                                              {"art_codigo", art},
                                                              {"dpf_cantidad", cantidad},
                                                              {"dpf_precio_itbis", precio},
                                                              {"dpf_neto", cantidad * precio},
                                                              {"dpf_costo_unitario", 700}});
    };
    prefactura(5, "01");
    prefactura(6, "02");

    QVariantHash s = NuevaSolicitud(c());
    TomarClienteSolicitud(c(), s, "C1");
    // Another location's pro-forma, or one that is not there, is refused before anything is kept.
    for (const char* prf : {"6", "99", "X"})
        EXPECT_EQ(rechazo([&] { TomarPrefacturaSolicitud(c(), s, prf); }), kPrefacturaNoExiste)
            << prf;
    EXPECT_EQ(contar("solicitud_credito"), 0);

    // Taking a pro-forma saves the application and its lines in one call, with no separate
    // GrabarSolicitud. The number is 121, so the refused attempts above used none.
    const QString numero = TomarPrefacturaSolicitud(c(), s, "5");
    EXPECT_EQ(numero, "121");
    const db::Row r = LeerSolicitud(c(), numero);
    EXPECT_EQ(r.str("ref_codigo").trimmed(), "5");
    EXPECT_DOUBLE_EQ(r.dbl("monto_inicial"), 300);
    EXPECT_EQ(r.integer("cuotas"), 6);
    EXPECT_DOUBLE_EQ(r.dbl("clt_limite_credito"), 1500);
    EXPECT_DOUBLE_EQ(r.dbl("monto_pendiente"), 1200);
    EXPECT_DOUBLE_EQ(r.dbl("monto_cuota"), 200);
    const QList<db::Row> lineas = LeerLineasSolicitud(c(), numero);
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_EQ(lineas.at(0).str("descripcion_articulo").trimmed(), "ESTUFA");
    EXPECT_DOUBLE_EQ(lineas.at(0).dbl("art_precio"), 250);
    // 700 is the cost recorded on the pro-forma's line, not the 800 the article has in the
    // warehouse.
    EXPECT_DOUBLE_EQ(lineas.at(1).dbl("art_costo_unitario"), 700);

    // Taking it again keeps one line per article.
    TomarPrefacturaSolicitud(c(), s, "5");
    EXPECT_EQ(LeerLineasSolicitud(c(), numero).size(), 2);

    CerrarPrefacturaSolicitud(c(), "5");
    EXPECT_EQ(contar("prefacturas", "prf_estado = 'A'"), 1);
    // Once closed, the pro-forma is no longer found by the read, so it cannot be picked up for
    // another application.
    EXPECT_TRUE(LeerPrefacturaSolicitud(c(), "5").isEmpty());
    // The other location's pro-forma stays pending.
    EXPECT_EQ(contar("prefacturas", "prf_codigo = 6 and prf_estado = 'P'"), 1);
}

// Tests written with TEST_P run only when their suite is instantiated with parameters, so a new
// fixture needs a line like this one.
QUIMBO_EN_MOTORES(Solicitudes);

}  // namespace
