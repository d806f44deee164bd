/*
 * Runs the header, price columns, purchase history and printing of a purchase reception, in a
 * newer form and an older one that share the same rules. Leaving a header field looks up its code,
 * fills the fields that depend on it and throws Rechazo when the value is refused. The document
 * type and supplier rows found that way stay in tipo_ and suplidor_, from which condiciones builds
 * the tax conditions. Grid cells are reached by logical column, so one rule serves both layouts.
 * Globals and the main menu's locality control are taken in activar and given back in cerrar.
 */
#include "purchasing/screens/uprorecepcioncompras.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/screens/busquedasedit.h"
#include "core/screens/consultas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/screens/umenuprincipal.h"
#include "inventory/ajustes_reglas.h"
#include "inventory/articulos_reglas.h"
#include "inventory/motorexistencias.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "purchasing/reports/recepcion_impresion.h"
#include "purchasing/screens/uprorecepcioncompras_celdas.h"
#include "purchasing/suplidores_reglas.h"
#include "platform/report/format.h"

using recepcion_celdas::esS;
using recepcion_celdas::r2;

// ---- Purchases history ----

Tframecomprassuplidorarticulos::Tframecomprassuplidorarticulos(QWidget* parent) : QFrame(parent)
{
    setObjectName("framecomprassuplidorarticulos");
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    auto* l = new QVBoxLayout(this);
    auto* titulo = new QLabel("HISTORICO DE COMPRAS", this);
    titulo->setAlignment(Qt::AlignCenter);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    sgCompras = new ui::StringGrid(this);
    sgCompras->setObjectName("sgCompras");
    sgCompras->setColumnCount(7);
    sgCompras->setCaptions({"FECHA", "TIPO", "NUMERO", "ARTICULO", "DESCRIPCION ARTICULO",
                            "Costo Real", "C. mas Itbis"});
    const int anchos[] = {80, 45, 70, 90, 230, 90, 90};
    for (int c = 0; c < 7; ++c) sgCompras->setColWidth(c, anchos[c]);
    sgCompras->setRightAligned(5);
    sgCompras->setRightAligned(6);
    sgCompras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(sgCompras, 1);
    btnAceptar = new QPushButton("Aceptar", this);
    btnAceptar->setObjectName("btnAceptar");
    l->addWidget(btnAceptar, 0, Qt::AlignRight);
    // Closing only empties and hides the frame; the same object is filled again by the next
    // showcompras.
    connect(btnAceptar, &QPushButton::clicked, this, [this] {
        sgCompras->setRowCount(0);
        hide();
    });
    resize(740, 260);
    hide();
}

// The row count follows the result before any cell is written, so rows of an earlier query don't
// linger. With no purchases the frame still opens, with an empty grid.
void Tframecomprassuplidorarticulos::showcompras(const QString& sup_codigo,
                                                 const QString& art_codigo)
{
    const QList<db::Row> filas = HistorialComprasSuplidor(Conexion(), sup_codigo, art_codigo);
    sgCompras->setRowCount(static_cast<int>(filas.size()));
    int r = 0;
    for (const db::Row& f : filas) {
        sgCompras->setCells(0, r, f.date("tri_fecha").toString("dd/MM/yyyy"));
        sgCompras->setCells(1, r, f.str("tdo_codigo").trimmed());
        sgCompras->setCells(2, r, QString::number(f.integer("tri_codigo")));
        sgCompras->setCells(3, r, f.str("art_codigo").trimmed());
        sgCompras->setCells(4, r, f.str("art_descripcion").trimmed());
        sgCompras->setCells(5, r, num::formatear(f.dbl("dti_costo_unitario"), "#,0.00"));
        sgCompras->setCells(6, r, num::formatear(f.dbl("dti_costo_masitbis"), "#,0.00"));
        ++r;
    }
    show();
    // The frame shares its parent with other widgets, so it must be brought to the front or they
    // could cover it.
    raise();
}

// ---- The screen ----

std::function<void(report::Report&, QWidget*)>& TFProRecepcionComprasII::mostrarReporte()
{
    // The static is returned by reference: assigning to it replaces the viewer for every later
    // print in the process, not for one screen.
    static std::function<void(report::Report&, QWidget*)> f = [](report::Report& r, QWidget* w) {
        r.setPreviewMaximized(true);
        try {
            r.print(w);
        } catch (const report::Error& e) {
            ui::mostrarError(e.text());
        }
    };
    return f;
}

// Translates a logical column into its place in the grid. The newer form uses the same number,
// within 0 to cColumnasRecepcion - 1; the older one looks it up in mapa_. The result is -1 when
// the form in use has no such column, and callers must test for it before touching the grid.
int TFProRecepcionComprasII::columnaGrid(int columna) const
{
    if (!antigua_) return columna >= 0 && columna < cColumnasRecepcion ? columna : -1;
    return mapa_.value(columna, -1);
}

// A column the form lacks reads as empty text here and as 0 in valor, while fijar and fijarNumero
// drop the write. Rules can therefore name any logical column without asking which form is open.
QString TFProRecepcionComprasII::celda(int col, int row) const
{
    const int c = columnaGrid(col);
    return c < 0 ? QString() : sgDetalle->cells(c, row);
}

void TFProRecepcionComprasII::fijar(int col, int row, const QString& texto) const
{
    const int c = columnaGrid(col);
    if (c >= 0) sgDetalle->setCells(c, row, texto);
}

double TFProRecepcionComprasII::valor(int col, int row) const
{
    const int c = columnaGrid(col);
    return c < 0 ? 0 : numero(c, row);
}

void TFProRecepcionComprasII::fijarNumero(int col, int row, double v)
{
    const int c = columnaGrid(col);
    if (c >= 0) escribirNumero(c, row, v);
}

void TFProRecepcionComprasII::activar()
{
    // The lock is noted only when this screen itself disabled the control, so cerrar doesn't
    // enable one that was already disabled.
    if (!antigua_ && FMenuPrincipal && FMenuPrincipal->spCiaLoc->isEnabled()) {
        FMenuPrincipal->spCiaLoc->setEnabled(false);
        bloqueoCiaLoc_ = true;
    }
    const db::Row par = AbrirParametrosModulo("INV");
    ls_est = par.isEmpty() ? QString() : par.str("par_ind_es_transito").trimmed();
    // The lookup of the type fields offers the purchase types while this screen is in use.
    gs_forma_activa = "FProRecepcionInventario";
    // A loaded reception keeps its date: today only goes into a new one.
    if (edittri_codigo->text().trimmed().isEmpty()) edittri_fecha->setDate(QDate::currentDate());
    // Must come after the date is set: editmon_codigoExit asks for the rate of the day shown in
    // edittri_fecha. A currency already present, as in a loaded reception, is kept along with its
    // rate.
    if (editmon_codigo->text().trimmed().isEmpty()) {
        editmon_codigo->setText(gs_mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
    }
}

void TFProRecepcionComprasII::cerrar()
{
    // Cleared only while it still holds this screen's name, so that a name set by another screen
    // survives this one closing.
    if (gs_forma_activa == "FProRecepcionInventario") gs_forma_activa.clear();
    gs_tdo_codigo_doc.clear();
    gi_numero_doc = 0;
    gb_modo_consulta = false;
    if (FMenuPrincipal && bloqueoCiaLoc_) FMenuPrincipal->spCiaLoc->setEnabled(true);
    bloqueoCiaLoc_ = false;
}

// ---- Prices, history ----

void TFProRecepcionComprasII::btn1Click()
{
    // With no current row the grid gives a negative index; the first row is used instead.
    const int row = sgDetalle->row() < 0 ? 0 : sgDetalle->row();
    framecompras->move(2, 212);
    framecompras->showcompras(editsup_codigo->text().trimmed(), celda(cArticulo, row).trimmed());
}

void TFProRecepcionComprasII::btn5Click()
{
    if (!ui::preguntar("¿Desea calcular el precio de venta sugerido?")) return;
    for (int row : filasConDatos()) {
        if (celda(cArticulo, row).trimmed().isEmpty()) continue;
        // Markup is applied to the cost first, and the margin to that result. A cost of 100 with
        // 10 % markup gives 110, and a 25 % margin on it gives 137.50. An absent percentage column
        // counts as 0 and leaves the amount as it was.
        const double p = r2(valor(cCostoUnitario, row) * (1 + valor(cMarkupCosto, row) / 100));
        fijarNumero(cPrecioSugerido, row, r2(p * (1 + valor(cMargen, row) / 100)));
    }
}

void TFProRecepcionComprasII::btn3Click()
{
    if (!ui::preguntar("¿Desea aplicar el precio de venta actual como el precio de venta "
                       "sugerido?"))
        return;
    // Only rows that already have a suggested price above zero are overwritten with the current
    // price; the others keep what they show.
    for (int row : filasConDatos())
        if (valor(cPrecioSugerido, row) > 0) fijar(cPrecioSugerido, row, celda(cPrecioActual, row));
}

// ---- Printing ----

void TFProRecepcionComprasII::btnImprimirClick()
{
    ObtenerTituloReporte(gs_loc_codigo);
    const bool subrayado = gb_loc_indicador_rep;
    const QString tdo = editTdo_codigo->text().trimmed();
    const QString texto = edittri_codigo->text().trimmed();
    if (tdo.isEmpty()) {
        editTdo_codigo->setFocus();
        throw Rechazo("Debe especificar un tipo de documento.");
    }
    if (texto.isEmpty()) {
        edittri_codigo->setFocus();
        throw Rechazo("Debe especificar un número de transacción.");
    }
    const qint64 numero = texto.toLongLong();
    const QList<db::Row> filas = LeerRecepcionReporte(Conexion(), tdo, numero);
    // Must precede first(), which needs a non-empty list. The header values below are read from
    // the first row, while the whole list goes to the report.
    if (filas.isEmpty()) throw Rechazo(kTransaccionNoEncontrada);
    const db::Row& h = filas.first();
    // Any value other than "S", blank included, stops the printing.
    if (h.str("tri_ind_autorizada").trimmed() != "S") {
        edittri_codigo->setFocus();
        throw Rechazo(kRecepcionNoAutorizada);
    }
    OpcionesReporteRecepcion o;
    o.tituloSubrayado = subrayado;
    o.realizadoPor = ObtenerNombreUsuario(h.str("usr_codigo_add").trimmed());
    o.formaAntigua = antigua_;
    std::unique_ptr<report::Report> r = CrearReporteRecepcion(filas, o);
    // Type and number are captured by value because the callback outlives these locals' use here
    // and the fields may change meanwhile. Only output to the printer marks the transaction; a
    // preview doesn't. A database error while marking is shown as a message, since the paper is
    // already out.
    r->onAfterPrint([tdo, numero](report::Device d) {
        if (d != report::Device::Printer) return;
        try {
            MarcarTransaccionImpresa(Conexion(), tdo, numero);
        } catch (const db::Error&) {
            ui::mostrarError(kErrorMarcarRecepcionImpresa);
        }
    });
    // An empty function put in mostrarReporte skips the display altogether.
    if (mostrarReporte()) mostrarReporte()(*r, this);
}

CondicionesItbis TFProRecepcionComprasII::condiciones() const
{
    return CondicionesSuplidor(suplidor_, esS(tipo_.str("tdo_ind_ncf")), !antigua_);
}

// ---- Header ----

void TFProRecepcionComprasII::editTdo_codigoExit()
{
    // Cleared first and assigned on the last line, so a blank, unknown or refused type leaves
    // tipo_ empty instead of holding the previous one.
    tipo_ = {};
    if (editTdo_codigo->text().trimmed().isEmpty()) {
        editdocumento->clear();
        return;
    }
    db::Row tipo;
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo, &tipo));
    if (tipo.isEmpty()) return;
    // Only a blank NCF takes the type's code; one already typed or loaded is left alone.
    if (!antigua_ && edittri_ncf->text().trimmed().isEmpty())
        edittri_ncf->setText(tipo.str("ncf_codigo").trimmed());
    if (tipo.str("tdo_entrada_salida").trimmed() != "E") {
        ui::advertir(kNoEsEntrada);
        editTdo_codigo->setFocus();
    }
    if (tipo.str("tdo_tipo").trimmed() != "CO") {
        editTdo_codigo->setFocus();
        throw Rechazo(kNoEsCompra);
    }
    tipo_ = tipo;
}

void TFProRecepcionComprasII::editsup_codigoExit()
{
    // Emptied before the lookup so that the tax conditions can't go on using the former supplier
    // when the code is erased.
    suplidor_ = {};
    editSuplidor->clear();
    if (editsup_codigo->text().trimmed().isEmpty()) return;
    db::Row sup;
    editSuplidor->setText(BuscarSuplidorEdit(editsup_codigo, &sup));
    suplidor_ = sup;
    // Both numbers are checked per supplier, so a change of supplier repeats the checks. If the
    // invoice is refused, its exception also ends this method and the NCF isn't checked in this
    // pass.
    if (!edittri_referencia->text().trimmed().isEmpty()) edittri_referenciaExit();
    if (!edittri_ncf->text().trimmed().isEmpty()) edittri_ncfExit();
}

void TFProRecepcionComprasII::edittri_referenciaExit()
{
    const QString factura = edittri_referencia->text().trimmed();
    if (factura.isEmpty()) return;
    // The number may come before the supplier (the form asks for it first): it is checked
    // against his invoices when he is entered, and again at save.
    if (editsup_codigo->text().trimmed().isEmpty()) return;
    db::Row otra;
    // The reception's own number goes along with the query; a blank one converts to 0. The NCF
    // argument stays empty here, and edittri_ncfExit does the reverse, so each exit tests one
    // number.
    if (ExisteFacturaSuplidor(editsup_codigo->text().trimmed(), editTdo_codigo->text().trimmed(),
                              factura, edittri_codigo->text().trimmed().toLongLong(), QString(),
                              &otra)) {
        // Emptied before throwing, so leaving the field again returns early instead of repeating
        // the refusal.
        edittri_referencia->clear();
        edittri_referencia->setFocus();
        throw Rechazo("Esta Factura ya existe para este suplidor: " +
                      otra.str("tdo_codigo").trimmed() + ": " + otra.str("tri_codigo").trimmed());
    }
}

void TFProRecepcionComprasII::edittri_ncfExit()
{
    const QString ncf = edittri_ncf->text().trimmed();
    // As the invoice number: checked once the supplier is there, and at save.
    if (ncf.isEmpty() || antigua_ || editsup_codigo->text().trimmed().isEmpty()) return;
    db::Row otra;
    if (ExisteFacturaSuplidor(editsup_codigo->text().trimmed(), editTdo_codigo->text().trimmed(),
                              QString(), edittri_codigo->text().trimmed().toLongLong(), ncf,
                              &otra)) {
        edittri_ncf->clear();
        edittri_ncf->setFocus();
        throw Rechazo("Este NCF ya existe para este suplidor: " +
                      otra.str("tdo_codigo").trimmed() + ": " + otra.str("tri_codigo").trimmed());
    }
}

void TFProRecepcionComprasII::editalm_codigoExit()
{
    editalmacen->clear();
    if (editalm_codigo->text().trimmed().isEmpty()) return;
    editalmacen->setText(BuscarAlmacenEdit(editalm_codigo, true));
    // The warehouse may exist and still not belong to the current locality. On refusal its code
    // and name stay visible, with the focus back on the code.
    if (!ValidarAlmacenLocalidad(editalm_codigo->text().trimmed(), gs_loc_codigo)) {
        editalm_codigo->setFocus();
        throw Rechazo("Este almacén no es válido para la localidad actual.");
    }
}

void TFProRecepcionComprasII::editcpa_codigoExit()
{
    if (editcpa_codigo->text().trimmed().isEmpty()) return;
    db::Row cpa;
    BuscarCondicionPago(editcpa_codigo->text().trimmed(), &cpa);
    // Due date is the document date plus the days of the payment terms: 15 January with 30 days
    // gives 14 February. Unknown terms or an invalid date leave the due date untouched.
    if (!cpa.isEmpty() && edittri_fecha->date().isValid())
        edittri_fecha_vence->setDate(edittri_fecha->date().addDays(cpa.integer("cpa_dias")));
}

void TFProRecepcionComprasII::editmon_codigoExit()
{
    const QString mon = editmon_codigo->text().trimmed();
    if (mon.isEmpty()) return;
    db::Query q(Conexion(), "select mon_codigo from monedas where mon_codigo = :m");
    q.bind("m", mon).open();
    if (q.isEmpty()) {
        editmon_codigo->setFocus();
        throw Rechazo("Esta moneda no existe.");
    }
    // The rate converts the chosen currency to gs_mon_codigo on the document's date. It is worked
    // out when the currency field is left, after the code has been found in monedas.
    editmon_tasa->setText(
        num::formatearTasa(ObtenerTasaConversion(mon, gs_mon_codigo, edittri_fecha->text())));
}
