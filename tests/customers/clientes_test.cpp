/*
 * Checks what a customer record must satisfy to be saved, edited or deleted, using datasets with
 * the customer rules attached. A test opens the master with clientes(), fills a row with nuevo()
 * or finds one with ir(), posts it, and reads the stored result with columna() or contar(). Child
 * tables are opened with hijo() and follow the current master row, so the master has to be open
 * and positioned first. Refusals arrive as text through rechazo(), where an empty string means the
 * action went through.
 */
#include <gtest/gtest.h>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/identificacion.h"
#include "core/maestros.h"
#include "core/documents/numeracion.h"
#include "customers/clientes_reglas.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using prueba::rechazo;

class Clientes : public prueba::BaseDatos {
  protected:
    // The blank user is what makes the log comment end right after "USUARIO: " in the first test,
    // and BASE is the existing customer whose cedula and RNC the duplicate checks run into.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_usr_codigo.clear();
        gs_cia_secuencia_clt = "A";
        // The masters a customer names.
        prueba::clienteCompleto(c(),
                                {.clt = "BASE", .cedula = "001-0000001-1", .rnc = "101000001"});
        prueba::insertarFila(c(), "status_clientes",
                             {{"cia_codigo", "01"},
                              {"stc_codigo", "CS"},
                              {"stc_descripcion", "SUSPENDIDO"},
                              {"stc_condicion", "Credito Suspendido"}});
    }
    void TearDown() override
    {
        // The datasets were built on c(), so they are released before the base class tears its
        // part down, children ahead of the master they point to.
        hijos.clear();
        t.reset();
        prueba::BaseDatos::TearDown();
    }

    // A call destroys the dataset of the call before it, so a reference obtained earlier is dead
    // from then on. The children go first because they hold a bare pointer to that master. The
    // mode is captured by value, since the function can be called after this one has returned.
    db::TableDataset& clientes(DerechosCliente derechos = {}, const QString& modo = "A")
    {
        hijos.clear();
        t = std::make_unique<db::TableDataset>(c(), "clientes",
                                               QStringList{"cia_codigo", "clt_codigo"});
        t->setFilter("cia_codigo", "01");
        AplicarReglasCliente(*t, {derechos, [modo] { return modo; }});
        t->open();
        return *t;
    }
    // The child takes company and customer from the row the master stands on. Several children can
    // be in use together: hijos stores pointers, so growing the vector does not move the datasets,
    // and the references handed out stay good until clientes() or TearDown() clears it.
    db::TableDataset& hijo(const QString& tabla, const QStringList& clave)
    {
        auto h = std::make_unique<db::TableDataset>(c(), tabla, clave);
        h->setMaster(t.get(), {{"cia_codigo", "cia_codigo"}, {"clt_codigo", "clt_codigo"}});
        AplicarReglasHijoCliente(*h);
        h->open();
        hijos.push_back(std::move(h));
        return *hijos.back();
    }
    // A new customer with what the save requires.
    void nuevo(db::TableDataset& d, const QVariantHash& valores = {})
    {
        // append() puts in the defaults, then come the required fields, and valores goes last so a
        // test can blank or replace one of them, as {"tcl_codigo", ""} does. The row is left in
        // edit mode: the caller posts or cancels it.
        d.append();
        for (const auto& [k, v] : QList<QPair<QString, QVariant>>{{"clt_nombres", "ANA"},
                                                                  {"tcl_codigo", "TC"},
                                                                  {"ven_codigo", "VE"},
                                                                  {"cob_codigo", "CO"},
                                                                  {"stc_codigo", "AC"}})
            d.setValue(k, v);
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            d.setValue(it.key(), it.value());
    }
    bool ir(db::TableDataset& d, const QString& clt)
    {
        for (int i = 0; i < d.count(); ++i)
            if (d.valueAt(i, "clt_codigo").toString().trimmed() == clt) {
                d.moveTo(i);
                return true;
            }
        return false;
    }
    QString columna(const QString& clt, const QString& col)
    {
        // The column name is joined into the statement because a parameter can only stand for a
        // value. A missing row gives "<ninguno>", which keeps it apart from a customer whose
        // column is blank.
        db::Query q(c());
        q.sql("select " + col + " from clientes where cia_codigo = '01' and clt_codigo = :c")
            .bind("c", clt)
            .open();
        return q.isEmpty() ? QString("<ninguno>") : q.str(col).trimmed();
    }
    std::unique_ptr<db::TableDataset> t;
    // Declared after t so that the children are destroyed before their master even without
    // TearDown(): members go in reverse order of declaration.
    std::vector<std::unique_ptr<db::TableDataset>> hijos;
};
QUIMBO_EN_MOTORES(Clientes);

TEST_P(Clientes, AutomaticCodeIsDrawnAtSaveAndLoggedInItsTransaction)
{
    prueba::insertarFila(c(), "secuencias",
                         {{"cia_codigo", "01"}, {"sec_codigo", "CLT"}, {"sec_ultimo", 41}});
    db::TableDataset& d = clientes();
    nuevo(d, {{"clt_observaciones", "buen cliente"}});
    // Shown with the next code, not yet taken.
    EXPECT_EQ(d.str("clt_codigo"), "42");
    EXPECT_EQ(d.str("pai_codigo"), "DO");
    EXPECT_EQ(d.str("loc_codigo"), "01");
    EXPECT_EQ(d.str("clt_paga_itbis"), "S");
    EXPECT_EQ(d.str("clt_precio_pormayor"), "N");
    EXPECT_EQ(d.str("clt_casa_propia_alquilada"), "A");
    EXPECT_TRUE(d.date("clt_fecha_ingreso").isValid());

    // Another workstation saves a customer first, in its own transaction.
    {
        db::Connection otra("otra_estacion");
        otra.open(c().params());
        db::Transaction tx(otra);
        const qint64 n = SiguienteSecuencia(otra, "CLT", true);
        EXPECT_EQ(n, 42);
        prueba::insertarFila(otra, "clientes",
                             {{"cia_codigo", "01"}, {"clt_codigo", QString::number(n)}});
        tx.commit();
    }
    ASSERT_EQ(rechazo([&] { d.post(); }), QString());
    // The 42 shown on append was a preview. The other station has used it, so the save draws again
    // and replaces the code in the dataset too.
    EXPECT_EQ(d.str("clt_codigo"), "43");
    EXPECT_EQ(columna("43", "clt_observaciones"), "BUEN CLIENTE");
    EXPECT_NE(columna("43", "id_cliente"), "");
    EXPECT_EQ(contar("proceso_ejecutado",
                     "proceso = 'creando' and tdo_codigo = 'cliente'"
                     " and numero = 43 and comentario = 'USUARIO: '"),
              1);

    // Two new customers get different document numbers.
    nuevo(d);
    ASSERT_EQ(rechazo([&] { d.post(); }), QString());
    EXPECT_EQ(d.str("clt_codigo"), "44");
    EXPECT_NE(columna("44", "id_cliente"), columna("43", "id_cliente"));

    // A customer stored without an id gets one of its own once, and keeps it.
    const qint64 id = AsegurarIdCliente(c(), "BASE");
    EXPECT_GT(id, 0);
    EXPECT_EQ(AsegurarIdCliente(c(), "BASE"), id);
    EXPECT_NE(QString::number(id), columna("43", "id_cliente"));
    EXPECT_NE(QString::number(id), columna("44", "id_cliente"));

    // An edit is logged as such; a code with letters goes in the comment.
    ASSERT_TRUE(ir(d, "BASE"));
    d.setValue("clt_apodo", "EL JEFE");
    ASSERT_EQ(rechazo([&] { d.post(); }), QString());
    EXPECT_EQ(contar("proceso_ejecutado",
                     "proceso = 'editando' and numero = 0"
                     " and comentario like '%Cliente: BASE'"),
              1);
}

// A refusal has to come before the number is drawn, or a failed attempt would leave a gap in the
// customer codes. After eight refused saves BASE is still alone, the next code is still 1 and the
// log is empty.
TEST_P(Clientes, RefusedSaveTakesNoNumberAndWritesNothing)
{
    db::TableDataset& d = clientes();
    struct Caso {
        const char* nombre;
        const char* columna;
        QString mensaje;
    };
    const Caso casos[] = {
        // Each names the screen where what it asks for is made.
        {"sin tipo", "tcl_codigo",
         "Debe especificar un tipo de cliente. Se define en «Clientes y Solicitudes de Credito > "
         "Clientes > Tipos de Clientes»."},
        {"sin cobrador", "cob_codigo",
         "Debe especificar un cobrador. Se define en «Parametrización > Cobradores»."},
        {"sin vendedor", "ven_codigo",
         "Debe especificar un vendedor. Se define en «Parametrización > Vendedores»."},
        {"sin status", "stc_codigo",
         "Debe especificar un Status. Se define en «Clientes y Solicitudes de Credito > Clientes > "
         "Status de Clientes»."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        nuevo(d, {{caso.columna, ""}});
        EXPECT_EQ(rechazo([&] { d.post(); }), caso.mensaje);
        d.cancel();
    }
    // The count in the case name is of digits: 123-456-7890 has ten without its hyphens, whereas
    // 101-55555-1, with nine, is stored in the next test. For a number already in use the message
    // ends with the code of its holder, here BASE.
    const struct {
        const char* nombre;
        QVariantHash valores;
        QString mensaje;
    } identidad[] = {
        {"rnc de 7", {{"clt_rnc", "1234567"}}, kRncNoValido},
        {"rnc de 10", {{"clt_rnc", "123-456-7890"}}, kRncNoValido},
        {"cedula de otro", {{"clt_cedula", "001-0000001-1"}}, kCedulaAsignada + "BASE"},
        {"rnc igual de otro", {{"clt_rnc", "101000001"}}, kRncAsignado + "BASE"},
    };
    for (const auto& caso : identidad) {
        SCOPED_TRACE(caso.nombre);
        nuevo(d, caso.valores);
        EXPECT_EQ(rechazo([&] { d.post(); }), caso.mensaje);
        if (d.isEditing()) d.cancel();
    }
    // Nothing stored, no number drawn.
    EXPECT_EQ(contar("clientes"), 1);
    EXPECT_EQ(ProximoCodigoCliente(c()), 1);
    EXPECT_EQ(contar("proceso_ejecutado"), 0);
}

TEST_P(Clientes, NumberingModesAndTheRncStandingForTheCedula)
{
    // "C": the identity number is the code, and an RNC alone is not enough.
    db::TableDataset& d = clientes({}, "C");
    // In this mode the code is blank on append, as it will be the cedula. The refused post leaves
    // the row open, so typing the cedula and posting again completes the same customer, stored
    // under 402-1234567-1 with its hyphens.
    nuevo(d, {{"clt_rnc", "101-55555-1"}});
    EXPECT_EQ(d.str("clt_codigo"), "");
    EXPECT_EQ(rechazo([&] { d.post(); }), kFaltaCedula);
    d.setValue("clt_cedula", "402-1234567-1");
    ASSERT_EQ(rechazo([&] { d.post(); }), QString());
    EXPECT_EQ(columna("402-1234567-1", "clt_rnc"), "101-55555-1");

    // Typed codes: required; the RNC fills a blank identity number.
    db::TableDataset& m = clientes({}, "M");
    // d is gone from here on, because clientes() has replaced the dataset. The code typed as x-1
    // is stored in upper case, which is why the repeated X-1 meets it.
    nuevo(m, {{"clt_rnc", "130000001"}});
    EXPECT_EQ(rechazo([&] { m.post(); }), kFaltaCodigoCliente);
    m.setValue("clt_codigo", "x-1");
    ASSERT_EQ(rechazo([&] { m.post(); }), QString());
    EXPECT_EQ(columna("X-1", "clt_cedula"), "130000001");
    // The same code again is refused by the key.
    nuevo(m, {{"clt_codigo", "X-1"}});
    EXPECT_EQ(rechazo([&] { m.post(); }), kCodigoExiste);
    m.cancel();

    // Blank mode: no customer can be created.
    db::TableDataset& b = clientes({}, "");
    // Here the refusal comes from append(), before a field can be filled, and not from post() as
    // in the other modes.
    EXPECT_EQ(rechazo([&] { b.append(); }), kSinModoSecuenciaClientes);
}

TEST_P(Clientes, StatusConditionGivesTheState)
{
    db::TableDataset& d = clientes();
    ASSERT_TRUE(ir(d, "BASE"));
    struct Caso {
        const char* stc;
        QString estado;
    };
    prueba::insertarFila(c(), "status_clientes",
                         {{"cia_codigo", "01"}, {"stc_codigo", "LG"}, {"stc_condicion", "Legal"}});
    prueba::insertarFila(
        c(), "status_clientes",
        {{"cia_codigo", "01"}, {"stc_codigo", "IN"}, {"stc_condicion", "Inactivo"}});
    // An unknown status is not refused, but leaves the customer without a state.
    for (const Caso& caso :
         {Caso{"CS", "C"}, Caso{"LG", "L"}, Caso{"IN", "I"}, Caso{"ZZ", ""}, Caso{"AC", "A"}}) {
        SCOPED_TRACE(caso.stc);
        d.setValue("stc_codigo", caso.stc);
        ASSERT_EQ(rechazo([&] { d.post(); }), QString());
        EXPECT_EQ(columna("BASE", "clt_estado"), caso.estado);
        EXPECT_EQ(columna("BASE", "clt_nombres"), "JUAN");
    }
    EXPECT_EQ(EstadoDeCondicion(" credito suspendido"), "C");
}

TEST_P(Clientes, IdentityChecksBetweenCustomersAndSpouses)
{
    prueba::clienteCompleto(
        c(), {.clt = "C2", .cedula = "PA-99", .conyuge = "ROSA", .cedulaConyuge = "001-7777777-7"});
    // The last argument is a customer to leave out of the search, so that one being edited does
    // not clash with its own number. PA-99 belongs to C2: asked for NUEVO it gives C2, asked for
    // C2 it gives nothing. A blank number matches nobody.
    EXPECT_EQ(ClienteConCedula(c(), "PA-99", "NUEVO"), "C2");
    EXPECT_EQ(ClienteConCedula(c(), "PA-99", "C2"), "");
    EXPECT_EQ(ClienteConCedula(c(), "", "X"), "");
    // A customer not numbered yet excludes nobody.
    EXPECT_EQ(ClienteConCedula(c(), "PA-99", ""), "C2");
    EXPECT_EQ(ClienteConRnc(c(), "101000001", "X"), "BASE");
    EXPECT_EQ(ClienteConConyugeCedula(c(), "001-7777777-7", "NUEVO"), "C2");
    // The spouse's number is accepted for a new customer (the screen asks first).
    db::TableDataset& d = clientes();
    nuevo(d, {{"clt_cedula", "001-7777777-7"}});
    EXPECT_EQ(rechazo([&] { d.post(); }), QString());
}

TEST_P(Clientes, RightsAndDeletion)
{
    prueba::clienteCompleto(c(), {.clt = "D1"});
    prueba::insertarFila(c(), "transacciones_cxc",
                         {{"cia_codigo", "01"},
                          {"loc_codigo", "01"},
                          {"tdo_codigo", "FA"},
                          {"cxc_codigo", 1},
                          {"cxc_item", 1},
                          {"clt_codigo", "BASE"}});
    // Naming one right as false leaves the others granted. Each is checked at its own moment:
    // creating on append(), changing on setValue() and deleting on remove().
    db::TableDataset& n = clientes({.crear = false});
    EXPECT_EQ(rechazo([&] { n.append(); }), kNoCreaCliente);
    db::TableDataset& m = clientes({.modificar = false});
    ASSERT_TRUE(ir(m, "D1"));
    EXPECT_EQ(rechazo([&] { m.setValue("clt_apodo", "X"); }), kNoModificaCliente);
    db::TableDataset& b = clientes({.borrar = false});
    ASSERT_TRUE(ir(b, "D1"));
    EXPECT_EQ(rechazo([&] { b.remove(); }), kNoBorraCliente);

    db::TableDataset& d = clientes();
    ASSERT_TRUE(ir(d, "BASE"));
    // The invoice row inserted above is what ties BASE; D1 has no receivables and can go.
    EXPECT_EQ(rechazo([&] { d.remove(); }), kClienteNoBorrable);
    ASSERT_TRUE(ir(d, "D1"));
    EXPECT_EQ(rechazo([&] { d.remove(); }), QString());
    EXPECT_EQ(contar("clientes", "clt_codigo = 'D1'"), 0);
    // Its references and jobs went with it; the other customer's stay.
    EXPECT_EQ(contar("referencias_clientes", "clt_codigo = 'D1'"), 0);
    EXPECT_EQ(contar("clientes_trabajos", "clt_codigo = 'D1'"), 0);
    EXPECT_EQ(contar("referencias_clientes", "clt_codigo = 'BASE'"), 1);

    // Users: their own columns, nothing without a row, everything without a user.
    ejecutar(
        "insert into usuarios (usr_codigo, usr_crea_cliente, usr_modifica_cliente,"
        " usr_borra_cliente) values ('ANA', 'S', 'N', 'S')");
    const DerechosCliente ana = LeerDerechosCliente(c(), "ANA");
    EXPECT_TRUE(ana.crear);
    EXPECT_FALSE(ana.modificar);
    EXPECT_TRUE(ana.borrar);
    const DerechosCliente nadie = LeerDerechosCliente(c(), "NADIE");
    EXPECT_FALSE(nadie.crear || nadie.modificar || nadie.borrar);
    const DerechosCliente sinUsuario = LeerDerechosCliente(c(), "");
    EXPECT_TRUE(sinUsuario.crear && sinUsuario.modificar && sinUsuario.borrar);
}

TEST_P(Clientes, ChildRowsAreNumberedPerCustomerAndTable)
{
    prueba::clienteCompleto(c(), {.clt = "H1", .referencias = {}, .trabajos = {}});
    db::TableDataset& d = clientes();
    ASSERT_TRUE(ir(d, "H1"));
    // The master already stands on H1 when the children are opened, and that is where their new
    // rows get company and customer. The keys of these tables add an item code, which the rules
    // fill in.
    db::TableDataset& ref =
        hijo("referencias_clientes", {"cia_codigo", "clt_codigo", "rcl_codigo"});
    db::TableDataset& com =
        hijo("referencia_comercial_cliente", {"cia_codigo", "clt_codigo", "rcl_codigo"});
    db::TableDataset& tra = hijo("clientes_trabajos", {"cia_codigo", "clt_codigo", "tra_codigo"});
    for (const char* nombre : {"PEDRO", "LUISA"}) {
        ref.append();
        ref.setValue("rcl_nombre", nombre);
        ref.setValue("rcl_comentario", "vecino");
        ASSERT_EQ(rechazo([&] { ref.post(); }), QString());
    }
    com.append();
    com.setValue("rcl_nombre", "TIENDA");
    // Stored with two decimals, as 1500.46. Its item is 1 though referencias_clientes already
    // holds two rows for H1, because the count is kept per table.
    com.setValue("rcl_limite_credito", 1500.456);
    ASSERT_EQ(rechazo([&] { com.post(); }), QString());
    // Another workstation adds a job while this one is being entered: the save counts again.
    tra.append();
    // The 1 shown here is taken by the row inserted next, so the post has to move this one to 2 or
    // it would break the key.
    EXPECT_EQ(tra.integer("tra_codigo"), 1);
    prueba::insertarFila(c(), "clientes_trabajos",
                         {{"cia_codigo", "01"}, {"clt_codigo", "H1"}, {"tra_codigo", 1}});
    tra.setValue("tra_descripcion", "BANCO");
    ASSERT_EQ(rechazo([&] { tra.post(); }), QString());

    db::Query q(c());
    q.sql(
         "select rcl_codigo, rcl_nombre, rcl_estado, rcl_comentario from referencias_clientes"
         " where clt_codigo = 'H1' order by rcl_codigo")
        .open();
    ASSERT_EQ(q.rows().size(), 2);
    EXPECT_EQ(q.rows()[0].integer("rcl_codigo"), 1);
    EXPECT_EQ(q.rows()[1].integer("rcl_codigo"), 2);
    EXPECT_EQ(q.rows()[1].str("rcl_estado"), "A");
    EXPECT_EQ(q.rows()[1].str("rcl_comentario"), "VECINO");
    EXPECT_EQ(contar("referencia_comercial_cliente",
                     "clt_codigo = 'H1' and rcl_codigo = 1 and rcl_limite_credito = 1500.46"),
              1);
    EXPECT_EQ(contar("clientes_trabajos",
                     "clt_codigo = 'H1' and tra_codigo = 2"
                     " and tra_descripcion = 'BANCO'"),
              1);
    EXPECT_EQ(SiguienteItemCliente(c(), "referencias_clientes", "01", "H1"), 3);
    EXPECT_EQ(SiguienteItemCliente(c(), "referencias_clientes", "01", "NADIE"), 1);

    // One guarantor and one spouse per customer.
    db::TableDataset& fia = hijo("fiadores_clientes", {"cia_codigo", "clt_codigo"});
    // The key has no item column, so there is room for one row per customer, and the second is
    // refused on append() before it could reach the key.
    fia.append();
    fia.setValue("fcl_nombre", "pablo");
    ASSERT_EQ(rechazo([&] { fia.post(); }), QString());
    EXPECT_EQ(rechazo([&] { fia.append(); }), kUnCodeudor);
    db::TableDataset& con = hijo("clientes_conyuge", {"cia_codigo", "clt_codigo"});
    con.append();
    con.setValue("clc_nombres", "rosa");
    ASSERT_EQ(rechazo([&] { con.post(); }), QString());
    EXPECT_EQ(contar("clientes_conyuge",
                     "clt_codigo = 'H1' and clc_estado = 'A'"
                     " and clc_nombres = 'ROSA'"),
              1);
    EXPECT_EQ(contar("fiadores_clientes", "clt_codigo = 'H1' and fcl_nombre = 'PABLO'"), 1);
}

TEST_P(Clientes, DefaultsFileOverridesAndAMisspeltNameStopsTheNewCustomer)
{
    // The defaults file is looked for in gs_ruta_exe, which has to point to the folder where
    // escribir() leaves it.
    gs_ruta_exe = ruta();
    escribir("default_cliente.ini",
             {"clt_paga_itbis=N", "clt_limite_credito=", "sin igual", "pai_codigo=US"});
    db::TableDataset& d = clientes();
    d.append();
    // The file wins over the built-in S and DO. A name with nothing after "=" clears the field to
    // null, and a line without "=" is passed over.
    EXPECT_EQ(d.str("clt_paga_itbis"), "N");
    EXPECT_EQ(d.str("pai_codigo"), "US");
    EXPECT_TRUE(d.value("clt_limite_credito").isNull());
    d.cancel();

    // A blank before "=" is part of the name.
    escribir("default_cliente.ini", {"clt_paga_itbis =N"});
    // The dataset is not reopened between these cases, so the file is read again on append(). An
    // unknown column, or a value that does not fit such as "mucho" for an amount, must also undo
    // the append; otherwise a half-filled row would stay open.
    EXPECT_NE(rechazo([&] { d.append(); }), QString());
    EXPECT_FALSE(d.isEditing());
    escribir("default_cliente.ini", {"clt_limite_credito=mucho"});
    EXPECT_NE(rechazo([&] { d.append(); }), QString());
    EXPECT_FALSE(d.isEditing());
}

TEST_P(Clientes, ClassificationMastersDefaultsAndTheTypeAccounts)
{
    db::TableDataset tipos(c(), "tipos_clientes", {"cia_codigo", "tcl_codigo"});
    tipos.setFilter("cia_codigo", "01");
    AplicarReglasMaestro(tipos);
    tipos.open();
    // The accounts are demanded while this flag is on, and it is read at the save: the dataset
    // stays open while the flag changes.
    gb_cia_contabilidad = false;
    tipos.append();
    tipos.setValue("tcl_codigo", "t2");
    tipos.setValue("tcl_descripcion", "SIN CUENTAS");
    ASSERT_EQ(rechazo([&] { tipos.post(); }), QString());
    EXPECT_EQ(contar("tipos_clientes",
                     "tcl_codigo = 'T2' and tcl_ind_corporativo = 'N'"
                     " and tcl_estado = 'A'"),
              1);
    gb_cia_contabilidad = true;
    tipos.append();
    tipos.setValue("tcl_codigo", "T3");
    // The two accounts are asked for one at a time, cat_codigo first. The row stays in edit mode
    // after a refusal, so the missing one can be added and the post repeated.
    EXPECT_EQ(rechazo([&] { tipos.post(); }), kFaltaCuenta);
    tipos.setValue("cat_codigo", "1101");
    EXPECT_EQ(rechazo([&] { tipos.post(); }), kFaltaCuentaPrimaTipo);
    EXPECT_TRUE(tipos.isEditing());
    tipos.setValue("cat_codigo_prima", "1101");
    EXPECT_EQ(rechazo([&] { tipos.post(); }), QString());
    // Set back because a global would carry over into the tests that follow.
    gb_cia_contabilidad = false;

    db::TableDataset grupos(c(), "clientes_grupos", {"cia_codigo", "cgr_codigo"});
    grupos.setFilter("cia_codigo", "01");
    AplicarReglasMaestro(grupos);
    grupos.open();
    grupos.append();
    EXPECT_EQ(grupos.str("cgr_generar_factura"), "S");
    EXPECT_EQ(grupos.str("cgr_indicador_relacionado"), "N");
    EXPECT_EQ(grupos.dbl("cgr_comision"), 0);
    EXPECT_EQ(grupos.dbl("cgr_comision_mora"), 0);
    EXPECT_EQ(grupos.str("cgr_estado"), "A");
    grupos.cancel();
}

}  // namespace
