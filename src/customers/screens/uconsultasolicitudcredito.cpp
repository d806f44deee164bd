/*
 * Lists credit requests in a read-only grid, prints that list and, when opened from an invoice
 * form, hands back the request picked. A first query runs while the window is being built, using
 * the customer left in gs_clt_codigo; later ones take their filter from a panel that is hidden
 * until asked for. Both end in mostrarFilas, which keeps the rows in filas_ and draws them.
 * Printing and double-clicking work from filas_ and not from the cell texts, so the grid and the
 * list must stay in the same order. The picked number goes back through
 * gs_numero_solicitud_credito.
 */
#include "customers/screens/uconsultasolicitudcredito.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "customers/clientes_reglas.h"
#include "customers/reports/reportessolicitudes.h"
#include "customers/solicitudes_reglas.h"
#include "platform/db/connection.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"

TFconsultasolicitudcredito::TFconsultasolicitudcredito(QWidget* parent)
    : ui::ChildWindow("fconsultasolicitudcredito", parent)
{
    setWindowTitle("Consulta de Solicitud de Crédito");
    // Kept as a replaceable function, so the display can be swapped without touching
    // btnImprimirClick.
    presentar = [this](report::Report& r) {
        MaximizarVistaPrevia(r);
        report::Preview::run(r, r.previewMaximized(), this);
    };
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnFiltro = new QPushButton("Filtro", this);
    btnFiltro->setObjectName("btnFiltro");
    btnImprimir = new QPushButton("Imprimir", this);
    btnImprimir->setObjectName("btnImprimir");
    chkAcuse = new QCheckBox("Acuse de Recibo", this);
    chkAcuse->setObjectName("chkAcuse");
    barra->addWidget(btnFiltro);
    barra->addWidget(btnImprimir);
    barra->addWidget(chkAcuse);
    barra->addStretch();
    raiz->addLayout(barra);

    panelFiltro = new QWidget(this);
    panelFiltro->setObjectName("panelFiltro");
    ui::Fields f(panelFiltro);
    editFechaDesde = f.date("Fecha Desde", "editFechaDesde");
    editFechaHasta = f.date("Fecha Hasta", "editFechaHasta");
    editNumeroDesde = f.edit("Numero Desde", "editNumeroDesde", {.width = 100, .right = true});
    editNumeroHasta = f.edit("Numero Hasta", "editNumeroHasta", {.width = 100, .right = true});
    editCliente = f.edit("Cliente", "editCliente", {.lookup = true, .upper = true, .width = 120});
    editNombreCliente = f.beside("editNombreCliente", {.readOnly = true, .width = 260});
    cbEstado = f.combo("Estado", "cbEstado", kEstadosConsultaSolicitud);
    // The text shown in the combo is also what the filter carries as its state, both for the
    // opening query and for later ones, so this wording must match an entry of
    // kEstadosConsultaSolicitud.
    cbEstado->setCurrentText("Pendientes");
    cbOrden = f.combo("Ordenado por", "cbOrden", kOrdenesConsultaSolicitud);
    cbOrden->setCurrentText("Nombres");
    btnConsultar = f.button("Consultar", "btnConsultar");
    btnCerrar = new QPushButton("Cerrar", panelFiltro);
    btnCerrar->setObjectName("btnCerrar");
    f.add(btnCerrar);
    raiz->addWidget(panelFiltro);
    panelFiltro->hide();

    // The seven columns, their headings and the celdas list in mostrarFilas follow one order; a
    // change to one needs the same change in the other two. Sorting stays off, because
    // gridDobleClick uses the row position as an index into filas_.
    gridSolicitudes = new QTableWidget(0, 7, this);
    gridSolicitudes->setObjectName("gridSolicitudes");
    gridSolicitudes->setHorizontalHeaderLabels({"Fecha", "Numero Solicitud", "Codigo Cliente",
                                                "Nombre(s)", "Apellido(s)", "Estado en cobros",
                                                "Facturada"});
    // Without this a double click would open a cell editor, as that is one of the table's default
    // edit triggers, and here it has to pick the request.
    gridSolicitudes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSolicitudes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSolicitudes->verticalHeader()->hide();
    raiz->addWidget(gridSolicitudes, 1);

    connect(btnFiltro, &QPushButton::clicked, this, [this] { btnFiltroClick(); });
    connect(btnConsultar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnConsultarClick(); }); });
    // Hides just the panel, not the window; what was typed in the filter stays for the next time.
    connect(btnCerrar, &QPushButton::clicked, panelFiltro, &QWidget::hide);
    connect(btnImprimir, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnImprimirClick(); }); });
    connect(gridSolicitudes, &QTableWidget::cellDoubleClicked, this,
            [this](int fila, int) { gridDobleClick(fila); });
    ui::onExit(editCliente, [this] { editClienteExit(); });

    // The opener hands over its customer, and the invoice forms are still the active form here.
    editCliente->setText(gs_clt_codigo.trimmed());
    // The opening query differs from those of the panel: it sets soloLocalidad and paraFactura,
    // and it leaves dates, numbers and order at the defaults of FiltroSolicitudes.
    FiltroSolicitudes inicial;
    inicial.cliente = gs_clt_codigo.trimmed();
    inicial.soloLocalidad = true;
    // Worked out once, while the window opens, and used again by gridDobleClick to decide whether
    // a row may be picked.
    gb_factura = EsFormaFactura(gs_forma_activa);
    inicial.paraFactura = gb_factura;
    inicial.estado = cbEstado->currentText();
    // An exception leaving the constructor would destroy the half-built window, so the query runs
    // inside ui::guarded. An empty result simply shows an empty grid, without the warning that
    // btnConsultarClick gives.
    ui::guarded([this, inicial] { mostrarFilas(ConsultarSolicitudes(Conexion(), inicial)); });
    resize(820, 520);
}

void TFconsultasolicitudcredito::btnFiltroClick()
{
    panelFiltro->show();
    editFechaDesde->setFocus();
}

// Collects the panel's values as they stand. The customer is trimmed, while the number limits go
// as typed; soloLocalidad and paraFactura are not set here and keep their defaults.
FiltroSolicitudes TFconsultasolicitudcredito::filtroPanel() const
{
    FiltroSolicitudes f;
    f.cliente = editCliente->text().trimmed();
    f.desde = editFechaDesde->date();
    f.hasta = editFechaHasta->date();
    f.numeroDesde = editNumeroDesde->text();
    f.numeroHasta = editNumeroHasta->text();
    f.estado = cbEstado->currentText();
    f.orden = cbOrden->currentText();
    return f;
}

void TFconsultasolicitudcredito::btnConsultarClick()
{
    // The rows are replaced before the check, so a search that finds nothing also empties the grid
    // and leaves nothing to print or pick.
    mostrarFilas(ConsultarSolicitudes(Conexion(), filtroPanel()));
    // On an empty result the panel stays open with its values, so the filter can be changed and
    // tried again; it is hidden only when there are rows to see.
    if (filas_.isEmpty()) {
        ui::advertir(kSinDatosCriterio);
        btnConsultar->setFocus();
        return;
    }
    panelFiltro->hide();
}

void TFconsultasolicitudcredito::mostrarFilas(const QList<db::Row>& filas)
{
    // Stored together with the drawing so that row i of the grid is filas_.at(i), which
    // gridDobleClick depends on.
    filas_ = filas;
    gridSolicitudes->setRowCount(static_cast<int>(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const db::Row& r = filas.at(i);
        // In these rows clt_codigo holds the number of the request and codigo_cliente the
        // customer's code; mixing them up would show and return the wrong one.
        const QStringList celdas = {r.date("clt_fecha_ingreso").toString("dd/MM/yyyy"),
                                    r.str("clt_codigo").trimmed(),
                                    r.str("codigo_cliente").trimmed(),
                                    r.str("clt_nombres").trimmed(),
                                    r.str("clt_apellidos").trimmed(),
                                    TextoEstadoSolicitud(r.str("cltestado").trimmed()),
                                    TextoFacturada(r.str("cltindfacturada"))};
        // The table takes ownership of each item and deletes the one it replaces, so redrawing
        // over old rows needs no cleanup.
        for (int j = 0; j < celdas.size(); ++j)
            gridSolicitudes->setItem(i, j, new QTableWidgetItem(celdas.at(j)));
    }
}

void TFconsultasolicitudcredito::editClienteExit()
{
    const QString clt = editCliente->text().trimmed();
    // An empty code skips the read and gives an empty row, which blanks the name below. A code
    // that yields no customer does the same, without a message, and stays in the field for the
    // query to use.
    const db::Row k = clt.isEmpty() ? db::Row() : LeerCliente(Conexion(), clt);
    editNombreCliente->setText(
        k.isEmpty() ? QString()
                    : (k.str("clt_nombres").trimmed() + " " + k.str("clt_apellidos").trimmed()));
}

void TFconsultasolicitudcredito::btnImprimirClick()
{
    // Besides having nothing to print, the heading takes the company name and slogan from the
    // first row, and first() must not be called on an empty list.
    if (filas_.isEmpty()) {
        ui::advertir(kSinDatosCriterio);
        return;
    }
    CabeceraConsultaSolicitudes cab;
    cab.compania = filas_.first().str("cia_descripcion").trimmed();
    cab.slogan = filas_.first().str("cia_slogan").trimmed();
    cab.filtro = cbEstado->currentText();
    cab.rango = RangoFechasSolicitudes(editFechaDesde->date(), editFechaHasta->date());
    cab.usuario = gs_usr_codigo;
    std::unique_ptr<report::Report> r =
        ReporteConsultaSolicitudes(filas_, chkAcuse->isChecked(), cab);
    // The report is destroyed when this function returns, so presentar must be done with it by
    // then.
    presentar(*r);
}

void TFconsultasolicitudcredito::gridDobleClick(int fila)
{
    // Outside an invoice a double click does nothing. The bounds check keeps a row number without
    // a matching entry from reaching at().
    if (!gb_factura || fila < 0 || fila >= filas_.size()) return;
    // The request number, not the customer's code, is left in the global before the window closes,
    // so it is already there when the invoice form continues.
    gs_numero_solicitud_credito = filas_.at(fila).str("clt_codigo").trimmed();
    close();
}
