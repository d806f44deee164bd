/*
 * Keeps two tables keyed by class name, factories and the dialogs made from them, and fills the
 * second from the first. Creation waits until the main window has painted and control is back in
 * the event loop, then follows the fixed name list. A factory registered after that pass gets its
 * dialog only when CrearDialogosCompartidos runs again.
 */
#include "core/screens/dialogoscompartidos.h"

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "core/context/datamodulo.h"
#include "platform/db/connection.h"

namespace {

QHash<QString, FabricaDialogo>& fabricas()
{
    static QHash<QString, FabricaDialogo> f;
    return f;
}

// QPointer turns null when the parent deletes a dialog, so a lookup gives null instead of a
// dangling pointer and a later pass can make it again.
QHash<QString, QPointer<QDialog>>& instancias()
{
    static QHash<QString, QPointer<QDialog>> i;
    return i;
}

// Waits for the window's first paint, then has the dialogs created once the event loop is free.
class TrasPrimerPintado : public QObject {
public:
    explicit TrasPrimerPintado(QWidget* ventana) : QObject(ventana), ventana_(ventana)
    {
        ventana->installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == ventana_ && e->type() == QEvent::Paint) {
            // Removed first, so a second paint arriving before deleteLater takes effect cannot
            // queue the creation twice.
            ventana_->removeEventFilter(this);
            // The queued lambda may outlive this object, so it captures the window and not this.
            QWidget* ventana = ventana_;
            // A database refused after the paint leaves nothing to create them for.
            QMetaObject::invokeMethod(
                ventana,
                [ventana] {
                    if (!fdatamodulo || fdatamodulo->principal().isOpen())
                        CrearDialogosCompartidos(ventana);
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* ventana_;
};

}  // namespace

const QStringList& DialogosCompartidos()
{
    static const QStringList nombres = {
        "TFConsultaEstandar",       "TFSeleccionarTipoInv",  "TFDatosCliente",
        "TFDesgloseFormasPagosTI",  "TFDesgloseFormasPagos", "TFDesgloseFormasPagosMTR",
        "TFDesgloseFormasPagos_mv",
    };
    return nombres;
}

void RegistrarDialogoCompartido(const QString& clase, FabricaDialogo fabrica)
{
    fabricas().insert(clase, std::move(fabrica));
}

bool DialogoCompartidoRegistrado(const QString& clase)
{
    return fabricas().contains(clase);
}

void CrearDialogosCompartidos(QWidget* parent)
{
    for (const QString& clase : DialogosCompartidos()) {
        if (instancias().value(clase)) continue;
        const auto f = fabricas().constFind(clase);
        if (f == fabricas().constEnd()) continue;
        QDialog* d = (*f)(parent);
        if (!d) continue;
        d->hide();
        instancias().insert(clase, d);
    }
}

void CrearDialogosCompartidosTrasPintar(QWidget* ventana)
{
    new TrasPrimerPintado(ventana);
}

QDialog* DialogoCompartido(const QString& clase)
{
    return instancias().value(clase);
}
