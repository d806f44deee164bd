#include "core/documents/documento.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include "core/cuadrecontable.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/documents/procesos.h"
#include "core/movimientoscaja.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

// Binds the document key under the names the statements below use.
db::Query& clave(db::Query& q, const QString& columnaNumero, const ClaveDocumento& k)
{
    q.sql(" where cia_codigo = :k_cia and loc_codigo = :k_loc")
        .sql("   and tdo_codigo = :k_tdo and " + columnaNumero + " = :k_num")
        .bind("k_cia", k.cia_codigo)
        .bind("k_loc", k.loc_codigo)
        .bind("k_tdo", k.tdo_codigo)
        .bind("k_num", k.numero);
    return q;
}

}  // namespace

QStringList NombresColumnas(const CamposFila& campos)
{
    QStringList out;
    out.reserve(campos.size());
    for (const auto& [col, valor] : campos) out << col;
    return out;
}

GrabadorDocumento::GrabadorDocumento(TablasDocumento tablas) : t_(std::move(tablas)) {}

void GrabadorDocumento::paso(Paso p)
{
    if (trasPaso) trasPaso(p);
}

bool GrabadorDocumento::grabar(db::Connection& c, DocumentoAGrabar& d)
{
    error_.clear();
    bool fallo = false;
    ClaveDocumento k;
    try {
        if (verificar) verificar(c);
        bool digitadas = lineasDigitadas && lineasDigitadasAlPreparar;
        if (lineasDigitadas && !digitadas) VerificarLineasDigitadas(c, t_, d, *lineasDigitadas);
        paso(Paso::Verificar);

        // A try a step asked to repeat was rolled back whole; the step's owner changed what the
        // next one does. A number the rows sent with the counter found taken: the next try
        // writes them once it is drawn. A few tries at most: a step that keeps asking fails.
        bool filasConContador = true;
        constexpr int kIntentos = 3;
        for (int intento = 1;; ++intento) {
            k = ClaveDocumento{d.cia_codigo.isEmpty() ? gs_cia_codigo : d.cia_codigo,
                               d.loc_codigo.isEmpty() ? gs_loc_codigo : d.loc_codigo,
                               d.tdo_codigo, d.numero};
            try {
                escribir(c, d, k, filasConContador, digitadas);
                break;
            } catch (const GrabacionARepetir& r) {
                if (intento == kIntentos) throw db::Error(r.text());
                if (k.numeroPorLeer.isValid()) filasConContador = false;
            }
        }
    } catch (const db::Error& e) {
        fallo = true;
        error_ = e.text();
    } catch (const std::exception& e) {
        qWarning("Grabación de documento: %s", e.what());
        fallo = true;
        error_ = db::databaseFailureText();
    }
    if (fallo) {
        ui::mostrarError(mensajeCancelado + error_);
        return false;
    }
    d.numero = k.numero;
    d.cia_codigo = k.cia_codigo;
    d.loc_codigo = k.loc_codigo;
    return true;
}

void GrabadorDocumento::escribir(db::Connection& c, DocumentoAGrabar& d, ClaveDocumento& k,
                                 bool filasConContador, bool& digitadas)
{
    // Begin and savepoints travel with the statement after them: a round trip each fewer.
    db::ControlWithoutWaiting controlSinEspera(c);
    db::Transaction tr(c);
    // The typed lines' read goes with the first statement below that waits for its answer.
    std::optional<LineasDigitadasEnviadas> lineasEnviadas;
    if (digitadas) {
        db::WithoutWaiting sinEspera(c);
        lineasEnviadas.emplace(c, t_, d, *lineasDigitadas);
    }
    bool existe = false;
    std::optional<QDateTime> momento;
    try {
        if (k.numero > 0) {
            db::Query q(c);
            q.sql("select * from " + t_.encabezado);
            // Locked until the save ends: a posting committed by another workstation meanwhile
            // is seen by alModificar, and none can start until this save is done.
            clave(q, t_.numero, k).sql(c.dialect().forUpdate()).open();
            existe = !q.isEmpty();
            if (existe && alModificar) alModificar(q.row());
        }
        // The server's moment of the header's audit columns and of the process log, read before
        // the counter too, and before the work ahead of it: what that work locks is held no
        // longer than it must.
        // The process log takes the server's clock in its own insert.
        if (relojServidor) momento = MomentoServidor(c);
        // Saved with nobody logged in, the document is the cashier's of its desk.
        QString caja;
        for (const auto& [col, valor] : d.encabezado)
            if (col == QLatin1String("caj_codigo")) caja = valor.toString();
        usuario_ = UsuarioQueGraba(c, caja);
        if (antesDeLineas) antesDeLineas(c, k);
    } catch (const db::Error&) {
        // A document the typed lines' check refuses is refused for that, as it was before
        // anything else ran.
        if (lineasEnviadas) lineasEnviadas->comprobarTrasFalla();
        throw;
    }
    if (lineasEnviadas) {
        lineasEnviadas->comprobar();
        digitadas = false;
    }
    paso(Paso::Preparar);

    // Drawn last before the numbered rows, so the counter row stays locked briefly: from
    // here on the save writes what it prepared. A missing counter is reported once, in the
    // saver's cancellation message.
    CamposFila encabezado = d.encabezado;
    // The lines' statements are built now; under the counter only the number is bound.
    // completarEncabezado may still change the lines: then they are built after it.
    std::optional<FilasDocumentoPreparadas> lineas;
    if (!completarEncabezado)
        lineas.emplace(c, t_.detalle, t_.numero, t_.itemDetalle, k, d.lineas);

    // Everything that carries the number, from the lines on.
    bool numeradasEscritas = false;
    const auto numeradas = [&] {
        numeradasEscritas = true;
        paso(Paso::Encabezado);
        // From the header on, the writes whose count nothing reads do not wait for the
        // server's answer: the counter's row is held for the server's work, not a round trip
        // per write.
        db::WithoutWaiting sinEspera(c);

        if (!lineas) lineas.emplace(c, t_.detalle, t_.numero, t_.itemDetalle, k, d.lineas);
        // A new document has no rows of its own yet: nothing past its last item to delete.
        lineas->escribir(k, !existe);
        paso(Paso::Lineas);

        if (despuesDeLineas) despuesDeLineas(c, k, existe);
        paso(Paso::Dependientes);

        if (contables && !t_.contable.isEmpty()) {
            if (const auto filas = contables(c, k)) {
                cuadre::Columnas columnas;
                columnas.localidad = t_.localidadContable;
                cuadre::Exigir(*filas, mensajeDescuadre, columnas);
                ReescribirFilasDocumento(
                    c, t_.contable, t_.numeroContable.isEmpty() ? t_.numero : t_.numeroContable,
                    t_.itemContable, k, *filas, !existe);
            }
        }
        paso(Paso::Contables);

        if (!d.proceso.isEmpty())
            RegistrarProcesoDocumento(c, d.proceso, k, d.comentario,
                                      momento ? *momento : QDateTime());
        paso(Paso::Bitacora);

        if (antesDeConfirmar) antesDeConfirmar(c, k);
    };

    // Sent ahead of the number's statement, in its round trip; checked once it is drawn.
    std::function<void()> comprobarAntesDelContador;
    {
        db::WithoutWaiting conElNumero(c);
        if (antesDelContador && !existe) comprobarAntesDelContador = antesDelContador(c);

        if (k.numero <= 0 && numeroLibreAlInsertar && !completarEncabezado) {
            // A number some row already holds is consumed and the next one drawn, as
            // SiguienteNumeroLibre does, the check being the header's own insert.
            // The header goes with the counter's update, naming the number it draws: one round
            // trip on PostgreSQL.
            // Only the first draw carries conElContador: its work is done once.
            std::function<void()> junto;
            if (conElContador) junto = [&] { conElContador(c); };
            bool primera = true;
            for (;;) {
                db::Query fila(c);
                int escritas = 0;
                std::optional<TomaEnEncabezado> toma;
                if (primera && tomaEnEncabezado && c.dialect().isPostgres())
                    toma = tomaEnEncabezado(fila, QStringLiteral("exists (select 1 from n)"));
                if (toma) {
                    // The numbered rows travel with the number's statement where they may.
                    std::function<void()> filasConElNumero;
                    if (filasConContador && filasConElContador)
                        filasConElNumero = [&] {
                            paso(Paso::Numero);
                            numeradas();
                        };
                    k.numero = numeroConToma(fila, c, k, encabezado, d.encabezadoAlCrear,
                                             momento, *toma, junto, &escritas,
                                             filasConElNumero);
                } else {
                    prepararEncabezado(fila, c, k, encabezado, d.encabezadoAlCrear, momento,
                                       NumeroDelContador(fila, k.tdo_codigo));
                    k.numero =
                        SiguienteNumeroDocumentoCon(c, k.tdo_codigo, fila, &escritas, junto);
                }
                junto = nullptr;
                primera = false;
                if (escritas > 0) break;
            }
            if (!numeradasEscritas) paso(Paso::Numero);
        } else {
            if (k.numero <= 0)
                k.numero = SiguienteNumeroLibre(c, k.tdo_codigo, t_.encabezado, t_.numero, false);
            paso(Paso::Numero);
            if (completarEncabezado) completarEncabezado(c, k, existe, encabezado);
            escribirEncabezado(c, k, encabezado, d.encabezadoAlCrear, existe, momento);
        }
        c.flushPending();
    }
    if (comprobarAntesDelContador) comprobarAntesDelContador();
    if (!numeradasEscritas) numeradas();
    tr.commit();
}

namespace {

// The audit columns' date and time: the server's moment when asked for, else the workstation's.
std::pair<QDate, QString> momentoAuditoria(db::Connection& c, bool relojServidor,
                                           const std::optional<QDateTime>& momento)
{
    if (!relojServidor)
        return {QDate::currentDate(), QTime::currentTime().toString("hh:mm:ss")};
    const QDateTime ahora = momento ? *momento : MomentoServidor(c);
    return {ahora.date(), ahora.time().toString("hh:mm:ss")};
}

}  // namespace

int GrabadorDocumento::escribirEncabezado(db::Connection& c, const ClaveDocumento& k,
                                          const CamposFila& encabezado, const CamposFila& alCrear,
                                          bool existe, const std::optional<QDateTime>& momento)
{
    db::Query q(c);
    if (!existe) {
        prepararEncabezado(q, c, k, encabezado, alCrear, momento);
        return q.exec();
    }
    const auto [hoy, hora] = momentoAuditoria(c, relojServidor, momento);
    QStringList sets;
    for (const auto& [col, valor] : encabezado) {
        sets << col + " = :" + col;
        q.bind(col, valor);
    }
    if (auditoria) {
        sets << "usr_codigo_mod = :usr_codigo_mod" << "fecha_mod = :fecha_mod"
             << "hora_mod = :hora_mod";
        q.bind("usr_codigo_mod", usuario_).bind("fecha_mod", hoy).bind("hora_mod", hora);
    }
    q.sql("update " + t_.encabezado + " set " + sets.join(", "));
    return clave(q, t_.numero, k).exec();
}

qint64 GrabadorDocumento::numeroConToma(db::Query& fila, db::Connection& c, ClaveDocumento& k,
                                        const CamposFila& encabezado, const CamposFila& alCrear,
                                        const std::optional<QDateTime>& momento,
                                        const TomaEnEncabezado& toma,
                                        const std::function<void()>& junto, int* escritas,
                                        const std::function<void()>& numeradas)
{
    // The counter first, the draw only once it gave a number, then the header from both: each
    // part runs in that order as the answer's columns ask for them.
    fila.sql("with n as (" + AvanceContadorEnSentencia(fila, k.tdo_codigo) + "),")
        .sql(toma.ctes + ",")
        .sql("i as (");
    prepararEncabezado(fila, c, k, encabezado, alCrear, momento, QStringLiteral("n.tdo_secuencia"),
                       toma.columnas, "n, " + toma.fuente);
    fila.sql(" returning 1 as escrita)")
        .sql("select (select tdo_secuencia from n) as nc_numero,")
        .sql("       (select count(*) from i) as nc_escritas");
    for (const QString& x : toma.devueltas) fila.sql("     , " + x);
    const auto sinContador = [&] {
        return db::Error(TextoSinSecuenciaDocumento(k.tdo_codigo, gs_loc_codigo));
    };
    {
        db::WithoutWaiting juntos(c);
        fila.openLater();
        if (junto) junto();
        if (numeradas) {
            // The rows name the number the counter's row holds once the statement has run.
            k.numeroPorLeer = QVariant::fromValue(NumeroDelContadorEnServidor(k.tdo_codigo));
            try {
                numeradas();
                c.flushPending();
            } catch (const db::Error&) {
                // A failure of the rows that a missing counter, a receipt number not drawn or a
                // number some row holds explains is told as that.
                if (!fila.columns() || fila.isEmpty()) throw;
                if (fila.isNull("nc_numero")) throw sinContador();
                if (fila.toInt("nc_escritas") > 0) throw;
                if (toma.leer) toma.leer(fila, false);
                throw GrabacionARepetir(QStringLiteral("número tomado"));
            }
        } else {
            c.flushPending();
        }
    }
    if (fila.isEmpty() || fila.isNull("nc_numero")) throw sinContador();
    *escritas = fila.toInt("nc_escritas");
    if (toma.leer) toma.leer(fila, *escritas > 0);
    // Rows sent under a number some row holds are undone with the whole try.
    if (numeradas && *escritas == 0) throw GrabacionARepetir(QStringLiteral("número tomado"));
    k.numeroPorLeer = QVariant();
    return fila.integer("nc_numero");
}

void GrabadorDocumento::prepararEncabezado(db::Query& q, db::Connection& c,
                                           const ClaveDocumento& k, const CamposFila& encabezado,
                                           const CamposFila& alCrear,
                                           const std::optional<QDateTime>& momento,
                                           const QString& numeroSql,
                                           const QList<QPair<QString, QString>>& expresiones,
                                           const QString& desde)
{
    const auto [hoy, hora] = momentoAuditoria(c, relojServidor, momento);
    QStringList cols{"cia_codigo", "loc_codigo", "tdo_codigo", t_.numero, "usr_codigo_add",
                     "fecha_add", "hora_add"};
    q.bind("cia_codigo", k.cia_codigo)
        .bind("loc_codigo", k.loc_codigo)
        .bind("tdo_codigo", k.tdo_codigo)
        .bind("usr_codigo_add", usuario_)
        .bind("fecha_add", hoy)
        .bind("hora_add", hora);
    if (numeroSql.isEmpty()) q.bind(t_.numero, k.numero);
    QHash<QString, QString> propias;
    for (const auto& [col, expresion] : expresiones) propias.insert(col, expresion);
    for (const auto& [col, valor] : encabezado + alCrear) {
        if (cols.contains(col)) continue;
        cols << col;
        if (!propias.contains(col)) q.bind(col, valor);
    }
    for (const auto& [col, expresion] : expresiones)
        if (!cols.contains(col)) cols << col;
    QStringList valores;
    for (const QString& col : cols)
        valores << (col == t_.numero && !numeroSql.isEmpty() ? numeroSql
                                                               : propias.value(col, ":" + col));
    q.sql("insert into " + t_.encabezado + " (" + cols.join(", ") + ")");
    if (desde.isEmpty())
        q.sql("values (" + valores.join(", ") + ")");
    else
        q.sql("select " + valores.join(", ") + " from " + desde);
    if (!numeroSql.isEmpty())
        q.sql("on conflict (cia_codigo, loc_codigo, tdo_codigo, " + t_.numero + ") do nothing");
}

void ReescribirFilasDocumento(db::Connection& c, const QString& tabla, const QString& columnaNumero,
                              const QString& columnaItem, const ClaveDocumento& k,
                              const QList<CamposFila>& filas, bool nuevo)
{
    FilasDocumentoPreparadas(c, tabla, columnaNumero, columnaItem, k, filas).escribir(k, nuevo);
}

FilasDocumentoPreparadas::FilasDocumentoPreparadas(db::Connection& c, const QString& tabla,
                                                   const QString& columnaNumero,
                                                   const QString& columnaItem,
                                                   const ClaveDocumento& k,
                                                   const QList<CamposFila>& filas)
    : c_(c), tabla_(tabla), columnaNumero_(columnaNumero), columnaItem_(columnaItem),
      filas_(filas.size())
{
    const QStringList claveCols{"cia_codigo", "loc_codigo", "tdo_codigo", columnaNumero,
                                columnaItem};
    const QStringList propias = filas.isEmpty() ? QStringList() : NombresColumnas(filas.first());
    QStringList sets;
    for (const QString& col : propias) sets << col + " = excluded." + col;
    const QString cabeza = "insert into " + tabla + " (" + (claveCols + propias).join(", ") + ")";
    const QString cola = " on conflict (" + claveCols.join(", ") + ") do " +
                         (sets.isEmpty() ? QString("nothing") : "update set " + sets.join(", "));

    // Every row's values go by position: the key is bound once by name, the rest in order, so
    // the hundreds of values of a document's lines need no name each.
    QString fila = "(:k_cia, :k_loc, :k_tdo, :k_num, ?";
    for (qsizetype i = 0; i < propias.size(); ++i) fila += ", ?";
    fila += ')';
    for (qsizetype desde = 0; desde < filas.size();
         desde += GrabadorDocumento::kFilasPorSentencia) {
        const qsizetype hasta =
            std::min<qsizetype>(filas.size(), desde + GrabadorDocumento::kFilasPorSentencia);
        auto q = std::make_unique<db::Query>(c);
        q->sql(cabeza)
            .bind("k_cia", k.cia_codigo)
            .bind("k_loc", k.loc_codigo)
            .bind("k_tdo", k.tdo_codigo);
        QString valores = "values ";
        valores.reserve(valores.size() + (hasta - desde) * (fila.size() + 9));
        for (qsizetype i = desde; i < hasta; ++i) {
            const CamposFila& f = filas.at(i);
            bool mismas = f.size() == propias.size();
            for (qsizetype j = 0; mismas && j < f.size(); ++j) mismas = f[j].first == propias[j];
            if (!mismas)
                throw db::Error("Las líneas del documento no tienen las mismas columnas.");
            q->bindNext(i + 1);
            for (const auto& [col, valor] : f) q->bindNext(valor);
            if (i > desde) valores += ",\n       ";
            valores += fila;
        }
        q->sql(valores).sql(cola);
        inserciones_.push_back(std::move(q));
    }
}

FilasDocumentoPreparadas::~FilasDocumentoPreparadas() = default;

void FilasDocumentoPreparadas::escribir(const ClaveDocumento& k, bool nuevo)
{
    for (const auto& q : inserciones_) q->bind("k_num", k.valorNumero()).send();

    if (nuevo) return;
    db::Query b(c_);
    b.sql("delete from " + tabla_);
    clave(b, columnaNumero_, k)
        .sql("   and " + columnaItem_ + " > :ultimo")
        .bind("ultimo", filas_);
    b.send();
}

qint64 SiguienteNumeroLibre(db::Connection& c, const QString& tdo_codigo, const QString& tabla,
                            const QString& columnaNumero, bool avisar)
{
    for (;;) {
        const qint64 numero = SiguienteNumeroDocumento(c, tdo_codigo, avisar);
        db::Query q(c);
        q.sql("select 1 as hay from " + tabla)
            .sql(" where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo")
            .sql("   and tdo_codigo = :tdo_codigo and " + columnaNumero + " = :numero")
            .sql(" limit 1")
            .bind("cia_codigo", gs_cia_codigo)
            .bind("loc_codigo", gs_loc_codigo)
            .bind("tdo_codigo", tdo_codigo)
            .bind("numero", numero)
            .open();
        if (q.isEmpty()) return numero;
    }
}
