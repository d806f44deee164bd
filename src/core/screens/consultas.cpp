#include "core/screens/consultas.h"
#include "core/screens/consultaprincipal.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QToolButton>

#include "core/screens/abrirformulario.h"
#include "core/lookups/consultacampos.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uconsultaestandar.h"
#include "core/screens/uconsultararticulos.h"
#include "core/screens/uconsultarclientes.h"
#include "platform/db/error.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/keyfilter.h"
#include "platform/ui/messages.h"
#include "platform/ui/stringgrid.h"

namespace {

QPointer<QWidget> g_spBuscar;
QMetaObject::Connection g_foco;
bool g_enConsulta = false;  // a lookup dialog is open: F5 inside it looks nothing up

QHash<const QObject*, std::function<bool()>>& consultasPropias()
{
    static QHash<const QObject*, std::function<bool()>> h;
    return h;
}

EjecutorDialogo& ejecutor()
{
    static EjecutorDialogo e = [](QDialog& d) { return d.exec(); };
    return e;
}

enum class Clase { GrillaDatos, EditDatos, Edit, GrillaTexto, Otro };

// The item view a cell editor belongs to (editor -> viewport -> view).
QAbstractItemView* vistaDeEditor(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto* v = qobject_cast<QAbstractItemView*>(p)) return v;
        if (p->isWindow()) break;
    }
    return nullptr;
}

QSqlQueryModel* modeloSql(const QAbstractItemModel* m)
{
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(m)) m = proxy->sourceModel();
    return qobject_cast<QSqlQueryModel*>(const_cast<QAbstractItemModel*>(m));
}

bool esGrillaDatos(const QAbstractItemView* v)
{
    return v->property(kPropiedadGrillaDatos).toBool() || (v->model() && modeloSql(v->model()));
}

QString campoGrillaDatos(const QAbstractItemView* v)
{
    if (const auto* g = qobject_cast<const ui::DataGrid*>(v)) return g->currentField();
    const QAbstractItemModel* m = v->model();
    if (!m || !v->currentIndex().isValid()) return {};
    const int columna = v->currentIndex().column();
    const QString nombre = m->headerData(columna, Qt::Horizontal, Qt::UserRole).toString();
    if (!nombre.isEmpty()) return nombre;
    QModelIndex i = v->currentIndex();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(i.model()))
        i = proxy->mapToSource(i);
    if (const QSqlQueryModel* sql = modeloSql(m)) return sql->record().fieldName(i.column());
    return {};
}

// The control that holds the value: the grid itself when the focus is in one of its cell editors.
QWidget* controlDe(QWidget* w, Clase* clase)
{
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        *clase = esGrillaDatos(v) ? Clase::GrillaDatos : Clase::GrillaTexto;
        return v;
    }
    if (auto* v = vistaDeEditor(w)) {
        *clase = esGrillaDatos(v) ? Clase::GrillaDatos : Clase::GrillaTexto;
        return v;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        *clase =
            e->property(kPropiedadCampoDatos).toString().isEmpty() ? Clase::Edit : Clase::EditDatos;
        return e;
    }
    *clase = Clase::Otro;
    return w;
}

// An open cell editor of the view, which would otherwise write its own text over the chosen one.
QLineEdit* editorAbierto(QAbstractItemView* v)
{
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return e && vistaDeEditor(e) == v ? e : nullptr;
}

// A cell editor's text goes into its cell, and the editor closes, before a lookup dialog opens:
// the dialog takes the focus, which closes the editor anyway, and the chosen code is written into
// the cell. Returns the view for its editor (or one of the editor's parts), else the control.
QWidget* cerrarEditorCelda(QWidget* w)
{
    QAbstractItemView* v = w && !qobject_cast<QAbstractItemView*>(w) ? vistaDeEditor(w) : nullptr;
    if (!v) return w;
    QWidget* editor = w;
    while (editor->parentWidget() && editor->parentWidget() != v->viewport())
        editor = editor->parentWidget();
    if (editor->parentWidget() != v->viewport()) return v;
    if (QAbstractItemDelegate* d = v->itemDelegateForIndex(v->currentIndex())) {
        Q_EMIT d->commitData(editor);
        Q_EMIT d->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return v;
}

// The lookup button: the one given at installation, else the main window's.
QWidget* botonBuscar()
{
    if (g_spBuscar) return g_spBuscar;
    return BotonBuscarVentanaPrincipal() ? BotonBuscarVentanaPrincipal()() : nullptr;
}

bool hayVentanasHijas()
{
    QMdiArea* area = AreaMDI();
    return area && !area->subWindowList().isEmpty();
}

}  // namespace

int EjecutarDialogo(QDialog& d)
{
    return ejecutor()(d);
}

EjecutorDialogo EstablecerEjecutorDialogos(EjecutorDialogo e)
{
    EjecutorDialogo previo = ejecutor();
    ejecutor() = e ? std::move(e) : [](QDialog& d) { return d.exec(); };
    return previo;
}

bool ControlMarcadoConsulta(const QWidget* w)
{
    if (!w) return false;
    if (const QAbstractItemView* v = vistaDeEditor(const_cast<QWidget*>(w))) w = v;
    return w->property(kPropiedadConsulta).toBool() || w->property("Tag").toInt() == 99 ||
           w->property("tag").toInt() == 99;
}

void ControlChange(QWidget* actual)
{
    if (gb_cerrando_aplicacion) return;
    // Leaving the application for another program moves the focus nowhere; keep the last control.
    if (!actual) return;
    QWidget* boton = botonBuscar();
    if (boton) boton->setEnabled(false);
    go_control_activo = actual;
    // A text grid looks up only what its current column names: a field left by another grid or
    // by an earlier search must not open a lookup in a column that has none.
    Clase clase = Clase::Otro;
    QWidget* control = controlDe(actual, &clase);
    if (clase == Clase::GrillaTexto) {
        auto* sg = qobject_cast<ui::StringGrid*>(control);
        gs_campo_grid = sg ? sg->lookupField() : QString();
    }
    if (boton && hayVentanasHijas() && ControlMarcadoConsulta(actual)) boton->setEnabled(true);
}

void InstalarConsultas(QWidget* spBuscar)
{
    ui::KeyFilter* filtro =
        ui::KeyFilter::instance() ? ui::KeyFilter::instance() : ui::KeyFilter::install();
    filtro->setLookupHook([](QWidget* enfocado) { ConsultarControlActivo(enfocado); });
    // The main window's F5 and lookup button come here too.
    ConsultaVentanaPrincipal() = [](QWidget* control) { ConsultarControlActivo(control); };

    g_spBuscar = spBuscar;
    if (!spBuscar && BotonBuscarVentanaPrincipal()) spBuscar = BotonBuscarVentanaPrincipal()();
    if (spBuscar) {
        // Clicking the button must not take the focus from the field it looks up.
        spBuscar->setFocusPolicy(Qt::NoFocus);
        spBuscar->setEnabled(false);
    }
    QObject::disconnect(g_foco);
    g_foco = QObject::connect(qApp, &QApplication::focusChanged, qApp,
                              [](QWidget*, QWidget* ahora) { ControlChange(ahora); });
}

QString CampoDeControl(QWidget* w, QString* semilla)
{
    Clase clase = Clase::Otro;
    QWidget* control = controlDe(w, &clase);
    switch (clase) {
        case Clase::GrillaDatos:
            return campoGrillaDatos(static_cast<QAbstractItemView*>(control));
        case Clase::EditDatos:
            return control->property(kPropiedadCampoDatos).toString();
        case Clase::Edit: {
            auto* e = static_cast<QLineEdit*>(control);
            if (semilla && !e->text().trimmed().isEmpty()) *semilla = e->text();
            return e->objectName().mid(4);
        }
        case Clase::GrillaTexto: {
            if (gs_campo_grid.isEmpty()) return {};
            auto* v = static_cast<QAbstractItemView*>(control);
            if (semilla) {
                if (QLineEdit* editor = editorAbierto(v))
                    *semilla = editor->text();
                else if (v->model())
                    *semilla = v->model()->data(v->currentIndex()).toString();
            }
            return gs_campo_grid;
        }
        case Clase::Otro:
            break;
    }
    return {};
}

void ConsultarControlActivo(QWidget* control)
{
    if (g_enConsulta || gb_cerrando_aplicacion) return;
    if (control)
        go_control_activo = control;
    else
        control = qobject_cast<QWidget*>(go_control_activo.data());
    if (!control) return;
    if (const auto propia = consultasPropias().constFind(control);
        propia != consultasPropias().cend()) {
        const std::function<bool()> accion = *propia;
        if (accion()) return;
    }

    Clase clase = Clase::Otro;
    controlDe(control, &clase);
    if (clase == Clase::Otro) return;
    QString semilla = gs_texto_buscar;
    const QString campo = CampoDeControl(control, &semilla);
    // A string grid whose screen published no column name ignores the key.
    if (clase == Clase::GrillaTexto && campo.isEmpty()) return;
    gs_texto_buscar = semilla;
    AbrirConsultaPorCampo(campo);
}

void EstablecerConsultaPropia(QWidget* control, std::function<bool()> accion)
{
    if (!control) return;
    if (!consultasPropias().contains(control))
        QObject::connect(control, &QObject::destroyed, qApp,
                         [control] { consultasPropias().remove(control); });
    consultasPropias().insert(control, std::move(accion));
}

void EscribirEnControl(QWidget* w, const QString& valor)
{
    Clase clase = Clase::Otro;
    QWidget* control = controlDe(w, &clase);
    switch (clase) {
        case Clase::EditDatos:
        case Clase::Edit:
            static_cast<QLineEdit*>(control)->setText(valor);
            break;
        case Clase::GrillaDatos:
        case Clase::GrillaTexto: {
            // The system's grids write through their own dataset or cells.
            if (auto* g = qobject_cast<ui::DataGrid*>(control)) {
                g->setCurrentFieldText(valor);
                break;
            }
            if (auto* g = qobject_cast<ui::StringGrid*>(control)) {
                g->setCurrentCellText(valor);
                break;
            }
            auto* v = static_cast<QAbstractItemView*>(control);
            if (QLineEdit* editor = editorAbierto(v)) editor->setText(valor);
            if (v->model() && v->currentIndex().isValid() &&
                !v->model()->setData(v->currentIndex(), valor))
                throw db::Error("No se pudo escribir el valor en la celda.");
            break;
        }
        case Clase::Otro:
            break;
    }
}

namespace {

struct EnConsulta {
    EnConsulta() { g_enConsulta = true; }
    ~EnConsulta() { g_enConsulta = false; }
};

}  // namespace

void AbrirConsultaPorCampo(const QString& campo)
{
    // The dialogs move the focus; the value goes back to the control the lookup started from.
    QPointer<QWidget> destino = cerrarEditorCelda(qobject_cast<QWidget*>(go_control_activo.data()));
    go_control_activo = destino.data();
    QWidget* padre = destino ? destino->window() : QApplication::activeWindow();
    EnConsulta enConsulta;
    try {
        const ConsultaCampo consulta = MapearCampoConsulta(campo);
        QString valor;
        bool elegido = false;
        switch (DialogoDeCampo(campo)) {
            case DialogoConsulta::Articulos: {
                TFConsultarArticulos d(padre);
                if (ejecutor()(d) == QDialog::Accepted) {
                    valor = d.resultado().isEmpty() ? QString() : d.resultado().str("art_codigo");
                    elegido = true;
                }
                break;
            }
            case DialogoConsulta::Clientes: {
                TFConsultarClientes d(padre);
                if (ejecutor()(d) == QDialog::Accepted) {
                    const db::Row r = d.resultado();
                    Clase clase = Clase::Otro;
                    if (destino) controlDe(destino, &clase);
                    // A plain identity-card edit takes the card, every other field the code.
                    const bool cedula = campo.toUpper() == "CLT_CEDULA" && clase == Clase::Edit;
                    valor = r.isEmpty() ? QString() : r.str(cedula ? "clt_cedula" : "clt_codigo");
                    elegido = true;
                }
                break;
            }
            case DialogoConsulta::Estandar: {
                if (consulta.vacia()) {
                    gs_texto_buscar.clear();
                    // The user never sees the column's name.
                    ui::informar(QStringLiteral("Este campo no tiene consulta."));
                    break;
                }
                TFConsultaEstandar d(padre);
                if (ejecutor()(d) == QDialog::Accepted) {
                    const db::Row r = d.filaActual();
                    valor = d.Codigo();
                    // The next sector lookup stays in the province of the sector chosen.
                    if (consulta.tabla == "viewsector" && !r.isEmpty())
                        gs_pro_codigo = r.str("pro_codigo");
                    elegido = true;
                }
                break;
            }
        }
        go_control_activo = destino.data();
        if (elegido && destino) {
            EscribirEnControl(destino, valor);
            // The chosen value is then left as a typed one is: the field has the keys again
            // (back from the list, its value before the lookup kept) and its exit runs when the
            // user moves on.
            if (qobject_cast<QLineEdit*>(destino.data()) && destino->isVisible() &&
                destino->isEnabled())
                destino->setFocus(Qt::PopupFocusReason);
        }
    } catch (const db::Error& e) {
        go_control_activo = destino.data();
        if (!e.text().isEmpty()) ui::mostrarError(e.text());
    }
}
