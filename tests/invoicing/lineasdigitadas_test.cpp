// What the document writers refuse before writing anything, whoever calls them: the cases found
// accepted without their windows (an invoice of quantity 0 that took an NCF, an entry that made a
// stock row for article ZZ9 or warehouse 99, a price of 1e13, a date of 1753 or none, a text
// longer than its column, a negative quantity or price and a discount of 150 % refused as a
// breakdown that could not be made), each refused with the text that names the line and the
// field, and nothing written: no row, no number, no NCF.
#include <gtest/gtest.h>

#include <functional>

#include "core/database/actualizacion.h"
#include "core/documents/lineasdigitadas.h"
#include "core/schema.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/transferencias_reglas.h"
#include "invoicing/factura_prueba.h"
#include "invoicing/grabarfactura.h"
#include "invoicing/posteofactura.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "support/datos.h"
#include "support/puntoventa_prueba.h"

namespace {

// The invoice company (invoicing/factura_prueba.h) with entries EN, transfers TR to warehouse 02
// of location 02 (entered there as TE).
class LineasDigitadas : public prueba::FacturaBase {
  protected:
    // A fatal assertion inside the base SetUp only returns from that function, so the check after
    // it stops this one from running statements on a company that was not prepared.
    void SetUp() override
    {
        FacturaBase::SetUp();
        if (HasFatalFailure()) return;
        // The stock is far above what the valid documents move, so the sales and the transfer
        // saved at the end of the first test do not depend on the quantities the base left.
        ejecutar("update articulos_almacen set ara_existencia = 1000");
        prueba::requisitosPosteoPvta(c());
        prueba::localidad(c(), "02", "01", "02");
        prueba::almacen(c(), "02", "01", "02");
        // The entry side of a transfer needs its own document type at the destination. TE belongs
        // to location 02 and starts from its own sequence, while TR stays with the location that
        // sends.
        prueba::tipoDocumento(c(), {.tdo = "TE", .tipo = "TR", .entradaSalida = "E",
                                    .secuencia = 40, .loc = "02"});
        (*mensajes)->setFallback(true);
    }
    // A valid entry that the cases spoil in one field at a time. It has to stay acceptable as it
    // stands, because the end of the first test saves it unchanged to prove that the refusals come
    // from the change alone.
    static AjusteInventario entrada()
    {
        AjusteInventario a;
        a.tdo_codigo = "EN";
        a.fecha = QDate(2026, 4, 30);
        a.alm_codigo = "01";
        a.mon_codigo = "RD";
        a.concepto = "COMPRA LOCAL";
        a.autorizada = "S";
        // The third figure is quantity by cost to the cent: 3.247 x 880.49 = 2,858.951, kept as
        // 2858.95, and 2 x 10.1 = 20.2. The cases change quantity or cost and leave the total as
        // it was, so the check must answer before a mismatch of the total could.
        a.lineas = {LineaAjuste{"A1", "UND", 3.247, 880.49, 2858.95},
                    LineaAjuste{"A2", "UND", 2, 10.1, 20.2}};
        return a;
    }
    // A valid transfer from warehouse 01 to warehouse 02 of location 02. Its entry type must be
    // one that exists at the destination, which is why SetUp creates TE there.
    static Transferencia transferencia()
    {
        Transferencia t;
        t.tdo_codigo = "TR";
        t.fecha = QDate(2026, 5, 4);
        t.alm_codigo = "01";
        t.loc_destino = "02";
        t.alm_destino = "02";
        t.tdo_codigo_entrada = "TE";
        t.mtr_codigo = "M1";
        t.cho_codigo = "C1";
        t.lineas = {LineaTransferencia{"A1", {}, {}, 1.5, 75}};
        return t;
    }
    // Gives a text exactly one character too long for the column, with the width taken from the
    // same limits the check is expected to use. A width of 60 would give 61 characters, so a test
    // gets the limit back as size() - 1.
    QString largo(const QString& tabla, const QString& columna)
    {
        return QString(db::columnLimits(tabla, columna).width + 1, QChar('X'));
    }
};
QUIMBO_EN_MOTORES(LineasDigitadas);

// Each case builds a valid document, spoils one thing and expects three results: the save answers
// false, the last text ends with the expected message, and the snapshot of the data is the same as
// before. The valid documents saved afterwards are the control, since without them a fixture that
// is always refused would pass too.
TEST_P(LineasDigitadas, RefusedBeforeAnythingIsWritten)
{
    using Grabar = std::function<bool()>;
    // Posted as it is saved, the posting reads and prepares its stock exit from the lines
    // before the check's answer is read: the check's refusal must still be the one told.
    auto factura = [this](const std::function<void(factura::Factura&)>& cambio,
                          bool postear = false) -> Grabar {
        // The change and the posting flag are captured by copy because the returned function runs
        // later, from the case table, after the call that made it has ended. The invoice is built
        // inside, so no case sees what another one changed.
        return [this, cambio, postear] {
            factura::Factura f = facturaContado();
            // The payment is set from the net of the unspoiled invoice, before the change is
            // applied. Header, breakdown and payment therefore still agree with each other, and a
            // changed line disagrees with them, so the message expected is the line check's and
            // not one about totals.
            f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
            cambio(f);
            EstadoFactura es = estado();
            GrabacionFactura g;
            PosteoAlGrabar p;
            // Ties the posting to the save through g, with its outcome left in p. Both live in
            // this scope until GuardarFactura has returned.
            if (postear) PostearAlGrabar(g, p);
            return GuardarFactura(c(), f, es, g);
        };
    };
    // The same pattern for entries: the document is rebuilt on each call and the change is kept by
    // copy.
    auto conEntrada = [this](const std::function<void(AjusteInventario&)>& cambio) -> Grabar {
        return [this, cambio] {
            AjusteInventario a = entrada();
            cambio(a);
            return GrabarAjusteInventario(c(), a, false);
        };
    };
    struct Caso {
        const char* nombre;
        Grabar grabar;
        QString mensaje;
    };
    // These two texts are made before the table because the messages expected for them carry the
    // column's width, which is worked out from their size minus one and not written as a number.
    const QString comentario = largo("facturas_detalle", "dfa_comentario");
    const QString concepto = largo("transacciones_inv", "tri_concepto");
    const Caso casos[] = {
        {"an invoice line of quantity 0", factura([](factura::Factura& f) { f.lineas[0].dfa_cantidad = 0; }),
         "Línea 1: Debe especificar una cantidad.!"},
        {"a negative quantity", factura([](factura::Factura& f) { f.lineas[1].dfa_cantidad = -1; }),
         "Línea 2: Debe especificar una cantidad.!"},
        {"a negative price",
         factura([](factura::Factura& f) { f.lineas[0].dfa_precio = f.lineas[0].dfa_precio_itbis = -120; }),
         "Línea 1: Debe especificar un precio.!"},
        {"a discount of 150 %", factura([](factura::Factura& f) { f.lineas[0].dfa_pdescuento = 150; }),
         "Línea 1: El descuento debe estar entre 0 y 100."},
        {"a price of 1e13",
         factura([](factura::Factura& f) { f.lineas[1].dfa_precio = f.lineas[1].dfa_precio_itbis = 1e13; }),
         "Línea 2: El campo Precio (dfa_precio_itbis) está fuera del rango permitido."},
        {"an invoice of 1753", factura([](factura::Factura& f) { f.encabezado.fac_fecha = QDate(1753, 1, 1); }),
         "La fecha 01/01/1753 está fuera del rango permitido (1900 a 2100)."},
        {"a comment longer than its column",
         factura([comentario](factura::Factura& f) { f.lineas[1].dfa_comentario = comentario; }),
         QString("Línea 2: El campo Comentario (dfa_comentario) admite hasta %1 caracteres.")
             .arg(comentario.size() - 1)},
        {"an article that does not exist", factura([](factura::Factura& f) { f.lineas[1].art_codigo = "ZZ9"; }),
         "Línea 2: El artículo ZZ9 no existe."},
        {"an article that does not exist, posted as saved",
         factura([](factura::Factura& f) { f.lineas[1].art_codigo = "ZZ9"; }, true),
         "Línea 2: El artículo ZZ9 no existe."},
        {"a quantity of 0, posted as saved",
         factura([](factura::Factura& f) { f.lineas[0].dfa_cantidad = 0; }, true),
         "Línea 1: Debe especificar una cantidad.!"},
        {"a price of 1e13, posted as saved",
         factura([](factura::Factura& f) { f.lineas[1].dfa_precio = f.lineas[1].dfa_precio_itbis = 1e13; }, true),
         "Línea 2: El campo Precio (dfa_precio_itbis) está fuera del rango permitido."},
        {"an entry of article ZZ9", conEntrada([](AjusteInventario& a) { a.lineas[1].art_codigo = "ZZ9"; }),
         "Línea 2: El artículo ZZ9 no existe."},
        {"an entry into warehouse 99", conEntrada([](AjusteInventario& a) { a.alm_codigo = "99"; }),
         "Línea 1: El almacén 99 no existe."},
        {"an entry of 1753", conEntrada([](AjusteInventario& a) { a.fecha = QDate(1753, 1, 1); }),
         "La fecha 01/01/1753 está fuera del rango permitido (1900 a 2100)."},
        {"an entry without a date", conEntrada([](AjusteInventario& a) { a.fecha = QDate(); }),
         "Debe especificar una fecha.!"},
        {"an entry of 1e13 units", conEntrada([](AjusteInventario& a) { a.lineas[0].cantidad = 1e13; }),
         "Línea 1: El campo Cantidad (dti_cantidad) está fuera del rango permitido."},
        {"an entry at a cost of 1e13", conEntrada([](AjusteInventario& a) { a.lineas[0].costo = 1e13; }),
         "Línea 1: El campo Precio (dti_costo_unitario) está fuera del rango permitido."},
        {"an entry's concept longer than its column",
         conEntrada([concepto](AjusteInventario& a) { a.concepto = concepto; }),
         QString("El campo Concepto (tri_concepto) admite hasta %1 caracteres.").arg(concepto.size() - 1)},
        {"a transfer to warehouse 99",
         [this] {
             Transferencia t = transferencia();
             t.alm_destino = "99";
             return GrabarTransferencia(c(), t);
         },
         "Línea 1: El almacén 99 no existe."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The snapshot is taken again for each case, so a case that did write would be reported
        // under its own name and not make the following ones fail as well.
        const auto antes = prueba::fotoDatos(c());
        (*mensajes)->clear();
        EXPECT_FALSE(k.grabar()) << "accepted";
        // The list is looked at first so that last() is not asked of an empty one. Only the end of
        // the text is compared, which leaves room for whatever the message service puts before it.
        EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(k.mensaje))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
    }

    // The same documents as typed are saved.
    EXPECT_TRUE(factura([](factura::Factura&) {})()) << (*mensajes)->texts().join("\n").toStdString();
    // The fallback answer set in SetUp applies here too. This invoice is saved and posted in one
    // go, while the one before it was saved without posting.
    EXPECT_TRUE(factura([](factura::Factura&) {}, true)()) << (*mensajes)->texts().join("\n").toStdString();
    // Two invoices were saved and just one of them asked to be posted, so a count of 1 shows both
    // that the posting ran and that the plain save did not post.
    EXPECT_EQ(contar("facturas", "fac_estado = 'A'"), 1) << "the posting ran";
    EXPECT_TRUE(conEntrada([](AjusteInventario&) {})()) << (*mensajes)->texts().join("\n").toStdString();
    Transferencia t = transferencia();
    EXPECT_TRUE(GrabarTransferencia(c(), t)) << (*mensajes)->texts().join("\n").toStdString();
}

// A stored invoice saved again is read and locked before its lines' check is answered: a line
// the check refuses is still what the user is told, not the stored invoice's state, and
// nothing changes.
TEST_P(LineasDigitadas, ALineRefusedOnASecondSaveIsToldBeforeTheInvoicesState)
{
    // The invoice and its state are kept for the whole test: the first save leaves in them what
    // identifies the stored invoice, and the later saves must present that same state to count as
    // second saves.
    factura::Factura f = facturaContado();
    f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
    EstadoFactura es = estado();
    {
        // The posting objects live only in this block, so the saves that follow start with a fresh
        // GrabacionFactura and ask for no posting.
        GrabacionFactura g;
        PosteoAlGrabar p;
        PostearAlGrabar(g, p);
        ASSERT_TRUE(GuardarFactura(c(), f, es, g)) << (*mensajes)->texts().join("\n").toStdString();
        // The save can succeed while the posting is turned down, and so p is checked on its own.
        // The rest of the test needs an invoice that is already posted.
        ASSERT_TRUE(p.posteada) << p.rechazo.value_or(QString()).toStdString();
    }
    const auto antes = prueba::fotoDatos(c());
    for (const auto& [linea, mensaje] :
         {std::pair{QString("ZZ9"), QString("Línea 2: El artículo ZZ9 no existe.")},
          std::pair{QString(), kFacturaActualizada}}) {
        SCOPED_TRACE(mensaje.toStdString());
        // Works on a copy, so the spoiled article of the first round does not reach the second.
        factura::Factura otra = f;
        if (!linea.isEmpty()) otra.lineas[1].art_codigo = linea;
        GrabacionFactura g;
        (*mensajes)->clear();
        EXPECT_FALSE(GuardarFactura(c(), otra, es, g));
        EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(mensaje))
            << (*mensajes)->texts().join("\n").toStdString();
        EXPECT_EQ(prueba::fotoDatos(c()), antes) << "wrote";
        // The stored invoice is read under a lock, so a refusal must also end the transaction;
        // left open, it would keep the lock and take in whatever the connection did next.
        EXPECT_FALSE(c().inTransaction());
    }
}

// An upgrade widens a column the check bounds: the same workstation, which checked saves by the
// old width, bounds the next save by the new one.
TEST_P(LineasDigitadas, AColumnWidenedByAnUpgradeBoundsTheNextSave)
{
    const QString tabla = "facturas_detalle", columna = "dfa_comentario";
    // This is the registry shared by the whole process, taken by reference: changing it here
    // changes it for the tests that run later, hence the guard below.
    schema::Tabla& declarada = schema::Registro::global().tabla(tabla);
    schema::Columna antes;
    for (const schema::Columna& x : declarada.columnas())
        if (x.nombre == columna) antes = x;
    // The loop leaves the copy empty when the column is not declared, so an empty type means that
    // it was not found. Stopping here also keeps the guard from restoring an empty declaration.
    ASSERT_FALSE(antes.tipo.isEmpty());
    const int ancho = db::columnLimits(tabla, columna).width;
    ASSERT_GT(ancho, 0);
    // The declaration goes back as it was for the tests after this one, whatever happens here.
    struct Devolver {
        schema::Tabla& t;
        const schema::Columna& c;
        // Runs on every way out of the test, failed assertions included. The guard is declared
        // after the copy it refers to and is therefore destroyed before it. It restores the
        // declaration alone, not the column in the database.
        ~Devolver() { t.col(c.nombre, c.tipo, c.noNulo, c.porDefecto); }
    } devolver{declarada, antes};

    auto grabar = [this](const QString& comentario) {
        factura::Factura f = facturaContado();
        f.formasPago = {factura::FormaPago{1, "EF", f.encabezado.fac_neto}};
        f.lineas[1].dfa_comentario = comentario;
        EstadoFactura es = estado();
        GrabacionFactura g;
        (*mensajes)->clear();
        return GuardarFactura(c(), f, es, g);
    };
    auto refusal = [](int n) {
        return QString("Línea 2: El campo Comentario (dfa_comentario) admite hasta %1 caracteres.")
            .arg(n);
    };
    const QString largo(ancho + 1, QChar('X'));
    // This refusal is needed as a first step, since it makes the check use the old width on this
    // connection. A limit kept from here and not renewed would make the later save of the same
    // text fail.
    EXPECT_FALSE(grabar(largo));
    EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(refusal(ancho)))
        << (*mensajes)->texts().join("\n").toStdString();

    // With a width of w, the text of w + 1 characters now fits in w + 20, and one of w + 21 is
    // again one too long. The test thus meets the new limit from both sides.
    const int nuevo = ancho + 20;
    declarada.col(columna, QString("varchar(%1)").arg(nuevo), antes.noNulo, antes.porDefecto);
    schema::CambiarConVistas(c(), {tabla},
                             [&] { AmpliarColumnaTexto(c(), tabla, columna, nuevo); });

    EXPECT_TRUE(grabar(largo)) << (*mensajes)->texts().join("\n").toStdString();
    // Searches for the whole text, so a comment cut to the old width would not be counted.
    EXPECT_EQ(contar(tabla, columna + " = '" + largo + "'"), 1);
    EXPECT_FALSE(grabar(QString(nuevo + 1, QChar('X'))));
    EXPECT_TRUE(!(*mensajes)->texts().isEmpty() && (*mensajes)->last().endsWith(refusal(nuevo)))
        << (*mensajes)->texts().join("\n").toStdString();
}

// The check alone: the first fault met, header before lines and lines in order, with the line
// named; a line may be priced at 0 and every figure at the edge of its column is taken.
TEST_P(LineasDigitadas, FirstFaultNamedByLine)
{
    // Calls the check directly, without a writer around it. The tables say where header and lines
    // go, and the rules say which columns hold quantity, price and date.
    const TablasDocumento t = TablasTransaccionesInventario();
    const ReglasLineasDigitadas r{.cantidad = "dti_cantidad", .precio = "dti_costo_unitario",
                                  .fecha = "tri_fecha"};
    // The total is left at 0 whatever the quantity and the cost. The accepted case has such lines,
    // which shows that this check does not compare the total with its factors.
    auto linea = [](const QString& art, const QVariant& cantidad, const QVariant& costo) {
        return CamposFila{{"alm_codigo", "01"}, {"tpi_codigo", "01"}, {"art_codigo", art},
                          {"dti_cantidad", cantidad}, {"dti_costo_unitario", costo},
                          {"dti_costo_total", 0.0}};
    };
    struct Caso {
        const char* nombre;
        CamposFila encabezado;
        QList<CamposFila> lineas;
        QString mensaje;  // empty: accepted
    };
    const QDate hoy(2026, 4, 30);
    const Caso casos[] = {
        {"a price of 0 and figures at their columns' edge",
         {{"tri_fecha", hoy}},
         {linea("A1", 99999999999.9999, 0.0), linea("A2", 0.0001, 99999999999.9999)},
         {}},
        {"the first line's fault before the second's",
         {{"tri_fecha", hoy}},
         {linea("A1", 2.0, -1.0), linea("ZZ9", 0.0, 1.0)},
         "Línea 1: Debe especificar un precio.!"},
        {"the header before the lines",
         {{"tri_fecha", QDate(2101, 1, 1)}},
         {linea("ZZ9", 1.0, 1.0)},
         "La fecha 01/01/2101 está fuera del rango permitido (1900 a 2100)."},
        {"a line without article", {{"tri_fecha", hoy}}, {linea("", 1.0, 1.0)},
         "Línea 1: Debe especificar un artículo.!"},
        {"a quantity past its column's edge",
         {{"tri_fecha", hoy}},
         {linea("A1", 1e13, 1.0)},
         "Línea 1: El campo Cantidad (dti_cantidad) está fuera del rango permitido."},
        {"a line's date of 1899",
         {{"tri_fecha", hoy}},
         {linea("A1", 1.0, 1.0) << qMakePair(QString("dti_fecha"), QVariant(QDate(1899, 12, 31)))},
         "Línea 1: La fecha 31/12/1899 está fuera del rango permitido (1900 a 2100)."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        DocumentoAGrabar d;
        d.tdo_codigo = "EN";
        d.encabezado = k.encabezado;
        d.lineas = k.lineas;
        QString texto;
        // The check reports by throwing and returns nothing. The text stays empty when it accepts
        // the document, which is how an accepted case is written in the table.
        try {
            VerificarLineasDigitadas(c(), t, d, r);
        } catch (const db::Error& e) {
            texto = e.text();
        }
        EXPECT_EQ(texto, k.mensaje);
    }
}

}  // namespace
