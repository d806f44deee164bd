// The lookup key's field map and the searches of the three lookup dialogs.
#include <gtest/gtest.h>

#include "core/lookups/consultacampos.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "support/datos.h"
#include "support/fixture.h"

namespace {

// Fixes the globals that the searches read and wraps each search so that it returns only codes, in
// the order found. A test can then check the contents and the order of a result in one comparison.
// What a search returns depends on these globals, so a test sets them before it calls a wrapper.
class ConsultaCampos : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
        gs_tpi_codigo = "01";
        // A rate in percent: the article search below expects a price of 100 to come back as 118.
        gr_cia_itbis = 18;
    }

    // Builds the statement from the keys of the hash and binds the values by name, so a column
    // left out is not mentioned at all. A hash with only mon_codigo for table monedas gives insert
    // into monedas (mon_codigo) values (:mon_codigo). The table and column names go into the text
    // as they are.
    void insertar(const QString& tabla, const QVariantHash& valores)
    {
        QStringList columnas, parametros;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            columnas << it.key();
            parametros << ":" + it.key();
        }
        ejecutar("insert into " + tabla + " (" + columnas.join(", ") + ") values (" +
                     parametros.join(", ") + ")",
                 valores);
    }

    // Maps the field and searches in one go, so the form, article or parent held in the globals at
    // this moment decides both the table and the filter. An empty text filters nothing, and
    // porCodigo moves the text filter from the description to the code.
    QStringList codigos(const QString& campo, const QString& texto = {}, bool porCodigo = false)
    {
        BusquedaEstandar b;
        b.consulta = MapearCampoConsulta(campo);
        b.texto = texto;
        b.porCodigo = porCodigo;
        QStringList out;
        for (const db::Row& r : BuscarDatosConsulta(c(), b)) out << r.str("codigo");
        return out;
    }

    QStringList articulos(BusquedaArticulo modo, const QString& texto)
    {
        QStringList out;
        for (const db::Row& r : BuscarArticulosConsulta(c(), modo, texto))
            out << r.str("art_codigo");
        return out;
    }

    // Codes repeat between companies, so the company goes in front: customer 1 is 01/1 in one and
    // 02/1 in the other.
    QStringList clientes(BusquedaCliente modo, const QString& texto)
    {
        QStringList out;
        for (const db::Row& r : BuscarClientesConsulta(c(), modo, texto))
            out << r.str("cia_codigo") + "/" + r.str("clt_codigo");
        return out;
    }
};

// ---------------------------------------------------------------- field map

TEST_P(ConsultaCampos, FieldNamesMapToTheirMasters)
{
    // forma and nomina are loaded into the globals before the call; the last three are the
    // expected lookup, and empty strings there mean that the field has none in this map.
    struct Caso {
        const char* campo;
        const char* forma;
        const char* nomina;
        const char* tabla;
        const char* codigo;
        const char* descripcion;
    };
    const Caso casos[] = {
        {"MON_CODIGO", "", "", "monedas", "mon_codigo", "mon_descripcion"},
        {"mon_codigo", "", "", "monedas", "mon_codigo", "mon_descripcion"},  // any letter case
        {"MON_CODIGO_BASE", "", "", "monedas", "mon_codigo", "mon_descripcion"},
        {"VEN_CODIGOH", "", "", "vendedores", "ven_codigo", "ven_nombre"},
        {"TDO_CODIGO_ENTRADA", "", "", "tipos_documentos", "tdo_codigo", "tdo_descripcion"},
        {"CAT_GASTO_DEP", "", "", "catalogo_cuentas", "cat_codigo", "cat_descripcion"},
        {"SEC_CODIGO", "", "", "viewsector", "sec_codigo", "sector"},
        {"PRY_CODIGO", "", "", "proyectos_clientes", "pcl_codigo", "pcl_descripcion"},
        {"STATUS_NOTA", "", "", "status_nota", "status_notaid", "descripcion"},
        {"DIV_CODIGO", "", "", "divisiones", "div_codigo", "descripcion"},
        {"CDE_CODIGO", "", "", "desembolsos_conceptos", "cdc_codigo", "cdc_descripcion"},
        {"ALM_CODIGO_DESTINO", "", "", "almacenes", "alm_codigo", "alm_descripcion"},
        {"CODIGO_CLIENTE", "", "", "clientes", "clt_codigo", "clt_nombres"},
        {"ART_CODIGO_COMPONENTE", "", "", "articulos", "art_codigo", "art_descripcion"},
        {"EMP_CODIGO", "", "", "empleados", "emp_codigo", "emp_nombres"},
        {"UNM_CODIGO", "", "", "unidades_medidas", "unm_codigo", "unm_descripcion"},
        // Petty-cash disbursements offer no debit/credit concepts; the name is compared exactly.
        {"CDC_CODIGO", "fProDesembolsosCaja", "", "", "", ""},
        {"CDC_CODIGO", "FPRODESEMBOLSOSCAJA", "", "conceptos_debitos_creditos", "cdc_codigo",
         "cdc_descripcion"},
        // A bank screen paying a payroll looks suppliers up among the employees.
        {"SUP_CODIGO", "", "S", "empleados", "emp_codigo", "emp_nombres"},
        {"SUP_CODIGO", "", "N", "suplidores", "sup_codigo", "sup_nombre"},
        {"FCC_MONTO", "", "", "", "", ""},
        {"ART_CODIGO", "", "", "", "", ""},
        {"", "", "", "", "", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.campo) + " " + k.forma + " " + k.nomina);
        // Both globals are set for each case, empty ones included, so that no case inherits the
        // form or payroll flag of the one before.
        gs_forma_activa = k.forma;
        gs_bat_afecta_nomina = k.nomina;
        // A marker that must be gone afterwards; without it the final check would also pass if the
        // mapper never touched this global.
        gs_consulta_campo = "antes";
        const ConsultaCampo r = MapearCampoConsulta(k.campo);
        EXPECT_EQ(r.tabla, QString(k.tabla));
        EXPECT_EQ(r.codigo, QString(k.codigo));
        EXPECT_EQ(r.descripcion, QString(k.descripcion));
        EXPECT_EQ(gs_consulta_tabla, r.tabla);
        EXPECT_EQ(gs_consulta_codigo, r.codigo);
        EXPECT_EQ(gs_consulta_descripcion, r.descripcion);
        EXPECT_TRUE(gs_consulta_campo.isEmpty());
    }
}

TEST_P(ConsultaCampos, FieldNamesChooseTheirDialog)
{
    // Articles have a dialog of their own, which is why ART_CODIGO has an empty entry in the field
    // map above and yet counts as a field with a lookup. The component field goes through the
    // standard dialog instead.
    EXPECT_EQ(DialogoDeCampo("art_codigo"), DialogoConsulta::Articulos);
    EXPECT_EQ(DialogoDeCampo("ART_CODIGO_COMPONENTE"), DialogoConsulta::Estandar);
    for (const char* c : {"CLT_CODIGO", "codigo_cliente", "CLT_CEDULA", "CLT_REFERENCIA"})
        EXPECT_EQ(DialogoDeCampo(c), DialogoConsulta::Clientes) << c;
    EXPECT_EQ(DialogoDeCampo("MON_CODIGO"), DialogoConsulta::Estandar);
    EXPECT_TRUE(HayConsultaParaCampo("CLT_CEDULA"));
    EXPECT_TRUE(HayConsultaParaCampo("ART_CODIGO"));
    EXPECT_FALSE(HayConsultaParaCampo("FCC_MONTO"));
}

TEST_P(ConsultaCampos, UnitsOfTheArticleInHandWhenItHasAny)
{
    // The codes and descriptions start with Z so that a search for z finds these two and no other
    // unit.
    insertar("unidades_medidas", {{"unm_codigo", "ZU"}, {"unm_descripcion", "ZUNIDAD"}});
    insertar("unidades_medidas", {{"unm_codigo", "ZC"}, {"unm_descripcion", "ZCAJA"}});
    insertar("unidades_medidas_articulos", {{"cia_codigo", "01"},
                                            {"tpi_codigo", "01"},
                                            {"art_codigo", "A1"},
                                            {"unm_codigo", "ZC"},
                                            {"unm_descripcion", "ZCAJA DE 12"}});
    gs_art_codigo = "A2";
    EXPECT_EQ(MapearCampoConsulta("UNM_CODIGO").tabla, "unidades_medidas");
    EXPECT_EQ(codigos("UNM_CODIGO", "z"), QStringList({"ZC", "ZU"}));
    // The same field name now leads to the article's own table, so ZU is no longer offered, even
    // with no text to filter by.
    gs_art_codigo = "A1";
    EXPECT_EQ(MapearCampoConsulta("UNM_CODIGO").tabla, "unidades_medidas_articulos");
    EXPECT_EQ(codigos("UNM_CODIGO"), QStringList({"ZC"}));
}

// ---------------------------------------------------------------- standard search

TEST_P(ConsultaCampos, StandardSearchContainsTheTextInEitherColumn)
{
    // Names and codes sort in opposite ways here: JUAN PEREZ comes before PEDRO JUANES while V2
    // comes after V1. The result therefore shows which column was searched and sorted.
    insertar("vendedores",
             {{"cia_codigo", "01"}, {"ven_codigo", "V2"}, {"ven_nombre", "JUAN PEREZ"}});
    insertar("vendedores",
             {{"cia_codigo", "01"}, {"ven_codigo", "V1"}, {"ven_nombre", "PEDRO JUANES"}});
    insertar("vendedores", {{"cia_codigo", "01"}, {"ven_codigo", "X3"}, {"ven_nombre", "ANA"}});
    insertar("vendedores",
             {{"cia_codigo", "02"}, {"ven_codigo", "V9"}, {"ven_nombre", "JUAN OTRO"}});
    insertar("vendedores",
             {{"cia_codigo", "01"}, {"ven_codigo", "V4"}, {"ven_nombre", "50% MAS_UNO"}});

    // By description, any letter case, ordered by description; only the current company.
    EXPECT_EQ(codigos("VEN_CODIGO", "juan"), QStringList({"V2", "V1"}));
    // With porCodigo the order follows the code too; X3 does not contain a V and V9 belongs to
    // company 02.
    EXPECT_EQ(codigos("VEN_CODIGO", "V", true), QStringList({"V1", "V2", "V4"}));
    EXPECT_EQ(codigos("VEN_CODIGO", "  ").size(), 4);
    // The user's wildcards are plain characters.
    EXPECT_EQ(codigos("VEN_CODIGO", "%"), QStringList({"V4"}));
    // Taken as a wildcard, the underscore would match the E in PEDRO JUANES.
    EXPECT_EQ(codigos("VEN_CODIGO", "N_S"), QStringList());  // not "JUANES"
    // A quote in the text must reach the comparison as a character and not end the string in the
    // statement.
    EXPECT_EQ(codigos("VEN_CODIGO", "O'B"), QStringList());

    // Currencies, units and help entries have no company: the text alone filters them.
    insertar("monedas", {{"mon_codigo", "US$"}, {"mon_descripcion", "DOLAR"}});
    // No seeded row belongs to company 77, so anything found shows that the company plays no part.
    gs_cia_codigo = "77";
    EXPECT_EQ(codigos("MON_CODIGO", "dol"), QStringList({"US$"}));
    EXPECT_EQ(codigos("MON_CODIGO").size(), 2);
}

TEST_P(ConsultaCampos, StandardSearchReadsAPageAtATime)
{
    // The number is padded to three digits, V000 to V149, so that sorting the codes as text gives
    // the numeric order.
    for (int i = 0; i < 150; ++i)
        insertar("vendedores", {{"cia_codigo", "01"},
                                {"ven_codigo", QString("V%1").arg(i, 3, 10, QChar('0'))},
                                {"ven_nombre", "NOMBRE"}});
    BusquedaEstandar b;
    b.consulta = MapearCampoConsulta("VEN_CODIGO");
    const auto primera = BuscarDatosConsulta(c(), b, 0, kFilasPorPagina);
    // The third argument is the first row and the fourth the page size: 150 rows give a full page
    // of 100 and a second one of 50.
    const auto segunda = BuscarDatosConsulta(c(), b, kFilasPorPagina, kFilasPorPagina);
    ASSERT_EQ(primera.size(), kFilasPorPagina);
    ASSERT_EQ(segunda.size(), 50);
    // Equal descriptions are ordered by code, so the pages never overlap.
    EXPECT_EQ(primera.last().str("codigo"), "V099");
    EXPECT_EQ(segunda.first().str("codigo"), "V100");

    // This hand-built lookup, whose description column is usr_password, must raise an error
    // instead of returning rows.
    b.consulta = {"usuarios", "usr_codigo", "usr_password"};
    EXPECT_THROW(BuscarDatosConsulta(c(), b), db::Error);
}

TEST_P(ConsultaCampos, DependentListsFollowTheParentLastEntered)
{
    // From here to sectores, each table gets one row under each of two parents, so a filter that
    // ignored the parent would show as an extra code. The descriptions A and B fix the order of
    // the results.
    insertar("sublineas", {{"cia_codigo", "01"},
                           {"lin_codigo", "L1"},
                           {"sbl_codigo", "S1"},
                           {"sbl_descripcion", "A"}});
    insertar("sublineas", {{"cia_codigo", "01"},
                           {"lin_codigo", "L2"},
                           {"sbl_codigo", "S2"},
                           {"sbl_descripcion", "B"}});
    insertar("modelos", {{"cia_codigo", "01"},
                         {"mar_codigo", "M1"},
                         {"mod_codigo", "D1"},
                         {"mod_descripcion", "A"}});
    insertar("modelos", {{"cia_codigo", "01"},
                         {"mar_codigo", "M2"},
                         {"mod_codigo", "D2"},
                         {"mod_descripcion", "B"}});
    insertar("departamentos", {{"cia_codigo", "01"},
                               {"are_codigo", "A1"},
                               {"dep_codigo", "P1"},
                               {"dep_descripcion", "A"}});
    insertar("departamentos", {{"cia_codigo", "01"},
                               {"are_codigo", "A2"},
                               {"dep_codigo", "P2"},
                               {"dep_descripcion", "B"}});
    insertar("activos_fijos_subgrupos", {{"cia_codigo", "01"},
                                         {"afg_codigo", "G1"},
                                         {"afs_codigo", "F1"},
                                         {"afs_descripcion", "A"}});
    insertar("activos_fijos_subgrupos", {{"cia_codigo", "01"},
                                         {"afg_codigo", "G2"},
                                         {"afs_codigo", "F2"},
                                         {"afs_descripcion", "B"}});
    insertar("sectores", {{"cia_codigo", "01"},
                          {"pro_codigo", "P1"},
                          {"sec_codigo", "S1"},
                          {"sec_descripcion", "A"}});
    insertar("sectores", {{"cia_codigo", "01"},
                          {"pro_codigo", "P2"},
                          {"sec_codigo", "S2"},
                          {"sec_descripcion", "B"}});
    // Five accounts for one rule: the location is 01, left out, empty, 02, and 01 again under
    // another bank. For bank B1 and location 01 the first three are offered; 4 fails on the
    // location and 5 on the bank.
    insertar("bancos_cuentas", {{"cia_codigo", "01"},
                                {"ban_codigo", "B1"},
                                {"cta_numero", "1"},
                                {"cta_descripcion", "A"},
                                {"loc_codigo", "01"}});
    insertar("bancos_cuentas", {{"cia_codigo", "01"},
                                {"ban_codigo", "B1"},
                                {"cta_numero", "2"},
                                {"cta_descripcion", "B"}});
    insertar("bancos_cuentas", {{"cia_codigo", "01"},
                                {"ban_codigo", "B1"},
                                {"cta_numero", "3"},
                                {"cta_descripcion", "C"},
                                {"loc_codigo", ""}});
    insertar("bancos_cuentas", {{"cia_codigo", "01"},
                                {"ban_codigo", "B1"},
                                {"cta_numero", "4"},
                                {"cta_descripcion", "D"},
                                {"loc_codigo", "02"}});
    insertar("bancos_cuentas", {{"cia_codigo", "01"},
                                {"ban_codigo", "B2"},
                                {"cta_numero", "5"},
                                {"cta_descripcion", "E"},
                                {"loc_codigo", "01"}});
    insertar("catalogo_cuentas", {{"cia_codigo", "01"},
                                  {"cat_codigo", "1"},
                                  {"cat_descripcion", "ACTIVOS"},
                                  {"cat_tipo", "G"}});
    insertar("catalogo_cuentas", {{"cia_codigo", "01"},
                                  {"cat_codigo", "1101"},
                                  {"cat_descripcion", "CAJA"},
                                  {"cat_tipo", "D"}});
    insertar("articulos", {{"cia_codigo", "01"},
                           {"tpi_codigo", "01"},
                           {"art_codigo", "A1"},
                           {"art_descripcion", "A"}});
    insertar("articulos", {{"cia_codigo", "01"},
                           {"tpi_codigo", "02"},
                           {"art_codigo", "A2"},
                           {"art_descripcion", "B"}});
    // The cases below expect exactly B01 and B02, so the receipts that come with the base data
    // must be out of the way first.
    prueba::sinComprobantesIniciales(c());
    insertar("comprobantes_fiscales",
             {{"cia_codigo", "01"}, {"ncf_codigo", "B01"}, {"ncf_descripcion", "A"}});
    insertar("comprobantes_fiscales",
             {{"cia_codigo", "01"}, {"ncf_codigo", "B02"}, {"ncf_descripcion", "B"}});
    // The same document class FT points to B02 here, at the location, and to B01 at the company
    // below, so the code returned tells which of the two was consulted.
    insertar(
        "clases_documentos_localidad",
        {{"cia_codigo", "01"}, {"loc_codigo", "01"}, {"cld_codigo", "FT"}, {"ncf_codigo", "B02"}});
    insertar("clases_documentos", {{"cia_codigo", "01"},
                                   {"cld_codigo", "FT"},
                                   {"cld_descripcion", "FACTURAS"},
                                   {"ncf_codigo", "B01"}});

    struct Caso {
        const char* campo;
        // Run just before the search to set the globals that the case depends on. What it sets
        // stays for the following cases.
        std::function<void()> contexto;
        QStringList esperados;
    };
    // The order of the cases matters, because each one changes only what it names: the last still
    // relies on FT and on gb_ncf_por_compania being true from the cases before it. An empty parent
    // is not treated alike everywhere: with gs_lin_codigo empty nothing is offered, while an empty
    // gs_pro_codigo or a blank gs_tpi_codigo gives the whole list.
    const std::vector<Caso> casos = {
        {"SBL_CODIGO", [] { gs_lin_codigo = "L2"; }, {"S2"}},
        {"SBL_CODIGO", [] { gs_lin_codigo.clear(); }, {}},
        {"MOD_CODIGO", [] { gs_mar_codigo = "M1"; }, {"D1"}},
        {"DEP_CODIGO", [] { gs_are_codigo = "A2"; }, {"P2"}},
        {"AFS_CODIGO", [] { gs_afg_codigo = "G1"; }, {"F1"}},
        {"SEC_CODIGO", [] { gs_pro_codigo.clear(); }, {"S1", "S2"}},
        {"SEC_CODIGO", [] { gs_pro_codigo = "P2"; }, {"S2"}},
        // Accounts of the bank that belong to the current location or to none.
        {"CTA_NUMERO", [] { gs_ban_codigo = "B1"; }, {"1", "2", "3"}},
        {"CAT_CODIGO", [] {}, {"1101"}},
        {"ART_CODIGO_COMPONENTE", [] { gs_tpi_codigo = "02"; }, {"A2"}},
        {"ART_CODIGO_COMPONENTE", [] { gs_tpi_codigo = " "; }, {"A1", "A2"}},
        {"NCF_CODIGO", [] { gs_cld_codigo.clear(); }, {"B01", "B02"}},
        {"NCF_CODIGO", [] { gs_cld_codigo = "FT"; gb_ncf_por_compania = false; }, {"B02"}},
        // A company numbering per company draws from its own counters where receipts print.
        {"NCF_CODIGO", [] { gb_ncf_por_compania = true; gs_loc_tipo_impresion = "NOFISCAL"; }, {"B01"}},
        {"NCF_CODIGO", [] { gs_loc_tipo_impresion = "ADM"; }, {"B02"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.campo);
        // Must come before codigos, which reads the globals while mapping and searching.
        k.contexto();
        EXPECT_EQ(codigos(k.campo), k.esperados);
    }
}

TEST_P(ConsultaCampos, DocumentTypesOfferedByTheActiveForm)
{
    // OC is the type that FProOrdenesCompras would offer; once inactive, it leaves that form with
    // an empty list and is absent from the full lists too.
    ejecutar(
        "update tipos_documentos set tdo_estado = 'I' where cia_codigo = '01' and tdo_codigo = "
        "'OC'");
    struct Caso {
        const char* forma;
        QStringList esperados;  // by description
    };
    // A form name that is not recognised puts no limit on the types. FProTransferenciaInventario
    // offers only TR, but its lower-case spelling is not recognised and gets the same 17 types as
    // no form at all, while FPROSALIDASINVENTARIO is matched in any letter case.
    const Caso casos[] = {
        {"FPROSALIDASINVENTARIO", {"SA"}},
        {"fprosalidasinventario", {"SA"}},  // written in capitals: any letter case
        {"FPROAJUSTESINVENTARIO", {"EN"}},
        {"FProRecepcionInventario", {"CO"}},
        {"FProTransferenciaInventario", {"TR"}},
        {"FProFacturas", {"FC", "FR", "TK"}},
        {"FProDevoluciones", {"DV", "DVE"}},
        {"FProOrdenesCompras", {}},  // its only type is inactive
        {"FProdevolucioncompras", {"DVC"}},
        // The starting payables charge is of the kind supplier invoices take.
        {"FProFacturascxp", {"CGS"}},
        {"fprotransferenciainventario",
         {"CGS", "CO", "COT", "DV", "DVC", "DVE", "EN", "FC", "FR", "NCR", "NCS", "PED", "PGS", "RI",
          "SA", "TK", "TR"}},
        {"", {"CGS", "CO", "COT", "DV", "DVC", "DVE", "EN", "FC", "FR", "NCR", "NCS", "PED", "PGS",
              "RI", "SA", "TK", "TR"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.forma);
        gs_forma_activa = k.forma;
        QStringList r = codigos("TDO_CODIGO");
        r.sort();
        EXPECT_EQ(r, k.esperados);
    }
    gs_forma_activa = "FProFacturas";
    EXPECT_EQ(codigos("TDO_CODIGO_REFERENCIA", "credito"), QStringList({"FR"}));
}

// ---------------------------------------------------------------- article search

TEST_P(ConsultaCampos, ArticleSearchByEachMode)
{
    insertar("almacenes",
             {{"cia_codigo", "01"}, {"alm_codigo", "02"}, {"alm_descripcion", "TIENDA"}});
    // The text ABC appears in the description and barcode of A-100, in the reference of B-200, and
    // in the description of D-400, which is of another type. Searching for it by description must
    // find A-100 and by reference B-200, so a mode that reads the wrong column is noticed.
    const struct {
        const char* tpi;
        const char* codigo;
        const char* descripcion;
        const char* referencia;
        const char* barra;
        double precio;
    } filas[] = {
        {"01", "A-100", "TORNILLO XABCX", "REF-9", "7501ABC", 100},
        {"01", "B-200", "CLAVO", "ABC-1", "7502", 10},
        {"01", "C-300", "MARTILLO", "R3", "7503", 250},
        {"02", "D-400", "ABC OTRO TIPO", "R4", "7504", 5},
    };
    for (const auto& f : filas)
        insertar("articulos", {{"cia_codigo", "01"},
                               {"tpi_codigo", f.tpi},
                               {"art_codigo", f.codigo},
                               {"art_descripcion", f.descripcion},
                               {"art_referencia", f.referencia},
                               {"art_codigo_barra", f.barra},
                               {"art_precio", f.precio}});
    // Stock of A-100 is split over two warehouses, 5 and 7, to be summed by the article search and
    // kept apart by the warehouse list.
    insertar("articulos_almacen", {{"cia_codigo", "01"},
                                   {"alm_codigo", "01"},
                                   {"tpi_codigo", "01"},
                                   {"art_codigo", "A-100"},
                                   {"ara_existencia", 5}});
    insertar("articulos_almacen", {{"cia_codigo", "01"},
                                   {"alm_codigo", "02"},
                                   {"tpi_codigo", "01"},
                                   {"art_codigo", "A-100"},
                                   {"ara_existencia", 7}});

    // Description contains the text in any letter case; only the current inventory type.
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "abc"), QStringList({"A-100"}));
    EXPECT_EQ(articulos(BusquedaArticulo::Codigo, "-"), QStringList({"A-100", "B-200", "C-300"}));
    EXPECT_EQ(articulos(BusquedaArticulo::Codigo, "00"), QStringList({"A-100", "B-200", "C-300"}));
    EXPECT_EQ(articulos(BusquedaArticulo::Referencia, "abc"), QStringList({"B-200"}));
    // The barcode must be the whole barcode, in any letter case.
    EXPECT_EQ(articulos(BusquedaArticulo::CodigoBarra, "7501abc"), QStringList({"A-100"}));
    EXPECT_EQ(articulos(BusquedaArticulo::CodigoBarra, "7501"), QStringList());
    // Without a text: every article of the type, by description.
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, " "),
              QStringList({"B-200", "C-300", "A-100"}));
    // The percent sign is literal here as well; as a wildcard, x% would match XABCX.
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "x%"), QStringList());
    gs_tpi_codigo = "";
    EXPECT_EQ(articulos(BusquedaArticulo::Descripcion, "abc"), QStringList({"D-400", "A-100"}));
    gs_tpi_codigo = "01";

    // One row comes back although the article has two stock rows: the stock is the sum 5 + 7 = 12,
    // and the price with tax is 100 plus 18 percent, 118.
    const auto r = BuscarArticulosConsulta(c(), BusquedaArticulo::Codigo, "A-100");
    ASSERT_EQ(r.size(), 1);
    EXPECT_NEAR(r.first().dbl("art_precio_itbis"), 118.0, 0.005);
    EXPECT_NEAR(r.first().dbl("ara_existencia"), 12.0, 0.005);
    EXPECT_EQ(r.first().str("art_referencia"), "REF-9");  // every column of the article

    // Here each warehouse keeps its own row, in the order 01, 02, so index 1 is TIENDA with 7.
    const auto almacenes = ExistenciaArticuloAlmacenes(c(), "A-100");
    ASSERT_EQ(almacenes.size(), 2);
    EXPECT_EQ(almacenes.at(1).str("alm_descripcion"), "TIENDA");
    EXPECT_NEAR(almacenes.at(1).dbl("ara_existencia"), 7.0, 0.005);
    EXPECT_EQ(almacenes.at(0).str("art_descripcion"), "TORNILLO XABCX");
}

// ---------------------------------------------------------------- customer search

TEST_P(ConsultaCampos, CustomerSearchByEachModeAndAcrossCompanies)
{
    // Customer 1 exists in both companies under names that start with MARI, which makes a search
    // that mixes companies visible.
    const struct {
        const char* cia;
        const char* codigo;
        const char* nombres;
        const char* apellidos;
        const char* telefono;
        const char* cedula;
        const char* direccion;
    } filas[] = {
        {"01", "1", "MARIA", "GOMEZ", "809-555-1111", "001-1", "CALLE SOL 1"},
        {"01", "2", "MARIO", "DIAZ", "809-555-2222", "002-2", "AVENIDA LUNA"},
        {"01", "3", "PEDRO", "MARTINEZ", "829-000-3333", "003-3", "CALLE MAR"},
        {"02", "1", "MARIANA", "ROJAS", "849-111-4444", "004-4", "PLAZA"},
    };
    for (const auto& f : filas)
        insertar("clientes", {{"cia_codigo", f.cia},
                              {"clt_codigo", f.codigo},
                              {"clt_nombres", f.nombres},
                              {"clt_apellidos", f.apellidos},
                              {"clt_telefono", f.telefono},
                              {"clt_cedula", f.cedula},
                              {"clt_direccion", f.direccion}});
    // The second guarantor belongs to customer 2 of company 02. If the two tables were matched by
    // customer code alone, a search for ramon would also return 01/2.
    insertar("fiadores_clientes",
             {{"cia_codigo", "01"}, {"clt_codigo", "3"}, {"fcl_nombre", "RAMON FIADOR"}});
    insertar("fiadores_clientes",
             {{"cia_codigo", "02"}, {"clt_codigo", "2"}, {"fcl_nombre", "RAMON OTRO"}});

    struct Caso {
        BusquedaCliente modo;
        const char* texto;
        QStringList esperados;
    };
    // The address case shows that the order follows the column searched: calle gives 01/3 first
    // because CALLE MAR comes before CALLE SOL 1.
    const Caso casos[] = {
        {BusquedaCliente::Nombre, "mari", {"01/1", "01/2"}},
        {BusquedaCliente::Apellido, "ez", {"01/1", "01/3"}},
        {BusquedaCliente::Telefono, "555", {"01/1", "01/2"}},
        {BusquedaCliente::Cedula, "003", {"01/3"}},
        {BusquedaCliente::Direccion, "calle", {"01/3", "01/1"}},
        {BusquedaCliente::Codigo, "2", {"01/2"}},
        // Through the guarantor's name, within the customer's own company.
        {BusquedaCliente::Codeudor, "ramon", {"01/3"}},
        {BusquedaCliente::Nombre, "", {"01/1", "01/2", "01/3"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        EXPECT_EQ(clientes(k.modo, k.texto), k.esperados);
    }

    gs_cia_codigo_consulta = "02";
    EXPECT_EQ(clientes(BusquedaCliente::Nombre, "mari"), QStringList({"02/1"}));

    // ALL searches every company and sorts the names together, MARIA, MARIANA, MARIO, so company
    // 02 appears between two rows of 01.
    gs_cia_codigo_consulta = "ALL";
    EXPECT_EQ(clientes(BusquedaCliente::Nombre, "mari"), QStringList({"01/1", "02/1", "01/2"}));
    // Blank text lists everything within one company, as the last case above shows, but across all
    // companies it is refused with Rechazo before any rows are returned.
    try {
        BuscarClientesConsulta(c(), BusquedaCliente::Nombre, "  ");
        ADD_FAILURE() << "no refusal";
    } catch (const Rechazo& e) {
        EXPECT_EQ(e.text(), "STOP!!! Debe especificar un criterio de busqueda!!!");
    }
}

QUIMBO_EN_MOTORES(ConsultaCampos);

}  // namespace
