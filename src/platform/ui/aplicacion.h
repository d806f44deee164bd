#pragma once

#include <QApplication>

class QTranslator;

namespace ui {

// The program's application object. An exception that escapes a screen's handler would end
// the program; here it is shown as the default error box instead (a db::Error's text, nothing
// for the silent stop) and the event loop carries on, which is what the screens' descriptions
// call the program's default error handling.
class Aplicacion : public QApplication {
    Q_OBJECT
  public:
    Aplicacion(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Installs Qt's own Spanish texts (file and print dialogs, standard buttons, the context menus of
// text fields) on the running application. Null when the translations are not installed; those
// texts then stay in English.
QTranslator* instalarTraduccionesQt();

}  // namespace ui
