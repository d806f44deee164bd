/*
 * Lists the pending check requests of one account and approves or rejects the marked ones, with a
 * running total of the marked amounts. The base class drives the search and the questions and
 * calls the overrides here; leerPendientes saves the searched account in banLista_ and ctaLista_,
 * from which the approval and rejection keys are built. A request can be handed over through the
 * global variables, seen on activation, or through AbrirAprobacionSolicitudMDI; both ways end in
 * abrirSolicitud. traspaso_ is set there and cleared by trasBuscar, and while it is set an
 * activation does not reset the fields.
 */
#include "banks/screens/uproaprobarsolicitudescheques.h"

#include <QAbstractItemModel>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "banks/bancos_reglas.h"
#include "core/screens/abrirformulario.h"
#include "core/lookups/busquedas.h"
#include "core/context/datamodulo.h"
#include "core/context/errores.h"
#include "core/context/globals.h"
#include "core/screens/uformas.h"
#include "platform/db/query.h"
#include "platform/ui/campos.h"
#include "platform/ui/messages.h"
#include "platform/ui/numeros.h"
#include "platform/ui/stringgrid.h"

namespace {

// Grid columns counted from 0, where column 0 holds the mark; the amount is the fifth cell of
// celdasDocumento and the one after it is the sixth.
constexpr int kColMontoSolicitud = 5;
constexpr int kColNcfSolicitud = 6;

}  // namespace

TFproAprobarSolicitudesCheques::TFproAprobarSolicitudesCheques(QWidget* parent)
    : TFproActualizacionBase("FproAprobarSolicitudesCheques",
                             "Aprobar o Rechazar Solicitudes de Cheques",
                             "FproAprobarSolicitudesCheques", parent)
{
    ui::Fields& f = criterio();
    const ui::EditOptions nombre{.readOnly = true, .width = 250};
    editban_codigo = f.edit("Banco", "editban_codigo",
                            {.lookup = true, .upper = true, .width = 60, .maxLength = 4});
    editbanco = f.beside("editbanco", nombre);
    editcta_numero = f.edit("No. Cuenta", "editcta_numero",
                            {.lookup = true, .upper = true, .width = 120, .maxLength = 15});
    editcta_descripcion = f.beside("editcta_descripcion", nombre);
    editsup_codigo = f.edit("Beneficiario", "editsup_codigo",
                            {.lookup = true, .upper = true, .width = 100, .maxLength = 10});
    editbat_beneficiario = f.beside("editbat_beneficiario", {.width = 300, .maxLength = 100});
    editbat_numerod = f.edit("Numero Solicitud Desde", "editbat_numerod",
                             {.width = 100, .maxLength = 9, .right = true});
    editbat_numeroh = f.edit("Hasta", "editbat_numeroh", {.width = 100, .maxLength = 9, .right = true});
    editbat_fechad = f.date("Fecha Solicitud Desde", "editbat_fechad", {.width = 100});
    editbat_fechah = f.date("Hasta", "editbat_fechah", {.width = 100});
    // The sixth list caption is blank because its column is hidden below; it has to exist so that
    // celdasDocumento can store the ncf_codigo value in the row.
    terminarDiseno({"Tipo", "Número", "Fecha", "Beneficiario", "Monto Neto", ""},
                   {"Tipo Doc", "Número", "Pagaré", "Referencia", "Monto"});
    sgTransacciones->setRightAligned(kColMontoSolicitud);
    sgTransacciones->setColWidth(kColNcfSolicitud, -1);
    sgTransacciones->hideColumn(kColNcfSolicitud);
    sgDetalle->setRightAligned(1);
    sgDetalle->setRightAligned(4);
    mmConcepto->hide();
    lblTotal = new QLabel("0.00");
    lblTotal->setObjectName("lblTotal");
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pieLista()->insertWidget(1, lblTotal);

    deUltimaAPrimera = false;  // checks numbered in list order
    verificarMetodoCosto = false;
    renumerarAlRechazar = false;
    tituloPreguntas = QStringLiteral("Confirmación");
    textosActualizacion.desea = QStringLiteral("¿Desea ACTUALIZAR esta(s) Solicitud(es) de Cheque ?");
    textosActualizacion.seguro =
        QStringLiteral("¿Está seguro(a) de ACTUALIZAR esta(s) Solicitud(es) de Cheque ?");
    textosActualizacion.canceladoDocumento =
        QStringLiteral("Proceso Cancelado actualizando la transaccion: '%1'-%2 MSG: ");
    textosRechazo.desea = QStringLiteral("¿Desea  RECHAZAR esta Solicitud de Cheque ?");
    textosRechazo.seguro = QStringLiteral("¿Está seguro(a) de RECHAZAR esta Solicitud de Cheque ?");
    textosRechazo.cancelado = QStringLiteral("Proceso Cancelado. ");

    ui::onExit(editban_codigo, [this] { editban_codigoExit(); });
    ui::onExit(editcta_numero, [this] { editcta_numeroExit(); });
    // The total follows the list whatever changes it: a mark, an approval or rejection that
    // removes rows, a new search, a list emptied.
    QAbstractItemModel* modelo = sgTransacciones->model();
    // recalcularTotal writes to the label and not to the grid, so it cannot set off these signals
    // again.
    connect(modelo, &QAbstractItemModel::dataChanged, this, [this] { recalcularTotal(); });
    connect(modelo, &QAbstractItemModel::rowsRemoved, this, [this] { recalcularTotal(); });
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] { recalcularTotal(); });
    // After the base's own handlers.
    connect(cbSeleccionar, &QCheckBox::clicked, this, [this] { recalcularTotal(); });
    // Qt runs the slots of a signal in the order they were connected, so by now the base has
    // finished with the rows and the total counts what is left.
    connect(btnActualizar, &QPushButton::clicked, this, [this] { recalcularTotal(); });
    connect(btnRechazar, &QPushButton::clicked, this, [this] { recalcularTotal(); });
    connect(this, &ui::ChildWindow::activated, this, [this] {
        ui::guarded([this] {
            // The three values must all be present; a number without bank and account is not taken
            // as a request to open.
            if (gi_bat_numero > 0 && !gs_ban_codigo.trimmed().isEmpty() &&
                !gs_cta_numero.trimmed().isEmpty()) {
                // The key is put together before the call, because abrirSolicitud sets
                // gi_bat_numero to 0 first.
                abrirSolicitud({gs_ban_codigo, gs_cta_numero, gi_bat_numero});
                return;
            }
            // A list in hand stays (returning from a message or another window).
            if (traspaso_ || !sgTransacciones->cells(1, 0).isEmpty()) return;
            btnLimpiarClick();
            // btnLimpiarClick has just tried the company's parameters; the defaults of the
            // location are used only when those gave no account.
            if (editcta_numero->text().trimmed().isEmpty()) {
                const DefectosLocalidadBanco d =
                    LeerDefectosLocalidadBanco(Conexion(), gs_cia_codigo, gs_loc_codigo);
                if (d.existe && !d.ban_codigo.isEmpty()) {
                    editban_codigo->setText(d.ban_codigo);
                    ui::guarded([this] { editban_codigoExit(); });
                    editcta_numero->setText(d.cta_numero);
                    ui::guarded([this] { editcta_numeroExit(); });
                }
            }
        });
    });
}

void TFproAprobarSolicitudesCheques::editban_codigoExit()
{
    editbanco->clear();
    // Other screens read this variable, so it is updated even when the field is empty.
    gs_ban_codigo = editban_codigo->text().trimmed();
    if (!gs_ban_codigo.isEmpty()) editbanco->setText(BuscarBanco(gs_ban_codigo));
}

void TFproAprobarSolicitudesCheques::editcta_numeroExit()
{
    editcta_descripcion->clear();
    const QString cta = editcta_numero->text().trimmed();
    if (cta.isEmpty()) return;
    // The account is looked up within the bank on screen, so the bank has to be filled in before
    // this runs.
    editcta_descripcion->setText(BuscarCuentaBanco(editban_codigo->text().trimmed(), cta));
}

void TFproAprobarSolicitudesCheques::btnLimpiarClick()
{
    LimpiarControles(this);
    // Clearing the fields is not relied on to reset the label, so the total is put back to zero
    // here.
    lblTotal->setText("0.00");
    db::Query q(Conexion());
    q.sql("select ban_codigo, cta_numero from parametros_bco where cia_codigo = :cia")
        .bind("cia", gs_cia_codigo)
        .open();
    // A company with no parameter row keeps the cleared fields, and the activation handler may
    // then fill them from the location.
    if (q.isEmpty()) return;
    editban_codigo->setText(q.str("ban_codigo").trimmed());
    // Text set from code does not trigger the exit handler, so it is called here; its own guard
    // lets the account be filled in even if the bank is refused.
    ui::guarded([this] { editban_codigoExit(); });
    editcta_numero->setText(q.str("cta_numero").trimmed());
    ui::guarded([this] { editcta_numeroExit(); });
}

void TFproAprobarSolicitudesCheques::abrirSolicitud(const ClaveSolicitudCheque& k)
{
    // Cleared first, so that a later activation does not open the same request again.
    gi_bat_numero = 0;
    // Set before the lookups and the search, since a message shown by one of them can activate the
    // window again and the handler would then clear the fields being filled.
    traspaso_ = true;
    editban_codigo->setText(k.ban_codigo.trimmed());
    ui::guarded([this] { editban_codigoExit(); });
    editcta_numero->setText(k.cta_numero.trimmed());
    ui::guarded([this] { editcta_numeroExit(); });
    editbat_numerod->setText(QString::number(k.bat_numero));
    // Both ends of the range hold the same number, so 40 to 40 finds request 40 alone.
    editbat_numeroh->setText(QString::number(k.bat_numero));
    ui::guarded([this] { btnBuscarClick(); });
}

void TFproAprobarSolicitudesCheques::recalcularTotal()
{
    // Added up from the cells each time rather than adjusted, so it cannot drift when rows
    // disappear. With 1,250.00 and 50.50 marked and 300.00 unmarked the label shows 1,300.50.
    double total = 0;
    for (int r = 0; r < sgTransacciones->rowCount(); ++r)
        if (sgTransacciones->cells(0, r) == "#")
            total += num::leer(sgTransacciones->cells(kColMontoSolicitud, r));
    lblTotal->setText(num::formatear(total, "###,###,##0.00"));
    // Keeps a zero on screen if the mask turns the total into empty text.
    if (lblTotal->text().isEmpty()) lblTotal->setText("0.00");
}

QList<db::Row> TFproAprobarSolicitudesCheques::leerPendientes()
{
    CriterioSolicitudes k;
    k.ban_codigo = editban_codigo->text();
    k.cta_numero = editcta_numero->text();
    k.sup_codigo = editsup_codigo->text();
    k.beneficiario = editbat_beneficiario->text();
    k.numeroDesde = editbat_numerod->text();
    k.numeroHasta = editbat_numeroh->text();
    k.fechaDesde = editbat_fechad->text();
    k.fechaHasta = editbat_fechah->text();
    try {
        const QList<db::Row> filas = BuscarSolicitudesPendientes(Conexion(), k);
        // Noted only once the query has worked, so a failed search does not tie the rows already
        // listed to another account.
        banLista_ = k.ban_codigo.trimmed();
        ctaLista_ = k.cta_numero.trimmed();
        return filas;
    } catch (const RechazoCampoBanco& e) {
        // Shows the first page before moving the focus, so that the user sees the field at fault:
        // the bank if it is named in the rejection, otherwise the account.
        pcPrincipal->setCurrentIndex(0);
        (e.campo() == "ban_codigo" ? editban_codigo : editcta_numero)->setFocus();
        throw;
    }
}

QStringList TFproAprobarSolicitudesCheques::celdasDocumento(const db::Row& r)
{
    // The order must match the captions and kColMontoSolicitud: the amount, fifth here, lands in
    // column 5 because the mark comes first. recalcularTotal reads that text back as a number.
    return {r.str("bat_tipo").trimmed(),
            QString::number(r.integer("bat_numero")),
            r.date("bat_fecha").toString("dd/MM/yyyy"),
            r.str("bat_beneficiario"),
            num::formatear(r.dbl("bat_monto"), "#,###,##0.00"),
            r.str("ncf_codigo").trimmed()};
}

QStringList TFproAprobarSolicitudesCheques::celdasDetalle(const db::Row& r)
{
    // A row without an item number has no detail to show, so no cells are returned.
    if (r.isNull("btd_item")) return {};
    return {r.str("tdo_codigo_referencia").trimmed(),
            QString::number(r.integer("cxp_codigo_referencia")),
            r.str("pag_codigo_referencia").trimmed(),
            r.str("cxp_referencia").trimmed(),
            num::formatear(r.dbl("btd_monto"), "#,###,##0.00")};
}

void TFproAprobarSolicitudesCheques::dobleClicLista()
{
    // The base action comes first, since it may change marks that the total depends on.
    sgTransaccionesDblClick();
    recalcularTotal();
}

void TFproAprobarSolicitudesCheques::trasBuscar()
{
    TFproActualizacionBase::trasBuscar();
    // The search is over, so a handover no longer needs protecting; from here the listed rows
    // themselves keep the activation handler from clearing the screen.
    traspaso_ = false;
    recalcularTotal();
}

bool TFproAprobarSolicitudesCheques::actualizarDocumento(const QString&, qint64 tri, QString*)
{
    // The type is left unnamed because a request is identified by bank, account and number. Bank
    // and account are those of the last search, and the working location goes along as a separate
    // argument.
    return AprobarSolicitudCheque(Conexion(), {banLista_, ctaLista_, tri}, gs_loc_codigo);
}

void TFproAprobarSolicitudesCheques::rechazarDocumentos(
    const QList<QPair<QString, qint64>>& documentos)
{
    QList<ClaveSolicitudCheque> ks;
    // d.second is the request number; the type in d.first is not part of this key.
    for (const auto& d : documentos) ks << ClaveSolicitudCheque{banLista_, ctaLista_, d.second};
    RechazarSolicitudesCheque(Conexion(), ks);
}

void AbrirAprobacionSolicitudMDI(const ClaveSolicitudCheque& k)
{
    gi_bat_numero = 0;  // the key travels as the argument
    // The request screen hands over on purpose: it does not count as another process open.
    if (gs_forma_activa.compare("FProSolicitarCheques", Qt::CaseInsensitive) == 0)
        gs_forma_activa.clear();
    // The cast gives null if no window was opened or it is of another class, and the request is
    // then not opened.
    auto* w = qobject_cast<TFproAprobarSolicitudesCheques*>(
        AbrirFormularioMDI("TFproAprobarSolicitudesCheques"));
    // Called after the window exists, so it also works on one that was already open, where it
    // replaces the bank, account and number range and searches again.
    if (w) w->abrirSolicitud(k);
}
