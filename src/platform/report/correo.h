#pragma once

// Sending a previewed report by e-mail: the preview writes the report as a PDF and hands it to
// the desktop's mail client as an attachment, with the recipient and subject the screen proposed.
// Nothing goes through a shell: the client is started with an argument list, and a recipient
// that is not a plain address is left for the user to type. Without a mail client the PDF stays
// in the mail folder and the user is told where.

#include <QString>
#include <QStringList>
#include <functional>

namespace report {

class Report;

// What the screen proposes for the message of this report (kept on the report itself).
void proponerCorreo(Report& r, const QString& destinatario, const QString& asunto);
QString destinatarioCorreo(const Report& r);
QString asuntoCorreo(const Report& r);

// Whether the text is one plain e-mail address (no blanks, no leading '-', one '@').
bool direccionCorreoValida(const QString& direccion);

// Where the PDF of a report sent by mail is written: the mail folder under the base folder,
// named after the report's title (letters, digits, '-' and '_' only) and the time.
QString archivoCorreo(const QString& titulo);

// The arguments the mail client is started with: subject, attachment and, when valid, the
// recipient.
QStringList argumentosCorreo(const QString& archivo, const QString& destinatario,
                             const QString& asunto);

// Starts a program with arguments; true when it started. Tests replace it.
using LanzadorCorreo = std::function<bool(const QString& programa, const QStringList& argumentos)>;
LanzadorCorreo& lanzadorCorreo();
// The mail client's program; empty when none is installed. Tests replace it.
std::function<QString()>& clienteCorreo();

// Hands the PDF to the mail client; without one (or when it does not start) tells the user where
// the file is. True when the client was started.
bool entregarCorreo(const QString& archivo, const QString& destinatario, const QString& asunto);

}  // namespace report
