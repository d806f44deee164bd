/*
 * Maintains one help text per screen code in the table ayuda. Leaving the code box either opens
 * the existing row for editing or starts a new one, while the "Buscar" button shows a hidden
 * search box whose exit only moves to a row. Both paths rely on ubicar(), which searches the
 * loaded rows and reads the table again when the code is found only in the database.
 */
#include "core/screens/udefayuda.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/menu/ayuda.h"
#include "core/screens/consultas.h"
#include "core/maestros.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"

TfdefAyuda::TfdefAyuda(QWidget* parent) : TFormaMaestra("fdefAyuda", "Ayuda del Sistema", parent)
{
    setFormaActiva("fdefayuda");
    qryAyuda = tabla("ayuda", {"ayuda_nombre"});
    qryAyuda->setOrder({"ayuda_nombre"});
    AplicarReglasMaestro(*qryAyuda);

    findayuda_nombre = new QLineEdit(this);
    findayuda_nombre->setObjectName("findayuda_nombre");
    ui::setUpperCase(findayuda_nombre);
    ui::setTag(findayuda_nombre, ui::kTagConsulta);
    findayuda_nombre->setPlaceholderText("Buscar la ayuda de una pantalla especifica");
    findayuda_nombre->hide();
    ui::onExit(findayuda_nombre, [this] { findayuda_nombreExit(); });

    auto* panel = new QWidget(this);
    ui::Fields f(panel);
    editayuda_nombre = f.edit("Codigo de la Pantalla", "editayuda_nombre",
                              {.lookup = true, .upper = true, .width = 260});
    btnBuscar = new QPushButton("Buscar", panel);
    btnBuscar->setObjectName("btnBuscar");
    btnBuscar->setToolTip("Buscar la ayuda de una pantalla especifica");
    f.add(btnBuscar);
    editayuda_descripcion =
        f.edit("Nombre de la Pantalla", "editayuda_descripcion", {.width = 420});
    f.label("Detalle de la Pantalla:");
    memoAYUDA_DETALLE = new QPlainTextEdit(panel);
    memoAYUDA_DETALLE->setObjectName("memoAYUDA_DETALLE");
    f.wide(memoAYUDA_DETALLE);

    // The code is not typed: the lookup key writes it, and leaving the box decides.
    editayuda_nombre->setReadOnly(true);
    ui::FieldBinder* b = binder(qryAyuda);
    // The binding only displays the column; editayuda_nombreExit() is what writes it.
    b->computed(editayuda_nombre, [](db::TableDataset& d) { return d.str("ayuda_nombre"); });
    b->edit(editayuda_descripcion, "ayuda_descripcion");
    b->memo(memoAYUDA_DETALLE, "ayuda_detalle");
    ui::onExit(editayuda_nombre, [this] { editayuda_nombreExit(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    // Starting in the code box means that leaving it runs the exit handler, which settles whether
    // the code is new.
    qryAyuda->onNewRecord = [this](db::TableDataset&) { editayuda_nombre->setFocus(); };

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(findayuda_nombre);
    l->addWidget(panel, 1);
    resize(640, 460);
}

bool TfdefAyuda::ubicar(const QString& codigo)
{
    // Stored codes are trimmed but not upper-cased before comparing, so callers pass a trimmed,
    // upper-case code. The result is a row index, or -1 when nothing matches.
    auto buscar = [&] {
        for (int i = 0; i < qryAyuda->count(); ++i)
            if (qryAyuda->valueAt(i, "ayuda_nombre").toString().trimmed() == codigo) return i;
        return -1;
    };
    int fila = buscar();
    if (fila < 0) {
        // Asking for the text first spares reading the whole table again for a code that has none.
        if (LeerAyuda(qryAyuda->connection(), codigo).isEmpty()) return false;
        qryAyuda->refresh();
        fila = buscar();
        // The refreshed list can still lack the row, so the second search is checked as well.
        if (fila < 0) return false;
    }
    qryAyuda->moveTo(fila);
    return true;
}

void TfdefAyuda::editayuda_nombreExit()
{
    // The later steps work on this copy, whatever the bound box shows after a cancel or a move.
    const QString codigo = editayuda_nombre->text().trimmed().toUpper();
    if (codigo.isEmpty()) return;
    ui::guarded([&] {
        // Passing through the box again with the code already being edited must not discard the
        // pending changes.
        if (qryAyuda->isEditing() && qryAyuda->str("ayuda_nombre").trimmed() == codigo) return;
        if (LeerAyuda(qryAyuda->connection(), codigo).isEmpty()) {
            // A screen without a text yet: the row being inserted (or a new one) takes it.
            if (qryAyuda->state() != db::TableDataset::State::Insert) qryAyuda->append();
            qryAyuda->setValue("ayuda_nombre", codigo);
            editayuda_descripcion->setFocus();
            return;
        }
        // The screen has its text already: that row is edited instead of a second one.
        qryAyuda->cancel();
        // The unsaved row has been cancelled by now, so moving away does not carry it along.
        if (ubicar(codigo)) qryAyuda->edit();
        editayuda_descripcion->setFocus();
    });
}

void TfdefAyuda::btnBuscarClick()
{
    findayuda_nombre->clear();
    // A hidden widget cannot take the focus, so the box is shown first.
    findayuda_nombre->show();
    findayuda_nombre->setFocus();
    ConsultarControlActivo(findayuda_nombre);
}

void TfdefAyuda::findayuda_nombreExit()
{
    const QString codigo = findayuda_nombre->text().trimmed().toUpper();
    // Leaving the box empty is the way out of a search; otherwise an unknown code keeps bringing
    // the focus back.
    if (codigo.isEmpty()) {
        findayuda_nombre->hide();
        return;
    }
    bool hallado = false;
    // On a database error the box stays visible with its text, and no "not found" message is
    // added.
    if (!ui::guarded([&] { hallado = ubicar(codigo); })) return;
    if (!hallado) {
        ui::informar(kPantallaNoEncontrada);
        findayuda_nombre->setFocus();
        return;
    }
    // Emptied before hiding, so a further exit from the box takes the short path above.
    findayuda_nombre->clear();
    findayuda_nombre->hide();
}
