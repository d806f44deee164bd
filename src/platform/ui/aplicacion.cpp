/*
 * Wraps event delivery so that an exception thrown by a handler becomes a message box, and loads
 * Qt's Spanish texts.
 */
#include "platform/ui/aplicacion.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "platform/db/error.h"
#include "platform/ui/messages.h"

namespace ui {

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::Error& e) {
        if (!e.text().isEmpty()) mostrarError(e.text());
    } catch (const std::exception& e) {
        mostrarError(QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception; the event is reported as not handled.
    return false;
}

QTranslator* instalarTraduccionesQt()
{
    auto* traduccion = new QTranslator(QCoreApplication::instance());
    // Loading and installing must both succeed, otherwise the translator is deleted and null
    // returned.
    if (traduccion->load("qtbase_es", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(traduccion))
        return traduccion;
    delete traduccion;
    return nullptr;
}

}  // namespace ui
