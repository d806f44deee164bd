/*
 * Shows the accounting lines of one document for correction and saves them while they balance.
 * Leaving the number field loads the lines for the location, type and number; leaving a cell
 * checks and normalises it. Loading, editing and deleting lines lead to calcularTotales(), which
 * decides from the difference, the closed flag and the number whether saving is enabled. The two
 * classes at the end supply a configuration and leave the behaviour to the shared form.
 */
#include "ledger/screens/umodificadetallecontable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/globals.h"
#include "core/textos.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

namespace {

// Column positions in the grid. Captions, widths and lineasGrid() follow this order, so a new
// column touches them too.
enum ColumnaCorreccion { cCorrCuenta = 0, cCorrDescripcion = 1, cCorrCentro = 2, cCorrDebito = 3, cCorrCredito = 4 };

}  // namespace

// The configuration is copied into cfg_ because the derived constructors pass a temporary, while
// loading and saving read it later.
TFormaModificaDetalleContable::TFormaModificaDetalleContable(const Configuracion& cfg,
                                                             QWidget* parent)
    : ui::ChildWindow(cfg.nombre, parent), cfg_(cfg)
{
    setWindowTitle(cfg.titulo);
    auto* cabecera = new QWidget(this);
    campos_ = new ui::Fields(cabecera);
    // Without a typed location both location fields stay null; localidad() and the handler set-up
    // below test for that.
    if (cfg.localidadTecleada) {
        editloc_codigo = campos_->edit("Localidad", "editloc_codigo",
                                       {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
        editlocalidad = campos_->beside("editlocalidad", {.readOnly = true, .width = 260});
    }
    editTdo_codigo = campos_->edit("Tipo Documento", "editTdo_codigo",
                                   {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editdocumento = campos_->beside("editdocumento", {.readOnly = true, .width = 260});
    editfac_codigo = campos_->edit("Número", "editfac_codigo", {.width = 100, .maxLength = 10});
    editfac_fecha = campos_->date("Fecha", "editfac_fecha", {.readOnly = !cfg.fechaEditable});

    sgDetalleContable = new ui::StringGrid(this);
    sgDetalleContable->setObjectName("sgDetalleContable");
    sgDetalleContable->setColumnCount(5);
    sgDetalleContable->setCaptions({"Cuenta", "Descripción", "Cento Costo", "Débito", "Crédito"});
    const int anchos[] = {97, 244, 84, 79, 77};
    for (int c = 0; c < 5; ++c) sgDetalleContable->setColWidth(c, anchos[c]);
    for (int c : {cCorrDebito, cCorrCredito}) sgDetalleContable->setRightAligned(c);
    sgDetalleContable->setReadOnlyColumn(cCorrDescripcion);
    sgDetalleContable->setLookupField(cCorrCuenta, "CAT_CODIGO");
    sgDetalleContable->setLookupField(cCorrCentro, "CCO_CODIGO");
    sgDetalleContable->setEnterColumns({cCorrCuenta, cCorrDescripcion, cCorrCentro, cCorrDebito, cCorrCredito});
    sgDetalleContable->setEntryRow(true);
    sgDetalleContable->reset(0);
    sgDetalleContable->onCellLeave = [this](int col, int row) { return celdaExit(col, row); };
    // QTableWidget reports changed cells through cellChanged but not a removed row, so the totals
    // are recomputed here by hand.
    sgDetalleContable->onDeleteRow = [this](int row) {
        sgDetalleContable->removeGridRow(row, false);
        calcularTotales();
        return false;
    };
    // The totals follow every change of a cell, typed or loaded.
    connect(sgDetalleContable, &QTableWidget::cellChanged, this, [this] { calcularTotales(); });

    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(new QLabel("Totales ========>", this));
    // Each pair holds the address of a label member and its object name, so the loop creates the
    // label and stores it in the member. The difference starts blank because that is how a
    // balanced grid is shown.
    for (auto [l, nombre] : {std::pair{&lblDebito, "lblDebito"}, {&lblCredito, "lblCredito"},
                             {&lbldiferencia, "lbldiferencia"}}) {
        *l = new QLabel(nombre == QString("lbldiferencia") ? QString() : QString("0.00"), this);
        (*l)->setObjectName(nombre);
        (*l)->setMinimumWidth(90);
        (*l)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totales->addWidget(*l);
    }

    botones_ = new QHBoxLayout;
    botones_->addStretch();
    btnGrabar = new QPushButton("Grabar", this);
    btnGrabar->setObjectName("btnGrabar");
    btnGrabar->setToolTip("Grabar la factura.");
    btnGrabar->setEnabled(false);
    btnLimpiar = new QPushButton("Limpiar", this);
    btnLimpiar->setObjectName("btnLimpiar");
    btnLimpiar->setToolTip("Limpiar la pantalla.");
    botones_->addWidget(btnGrabar);
    botones_->addWidget(btnLimpiar);
    connect(btnGrabar, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnGrabarClick(); }); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { btnLimpiarClick(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(cabecera);
    l->addWidget(sgDetalleContable, 1);
    l->addLayout(totales);
    l->addLayout(botones_);
    if (editloc_codigo) ui::onExit(editloc_codigo, [this] { editloc_codigoExit(); });
    ui::onExit(editTdo_codigo, [this] { editTdo_codigoExit(); });
    ui::onExit(editfac_codigo, [this] { editfac_codigoExit(); });
    resize(640, 460);
}

TFormaModificaDetalleContable::~TFormaModificaDetalleContable()
{
    // The handlers capture this, and Qt deletes the child fields later, in the base destructor.
    // Dropping them first keeps a late loss of focus from calling into a half-destroyed form.
    ui::dropExitHandlers(this);
}

// Loading and saving both take the location from here, so they build the document key the same
// way.
QString TFormaModificaDetalleContable::localidad() const
{
    return editloc_codigo ? editloc_codigo->text().trimmed() : gs_loc_codigo;
}

// Clears the description first, so an emptied code does not keep the previous type's name beside
// it.
void TFormaModificaDetalleContable::editTdo_codigoExit()
{
    editdocumento->clear();
    if (editTdo_codigo->text().trimmed().isEmpty()) return;
    editdocumento->setText(BuscarTipoDocumentoEdit(editTdo_codigo->text().trimmed()));
}

void TFormaModificaDetalleContable::editloc_codigoExit()
{
    editlocalidad->clear();
    if (editloc_codigo->text().trimmed().isEmpty()) return;
    editlocalidad->setText(BuscarLocalidad(editloc_codigo->text().trimmed(), true));
}

// Loads the document once location, type and number are filled in; with one missing, the screen
// stays as it is. The old lines, date and closed flag are dropped before reading, so a failed read
// cannot leave them under the new number.
void TFormaModificaDetalleContable::editfac_codigoExit()
{
    const QString numero = editfac_codigo->text().trimmed();
    if (localidad().isEmpty() || numero.isEmpty() || editTdo_codigo->text().trimmed().isEmpty())
        return;
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok);
    // Text such as "12A", "0" or "-5" is refused before the grid is touched.
    if (!ok || n <= 0) throw db::Error(num::textoNoNumerico(numero));
    sgDetalleContable->reset(0);
    // Never the date of the document loaded before.
    editfac_fecha->setDate({});
    // calcularTotales() reads this flag; left over from a closed document, it would keep saving
    // disabled for the next one.
    cerrado_ = false;
    const DetalleCorreccion d = LeerDetalleCorreccion(
        Conexion(), cfg_.tabla, {gs_cia_codigo, localidad(), editTdo_codigo->text().trimmed(), n});
    // Answering no stops with an empty grid and a blank date. Answering yes goes on with the
    // document's date and an empty grid for typing lines.
    if (d.lineas.isEmpty() && cfg_.preguntarSinLineas &&
        !ui::preguntar("Esta transacción no tiene detalle contable. Desea continuar de todos modos?"))
        return;
    if (d.fecha.isValid()) editfac_fecha->setDate(d.fecha);
    if (d.cerrado) {
        // The flag outlives this call, so later edits cannot enable saving through
        // calcularTotales(). The button is also disabled directly because the early return below
        // skips that calculation.
        cerrado_ = true;
        ui::informar(kEntradaGenerada);
        btnGrabar->setEnabled(false);
        if (!cfg_.mostrarLineasCerradas) return;
    }
    // One row more than the lines, left blank for a new one: three lines give four rows.
    // lineasGrid() skips it while it is empty.
    sgDetalleContable->setRowCount(int(d.lineas.size()) + 1);
    for (int i = 0; i < d.lineas.size(); ++i) {
        const LineaCorreccion& l = d.lineas.at(i);
        sgDetalleContable->setCells(cCorrCuenta, i, l.cat_codigo);
        sgDetalleContable->setCells(cCorrDescripcion, i, l.cat_descripcion);
        sgDetalleContable->setCells(cCorrCentro, i, l.cco_codigo);
        sgDetalleContable->setCells(cCorrDebito, i, num::formatear(l.debito, report::kMascaraMonto));
        sgDetalleContable->setCells(cCorrCredito, i, num::formatear(l.credito, report::kMascaraMonto));
    }
    // Half-filled rows can unbalance the totals while the cells are being set. This last call
    // settles them and also covers a document without lines, where no cell was written.
    calcularTotales();
}

// Checks the cell being left and writes back its normalised form. Bad input throws db::Error
// instead of returning false; an empty cell is accepted.
bool TFormaModificaDetalleContable::celdaExit(int col, int row)
{
    const QString texto = sgDetalleContable->cells(col, row).trimmed();
    if (col == cCorrCuenta && !texto.isEmpty()) {
        db::Query q(Conexion());
        q.sql("select cat_descripcion, cat_tipo from catalogo_cuentas")
            .sql(" where cia_codigo = :cia and cat_codigo = :cat")
            .bind("cia", gs_cia_codigo)
            .bind("cat", texto)
            .open();
        if (q.isEmpty()) throw db::Error("Cuenta no encontrada en el catalogo.");
        if (q.str("cat_tipo").trimmed() != "D") throw db::Error("Esta Cuenta no es tipo detalle.");
        sgDetalleContable->setCells(cCorrDescripcion, row, q.str("cat_descripcion").trimmed());
    } else if (col == cCorrCentro && !texto.isEmpty()) {
        if (BuscarCentroCosto(texto.toUpper()).isEmpty()) throw db::Error("Centro de costo no encontrado.");
        sgDetalleContable->setCells(cCorrCentro, row, texto.toUpper());
    } else if ((col == cCorrDebito || col == cCorrCredito) && !texto.isEmpty()) {
        bool ok = false;
        const double monto = num::leerCampo(texto, &ok);
        if (!ok) throw db::Error(num::textoNoNumerico(texto));
        sgDetalleContable->setCells(col, row, num::formatear(monto, report::kMascaraMonto));
    }
    return true;
}

// Wholly empty rows are left out, but a row with an amount and no account is returned, so a caller
// that needs accounts has to test for them as calcularTotales() does.
QList<LineaCorreccion> TFormaModificaDetalleContable::lineasGrid() const
{
    QList<LineaCorreccion> lineas;
    for (int r = 0; r < sgDetalleContable->rowCount(); ++r) {
        if (sgDetalleContable->isRowEmpty(r)) continue;
        lineas.append({sgDetalleContable->cells(cCorrCuenta, r).trimmed(),
                       sgDetalleContable->cells(cCorrDescripcion, r).trimmed(),
                       sgDetalleContable->cells(cCorrCentro, r).trimmed(),
                       num::leer(sgDetalleContable->cells(cCorrDebito, r)),
                       num::leer(sgDetalleContable->cells(cCorrCredito, r))});
    }
    return lineas;
}

void TFormaModificaDetalleContable::calcularTotales()
{
    // Only rows with an account are stored: the totals are theirs, so a balance shown is the
    // balance saved.
    double debito = 0, credito = 0;
    for (const LineaCorreccion& l : lineasGrid()) {
        if (l.cat_codigo.isEmpty()) continue;
        // Rounding each line and then the difference removes binary residue. Debits of 100.00 and
        // 50.00 against a credit of 120.00 give 30.00, shown in blue with saving off; a credit of
        // 150.00 gives 0 and an empty label.
        debito += num::redondearMonto(l.debito);
        credito += num::redondearMonto(l.credito);
    }
    const double diferencia = num::redondearMonto(debito - credito);
    lblDebito->setText(num::formatear(debito, report::kMascaraMonto));
    lblCredito->setText(num::formatear(credito, report::kMascaraMonto));
    const int signo = num::compararMontos(diferencia, 0);
    lbldiferencia->setText(signo == 0 ? QString() : num::formatear(diferencia, "###,###,##0.00"));
    lbldiferencia->setStyleSheet(signo < 0 ? "color: red" : signo > 0 ? "color: blue" : QString());
    btnGrabar->setEnabled(signo == 0 && !cerrado_ && !editfac_codigo->text().trimmed().isEmpty());
}

void TFormaModificaDetalleContable::btnGrabarClick()
{
    const qint64 n = editfac_codigo->text().trimmed().toLongLong();
    try {
        // A missing date is thrown inside the try, so it is handled like a failed save: the
        // configured text replaces it if there is one, otherwise it follows the standard prefix.
        if (!editfac_fecha->date().isValid()) throw db::Error("Debe especificar una fecha.");
        GrabarDetalleCorreccion(Conexion(), cfg_.tabla,
                                {gs_cia_codigo, localidad(), editTdo_codigo->text().trimmed(), n},
                                editfac_fecha->date(), lineasGrid());
    } catch (const db::Error& e) {
        // Saving stays off after a failure until calcularTotales() runs again, as on the next cell
        // change.
        btnGrabar->setEnabled(false);
        throw db::Error(cfg_.errorGrabar.isEmpty()
                            ? "Proceso cancelado debido al siguiente mensaje: " + e.text()
                            : cfg_.errorGrabar);
    }
    // A second click cannot store the same lines again; changing a cell turns the button back on
    // if the grid still balances.
    btnGrabar->setEnabled(false);
    ui::informar("Proceso terminado satisfactoriamente.");
}

// Empties the grid and leaves the document fields filled in.
void TFormaModificaDetalleContable::btnLimpiarClick()
{
    btnGrabar->setEnabled(false);
    sgDetalleContable->reset(0);
}

// The settings not named here keep their defaults: working location, read-only date, closed
// documents shown with their lines, a question when there are none, and the underlying error text
// in the failure message.
TFModificaDCInventario::TFModificaDCInventario(QWidget* parent)
    : TFormaModificaDetalleContable(
          {.nombre = "FModificaDCInventario",
           .titulo = "Modifica Detalle Contable por Transacción de Inventario",
           .tabla = {"transacciones_inv_contable",
                     "tri_codigo",
                     {{"transacciones_inv", "tri_codigo", "tri_fecha", {}}}}},
          parent)
{
}

TFModificaDCCuentasporCobrar::TFModificaDCCuentasporCobrar(QWidget* parent)
    : TFormaModificaDetalleContable(
          {.nombre = "FModificaDCCuentasporCobrar",
           .titulo = "Modifica Detalle Contable Cuentas por Cobrar",
           .tabla = {"transacciones_cxc_contable",
                     "cxc_codigo",
                     {{"transacciones_cxc", "cxc_codigo", "cxc_fecha", "cxc_item"}}}},
          parent)
{
}
