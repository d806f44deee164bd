/*
 * Three fixed-asset screens: one runs the depreciation of a period, one generates its journal
 * entry, and one records revaluations and approves, rejects or prints them. Calculations and state
 * changes are done by ledger functions called with the connection; the screens validate input, ask
 * for confirmation and turn exceptions into messages. In the revaluation screen the dataset's
 * current record drives the bound fields, the state label and the buttons. Approval and rejection
 * work by record number on saved data, so the dataset is refreshed after them.
 */
#include "ledger/screens/uproactivos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/maestros.h"
#include "core/screens/uformas.h"
#include "ledger/activosfijos.h"
#include "ledger/generacion.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/enlaces.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/report/format.h"

// ---------------------------------------------------------------- depreciation calculation

TFProCalculoDepreciacion::TFProCalculoDepreciacion(QWidget* parent)
    : ui::ChildWindow("FProCalculoDepreciacion", parent)
{
    setWindowTitle("Calculo de Depreciación de Activos");
    auto* cabecera = new QWidget(this);
    ui::Fields f(cabecera);
    editpfi_ano = f.edit("Año", "editpfi_ano", {.width = 60, .maxLength = 4});
    editdpf_codigo = f.edit("Periodo", "editdpf_codigo", {.width = 40, .maxLength = 2});
    f.label("Fecha de Entrada");
    editDig_fechad = f.edit("Desde", "editDig_fechad", {.readOnly = true, .width = 100});
    editdig_fechah = f.edit("Hasta", "editdig_fechah", {.readOnly = true, .width = 100});
    f.stretch();
    BtnProcesar = new QPushButton("Procesar", this);
    BtnProcesar->setObjectName("BtnProcesar");
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    auto* botones = new QHBoxLayout;
    botones->addWidget(BtnProcesar);
    botones->addWidget(btnLimpiar);
    botones->addStretch();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addLayout(botones);
    l->addStretch();
    l->addWidget(Gauge1);
    connect(BtnProcesar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { BtnProcesarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });
    // Each activation starts with blank fields, so a year and period typed before leaving the
    // window are not kept.
    connect(this, &ui::ChildWindow::activated, this, [this] { btnLimpiarClick(); });
    ui::onExit(editdpf_codigo, [this] { ui::guarded([this] { editdpf_codigoExit(); }); });
    resize(380, 220);
}

TFProCalculoDepreciacion::~TFProCalculoDepreciacion()
{
    ui::dropExitHandlers(this);
}

void TFProCalculoDepreciacion::btnLimpiarClick()
{
    for (QLineEdit* e : {editpfi_ano, editdpf_codigo, editDig_fechad, editdig_fechah}) e->clear();
    // QProgressBar shows a busy animation when minimum and maximum are both 0, so the idle bar
    // gets the range 0 to 1.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    editpfi_ano->setFocus();
}

// Shows the date range of the typed period for information; BtnProcesarClick() reads year and
// period again and does not use these dates. Both fields are cleared before the lookup, so a
// failed one leaves no dates of another period.
void TFProCalculoDepreciacion::editdpf_codigoExit()
{
    if (editpfi_ano->text().trimmed().isEmpty() || editdpf_codigo->text().trimmed().isEmpty())
        return;
    editDig_fechad->clear();
    editdig_fechah->clear();
    const PeriodoActivos p = PeriodoActivosFijos(Conexion(), editpfi_ano->text().trimmed().toInt(),
                                                 editdpf_codigo->text().trimmed().toInt());
    editDig_fechad->setText(p.inicio.toString("dd/MM/yyyy"));
    editdig_fechah->setText(p.fin.toString("dd/MM/yyyy"));
}

// Invalid input throws Rechazo after the focus has moved to the field concerned, and two
// confirmations come before the calculation starts.
void TFProCalculoDepreciacion::BtnProcesarClick()
{
    bool anoOk = false;
    bool periodoOk = false;
    const int ano = editpfi_ano->text().trimmed().toInt(&anoOk);
    const int periodo = editdpf_codigo->text().trimmed().toInt(&periodoOk);
    if (!anoOk || ano <= 0) {
        editpfi_ano->setFocus();
        throw Rechazo("Debe especificar un año.");
    }
    if (!periodoOk || periodo <= 0) {
        editdpf_codigo->setFocus();
        throw Rechazo("Debe especificar un periodo.");
    }
    if (!ui::confirmarDosVeces("Desea calcular la depreciación de sus activos fijos ?",
                               "Está seguro(a) ?", false))
        return;
    auto reiniciar = [this] {
        Gauge1->setValue(0);
    };
    // The assets the run leaves out are named, so none is missed in silence.
    const QString omitidos = TextoActivosOmitidos(
        ActivosOmitidosDepreciacion(Conexion(), ano, periodo));
    try {
        CalcularDepreciacion(Conexion(), ano, periodo, [this](int hechos, int total) {
            // The maximum is set first: QProgressBar ignores a value above it, and after a clear
            // it is still 1. With 3 of 12 done the bar stands at 25%.
            Gauge1->setMaximum(total);
            Gauge1->setValue(hechos);
        });
    } catch (const Rechazo& e) {
        reiniciar();
        // With nothing left out, the original exception goes on unchanged. Otherwise the list is
        // added on a new line, or stands alone when the refusal has no text.
        if (omitidos.isEmpty()) throw;
        throw Rechazo(e.text().isEmpty() ? omitidos : e.text() + "\n" + omitidos);
    } catch (const RechazoProceso& e) {
        reiniciar();
        // This refusal shows its own text and then the general message; the text of a db::Error
        // below goes to the log and the user sees just the general one.
        ui::mostrarError(e.text());
        ui::mostrarError(kErrorCalculoDepreciacion);
        return;
    } catch (const db::Error& e) {
        reiniciar();
        qWarning("calculo de depreciacion: %s", qPrintable(e.text()));
        ui::mostrarError(kErrorCalculoDepreciacion);
        return;
    }
    reiniciar();
    if (!omitidos.isEmpty()) ui::advertir(omitidos);
    ui::informar("Proceso terminado");
}

// ---------------------------------------------------------------- depreciation entry

TFAcfProEntradaDiario::TFAcfProEntradaDiario(QWidget* parent)
    : TFormaGeneracionEntrada("FAcfProEntradaDiario", "Entrada de Diario", OrigenActivosFijos(),
                              parent)
{
    // No document type here: the entry takes the depreciation of every asset.
    if (auto* grid = qobject_cast<QGridLayout*>(edittdo_codigo->parentWidget()->layout())) {
        // The row is found from the field's own position and its cells are hidden one by one,
        // which takes the caption and description beside the field as well. An empty cell gives a
        // null item, hence the tests.
        int fila = 0, col = 0, filas = 0, cols = 0;
        grid->getItemPosition(grid->indexOf(edittdo_codigo), &fila, &col, &filas, &cols);
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QLayoutItem* it = grid->itemAtPosition(fila, c))
                if (it->widget()) it->widget()->hide();
    }
    // Drops the existing connections from this button to the form, so a click runs buscar() and
    // its checks instead of going directly to the search.
    btnBuscar->disconnect(this);
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { buscar(); }); });
    connect(this, &ui::ChildWindow::activated, this, [this] {
        // An entry already on screen survives a change of window; without an entry number the form
        // is cleared.
        if (editCDI_CODIGO->text().trimmed().isEmpty()) btnLimpiarClick();
    });
}

// Requires year and period before handing over to btnBuscarClick(), which does the search.
void TFAcfProEntradaDiario::buscar()
{
    if (editPFI_ANO->text().trimmed().isEmpty()) {
        editPFI_ANO->setFocus();
        throw Rechazo("Debe especificar un Año. Por favor verifique.");
    }
    if (editPER_NUMERO->text().trimmed().isEmpty()) {
        editPER_NUMERO->setFocus();
        throw Rechazo("Debe especificar un Periodo. Por favor verifique.");
    }
    btnBuscarClick();
}

// ---------------------------------------------------------------- revaluations

TFProReevaluacionActivos::TFProReevaluacionActivos(QWidget* parent)
    : TFormaMaestra("FProReevaluacionActivos", "ReEvaluación de Activos Fijos", parent)
{
    tblReevaluacion = tablaCompania("activos_fijos_reevaluacion", {"cia_codigo", "afr_codigo"});
    AplicarReglasMaestro(*tblReevaluacion);
    ui::FieldBinder* b = binder(tblReevaluacion);

    auto* cabecera = new QWidget;
    ui::Fields h(cabecera);
    // Stays hidden until btnBuscarClick() shows it; its exit handler then searches, or starts a
    // new record when it is left empty.
    editafr_codigo = h.edit("", "editafr_codigo", {.width = 100});
    editafr_codigo->hide();
    btnBuscar = h.button("", "btnBuscar", "Busca Activo");
    btnBuscar->setText("Buscar");
    DBEdit1 = h.edit("Número", "DBEdit1", {.readOnly = true, .width = 100});
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    b->edit(DBEdit1, "afr_codigo");
    DBEdit3 = h.date("Fecha", "DBEdit3", {.width = 100});
    b->edit(DBEdit3, "afr_fecha");
    DBEdit2 = h.edit("Concepto", "DBEdit2", {.width = 420});
    b->edit(DBEdit2, "afr_concepto");
    DBEdit4 = h.edit("Activo", "DBEdit4", {.lookup = true, .upper = true, .width = 100});
    DBEdit4->setProperty("DataField", "ACF_CODIGO");
    b->edit(DBEdit4, "acf_codigo");
    editActivo = h.beside("editActivo", {.readOnly = true, .width = 300});
    // The description is looked up from the asset of the current record instead of being bound to
    // a column. Without an open table or a current row the field is blank.
    b->computed(editActivo, [](db::TableDataset& d) {
        if (!d.isOpen() || d.position() < 0) return QString();
        return LeerSituacionActivo(Conexion(), d.str("acf_codigo")).descripcion;
    });

    auto* situaciones = new QWidget;
    auto* g = new QGridLayout(situaciones);
    g->addWidget(new QLabel("Situación Anterior"), 0, 1);
    g->addWidget(new QLabel("Situación Actual"), 0, 2);
    // Caption, earlier column, new column, and whether the value is a right-aligned number or a
    // date. The name lists below run parallel by index: row 4 binds DBEdit13 to acf_vl_anterior
    // and DBEdit14 to acf_vl_actual.
    const QList<std::tuple<QString, QString, QString, bool>> filas = {
        {"Vida Util", "acf_vu_anterior", "acf_vu_actual", true},
        {"Fecha Retiro", "acf_fr_anterior", "acf_fr_actual", false},
        {"Valor Original", "acf_vo_anterior", "acf_vo_actual", true},
        {"Valor Salvamento", "acf_vs_anterior", "acf_vs_actual", true},
        {"Valor en Libro", "acf_vl_anterior", "acf_vl_actual", true}};
    const QStringList antes = {"DBEdit5", "DBEdit6", "DBEdit7", "DBEdit8", "DBEdit13"};
    const QStringList despues = {"DBEdit9", "DBEdit10", "DBEdit11", "DBEdit12", "DBEdit14"};
    for (int i = 0; i < filas.size(); ++i) {
        const auto& [titulo, anterior, actual, derecha] = filas[i];
        g->addWidget(new QLabel(titulo), i + 1, 0);
        QLineEdit* a = derecha ? new QLineEdit : new ui::DateEdit;
        QLineEdit* n = derecha ? new QLineEdit : new ui::DateEdit;
        a->setObjectName(antes[i]);
        n->setObjectName(despues[i]);
        // The earlier situation is filled in by DBEdit4Exit(), so it can be neither typed nor
        // reached with Tab.
        a->setReadOnly(true);
        a->setFocusPolicy(Qt::NoFocus);
        for (QLineEdit* e : {a, n}) {
            e->setFixedWidth(130);
            if (derecha) e->setAlignment(Qt::AlignRight);
        }
        b->edit(a, anterior);
        b->edit(n, actual);
        g->addWidget(a, i + 1, 1);
        g->addWidget(n, i + 1, 2);
    }
    g->setColumnStretch(3, 1);

    auto* pie = new QHBoxLayout;
    pie->addWidget(new QLabel("Estado:"));
    lblEstado = new QLabel;
    lblEstado->setObjectName("lblEstado");
    pie->addWidget(lblEstado);
    pie->addStretch();
    BtnAprobar = new QPushButton("Aprobar");
    BtnAprobar->setObjectName("BtnAprobar");
    btnRechazar = new QPushButton("Rechazar");
    btnRechazar->setObjectName("btnRechazar");
    btnImprimir = new QPushButton("Imprimir");
    btnImprimir->setObjectName("btnImprimir");
    for (QPushButton* p : {BtnAprobar, btnRechazar, btnImprimir}) pie->addWidget(p);

    connect(BtnAprobar, &QPushButton::clicked, this, [this] { BtnAprobarClick(); });
    connect(btnRechazar, &QPushButton::clicked, this, [this] { btnRechazarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    ui::onExit(editafr_codigo, [this] { editafr_codigoExit(); });
    ui::onExit(DBEdit4, [this] { DBEdit4Exit(); });
    connect(tblReevaluacion, &db::TableDataset::currentChanged, this, [this] { mostrarEstado(); });
    connect(tblReevaluacion, &db::TableDataset::stateChanged, this, [this] { mostrarEstado(); });
    db::chain(tblReevaluacion->onNewRecord, [this](db::TableDataset&) {
        // Queued so that the focus moves once control is back in the event loop; append() can be
        // called from the exit handler of the search box, while a focus change is still in
        // progress.
        QMetaObject::invokeMethod(DBEdit3, [this] { DBEdit3->setFocus(); }, Qt::QueuedConnection);
    });
    connect(this, &ui::ChildWindow::activated, this, [this] { FormActivate(); });

    presentar = [this](report::Report& r) {
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(situaciones);
    l->addLayout(pie);
    l->addStretch();
    resize(640, 440);
}

TFProReevaluacionActivos::~TFProReevaluacionActivos()
{
    // The exit handlers use the dataset and the fields through this, so they go before the base
    // destructors start deleting children.
    ui::dropExitHandlers(this);
}

// Without a working company the table is made read-only and is not opened. The state is shown here
// only after the datasets have opened.
void TFProReevaluacionActivos::FormActivate()
{
    if (gs_cia_codigo.trimmed().isEmpty()) {
        tblReevaluacion->setReadOnly(true);
        ui::mostrarError(kSinCompaniaActivos);
        return;
    }
    if (openDatasets()) mostrarEstado();
}

// Starts with approval off and rejection on, then corrects them for the record. A blank state
// counts as "P" and leaves both enabled; "A" and "R" leave both disabled, since the decision has
// been taken.
void TFProReevaluacionActivos::mostrarEstado()
{
    BtnAprobar->setEnabled(false);
    btnRechazar->setEnabled(true);
    if (!tblReevaluacion->isOpen() || tblReevaluacion->position() < 0) {
        lblEstado->clear();
        btnRechazar->setEnabled(false);
        return;
    }
    const QString estado = tblReevaluacion->str("afr_estado").trimmed();
    if (estado.isEmpty() || estado == "P") {
        lblEstado->setText("Pendiente");
        BtnAprobar->setEnabled(true);
    } else if (estado == "A") {
        lblEstado->setText("Aprobada");
        btnRechazar->setEnabled(false);
    } else if (estado == "R") {
        lblEstado->setText("Rechazada");
        btnRechazar->setEnabled(false);
    }
}

void TFProReevaluacionActivos::btnBuscarClick()
{
    editafr_codigo->clear();
    editafr_codigo->show();
    editafr_codigo->setFocus();
}

// Ends the search begun by btnBuscarClick(). An empty box starts a new record, a number found
// among the dataset's rows becomes the current record, and one not found keeps the box open with
// the focus in it.
void TFProReevaluacionActivos::editafr_codigoExit()
{
    // Hiding the box can itself take the focus away and call this handler again; without this test
    // the empty box would append a second record.
    if (editafr_codigo->isHidden()) return;
    const QString texto = editafr_codigo->text().trimmed();
    db::TableDataset& t = *tblReevaluacion;
    if (texto.isEmpty()) {
        editafr_codigo->hide();
        ui::guarded([&] { t.append(); });
        return;
    }
    // The current record has to leave edit mode before another can be chosen; if that fails, the
    // box stays open with its text.
    if (!ui::guarded([&] { t.checkBrowseMode(); })) return;
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    // ok is part of the loop condition, so text like "12A" tests no row and falls through to the
    // not-found message.
    for (int i = 0; ok && i < t.count(); ++i)
        if (t.valueAt(i, "afr_codigo").toLongLong() == numero) {
            ui::guarded([&] { t.moveTo(i); });
            editafr_codigo->clear();
            editafr_codigo->hide();
            return;
        }
    ui::informar(kReevaluacionNoEncontrada);
    editafr_codigo->setFocus();
}

// Checks the typed asset and, for a new record, copies its current figures. Outside edit mode it
// does nothing, so browsing through the field does not rewrite a record.
void TFProReevaluacionActivos::DBEdit4Exit()
{
    db::TableDataset& t = *tblReevaluacion;
    const QString codigo = DBEdit4->text().trimmed();
    if (!t.isEditing() || codigo.isEmpty()) return;
    const SituacionActivo s = LeerSituacionActivo(Conexion(), codigo);
    if (!s.enUso) {
        ui::informar(kActivoNoEnUso);
        DBEdit4->setFocus();
        return;
    }
    editActivo->setText(s.descripcion);
    // An existing record keeps its stored figures; the copy below serves a new one.
    if (t.state() != db::TableDataset::State::Insert) return;
    ui::guarded([&] {
        t.setValue("acf_codigo", codigo);
        const QVariant retiro = s.fechaRetiro.isValid() ? QVariant(s.fechaRetiro) : QVariant();
        // Both sides start equal, so the user changes just what the revaluation alters. A useful
        // life of 60 goes to acf_vu_anterior and acf_vu_actual; typing 84 in the second leaves 60
        // as the earlier value. A missing retirement date is set as null.
        for (const QString& lado : {QString("anterior"), QString("actual")}) {
            t.setValue("acf_vu_" + lado, s.vidaUtil);
            t.setValue("acf_fr_" + lado, retiro);
            t.setValue("acf_vo_" + lado, s.valorOriginal);
            t.setValue("acf_vs_" + lado, s.valorSalvamento);
            t.setValue("acf_vl_" + lado, s.valorLibro);
        }
    });
}

void TFProReevaluacionActivos::BtnAprobarClick()
{
    if (!ui::confirmarDosVeces("Desea aprobar esta transacción ?",
                               "Está seguro(a) de aprobar esta transacción ?", false))
        return;
    // The approval receives just the record number, so values still being edited on screen would
    // not be part of it. They have to be saved first.
    if (tblReevaluacion->isEditing()) {
        ui::informar(kGrabarReevaluacion);
        return;
    }
    try {
        AprobarReevaluacion(Conexion(), tblReevaluacion->integer("afr_codigo"));
    } catch (const db::Error& e) {
        // A missing asset is recognised by its message text and gets its own notice and focus;
        // other errors go to the log. The general message follows in both cases.
        if (e.text() == kActivoFijoNoEncontrado) {
            ui::informar(kActivoFijoNoEncontrado);
            DBEdit4->setFocus();
        } else {
            qWarning("aprobacion de reevaluacion: %s", qPrintable(e.text()));
        }
        ui::mostrarError(kErrorReevaluacion);
        ui::guarded([this] { tblReevaluacion->refresh(); });
        return;
    }
    ui::guarded([this] { tblReevaluacion->refresh(); });
    mostrarEstado();
    // Both buttons go off even if the refresh failed and the row in memory still says pending.
    BtnAprobar->setEnabled(false);
    btnRechazar->setEnabled(false);
    ui::informar(kReevaluacionTerminada);
}

// Follows the same order as BtnAprobarClick(), but logs every db::Error without a special case for
// a missing asset.
void TFProReevaluacionActivos::btnRechazarClick()
{
    if (!ui::confirmarDosVeces("Desea Rechazar esta transacción ?",
                               "Está seguro(a) de Rechazar esta transacción ?", false))
        return;
    if (tblReevaluacion->isEditing()) {
        ui::informar(kGrabarReevaluacion);
        return;
    }
    try {
        RechazarReevaluacion(Conexion(), tblReevaluacion->integer("afr_codigo"));
    } catch (const db::Error& e) {
        qWarning("rechazo de reevaluacion: %s", qPrintable(e.text()));
        ui::mostrarError(kErrorReevaluacion);
        ui::guarded([this] { tblReevaluacion->refresh(); });
        return;
    }
    ui::guarded([this] { tblReevaluacion->refresh(); });
    mostrarEstado();
    BtnAprobar->setEnabled(false);
    btnRechazar->setEnabled(false);
    ui::informar(kReevaluacionTerminada);
}

// Prints the saved revaluation: the row is read again by number, so unsaved edits do not appear.
// The state is taken from the screen label, not from that row.
void TFProReevaluacionActivos::btnImprimirClick()
{
    const auto fila = tblReevaluacion->position() < 0
                          ? std::nullopt
                          : ReevaluacionImpresion(Conexion(), tblReevaluacion->integer("afr_codigo"));
    if (!fila) {
        btnImprimir->setFocus();
        throw Rechazo(kReclasificacionNoEncontrada);
    }
    const db::Row& f = *fila;
    auto r = std::make_unique<report::Report>("rReevaluacion");
    r->setDocumentName("ReEvaluacion de Activos Fijos");
    r->page().halfLetter().setMargins(6.35);
    r->setPreviewMaximized(true);
    report::Band& d = r->detail();
    d.setHeight(120);
    const double ancho = r->page().bodyWidth();
    // Places one text in the detail band and returns the element, so the caller can go on to set
    // its alignment.
    auto texto = [&](const QString& t, double x, double y, double w, bool negrita = false) {
        report::Element& e = d.label(t).at(x, y).size(w, 5);
        if (negrita) e.bold();
        return &e;
    };
    texto(f.str("cia_descripcion").trimmed(), 0, 0, ancho, true)->alignCenter();
    texto("ReEvaluacion de Activos Fijos", 0, 6, ancho, true)->alignCenter();
    texto("Número:", 0, 16, 25);
    texto(QString::number(f.integer("afr_codigo")), 26, 16, 40);
    texto(lblEstado->text(), ancho - 50, 16, 50, true)->alignRight();
    texto("Fecha:", 0, 22, 25);
    texto(f.date("afr_fecha").toString("dd/MM/yyyy"), 26, 22, 40);
    texto("Concepto:", 0, 28, 25);
    texto(f.str("afr_concepto").trimmed(), 26, 28, ancho - 26);
    texto("Activo:", 0, 34, 25);
    texto(f.str("acf_codigo").trimmed() + "  " + f.str("acf_descripcion").trimmed(), 26, 34,
          ancho - 26);
    const double mitad = ancho / 2;
    // Draws the two situations side by side: lado 0 starts at x = 0 and lado 1 at half the width,
    // and the suffix picks the columns. The five values stand at y = 51, 57, 63, 69 and 75,
    // between the heading at 44 and the signature lines at 100.
    for (int lado = 0; lado < 2; ++lado) {
        const double x = lado * mitad;
        const QString s = lado == 0 ? "anterior" : "actual";
        texto(lado == 0 ? "Situación Anterior" : "Situación Actual", x, 44, mitad - 4, true);
        const QList<QPair<QString, QString>> valores = {
            {"Fecha de Retiro:", f.date("acf_fr_" + s).toString("dd/MM/yyyy")},
            {"Vida Util:", QString::number(f.integer("acf_vu_" + s))},
            {"Valor Original:", num::formatear(f.dbl("acf_vo_" + s), report::kMascaraMonto)},
            {"Valor de Salvamento:", num::formatear(f.dbl("acf_vs_" + s), report::kMascaraMonto)},
            {"Valor en Libro:", num::formatear(f.dbl("acf_vl_" + s), report::kMascaraMonto)}};
        for (int i = 0; i < valores.size(); ++i) {
            texto(valores[i].first, x, 51 + i * 6, 45);
            texto(valores[i].second, x + 46, 51 + i * 6, 40)->alignRight();
        }
    }
    d.line(10, 100, 80, 100);
    d.line(ancho - 80, 100, ancho - 10, 100);
    texto("Realizado Por", 10, 101, 70)->alignCenter();
    texto("Autorizado Por", ancho - 80, 101, 70)->alignCenter();
    // The labels above already hold their text, so the data is a single row with the number and
    // does not feed them.
    r->setData(report::Data(QStringList{"afr_codigo"},
                            QList<QVariantList>{QVariantList{QVariant(f.integer("afr_codigo"))}}));
    // The member keeps the report alive after this method returns; the next print replaces it.
    reporte_ = std::move(r);
    if (presentar) presentar(*reporte_);
}
