#include <gtest/gtest.h>

#include "platform/db/abort.h"
#include "platform/db/query.h"
#include "platform/db/tabledataset.h"
#include "support/fixture.h"
#include "support/rechazo.h"

namespace {

using db::FieldKind;
using db::TableDataset;
using EstadoTabla = db::TableDataset::State;

class Tabla : public prueba::BaseDatos {
  protected:
    // The article lines serve as a plain table: without a new database's starting line.
    void SetUp() override
    {
        prueba::BaseDatos::SetUp();
        if (HasFatalFailure()) return;
        ejecutar("delete from sublineas");
        ejecutar("delete from lineas");
    }
    void lineas(const QString& cia, const QStringList& codigos)
    {
        for (const QString& c : codigos)
            ejecutar(
                "insert into lineas (cia_codigo, lin_codigo, lin_descripcion, lin_estado) "
                "values (:c, :l, :d, 'A')",
                {{"c", cia}, {"l", c}, {"d", QString("LINEA " + c)}});
    }
    QString valor(const QString& sql, const QVariantHash& p = {})
    {
        db::Query q(c(), sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it) q.bind(it.key(), it.value());
        q.open();
        return q.isEmpty() ? QString("<ninguno>") : q.row().str(q.columnNames().first());
    }
};
QUIMBO_EN_MOTORES(Tabla);

TEST_P(Tabla, CargaLaCompaniaInsertaEditaYBorraConParametros)
{
    lineas("01", {"20", "10"});
    lineas("02", {"99"});
    TableDataset t(c(), "lineas", {"cia_codigo", "lin_codigo"});
    t.setFilter("cia_codigo", "01");
    t.setDefault("lin_estado", "A");
    t.field("lin_codigo", FieldKind::Text, 4).asUpper();
    t.open();
    ASSERT_EQ(t.count(), 2);
    EXPECT_EQ(t.str("lin_codigo"), "10");  // ordered by the key
    EXPECT_EQ(t.state(), EstadoTabla::Browse);

    // New row: the company and the default come in; a quote in a value is only a value.
    t.append();
    EXPECT_EQ(t.state(), EstadoTabla::Insert);
    EXPECT_FALSE(t.isModified());
    t.setText("lin_codigo", "ab'c9");
    t.setText("lin_descripcion", "O'NEIL");
    EXPECT_EQ(t.str("lin_codigo"), "AB'C");  // upper case, cut to its size
    t.post();
    EXPECT_EQ(t.state(), EstadoTabla::Browse);
    EXPECT_EQ(contar("lineas", "cia_codigo = '01'"), 3);
    EXPECT_EQ(valor("select lin_estado from lineas where lin_codigo = :l", {{"l", "AB'C"}}), "A");
    EXPECT_EQ(valor("select lin_descripcion from lineas where lin_codigo = :l", {{"l", "AB'C"}}),
              "O'NEIL");

    // Editing the key updates the row it came from.
    t.first();
    t.setText("lin_codigo", "11");
    EXPECT_EQ(t.state(), EstadoTabla::Edit);
    t.post();
    EXPECT_EQ(contar("lineas", "lin_codigo = '10'"), 0);
    EXPECT_EQ(valor("select lin_descripcion from lineas where lin_codigo = '11'"), "LINEA 10");

    t.remove();
    EXPECT_EQ(contar("lineas", "lin_codigo = '11'"), 0);
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(contar("lineas", "cia_codigo = '02'"), 1);
}

TEST_P(Tabla, UnaComprobacionRechazaLaGrabacionSinTocarLaBase)
{
    lineas("01", {"10"});
    TableDataset t(c(), "lineas", {"cia_codigo", "lin_codigo"});
    t.setFilter("cia_codigo", "01");
    int despues = 0;
    t.beforePost = [](TableDataset& d) {
        if (d.str("lin_descripcion").trimmed().isEmpty())
            throw db::Error("Debe especificar una descripción.");
    };
    t.afterPost = [&](TableDataset&) { ++despues; };
    t.open();
    t.insert();
    t.setText("lin_codigo", "20");
    try {
        t.post();
        FAIL() << "la grabación debía rechazarse";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "Debe especificar una descripción.");
    }
    EXPECT_EQ(t.state(), EstadoTabla::Insert);
    EXPECT_EQ(t.str("lin_codigo"), "20");  // the user's input stays for correction
    EXPECT_EQ(contar("lineas"), 1);
    EXPECT_EQ(despues, 0);
    EXPECT_FALSE(c().inTransaction());

    // Moving away posts first, so the refusal also keeps the row.
    EXPECT_THROW(t.last(), db::Error);
    EXPECT_EQ(t.state(), EstadoTabla::Insert);

    t.setText("lin_descripcion", "NUEVA");
    t.post();
    EXPECT_EQ(contar("lineas"), 2);
    EXPECT_EQ(despues, 1);

    // The key is required, whatever the checks.
    t.beforePost = nullptr;
    t.append();
    t.setText("lin_descripcion", "SIN CODIGO");
    EXPECT_THROW(t.post(), db::Error);
    t.cancel();
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(contar("lineas"), 2);
}

// A text longer than its column that reaches the row without an entry's bound (set by code,
// pasted) is refused by name before the database, on a new row and on an edit; one that fits
// is saved. A declared field with a size is cut instead, as it always was.
TEST_P(Tabla, UnTextoMasLargoQueSuColumnaSeRechazaAntesDeLaBase)
{
    lineas("01", {"10"});
    TableDataset t(c(), "lineas", {"cia_codigo", "lin_codigo"});
    t.setFilter("cia_codigo", "01");
    t.field("lin_descripcion").caption = "Descripción";
    t.open();
    struct Caso {
        const char* nombre;
        bool nueva;
        const char* columna;
        QString valor;
        QString mensaje;
    };
    const Caso casos[] = {
        {"code one past its column", true, "lin_codigo", "ABCDE",
         "El campo 'lin_codigo' no puede tener más de 4 caracteres."},
        {"description one past, on an edit", false, "lin_descripcion", QString(51, 'D'),
         "El campo 'Descripción' no puede tener más de 50 caracteres."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        if (k.nueva) {
            t.append();
            t.setValue("lin_descripcion", "NUEVA");
        } else {
            t.first();
        }
        t.setValue(k.columna, k.valor);
        try {
            t.post();
            ADD_FAILURE() << "la grabación debía rechazarse";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), k.mensaje);
        }
        EXPECT_FALSE(c().inTransaction());
        t.cancel();
        EXPECT_EQ(contar("lineas"), 1);
        EXPECT_EQ(valor("select lin_descripcion from lineas where lin_codigo = '10'"), "LINEA 10");
    }
    // At its width it goes in.
    t.append();
    t.setValue("lin_codigo", "ABCD");
    t.setValue("lin_descripcion", QString(50, 'D'));
    t.post();
    EXPECT_EQ(contar("lineas", "lin_codigo = 'ABCD'"), 1);
}

TEST_P(Tabla, UnaFallaEnElPasoPosteriorDeshaceLaEscritura)
{
    TableDataset t(c(), "lineas", {"cia_codigo", "lin_codigo"});
    t.setFilter("cia_codigo", "01");
    t.afterPost = [](TableDataset&) { throw db::Error("falla del registro de procesos"); };
    t.open();
    t.append();
    t.setText("lin_codigo", "30");
    t.setText("lin_descripcion", "X");
    EXPECT_THROW(t.post(), db::Error);
    EXPECT_EQ(contar("lineas"), 0);
    EXPECT_EQ(t.state(), EstadoTabla::Insert);
}

TEST_P(Tabla, BorrarSeRechazaEnSilencioONoSeRechaza)
{
    lineas("01", {"10", "20"});
    TableDataset t(c(), "lineas", {"cia_codigo", "lin_codigo"});
    t.setFilter("cia_codigo", "01");
    bool permitir = false;
    t.beforeDelete = [&](TableDataset&) {
        if (!permitir) throw db::Abort();
    };
    t.open();
    EXPECT_THROW(t.remove(), db::Abort);
    EXPECT_EQ(contar("lineas"), 2);
    permitir = true;
    t.last();
    t.remove();
    EXPECT_EQ(contar("lineas", "lin_codigo = '20'"), 0);
    EXPECT_EQ(t.count(), 1);
    EXPECT_EQ(t.position(), 0);
}

TEST_P(Tabla, MoverDescartaUnaFilaNuevaIntactaYGrabaLaEditada)
{
    lineas("01", {"10", "20", "30"});
    TableDataset t(c(), "lineas", {"cia_codigo", "lin_codigo"});
    t.setFilter("cia_codigo", "01");
    t.onNewRecord = [](TableDataset& d) { d.setValue("lin_estado", "A"); };
    t.open();
    t.moveTo(1);
    t.insert();  // before "20"
    EXPECT_EQ(t.count(), 4);
    EXPECT_EQ(t.position(), 1);
    EXPECT_FALSE(t.isModified());  // defaults are not a change
    t.moveTo(2);                   // "20", which moves up once the untouched row is gone
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(t.position(), 1);
    EXPECT_EQ(t.str("lin_codigo"), "20");

    t.setText("lin_descripcion", "CAMBIADA");
    t.first();
    EXPECT_EQ(valor("select lin_descripcion from lineas where lin_codigo = '20'"), "CAMBIADA");
    EXPECT_EQ(t.state(), EstadoTabla::Browse);

    // Cancel gives the loaded values back.
    t.setText("lin_descripcion", "OTRA");
    t.cancel();
    EXPECT_EQ(t.str("lin_descripcion"), "LINEA 10");
}

TEST_P(Tabla, ElDetalleSigueAlMaestro)
{
    lineas("01", {"10", "20"});
    ejecutar(
        "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) "
        "values ('01', '10', '01', 'A'), ('01', '10', '02', 'B'), ('01', '20', '01', 'C')");
    TableDataset lin(c(), "lineas", {"cia_codigo", "lin_codigo"});
    lin.setFilter("cia_codigo", "01");
    TableDataset sbl(c(), "sublineas", {"cia_codigo", "lin_codigo", "sbl_codigo"});
    sbl.setMaster(&lin, {{"cia_codigo", "cia_codigo"}, {"lin_codigo", "lin_codigo"}});
    sbl.field("sbl_markup_vendedor", FieldKind::Amount);
    sbl.beforeEdit = [&](TableDataset&) {
        if (lin.isEditing())
            throw db::Error(
                "Antes debe continuar, debe guardar los cambios en la linea seleccionada.");
    };
    sbl.beforeInsert = sbl.beforeEdit;
    lin.open();
    sbl.open();
    EXPECT_EQ(sbl.count(), 2);
    lin.next();
    EXPECT_EQ(sbl.count(), 1);
    EXPECT_EQ(sbl.str("sbl_descripcion"), "C");

    // A new sub-line belongs to the selected line; amounts go in rounded to cents.
    sbl.append();
    sbl.setText("sbl_codigo", "02");
    sbl.setText("sbl_markup_vendedor", "12.345");
    sbl.post();
    EXPECT_EQ(contar("sublineas", "lin_codigo = '20'"), 2);
    EXPECT_EQ(valor("select sbl_markup_vendedor from sublineas where lin_codigo = '20' and "
                    "sbl_codigo = '02'")
                  .toDouble(),
              12.35);
    EXPECT_THROW(sbl.setText("sbl_markup_vendedor", "1.2.3"), db::Error);

    // While the line is being edited its sub-lines refuse to change.
    lin.setText("lin_descripcion", "EN EDICION");
    EXPECT_THROW(sbl.edit(), db::Error);
    EXPECT_THROW(sbl.append(), db::Error);
    EXPECT_EQ(sbl.state(), EstadoTabla::Browse);
    lin.post();

    // A new line shows no sub-lines until it has its key.
    lin.append();
    EXPECT_EQ(sbl.count(), 0);
    lin.cancel();
    EXPECT_EQ(sbl.count(), 2);
}

TEST_P(Tabla, FechasEnDiaMesAnio)
{
    ejecutar("insert into monedas (mon_codigo, mon_descripcion) values ('US$', 'DOLAR')");
    TableDataset t(c(), "monedas_conversion", {"mon_codigo", "mon_codigo_base", "fecha"});
    t.setFilter("mon_codigo", "US$");
    t.field("fecha", FieldKind::Date);
    t.field("mon_tasa", FieldKind::Number).withMask("#,0.0000");
    t.open();
    t.append();
    t.setText("mon_codigo_base", "RD$");
    t.setText("fecha", "05/01/2024");
    t.setText("mon_tasa", "58.5");
    t.post();
    t.append();
    t.setText("mon_codigo_base", "RD$");
    EXPECT_THROW(t.setText("fecha", "31/02/2024"), db::Error);
    t.setText("fecha", "6/1/2024");
    t.setText("mon_tasa", "59");
    t.post();
    t.refresh();
    ASSERT_EQ(t.count(), 2);
    t.first();
    EXPECT_EQ(t.displayText("fecha"), "05/01/2024");
    EXPECT_EQ(t.date("fecha"), QDate(2024, 1, 5));
    EXPECT_EQ(t.displayText("mon_tasa"), "58.5000");
    // Editing a row keyed by a date finds it again.
    t.setText("mon_tasa", "58.75");
    t.post();
    t.refresh();
    EXPECT_EQ(t.displayText("mon_tasa"), "58.7500");
    EXPECT_EQ(contar("monedas_conversion"), 2);
}

// Text that is no number never becomes a 0 in a numeric column, declared or not: it is refused
// as an invalid value and the record keeps what it had. Numbers written as users write them
// still go in.
// A whole number beyond its column's range is refused by the field's name, typed or set by
// code, before the database (which names no field); one at the bound goes in.
TEST_P(Tabla, UnEnteroFueraDeSuRangoSeRechazaPorSuNombre)
{
    ejecutar("insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'X', 7)");
    TableDataset s(c(), "secuencias", {"cia_codigo", "sec_codigo"});
    s.field("sec_ultimo", FieldKind::Integer).caption = "Último";
    s.open();
    const QString mensaje =
        "El campo 'Último' está fuera del rango permitido (-2147483648 a 2147483647).";
    try {
        s.setText("sec_ultimo", "2147483648");
        ADD_FAILURE() << "el texto debía rechazarse";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), mensaje);
        EXPECT_EQ(e.kind(), db::Error::Kind::InvalidValue);
    }
    s.cancel();
    s.setValue("sec_ultimo", qint64(-2147483649LL));
    EXPECT_EQ(prueba::rechazo([&] { s.post(); }), mensaje);
    EXPECT_FALSE(c().inTransaction());
    s.cancel();
    EXPECT_EQ(valor("select sec_ultimo from secuencias where sec_codigo = 'X'"), "7");
    s.setText("sec_ultimo", "2147483647");
    s.post();
    EXPECT_EQ(valor("select sec_ultimo from secuencias where sec_codigo = 'X'"), "2147483647");
}

TEST_P(Tabla, TextoQueNoEsNumeroNoSeGrabaComoCero)
{
    ejecutar(
        "insert into vendedores (cia_codigo, ven_codigo, ven_nombre, ven_comision, "
        "ven_minimo_venta) values ('01', 'V1', 'ANA', 5, 100)");
    TableDataset t(c(), "vendedores", {"cia_codigo", "ven_codigo"});
    t.field("ven_comision", FieldKind::Number);
    // ven_minimo_venta is not declared: the engine's numeric type decides.
    t.open();
    ejecutar("insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01', 'X', 7)");
    TableDataset s(c(), "secuencias", {"cia_codigo", "sec_codigo"});
    s.field("sec_ultimo", FieldKind::Integer);
    s.open();
    TableDataset m(c(), "vendedores", {"cia_codigo", "ven_codigo"});
    m.field("ven_minimo_venta", FieldKind::Amount);
    m.open();

    struct Caso {
        TableDataset* tabla;
        const char* columna;
        QString texto;
        bool acepta;
        QVariant valor;  // what the record holds after it
    };
    const QList<Caso> casos = {
        {&t, "ven_comision", "diez", false, 5.0},
        {&t, "ven_comision", "abc", false, 5.0},
        {&t, "ven_comision", "12abc", false, 5.0},
        {&t, "ven_comision", "-", false, 5.0},
        {&t, "ven_comision", "RD$", false, 5.0},
        {&t, "ven_comision", "1,234.50", true, 1234.5},
        {&t, "ven_comision", " ", true, QVariant()},
        {&t, "ven_minimo_venta", "abc", false, 100.0},
        {&t, "ven_minimo_venta", "7.5", true, 7.5},
        {&m, "ven_minimo_venta", "cien", false, 100.0},
        {&m, "ven_minimo_venta", "$ 1,000.555", true, 1000.56},
        {&s, "sec_ultimo", "x", false, 7},
        {&s, "sec_ultimo", "5.5", false, 7},
        {&s, "sec_ultimo", "8", true, 8},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QString(QString(caso.columna) + " <- " + caso.texto).toStdString());
        caso.tabla->cancel();
        try {
            caso.tabla->setText(caso.columna, caso.texto);
            EXPECT_TRUE(caso.acepta);
        } catch (const db::Error& e) {
            EXPECT_FALSE(caso.acepta);
            EXPECT_EQ(e.kind(), db::Error::Kind::InvalidValue);
            EXPECT_TRUE(e.text().contains(caso.texto)) << e.text().toStdString();
        }
        const QVariant v = caso.tabla->value(caso.columna);
        if (caso.valor.isNull())
            EXPECT_TRUE(v.isNull());
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), caso.valor.toDouble());
    }
    // A refused value leaves nothing to write.
    t.cancel();
    t.setText("ven_nombre", "ANA MARIA");
    EXPECT_THROW(t.setText("ven_comision", "diez"), db::Error);
    t.post();
    EXPECT_EQ(contar("vendedores", "ven_comision = 5 and ven_nombre = 'ANA MARIA'"), 1);
}

// A key the engine refuses as repeated reaches the user in the screen's own words, or the
// layer's when the screen has none; never the engine's.
TEST_P(Tabla, UnaClaveRepetidaSeDiceConElMensajeDeLaPantalla)
{
    lineas("01", {"10"});
    TableDataset t(c(), "lineas", {"cia_codigo", "lin_codigo"});
    t.setFilter("cia_codigo", "01");
    t.open();
    t.append();
    t.setText("lin_codigo", "10");
    t.setText("lin_descripcion", "OTRA");
    for (const QString& propio : {QString(), QString("STOP!!! Este código ya existe.")}) {
        t.setDuplicateKeyMessage(propio);
        try {
            t.post();
            FAIL() << "duplicate accepted";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isDuplicateKey());
            EXPECT_EQ(e.text(), propio.isEmpty() ? db::duplicateKeyText() : propio);
        }
        EXPECT_EQ(t.state(), EstadoTabla::Insert);
        EXPECT_FALSE(c().inTransaction());
    }
    EXPECT_EQ(contar("lineas"), 1);
    t.setText("lin_codigo", "11");
    t.post();
    EXPECT_EQ(contar("lineas"), 2);
}

TEST(TablaNombres, SoloIdentificadoresDelPrograma)
{
    db::Connection c("sin_abrir");
    EXPECT_THROW(TableDataset(c, "paises; drop table paises", {"pai_codigo"}), db::Error);
    EXPECT_THROW(TableDataset(c, "paises", {"pai_codigo or 1=1"}), db::Error);
}

}  // namespace
