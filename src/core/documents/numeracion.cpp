/*
 * Draws numbers from counter rows kept in three tables: by type and location, by journal code and
 * location, and by name. Each draw is one statement that writes the new value and returns it, so
 * the families differ mainly in what an absent row leads to: a new row, a shown message or a
 * thrown text. The overloads without a connection pass Conexion() to those that take one. Only the
 * preview reads first and advances afterwards, in a loop. Where another row takes the number in
 * the same trip, the counter's update must be sent before that row.
 */
#include "core/documents/numeracion.h"

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {


// Only blankness is tested. A type that does not exist shows up later, as a counter update that
// returns no row; the code itself is bound as given, spaces included.
void validarTipo(const QString& tdo_codigo)
{
    if (tdo_codigo.trimmed().isEmpty()) throw db::Error("Tipo de documento no valido.");
}

QString localidadOActual(const QString& loc_codigo)
{
    const QString loc = loc_codigo.trimmed();
    return loc.isEmpty() ? gs_loc_codigo : loc;
}

// The update that advances the document counter and gives its new value; no row when the counter
// does not exist. It both reads and writes, so the row stays locked until the caller's
// transaction ends. Its values are bound into q under prefijo + the column's name.
QString textoAvanceSecuencia(db::Query& q, const QString& tdo_codigo, const QString& loc_codigo,
                             const QString& prefijo)
{
    // The binds happen while the text is still being built: in avanceSecuenciaDocumento this call
    // is the argument of q.sql(), so q receives its values before its text.
    q.bind(prefijo + "cia_codigo", gs_cia_codigo)
        .bind(prefijo + "loc_codigo", loc_codigo)
        .bind(prefijo + "tdo_codigo", tdo_codigo);
    // A null counter counts as 0, so its first draw gives 1; a counter at 41 gives 42. "returning"
    // hands back the value after the update.
    return "update secuencia_documentos_loc set tdo_secuencia = coalesce(tdo_secuencia, 0) + 1"
           " where cia_codigo = :" + prefijo + "cia_codigo and loc_codigo = :" + prefijo +
           "loc_codigo and tdo_codigo = :" + prefijo + "tdo_codigo returning tdo_secuencia";
}

// Prepares the update without running it, so the caller chooses between open(), which answers at
// once, and openLater().
db::Query& avanceSecuenciaDocumento(db::Query& q, const QString& tdo_codigo,
                                    const QString& loc_codigo)
{
    return q.sql(textoAvanceSecuencia(q, tdo_codigo, loc_codigo, {}));
}

// Advances the document counter and returns the new value; 0 when the row does not exist.
qint64 avanzarSecuenciaDocumento(db::Connection& c, const QString& tdo_codigo,
                                 const QString& loc_codigo)
{
    db::Query q(c);
    avanceSecuenciaDocumento(q, tdo_codigo, loc_codigo).open();
    // A counter at null or 0 already comes back as 1, which leaves 0 free to mean "no row" as long
    // as counters are not negative.
    return q.isEmpty() ? 0 : q.integer("tdo_secuencia");
}

}  // namespace

qint64 SiguienteNumeroDocumento(const QString& tdo_codigo)
{
    // Checked here as well as in the overload, because Conexion() is evaluated before the
    // overload's own check runs.
    validarTipo(tdo_codigo);
    return SiguienteNumeroDocumento(Conexion(), tdo_codigo);
}

QString TextoSinSecuenciaDocumento(const QString& tdo_codigo, const QString& loc_codigo)
{
    return "Secuencia de documento no encontrada. El tipo '" + tdo_codigo.trimmed() +
           "' no tiene secuencia en la localidad '" + loc_codigo.trimmed() +
           "': agréguela en la pestaña \"Secuencia de Documentos por Localidad\" de su tipo de "
           "documento.";
}

qint64 SiguienteNumeroDocumento(db::Connection& c, const QString& tdo_codigo, bool avisar)
{
    validarTipo(tdo_codigo);
    const qint64 numero = avanzarSecuenciaDocumento(c, tdo_codigo, gs_loc_codigo);
    if (numero == 0) {
        const QString texto = TextoSinSecuenciaDocumento(tdo_codigo, gs_loc_codigo);
        if (avisar) ui::informar(texto);
        throw db::Error(texto);
    }
    return numero;
}

db::ValorEnServidor NumeroDelContadorEnServidor(const QString& tdo_codigo)
{
    // Nothing runs here. The subselect gives the counter as it stands when the host statement
    // executes, so it is the number drawn only if the update went ahead of it in the same
    // transaction; for a missing counter it is null.
    return {QStringLiteral("select tdo_secuencia from secuencia_documentos_loc"
                           " where cia_codigo = :nc_cia and loc_codigo = :nc_loc"
                           " and tdo_codigo = :nc_tdo"),
            {{"nc_cia", gs_cia_codigo}, {"nc_loc", gs_loc_codigo}, {"nc_tdo", tdo_codigo}}};
}

QString NumeroDelContador(db::Query& fila, const QString& tdo_codigo)
{
    const db::ValorEnServidor v = NumeroDelContadorEnServidor(tdo_codigo);
    for (const auto& [nombre, valor] : v.valores) fila.bind(nombre, valor);
    // The parentheses make the select a single value that can stand in a list of values or a
    // condition.
    return "(" + v.sql + ")";
}

QString AvanceContadorEnSentencia(db::Query& q, const QString& tdo_codigo)
{
    validarTipo(tdo_codigo);
    // The names become nc_cia_codigo, nc_loc_codigo and nc_tdo_codigo, apart from both the host
    // statement's plain names and the nc_cia, nc_loc and nc_tdo of NumeroDelContador.
    return textoAvanceSecuencia(q, tdo_codigo, gs_loc_codigo, "nc_");
}

qint64 SiguienteNumeroDocumentoCon(db::Connection& c, const QString& tdo_codigo, db::Query& fila,
                                   int* filas, const std::function<void()>& junto)
{
    validarTipo(tdo_codigo);
    db::Query contador(c);
    avanceSecuenciaDocumento(contador, tdo_codigo, gs_loc_codigo);
    try {
        db::WithoutWaiting juntos(c);
        // The counter goes first: sent the other way round, fila's subselect would read the
        // previous number.
        contador.openLater();
        fila.execLater(filas);
        if (junto) junto();
        // The answers are collected inside the try, so that a failure of fila can still be traced
        // to a missing counter.
        c.flushPending();
    } catch (const db::Error&) {
        // The counter answered without a row: the row had no number to take, and the counter
        // is what is missing.
        if (contador.columns() && contador.isEmpty())
            throw db::Error(TextoSinSecuenciaDocumento(tdo_codigo, gs_loc_codigo));
        // The counter gave its row or never answered, so the error passes on unchanged.
        throw;
    }
    // fila can succeed without a counter, for instance when it wrote no rows. It has already been
    // sent by now, so the caller must roll back.
    if (contador.isEmpty()) throw db::Error(TextoSinSecuenciaDocumento(tdo_codigo, gs_loc_codigo));
    return contador.integer("tdo_secuencia");
}

qint64 IncrementarSecuenciaDocumento(const QString& tdo_codigo, const QString& loc_codigo)
{
    validarTipo(tdo_codigo);
    return IncrementarSecuenciaDocumento(Conexion(), tdo_codigo, loc_codigo);
}

qint64 IncrementarSecuenciaDocumento(db::Connection& c, const QString& tdo_codigo,
                                     const QString& loc_codigo)
{
    validarTipo(tdo_codigo);
    const QString loc = localidadOActual(loc_codigo);
    const qint64 numero = avanzarSecuenciaDocumento(c, tdo_codigo, loc);
    if (numero == 0) {
        ui::informar(TextoSinSecuenciaDocumento(tdo_codigo, loc));
        throw Rechazo(QString());
    }
    return numero;
}

qint64 ConsultarSiguienteNumero(const QString& tdo_codigo)
{
    validarTipo(tdo_codigo);
    return ConsultarSiguienteNumero(Conexion(), tdo_codigo);
}

// With the counter at 10 and numbers 11 and 12 taken, the loop finds 11 used and advances to 11,
// finds 12 used and advances to 12, then returns 13 and leaves the counter at 12. The number
// returned is not reserved: another draw may take it first.
qint64 ConsultarSiguienteNumero(db::Connection& c, const QString& tdo_codigo, const QString& tabla,
                                const QString& columnaNumero)
{
    validarTipo(tdo_codigo);
    for (;;) {
        db::Query q(c);
        q.sql("select coalesce(tdo_secuencia, 0) + 1 as secuencia")
            .sql("  from secuencia_documentos_loc")
            .sql(" where cia_codigo = :cia_codigo")
            .sql("   and loc_codigo = :loc_codigo")
            .sql("   and tdo_codigo = :tdo_codigo")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("loc_codigo", gs_loc_codigo)
            .bind("tdo_codigo", tdo_codigo)
            .open();
        if (q.isEmpty()) throw db::Error(TextoSinSecuenciaDocumento(tdo_codigo, gs_loc_codigo));
        const qint64 numero = q.integer("secuencia");

        // Table and column come from the program's own document kinds, never from input.
        db::Query f(c);
        f.sql("select 1 as hay from " + tabla)
            .sql(" where cia_codigo = :cia_codigo")
            .sql("   and loc_codigo = :loc_codigo")
            .sql("   and tdo_codigo = :tdo_codigo")
            .sql("   and " + columnaNumero + " = :fac_codigo")
            .sql(" limit 1")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("loc_codigo", gs_loc_codigo)
            .bind("tdo_codigo", tdo_codigo)
            .bind("fac_codigo", numero)
            .open();
        if (f.isEmpty()) return numero;
        // The returned value is ignored because the next turn reads the counter again.
        IncrementarSecuenciaDocumento(c, tdo_codigo, gs_loc_codigo);
    }
}

qint64 SiguienteSecuenciaDiario(const QString& cdi_codigo, const QString& loc_codigo)
{
    if (cdi_codigo.trimmed().isEmpty()) throw db::Error("Código de diario no válido.");
    return SiguienteSecuenciaDiario(Conexion(), cdi_codigo, loc_codigo);
}

qint64 SiguienteSecuenciaDiario(db::Connection& c, const QString& cdi_codigo,
                                const QString& loc_codigo)
{
    const QString loc = localidadOActual(loc_codigo);
    if (cdi_codigo.trimmed().isEmpty()) throw db::Error("Código de diario no válido.");
    // One statement creates the counter at 1 or advances it, so two workstations using a code
    // for the first time at the same moment cannot both insert it.
    db::Query q(c);
    // "on conflict" needs a unique key over exactly these three columns. The location's
    // description is copied only when the row is created; later draws leave it as it is.
    q.sql("insert into codigos_diario_localidad")
        .sql("  (cia_codigo, loc_codigo, cdi_codigo, cdl_secuencia, loc_descripcion)")
        .sql("values (:cia_codigo, :loc_codigo, :cdi_codigo, 1,")
        .sql("  (select loc_descripcion from localidades")
        .sql("    where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo))")
        .sql("on conflict (cia_codigo, loc_codigo, cdi_codigo) do update")
        .sql("   set cdl_secuencia = coalesce(codigos_diario_localidad.cdl_secuencia, 0) + 1")
        .sql("returning cdl_secuencia")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", loc)
        .bind("cdi_codigo", cdi_codigo)
        .open();
    // Insert and update both return the row, so there is no missing counter to handle.
    return q.integer("cdl_secuencia");
}

qint64 SiguienteSecuencia(const QString& sec_codigo, bool crear)
{
    return SiguienteSecuencia(Conexion(), sec_codigo, crear);
}

qint64 SiguienteSecuencia(db::Connection& c, const QString& sec_codigo, bool crear)
{
    db::Query q(c);
    if (crear) {
        // A counter created here starts at 0 and hands out 1 at once.
        q.sql("insert into secuencias (cia_codigo, sec_codigo, sec_ultimo)")
            .sql("values (:cia_codigo, :sec_codigo, 1)")
            .sql("on conflict (cia_codigo, sec_codigo) do update")
            .sql("   set sec_ultimo = coalesce(secuencias.sec_ultimo, 0) + 1")
            .sql("returning sec_ultimo");
    } else {
        q.sql("update secuencias")
            .sql("   set sec_ultimo = coalesce(sec_ultimo, 0) + 1")
            .sql(" where cia_codigo = :cia_codigo")
            .sql("   and sec_codigo = :sec_codigo")
            .sql(" returning sec_ultimo");
    }
    q.bind("cia_codigo", gs_cia_codigo).bind("sec_codigo", sec_codigo).open();
    // Only the plain update can come back empty; the insert form returns a row either way.
    if (q.isEmpty()) {
        ui::mostrarError("Error buscando la secuencia: " + sec_codigo);
        throw Rechazo(QString());
    }
    return q.integer("sec_ultimo");
}
