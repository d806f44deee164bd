/*
 * Reads stock, serial, price and supplier-code rows for the document screens and turns them into
 * yes/no answers, values or a stop. The checks on an article's stock go through one lookup of its
 * warehouse row, keyed by the current company and inventory type, and compare through the two
 * tolerant helpers. Nothing is kept between calls, so each answer reflects the row as it was at
 * that moment. What a missing row means differs by function: it counts as zero stock, passes the
 * minimum and reorder checks, and stops the component check.
 */
#include "core/documents/existencias.h"

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// Quantities are kept with two decimals and compared like amounts, within half a hundredth.
bool alMenos(double valor, double limite)
{
    // With a limit of 10, a value of 9.998 passes because it compares as equal, while 9.98 does
    // not. A plain >= would reject sums that binary fractions leave just short.
    return num::compararMontos(valor, limite) >= 0;
}

bool mayorQue(double valor, double limite)
{
    // The tolerance works the other way here: 10.002 is not greater than 10, because the two
    // compare as equal.
    return num::compararMontos(valor, limite) > 0;
}

// The stock row of the article in the warehouse (current company and inventory type).
db::Row filaExistencia(const QString& alm_codigo, const QString& art_codigo)
{
    db::Query q(Conexion());
    q.sql("select *")
        .sql("  from articulos_almacen")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and tpi_codigo = :tpi_codigo")
        .sql("   and alm_codigo = :alm_codigo")
        .sql("   and art_codigo = :art_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("tpi_codigo", gs_tpi_codigo)
        .bind("alm_codigo", alm_codigo)
        .bind("art_codigo", art_codigo)
        .open();
    // An empty row tells the callers that the warehouse has no record of the article, which is
    // different from a record holding 0.
    return q.isEmpty() ? db::Row() : q.row();
}

// Maps the company's costing setting to a column of articulos_almacen. A value other than "U" or
// "P", including a blank or lowercase one, falls through to the standard cost.
QString columnaCosto()
{
    if (gs_costo_utilizado == "U") return "ara_ultimo_costo";
    if (gs_costo_utilizado == "P") return "ara_costo_promedio";
    return "ara_costo_estandar";
}

// Never returns. The message is shown here and the exception carries no text, so whoever catches
// it has nothing more to show. The component check relies on the throw to skip the code after each
// call.
void detener(const QString& mensaje)
{
    ui::informar(mensaje);
    throw Rechazo(QString());
}

}  // namespace

double ObtenerCostoArticulo(const QString& alm_codigo, const QString& art_codigo,
                            const QString& columna)
{
    QString nombre = columna.trimmed();
    // The keyword is resolved before the row is checked, so "costo" and " COSTO " both end up as
    // one of the three real cost columns.
    if (nombre.toUpper() == "COSTO") nombre = columnaCosto();
    const db::Row fila = filaExistencia(alm_codigo, art_codigo);
    // This test has to come before the column check: an article without a stock row must give 0,
    // not an error about a missing column.
    if (fila.isEmpty() || nombre.isEmpty()) return 0;
    // The name only picks a column of the row read; it never reaches the SQL text.
    if (!fila.has(nombre)) throw db::Error("Campo '" + nombre + "' no encontrado.");
    return fila.dbl(nombre);
}

bool HayExistenciaArticulo(const QString& alm_codigo, const QString& art_codigo, double cantidad,
                           db::Row* fila)
{
    const db::Row r = filaExistencia(alm_codigo, art_codigo);
    // The row is handed over before the comparison, so the caller gets it even when the answer is
    // false, and gets an empty one when there is no record.
    if (fila) *fila = r;
    // A missing record counts as 0, so a requested quantity of 0 still passes.
    const double existencia = r.isEmpty() ? 0 : r.dbl("ara_existencia");
    return alMenos(existencia, cantidad);
}

// Checks the components in code order and stops at the first failure, so the user sees one message
// per attempt. Returning normally means that each component had enough stock for the whole
// quantity.
void ValidarExistenciaComponentes(const QString& alm_codigo, const QString& art_codigo,
                                  double cantidad)
{
    // Only components that are articles of the company count, as the article master lists them.
    db::Query q(Conexion());
    q.sql("select ae.art_codigo_componente, ae.art_cantidad")
        .sql("  from articulos_ensamblados ae")
        .sql(" where ae.cia_codigo = :cia_codigo")
        .sql("   and ae.tpi_codigo = :tpi_codigo")
        .sql("   and ae.art_codigo = :art_codigo")
        .sql("   and exists (select 1 from articulos a")
        .sql("                where a.cia_codigo = ae.cia_codigo")
        .sql("                  and a.art_codigo = ae.art_codigo_componente)")
        .sql(" order by ae.art_codigo_componente")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("tpi_codigo", gs_tpi_codigo)
        .bind("art_codigo", art_codigo)
        .open();
    if (q.isEmpty()) detener("El Articulo no tiene componentes: '" + art_codigo + "'");

    for (const db::Row& componente : q.rows()) {
        const QString codigo = componente.str("art_codigo_componente");
        const db::Row existencia = filaExistencia(alm_codigo, codigo);
        if (existencia.isEmpty())
            detener("Artículo: '" + codigo + "'" + " no encontrado en el almacén: " + "'" +
                    alm_codigo + "'");
        // The quantity per assembled unit times the units wanted: 2.5 per unit for 3 units needs
        // 7.5, so a stock of 7.49 stops the caller.
        const double requerido = componente.dbl("art_cantidad") * cantidad;
        if (!alMenos(existencia.dbl("ara_existencia"), requerido))
            detener("Cantidad mayor que existencia para el componente: '" + codigo + "'" +
                    " en el almacén: " + "'" + alm_codigo + "'");
    }
}

bool ValidarExistenciaMinima(const QString& alm_codigo, const QString& art_codigo, double cambio)
{
    const db::Row r = filaExistencia(alm_codigo, art_codigo);
    if (r.isEmpty()) return true;
    // cambio is signed, negative for stock going out. With 12 in stock, a change of -2 and a
    // minimum of 10, the result is exactly 10 and passes.
    return alMenos(r.dbl("ara_existencia") + cambio, r.dbl("ara_existencia_minima"));
}

bool ValidarPuntoReorden(const QString& alm_codigo, const QString& art_codigo, double cambio)
{
    const db::Row r = filaExistencia(alm_codigo, art_codigo);
    if (r.isEmpty()) return true;
    const double punto = r.dbl("ara_punto_reorden");
    // A point of 0 or less means no reorder control for the article, so it passes whatever the
    // stock becomes.
    if (!mayorQue(punto, 0)) return true;
    // Strict, unlike the minimum check: 12 in stock with a change of -2 gives 10, which fails
    // against a reorder point of 10.
    return mayorQue(r.dbl("ara_existencia") + cambio, punto);
}

bool ExisteSerialAlmacen(const QString& alm_codigo, const QString& art_codigo,
                         const QString& sar_codigo, const QString& cantidad, bool verificarCantidad)
{
    db::Query q(Conexion());
    q.sql("select ara_existencia")
        .sql("  from seriales_almacen")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and alm_codigo = :alm_codigo")
        .sql("   and tpi_codigo = :tpi_codigo")
        .sql("   and art_codigo = :art_codigo")
        .sql("   and sar_codigo = :sar_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("alm_codigo", alm_codigo)
        .bind("tpi_codigo", gs_tpi_codigo)
        .bind("art_codigo", art_codigo)
        .bind("sar_codigo", sar_codigo)
        .open();
    if (q.isEmpty()) return false;
    // Without the quantity check the row alone is enough, and cantidad is never converted, so its
    // text does not matter in that case.
    if (!verificarCantidad) return true;
    return alMenos(q.dbl("ara_existencia"), ConvertirTextoANumero(cantidad));
}

bool ValidarAlmacenLocalidad(const QString& alm_codigo, const QString& loc_codigo)
{
    db::Query q(Conexion());
    q.sql("select 1 as hay")
        .sql("  from viewalmacen_localidad")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and alm_codigo = :alm_codigo")
        .sql("   and loc_codigo = :loc_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("alm_codigo", alm_codigo)
        .bind("loc_codigo", loc_codigo)
        .open();
    return !q.isEmpty();
}

double ObtenerPrecioArticuloCliente(const QString& clt_codigo, const QString& art_codigo,
                                    db::Row* fila)
{
    db::Query q(Conexion());
    q.sql("select * from articulo_cliente")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and clt_codigo = :clt_codigo")
        .sql("   and art_codigo = :art_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("clt_codigo", clt_codigo)
        .bind("art_codigo", art_codigo)
        .open();
    if (fila) *fila = q.isEmpty() ? db::Row() : q.row();
    // A result of 0 can mean no row or a stored price of 0; callers that must tell them apart look
    // at whether fila is empty.
    return q.isEmpty() ? 0 : q.dbl("art_precio_pormayor");
}

// Tries the barcode first and the serial number only when that finds nothing, so a code that
// exists as both gives the barcode's article.
QString BuscarArticuloPorBarraOSerie(const QString& codigo, db::Row* fila)
{
    // Emptied up front because the serial search never fills it. A returned article code with an
    // empty fila therefore means the match came from the serial number.
    if (fila) *fila = db::Row();
    db::Query q(Conexion());
    q.sql("select art_codigo, art_codigo_barra, art_descripcion, art_referencia, art_estado")
        .sql("  from articulos")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and art_codigo_barra = :codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("codigo", codigo)
        .open();
    if (!q.isEmpty()) {
        if (fila) *fila = q.row();
        return q.str("art_codigo");
    }
    q.clear()
        .sql("select art_codigo")
        .sql("  from articulo_serie")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and ser_codigo = :codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("codigo", codigo)
        .open();
    return q.isEmpty() ? QString() : q.str("art_codigo");
}

QString ObtenerArticuloPorCodigoSuplidor(const QString& sup_codigo,
                                         const QString& art_codigo_suplidor)
{
    db::Query q(Conexion());
    q.sql("select art_codigo")
        .sql("  from viewarticulo_suplidor")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and sup_codigo = :sup_codigo")
        .sql("   and art_codigo_suplidor = :art_codigo_suplidor")
        .sql(" limit 1")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("sup_codigo", sup_codigo)
        .bind("art_codigo_suplidor", art_codigo_suplidor)
        .open();
    return q.isEmpty() ? QString() : q.str("art_codigo");
}
