/*
 * Searches invoices by criteria, lists them, shows the lines of the selected one and opens it in
 * the invoice form. The three pages follow that path: the search fills facturas_ and the grid
 * together, and the detail page and the double click use the grid's current row as an index into
 * facturas_. Grid and list must therefore keep the same order and be emptied together. The chosen
 * document travels to the form through two globals, which are reset when this window closes.
 */
#include "sales/screens/uconfacturas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/menu/variantes.h"
#include "platform/ui/campos.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

// Builds the three pages and connects the signals afterwards, so that adding the pages does not
// trigger the page-change handler on widgets not yet created.
TFconFacturas::TFconFacturas(QWidget* parent) : ui::ChildWindow("fconfacturas", parent)
{
    setWindowTitle("Consulta de Facturas");
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(PageControl1);

    auto* criterios = new QWidget;
    criterios->setObjectName("tsCriterios");
    auto* lc = new QVBoxLayout(criterios);
    auto* campos = new QWidget(criterios);
    ui::Fields f(campos);
    edittdo_codigo =
        f.edit("Tipo Documento", "edittdo_codigo", {.lookup = true, .upper = true, .width = 60});
    editDocumento = f.beside("editDocumento", {.readOnly = true, .width = 220});
    editfac_codigod = f.edit("Desde Número", "editfac_codigod", {.width = 90, .right = true});
    editfac_codigoh = f.edit("Hasta Número", "editfac_codigoh", {.width = 90, .right = true});
    editfac_fechad = f.date("Desde Fecha", "editfac_fechad");
    editfac_fechah = f.date("Hasta Fecha", "editfac_fechah");
    editclt_codigo = f.edit("Cliente", "editclt_codigo", {.lookup = true, .width = 200});
    Editven_codigo = f.edit("Vendedor", "Editven_codigo", {.lookup = true, .upper = true, .width = 60});
    Editcaj_codigo = f.edit("Caja", "Editcaj_codigo", {.lookup = true, .upper = true, .width = 60});
    Editncf = f.edit("NCF", "Editncf", {.width = 160});
    Editdiv_codigo = f.edit("División", "Editdiv_codigo", {.upper = true, .width = 60});
    Editdivision = f.beside("Editdivision", {.readOnly = true, .width = 220});
    QStringList horas;
    // Two-digit hours from "06" to "23", 18 entries; the zero padding turns 6 into "06". The
    // chosen text goes into the filter as it is.
    for (int h = 6; h <= 23; ++h) horas << QString("%1").arg(h, 2, 10, QChar('0'));
    cbHora = f.combo("Hora", "cbHora", horas);
    chkHora = new QCheckBox("Filtar  por hora", campos);
    chkHora->setObjectName("chkHora");
    f.add(chkHora);
    chkpendientes = f.check("Pendiente de retirar", "chkpendientes");
    f.stretch();
    lc->addWidget(campos);
    auto* botones = new QHBoxLayout;
    btnBuscar = new QPushButton("Buscar", criterios);
    btnBuscar->setObjectName("btnBuscar");
    btnLimpiar = new QPushButton("Limpiar", criterios);
    btnLimpiar->setObjectName("btnLimpiar");
    botones->addWidget(btnBuscar);
    botones->addWidget(btnLimpiar);
    botones->addStretch();
    lc->addLayout(botones);
    PageControl1->addTab(criterios, "Criterio de Busqueda");

    sgTransacciones = new ui::StringGrid;
    sgTransacciones->setObjectName("sgTransacciones");
    sgTransacciones->setColumnCount(kColumnas);
    // The captions must stay in the order of the column constants that btnBuscarClick uses to fill
    // the cells.
    sgTransacciones->setCaptions({"S", "Tipo", "Número", "Fecha", "Cliente", "Nombre Cliente",
                                  "Vendedor", "Localidad", "Caja", "Monto", "Status", "Hora"});
    for (int c = 0; c < kColumnas; ++c) sgTransacciones->setReadOnlyColumn(c);
    sgTransacciones->setRightAligned(cMonto);
    sgTransacciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgTransacciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTransacciones->reset(0);
    PageControl1->addTab(sgTransacciones, "Facturas");

    dbgDetalle = new QTableWidget;
    dbgDetalle->setObjectName("dbgDetalle");
    // sgTransaccionesExit fills these seven columns by position, so a change here needs the same
    // change in its list of values.
    dbgDetalle->setColumnCount(7);
    dbgDetalle->setHorizontalHeaderLabels({"Tipo Doc", "Número", "Artículo",
                                           "Descripción del Artículo", "Cantidad", "Precio",
                                           "Importe"});
    dbgDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageControl1->addTab(dbgDetalle, "Detalle de Facturas");

    ui::onExit(edittdo_codigo, [this] { edittdo_codigoExit(); });
    ui::onExit(Editdiv_codigo, [this] { Editdiv_codigoExit(); });
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnLimpiarClick(); }); });
    connect(sgTransacciones, &QTableWidget::cellDoubleClicked, this,
            [this] { ui::guarded([this] { sgTransaccionesDblClick(); }); });
    // The lines follow the list whenever the detail page comes up.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // Index 2 is the detail page, given by the order of the addTab calls: criteria 0, invoices
        // 1, detail 2. Inserting a page before it would shift the number.
        if (i == 2) ui::guarded([this] { sgTransaccionesExit(); });
        resize(i == 0 ? QSize(503, 203) : QSize(830, 549));
    });
    connect(this, &ui::ChildWindow::activated, this,
            [this] { ui::guarded([this] { FormActivate(); }); });
    connect(this, &ui::ChildWindow::closing, this, [this] { FormClose(); });

    editfac_fechad->setDate(QDate::currentDate());
    editfac_fechah->setDate(QDate::currentDate());
    resize(503, 420);
}

TFconFacturas::~TFconFacturas()
{
    disconnectHandlers();
}

// Proposes the division of the working location. Activation can happen many times, so a division
// already present is respected; one left blank is proposed again at the next activation.
void TFconFacturas::FormActivate()
{
    if (!Editdiv_codigo->text().trimmed().isEmpty()) return;
    db::Row loc;
    BuscarLocalidad(gs_loc_codigo, false, &loc);
    // No location row means no division to propose, and the field stays blank.
    if (loc.isEmpty()) return;
    Editdiv_codigo->setText(loc.str("div_codigo").trimmed());
    // Setting the text from code does not count as leaving the field, so the description lookup is
    // called directly.
    Editdiv_codigoExit();
}

// Drops the document chosen by the double click, so that it does not linger in the globals once
// this window is gone.
void TFconFacturas::FormClose()
{
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
}

// A blank type is accepted and just leaves the description empty. The description is cleared
// before the check, so a rejected type does not keep the previous one's name.
void TFconFacturas::edittdo_codigoExit()
{
    const QString tdo = edittdo_codigo->text().trimmed();
    editDocumento->clear();
    if (tdo.isEmpty()) return;
    try {
        editDocumento->setText(consultafacturas::VerificarTipo(Conexion(), tdo));
    } catch (const Rechazo&) {
        // Returns the user to the rejected code, then rethrows so that the message is still
        // handled further up.
        edittdo_codigo->setFocus();
        throw;
    }
}

void TFconFacturas::Editdiv_codigoExit()
{
    const QString div = Editdiv_codigo->text().trimmed();
    Editdivision->setText(div.isEmpty() ? QString() : BuscarDivision(div));
}

// Collects the criteria without validating them against each other; a range typed backwards goes
// to the search as typed.
consultafacturas::Filtro TFconFacturas::filtro() const
{
    consultafacturas::Filtro f;
    f.div_codigo = Editdiv_codigo->text();
    f.tdo_codigo = edittdo_codigo->text();
    // Tells "no limit" apart from zero: "120" gives 120 and "0" gives 0, while a blank or "12a"
    // fails the conversion and yields no value.
    auto numero = [](QLineEdit* e) -> std::optional<qint64> {
        bool ok = false;
        const qint64 n = e->text().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    };
    f.desde = numero(editfac_codigod);
    f.hasta = numero(editfac_codigoh);
    f.fechaDesde = editfac_fechad->date();
    f.fechaHasta = editfac_fechah->date();
    f.cliente = editclt_codigo->text();
    f.ven_codigo = Editven_codigo->text();
    f.caj_codigo = Editcaj_codigo->text();
    f.ncf = Editncf->text();
    // No hour chosen filters by none.
    if (chkHora->isChecked()) f.hora = cbHora->currentText();
    f.pendientes = chkpendientes->isChecked();
    return f;
}

// Runs the search and shows the list, or returns to the criteria with a message when nothing
// matches.
void TFconFacturas::btnBuscarClick()
{
    // Emptied before the query, so a search that fails does not leave the old results on screen.
    sgTransacciones->reset(0);
    // Row i of the grid will be facturas_[i]; the detail page and the double click depend on it,
    // so sorting just the grid would make them pick the wrong invoice.
    facturas_ = consultafacturas::Buscar(Conexion(), filtro());
    if (facturas_.isEmpty()) {
        PageControl1->setCurrentIndex(0);
        ui::informar(consultafacturas::kSinRegistros);
        return;
    }
    sgTransacciones->setRowCount(static_cast<int>(facturas_.size()));
    for (int i = 0; i < facturas_.size(); ++i) {
        const consultafacturas::Factura& x = facturas_.at(i);
        // setCells takes the column first and then the row, the reverse of QTableWidget::setItem
        // used for the detail.
        auto poner = [&](int c, const QString& t) { sgTransacciones->setCells(c, i, t); };
        poner(cTipo, x.tdo_codigo);
        poner(cNumero, QString::number(x.fac_codigo));
        poner(cFecha, x.fac_fecha.toString("dd/MM/yyyy"));
        poner(cCliente, x.clt_codigo);
        poner(cNombre, x.nombre);
        poner(cVendedor, x.ven_nombre);
        poner(cLocalidad, x.loc_codigo);
        poner(cCaja, x.caj_codigo);
        poner(cMonto, num::formatear(x.fac_neto, "#,0.00"));
        poner(cStatus, x.fac_estado);
        poner(cHora, x.hora_add);
    }
    // Makes the first invoice current, so going straight to the detail page already has a row to
    // show.
    sgTransacciones->setCurrentCell(0, cTipo);
    PageControl1->setCurrentIndex(1);
}

// Empties the text criteria and the results. The dates, division, hour and pending mark keep their
// values.
void TFconFacturas::btnLimpiarClick()
{
    for (QLineEdit* e : {edittdo_codigo, editDocumento, editfac_codigod, editfac_codigoh,
                         editclt_codigo, Editven_codigo, Editcaj_codigo, Editncf})
        e->clear();
    sgTransacciones->reset(0);
    dbgDetalle->setRowCount(0);
    // Goes with the grid reset above: an invoice left here would have no row to match it.
    facturas_.clear();
}

// Reloads the lines of the current invoice. The old ones are removed first, so without a valid
// selection the page is blank instead of showing another invoice's lines.
void TFconFacturas::sgTransaccionesExit()
{
    dbgDetalle->setRowCount(0);
    const int r = sgTransacciones->currentRow();
    // currentRow is -1 when no cell is current, as after a reset.
    if (r < 0 || r >= facturas_.size()) return;
    const consultafacturas::Factura& x = facturas_.at(r);
    // The location comes from the invoice and not from the working location, because the list may
    // hold invoices of other locations.
    const QList<db::Row> lineas =
        consultafacturas::Lineas(Conexion(), x.loc_codigo, x.tdo_codigo, x.fac_codigo);
    dbgDetalle->setRowCount(static_cast<int>(lineas.size()));
    for (int i = 0; i < lineas.size(); ++i) {
        const db::Row& l = lineas.at(i);
        // Same order as the detail headers, since the position in this list is the column number.
        const QStringList valores = {l.str("tdo_codigo").trimmed(),
                                     QString::number(l.integer("fac_codigo")),
                                     l.str("art_codigo").trimmed(),
                                     l.str("art_descripcion").trimmed(),
                                     num::formatear(l.dbl("dfa_cantidad"), "#,0.00"),
                                     num::formatear(l.dbl("dfa_precio"), "#,0.00"),
                                     num::formatear(l.dbl("dfa_neto"), "#,0.00")};
        // The table takes ownership of the items, and setRowCount(0) deletes them at the next
        // load.
        for (int c = 0; c < valores.size(); ++c)
            dbgDetalle->setItem(i, c, new QTableWidgetItem(valores.at(c)));
    }
}

// Opens the current invoice in its form, provided that it belongs to the working location.
void TFconFacturas::sgTransaccionesDblClick()
{
    const int r = sgTransacciones->currentRow();
    if (r < 0 || r >= facturas_.size()) return;
    // The invoice form reads the working location's documents: another location's invoice of
    // the same type and number would open in its place.
    const QString loc = facturas_.at(r).loc_codigo.trimmed();
    // Both codes are trimmed so that padding alone does not make the same location look different.
    if (loc != gs_loc_codigo.trimmed()) {
        ui::informar(consultafacturas::OtraLocalidad(loc));
        return;
    }
    // Set before the form opens, because these globals carry the type and number to it.
    gs_tdo_codigo_doc = facturas_.at(r).tdo_codigo;
    gi_numero_doc = facturas_.at(r).fac_codigo;
    // The form of the installation's kind of invoice: another form would save the invoice
    // without what only its own form keeps (a seller per line, the interest terms).
    const QString clase = ElegirClaseFactura(fdatamodulo->principal());
    // If that form is not available nothing is opened, and the two globals keep the document until
    // another double click or the close.
    if (FormularioDisponible(clase)) AbrirFormularioMDI(clase);
}
