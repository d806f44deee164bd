#include "core/screens/dialogoscompartidos.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

namespace {

QHash<QString, FabricaDialogo>& fabricas()
{
    static QHash<QString, FabricaDialogo> f;
    return f;
}

QHash<QString, QPointer<QDialog>>& instancias()
{
    static QHash<QString, QPointer<QDialog>> i;
    return i;
}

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

QDialog* DialogoCompartido(const QString& clase)
{
    return instancias().value(clase);
}
