/*
 * Builds the common frame of a document screen (header panel, line grid, optional strip and
 * totals, button row) and runs the rules its screens share. Derived screens fill the header,
 * columns and totals, and override the hooks that the base calls from field exits, cell exits and
 * buttons. Opening a document writes type and number, runs their exits so the screen loads it,
 * then applies the inquiry lock. The state and printed-document checks work by switching
 * btnGrabar, which the hooks are expected to call for once the document is known.
 */
#include "core/screens/formadocumento.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/upassword.h"
#include "platform/ui/campos.h"
#include "platform/ui/salidas.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

TFormaDocumento::TFormaDocumento(const QString& nombreForma, const QString& titulo, QWidget* parent)
    : ui::ChildWindow(nombreForma, parent)
{
    setWindowTitle(titulo);
    cabecera_ = new QWidget(this);
    cabecera_->setObjectName("pnlCabecera");

    sgDetalle = new ui::StringGrid(this);
    sgDetalle->setObjectName("sgDetalle");
    sgDetalle->setEntryRow(true);
    sgDetalle->onCellLeave = [this](int col, int row) { return salirCelda(col, row); };
    sgDetalle->onRowRemoved = [this](int) { lineaBorrada(); };

    auto* botones = botones_ = new QHBoxLayout;
    auto boton = [&](QPushButton*& b, const QString& texto, const QString& nombre) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
    };
    boton(btnGrabar, "Grabar", "btnGrabar");
    boton(btnImprimir, "Imprimir", "btnImprimir");
    boton(btnLimpiar, "Limpiar", "btnLimpiar");
    // Going to print the document in hand is not leaving a field left as it was (a field just
    // typed in is still checked first); clearing takes nothing typed at all.
    ui::sinSalidaDeCampos(btnImprimir);
    ui::sinSalidaDeCampos(btnLimpiar);
    botones->addStretch();
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnLimpiarClick(); }); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera_);
    l->addWidget(sgDetalle, 1);
    // The strip and the totals panel start hidden and so take no room in the layout until pie() or
    // definirTotales() shows them.
    pie_ = new QWidget(this);
    pie_->setObjectName("pnlPie");
    pie_->setVisible(false);
    l->addWidget(pie_);
    panelTotales_ = new QWidget(this);
    panelTotales_->setObjectName("pnlTotales");
    panelTotales_->setVisible(false);
    l->addWidget(panelTotales_);
    l->addLayout(botones);

    // The type lookup offers the types of the screen in use, which it knows by this name.
    connect(this, &ui::ChildWindow::activated, this, [this] { gs_forma_activa = formName(); });
    // Cleared only while it still names this screen: another screen activated in the meantime
    // keeps its own name there.
    connect(this, &ui::ChildWindow::closing, this, [this] {
        if (gs_forma_activa.compare(formName(), Qt::CaseInsensitive) == 0) gs_forma_activa.clear();
    });
}

// Done while the members still exist, since the connected lambdas use them through this.
TFormaDocumento::~TFormaDocumento()
{
    disconnectHandlers();
}

// The order matters: inquiry mode closes without asking, and the question appears only when
// cambiosSinGrabar() reports work to lose.
bool TFormaDocumento::canClose()
{
    return consulta_ || !cambiosSinGrabar() || ui::preguntar(kCerrarSinGrabar);
}

// A screen that never calls this leaves the three edits null, which is why abrirDocumento and
// limpiar test them before use.
void TFormaDocumento::agregarTipoNumero(ui::Fields& f, const QString& tituloTipo,
                                        const QString& tituloNumero, const QString& nombreNumero)
{
    editTdo_codigo = f.edit(tituloTipo, "editTdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editdocumento = f.beside("editdocumento", {.readOnly = true, .width = 250});
    // Document numbers are whole numbers: a letter typed there is refused as it is typed.
    editNumero = f.edit(tituloNumero, nombreNumero, {.width = 90, .right = true, .digits = 9});
    ui::onExit(editTdo_codigo, [this] { tipoExit(); });
    ui::onExit(editNumero, [this] { numeroExit(); });
}

// The list is kept because salirCelda and escribirNumero look up a column's type and mask by its
// grid index, so list order and grid order are the same.
void TFormaDocumento::definirColumnas(const QList<ColumnaDocumento>& columnas)
{
    columnas_ = columnas;
    sgDetalle->setColumnCount(static_cast<int>(columnas.size()));
    QStringList titulos;
    for (int c = 0; c < columnas.size(); ++c) {
        const ColumnaDocumento& k = columnas.at(c);
        titulos << k.titulo;
        sgDetalle->setColWidth(c, k.ancho);
        sgDetalle->setReadOnlyColumn(c, k.soloLectura);
        sgDetalle->setRightAligned(c, k.tipo == ColumnaDocumento::Cantidad ||
                                          k.tipo == ColumnaDocumento::Monto);
        if (!k.campoBusqueda.isEmpty()) sgDetalle->setLookupField(c, k.campoBusqueda);
    }
    sgDetalle->setCaptions(titulos);
    sgDetalle->reset(0);
}

ui::StringGrid* TFormaDocumento::listaSeleccion()
{
    if (seleccion_) return seleccion_;
    seleccion_ = new ui::StringGrid(this);
    seleccion_->setObjectName("sgBalance");
    seleccion_->setToolTip("Haga Doble Click para seleccionar o Retornar");
    seleccion_->setMinimumHeight(120);
    seleccion_->hide();
    // Inserted right below the line grid, above the strip and the totals.
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) l->insertWidget(l->indexOf(sgDetalle) + 1, seleccion_);
    seleccion_->installEventFilter(this);
    connect(seleccion_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ui::guarded([&] { elegirSeleccion(row); }); });
    return seleccion_;
}

void TFormaDocumento::elegirSeleccion(int row)
{
    // The current row is -1 when nothing is selected, so Enter on an empty list ends here. If
    // seleccionElegida throws, the list stays visible for another choice.
    if (row < 0 || row >= seleccion_->rowCount()) return;
    seleccionElegida(row);
    seleccion_->hide();
}

// Esc and Enter are consumed with true so the list does not also act on them; other keys and
// events go on to the base class.
bool TFormaDocumento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == seleccion_ && seleccion_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Escape) {
            seleccion_->hide();
            sgDetalle->setFocus();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const int row = seleccion_->currentRow();
            ui::guarded([&] { elegirSeleccion(row); });
            return true;
        }
    }
    return ui::ChildWindow::eventFilter(objeto, evento);
}

// Checks and formats the cell first and calls celdaExit last, so the screen's rule reads the text
// as it will be shown. Blank cells skip the number check but still reach celdaExit, as do cells of
// other column types.
bool TFormaDocumento::salirCelda(int col, int row)
{
    if (col >= 0 && col < columnas_.size()) {
        const ColumnaDocumento& k = columnas_.at(col);
        const QString texto = sgDetalle->cells(col, row).trimmed();
        const bool numerica = k.tipo == ColumnaDocumento::Cantidad || k.tipo == ColumnaDocumento::Monto;
        if (numerica && !texto.isEmpty()) {
            // Letters are refused, as in the number fields, instead of reading as 0.
            bool ok = false;
            const double valor = num::leerCampo(texto, &ok);
            if (!ok) throw Rechazo(num::textoNoNumerico(texto));
            if (k.tipo == ColumnaDocumento::Cantidad) {
                // A quantity keeps what was typed, up to three decimals, and shows them.
                if (!num::cantidadAdmitida(texto)) {
                    // A quantity such as 1.2345, with four decimals, is erased before the refusal,
                    // whereas text that is no number stays in the cell to be corrected.
                    sgDetalle->setCells(col, row, QString());
                    throw Rechazo(num::kCantidadDecimales);
                }
                sgDetalle->setCells(col, row, num::formatearCantidad(valor));
            } else if (!k.mascara.isEmpty()) {
                sgDetalle->setCells(col, row, num::formatear(valor, k.mascara));
            }
        }
    }
    return celdaExit(col, row);
}

// Sections are numbered across both groups: with three captions and two hidden ones, 0 to 2 are
// shown and 3 and 4 only store text. Call it once, because a second call would append its sections
// after the existing ones instead of replacing them.
void TFormaDocumento::definirTotales(const QStringList& titulos, int ocultas)
{
    auto* g = new QGridLayout(panelTotales_);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(2);
    g->setVerticalSpacing(0);
    for (int i = 0; i < titulos.size() + ocultas; ++i) {
        auto* e = new QLineEdit(panelTotales_);
        e->setObjectName(QString("editTotal%1").arg(i));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        if (i < titulos.size()) {
            auto* t = new QLabel(titulos.at(i), panelTotales_);
            t->setAlignment(Qt::AlignCenter);
            t->setFrameShape(QFrame::StyledPanel);
            g->addWidget(t, 0, i);
            g->addWidget(e, 1, i);
        } else {
            e->setVisible(false);
        }
        totales_ << e;
    }
    panelTotales_->setVisible(true);
}

// An index out of range reads as empty text, and fijarTotal ignores it in the same way.
QString TFormaDocumento::total(int seccion) const
{
    return seccion >= 0 && seccion < totales_.size() ? totales_.at(seccion)->text() : QString();
}

double TFormaDocumento::totalNumero(int seccion) const
{
    return num::leer(total(seccion));
}

void TFormaDocumento::fijarTotal(int seccion, const QString& texto)
{
    if (seccion >= 0 && seccion < totales_.size()) totales_.at(seccion)->setText(texto);
}

QWidget* TFormaDocumento::pie()
{
    pie_->setVisible(true);
    return pie_;
}

QPushButton* TFormaDocumento::agregarBoton(const QString& texto, const QString& nombre,
                                           const QString& hint)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    if (!hint.isEmpty()) b->setToolTip(hint);
    // After the base's buttons, before the stretch that closes the row.
    botones_->insertWidget(botones_->count() - 1, b);
    return b;
}

double TFormaDocumento::numero(int col, int row) const
{
    return num::leer(sgDetalle->cells(col, row));
}

void TFormaDocumento::escribirNumero(int col, int row, double valor)
{
    const bool enRango = col >= 0 && col < columnas_.size();
    // Quantities bypass the mask, since one with two decimals would drop the third decimal a
    // quantity may carry. A column outside the list is written with an empty mask.
    if (enRango && columnas_.at(col).tipo == ColumnaDocumento::Cantidad) {
        sgDetalle->setCells(col, row, num::formatearCantidad(valor));
        return;
    }
    const QString mascara = enRango ? columnas_.at(col).mascara : QString();
    sgDetalle->setCells(col, row, num::formatear(valor, mascara));
}

QList<int> TFormaDocumento::filasConDatos() const
{
    QList<int> out;
    // Starts after the fixed rows so that the captions are not taken for a line.
    for (int r = sgDetalle->fixedRows(); r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->isRowEmpty(r)) out << r;
    return out;
}

double TFormaDocumento::totalColumna(int col) const
{
    double total = 0;
    // If amounts round to two decimals, two lines of 1.004 show 1.00 each and add up to 2.00,
    // while rounding only the sum 2.008 would give 2.01. The last rounding removes the binary
    // residue of the additions.
    for (int r : filasConDatos()) total += num::redondearMonto(numero(col, r));
    return num::redondearMonto(total);
}

// The mode is stored before the exits run so the hooks can ask modoConsulta(). Type goes before
// number, because a number identifies a document only within its type. The exits are called by
// hand, as setting text moves no focus. With number 0 no document is recalled. Locking comes last,
// so it also sees fields the exits made read-only.
void TFormaDocumento::abrirDocumento(const ArgumentosDocumento& a)
{
    argumentos_ = a;
    consulta_ = a.consulta;
    if (editTdo_codigo && !a.tdo_codigo.isEmpty()) {
        editTdo_codigo->setText(a.tdo_codigo);
        ui::guarded([this] { tipoExit(); });
    }
    if (editNumero && a.numero > 0) {
        editNumero->setText(QString::number(a.numero));
        ui::guarded([this] { numeroExit(); });
    }
    btnGrabar->setVisible(!consulta_);
    btnImprimir->setVisible(!consulta_);
    bloquear(consulta_);
}

// Remembers just the edits it locked itself, so fields that were already read-only, such as the
// type's description, stay so after unlocking. Locking twice is harmless: the second pass finds
// them read-only and skips them.
void TFormaDocumento::bloquear(bool bloqueado)
{
    if (bloqueado) {
        for (QLineEdit* e : findChildren<QLineEdit*>()) {
            // Cell editors belong to the grid, which is locked as a whole.
            if (e->isReadOnly() || ui::StringGrid::fromWidget(e)) continue;
            e->setReadOnly(true);
            bloqueados_ << e;
        }
    } else {
        // An edit deleted while locked has become a null QPointer and is skipped.
        for (const QPointer<QLineEdit>& e : std::as_const(bloqueados_))
            if (e) e->setReadOnly(false);
        bloqueados_.clear();
    }
    sgDetalle->setEditTriggers(bloqueado ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::AllEditTriggers);
    btnLimpiar->setEnabled(!bloqueado);
}

// The state is trimmed and upper-cased but the codes in cerrados are not, so they must be given in
// upper case: " a " matches "A". A state not in the list, blank included, leaves the document open
// to changes.
bool TFormaDocumento::aplicarEstado(const QString& estado,
                                    const QList<QPair<QString, QString>>& cerrados)
{
    const QString e = estado.trimmed().toUpper();
    for (const auto& [codigo, mensaje] : cerrados) {
        if (codigo == e) {
            ui::informar(mensaje);
            btnGrabar->setEnabled(false);
            return false;
        }
    }
    btnGrabar->setEnabled(true);
    return true;
}

// One function shared by all document screens; assigning to the returned reference changes the
// prompt for every one of them.
std::function<db::Row()>& TFormaDocumento::pedirSupervisor()
{
    static std::function<db::Row()> f = [] {
        TFPassWord d(TFPassWord::Modo::Supervisor);
        if (d.exec() != QDialog::Accepted) return db::Row();
        return d.filaUsuario();
    };
    return f;
}

bool TFormaDocumento::permitirModificarImpreso(bool impreso, bool usuarioPuede, const QString& mensaje)
{
    // Dropped first, so an approval given for an earlier document is never credited to this one.
    aprobadoPor_.clear();
    if (!impreso || usuarioPuede) {
        btnGrabar->setEnabled(true);
        return true;
    }
    ui::advertir(mensaje);
    // An unset prompt counts as a cancelled one; calling an empty std::function would throw.
    const db::Row supervisor = pedirSupervisor() ? pedirSupervisor()() : db::Row();
    // Logging in is not enough: the approver's own row must carry "S" in the permission column,
    // otherwise saving is disabled and the message is shown again.
    if (supervisor.isEmpty() || supervisor.str("usr_modificar_imprimir").trimmed() != "S") {
        btnGrabar->setEnabled(false);
        ui::advertir(mensaje);
        return false;
    }
    aprobadoPor_ = supervisor.str("usr_codigo").trimmed();
    btnGrabar->setEnabled(true);
    return true;
}

void TFormaDocumento::limpiar()
{
    for (QLineEdit* e : cabecera_->findChildren<QLineEdit*>()) e->clear();
    sgDetalle->reset(0);
    aprobadoPor_.clear();
    // The previous document's state or printed lock may have disabled saving, which must not carry
    // over to a new one.
    btnGrabar->setEnabled(true);
    if (editTdo_codigo) editTdo_codigo->setFocus();
}

TFormaDocumento* AbrirDocumentoMDI(const QString& clase, const ArgumentosDocumento& a)
{
    ui::ChildWindow* w = AbrirFormularioMDI(clase);
    // The cast gives null both for no window and for a window of another kind; in the second case
    // that window stays open without receiving the arguments.
    auto* d = qobject_cast<TFormaDocumento*>(w);
    if (d) d->abrirDocumento(a);
    return d;
}
