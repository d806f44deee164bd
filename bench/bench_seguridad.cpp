// What identifying an operator by password alone costs in a shop with 30 users: with the
// identification hash (one slow hash finds the user, one verifies), and for users whose
// passwords were stored before it existed (every user verified in turn).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/context/datamodulo.h"
#include "core/database/esquemas.h"
#include "core/schema.h"
#include "core/context/seguridad.h"
#include "platform/db/query.h"
#include "platform/ui/messages.h"

namespace {

constexpr int kUsuarios = 30;

QString clave(int i)
{
    return QString("CLAVE%1").arg(i);
}

struct Entorno {
    QTemporaryDir carpeta;
    Tfdatamodulo datos;
    Entorno()
    {
        qputenv("BELMORO_HOME", carpeta.path().toUtf8());
        ui::setMessages(std::make_shared<ui::ConsoleMessages>());
        registrarEsquemas(schema::Registro::global());
        datos.DataModuleCreate(schema::Registro::global());
        db::Connection& c = datos.principal();
        for (int i = 1; i <= kUsuarios; ++i) {
            const ClavesUsuario claves = GenerarClavesUsuario(c, clave(i));
            for (const QString& prefijo : {QString("U"), QString("V")}) {
                // "V" users keep only their own hash, as stored before the identification hash.
                db::Query q(c);
                q.sql("insert into usuarios (usr_codigo, usuarioid, usr_nombre, usr_password,")
                    .sql("  usr_clave_identificacion, usr_estado)")
                    .sql("values (:usr, :id, :usr, :hash, :identificacion, 'A')")
                    .bind("usr", QString("%1%2").arg(prefijo).arg(i, 2, 10, QChar('0')))
                    .bind("id", (prefijo == "U" ? 0 : 100) + i)
                    .bind("hash", claves.hash)
                    .bind("identificacion", prefijo == "U"
                                                ? QVariant(claves.identificacion)
                                                : QVariant(QMetaType(QMetaType::QString)))
                    .exec();
            }
        }
    }
    // Only one kind of user is active at a time.
    void activar(const QString& prefijo)
    {
        db::Query q(datos.principal());
        q.sql("update usuarios set usr_estado = case when usr_codigo like :p then 'A' else 'I' end")
            .bind("p", QString(prefijo + "%"))
            .exec();
    }
};

Entorno& entorno()
{
    static Entorno e;
    return e;
}

void BM_IdentificacionConHashDeIdentificacion(benchmark::State& state)
{
    auto& e = entorno();
    e.activar("U");
    for (auto _ : state) {
        const QStringList usuarios = UsuariosConClave(e.datos.principal(), clave(kUsuarios));
        if (usuarios != QStringList{QString("U%1").arg(kUsuarios)})
            state.SkipWithError("no hallado");
    }
}
BENCHMARK(BM_IdentificacionConHashDeIdentificacion)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IdentificacionVerificandoCadaUsuario(benchmark::State& state)
{
    auto& e = entorno();
    e.activar("V");
    for (auto _ : state) {
        // A password nobody has: every user is verified and none gains its identification hash.
        const QStringList usuarios = UsuariosConClave(e.datos.principal(), "NINGUNA");
        if (!usuarios.isEmpty()) state.SkipWithError("hallado");
    }
}
BENCHMARK(BM_IdentificacionVerificandoCadaUsuario)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
