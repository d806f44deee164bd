/*
 * Reads back what the ledger's writers stored and checks it in integer units, so that sums and
 * comparisons are exact where doubles would drift. VerificarEscritos runs two scans, Descuadres
 * and FueraDeEscala, which return a text for each thing out of place and an empty list when there
 * is none. For a single document, LineasGuardadas and EncabezadoGuardado turn rows into figures
 * through Guardado, and VerificarLineas and VerificarEncabezado compare them with the drawn lines
 * and with each other. Nothing is kept between calls: the readers see what the connection shows at
 * that moment, so they belong after the write.
 */
#include "ledger/cuadre_invariantes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/schema.h"
#include "ledger/lineascontables.h"
#include "platform/db/dialect.h"
#include "platform/db/limites.h"
#include "platform/db/query.h"
#include "support/fixture.h"

namespace prueba {

namespace {

// An accounting-line table: its document columns, its debit and credit columns and, where its
// lines carry a location of their own, that column.
struct TablaCuadre {
    QString tabla;
    QStringList documento;
    QString debito = QStringLiteral("tdc_debito");
    QString credito = QStringLiteral("tdc_credito");
    // Empty when the lines are balanced by document alone.
    QString localidad;
};

// The registry's tables, and the ones of check requests and supplier invoices, kept apart until
// an approval or a posting copies them into the registry's. A bank line names its location (the
// journal generation takes a location's lines alone), a supplier invoice's line the location
// that owes it.
QList<TablaCuadre> tablasCuadre()
{
    QList<TablaCuadre> t;
    for (const TablaLineasContables& r : TablasLineasContables()) {
        // The debit and credit names start at their defaults, so a registry table that names those
        // columns otherwise needs a case below, or the select in Descuadres asks for columns it
        // lacks.
        TablaCuadre x{r.tabla, r.documento};
        if (r.tabla == "bancos_detalle_contable")
            x.debito = "bdc_debito", x.credito = "bdc_credito", x.localidad = "loc_codigo";
        if (r.tabla == "desembolsos_caja_dcontable")
            x.debito = "dec_debito", x.credito = "dec_credito";
        t << x;
    }
    t << TablaCuadre{"solicitud_cheques_det_contable",
                     {"cia_codigo", "ban_codigo", "cta_numero", "bat_tipo", "bat_numero"},
                     "bdc_debito",
                     "bdc_credito",
                     "loc_codigo"};
    t << TablaCuadre{"factura_cxp_detalle_contable",
                     {"cia_codigo", "loc_codigo", "tdo_codigo", "cxp_codigo"},
                     "tdc_debito",
                     "tdc_credito",
                     "loc_destino"};
    // The location is already part of this key, so these lines balance by location without naming
    // a localidad.
    t << TablaCuadre{"diario_general_detalle",
                     {"cia_codigo", "loc_codigo", "cdi_codigo", "dig_codigo"},
                     "dgd_debito",
                     "dgd_credito"};
    return t;
}

QString centavosTexto(qint64 c)
{
    return QString::number(DeCentavos(c), 'f', 2);
}

}  // namespace

QStringList Descuadres(db::Connection& c)
{
    QStringList out;
    for (const TablaCuadre& t : tablasCuadre()) {
        QString columnas = t.documento.join(", ");
        if (!t.localidad.isEmpty()) columnas += ", " + t.localidad + " as loc_linea";
        db::Query q(c, "select " + columnas + ", " + t.debito + " as d, " + t.credito +
                           " as h from " + t.tabla);
        q.open();
        struct Suma {
            qint64 d = 0, h = 0;
        };
        // Totals are kept in cents: debits of 0.10 and 0.20 against a credit of 0.30 give 30 and
        // 30, while the same sum in doubles would differ. The map also reports the documents in
        // key order, whatever order the rows come in.
        QMap<QString, Suma> sumas;
        for (const db::Row& r : q.rows()) {
            QStringList clave;
            for (const QString& col : t.documento) clave << r.str(col).trimmed();
            QString k = clave.join('-');
            // With the location in the key, a document that balances only as a whole is still
            // reported: a debit of 100.00 in one location and a credit of 100.00 in another give
            // two entries, 100.00/0.00 and 0.00/100.00.
            if (!t.localidad.isEmpty()) k += " loc " + r.str("loc_linea").trimmed();
            Suma& s = sumas[k];
            s.d += EnCentavos(r.dbl("d"));
            s.h += EnCentavos(r.dbl("h"));
        }
        for (auto it = sumas.cbegin(); it != sumas.cend(); ++it)
            if (it->d != it->h)
                out << t.tabla + " " + it.key() + ": " + centavosTexto(it->d) + "/" +
                           centavosTexto(it->h);
    }
    return out;
}

QStringList FueraDeEscala(db::Connection& c)
{
    // PostgreSQL rounds a numeric column by itself: there only the float columns that declare
    // their decimals can hold more.
    const bool todas = c.dialect().isSqlite();
    QStringList out;
    for (const schema::Tabla& t : registroPrograma().tablas()) {
        QStringList sumas, nombres;
        for (const schema::Columna& col : t.columnas()) {
            const int escala = db::columnLimits(t.nombre(), col.nombre).scale;
            // A negative scale means that there is no limit to check the column against.
            if (escala < 0 || (!todas && col.escala < 0)) continue;
            // The column is shifted so that its permitted decimals become whole: at scale 2,
            // 12.345 becomes 1234.5, which is half a unit from its rounding and gets counted,
            // while 12.34 becomes 1234 and passes. The 'f' format keeps the factor in plain
            // digits, without an exponent.
            const QString x = col.nombre + " * " + QString::number(std::pow(10.0, escala), 'f', 0);
            // A double holds a figure of nine digits and cents to about a millionth of a cent:
            // the tolerance grows with the figure, far below a decimal more.
            sumas << "sum(case when " + col.nombre + " is not null and abs(" + x + " - round(" + x +
                         ")) > 0.000001 + abs(" + x + ") * 0.000000000001 then 1 else 0 end) as f" +
                         QString::number(nombres.size());
            // Added after the alias is built from the list's size, so that f0 belongs to the first
            // name, f1 to the second, and the loop below can pair them by index.
            nombres << col.nombre;
        }
        // Without a column to check, the select list would be empty and the statement invalid.
        if (nombres.isEmpty()) continue;
        db::Query q(c, "select " + sumas.join(", ") + " from " + t.nombre());
        q.open();
        for (qsizetype i = 0; i < nombres.size(); ++i)
            if (q.integer("f" + QString::number(i)) > 0) out << t.nombre() + "." + nombres.at(i);
    }
    return out;
}

void VerificarEscritos(db::Connection& c)
{
    // Both scans read whole tables, so rows left by earlier writes count too. A failure in the
    // first does not stop the second.
    EXPECT_EQ(Descuadres(c), QStringList());
    EXPECT_EQ(FueraDeEscala(c), QStringList());
}

ImporteEsperado Guardado(const db::Row& r)
{
    // Values are taken by position, so the select must list gross, discount, subtotal, tax and net
    // in that order. A null or a missing column reads as 0.
    const QVariantList& v = r.values();
    ImporteEsperado e;
    e.bruto = EnCentavos(v.value(0).toDouble());
    e.descuento = EnCentavos(v.value(1).toDouble());
    e.subtotal = EnCentavos(v.value(2).toDouble());
    e.impuesto = EnCentavos(v.value(3).toDouble());
    e.neto = EnCentavos(v.value(4).toDouble());
    return e;
}

QList<ImporteEsperado> LineasGuardadas(db::Connection& c, const QString& tabla,
                                       const QStringList& columnas, const QString& donde,
                                       const QString& orden)
{
    // The order matters to VerificarLineas, which pairs stored and drawn lines by position. The
    // condition goes in as text, with its own "where" and its values already written out.
    db::Query q(
        c, "select " + columnas.join(", ") + " from " + tabla + " " + donde + " order by " + orden);
    q.open();
    QList<ImporteEsperado> r;
    for (const db::Row& x : q.rows()) r << Guardado(x);
    return r;
}

ImporteEsperado EncabezadoGuardado(db::Connection& c, const QString& tabla,
                                   const QStringList& columnas, const QString& donde)
{
    db::Query q(c, "select " + columnas.join(", ") + " from " + tabla + " " + donde);
    q.open();
    // A header that is not found gives default figures instead of failing here, and the difference
    // shows when it is compared.
    return q.isEmpty() ? ImporteEsperado{} : Guardado(q.rows().first());
}

void VerificarLineas(const QList<ImporteEsperado>& guardadas, const QList<LineaSorteada>& sorteadas,
                     bool antesDeItbis)
{
    QStringList g, s;
    for (const ImporteEsperado& x : guardadas) g << x.texto();
    for (const LineaSorteada& x : sorteadas) {
        ImporteEsperado e = x.esperado();
        // The discount is replaced first because the gross is rebuilt from it: a subtotal of
        // 100.00 and a discount before tax of 10.00 give a gross of 110.00.
        if (antesDeItbis) e.descuento = e.descuentoSinItbis(), e.bruto = e.subtotal + e.descuento;
        s << e.texto();
    }
    EXPECT_EQ(g, s) << "the stored lines against the lines worked out from what was drawn";
    // Stops at the shorter list; a difference in length has already failed in the comparison
    // above.
    for (qsizetype i = 0; i < guardadas.size() && i < sorteadas.size(); ++i) {
        const ImporteEsperado& x = guardadas.at(i);
        // Decides which figure gross less discount must reach. With 18.00 of tax inside a price of
        // 118.00 it is the net, 118.00; with the tax added on top of 100.00 it is the subtotal,
        // 100.00.
        const bool conItbis =
            !antesDeItbis && sorteadas.at(i).incluido && sorteadas.at(i).tasa != 0;
        EXPECT_EQ(x.bruto - x.descuento, conItbis ? x.neto : x.subtotal)
            << "line " << i + 1 << ": " << x.texto().toStdString();
        EXPECT_EQ(x.subtotal + x.impuesto, x.neto)
            << "line " << i + 1 << ": " << x.texto().toStdString();
    }
}

void VerificarEncabezado(const ImporteEsperado& encabezado, const QList<ImporteEsperado>& lineas,
                         qint64 ofrecido)
{
    ImporteEsperado suma;
    // Each line is copied, so restating its gross and discount before tax leaves the caller's list
    // as it was.
    for (ImporteEsperado l : lineas) {
        l.descuento = l.descuentoSinItbis();
        l.bruto = l.subtotal + l.descuento;
        suma += l;
    }
    EXPECT_EQ(encabezado.texto(), suma.texto()) << "the stored header against its stored lines";
    EXPECT_EQ(encabezado.neto, ofrecido) << "the stored net against the total offered";
}

QMap<QString, qint64> Caja(db::Connection& c, const QString& tdo, qint64 numero)
{
    db::Query q(c);
    q.sql("select mon_codigo, trs_monto from cuadre_caja_detalle")
        .sql(" where tdo_codigo = :t and trs_numero = :n")
        .bind("t", tdo)
        .bind("n", numero)
        .open();
    // Several rows in one currency add up in one entry. A currency without rows has no entry, and
    // a document without rows gives an empty map.
    QMap<QString, qint64> r;
    for (const db::Row& x : q.rows())
        r[x.str("mon_codigo").trimmed()] += EnCentavos(x.dbl("trs_monto"));
    return r;
}

void VerificarCuotas(const QList<double>& montos, double financiado, const QList<double>& capitales)
{
    qint64 suma = 0;
    // Each instalment is rounded before adding, so the odd cent must be in one of them: three of
    // 33.33 make 99.99 and fail against 100.00, while 33.33, 33.33 and 33.34 pass.
    for (double m : montos) suma += EnCentavos(m);
    EXPECT_EQ(suma, EnCentavos(financiado)) << "the instalments against what was financed";
    // Capitals are optional: instalments beyond the end of that list are checked only through the
    // sum.
    for (qsizetype i = 0; i < capitales.size() && i < montos.size(); ++i) {
        EXPECT_GE(EnCentavos(capitales.at(i)), 0) << "instalment " << i + 1;
        EXPECT_LE(EnCentavos(capitales.at(i)), EnCentavos(montos.at(i))) << "instalment " << i + 1;
    }
}

QStringList Saldos(db::Connection& c, const QString& tabla, const QStringList& clave,
                   const QStringList& columnas, const QString& condicion)
{
    // Ordering by the key lets a list taken before and one taken after be compared entry by entry,
    // provided the key tells the rows apart.
    db::Query q(c, "select " + clave.join(", ") + ", " + columnas.join(", ") + " from " + tabla +
                       " where " + condicion + " order by " + clave.join(", "));
    q.open();
    QStringList r;
    for (const db::Row& x : q.rows()) {
        QStringList k;
        for (const QString& col : clave) k << x.str(col).trimmed();
        // Going through cents drops residues below a cent, so a balance that returns to zero with
        // a tiny negative remainder prints as 0.00 and not -0.00.
        for (const QString& col : columnas)
            r << tabla + " " + k.join('-') + " " + col + " " +
                     QString::number(DeCentavos(EnCentavos(x.dbl(col))), 'f', 2);
    }
    return r;
}

qint64 MontoConsulta(db::Connection& c, const QString& sql, const QVariantHash& parametros)
{
    db::Query q(c, sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) q.bind(it.key(), it.value());
    q.open();
    // A 0 may therefore mean no row, a null or a true zero; the caller cannot tell them apart.
    if (q.isEmpty()) return 0;
    return EnCentavos(q.rows().first().values().value(0).toDouble());
}

FilaExistencia Existencia(db::Connection& c, const QString& alm, const QString& art)
{
    db::Query q(c);
    q.sql("select coalesce(ara_existencia, 0) as x, coalesce(ara_costo_promedio, 0) as p")
        .sql("  from articulos_almacen where cia_codigo = '01' and tpi_codigo = '01'")
        .sql("   and alm_codigo = :alm and art_codigo = :art")
        .bind("alm", alm)
        .bind("art", art)
        .open();
    if (q.isEmpty()) return {};
    // Both columns keep four decimals: the value in cents is worked from them as integers.
    const qint64 x = EnDiezmilesimas(q.dbl("x"));
    // Quantity and cost both count ten-thousandths, so their product is divided by 10^6 to give
    // cents. For 3.5 units at 250.1234, x is 35000 and p is 2501234: the whole part gives 35000 *
    // 2 = 70000, the rest 35000 * 501234 / 10^6 = 17543 rounded, together 875.43. Only the second
    // part needs rounding, as the first is exact.
    const qint64 p = EnDiezmilesimas(q.dbl("p"));
    // x * p / 10^6 in two parts, so the largest stocks' product stays within 64 bits.
    return {x, x * (p / 1000000) + DividirRedondeando(x * (p % 1000000), 1000000)};
}

}  // namespace prueba
