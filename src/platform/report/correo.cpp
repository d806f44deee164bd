/*
 * Prepares a report's PDF for mailing and starts the desktop mail program with it. The proposed
 * recipient and subject travel as properties on the report, while the file name and argument list
 * are built from plain strings. entregarCorreo joins the parts, going through two replaceable
 * functions, one that finds the program and one that starts it.
 */
#include "platform/report/correo.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/report/report.h"
#include "platform/system/system.h"
#include "platform/ui/messages.h"

namespace report {

namespace {
// The setter and the getters must share these keys: a mistyped property name would simply read as
// empty.
const char* const kPropDestinatarioCorreo = "quimboCorreoDestinatario";
const char* const kPropAsuntoCorreo = "quimboCorreoAsunto";
}  // namespace

void proponerCorreo(Report& r, const QString& destinatario, const QString& asunto)
{
    r.setProperty(kPropDestinatarioCorreo, destinatario.trimmed());
    r.setProperty(kPropAsuntoCorreo, asunto.trimmed());
}

QString destinatarioCorreo(const Report& r)
{
    return r.property(kPropDestinatarioCorreo).toString();
}

QString asuntoCorreo(const Report& r)
{
    const QString a = r.property(kPropAsuntoCorreo).toString();
    // Without a proposed subject, or with one of blanks only, the document name serves.
    return a.isEmpty() ? r.documentName() : a;
}

bool direccionCorreoValida(const QString& direccion)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9._%+'-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    // The pattern itself allows '-' in the first position, so the separate check is needed: the
    // mail program would take such a recipient for an option. A host without a dot also fails.
    return !direccion.startsWith('-') && direccion.size() <= 254 && forma.match(direccion).hasMatch();
}

// Builds the path and creates the folder, but not the file. "Ventas / Mayo" gives "Ventas_Mayo":
// the slash is dropped and the second blank adds no further underscore. Accented letters are
// dropped, not replaced.
QString archivoCorreo(const QString& titulo)
{
    QString nombre;
    for (const QChar ch : titulo.trimmed()) {
        if (ch.isLetterOrNumber() && ch.unicode() < 128) nombre += ch;
        else if (ch == '-' || ch == '_') nombre += ch;
        else if (ch.isSpace() && !nombre.endsWith('_')) nombre += '_';
    }
    if (nombre.isEmpty()) nombre = QStringLiteral("reporte");
    // Joined without a separator, so the base folder must end in one.
    const QString carpeta = sys::fixedBaseFolder() + QStringLiteral("correo");
    QDir().mkpath(carpeta);
    return carpeta + '/' + nombre.left(60) + '-' +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".pdf");
}

QStringList argumentosCorreo(const QString& archivo, const QString& destinatario,
                             const QString& asunto)
{
    QStringList a{QStringLiteral("--utf8")};
    if (!asunto.trimmed().isEmpty()) a << QStringLiteral("--subject") << asunto.trimmed();
    a << QStringLiteral("--attach") << archivo;
    // The recipient goes last, as the one argument without an option name. An invalid one is left
    // out and the message still opens.
    if (direccionCorreoValida(destinatario.trimmed())) a << destinatario.trimmed();
    return a;
}

// Returns a reference to a single static function, so assigning to it changes every later call.
// The default starts the program detached, so it outlives this process.
LanzadorCorreo& lanzadorCorreo()
{
    static LanzadorCorreo f = [](const QString& programa, const QStringList& argumentos) {
        return QProcess::startDetached(programa, argumentos);
    };
    return f;
}

std::function<QString()>& clienteCorreo()
{
    static std::function<QString()> f = [] {
        return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    };
    return f;
}

bool entregarCorreo(const QString& archivo, const QString& destinatario, const QString& asunto)
{
    // Either function may have been set empty, and calling an empty std::function throws, so both
    // are tested first.
    const QString programa = clienteCorreo() ? clienteCorreo()() : QString();
    if (!programa.isEmpty() && lanzadorCorreo() &&
        lanzadorCorreo()(programa, argumentosCorreo(archivo, destinatario, asunto)))
        return true;
    ui::informar(QStringLiteral("No se encontró un programa de correo. El reporte se guardó en:\n") +
                 QDir::toNativeSeparators(archivo) +
                 QStringLiteral("\nAdjúntelo al correo manualmente."));
    return false;
}

}  // namespace report
