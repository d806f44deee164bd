/*
 * Builds the common parts of the ledger's process forms and checks their input before a run. Code
 * edits look their name up when left, and the year and period edits are turned into two dates by a
 * lookup at the current location. exigirPeriodo then refuses a run while one of those four edits
 * is empty, by throwing Rechazo for the caller to handle. The gauge is created empty, moved by the
 * callback from avanceEn and filled by completarGauge once the run has ended.
 */
#include "ledger/screens/formasproceso.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QProgressBar>
#include <QPushButton>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "ledger/diario.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace mayor {

QLineEdit* codigoConNombre(ui::Fields& f, const QString& titulo, const QString& nombre,
                           const QString& nombreDescripcion, QLineEdit** descripcion,
                           std::function<QString(const QString&)> buscar)
{
    QLineEdit* e = f.edit(titulo, nombre, {.lookup = true, .upper = true, .width = 60});
    QLineEdit* d = f.beside(nombreDescripcion, {.readOnly = true, .width = 240});
    *descripcion = d;
    // The name is cleared before the search, so an emptied code never keeps the previous name. The
    // pointers are captured by value because the handler runs long after this function has
    // returned.
    ui::onExit(e, [e, d, buscar] {
        d->clear();
        const QString codigo = e->text().trimmed();
        if (!codigo.isEmpty()) d->setText(buscar(codigo));
    });
    return e;
}

FiltrosLocalidad filtrosLocalidad(ui::Fields& f)
{
    FiltrosLocalidad r;
    r.div_codigo = codigoConNombre(f, "División", "editdiv_codigo", "editdivision", &r.division,
                                   [](const QString& c) { return BuscarDivision(c); });
    r.glo_codigo = codigoConNombre(f, "Grupo Localidad", "editglo_codigo", "editgrupolocalidad",
                                   &r.grupolocalidad,
                                   [](const QString& c) { return BuscarGrupoLocalidad(c); });
    r.loc_codigo = codigoConNombre(f, "Localidad", "editloc_codigo", "editLocalidad", &r.localidad,
                                   [](const QString& c) { return BuscarLocalidad(c, true); });
    return r;
}

void fechasPeriodo(ui::Fields& f, QWidget* panel, ui::DateEdit*& desde, ui::DateEdit*& hasta)
{
    desde = f.date("Fecha de Entrada", "editDig_fechad", {.readOnly = true});
    hasta = new ui::DateEdit(panel);
    hasta->setObjectName("editdig_fechah");
    hasta->setReadOnly(true);
    f.add(hasta);
}

void mostrarFechasPeriodo(QLineEdit* ano, QLineEdit* periodo, ui::DateEdit* desde,
                          ui::DateEdit* hasta)
{
    // An unfinished pair is ignored without a message, since the user may still be on the way to
    // the second edit.
    if (ano->text().trimmed().isEmpty() || periodo->text().trimmed().isEmpty()) return;
    const auto p = PeriodoLocalidad(fdatamodulo->principal(), gs_loc_codigo, ano->text().toInt(),
                                    periodo->text().toInt());
    if (!p) {
        ui::mostrarError("Periodo no encontradao.");
        return;
    }
    desde->setDate(p->inicio);
    hasta->setDate(p->fin);
}

void exigirPeriodo(QLineEdit* ano, QLineEdit* periodo, ui::DateEdit* desde, ui::DateEdit* hasta)
{
    // The order of the list is the order of the checks: the first empty edit gets the focus and
    // its message is the one thrown.
    const QList<QPair<QLineEdit*, QString>> requeridos = {
        {ano, "Debe especificar un año."},
        {periodo, "Debe especificar un periodo."},
        {desde, "Debe especificar una fecha de inicio."},
        {hasta, "Debe especificar una fecha fin."}};
    for (const auto& [campo, mensaje] : requeridos) {
        if (campo->text().trimmed().isEmpty()) {
            campo->setFocus();
            throw Rechazo(mensaje);
        }
    }
}

std::function<void(int, int)> avanceEn(QProgressBar* g)
{
    // The maximum goes first because QProgressBar ignores a value outside its range: with the
    // default 0 to 100, step 120 of 250 would be lost. processEvents lets the bar repaint while
    // the run holds the thread.
    return [g](int hechas, int total) {
        g->setMaximum(total);
        g->setValue(hechas);
        QApplication::processEvents();
    };
}

void completarGauge(QProgressBar* g)
{
    // A run over nothing leaves the range at 0 to 0, which Qt draws as a busy bar; 0 to 1 with
    // value 1 shows it full.
    if (g->maximum() <= g->minimum()) g->setRange(0, 1);
    g->setValue(g->maximum());
}

QProgressBar* nuevoGauge(QWidget* w)
{
    auto* g = new QProgressBar(w);
    g->setObjectName("Gauge1");
    g->setValue(0);
    return g;
}

QHBoxLayout* botonera(QWidget* w, QPushButton*& procesar, QPushButton*& limpiar)
{
    auto* h = new QHBoxLayout;
    procesar = new QPushButton("Procesar", w);
    procesar->setObjectName("BtnProcesar");
    limpiar = new QPushButton("Limpiar", w);
    limpiar->setObjectName("btnLimpiar");
    h->addStretch();
    h->addWidget(procesar);
    h->addWidget(limpiar);
    return h;
}

}  // namespace mayor
