// The pro-forma screen's save, the pro-forma read back by its number, and the quotation or order
// brought in by its reference.
#include "invoicing_variants/screens/uproprefacturas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/documents/existencias.h"
#include "core/documents/funciones.h"
#include "core/context/globals.h"
#include "core/documents/numeracion.h"
#include "core/context/parametros.h"
#include "core/screens/uformas.h"
#include "core/screens/ugetpassword.h"
#include "core/screens/umenuprincipal.h"
#include "invoicing/encabezado_reglas.h"
#include "invoicing/screens/pantallafactura.h"
#include "invoicing_variants/screens/uframebusquedaprefacturas.h"
#include "invoicing_variants/screens/uimpresionprefactura.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"
#include "platform/report/format.h"

// Builds the pro-forma from the widgets as they stand: nothing is checked or recalculated here,
// and the totals are copied from the totals row instead of being summed from the lines. A caller
// that changes cells or totals afterwards has to call it again, as grabar does.
prefactura::Prefactura TfproPrefacturas::prefacturaEnPantalla() const
{
    prefactura::Prefactura p;
    p.tdo_codigo = editTdo_codigo->text().trimmed();
    // toLongLong gives 0 for blank or unreadable text, so 0 here means that no number is in hand.
    p.prf_codigo = editPrf_Codigo->text().trimmed().toLongLong();
    prefactura::Encabezado& e = p.e;
    // The reference number is read only together with a reference type; without a type both fields
    // keep their defaults, even if a number was typed.
    if (!editTdo_Codigo_Referencia->text().trimmed().isEmpty()) {
        e.tdo_codigo_referencia = editTdo_Codigo_Referencia->text().trimmed();
        e.prf_codigo_referencia = editPrf_Codigo_Referencia->text().trimmed().toLongLong();
    }
    e.prf_fecha = editPrf_Fecha->date();
    e.clt_codigo = editClt_Codigo->text().trimmed();
    e.nombre_cliente = editCliente->text();
    e.direccion_cliente = editclt_direccion->text();
    e.telefono_cliente = editclt_telefono->text();
    e.rnc_cliente = editclt_rnc->text();
    e.ven_codigo = editVen_Codigo->text().trimmed();
    e.cpa_codigo = editCpa_Codigo->text().trimmed();
    e.alm_codigo = editAlm_Codigo->text().trimmed();
    e.caj_codigo = editcaj_codigo->text().trimmed();
    e.prf_concepto = editPrf_Concepto->text();
    e.prf_bruto = totalNumero(tBruto);
    e.prf_descuento = totalNumero(tDescuento);
    e.prf_subtotal = totalNumero(tSubtotal);
    e.prf_impuesto = totalNumero(tImpuesto);
    e.prf_neto = totalNumero(tNeto);
    e.mon_codigo = editmon_codigo->text().trimmed();
    e.mon_tasa = num::leer(editmon_tasa->text());
    e.prf_orden = mmoOrden->toPlainText();
    e.prf_delivery = chkdelivery->isChecked() ? "S" : "N";
    e.prf_inicial = num::leer(editinicial->text());
    e.prf_completivo_inicial = num::leer(editcompletivoinicial->text());
    e.prf_vence_completivo_inicial = editvencecompletivo->date();
    e.prf_inicial_nopagado = num::leer(editinicialnopagado->text());
    e.prf_vence_inicial_nopagado = editvenceinicialnopagado->date();
    e.prf_monto_cuota = num::leer(editmontocuota->text());
    // Blank or unreadable text gives 0 instalments; mostrarPrefactura shows a stored 0 as 1.
    e.prf_cantidad_cuotas = editcuotas->text().trimmed().toInt();
    // Rows without a description are left out. A loaded pro-forma leaves a blank row after its
    // last line, so 3 lines on 4 rows come back as 3 lines.
    for (int r = 0; r < sgDetalle->rowCount(); ++r)
        if (!sgDetalle->cells(cDescripcion, r).trimmed().isEmpty()) p.lineas << lineaDeFila(r);
    p.contado = contado;
    return p;
}

// Runs in a fixed order: the typed number, the required fields, the type's exit, the
// recalculation, the write, then the authorisation. It returns true only when all of it went
// through. A false return has either told the operator here or left that to the step that stopped;
// a bad number leaves by exception instead.
bool TfproPrefacturas::grabar()
{
    // Cleared first so that an early return or an exception cannot leave the result of an earlier
    // save standing.
    gb_grabado = false;
    prefactura::Prefactura p = prefacturaEnPantalla();
    const QString numero = editPrf_Codigo->text().trimmed();
    bool ok = true;
    // A blank number passes as a new pro-forma. Otherwise the whole text must be a number above 0:
    // "12" passes, while "12a" (ok is false), "0" and "-3" are refused.
    if (!numero.isEmpty() && !(numero.toLongLong(&ok) > 0 && ok)) {
        editPrf_Codigo->setFocus();
        throw Rechazo(prefactura::kNoEncontrada);
    }
    if (const auto falta = prefactura::VerificarPrefactura(p)) {
        using C = prefactura::Campo;
        // The focus is moved before the message is shown, so the operator returns to the field or
        // line that has to be completed. Line faults also select the cell: the quantity for an
        // incomplete line, cLibre for a missing seller.
        switch (falta->campo) {
            case C::Tipo:
                editTdo_codigo->setFocus();
                break;
            case C::Fecha:
                editPrf_Fecha->setFocus();
                break;
            case C::Almacen:
                editAlm_Codigo->setFocus();
                break;
            case C::Cliente:
                editCliente->setFocus();
                break;
            case C::Vendedor:
                editVen_Codigo->setFocus();
                break;
            case C::Lineas:
                sgDetalle->setFocus();
                sgDetalle->setCurrentCell(falta->fila, cCantidad);
                break;
            case C::VendedorLinea:
                sgDetalle->setFocus();
                sgDetalle->setCurrentCell(falta->fila, cLibre);
                break;
        }
        ui::informar(falta->texto);
        return false;
    }
    editTdo_codigoExit();
    // Tested after the type's exit has run, and before anything is recalculated or written.
    if (ls_estado_documento == "A") return false;
    // Variants that answer false to recalcularAntesDeGrabar skip the recalculation and its
    // question altogether, and the totals already on screen are saved.
    if (recalcularAntesDeGrabar() && !recalcular(true)) return false;
    // Read a second time because the type's exit and the recalculation may have changed cells and
    // totals; the copy taken for the checks would save the old amounts.
    p = prefacturaEnPantalla();
    if (!prefactura::GrabarPrefactura(Conexion(), p)) return false;
    // The number is taken from p after the write and put on screen, so the next save from this
    // screen carries it.
    editPrf_Codigo->setText(QString::number(p.prf_codigo));
    bloquearReferencia(true);
    // The action is tested as well as the type's flag, since calling an empty std::function
    // throws.
    if (gb_tdo_autorizar && acciones().autorizarAlGrabar) {
        try {
            acciones().autorizarAlGrabar(*this);
        } catch (const db::Error& e) {
            // The pro-forma stays saved as pending; only its authorisation failed.
            ui::mostrarError("Proceso Cancelado debido al siguiente mensaje: " + e.text());
            // Returns with gb_grabado still false and without emitting documentoGrabado, so
            // btngrabarlimpiarClick keeps the pro-forma on screen, now with its number.
            return false;
        }
        habilitarGrabar(false);
    }
    ui::informar(prefactura::kGrabado);
    // Set before the signal is emitted, so a directly connected slot already sees the save as
    // done.
    gb_grabado = true;
    Q_EMIT documentoGrabado(p.prf_codigo);
    return true;
}

void TfproPrefacturas::btnGrabarClick()
{
    grabar();
}

void TfproPrefacturas::btngrabarlimpiarClick()
{
    // A refused save must keep what was typed, so the clearing depends on the result; a Rechazo
    // thrown by grabar also leaves before it.
    if (grabar() && gb_grabado) btnLimpiarClick();
}

void TfproPrefacturas::btnImprimirClick()
{
    accion(acciones().imprimir);
}

// A blank number means a new pro-forma: the reference is unlocked and emptied, while the lines
// stay as they are. Any other text must lead to a stored pro-forma of the type on screen, which
// then replaces what is shown.
void TfproPrefacturas::editPrf_CodigoExit()
{
    const QString texto = editPrf_Codigo->text().trimmed();
    if (texto.isEmpty()) {
        // Saving comes back only in state "P"; blanking the number of an authorised or annulled
        // pro-forma does not reopen it.
        if (ls_estado_documento == "P") habilitarGrabar(true);
        bloquearReferencia(false);
        editTdo_Codigo_Referencia->clear();
        editDocumentoReferencia->clear();
        editPrf_Codigo_Referencia->clear();
        return;
    }
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    std::optional<prefactura::Prefactura> p;
    // The database is asked only for a number above 0. Otherwise p stays empty, so unreadable text
    // and an unknown number end in the same refusal.
    if (ok && numero > 0)
        p = prefactura::LeerPrefactura(Conexion(), editTdo_codigo->text(), numero);
    if (!p) {
        editPrf_Codigo->setFocus();
        throw Rechazo(prefactura::kNoEncontrada);
    }
    mostrarPrefactura(*p);
}

void TfproPrefacturas::mostrarPrefactura(const prefactura::Prefactura& p)
{
    const prefactura::Encabezado& e = p.e;
    bloquearReferencia(true);
    // Starts again from editable, because the pro-forma shown before may have left "A" or "N"; the
    // three checks below then close it where needed.
    ls_estado_documento = "P";
    habilitarGrabar(true);
    chkdelivery->setChecked(e.prf_delivery.trimmed().toUpper() == "S");
    if (e.prf_indicador_autorizada == "S") {
        ui::informar(prefactura::kAutorizada);
        habilitarGrabar(false);
        ls_estado_documento = "A";
    }
    if (e.prf_estado == "A") {
        ui::informar(prefactura::kActualizada);
        habilitarGrabar(false);
        ls_estado_documento = "A";
    }
    // Checked last so that rejection wins: an authorised pro-forma with state "R" gives two
    // messages and ends as "N".
    if (e.prf_estado == "R") {
        ui::informar(prefactura::kRechazada);
        habilitarGrabar(false);
        ls_estado_documento = "N";
    }
    editTdo_Codigo_Referencia->setText(e.tdo_codigo_referencia);
    editTdo_Codigo_ReferenciaExit();
    // The exit of this field is not called, so showing a stored pro-forma does not import its
    // quotation again over the stored lines.
    editPrf_Codigo_Referencia->setText(
        e.prf_codigo_referencia > 0 ? QString::number(e.prf_codigo_referencia) : QString());
    editPrf_Fecha->setDate(e.prf_fecha);
    editClt_Codigo->setText(e.clt_codigo);
    // The customer's full exit is not run here; name, telephone, tax number and address come from
    // the pro-forma itself.
    leerMarcasCliente(e.clt_codigo);
    editCliente->setText(e.nombre_cliente);
    editclt_telefono->setText(e.telefono_cliente);
    editclt_rnc->setText(e.rnc_cliente);
    editclt_direccion->setText(e.direccion_cliente);
    editVen_Codigo->setText(e.ven_codigo);
    ui::guarded([this] { editVen_CodigoExit(); });
    editcaj_codigo->setText(e.caj_codigo);
    editCpa_Codigo->setText(e.cpa_codigo);
    ui::guarded([this] { editCpa_CodigoExit(); });
    editAlm_Codigo->setText(e.alm_codigo);
    ui::guarded([this] { editAlm_CodigoExit(); });
    editPrf_Concepto->setText(e.prf_concepto);
    editmon_codigo->setText(e.mon_codigo);
    editmon_tasa->setText(num::formatearTasa(e.mon_tasa));
    // The stored prices are the loaded currency's: a later change converts from it.
    ls_mon_referencia = e.mon_codigo.trimmed();
    mmoOrden->setPlainText(e.prf_orden);
    editinicial->setText(e.prf_inicial > 0 ? num::formatearMonto(e.prf_inicial) : QString());
    editcompletivoinicial->setText(
        e.prf_completivo_inicial > 0 ? num::formatearMonto(e.prf_completivo_inicial) : QString());
    editinicialnopagado->setText(e.prf_inicial_nopagado > 0 ? num::formatearMonto(e.prf_inicial_nopagado)
                                                            : QString());
    editmontocuota->setText(e.prf_monto_cuota > 0 ? num::formatearMonto(e.prf_monto_cuota) : QString());
    editcuotas->setText(QString::number(e.prf_cantidad_cuotas > 0 ? e.prf_cantidad_cuotas : 1));
    editvencecompletivo->setDate(e.prf_vence_completivo_inicial);
    editvenceinicialnopagado->setDate(e.prf_vence_inicial_nopagado);
    contado = p.contado;

    sgDetalle->reset(0);
    // One row more than the lines, so 3 lines give 4 rows.
    sgDetalle->setRowCount(static_cast<int>(p.lineas.size()) + 1);
    for (int i = 0; i < p.lineas.size(); ++i) {
        escribirFila(i, p.lineas.at(i));
        // As loaded, column 18 is the price-change flag again.
        sgDetalle->setCells(cModificarPrecio, i, p.lineas.at(i).art_modificar_precio);
        // Copied from the price cell just written, so both prices start equal and in the currency
        // held in ls_mon_referencia.
        sgDetalle->setCells(cPrecioReferencia, i, sgDetalle->cells(cPrecio, i));
    }
    // The amounts are the stored ones, not a new sum. Only the cost is added up from the lines: 2
    // units at 50 and 3 at 20 give 160.
    TotalesFactura t;
    t.lineas = static_cast<int>(p.lineas.size());
    t.bruto = e.prf_bruto;
    t.descuento = e.prf_descuento;
    t.subtotal = e.prf_subtotal;
    t.impuesto = e.prf_impuesto;
    t.neto = e.prf_neto;
    for (const prefactura::Linea& l : p.lineas)
        t.costo += l.l.dfa_costo_unitario * l.l.dfa_cantidad;
    escribirTotales(t);
    // Run once currency, lines and totals are all in place, since the rate's exit works on the
    // filled screen.
    editmon_tasaExit();
    editClt_Codigo->setFocus();
    trasMostrarPrefactura(p);
}

// Fills a new pro-forma from a quotation. It does nothing unless both reference fields are filled
// and the pro-forma has no number yet, so a stored one is never overwritten by leaving this field.
void TfproPrefacturas::editPrf_Codigo_ReferenciaExit()
{
    const QString tdo = editTdo_Codigo_Referencia->text().trimmed();
    const QString texto = editPrf_Codigo_Referencia->text().trimmed();
    if (tdo.isEmpty() || texto.isEmpty() || !editPrf_Codigo->text().trimmed().isEmpty()) return;
    bool ok = false;
    const qint64 numero = texto.toLongLong(&ok);
    const prefactura::Cotizacion cot =
        ok && numero > 0 ? prefactura::LeerCotizacion(Conexion(), tdo, numero)
                         : prefactura::Cotizacion{prefactura::kCotizacionNoEncontrada};
    if (!cot.error.isEmpty()) {
        // The focus returns to the number for every error except a rejected quotation. In all
        // these cases the screen has not been touched yet.
        if (cot.error != prefactura::kCotizacionRechazada) editPrf_Codigo_Referencia->setFocus();
        ui::informar(cot.error);
        return;
    }
    const prefactura::Encabezado& e = cot.e;
    editClt_Codigo->setText(e.clt_codigo);
    ui::guarded([this] { editClt_CodigoExit(); });
    // Set after the customer's exit, so the name written in the quotation prevails over one the
    // exit may have put there.
    editCliente->setText(e.nombre_cliente);
    contado.direccion = cot.direccion;
    contado.telefono = cot.telefono;
    editVen_Codigo->setText(e.ven_codigo);
    ui::guarded([this] { editVen_CodigoExit(); });
    editCpa_Codigo->setText(e.cpa_codigo);
    ui::guarded([this] { editCpa_CodigoExit(); });
    editAlm_Codigo->setText(e.alm_codigo);
    ui::guarded([this] { editAlm_CodigoExit(); });
    editPrf_Concepto->setText(e.prf_concepto);
    // A quotation without a currency leaves the currency and rate on screen. Otherwise its own
    // rate, when above 0, is written after the currency's exit so that it is the one that stays.
    if (!e.mon_codigo.isEmpty()) {
        editmon_codigo->setText(e.mon_codigo);
        ui::guarded([this] { editmon_codigoExit(); });
        if (e.mon_tasa > 0) editmon_tasa->setText(num::formatearTasa(e.mon_tasa));
    }

    sgDetalle->reset(0);
    sgDetalle->setRowCount(static_cast<int>(cot.lineas.size()) + 1);
    for (int i = 0; i < cot.lineas.size(); ++i) {
        escribirFila(i, cot.lineas.at(i));
        // The reference price is not among the columns emptied below, so each line keeps the
        // quoted price as its starting point.
        sgDetalle->setCells(cPrecioReferencia, i, sgDetalle->cells(cPrecio, i));
        // Reference, unit, delivery mark, stock, cost and limits come when the article cell is
        // passed again.
        for (int c : {cReferencia, cUnm, cRetiro, cControla, cExistencia, cCosto, cCantidadBase,
                      cDescuentoMaximo, cModificarPrecio, cCostoBase, cFactor})
            sgDetalle->setCells(c, i, QString());
    }
    // The quotation's prices are kept in its currency.
    ls_mon_referencia = editmon_codigo->text().trimmed();
    // No cost is summed here, unlike in mostrarPrefactura, because the cost cells have just been
    // emptied.
    TotalesFactura t;
    t.lineas = static_cast<int>(cot.lineas.size());
    t.bruto = e.prf_bruto;
    t.descuento = e.prf_descuento;
    t.subtotal = e.prf_subtotal;
    t.impuesto = e.prf_impuesto;
    t.neto = e.prf_neto;
    escribirTotales(t);
    editmon_tasaExit();
    trasImportarCotizacion();
}
