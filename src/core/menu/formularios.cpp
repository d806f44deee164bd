#include "core/menu/formularios.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

void RegistrarFormularioAyuda(db::Connection& c, const QString& nombre, const QString& titulo) {
    if (!c.isOpen() || c.inTransaction()) return;
    // The viewer shows the help of the other screens; it has no text of its own.
    if (nombre.compare("FAyuda", Qt::CaseInsensitive) == 0) return;
    // The column widths of the help table; longer names would fail on PostgreSQL.
    const QString clave = nombre.toUpper().left(60);
    try {
        db::Query q(c, "select ayuda_nombre from ayuda where ayuda_nombre = :ayuda_nombre");
        q.bind("ayuda_nombre", clave).open();
        if (!q.isEmpty()) return;
        db::Transaction t(c);
        db::Query ins(c,
                      "insert into ayuda (ayuda_nombre, ayuda_descripcion)"
                      " values (:ayuda_nombre, :ayuda_descripcion)");
        ins.bind("ayuda_nombre", clave).bind("ayuda_descripcion", titulo.left(100)).exec();
        t.commit();
    } catch (...) {
        // The help text is a convenience; the screen opens all the same.
    }
}

QString RechazoFormaActiva(const QString& formaActiva, const QString& titulo) {
    const QString activa = formaActiva.trimmed();
    if (activa.isEmpty() || activa.toLower() == "fmenuprincipal") return {};
    return "STOP!!! Antes de entrar en esta opción, debe cerrar cualquier otra que tenga "
           "abierta" +
           (titulo.trimmed().isEmpty() ? QStringLiteral(".") : ": " + titulo.trimmed());
}
