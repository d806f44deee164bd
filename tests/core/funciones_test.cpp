/*
 * Exercises the shared document helpers, from finding documents and fiscal numbers already used to
 * spreading received goods over order lines and checking access. Tests seed what they need, call a
 * helper and look at its result together with its side effects, which may be globals, files,
 * updated rows or the message list. Some helpers take company or location from the session and not
 * from arguments, so rows are placed in 01 or deliberately outside it. The supplier invoice and
 * received quantity tests build on rows left by earlier steps, so their order is fixed.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/context/errores.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/system/system.h"
#include "support/fixture.h"

namespace {

class Funciones : public prueba::BaseDatos {
  protected:
    // Location, number and state are parameters because they decide whether a reception counts as
    // a duplicate.
    void recepcion(const QString& tdo, qint64 numero, const QString& loc, const QString& sup,
                   const QString& referencia, const QString& ncf, const QString& estado)
    {
        ejecutar(
            "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo,"
            " sup_codigo, tri_referencia, tri_ncf, tri_estado)"
            " values ('01', :loc, :tdo, :n, :sup, :ref, :ncf, :est)",
            {{"loc", loc},
             {"tdo", tdo},
             {"n", numero},
             {"sup", sup},
             {"ref", referencia},
             {"ncf", ncf},
             {"est", estado}});
    }
};
QUIMBO_EN_MOTORES(Funciones);

TEST_P(Funciones, DocumentExistenceByKey)
{
    ejecutar(
        "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, clt_apodo)"
        " values ('01', '01', 'FC', 7, 'EL MONO')");
    ejecutar(
        "insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo,"
        " cxc_item) values ('01', '01', 'FC', 7, 1)");
    ejecutar(
        "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo)"
        " values ('01', '01', 'FC', 7)");
    using Fn = bool (*)(const QString&, const QString&, const QString&, const QString&);
    // The documents share the key 01/01/FC/7, so the same checks serve each function.
    // ExisteFactura also takes an optional row, and default arguments are not part of a function
    // pointer's type, so a lambda with four parameters makes it fit Fn.
    const Fn verificadores[] = {[](const QString& a, const QString& b, const QString& t,
                                   const QString& n) { return ExisteFactura(a, b, t, n); },
                                ExisteTransaccionCxc, ExisteTransaccionInv};
    for (Fn existe : verificadores) {
        EXPECT_TRUE(existe("01", "01", "FC", "7"));
        EXPECT_TRUE(existe("01", "01", "FC", " 7 "));
        EXPECT_FALSE(existe("01", "01", "FC", "8"));
        EXPECT_FALSE(existe("01", "02", "FC", "7"));
        EXPECT_FALSE(existe("01", "01", "FR", "7"));
        // The number is a value, never part of the statement.
        EXPECT_THROW(existe("01", "01", "FC", "7 or 1=1"), db::Error);
    }
    db::Row fila;
    ASSERT_TRUE(ExisteFactura("01", "01", "FC", "7", &fila));
    EXPECT_EQ(fila.str("clt_apodo"), "EL MONO");
}

TEST_P(Funciones, FiscalNumberUsedOnlyAtAnAdministrativeLocation)
{
    ejecutar(
        "insert into localidades (cia_codigo, loc_codigo, loc_descripcion,"
        " loc_tipo_impresion) values ('01', '09', 'OFICINA', 'adm')");
    ejecutar(
        "insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_ncf)"
        " values ('01', '09', 'FC', 1, 'A010010010100000001')");
    ejecutar(
        "insert into desembolsos_caja (cia_codigo, loc_codigo, caj_codigo, tdo_codigo,"
        " dec_codigo, dec_ncf) values ('01', '01', 'C1', 'DC', 1, 'A010010011300000002')");
    const QString ncf = "A010010010100000001";
    // With the last argument true, a number used at location 09, of print type "adm", does not
    // count as taken; with false the same invoice is found. The flag does not hide the
    // disbursement made at location 01.
    EXPECT_FALSE(ExisteNCFUtilizado("01", ncf, "facturas", "fac_ncf", true));
    EXPECT_TRUE(ExisteNCFUtilizado("01", ncf, "facturas", "fac_ncf", false));
    EXPECT_FALSE(ExisteNCFUtilizado("02", ncf, "facturas", "fac_ncf", false));
    EXPECT_TRUE(
        ExisteNCFUtilizado("01", "A010010011300000002", "desembolsos_caja", "dec_ncf", true));
    // Only the known tables and columns reach the statement.
    EXPECT_THROW(ExisteNCFUtilizado("01", ncf, "usuarios", "usr_password", false), db::Error);
    // A known table is not enough: an expression that merely begins with a real column is refused
    // too.
    EXPECT_THROW(ExisteNCFUtilizado("01", ncf, "facturas", "fac_ncf = fac_ncf or 1", false),
                 db::Error);
}

TEST_P(Funciones, SupplierInvoiceEnteredTwice)
{
    recepcion("CO", 15, "01", "S1", "F-100", "", "P");
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        // Number of the reception being edited, which the search leaves out; 0 stands for a new
        // one.
        qint64 numero;
        const char* referencia;
        const char* ncf;
        bool existe;
    };
    // Rows added by preparar stay for the later cases. Editing 15 has to be tried before 16
    // exists, since both carry F-100, and the last case finds the fiscal number inserted by the
    // one before it.
    const Caso casos[] = {
        {"new reception, active one with the reference", [] {}, 0, "F-100", "", true},
        {"editing 15 does not find itself", [] {}, 15, "F-100", "", false},
        {"16 with the same reference is found",
         [this] { recepcion("CO", 16, "01", "S1", "F-100", "", "A"); }, 15, "F-100", "", true},
        {"another location's reference does not count",
         [this] { recepcion("CO", 17, "05", "S1", "F-300", "", "P"); }, 0, "F-300", "", false},
        {"annulled ones do not count",
         [this] { recepcion("CO", 20, "01", "S1", "F-200", "B0100000001", "R"); }, 0, "F-200",
         "B0100000001", false},
        {"a fiscal number is looked for at every location",
         [this] { recepcion("CO", 21, "05", "S1", "OTRA", "B0100000002", "P"); }, 0, "F-999",
         "B0100000002", true},
        {"a blank reference goes to the fiscal number", [] {}, 0, " ", "B0100000002", true},
    };
    for (const Caso& k : casos) {
        k.preparar();
        // A reference that matches nothing does not settle the answer: F-999 is unknown, but the
        // fiscal number still finds reception 21 at location 05.
        EXPECT_EQ(ExisteFacturaSuplidor("S1", "CO", k.referencia, k.numero, k.ncf), k.existe)
            << k.nombre;
    }
    // Fiscal numbers are matched within one supplier, so S2 does not find the one S1 used.
    EXPECT_FALSE(ExisteFacturaSuplidor("S2", "CO", "", 0, "B0100000002"));
    db::Row fila;
    ASSERT_TRUE(ExisteFacturaSuplidor("S1", "CO", "", 0, "B0100000002", &fila));
    EXPECT_EQ(fila.integer("tri_codigo"), 21);
}

TEST_P(Funciones, FiscalPrinterEquivalences)
{
    auto fila = [this](const char* ref, int c1, int c2) {
        ejecutar(
            "insert into equivalencia_impresion_fiscal (cia_codigo, ncf_codigo,"
            " cantidad_copia, chr1, chr2, ncf_codigo_referencia)"
            " values ('01', 'B04', 1, :c1, :c2, :ref)",
            {{"ref", ref}, {"c1", c1}, {"c2", c2}});
    };
    fila("A", 65, 66);
    fila("B", 67, 68);
    struct Caso {
        const char* ncf;
        int copias;
        const char* ref;
        bool ok;
        int chr1;
        int chr2;
    };
    // Fiscal code, copy count and reference must all match. A blank reference drops that last
    // condition, and the A row (65, 66) comes back although B fits as well.
    const Caso casos[] = {
        {"B04", 1, "B", true, 67, 68}, {"B04", 1, "C", false, -1, -1}, {"B04", 1, "", true, 65, 66},
        {"B04", 2, "", false, -1, -1}, {"B01", 1, "A", false, -1, -1},
    };
    for (const Caso& k : casos) {
        // Zero is neither a stored code nor the failure value, so a call that wrote nothing would
        // be noticed: a failed lookup must put -1 in both globals.
        gi_chr1 = gi_chr2 = 0;
        EXPECT_EQ(ObtenerEquivalenciaImpresionFiscal(k.ncf, k.copias, k.ref), k.ok) << k.ref;
        EXPECT_EQ(gi_chr1, k.chr1) << k.ref;
        EXPECT_EQ(gi_chr2, k.chr2) << k.ref;
    }
}

TEST_P(Funciones, CardTerminalSettingsAndCashDrawer)
{
    escribir("files/verifon.ini", {"[VERIFON]", "verifon=VX520", "imprimirticket=S",
                                   "imprimircopia=n", "Terminalid=T-01", "ipremota=1.2.3.4"});
    // Set to the opposite of the expected value: the settings written above have no entry for it,
    // and reading them must turn it off, not keep what was there.
    gb_acepta_devoluciones = true;
    LeerConfiguracionVerifon();
    EXPECT_EQ(gs_verifon, "VX520");
    EXPECT_TRUE(gb_imprimir_ticket);
    EXPECT_FALSE(gb_imprimir_copia);
    EXPECT_FALSE(gb_acepta_devoluciones);
    EXPECT_EQ(gs_terminal_id, "T-01");

    AbrirGavetaDinero(ruta() + "gaveta.txt");
    QFile f(ruta() + "gaveta.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The length is explicit because the sequence holds a zero byte; without it the expected value
    // would end after two bytes.
    EXPECT_EQ(f.readAll(), QByteArray("\x1bp\0ii\r\n", 7));
    EXPECT_THROW(AbrirGavetaDinero(ruta() + "no/existe/COM1"), db::Error);
}

TEST_P(Funciones, TaxpayerRegisterIgnoresDashes)
{
    EXPECT_FALSE(ConsultarRNCDGII("101-00000-1"));  // register not available
    // A separate connection builds the register and is closed before the application's own one
    // opens the file. The register holds bare digits, so "101-00000-1" must be reduced to
    // "101000001" to be found.
    db::Connection prep("prueba_dgii");
    prep.open(db::ConnectionParams::parse("QSQLITE;database=" + ruta() + "dgii.db"));
    prep.execRaw(
        "create table identificacion (identificacion varchar(11), descripcion "
        "varchar(100))");
    prep.execRaw("insert into identificacion values ('101000001', 'FERRETERIA EL PASO SRL')");
    prep.close();
    datos->DBConnectionDGII().open(
        db::ConnectionParams::parse("QSQLITE;database=" + ruta() + "dgii.db"));
    gb_dgii_disponible = true;

    db::Row fila;
    EXPECT_TRUE(ConsultarRNCDGII("101-00000-1", &fila));
    EXPECT_EQ(fila.str("descripcion"), "FERRETERIA EL PASO SRL");
    EXPECT_TRUE(ConsultarRNCDGII("101000001"));
    EXPECT_FALSE(ConsultarRNCDGII("999-99999-9"));
}

TEST_P(Funciones, SignatureGoesToAPrivateFileRemovedAfterUse)
{
    const QByteArray imagen("\xff\xd8\xff\xe0 firma", 10);
    ejecutar("insert into usuario_firma_digital (usr_codigo, firma_digital) values ('ana', :f)",
             {{"f", imagen}});
    // The user in session is not the owner of the signature; the image returned must be that of
    // the user asked for.
    gs_usr_codigo = "jefe";
    const QString ruta = ObtenerFirmaDigitalUsuario("ana");
    ASSERT_FALSE(ruta.isEmpty());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), imagen);
    f.close();
    EXPECT_EQ(f.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // Two requests never share a file.
    const QString otra = ObtenerFirmaDigitalUsuario("ana");
    EXPECT_NE(otra, ruta);
    // Whoever asks for a signature has to release each path received, since releasing is what
    // deletes the file.
    LiberarFirmaDigitalUsuario(ruta);
    LiberarFirmaDigitalUsuario(otra);
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_FALSE(QFile::exists(otra));
    EXPECT_EQ(ObtenerFirmaDigitalUsuario("nadie"), "");
}

TEST_P(Funciones, TaxableIncomeOfTheEmployeeInTheCompany)
{
    // Both companies get the same type codes, so a join that forgot the company would match each
    // line twice and double the sum. SAL should count; VIA does not affect the tax, and AFP does
    // but has origin D.
    for (const char* cia : {"01", "02"}) {
        ejecutar(
            "insert into tipos_transacciones (cia_codigo, ttr_codigo, ttr_origen,"
            " ttr_afecta_isr) values (:cia, 'SAL', 'I', 'S')",
            {{"cia", cia}});
        ejecutar(
            "insert into tipos_transacciones (cia_codigo, ttr_codigo, ttr_origen,"
            " ttr_afecta_isr) values (:cia, 'VIA', 'I', 'N')",
            {{"cia", cia}});
        ejecutar(
            "insert into tipos_transacciones (cia_codigo, ttr_codigo, ttr_origen,"
            " ttr_afecta_isr) values (:cia, 'AFP', 'D', 'S')",
            {{"cia", cia}});
    }
    auto linea = [this](const char* cia, const char* ttr, int periodo, const QDate& inicio,
                        const char* tipo, double monto) {
        ejecutar(
            "insert into nominas (cia_codigo, tno_codigo, nom_ano, nom_periodo, emp_codigo,"
            " ttr_codigo, nom_tipo, nom_fecha_inicio, nom_monto)"
            " values (:cia, 'Q', 2024, :p, 'E1', :ttr, :tipo, :ini, :monto)",
            {{"cia", cia},
             {"p", periodo},
             {"ttr", ttr},
             {"tipo", tipo},
             {"ini", inicio},
             {"monto", monto}});
    };
    linea("01", "SAL", 1, QDate(2024, 1, 1), "N", 20000);
    linea("01", "SAL", 2, QDate(2024, 1, 16), "N", 20000);
    linea("01", "VIA", 2, QDate(2024, 1, 16), "N", 5000);
    linea("01", "AFP", 2, QDate(2024, 1, 16), "N", 574);
    linea("01", "SAL", 2, QDate(2024, 1, 16), "R", 9000);
    linea("01", "SAL", 3, QDate(2024, 2, 1), "N", 21000);
    linea("02", "SAL", 2, QDate(2024, 1, 16), "N", 7777);

    // The line's start date decides and both limits are inclusive, so the salaries of 01/01 and
    // 16/01 give 40000; starting on 02/01 drops the first and leaves 20000. VIA, AFP, the line of
    // kind R, the February one and company 02's stay out.
    EXPECT_DOUBLE_EQ(SumarIngresosISREmpleado("E1", "01/01/2024", "16/01/2024"), 40000);
    EXPECT_DOUBLE_EQ(SumarIngresosISREmpleado("E1", "02/01/2024", "31/01/2024"), 20000);
    EXPECT_DOUBLE_EQ(SumarIngresosISREmpleado("E2", "01/01/2024", "31/12/2024"), 0);
}

// Two lines of A expecting 10 each (the second has 1 received) and one of B: a quantity naming
// no line fills A's lines in order up to what each still expects, the last taking any excess;
// one naming its line goes there; one given back leaves the last lines first. Only the lines
// reached are stamped with the reception date.
TEST_P(Funciones, ReceivedQuantityGoesOverTheArticlesLinesInOrder)
{
    for (int item = 1; item <= 3; ++item) {
        ejecutar(
            "insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo,"
            " tri_codigo, dti_item, art_codigo, dti_cantidad, dti_cantidad_recibida)"
            " values ('01', '01', 'OC', 5, :item, :art, 10, :rec)",
            {{"item", item}, {"art", item == 3 ? "B" : "A"}, {"rec", item == 2 ? 1 : 0}});
    }
    db::Query q(c(),
                "select dti_item, dti_cantidad_recibida, dti_fecha_recepcion"
                " from orden_compra_detalle order by dti_item");
    // Reopening the query rereads what the update wrote, and three fixed decimals let the lines be
    // compared as text.
    const auto recibidas = [&] {
        q.open();
        QStringList r;
        for (const db::Row& f : q.rows()) r << QString::number(f.dbl("dti_cantidad_recibida"), 'f', 3);
        return r;
    };
    struct Paso {
        const char* cantidad;
        const char* fecha;
        int item;
        QStringList tras;
    } pasos[] = {
        {"4.00", "", 0, {"4.000", "1.000", "0.000"}},
        {"1.50", "20/03/2024", 0, {"5.500", "1.000", "0.000"}},
        {"2.125", "", 2, {"5.500", "3.125", "0.000"}},
        {"8.00", "", 0, {"10.000", "6.625", "0.000"}},
        {"9.00", "", 0, {"10.000", "15.625", "0.000"}},
        {"-16.625", "", 0, {"9.000", "0.000", "0.000"}},
    };
    // Each step starts from the previous result. The 8.00 finds A's lines at 5.5 and 3.125: 4.5
    // completes the first and 3.5 brings the second to 6.625. The 9.00 finds the first full and
    // goes whole to the second, making 15.625. Giving back 16.625 empties the second and takes the
    // remaining 1 from the first, leaving 9.
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.cantidad);
        ActualizarCantidadRecibidaOrden("OC", 5, "A", p.cantidad, p.fecha, p.item);
        EXPECT_EQ(recibidas(), p.tras);
    }
    q.open();
    const auto r = q.rows();
    EXPECT_EQ(r[0].date("dti_fecha_recepcion"), QDate(2024, 3, 20));
    EXPECT_TRUE(r[1].isNull("dti_fecha_recepcion"));
    EXPECT_TRUE(r[2].isNull("dti_fecha_recepcion"));
    EXPECT_THROW(ActualizarCantidadRecibidaOrden("OC", 5, "A", "1", "32/13/2024"), db::Error);
}

TEST_P(Funciones, RestrictedDocumentTypesAndLocationAccess)
{
    // Once EN is restricted, a user needs a row of their own to use it: ana has one and pedro does
    // not. SA is open to pedro without any. An unknown type is not a plain false but a Rechazo,
    // with no text and no message.
    ejecutar("update tipos_documentos set tdo_restringido = 'S' where tdo_codigo = 'EN'");
    ejecutar(
        "insert into usuario_tipo_documento (cia_codigo, usr_codigo, tdo_codigo)"
        " values ('01', 'ana', 'EN')");
    EXPECT_TRUE(ValidarTipoDocumentoUsuario("SA", "pedro"));
    EXPECT_TRUE(ValidarTipoDocumentoUsuario("EN", "ana"));
    EXPECT_FALSE(ValidarTipoDocumentoUsuario("EN", "pedro"));
    try {
        ValidarTipoDocumentoUsuario("XX", "ana");
        FAIL();
    } catch (const Rechazo& e) {
        EXPECT_TRUE(e.text().isEmpty());
    }
    EXPECT_TRUE((*mensajes)->texts().isEmpty());

    EXPECT_TRUE(ValidarAccesoLocalidad("01"));  // nobody logged in
    // With a user in session, access needs a row for that user, company and location. A refusal
    // here returns false and leaves a message, without an exception.
    gs_usr_codigo = "ana";
    EXPECT_FALSE(ValidarAccesoLocalidad("01"));
    EXPECT_EQ((*mensajes)->last(), "Usted no tiene acceso a esta localidad.");
    ejecutar(
        "insert into usuarios_localidades (usr_codigo, cia_codigo, loc_codigo)"
        " values ('ana', '01', '01')");
    (*mensajes)->clear();
    EXPECT_TRUE(ValidarAccesoLocalidad("01"));
    EXPECT_TRUE((*mensajes)->texts().isEmpty());
}

}  // namespace
