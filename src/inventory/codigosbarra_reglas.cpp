/*
 * Gives articles their bar codes in one pass: the article's own code, or the company prefix joined
 * to a number drawn from the counter row 'CBE'. GenerarCodigosBarra drives the work: it reads the
 * prefix before the transaction opens, then loads each article, forms its code, looks for another
 * holder and updates the row. Refusals are thrown as Rechazo and so leave before the commit. The
 * working company in gs_cia_codigo limits every query here.
 */
#include "inventory/codigosbarra_reglas.h"

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "inventory/articulos_reglas.h"
#include "platform/db/connection.h"

QString CodigoBarraExterno(const QString& prefijo, qint64 numero)
{
    const QString n = QString::number(numero);
    // 9999 still fits and 10000 is refused. The sign needs its own test, since "-12" is short
    // enough to pass the length check. With prefix 746, number 27 gives 7460027.
    if (numero < 0 || n.size() > kDigitosCodigoExterno)
        throw Rechazo(kSecuenciaCodigosBarraAgotada);
    return prefijo + RellenarTexto(QLatin1Char('0'), n, 1, kDigitosCodigoExterno);
}

QString PrefijoCodigoBarra(db::Connection& c)
{
    db::Query q(c);
    q.sql("select par_codigo_verificador from parametros_inv where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    if (q.isEmpty()) return {};
    // Blank or non-numeric text leaves ok false and yields an empty prefix. Passing through a
    // number also drops leading zeros: "0746" becomes "746".
    bool ok = false;
    const qint64 prefijo = q.str("par_codigo_verificador").trimmed().toLongLong(&ok);
    return ok && prefijo > 0 ? QString::number(prefijo) : QString();
}

QList<db::Row> ArticulosSinCodigoBarra(db::Connection& c)
{
    db::Query q(c);
    q.sql("select art_codigo, art_descripcion, art_referencia from articulos")
        .sql(" where cia_codigo = :cia and art_estado = 'A'")
        .sql("   and trim(coalesce(art_codigo_barra, '')) = ''")
        .sql(" order by art_codigo")
        .bind("cia", gs_cia_codigo)
        .open();
    return q.rows();
}

namespace {

bool existeSecuencia(db::Connection& c)
{
    db::Query q(c);
    q.sql("select sec_ultimo from secuencias where cia_codigo = :cia and sec_codigo = 'CBE'")
        .bind("cia", gs_cia_codigo)
        .open();
    return !q.isEmpty();
}

// Advances the counter and hands out the new number in one statement, so two workstations
// never get the same one.
qint64 siguienteNumero(db::Connection& c)
{
    db::Query q(c);
    q.sql("update secuencias set sec_ultimo = coalesce(sec_ultimo, 0) + 1")
        .sql(" where cia_codigo = :cia and sec_codigo = 'CBE'")
        .sql(" returning sec_ultimo")
        .bind("cia", gs_cia_codigo)
        .open();
    // An update that matches no row returns none, so an empty result means the counter row is
    // missing. A null counter starts at 1.
    if (q.isEmpty()) throw Rechazo(kSinSecuenciaCodigosBarra);
    return q.integer("sec_ultimo");
}

// Any article of the company holding the code, whatever its inventory type.
QString articuloConCodigo(db::Connection& c, const QString& barra)
{
    db::Query q(c);
    q.sql("select art_codigo from articulos where cia_codigo = :cia and art_codigo_barra = :b")
        .sql(" order by art_codigo limit 1")
        .bind("cia", gs_cia_codigo)
        .bind("b", barra)
        .open();
    return q.isEmpty() ? QString() : q.str("art_codigo").trimmed();
}

}  // namespace

void GenerarCodigosBarra(db::Connection& c, const QStringList& codigos, bool externos)
{
    QString prefijo;
    if (externos) {
        prefijo = PrefijoCodigoBarra(c);
        if (prefijo.isEmpty()) throw Rechazo(kSinCodigoVerificador);
    }
    // The counter advances inside this transaction too, so a refusal further down the list also
    // undoes the numbers already drawn.
    db::Transaction t(c);
    for (const QString& codigo : codigos) {
        const QString art = codigo.trimmed().toUpper();
        const db::Row articulo = LeerArticulo(c, art);
        if (articulo.isEmpty()) throw Rechazo(kArticuloNoEncontradoCB);
        // Tested before the skip below, so a missing counter refuses even a list whose articles
        // all have bar codes.
        if (externos && !existeSecuencia(c)) throw Rechazo(kSinSecuenciaCodigosBarra);
        // Must precede the draw of a number. A code listed twice is skipped here the second time,
        // as its first pass has already filled the column.
        if (!articulo.str("art_codigo_barra").trimmed().isEmpty()) continue;
        const QString barra = externos ? CodigoBarraExterno(prefijo, siguienteNumero(c)) : art;
        // The article itself has no bar code at this point, so whoever is found is another one,
        // including an article coded earlier in this same run.
        const QString otro = articuloConCodigo(c, barra);
        if (!otro.isEmpty()) throw Rechazo(kCodigoBarraExiste + otro);
        db::Query u(c);
        u.sql("update articulos set art_codigo_barra = :barra, art_codigo_barra_nuevo = 'S'")
            .sql(" where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art")
            .bind("barra", barra)
            .bind("cia", gs_cia_codigo)
            .bind("tpi", gs_tpi_codigo)
            .bind("art", art)
            .exec();
    }
    t.commit();
}
