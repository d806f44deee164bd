/*
 * Answers the questions document screens ask before saving, and handles a few side tasks around
 * them: printer codes, terminal settings, the cash drawer, signature files and purchase-order
 * receipts. Most functions run one query with bound values and return whether a row came back, and
 * the three document checks share a single helper. Results also travel through shared state: the
 * printer and terminal functions fill globals, and signature paths stay in a process-wide list
 * until they are released. Only the purchase-order function updates the database, so it is the one
 * that depends on the caller's transaction.
 */
#include "core/documents/funciones.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryFile>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/textos.h"
#include "platform/db/escalas.h"
#include "platform/db/query.h"
#include "platform/devices/port.h"
#include "platform/system/inifile.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace {

// One keyed existence check; the table and number column come from the callers below only.
bool existeDocumento(const char* tabla, const char* columnaNumero, const QString& cia_codigo,
                     const QString& loc_codigo, const QString& tdo_codigo, const QString& numero,
                     db::Row* fila)
{
    // The table and column names are joined into the text because a bound parameter can only stand
    // for a value, not an identifier. The number is converted on the way in, so text that is not a
    // whole number throws instead of answering false.
    db::Query q(Conexion());
    q.sql(QString("select * from ") + tabla)
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo")
        .sql(QString("   and ") + columnaNumero + " = :numero")
        .bind("cia_codigo", cia_codigo)
        .bind("loc_codigo", loc_codigo)
        .bind("tdo_codigo", tdo_codigo)
        .bind("numero", EnteroDeTexto(numero))
        .open();
    if (fila) *fila = q.isEmpty() ? db::Row() : q.row();
    return !q.isEmpty();
}

// Signature pictures handed out and not yet released; removed at the end of the program at the
// latest, so no signature stays behind on the workstation.
class FirmasTemporales {
  public:
    // Runs once, when the static object is destroyed at program exit, and deletes what was never
    // released. It takes no lock, so no other thread may still be requesting or releasing
    // signatures by then.
    ~FirmasTemporales()
    {
        for (const QString& r : rutas_) QFile::remove(r);
    }
    void agregar(const QString& ruta)
    {
        QMutexLocker l(&m_);
        rutas_ << ruta;
    }
    void quitar(const QString& ruta)
    {
        QMutexLocker l(&m_);
        // Removes each occurrence of the path; a path that is not listed is simply ignored.
        rutas_.removeAll(ruta);
    }

  private:
    // Guards rutas_ when signatures are handed out and released from different threads.
    QMutex m_;
    QStringList rutas_;
};

// A local static is created on first use, and the language guarantees that this happens once even
// with several threads. Its destruction at exit is what triggers the final cleanup.
FirmasTemporales& firmas()
{
    static FirmasTemporales f;
    return f;
}

}  // namespace

// Spaces around the number and leading zeros are accepted, so " 0045 " gives 45. Empty text,
// "12a", "12.0" and a number too large for 64 bits throw, so a caller never mistakes bad text for
// document 0.
qint64 EnteroDeTexto(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok) throw db::Error("'" + texto + "' no es un valor entero válido");
    return n;
}

bool ExisteFactura(const QString& cia_codigo, const QString& loc_codigo, const QString& tdo_codigo,
                   const QString& numero, db::Row* fila)
{
    return existeDocumento("facturas", "fac_codigo", cia_codigo, loc_codigo, tdo_codigo, numero,
                           fila);
}

bool ExisteTransaccionCxc(const QString& cia_codigo, const QString& loc_codigo,
                          const QString& tdo_codigo, const QString& numero)
{
    return existeDocumento("transacciones_cxc", "cxc_codigo", cia_codigo, loc_codigo, tdo_codigo,
                           numero, nullptr);
}

bool ExisteTransaccionInv(const QString& cia_codigo, const QString& loc_codigo,
                          const QString& tdo_codigo, const QString& numero)
{
    return existeDocumento("transacciones_inv", "tri_codigo", cia_codigo, loc_codigo, tdo_codigo,
                           numero, nullptr);
}

bool ExisteNCFUtilizado(const QString& cia_codigo, const QString& ncf, const QString& tabla,
                        const QString& columna, bool soloLocalidadesFiscales)
{
    return ExisteNCFUtilizado(Conexion(), cia_codigo, ncf, tabla, columna,
                              soloLocalidadesFiscales);
}

bool ExisteNCFUtilizado(db::Connection& c, const QString& cia_codigo, const QString& ncf,
                        const QString& tabla, const QString& columna,
                        bool soloLocalidadesFiscales)
{
    // Table and column are spliced into the statement, so only the known pairs pass.
    static const QList<QPair<QString, QString>> permitidas = {{"facturas", "fac_ncf"},
                                                              {"desembolsos_caja", "dec_ncf"}};
    // The trimmed, lowercase pair is both what is checked and what goes into the SQL, so "
    // Facturas" passes and is spliced as "facturas". Supporting another table means adding its
    // pair to the list.
    const QPair<QString, QString> par{tabla.trimmed().toLower(), columna.trimmed().toLower()};
    if (!permitidas.contains(par))
        throw db::Error("Tabla no válida para comprobantes fiscales: " + tabla + "." + columna);

    db::Query q(c);
    q.sql("select t.cia_codigo, t." + par.second)
        .sql("  from " + par.first + " t")
        .sql(" where t.cia_codigo = :cia_codigo")
        .sql("   and t." + par.second + " = :ncf")
        .bind("cia_codigo", cia_codigo)
        .bind("ncf", ncf);
    // Keeps only receipts from locations of the same company with one of the two print types. It
    // must be added before the limit, which has to close the statement.
    if (soloLocalidadesFiscales) {
        q.sql("   and t.loc_codigo in (select loc_codigo from localidades")
            .sql("        where cia_codigo = :cia_codigo")
            .sql("          and (loc_tipo_impresion = :fiscal or loc_tipo_impresion = :nofiscal))")
            .bind("fiscal", "FISCAL")
            .bind("nofiscal", "NOFISCAL");
    }
    q.sql(" limit 1").open();
    return !q.isEmpty();
}

bool ExisteFacturaSuplidor(const QString& sup_codigo, const QString& tdo_codigo,
                           const QString& referencia, qint64 numero, const QString& ncf,
                           db::Row* fila)
{
    if (fila) *fila = db::Row();
    // Builds the same search for either key. The reference is looked up at the current location
    // only, the receipt number across the company. The coalesce on the state matters: comparing a
    // null with 'R' gives null, which would silently drop documents that have no state.
    auto buscar = [&](bool porReferencia) {
        db::Query q(Conexion());
        q.sql("select *")
            .sql("  from transacciones_inv")
            .sql(" where cia_codigo = :cia_codigo")
            .sql("   and sup_codigo = :sup_codigo")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("sup_codigo", sup_codigo);
        if (porReferencia) {
            q.sql("   and loc_codigo = :loc_codigo")
                .sql("   and tri_referencia = :valor")
                .bind("loc_codigo", gs_loc_codigo)
                .bind("valor", referencia);
        } else {
            q.sql("   and tri_ncf = :valor").bind("valor", ncf);
        }
        // Annulled documents do not count, nor does the document being edited.
        q.sql("   and coalesce(tri_estado, '') <> 'R'");
        // The document being edited is excluded by type and number together, so a document of
        // another type with the same number still counts. A new document has no row to exclude.
        if (numero > 0) {
            q.sql("   and not (tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo)")
                .bind("tdo_codigo", tdo_codigo)
                .bind("tri_codigo", numero);
        }
        q.sql(" order by tdo_codigo, tri_codigo").open();
        if (!q.isEmpty() && fila) *fila = q.row();
        return !q.isEmpty();
    };
    // Blank keys are never searched, since they would match documents that merely left the field
    // empty. The receipt number is tried only when the reference is blank or finds nothing, so
    // fila holds the reference match when both exist.
    if (!referencia.trimmed().isEmpty() && buscar(true)) return true;
    if (!ncf.trimmed().isEmpty()) return buscar(false);
    return false;
}

std::optional<EquivalenciaImpresionFiscal> ObtenerEquivalenciaImpresionFiscal(
    db::Connection& c, const QString& ncf_codigo, int copias,
    const QString& ncf_codigo_referencia)
{
    db::Query q(c);
    q.sql("select chr1, chr2, coalesce(ncf_codigo_referencia, '') as ncf_codigo_referencia")
        .sql("  from equivalencia_impresion_fiscal")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and ncf_codigo = :ncf_codigo")
        .sql("   and cantidad_copia = :cantidad_copia")
        .sql(" order by coalesce(ncf_codigo_referencia, '')")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("ncf_codigo", ncf_codigo)
        .bind("cantidad_copia", copias)
        .open();
    // The rows come sorted by reference with null treated as blank, so a blank request gets the
    // row without a reference if there is one. A request with a reference needs an exact match and
    // does not fall back to that general row.
    for (const db::Row& r : q.rows()) {
        if (ncf_codigo_referencia.trimmed().isEmpty() ||
            r.str("ncf_codigo_referencia") == ncf_codigo_referencia)
            return EquivalenciaImpresionFiscal{r.toInt("chr1"), r.toInt("chr2")};
    }
    return std::nullopt;
}

bool ObtenerEquivalenciaImpresionFiscal(const QString& ncf_codigo, int copias,
                                        const QString& ncf_codigo_referencia)
{
    const auto e =
        ObtenerEquivalenciaImpresionFiscal(Conexion(), ncf_codigo, copias, ncf_codigo_referencia);
    // Both globals are set on failure too, so a form cannot print with the codes left over from an
    // earlier receipt.
    gi_chr1 = e ? e->chr1 : -1;
    gi_chr2 = e ? e->chr2 : -1;
    return e.has_value();
}

void LeerConfiguracionVerifon()
{
    const auto v = sys::IniFile(gs_ruta + "files/verifon.ini").section("VERIFON");
    // Only "s" or "S" switches an option on; values such as "si" or "1" leave it off.
    auto si = [&v](const char* clave) { return v.value(clave).toLower() == "s"; };
    gs_verifon = v.value("verifon");
    gb_imprimir_ticket = si("imprimirticket");
    gb_imprimir_copia = si("imprimircopia");
    gb_acepta_devoluciones = si("aceptadevoluciones");
    gs_terminal_id = v.value("terminalid");
}

// The command is seven bytes with a zero in third place, so its length is given explicitly; read
// as a plain C string it would end after two bytes.
void AbrirGavetaDinero(const QString& puerto)
{
    // ESC p 0 105 105: pulse the first drawer connector, 105 units on and off.
    static const QByteArray kPulso("\x1bp\0ii\r\n", 7);
    try {
        devices::PortWriter salida(puerto);
        salida.writeRaw(kPulso);
        // Closed inside the try block, so a device error raised on closing is also reported to the
        // caller as db::Error.
        salida.close();
    } catch (const devices::Error& e) {
        throw db::Error(e.text());
    }
}

bool ConsultarRNCDGII(const QString& identificacion, db::Row* fila)
{
    if (fila) *fila = db::Row();
    // The register lives on its own connection, which may be absent or closed. In that case the
    // answer is also false, so false alone does not prove that the taxpayer is unregistered.
    if (!fdatamodulo || !gb_dgii_disponible || !fdatamodulo->DBConnectionDGII().isOpen())
        return false;
    QString numero = identificacion;
    // Only dashes are removed: "1-23-45678-9" is searched as "123456789", while spaces stay and
    // would prevent a match.
    numero.remove('-');
    db::Query q(fdatamodulo->DBConnectionDGII());
    q.sql("select * from identificacion where identificacion = :identificacion")
        .bind("identificacion", numero)
        .open();
    if (q.isEmpty()) return false;
    if (fila) *fila = q.row();
    return true;
}

QString ObtenerFirmaDigitalUsuario(const QString& usr_codigo)
{
    db::Query q(Conexion());
    q.sql("select usr_codigo, firma_digital from usuario_firma_digital")
        .sql(" where usr_codigo = :usr_codigo")
        .bind("usr_codigo", usr_codigo)
        .open();
    if (q.isEmpty()) return QString();
    const QByteArray imagen = q.value("firma_digital").toByteArray();
    // A stored but empty picture is treated like no signature, so the caller never receives the
    // path of an empty file.
    if (imagen.isEmpty()) return QString();

    // A private file (owner only) with a name nobody can guess, instead of a fixed shared path.
    QTemporaryFile archivo(QDir::tempPath() + "/firmadigital_XXXXXX.jpg");
    // The file has to outlive this object, which would otherwise delete it on return. From here
    // on, removing it is up to this code and the list of signatures.
    archivo.setAutoRemove(false);
    if (!archivo.open()) throw db::Error("No se puede crear el archivo de la firma digital");
    // After a short write the partial file is deleted here, because it is not in the list yet and
    // nothing else would remove it. It is closed first, since Windows does not delete a file that
    // is still open.
    if (archivo.write(imagen) != imagen.size()) {
        const QString ruta = archivo.fileName();
        archivo.close();
        QFile::remove(ruta);
        throw db::Error("No se puede escribir el archivo de la firma digital");
    }
    archivo.close();
    firmas().agregar(archivo.fileName());
    return archivo.fileName();
}

void LiberarFirmaDigitalUsuario(const QString& ruta)
{
    // Accepts the empty path returned for users without a signature, so callers can release
    // without checking. Any other path must be one that ObtenerFirmaDigitalUsuario returned,
    // because the file it names is deleted.
    if (ruta.isEmpty()) return;
    QFile::remove(ruta);
    firmas().quitar(ruta);
}

double SumarIngresosISREmpleado(const QString& emp_codigo, const QString& fechaInicio,
                                const QString& fechaFin)
{
    // Both dates are converted before the query. The range is then half open: with an end date of
    // 31/01, a line starting on 31/01 at 15:00 counts and one at 00:00 on 01/02 does not.
    const QDate inicio = FechaDeTexto(fechaInicio);
    const QDate fin = FechaDeTexto(fechaFin);
    db::Query q(Conexion());
    // Dates may carry a time of day: the last day counts whole.
    q.sql("select sum(nom_monto) as monto")
        .sql("  from viewnomina")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and nom_fecha_inicio >= :fechainicio")
        .sql("   and nom_fecha_inicio < :diasiguiente")
        .sql("   and ttr_afecta_isr = 'S'")
        .sql("   and ttr_origen = 'I'")
        .sql("   and nom_tipo = 'N'")
        .sql("   and emp_codigo = :emp_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("fechainicio", inicio)
        .bind("diasiguiente", fin.addDays(1))
        .bind("emp_codigo", emp_codigo)
        .open();
    return q.dbl("monto");
}

// Works in three steps: lock and read the matching order lines, split the quantity among them in
// memory, then update each line with its share. When any line matches, the shares add up exactly
// to the quantity passed in.
QList<QPair<int, qint64>> ActualizarCantidadRecibidaOrden(const QString& tdo_codigo,
                                                          qint64 tri_codigo,
                                                          const QString& art_codigo,
                                                          const QString& cantidad,
                                                          const QString& fechaRecepcion,
                                                          int dti_item)
{
    // A received quantity keeps the three decimals typed on the reception.
    const qint64 milesimas = std::llround(num::redondearCantidad(ConvertirTextoANumero(cantidad)) * 1000);
    // A quantity that rounds to nothing, such as 0.0004, returns before any line is locked or any
    // date stamped.
    if (milesimas == 0) return {};
    db::Connection& c = Conexion();
    db::Query l(c);
    l.sql("select dti_item, coalesce(dti_cantidad, 0) as cantidad,")
        .sql("       coalesce(dti_cantidad_recibida, 0) as recibida")
        .sql("  from orden_compra_detalle")
        .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
        .sql("   and tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("loc_codigo", gs_loc_codigo)
        .bind("tdo_codigo", tdo_codigo)
        .bind("tri_codigo", tri_codigo);
    // A line number takes precedence over the article, which is then not checked against that
    // line.
    if (dti_item > 0)
        l.sql("   and dti_item = :item").bind("item", dti_item);
    else
        l.sql("   and art_codigo = :art_codigo").bind("art_codigo", art_codigo);
    // The item order decides which line is filled first. The lock clause keeps the received
    // figures from changing between this read and the updates below, and it lasts until the
    // caller's transaction ends.
    l.sql(" order by dti_item").sql(c.dialect().forUpdate()).open();
    const QList<db::Row> lineas = l.rows();
    // An empty result tells the caller that no order line matched and nothing was changed.
    if (lineas.isEmpty()) return {};
    // Whole thousandths make the subtractions and the tests against zero exact, which doubles
    // would not.
    const auto mil = [](double x) { return std::llround(x * 1000); };
    // What each line gets, in thousandths: the line named takes it all; otherwise a quantity
    // received fills the article's lines in order up to what each still expects, the last taking
    // any excess, and one given back leaves the last lines first, up to what each holds.
    QList<QPair<int, qint64>> partes;
    const int n = static_cast<int>(lineas.size());
    // Covers a named line as well as an article that appears once in the order. The quantity is
    // not capped, so a line may end up with more than was ordered.
    if (n == 1) {
        partes.append({lineas.first().toInt("dti_item"), milesimas});
    } else if (milesimas > 0) {
        // With two lines still expecting 5 and 3, receiving 10 gives the first 5000 thousandths
        // and the last the remaining 5000, which is 2000 more than it expected.
        qint64 resto = milesimas;
        for (int i = 0; i < n && resto > 0; ++i) {
            // A line that already received more than ordered expects 0; without the floor, its
            // negative figure would take quantity away from it and push more onto later lines.
            const qint64 espera =
                std::max<qint64>(0, mil(lineas[i].dbl("cantidad")) - mil(lineas[i].dbl("recibida")));
            const qint64 toma = i == n - 1 ? resto : std::min(resto, espera);
            if (toma > 0) partes.append({lineas[i].toInt("dti_item"), toma});
            resto -= toma;
        }
    } else {
        // Walks backwards with a positive remainder and stores negative shares. With 5 and 3
        // received, giving back 4 takes 3000 thousandths from the last line and 1000 from the
        // first.
        qint64 resto = -milesimas;
        for (int i = n - 1; i >= 0 && resto > 0; --i) {
            const qint64 tiene = std::max<qint64>(0, mil(lineas[i].dbl("recibida")));
            // The first line absorbs whatever is left, even beyond what it holds, so that the
            // shares still add up to the quantity given back.
            const qint64 toma = i == 0 ? resto : std::min(resto, tiene);
            if (toma > 0) partes.append({lineas[i].toInt("dti_item"), -toma});
            resto -= toma;
        }
    }
    const bool conFecha = !fechaRecepcion.trimmed().isEmpty();
    // Lines with no share are not in the list, so neither their quantity nor their date is
    // touched. Each update passes the movement, converted back from thousandths, and not a new
    // total.
    for (const auto& [item, parte] : partes) {
        db::Query q(c);
        q.sql("update orden_compra_detalle")
            .sql("   set " + db::movedByScaled("orden_compra_detalle", "dti_cantidad_recibida",
                                             "+ :cantidad"));
        // Without a date the column is left out of the statement, so a date stamped by an earlier
        // reception survives.
        if (conFecha)
            q.sql("      , dti_fecha_recepcion = :fecharecepcion")
                .bind("fecharecepcion", FechaDeTexto(fechaRecepcion));
        q.sql(" where cia_codigo = :cia_codigo")
            .sql("   and loc_codigo = :loc_codigo")
            .sql("   and tdo_codigo = :tdo_codigo")
            .sql("   and tri_codigo = :tri_codigo")
            .sql("   and dti_item = :item")
            .bind("cantidad", static_cast<double>(parte) / 1000.0)
            .bind("cia_codigo", gs_cia_codigo)
            .bind("loc_codigo", gs_loc_codigo)
            .bind("tdo_codigo", tdo_codigo)
            .bind("tri_codigo", tri_codigo)
            .bind("item", item)
            .exec();
    }
    return partes;
}

bool ValidarTipoDocumentoUsuario(const QString& tdo_codigo, const QString& usr_codigo)
{
    const db::Row tipo = fdatamodulo->Buscar(
        "qryTipos_Documentos", {{"cia_codigo", gs_cia_codigo}, {"tdo_codigo", tdo_codigo}});
    // An unknown type throws instead of returning false, because false means that the type exists
    // and the user lacks the grant.
    if (tipo.isEmpty()) throw Rechazo(QString());
    // Only "S" restricts a type; a blank or any other value leaves it open to every user without
    // reading the grants.
    if (tipo.str("tdo_restringido").trimmed() != "S") return true;
    db::Query q(Conexion());
    q.sql("select 1 as hay from usuario_tipo_documento")
        .sql(" where cia_codigo = :cia_codigo")
        .sql("   and usr_codigo = :usr_codigo")
        .sql("   and tdo_codigo = :tdo_codigo")
        .bind("cia_codigo", gs_cia_codigo)
        .bind("usr_codigo", usr_codigo)
        .bind("tdo_codigo", tdo_codigo)
        .open();
    return !q.isEmpty();
}

bool ValidarAccesoLocalidad(const QString& loc_codigo)
{
    // Decided before the lookup, so with no user logged in no access row is searched and no
    // message appears.
    if (gs_usr_codigo.trimmed().isEmpty()) return true;
    const db::Row acceso = fdatamodulo->Buscar(
        "qryUsuariosLocalidad",
        {{"cia_codigo", gs_cia_codigo}, {"usr_codigo", gs_usr_codigo}, {"loc_codigo", loc_codigo}});
    if (!acceso.isEmpty()) return true;
    // The message is shown here, so a caller that gets false should not show another one.
    ui::informar("Usted no tiene acceso a esta localidad.");
    return false;
}
