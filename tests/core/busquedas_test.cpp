// The lookup functions of the masters: what each returns, and what it does when the code is
// missing.
#include <gtest/gtest.h>

#include "core/lookups/busquedas.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "support/fixture.h"

namespace {

using Kind = ui::Messages::Kind;

// Fixture for tests that call the lookup functions directly. The functions take their company,
// location, inventory type and user from globals, so a test steers them by assigning those globals
// between calls. What a lookup tells the user lands in the recorder behind rec(), a refusal
// arrives as a Rechazo exception, and the rows to be found are put in with insertar().
class Busquedas : public prueba::BaseDatos {
  protected:
    // The base set-up runs first, so the three codes assigned after it are the ones the test
    // starts with. Tests that change one of them midway rely on starting from "01".
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
    }

    // Builds an insert with named parameters, using the column name as the parameter name, so the
    // same hash gives the column list and the bound values. With {"mon_codigo": "US$"} the
    // statement reads insert into monedas (mon_codigo) values (:mon_codigo). Table and column
    // names are joined in as plain text and must be literals of the test; an empty hash gives
    // invalid SQL.
    void insertar(const QString& tabla, const QVariantHash& valores)
    {
        QStringList columnas, parametros;
        // A QVariantHash has no fixed order. Filling both lists in one pass keeps each column
        // beside its own parameter, whatever order the hash gives.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            columnas << it.key();
            parametros << ":" + it.key();
        }
        ejecutar("insert into " + tabla + " (" + columnas.join(", ") + ") values (" +
                     parametros.join(", ") + ")",
                 valores);
    }

    // Returned by reference, so clear() empties the very log the lookups write to.
    ui::RecordingMessages& rec() { return **mensajes; }
};

// ---------------------------------------------------------------- not found, every function

enum class Falta { Silencio, Mensaje, Error };

// One row of the table of missing codes. Which fields are compared depends on falta: the text for
// Mensaje and Error, the result for Silencio and Mensaje.
struct CasoFalta {
    const char* funcion;
    // Kept as a callable so that the lookup runs inside the loop, after the log has been cleared
    // and within the try block, and not while the table is being built.
    std::function<QString()> llamar;
    Falta falta;
    // Not compared for Silencio, whose cases leave it empty.
    const char* texto;      // message or error text
    // Not compared for Error, since a lookup that throws returns nothing. It is filled for lookups
    // such as BuscarDivision, which say nothing but hand back a notice in place of the
    // description.
    const char* resultado;  // what it returns (empty for most)
};

// Runs one table of calls with codes that do not exist and sorts the outcome into three kinds:
// nothing said, one information message, or a Rechazo. A new lookup is covered by adding a row;
// the loop below needs no change.
TEST_P(Busquedas, EachFunctionReactsToAMissingCodeAsItIsFixed)
{
    // Does nothing, because the return of the focus is counted in the next test. Some of the
    // lambdas in the table capture it by reference, so it has to outlive the table.
    const DevolverFoco sinFoco = [] {};
    // Texts are compared whole, so a change of wording in a lookup has to be repeated here.
    // BuscarLocalidad, BuscarFormaPago and BuscarCodigoDiario appear twice because their flag
    // decides whether a missing code is reported. BuscarStatusNota gets "99" and not "ZZ" because
    // its key is a number: text that is not one ends in db::Error, as a later test shows.
    const std::vector<CasoFalta> casos = {
        {"BuscarCompania", [] { return BuscarCompania("ZZ"); }, Falta::Silencio, "", ""},
        {"BuscarLocalidad sin mensaje", [] { return BuscarLocalidad("ZZ", false); },
         Falta::Silencio, "", ""},
        {"BuscarLocalidad con mensaje", [] { return BuscarLocalidad("ZZ", true); }, Falta::Mensaje,
         "Localidad no encontrada. Por favor verifique.", ""},
        {"BuscarGrupoLocalidad", [] { return BuscarGrupoLocalidad("ZZ"); }, Falta::Silencio, "",
         "GRUPO DE LOCALIDAD NO EXISTE!!!"},
        {"BuscarDivision", [] { return BuscarDivision("ZZ"); }, Falta::Silencio, "",
         "DIVISION NO EXISTE!!!"},
        {"BuscarTipoDocumento", [] { return BuscarTipoDocumento("ZZ"); }, Falta::Silencio, "", ""},
        {"BuscarTipoDocumentoAdo", [] { return BuscarTipoDocumentoAdo("ZZ"); }, Falta::Silencio, "",
         ""},
        {"BuscarTipoDocumentoEdit", [] { return BuscarTipoDocumentoEdit(QString("ZZ")); },
         Falta::Silencio, "", ""},
        {"BuscarTipoDocumentoDBEdit", [&] { return BuscarTipoDocumentoDBEdit("ZZ", sinFoco); },
         Falta::Error, "Documento no encontrado.", ""},
        {"BuscarMoneda", [] { return BuscarMoneda("ZZ"); }, Falta::Mensaje,
         "Moneda no encontrada. Por favor verifique.", ""},
        {"BuscarProvincia", [] { return BuscarProvincia("01", "ZZ"); }, Falta::Mensaje,
         "Provincia o pueblo no encontrado. Por favor verifique.", ""},
        {"BuscarSector", [] { return BuscarSector("01", "ZZ", "ZZ"); }, Falta::Silencio, "",
         "Sector no valido."},
        {"BuscarFormaPago sin error", [] { return BuscarFormaPago("ZZ", false); }, Falta::Silencio,
         "", ""},
        {"BuscarFormaPago con error", [] { return BuscarFormaPago("ZZ", true); }, Falta::Error,
         "Forma de Pago no encontrada. Por favor verifique.", ""},
        {"BuscarCondicionPagoEdit", [&] { return BuscarCondicionPagoEdit("ZZ", sinFoco); },
         Falta::Error, "Condición no encontrada.", ""},
        {"BuscarCondicionPago", [] { return BuscarCondicionPago("ZZ"); }, Falta::Error,
         "Condición no encontrada.", ""},
        {"BuscarVendedor", [] { return BuscarVendedor("ZZ"); }, Falta::Mensaje,
         "Vendedor no encontrado. Por favor verifique. Se define en «Parametrización > Vendedores».",
         ""},
        {"BuscarGrupoVendedor", [] { return BuscarGrupoVendedor("ZZ"); }, Falta::Mensaje,
         "Grupo de Vendedor no encontrado. Por favor verifique.", ""},
        {"BuscarCobrador", [] { return BuscarCobrador("ZZ"); }, Falta::Mensaje,
         "Cobrador no encontrado. Por favor verifique. Se define en «Parametrización > Cobradores».",
         ""},
        {"BuscarOficialCobro", [] { return BuscarOficialCobro("ZZ"); }, Falta::Mensaje,
         "Oficial no encontrado. Por favor verifique.", ""},
        {"BuscarVerificador", [] { return BuscarVerificador("ZZ"); }, Falta::Mensaje,
         "Verificador no encontrado. Por favor verifique.", ""},
        {"BuscarHorario", [] { return BuscarHorario("ZZ"); }, Falta::Error,
         "Horario no encontrado.", ""},
        {"BuscarCaja", [] { return BuscarCaja("ZZ"); }, Falta::Silencio, "", ""},
        {"ObtenerNombreUsuario", [] { return ObtenerNombreUsuario("ZZ"); }, Falta::Silencio, "",
         ""},
        {"BuscarArticuloEdit", [&] { return BuscarArticuloEdit("ZZ", sinFoco); }, Falta::Error,
         "Producto no encontrado.", ""},
        {"BuscarArticulo", [] { return BuscarArticulo("ZZ"); }, Falta::Mensaje,
         "Artículo no encontrado.", ""},
        {"BuscarAlmacenEdit", [&] { return BuscarAlmacenEdit("ZZ", true, sinFoco); }, Falta::Error,
         "Almacén no encontrado: ZZ", ""},
        {"BuscarAlmacen", [] { return BuscarAlmacen("ZZ", true); }, Falta::Error,
         "Almacén no encontrado: ZZ", ""},
        {"BuscarTipoInventario", [] { return BuscarTipoInventario("ZZ"); }, Falta::Mensaje,
         "Tipo de Inventario no encontrado. Por favor verifique.", ""},
        {"BuscarLinea", [] { return BuscarLinea("ZZ"); }, Falta::Mensaje,
         "Linea no encontrada. Se define en «Inventario y Compras > Inventario > Definición > Lineas "
         "y Sub Lineas».",
         ""},
        {"BuscarSubLinea", [] { return BuscarSubLinea("ZZ", "ZZ"); }, Falta::Mensaje,
         "Sub Linea no encontrada. Se define en «Inventario y Compras > Inventario > Definición > "
         "Lineas y Sub Lineas».",
         ""},
        {"BuscarMarca", [] { return BuscarMarca("ZZ"); }, Falta::Mensaje, "Marca no encontrada.",
         ""},
        {"BuscarModelo", [] { return BuscarModelo("ZZ", "ZZ"); }, Falta::Mensaje,
         "Modelo no encontrado.", ""},
        {"BuscarUnidadMedida", [] { return BuscarUnidadMedida("ZZ"); }, Falta::Mensaje,
         "Unidad de Medida no ncontrada. Por favor verifique.", ""},
        {"BuscarCliente", [] { return BuscarCliente("ZZ"); }, Falta::Mensaje,
         "Cliente no encontrado. Por favor verifique.", ""},
        {"BuscarTipoCliente", [] { return BuscarTipoCliente("ZZ"); }, Falta::Mensaje,
         "Tipo de Cliente no encontrado. Por favor verifique. Se define en «Clientes y Solicitudes de "
         "Credito > Clientes > Tipos de Clientes».",
         ""},
        {"BuscarGrupoCliente", [] { return BuscarGrupoCliente("ZZ"); }, Falta::Silencio, "", ""},
        {"BuscarStatusCliente", [] { return BuscarStatusCliente("ZZ"); }, Falta::Mensaje,
         "Status de Cliente no encontrado. favor verifique. Se define en «Clientes y Solicitudes de "
         "Credito > Clientes > Status de Clientes».",
         ""},
        {"BuscarStatusNota", [] { return BuscarStatusNota("99"); }, Falta::Mensaje,
         "Status de nota no encontradoa. favor verifique.", ""},
        {"BuscarConceptoDebitoCredito", [] { return BuscarConceptoDebitoCredito("ZZ"); },
         Falta::Error,
         "Concepto no encontrado. Se define en «Parametrización > Conceptos de Créditos y Débitos».",
         ""},
        {"BuscarMedioTransporte", [] { return BuscarMedioTransporte("ZZ"); }, Falta::Silencio, "",
         ""},
        {"BuscarGrupoMedioTransporte", [] { return BuscarGrupoMedioTransporte("ZZ"); },
         Falta::Mensaje, "Grupo no encontrado.", ""},
        {"BuscarTipoMedioTransporte", [] { return BuscarTipoMedioTransporte("ZZ"); },
         Falta::Mensaje, "Tipo no encontrado.", ""},
        {"BuscarSuplidorEdit", [&] { return BuscarSuplidorEdit("ZZ", sinFoco); }, Falta::Error,
         "Suplidor no encontrado.", ""},
        {"BuscarSuplidor", [] { return BuscarSuplidor("ZZ"); }, Falta::Mensaje,
         "Suplidor no encontrado.", ""},
        {"BuscarTipoSuplidor", [] { return BuscarTipoSuplidor("ZZ"); }, Falta::Mensaje,
         "Tipo de Suplidor no encontrado. Por favor verifique.", ""},
        {"BuscarBanco", [] { return BuscarBanco("ZZ"); }, Falta::Error,
         "Banco no encontrado. Por favor verifique.", ""},
        {"BuscarCuentaBanco", [] { return BuscarCuentaBanco("ZZ", "ZZ"); }, Falta::Mensaje,
         "Banco no encontrado. Por favor verifique.", ""},
        {"BuscarConceptoDesembolso", [] { return BuscarConceptoDesembolso("ZZ"); }, Falta::Mensaje,
         "Concepto no encontrado. Por favor verifique.", ""},
        {"BuscarCuentaContable", [] { return BuscarCuentaContable("ZZ"); }, Falta::Mensaje,
         "Cuenta no encontrada. Por favor verifique.", ""},
        {"BuscarCodigoDiario con mensaje", [] { return BuscarCodigoDiario("ZZ", true); },
         Falta::Mensaje, "Código de diario no encontrado. Por favor verifique.", ""},
        {"BuscarCodigoDiario sin mensaje", [] { return BuscarCodigoDiario("ZZ", false); },
         Falta::Silencio, "", ""},
        {"BuscarCentroCosto", [] { return BuscarCentroCosto("ZZ"); }, Falta::Silencio, "", ""},
        {"BuscarClasificacionCostosGastos", [] { return BuscarClasificacionCostosGastos("ZZ"); },
         Falta::Mensaje, "Clase de costos y gastos no encontrada.", ""},
        {"BuscarTipoNomina", [] { return BuscarTipoNomina("ZZ"); }, Falta::Mensaje,
         "Tipo de Nomina no encontrada. Por favor verifique.", ""},
        {"BuscarArea", [] { return BuscarArea("ZZ"); }, Falta::Mensaje,
         "Area no encontrada. Por favor verifique.", ""},
        {"BuscarDepartamento", [] { return BuscarDepartamento("ZZ", "ZZ"); }, Falta::Mensaje,
         "Departamento no encontrado. Por favor verifique.", ""},
        {"BuscarSeccion", [] { return BuscarSeccion("ZZ", "ZZ", "ZZ"); }, Falta::Mensaje,
         "Seccion no encontrada. Por favor verifique.", ""},
        {"BuscarPosicion", [] { return BuscarPosicion("ZZ"); }, Falta::Mensaje,
         "Posicion no encontrada. Por favor verifique.", ""},
        {"BuscarTipoTransaccionNomina", [] { return BuscarTipoTransaccionNomina("ZZ"); },
         Falta::Mensaje, "Tipo de transaccion no encontrada. Por favor verifique.", ""},
        {"BuscarEmpleado", [] { return BuscarEmpleado("ZZ"); }, Falta::Mensaje,
         "Empleado no encontrado. Por favor verifique.", ""},
        {"ObtenerEquivalenciaTransaccion", [] { return ObtenerEquivalenciaTransaccion("ZZ"); },
         Falta::Mensaje, "Equivalencia no definida. Por favor verifique.", ""},
    };
    for (const CasoFalta& k : casos) {
        SCOPED_TRACE(k.funcion);
        // Messages pile up in the recorder; without this the one left by an earlier case would
        // break the counts of zero or one checked below.
        rec().clear();
        // A value no case expects, so a result that was never assigned cannot pass for the empty
        // text most cases look for.
        QString resultado = "sin llamar";
        bool error = false;
        QString textoError;
        try {
            // When the lookup throws, the assignment does not happen and resultado keeps its
            // starting value. Only Rechazo is caught: an exception of an unrelated type leaves the
            // loop, and the remaining cases do not run.
            resultado = k.llamar();
        } catch (const Rechazo& e) {
            error = true;
            textoError = e.text();
        }
        switch (k.falta) {
            case Falta::Silencio:
                EXPECT_FALSE(error);
                EXPECT_TRUE(rec().log().empty()) << rec().last().toStdString();
                EXPECT_EQ(resultado, QString(k.resultado));
                break;
            case Falta::Mensaje:
                EXPECT_FALSE(error);
                // Fatal on purpose, since front() on an empty log would be undefined. It ends the
                // whole test, so the cases after a failing one are not reached.
                ASSERT_EQ(rec().log().size(), 1u);
                EXPECT_EQ(rec().log().front().kind, Kind::Information);
                EXPECT_EQ(rec().last(), QString(k.texto));
                EXPECT_EQ(resultado, QString(k.resultado));
                break;
            case Falta::Error:
                EXPECT_TRUE(error);
                EXPECT_EQ(textoError, QString(k.texto));
                // The text travels in the exception alone. A lookup that also showed it would have
                // the user read it twice once the caller reports the refusal.
                EXPECT_TRUE(rec().log().empty());
                break;
        }
    }
}

// The callback only raises a counter. As the exception ends the lookup, a raised counter proves
// that the callback ran before the throw.
TEST_P(Busquedas, EditVariantsPutTheFocusBackBeforeRefusing)
{
    insertar("suplidores", {{"cia_codigo", "01"}, {"sup_codigo", "S1"}, {"sup_nombre", "ACME"}});
    int foco = 0;
    const DevolverFoco contar = [&foco] { ++foco; };
    EXPECT_THROW(BuscarSuplidorEdit("S9", contar), Rechazo);
    EXPECT_THROW(BuscarArticuloEdit("X", contar), Rechazo);
    EXPECT_THROW(BuscarTipoDocumentoDBEdit("ZZ", contar), Rechazo);
    EXPECT_THROW(BuscarCondicionPagoEdit("ZZ", contar), Rechazo);
    EXPECT_THROW(BuscarAlmacenEdit("ZZ", true, contar), Rechazo);
    // Five refusals, one call each. A lookup that forgot the callback would leave 4, and one that
    // called it twice would give 6.
    EXPECT_EQ(foco, 5);
    db::Row fila;
    EXPECT_EQ(BuscarSuplidorEdit("S1", contar, &fila), "ACME");
    EXPECT_EQ(fila.str("sup_codigo"), "S1");
    // Still 5 after a successful lookup: the focus is left alone when the code is found.
    EXPECT_EQ(foco, 5);
}

// ---------------------------------------------------------------- found rows

TEST_P(Busquedas, FoundRowsGiveTheirTextAndTheWholeRow)
{
    // The blanks around the names are deliberate: " JUAN " and "PEREZ  " must come back as "JUAN
    // PEREZ", trimmed apart and joined by one blank.
    insertar("clientes", {{"cia_codigo", "01"},
                          {"clt_codigo", "C1"},
                          {"clt_nombres", " JUAN "},
                          {"clt_apellidos", "PEREZ  "},
                          {"tcl_codigo", "T1"}});
    insertar("clientes", {{"cia_codigo", "01"}, {"clt_codigo", "C2"}, {"clt_nombres", "ANA "}});
    insertar("empleados", {{"cia_codigo", "01"},
                           {"emp_codigo", "E1"},
                           {"emp_nombres", " LUIS"},
                           {"emp_apellidos", ""},
                           {"emp_estado", "A"}});
    insertar("empleados", {{"cia_codigo", "01"},
                           {"emp_codigo", "E2"},
                           {"emp_nombres", "ROSA"},
                           {"emp_apellidos", "DIAZ"},
                           {"emp_estado", "I"}});
    insertar("bancos", {{"cia_codigo", "01"},
                        {"ban_codigo", "B1"},
                        {"ban_descripcion", "BANCO UNO"},
                        {"ban_estado", "A"}});
    insertar("bancos", {{"cia_codigo", "01"},
                        {"ban_codigo", "B2"},
                        {"ban_descripcion", "BANCO CERRADO"},
                        {"ban_estado", "I"}});
    insertar("monedas", {{"mon_codigo", "US$"}, {"mon_descripcion", " DOLAR  "}});
    insertar("tipos_inventario",
             {{"cia_codigo", "01"}, {"tpi_codigo", "02"}, {"tpi_descripcion", " REPUESTOS "}});
    // Filed under inventory type "02" while the fixture starts with "01", so the same code is
    // first missing and then found once the global changes.
    insertar("articulos", {{"cia_codigo", "01"},
                           {"tpi_codigo", "02"},
                           {"art_codigo", "A1"},
                           {"art_descripcion", "FILTRO"}});
    insertar("status_nota",
             {{"cia_codigo", "01"}, {"status_notaid", 3}, {"descripcion", "LLAMADA "}});
    insertar("sectores", {{"cia_codigo", "01"},
                          {"pro_codigo", "P1"},
                          {"sec_codigo", "S1"},
                          {"sec_descripcion", "NACO"}});

    // One row variable serves several lookups in turn, so what an earlier call left in it is part
    // of what the later checks prove.
    db::Row fila;
    EXPECT_EQ(BuscarCliente("C1", &fila), "JUAN PEREZ");
    EXPECT_EQ(fila.str("tcl_codigo"), "T1");
    // An empty surname leaves the trimmed names followed by one blank.
    EXPECT_EQ(BuscarCliente("C2"), "ANA ");
    // Unlike the client above, an employee with an empty surname gets no trailing blank: " LUIS"
    // gives "LUIS".
    EXPECT_EQ(BuscarEmpleado("E1"), "LUIS");
    // An inactive employee or bank is missing for the lookups.
    EXPECT_EQ(BuscarEmpleado("E2", &fila), "");
    // The row still held client C1 before this lookup, so finding it empty shows that a miss
    // clears the caller's row and does not leave stale data in it.
    EXPECT_TRUE(fila.isEmpty());
    EXPECT_EQ(BuscarBanco("B1"), "BANCO UNO");
    EXPECT_THROW(BuscarBanco("B2"), Rechazo);
    // Currencies belong to no company.
    gs_cia_codigo = "99";
    EXPECT_EQ(BuscarMoneda("US$"), "DOLAR");
    // The lookups that follow search within the current company and would find nothing under "99".
    gs_cia_codigo = "01";
    EXPECT_EQ(BuscarTipoInventario("02"), "REPUESTOS");
    // Articles are looked up in the current inventory type only.
    EXPECT_EQ(BuscarArticulo("A1"), "");
    EXPECT_EQ(rec().last(), "Artículo no encontrado.");
    gs_tpi_codigo = "02";
    EXPECT_EQ(BuscarArticulo("A1"), "FILTRO");
    // The code arrives as text and is matched against an integer column: "3" finds status_notaid
    // 3. Text that is no number, like "tres" on the next line, is a db::Error and not a code that
    // was not found.
    EXPECT_EQ(BuscarStatusNota("3"), "LLAMADA");
    EXPECT_THROW(BuscarStatusNota("tres"), db::Error);
    EXPECT_EQ(BuscarSector("01", "P1", "S1"), "NACO");
    // No company is inserted in this test; the name comes from the data already present after
    // set-up.
    EXPECT_EQ(BuscarCompania("01"), "MI EMPRESA");

    // The document type's row carries its other columns; a second lookup replaces it.
    EXPECT_EQ(BuscarTipoDocumento("FC", &fila), "FACTURA CONTADO");
    EXPECT_EQ(fila.str("tdo_tipo"), "FT");
    BuscarTipoDocumento("DV", &fila);
    EXPECT_EQ(fila.str("tdo_tipo"), "DV");
}

// This lookup returns its text through a reference argument, and its flag chooses what goes there:
// true gives the description, false gives the code itself. A blank code leaves the argument as it
// was and says nothing.
TEST_P(Busquedas, FiscalReceiptTypeLookup)
{
    insertar("comprobantes_fiscales", {{"cia_codigo", "01"},
                                       {"ncf_codigo", "B0100000001"},
                                       {"ncf_descripcion", "CREDITO FISCAL"}});
    // A recognisable starting value, so that "left untouched" can be told apart from "set to
    // empty".
    QString texto = "intacto";
    db::Row fila;
    BuscarComprobanteFiscal("  ", true, texto, &fila);
    EXPECT_EQ(texto, "intacto");
    EXPECT_TRUE(rec().log().empty());

    BuscarComprobanteFiscal("B0100000001", true, texto, &fila);
    EXPECT_EQ(texto, "CREDITO FISCAL");
    BuscarComprobanteFiscal("B0100000001", false, texto);
    EXPECT_EQ(texto, "B0100000001");

    // Its own message, then a refusal without text so the caller adds none.
    try {
        BuscarComprobanteFiscal("B0200000001", true, texto, &fila);
        // Reached only if nothing was thrown. ADD_FAILURE does not end the test, so the message
        // and the row are still checked.
        ADD_FAILURE() << "no refusal";
    } catch (const Rechazo& e) {
        EXPECT_TRUE(e.text().isEmpty());
    }
    EXPECT_EQ(rec().last(), "Comprobante Fiscal no encontrado.");
    // The row was filled by the successful lookup of B0100000001, so the failed one must have
    // emptied it.
    EXPECT_TRUE(fila.isEmpty());
}

// Sets up user U1 with a right to warehouse "01" and none to "02" or to any location, then checks
// what each lookup lets through. Both warehouses exist, so a refusal of "02" is about access and
// not about a missing code.
TEST_P(Busquedas, AccessChecksOfLocationsAndWarehouses)
{
    insertar("almacenes",
             {{"cia_codigo", "01"}, {"alm_codigo", "02"}, {"alm_descripcion", "OTRO"}});
    insertar(
        "usuarios_grupo",
        {{"cia_codigo", "01"}, {"mod_codigo", "ODX"}, {"usr_codigo", "U1"}, {"gru_codigo", "G"}});
    insertar("usuarios_almacenes",
             {{"usr_codigo", "U1"}, {"cia_codigo", "01"}, {"alm_codigo", "01"}});
    // Assigned after the rows are in place; the lookups below judge access by the user named here.
    gs_usr_codigo = "U1";

    EXPECT_EQ(BuscarAlmacen("01", true), "ALMACEN PRINCIPAL");
    // Without the check a warehouse the user may not use is found; the next lookup checks again.
    EXPECT_EQ(BuscarAlmacen("02", false), "OTRO");
    // Passing false switches the check off for that one call. The global has to be true again
    // afterwards, or later lookups would skip the check too.
    EXPECT_TRUE(gb_validar_acceso);
    try {
        BuscarAlmacen("02", true);
        ADD_FAILURE() << "no refusal";
    } catch (const Rechazo& e) {
        // The exact text matters: a Rechazo is also what a missing warehouse gives, with the text
        // "Almacén no encontrado: " and the code.
        EXPECT_EQ(e.text(), "Usted no tiene acceso a este Almacen. Por favor verifique. Se asigna en «Parametrización > Usuarios», pestaña «Localidad/Almacenes».");
    }
    EXPECT_THROW(BuscarAlmacen("ZZ", false), Rechazo);
    // The same rule on the path that throws: the flag must be put back even when the lookup leaves
    // by an exception.
    EXPECT_TRUE(gb_validar_acceso);

    // A location the user has no access to is refused even by the silent variant.
    EXPECT_THROW(BuscarLocalidad("01", false), Rechazo);
    // Granting the location is the only change before the same call is repeated, so the refusal
    // above came from the missing right.
    insertar("usuarios_localidades",
             {{"usr_codigo", "U1"}, {"cia_codigo", "01"}, {"loc_codigo", "01"}});
    EXPECT_EQ(BuscarLocalidad("01", false), "PRINCIPAL");
}

// Lookups whose key or filter differs from the plain company and code: a desk also depends on the
// current location, a bank account on bank and number together, and a user on the user code alone.
TEST_P(Busquedas, OtherKeysOfTheirOwn)
{
    insertar("caja", {{"cia_codigo", "01"},
                      {"loc_codigo", "01"},
                      {"caj_codigo", "C1"},
                      {"caj_descripcion", "CAJA UNO"}});
    // Belongs to location "02" while the fixture works in "01", so BuscarCaja must not find it
    // although company and code match.
    insertar("caja", {{"cia_codigo", "01"},
                      {"loc_codigo", "02"},
                      {"caj_codigo", "C2"},
                      {"caj_descripcion", "CAJA DOS"}});
    insertar("bancos_cuentas", {{"cia_codigo", "01"},
                                {"ban_codigo", "B1"},
                                {"cta_numero", "100"},
                                {"cta_descripcion", "CORRIENTE"}});
    insertar("usuarios", {{"usr_codigo", "U9"}, {"usr_nombre", "ANA"}, {"usr_estado", "I"}});
    // The roles exist from the start; the user gives role "1" its type.
    ejecutar("update equivalencias_transacciones set ttr_codigo = ' SUE '"
             " where cia_codigo = '01' and etr_codigo = '1'");

    EXPECT_EQ(BuscarCaja("C1"), "CAJA UNO");
    EXPECT_EQ(BuscarCaja("C2"), "");  // another location's desk
    EXPECT_EQ(BuscarCuentaBanco("B1", "100"), "CORRIENTE");
    EXPECT_EQ(ObtenerNombreUsuario("U9"), "ANA");  // inactive users keep their name
    // The type was stored as " SUE " and comes back trimmed.
    EXPECT_EQ(ObtenerEquivalenciaTransaccion("1"), "SUE");
    // Covers the miss of desk C2 as well, which has to stay silent.
    EXPECT_TRUE(rec().log().empty());
}

// The same period exists in two locations. A location code narrows the result to one row, and a
// blank one, whether " " or "", stands for every location.
TEST_P(Busquedas, PayPeriodsOfOneOrEveryLocation)
{
    for (const char* loc : {"01", "02"}) {
        insertar("tipos_nominas_periodos", {{"cia_codigo", "01"},
                                            {"tno_codigo", "Q"},
                                            {"loc_codigo", loc},
                                            {"tno_ano", 2024},
                                            {"tno_periodo", 3},
                                            {"tno_estado", "P"}});
    }
    EXPECT_EQ(BuscarPeriodoNomina("Q", 2024, 3, "02").size(), 1);
    const auto todos = BuscarPeriodoNomina("Q", 2024, 3, " ");
    // Fatal because first() on the next line needs a list that is not empty. That line also fixes
    // the order: location "01" comes before "02".
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos.first().str("loc_codigo"), "01");
    EXPECT_TRUE(rec().log().empty());
    // Period 4 was never inserted: the caller gets an empty list and one message, not an
    // exception.
    EXPECT_TRUE(BuscarPeriodoNomina("Q", 2024, 4, "").isEmpty());
    EXPECT_EQ(rec().last(), "Periodo no encontrado. Por favor verifique.");
}

// BuscarEnTabla takes its table and column names as arguments, answers with true or false and
// leaves the text found in gs_texto_buscar. The test covers the choice of company, the comparison
// of numeric keys and the refusal of names that are not on its list.
TEST_P(Busquedas, GenericLookupTakesOnlyKnownTables)
{
    // The same code "01" exists in companies "01" and "02" with different descriptions, so the
    // text returned tells which company was searched.
    insertar("concepto_anulacion",
             {{"cia_codigo", "01"}, {"can_codigo", "01"}, {"can_descripcion", "ERROR"}});
    insertar("concepto_anulacion",
             {{"cia_codigo", "02"}, {"can_codigo", "01"}, {"can_descripcion", "OTRA"}});
    insertar("status_nota",
             {{"cia_codigo", "01"}, {"status_notaid", 7}, {"descripcion", "VISITA"}});

    // No company is given, so the current one, "01", is used. The last argument of the next call
    // overrides it and is trimmed first: " 02 " finds "OTRA".
    EXPECT_TRUE(BuscarEnTabla("concepto_anulacion", "can_codigo", "can_descripcion", "01", false));
    EXPECT_EQ(gs_texto_buscar, "ERROR");
    EXPECT_TRUE(
        BuscarEnTabla("concepto_anulacion", "can_codigo", "can_descripcion", "01", false, " 02 "));
    EXPECT_EQ(gs_texto_buscar, "OTRA");
    EXPECT_FALSE(BuscarEnTabla("concepto_anulacion", "can_codigo", "can_descripcion", "09", false));
    // The text held "OTRA" from the call before; a miss has to empty it, so that a caller does not
    // show the previous description.
    EXPECT_EQ(gs_texto_buscar, "");
    // A numeric key is compared as a number.
    EXPECT_TRUE(BuscarEnTabla("status_nota", "status_notaid", "descripcion", "7", true));
    EXPECT_EQ(gs_texto_buscar, "VISITA");
    // With the numeric flag set, the value must be a number as a whole. Starting with a valid 7 is
    // not enough, and the call ends in db::Error without matching any row.
    EXPECT_THROW(BuscarEnTabla("status_nota", "status_notaid", "descripcion", "7 or 1=1", true),
                 db::Error);
    // Names outside the fixed list never reach a statement.
    EXPECT_THROW(BuscarEnTabla("usuarios", "usr_codigo", "usr_password", "U1", false), db::Error);
    EXPECT_THROW(BuscarEnTabla("concepto_anulacion; drop table companias", "can_codigo",
                               "can_descripcion", "01", false),
                 db::Error);
    // A quote in a value is just part of the value.
    EXPECT_FALSE(
        BuscarEnTabla("concepto_anulacion", "can_codigo", "can_descripcion", "0'1", false));
}

// TEST_P cases run only when their suite is instantiated with parameters; this does so for the
// database engines, so every lookup test above is repeated on each of them.
QUIMBO_EN_MOTORES(Busquedas);

}  // namespace
