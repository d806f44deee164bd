/*
 * Checks how document types map between the entries a user picks on a screen and the kind and flag
 * columns kept in a row. The first tests need no database: they turn entries into column values,
 * read those back into a ClaseTipoDocumento, and check which entry, module list and starting
 * values result. The TEST_P tests at the end run on a fixture database, where they cover the
 * search for documents that use a type, the refusal to delete such a type, the printed list's
 * orders and the numbering counter. Those tests work on company 01 and branch 01, which the
 * fixture puts in two globals, except the list, which uses a company of its own.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/tiposdocumentos_reglas.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace {

using M = ModuloDocumentos;

// Feeds written column values to LeerClaseTipo as if they were a stored row, which closes the
// round trip without a database. The lambda searches by column name and the first match wins.
ClaseTipoDocumento clase(const ValoresColumnas& valores)
{
    return LeerClaseTipo([&](const QString& c) -> QVariant {
        for (const auto& v : valores)
            if (v.first == c) return v.second;
        // A column the module did not write comes back as an invalid QVariant, so the reader sees
        // a missing value rather than a failure.
        return {};
    });
}

// Builds a stored row by hand. The braces fill the struct by position, so the argument order has
// to follow the field order of ClaseTipoDocumento; omitted account flags stay as null strings.
ClaseTipoDocumento clase(const QString& tipo, const QString& dc, const QString& es,
                         const QString& cxc = {}, const QString& cxp = {})
{
    return {tipo, dc, es, cxc, cxp};
}

QString entrada(M m, const ClaseTipoDocumento& t)
{
    // EntradaDeTipo gives an index into the module's selector, negative when no entry fits.
    // Turning it into the entry's text makes a failed check print a readable name, and the marker
    // lets "no match" be an expected result too.
    const int i = EntradaDeTipo(m, t);
    return i < 0 ? QString("<ninguna>") : EntradasSelector(m)[i].texto;
}

// Every entry of every selector stores its kind and flags, and a row stored so selects the same
// entry again.
TEST(TiposDocumentosReglas, CadaEntradaSeGrabaYSeVuelveASeleccionar)
{
    struct Caso {
        M modulo;
        const char* entrada;
        const char* tipo;
        const char* dc;
        const char* es;
        const char* cxc;
        const char* cxp;
    };
    // Empty flags are stored null (read as ""); "-" marks a column the module does not write.
    const Caso casos[] = {
        {M::InventarioCompras, "Requisicion de Producto", "RM", "", "", "-", "-"},
        {M::InventarioCompras, "Cotizacion de Compra", "SC", "", "", "-", "-"},
        {M::InventarioCompras, "Compra", "CO", "D", "E", "-", "-"},
        {M::InventarioCompras, "Devolución Compra", "DC", "C", "S", "-", "-"},
        {M::InventarioCompras, "Entrada de Inventario", "AJ", "D", "E", "-", "-"},
        {M::InventarioCompras, "Salida de Inventario", "AJ", "C", "S", "-", "-"},
        {M::InventarioCompras, "Transferencia de Salida", "TR", "C", "S", "-", "-"},
        {M::InventarioCompras, "Entrada por Transferencia", "TR", "D", "E", "-", "-"},
        {M::InventarioCompras, "Orden de Compra", "OC", "D", "", "-", "-"},
        {M::FacturacionVentas, "Cotizacion", "CV", "", "", "N", "N"},
        {M::FacturacionVentas, "Pedido", "PE", "", "", "N", "N"},
        {M::FacturacionVentas, "Pre-Factura", "PF", "", "", "N", "N"},
        {M::FacturacionVentas, "Factura Contado", "FT", "D", "S", "N", "N"},
        {M::FacturacionVentas, "Factura Crédito", "FT", "D", "S", "S", "N"},
        {M::FacturacionVentas, "Devolución Contado", "DV", "C", "E", "N", "N"},
        {M::FacturacionVentas, "Devolución Crédito", "DV", "C", "E", "S", "N"},
        {M::CuentasCobrar, "Ingreso por Avance", "FT", "C", "-", "S", "N"},
        {M::CuentasCobrar, "Ingreso por Abono o Pago Factura", "RI", "C", "-", "S", "N"},
        {M::CuentasCobrar, "Otros Ingresos", "OI", "C", "-", "S", "N"},
        {M::CuentasCobrar, "Nota de Débito", "ND", "D", "-", "S", "N"},
        {M::CuentasCobrar, "Nota de Crédito", "NC", "C", "-", "S", "N"},
        {M::CuentasCobrar, "Cheque Devuelto", "CD", "D", "-", "S", "N"},
        {M::CuentasCobrar, "Cargos", "FT", "D", "-", "S", "N"},
        {M::CuentasPagar, "Nota de Débito", "ND", "D", "-", "N", "S"},
        {M::CuentasPagar, "Nota de Crédito", "NC", "C", "-", "N", "S"},
        {M::CuentasPagar, "Cargos", "CO", "D", "-", "N", "S"},
    };
    // Counts the table rows that ran to the end, for the comparison with the selectors' real sizes
    // after the loop.
    int cubiertas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        const QList<EntradaTipoDocumento>& entradas = EntradasSelector(c.modulo);
        // Entries are found by their text, not by position, so the table above need not follow the
        // selector's order. The same text can occur in several modules ("Cargos" does), which is
        // why the search stays within one module's list.
        int i = 0;
        while (i < entradas.size() && entradas[i].texto != QString::fromUtf8(c.entrada)) ++i;
        // An unknown text leaves i equal to the size; stopping here keeps entradas[i] below from
        // reading past the end.
        ASSERT_LT(i, entradas.size());
        const ValoresColumnas v = ValoresAlGrabar(c.modulo, entradas[i]);
        QHash<QString, QVariant> escrito;
        for (const auto& p : v) escrito.insert(p.first, p.second);
        // The ASSERT inside this lambda returns from the lambda alone, so one missing column does
        // not stop the checks of the others.
        auto comprobar = [&](const char* columna, const char* esperado) {
            if (QString(esperado) == "-") {
                EXPECT_FALSE(escrito.contains(columna)) << columna;
                return;
            }
            ASSERT_TRUE(escrito.contains(columna)) << columna;
            // A null QVariant also converts to an empty string, so this comparison cannot tell
            // null from empty text; the isNull check after it does.
            EXPECT_EQ(escrito.value(columna).toString(), QString(esperado)) << columna;
            // Nothing is stored as an empty text: an empty flag is null.
            EXPECT_EQ(escrito.value(columna).isNull(), QString(esperado).isEmpty()) << columna;
        };
        comprobar("tdo_tipo", c.tipo);
        comprobar("tdo_debito_credito", c.dc);
        comprobar("tdo_entrada_salida", c.es);
        comprobar("tdo_afecta_cxc", c.cxc);
        comprobar("tdo_afecta_cxp", c.cxp);
        // Read back: the same entry, and the row stays in its module's list.
        ClaseTipoDocumento leida = clase(v);
        // This module's entries do not write tdo_afecta_cxp, so the flag is worked out from the
        // kind before the row is tested against the list: CO gives "S", AJ gives "N".
        if (c.modulo == M::InventarioCompras) leida.tdo_afecta_cxp = AfectaCxpInventario(c.tipo);
        EXPECT_EQ(EntradaDeTipo(c.modulo, leida), i);
        EXPECT_FALSE(EntradaCambiaTipo(c.modulo, entradas[i], leida));
        // Both "Cargos" entries are the exception: once stored, their rows (FT with "D" in
        // receivables, CO in payables) fall outside their own module's list.
        const bool sale = QString(c.entrada) == "Cargos";
        EXPECT_EQ(TipoEnModulo(c.modulo, leida), !sale);
        ++cubiertas;
    }
    int total = 0;
    for (M m : {M::InventarioCompras, M::FacturacionVentas, M::CuentasCobrar, M::CuentasPagar})
        total += EntradasSelector(m).size();
    // The table has 26 rows: 9, 7, 7 and 3 by module. An entry added to a selector without a row
    // here makes the totals differ and fails the test.
    EXPECT_EQ(cubiertas, total);
}

// Stored rows that no entry wrote exactly still select the entry their kind and flags say.
TEST(TiposDocumentosReglas, FilasGuardadasSeleccionanSuEntrada)
{
    struct Caso {
        M modulo;
        ClaseTipoDocumento fila;
        const char* entrada;
    };
    // With no entry/exit flag the fallback depends on the kind: AJ becomes an exit, while TR
    // becomes an entry, even with "C", which a stored transfer entry would not have. In
    // receivables FT is decided by debit/credit, so an empty flag there matches nothing, whereas
    // CO in payables matches whatever its flags.
    const Caso casos[] = {
        {M::InventarioCompras, clase("AJ", "", "E"), "Entrada de Inventario"},
        {M::InventarioCompras, clase("AJ", "", ""), "Salida de Inventario"},
        {M::InventarioCompras, clase("TR", "C", ""), "Entrada por Transferencia"},
        {M::InventarioCompras, clase("TR", "", "S"), "Transferencia de Salida"},
        {M::InventarioCompras, clase("FT", "D", "S"), "<ninguna>"},
        {M::FacturacionVentas, clase("FT", "D", "S", ""), "Factura Contado"},
        {M::FacturacionVentas, clase("DV", "C", "E", "S"), "Devolución Crédito"},
        {M::CuentasCobrar, clase("FT", "C", ""), "Ingreso por Avance"},
        {M::CuentasCobrar, clase("FT", "D", ""), "Cargos"},
        {M::CuentasCobrar, clase("FT", "", ""), "<ninguna>"},
        {M::CuentasPagar, clase("CO", "", ""), "Cargos"},
        {M::CuentasPagar, clase("RI", "C", ""), "<ninguna>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(entrada(c.modulo, c.fila), QString::fromUtf8(c.entrada));
    }
}

TEST(TiposDocumentosReglas, ListaDeCadaModulo)
{
    struct Caso {
        M modulo;
        ClaseTipoDocumento fila;
        bool listado;
    };
    // A module lists a row by its kind and, for receivables and payables, also by the two account
    // flags. NC with "N" and "S" is therefore listed in payables but not in receivables, though
    // both use that kind. FT needs "C" as well to be listed in receivables.
    const Caso casos[] = {
        {M::InventarioCompras, clase("SC", "", ""), true},
        {M::InventarioCompras, clase("CT", "", ""), false},
        {M::FacturacionVentas, clase("PE", "", ""), true},
        {M::FacturacionVentas, clase("RI", "C", ""), false},
        {M::CuentasCobrar, clase("RI", "C", "", "S", "N"), true},
        {M::CuentasCobrar, clase("RI", "C", "", "S", ""), false},  // cxp must say "N"
        {M::CuentasCobrar, clase("FT", "C", "", "S", "N"), true},
        {M::CuentasCobrar, clase("FT", "D", "", "S", "N"), false},
        {M::CuentasCobrar, clase("NC", "C", "", "N", "S"), false},
        {M::CuentasPagar, clase("NC", "C", "", "N", "S"), true},
        {M::CuentasPagar, clase("ND", "D", "", "S", "N"), false},
        {M::CuentasPagar, clase("CO", "D", "", "N", "S"), false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TipoEnModulo(c.modulo, c.fila), c.listado)
            << c.fila.tdo_tipo.toStdString() << " " << static_cast<int>(c.modulo);
}

TEST(TiposDocumentosReglas, ElegirOtraEntradaDelMismoTipoEsUnCambio)
{
    // The indices used in this test are selector positions, so inserting an entry ahead of them
    // changes what is being compared.
    const auto& inv = EntradasSelector(M::InventarioCompras);
    // An entry row becoming an exit keeps its kind but changes its flags.
    EXPECT_TRUE(EntradaCambiaTipo(M::InventarioCompras, inv[5], clase("AJ", "D", "E")));
    EXPECT_FALSE(EntradaCambiaTipo(M::InventarioCompras, inv[4], clase("AJ", "D", "E")));
    const auto& fac = EntradasSelector(M::FacturacionVentas);
    // The stored row is what "Factura Contado" writes. The credit invoice has the same kind, "D"
    // and "S", and differs just in tdo_afecta_cxc, so that flag alone has to count as a change.
    EXPECT_TRUE(EntradaCambiaTipo(M::FacturacionVentas, fac[4], clase("FT", "D", "S", "N")));
    // Flags the module fixes are not the selector's to compare.
    const auto& cxc = EntradasSelector(M::CuentasCobrar);
    // The row has empty account flags where the module writes "S" and "N", and an "E" in a column
    // the module does not write. Kind RI and "C" agree with the entry, and that is enough for no
    // change.
    EXPECT_FALSE(EntradaCambiaTipo(M::CuentasCobrar, cxc[1], clase("RI", "C", "E", "", "")));
}

TEST(TiposDocumentosReglas, ValoresDeUnTipoNuevo)
{
    QHash<QString, QString> general;
    for (const auto& v : ValoresNuevoTipoGeneral()) general.insert(v.first, v.second.toString());
    // The whole map is compared, so a missing or an additional column fails as well as a wrong
    // value. The module defaults further down are checked by size and by chosen columns instead.
    const QHash<QString, QString> esperado = {{"tdo_presentar_desglose", "N"},
                                              {"tdo_vista_previa", "S"},
                                              {"tdo_estado", "A"},
                                              {"tdo_modificar_fecha", "N"},
                                              {"tdo_autorizar_imprimir", "S"},
                                              {"tdo_autorizar", "S"},
                                              {"tdo_ind_logo", "N"}};
    EXPECT_EQ(general, esperado);

    // Collects a module's defaults by column name. A repeated column would collapse into one key,
    // so the sizes below count distinct columns.
    auto de = [](M m) {
        QHash<QString, QString> h;
        for (const auto& v : ValoresNuevoTipo(m)) h.insert(v.first, v.second.toString());
        return h;
    };
    const auto inv = de(M::InventarioCompras);
    EXPECT_EQ(inv.size(), 12);
    // Inventory reverses two of the general defaults: printing authorisation goes from "S" to "N"
    // and changing the date from "N" to "S".
    EXPECT_EQ(inv.value("tdo_autorizar_imprimir"), "N");
    EXPECT_EQ(inv.value("tdo_modificar_fecha"), "S");
    EXPECT_EQ(inv.value("tdo_ediario_banco"), "E");
    // Absence is tested with contains, because value() on a missing key gives an empty string and
    // would not show whether the column is written.
    EXPECT_FALSE(inv.contains("tdo_afecta_pagares"));
    const auto fac = de(M::FacturacionVentas);
    EXPECT_EQ(fac.size(), 15);
    EXPECT_EQ(fac.value("tdo_ind_cuadre_caja"), "N");
    const auto cxc = de(M::CuentasCobrar);
    EXPECT_EQ(cxc.value("tdo_afecta_cxc"), "S");
    EXPECT_EQ(cxc.value("tdo_afecta_cxp"), "N");
    EXPECT_EQ(cxc.value("tdo_afecta_comision"), "N");
    const auto cxp = de(M::CuentasPagar);
    EXPECT_EQ(cxp.value("tdo_afecta_cxc"), "N");
    EXPECT_EQ(cxp.value("tdo_afecta_cxp"), "S");
    EXPECT_EQ(cxp.value("tdo_ind_reclasificacion"), "N");
    // No stock box on the payables screen, so no stock flag set behind the user's back.
    EXPECT_FALSE(cxp.contains("tdo_afecta_existencia"));
    EXPECT_EQ(inv.value("tdo_afecta_existencia"), "S");
    // The lower-case kind shows that the comparison ignores case.
    EXPECT_EQ(AfectaCxpInventario("co"), "S");
    EXPECT_EQ(AfectaCxpInventario("DC"), "S");
    EXPECT_EQ(AfectaCxpInventario("AJ"), "N");
}

// ---- With a database ----

class TiposDocumentosBase : public prueba::BaseDatos {
  protected:
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        // SiguienteNumeroDocumento is given no company or branch, so both are fixed here to match
        // the rows the tests write and update.
        gs_cia_codigo = "01";
        gs_loc_codigo = "01";
    }
};
QUIMBO_EN_MOTORES(TiposDocumentosBase);

TEST_P(TiposDocumentosBase, DocumentosSoloEnLasTablasQueExisten)
{
    db::Connection& cn = c();
    const QList<TablaDocumentos> inv = TablasDocumentosModulo(M::InventarioCompras, "AJ");
    // The table exists but holds nothing for this type yet, so the later true result can be
    // credited to the inserted row.
    EXPECT_FALSE(TipoTieneDocumentos(cn, "01", "EN", inv));
    ejecutar(
        "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo) "
        "values ('01', '01', 'EN', 1)");
    EXPECT_TRUE(TipoTieneDocumentos(cn, "01", "EN", inv));
    // The company and the type code must both match: the row belongs to 01 and EN, so neither 02
    // with EN nor 01 with SA finds it.
    EXPECT_FALSE(TipoTieneDocumentos(cn, "02", "EN", inv));
    EXPECT_FALSE(TipoTieneDocumentos(cn, "01", "SA", inv));

    // A database whose quotation table is missing (made before the quotations existed): no
    // table, no documents; once the table exists its rows count.
    const QList<TablaDocumentos> cot = TablasDocumentosModulo(M::FacturacionVentas, "CV");
    // Guards the call to first() below, which needs a non-empty list.
    ASSERT_EQ(cot.size(), 1);
    EXPECT_EQ(cot.first().tabla, "cotizaciones");
    cn.execRaw("drop table cotizaciones");
    EXPECT_FALSE(TipoTieneDocumentos(cn, "01", "CV", cot));
    // The table is rebuilt with just four columns, and the insert that follows gives its values by
    // position, so the two must stay in step.
    cn.execRaw(
        "create table cotizaciones (cia_codigo varchar(4), loc_codigo varchar(4), "
        "tdo_codigo varchar(4), cot_codigo integer)");
    ejecutar("insert into cotizaciones values ('01', '01', 'CV', 7)");
    EXPECT_TRUE(TipoTieneDocumentos(cn, "01", "CV", cot));
    EXPECT_TRUE(TipoTieneDocumentos(cn, "01", "CV", TablasDocumentosTodas()));

    // Only the fixed tables are spliced into the statement.
    EXPECT_THROW(TipoTieneDocumentos(cn, "01", "CV", {{"tipos_documentos", "tdo_codigo"}}),
                 db::Error);
    // Relies on the EN row inserted at the start of this test: a type with documents is refused by
    // an exception, while SA, which has none, passes.
    EXPECT_THROW(VerificarBorradoTipoDocumento(cn, "01", "EN", "no"), db::Error);
    EXPECT_NO_THROW(VerificarBorradoTipoDocumento(cn, "01", "SA", "no"));
}

TEST_P(TiposDocumentosBase, ListadoEnSusTresOrdenes)
{
    // The rows are chosen so that each order gives a different sequence, and they go under company
    // 09 so that other companies' types cannot mix into the results.
    const char* tipos[][3] = {{"B1", "ZETA", "AJ"},
                              {"A2", "ENTRADA", "AJ"},
                              {"C3", "FACTURA", "FT"},
                              {"D4", "ANTICIPO", "FT"},
                              {"E5", "COMPRA", "CO"}};
    for (const auto& t : tipos)
        ejecutar(
            "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo)"
            " values ('09', :c, :d, :t)",
            {{"c", t[0]}, {"d", t[1]}, {"t", t[2]}});
    // Joins the codes in report row order, so one string comparison checks both which rows came
    // back and their sequence. An empty report gives "".
    auto codigos = [&](OrdenListadoTipos o, const QString& codigo = {}) {
        QStringList r;
        const report::Data d = ListadoTiposDocumentos(c(), "09", codigo, o);
        for (int i = 0; i < d.rowCount(); ++i) r << d.value(i, "tdo_codigo").toString();
        return r.join(",");
    };
    EXPECT_EQ(codigos(OrdenListadoTipos::Codigo), "A2,B1,C3,D4,E5");
    EXPECT_EQ(codigos(OrdenListadoTipos::Descripcion), "D4,E5,A2,C3,B1");
    // By kind, then by name within each kind.
    EXPECT_EQ(codigos(OrdenListadoTipos::Tipo), "A2,B1,E5,D4,C3");
    // Spaces around the code are trimmed before it filters the list.
    EXPECT_EQ(codigos(OrdenListadoTipos::Tipo, " C3 "), "C3");
    EXPECT_EQ(codigos(OrdenListadoTipos::Codigo, "ZZ"), "");
    EXPECT_EQ(codigos(OrdenListadoTipos::Codigo, "FC"), "");  // another company's
}

// A counter set by hand is where numbering goes on from.
TEST_P(TiposDocumentosBase, ContadorPuestoAManoMueveElSiguienteNumero)
{
    // This is an update, so it depends on the fixture already having a counter row for FC. The
    // column holds the last number given out, not the next one: 41 stored means 42 is issued.
    ejecutar(
        "update secuencia_documentos_loc set tdo_secuencia = 41 "
        "where cia_codigo = '01' and tdo_codigo = 'FC' and loc_codigo = '01'");
    db::Transaction t(c());
    // EXPECT rather than ASSERT lets the commit below run even when the number is wrong.
    EXPECT_EQ(SiguienteNumeroDocumento(c(), "FC"), 42);
    t.commit();
}

}  // namespace
