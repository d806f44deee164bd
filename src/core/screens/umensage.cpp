/*
 * Shows the text of gs_mensaje in a read-only box above a single button, reading it again each
 * time the form is shown or activated. The look of the subwindow is set in showEvent, because it
 * needs the subwindow that holds the form.
 */
#include "core/screens/umensage.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/context/globals.h"

Tfmensage::Tfmensage(QWidget* parent) : ui::ChildWindow("fmensage", parent)
{
    setWindowTitle("Mensage del Sistema");
    auto* l = new QVBoxLayout(this);
    lblStop = new QLabel("Stop", this);
    lblStop->setObjectName("lblStop");
    QFont f = lblStop->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    lblStop->setFont(f);
    lblStop->setStyleSheet("color: red");
    lblStop->setAlignment(Qt::AlignCenter);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName("Memo2");
    Memo2->setReadOnly(true);
    Memo2->setEnabled(false);
    Memo2->setFrameShape(QFrame::NoFrame);
    sbAceptar = new QPushButton("Aceptar", this);
    sbAceptar->setObjectName("sbAceptar");
    sbAceptar->setFlat(true);
    l->addWidget(lblStop);
    l->addWidget(Memo2, 1);
    l->addWidget(sbAceptar, 0, Qt::AlignHCenter);
    connect(sbAceptar, &QPushButton::clicked, this, [this] { sbAceptarClick(); });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    resize(420, 220);
    // A QPointer, so it turns null by itself when the form is destroyed and the destructor has
    // nothing to reset.
    fmensage = this;
}

Tfmensage::~Tfmensage() = default;

void Tfmensage::FormActivate()
{
    Memo2->setPlainText(gs_mensaje);
}

void Tfmensage::mostrarComoAviso(bool aviso)
{
    lblStop->setVisible(!aviso);
}

void Tfmensage::sbAceptarClick()
{
    close();
}

void Tfmensage::showEvent(QShowEvent* e)
{
    ui::ChildWindow::showEvent(e);
    // Borderless and centred on the main window's area.
    if (auto* sub = SubventanaDe(this)) {
        sub->setWindowFlags(sub->windowFlags() | Qt::FramelessWindowHint);
        if (QMdiArea* area = sub->mdiArea()) {
            // Takes the larger of the hint and the form's own size, then centres it: 420 wide in
            // an area of 1000 starts at 290.
            const QSize s = sub->sizeHint().expandedTo(size());
            sub->resize(s);
            sub->move((area->width() - s.width()) / 2, (area->height() - s.height()) / 2);
        }
        // Opening again brings it forward through activation, which shows the new text.
        connect(
            sub, &QMdiSubWindow::aboutToActivate, this, [this] { FormActivate(); },
            Qt::UniqueConnection);
    }
    // Covers the first showing, when the activation connected above may already have passed.
    FormActivate();
}

void Tfmensage::closeEvent(QCloseEvent* e)
{
    ui::ChildWindow::closeEvent(e);
    // A close that was refused leaves the form on screen, so its text must survive.
    if (e->isAccepted()) gs_mensaje.clear();
}
