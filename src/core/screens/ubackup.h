#pragma once

#include "platform/ui/childwindow.h"

class QLineEdit;
class QPushButton;

// Full backup of the database into a file the user names ("Backup (Copia de Seguridad)"). The
// first "Aceptar" with no name only proposes one.
class TFBackup : public ui::ChildWindow {
    Q_OBJECT
  public:
    explicit TFBackup(QWidget* parent = nullptr);

    void btnAceptarClick();
    void btnLimpiarClick();
    void btnArchivoClick();

    QLineEdit* editNombre = nullptr;
    QPushButton* btnArchivo = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnLimpiar = nullptr;
};
