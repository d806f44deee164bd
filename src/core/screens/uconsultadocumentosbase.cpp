/*
 * Opens the document of the current list row, read-only, on top of the search screen that
 * TFListaDocumentosBase provides. Enter arrives through an event filter on the grid and a
 * double-click through dobleClicLista; both end in abrirDocumentoActual, which reads the key from
 * the row's cells.
 */
#include "core/screens/uconsultadocumentosbase.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include "core/screens/formadocumento.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/stringgrid.h"

TFConsultaDocumentosBase::TFConsultaDocumentosBase(const QString& nombreForma,
                                                   const QString& titulo,
                                                   const QString& claseDocumento, QWidget* parent)
    : TFListaDocumentosBase(nombreForma, titulo, parent), claseDocumento_(claseDocumento)
{
    detalleCompletoAlBuscar = false;
    sgTransacciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgTransacciones->installEventFilter(this);
}

bool TFConsultaDocumentosBase::eventFilter(QObject* o, QEvent* e)
{
    if (o == sgTransacciones && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter is consumed here, so neither the grid nor its parents act on it as well.
            ui::guarded([this] { abrirDocumentoActual(); });
            return true;
        }
    }
    return TFListaDocumentosBase::eventFilter(o, e);
}

TFormaDocumento* TFConsultaDocumentosBase::abrirDocumentoActual()
{
    const int fila = sgTransacciones->row();
    if (fila < 0) return nullptr;
    // Column 1 holds the document type and column 2 its number. Text that is not a number converts
    // to 0, so blank or unfilled rows fail the test below and give null.
    const QString tdo = sgTransacciones->cells(1, fila).trimmed();
    const qint64 numero = sgTransacciones->cells(2, fila).trimmed().toLongLong();
    if (tdo.isEmpty() || numero <= 0) return nullptr;
    return AbrirDocumentoMDI(claseDocumento_, {.tdo_codigo = tdo, .numero = numero, .consulta = true});
}

void TFConsultaDocumentosBase::limpiarBusqueda()
{
    LimpiarControles(this);
    InicializarGrid(sgTransacciones, 0);
    InicializarGrid(sgDetalle, 0);
    // Goes back to the first tab once the criteria and both grids are empty.
    pcPrincipal->setCurrentIndex(0);
}
