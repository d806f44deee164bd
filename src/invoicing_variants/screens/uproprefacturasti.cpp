#include "invoicing_variants/screens/uproprefacturasti.h"

#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>

#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/textos.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing_variants/facturasti_reglas.h"
#include "platform/ui/campos.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

TfproPrefacturasti::TfproPrefacturasti(QWidget* parent)
    : TfproPrefacturas("fproprefacturasti", "Registro de Prefacturas TI", parent)
{
    using C = ColumnaDocumento;
    QList<ColumnaDocumento> cols = columnas();
    cols[cArt].titulo = "Código";
    cols[cCantidad].titulo = "Cant.";
    cols[cPDescuento].titulo = "%Descto";
    cols[cPDescuento].ancho = 60;
    cols[cImpuesto].titulo = "ITBIS";
    cols[cReferencia].ancho = -1;  // kept with the line, not shown
    cols << ColumnaDocumento{QString(), C::Texto, -1, {}, true}
         << ColumnaDocumento{QString(), C::Texto, -1, {}, true};
    definirColumnas(cols);

    // The reference is a quotation, named by its type and number only.
    for (QLabel* l : cabecera()->findChildren<QLabel*>())
        if (l->text() == "Referencia") l->setText("Cotización");
    editDocumentoReferencia->hide();
    editTdo_Codigo_Referencia->setPlaceholderText("Tipo");
    editTdo_Codigo_Referencia->setToolTip("Tipo");
    editPrf_Codigo_Referencia->setPlaceholderText("Número");
    editPrf_Codigo_Referencia->setToolTip("Número");

    // The interest block: one row under the header fields.
    auto* bloque = new QWidget(cabecera());
    bloque->setObjectName("pnlInteres");
    auto* fila = new QHBoxLayout(bloque);
    fila->setContentsMargins(0, 0, 0, 0);
    auto campo = [&](const QString& titulo, const QString& nombre, int ancho) {
        fila->addWidget(new QLabel(titulo, bloque));
        auto* e = new QLineEdit(bloque);
        e->setObjectName(nombre);
        e->setFixedWidth(ancho);
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(15);
        fila->addWidget(e);
        return e;
    };
    editInteres = campo("Interés", "editInteres", 60);
    fila->addWidget(new QLabel("%", bloque));
    fila->addSpacing(12);
    editMontoInicial = campo("Monto Inicial", "editMontoInicial", 100);
    fila->addSpacing(12);
    editcuotas1 = campo("Cuotas", "editcuotas1", 60);
    fila->addStretch();
    if (auto* g = qobject_cast<QGridLayout*>(cabecera()->layout())) g->addWidget(bloque, 1, 0, 1, 2);
    for (QLineEdit* e : {editInteres, editMontoInicial, editcuotas1}) {
        e->setText("0");
        terminosVistos_[e] = e->text();
        ui::onExit(e, [this, e] { terminoExit(e); });
    }
}

void TfproPrefacturasti::terminoExit(QLineEdit* e)
{
    const QString valor = e->text().trimmed();
    if (terminosVistos_.value(e) == valor) return;
    terminosVistos_[e] = valor;
    recalcular(false);
}

// ---- Header ----

void TfproPrefacturasti::editCpa_CodigoExit()
{
    // A company interest rate is not typed: a credit condition brings it.
    const bool tasaFija = gr_porciento_interes > 0;
    editInteres->setEnabled(!tasaFija);
    TfproPrefacturas::editCpa_CodigoExit();
    if (editCpa_Codigo->text().trimmed().isEmpty() || ls_dias_condicion <= 0) {
        // Cash sells without financing.
        for (QLineEdit* e : {editInteres, editMontoInicial, editcuotas1}) e->clear();
    } else if (tasaFija) {
        editInteres->setText(QString::number(gr_porciento_interes));
    }
    for (QLineEdit* e : {editInteres, editMontoInicial, editcuotas1})
        terminosVistos_[e] = e->text().trimmed();
}

void TfproPrefacturasti::btndesgloseClick()
{
    if (ls_dias_condicion <= 0) throw Rechazo(prefactura::kDesgloseContado);
    editinicial->setText(editMontoInicial->text());
    editcuotas->setText(editcuotas1->text());
    TfproPrefacturas::btndesgloseClick();
}

void TfproPrefacturasti::btnLimpiarClick()
{
    for (QLineEdit* e : {editInteres, editMontoInicial, editcuotas1}) {
        e->clear();
        terminosVistos_[e] = QString();
    }
    TfproPrefacturas::btnLimpiarClick();
}

// ---- Lines ----

bool TfproPrefacturasti::celdaExit(int col, int row)
{
    if (col == cPrecio) refrescarCosto(row);
    return TfproPrefacturas::celdaExit(col, row);
}

// The cost of one base unit by the company's method (0 without a stock row in the warehouse),
// converted to the line's unit as the quantity does: the cost checks and the spreading of the
// initial payment then work on what the warehouse holds now.
void TfproPrefacturasti::refrescarCosto(int row)
{
    const QString art = sgDetalle->cells(cArt, row).trimmed();
    if (art.isEmpty() || sgDetalle->cells(cPrecio, row).trimmed().isEmpty()) return;
    const double base = num::redondearMonto(
        ObtenerCostoArticulo(editAlm_Codigo->text().trimmed(), art, QStringLiteral("COSTO")));
    const double factor = num::leer(sgDetalle->cells(cFactor, row));
    sgDetalle->setCells(cCostoBase, row, pantallafactura::texto(base));
    sgDetalle->setCells(cCosto, row, pantallafactura::texto(factor > 0 ? base * factor : base));
}

// The grid keeps the price as typed in the price column, as the base screen's line rules read
// it; the price with interest and the initial of one unit live in the two hidden columns.
void TfproPrefacturasti::escribirFila(int row, const prefactura::Linea& x)
{
    TfproPrefacturas::escribirFila(row, x);
    if (!x.conInteres && !(x.dpf_precio_sin_interes > 0)) return;
    sgDetalle->setCells(cPrecio, row,
                        num::formatear(x.dpf_precio_sin_interes, pantallafactura::kMonto));
    sgDetalle->setCells(cPrecioInteres, row, num::formatear(x.l.dfa_precio_itbis, report::kMascaraMonto));
    sgDetalle->setCells(cInicialUnidad, row,
                        num::formatear(x.dpf_proporcion_inicial, "#0.000000"));
}

// The line as the grid holds it, priced with interest by what the hidden columns keep.
void TfproPrefacturasti::conInteres(prefactura::Linea& x) const
{
    const int row = x.l.dfa_item - 1;
    x.conInteres = true;
    x.dpf_precio_sin_interes = x.l.dfa_precio_itbis;
    x.l.dfa_precio_itbis = num::leer(sgDetalle->cells(cPrecioInteres, row));
    x.dpf_proporcion_inicial = num::leer(sgDetalle->cells(cInicialUnidad, row));
}

void TfproPrefacturasti::prepararRecalculo(QList<prefactura::Linea>& lineas) const
{
    facturasti::TerminosInteres t;
    t.inicial = ConvertirTextoANumero(editMontoInicial->text());
    t.interes = ConvertirTextoANumero(editInteres->text());
    t.cuotas = static_cast<int>(ConvertirTextoANumero(editcuotas1->text()));
    QList<facturasti::LineaInteres> entrada;
    for (prefactura::Linea& x : lineas) {
        conInteres(x);
        entrada << facturasti::LineaInteres{.cantidad = x.l.dfa_cantidad,
                                            .costo = x.l.dfa_costo_unitario,
                                            .precioSinInteres = x.dpf_precio_sin_interes};
    }
    // Lines without a quantity keep the price with interest they had.
    const QList<facturasti::PrecioInteres> precios = facturasti::PreciosConInteres(entrada, t);
    for (int i = 0; i < lineas.size() && i < precios.size(); ++i) {
        if (!precios[i].cambiada) continue;
        lineas[i].l.dfa_precio_itbis = precios[i].precioConInteres;
        lineas[i].dpf_proporcion_inicial = precios[i].inicialUnidad;
    }
}

prefactura::Prefactura TfproPrefacturasti::prefacturaEnPantalla() const
{
    prefactura::Prefactura p = TfproPrefacturas::prefacturaEnPantalla();
    for (prefactura::Linea& x : p.lineas) conInteres(x);
    p.conInteres = true;
    // The terms the lines are priced with, whether or not the breakdown was opened: the invoice
    // that picks the pro-forma up prices its lines with them again.
    p.e.prf_interes = ConvertirTextoANumero(editInteres->text());
    p.e.prf_inicial = ConvertirTextoANumero(editMontoInicial->text());
    p.e.prf_cantidad_cuotas = static_cast<int>(ConvertirTextoANumero(editcuotas1->text()));
    return p;
}

prefactura::ContextoPrefactura TfproPrefacturasti::contexto() const
{
    prefactura::ContextoPrefactura k = TfproPrefacturas::contexto();
    k.reglasAnteriores = true;
    return k;
}

void TfproPrefacturasti::trasMostrarPrefactura(const prefactura::Prefactura& p)
{
    editInteres->setText(QString::number(p.e.prf_interes));
    editcuotas1->setText(QString::number(p.e.prf_cantidad_cuotas));
    editMontoInicial->setText(num::formatear(p.e.prf_inicial, report::kMascaraMonto));
    for (QLineEdit* e : {editInteres, editMontoInicial, editcuotas1})
        terminosVistos_[e] = e->text().trimmed();
}
