/*
 * Gives screens common operations on their controls, on grids and on produced files. Clearing and
 * locking share one recursive walk, which picks the controls to touch, and each then acts by
 * widget class, leaving classes it does not test for unchanged. The walk recognises embedded
 * frames by a dynamic property that MarcarComoMarco sets, so a frame has to be marked before the
 * first walk. Files are opened through a replaceable function held in a local static, which every
 * caller shares.
 */
#include "core/screens/uformas.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>

#include "core/context/errores.h"
#include "core/context/globals.h"
#include "platform/db/error.h"
#include "platform/report/report.h"
#include "platform/ui/stringgrid.h"

namespace {

constexpr char kMarco[] = "marco";

// A control counts as data-aware when its DataField property holds text; a property never set
// reads as an empty string.
bool esDatos(const QWidget* w)
{
    return !w->property("DataField").toString().isEmpty();
}

// Visits the form's own controls in creation order; frames, data-aware controls and the inner
// parts of lists, spin boxes and grids are not the form's.
void recorrer(QWidget* padre, const std::function<void(QWidget*)>& visitar)
{
    // The loop runs over the live child list, so a visitor must not add or delete direct children
    // of padre.
    for (QObject* o : padre->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Skipping a marked frame skips its whole subtree, while a data-aware control is only left
        // unvisited and its children are still walked.
        if (!w || w->property(kMarco).toBool()) continue;
        if (!esDatos(w)) visitar(w);
        // These classes are visited themselves but not entered: an editable combo box, for
        // example, holds an inner QLineEdit that LimpiarControles would otherwise empty.
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w))
            continue;
        recorrer(w, visitar);
    }
}

AbridorArchivos& abridor()
{
    static AbridorArchivos a = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return a;
}

}  // namespace

void EnfocarYRechazar(QWidget* control, const QString& mensaje)
{
    if (control) control->setFocus();
    throw Rechazo(mensaje);
}

void MarcarComoMarco(QWidget* marco)
{
    if (marco) marco->setProperty(kMarco, true);
}

void LimpiarControles(QWidget* forma)
{
    if (!forma) return;
    recorrer(forma, [](QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->clear();
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->clear();
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            t->clear();
        } else if (auto* g = qobject_cast<ui::StringGrid*>(w)) {
            g->clearCells();
        }
    });
}

void InicializarGrid(ui::StringGrid* grid, int columnasFijas)
{
    if (grid) grid->reset(columnasFijas);
}

void EliminarFilaGrid(ui::StringGrid* grid, int fila, bool renumerar)
{
    if (grid) grid->removeGridRow(fila, renumerar);
}

// Compares text exactly, so two blank cells also count as repeated. With "A", "B", "A" in rows 0
// to 2, asking for row 2 finds row 0 and gives true, while asking for row 1 gives false. A null
// grid gives false.
bool ExisteValorRepetidoGrid(const ui::StringGrid* grid, int columna, int fila)
{
    if (!grid) return false;
    const QString valor = grid->cells(columna, fila);
    for (int r = 0; r < grid->rowCount(); ++r)
        if (r != fila && grid->cells(columna, r) == valor) return true;
    return false;
}

void BloquearControles(QWidget* forma, bool bloquear)
{
    if (!forma) return;
    recorrer(forma, [bloquear](QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setReadOnly(bloquear);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setReadOnly(bloquear);
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            t->setReadOnly(bloquear);
        } else if (auto* g = qobject_cast<ui::StringGrid*>(w)) {
            g->setEnabled(!bloquear);
        }
    });
}

void MaximizarVistaPrevia(report::Report& reporte)
{
    reporte.setPreviewMaximized(true);
}

void MaximizarVistaPrevia(QWidget* vistaPrevia)
{
    if (vistaPrevia) vistaPrevia->setWindowState(vistaPrevia->windowState() | Qt::WindowMaximized);
}

void AbrirArchivoExcel(const QString& archivo)
{
    AbrirArchivoConPrograma(archivo);
}

void AbrirArchivoConPrograma(const QString& archivo)
{
    const QFileInfo info(archivo);
    // Trimming serves only the blank test; the path is then used as given, and made absolute so
    // that a relative one resolves against the working directory.
    if (archivo.trimmed().isEmpty() || !info.exists())
        throw db::Error("No se encuentra el archivo " + archivo);
    if (!abridor()(QUrl::fromLocalFile(info.absoluteFilePath())))
        throw db::Error("No se pudo abrir el archivo " + archivo);
}

AbridorArchivos EstablecerAbridorArchivos(AbridorArchivos a)
{
    AbridorArchivos previo = abridor();
    // An empty function restores the desktop opener, so the slot can always be called. The
    // previous opener is copied out first because this assignment overwrites it.
    abridor() = a ? std::move(a)
                  : AbridorArchivos([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    return previo;
}

void InstalarCampoGrid()
{
    ui::StringGrid::setLookupPublisher([](const QString& campo) { gs_campo_grid = campo; });
}
