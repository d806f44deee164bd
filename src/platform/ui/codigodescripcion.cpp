/*
 * Couples a code edit with a read-only description. Leaving the edit runs validar, which asks the
 * lookup function and shows its answer; a refusal leaves as an exception, so encontrado is emitted
 * just for a blank or found code.
 */
#include "platform/ui/codigodescripcion.h"

#include <QLineEdit>

#include "platform/db/abort.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"

namespace ui {

CodigoDescripcion::CodigoDescripcion(Fields& f, const QString& caption, const QString& columna,
                                     Busqueda buscar, const CodigoDescripcionOpciones& o)
    : QObject(f.owner()), buscar_(std::move(buscar)), noEncontrado_(o.noEncontrado)
{
    codigo_ = f.edit(caption, "edit" + columna,
                     {.lookup = true, .upper = o.mayusculas, .hint = o.hint,
                      .width = o.anchoCodigo});
    descripcion_ = f.beside("editdes_" + columna,
                            {.readOnly = true, .width = o.anchoDescripcion});
    descripcion_->setFocusPolicy(Qt::NoFocus);
    onExit(codigo_, [this] {
        validar();
        Q_EMIT encontrado();
    });
}

QString CodigoDescripcion::texto() const
{
    return codigo_->text().trimmed();
}

QString CodigoDescripcion::validar()
{
    if (texto().isEmpty()) {
        descripcion_->clear();
        return {};
    }
    QString d;
    try {
        d = buscar_ ? buscar_(texto()) : QString();
    } catch (...) {
        // A lookup that throws must not leave the previous code's description beside the new code.
        // The caller still receives the exception.
        descripcion_->clear();
        codigo_->setFocus();
        throw;
    }
    // Set before the result is tested, so a code that was not found also blanks the old
    // description.
    descripcion_->setText(d);
    if (!d.isEmpty()) return d;
    codigo_->setFocus();
    if (noEncontrado_.isEmpty()) throw db::Abort();
    throw db::Error(noEncontrado_);
}

void CodigoDescripcion::mostrar(const QString& descripcion)
{
    descripcion_->setText(descripcion);
}

}  // namespace ui
