#pragma once

#include <QApplication>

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

}  // namespace ui
