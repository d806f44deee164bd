#pragma once

#include <QToolBar>

namespace ui {

// The main window's shared record navigator ("gbl_Toolbar"): first, prior, next, last, insert,
// delete, edit, post, cancel and refresh, acting on the data of the screen in use. Master-data
// screens attach their data when activated and detach it when they close.
class Navegador : public QToolBar {
    Q_OBJECT
public:
    explicit Navegador(QWidget* parent = nullptr);
    ~Navegador() override;

    // The main window's instance; null before the main window exists (and in most tests).
    static Navegador* principal();
    static void setPrincipal(Navegador* n);
};

}  // namespace ui
