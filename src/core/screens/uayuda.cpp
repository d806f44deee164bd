#include "core/screens/uayuda.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/menu/ayuda.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// The form name of the screen of a sub-window; empty for none or for the viewer itself.
QString formaDe(QMdiSubWindow* sub)
{
    const QWidget* w = VentanaDeSubventana(sub);
    if (!w) return {};
    const QString nombre = w->objectName();
    return nombre.compare("FAyuda", Qt::CaseInsensitive) == 0 ? QString() : nombre;
}

}  // namespace

TFAyuda::TFAyuda(QWidget* parent) : ui::ChildWindow("FAyuda", parent)
{
    setWindowTitle("Ayuda del Sistema.");
    memoAyuda = new QPlainTextEdit(this);
    memoAyuda->setObjectName("memoAyuda");
    memoAyuda->setReadOnly(true);
    btnImprimir = new QPushButton("Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    btnImprimir->setToolTip("Imprime los datos de esta pantalla.");
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnImprimir);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(memoAyuda, 1);
    l->addLayout(botones);
    resize(440, 420);

    // The screen in front when F1 was pressed: the active one now, while this one is created;
    // later, the last other screen that came to the front.
    formaAnterior_ = gs_forma_activa;
    if (QMdiArea* area = AreaMDI()) {
        if (const QString activa = formaDe(area->activeSubWindow()); !activa.isEmpty())
            formaAnterior_ = activa;
        else if (area->subWindowList().isEmpty())
            formaAnterior_.clear();
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (const QString f = formaDe(sub); !f.isEmpty()) formaAnterior_ = f;
        });
    }
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });
    connect(this, &ui::ChildWindow::closing, this, [this] { clave_.clear(); });
    FormActivate();
}

void TFAyuda::FormActivate()
{
    memoAyuda->clear();
    // With no other screen open the main window is the one in front.
    if (QMdiArea* area = AreaMDI()) {
        bool otras = false;
        for (QMdiSubWindow* sub : area->subWindowList())
            if (!formaDe(sub).isEmpty()) otras = true;
        if (!otras) formaAnterior_.clear();
    }
    clave_ = ClaveAyuda(formaAnterior_);
    db::Row fila;
    if (!ui::guarded([&] { fila = LeerAyuda(fdatamodulo->principal(), clave_); })) return;
    if (fila.isEmpty()) {
        setWindowTitle(kTituloAyudaGeneral);
        memoAyuda->setPlainText(kAyudaNoDisponible);
    } else {
        setWindowTitle(fila.str("ayuda_descripcion"));
        // The opener records every screen it opens; one nobody documented has no text yet.
        const QString detalle = fila.str("ayuda_detalle");
        memoAyuda->setPlainText(detalle.trimmed().isEmpty() ? kAyudaNoDisponible : detalle);
    }
}

void TFAyuda::showEvent(QShowEvent* e)
{
    ui::ChildWindow::showEvent(e);
    if (colocada_) return;
    colocada_ = true;
    // Placed once at the right of the area, out of the way of the screen it explains, after the
    // area has laid the new window out.
    QTimer::singleShot(0, this, [this] {
        if (auto* sub = SubventanaDe(this)) sub->move(700, 70);
    });
}

void TFAyuda::btnImprimirClick()
{
    db::Row fila;
    if (!ui::guarded([&] { fila = LeerAyuda(fdatamodulo->principal(), clave_); })) return;
    if (fila.isEmpty()) {
        ui::informar(kAyudaNoEncontrada);
        return;
    }
    report::Report r("ayuda");
    r.setDocumentName("Ayuda del Sistema");
    r.page().letter();
    const double ancho = r.page().bodyWidth();
    auto& titulo = r.title().setHeight(22);
    titulo.label("AYUDA DEL SISTEMA QUIMBO", "lblTitulo")
        .at(0, 0)
        .size(ancho, 8)
        .setFont("Arial", 14)
        .bold()
        .alignCenter();
    titulo.label(fila.str("ayuda_descripcion"), "lblPantalla")
        .at(0, 10)
        .size(ancho, 7)
        .setFont("Arial", 11)
        .bold();
    r.detail()
        .setHeight(10)
        .add(report::ElementKind::Memo, "memoDetalle")
        .setText(fila.str("ayuda_detalle"))
        .at(0, 0)
        .size(ancho, 10)
        .setStretch(true);
    try {
        r.print(this);
    } catch (const report::Error& e) {
        ui::mostrarError(e.text());
    }
}
