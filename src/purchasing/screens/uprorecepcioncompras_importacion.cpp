// The reception's import panel: an invoice of another company (another RNC) copied into the
// grid, and the panels laid over the grid.

#include "purchasing/screens/uprorecepcioncompras.h"

#include <QFrame>
#include <QSignalBlocker>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

// Builds both panels hidden or ready to be shown over the grid. The import works as a chain: the
// company fills the locations and invoice types, and those three with the number identify the
// invoice that btnBuscarFacturaClick copies.
void TFProRecepcionComprasII::construirPaneles()
{
    framecompras = new Tframecomprassuplidorarticulos(this);
    framecompras->move(2, 212);

    panelExport = new QFrame(this);
    panelExport->setObjectName("panelExport");
    panelExport->setFrameShape(QFrame::Panel);
    // A child widget paints no background of its own by default; without this the grid beneath
    // would show between the fields.
    panelExport->setAutoFillBackground(true);
    auto* g = new QGridLayout(panelExport);
    auto* titulo = new QLabel("Seleccione una FACTURA de un RNC o EMPRESA diferente a la actual",
                              panelExport);
    g->addWidget(titulo, 0, 0, 1, 3);
    // Puts one label and its field on row r, the field spanning the two columns that the buttons
    // share below.
    auto fila = [&](int r, const QString& texto, QWidget* w) {
        g->addWidget(new QLabel(texto, panelExport), r, 0);
        g->addWidget(w, r, 1, 1, 2);
    };
    editfac_codigo = new QLineEdit(panelExport);
    editfac_codigo->setObjectName("editfac_codigo");
    // Ten digits can exceed a 32-bit integer (9,999,999,999), which is why the search reads the
    // number as 64-bit.
    editfac_codigo->setMaxLength(10);
    dblCompania = new QComboBox(panelExport);
    dblCompania->setObjectName("dblCompania");
    dblLocalidad = new QComboBox(panelExport);
    dblLocalidad->setObjectName("dblLocalidad");
    dbldocumento = new QComboBox(panelExport);
    dbldocumento->setObjectName("dbldocumento");
    fila(1, "No. Factura", editfac_codigo);
    fila(2, "Empresa", dblCompania);
    fila(3, "Localidad", dblLocalidad);
    fila(4, "Tipo Factura", dbldocumento);
    btnBuscarFactura = new QPushButton("Buscar", panelExport);
    btnBuscarFactura->setObjectName("btnBuscarFactura");
    btnCerrarFactura = new QPushButton("Cerrar", panelExport);
    btnCerrarFactura->setObjectName("btnCerrarFactura");
    g->addWidget(btnBuscarFactura, 5, 1);
    g->addWidget(btnCerrarFactura, 5, 2);
    // Nothing here places the panel in a layout, so it has to take its size from its contents once
    // they are all in.
    panelExport->adjustSize();
    panelExport->hide();
    connect(btnCerrarFactura, &QPushButton::clicked, panelExport, &QWidget::hide);
    // The search rejects by throwing Rechazo, and an exception must not escape from a Qt slot;
    // ui::guarded stands in between.
    connect(btnBuscarFactura, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnBuscarFacturaClick(); }); });
    // Enter in the number only moves to the search button, leaving the user to confirm. qOverload
    // picks the setFocus that takes no argument.
    connect(editfac_codigo, &QLineEdit::returnPressed, btnBuscarFactura,
            qOverload<>(&QWidget::setFocus));
    // Runs on each change of company, also one made by code, which is why limpiarCompanias blocks
    // the signal while it fills the list.
    connect(dblCompania, &QComboBox::currentIndexChanged, this,
            [this] { ui::guarded([this] { dblCompaniaExit(); }); });
    // Must come after the three lists have been created, since it empties or fills all of them.
    limpiarCompanias();
}

void TFProRecepcionComprasII::limpiarCompanias()
{
    // Qt selects the first item added to an empty combo and signals it. Unblocked, that would load
    // the locations and types of a company nobody chose. The blocker lasts until the method ends,
    // so the change to -1 is silent too and the dependent lists are cleared by hand.
    const QSignalBlocker b(dblCompania);
    dblCompania->clear();
    db::Query q(Conexion(), "select cia_codigo, cia_descripcion from companias order by cia_descripcion");
    q.open();
    // The description is what the user sees; the code travels as item data and is what the queries
    // receive.
    for (const db::Row& r : q.rows())
        dblCompania->addItem(r.str("cia_descripcion").trimmed(), r.str("cia_codigo").trimmed());
    dblCompania->setCurrentIndex(-1);
    dblLocalidad->clear();
    dbldocumento->clear();
}

// The dependent lists are emptied before anything else, so a location or type of the previous
// company can never stay selected beside the new one.
void TFProRecepcionComprasII::dblCompaniaExit()
{
    dblLocalidad->clear();
    dbldocumento->clear();
    const QString cia = dblCompania->currentData().toString();
    // With no company selected, currentData is invalid and reads as an empty text; both lists then
    // stay empty.
    if (cia.isEmpty()) return;
    db::Query l(Conexion());
    l.sql("select loc_codigo, loc_descripcion from localidades where cia_codigo = :cia")
        .sql(" order by loc_descripcion")
        .bind("cia", cia)
        .open();
    for (const db::Row& r : l.rows())
        dblLocalidad->addItem(r.str("loc_descripcion").trimmed(), r.str("loc_codigo").trimmed());
    db::Query t(Conexion());
    // Only types marked FT and D are offered, with the code in front of the description to tell
    // apart those with similar names.
    t.sql("select tdo_codigo, tdo_descripcion from tipos_documentos where cia_codigo = :cia")
        .sql("   and tdo_tipo = 'FT' and tdo_debito_credito = 'D' order by tdo_descripcion")
        .bind("cia", cia)
        .open();
    for (const db::Row& r : t.rows())
        dbldocumento->addItem("( " + r.str("tdo_codigo").trimmed() + " ) " +
                                  r.str("tdo_descripcion").trimmed(),
                              r.str("tdo_codigo").trimmed());
    // The first item added was selected by Qt; taking the selection away makes the user choose the
    // location and the type.
    dblLocalidad->setCurrentIndex(-1);
    dbldocumento->setCurrentIndex(-1);
}

void TFProRecepcionComprasII::btnBuscarFacturaClick()
{
    const QString texto = editfac_codigo->text().trimmed();
    if (texto.isEmpty()) {
        editfac_codigo->setFocus();
        return;
    }
    bool ok = false;
    // A number that does not parse skips the database and ends in the same rejection as an invoice
    // that does not exist.
    const qint64 numero = texto.toLongLong(&ok);
    const QList<db::Row> filas =
        ok ? LeerFacturaOtraCompania(Conexion(), dblCompania->currentData().toString(),
                                     dblLocalidad->currentData().toString(),
                                     dbldocumento->currentData().toString(), numero)
           : QList<db::Row>();
    // Until an invoice is found, neither the header nor the grid is touched and the panel stays
    // open for another try.
    if (filas.isEmpty()) {
        editfac_codigo->setFocus();
        throw Rechazo(kFacturaOtraNoEncontrada);
    }
    const db::Row& h = filas.first();
    // The first row also carries the invoice's header. Its number becomes the reference of the
    // reception, and the reception's own number is left alone.
    edittri_ncf->setText(h.str("fac_ncf").trimmed());
    edittri_referencia->setText(QString::number(h.integer("fac_codigo")));
    edittri_fecha->setDate(h.date("fac_fecha"));
    sgDetalle->reset(0);
    int r = 0;
    const QString m = "#,0.00";
    for (const db::Row& l : filas) {
        if (r >= sgDetalle->rowCount()) sgDetalle->setRowCount(r + 1);
        fijar(cArticulo, r, l.str("art_codigo").trimmed());
        fijar(cDescripcion, r, l.str("art_descripcion").trimmed());
        fijar(cUnm, r, l.str("unm_codigo").trimmed());
        fijar(cCantidad, r, num::formatearCantidad(l.dbl("dfa_cantidad")));
        // The cost shown is the invoice's price with ITBIS, while the price without it goes to the
        // hidden unit cost below.
        fijar(cCosto, r, num::formatear(l.dbl("dfa_precio_itbis"), m));
        fijar(cDescuento, r, num::formatear(l.dbl("dfa_pdescuento"), m));
        fijar(cMontoDescuento, r, num::formatear(l.dbl("dfa_descuento"), m));
        fijar(cItbis, r, num::formatear(l.dbl("dfa_impuesto"), m));
        // Written to the hidden cell as well as the visible one, because linea takes the ITBIS
        // from this one.
        fijar(cMontoItbis, r, num::formatear(l.dbl("dfa_impuesto"), m));
        fijar(cImporte, r, num::formatear(l.dbl("dfa_neto"), m));
        fijar(cIndImpuesto, r, l.str("art_ind_impuesto").trimmed());
        fijar(cCostoUnitario, r, num::formatear(l.dbl("dfa_precio"), m));
        fijar(cBruto, r,
              num::formatear(l.dbl("dfa_cantidad") * l.dbl("dfa_precio") - l.dbl("dfa_descuento"), m));
        ++r;
    }
    sgDetalle->ensureEntryRow();
    // The totals add the invoice's own amounts just copied; no line is reworked by recalcular
    // here.
    calcularTotales();
    panelExport->hide();
}
