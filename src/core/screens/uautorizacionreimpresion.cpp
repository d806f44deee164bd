/*
 * Lists undecided reprint requests and lets the user grant or cancel the selected one.
 * btnBuscarClick loads filas_ and mirrors it row by row in DBGrid1, so the grid's current row
 * serves as the index into filas_ both for the reason shown below the grid and for the decision.
 * The two buttons and a double click all end in decidir, which checks rights, asks twice, records
 * the outcome and then searches again.
 */
#include "core/screens/uautorizacionreimpresion.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/documents/reimpresion.h"
#include "core/textos.h"
#include "platform/db/connection.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"

namespace {

// An invalid date gives a blank cell.
QString fecha(const db::Row& r, const QString& columna)
{
    const QDate d = r.date(columna);
    return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

}  // namespace

TFAutorizacionReImpresionTransacciones::TFAutorizacionReImpresionTransacciones(QWidget* parent)
    : ui::ChildWindow("FAutorizacionReImpresionTransacciones", parent)
{
    setWindowTitle("Autorización de ReImpresión de Transacciones");

    auto* filtros = new QWidget(this);
    ui::Fields f(filtros);
    editloc_codigo =
        f.edit("Localidad", "editloc_codigo", {.lookup = true, .upper = true, .width = 60});
    editloc_descripcion = f.beside("editloc_descripcion", {.readOnly = true, .width = 260});
    edittdo_codigo =
        f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    edittdo_descripcion = f.beside("edittdo_descripcion", {.readOnly = true, .width = 260});
    editnumero_transaccion =
        f.edit("Número Transacción", "editnumero_transaccion", {.width = 100, .right = true});
    btnBuscar = new QPushButton("Buscar", filtros);
    btnBuscar->setObjectName("btnBuscar");
    f.add(btnBuscar);
    f.stretch();
    ui::onExit(editloc_codigo, [this] { editloc_codigoExit(); });
    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });

    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setHorizontalHeaderLabels(
        {"Tipo Trs", "Número Trs", "Fecha Trs", "Cliente", "Monto", "Solicitado Por", "Fecha"});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(3, 220);
    memoCausa = new QPlainTextEdit(this);
    memoCausa->setObjectName("memoCausa");
    memoCausa->setReadOnly(true);
    memoCausa->setFixedHeight(60);

    btnAutorizar = new QPushButton("Autorizar", this);
    btnAutorizar->setObjectName("btnAutorizar");
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    // Both stay disabled until a search finds rows; decidir also relies on this state.
    btnAutorizar->setEnabled(false);
    btnCancelar->setEnabled(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAutorizar);
    botones->addWidget(btnCancelar);

    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnAutorizar, &QPushButton::clicked, this, [this] { btnAutorizarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    // A double click reaches the slot even while the button is disabled, so decidir has to test
    // that itself.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnAutorizarClick(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { mostrarCausa(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(filtros, 0, Qt::AlignLeft);
    l->addWidget(DBGrid1, 1);
    l->addWidget(memoCausa);
    l->addLayout(botones);
    resize(860, 480);

    // Setting the text from code does not count as leaving the field, so the exit handler is
    // called by hand to fill in the description.
    editloc_codigo->setText(gs_loc_codigo);
    editloc_codigoExit();
}

void TFAutorizacionReImpresionTransacciones::editloc_codigoExit()
{
    // Cleared first, so a blank code or a failed lookup does not leave the description of the
    // previous one.
    editloc_descripcion->clear();
    const QString codigo = editloc_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    ui::guarded([&] { editloc_descripcion->setText(BuscarLocalidad(codigo, false)); });
}

void TFAutorizacionReImpresionTransacciones::edittdo_codigoExit()
{
    edittdo_descripcion->clear();
    const QString codigo = edittdo_codigo->text().trimmed();
    if (codigo.isEmpty()) return;
    ui::guarded([&] { edittdo_descripcion->setText(BuscarTipoDocumento(codigo)); });
}

void TFAutorizacionReImpresionTransacciones::btnBuscarClick()
{
    const QString localidad = editloc_codigo->text().trimmed();
    if (localidad.isEmpty()) {
        ui::advertir("Debe especificar una localidad.");
        editloc_codigo->setFocus();
        return;
    }
    ui::guarded([&] {
        // Stays empty when the field is blank, which keeps "no number given" distinct from a typed
        // 0.
        std::optional<qint64> numero;
        if (!editnumero_transaccion->text().trimmed().isEmpty())
            numero = static_cast<qint64>(ConvertirTextoANumero(editnumero_transaccion->text()));
        filas_ = SolicitudesReImpresionPendientes(fdatamodulo->principal(), gs_cia_codigo,
                                                  localidad, edittdo_codigo->text(), numero);
    });
    // Dropping to zero rows first discards the old cells and the old current row before the new
    // list goes in.
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(filas_.size()));
    for (int i = 0; i < filas_.size(); ++i) {
        const db::Row& r = filas_[i];
        // The order must match the header labels set in the constructor; the alignment test below
        // also counts on the number being column 1 and the amount column 4.
        const QStringList celdas{r.str("tdo_codigo"),
                                 QString::number(r.integer("numero_transaccion")),
                                 fecha(r, "fecha_transaccion"),
                                 r.str("cliente"),
                                 FormatearNumero(r.dbl("monto_transaccion"), "#,0.00"),
                                 r.str("solicitado_por"),
                                 fecha(r, "fecha_solicitud")};
        for (int c = 0; c < celdas.size(); ++c) {
            auto* item = new QTableWidgetItem(celdas[c]);
            if (c == 1 || c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, item);
        }
    }
    if (!filas_.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    // Called directly as well, because an empty result selects no cell and the reason of an
    // earlier request has to go.
    mostrarCausa();
    btnAutorizar->setEnabled(!filas_.isEmpty());
    btnCancelar->setEnabled(!filas_.isEmpty());
}

void TFAutorizacionReImpresionTransacciones::mostrarCausa()
{
    // currentRow is -1 when nothing is selected. The range check also covers signals that arrive
    // while the grid is being refilled, when its rows and filas_ may differ in number.
    const int fila = DBGrid1->currentRow();
    memoCausa->setPlainText(
        fila >= 0 && fila < filas_.size() ? filas_[fila].str("causa_reimpresion") : QString());
}

void TFAutorizacionReImpresionTransacciones::btnAutorizarClick()
{
    decidir(true);
}

void TFAutorizacionReImpresionTransacciones::btnCancelarClick()
{
    decidir(false);
}

void TFAutorizacionReImpresionTransacciones::decidir(bool autorizar)
{
    const int fila = DBGrid1->currentRow();
    // Testing btnAutorizar serves for cancelling too, since a search enables or disables both
    // buttons together.
    if (fila < 0 || fila >= filas_.size() || !btnAutorizar->isEnabled()) return;
    // Held by value, so the request being decided stays the same even if filas_ is replaced while
    // the questions are open.
    const db::Row r = filas_[fila];
    db::Connection& c = fdatamodulo->principal();
    // Refused before the questions: nobody is asked twice to then be told no.
    bool permitido = false;
    if (!ui::guarded([&] { permitido = PuedeAutorizarReImpresion(c, gs_usr_codigo); })) return;
    if (!permitido) {
        ui::advertir(kSinPermisoReImpresion);
        return;
    }
    const QString solicitante = r.str("solicitado_por");
    // Applies to granting only: a user with the permission may still cancel a request of their
    // own.
    if (autorizar && EsSolicitudPropia(solicitante, gs_usr_codigo)) {
        ui::advertir(kAutorizacionPropia);
        return;
    }
    const QString accion = autorizar ? "autorizar" : "cancelar";
    if (!ui::preguntar("Desea " + accion + " esta solicitud de ReImpresión?", false)) return;
    if (!ui::preguntar("Está seguro(a) de " + accion + " esta solicitud de ReImpresión?", false))
        return;
    try {
        // The key comes from the row, not from the search fields, which may have been edited since
        // the search.
        const DocumentoReImpresion d{r.str("cia_codigo"), r.str("loc_codigo"), r.str("tdo_codigo"),
                                     r.integer("numero_transaccion")};
        if (autorizar)
            AutorizarSolicitudReImpresion(c, d, solicitante, gs_usr_codigo);
        else
            CancelarSolicitudReImpresion(c, d, solicitante, gs_usr_codigo);
    } catch (const db::Error& e) {
        // Returns without searching again, so the list and the selection stay as they were and the
        // user can retry.
        ui::mostrarError(kProcesoCanceladoPor + e.text());
        return;
    }
    ui::informar("Proceso terminado satisfactoriamente.");
    // Searches with the filters as they stand now, which need not be those that produced the
    // previous list.
    btnBuscarClick();
}
