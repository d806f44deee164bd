/*
 * Runs a search whose rows come from the derived screen, folds them into one list row per document
 * and keeps the detail lines in memory, so moving from one document to another needs no new query.
 * The derived constructor adds its fields through criterio() and then calls terminarDiseno, which
 * creates the buttons and columns the search relies on. From then on tdocodigo and tricodigo name
 * the document in hand, and mostrarDetalle filters the stored lines by that pair.
 */
#include "core/screens/ulistadocumentosbase.h"

#include <QPushButton>
#include <algorithm>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/menu/formularios.h"
#include "core/screens/uformas.h"
#include "platform/db/error.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"

namespace {

void prepararGrilla(ui::StringGrid* g, const QStringList& columnas)
{
    g->setColumnCount(columnas.size());
    g->setRowCount(1);
    g->setCaptions(columnas);
    for (int i = 0; i < columnas.size(); ++i) g->setReadOnlyColumn(i);
}

}  // namespace

TFListaDocumentosBase::TFListaDocumentosBase(const QString& nombreForma, const QString& titulo,
                                             QWidget* parent)
    : ui::ChildWindow(nombreForma, parent)
{
    setWindowTitle(titulo);
    pcPrincipal = new QTabWidget(this);
    pcPrincipal->setObjectName("pcPrincipal");

    pnlCriterio_ = new QWidget;
    criterio_ = new ui::Fields(pnlCriterio_);

    auto* lista = new QWidget;
    sgTransacciones = new ui::StringGrid(lista);
    sgTransacciones->setObjectName("sgTransacciones");
    pieLista_ = new QVBoxLayout(lista);
    pieLista_->addWidget(sgTransacciones, 1);

    auto* detalle = new QWidget;
    sgDetalle = new ui::StringGrid(detalle);
    sgDetalle->setObjectName("sgDetalle");
    (new QVBoxLayout(detalle))->addWidget(sgDetalle);

    pcPrincipal->addTab(pnlCriterio_, "Criterio de Busqueda");
    pcPrincipal->addTab(lista, "Transacciones");
    pcPrincipal->addTab(detalle, "Detalle de Transacciones");
    (new QVBoxLayout(this))->addWidget(pcPrincipal);
    resize(760, 480);

    connect(sgTransacciones, &QTableWidget::cellDoubleClicked, this,
            [this] { ui::guarded([this] { dobleClicLista(); }); });
    ui::onExit(sgTransacciones, [this] { sgTransaccionesExit(); });
    // Tab 2 is the detail. Opening it reads the current row again, so the lines agree with the
    // list even if the list lost the focus no other way.
    connect(pcPrincipal, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 2) sgTransaccionesExit();
    });
}

TFListaDocumentosBase::~TFListaDocumentosBase()
{
    // The child widgets are destroyed later, by the base class, when this class's members are
    // already gone. A focus or tab change at that point would run a handler on them, so the
    // handlers go first.
    disconnectHandlers();
    ui::dropExitHandlers(this);
}

void TFListaDocumentosBase::terminarDiseno(const QStringList& columnasDocumento,
                                           const QStringList& columnasDetalle)
{
    criterio_->label(QString());  // the buttons on a row of their own
    btnBuscar = criterio_->button("Buscar", "btnBuscar");
    btnLimpiar = new QPushButton("Limpiar", pnlCriterio_);
    btnLimpiar->setObjectName("btnLimpiar");
    criterio_->add(btnLimpiar);
    criterio_->stretch();
    connect(btnBuscar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { ui::guarded([this] { limpiarBusqueda(); }); });
    // The mark column "S" goes in front, so cell i of celdasDocumento lands in column i + 1.
    prepararGrilla(sgTransacciones, QStringList{"S"} + columnasDocumento);
    prepararGrilla(sgDetalle, columnasDetalle);
}

void TFListaDocumentosBase::btnBuscarClick()
{
    // Read before anything is cleared: an error or an empty result leaves the previous list and
    // its detail as they were.
    const QList<db::Row> filas = leerDocumentos();
    if (filas.isEmpty()) {
        pcPrincipal->setCurrentIndex(0);
        throw db::Error("No se encontraron registros.");
    }
    InicializarGrid(sgTransacciones, 0);
    detalle_.clear();
    QString anterior;
    int fila = -1;
    for (const db::Row& r : filas) {
        const QStringList celdas = celdasDocumento(r);
        // A document listed without lines gives no detail row.
        const QStringList linea = celdasDetalle(r);
        // Stored before the test for a repeated document, otherwise only the first line of each
        // document would reach the detail.
        if (!linea.isEmpty())
            detalle_ << LineaDetalle{celdas.value(0), celdas.value(1).toLongLong(), linea};
        // The separator keeps type "1" with number "12" apart from type "11" with number "2". Only
        // neighbouring rows are compared, so rows not ordered by document would list one twice.
        const QString clave = celdas.value(0) + '\x1f' + celdas.value(1);
        if (clave == anterior) continue;  // further lines of the same document
        anterior = clave;
        sgTransacciones->setRowCount(++fila + 1);
        sgTransacciones->setCells(0, fila, QString());
        for (int i = 0; i < celdas.size(); ++i) sgTransacciones->setCells(i + 1, fila, celdas.at(i));
        // With the full detail the last document listed stays in hand; otherwise the first one
        // does.
        if (fila == 0 || detalleCompletoAlBuscar) {
            tdocodigo = celdas.value(0);
            tricodigo = celdas.value(1).toLongLong();
        }
    }
    if (detalleCompletoAlBuscar) {
        InicializarGrid(sgDetalle, 0);
        sgDetalle->setRowCount(std::max<int>(1, detalle_.size()));
        for (int f = 0; f < detalle_.size(); ++f)
            for (int i = 0; i < detalle_.at(f).celdas.size(); ++i)
                sgDetalle->setCells(i, f, detalle_.at(f).celdas.at(i));
    } else {
        // Column 1 is the first after the mark; row 0 is the document that mostrarDetalle then
        // shows.
        sgTransacciones->setCurrentCell(0, 1);
        mostrarDetalle();
    }
    trasBuscar();
    pcPrincipal->setCurrentIndex(1);
}

void TFListaDocumentosBase::sgTransaccionesExit()
{
    const int fila = sgTransacciones->row();
    // With no current row, or on the blank row of an empty list, the document in hand and the
    // detail stay unchanged.
    if (fila < 0 || sgTransacciones->cells(1, fila).isEmpty()) return;
    tdocodigo = sgTransacciones->cells(1, fila);
    tricodigo = sgTransacciones->cells(2, fila).toLongLong();
    mostrarDetalle();
}

void TFListaDocumentosBase::mostrarDetalle()
{
    InicializarGrid(sgDetalle, 0);
    int f = 0;
    for (const LineaDetalle& l : detalle_) {
        if (l.tdo != tdocodigo || l.tri != tricodigo) continue;
        // The grid grows only when a line matches, so lines of other documents leave no gaps.
        sgDetalle->setRowCount(f + 1);
        for (int i = 0; i < l.celdas.size(); ++i) sgDetalle->setCells(i, f, l.celdas.at(i));
        ++f;
    }
}
