/*
 * Lists the pending transactions of one bank account and posts or rejects the marked ones; a
 * derived window uses the same screen to take posted ones back to pending. The base class runs the
 * search and the questions and calls the overrides here, which pass the work to the rule
 * functions. leerPendientes notes in banLista_ and ctaLista_ which account was searched, and
 * clave() builds every key from that pair, so a search has to come before any action. Another
 * screen can hand over a check through gs_ban_codigo, gs_cta_numero and gi_bat_numero, which
 * tomarTraspaso picks up on activation.
 */
#include "banks/screens/uproactualizartransaccionesbanco.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "banks/bancos_reglas.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// The position in this list is the id of the radio button, so the order must match the captions
// given to GrupoTiposBanco, with the transfer last at index 4.
const QStringList kCodigosTipo{kBatCheque, kBatDeposito, kBatDebito, kBatCredito,
                               kBatTransferencia};

}  // namespace

QButtonGroup* GrupoTiposBanco(QGroupBox* caja, const QStringList& textos, int columnas)
{
    auto* grupo = new QButtonGroup(caja);
    auto* g = new QGridLayout(caja);
    for (int i = 0; i < textos.size(); ++i) {
        auto* b = new QRadioButton(textos.at(i), caja);
        // An item beyond the end of the list gets the transfer code in its name instead of an
        // index error.
        b->setObjectName("rb" + kCodigosTipo.value(i, kBatTransferencia));
        grupo->addButton(b, i);
        // Fills row by row: with 2 columns, item 3 lands in row 1, column 1 and item 4 in row 2,
        // column 0. The number of columns must not be 0, since it is the divisor.
        g->addWidget(b, i / columnas, i % columnas);
    }
    // A group without captions has no button 0, so nothing is checked then.
    if (auto* b = grupo->button(0)) b->setChecked(true);
    return grupo;
}

QString CodigoTipoBanco(const QButtonGroup* grupo)
{
    const int i = grupo->checkedId();
    // checkedId() is -1 when nothing is checked; that and any id from 4 up give the transfer type.
    return i >= 0 && i < 4 ? kCodigosTipo.at(i) : kBatTransferencia;
}

void MarcarTipoBanco(QButtonGroup* grupo, const QString& bat_tipo)
{
    // Spaces and case are ignored, so " chk " marks the first item. An unknown type gives -1 and
    // marks item 4, the reverse of CodigoTipoBanco; a group without that button keeps its mark.
    const int i = kCodigosTipo.indexOf(bat_tipo.trimmed().toUpper());
    if (auto* b = grupo->button(i < 0 ? 4 : i)) b->setChecked(true);
}

TFproActualizarTransaccionesBanco::TFproActualizarTransaccionesBanco(QWidget* parent)
    : TFproActualizarTransaccionesBanco("FproActualizarTransaccionesBanco",
                                        "Actualización de Transacciones de Banco",
                                        "FproActualizarTransaccionesBanco", true, parent)
{
}

// Shared by both windows. With posteo true the account must belong to the working location and
// handed-over checks are taken; with false neither applies.
TFproActualizarTransaccionesBanco::TFproActualizarTransaccionesBanco(
    const QString& nombreForma, const QString& titulo, const QString& nombreRegistro, bool posteo,
    QWidget* parent)
    : TFproActualizacionBase(nombreForma, titulo, nombreRegistro, parent), posteo_(posteo)
{
    ui::Fields& f = criterio();
    const ui::EditOptions nombre{.readOnly = true, .width = 250};
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editsup_codigo = f.edit("Suplidor", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editbat_beneficiario = f.edit("Beneficiario", "editbat_beneficiario",
                                  {.width = 300, .maxLength = 100});
    editbat_numerod = f.edit("Desde Número", "editbat_numerod",
                             {.width = 100, .maxLength = 9, .right = true});
    editbat_numeroh = f.edit("Hasta Número", "editbat_numeroh",
                             {.width = 100, .maxLength = 9, .right = true});
    editbat_fechad = f.date("Desde Fecha", "editbat_fechad", {.width = 100});
    editbat_fechah = f.date("Hasta Fecha", "editbat_fechah", {.width = 100});
    auto* caja = new QGroupBox("Tipo Transaccion");
    caja->setObjectName("rgbat_tipo");
    rgbat_tipo = GrupoTiposBanco(caja, {"Cheque", "Deposito", "Debito", "Credito", "Transferencia"}, 2);
    f.label(QString());
    f.add(caja, 2);
    // Has to run before the lines below, which set up the two grids for the columns named here.
    terminarDiseno({"Tipo", "Número", "Fecha", "Beneficiario", "Monto Neto"},
                   {"Tipo Doc", "Número", "Pagaré", "Referencia", "Monto"});
    // Column 0 of the list holds the mark, so the fifth caption, the amount, is column 5. The
    // detail grid has no mark column: its number is column 1 and its amount column 4.
    sgTransacciones->setRightAligned(5);
    sgDetalle->setRightAligned(1);
    sgDetalle->setRightAligned(4);
    mmConcepto->hide();
    tituloPreguntas = QStringLiteral("Confirmación");
    textosActualizacion.desea = QStringLiteral("¿Desea ACTUALIZAR esta transacción.?");
    textosActualizacion.seguro = QStringLiteral("¿Está seguro(a) de ACTUALIZAR esta transacción.?");
    textosActualizacion.canceladoDocumento =
        QStringLiteral("Proceso Cancelado debido al siguiente mensaje: '%1'-%2. MSG: ");
    textosRechazo.desea = QStringLiteral("¿Desea  RECHAZAR esta transacción.?");
    textosRechazo.seguro = QStringLiteral("¿Está seguro(a) de RECHAZAR esta transacción.?");
    textosRechazo.cancelado = QStringLiteral("Proceso Cancelado.");
    renumerarAlRechazar = false;

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    connect(btnLimpiar, &QPushButton::clicked, this, [this] { LimpiarControles(this); });
    // After the base has judged the activation.
    connect(this, &ui::ChildWindow::activated, this, [this] {
        // The reversing window shares this constructor but must leave a handed-over check alone,
        // since it does not list pending ones.
        if (posteo_) ui::guarded([this] { tomarTraspaso(); });
    });

    if (fdatamodulo) {
        const DefectosLocalidadBanco d = LeerDefectosLocalidadBanco(Conexion(), gs_cia_codigo,
                                                                    gs_loc_codigo);
        if (d.existe && !d.ban_codigo.isEmpty()) {
            editban_codigo->setText(d.ban_codigo);
            // Bank and account have separate guards, so a refused bank does not keep the account
            // from being filled in, and no refusal breaks off the construction.
            ui::guarded([this] { editban_codigoExit(); });
            editcta_numero->setText(d.cta_numero);
            ui::guarded([this] { editcta_numeroExit(); });
        }
    }
}

void TFproActualizarTransaccionesBanco::editban_codigoExit()
{
    editbanco->clear();
    // Shared with other screens; tomarTraspaso relies on this and copies the value before calling
    // this method.
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!gs_ban_codigo.isEmpty()) editbanco->setText(BuscarBanco(gs_ban_codigo));
}

void TFproActualizarTransaccionesBanco::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (cta.isEmpty()) return;
    db::Row fila;
    // The lookup returns the description and also hands back the account row, which is needed for
    // the location check below.
    editcta_descripcion->setText(BuscarCuentaBanco(editban_codigo->text().trimmed(), cta, &fila));
    // Only the posting keeps to the accounts of the working location.
    const QString loc = fila.isEmpty() ? QString() : fila.str("loc_codigo").trimmed();
    // An account with no location passes, and so does one whose row came back empty; only a
    // different location is refused.
    if (posteo_ && !loc.isEmpty() && loc != gs_loc_codigo.trimmed()) {
        editcta_numero->setFocus();
        throw Rechazo(kBcoCuentaNoLocalidad);
    }
}

void TFproActualizarTransaccionesBanco::tomarTraspaso()
{
    const qint64 numero = gi_bat_numero;
    // The number is the signal: 0 or less means that nobody handed over a check.
    if (numero <= 0) return;
    // Both codes are copied first, because editban_codigoExit writes to gs_ban_codigo.
    const QString ban = gs_ban_codigo.trimmed();
    const QString cta = gs_cta_numero.trimmed();
    gs_cta_numero.clear();
    // Cleared before the steps that can throw, so a refused account is not tried again each time
    // the window is activated.
    gi_bat_numero = 0;
    if (!ban.isEmpty()) {
        editban_codigo->setText(ban);
        editban_codigoExit();
    }
    if (!cta.isEmpty()) {
        editcta_numero->setText(cta);
        editcta_numeroExit();
    }
    MarcarTipoBanco(rgbat_tipo, kBatCheque);
    // The same number at both ends narrows the search to one check: 125 to 125 lists number 125
    // alone.
    editbat_numerod->setText(QString::number(numero));
    editbat_numeroh->setText(QString::number(numero));
    // A check no longer pending is simply not listed.
    if (leerPendientes().isEmpty()) return;
    btnBuscarClick();
    // Column 2 is the number and column 0 the mark, so the handed-over check ends up marked as if
    // the user had chosen it.
    for (int r = 0; r < sgTransacciones->rowCount(); ++r)
        if (sgTransacciones->cells(2, r).toLongLong() == numero)
            sgTransacciones->setCells(0, r, QStringLiteral("#"));
}

CriterioTransaccionesBanco TFproActualizarTransaccionesBanco::criterioPantalla() const
{
    CriterioTransaccionesBanco k;
    k.ban_codigo = editban_codigo->text();
    k.cta_numero = editcta_numero->text();
    k.bat_tipo = CodigoTipoBanco(rgbat_tipo);
    k.sup_codigo = editsup_codigo->text();
    k.beneficiario = editbat_beneficiario->text();
    k.numeroDesde = editbat_numerod->text();
    k.numeroHasta = editbat_numeroh->text();
    k.fechaDesde = editbat_fechad->text();
    k.fechaHasta = editbat_fechah->text();
    return k;
}

ClaveTransaccionBanco TFproActualizarTransaccionesBanco::clave(const QString& tipo,
                                                               qint64 numero) const
{
    // Uses the account of the last search and not the fields, which the user may have changed
    // since the rows were listed.
    return {banLista_, ctaLista_, tipo, numero};
}

QList<db::Row> TFproActualizarTransaccionesBanco::leerPendientes()
{
    try {
        const CriterioTransaccionesBanco k = criterioPantalla();
        const QList<db::Row> filas = BuscarTransaccionesBancoPendientes(Conexion(), k);
        // Saved only after the query has succeeded; a search that throws leaves the pair belonging
        // to the rows found before it.
        banLista_ = k.ban_codigo.trimmed();
        ctaLista_ = k.cta_numero.trimmed();
        return filas;
    } catch (const RechazoCampoBanco& e) {
        // The first page is brought to the front so that the focused field can be seen. The
        // rejection is thrown on, so the caller still gets its message.
        pcPrincipal->setCurrentIndex(0);
        (e.campo() == "ban_codigo" ? editban_codigo : editcta_numero)->setFocus();
        throw;
    }
}

QStringList TFproActualizarTransaccionesBanco::celdasDocumento(const db::Row& r)
{
    // The order follows the captions. The number is written without separators because
    // tomarTraspaso reads it back with toLongLong(), which would give 0 for grouped digits.
    return {r.str("bat_tipo").trimmed(),
            QString::number(r.integer("bat_numero")),
            r.date("bat_fecha").toString("dd/MM/yyyy"),
            r.str("bat_beneficiario"),
            num::formatear(r.dbl("bat_monto"), "#,###,##0.00")};
}

QStringList TFproActualizarTransaccionesBanco::celdasDetalle(const db::Row& r)
{
    // A row with no item number carries no detail line, so it returns no cells instead of a line
    // of blanks and zeros.
    if (r.isNull("btd_item")) return {};
    return {r.str("tdo_codigo_referencia").trimmed(),
            QString::number(r.integer("cxp_codigo_referencia")),
            r.str("pag_codigo_referencia").trimmed(),
            r.str("cxp_referencia").trimmed(),
            num::formatear(r.dbl("btd_monto"), "#,###,##0.00")};
}

QString TFproActualizarTransaccionesBanco::verificarActualizacion()
{
    return VerificarParametrosPosteoBanco(Conexion());
}

bool TFproActualizarTransaccionesBanco::actualizarDocumento(const QString& tdo, qint64 tri,
                                                            QString*)
{
    // The article output parameter of the base method is not filled, as a bank transaction has
    // none to report.
    return ActualizarTransaccionBanco(Conexion(), clave(tdo, tri));
}

void TFproActualizarTransaccionesBanco::rechazarDocumentos(
    const QList<QPair<QString, qint64>>& documentos)
{
    QList<ClaveTransaccionBanco> ks;
    // The keys are gathered first and passed in one call, so the rule function receives the whole
    // rejection at once.
    for (const auto& d : documentos) ks << clave(d.first, d.second);
    RechazarTransaccionesBanco(Conexion(), ks);
}

Tfprodesactualizartrsbanco::Tfprodesactualizartrsbanco(QWidget* parent)
    : TFproActualizarTransaccionesBanco("fprodesactualizartrsbanco",
                                        "DesActualización de transacciones de bancos",
                                        "fprodesactualizartrsbanco", false, parent)
{
    // The base constructor has already set the captions and questions for posting, so they are
    // replaced here, after it has run.
    btnActualizar->setText("DesActualizar");
    btnActualizar->setObjectName("btnAnular");
    // Reversing has no rejection: the button is hidden and the override of rechazarDocumentos does
    // nothing.
    btnRechazar->hide();
    textosActualizacion.desea = QStringLiteral("¿Desea DESACTUALIZAR esta transacción.?");
    textosActualizacion.seguro =
        QStringLiteral("¿Está seguro(a) de DESACTUALIZAR esta transacción.?");
    textosActualizacion.canceladoDocumento =
        QStringLiteral("Proceso Cancelado actualizando la transaccion: '%1'-%2");
    textosActualizacion.motivoAparte = true;
}

QList<db::Row> Tfprodesactualizartrsbanco::leerPendientes()
{
    try {
        const CriterioTransaccionesBanco k = criterioPantalla();
        // Same steps as the inherited search, but over transactions that can be reversed. This
        // override does not call the inherited one, so it has to save the searched account itself
        // or clave() would build empty keys.
        const QList<db::Row> filas = BuscarTransaccionesBancoReversibles(Conexion(), k);
        banLista_ = k.ban_codigo.trimmed();
        ctaLista_ = k.cta_numero.trimmed();
        return filas;
    } catch (const RechazoCampoBanco& e) {
        pcPrincipal->setCurrentIndex(0);
        (e.campo() == "ban_codigo" ? editban_codigo : editcta_numero)->setFocus();
        throw;
    }
}

bool Tfprodesactualizartrsbanco::actualizarDocumento(const QString& tdo, qint64 tri, QString*)
{
    // The counterpart of posting: the base loop and the key are the same, and only the rule
    // function called differs.
    return DesactualizarTransaccionBanco(Conexion(), clave(tdo, tri));
}
